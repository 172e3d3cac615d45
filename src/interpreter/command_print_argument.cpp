/*
 * Turns the argument of a print command, or the summary of a struct, into a value to show. Both
 * public functions first try compute_text_or_format, which deals with quoted texts and formats,
 * and look the text up as a word only when that gives nothing. They differ in what a found word
 * becomes: a pointer into the store, or a text with the value in it. Parsing a format is kept
 * apart from computing it, so that one parse can serve many messages while its expressions are
 * computed for each.
 */
#include "interpreter/command_print_argument.h"

#include <optional>
#include <vector>

#include "common/byte_interpret_parse.h"
#include "common/printf_format.h"
#include "common/text_tools.h"
#include "interpreter/commands.h"
#include "language/byte_interpret_compute_expression.h"

namespace morvane {
namespace {

// The text must have its parentheses, as the first and last characters are dropped unseen. ("%d
// %d", a, b+1) gives the format %d %d and the texts a and b+1; an empty list leaves the format as
// constructed and no texts.
T_print_arguments parse_print_arguments(const std::string& text) {
    std::vector<std::string> words;
    string_to_words(text.substr(1, text.size() - 2), words, E_parser_cfg_parameters);
    T_print_arguments parsed;
    if (!words.empty()) {
        std::string format = words.front();
        remove_surrounding_quotes(format);
        // This rewrites the text of the format, so it must come before the parse.
        promote_printf_string_to_64bits(format);
        parsed.format = parse_printf_format(std::move(format));
        parsed.texts.assign(words.begin() + 1, words.end());
    }
    // One slot for each text, at the same index. They are made here because compute_format
    // receives the parse as const and indexes both vectors together.
    parsed.kept_expressions.resize(parsed.texts.size());
    return parsed;
}

C_value compute_format(T_context& context, const T_print_arguments& parsed, const T_data_names& names) {
    std::vector<C_value> values;
    values.reserve(parsed.texts.size());
    for (std::size_t idx = 0; idx < parsed.texts.size(); ++idx) {
        values.push_back(compute_expression(context, parsed.texts[idx], names, parsed.kept_expressions[idx]));
    }
    return C_value::sprintf_values(parsed.format, values);
}

// What a quoted text or a format gives; nothing for a plain word.
std::optional<C_value> compute_text_or_format(T_context& context, const std::string& text,
                                              const T_data_names& names,
                                              const C_kept_parse<T_print_arguments>& kept) {
    // Quotes are tested first, so "(a)" within quotes stays plain text. What stands between the
    // quotes is returned unchanged.
    if (is_enclosed_by(text, '"', '"') || is_enclosed_by(text, '\'', '\'')) {
        return C_value(text.substr(1, text.size() - 2));
    }
    if (is_enclosed_by(text, '(', ')')) {
        // The kept parse must belong to this same text: nothing here compares the two. The result
        // is a value of its own, not a reference into the parse.
        return kept.use(
            [&] { return parse_print_arguments(text); },
            [&](const T_print_arguments& parsed) { return compute_format(context, parsed, names); });
    }
    return std::nullopt;
}

}  // namespace

C_value compute_print_argument(T_context& context, const std::string& argument, const T_data_names& names,
                               T_print_entries& entries, const C_kept_parse<T_print_arguments>& kept) {
    if (std::optional<C_value> value = compute_text_or_format(context, argument, names, kept)) {
        return std::move(*value);
    }
    C_value found;
    // Only the kind of the word matters here; `found` is not read. The entry points at the stored
    // attribute value, which lets debug_print show more than the text.
    switch (get_value_from_word(context.type_definitions, &context.data, argument, found)) {
        case E_word_value:
            entries.emplace_back(argument, &context.data.get_attribute_value_of_read_variable(argument));
            break;
        case E_word_pattern:
            context.data.get_multiple_P_attribute_value_of_read_variable(argument, entries);
            break;
        case E_word_unknown:
            break;
    }
    // Stands for the argument when `entries` stays empty: an unknown word, or a pattern that
    // matched nothing, is shown as it was written.
    return C_value(argument);
}

// Like a print argument, but a word that names a value gives word + " -> " + the value's text, and any
// other word the word itself.
C_value compute_print_expression(T_context& context, const std::string& text,
                                 const C_kept_parse<T_print_arguments>& kept, const T_data_names& names) {
    if (std::optional<C_value> value = compute_text_or_format(context, text, names, kept)) {
        return std::move(*value);
    }
    C_value found;
    // A pattern is not expanded here, so a word with a "*" comes out as itself.
    if (get_value_from_word(context.type_definitions, &context.data, text, found) == E_word_value) {
        return C_value(text + " -> " + found.as_string());
    }
    return C_value(text);
}

}  // namespace morvane
