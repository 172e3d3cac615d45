#pragma once

#include <exception>
#include <string>

#include "common/C_value.h"

namespace morvane {

enum E_exception_type {
    E_exception_missing_data,
    E_exception_deep_break,
    E_exception_deep_continue,
    E_exception_break,
    E_exception_continue,
    E_exception_return,
    E_exception_fatal,
};

// Thrown as it is for the end of the data and for fatal errors.
class C_byte_interpret_exception : public std::exception {
public:
    C_byte_interpret_exception(std::string file, int line, E_exception_type type, std::string message);

    // The message, followed by the source place when there is one.
    std::string get_explanation() const;
    const char* what() const noexcept override { return A_explanation.c_str(); }

    std::string A_file;
    int A_line;
    E_exception_type A_exception_type;
    std::string A_message;
    std::string A_explanation;
};

// The control flow of a description, where it cannot be handed back as a result.
class C_byte_interpret_exception_normal : public C_byte_interpret_exception {
public:
    using C_byte_interpret_exception::C_byte_interpret_exception;
};

class C_byte_interpret_exception_loop : public C_byte_interpret_exception_normal {
public:
    using C_byte_interpret_exception_normal::C_byte_interpret_exception_normal;
};

class C_byte_interpret_exception_return : public C_byte_interpret_exception_normal {
public:
    using C_byte_interpret_exception_normal::C_byte_interpret_exception_normal;
    C_byte_interpret_exception_return(std::string file, int line, E_exception_type type, std::string message,
                                      C_value value);

    bool A_has_value = false;
    C_value A_value;
};

}  // namespace morvane
