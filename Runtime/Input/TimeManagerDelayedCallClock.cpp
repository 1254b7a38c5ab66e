#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
// Delayed calls are timed on the time manager's clocks. The manager in the
// slot is looked up on every read, so loading or replacing it needs no
// re-registration; without one every clock reads 0.
class TimeManagerDelayedCallClock final : public DelayedCallClock
{
public:
    double GetFixedTime() const override
    {
        const TimeManager* time = GetTimeManager();
        return time != nullptr ? time->GetFixedTime() : 0.0;
    }
    double GetFrameTime() const override
    {
        const TimeManager* time = GetTimeManager();
        return time != nullptr ? time->GetFrameClock().curTime : 0.0;
    }
    double GetCurTime() const override
    {
        const TimeManager* time = GetTimeManager();
        return time != nullptr ? time->GetCurTime() : 0.0;
    }
    SInt32 GetFrameCount() const override
    {
        const TimeManager* time = GetTimeManager();
        return time != nullptr ? time->GetFrameCount() : 0;
    }
};

TimeManagerDelayedCallClock gTimeManagerDelayedCallClock;
} // namespace

void TimeManager::InitializeClass()
{
    SetDelayedCallClock(&gTimeManagerDelayedCallClock);
}

void TimeManager::CleanupClass()
{
    if (GetDelayedCallClock() == &gTimeManagerDelayedCallClock)
        SetDelayedCallClock(nullptr);
}
