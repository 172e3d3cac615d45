#pragma once

#include <string>
#include <string_view>

namespace morvane {

// What the splitting functions return. They leave their outputs alone when nothing is found, and an
// output may be the text itself.
enum E_split_result { E_split_found = 0, E_split_not_found = 2 };

// At the first `open` and the `close` that matches it.
E_split_result split_at_matching_brackets(std::string_view text, char open, char close, std::string& before,
                                          std::string& inside, std::string& after);
// At the `open` that matches the `close` the text ends with; something must stand before it.
E_split_result split_at_last_matching_brackets(std::string_view text, char open, char close,
                                               std::string& before, std::string& inside);
// At the first `separator`.
E_split_result split_at_string(std::string_view text, std::string_view separator, std::string& before,
                               std::string& after);

// Inserted text is not searched again. An empty `old_text` changes nothing.
void replace_all(std::string& text, std::string_view old_text, std::string_view new_text);
[[nodiscard]] std::string replace_all(std::string&& text, std::string_view old_text,
                                      std::string_view new_text);

// Where `wanted` first stands in the text from `idx` on, or npos; in linear time.
std::size_t find_text(std::string_view text, std::string_view wanted, std::size_t idx = 0);

bool is_enclosed_by(std::string_view text, char open, char close);
// These remove one pair at most, and tell whether they did.
bool strip_enclosing_chars(std::string& text, char open, char close);
bool remove_surrounding_quotes(std::string& text);

// A text made only of blanks becomes empty.
void remove_trailing_blanks(std::string& text);

}  // namespace morvane
