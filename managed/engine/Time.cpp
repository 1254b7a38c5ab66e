#include "managed/engine/Time.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
#define TIME_CALL(member) "DazazEngine.Time::" member

// The internal-call slots, at namespace scope so that each links its
// declaration at load, before any of them is called.
namespace TimeCalls
{
ro2ded::InternalCall<float()> get_time(TIME_CALL("get_time()"));
ro2ded::InternalCall<float()> get_timeSinceLevelLoad(TIME_CALL("get_timeSinceLevelLoad()"));
ro2ded::InternalCall<float()> get_deltaTime(TIME_CALL("get_deltaTime()"));
ro2ded::InternalCall<float()> get_fixedTime(TIME_CALL("get_fixedTime()"));
ro2ded::InternalCall<float()> get_unscaledTime(TIME_CALL("get_unscaledTime()"));
ro2ded::InternalCall<float()> get_fixedUnscaledTime(TIME_CALL("get_fixedUnscaledTime()"));
ro2ded::InternalCall<float()> get_unscaledDeltaTime(TIME_CALL("get_unscaledDeltaTime()"));
ro2ded::InternalCall<float()> get_fixedUnscaledDeltaTime(TIME_CALL("get_fixedUnscaledDeltaTime()"));
ro2ded::InternalCall<float()> get_fixedDeltaTime(TIME_CALL("get_fixedDeltaTime()"));
ro2ded::InternalCall<void(float)> set_fixedDeltaTime(TIME_CALL("set_fixedDeltaTime(System.Single)"));
ro2ded::InternalCall<float()> get_maximumDeltaTime(TIME_CALL("get_maximumDeltaTime()"));
// A NaN maximum would leave frames uncapped and particles stepping by NaN.
ro2ded::CheckedInternalCall<void(float)> set_maximumDeltaTime(TIME_CALL("set_maximumDeltaTime(System.Single)"),
                                                              "[finite]");
ro2ded::InternalCall<float()> get_smoothDeltaTime(TIME_CALL("get_smoothDeltaTime()"));
ro2ded::InternalCall<float()> get_maximumParticleDeltaTime(TIME_CALL("get_maximumParticleDeltaTime()"));
ro2ded::CheckedInternalCall<void(float)>
    set_maximumParticleDeltaTime(TIME_CALL("set_maximumParticleDeltaTime(System.Single)"), "[finite]");
ro2ded::InternalCall<float()> get_timeScale(TIME_CALL("get_timeScale()"));
ro2ded::InternalCall<void(float)> set_timeScale(TIME_CALL("set_timeScale(System.Single)"));
ro2ded::InternalCall<int32_t()> get_frameCount(TIME_CALL("get_frameCount()"));
ro2ded::InternalCall<int32_t()> get_renderedFrameCount(TIME_CALL("get_renderedFrameCount()"));
ro2ded::InternalCall<float()> get_realtimeSinceStartup(TIME_CALL("get_realtimeSinceStartup()"));
ro2ded::InternalCall<int32_t()> get_captureFramerate(TIME_CALL("get_captureFramerate()"));
ro2ded::InternalCall<void(int32_t)> set_captureFramerate(TIME_CALL("set_captureFramerate(System.Int32)"));
ro2ded::InternalCall<bool()> get_inFixedTimeStep(TIME_CALL("get_inFixedTimeStep()"));
} // namespace TimeCalls
float Time::get_time()
{
    return TimeCalls::get_time();
}

float Time::get_timeSinceLevelLoad()
{
    return TimeCalls::get_timeSinceLevelLoad();
}

float Time::get_deltaTime()
{
    return TimeCalls::get_deltaTime();
}

float Time::get_fixedTime()
{
    return TimeCalls::get_fixedTime();
}

float Time::get_unscaledTime()
{
    return TimeCalls::get_unscaledTime();
}

float Time::get_fixedUnscaledTime()
{
    return TimeCalls::get_fixedUnscaledTime();
}

