#include "host/filter_name_rules.h"

#include <epan/proto.h>

#include <algorithm>
#include <cctype>

namespace morvane {
namespace {

// The words of its display filters that the analyser refuses as a protocol filter name. Other words of
// later versions (xor, true, false, ...) are names like any other in this one.
constexpr std::string_view K_reserved_words[] = {
    "eq",          "ne",       "all_eq",  "any_eq", "all_ne", "any_ne", "gt", "ge",  "lt",  "le",
    "bitwise_and", "contains", "matches", "not",    "and",    "or",     "in", "any", "all",
};

bool is_decimal_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Letters of either case, digits, '-', '_', and dots that neither begin nor end the name nor follow each
// other: asked of the analyser itself. It also refuses an empty name.
std::string get_character_fault(std::string_view name) {
    const std::string text(name);
    if (text.empty() || proto_check_field_name(text.c_str()) != 0 || text.find('\0') != std::string::npos) {
        return "only letters, digits, '-', '_' and single dots between them are accepted";
    }
    return {};
}

}  // namespace

std::string get_protocol_filter_name_fault(std::string_view name) {
    if (name.size() < 2) {
        return "a protocol filter name has at least two characters";
    }
    if (std::string fault = get_character_fault(name); !fault.empty()) {
        return fault;
    }
    if (name[0] == '0' && (name[1] == 'x' || name[1] == 'X' || name[1] == 'b' || name[1] == 'B')) {
        return "a protocol filter name cannot start with \"" + std::string(name.substr(0, 2)) +
               "\", which begins a number";
    }
    if (std::ranges::all_of(name, is_decimal_digit)) {
        return "a protocol filter name cannot be all decimal digits";
    }
    if (std::ranges::find(K_reserved_words, name) != std::end(K_reserved_words)) {
        return "it is a word of the display filters";
    }
    return {};
}

std::string get_field_filter_name_fault(std::string_view name) {
    return get_character_fault(name);
}

}  // namespace morvane
