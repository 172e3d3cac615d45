// The records a type model is made of. They are plain values: a copy copies all that it owns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/C_shared_text.h"
#include "common/C_value.h"
#include "common/printf_format.h"
#include "model/C_deep_copy_ptr.h"
#include "model/C_kept_parse.h"
#include "model/T_basic_type.h"
#include "model/T_context.h"
#include "model/T_expression.h"
#include "model/T_lookup_cache.h"

namespace morvane {

struct T_bitfield_definition;
struct T_enum_definition;
struct T_struct_definition;
struct T_switch_definition;

// A bound is set when its value has a text.
struct T_field_constraint {
    C_value min;
    C_value max;
};

struct T_array_dimension {
    enum E_kind { E_kind_size, E_kind_any /* [*] */, E_kind_at_least_one /* [+] */ };

    E_kind kind = E_kind_size;
    T_expression size_expression;
};

// A print text in parentheses: a format and the expressions it prints.
struct T_print_arguments {
    T_printf_format format;
    std::vector<std::string> texts;
    std::vector<C_kept_parse<T_expression>> kept_expressions;
};

// A name that ends with indexes, such as "x[i][j+1]". The last index comes first.
struct T_indexed_name {
    std::string name;
    std::vector<std::string> texts;
    std::vector<C_kept_parse<T_expression>> kept_expressions;
};

// What fields and function parameters share. A specification is absent when its text is empty.
struct T_field_type_name_base {
    bool has_transform() const {
        return transform_expression.is_defined() || transform_quantum.has_text() ||
               transform_offset.has_text();
    }
    // A specification that acts on the value, or a parameter in parentheses.
    bool has_post_treatment() const {
        return no_statement.has_text() || has_transform() || !str_display.empty() ||
               !str_display_expression.empty() || !constraints.empty() || !str_size_or_parameter.empty();
    }
    const std::string& get_display_name() const { return str_spec_name.empty() ? name : str_spec_name; }

    std::string type_as_written;
    std::string type;  // aliases followed, without specifications; for a statement, its key word
    std::string name;  // for a statement, the text after its key word
    std::string str_spec_name;
    std::string str_spec_filter;
    std::string str_spec_desc;
    int basic_type_bit_size = -1;       // of a basic or an enum type
    std::string str_size_or_parameter;  // between the parentheses after the type
    std::string str_byte_order;
    std::string str_decoder_function;
    std::string str_dissector;
    C_value no_statement;
    C_value transform_quantum;
    C_value transform_offset;
    T_expression transform_expression;
    C_value::E_type transform_expression_type = C_value::E_type_msg;  // stands for none
    std::vector<T_field_constraint> constraints;                      // in written order
    std::string str_display;
    std::string str_display_expression;

    C_kept_parse<T_expression> kept_size_or_parameter;
    C_kept_parse<T_expression> kept_display_expression;
};

// The name under which a bitfield stores its container, which its fields are computed from.
inline constexpr std::string_view K_bitfield_container_name = "last_bitfield_value";

// A field of a bitfield as bits of the container: its value expression is ((container >> shift) & mask).
struct T_bit_part {
    C_value shift;
    C_value mask;
};

// How a number or an enum field is interpreted: decided once from its record, when its handlers are
// chosen, so that nothing of it is asked again for each value.
struct T_number_plan {
    enum E_source : std::uint8_t {
        E_source_data,        // read from the data
        E_source_expression,  // computed by its var expression
        E_source_bits,        // its bits of its bitfield's container, which that expression would compute
    };

    bool is_made = false;
    E_source source = E_source_data;
    bool is_enum = false;
    // Whether a specification acts on the value: a no-statement value, a transform, a display, a
    // constraint or a size.
    bool has_post_treatment = false;
    // Whether the value is checked at all. A value read from the data as a plain number needs nothing: its
    // text as read is its own already.
    bool is_checked = false;
    // Whether no check computes an expression, which could look at the store: the value can then be
    // checked where it is stored, which spares a copy of it.
    bool is_checked_in_store = false;
};

// The type words that share a handler with another, and mean something else in it.
enum E_variant {
    E_variant_none,
    E_variant_do_while,
    E_variant_in_bytes,  // a size, a move or a distance; otherwise it is in bits
    E_variant_goto_position,
    E_variant_string_nl,
    E_variant_subproto,
    E_variant_insproto,
};

// One field or one statement of a body.
struct T_field_type_name : T_field_type_name_base {
    bool is_a_variable() const { return is_var; }
    bool is_an_array() const { return !array_dimensions.empty(); }
    // Whether a transform or a var expression decides the kind of the value shown, and which it is.
    bool must_be_float() const;
    bool must_be_integer() const;

