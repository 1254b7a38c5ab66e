#pragma once

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ScriptedClock.h"

// A time manager in its manager slot over a scripted wall clock, past its
// skipped first frame: Frame(dt) runs one frame update dt seconds after the
// last (deltas up to the maximum delta time come out as given). The object
// system must be started (the TimeManager class registered).
class SettableTimeManager
{
public:
    SettableTimeManager()
    {
        time = CreateObject<TimeManager>();
        time->Reset();
        time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, time);
        Frame(0.1);
        Frame(0.1);
    }
    ~SettableTimeManager()
    {
        SetManagerPtrInContext(kTimeManager, nullptr);
        Object::Delete(time);
    }
    SettableTimeManager(const SettableTimeManager&) = delete;
    SettableTimeManager& operator=(const SettableTimeManager&) = delete;

    void Frame(double deltaTime)
    {
        ScriptedClock::now += deltaTime;
        time->Update();
    }

    ScriptedClock clock{10.0};
    TimeManager* time = nullptr;
};
