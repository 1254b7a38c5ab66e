/*
 * Reads the current local time for managed code and fills the class's Unix epoch field from a tick
 * constant in its class constructor.
 */
#include "managed/engine/ClockUtility.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
void ClockUtility::ClassConstructor()
{
    s_UnixEpoch = System::DateTime::FromTicks(System::DateTime::kUnixEpochTicks, System::DateTime::kUtc);
}

System::DateTime ClockUtility::ClockUtilityNow()
{
    // Runs the class constructor first, so the epoch is set before this returns.
    EnsureClassConstructed();
    return System::DateTime::get_Now();
}

void ClockUtility::DefineClass(ro2ded::ClassBuilder<ClockUtility>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ClockUtility")
        .StaticField("s_UnixEpoch", &ClockUtility::s_UnixEpoch, ro2ded::kFieldPrivate)
        .Method("get_Now", &ClockUtility::ClockUtilityNow);
}
} // namespace DazazEngine
