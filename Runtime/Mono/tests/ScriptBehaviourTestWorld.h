#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Mono/LazyScriptCache.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/tests/ScriptTestClasses.h"
#include "Runtime/scripting/MonoManager.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

// What a call raised: the managed exception's class name and message, both
// empty when it returned normally.
struct RaisedException
{
    std::string className;
    std::string message;
};
template <typename F> RaisedException RaisedBy(F&& call)
{
    try
    {
        call();
    }
    catch (const ro2ded::ManagedException& e)
    {
        System::String* message = e.GetException()->m_message;
        return {GetScriptingClassName(GetScriptingObjectClass(reinterpret_cast<ScriptingObjectPtr>(e.GetException()))),
                message != nullptr ? message->ToUtf8() : std::string()};
    }
    return {};
}

// The clocks of the test frames.
struct ScriptTestClock : DelayedCallClock
{
    double time = 0.0;
    SInt32 frame = 0;
    double GetFixedTime() const override { return time; }
    double GetFrameTime() const override { return time; }
    double GetCurTime() const override { return time; }
    SInt32 GetFrameCount() const override { return frame; }
};

// The managed runtime with the engine assembly and the test scripts, a fresh
// engine world per test with a delayed-call manager, and frames run in the
// player's order.
class ScriptBehaviourTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GetInitCleanupRegistry().RunInitializers();
        static bool started = false;
        if (!started)
        {
            const char* argv[] = {"mono_tests"};
            started = InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
            ScriptTests::DefineScriptTestClasses();
        }
        ASSERT_TRUE(started);
    }

    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        m_Manager = std::make_unique<MonoManager>();
        SetScriptingManager(m_Manager.get());
        dynamic_array<core::string> names(kMemTempAlloc);
        names.push_back(core::string("DazazEngine.dll"));
        names.push_back(core::string("Assembly-CSharp.dll"));
        m_Manager->SetAssemblyNames(names);
        {
            LogCapture quiet;
            m_Manager->AwakeAfterLoad();
        }
        m_Manager->RebuildNativeTypeTables();
        SetDelayedCallClock(&m_Clock);
        m_Delayed = CreateObject<DelayedCallManager>();
        SetManagerPtrInContext(kDelayedCallManager, m_Delayed);
        ScriptTests::Journal().clear();
        ScriptTests::ScriptControl::s_Routine = nullptr;
        ScriptTests::ScriptControl::s_AwakeDisables = false;
        ScriptTests::ScriptControl::s_AwakeThrows = false;
        ScriptTests::ScriptControl::s_DestroyOnPing = false;
    }

    void TearDown() override
    {
        m_Objects.DeleteAll();
        SetManagerPtrInContext(kDelayedCallManager, nullptr);
        Object::Delete(m_Delayed);
        SetDelayedCallClock(nullptr);
        SetScriptingManager(nullptr);
        m_Manager.reset();
        StopObjectWorld();
    }

    template <typename T> static ScriptingClassPtr ClassOfScript() { return ro2ded::ClassOf<T>(); }

    GameObject* MakeObject(const char* name, bool active = true) { return m_Objects.Make(name, active); }

    // A script component of the class added to the object, as AddComponent does.
    MonoBehaviour* AddScript(GameObject* go, ScriptingClassPtr klass)
    {
        ScriptingObjectPtr wrapper = AddComponentByScriptingType(*go, GetScriptingTypeObject(klass));
        return GetNativeOrNull<MonoBehaviour>(wrapper);
    }

    // One frame: the startup stage, one fixed step, Update, LateUpdate and the
    // end of the frame, with the delayed calls of each stage.
    void Frame(double dt = 0.02)
    {
        m_Clock.frame += 1;
        m_Clock.time += dt;
        m_Delayed->Update(DelayedCallManager::kRunStartupFrame);
        GetFixedBehaviourManager().UpdateAll();
        m_Delayed->Update(DelayedCallManager::kRunFixedFrameRate);
        GetBehaviourManager().UpdateAll();
        m_Delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
        GetLateBehaviourManager().UpdateAll();
        m_Delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
        m_Delayed->Update(DelayedCallManager::kEndOfFrame);
    }

    static std::vector<std::string>& Journal() { return ScriptTests::Journal(); }

    std::unique_ptr<MonoManager> m_Manager;
    DelayedCallManager* m_Delayed = nullptr;
    ScriptTestClock m_Clock;
    GameObjectFactory m_Objects;
};
