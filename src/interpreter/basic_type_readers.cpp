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

// Where the value comes from, and how much of the data the builder is told it covers.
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

// The value of a var field, of its declared type, shown over the packet position it carries.
T_read_value compute_var_value(const T_basic_type& type, T_context& context, const T_field_type_name& field,
                               const T_data_names& names) {
    T_read_value read(context.frame);
    read.value.set_external_type_bit_size(type.external_type_bit_size);
    const C_value computed = field.is_bit_field && S_P_bitfield_container != nullptr
                                 ? S_P_bitfield_container->compute(field.bit_part, context.data)
                                 : field.value_expression.compute(context, names);
    check_storage_range(type, computed);
    read.value = computed;
    read.value.read_as_type_of(read.value);
    place_computed_value(read);
    return read;
}

// The value of a var field, of zero mode, or of the data, in that order.
T_read_value get_value(const T_basic_type& type, T_context& context, const T_field_type_name& field,
                       const T_data_names& names) {
    if (field.is_var) {
        return compute_var_value(type, context, field, names);
    }
    T_read_value read(context.frame);
    read.value.set_external_type_bit_size(type.external_type_bit_size);
    if (S_zero_mode) {
        read.value = type.kind == T_basic_type::E_kind_float ? C_value(0.0) : C_value(std::int64_t{0});
    } else {
        read.value = read_from_data(type, context, field, names);
        read.end = context.frame;
        read.bit_size = type.bit_size;
    }
    return read;
}

