#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/statistics_blocks.h"
#include "host_test_tools.h"

namespace morvane {
namespace {

using test::get_fatal_message;
using test::plain;

// Reads one definition, the text given as it follows the keyword; returns what the stream still holds.
std::string read_statistics(const std::string& text, T_stats& stats) {
    std::istringstream is(text);
    read_file_velk_statistics(is, stats);
    return std::string(std::istreambuf_iterator<char>(is), {});
}

TEST(Statistics_block, topics_make_one_sub_group_named_after_the_group) {
    T_stats stats;
    EXPECT_EQ(
        read_statistics(" \"Messages\" [\"by id\" msg_id, \"by size\" size_2,]  # after\nNEXT line\n", stats),
        "NEXT line\n");
    ASSERT_EQ(stats.groups.size(), 1u);
    const T_stats_group& group = stats.groups[0];
    EXPECT_EQ(group.name, "Messages");
    ASSERT_EQ(group.sub_groups.size(), 1u);
    const T_stats_sub_group& sub_group = group.sub_groups[0];
    EXPECT_EQ(sub_group.name, "");
    EXPECT_EQ(sub_group.full_name, "Messages");
    EXPECT_EQ(sub_group.root_node_name, "All messages");
    EXPECT_EQ(sub_group.root_node_id, -1);
    ASSERT_EQ(sub_group.topics.size(), 2u);
    EXPECT_EQ(sub_group.topics[0].name, "by id");
    EXPECT_EQ(sub_group.topics[0].variable_name, "msg_id");
    EXPECT_EQ(sub_group.topics[1].variable_name, "size_2");
    EXPECT_EQ(sub_group.topics[1].pivot_id, -1);
}

TEST(Statistics_block, sub_menus_span_lines_and_comments) {
    T_stats stats;
    EXPECT_EQ(read_statistics("\t\"G\" [ \"A\" [ \"t1\" v1 ] ,   # first\r\n"
                              "  \"B\" [\n"
                              "     \"t2\" v2,  # two topics\n"
                              "     \"\" v3\n"
                              "  ]\n"
                              "]\r\n"
                              "REST",
                              stats),
              "REST");
    ASSERT_EQ(stats.groups.size(), 1u);
    const auto& sub_groups = stats.groups[0].sub_groups;
    ASSERT_EQ(sub_groups.size(), 2u);
    EXPECT_EQ(sub_groups[0].name, "A");
    EXPECT_EQ(sub_groups[0].full_name, "G/A");
    EXPECT_EQ(sub_groups[1].full_name, "G/B");
    EXPECT_EQ(sub_groups[1].root_node_name, "All messages");
    ASSERT_EQ(sub_groups[1].topics.size(), 2u);
    EXPECT_EQ(sub_groups[1].topics[1].name, "");
    EXPECT_EQ(&stats.get_sub_group_by_full_name("G/B"), &sub_groups[1]);
}

TEST(Statistics_block, group_names_are_unique_across_definitions) {
    T_stats stats;
    read_statistics(" \"G\" [\"t\" v]\n", stats);
    EXPECT_EQ(get_fatal_message([&] { read_statistics(" \"G\" [\"A\" [\"t\" v]]\n", stats); }),
              plain("STATISTICS G must be unique"));
    EXPECT_EQ(stats.groups.size(), 1u);
}

TEST(Statistics_block, lookup_of_an_unknown_tree_is_fatal) {
    T_stats stats;
    EXPECT_EQ(get_fatal_message([&] { stats.get_sub_group_by_full_name("G/A"); }),
              plain("sub_group.full_name == G/A not found"));
}

struct T_failure_row {
    std::string text;
    std::string message;  // "" for a parse failure, whose wording is checked apart
    std::string tail;     // for a parse failure, what follows its "Starting on" piece
};

class Statistics_block_failure : public ::testing::TestWithParam<T_failure_row> {};

TEST_P(Statistics_block_failure, is_fatal) {
    const T_failure_row& row = GetParam();
    T_stats stats;
    const std::string message = get_fatal_message([&] { read_statistics(row.text, stats); });
    if (!row.message.empty()) {
        EXPECT_EQ(message, plain(row.message));
        return;
    }
    const std::string head = plain("Parse fail, ");
    ASSERT_EQ(message.substr(0, head.size()), head) << message;
    const std::string starting = "\n\nStarting on STATISTICS" + get_first_line(row.text) + "\n\n";
    ASSERT_NE(message.find(starting), std::string::npos) << message;
    const std::string after = message.substr(message.find(starting) + starting.size());
    EXPECT_EQ(after, row.tail) << message;
    EXPECT_TRUE(stats.groups.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Statistics_block_failure,
    ::testing::Values(
        T_failure_row{" \"G\" [\"A\" [\"t\" v], \"A\" [\"u\" w]]\n",
                      "STATISTICS G : sub menu name Amust be unique", ""},
        T_failure_row{" \"G\" [\"\" [\"t\" v]]\n", "STATISTICS G : sub menu name must not be empty", ""},
        // Sub menus are checked once read, before the rest of their line.
        T_failure_row{" \"G\" [\"A\" [\"t\" v], \"A\" [\"u\" w]] x\n",
                      "STATISTICS G : sub menu name Amust be unique", ""},
        T_failure_row{"\"G\" [\"t\" v]\n", "", ""},  // no blank after the keyword: at line 1, column 1
        T_failure_row{" \"G\" [\"t\" v.x]\n", "", "At/around .x]\n\n"},
        T_failure_row{" \"G\" []\n", "", "At/around ]\n\n"},
        T_failure_row{" \"G\" [\"t\" v,,]\n", "", "At/around ,]\n\n"},
        T_failure_row{" \"G\" [\"t\"\n  v]\n", "", "At/around \n\n"},
        T_failure_row{" \"G\" [\"t\" v,\n # c\n  \"u\" 2w]\n", "", "At/around 2w]\n\n"},
        // A lone carriage return ends a line for the error's place as for the text shown at it.
        T_failure_row{" \"G\" [\"t\" v,\r \"u\" w,\n  \"x\" 2w]\n", "", "At/around 2w]\n\n"},
        T_failure_row{" \"G\" [\"t\" v] x\n", "", "At/around x\n\n"},
        T_failure_row{" \"G\" [\"t\" v]", "", "At/around \n\n"},  // no line end after the definition
        T_failure_row{" \"G\"\n [\"t\" v]\n", "", "At/around \n\n"}));

TEST(Statistics_block, remaining_text_starts_at_the_error_position) {
    EXPECT_EQ(get_remaining("ab\r\ncd\ref\ngh", {.line = 3, .col = 2, .message = ""}), "f\ngh");
    EXPECT_EQ(get_remaining("ab", {.line = 1, .col = 1, .message = ""}), "ab");
    EXPECT_EQ(get_remaining("ab", {.line = 3, .col = 1, .message = ""}), "");
    EXPECT_EQ(get_first_line("one\ntwo"), "one");
}

}  // namespace
}  // namespace morvane
