#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "common/C_byte_interpret_exception.h"
#include "common/C_value.h"
#include "common/null_stream.h"
#include "frame/T_frame_data.h"

namespace morvane {

struct T_field_type_name;
struct T_interpret_data;
struct T_type_definitions;

// A break, continue or return on its way to the construct that takes it.
struct T_jump {
    E_exception_type type;
    std::optional<C_value> value;  // of a return
};

// What every handler and every expression works on.
struct T_context {
    const T_type_definitions& type_definitions;
    T_frame_data& frame;
    T_interpret_data& data;
    std::ostream& os_out = S_null_stream;  // one line for each value
    std::ostream& os_err = S_null_stream;  // one line for each failed field
    // While one is pending, each construct ends at once or takes it.
    std::optional<T_jump> jump = std::nullopt;
};

// The dotted name of an element, such as "msg.items[2].id". Only the trace reads it, so it is kept as a
// chain up the stack and spelled out on demand. The parent and the texts must outlive it.
class C_full_name {
public:
    C_full_name() = default;

    // `element` is the field's name with its indexes, which an unnamed field may have too.
    C_full_name with_element(std::string_view element) const { return {this, element, -1}; }
    C_full_name with_iteration(std::int64_t iteration) const { return {this, {}, iteration}; }

    std::string str() const;

private:
    C_full_name(const C_full_name* P_parent, std::string_view element, std::int64_t iteration)
        : A_P_parent(P_parent), A_element(element), A_iteration(iteration) {}

    const C_full_name* A_P_parent = nullptr;
    std::string_view A_element;
    std::int64_t A_iteration = -1;
};

std::ostream& operator<<(std::ostream& os, const C_full_name& name);

// The name followed by the index in square brackets.
std::string get_array_element_name(std::string name, std::int64_t index);
void append_array_index(std::string& name, std::int64_t index);

// At the statement level the names of the enclosing element, at the type level those of the field.
struct T_data_names {
    C_full_name full;
    std::string_view simple;  // under which a value is stored; for a command, its argument text
};

// Every statement, command and reader. False means that the field failed and has said why.
using T_field_handler = bool (*)(T_context& context, const T_field_type_name& field,
                                 const T_data_names& names);

}  // namespace morvane
