#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSerialize.h"
#include "Runtime/Dynamics/tests/PhysicsFileAccess.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/core/modules/IRaycast.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace physics_manager_tests
{
using namespace physx;

class PhysicsManagerTest : public PhysicsWorldTest
{
protected:
    // A shape of the given layer and actor kind, filter words as colliders
    // write them (no collider behind it).
    PxRigidActor* AddBox(bool dynamic, int layer, const PxVec3& position)
    {
        PxMaterial* material = GetFirstKitMaterial();
        PxRigidActor* actor =
            dynamic ? static_cast<PxRigidActor*>(GetPhysicsSDK()->createRigidDynamic(PxTransform(position)))
                    : GetPhysicsSDK()->createRigidStatic(PxTransform(position));
        PxShape* shape = actor->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), &material, 1);
        // Word 0 carries the layer and word 2 the actor kind bits, the same places the filter
        // shader cases further down use. The layer is not checked here, so a test can pass one
        // outside 0 to 31.
        shape->setSimulationFilterData(
            PxFilterData(static_cast<PxU32>(layer), 0, dynamic ? kFilterDynamicActor : kFilterStaticActor, 0));
        Scene().addActor(*actor);
        return actor;
    }
};

TEST_F(PhysicsManagerTest, ClassSetUpMakesTheSceneTheServicesAndTheHooks)
{
    ASSERT_NE(nullptr, GetPhysicsSDK());
    ASSERT_NE(nullptr, GetDynamicsScene());
    EXPECT_EQ(PxVec3(0, -9.81f, 0), Scene().getGravity());
    // Compares the whole flag word, so an additional scene flag would fail the test as well as a
    // missing one.
    EXPECT_EQ(static_cast<PxU32>(PxSceneFlag::eENABLE_CCD | PxSceneFlag::eENABLE_PCM), Scene().getFlags());
    EXPECT_EQ(manager, Scene().getSimulationEventCallback());
    EXPECT_NE(nullptr, GetPhysicsRaycast());
    EXPECT_NE(nullptr, GetPhysicsModule());
    for (int slot : {32, 41, 47})
    {
        ASSERT_NE(nullptr, GetPlayerLoopHookOwner(slot)) << slot;
        EXPECT_STREQ("physics", GetPlayerLoopHookOwner(slot));
    }
    // The kit's first material carries the defaults without a default material.
    PxMaterial* first = GetFirstKitMaterial();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0.6f, first->getStaticFriction());
    EXPECT_EQ(0.6f, first->getDynamicFriction());
    EXPECT_EQ(0.0f, first->getRestitution());
    ASSERT_EQ(32u, manager->GetLayerCollisionMatrix().size());
    // One row per layer, one bit per other layer. A set bit means the two layers collide, so full
    // rows mean nothing is ignored.
    for (UInt32 row : manager->GetLayerCollisionMatrix())
        EXPECT_EQ(0xFFFFFFFFu, row);
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(3, 7));
}

TEST_F(PhysicsManagerTest, SettersClampAndRefuse)
{
    struct Case
    {
        int requested, stored;
    };
    // Both iteration counts are held in 1 to 255: 0 and -5 rise to 1, 256 and 300 drop to 255, and
    // 17 passes unchanged.
    for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{300, 255}, Case{256, 255}, Case{17, 17}})
    {
        manager->SetDefaultSolverIterations(c.requested);
        manager->SetDefaultSolverVelocityIterations(c.requested);
        EXPECT_EQ(c.stored, manager->GetDefaultSolverIterations()) << c.requested;
        EXPECT_EQ(c.stored, manager->GetDefaultSolverVelocityIterations()) << c.requested;
    }
    LogCapture log;
    manager->SetDefaultContactOffset(0.0f);
    manager->SetDefaultContactOffset(-1.0f);
    EXPECT_EQ(2, log.CountMessages("The default contact offset must be greater than zero", kLogTypeError));
    // A refused offset leaves the former value in place, here the default 0.01, instead of being
    // clamped.
    EXPECT_EQ(0.01f, manager->GetDefaultContactOffset());
    manager->SetDefaultContactOffset(0.05f);
    EXPECT_EQ(0.05f, manager->GetDefaultContactOffset());

    manager->SetBounceThreshold(0.5f);
    EXPECT_EQ(0.5f, Scene().getBounceThresholdVelocity());
}

