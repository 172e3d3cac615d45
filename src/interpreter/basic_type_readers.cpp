#include "interpreter/basic_type_readers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <ostream>
#include <utility>
#include <vector>

#include "common/get_string.h"
#include "common/trace.h"
#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/basic_value_reads.h"
#include "interpreter/fields.h"
#include "interpreter/value_post_processing.h"
#include "model/T_basic_type.h"
#include "model/T_interpret_data.h"

namespace morvane {
namespace {

constexpr std::size_t K_nb_of_numeric_types = 74;

// The names that have a numeric reader; the position of a name is that of its constants in the table.
const std::vector<std::string>& get_numeric_type_names() {
    static const std::vector<std::string> K_names = [] {
        std::vector<std::string> names{"uint1"};
        for (int size = 2; size <= 32; ++size) {
            names.push_back("int" + get_string(size));
            names.push_back("uint" + get_string(size));
        }
        for (const char* name : {"int40", "uint40", "int48", "uint48", "int64", "uint64", "float32",
                                 "float64", "char", "schar", "uchar"}) {
            names.emplace_back(name);
        }
        M_CHECK_EQ(names.size(), K_nb_of_numeric_types);
        return names;
    }();
    return K_names;
}

const std::array<const T_basic_type*, K_nb_of_numeric_types> S_numeric_types = [] {
    std::array<const T_basic_type*, K_nb_of_numeric_types> types{};
    for (std::size_t idx = 0; idx < K_nb_of_numeric_types; ++idx) {
        types[idx] = get_P_basic_type(get_numeric_type_names()[idx]);
        M_CHECK_NE(types[idx], nullptr);
    }
    return types;
}();

// A value that was not read as the data's next bits: where it is shown, and how much of the data the
// builder is told it covers.
struct T_read_value {
    explicit T_read_value(const T_frame_data& frame) : end(frame) {}

