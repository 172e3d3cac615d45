/*
 * Walks the type definitions of one protocol and gives the named fields and groups consecutive
 * indexes, each of which is also a position in the analyser's arrays. The definitions are walked
 * one after another; the use of a named type gets at most a group entry, while an inline body is
 * walked on the spot. The same walk serves two modes, collecting filter names only or building
 * full records, so both see the same order. register_enum_values has to run before
 * register_fields, whose records point into the value tables. The arrays are linked by address
 * only once their final size is known.
 */
#include "host/field_registration.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/byte_interpret_common_fatal.h"
#include "common/trace.h"
#include "host/field_types.h"
#include "language/command_table.h"

namespace morvane {
namespace {

// The statements besides the commands that get no field.
constexpr std::string_view K_statements_without_field[] = {
    "call", "deep_break", "deep_continue", "break", "continue", "return",
};

constexpr std::string_view K_control_statements[] = {
    "if", "while", "do_while", "loop_size_bytes", "loop_size_bits", "loop_nb_times",
};

template <std::size_t N>
bool is_one_of(const std::string_view (&words)[N], std::string_view word) {
    return std::ranges::find(words, word) != std::end(words);
}

// The analyser keeps every text it is given for the life of the process, and shows it as UTF-8.
const char* kept_text(const std::string& text) {
    // The result is a newly allocated copy, with invalid bytes replaced by U+FFFD. It is not freed
    // here, and it does not depend on the caller's string, which may be a local such as the
    // abbreviation in add_field.
    return g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
}

// What the walk needs, and the structs being expanded through their field_struct member.
struct T_registration {
    T_morvane_protocol_data& protocol_data;
    // Index of the next field; between two fields it equals the size of fields_data.hf.
    int counter = 0;
    // Set while the members of a bitfield are walked, but not for its master field;
    // add_basic_field then chooses the bit field variants.
    bool inside_bitfield = false;
    std::vector<const T_struct_definition*> field_struct_path;
    // Only the filter names are collected: no entry, no text, no value table.
    std::vector<std::string>* P_filter_names = nullptr;
};

struct T_field_texts {
    std::string name;
    std::string abbrev_suffix;
    std::string description;
};

// Appends one record. The index must be the current size of hf, so that the field_idx kept in a
// field record addresses hf, hf_ids and ett alike; a gap or a repeat would pair later fields with
// the wrong records.
void add_field(T_registration& registration, int field_idx, const T_field_texts& texts, ftenum type,
               int display, const value_string* P_strings) {
    T_fields_data& fields_data = registration.protocol_data.ws_data.fields_data;
    M_CHECK_EQ(field_idx, static_cast<int>(fields_data.hf.size()));
    std::string abbrev = registration.protocol_data.proto_abbrev + "." + texts.abbrev_suffix;
    if (registration.P_filter_names != nullptr) {
        // The placeholder lets hf grow in step with the counter, so the index check above holds in
        // this mode too. Returning before kept_text avoids making permanent copies for a mere list
        // of names.
        fields_data.hf.push_back({nullptr, {nullptr, nullptr, type, display, nullptr, 0, nullptr, HFILL}});
        registration.P_filter_names->push_back(std::move(abbrev));
        return;
    }
    // The id pointer stays null here: hf_ids gets its size, and so its final addresses, only at
    // the end of register_fields.
    hf_register_info entry = {nullptr,
                              {kept_text(texts.name), kept_text(abbrev), type, display, P_strings, 0,
                               kept_text(texts.description), HFILL}};
    fields_data.hf.push_back(entry);
}

// Filter and description fall back to the plain name independently: a field "len" that has only a
// description set still gets "len" as its filter suffix.
T_field_texts get_field_texts(const T_field_type_name& field) {
    return {field.get_display_name(), field.str_spec_filter.empty() ? field.name : field.str_spec_filter,
            field.str_spec_desc.empty() ? field.name : field.str_spec_desc};
}

void add_field_none(T_registration& registration, int field_idx, const T_field_texts& texts) {
    add_field(registration, field_idx, texts, FT_NONE, BASE_NONE, nullptr);
}

// A negative enum_idx means no value table. Otherwise bit_size picks the type, so 16 and signed
// give FT_INT16. With an enum the size is ignored: one represented as uint8 becomes FT_UINT32, and
// a promoted one stays at 32 bits as well.
void add_field_int(T_registration& registration, int field_idx, const T_field_type_name& field, int bit_size,
                   bool is_signed, int enum_idx) {
    const value_string* P_strings = nullptr;
    int byte_count = bit_size / 8;
    if (enum_idx >= 0) {
        // The analyser's value tables hold 32-bit values.
        if (registration.P_filter_names == nullptr) {
            // This points into the storage of the enum's own table, so the table must be filled
            // before and must not grow afterwards. When only names are collected the tables may
            // not exist yet, hence the condition.
            P_strings = registration.protocol_data.ws_data.enum_value_strings.at(enum_idx).data();
        }
        byte_count = 4;
    }
    M_CHECK_GE(byte_count, 1);
    M_CHECK_LE(byte_count, 8);
    // Sizes of 5, 6 and 7 bytes pass the range checks but have no type in the table; the FT_NONE
    // check stops them.
    const ftenum type = get_integer_field_type(byte_count, is_signed);
    M_CHECK_NE(type, FT_NONE);
    add_field(registration, field_idx, get_field_texts(field), type, BASE_DEC, P_strings);
}

void add_field_float(T_registration& registration, int field_idx, const T_field_type_name& field,
                     int bit_size) {
    add_field(registration, field_idx, get_field_texts(field), bit_size <= 32 ? FT_FLOAT : FT_DOUBLE,
              BASE_NONE, nullptr);
}

// Declared ahead because the walk is mutually recursive: a field may hold a struct, switch or
// bitfield, whose list holds fields again.
void register_fields_field_type_name(T_registration& registration, T_field_type_name& field,
                                     const std::string& type_name);
void register_fields_struct(T_registration& registration, T_struct_definition& struct_definition);
void register_fields_switch(T_registration& registration, T_switch_definition& switch_definition);
void register_fields_bitfield(T_registration& registration, T_bitfield_definition& bitfield_definition);

// Control statements get no entry of their own; their body and their else branch are walked as if
// the fields stood in the surrounding list. Both branches are registered, because the choice
// between them is made per packet while the fields must exist before the first one.
void register_fields_field_list(T_registration& registration, T_fields& fields) {
    for (T_field_type_name& field : fields) {
        if (is_one_of(K_control_statements, field.type)) {
            if (field.P_sub_struct) {
                register_fields_struct(registration, *field.P_sub_struct);
            }
            register_fields_field_list(registration, field.else_fields);
        } else {
            register_fields_field_type_name(registration, field, field.type);
        }
    }
}

void register_fields_struct(T_registration& registration, T_struct_definition& struct_definition) {
    register_fields_field_list(registration, struct_definition.fields);
}

void register_fields_switch(T_registration& registration, T_switch_definition& switch_definition) {
    // Every case is registered, whichever one a packet selects. The same name in two cases gives
    // two entries with different indexes.
    for (T_switch_case& switch_case : switch_definition.switch_cases) {
        register_fields_field_list(registration, switch_case.fields);
    }
}

void register_fields_bitfield(T_registration& registration, T_bitfield_definition& bitfield_definition) {
    // The master field goes first, while the flag is still off, so it is treated as an ordinary
    // field: without promotion, a uint16 container gets FT_UINT16 and not the 32 bits of a bit
    // field.
    register_fields_field_type_name(registration, bitfield_definition.master_field,
                                    bitfield_definition.master_field.type);
    registration.inside_bitfield = true;
    register_fields_field_list(registration, bitfield_definition.fields);
    registration.inside_bitfield = false;
}

// A named group: switch, struct or bitfield.
bool add_group_field(T_registration& registration, T_field_type_name& field, const char* kind) {
    // An unnamed group uses up no index and its field_idx is left as it was; the caller still
    // walks its inline content.
    if (field.name.empty()) {
        return false;
    }
    const int proto_idx = registration.protocol_data.proto_idx;
    M_TRACE("add_field_none(" << proto_idx << ", " << registration.counter << ", " << field.name << ") "
                              << kind);
    field.field_idx = registration.counter;
    add_field_none(registration, registration.counter, get_field_texts(field));
    ++registration.counter;
    return true;
}

// Its fields are registered once more under the name of the field that uses the struct.
void register_field_struct_member(T_registration& registration, const T_field_type_name& field,
                                  const T_struct_definition& struct_definition) {
    // A negative index means that the struct has no field_struct member.
    if (struct_definition.field_struct_idx < 0) {
        return;
    }
    // The path holds only the structs being expanded at this moment, compared by address. Two
    // separate fields may therefore use the same struct, while a struct reached again from inside
    // itself, which would recurse without end, is refused.
    if (std::ranges::find(registration.field_struct_path, &struct_definition) !=
        registration.field_struct_path.end()) {
        M_FATAL("field_struct of " << field.type << " leads back to " << field.type << '.');
    }
    // Works on a copy, so the definition keeps the member's own name for its own entry. A field
    // "pos" whose struct has the member "x" gives "pos.x". The field_idx set below is lost with
    // the copy, but the member's entry, if it gets one, has the group's index plus 1.
    T_field_type_name member = struct_definition.fields.at(struct_definition.field_struct_idx);
    member.name = field.name + "." + member.name;
    registration.field_struct_path.push_back(&struct_definition);
    register_fields_field_type_name(registration, member, member.type);
    registration.field_struct_path.pop_back();
}

// For an enum, type is the representation type, while field.type still names the enum. The order
// of the branches below decides the result: float promotion and float types are tested before
// integer promotion, so a float32 stays a float even if must_be_integer holds for it too.
void add_basic_field(T_registration& registration, T_field_type_name& field, const std::string& type,
                     int enum_idx, bool is_promotion_signed) {
    const int proto_idx = registration.protocol_data.proto_idx;
    const int field_idx = registration.counter;
    int bit_count = 0;
    // The table is asked first because "uint8" would also pass as a bit count of 8, and would then
    // get 32 bits instead of 8.
    const T_basic_field* P_basic_field = find_basic_field(type);
    const bool is_bit_count = P_basic_field == nullptr && is_a_bit_count_type(type, bit_count);
    if (P_basic_field == nullptr && !is_bit_count) {
        M_FATAL("Type " << type << " unknown.");
    }
    // Tested before the kind, so a type that gets no field needs a name here as well.
    if (field.name.empty()) {
        M_FATAL("\"\" field name is only accepted for struct, switch or bitfield types.");
    }
    const E_field_kind kind = is_bit_count ? E_field_int : P_basic_field->kind;
    // Leaves before the counter moves, so these types make no gap in the indexes.
    if (kind == E_field_without) {
        return;
    }
    const int width = is_bit_count ? 32 : P_basic_field->bit_size;
    if (!is_bit_count && width > 0) {
        // This is the width the value is held in, so int24 stores 32. Bit count types and types of
        // width 0 leave the member untouched.
        field.basic_type_bit_size = width;
    }
    field.field_idx = field_idx;
    ++registration.counter;
    // Only a leading "u" makes a type unsigned: char, schar and spare count as signed, uchar does
    // not.
    const bool is_signed = !type.starts_with('u');
    // Made by the parser a variable computed from the bitfield's container.
    const bool is_a_bit_field = registration.inside_bitfield && (is_bit_count || field.is_bit_field);
    if (kind == E_field_string) {
        M_TRACE("add_field_string(" << proto_idx << ", " << field_idx << ", " << field.name << ")");
        add_field(registration, field_idx, get_field_texts(field), FT_STRING, BASE_NONE, nullptr);
    } else if (kind == E_field_bytes) {
        M_TRACE("add_field_none(" << proto_idx << ", " << field_idx << ", " << field.name << ") " << type);
        add_field(registration, field_idx, get_field_texts(field), FT_BYTES, BASE_NONE, nullptr);
    } else if (field.must_be_float()) {
        M_TRACE("PROMOTION add_field_float(" << proto_idx << ", " << field_idx << ", " << field.name << ", "
                                             << width << ")");
        // The declared width plays no part: a uint8 that must be a float becomes FT_DOUBLE.
        add_field_float(registration, field_idx, field, 64);
    } else if (kind == E_field_float) {
        M_TRACE("add_field_float(" << proto_idx << ", " << field_idx << ", " << field.name << ", " << width
                                   << ")");
        add_field_float(registration, field_idx, field, width);
    } else if (is_a_bit_field ? field.has_transform() : field.must_be_integer()) {
        // A bit field is a variable computed from its container; only a transform makes its value another
        // integer than the bits, which its item must be able to hold.
        M_TRACE("PROMOTION add_field_int(" << proto_idx << ", " << field_idx << ", " << field.name << ", "
                                           << width << ", " << is_promotion_signed << ")");
        // A uint64 variable holds its 64 bits unsigned, as a uint64 read from the data does; a transform
        // computes a signed number.
        const bool is_unsigned_64 = type == "uint64" && !field.has_transform();
        // Without an enum, a uint8 that must be an integer gets FT_INT64, since its computed value
        // may be negative or exceed 8 bits. A uint64 without transform gets FT_UINT64; signed, its
        // values from 2^63 on would show as negative.
        add_field_int(registration, field_idx, field, 64, is_promotion_signed && !is_unsigned_64, enum_idx);
    } else if (is_a_bit_field) {
        M_TRACE("BIT add_field_int(" << proto_idx << ", " << field_idx << ", " << field.name << ", "
                                     << (is_bit_count ? bit_count : width) << ")");
        // The declared number of bits goes into the trace only: uint5 and uint12 both get
        // FT_UINT32, int5 gets FT_INT32.
        add_field_int(registration, field_idx, field, 32, is_signed, enum_idx);
    } else {
        M_TRACE("add_field_int(" << proto_idx << ", " << field_idx << ", " << field.name << ", " << width
                                 << ")");
        // A bit count type outside a bitfield also ends here, with a width of 32.
        add_field_int(registration, field_idx, field, width, is_signed, enum_idx);
    }
}

// Sorts a field by its type: statements, groups, enums, then basic types. For a named switch,
// struct or bitfield only the use is registered here; its content gets its entries once, from
// register_all_fields, however many fields use it. Inline content is walked right after its group
// entry.
void register_fields_field_type_name(T_registration& registration, T_field_type_name& field,
                                     const std::string& type_name) {
    M_TRACE_ENTER("register_fields_field_type_name", "proto_idx=" << registration.protocol_data.proto_idx
                                                                  << "  field_idx=" << registration.counter
                                                                  << "  field_type_name.type=" << field.type
                                                                  << "  field_type_name.name=" << field.name
                                                                  << "  data_type=" << type_name << "  ");
    M_CHECK_EQ(type_name, field.type);
    T_type_definitions& type_definitions = registration.protocol_data.type_definitions;
    // Commands and plain statements leave before the counter is touched, so they use up no index.
    if (find_command(type_name) != nullptr || is_one_of(K_statements_without_field, type_name)) {
        return;
    }
    if (type_name == "switch" || type_definitions.is_a_switch(type_name)) {
        add_group_field(registration, field, "switch");
        if (type_name == "switch") {
            M_CHECK(field.P_switch_inline);
            register_fields_switch(registration, *field.P_switch_inline);
        }
        return;
    }
    if (type_name == "struct" || type_definitions.is_a_struct(type_name)) {
        const bool is_inline = type_name == "struct";
        if (is_inline) {
            M_CHECK(field.P_sub_struct);
        }
        const T_struct_definition& struct_definition =
            is_inline ? *field.P_sub_struct : *type_definitions.get_P_struct(type_name);
        // An unnamed struct has no name to put before its member, so it is not expanded. In a
        // named inline struct the member can get two entries, first "pos.x" here and then "x" from
        // the walk of the struct.
        if (add_group_field(registration, field, "struct")) {
            register_field_struct_member(registration, field, struct_definition);
        }
        if (is_inline) {
            register_fields_struct(registration, *field.P_sub_struct);
        }
        return;
    }
    if (type_name == "bitfield" || type_definitions.is_a_bitfield(type_name)) {
        add_group_field(registration, field, "bitfield");
        if (type_name == "bitfield") {
            M_CHECK(field.P_bitfield_inline);
            register_fields_bitfield(registration, *field.P_bitfield_inline);
        }
        return;
    }
    if (const T_enum_definition* P_enum = type_definitions.get_P_enum(type_name)) {
        add_basic_field(registration, field, P_enum->representation_type, P_enum->enum_idx,
                        P_enum->is_signed);
        return;
    }
    // The -1 stands for no enum; a promotion of a plain type is signed unless add_basic_field
    // finds a uint64 without transform.
    add_basic_field(registration, field, type_name, -1, true);
}

// The two fixed fields, then every field of every definition.
void register_all_fields(T_registration& registration) {
    add_field_none(registration, registration.counter++, {"data", "data", "data"});
    M_CHECK_EQ(registration.counter, K_ERROR_VELK_FIELD_IDX);
    add_field_none(registration, registration.counter++,
                   {"error_in_packet", "error_in_packet", "error_in_packet"});

    T_type_definitions& type_definitions = registration.protocol_data.type_definitions;
    // The order of these loops, and of the maps, fixes the indexes. Both modes must go through
    // them alike, or the collected filter names would not match the registered fields one to one.
    for (auto& [name, struct_definition] : type_definitions.map_struct_definition) {
        register_fields_struct(registration, struct_definition);
    }
    for (auto& [name, bitfield_definition] : type_definitions.map_bitfield_definition) {
        register_fields_bitfield(registration, bitfield_definition);
    }
    for (auto& [name, switch_definition] : type_definitions.map_switch_definition) {
        register_fields_switch(registration, switch_definition);
    }
    for (auto& [name, function_definition] : type_definitions.map_function_definition) {
        register_fields_field_list(registration, function_definition.body);
    }
}

}  // namespace

void register_enum_values(T_morvane_protocol_data& protocol_data) {
    M_TRACE_ENTER("register_enum_values", "proto_idx=" << protocol_data.proto_idx);
    auto& enums = protocol_data.type_definitions.map_enum_definition;
    M_TRACE("max_nb_of_enums=" << enums.size());
    auto& tables = protocol_data.ws_data.enum_value_strings;
    tables.reserve(tables.size() + enums.size());
    for (auto& named_enum : enums) {
        const auto& name = named_enum.first;  // named, not bound: a trace line captures them
        auto& enum_definition = named_enum.second;
        // Taken before the table is appended, so it is the position of the new table even if the
        // list was not empty.
        const int enum_idx = static_cast<int>(tables.size());
        enum_definition.enum_idx = enum_idx;
        M_TRACE("add enum  enum_idx=" << enum_idx << "  name=" << name
                                      << "  nb_values=" << enum_definition.name_vals.size());
        std::vector<value_string>& table = tables.emplace_back();
        table.reserve(enum_definition.name_vals.size() + 1);
        for (const T_enum_name_val& name_val : enum_definition.name_vals) {
            M_TRACE("add enum value  enum_idx=" << enum_idx << "  enum_value_idx=" << table.size() << "  ("
                                                << name_val.value << ", " << name_val.name.str() << ")");
            // The analyser stores values unsigned, so -1 becomes 4294967295.
            table.push_back({static_cast<guint32>(name_val.value), kept_text(name_val.name.str())});
        }
        // The null text ends the table for the analyser; an enum value 0 with a name does not. The
        // reserve above already counts this entry.
        table.push_back({0, nullptr});
    }
}

void register_fields(T_morvane_protocol_data& protocol_data) {
    M_TRACE_ENTER("register_fields", "proto_idx=" << protocol_data.proto_idx);
    // The walk starts at index 0, and the check in add_field requires hf to be empty at that
    // point.
    T_registration registration{protocol_data, 0, false, {}};
    register_all_fields(registration);

    T_fields_data& fields_data = protocol_data.ws_data.fields_data;
    const std::size_t count = fields_data.hf.size();
    // The analyser takes -1 as "not registered yet" and writes the real ids through the pointers
    // set below.
    fields_data.hf_ids.assign(count, -1);
    fields_data.ett.assign(count, -1);
    fields_data.ett_pointers.resize(count);
    // Done after all arrays have their final size: growing hf_ids or ett later could move their
    // storage and leave these pointers dangling.
    for (std::size_t idx = 0; idx < count; ++idx) {
        fields_data.hf[idx].p_id = &fields_data.hf_ids[idx];
        fields_data.ett_pointers[idx] = &fields_data.ett[idx];
    }
}

std::vector<std::string> get_field_filter_names(T_morvane_protocol_data& protocol_data) {
    C_trace_level_temporary quiet(0);
    std::vector<std::string> filter_names;
    T_registration registration{protocol_data, 0, false, {}, &filter_names};
    register_all_fields(registration);
    // Drops the placeholder records; otherwise hf would not be empty and the first index check of
    // a following register_fields would fail.
    protocol_data.ws_data.fields_data = {};
    return filter_names;
}

}  // namespace morvane
