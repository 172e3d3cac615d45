/*
 * Checks the register of type names: which declarations and definitions it accepts, how it
 * resolves names through aliases, enums and constants, and which values a function parameter
 * takes. Names enter it in two ways, declared with a kind or defined in the map of that kind, and
 * several tests rest on that difference. Refusals are compared by their full fatal message, where
 * an empty text stands for acceptance.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "fatal_message.h"
#include "language/byte_interpret_build_types.h"
#include "model/T_type_definitions.h"
#include "model/print_definitions.h"

namespace morvane {
namespace {

using E_type_kind = T_type_definitions::E_type_kind;

// The two steps are separate so that the expected message can come from act alone; prepare runs
// outside the message check.
struct T_naming_case {
    const char* what;
    std::function<void(T_type_definitions&)> prepare;
    std::function<void(T_type_definitions&)> act;
    std::string message;  // "" when accepted
};

// A loop of aliases is refused when the alias that closes it is added, not when it is first used.
// B may be set to A while A does not exist yet; adding A as B{d=hex} then fails. The attributes
// and the array size after the name do not hide the loop, as A[2] shows for an alias of itself.
TEST(type_definitions, declarations_and_new_names) {
    const auto declare_struct = [](T_type_definitions& types) {
        types.declare_type(T_type_definitions::E_type_struct, "X");
    };
    // Writing to the map directly creates an empty definition without passing through the name
    // check, so the cases can start from a type that exists but was not declared.
    const auto define_struct = [](T_type_definitions& types) { types.map_struct_definition["X"]; };
    const auto nothing = [](T_type_definitions&) {};
    // Repeating a declaration of the same kind is allowed, also after the definition. A name keeps
    // its kind: another kind is refused whether the name was declared or defined, and override
    // does not change that. Override replaces a definition of the same kind, except for aliases
    // and constants, where a second one is refused in any case.
    const T_naming_case cases[] = {
        {"declared twice", declare_struct, declare_struct, ""},
        {"declared as another kind", declare_struct,
         [](T_type_definitions& types) { types.declare_type(T_type_definitions::E_type_enum, "X"); },
         plain("A struct type named X already declared (override will not work)")},
        {"declared after a definition of another kind", define_struct,
         [](T_type_definitions& types) { types.declare_type(T_type_definitions::E_type_enum, "X"); },
         plain("A struct type named X already exist (override will not work)")},
        {"declared after its definition", define_struct, declare_struct, ""},
        {"declared as no kind", nothing,
         [](T_type_definitions& types) { types.declare_type(T_type_definitions::E_type_none, "X"); },
         "type_kind (none)  == E_type_none (none) "},
        {"declared as an alias", nothing,
         [](T_type_definitions& types) { types.declare_type(T_type_definitions::E_type_alias, "X"); },
         "type_kind (alias)  == E_type_alias (alias) "},
        {"declared without a name", nothing,
         [](T_type_definitions& types) { types.declare_type(T_type_definitions::E_type_struct, ""); },
         "type_name ()  == \"\" () "},
        {"defined after its declaration", declare_struct,
         [](T_type_definitions& types) {
             // Accepted without override, because a declaration is not yet a definition.
             types.check_new_type_name("X", T_type_definitions::E_type_struct, false);
         },
         ""},
        {"defined as another kind than declared", declare_struct,
         [](T_type_definitions& types) {
             // Override is set here to show that it does not lift the refusal.
             types.check_new_type_name("X", T_type_definitions::E_type_enum, true);
         },
         plain("A struct type named X already declared (override will not work)")},
        {"defined again", define_struct,
         [](T_type_definitions& types) {
             types.check_new_type_name("X", T_type_definitions::E_type_struct, false);
         },
         plain("struct X already exist (try override ?)")},
        {"defined again with override", define_struct,
         [](T_type_definitions& types) {
             types.check_new_type_name("X", T_type_definitions::E_type_struct, true);
         },
         ""},
        {"defined as another kind", define_struct,
         [](T_type_definitions& types) {
             types.check_new_type_name("X", T_type_definitions::E_type_enum, true);
         },
         plain("A struct type named X already exist (override will not work)")},
        {"a second alias", [](T_type_definitions& types) { types.add_alias("X", "uint8", false); },
         [](T_type_definitions& types) { types.add_alias("X", "uint16", true); },
         plain("alias X already exist (and override is forbidden for alias)")},
        {"a second constant", [](T_type_definitions& types) { types.map_const_value["X"] = C_value(1); },
         [](T_type_definitions& types) {
             types.check_new_type_name("X", T_type_definitions::E_type_const, true);
         },
         plain("const X already exist (and override is forbidden for const)")},
        {"new name of no kind", nothing,
         [](T_type_definitions& types) {
             types.check_new_type_name("X", T_type_definitions::E_type_none, true);
         },
         "type_kind (none)  == E_type_none (none) "},
        {"empty new name", nothing,
         [](T_type_definitions& types) {
             types.check_new_type_name("", T_type_definitions::E_type_alias, true);
         },
         "type_name ()  == \"\" () "},
        {"an alias back to itself", nothing,
         [](T_type_definitions& types) { types.add_alias("A", "A[2]", false); },
         plain("alias A leads back to itself")},
        {"an alias back to itself through another",
         [](T_type_definitions& types) { types.add_alias("B", "A", false); },
         [](T_type_definitions& types) { types.add_alias("A", "B{d=hex}", false); },
         plain("alias A leads back to itself")},
    };
    for (const T_naming_case& c : cases) {
        // Nearly all cases use the name X, so each one needs an empty register.
        T_type_definitions types;
        c.prepare(types);
        EXPECT_EQ(get_fatal_message([&] { c.act(types); }), c.message) << c.what;
    }
}

TEST(type_definitions, kinds_and_lookups) {
    T_type_definitions types;
    // S is declared only and X is defined only. The pairs of calls below show which source each
    // one reads.
    types.declare_type(T_type_definitions::E_type_switch, "S");
    types.map_struct_definition["X"];
    types.add_alias("A", "X", false);
    EXPECT_EQ(types.get_type_kind("S"), T_type_definitions::E_type_switch);
    // Looks at declarations alone, so the defined X has no kind here, while the call by definition
    // finds a struct.
    EXPECT_EQ(types.get_type_kind("X"), T_type_definitions::E_type_none);
    EXPECT_EQ(types.get_type_kind_by_definition("X"), T_type_definitions::E_type_struct);
    EXPECT_EQ(types.get_type_kind_by_definition("A"), T_type_definitions::E_type_alias);
    EXPECT_TRUE(types.is_a_declared_type_name("S"));
    EXPECT_FALSE(types.is_a_defined_type_name("S"));
    EXPECT_TRUE(types.is_a_type_name("S"));
    // Built-in simple types count as type names without having been declared or defined.
    EXPECT_TRUE(types.is_a_type_name("uint3"));
    EXPECT_FALSE(types.is_a_type_name("Y"));
    EXPECT_TRUE(types.is_a_struct("X"));
    // Does not follow aliases: A leads to X, but the caller has to resolve the name first.
    EXPECT_EQ(types.get_P_struct("A"), nullptr);
    EXPECT_EQ(get_fatal_message([&] { types.get_function("f"); }), plain("Function f unknow."));

    types.map_switch_definition["P"];
    // Both sorts of switch share one map, and this flag separates them. A plain switch is one
    // without it, whereas is_a_switch accepts E too.
    types.map_switch_definition["E"].is_switch_expr = true;
    EXPECT_TRUE(types.is_a_plain_switch("P"));
    EXPECT_FALSE(types.is_a_plain_switch("E"));
    EXPECT_TRUE(types.is_a_switch("E"));

    std::ostringstream os;
    os << T_type_definitions::E_type_bitfield;
    EXPECT_EQ(os.str(), "bitfield");
    // No kind has the value 8. Printing it ends in a fatal message instead of writing a bare
    // number.
    EXPECT_EQ(get_fatal_message([&] { os << static_cast<E_type_kind>(8); }),
              plain("Unexpected value (8) for T_type_definitions::E_type_kind"));
}

TEST(type_definitions, final_type_follows_aliases) {
    T_type_definitions types;
    types.add_alias("B", "uint16", false);
    types.add_alias("A", "B", false);
    // Needs a variable of its own, because a name that is no alias comes back as a reference to
    // the argument. A caller that passes a temporary must not keep the result.
    const std::string plain_name = "uint8";
    EXPECT_EQ(types.get_final_type("A"), "uint16");
    EXPECT_EQ(&types.get_final_type(plain_name), &plain_name);
    types.add_alias("C", "A{d=hex}", false);
    // Following stops here, since A{d=hex} as a whole is not the name of an alias.
    EXPECT_EQ(types.get_final_type("C"), "A{d=hex}");
    // Drops attributes and array sizes at each step and goes on: C[3] to C, then A{d=hex} to A,
    // then B, then uint16.
    EXPECT_EQ(types.get_bare_final_type("C[3]"), "uint16");
}

TEST(type_definitions, symbolic_names) {
    T_type_definitions types;
    types.map_enum_definition["T"].name_vals = {{C_shared_text("ACK"), 6}, {C_shared_text("NAK"), 21}};
    // Stored as a constant but not found, because T is an enum and the part before the colons then
    // decides where to look. K is no enum, so K::limit does reach the constants.
    types.map_const_value["T::other"] = C_value(1);
    types.map_const_value["K::limit"] = C_value(100);
    types.map_const_value["plain"] = C_value(5);
    // The last two names have no colons. A bare constant or enum symbol is not resolved, even
    // though plain is in the map and ACK is a symbol of T.
    const struct {
        const char* name;
        bool is_found;
        std::string text;
    } cases[] = {
        {"nil", true, "nil"},   {"T::ACK", true, "ACK"}, {"T::other", false, ""}, {"K::limit", true, "100"},
        {"K::none", false, ""}, {"plain", false, ""},    {"ACK", false, ""},
    };
    for (const auto& c : cases) {
        // Starts with a known text, to show that a failed lookup leaves the value alone.
        C_value value("unchanged");
        EXPECT_EQ(types.get_value_of_symbolic_name(c.name, value), c.is_found) << c.name;
        EXPECT_EQ(value.as_string(), c.is_found ? c.text : "unchanged") << c.name;
    }
    // The value carries both the symbol, checked above as text, and its number.
    C_value ack;
    types.get_value_of_symbolic_name("T::ACK", ack);
    EXPECT_EQ(ack.get_int(), 6);
    C_value nil;
    types.get_value_of_symbolic_name("nil", nil);
    // The name nil is a message value without a message, not a text, although it reads as nil.
    EXPECT_EQ(nil.get_type(), C_value::E_type_msg);
}

TEST(type_definitions, simple_types_and_valid_names) {
    // The limits of the sized integers lie here: unsigned sizes run from uint1 to uint32 with
    // uint48 besides, and signed ones start at int2. In the list below uint33, uint64 and int1 are
    // refused, and so is a size with text after it, such as uint8x.
    for (const char* name : {"uint1", "uint31", "uint32", "int2", "int31", "int64", "uint48", "float32",
                             "char", "spare", "string_nl", "raw", "insproto"}) {
        EXPECT_TRUE(T_type_definitions::is_a_simple_type(name)) << name;
    }
    for (const char* name :
         {"uint0", "uint33", "uint64", "int1", "msg", "bool8", "uint", "uint8x", "float16"}) {
        EXPECT_FALSE(T_type_definitions::is_a_simple_type(name)) << name;
    }

    // The extra character is allowed in addition to letters, digits and the underscore, with 0 for
    // none. It may occur twice in a row, as in K::limit, but may not start the name, as .a shows.
    // The last text holds bytes beyond ASCII, which are negative where char is signed and do not
    // count as letters.
    const struct {
        const char* text;
        char extra;
        bool is_valid;
    } names[] = {
        {"", 0, false},     {"1x", 0, false},   {"_x1", 0, true},
        {"a.b", 0, false},  {"a.b", '.', true}, {"K::limit", ':', true},
        {".a", '.', false}, {"a-b", 0, false},  {"\xe9t\xe9", 0, false},
    };
    for (const auto& [text, extra, is_valid] : names) {
        EXPECT_EQ(is_a_valid_name(text, extra), is_valid) << text;
    }
}

TEST(type_definitions, enum_symbols) {
    T_enum_definition definition;
    // B and B2 share the number 1 on purpose. Both names give 1, but the way back from 1 gives the
    // first entry, B.
    definition.name_vals = {{C_shared_text("A"), 0}, {C_shared_text("B"), 1}, {C_shared_text("B2"), 1}};
    std::int64_t value = 7;
    EXPECT_TRUE(definition.get_value("B2", value));
    EXPECT_EQ(value, 1);
    // An unknown symbol leaves the output at the 1 read before.
    EXPECT_FALSE(definition.get_value("C", value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(definition.get_name_val(1).name.str(), "B");
    // An unknown number gives an entry with an empty name rather than a failure, so callers have
    // to test the name.
    const T_enum_name_val& none = definition.get_name_val(5);
    EXPECT_EQ(none.name.str(), "");
    // Even another definition returns the same empty entry, so it belongs to no single object and
    // stays valid after the temporary is gone.
    EXPECT_EQ(&none, &T_enum_definition().get_name_val(9));
}

// A description whose function takes one parameter of each kind that a call argument is checked against.
T_type_definitions make_function_model() {
    T_type_definitions types;
    // Filled in before the text is read, so that the description can use T_color as a parameter
    // type.
    types.map_enum_definition["T_color"].name_vals = {{C_shared_text("red"), 1}, {C_shared_text("green"), 2}};
    build_types_from_string(
        "function void f (in uint8 u8, in int24 i24, in uint24 u24, in int64 i64, in uint64 u64, "
        "in float32 f32, in string s, in msg m, in any a, in pointer p, in T_color color, in uint3 u3, "
        "in int16 i16, in uint32 u32) { }",
        types);
    return types;
}

TEST(type_definitions, parameter_values) {
    const T_type_definitions types = make_function_model();
    // A reference into types, which therefore has to stay alive and unchanged while it is used.
    const T_function_definition& function = types.get_function("f");
    const auto check = [&](const char* name, const C_value& value) {
        for (const T_function_parameter& parameter : function.parameters) {
            if (parameter.name == name) {
                return get_fatal_message([&] { types.check_parameter_value(parameter, value); });
            }
        }
        // Reached when a case names a parameter that f does not have. The text differs from each
        // expected message, so a misspelt name fails instead of passing as accepted.
        return std::string("no parameter ") + name;
    };
    // The kind must match first: 2 is refused for a float32 and 2.5 for an int24. Then comes the
    // range. An int24 is held to 32 bits, so 16777216 passes and 2147483648, one above the largest
    // signed 32-bit number, does not. A uint64 accepts -1, as values are signed 64-bit numbers. An
    // enum takes just the numbers it lists, 1 and 2 here, and a parameter of type any takes a
    // message as well as a float.
    const struct {
        const char* parameter;
        C_value value;
        std::string message;
    } cases[] = {
        {"u8", C_value(255), ""},
        {"u8", C_value(300), plain("Overflow value 300 on parameter uint8 u8")},
        {"u8", C_value(-1), plain("Overflow value -1 on parameter uint8 u8")},
        {"i16", C_value(-32768), ""},
        {"i16", C_value(32768), plain("Overflow value 32768 on parameter int16 i16")},
        {"i24", C_value(1 << 24), ""},
        {"i24", C_value(std::int64_t{1} << 31), plain("Overflow value 2147483648 on parameter int24 i24")},
        {"u24", C_value(std::int64_t{4294967295}), ""},
        {"u32", C_value(std::int64_t{1} << 32), plain("Overflow value 4294967296 on parameter uint32 u32")},
        {"i64", C_value(std::int64_t{-1} << 62), ""},
        {"u64", C_value(-1), ""},
        {"i24", C_value(2.5), plain("Float value for parameter i24. Expecting int24")},
        {"f32", C_value(2.5), ""},
        {"f32", C_value(2), plain("Integer value for parameter f32. Expecting float32")},
        {"s", C_value(2), plain("Integer value for parameter s. Expecting string")},
        {"s", C_value("text"), ""},
        {"u8", C_value("text"), plain("String value for parameter u8. Expecting uint8")},
        {"m", C_value(C_value::E_type_msg), ""},
        {"s", C_value(C_value::E_type_msg), plain("msg value for parameter s. Expecting string")},
        {"a", C_value(C_value::E_type_msg), ""},
        {"a", C_value(1.5), ""},
        {"p", C_value(123456789), ""},
        {"color", C_value(2), ""},
        {"color", C_value(3), plain("Bad integer value 3 for parameter T_color color")},
        {"u3", C_value(1), plain("Integer value for parameter u3. Expecting uint3")},
    };
    for (const auto& c : cases) {
        // The parameter name and the value are printed on failure, because several cases share one
        // parameter.
        EXPECT_EQ(check(c.parameter, c.value), c.message) << c.parameter << " " << c.value.as_string();
    }
    // No parameter of f has a default value, so the two counts agree.
    EXPECT_EQ(function.nb_of_mandatory_parameters, function.parameters.size());
}

}  // namespace
}  // namespace morvane
