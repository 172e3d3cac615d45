/*
 * Parses struct definitions and the field lists inside them. build_struct reads the name, stops
 * there for a forward declaration, and otherwise puts an empty definition in the map, which
 * build_struct_base then fills in place. build_struct_fields is the shared loop that reads fields
 * until it meets a closing word; the switch parser calls it too, with closing words of its own.
 */
#include <algorithm>

#include "common/bounds.h"
#include "common/trace.h"
#include "language/build_definitions.h"
#include "language/byte_interpret_build_types_context.h"

namespace morvane {
namespace {

T_nesting S_body_nesting{"Bodies", K_max_body_nesting};

std::string read_open_brace_or_print(std::istream& is) {
    std::string word;
    M_CHECK_AS("read_token_key_word (is, open_brace_or_print)", read_token_key_word(is, word));
    return word;
}

}  // namespace

void build_struct(const T_parser& parser, const T_definition_head& head) {
    M_TRACE_ENTER("build_struct", "");
    std::string struct_name;
    M_CHECK_AS("read_token_type_simple (is, struct_name)", read_token_type_simple(parser.is, struct_name));
    if (build_forward_declaration(parser, T_type_definitions::E_type_struct, struct_name)) {
        return;
    }
    build_types_context_type_name_begin(struct_name);
    // The assignment below replaces whatever is stored under this name, so the name has to be
    // checked first.
    parser.type_definitions.check_new_type_name(struct_name, T_type_definitions::E_type_struct,
                                                head.must_override);
    // Stored first, so that the body can name the struct.
    build_struct_base(parser, parser.type_definitions.map_struct_definition[struct_name] = {});
    build_types_context_type_name_end(struct_name);
}

void build_struct_base(const T_parser& parser, T_struct_definition& struct_definition) {
    M_TRACE_ENTER("build_struct_base", "");
    std::string open_brace_or_print = read_open_brace_or_print(parser.is);
    if (open_brace_or_print == "print") {
        M_CHECK_AS("read_token_parameters (is, struct_definition.printf_args)",
                   read_token_parameters(parser.is, struct_definition.printf_args));
        // After the print parameters the next word must be the brace, so a second print fails the
        // check below.
        open_brace_or_print = read_open_brace_or_print(parser.is);
    }
    M_CHECK(open_brace_or_print == "{");

    T_fields& fields = struct_definition.fields;
    build_struct_fields(parser.with(E_field_context_other), fields);
    // Searched once the list is complete, because the index is a position in it: fields a,
    // field_struct, b give 1. Without such a field, field_struct_idx is left as it was.
    const auto field_struct = std::ranges::find(fields, "field_struct", &T_field_type_name::name);
    if (field_struct != fields.end()) {
        struct_definition.field_struct_idx = static_cast<int>(field_struct - fields.begin());
    }
}

std::string build_struct_fields(const T_parser& parser, T_fields& fields,
                                std::initializer_list<std::string_view> end_words) {
    M_TRACE_ENTER("build_struct_fields", "");
    const C_nesting_temporary nesting(S_body_nesting);
    std::string word;
    M_CHECK_AS("read_token_left_any (is, last_word_read)", read_token_left_any(parser.is, word));
    while (std::ranges::find(end_words, word) == end_words.end()) {
        spend_steps_on_bytes(sizeof(T_field_type_name));
        // Appended only when whole: a constant expression in it may call a function that walks this body.
        T_field_type_name field;
        // build_field returns the word after the field, so the loop reads no word itself, and the
        // closing word is already consumed when it is returned.
        word = build_field(parser, word, field, true);
        fields.push_back(std::move(field));
    }
    // This may move the fields, so a pointer to one taken earlier in the loop must not be kept.
    fields.shrink_to_fit();
    return word;
}

}  // namespace morvane
