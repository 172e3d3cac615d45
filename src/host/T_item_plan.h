// What every item of one field record needs of the field and of its registration, decided once for the
// record rather than for every value: the analyser call that adds it, the registration it is added
// with, and the constant part of our label.
#pragma once

#include <epan/packet.h>

#include <cstdint>
#include <string>

namespace morvane {

// The analyser call that adds an item, as the field was registered, whatever the value's own type.
enum E_item_call : std::uint8_t {
    E_item_call_uint,    // proto_tree_add_uint: the value's low 32 bits
    E_item_call_int,     // proto_tree_add_int: the low 32 bits
    E_item_call_uint64,  // proto_tree_add_uint64
    E_item_call_int64,   // proto_tree_add_int64
    E_item_call_float,   // proto_tree_add_float
    E_item_call_double,  // proto_tree_add_double
    E_item_call_string,  // proto_tree_add_string: the value's text
    E_item_call_plain,   // proto_tree_add_item over the bytes, with the byte order
};

E_item_call get_item_call(ftenum type);

// The kind of value an item of the call takes.
inline bool takes_integer(E_item_call call) {
    return call <= E_item_call_int64;
}
inline bool takes_number(E_item_call call) {
    return call == E_item_call_float || call == E_item_call_double;
}

struct T_item_plan {
    const void* P_field = nullptr;  // the field record planned for; null for none yet
    int hf_id = -1;
    const header_field_info* P_hfinfo = nullptr;  // the analyser's, which lives as long as the protocol
    E_item_call call = E_item_call_plain;
    guint big_endian = ENC_BIG_ENDIAN;  // the encoding of each byte order: ENC_NA for both of bytes
    guint little_endian = ENC_LITTLE_ENDIAN;
    // Whether the analyser, labelling an item from its own value, may write what we would: the field is
    // registered as a decimal integer with no mask, under the name we would write.
    bool may_be_labelled_by_analyser = false;
    // The field's display name, made valid UTF-8, and our label of a value of the field up to its
    // display string: "name: ".
    std::string name;
    std::string label_prefix;
};

}  // namespace morvane
