// The basic-type readers: where a value comes from, what it is, and what the builder hears of it.
#include <gtest/gtest.h>

#include <sstream>

#include "interpret_rows.h"
#include "interpreter/basic_type_readers.h"
#include "interpreter/byte_interpret.h"

namespace morvane::test {
namespace {

void expect_rows(std::span<const T_row> rows) {
    for (const T_row& row : rows) {
        SCOPED_TRACE(std::string(row.description) + " / " + std::string(row.hex));
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << interpreted.out << interpreted.err;
        EXPECT_EQ(interpreted.out, row.expected_out);
    }
}

// The fatal message that ends the interpretation, as the builder receives it.
std::string get_fatal_message(std::string_view description, std::string_view hex) {
    const T_interpreted interpreted = interpret_row(description, hex);
    EXPECT_FALSE(interpreted.is_ok);
    const std::size_t fatal = interpreted.out.find("fatal : ");
    return fatal == std::string::npos ? interpreted.record : interpreted.out.substr(fatal + 8);
}

TEST(BasicTypeReaders, ReadTheDataInTheByteOrderInForce) {
    const T_row rows[] = {
        {"byte_order big_endian; int16 a; uint16 b; uint24 c; int24 d;", "FFFE 1234 000102 FFFFFE",
         "a = -2\nb = 4660\nc = 258\nd = -2\n"},
        {"byte_order little_endian; int16 a; uint16 b; uint32 c;", "FEFF 3412 01000080",
         "a = -2\nb = 4660\nc = 2147483649\n"},
        {"uint1 a; int3 b; uint4 c; byte_order big_endian; int12 d; uint12 e;", "D7 800 FFF",
         "a = 1\nb = -3\nc = 7\nd = -2048\ne = 4095\n"},
        {"int8 a; uint8 b; char c; schar d; uchar e;", "80 80 C8 C8 C8",
         "a = -128\nb = 128\nc = -56\nd = -56\ne = 200\n"},
        {"byte_order big_endian; int40 a; uint48 b; int64 c;", "FFFFFFFFFE 000000010000 FFFFFFFFFFFFFFFF",
         "a = -2\nb = 65536\nc = -1\n"},
        {"byte_order big_endian; float32 a; float64 b; float32 c;", "3FC00000 400C000000000000 00000000",
         "a = 1.5\nb = 3.5\nc = 0\n"},
        // An unsigned 64-bit value of 2^63 or more shows as such; arithmetic on it stays signed.
        {"byte_order big_endian; uint64 a; var int64 b = a + 1; uint64 c;",
         "FFFFFFFFFFFFFFFF 8000000000000000", "a = 18446744073709551615\nb = 0\nc = 9223372036854775808\n"},
    };
    expect_rows(rows);
}

TEST(BasicTypeReaders, VarValuesOnlyHaveToFitTheStorage) {
    const T_row rows[] = {
        {"var uint3 a = 9; var int10 b = 1000; var int32 c = 2147483647; var char d = -1;", "",
         "a = 9\nb = 1000\nc = 2147483647\nd = -1\n"},
        {"var uint64 a = -1; var int48 b = 0x7fffffffffffffff; var uint48 c = -5;", "",
         "a = 18446744073709551615\nb = 9223372036854775807\nc = -5\n"},
        // A float type takes the computed value as it is, an integer included.
        {"var float32 a = 3; var float64 b = 2.5;", "", "a = 3\nb = 2.5\n"},
        {"uint8 a; var int16 b = a * 2;", "15", "a = 21\nb = 42\n"},
    };
    expect_rows(rows);
}

// A uint64 variable, read or computed, shows its 64 bits unsigned; a number of any other type, a number
// computed from it and a transformed one show them signed, as their fields are registered.
TEST(BasicTypeReaders, OnlyAUint64ShowsItsBitsUnsigned) {
    const std::string_view all_ones = "FFFFFFFFFFFFFFFF";
    const T_row rows[] = {
        {"uint64 a; var int32 b = a; var int8 c = a; var int64 d = a; var float64 e = a; var uint64 f = a;"
         "var int8 negative = d < 0;",
         all_ones,
         "a = 18446744073709551615\nb = -1\nc = -1\nd = -1\ne = -1\nf = 18446744073709551615\n"
         "negative = 1\n"},
        {"uint64 a; var int64 s = 0; var uint64 u = 0; set s = a; set u = s; print s; print u;", all_ones,
         "a = 18446744073709551615\ns = 0\nu = 0\ns -> -1\nu -> 18446744073709551615\n"},
        {"uint64 a; var int64 sum = a + 0; uint64{tei=this} t; uint64{q=1} q; print (%s, a - 1);",
         "FFFFFFFFFFFFFFFF FFFFFFFFFFFFFFFF FFFFFFFFFFFFFFFF",
         "a = 18446744073709551615\nsum = -1\nt = -1 (18446744073709551615)\nq = -1 (18446744073709551615)\n"
         "-2\n"},
        {"function void f (in int64 p, in uint64 q, in any r) { print p; print q; print r; }\n"
         "uint64 a; var int64 d = a; call f (a, d, a);",
         all_ones,
         "a = 18446744073709551615\nd = -1\np -> -1\nq -> 18446744073709551615\nr -> 18446744073709551615\n"},
    };
    expect_rows(rows);
}

TEST(BasicTypeReaders, AVarValueThatChangesInItsStorageIsFatal) {
    const struct {
        const char* description;
        const char* expected;
    } cases[] = {
        {"var uint8 a = 300;", "FATAL :  Overflow : 300 gives 44 at "},
        {"var char a = 200;", "FATAL :  Overflow : 200 gives -56 at "},
        {"var uint16 a = -1;", "FATAL :  Overflow : -1 gives 65535 at "},
        {"var int16 a = 32768;", "FATAL :  Overflow : 32768 gives -32768 at "},
        {"var int32 a = 2147483648;", "FATAL :  Overflow : 2147483648 gives -2147483648 at "},
        {"var uint3 a = -1;", "FATAL :  Overflow : -1 gives 4294967295 at "},
        {"var spare a = 256;", "FATAL :  Overflow : 256 gives 0 at "},
        {"var spare a = -1;", "FATAL :  Overflow : -1 gives 255 at "},
        {"var msg a = 5;", "FATAL :  Expecting msg and expression gives integer at "},
        {"var msg a = \"text\";", "FATAL :  Expecting msg and expression gives string at "},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.description);
        EXPECT_EQ(get_fatal_message(test.description, "").rfind(test.expected, 0), 0U)
            << get_fatal_message(test.description, "");
    }
    // get_int refuses what is not an integer.
    EXPECT_NE(get_fatal_message("var int16 a = 2.5;", "").find("A_type (float)"), std::string::npos);
}

TEST(BasicTypeReaders, ZeroModeReadsNothingAndGivesZeroValues) {
    const T_row rows[] = {
        {"enum8 E { none 0 one 1 }\n"
         "struct S { uint8 a; float64 f; E e; string s; string(4) t; raw(3) r; spare p; var uint8 v = 5; }\n"
         "var S z = zero; uint8 after;",
         "2A", "z.a = 0\nz.f = 0\nz.e = none (0)\nz.s = \nz.t = \nz.v = 5\nafter = 42\n"},
        // The header of a message holds a sized string and raw data, and is declared with zero values.
        {"struct G { uint16 n; string(8) name; raw(*) rest; }\nvar G global = zero;", "",
         "global.n = 0\nglobal.name = \n"},
    };
    expect_rows(rows);
}

TEST(BasicTypeReaders, SpareSkipsAByteAndKeepsNothing) {
    const T_interpreted interpreted = interpret_row("uint4 a; spare s; uint4 b; spare t;", "12 34 00");
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_EQ(interpreted.out, "a = 1\nb = 4\n");
    EXPECT_EQ(interpreted.record, "a = 1\nb = 4\n");
    EXPECT_NE(get_fatal_message("spare s; var uint8 a = s;", "01").find("unknow variable/field = s"),
              std::string::npos);
    EXPECT_TRUE(interpret_row("var spare a = 0; var spare b = 255;", "").is_ok);
}

TEST(BasicTypeReaders, MsgFieldHoldsAReference) {
    const T_interpreted interpreted = interpret_row("var msg m = nil; uint8 a;", "07");
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_EQ(interpreted.out, "m = nil\na = 7\n");
}

TEST(BasicTypeReaders, AHiddenValueIsStoredButNotShown) {
    const T_interpreted interpreted = interpret_row("hide uint8 a; var uint8 b = a + 1;", "07");
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_EQ(interpreted.out, "b = 8\n");
    EXPECT_EQ(interpreted.record, "b = 8\n");
}

TEST(BasicTypeReaders, TheEndOfTheDataStopsTheMessage) {
    const T_interpreted interpreted =
        interpret_row("uint8 a; uint4 b; int16 c; var uint8 d = c;", "01 23", true);
    EXPECT_FALSE(interpreted.is_ok);
    EXPECT_EQ(interpreted.bytes_left, 0U);
    EXPECT_EQ(interpreted.record, "a = 1\nb = 2\nmissing c: not enough data to read c\n");
    EXPECT_NE(
        interpreted.trace.find("F       Not enough bits (4 instead of 16) for read int16 (signed short) !"),
        std::string::npos)
        << interpreted.trace;

    // Short of whole bytes at a byte boundary, untraced: the same report, and the line written whatever
    // the level.
    const T_interpreted untraced = interpret_row("uint8 a; int16 c; var uint8 d = c;", "01 23");
    EXPECT_FALSE(untraced.is_ok);
    EXPECT_EQ(untraced.bytes_left, 1U);
    EXPECT_EQ(untraced.record, "a = 1\nmissing c: not enough data to read c\n");
    EXPECT_NE(untraced.trace.find("Not enough bits (8 instead of 16) for read int16 (signed short) !"),
              std::string::npos)
        << untraced.trace;
}

TEST(BasicTypeReaders, EnterAndLeaveTheirOwnTraceScope) {
    const T_interpreted interpreted = interpret_row("uint8 a; var uint8 b = 300;", "07", true);
    const std::string& trace = interpreted.trace;
    EXPECT_NE(trace.find("Enter frame_to_any_uint8 data_type=uint8 data_name=a\n"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find("Enter frame_to_any_uint8 var data_type=uint8 data_name=b\n"), std::string::npos);
    // Once for each call, a fatal end included.
    std::size_t nb_of_leaves = 0;
    for (std::size_t at = trace.find("Leave frame_to_any_uint8"); at != std::string::npos;
         at = trace.find("Leave frame_to_any_uint8", at + 1)) {
        ++nb_of_leaves;
    }
    EXPECT_EQ(nb_of_leaves, 2U);
    // Not traced at level 0.
    EXPECT_EQ(interpret_row("uint8 a;", "07").trace, "");
}

// A number or an enum field goes the one way of its plan, traced or not; untraced, a value whose checks
// cannot see the store is checked where it is stored, and one whose checks compute an expression is
// checked first. Both must agree on all that comes out: values, their texts and errors, the builder's
// lines, and where the data ended.
TEST(BasicTypeReaders, AFieldReadInOneStepGivesWhatTheGeneralWayGives) {
    const std::string_view enums = "enum8 T_e { A 1 B 2 } enum16 T_w { W 300 } ";
    const std::vector<std::pair<std::string, std::string_view>> rows = {
        {"uint8 a ; int16 b ; uint3 c ; int5 d ; uint64 e ;", "ff fffe a5 ffffffffffffffff"},
        {"byte_order little_endian ; uint24 a ; int32 b ; float32 c ; float64 d ;",
         "010203 feffffff 0000c03f 000000000000f83f"},
        {"uint16{q=0.5:o=-3} a ; int8{d=hex} b ; uint8{min=2:max=5} c ; uint8{min=2} d ;", "0007 ff 09 01"},
        {"uint8{ns=255} a ; uint8{ns=255} b ; uint8{d=%03d} c ;", "ff 07 05"},
        {"T_e a ; T_e b ; T_w c ; T_e{min=B} d ;", "01 09 012c 01"},
        {"hide uint8 a ; var uint8 b = a + 1 ; show uint8 c ;", "07 08"},
        {"uint8 a ; uint16 b ; uint32 c ;", "01 0203"},
        {"var T_e a = 2 ; var uint8{q=2} b = 3 ; var T_e c = 7 ; var int8 d = a ;", ""},
        {"bitfield16 T_b { uint3 x ; uint5 y ; uint8 z ; } T_b a ; var uint8 b = a.y ;", "a5c3"},
        // Checks that compute an expression see the store as it was before the value: here the a before.
        {"uint8 a ; uint8{de=to_string(a) + \"/\" + to_string(this)} a ; uint8{tei=this + a} b ; "
         "T_e{de=to_string(b)} c ; uint8[2] d ; uint8(a) e ;",
         "01 02 03 02 04 05 06"},
    };
    for (const auto& [statements, hex] : rows) {
        SCOPED_TRACE(statements + " / " + std::string(hex));
        C_interpret_rows interpret_rows(std::string(enums) + statements);
        T_interpret_data one_step;
        T_interpret_data general;
        const T_interpreted plain = interpret_rows.interpret(hex, false, &one_step);
        const T_interpreted traced = interpret_rows.interpret(hex, true, &general);
        EXPECT_EQ(plain.is_ok, traced.is_ok);
        EXPECT_EQ(plain.bytes_left, traced.bytes_left);
        EXPECT_EQ(plain.out, traced.out);
        EXPECT_EQ(plain.err, traced.err);
        EXPECT_EQ(plain.record, traced.record);
        for (const std::string_view name : {"a", "b", "c", "d", "e"}) {
            const T_attribute_value* P_plain = one_step.get_P_attribute_value_of_read_variable(name);
            const T_attribute_value* P_traced = general.get_P_attribute_value_of_read_variable(name);
            ASSERT_EQ(P_plain == nullptr, P_traced == nullptr) << name;
            if (P_plain != nullptr) {
                EXPECT_EQ(P_plain->as_display_string(), P_traced->as_display_string()) << name;
                EXPECT_EQ(P_plain->get_value().get_bit_position_offset(),
                          P_traced->get_value().get_bit_position_offset())
                    << name;
            }
        }
    }
}

// A check that ends the message keeps its value out of the store, however the field was read.
TEST(BasicTypeReaders, AValueWhoseCheckIsFatalIsNotStored) {
    for (const std::string_view description : {"enum8 T_e { A 1 } uint8 a ; T_e{q=0.5} b ;",
                                               "enum8 T_e { A 1 } uint8 a ; var T_e{q=0.5} b = 1 ;"}) {
        C_interpret_rows interpret_rows(description);
        for (const bool is_traced : {false, true}) {
            SCOPED_TRACE(std::string(description) + (is_traced ? " traced" : ""));
            T_interpret_data data;
            const T_interpreted interpreted = interpret_rows.interpret("01 01", is_traced, &data);
            EXPECT_FALSE(interpreted.is_ok) << interpreted.record;
            EXPECT_NE(data.get_P_attribute_value_of_read_variable("a"), nullptr);
            EXPECT_EQ(data.get_P_attribute_value_of_read_variable("b"), nullptr);
        }
    }
}

TEST(BasicTypeReaders, EveryBasicTypeHasAReaderAndOnlyIntegersAnEnumForm) {
    int nb_of_readers = 0;
    for (const char* prefix : {"int", "uint"}) {
        for (int size = 1; size <= 64; ++size) {
            const std::string name = prefix + std::to_string(size);
            const bool exists = (size <= 32 || size == 40 || size == 48 || size == 64) && name != "int1";
            EXPECT_EQ(get_basic_type_reader(name, false) != nullptr, exists) << name;
            EXPECT_EQ(get_basic_type_reader(name, true) != nullptr, exists) << name;
            nb_of_readers += exists ? 1 : 0;
        }
    }
    for (const char* name : {"float32", "float64", "char", "schar", "uchar", "msg", "spare"}) {
        EXPECT_NE(get_basic_type_reader(name, false), nullptr) << name;
        ++nb_of_readers;
    }
    EXPECT_EQ(nb_of_readers, 76);
    EXPECT_EQ(get_basic_type_reader("msg", true), nullptr);
    EXPECT_EQ(get_basic_type_reader("float32", true), nullptr);
    EXPECT_EQ(get_basic_type_reader("string", false), nullptr);
    EXPECT_EQ(get_basic_type_reader("uint8 ", false), nullptr);
}

// What the builder is told of where a value lies.
class C_position_builder : public C_byte_interpret_builder {
public:
    void interpret_builder_value(const T_context& context, const T_field_type_name&,
                                 const T_data_names& names, const T_output_value& value) override {
        record << names.full << ' ' << value.final_type << ' ' << value.bit_size
               << " end=" << context.frame.get_bit_offset()
               << " at=" << value.attribute.get_value().get_bit_position_offset() << '/'
               << value.attribute.get_value().get_bit_position_size() << '\n';
    }

    std::ostringstream record;
};

std::string get_positions(std::string_view description, std::string_view hex) {
    C_interpret_rows rows(description);
    const std::vector<std::uint8_t> bytes = bytes_from_hex(hex);
    std::size_t size = bytes.size();
    C_position_builder builder;
    const C_byte_interpret_builder_temporary current_builder(&builder);
    T_interpret_data data;
    std::ostringstream os_out;
    std::ostringstream os_err;
    EXPECT_TRUE(interpret_bytes_from_text(rows.type_definitions, bytes.data(), size, rows.main_text, os_out,
                                          os_err, data));
    return builder.record.str();
}

TEST(BasicTypeReaders, TellTheBuilderWhereTheValueLies) {
    EXPECT_EQ(
        get_positions("byte_order big_endian; uint4 a; int12 b; var uint8 c = b; var uint8 d = 7; string s;",
                      "007F 616200"),
        "a uint4 4 end=4 at=0/4\n"
        "b int12 12 end=16 at=4/12\n"
        "c uint8 12 end=16 at=4/12\n"
        "d uint8 0 end=16 at=-1/-1\n"
        "s string 24 end=40 at=16/24\n");
    // An enum not read from the data is told with a negative size, unless its value carries a packet
    // position: then it lies there, as a var number does.
    EXPECT_EQ(get_positions("enum8 E { x 0 y 1 }\nstruct S { E z; }\n"
                            "uint8 a; E e; var E f = a; var E g = 1; var S s = zero;",
                            "01 01"),
              "a uint8 8 end=8 at=0/8\n"
              "e uint8 8 end=16 at=8/8\n"
              "f uint8 8 end=8 at=0/8\n"
              "g uint8 -1 end=16 at=-1/-1\n"
              "s.z uint8 -1 end=16 at=-1/-1\n");
    // An enum member of a bitfield is computed from the container, and lies where the container does.
    EXPECT_NE(get_positions("bitfield8 T_f { uint4 x ; bool1 y ; uint3 z ; }\nT_f f;", "1F")
                  .find("f.y uint1 8 end=8 at=0/8\n"),
              std::string::npos);
}

}  // namespace
}  // namespace morvane::test
