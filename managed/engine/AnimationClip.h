#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Object.h"

// The animation clip asset; its base Motion is with Object.
namespace DazazEngine
{
struct AnimationClip : Motion
{
    float get_frameRate();
    void set_frameRate(float value);
    float get_length();
    int32_t get_wrapMode();
    void set_wrapMode(int32_t value);
    Bounds get_localBounds();
    void set_localBounds(Bounds value);
    bool get_legacy();
    void set_legacy(bool value);
    bool get_humanMotion();
    void ClearCurves();
    void EnsureQuaternionContinuity();

    static void DefineClass(ro2ded::ClassBuilder<AnimationClip>& c);
};
} // namespace DazazEngine
