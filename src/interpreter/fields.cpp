// A field as a statement: its array elements, their names and groups, and the dispatch of each.
#include "interpreter/fields.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/C_temporary.h"
#include "common/byte_interpret_common_fatal.h"
#include "common/trace.h"
#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/C_field_settings_temporary.h"
#include "interpreter/basic_type_readers.h"
#include "interpreter/byte_interpret.h"
#include "interpreter/commands.h"
#include "interpreter/control_flow.h"
#include "language/byte_interpret_compute_expression.h"
#include "model/T_interpret_data.h"

namespace morvane {

namespace {

constexpr std::int32_t K_unbounded = std::numeric_limits<std::int32_t>::max();

struct T_dimension {
    std::int32_t size;
    std::int32_t counter = 0;
};

// The elements of a field, in the order the first dimension varies fastest.
struct T_array {
    std::vector<T_dimension> dimensions;
    std::int32_t nb_of_elements = 1;
    std::int32_t stride = 1;  // of the elements between two stop tests of an unbounded array
    bool is_unbounded = false;
    bool is_at_least_one = false;

    void advance() {
        for (T_dimension& dimension : dimensions) {
            if (++dimension.counter < dimension.size) {
                return;
            }
            dimension.counter = 0;
        }
    }
    void append_indexes(std::string& name) const {
        for (const T_dimension& dimension : dimensions) {
            append_array_index(name, dimension.counter);
        }
    }
};

bool fail_on_size(T_context& context, const T_field_type_name& field, const T_data_names& names,
                  const T_array_dimension& dimension) {
    const std::string& text = dimension.size_expression.get_input_text();
    context.os_err << "Error array size= " << text << " data= " << names.full << '\n';
    output_error(context, field, names, "Error array size= " + text + " for " + std::string(names.simple));
    return false;
}

// False, having said why, for a size that is no natural number or elements too many to count.
bool compute_array(T_context& context, const T_field_type_name& field, const T_data_names& names,
                   T_array& array) {
    const std::size_t nb_of_dimensions = field.array_dimensions.size();
    array.dimensions.reserve(nb_of_dimensions);
    for (std::size_t idx = 0; idx < nb_of_dimensions; ++idx) {
        const T_array_dimension& dimension = field.array_dimensions[idx];
        std::int32_t size = K_unbounded;
        if (dimension.kind != T_array_dimension::E_kind_size) {
            if (idx + 1 != nb_of_dimensions) {
                M_FATAL("[*] or [+] are only accepted on the last array level");
            }
            array.is_unbounded = true;
            array.is_at_least_one = dimension.kind == T_array_dimension::E_kind_at_least_one;
            array.stride = array.nb_of_elements;
            array.nb_of_elements = K_unbounded;
        } else {
            const C_value value = dimension.size_expression.compute(context, names);
            if (value.get_type() != C_value::E_type_integer || value.get_int() < 0) {
                return fail_on_size(context, field, names, dimension);
            }
            // The product stays below the mark of an unbounded array.
            if (value.get_int() != 0 && array.nb_of_elements > (K_unbounded - 1) / value.get_int()) {
                return fail_on_size(context, field, names, dimension);
            }
            size = static_cast<std::int32_t>(value.get_int());
            array.nb_of_elements *= size;
        }
        array.dimensions.push_back({size});
        M_TRACE('[' << idx << "]  array_size=" << size << "  number_of_elements=" << array.nb_of_elements);
        if (size == 0) {
            break;
        }
    }
    return true;
}

bool must_stop(const T_context& context, const T_field_type_name& field, const T_array& array,
               std::int32_t element, std::int64_t remaining_bits) {
    const T_interpret_data& data = context.data;
    return remaining_bits - context.type_definitions.trailer_sizeof_bits < 1 && !field.is_var &&
           (!data.has_decoder() || data.A_decoder_running) && element % array.stride == 0 &&
           (!array.is_at_least_one || element > 0);
}

bool dispatch_element(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    if (field.P_sub_struct) {
        return frame_to_struct_inline(context, *field.P_sub_struct, names);
    }
    if (field.P_bitfield_inline) {
        return frame_to_bitfield_inline(context, *field.P_bitfield_inline, names);
    }
    if (field.P_switch_inline) {
        return frame_to_switch(context, *field.P_switch_inline, field, names);
    }
    return frame_to_any_in_settings(context, field, names);
}

// One element, in its groups. The groups are closed also when a jump leaves it. The field's settings
// (hide, show, forget, byte order, decoder) hold around its groups too, and not only inside them: else
// `hide T_p p ;` would still show an empty item of p, and an inline `hide struct { ... } s ;` would hide
// nothing.
void frame_to_element(T_context& context, const T_field_type_name& field, const T_data_names& field_names,
                      const T_data_names& element_names) {
    T_interpret_data& data = context.data;
    std::optional<C_field_settings_temporary> settings;
    if (field.changes_settings) [[unlikely]] {
        settings.emplace(data, field);
    }
    const std::int32_t remaining_bits = context.frame.A_remaining_bits;
    bool has_output_group = false;
    std::optional<C_nesting_temporary> group_nesting;
    if (field.opens_group) {
        group_nesting.emplace(S_group_nesting);
        data.read_variable_group_begin(element_names.simple);
        has_output_group = data.must_output();
        if (has_output_group) {
            output_group_begin(context, field, element_names);
        }
    }
    try {
        if (!dispatch_element(context, field, element_names)) {
            context.os_err << "Error field data= " << field_names.full << '\n';
        }
    } catch (const C_byte_interpret_exception_loop& exception) {
        take_thrown_jump(context, exception);
    }
    if (field.opens_group) {
        data.read_variable_group_end();
        // Exactly when it began, whatever an output command did to the level meanwhile.
        if (has_output_group) {
            output_group_end(context, field, element_names, remaining_bits - context.frame.A_remaining_bits);
        }
    }
}

}  // namespace

bool frame_to_field_other(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_field_other", "data_name=" << names.full);
    M_TRACE("type=" << field.type << "  name=" << field.name);
    if (!field.is_an_array()) [[likely]] {
        frame_to_element(context, field, names, {names.full.with_element(field.name), field.name});
        return true;
    }
    T_array array;
    if (!compute_array(context, field, names, array)) {
        return false;
    }
    std::string simple_name;
    for (std::int32_t element = 0; element < array.nb_of_elements; ++element) {
        if (array.is_unbounded && must_stop(context, field, array, element, context.frame.A_remaining_bits)) {
            break;
        }
        count_iteration(context.data);
        simple_name = field.name;
        array.append_indexes(simple_name);
        frame_to_element(context, field, names, {names.full.with_element(simple_name), simple_name});
        if (context.jump) [[unlikely]] {
            break;
        }
        array.advance();
    }
    return true;
}

namespace {

// The steps of the general way that have nothing to do for an element with no settings and no group, as
// a traced run writes them.
[[gnu::cold]] bool trace_type_step(T_context& context, const T_field_type_name& field,
                                   const T_data_names& element_names) {
    M_TRACE_ENTER("frame_to_any", "data_type=" << field.type << " data_name=" << element_names.full);
    return field.P_frame_to_any_fct(context, field, element_names);
}

[[gnu::cold]] bool trace_element_steps(T_context& context, const T_field_type_name& field,
                                       const T_data_names& names, const T_data_names& element_names) {
    M_TRACE_ENTER("frame_to_field_other", "data_name=" << names.full);
    M_TRACE("type=" << field.type << "  name=" << field.name);
    try {
        return trace_type_step(context, field, element_names);
    } catch (const C_byte_interpret_exception_loop& exception) {
        take_thrown_jump(context, exception);
        return true;
    }
}

}  // namespace

// A jump that leaves the type handler is taken by frame_to_field, with nothing between, as the element
// of the general way would take it. Untraced, a number or an enum goes to its value without its reader,
// which would only trace it.
bool frame_to_field_one_element(T_context& context, const T_field_type_name& field,
                                const T_data_names& names) {
    const T_data_names element_names{names.full.with_element(field.name), field.name};
    bool is_ok = true;
    if (is_tracing()) [[unlikely]] {
        is_ok = trace_element_steps(context, field, names, element_names);
    } else if (field.number_plan.is_made) {
        is_ok = interpret_number_field(context, field, element_names);
    } else {
        is_ok = field.P_frame_to_any_fct(context, field, element_names);
    }
    if (!is_ok) {
        context.os_err << "Error field data= " << names.full << '\n';
    }
    return true;
}

bool frame_to_any_struct(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    const C_nesting_temporary nesting(S_type_nesting);
    bool is_ok = true;
    if (!field.is_var) {
        is_ok = frame_to_struct(context, *field.P_struct_definition, names);
    } else if (field.value_expression.get_input_text() == "zero") {
        const C_temporary<bool> zero_mode(S_zero_mode, true);
        is_ok = frame_to_struct(context, *field.P_struct_definition, names);
    } else {
        const C_value source = field.value_expression.compute(context, names);
        context.data.duplicate_multiple_values(source.get_str(), "");
        return true;
    }
    if (!is_ok) {
        context.os_err << "Error struct "
                       << " data= " << names.full << '\n';
    }
    return is_ok;
}

bool frame_to_any_switch(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    return frame_to_switch(context, *field.P_switch_definition, field, names);
}

bool frame_to_any_bitfield(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    if (!frame_to_bitfield_inline(context, *field.P_bitfield_definition, names)) {
        context.os_err << "Error bitfield fields_definition"
                       << " data= " << names.full << '\n';
        return false;
    }
    return true;
}

namespace {

bool is_matching_case(T_context& context, const T_switch_case& switch_case, const C_value& discriminant_value,
                      bool is_switch_expr, const T_data_names& names) {
    if (switch_case.is_default_case) {
        return true;
    }
    if (is_switch_expr) {
        const C_value case_value = switch_case.case_expression.compute(context, names);
        M_CHECK_EQ(case_value.get_type(), C_value::E_type_integer);
        return case_value.get_int() != 0;
    }
    M_CHECK_RELATION("discriminant_value.get_type()", discriminant_value.get_type(), ==,
                     "!=", "switch_cases[idx].case_value.get_type()", switch_case.case_value.get_type());
    if (discriminant_value.get_type() == C_value::E_type_integer) {
        return discriminant_value.get_int() == switch_case.case_value.get_int();
    }
    return discriminant_value.get_str() == switch_case.case_value.get_str();
}

}  // namespace

bool frame_to_switch(T_context& context, const T_switch_definition& switch_definition,
                     const T_field_type_name& field, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_switch", "");
    const C_nesting_temporary nesting(S_type_nesting);
    const C_value discriminant_value =
        switch_definition.is_switch_expr
            ? C_value(std::string())
            : compute_expression_no_io(context.type_definitions, context.data, field.str_size_or_parameter,
                                       field.kept_size_or_parameter);
    for (const T_switch_case& switch_case : switch_definition.switch_cases) {
        if (is_matching_case(context, switch_case, discriminant_value, switch_definition.is_switch_expr,
                             names)) {
            frame_to_fields(context, switch_case.fields, names);
            return true;
        }
    }
    const std::string text = discriminant_value.as_string();
    context.os_err << "Error switch bad value " << text << " data= " << names.full << '\n';
    output_error(context, field, names,
                 "Error switch bad value " + text + " data= " + std::string(names.simple));
    return false;
}

namespace {

// What a lookup of the container spends now, scanning from the newest record down to the container's: a
// bitfield has too few fields to take it out of the last records that a lookup scans.
void spend_lookup_steps(const T_bitfield_container& container, const T_interpret_data& data) {
    T_interpret_read_values::spend_steps_of_scan(data.get_last_read_variable_idx() + 1 -
                                                 container.record_idx);
}

// The container just read, when the fields of its bitfield are computed from it. Its reader stores it
// last, so that this lookup scans that record only and spends nothing.
std::optional<T_bitfield_container> find_container(T_interpret_data& data,
                                                   const T_bitfield_definition& bitfield) {
    if (!bitfield.is_plain) {
        return std::nullopt;
    }
    int record_idx = -1;
    const T_attribute_value* P_attribute_value =
        data.get_P_attribute_value_of_read_variable(bitfield.master_field.name, record_idx);
    if (P_attribute_value == nullptr || record_idx != data.get_last_read_variable_idx()) {
        return std::nullopt;
    }
    return T_bitfield_container{P_attribute_value->get_value(), record_idx};
}

// The text of the container. Once the print machinery keeps its parse of the summary, it spends a step
// for the variable and the steps of its lookup, then those of the format and of the container's own text;
// from the container, the summary spends the same. A traced run prints it, which traces its parse.
void output_summary(T_context& context, const T_data_names& names, const T_bitfield_container* P_container) {
    static const std::string K_summary = "(\"  %s\", last_bitfield_value)";
    static const C_kept_parse<T_print_arguments> K_kept_summary;
    // The parse spends steps too, in the first untraced use.
    static bool S_is_summary_parsed = false;
    if (P_container == nullptr || !S_is_summary_parsed || is_tracing()) {
        const C_value summary = compute_print_expression(context, K_summary, K_kept_summary, names);
        S_is_summary_parsed = S_is_summary_parsed || !is_tracing();
        output_group_append_text(context, names, summary.as_string());
        return;
    }
    spend_steps(1);
    spend_lookup_steps(*P_container, context.data);
    spend_steps_on_bytes(std::string_view("  %s").size());
    spend_steps_on_bytes(P_container->value.get_own_text_size());
    std::string summary = "  ";
    P_container->value.append_text_to(summary);
    output_group_append_text(context, names, summary);
}

}  // namespace

// Each node of the expression spends a step, and each operation is a level of evaluation.
C_value T_bitfield_container::compute(const T_bit_part& part, const T_interpret_data& data) const {
    spend_steps(1);
    const C_nesting_temporary masking(S_evaluation_nesting);
    spend_steps(1);
    const C_nesting_temporary shifting(S_evaluation_nesting);
    spend_steps(1);
    spend_lookup_steps(*this, data);
    C_value part_value = value;
    part_value >>= part.shift;
    part_value &= part.mask;
    return part_value;
}

bool frame_to_bitfield_inline(T_context& context, const T_bitfield_definition& bitfield,
                              const T_data_names& names) {
    M_TRACE_ENTER("frame_to_bitfield_inline", "");
    T_interpret_data& data = context.data;
    const T_field_type_name& master_field = bitfield.master_field;
    {
        // A bitstream is read most significant bit first, whatever the byte order.
        const bool must_read_big_endian = bitfield.is_bitstream && data.is_little_endian();
        const C_byte_order_temporary byte_order(data, must_read_big_endian ? "big_endian" : "");
        if (!frame_to_any(context, master_field, {names.full, master_field.name})) {
            context.os_err << "Error bitfield master_field"
                           << " data= " << names.full << '\n';
            return false;
        }
    }
    const std::optional<T_bitfield_container> container = find_container(data, bitfield);
    const T_bitfield_container* P_container = container ? &*container : nullptr;
    {
        const C_temporary<const T_bitfield_container*> computed_from(S_P_bitfield_container, P_container);
        frame_to_fields(context, bitfield.fields, names);
    }
    if (data.must_output()) {
        output_summary(context, names, P_container);
    }
    return true;
}

}  // namespace morvane
