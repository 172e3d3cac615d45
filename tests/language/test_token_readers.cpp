/*
 * Feeds short texts to the token readers and checks the words they deliver, the words they refuse
 * and the error text that goes with a refusal. A reader returns false when it has no word to give,
 * so words_of can call it in a loop and join the results. Whatever one call leaves in the stream
 * is the input of the next, so the order of calls on a shared stream matters. Bad input shows up
 * either as a trace line with a false return or as a fatal error whose message is compared.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/fixtures.h"
#include "language/byte_interpret_build_types_read_token.h"

namespace morvane {
namespace {

using namespace test;

class Token_readers_trace : public Trace {};

using T_reader = bool (*)(std::istream&, std::string&);

// Every word that `read` delivers, joined by " • ", up to its first false.
std::string words_of(T_reader read, const std::string& text) {
    std::istringstream is(text);
    std::string words;
    for (std::string word; read(is, word);) {
        // An empty word still counts as delivered, as for nil, so it is written as (empty) to tell
        // it from no word at all. The loop then stops, since a reader that returns true without
        // consuming anything would deliver the same empty word for ever.
        words += (words.empty() ? "" : " • ") + (word.empty() ? std::string("(empty)") : word);
        if (word.empty()) {
            break;  // a non-printable character stays in the stream
        }
    }
    return words;
}

TEST_F(Token_readers_trace, deliver_and_refuse_words) {
    const struct {
        T_reader read;
        const char* text;
        const char* words;
        const char* error;
    } K_cases[] = {
        {read_token_simple_word, "abc;def", "abc • ; • def", ""},
        {read_token_simple_word, "  # comment\n a(b \"c d\" ;", "a(b • \"c • d\" • ;", ""},
        {read_token_simple_word, "a#b", "a#b", ""},
        {read_token_simple_word, "\x01x", "(empty)", ""},
        {read_token_simple_word, "  # only a comment", "", ""},
        {read_token_type_simple, "T_x", "T_x", ""},
        {read_token_type_simple, "a<b", "", "a<b"},
        {read_token_type_simple, "{", "", "{"},
        {read_token_type_simple, ";", "", ";"},
        {read_token_key_word, "{ struct", "{ • struct", ""},
        {read_token_key_word, "{x", "", "{x"},
        {read_token_key_word, "}", "", "}"},
        {read_token_key_word, "a'b", "", "a'b"},
        {read_token_right_any, "'two words' next", "'two words' • next", ""},
        {read_token_right_any, "\"q\"x y", "\"q\" • x • y", ""},
        {read_token_field_name, "\"\" name uint8{d=hex}[2]", "(empty)", ""},
        {read_token_field_name, "f(a, b) [1 2]", "f(a, b) • [1 2]", ""},
        {read_token_function_name, "nil", "(empty)", ""},
        {read_token_function_name, "\"\"", "(empty)", ""},
        {read_token_function_name, "f", "f", ""},
        {read_token_expression_any, "a + b , c;", "a + b • c • ;", ""},
        {read_token_left_any, "x'y z' w", "x • 'y z' • w", ""},
    };
    for (const auto& [read, text, words, error] : K_cases) {
        // Drops what the previous row traced, so that the comparison below sees the output of one
        // row.
        A_trace.str("");
        EXPECT_EQ(words_of(read, text), words) << text;
        // The expected line names read_token_simple_word whichever reader the row uses:
        // read_token_key_word on "{x" must trace a line that ends with "into {x". An empty error
        // column means that nothing may be traced.
        EXPECT_EQ(
            A_trace.str(),
            *error ? std::string("E       read_token_simple_word unexpected character into ") + error + "\n"
                   : "")
            << text;
    }
}

TEST(Token_readers, named_forms_are_their_readers) {
    // The names must compare equal to the two general readers, so the rows for read_token_left_any
    // and read_token_right_any above speak for these names too.
    EXPECT_EQ(read_token_type_complex, read_token_left_any);
    EXPECT_EQ(read_token_enum_symbolic, read_token_left_any);
    EXPECT_EQ(read_token_parameters, read_token_left_any);
    EXPECT_EQ(read_token_expression_parenthesis, read_token_left_any);
    EXPECT_EQ(read_token_enum_value, read_token_right_any);
    EXPECT_EQ(read_token_case_value, read_token_right_any);
    EXPECT_EQ(read_token_include_name, read_token_right_any);
}

TEST(Token_readers, parameters_vector) {
    // A comma separates parameters only at the outer level: "( f(1, 2) , [3, 4] ) rest" gives two
    // of them, and the comma within quotes in 'x, y' does not split either.
    const struct {
        const char* text;
        std::vector<std::string> parameters;
    } K_cases[] = {
        {"()", {}},
        {"( )", {}},
        {"(a, b + 1, 'x, y')", {"a", "b + 1", "'x, y'"}},
        {"( f(1, 2) , [3, 4] ) rest", {"f(1, 2)", "[3, 4]"}},
    };
    for (const auto& [text, parameters] : K_cases) {
        std::istringstream is(text);
        // The reader appends to what the vector holds. The "kept" entry makes a reader that
        // cleared or overwrote the vector fail the comparison.
        std::vector<std::string> read = {"kept"};
        EXPECT_TRUE(read_token_parameters_vector(is, read)) << text;
        read.erase(read.begin());
        EXPECT_EQ(read, parameters) << text;
    }

    std::istringstream empty("  ");
    std::vector<std::string> untouched = {"kept"};
    EXPECT_FALSE(read_token_parameters_vector(empty, untouched));
    EXPECT_EQ(untouched.size(), 1u);
    // The end of the text comes after a and b were seen, yet neither may reach the vector: its
    // size stays 1.
    std::istringstream unclosed("(a, b");
    EXPECT_FALSE(read_token_parameters_vector(unclosed, untouched));
    EXPECT_EQ(untouched.size(), 1u);
    // Text that does not start with a parenthesis is fatal, not a false return. The message quotes
    // the first word as it was cut, so "a, b)" is reported with its comma, as "a,".
    for (const auto& [text, token] :
         {std::pair{"a, b)", "a,"}, std::pair{"x(a)", "x(a)"}, std::pair{"[a]", "[a]"}}) {
        std::istringstream is(text);
        EXPECT_EQ(fatal_message([&] { read_token_parameters_vector(is, untouched); }),
                  std::string("FATAL :  Expecting ( and ) for function parameters ") + token);
    }
}

TEST(Token_readers, specified_key_words) {
    // One stream serves all the calls up to the end of file. A refused word is consumed as well:
    // as_host is taken by the call that expects {, so the next one finds nothing left.
    std::istringstream is("++ big_endian ; as_host");
    EXPECT_EQ(read_token_key_word_specified(is, {"++", "--"}), "++");
    EXPECT_EQ(read_token_key_word_specified(is, {"big_endian", "little_endian", "as_host"}), "big_endian");
    read_token_end_of_statement(is);
    EXPECT_EQ(fatal_message([&] { read_token_key_word_specified(is, {"{"}); }),
              "FATAL :  Expecting { and found as_host");
    EXPECT_EQ(fatal_message([&] { read_token_end_of_statement(is); }),
              "FATAL :  Expecting ; and found nothing (end of file)");

    std::istringstream other("x");
    EXPECT_EQ(fatal_message([&] {
                  read_token_key_word_specified(other, {"++", "--"});
              }),
              "FATAL :  Expecting ++ or -- and found x");
    // The x was used up by the failed call before, hence "nothing" here. Three accepted words are
    // listed with "or" between each pair.
    EXPECT_EQ(fatal_message([&] {
                  read_token_key_word_specified(other, {"a", "b", "c"});
              }),
              "FATAL :  Expecting a or b or c and found nothing (end of file)");
}

}  // namespace
}  // namespace morvane
