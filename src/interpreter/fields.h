// Fields of every type that is not a control statement: arrays and their elements, and the structured
// types (user structs, switches and bitfields, and their inline forms).
#pragma once

#include <string_view>

#include "common/bounds.h"
#include "model/T_context.h"
#include "model/T_field_type_name.h"

namespace morvane {

// Structs, switches and calls inside each other.
inline T_nesting S_type_nesting{"Structs, switches and calls", K_max_type_nesting};

// Groups inside each other: inline blocks open them too, and each is a level of the host's tree, whose
// depth the analyser bounds at 500.
constexpr int K_max_group_nesting = 400;
inline T_nesting S_group_nesting{"Groups", K_max_group_nesting};

// While set, the basic-type readers read nothing and give zero values. Set only for a struct field
// written "= zero", for its duration.
inline bool S_zero_mode = false;

// The statement handler of every field that is not a control statement: expands the array dimensions,
// opens a group around each element of a structured type, and dispatches the element. Fails only for
// an array size that is not a natural number.
bool frame_to_field_other(T_context& context, const T_field_type_name& field, const T_data_names& names);
// frame_to_field_other for a field of one element that changes no setting, opens no group and holds no
// inline type, whose type handler is known: the element's steps have nothing to do for it, so the
// statement goes straight to that handler. A traced run writes their trace lines all the same.
bool frame_to_field_one_element(T_context& context, const T_field_type_name& field,
                                const T_data_names& names);

bool frame_to_any_struct(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_any_switch(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_any_bitfield(T_context& context, const T_field_type_name& field, const T_data_names& names);

// The first case that matches the discriminant, the field's parameter text (for a switch_expr, the
// first case whose expression holds). False, with an error to the builder, when none does.
bool frame_to_switch(T_context& context, const T_switch_definition& switch_definition,
                     const T_field_type_name& field, const T_data_names& names);
// Reads the container, then computes the bit fields from it.
bool frame_to_bitfield_inline(T_context& context, const T_bitfield_definition& bitfield,
                              const T_data_names& names);

// The container of a plain bitfield, which the plan of each of its fields takes its bits from rather than
// computing its expression. Its record is the one that those expressions look up.
struct T_bitfield_container {
    // What the expression of that part of the container gives now, with the steps it spends.
    C_value compute(const T_bit_part& part, const T_interpret_data& data) const;

    C_value value;
    int record_idx = -1;
};
// Set by frame_to_bitfield_inline while the fields of a bitfield are computed, when they are so computed.
inline const T_bitfield_container* S_P_bitfield_container = nullptr;

}  // namespace morvane
