// The store keeps an index by name for lookups that go far back; whatever it does, it must answer like a
// plain scan of every record from the newest to the oldest.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/bounds.h"
#include "fatal_message.h"
#include "model/T_interpret_read_values.h"

namespace morvane {
namespace {

// The records and the lookup of the store, with nothing but a scan.
struct T_scan_store {
    struct T_record {
        std::string name;
        int kind;   // 0 value, 2 reference, 3 msg
        int value;  // the target's index for a reference
        // Not owned; null stands for a message reference that is not initialized.
        const T_scan_store* P_msg = nullptr;
        // How many references were made to this record; C_twins::remove uses it to predict whether
        // the real store refuses the removal.
        int ref_counter = 0;
    };
    struct T_found {
        // Stays -1 when nothing was found and also when the answer came through a message, as an
        // index of that other store would be meaningless here.
        int idx = -1;  // in this store
        // The answer as text, in the form that compare builds from the real store's result.
        std::string signature = "none";
    };

    int size() const { return static_cast<int>(records.size()); }
    std::string get_signature(int idx) const {
        const T_record& record = records[idx];
        if (record.kind == 3) {
            return record.P_msg == nullptr ? "msg:null" : "msg:other";
        }
        return std::to_string(record.value);
    }
    T_found get_found(int idx) const {
        // One step is enough: add_reference stores the index that find has already resolved, so a
        // reference never points at another reference.
        if (records[idx].kind == 2) {
            idx = records[idx].value;
        }
        return idx < size() ? T_found{idx, get_signature(idx)} : T_found{};
    }

    T_found find(const std::string& name) const {
        // Without a known prefix only the records from msg_begin on are searched, so a plain "len"
        // never reaches global.len or pinfo.len. A prefix selects its own range, provided that
        // range is not empty.
        int begin = msg_begin;
        int end = size();
        bool is_prefixed = true;
        if (global_begin < global_end && name.starts_with("global.")) {
            begin = global_begin;
            end = global_end;
        } else if (pinfo_begin < pinfo_end && name.starts_with("pinfo.")) {
            begin = pinfo_begin;
            end = pinfo_end;
        } else {
            is_prefixed = false;
        }
        // Empty means that there is no second spelling to try, either because the prefix already
        // fixes the range or because no group is open.
        const std::string full = !is_prefixed && !path.empty() ? path + "." + name : "";

        for (int idx = end - 1; idx >= begin; --idx) {
            const T_record& record = records[idx];
            // Both spellings are tested on each record before going further back, so the newest
            // match wins. Under path "a", a lookup of "len" prefers a later "len" to an earlier
            // "a.len".
            if (record.name == name || (!full.empty() && record.name == full)) {
                return get_found(idx);
            }
            if (record.kind == 3) {
                // The spelling with the path goes first: under "a", the name "m.x" becomes
                // "a.m.x", which matches a message recorded as "a.m" and leaves "x" to look up
                // inside it.
                const std::string_view whole = !full.empty() && full.starts_with(record.name) ? full : name;
                if (!whole.starts_with(record.name)) {
                    continue;
                }
                // The index is within the name: equal names were answered above, so here the whole
                // name is longer than the record's. A dot means the name really goes through this
                // message, whose answer is then final. For "m_len" and a message m, the rest "len"
                // is tried too, but a miss lets the scan go on.
                const bool is_final = whole[record.name.size()] == '.';
                if (record.P_msg == nullptr) {
                    if (is_final) {
                        throw std::runtime_error("not initialized");
                    }
                    continue;
                }
                T_found found = record.P_msg->find(std::string(whole.substr(record.name.size() + 1)));
                if (found.signature != "none" || is_final) {
                    // The index belongs to the other store, so it must not be taken as a reference
                    // target in this one.
                    found.idx = -1;
                    return found;
                }
                continue;
            }
            const std::string_view record_name = record.name;
            // A partial name has to begin right after a dot: "len" matches "hdr.len" but not
            // "xlen". The size test comes first because it keeps the index of that dot from going
            // below zero.
            if (!is_prefixed && record_name.size() > name.size() &&
                record_name[record_name.size() - name.size() - 1] == '.' && record_name.ends_with(name) &&
                !record_name.starts_with("global.") && !record_name.starts_with("pinfo.")) {
                return get_found(idx);
            }
        }
        return {};
    }

