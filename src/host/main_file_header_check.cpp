/*
 * Tests, once a header has been read, that the values a protocol cannot do without are there, and
 * fails at the first one that is missing.
 */
#include "common/byte_interpret_common_fatal.h"
#include "host/T_morvane_protocol_data_base.h"

namespace morvane {
namespace {

// Names no keyword: the message shows only that a required value is empty.
void check_required(const std::string& val) {
    M_CHECK_NOT_EMPTY(val);
}

}  // namespace

void T_morvane_protocol_data_base::check_after_read() const {
    check_required(proto_name);
    check_required(proto_short_name);
    check_required(proto_abbrev);
    // One heuristic list is enough: a protocol may have no PARENT_SUBFIELD at all.
    if (parent_subfields.empty() && parent_heuristics.empty()) {
        M_FATAL("Must set PARENT_SUBFIELD & PARENT_SUBFIELD_VALUES");
    }
    for (const T_parent_subfield& parent_subfield : parent_subfields) {
        check_required(parent_subfield.name);
        if (parent_subfield.int_values.empty() && parent_subfield.string_values.empty() &&
            parent_subfield.ranges.empty()) {
            M_FATAL("Must set PARENT_SUBFIELD_VALUES or PARENT_SUBFIELD_RANGE");
        }
    }
    check_required(msg_header_type);
    check_required(msg_id_field_name);
    // MSG_MAIN_TYPE suffices by itself; without it both directions are needed, so
    // MSG_FROM_MAIN_TYPE alone is fatal.
    if (msg_main_type.empty() && (msg_from_main_type.empty() || msg_to_main_type.empty())) {
        M_FATAL("Must set MSG_MAIN_TYPE or MSG_FROM_MAIN_TYPE and MSG_TO_MAIN_TYPE");
    }
}

}  // namespace morvane
