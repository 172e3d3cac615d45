/*
 * Hash chains threaded through the entries by index: each bucket holds its newest entry, each
 * entry the one before it.
 */
#include "model/C_name_index.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace morvane {
namespace {

std::uint32_t get_hash(std::string_view key) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(key));
}

}  // namespace

void C_name_index::link(int idx) {
    A_entries[idx].older = std::exchange(A_newest[get_bucket(A_entries[idx].hash)], idx);
}

void C_name_index::push_back(std::string_view key) {
    // The bucket count goes 0, 256, 1024 and so on, a power of two because the bucket is a mask.
    // Relinking in ascending order keeps every chain newest first.
    if (A_entries.size() == A_newest.size()) {
        A_newest.assign(std::max<std::size_t>(256, 4 * A_newest.size()), -1);
        for (int idx = 0; idx < size(); ++idx) {
            link(idx);
        }
    }
    A_entries.push_back({get_hash(key), -1});
    link(size() - 1);
}

void C_name_index::truncate(int nb_of_entries) {
    // Going from the back, the entry removed is always the head of its bucket.
    for (; size() > nb_of_entries; A_entries.pop_back()) {
        A_newest[get_bucket(A_entries.back().hash)] = A_entries.back().older;
    }
}

int C_name_index::get_newest(std::string_view key) const {
    return A_newest.empty() ? -1 : A_newest[get_bucket(get_hash(key))];
}

}  // namespace morvane
