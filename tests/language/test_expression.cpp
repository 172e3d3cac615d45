/*
 * Checks expressions from text to value: how they are split into a tree, what is folded while
 * building, and what they compute on variables that a message has read. The fixture fills A_data
 * with such variables; build_tree parses a text and compute evaluates the tree against them.
 * Failures can therefore arise at either stage, and the tests keep the two apart where it matters.
 * The last tests cover the functions that compute a text whole, compute a size or classify a word.
 */
#include <sstream>

#include "language/byte_interpret_compute_expression.h"
#include "language_test_support.h"
#include "model/T_interpret_data.h"

namespace morvane::testing {
namespace {

// Expressions over a message that has read a few variables.
class Expression : public Language_test {
protected:
    // Array elements are stored under flat names with the index as a plain number. An expression
    // such as x[1+1] must compute its index and rebuild the name x[2] before it can find the 20.
    Expression() {
        A_data.add_read_variable("a", C_value(6));
        A_data.add_read_variable("b", C_value(2));
        A_data.add_read_variable("i", C_value(1));
        A_data.add_read_variable("x[2]", C_value(20));
        A_data.add_read_variable("m[2][5]", C_value(25));
        A_data.add_read_variable("s", C_value("text"));
        // k is the number 2 with a display format attached, so that an index taken from its text
        // instead of its number would show up.
        C_value hex(2);
        hex.format("hex");
        A_data.add_read_variable("k", hex);
    }
    // The store's destructor may throw, which a test's may not.
    ~Expression() noexcept override {}

    // Throws for a malformed text. Functions and enums are looked up in A_definitions, so a test
    // must build its own definitions before it calls this.
    T_expression build_tree(const std::string& text) {
        T_expression expression;
        expression.build_expression(A_definitions, text);
        return expression;
    }
    // The context is made anew for each call, so variables added to A_data between two calls are
    // seen.
    C_value compute(const T_expression& expression) {
        T_context context{A_definitions, A_frame, A_data};
        return expression.compute(context, {});
    }
    C_value compute(const std::string& text) { return compute(build_tree(text)); }
    // Covers building as well as computing. A test that must show that a text fails while being
    // built calls build_tree alone.
    std::string get_compute_fatal_text(const std::string& text) {
        return get_fatal_text([&] { compute(text); });
    }

