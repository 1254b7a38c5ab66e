/*
 * Checks managed strings, composite formatting, number text and parsing, and the string builder
 * against fixed expected results. Inputs become managed strings through S and results come back as
 * UTF-8 through U, so expectations can be plain literals. Calls that must fail are mostly passed
 * as lambdas without captures to RaisedClass, whose answer is compared with the expected class.
 * One test changes the numeric locale of the whole process and puts it back at its end, so that
 * later tests do not run under it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace string_tests
{
namespace
{
using namespace ro2ded::literals;
using System::String;

String* S(const char* text)
{
    return String::New(text);
}

// Gives a std::string, so the expectations compare text and not managed pointers.
std::string U(String* text)
{
    return ro2ded::ToUtf8(text);
}

// Gives the class of the raised object itself, or null when body returns normally. Callers compare
// it by pointer, so an exception of a derived class does not pass for its base.
RuntimeClass* RaisedClass(void (*body)())
{
    try
    {
        body();
    }
    catch (const ro2ded::ManagedException& e)
    {
        return e.GetException()->klass;
    }
    return nullptr;
}

TEST(Strings, CompareOrdinalAndIgnoringCase)
{
    EXPECT_EQ(0, String::CompareOrdinal(S("abc"), S("abc")));
    EXPECT_LT(String::CompareOrdinal(S("B"), S("a")), 0); // ordinal: 'B' < 'a'
    // A text that is a prefix of the other sorts first.
    EXPECT_LT(String::CompareOrdinal(S("ab"), S("abc")), 0);
    // Null sorts before the empty string, and two nulls are equal.
    EXPECT_LT(String::CompareOrdinal(nullptr, S("")), 0);
    EXPECT_EQ(0, String::CompareOrdinal(nullptr, nullptr));
    // Case is ignored beyond ASCII too: the accented Latin letter and the Cyrillic one differ only
    // in case.
    EXPECT_EQ(0, String::Compare(S("HeLLo \u00E9\u0434"), S("hello \u00C9\u0414"), true));
    // Ordinal order would put b after A in any case, but the next line needs the case folded: a
    // comes before B although its code is higher.
    EXPECT_EQ(1, String::Compare(S("b"), S("A"), true));
    EXPECT_EQ(-1, String::Compare(S("a"), S("B"), true));
    EXPECT_TRUE(String::Equals(S("x"), S("x")));
    EXPECT_FALSE(String::Equals(S("x"), nullptr));
    // Equal texts must hash alike, or lookups keyed by string would miss.
    EXPECT_EQ(S("same")->GetHashCode(), S("same")->GetHashCode());
    EXPECT_TRUE(S("same")->Equals(S("same")));
}

TEST(Strings, ConcatJoinSplitReplace)
{
    // A null part adds nothing; boxed values are joined by their text.
    EXPECT_EQ("abc", U(String::Concat(S("a"), nullptr, S("bc"))));
    EXPECT_EQ("1True", U(String::Concat(ro2ded::Box<int32_t>(1), ro2ded::Box(true))));
    // Two separators in a row leave an empty piece between them, so there are four pieces with the
    // empty one at index 1.
    System::ArrayOf<String*>* parts = S("a,,b,c")->Split(u',');
    ASSERT_EQ(4, parts->get_Length());
    EXPECT_EQ("", U(parts->At(1)));
    EXPECT_EQ("c", U(parts->At(3)));
    EXPECT_EQ(2, S(",a,,b,")->Split(u',', System::StringSplitOptions::RemoveEmptyEntries)->get_Length());
    // A null separator list splits at white space, here a space, a tab and a line break.
    EXPECT_EQ(3, S(" a\tb\nc ")->Split(nullptr, System::StringSplitOptions::RemoveEmptyEntries)->get_Length());
    // Splitting an empty string gives one empty piece, not an empty array.
    EXPECT_EQ(1, S("")->Split(u',')->get_Length());
    EXPECT_EQ("a-b-c", U(String::Join(S("-"), S("a b c")->Split(u' '))));
    EXPECT_EQ("xyxy", U(S("abab")->Replace(S("ab"), S("xy"))));
    // A null replacement deletes the matches, whereas a null or empty search text raises, each
    // with its own class.
    EXPECT_EQ("", U(S("aaa")->Replace(S("a"), nullptr)));
    EXPECT_EQ("b.b", U(S("a.a")->Replace(u'a', u'b')));
    EXPECT_EQ(ro2ded::ClassOf<System::ArgumentException>(), RaisedClass([] { S("a")->Replace(S(""), S("b")); }));
    EXPECT_EQ(ro2ded::ClassOf<System::ArgumentNullException>(), RaisedClass([] { S("a")->Replace(nullptr, S("b")); }));
}

TEST(Strings, SearchingAndSlicing)
{
    String* text = S("hello world");
    EXPECT_EQ(4, text->IndexOf(u'o'));
    // The search starts after the o at index 4, and the answer still counts from the start of the
    // text.
    EXPECT_EQ(7, text->IndexOf(u'o', 5));
    EXPECT_EQ(-1, text->IndexOf(u'z'));
    EXPECT_EQ(6, text->IndexOf(S("world")));
    // An empty text is found right where the search starts.
    EXPECT_EQ(3, text->IndexOf(S(""), 3));
    EXPECT_EQ(9, text->LastIndexOf(u'l'));
    EXPECT_TRUE(text->StartsWith(S("hell")));
    EXPECT_FALSE(text->StartsWith(S("hello world!")));
    EXPECT_TRUE(text->EndsWith(S("ld")));
    EXPECT_TRUE(text->Contains(S("o w")));
    EXPECT_EQ("world", U(text->Substring(6)));
    EXPECT_EQ("lo", U(text->Substring(3, 2)));
    // A start equal to the length is allowed and gives an empty string.
    EXPECT_EQ("", U(text->Substring(11)));
    // Start 2 plus length 2 goes past the three characters; the slice is refused and not
    // shortened.
    EXPECT_EQ(ro2ded::ClassOf<System::ArgumentOutOfRangeException>(), RaisedClass([] { S("abc")->Substring(2, 2); }));
    // A start index beyond the length raises instead of answering -1.
    EXPECT_EQ(ro2ded::ClassOf<System::ArgumentOutOfRangeException>(), RaisedClass([] { S("abc")->IndexOf(u'a', 4); }));
    EXPECT_EQ(ro2ded::ClassOf<System::IndexOutOfRangeException>(), RaisedClass([] { S("abc")->get_Chars(3); }));
    // Trimming takes Unicode white space as well, here the ideographic space U+3000, and leaves
    // the blank inside.
    EXPECT_EQ("trim me", U(S(" \t trim me\u3000\n")->Trim()));
    EXPECT_EQ("ab", U(S("b")->Insert(0, S("a"))));
    EXPECT_EQ("ac", U(S("abc")->Remove(1, 1)));
}

TEST(Strings, InvariantCaseMapping)
{
    // U+00FF maps to U+0178, so the upper-case form may lie outside the Latin-1 block of its
    // lower-case one. U+0130 is already upper case and stays.
    EXPECT_EQ("HELLO \u00C9\u00C0 \u0178 \u0394 \u0416\u0401 \u0130",
              U(S("hello \u00E9\u00E0 \u00FF \u03B4 \u0436\u0451 \u0130")->ToUpperInvariant()));
    EXPECT_EQ("hello \u00E9 \u0101 \u03C3 \u0436", U(S("HELLO \u00C9 \u0100 \u03A3 \u0416")->ToLowerInvariant()));
    // Characters without case stay.
    EXPECT_EQ("123 \u4E2D!", U(S("123 \u4E2D!")->ToUpperInvariant()));
}

TEST(Strings, CompositeFormatting)
{
    struct Case
    {
        const char* format;
        System::Object* arg0;
        System::Object* arg1;
        const char* expected;
    };
    // Ties round away from zero: 2.25 gives 2.3, 0.125 gives 0.13 and 2.5 gives 3. A negative
    // value that rounds to zero loses its sign. D4 counts digits without the sign, X shows a
    // negative int as its 32 bits, P multiplies by 100 and E writes at least three exponent
    // digits. A positive width aligns right and a negative one left, doubled braces stand for one,
    // and a null argument gives empty text.
    const Case cases[] = {
        {"{0} and {1}", ro2ded::Box<int32_t>(3), S("x"), "3 and x"},
        {"{0:F1}", ro2ded::Box(2.25f), nullptr, "2.3"},
        {"{0:F1}", ro2ded::Box(-0.04), nullptr, "0.0"},
        {"{0:F2}", ro2ded::Box(0.125), nullptr, "0.13"},
        {"{0:F0}", ro2ded::Box(2.5), nullptr, "3"},
        {"{0:N2}", ro2ded::Box(1234567.891), nullptr, "1,234,567.89"},
        {"{0:D4}", ro2ded::Box<int32_t>(-42), nullptr, "-0042"},
        {"{0:X}", ro2ded::Box<int32_t>(-1), nullptr, "FFFFFFFF"},
        {"{0:x4}", ro2ded::Box<int32_t>(255), nullptr, "00ff"},
        {"{0:P1}", ro2ded::Box(0.1234), nullptr, "12.3 %"},
        {"{0:E2}", ro2ded::Box(12345.0), nullptr, "1.23E+004"},
        {"{0:00}:{1:00}", ro2ded::Box<int32_t>(5), ro2ded::Box<int32_t>(7), "05:07"},
        {"{0:0.00}", ro2ded::Box(3.14159f), nullptr, "3.14"},
        {"{0:#,##0}", ro2ded::Box<int32_t>(1234567), nullptr, "1,234,567"},
        {"{0:0.##}", ro2ded::Box(2.5), nullptr, "2.5"},
        {"{0,5}|{1,-3}|", ro2ded::Box<int32_t>(42), S("a"), "   42|a  |"},
        {"{{{0}}}", ro2ded::Box<int32_t>(1), nullptr, "{1}"},
        {"{0}", nullptr, nullptr, ""},
        {"{0}", ro2ded::Box(true), nullptr, "True"},
        {"{1}", S("a"), S("b"), "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, U(String::Format(S(c.format), c.arg0, c.arg1))) << c.format;

    // Unclosed or lone braces, an index that is not a number, an index beyond the two arguments,
    // and a comma without a width.
    const char* bad[] = {"{", "}", "{x}", "{0", "{0:F1", "{2}", "{0,}"};
    for (const char* format : bad)
    {
        // Caught here and not through RaisedClass because the lambda could not capture the loop
        // variable.
        try
        {
            String::Format(S(format), ro2ded::Box<int32_t>(1), ro2ded::Box<int32_t>(2));
            ADD_FAILURE() << format;
        }
        catch (const ro2ded::ManagedException& e)
        {
            EXPECT_NE(nullptr, e.As<System::FormatException>()) << format;
        }
    }
}

TEST(Strings, NumbersUseTheInvariantCultureWhateverTheLocale)
{
    // The scripting start-up sets the C locale from the environment; a locale
    // with a decimal comma must not leak into managed text.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    std::string saved = previous != nullptr ? previous : "C";
    // Where this locale is not installed, setlocale leaves the current one in place, and the same
    // texts are expected.
    setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct Case
    {
        System::Object* value;
        const char* expected;
    };
    // Float is written with up to 7 significant digits and double with up to 15, as the two thirds
    // show. Exponents appear from 1E+07 for float, and below 0.0001 for double. The smallest int
    // is written as a subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {ro2ded::Box(1.5f), "1.5"},
        {ro2ded::Box(0.1f), "0.1"},
        {ro2ded::Box(1.0f / 3.0f), "0.3333333"},
        {ro2ded::Box(1.0 / 3.0), "0.333333333333333"},
        {ro2ded::Box(1e7f), "1E+07"},
        {ro2ded::Box(0.00001), "1E-05"},
        {ro2ded::Box(0.0001), "0.0001"},
        {ro2ded::Box(-2.0), "-2"},
        {ro2ded::Box(123456789.0f), "1.234568E+08"},
        {ro2ded::Box<int32_t>(-2147483647 - 1), "-2147483648"},
        {ro2ded::Box<uint64_t>(18446744073709551615ull), "18446744073709551615"},
        {ro2ded::Box<int16_t>(-5), "-5"},
        {ro2ded::Box(false), "False"},
        {ro2ded::Box(char16_t(u'Z')), "Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, U(c.value->ToString()));
    EXPECT_EQ("NaN", U(ro2ded::Box(std::numeric_limits<double>::quiet_NaN())->ToString()));
    EXPECT_EQ("-Infinity", U(ro2ded::Box(-std::numeric_limits<float>::infinity())->ToString()));
    EXPECT_EQ("0.1", U(ro2ded::Box(0.1)->ToString()));
    // The locale belongs to the whole process, so it must be restored for the tests that follow.
    setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Strings, ParsingNumbers)
{
    // Blanks around the number are skipped, but none may stand between the sign and the digits, as
    // the case with "- 1" below shows.
    EXPECT_EQ(-123, System::Int32::Parse(S("  -123 ")));
    EXPECT_EQ(2147483647, System::Int32::Parse(S("+2147483647")));
    // Well-formed text out of range is an overflow, and malformed or empty text a format error. A
    // minus sign for an unsigned type counts as out of range.
    EXPECT_EQ(ro2ded::ClassOf<System::OverflowException>(), RaisedClass([] { System::Int32::Parse(S("2147483648")); }));
    EXPECT_EQ(ro2ded::ClassOf<System::FormatException>(), RaisedClass([] { System::Int32::Parse(S("12a")); }));
    EXPECT_EQ(ro2ded::ClassOf<System::FormatException>(), RaisedClass([] { System::Int32::Parse(S("")); }));
    EXPECT_EQ(ro2ded::ClassOf<System::FormatException>(), RaisedClass([] { System::Int32::Parse(S("- 1")); }));
    EXPECT_EQ(ro2ded::ClassOf<System::FormatException>(), RaisedClass([] { System::Int32::Parse(S("--1")); }));
    EXPECT_EQ(ro2ded::ClassOf<System::ArgumentNullException>(), RaisedClass([] { System::Int32::Parse(nullptr); }));
    EXPECT_EQ(ro2ded::ClassOf<System::OverflowException>(), RaisedClass([] { System::Byte::Parse(S("256")); }));
    EXPECT_EQ(ro2ded::ClassOf<System::OverflowException>(), RaisedClass([] { System::UInt32::Parse(S("-1")); }));
    // Starts at 5 to show that a failed TryParse writes 0 and does not leave the old value.
    int32_t value = 5;
    EXPECT_FALSE(System::Int32::TryParse(S("x"), value));
    EXPECT_EQ(0, value);
    int64_t big = 0;
    // The magnitude of the smallest value is one more than a positive int64_t can hold, so it
    // cannot be parsed as a positive number and then negated.
    EXPECT_TRUE(System::Int64::TryParse(S("-9223372036854775808"), big));
    EXPECT_EQ(std::numeric_limits<int64_t>::min(), big);
    // Commas are taken as group separators whatever the locale.
    EXPECT_DOUBLE_EQ(1234.5, System::Double::Parse(S("1,234.5")));
    EXPECT_DOUBLE_EQ(-1.5e-3, System::Double::Parse(S(" -1.5E-3 ")));
    EXPECT_FLOAT_EQ(0.25f, System::Single::Parse(S(".25")));
    EXPECT_TRUE(std::isinf(System::Double::Parse(S("-Infinity"))));
    EXPECT_EQ(ro2ded::ClassOf<System::FormatException>(), RaisedClass([] { System::Double::Parse(S("1.2.3")); }));
    // Within the range of a double but above the largest float, so Single must check its own
    // range.
    EXPECT_EQ(ro2ded::ClassOf<System::OverflowException>(), RaisedClass([] { System::Single::Parse(S("1e39")); }));
    EXPECT_EQ(ro2ded::ClassOf<System::OverflowException>(), RaisedClass([] { System::Double::Parse(S("1e400")); }));
    // Exponents too long for any integer: overflow and underflow, no wrap.
    EXPECT_EQ(ro2ded::ClassOf<System::OverflowException>(),
              RaisedClass([] { System::Double::Parse(S("2.9e4444444444444444444444444444")); }));
    // Too small a value becomes zero and raises nothing, unlike one that is too large.
    EXPECT_DOUBLE_EQ(0.0, System::Double::Parse(S("2.9e-4444444444444444444444444444")));
    EXPECT_TRUE(System::Boolean::Parse(S(" true ")));
    EXPECT_EQ(ro2ded::ClassOf<System::FormatException>(), RaisedClass([] { System::Boolean::Parse(S("yes")); }));
}

TEST(Strings, LiteralsAreMadeOncePerText)
{
    String* first = "literal"_s;
    // Compares pointers: two separate literals with the same text must give the same object.
    EXPECT_EQ(first, "literal"_s);
    EXPECT_EQ("literal", U(first));
}

TEST(StringBuilders, AppendInsertRemoveAndFormat)
{
    System::Text::StringBuilder* builder = ro2ded::New<System::Text::StringBuilder>();
    // Each Append returns the builder, so calls can be chained. The overload picks the text: the
    // number 3, a single character, a float, and a character repeated twice.
    builder->Append(S("x="))->Append(int32_t(3))->Append(u',')->Append(1.5f)->Append(u'!', 2);
    EXPECT_EQ("x=3,1.5!!", U(builder->ToString()));
    // Inserting gives >x=3,1.5!!, then removing two characters from index 1 takes out x= before
    // the formatted text is added.
    builder->Insert(0, S(">"))->Remove(1, 2)->AppendFormat(S(" {0:F2}"), ro2ded::Box(2.0));
    EXPECT_EQ(">3,1.5!! 2.00", U(builder->ToString()));
    builder->Replace(S("!"), S("?"));
    EXPECT_EQ(">3,1.5?? 2.00", U(builder->ToString()));
    EXPECT_EQ(u'3', builder->get_Chars(1));
    // A shorter length cuts off the end of the text.
    builder->set_Length(2);
    EXPECT_EQ(">3", U(builder->ToString()));
    // The line ends with a single line feed, a null object adds nothing, and the bool is written
    // as True. The cast picks the Object overload, which a bare nullptr would not do clearly.
    builder->AppendLine(S("a"))->Append(static_cast<System::Object*>(nullptr))->Append(true);
    EXPECT_EQ(">3a\nTrue", U(builder->ToString()));
    builder->Clear();
    EXPECT_EQ(0, builder->get_Length());
    // Growth over many appends keeps everything.
    for (int i = 0; i < 1000; ++i)
        builder->Append(static_cast<char16_t>(u'a' + i % 26));
    EXPECT_EQ(1000, builder->ToString()->get_Length());
    // The letters repeat every 26 characters, so index 25 holds the last of the first run.
    EXPECT_EQ(u'z', builder->get_Chars(25));
    EXPECT_EQ(ro2ded::ClassOf<System::IndexOutOfRangeException>(),
              RaisedClass([] { ro2ded::New<System::Text::StringBuilder>()->get_Chars(0); }));
    // Removing two characters from index 1 would go past the end of a two-character text.
    EXPECT_EQ(ro2ded::ClassOf<System::ArgumentOutOfRangeException>(),
              RaisedClass([] { ro2ded::New<System::Text::StringBuilder>(S("ab"))->Remove(1, 2); }));
}
} // namespace
} // namespace string_tests
