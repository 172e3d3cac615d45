/*
 * Builds the table of basic types on first use and looks names up in it.
 */
#include "model/T_basic_type.h"

#include <map>

#include "common/get_string.h"

namespace morvane {
namespace {

using T_basic_types = std::map<std::string, T_basic_type, std::less<>>;

// Widths without a machine type of their own take the next larger one: 5 or 24 bits go into 32, 40
// bits into 64.
T_basic_type::T_storage get_integer_storage(int bit_size, bool is_signed) {
    if (bit_size == 8) {
        return {is_signed ? "signed char" : "unsigned char", 8, is_signed};
    }
    if (bit_size == 16) {
        return {is_signed ? "signed short" : "unsigned short", 16, is_signed};
    }
    if (bit_size <= 32) {
        return {is_signed ? "signed int" : "unsigned int", 32, is_signed};
    }
    return {is_signed ? "signed long long" : "unsigned long long", 64, is_signed};
}

T_basic_types make_basic_types() {
    T_basic_types types;
    const auto add = [&](const std::string& name, T_basic_type::E_kind kind, int bit_size,
                         T_basic_type::T_storage storage, int external_type_bit_size) {
        types[name] = {name, "frame_to_any_" + name, kind, bit_size, storage, external_type_bit_size};
    };

    for (int size = 1; size <= 64; ++size) {
        // Every width up to 32 exists, above that just 40, 48 and 64.
        if (size > 32 && size != 40 && size != 48 && size != 64) {
            continue;
        }
        add("uint" + get_string(size), T_basic_type::E_kind_integer, size, get_integer_storage(size, false),
            size);
        // There is no int1. The external size is negative for signed types: int16 gives -16,
        // uint16 gives 16.
        if (size > 1) {
            add("int" + get_string(size), T_basic_type::E_kind_integer, size, get_integer_storage(size, true),
                -size);
        }
    }
    add("char", T_basic_type::E_kind_integer, 8, {"char", 8, true}, 0);
    add("schar", T_basic_type::E_kind_integer, 8, get_integer_storage(8, true), 0);
    add("uchar", T_basic_type::E_kind_integer, 8, get_integer_storage(8, false), 0);
    add("spare", T_basic_type::E_kind_spare, 8, get_integer_storage(8, false), 0);
    // Storage marked unsigned makes narrow() keep the 32 bits as they are, without extending the
    // top one, which is the sign of the float.
    add("float32", T_basic_type::E_kind_float, 32, {"float", 32, false}, -32);
    add("float64", T_basic_type::E_kind_float, 64, {"double", 64, false}, -64);
    add("msg", T_basic_type::E_kind_msg, 0, {"", 64, false}, 0);
    return types;
}

}  // namespace

const T_basic_type* get_P_basic_type(std::string_view name) {
    // Initialised once, even with several threads calling, and not changed afterwards, so the
    // pointers handed out stay valid. The transparent std::less<> lets find() take the view
    // without building a string.
    static const T_basic_types K_basic_types = make_basic_types();
    const auto found = K_basic_types.find(name);
    return found == K_basic_types.end() ? nullptr : &found->second;
}

}  // namespace morvane
