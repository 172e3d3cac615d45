/*
 * Parses switch definitions, in which each case owns a list of fields. A plain switch labels its
 * cases with values, while a switch_expr gives a case a condition in parentheses. build_switch
 * handles the name and leaves the rest to build_switch_unnamed, which reads an optional case type
 * and then loops over the cases. For each one, build_case_label reads up to the colon, then
 * build_struct_fields reads the fields and hands back the word that opens the next case or closes
 * the switch.
 */
#include "common/text_tools.h"
#include "common/trace.h"
#include "language/build_definitions.h"
#include "language/byte_interpret_build_types_context.h"
#include "language/field_specifications.h"

namespace morvane {
namespace {

std::string read_case_value(std::istream& is) {
    std::string text;
    M_CHECK_AS("read_token_case_value (is, str_case_value)", read_token_case_value(is, text));
    return text;
}

// A quoted text, an integer, or a symbol, which belongs to the case type unless it says otherwise.
C_value build_case_value(const T_parser& parser, const std::string& case_type) {
    std::string text = read_case_value(parser.is);
    // Quotes decide before any conversion: a quoted 12 stays a string, while a bare 12 becomes an
    // integer and a bare 1.5 is refused below.
    const bool is_quoted = remove_surrounding_quotes(text);
    C_value value(text);
    if (is_quoted || value.try_convert_to_numeric() == C_value::E_type_integer) {
        return value;
    }
    if (value.is_numeric()) {
        M_FATAL("case value must be string, int or enum symbolic name");
    }
    // With case type color, red is looked up as color::red, while other::red is looked up as
    // written.
    return build_value_from_text(parser.type_definitions,
                                 text.find("::") == std::string::npos ? case_type + "::" + text : text);
}

// What stands between the entry word and the ":". True when that gives the case a value.
bool build_case_label(const T_parser& parser, const T_switch_definition& switch_def,
                      const std::string& entry_word, T_switch_case& switch_case) {
    if (entry_word == "default") {
        switch_case.is_default_case = true;
        return false;
    }
    if (entry_word == "case_") {
        // The expression is computed right here, during parsing, so it can depend only on what the
        // definitions hold at this point.
        switch_case.case_expression.build_expression(parser.type_definitions, read_case_value(parser.is));
        switch_case.case_value = switch_case.case_expression.compute_static(parser.type_definitions);
        return true;
    }
    if (entry_word != "case") {
        M_FATAL("Expected case, default or } instead of " << entry_word);
    }
    if (!switch_def.is_switch_expr) {
        switch_case.case_value = build_case_value(parser, switch_def.case_type);
        return true;
    }
    std::string condition;
    M_CHECK_AS("read_token_expression_parenthesis (is, str_case_expr)",
               read_token_expression_parenthesis(parser.is, condition));
    // The condition is kept as an expression, with no value yet, so the caller leaves this case
    // out of its type comparison.
    switch_case.case_expression.build_expression(parser.type_definitions, condition);
    return false;
}

}  // namespace

void build_switch(const T_parser& parser, const T_definition_head& head) {
    M_TRACE_ENTER("build_switch", "");
    std::string switch_name;
    M_CHECK_AS("read_token_type_simple (is, switch_name)", read_token_type_simple(parser.is, switch_name));
    if (build_forward_declaration(parser, T_type_definitions::E_type_switch, switch_name)) {
        return;
    }
    build_types_context_type_name_begin(switch_name);
    T_switch_definition switch_def;
    // Set before the body is read, because build_case_label chooses between value and condition by
    // it.
    switch_def.is_switch_expr = head.key_word == "switch_expr";
    build_switch_unnamed(parser, switch_def);
    parser.type_definitions.check_new_type_name(switch_name, T_type_definitions::E_type_switch,
                                                head.must_override);
    // Unlike a struct, the switch is stored only after its whole body has been read.
    parser.type_definitions.map_switch_definition[switch_name] = std::move(switch_def);
    build_types_context_type_name_end(switch_name);
}

void build_switch_unnamed(const T_parser& parser, T_switch_definition& switch_def) {
    M_TRACE_ENTER("build_switch_unnamed", "");
    M_CHECK_AS("read_token_simple_word (is, switch_def.case_type)",
               read_token_simple_word(parser.is, switch_def.case_type));
    // The case type may be left out. The word read is then the brace itself, so it is cleared and
    // no second brace is expected.
    if (switch_def.case_type == "{") {
        switch_def.case_type.clear();
    } else {
        read_token_key_word_specified(parser.is, {"{"});
    }

    std::string entry_word;
    M_CHECK_AS("read_token_key_word (is, end_flag)", read_token_key_word(parser.is, entry_word));
    // Marks that no case has given a value yet, so the first value is accepted whatever its type.
    constexpr C_value::E_type K_no_value_yet = C_value::E_type_float;
    C_value::E_type previous_type = K_no_value_yet;
    while (entry_word != "}") {
        // The reference holds only until the next emplace_back, which may move the cases, so each
        // turn takes a new one.
        T_switch_case& switch_case = switch_def.switch_cases.emplace_back();
        if (build_case_label(parser, switch_def, entry_word, switch_case)) {
            // A default between two values changes nothing: in case 1, default, case 2, the 2 is
            // compared with the 1. A text after the 1 is fatal.
            if (previous_type != K_no_value_yet && previous_type != switch_case.case_value.get_type()) {
                M_FATAL("switch case values must have the same type");
            }
            previous_type = switch_case.case_value.get_type();
        }
        read_token_key_word_specified(parser.is, {":"});
        entry_word = build_struct_fields(parser.with(E_field_context_other), switch_case.fields,
                                         {"case", "case_", "default", "}"});
    }
}

}  // namespace morvane
