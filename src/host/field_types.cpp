/*
 * Turns type names of a description into what the registration needs: a table gives kind and width
 * of the fixed names, a small parser reads bit counts, and a second pair of tables leads from byte
 * count and sign to the analyser's integer type.
 */
#include "host/field_types.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/get_number.h"

namespace morvane {
namespace {

// The number is the width the value is held in, rounded up from the name: int24 has 32, int40 has
// 64. It is 0 for kinds without a numeric width.
constexpr T_basic_field K_basic_fields[] = {
    {"int8", E_field_int, 8},         {"uint8", E_field_int, 8},
    {"int16", E_field_int, 16},       {"uint16", E_field_int, 16},
    {"int24", E_field_int, 32},       {"uint24", E_field_int, 32},
    {"int32", E_field_int, 32},       {"uint32", E_field_int, 32},
    {"int40", E_field_int, 64},       {"int48", E_field_int, 64},
    {"int64", E_field_int, 64},       {"uint40", E_field_int, 64},
    {"uint48", E_field_int, 64},      {"uint64", E_field_int, 64},
    {"float32", E_field_float, 32},   {"float64", E_field_float, 64},
    {"spare", E_field_int, 8},        {"char", E_field_int, 8},
    {"schar", E_field_int, 8},        {"uchar", E_field_int, 8},
    {"string", E_field_string, 0},    {"string_nl", E_field_string, 0},
    {"raw", E_field_bytes, 0},        {"subproto", E_field_without, 0},
    {"insproto", E_field_without, 0}, {"padding_bits", E_field_without, 0},
    {"msg", E_field_without, 0},
};

// By byte count minus 1; FT_NONE where there is no such integer.
constexpr std::array<ftenum, 8> K_unsigned_types = {FT_UINT8, FT_UINT16, FT_UINT24, FT_UINT32,
                                                    FT_NONE,  FT_NONE,   FT_NONE,   FT_UINT64};
constexpr std::array<ftenum, 8> K_signed_types = {FT_INT8, FT_INT16, FT_INT24, FT_INT32,
                                                  FT_NONE, FT_NONE,  FT_NONE,  FT_INT64};

}  // namespace

// The result points into the static table, so it stays valid; null means the name is not in it.
const T_basic_field* find_basic_field(std::string_view type) {
    const auto found = std::ranges::find(K_basic_fields, type, &T_basic_field::type);
    return found != std::end(K_basic_fields) ? found : nullptr;
}

// Accepts uint1 to uint32 and int2 to int31: "uint12" gives 12, "int1" is refused. Names such as
// "uint8" pass too, so callers must ask find_basic_field first. On false, bit_count is unchanged.
bool is_a_bit_count_type(const std::string& type, int& bit_count) {
    std::int32_t count = 0;
    if (type.starts_with("uint")) {
        if (get_number(type.substr(4), &count) && count >= 1 && count <= 32) {
            bit_count = count;
            return true;
        }
    } else if (type.starts_with("int")) {
        if (get_number(type.substr(3), &count) && count >= 2 && count <= 31) {
            bit_count = count;
            return true;
        }
    }
    return false;
}

ftenum get_integer_field_type(int byte_count, bool is_signed) {
    if (byte_count < 1 || byte_count > 8) {
        return FT_NONE;
    }
    return (is_signed ? K_signed_types : K_unsigned_types)[byte_count - 1];
}

}  // namespace morvane
