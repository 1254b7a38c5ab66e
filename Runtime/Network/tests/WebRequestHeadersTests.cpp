/*
 * Checks the header store used for requests and responses: which names and values it accepts, how
 * repeated names merge, how response text is split into entries and how error codes turn into
 * text. The tests that store headers build their own HeaderHelper, so nothing carries over between
 * them. Lookups ignore the case of a name throughout.
 */
#include <gtest/gtest.h>

#include "Runtime/Network/WebRequestHeaders.h"

TEST(WebRequestHeaders, SetHeaderValidatesNameValueAndProtectedNames)
{
    // Rows that break two rules fix the order of the checks: name characters, then value
    // characters, then protected names. "Proxy-" with "a\tb" therefore reports its value, not its
    // name.
    struct Case
    {
        std::string name;
        std::string value;
        int expected;
    } cases[] = {
        {"X-Good", "plain value", kWebErrorOK},
        {"X-Folded", "first\r\n second", kWebErrorOK},
        {"X-Folded-Tab", "first\r\n\tsecond", kWebErrorOK},
        {"X-Quoted", "\"a(b)\"", kWebErrorOK},
        {"X-Escaped", "\"a\\\"b\"", kWebErrorOK},
        {"X-Empty", "", kWebErrorOK},
        {"", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Bad Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Bad:Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Bad\"Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Bad\x7FName", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X-Tab", "a\tb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Comment", "a(b)", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Backslash", "a\\b", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Bare-CR", "a\rb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-CRLF-No-Fold", "a\r\nb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-LF", "a\nb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Open-Quote", "\"abc", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-High", "caf\xC3\xA9", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Control-In-Quotes", "\"a\x01\"", kWebErrorHeaderValueContainsInvalidCharacters},
        {"Bad Name", "a\tb", kWebErrorHeaderNameContainsInvalidCharacters}, // the name is checked first
        {"SEC-Fetch", "v", kWebErrorCannotOverrideSystemHeaders},
        {"Proxy-Authorization", "v", kWebErrorCannotOverrideSystemHeaders},
        {"Host", "v", kWebErrorCannotOverrideSystemHeaders},
        {"host", "v", kWebErrorCannotOverrideSystemHeaders},
        {"CONTENT-LENGTH", "1", kWebErrorCannotOverrideSystemHeaders},
        {"x-dazaz-version", "1", kWebErrorCannotOverrideSystemHeaders},
        {"Proxy-", "a\tb", kWebErrorHeaderValueContainsInvalidCharacters}, // the value before the name's class
    };
    for (const Case& c : cases)
    {
        // A fresh store for each row, so that a refused header can be shown to leave nothing
        // behind.
        HeaderHelper headers;
        EXPECT_EQ(headers.SetHeader(c.name, c.value, true), c.expected) << c.name;
        if (c.expected == kWebErrorOK)
            ASSERT_NE(headers.Find(c.name), nullptr) << c.name;
        else
            EXPECT_TRUE(headers.Headers().empty()) << c.name;
    }
}

TEST(WebRequestHeaders, RepeatedNamesJoinOrReplaceIgnoringCase)
{
    HeaderHelper headers;
    // With false as the last argument a repeated name is appended after a comma without a space:
    // "a" then "b" reads back as "a,b". True replaces the whole value.
    EXPECT_EQ(headers.SetHeader("Accept", "a", false), kWebErrorOK);
    EXPECT_EQ(headers.SetHeader("accept", "b", false), kWebErrorOK);
    ASSERT_NE(headers.Find("ACCEPT"), nullptr);
    EXPECT_EQ(*headers.Find("ACCEPT"), "a,b");
    EXPECT_EQ(headers.SetHeader("Accept", "c", true), kWebErrorOK);
    EXPECT_EQ(*headers.Find("Accept"), "c");
    EXPECT_EQ(headers.Headers().size(), 1u);
    headers.AddHeader("B-Name", "1", true);
    EXPECT_EQ(headers.ToString(), "Accept: c\r\nB-Name: 1\r\n");
}

TEST(WebRequestHeaders, ParsesThePlatformResponseHeaderText)
{
    HeaderHelper headers;
    headers.ParseResponseHeaders("Status: HTTP/1.1 302 Found\nLocation: http://x/y \nno colon line\n"
                                 "Set-Cookie: a=1\nSet-Cookie: b=2\nEmpty:\n");
    ASSERT_NE(headers.Find("status"), nullptr);
    EXPECT_EQ(*headers.Find("status"), "HTTP/1.1 302 Found");
    EXPECT_EQ(*headers.Find("Location"), "http://x/y "); // trailing spaces kept
    EXPECT_EQ(*headers.Find("Set-Cookie"), "a=1,b=2");
    // Present but empty differs from absent: Find gives a pointer to an empty string here and null
    // for a name that was not stored.
    ASSERT_NE(headers.Find("Empty"), nullptr);
    EXPECT_EQ(*headers.Find("Empty"), "");
    EXPECT_EQ(headers.Find("no colon line"), nullptr);

    HeaderHelper blank;
    blank.ParseResponseHeaders(" \r\n\t");
    EXPECT_TRUE(blank.Headers().empty());
}

TEST(WebRequestHeaders, ErrorTexts)
{
    EXPECT_STREQ(GetWebErrorString(2), "Unknown Error");
    EXPECT_STREQ(GetWebErrorString(34), "Cannot override system-specified headers");
    EXPECT_STREQ(GetWebErrorString(38), "No Internet Connection");
    // Codes without a text give null, not an empty string, so a caller has to test the pointer
    // before printing it.
    EXPECT_EQ(GetWebErrorString(0), nullptr);
    EXPECT_EQ(GetWebErrorString(1), nullptr);
    EXPECT_EQ(GetWebErrorString(39), nullptr);
}
