#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <sstream>
#include <vector>

#include "common/C_byte_interpret_exception.h"
#include "common/C_value.h"
#include "common/bounds.h"
#include "common/fixtures.h"
#include "common/printf_format.h"
#include "common/trace.h"

// Counts the allocations made while `S_counting` is set.
namespace {
bool S_counting = false;
int S_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    S_allocations += S_counting ? 1 : 0;
    if (void* P_memory = std::malloc(size == 0 ? 1 : size)) {
        return P_memory;
    }
    throw std::bad_alloc();
}
// Kept out of line: inlined into a delete expression, the free() would be taken for a mismatch.
[[gnu::noinline]] void operator delete(void* P_memory) noexcept {
    std::free(P_memory);
}
[[gnu::noinline]] void operator delete(void* P_memory, std::size_t) noexcept {
    std::free(P_memory);
}

namespace morvane {
namespace {

using namespace test;

// The part of a fatal text before the place that raised it.

TEST(Value, constructors_set_type_numbers_and_text) {
    const struct {
        C_value value;
        C_value::E_type type;
        std::int64_t integer;
        double flt;
        std::string text;
    } K_cases[] = {
        {C_value(), C_value::E_type_string, 0, 0, ""},
        {C_value("abc"), C_value::E_type_string, 0, 0, "abc"},
        {C_value(C_value::E_type_integer), C_value::E_type_integer, 0, 0, ""},
        {C_value(C_value::E_type_struct), C_value::E_type_struct, 0, 0, ""},
        {C_value(C_value::E_type_msg), C_value::E_type_msg, 0, 0, "nil"},
        {C_value(C_value::E_type_msg, nullptr), C_value::E_type_msg, 0, 0, "nil"},
        {C_value(true), C_value::E_type_integer, 1, 1, "1"},
        {C_value(static_cast<signed char>(-3)), C_value::E_type_integer, -3, -3, "-3"},
        {C_value(static_cast<unsigned char>(255)), C_value::E_type_integer, 255, 255, "255"},
        {C_value(std::numeric_limits<std::uint64_t>::max()), C_value::E_type_integer, -1, 0x1p64, "-1"},
        {C_value(1.2345678), C_value::E_type_float, 1, 1.2345678, "1.23457"},
        {C_value(1e7), C_value::E_type_float, 10'000'000, 1e7, "1e+07"},
        {C_value(-2.7), C_value::E_type_float, -2, -2.7, "-2.7"},
        {C_value(0.5f), C_value::E_type_float, 0, 0.5, "0.5"},
        {C_value(1e30), C_value::E_type_float, std::numeric_limits<std::int64_t>::min(), 1e30, "1e+30"},
    };
    for (const auto& [value, type, integer, flt, text] : K_cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(value.get_type(), type);
        EXPECT_EQ(value.as_int(), integer);
        EXPECT_EQ(value.as_flt(), flt);
        EXPECT_EQ(value.as_string(), text);
        EXPECT_EQ(value.get_bit_position_offset(), -1);
        EXPECT_EQ(value.get_bit_position_size(), -1);
        EXPECT_EQ(external_bits(value), 0);
    }
    EXPECT_EQ(C_value(std::nan("")).as_int(), std::numeric_limits<std::int64_t>::min());
}

TEST(Value, msg_value_holds_the_address_of_its_store) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): an address that is shown and never followed
    auto* P_store = reinterpret_cast<T_interpret_read_values*>(std::uintptr_t{0x1234});
    const C_value msg(C_value::E_type_msg, P_store);
    std::ostringstream address;
    address << static_cast<const void*>(P_store);
    EXPECT_EQ(msg.as_string(), address.str());
    EXPECT_EQ(msg.as_int(), 0x1234);
    EXPECT_EQ(msg.get_msg(), P_store);
    EXPECT_EQ(fatal_message([&] { (void)C_value(C_value::E_type_integer, P_store); }),
              "FATAL :  Value type must be msg and not integer");
}

