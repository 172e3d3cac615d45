// The front door of the interpreter, and its switchboard. Every statement and every field goes through
// two steps: frame_to_field calls the record's statement handler, frame_to_any applies the field's own
// settings (forget, hide or show, decoder, byte order) and calls its type handler. For a field of a list
// the element's handler puts those settings in force around the element's groups instead. Both handlers
// are chosen once per record by compute_frame_to_functions (declared with the language seam).
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "language/seam_interpreter.h"
#include "model/C_kept_parse.h"
#include "model/T_context.h"
#include "model/T_field_type_name.h"
#include "model/T_interpret_data.h"
#include "model/T_type_definitions.h"

namespace morvane {

// Interprets the bytes against the statements of `main_text`, as a struct body would hold them, and
// reports to the current builder. `size` is the number of bytes; on return, the whole bytes not read.
// False when a statement failed, the data ended, a fatal error or an uncaught break, continue or return
// ended the message (those are reported to the builder as a fatal command), the bits read are not a
// whole number of bytes, or decoded bits were left unread. Statements may add the dissector names they
// use to the type definitions. One call at a time for one `data`.
bool interpret_bytes(T_type_definitions& type_definitions, const std::uint8_t* P_bytes, std::size_t& size,
                     std::istream& main_text, std::ostream& os_out, std::ostream& os_err,
                     T_interpret_data& data);
// The same with the statements in a text, up to its first NUL.
bool interpret_bytes_from_text(T_type_definitions& type_definitions, const std::uint8_t* P_bytes,
                               std::size_t& size, std::string_view main_text, std::ostream& os_out,
                               std::ostream& os_err, T_interpret_data& data);

// The same with the statements parsed on the first call and kept in `kept` for the next ones; the
// main text must then be the same each time. Every statement is parsed before the first runs. A traced
// run reads the text as interpret_bytes_from_text does, so that the trace shows the same lines.
bool interpret_bytes_kept(T_type_definitions& type_definitions, const std::uint8_t* P_bytes,
                          std::size_t& size, const std::string& main_text, const C_kept_parse<T_fields>& kept,
                          std::ostream& os_out, std::ostream& os_err, T_interpret_data& data);

// Reads the statement that begins with `word` from `main_text` and interprets it. `word` receives the first
// word of the next statement, empty at the end of the text.
bool frame_to_main(T_context& context, T_type_definitions& type_definitions, std::string& word,
                   std::istream& main_text);

bool frame_to_field(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_any(T_context& context, const T_field_type_name& field, const T_data_names& names);
// frame_to_any for a field whose settings the caller has put in force itself, around the groups of its
// element.
bool frame_to_any_in_settings(T_context& context, const T_field_type_name& field, const T_data_names& names);

// A list of fields (a struct body, a switch case, a branch, a function body). A field that fails is
// noted on os_err and the list goes on, so the list never fails. Ends early, leaving it pending, when
// a field raises a jump.
bool frame_to_fields(T_context& context, const T_fields& fields, const T_data_names& names);

// "T(x)" with T a switch, or an alias of one: `name` receives the switch's own name, `parameter` x.
bool is_a_switch_with_parameter(const T_type_definitions& type_definitions, std::string_view text,
                                std::string& name, std::string& parameter);

}  // namespace morvane
