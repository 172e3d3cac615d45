/*
 * Walks type definitions depth first and stops at the first field whose type is subproto or
 * insproto. A type name is resolved to a struct, switch or bitfield, whose fields are tried in
 * turn, and a field's type leads back to the same lookup. One set of visited definitions serves
 * the whole walk, the function bodies included.
 */
#include "language/sub_dissector_reach.h"

#include <algorithm>
#include <set>

namespace morvane {
namespace {

// A walk over definitions that visits each of them once, so that a type inside itself ends it.
class C_sub_dissector_reach {
public:
    explicit C_sub_dissector_reach(const T_type_definitions& type_definitions)
        : A_type_definitions(type_definitions) {}

    bool reaches_type(std::string_view type_name) {
        const std::string_view type = A_type_definitions.get_bare_final_type(type_name);
        if (const T_struct_definition* P_struct = A_type_definitions.get_P_struct(type)) {
            return is_first_visit(P_struct) && reaches_fields(P_struct->fields);
        }
        if (const T_switch_definition* P_switch = A_type_definitions.get_P_switch(type)) {
            return is_first_visit(P_switch) && reaches_switch(*P_switch);
        }
        if (const T_bitfield_definition* P_bitfield = A_type_definitions.get_P_bitfield(type)) {
            return is_first_visit(P_bitfield) && reaches_fields(P_bitfield->fields);
        }
        // Basic types end here, and so does a name without a definition, which is not reported.
        return false;
    }

    bool reaches_fields(const T_fields& fields) {
        return std::ranges::any_of(fields, [this](const T_field_type_name& field) { return reaches(field); });
    }

private:
    // A definition met again counts as not reaching: its first visit is still under way or found
    // nothing, since a hit ends the walk. A struct A with a field of type A thus stops at the
    // second insert. After a true answer the set is half filled, so an object is good for one
    // question.
    bool is_first_visit(const void* P_definition) { return A_visited.insert(P_definition).second; }

    bool reaches_switch(const T_switch_definition& switch_definition) {
        return std::ranges::any_of(switch_definition.switch_cases, [this](const T_switch_case& switch_case) {
            return reaches_fields(switch_case.fields);
        });
    }

    // The field itself, the bodies it holds (if and else, loops, inline blocks), then its type.
    bool reaches(const T_field_type_name& field) {
        return field.type == "subproto" || field.type == "insproto" ||
               (field.P_sub_struct && reaches_fields(field.P_sub_struct->fields)) ||
               reaches_fields(field.else_fields) ||
               (field.P_bitfield_inline && reaches_fields(field.P_bitfield_inline->fields)) ||
               (field.P_switch_inline && reaches_switch(*field.P_switch_inline)) || reaches_type(field.type);
    }

    const T_type_definitions& A_type_definitions;
    std::set<const void*> A_visited;
};

}  // namespace

bool can_reach_sub_dissector(const T_type_definitions& type_definitions, std::string_view type_name) {
    C_sub_dissector_reach reach(type_definitions);
    // The functions are tried when the type itself reaches nothing, and they skip the definitions
    // it has visited.
    return reach.reaches_type(type_name) ||
           std::ranges::any_of(type_definitions.map_function_definition, [&reach](const auto& function) {
               return reach.reaches_fields(function.second.body);
           });
}

}  // namespace morvane
