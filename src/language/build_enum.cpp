#include "common/bounds.h"
#include "common/get_number.h"
#include "common/trace.h"
#include "language/build_definitions.h"
#include "language/byte_interpret_build_types_context.h"

namespace morvane {
namespace {

const T_enum_definition& read_base_enum(const T_parser& parser) {
    std::string base_name;
    M_CHECK_AS("read_token_type_simple (is, as_enum_name)", read_token_type_simple(parser.is, base_name));
    const T_enum_definition* P_base = parser.type_definitions.get_P_enum(base_name);
    if (P_base == nullptr) {
        M_FATAL("enum " << base_name << " NOT found.");
    }
    spend_steps(std::ssize(P_base->name_vals));
    return *P_base;
}

// The numbering and the signedness go by this list alone, even when it expands another enum.
void build_symbols(std::istream& is, const std::string& enum_name, T_enum_definition& definition) {
    definition.is_signed = false;
    std::int64_t value = -1;
    while (true) {
        std::string symbol;
        M_CHECK_AS("read_token_enum_symbolic (is, enum_name_val.name)", read_token_enum_symbolic(is, symbol));
        if (symbol == "}") {
            return;
        }
        std::string text;
        M_CHECK_AS("read_token_enum_value (is, str_last_value)", read_token_enum_value(is, text));
        if (text == "-") {
            value = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) + 1);
        } else if (!get_number(text, &value)) {
            M_FATAL(text << " is NOT a number for enum type " << enum_name);
        }
        definition.name_vals.push_back({C_shared_text(symbol), value});
        definition.is_signed = definition.is_signed || value < 0;
    }
}

}  // namespace

void build_enum(const T_parser& parser, const T_definition_head& head) {
    M_TRACE_ENTER("build_enum", "key_word=" << head.key_word);
    std::int32_t sizeof_enum = 0;
    M_CHECK_AS("get_number (key_word.c_str () + strlen (\"enum\"), &sizeof_enum)",
               get_number_after("enum", head.key_word, &sizeof_enum));
    M_CHECK_GT(sizeof_enum, 0);
    M_CHECK_LE(sizeof_enum, 32);

    std::string enum_name;
    M_CHECK_AS("read_token_type_simple (is, enum_name)", read_token_type_simple(parser.is, enum_name));
    if (build_forward_declaration(parser, T_type_definitions::E_type_enum, enum_name)) {
        return;
    }
    build_types_context_type_name_begin(enum_name);
    const std::string form = read_token_key_word_specified(parser.is, {"{", "as", "expand"});
    parser.type_definitions.check_new_type_name(enum_name, T_type_definitions::E_type_enum,
                                                head.must_override);

    T_enum_definition& definition = parser.type_definitions.map_enum_definition[enum_name];
    definition = form == "{" ? T_enum_definition() : read_base_enum(parser);
    if (form != "{") {
        read_token_key_word_specified(parser.is, {form == "as" ? ";" : "{"});
    }
    if (form != "as") {
        build_symbols(parser.is, enum_name, definition);
    }
    definition.bit_size = sizeof_enum;
    definition.representation_type = (definition.is_signed ? "int" : "uint") + get_string(sizeof_enum);
    build_types_context_type_name_end(enum_name);
}

}  // namespace morvane
