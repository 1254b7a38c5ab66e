/*
 * Checks the property list parser and the mutable dictionary behind it. Text goes through Parse
 * and comes back as a tree of reference-counted nodes, or as a null reference when anything in it
 * is malformed; there is no partial result. The tests then read the nodes through typed accessors,
 * and finally build a dictionary by hand to check how keys are replaced.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ios/NSPropertyList.h"

namespace property_list_tests
{
// Passes the length along with the bytes, so the parser is not to count on a terminator; empty
// text arrives with length 0.
NSPlistRef Parse(const std::string& text)
{
    return NSPropertyListFromData(reinterpret_cast<const UInt8*>(text.data()), text.size());
}

TEST(PropertyList, ReadsEveryKindInDocumentOrder)
{
    const NSPlistRef root = Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\">\n"
                                  "<plist version=\"1.0\">\n<!-- profile -->\n<dict>\n"
                                  "  <key>Name</key><string>Harbour &amp; Co &#x263A;</string>\n"
                                  "  <key>Count</key><integer>-42</integer>\n"
                                  "  <key>Ratio</key><real>2.5</real>\n"
                                  "  <key>On</key><true/>\n"
                                  "  <key>Off</key><false/>\n"
                                  "  <key>Created</key><date>2001-01-02T00:00:10Z</date>\n"
                                  "  <key>Blob</key><data>AAEC/w==</data>\n"
                                  "  <key>List</key><array><string>a</string><array/><dict/></array>\n"
                                  "  <key>Empty</key><string/>\n"
                                  "</dict>\n</plist>\n");
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->isDictionary());
    ASSERT_EQ(9u, root->count());
    EXPECT_EQ("Name", root->entries()[0].first->stringValue());
    // Both escapes are decoded: the named one to "&", the numeric one to U+263A, which is three
    // bytes in UTF-8.
    EXPECT_EQ("Harbour & Co \xE2\x98\xBA", root->objectForKey("Name")->stringValue());
    EXPECT_EQ(-42, root->objectForKey("Count")->longLongValue());
    // These are Objective-C type codes, "q" for long long and "c" for char. The code is what tells
    // a boolean from an integer once both are numbers.
    EXPECT_EQ(std::string("q"), root->objectForKey("Count")->objCType());
    EXPECT_EQ(2.5, root->objectForKey("Ratio")->doubleValue());
    EXPECT_TRUE(root->objectForKey("On")->boolValue());
    EXPECT_EQ(std::string("c"), root->objectForKey("On")->objCType());
    EXPECT_FALSE(root->objectForKey("Off")->boolValue());
    // Dates count seconds from 2001-01-01 00:00:00 UTC, so one day and ten seconds later is 86400
    // + 10.
    EXPECT_EQ(86410.0, root->objectForKey("Created")->timeIntervalSinceReferenceDate());
    // Base64: "AAEC" holds 0, 1, 2 and "/w==" the single byte 255.
    EXPECT_EQ((std::vector<UInt8>{0, 1, 2, 255}), root->objectForKey("Blob")->bytes());
    const NSPlistRef list = root->objectForKey("List");
    ASSERT_EQ(3u, list->count());
    EXPECT_TRUE(list->items()[1]->isArray());
    EXPECT_TRUE(list->items()[2]->isDictionary());
    EXPECT_EQ("", root->objectForKey("Empty")->stringValue());
    EXPECT_EQ(nullptr, root->objectForKey("Missing"));
}

TEST(PropertyList, MalformedTextGivesNothing)
{
    // Among them are a missing plist element, a key without a value, a string where a key belongs,
    // trailing characters, an integer beyond 64 bits, a thirteenth month, an unknown entity and
    // tags that do not close.
    const char* cases[] = {
        "",
        "<dict></dict>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>a</string><string>b</string></dict></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><integer>99999999999999999999</integer></plist>",
        "<plist><data>AA*A</data></plist>",
        "<plist><date>2001-13-01T00:00:00Z</date></plist>",
        "<plist><string>a &bogus; b</string></plist>",
        "<plist><string>unterminated",
        "<plist><array><string>a</string></plist>",
        "<plist><unknown/></plist>",
        "<plist><string>a</string>",
    };
    for (const char* text : cases)
        EXPECT_FALSE(Parse(text)) << text;
    // Nesting deeper than the limit is refused rather than followed.
    std::string deep = "<plist>";
    for (int i = 0; i < 600; ++i)
        deep += "<array>";
    EXPECT_FALSE(Parse(deep));
}

TEST(PropertyList, DictionariesReplaceStringKeysInPlace)
{
    NSPlistRef dictionary = NSPlistObject::Dictionary();
    dictionary->setObjectForKey(NSPlistObject::NumberWithInt(1), "a");
    dictionary->setObjectForKey(NSPlistObject::NumberWithInt(2), "b");
    // Replaces the value but keeps the place: the entries are then "a" = 3 and "b" = 2, still two
    // of them.
    dictionary->setObjectForKey(NSPlistObject::NumberWithInt(3), "a");
    ASSERT_EQ(2u, dictionary->count());
    EXPECT_EQ("a", dictionary->entries()[0].first->stringValue());
    EXPECT_EQ(3, dictionary->objectForKey("a")->intValue());
    // Keys that are not strings stay apart.
    dictionary->setObjectForKey(NSPlistObject::NumberWithInt(4), NSPlistObject::NumberWithInt(7));
    EXPECT_EQ(3u, dictionary->count());
}
} // namespace property_list_tests
