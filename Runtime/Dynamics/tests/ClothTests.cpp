// Cloth on skinned meshes: a sheet pinned by its top row hanging after a
// second of frames; the build's refusals and resizing; colliders, fading,
// coefficients and mesh changes; the module's generator and step smoothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/ClothModule.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/tests/ClothTestSheet.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "platform/physics/PxCloth.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/SettableTimeManager.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace cloth_tests
{
// The message a refused build logs, word for word; the tests count it.
const char* const kAllFixed = "All cloth particles are fixed so the Cloth component is not initialized";
constexpr int kLateUpdateSlot = 68;
// Passed when the hook is set and again when it is cleared.
const char kTestOwner[] = "cloth tests";

// Stands in for the late update in these tests, so that PlayerLoop reaches the late behaviours
// each frame.
void LateUpdateHook()
{
    GetLateBehaviourManager().UpdateAll();
}

// The physics world with the cloth module, a device and a clock; frames run
// the late update and the cloth hooks.
class ClothWorldTest : public PhysicsWorldTest
{
protected:
    void SetUp() override
    {
        PhysicsWorldTest::SetUp();
        SetGfxDevice(&device);
        CreateClothModule();
        // Initialize puts the module's start and finish hooks into the player loop; without it,
        // frames would not step any cloth.
        GetClothModule()->Initialize();
        SetPlayerLoopHook(kLateUpdateSlot, &LateUpdateHook, kTestOwner);
        time = std::make_unique<SettableTimeManager>();
    }
    void TearDown() override
    {
        // Cloths leave before the scene that holds them is released, and both go before the module
        // and the device.
        objects.DeleteAll();
        ReleaseClothScene();
        // Draws made by one test must not shift the random sequence of the next.
        ResetClothRandom();
        SetPlayerLoopHook(kLateUpdateSlot, nullptr, kTestOwner);
        DestroyClothModule();
        time.reset();
        SetGfxDevice(nullptr);
        PhysicsWorldTest::TearDown();
    }

    Mesh* MakeSheet(int n)
    {
        Mesh* mesh = cloth_test::MakeSheet(n);
        meshes.push_back(mesh);
        return mesh;
    }
    Dazaz::Cloth* MakeCloth(Mesh* mesh, SkinnedMeshRenderer** rendererOut = nullptr)
    {
        // The game object comes from the factory, so TearDown deletes it together with its cloth.
        return cloth_test::AddCloth(*objects.Make("cloth"), mesh, rendererOut);
    }
    void SetAllCoefficients(Dazaz::Cloth& cloth, float maxDistance)
    {
        // Sized by the stored coefficients, not by the particle count: SetCoefficients takes a
        // bare pointer and reads that many entries, and the particle count is 0 while the cloth is
        // disabled.
        std::vector<ClothConstrainCoefficients> values(cloth.GetCoefficients().size());
        for (ClothConstrainCoefficients& c : values)
            c.maxDistance = maxDistance;
        cloth.SetCoefficients(values.data());
    }
    // Disabling drops the kit cloth and enabling builds another one from the present coefficients.
    // Tests need this because whether all particles are fixed is decided when the cloth is built.
    void Rebuild(Dazaz::Cloth& cloth)
    {
        cloth.SetEnabled(false);
        cloth.SetEnabled(true);
    }
    void Frames(int count, double dt)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock moves first, so that the loop sees dt as this frame's delta time.
            time->Frame(dt);
            PlayerLoop();
        }
    }

    FakeGfxDevice device;
    std::unique_ptr<SettableTimeManager> time;
    GameObjectFactory objects;
    std::vector<Mesh*> meshes;
};

TEST_F(ClothWorldTest, ASheetPinnedByItsTopRowHangsBelowItAfterOneSecondOfFrames)
{
    const int n = 5;
    SkinnedMeshRenderer* renderer = nullptr;
    Dazaz::Cloth* cloth = MakeCloth(MakeSheet(n), &renderer);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_EQ(renderer->GetCloth(), cloth);
    // Starts from the cloth's own coefficients, so the other rows keep their FLT_MAX and stay
    // free.
    std::vector<ClothConstrainCoefficients> pins(cloth->GetCoefficients().begin(), cloth->GetCoefficients().end());
    ASSERT_EQ(size_t(n * n), pins.size());
    // A maxDistance of 0 fixes a particle. Indices 0 to 4 are the row at z = 0.
    for (int c = 0; c < n; ++c)
        pins[size_t(c)].maxDistance = 0;
    cloth->SetCoefficients(pins.data());

    Frames(60, 1.0 / 60.0);

    const dynamic_array<Vector3f>& particles = cloth->GetParticlePositions();
    ASSERT_EQ(size_t(n * n), particles.size());
    for (int c = 0; c < n; ++c)
        EXPECT_NEAR(0.0f, particles[size_t(c)].y, 1e-4f) << "pinned particle " << c;
    for (int i = n; i < n * n; ++i)
    {
        // Two bounds enclose a hanging sheet. Above -0.01 it would hardly have moved; below -0.5
        // it would have left a fabric only 0.4 long, as a sheet in free fall does within a second.
        EXPECT_LT(particles[size_t(i)].y, -0.01f) << "free particle " << i << " hangs below the top row";
        EXPECT_GT(particles[size_t(i)].y, -0.1f * float(n)) << "held by the fabric, not falling freely";
    }
    // The simulated positions reached the renderer's vertices.
    const UInt8* vertices = renderer->GetCpuVertices().data();
    ASSERT_FALSE(renderer->GetCpuVertices().empty());
    // Vertices are addressed by the stride of stream 0, with the position at the start of each, so
    // last[1] is the y of vertex 24.
    const UInt32 stride = renderer->GetMesh()->GetVertexData().GetStream(0).stride;
    const float* last = reinterpret_cast<const float*>(vertices + size_t(n * n - 1) * stride);
    // The root is at the origin without rotation, so particle and vertex heights can be compared
    // directly.
    EXPECT_FLOAT_EQ(particles[size_t(n * n - 1)].y, last[1]);
    EXPECT_GT(GetClothSmoothedDeltaTime(), 0.0f);
    // The draw bounds follow the hanging cloth (root at the origin).
    const AABB& bounds = renderer->GetStoredBounds();
    EXPECT_LE(bounds.GetMin().y, particles[size_t(n * n - 1)].y);
    EXPECT_GE(bounds.GetMax().y, 0.0f);
}

