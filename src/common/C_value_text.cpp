/*
 * Renders values as text and lays them out by printf-like formats. A value's text form selects how
 * append_text_to writes it, and append_converted applies one parsed conversion either to that text
 * or to the number itself. Both format and the two sprintf_values overloads go through it, format
 * to replace a value's own text and sprintf_values to build a new value. They charge the shared
 * step budget before they build the text.
 */
#include <optional>

#include "common/C_value.h"
#include "common/bounds.h"
#include "common/printf_format.h"
#include "common/trace.h"

namespace morvane {
namespace {

// A text under a numeric conversion is printed as the text it is.
void append_converted(std::string& text, const T_conversion& conversion, const C_value& value) {
    if (conversion.kind == E_conversion_text || value.get_type() == C_value::E_type_string) {
        const std::size_t begin = text.size();
        value.append_text_to(text);
        conversion.lay_out_text(text, begin);
    } else if (conversion.kind == E_conversion_float) {
        conversion.append(text, value.as_flt());
    } else {
        conversion.append(text, value.as_int());
    }
}

// Nothing unless the display holds exactly one conversion, and one that fits the value.
std::optional<std::string> print_by_display(std::string_view display, const C_value& value) {
    std::string text;
    const std::size_t begin = append_literal_text(text, display, 0);
    const std::optional<T_conversion> conversion = parse_conversion(display.substr(begin));
    if (!conversion || (conversion->kind != E_conversion_text && !value.is_numeric())) {
        return std::nullopt;
    }
    append_converted(text, *conversion, value);
    // The literal text after the conversion must run to the end of the display. With "%d ms" it
    // goes from index 2 to 5, the full size; with "%d %d" it stops at 3, before the second
    // conversion, and the text built so far is dropped.
    if (append_literal_text(text, display, begin + conversion->size) != display.size()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::string C_value::as_string() const {
    std::string text;
    append_text_to(text);
    return text;
}

void C_value::append_text_to(std::string& text) const {
    // The prefixed forms and the unsigned decimal print the 64-bit pattern, so -1 in hex is "0x"
    // and sixteen f digits.
    const auto bits = static_cast<std::uint64_t>(A_integer);
    switch (A_text_form) {
        case E_text_stored:
            text += A_str.str();
            return;
        case E_text_decimal:
            return A_is_shown_unsigned ? append_integer(text, bits) : append_integer(text, A_integer);
        case E_text_hex:
            return append_integer(text += "0x", bits, 16);
        case E_text_oct:
            return append_integer(text += '0', bits, 8);
        case E_text_bin:
            return append_integer(text += 'b', bits, 2);
        case E_text_float:
            return append_float(text, A_flt);
        case E_text_address:
            return bits == 0 ? void(text += "nil") : append_integer(text += "0x", bits, 16);
    }
}

// False means not known, not different. Floats are never known to read alike, since A_flt is not
// compared here.
bool C_value::is_known_to_read_like(const C_value& rhs) const {
    return A_text_form == rhs.A_text_form && A_integer == rhs.A_integer &&
           A_str.is_known_same_as(rhs.A_str) && A_is_shown_unsigned == rhs.A_is_shown_unsigned &&
           A_text_form != E_text_float;
}

void C_value::format(std::string_view display) {
    M_TRACE_ENTER("format", "display=" << display << "  type=" << A_type << "  str=" << as_string());
    constexpr std::pair<std::string_view, E_text_form> K_bases[] = {
        {"hex", E_text_hex}, {"oct", E_text_oct}, {"bin", E_text_bin}};
    // A base word is accepted for any type but changes just integers; for others the call ends
    // with the value as it was.
    for (const auto& [word, form] : K_bases) {
        if (display == word) {
            if (A_type == E_type_integer) {
                set_text_form(form);
            }
            return;
        }
    }
    spend_steps_on_bytes(display.size() + A_str.str().size());
    // The new text is complete before set_str replaces the one it may be built from. A refused
    // display leaves the value unchanged.
    if (std::optional<std::string> text = print_by_display(display, *this)) {
        set_str(std::move(*text));
    } else {
        spend_steps(K_steps_per_trace_line);
        M_TRACE_ERROR("format bad display " << get_printf_string_as_written(display));
    }
}

// Picks the form anew from the type, whatever earlier formatting chose. A message whose A_integer
// is 0, and any type not tested here, keeps its form.
void C_value::format_reset() {
    M_TRACE_ENTER("format_reset", "");
    if (A_type == E_type_float) {
        set_text_form(E_text_float);
    } else if (A_type == E_type_integer || (A_type == E_type_msg && A_integer != 0)) {
        set_text_form(E_text_decimal);
    }
}

C_value C_value::sprintf_values(std::string_view printf_format, std::span<const C_value> values_to_print) {
    M_TRACE_ENTER("sprintf_values", "printf_format=" << printf_format);
    spend_steps_on_bytes(printf_format.size());
    // Without values the format itself is the result, its '%' signs unread.
    if (values_to_print.empty()) {
        return C_value(std::string(printf_format));
    }

    C_value result;
    std::string text;
    std::size_t idx_begin = append_literal_text(text, printf_format, 0);
    for (std::size_t value_idx = 0; idx_begin < printf_format.size(); ++value_idx) {
        M_CHECK_LT(value_idx, values_to_print.size());
        // The search starts behind the '%' of this conversion. In "a=%d b=%d" the first piece runs
        // from 2 to 7, "%d b="; the second search finds nothing, and the minimum turns that into
        // the size, 9.
        const std::size_t idx_format = std::min(printf_format.find('%', idx_begin + 1), printf_format.size());
        const std::string_view piece = printf_format.substr(idx_begin, idx_format - idx_begin);
        M_TRACE("str=" << text << "  str_format=" << piece << "  idx_begin=" << idx_begin
                       << "  idx_format=" << idx_format << "  value_idx=" << value_idx);

        const std::optional<T_conversion> conversion = parse_conversion(piece);
        if (!conversion) {
            M_FATAL("bad printf conversion " << get_printf_string_as_written(piece));
        }
        const C_value& value = values_to_print[value_idx];
        result.merge_bit_position(value);
        // A struct uses up its conversion but prints nothing, and the rest of the piece goes with
        // it: for "%d b=" the " b=" is missing too. Its bit position is still merged.
        if (value.A_type != E_type_struct) {
            spend_steps_on_bytes(value.get_own_text_size());
            append_converted(text, *conversion, value);
            text += piece.substr(conversion->size);
        }
        idx_begin = append_literal_text(text, printf_format, idx_format);
    }
    result.set_str(std::move(text));
    return result;
}

// A traced run prints from the text, which traces each piece, and so does a format that refuses the
// values: its error is the one that printing from the text raises.
C_value C_value::sprintf_values(const T_printf_format& printf_format,
                                std::span<const C_value> values_to_print) {
    // The loop below indexes the values and dereferences the conversions unchecked, so it depends
    // on can_print having accepted the count. The fallback comes before any steps are spent, as
    // the other overload charges for the format itself.
    if (is_tracing() || values_to_print.empty() || !printf_format.can_print(values_to_print.size()))
        [[unlikely]] {
        return sprintf_values(printf_format.text, values_to_print);
    }
    spend_steps_on_bytes(printf_format.text.size());
    C_value result;
    std::string text = printf_format.literal_text;
    for (std::size_t value_idx = 0; value_idx < printf_format.pieces.size(); ++value_idx) {
        const T_printf_format::T_piece& piece = printf_format.pieces[value_idx];
        const C_value& value = values_to_print[value_idx];
        result.merge_bit_position(value);
        if (value.A_type != E_type_struct) {
            spend_steps_on_bytes(value.get_own_text_size());
            append_converted(text, *piece.conversion, value);
            text += piece.rest_of_piece;
        }
        text += piece.literal_text;
    }
    result.set_str(std::move(text));
    return result;
}

}  // namespace morvane
