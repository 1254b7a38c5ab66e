#pragma once

#include "game/Motion/CameraPathTrack.h"

struct CameraPathBankKey : CameraPathKey
{
    float angle = 60.0f;

    static void DefineClass(ro2ded::ClassBuilder<CameraPathBankKey>& c);
};

// The camera's roll along the path, set by hand or from the path's bends.
struct CameraPathBankTrack : CameraPathTrack
{
    static constexpr int32_t kHold = 0;
    static constexpr int32_t kSmooth = 2;

    int32_t interpolation = kSmooth;
    bool enabled = true;
    float bankFactor = 1.0f;

    void BindBank(CameraPathDirector* d);
    CameraPathBankKey* CreateOnMarker(CameraPathMarker* m);
    CameraPathBankKey* CreateBetween(CameraPathMarker* from, CameraPathMarker* to, float fraction);
    float GetAngle(float x);
    // Every key's angle from how the path bends around it.
    void AutoBank();

    static void DefineClass(ro2ded::ClassBuilder<CameraPathBankTrack>& c);
};
