// The lexer under every reader of description text. It keeps bracketed groups and quoted texts whole;
// there is no escape character.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace morvane {

// The rules that end a token. They apply outside brackets and quotes only.
enum E_parser_cfg {
    E_parser_cfg_blank_ends = 0x01,
    E_parser_cfg_comments = 0x02,
    E_parser_cfg_comma_ends = 0x80,       // the comma is dropped, and a quoted text does not end the token
    E_parser_cfg_semicolon_ends = 0x100,  // ";" is a token of its own

    E_parser_cfg_words = 0x133,       // blank-separated words
    E_parser_cfg_expression = 0x173,  // words, also split between operands and operators
    E_parser_cfg_parameters = 0x1b2,  // everything up to "," or ";", blanks kept
};

// Appends to `result` up to and including the closer `end_of_str`, or, when that is 0, until a rule ends
// the token. False when the stream ends before any token, or inside "(", "[" or quotes.
bool append_to_string_until(std::istream& is, std::string& result, char end_of_str, E_parser_cfg cfg);
bool append_to_string_until_and_trim(std::istream& is, std::string& result, char end_of_str,
                                     E_parser_cfg cfg);

// The next token, after blanks and comments.
bool read_token_cfg(std::istream& is, std::string& token, E_parser_cfg cfg);

void skip_blanks(std::istream& is);
void skip_blanks_and_comments(std::istream& is);
// Whether only blanks and comments are left; they are skipped.
bool at_end_of_stream(std::istream& is);

// These append to `words`.
void read_all_tokens(std::istream& is, std::vector<std::string>& words, E_parser_cfg cfg);
void string_to_words(const std::string& text, std::vector<std::string>& words, E_parser_cfg cfg);

}  // namespace morvane