// The kit splits a step's cloths into one task a job worker: pinned sheets
// stepped together over workers hang exactly as one sheet stepped alone on
// the calling thread.
TEST_F(ClothWorldTest, SheetsSteppedOverTheJobWorkersHangAsASheetSteppedAlone)
{
    const int n = 4;
    auto pinnedSheet = [&]
    {
        Dazaz::Cloth* cloth = MakeCloth(MakeSheet(n));
        std::vector<ClothConstrainCoefficients> pins(cloth->GetCoefficients().begin(), cloth->GetCoefficients().end());
        for (int c = 0; c < n; ++c)
            pins[size_t(c)].maxDistance = 0;
        cloth->SetCoefficients(pins.data());
        return cloth;
    };
    // -1 records that no queue existed, so the end of the test knows whether to make one again.
    const int savedWorkers = JobSystemExists() ? GetJobWorkerThreadCount() : -1;
    if (savedWorkers >= 0)
        DestroyJobQueue();

    // Without a job queue the dispatcher has no workers: the step stays whole.
    Dazaz::Cloth* alone = pinnedSheet();
    Frames(20, 1.0 / 60.0);
    // A copy, because the reference result has to outlive the cloth's disabling.
    const std::vector<Vector3f> expected(alone->GetParticlePositions().begin(), alone->GetParticlePositions().end());
    // Taken out of the simulation, so that the second half steps the five new sheets by
    // themselves.
    alone->SetEnabled(false);
    // Makes sure that the reference sheet really fell; otherwise sheets that never moved would
    // compare equal.
    ASSERT_LT(expected.back().y, -0.01f);

    // Two workers for five sheets, so the sheets cannot be shared out one to a worker, nor evenly.
    CreateJobQueue("Job", "Worker Thread", 2);
    std::vector<Dazaz::Cloth*> sheets;
    for (int i = 0; i < 5; ++i)
        sheets.push_back(pinnedSheet());
    Frames(20, 1.0 / 60.0);
    for (size_t i = 0; i < sheets.size(); ++i)
    {
        const dynamic_array<Vector3f>& particles = sheets[i]->GetParticlePositions();
        ASSERT_EQ(expected.size(), particles.size()) << i;
        // Compared exactly, without a tolerance: splitting the work must not change a single bit
        // that equality can see.
        for (size_t p = 0; p < particles.size(); ++p)
            EXPECT_EQ(expected[p], particles[p]) << "sheet " << i << " particle " << p;
    }
    // The sheets stop simulating before the queue that their step uses is destroyed.
    for (Dazaz::Cloth* sheet : sheets)
        sheet->SetEnabled(false);
    DestroyJobQueue();
    if (savedWorkers >= 0)
        CreateJobQueue("Job", "Worker Thread", savedWorkers);
}

// A collision-sphere distance gives every particle a separation sphere below
// it along its normal: the hanging sheet is held up by them, and taking the
// distances away takes the kit's constraints away.
TEST_F(ClothWorldTest, CollisionSphereDistancesHoldTheSheetUpUntilTakenAway)
{
    const int n = 5;
    // Index 0 holds the lowest point without separation spheres, index 1 the one with them.
    float lowest[2] = {};
    for (int separating = 0; separating < 2; ++separating)
    {
        SCOPED_TRACE(separating);
        Dazaz::Cloth* cloth = MakeCloth(MakeSheet(n));
        ASSERT_NE(nullptr, cloth->GetKitCloth());
        std::vector<ClothConstrainCoefficients> values(cloth->GetCoefficients().begin(),
                                                       cloth->GetCoefficients().end());
        for (int i = 0; i < n * n; ++i)
        {
            // The top row is pinned in both rounds, so the spheres are the one difference between
            // them.
            values[size_t(i)].maxDistance = i < n ? 0.0f : 1.0f;
            // FLT_MAX means no sphere. A distance of 0 is a real value and gives one to every
            // particle, pinned ones included, hence the count of 25 below.
            values[size_t(i)].collisionSphereDistance = separating ? 0.0f : FLT_MAX;
        }
        cloth->SetCoefficients(values.data());
        Frames(60, 1.0 / 60.0);
        EXPECT_EQ(separating ? UInt32(n * n) : 0u, cloth->GetKitCloth()->getNbSeparationConstraints());
        // The search starts at 0, the height of the pinned row.
        lowest[separating] = 0.0f;
        for (const Vector3f& p : cloth->GetParticlePositions())
            lowest[separating] = std::min(lowest[separating], p.y);
        if (separating)
        {
            for (ClothConstrainCoefficients& c : values)
                c.collisionSphereDistance = FLT_MAX;
            cloth->SetCoefficients(values.data());
            // One frame is enough to carry the removal into the kit cloth.
            Frames(1, 1.0 / 60.0);
            EXPECT_EQ(0u, cloth->GetKitCloth()->getNbSeparationConstraints());
        }
        // The next round must begin without this sheet.
        objects.DeleteAll();
    }
    // Heights are negative here, so the greater value is the higher sheet; it must be held up by
    // more than a centimetre.
    EXPECT_GT(lowest[1], lowest[0] + 0.01f);
}

