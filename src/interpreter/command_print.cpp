// print, debug_print, the expert commands and chrono: texts for os_out and for the builder.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/command_print_argument.h"
#include "interpreter/help_texts.h"
#include "language/seam_command_handlers.h"
#include "model/print_definitions.h"

namespace morvane {
namespace {

using T_output = void (*)(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                          std::string_view message);

// How a command word writes its texts. `word` is the command's own word, which the builder also gets
// through the field's type.
struct T_print_command {
    // A view, not a copy: it points into the field's type or at a literal, so a command must not
    // outlive the field it was made from.
    std::string_view word;
    bool is_print;        // its os_out lines have no "word : " before them
    bool is_debug_print;  // its entries also show the whole value
};

// A print gives the text alone, any other command "word : text". Only os_out gets this prefix; the
// builder receives the bare text.
void write_on_os_out(T_context& context, const T_print_command& command, std::string_view text) {
    M_WRITE_LINE(context.os_out, (command.is_print ? "" : command.word)
                                     << (command.is_print ? "" : " : ") << text);
}

// Writes one text, or one line for each variable the argument names, to os_out and through
// `output` to the builder. Whether `entries` was filled decides between the two; once it is
// filled, the returned value is not looked at.
bool frame_to_message(T_context& context, const T_field_type_name& field, const T_print_command& command,
                      const T_data_names& names, const std::string& argument, T_output output,
                      const C_kept_parse<T_print_arguments>& kept) {
    T_print_entries entries;
    // The argument takes the place of the simple name while the full name stays that of the
    // statement.
    const T_data_names argument_names{names.full, argument};
    const C_value value = compute_print_argument(context, argument, argument_names, entries, kept);
    if (entries.empty()) {
        const std::string text = value.as_string();
        write_on_os_out(context, command, text);
        output(context, field, names, text);
        return true;
    }
    // The texts are made before any is reported: the entries point into the store, which a builder may
    // change.
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    // A variable a.b that holds 5 gives "a.b -> 5"; debug_print adds two spaces and get_string of
    // the whole value.
    for (const auto& [name, P_attribute_value] : entries) {
        std::string& line = lines.emplace_back(name + " -> ");
        P_attribute_value->get_value().append_text_to(line);
        if (command.is_debug_print) {
            line += "  " + get_string(P_attribute_value->get_value());
        }
    }
    // Each line goes to os_out and then to the builder before the next one, so both see the same
    // order.
    for (const std::string& line : lines) {
        write_on_os_out(context, command, line);
        output(context, field, names, line);
    }
    return true;
}

// Serves the alias, struct and enum maps through the overloads of print_entry. The stream is
// tested once, before the loop, so that nothing is formatted for a stream that drops it.
template <class T_map>
void print_entries(std::ostream& os, const T_map& map, const char* prefix) {
    if (!is_discarding(os)) {
        for (const auto& entry : map) {
            print_entry(os, entry, prefix);
        }
    }
}

// The line on os_out has no "word : " before it, even for debug_print, and is the same text that
// the builder gets.
void print_and_output(T_context& context, const T_field_type_name& field, const T_data_names& names,
                      const std::string& text) {
    M_WRITE_LINE(context.os_out, text);
    output_print(context, field, names, text);
}

// The special arguments; false for any other.
bool print_special(T_context& context, const T_field_type_name& field, const T_print_command& command,
                   const T_data_names& names, std::string_view argument) {
    // These words are matched before any variable is looked up, so a variable called "struct" or
    // "position" cannot be printed by its bare name. The definitions go to os_out only; the
    // builder gets nothing for them.
    if (argument == "alias") {
        print_entries(context.os_out, context.type_definitions.map_alias_definition, "alias ");
    } else if (argument == "struct") {
        print_entries(context.os_out, context.type_definitions.map_struct_definition, "struct ");
    } else if (argument == "enum") {
        print_entries(context.os_out, context.type_definitions.map_enum_definition, "enum ");
    } else if (argument == "switch") {
        M_WRITE_LINE(context.os_out, command.word << ' ' << argument << " NOT implemented.");
    } else if (argument == "byte_order") {
        print_and_output(context, field, names,
                         std::string("data is ") + context.data.get_byte_order_str() + " and host is " +
                             T_interpret_byte_order::get_host_byte_order_str() +
                             " so integer or float read are " + (context.data.A_must_invert ? "" : "not ") +
                             "inverted.");
    } else if (argument == "output") {
        print_and_output(context, field, names, "output level = " + get_string(context.data.A_output_level));
    } else if (argument == "position") {
        // Only the low half of the address, as the reader of the text knows it.
        const std::string pointer =
            "Ptr = " +
            get_string(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(context.frame.A_P_bytes)));
        const std::string remaining = "Nb bits to read = " + get_string(context.frame.A_remaining_bits);
        // Two lines on os_out, but one text for the builder, joined by two spaces.
        M_WRITE_LINE(context.os_out, pointer << '\n' << remaining);
        output_print(context, field, names, pointer + "  " + remaining);
    } else if (argument == "all") {
        // The list must not hold "all" itself, or the recursion would have no end. As it stands,
        // it goes one level deep.
        for (std::string_view each :
             {"alias", "struct", "enum", "switch", "byte_order", "output", "position"}) {
            print_special(context, field, command, names, each);
        }
    } else if (argument == "help" || argument == "syntax") {
        if (!is_discarding(context.os_out)) {
            print_help(context.os_out);
        }
    } else {
        return false;
    }
    return true;
}

// print skips below level 0, debug_print below level 1.
bool frame_to_print_command(T_context& context, const T_field_type_name& field,
                            const T_print_command& command, const T_data_names& names,
                            const std::string& argument, const C_kept_parse<T_print_arguments>& kept) {
    // At level 0 a print is shown and a debug_print is not; from level 1 both are. A command that
    // is neither gets INT32_MIN, which no 32-bit level is below. A skipped command succeeds
    // without its argument being computed, so a faulty expression in it goes unnoticed at that
    // level.
    if (context.data.A_output_level < (command.is_debug_print ? 1 : command.is_print ? 0 : INT32_MIN)) {
        return true;
    }
    // Only an argument that is no special word is computed as a message. The command succeeds
    // either way.
    if (!print_special(context, field, command, names, argument)) {
        frame_to_message(context, field, command, names, argument, output_print, kept);
    }
    return true;
}

}  // namespace

