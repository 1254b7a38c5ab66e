#pragma once

#include "game/Motion/CameraPathTrack.h"

namespace DazazEngine
{
struct Transform;
}

struct CameraPathRotationKey : CameraPathKey
{
    DazazEngine::Quaternion rotation = DazazEngine::Quaternion::identity();
    DazazEngine::Transform* lookTarget = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<CameraPathRotationKey>& c);
};

// The camera's rotation along the path: held, blended, eased or on a
// quaternion spline through the keys.
struct CameraPathRotationTrack : CameraPathTrack
{
    static constexpr int32_t kHold = 0;
    static constexpr int32_t kLinear = 1;
    static constexpr int32_t kSmooth = 2;
    static constexpr int32_t kSpline = 3;
    static constexpr int32_t kSplineToo = 4;

    int32_t interpolation = kSplineToo;

    void BindRotation(CameraPathDirector* d);
    void UnbindRotation();
    CameraPathRotationKey* CreateOnMarker(CameraPathMarker* m);
    CameraPathRotationKey* CreateBetween(CameraPathMarker* from, CameraPathMarker* to, float fraction,
                                         DazazEngine::Quaternion rotation);
    void RemoveRotationKey(CameraPathKey* key) { RemoveKey(key); }
    DazazEngine::Quaternion GetRotation(float x);
    // Keys with a look target face it from their place on the path.
    void BakeLookAt();

    static void DefineClass(ro2ded::ClassBuilder<CameraPathRotationTrack>& c);

private:
    DazazEngine::Quaternion Spline(int32_t segment, float u, float x);
};