TEST_F(PhysicsManagerTest, NewGravityReachesTheSceneAndWakesBodies)
{
    PxRigidDynamic* body = static_cast<PxRigidDynamic*>(AddBox(true, 0, PxVec3(0, 5, 0)));
    body->putToSleep();
    // This equals the gravity already set, so the setter must leave sleeping bodies alone. The
    // next call brings a real change and has to wake them.
    manager->SetGravity(Vector3f(0, -9.81f, 0));
    EXPECT_TRUE(body->isSleeping());
    manager->SetGravity(Vector3f(1, -2, 0));
    EXPECT_EQ(PxVec3(1, -2, 0), Scene().getGravity());
    EXPECT_FALSE(body->isSleeping());
}

TEST_F(PhysicsManagerTest, IgnoredLayersAreSymmetricAndRefilterOnlyOnChange)
{
    // Layer 40 is not a layer: every shader run for the pair logs the layer
    // error once, which shows when the pair was filtered again.
    AddBox(false, 40, PxVec3(0, 0, 0));
    // The boxes are 1 unit high and their centers 0.9 apart, so they overlap by 0.1 and form a
    // pair that can be filtered.
    AddBox(true, 3, PxVec3(0, 0.9f, 0));
    LogCapture log;
    manager->IgnoreLayerCollision(3, 7, true);
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(3, 7));
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(7, 3));
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(3, 6));
    const int refilters = log.CountMessages("layer numbers must be between 0 and 31", kLogTypeError);
    EXPECT_EQ(1, refilters);
    // Neither call changes the matrix: the first repeats the setting, the second names the same
    // pair the other way round. The error count must therefore stay where it was.
    manager->IgnoreLayerCollision(3, 7, true);
    manager->IgnoreLayerCollision(7, 3, true);
    EXPECT_EQ(refilters, log.CountMessages("layer numbers must be between 0 and 31", kLogTypeError));
    // Row 3 loses bit 7 and becomes 0xFFFFFF7F, while row 7 loses bit 3 and becomes 0xFFFFFFF7.
    // Both rows have to change for the lookup to be symmetric.
    EXPECT_EQ(~(1u << 7), manager->GetLayerCollisionMatrix()[3]);
    EXPECT_EQ(~(1u << 3), manager->GetLayerCollisionMatrix()[7]);

    manager->IgnoreLayerCollision(7, 3, false);
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(3, 7));
}

TEST_F(PhysicsManagerTest, LayersOutsideTheRangeOnlyLog)
{
    LogCapture log;
    // A copy, because the getter shows the manager's current matrix and the calls below could
    // alter it.
    const std::vector<UInt32> before(manager->GetLayerCollisionMatrix().begin(),
                                     manager->GetLayerCollisionMatrix().end());
    manager->IgnoreLayerCollision(32, 0, true);
    manager->IgnoreLayerCollision(0, -1, true);
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(0, 32));
    // Two setter calls and one getter call, one line from each. The getter answers false for a bad
    // layer, which reads as not ignored.
    EXPECT_EQ(3, log.CountMessages("layer numbers must be between 0 and 31", kLogTypeError));
    EXPECT_EQ(3u, log.messages.size());
    EXPECT_EQ(before, std::vector<UInt32>(manager->GetLayerCollisionMatrix().begin(),
                                          manager->GetLayerCollisionMatrix().end()));
}

