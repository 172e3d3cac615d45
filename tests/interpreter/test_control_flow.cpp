// Loops, if, the jumps, and what each construct does with a jump that reaches it.
#include <gtest/gtest.h>

#include "interpret_rows.h"

namespace morvane::test {
namespace {

TEST(ControlFlow, LoopsNameTheirIterations) {
    const std::vector<T_row> rows = {
        {"struct T { loop_nb_times (3) { uint8 v ; } } T x ;", "010203",
         "x.[0].v = 1\nx.[1].v = 2\nx.[2].v = 3\n"},
        {"loop_nb_times (2) { uint8 v ; }", "0102", "[0].v = 1\n[1].v = 2\n"},
        {"loop_nb_times (-1) { uint8 v ; }", "", ""},
        // The size is tested before each iteration: 0 and 24 bits are below 32, 48 is not.
        {"byte_order big_endian ; loop_size_bytes (4) { uint24 v ; }", "000001 000002",
         "[0].v = 1\n[1].v = 2\n"},
        {"loop_size_bits (8) { uint4 v ; }", "12", "[0].v = 1\n[1].v = 2\n"},
        {"loop_size_bytes (0) { uint8 v ; }", "", ""},
        {"var int32 i = 0 ; while (i < 2) { uint8 v ; set i = i + 1 ; }", "0708",
         "i = 0\n[0].v = 7\n[1].v = 8\n"},
        // do_while runs once even when its condition is false.
        {"do { uint8 v ; } while (0) ;", "05", "[0].v = 5\n"},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description << '\n' << interpreted.record << interpreted.err;
        EXPECT_EQ(interpreted.out, row.expected_out) << row.description;
    }
}

TEST(ControlFlow, JumpsEndTheirLoopOrIteration) {
    const std::vector<T_row> rows = {
        {"loop_nb_times (5) { uint8 v ; if (v == 2) { break ; } }", "010203", "[0].v = 1\n[1].v = 2\n"},
        {"loop_nb_times (3) { uint8 v ; if (v == 2) { continue ; } uint8 w ; }", "01 09 02 03 08",
         "[0].v = 1\n[0].w = 9\n[1].v = 2\n[2].v = 3\n[2].w = 8\n"},
        // The condition of do_while is tested after a first iteration ended by continue.
        {"do { uint8 v ; continue ; } while (v != 3) ;", "010203", "[0].v = 1\n[1].v = 2\n[2].v = 3\n"},
        {"loop_nb_times (3) { uint8 v ; deep_break ; }", "01", "[0].v = 1\n"},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description << '\n' << interpreted.record << interpreted.err;
        EXPECT_EQ(interpreted.out, row.expected_out) << row.description;
    }
}

TEST(ControlFlow, BreakDoesNotCrossAStructTypedField) {
    const T_interpreted interpreted =
        interpret_row("struct T { uint8 v ; break ; } loop_nb_times (3) { T t ; }", "0102");
    EXPECT_FALSE(interpreted.is_ok);
    EXPECT_NE(interpreted.record.find("break called outside a loop at control_flow.cpp line="),
              std::string::npos)
        << interpreted.record;
}

TEST(ControlFlow, DeepBreakCrossesAStructAfterItsSummaryAndGroups) {
    const T_interpreted interpreted = interpret_row(
        "struct T print (\"v is %d\", v) { uint8 v ; deep_break ; } loop_nb_times (3) { T[2] t ; } uint8 "
        "after ;",
        "0102");
    EXPECT_TRUE(interpreted.is_ok) << interpreted.record;
    EXPECT_EQ(interpreted.out, "[0].t[0].v = 1\nafter = 2\n");
    EXPECT_EQ(interpreted.record,
              "{ [0].t[0]\n[0].t[0].v = 1\nsummary [0].t[0]: v is 1\n} [0].t[0] 8\nafter = 2\n");
}

TEST(ControlFlow, ReturnEndsTheInnermostStructType) {
    const T_interpreted interpreted =
        interpret_row("struct T { uint8 a ; return ; uint8 b ; } T t ; uint8 c ;", "0102");
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_EQ(interpreted.out, "t.a = 1\nc = 2\n");
}

TEST(ControlFlow, UncaughtJumpsAreReportedAsFatal) {
    const std::vector<T_row> rows = {
        {"return ;", "", "fatal : return called outside a struct at "},
        {"break ;", "", "fatal : break called outside a loop at control_flow.cpp line="},
        {"continue ;", "", "fatal : continue called outside a loop at "},
        {"deep_break ;", "", "fatal : deep_break called outside any loop at "},
        {"if (1) { deep_continue ; }", "", "fatal : deep_continue called outside any loop at "},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_FALSE(interpreted.is_ok) << row.description;
        EXPECT_EQ(interpreted.out.rfind(row.expected_out, 0), 0u) << row.description << '\n'
                                                                  << interpreted.record;
    }
}

TEST(ControlFlow, IfTakesOneBranch) {
    const std::vector<T_row> rows = {
        {"uint8 a ; if (a == 1) { uint8 b ; } else { uint16 c ; }", "01 02", "a = 1\nb = 2\n"},
        {"byte_order big_endian ; uint8 a ; if (a == 1) { uint8 b ; } else { uint16 c ; }", "00 0002",
         "a = 0\nc = 2\n"},
        {"uint8 a ; if (a == 1) { uint8 b ; }", "00", "a = 0\n"},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description;
        EXPECT_EQ(interpreted.out, row.expected_out) << row.description;
    }
}

TEST(ControlFlow, HiddenStructHasNoSummary) {
    const T_interpreted interpreted =
        interpret_row("struct T print (\"%d\", v) { uint8 v ; } hide T t ;", "01");
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_EQ(interpreted.record.find("summary"), std::string::npos) << interpreted.record;
}

// The summary's format is parsed the first time and kept; each message after prints its own values
// with it as a traced run, which parses the format each time, prints them.
TEST(ControlFlow, SummaryFormatKeptAcrossMessagesPrintsEachOne) {
    C_interpret_rows rows(
        "struct T print (\"[%3d|%-5s|%x|%c|%5.2f|%%|%s] %d\", v, s, v, v, f, s) "
        "{ uint8 v ; var string s = to_string (v) + \".\" ; var float64 f = v // 4 ; } T t ;");
    for (const char* hex : {"41", "07", "ff", "00", "41"}) {
        const T_interpreted kept = rows.interpret(hex);
        const T_interpreted traced = rows.interpret(hex, true);
        EXPECT_FALSE(kept.is_ok) << hex;  // one conversion more than values
        EXPECT_EQ(kept.record, traced.record) << hex;
    }
    C_interpret_rows fitting(
        "struct T print (\"[%3d|%-5s|%x|%c|%5.2f|%%|%s]\", v, s, v, v, f, s) "
        "{ uint8 v ; var string s = to_string (v) + \".\" ; var float64 f = v // 4 ; } T t ;");
    for (const char* hex : {"41", "07", "ff", "00", "41"}) {
        const T_interpreted kept = fitting.interpret(hex);
        EXPECT_TRUE(kept.is_ok) << hex << kept.record;
        EXPECT_EQ(kept.record, fitting.interpret(hex, true).record) << hex;
    }
    EXPECT_NE(fitting.interpret("41").record.find("[ 65|65.  |41|A|16.25|%|65.]"), std::string::npos)
        << fitting.interpret("41").record;
}

TEST(ControlFlow, RunawayLoopsEndWithTheBoundNamed) {
    // Honest work passes: 100,000 iterations that read nothing.
    const T_interpreted honest =
        interpret_row("var int32 i = 0 ; while (i < 100000) { set i = i + 1 ; }", "");
    EXPECT_TRUE(honest.is_ok) << honest.record;

    // Nor does an element for every byte of the message.
    const T_interpreted every_byte = interpret_row("hide uint8[*] x ;", std::string(40'000, '0'));
    EXPECT_TRUE(every_byte.is_ok) << every_byte.record;

    // An array whose elements read nothing stops only at the bound.
    for (const char* runaway : {"while (1) { }", "loop_size_bytes (1) { var uint8 x = 0 ; }",
                                "struct E { var uint8 v = 0 ; } hide E[*] e ;"}) {
        const T_interpreted interpreted = interpret_row(runaway, "00");
        EXPECT_FALSE(interpreted.is_ok) << runaway;
        EXPECT_NE(interpreted.record.find("Loop iterations and array elements are more than the limit of"),
                  std::string::npos)
            << runaway << '\n'
            << interpreted.record;
    }
}

TEST(ControlFlow, SelfReferringStructEndsWithTheNestingBound) {
    const T_interpreted interpreted =
        interpret_row("struct T ; struct T { var uint8 v = 1 ; T next ; } T t ;", "");
    EXPECT_NE(interpreted.record.find("Structs, switches and calls are nested deeper than the limit of 100"),
              std::string::npos)
        << interpreted.record.substr(0, 300);
    EXPECT_FALSE(interpreted.is_ok);
}

}  // namespace
}  // namespace morvane::test
