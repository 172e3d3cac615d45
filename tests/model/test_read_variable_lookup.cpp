/*
 * Checks what a name finds in a store of read values, and which fatal message a refused call
 * gives. Records are added oldest first, with the currently open group path put in front of their
 * names, and a lookup prefers the newest match. Later tests cover records that stand for something
 * else: the store of another message, the store itself through this_msg, or a reference to an
 * earlier record. The last ones cover removal, reset and the trace. Each test builds its own
 * stores, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatal_message.h"
#include "model/T_interpret_read_values.h"

namespace morvane {
namespace {

// The display text of what a name finds, or "none".
std::string find(T_interpret_read_values& store, const std::string& name) {
    // A null pointer means that no record matched. Some tests also call this helper just to
    // provoke a fatal message inside the lookup and ignore the text it returns.
    const T_attribute_value* P_found = store.get_P_attribute_value_of_read_variable(name);
    return P_found == nullptr ? "none" : P_found->as_display_string();
}

void open_path(T_interpret_read_values& store, const std::vector<std::string>& groups) {
    // Groups open from left to right, so {"a", "b"} gives the path a.b. Nothing is closed here: a
    // caller that wants the top level back must call read_variable_group_end once per group.
    for (const std::string& group : groups) {
        store.read_variable_group_begin(group);
    }
}

void add_msg(T_interpret_read_values& store, const std::string& name, T_interpret_read_values* P_store) {
    // The value holds a pointer to the other store, not a copy of it, so that store has to live as
    // long as it is looked up through the record.
    store.add_read_variable(name, C_value(C_value::E_type_msg, P_store));
}

struct T_lookup_case {
    const char* what;
    std::vector<std::pair<std::string, int>> records;  // oldest first, added at the top level
    std::vector<std::string> path;                     // open while looking up
    std::string name;
    std::string expected;
};

TEST(read_variable_lookup, newest_first_by_full_and_partial_name) {
    // Recency beats depth. With a.b.c=1, c=2, a.b.d=3 and the path a.b open, looking up c skips
    // a.b.d, which is another name, and stops at c=2; the older a.b.c is not reached although it
    // fits the path exactly. The cases near the end aim at the name comparison: ab and bb differ
    // in the first character alone, a.b is longer than the record b, and s[1].len and s[2].len
    // share size, start and end.
    const T_lookup_case cases[] = {
        {"newest of one name", {{"a", 1}, {"a", 2}}, {}, "a", "2"},
        {"under the path, newer", {{"len", 1}, {"hdr.len", 2}}, {"hdr"}, "len", "2"},
        {"bare name, newer", {{"hdr.len", 1}, {"len", 2}}, {"hdr"}, "len", "2"},
        {"partial name", {{"body.item.len", 7}}, {}, "len", "7"},
        {"partial name of two components", {{"body.item.len", 7}, {"len", 1}}, {}, "item.len", "7"},
        {"partial name must start at a dot", {{"xlen", 1}}, {}, "len", "none"},
        {"never a global record by partial name", {{"global.len", 1}}, {}, "len", "none"},
        {"never a pinfo record by partial name", {{"pinfo.len", 1}}, {}, "len", "none"},
        {"an exact name under global. without a global range", {{"global.x", 3}}, {}, "global.x", "3"},
        {"deeper path", {{"a.b.c", 1}, {"c", 2}, {"a.b.d", 3}}, {"a", "b"}, "c", "2"},
        {"name not there", {{"a", 1}}, {"a"}, "b", "none"},
        {"an element", {{"v[0]", 4}, {"v[1]", 5}}, {}, "v[0]", "4"},
        {"an element by partial name", {{"s.v[1]", 5}}, {}, "v[1]", "5"},
        {"same size, first character differs", {{"ab", 1}}, {}, "bb", "none"},
        {"a name longer than every record", {{"b", 1}}, {}, "a.b", "none"},
        {"an older element, differing inside", {{"s[1].len", 1}, {"s[2].len", 2}}, {}, "s[1].len", "1"},
    };
    for (const T_lookup_case& c : cases) {
        // A fresh store per case, since a record left from the case before could satisfy a partial
        // name.
        T_interpret_read_values store;
        for (const auto& [name, value] : c.records) {
            store.add_read_variable(name, C_value(value));
        }
        // Opened after the records are added. The other way round, the path would be put in front
        // of each record name and the cases would test different names.
        open_path(store, c.path);
        EXPECT_EQ(find(store, c.name), c.expected) << c.what;
    }
}

TEST(read_variable_lookup, adding_puts_the_name_under_the_path) {
    T_interpret_read_values store;
    open_path(store, {"hdr", "flags"});
    // The return value is the index of the new record, counted from 0.
    EXPECT_EQ(store.add_read_variable("ack", C_value(1)), 0);
    // Back at the top level, the full name can no longer be completed from the path, so finding it
    // shows that the path was stored with the record.
    store.read_variable_group_end();
    store.read_variable_group_end();
    EXPECT_EQ(find(store, "hdr.flags.ack"), "1");
    EXPECT_EQ(store.get_last_read_variable_idx(), 0);

    std::vector<std::pair<std::string, const T_attribute_value*>> values;
    // The pattern is matched against full names, and the pairs carry the full name too.
    store.get_multiple_P_attribute_value_of_read_variable("hdr.*", values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].first, "hdr.flags.ack");
}

TEST(read_variable_lookup, group_end_cuts_the_last_component) {
    T_interpret_read_values store;
    open_path(store, {"x", "y", "z"});
    // Cuts x.y.z to x.y, so the next record becomes x.y.v.
    store.read_variable_group_end();
    store.add_read_variable("v", C_value(1));
    store.read_variable_group_end();
    store.read_variable_group_end();
    EXPECT_EQ(find(store, "x.y.v"), "1");

    open_path(store, {"xyz"});
    // A path without a dot has to become empty as a whole. Finding w below would not prove it,
    // because xyz.w would also answer to that partial name; the refusal of one more group end
    // does, as its message shows an empty path.
    store.read_variable_group_end();
    store.add_read_variable("w", C_value(2));
    EXPECT_EQ(find(store, "w"), "2");
    EXPECT_EQ(get_fatal_message([&] { store.read_variable_group_end(); }), "A_current_path ()  == \"\" () ");
}

TEST(read_variable_lookup, global_and_pinfo_names_search_only_their_range) {
    T_interpret_read_values previous;
    previous.add_read_variable("global.count", C_value(10));
    T_interpret_read_values store;
    // The copied globals form the global range of this store. They are taken over before any other
    // record is added.
    store.copy_global_values(previous);
    // Records added until the matching end get the pinfo prefix and form the pinfo range, so src
    // is stored as pinfo.src.
    store.pinfo_variable_group_begin();
    store.add_read_variable("src", C_value(20));
    store.pinfo_variable_group_end();
    store.add_read_variable("own", C_value(30));
    store.add_read_variable("global.late", C_value(40));

    // A name that starts with global. or pinfo. is searched in its own range. That is why
    // global.count gives 10 while global.late, added after the range was made, is not found. The
    // bare names count and src find nothing, since partial names skip both ranges.
    EXPECT_EQ(find(store, "global.count"), "10");
    EXPECT_EQ(find(store, "count"), "none");
    EXPECT_EQ(find(store, "global.late"), "none");  // not in the global range
    EXPECT_EQ(find(store, "pinfo.src"), "20");
    EXPECT_EQ(find(store, "src"), "none");
    EXPECT_EQ(find(store, "own"), "30");

    // The pinfo group must begin at the top level: with s still open, the call is refused.
    store.read_variable_group_begin("s");
    EXPECT_EQ(get_fatal_message([&] { store.pinfo_variable_group_begin(); }),
              "A_current_path (s)  != \"\" () ");
}

TEST(read_variable_lookup, typed_accessors) {
    T_interpret_read_values store;
    store.add_read_variable("n", C_value(-5));
    store.add_read_variable("t", C_value("text"));
    // Starts at a value that no record holds, so the first successful read is visible.
    std::int64_t number = 99;
    EXPECT_TRUE(store.get_integer_value_of_read_variable("n", number));
    EXPECT_EQ(number, -5);
    // Neither a value of the wrong type nor a missing name touches the output argument, which
    // still holds -5 afterwards.
    EXPECT_FALSE(store.get_integer_value_of_read_variable("t", number));
    EXPECT_FALSE(store.get_integer_value_of_read_variable("none", number));
    EXPECT_EQ(number, -5);

    C_value value(1);
    EXPECT_TRUE(store.get_value_of_read_variable("t", value));
    EXPECT_EQ(value.as_string(), "text");
    // Unlike the integer accessor, a failed read here does overwrite its argument: the earlier
    // text is replaced by an empty string value.
    EXPECT_FALSE(store.get_value_of_read_variable("none", value));
    EXPECT_EQ(value.get_type(), C_value::E_type_string);
    EXPECT_EQ(value.as_string(), "");

    EXPECT_TRUE(store.is_read_variable("n"));
    EXPECT_FALSE(store.is_read_variable("m"));
    EXPECT_EQ(store.get_string_value_of_read_variable("none"), "");
    EXPECT_EQ(store.get_str_of_read_variable("none"), "");
    // Both names are missing, and the two references lead to one shared object. A caller that must
    // tell a missing name from an empty value needs is_read_variable or the pointer lookup.
    EXPECT_EQ(&store.get_attribute_value_of_read_variable("a"),
              &store.get_attribute_value_of_read_variable("b"));
}

TEST(read_variable_lookup, display_text) {
    T_attribute_value symbol(C_value(2));
    // A value with a symbol shows both, symbol first: TWO (2). An error text follows after a tab,
    // and setting an empty error takes the tab away again.
    symbol.get_value().set_str("TWO");
    EXPECT_EQ(symbol.as_display_string(), "TWO (2)");
    symbol.set_error("out of range");
    EXPECT_EQ(symbol.as_display_string(), "TWO (2)\tout of range");
    symbol.set_error("");
    EXPECT_EQ(symbol.as_display_string(), "TWO (2)");

    T_attribute_value plain_value(C_value(2));
    EXPECT_EQ(plain_value.as_display_string(), "2");
    plain_value.set_error("bad");
    // A new value drops the error that belonged to the old one, so 3 is shown alone. The variant
    // that keeps the error is used further down.
    plain_value.set_value(C_value(3));
    EXPECT_EQ(plain_value.as_display_string(), "3");

    C_value hex(16);
    // The hex format gives 16 the text 0x10, which is then shown in front of the plain number just
    // as a symbol is.
    hex.format("hex");
    T_attribute_value number_text;
    number_text.set_error("kept");
    number_text.set_value_keep_error(hex);
    number_text.reset_text_as_read();
    EXPECT_EQ(number_text.as_display_string(), "0x10 (16)\tkept");
    // Clears value and error together, which leaves no stray tab in the text.
    number_text.reset();
    EXPECT_EQ(number_text.as_display_string(), "");
}

// Message references: m holds the store of another message. (Not a fixture: a store's destructor may
// throw.)
struct T_two_stores {
    // The different numbers tell which record answered: a.b gives 7, while b gives 8 because it is
    // the newer of the two records that fit.
    T_two_stores() {
        other.add_read_variable("a.b", C_value(7));
        other.add_read_variable("b", C_value(8));
    }

    // Declared first and therefore destroyed last, so the references kept in store still point to
    // a living object while store is being destroyed.
    T_interpret_read_values other;
    T_interpret_read_values store;
};

TEST(msg_reference, rest_is_looked_up_in_the_other_store) {
    T_two_stores two;
    auto& [other, store] = two;
    // Older than the reference m added next. The lookup of m.b meets m first, looks up the rest b
    // in the other store and gives 8, not this 1.
    store.add_read_variable("m.b", C_value(1));
    add_msg(store, "m", &other);
    // The part up to the dot selects the reference, and the rest a.b is searched in the other
    // store.
    EXPECT_EQ(find(store, "m.a.b"), "7");
    EXPECT_EQ(find(store, "m.b"), "8");
    // Any character separates, once it leads somewhere.
    EXPECT_EQ(find(store, "m_b"), "8");
    // After ".", the other store decides, even when an older record has the whole name.
    store.add_read_variable("m.zz", C_value(3));
    // Added again to be newer than m.zz. Otherwise the plain record would be met first and 3 would
    // be found.
    add_msg(store, "m", &other);
    EXPECT_EQ(find(store, "m.zz"), "none");
}

TEST(msg_reference, does_not_hide_names_that_merely_start_like_it) {
    T_two_stores two;
    auto& [other, store] = two;
    store.add_read_variable("max", C_value(5));
    add_msg(store, "m", &other);
    // The name max starts with m, so the lookup may try x in the other store, with a as the
    // separator. Nothing is there, and the search goes on to the older record max.
    EXPECT_EQ(find(store, "max"), "5");
    // A null reference is harmless for names that merely begin with the same letter. It becomes
    // fatal once a dot follows, as in m.x.
    add_msg(store, "m", nullptr);
    EXPECT_EQ(find(store, "max"), "5");
    // Before C++20 a lambda cannot capture a structured binding, so store is captured through a
    // reference of its own.
    EXPECT_EQ(get_fatal_message([&, &store = store] { find(store, "m.x"); }),
              plain("Message reference m.x not initialized"));
    // A msg variable that was given a number.
    store.set_read_variable("m", C_value(3));
    EXPECT_EQ(find(store, "max"), "5");
    // The variable was added as a message but now holds an integer. A dot after its name still
    // asks for a message, and the type check stops the lookup.
    EXPECT_EQ(get_fatal_message([&, &store = store] { find(store, "m.x"); }),
              "A_type (integer)  != E_type_msg (msg) ");
}

TEST(msg_reference, under_the_path) {
    T_two_stores two;
    auto& [other, store] = two;
    store.read_variable_group_begin("s");
    add_msg(store, "m", &other);
    // The open path turns m into s.m, the reference is found there, and the rest b is searched in
    // the other store.
    EXPECT_EQ(find(store, "m.b"), "8");  // through s.m
    store.read_variable_group_end();
    EXPECT_EQ(find(store, "s.m.a.b"), "7");
}

TEST(msg_reference, a_chain_of_references_ends) {
    T_two_stores two;
    auto& [other, store] = two;
    // s holds a msg variable that points back to s, under its own path: each hop would read the name
    // again, longer.
    T_interpret_read_values looped;
    looped.add_read_variable("p", C_value(C_value::E_type_msg, &looped));
    // The path stays open on purpose. It turns x into p.x, p leads back to the same store with the
    // rest x, and so on without end unless the lookup limits the hops.
    looped.read_variable_group_begin("p");
    add_msg(store, "q", &looped);
    // Running out of hops counts as not found and raises no fatal message. The next line starts
    // inside the loop instead of entering it from another store.
    EXPECT_EQ(find(store, "q.x"), "none");
    EXPECT_EQ(find(looped, "x"), "none");
}

TEST(this_msg, answers_the_store_itself_once_set) {
    T_interpret_read_values store;
    EXPECT_EQ(store.get_P_attribute_value_of_read_variable("this_msg"), nullptr);
    store.set_this_msg();
    // Setting this_msg does not count as using it; the first lookup of the name does, and it also
    // writes the trace line checked below.
    EXPECT_FALSE(store.is_this_msg_used());
    {
        // The block limits the capture to this one lookup.
        C_captured_trace trace;
        const T_attribute_value* P_this = store.get_P_attribute_value_of_read_variable("this_msg");
        ASSERT_NE(P_this, nullptr);
        EXPECT_EQ(P_this->get_value().get_msg(), &store);
        EXPECT_TRUE(trace.has_line("        A_this_msg_attribute_value_used=1")) << trace.str();
    }
    EXPECT_TRUE(store.is_this_msg_used());

    // A global variable that keeps it leads back into this message.
    T_interpret_read_values later;
    later.add_read_variable("keep", store.get_attribute_value_of_read_variable("this_msg"));
    // Added after keep was stored in the other store. It is still found through keep, because the
    // value refers to this store itself and not to a snapshot.
    store.add_read_variable("len", C_value(12));
    EXPECT_EQ(find(later, "keep.len"), "12");

    // A record of that name comes first.
    store.add_read_variable("this_msg", C_value(1));
    EXPECT_EQ(find(store, "this_msg"), "1");

    // Takes away the record named this_msg as well as the setting, so set_this_msg has to be
    // called again before the name works.
    store.reset();
    EXPECT_EQ(store.get_P_attribute_value_of_read_variable("this_msg"), nullptr);
}

TEST(read_variable_reference, reaches_and_changes_its_target) {
    T_interpret_read_values store;
    store.add_read_variable("x", C_value(42));
    // The index is 1 because x already holds 0. Reading or setting p acts on x: the set below
    // turns 42 into 43 there.
    const int p = store.add_ref_variable("p", "x");
    EXPECT_EQ(p, 1);
    EXPECT_EQ(find(store, "p"), "42");
    store.set_read_variable("p", C_value(43));
    EXPECT_EQ(find(store, "x"), "43");

    // A reference to a reference points to the final target.
    store.add_ref_variable("q", "p");
    // Removes p at index 1, and q moves down from 2 to 1. It still reaches x, since it was bound
    // to x and not to p.
    store.sup_read_variable(p);
    // Refused because q still refers to x; a referenced record has to outlive its references.
    EXPECT_EQ(get_fatal_message([&] { store.sup_read_variable(0); }),
              plain("suppress of a still referenced variable/field id (0, x)"));
    store.set_read_variable("q", C_value(44));
    EXPECT_EQ(find(store, "x"), "44");
    // Index 1 is q by now. With the last reference gone, x at index 0 can be removed too, and -1
    // stands for an empty store.
    store.sup_read_variable(1);
    store.sup_read_variable(0);
    EXPECT_EQ(store.get_last_read_variable_idx(), -1);
}

TEST(read_variable_reference, found_by_partial_name_is_followed) {
    T_interpret_read_values store;
    store.add_read_variable("x", C_value(42));
    store.read_variable_group_begin("s");
    store.add_ref_variable("out", "x");
    store.read_variable_group_end();
    EXPECT_EQ(find(store, "out"), "42");
    EXPECT_EQ(find(store, "s.out"), "42");
    // Neither a valid index nor the -1 of a failed lookup, so both results below must have been
    // written by the call.
    int idx = -2;
    EXPECT_NE(store.get_P_attribute_value_of_read_variable("out", idx), nullptr);
    // The index is that of the target x, not that of the reference s.out, which sits at 1.
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(store.get_P_attribute_value_of_read_variable("none", idx), nullptr);
    EXPECT_EQ(idx, -1);
}

TEST(read_variable_reference, refusals) {
    T_interpret_read_values other;
    other.add_read_variable("a", C_value(1));
    T_interpret_read_values store;
    store.add_read_variable("m", C_value(C_value::E_type_msg, &other));
    // Without this the name this_msg would be unknown, and the refusal below would be the one for
    // an unknown name.
    store.set_this_msg();
    EXPECT_EQ(get_fatal_message([&] { store.add_ref_variable("p", "y"); }),
              plain("in_out parameter on an unknow variable/field (y)"));
    // A reference can point only to a record of its own store. The value m.a can be read, but it
    // belongs to the other message.
    EXPECT_EQ(get_fatal_message([&] { store.add_ref_variable("p", "m.a"); }),
              plain("in_out parameter on variable/field of another msg (m.a)"));
    EXPECT_EQ(get_fatal_message([&] { store.add_ref_variable("p", "this_msg"); }),
              plain("in_out parameter on variable/field of another msg (this_msg)"));
    EXPECT_EQ(get_fatal_message([&] { store.set_read_variable("y", C_value(1)); }),
              plain("set of an unknow variable/field (y)"));
    // Index 0 is the one record there is, so 1 is just past the end.
    EXPECT_EQ(get_fatal_message([&] { store.sup_read_variable(1); }),
              plain("suppress of an unknow variable/field id (1)"));
    EXPECT_EQ(get_fatal_message([&] { store.sup_read_variable(-1); }),
              plain("suppress of an unknow variable/field id (-1)"));
    // The refused calls left no half-added p behind.
    EXPECT_EQ(store.get_last_read_variable_idx(), 0);
}

TEST(read_variable_removal, later_records_move_down) {
    T_interpret_read_values store;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        store.add_read_variable(name, C_value(std::string(name)));
    }
    // Both indexes refer to the list as it was before the call. Removing index 1 and then index 3
    // of the shortened list a, c, d, e would hit e instead of d and leave acd.
    const int idxs[] = {1, 3};
    store.sup_read_variables(idxs);
    std::vector<std::pair<std::string, const T_attribute_value*>> values;
    store.get_multiple_P_attribute_value_of_read_variable("*", values);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].first + values[1].first + values[2].first, "ace");
    EXPECT_EQ(find(store, "e"), "e");

    // Neither call removes anything: -1 does not mean everything, and 2 is already the last index.
    store.sup_all_read_variables_after(-1);
    store.sup_all_read_variables_after(2);
    EXPECT_EQ(store.get_last_read_variable_idx(), 2);
    store.sup_all_read_variables_after(0);
    EXPECT_EQ(store.get_last_read_variable_idx(), 0);
    EXPECT_EQ(find(store, "c"), "none");
    EXPECT_EQ(find(store, "a"), "a");
}

TEST(read_variable_removal, reset_empties_the_store) {
    T_interpret_read_values previous;
    previous.add_read_variable("global.g", C_value(1));
    T_interpret_read_values store;
    store.copy_global_values(previous);
    store.read_variable_group_begin("s");
    store.add_read_variable("x", C_value(1));
    // Ends the open group as well, although read_variable_group_end was not called.
    store.reset();
    EXPECT_EQ(store.get_last_read_variable_idx(), -1);
    store.add_read_variable("y", C_value(2));
    EXPECT_EQ(find(store, "y"), "2");  // no path any more
    // The global range is gone too: the next copy makes it anew, before the records.
    store.copy_global_values(previous);
    EXPECT_EQ(find(store, "global.g"), "1");
    // The copy does not keep records added before it, so globals have to be copied before a
    // message adds its own values.
    EXPECT_EQ(find(store, "y"), "none");
}

TEST(read_variable_trace, each_change_enters_and_leaves) {
    T_interpret_read_values store;
    // Starts before the first change, because the whole output is compared.
    C_captured_trace trace;
    store.read_variable_group_begin("hdr");
    store.add_read_variable("len", C_value(4));
    store.set_read_variable("len", C_value(5));
    // Adds its record through add_read_variable, hence the nested Enter and Leave pair in the
    // expected text.
    store.add_ref_variable("p", "len");
    store.sup_read_variable(1);
    store.sup_all_read_variables_after(0);
    store.read_variable_group_end();
    store.reset();
    // Enter lines show the path as it is on entry. Beginning hdr therefore leaves an empty place
    // before the name, while ending it still shows hdr.
    EXPECT_EQ(trace.str(),
              "  Enter read_variable_group_begin  hdr\n"
              "  Leave read_variable_group_begin\n"
              "  Enter add_read_variable hdr len\n"
              "  Leave add_read_variable\n"
              "  Enter set_read_variable hdr len = 5\n"
              "  Leave set_read_variable\n"
              "  Enter add_ref_variable hdr p -> len\n"
              "  Enter add_read_variable hdr p\n"
              "  Leave add_read_variable\n"
              "  Leave add_ref_variable\n"
              "  Enter sup_read_variable hdr 1\n"
              "  Leave sup_read_variable\n"
              "  Enter sup_all_read_variables_after 0\n"
              "  Leave sup_all_read_variables_after\n"
              "  Enter read_variable_group_end hdr\n"
              "  Leave read_variable_group_end\n"
              "  Enter reset \n"
              "  Leave reset\n");
}

}  // namespace
}  // namespace morvane
