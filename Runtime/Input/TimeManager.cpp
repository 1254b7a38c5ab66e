/*
 * Turns readings of the startup clock into game time. Update moves the frame clock, and
 * StepFixedFrame, called until it returns false, moves the fixed clock up to it in whole steps.
 * Both copy the clock they moved into the active clock, so the same getter gives fixed values
 * inside a step and frame values outside it. Unscaled time is measured from m_RealZeroTime, which
 * only a reset moves, while m_ZeroTime is shifted after each advance so that the startup clock
 * minus it equals game time.
 */
#include "Runtime/Input/TimeManager.h"

#include <cmath>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"

IMPLEMENT_REGISTER_CLASS(TimeManager, 5, 0);

namespace
{
// Frames closer together than this still advance game time by this much.
constexpr float kMinimumFrameDelta = 0.00001f;
// The delta of the first advancing frame after a reset or a scene load.
constexpr float kStartFrameDelta = 0.02f;

// Clamps into [kMinimumFixedTimestep, kMaximumFixedTimestep]; NaN becomes
// the minimum so that the fixed-step loop always terminates.
float ClampFixedTimestep(float x)
{
    // Written as a negated >= because NaN fails the comparison and so takes this branch too.
    if (!(x >= TimeManager::kMinimumFixedTimestep))
        return TimeManager::kMinimumFixedTimestep;
    if (x > TimeManager::kMaximumFixedTimestep)
        return TimeManager::kMaximumFixedTimestep;
    return x;
}
} // namespace

float CalcInvDeltaTime(float dt)
{
    // At a time scale of 0 the delta is 0 and the result 1, not infinity; a delta of 0.02 gives
    // 50.
    return dt > kMinimumFrameDelta ? 1.0f / dt : 1.0f;
}

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_SkipFirstFrame(false), m_DefaultDeltaNextFrame(false), m_FirstFixedFrame(false),
      m_FrameCount(0), m_RenderedFrameCount(0), m_CaptureFramerate(0), m_ZeroTime(0.0), m_RealZeroTime(0.0),
      m_LevelLoadOffset(0.0), m_InFixedTimeStep(false), m_TimeScale(1.0f), m_MaximumTimestep(kDefaultMaximumTimestep),
      m_MaximumParticleTimestep(kDefaultMaximumParticleTimestep)
{
    // Has to come before ResetTime, which divides by it: a new ClockValues has a step of 0.
    m_FixedClock.deltaTime = kDefaultFixedTimestep;
    ResetTime(IsWorldPlaying());
}

TimeManager::~TimeManager() {}

// Restores the four stored settings only; the clocks and counters keep their values.
void TimeManager::Reset()
{
    Super::Reset();
    m_FixedClock.deltaTime = kDefaultFixedTimestep;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = kDefaultMaximumTimestep;
    m_MaximumParticleTimestep = kDefaultMaximumParticleTimestep;
}

void TimeManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Neither value is stored, so both are derived from the loaded step. The division needs a step
    // above 0, which the clamp in CheckConsistency provides.
    m_FixedClock.invDeltaTime = 1.0f / m_FixedClock.deltaTime;
    m_FixedClock.smoothDeltaTime = m_FixedClock.deltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    const StoredValueSite site(*this);
    // Clamped into its range as always, with a line: a stored step of 0 would
    // otherwise run ten thousand physics steps a second without a word.
    m_FixedClock.deltaTime =
        StoredValueCheck::Check(site, "Fixed Timestep", m_FixedClock.deltaTime,
                                StoredValueContract::Between(kMinimumFixedTimestep, kMaximumFixedTimestep),
                                ClampFixedTimestep(m_FixedClock.deltaTime));
    // A NaN maximum compares false against everything: frames would go
    // uncapped and particles would step by NaN.
    m_MaximumTimestep =
        StoredValueCheck::Finite(site, "Maximum Allowed Timestep", m_MaximumTimestep, kDefaultMaximumTimestep);
    m_MaximumParticleTimestep = StoredValueCheck::Finite(site, "Maximum Particle Timestep", m_MaximumParticleTimestep,
                                                         kDefaultMaximumParticleTimestep);
    // Done after the step is clamped, since the step is the floor of both maxima: a step of 0.5
    // raises the default maximum of 1/3 to 0.5.
    if (m_MaximumTimestep < m_FixedClock.deltaTime)
        m_MaximumTimestep = m_FixedClock.deltaTime;
    if (m_MaximumParticleTimestep < m_FixedClock.deltaTime)
        m_MaximumParticleTimestep = m_FixedClock.deltaTime;
    // A stored scale outside what the script setter takes (not a number,
    // infinite, negative, or past 100) would poison every clock, run time
    // backwards or keep the player inside its fixed steps for good: the
    // default is used, with a line.
    m_TimeScale = StoredValueCheck::Check(site, "m_TimeScale", m_TimeScale,
                                          StoredValueContract::Between(0.0, kMaximumTimeScale), 1.0f);
}

