#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/C_value.h"
#include "model/T_field_type_name.h"
#include "model/T_plugin_output.h"

namespace morvane {

// Every definition of one protocol, by name. A definition keeps its address as long as the model lives,
// even when it is overridden. The fields of a copy still point to the definitions of the original.
struct T_type_definitions {
    enum E_type_kind : int {
        E_type_none,
        E_type_alias,
        E_type_const,
        E_type_struct,
        E_type_bitfield,
        E_type_enum,
        E_type_switch,
        E_type_function,
    };

    template <class T>
    using T_map = std::map<std::string, T, std::less<>>;

    // A forward declaration. Fatal when the name is known as another kind.
    void declare_type(E_type_kind type_kind, const std::string& type_name);
    // Fatal unless a definition of this kind may take this name. No name ever changes its kind, and
    // neither an alias nor a constant can be overridden.
    void check_new_type_name(const std::string& type_name, E_type_kind type_kind, bool must_override) const;
    // Fatal also when the alias would lead back to itself.
    void add_alias(const std::string& name, const std::string& target, bool must_override);
    void add_dissector_name(const std::string& name);

    // Null when there is no such definition.
    const T_struct_definition* get_P_struct(std::string_view name) const;
    const T_bitfield_definition* get_P_bitfield(std::string_view name) const;
    const T_enum_definition* get_P_enum(std::string_view name) const;
    const T_switch_definition* get_P_switch(std::string_view name) const;
    const T_function_definition* get_P_function(std::string_view name) const;
    // Fatal when there is none.
    const T_function_definition& get_function(std::string_view name) const;

    E_type_kind get_type_kind(std::string_view name) const;  // as declared forward
    E_type_kind get_type_kind_by_definition(std::string_view name) const;
    // The name with aliases followed. The result is the argument or a text of this model.
    const std::string& get_final_type(const std::string& name) const;
    // The same without specifications, parameter and dimensions, wherever on the way they are written.
    std::string_view get_bare_final_type(std::string_view type) const;
    // "nil", "enum::symbol" or a constant whose name holds "::".
    bool get_value_of_symbolic_name(std::string_view name, C_value& value) const;

    bool is_a_struct(std::string_view name) const { return get_P_struct(name) != nullptr; }
    bool is_a_bitfield(std::string_view name) const { return get_P_bitfield(name) != nullptr; }
    bool is_a_function(std::string_view name) const { return get_P_function(name) != nullptr; }
    bool is_a_switch(std::string_view name) const { return get_P_switch(name) != nullptr; }
    bool is_a_plain_switch(std::string_view name) const;
    bool is_a_defined_type_name(std::string_view name) const;
    bool is_a_declared_type_name(std::string_view name) const;
    bool is_a_type_name(std::string_view name) const;
    // Neither "uint64" nor "msg" is one.
    static bool is_a_simple_type(std::string_view name);

    // Fatal unless the value fits the parameter's type.
    void check_parameter_value(const T_function_parameter& parameter, const C_value& value) const;

    // What is read "to the end" stops this many bits before the end of the message.
    std::int64_t trailer_sizeof_bits = 0;
    T_map<E_type_kind> map_type_kind;
    T_map<std::string> map_alias_definition;
    T_map<C_value> map_const_value;
    T_map<T_struct_definition> map_struct_definition;
    T_map<T_bitfield_definition> map_bitfield_definition;
    T_map<T_enum_definition> map_enum_definition;
    T_map<T_switch_definition> map_switch_definition;
    T_map<T_function_definition> map_function_definition;
    std::vector<T_plugin_output> vector_plugin_output;
    std::vector<std::string> vector_dissector_name;  // each once, in the order first met
};

std::ostream& operator<<(std::ostream& os, T_type_definitions::E_type_kind type_kind);

// A letter or "_", then letters, digits, "_" and `extra_char` unless that is 0.
bool is_a_valid_name(std::string_view text, char extra_char);

}  // namespace morvane