    T_frame_data A_frame;
    T_interpret_data A_data;
};

// The type is compared apart from the text, since an integer and a string can read the same.
struct T_value_row {
    const char* text;
    C_value::E_type type;
    const char* result;
};

TEST_F(Expression, computes_operators_in_their_search_order) {
    // y is never defined, so the rows that contain it pass only if that operand is not computed.
    // Several rows tell groupings apart: 2**3**2 is 2**9 = 512 and not 64, 6 & 3 ^ 1 is 6 & 2 = 2
    // and not 3, and 1 ? 2 : 3 ? 4 : 5 is 2, where grouping from the left would give 4. The value
    // of system::osbits holds for a build with 8-byte pointers.
    constexpr T_value_row K_rows[] = {
        {"1+2*3", C_value::E_type_integer, "7"},
        // "-" splits at its last occurrence, after "+" was sought at its first.
        {"10-2-3", C_value::E_type_integer, "5"},
        {"10-2+3", C_value::E_type_integer, "11"},
        // "*" is sought before "/", so a*b/c is a*(b/c).
        {"2*7/2", C_value::E_type_integer, "6"},
        {"7/2*2", C_value::E_type_integer, "6"},
        {"2**3**2", C_value::E_type_integer, "512"},
        {"- 2 ** 2", C_value::E_type_integer, "4"},
        {"a * - b", C_value::E_type_integer, "-12"},
        {"a - -b", C_value::E_type_integer, "8"},
        {"-a", C_value::E_type_integer, "-6"},
        {"7 // 2", C_value::E_type_float, "3.5"},
        {"7 % 4", C_value::E_type_integer, "3"},
        {"1 << 4 | 1", C_value::E_type_integer, "17"},
        {"6 & 3 ^ 1", C_value::E_type_integer, "2"},
        {"1 + 2 == 3", C_value::E_type_integer, "1"},
        {"a != 6", C_value::E_type_integer, "0"},
        {"b <= 2", C_value::E_type_integer, "1"},
        {"b >= 3", C_value::E_type_integer, "0"},
        {"3 < 2", C_value::E_type_integer, "0"},
        {"3 > 2", C_value::E_type_integer, "1"},
        // "&&" is looser than "||".
        {"1 && 0 || 1", C_value::E_type_integer, "1"},
        {"5 || y", C_value::E_type_integer, "5"},
        {"0 || 7", C_value::E_type_integer, "1"},
        {"0 && y", C_value::E_type_integer, "0"},
        {"3 && 7", C_value::E_type_integer, "1"},
        {"a && b", C_value::E_type_integer, "1"},
        {"1 ? 2 : 3 ? 4 : 5", C_value::E_type_integer, "2"},
        {"0 ? 2 : 0 ? 4 : 5", C_value::E_type_integer, "5"},
        {"i ? s : y", C_value::E_type_string, "text"},
        {"(1+2)", C_value::E_type_integer, "3"},
        {"((a))", C_value::E_type_integer, "6"},
        {"0x1F", C_value::E_type_integer, "31"},
        {"010", C_value::E_type_integer, "8"},
        {"1.5", C_value::E_type_float, "1.5"},
        {R"("a b")", C_value::E_type_string, "a b"},
        {R"("[%d]")", C_value::E_type_string, "[%d]"},
        {"bool8::true", C_value::E_type_integer, "true"},
        {"bool8::true + 1", C_value::E_type_integer, "2"},
        {"string::npos", C_value::E_type_integer, "4294967295"},
        {"system::osbits", C_value::E_type_string, "linux64"},
        {"s", C_value::E_type_string, "text"},
        {"x[1+1]", C_value::E_type_integer, "20"},
        {"m[i+1][5]", C_value::E_type_integer, "25"},
        // An index is the number, whatever text it is shown with.
        {"x[k]", C_value::E_type_integer, "20"},
    };
    for (const T_value_row& row : K_rows) {
        const C_value value = compute(row.text);
        EXPECT_EQ(value.get_type(), row.type) << row.text;
        EXPECT_EQ(value.as_string(), row.result) << row.text;
    }
}

TEST_F(Expression, folds_what_no_message_can_change) {
    // Constant arguments alone do not make a call constant. The last two functions stay unfolded
    // although their arguments are literals, whereas getenv and print are called while the tree is
    // built.
    constexpr std::pair<const char*, bool> K_rows[] = {
        {"1+2*3", true},
        {"bool8::false || string::npos", true},
        {R"(getenv("HOME"))", true},
        {R"(print("%d", 1 + 1))", true},
        {"x+1", false},
        {"x[1]", false},
        {"1 + to_integer(s)", false},
        {R"(is_existing_field_or_variable("a"))", false},
        {"get_pointer_len_bytes(0)", false},
    };
    for (const auto& [text, is_constant] : K_rows) {
        EXPECT_EQ(build_tree(text).is_constant(), is_constant) << text;
    }
    // Between constants "||" gives 0 or 1, where it would give its first operand at run time.
    EXPECT_EQ(compute("5 || 3").as_string(), "1");
}

TEST_F(Expression, refuses_malformed_texts_when_built) {
    // Every row fails in build_tree, before any variable is looked up, so names such as abc need
    // no definition. The last row fails this early because its condition is a constant and is
    // folded; with the variable s as condition, the same message comes only from compute.
    constexpr std::pair<const char*, const char*> K_rows[] = {
        {"", "Empty expression."},
        {"  ", "Empty expression."},
        {"()", "Empty expression."},
        {"1 2 3", "Bad expression (1 2 3 )"},
        {"a*-b", "Bad expression (a *- b )"},
        {"a ? b :", "Bad expression ()"},
        {"a - + b", "Found operator - at the end of expression (a - )"},
        {"3 +", "Found operator + at the end of expression (3 + )"},
        {"2 * -", "Found operator - at the end of expression (2 * - )"},
        {"* 3", "Found operator * at the beginning of expression (* 3 )"},
        {"a ? b ? x : y : z", "Found separator : at the end of ? expression (x )"},
        {"a ? : b", "Found separator : directly after ? expression (: b )"},
        {"abc def", "Function abc does not exist."},
        {"to_string 1", "Bad function parameters (1)"},
        {"to_string(1, 2)", "Too many parameters for function to_string"},
        {R"(string.substr("a"))", "Too few parameters for function string.substr"},
        {"print()", "Too few parameters for function print"},
        {"01.5", "Does not understand expression '01.5'"},
        {"1.5e-3", "Does not understand expression '1.5e'"},
        {"x[]", R"(str_array_index ()  == "" () )"},
        {R"("a" ? 1 : 2)", "get_bool bad type string"},
    };
    for (const auto& [text, message] : K_rows) {
        // The binding is captured under a new name because a lambda could not capture a structured
        // binding directly before C++20.
        EXPECT_EQ(get_fatal_text([&, &text = text] { build_tree(text); }), message) << text;
    }
}

TEST_F(Expression, bad_expression_traces_each_word) {
    // The message is checked in the table above; here only the trace left by the failure counts.
    get_fatal_text([&] { build_tree("1 2 3"); });
    const std::string trace = A_trace.str();
    EXPECT_NE(trace.find("E       words[0] = 1\nE       words[1] = 2\nE       words[2] = 3\n"),
              std::string::npos)
        << trace;
}

TEST_F(Expression, refuses_what_the_message_does_not_give) {
    EXPECT_EQ(get_compute_fatal_text("y + 1"), "unknow variable/field = y");
    // i is 1 and only x[2] was read. The message gives the name with the computed index, not the
    // text x[i].
    EXPECT_EQ(get_compute_fatal_text("x[i]"), "unknow variable/field = x[1]");
    EXPECT_EQ(get_compute_fatal_text("x[s]"),
              "idx_value.get_type() (string)  != C_value::E_type_integer (integer) ");
    EXPECT_EQ(get_compute_fatal_text("s ? 1 : 2"), "get_bool bad type string");
    // A tree that was never built has the type none and cannot be computed.
    EXPECT_EQ(get_fatal_text([&] { compute(T_expression()); }), "expression.type unknow = none");
}

TEST_F(Expression, result_depends_only_on_the_message) {
    // One tree is computed on two stores. The result takes its external type from v, so if the
    // tree kept anything from the first run, the second would still report 8 bits instead of 16.
    const T_expression tree = build_tree("v + 0");
    C_value narrow(200);
    narrow.set_external_type("uint8");
    C_value wide(-3);
    wide.set_external_type("int16");

    A_data.add_read_variable("v", narrow);
    EXPECT_EQ(compute(tree).get_external_type_bit_size(), 8);
    T_interpret_data other;
    other.add_read_variable("v", wide);
    // The context is built by hand because the fixture's compute always uses A_data.
    T_context context{A_definitions, A_frame, other};
    const C_value value = tree.compute(context, {});
    EXPECT_EQ(value.as_string(), "-3");
    EXPECT_EQ(value.get_external_type_bit_size(), 16);
}

TEST_F(Expression, prints_one_node) {
    const auto print = [](const T_expression& expression) {
        std::ostringstream os;
        os << expression;
        return os.str();
    };
    EXPECT_EQ(print(T_expression()), "input=  type=none  ");
    EXPECT_EQ(print(build_tree("12")), "input=12  value=12  type=value  ");
    // Only the root is printed: the operands of the addition appear in the input text, not as
    // nodes.
    EXPECT_EQ(print(build_tree("1+y")), "input=1+y  type=operation  operation=addition  ");
    // The name is kept with its brackets emptied, since the indexes are expressions of their own.
    EXPECT_EQ(print(build_tree("a[i][j]")),
              "input=a[i][j]  type=variable  variable_or_function_name=a[][]  ");
    // Folding adds a value but leaves the node a function call.
    EXPECT_EQ(print(build_tree("to_string(1)")),
              "input=to_string(1)  value=1  type=function_call  variable_or_function_name=to_string  ");

    EXPECT_EQ(build_tree("x[i].y[j+1]").get_variable_name(), "x[].y[]");
    // The name can be asked of a variable node only. This root is a call, even though its single
    // argument is a variable.
    EXPECT_EQ(get_fatal_text([&] { build_tree("to_string(y)").get_variable_name(); }),
              "is_a_variable() is false");
}

TEST_F(Expression, folding_traces_the_root_before_and_after) {
    // The object needs a name: a bare temporary would be destroyed at the end of the statement,
    // before build_tree runs.
    const C_trace_level_temporary level(2);
    build_tree("1+2");
    const std::string trace = A_trace.str();
    EXPECT_NE(trace.find("  Enter pre_compute_expression input=1+2  type=operation  operation=addition  \n"),
              std::string::npos)
        << trace;
    // The same root as in the Enter line, now with a value. It remains an addition, so folding
    // does not turn it into a plain value node.
    EXPECT_NE(
        trace.find(
            "  Leave pre_compute_expression input=1+2  value=3  type=operation  operation=addition  \n"),
        std::string::npos)
        << trace;
}

TEST_F(Expression, user_functions_are_never_folded) {
    build("function uint16 f (in uint16 v, in uint8 w = 1) { return v * 2 + w ; }");
    // f(3) uses the default for w and gives 3 * 2 + 1 = 7; f(a, 2) gives 6 * 2 + 2 = 14. Together
    // they make 21.
    const T_expression call = build_tree("f(3) + f(a, 2)");
    EXPECT_FALSE(call.is_constant());
    EXPECT_EQ(compute(call).as_string(), "21");
    // Constant arguments are checked against the parameters when the call is built.
    EXPECT_EQ(get_fatal_text([&] { build_tree("f(70000)"); }), "Overflow value 70000 on parameter uint16 v");
    EXPECT_EQ(get_fatal_text([&] { build_tree("f()"); }), "Too few parameters for function f");
    EXPECT_EQ(get_fatal_text([&] { build_tree("f(1, 2, 3)"); }), "Too many parameters for function f");
}

TEST_F(Expression, made_constant_from_a_value) {
    T_expression expression;
    expression.set_expression_value(C_value(42));
    EXPECT_TRUE(expression.is_constant());
    // With no source text to keep, the input text is made from the value.
    EXPECT_EQ(expression.get_input_text(), "42");
    EXPECT_EQ(compute(expression).as_string(), "42");
}

TEST_F(Expression, nesting_has_a_bound) {
    const std::string deep = std::string(1000, '(') + "1" + std::string(1000, ')');
    EXPECT_NE(get_fatal_text([&] { build_tree(deep); }), "");
    // This sum has no parentheses, yet it nests. The split is made at the last minus, so all that
    // stands before it becomes the left operand, and 1000 subtractions make a tree about 1000
    // levels deep, beyond the limit of 400.
    std::string long_sum = "1";
    for (int i = 0; i < 1000; ++i) {
        long_sum += " - 1";
    }
    EXPECT_EQ(get_fatal_text([&] { build_tree(long_sum); }),
              "Operators and parentheses are nested deeper than the limit of 400");
}

TEST_F(Expression, indexes_at_the_end_of_a_name_are_computed) {
    T_context context{A_definitions, A_frame, A_data};
    // Only the run of indexes that ends the name is replaced, so a[1+1].b comes back unchanged.
    // The result is a name and not a value: x[1][2] is returned although no such variable was
    // read.
    constexpr std::pair<const char*, const char*> K_rows[] = {
        {"a[1+1].b", "a[1+1].b"},
        {"a[1+1][2]", "a[2][2]"},
        {"x[i][k]", "x[1][2]"},
        {"plain", "plain"},
    };
    for (const auto& [text, result] : K_rows) {
        EXPECT_EQ(compute_expressions_in_array(context, text, {}), result) << text;
    }
    EXPECT_EQ(get_fatal_text([&] { compute_expressions_in_array(context, "x[s]", {}); }),
              "value_index.get_type() (string)  != C_value::E_type_integer (integer) ");
}

TEST_F(Expression, size_is_a_32_bit_integer_or_invalid) {
    // An empty text and a lone star both give 0. A result that is no integer or does not fit gives
    // -1: 1 << 32 is 4294967296, above the 32-bit maximum of 2147483647.
    constexpr std::pair<const char*, std::int32_t> K_rows[] = {
        {"", 0}, {"*", 0}, {"3*4", 12}, {"a - 1", 5}, {R"("s")", -1}, {"1.5", -1}, {"1 << 32", -1},
    };
    for (const auto& [text, size] : K_rows) {
        EXPECT_EQ(compute_size_expression(A_definitions, A_data, text), size) << text;
    }
}

TEST_F(Expression, words_are_values_patterns_or_unknown) {
    C_value value(7);
    EXPECT_EQ(get_value_from_word(A_definitions, &A_data, "abc*", value), E_word_pattern);
    EXPECT_EQ(get_value_from_word(A_definitions, &A_data, "abc", value), E_word_unknown);
    // Neither a pattern nor an unknown word may touch the output value, so it still holds its
    // initial 7.
    EXPECT_EQ(value.as_string(), "7");

    constexpr std::pair<const char*, const char*> K_values[] = {
        {"0x10", "16"}, {"2.5", "2.5"}, {"bool8::true", "true"}, {"s", "text"}, {R"('q r')", "q r"},
    };
    for (const auto& [word, text] : K_values) {
        EXPECT_EQ(get_value_from_word(A_definitions, &A_data, word, value), E_word_value) << word;
        EXPECT_EQ(value.as_string(), text) << word;
    }
    // Without a store of variables, s can no longer be found, and the null pointer gives an
    // unknown word rather than a failure.
    EXPECT_EQ(get_value_from_word(A_definitions, nullptr, "s", value), E_word_unknown);
}

TEST_F(Expression, texts_computed_whole) {
    // Twice 4294967295 exceeds 32 bits, so the product has to be computed in a wider integer.
    EXPECT_EQ(compute_expression_static(A_definitions, "2 * string::npos").as_string(), "8589934590");
    EXPECT_EQ(compute_expression_no_io(A_definitions, A_data, "a + b").as_string(), "8");
    T_context context{A_definitions, A_frame, A_data};
    EXPECT_EQ(compute_expression(context, "x[b]", {}).as_string(), "20");
    // A kept parse is used again; the text is not.
    const T_kept_expression kept;
    EXPECT_EQ(compute_expression(context, "a", {}, kept).as_string(), "6");
    // The result is 6, the value of a, and not 2, the value of b: the parse stored by the first
    // call wins. A T_kept_expression must therefore be used with one text only.
    EXPECT_EQ(compute_expression(context, "b", {}, kept).as_string(), "6");
}

}  // namespace
}  // namespace morvane::testing
