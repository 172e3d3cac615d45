/*
 * Checks how a store of named values hands its records on: to the store of another message, to a
 * second name in the same store, and to itself once its message has ended. Most tests fill stores
 * through add, make the call under test and compare the whole content as text from list, so that
 * order and leftovers count as much as values. Refusals are checked by running the call in a
 * lambda and comparing the text from get_fatal_message. Positions of records matter: the first
 * copy_global_values fixes the size of the global range, and copies by prefix take one contiguous
 * run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatal_message.h"
#include "model/T_interpret_read_values.h"

namespace morvane {
namespace {

using T_named_values = T_interpret_read_values::T_named_values;

// Every record, oldest first, as "name=text" joined by blanks.
std::string list(const T_interpret_read_values& store) {
    // A lone "*" leaves an empty prefix, which every name starts with, so nothing is filtered out.
    T_named_values values;
    store.get_multiple_P_attribute_value_of_read_variable("*", values);
    std::string text;
    for (const auto& [name, P_value] : values) {
        text += (text.empty() ? "" : " ") + name + "=" + P_value->get_value().as_string();
    }
    return text;
}

// Names are relative to the group open in the store: "i" added inside group "s" is recorded as
// "s.i".
void add(T_interpret_read_values& store, std::initializer_list<std::pair<const char*, int>> records) {
    for (const auto& [name, value] : records) {
        store.add_read_variable(name, C_value(value));
    }
}

// The lookup result is dereferenced unchecked, so the name must exist in the store; a missing one
// would crash the test instead of failing it.
bool has_position(T_interpret_read_values& store, const std::string& name) {
    return store.get_P_value_of_read_variable(name)->has_bit_position();
}

TEST(copy_global_values, first_call_makes_the_range_and_later_ones_refresh_it) {
    T_interpret_read_values first;
    // "own" lacks the global prefix and has to stay behind, which the nullptr check below
    // confirms.
    add(first, {{"global.a", 1}, {"global.b", 2}, {"own", 3}});
    T_interpret_read_values store;
    store.copy_global_values(first);
    add(store, {{"x", 4}});
    EXPECT_EQ(list(store), "global.a=1 global.b=2 x=4");
    EXPECT_EQ(store.get_P_attribute_value_of_read_variable("own"), nullptr);

    // One global record against a range of two: the first slot is overwritten, global.b keeps its
    // old 2, and x after the range is untouched.
    T_interpret_read_values fewer;
    add(fewer, {{"global.a", 10}});
    store.copy_global_values(fewer);
    EXPECT_EQ(list(store), "global.a=10 global.b=2 x=4");

    // Three records against two slots: the first two are written, then the third is refused. That
    // is why global.a goes from 10 back to 1 although the call fails.
    T_interpret_read_values more;
    add(more, {{"global.a", 1}, {"global.b", 2}, {"global.c", 3}});
    EXPECT_EQ(get_fatal_message([&] { store.copy_global_values(more); }),
              plain("More global data than before !"));
    EXPECT_EQ(list(store), "global.a=1 global.b=2 x=4");  // what came before the error stays copied
}

// What comes from another message keeps its value and loses its place, which is one of that message's:
// the global records copied in, first or again, the copy of a variable through a message reference, and
// the answer of a lookup through one.
TEST(copy_global_values, what_comes_from_another_message_is_at_no_place_of_this_one) {
    T_interpret_read_values earlier;
    add(earlier, {{"global.a", 1}, {"s.b", 2}});
    for (const char* name : {"global.a", "s.b"}) {
        earlier.get_P_attribute_value_of_read_variable(name)->get_value().set_bit_position(8, 8);
    }
    T_interpret_read_values store;
    store.copy_global_values(earlier);
    EXPECT_FALSE(has_position(store, "global.a"));
    // The copied record gets a place by hand, so that the second copy has something to clear;
    // without this the check after it would pass trivially.
    store.get_P_attribute_value_of_read_variable("global.a")->get_value().set_bit_position(0, 8);
    store.copy_global_values(earlier);
    EXPECT_FALSE(has_position(store, "global.a"));

    store.add_read_variable("m", C_value(C_value::E_type_msg, &earlier));
    store.add_read_variable("own", C_value(3));
    store.get_P_attribute_value_of_read_variable("own")->get_value().set_bit_position(0, 8);
    // The first duplicate crosses into the other message through m and drops the place; the second
    // stays within this store and keeps it, as both records then describe the same bits.
    store.duplicate_multiple_values("m.s", "t");
    store.duplicate_multiple_values("own", "mine");
    EXPECT_FALSE(has_position(store, "t.b"));
    EXPECT_TRUE(has_position(store, "mine"));

    bool is_of_another_message = false;
    EXPECT_EQ(store.get_P_value_of_read_variable("m.s.b", is_of_another_message)->get_int(), 2);
    EXPECT_TRUE(is_of_another_message);
    // The flag is still true from the lookup before, so this also shows that a local answer resets
    // it to false.
    EXPECT_EQ(store.get_P_value_of_read_variable("own", is_of_another_message)->get_int(), 3);
    EXPECT_FALSE(is_of_another_message);
    // A message reference back to the store itself does not count as another message, even though
    // the lookup passes through one.
    store.add_read_variable("me", C_value(C_value::E_type_msg, &store));
    store.get_P_value_of_read_variable("me.own", is_of_another_message);
    EXPECT_FALSE(is_of_another_message);
}

// Copying no globals still fixes the range, at zero slots. Record x then follows directly, so a
// later source with one global record finds no slot and is refused, leaving the store as it was.
TEST(copy_global_values, from_a_source_without_globals_makes_an_empty_range) {
    T_interpret_read_values none;
    add(none, {{"a", 1}});
    T_interpret_read_values store;
    store.copy_global_values(none);
    add(store, {{"x", 2}});
    T_interpret_read_values one;
    add(one, {{"global.g", 5}});
    EXPECT_EQ(get_fatal_message([&] { store.copy_global_values(one); }),
              plain("More global data than before !"));
    EXPECT_EQ(list(store), "x=2");
}

// The run starts at the first match and ends at the first record that does not match: of x,
// global.a, y, global.b only global.a is taken, because y comes before global.b. The trace counts
// agree: 4 in the source, 1 copied, 1 in the destination.
TEST(copy_multiple_values, takes_the_first_run_of_matching_records) {
    T_interpret_read_values source;
    add(source, {{"x", 0}, {"global.a", 1}, {"y", 2}, {"global.b", 3}});
    T_interpret_read_values store;
    C_captured_trace trace;
    store.copy_multiple_values(source, "global.*", -1, -1);
    EXPECT_EQ(list(store), "global.a=1");
    EXPECT_TRUE(trace.has_line("  Enter copy_multiple_values global.*")) << trace.str();
    EXPECT_TRUE(
        trace.has_line("  Leave copy_multiple_values from nb_values_src=4 nb_of_values_copied=1 "
                       "gives nb_values_dst=1"))
        << trace.str();
}

TEST(copy_multiple_values, refusals) {
    T_interpret_read_values source;
    T_interpret_read_values store;
    T_named_values values;
    // The first pattern has no star at all, the second has one that is not the last character.
    // Copying and listing must refuse both with the same text.
    const struct {
        std::string pattern;
        std::string message;
    } patterns[] = {
        {"global.", plain("* not found at the end of the field/variable name.")},
        {"glo*bal.", plain("* must be only at the end of the field/variable name.")},
    };
    for (const auto& [pattern, message] : patterns) {
        // The init-capture gives the structured binding a name of its own, because lambdas could
        // not capture structured bindings before C++20.
        EXPECT_EQ(get_fatal_message(
                      [&, &pattern = pattern] { store.copy_multiple_values(source, pattern, -1, -1); }),
                  message);
        EXPECT_EQ(get_fatal_message([&, &pattern = pattern] {
                      store.get_multiple_P_attribute_value_of_read_variable(pattern, values);
                  }),
                  message);
    }
    // The refusal comes even though the store is empty and there would be nothing to copy.
    EXPECT_EQ(get_fatal_message([&] { store.copy_multiple_values(store, "global.*", -1, -1); }),
              plain("Impossible to copy on itself."));
}

// Unlike copy_multiple_values, this does not stop at the first gap: s.b is found although t lies
// between it and s.a. The dot belongs to the prefix, so sx is left out, and entries already in the
// vector stay in front.
TEST(get_multiple_values, appends_every_record_that_starts_like_the_pattern) {
    T_interpret_read_values store;
    add(store, {{"s.a", 1}, {"t", 2}, {"s.b", 3}, {"sx", 4}});
    store.add_ref_variable("s.r", "t");
    T_named_values values = {{"kept", nullptr}};
    store.get_multiple_P_attribute_value_of_read_variable("s.*", values);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].first, "kept");
    EXPECT_EQ(values[1].first, "s.a");
    EXPECT_EQ(values[2].first, "s.b");
    EXPECT_EQ(values[3].first, "s.r");
    EXPECT_EQ(values[3].second->get_value().get_int(), 1);  // the reference itself, holding t's index
}

// Ten records, the first three of them global, each with a place in the packet.
class C_ended_store {
public:
    C_ended_store() {
        // The globals go in first and take indexes 0 to 2. After them come pinfo.src at 3, d to h
        // at 4 to 8 and s.i at 9; the expected trace texts and lists depend on this order.
        add(A_previous, {{"global.a", 1}, {"global.b", 2}, {"global.c", 3}});
        A_store.copy_global_values(A_previous);
        A_store.pinfo_variable_group_begin();
        add(A_store, {{"src", 4}});
        A_store.pinfo_variable_group_end();
        add(A_store, {{"d", 5}, {"e", 6}, {"f", 7}, {"g", 8}, {"h", 9}});
        // This group is left open on purpose: the message ends with a path still set, and the
        // tests can see whether msg_is_ended drops it.
        A_store.read_variable_group_begin("s");
        add(A_store, {{"i", 10}});
        T_named_values values;
        A_store.get_multiple_P_attribute_value_of_read_variable("*", values);
        for (const auto& [name, P_value] : values) {
            A_store.get_P_attribute_value_of_read_variable(name)->get_value().set_bit_position(8, 8);
        }
        A_store.set_this_msg();
    }
    // The reference points into this object, so the C_ended_store has to outlive its use.
    T_interpret_read_values& get() { return A_store; }

private:
    T_interpret_read_values A_previous;
    T_interpret_read_values A_store;
};

TEST(msg_is_ended, keeps_only_the_global_records_without_their_positions) {
    C_ended_store ended;
    T_interpret_read_values& store = ended.get();
    C_captured_trace trace;
    store.msg_is_ended();
    // Ten records with three global ones leave indexes 3 to 9 to remove.
    EXPECT_TRUE(trace.has_line("        Remove all data (except global) : from idx 3 to 9")) << trace.str();
    EXPECT_EQ(list(store), "global.a=1 global.b=2 global.c=3");
    EXPECT_FALSE(has_position(store, "global.a"));
    EXPECT_EQ(store.get_P_attribute_value_of_read_variable("this_msg"), nullptr);

    // It is the global data of the next message, and goes on as a store of its own.
    T_interpret_read_values next;
    next.copy_global_values(store);
    EXPECT_EQ(list(next), "global.a=1 global.b=2 global.c=3");
    store.add_read_variable("j", C_value(11));
    EXPECT_EQ(list(store), "global.a=1 global.b=2 global.c=3 j=11");  // no path any more
    EXPECT_EQ(store.get_P_attribute_value_of_read_variable("pinfo.src"), nullptr);
}

TEST(msg_is_ended, keeps_everything_once_this_msg_was_used) {
    C_ended_store ended;
    T_interpret_read_values& store = ended.get();
    // This lookup is more than a check: asking for this_msg is what marks it as used, and without
    // it msg_is_ended would remove everything but the globals.
    ASSERT_NE(store.get_P_attribute_value_of_read_variable("this_msg"), nullptr);
    C_captured_trace trace;
    store.msg_is_ended();
    EXPECT_TRUE(trace.has_line("        this_msg has been used")) << trace.str();
    EXPECT_EQ(list(store), "global.a=1 global.b=2 global.c=3 pinfo.src=4 d=5 e=6 f=7 g=8 h=9 s.i=10");
    // Keeping the records does not keep their places: they are cleared for the message's own
    // records and for the global ones alike.
    EXPECT_FALSE(has_position(store, "d"));
    EXPECT_FALSE(has_position(store, "global.c"));
}

// No copy_global_values was called, so the range still has its initial bounds 0 and -1.
// msg_is_ended then returns early, and both the record and its place survive.
TEST(msg_is_ended, without_global_range_changes_nothing) {
    T_interpret_read_values store;
    add(store, {{"a", 1}});
    store.get_P_attribute_value_of_read_variable("a")->get_value().set_bit_position(0, 8);
    C_captured_trace trace;
    store.msg_is_ended();
    EXPECT_TRUE(
        trace.has_line("  Leave msg_is_ended No global data  A_msg_global_idx_begin=0  "
                       "A_msg_global_idx_end=-1"))
        << trace.str();
    EXPECT_EQ(list(store), "a=1");
    EXPECT_TRUE(has_position(store, "a"));
}

struct T_duplicate_case {
    const char* what;
    // Full names, since they are added before any group of the path is opened.
    std::vector<std::pair<std::string, int>> records;
    std::vector<std::string> path;
    std::string source;
    std::string destination;
    // Only what the call appends; the records present before must still come first, unchanged.
    std::string expected_added;
};

TEST(duplicate_multiple_values, copies_a_variable_with_all_under_it) {
    // In the partial name case, "len" finds hdr.len and the copy is called t, not hdr.t. In the
    // newest run case, the scan goes back from s.b and stops at x, so s.a is not copied. With an
    // empty destination the part after the source name goes directly under the path: s.a becomes
    // p.a.
    const T_duplicate_case cases[] = {
        {"struct under the path", {{"p.s.a", 1}, {"p.s.b", 2}}, {"p"}, "s", "t", "p.t.a=1 p.t.b=2"},
        {"array at the top", {{"v[0]", 1}, {"v[1]", 2}}, {}, "v", "w", "w[0]=1 w[1]=2"},
        {"a plain variable", {{"n", 5}}, {}, "n", "copy", "copy=5"},
        {"by partial name, the whole name is replaced", {{"hdr.len", 3}}, {}, "len", "t", "t=3"},
        {"only the newest run", {{"s.a", 1}, {"x", 0}, {"s.b", 2}}, {}, "s", "t", "t.b=2"},
        {"by its full name, from inside the path", {{"p.s.a", 1}}, {"p"}, "p.s", "t", "p.t.a=1"},
        {"no destination", {{"s.a", 1}}, {"p"}, "s", "", "p.a=1"},
    };
    for (const T_duplicate_case& c : cases) {
        T_interpret_read_values store;
        for (const auto& [name, value] : c.records) {
            store.add_read_variable(name, C_value(value));
        }
        // Opened after the records were added, so the path affects only how the source is found
        // and where the copy is put.
        for (const std::string& group : c.path) {
            store.read_variable_group_begin(group);
        }
        const std::string before = list(store);
        store.duplicate_multiple_values(c.source, c.destination);
        EXPECT_EQ(list(store), before + " " + c.expected_added) << c.what;
    }
}

TEST(duplicate_multiple_values, through_a_message_reference) {
    T_interpret_read_values other;
    add(other, {{"s.a", 1}, {"s.b", 2}});
    T_interpret_read_values store;
    store.add_read_variable("m", C_value(C_value::E_type_msg, &other));
    store.duplicate_multiple_values("m.s", "t");
    // The text up to the first blank is the record m itself, which is not compared here.
    EXPECT_EQ(list(store).substr(list(store).find(' ') + 1), "t.a=1 t.b=2");
}

TEST(duplicate_multiple_values, a_reference_in_the_run_stays_a_reference) {
    T_interpret_read_values store;
    add(store, {{"x", 7}, {"s.a", 1}});
    store.add_ref_variable("s.r", "x");
    add(store, {{"s.b", 2}});
    store.duplicate_multiple_values("s", "t");
    ASSERT_TRUE(store.is_read_variable("t.r"));
    EXPECT_EQ(store.get_P_value_of_read_variable("t.r")->get_int(), 7);
    // Writing through the copied reference reaches x, which proves that t.r refers to it and does
    // not hold a 7 of its own.
    store.set_read_variable("t.r", C_value(8));
    EXPECT_EQ(store.get_P_value_of_read_variable("x")->get_int(), 8);
    EXPECT_EQ(get_fatal_message([&] { store.sup_read_variable(0); }),
              plain("suppress of a still referenced variable/field id (0, x)"));
    // The copy is no reference of its own to give back: once the copies and the one reference are gone,
    // the target can go.
    T_interpret_read_values scoped;
    add(scoped, {{"x", 7}, {"s.a", 1}});
    const int reference_idx = scoped.add_ref_variable("s.r", "x");
    add(scoped, {{"s.b", 2}});
    // The records so far are x, s.a, s.r and s.b, so this is 3 and the copies start at 4.
    const int last_idx = scoped.get_last_read_variable_idx();
    scoped.duplicate_multiple_values("s", "t");
    ASSERT_TRUE(scoped.is_read_variable("t.r"));
    scoped.sup_all_read_variables_after(last_idx);
    // The reference has to go before its target: removing it gives back the count on x, and only
    // then is index 0 accepted. Going from high to low also keeps index 0 pointing at x.
    scoped.sup_read_variable(reference_idx);
    scoped.sup_read_variable(0);
    EXPECT_EQ(list(scoped), "s.a=1 s.b=2");

    // In another store the index means nothing: the copy takes the value.
    T_interpret_read_values later;
    later.add_read_variable("m", C_value(C_value::E_type_msg, &store));
    later.duplicate_multiple_values("m.s", "u");
    ASSERT_TRUE(later.is_read_variable("u.r"));
    // The value is 8 and not 7, because x was changed through t.r above.
    EXPECT_EQ(later.get_P_value_of_read_variable("u.r")->get_int(), 8);
}

TEST(duplicate_multiple_values, refusals) {
    T_interpret_read_values store;
    add(store, {{"a", 1}});
    store.add_read_variable("m", C_value(C_value::E_type_msg, nullptr));
    EXPECT_EQ(get_fatal_message([&] { store.duplicate_multiple_values("q", "t"); }),
              plain("Field/variable q not found."));
    EXPECT_EQ(get_fatal_message([&] { store.duplicate_multiple_values("m.a", "t"); }),
              plain("Message reference m.a not initialized"));
    // A name that merely starts like the msg variable goes on past it.
    store.add_read_variable("max", C_value(2));
    // A second m is added after max, so a search from the newest record meets it first. "max"
    // starts with "m" but goes on with "a" instead of a dot, so the uninitialized reference must
    // be passed over, not reported.
    store.add_read_variable("m", C_value(C_value::E_type_msg, nullptr));
    store.duplicate_multiple_values("max", "t");
    EXPECT_EQ(store.get_P_value_of_read_variable("t")->get_int(), 2);
}

}  // namespace
}  // namespace morvane
