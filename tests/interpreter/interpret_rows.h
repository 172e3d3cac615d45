// Interpreter tests as rows: a description, the bytes of a message, and what comes out of it.
//
// The description holds definitions, then the statements of the main text, as a struct body would hold
// them. The bytes are hexadecimal digits, with blanks allowed anywhere between them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/C_byte_interpret_builder.h"
#include "model/T_interpret_data.h"
#include "model/T_type_definitions.h"

namespace morvane::test {

// Writes one line for every report it receives:
//   NAME = DISPLAY              a value, followed by "  [error]" when a check failed
//   raw NAME BITS KIND          raw data, KIND being raw, subproto or insproto, "  [decoded]" appended
//                               for bytes of the decode stream
//   { NAME                      a group begins
//   } NAME BITS                 it ends, having consumed BITS
//   summary NAME: TEXT          a group's summary
//   error NAME: MESSAGE         a field's error
//   missing NAME: MESSAGE       the data ended
//   WORD NAME: MESSAGE          a command: chat, note, warning, error, fatal, print, debug_print
// NAME is the full data name; an empty one is written as it is.
class C_recording_builder : public C_byte_interpret_builder {
public:
    void interpret_builder_value(const T_context& context, const T_field_type_name& field,
                                 const T_data_names& names, const T_output_value& value) override;
    void interpret_builder_raw_data(const T_context& context, const T_field_type_name& field,
                                    const T_data_names& names, const T_output_raw_data& raw_data) override;
    void interpret_builder_group_begin(const T_context& context, const T_field_type_name& field,
                                       const T_data_names& names) override;
    void interpret_builder_group_append_text(const T_context& context, const T_data_names& names,
                                             std::string_view text) override;
    void interpret_builder_group_end(const T_context& context, const T_field_type_name& field,
                                     const T_data_names& names, std::int32_t bit_count) override;
    void interpret_builder_error(const T_context& context, const T_field_type_name& field,
                                 const T_data_names& names, std::string_view message) override;
    void interpret_builder_missing_data(const T_context& context, const T_field_type_name& field,
                                        const T_data_names& names, std::string_view message) override;
    void interpret_builder_cmd_expert(const T_context& context, const T_field_type_name& field,
                                      const T_data_names& names, std::string_view message) override;
    void interpret_builder_cmd_print(const T_context& context, const T_field_type_name& field,
                                     const T_data_names& names, std::string_view message) override;

    std::string record;
};

std::vector<std::uint8_t> bytes_from_hex(std::string_view hex);

// What one interpretation gave.
struct T_interpreted {
    bool is_ok = false;          // what interpret_bytes returned
    std::size_t bytes_left = 0;  // the whole bytes not read
    std::string out;             // os_out
    std::string err;             // os_err
    std::string record;          // the builder's lines
    std::string trace;           // when traced, at level 2
};

// A protocol read from a description, and interpreted as often as wanted. Fatal errors while reading
// the description pass through, and leave no trace for the next description.
class C_interpret_rows {
public:
    explicit C_interpret_rows(std::string_view description);

    // Against the main text of the description, with a fresh state each time unless `P_data` is given.
    T_interpreted interpret(std::string_view hex, bool is_traced = false, T_interpret_data* P_data = nullptr);
    // The same through interpret_bytes_kept, whose parse is kept across the calls.
    T_interpreted interpret_kept(std::string_view hex, bool is_traced = false);

    T_type_definitions type_definitions;
    std::string main_text;
    C_kept_parse<T_fields> kept_main_text;
};

// The description read and interpreted once.
T_interpreted interpret_row(std::string_view description, std::string_view hex, bool is_traced = false);

// A row of a table: `expected_out` is compared with os_out.
struct T_row {
    std::string_view description;
    std::string_view hex;
    std::string_view expected_out;
};

}  // namespace morvane::test