TEST(Value, numbers_allocate_nothing_and_copies_share_a_text) {
    std::string appended;
    appended.reserve(64);
    S_allocations = 0;
    S_counting = true;
    {
        C_value integer(std::int64_t{-42});
        C_value flt(2.5);
        C_value copy = integer;
        copy = flt;
        integer.append_text_to(appended);
        flt.append_text_to(appended);
        integer.format("hex");
        integer.append_text_to(appended);
        EXPECT_EQ(appended, "-422.50xffffffffffffffd6");
    }
    S_counting = false;
    EXPECT_EQ(S_allocations, 0);

    // The counter does count: a text is allocated once, short or long, and its copies share it.
    for (const std::string& text : {std::string("short"), std::string(40, 'x')}) {
        std::string moved = text;
        S_allocations = 0;
        S_counting = true;
        const C_value shared(std::move(moved));
        C_value copy = shared;
        copy = C_value(shared);
        S_counting = false;
        EXPECT_EQ(S_allocations, 1) << text;
        EXPECT_EQ(copy.as_string(), text);
    }
}

// A text held by no other value is extended where it is, by the left operand or, from an rvalue, by the
// right one; a text that a copy holds is never changed.
TEST(Value, a_sum_of_texts_reuses_a_text_held_alone_and_leaves_shared_ones) {
    for (const bool is_left_shared : {false, true}) {
        for (const bool is_right_shared : {false, true}) {
            for (const bool is_rvalue : {false, true}) {
                C_value left("ab");
                C_value right("cd");
                const C_value left_copy = is_left_shared ? left : C_value();
                const C_value right_copy = is_right_shared ? right : C_value();
                S_allocations = 0;
                S_counting = true;
                if (is_rvalue) {
                    left += std::move(right);
                } else {
                    left += right;
                }
                S_counting = false;
                const bool can_reuse = !is_left_shared || (is_rvalue && !is_right_shared);
                const std::string row = std::to_string(is_left_shared) + std::to_string(is_right_shared) +
                                        std::to_string(is_rvalue);
                EXPECT_EQ(left.as_string(), "abcd") << row;
                EXPECT_EQ(S_allocations, can_reuse ? 0 : 1) << row;
                EXPECT_EQ(left_copy.as_string(), is_left_shared ? "ab" : "") << row;
                EXPECT_EQ(right_copy.as_string(), is_right_shared ? "cd" : "") << row;
            }
        }
    }

    C_value twice("ab");
    twice += twice;
    EXPECT_EQ(twice.as_string(), "abab");
    // The sum is a plain text whatever the left operand held: its number and its form are gone.
    C_value converted(7);
    converted.convert_to_string();
    converted.set_shown_unsigned(true);
    converted += positioned(C_value("x"), 16, 8);
    EXPECT_EQ(get_string(converted), get_string(positioned(C_value("7x"), 16, 8)));
    C_value empty;
    empty += C_value("y");
    EXPECT_EQ(empty.as_string(), "y");
}

TEST(Value, getters_refuse_other_types_and_ranges) {
    const C_value flt(1.5);
    const C_value integer(std::int64_t{1} << 31);
    const C_value text("x");
    const struct {
        std::function<void()> get;
        std::string message;
    } K_cases[] = {
        {[&] { (void)flt.get_int(); }, "A_type (float)  != E_type_integer (integer) "},
        {[&] { (void)flt.get_int32(); }, "A_type (float)  != E_type_integer (integer) "},
        {[&] { (void)integer.get_int32(); }, "A_integer (2147483648)  > INT_MAX (2147483647) "},
        {[&] { (void)C_value(-(std::int64_t{1} << 31) - 1).get_int32(); },
         "A_integer (-2147483649)  < INT_MIN (-2147483648) "},
        {[&] { (void)C_value(-1).get_uint(); }, "A_integer (-1)  < 0 (0) "},
        {[&] { (void)text.get_uint(); }, "A_type (string)  != E_type_integer (integer) "},
        {[&] { (void)integer.get_flt(); }, "A_type (integer)  != E_type_float (float) "},
        {[&] { (void)integer.get_str(); }, "A_type (integer)  != E_type_string (string) "},
        {[&] { (void)text.get_msg(); }, "A_type (string)  != E_type_msg (msg) "},
        {[&] { (void)text.get_bool(); }, "FATAL :  get_bool bad type string"},
    };
    for (const auto& [get, message] : K_cases) {
        EXPECT_EQ(fatal_message(get), message);
    }
    EXPECT_EQ(C_value(-(std::int64_t{1} << 31)).get_int32(), std::numeric_limits<std::int32_t>::min());
    EXPECT_TRUE(C_value(-7).get_bool());
    EXPECT_EQ(C_value(7).get_uint(), 7u);
}

