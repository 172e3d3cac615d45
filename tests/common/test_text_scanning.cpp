#include <gtest/gtest.h>

#include <langinfo.h>
#include "common/fixtures.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/C_byte_interpret_exception.h"
#include "common/C_locale_numeric_C_temporary.h"
#include "common/byte_interpret_parse.h"
#include "common/files.h"
#include "common/get_number.h"
#include "common/hexa.h"
#include "common/text_tools.h"
#include "common/trace.h"

namespace morvane {
namespace {

using namespace test;

// Every token that read_token_cfg delivers, joined by " • ".
std::string tokens_of(const std::string& text, E_parser_cfg cfg) {
    std::istringstream is(text);
    std::string tokens;
    for (std::string token; read_token_cfg(is, token, cfg);) {
        tokens += (tokens.empty() ? "" : " • ") + (token.empty() ? std::string("(empty)") : token);
    }
    return tokens;
}

TEST(Lexer, tokens_of_the_standard_configurations) {
    const struct {
        E_parser_cfg cfg;
        const char* text;
        const char* tokens;
    } K_cases[] = {
        {E_parser_cfg_words, "uint16{d=hex}[3] field ; # note ; x\nnext;",
         "uint16{d=hex}[3] • field • ; • next • ;"},
        {E_parser_cfg_words, "struct { a ; } x;", "struct • { • a • ; • } • x • ;"},
        {E_parser_cfg_words, "abc'def ghi'jkl", "abc • 'def ghi' • jkl"},
        {E_parser_cfg_words, "f(a, b) [1 2]", "f(a, b) • [1 2]"},
        {E_parser_cfg_words, "abc;", "abc • ;"},
        {E_parser_cfg_words, "a\t\r\nb", "a • b"},
        {E_parser_cfg_words, "x{a b", "x{a b"},
        {E_parser_cfg_words, "{ a", "{ • a"},
        {E_parser_cfg_words, "f(a;b) \"q;#r\" g[(])]", "f(a;b) • \"q;#r\" • g[(])]"},
        {E_parser_cfg_words, "f(a\n  b)", "f(a   b)"},
        {E_parser_cfg_words, "a#b", "a#b"},
        {E_parser_cfg_expression, "a<=b+1", "a • <= • b • + • 1"},
        {E_parser_cfg_expression, "x.y*(k-2)/z[i+1]", "x.y • * • (k-2) • / • z[i+1]"},
        {E_parser_cfg_expression, "a*-b", "a • *- • b"},
        {E_parser_cfg_expression, "1.5e-3", "1.5e • - • 3"},
        {E_parser_cfg_expression, "f(x)(y) s{t}", "f • (x) • (y) • s • { • t • }"},
        {E_parser_cfg_expression, "a'b'", "a • 'b'"},
        {E_parser_cfg_parameters, "a + b , 'p, q' , f(x, y) ; z", "a + b • 'p, q' • f(x, y) • ; • z"},
        {E_parser_cfg_parameters, "a,,b", "a • (empty) • b"},
        {E_parser_cfg_parameters, "  a  b  ,c # comment\n", "a  b • c # comment"},
        {E_parser_cfg_parameters, "x'y z'w", "x'y z'w"},
        {E_parser_cfg_parameters, "# only\n a", "a"},
    };
    for (const auto& [cfg, text, tokens] : K_cases) {
        EXPECT_EQ(tokens_of(text, cfg), tokens) << text;
    }
}

TEST(Lexer, nothing_to_read_and_missing_closers) {
    for (const char* text : {"", "   \n\t", "# comment\n  # another", "  # to the end"}) {
        std::istringstream is(text);
        std::string token = "old";
        EXPECT_FALSE(read_token_cfg(is, token, E_parser_cfg_words)) << text;
        EXPECT_EQ(token, "");
        EXPECT_TRUE(at_end_of_stream(is));
    }
    for (const char* text : {"f(a", "[1 2", "'open", "f(a 'b)"}) {
        std::istringstream is(text);
        std::string token;
        EXPECT_FALSE(read_token_cfg(is, token, E_parser_cfg_words)) << text;
    }
    std::istringstream rest("  # c\n x");
    EXPECT_FALSE(at_end_of_stream(rest));
    EXPECT_EQ(rest.peek(), 'x');
}

TEST(Lexer, appends_to_the_token_and_trims_only_a_token_with_other_characters) {
    std::istringstream is("b  )");
    std::string token = "(a ";
    EXPECT_TRUE(append_to_string_until_and_trim(is, token, ')', E_parser_cfg_words));
    EXPECT_EQ(token, "(a b  )");

    std::istringstream blanks("   ,");
    std::string kept = "  ";
    EXPECT_TRUE(append_to_string_until_and_trim(blanks, kept, 0, E_parser_cfg_parameters));
    EXPECT_EQ(kept, "     ");
}

TEST(Lexer, nesting_has_a_bound) {
    const std::string deep = std::string(300, '(') + std::string(300, ')');
    EXPECT_EQ(tokens_of(std::string(200, '(') + std::string(200, ')'), E_parser_cfg_words).size(), 400u);
    EXPECT_EQ(fatal_message([&] { tokens_of(deep, E_parser_cfg_words); }),
              "FATAL :  Brackets and quotes are nested deeper than the limit of 256");
    // The depth is given back on the way out, also by a fatal error.
    EXPECT_EQ(tokens_of("((x))", E_parser_cfg_words), "((x))");
}

TEST_F(Trace, lexer_traces_its_entry) {
    const C_trace_level_temporary level(2);
    std::istringstream is("a");
    std::string token = "t";
    append_to_string_until(is, token, 0, E_parser_cfg_words);
    EXPECT_EQ(A_trace.str(),
              "  Enter append_to_string_until result=t end_of_str=0\n  Leave append_to_string_until\n");
}

TEST(Lexer, all_tokens_of_a_text) {
    std::vector<std::string> words = {"kept"};
    string_to_words("a, b c ,'d, e'", words, E_parser_cfg_parameters);
    EXPECT_EQ(words, (std::vector<std::string>{"kept", "a", "b c", "'d, e'"}));

    std::istringstream failed("a b");
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(fatal_message([&] { read_all_tokens(failed, words, E_parser_cfg_words); }),
              "FATAL :  NOT eof !");
}

TEST(Get_number, whole_words_only) {
    // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): laid out as its rows read
    const struct {
        const char* word;
        bool is_int32;
        std::int32_t int32;
        bool is_double;
        double flt;
    } K_cases[] = {
        {"0x10", true, 16, true, 16},
        {"010", true, 8, false, 10},
        {"-01.5", false, 0, false, -1.5},
        {"12a", false, 0, false, 12},
        {"", false, 0, false, 0},
        {"1e3", false, 0, true, 1000},
        {"0.5", false, 0, true, 0.5},
        {"0", true, 0, true, 0},
        {"10", true, 10, true, 10},
        {" -7", true, -7, true, -7},
        {"7 ", false, 0, false, 7},
        {"2147483648", false, 0, true, 2147483648.0},
        {"-2147483648", true, -2147483647 - 1, true, -2147483648.0},
    };
    for (const auto& [word, is_int32, int32, is_double, flt] : K_cases) {
        std::int32_t int32_out = 99;
        double double_out = 99;
        EXPECT_EQ(get_number(word, &int32_out), is_int32) << word;
        EXPECT_EQ(int32_out, int32) << word;
        EXPECT_EQ(get_number(word, &double_out), is_double) << word;
        EXPECT_EQ(double_out, flt) << word;
    }
    EXPECT_TRUE(get_number("0x10", static_cast<std::int32_t*>(nullptr)));

    std::int64_t number = 0;
    EXPECT_TRUE(get_number("-9223372036854775808", &number));
    EXPECT_EQ(number, std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(get_number("9223372036854775808", &number));
    EXPECT_TRUE(get_number("ff", 16, &number));
    EXPECT_EQ(number, 255);
    EXPECT_FALSE(get_number("12x", 10, &number));
    EXPECT_EQ(number, 12);  // what was converted, although refused
}

TEST(Text_tools, splitting) {
    std::string before = "-", inside = "-", after = "-";
    const struct {
        const char* text;
        E_split_result result;
        const char* before;
        const char* inside;
    } K_last_cases[] = {
        {"[3]", E_split_not_found, "-", "-"},    {"a[3]", E_split_found, "a", "3"},
        {"a[3]b", E_split_not_found, "-", "-"},  {"name[2][3]", E_split_found, "name[2]", "3"},
        {"a[b[1]]", E_split_found, "a", "b[1]"}, {"a]", E_split_not_found, "-", "-"},
    };
    for (const auto& [text, result, wanted_before, wanted_inside] : K_last_cases) {
        before = inside = "-";
        EXPECT_EQ(split_at_last_matching_brackets(text, '[', ']', before, inside), result) << text;
        EXPECT_EQ(before, wanted_before) << text;
        EXPECT_EQ(inside, wanted_inside) << text;
    }

    EXPECT_EQ(split_at_matching_brackets("f(a(b)c)d(e)", '(', ')', before, inside, after), E_split_found);
    EXPECT_EQ(before + "|" + inside + "|" + after, "f|a(b)c|d(e)");
    EXPECT_EQ(split_at_matching_brackets("|a|b|", '|', '|', before, inside, after), E_split_found);
    EXPECT_EQ(before + "/" + inside + "/" + after, "/a/b|");
    before = "-";
    EXPECT_EQ(split_at_matching_brackets("f(a(b)", '(', ')', before, inside, after), E_split_not_found);
    EXPECT_EQ(split_at_matching_brackets("fab", '(', ')', before, inside, after), E_split_not_found);
    EXPECT_EQ(before, "-");

    std::string text = "key=value=x";
    EXPECT_EQ(split_at_string(text, "=", text, after), E_split_found);  // an output may be the text itself
    EXPECT_EQ(text + "|" + after, "key|value=x");
    EXPECT_EQ(split_at_string("abc", "::", before, after), E_split_not_found);
}

TEST(Text_tools, replacing_and_stripping) {
    std::string text = "a.b.c";
    replace_all(text, ".", "::");
    EXPECT_EQ(text, "a::b::c");
    replace_all(text, "", "x");
    EXPECT_EQ(text, "a::b::c");
    EXPECT_EQ(replace_all(std::string("aa"), "a", "aa"), "aaaa");  // inserted text is not searched again
    EXPECT_EQ(replace_all(std::string("aaa"), "aa", "b"), "ba");

    const struct {
        const char* text;
        const char* unquoted;
    } K_cases[] = {{"\"ab\"", "ab"},   {"'ab'", "ab"},     {"\"\"", ""}, {"\"", "\""},
                   {"'ab\"", "'ab\""}, {"\"'a'\"", "'a'"}, {"ab", "ab"}};
    for (const auto& [quoted, unquoted] : K_cases) {
        std::string stripped = quoted;
        remove_surrounding_quotes(stripped);
        EXPECT_EQ(stripped, unquoted) << quoted;
    }
    std::string group = "(x)";
    EXPECT_TRUE(strip_enclosing_chars(group, '(', ')'));
    EXPECT_EQ(group, "x");
    EXPECT_FALSE(strip_enclosing_chars(group, '(', ')'));
}

TEST(Hexa, dump_of_a_short_last_line) {
    std::vector<std::uint8_t> bytes(17);
    for (std::size_t idx = 0; idx < bytes.size(); ++idx) {
        bytes[idx] = static_cast<std::uint8_t>(0x3f + idx);
    }
    bytes[1] = ' ';
    bytes[2] = 0x7f;
    std::ostringstream os;
    write_hexa_dump(os, bytes);
    EXPECT_EQ(os.str(),
              "00000000 : 3f 20 7f 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e  - ? .BCDEFGHIJKLMN\n"
              "00000010 : 4f " +
                  std::string(std::size_t{15} * 3, ' ') + " - O" + std::string(15, ' ') + "\n");
    std::ostringstream none;
    write_hexa_dump(none, {});
    EXPECT_EQ(none.str(), "");
}

TEST(Hexa, text_to_bytes) {
    std::vector<std::uint8_t> bytes = {1};
    hexa_string_to_frame("0aFf", bytes);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 0x0a, 0xff}));
    EXPECT_EQ(fatal_message([&] { hexa_string_to_frame("abc", bytes); }),
              "str_value_hexa.size () % 2 (1)  != 0 (0) ");
    EXPECT_EQ(fatal_message([&] { hexa_string_to_frame("00zz", bytes); }),
              "FATAL :  zz is NOT a hexadecimal byte");
    EXPECT_EQ(fatal_message([&] { hexa_string_to_frame("-1", bytes); }),
              "FATAL :  -1 is NOT a hexadecimal byte");
    EXPECT_EQ(bytes.size(), 3u);
}

