// Texts handed to the analyser: valid UTF-8 passes as it is, anything else is mended.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/valid_utf8.h"

namespace morvane::test {
namespace {

TEST(ValidUtf8, ValidTextIsTheSameTextAndOtherIsMended) {
    struct T_case {
        std::string_view text;
        bool is_kept;
    };
    using namespace std::string_view_literals;
    const T_case cases[] = {
        {"", true},
        {"temperature: 249.5 (499)", true},
        {"caf\xc3\xa9 \xe2\x82\xac", true},
        {"a\0b"sv, false},
        {"\x7f~", true},
        {"ab\xff", false},
        {"\xc3", false},
        {"sample[7].temperature", true},
        {"sample[7]\0temperature"sv, false},
        {"sample[7].temp\xe9rature", false},
        {"12345678\x80", false},
        {"0123456789a\0"sv, false},
        {"\xff"
         "123456789abcd",
         false},
        {"0123456789abcde", true},
    };
    for (const T_case& one : cases) {
        std::string buffer;
        const std::string_view valid = get_valid_utf8(one.text, buffer);
        if (one.is_kept) {
            EXPECT_EQ(valid.data(), one.text.data()) << one.text;
        } else {
            EXPECT_EQ(valid.data(), buffer.data()) << one.text;
            EXPECT_NE(valid, one.text);
        }
    }
}

}  // namespace
}  // namespace morvane::test
