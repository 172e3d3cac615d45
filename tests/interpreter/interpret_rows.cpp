#include "interpret_rows.h"

#include <sstream>
#include <stdexcept>

#include "common/trace.h"
#include "interpreter/byte_interpret.h"
#include "language/byte_interpret_build_types.h"
#include "language/byte_interpret_build_types_context.h"

namespace morvane::test {

namespace {

template <class T_write>
void add_line(std::string& record, const T_write& write) {
    std::ostringstream os;
    write(static_cast<std::ostream&>(os));
    record += os.str();
    record += '\n';
}

const char* get_kind_text(E_raw_data_kind kind) {
    switch (kind) {
        case E_raw_data_subproto:
            return "subproto";
        case E_raw_data_insproto:
            return "insproto";
        default:
            return "raw";
    }
}

}  // namespace

void C_recording_builder::interpret_builder_value(const T_context&, const T_field_type_name&,
                                                  const T_data_names& names, const T_output_value& value) {
    add_line(record, [&](std::ostream& os) {
        os << names.full << " = " << value.attribute.as_display_string()
           << (value.is_error ? "  [error]" : "");
    });
}

void C_recording_builder::interpret_builder_raw_data(const T_context&, const T_field_type_name&,
                                                     const T_data_names& names,
                                                     const T_output_raw_data& raw_data) {
    add_line(record, [&](std::ostream& os) {
        os << "raw " << names.full << ' ' << raw_data.bit_count << ' ' << get_kind_text(raw_data.kind)
           << (raw_data.in_decode_stream ? "  [decoded]" : "");
    });
}

void C_recording_builder::interpret_builder_group_begin(const T_context&, const T_field_type_name&,
                                                        const T_data_names& names) {
    add_line(record, [&](std::ostream& os) { os << "{ " << names.full; });
}

void C_recording_builder::interpret_builder_group_append_text(const T_context&, const T_data_names& names,
                                                              std::string_view text) {
    add_line(record, [&](std::ostream& os) { os << "summary " << names.full << ": " << text; });
}

void C_recording_builder::interpret_builder_group_end(const T_context&, const T_field_type_name&,
                                                      const T_data_names& names, std::int32_t bit_count) {
    add_line(record, [&](std::ostream& os) { os << "} " << names.full << ' ' << bit_count; });
}

void C_recording_builder::interpret_builder_error(const T_context&, const T_field_type_name&,
                                                  const T_data_names& names, std::string_view message) {
    add_line(record, [&](std::ostream& os) { os << "error " << names.full << ": " << message; });
}

void C_recording_builder::interpret_builder_missing_data(const T_context&, const T_field_type_name&,
                                                         const T_data_names& names,
                                                         std::string_view message) {
    add_line(record, [&](std::ostream& os) { os << "missing " << names.full << ": " << message; });
}

void C_recording_builder::interpret_builder_cmd_expert(const T_context&, const T_field_type_name& field,
                                                       const T_data_names& names, std::string_view message) {
    add_line(record, [&](std::ostream& os) { os << field.type << ' ' << names.full << ": " << message; });
}

void C_recording_builder::interpret_builder_cmd_print(const T_context&, const T_field_type_name& field,
                                                      const T_data_names& names, std::string_view message) {
    add_line(record, [&](std::ostream& os) { os << field.type << ' ' << names.full << ": " << message; });
}

std::vector<std::uint8_t> bytes_from_hex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (const char c : hex) {
        if (c == ' ' || c == '\n' || c == '\t') {
            continue;
        }
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            throw std::invalid_argument("not a hexadecimal digit in " + std::string(hex));
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) {
        throw std::invalid_argument("odd number of hexadecimal digits in " + std::string(hex));
    }
    return bytes;
}

C_interpret_rows::C_interpret_rows(std::string_view description) {
    // A description that failed before leaves where it failed, for its catcher to tell.
    build_types_context_reset();
    std::istringstream is{std::string(description)};
    const std::string first_word = build_types(is, type_definitions);
    std::ostringstream rest;
    rest << is.rdbuf();
    main_text = first_word + ' ' + rest.str();
}

namespace {

// Runs `interpret_bytes` of its kind with the builder, the streams and the trace of a test.
template <class T_interpret>
T_interpreted interpret_with(std::string_view hex, bool is_traced, T_interpret_data* P_data,
                             const T_interpret& interpret) {
    const std::vector<std::uint8_t> bytes = bytes_from_hex(hex);
    T_interpreted interpreted;
    std::ostringstream os_out;
    std::ostringstream os_err;
    std::ostringstream os_trace;
    C_recording_builder builder;
    T_interpret_data own_data;
    T_interpret_data& data = P_data != nullptr ? *P_data : own_data;
    {
        const C_byte_interpret_builder_temporary current_builder(&builder);
        std::ostream& previous_stream = set_trace_stream(os_trace);
        const C_trace_level_temporary trace_level(is_traced ? 2 : 0);
        std::size_t size = bytes.size();
        try {
            interpreted.is_ok = interpret(bytes, size, os_out, os_err, data);
        } catch (...) {
            set_trace_stream(previous_stream);
            throw;
        }
        set_trace_stream(previous_stream);
        interpreted.bytes_left = size;
    }
    interpreted.out = os_out.str();
    interpreted.err = os_err.str();
    interpreted.record = std::move(builder.record);
    interpreted.trace = os_trace.str();
    return interpreted;
}

}  // namespace

T_interpreted C_interpret_rows::interpret(std::string_view hex, bool is_traced, T_interpret_data* P_data) {
    return interpret_with(hex, is_traced, P_data,
                          [&](const std::vector<std::uint8_t>& bytes, std::size_t& size, std::ostream& os_out,
                              std::ostream& os_err, T_interpret_data& data) {
                              return interpret_bytes_from_text(type_definitions, bytes.data(), size,
                                                               main_text, os_out, os_err, data);
                          });
}

T_interpreted C_interpret_rows::interpret_kept(std::string_view hex, bool is_traced) {
    return interpret_with(hex, is_traced, nullptr,
                          [&](const std::vector<std::uint8_t>& bytes, std::size_t& size, std::ostream& os_out,
                              std::ostream& os_err, T_interpret_data& data) {
                              return interpret_bytes_kept(type_definitions, bytes.data(), size, main_text,
                                                          kept_main_text, os_out, os_err, data);
                          });
}

T_interpreted interpret_row(std::string_view description, std::string_view hex, bool is_traced) {
    C_interpret_rows rows(description);
    return rows.interpret(hex, is_traced);
}

}  // namespace morvane::test