    C_value value;
    T_frame_data end;  // just after the value
    std::int32_t bit_size = 0;
};

C_value make_value_from_storage(const T_basic_type& type, std::uint64_t storage) {
    if (type.kind == T_basic_type::E_kind_float) {
        if (type.bit_size == 32) {
            return C_value(std::bit_cast<float>(static_cast<std::uint32_t>(storage)));
        }
        return C_value(std::bit_cast<double>(storage));
    }
    if (type.storage.bit_size == 64 && !type.storage.is_signed) {
        C_value value(storage);
        value.set_shown_unsigned(true);
        return value;
    }
    return C_value(type.narrow(storage));
}

// A var value stays as computed: it only has to survive the conversion to the storage.
void check_storage_range(const T_basic_type& type, const C_value& value) {
    if (type.kind == T_basic_type::E_kind_float) {
        return;
    }
    const std::int64_t computed = value.get_int();
    const std::int64_t converted = type.narrow(static_cast<std::uint64_t>(computed));
    if (converted != computed) {
        M_FATAL("Overflow : " << computed << " gives " << converted);
    }
}

// A computed value is shown over the packet position it carries, if any.
void place_computed_value(T_read_value& read) {
    if (read.value.has_bit_position()) {
        read.bit_size = read.value.get_bit_position_size();
        if (read.end.A_initial_sizeof_bits != 0) {
            read.end.set_bit_offset_from_position(std::int64_t{read.value.get_bit_position_offset()} +
                                                  read.value.get_bit_position_size());
        }
    }
}

// A value read from the data, with the bits it came from and the width of its type.
C_value read_from_data(const T_basic_type& type, T_context& context, const T_field_type_name& field,
                       const T_data_names& names) {
    const std::int32_t start = context.frame.get_position();
    const std::uint64_t storage = read_decode_data(context, field, names, type, type.name[0] == 'i');
    C_value value = make_value_from_storage(type, storage);
    value.set_bit_position(start, context.frame.get_position() - start);
    value.set_external_type_bit_size(type.external_type_bit_size);
    return value;
}

// Whether no check of the field computes an expression, which could look at the store.
bool has_checks_without_expression(const T_field_type_name& field) {
    return !field.transform_expression.is_defined() && field.str_display_expression.empty() &&
           field.str_size_or_parameter.empty();
}

T_number_plan make_number_plan(const T_field_type_name& field) {
    T_number_plan plan;
    plan.is_made = true;
    plan.source = !field.is_var        ? T_number_plan::E_source_data
                  : field.is_bit_field ? T_number_plan::E_source_bits
                                       : T_number_plan::E_source_expression;
    plan.is_enum = field.P_enum_definition != nullptr;
    plan.has_post_treatment = field.has_post_treatment();
    plan.is_checked = plan.is_enum || plan.has_post_treatment || plan.source != T_number_plan::E_source_data;
    plan.is_checked_in_store = has_checks_without_expression(field);
    return plan;
}

// The plan of a field whose type handler is one of these readers. A record that was not resolved, as a
// reader called on its own has, gets it on its first value.
const T_number_plan& get_number_plan(const T_field_type_name& field) {
    if (!field.number_plan.is_made) [[unlikely]] {
        field.number_plan = make_number_plan(field);
    }
    return field.number_plan;
}

// The value of a var field, of its declared type, shown over the packet position it carries. The bits of
// a bitfield's container are taken from it while the bitfield gives it, with the steps the expression
// would spend.
T_read_value compute_var_value(const T_basic_type& type, T_context& context, const T_field_type_name& field,
                               const T_data_names& names, const T_number_plan& plan) {
    T_read_value read(context.frame);
    read.value.set_external_type_bit_size(type.external_type_bit_size);
    const C_value computed = plan.source == T_number_plan::E_source_bits && S_P_bitfield_container != nullptr
                                 ? S_P_bitfield_container->compute(field.bit_part, context.data)
                                 : field.value_expression.compute(context, names);
    check_storage_range(type, computed);
    read.value = computed;
    read.value.read_as_type_of(read.value);
    place_computed_value(read);
    return read;
}

// The value of a field that does not read its bits: computed, or zero in zero mode. An enum value that
// was not read from the data is told to the builder with a negative size, unless it carries a packet
// position (a field of a bitfield, a copy of a field): it covers those bits, as a number does.
T_read_value get_value_not_read(const T_basic_type& type, T_context& context, const T_field_type_name& field,
                                const T_data_names& names, const T_number_plan& plan) {
    T_read_value read(context.frame);
    if (plan.source != T_number_plan::E_source_data) {
        read = compute_var_value(type, context, field, names, plan);
    } else {
        read.value.set_external_type_bit_size(type.external_type_bit_size);
        read.value = type.kind == T_basic_type::E_kind_float ? C_value(0.0) : C_value(std::int64_t{0});
    }
    if (plan.is_enum && !read.value.has_bit_position()) {
        read.bit_size = -1;
    }
    return read;
}

// Checks the value as its field says; an enum's value is named.
bool check_number(const T_context& context, const T_field_type_name& field, const C_value& value,
                  T_attribute_value& attribute) {
    if (const T_enum_definition* P_enum = field.P_enum_definition) {
        return check_enum_value(context.type_definitions, context.data, value, P_enum->name_vals, field,
                                attribute);
    }
    return check_value(context.type_definitions, context.data, value, field, attribute);
}

// check_number for a value just stored, which its record holds already, with only the checks that the
// plan says the field has.
bool check_stored_number(const T_context& context, const T_field_type_name& field, const T_number_plan& plan,
                         T_attribute_value& attribute) {
    if (plan.is_enum) {
        const std::span<const T_enum_name_val> name_vals = field.P_enum_definition->name_vals;
        return plan.has_post_treatment ? check_held_enum_value(context.type_definitions, context.data,
                                                               name_vals, field, attribute)
                                       : name_held_enum_value(name_vals, attribute);
    }
    attribute.reset_text_as_read();
    return !plan.has_post_treatment ||
           post_treat_held_value(context.type_definitions, context.data, field, attribute);
}

// Shows a stored value, when the output level asks for it. The frame of `at_end` stands after the value.
void output_stored(const T_context& at_end, const T_field_type_name& field, const T_data_names& names,
                   const T_attribute_value& attribute, bool ok, std::string_view type_name,
                   std::int32_t bit_size) {
    const T_interpret_data& data = at_end.data;
    if (!data.must_output()) {
        return;
    }
    M_WRITE_LINE(at_end.os_out, names.full << " = " << attribute.as_display_string());
    output_value(at_end, field, names, {attribute, type_name, bit_size, data.is_little_endian(), !ok});
}

// Checks, stores and shows a value, whose bits end where the frame of `at_end` stands. A value whose
// checks cannot see the store is stored first and checked where it is stored, which spares a copy; a check
// that ends the message takes it back, as a value is stored only once checked. While tracing it is
// checked first, as the checks write their own trace lines before those of the store.
[[gnu::always_inline]] inline void check_store_and_output(T_context& context, const T_context& at_end,
                                                          const T_field_type_name& field,
                                                          const T_data_names& names,
                                                          const T_number_plan& plan, const C_value& value,
                                                          std::string_view type_name, std::int32_t bit_size) {
    T_interpret_data& data = context.data;
    if (plan.is_checked_in_store && !is_tracing()) [[likely]] {
        T_attribute_value& attribute = data.add_read_value(names.simple, value);
        bool ok = true;
        if (plan.is_checked) {
            try {
                ok = check_stored_number(context, field, plan, attribute);
            } catch (...) {
                data.take_back_read_value();
                throw;
            }
        }
        output_stored(at_end, field, names, attribute, ok, type_name, bit_size);
        return;
    }
    T_attribute_value attribute;
    const bool ok = check_number(context, field, value, attribute);
    data.add_read_variable(names.simple, attribute);
    output_stored(at_end, field, names, attribute, ok, type_name, bit_size);
}

// interpret_number for a value that does not read its bits.
[[gnu::noinline]] void interpret_number_not_read(const T_basic_type& type, T_context& context,
                                                 const T_field_type_name& field, const T_data_names& names,
                                                 const T_number_plan& plan, std::string_view type_name) {
    T_read_value read = get_value_not_read(type, context, field, names, plan);
    const T_context at_end{context.type_definitions, read.end, context.data, context.os_out, context.os_err};
    check_store_and_output(context, at_end, field, names, plan, read.value, type_name, read.bit_size);
}

// The one way of a number or an enum field, whichever statement or reader leads to it: its value got as
// its plan says, then checked, stored and shown.
bool interpret_number(const T_basic_type& type, T_context& context, const T_field_type_name& field,
                      const T_data_names& names) {
    const T_number_plan& plan = get_number_plan(field);
    const std::string_view type_name = plan.is_enum
                                           ? std::string_view(field.P_enum_definition->representation_type)
                                           : std::string_view(type.name);
    if (plan.source != T_number_plan::E_source_data || S_zero_mode) [[unlikely]] {
        interpret_number_not_read(type, context, field, names, plan, type_name);
        return true;
    }
    const C_value value = read_from_data(type, context, field, names);
    check_store_and_output(context, context, field, names, plan, value, type_name, type.bit_size);
    return true;
}

template <std::size_t K_idx>
bool frame_to_any_numeric(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    const T_basic_type& type = *S_numeric_types[K_idx];
    M_TRACE_ENTER(type.reader_name.c_str(), (field.is_var ? "var " : "")
                                                << "data_type=" << field.type << " data_name=" << names.full);
    return interpret_number(type, context, field, names);
}

// An enum field is traced by its enum.
template <std::size_t K_idx>
bool frame_to_enum_numeric(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    M_CHECK_NE(field.P_enum_definition, nullptr);
    return interpret_number(*S_numeric_types[K_idx], context, field, names);
}

template <std::size_t... K_idxs>
constexpr std::array<std::pair<T_field_handler, T_field_handler>, sizeof...(K_idxs)> make_numeric_readers(
    std::index_sequence<K_idxs...>) {
    return {{{frame_to_any_numeric<K_idxs>, frame_to_enum_numeric<K_idxs>}...}};
}

constexpr auto K_numeric_readers = make_numeric_readers(std::make_index_sequence<K_nb_of_numeric_types>());

// A reference to the variables of a message, and nothing read.
bool frame_to_any_msg(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_any_msg", (field.is_var ? "var " : "")
                                          << "data_type=" << field.type << " data_name=" << names.full);
    M_CHECK(field.is_var);
    T_read_value read(context.frame);
    read.value = field.value_expression.compute(context, names);
    if (read.value.get_type() != C_value::E_type_msg) {
        M_FATAL("Expecting msg and expression gives " << read.value.get_type());
    }
    place_computed_value(read);
    T_attribute_value attribute;
    const bool ok = check_value(context.type_definitions, context.data, read.value, field, attribute);
    context.data.add_read_variable(names.simple, attribute);
    const T_context at_end{context.type_definitions, read.end, context.data, context.os_out, context.os_err};
    output_stored(at_end, field, names, attribute, ok, field.type, read.bit_size);
    return true;
}

// A byte that is skipped: nothing is kept and nothing is shown.
bool frame_to_any_spare(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_any_spare", (field.is_var ? "var " : "")
                                            << "data_type=" << field.type << " data_name=" << names.full);
    static const T_basic_type& K_spare = *get_P_basic_type("spare");
    if (field.is_var) {
        check_storage_range(K_spare, field.value_expression.compute(context, names));
    } else if (!S_zero_mode) {
        read_decode_data(context, field, names, K_spare, false);
    }
    return true;
}

bool is_a_numeric_reader(T_field_handler handler) {
    return std::ranges::any_of(K_numeric_readers, [&](const auto& readers) {
        return readers.first == handler || readers.second == handler;
    });
}

}  // namespace

bool interpret_number_field(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    return interpret_number(*field.P_basic_type, context, field, names);
}

void plan_number_field(const T_field_type_name& field) {
    if (is_a_numeric_reader(field.P_frame_to_any_fct)) {
        field.number_plan = make_number_plan(field);
    }
}

T_field_handler get_basic_type_reader(std::string_view type_word, bool enum_form) {
    if (type_word == "msg" || type_word == "spare") {
        return enum_form ? nullptr : type_word == "msg" ? frame_to_any_msg : frame_to_any_spare;
    }
    for (std::size_t idx = 0; idx < K_nb_of_numeric_types; ++idx) {
        if (get_numeric_type_names()[idx] == type_word) {
            const T_basic_type& type = *get_P_basic_type(type_word);
            if (enum_form && type.kind != T_basic_type::E_kind_integer) {
                return nullptr;
            }
            return enum_form ? K_numeric_readers[idx].second : K_numeric_readers[idx].first;
        }
    }
    return nullptr;
}

}  // namespace morvane
