/*
 * Declares a speed key and the track that evaluates such keys along a camera path.
 */
#pragma once

#include "game/Motion/CameraPathTrack.h"

struct CameraPathSpeedKey : CameraPathKey
{
    static constexpr float kMinSpeed = 1e-7f;
    // Writing this field directly bypasses the lower limit that SetSpeed applies.
    float speed = 1.0f;

    float GetSpeed() { return speed; }
    void SetSpeed(float value);

    static void DefineClass(ro2ded::ClassBuilder<CameraPathSpeedKey>& c);
};

// The camera's speed along the path.
struct CameraPathSpeedTrack : CameraPathTrack
{
    static constexpr int32_t kHold = 0;
    static constexpr int32_t kSmooth = 2;

    // GetSpeed blends linearly for any value other than kHold and kSmooth.
    int32_t interpolation = kSmooth;
    bool enabled = true;

    void BindSpeed(CameraPathDirector* d);
    CameraPathSpeedKey* CreateOnMarker(CameraPathMarker* m);
    CameraPathSpeedKey* CreateBetween(CameraPathMarker* from, CameraPathMarker* to, float fraction);
    float GetSpeed(float x);
    // Turning the track on is not enough: without keys it stays inactive.
    bool IsActive() { return enabled && GetKeyCount() > 0; }
    void SetEnabled(bool value) { enabled = value; }
    float GetMinimumSpeed();

    static void DefineClass(ro2ded::ClassBuilder<CameraPathSpeedTrack>& c);
};
