#include <algorithm>

#include "common/get_number.h"
#include "common/trace.h"
#include "language/build_definitions.h"
#include "language/byte_interpret_build_types_context.h"

namespace morvane {
namespace {

constexpr std::string_view K_key_words[] = {"bitfield8",  "bitfield16",  "bitfield24",  "bitfield32",
                                            "bitstream8", "bitstream16", "bitstream24", "bitstream32"};

// The bits that a field takes. An unsigned field is retyped so that it can hold any of them.
int take_bit_size(const T_type_definitions& type_definitions, T_field_type_name& field_type_name) {
    M_CHECK_EQ(field_type_name.is_an_array(), false);
    if (field_type_name.type.starts_with("uint")) {
        std::int32_t size = 0;
        M_CHECK_AS("get_number (field_type_name.type.c_str() + strlen (\"uint\"), &sizeof_bitfield_field)",
                   get_number_after("uint", field_type_name.type, &size));
        field_type_name.type = "uint32";
        return size;
    }
    const T_enum_definition* P_enum = type_definitions.get_P_enum(field_type_name.type);
    if (P_enum == nullptr) {
        M_FATAL("bitfield accepts only uint, enum, var and set");
    }
    return P_enum->bit_size;
}

// Whether a field of a bitfield is only a part of its container: its value comes from the container alone,
// and nothing it does could change the container or hide it.
bool is_a_plain_part(const T_field_type_name& field) {
    return field.is_bit_field && !field.name.ends_with(K_bitfield_container_name) &&
           !field.transform_expression.is_defined() && field.str_display_expression.empty() &&
           field.str_size_or_parameter.empty();
}

// Turns each bit field into a variable computed from the container.
void build_bitfield_unnamed_helper(const T_type_definitions& type_definitions, int total_size,
                                   T_bitfield_definition& bitfield) {
    M_TRACE_ENTER("build_bitfield_unnamed_helper", "");
    T_field_type_name& master = bitfield.master_field;
    master.name = K_bitfield_container_name;
    master.type = "uint" + get_string(total_size);
    master.output_level_delta = -1;
    master.str_display = "hex";

    int used = 0;
    for (T_field_type_name& field : bitfield.fields) {
        if (field.is_var || field.type == "set") {
            continue;
        }
        const int size = take_bit_size(type_definitions, field);
        if (size < 1) {
            M_FATAL("bitfield field size is < 1");
        }
        if (size > total_size - used) {
            M_FATAL("bitfield total size averflow");
        }
        const int shift = bitfield.is_bitstream ? total_size - size - used : used;
        const std::uint64_t mask = (std::uint64_t{1} << size) - 1;
        field.value_expression.build_expression(
            type_definitions,
            "((" + master.name + " >> " + get_string(shift) + ") & " + get_string(mask) + ")");
        field.is_var = true;
        field.is_bit_field = true;
        field.bit_part = {C_value(std::int64_t{shift}), C_value(static_cast<std::int64_t>(mask))};
        used += size;
    }
    bitfield.is_plain = std::ranges::all_of(bitfield.fields, is_a_plain_part);
}

}  // namespace

bool is_a_bitfield_key_word(std::string_view word) {
    return std::ranges::find(K_key_words, word) != std::end(K_key_words);
}

void build_bitfield(const T_parser& parser, const T_definition_head& head) {
    M_TRACE_ENTER("build_bitfield", "key_word=" << head.key_word);
    std::string name;
    M_CHECK_AS("read_token_type_simple (is, bitfield_name)", read_token_type_simple(parser.is, name));
    if (build_forward_declaration(parser, T_type_definitions::E_type_bitfield, name)) {
        return;
    }
    build_types_context_type_name_begin(name);
    parser.type_definitions.check_new_type_name(name, T_type_definitions::E_type_bitfield,
                                                head.must_override);
    build_bitfield_unnamed(parser, head.key_word, parser.type_definitions.map_bitfield_definition[name] = {});
    build_types_context_type_name_end(name);
}

void build_bitfield_unnamed(const T_parser& parser, const std::string& key_word,
                            T_bitfield_definition& bitfield) {
    M_TRACE_ENTER("build_bitfield_unnamed", "key_word=" << key_word);
    bitfield.is_bitstream = !key_word.starts_with("bitfield");
    std::int32_t total_size = 0;
    M_CHECK_AS(bitfield.is_bitstream
                   ? "get_number (key_word.c_str () + strlen (\"bitstream\"), &sizeof_bitfield_total)"
                   : "get_number (key_word.c_str () + strlen (\"bitfield\"), &sizeof_bitfield_total)",
               get_number_after(bitfield.is_bitstream ? "bitstream" : "bitfield", key_word, &total_size));

    read_token_key_word_specified(parser.is, {"{"});
    build_struct_fields({parser.is, parser.type_definitions, E_field_context_bitfield}, bitfield.fields);
    build_bitfield_unnamed_helper(parser.type_definitions, total_size, bitfield);
}

}  // namespace morvane
