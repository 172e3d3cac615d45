// Finding records by name.
#include <algorithm>

#include "common/bounds.h"
#include "common/trace.h"
#include "model/T_interpret_read_values.h"

namespace morvane {
namespace {

// A longer name is filed and looked up by its last 8 components, and is_named then compares the
// whole of it. This bounds the number of indexes a store can get.
constexpr std::size_t K_max_indexed_components = 8;

// Shared by find and search_read_variable_range, which hold one C_nesting_temporary for each step
// into another message while they search there.
T_nesting S_msg_reference_nesting{"Message references", K_max_msg_reference_nesting};

// The last 2 components of "a.b.c" are "b.c"; a name with no more components than asked for comes
// back whole. The number must be at least 1, and the result is a view into `name`.
std::string_view get_last_components(std::string_view name, std::size_t nb_of_components) {
    for (std::size_t idx = name.size(); idx > 0; --idx) {
        if (name[idx - 1] == '.' && --nb_of_components == 0) {
            return name.substr(idx);
        }
    }
    return name;
}

// True for "a.b.c" and "b.c", false for "ab.c" and "b.c", and false for equal names. The sizes are
// compared first, or the index of the "." could fall before the start.
bool ends_with_components(std::string_view record_name, std::string_view name) {
    return record_name.size() > name.size() && record_name[record_name.size() - name.size() - 1] == '.' &&
           record_name.ends_with(name);
}

// The same as text.ends_with(tail), comparing from the end.
bool ends_with_backwards(std::string_view text, std::string_view tail) {
    // `tail` must not be longer than `text`, since nothing here stops at the start of `text`;
    // is_named has compared the sizes before.
    const char* text_end = text.data() + text.size();
    for (const char* tail_end = tail.data() + tail.size(); tail_end != tail.data();) {
        if (*--text_end != *--tail_end) {
            return false;
        }
    }
    return true;
}

// Whether a record is the variable, or a member or an element of it.
bool is_at_or_under(std::string_view record_name, std::string_view name) {
    // For "a.b" this takes "a.b", "a.b.c" and "a.b[0]" but not "a.bc". Equal sizes are tested
    // first, so that no character past the end is read.
    return record_name.starts_with(name) &&
           (record_name.size() == name.size() || record_name[name.size()] == '.' ||
            record_name[name.size()] == '[');
}

}  // namespace

// While a range is missing or empty, a prefixed name is looked for like an ordinary one among the
// message's own records. The ends are cut to the number of records, as a range may reach beyond
// what is left after a removal.
inline T_interpret_read_values::T_scope T_interpret_read_values::get_scope(std::string_view name) const {
    if (A_msg_global_idx_begin < A_msg_global_idx_end && name.starts_with("global.")) {
        return {A_msg_global_idx_begin, std::min(A_msg_global_idx_end, size()), true};
    }
    if (A_msg_pinfo_idx_begin < A_msg_pinfo_idx_end && name.starts_with("pinfo.")) {
        return {A_msg_pinfo_idx_begin, std::min(A_msg_pinfo_idx_end, size()), true};
    }
    return {A_msg_idx_begin, size(), false};
}

// Most records are passed over at their last characters: the names read in a loop, or of one member in
// several groups, differ there and not at their start.
inline bool T_interpret_read_values::is_named(int idx, std::string_view name, bool is_prefixed) const {
    const T_read_variable& record = A_read_variables[idx];
    // The size test also keeps the subtraction below from wrapping.
    if (record.name_size < name.size() || (!name.empty() && record.last_character != name.back())) {
        return false;
    }
    const std::string_view record_name = get_name(idx);
    const std::size_t path_size = record_name.size() - name.size();
    // For the record "p.a.b" and the name "a.b", path_size is 2 and the character before the name
    // must be the ".". In a prefixed range any path rules the record out.
    if (path_size != 0 && (is_prefixed || record_name[path_size - 1] != '.')) {
        return false;
    }
    if (!ends_with_backwards(record_name, name)) {
        return false;
    }
    if (path_size == 0) {
        return true;
    }
    const std::string_view path = record_name.substr(0, path_size - 1);
    // An ordinary record answers to its last components under any path. A msg variable or a
    // prefixed record does so only when the rest is exactly the current path: "p.m" answers to "m"
    // while the path is "p", not while it is "q".
    return (record.kind != E_kind_msg && !record.has_reserved_prefix) ||
           (!path.empty() && path == A_current_path);
}

// Newest first: a name read again in a loop hides its earlier values.
int T_interpret_read_values::search_read_variable(std::string_view name, const T_scope& scope) {
    // In a scope of [10, 100) the records 99 down to 52 are scanned, and the index is asked only
    // for what lies below.
    const int idx_scanned = std::max(scope.idx_begin, scope.idx_end - K_nb_of_records_scanned);
    for (int idx = scope.idx_end - 1; idx >= idx_scanned; --idx) {
        if (is_named(idx, name, scope.is_prefixed)) {
            // Found at 60 with the scope ending at 100, this spends 40 / 4 = 10 steps. A scan that
            // finds nothing spends 12, however few records there were.
            spend_steps_of_scan(scope.idx_end - idx);
            return idx;
        }
    }
    spend_steps(K_nb_of_records_scanned / 4);
    return idx_scanned > scope.idx_begin ? search_index(name, scope) : -1;
}

// Records may have been added since, but not removed or changed. The last record seen then still
// stands at its index with its stamp: had an older one been removed, another record would have
// moved there or none would be left.
inline bool T_interpret_read_values::is_still_valid(const T_lookup_cache& cache) const {
    return cache.version == A_version && cache.size <= size() &&
           (cache.size == 0 || A_read_variables[cache.size - 1].stamp == cache.stamp);
}

// The answer of a search, and whether it came from the records scanned.
inline void T_interpret_read_values::keep_in(T_lookup_cache& cache, const T_scope& scope, int idx) const {
    cache.version = A_version;
    // Stamps start at 1, so 0 belongs to no record.
    cache.stamp = size() == 0 ? 0 : A_read_variables.back().stamp;
    cache.size = size();
    cache.idx = idx;
    // find fills this in once it has followed a reference.
    cache.target_idx = -1;
    const bool is_scanned = idx >= 0 && idx >= scope.idx_end - K_nb_of_records_scanned;
    // With -1, find_again does not answer from the cache and does the full lookup.
    cache.nb_of_records_scanned = is_scanned ? scope.idx_end - idx : -1;
}

// What the search answers, and spends, told by the cache and the records added since where they can
// tell it. They cannot when the answer lies beyond the records scanned: the search then turns to the
// index, which spends what it has still to bring up to date.
int T_interpret_read_values::search_read_variable(std::string_view name, const T_scope& scope,
                                                  T_lookup_cache& cache) {
    if (is_still_valid(cache)) {
        const int idx_scanned = std::max(scope.idx_begin, scope.idx_end - K_nb_of_records_scanned);
        int idx = cache.idx;
        // If the cache saw 100 records and there are now 103, the names of 102, 101 and 100 are
        // compared. The first match is newer than the cached answer and replaces it.
        for (int added = scope.idx_end - 1; added >= std::max(cache.size, idx_scanned); --added) {
            if (is_named(added, name, scope.is_prefixed)) {
                idx = added;
                break;
            }
        }
        // The answer lies where the plain scan would have met it, so the cost is counted from the
        // present end: a cached 97 with the end now at 103 costs 6 / 4 = 1 step.
        if (idx >= idx_scanned) {
            spend_steps_of_scan(scope.idx_end - idx);
            keep_in(cache, scope, idx);
            return idx;
        }
        // The name was not there before and is not among the added records, and the scan would
        // have covered the whole scope, so the answer stays "none" without turning to the index.
        if (idx < 0 && idx_scanned == scope.idx_begin) {
            spend_steps(K_nb_of_records_scanned / 4);
            keep_in(cache, scope, idx);
            return idx;
        }
    }
    const int idx = search_read_variable(name, scope);
    keep_in(cache, scope, idx);
    return idx;
}

// Whichever way a record answers to a name, its own name ends with all the components of that name.
int T_interpret_read_values::search_index(std::string_view name, const T_scope& scope) {
    const std::size_t nb_of_components =
        std::min<std::size_t>(std::ranges::count(name, '.') + 1, K_max_indexed_components);
    // Grows only, so entries for other numbers of components are kept. The reference to the entry
    // is taken afterwards, because resizing can move them.
    A_indexes.resize(std::max(A_indexes.size(), nb_of_components));
    C_name_index& index = A_indexes[nb_of_components - 1];
    // The index takes the records in order from 0, so that its positions are record indexes. It
    // can already reach beyond this scope, hence the test against idx_end below.
    while (index.size() < scope.idx_end) {
        spend_steps(2);
        index.push_back(get_last_components(get_name(index.size()), nb_of_components));
    }

    for (int idx = index.get_newest(get_last_components(name, nb_of_components)); idx >= scope.idx_begin;
         idx = index.get_older(idx)) {
        spend_steps_on_bytes(name.size());
        // The index knows the last components only; is_named decides on the rest of the name, the
        // path and the kind.
        if (idx < scope.idx_end && is_named(idx, name, scope.is_prefixed)) {
            return idx;
        }
    }
    return -1;
}

// For a msg variable "m", the name "m.x" gives the store of m with the rest "x" as final, and
// "m_x" gives the same rest but not final. With the path "p", the variable "p.m" is matched
// through the full name "p.m.x". The name of the variable alone is no hop.
T_interpret_read_values::T_hop T_interpret_read_values::get_hop(int msg_idx, std::string_view name,
                                                                std::string_view full_name,
                                                                bool is_first_store) const {
    const std::string_view msg_name = get_name(msg_idx);
    spend_steps_on_bytes(msg_name.size());
    const std::string_view whole = full_name.starts_with(msg_name) ? full_name : name;
    if (whole.size() <= msg_name.size() || !whole.starts_with(msg_name)) {
        return {};
    }
    // Any character separates, but only "." says for sure that the msg variable is meant.
    const bool is_final = whole[msg_name.size()] == '.';
    const C_value& value = A_read_variables[msg_idx].attribute_value.get_value();
    // The record keeps its kind whatever was set into it, so its value may no longer be a message.
    if (!is_final && value.get_type() != C_value::E_type_msg) {
        return {};
    }
    const T_hop hop{value.get_msg(), whole.substr(msg_name.size() + 1), is_final};
    if (hop.P_store == nullptr && hop.is_final) {
        M_FATAL("Message reference " << name << " not initialized");
    }
    // Through the path a name can grow from hop to hop, and would then never be used up.
    return is_first_store || hop.rest.size() < name.size() ? hop : T_hop();
}

// This store's own records are searched first, then the msg variables newer than the record found,
// and "this_msg" comes last. A record of the name thus hides older msg variables, and one named
// "this_msg" hides the built-in one.
T_interpret_read_values::T_found T_interpret_read_values::find(std::string_view name, bool is_first_store,
                                                               T_lookup_cache* P_cache) {
    const T_scope scope = get_scope(name);
    int idx =
        P_cache == nullptr ? search_read_variable(name, scope) : search_read_variable(name, scope, *P_cache);

    // A newer msg variable comes first.
    const int idx_oldest = std::max(idx + 1, scope.idx_begin);
    // The list is ascending, so its last entry tells whether a msg variable is new enough. With a
    // record found at 10 and msg variables at 4 and 12, only 12 is tried.
    if (!A_msg_idxs.empty() && A_msg_idxs.back() >= idx_oldest) [[unlikely]] {
        if (P_cache != nullptr) {  // another store may have changed since
            P_cache->nb_of_records_scanned = -1;
        }
        spend_steps_on_bytes(A_current_path.size() + name.size());
        const std::string full_name =
            scope.is_prefixed || A_current_path.empty() ? "" : (A_current_path + '.').append(name);
        // Starts at the first msg variable past the scope and steps back before each use, so the
        // newest within the scope comes first.
        for (auto msg = std::ranges::lower_bound(A_msg_idxs, scope.idx_end);
             msg != A_msg_idxs.begin() && *--msg >= idx_oldest;) {
            const T_hop hop = get_hop(*msg, name, full_name.empty() ? name : full_name, is_first_store);
            if (hop.P_store != nullptr) {
                const C_nesting_temporary nesting(S_msg_reference_nesting);
                const T_found there = hop.P_store->find(hop.rest, false);
                if (there.P_attribute_value != nullptr || hop.is_final) {
                    // The index is -1 because it would mean nothing in this store. After a "."
                    // this also returns "not found", without trying older msg variables.
                    return {there.P_attribute_value, -1, there.P_store};
                }
            }
        }
    }

    if (idx >= 0) {
        if (A_read_variables[idx].kind == E_kind_reference) {
            idx = A_read_variables[idx].attribute_value.get_value().get_int32();
        }
        // The target index is not that of a record, so the name counts as not found. The cache
        // must not answer next time: find_again uses target_idx without checking it.
        if (idx < 0 || idx >= size()) {
            if (P_cache != nullptr) {
                P_cache->nb_of_records_scanned = -1;
            }
            return {};
        }
        if (P_cache != nullptr) {
            P_cache->target_idx = idx;
        }
        return {&A_read_variables[idx].attribute_value, idx, this};
    }
    if (name == "this_msg" && A_this_msg_attribute_value.get_value().get_msg() != nullptr) {
        // Remembered because msg_is_ended then has to keep all the records, which a later message
        // can still reach through this reference.
        A_this_msg_attribute_value_used = true;
        M_TRACE("A_this_msg_attribute_value_used=" << A_this_msg_attribute_value_used);
        return {&A_this_msg_attribute_value, -1, this};
    }
    return {};
}

// Goes through the whole store from the newest record, and the first older one that does not
// belong ends the run. With the path "p" and the records "p.a", "p.a.x", "q", the name "a" gives
// the run 0 to 1 with a prefix of 3 characters.
T_interpret_read_values::T_run T_interpret_read_values::search_read_variable_range(
    std::string_view name, bool is_first_store) const {
    const std::string full_name = (A_current_path + '.').append(name);
    T_run run;
    for (int idx = size() - 1; idx >= 0; --idx) {
        const std::string_view record_name = get_name(idx);
        const E_kind kind = A_read_variables[idx].kind;
        spend_steps_on_bytes(record_name.size());

        std::size_t prefix_size = record_name.size();
        // With the path "a" and the name "a", the record "a.a" is the variable itself, not a
        // member of "a"; the second test leaves it to the next branch, which counts 3 characters
        // and not 1.
        if (is_at_or_under(record_name, name) && record_name != full_name) {
            prefix_size = name.size();
        } else if (is_at_or_under(record_name, full_name)) {
            prefix_size = full_name.size();
        } else if (kind == E_kind_msg || !ends_with_components(record_name, name) ||
                   has_reserved_prefix(record_name)) {
            const T_hop hop = kind == E_kind_msg ? get_hop(idx, name, full_name, is_first_store) : T_hop();
            if (hop.P_store != nullptr) {
                const C_nesting_temporary nesting(S_msg_reference_nesting);
                const T_run run_there = hop.P_store->search_read_variable_range(hop.rest, false);
                if (run_there.P_store != nullptr || hop.is_final) {
                    return run_there;
                }
            }
            if (run.P_store != nullptr) {
                break;
            }
            continue;
        }

        // A reference neither starts nor extends a run, but one that lies between other records of
        // the run is within its bounds.
        if (kind != E_kind_reference) {
            // The indexes go down, so the maximum keeps the newest index while idx_first follows
            // the oldest.
            run = {this, idx, std::max(run.idx_last, idx), prefix_size};
        }
    }
    return run;
}

const T_attribute_value& T_interpret_read_values::get_attribute_value_of_read_variable(
    std::string_view name) {
    // One constant object for all names not found, so a reference to it outlives any change to the
    // records.
    static const T_attribute_value K_empty;
    const T_attribute_value* P_attribute_value = get_P_attribute_value_of_read_variable(name);
    return P_attribute_value == nullptr ? K_empty : *P_attribute_value;
}

std::string T_interpret_read_values::get_str_of_read_variable(std::string_view name) {
    return get_attribute_value_of_read_variable(name).as_display_string();
}

std::string T_interpret_read_values::get_string_value_of_read_variable(std::string_view name) {
    return get_attribute_value_of_read_variable(name).get_value().as_string();
}

bool T_interpret_read_values::get_integer_value_of_read_variable(std::string_view name, std::int64_t& value) {
    const C_value* P_value = get_P_value_of_read_variable(name);
    if (P_value == nullptr || P_value->get_type() != C_value::E_type_integer) {
        return false;
    }
    value = P_value->get_int();
    return true;
}

// Unlike the integer form, this overwrites `value` with an empty C_value when the name is not
// found.
bool T_interpret_read_values::get_value_of_read_variable(std::string_view name, C_value& value) {
    const C_value* P_value = get_P_value_of_read_variable(name);
    value = P_value == nullptr ? C_value() : *P_value;
    return P_value != nullptr;
}

}  // namespace morvane
