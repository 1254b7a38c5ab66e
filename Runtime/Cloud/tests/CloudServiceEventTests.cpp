/*
 * Compares the JSON text of cloud events, character by character, with the expected output. The
 * protocol version passed to SerializeEvent decides the layout: version 0 writes the members
 * beside the type, while the higher versions tried here add a version suffix to the type and move
 * the members into "msg".
 */
#include <gtest/gtest.h>

#include "Runtime/Cloud/CloudServiceEvent.h"

using namespace DazazEngine::CloudWebService;

namespace cloud_event_tests
{
struct SerializeCase
{
    UInt32 version;
    // May be null, and then the type starts with the event's own name.
    const char* prefix;
    const char* expected;
};

TEST(CloudServiceEvent, TypeAndMembersFollowTheProtocolVersion)
{
    const SerializeCase cases[] = {
        {0, nullptr, "{\"type\":\"appStart\",\"ts\":0}"},
        {3, nullptr, "{\"type\":\"appStart.v3\",\"msg\":{\"ts\":0}}"},
        {2, "analytics", "{\"type\":\"analytics.appStart.v2\",\"msg\":{\"ts\":0}}"},
    };
    CloudServiceEvent event("appStart", 0);
    for (const SerializeCase& c : cases)
    {
        core::string text;
        SerializeEvent(event, text, c.version, c.prefix);
        EXPECT_STREQ(c.expected, text.c_str()) << c.version;
    }
}

TEST(CloudServiceEvent, TextsAreEscapedAndTimesWrittenWhole)
{
    CloudServiceEvent event("say \"hi\"\n\x01", 0);
    // Too large for 32 bits, so a narrowed timestamp would show up as different digits.
    event.ts = 1700000000123ull;
    core::string text;
    SerializeEvent(event, text, 0, nullptr);
    EXPECT_STREQ("{\"type\":\"say \\\"hi\\\"\\n\\u0001\",\"ts\":1700000000123}", text.c_str());
}

TEST(CloudServiceEvent, DataErrorEventListsTwoEmptyEntriesBeforeFilling)
{
    // The event is serialized just as constructed, which shows that both file entries are written
    // even while their names are empty and their numbers zero.
    DataErrorEvent event;
    EXPECT_EQ(1, event.flags);
    core::string text;
    SerializeEvent(event, text, 0, nullptr);
    EXPECT_STREQ("{\"type\":\"error\",\"ts\":0,\"name\":\"delete_failed\",\"custom_params\":{\"path\":\"\","
                 "\"folder\":\"\",\"files\":[{\"name\":\"\",\"result\":0,\"locked\":0},"
                 "{\"name\":\"\",\"result\":0,\"locked\":0}]}}",
                 text.c_str());
}
} // namespace cloud_event_tests
