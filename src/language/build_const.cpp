#include "common/trace.h"
#include "language/build_definitions.h"
#include "language/byte_interpret_build_types_context.h"

namespace morvane {

void build_const(const T_parser& parser, const T_definition_head& head) {
    M_TRACE_ENTER("build_const", "");
    T_type_definitions& type_definitions = parser.type_definitions;
    T_field_type_name field_type_name;
    build_field({parser.is, type_definitions, E_field_context_other, "return_type_do_not_care"},
                head.key_word, field_type_name, false);
    build_types_context_type_name_begin(field_type_name.name);

    M_CHECK_EQ(field_type_name.is_a_variable(), true);
    M_CHECK_EQ(field_type_name.is_an_array(), false);
    M_CHECK_EQ(field_type_name.has_post_treatment(), false);
    type_definitions.check_new_type_name(field_type_name.name, T_type_definitions::E_type_const,
                                         head.must_override);
    // The type is not applied: a uint8 constant given 300 holds 300.
    type_definitions.map_const_value[field_type_name.name] =
        field_type_name.value_expression.compute_static(type_definitions);
    build_types_context_type_name_end(field_type_name.name);
}

}  // namespace morvane
