#pragma once

#include <bit>
#include <string_view>

#include "common/byte_interpret_common_fatal.h"

namespace morvane {

constexpr bool K_host_is_little_endian = std::endian::native == std::endian::little;

// The byte order of the data; at first that of the host.
struct T_interpret_byte_order {
    bool is_little_endian() const { return K_host_is_little_endian != A_must_invert; }
    const char* get_byte_order_str() const { return is_little_endian() ? "little_endian" : "big_endian"; }
    static const char* get_host_byte_order_str() { return T_interpret_byte_order().get_byte_order_str(); }

    void set_as_host() { A_must_invert = false; }
    void set_big_endian() { A_must_invert = K_host_is_little_endian; }
    void set_little_endian() { A_must_invert = !K_host_is_little_endian; }

    // False for a word other than "big_endian", "little_endian" and "as_host".
    bool try_set_byte_order(std::string_view byte_order) {
        if (byte_order == "big_endian") {
            set_big_endian();
        } else if (byte_order == "little_endian") {
            set_little_endian();
        } else if (byte_order == "as_host") {
            set_as_host();
        } else {
            return false;
        }
        return true;
    }
    void set_byte_order(std::string_view byte_order) {
        if (!try_set_byte_order(byte_order)) {
            M_FATAL("Bad byte_order " << byte_order);
        }
    }

    bool A_must_invert = false;
};

// An empty text changes nothing and restores nothing.
class C_byte_order_temporary {
public:
    C_byte_order_temporary(T_interpret_byte_order& current, std::string_view byte_order)
        : A_current(current), A_saved(current), armed(!byte_order.empty()) {
        if (armed) {
            current.set_byte_order(byte_order);
        }
    }
    C_byte_order_temporary(const C_byte_order_temporary&) = delete;
    C_byte_order_temporary& operator=(const C_byte_order_temporary&) = delete;
    ~C_byte_order_temporary() {
        if (armed) {
            A_current = A_saved;
        }
    }

private:
    T_interpret_byte_order& A_current;
    T_interpret_byte_order A_saved;
    bool armed;
};

}  // namespace morvane
