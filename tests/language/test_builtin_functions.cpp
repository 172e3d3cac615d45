/*
 * Expressions that call the language's built-in functions are built from text, computed against a
 * small frame and a set of variables, and checked by value type and text. Failures are checked by
 * kind: a fatal error of the interpreter, a standard library exception, or an error message
 * returned as an ordinary string. Where a result depends on the message, one expression is built
 * once and computed with several sets of variables, which shows what may be kept between messages
 * and what may not. The frame, the variables and the trace belong to the fixture, so a change made
 * in one test does not reach the next.
 */
#include <cstdlib>
#include <stdexcept>
#include <tuple>

#include "common/bounds.h"
#include "common/fixtures.h"
#include "language/builtin_functions.h"
#include "language_test_support.h"
#include "model/T_interpret_data.h"

namespace morvane::testing {
namespace {

// Computes expressions with the built-in definitions of the base class. The context refers to the
// fixture's frame, so a test that sets A_frame's bit offset changes what later computations see.
class Builtin_function : public Language_test {
protected:
    // The destructor of T_interpret_data may throw, which would give this one a looser exception
    // specification than the base's, and C++ refuses that for an override. With noexcept written
    // out, an exception that escapes here ends the program.
    ~Builtin_function() noexcept override {}

    C_value compute(const std::string& text, T_interpret_data& data) {
        T_expression expression;
        expression.build_expression(A_definitions, text);
        T_context context{A_definitions, A_frame, data};
        return expression.compute(context, {});
    }
    C_value compute(const std::string& text) { return compute(text, A_data); }

