#pragma once

#include "game/Motion/CameraPathTrack.h"

struct CameraPathLensKey : CameraPathKey
{
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;

    static void DefineClass(ro2ded::ClassBuilder<CameraPathLensKey>& c);
};

// Field of view and orthographic size along the path.
struct CameraPathLensTrack : CameraPathTrack
{
    static constexpr int32_t kSmooth = 2;

    int32_t interpolation = kSmooth;
    bool enabled = true;

    void BindLens(CameraPathDirector* d);
    void UnbindLens();
    CameraPathLensKey* CreateOnMarker(CameraPathMarker* m);
    CameraPathLensKey* CreateBetween(CameraPathMarker* from, CameraPathMarker* to, float fraction, float fov);
    // Field of view, or with orthographic set the orthographic size.
    float GetValue(float x, bool orthographic);
    // The current camera's values (60 and 5 without any camera).
    static float CurrentCameraValue(bool orthographic);

    static void DefineClass(ro2ded::ClassBuilder<CameraPathLensTrack>& c);
};