TEST_F(PhysicsManagerTest, FilterShaderDecidesEachPair)
{
    // Set as (2, 5), while the last case passes layer 5 first and layer 2 second, so that case
    // also covers the swapped order.
    manager->IgnoreLayerCollision(2, 5, true);
    const PxU32 trigger = PxFilterObjectFlag::eTRIGGER;
    const PxU32 dynamicActor = PxFilterObjectType::eRIGID_DYNAMIC;
    struct Case
    {
        const char* name;
        PxFilterObjectAttributes a0;
        PxFilterData d0;
        PxFilterObjectAttributes a1;
        PxFilterData d1;
        PxFilterFlags filter;
        PxPairFlags pair;
    };
    // The swept cases differ from a plain pair by one bit: 0xC01 is 0x401 with 0x800 added. A
    // Continuous body gets that bit against a static actor but not against an ordinary dynamic
    // one; there it also needs kFilterContinuousDynamic. The trigger case carries 0x21401 and
    // 0x800 in word 0, where the plain pair has its layers, and expects 0x414 | 0x21C = 0x61C.
    // Suppressed pairs expect no pair flags.
    const Case cases[] = {
        {"plain pair", 0, {1, 0, kFilterStaticActor, 0}, dynamicActor, {1, 0, kFilterDynamicActor, 0}, 0, 0x401},
        {"trigger with requested flags",
         trigger,
         {0x21401, 0, kFilterStaticActor, 0},
         dynamicActor,
         {0x800, 0, kFilterDynamicActor, 0},
         0,
         0x414 | 0x21C},
        {"static against a Continuous body",
         0,
         {0, 0, kFilterStaticActor, 0},
         dynamicActor,
         {0, 0, kFilterDynamicActor | kFilterContinuous, 0},
         0,
         0xC01},
        {"dynamic against a Continuous body",
         dynamicActor,
         {0, 0, kFilterDynamicActor, 0},
         dynamicActor,
         {0, 0, kFilterDynamicActor | kFilterContinuous, 0},
         0,
         0x401},
        {"dynamic against a ContinuousDynamic body",
         dynamicActor,
         {0, 0, kFilterDynamicActor, 0},
         dynamicActor,
         {0, 0, kFilterDynamicActor | kFilterContinuous | kFilterContinuousDynamic, 0},
         0,
         0xC01},
        {"collisions disabled",
         0,
         {0, 0, kFilterStaticActor, 0},
         dynamicActor,
         {0, 0, kFilterDynamicActor | kFilterCollisionsDisabled, 0},
         PxFilterFlag::eSUPPRESS,
         0},
        {"ignored layer pair",
         0,
         {5, 0, kFilterStaticActor, 0},
         dynamicActor,
         {2, 0, kFilterDynamicActor, 0},
         PxFilterFlag::eSUPPRESS,
         0},
    };
    for (const Case& c : cases)
    {
        // Cleared for every case, so flags from the case before cannot leak into the suppressed
        // ones, which expect 0.
        PxPairFlags pair = 0;
        EXPECT_EQ(c.filter, PhysicsManager::SimulationFilterShader(c.a0, c.d0, c.a1, c.d1, pair, nullptr, 0)) << c.name;
        EXPECT_EQ(c.pair, pair) << c.name;
    }
}

TEST_F(PhysicsManagerTest, AFixedStepMovesDynamicBodiesOnly)
{
    PxRigidActor* ground = AddBox(false, 0, PxVec3(0, 0, 0));
    manager->Simulate(0.02f);
    EXPECT_EQ(PxVec3(0, 0, 0), ground->getGlobalPose().p);
    PxRigidActor* body = AddBox(true, 0, PxVec3(0, 10, 0));
    manager->Simulate(0.02f);
    // One step of 0.02 from rest gives a speed of about 0.196 and a drop of about 0.004, so the
    // check asks for less than 10 and not for a set distance.
    EXPECT_LT(body->getGlobalPose().p.y, 10.0f);
}

