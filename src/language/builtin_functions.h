// The functions that expressions can call without defining them. Their prototypes, which say how many
// parameters a call may have, are in builtin_definitions.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "common/printf_format.h"
#include "model/T_context.h"

namespace morvane {

struct T_builtin_function {
    std::string_view name;
    C_value (*compute)(T_context& context, std::span<const C_value> parameters);
    std::size_t nb_of_mandatory_parameters;
    bool depends_on_message = false;  // otherwise a call with constant parameters is computed at load time
};

// Null for any other name.
const T_builtin_function* get_P_builtin_function(std::string_view name);

// The format of a print call, parsed once when it is a constant text; null for any other call, and for
// a format that the promotion refuses, whose error line each print writes.
std::shared_ptr<const T_printf_format> parse_print_format(const T_builtin_function& function,
                                                          const C_value& format);
// print, with that parse: its text and its steps.
C_value print_with_format(T_context& context, const T_printf_format& format,
                          std::span<const C_value> parameters);

// Descriptions know the end of a text, or a position not found, as the 32-bit string::npos.
C_value c_value_from_string_pos(std::size_t position);
std::size_t string_pos_from_c_value(const C_value& value);

// A data pointer is this number plus a byte offset in the message. It is never an address, and a small
// number is never taken for one.
constexpr std::int64_t K_data_pointer_base = std::int64_t{1} << 40;

}  // namespace morvane
