#include "common/printf_format.h"

#include <algorithm>
#include <cstdio>

#include "common/bounds.h"
#include "common/characters.h"
#include "common/get_string.h"
#include "common/trace.h"

namespace morvane {
namespace {

constexpr std::string_view K_64bits_modifier = "I64";
constexpr std::int64_t K_steps_per_printed_number = 8;

// Too large a number stops at K_max_conversion_width + 1.
int take_number(std::string_view& rest) {
    int number = 0;
    for (; !rest.empty() && is_digit(rest.front()); rest.remove_prefix(1)) {
        number = std::min(number * 10 + (rest.front() - '0'), K_max_conversion_width + 1);
    }
    return number;
}

void skip_length_modifiers(std::string_view& rest) {
    while (!rest.empty()) {
        if (rest.starts_with(K_64bits_modifier)) {
            rest.remove_prefix(K_64bits_modifier.size());
        } else if (is_one_of(rest.front(), "hlLjzt")) {
            rest.remove_prefix(1);
        } else {
            return;
        }
    }
}

template <class T>
void append_printed(std::string& text, const T_conversion& conversion, const char* modifier, T number) {
    std::string format = "%";
    for (const char flag : std::string_view("-+ #0")) {
        if (conversion.has_flag(flag)) {
            format += flag;
        }
    }
    format.append("*.*").append(modifier) += conversion.letter;

    // A double has at most 309 digits before its point, so nothing is ever cut here; the clamp only
    // keeps a mistake in that reckoning from reading past the buffer.
    char printed[K_max_conversion_width + 400];
    const int size = std::clamp(std::snprintf(printed, sizeof printed, format.c_str(), conversion.width,
                                              conversion.precision, number),
                                0, static_cast<int>(sizeof printed) - 1);
    spend_steps(K_steps_per_printed_number + size);
    text.append(printed, size);
}

}  // namespace

bool T_conversion::has_flag(char flag) const {
    const std::size_t bit = K_conversion_flags.find(flag);
    return bit != std::string_view::npos && (flags & (1U << bit)) != 0;
}

void T_conversion::append(std::string& text, std::int64_t number) const {
    if (letter == 'c') {
        text += static_cast<char>(number);
        lay_out_text(text, text.size() - 1);
    } else if (letter == 'd' && flags == 0 && width == 0 && precision < 0) {
        append_integer(text, number);
    } else {
        append_printed(text, *this, "ll", static_cast<long long>(number));
    }
}

void T_conversion::append(std::string& text, double number) const {
    append_printed(text, *this, "", number);
}

void T_conversion::lay_out_text(std::string& text, std::size_t begin) const {
    if (kind == E_conversion_text && precision >= 0) {
        text.resize(std::min(text.size(), begin + precision));
    }
    if (text.size() < begin + width) {
        spend_steps_on_bytes(width);
        text.insert(has_flag('-') ? text.size() : begin, begin + width - text.size(), ' ');
    }
}

std::optional<T_conversion> parse_conversion(std::string_view format) {
    if (!format.starts_with('%')) {
        return std::nullopt;
    }
    T_conversion conversion;
    std::string_view rest = format.substr(1);
    for (; !rest.empty() && is_one_of(rest.front(), K_conversion_flags); rest.remove_prefix(1)) {
        conversion.flags |= static_cast<std::uint8_t>(1U << K_conversion_flags.find(rest.front()));
    }
    conversion.width = take_number(rest);
    if (rest.starts_with('.')) {
        rest.remove_prefix(1);
        conversion.precision = take_number(rest);
    }
    skip_length_modifiers(rest);
    if (rest.empty() || std::max(conversion.width, conversion.precision) > K_max_conversion_width) {
        return std::nullopt;
    }

    conversion.letter = rest.front();
    conversion.size = format.size() - rest.size() + 1;
    if (conversion.letter == 's') {
        conversion.kind = E_conversion_text;
    } else if (is_one_of(conversion.letter, "fFeEgGaA")) {
        conversion.kind = E_conversion_float;
    } else if (!is_one_of(conversion.letter, "diuoxXc")) {
        return std::nullopt;
    }
    return conversion;
}

std::size_t append_literal_text(std::string& text, std::string_view format, std::size_t idx) {
    while (true) {
        const std::size_t percent = std::min(format.find('%', idx), format.size());
        text += format.substr(idx, percent - idx);
        if (!format.substr(percent).starts_with("%%")) {
            return percent;
        }
        text += '%';
        idx = percent + 2;
    }
}

// Cuts the format where printing it does, so that each print only appends.
T_printf_format parse_printf_format(std::string text) {
    T_printf_format format;
    format.text = std::move(text);
    const std::string_view whole = format.text;
    std::size_t idx_begin = append_literal_text(format.literal_text, whole, 0);
    while (idx_begin < whole.size()) {
        const std::size_t idx_format = std::min(whole.find('%', idx_begin + 1), whole.size());
        const std::string_view piece = whole.substr(idx_begin, idx_format - idx_begin);
        T_printf_format::T_piece& parsed = format.pieces.emplace_back();
        parsed.conversion = parse_conversion(piece);
        if (parsed.conversion) {
            parsed.rest_of_piece = piece.substr(parsed.conversion->size);
        } else {
            format.are_conversions_valid = false;
        }
        idx_begin = append_literal_text(parsed.literal_text, whole, idx_format);
    }
    return format;
}

namespace {

struct T_promoted {
    std::string format;
    bool is_whole = true;  // false when the format ends inside a conversion: it is cut there
};

T_promoted promote(std::string_view format) {
    T_promoted promoted;
    std::string_view rest = format;
    const auto copy = [&](std::size_t size) {
        promoted.format += rest.substr(0, size);
        rest.remove_prefix(std::min(size, rest.size()));
    };

    for (copy(rest.find('%')); !rest.empty(); copy(rest.find('%'))) {
        if (rest.starts_with("%%")) {
            copy(2);
            continue;
        }
        copy(std::ranges::find_if(rest, is_letter) - rest.begin());
        if (rest.empty()) {
            promoted.is_whole = false;
            return promoted;
        }
        if (!is_one_of(rest.front(), "sfFeEgG")) {
            promoted.format += K_64bits_modifier;
        }
        copy(1);
    }
    return promoted;
}

}  // namespace

void promote_printf_string_to_64bits(std::string& format) {
    spend_steps(static_cast<std::int64_t>(format.size()));
    T_promoted promoted = promote(format);
    if (!promoted.is_whole) {
        format = std::move(promoted.format);
        spend_steps(K_steps_per_trace_line);
        M_TRACE_ERROR("bad printf format string gives >" << format << "< ");
        return;
    }
    if (promoted.format != format) {
        format = std::move(promoted.format);
        M_TRACE("promote_printf_string_to_64bits gives >" << format << "<");
    }
}

std::optional<std::string> get_promoted_printf_string(std::string_view format) {
    T_promoted promoted = promote(format);
    if (!promoted.is_whole) {
        return std::nullopt;
    }
    return std::move(promoted.format);
}

// Walks the format as the promotion does, and takes out the marker where the promotion puts it: before
// the first letter of each conversion.
std::string get_printf_string_as_written(std::string_view promoted) {
    std::string written;
    std::string_view rest = promoted;
    const auto copy = [&](std::size_t size) {
        written += rest.substr(0, size);
        rest.remove_prefix(std::min(size, rest.size()));
    };
    for (copy(rest.find('%')); !rest.empty(); copy(rest.find('%'))) {
        if (rest.starts_with("%%")) {
            copy(2);
            continue;
        }
        copy(std::ranges::find_if(rest, is_letter) - rest.begin());
        if (rest.starts_with(K_64bits_modifier)) {
            rest.remove_prefix(K_64bits_modifier.size());
        }
        copy(1);
    }
    return written;
}

}  // namespace morvane
