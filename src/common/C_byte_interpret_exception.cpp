/*
 * Builds the errors raised while a description is read or run, with their source place and, for a
 * return, a value. The explanation is composed once, at construction, so what() only hands out
 * stored characters.
 */
#include "common/C_byte_interpret_exception.h"

#include <utility>

namespace morvane {

// get_explanation reads the file, line and message, so A_explanation has to stay declared after
// them.
C_byte_interpret_exception::C_byte_interpret_exception(std::string file, int line, E_exception_type type,
                                                       std::string message)
    : A_file(std::move(file)),
      A_line(line),
      A_exception_type(type),
      A_message(std::move(message)),
      A_explanation(get_explanation()) {}

std::string C_byte_interpret_exception::get_explanation() const {
    return A_file.empty() ? A_message : A_message + " at " + A_file + " line=" + get_string(A_line);
}

C_byte_interpret_exception_return::C_byte_interpret_exception_return(std::string file, int line,
                                                                     E_exception_type type,
                                                                     std::string message, C_value value)
    : C_byte_interpret_exception_normal(std::move(file), line, type, std::move(message)),
      A_has_value(true),
      A_value(std::move(value)) {}

}  // namespace morvane
