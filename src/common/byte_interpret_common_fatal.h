#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "common/get_string.h"

namespace morvane {

// Writes "left relation right at file[line]" to the trace, whatever its level, and throws it as a
// C_byte_interpret_exception of type E_exception_fatal.
[[noreturn, gnu::cold]] void raise_fatal_error(std::string_view left, std::string_view relation,
                                               std::string_view right, const char* file, std::uint64_t line);

template <class T_writer>
[[noreturn, gnu::cold, gnu::noinline]] void raise_plain_fatal_error(const T_writer& write_message,
                                                                    const char* file, int line) {
    std::ostringstream os;
    write_message(os);
    raise_fatal_error("FATAL :", "", os.str(), file, line);
}

template <class T_left, class T_right>
[[noreturn, gnu::cold, gnu::noinline]] void raise_failed_comparison(const char* left_text, T_left left,
                                                                    const char* relation,
                                                                    const char* right_text, T_right right,
                                                                    const char* file, int line) {
    raise_fatal_error(left_text + (" (" + get_string(left)) + ") ", relation,
                      right_text + (" (" + get_string(right)) + ") ", file, line);
}

}  // namespace morvane

// `message` is a chain of stream insertions.
#define M_FATAL(message)                                                                                    \
    ::morvane::raise_plain_fatal_error([&](std::ostream& fatal_os) { fatal_os << message; }, __FILE_NAME__, \
                                       __LINE__)

// The _AS forms name the checked expression themselves, where users know the error by another text
// than the code's.
#define M_CHECK_AS(text, condition) \
    ((condition) ? void() : ::morvane::raise_fatal_error(text, "is", "false", __FILE_NAME__, __LINE__))
#define M_CHECK(condition) M_CHECK_AS(#condition, condition)

// On failure the operands are evaluated a second time.
#define M_CHECK_RELATION(left_text, left, wanted, found, right_text, right)                                \
    (((left)wanted(right)) ? void()                                                                        \
                           : ::morvane::raise_failed_comparison(left_text, left, found, right_text, right, \
                                                                __FILE_NAME__, __LINE__))

#define M_CHECK_EQ_AS(text, left, right) M_CHECK_RELATION(text, left, ==, "!=", #right, right)
#define M_CHECK_NE_AS(text, left, right) M_CHECK_RELATION(text, left, !=, "==", #right, right)
#define M_CHECK_EQ(left, right) M_CHECK_RELATION(#left, left, ==, "!=", #right, right)
#define M_CHECK_NE(left, right) M_CHECK_RELATION(#left, left, !=, "==", #right, right)
#define M_CHECK_LT(left, right) M_CHECK_RELATION(#left, left, <, ">=", #right, right)
#define M_CHECK_LE(left, right) M_CHECK_RELATION(#left, left, <=, ">", #right, right)
#define M_CHECK_GT(left, right) M_CHECK_RELATION(#left, left, >, "<=", #right, right)
#define M_CHECK_GE(left, right) M_CHECK_RELATION(#left, left, >=, "<", #right, right)

// A text compared with "": the failure reads as M_CHECK_EQ(text, "") or M_CHECK_NE(text, "") would.
#define M_CHECK_EMPTY(text)         \
    (std::string_view(text).empty() \
         ? void()                   \
         : ::morvane::raise_failed_comparison(#text, text, "!=", "\"\"", "", __FILE_NAME__, __LINE__))
#define M_CHECK_NOT_EMPTY(text)      \
    (!std::string_view(text).empty() \
         ? void()                    \
         : ::morvane::raise_failed_comparison(#text, text, "==", "\"\"", "", __FILE_NAME__, __LINE__))