// The cloth hands back vertices that carry its root's scale: the renderer
// draws them with the root's position and rotation only, on the main-thread
// update and on the record path of later frames alike.
TEST_F(ClothWorldTest, AClothOnAScaledRootIsDrawnWithoutTheScaleAgain)
{
    SkinnedMeshRenderer* renderer = nullptr;
    MakeCloth(MakeSheet(4), &renderer);
    ASSERT_NE(nullptr, renderer);
    Transform* root = renderer->GetGameObject().GetTransform();
    // Set after the cloth was built, so the scale reaches a cloth that is already live.
    root->SetLocalScale(Vector3f(2, 2, 2));
    root->SetPosition(Vector3f(1, 0, 0));
    // Several frames, since the first and the later ones take different paths to the matrix.
    for (int frame = 0; frame < 3; ++frame)
    {
        Frames(1, 1.0 / 60.0);
        const Matrix4x4f& world = renderer->GetWorldMatrix();
        // An axis length of 2 would mean that the scale was applied a second time, on top of the
        // vertices that already carry it.
        EXPECT_NEAR(1.0f, Magnitude(world.GetAxisX()), 1e-5f) << "frame " << frame;
        EXPECT_NEAR(1.0f, Magnitude(world.GetAxisY()), 1e-5f) << "frame " << frame;
        EXPECT_NEAR(1.0f, world.GetPosition().x, 1e-5f) << "frame " << frame;
    }
}

// The walk from a scene the writer stored and the persistent manager loaded:
// mesh, renderer and cloth (top row pinned by its stored coefficients) come
// up through their transfers and the load-time wake-up, then hang.
class ClothSceneTest : public ClothWorldTest
{
protected:
    void SetUp() override
    {
        ClothWorldTest::SetUp();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // The loaded objects go first, while the persistent manager, the cloth module and the
        // physics world are still up.
        DeleteLoadedSceneObjects(loaded);
        CleanupPersistentManager();
        ClothWorldTest::TearDown();
    }
    // Filled by the test and emptied in TearDown, so the objects are deleted even when an ASSERT
    // ends the test early.
    std::vector<Object*> loaded;
};

TEST_F(ClothSceneTest, ALoadedSheetPinnedByItsTopRowHangsBelowItAfterOneSecondOfPlayerLoopFrames)
{
    // Placed before the save, so that messages from writing and loading are captured as well as
    // those from the frames.
    LogCapture log;
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    const int n = 5;
    {
        Mesh* mesh = MakeSheet(n);
        // Made by hand and not by the factory, because this block destroys the object itself once
        // it is stored.
        GameObject* go = CreateObject<GameObject>();
        go->SetName("sheet");
        go->AddComponentInternal(CreateObject<Transform>());
        go->Activate();
        SkinnedMeshRenderer* renderer = nullptr;
        Dazaz::Cloth* cloth = cloth_test::AddCloth(*go, mesh, &renderer);
        std::vector<ClothConstrainCoefficients> pins(cloth->GetCoefficients().begin(), cloth->GetCoefficients().end());
        ASSERT_EQ(size_t(n * n), pins.size());
        for (int c = 0; c < n; ++c)
            pins[size_t(c)].maxDistance = 0;
        cloth->SetCoefficients(pins.data());
        // Each object is stored under a chosen local id. The load below asks for the same ids in
        // the same order, which is why loaded[4], id 13, is the cloth.
        const std::vector<std::pair<SInt64, Object*>> stored = {
            {1, mesh}, {10, go}, {11, go->GetTransform()}, {12, renderer}, {13, cloth}};
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), stored));
        // Leaves the renderer scene and the skinning registry as it goes.
        DestroyGameObjectHierarchy(*go);
        // The loaded cloth must not find the scene that the stored one was simulated in.
        ReleaseClothScene();
    }
    const SInt64 locals[] = {1, 10, 11, 12, 13};
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 5);
    ASSERT_EQ(5u, loaded.size());
    for (Object* object : loaded)
        ASSERT_NE(nullptr, object);
    // Checked before the static_cast, which would accept any object.
    ASSERT_TRUE(loaded[4]->Is<Dazaz::Cloth>());
    Dazaz::Cloth* cloth = static_cast<Dazaz::Cloth*>(loaded[4]);
    // Loading must bring back all 25 coefficients with the pins in them; a cloth that reset them
    // would have no pinned row and would fall.
    ASSERT_EQ(size_t(n * n), cloth->GetCoefficients().size());
    EXPECT_EQ(0.0f, cloth->GetCoefficients()[0].maxDistance);

    Frames(60, 1.0 / 60.0);

    ASSERT_NE(nullptr, cloth->GetKitCloth());
    const dynamic_array<Vector3f>& particles = cloth->GetParticlePositions();
    ASSERT_EQ(size_t(n * n), particles.size());
    for (int c = 0; c < n; ++c)
        EXPECT_NEAR(0.0f, particles[size_t(c)].y, 1e-4f) << "pinned particle " << c;
    for (int i = n; i < n * n; ++i)
    {
        EXPECT_LT(particles[size_t(i)].y, -0.01f) << "free particle " << i << " hangs below the top row";
        EXPECT_GT(particles[size_t(i)].y, -0.1f * float(n)) << "held by the fabric, not falling freely";
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}

