#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

// The engine's clocks as scripts read them: every member is an internal call
// into the time manager, which applies the setters' limits.
namespace DazazEngine
{
struct Time : System::Object
{
    static float get_time();
    static float get_timeSinceLevelLoad();
    static float get_deltaTime();
    static float get_fixedTime();
    static float get_unscaledTime();
    static float get_fixedUnscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedUnscaledDeltaTime();
    static float get_fixedDeltaTime();
    static void set_fixedDeltaTime(float value);
    static float get_maximumDeltaTime();
    static void set_maximumDeltaTime(float value);
    static float get_smoothDeltaTime();
    static float get_maximumParticleDeltaTime();
    static void set_maximumParticleDeltaTime(float value);
    static float get_timeScale();
    static void set_timeScale(float value);
    static int32_t get_frameCount();
    static int32_t get_renderedFrameCount();
    static float get_realtimeSinceStartup();
    static int32_t get_captureFramerate();
    static void set_captureFramerate(int32_t value);
    static bool get_inFixedTimeStep();

    static void DefineClass(ro2ded::ClassBuilder<Time>& c);
};
} // namespace DazazEngine
