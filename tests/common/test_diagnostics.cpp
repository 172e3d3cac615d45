#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <new>
#include <regex>
#include <sstream>

#include "common/C_byte_interpret_exception.h"
#include "common/C_reference_counter.h"
#include "common/byte_interpret_common_fatal.h"
#include "common/fixtures.h"
#include "common/get_string.h"
#include "common/trace.h"

namespace morvane {
namespace {

using namespace test;

template <class T_raise>
C_byte_interpret_exception catch_fatal(const T_raise& raise) {
    try {
        raise();
    } catch (const C_byte_interpret_exception& e) {
        return e;
    }
    ADD_FAILURE() << "nothing thrown";
    return {"", 0, E_exception_fatal, ""};
}

TEST_F(Trace, plain_fatal_is_traced_at_level_0_and_thrown_as_type_6) {
    A_level.set(0);
    const C_byte_interpret_exception e = catch_fatal([] { M_FATAL("No opened include files specified."); });
    EXPECT_EQ(e.A_exception_type, E_exception_fatal);
    EXPECT_EQ(e.A_message.rfind("FATAL :  No opened include files specified. at test_diagnostics.cpp[", 0),
              0u)
        << e.A_message;
    EXPECT_EQ(A_trace.str(), "F       " + e.A_message + "\n");
    // The caller's place is in the message, the fatal routine's own in the explanation.
    EXPECT_TRUE(std::regex_match(e.get_explanation(),
                                 std::regex(R"(.*\[\d+\] at byte_interpret_common_fatal\.cpp line=\d+)")))
        << e.get_explanation();
    EXPECT_STREQ(e.what(), e.A_explanation.c_str());
}

TEST_F(Trace, checks_show_the_expression_its_value_and_the_relation_that_held) {
    const std::string text = "abc";
    const int* P_none = nullptr;
    const struct {
        std::string message;
        void (*raise)(const std::string&, const int*);
    } K_cases[] = {
        {"t.size() % 2 (1)  != 0 (0)  at ",
         [](const std::string& t, const int*) { M_CHECK_EQ(t.size() % 2, 0); }},
        {"str_value_hexa.size () % 2 (1)  != 0 (0)  at ",
         [](const std::string& t, const int*) {
             M_CHECK_EQ_AS("str_value_hexa.size () % 2", t.size() % 2, 0);
         }},
        {"t.size() (3)  >= 3u (3)  at ", [](const std::string& t, const int*) { M_CHECK_LT(t.size(), 3u); }},
        {"P (" + get_string(P_none) + ")  == nullptr (nullptr)  at ",
         [](const std::string&, const int* P) { M_CHECK_NE(P, nullptr); }},
        {"t.empty() is false at ", [](const std::string& t, const int*) { M_CHECK(t.empty()); }},
        {"read_token_type_simple (is, struct_name) is false at ",
         [](const std::string&, const int*) {
             M_CHECK_AS("read_token_type_simple (is, struct_name)", false);
         }},
    };
    for (const auto& [message, raise] : K_cases) {
        const C_byte_interpret_exception e = catch_fatal([&, &raise = raise] { raise(text, P_none); });
        EXPECT_EQ(e.A_message.rfind(message, 0), 0u) << e.A_message;
    }
}

TEST(Exception, explanation_names_the_place_only_when_there_is_one) {
    EXPECT_EQ(C_byte_interpret_exception("", 12, E_exception_missing_data, "nothing").get_explanation(),
              "nothing");
    EXPECT_EQ(C_byte_interpret_exception("a.cpp", 12, E_exception_fatal, "bad").get_explanation(),
              "bad at a.cpp line=12");
}

TEST(Exception, control_flow_classes_meet_at_normal_and_a_return_carries_its_value) {
    try {
        throw C_byte_interpret_exception_loop("f", 1, E_exception_break, "break called outside a loop");
    } catch (const C_byte_interpret_exception_normal& e) {
        EXPECT_EQ(e.A_exception_type, E_exception_break);
    }

    const C_byte_interpret_exception_return with_value("f", 2, E_exception_return, "r", C_value(7));
    C_byte_interpret_exception_return copy("", 0, E_exception_return, "");
    EXPECT_FALSE(copy.A_has_value);
    EXPECT_EQ(copy.A_value.get_type(), C_value::E_type_string);
    EXPECT_EQ(copy.A_value.as_string(), "");
    copy = with_value;
    EXPECT_TRUE(copy.A_has_value);
    EXPECT_EQ(copy.A_value.get_int(), 7);
    EXPECT_STREQ(copy.what(), "r at f line=2");
}

TEST_F(Trace, scope_writes_enter_and_leave_lines_only_when_tracing) {
    const auto traced = [](bool with_results) {
        M_TRACE_ENTER("traced", "a=" << 1);
        M_TRACE("inside");
        if (with_results) {
            M_TRACE_LEAVE("result=" << 2);
        }
    };
    A_level.set(0);
    traced(false);
    EXPECT_EQ(A_trace.str(), "");

    A_level.set(2);
    traced(false);
    traced(true);
    EXPECT_EQ(A_trace.str(),
              "  Enter traced a=1\n"
              "        inside\n"
              "  Leave traced\n"
              "  Enter traced a=1\n"
              "        inside\n"
              "  Leave traced result=2\n");
}

TEST_F(Trace, leave_line_follows_the_level_at_the_end_of_the_scope_and_an_exception) {
    A_level.set(0);
    try {
        M_TRACE_ENTER("thrower", "");
        set_trace_level(2);
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    {
        M_TRACE_ENTER("quiet_at_end", "");
        set_trace_level(0);
    }
    EXPECT_EQ(A_trace.str(), "  Leave thrower\n  Enter quiet_at_end \n");
}

TEST_F(Trace, error_warning_and_fatal_lines_ignore_the_level_the_others_do_not) {
    A_level.set(0);
    M_TRACE_ERROR("format bad display "
                  << "%q");
    M_TRACE_WARNING("w");
    M_TRACE("ordinary");
    M_TRACE_INFO("information");
    EXPECT_EQ(A_trace.str(), "E       format bad display %q\nW       w\n");

    A_level.set(2);
    M_TRACE_INFO("information");
    EXPECT_EQ(A_trace.str(), "E       format bad display %q\nW       w\ni       information\n");
}

TEST(Trace_time, delta_column_shows_milliseconds_above_1) {
    C_trace_time_columns columns;
    const auto write = [&](std::int64_t milliseconds) {
        std::ostringstream os;
        columns.write(os, T_time_stamp{milliseconds});
        return os.str();
    };
    EXPECT_EQ(write(1'700'000'000'007), "1700000000.007      ");
    EXPECT_EQ(write(1'700'000'000'007), "1700000000.007      ");
    EXPECT_EQ(write(1'700'000'000'008), "1700000000.008      ");
    EXPECT_EQ(write(1'700'000'000'033), "1700000000.033   25 ");
    EXPECT_EQ(write(1'700'000'012'033), "1700000012.033 12000 ");
}

TEST(Trace_time, seconds_text_has_three_decimals_and_one_sign) {
    EXPECT_EQ(get_seconds_text(1234), "1.234");
    EXPECT_EQ(get_seconds_text(5), "0.005");
    EXPECT_EQ(get_seconds_text(-1234), "-1.234");
    EXPECT_EQ(get_seconds_text(-5), "-0.005");
}

TEST_F(Trace, level_1_puts_the_time_between_kind_and_word) {
    A_level.set(1);
    M_TRACE("x");
    EXPECT_TRUE(std::regex_match(A_trace.str(), std::regex(R"(  \d+\.\d{3} [ \d]{4}       x\n)")))
        << A_trace.str();
}

TEST(Trace_level, temporary_restores_only_once_set) {
    set_trace_level(0);
    {
        C_trace_level_temporary unset;
        set_trace_level(2);
    }
    EXPECT_EQ(get_trace_level(), 2);
    {
        C_trace_level_temporary later;
        set_trace_level(1);
        later.set(0);
    }
    EXPECT_EQ(get_trace_level(), 2);
    {
        C_trace_level_temporary now(1);
        EXPECT_EQ(get_trace_level(), 1);
    }
    EXPECT_EQ(get_trace_level(), 2);
    set_trace_level(0);
}

struct T_counted : C_reference_counter {
    explicit T_counted(int& deletions) : A_deletions(deletions) {}
    ~T_counted() override { ++A_deletions; }
    int& A_deletions;
};

TEST(Reference_counter, count_follows_the_holders_and_the_last_one_deletes) {
    int deletions = 0;
    auto* P_object = new T_counted(deletions);
    {
        C_reference_counter_ptr<T_counted> first(P_object);
        C_reference_counter_ptr<T_counted> second = first;
        EXPECT_EQ(P_object->get_ref_counter(), 2);
        first = second;
        second = *&second;
        EXPECT_EQ(P_object->get_ref_counter(), 2);
        second.release();
        second.release();
        EXPECT_EQ(second.get(), nullptr);
        EXPECT_EQ(P_object->get_ref_counter(), 1);
        EXPECT_EQ(deletions, 0);

        int other_deletions = 0;
        first = C_reference_counter_ptr<T_counted>(new T_counted(other_deletions));
        EXPECT_EQ(deletions, 1);
        C_reference_counter_ptr<T_counted> none(nullptr);
        none.release();
        first = none;
        EXPECT_EQ(other_deletions, 1);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(Reference_counter, destroying_a_held_object_is_fatal) {
    int deletions = 0;
    alignas(T_counted) unsigned char storage[sizeof(T_counted)];
    T_counted* P_object = new (storage) T_counted(deletions);
    // The holder is never destroyed, so it never deletes the object that lives in `storage`.
    union U_holder {
        U_holder() {}
        ~U_holder() {}
        C_reference_counter_ptr<T_counted> RCP;
    } holder;
    new (&holder.RCP) C_reference_counter_ptr<T_counted>(P_object);
    const C_byte_interpret_exception e = catch_fatal([&] { P_object->~T_counted(); });
    EXPECT_EQ(e.A_message.rfind("_ref_counter == 0 is false at ", 0), 0u) << e.A_message;
}

TEST(Get_string, writes_as_a_stream_does_by_default) {
    EXPECT_EQ(get_string(std::int16_t{-5}), "-5");
    EXPECT_EQ(get_string(-5L), "-5");
    EXPECT_EQ(get_string(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(get_string(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(get_string(0.1), "0.1");
    EXPECT_EQ(get_string(1e10), "1e+10");
    EXPECT_EQ(get_string(1.2345678f), "1.23457");
    EXPECT_EQ(get_string(true), "1");
    EXPECT_EQ(get_string(nullptr), "nullptr");
    EXPECT_EQ(get_string("text"), "text");
    EXPECT_EQ(get_string(std::string("text")), "text");
    EXPECT_EQ(get_string(C_value::E_type_float), "float");
    std::ostringstream address;
    const int object = 0;
    address << &object;
    EXPECT_EQ(get_string(&object), address.str());
}

// Short decimals take a shortcut: it must write what the general conversion writes.
TEST(Get_string, writes_a_short_decimal_as_the_general_conversion_does) {
    const auto general = [](double number) {
        char digits[32];
        return std::string(
            digits, std::to_chars(digits, digits + sizeof digits, number, std::chars_format::general, 6).ptr);
    };
    for (const double step : {1.0, 0.5, 0.1, 0.25, 0.01, 0.001, 1e-4, 1e-5, 1.0 / 3, 7.3, 123.456}) {
        for (int count = -40000; count <= 40000; count += 7) {
            const double number = count * step;
            ASSERT_EQ(get_string(number), general(number)) << count << " * " << step;
        }
    }
    for (const double number : {0.0, -0.0, 1e-4, 9.99999e-5, 0.000123456, 0.0001234567, 999999.0, 999999.5,
                                1e6, 123456.5, 0.1 + 0.2, 1e-9, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(get_string(number), general(number)) << number;
        EXPECT_EQ(get_string(-number), general(-number)) << -number;
    }
}

}  // namespace
}  // namespace morvane