    std::vector<T_record> records;
    std::string path;
    // The ranges include begin and exclude end; an end of -1 means that the range was never made.
    int global_begin = 0;
    int global_end = -1;
    int pinfo_begin = 0;
    int pinfo_end = -1;
    int msg_begin = 0;
};

// The real store and its scanned twin, driven alike.
class C_twins {
public:
    explicit C_twins(unsigned seed) : A_random(seed) {
        for (int idx = 0; idx < 6; ++idx) {
            // Drawn from seven names, so repeats are likely and a lookup must then take the
            // newest.
            const std::string name = get_name(1);
            A_other.add_read_variable(name, C_value(1000 + idx));
            A_scan_other.records.push_back({name, 0, 1000 + idx});
        }

        T_interpret_read_values previous;
        // The second global.a checks that the newest record wins inside the global range as well.
        for (const char* name : {"global.a", "global.len", "global.m", "global.a"}) {
            const int value = A_next_value++;
            previous.add_read_variable(name, C_value(value));
            A_scan.records.push_back({name, 0, value});
        }
        A_store.copy_global_values(previous);
        A_scan.global_end = A_scan.size();

        A_store.pinfo_variable_group_begin();
        A_scan.pinfo_begin = A_scan.size();
        for (const char* name : {"len", "x"}) {
            const int value = A_next_value++;
            A_store.add_read_variable(name, C_value(value));
            // The real store adds the prefix itself while the pinfo group is open; the scan has to
            // be given the full name.
            A_scan.records.push_back({std::string("pinfo.") + name, 0, value});
        }
        A_store.pinfo_variable_group_end();
        // The message's own records start here, at index 6 after four global and two pinfo
        // records.
        A_scan.pinfo_end = A_scan.msg_begin = A_scan.size();
    }

    // One random operation; false when the twins disagree.
    ::testing::AssertionResult step() {
        // Most of the changes are not checked at once; a difference shows up in a later lookup. A
        // group choice that the depth forbids falls through: at depth 3 an opening becomes a
        // closing, and at depth 0 a closing adds a message instead.
        const int choice = pick(100);
        if (choice < 35) {
            add_value();
        } else if (choice < 43 && A_depth < 3) {
            const std::string group = get_name(1);
            A_store.read_variable_group_begin(group);
            A_scan.path += (A_scan.path.empty() ? "" : ".") + group;
            ++A_depth;
        } else if (choice < 51 && A_depth > 0) {
            A_store.read_variable_group_end();
            // Group names have a single component without a dot, so cutting at the last dot
            // removes exactly one group: "a.len" becomes "a", and "a" becomes empty.
            const std::size_t dot = A_scan.path.rfind('.');
            A_scan.path.erase(dot == std::string::npos ? 0 : dot);
            --A_depth;
        } else if (choice < 55) {
            add_msg();
        } else if (choice < 60) {
            return add_reference();
        } else if (choice < 63) {
            return remove();
        } else if (choice < 65) {
            refresh_globals();
        } else {
            return compare(get_lookup_name());
        }
        return ::testing::AssertionSuccess();
    }

private:
    // Gives 0 to nb_of_choices - 1, so the argument must be at least 1. The distribution's
    // algorithm is left to the standard library, so a seed may give another sequence elsewhere.
    int pick(int nb_of_choices) { return std::uniform_int_distribution<int>(0, nb_of_choices - 1)(A_random); }

