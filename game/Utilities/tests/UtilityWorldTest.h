#pragma once

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ScriptWorldTest.h"
#include "tests/support/ScriptedClock.h"

inline constexpr char kUtilityTestsRuntime[] = "gameutilities_tests";

// A script world per test that leaves no game object behind.
using UtilityWorldTest = ScriptWorldTest<kUtilityTestsRuntime>;

// The same with a time manager in its slot over a scripted clock, half a
// second in: Advance(seconds) is one frame that much later.
class TimedUtilityWorldTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        m_Time = CreateObject<TimeManager>();
        m_Time->Reset();
        m_Time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, m_Time);
        Advance(0.5);
    }
    void TearDown() override
    {
        UtilityWorldTest::TearDown();
        SetManagerPtrInContext(kTimeManager, nullptr);
        ::Object::Delete(m_Time);
    }
    void Advance(double seconds)
    {
        ScriptedClock::Advance(seconds);
        m_Time->Update();
    }

    ScriptedClock m_Clock{10.0};
    TimeManager* m_Time = nullptr;
};
