#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

// The constants of one basic type that is read as a number, and of "msg" and "spare".
struct T_basic_type {
    enum E_kind { E_kind_integer, E_kind_float, E_kind_spare, E_kind_msg };

    // The machine number that the bits are read into. A var value has to fit it, not the type's width.
    struct T_storage {
        const char* name;
        int bit_size;
        bool is_signed;
    };

    std::string name;
    std::string reader_name;  // in the trace
    E_kind kind;
    int bit_size;
    T_storage storage;
    int external_type_bit_size;  // as C_value::set_external_type gives it for this name

    // The one type whose numbers are shown as their 64 bits read unsigned.
    bool is_unsigned_64() const { return kind == E_kind_integer && bit_size == 64 && !storage.is_signed; }

    // The number that the storage holds after the bits were put into it.
    std::int64_t narrow(std::uint64_t bits) const {
        const int unused = 64 - storage.bit_size;
        return storage.is_signed ? static_cast<std::int64_t>(bits << unused) >> unused
                                 : static_cast<std::int64_t>(bits << unused >> unused);
    }
};

// Null for any other name. The result lives as long as the process.
const T_basic_type* get_P_basic_type(std::string_view name);

inline bool is_a_string_type(std::string_view name) {
    return name == "string" || name == "string_nl";
}
inline bool is_a_raw_type(std::string_view name) {
    return name == "raw" || name == "subproto" || name == "insproto";
}

}  // namespace morvane
