#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/C_temporary.h"

namespace morvane {

struct T_interpret_decode {
    // "nil" means no decoder.
    static std::string_view get_decoder_name(std::string_view name) { return name == "nil" ? "" : name; }

    void assign_decoder(std::string_view name) { A_decoder_function = get_decoder_name(name); }
    bool has_decoder() const { return !A_decoder_function.empty(); }

    std::string A_decoder_function;
    bool A_decoder_running = false;  // reads then go to the decoder's input
};

// An empty name changes nothing and restores nothing.
class C_decoder_temporary {
public:
    C_decoder_temporary(T_interpret_decode& decode, std::string_view name) {
        if (!name.empty()) {
            A_change.emplace(decode.A_decoder_function,
                             std::string(T_interpret_decode::get_decoder_name(name)));
        }
    }

private:
    std::optional<C_temporary<std::string>> A_change;
};

class C_decoder_running_temporary : C_temporary<bool> {
public:
    explicit C_decoder_running_temporary(T_interpret_decode& decode)
        : C_temporary(decode.A_decoder_running, true) {}
};

}  // namespace morvane
