#include "common/get_number.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "common/bounds.h"
#include "common/characters.h"

namespace morvane {
namespace {

template <class T, class T_convert>
bool convert_whole_word(const std::string& word, T* P_number, T_convert convert) {
    spend_steps(static_cast<std::int64_t>(word.size()));
    char* end = nullptr;
    errno = 0;
    *P_number = convert(word.c_str(), &end);
    return !word.empty() && errno == 0 && end == word.c_str() + word.size();
}

}  // namespace

bool get_number(const std::string& word, int base, std::int64_t* P_number) {
    return convert_whole_word(
        word, P_number, [base](const char* text, char** P_end) { return std::strtoll(text, P_end, base); });
}

bool get_number(const std::string& word, std::int64_t* P_number) {
    return get_number(word, 0, P_number);
}

bool get_number(const std::string& word, std::int32_t* P_number) {
    std::int64_t number = 0;
    const bool is_number = get_number(word, &number) && std::in_range<std::int32_t>(number);
    if (P_number != nullptr) {
        *P_number = is_number ? static_cast<std::int32_t>(number) : 0;
    }
    return is_number;
}

bool get_number(const std::string& word, double* P_number) {
    if (!convert_whole_word(word, P_number, std::strtod)) {
        return false;
    }
    const std::size_t first_digit = word.find_first_of("0123456789");
    return first_digit == std::string::npos || word[first_digit] != '0' || !is_digit(word[first_digit + 1]);
}

bool get_number_after(std::string_view prefix, std::string_view word, std::int32_t* P_number) {
    return word.starts_with(prefix) && get_number(std::string(word.substr(prefix.size())), P_number);
}

}  // namespace morvane
