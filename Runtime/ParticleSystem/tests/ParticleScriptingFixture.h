#pragma once

// A particle world with the managed runtime started and the engine assembly
// open, for tests that go from managed members down to the particles.

#include <memory>
#include <string>

#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptGarbageAtExit.h"

// The managed exception's class and message, or "none".
template <typename F> std::string Raised(F&& call)
{
    const ManagedRaise raised = ManagedRaiseOf(call);
    return raised.className.empty() ? "none" : raised.className + ": " + raised.message;
}

class ParticleScriptingWorld : public ParticleWorld
{
protected:
    // The managed runtime started as the shell starts it, once per process.
    static void SetUpTestSuite()
    {
        GetInitCleanupRegistry().RunInitializers();
        static bool started = false;
        if (!started)
        {
            const char* argv[] = {"particles_tests"};
            started = InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
            if (started)
                FinalizeScriptGarbageAtExit();
            ro2ded::OpenAssembly("DazazEngine.dll");
        }
        ASSERT_TRUE(started);
    }

    void SetUp() override
    {
        ParticleWorld::SetUp();
        manager = std::make_unique<EngineAssemblyManager>();
        SetScriptingManager(manager.get());
        manager->RebuildNativeTypeTables();
    }
    void TearDown() override
    {
        ParticleWorld::TearDown();
        SetScriptingManager(nullptr);
        manager.reset();
    }

    static DazazEngine::ParticleSystem* Managed(ParticleSystem* system)
    {
        return reinterpret_cast<DazazEngine::ParticleSystem*>(GetScriptingWrapper(system));
    }

    std::unique_ptr<EngineAssemblyManager> manager;
};
