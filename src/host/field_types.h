// What a basic type of the description language is registered as with the analyser.
#pragma once

#include <string>
#include <string_view>

#include <epan/ftypes/ftypes.h>

namespace morvane {

enum E_field_kind { E_field_int, E_field_float, E_field_string, E_field_bytes, E_field_without };

struct T_basic_field {
    std::string_view type;
    E_field_kind kind;
    int bit_size;  // what basic_type_bit_size becomes; 0 leaves it alone
};

// Null for a type of no row, such as the bit counts.
const T_basic_field* find_basic_field(std::string_view type);

// "uint1" to "uint32", "int2" to "int31": true, with the count.
bool is_a_bit_count_type(const std::string& type, int& bit_count);

// FT_NONE for a byte count that no integer field has (0, 5 to 7, above 8).
ftenum get_integer_field_type(int byte_count, bool is_signed);

}  // namespace morvane
