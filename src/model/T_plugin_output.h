#pragma once

#include <cstdint>

namespace morvane {

// An output beside the builder, as plain functions; any of them may be null. Each is called with a null
// context and, all but `init`, the number 0. `name` is the full data name; `error` is null for a sound value.
struct T_plugin_output {
    template <class... T_arguments>
    using T_callback = void (*)(void* P_context, int user_id, T_arguments...);
    using T_text = const char*;
    // type, name, field name, final type, value, the value's text, error
    template <class T_value>
    using T_value_callback = T_callback<T_text, T_text, T_text, T_text, T_value, T_text, T_text>;

    void (*init)(void* P_context) = nullptr;
    T_value_callback<std::int64_t> value_integer = nullptr;
    T_value_callback<double> value_float = nullptr;
    T_value_callback<T_text> value_string = nullptr;
    T_callback<T_text, T_text, T_text, int> raw_data = nullptr;         // type, name, field name, bits
    T_callback<T_text, T_text, T_text> group_begin = nullptr;           // type, name, field name
    T_callback<T_text, T_text, T_text> group_append_text = nullptr;     // name, simple name, text
    T_callback<T_text, T_text, T_text> group_end = nullptr;             // type, name, field name
    T_callback<T_text, T_text, T_text> error = nullptr;                 // name, field name, message
    T_callback<T_text, T_text, T_text, T_text> missing_data = nullptr;  // type, name, field name, message
    T_callback<T_text, T_text, T_text> command = nullptr;               // name, field name, message
    T_callback<T_text, T_text, T_text> print = nullptr;                 // name, field name, message
};

}  // namespace morvane