// Starts both clocks at 0 with the present reading as origin. The fixed step, time scale and
// maxima stay as they are.
void TimeManager::ResetTime(bool playing)
{
    m_FrameClock = ClockValues();
    if (playing)
    {
        m_FrameClock.deltaTime = kStartFrameDelta;
        m_FrameClock.unscaledDeltaTime = kStartFrameDelta;
        m_FrameClock.invDeltaTime = 1.0f / kStartFrameDelta;
    }

    const float fixedTimestep = m_FixedClock.deltaTime;
    m_FixedClock.curTime = 0.0;
    m_FixedClock.lastTime = 0.0;
    m_FixedClock.unscaledTime = 0.0;
    m_FixedClock.unscaledDeltaTime = fixedTimestep;
    m_FixedClock.invDeltaTime = 1.0f / fixedTimestep;

    m_ActiveClock = m_FrameClock;
    // Without a capture rate the two flags act one after the other: the first Update leaves game
    // time alone, the second advances it by 0.02 times the scale, and the third is the first to
    // measure.
    m_SkipFirstFrame = true;
    m_DefaultDeltaNextFrame = true;
    m_FirstFixedFrame = true;
    m_FrameCount = 0;
    m_RenderedFrameCount = 0;
    m_CaptureFramerate = 0;
    m_LevelLoadOffset = 0.0;
    const double now = GetTimeSinceStartup();
    m_ZeroTime = now;
    m_RealZeroTime = now;
}

void TimeManager::OnSceneLoaded()
{
    // Game time runs on across scenes and only the offset changes: a scene loaded at 12.5 gives
    // -12.5, so at 13.0 the time since load reads 0.5.
    m_LevelLoadOffset = -m_FrameClock.curTime;
    m_SkipFirstFrame = true;
    m_DefaultDeltaNextFrame = true;
}

void TimeManager::Update()
{
    const double now = GetTimeSinceStartup();
    ++m_FrameCount;
    ++m_RenderedFrameCount;

    const double real = now - m_RealZeroTime;
    // Taken before unscaledTime is overwritten and before the skip below, so real time also counts
    // skipped frames, with neither cap nor scale.
    m_FrameClock.unscaledDeltaTime = static_cast<float>(real - m_FrameClock.unscaledTime);
    m_FrameClock.unscaledTime = real;

    const double prev = m_FrameClock.curTime;
    const bool defaultDelta = m_DefaultDeltaNextFrame;
    double next;
    // A capture rate replaces the measured time: 25 at scale 1 gives 0.04 however long the frame
    // took. The skip flag is not looked at here and stays set until a frame without a capture
    // rate.
    if (m_CaptureFramerate >= 1)
        next = prev + static_cast<double>((1.0f / static_cast<float>(m_CaptureFramerate)) * m_TimeScale);
    else if (m_SkipFirstFrame)
    {
        m_SkipFirstFrame = false;
        return;
    }
    else if (defaultDelta)
        next = prev + static_cast<double>(kStartFrameDelta * m_TimeScale);
    else
    {
        // Real seconds since game time last advanced. The limits apply before scaling: a frame of
        // 0.5 s with a maximum of 1/3 and a scale of 2 advances game time by 2/3. At scale 1 the
        // reading is used directly, which keeps float rounding out of the clock.
        const double elapsed = (now - m_ZeroTime) - prev;
        if (elapsed > static_cast<double>(m_MaximumTimestep))
            next = prev + static_cast<double>(m_MaximumTimestep * m_TimeScale);
        else if (elapsed < static_cast<double>(kMinimumFrameDelta))
            next = prev + static_cast<double>(kMinimumFrameDelta * m_TimeScale);
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            next = now - m_ZeroTime;
        else
            next = prev + static_cast<double>(static_cast<float>(elapsed) * m_TimeScale);
    }

    m_FrameClock.lastTime = prev;
    m_FrameClock.curTime = next;
    const float d = static_cast<float>(next - prev);
    m_FrameClock.deltaTime = d;
    m_FrameClock.invDeltaTime = CalcInvDeltaTime(d);

    // From 0 the weight runs 0.2, 0.36, 0.488 and on towards 1, so k falls from 1 through 0.56 and
    // 0.41 towards 0.2. The first frame thus sets the average outright instead of blending with
    // the 0 it started from.
    const float weight = m_FrameClock.smoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / weight;
    m_FrameClock.smoothDeltaTime = d * k + m_FrameClock.smoothDeltaTime * (1.0f - k);
    m_FrameClock.smoothingWeight = weight;

    m_ActiveClock = m_FrameClock;
    // Without this shift, time cut off by the maximum or the scale would come back as elapsed time
    // on the next frame.
    m_ZeroTime = now - next;

    if (defaultDelta)
    {
        m_DefaultDeltaNextFrame = false;
        // Makes k 1 again on the next frame, so the assumed delta drops out of the average.
        m_FrameClock.smoothingWeight = 0.0f;
    }
}