float Time::get_unscaledDeltaTime()
{
    return TimeCalls::get_unscaledDeltaTime();
}

float Time::get_fixedUnscaledDeltaTime()
{
    return TimeCalls::get_fixedUnscaledDeltaTime();
}

float Time::get_fixedDeltaTime()
{
    return TimeCalls::get_fixedDeltaTime();
}

void Time::set_fixedDeltaTime(float value)
{
    TimeCalls::set_fixedDeltaTime(value);
}

float Time::get_maximumDeltaTime()
{
    return TimeCalls::get_maximumDeltaTime();
}

void Time::set_maximumDeltaTime(float value)
{
    TimeCalls::set_maximumDeltaTime(value);
}

float Time::get_smoothDeltaTime()
{
    return TimeCalls::get_smoothDeltaTime();
}

float Time::get_maximumParticleDeltaTime()
{
    return TimeCalls::get_maximumParticleDeltaTime();
}

void Time::set_maximumParticleDeltaTime(float value)
{
    TimeCalls::set_maximumParticleDeltaTime(value);
}

float Time::get_timeScale()
{
    return TimeCalls::get_timeScale();
}

void Time::set_timeScale(float value)
{
    TimeCalls::set_timeScale(value);
}

int32_t Time::get_frameCount()
{
    return TimeCalls::get_frameCount();
}

int32_t Time::get_renderedFrameCount()
{
    return TimeCalls::get_renderedFrameCount();
}

float Time::get_realtimeSinceStartup()
{
    return TimeCalls::get_realtimeSinceStartup();
}

int32_t Time::get_captureFramerate()
{
    return TimeCalls::get_captureFramerate();
}

void Time::set_captureFramerate(int32_t value)
{
    TimeCalls::set_captureFramerate(value);
}

bool Time::get_inFixedTimeStep()
{
    return TimeCalls::get_inFixedTimeStep();
}
#undef TIME_CALL

void Time::DefineClass(ro2ded::ClassBuilder<Time>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Time")
        .Method("get_time", &Time::get_time)
        .Method("get_timeSinceLevelLoad", &Time::get_timeSinceLevelLoad)
        .Method("get_deltaTime", &Time::get_deltaTime)
        .Method("get_fixedTime", &Time::get_fixedTime)
        .Method("get_unscaledTime", &Time::get_unscaledTime)
        .Method("get_fixedUnscaledTime", &Time::get_fixedUnscaledTime)
        .Method("get_unscaledDeltaTime", &Time::get_unscaledDeltaTime)
        .Method("get_fixedUnscaledDeltaTime", &Time::get_fixedUnscaledDeltaTime)
        .Method("get_fixedDeltaTime", &Time::get_fixedDeltaTime)
        .Method("set_fixedDeltaTime", &Time::set_fixedDeltaTime)
        .Method("get_maximumDeltaTime", &Time::get_maximumDeltaTime)
        .Method("set_maximumDeltaTime", &Time::set_maximumDeltaTime)
        .Method("get_smoothDeltaTime", &Time::get_smoothDeltaTime)
        .Method("get_maximumParticleDeltaTime", &Time::get_maximumParticleDeltaTime)
        .Method("set_maximumParticleDeltaTime", &Time::set_maximumParticleDeltaTime)
        .Method("get_timeScale", &Time::get_timeScale)
        .Method("set_timeScale", &Time::set_timeScale)
        .Method("get_frameCount", &Time::get_frameCount)
        .Method("get_renderedFrameCount", &Time::get_renderedFrameCount)
        .Method("get_realtimeSinceStartup", &Time::get_realtimeSinceStartup)
        .Method("get_captureFramerate", &Time::get_captureFramerate)
        .Method("set_captureFramerate", &Time::set_captureFramerate)
        .Method("get_inFixedTimeStep", &Time::get_inFixedTimeStep);
}
} // namespace DazazEngine
