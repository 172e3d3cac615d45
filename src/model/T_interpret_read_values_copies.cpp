// Operations on many records at once.
#include <algorithm>

#include "common/bounds.h"
#include "common/trace.h"
#include "model/T_interpret_read_values.h"

namespace morvane {
namespace {

// The pattern must hold exactly one "*", as its last character: "global.*" gives "global.", and
// "*" gives an empty prefix, which every name starts with. The result is a view into the pattern
// and lasts no longer than the pattern's characters.
std::string_view get_pattern_prefix(std::string_view pattern) {
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos) {
        M_FATAL("* not found at the end of the field/variable name.");
    }
    if (star != pattern.size() - 1) {
        M_FATAL("* must be only at the end of the field/variable name.");
    }
    return pattern.substr(0, star);
}

}  // namespace

// The prefix is compared with the full stored names: neither the current path nor a message
// reference plays a part here. What `values` already holds is kept, and the pointers put into it
// end with the next record added or removed.
void T_interpret_read_values::get_multiple_P_attribute_value_of_read_variable(std::string_view pattern,
                                                                              T_named_values& values) const {
    M_TRACE_ENTER("get_multiple_P_attribute_value_of_read_variable", pattern);
    const std::string_view prefix = get_pattern_prefix(pattern);
    for (int idx = 0; idx < size(); ++idx) {
        spend_steps_on_bytes(get_name(idx).size());
        if (get_name(idx).starts_with(prefix)) {
            values.emplace_back(get_name(idx), &A_read_variables[idx].attribute_value);
        }
    }
}

// The name is already a full one, so append gets an empty path instead of the current one.
void T_interpret_read_values::append_copy(std::string_view name, const T_read_variable& source) {
    T_read_variable& record = append({}, name, source.attribute_value);
    // A variable keeps its kind whatever was set into it.
    if (record.kind == E_kind_msg && source.kind != E_kind_msg) {
        // The record just appended is the newest, so its index is the last one in the list.
        A_msg_idxs.pop_back();
    } else if (record.kind != E_kind_msg && source.kind == E_kind_msg) {
        // The highest index goes to the end, which keeps the list ascending, as the searches in it
        // need.
        A_msg_idxs.push_back(size() - 1);
    }
    record.kind = source.kind;
}

// With a range [2, 5), the first three matches overwrite records 2, 3 and 4, and a fourth is
// fatal. With fewer matches, the remaining records of the range keep their old names and values.
void T_interpret_read_values::copy_multiple_values(const T_interpret_read_values& source,
                                                   std::string_view pattern, int idx_begin, int idx_end) {
    M_TRACE_ENTER("copy_multiple_values", pattern);
    const std::string_view prefix = get_pattern_prefix(pattern);
    // Appending to the store being read would move the characters that `name` views, and would
    // move the end of the loop along with it.
    if (&source == this) {
        M_FATAL("Impossible to copy on itself.");
    }

    int nb_of_values_copied = 0;
    for (int source_idx = 0; source_idx < source.size(); ++source_idx) {
        const std::string_view name = source.get_name(source_idx);
        if (!name.starts_with(prefix)) {
            // The first record that does not match after a match ends the run, so a later group
            // with the same prefix is not copied.
            if (nb_of_values_copied > 0) {
                break;
            }
            continue;
        }
        const int idx = idx_begin + nb_of_values_copied++;
        if (idx_end < 0) {
            append_copy(name, source.A_read_variables[source_idx]);
        } else if (idx < std::min(idx_end, size())) {
            overwrite(idx, name, source.A_read_variables[source_idx]);
        } else {
            M_FATAL("More global data than before !");
        }
        // The source is another message, whose places mean nothing in this one.
        A_read_variables[idx_end < 0 ? size() - 1 : idx].attribute_value.get_value().set_bit_position(-1, -1);
    }
    M_TRACE_LEAVE("from nb_values_src=" << source.size() << " nb_of_values_copied=" << nb_of_values_copied
                                        << " gives nb_values_dst=" << size());
}

// Replaces name, kind and value but keeps the stamp and the reference count: the record stays at
// its index, so references to it still hold. As the stamp does not tell of the change, the version
// has to.
void T_interpret_read_values::overwrite(int idx, std::string_view name, const T_read_variable& source) {
    spend_steps_on_bytes(name.size());
    renew_version();
    T_read_variable& record = A_read_variables[idx];
    // When the names agree, as in a refresh with the same variables, offsets and indexes stay good
    // and this costly part is skipped.
    if (get_name(idx) != name) {
        A_names.replace(record.name_offset, record.name_size, name);
        A_names_size = A_names_size + source.name_size - record.name_size;
        for (int later = idx + 1; later < size(); ++later) {
            // The difference is unsigned and may wrap, which still moves the offset the right way:
            // from 8 characters to 5, an offset of 100 becomes 97. The old size is needed up to
            // here, so it is replaced after the loop.
            A_read_variables[later].name_offset += source.name_size - record.name_size;
        }
        record.name_size = source.name_size;
        record.last_character = name.empty() ? char{0} : name.back();
        record.has_reserved_prefix = has_reserved_prefix(name);
        // An index takes each record once, under the name it had then. The next lookup that needs
        // one builds it anew.
        A_indexes.clear();
    }
    if (record.kind == E_kind_msg && source.kind != E_kind_msg) {
        std::erase(A_msg_idxs, idx);
    } else if (record.kind != E_kind_msg && source.kind == E_kind_msg) {
        // Inserted in order: 5 goes into {3, 9} as {3, 5, 9}.
        A_msg_idxs.insert(std::ranges::lower_bound(A_msg_idxs, idx), idx);
    }
    record.kind = source.kind;
    record.attribute_value = source.attribute_value;
}

