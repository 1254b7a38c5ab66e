#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/core/Types.h"

// The values of one clock.
struct ClockValues
{
    double curTime = 0.0;
    double lastTime = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    // Start-up correction of the smoothing: 0 after a reset, tends to 1.
    float smoothingWeight = 0.0f;
    float invDeltaTime = 0.0f;
};

// 1/dt, or 1 when dt is too small to invert meaningfully.
float CalcInvDeltaTime(float dt);

// Owns game time: a frame clock advanced once per frame from the wall clock
// (scaled, capped, or replaced by a capture frame rate) and a fixed clock
// stepped by the fixed timestep while the player loop asks for steps. Every
// reader sees the active clock, a copy of whichever clock runs at the moment.
class TimeManager : public GlobalGameManager
{
    REGISTER_CLASS(TimeManager, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kDefaultFixedTimestep = 0.02f;
    static constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;
    static constexpr float kDefaultMaximumParticleTimestep = 0.03f;
    static constexpr float kMinimumFixedTimestep = 0.0001f;
    static constexpr float kMaximumFixedTimestep = 10.0f;
    static constexpr float kMaximumTimeScale = 100.0f;

    TimeManager(MemoryLabel label, ObjectCreationMode mode);
    ~TimeManager() override;

    // Install and remove the time manager as the clock of delayed calls.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    // One frame step of the frame clock.
    virtual void Update();

    void ResetTime(bool playing);
    void OnSceneLoaded();

    // Whether a fixed step is due, without taking it.
    bool IsFixedStepDue() const;
    // Takes one fixed step when one is due; false ends the frame's fixed steps
    // and makes the frame clock active again.
    bool StepFixedFrame();

    void SetFixedDeltaTime(float x);
    void SetMaximumDeltaTime(float x);
    void SetMaximumParticleDeltaTime(float x);
    // Refuses (with an error) values outside [0, 100] and NaN.
    void SetTimeScale(float x);
    void SetCaptureFramerate(int n) { m_CaptureFramerate = n; }
    // The next frame takes the default delta instead of the measured one (after a pause).
    void SetDefaultDeltaNextFrame() { m_DefaultDeltaNextFrame = true; }

    double GetRealtimeSinceStartup() const;

    // What scripts read.
    double GetCurTime() const { return m_ActiveClock.curTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveClock.curTime + m_LevelLoadOffset; }
    float GetDeltaTime() const { return m_ActiveClock.deltaTime; }
    float GetInvDeltaTime() const { return m_ActiveClock.invDeltaTime; }
    double GetFixedTime() const { return m_FixedClock.curTime; }
    double GetUnscaledTime() const { return m_ActiveClock.unscaledTime; }
    double GetFixedUnscaledTime() const { return m_FixedClock.unscaledTime; }
    float GetUnscaledDeltaTime() const { return m_ActiveClock.unscaledDeltaTime; }
    float GetFixedUnscaledDeltaTime() const { return m_FixedClock.unscaledDeltaTime; }
    float GetFixedDeltaTime() const { return m_FixedClock.deltaTime; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    float GetSmoothDeltaTime() const { return m_ActiveClock.smoothDeltaTime; }
    float GetMaximumParticleDeltaTime() const { return m_MaximumParticleTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    bool IsInFixedTimeStep() const { return m_InFixedTimeStep; }
    double GetLevelLoadOffset() const { return m_LevelLoadOffset; }

    const ClockValues& GetFrameClock() const { return m_FrameClock; }
    const ClockValues& GetFixedClock() const { return m_FixedClock; }

private:
    ClockValues m_FixedClock;
    ClockValues m_FrameClock;
    ClockValues m_ActiveClock;
    bool m_SkipFirstFrame;
    bool m_DefaultDeltaNextFrame;
    bool m_FirstFixedFrame;
    SInt32 m_FrameCount;
    SInt32 m_RenderedFrameCount;
    SInt32 m_CaptureFramerate;
    double m_ZeroTime;
    double m_RealZeroTime;
    double m_LevelLoadOffset;
    bool m_InFixedTimeStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    float m_MaximumParticleTimestep;
};

// The manager of slot 7; null before it exists. Inline: scripts read the
// clocks through it many times a frame.
inline TimeManager* GetTimeManager()
{
    GameManager* manager = GetManagerFromTable(kTimeManager);
    if (manager == nullptr || !manager->Is<TimeManager>())
        return nullptr;
    return static_cast<TimeManager*>(manager);
}
