/*
 * Cuts a character stream into tokens. append_to_string_until is the core: at top level
 * apply_top_level_rules decides whether a character is skipped, appended or ends the token, and an
 * opening bracket or quote makes it call itself through append_group until the closer. Characters
 * are peeked before they are taken, so one that belongs to the next token stays in the stream.
 * Newlines taken on the way are reported through build_types_context_new_line.
 */
#include "common/byte_interpret_parse.h"

#include <limits>
#include <optional>
#include <sstream>

#include "common/bounds.h"
#include "common/byte_interpret_common_fatal.h"
#include "common/characters.h"
#include "common/seam_new_line.h"
#include "common/text_tools.h"
#include "common/trace.h"

namespace morvane {
namespace {

T_nesting S_bracket_nesting{"Brackets and quotes", K_max_bracket_nesting};

std::optional<char> peek(std::istream& is) {
    const int next = is.good() ? is.peek() : EOF;
    return next == EOF ? std::nullopt : std::optional(static_cast<char>(next));
}

void consume(std::istream& is) {
    if (is.get() == '\n') {
        build_types_context_new_line(is);
    }
}

// The call to ignore takes the newline itself, so it is reported here and not by consume; a
// comment that runs to the end of the stream has none.
void skip_comment(std::istream& is) {
    is.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    if (!is.eof()) {
        build_types_context_new_line(is);
    }
}

bool is_word_char(char ch) {
    return is_identifier_char(ch) || ch == '.' || ch == ':';
}

// Splits where word and operator characters meet: "a==b" gives "a", "==" and "b". A '[' does not
// split, so "a[1]" stays whole, while '(' and '{' end the word before them.
bool ends_expression_word(char first, char ch) {
    return ch != '[' && (ch == '(' || ch == '{' || first == '(' || is_word_char(ch) != is_word_char(first));
}

enum E_verdict { E_verdict_append, E_verdict_skipped, E_verdict_complete };

// What the next character means outside brackets and quotes. It is consumed unless it is to be
// appended or belongs to the next token.
E_verdict apply_top_level_rules(std::istream& is, std::string& token, char ch, E_parser_cfg cfg) {
    if (is_blank(ch) && (token.empty() || (cfg & E_parser_cfg_blank_ends) != 0)) {
        consume(is);
        return token.empty() ? E_verdict_skipped : E_verdict_complete;
    }
    // Behind a token the ';' stays in the stream: "a;" gives "a" and, on the next call, ";".
    if (ch == ';' && (cfg & E_parser_cfg_semicolon_ends) != 0) {
        if (token.empty()) {
            consume(is);
            token += ';';
        }
        return E_verdict_complete;
    }
    // A comma ends even an empty token, so "a,,b" gives "a", "" and "b".
    if (ch == ',' && (cfg & E_parser_cfg_comma_ends) != 0) {
        consume(is);
        return E_verdict_complete;
    }
    if (token.empty()) {
        if (ch == '#' && (cfg & E_parser_cfg_comments) != 0) {
            skip_comment(is);
            return E_verdict_skipped;
        }
        return E_verdict_append;
    }
    const bool is_complete = (cfg == E_parser_cfg_expression && ends_expression_word(token.front(), ch)) ||
                             (cfg != E_parser_cfg_parameters && is_quote_char(ch));
    return is_complete ? E_verdict_complete : E_verdict_append;
}

bool append_group(std::istream& is, std::string& token, char closer, E_parser_cfg cfg) {
    const C_nesting_temporary nesting(S_bracket_nesting);
    return append_to_string_until_and_trim(is, token, closer, cfg);
}

}  // namespace

bool append_to_string_until(std::istream& is, std::string& result, char end_of_str, E_parser_cfg cfg) {
    M_TRACE_ENTER("append_to_string_until", "result=" << result << " end_of_str=" << int{end_of_str});
    const bool is_top_level = end_of_str == 0;
    while (const std::optional<char> next = peek(is)) {
        const char ch = *next;
        const E_verdict verdict =
            is_top_level ? apply_top_level_rules(is, result, ch, cfg) : E_verdict_append;
        if (verdict == E_verdict_complete) {
            return true;
        }
        if (verdict == E_verdict_skipped) {
            continue;
        }

        spend_steps(1);
        // A blank of any kind is stored as a space, in quotes too, while consume still sees a real
        // newline in the stream.
        result += is_blank(ch) ? ' ' : ch;
        consume(is);
        // The closer is tested before the openers, as a closing quote would otherwise open another
        // group.
        if (!is_top_level && ch == end_of_str) {
            return true;
        }
        // Between quotes, brackets and other quote signs are plain text.
        if (is_quote_char(end_of_str)) {
            continue;
        }

        if (ch == '(' || ch == '[') {
            if (!append_group(is, result, ch == '(' ? ')' : ']', cfg)) {
                return false;
            }
        } else if (is_quote_char(ch)) {
            if (!append_group(is, result, ch, cfg)) {
                return false;
            }
            if (is_top_level && (cfg & E_parser_cfg_comma_ends) == 0) {
                return true;
            }
        } else if (ch == '{' && !(is_top_level && result.size() == 1)) {
            // A lone "{" opens a body. Any other may stay open to the end of the stream.
            append_group(is, result, '}', cfg);
        }
    }
    // At the end of the stream a token begun at top level counts as complete; a group still
    // waiting for its closer fails.
    return is_top_level && !result.empty();
}

bool append_to_string_until_and_trim(std::istream& is, std::string& result, char end_of_str,
                                     E_parser_cfg cfg) {
    if (!append_to_string_until(is, result, end_of_str, cfg)) {
        return false;
    }
    // This matters where blanks do not end a token: under the parameters rules "a b , c" gives "a
    // b" and "c".
    if (!std::ranges::all_of(result, is_blank)) {
        remove_trailing_blanks(result);
    }
    return true;
}

bool read_token_cfg(std::istream& is, std::string& token, E_parser_cfg cfg) {
    token.clear();
    return !at_end_of_stream(is) && append_to_string_until_and_trim(is, token, 0, cfg);
}

void skip_blanks(std::istream& is) {
    // At the end of the stream '\0' is tested instead; it must not count as blank, or the loop
    // would not end.
    while (is_blank(peek(is).value_or('\0'))) {
        consume(is);
    }
}

void skip_blanks_and_comments(std::istream& is) {
    for (skip_blanks(is); peek(is) == '#'; skip_blanks(is)) {
        skip_comment(is);
    }
}

bool at_end_of_stream(std::istream& is) {
    skip_blanks_and_comments(is);
    return !is.good();
}

void read_all_tokens(std::istream& is, std::vector<std::string>& words, E_parser_cfg cfg) {
    for (std::string token; read_token_cfg(is, token, cfg);) {
        words.push_back(token);
    }
    // The loop also ends when the stream failed short of its end, which is fatal.
    if (!is.eof()) {
        M_FATAL("NOT eof !");
    }
}

void string_to_words(const std::string& text, std::vector<std::string>& words, E_parser_cfg cfg) {
    std::istringstream is(text);
    read_all_tokens(is, words, cfg);
}

}  // namespace morvane
