// The entry of an interpretation, and the statements of its main text.
#include "interpreter/byte_interpret.h"

#include <optional>
#include <sstream>

#include "common/C_locale_numeric_C_temporary.h"
#include "common/bounds.h"
#include "common/byte_interpret_parse.h"
#include "common/text_tools.h"
#include "common/trace.h"
#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/control_flow.h"
#include "language/build_definitions.h"

namespace morvane {

namespace {

// A statement of a main text, once read: a failure names it on os_err.
bool frame_to_statement(T_context& context, const T_field_type_name& statement) {
    // A false return is what gets named here; an exception from the field goes past these lines to
    // the catch in interpret_frame.
    if (!frame_to_field(context, statement, {{}, statement.name})) {
        context.os_err << " type= " << statement.type << " variable= " << statement.name << '\n';
        return false;
    }
    return true;
}

// Whether interpret_frame hands a fatal error to report_fatal or just returns false. The report
// runs with the second value, so an error inside it cannot start another report.
enum E_fatal_error { E_fatal_error_reported, E_fatal_error_ignored };

// Declared ahead because report_fatal and interpret_frame call each other. The default template
// argument stands on the definition below, as C++ lets it be given once.
template <E_fatal_error K_fatal_error, class T_run>
bool interpret_frame(T_type_definitions& type_definitions, const std::uint8_t* P_bytes, std::size_t& size,
                     std::ostream& os_out, std::ostream& os_err, T_interpret_data& data, const T_run& run);

// Reported as the interpretation of the statement `fatal "explanation" ;` over the same bytes would report
// it, its trace included. The statement is built as data and never parsed: the explanation may hold quotes
// and packet data. Its argument is the quoted text, which a fatal command shows without the quotes. A fatal
// error of the report itself is not reported again.
void report_fatal(T_type_definitions& type_definitions, const std::uint8_t* P_bytes, std::size_t size,
                  std::ostream& os_out, std::ostream& os_err, T_interpret_data& data,
                  const std::string& explanation) {
    T_field_type_name statement;
    statement.type = "fatal";
    statement.name = '"' + explanation + '"';
    const C_step_budget_temporary::C_uncounted_temporary uncounted;
    // The nested run overwrites the by-value copy of size, so the caller's count is untouched. Its
    // result is dropped: the interpretation being reported has failed whatever the report gives.
    interpret_frame<E_fatal_error_ignored>(
        type_definitions, P_bytes, size, os_out, os_err, data, [&](T_context& context) {
            // Stands in for the trace line of frame_to_main, which this ready-built statement does
            // not go through.
            M_TRACE_ENTER("frame_to_main", "sizeof_bits=" << context.frame.A_remaining_bits
                                                          << " last_extracted_word=" << statement.type);
            return frame_to_statement(context, statement);
        });
}

// True when every statement succeeded. A jump that reaches the end of a statement is left pending.
bool frame_to_main_text(T_context& context, T_type_definitions& type_definitions, std::istream& main_text) {
    skip_blanks_and_comments(main_text);
    std::string word;
    // A text with no word in it is a success that reads nothing.
    if (!read_token_cfg(main_text, word, E_parser_cfg_words)) {
        return true;
    }
    // The word is a lookahead: frame_to_main enters with the first word of its statement and
    // leaves the first word of the next, or an empty one at the end. Parsing and running
    // alternate, so the text after a failure or a jump is not parsed.
    do {
        if (!frame_to_main(context, type_definitions, word, main_text)) {
            return false;
        }
    } while (!word.empty() && !context.jump);
    return true;
}

// The frame of one interpretation around `run`, which interprets the statements; its result is
// interpret_bytes's.
template <E_fatal_error K_fatal_error = E_fatal_error_reported, class T_run>
bool interpret_frame(T_type_definitions& type_definitions, const std::uint8_t* P_bytes, std::size_t& size,
                     std::ostream& os_out, std::ostream& os_err, T_interpret_data& data, const T_run& run) {
    M_TRACE_ENTER("interpret_bytes", "sizeof_bytes=" << size);
    const C_locale_numeric_C_temporary locale;
    const C_step_budget_temporary budget(size);
    const bool is_too_big = size > K_max_frame_bytes;
    // A size over the limit is not multiplied and narrowed to 32 bits; the frame is then empty. A
    // message of 3 bytes gives 24 bits.
    const auto sizeof_bits = is_too_big ? 0 : static_cast<std::int32_t>(size * 8);
    T_frame_data frame(P_bytes, 0, sizeof_bits);
    T_context context{type_definitions, frame, data, os_out, os_err};
    // The caller's data can serve several interpretations, the nested report among them, so the
    // count restarts here. The limit grows with the message: zero bytes leave K_max_iterations
    // alone.
    data.nb_of_iterations = 0;
    data.max_nb_of_iterations =
        K_max_iterations + K_max_iterations_per_byte * static_cast<std::int64_t>(size);

    T_decode_stream_frame decode_stream_frame;
    // Declared after the frame it points to, so it is destroyed first. It is optional so that it
    // can be released before the end of the function.
    std::optional<C_decode_stream_frame_temporary> binding(std::in_place, data, &decode_stream_frame);
    data.add_read_variable("internal_frame", C_value(data.get_frame_handle()));

    bool result = false;
    std::optional<std::string> fatal_explanation;
    try {
        // Raised inside the try, so that an oversized message takes the same path as a fatal error
        // of a statement.
        if (is_too_big) {
            M_FATAL("A message of " << size << " bytes is more than the limit of " << K_max_frame_bytes);
        }
        result = run(context);
        // A jump still pending after the last statement run found nothing to take it, and becomes
        // a fatal error. Its type is read before the reset clears it.
        if (context.jump) {
            fatal_explanation = get_jump_explanation(context.jump->type);
            context.jump.reset();
            result = false;
        }
    } catch (const C_byte_interpret_exception& exception) {
        // The end of the data gives no explanation and so no fatal report: stop_on_missing_data
        // has told the builder before throwing. The result is still false, as run did not return.
        if (exception.A_exception_type != E_exception_missing_data) {
            fatal_explanation = exception.get_explanation();
        }
    }
    if (fatal_explanation) {
        // Released before the report, which works on the same data and binds a decode stream frame
        // of its own.
        binding.reset();
        if constexpr (K_fatal_error == E_fatal_error_reported) {
            // A message too big to read is reported over none of its bytes.
            report_fatal(type_definitions, P_bytes, is_too_big ? 0 : size, os_out, os_err, data,
                         *fatal_explanation);
        }
        // Counted from where this frame stopped, not from where the report's frame did.
        size = is_too_big ? size : static_cast<std::size_t>(frame.get_remaining_bytes());
        return false;
    }
    // Set before the checks below, so the caller learns the bytes left on failure too: 10 bytes
    // with 4 read give 6. Whole bytes left over do not make the result false.
    size = is_too_big ? size : static_cast<std::size_t>(frame.get_remaining_bytes());
    // Success needs an end on a byte boundary. Five bits read leave 5 % 8 = 5 and fail; three more
    // make 8 % 8 = 0.
    if (result && (frame.A_initial_bit_offset + frame.get_bit_offset()) % 8 != 0) {
        result = false;
    }
    // Decoded bits that no statement read make the interpretation fail, with a trace line but no
    // fatal report.
    if (result && decode_stream_frame.get_unread_bits() != 0) {
        M_TRACE_ERROR("inside_frame_remaining_bits=" << decode_stream_frame.get_unread_bits()
                                                     << " should be zero");
        result = false;
    }
    return result;
}

// Parses the whole text before anything runs, with the same lookahead word as frame_to_main_text.
// An empty text gives an empty list, which frame_to_statements counts as a success.
T_fields build_statements(T_type_definitions& type_definitions, std::istream& main_text) {
    T_fields statements;
    skip_blanks_and_comments(main_text);
    std::string word;
    if (read_token_cfg(main_text, word, E_parser_cfg_words)) {
        do {
            word = build_field(T_parser{main_text, type_definitions}, std::move(word),
                               statements.emplace_back(), true);
        } while (!word.empty());
    }
    return statements;
}

// What frame_to_main does, for a statement parsed before.
bool frame_to_statements(T_context& context, const T_fields& statements) {
    for (const T_field_type_name& statement : statements) {
        if (!frame_to_statement(context, statement)) {
            return false;
        }
        // A pending jump skips the remaining statements yet returns true; interpret_frame then
        // turns it into a fatal error.
        if (context.jump) {
            break;
        }
    }
    return true;
}

}  // namespace

// On entry size is the length of the message, on return the bytes left unread. The stream is
// consumed as the statements run, so a second call needs it rewound or a new one.
bool interpret_bytes(T_type_definitions& type_definitions, const std::uint8_t* P_bytes, std::size_t& size,
                     std::istream& main_text, std::ostream& os_out, std::ostream& os_err,
                     T_interpret_data& data) {
    return interpret_frame(type_definitions, P_bytes, size, os_out, os_err, data, [&](T_context& context) {
        return frame_to_main_text(context, type_definitions, main_text);
    });
}

bool interpret_bytes_kept(T_type_definitions& type_definitions, const std::uint8_t* P_bytes,
                          std::size_t& size, const std::string& main_text, const C_kept_parse<T_fields>& kept,
                          std::ostream& os_out, std::ostream& os_err, T_interpret_data& data) {
    // Kept statements run without the trace lines that frame_to_main writes, so tracing goes back
    // to parsing the text statement by statement.
    if (is_tracing()) {
        return interpret_bytes_from_text(type_definitions, P_bytes, size, main_text, os_out, os_err, data);
    }
    return interpret_frame(type_definitions, P_bytes, size, os_out, os_err, data, [&](T_context& context) {
        const auto parse = [&] {
            // The text ends at its first null character, as in interpret_bytes_from_text, so both
            // ways see the same statements. Without one, find gives npos and substr keeps
            // everything.
            std::istringstream is(main_text.substr(0, main_text.find('\0')));
            return build_statements(type_definitions, is);
        };
        // Called within interpret_frame's try, so an interpretation exception from parsing is
        // handled like one from running.
        return kept.use(parse,
                        [&](const T_fields& statements) { return frame_to_statements(context, statements); });
    });
}

bool interpret_bytes_from_text(T_type_definitions& type_definitions, const std::uint8_t* P_bytes,
                               std::size_t& size, std::string_view main_text, std::ostream& os_out,
                               std::ostream& os_err, T_interpret_data& data) {
    std::istringstream is(std::string(main_text.substr(0, main_text.find('\0'))));
    return interpret_bytes(type_definitions, P_bytes, size, is, os_out, os_err, data);
}

bool frame_to_main(T_context& context, T_type_definitions& type_definitions, std::string& word,
                   std::istream& main_text) {
    M_TRACE_ENTER("frame_to_main",
                  "sizeof_bits=" << context.frame.A_remaining_bits << " last_extracted_word=" << word);
    T_field_type_name field;
    // The word already belongs to the next statement before this one runs, even if this one then
    // fails.
    word = build_field(T_parser{main_text, type_definitions}, std::move(word), field, true);
    return frame_to_statement(context, field);
}

// Both outputs are left alone when the text does not split, but are overwritten when it splits and
// the name is no switch. For example, kind(len) gives kind, resolved to its final type, and len.
bool is_a_switch_with_parameter(const T_type_definitions& type_definitions, std::string_view text,
                                std::string& name, std::string& parameter) {
    std::string before;
    std::string inside;
    if (split_at_last_matching_brackets(text, '(', ')', before, inside) != E_split_found) {
        return false;
    }
    name = type_definitions.get_final_type(before);
    parameter = std::move(inside);
    return type_definitions.is_a_switch(name);
}

}  // namespace morvane
