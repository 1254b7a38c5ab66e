/*
 * Pins down how JSON text converts to fields and back. Two helpers carry most cases: one parses a
 * text and reads its member "v" into a value with a chosen start, the other writes a value as "v"
 * and returns the text. Starting values are picked so that a field left alone can be told from one
 * that was overwritten. Later tests chain the helpers to prove that numbers survive a round trip,
 * then examine the parsed document directly for number kinds, error codes and nesting depth.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/serialize/TypeTreeConverters.h"
#include "Runtime/serialize/json/JsonReadTransfer.h"
#include "Runtime/serialize/json/JsonWriteTransfer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RoundTripNumbers.h"

namespace json_transfer_tests
{
// Reads the member "v" of text into a T that starts as start.
template <class T> T ReadMember(const char* text, T start = T(), UInt32 metaFlags = 0)
{
    // The reader gets a writable copy, since the text passed in may be a literal.
    std::string buffer(text);
    JsonReadTransfer reader(buffer.data(), 0x4000, kMemDefault, true);
    EXPECT_EQ(reader.GetParseError(), 0) << text;
    T value = start;
    // A missing member leaves value at start, which the callers use to detect fields that were not
    // touched.
    reader.Transfer(value, "v", metaFlags);
    return value;
}

template <class T> std::string WriteMember(T value, UInt32 metaFlags = 0, int pretty = 0)
{
    // Takes its value by copy because Transfer needs a reference it can modify.
    JsonWriteTransfer writer(0x4000);
    writer.Transfer(value, "v", metaFlags);
    core::string out;
    writer.OutputToString(out, pretty);
    // Goes through c_str, so the result would end at a zero byte if the text contained one.
    return std::string(out.c_str());
}

struct Point
{
    DECLARE_SERIALIZE(Point)
    float x = 0;
    float y = 0;
    SInt32 count = 0;
};
template <class TransferFunction> void Point::Transfer(TransferFunction& transfer)
{
    // Has to come before the fields, so that the writer puts "serializedVersion" first in the
    // object.
    transfer.SetVersion(2);
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(count);
}

// Reads no members; it only records the version the reader reports for the object it is in.
struct VersionProbe
{
    int version = 0;
    static const char* GetTypeString() { return "Probe"; }
    template <class T> void Transfer(T& transfer) { version = transfer.GetDataVersion(); }
};

TEST(JsonReadTransfer, IntegerFieldsFollowTheConversionRules)
{
    // Every case starts from 99, so an expected 0 means the field was written. A positive fraction
    // is cut to its whole part, while -2.5 gives 0 rather than -2, and a number too large for 32
    // bits gives -1.
    struct Case
    {
        const char* text;
        SInt32 expected;
    } cases[] = {
        {R"({"v":3.9})", 3},  {R"({"v":-2.5})", 0}, {R"({"v":5000000000})", -1}, {R"({"v":"42xyz"})", 42},
        {R"({"v":true})", 0}, {R"({"v":null})", 0}, {R"({"v":-7})", -7},         {R"({"v":{"a":1}})", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadMember<SInt32>(c.text, 99), c.expected) << c.text;
    // Narrow fields keep the low bits: 300 - 256 = 44 and 70000 - 65536 = 4464. A negative number
    // read into an unsigned field gives 0 instead of wrapping.
    EXPECT_EQ(ReadMember<UInt8>(R"({"v":300})"), 44);
    EXPECT_EQ(ReadMember<SInt16>(R"({"v":70000})"), 4464);
    EXPECT_EQ(ReadMember<UInt32>(R"({"v":-1})"), 0u);
    // Text is read as a 64-bit integer whose low bits the field keeps; text
    // beyond the 64-bit range stops at its ends.
    EXPECT_EQ(ReadMember<SInt32>(R"({"v":"5000000000"})"), 705032704);
    EXPECT_EQ(ReadMember<SInt32>(R"({"v":" -12"})"), -12);
    // The text stops at the largest signed 64-bit value, whose low 32 bits are all ones: -1 when
    // signed, 0xFFFFFFFF when unsigned. The negative text stops at the smallest value, whose low
    // 32 bits are zero.
    EXPECT_EQ(ReadMember<SInt32>(R"({"v":"99999999999999999999"})"), -1);
    EXPECT_EQ(ReadMember<UInt32>(R"({"v":"99999999999999999999"})"), 0xFFFFFFFFu);
    EXPECT_EQ(ReadMember<SInt32>(R"({"v":"-99999999999999999999x"})"), 0);
    // A missing member leaves the field alone.
    EXPECT_EQ(ReadMember<SInt32>(R"({"w":1})", 99), 99);
}

TEST(JsonReadTransfer, FloatsBoolsAndBytesFollowTheConversionRules)
{
    EXPECT_FLOAT_EQ(ReadMember<float>(R"({"v":"1.5"})"), 1.5f);
    // Text conversion stops at the "e", so "1e3" gives 1 and not 1000.
    EXPECT_FLOAT_EQ(ReadMember<float>(R"({"v":"1e3"})"), 1.0f);
    EXPECT_FLOAT_EQ(ReadMember<float>(R"({"v":true})", 5.0f), 0.0f);
    EXPECT_DOUBLE_EQ(ReadMember<double>(R"({"v":0.1})"), 0.1);
    EXPECT_TRUE(ReadMember<bool>(R"({"v":"TRUE"})"));
    EXPECT_TRUE(ReadMember<bool>(R"({"v":2.5})"));
    // Starts true, so the false result shows that null overwrites the field.
    EXPECT_FALSE(ReadMember<bool>(R"({"v":null})", true));
    // A byte that is a managed bool reads true/false; "true" goes through atol.
    EXPECT_EQ(ReadMember<UInt8>(R"({"v":true})", 0, 0x100), 1);
    // Without the managed-bool flag a JSON true is no number for the byte, and the starting 9
    // becomes 0.
    EXPECT_EQ(ReadMember<UInt8>(R"({"v":true})", 9, 0), 0);
    EXPECT_EQ(ReadMember<UInt8>(R"({"v":1})", 0, 0x100), 1);
    EXPECT_EQ(ReadMember<UInt8>(R"({"v":"true"})", 1, 0x100), 0);
}

TEST(JsonReadTransfer, StringsAndSixtyFourBitIntegers)
{
    EXPECT_STREQ(ReadMember<core::string>(R"({"v":12})").c_str(), "12");
    // Numbers with a fraction turn into text with six decimals.
    EXPECT_STREQ(ReadMember<core::string>(R"({"v":1.5})").c_str(), "1.500000");
    EXPECT_STREQ(ReadMember<core::string>(R"({"v":false})").c_str(), "false");
    EXPECT_STREQ(ReadMember<core::string>(R"({"v":null})", core::string("x")).c_str(), "");
    // In that fixed notation 1e300 has 301 digits before the decimal point, so the conversion must
    // cope with text far longer than usual numbers need.
    EXPECT_STREQ(ReadMember<core::string>(R"({"v":1e300})").size() > 300 ? "long" : "short", "long");
    // This is 2 to the power of 53 plus 1, which a double cannot hold; it survives only if the
    // integer is never converted to one.
    EXPECT_EQ(ReadMember<SInt64>(R"({"v":9007199254740993})"), 9007199254740993LL);
    // The largest unsigned 64-bit value keeps its bits in the signed field, which reads as -1.
    EXPECT_EQ(ReadMember<SInt64>(R"({"v":18446744073709551615})"), -1);
    // The first pair of digits is the lowest byte, so "01" in front means 1 and "0001" means 256.
    EXPECT_EQ(ReadMember<SInt64>(R"({"v":"0100000000000000"})", 0, 0x1000000), 1);
    EXPECT_EQ(ReadMember<UInt64>(R"({"v":"0001000000000000"})", 0, 0x1000000), 256u);
    // A short hex text is never read past its end.
    EXPECT_EQ(ReadMember<SInt64>(R"({"v":"01"})", 5, 0x1000000), 0);
}

TEST(JsonReadTransfer, ArraysCompositesAndDuplicates)
{
    {
        LogCapture log;
        dynamic_array<SInt32> values(kMemTempAlloc);
        // One element to begin with, so keeping the array can be told from clearing it. A number
        // in place of the array logs an error and keeps the element; null empties the array
        // without adding a message.
        values.push_back(4);
        values = ReadMember(R"({"v":5})", values);
        EXPECT_EQ(values.size(), 1u);
        EXPECT_EQ(log.CountMessages("Unexpected node type.", kLogTypeError), 1);
        EXPECT_TRUE(ReadMember(R"({"v":null})", values).empty());
        EXPECT_EQ(log.CountMessages("Unexpected node type.", kLogTypeError), 1);
    }
    dynamic_array<SInt32> read = ReadMember<dynamic_array<SInt32>>(R"({"v":[1,2.5,"3"]})");
    ASSERT_EQ(read.size(), 3u);
    // Elements convert by the same rules as single fields: 2.5 is cut to 2, and the text "3" is
    // read as a number.
    EXPECT_EQ(read[1], 2);
    EXPECT_EQ(read[2], 3);
    // With a repeated name the first member wins.
    EXPECT_EQ(ReadMember<SInt32>(R"({"v":1,"v":2})"), 1);
    Point start;
    start.x = 7;
    Point point = ReadMember(R"({"v":{"y":2,"count":"4"}})", start);
    // The object has no "x", so the starting 7 remains while the other two fields are filled.
    EXPECT_EQ(point.x, 7);
    EXPECT_EQ(point.y, 2);
    EXPECT_EQ(point.count, 4);
    // A composite member that is not an object counts as read and changes nothing.
    point = ReadMember(R"({"v":5})", start);
    EXPECT_EQ(point.x, 7);
}

TEST(JsonReadTransfer, VersionsAndFormerNames)
{
    for (const char* text : {R"({"v":{"serializedVersion":"2"}})", R"({"v":{"serializedVersion":2}})", R"({"v":{}})"})
    {
        std::string buffer(text);
        JsonReadTransfer reader(buffer.data(), 0, kMemDefault, true);
        VersionProbe probe;
        reader.Transfer(probe, "v");
        // The version is accepted as text or as a number, and an object without one counts as
        // version 1.
        EXPECT_EQ(probe.version, std::string(text).find("serializedVersion") != std::string::npos ? 2 : 1) << text;
    }
    // Maps the former name "m_Old" to the field count of Point. The text below has no "count", so
    // the 6 can only arrive through this mapping.
    RegisterRenamedField("Point", "m_Old", "count");
    Point point = ReadMember<Point>(R"({"v":{"m_Old":6}})");
    EXPECT_EQ(point.count, 6);
}

TEST(JsonWriteTransfer, NumbersPrintInTheirJsonForms)
{
    // Floats are widened to double before printing, so the digits are those of the nearest float
    // to 0.1 and not the short form that the double prints.
    EXPECT_EQ(WriteMember(0.1f), R"({"v":0.10000000149011612})");
    EXPECT_EQ(WriteMember(0.1), R"({"v":0.1})");
    EXPECT_EQ(WriteMember(3.0f), R"({"v":3.0})");
    EXPECT_EQ(WriteMember(-0.0f), R"({"v":0.0})");
    EXPECT_EQ(WriteMember(-0.0), R"({"v":0.0})");
    // Small and large magnitudes differ in form: 1e-6 is still written out as a decimal, while
    // 1.5e-7 and 1e21 use an exponent.
    EXPECT_EQ(WriteMember(1e-6), R"({"v":0.000001})");
    EXPECT_EQ(WriteMember(1e21), R"({"v":1e21})");
    EXPECT_EQ(WriteMember(1.5e-7), R"({"v":1.5e-7})");
    // The low byte comes first: 256 is the bytes 00 01 followed by six zeros.
    EXPECT_EQ(WriteMember(SInt64(256), 0x1000000), R"({"v":"0001000000000000"})");
    EXPECT_EQ(WriteMember(SInt64(1), 0x1000000), R"({"v":"0100000000000000"})");
    EXPECT_EQ(WriteMember(SInt64(1)), R"({"v":1})");
    // The managed-bool flag turns any non-zero byte into true, so the 7 itself is lost.
    EXPECT_EQ(WriteMember(UInt8(7), 0x100), R"({"v":true})");
    EXPECT_EQ(WriteMember(UInt8(7)), R"({"v":7})");
    EXPECT_EQ(WriteMember(std::numeric_limits<float>::quiet_NaN()), R"({"v":NaN})");
    EXPECT_EQ(WriteMember(std::numeric_limits<double>::infinity()), R"({"v":Infinity})");
    EXPECT_EQ(WriteMember(-std::numeric_limits<float>::infinity()), R"({"v":-Infinity})");
    // The indented form is parsed from the compact text, so this also needs a parser that accepts
    // NaN.
    EXPECT_EQ(WriteMember(std::numeric_limits<float>::quiet_NaN(), 0, 1), "{\n    \"v\": NaN\n}");
    // Length is measured up to the first zero byte, so the "b" behind it is not written.
    EXPECT_EQ(WriteMember(core::string("a\0b", 3)), R"({"v":"a"})");
    // Quotes, backslashes and control characters are escaped, and the slash is left as it is.
    EXPECT_EQ(WriteMember(core::string("q\"\\\x01\n/")), R"({"v":"q\"\\\u0001\n/"})");
    // Skipped fields leave no trace under transfer flag 2.
    JsonWriteTransfer writer(2);
    SInt32 value = 1;
    // The member's 0x80000 and the writer's flag 2 together cause the skip; the next member has no
    // such flag and is written.
    writer.Transfer(value, "a", 0x80000);
    writer.Transfer(value, "b");
    core::string out;
    writer.OutputToString(out, 0);
    EXPECT_STREQ(out.c_str(), R"({"b":1})");
}

struct Reference
{
    InstanceID id = 0;
    static const char* GetTypeString() { return "PPtr<$>"; }
    // Calls the reference transfer directly, so its two members go straight into the object opened
    // for this struct.
    template <class T> void Transfer(T& transfer) { transfer.TransferPPtr(id); }
};

TEST(JsonWriteTransfer, ReferencesWriteTheInstanceIdOrTheFileIdentifiers)
{
    // An id that belongs to no file writes 0 and 0 as file identifiers.
    for (SInt32 flags : {0, 1})
    {
        JsonWriteTransfer writer(flags);
        Reference reference;
        reference.id = 123456;
        writer.Transfer(reference, "r");
        core::string out;
        writer.OutputToString(out, 0);
        EXPECT_STREQ(out.c_str(),
                     flags == 0 ? R"({"r":{"m_FileID":123456,"m_PathID":0}})" : R"({"r":{"m_FileID":0,"m_PathID":0}})");
    }
    Reference read;
    read.id = 9;
    read = ReadMember(R"({"v":{"m_FileID":77,"m_PathID":5}})", read);
    // The reader's id comes from m_FileID; the 5 in m_PathID does not affect it.
    EXPECT_EQ(77, read.id);
}

TEST(JsonWriteTransfer, VersionedObjectsArraysAndPrettyLayout)
{
    Point point;
    point.x = 1;
    EXPECT_EQ(WriteMember(point), R"({"v":{"serializedVersion":"2","x":1.0,"y":0.0,"count":0}})");
    dynamic_array<SInt32> values(kMemTempAlloc);
    values.push_back(1);
    values.push_back(2);
    EXPECT_EQ(WriteMember(values, 0, 1), "{\n    \"v\": [\n        1,\n        2\n    ]\n}");
    // The value becomes an array before its elements are visited, so an empty one prints as [] and
    // not as the {} of a value without content.
    EXPECT_EQ(WriteMember(dynamic_array<SInt32>(kMemTempAlloc)), R"({"v":[]})");
    // Nothing is transferred: the constructor opens the root and OutputToString closes it, and an
    // empty object gets no line breaks even when indented.
    JsonWriteTransfer empty(0);
    core::string out;
    empty.OutputToString(out, 1);
    EXPECT_STREQ(out.c_str(), "{}");
}

TEST(JsonTransfers, WrittenNonFiniteNumbersReadBack)
{
    const std::string text = WriteMember(-std::numeric_limits<double>::infinity());
    // Accepts an infinity of either sign.
    EXPECT_TRUE(std::isinf(ReadMember<double>(text.c_str())));
    // NaN is unequal to itself, so the check asks for its kind instead of comparing values.
    EXPECT_TRUE(std::isnan(ReadMember<float>(WriteMember(std::nanf("")).c_str())));
}

TEST(JsonTransfers, DoublesAndFloatsReadBackExactlyInBothLayouts)
{
    // The indented layout prints the numbers, parses them and prints them again, so a single lost
    // digit in either step would show here.
    for (int pretty : {0, 1})
    {
        for (double d : round_trip_numbers::kDoubles)
            EXPECT_EQ(ReadMember<double>(WriteMember(d, 0, pretty).c_str()), d)
                << WriteMember(d, 0, pretty) << " pretty " << pretty;
        // A float is printed as a double and narrowed again on reading, which must give back the
        // identical float.
        for (float f : round_trip_numbers::kFloats)
            EXPECT_EQ(ReadMember<float>(WriteMember(f, 0, pretty).c_str()), f)
                << WriteMember(f, 0, pretty) << " pretty " << pretty;
        EXPECT_EQ(round_trip_numbers::SweepMismatches(
                      [pretty](double d) { return ReadMember<double>(WriteMember(d, 0, pretty).c_str()) == d; }),
                  0)
            << "pretty " << pretty;
    }
}

TEST(JsonDocument, NumbersKeepTheirKindAndValueInPlaceAndCopied)
{
    // The kinds describe the narrowest form that holds the number, unsigned before signed, so kInt
    // is left for negative values that fit 32 bits.
    enum Kind
    {
        kUint,
        kInt,
        kUint64,
        kInt64,
        kDouble
    };
    struct Case
    {
        const char* text;
        Kind kind;
        // Expected result of GetDouble for any kind. The largest unsigned 64-bit value is rounded
        // on both sides of the comparison, so equality still holds.
        double value;
    } cases[] = {
        {"0", kUint, 0},
        {"-0", kUint, 0},
        {"4294967295", kUint, 4294967295.0},
        {"4294967296", kUint64, 4294967296.0},
        {"-2147483648", kInt, -2147483648.0},
        {"-2147483649", kInt64, -2147483649.0},
        {"18446744073709551615", kUint64, 18446744073709551615.0},
        {"18446744073709551616", kDouble, 18446744073709551616.0},
        {"-9223372036854775808", kInt64, -9223372036854775808.0},
        {"-9223372036854775809", kDouble, -9223372036854775809.0},
        {"0.1", kDouble, 0.1},
        {"-2.5e-3", kDouble, -2.5e-3},
        // Zero significands with large exponents (a fuzzer found the
        // library's exact path mishandling them).
        {"0e194", kDouble, 0},
        {"100e194", kDouble, 1e196},
        {"0.000e300", kDouble, 0},
        {"1e-400", kDouble, 0},
        {"4.9406564584124654e-324", kDouble, 5e-324},
        {"Infinity", kDouble, std::numeric_limits<double>::infinity()},
        {"-Infinity", kDouble, -std::numeric_limits<double>::infinity()},
    };
    for (bool inPlace : {true, false})
        for (const Case& c : cases)
        {
            // A trailing member shows the in-place text is not cut short.
            std::string text = std::string("[") + c.text + ",7]";
            JsonDocument document;
            // The in-place mode may change the text, so each case builds its own string, which
            // outlives the document.
            ASSERT_EQ(ParseJsonDocument(document, text.data(), inPlace), 0) << c.text;
            const JsonDocument::ValueType& v = document[0];
            // There is no separate check for kInt: such a value must fail all four kind tests,
            // which leaves a negative number within 32 bits.
            EXPECT_EQ(v.IsUint(), c.kind == kUint) << c.text;
            EXPECT_EQ(v.IsInt64() && !v.IsInt() && !v.IsUint64(), c.kind == kInt64) << c.text;
            EXPECT_EQ(v.IsUint64() && !v.IsUint(), c.kind == kUint64) << c.text;
            EXPECT_EQ(v.IsDouble(), c.kind == kDouble) << c.text;
            EXPECT_EQ(v.GetDouble(), c.value) << c.text;
            EXPECT_EQ(document[1].GetInt(), 7) << c.text;
        }
    // Kept out of the table because NaN would fail its equality check.
    std::string nan = "[NaN]";
    JsonDocument document;
    ASSERT_EQ(ParseJsonDocument(document, nan.data(), true), 0);
    EXPECT_TRUE(std::isnan(document[0].GetDouble()));
}

TEST(JsonDocument, ParseErrorsAndDepthLimit)
{
    struct Case
    {
        // Strings rather than literals, since parsing in place needs characters it can modify.
        std::string text;
        int code;
    } cases[] = {
        {"   ", 1},
        {"{} {}", 2},
        {"{\"a\":1", 6},
        {"{\"a\":nul}", 3},
        {std::string(100000, '['), 16},
        {"{\"a\":" + std::string(400, '[') + std::string(400, ']') + "}", 0},
    };
    for (Case& c : cases)
    {
        JsonDocument document;
        // Only the first 20 characters are shown on failure, as one case is 100000 brackets long.
        // That case must end with an error code instead of exhausting the stack, while 400 nested
        // arrays still parse.
        EXPECT_EQ(ParseJsonDocument(document, c.text.data(), true), c.code) << c.text.substr(0, 20);
    }
    EXPECT_STREQ(GetJsonParseErrorMessage(6), "Missing a comma or '}' after an object member.");
    // A code without a message of its own gets the general text.
    EXPECT_STREQ(GetJsonParseErrorMessage(18), "Unknown error.");
}
} // namespace json_transfer_tests