TEST_F(PhysicsManagerTest, AnEmptiedSceneIsRemadeWithTheSettingsFlagsAfterAnUnload)
{
    // The PCM and adaptive force settings do not touch the running scene. They take effect when a
    // scene is made, which is why the flags below are still the old ones while the survivor is
    // there.
    manager->SetEnablePCM(false);
    manager->SetEnableAdaptiveForce(true);
    manager->SetGravity(Vector3f(0, -2, 0));
    // A surviving actor keeps the scene and its flags.
    PxRigidActor* survivor = AddBox(false, 0, PxVec3(0, 0, 0));
    PxScene* before = GetDynamicsScene();
    PhysicsManager::ResetSceneAfterUnload();
    EXPECT_EQ(before, GetDynamicsScene());
    EXPECT_EQ(static_cast<PxU32>(PxSceneFlag::eENABLE_CCD | PxSceneFlag::eENABLE_PCM), Scene().getFlags());

    survivor->release();
    // With its last actor gone the scene is replaced, so the pointer in before must not be used
    // from here on. The new scene has to get the flags, the event callback and the gravity from
    // the manager again.
    PhysicsManager::ResetSceneAfterUnload();
    ASSERT_NE(nullptr, GetDynamicsScene());
    EXPECT_EQ(static_cast<PxU32>(PxSceneFlag::eENABLE_CCD | PxSceneFlag::eADAPTIVE_FORCE), Scene().getFlags());
    EXPECT_EQ(manager, Scene().getSimulationEventCallback());
    EXPECT_EQ(PxVec3(0, -2, 0), Scene().getGravity());
    // The kit's first material is the default one again, with the defaults.
    EXPECT_EQ(0.6f, GetFirstKitMaterial()->getDynamicFriction());
}

// Settings as a build of the current layout stores them, with values the
// setters would refuse.
struct StoredSettingsV3
{
    static const char* GetTypeString() { return "PhysicsManager"; }
    PhysicsStoredVector3f m_Gravity;
    float m_BounceThreshold = 4.0f;
    float m_SleepThreshold = 0.25f;
    float m_DefaultContactOffset = 0.0f;
    SInt32 m_DefaultSolverIterations = 300;
    SInt32 m_DefaultSolverVelocityIterations = 0;
    bool m_QueriesHitBackfaces = true;
    bool m_QueriesHitTriggers = false;
    bool m_EnableAdaptiveForce = true;
    bool m_EnablePCM = false;
    dynamic_array<UInt32> m_LayerCollisionMatrix = dynamic_array<UInt32>(kMemTempAlloc);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The order of the transfers is the byte layout in the file, and the member names are the
        // stored field names. Renaming or moving a member changes what the tests store.
        transfer.SetVersion(3);
        TRANSFER(m_Gravity);
        TRANSFER(m_BounceThreshold);
        TRANSFER(m_SleepThreshold);
        TRANSFER(m_DefaultContactOffset);
        TRANSFER(m_DefaultSolverIterations);
        TRANSFER(m_DefaultSolverVelocityIterations);
        TRANSFER(m_QueriesHitBackfaces);
        TRANSFER(m_QueriesHitTriggers);
        TRANSFER(m_EnableAdaptiveForce);
        TRANSFER(m_EnablePCM);
        transfer.Align();
        TRANSFER(m_LayerCollisionMatrix);
    }
};

// Settings of an old build: version 1, former field names, a short matrix.
struct StoredSettingsV1
{
    static const char* GetTypeString() { return "PhysicsManager"; }
    PhysicsStoredVector3f m_Gravity;
    // The spelling is part of the stored layout: loading has to map this name to the bounce
    // threshold, so it must stay as it is.
    float m_BounceTreshold = 3.5f;
    SInt32 m_SolverIterationCount = 9;
    SInt32 m_SolverVelocityIterations = 3;
    bool m_RaycastsHitTriggers = false;
    dynamic_array<UInt32> m_LayerCollisionMatrix = dynamic_array<UInt32>(kMemTempAlloc);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_Gravity);
        TRANSFER(m_BounceTreshold);
        TRANSFER(m_SolverIterationCount);
        TRANSFER(m_SolverVelocityIterations);
        TRANSFER(m_RaycastsHitTriggers);
        // The single bool takes one byte, so three bytes of padding follow before the array starts
        // on a four-byte boundary.
        transfer.Align();
        TRANSFER(m_LayerCollisionMatrix);
    }
};