TEST(Value, external_type_comes_from_the_type_name) {
    const struct {
        const char* name;
        int bits;
    } K_cases[] = {{"uint1", 1},     {"uint3", 3},  {"int2", -2}, {"int24", -24}, {"float32", -32},
                   {"float64", -64}, {"string", 0}, {"uint", 0},  {"char", 0},    {"uint0x10", 16},
                   {"uint8x", 0},    {"bool8", 0},  {"int", 0},   {"T_user", 0}};
    for (const auto& [name, bits] : K_cases) {
        C_value value(1);
        value.set_external_type_bit_size(99);
        value.set_external_type(name);
        EXPECT_EQ(external_bits(value), bits) << name;
        EXPECT_EQ(value.get_external_type_bit_size(), std::abs(bits)) << name;
    }
    C_value odd(1);
    odd.set_external_type("int-2147483648");
    EXPECT_EQ(odd.get_external_type_bit_size(), std::numeric_limits<int>::max());
}

TEST(Value, assignment_keeps_a_set_external_type_and_takes_the_position) {
    C_value source(5);
    source.set_external_type("int16");
    source.set_bit_position(8, 16);

    C_value typed("old");
    typed.set_external_type("uint8");
    typed = source;
    EXPECT_EQ(external_bits(typed), 8);
    EXPECT_EQ(typed.get_int(), 5);
    EXPECT_EQ(typed.get_bit_position_offset(), 8);
    EXPECT_EQ(typed.get_bit_position_size(), 16);

    C_value untyped("old");
    untyped.set_bit_position(1, 1);
    untyped = C_value(2.5);
    EXPECT_EQ(untyped.get_bit_position_offset(), -1);
    untyped = source;
    EXPECT_EQ(external_bits(untyped), -16);

    const C_value copied(source);
    EXPECT_EQ(external_bits(copied), -16);
    EXPECT_EQ(copied.get_bit_position_size(), 16);
}

TEST(Value, conversions_change_the_type_and_keep_a_converted_text) {
    struct {
        C_value value;
        void (*convert)(C_value&);
        C_value::E_type type;
        std::int64_t integer;
        double flt;
        std::string text;
    } K_cases[] = {
        {C_value("0x1F"), [](C_value& v) { v.convert_to_int(0); }, C_value::E_type_integer, 31, 31, "0x1F"},
        {C_value("2.9"), [](C_value& v) { v.convert_to_int(0); }, C_value::E_type_integer, 2, 2, "2.9"},
        {C_value("17"), [](C_value& v) { v.convert_to_int(8); }, C_value::E_type_integer, 15, 15, "17"},
        {C_value(2.9), [](C_value& v) { v.convert_to_int(0); }, C_value::E_type_integer, 2, 2, "2"},
        {C_value(-7), [](C_value& v) { v.convert_to_int(0); }, C_value::E_type_integer, -7, -7, "-7"},
        {C_value(7), [](C_value& v) { v.convert_to_float(); }, C_value::E_type_float, 7, 7, "7"},
        {C_value("2.5e1"), [](C_value& v) { v.convert_to_float(); }, C_value::E_type_float, 25, 25, "2.5e1"},
        {C_value("12"), [](C_value& v) { v.convert_to_numeric(); }, C_value::E_type_integer, 12, 12, "12"},
        {C_value("1.5"), [](C_value& v) { v.convert_to_numeric(); }, C_value::E_type_float, 1, 1.5, "1.5"},
    };
    for (auto& [value, convert, type, integer, flt, text] : K_cases) {
        SCOPED_TRACE(text);
        convert(value);
        EXPECT_EQ(value.get_type(), type);
        EXPECT_EQ(value.as_int(), integer);
        EXPECT_EQ(value.as_flt(), flt);
        EXPECT_EQ(value.as_string(), text);
    }

    C_value not_a_number("1.5x");
    EXPECT_EQ(not_a_number.try_convert_to_numeric(), C_value::E_type_string);
    EXPECT_EQ(not_a_number.as_string(), "1.5x");
    EXPECT_EQ(fatal_message([&] { not_a_number.convert_to_int(0); }),
              "get_type () (string)  != E_type_integer (integer) ");
    EXPECT_EQ(fatal_message([&] { not_a_number.convert_to_float(); }),
              "get_type () (string)  != E_type_float (float) ");
    EXPECT_EQ(fatal_message([&] { not_a_number.convert_to_numeric(); }), "is_numeric () (0)  != true (1) ");
    EXPECT_EQ(fatal_message([] { C_value(C_value::E_type_msg).convert_to_int(0); }),
              "get_type () (msg)  != E_type_integer (integer) ");
}

