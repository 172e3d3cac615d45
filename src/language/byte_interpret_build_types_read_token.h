// The kinds of word that a description is made of. Each reader skips blanks and comments first, and
// returns false at the end of the input or for a word it refuses.
#pragma once

#include <initializer_list>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_interpret_parse.h"

namespace morvane {

// Printable characters up to a blank or ";", or the word ";" itself. Brackets and quotes mean nothing.
bool read_token_simple_word(std::istream& is, std::string& word);
// A word holding one of the refused characters is refused after an error line in the trace; null refuses
// nothing.
bool read_token_simple_word_checked(std::istream& is, std::string& word, const char* refused_characters);
// The name of a definition.
bool read_token_type_simple(std::istream& is, std::string& word);
// A word without brackets, or "{".
bool read_token_key_word(std::istream& is, std::string& word);
// A quoted text with its quotes, or a simple word.
bool read_token_right_any(std::istream& is, std::string& word);
// In these two "" is the empty name, and for a function "nil" is too.
bool read_token_field_name(std::istream& is, std::string& word);
bool read_token_function_name(std::istream& is, std::string& word);
// Appends the comma-separated texts of a list in parentheses. Any other token is fatal.
bool read_token_parameters_vector(std::istream& is, std::vector<std::string>& parameters,
                                  E_parser_cfg cfg = E_parser_cfg_words);

// One word, with its brackets and quotes whole.
inline bool read_token_left_any(std::istream& is, std::string& word) {
    return read_token_cfg(is, word, E_parser_cfg_words);
}
// Everything up to "," or ";".
inline bool read_token_expression_any(std::istream& is, std::string& text) {
    return read_token_cfg(is, text, E_parser_cfg_parameters);
}

// The same readers under the name of what they read.
constexpr auto read_token_type_complex = read_token_left_any;
constexpr auto read_token_expression_parenthesis = read_token_left_any;
constexpr auto read_token_parameters = read_token_left_any;
constexpr auto read_token_enum_symbolic = read_token_left_any;
constexpr auto read_token_enum_value = read_token_right_any;
constexpr auto read_token_case_value = read_token_right_any;
constexpr auto read_token_include_name = read_token_right_any;

// The next word, which must be one of these: anything else is fatal.
std::string read_token_key_word_specified(std::istream& is, std::initializer_list<std::string_view> expected);
void read_token_end_of_statement(std::istream& is);

}  // namespace morvane