// The command word comes from the field's type and the argument from its name. The parsed format
// is kept with the field, so it serves the next messages too.
template <E_print_kind K_kind>
bool frame_to_any_print(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    const T_print_command command{field.type, K_kind == E_print_kind_print,
                                  K_kind == E_print_kind_debug_print};
    return frame_to_print_command(context, field, command, names, field.name, field.kept_print_arguments);
}

template bool frame_to_any_print<E_print_kind_print>(T_context&, const T_field_type_name&,
                                                     const T_data_names&);
template bool frame_to_any_print<E_print_kind_debug_print>(T_context&, const T_field_type_name&,
                                                           const T_data_names&);

// Unlike print, this looks neither at the output level nor at the special words: "struct" is an
// ordinary word here. The builder is reached by output_cmd instead of output_print.
bool frame_to_any_cmd(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    return frame_to_message(context, field, {field.type, false, false}, names, field.name, output_cmd,
                            field.kept_print_arguments);
}

// The message goes out as for the other expert commands; only the false returned afterwards marks
// the field as failed.
bool frame_to_any_fatal(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    frame_to_any_cmd(context, field, names);
    return false;
}

// Printed as a print command's text, with the timing text as its name too.
bool frame_to_any_chrono(T_context& context, const T_field_type_name& field, const T_data_names&) {
    const std::string text = context.data.get_chrono_str(field.name);
    // The path starts again from an empty root, so the text does not appear under the struct that
    // holds the statement.
    const C_full_name root;
    const T_data_names names{root.with_element(text), text};
    // The kept parse is an empty one, as the text is made anew on each call and a parse kept from
    // an earlier call could belong to another text. Being run as a print, the text is hidden below
    // level 0, though get_chrono_str has been called by then.
    return frame_to_print_command(context, field, {"print", true, false}, names, text, {});
}

}  // namespace morvane