TEST_F(Trace, format_applies_a_display_or_leaves_the_text_with_an_error_line) {
    const struct {
        C_value value;
        const char* display;
        const char* text;
        bool is_refused;
    } K_cases[] = {
        {C_value(-1), "hex", "0xffffffffffffffff", false},
        {C_value(0), "hex", "0x0", false},
        {C_value(8), "oct", "010", false},
        {C_value(0), "oct", "00", false},
        {C_value(5), "bin", "b101", false},
        {C_value(0), "bin", "b0", false},
        {C_value(-1), "bin", "b1111111111111111111111111111111111111111111111111111111111111111", false},
        {C_value(2.5), "hex", "2.5", false},
        {C_value("s"), "oct", "s", false},
        {C_value(42), "%5s", "   42", false},
        {C_value("ab"), "<%-4s>", "<ab  >", false},
        {C_value(2.5), "%I64d", "2", false},
        {C_value(3), "%f", "3.000000", false},
        {C_value(3), "%.2E", "3.00E+00", false},
        {C_value(7), "%03d", "007", false},
        {C_value(7), "%d", "7", false},
        {C_value(7), "%ld", "7", false},
        {C_value(-7), "%lld", "-7", false},
        {C_value(255), "%08x", "000000ff", false},
        {C_value(255), "%#X", "0XFF", false},
        {C_value(65), "%c", "A", false},
        {C_value(100), "%d%%", "100%", false},
        {C_value(std::numeric_limits<std::int64_t>::min()), "%d", "-9223372036854775808", false},
        {C_value(std::numeric_limits<std::uint64_t>::max()), "%u", "18446744073709551615", false},
        {C_value(1), "plain", "1", true},
        {C_value(1), "HEX", "1", true},
        {C_value(1), "100%%", "1", true},
        {C_value("s"), "%d", "s", true},
        {C_value(1), "%n", "1", true},
        {C_value(1), "%p", "1", true},
        {C_value(1), "%*d", "1", true},
        {C_value(1), "%1$d", "1", true},
        {C_value(1), "%d %d", "1", true},
        {C_value(1), "%q", "1", true},
        {C_value(1), "%1000d", "1", true},
        {C_value(1), "%.1000f", "1", true},
        {C_value(1), "%", "1", true},
    };
    for (const auto& [value, display, text, is_refused] : K_cases) {
        A_trace.str("");
        C_value formatted = value;
        formatted.format(display);
        EXPECT_EQ(formatted.as_string(), text) << display;
        EXPECT_EQ(A_trace.str(),
                  is_refused ? std::string("E       format bad display ") + display + "\n" : "")
            << display;
        EXPECT_EQ(formatted.get_type(), value.get_type());
        EXPECT_EQ(formatted.as_int(), value.as_int());
    }
}

TEST(Value, format_reset_gives_the_plain_number_back) {
    C_value integer(255);
    integer.format("hex");
    integer.format_reset();
    EXPECT_EQ(integer.as_string(), "255");

    C_value flt(0.25);
    flt.format("%.1f");
    EXPECT_EQ(flt.as_string(), "0.2");
    flt.format_reset();
    EXPECT_EQ(flt.as_string(), "0.25");

    C_value text("t");
    text.format_reset();
    EXPECT_EQ(text.as_string(), "t");
    C_value nil(C_value::E_type_msg);
    nil.format_reset();
    EXPECT_EQ(nil.as_string(), "nil");
    // NOLINTNEXTLINE(performance-no-int-to-ptr): an address that is shown and never followed
    C_value msg(C_value::E_type_msg, reinterpret_cast<T_interpret_read_values*>(std::uintptr_t{4096}));
    msg.format_reset();
    EXPECT_EQ(msg.as_string(), "4096");
}

std::string print(std::string format, const std::vector<C_value>& values) {
    promote_printf_string_to_64bits(format);
    return C_value::sprintf_values(format, values).as_string();
}

