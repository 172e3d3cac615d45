/*
 * Applies the specifications written in braces after a type, and its size or parameter, to a
 * field. set_field_specification finds a setter by the key, passes it the rest of the text, and
 * falls back on name, desc and filter. Most setters first check that their target is still empty,
 * so a repeated or conflicting specification fails instead of replacing the earlier one. Numeric
 * values are computed at once from the type definitions, while several others are stored as text.
 */
#include "language/field_specifications.h"

#include "common/characters.h"
#include "common/printf_format.h"
#include "common/text_tools.h"
#include "language/byte_interpret_compute_expression.h"

namespace morvane {
namespace {

// One specification on its way into a field.
struct T_specification {
    // Both references belong to the caller, and the object lasts only for the call of one setter.
    // The definitions are not const because a dissector name is added to them.
    T_type_definitions& type_definitions;
    T_field_type_name_base& field;
    std::string text;  // after the "="

    C_value build_value(const std::string& part) const {
        return build_value_from_text(type_definitions, part);
    }
};

void check_no_offset_or_expression(const T_field_type_name_base& field) {
    M_CHECK_EMPTY(field.transform_offset.as_string());
    M_CHECK_EQ(field.transform_expression.is_defined(), false);
}

// Stricter than check_no_offset_or_expression, which tolerates a quantum. An offset can therefore
// join a quantum that is already set, but a quantum cannot join an offset.
void check_no_transform(const T_field_type_name_base& field) {
    M_CHECK_EMPTY(field.transform_quantum.as_string());
    check_no_offset_or_expression(field);
}

// A format and a display expression exclude each other, so each of the two setters checks for
// both.
void check_no_display(const T_field_type_name_base& field) {
    M_CHECK_EMPTY(field.str_display);
    M_CHECK_EMPTY(field.str_display_expression);
}

void set_field_no_statement(const T_specification& specification) {
    T_field_type_name_base& field = specification.field;
    M_CHECK_EMPTY(field.no_statement.as_string());
    field.no_statement = specification.build_value(specification.text);
}

void set_field_transform_quantum(const T_specification& specification) {
    std::string quantum = specification.text;
    std::string offset;
    // The offset may share the block of the quantum: "0.1:o=5" is split into the quantum "0.1" and
    // the offset "5".
    const bool has_offset = split_at_string(quantum, ":o=", quantum, offset) == E_split_found;
    check_no_transform(specification.field);
    specification.field.transform_quantum = specification.build_value(quantum);
    if (has_offset) {
        specification.field.transform_offset = specification.build_value(offset);
    }
}

void set_field_transform_offset(const T_specification& specification) {
    // A block with both has to start with the quantum: "q=2:o=5" is accepted and "o=5:q=2" is
    // fatal. Without this test the rest would go to the value parser as part of the offset.
    if (specification.text.find(":q=") != std::string::npos) {
        M_FATAL("Bad transform specification (o=" << specification.text
                                                  << ") : do NOT accept anything after offset");
    }
    check_no_offset_or_expression(specification.field);
    specification.field.transform_offset = specification.build_value(specification.text);
}

template <C_value::E_type K_type>
void set_field_transform_expression(const T_specification& specification) {
    // An expression replaces the whole quantum and offset transform, so neither may be set.
    check_no_transform(specification.field);
    specification.field.transform_expression.build_expression(specification.type_definitions,
                                                              specification.text);
    // The type comes from the key, integer for "tei=" and float for "tef=", not from the
    // expression.
    specification.field.transform_expression_type = K_type;
}

// The block starts with one bound and may go on with the other.
template <bool K_starts_with_min>
void add_field_constraint(const T_specification& specification) {
    std::string first = specification.text;
    std::string second;
    // Looks for the opposite bound, the key of the first one being already removed. "min=1:max=9"
    // arrives as "1:max=9" and "max=9:min=1" as "9:min=1"; in both, `first` is the bound that was
    // written first.
    const bool has_both =
        split_at_string(first, K_starts_with_min ? ":max=" : ":min=", first, second) == E_split_found;

    T_field_constraint constraint;
    // For "max=9:min=1" the minimum is in `second`, hence the swap. A bound that was not written
    // keeps its default.
    if (K_starts_with_min || has_both) {
        constraint.min = specification.build_value(K_starts_with_min ? first : second);
    }
    if (!K_starts_with_min || has_both) {
        constraint.max = specification.build_value(K_starts_with_min ? second : first);
    }
    // Blocks arrive from the last written to the first.
    std::vector<T_field_constraint>& constraints = specification.field.constraints;
    // Inserting at the front therefore restores the written order. Constraints may be repeated, so
    // there is no check for an earlier one.
    constraints.insert(constraints.begin(), constraint);
}

void set_field_display(const T_specification& specification) {
    check_no_display(specification.field);
    specification.field.str_display = specification.text;
    // The field keeps the promoted format, which can differ from the text the user wrote.
    promote_printf_string_to_64bits(specification.field.str_display);
}

void set_field_display_expression(const T_specification& specification) {
    check_no_display(specification.field);
    // Kept as text and not parsed here, so a mistake in the expression does not show at this
    // point.
    specification.field.str_display_expression = specification.text;
}

void set_field_dissector(const T_specification& specification) {
    T_field_type_name_base& field = specification.field;
    M_CHECK_EMPTY(field.str_dissector);
    field.str_dissector = specification.text;
    // The type model gets the name too, besides the field that uses it.
    specification.type_definitions.add_dissector_name(specification.text);
}

void set_field_decoder_function(const T_specification& specification) {
    T_field_type_name_base& field = specification.field;
    M_CHECK_EMPTY(field.str_decoder_function);
    // Only the name is stored; whether such a function exists is not checked here.
    field.str_decoder_function = specification.text;
}

void set_field_byte_order(const T_specification& specification) {
    T_field_type_name_base& field = specification.field;
    M_CHECK_EMPTY(field.str_byte_order);
    field.str_byte_order = specification.text;
}

// The key includes its "=", which keeps "d=" from matching "de=", "decoder=" or "dissector=". No
// key is the start of another, so the order of the rows does not matter.
struct T_setter {
    std::string_view key;
    void (*set)(const T_specification& specification);
};

constexpr T_setter K_setters[] = {
    {"q=", set_field_transform_quantum},
    {"o=", set_field_transform_offset},
    {"tei=", set_field_transform_expression<C_value::E_type_integer>},
    {"tef=", set_field_transform_expression<C_value::E_type_float>},
    {"min=", add_field_constraint<true>},
    {"max=", add_field_constraint<false>},
    {"d=", set_field_display},
    {"de=", set_field_display_expression},
    {"ns=", set_field_no_statement},
    {"dissector=", set_field_dissector},
    {"decoder=", set_field_decoder_function},
    {"byte_order=", set_field_byte_order},
};

}  // namespace

C_value build_value_from_text(const T_type_definitions& type_definitions, const std::string& text) {
    // A plain number such as "12" is taken directly. Anything else, such as "2*8" or a symbolic
    // name, is computed as an expression that can use the definitions but no message data.
    C_value value(text);
    value.try_convert_to_numeric();
    return value.is_numeric() ? value : compute_expression_static(type_definitions, text);
}

void set_field_specification(T_type_definitions& type_definitions, T_field_type_name_base& field,
                             const std::string& specification) {
    for (const T_setter& setter : K_setters) {
        if (specification.starts_with(setter.key)) {
            // The setter gets only what follows the key: "min=1:max=9" becomes "1:max=9".
            return setter.set({type_definitions, field, specification.substr(setter.key.size())});
        }
    }
    if (!set_field_name_specification(field, specification)) {
        M_FATAL("Unexpected " << specification);
    }
}

// Returns false for an unknown key and leaves the field untouched, so the caller decides what that
// means. Unlike most setters, this one lets a later specification replace an earlier one.
bool set_field_name_specification(T_field_type_name_base& field, const std::string& specification) {
    std::string key;
    std::string text;
    split_at_string(specification, "=", key, text);
    if (key == "filter") {
        // A filter name must be written bare, while quotes around a name or a description are
        // accepted and removed below.
        if (!text.empty() && is_quote_char(text.front())) {
            M_FATAL("Unexpected blank/space/'/\" inside field filter name (" << text << ").");
        }
        field.str_spec_filter = text;
        return true;
    }
    if (key != "name" && key != "desc") {
        return false;
    }
    remove_surrounding_quotes(text);
    (key == "name" ? field.str_spec_name : field.str_spec_desc) = text;
    return true;
}

void set_field_size_or_parameter(const T_type_definitions& type_definitions, T_field_type_name_base& field,
                                 const std::string& text) {
    // A field takes one size or parameter; a second one fails.
    M_CHECK_EMPTY(field.str_size_or_parameter);
    // Specifications may still stand before the parameter, as in subproto{dissector=ip}(*): the
    // parameter is taken wherever the specifications end, as users write it after them.
    const std::string_view type = type_definitions.get_bare_final_type(field.type);
    // The test is on the final type, so an alias follows the rules of the type it stands for.
    // Empty parentheses are accepted for string types and "(*)" for raw types; the message shows
    // the type as the field names it.
    if ((text.empty() && !is_a_string_type(type)) || (text == "*" && !is_a_raw_type(type))) {
        M_FATAL('(' << text << ") forbidden for " << field.type);
    }
    field.str_size_or_parameter = text;
}

}  // namespace morvane
