#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/tests/InputTestSupport.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"

// While alive: an empty hook record and the per-frame values at their start
// values; puts back what was there before.
class PlayerLoopStateScope
{
public:
    PlayerLoopStateScope()
    {
        m_Saved = GetPlayerLoopHooks();
        std::memset(&GetPlayerLoopHooks(), 0, sizeof(PlayerLoopHooks));
        m_Rendering = IsFrameRenderingEnabled();
        m_Pending = IsFramePresentPending();
        m_Forced = IsPresentForced();
        m_TargetFrameRate = GetTargetFrameRateValue();
        m_PlayerState = GetPlayerState();
        SetFrameRenderingEnabled(true);
        SetFramePresentPending(true);
        SetPresentForced(true);
    }
    ~PlayerLoopStateScope()
    {
        GetPlayerLoopHooks() = m_Saved;
        SetFrameRenderingEnabled(m_Rendering);
        SetFramePresentPending(m_Pending);
        SetPresentForced(m_Forced);
        SetTargetFrameRateValue(m_TargetFrameRate);
        SetPlayerStateValue(m_PlayerState);
    }
    PlayerLoopStateScope(const PlayerLoopStateScope&) = delete;
    PlayerLoopStateScope& operator=(const PlayerLoopStateScope&) = delete;

private:
    PlayerLoopHooks m_Saved;
    bool m_Rendering, m_Pending, m_Forced;
    SInt32 m_TargetFrameRate, m_PlayerState;
};

// One recording function per slot: each appends its slot number.
inline std::vector<int> gSlotCalls;

template <int Slot> void RecordSlotCall()
{
    gSlotCalls.push_back(Slot);
}

template <int... Slots> constexpr PlayerLoopHooks MakeRecordingHooks(std::integer_sequence<int, Slots...>)
{
    return PlayerLoopHooks{{&RecordSlotCall<Slots>...}, {}};
}

inline const PlayerLoopHooks kRecordingHooks =
    MakeRecordingHooks(std::make_integer_sequence<int, kPlayerLoopHookCount>());

// A time manager in its manager slot, driven by a scripted wall clock, past
// its skipped first frame and its default-delta frame.
class TimeManagerScope
{
public:
    // Sets up the class registry unless the caller did.
    explicit TimeManagerScope(bool setUpRegistry = true)
    {
        if (setUpRegistry)
            SetUpBaseClassesRegistry();
        time = CreateObject<TimeManager>();
        time->Reset();
        time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, time);
        for (int i = 0; i < 2; ++i)
        {
            ScriptedClock::now += 0.1;
            time->Update();
        }
    }
    ~TimeManagerScope()
    {
        SetManagerPtrInContext(kTimeManager, nullptr);
        Object::Delete(time);
    }
    TimeManagerScope(const TimeManagerScope&) = delete;
    TimeManagerScope& operator=(const TimeManagerScope&) = delete;

    // Takes the steps still due, then moves the wall clock so that the next
    // frame update leaves exactly n fixed steps due (the frame time lands
    // half a step past the n-th step). With update, runs that frame update.
    void ArrangeFixedSteps(int n, bool update)
    {
        while (time->StepFixedFrame())
        {
        }
        if (n == 0)
            return;
        const double step = time->GetFixedDeltaTime();
        ScriptedClock::now += time->GetFixedTime() + (n + 0.5) * step - time->GetCurTime();
        if (update)
            time->Update();
    }

    ScriptedClock clock{10.0};
    TimeManager* time = nullptr;
};
