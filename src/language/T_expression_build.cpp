// From text to tree. There are no precedence levels: the words are split at the first operator of
// K_operators that stands among them.
#include <algorithm>
#include <optional>

#include "common/bounds.h"
#include "common/byte_interpret_parse.h"
#include "common/text_tools.h"
#include "common/trace.h"
#include "language/builtin_functions.h"
#include "language/byte_interpret_compute_expression.h"
#include "model/T_expression.h"

namespace morvane {
namespace {

using T_words = std::span<const std::string>;

// An operator word as a number, for comparisons that are cheap: no operator has more than two
// characters. 0 for a word that cannot be one.
constexpr unsigned get_operator_code(std::string_view word) {
    if (word.empty() || word.size() > 2) {
        return 0;
    }
    return static_cast<unsigned char>(word[0]) |
           (word.size() == 2 ? static_cast<unsigned char>(word[1]) << 8 : 0U);
}

struct T_operator {
    constexpr T_operator(std::string_view operator_word, T_expression::E_operation operator_operation,
                         bool is_split_at_last)
        : word(operator_word),
          code(get_operator_code(operator_word)),
          operation(operator_operation),
          splits_at_last(is_split_at_last) {}

    std::string_view word;
    unsigned code;
    T_expression::E_operation operation;
    bool splits_at_last;
};

// Loosest first. Stored descriptions rely on this order, odd as it is: a*b/c is a*(b/c).
constexpr T_operator K_operators[] = {
    {"?", T_expression::E_operation_condition, false},
    {"&&", T_expression::E_operation_logical_and, false},
    {"||", T_expression::E_operation_logical_or, false},
    {"&", T_expression::E_operation_bit_and, false},
    {"|", T_expression::E_operation_bit_or, false},
    {"^", T_expression::E_operation_bit_xor, false},
    {"<<", T_expression::E_operation_bit_shift_left, false},
    {">>", T_expression::E_operation_bit_shift_right, false},
    {"==", T_expression::E_operation_equal, false},
    {"!=", T_expression::E_operation_not_equal, false},
    {"<=", T_expression::E_operation_less_or_equal, false},
    {">=", T_expression::E_operation_greater_or_equal, false},
    {"<", T_expression::E_operation_less, false},
    {">", T_expression::E_operation_greater, false},
    {"+", T_expression::E_operation_addition, false},
    {"-", T_expression::E_operation_subtraction, true},
    {"*", T_expression::E_operation_multiply, false},
    {"//", T_expression::E_operation_divide_float, true},
    {"/", T_expression::E_operation_divide_c, true},
    {"%", T_expression::E_operation_modulo, true},
    {"**", T_expression::E_operation_pow, false},
};

T_nesting S_expression_nesting{"Operators and parentheses", K_max_expression_nesting};

const T_operator* get_P_operator(std::string_view word) {
    const unsigned code = get_operator_code(word);
    if (code == 0) {
        return nullptr;
    }
    for (const T_operator& op : K_operators) {
        if (op.code == code) {
            return &op;
        }
    }
    return nullptr;
}

struct T_split {
    const T_operator* P_operator;
    std::size_t idx;
};

std::optional<T_split> find_split(T_words words) {
    std::optional<T_split> split;
    for (std::size_t idx = 0; idx < words.size(); ++idx) {
        spend_steps_on_bytes(words[idx].size());
        const T_operator* P_operator = get_P_operator(words[idx]);
        if (P_operator != nullptr && (!split || P_operator < split->P_operator ||
                                      (P_operator == split->P_operator && P_operator->splits_at_last))) {
            split = {P_operator, idx};
        }
    }
    return split;
}

std::string join_words(T_words words) {
    std::string text;
    for (const std::string& word : words) {
        text.append(word) += ' ';
    }
    return text;
}

[[noreturn]] void raise_bad_expression(T_words words) {
    for (std::size_t idx = 0; idx < words.size(); ++idx) {
        spend_steps(K_steps_per_trace_line);
        M_TRACE_ERROR("words[" << idx << "] = " << words[idx]);
    }
    M_FATAL("Bad expression (" << join_words(words) << ")");
}

// The minus at `idx` takes the one word after it.
std::vector<std::string> negate_next_word(T_words words, std::size_t idx) {
    std::vector<std::string> rewritten(words.begin(), words.end());
    rewritten[idx + 1] = "(0-" + words[idx + 1] + ")";
    rewritten.erase(rewritten.begin() + static_cast<std::ptrdiff_t>(idx));
    return rewritten;
}

}  // namespace

void T_expression::build_expression(const T_type_definitions& type_definitions, const std::string& text) {
    build_expression_str(type_definitions, text);
    pre_compute_expression(type_definitions);
}

void T_expression::build_expression_str(const T_type_definitions& type_definitions, const std::string& text) {
    M_TRACE_ENTER("build_expression_str", text);
    spend_steps(K_steps_per_parsed_node);
    if (A_input_text.empty()) {
        A_input_text = text;
    }
    std::vector<std::string> words;
    string_to_words(text, words, E_parser_cfg_expression);
    if (words.empty()) {
        M_FATAL("Empty expression.");
    }
    if (words.size() > 1 || words.front() != text) {
        build_expression_words(type_definitions, words);
    } else {
        const C_nesting_temporary nesting(S_expression_nesting);
        build_single_word(type_definitions, text);
    }
}

void T_expression::build_single_word(const T_type_definitions& type_definitions, const std::string& word) {
    if (std::string inside = word; strip_enclosing_chars(inside, '(', ')')) {
        build_expression_str(type_definitions, inside);
    } else if (word.find(']') != std::string::npos && !remove_surrounding_quotes(inside)) {
        build_expression_array(type_definitions, word);
    } else if (get_value_from_word(type_definitions, nullptr, word, A_value) == E_word_value) {
        A_type = E_type_value;
    } else if (is_a_valid_name(word, '.')) {
        A_type = E_type_variable;
        A_variable_or_function_name = word;
    } else {
        M_FATAL("Does not understand expression '" << word << "'");
    }
}

void T_expression::build_expression_words(const T_type_definitions& type_definitions, T_words words) {
    const C_nesting_temporary nesting(S_expression_nesting);
    if (A_input_text.empty()) {
        A_input_text = join_words(words);
    }
    const std::optional<T_split> split = find_split(words);
    if (!split) {
        if (words.size() == 1) {
            return build_expression_str(type_definitions, words.front());
        }
        return words.size() == 2 ? build_function_call(type_definitions, words) : raise_bad_expression(words);
    }

    const auto [P_operator, idx] = *split;
    const bool is_minus = P_operator->operation == E_operation_subtraction;
    if (idx == 0 && !is_minus) {
        M_FATAL("Found operator " << words.front() << " at the beginning of expression (" << join_words(words)
                                  << ")");
    }
    if (idx + 1 == words.size()) {
        M_FATAL("Found operator " << words.back() << " at the end of expression (" << join_words(words)
                                  << ")");
    }
    if (is_minus && (idx == 0 || get_P_operator(words[idx - 1]) != nullptr)) {
        return build_expression_words(type_definitions, negate_next_word(words, idx));
    }

    A_type = E_type_operation;
    A_operation = P_operator->operation;
    A_operands.emplace_back().build_expression_words(type_definitions, words.first(idx));
    if (A_operation == E_operation_condition) {
        build_condition_branches(type_definitions, words.subspan(idx + 1));
    } else {
        A_operands.emplace_back().build_expression_words(type_definitions, words.subspan(idx + 1));
    }
}

void T_expression::build_condition_branches(const T_type_definitions& type_definitions, T_words words) {
    const auto colon = std::ranges::find(words, ":");
    if (colon == words.begin()) {
        M_FATAL("Found separator : directly after ? expression (" << join_words(words) << ")");
    }
    if (colon == words.end()) {
        M_FATAL("Found separator : at the end of ? expression (" << join_words(words) << ")");
    }
    A_operands.emplace_back().build_expression_words(type_definitions, {words.begin(), colon});
    A_operands.emplace_back().build_expression_words(type_definitions, {colon + 1, words.end()});
}

void T_expression::build_function_call(const T_type_definitions& type_definitions, T_words words) {
    const std::string& name = words[0];
    A_type = E_type_function_call;
    A_variable_or_function_name = name;
    A_P_builtin = get_P_builtin_function(name);
    // It takes any number of parameters, so it has no prototype.
    const bool is_print = name == "print";
    A_P_function = is_print ? nullptr : type_definitions.get_P_function(name);
    if (A_P_function == nullptr && !is_print) {
        M_FATAL("Function " << name << " does not exist.");
    }

    std::string inside = words[1];
    if (!strip_enclosing_chars(inside, '(', ')')) {
        M_FATAL("Bad function parameters (" << words[1] << ")");
    }
    std::vector<std::string> parameters;
    string_to_words(inside, parameters, E_parser_cfg_parameters);
    for (const std::string& parameter : parameters) {
        A_operands.emplace_back().build_expression_str(type_definitions, parameter);
    }

    // The count of parameters is checked here, when the description is read, rather than at each call:
    // a wrong call is a load error that names it, not a fatal error in some packet. A description may
    // override a prototype, but not the built-in behind it.
    if ((A_P_function != nullptr && parameters.size() < A_P_function->nb_of_mandatory_parameters) ||
        (A_P_builtin != nullptr && parameters.size() < A_P_builtin->nb_of_mandatory_parameters)) {
        M_FATAL("Too few parameters for function " << name);
    }
    if (A_P_function != nullptr && parameters.size() > A_P_function->parameters.size()) {
        M_FATAL("Too many parameters for function " << name);
    }
}

void T_expression::build_expression_array(const T_type_definitions& type_definitions,
                                          const std::string& word) {
    M_TRACE_ENTER("build_expression_array", word);
    std::string rest = word;
    std::string before;
    std::string str_array_index;
    while (split_at_matching_brackets(rest, '[', ']', before, str_array_index, rest) == E_split_found) {
        A_variable_or_function_name += before + "[]";
        M_CHECK_NOT_EMPTY(str_array_index);
        A_operands.emplace_back().build_expression_str(type_definitions, str_array_index);
    }
    A_variable_or_function_name += rest;
    A_type = E_type_variable;
    M_TRACE("A_variable_or_function_name=" << A_variable_or_function_name);
}

}  // namespace morvane
