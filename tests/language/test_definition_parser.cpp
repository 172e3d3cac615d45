/*
 * Feeds definition text to the parser and checks what ends up in A_definitions and how refusals
 * are worded. A test builds a text, then looks results up by name or compares the failure message.
 * Definitions and the recorded reading position carry over from one build to the next within a
 * test, so a test that wants a good build or an exact position after a failure calls
 * build_types_context_reset first. The include tests also need files on disk, which their fixture
 * writes into a directory that it creates and removes.
 */
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "language_test_support.h"

namespace morvane::testing {
namespace {

using Definition_parser = Language_test;

// The text holds only a comment, so nothing looked up below can come from it. The position still
// reads as the beginning, although the built-in definitions are already present.
TEST_F(Definition_parser, built_in_definitions_come_first) {
    EXPECT_EQ(build("  # nothing but a comment\n"), "");
    EXPECT_EQ(build_types_context_where_text(), "At beginning of type definitions.\n");

    const T_enum_definition* P_bool1 = A_definitions.get_P_enum("bool1");
    ASSERT_NE(P_bool1, nullptr);
    EXPECT_EQ(P_bool1->bit_size, 1);
    EXPECT_EQ(P_bool1->name_vals.size(), 2u);
    // The value is 2^32 - 1 as a positive number, so it has to be held in something wider than a
    // signed 32-bit integer.
    EXPECT_EQ(A_definitions.map_const_value.at("string::npos").as_string(), "4294967295");
    EXPECT_EQ(A_definitions.map_const_value.at("system::os").as_string(), "linux");
    // The suffix follows the pointer width of the test build: 8-byte pointers give "linux64".
    EXPECT_EQ(A_definitions.map_const_value.at("system::osbits").as_string(),
              "linux" + std::to_string(sizeof(void*) * 8));
    EXPECT_EQ(A_definitions.get_final_type("frame"), "int64");

    const T_function_definition* P_substr = A_definitions.get_P_function("string.substr");
    ASSERT_NE(P_substr, nullptr);
    EXPECT_EQ(P_substr->return_type, "string");
    EXPECT_EQ(P_substr->parameters.size(), 3u);
    EXPECT_EQ(P_substr->nb_of_mandatory_parameters, 2u);
    // The only optional parameter of the three, and its default is the same number as string::npos
    // above.
    EXPECT_EQ(P_substr->parameters[2].default_value.as_string(), "4294967295");
    const T_function_definition* P_days = A_definitions.get_P_function("date.get_string_from_days");
    ASSERT_NE(P_days, nullptr);
    // Asserted rather than expected, because the next line indexes the first constraint and would
    // read past an empty list.
    ASSERT_EQ(P_days->parameters[0].constraints.size(), 1u);
    EXPECT_EQ(P_days->parameters[0].constraints[0].min.as_string(), "1583");
    for (const char* name : {"decoder_aes", "frame_append_data_array", "get_pointer_pos_len_bits"}) {
        EXPECT_TRUE(A_definitions.is_a_function(name)) << name;
    }
}

TEST_F(Definition_parser, hands_back_the_first_word_that_is_no_key_word) {
    // One stream serves four calls, each going on where the previous one stopped. They hand back
    // DEBUG after struct C, the stray semicolon after struct B, the bare enum, and then an empty
    // word at the end of the stream.
    std::istringstream is(
        "struct A ; struct C { A a ; } DEBUG struct A { uint8 x ; } struct B { A a ; } ; enum");
    EXPECT_EQ(build_types(is, A_definitions), "DEBUG");
    // This reference into the stored C is read again after the next call, so it relies on C
    // staying in place while A and B are added.
    const T_field_type_name& field = A_definitions.get_P_struct("C")->fields[0];
    // C was read while A was only announced, so its field has no definition to point to yet.
    EXPECT_EQ(field.P_struct_definition, nullptr);
    // Each call resolves again what the calls before it read.
    EXPECT_EQ(build_types(is, A_definitions), ";");
    EXPECT_TRUE(A_definitions.is_a_struct("B"));
    // Pointers are compared, not contents: the field has to lead to the stored A itself.
    EXPECT_EQ(field.P_struct_definition, A_definitions.get_P_struct("A"));
    EXPECT_EQ(build_types(is, A_definitions), "enum");
    EXPECT_EQ(build_types(is, A_definitions), "");

    EXPECT_EQ(build("enumx"), "enumx");
    // The word override is consumed and the word after it comes back. With nothing after it, the
    // text is refused, as the first row of the next test shows.
    EXPECT_EQ(build("override blah"), "blah");
}

TEST_F(Definition_parser, refusals_of_the_top_level) {
    // The rows reuse the names A, S, K and f, so each must start from definitions untouched by the
    // row before. Many messages spell out a condition of the parser with its variable names, so
    // renaming those there means changing the rows here.
    constexpr std::pair<const char*, const char*> K_rows[] = {
        {"override", "read_token_left_any (is, key_word) is false"},
        {"alias", "read_token_type_simple (is, alias_name) is false"},
        {"alias A<1> uint8 ;", "read_token_type_simple (is, alias_name) is false"},
        {"alias A", "read_token_type_complex (is, type) is false"},
        {"alias A uint8", "Expecting ; and found nothing (end of file)"},
        {"struct", "read_token_type_simple (is, struct_name) is false"},
        {"struct S print(\"x\") { }", "read_token_key_word (is, open_brace_or_print) is false"},
        {"struct S print", "read_token_parameters (is, struct_definition.printf_args) is false"},
        {"struct S uint8 a ; }", R"(open_brace_or_print == "{" is false)"},
        {"struct S {", "read_token_left_any (is, last_word_read) is false"},
        // The end of the stream in a body is an empty first word of a statement.
        {"struct S { uint8 a ;", R"(first_word ()  == "" () )"},
        {"struct S { bogus b ; }", "Unexpected field type bogus (bogus)"},
        {"struct S { B b ; } struct B { uint8 x ; }", "Unexpected field type B (B)"},
        {"const uint8{d=hex} K = 3 ;", "field_type_name.has_post_treatment() (1)  != false (0) "},
        {"const uint8[2] K = 3 ;", "field_type_name.is_an_array() (1)  != false (0) "},
        {"const uint8 K 3 ;", "Expecting = and found 3"},
        {"function", "read_token_type_simple (is, function_def.return_type) is false"},
        {"function void", "read_token_type_simple (is, function_name) is false"},
        {"function void f", "read_token_parameters_vector(is, parameters) is false"},
        {"function void f in { }", "Expecting ( and ) for function parameters in"},
        {"function void f (in uint8) { }", "Bad function parameters specification (in uint8)"},
        {"function void f (in uint8 a = 1, in uint8 b) { }", "No default value for parameter (in uint8 b)"},
        {"function void f (inout uint8 a) { }", "Bad parameter direction inout"},
        {"function void f (out uint8 a = 1) { }",
         "Default value is possible only with in parameter (out uint8 a = 1)"},
        {"function void f (in uint8 a : 1) { }", R"(parameter_type_name[3] (:)  != "=" (=) )"},
        {"function void f (in uint8 a = 300) { }", "Overflow value 300 on parameter uint8 a"},
        {"function void f (in bogus a) { }", "Unexpected field type bogus ()"},
        {"function void f () uint8 x ;", "Expecting { and found uint8"},
        // A function is known only after its body.
        {"function void f () { call f () ; }", "f is not a known function"},
        {"include", "read_token_include_name (is, file_name) is false"},
        {"include a.txt", "Expecting ; and found nothing (end of file)"},
    };
    for (const auto& [text, message] : K_rows) {
        EXPECT_EQ(get_fresh_build_fatal_text(text), message) << text;
    }
}

TEST_F(Definition_parser, failure_says_which_definition_was_being_read) {
    // The bad field follows a complete struct and a good field. The position must therefore name
    // T_x, the struct still open, and not T_ok, the last one finished.
    get_build_fatal_text("struct T_ok { uint8 a ; } struct T_x { uint8 a ; bogus b ; }");
    EXPECT_EQ(build_types_context_where_text(), "Into definition of struct T_x.\n");
    build_types_context_reset();
    // A new name is used because a name that is already defined needs override.
    build("struct T_ok2 { uint8 a ; }");
    EXPECT_EQ(build_types_context_where_text(), "After definition of struct T_ok2.\n");
}

TEST_F(Definition_parser, struct_with_summary_and_field_struct) {
    // field_struct occurs twice, at indexes 1 and 2, and the index kept is that of the first. T is
    // announced before U uses it and gets its body last, without override.
    build(R"(struct S print ("%d", a) { uint8 a ; uint8 field_struct ; uint8 field_struct ; }
             struct T ;
             struct U { T t ; }
             struct T { uint8 b ; })");
    const T_struct_definition* P_s = A_definitions.get_P_struct("S");
    ASSERT_NE(P_s, nullptr);
    // The print arguments are kept as raw text, parentheses and quotes included.
    EXPECT_EQ(P_s->printf_args, R"(("%d", a))");
    EXPECT_EQ(P_s->fields.size(), 3u);
    EXPECT_EQ(P_s->field_struct_idx, 1);
    // A struct without a field of that name has -1, since 0 would be a valid index.
    EXPECT_EQ(A_definitions.get_P_struct("U")->field_struct_idx, -1);
    EXPECT_EQ(A_definitions.get_P_struct("T")->fields.size(), 1u);
}

TEST_F(Definition_parser, a_name_is_defined_again_only_with_override) {
    build("struct S { uint8 a ; }");
    // Only the fact of a refusal is checked here, not its wording.
    EXPECT_NE(get_build_fatal_text("struct S { uint16 b ; }"), "");
    build_types_context_reset();
    build("override struct S { uint16 b ; uint16 c ; }");
    // The new body replaces the old one. Adding to it would give three fields: a, b and c.
    EXPECT_EQ(A_definitions.get_P_struct("S")->fields.size(), 2u);
    // Names are shared between kinds of definition, so an alias cannot take the name of a struct
    // either.
    EXPECT_NE(get_build_fatal_text("alias S uint8 ;"), "");
}

TEST_F(Definition_parser, aliases_and_constants) {
    // K_big shows that the declared type of a constant does not limit its value: 300 is accepted
    // for uint8, whereas the same number is refused as the default of a uint8 parameter.
    build(R"(alias T_hex uint16{d=hex} ;
             const uint8 K_big = 300 ;
             const float64 Math::PI = 3.14 ;
             const string K_text = "a" + "b" ;
             struct S { T_hex v ; })");
    EXPECT_EQ(A_definitions.map_const_value.at("K_big").as_string(), "300");
    EXPECT_EQ(A_definitions.map_const_value.at("Math::PI").as_string(), "3.14");
    EXPECT_EQ(A_definitions.map_const_value.at("K_text").as_string(), "ab");
    // The alias is resolved when the field is read: the field carries the underlying type and also
    // the display setting written in the alias.
    const T_field_type_name& field = A_definitions.get_P_struct("S")->fields[0];
    EXPECT_EQ(field.type, "uint16");
    EXPECT_EQ(field.str_display, "hex");
    // A constant is known to expressions by a name with "::" only.
    EXPECT_EQ(get_build_fatal_text("const uint8 K_x = K_big ;"), "unknow variable/field = K_big");
    // An alias may not lead back to itself, neither directly nor through another one, as with B
    // naming C and C naming B.
    EXPECT_NE(get_build_fatal_text("alias A A[2] ;"), "");
    EXPECT_NE(get_build_fatal_text("alias B C{d=hex} ; alias C B ;"), "");
}

TEST_F(Definition_parser, functions) {
    build(R"(function uint8 f (in uint8 a, in_out int16 b, out string c, in uint8 d = 2, in any e = "x") {
                 return a + d ;
             }
             function void g (in pointer p) { return ; })");
    const T_function_definition& f = A_definitions.get_function("f");
    EXPECT_EQ(f.return_type, "uint8");
    ASSERT_EQ(f.parameters.size(), 5u);
    // a, b and c have no default, d and e have one. Parameters with a default must come last, so
    // this count also gives the index of the first optional one.
    EXPECT_EQ(f.nb_of_mandatory_parameters, 3u);
    EXPECT_EQ(f.parameters[1].direction, T_function_parameter::E_direction_in_out);
    EXPECT_EQ(f.parameters[2].direction, T_function_parameter::E_direction_out);
    EXPECT_TRUE(f.parameters[3].has_default_value);
    EXPECT_EQ(f.parameters[3].default_value.as_string(), "2");
    EXPECT_EQ(f.parameters[4].type, "any");
    ASSERT_EQ(f.body.size(), 1u);
    EXPECT_EQ(f.body[0].type, "return");
    EXPECT_TRUE(f.body[0].return_expression.is_defined());
    // g ends with a return that has no expression, which a void function accepts.
    EXPECT_TRUE(A_definitions.get_function("g").is_void());
    // "any" and "pointer" are types of parameters only.
    EXPECT_EQ(get_build_fatal_text("struct S { any a ; }"), "Unexpected field type any (any)");
}

// Include files in a directory of their own.
class Include : public Language_test {
protected:
    // The process id keeps test processes that run side by side out of each other's files. Tests
    // of one process share the path, so each has to leave it removed.
    Include()
        : A_directory(std::filesystem::temp_directory_path() /
                      ("morvane_include_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(A_directory / "sub");
        // The include directory is state outside the fixture, and relative include names are
        // resolved against it.
        set_include_directory(A_directory.string());
    }
    // Both steps matter to later tests: the setting would otherwise point to a deleted directory,
    // and leftover files could satisfy an include that should fail.
    ~Include() override {
        set_include_directory("");
        std::filesystem::remove_all(A_directory);
    }

    // The stream is a temporary, so the file is closed when the statement ends and is complete
    // before a build reads it. A subdirectory in the name must exist already.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(A_directory / name) << text;
    }

