/*
 * Runs GarbageCollectSharedAssets over small graphs of linked objects and checks which of them
 * survive, what is logged, and in what order an unloaded component leaves its game object.
 * LinkAsset and LinkComponent supply the edges through their PPtr members. Since a collection may
 * delete what a test created, the fixture remembers instance IDs instead of pointers, and survival
 * is judged by looking up an ID taken beforehand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/GarbageCollectSharedAssets.h"
#include "Runtime/BaseClasses/tests/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/tests/LinkTestClasses.h"
#include "Runtime/core/object/BatchDelete.h"
#include "Runtime/core/utilities/AssetReference.h"
#include "tests/support/LogCapture.h"

namespace GarbageCollectSharedAssetsTestsDetail
{
class GarbageCollectTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpGameObjectWorld(); }
    void TearDown() override
    {
        // Objects that a collection already unloaded are looked up as null and take the else
        // branch; a game object is destroyed as a hierarchy so that its components go with it.
        for (InstanceID id : m_Made)
        {
            Object* object = GetInstanceIDMap()->FindObject(id);
            if (object != nullptr && object->Is<GameObject>())
                DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
            else
                Object::Delete(object);
        }
        TearDownGameObjectWorld();
    }

    LinkAsset* MakeAsset(const char* name, Object* target = nullptr)
    {
        LinkAsset* asset = CreateObject<LinkAsset>();
        asset->SetName(name);
        if (target != nullptr)
            asset->m_Target = PPtr<Object>::FromInstanceID(target->GetInstanceID());
        m_Made.push_back(asset->GetInstanceID());
        return asset;
    }
    GameObject* MakeHolder(Object* target)
    {
        GameObject* go = CreateGameObjectWithTransform("Holder");
        m_Made.push_back(go->GetInstanceID());
        LinkComponent* link = static_cast<LinkComponent*>(AddComponentUnchecked(*go, TypeOf<LinkComponent>()));
        // A null target is stored as instance ID 0, which leaves the holder referring to nothing.
        link->m_Target = PPtr<Object>::FromInstanceID(target != nullptr ? target->GetInstanceID() : 0);
        return go;
    }
    // Compares addresses without dereferencing the object, so a pointer to an unloaded object may
    // be passed as long as its ID was read earlier.
    static bool Alive(const Object* object, InstanceID id) { return GetInstanceIDMap()->FindObject(id) == object; }

    std::vector<InstanceID> m_Made;
};

TEST_F(GarbageCollectTest, WhatNothingLiveReachesIsUnloadedWithWhatItReaches)
{
    LinkAsset* texture = MakeAsset("Texture");
    LinkAsset* material = MakeAsset("Material", texture);
    LinkAsset* usedTexture = MakeAsset("UsedTexture");
    LinkAsset* usedMaterial = MakeAsset("UsedMaterial", usedTexture);
    GameObject* holder = MakeHolder(usedMaterial);
    // Read before the collection, because two of these pointers dangle afterwards.
    const InstanceID ids[] = {texture->GetInstanceID(), material->GetInstanceID(), usedTexture->GetInstanceID(),
                              usedMaterial->GetInstanceID()};

    LogCapture log;
    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(Alive(texture, ids[0]));
    EXPECT_FALSE(Alive(material, ids[1]));
    EXPECT_TRUE(Alive(usedTexture, ids[2]));
    EXPECT_TRUE(Alive(usedMaterial, ids[3]));
    EXPECT_TRUE(Alive(holder, holder->GetInstanceID()));
    EXPECT_TRUE(Alive(holder->GetTransform(), holder->GetTransform()->GetInstanceID()));
    // The two are Texture and Material: Material refers to Texture, but no live object refers to
    // Material. The used pair is reached from the holder's component, first UsedMaterial and
    // through it UsedTexture.
    EXPECT_NE(std::string::npos, log.ConsoleText().find("Unloading 2 unused Assets to reduce memory usage."));
}

TEST_F(GarbageCollectTest, KeepLoadedFlagsAndHeldReferencesAreRoots)
{
    LinkAsset* pinnedTarget = MakeAsset("PinnedTarget");
    LinkAsset* pinned = MakeAsset("Pinned", pinnedTarget);
    // Nothing refers to this asset, so the flags alone keep it, and its target survives through
    // it.
    pinned->SetHideFlags(32);
    LinkAsset* held = MakeAsset("Held");
    const InstanceID heldID = held->GetInstanceID();
    {
        // The handle is the only thing keeping the asset; once the scope ends, the next collection
        // unloads it. The ID in m_Made does not count as a reference.
        AssetReference handle(heldID);
        GarbageCollectSharedAssets(false);
        EXPECT_TRUE(Alive(pinned, pinned->GetInstanceID()));
        EXPECT_TRUE(Alive(pinnedTarget, pinnedTarget->GetInstanceID()));
        EXPECT_TRUE(Alive(held, heldID));
    }
    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(Alive(held, heldID));
}

// Held inside a probe's destructor on the deletion thread until released.
std::atomic<bool> gDeletionReleased{false};
void HoldDeletionThread(ProbeComponent&)
{
    while (!gDeletionReleased.load())
        std::this_thread::yield();
}

// An unloaded component whose game object stays (a scene object listing a
// component of a loaded file that nothing holds) leaves the object's list on
// the main thread before the deletion thread runs its destructor: with that
// thread held, the unload has already edited the list.
TEST_F(GarbageCollectTest, AComponentUnloadedFromALiveGameObjectLeavesItsListBeforeTheDeletionThreadRuns)
{
    GameObject* scene = CreateGameObjectWithTransform("Scene");
    m_Made.push_back(scene->GetInstanceID());
    ProbeComponent* unused = CreateObject<ProbeComponent>();
    scene->AddComponentInternal(unused);
    unused->SetIsPersistent(true);
    const InstanceID unusedID = unused->GetInstanceID();

    StartBatchDeleteThread();
    // Reset before the holder is committed: a value of true left by an earlier run would let the
    // destructor finish at once and the thread would not be held.
    gDeletionReleased = false;
    ProbeComponent* holder = CreateObject<ProbeComponent>();
    holder->onDeleted = &HoldDeletionThread;
    BatchDelete batch;
    BeginBatchDelete(batch, 1);
    AddObjectToBatchDelete(holder, batch);
    // Committed ahead of the collection so that the holder's destructor occupies the deletion
    // thread before the unloaded component can reach it.
    CommitBatchDelete(batch);

    GarbageCollectSharedAssets(false);
    // Both values are taken while the thread is still held; read after the release, they could not
    // tell the main thread's edit from one made by the destructor.
    const int sceneCount = scene->GetComponentCount();
    const int listedAt = scene->GetComponentIndex(unused);
    // Release comes before the stop, since the deletion thread spins in the holder's destructor
    // until this flag is set.
    gDeletionReleased = true;
    StopBatchDeleteThread();

    // The list went from the Transform alone to two entries with the unused component, and is back
    // to one.
    EXPECT_EQ(1, sceneCount);
    EXPECT_EQ(-1, listedAt);
    EXPECT_FALSE(Alive(unused, unusedID));
    EXPECT_EQ(1, scene->GetComponentCount());
}

TEST_F(GarbageCollectTest, AnEmptyRunStillReportsBothLines)
{
    // The first run clears whatever was already unused, so the captured second run has 0 to
    // report.
    GarbageCollectSharedAssets(false);
    LogCapture log;
    GarbageCollectSharedAssets(false);
    const std::string text = log.ConsoleText();
    EXPECT_NE(std::string::npos, text.find("\nUnloading 0 unused Assets to reduce memory usage. Loaded Objects now: "));
    EXPECT_NE(std::string::npos, text.find("Total: "));
    EXPECT_NE(std::string::npos, text.find(" ms (FindLiveObjects: "));
}
} // namespace GarbageCollectSharedAssetsTestsDetail
