#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/SettableTimeManager.h"
#include "tests/support/SynchronousJobs.h"

// A started object world with a time manager, synchronous jobs and game
// objects that carry particle systems.
class ParticleWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([this](TypeRegistry& registry) { RegisterTestClasses(registry); },
                         [this] { RegisterTestHandlers(); });
        time = std::make_unique<SettableTimeManager>();
        // Without a physics module gravity falls back once per process.
        InitialModuleGravityWarningLogged() = true;
    }
    // A fixture's own classes and their message handlers.
    virtual void RegisterTestClasses(TypeRegistry& registry) { (void)registry; }
    virtual void RegisterTestHandlers() {}

    void TearDown() override
    {
        objects.DeleteAll();
        for (Object* object : owned)
            Object::Delete(object);
        owned.clear();
        time.reset();
        StopObjectWorld();
    }

    // An object the test deletes at its end (meshes, materials).
    template <class T> T* MakeOwned()
    {
        T* object = CreateObject<T>();
        owned.push_back(object);
        return object;
    }

    // A system on an active game object, with its defaults.
    ParticleSystem* MakeSystem(const char* name = "system", GameObject* go = nullptr)
    {
        if (go == nullptr)
            go = objects.Make(name);
        ParticleSystem* system = CreateObject<ParticleSystem>();
        go->AddComponentInternal(system);
        return system;
    }

    // A playing system with nothing but the main module: no emission, no
    // shape; gravity as given.
    ParticleSystem* MakeBareSystem(float gravityModifier = 0.0f)
    {
        ParticleSystem* system = MakeSystem();
        ParticleSystemModules& m = system->GetModules();
        m.emission.SetEnabled(false);
        m.shape.SetEnabled(false);
        m.initial.gravityModifier.Reset(kMinMaxCurveConstant, gravityModifier);
        system->GetSettings().lengthInSec = 100.0f;
        system->GetState().playState = 1;
        system->GetState().needsRestart = 0;
        system->GetState().firstStepPending = 0;
        return system;
    }

    // count particles at the origin at rest with the given lifetime and age.
    static void FillParticles(ParticleSystem& system, size_t count, float lifetime = 5.0f, float agePercent = 0.0f)
    {
        ParticleBuffer& p = system.GetParticles();
        p.Reserve((count + 35) & ~size_t(31));
        p.Resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            for (int a = 0; a < 3; ++a)
                p.position[a][i] = p.velocity[a][i] = p.animatedVelocity[a][i] = 0.0f;
            p.agePercent[i] = agePercent;
            p.invStartLifetime[i] = 1.0f / lifetime;
            p.randomSeed[i] = UInt32(i + 1);
            p.size[0][i] = 1.0f;
            p.color[i] = 0xFFFFFFFFu;
        }
    }

    SynchronousJobs jobs;
    GameObjectFactory objects;
    std::vector<Object*> owned;
    std::unique_ptr<SettableTimeManager> time;
};