// A range with its end equal to its begin counts as existing here: once the first source had no
// global records, a later one that has some is fatal.
void T_interpret_read_values::copy_global_values(const T_interpret_read_values& source) {
    if (A_msg_global_idx_end >= A_msg_global_idx_begin) {
        copy_multiple_values(source, "global.*", A_msg_global_idx_begin, A_msg_global_idx_end);
        return;
    }
    A_msg_global_idx_begin = size();
    copy_multiple_values(source, "global.*", -1, -1);
    A_msg_global_idx_end = size();
    // The message's own records start after the global ones, so a name without prefix is not
    // looked for among those.
    A_msg_idx_begin = size();
    renew_version();
}

// With the path "p", duplicating "a" as "b" turns the record "p.a.x" into "p.b.x": the first 3
// characters, "p.a", give way to "p.b". The run is fixed before anything is appended, so the
// copies are not copied in turn.
void T_interpret_read_values::duplicate_multiple_values(std::string_view source_name,
                                                        std::string_view destination_name) {
    M_TRACE_ENTER("duplicate_multiple_values", "src=" << source_name << "  dst=" << destination_name);
    const T_run run = search_read_variable_range(source_name);
    if (run.P_store == nullptr) {
        M_FATAL("Field/variable " << source_name << " not found.");
    }
    std::string prefix = A_current_path;
    prefix.append(prefix.empty() || destination_name.empty() ? "" : ".").append(destination_name);

    for (int idx = run.idx_first; idx <= run.idx_last; ++idx) {
        // Copies first: the run may lie in this very store, which appending moves.
        const std::string name = std::string(run.P_store->get_name(idx)).replace(0, run.prefix_size, prefix);
        const T_read_variable record = run.P_store->A_read_variables[idx];
        if (record.kind != E_kind_reference) {
            append_copy(name, record);
            if (run.P_store != this) {  // a copy of another message's value, at no place of this one
                A_read_variables.back().attribute_value.get_value().set_bit_position(-1, -1);
            }
            continue;
        }
        const int target_idx = record.attribute_value.get_value().get_int32();
        // A reference whose index lies outside its store has no value to give and gets no copy.
        if (target_idx < 0 || target_idx >= run.P_store->size()) {
            continue;
        }
        if (run.P_store == this) {
            // Another name for the same variable. The target's count is not raised: the copy goes with
            // the records after it, which are removed without giving counts back.
            append_copy(name, record);
        } else {
            // An index means nothing in another store: the copy takes the value.
            append_copy(name, T_read_variable(run.P_store->A_read_variables[target_idx]));
            A_read_variables.back().attribute_value.get_value().set_bit_position(-1, -1);
        }
    }
}

void T_interpret_read_values::reset_position_offset_sizes() {
    M_TRACE_ENTER("reset_position_offset_sizes", "");
    for (T_read_variable& record : A_read_variables) {
        record.attribute_value.get_value().set_bit_position(-1, -1);
    }
}

// Without global records the store is left as it is, "this_msg" or not. Otherwise the records may
// move when the memory is given back, so pointers got earlier must not be used afterwards.
void T_interpret_read_values::msg_is_ended() {
    M_TRACE_ENTER("msg_is_ended", "");
    if (A_msg_global_idx_begin >= A_msg_global_idx_end) {
        M_TRACE_LEAVE("No global data  A_msg_global_idx_begin="
                      << A_msg_global_idx_begin << "  A_msg_global_idx_end=" << A_msg_global_idx_end);
        return;
    }

    // Assigning a new vector gives the memory back, which clear() would not do.
    A_indexes = std::vector<C_name_index>();
    renew_version();
    if (A_this_msg_attribute_value_used) {
        M_TRACE("this_msg has been used");
    } else {
        M_TRACE("Remove all data (except global) : from idx " << A_msg_global_idx_end << " to "
                                                              << size() - 1);
        truncate(A_msg_global_idx_end);
        A_current_path.clear();
        A_msg_pinfo_idx_begin = 0;
        A_msg_pinfo_idx_end = -1;
        A_msg_idx_begin = A_msg_global_idx_end;
        // Back to the initial value, so that "this_msg" no longer leads to records that have just
        // been removed.
        A_this_msg_attribute_value.set_value(C_value(C_value::E_type_msg));
    }
    reset_position_offset_sizes();

    // The store is now kept for the whole capture.
    A_read_variables.shrink_to_fit();
    // The string can be longer than the part in use; the rest is cut off first, or shrinking would
    // keep it.
    A_names.resize(A_names_size);
    A_names.shrink_to_fit();
    A_msg_idxs.shrink_to_fit();
    A_current_path.shrink_to_fit();
}

}  // namespace morvane
