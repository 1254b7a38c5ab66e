// The native side of the managed Gyroscope class: the shell's motion
// readings. One gyroscope exists, so the index is not used.

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"
#include "platform/ios/iPhoneInput.h"

namespace GyroscopeBindingsDetail
{
// Answers the managed gyroscope calls from iPhoneInput and keeps no state of its own. The vector
// readings share one path: fetch the motion readings, pick three floats and let Copy write them
// through the out pointer. The attitude does the same with four floats, and the remaining calls
// switch the sensors or handle the update interval.
void Copy(const float from[3], Vector3f* to)
{
    *to = Vector3f(from[0], from[1], from[2]);
}
void RotationRate(int, Vector3f* out)
{
    Copy(iPhoneInput::GetMotionReadings().rotationRate, out);
}
void RotationRateUnbiased(int, Vector3f* out)
{
    Copy(iPhoneInput::GetMotionReadings().rotationRateUnbiased, out);
}
void Gravity(int, Vector3f* out)
{
    Copy(iPhoneInput::GetMotionReadings().gravity, out);
}
void UserAcceleration(int, Vector3f* out)
{
    Copy(iPhoneInput::GetMotionReadings().userAcceleration, out);
}
void Attitude(int, Quaternionf* out)
{
    // The four components go over in their stored order, without reordering or normalising.
    const float* a = iPhoneInput::GetMotionReadings().attitude;
    *out = Quaternionf(a[0], a[1], a[2], a[3]);
}
bool GetEnabled(int)
{
    // Asks the shell each time, so a script sees the sensor's state and not the value it last set.
    return iPhoneInput::IsGyroEnabled();
}
void SetEnabled(int, bool enabled)
{
    if (enabled)
        iPhoneInput::StartMotionSensors();
    else
        iPhoneInput::StopGyroAndDeviceMotion();
}
float GetUpdateInterval(int)
{
    // An interval set before the motion manager exists was dropped, so it does not show up here.
    return iPhoneInput::GetGyroUpdateInterval();
}
// Before the motion manager exists the interval is not stored.
void SetUpdateInterval(int, float seconds)
{
    if (iPhoneInput::HasMotionManager())
        iPhoneInput::SetGyroUpdateInterval(seconds);
}

// Adjacent string literals are joined, so the name must be a literal: "getEnabled_Internal"
// becomes "DazazEngine.Gyroscope::getEnabled_Internal".
#define GYROSCOPE(name, function) CORE_BINDING("DazazEngine.Gyroscope::" name, function)
const ScriptingInternalCall kGyroscopeCalls[] = {
    GYROSCOPE("INTERNAL_CALL_rotationRate_Internal", RotationRate),
    GYROSCOPE("INTERNAL_CALL_rotationRateUnbiased_Internal", RotationRateUnbiased),
    GYROSCOPE("INTERNAL_CALL_gravity_Internal", Gravity),
    GYROSCOPE("INTERNAL_CALL_userAcceleration_Internal", UserAcceleration),
    GYROSCOPE("INTERNAL_CALL_attitude_Internal", Attitude),
    GYROSCOPE("getEnabled_Internal", GetEnabled),
    GYROSCOPE("setEnabled_Internal", SetEnabled),
    GYROSCOPE("getUpdateInterval_Internal", GetUpdateInterval),
    GYROSCOPE("setUpdateInterval_Internal", SetUpdateInterval),
};
#undef GYROSCOPE
const InternalCallGroup kGyroscopeGroup("DazazEngine.Gyroscope", kGyroscopeCalls);
} // namespace GyroscopeBindingsDetail
