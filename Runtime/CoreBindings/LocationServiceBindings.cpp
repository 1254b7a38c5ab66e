// The native side of the managed LocationService: the shell's location
// updates and its last fix.

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ios/iPhoneInput.h"

namespace LocationServiceBindingsDetail
{
static_assert(sizeof(iPhoneInput::LocationRecord) == 32, "the location record crosses as 32 bytes");

bool IsEnabledByUser(ScriptingObjectPtr)
{
    return iPhoneInput::IsLocationServiceEnabledByUser();
}
int32_t Status(ScriptingObjectPtr)
{
    return iPhoneInput::GetLocationStatus();
}
// Asked before a fix arrived, the record is still handed back (zeros until
// the first one).
iPhoneInput::LocationRecord LastData(ScriptingObjectPtr)
{
    if (iPhoneInput::GetLocationStatus() != 2)
        PrintToConsole(
            "Location service updates are not enabled. Check LocationService.status before querying last location.\n");
    return iPhoneInput::GetLastLocation();
}
void Start(ScriptingObjectPtr, float desiredAccuracy, float distanceFilter)
{
    iPhoneInput::StartLocationService(desiredAccuracy, distanceFilter);
}
void Stop(ScriptingObjectPtr)
{
    iPhoneInput::StopLocationService();
}

#define LOCATION(name, function) CORE_BINDING("DazazEngine.LocationService::" name, function)
const ScriptingInternalCall kLocationServiceCalls[] = {
    LOCATION("get_isEnabledByUser", IsEnabledByUser),
    LOCATION("get_status", Status),
    LOCATION("get_lastData", LastData),
    LOCATION("Start", Start),
    LOCATION("Stop", Stop),
};
#undef LOCATION
const InternalCallGroup kLocationServiceGroup("DazazEngine.LocationService", kLocationServiceCalls);
} // namespace LocationServiceBindingsDetail
