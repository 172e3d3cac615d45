// What a field's specifications make of the value it read: no-statement value, transform, display,
// constraints and enum symbols.
#include <gtest/gtest.h>

#include "interpret_rows.h"
#include "interpreter/value_post_processing.h"

namespace morvane::test {
namespace {

// `expected` is the builder's record, where a refused value is marked "[error]".
struct T_shown_row {
    const char* description;
    const char* hex;
    // The whole record is compared, so an extra or missing line fails the row too. Where the shown
    // text differs from the value read, that value follows in parentheses.
    const char* expected;
};

void expect_shown(std::span<const T_shown_row> rows) {
    for (const T_shown_row& row : rows) {
        SCOPED_TRACE(std::string(row.description) + " / " + row.hex);
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        // A refused value does not end the message: rows that expect "[error]" must still give
        // `is_ok`, and the fields after it are still read.
        EXPECT_TRUE(interpreted.is_ok) << interpreted.record << interpreted.err;
        EXPECT_EQ(interpreted.record, row.expected);
    }
}

TEST(ValuePostProcessing, TransformThenDisplayOfAPlainValue) {
    // With a quotient and an offset, the quotient applies first: bytes 0A 00 read as 10, and 10 *
    // 2 - 1 = 19, where the other order would give 18. In the first row, 255 matches `ns` and is
    // shown as No_Statement, without an error from max=9.
    const T_shown_row rows[] = {
        {"uint8{ns=255}{max=9} a; uint8{ns=255} b;", "FF 07", "a = No_Statement (255)\nb = 7\n"},
        {"uint16{q=2:o=-1} a;", "0A00", "a = 19 (10)\n"},
        {"uint8{q=0.5} a; uint8{o=-10} b;", "03 64", "a = 1.5 (3)\nb = 90 (100)\n"},
        {"uint8{tei=this*2} a; uint8{d=hex} b; uint8{d=%03d} c;", "03 FF 07",
         "a = 6 (3)\nb = 0xff (255)\nc = 007 (7)\n"},
        {"uint8{de=\"n\" + to_string(this)} a;", "05", "a = n5 (5)\n"},
        // The transform comes first, and the display shows its result.
        {"uint8{q=2}{d=hex} a;", "08", "a = 0x10 (8)\n"},
    };
    expect_shown(rows);
}

// A format that is refused is named as its writer wrote it, whatever is stored of it.
TEST(ValuePostProcessing, ARefusedFormatIsNamedAsItWasWritten) {
    const struct {
        const char* description;
        const char* message;
    } K_cases[] = {
        {"uint8{d=%q} a;", "E       format bad display %q\n"},
        {"uint8{d=%3$d} a;", "E       format bad display %3$d\n"},
        {"uint8{d=x%1000d} a;", "E       format bad display x%1000d\n"},
        {"uint8 a; print (\"%q\", a);", "FATAL :  bad printf conversion %q at "},
        {"uint8 a; print (\"a=%d %3$d\", a, a);", "FATAL :  bad printf conversion %3$d at "},
        {"uint8 a; var string s = print (\"%1000d\", a);", "FATAL :  bad printf conversion %1000d at "},
    };
    for (const auto& [description, message] : K_cases) {
        const T_interpreted interpreted = interpret_row(description, "05", true);
        // The start of the expected message selects where to look. A bad display format leaves an
        // "E" line in the trace, which is why the run is traced; a bad print conversion is fatal
        // and reaches the record.
        const std::string& shown =
            std::string_view(message).starts_with("E") ? interpreted.trace : interpreted.record;
        EXPECT_NE(shown.find(message), std::string::npos) << description << '\n' << shown;
    }
}

TEST(ValuePostProcessing, ThisExistsOnlyWhileTheExpressionIsComputed) {
    // The second field is a `var` and reads no data, so the single byte is enough and the failure
    // can only come from `this` being unknown by then.
    const T_interpreted interpreted = interpret_row("uint8{tei=this+1} a; var uint8 b = this;", "03");
    EXPECT_FALSE(interpreted.is_ok);
    EXPECT_NE(interpreted.record.find("unknow variable/field = this"), std::string::npos)
        << interpreted.record;
}

TEST(ValuePostProcessing, ConstraintsInWrittenOrder) {
    // A value above the max of one range goes on to the next range, while one below the min is
    // refused at once. So 15 passes 9 and is accepted by 12..19, 1 stops at the first min, and 10
    // fails both ranges and has both reasons joined by "and".
    const char* const K_ranges = "uint8{min=2:max=9}{min=12:max=19} v;";
    // The order decides the result: 5 is below 12 and is refused before the range 2..9, which
    // would accept it, is tried.
    const char* const K_reversed = "uint8{min=12:max=19}{min=2:max=9} v;";
    const T_shown_row rows[] = {
        {K_ranges, "05", "v = 5\n"},
        {K_ranges, "0F", "v = 15\n"},
        {K_ranges, "01", "v = 1\tERROR is < to 2  [error]\n"},
        {K_ranges, "0A", "v = 10\tERROR is > to 9 and is < to 12  [error]\n"},
        {K_ranges, "19", "v = 25\tERROR is > to 19  [error]\n"},
        {K_reversed, "05", "v = 5\tERROR is < to 12  [error]\n"},
        {"uint8{min=2}{max=9} a; uint8{min=2}{max=9} b;", "05 0A",
         "a = 5\nb = 10\tERROR is > to 9  [error]\n"},
        // A max that holds does not clear the refusal of the entry before it.
        {"uint8{max=9}{max=20} a;", "0F", "a = 15\tERROR is > to 9  [error]\n"},
    };
    expect_shown(rows);
}

TEST(ValuePostProcessing, EnumSymbols) {
    // The value 1 has two symbols, `one` and `uno`, and the rows expect the first. F takes in the
    // symbols of E besides its own.
    const char* const K_enums =
        "enum8 E { one 1 two 2 uno 1 six 6 }\n"
        "enum8 F expand E { first 1 nine 9 }\n";
    // The symbol is looked up after the transform: 3 * 2 = 6 gives `six`. An unknown value keeps
    // its plain number even with d=hex, and ns=1 does not replace the symbol `one`.
    const T_shown_row rows[] = {
        {"E a; E b;", "01 07", "a = one (1)\nb = 7\tERROR unknown enum value  [error]\n"},
        {"F a; F b;", "01 09", "a = one (1)\nb = nine (9)\n"},
        {"E{q=2} a;", "03", "a = six (3)\n"},
        {"E{d=hex} a; E{d=hex} b;", "02 05", "a = 0x2 (2)\nb = 5\tERROR unknown enum value  [error]\n"},
        {"E{de=to_string(this) + \"!\"} a;", "02", "a = two! (2)\n"},
        {"E{ns=1} a;", "01", "a = one (1)\n"},
        {"E{min=2} a;", "01", "a = one (1)\tERROR is < to 2  [error]\n"},
        {"var E a = 2; var bool8 b = 1;", "", "a = two (2)\nb = true (1)\n"},
        {"bool8 a; bool8 b;", "01 02", "a = true (1)\nb = 2\tERROR unknown enum value  [error]\n"},
    };
    for (const T_shown_row& row : rows) {
        // This string must outlive the call below, since the row keeps only a pointer to its
        // characters.
        const std::string description = K_enums + std::string(row.description);
        const T_shown_row with_enums[] = {{description.c_str(), row.hex, row.expected}};
        expect_shown(with_enums);
    }
}

TEST(ValuePostProcessing, AnEnumValueMustStayAnInteger) {
    // The type counts, not the amount: 2 * 0.5 is 1, the value of `one`, but it is a float and
    // ends the message.
    const T_interpreted interpreted = interpret_row("enum8 E { one 1 }\nE{q=0.5} a;", "02");
    EXPECT_FALSE(interpreted.is_ok);
    EXPECT_NE(interpreted.out.find("fatal : A_type (float)"), std::string::npos) << interpreted.record;
}

TEST(ValuePostProcessing, AStringIsNeverAnError) {
    // Each string in the data ends at a zero byte. In the last row "a" sorts before the min "b"
    // and is still shown without an error.
    const T_shown_row rows[] = {
        {"string{ns=\"ab\"} a; string{d=<%s>} b; string{de=\"x\" + this} c;", "616200 636400 656600",
         "a = No_Statement (ab)\nb = <cd> (cd)\nc = xef (ef)\n"},
        {"string{min=\"b\"} a;", "6100", "a = a\n"},
    };
    expect_shown(rows);
}

// Only a parameter of a function can hold a text longer than its size; the size text is quoted as written.
TEST(ValuePostProcessing, AStringLongerThanItsSizeIsRefused) {
    T_type_definitions type_definitions;
    T_interpret_data data;
    // The size may be an expression: "5 + 5" is computed as 10 for the check. The limit is
    // inclusive, so 12 characters are refused and 10 accepted.
    for (const char* size : {"10", "5 + 5"}) {
        T_field_type_name_base field;
        field.str_size_or_parameter = size;
        std::string error;
        EXPECT_FALSE(check_constraints(type_definitions, data, field, C_value("abcdefghijkl"), error));
        EXPECT_EQ(error, std::string("ERROR length > to ") + size);
        // Emptied so that the last check sees only what the second call writes.
        error.clear();
        EXPECT_TRUE(check_constraints(type_definitions, data, field, C_value("abcdefghij"), error));
        EXPECT_EQ(error, "");
    }
}

}  // namespace
}  // namespace morvane::test