    std::filesystem::path A_directory;
};

TEST_F(Include, names_are_joined_to_the_directory_of_the_including_file) {
    // more.txt asks for last.txt without a path, and that file exists only in sub. The chain
    // resolves only if the directory moves to sub while more.txt is read; otherwise last.txt would
    // be sought beside common.txt.
    write("common.txt", "include sub/more.txt ;\nstruct T_common { T_more m ; }\n");
    write("sub/more.txt", "include last.txt ;\nstruct T_more { T_last l ; }\n");
    write("sub/last.txt", "# found beside more.txt\nstruct T_last { uint8 x ; }\n");
    EXPECT_EQ(build("include common.txt ;\nstruct T_main { T_common c ; }"), "");
    EXPECT_TRUE(A_definitions.is_a_struct("T_main"));
    EXPECT_TRUE(A_definitions.is_a_struct("T_last"));
    // Reading nested files must leave the directory as it was, or the next include of the main
    // text would be resolved in sub.
    EXPECT_EQ(get_include_directory(), A_directory.string());
}

TEST_F(Include, failures_name_the_file_and_restore_the_directory) {
    write("debug.txt", "struct T_a { uint8 x ; }\nDEBUG\n");
    write("sub/bad.txt", "struct T_b {\n  uint8 x ;\n  bogus y ;\n}\n");
    // The path goes through sub and back, so the file is reached again under another spelling.
    // Comparing the names as written would not reveal the loop.
    write("loop.txt", "include sub/../loop.txt ;\n");
    write("sub/word.txt", "DEBUG");
    // At the top level an unknown word is handed back to the caller, but inside an included file
    // it is a failure.
    EXPECT_EQ(get_build_fatal_text("include debug.txt ;"), "Expecting keyword instead of DEBUG");
    EXPECT_EQ(get_build_fatal_text("include missing.txt ;"),
              "Impossible to open file " + (A_directory / "missing.txt").string());

    build_types_context_reset();
    // Names an including file by hand, so that the location text has an outer file to report. No
    // such file is written to disk.
    build_types_context_file_push("main.velk");
    EXPECT_EQ(get_fatal_text([&] { build("include sub/bad.txt ;"); }), "Unexpected field type bogus (bogus)");
    EXPECT_EQ(get_include_directory(), A_directory.string());
    // The unknown type stands on the third line of bad.txt, and the struct around it is still
    // open.
    EXPECT_EQ(build_types_context_location_text(),
              "In file sub/bad.txt,\n included in file main.velk :\n\nInto definition of struct T_b.\nAt "
              "line 3.\n");

    build_types_context_reset();
    build_types_context_file_push("main.velk");
    EXPECT_EQ(get_fatal_text([&] { build("include sub/word.txt ;"); }), "Expecting keyword instead of DEBUG");
    // The stray word is outside any definition, so the position is the beginning of the included
    // file rather than a struct.
    EXPECT_EQ(build_types_context_location_text(),
              "In file sub/word.txt,\n included in file main.velk :\n\nAt beginning of file.\nAt line 1.\n");

    build_types_context_reset();
    EXPECT_NE(get_build_fatal_text("include loop.txt ;").find("includes itself"), std::string::npos);
    EXPECT_EQ(get_include_directory(), A_directory.string());
}

TEST_F(Definition_parser, nesting_has_a_bound) {
    // The bodies are never closed, so reading to the end would give an end-of-text message.
    // Getting the limit message instead proves that the parser stops at the bound, well before the
    // 2000th body.
    std::string deep = "struct S { ";
    for (int i = 0; i < 2000; ++i) {
        deep += "if 1 { ";
    }
    EXPECT_EQ(get_build_fatal_text(deep), "Bodies are nested deeper than the limit of 256");
}

}  // namespace
}  // namespace morvane::testing
