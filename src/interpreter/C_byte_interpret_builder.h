// Where the interpreter reports what a user is to see. The interpreter holds no builder: it reaches the
// current one, which a scope object sets for the duration of an interpretation, through the dispatchers
// below. Each dispatcher calls the current builder, if there is one, then the callbacks of every
// plug-in output record of the type definitions. Callers decide by the output level whether to report;
// the dispatchers do not look at it. Every reference lives for the call only.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/T_attribute_value.h"
#include "model/T_context.h"
#include "model/T_field_type_name.h"
#include "model/T_interpret_data.h"
#include "model/T_type_definitions.h"

namespace morvane {

enum E_raw_data_kind : std::int32_t { E_raw_data_raw, E_raw_data_subproto, E_raw_data_insproto };

// A value read, for a builder. The frame stands just after it (for a computed value, just after the
// packet position it carries, else where reading stands).
struct T_output_value {
    // The value and its error text; its display string is what to show, built only by a builder that
    // shows it.
    const T_attribute_value& attribute;
    std::string_view final_type;  // the basic type read as; for an enum, its representation type
    std::int32_t bit_size;        // bits in the data; for a computed value those it carries, or 0
    bool is_little_endian;        // the byte order in force
    bool is_error;                // a check of the value failed
};

// Raw bytes just read, for a builder. The frame stands just after them.
struct T_output_raw_data {
    std::int32_t bit_count;
    E_raw_data_kind kind;
    bool in_decode_stream;  // the bytes lie in the decode stream frame, not in the packet
};

// Every operation does nothing unless overridden, and the interpreter relies on no effect of any.
// The context is the interpreter's own: a builder reads it and does not keep it.
class C_byte_interpret_builder {
public:
    virtual ~C_byte_interpret_builder() = default;

    virtual void interpret_builder_value(const T_context& context, const T_field_type_name& field,
                                         const T_data_names& names, const T_output_value& value);
    virtual void interpret_builder_raw_data(const T_context& context, const T_field_type_name& field,
                                            const T_data_names& names, const T_output_raw_data& raw_data);
    // An element of a structured type begins.
    virtual void interpret_builder_group_begin(const T_context& context, const T_field_type_name& field,
                                               const T_data_names& names);
    // A summary of the group being built.
    virtual void interpret_builder_group_append_text(const T_context& context, const T_data_names& names,
                                                     std::string_view text);
    // `bit_count` is what the element consumed.
    virtual void interpret_builder_group_end(const T_context& context, const T_field_type_name& field,
                                             const T_data_names& names, std::int32_t bit_count);
    // A recoverable error of a field.
    virtual void interpret_builder_error(const T_context& context, const T_field_type_name& field,
                                         const T_data_names& names, std::string_view message);
    // The data ended before the field could be read.
    virtual void interpret_builder_missing_data(const T_context& context, const T_field_type_name& field,
                                                const T_data_names& names, std::string_view message);
    // A chat, note, warning, error or fatal command: the field's type is the command word.
    virtual void interpret_builder_cmd_expert(const T_context& context, const T_field_type_name& field,
                                              const T_data_names& names, std::string_view message);
    // A print or debug_print command (or the print of chrono); the field's type is the command word.
    virtual void interpret_builder_cmd_print(const T_context& context, const T_field_type_name& field,
                                             const T_data_names& names, std::string_view message);
};

// Null when no builder is set. Written only by C_byte_interpret_builder_temporary.
inline C_byte_interpret_builder* S_P_current_builder = nullptr;

// Makes a builder (or none) current for a scope; nested ones restore in reverse order. The builder
// must outlive the scope; it is never owned.
class C_byte_interpret_builder_temporary {
public:
    explicit C_byte_interpret_builder_temporary(C_byte_interpret_builder* P_builder)
        : A_P_saved(S_P_current_builder) {
        S_P_current_builder = P_builder;
    }
    C_byte_interpret_builder_temporary(const C_byte_interpret_builder_temporary&) = delete;
    C_byte_interpret_builder_temporary& operator=(const C_byte_interpret_builder_temporary&) = delete;
    ~C_byte_interpret_builder_temporary() { S_P_current_builder = A_P_saved; }

private:
    C_byte_interpret_builder* A_P_saved;
};

// The dispatchers.
void output_value(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                  const T_output_value& value);
void output_raw_data(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                     const T_output_raw_data& raw_data);
void output_group_begin(const T_context& context, const T_field_type_name& field, const T_data_names& names);
void output_group_append_text(const T_context& context, const T_data_names& names, std::string_view text);
void output_group_end(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                      std::int32_t bit_count);
void output_error(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                  std::string_view message);
void output_missing_data(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                         std::string_view message);
void output_cmd(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                std::string_view message);
void output_print(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                  std::string_view message);

// Calls the init callback of every plug-in output record, at the start of a capture.
void plugin_output_init_all(const T_type_definitions& type_definitions);

}  // namespace morvane
