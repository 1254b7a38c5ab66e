/*
 * Reads and controls a gyroscope through engine internal calls, each bound to a managed signature
 * string. Instance getters for the readings pass their stored index to static methods, which run
 * the matching call through one shared helper. The enabled state and update interval skip that
 * layer and use their calls directly. Nothing is cached on the object, whose only state is the
 * index, so every read goes to the engine again.
 */
#include "managed/engine/Gyroscope.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace GyroscopeCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Joins the class prefix to the name by literal concatenation, so the argument has to be a string
// literal.
#define GYRO_CALL(name) "DazazEngine.Gyroscope::" name
// The C++ signature has to agree with the managed one in the string: System.Int32 pairs with
// int32_t, and the by-reference Vector3& with a Vector3 pointer that receives the result.
Call<void(int32_t, Vector3*)>
    rotationRate(GYRO_CALL("INTERNAL_CALL_rotationRate_Internal(System.Int32,DazazEngine.Vector3&)"));
Call<void(int32_t, Vector3*)>
    rotationRateUnbiased(GYRO_CALL("INTERNAL_CALL_rotationRateUnbiased_Internal(System.Int32,DazazEngine.Vector3&)"));
Call<void(int32_t, Vector3*)> gravity(GYRO_CALL("INTERNAL_CALL_gravity_Internal(System.Int32,DazazEngine.Vector3&)"));
Call<void(int32_t, Vector3*)>
    userAcceleration(GYRO_CALL("INTERNAL_CALL_userAcceleration_Internal(System.Int32,DazazEngine.Vector3&)"));
// Attitude is the one reading returned as a Quaternion, so both the template argument and the
// string differ from the Vector3 calls.
Call<void(int32_t, Quaternion*)>
    attitude(GYRO_CALL("INTERNAL_CALL_attitude_Internal(System.Int32,DazazEngine.Quaternion&)"));
Call<bool(int32_t)> getEnabled(GYRO_CALL("getEnabled_Internal(System.Int32)"));
Call<void(int32_t, bool)> setEnabled(GYRO_CALL("setEnabled_Internal(System.Int32,System.Boolean)"));
Call<float(int32_t)> getUpdateInterval(GYRO_CALL("getUpdateInterval_Internal(System.Int32)"));
Call<void(int32_t, float)> setUpdateInterval(GYRO_CALL("setUpdateInterval_Internal(System.Int32,System.Single)"));
#undef GYRO_CALL

// Turns a call that writes through a pointer into one that returns a value. V is deduced from the
// call object, so the same body serves Vector3 and Quaternion readings.
template <typename V> V Reading(Call<void(int32_t, V*)>& call, int32_t index)
{
    // Initialised before the call, so the result starts from the type's default value and not from
    // leftover stack contents.
    V value{};
    call(index, &value);
    return value;
}
} // namespace GyroscopeCalls

// Static and driven only by its argument, so it can be called for an index without a Gyroscope
// object.
Vector3 Gyroscope::GyroscopeRotationRateInternal(int32_t index)
{
    return GyroscopeCalls::Reading(GyroscopeCalls::rotationRate, index);
}
Vector3 Gyroscope::GyroscopeRotationRateUnbiasedInternal(int32_t index)
{
    return GyroscopeCalls::Reading(GyroscopeCalls::rotationRateUnbiased, index);
}
Vector3 Gyroscope::GyroscopeGravityInternal(int32_t index)
{
    return GyroscopeCalls::Reading(GyroscopeCalls::gravity, index);
}
Vector3 Gyroscope::GyroscopeUserAccelerationInternal(int32_t index)
{
    return GyroscopeCalls::Reading(GyroscopeCalls::userAcceleration, index);
}
Quaternion Gyroscope::GyroscopeAttitudeInternal(int32_t index)
{
    return GyroscopeCalls::Reading(GyroscopeCalls::attitude, index);
}

Vector3 Gyroscope::GyroscopeGetRotationRate()
{
    return GyroscopeRotationRateInternal(gyroIndex);
}
Vector3 Gyroscope::GyroscopeGetRotationRateUnbiased()
{
    return GyroscopeRotationRateUnbiasedInternal(gyroIndex);
}
Vector3 Gyroscope::GyroscopeGetGravity()
{
    return GyroscopeGravityInternal(gyroIndex);
}
Vector3 Gyroscope::GyroscopeGetUserAcceleration()
{
    return GyroscopeUserAccelerationInternal(gyroIndex);
}
Quaternion Gyroscope::GyroscopeGetAttitude()
{
    return GyroscopeAttitudeInternal(gyroIndex);
}
bool Gyroscope::GyroscopeGetEnabled()
{
    return GyroscopeCalls::getEnabled(gyroIndex);
}
// Changes no field here; GyroscopeGetEnabled asks the engine for the state.
void Gyroscope::GyroscopeSetEnabled(bool value)
{
    GyroscopeCalls::setEnabled(gyroIndex, value);
}
float Gyroscope::GyroscopeGetUpdateInterval()
{
    return GyroscopeCalls::getUpdateInterval(gyroIndex);
}
// The value is passed on unchanged, with no range check on this side.
void Gyroscope::GyroscopeSetUpdateInterval(float value)
{
    GyroscopeCalls::setUpdateInterval(gyroIndex, value);
}

void Gyroscope::DefineClass(ro2ded::ClassBuilder<Gyroscope>& c)
{
    // The registered strings are the managed names and differ from the C++ ones, so renaming a C++
    // member must leave its string alone. The static readings are registered too, under names
    // without the INTERNAL_CALL_ prefix that their engine calls carry.
    c.Name(kEngineAssembly, kEngineNamespace, "Gyroscope")
        .Field("m_GyroIndex", &Gyroscope::gyroIndex, ro2ded::kFieldPrivate)
        .Method("get_rotationRate", &Gyroscope::GyroscopeGetRotationRate)
        .Method("get_rotationRateUnbiased", &Gyroscope::GyroscopeGetRotationRateUnbiased)
        .Method("get_gravity", &Gyroscope::GyroscopeGetGravity)
        .Method("get_userAcceleration", &Gyroscope::GyroscopeGetUserAcceleration)
        .Method("get_attitude", &Gyroscope::GyroscopeGetAttitude)
        .Method("get_enabled", &Gyroscope::GyroscopeGetEnabled)
        .Method("set_enabled", &Gyroscope::GyroscopeSetEnabled)
        .Method("get_updateInterval", &Gyroscope::GyroscopeGetUpdateInterval)
        .Method("set_updateInterval", &Gyroscope::GyroscopeSetUpdateInterval)
        .Method("rotationRate_Internal", &Gyroscope::GyroscopeRotationRateInternal)
        .Method("rotationRateUnbiased_Internal", &Gyroscope::GyroscopeRotationRateUnbiasedInternal)
        .Method("gravity_Internal", &Gyroscope::GyroscopeGravityInternal)
        .Method("userAcceleration_Internal", &Gyroscope::GyroscopeUserAccelerationInternal)
        .Method("attitude_Internal", &Gyroscope::GyroscopeAttitudeInternal);
}
} // namespace DazazEngine
