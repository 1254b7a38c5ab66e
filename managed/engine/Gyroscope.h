#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

// The device's gyroscope and device-motion readings. The engine keeps one
// gyroscope; the index travels with every call all the same.
namespace DazazEngine
{
struct Gyroscope : System::Object
{
    int32_t gyroIndex = 0;

    Gyroscope() = default;
    explicit Gyroscope(int32_t index) : gyroIndex(index) {}

    Vector3 GyroscopeGetRotationRate();
    Vector3 GyroscopeGetRotationRateUnbiased();
    Vector3 GyroscopeGetGravity();
    Vector3 GyroscopeGetUserAcceleration();
    Quaternion GyroscopeGetAttitude();
    bool GyroscopeGetEnabled();
    void GyroscopeSetEnabled(bool value);
    float GyroscopeGetUpdateInterval();
    void GyroscopeSetUpdateInterval(float value);

    static Vector3 GyroscopeRotationRateInternal(int32_t index);
    static Vector3 GyroscopeRotationRateUnbiasedInternal(int32_t index);
    static Vector3 GyroscopeGravityInternal(int32_t index);
    static Vector3 GyroscopeUserAccelerationInternal(int32_t index);
    static Quaternion GyroscopeAttitudeInternal(int32_t index);

    static void DefineClass(ro2ded::ClassBuilder<Gyroscope>& c);
};
} // namespace DazazEngine
