/*
 * Puts the built-in enums, constants, alias and function prototypes into a T_type_definitions,
 * mostly by sending description text through the ordinary parser. build_types_begin does the work,
 * and its order matters: a name has to be defined before a later text uses it. Thus bool8 precedes
 * the enums and prototypes that mention it, string::npos precedes the prototypes that have it as a
 * default, and the frame alias precedes the prototypes that take a frame.
 */
#include <climits>

#include "common/trace.h"
#include "language/build_definitions.h"
#include "language/builtin_functions.h"
#include "language/byte_interpret_build_types.h"

namespace morvane {
namespace {

// bool8 must stay first, since the other three are defined in terms of it.
constexpr const char* K_bool_enums[] = {
    "enum8     bool8   { false 0  true 1 }",
    "enum16    bool16  as  bool8 ;",
    "enum32    bool32  as  bool8 ;",
    "enum1     bool1   as  bool8 ;",
};

// The work is done elsewhere, by name. A prototype only says what a call may look like.
constexpr const char* K_value_prototypes[] = {
    "bool8 is_existing_field_or_variable (in string var_name)",
    "string to_string (in any value)",
    "any to_numeric (in string value)",
    "float64 to_float (in any value)",
    "int64 to_integer (in string value, in int8 base = 0)",
    "string getenv (in string env_name)",
    "int64 string.length (in string str)",
    "string string.substr (in string str, in int64 idx, in int64 count = string::npos)",
    "string string.erase (in string str, in int64 idx, in int64 count = string::npos)",
    "string string.insert (in string str, in int64 idx, in string str_to_insert)",
    "string string.replace (in string str, in int64 idx, in int64 count, in string str_to_insert)",
    "string string.replace_all (in string str, in string old, in string new)",
    "int64 string.find (in string str, in string str_to_find)",
    "string date.get_string_from_days (in uint16{min=1583} ref_year, in uint32 number_of_days)",
    "string date.get_string_from_seconds (in uint16{min=1583} ref_year, in uint40 number_of_seconds)",
};

// The include-file context knows the last of these as the end of the built-in definitions.
constexpr const char* K_frame_prototypes[] = {
    "void frame_append_data (in frame frame, in any byte)",
    "void frame_append_data_array (in frame frame, in pointer data, in int64 data_size)",
    "void frame_append_hexa_data (in frame frame, in string str_hexa)",
    "void decoder_aes (in frame frame, in uint32 nb_of_bits_needed_uint)",
    "void decoder_base64 (in frame frame, in uint32 nb_of_bits_needed_uint)",
    "void decoder_utf16be (in frame frame, in uint32 nb_of_bits_needed_uint)",
    "void decoder_utf16le (in frame frame, in uint32 nb_of_bits_needed_uint)",
    "void decoder_utf8 (in frame frame, in uint32 nb_of_bits_needed_uint)",
    "int64 get_pointer_len_bytes (in uint32 length_bytes)",
    "int64 get_pointer_len_bits (in uint32 length_bits)",
    "int64 get_pointer_pos_len_bytes (in uint32 pos_bytes, in uint32 length_bytes)",
    "int64 get_pointer_pos_len_bits (in uint32 pos_bits, in uint32 length_bits)",
};

void build_prototypes(std::span<const char* const> prototypes, T_type_definitions& type_definitions) {
    for (const char* prototype : prototypes) {
        // The getenv entry becomes a complete definition: function string getenv (in string
        // env_name), followed by a body whose one statement is fatal. Running that body, instead
        // of the C++ function of the same name, would stop with its message.
        build_types_from_string(std::string("function ") + prototype +
                                    R"( { fatal "Bug in the software, this version is only a prototype" ; })",
                                type_definitions);
    }
}

}  // namespace

void build_types_begin(T_type_definitions& type_definitions) {
    M_TRACE_ENTER("build_types_begin", "");
    // A filled enum map means that the built-in definitions are already there. build_types calls
    // this for each included file as well, and without the test the same names would be defined
    // again. It also means that a caller must not add enums of its own before the first call.
    if (!type_definitions.map_enum_definition.empty()) {
        return;
    }
    for (const char* definition : K_bool_enums) {
        build_types_from_string(definition, type_definitions);
    }

    const std::string os = "linux";
    // The size of a pointer in bits: 8 bytes of 8 bits give 64, and system::osbits is then
    // linux64.
    constexpr int K_bits = sizeof(void*) * CHAR_BIT;
    // Stored as 4294967295, not as the 64-bit value of C++. It has to be here before the
    // prototypes are parsed, as string.substr and string.erase name it as the default of their
    // count.
    type_definitions.map_const_value["string::npos"] = c_value_from_string_pos(std::string::npos);
    type_definitions.map_const_value["system::os"] = C_value(os);
    type_definitions.map_const_value["system::bits"] = C_value(K_bits);
    type_definitions.map_const_value["system::osbits"] = C_value(os + get_string(K_bits));

    build_prototypes(K_value_prototypes, type_definitions);
    // Placed between the two lists because the second one has parameters of type frame.
    build_types_from_string("alias     frame   int64 ;", type_definitions);
    build_prototypes(K_frame_prototypes, type_definitions);
}

}  // namespace morvane
