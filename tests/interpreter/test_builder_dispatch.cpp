// The current builder and the plug-in output callbacks.
#include <gtest/gtest.h>

#include <sstream>
#include "interpret_rows.h"

#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/byte_interpret.h"

namespace morvane::test {
namespace {

TEST(BuilderDispatch, GuardsRestoreInReverseOrder) {
    C_recording_builder outer;
    C_recording_builder inner;
    EXPECT_EQ(S_P_current_builder, nullptr);
    {
        const C_byte_interpret_builder_temporary outer_guard(&outer);
        {
            const C_byte_interpret_builder_temporary inner_guard(&inner);
            EXPECT_EQ(S_P_current_builder, &inner);
            const C_byte_interpret_builder_temporary none(nullptr);
            EXPECT_EQ(S_P_current_builder, nullptr);
        }
        EXPECT_EQ(S_P_current_builder, &outer);
    }
    EXPECT_EQ(S_P_current_builder, nullptr);
}

// Overrides one operation: the others reach the empty bodies of the interface.
class C_values_only_builder : public C_byte_interpret_builder {
public:
    void interpret_builder_value(const T_context&, const T_field_type_name&, const T_data_names& names,
                                 const T_output_value& value) override {
        record += names.full.str() + '=' + value.attribute.as_display_string() + ';';
    }
    std::string record;
};

std::vector<std::string> S_callbacks;

void on_integer(void* P_context, int user_id, const char* type, const char* name, const char* field_name,
                const char* final_type, std::int64_t value, const char* text, const char* error) {
    EXPECT_EQ(P_context, nullptr);
    EXPECT_EQ(user_id, 0);
    S_callbacks.push_back(std::string(type) + ' ' + name + ' ' + field_name + ' ' + final_type + ' ' +
                          std::to_string(value) + ' ' + text + (error == nullptr ? "" : " error"));
}

void on_group_begin(void*, int, const char* type, const char* name, const char* field_name) {
    S_callbacks.push_back(std::string("group ") + type + ' ' + name + ' ' + field_name);
}

void on_init(void* P_context) {
    EXPECT_EQ(P_context, nullptr);
    S_callbacks.push_back("init");
}

TEST(BuilderDispatch, ReportsReachTheBuilderAndTheCallbacks) {
    C_interpret_rows rows("struct T { uint8 a ; var msg m = this_msg ; } T t ;");
    T_plugin_output plugin_output;
    plugin_output.init = on_init;
    plugin_output.value_integer = on_integer;
    plugin_output.group_begin = on_group_begin;
    rows.type_definitions.vector_plugin_output.push_back(plugin_output);
    S_callbacks.clear();

    plugin_output_init_all(rows.type_definitions);
    C_values_only_builder builder;
    const std::vector<std::uint8_t> bytes = bytes_from_hex("07");
    std::size_t size = bytes.size();
    T_interpret_data data;
    data.set_this_msg();
    std::ostringstream os_out;
    std::ostringstream os_err;
    {
        const C_byte_interpret_builder_temporary guard(&builder);
        EXPECT_TRUE(interpret_bytes_from_text(rows.type_definitions, bytes.data(), size, rows.main_text,
                                              os_out, os_err, data));
    }
    // The msg value reaches the builder and no callback.
    EXPECT_EQ(builder.record.substr(0, 6), "t.a=7;");
    EXPECT_NE(builder.record.find("t.m="), std::string::npos) << builder.record;
    EXPECT_EQ(S_callbacks, (std::vector<std::string>{"init", "group T t t", "uint8 t.a a uint8 7 7"}));
}

TEST(BuilderDispatch, NoBuilderIsAllowed) {
    C_interpret_rows rows("uint8 a ; error \"bad\" ;");
    const std::vector<std::uint8_t> bytes = bytes_from_hex("07");
    std::size_t size = bytes.size();
    T_interpret_data data;
    std::ostringstream os;
    EXPECT_TRUE(
        interpret_bytes_from_text(rows.type_definitions, bytes.data(), size, rows.main_text, os, os, data));
}

}  // namespace
}  // namespace morvane::test
