/*
 * Runs compute_frame_to_functions on the fields of every stored struct, bitfield, switch and
 * function, including the parts written inline within a field. The finalize overloads call one
 * another until they reach a T_fields list, where the work on each field is done.
 */
#include "common/trace.h"
#include "language/build_definitions.h"
#include "language/seam_interpreter.h"

namespace morvane {
namespace {

class C_finalizer {
public:
    explicit C_finalizer(const T_type_definitions& type_definitions) : A_type_definitions(type_definitions) {}

    template <class T>
    void finalize(const T_type_definitions::T_map<T>& definitions) const {
        for (const auto& [name, definition] : definitions) {
            finalize(definition);
        }
    }

private:
    void finalize(const T_struct_definition& definition) const { finalize(definition.fields); }
    void finalize(const T_function_definition& definition) const { finalize(definition.body); }

    void finalize(const T_bitfield_definition& definition) const {
        // The master field is a member apart from the fields list, so the loop over that list does
        // not reach it.
        compute_frame_to_functions(A_type_definitions, definition.master_field);
        finalize(definition.fields);
    }

    void finalize(const T_switch_definition& definition) const {
        for (const T_switch_case& switch_case : definition.switch_cases) {
            finalize(switch_case.fields);
        }
    }

    template <class T>
    void finalize(const C_deep_copy_ptr<T>& P_inline) const {
        // A null pointer means that the field has no such inline part, and it ends the recursion.
        // Only inline parts are followed; a named type is visited through its own map.
        if (P_inline) {
            finalize(*P_inline);
        }
    }

    void finalize(const T_fields& fields) const {
        for (const T_field_type_name& field : fields) {
            finalize(field.P_sub_struct);
            finalize(field.else_fields);
            finalize(field.P_bitfield_inline);
            finalize(field.P_switch_inline);
            compute_frame_to_functions(A_type_definitions, field);
        }
    }

    const T_type_definitions& A_type_definitions;
};

}  // namespace

void build_types_finalize(const T_type_definitions& type_definitions, bool is_included) {
    M_TRACE_ENTER("build_types_finalize", "");
    // An included file adds to the same maps as the file that includes it, so the outermost call
    // covers its definitions too, once all files have been read.
    if (is_included) {
        return;
    }
    const C_finalizer finalizer(type_definitions);
    finalizer.finalize(type_definitions.map_struct_definition);
    finalizer.finalize(type_definitions.map_bitfield_definition);
    finalizer.finalize(type_definitions.map_switch_definition);
    finalizer.finalize(type_definitions.map_function_definition);
}

}  // namespace morvane