TEST(Value, sprintf_values_prints_one_value_for_each_conversion) {
    const struct {
        const char* format;
        std::vector<C_value> values;
        const char* text;
    } K_cases[] = {
        {"a=%I64d, b=%s!", {C_value(5), C_value("x")}, "a=5, b=x!"},
        {"a=%d, b=%s!", {C_value(5), C_value("x")}, "a=5, b=x!"},
        {"%d %ld %lld %i", {C_value(-1), C_value(2), C_value(3), C_value(4)}, "-1 2 3 4"},
        {"[%08x] [%c] [%5.2f] [%-3d]",
         {C_value(255), C_value(66), C_value(2.5), C_value(7)},
         "[000000ff] [B] [ 2.50] [7  ]"},
        {"%d|%f|%s", {C_value(2.9), C_value(3), C_value(1.5)}, "2|3.000000|1.5"},
        {"%d and %s", {C_value("text"), C_value(4)}, "text and 4"},
        {"100%%", {C_value(1)}, "100%"},
        {"%d%%", {C_value(50)}, "50%"},
        {"no conversion", {C_value(1), C_value(2)}, "no conversion"},
        {"<%d>", {C_value(1), C_value(2)}, "<1>"},
        {"[%s] after [%d]", {C_value(C_value::E_type_struct), C_value(3)}, "[3]"},
    };
    for (const auto& [format, values, text] : K_cases) {
        EXPECT_EQ(print(format, values), text) << format;
    }
    EXPECT_EQ(C_value::sprintf_values("100%% %d", {}).as_string(), "100%% %d");
}

TEST(Value, sprintf_values_refuses_what_it_cannot_print_safely) {
    const struct {
        const char* format;
        std::vector<C_value> values;
        const char* message;
    } K_cases[] = {
        {"%d %d", {C_value(1)}, "value_idx (1)  >= values_to_print.size() (1) "},
        {"%n", {C_value(1)}, "FATAL :  bad printf conversion %n"},
        {"%*d", {C_value(1)}, "FATAL :  bad printf conversion %*d"},
        {"%1$d", {C_value(1)}, "FATAL :  bad printf conversion %1$d"},
        {"%5000d", {C_value(1)}, "FATAL :  bad printf conversion %5000d"},
        {"x%", {C_value(1)}, "FATAL :  bad printf conversion %"},
    };
    for (const auto& [format, values, message] : K_cases) {
        EXPECT_EQ(fatal_message(
                      [&, &format = format, &values = values] { C_value::sprintf_values(format, values); }),
                  message)
            << format;
    }
}

TEST(Value, sprintf_values_covers_the_positions_of_its_values_and_long_texts) {
    const C_value merged = C_value::sprintf_values(
        "%s%s%s", std::vector{positioned(C_value("a"), 8, 8), C_value("b"), positioned(C_value(1), 24, 8)});
    EXPECT_EQ(merged.get_bit_position_offset(), 8);
    EXPECT_EQ(merged.get_bit_position_size(), 24);
    EXPECT_EQ(external_bits(merged), 0);
    const C_value unpositioned = C_value::sprintf_values("%s", std::vector{C_value("a")});
    EXPECT_EQ(unpositioned.get_bit_position_offset(), -1);
    EXPECT_EQ(unpositioned.get_bit_position_size(), -1);

    const std::string long_text(5000, 'z');
    EXPECT_EQ(print("<%s>", {C_value(long_text)}), "<" + long_text + ">");
    EXPECT_EQ(print("%999d", {C_value(1)}).size(), 999u);
    EXPECT_EQ(print("%.999f", {C_value(-1.7e308)}).size(), 1310u);
}

// The fatal text with the place that raised it, which the user sees too.
std::string get_whole_fatal_text(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const C_byte_interpret_exception& e) {
        return e.A_message;
    }
    return "nothing thrown";
}

