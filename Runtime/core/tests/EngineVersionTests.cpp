/*
 * Checks that version text is parsed into numeric fields, that malformed text logs one error yet
 * still returns the fields read so far, and that versions compare field by field. Parsing cases go
 * through ParseEngineVersion under a log capture, and the ordering cases compare two parsed
 * results.
 */
#include <string>

#include <gtest/gtest.h>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/EngineVersion.h"
#include "tests/support/LogCapture.h"

namespace
{
struct ParseCase
{
    const char* text;
    // Listed as major, minor, patch, release type and revision. The rows give type 0 for 'a', 2
    // for 'f', 3 for 'p' and 4 for 'x'.
    EngineVersion expected;
    const char* error; // the error message expected, or null for none
};

TEST(EngineVersion, ParsesFieldsAndLogsErrors)
{
    // Text that ends before a release type gets type 2, as if it were 'f', with revision 0, but an
    // error before that point leaves the type at 0: compare "5" with "5,6". Digits after 'x' are
    // not stored, and text after the revision, such as " (6bac21139588)", is ignored without an
    // error.
    const ParseCase cases[] = {
        {"5.6.6f2", {5, 6, 6, 2, 2}, nullptr},
        {"5.0.0a1", {5, 0, 0, 0, 1}, nullptr},
        {"5.0.0x7", {5, 0, 0, 4, 0}, nullptr},
        {"2017.1", {2017, 1, 0, 2, 0}, nullptr},
        {"5", {5, 0, 0, 2, 0}, nullptr},
        {"5.6", {5, 6, 0, 2, 0}, nullptr},
        {"5.6.6F2", {5, 6, 6, 2, 2}, nullptr},
        {"5.6.6P3", {5, 6, 6, 3, 3}, nullptr},
        {"5.6.6f2 (6bac21139588)", {5, 6, 6, 2, 2}, nullptr},
        {"", {0, 0, 0, 2, 0}, nullptr},
        {"5,6", {5, 0, 0, 0, 0}, "Invalid version provided - separator (.) or end of string expected, got ,"},
        {"5.6.6q1",
         {5, 6, 6, 0, 0},
         "Invalid version provided - release type(a|b|f|p|x) or end of string expected, got q"},
        {"5.x", {5, 0, 0, 0, 0}, "Invalid version provided - number digit(0 - 9) or end of string expected, got x"},
        {"v5", {0, 0, 0, 0, 0}, "Invalid version provided - number digit(0 - 9) or end of string expected, got v"},
        {"5.6.6f", {5, 6, 6, 2, 0}, nullptr},
        {"5.6.6f.", {5, 6, 6, 2, 0}, "Invalid version provided - number digit(0 - 9) or end of string expected, got ."},
    };
    for (const ParseCase& c : cases)
    {
        // Created anew for each case, so the message count covers a single parse.
        LogCapture log;
        EngineVersion v = ParseEngineVersion(c.text);
        EXPECT_EQ(v, c.expected) << '"' << c.text << "\" gave " << v.major << '.' << v.minor << '.' << v.patch
                                 << " type " << v.releaseType << " rev " << v.revision;
        if (c.error == nullptr)
        {
            EXPECT_TRUE(log.messages.empty()) << c.text << " logged: " << log.ConsoleText();
            continue;
        }
        // Stops the test if no message was logged, because the next lines index the first one.
        ASSERT_EQ(log.messages.size(), 1u) << c.text;
        EXPECT_EQ(log.messages[0].text, c.error);
        EXPECT_EQ(log.messages[0].type, kLogTypeError);
    }
}

TEST(EngineVersion, OrderComparesFieldsInTurn)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool less;
    };
    // Fields compare as numbers, so patch 6 is below 10 although "10" sorts first as text. The
    // release type outranks the revision, which puts f9 before p3, and the letter's case makes no
    // difference.
    const Case cases[] = {
        {"5.0.0a1", "5.0.0b1", true},  {"5.0.0b1", "5.0.0f1", true},  {"5.0.0f9", "5.0.0p3", true},
        {"5.0.0p3", "5.0.0f9", false}, {"5.6.6f2", "5.6.6F2", false}, {"4.7.2f1", "5.0.0a1", true},
        {"5.0.0a1", "4.7.2f1", false}, {"5.6.6f2", "5.6.10f1", true}, {"2017.1", "5.6.6f2", false},
        {"5.0.0f1", "5.0.0f2", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseEngineVersion(c.a) < ParseEngineVersion(c.b), c.less) << c.a << " < " << c.b;
    EXPECT_EQ(ParseEngineVersion("5.6.6F2"), ParseEngineVersion("5.6.6f2"));
}
} // namespace
