// Which main types may call another dissector: those are interpreted in full even without a tree.
#include <gtest/gtest.h>

#include <string>

#include "language/language_test_support.h"
#include "language/sub_dissector_reach.h"

namespace morvane::testing {
namespace {

struct T_reach_row {
    std::string definitions;
    std::string main_type;
    bool reaches;
};

class Sub_dissector_reach_test : public Language_test {};

TEST_F(Sub_dissector_reach_test, EveryWayToASubOrInsertedProtocolIsFoundAndNoOther) {
    const std::string K_inner = "struct T_in { uint8 a ; subproto(*) p ; } ";
    const T_reach_row rows[] = {
        {"struct T_m { uint8 a ; raw(*) r ; string s ; }", "T_m", false},
        {"struct T_m { uint8 a ; insproto{dissector=ip}(2) p ; }", "T_m", true},
        {K_inner + "struct T_m { T_in[2] x ; }", "T_m", true},
        {K_inner + "alias T_al T_in ; struct T_m { T_al x ; }", "T_m", true},
        {K_inner + "alias T_main T_m ; struct T_m { T_in \"\" ; }", "T_main", true},
        {"struct T_m { uint8 a ; if (a == 1) { uint8 b ; } else { subproto(*) p ; } }", "T_m", true},
        {"struct T_m { uint8 a ; while (a > 0) { set a = a - 1 ; subproto(1) p ; } }", "T_m", true},
        {"struct T_m { loop_nb_times (2) { struct { subproto(1) p ; } s ; } }", "T_m", true},
        {"struct T_m { uint8 k ; switch (k) uint8 { case 1 : subproto(*) p ; default : uint8 z ; } }", "T_m",
         true},
        {K_inner + "switch T_sw uint8 { case 1 : uint8 x ; case 2 : T_in y ; }", "T_sw(3)", true},
        {"switch T_sw uint8 { case 1 : uint8 x ; default : raw(*) r ; }", "T_sw(3)", false},
        {"function void f () { subproto(*) p ; } struct T_m { call f () ; }", "T_m", true},
        // Called from an expression, which the records do not show.
        {"function uint8 f () { subproto(1) p ; return 1 ; } struct T_m { var uint8 v = f () ; }", "T_m",
         true},
        {"bitfield8 T_b { uint4 u ; uint4 v ; } struct T_m { T_b b ; bitfield8 { uint8 w ; } c ; }", "T_m",
         false},
        // A type inside itself is walked once.
        {"struct T_m ; struct T_m { uint8 a ; if (a > 0) { T_m inner ; } }", "T_m", false},
        {"struct T_m ; struct T_m { uint8 a ; if (a > 0) { T_m inner ; } else { insproto(*) p ; } }", "T_m",
         true},
        // Only what the main type holds: another struct that reaches one does not count.
        {K_inner + "struct T_m { uint8 a ; }", "T_m", false},
    };
    for (const T_reach_row& row : rows) {
        SCOPED_TRACE(row.definitions);
        A_definitions = {};
        build_types_context_reset();
        build("");
        build(row.definitions);
        EXPECT_EQ(can_reach_sub_dissector(A_definitions, row.main_type), row.reaches);
    }
}

}  // namespace
}  // namespace morvane::testing