    // Declared before A_frame, because members are initialised in the order of their declaration
    // and the frame is built from these bytes.
    const std::uint8_t A_bytes[4] = {1, 2, 3, 4};
    T_frame_data A_frame{A_bytes};
    T_interpret_data A_data;
};

// The result is compared as text, so the type has its own column: the integer 7 and the string "7"
// would otherwise look the same.
struct T_row {
    const char* text;
    C_value::E_type type;
    const char* result;
};

// A position equal to the length is valid and gives an empty text, and a count that is missing,
// -1, string::npos or too large means up to the end. replace_all does not search what it has just
// inserted, so "aaa" with "a" replaced by "aa" gives six letters and ends. 2.25 is exactly half
// way at one decimal and prints as 2.2. Both environment variables are set up first so that the
// result does not depend on the machine.
TEST_F(Builtin_function, conversions_and_texts) {
    ::setenv("MORVANE_TEST_VARIABLE", "set", 1);
    ::unsetenv("MORVANE_TEST_UNSET");
    constexpr T_row K_rows[] = {
        {"to_string(12)", C_value::E_type_string, "12"},
        {R"(to_numeric("2.5"))", C_value::E_type_float, "2.5"},
        {R"(to_numeric("7"))", C_value::E_type_integer, "7"},
        {"to_float(3)", C_value::E_type_float, "3"},
        {R"(getenv("MORVANE_TEST_VARIABLE"))", C_value::E_type_string, "set"},
        {R"(getenv("MORVANE_TEST_UNSET"))", C_value::E_type_string, ""},
        {R"(print("%d-%s", 3, "x"))", C_value::E_type_string, "3-x"},
        {R"(print("%5.1f", 2.25))", C_value::E_type_string, "  2.2"},
        {R"(print("%d%d%d%d%s", 1, 2, 3, 4, "5"))", C_value::E_type_string, "12345"},
        {R"(string.length(""))", C_value::E_type_integer, "0"},
        {R"(string.length("abc"))", C_value::E_type_integer, "3"},
        {R"(string.substr("abcdef", 2))", C_value::E_type_string, "cdef"},
        {R"(string.substr("abcdef", 2, 2))", C_value::E_type_string, "cd"},
        {R"(string.substr("abcdef", 2, 10))", C_value::E_type_string, "cdef"},
        {R"(string.substr("abcdef", 2, -1))", C_value::E_type_string, "cdef"},
        {R"(string.substr("abcdef", 2, string::npos))", C_value::E_type_string, "cdef"},
        {R"(string.substr("abc", 3))", C_value::E_type_string, ""},
        {R"(string.erase("abcdef", 1, 2))", C_value::E_type_string, "adef"},
        {R"(string.erase("abcdef", 1))", C_value::E_type_string, "a"},
        {R"(string.insert("abc", 3, "XY"))", C_value::E_type_string, "abcXY"},
        {R"(string.insert("abc", 0, "XY"))", C_value::E_type_string, "XYabc"},
        {R"(string.replace("abcdef", 1, 3, "X"))", C_value::E_type_string, "aXef"},
        {R"(string.replace("abcdef", 4, 9, "X"))", C_value::E_type_string, "abcdX"},
        {R"(string.replace_all("aaa", "a", "b"))", C_value::E_type_string, "bbb"},
        {R"(string.replace_all("aaa", "a", "aa"))", C_value::E_type_string, "aaaaaa"},
        {R"(string.find("abc", "b"))", C_value::E_type_integer, "1"},
        {R"(string.find("abc", "z"))", C_value::E_type_integer, "4294967295"},
        {R"(string.find("abc", ""))", C_value::E_type_integer, "0"},
        {R"(string.find("abc", "z") == string::npos)", C_value::E_type_integer, "1"},
    };
    for (const T_row& row : K_rows) {
        const C_value value = compute(row.text);
        EXPECT_EQ(value.get_type(), row.type) << row.text;
        EXPECT_EQ(value.as_string(), row.result) << row.text;
    }
    // A converted text keeps its spelling.
    EXPECT_EQ(compute(R"(to_integer("0x1F"))").get_int(), 31);
    // The second parameter is the base: 1 * 8 + 7 = 15.
    EXPECT_EQ(compute(R"(to_integer("17", 8))").get_int(), 15);
    EXPECT_EQ(compute(R"(to_integer("17"))").get_int(), 17);
}

// Day 0 is the first of January of the reference year. Day 59 is February 29 in 2000 but March 1
// in 1900, which is no leap year, and 146097 days are exactly 400 years. 1700000000 seconds are
// 19675 days and 80000 seconds, hence 22:13:20. A refused year or count comes back as text, and
// the seconds form still adds a time after a message about the year or the days.
TEST_F(Builtin_function, dates) {
    constexpr std::pair<const char*, const char*> K_rows[] = {
        {"date.get_string_from_days(1582, 0)", "Reference year must be >= 1583"},
        {"date.get_string_from_days(1970, -1)", "Number of days must be >= 0"},
        {"date.get_string_from_days(1970, 0)", "1970/01/01"},
        {"date.get_string_from_days(1970, 365)", "1971/01/01"},
        {"date.get_string_from_days(1972, 365)", "1972/12/31"},
        {"date.get_string_from_days(2000, 59)", "2000/02/29"},
        {"date.get_string_from_days(1900, 59)", "1900/03/01"},
        {"date.get_string_from_days(1970, 19722)", "2023/12/31"},
        {"date.get_string_from_days(1601, 146097)", "2001/01/01"},
        {"date.get_string_from_seconds(1970, -1)", "Number of seconds must be >= 0"},
        {"date.get_string_from_seconds(1970, 59)", "1970/01/01 00:00:59"},
        {"date.get_string_from_seconds(1970, 1700000000)", "2023/11/14 22:13:20"},
        {"date.get_string_from_seconds(1500, 0)", "Reference year must be >= 1583 00:00:00"},
        // The days are a 32-bit number: 2^31 of them are negative, 2^32 of them none.
        {"date.get_string_from_seconds(1970, 2147483647 * 86400 + 1)", "5881580/07/11 00:00:01"},
        {"date.get_string_from_seconds(1970, 2147483648 * 86400)", "Number of days must be >= 0 00:00:00"},
        {"date.get_string_from_seconds(1970, 4294967296 * 86400 + 59)", "1970/01/01 00:00:59"},
    };
    for (const auto& [text, result] : K_rows) {
        EXPECT_EQ(compute(text).as_string(), result) << text;
    }
}

TEST_F(Builtin_function, refuses_parameters_of_the_wrong_kind) {
    for (const char* text : {
             "string.length(5)",
             R"(string.substr("abc", -1))",
             R"(string.substr("abc", 1, "x"))",
             R"(string.find("abc", 1))",
             R"(to_integer("x1"))",
             R"(print("%d %d", 1))",
             R"(is_existing_field_or_variable(1))",
             "date.get_string_from_days(1970, 4294967296)",
         }) {
        // Any fatal text will do here; the wording is not fixed by this test.
        EXPECT_NE(get_fatal_text([&] { compute(text); }), "") << text;
    }
    // A position beyond the text is the standard library's failure, which only the host catches.
    for (const char* text : {
             R"(string.substr("abc", 4))",
             R"(string.erase("abc", 4))",
             R"(string.insert("abc", 4, "x"))",
             R"(string.replace("abc", 4, 1, "x"))",
         }) {
        // Position 4 is one beyond the last valid one for "abc". get_fatal_text would not help, as
        // it catches only the interpreter's own exception.
        EXPECT_THROW(compute(text), std::out_of_range) << text;
    }
}

// The parameter is a literal, yet the answer depends on the variables of the message. If the call
// counted as constant, an answer worked out once would be given for both contexts below.
TEST_F(Builtin_function, existence_is_tested_against_each_message) {
    T_expression expression;
    expression.build_expression(A_definitions, R"(is_existing_field_or_variable("a"))");
    EXPECT_FALSE(expression.is_constant());
    T_interpret_data with_a;
    with_a.add_read_variable("a", C_value(1));
    T_context context_with{A_definitions, A_frame, with_a};
    T_context context_without{A_definitions, A_frame, A_data};
    EXPECT_EQ(expression.compute(context_with, {}).as_string(), "1");
    EXPECT_EQ(expression.compute(context_without, {}).as_string(), "0");
}

// A pointer is K_data_pointer_base plus a byte position, so bit position 8 gives base + 1. The
// range it covers must lie within the four bytes of the frame.
TEST_F(Builtin_function, pointers_designate_bytes_of_the_message) {
    EXPECT_EQ(compute("get_pointer_pos_len_bytes(2, 1)").get_int(), K_data_pointer_base + 2);
    EXPECT_EQ(compute("get_pointer_pos_len_bits(8, 24)").get_int(), K_data_pointer_base + 1);
    EXPECT_EQ(compute("get_pointer_len_bytes(4)").get_int(), K_data_pointer_base);

    // At the end of the frame a length of 0 is still valid, while one byte more is refused.
    A_frame.set_bit_offset(32);
    EXPECT_EQ(compute("get_pointer_len_bytes(0)").get_int(), K_data_pointer_base + 4);
    EXPECT_NE(get_fatal_text([&] { compute("get_pointer_len_bytes(1)"); }), "");
    // As a signed 32-bit number this sum would be -2, which is less than four bytes, so the range
    // check must not work on a wrapped sum.
    EXPECT_NE(get_fatal_text([&] { compute("get_pointer_pos_len_bytes(4294967295, 4294967295)"); }), "");

    // Bit 3 is inside a byte, which no pointer can designate.
    A_frame.set_bit_offset(3);
    EXPECT_EQ(get_fatal_text([&] { compute("get_pointer_len_bits(8)"); }),
              "in_out_frame_data.is_physically_at_beginning_of_byte() is false");
    A_frame.set_bit_offset(8);
    EXPECT_EQ(compute("get_pointer_len_bits(16)").get_int(), K_data_pointer_base + 1);
    // Asking for a pointer leaves the read position where it was.
    EXPECT_EQ(A_frame.get_bit_offset(), 8);
}

// A constant format is parsed once, when the tree is folded; a traced run promotes and parses it at each
// print, as a format computed per message is. Both print each message alike, with the same steps.
TEST_F(Builtin_function, print_of_a_constant_format_prints_each_message_as_a_traced_run) {
    T_expression expression;
    expression.build_expression(
        A_definitions,
        R"(print("[%3d|%-4s|%x|%c|%5.2f|%%|%s|%e]", n, s, n, n + 60, f, s + to_string(n), f))");
    // The texts are shorter and longer than the width of %-4s, and -1 gives %x, %c and the floats
    // a negative input.
    for (const std::int64_t n : {0, 7, 255, -1}) {
        for (const char* text : {"", "ab", "long enough not to fit"}) {
            T_interpret_data data;
            data.add_read_variable("n", C_value(n));
            data.add_read_variable("s", C_value(text));
            data.add_read_variable("f", C_value(static_cast<double>(n) / 4));
            const auto compute = [&] {
                T_context context{A_definitions, A_frame, data};
                return expression.compute(context, {});
            };
            const C_value kept = compute();
            // Both the kept text and its steps must be taken before the trace level is raised,
            // since from there to the end of the block the same lambda runs traced.
            const std::int64_t kept_steps = test::get_steps_needed(compute);
            const C_trace_level_temporary traced(1);
            EXPECT_EQ(get_string(kept), get_string(compute())) << n << text;
            EXPECT_EQ(kept_steps, test::get_steps_needed(compute)) << n << text;
        }
    }
    // The loop only compares the two ways with each other, so an error common to both would pass.
    // This fixes the text itself: 66 is 42 in hexadecimal, and 66 + 60 = 126 is "~".
    T_interpret_data data;
    data.add_read_variable("n", C_value(66));
    data.add_read_variable("s", C_value("s"));
    data.add_read_variable("f", C_value(0.5));
    T_context context{A_definitions, A_frame, data};
    EXPECT_EQ(expression.compute(context, {}).as_string(), "[ 66|s   |42|~| 0.50|%|s66|5.000000e-01]");

    // A format that the promotion refuses is not kept: each print writes its error line, then fails.
    T_expression refused;
    refused.build_expression(A_definitions, R"(print("%d and %", n, n))");
    // Emptied after the build, so that only the lines written by the two computations are counted.
    A_trace.str("");
    EXPECT_EQ(get_fatal_text([&] { refused.compute(context, {}); }), "bad printf conversion %");
    EXPECT_EQ(get_fatal_text([&] { refused.compute(context, {}); }), "bad printf conversion %");
    std::size_t nb_of_lines = 0;
    // Moving on by one character after a match keeps find from returning the same line again.
    for (std::size_t at = 0; (at = A_trace.str().find("bad printf format string", at)) != std::string::npos;
         ++at) {
        ++nb_of_lines;
    }
    EXPECT_EQ(nb_of_lines, 2u);
}

// A text built from its end extends the texts that its terms make, never the constants between them:
// each message gets its own text.
TEST_F(Builtin_function, a_text_built_from_its_end_leaves_its_constants) {
    // For 258 the terms are 258 >> 8 = 1 and 258 & 255 = 2, hence "1.2.x!". An empty result in a
    // row means that the expected text is put together below, as for 65535, which gives "255.255."
    // before the text.
    T_expression expression;
    expression.build_expression(A_definitions,
                                R"(to_string(n >> 8) + "." + to_string(n & 255) + "." + s + "!")");
    for (const auto& [n, text, result] : {std::tuple{258, "x", "1.2.x!"}, std::tuple{0, "", "0.0.!"},
                                          std::tuple{65535, "a longer text than fits inline", ""}}) {
        T_interpret_data data;
        data.add_read_variable("n", C_value(n));
        data.add_read_variable("s", C_value(text));
        T_context context{A_definitions, A_frame, data};
        const std::string expected = *result != '\0' ? result : std::string("255.255.") + text + "!";
        EXPECT_EQ(expression.compute(context, {}).as_string(), expected);
        // Computed again on purpose: had the first pass extended one of the constants, the second
        // would show the extra characters.
        EXPECT_EQ(expression.compute(context, {}).as_string(), expected);
        // The variable's own text must not have been extended either.
        EXPECT_EQ(data.get_P_value_of_read_variable("s")->get_str(), text);
    }
}

// In the language "no position" is 4294967295, whatever the width of std::string::npos. Both that
// number and -1 convert to npos, 4294967294 stays an ordinary position, and npos converts back to
// 4294967295, which is why a failed string.find equals string::npos in an expression.
TEST_F(Builtin_function, string_positions) {
    EXPECT_EQ(string_pos_from_c_value(C_value(4294967294)), 4294967294u);
    EXPECT_EQ(string_pos_from_c_value(C_value(4294967295)), std::string::npos);
    EXPECT_EQ(string_pos_from_c_value(C_value(-1)), std::string::npos);
    EXPECT_EQ(c_value_from_string_pos(std::string::npos).as_string(), "4294967295");
    EXPECT_EQ(c_value_from_string_pos(3).as_string(), "3");
}

}  // namespace
}  // namespace morvane::testing
