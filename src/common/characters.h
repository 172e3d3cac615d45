// The ASCII character classes, whatever the locale.
#pragma once

#include <algorithm>
#include <string_view>

namespace morvane {

constexpr bool is_one_of(char ch, std::string_view characters) {
    return std::ranges::find(characters, ch) != characters.end();
}
constexpr bool is_digit(char ch) {
    return ch >= '0' && ch <= '9';
}
constexpr bool is_letter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}
constexpr bool is_identifier_char(char ch) {
    return is_letter(ch) || is_digit(ch) || ch == '_';
}
constexpr bool is_blank(char ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}
constexpr bool is_graphic(char ch) {
    return ch > ' ' && ch <= '~';
}
constexpr bool is_quote_char(char ch) {
    return ch == '"' || ch == '\'';
}

}  // namespace morvane
