#include <gtest/gtest.h>

#include "host/T_morvane_protocol_data.h"
#include "host_test_tools.h"

namespace morvane {
namespace {

using test::get_fatal_message;
using test::plain;

// The list is process-wide and only grows: each test appends its own records after those of others.
TEST(Protocol_record, slots_are_found_by_index_and_live_ones_by_abbreviation) {
    const auto first = static_cast<std::int32_t>(S_protocol_data.size());
    set_max_nb_of_protocol_data(3);
    ASSERT_EQ(S_protocol_data.size(), static_cast<std::size_t>(first) + 3);
    T_morvane_protocol_data& failed = get_protocol_data(first);
    T_morvane_protocol_data& live = get_protocol_data(first + 1);
    T_morvane_protocol_data& last = get_protocol_data(first + 2);
    EXPECT_EQ(failed.proto_idx, -1);
    EXPECT_EQ(live.ws_data.tap_data.proto_tap, -1);
    EXPECT_NE(live.ws_data.RCP_initial_global_data.get(), last.ws_data.RCP_initial_global_data.get());

    failed.proto_abbrev = "twice";  // a file that failed keeps what it read
    live.proto_abbrev = "twice";
    live.proto_idx = first + 1;
    last.proto_abbrev = "twice";
    last.proto_idx = first + 2;
    EXPECT_EQ(&get_protocol_data_by_abbrev("twice"), &live);
    EXPECT_EQ(get_fatal_message([] { get_protocol_data_by_abbrev("twic"); }),
              plain("Proto abbrev twic NOT found."));

    const auto size = static_cast<std::int32_t>(S_protocol_data.size());
    EXPECT_EQ(get_fatal_message([&] { get_protocol_data(size); }),
              "proto_idx (" + std::to_string(size) + ")  >= static_cast<long>(S_protocol_data.size()) (" +
                  std::to_string(size) + ") ");
    // Records never move: the analyser keeps pointers into them.
    set_max_nb_of_protocol_data(100);
    EXPECT_EQ(&get_protocol_data(first + 1), &live);
}

TEST(Statistics_definitions, empty_statistics_have_no_tree) {
    T_stats stats;
    EXPECT_EQ(get_fatal_message([&] { stats.get_sub_group_by_full_name("G"); }),
              plain("sub_group.full_name == G not found"));
}

}  // namespace
}  // namespace morvane
