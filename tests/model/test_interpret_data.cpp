/*
 * Tests the parts that make up the state of an interpretation, each on its own, then the whole
 * T_interpret_data. Several parts are changed through guard objects: the constructor applies a
 * byte order, decoder, output level or frame binding, and the destructor takes it back, so the
 * tests use nested blocks and check the state inside and after each. The decode stream frame is
 * tested as a queue of bits, written at one end and read at the other. The last test checks that
 * restart brings changed parts back to their initial state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/T_time_stamp.h"
#include "fatal_message.h"
#include "model/T_interpret_data.h"

namespace morvane {
namespace {

TEST(interpret_byte_order, guards_nest_and_restore) {
    T_interpret_byte_order byte_order;
    EXPECT_EQ(byte_order.get_byte_order_str(),
              std::string(T_interpret_byte_order::get_host_byte_order_str()));
    {
        const C_byte_order_temporary big(byte_order, "big_endian");
        EXPECT_FALSE(byte_order.is_little_endian());
        {
            const C_byte_order_temporary little(byte_order, "little_endian");
            EXPECT_TRUE(byte_order.is_little_endian());
            EXPECT_EQ(byte_order.get_byte_order_str(), std::string("little_endian"));
            // An empty name changes nothing, so a field without a byte order of its own keeps the
            // one around it, here little_endian.
            const C_byte_order_temporary unchanged(byte_order, "");
            EXPECT_TRUE(byte_order.is_little_endian());
        }
        EXPECT_FALSE(byte_order.is_little_endian());
        {
            // as_host sets the order of the machine whatever surrounds it, so the expected result
            // depends on where the test runs.
            const C_byte_order_temporary host(byte_order, "as_host");
            EXPECT_EQ(byte_order.is_little_endian(), K_host_is_little_endian);
        }
        EXPECT_EQ(byte_order.get_byte_order_str(), std::string("big_endian"));
    }
    EXPECT_FALSE(byte_order.A_must_invert);
    // The constructor throws on an unknown name, so its destructor does not run. The order must
    // therefore be untouched at the throw, which the last line checks. Names are case-sensitive:
    // Big_endian is refused.
    EXPECT_EQ(get_fatal_message([&] { const C_byte_order_temporary bad(byte_order, "Big_endian"); }),
              plain("Bad byte_order Big_endian"));
    EXPECT_FALSE(byte_order.A_must_invert);
}

TEST(interpret_decode, nil_cancels_the_inherited_decoder_for_one_field) {
    T_interpret_decode decode;
    {
        const C_decoder_temporary outer(decode, "decode_base64");
        EXPECT_EQ(decode.A_decoder_function, "decode_base64");
        {
            // nil is not the same as an empty name: it switches off decode_base64 for this block,
            // while the empty name just below keeps whatever is in force, which is now no decoder.
            const C_decoder_temporary inner(decode, "nil");
            EXPECT_FALSE(decode.has_decoder());
            const C_decoder_temporary unchanged(decode, "");
            EXPECT_FALSE(decode.has_decoder());
        }
        EXPECT_EQ(decode.A_decoder_function, "decode_base64");
        // Declared after outer in the same block, so it is destroyed first: the running flag falls
        // before the decoder goes.
        const C_decoder_running_temporary running(decode);
        EXPECT_TRUE(decode.A_decoder_running);
    }
    EXPECT_FALSE(decode.has_decoder());
    EXPECT_FALSE(decode.A_decoder_running);
}

TEST(interpret_output, level_guard_takes_back_its_own_delta) {
    T_interpret_output output;
    {
        // The level goes 0, -1, then 4 after the += 5, and the guard adds its 1 back to reach 5.
        // Restoring the level saved at the start would give 0 and lose the command's change.
        const C_output_level_temporary hide(output, -1);
        EXPECT_FALSE(output.must_output());
        output.A_output_level += 5;  // the output command's own change lasts
    }
    EXPECT_EQ(output.A_output_level, 5);
}

// The frame is large: it lives where an interpretation would put it, not in a test's own frame.
std::unique_ptr<T_decode_stream_frame> make_frame() {
    return std::make_unique<T_decode_stream_frame>();
}

TEST(decode_stream_frame, appended_bits_follow_each_other) {
    const auto P_frame = make_frame();
    T_decode_stream_frame& frame = *P_frame;
    // The 24 bits regroup into bytes across the six-bit pieces: 010011 and the first two bits of
    // 010110 make 01001101, which is M.
    for (std::uint8_t sextet : {0b010011, 0b010110, 0b000101, 0b101110}) {  // "TWFu", that is "Man"
        frame.write_less_1_byte(sextet, 6);
    }
    EXPECT_EQ(frame.get_bits_written(), 24);
    // The reference is taken once and stays in use through later writes and resets, so the frame
    // must keep its reader up to date.
    T_frame_data& reader = frame.get_reader();
    EXPECT_EQ(reader.read_1_byte(), 'M');
    // What is appended while the reader is half way becomes readable right after what it has not read.
    frame.write_1_byte('!');
    EXPECT_EQ(reader.read_1_byte(), 'a');
    EXPECT_EQ(reader.read_1_byte(), 'n');
    // One byte is still unread here, so this does nothing and 32 bits remain. After the ! is read
    // the same call empties the frame.
    frame.reset_if_all_read();
    EXPECT_EQ(frame.get_bits_written(), 32);
    EXPECT_EQ(reader.read_1_byte(), '!');
    frame.reset_if_all_read();
    EXPECT_EQ(frame.get_bits_written(), 0);

    // Three bits first, so the eight that follow straddle a byte boundary: both writing and
    // reading must work from any bit position.
    frame.write_less_1_byte(0b101, 3);
    frame.write_less_1_byte(0xff, 8);
    EXPECT_EQ(frame.get_bits_written(), 11);
    EXPECT_EQ(reader.read_less_1_byte(3), 0b101);
    EXPECT_EQ(reader.read_1_byte(), 0xff);
}

TEST(decode_stream_frame, refuses_what_does_not_fit_and_changes_nothing) {
    const auto P_frame = make_frame();
    T_decode_stream_frame& frame = *P_frame;
    EXPECT_EQ(get_fatal_message([&] { frame.write_less_1_byte(1, 9); }),
              plain("write_less_1_byte  data_bit_size=9 must be <= 8"));
    EXPECT_EQ(get_fatal_message([&] { frame.write_less_1_byte(1, 0); }), "n_bits (0)  < 1 (1) ");
    const std::uint8_t byte = 0;
    EXPECT_EQ(get_fatal_message([&] { frame.write_n_bytes(&byte, 0); }), "n_bytes (0)  < 1 (1) ");

    // 80000 bits make the capacity 10000 bytes. Filling it exactly is allowed, and one more byte
    // is fatal.
    const std::vector<std::uint8_t> full(T_decode_stream_frame::K_capacity_bytes, 0x5a);
    frame.write_n_bytes(full.data(), static_cast<std::int32_t>(full.size()));
    EXPECT_EQ(frame.get_bits_written(), 80000);
    EXPECT_NE(get_fatal_message([&] { frame.write_1_byte(1); }), "");
    frame.reset();
    frame.write_1_byte(1);
    // With one byte already in, the 10000 bytes do not fit. None of them may be stored: 8 bits
    // written and 8 unread are left from before.
    EXPECT_NE(
        get_fatal_message([&] { frame.write_n_bytes(full.data(), static_cast<std::int32_t>(full.size())); }),
        "");
    EXPECT_EQ(frame.get_bits_written(), 8);
    EXPECT_EQ(frame.get_unread_bits(), 8);
}

TEST(interpret_inside_frame, one_binding_at_a_time) {
    T_interpret_inside_frame inside;
    const std::string unbound = get_fatal_message([&] { inside.get_P_decode_stream_frame(); });
    // The message holds a pointer value, whose printed form varies, so only its start and its end
    // are compared. Searching backwards from position 0 matches at the very start or not at all.
    EXPECT_EQ(unbound.rfind("AP_decode_stream_frame (", 0), 0u) << unbound;
    EXPECT_NE(unbound.find(")  == nullptr (nullptr) "), std::string::npos) << unbound;

    const auto P_frame = make_frame();
    const auto P_other = make_frame();
    std::int64_t first_handle = 0;
    {
        const C_decode_stream_frame_temporary binding(inside, P_frame.get());
        EXPECT_EQ(inside.get_P_decode_stream_frame(), P_frame.get());
        first_handle = inside.get_frame_handle();
        // Binding while another frame is bound is fatal. The failed guard was not fully
        // constructed, so its destructor does not run and the first frame stays bound.
        const std::string twice =
            get_fatal_message([&] { const C_decode_stream_frame_temporary again(inside, P_other.get()); });
        EXPECT_EQ(twice.rfind("interpret_inside_frame.get_P_decode_stream_frame() (", 0), 0u) << twice;
        EXPECT_NE(twice.find(")  != nullptr (nullptr) "), std::string::npos) << twice;
        EXPECT_EQ(inside.get_P_decode_stream_frame(), P_frame.get());
    }
    EXPECT_EQ(inside.AP_decode_stream_frame, nullptr);
    const C_decode_stream_frame_temporary binding(inside, P_other.get());
    // A new binding gets another handle, so one kept from an earlier binding can be told from the
    // current one. Zero is not used for a bound frame.
    EXPECT_NE(inside.get_frame_handle(), first_handle);
    EXPECT_NE(inside.get_frame_handle(), 0);
}

TEST(interpret_chrono, text_of_the_elapsed_times) {
    // The milliseconds are padded to three digits, so 5 gives 0.005 and not 0.5.
    EXPECT_EQ(get_seconds_text(1234), "1.234");
    EXPECT_EQ(get_seconds_text(5), "0.005");
    EXPECT_EQ(get_seconds_text(5000), "5.000");
    EXPECT_EQ(get_seconds_text(7001), "7.001");

    // The times are those of the clock: a loaded machine may let some tenths of a second pass between two
    // readings of it, never less time than was set back.
    const auto expect_times = [](const std::string& text, const std::string& word, double since_last) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(
            text, match, std::regex(word + R"( (\d+\.\d{3})  msg=(\d+\.\d{3})  cumulative=\d+\.\d{3})")))
            << text;
        // Group 1 is the time since the previous reading and group 2 the time since the start, set
        // back by 5 seconds below. The margin of 0.005 under each covers rounding.
        EXPECT_GE(std::stod(match[1]), since_last - 0.005) << text;
        EXPECT_LT(std::stod(match[1]), since_last + 0.5) << text;
        EXPECT_GE(std::stod(match[2]), 4.995) << text;
        EXPECT_LT(std::stod(match[2]), 5.5) << text;
    };
    T_interpret_chrono chrono;
    chrono.A_start_time.milliseconds -= 5000;
    chrono.A_last_time.milliseconds -= 1234;
    // Taking a reading also moves A_last_time on, so the second one starts near zero while its msg
    // time stays near 5 seconds.
    expect_times(chrono.get_chrono_str("chrono"), "chrono", 1.234);
    expect_times(chrono.get_chrono_str("again"), "again", 0.0);
}

TEST(interpret_data, starts_and_restarts_in_the_initial_state) {
    auto P_data = std::make_unique<T_interpret_data>();
    T_interpret_data& data = *P_data;
    // Touches variables, output level, byte order and decoder, so that restart has something to
    // undo in each of them.
    data.add_read_variable("x", C_value(1));
    data.A_output_level = 2;
    data.set_big_endian();
    data.assign_decoder("d");
    data.restart();
    EXPECT_FALSE(data.is_read_variable("x"));
    EXPECT_EQ(data.A_output_level, 0);
    EXPECT_FALSE(data.A_must_invert);
    EXPECT_FALSE(data.has_decoder());
    EXPECT_EQ(data.AP_decode_stream_frame, nullptr);

    // Deleted through its counted base.
    C_reference_counter_ptr<T_interpret_read_values> shared(P_data.release());
    // release() ended the ownership of the unique_ptr, which would otherwise delete the object a
    // second time. The one count is the pointer just made.
    EXPECT_EQ(shared->get_ref_counter(), 1);
}

}  // namespace
}  // namespace morvane
