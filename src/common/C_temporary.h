#pragma once

#include <type_traits>
#include <utility>

namespace morvane {

// Gives a variable another value until the end of a scope.
template <class T>
class C_temporary {
public:
    C_temporary(T& variable, std::type_identity_t<T> value)
        : A_variable(variable), A_saved(std::exchange(variable, std::move(value))) {}
    C_temporary(const C_temporary&) = delete;
    C_temporary& operator=(const C_temporary&) = delete;
    ~C_temporary() { A_variable = std::move(A_saved); }

private:
    T& A_variable;
    T A_saved;
};

}  // namespace morvane