// What a format parsed once prints, the positions it covers, the steps it spends and what it refuses are
// those of the text it was parsed from; and one parse serves lists of values of every kind.
TEST(Value, a_format_parsed_once_prints_as_its_text) {
    const std::vector<std::vector<C_value>> K_value_lists = {
        {C_value(-7), positioned(C_value(255), 8, 8), C_value(66), C_value(2.5), C_value("text"), C_value(0),
         C_value(-1.25e10)},
        {C_value(1.5), C_value("t"), positioned(C_value(std::string(300, 'w')), 0, 4), C_value(-3),
         C_value(C_value::E_type_struct), C_value(9), C_value(7)},
        {C_value(0), C_value(0), C_value(0), C_value(0), C_value(0), C_value(0), C_value(0), C_value(0)},
        {},
    };
    constexpr const char* K_formats[] = {
        "%d|%i|%u|%o|%x|%X|%c",
        "[%-6d] [%+d] [% d] [%#x] [%08.3d] [%'d] [%5c]",
        "%f %F %e %E %g %G %a",
        "%A %.0f %#.3e %-12.4g| %+.2f %010.1f %s",
        "%s/%3s/%-4s/%.2s/%ld/%lld/%hhd",
        "100%% of %d%%, %%s %s %%%d",
        "no conversion at all",
        "%d",
        "",
    };
    for (const char* written : K_formats) {
        std::string text = written;
        promote_printf_string_to_64bits(text);
        const T_printf_format parsed = parse_printf_format(text);
        for (const std::vector<C_value>& values : K_value_lists) {
            const std::string row = std::string(written) + " with " + std::to_string(values.size());
            const bool is_refused = !get_whole_fatal_text([&] {
                                         C_value::sprintf_values(text, values);
                                     }).starts_with("nothing thrown");
            if (is_refused) {
                EXPECT_EQ(get_whole_fatal_text([&] { C_value::sprintf_values(parsed, values); }),
                          get_whole_fatal_text([&] { C_value::sprintf_values(text, values); }))
                    << row;
                continue;
            }
            EXPECT_EQ(get_string(C_value::sprintf_values(parsed, values)),
                      get_string(C_value::sprintf_values(text, values)))
                << row;
            EXPECT_EQ(get_steps_needed([&] { C_value::sprintf_values(parsed, values); }),
                      get_steps_needed([&] { C_value::sprintf_values(text, values); }))
                << row;
        }
    }
    for (const char* refused : {"%n", "%*d", "%1$d", "%5000d", "x%", "a %d %", "%d %d %d"}) {
        const T_printf_format parsed = parse_printf_format(refused);
        const std::vector values = {C_value(1), C_value(2)};
        EXPECT_EQ(get_whole_fatal_text([&] { C_value::sprintf_values(parsed, values); }),
                  get_whole_fatal_text([&] { C_value::sprintf_values(refused, values); }))
            << refused;
    }
}

TEST_F(Trace, promote_marks_integer_conversions_as_64_bits) {
    const struct {
        const char* format;
        const char* promoted;
    } K_cases[] = {
        {"%d", "%I64d"},
        {"%08x", "%08I64x"},
        {"%ld", "%I64ld"},
        {"%5.2f %s %e %G", "%5.2f %s %e %G"},
        {"a%%d %c", "a%%d %I64c"},
        {"%I64d", "%I64I64d"},
        {"%q %3$d %1000d %5%d", "%I64q %3$I64d %1000I64d %5%I64d"},
        {"no conversion", "no conversion"},
    };
    for (const auto& [format, promoted] : K_cases) {
        std::string text = format;
        promote_printf_string_to_64bits(text);
        EXPECT_EQ(text, promoted);
        EXPECT_EQ(get_printf_string_as_written(promoted), format);
    }
    EXPECT_EQ(A_trace.str(), "");

    std::string bad = "%d %5";
    promote_printf_string_to_64bits(bad);
    EXPECT_EQ(bad, "%I64d %5");
    EXPECT_EQ(A_trace.str(), "E       bad printf format string gives >%I64d %5< \n");

    A_trace.str("");
    const C_trace_level_temporary level(2);
    std::string traced = "%x";
    promote_printf_string_to_64bits(traced);
    EXPECT_EQ(A_trace.str(), "        promote_printf_string_to_64bits gives >%I64x<\n");
}

TEST(Value, dump_shows_every_member) {
    C_value value(7);
    value.set_bit_position(3, 4);
    value.set_external_type("uint4");
    EXPECT_EQ(get_string(value),
              "type=integer  int=7  flt=7  str=7  bit_position_offset=3  bit_position_size=4  "
              "external_type_bit_size__cvtbd=4  ");
    std::ostringstream os;
    os << static_cast<C_value::E_type>(9);
    EXPECT_EQ(os.str(), "unknow_type=9");
}

}  // namespace
}  // namespace morvane