// Rebuilds a cloth with various coefficients to find when the build refuses, and checks that the
// coefficients outlive a refusal.
TEST_F(ClothWorldTest, FixedParticlesOnlyLeaveNoKitClothAndCoefficientsFollowTheParticleCount)
{
    struct Case
    {
        const char* name;
        float maxDistance;
        float firstMaxDistance;
        bool built;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A particle is free only if its maxDistance is positive, so NaN counts as fixed. The second
    // number goes to particle 0 alone: 0.5 there is enough for the build to go ahead.
    const Case cases[] = {
        {"all zero", 0, 0, false},
        {"all NaN", nan, nan, false},
        {"one positive is enough", 0, 0.5f, true},
    };
    for (const Case& c : cases)
    {
        Dazaz::Cloth* cloth = MakeCloth(MakeSheet(3));
        ASSERT_EQ(9u, cloth->GetCoefficients().size()) << "resized to the particle count";
        // A new cloth starts with every particle free, so it has already been built once at this
        // point.
        EXPECT_EQ(FLT_MAX, cloth->GetCoefficients()[4].maxDistance);
        std::vector<ClothConstrainCoefficients> values(9);
        for (ClothConstrainCoefficients& v : values)
            v.maxDistance = c.maxDistance;
        values[0].maxDistance = c.firstMaxDistance;
        cloth->SetCoefficients(values.data());
        // Starts after the coefficients are set, so that the count covers the rebuild alone.
        LogCapture log;
        Rebuild(*cloth);
        EXPECT_EQ(c.built, cloth->GetKitCloth() != nullptr) << c.name;
        EXPECT_EQ(c.built ? 0 : 1, log.CountMessages(kAllFixed, kLogTypeLog)) << c.name;
        EXPECT_EQ(9u, cloth->GetCoefficients().size()) << c.name;
    }
}

TEST_F(ClothWorldTest, SetCoefficientsCopiesTheCoefficientCountAlsoWithoutAKitCloth)
{
    Dazaz::Cloth* cloth = MakeCloth(MakeSheet(3));
    cloth->SetEnabled(false);
    ASSERT_EQ(nullptr, cloth->GetKitCloth());
    // The particle count is 0 but nine coefficients are still stored. A copy that went by the
    // particle count would take nothing and leave the old values.
    ASSERT_EQ(0u, cloth->GetParticleCount());
    SetAllCoefficients(*cloth, 0.5f);
    ASSERT_EQ(9u, cloth->GetCoefficients().size());
    for (const ClothConstrainCoefficients& c : cloth->GetCoefficients())
        EXPECT_EQ(0.5f, c.maxDistance);
}

// Loaded values that the setters' clamps would pass on as they are take the
// defaults, each field named once.
// A cloth added the way a script adds one starts from the stored defaults
// and builds its kit cloth over the renderer's mesh.
TEST_F(ClothWorldTest, AnAddedClothStartsFromTheDefaultsAndBuildsItsKitCloth)
{
    GameObject* go = objects.Make("added");
    SkinnedMeshRenderer* renderer = CreateObject<SkinnedMeshRenderer>();
    go->AddComponentInternal(renderer);
    renderer->SetMaterialCount(1);
    renderer->SetMesh(MakeSheet(3));
    core::string error;
    // Goes through the type record, unlike the CreateObject in the shared helper, and so covers
    // the defaults a new component is given.
    auto* cloth = static_cast<Dazaz::Cloth*>(AddComponent(*go, Dazaz::Cloth::GetClassTypeRecord(), nullptr, &error));
    ASSERT_NE(nullptr, cloth) << error.c_str();
    // Flags are turned into floats so that one table and one loop can cover each field; vectors
    // are represented by a single component.
    const struct
    {
        const char* field;
        float value, expected;
    } defaults[] = {
        {"m_StretchingStiffness", cloth->GetStretchingStiffness(), 1.0f},
        {"m_BendingStiffness", cloth->GetBendingStiffness(), 0.0f},
        {"m_UseGravity", float(cloth->GetUseGravity()), 1.0f},
        {"m_Damping", cloth->GetDamping(), 0.0f},
        {"m_ExternalAcceleration", cloth->GetExternalAcceleration().y, 0.0f},
        {"m_RandomAcceleration", cloth->GetRandomAcceleration().x, 0.0f},
        {"m_WorldVelocityScale", cloth->GetWorldVelocityScale(), 0.5f},
        {"m_WorldAccelerationScale", cloth->GetWorldAccelerationScale(), 1.0f},
        {"m_Friction", cloth->GetFriction(), 0.5f},
        {"m_CollisionMassScale", cloth->GetCollisionMassScale(), 0.0f},
        {"m_UseContinuousCollision", float(cloth->GetUseContinuousCollision()), 1.0f},
        {"m_UseVirtualParticles", float(cloth->GetUseVirtualParticles()), 1.0f},
        {"m_SolverFrequency", cloth->GetSolverFrequency(), 120.0f},
        {"m_SleepThreshold", cloth->GetSleepThreshold(), 0.1f},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(d.expected, d.value) << d.field;
    EXPECT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_EQ(9u, cloth->GetCoefficients().size());
}

TEST_F(ClothWorldTest, StoredValuesThatAreNotNumbersTakeTheDefaults)
{
    Dazaz::Cloth* cloth = MakeCloth(MakeSheet(3));
    std::vector<ClothConstrainCoefficients> values(cloth->GetCoefficients().size());
    ASSERT_EQ(9u, values.size());
    // Entries 1 and 4 are the two that the message counts. Entry 5 is an ordinary value that must
    // come through untouched.
    values[1].collisionSphereDistance = NAN;
    values[4].collisionSphereDistance = -INFINITY;
    values[5].collisionSphereDistance = 0.25f;
    values[7].maxDistance = NAN; // a fixed particle, as the NaN means
    cloth->SetCoefficients(values.data());
    // These setters let the values pass, so the component now holds what a damaged stored file
    // could have given it.
    cloth->SetExternalAcceleration(Vector3f(0, NAN, 0));
    cloth->SetWorldVelocityScale(INFINITY);
    cloth->SetSolverFrequency(INFINITY);
    LogCapture log;
    cloth->CheckConsistency();
    EXPECT_EQ(Vector3f(0, 0, 0), cloth->GetExternalAcceleration());
    EXPECT_EQ(0.5f, cloth->GetWorldVelocityScale());
    EXPECT_EQ(120.0f, cloth->GetSolverFrequency());
    EXPECT_EQ(FLT_MAX, cloth->GetCoefficients()[1].collisionSphereDistance);
    EXPECT_EQ(FLT_MAX, cloth->GetCoefficients()[4].collisionSphereDistance);
    EXPECT_EQ(0.25f, cloth->GetCoefficients()[5].collisionSphereDistance);
    // NaN has a meaning for maxDistance, so the check leaves it as it is and logs nothing about
    // it.
    EXPECT_TRUE(std::isnan(cloth->GetCoefficients()[7].maxDistance));
    for (const char* field : {"m_ExternalAcceleration ", "m_WorldVelocityScale ", "m_SolverFrequency ",
                              "m_Coefficients 2 collisionSphereDistance values are not numbers"})
        EXPECT_EQ(1, log.CountMessages(field, kLogTypeError)) << field;
    // Four in total: three fields and one message for both coefficients together, not one for each
    // entry.
    EXPECT_EQ(4, static_cast<int>(log.messages.size()));
    // Nothing is asserted afterwards; the call just has to run with the repaired values.
    cloth->ApplySettings();
}

TEST_F(ClothWorldTest, ACapsuleIsTwoSpheresPlusThenMinusAndCapsulesAreLaidAnewEachUpdate)
{
    Dazaz::Cloth* cloth = MakeCloth(MakeSheet(3));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    GameObject* go = CreateObject<GameObject>();
    go->AddComponentInternal(CreateObject<Transform>());
    go->Activate();
    go->GetTransform()->SetPosition(Vector3f(0, -1, 0));
    CapsuleCollider* capsule = CreateObject<CapsuleCollider>();
    go->AddComponentInternal(capsule);
    capsule->SetRadius(0.25f);
    capsule->SetHeight(2.0f);
    // Put straight into the list, so nothing has updated the kit yet; the calls to UpdateColliders
    // below do that.
    cloth->GetCapsuleColliders().push_back(PPtr<CapsuleCollider>(capsule));
    // Repeated calls must replace the capsule. If they added one, the count would rise to 2 and 3.
    for (int call = 0; call < 3; ++call)
    {
        cloth->UpdateColliders();
        EXPECT_EQ(1u, cloth->GetKitCloth()->getNbCollisionCapsules()) << "call " << call;
    }
    const dynamic_array<Vector4f>& spheres = cloth->GetCollisionSpheres();
    ASSERT_EQ(2u, spheres.size());
    // Cylinder length 2 - 2 * 0.25: the ends 0.75 from the centre along the
    // capsule's axis, +x of its matrix first.
    const Vector3f plus = capsule->GetCapsuleWorldMatrix().MultiplyPoint3(Vector3f(0.75f, 0, 0));
    EXPECT_NEAR(plus.y, spheres[0].y, 1e-5f);
    // The ends mirror each other about the centre at y = -1, so their heights add up to -2: with
    // one at -0.25 the other is at -1.75.
    EXPECT_NEAR(-2.0f - plus.y, spheres[1].y, 1e-5f);
    // Independent of the capsule's matrix, so an error shared by the matrix and the cloth would
    // still show here.
    EXPECT_NEAR(0.75f, std::fabs(spheres[0].y + 1.0f), 1e-5f);
    EXPECT_FLOAT_EQ(0.25f, spheres[0].w);
    EXPECT_FLOAT_EQ(0.25f, spheres[1].w);

    // The capsule gone: no kit capsule keeps pointing at missing spheres.
    DestroyGameObjectHierarchy(*go);
    cloth->UpdateColliders();
    EXPECT_EQ(0u, cloth->GetKitCloth()->getNbCollisionCapsules());
    EXPECT_EQ(0u, cloth->GetCollisionSpheres().size());
}

// Spheres A-B and C-D as capsules; A destroyed between two updates of the
// colliders: the next frame's spheres lay the capsules again (C-D only).
TEST_F(ClothWorldTest, ADestroyedSphereLaysTheCapsulesAgainOverTheLiveSpheres)
{
    Dazaz::Cloth* cloth = MakeCloth(MakeSheet(3));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    std::vector<GameObject*> holders;
    std::vector<SphereCollider*> spheres;
    for (int i = 0; i < 4; ++i)
    {
        GameObject* go = CreateObject<GameObject>();
        go->AddComponentInternal(CreateObject<Transform>());
        go->Activate();
        go->GetTransform()->SetPosition(Vector3f(float(i), -1, 0));
        SphereCollider* sphere = CreateObject<SphereCollider>();
        go->AddComponentInternal(sphere);
        holders.push_back(go);
        spheres.push_back(sphere);
    }
    cloth->GetSphereColliders().push_back({PPtr<SphereCollider>(spheres[0]), PPtr<SphereCollider>(spheres[1])});
    cloth->GetSphereColliders().push_back({PPtr<SphereCollider>(spheres[2]), PPtr<SphereCollider>(spheres[3])});
    cloth->UpdateColliders();
    ASSERT_EQ(2u, cloth->GetCapsulePairs().size());
    // Spheres are numbered in list order: A 0, B 1, C 2, D 3. The second capsule therefore joins 2
    // and 3.
    EXPECT_EQ(std::make_pair(2u, 3u), cloth->GetCapsulePairs()[1]);

    DestroyGameObjectHierarchy(*holders[0]);
    // Just the sphere update, not UpdateColliders: it has to notice by itself that a sphere is
    // missing.
    cloth->UpdateCollisionSpheres();
    ASSERT_EQ(3u, cloth->GetCollisionSpheres().size());
    ASSERT_EQ(1u, cloth->GetCapsulePairs().size());
    // With A gone the numbers close up to B 0, C 1, D 2. The old pair (2, 3) would point past the
    // three spheres left, and B without its partner forms no capsule.
    EXPECT_EQ(std::make_pair(1u, 2u), cloth->GetCapsulePairs()[0]) << "C and D after B";
    EXPECT_EQ(1u, cloth->GetKitCloth()->getNbCollisionCapsules());
    // Starts at 1, since holder 0 has already been destroyed.
    for (int i = 1; i < 4; ++i)
        DestroyGameObjectHierarchy(*holders[size_t(i)]);
}

TEST_F(ClothWorldTest, FadingMovesTheBlendByDeltaTimeOverFadeTimeOrJumpsForZero)
{
    struct Case
    {
        const char* name;
        float seconds;
        float blendAfterOneFrame;
    };
    // The blend moves by delta time over fade time: 0.1 / 0.4 = 0.25 after one frame. A fade time
    // of 0 goes straight to 1.
    const Case cases[] = {{"fade time 0 jumps", 0.0f, 1.0f}, {"0.1 s of 0.4 s", 0.4f, 0.25f}};
    for (const Case& c : cases)
    {
        Dazaz::Cloth* cloth = MakeCloth(MakeSheet(2));
        ASSERT_EQ(0.0f, cloth->GetBlend());
        cloth->SetEnabledFading(true, c.seconds);
        time->Frame(0.1);
        // Called directly instead of running the player loop, so that the blend moves exactly
        // once.
        cloth->LateUpdate();
        EXPECT_FLOAT_EQ(c.blendAfterOneFrame, cloth->GetBlend()) << c.name;
    }
    // Fading in a disabled cloth enables and builds it first.
    Dazaz::Cloth* off = MakeCloth(MakeSheet(2));
    off->SetEnabled(false);
    off->SetEnabledFading(true, 0.3f);
    EXPECT_TRUE(off->GetEnabled());
    EXPECT_NE(nullptr, off->GetKitCloth());
    // A paused frame (delta 0) with fade time 0 still jumps.
    Dazaz::Cloth* cloth = MakeCloth(MakeSheet(2));
    cloth->SetEnabledFading(true, 0.0f);
    // Delta and fade time are both 0, and a plain division would give 0 / 0, a NaN. The zero fade
    // time has to be handled before dividing.
    time->Frame(0.0);
    cloth->LateUpdate();
    EXPECT_EQ(1.0f, cloth->GetBlend());
}

// A cloth the kit put to sleep wakes in the frame after a script changes
// what pushes it; a frame without a change leaves it asleep.
TEST_F(ClothWorldTest, AChangedAccelerationWakesASleepingClothInTheNextFrame)
{
    Dazaz::Cloth* cloth = MakeCloth(MakeSheet(2));
    physx::PxCloth* kit = cloth->GetKitCloth();
    ASSERT_NE(nullptr, kit);
    Frames(1, 0.02);
    // Put to sleep by hand, so the test need not wait for the sheet to come to rest.
    kit->putToSleep();
    Frames(1, 0.02);
    // The baseline: a frame alone does not wake the cloth, so the waking further down can be put
    // down to the changed acceleration.
    EXPECT_TRUE(kit->isSleeping());
    cloth->SetExternalAcceleration(Vector3f(0.0f, 0.0f, 3.0f));
    // The setter itself does not wake the kit cloth; that happens in the course of the next frame.
    EXPECT_TRUE(kit->isSleeping());
    Frames(1, 0.02);
    EXPECT_FALSE(kit->isSleeping());

    // Disabled and enabled again: the disabled component's sleep ends with it.
    cloth->SetEnabled(false);
    cloth->SetEnabled(true);
    // Fetched again, because the pointer in kit belonged to the cloth that was dropped by
    // disabling.
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_FALSE(cloth->GetKitCloth()->isSleeping());
}

TEST_F(ClothWorldTest, AnotherMeshUnderALiveClothRebuildsItForThatMesh)
{
    SkinnedMeshRenderer* renderer = nullptr;
    Dazaz::Cloth* cloth = MakeCloth(MakeSheet(2), &renderer);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    ASSERT_EQ(4u, cloth->GetParticleCount());
    // From 4 vertices to 16. The rebuild happens inside this call: the checks below pass without a
    // frame in between.
    renderer->SetMesh(MakeSheet(4));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_EQ(16u, cloth->GetParticleCount());
    EXPECT_EQ(16u, cloth->GetKitCloth()->getNbParticles());
    EXPECT_EQ(16u, cloth->GetCoefficients().size()) << "coefficients of the old mesh dropped";
    EXPECT_EQ(renderer->GetCloth(), cloth);
    // Frames have to run over the new mesh as well, where a buffer still sized for 4 particles
    // would show.
    Frames(3, 1.0 / 60.0);
    EXPECT_EQ(16u, cloth->GetParticlePositions().size());
}

TEST_F(ClothWorldTest, DisablingTheLastClothReleasesTheEmptySceneAtTheNextJob)
{
    // This cloth stays enabled but has no kit cloth, so the scene can become empty while a Cloth
    // component is still at work.
    Dazaz::Cloth* pinned = MakeCloth(MakeSheet(2));
    SetAllCoefficients(*pinned, 0);
    Rebuild(*pinned);
    ASSERT_EQ(nullptr, pinned->GetKitCloth());
    Dazaz::Cloth* live = MakeCloth(MakeSheet(2));
    ASSERT_NE(nullptr, live->GetKitCloth());
    // A plain pointer that is valid until the empty scene is released by the next frame; after
    // that it must not be used.
    physx::PxScene* scene = GetOrCreateClothScene();
    EXPECT_EQ(1u, scene->getNbCloths());
    Frames(1, 1.0 / 60.0);
    live->SetEnabled(false);
    // Disabling takes the kit cloth out at once, but the scene itself remains until a frame runs.
    EXPECT_EQ(0u, scene->getNbCloths());
    Frames(1, 1.0 / 60.0);
    // Changed while no cloth scene exists, so the new scene can learn of it only by reading the
    // current value when it is made.
    manager->SetGravity(Vector3f(0, -2, 0));
    live->SetEnabled(true);
    // The two addresses are not compared, since an allocator may hand out a freed one again; the
    // gravity is checked instead.
    physx::PxScene* fresh = GetOrCreateClothScene();
    EXPECT_EQ(1u, fresh->getNbCloths());
    EXPECT_EQ(-2.0f, fresh->getGravity().y) << "a new scene reads the current gravity";
    manager->SetGravity(Vector3f(0, -3, 0));
    EXPECT_EQ(-3.0f, fresh->getGravity().y) << "and follows it";
}

TEST_F(ClothWorldTest, ADestroyedClothLeavesItsRendererAndTheScene)
{
    SkinnedMeshRenderer* renderer = nullptr;
    Dazaz::Cloth* cloth = MakeCloth(MakeSheet(3), &renderer);
    Frames(2, 1.0 / 60.0);
    physx::PxScene* scene = GetOrCreateClothScene();
    ASSERT_EQ(1u, scene->getNbCloths());
    // Destroyed while still enabled and in the scene, without a SetEnabled(false) first.
    DestroyObjectChecked(cloth, true);
    EXPECT_EQ(nullptr, renderer->GetCloth());
    EXPECT_EQ(0u, scene->getNbCloths());
    // Further frames would run into the dead cloth if the renderer or the module had kept a
    // pointer to it.
    Frames(2, 1.0 / 60.0);
    EXPECT_EQ(nullptr, renderer->GetCloth());
}

// The job's release of an empty scene waits for a cloth released elsewhere
// under the cloth mutex.
TEST_F(ClothWorldTest, TheJobReleasesAnEmptySceneUnderTheClothMutex)
{
    // As in the scene release test above: one fixed cloth stays enabled and the live one is
    // disabled, which leaves an empty scene for the next frame to release.
    Dazaz::Cloth* pinned = MakeCloth(MakeSheet(2));
    SetAllCoefficients(*pinned, 0);
    Rebuild(*pinned);
    Dazaz::Cloth* live = MakeCloth(MakeSheet(2));
    ASSERT_NE(nullptr, GetOrCreateClothScene());
    live->SetEnabled(false);
    std::atomic<bool> locked{false}, unlocked{false};
    std::thread holder(
        [&]
        {
            GetClothMutex().Lock();
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Set before Unlock, so whoever gets the mutex afterwards is sure to see it as true.
            unlocked = true;
            GetClothMutex().Unlock();
        });
    // Waits until the other thread really holds the mutex; otherwise the frame could finish first
    // and prove nothing.
    while (!locked)
        std::this_thread::yield();
    Frames(1, 1.0 / 60.0);
    // Read before the join: after it the flag would be true in any case.
    EXPECT_TRUE(unlocked) << "the scene went while the mutex was held";
    holder.join();
}

TEST_F(ClothWorldTest, TheStoredFormFollowsTheClothFieldsInItsOrder)
{
    Dazaz::Cloth* cloth = MakeCloth(MakeSheet(2));
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*cloth), tree, 0);
    TypeTreeIterator child = tree.Root().FirstChild();
    // Skips the fields of the base classes; the comparison starts at the cloth's first own field.
    for (; !child.IsNull() && std::string(child.Name()) != "m_StretchingStiffness"; child = child.NextSibling())
        ;
    // The vector keeps the order for the comparison, the map finds a node by its name for the
    // checks after it.
    std::vector<std::string> names;
    std::map<std::string, TypeTreeIterator> nodes;
    for (; !child.IsNull(); child = child.NextSibling())
    {
        names.push_back(child.Name());
        nodes[names.back()] = child;
    }
    const std::vector<std::string> expected = {"m_StretchingStiffness",
                                               "m_BendingStiffness",
                                               "m_UseTethers",
                                               "m_UseGravity",
                                               "m_Damping",
                                               "m_ExternalAcceleration",
                                               "m_RandomAcceleration",
                                               "m_WorldVelocityScale",
                                               "m_WorldAccelerationScale",
                                               "m_Friction",
                                               "m_CollisionMassScale",
                                               "m_UseContinuousCollision",
                                               "m_UseVirtualParticles",
                                               "m_SolverFrequency",
                                               "m_SleepThreshold",
                                               "m_Coefficients",
                                               "m_CapsuleColliders",
                                               "m_SphereColliders"};
    ASSERT_EQ(expected, names);
    EXPECT_EQ(0x800000u, nodes["m_SolverFrequency"].Node().m_MetaFlag & 0x800000u);
    EXPECT_EQ(1u, nodes["m_Coefficients"].Node().m_MetaFlag & 1u);
    // The counterpart: a field without special marking has neither of the bits tested above, so
    // those checks cannot pass merely because each field carries them.
    EXPECT_EQ(0u, nodes["m_Damping"].Node().m_MetaFlag & 0x800001u);
    EXPECT_STREQ("Vector3f", nodes["m_ExternalAcceleration"].Type());
    EXPECT_EQ(0x200000u, nodes["m_RandomAcceleration"].Node().m_MetaFlag & 0x200000u);
    // The path leads from the field to its array node, past the first child there to the second,
    // which describes one element.
    EXPECT_STREQ("ClothConstrainCoefficients", nodes["m_Coefficients"].FirstChild().FirstChild().NextSibling().Type());
    EXPECT_STREQ("pair", nodes["m_SphereColliders"].FirstChild().FirstChild().NextSibling().Type());
}

