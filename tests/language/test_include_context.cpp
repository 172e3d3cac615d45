/*
 * Drives by hand the calls made while type definitions are read, and compares the position text
 * they give for error messages. Each push adds an entry with its own line, open kind, open name
 * and last ended definition, and the position texts describe the entry on top. Free functions
 * share this stack, so the fixture empties it around each test. A kind opens before its name and
 * closes after it, and an included file is popped before the one below it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/byte_interpret_parse.h"
#include "common/fixtures.h"
#include "language/byte_interpret_build_types_context.h"

namespace morvane {
namespace {

using namespace test;

// Each test starts and ends with an empty stack.
class Include_context : public ::testing::Test {
protected:
    Include_context() { build_types_context_reset(); }
    ~Include_context() override { build_types_context_reset(); }
};

// The end calls must repeat the strings of the begin calls, name before kind, or they are fatal.
// With no file pushed, the first begin adds a nameless entry.
void define(const std::string& kind, const std::string& name) {
    build_types_context_type_kind_begin(kind);
    build_types_context_type_name_begin(name);
    build_types_context_type_name_end(name);
    build_types_context_type_kind_end(kind);
}

TEST_F(Include_context, location_names_the_innermost_file_first_and_its_line) {
    EXPECT_EQ(build_types_context_location_text(), "");
    build_types_context_file_push("main");
    EXPECT_EQ(build_types_context_location_text(), "In file main :\n\nAt beginning of file.\n");

    std::istringstream types("a\n");
    build_types_context_include_file_push("types", types);
    build_types_context_current().line = 12;
    build_types_context_type_kind_begin("struct");
    build_types_context_type_name_begin("T_x");
    EXPECT_EQ(build_types_context_location_text(),
              "In file types,\n"
              " included in file main :\n"
              "\n"
              "Into definition of struct T_x.\n"
              "At line 12.\n");

    std::istringstream inner;
    build_types_context_include_file_push("inner", inner);
    EXPECT_EQ(build_types_context_location_text(),
              "In file inner,\n"
              " included in file types,\n"
              " included in file main :\n"
              "\n"
              "At beginning of file.\n"
              "At line 1.\n");
    build_types_context_include_file_pop("inner");
    // The open definition belongs to the entry of types, so it is there again once inner is
    // popped.
    EXPECT_EQ(build_types_context_current().type_name, "T_x");
}

TEST_F(Include_context, the_lexer_counts_the_lines_of_the_file_being_read_only) {
    // Five line ends come before last, so the count goes from 1 to 6: those inside parentheses,
    // inside quotes, after a comment and on an empty line all count.
    std::istringstream types("a\n f(b,\n c) 'd\ne'  # comment\n\n  last");
    std::istringstream other("x\ny\n");
    build_types_context_file_push("main");
    build_types_context_include_file_push("types", types);
    std::string token;
    // The two streams are read in turn: the line ends of other must not add to the count, as it
    // was not pushed.
    while (read_token_cfg(types, token, E_parser_cfg_words) && token != "last") {
        read_token_cfg(other, token, E_parser_cfg_words);
    }
    EXPECT_EQ(token, "last");
    EXPECT_EQ(build_types_context_current().line, 6);

    build_types_context_include_file_pop("types");
    std::istringstream main_text("a\nb\n");
    while (read_token_cfg(main_text, token, E_parser_cfg_words)) {
    }
    EXPECT_EQ(build_types_context_current().line, -1);  // pushed by name: never counted
}

TEST_F(Include_context, where_text_follows_the_definitions) {
    build_types_context_file_push("main");
    const auto where = [] { return build_types_context_where_text(); };
    // Once this definition has ended the text no longer says beginning of file, yet it does not
    // name the function as it would a struct.
    define("function", "get_pointer_pos_len_bits");
    EXPECT_EQ(where(), "At beginning of type definitions.\n");
    build_types_context_type_kind_begin("struct");
    EXPECT_EQ(where(), "At beginning of type definitions.\nStarting definition of struct.\n");
    build_types_context_type_name_begin("T_a");
    EXPECT_EQ(where(), "Into definition of struct T_a.\n");
    build_types_context_type_name_end("T_a");
    // Set when the name ends, while the kind is still open; hence the two lines of the next text.
    EXPECT_EQ(build_types_context_current().last_ended, "struct T_a");
    EXPECT_EQ(where(), "After definition of struct T_a.\nStarting definition of struct.\n");
    build_types_context_type_kind_end("struct");
    EXPECT_EQ(where(), "After definition of struct T_a.\n");

    std::istringstream included;
    build_types_context_include_file_push("types", included);
    EXPECT_EQ(where(), "At beginning of file.\n");
}

TEST_F(Include_context, mismatched_brackets_and_pops_are_fatal) {
    EXPECT_EQ(fatal_message([] { build_types_context_include_file_pop("x"); }),
              "FATAL :  No opened include files specified.");
    std::istringstream types;
    build_types_context_file_push("main");
    build_types_context_include_file_push("types", types);
    // main is on the stack, but below types, and a pop must name the top entry.
    EXPECT_EQ(fatal_message([] { build_types_context_include_file_pop("main"); }),
              "FATAL :  Closed include file does not match last opened include file");

    build_types_context_type_kind_begin("enum8");
    EXPECT_EQ(fatal_message([] { build_types_context_type_kind_begin("struct"); }),
              "FATAL :  prev kind not ended");
    build_types_context_type_name_begin("T_e");
    EXPECT_EQ(fatal_message([] { build_types_context_type_name_begin("T_f"); }),
              "FATAL :  prev type_name not ended");
    // The refused T_f left T_e as the open name, so ending T_f does not match.
    EXPECT_EQ(fatal_message([] { build_types_context_type_name_end("T_f"); }),
              "FATAL :  Ended type_name does not match last type_name");
    build_types_context_type_name_end("T_e");
    EXPECT_EQ(fatal_message([] { build_types_context_type_kind_end("struct"); }),
              "FATAL :  Ended type_kind does not match last type_kind");
    build_types_context_type_kind_end("enum8");
    // A failure leaves the stack as it was, for the location text.
    EXPECT_EQ(build_types_context_current().file_name, "types");
}

TEST_F(Include_context, an_empty_stack_gets_a_nameless_file_until_the_next_pop) {
    define("struct", "T_a");
    EXPECT_EQ(build_types_context_location_text(),
              "In file Not known file or not a file :\n\nAfter definition of struct T_a.\n");
    build_types_context_include_file_pop("Not known file or not a file");
    EXPECT_EQ(build_types_context_location_text(), "");
}

}  // namespace
}  // namespace morvane
