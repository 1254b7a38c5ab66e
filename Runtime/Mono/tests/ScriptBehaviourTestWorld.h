/*
 * Gives script tests a managed runtime and an engine world to run in. The runtime is started and
 * the test classes are defined once per suite, while the world is started and stopped around each
 * test. Tests make game objects, add scripts to them, run frames and compare the shared journal in
 * which the scripts log their calls.
 */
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
#include "tests/support/ScriptWorld.h"

// What a call raised: the managed exception's class name and message, both
// empty when it returned normally.
struct RaisedException
{
    std::string className;
    std::string message;
};
// Only managed exceptions are caught; a native one passes through to the test. A result with an
// empty class name means the call returned normally.
template <typename F> RaisedException RaisedBy(F&& call)
{
    try
    {
        call();
    }
    catch (const ro2ded::ManagedException& e)
    {
        // An exception may carry no message object, which is reported as an empty string.
        System::String* message = e.GetException()->m_message;
        return {GetScriptingClassName(GetScriptingObjectClass(reinterpret_cast<ScriptingObjectPtr>(e.GetException()))),
                message != nullptr ? message->ToUtf8() : std::string()};
    }
    return {};
}

// The managed runtime with the engine assembly and the test scripts, a fresh
// engine world per test with a delayed-call manager, and frames run in the
// player's order.
class ScriptBehaviourTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A failed ASSERT returns from here, so the script classes are defined only when the
        // runtime is up.
        ASSERT_TRUE(ScriptWorld::StartRuntime("mono_tests"));
        ScriptTests::DefineScriptTestClasses();
    }

    void SetUp() override
    {
        m_World.Start();
        // Both pointers are borrowed from the world, so they are valid only between Start and
        // Stop.
        m_Manager = m_World.m_Manager.get();
        m_Delayed = m_World.m_Delayed;
        // The journal and these switches are static and outlive a test; without the reset one
        // test's settings would affect the next.
        ScriptTests::Journal().clear();
        ScriptTests::ScriptControl::s_Routine = nullptr;
        ScriptTests::ScriptControl::s_AwakeDisables = false;
        ScriptTests::ScriptControl::s_AwakeThrows = false;
        ScriptTests::ScriptControl::s_DestroyOnPing = false;
        ScriptTests::ScriptControl::s_PingUnregisters = nullptr;
    }

    void TearDown() override
    {
        // Objects must be deleted while the world is still running.
        m_Objects.DeleteAll();
        m_World.Stop();
    }

    template <typename T> static ScriptingClassPtr ClassOfScript() { return ro2ded::ClassOf<T>(); }

    GameObject* MakeObject(const char* name, bool active = true) { return m_Objects.Make(name, active); }

    // A script component of the class added to the object, as AddComponent does.
    MonoBehaviour* AddScript(GameObject* go, ScriptingClassPtr klass)
    {
        ScriptingObjectPtr wrapper = AddComponentByScriptingType(*go, GetScriptingTypeObject(klass));
        // Gives null when there is no native behaviour behind the result, so callers should check
        // it.
        return GetNativeOrNull<MonoBehaviour>(wrapper);
    }

    void Frame(double dt = 0.02) { m_World.Frame(dt); }

    static std::vector<std::string>& Journal() { return ScriptTests::Journal(); }

    ScriptWorld m_World;
    MonoManager* m_Manager = nullptr;
    DelayedCallManager* m_Delayed = nullptr;
    GameObjectFactory m_Objects;
};