template <class T> std::vector<UInt8> WriteStructure(T& data)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(sink);
    writer.TransferRoot(data);
    // The writer buffers its output, so writing must be completed before the bytes are copied out.
    writer.GetWriter().CompleteWriting();
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// Fills the caller's tree and keeps a pointer to it, so the tree must outlive the WriteObjectsFile
// call that uses the result. Tree and bytes come from the same Transfer method and therefore agree
// on the layout.
template <class T> physics_file::StoredStandIn StandIn(SInt64 id, T& stored, TypeTree& tree)
{
    GenerateTypeTree(stored, tree, 0);
    return physics_file::StoredStandIn{id, 55, WriteStructure(stored), &tree};
}

class PhysicsManagerFileTest : public PhysicsManagerTest
{
protected:
    // Reads object id of the file into a fresh manager that takes the slot,
    // then wakes it (unless the test checks it before).
    PhysicsManager* ReadManager(SInt64 id, bool awake = true)
    {
        physics_file::FileReader file;
        EXPECT_EQ(0, file.Open(path));
        // The slot is emptied before the old manager is deleted, so the context does not point at
        // a dead object while the new one is created. Pointers to the former manager are invalid
        // after this call; tests go on with the returned pointer or the manager member.
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(manager);
        manager = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, manager);
        file.Read(id, *manager);
        if (awake)
            manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return manager;
    }

    // Must stay declared before path, whose initializer asks the folder for its location.
    TempFolder folder;
    std::string path = folder.path() + "/globalgamemanagers";
};

TEST_F(PhysicsManagerFileTest, SettingsReadBackFromTheGlobalManagersFile)
{
    manager->SetGravity(Vector3f(0, -3, 0));
    manager->SetBounceThreshold(1.5f);
    manager->SetDefaultSolverIterations(12);
    manager->SetQueriesHitTriggers(false);
    manager->SetEnablePCM(false);
    manager->IgnoreLayerCollision(4, 9, true);
    // The live manager is written here, before ReadManager deletes it. The identifier 10 must
    // match the one used for reading.
    ASSERT_TRUE(physics_file::WriteObjectsFile(path, {{10, manager}}));

    PhysicsManager* read = ReadManager(10);
    EXPECT_EQ(Vector3f(0, -3, 0), read->GetGravity());
    // The scene is checked next to the getters, since a loaded value has to reach the simulation
    // too and not just the manager's fields.
    EXPECT_EQ(PxVec3(0, -3, 0), Scene().getGravity());
    EXPECT_EQ(1.5f, read->GetBounceThreshold());
    EXPECT_EQ(1.5f, Scene().getBounceThresholdVelocity());
    EXPECT_EQ(12, read->GetDefaultSolverIterations());
    EXPECT_FALSE(read->GetQueriesHitTriggers());
    EXPECT_FALSE(read->GetEnablePCM());
    EXPECT_TRUE(read->GetIgnoreLayerCollision(9, 4));
}

TEST_F(PhysicsManagerFileTest, StoredValuesGoThroughTheSetters)
{
    StoredSettingsV3 stored;
    // The structure gives this member no initial value, so it is cleared before y is set; x and z
    // then count as 0.
    stored.m_Gravity = {};
    stored.m_Gravity.y = -20.0f;
    // Longer than the 32 layers: the extra rows are dropped.
    stored.m_LayerCollisionMatrix.resize_initialized(40, 0xFFFFFFFFu);
    stored.m_LayerCollisionMatrix[3] = ~(1u << 7);
    TypeTree tree(kMemTypeTree);
    ASSERT_TRUE(physics_file::WriteObjectsFile(path, {}, {StandIn(10, stored, tree)}));

    LogCapture log;
    PhysicsManager* read = ReadManager(10);
    // The stored offset of 0 is refused as in the setter, with one error, and the fresh manager
    // keeps its default. The stored iteration counts 300 and 0 are clamped to 255 and 1.
    EXPECT_EQ(1, log.CountMessages("The default contact offset must be greater than zero", kLogTypeError));
    EXPECT_EQ(0.01f, read->GetDefaultContactOffset());
    EXPECT_EQ(255, read->GetDefaultSolverIterations());
    EXPECT_EQ(1, read->GetDefaultSolverVelocityIterations());
    EXPECT_EQ(0.25f, read->GetSleepThreshold());
    EXPECT_EQ(4.0f, read->GetBounceThreshold());
    EXPECT_EQ(PxVec3(0, -20.0f, 0), Scene().getGravity());
    EXPECT_TRUE(read->GetQueriesHitBackfaces());
    EXPECT_FALSE(read->GetQueriesHitTriggers());
    EXPECT_TRUE(read->GetEnableAdaptiveForce());
    EXPECT_EQ(32u, read->GetLayerCollisionMatrix().size());
    // Row 3 was stored without bit 7, and it lies inside the 32 rows that are kept of the 40.
    EXPECT_TRUE(read->GetIgnoreLayerCollision(3, 7));
}

