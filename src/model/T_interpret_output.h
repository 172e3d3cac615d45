#pragma once

#include <cstdint>

namespace morvane {

struct T_interpret_output {
    bool must_output() const { return A_output_level >= 0; }

    std::int32_t A_output_level = 0;
};

// Takes back only its own change, so that one made by the output command lasts.
class C_output_level_temporary {
public:
    C_output_level_temporary(T_interpret_output& output, int delta) : A_output(output), A_delta(delta) {
        output.A_output_level += delta;
    }
    C_output_level_temporary(const C_output_level_temporary&) = delete;
    C_output_level_temporary& operator=(const C_output_level_temporary&) = delete;
    ~C_output_level_temporary() { A_output.A_output_level -= A_delta; }

private:
    T_interpret_output& A_output;
    int A_delta;
};

}  // namespace morvane
