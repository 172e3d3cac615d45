// Formats come from descriptions and even from packets, so none reaches the C library as it was
// written: each conversion is parsed here and printed with an argument of the kind it takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

constexpr int K_max_conversion_width = 999;  // and precision

enum E_conversion_kind { E_conversion_integer, E_conversion_float, E_conversion_text };

struct T_conversion {
    std::size_t size = 0;    // characters of the format, from the "%" to the letter
    std::uint8_t flags = 0;  // one bit for each of K_conversion_flags that the format holds
    int width = 0;
    int precision = -1;
    char letter = 0;
    E_conversion_kind kind = E_conversion_integer;

    bool has_flag(char flag) const;
    void append(std::string& text, std::int64_t number) const;
    void append(std::string& text, double number) const;
    // Applies the width, and the precision of "%s", to what `text` holds from `begin` on.
    void lay_out_text(std::string& text, std::size_t begin) const;
};

constexpr std::string_view K_conversion_flags = "-+ #0'";

// The conversion that `format` starts with. Length modifiers, "I64" included, are passed over: every
// integer has 64 bits. Nothing for "%n", "%p", "*", "1$", an unknown letter or an absurd width.
std::optional<T_conversion> parse_conversion(std::string_view format);

// Appends the text of `format` from `idx` to the next conversion, "%%" as "%". Returns where that
// conversion starts, or the size of the format.
std::size_t append_literal_text(std::string& text, std::string_view format, std::size_t idx);

// A format parsed once, to print many lists of values: the literal text before the first conversion,
// then each conversion with the texts after it ("%%" already made "%").
struct T_printf_format {
    struct T_piece {
        std::optional<T_conversion> conversion;  // nothing when it cannot be printed
        std::string rest_of_piece;               // what follows the conversion up to the next "%"
        std::string literal_text;                // from that "%" to the next conversion
    };

    // Whether `nb_of_values` values, one at least, print without a refusal.
    bool can_print(std::size_t nb_of_values) const {
        return are_conversions_valid && nb_of_values >= pieces.size();
    }

    std::string text;
    std::string literal_text;  // before the first conversion
    std::vector<T_piece> pieces;
    bool are_conversions_valid = true;
};

T_printf_format parse_printf_format(std::string text);

// Marks every conversion but those of texts and floats with "I64": "%08x" becomes "%08I64x".
void promote_printf_string_to_64bits(std::string& format);
// The same without steps and without trace; nothing for a format that the promotion refuses.
std::optional<std::string> get_promoted_printf_string(std::string_view format);
// What the writer of a promoted format wrote, for the messages that refuse it: "%08I64x" gives "%08x",
// "%I64I64d" gives "%I64d". A format that was not promoted comes back as it is.
std::string get_printf_string_as_written(std::string_view promoted);

}  // namespace morvane
