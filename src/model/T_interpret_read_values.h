#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/C_reference_counter.h"
#include "common/bounds.h"
#include "model/C_name_index.h"
#include "model/T_attribute_value.h"
#include "model/T_lookup_cache.h"

namespace morvane {

// Every field and variable of one message so far, in the order read and under its full dotted name:
// first the "global." ones, then the "pinfo." ones, then the message's own.
//
// A name is looked up newest first. It finds a record of exactly that name, of that name under the
// current path, or whose name ends with "." and that name (a reference leads on to its target either
// way); and it leads through a msg variable into the store of another message, which whoever made that
// reference must keep alive. After "m." the store of m decides; after "m" and another character, m is
// passed over unless that store has the rest. Names starting with "global." or "pinfo." look only among
// those records, once they exist.
//
// The pointers and references returned are valid until a record is added or removed. Every failure is
// fatal; a name that is not found is none, unless the operation says so.
class T_interpret_read_values : public C_reference_counter {
public:
    using T_named_values = std::vector<std::pair<std::string, const T_attribute_value*>>;

    // These put the name under the current path, and return the index of the new record.
    int add_read_variable(std::string_view name, const T_attribute_value& attribute_value);
    int add_read_variable(std::string_view name, const C_value& value) {
        add_read_value(name, value);
        return size() - 1;
    }
    // The same for a value read, which the caller may then check where it is stored. The reference lasts
    // until a record is added or removed.
    T_attribute_value& add_read_value(std::string_view name, const C_value& value);
    // Removes the record that add_read_value has just added, for a check that failed.
    void take_back_read_value() { truncate(size() - 1); }
    // Another name for a variable of this message, which must exist.
    int add_ref_variable(std::string_view name, std::string_view referenced_name);
    // The same in two steps, so that the targets of several references are found before any is added.
    // `target_idx` is what get_ref_target_idx gave, with no record removed since.
    int get_ref_target_idx(std::string_view referenced_name);
    int add_ref_variable(std::string_view name, std::string_view referenced_name, int target_idx);
    // The variable must exist. The cache is that of a caller that sets the same name again.
    void set_read_variable(std::string_view name, const C_value& value, T_lookup_cache* P_cache = nullptr);
    // From now on "this_msg" refers to this store.
    void set_this_msg();
    bool is_this_msg_used() const { return A_this_msg_attribute_value_used; }

    void read_variable_group_begin(std::string_view name);
    void read_variable_group_end();
    void pinfo_variable_group_begin();
    void pinfo_variable_group_end();

    T_attribute_value* get_P_attribute_value_of_read_variable(std::string_view name) {
        return find(name).P_attribute_value;
    }
    // `idx` is that of the record found, the target's for a reference; -1 when there is none in this
    // store, also for "this_msg" and for a variable of another message.
    T_attribute_value* get_P_attribute_value_of_read_variable(std::string_view name, int& idx) {
        const T_found found = find(name);
        idx = found.idx;
        return found.P_attribute_value;
    }
    const C_value* get_P_value_of_read_variable(std::string_view name) {
        const T_attribute_value* P_attribute_value = get_P_attribute_value_of_read_variable(name);
        return P_attribute_value == nullptr ? nullptr : &P_attribute_value->get_value();
    }
    // The same, and whether the value is one of another message's, reached through a message reference:
    // its place in the packet is one of that message's, not of this one.
    const C_value* get_P_value_of_read_variable(std::string_view name, bool& is_of_another_message) {
        return get_value_found(find(name), is_of_another_message);
    }
    // The same for a caller that looks the same name up again, with what it found the last time: it finds
    // and spends what the lookup without it does.
    const C_value* get_P_value_of_read_variable(std::string_view name, bool& is_of_another_message,
                                                T_lookup_cache& cache) {
        return get_value_found(find_again(name, cache), is_of_another_message);
    }
    bool is_read_variable(std::string_view name) { return find(name).P_attribute_value != nullptr; }
    // These three give an empty result for a name that is not found.
    const T_attribute_value& get_attribute_value_of_read_variable(std::string_view name);
    std::string get_str_of_read_variable(std::string_view name);           // the display text
    std::string get_string_value_of_read_variable(std::string_view name);  // the value's own text
    // False, with `value` left alone, unless the variable exists and is an integer.
    bool get_integer_value_of_read_variable(std::string_view name, std::int64_t& value);
    bool get_value_of_read_variable(std::string_view name, C_value& value);
    // Appends, oldest first, every record whose name starts like the pattern, which ends with "*".
    void get_multiple_P_attribute_value_of_read_variable(std::string_view pattern,
                                                         T_named_values& values) const;

