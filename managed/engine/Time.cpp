#include "managed/engine/Time.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
#define TIME_CALL(member) "DazazEngine.Time::" member
float Time::get_time()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_time()"));
    return s_Call();
}

float Time::get_timeSinceLevelLoad()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_timeSinceLevelLoad()"));
    return s_Call();
}

float Time::get_deltaTime()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_deltaTime()"));
    return s_Call();
}

float Time::get_fixedTime()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_fixedTime()"));
    return s_Call();
}

float Time::get_unscaledTime()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_unscaledTime()"));
    return s_Call();
}

float Time::get_fixedUnscaledTime()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_fixedUnscaledTime()"));
    return s_Call();
}

float Time::get_unscaledDeltaTime()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_unscaledDeltaTime()"));
    return s_Call();
}

float Time::get_fixedUnscaledDeltaTime()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_fixedUnscaledDeltaTime()"));
    return s_Call();
}

float Time::get_fixedDeltaTime()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_fixedDeltaTime()"));
    return s_Call();
}

void Time::set_fixedDeltaTime(float value)
{
    static ro2ded::InternalCall<void(float)> s_Call(TIME_CALL("set_fixedDeltaTime(System.Single)"));
    s_Call(value);
}

float Time::get_maximumDeltaTime()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_maximumDeltaTime()"));
    return s_Call();
}

void Time::set_maximumDeltaTime(float value)
{
    static ro2ded::InternalCall<void(float)> s_Call(TIME_CALL("set_maximumDeltaTime(System.Single)"));
    s_Call(value);
}

float Time::get_smoothDeltaTime()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_smoothDeltaTime()"));
    return s_Call();
}

float Time::get_maximumParticleDeltaTime()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_maximumParticleDeltaTime()"));
    return s_Call();
}

void Time::set_maximumParticleDeltaTime(float value)
{
    static ro2ded::InternalCall<void(float)> s_Call(TIME_CALL("set_maximumParticleDeltaTime(System.Single)"));
    s_Call(value);
}

float Time::get_timeScale()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_timeScale()"));
    return s_Call();
}

void Time::set_timeScale(float value)
{
    static ro2ded::InternalCall<void(float)> s_Call(TIME_CALL("set_timeScale(System.Single)"));
    s_Call(value);
}

int32_t Time::get_frameCount()
{
    static ro2ded::InternalCall<int32_t()> s_Call(TIME_CALL("get_frameCount()"));
    return s_Call();
}

int32_t Time::get_renderedFrameCount()
{
    static ro2ded::InternalCall<int32_t()> s_Call(TIME_CALL("get_renderedFrameCount()"));
    return s_Call();
}

float Time::get_realtimeSinceStartup()
{
    static ro2ded::InternalCall<float()> s_Call(TIME_CALL("get_realtimeSinceStartup()"));
    return s_Call();
}

int32_t Time::get_captureFramerate()
{
    static ro2ded::InternalCall<int32_t()> s_Call(TIME_CALL("get_captureFramerate()"));
    return s_Call();
}

void Time::set_captureFramerate(int32_t value)
{
    static ro2ded::InternalCall<void(int32_t)> s_Call(TIME_CALL("set_captureFramerate(System.Int32)"));
    s_Call(value);
}

bool Time::get_inFixedTimeStep()
{
    static ro2ded::InternalCall<bool()> s_Call(TIME_CALL("get_inFixedTimeStep()"));
    return s_Call();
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