    std::string get_name(int max_nb_of_components) {
        // Few components on purpose, so that names collide often; "m", "a" and "len" also serve as
        // names of messages.
        static const char* const K_components[] = {"a", "b", "len", "m", "x", "item", "v[1]"};
        std::string name = K_components[pick(7)];
        // Adds 0 to max - 1 further components, which makes 1 to max in total.
        for (int nb = pick(max_nb_of_components); nb > 0; --nb) {
            (name += '.') += K_components[pick(7)];
        }
        return name;
    }
    std::string get_lookup_name() {
        const int choice = pick(20);
        const std::string name = get_name(3);
        // One lookup in twenty goes to each special form. "m_" is there for names that start like
        // the message m without a dot after it.
        return choice == 0   ? "global." + name
               : choice == 1 ? "pinfo." + name
               : choice == 2 ? "m_" + name
                             : name;
    }
    std::string get_full_name(const std::string& name) const {
        return A_scan.path.empty() ? name : A_scan.path + "." + name;
    }

    void add_value() {
        const std::string name = get_name(2);
        const int value = A_next_value++;
        A_store.add_read_variable(name, C_value(value));
        A_scan.records.push_back({get_full_name(name), 0, value});
    }
    void add_msg() {
        // "mx" starts like "m", so a lookup that goes through mx can meet the message m on its
        // way.
        static const char* const K_names[] = {"m", "mx", "a", "len"};
        const std::string name = K_names[pick(4)];
        const bool is_null = pick(3) == 0;
        A_store.add_read_variable(name, C_value(C_value::E_type_msg, is_null ? nullptr : &A_other));
        A_scan.records.push_back({get_full_name(name), 3, 0, is_null ? nullptr : &A_scan_other});
    }

    ::testing::AssertionResult add_reference() {
        const std::string name = get_name(1);
        const std::string referenced = get_name(2);
        T_scan_store::T_found target;
        try {
            // The target must be looked up before the new record exists: with the same name for
            // both, the scan would otherwise find the reference itself.
            target = A_scan.find(referenced);
        } catch (const std::runtime_error&) {
            target.signature = "fatal";
        }
        const std::string message = get_fatal_message([&] { A_store.add_ref_variable(name, referenced); });
        // Covers a name not found, an uninitialized message and a record of another message. The
        // real store has to refuse them all, and the scan adds nothing.
        if (target.idx < 0) {
            return message.empty() ? ::testing::AssertionFailure() << "reference to " << referenced
                                   : ::testing::AssertionSuccess();
        }
        if (!message.empty()) {
            return ::testing::AssertionFailure() << message;
        }
        ++A_scan.records[target.idx].ref_counter;
        A_scan.records.push_back({get_full_name(name), 2, target.idx});
        return ::testing::AssertionSuccess();
    }

    // Global records of another length and value in place of the first ones, as a second pass over a
    // message gives.
    void refresh_globals() {
        T_interpret_read_values source;
        // From none to as many as the range holds; one more would be a fatal error in
        // copy_global_values. Slots beyond this number keep their old records in both stores.
        const int nb_of_globals = pick(A_scan.global_end - A_scan.global_begin + 1);
        for (int idx = 0; idx < nb_of_globals; ++idx) {
            const std::string name = "global." + get_name(1 + pick(2));
            const int value = A_next_value++;
            source.add_read_variable(name, C_value(value));
            // Overwritten in place, since the range keeps its position and only names and values
            // change. An index by name has to forget the old name and learn the new one.
            T_scan_store::T_record& record = A_scan.records[A_scan.global_begin + idx];
            record.name = name;
            record.kind = 0;
            record.value = value;
        }
        A_store.copy_global_values(source);
    }

