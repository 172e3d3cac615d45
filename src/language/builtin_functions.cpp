/*
 * Implements the built-in functions that expressions call: printing, conversions, text, dates, the
 * environment and data pointers. K_builtin_functions ties each name to a C++ function that takes
 * the context and a span of values and returns a C_value. Mandatory parameters are indexed without
 * a test, so the caller must first compare their number with the table entry. print has a second
 * path for constant formats: parse_print_format parses the format once, and print_with_format
 * reuses that parse for each call.
 */
#include "language/builtin_functions.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "common/bounds.h"
#include "common/printf_format.h"
#include "common/text_tools.h"
#include "common/trace.h"
#include "language/dates.h"
#include "model/T_interpret_data.h"

namespace morvane {
namespace {

using T_parameters = std::span<const C_value>;

constexpr std::uint32_t K_string_npos = 0xffffffff;

// The result of a text or date function has the external type of the first parameter.
template <class T>
C_value make_result(T_parameters parameters, T result) {
    // The copy is taken for the external type it carries, and the assignment then puts the result
    // in. A value built from the result alone would have no link to the first parameter.
    C_value value = parameters[0];
    value = C_value(std::move(result));
    return value;
}

// A text about to be searched or copied.
const std::string& get_text(const C_value& value) {
    // The cost is charged before the caller does its work. The reference returned points into the
    // parameter and lives no longer than it does.
    spend_steps_on_bytes(value.get_str().size());
    return value.get_str();
}

std::size_t get_count(T_parameters parameters) {
    // The count is the third parameter of each function that uses this. Left out, it means up to
    // the end: substr of abcdef from 2 gives cdef, and with a count of 3 it gives cde.
    return parameters.size() > 2 ? string_pos_from_c_value(parameters[2]) : std::string::npos;
}

C_value print(T_context&, T_parameters parameters) {
    // The promotion rewrites the format in place, so it works on a copy; the parameters are const.
    std::string format = parameters[0].get_str();
    promote_printf_string_to_64bits(format);
    return C_value::sprintf_values(format, parameters.subspan(1));
}

C_value is_existing_field_or_variable(T_context& context, T_parameters parameters) {
    return C_value(context.data.is_read_variable(get_text(parameters[0])));
}

template <void (C_value::*P_convert)()>
C_value convert(T_context&, T_parameters parameters) {
    // One body serves the three conversions in the table. Each converts its own copy, as the
    // parameter belongs to the caller.
    C_value value = parameters[0];
    (value.*P_convert)();
    return value;
}

C_value to_integer(T_context&, T_parameters parameters) {
    C_value value = parameters[0];
    // Without a second parameter the base is 0, the same default as in the prototype.
    value.convert_to_int(parameters.size() > 1 ? parameters[1].get_int32() : 0);
    return value;
}

C_value get_environment_variable(T_context&, T_parameters parameters) {
    const std::string name = parameters[0].as_string();
    const char* text = std::getenv(name.c_str());
    // getenv returns null for a variable that is not set. That becomes an empty text, so a
    // description cannot tell an unset variable from an empty one.
    C_value value(text == nullptr ? "" : text);
    spend_steps_on_bytes(name.size() + value.get_str().size());
    return value;
}

C_value string_length(T_context&, T_parameters parameters) {
    // Counts bytes, not characters: an accented letter that takes two bytes in UTF-8 counts as 2.
    return make_result(parameters, parameters[0].get_str().size());
}

// In these four an index beyond the text throws std::out_of_range.
C_value string_substr(T_context&, T_parameters parameters) {
    std::string text = parameters[0].get_str().substr(parameters[1].get_uint(), get_count(parameters));
    // Only the piece taken out is charged, not the whole source text.
    spend_steps_on_bytes(text.size());
    return make_result(parameters, std::move(text));
}

C_value string_erase(T_context&, T_parameters parameters) {
    std::string text = get_text(parameters[0]);
    text.erase(parameters[1].get_uint(), get_count(parameters));
    return make_result(parameters, std::move(text));
}

C_value string_insert(T_context&, T_parameters parameters) {
    std::string text = get_text(parameters[0]);
    text.insert(parameters[1].get_uint(), get_text(parameters[2]));
    return make_result(parameters, std::move(text));
}

C_value string_replace(T_context&, T_parameters parameters) {
    std::string text = get_text(parameters[0]);
    // Replacing 2 from index 1 of abcdef with X gives aXdef. A count that runs past the end stops
    // at the end.
    text.replace(parameters[1].get_uint(), get_count(parameters), get_text(parameters[3]));
    return make_result(parameters, std::move(text));
}

C_value string_replace_all(T_context&, T_parameters parameters) {
    std::string text = get_text(parameters[0]);
    replace_all(text, get_text(parameters[1]), parameters[2].get_str());
    return make_result(parameters, std::move(text));
}

C_value string_find(T_context&, T_parameters parameters) {
    const std::string& text = get_text(parameters[0]);
    return make_result(parameters, c_value_from_string_pos(find_text(text, get_text(parameters[1]))));
}

C_value date_from_days(T_context&, T_parameters parameters) {
    return make_result(parameters,
                       get_string_from_days(parameters[0].get_int32(), parameters[1].get_int32()));
}

// The seconds are read with get_int, not get_int32, because the prototype lets them have 40 bits.
C_value date_from_seconds(T_context&, T_parameters parameters) {
    return make_result(parameters,
                       get_string_from_seconds(parameters[0].get_int32(), parameters[1].get_int()));
}

// Any count beyond 32 bits lies outside every frame, so it can stop there and still fail its check.
std::int64_t get_bits(const C_value& count, int bits_per_unit) {
    // The cast to 64 bits comes before the product: the largest count, 4294967295, times 8 is
    // 34359738360, which no longer fits in 32 bits.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(count.get_uint(), UINT32_MAX)) * bits_per_unit;
}

// Works on its own copy of the frame, so moving the offset does not move the caller's position.
// The offset goes to the end of the range first, only to have that end checked, and then to the
// start. The start must fall on a whole byte, because the result counts bytes: 2 bytes past
// A_initial_P_bytes gives K_data_pointer_base + 2.
C_value get_pointer(T_frame_data in_out_frame_data, std::int64_t pos_bits, std::int64_t length_bits) {
    in_out_frame_data.set_bit_offset(pos_bits + length_bits);
    in_out_frame_data.set_bit_offset(pos_bits);
    M_CHECK(in_out_frame_data.is_physically_at_beginning_of_byte());
    return C_value(K_data_pointer_base + (in_out_frame_data.A_P_bytes - in_out_frame_data.A_initial_P_bytes));
}

template <int K_bits_per_unit>
C_value get_pointer_len(T_context& context, T_parameters parameters) {
    // The range starts at the current position of the frame, and the parameter gives only its
    // length, in bytes or bits according to the template argument.
    return get_pointer(context.frame, context.frame.get_bit_offset(),
                       get_bits(parameters[0], K_bits_per_unit));
}

template <int K_bits_per_unit>
C_value get_pointer_pos_len(T_context& context, T_parameters parameters) {
    return get_pointer(context.frame, get_bits(parameters[0], K_bits_per_unit),
                       get_bits(parameters[1], K_bits_per_unit));
}

// The last value must be true for a function that reads the context; otherwise a call with
// constant parameters is computed once at load time, with no message to look at. getenv does not
// have it, so with a constant name its text is the one found at load time. The number counts
// mandatory parameters only: string.substr has 2, and its count may be left out.
constexpr T_builtin_function K_builtin_functions[] = {
    {"print", print, 1},
    {"is_existing_field_or_variable", is_existing_field_or_variable, 1, true},
    {"to_string", convert<&C_value::convert_to_string>, 1},
    {"to_numeric", convert<&C_value::convert_to_numeric>, 1},
    {"to_float", convert<&C_value::convert_to_float>, 1},
    {"to_integer", to_integer, 1},
    {"getenv", get_environment_variable, 1},
    {"string.length", string_length, 1},
    {"string.substr", string_substr, 2},
    {"string.erase", string_erase, 2},
    {"string.insert", string_insert, 3},
    {"string.replace", string_replace, 4},
    {"string.replace_all", string_replace_all, 3},
    {"string.find", string_find, 2},
    {"date.get_string_from_days", date_from_days, 2},
    {"date.get_string_from_seconds", date_from_seconds, 2},
    {"get_pointer_len_bytes", get_pointer_len<8>, 1, true},
    {"get_pointer_len_bits", get_pointer_len<1>, 1, true},
    {"get_pointer_pos_len_bytes", get_pointer_pos_len<8>, 2, true},
    {"get_pointer_pos_len_bits", get_pointer_pos_len<1>, 2, true},
};

}  // namespace

const T_builtin_function* get_P_builtin_function(std::string_view name) {
    const T_builtin_function* P_found =
        std::ranges::find(K_builtin_functions, name, &T_builtin_function::name);
    // The pointer leads into a constant table, so it stays valid for the whole run and the caller
    // must not free it.
    return P_found == std::end(K_builtin_functions) ? nullptr : P_found;
}

std::shared_ptr<const T_printf_format> parse_print_format(const T_builtin_function& function,
                                                          const C_value& format) {
    // print is recognised by its function pointer, not by its name. A null result sends the caller
    // back to the ordinary print.
    if (function.compute != print || format.get_type() != C_value::E_type_string) {
        return nullptr;
    }
    std::optional<std::string> promoted = get_promoted_printf_string(format.get_str());
    if (!promoted) {
        return nullptr;
    }
    return std::make_shared<const T_printf_format>(parse_printf_format(std::move(*promoted)));
}

// A traced run promotes each time, which its trace shows.
C_value print_with_format(T_context& context, const T_printf_format& format,
                          std::span<const C_value> parameters) {
    if (is_tracing()) [[unlikely]] {
        return print(context, parameters);
    }
    // parameters[0] must still be the format that was parsed, although its text is used here only
    // for the cost; the values to print start at index 1.
    spend_steps(static_cast<std::int64_t>(parameters[0].get_str().size()));
    return C_value::sprintf_values(format, parameters.subspan(1));
}

C_value c_value_from_string_pos(std::size_t position) {
    // Position 5 stays 5, while the 64-bit npos becomes 4294967295, the number that descriptions
    // compare with.
    return C_value(std::min<std::size_t>(position, K_string_npos));
}

std::size_t string_pos_from_c_value(const C_value& value) {
    // A negative number turns into a huge unsigned one: -1 becomes 18446744073709551615 and so
    // means npos, as does anything from 4294967295 up. 4294967294 is still a position.
    const auto position = static_cast<std::uint64_t>(value.get_int());
    return position < K_string_npos ? static_cast<std::size_t>(position) : std::string::npos;
}

}  // namespace morvane
