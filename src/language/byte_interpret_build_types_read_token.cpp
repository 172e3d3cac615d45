/*
 * Turns the characters of a description into words, in stricter or looser forms depending on what
 * the grammar allows at that point. The plain readers build on read_token_simple_word, and the
 * ones that keep brackets or quotes whole go through read_token_cfg. Most report failure by their
 * result, while the parameter list and the expected key words end in a fatal error.
 */
#include "language/byte_interpret_build_types_read_token.h"

#include <algorithm>

#include "common/byte_interpret_common_fatal.h"
#include "common/characters.h"
#include "common/text_tools.h"
#include "common/trace.h"

namespace morvane {
namespace {

// Two quote characters, not an empty string: the readers hand over a quoted text with its quotes.
constexpr std::string_view K_empty_name = R"("")";

bool refuse(const std::string& word) {
    M_TRACE_ERROR("read_token_simple_word unexpected character into " << word);
    return false;
}

}  // namespace

bool read_token_simple_word(std::istream& is, std::string& word) {
    word.clear();
    if (at_end_of_stream(is)) {
        return false;
    }
    // A ";" ends a word but is a word itself when it comes first: "ab;" gives "ab" and leaves the
    // ";" for the next call, while ";x" gives ";" and leaves "x".
    for (char ch;
         word != ";" && is_graphic(ch = static_cast<char>(is.peek())) && (ch != ';' || word.empty());) {
        word += static_cast<char>(is.get());
    }
    return true;
}

// A refused word has already been taken from the stream and stays in `word`, so the caller can
// show it but cannot read it again.
bool read_token_simple_word_checked(std::istream& is, std::string& word, const char* refused_characters) {
    return read_token_simple_word(is, word) &&
           (refused_characters == nullptr || word.find_first_of(refused_characters) == std::string::npos ||
            refuse(word));
}

bool read_token_type_simple(std::istream& is, std::string& word) {
    return read_token_simple_word_checked(is, word, "{}()[]<>\"';");
}

bool read_token_key_word(std::istream& is, std::string& word) {
    // "{" is missing from the refused characters because it may stand alone. Inside a longer word,
    // as in "a{", it is refused here.
    return read_token_simple_word_checked(is, word, "}()[]<>\"';") &&
           (word == "{" || word.find('{') == std::string::npos || refuse(word));
}

bool read_token_right_any(std::istream& is, std::string& word) {
    // The end test comes first because it also moves past blanks and comments, so that peek sees
    // the first character of the word.
    const bool is_quoted = !at_end_of_stream(is) && is_quote_char(static_cast<char>(is.peek()));
    return is_quoted ? read_token_left_any(is, word) : read_token_simple_word(is, word);
}

bool read_token_field_name(std::istream& is, std::string& word) {
    const bool is_read = read_token_left_any(is, word);
    if (word == K_empty_name) {
        word.clear();
    }
    return is_read;
}

bool read_token_function_name(std::istream& is, std::string& word) {
    const bool is_read = read_token_simple_word(is, word);
    if (word == K_empty_name || word == "nil") {
        word.clear();
    }
    return is_read;
}

bool read_token_parameters_vector(std::istream& is, std::vector<std::string>& parameters, E_parser_cfg cfg) {
    std::string token;
    if (!read_token_cfg(is, token, cfg)) {
        return false;
    }
    if (!strip_enclosing_chars(token, '(', ')')) {
        M_FATAL("Expecting ( and ) for function parameters " << token);
    }
    string_to_words(token, parameters, E_parser_cfg_parameters);
    return true;
}

std::string read_token_key_word_specified(std::istream& is,
                                          std::initializer_list<std::string_view> expected) {
    std::string word;
    const bool is_read = read_token_simple_word(is, word);
    // The word is looked up only after a successful read, so the end of the file gets its own
    // wording in the message.
    if (is_read && std::ranges::find(expected, word) != expected.end()) {
        return word;
    }
    std::string choices;
    for (const std::string_view choice : expected) {
        choices.append(choices.empty() ? "" : " or ").append(choice);
    }
    M_FATAL("Expecting " << choices << " and found " << (is_read ? word : "nothing (end of file)"));
}

void read_token_end_of_statement(std::istream& is) {
    read_token_key_word_specified(is, {";"});
}

}  // namespace morvane
