#pragma once

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/scripting/MonoManager.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ScriptGarbageAtExit.h"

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

// Script components in a test: the managed runtime (started once per
// process), a fresh engine world with the scripting manager over the engine
// and game assemblies and a delayed-call manager, and frames run in the
// player's order.
class ScriptWorld
{
public:
    // Once per process; false when the runtime does not start.
    static bool StartRuntime(const char* program)
    {
        GetInitCleanupRegistry().RunInitializers();
        static bool started = false;
        if (!started)
        {
            const char* argv[] = {program};
            started = InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
            if (started)
                FinalizeScriptGarbageAtExit();
        }
        return started;
    }

    // The assemblies a built player opens, in load order, as the data builder
    // stores them in the scripting manager.
    static dynamic_array<core::string> PlayerAssemblyNames()
    {
        dynamic_array<core::string> names(kMemScriptManager);
        for (const char* name : {"DazazEngine.dll", "Assembly-CSharp.dll", "Pathfinding.dll", "SkeletalAnimation.dll",
                                 "DazazEngine.UI.dll"})
            names.push_back(core::string(name));
        return names;
    }

    void Start()
    {
        StartObjectWorld([](TypeRegistry&) {});
        StartScripting();
    }

    // Start for a process that keeps several worlds (a benchmark executable,
    // each row's world made once): the object world (type registry, message
    // table, the classes' global state such as the physics scene) starts with
    // the first world only, since starting it again clears what the earlier
    // worlds registered there; each world has its own scripting manager.
    void StartInSharedObjectWorld()
    {
        static bool objectWorldStarted = false;
        if (!objectWorldStarted)
        {
            StartObjectWorld([](TypeRegistry&) {});
            objectWorldStarted = true;
        }
        StartScripting();
    }

    void Stop()
    {
        StopScripting();
        StopObjectWorld();
    }

    // The scripting manager and the delayed calls alone, for fixtures that
    // start the object world themselves.
    void StartScripting()
    {
        m_Manager = std::make_unique<MonoManager>();
        SetScriptingManager(m_Manager.get());
        m_Manager->SetAssemblyNames(PlayerAssemblyNames());
        {
            LogCapture quiet;
            m_Manager->AwakeAfterLoad();
        }
        m_Manager->RebuildNativeTypeTables();
        SetDelayedCallClock(&m_Clock);
        m_Delayed = CreateObject<DelayedCallManager>();
        SetManagerPtrInContext(kDelayedCallManager, m_Delayed);
    }

    void StopScripting()
    {
        SetManagerPtrInContext(kDelayedCallManager, nullptr);
        Object::Delete(m_Delayed);
        m_Delayed = nullptr;
        SetDelayedCallClock(nullptr);
        SetScriptingManager(nullptr);
        m_Manager.reset();
    }

    // Puts this world's scripting manager and delayed calls back as the
    // current ones, for a process that keeps several worlds and moves between
    // them (a benchmark executable: each row's world is made once).
    void MakeCurrent()
    {
        SetScriptingManager(m_Manager.get());
        SetDelayedCallClock(&m_Clock);
        SetManagerPtrInContext(kDelayedCallManager, m_Delayed);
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

    // Loads every object of a scene file written by the test and wakes them
    // as the scene loader does; the loaded objects in the order of locals
    // (null where one did not load).
    static std::vector<Object*> LoadAndWake(const char* path, const SInt64* locals, int count)
    {
        return LoadAndWakeSceneObjects(path, locals, count);
    }

    std::unique_ptr<MonoManager> m_Manager;
    DelayedCallManager* m_Delayed = nullptr;
    ScriptTestClock m_Clock;
};