TEST_F(Trace, files_in_a_directory_are_listed_sorted) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "morvane_files_in_dir";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "d.velk");
    for (const char* name : {"b.velk", "a.velk", "c.txt", ".velk"}) {
        std::ofstream(dir / name) << "x";
    }
    std::vector<std::string> names = {"kept"};
    EXPECT_EQ(get_files_in_dir(dir, "", ".velk", names, true), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", dir.string() + "/.velk", dir.string() + "/a.velk",
                                               dir.string() + "/b.velk", dir.string() + "/d.velk"}));
    names.clear();
    EXPECT_EQ(get_files_in_dir(dir, "b", "", names, false), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"b.velk"}));
    EXPECT_EQ(A_trace.str(), "");

    EXPECT_EQ(get_files_in_dir(dir, "a", ".txt", names, false), -1);
    EXPECT_EQ(get_files_in_dir(dir / "missing", "", ".velk", names, false), -1);
    EXPECT_EQ(names.size(), 1u);
    EXPECT_EQ(A_trace.str(), "E       filter " + dir.string() + "/a*.txt not found\nE       filter " +
                                 dir.string() + "/missing/*.velk not found\n");
    std::filesystem::remove_all(dir);
}

TEST(Locale, numeric_c_inside_the_guard_and_the_previous_locale_after) {
    const locale_t before = uselocale(locale_t{});
    {
        const C_locale_numeric_C_temporary guard;
        EXPECT_STREQ(nl_langinfo(RADIXCHAR), ".");
        { const C_locale_numeric_C_temporary nested; }
        double number = 0;
        EXPECT_TRUE(get_number("1.5", &number));
        EXPECT_EQ(number, 1.5);
    }
    EXPECT_EQ(uselocale(locale_t{}), before);
}

}  // namespace
}  // namespace morvane
