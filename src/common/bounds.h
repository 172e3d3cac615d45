// The bounds that keep a description or a packet from hanging the analyser or using up its stack or
// memory. Reaching one is a fatal error that names it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace morvane {

// While a description is read.
constexpr int K_max_bracket_nesting = 256;
constexpr int K_max_expression_nesting = 400;
constexpr int K_max_body_nesting = 256;
constexpr int K_max_include_nesting = 256;

// While a message is interpreted. Nesting goes on counting through sub-dissectors.
constexpr int K_max_type_nesting = 100;         // structs, switches and calls
constexpr int K_max_evaluation_nesting = 1000;  // every body and every operator: this one guards the stack
constexpr int K_max_msg_reference_nesting = 100;

// Loop iterations plus array elements in one pass over a message.
constexpr std::int64_t K_max_iterations = 250'000;
constexpr std::int64_t K_max_iterations_per_byte = 16;

// All the work for one packet or one description, which also catches what grows without a loop: calls
// that fan out, texts that double. A step is about one operator, or K_bytes_per_step bytes of memory.
constexpr std::int64_t K_max_steps = 12'000'000;
constexpr std::int64_t K_max_steps_per_byte = 128;
constexpr std::size_t K_bytes_of_a_description = 200'000;  // it gets the steps of a packet of this size
constexpr std::int64_t K_bytes_per_step = 16;
constexpr std::int64_t K_steps_per_statement = 4;
constexpr std::int64_t K_steps_per_iteration = 16;  // of a loop, or an array element
constexpr std::int64_t K_steps_per_parsed_node = 16;
constexpr std::int64_t K_steps_per_lookup = 4;        // of a definition by its name
constexpr std::int64_t K_steps_per_trace_line = 200;  // of those written whatever the trace level

// How deep one kind of construct is nested at the moment.
struct T_nesting {
    const char* what;
    int max_depth;
    int depth = 0;
};

inline T_nesting S_evaluation_nesting{"Bodies and expressions", K_max_evaluation_nesting};

class C_nesting_temporary {
public:
    explicit C_nesting_temporary(T_nesting& nesting) : A_nesting(nesting) {
        if (nesting.depth >= nesting.max_depth) {
            raise_too_deep(nesting);
        }
        ++nesting.depth;
    }
    C_nesting_temporary(const C_nesting_temporary&) = delete;
    C_nesting_temporary& operator=(const C_nesting_temporary&) = delete;
    ~C_nesting_temporary() { --A_nesting.depth; }

private:
    [[noreturn, gnu::cold]] static void raise_too_deep(const T_nesting& nesting);

    T_nesting& A_nesting;
};

// Allows the steps for `nb_of_bytes` of input. Budgets opened inside share the outermost one;
// outside any budget there is no bound.
class C_step_budget_temporary {
public:
    explicit C_step_budget_temporary(std::size_t nb_of_bytes) {
        if (S_nb_of_budgets++ == 0) {
            S_steps_allowed = K_max_steps + K_max_steps_per_byte * static_cast<std::int64_t>(nb_of_bytes);
            S_steps_left = S_steps_allowed;
        }
    }
    C_step_budget_temporary(const C_step_budget_temporary&) = delete;
    C_step_budget_temporary& operator=(const C_step_budget_temporary&) = delete;
    ~C_step_budget_temporary() {
        if (--S_nb_of_budgets == 0) {
            S_steps_left = K_unbounded;
        }
    }

    // For its lifetime no step is counted: the report of an error, which may be that the budget is spent,
    // takes a few steps of its own.
    class C_uncounted_temporary {
    public:
        C_uncounted_temporary() : A_saved_steps_left(std::exchange(S_steps_left, K_unbounded)) {}
        C_uncounted_temporary(const C_uncounted_temporary&) = delete;
        C_uncounted_temporary& operator=(const C_uncounted_temporary&) = delete;
        ~C_uncounted_temporary() { S_steps_left = A_saved_steps_left; }

    private:
        std::int64_t A_saved_steps_left;
    };

    // What is left of the budget, for a test that two ways spend alike.
    static std::int64_t get_steps_left() { return S_steps_left; }

    static void spend(std::int64_t steps) {
        S_steps_left -= steps;
        if (S_steps_left < 0) {
            raise_exhausted();
        }
    }

private:
    [[noreturn, gnu::cold]] static void raise_exhausted();

    static constexpr std::int64_t K_unbounded = std::numeric_limits<std::int64_t>::max();
    inline static int S_nb_of_budgets = 0;
    inline static std::int64_t S_steps_allowed = 0;
    inline static std::int64_t S_steps_left = K_unbounded;
};

// Call these before the work, so that the bound is reached before the memory is taken.
inline void spend_steps(std::int64_t steps) {
    C_step_budget_temporary::spend(steps);
}
inline void spend_steps_on_bytes(std::size_t nb_of_bytes) {
    spend_steps(1 + static_cast<std::int64_t>(nb_of_bytes / K_bytes_per_step));
}

}  // namespace morvane
