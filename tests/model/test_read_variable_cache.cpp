// A caller that keeps what its lookups found (a variable of an expression) must get what a lookup
// without it gets, and spend the same steps, whatever was done to the store in between.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/bounds.h"
#include "fatal_message.h"
#include "model/T_interpret_read_values.h"

namespace morvane {
namespace {

// One run of a script: it looks names up either without a cache or with one for each place that looks.
class C_run {
public:
    // Both kinds of run execute the same script, and only the way of asking the store differs.
    // Since their lines are compared, the cached run must not add or drop a line.
    explicit C_run(bool is_cached) : A_is_cached(is_cached) {}

    void add(const std::string& name, int value) { store.add_read_variable(name, C_value(value)); }
    void add_msg(const std::string& name, T_interpret_read_values* P_store) {
        store.add_read_variable(name, C_value(C_value::E_type_msg, P_store));
    }
    // What it finds, whether that is another message's, and the steps spent.
    void look_up(const std::string& name, int place = 0) {
        std::string result;
        see(name, [&] {
            bool is_of_another_message = false;
            // The map makes an empty cache the first time a name and place are met, and gives the
            // same one back at later lookups. The caches belong to the run, so they outlive
            // whatever the script does to the store.
            const C_value* P_value =
                A_is_cached
                    ? store.get_P_value_of_read_variable(name, is_of_another_message, A_caches[{name, place}])
                    : store.get_P_value_of_read_variable(name, is_of_another_message);
            result = describe(P_value) + (is_of_another_message ? " of another message" : "");
        });
        // see has just pushed the line, so the answer goes at its end. When the lookup raises a
        // fatal error, result is still empty and the line ends with the message.
        seen.back() += result;
    }
    // As a set command does. A place that sets a name has a cache of its own.
    void set(const std::string& name, int value) {
        // Place -1 keeps the cache of a set apart from those of the lookups, whose places are 0
        // and 1.
        see("set " + name, [&] {
            store.set_read_variable(name, C_value(value), A_is_cached ? &A_caches[{name, -1}] : nullptr);
        });
    }

    T_interpret_read_values store;
    T_interpret_read_values other;  // that msg records lead to
    std::vector<std::string> seen;

private:
    // Runs one action and records its cost as the drop in the step budget, so a budget must be in
    // force: run() opens one. A fatal error becomes part of the line, and the script goes on after
    // it.
    template <class T_action>
    void see(const std::string& what, const T_action& action) {
        const std::int64_t steps_left = C_step_budget_temporary::get_steps_left();
        const std::string message = get_fatal_message(action);
        seen.push_back(what + ": " + std::to_string(steps_left - C_step_budget_temporary::get_steps_left()) +
                       " steps, " + message);
    }
    // Writes a msg value without its address: each run has its own stores, so addresses would
    // differ between two runs that agree.
    static std::string describe(const C_value* P_value) {
        if (P_value == nullptr) {
            return "none";
        }
        if (P_value->get_type() == C_value::E_type_msg) {
            return P_value->get_msg() == nullptr ? "msg:null" : "msg";
        }
        return P_value->as_string();
    }