    // The newest records, as function calls do, or all after one of the message's own.
    ::testing::AssertionResult remove() {
        // Global and pinfo records are never removed here, because their ranges are fixed by
        // index.
        if (A_scan.size() == A_scan.msg_begin) {
            return ::testing::AssertionSuccess();
        }
        if (pick(4) == 0) {
            // The record at idx is kept and those after it go. The counters of remaining targets
            // are not lowered, so a record whose reference disappears this way is still expected
            // to be refused by sup_read_variable.
            const int idx = A_scan.msg_begin + pick(A_scan.size() - A_scan.msg_begin);
            A_store.sup_all_read_variables_after(idx);
            A_scan.records.resize(idx + 1);
            return ::testing::AssertionSuccess();
        }
        const int idx = A_scan.size() - 1;
        // A copy, because the record is popped before the function has finished with its result.
        const T_scan_store::T_record record = A_scan.records[idx];
        const std::string message = get_fatal_message([&] { A_store.sup_read_variable(idx); });
        if (record.ref_counter != 0) {
            return message.empty() ? ::testing::AssertionFailure() << "removed a referenced record"
                                   : ::testing::AssertionSuccess();
        }
        // Removing a reference one by one gives its count back, which makes the target removable
        // again.
        if (record.kind == 2 && record.value < idx) {
            --A_scan.records[record.value].ref_counter;
        }
        A_scan.records.pop_back();
        return message.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << message;
    }

    ::testing::AssertionResult compare(const std::string& name) {
        std::string expected;
        try {
            expected = A_scan.find(name).signature;
        } catch (const std::runtime_error&) {
            expected = "fatal";
        }
        // Stays "fatal" if the lookup ends in an error, because none of the assignments below is
        // then reached.
        std::string found = "fatal";
        const std::string message = get_fatal_message([&] {
            const T_attribute_value* P_found = A_store.get_P_attribute_value_of_read_variable(name);
            if (P_found == nullptr) {
                found = "none";
            } else if (P_found->get_value().get_type() == C_value::E_type_msg) {
                found = P_found->get_value().get_msg() == nullptr ? "msg:null" : "msg:other";
            } else {
                found = std::to_string(P_found->get_value().get_int());
            }
        });
        if (found == expected) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << name << " under \"" << A_scan.path << "\" among " << A_scan.size() << " records: " << found
               << " (" << message << ") instead of " << expected;
    }

    std::mt19937 A_random;
    // The message records of A_store and A_scan hold the addresses of these two members, so a
    // copied C_twins would still refer to the original's.
    T_interpret_read_values A_other;
    T_scan_store A_scan_other;
    T_interpret_read_values A_store;
    T_scan_store A_scan;
    int A_depth = 0;
    // Each new value gets its own number, so an answer from the wrong record with the right name
    // is noticed.
    int A_next_value = 1;
};

TEST(read_variable_index, answers_like_a_scan_of_every_record) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        C_twins twins(seed);
        for (int nb = 0; nb < 1500; ++nb) {
            const ::testing::AssertionResult result = twins.step();
            // Stops at the first difference, since the twins may no longer match after it. The
            // seed and step in the text are enough to repeat the run.
            ASSERT_TRUE(result) << "seed " << seed << ", step " << nb;
        }
    }
}

// An array whose elements each name a field read before it: a scan of every record in between would
// spend far more than the steps allowed for a message.
TEST(read_variable_index, lookups_far_back_stay_within_a_linear_budget) {
    T_interpret_read_values store;
    store.add_read_variable("hdr.count", C_value(7));
    const C_step_budget_temporary budget(0);
    std::string message = get_fatal_message([&] {
        // At the last element, hdr.count lies some 60,000 records back. Plain scans would visit
        // about 900 million records over the loop for "count" alone, and as many again for
        // "missing".
        for (int idx = 0; idx < 30'000; ++idx) {
            store.read_variable_group_begin("item");
            store.add_read_variable("value", C_value(idx));
            store.add_read_variable("size", C_value(idx));
            // A failing ASSERT returns from the lambda only, not from the test.
            ASSERT_EQ(store.get_P_value_of_read_variable("count")->get_int(), 7);
            // A name that does not exist is the worst case for a scan, as no match ever cuts it
            // short.
            ASSERT_EQ(store.get_P_value_of_read_variable("missing"), nullptr);
            store.read_variable_group_end();
        }
    });
    // An empty text means that no fatal error, such as running out of steps, ended the loop.
    EXPECT_EQ(message, "");
}

}  // namespace
}  // namespace morvane
