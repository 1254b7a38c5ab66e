/*
 * Compares the JSON of the connect events and of the common header with exact texts, and checks
 * the sign of the local time offset. Events go through Wrapped, which serializes them with the
 * "analytics" prefix. The header tests fill one set of common values and serialize it twice,
 * before and after the optional members are set. The time zone test changes the process
 * environment and restores it at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "Runtime/Cloud/ConnectEvents.h"

namespace connect_events_tests
{
using namespace DazazEngine::Connect;
using DazazEngine::CloudWebService::SerializeEvent;

// The prefix is passed for every version, but version 0 ignores it: the same start event gives
// "analytics.appStart.v1" by default and plain "appStart" with version 0.
std::string Wrapped(const CloudServiceEvent& event, UInt32 version = 1)
{
    core::string out(kMemString);
    SerializeEvent(event, out, version, "analytics");
    return out.c_str();
}

TEST(ConnectEvents, EventsWriteTheirMembersInTheVersionedWrapper)
{
    AppStartEvent start;
    start.ts = 1700000000123ull;
    EXPECT_EQ(1, start.flags);
    EXPECT_EQ(R"({"type":"analytics.appStart.v1","msg":{"ts":1700000000123}})", Wrapped(start));
    EXPECT_EQ(R"({"type":"appStart","ts":1700000000123})", Wrapped(start, 0));
    EXPECT_EQ(1, AppStopEvent().flags);

    AppInstallEvent install;
    install.engineVersion = "5.6.6f2";
    install.appVersion = "1.0";
    EXPECT_EQ(R"({"type":"analytics.appInstall.v1","msg":{"ts":0,"dazaz_ver":"5.6.6f2","app_ver":"1.0"}})",
              Wrapped(install));

    // Only what changed.
    AppUpdateEvent update;
    // The app version stays unset and its member is left out of the text.
    update.engineVersion = "5.6.6f2";
    EXPECT_EQ(R"({"type":"analytics.appUpdate.v1","msg":{"ts":0,"dazaz_ver":"5.6.6f2"}})", Wrapped(update));
}

TEST(ConnectEvents, AppRunningAlwaysHasDurationAndOffsetAndOtherwiseOnlyNonZeroValues)
{
    // 59.9 s of foreground time: the client divides the milliseconds.
    AppRunningEvent running(static_cast<UInt32>(59900 / 1000), 0, 0, 0);
    running.localTimeOffsetMs = -28800000;
    EXPECT_EQ(0, running.flags);
    EXPECT_EQ(R"({"type":"analytics.appRunning.v1","msg":{"ts":0,"duration":59,"local_time_offset":-28800000}})",
              Wrapped(running));
    // The third value is zero and leaves no member behind, while the offset is written even when
    // it is 0.
    AppRunningEvent all(1, 2, 0, 4);
    EXPECT_EQ(
        R"({"type":"analytics.appRunning.v1","msg":{"ts":0,"duration":1,"focus_duration":2,"user_duration":4,"local_time_offset":0}})",
        Wrapped(all));
}

TEST(CommonHeader, WritesTheFixedMembersAndOnlyTheSetOptionalOnes)
{
    CommonValues values;
    values.appid = "local.0123456789abcdef0123456789abcdef";
    values.userid = "u1";
    // The largest signed 64-bit value. Passing through a double would turn it into
    // 9223372036854775808, so the exact digits prove that it is written as an integer.
    values.sessionid = 9223372036854775807ull;
    SetFixedCommonValues(values);
    const CommonHeader header(values);
    // A release build without a build GUID or a device id.
    EXPECT_EQ(
        R"({"appid":"local.0123456789abcdef0123456789abcdef","userid":"u1","sessionid":9223372036854775807,"platform":"iPhonePlayer","platformid":8,"sdk_ver":"u5.6.6f2"})",
        std::string(header.ToJsonText().c_str()));

    // The header was built before these assignments and still writes them, so it reads the values
    // when it is serialized. The values must therefore outlive the header.
    values.debugDevice = true;
    values.localprojectid = "lp";
    values.buildGuid = "bg";
    values.deviceid = "dev";
    core::string body(kMemString);
    BuildConfigRequestBody(header, "common", body);
    EXPECT_EQ(
        R"({"common":{"appid":"local.0123456789abcdef0123456789abcdef","userid":"u1","sessionid":9223372036854775807,"platform":"iPhonePlayer","platformid":8,"sdk_ver":"u5.6.6f2","debug_device":true,"localprojectid":"lp","build_guid":"bg","deviceid":"dev"}})",
        std::string(body.c_str()));
}

TEST(ConnectEvents, LocalTimeOffsetHasTheServicesSign)
{
    const char* saved = std::getenv("TZ");
    // Copied because setenv may invalidate the text getenv returned; afterwards the old pointer
    // serves only as a null check.
    const std::string previous = saved != nullptr ? saved : "";
    const struct
    {
        const char* zone;
        // POSIX zone texts count hours west of UTC as positive, and the offset has the same sign:
        // "XXX-8" lies eight hours east and gives -8 * 3600 * 1000 = -28800000.
        SInt32 expected;
    } cases[] = {{"UTC", 0}, {"XXX-8", -28800000}, {"XXX+5", 18000000}};
    for (const auto& c : cases)
    {
        setenv("TZ", c.zone, 1);
        tzset();
        // A failed EXPECT lets the loop go on, so the code that restores the zone for later tests
        // is still reached.
        EXPECT_EQ(c.expected, GetLocalTimeOffsetMs()) << c.zone;
    }
    if (saved != nullptr)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
} // namespace connect_events_tests
