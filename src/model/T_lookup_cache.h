#pragma once

#include <cstdint>

namespace morvane {

// What a lookup of one name found in a store, kept by the caller that looks that name up again and again
// (a variable of an expression), so that the store need only look at the records added since, if any.
// Only the store reads or writes it; one that is of another store, or too old, is ignored.
struct T_lookup_cache {
    std::uint64_t version = 0;  // of the store, which takes a new one whenever it can answer otherwise
    std::uint64_t stamp = 0;    // of the newest record then, which is gone once the store was cut below it
    int size = 0;               // the number of records then
    int idx = -1;               // the record that answered, or -1 for none
    int target_idx = -1;        // where that leads, a reference to its target
    // What the lookup scanned to find it, when that is all it did and can do again; else -1.
    int nb_of_records_scanned = -1;
};

}  // namespace morvane
