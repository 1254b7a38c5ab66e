#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/log/ValueContractText.h"
#include "tests/support/LogCapture.h"

namespace value_contract_tests
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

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
    static const int64_t kModes[] = {0, 1, 3};
    ValueContract mode = Parsed("[enum Mode]");
    mode.enumName = "Mode";
    mode.enumValues = kModes;
    mode.enumCount = 3;
    struct Case
    {
        ValueContract contract;
        double value;
        const char* warning; // null: kept
    };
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
    EXPECT_TRUE(KeepsReferenceContract("PlayerPrefs.SetString(key)", &object, Parsed("[notnull]"), "a string"));
    EXPECT_TRUE(KeepsReferenceContract("PlayerPrefs.SetString(key)", nullptr, Parsed("[finite]"), "a string"));
    EXPECT_FALSE(KeepsReferenceContract("PlayerPrefs.SetString(key)", nullptr, Parsed("[notnull]"), "a string"));
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("PlayerPrefs.SetString(key): null is not a string", log.messages[0].text);
}

TEST(ValueContract, TextOfGroups)
{
    struct Good
    {
        const char* text;
        ValueContract::Kind kind;
        double low, high;
        const char* name;
        const char* enumName;
    };
    const Good kGood[] = {
        {"[finite]", ValueContract::kFinite, 0, 0, "", ""},
        {"[any]", ValueContract::kNone, 0, 0, "", ""},
        {"maxDistance[notnan]", ValueContract::kNotNaN, 0, 0, "maxDistance", ""},
        {"[ range  -1.5 2 ]", ValueContract::kRange, -1.5, 2, "", ""},
        {"[range 0 inf]", ValueContract::kRange, 0, kInf, "", ""},
        {"[range -world world]", ValueContract::kRange, -ValueLimit::kWorld, ValueLimit::kWorld, "", ""},
        {"[range 0 force]", ValueContract::kRange, 0, ValueLimit::kForce, "", ""},
        {"[range 1 pixels]", ValueContract::kRange, 1, ValueLimit::kPixels, "", ""},
        {"[range 0 transforms]", ValueContract::kRange, 0, ValueLimit::kTransforms, "", ""},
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
    EXPECT_TRUE(ParseValueContracts("", groups, error));
    EXPECT_TRUE(groups.empty());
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
    const Case kCases[] = {
        {kNaN, 0},          {kInf, INT32_MAX},         {-kInf, INT32_MIN},         {1e30, INT32_MAX},
        {-1e30, INT32_MIN}, {2147483647.0, INT32_MAX}, {-2147483648.0, INT32_MIN}, {-7.9, -7},
        {7.9, 7},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, SaturateToInt32(c.value)) << c.value;
}
} // namespace value_contract_tests
