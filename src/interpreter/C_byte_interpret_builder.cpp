#include "interpreter/C_byte_interpret_builder.h"

#include <string>

#include "common/trace.h"

namespace morvane {

void C_byte_interpret_builder::interpret_builder_value(const T_context&, const T_field_type_name&,
                                                       const T_data_names&, const T_output_value&) {}
void C_byte_interpret_builder::interpret_builder_raw_data(const T_context&, const T_field_type_name&,
                                                          const T_data_names&, const T_output_raw_data&) {}
void C_byte_interpret_builder::interpret_builder_group_begin(const T_context&, const T_field_type_name&,
                                                             const T_data_names&) {}
void C_byte_interpret_builder::interpret_builder_group_append_text(const T_context&, const T_data_names&,
                                                                   std::string_view) {}
void C_byte_interpret_builder::interpret_builder_group_end(const T_context&, const T_field_type_name&,
                                                           const T_data_names&, std::int32_t) {}
void C_byte_interpret_builder::interpret_builder_error(const T_context&, const T_field_type_name&,
                                                       const T_data_names&, std::string_view) {}
void C_byte_interpret_builder::interpret_builder_missing_data(const T_context&, const T_field_type_name&,
                                                              const T_data_names&, std::string_view) {}
void C_byte_interpret_builder::interpret_builder_cmd_expert(const T_context&, const T_field_type_name&,
                                                            const T_data_names&, std::string_view) {}
void C_byte_interpret_builder::interpret_builder_cmd_print(const T_context&, const T_field_type_name&,
                                                           const T_data_names&, std::string_view) {}

namespace {

// The callbacks take NUL-terminated texts; these are built only when a record has the callback.
template <class T_callback, class T_call>
void for_each_callback(const T_context& context, T_callback T_plugin_output::*P_callback,
                       const T_call& call) {
    for (const T_plugin_output& plugin_output : context.type_definitions.vector_plugin_output) {
        if (const auto callback = plugin_output.*P_callback; callback != nullptr) {
            call(callback);
        }
    }
}

// output_value when there are plug-in outputs, which most descriptions do not have.
[[gnu::cold, gnu::noinline]] void output_value_with_plugins(const T_context& context,
                                                            const T_field_type_name& field,
                                                            const T_data_names& names,
                                                            const T_output_value& value) {
    if (S_P_current_builder != nullptr) {
        S_P_current_builder->interpret_builder_value(context, field, names, value);
    }
    const C_value& read = value.attribute.get_value();
    const std::string name = names.full.str();
    const std::string text = read.as_string();
    const std::string& error = value.attribute.get_error();
    const char* P_error = error.empty() ? nullptr : error.c_str();
    const std::string final_type(value.final_type);
    switch (read.get_type()) {
        case C_value::E_type_integer:
            for_each_callback(context, &T_plugin_output::value_integer, [&](auto callback) {
                M_TRACE_ENTER("byte_interpret_plugin_output_value_integer_cb", "");
                callback(nullptr, 0, field.type.c_str(), name.c_str(), field.name.c_str(), final_type.c_str(),
                         read.get_int(), text.c_str(), P_error);
            });
            break;
        case C_value::E_type_float:
            for_each_callback(context, &T_plugin_output::value_float, [&](auto callback) {
                M_TRACE_ENTER("byte_interpret_plugin_output_value_float_cb", "");
                callback(nullptr, 0, field.type.c_str(), name.c_str(), field.name.c_str(), final_type.c_str(),
                         read.get_flt(), text.c_str(), P_error);
            });
            break;
        case C_value::E_type_string:
            for_each_callback(context, &T_plugin_output::value_string, [&](auto callback) {
                M_TRACE_ENTER("byte_interpret_plugin_output_value_string_cb", "");
                callback(nullptr, 0, field.type.c_str(), name.c_str(), field.name.c_str(), final_type.c_str(),
                         read.get_str().c_str(), text.c_str(), P_error);
            });
            break;
        default:
            break;
    }
}

}  // namespace

void output_value(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                  const T_output_value& value) {
    // Every value read comes here: without plug-in outputs, the builder's call is all there is to do.
    if (!context.type_definitions.vector_plugin_output.empty()) [[unlikely]] {
        output_value_with_plugins(context, field, names, value);
        return;
    }
    if (S_P_current_builder != nullptr) {
        S_P_current_builder->interpret_builder_value(context, field, names, value);
    }
}

void output_raw_data(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                     const T_output_raw_data& raw_data) {
    if (S_P_current_builder != nullptr) {
        S_P_current_builder->interpret_builder_raw_data(context, field, names, raw_data);
    }
    for_each_callback(context, &T_plugin_output::raw_data, [&](auto callback) {
        callback(nullptr, 0, field.type.c_str(), names.full.str().c_str(), field.name.c_str(),
                 static_cast<int>(raw_data.bit_count));
    });
}

void output_group_begin(const T_context& context, const T_field_type_name& field, const T_data_names& names) {
    if (S_P_current_builder != nullptr) {
        S_P_current_builder->interpret_builder_group_begin(context, field, names);
    }
    for_each_callback(context, &T_plugin_output::group_begin, [&](auto callback) {
        callback(nullptr, 0, field.type.c_str(), names.full.str().c_str(), field.name.c_str());
    });
}

void output_group_append_text(const T_context& context, const T_data_names& names, std::string_view text) {
    if (S_P_current_builder != nullptr) {
        S_P_current_builder->interpret_builder_group_append_text(context, names, text);
    }
    for_each_callback(context, &T_plugin_output::group_append_text, [&](auto callback) {
        callback(nullptr, 0, names.full.str().c_str(), std::string(names.simple).c_str(),
                 std::string(text).c_str());
    });
}

void output_group_end(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                      std::int32_t bit_count) {
    if (S_P_current_builder != nullptr) {
        S_P_current_builder->interpret_builder_group_end(context, field, names, bit_count);
    }
    for_each_callback(context, &T_plugin_output::group_end, [&](auto callback) {
        callback(nullptr, 0, field.type.c_str(), names.full.str().c_str(), field.name.c_str());
    });
}

void output_error(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                  std::string_view message) {
    if (S_P_current_builder != nullptr) {
        S_P_current_builder->interpret_builder_error(context, field, names, message);
    }
    for_each_callback(context, &T_plugin_output::error, [&](auto callback) {
        callback(nullptr, 0, names.full.str().c_str(), field.name.c_str(), std::string(message).c_str());
    });
}

void output_missing_data(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                         std::string_view message) {
    if (S_P_current_builder != nullptr) {
        S_P_current_builder->interpret_builder_missing_data(context, field, names, message);
    }
    for_each_callback(context, &T_plugin_output::missing_data, [&](auto callback) {
        callback(nullptr, 0, field.type.c_str(), names.full.str().c_str(), field.name.c_str(),
                 std::string(message).c_str());
    });
}

void output_cmd(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                std::string_view message) {
    if (S_P_current_builder != nullptr) {
        S_P_current_builder->interpret_builder_cmd_expert(context, field, names, message);
    }
    for_each_callback(context, &T_plugin_output::command, [&](auto callback) {
        callback(nullptr, 0, names.full.str().c_str(), field.name.c_str(), std::string(message).c_str());
    });
}

void output_print(const T_context& context, const T_field_type_name& field, const T_data_names& names,
                  std::string_view message) {
    if (S_P_current_builder != nullptr) {
        S_P_current_builder->interpret_builder_cmd_print(context, field, names, message);
    }
    for_each_callback(context, &T_plugin_output::print, [&](auto callback) {
        callback(nullptr, 0, names.full.str().c_str(), field.name.c_str(), std::string(message).c_str());
    });
}

void plugin_output_init_all(const T_type_definitions& type_definitions) {
    for (const T_plugin_output& plugin_output : type_definitions.vector_plugin_output) {
        if (plugin_output.init != nullptr) {
            plugin_output.init(nullptr);
        }
    }
}

}  // namespace morvane