    int get_last_read_variable_idx() const { return size() - 1; }
    // A lookup scans this many records, newest first, before it turns to an index of the names: most names
    // are found among the newest records, where a scan is cheaper than keeping an index. What it spends on
    // those it scans before the one it finds there:
    static constexpr int K_nb_of_records_scanned = 48;
    static void spend_steps_of_scan(int nb_of_records) { spend_steps(nb_of_records / 4); }
    // The later records move down by one. A record that is referred to cannot be removed.
    void sup_read_variable(int idx);
    // From the last index to the first.
    void sup_read_variables(std::span<const int> idxs);
    void sup_all_read_variables_after(int idx);
    void reset();

    // Copies the first run of records that match the pattern over [idx_begin, idx_end), or appends it
    // when `idx_end` is negative.
    void copy_multiple_values(const T_interpret_read_values& source, std::string_view pattern, int idx_begin,
                              int idx_end);
    // The first call gives this store its global records; a later one refreshes them.
    void copy_global_values(const T_interpret_read_values& source);
    // Appends a copy of a variable, which must exist, and of all that is under it.
    void duplicate_multiple_values(std::string_view source_name, std::string_view destination_name);
    // Leaves what later messages can need: the global records, or all when "this_msg" was used.
    void msg_is_ended();
    void reset_position_offset_sizes();

private:
    enum E_kind : std::int16_t { E_kind_value = 0, E_kind_reference = 2, E_kind_msg = 3 };

    struct T_read_variable {
        T_read_variable(std::size_t offset, std::size_t size, const T_attribute_value& value);
        T_read_variable(std::size_t offset, std::size_t size, const C_value& value);

        std::uint32_t name_offset;  // in A_names
        std::uint32_t name_size;
        int ref_counter = 0;  // reference records that point here
        E_kind kind;          // the value of a reference is the index of its target
        // That of the name, which every name that finds the record ends with: a lookup passes over most
        // records without reading their names.
        char last_character = 0;
        bool has_reserved_prefix = false;  // "global." or "pinfo."
        // Taken when the record was added, and no other record's: a lookup cache knows by it that the
        // records it saw are still there.
        std::uint64_t stamp = take_stamp();
        T_attribute_value attribute_value;
    };

    struct T_found {
        T_attribute_value* P_attribute_value = nullptr;
        int idx = -1;  // -1 also for "this_msg" and for a variable of another message
        const T_interpret_read_values* P_store = nullptr;  // that holds the record
    };

    // Where a name is looked for. In a prefixed range only the exact name counts.
    struct T_scope {
        int idx_begin;
        int idx_end;
        bool is_prefixed;
    };

    // A variable and all that is under it.
    struct T_run {
        const T_interpret_read_values* P_store = nullptr;
        int idx_first = -1;
        int idx_last = -1;
        std::size_t prefix_size = 0;  // the characters of their names that stand for the variable's
    };

