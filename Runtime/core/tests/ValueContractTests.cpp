/*
 * Tests value contracts, the short bracketed rules such as [range 0 1] that say which values a
 * member accepts. Text is parsed into a contract, the contract is applied to a number, a group of
 * components or a reference, and a refusal returns false and logs one warning in a fixed form.
 * Further tests cover the named limits, comparison in float against double, conversion to a 32-bit
 * integer, and the bound on repeated warnings. Most checks capture the log and compare the exact
 * text, so a change of wording breaks them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/core/log/LogRepeatBound.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/log/ValueContractText.h"
#include "tests/support/LogCapture.h"

namespace value_contract_tests
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A parse failure marks the test as failed but does not stop it, so the contract returned then is
// whatever the words held; the message carries the parser's error.
ValueContract Parsed(const std::string& text)
{
    ValueContractWords words;
    std::string error;
    EXPECT_TRUE(ParseValueContract(text, words, error)) << text << ": " << error;
    return words.contract;
}

// Hostile values against every kind of contract: what is kept passes
// without a word, what is refused gives exactly one warning in the one form.
TEST(ValueContract, HostileValuesPerKind)
{
    // The gap at 2 shows that an enum contract tests membership, not the span from lowest to
    // highest.
    static const int64_t kModes[] = {0, 1, 3};
    ValueContract mode = Parsed("[enum Mode]");
    // Contract text can only name an enum, so its values and their count are filled in by hand
    // here.
    mode.enumName = "Mode";
    mode.enumValues = kModes;
    mode.enumCount = 3;
    struct Case
    {
        ValueContract contract;
        double value;
        const char* warning; // null: kept
    };
    // An endless bound still refuses infinity itself, and the warning then names only the finite
    // side: [range 0 inf] reads "finite and at least 0". NaN is refused by every kind that speaks
    // about numbers. No contract here is refused more than three times, which keeps the table
    // below the bound on repeated warnings for one member.
    const Case kCases[] = {
        {Parsed("[finite]"), 2.5, nullptr},
        {Parsed("[finite]"), -1e30, nullptr},
        {Parsed("[finite]"), kNaN, "Light.range: nan is not finite"},
        {Parsed("[finite]"), kInf, "Light.range: inf is not finite"},
        {Parsed("[finite]"), -kInf, "Light.range: -inf is not finite"},
        {Parsed("[range 0 1]"), 0.0, nullptr},
        {Parsed("[range 0 1]"), 1.0, nullptr},
        {Parsed("[range 0 1]"), 1.5, "Light.range: 1.5 is not in [0, 1]"},
        {Parsed("[range 0 1]"), -0.25, "Light.range: -0.25 is not in [0, 1]"},
        {Parsed("[range 0 1]"), kNaN, "Light.range: nan is not in [0, 1]"},
        {Parsed("[range 0 inf]"), 1e30, nullptr},
        {Parsed("[range 0 inf]"), kInf, "Light.range: inf is not finite and at least 0"},
        {Parsed("[range 0 inf]"), -3.0, "Light.range: -3 is not finite and at least 0"},
        {Parsed("[range -inf 10]"), -1e30, nullptr},
        {Parsed("[range -inf 10]"), 1e30, "Light.range: 1e+30 is not finite and at most 10"},
        // [notnan] keeps an endless bound, as a query's distance has.
        {Parsed("[notnan]"), kInf, nullptr},
        {Parsed("[notnan]"), -kInf, nullptr},
        {Parsed("[notnan]"), -2.0, nullptr},
        {Parsed("[notnan]"), kNaN, "Light.range: nan is not a number"},
        {mode, 3.0, nullptr},
        {mode, 2.0, "Light.range: 2 is not a value of Mode"},
        {mode, -1.0, "Light.range: -1 is not a value of Mode"},
        {mode, kNaN, "Light.range: nan is not a value of Mode"},
        // [notnull] says nothing about numbers.
        {Parsed("[notnull]"), kNaN, nullptr},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        EXPECT_EQ(c.warning == nullptr, KeepsContract("Light.range", c.value, c.contract)) << c.value;
        // Checks the count before messages[0] is read, so a missing warning ends the test instead
        // of reading past the end.
        ASSERT_EQ(c.warning == nullptr ? 0u : 1u, log.messages.size()) << c.value;
        if (c.warning != nullptr)
        {
            EXPECT_EQ(c.warning, log.messages[0].text);
            EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
        }
    }
}

TEST(ValueContract, ComponentsAndReferences)
{
    struct Case
    {
        std::vector<float> components;
        const char* warning;
    };
    const float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
    // A single bad component refuses the group, and the one warning lists all components. The NaN
    // case matters because NaN fails every ordered comparison, so a test written as "below low or
    // above high" would let it through.
    const Case kCases[] = {
        {{0.0f, 0.5f, 1.0f, 1.0f}, nullptr},
        {{0.0f, kFloatNaN, 1.0f, 1.0f}, "Light.color: (0, nan, 1, 1) is not in [0, 1e+06]"},
        {{0.0f, 0.0f, 0.0f, -1.0f}, "Light.color: (0, 0, 0, -1) is not in [0, 1e+06]"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        EXPECT_EQ(c.warning == nullptr,
                  KeepsContract("Light.color", c.components.data(), int(c.components.size()), Parsed("[range 0 1e6]")));
        ASSERT_EQ(c.warning == nullptr ? 0u : 1u, log.messages.size());
        if (c.warning != nullptr)
        {
            EXPECT_EQ(c.warning, log.messages[0].text);
        }
    }
    LogCapture log;
    int object = 0;
    // Only [notnull] says something about references: null passes under [finite]. The last
    // argument is the noun that ends the warning, "null is not a string".
    EXPECT_TRUE(KeepsReferenceContract("PlayerPrefs.SetString(key)", &object, Parsed("[notnull]"), "a string"));
    EXPECT_TRUE(KeepsReferenceContract("PlayerPrefs.SetString(key)", nullptr, Parsed("[finite]"), "a string"));
    EXPECT_FALSE(KeepsReferenceContract("PlayerPrefs.SetString(key)", nullptr, Parsed("[notnull]"), "a string"));
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("PlayerPrefs.SetString(key): null is not a string", log.messages[0].text);
}

TEST(ValueContract, TextOfGroups)
{
    // The name is the word in front of the bracket and enumName the word inside it; kinds without
    // a range leave both bounds at 0.
    struct Good
    {
        const char* text;
        ValueContract::Kind kind;
        double low, high;
        const char* name;
        const char* enumName;
    };
    // Extra spaces inside the brackets are accepted, and a named limit can stand for a number,
    // with a minus sign in front if needed.
    const Good kGood[] = {
        {"[finite]", ValueContract::kFinite, 0, 0, "", ""},
        {"[any]", ValueContract::kNone, 0, 0, "", ""},
        {"maxDistance[notnan]", ValueContract::kNotNaN, 0, 0, "maxDistance", ""},
        {"[ range  -1.5 2 ]", ValueContract::kRange, -1.5, 2, "", ""},
        {"[range 0 inf]", ValueContract::kRange, 0, kInf, "", ""},
        {"[range -world world]", ValueContract::kRange, -ValueLimit::kWorld, ValueLimit::kWorld, "", ""},
        {"[range 0 force]", ValueContract::kRange, 0, ValueLimit::kForce, "", ""},
        {"[range 1 pixels]", ValueContract::kRange, 1, ValueLimit::kPixels, "", ""},
        {"key[notnull]", ValueContract::kNotNull, 0, 0, "key", ""},
        {"value [enum DazazEngine.LightType]", ValueContract::kEnum, 0, 0, "value", "DazazEngine.LightType"},
    };
    for (const Good& g : kGood)
    {
        ValueContractWords words;
        std::string error;
        ASSERT_TRUE(ParseValueContract(g.text, words, error)) << g.text << ": " << error;
        EXPECT_EQ(g.kind, words.contract.kind) << g.text;
        EXPECT_EQ(g.low, words.contract.low) << g.text;
        EXPECT_EQ(g.high, words.contract.high) << g.text;
        EXPECT_EQ(g.name, words.name) << g.text;
        EXPECT_EQ(g.enumName, words.enumName) << g.text;
    }
    // The bounds must rise, so "1 1" is refused as well as "1 0", and a reversed pair of names
    // fails in the same way. A limit name must match whole ("worlds" does not) and takes one minus
    // sign at most. Kinds without arguments refuse extra words, and nothing may follow the closing
    // bracket.
    const char* const kBad[] = {"finite",
                                "[]",
                                "[finit]",
                                "[finite 1]",
                                "[range 1]",
                                "[range 1 0]",
                                "[range 1 1]",
                                "[range 0 nan]",
                                "[range a b]",
                                "[any 1]",
                                "[enum]",
                                "[enum A B]",
                                "[notnull] x",
                                "a b[finite]",
                                "[[finite]]",
                                "[range 0 worlds]",
                                "[range --world 0]",
                                "[range world 0]"};
    for (const char* text : kBad)
    {
        ValueContractWords words;
        std::string error;
        EXPECT_FALSE(ParseValueContract(text, words, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::vector<ValueContractWords> groups;
    std::string error;
    ASSERT_TRUE(ParseValueContracts(" key[notnull] value[notnull]  ", groups, error)) << error;
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ("value", groups[1].name);
    // Empty text is valid and yields no groups; the two groups from the call before must be gone
    // from the vector.
    EXPECT_TRUE(ParseValueContracts("", groups, error));
    EXPECT_TRUE(groups.empty());
    // One unclosed group fails the whole text, although the first group is well formed.
    EXPECT_FALSE(ParseValueContracts("[finite] [range 0", groups, error));
}

// Huge floats set by scripts become whole numbers without undefined
// behaviour (the sanitizer tree checks the conversion).
TEST(ValueContract, SaturatingConversionToInt32)
{
    struct Case
    {
        double value;
        int32_t expected;
    };
    // NaN becomes 0, values outside the range stop at the nearest end, and fractions are cut
    // towards zero, so -7.9 gives -7. A bare cast of the first five values would be undefined in
    // C++.
    const Case kCases[] = {
        {kNaN, 0},          {kInf, INT32_MAX},         {-kInf, INT32_MIN},         {1e30, INT32_MAX},
        {-1e30, INT32_MIN}, {2147483647.0, INT32_MAX}, {-2147483648.0, INT32_MIN}, {-7.9, -7},
        {7.9, 7},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, SaturateToInt32(c.value)) << c.value;
}
} // namespace value_contract_tests

namespace value_contract_tests
{
// The named limits are soundness bounds: a world ten million units wide or a
// row two million pixels down passes; a coordinate whose square leaves the
// float range, or a pixel whose position plus size leaves a 32-bit int, does
// not.
TEST(ValueContract, NamedLimitsRefuseOnlyWhatTheFloatMathCannotHold)
{
    // The limit must be exactly a float, or the edge would move when it is rounded. It is the
    // largest float whose square is still finite: the next one up is 2^64, and its square, 2^128,
    // is past the float range.
    const float world = float(ValueLimit::kWorld);
    const float beyond = std::nextafter(world, std::numeric_limits<float>::infinity());
    EXPECT_EQ(ValueLimit::kWorld, double(world));
    EXPECT_TRUE(std::isfinite(world * world));
    EXPECT_FALSE(std::isfinite(beyond * beyond));
    // A position and a size both at the pixel limit still add up to a 32-bit int.
    EXPECT_LE(2.0 * ValueLimit::kPixels, 2147483647.0);
    struct Case
    {
        const char* contract;
        float value;
        bool kept;
    };
    // Both sides of each limit are tried: world itself is kept and the very next float is refused,
    // 1e9 pixels pass and 2e9 do not.
    const Case kCases[] = {
        {"[range -world world]", 2.5e6f, true},  {"[range -world world]", -1e7f, true},
        {"[range -world world]", 1e18f, true},   {"[range -world world]", world, true},
        {"[range -world world]", beyond, false}, {"[range -world world]", 1e20f, false},
        {"[range -world world]", -1e30f, false}, {"[range -force force]", 1e18f, true},
        {"[range -force force]", 1e30f, false},  {"[range -pixels pixels]", 2.5e6f, true},
        {"[range -pixels pixels]", -1e9f, true}, {"[range -pixels pixels]", 2e9f, false},
    };
    for (const Case& c : kCases)
    {
        // The contract and the value go into the trace because the checks below do not print them.
        SCOPED_TRACE(std::string(c.contract) + " " + std::to_string(c.value));
        LogCapture log;
        EXPECT_EQ(c.kept, KeepsContract("Transform.position", &c.value, 1, Parsed(c.contract)));
        EXPECT_EQ(c.kept ? 0u : 1u, log.messages.size());
    }
}

// A float member is compared with its bounds in float, and the warning shows
// the value and the bounds in the shortest text that reads back as them: the
// edge is kept, and a value beside the edge is told apart from it.
TEST(ValueContract, FloatMembersCompareInFloatAndEveryNumberReadsBackAsItself)
{
    struct Case
    {
        const char* contract;
        float value;
        const char* shown; // null: kept
        const char* words;
    };
    // 179.99f is slightly above the double 179.99, so the bound has to be rounded to float before
    // the comparison or its own edge would be refused. The neighbour needs eight digits to read
    // differently from the edge: with six, 179.99002 would print as 179.99. Near a million, floats
    // are 0.0625 apart, so 1000000.06 is the first one above 1e6.
    const Case kCases[] = {
        {"[range 0.01 179.99]", 179.99f, nullptr, ""},
        {"[range 0.01 179.99]", 0.01f, nullptr, ""},
        {"[range 0.01 179.99]", std::nextafter(179.99f, 200.0f), "179.99002", "in [0.01, 179.99]"},
        {"[range 0 1e6]", 1e6f, nullptr, ""},
        {"[range 0 1e6]", 1000000.06f, "1000000.06", "in [0, 1e+06]"},
        {"[range 0 world]", 1e30f, "1e+30", "in [0, 1.8446743e+19]"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.contract);
        LogCapture log;
        // A float through the numeric check, and the same float as a component.
        EXPECT_EQ(c.shown == nullptr, KeepsContract("Camera.fieldOfView", c.value, Parsed(c.contract)));
        EXPECT_EQ(c.shown == nullptr, KeepsContract("Camera.fieldOfView", &c.value, 1, Parsed(c.contract)));
        ASSERT_EQ(c.shown == nullptr ? 0u : 2u, log.messages.size());
        if (c.shown != nullptr)
        {
            EXPECT_EQ(std::string("Camera.fieldOfView: ") + c.shown + " is not " + c.words, log.messages[0].text);
            EXPECT_EQ(std::string("Camera.fieldOfView: (") + c.shown + ") is not " + c.words, log.messages[1].text);
        }
    }
    // A double keeps its own digits.
    LogCapture log;
    // This value would round to exactly 1e6 as a float and pass, so a double has to be compared as
    // a double.
    EXPECT_FALSE(KeepsContract("Light.range", 1000000.0000001, Parsed("[range 0 1e6]")));
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("Light.range: 1000000.0000001 is not in [0, 1e+06]", log.messages[0].text);
    // The description is written into the caller's buffer. All ten digits of the bound have to
    // appear, because a rounded form would not read back as the same number.
    char words[64];
    EXPECT_STREQ("in [0, 2147483647]", DescribeValueContract(Parsed("[range 0 2147483647]"), words, sizeof(words)));
}

// Stands in for the log's clock, so the test can cross the one-second window without waiting.
double gRefusalNow = 0.0;
double ReadRefusalNow()
{
    return gRefusalNow;
}

// A flood of refusals of one member, each of another value, is bounded as one
// kind: the first few warnings, then one count; another member or another
// contract is bounded apart.
TEST(ValueContract, RefusalsAreBoundedPerMemberAndContractWhateverTheirValues)
{
    gRefusalNow = 10.0;
    SetLogRepeatClock(&ReadRefusalNow);
    LogCapture log;
    const ValueContract world = Parsed("[range -world world]");
    for (int i = 0; i < 1000; ++i)
    {
        // The values run from 1e20 to 1e23, all finite floats beyond the world limit, so each of
        // them is refused and no two are alike.
        const float value = 1e20f * float(i + 1);
        EXPECT_FALSE(KeepsContract("Transform.position", &value, 1, world));
        EXPECT_FALSE(KeepsContract("Transform.localScale", &value, 1, world));
    }
    for (int i = 0; i < 100; ++i)
    {
        // The same member as above but under another contract, so these refusals get five shown
        // lines of their own.
        EXPECT_FALSE(KeepsContract("Transform.position", double(i) + 100.5, Parsed("[range 10 20]")));
        EXPECT_FALSE(KeepsReferenceContract("PlayerPrefs.SetString(key)", nullptr, Parsed("[notnull]")));
    }
    // The opening parenthesis picks out the component form, which keeps the [10, 20] refusals of
    // the same member out of this count.
    EXPECT_EQ(kLogRepeatShownPerWindow, log.CountMessages("Transform.position: (", kLogTypeWarning));
    EXPECT_EQ(kLogRepeatShownPerWindow, log.CountMessages("Transform.localScale: (", kLogTypeWarning));
    EXPECT_EQ(kLogRepeatShownPerWindow, log.CountMessages("is not in [10, 20]", kLogTypeWarning));
    // Without a noun from the caller, the warning for a null reference says "an object".
    EXPECT_EQ(kLogRepeatShownPerWindow, log.CountMessages("null is not an object", kLogTypeWarning));
    // Past the 1 s window, the next refusal brings out the count for its own member and contract:
    // 1000 refusals less the 5 shown leave 995.
    gRefusalNow += 1.5;
    const float value = 1e21f;
    EXPECT_FALSE(KeepsContract("Transform.position", &value, 1, world));
    EXPECT_EQ(1, log.CountMessages("repeated 995 more times within 1 s: Transform.position: values that are not in "
                                   "[-1.8446743e+19, 1.8446743e+19]",
                                   kLogTypeWarning));
    // The new value is shown in full, since a new window has begun. The loop also reached 1e21, in
    // its tenth pass, but by then its lines were held back, so exactly one line matches.
    EXPECT_EQ(1, log.CountMessages("Transform.position: (1e+21) is not", kLogTypeWarning));
    // Takes the test's clock out again, since the setting outlives this test and gRefusalNow no
    // longer moves.
    SetLogRepeatClock(nullptr);
}
} // namespace value_contract_tests
