#include <string>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/modules/IParticleSystem.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace particle_system_scene_tests
{
// A scene file with one default system, written by the project's writer and
// loaded through the persistent manager.
class SceneWorld : public ParticleWorld
{
protected:
    void SetUp() override
    {
        ParticleWorld::SetUp();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        for (GameObject* go : loaded)
            DestroyGameObjectHierarchy(*go);
        loaded.clear();
        CleanupPersistentManager();
        ParticleWorld::TearDown();
    }

    ParticleSystem* WriteAndLoad(bool looping)
    {
        const std::string path = folder.path() + "/particles.scene";
        {
            GameObject* go = CreateObject<GameObject>();
            go->SetName("effect");
            go->AddComponentInternal(CreateObject<Transform>());
            ParticleSystem* system = CreateObject<ParticleSystem>();
            system->GetSettings().looping = looping;
            go->AddComponentInternal(system);
            go->Activate();
            const bool written =
                WriteObjectsToFile(core::string(path.c_str()), {{1, go}, {2, go->GetTransform()}, {3, system}});
            DestroyGameObjectHierarchy(*go);
            if (!written)
                return nullptr;
        }
        const SInt64 locals[] = {1, 2, 3};
        const std::vector<Object*> objects = LoadAndWakeSceneObjects(path.c_str(), locals, 3);
        if (objects.size() != 3 || objects[2] == nullptr || !objects[2]->Is<ParticleSystem>())
            return nullptr;
        ParticleSystem* system = static_cast<ParticleSystem*>(objects[2]);
        loaded.push_back(system->GetGameObjectPtr());
        return system;
    }

    // Frames of 0.1 s through the particle update and finish hooks.
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            time->Frame(0.1);
            CallPlayerLoopHook(kParticleUpdateHookSlot);
            CallPlayerLoopHook(kParticleFinishHookSlot);
        }
    }

    TempFolder folder;
    std::vector<GameObject*> loaded;
};

TEST_F(SceneWorld, ALoadedDefaultSystemHoldsTenParticlesPerSecondUpToFifty)
{
    ParticleSystem* system = WriteAndLoad(true);
    ASSERT_NE(nullptr, system);
    EXPECT_EQ(1, system->GetState().playState);
    EXPECT_GE(system->managerIndex, 0);
    RunFrames(20);
    EXPECT_NEAR(20.0, double(system->GetParticleCount()), 1.5);
    RunFrames(20);
    EXPECT_NEAR(40.0, double(system->GetParticleCount()), 1.5);
    RunFrames(40);
    EXPECT_NEAR(50.0, double(system->GetParticleCount()), 1.5);
    EXPECT_TRUE(system->IsEmitting());
    // The bounds hold every particle.
    const ParticleBuffer& p = system->GetParticles();
    for (size_t i = 0; i < p.GetCount(); ++i)
        EXPECT_LE(system->GetState().boundsMin.z, p.position[2][i]);
}

TEST_F(SceneWorld, ANonLoopingSystemStopsAtItsDurationAndIsDroppedWhenEmpty)
{
    ParticleSystem* system = WriteAndLoad(false);
    ASSERT_NE(nullptr, system);
    RunFrames(52);
    EXPECT_TRUE(system->GetState().stopEmitting);
    EXPECT_EQ(5.0f, system->GetTime());
    EXPECT_TRUE(system->IsAlive());
    EXPECT_GE(system->managerIndex, 0);
    RunFrames(52);
    EXPECT_EQ(0u, system->GetParticleCount());
    EXPECT_EQ(0, system->GetState().playState);
    EXPECT_EQ(-1, system->managerIndex);
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(SceneWorld, TheEngineModuleCollectsEveryPendingJob)
{
    ParticleSystem* system = WriteAndLoad(true);
    ASSERT_NE(nullptr, system);
    ParticlesModuleCreate();
    ASSERT_NE(nullptr, GetParticleSystemModule());
    time->Frame(0.1);
    CallPlayerLoopHook(kParticleUpdateHookSlot);
    EXPECT_EQ(1, system->jobScheduled);
    GetParticleSystemModule()->SyncAllSystems();
    EXPECT_EQ(0, system->jobScheduled);
    ParticlesModuleDestroy();
    EXPECT_EQ(nullptr, GetParticleSystemModule());
    // Deactivation syncs, stops and clears, and leaves the list.
    system->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(0u, system->GetParticleCount());
    EXPECT_EQ(-1, system->managerIndex);
    EXPECT_TRUE(system->GetState().stopEmitting);
}
} // namespace particle_system_scene_tests