// An enum value that was not read from the data is told to the builder with a negative size, unless it
// carries a packet position (a field of a bitfield, a copy of a field): it covers those bits, as a number
// does.
void mark_as_not_read(T_read_value& read) {
    if (!read.value.has_bit_position()) {
        read.bit_size = -1;
    }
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

// check_number for a value just stored, which its record holds already.
bool check_stored_number(const T_context& context, const T_field_type_name& field,
                         T_attribute_value& attribute) {
    if (const T_enum_definition* P_enum = field.P_enum_definition) {
        return check_held_enum_value(context.type_definitions, context.data, P_enum->name_vals, field,
                                     attribute);
    }
    return check_held_value(context.type_definitions, context.data, field, attribute);
}

std::string_view get_final_type(const T_basic_type& type, const T_field_type_name& field) {
    return field.P_enum_definition != nullptr ? std::string_view(field.P_enum_definition->representation_type)
                                              : std::string_view(type.name);
}

// Whether no check of the field computes an expression, which could look at the store.
bool has_checks_without_expression(const T_field_type_name& field) {
    return !field.transform_expression.is_defined() && field.str_display_expression.empty() &&
           field.str_size_or_parameter.empty();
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

void output_stored(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                   const T_read_value& read, const T_attribute_value& attribute, bool ok,
                   std::string_view type_name) {
    if (!context.data.must_output()) {
        return;
    }
    T_frame_data end = read.end;
    const T_context at_end{context.type_definitions, end, context.data, context.os_out, context.os_err};
    output_stored(at_end, field, names, attribute, ok, type_name, read.bit_size);
}

// Stores the value, and shows it when the output level asks for it.
void store_and_output(T_context& context, const T_field_type_name& field, const T_data_names& names,
                      const T_read_value& read, T_attribute_value& attribute, bool ok,
                      std::string_view type_name) {
    context.data.add_read_variable(names.simple, attribute);
    output_stored(context, field, names, read, attribute, ok, type_name);
}

struct T_stored_number {
    const T_attribute_value& attribute;
    bool ok;
};

// Stores a number or an enum and checks it where it is stored, which spares a copy of it; a check that
// ends the message takes it back, since the general way stores only what it checked. Only for a field
// that has_checks_without_expression, and not while tracing, which keeps the order of the general way.
template <bool K_is_checked>
T_stored_number check_in_store(T_context& context, const T_field_type_name& field, const T_data_names& names,
                               const C_value& value) {
    T_interpret_data& data = context.data;
    T_attribute_value& attribute = data.add_read_value(names.simple, value);
    if constexpr (!K_is_checked) {
        return {attribute, true};
    }
    try {
        return {attribute, check_stored_number(context, field, attribute)};
    } catch (...) {
        data.take_back_read_value();
        throw;
    }
}

// The procedure of every number and enum field that the statement's own step does not take.
void check_store_and_output(T_context& context, const T_field_type_name& field, const T_data_names& names,
                            const T_read_value& read, std::string_view type_name) {
    if (is_tracing() || !has_checks_without_expression(field)) {
        T_attribute_value attribute;
        const bool ok = check_number(context, field, read.value, attribute);
        store_and_output(context, field, names, read, attribute, ok, type_name);
        return;
    }
    const T_stored_number stored = check_in_store<true>(context, field, names, read.value);
    output_stored(context, field, names, read, stored.attribute, stored.ok, type_name);
}

bool read_basic_value(const T_basic_type& type, T_context& context, const T_field_type_name& field,
                      const T_data_names& names) {
    M_TRACE_ENTER(type.reader_name.c_str(), (field.is_var ? "var " : "")
                                                << "data_type=" << field.type << " data_name=" << names.full);
    check_store_and_output(context, field, names, get_value(type, context, field, names), type.name);
    return true;
}

// An enum field is traced by its enum, and the bit size of a value it did not read is negative.
bool read_enum_value(const T_basic_type& type, T_context& context, const T_field_type_name& field,
                     const T_data_names& names) {
    M_CHECK_NE(field.P_enum_definition, nullptr);
    T_read_value read = get_value(type, context, field, names);
    if (field.is_var || S_zero_mode) {
        mark_as_not_read(read);
    }
    check_store_and_output(context, field, names, read, field.P_enum_definition->representation_type);
    return true;
}

template <std::size_t K_idx>
bool frame_to_any_numeric(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    return read_basic_value(*S_numeric_types[K_idx], context, field, names);
}

template <std::size_t K_idx>
bool frame_to_enum_numeric(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    return read_enum_value(*S_numeric_types[K_idx], context, field, names);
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
    store_and_output(context, field, names, read, attribute, ok, field.type);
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

// A number or an enum as a statement, read from the data or computed by its var expression, in one step:
// the element, its dispatch and the reader of the general way have nothing to do for it. While tracing,
// and in zero mode, it goes that way. The value is checked where it is stored, which no check of such a
// field can tell: none computes an expression. A computed value is always checked, which gives its text,
// such as an enum's name, the number's as well.
template <bool K_is_checked, bool K_is_computed = false>
bool frame_to_field_plain(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    if (is_tracing() || S_zero_mode) [[unlikely]] {
        return frame_to_field_other(context, field, names);
    }
    const T_basic_type& type = *field.P_basic_type;
    const T_data_names element_names{names.full.with_element(field.name), field.name};
    if constexpr (K_is_computed) {
        static_assert(K_is_checked);
        T_read_value read = compute_var_value(type, context, field, element_names);
        if (field.P_enum_definition != nullptr) {
            mark_as_not_read(read);
        }
        const T_stored_number stored =
            check_in_store<K_is_checked>(context, field, element_names, read.value);
        output_stored(context, field, element_names, read, stored.attribute, stored.ok,
                      get_final_type(type, field));
    } else {
        const C_value value = read_from_data(type, context, field, element_names);
        const T_stored_number stored = check_in_store<K_is_checked>(context, field, element_names, value);
        output_stored(context, field, element_names, stored.attribute, stored.ok, get_final_type(type, field),
                      type.bit_size);
    }
    return true;
}

bool is_a_numeric_reader(T_field_handler handler) {
    return std::ranges::any_of(K_numeric_readers, [&](const auto& readers) {
        return readers.first == handler || readers.second == handler;
    });
}

}  // namespace

T_field_handler get_plain_field_handler(const T_field_type_name& field) {
    const bool is_plain = is_a_numeric_reader(field.P_frame_to_any_fct) && !field.is_an_array() &&
                          !field.changes_settings && !field.opens_group && !field.P_sub_struct &&
                          !field.P_bitfield_inline && !field.P_switch_inline &&
                          has_checks_without_expression(field);
    if (!is_plain) {
        return nullptr;
    }
    if (field.is_var) {
        return frame_to_field_plain<true, true>;
    }
    const bool is_checked = field.P_enum_definition != nullptr || field.has_post_treatment();
    return is_checked ? frame_to_field_plain<true> : frame_to_field_plain<false>;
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