TEST(ClothModule, TheSharedGeneratorStartsFromItsSeed)
{
    // The generator is shared state, so the test resets it before its first draw, and again at the
    // end to leave no trace.
    ResetClothRandom();
    const UInt32 expected[3] = {8385962u, 6494986u, 5712506u};
    // A draw is an integer scaled into a float: 8385962 gives about 0.9997 and 6494986 about
    // 0.774. Doing the same float multiplication here allows an exact comparison.
    for (UInt32 bits : expected)
        EXPECT_EQ(float(bits) * 1.19209304e-7f, DrawClothRandom());
    // Three draws have moved the sequence on; a reset must return to the first number, not
    // continue with a fourth.
    ResetClothRandom();
    EXPECT_EQ(float(expected[0]) * 1.19209304e-7f, DrawClothRandom());
    ResetClothRandom();
}

// The hooks call into the module: once it is freed the player loop must not
// reach them, and a module made again starts its step afresh.
TEST_F(ClothWorldTest, DestroyingTheModuleTakesItsHooksOutOfThePlayerLoop)
{
    // Shows that SetUp did install both hooks, without which finding empty slots later would mean
    // nothing.
    for (const int slot : {kClothStartHookSlot, kClothFinishHookSlot})
        ASSERT_NE(nullptr, GetPlayerLoopHooks().slots[slot]) << slot;
    DestroyClothModule();
    for (const int slot : {kClothStartHookSlot, kClothFinishHookSlot})
    {
        // Function and owner are both cleared, so the slot is free for another owner.
        EXPECT_EQ(nullptr, GetPlayerLoopHooks().slots[slot]) << slot;
        EXPECT_EQ(nullptr, GetPlayerLoopHookOwner(slot)) << slot;
    }
    // Restores what SetUp had left, so TearDown can destroy the module as usual.
    CreateClothModule();
    GetClothModule()->Initialize();
}

// The first delta time is taken as it is; each later step mixes 0.7 of the new delta with 0.3 of
// the smoothed value so far. For these frames that gives 0.1, then 0.014 + 0.03 = 0.044, then
// 0.035 + 0.0132 = 0.0482.
TEST_F(ClothWorldTest, TheStepIsTheFirstDeltaTimeThenSmoothed)
{
    const struct
    {
        double dt;
        float smoothed;
    } frames[] = {
        {0.1, 0.1f}, {0.02, 0.7f * 0.02f + 0.3f * 0.1f}, {0.05, 0.7f * 0.05f + 0.3f * (0.7f * 0.02f + 0.03f)}};
    for (const auto& frame : frames)
    {
        time->Frame(frame.dt);
        // Called directly, without the player loop, so that each frame adds exactly one delta to
        // the smoothing.
        StartClothSimulation();
        EXPECT_NEAR(frame.smoothed, GetClothSmoothedDeltaTime(), 1e-6f) << frame.dt;
    }
}
} // namespace cloth_tests
