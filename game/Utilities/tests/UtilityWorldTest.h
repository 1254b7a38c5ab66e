#pragma once

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "managed/engine/Transform.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ScriptWorldTest.h"
#include "tests/support/ScriptedClock.h"

inline constexpr char kUtilityTestsRuntime[] = "gameutilities_tests";

// A script world per test that leaves no game object behind.
using UtilityWorldTest = ScriptWorldTest<kUtilityTestsRuntime>;

// The same with the helpers that build small scenes of components.
class ComponentWorldTest : public UtilityWorldTest
{
public:
    // A new game object of the name, a child of parent when one is given.
    static DazazEngine::GameObject* Make(const char* name, DazazEngine::GameObject* parent = nullptr)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(name));
        if (parent != nullptr)
            go->get_transform()->TransformSetParent(parent->get_transform());
        return go;
    }
    // A component of type T added to the game object.
    template <typename T> static T* Add(DazazEngine::GameObject* go)
    {
        return ro2ded::As<T>(go->GameObjectAddComponent(System::Type::Of<T>()));
    }
};

// A time manager in its slot; its clock is the process's, which a
// ScriptedClock scripts.
inline TimeManager* StartTimeManager()
{
    TimeManager* time = CreateObject<TimeManager>();
    time->Reset();
    time->ResetTime(true);
    SetManagerPtrInContext(kTimeManager, time);
    return time;
}

inline void StopTimeManager(TimeManager* time)
{
    SetManagerPtrInContext(kTimeManager, nullptr);
    ::Object::Delete(time);
}

// The same with a time manager in its slot over a scripted clock, half a
// second in: Advance(seconds) is one frame that much later.
class TimedUtilityWorldTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        m_Time = StartTimeManager();
        Advance(0.5);
    }
    void TearDown() override
    {
        UtilityWorldTest::TearDown();
        StopTimeManager(m_Time);
    }
    void Advance(double seconds)
    {
        ScriptedClock::Advance(seconds);
        m_Time->Update();
    }

    ScriptedClock m_Clock{10.0};
    TimeManager* m_Time = nullptr;
};