    int size() const { return static_cast<int>(A_read_variables.size()); }
    static bool has_reserved_prefix(std::string_view name) {
        return !name.empty() && ((name[0] == 'g' && name.starts_with("global.")) ||
                                 (name[0] == 'p' && name.starts_with("pinfo.")));
    }
    // Unique in the process, so that no cache of one store, or of an earlier state, passes for another.
    static std::uint64_t take_stamp() { return ++S_last_stamp; }
    // After a change of the path, of the ranges, or of a record in place. A cache tells by the stamps
    // whether records were added or removed.
    void renew_version() { A_version = take_stamp(); }
    const C_value* get_value_found(const T_found& found, bool& is_of_another_message) const {
        is_of_another_message = found.P_store != nullptr && found.P_store != this;
        return found.P_attribute_value == nullptr ? nullptr : &found.P_attribute_value->get_value();
    }
    std::string_view get_name(int idx) const {
        return {A_names.data() + A_read_variables[idx].name_offset, A_read_variables[idx].name_size};
    }
    // `T_value` is what the record's value is made from: a T_attribute_value or a C_value.
    template <class T_value>
    T_read_variable& append(std::string_view path, std::string_view name, const T_value& value);
    int append_reference(std::string_view name, int target_idx);
    void append_copy(std::string_view name, const T_read_variable& source);
    void overwrite(int idx, std::string_view name, const T_read_variable& source);
    void truncate(int nb_of_records);

    T_found find(std::string_view name, bool is_first_store = true, T_lookup_cache* P_cache = nullptr);
    T_found find_again(std::string_view name, T_lookup_cache& cache) {
        if (is_unchanged_since(cache) && cache.nb_of_records_scanned >= 0) {
            spend_steps_of_scan(cache.nb_of_records_scanned);
            return {&A_read_variables[cache.target_idx].attribute_value, cache.target_idx, this};
        }
        return find(name, true, &cache);
    }
    T_scope get_scope(std::string_view name) const;
    bool is_named(int idx, std::string_view name, bool is_prefixed) const;
    int search_read_variable(std::string_view name, const T_scope& scope);
    int search_read_variable(std::string_view name, const T_scope& scope, T_lookup_cache& cache);
    bool is_still_valid(const T_lookup_cache& cache) const;
    bool is_unchanged_since(const T_lookup_cache& cache) const {
        return cache.version == A_version && cache.size == size() && cache.size != 0 &&
               A_read_variables.back().stamp == cache.stamp;
    }
    void keep_in(T_lookup_cache& cache, const T_scope& scope, int idx) const;
    int search_index(std::string_view name, const T_scope& scope);
    T_run search_read_variable_range(std::string_view name, bool is_first_store = true) const;

    // A way on from a msg variable whose name begins the name looked up.
    struct T_hop {
        T_interpret_read_values* P_store = nullptr;  // null when there is no way on
        std::string_view rest;
        bool is_final = false;  // otherwise the search goes on here when the rest is not found there
    };
    T_hop get_hop(int msg_idx, std::string_view name, std::string_view full_name, bool is_first_store) const;

    std::vector<T_read_variable> A_read_variables;  // oldest first
    // Their names, end to end and in the same order, in the first A_names_size characters.
    std::string A_names;
    std::size_t A_names_size = 0;
    std::vector<int> A_msg_idxs;  // the records of kind msg, ascending
    // Entry k indexes the records by the last k + 1 components of their names. It is brought up to date
    // only by a lookup that has to go far back.
    std::vector<C_name_index> A_indexes;
    inline static std::uint64_t S_last_stamp = 0;
    std::uint64_t A_version = take_stamp();

    // A range exists when its end is not below its begin.
    int A_msg_global_idx_begin = 0;
    int A_msg_global_idx_end = -1;
    int A_msg_pinfo_idx_begin = 0;
    int A_msg_pinfo_idx_end = -1;
    int A_msg_idx_begin = 0;
    std::string A_current_path;
    T_attribute_value A_this_msg_attribute_value{C_value(C_value::E_type_msg)};
    bool A_this_msg_attribute_value_used = false;
};

}  // namespace morvane