// Stored gravity that is not finite, or past a force's bound in a component
// (the script setter's), is replaced by the default, with a line naming the
// settings and the field; a gravity at the bound is kept.
TEST_F(PhysicsManagerFileTest, StoredGravityThatIsNotFiniteIsReplacedNamingTheField)
{
    struct Case
    {
        float y;
        Vector3f kept;
        const char* line; // empty: no line
    };
    // Infinity gets the message about finiteness, while finite values past the bound get the one
    // with the range. 1.9e19 lies just beyond the bound and is replaced; -1.8446743e19 lies on it
    // and is kept without a line.
    const Case cases[] = {
        {std::numeric_limits<float>::infinity(), Vector3f(0, -9.81f, 0),
         "m_Gravity (0, inf, 0) is not finite; (0, -9.81, 0) is used"},
        {1e30f, Vector3f(0, -9.81f, 0),
         "m_Gravity (0, 1e+30, 0) is not in [-1.8446743e+19, 1.8446743e+19] in every component; (0, -9.81, 0) is "
         "used"},
        {1.9e19f, Vector3f(0, -9.81f, 0),
         "m_Gravity (0, 1.9e+19, 0) is not in [-1.8446743e+19, 1.8446743e+19] in every component; (0, -9.81, 0) is "
         "used"},
        {-1e6f, Vector3f(0, -1e6f, 0), ""},
        {-1.8446743e19f, Vector3f(0, -1.8446743e19f, 0), ""},
    };
    for (const Case& c : cases)
    {
        StoredSettingsV3 stored;
        stored.m_Gravity = {};
        stored.m_Gravity.y = c.y;
        TypeTree tree(kMemTypeTree);
        ASSERT_TRUE(physics_file::WriteObjectsFile(path, {}, {StandIn(10, stored, tree)}));
        // Not woken yet, and the capture starts after the read, so the log holds just what the
        // consistency check and the wake-up write.
        ReadManager(10, false);
        LogCapture log;
        // Comes before AwakeAfterLoad so that the repaired gravity is in place when the scene gets
        // its values; the scene check at the end depends on it.
        manager->CheckConsistency();
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        if (c.line[0] != '\0')
            EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeError)) << c.y;
        else
            EXPECT_TRUE(log.messages.empty()) << c.y;
        EXPECT_EQ(c.kept, manager->GetGravity()) << c.y;
        EXPECT_EQ(PxVec3(c.kept.x, c.kept.y, c.kept.z), Scene().getGravity()) << c.y;
    }
}

