#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace morvane {

// Finds, newest first, the entries 0, 1, 2... that were added under a key. Only hashes are kept, so the
// caller checks each candidate.
class C_name_index {
public:
    int size() const { return static_cast<int>(A_entries.size()); }
    void push_back(std::string_view key);
    // Keeps the first `nb_of_entries` at most.
    void truncate(int nb_of_entries);

    // -1 when there is no further candidate.
    int get_newest(std::string_view key) const;
    int get_older(int idx) const { return A_entries[idx].older; }

private:
    struct T_entry {
        std::uint32_t hash;
        int older;  // the previous entry of the same bucket
    };

    std::size_t get_bucket(std::uint32_t hash) const { return hash & (A_newest.size() - 1); }
    void link(int idx);

    std::vector<T_entry> A_entries;
    std::vector<int> A_newest;  // of each bucket; a power of two of them
};

}  // namespace morvane
