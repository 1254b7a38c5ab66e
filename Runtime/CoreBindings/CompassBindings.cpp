// The native side of the managed Compass: the shell's last heading.

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ios/iPhoneInput.h"

namespace CompassBindingsDetail
{
// Answers the managed compass properties straight from the iOS input layer, with no state kept
// here; the object argument is ignored in each function.
float MagneticHeading(ScriptingObjectPtr)
{
    return iPhoneInput::GetLastHeading().magneticHeading;
}
float TrueHeading(ScriptingObjectPtr)
{
    return iPhoneInput::GetLastHeading().trueHeading;
}
float HeadingAccuracy(ScriptingObjectPtr)
{
    return iPhoneInput::GetLastHeading().headingAccuracy;
}
void RawVector(ScriptingObjectPtr, Vector3f* out)
{
    // All three components are read from the one record fetched here, and the vector is written
    // through the caller's pointer.
    const iPhoneInput::HeadingRecord& h = iPhoneInput::GetLastHeading();
    *out = Vector3f(h.rawX, h.rawY, h.rawZ);
}
double Timestamp(ScriptingObjectPtr)
{
    return iPhoneInput::GetLastHeading().timestamp;
}
bool GetEnabled(ScriptingObjectPtr)
{
    return iPhoneInput::IsCompassEnabled();
}
void SetEnabled(ScriptingObjectPtr, bool enabled)
{
    iPhoneInput::SetCompassEnabled(enabled);
}

// Adjacent string literals are joined at compile time, so get_enabled becomes
// "DazazEngine.Compass::get_enabled". The name argument must therefore be a literal, not a
// variable.
#define COMPASS(name, function) CORE_BINDING("DazazEngine.Compass::" name, function)
const ScriptingInternalCall kCompassCalls[] = {
    COMPASS("get_magneticHeading", MagneticHeading),
    COMPASS("get_trueHeading", TrueHeading),
    COMPASS("get_headingAccuracy", HeadingAccuracy),
    COMPASS("INTERNAL_get_rawVector", RawVector),
    COMPASS("get_timestamp", Timestamp),
    COMPASS("get_enabled", GetEnabled),
    COMPASS("set_enabled", SetEnabled),
};
#undef COMPASS
const InternalCallGroup kCompassGroup("DazazEngine.Compass", kCompassCalls);
} // namespace CompassBindingsDetail
