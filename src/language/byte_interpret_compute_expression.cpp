/*
 * Evaluates expression texts against a running interpretation, against data without input, or
 * against the type definitions alone. Each entry point parses the text into a T_expression and
 * then computes it; those that take a `kept` hand both steps to it, so that later calls skip the
 * parsing. Array names, byte counts and single words are handled on top of this.
 */
#include "language/byte_interpret_compute_expression.h"

#include <utility>

#include "common/get_number.h"
#include "common/text_tools.h"
#include "common/trace.h"

namespace morvane {
namespace {

T_expression parse_expression(const T_type_definitions& type_definitions, const std::string& text) {
    T_expression expression;
    expression.build_expression(type_definitions, text);
    return expression;
}

// Takes the brackets off from the right, so the texts are in reverse order: "x[i][j+1]" gives the
// name "x" and the texts "j+1", "i".
T_indexed_name parse_indexed_name(const std::string& text) {
    T_indexed_name parsed{text, {}, {}};
    for (std::string index;
         split_at_last_matching_brackets(parsed.name, '[', ']', parsed.name, index) == E_split_found;) {
        parsed.texts.push_back(index);
    }
    // Each index text has its kept expression at the same position, and compute_indexed_name
    // relies on both vectors having the same length.
    parsed.kept_expressions.resize(parsed.texts.size());
    return parsed;
}

std::string compute_indexed_name(T_context& context, const T_indexed_name& parsed,
                                 const T_data_names& names) {
    std::string name = parsed.name;
    for (std::size_t idx = 0; idx < parsed.texts.size(); ++idx) {
        const C_value value_index =
            compute_expression(context, parsed.texts[idx], names, parsed.kept_expressions[idx]);
        // An index that computes to a float or a text fails here, before it can become part of a
        // name.
        M_CHECK_EQ(value_index.get_type(), C_value::E_type_integer);
        // The name grows with each index, so the copying is charged by its present length before
        // the insertion.
        spend_steps_on_bytes(name.size());
        // Inserting right after the bare name undoes the reverse order: with j+1 = 7 and i = 3,
        // "x" becomes "x[7]" and then "x[3][7]". The last index is thus computed first.
        name.insert(parsed.name.size(), get_array_element_name({}, value_index.get_int()));
    }
    return name;
}

}  // namespace

C_value compute_expression(T_context& context, const std::string& text, const T_data_names& names,
                           const T_kept_expression& kept) {
    M_TRACE_ENTER("compute_expression", text);
    // `kept` is not given the text to compare, so one `kept` must stay with one text and one set
    // of definitions. The default argument is a new object for each call, which means parsing each
    // time.
    return kept.use([&] { return parse_expression(context.type_definitions, text); },
                    [&](const T_expression& expression) { return expression.compute(context, names); });
}

C_value compute_expression_no_io(const T_type_definitions& type_definitions, T_interpret_data& data,
                                 const std::string& text, const T_kept_expression& kept) {
    M_TRACE_ENTER("compute_expression_no_io", text);
    return kept.use(
        [&] { return parse_expression(type_definitions, text); },
        [&](const T_expression& expression) { return expression.compute_no_io(type_definitions, data); });
}

C_value compute_expression_static(const T_type_definitions& type_definitions, const std::string& text) {
    M_TRACE_ENTER("compute_expression_static", text);
    return parse_expression(type_definitions, text).compute_static(type_definitions);
}

std::string compute_expressions_in_array(T_context& context, const std::string& text,
                                         const T_data_names& names,
                                         const C_kept_parse<T_indexed_name>& kept) {
    M_TRACE_ENTER("compute_expressions_in_array", text);
    std::string result =
        kept.use([&] { return parse_indexed_name(text); },
                 [&](const T_indexed_name& parsed) { return compute_indexed_name(context, parsed, names); });
    M_TRACE("result=" << result);
    return result;
}

std::int32_t compute_size_expression(const T_type_definitions& type_definitions, T_interpret_data& data,
                                     const std::string& text, const T_kept_expression& kept) {
    // These two forms stand for no fixed size and are handled before the parser, which would
    // otherwise get them as expressions.
    if (text.empty() || text == std::string_view("*")) {
        return 0;
    }
    const C_value size = compute_expression_no_io(type_definitions, data, text, kept);
    // Integers are 64 bits wide, so the range is tested before the cast: 3000000000 gives -1
    // instead of a wrapped number. A negative size within the range is returned as computed.
    const bool is_valid =
        size.get_type() == C_value::E_type_integer && std::in_range<std::int32_t>(size.as_int());
    return is_valid ? static_cast<std::int32_t>(size.as_int()) : -1;
}

E_word_kind get_value_from_word(const T_type_definitions& type_definitions, T_interpret_data* P_data,
                                const std::string& word, C_value& value) {
    // The order decides what a word means. The integer test comes before the float test so that
    // "12" stays an integer, and a symbolic name hides a variable of the same name.
    if (std::int64_t integer = 0; get_number(word, &integer)) {
        value = C_value(integer);
    } else if (double number = 0; get_number(word, &number)) {
        value = C_value(number);
    } else if (type_definitions.get_value_of_symbolic_name(word, value)) {
        return E_word_value;
    } else if (const C_value* P_value =
                   P_data == nullptr ? nullptr : P_data->get_P_value_of_read_variable(word)) {
        // Copies the variable, so later changes to it do not reach `value`.
        value = *P_value;
    } else if (std::string text = word; remove_surrounding_quotes(text)) {
        value = C_value(std::move(text));
    } else {
        // Quoted texts were taken above, so a "*" within quotes is part of a value and only a bare
        // word becomes a pattern.
        return word.find('*') == std::string::npos ? E_word_unknown : E_word_pattern;
    }
    return E_word_value;
}

}  // namespace morvane
