#pragma once

#include "Runtime/Cloud/BaseDazazConnectClient.h"
#include "Runtime/Cloud/CloudServiceEvent.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

namespace DazazEngine::Connect
{
using CloudWebService::CloudServiceEvent;
using CloudWebService::EventJsonWriter;

// The application lifecycle events the analytics client posts.
class AppStartEvent : public CloudServiceEvent
{
public:
    AppStartEvent() : CloudServiceEvent("appStart", 1) {}
};

class AppStopEvent : public CloudServiceEvent
{
public:
    AppStopEvent() : CloudServiceEvent("appStop", 1) {}
};

// Carries the engine and application versions; an empty one is left out.
class AppInstallEvent : public CloudServiceEvent
{
public:
    AppInstallEvent() : CloudServiceEvent("appInstall", 1) {}
    void WriteFields(EventJsonWriter& writer) const override;

    core::string engineVersion{kMemCloudService};
    core::string appVersion{kMemCloudService};

protected:
    explicit AppInstallEvent(const char* name) : CloudServiceEvent(name, 1) {}
};

// Names only the versions that changed.
class AppUpdateEvent : public AppInstallEvent
{
public:
    AppUpdateEvent() : AppInstallEvent("appUpdate") {}
};

class AppRunningEvent : public CloudServiceEvent
{
public:
    // Durations in seconds.
    AppRunningEvent(UInt32 duration, UInt32 focusDuration, UInt32 playDuration, UInt32 userDuration)
        : CloudServiceEvent("appRunning", 0), duration(duration), focusDuration(focusDuration),
          playDuration(playDuration), userDuration(userDuration)
    {
    }
    void WriteFields(EventJsonWriter& writer) const override;

    UInt32 duration;
    UInt32 focusDuration;
    UInt32 playDuration;
    UInt32 userDuration;
    SInt32 localTimeOffsetMs = 0;
};

// The header that identifies application, user, session and platform: the
// event queue's session header and the configuration request's body.
class CommonHeader
{
public:
    static constexpr const char* kPlatform = "iPhonePlayer";
    static constexpr UInt32 kPlatformId = 8;

    explicit CommonHeader(const CommonValues& values) : m_Values(values) {}
    void WriteJson(EventJsonWriter& writer) const;
    core::string ToJsonText() const;

private:
    const CommonValues& m_Values;
};

// "u" and the engine version.
core::string GetSdkVersionText();
// Sets the header's platform, platform id and sdk version.
void SetFixedCommonValues(CommonValues& values);
// {"<key>": <header>} as one line.
void BuildConfigRequestBody(const CommonHeader& header, const char* key, core::string& out);
// Local time minus UTC in the sign the service expects: UTC+8 gives
// -28,800,000.
SInt32 GetLocalTimeOffsetMs();
} // namespace DazazEngine::Connect
