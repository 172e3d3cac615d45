#include "model/T_type_definitions.h"

#include <algorithm>
#include <ostream>

#include "common/bounds.h"
#include "common/characters.h"
#include "common/get_number.h"

namespace morvane {
namespace {

using E_type_kind = T_type_definitions::E_type_kind;

template <class T>
const T* get_P_in(const T_type_definitions::T_map<T>& map, std::string_view name) {
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
}

void check_same_kind(E_type_kind known_kind, E_type_kind type_kind, const std::string& name,
                     const char* how) {
    if (known_kind != T_type_definitions::E_type_none && known_kind != type_kind) {
        M_FATAL("A " << known_kind << " type named " << name << " already " << how
                     << " (override will not work)");
    }
}

// A type text without its specifications, its parameter and its dimensions.
std::string_view get_bare_type(std::string_view type) {
    return type.substr(0, type.find_first_of("{(["));
}

}  // namespace

void T_type_definitions::declare_type(E_type_kind type_kind, const std::string& type_name) {
    M_CHECK_NE(type_kind, E_type_none);
    M_CHECK_NE(type_kind, E_type_alias);
    M_CHECK_NOT_EMPTY(type_name);
    const E_type_kind defined_kind = get_type_kind_by_definition(type_name);
    const E_type_kind declared_kind = get_type_kind(type_name);
    if (defined_kind == type_kind || declared_kind == type_kind) {
        return;
    }
    check_same_kind(defined_kind, type_kind, type_name, "exist");
    check_same_kind(declared_kind, type_kind, type_name, "declared");
    map_type_kind[type_name] = type_kind;
}

void T_type_definitions::check_new_type_name(const std::string& type_name, E_type_kind type_kind,
                                             bool must_override) const {
    M_CHECK_NE(type_kind, E_type_none);
    M_CHECK_NOT_EMPTY(type_name);
    const E_type_kind defined_kind = get_type_kind_by_definition(type_name);
    check_same_kind(get_type_kind(type_name), type_kind, type_name, "declared");
    check_same_kind(defined_kind, type_kind, type_name, "exist");
    if (defined_kind == E_type_alias || defined_kind == E_type_const) {
        M_FATAL(type_kind << ' ' << type_name << " already exist (and override is forbidden for " << type_kind
                          << ")");
    }
    if (defined_kind != E_type_none && !must_override) {
        M_FATAL(type_kind << ' ' << type_name << " already exist (try override ?)");
    }
}

void T_type_definitions::add_alias(const std::string& name, const std::string& target, bool must_override) {
    check_new_type_name(name, E_type_alias, must_override);
    for (const std::string* P_type = &target; P_type != nullptr;
         P_type = get_P_in(map_alias_definition, get_bare_type(*P_type))) {
        spend_steps(K_steps_per_lookup);
        if (get_bare_type(*P_type) == name) {
            M_FATAL("alias " << name << " leads back to itself");
        }
    }
    map_alias_definition[name] = target;
}

void T_type_definitions::add_dissector_name(const std::string& name) {
    if (std::ranges::find(vector_dissector_name, name) == vector_dissector_name.end()) {
        vector_dissector_name.push_back(name);
    }
}

const T_struct_definition* T_type_definitions::get_P_struct(std::string_view name) const {
    return get_P_in(map_struct_definition, name);
}

const T_bitfield_definition* T_type_definitions::get_P_bitfield(std::string_view name) const {
    return get_P_in(map_bitfield_definition, name);
}

const T_enum_definition* T_type_definitions::get_P_enum(std::string_view name) const {
    return get_P_in(map_enum_definition, name);
}

const T_switch_definition* T_type_definitions::get_P_switch(std::string_view name) const {
    return get_P_in(map_switch_definition, name);
}

const T_function_definition* T_type_definitions::get_P_function(std::string_view name) const {
    return get_P_in(map_function_definition, name);
}

const T_function_definition& T_type_definitions::get_function(std::string_view name) const {
    const T_function_definition* P_function = get_P_function(name);
    if (P_function == nullptr) {
        M_FATAL("Function " << name << " unknow.");
    }
    return *P_function;
}

E_type_kind T_type_definitions::get_type_kind(std::string_view name) const {
    const E_type_kind* P_kind = get_P_in(map_type_kind, name);
    return P_kind == nullptr ? E_type_none : *P_kind;
}

E_type_kind T_type_definitions::get_type_kind_by_definition(std::string_view name) const {
    // clang-format off
    return map_alias_definition.contains(name)    ? E_type_alias
         : map_const_value.contains(name)         ? E_type_const
         : map_struct_definition.contains(name)   ? E_type_struct
         : map_bitfield_definition.contains(name) ? E_type_bitfield
         : map_enum_definition.contains(name)     ? E_type_enum
         : map_switch_definition.contains(name)   ? E_type_switch
         : map_function_definition.contains(name) ? E_type_function
                                                  : E_type_none;
    // clang-format on
}

const std::string& T_type_definitions::get_final_type(const std::string& name) const {
    const std::string* P_type = &name;
    while (const std::string* P_target = get_P_in(map_alias_definition, *P_type)) {
        spend_steps(K_steps_per_lookup);
        spend_steps_on_bytes(P_target->size());
        P_type = P_target;
    }
    return *P_type;
}

std::string_view T_type_definitions::get_bare_final_type(std::string_view type) const {
    while (const std::string* P_target = get_P_in(map_alias_definition, get_bare_type(type))) {
        spend_steps(K_steps_per_lookup);
        type = *P_target;
    }
    return get_bare_type(type);
}

bool T_type_definitions::get_value_of_symbolic_name(std::string_view name, C_value& value) const {
    const std::size_t separator = name.find("::");
    if (separator == std::string_view::npos) {
        if (name == "nil") {
            value = C_value(C_value::E_type_msg);
        }
        return name == "nil";
    }
    if (const T_enum_definition* P_enum = get_P_enum(name.substr(0, separator))) {
        const std::string_view symbol = name.substr(separator + 2);
        std::int64_t number = 0;
        if (!P_enum->get_value(symbol, number)) {
            return false;
        }
        value = C_value(number);
        value.set_str(std::string(symbol));
        return true;
    }
    const C_value* P_constant = get_P_in(map_const_value, name);
    if (P_constant != nullptr) {
        value = *P_constant;
    }
    return P_constant != nullptr;
}

bool T_type_definitions::is_a_plain_switch(std::string_view name) const {
    const T_switch_definition* P_switch = get_P_switch(name);
    return P_switch != nullptr && !P_switch->is_switch_expr;
}

bool T_type_definitions::is_a_defined_type_name(std::string_view name) const {
    return get_type_kind_by_definition(name) != E_type_none;
}

bool T_type_definitions::is_a_declared_type_name(std::string_view name) const {
    return get_type_kind(name) != E_type_none;
}

bool T_type_definitions::is_a_type_name(std::string_view name) const {
    return is_a_simple_type(name) || is_a_defined_type_name(name) || is_a_declared_type_name(name);
}

bool T_type_definitions::is_a_simple_type(std::string_view name) {
    if (get_P_basic_type(name) != nullptr) {
        return name != "uint64" && name != "msg";
    }
    std::int32_t size = 0;
    return is_a_string_type(name) || is_a_raw_type(name) ||
           (get_number_after("uint", name, &size) && size >= 1 && size <= 31) ||
           (get_number_after("int", name, &size) && size >= 2 && size <= 31);
}

std::ostream& operator<<(std::ostream& os, E_type_kind type_kind) {
    constexpr const char* K_words[] = {"none",     "alias", "const",  "struct",
                                       "bitfield", "enum",  "switch", "function"};
    if (type_kind < 0 || type_kind >= std::ssize(K_words)) {
        M_FATAL("Unexpected value (" << static_cast<int>(type_kind)
                                     << ") for T_type_definitions::E_type_kind");
    }
    return os << K_words[type_kind];
}

bool is_a_valid_name(std::string_view text, char extra_char) {
    const auto is_allowed = [=](char ch) { return is_identifier_char(ch) || (ch != 0 && ch == extra_char); };
    return !text.empty() && (is_letter(text.front()) || text.front() == '_') &&
           std::ranges::all_of(text, is_allowed);
}

}  // namespace morvane
