// User functions, as a statement and inside expressions.
#include <gtest/gtest.h>

#include "interpret_rows.h"

namespace morvane::test {
namespace {

TEST(FunctionCall, ValuesAndDefaults) {
    const std::vector<T_row> rows = {
        {"function int64 add (in int64 a, in int64 b = 10) { return a + b ; } var int64 x = add (1) ;", "",
         "x = 11\n"},
        {"function int64 add (in int64 a, in int64 b = 10) { return a + b ; } var int64 x = add (1, 2) ;", "",
         "x = 3\n"},
        // Every argument is computed before a parameter is bound.
        {"function int64 minus (in int64 a, in int64 b) { return a - b ; } "
         "var int64 a = 10 ; var int64 b = 3 ; var int64 x = minus (b, a) ;",
         "", "a = 10\nb = 3\nx = -7\n"},
        // A return inside a loop ends the function.
        {"function int64 first () { loop_nb_times (5) { return 4 ; } return 0 ; } var int64 x = first () ;",
         "", "x = 4\n"},
        // A return inside a struct the function reads ends only that struct. The body's names are under
        // those of the field that calls.
        {"struct T { uint8 v ; return ; uint8 w ; } function int64 f () { T t ; return t.v + 1 ; } "
         "var int64 x = f () ;",
         "05", "x.t.v = 5\nx = 6\n"},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description << '\n' << interpreted.record;
        EXPECT_EQ(interpreted.out, row.expected_out) << row.description;
    }
}

TEST(FunctionCall, OutParametersWriteTheCallersVariables) {
    const char* description =
        "function void swap (in_out int64 a, in_out int64 b) { var int64 t = a ; set a = b ; set b = t ; } "
        "var int64 b = 1 ; var int64 a = 2 ; call swap (b, a) ;";
    C_interpret_rows rows(description);
    T_interpret_data data;
    const T_interpreted interpreted = rows.interpret("", false, &data);
    EXPECT_TRUE(interpreted.is_ok) << interpreted.record;
    std::int64_t a = 0;
    std::int64_t b = 0;
    ASSERT_TRUE(data.get_integer_value_of_read_variable("a", a));
    ASSERT_TRUE(data.get_integer_value_of_read_variable("b", b));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(data.is_read_variable("t"));  // the call leaves no variable behind
}

// A struct copied inside a function copies the in_out parameter that refers to the caller's variable, and
// the copy is one more name, not one more reference to give back: the callers end as they would without it.
TEST(FunctionCall, ACopyOfAReferenceLeavesTheCallersFree) {
    const char* description =
        "struct T_x { } function void f (in_out uint8 y) { uint8 z ; var T_x c = \"s\" ; } "
        "function void g (in uint8 p) { call f (p) ; } struct T_s { call g (5) ; uint8 after ; } "
        "T_s s ; uint8 w ;";
    const T_interpreted interpreted = interpret_row(description, "0a 0b 0c");
    EXPECT_TRUE(interpreted.is_ok) << interpreted.record;
    EXPECT_EQ(interpreted.out, "s.g.f.z = 10\ns.after = 11\nw = 12\n");
}

TEST(FunctionCall, MisusesAreFatal) {
    const std::vector<T_row> rows = {
        {"function void f (in int64 a) { } call f (1, 2, 3) ;", "", "Too many parameters for function f"},
        {"function void f (in int64 a, in int64 b) { } call f (1) ;", "",
         "Too few parameters for function f"},
        {"function void f (out int64 a) { set a = 1 ; } call f (3) ;", "",
         "out or in_out parameter[0] must be a variable"},
        {"function void f () { } var int64 x = f () ;", "", "void function can not return a value."},
        {"function int64 f () { } call f () ;", "", "No return in a not void function"},
        {"function int64 f (in int64{min=0} p) { return p ; } var int64 x = f (-1) ;", "", "Parameter p : "},
        // The variable of an in_out or out parameter is checked against it as an in value is.
        {"function void f (in_out uint8 p) { } var int16 v = 300 ; call f (v) ;", "",
         "Overflow value 300 on parameter uint8 p"},
        {"function void f (out uint8{min=1} p) { set p = 5 ; } var int16 v = 0 ; call f (v) ;", "",
         "Parameter p : "},
        {"function void f (in_out string p) { } var int16 v = 1 ; call f (v) ;", "",
         "Integer value for parameter p. Expecting string"},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_FALSE(interpreted.is_ok) << row.description;
        EXPECT_NE(interpreted.record.find(row.expected_out), std::string::npos) << row.description << '\n'
                                                                                << interpreted.record;
    }
}

TEST(FunctionCall, BreakLeavingAFunctionReachesTheCallersLoop) {
    const std::vector<T_row> rows = {
        // Called inside an expression: the field that computes it is left at once.
        {"function int64 stop () { break ; return 1 ; } "
         "loop_nb_times (3) { uint8 v ; var int64 x = stop () ; uint8 w ; } uint8 after ;",
         "01 02", "[0].v = 1\nafter = 2\n"},
        // From inside a struct type, which a deep continue crosses.
        {"function int64 skip () { deep_continue ; return 1 ; } struct T { uint8 v ; var int64 x = skip () ; "
         "} "
         "loop_nb_times (2) { T t ; }",
         "01 02", "[0].t.v = 1\n[1].t.v = 2\n"},
        // As a statement.
        {"function void stop () { break ; } loop_nb_times (3) { uint8 v ; call stop () ; }", "01",
         "[0].v = 1\n"},
        // As the decoder of a field: the field is not read.
        {"function void dec (in frame frame, in uint32 nb) { uint8 x ; if (x == 0) { break ; } "
         "call frame_append_data (frame, \"A\") ; } "
         "loop_nb_times (3) { decoder dec ; uint8 a ; decoder nil ; } decoder nil ; uint8 after ;",
         "01 00 07", "[0].a.x = 1\n[0].a = 65\n[1].a.x = 0\nafter = 7\n"},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description << '\n' << interpreted.record;
        EXPECT_EQ(interpreted.out, row.expected_out) << row.description;
    }
    // Nothing takes it at the top.
    const T_interpreted top =
        interpret_row("function int64 stop () { break ; return 1 ; } var int64 x = stop () ;", "");
    EXPECT_FALSE(top.is_ok);
    EXPECT_EQ(top.out.rfind("fatal : break called outside a loop at control_flow.cpp line=", 0), 0u)
        << top.record;
}

TEST(FunctionCall, StatementDropsTheValue) {
    const T_interpreted interpreted =
        interpret_row("function int64 f () { uint8 v ; return v ; } call f () ; uint8 after ;", "0102");
    EXPECT_TRUE(interpreted.is_ok) << interpreted.record;
    EXPECT_EQ(interpreted.out, "f.v = 1\nafter = 2\n");
}

TEST(FunctionCall, CallWithConstantArgumentsRunsForEachMessage) {
    // The definitions are folded when they are read; the call is still made per message.
    C_interpret_rows rows(
        "function int64 f (in int64 a) { uint8 v ; return v + a ; } struct T { var int64 x = f (1) ; } T t "
        ";");
    EXPECT_EQ(rows.interpret("05").out, "t.x.v = 5\nt.x = 6\n");
    EXPECT_EQ(rows.interpret("07").out, "t.x.v = 7\nt.x = 8\n");
}

// Each call has its own parameters and its own return, whether it is called again from its own body or
// from each turn of a loop, and with few parameters or more than a call keeps in its frame.
TEST(FunctionCall, RecursiveCallsFromALoopEachHaveTheirOwnParameters) {
    const std::vector<T_row> rows = {
        // A function calls itself through a struct, which may be declared before it.
        {"struct T_higher ; function string digits (in uint8 n) { if (n < 10) { return to_string (n) ; } "
         "hide T_higher higher ; return higher.text + \",\" + to_string (n % 10) ; } "
         "struct T_higher { hide var string text = digits (n / 10) ; } "
         "loop_nb_times (3) { uint8 v ; var string d = digits (v) ; }",
         "07 2a ff", "[0].v = 7\n[0].d = 7\n[1].v = 42\n[1].d = 4,2\n[2].v = 255\n[2].d = 2,5,5\n"},
        {"function int64 sum (in int64 a, in int64 b, in int64 c, in int64 d, in_out int64 e) "
         "{ set e = e + 1 ; return a + b * 10 + c * 100 + d * 1000 + e * 10000 ; } "
         "var int64 calls = 0 ; loop_nb_times (2) { uint8 v ; var int64 x = sum (v, v + 1, v + 2, v + 3, "
         "calls) ; }",
         "01 05", "calls = 0\n[0].v = 1\n[0].x = 14321\n[1].v = 5\n[1].x = 28765\n"},
        {"struct T_deeper ; "
         "function int64 depth (in int64 n, in int64 a = 1, in int64 b = 2, in int64 c = 3, in int64 d = 4) "
         "{ if (n == 0) { return a + b * 10 + c * 100 + d * 1000 ; } hide T_deeper deeper ; "
         "return deeper.value * 10 + n ; } "
         "struct T_deeper { hide var int64 value = depth (n - 1, b, c, d, a) ; } var int64 x = depth (3) ;",
         "", "x = 3214123\n"},
    };
    for (const T_row& row : rows) {
        C_interpret_rows interpret_rows(row.description);
        T_interpret_data data;
        const T_interpreted interpreted = interpret_rows.interpret(row.hex, false, &data);
        EXPECT_TRUE(interpreted.is_ok) << row.description << '\n' << interpreted.record;
        EXPECT_EQ(interpreted.out, row.expected_out) << row.description;
        for (const char* parameter : {"n", "a", "e"}) {
            EXPECT_FALSE(data.is_read_variable(parameter)) << row.description << ' ' << parameter;
        }
        // A traced run, which takes the general ways, gives the same.
        EXPECT_EQ(interpret_rows.interpret(row.hex, true).out, row.expected_out) << row.description;
    }
}

TEST(FunctionCall, RecursionEndsWithTheNestingBound) {
    const T_interpreted interpreted =
        interpret_row("struct T ; function void g () { T t ; } struct T { call g () ; } T t ;", "");
    EXPECT_FALSE(interpreted.is_ok);
    EXPECT_NE(interpreted.record.find("nested deeper than the limit of"), std::string::npos)
        << interpreted.record;
}

}  // namespace
}  // namespace morvane::test
