// The two dispatch steps, and the resolution that chooses their handlers once per field record.
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "common/bounds.h"
#include "common/trace.h"
#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/C_field_settings_temporary.h"
#include "interpreter/basic_type_readers.h"
#include "interpreter/byte_interpret.h"
#include "interpreter/commands.h"
#include "interpreter/control_flow.h"
#include "interpreter/fields.h"
#include "interpreter/function_call.h"
#include "interpreter/strings_and_raw.h"
#include "language/command_table.h"

namespace morvane {

namespace {

struct T_key_word_handler {
    std::string_view key_word;
    T_field_handler handler;
};

// The control statements: they have a statement handler and no type handler.
constexpr std::array K_control_statements{
    T_key_word_handler{"deep_break", frame_to_field_deep_break},
    T_key_word_handler{"deep_continue", frame_to_field_deep_continue},
    T_key_word_handler{"break", frame_to_field_break},
    T_key_word_handler{"continue", frame_to_field_continue},
    T_key_word_handler{"return", frame_to_field_return},
    T_key_word_handler{"while", frame_to_field_while},
    T_key_word_handler{"do_while", frame_to_field_while},
    T_key_word_handler{"loop_size_bytes", frame_to_field_loop_size},
    T_key_word_handler{"loop_size_bits", frame_to_field_loop_size},
    T_key_word_handler{"loop_nb_times", frame_to_field_loop_nb_times},
    T_key_word_handler{"if", frame_to_field_if},
};

struct T_key_word_variant {
    std::string_view key_word;
    E_variant variant;
};

// The words that share a handler with another and mean something else in it.
constexpr std::array K_variants{
    T_key_word_variant{"do_while", E_variant_do_while},
    T_key_word_variant{"loop_size_bytes", E_variant_in_bytes},
    T_key_word_variant{"move_position_bytes", E_variant_in_bytes},
    T_key_word_variant{"check_eof_distance_bytes", E_variant_in_bytes},
    T_key_word_variant{"goto_position", E_variant_goto_position},
    T_key_word_variant{"string_nl", E_variant_string_nl},
    T_key_word_variant{"subproto", E_variant_subproto},
    T_key_word_variant{"insproto", E_variant_insproto},
};

// The fields besides the commands that read no element of their own, so that they open no group even with
// a name: a call, a msg reference, and the strings and bytes, which are one item each.
constexpr std::array<std::string_view, 7> K_types_without_group{
    "call", "msg", "raw", "subproto", "insproto", "string", "string_nl",
};

bool is_without_group(std::string_view type_word) {
    return find_command(type_word) != nullptr ||
           std::ranges::find(K_types_without_group, type_word) != K_types_without_group.end();
}

template <class T_table>
auto find_key_word(const T_table& table, std::string_view key_word) {
    return std::ranges::find_if(table, [&](const auto& entry) { return entry.key_word == key_word; });
}

// Tests 5 onwards of the resolution, on the type word or an enum's representation type.
T_field_handler get_type_handler(const T_type_definitions& type_definitions, const T_field_type_name& field,
                                 std::string_view type_word, bool is_an_enum) {
    if (const T_field_handler reader = get_basic_type_reader(type_word, is_an_enum)) {
        field.P_basic_type = get_P_basic_type(type_word);
        return reader;
    }
    if (is_a_string_type(type_word)) {
        return frame_to_string;
    }
    if (is_a_raw_type(type_word)) {
        return frame_to_raw;
    }
    if (const T_switch_definition* P_switch = type_definitions.get_P_switch(type_word)) {
        field.P_switch_definition = P_switch;
        return frame_to_any_switch;
    }
    if (const T_bitfield_definition* P_bitfield = type_definitions.get_P_bitfield(type_word)) {
        field.P_bitfield_definition = P_bitfield;
        return frame_to_any_bitfield;
    }
    return get_command_handler(type_word);
}

T_field_handler get_type_handler(const T_type_definitions& type_definitions, const T_field_type_name& field) {
    const std::string_view type_word = field.type;
    if (type_word == "set") {
        return get_command_handler(type_word);
    }
    if (type_word == "call") {
        return frame_to_any_call;
    }
    if (const T_struct_definition* P_struct = type_definitions.get_P_struct(type_word)) {
        field.P_struct_definition = P_struct;
        return frame_to_any_struct;
    }
    if (const T_enum_definition* P_enum = type_definitions.get_P_enum(type_word)) {
        field.P_enum_definition = P_enum;
        return get_type_handler(type_definitions, field, P_enum->representation_type, true);
    }
    return get_type_handler(type_definitions, field, type_word, false);
}

}  // namespace

void compute_frame_to_functions(const T_type_definitions& type_definitions, const T_field_type_name& field) {
    if (const auto variant = find_key_word(K_variants, field.type); variant != K_variants.end()) {
        field.variant = variant->variant;
    }
    field.changes_settings = field.must_forget || field.output_level_delta != 0 ||
                             !field.str_decoder_function.empty() || !field.str_byte_order.empty();
    if (const auto control = find_key_word(K_control_statements, field.type);
        control != K_control_statements.end()) {
        field.P_frame_to_field_fct = control->handler;
        return;
    }
    field.P_frame_to_field_fct = frame_to_field_other;
    field.opens_group = field.basic_type_bit_size < 0 && !field.name.empty() && !is_without_group(field.type);
    if (field.P_frame_to_any_fct == nullptr) {
        field.P_frame_to_any_fct = get_type_handler(type_definitions, field);
    }
    plan_number_field(field);
    const bool is_one_plain_element = !field.is_an_array() && !field.changes_settings && !field.opens_group &&
                                      !field.P_sub_struct && !field.P_bitfield_inline &&
                                      !field.P_switch_inline;
    if (is_one_plain_element && field.P_frame_to_any_fct != nullptr) {
        field.P_frame_to_field_fct = frame_to_field_one_element;
    }
}

bool frame_to_field(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_field", "data_name=" << names.full);
    spend_steps(K_steps_per_statement);
    if (field.P_frame_to_field_fct == nullptr) [[unlikely]] {
        compute_frame_to_functions(context.type_definitions, field);
    }
    try {
        return field.P_frame_to_field_fct(context, field, names);
    } catch (const C_byte_interpret_exception_loop& exception) {
        take_thrown_jump(context, exception);
        return true;
    }
}

namespace {

bool call_type_handler(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    if (field.P_frame_to_any_fct == nullptr) [[unlikely]] {
        compute_frame_to_functions(context.type_definitions, field);
        if (field.P_frame_to_any_fct == nullptr) {
            output_error(context, field, names, "Not valid type " + field.type);
            return false;
        }
    }
    return field.P_frame_to_any_fct(context, field, names);
}

bool frame_to_any_base(T_context& context, const T_field_type_name& field, const T_data_names& names,
                       bool must_apply_settings) {
    M_TRACE_ENTER("frame_to_any", "data_type=" << field.type << " data_name=" << names.full);
    if (field.P_frame_to_field_fct == nullptr) [[unlikely]] {
        compute_frame_to_functions(context.type_definitions, field);
    }
    if (!must_apply_settings || !field.changes_settings) [[likely]] {
        return call_type_handler(context, field, names);
    }
    const C_field_settings_temporary settings(context.data, field);
    return call_type_handler(context, field, names);
}

}  // namespace

bool frame_to_any(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    return frame_to_any_base(context, field, names, true);
}

bool frame_to_any_in_settings(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    return frame_to_any_base(context, field, names, false);
}

bool frame_to_fields(T_context& context, const T_fields& fields, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_fields", "");
    for (const T_field_type_name& field : fields) {
        if (!frame_to_field(context, field, names)) {
            context.os_err << "Error struct idx= " << &field - fields.data() << " data= " << names.full
                           << '\n';
        }
        if (context.jump) [[unlikely]] {
            break;
        }
    }
    return true;
}

}  // namespace morvane