bool TimeManager::IsFixedStepDue() const
{
    // Has to stay the same test as in StepFixedFrame, or the two would disagree on whether a step
    // is left.
    return m_FixedClock.curTime + static_cast<double>(m_FixedClock.deltaTime) <= m_FrameClock.curTime ||
           m_FirstFixedFrame;
}

// With a step of 0.02 and a frame time of 0.05 after a reset, the calls step at 0, 0.02 and 0.04;
// the fourth returns false because 0.06 is past the frame.
bool TimeManager::StepFixedFrame()
{
    const double next = m_FixedClock.curTime + static_cast<double>(m_FixedClock.deltaTime);
    if (next > m_FrameClock.curTime && !m_FirstFixedFrame)
    {
        m_ActiveClock = m_FrameClock;
        m_InFixedTimeStep = false;
        return false;
    }

    m_FixedClock.lastTime = m_FixedClock.curTime;
    if (!m_FirstFixedFrame)
    {
        m_FixedClock.curTime = next;
        if (m_TimeScale != 0.0f)
        {
            // Places the step in real time by its distance from the frame: at frame time 1.00,
            // unscaled time 5.0 and scale 0.5, a step at 0.98 gives 5.0 - 0.02 / 0.5 = 4.96. At
            // scale 0 there is no such mapping and the old unscaled values stay.
            const double unscaled =
                m_FrameClock.unscaledTime + (next - m_FrameClock.curTime) / static_cast<double>(m_TimeScale);
            m_FixedClock.unscaledDeltaTime = static_cast<float>(unscaled - m_FixedClock.unscaledTime);
            m_FixedClock.unscaledTime = unscaled;
        }
    }
    m_ActiveClock = m_FixedClock;
    m_InFixedTimeStep = true;
    m_FirstFixedFrame = false;
    return true;
}

void TimeManager::SetFixedDeltaTime(float x)
{
    // Clamped first, so the division below is by at least 0.0001. The active clock is a copy and
    // shows the new step only once the next fixed step is taken.
    x = ClampFixedTimestep(x);
    m_FixedClock.deltaTime = x;
    m_FixedClock.smoothDeltaTime = x;
    m_FixedClock.invDeltaTime = 1.0f / x;
    if (m_MaximumTimestep < x)
        m_MaximumTimestep = x;
}

void TimeManager::SetMaximumDeltaTime(float x)
{
    m_MaximumTimestep = m_FixedClock.deltaTime > x ? m_FixedClock.deltaTime : x;
}

void TimeManager::SetMaximumParticleDeltaTime(float x)
{
    m_MaximumParticleTimestep = m_FixedClock.deltaTime > x ? m_FixedClock.deltaTime : x;
}

void TimeManager::SetTimeScale(float x)
{
    // NaN fails both comparisons and ends in the error branch; a refused value leaves the old
    // scale in force.
    if (x >= 0.0f && x <= kMaximumTimeScale)
        m_TimeScale = x;
    else
        LogMessage("Time.timeScale is out of range. Needs to be between 0 and 100.", 0, "", 417, kLogModeError, 0);
}

double TimeManager::GetRealtimeSinceStartup() const
{
    // Reads the clock anew, so it can move on within a frame, unlike GetUnscaledTime.
    return GetTimeSinceStartup() - m_RealZeroTime;
}

template <class TransferFunction> void TimeManager::Transfer(TransferFunction& transfer)
{
    // The manager bases store nothing of their own.
    transfer.Transfer(m_FixedClock.deltaTime, "Fixed Timestep");
    // The strings are the stored field names, so renaming a member must not change them.
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
    transfer.Transfer(m_MaximumParticleTimestep, "Maximum Particle Timestep");
}

IMPLEMENT_OBJECT_SERIALIZE(TimeManager)
