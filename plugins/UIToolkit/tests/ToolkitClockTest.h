#pragma once

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UITweener.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/ScriptedClock.h"

namespace uitoolkit_test_support
{
// A toolkit world whose time manager runs on a clock the test moves, for
// the tweeners and the components that start them.
class ToolkitClockTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        m_Time = CreateObject<TimeManager>();
        m_Time->Reset();
        m_Time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, m_Time);
        // The first update only starts the clock.
        Advance(0.5);
        Advance(0.5);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kTimeManager, nullptr);
        ::Object::Delete(m_Time);
        ToolkitWorldTest::TearDown();
        UITweener::current = nullptr;
        UIButton::dispatching = nullptr;
    }
    void Advance(double seconds)
    {
        ScriptedClock::now += seconds;
        m_Time->Update();
    }
    // One frame of the clock, then the tweener's update.
    void Step(UITweener* t, double seconds)
    {
        Advance(seconds);
        t->Update();
    }

    ScriptedClock m_Clock{5.0};
    TimeManager* m_Time = nullptr;
};
} // namespace uitoolkit_test_support