    bool must_forget = false;
    int output_level_delta = 0;                       // -1 for hide, +1 for show
    std::vector<T_array_dimension> array_dimensions;  // in written order
    bool is_var = false;
    bool is_bit_field = false;        // a variable that a bitfield made of one of its fields
    T_bit_part bit_part;              // of such a variable
    T_expression value_expression;    // of a var field or a set
    T_expression control_expression;  // the condition, count or size of a control statement
    T_expression return_expression;
    std::vector<T_expression> fct_parameters;
    C_deep_copy_ptr<T_struct_definition> P_sub_struct;  // an inline struct, the body of an if or a loop
    std::vector<T_field_type_name> else_fields;
    C_deep_copy_ptr<T_bitfield_definition> P_bitfield_inline;
    C_deep_copy_ptr<T_switch_definition> P_switch_inline;
    int field_idx = -1;  // of the analyser's field, when one is registered

    C_kept_parse<T_print_arguments> kept_print_arguments;
    C_kept_parse<T_indexed_name> kept_indexed_name;
    // What the last lookup of the name of a set command found, which the next one starts from.
    mutable T_lookup_cache name_lookup_cache;

    // What the type word means, found once by compute_frame_to_functions. The definitions are not owned.
    mutable T_field_handler P_frame_to_field_fct = nullptr;
    mutable T_field_handler P_frame_to_any_fct = nullptr;
    mutable const T_basic_type* P_basic_type = nullptr;
    mutable const T_enum_definition* P_enum_definition = nullptr;
    mutable const T_struct_definition* P_struct_definition = nullptr;
    mutable const T_switch_definition* P_switch_definition = nullptr;
    mutable const T_bitfield_definition* P_bitfield_definition = nullptr;
    mutable const T_function_definition* P_function_definition = nullptr;
    mutable T_number_plan number_plan;  // of a number or an enum field, made with its type handler
    mutable E_variant variant = E_variant_none;
    mutable bool opens_group = false;
    mutable bool changes_settings = false;  // for its own duration: forget, hide, show, decoder, byte order
};

using T_fields = std::vector<T_field_type_name>;

struct T_struct_definition {
    T_fields fields;
    std::string printf_args;    // the summary, with its parentheses
    int field_struct_idx = -1;  // of the first field named "field_struct"

    C_kept_parse<T_print_arguments> kept_printf_args;
};

struct T_switch_case {
    T_expression case_expression;  // in a switch_expr
    C_value case_value;            // in a plain switch
    bool is_default_case = false;
    T_fields fields;
};

struct T_switch_definition {
    bool is_switch_expr = false;
    std::string case_type;
    std::vector<T_switch_case> switch_cases;
};

struct T_bitfield_definition {
    bool is_bitstream = false;
    T_field_type_name master_field;  // the container, which is what is read
    T_fields fields;                 // each a variable computed from the container
    // Every field is a part of the container, and none can change it or hide it: no var, no set, no field
    // named like it, and no check that computes an expression.
    bool is_plain = false;
};

struct T_enum_name_val {
    C_shared_text name;
    std::int64_t value = 0;
};

struct T_enum_definition {
    // Of the first such symbol. `value` is left alone when there is none.
    bool get_value(std::string_view symbol, std::int64_t& value) const;
    // The first symbol of that value, or an entry with an empty name.
    const T_enum_name_val& get_name_val(std::int64_t value) const;

    std::vector<T_enum_name_val> name_vals;  // in written order
    int bit_size = 0;
    bool is_signed = false;
    std::string representation_type;
    int enum_idx = -1;  // of the value table registered with the analyser
};

struct T_function_parameter : T_field_type_name_base {
    enum E_direction { E_direction_in = 1, E_direction_out, E_direction_in_out };

    void set_default_value(const C_value& value);

    E_direction direction = E_direction_in;
    bool has_default_value = false;
    C_value default_value;
    const T_basic_type* P_integer_type = nullptr;  // when `type` is one that a parameter can have
};

struct T_function_definition {
    // Parameters with a default value come last.
    void add_parameter(T_function_parameter parameter);
    bool is_void() const { return return_type == std::string_view("void"); }

    std::string return_type;
    std::vector<T_function_parameter> parameters;
    std::size_t nb_of_mandatory_parameters = 0;
    T_fields body;
};

}  // namespace morvane
