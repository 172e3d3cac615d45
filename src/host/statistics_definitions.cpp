/*
 * Finds a sub group with a linear walk and returns a reference into the groups' own vectors, so
 * adding groups or sub groups later can invalidate it.
 */
#include "host/statistics_definitions.h"

#include "common/byte_interpret_common_fatal.h"

namespace morvane {

T_stats_sub_group& T_stats::get_sub_group_by_full_name(std::string_view full_name) {
    for (T_stats_group& group : groups) {
        for (T_stats_sub_group& sub_group : group.sub_groups) {
            if (sub_group.full_name == full_name) {
                return sub_group;
            }
        }
    }
    M_FATAL("sub_group.full_name == " << full_name << " not found");
}

}  // namespace morvane