    bool A_is_cached;
    std::map<std::pair<std::string, int>, T_lookup_cache> A_caches;
};

using T_script = std::function<void(C_run&)>;

// Each call has its own budget of 1048576 steps and its own stores and caches, so the two runs
// that are compared share nothing.
std::vector<std::string> run(const T_script& script, bool is_cached) {
    const C_step_budget_temporary budget(1 << 20);
    C_run run(is_cached);
    script(run);
    return run.seen;
}

struct T_case {
    const char* what;
    T_script script;
};

TEST(read_variable_cache, finds_and_spends_what_the_search_does) {
    // No expected answers are written down. Each script runs with and without caches, and the
    // answers, messages and step counts must be the same line by line. A cache that is quicker but
    // charges fewer steps fails as well.
    const T_case cases[] = {
        {"a loop: the same names again, with nothing added",
         [](C_run& r) {
             r.add("hdr.count", 1);
             r.store.read_variable_group_begin("route[0]");
             for (int idx = 0; idx < 10; ++idx) {
                 r.add("field", idx);
             }
             r.add("mask", 2);
             r.add("ones", 3);
             // The value set at the end of a turn is what the next turn asks for: 3, then 4, then
             // 5. A cache that kept a copy of the value would still say 3.
             for (int turn = 0; turn < 3; ++turn) {
                 for (const char* name : {"ones", "mask", "count", "route[0].mask", "missing"}) {
                     r.look_up(name);
                 }
                 r.set("ones", 4 + turn);
             }
         }},
        {"records added between lookups, of the name, under it and of others",
         [](C_run& r) {
             // The names are chosen around x: a field x inside s, something under x, and xx, which
             // only begins alike. Each pass adds two lines to seen, so the values 0, 2, 4 and so
             // on tell the records apart.
             for (const char* name : {"x", "y", "s.x", "x.y", "xx", "x"}) {
                 r.add(name, static_cast<int>(r.seen.size()));
                 r.look_up("x");
                 r.look_up("y");
             }
         }},
        {"the answer falls behind the records scanned, then the index answers",
         [](C_run& r) {
             // Three kinds of lookup grow apart: len moves ever further behind the newest record,
             // item is always the newest, and nothing is not there at all.
             r.add("len", 7);
             r.look_up("len");
             for (int idx = 0; idx < 120; ++idx) {
                 r.add("item", idx);
                 r.look_up("len");
                 r.look_up("item");
                 r.look_up("nothing");
             }
         }},
        {"a call: its records taken back and others added up to the same number",
         [](C_run& r) {
             r.add("a", 1);
             r.add("b", 2);
             r.look_up("a");
             for (int call = 0; call < 3; ++call) {
                 // With a and b in the store, the call adds a third record, takes it back and adds
                 // another, so there are three again. A cache that trusted the count alone would
                 // return the a that is gone. In call 1 the newcomer is a b with the value 21,
                 // which must replace the b found before.
                 const int last_idx = r.store.get_last_read_variable_idx();
                 r.add("a", 10 + call);
                 r.look_up("a");
                 r.look_up("b");
                 r.store.sup_all_read_variables_after(last_idx);
                 r.look_up("a");
                 r.add(call == 1 ? "b" : "c", 20 + call);  // the same number of records as inside
                 r.look_up("a");
                 r.look_up("b");
                 r.store.take_back_read_value();
             }
             r.look_up("b");
         }},
        {"a record forgotten in the middle, the later ones moving down",
         [](C_run& r) {
             for (const auto& [name, value] : {std::pair{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}}) {
                 r.add(name, value);
             }
             r.look_up("a");
             r.look_up("c");
             // c was added last, so it moves when a record before it goes. A kept position for c
             // would then be out of date although c itself was not touched.
             r.store.sup_read_variable(2);
             r.look_up("a");
             r.look_up("c");
         }},
        {"the path: it decides for reserved names and msg records",
         [](C_run& r) {
             r.other.add_read_variable("a", C_value(50));
             r.add("global.x", 1);
             r.store.read_variable_group_begin("s");
             r.add_msg("m", &r.other);
             r.look_up("x");
             r.look_up("m.a");
             // From here the script adds nothing and only leaves or enters groups. The same names
             // are asked again under another path, so an answer found under one path cannot be
             // reused without checking the path.
             r.store.read_variable_group_end();
             r.look_up("x");
             r.look_up("m.a");
             r.store.read_variable_group_begin("global");
             r.look_up("x");
             r.look_up("s.m.a");
             r.store.read_variable_group_end();
             r.look_up("x");
         }},
        {"references lead on to their targets",
         [](C_run& r) {
             r.add("t", 1);
             r.store.add_ref_variable("r", "t");
             r.look_up("r");
             // The first set fills the cache of this place and the second starts from it. Both
             // must end up at the same record as a search would, with the same steps charged.
             r.set("r", 5);
             r.set("r", 6);
             r.look_up("r");
             r.look_up("t");
             r.add("t", 6);
             r.look_up("r");
             r.look_up("t");
         }},
        {"msg records: the other store changes between lookups, and a value is set into one",
         [](C_run& r) {
             r.other.add_read_variable("b", C_value(10));
             r.add("m_a", 1);  // until the other store has an a
             r.add_msg("m", &r.other);
             for (int turn = 0; turn < 2; ++turn) {
                 r.look_up("m.a");
                 r.look_up("m_a");
                 r.look_up("m");
             }
             // This record goes into the other store, so nothing in r.store shows that the answer
             // for m.a may have changed. A cache must notice the change across the two stores.
             r.other.add_read_variable("a", C_value(11));
             r.look_up("m.a");
             r.look_up("m_a");
             r.add("z", 1);
             r.look_up("m.a");
             r.add_msg("n", nullptr);
             r.look_up("n.a");
             r.look_up("n_a");
             r.look_up("m.a");
             // Calls the store directly, without a cache in either run, so that the caches held
             // for the lookups meet a change they had no part in.
             r.store.set_read_variable("m", C_value(3));
             r.look_up("m_a");
             r.look_up("m");
         }},
        {"this_msg, before and after it is set",
         [](C_run& r) {
             r.look_up("this_msg");
             r.store.set_this_msg();
             r.look_up("this_msg");
             r.look_up("this_msg");
             // An ordinary record with the reserved name, added after the message itself was set,
             // asks which of the two a lookup prefers.
             r.add("this_msg", 2);
             r.look_up("this_msg");
         }},
        {"global and pinfo records, refreshed in place, the message ended and the store reset",
         [](C_run& r) {
             T_interpret_read_values previous;
             previous.add_read_variable("global.a", C_value(1));
             previous.add_read_variable("global.len", C_value(2));
             r.store.copy_global_values(previous);
             r.store.pinfo_variable_group_begin();
             r.add("len", 3);
             r.store.pinfo_variable_group_end();
             r.add("a", 4);
             // The same five names are asked after each of four states: the first copy, the
             // refresh, the end of the message and the reset. The caches are not cleared in
             // between, so after the reset they still hold findings about records that are gone.
             const auto look_up_all = [&r] {
                 for (const char* name : {"global.a", "global.len", "pinfo.len", "len", "a"}) {
                     r.look_up(name);
                 }
             };
             look_up_all();
             T_interpret_read_values refreshed;
             // The same two names as before but in the opposite order, so the place of a among
             // these values differs from its place among the first ones.
             refreshed.add_read_variable("global.len", C_value(5));
             refreshed.add_read_variable("global.a", C_value(6));
             r.store.copy_global_values(refreshed);
             look_up_all();
             r.add("global.late", 7);
             r.look_up("global.late");
             r.store.msg_is_ended();
             look_up_all();
             r.store.reset();
             look_up_all();
         }},
        {"a struct copied under another name",
         [](C_run& r) {
             r.add("s.a", 1);
             r.add("s.b", 2);
             r.look_up("a");
             // The copied a has the same value as the first, so the text of the answer cannot show
             // which one was found. The number of steps can.
             r.store.duplicate_multiple_values("s", "t");
             r.look_up("a");
             r.look_up("t.b");
         }},
        {"two places looking up one name",
         [](C_run& r) {
             // Place 0 has seen v as 1 when the second v arrives, while place 1 starts with an
             // empty cache. Both must give 2 from then on.
             r.add("v", 1);
             r.look_up("v", 0);
             r.add("v", 2);
             r.look_up("v", 1);
             r.look_up("v", 0);
             r.look_up("v", 1);
         }},
    };
    for (const T_case& c : cases) {
        EXPECT_EQ(run(c.script, true), run(c.script, false)) << c.what;
    }
}

// Random scripts of what the interpreter does to a store: fields, groups, calls whose records are taken
// back, forgotten records, references, msg records, values set, global records refreshed.
T_script random_script(unsigned seed) {
    return [seed](C_run& r) {
        // The generator is made inside the script from the captured seed, so the cached and the
        // uncached run draw the same numbers. The choices depend on these and on the state of the
        // store, not on what a lookup returned.
        std::mt19937 random(seed);
        // Both bounds of the distribution are included, hence nb - 1: pick(8) gives 0 to 7, one
        // for each entry of K_names.
        const auto pick = [&random](int nb) { return std::uniform_int_distribution<int>(0, nb - 1)(random); };
        const auto get_name = [&pick] {
            static const char* const K_names[] = {"a", "b", "len", "m", "x.a", "v[1]", "global.a", "pinfo.b"};
            return std::string(K_names[pick(8)]);
        };
        for (int idx = 0; idx < 4; ++idx) {
            r.other.add_read_variable(get_name(), C_value(100 + idx));
        }
        T_interpret_read_values previous;
        previous.add_read_variable("global.a", C_value(200));
        r.store.copy_global_values(previous);
        // Calls close in the reverse order of their opening. A single record is forgotten only
        // while this list is empty, since removing one would shift the records that the saved
        // indices count.
        std::vector<int> calls;  // the last index before each open call
        int depth = 0;
        for (int step = 0; step < 1500; ++step) {
            // A branch whose extra condition fails passes its share on to the next ones. At depth
            // 3 a choice of 27 closes a group instead of opening one, and at depth 0 a choice of
            // 32 opens a call. Choices from 55 up are lookups.
            const int choice = pick(100);
            if (choice < 25) {
                r.add(get_name(), step);
            } else if (choice < 30 && depth < 3) {
                r.store.read_variable_group_begin(pick(2) == 0 ? "s" : "global");
                ++depth;
            } else if (choice < 35 && depth > 0) {
                r.store.read_variable_group_end();
                --depth;
            } else if (choice < 39) {
                calls.push_back(r.store.get_last_read_variable_idx());
            } else if (choice < 43 && !calls.empty()) {
                r.store.sup_all_read_variables_after(calls.back());
                calls.pop_back();
            } else if (choice < 45 && r.store.get_last_read_variable_idx() > 2 && calls.empty()) {
                (void)get_fatal_message([&] { r.store.sup_read_variable(1 + pick(2)); });
            } else if (choice < 47) {
                r.add_msg(pick(2) == 0 ? "m" : "x", pick(4) == 0 ? nullptr : &r.other);
            } else if (choice < 50) {
                (void)get_fatal_message([&] { r.store.add_ref_variable(get_name(), get_name()); });
            } else if (choice < 53) {
                // Negative values mark what was set, as opposed to the positive step numbers of
                // added records.
                r.set(get_name(), -step);
            } else if (choice < 54) {
                r.other.add_read_variable(get_name(), C_value(step));
            } else if (choice < 55) {
                // Refreshes either global.a, which the first copy brought in, or global.b, which
                // it did not. A fatal error is caught and its text dropped, and the script goes
                // on.
                T_interpret_read_values refreshed;
                refreshed.add_read_variable(pick(2) == 0 ? "global.a" : "global.b", C_value(step));
                (void)get_fatal_message([&] { r.store.copy_global_values(refreshed); });
            } else {
                const std::string name = get_name();
                // One lookup in five goes through the msg record m. With two places for each name,
                // the caches of one name are of different ages when they are asked.
                r.look_up(pick(5) == 0 ? "m." + name : name, pick(2));
            }
        }
    };
}

TEST(read_variable_cache, random_scripts_find_and_spend_alike) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        const std::vector<std::string> cached = run(random_script(seed), true);
        const std::vector<std::string> searched = run(random_script(seed), false);
        // Must come first, because the loop indexes both lists up to the size of the cached one.
        ASSERT_EQ(cached.size(), searched.size());
        for (std::size_t idx = 0; idx < cached.size(); ++idx) {
            // Stops at the first difference, as later lines could differ merely because of it. The
            // seed and the index are enough to find the step again; the index counts sets as well
            // as lookups.
            ASSERT_EQ(cached[idx], searched[idx]) << "seed " << seed << ", lookup " << idx;
        }
    }
}

}  // namespace
}  // namespace morvane
