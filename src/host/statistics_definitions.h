// What the STATISTICS blocks of a main description file declare. Every sub group is one statistics
// tree of the analyser, known by its full name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct T_stats_topic {
    std::string name;           // the label shown in the tree
    std::string variable_name;  // the variable whose display texts are tallied
    int pivot_id = -1;          // set by each opening of the tree
};

struct T_stats_sub_group {
    std::string name;       // empty for a definition without sub menus
    std::string full_name;  // group name, "/" and sub menu name, or the group name alone
    std::string root_node_name = "All messages";
    int root_node_id = -1;  // set by each opening of the tree
    std::vector<T_stats_topic> topics;
};

struct T_stats_group {
    std::string name;
    std::vector<T_stats_sub_group> sub_groups;  // exactly one for a definition without sub menus
};

struct T_stats {
    // The first in group order, then sub group order. Fatal when there is none.
    T_stats_sub_group& get_sub_group_by_full_name(std::string_view full_name);

    std::vector<T_stats_group> groups;  // one per STATISTICS keyword, in file order
};

}  // namespace morvane
