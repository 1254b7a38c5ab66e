/*
 * Renders the application lifecycle events and the identifying common header as JSON. Optional
 * members are left out rather than written empty or zero, so a reader must treat a missing key as
 * "not set". SetFixedCommonValues should run before a header is rendered, since it supplies the
 * platform and sdk fields that WriteJson always writes.
 */
#include "Runtime/Cloud/ConnectEvents.h"

#include <ctime>

#include "Runtime/Cloud/EventJsonWriter.h"
#include "Runtime/core/utilities/EngineVersion.h"

namespace DazazEngine::Connect
{
void AppInstallEvent::WriteFields(EventJsonWriter& writer) const
{
    CloudServiceEvent::WriteFields(writer);
    if (!engineVersion.empty())
    {
        writer.Key("dazaz_ver");
        writer.String(engineVersion);
    }
    if (!appVersion.empty())
    {
        writer.Key("app_ver");
        writer.String(appVersion);
    }
}

void AppRunningEvent::WriteFields(EventJsonWriter& writer) const
{
    CloudServiceEvent::WriteFields(writer);
    writer.Key("duration");
    writer.Uint64(duration);
    // Zero durations are skipped: focus 30, play 0 and user 5 writes only "focus_duration" and
    // "user_duration". The total "duration" is written even when it is 0.
    const struct
    {
        const char* name;
        UInt32 value;
    } optional[] = {
        {"focus_duration", focusDuration}, {"play_duration", playDuration}, {"user_duration", userDuration}};
    for (const auto& member : optional)
    {
        if (member.value == 0)
            continue;
        writer.Key(member.name);
        writer.Uint64(member.value);
    }
    writer.Key("local_time_offset");
    writer.Int(localTimeOffsetMs);
}

// m_Values is a reference, so the caller's values must outlive the header, and later changes to
// them show in the next render.
void CommonHeader::WriteJson(EventJsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("appid");
    writer.String(m_Values.appid);
    writer.Key("userid");
    writer.String(m_Values.userid);
    writer.Key("sessionid");
    writer.Uint64(m_Values.sessionid);
    writer.Key("platform");
    writer.String(m_Values.platform);
    writer.Key("platformid");
    // Going through UInt32 stops sign extension to 64 bits: -1 would be written as 4294967295.
    writer.Uint64(static_cast<UInt32>(m_Values.platformid));
    writer.Key("sdk_ver");
    writer.String(m_Values.sdkVersion);
    // The key appears only when true; there is no false form.
    if (m_Values.debugDevice)
    {
        writer.Key("debug_device");
        writer.Bool(true);
    }
    const struct
    {
        const char* name;
        const core::string& value;
    } optional[] = {{"localprojectid", m_Values.localprojectid},
                    {"build_guid", m_Values.buildGuid},
                    {"deviceid", m_Values.deviceid}};
    for (const auto& member : optional)
    {
        if (member.value.empty())
            continue;
        writer.Key(member.name);
        writer.String(member.value);
    }
    writer.EndObject();
}

core::string CommonHeader::ToJsonText() const
{
    core::string text(kMemCloudService);
    EventJsonWriter writer(text);
    WriteJson(writer);
    return text;
}

core::string GetSdkVersionText()
{
    core::string text("u", kMemCloudService);
    text += kEngineVersionText;
    return text;
}

void SetFixedCommonValues(CommonValues& values)
{
    values.platform = CommonHeader::kPlatform;
    values.platformid = static_cast<SInt32>(CommonHeader::kPlatformId);
    values.sdkVersion = GetSdkVersionText();
}

// With key "common" the result is {"common":{"appid":...}}. Earlier content of out is discarded.
void BuildConfigRequestBody(const CommonHeader& header, const char* key, core::string& out)
{
    out.clear();
    EventJsonWriter writer(out);
    writer.StartObject();
    writer.Key(key);
    header.WriteJson(writer);
    writer.EndObject();
}

SInt32 GetLocalTimeOffsetMs()
{
    const std::time_t now = std::time(nullptr);
    // Both are filled from the same instant, so the two conversions below differ only by the zone
    // offset.
    std::tm local{};
    std::tm utc{};
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
    // mktime reads both as local time; their difference is UTC minus local.
    const std::time_t fromUtc = std::mktime(&utc);
    const std::time_t fromLocal = std::mktime(&local);
    // At UTC+8, noon UTC is 20:00 local, so fromUtc lies 28,800 seconds before fromLocal and the
    // result is -28,800,000. Real zone offsets in milliseconds fit easily in 32 bits.
    return static_cast<SInt32>(std::difftime(fromUtc, fromLocal) * 1000.0);
}
} // namespace DazazEngine::Connect