// Stored thresholds that are not finite (or negative) take the defaults with
// a line naming the field; the scene gets the kept bounce threshold.
TEST_F(PhysicsManagerFileTest, StoredThresholdsOutOfTheirRangeAreReplacedNamingTheField)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float bounce, sleep, offset;
        float keptBounce, keptSleep, keptOffset;
        const char* line; // empty: no line
    };
    // At most one field per row is bad, which ties the expected line to that field and shows that
    // the other two keep their stored values. A sleep or bounce threshold may be 0, but the
    // contact offset must be above it. Infinity is reported with the same range wording as a
    // negative number.
    const Case cases[] = {
        {4.0f, 0.25f, 0.02f, 4.0f, 0.25f, 0.02f, ""},
        {nan, 0.25f, 0.02f, 2.0f, 0.25f, 0.02f, "m_BounceThreshold nan is not at least 0; 2 is used"},
        {-1.0f, 0.25f, 0.02f, 2.0f, 0.25f, 0.02f, "m_BounceThreshold -1 is not at least 0; 2 is used"},
        {4.0f, inf, 0.02f, 4.0f, 0.005f, 0.02f, "m_SleepThreshold inf is not at least 0; 0.005 is used"},
        {4.0f, 0.25f, inf, 4.0f, 0.25f, 0.01f, "m_DefaultContactOffset inf is not above 0; 0.01 is used"},
    };
    for (const Case& c : cases)
    {
        StoredSettingsV3 stored;
        stored.m_Gravity = {};
        // A valid gravity, so that no line about it appears in a log that the first case expects
        // to be empty.
        stored.m_Gravity.y = -9.81f;
        stored.m_BounceThreshold = c.bounce;
        stored.m_SleepThreshold = c.sleep;
        stored.m_DefaultContactOffset = c.offset;
        TypeTree tree(kMemTypeTree);
        ASSERT_TRUE(physics_file::WriteObjectsFile(path, {}, {StandIn(10, stored, tree)}));
        ReadManager(10, false);
        LogCapture log;
        manager->CheckConsistency();
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(c.keptBounce, manager->GetBounceThreshold()) << c.line;
        EXPECT_EQ(c.keptSleep, manager->GetSleepThreshold()) << c.line;
        EXPECT_EQ(c.keptOffset, manager->GetDefaultContactOffset()) << c.line;
        EXPECT_EQ(c.keptBounce, Scene().getBounceThresholdVelocity()) << c.line;
        if (c.line[0] != '\0')
            EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeError)) << c.line;
        else
            EXPECT_TRUE(log.messages.empty());
    }
}

TEST_F(PhysicsManagerFileTest, OldNamesAndAShortMatrixAreAccepted)
{
    StoredSettingsV1 stored;
    stored.m_Gravity = {};
    stored.m_Gravity.y = -5.0f;
    // Row 0 lacks bit 0, so layer 0 ignores itself. Row 1 is full, and row 2 is empty, so layer 2
    // ignores every layer in its own row.
    stored.m_LayerCollisionMatrix.push_back(0xFFFFFFFEu);
    stored.m_LayerCollisionMatrix.push_back(0xFFFFFFFFu);
    stored.m_LayerCollisionMatrix.push_back(0x0u);
    TypeTree tree(kMemTypeTree);
    ASSERT_TRUE(physics_file::WriteObjectsFile(path, {}, {StandIn(10, stored, tree)}));

    PhysicsManager* read = ReadManager(10);
    // The values stored under the former names must arrive in the current settings: 3.5 as bounce
    // threshold, 9 and 3 as iteration counts, and the raycast flag as the trigger query flag.
    EXPECT_EQ(3.5f, read->GetBounceThreshold());
    EXPECT_FALSE(read->GetQueriesHitTriggers());
    EXPECT_EQ(9, read->GetDefaultSolverIterations());
    EXPECT_EQ(3, read->GetDefaultSolverVelocityIterations());
    ASSERT_EQ(32u, read->GetLayerCollisionMatrix().size());
    EXPECT_TRUE(read->GetIgnoreLayerCollision(0, 0));
    EXPECT_TRUE(read->GetIgnoreLayerCollision(2, 31));
    // The rows that were not stored collide with everything.
    EXPECT_EQ(0xFFFFFFFFu, read->GetLayerCollisionMatrix()[3]);
    EXPECT_EQ(0xFFFFFFFFu, read->GetLayerCollisionMatrix()[31]);
    // The getter looks in the row of its first argument. Row 2 was stored empty, so (2, 31) is
    // ignored, but row 31 was filled in as full, so (31, 2) is not: loading does not mirror a
    // one-sided matrix.
    EXPECT_FALSE(read->GetIgnoreLayerCollision(31, 2));
}
} // namespace physics_manager_tests
