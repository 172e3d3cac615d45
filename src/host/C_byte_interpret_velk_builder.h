// The builders that turn what the interpreter reports into the analyser's protocol tree.
//
// C_byte_interpret_velk_builder_base serves the header pass of a message: it only turns missing data into
// a request for more bytes, or into an error item when the message is known to be complete.
// C_byte_interpret_velk_builder serves the body pass: values, raw data, groups, errors and commands
// become items, subtrees, expert infos and sub-dissector calls.
//
// A builder lives for one pass of one message; the tvb, packet information and trees it is given must
// outlive it. A builder without a protocol slot (a negative index) does nothing.
#pragma once

#include <epan/packet.h>

#include <string>
#include <vector>

#include "host/C_byte_interpret_velk_builder_items.h"
#include "host/T_morvane_protocol_data.h"
#include "interpreter/C_byte_interpret_builder.h"

namespace morvane {

class C_byte_interpret_velk_builder_base : public C_byte_interpret_builder {
public:
    // `tree` receives the items; `root_tree` is the tree the dissector was given.
    C_byte_interpret_velk_builder_base(int proto_idx, tvbuff_t* tvb, packet_info* pinfo, proto_tree* tree,
                                       proto_tree* root_tree);

    // A complete message shows missing data as an error instead of asking for more bytes.
    void set_complete_msg(bool complete_msg) { A_complete_msg = complete_msg; }
    bool get_complete_msg() const { return A_complete_msg; }
    // Whether the interpretation ran out of data.
    bool has_missed_data() const { return A_has_missed_data; }

    void interpret_builder_missing_data(const T_context& context, const T_field_type_name& field,
                                        const T_data_names& names, std::string_view message) override;

protected:
    // For the tests of whether an item is wanted: the tree the builder was given, which shares its
    // subtrees' data and is null with them.
    T_item_place get_place() const { return {*A_P_protocol_data, A_tvb, A_pinfo, A_tree, A_captured_length}; }
    // For an item added now: with the tree where items go now, once all that is kept was added.
    virtual T_item_place get_place_for_item() { return get_place(); }

    int A_proto_idx = -1;
    T_morvane_protocol_data* A_P_protocol_data = nullptr;  // null without a slot
    tvbuff_t* A_tvb;
    std::int64_t A_captured_length;  // of A_tvb
    packet_info* A_pinfo;
    proto_tree* A_tree;
    proto_tree* A_root_tree;
    bool A_complete_msg = false;
    bool A_has_missed_data = false;
};

class C_byte_interpret_velk_builder : public C_byte_interpret_velk_builder_base {
public:
    using C_byte_interpret_velk_builder_base::C_byte_interpret_velk_builder_base;

    void interpret_builder_value(const T_context& context, const T_field_type_name& field,
                                 const T_data_names& names, const T_output_value& value) override;
    void interpret_builder_raw_data(const T_context& context, const T_field_type_name& field,
                                    const T_data_names& names, const T_output_raw_data& raw_data) override;
    void interpret_builder_group_begin(const T_context& context, const T_field_type_name& field,
                                       const T_data_names& names) override;
    void interpret_builder_group_append_text(const T_context& context, const T_data_names& names,
                                             std::string_view text) override;
    void interpret_builder_group_end(const T_context& context, const T_field_type_name& field,
                                     const T_data_names& names, std::int32_t bit_count) override;
    void interpret_builder_error(const T_context& context, const T_field_type_name& field,
                                 const T_data_names& names, std::string_view message) override;
    void interpret_builder_cmd_expert(const T_context& context, const T_field_type_name& field,
                                      const T_data_names& names, std::string_view message) override;
    void interpret_builder_cmd_print(const T_context& context, const T_field_type_name& field,
                                     const T_data_names& names, std::string_view message) override;

    // Hands what is kept to the analyser; the end of the pass must, and any other analyser call does.
    void flush_items() { A_items.flush(); }

private:
    T_item_place get_place_for_item() override;

    // A value read in error, or while tracing: interpret_builder_value keeps to the common case.
    void add_value_in_error_or_traced(const T_context& context, const T_field_type_name& field,
                                      const T_data_names& names, const T_output_value& value);

    // One per open group, the innermost last.
    struct T_open_group {
        C_item_batch::T_tree_ref tree;        // current when the group began
        bool has_item;                        // false when the group asked for no item
        C_item_batch::T_tree_ref group_tree;  // where its own items go
        std::int64_t bit_position;
        // Its field shows groups, seen or not: it must end on a whole byte either way, so that what is
        // dissected never depends on whether a tree is shown.
        bool is_shown_field = false;
    };

    // The bytes of raw data: the message's, or a copy of decoded ones that the packet keeps.
    struct T_raw_bytes {
        tvbuff_t* tvb;
        std::int64_t captured_length;
        std::int64_t bit_offset;
    };
    T_raw_bytes get_raw_bytes(const T_context& context, const T_output_raw_data& raw_data) const;
    void call_subdissector(const T_context& context, const T_field_type_name& field, const T_raw_bytes& bytes,
                           const T_output_raw_data& raw_data);

    std::vector<T_open_group> A_tree_item_stack;
    C_item_batch A_items{A_tree};
    C_item_batch::T_tree_ref A_current_tree = C_item_batch::K_batch_tree;  // where items go now
    std::string A_text;  // of the item being added, kept to spare an allocation per item
};

}  // namespace morvane
