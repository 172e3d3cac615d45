// Inputs the fuzzers found, each the smallest that showed its fault, kept as rows.
#include <gtest/gtest.h>

#include <string>

#include "interpret_rows.h"

namespace morvane::test {
namespace {

// Runaways that the fuzzer's time limit caught: each ends at the iteration bound, read from the text
// and with the statements kept alike.
TEST(FuzzFindings, RunawaysEndAtTheIterationBound) {
    const std::vector<T_row> rows = {
        // A loop whose variable never moves.
        {"var int32 i = 0 ; while (i < 100000) { set i = i + 0 ; }", "", ""},
        // An array of at least one element, each of which fails without reading a bit.
        {"int03[+] x ;", "01", ""},
        // The same with no size at all: the elements of a field of the type "int+7" read nothing.
        {"int+7[*] x ;", "0102", ""},
    };
    for (const T_row& row : rows) {
        C_interpret_rows protocol(row.description);
        for (const T_interpreted& interpreted :
             {protocol.interpret(row.hex), protocol.interpret_kept(row.hex),
              protocol.interpret_kept(row.hex)}) {
            EXPECT_FALSE(interpreted.is_ok) << row.description;
            EXPECT_NE(
                interpreted.record.find("Loop iterations and array elements are more than the limit of"),
                std::string::npos)
                << row.description << '\n'
                << interpreted.record.substr(0, 500);
        }
    }
}

}  // namespace
}  // namespace morvane::test
