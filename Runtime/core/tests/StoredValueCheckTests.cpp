/*
 * Tests the check applied to values read from stored data: a value that meets its contract is
 * kept, and another is replaced by the caller's fallback with one error line naming the file,
 * object, field and contract. Scalars, whole numbers and vectors take the same contracts. The last
 * test replaces the log's clock to show that a flood of such lines is cut down to a few and a
 * count.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Runtime/core/log/LogRepeatBound.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/strings/FormatString.h"
#include "tests/support/LogCapture.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Hostile values against each kind of contract: what is kept and the line.
TEST(StoredValueCheckTest, EachContractKeepsWhatHoldsAndNamesTheFileObjectAndField)
{
    struct Case
    {
        StoredValueContract contract;
        float stored, kept;
        const char* line; // empty: no line
    };
    // The fallback of 2 lies outside [0, 1] and is used all the same, so a fallback is not held to
    // the contract. The edge case 179.99f is about 179.9900055 as a double, so comparing it in
    // double with 179.99 would refuse it; 179.99002f is the next float up.
    const Case cases[] = {
        {StoredValueContract::Finite(), 1e38f, 1e38f, ""},
        {StoredValueContract::Finite(), kNaN, 2.0f, "nan is not finite; 2 is used"},
        {StoredValueContract::Finite(), -kInf, 2.0f, "-inf is not finite; 2 is used"},
        {StoredValueContract::AtLeast(0), 0.0f, 0.0f, ""},
        {StoredValueContract::AtLeast(0), -1.0f, 2.0f, "-1 is not at least 0; 2 is used"},
        {StoredValueContract::AtLeast(0), kInf, 2.0f, "inf is not at least 0; 2 is used"},
        {StoredValueContract::Above(0), 0.0f, 2.0f, "0 is not above 0; 2 is used"},
        {StoredValueContract::Above(0), 1e-30f, 1e-30f, ""},
        {StoredValueContract::Above(0), kNaN, 2.0f, "nan is not above 0; 2 is used"},
        {StoredValueContract::Between(0, 1), 1.0f, 1.0f, ""},
        {StoredValueContract::Between(0, 1), 1.5f, 2.0f, "1.5 is not in [0, 1]; 2 is used"},
        {StoredValueContract::Between(0, 1), -1e-7f, 2.0f, "-1e-07 is not in [0, 1]; 2 is used"},
        {StoredValueContract::Between(0, 1), kNaN, 2.0f, "nan is not in [0, 1]; 2 is used"},
        // A float field is compared with its bounds in float, and the line
        // tells a value beside the edge from the edge.
        {StoredValueContract::Between(0.01, 179.99), 179.99f, 179.99f, ""},
        {StoredValueContract::Between(0.01, 179.99), 179.99002f, 2.0f, "179.99002 is not in [0.01, 179.99]; 2 is used"},
        {StoredValueContract::Between(0, 1e6), 1000000.06f, 2.0f, "1000000.06 is not in [0, 1e+06]; 2 is used"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture per case lets the message count stand for that case alone. The field
        // name is the same throughout and lines are bounded per field and contract, so a table
        // with many refusals of one contract would run into that bound; here none has more than
        // three.
        LogCapture log;
        const float kept = StoredValueCheck::Check(StoredValueSite("data/hero.json", "skeleton 'hero'"), "bones[2].x",
                                                   c.stored, c.contract, 2.0f);
        // Plain equality works even for the NaN cases, since a refused NaN comes back as 2.
        EXPECT_EQ(c.kept, kept) << c.line;
        if (c.line[0] == '\0')
            EXPECT_TRUE(log.messages.empty()) << c.stored;
        else
        {
            ASSERT_EQ(1u, log.messages.size()) << c.line;
            EXPECT_EQ(std::string("data/hero.json: skeleton 'hero': bones[2].x ") + c.line, log.messages[0].text);
            EXPECT_EQ(kLogTypeError, log.messages[0].type);
        }
    }
}

TEST(StoredValueCheckTest, WholeNumbersAndVectorsFollowTheSameContracts)
{
    LogCapture log;
    EXPECT_EQ(3, StoredValueCheck::Check(StoredValueSite("QualitySettings", "quality settings"), "m_CurrentQuality", 3,
                                         StoredValueContract::Between(0, 5), 0));
    EXPECT_EQ(0, StoredValueCheck::Check(StoredValueSite("QualitySettings", "quality settings"), "m_CurrentQuality", 6,
                                         StoredValueContract::Between(0, 5), 0));
    // One bad component refuses the whole vector: only the 0 breaks the contract, but the line
    // shows all three values and all three fallbacks.
    float size[3] = {1, 0, 2};
    const float unit[3] = {1, 1, 1};
    EXPECT_FALSE(StoredValueCheck::CheckComponents(StoredValueSite("f", "box"), "m_Size", size, 3,
                                                   StoredValueContract::Above(0), unit));
    EXPECT_EQ(1.0f, size[1]);
    float finite[2] = {1e30f, -1e30f};
    EXPECT_TRUE(StoredValueCheck::CheckComponents(StoredValueSite("f", "box"), "m_Offset", finite, 2,
                                                  StoredValueContract::Finite(), unit));
    ASSERT_EQ(2u, log.messages.size());
    EXPECT_EQ("QualitySettings: quality settings: m_CurrentQuality 6 is not in [0, 5]; 0 is used",
              log.messages[0].text);
    EXPECT_EQ("f: box: m_Size (1, 0, 2) is not above 0 in every component; (1, 1, 1) is used", log.messages[1].text);
}

// The log takes its clock as a plain function, so the time the test sets has to live in a global.
double gStoredNow = 0.0;
double ReadStoredNow()
{
    return gStoredNow;
}

// A scene of many objects that hold the same damaged field says the first few
// lines, then one count, whatever each value is.
TEST(StoredValueCheckTest, LinesAreBoundedPerFieldAndContract)
{
    gStoredNow = 5.0;
    SetLogRepeatClock(&ReadStoredNow);
    LogCapture log;
    // All 300 refusals fall in one instant, with a different object and value each time. Five
    // lines are shown and 295 are counted, so neither the object nor the value splits the bound.
    for (int i = 0; i < 300; ++i)
        StoredValueCheck::Check(StoredValueSite("scene", FormatString("object %d", i)), "m_Width", -1.0f - float(i),
                                StoredValueContract::AtLeast(0), 0.0f);
    StoredValueCheck::Check(StoredValueSite("scene", "other"), "m_Height", -1.0f, StoredValueContract::AtLeast(0),
                            0.0f);
    // The text "m_Width -" matches only lines that show a value; the count line says "m_Width
    // values" and is not included.
    EXPECT_EQ(kLogRepeatShownPerWindow, log.CountMessages("m_Width -", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_Height -1 is not at least 0", kLogTypeError));
    // Two seconds pass the 1 s window. The next refusal then brings out the count of the held-back
    // lines and is itself shown, which makes one more than the bound.
    gStoredNow += 2.0;
    StoredValueCheck::Check(StoredValueSite("scene", "last"), "m_Width", -2.0f, StoredValueContract::AtLeast(0), 0.0f);
    EXPECT_EQ(1, log.CountMessages("repeated 295 more times within 1 s: stored m_Width values that are not at least 0",
                                   kLogTypeError));
    EXPECT_EQ(kLogRepeatShownPerWindow + 1, log.CountMessages("m_Width -", kLogTypeError));
    // The clock is shared by the whole process; left in place, it would stand still at 7 for the
    // tests that follow.
    SetLogRepeatClock(nullptr);
}
} // namespace
