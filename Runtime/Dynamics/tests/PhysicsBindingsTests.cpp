// The managed Physics class over its internal calls and the scene queries:
// defaults, degenerate input, hit records as scripts receive them, settings
// and collider materials.
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/log/LogRepeatBound.h"
#include "Runtime/core/modules/IPhysics.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsJoints.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/physics/PxJoint.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/HostileValueTable.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace physics_bindings_tests
{
using ManagedPhysics = DazazEngine::Physics;
using ManagedCollider = DazazEngine::Collider;
using ManagedHit = DazazEngine::RaycastHit;
using DazazEngine::Quaternion;
using DazazEngine::Ray;
using DazazEngine::Vector3;

const Vector3 kOrigin{0, 0, 0};
const Vector3 kForward{0, 0, 1};
const float kInfinity = INFINITY;

// The parameter an ArgumentNullException names; "none" when nothing of that
// class was raised.
template <typename F> std::string NullArgumentOf(F&& call)
{
    // Runs the call and turns its outcome into a string, so one comparison tells apart the right
    // parameter, a wrong one, another exception class and no exception at all.
    try
    {
        call();
    }
    catch (const ro2ded::ManagedException& e)
    {
        // An exception of another class answers with its own text, so the failing comparison shows
        // what was really raised.
        if (!e.Is(ro2ded::ClassOf<System::ArgumentNullException>()))
            return e.what();
        // ArgumentNullException derives from ArgumentException, which holds the parameter name;
        // the class check above makes this cast valid. A null name becomes an empty string.
        System::String* name = static_cast<System::ArgumentException*>(e.GetException())->m_paramName;
        return name != nullptr ? name->ToUtf8() : std::string();
    }
    return "none";
}

// Gives each test a live PhysicsManager registered in the manager table, with helpers to add
// colliders and reach their managed wrappers. Objects entered in its two lists are destroyed
// before the manager.
class PhysicsBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        manager = CreateObject<PhysicsManager>();
        // Registered before it awakes, so code that looks the manager up during the awake finds
        // this one.
        SetManagerPtrInContext(kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        for (GameObject* go : made)
            DestroyGameObjectHierarchy(*go);
        made.clear();
        // Colliders leave the scene before the manager goes.
        for (Transform* transform : boxes)
            Destroy(transform);
        // The table entry is cleared before the delete, so a lookup after this point gets null and
        // not a pointer to a deleted manager.
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(manager);
        EngineWorldTest::TearDown();
    }

    // Layer and position are set before the collider is added. The transform goes into the list
    // straight away, so TearDown reaches the object even when a later assertion ends the test.
    BoxCollider* AddBox(const char* name, const Vector3f& position, int layer = 0)
    {
        Transform* transform = Make(name);
        boxes.push_back(transform);
        transform->SetPosition(position);
        transform->GetGameObject().SetLayer(static_cast<UInt32>(layer));
        BoxCollider* box = CreateObject<BoxCollider>();
        transform->GetGameObject().AddComponentInternal(box);
        return box;
    }
    // The tests compare wrappers by address, which works because asking again for the same native
    // collider gives the same managed object.
    static ManagedCollider* Wrap(Collider* collider)
    {
        return static_cast<ManagedCollider*>(GetScriptingWrapper(collider));
    }
    // The collider reference at byte 40 of element i, as scripts read it.
    static void* ColliderSlot(DazazEngine::RaycastHitArray* hits, int i)
    {
        // Reads the raw bytes instead of the C++ field, so the record layout is tested too. With
        // 48 bytes to an element, the reference of element 1 sits at byte 88.
        void* slot = nullptr;
        std::memcpy(&slot, reinterpret_cast<const char*>(hits->Data()) + 48 * i + 40, sizeof(slot));
        return slot;
    }

    PhysicsManager* manager = nullptr;
    // Game objects from a loaded scene, destroyed with their whole hierarchy. Objects made through
    // AddBox belong in the other list; one entered in both would be destroyed twice.
    std::vector<GameObject*> made;
    std::vector<Transform*> boxes;
};

TEST_F(PhysicsBindingsTest, ALoadedSceneIsHitThroughTheManagedRaycast)
{
    // Needed for writing and loading the scene file. The test cleans it up itself at its end,
    // after the loaded objects are gone.
    CreatePathNamePersistentManager();
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    {
        // The ray meets the "Ignore Raycast" box first.
        std::vector<std::pair<SInt64, Object*>> stored;
        std::vector<GameObject*> written;
        const struct
        {
            const char* name;
            int layer;
            float z;
        } boxes[] = {{"Button", 0, 6.0f}, {"Shield", 2, 3.0f}};
        // Ids run on in the order of the pushes: Button gets 1 for its game object, 2 for its
        // transform and 3 for its box, Shield gets 4, 5 and 6. The indices into the loaded list
        // depend on this order.
        SInt64 local = 1;
        for (const auto& b : boxes)
        {
            GameObject* go = static_cast<GameObject*>(
                Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
            go->SetName(b.name);
            // The transform has to be there before the position is set through it further down.
            go->AddComponentInternal(CreateObject<Transform>());
            go->SetLayer(static_cast<UInt32>(b.layer));
            go->GetTransform()->SetPosition(Vector3f(0, 0, b.z));
            BoxCollider* box = CreateObject<BoxCollider>();
            go->AddComponentInternal(box);
            go->Activate();
            stored.push_back({local++, go});
            stored.push_back({local++, go->GetTransform()});
            stored.push_back({local++, box});
            written.push_back(go);
        }
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), stored));
        // The originals are destroyed before the file is loaded, so whatever the rays hit later
        // came from the file.
        for (GameObject* go : written)
            DestroyGameObjectHierarchy(*go);
    }
    const SInt64 locals[] = {1, 2, 3, 4, 5, 6};
    const std::vector<Object*> loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 6);
    ASSERT_EQ(6u, loaded.size());
    // Handed to the fixture at once, so the objects are also removed when an assertion below
    // leaves the test early.
    made.push_back(static_cast<GameObject*>(loaded[0]));
    made.push_back(static_cast<GameObject*>(loaded[3]));
    // Index 2 is local id 3 and index 5 is local id 6, the two boxes. The type check comes before
    // the static casts that rely on it.
    ASSERT_TRUE(loaded[2] != nullptr && loaded[2]->Is<BoxCollider>());
    ASSERT_TRUE(loaded[5] != nullptr && loaded[5]->Is<BoxCollider>());
    ManagedCollider* button = Wrap(static_cast<Collider*>(loaded[2]));
    ManagedCollider* shield = Wrap(static_cast<Collider*>(loaded[5]));

    const Ray ray = Ray::RayConstruct(kOrigin, kForward);
    // The default form leaves out layer 2, so the ray passes the shield at z 3 and reaches the
    // button behind it.
    EXPECT_TRUE(ManagedPhysics::RaycastRayDefault(ray));
    ManagedHit hit{};
    ASSERT_TRUE(ManagedPhysics::RaycastRayHitDefault(ray, hit));
    EXPECT_EQ(button, hit.RaycastHitGetCollider());
    // The unit box at z 6 has its front face at 5.5, which is the distance from the origin.
    EXPECT_NEAR(5.5f, hit.m_Distance, 1e-4f);
    EXPECT_EQ(-1, hit.m_FaceID);

    DazazEngine::RaycastHitArray* all = ManagedPhysics::RaycastAllRayDefault(ray);
    ASSERT_NE(nullptr, all);
    ASSERT_EQ(1, all->get_Length());
    EXPECT_EQ(static_cast<void*>(button), ColliderSlot(all, 0));

    // The mask -1 takes in layer 2 as well, so both boxes answer.
    DazazEngine::RaycastHitArray* both = ManagedPhysics::RaycastAllRay(ray, kInfinity, -1, 0);
    ASSERT_EQ(2, both->get_Length());
    // The array's order is not relied on; each collider only has to be in one of the two slots.
    std::vector<void*> colliders = {ColliderSlot(both, 0), ColliderSlot(both, 1)};
    EXPECT_NE(colliders.end(), std::find(colliders.begin(), colliders.end(), static_cast<void*>(button)));
    EXPECT_NE(colliders.end(), std::find(colliders.begin(), colliders.end(), static_cast<void*>(shield)));

    for (GameObject* go : made)
        DestroyGameObjectHierarchy(*go);
    // Emptied so that TearDown does not destroy the same objects again.
    made.clear();
    CleanupPersistentManager();
}

TEST_F(PhysicsBindingsTest, AMissNullsOnlyTheCollider)
{
    // Stands at x 10, away from the ray along z, and serves only as an old reference for the hit
    // record to hold.
    ManagedCollider* stale = Wrap(AddBox("elsewhere", Vector3f(10, 0, 0)));
    ManagedHit hit{};
    hit.m_Point = {1, 2, 3};
    hit.m_Normal = {0, 1, 0};
    hit.m_Distance = 42;
    hit.m_FaceID = 9;
    hit.m_Collider = stale;
    // On a miss the record keeps its point, normal, distance and face, so a script must go by the
    // returned value or the collider and not by the other fields.
    EXPECT_FALSE(ManagedPhysics::RaycastHitDefault(kOrigin, kForward, hit));
    EXPECT_EQ(nullptr, hit.m_Collider);
    EXPECT_EQ(2.0f, hit.m_Point.y);
    EXPECT_EQ(1.0f, hit.m_Normal.y);
    EXPECT_EQ(42.0f, hit.m_Distance);
    EXPECT_EQ(9, hit.m_FaceID);
}

TEST_F(PhysicsBindingsTest, ADegenerateDirectionAnswersEmptyWithoutQuerying)
{
    // The ray's origin lies inside this box, yet the answers below stay empty because the
    // direction is rejected before the scene is asked.
    AddBox("around", Vector3f(0, 0, 0));
    // A length of 1e-6 is too short to be normalised into a direction. It is not exactly zero, so
    // a plain comparison with zero would let it through.
    const Vector3 tiny{1e-6f, 0, 0};
    ManagedHit hit{};
    hit.m_Distance = 5;
    hit.m_Collider = Wrap(AddBox("other", Vector3f(5, 5, 5)));
    EXPECT_FALSE(ManagedPhysics::RaycastHitFull(kOrigin, tiny, hit, kInfinity, -1, 2));
    EXPECT_EQ(nullptr, hit.m_Collider);
    EXPECT_EQ(5.0f, hit.m_Distance);
    EXPECT_FALSE(ManagedPhysics::RaycastTest(kOrigin, tiny, kInfinity, -1, 2));

    // The forms that return arrays answer a degenerate direction with an empty array and not with
    // null, so a script can loop over the result without a check.
    DazazEngine::RaycastHitArray* all = ManagedPhysics::RaycastAll(kOrigin, tiny, kInfinity, -1, 2);
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(0, all->get_Length());
    ASSERT_NE(nullptr, ManagedPhysics::CapsuleCastAll(kOrigin, kOrigin, 1, tiny, kInfinity, -1, 2));
    EXPECT_EQ(0, ManagedPhysics::BoxCastAllDefault(kOrigin, {1, 1, 1}, tiny)->get_Length());

    auto* results = DazazEngine::RaycastHitArray::New(2);
    // A marker in the caller's array: a result of 0 also means that no element was written.
    results->Data()[0].m_Distance = 31;
    EXPECT_EQ(0, ManagedPhysics::RaycastNonAlloc(kOrigin, tiny, results, kInfinity, -1, 2));
    EXPECT_EQ(31.0f, results->Data()[0].m_Distance);
    // Start and end are the same point, so the direction worked out from them is zero and falls
    // under the same rule.
    EXPECT_FALSE(ManagedPhysics::PhysicsLinecastDefault({0, 0, -3}, {0, 0, -3}));
}

TEST_F(PhysicsBindingsTest, NonAllocCastsWriteAtMostTheArrayAndConvertInPlace)
{
    std::vector<ManagedCollider*> row;
    // Five unit boxes at z 2, 4, 6, 8 and 10, all crossed by a ray along z from the origin.
    for (int i = 1; i <= 5; ++i)
        row.push_back(Wrap(AddBox("row", Vector3f(0, 0, 2.0f * i))));
    // A null result array counts as one without room: the answer is 0 and nothing is raised.
    EXPECT_EQ(0, ManagedPhysics::RaycastNonAllocDefault(kOrigin, kForward, nullptr));
    EXPECT_EQ(0, ManagedPhysics::OverlapSphereNonAllocDefault({0, 0, 6}, 10, nullptr));

    auto* pair = DazazEngine::RaycastHitArray::New(2);
    // Five boxes lie on the ray, but the array has two elements, so the count stops at 2 and its
    // last slot is filled.
    EXPECT_EQ(2, ManagedPhysics::RaycastNonAllocRayDefault(Ray::RayConstruct(kOrigin, kForward), pair));
    EXPECT_NE(nullptr, pair->Data()[1].m_Collider);

    // Five hits into seven elements: the last two keep what they held.
    auto* roomy = DazazEngine::RaycastHitArray::New(7);
    roomy->Data()[5].m_Distance = -7;
    roomy->Data()[6].m_Distance = -8;
    // Both capsule points coincide, so this sweeps a sphere of radius 0.25 along the row and meets
    // all five boxes.
    const int32_t written = ManagedPhysics::CapsuleCastNonAllocDefault(kOrigin, kOrigin, 0.25f, kForward, roomy);
    ASSERT_EQ(5, written);
    for (int i = 0; i < written; ++i)
        EXPECT_NE(row.end(), std::find(row.begin(), row.end(), static_cast<ManagedCollider*>(ColliderSlot(roomy, i))));
    EXPECT_EQ(-7.0f, roomy->Data()[5].m_Distance);
    EXPECT_EQ(-8.0f, roomy->Data()[6].m_Distance);

    auto* colliders = DazazEngine::ColliderArray::New(4);
    // The sphere at z 6 with radius 10 spans z -4 to 16 and touches all five boxes; the answer is
    // capped by the array's length, 4 here and 3 below. Which colliders fill the array is left
    // open.
    EXPECT_EQ(4, ManagedPhysics::OverlapSphereNonAllocDefault({0, 0, 6}, 10, colliders));
    auto* few = DazazEngine::ColliderArray::New(3);
    EXPECT_EQ(3, ManagedPhysics::OverlapSphereNonAllocDefault({0, 0, 6}, 10, few));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(row.end(), std::find(row.begin(), row.end(), few->Data()[i]));
}

TEST_F(PhysicsBindingsTest, ManagedOverloadsFillTheirDefaults)
{
    // On layer 2 and right at the origin, so each check below touches it unless its default mask
    // leaves that layer out.
    ManagedCollider* ignored = Wrap(AddBox("ignored", Vector3f(0, 0, 0), 2));
    // Checks and casts skip layer 2 by default; overlaps take every layer.
    EXPECT_FALSE(ManagedPhysics::CheckSphereDefault(kOrigin, 0.5f));
    EXPECT_FALSE(ManagedPhysics::CheckBoxDefault(kOrigin, {0.5f, 0.5f, 0.5f}));
    DazazEngine::ColliderArray* overlap = ManagedPhysics::OverlapSphereDefault(kOrigin, 0.5f);
    ASSERT_EQ(1, overlap->get_Length());
    EXPECT_EQ(ignored, overlap->Data()[0]);
    EXPECT_EQ(1, ManagedPhysics::OverlapBoxDefault(kOrigin, {0.5f, 0.5f, 0.5f})->get_Length());

    ManagedCollider* near = Wrap(AddBox("near", Vector3f(5, 0, 5)));
    Wrap(AddBox("far", Vector3f(5, 0, 12)));
    ManagedHit hit{};
    EXPECT_TRUE(ManagedPhysics::PhysicsLinecastHitDefault({5, 0, 0}, {5, 0, 10}, hit));
    EXPECT_EQ(near, hit.m_Collider);
    // The near box's face is at 5 - 0.5 = 4.5. The far box at z 12 begins at 11.5, past the end of
    // the segment.
    EXPECT_NEAR(4.5f, hit.m_Distance, 1e-4f);
    // Runs through the gap only: the near box ends at 5.5 and the far one begins at 11.5, so a
    // segment from 6 to 11 meets neither.
    EXPECT_FALSE(ManagedPhysics::PhysicsLinecastDefault({5, 0, 6}, {5, 0, 11}));

    // The sphere cast is the capsule cast with both points at the origin.
    ManagedHit sphere{};
    ManagedHit capsule{};
    ASSERT_TRUE(ManagedPhysics::PhysicsSphereCastHitDefault({5, 0, 0}, 0.5f, kForward, sphere));
    ASSERT_TRUE(ManagedPhysics::PhysicsCapsuleCastHitDefault({5, 0, 0}, {5, 0, 0}, 0.5f, kForward, capsule));
    EXPECT_EQ(sphere.m_Distance, capsule.m_Distance);
    EXPECT_EQ(near, sphere.m_Collider);
    EXPECT_TRUE(ManagedPhysics::PhysicsSphereCastRayDefault(Ray::RayConstruct({5, 0, 0}, kForward), 0.5f));

    // The box cast reorders orientation before direction; BoxCastAll does not.
    const Quaternion turned = Quaternion::QuaternionEuler(0, 45, 0);
    ManagedHit boxHit{};
    ASSERT_TRUE(
        ManagedPhysics::PhysicsBoxCastHit({5, 0, 0}, {0.25f, 0.25f, 0.25f}, kForward, boxHit, turned, 20, -5, 0));
    DazazEngine::RaycastHitArray* boxAll =
        ManagedPhysics::BoxCastAll({5, 0, 0}, {0.25f, 0.25f, 0.25f}, kForward, turned, 20, -5, 0);
    // The mask -5 clears the bit with value 4, which is layer 2. A distance of 20 is enough for
    // the near box as well as for the far one.
    ASSERT_EQ(2, boxAll->get_Length());
    // The smaller distance is picked by hand, because the order of the returned array is not
    // assumed.
    const ManagedHit& first =
        boxAll->Data()[0].m_Distance < boxAll->Data()[1].m_Distance ? boxAll->Data()[0] : boxAll->Data()[1];
    EXPECT_EQ(boxHit.m_Collider, first.m_Collider);
    EXPECT_NEAR(boxHit.m_Distance, first.m_Distance, 1e-5f);
    // Half a side of 0.25 turned by 45 degrees reaches 0.25 * 1.414 = 0.354 forwards, so the cast
    // stops at 4.5 - 0.354 = 4.146.
    EXPECT_NEAR(4.5f - 0.25f * std::sqrt(2.0f), boxHit.m_Distance, 1e-2f);
    EXPECT_TRUE(ManagedPhysics::PhysicsBoxCastDefault({5, 0, 0}, {0.25f, 0.25f, 0.25f}, kForward));
}

TEST_F(PhysicsBindingsTest, SettingsReadBackAsSet)
{
    ManagedPhysics::PhysicsSetGravity({0, -3, 1});
    EXPECT_EQ(-3.0f, ManagedPhysics::PhysicsGetGravity().y);
    // One component is read through the managed getter and another from the native manager, which
    // shows that both look at the same setting.
    EXPECT_EQ(1.0f, manager->GetGravity().z);

    ManagedPhysics::set_bounceThreshold(4.5f);
    EXPECT_EQ(4.5f, ManagedPhysics::get_bounceThreshold());
    // Iteration counts are clamped, not refused: 0 becomes 1 here and 300 becomes 255 below.
    ManagedPhysics::set_defaultSolverIterations(0);
    EXPECT_EQ(1, ManagedPhysics::get_defaultSolverIterations());
    ManagedPhysics::set_defaultSolverVelocityIterations(300);
    EXPECT_EQ(255, ManagedPhysics::get_defaultSolverVelocityIterations());
    ManagedPhysics::set_queriesHitBackfaces(true);
    EXPECT_TRUE(ManagedPhysics::get_queriesHitBackfaces());
    ManagedPhysics::set_queriesHitTriggers(false);
    EXPECT_FALSE(ManagedPhysics::get_queriesHitTriggers());
    ManagedPhysics::set_sleepThreshold(0.25f);
    EXPECT_EQ(0.25f, ManagedPhysics::get_sleepThreshold());
    {
        // Taken before the bad value, because this setter refuses with an error and keeps the old
        // offset instead of clamping.
        const float before = ManagedPhysics::get_defaultContactOffset();
        LogCapture log;
        ManagedPhysics::set_defaultContactOffset(-0.01f);
        EXPECT_EQ(1, log.CountMessages("The default contact offset must be greater than zero", kLogTypeError));
        EXPECT_EQ(before, ManagedPhysics::get_defaultContactOffset());
    }

    // The short form switches the ignoring on. Set for (3, 5), it is read as (5, 3), since the
    // order of the two layers does not matter.
    ManagedPhysics::IgnoreLayerCollisionDefault(3, 5);
    EXPECT_TRUE(ManagedPhysics::GetIgnoreLayerCollision(5, 3));
    ManagedPhysics::IgnoreLayerCollision(3, 5, false);
    EXPECT_FALSE(ManagedPhysics::GetIgnoreLayerCollision(3, 5));
    // One value just past each end of the range 0 to 31. The query answers false and logs one
    // error.
    for (int bad : {32, -1})
    {
        LogCapture log;
        EXPECT_FALSE(ManagedPhysics::GetIgnoreLayerCollision(bad, 0));
        EXPECT_EQ(1, log.CountMessages("layer numbers must be between 0 and 31", kLogTypeError));
    }
}

// Data without a physics manager: every managed query and setting carries on
// with an empty answer and the error is logged, rather than the call crashing.
class PhysicsWithoutManagerTest : public EngineWorldTest
{
};

TEST_F(PhysicsWithoutManagerTest, QueriesAndSettingsAnswerEmptyAndReportTheMissingManager)
{
    // Precondition: a manager left in the table by another test would make the rows below answer
    // from a real scene.
    ASSERT_EQ(nullptr, GetPhysicsManagerPtr());
    const Vector3 unit{0.5f, 0.5f, 0.5f};
    const Quaternion none = Quaternion::QuaternionEuler(0, 0, 0);
    const Ray ray = Ray::RayConstruct(kOrigin, kForward);
    // -1 marks a null array, which no "All" call or overlap may answer.
    auto length = [](auto* array) { return array != nullptr ? array->get_Length() : -1; };
    // Each row boils its call down to one int: a bool as 0 or 1, an array as its length, a setting
    // as the value read back. An empty answer is then 0 throughout.
    struct Case
    {
        const char* name;
        std::function<int()> call;
    };
    const Case cases[] = {
        {"Raycast",
         [&]
         {
             ManagedHit hit{};
             return int(ManagedPhysics::RaycastHitFull(kOrigin, kForward, hit, kInfinity, -1, 1));
         }},
        {"RaycastTest", [&] { return int(ManagedPhysics::RaycastTest(kOrigin, kForward, kInfinity, -1, 1)); }},
        {"RaycastAll", [&] { return length(ManagedPhysics::RaycastAll(kOrigin, kForward, kInfinity, -1, 1)); }},
        {"RaycastAll(ray)", [&] { return length(ManagedPhysics::RaycastAllRayDefault(ray)); }},
        {"RaycastNonAlloc",
         [&] {
             // The array has room for two hits, so a 0 comes from the missing manager and not from
             // a lack of space.
             return ManagedPhysics::RaycastNonAlloc(kOrigin, kForward, DazazEngine::RaycastHitArray::New(2), kInfinity,
                                                    -1, 1);
         }},
        {"Linecast",
         [&] {
             return int(ManagedPhysics::PhysicsLinecastDefault(kOrigin, {0, 0, 5}));
         }},
        {"CapsuleCast",
         [&]
         {
             ManagedHit hit{};
             return int(ManagedPhysics::PhysicsCapsuleCastHitDefault(kOrigin, {0, 1, 0}, 0.5f, kForward, hit));
         }},
        {"CapsuleCastAll",
         [&] {
             return length(ManagedPhysics::CapsuleCastAll(kOrigin, {0, 1, 0}, 0.5f, kForward, kInfinity, -1, 1));
         }},
        {"CapsuleCastNonAlloc",
         [&]
         {
             return ManagedPhysics::CapsuleCastNonAlloc(kOrigin, {0, 1, 0}, 0.5f, kForward,
                                                        DazazEngine::RaycastHitArray::New(2), kInfinity, -1, 1);
         }},
        {"SphereCast", [&] { return int(ManagedPhysics::PhysicsSphereCastRayDefault(ray, 0.5f)); }},
        {"BoxCast", [&] { return int(ManagedPhysics::PhysicsBoxCastDefault(kOrigin, unit, kForward)); }},
        {"BoxCastAll",
         [&] { return length(ManagedPhysics::BoxCastAll(kOrigin, unit, kForward, none, kInfinity, -1, 1)); }},
        {"BoxCastNonAlloc",
         [&] {
             return ManagedPhysics::BoxCastNonAllocDefault(kOrigin, unit, kForward,
                                                           DazazEngine::RaycastHitArray::New(2));
         }},
        {"CheckSphere", [&] { return int(ManagedPhysics::CheckSphere(kOrigin, 1, -1, 1)); }},
        {"CheckCapsule",
         [&] {
             return int(ManagedPhysics::CheckCapsule(kOrigin, {0, 1, 0}, 1, -1, 1));
         }},
        {"CheckBox", [&] { return int(ManagedPhysics::CheckBox(kOrigin, unit, none, -1, 1)); }},
        {"OverlapSphere", [&] { return length(ManagedPhysics::OverlapSphere(kOrigin, 1, -1, 1)); }},
        {"OverlapSphereNonAlloc",
         [&] { return ManagedPhysics::OverlapSphereNonAllocDefault(kOrigin, 1, DazazEngine::ColliderArray::New(2)); }},
        {"OverlapCapsule",
         [&] {
             return length(ManagedPhysics::OverlapCapsule(kOrigin, {0, 1, 0}, 1, -1, 1));
         }},
        {"OverlapCapsuleNonAlloc",
         [&] {
             return ManagedPhysics::OverlapCapsuleNonAllocDefault(kOrigin, {0, 1, 0}, 1,
                                                                  DazazEngine::ColliderArray::New(2));
         }},
        {"OverlapBox", [&] { return length(ManagedPhysics::OverlapBoxDefault(kOrigin, unit)); }},
        {"OverlapBoxNonAlloc",
         [&] { return ManagedPhysics::OverlapBoxNonAllocDefault(kOrigin, unit, DazazEngine::ColliderArray::New(2)); }},
        {"gravity",
         [&]
         {
             // Setter and getter both run without a manager. The -3 has nowhere to be kept, so the
             // getter answers 0.
             ManagedPhysics::PhysicsSetGravity({0, -3, 0});
             return int(ManagedPhysics::PhysicsGetGravity().y);
         }},
        {"defaultContactOffset",
         [&]
         {
             ManagedPhysics::set_defaultContactOffset(0.5f);
             // Multiplied before the cast, because int(0.5) would be 0 even if the setting had
             // been kept; scaled, a kept 0.5 would show as 5.
             return int(ManagedPhysics::get_defaultContactOffset() * 10);
         }},
        {"bounceThreshold",
         [&]
         {
             ManagedPhysics::set_bounceThreshold(4);
             return int(ManagedPhysics::get_bounceThreshold());
         }},
        {"defaultSolverIterations",
         [&]
         {
             ManagedPhysics::set_defaultSolverIterations(9);
             return ManagedPhysics::get_defaultSolverIterations();
         }},
        {"defaultSolverVelocityIterations",
         [&]
         {
             ManagedPhysics::set_defaultSolverVelocityIterations(9);
             return ManagedPhysics::get_defaultSolverVelocityIterations();
         }},
        {"sleepThreshold",
         [&]
         {
             ManagedPhysics::set_sleepThreshold(3);
             return int(ManagedPhysics::get_sleepThreshold());
         }},
        {"queriesHitTriggers",
         [&]
         {
             ManagedPhysics::set_queriesHitTriggers(true);
             return int(ManagedPhysics::get_queriesHitTriggers());
         }},
        {"queriesHitBackfaces",
         [&]
         {
             ManagedPhysics::set_queriesHitBackfaces(true);
             return int(ManagedPhysics::get_queriesHitBackfaces());
         }},
        {"layer collisions",
         [&]
         {
             // Asks for the pair to be ignored and reads it back; a kept setting would show as 1.
             ManagedPhysics::IgnoreLayerCollision(3, 5, true);
             return int(ManagedPhysics::GetIgnoreLayerCollision(3, 5));
         }},
    };
    for (const Case& c : cases)
    {
        // The message is logged once until this set is cleared. Without the call only the first
        // row would find its error.
        ClearLogMessageOnceSet();
        LogCapture log;
        // -2 is neither an empty answer nor the -1 of a null array, so it stays visible when the
        // call throws before assigning.
        int answer = -2;
        EXPECT_NO_THROW(answer = c.call()) << c.name;
        EXPECT_EQ(0, answer) << c.name;
        // Rows that call a setter and then a getter still count one message, because the second
        // report is held back.
        EXPECT_EQ(1, log.CountMessages(kMissingPhysicsManagerMessage, kLogTypeError)) << c.name;
    }
    // Once a scene: a script asking every frame does not flood the log.
    ClearLogMessageOnceSet();
    // Captures anew after the set was cleared, so the three calls below share one message.
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(0, length(ManagedPhysics::RaycastAllDefault(kOrigin, kForward)));
    EXPECT_EQ(1, log.CountMessages(kMissingPhysicsManagerMessage, kLogTypeError));
}

TEST_F(PhysicsBindingsTest, CollidersAreCheckedBeforeAnyQuery)
{
    ManagedCollider* box = Wrap(AddBox("box", Vector3f(0, 0, 0)));
    const Quaternion identity = Quaternion::QuaternionGetIdentity();
    // Both outputs start at 7, so a call that raises can be seen to have left the distance alone.
    Vector3 direction{7, 7, 7};
    float distance = 7;
    // Both colliders are null here and the first one is named, which fixes the order of the
    // checks. The next call passes a real first collider to reach the second check.
    EXPECT_EQ("colliderA", NullArgumentOf(
                               [&] {
                                   ManagedPhysics::ComputePenetration(nullptr, kOrigin, identity, nullptr, kOrigin,
                                                                      identity, direction, distance);
                               }));
    EXPECT_EQ("colliderB", NullArgumentOf(
                               [&] {
                                   ManagedPhysics::ComputePenetration(box, kOrigin, identity, nullptr, kOrigin,
                                                                      identity, direction, distance);
                               }));
    EXPECT_EQ(7.0f, distance);
    EXPECT_EQ("collider", NullArgumentOf([&] { ManagedPhysics::ClosestPoint(kOrigin, nullptr, kOrigin, identity); }));
    // This call reports a missing collider with another exception class than the two queries
    // above, so the class name is compared and not a parameter name.
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { ManagedPhysics::IgnoreCollision(box, nullptr, true); }).className);

    // The same box is posed twice, half a unit apart on x. Two unit boxes shifted by 0.5 overlap
    // by 0.5, the shortest way to part them.
    EXPECT_TRUE(
        ManagedPhysics::ComputePenetration(box, kOrigin, identity, box, {0.5f, 0, 0}, identity, direction, distance));
    EXPECT_NEAR(0.5f, distance, 1e-3f);
}

TEST_F(PhysicsBindingsTest, ColliderFromInstanceIdAnswersOnlyColliders)
{
    using Body = ScriptingObjectPtr(int32_t);
    // The internal call is fetched by the name it is registered under and called directly, without
    // a managed method around it.
    Body* fromId = ro2ded::ResolveTypedInternalCall<Body>("DazazEngine.ContactPoint::ColliderFromInstanceId");
    ASSERT_NE(nullptr, fromId);
    BoxCollider* box = AddBox("box", Vector3f(0, 0, 0));
    EXPECT_EQ(GetScriptingWrapper(box), fromId(box->GetInstanceID()));
    // 0 stands for no object and gives null, as does an id that belongs to something other than a
    // collider.
    EXPECT_EQ(nullptr, fromId(0));
    // A game object's id is no collider.
    EXPECT_EQ(nullptr, fromId(box->GetGameObject().GetInstanceID()));
}

TEST_F(PhysicsBindingsTest, TheMaterialOfAColliderIsMadeOnceAndKept)
{
    BoxCollider* box = AddBox("box", Vector3f(0, 0, 0));
    ManagedCollider* managed = Wrap(box);
    // Reading the property is what makes the material: the collider has none yet, gets an instance
    // named after the default and remembers its id.
    DazazEngine::PhysicMaterial* material = managed->get_material();
    ASSERT_NE(nullptr, material);
    PhysicMaterial* native = static_cast<PhysicMaterial*>(GetCachedNativePtr(material));
    ASSERT_NE(nullptr, native);
    EXPECT_STREQ("Default (Instance)", native->GetName());
    EXPECT_EQ(native->GetInstanceID(), box->GetMaterialInstanceID());
    // The second read returns the same object. A new instance for each read would lose the
    // bounciness set below.
    EXPECT_EQ(material, managed->get_material());
    material->set_bounciness(0.5f);
    EXPECT_EQ(0.5f, native->GetBounciness());
    // Clearing the property drops only the collider's reference. The material still exists, so the
    // test deletes it at the end.
    managed->set_material(nullptr);
    EXPECT_EQ(0, box->GetMaterialInstanceID());
    Object::Delete(native);
}

TEST_F(PhysicsBindingsTest, AScriptMadeMaterialHasItsNameAndDefaults)
{
    auto* material = ro2ded::New<DazazEngine::PhysicMaterial>();
    // A null name is accepted and becomes the empty string. The constructor also creates the
    // native material that the next line fetches.
    material->PhysicMaterialConstructNamed(nullptr);
    PhysicMaterial* native = static_cast<PhysicMaterial*>(GetCachedNativePtr(material));
    ASSERT_NE(nullptr, native);
    EXPECT_STREQ("", native->GetName());
    EXPECT_EQ(native->GetDynamicFriction(), material->get_dynamicFriction());
    material->set_frictionCombine(3);
    EXPECT_EQ(3, material->get_frictionCombine());
    // The material is attached to no game object, so TearDown would not reach it.
    Object::Delete(native);
}
} // namespace physics_bindings_tests

namespace physics_bindings_tests
{
// Follows one body from its managed properties through forces and sleep to the queries that report
// it, then repeats the queries with a box that has no body.
TEST_F(PhysicsBindingsTest, ScriptsDriveABodyAndReachItFromItsCollider)
{
    BoxCollider* box = AddBox("body", Vector3f(0, 0, 0));
    Rigidbody* body = CreateObject<Rigidbody>();
    box->GetGameObject().AddComponentInternal(body);
    auto* managed = static_cast<DazazEngine::Rigidbody*>(GetScriptingWrapper(body));
    ASSERT_NE(nullptr, managed);
    // The box existed before the body was added to the same game object; the property finds the
    // body all the same.
    EXPECT_EQ(managed, Wrap(box)->get_attachedRigidbody());

    // Turned off so that gravity adds nothing to the velocities compared below.
    managed->set_useGravity(false);
    EXPECT_FALSE(body->GetUseGravity());
    managed->set_mass(2.0f);
    managed->set_drag(0.5f);
    EXPECT_EQ(2.0f, managed->get_mass());
    EXPECT_EQ(0.5f, managed->get_drag());
    // A velocity change on mass 2 is an impulse of twice the vector.
    managed->AddForce(Vector3{1, 0, 0}, DazazEngine::ForceMode::VelocityChange);
    // The mode leaves mass out: the speed is 1 on a mass of 2, and it can be read at once without
    // a step.
    EXPECT_NEAR(1.0f, managed->get_velocity().x, 1e-5f);
    managed->set_velocity(Vector3{0, 0, 0});
    // With a radius of 0 the distance of 10 does not weaken the blast: an impulse of 4 on mass 2
    // gives a speed of 2 away from the centre.
    managed->AddExplosionForce(4.0f, Vector3{-10, 0, 0}, 0.0f, 0.0f, DazazEngine::ForceMode::Impulse);
    EXPECT_NEAR(2.0f, managed->get_velocity().x, 1e-3f);
    managed->Sleep();
    EXPECT_TRUE(managed->IsSleeping());
    managed->WakeUp();
    EXPECT_FALSE(managed->IsSleeping());

    // Hit records name the body.
    ManagedHit hit{};
    // The ray starts at z -5 outside the box. Setting the velocities moved nothing, because no
    // step was simulated.
    ASSERT_TRUE(ManagedPhysics::RaycastHitDistance(Vector3{0, 0, -5}, kForward, hit, kInfinity));
    EXPECT_EQ(managed, hit.RaycastHitGetRigidbody());

    // A box on its own has no body.
    BoxCollider* loose = AddBox("loose", Vector3f(5, 0, 0));
    EXPECT_EQ(nullptr, Wrap(loose)->get_attachedRigidbody());
    // The same record is used again, so the body from the first hit must not linger in it.
    ASSERT_TRUE(ManagedPhysics::RaycastHitDistance(Vector3{5, 0, -5}, kForward, hit, kInfinity));
    EXPECT_EQ(nullptr, hit.RaycastHitGetRigidbody());
}
} // namespace physics_bindings_tests

namespace physics_bindings_tests
{
// The lightmap coordinate is the second texture channel placed by the
// collider's renderer; without a renderer it is that channel as it is.
TEST_F(PhysicsBindingsTest, HitLightmapCoordFollowsTheCollidersRenderer)
{
    BoxCollider* box = AddBox("lit", Vector3f(0, 0, 0));
    ManagedHit hit{};
    ASSERT_TRUE(ManagedPhysics::RaycastHitDistance(Vector3{0, 0, -5}, kForward, hit, kInfinity));
    // The channel as the hit reports it, kept as the base for both halves of the test.
    const DazazEngine::Vector2 plain = hit.RaycastHitGetTextureCoord2();
    EXPECT_EQ(plain.x, hit.RaycastHitGetLightmapCoord().x);
    EXPECT_EQ(plain.y, hit.RaycastHitGetLightmapCoord().y);

    // Added after the hit was recorded. The same record answers differently afterwards, so the
    // renderer is looked up at each call and not stored in the hit.
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    box->GetGameObject().AddComponentInternal(renderer);
    // The first two numbers scale and the last two shift: u becomes u * 2 + 0.5 and v becomes v *
    // 3 + 0.25.
    renderer->SetLightmapST(Vector4f(2.0f, 3.0f, 0.5f, 0.25f), 0);
    const DazazEngine::Vector2 placed = hit.RaycastHitGetLightmapCoord();
    EXPECT_FLOAT_EQ(plain.x * 2.0f + 0.5f, placed.x);
    EXPECT_FLOAT_EQ(plain.y * 3.0f + 0.25f, placed.y);

    ManagedHit empty{};
    try
    {
        empty.RaycastHitGetLightmapCoord();
        // Reached only when the call returned without raising, which would otherwise pass
        // unnoticed.
        ADD_FAILURE() << "a record without a collider has no lightmap coordinate";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::NullReferenceException>())) << e.what();
    }
}

// A NaN distance would reach the query unchecked; it finds nothing and says
// so once, naming the query, while an endless distance stays the default.
TEST_F(PhysicsBindingsTest, QueriesRefuseANaNDistanceAndFindNothing)
{
    // Straight ahead of the origin, so each query below finds exactly this one collider when its
    // distance is valid.
    ManagedCollider* box = Wrap(AddBox("ahead", Vector3f(0, 0, 5)));
    const Ray ray = Ray::RayConstruct(kOrigin, kForward);
    const Vector3 half{0.25f, 0.25f, 0.25f};
    const Quaternion none = Quaternion::QuaternionGetIdentity();
    // A null array gives -1, which cannot pass for an empty answer.
    auto count = [](DazazEngine::RaycastHitArray* hits) { return hits != nullptr ? int(hits->get_Length()) : -1; };
    const struct
    {
        // The name expected at the head of the warning. Sphere casts are listed under CapsuleCast,
        // because that is the query they pass through.
        const char* member;
        std::function<int(float)> hits;
    } queries[] = {
        {"Physics.Raycast(maxDistance)", [&](float d) { return int(ManagedPhysics::RaycastRayDistance(ray, d)); }},
        {"Physics.Raycast(maxDistance)",
         [&](float d)
         {
             ManagedHit hit{};
             return int(ManagedPhysics::RaycastHitDistance(kOrigin, kForward, hit, d));
         }},
        {"Physics.RaycastAll(maxDistance)",
         [&](float d) { return count(ManagedPhysics::RaycastAllRayDistance(ray, d)); }},
        {"Physics.RaycastNonAlloc(maxDistance)", [&](float d)
         { return ManagedPhysics::RaycastNonAllocRayDistance(ray, DazazEngine::RaycastHitArray::New(2), d); }},
        {"Physics.CapsuleCast(maxDistance)",
         [&](float d) { return int(ManagedPhysics::PhysicsSphereCastRayDistance(ray, 0.25f, d)); }},
        {"Physics.CapsuleCastAll(maxDistance)",
         [&](float d) { return count(ManagedPhysics::PhysicsSphereCastAllDistance(kOrigin, 0.25f, kForward, d)); }},
        {"Physics.CapsuleCastNonAlloc(maxDistance)",
         [&](float d)
         {
             return ManagedPhysics::CapsuleCastNonAllocDistance(kOrigin, kOrigin, 0.25f, kForward,
                                                                DazazEngine::RaycastHitArray::New(2), d);
         }},
        {"Physics.BoxCast(maxDistance)",
         [&](float d) { return int(ManagedPhysics::PhysicsBoxCastDistance(kOrigin, half, kForward, none, d)); }},
        {"Physics.BoxCastAll(maxDistance)",
         [&](float d) { return count(ManagedPhysics::BoxCastAllDistance(kOrigin, half, kForward, none, d)); }},
        {"Physics.BoxCastNonAlloc(maxDistance)",
         [&](float d)
         {
             return ManagedPhysics::BoxCastNonAllocDistance(kOrigin, half, kForward,
                                                            DazazEngine::RaycastHitArray::New(2), none, d);
         }},
        {"Collider.Raycast(maxDistance)",
         [&](float d)
         {
             ManagedHit hit{};
             return int(box->ColliderRaycast(ray, hit, d));
         }},
    };
    for (const auto& q : queries)
    {
        SCOPED_TRACE(q.member);
        // An endless and a finite distance both hit once. This shows that the 0 expected for the
        // NaN comes from the refusal and not from a ray that misses.
        EXPECT_EQ(1, q.hits(kInfinity));
        EXPECT_EQ(1, q.hits(20));
        LogCapture log;
        EXPECT_EQ(0, q.hits(std::numeric_limits<float>::quiet_NaN()));
        EXPECT_EQ(1, log.CountMessages(std::string(q.member) + ": nan is not a number", kLogTypeWarning));
        // Counts all messages, not only the expected text, so a second complaint from deeper down
        // would fail the row.
        EXPECT_EQ(1u, log.messages.size());
    }
}
} // namespace physics_bindings_tests

namespace physics_bindings_tests
{
// Adds a body to the fixture's boxes. The box lands in the inherited list, so TearDown removes the
// body with its game object.
class ManagedRigidbodyTest : public PhysicsBindingsTest
{
protected:
    // A body with a unit box at position, without gravity, as scripts see it.
    DazazEngine::Rigidbody* AddManagedBody(const Vector3f& position, Rigidbody** native = nullptr)
    {
        BoxCollider* box = AddBox("body", position);
        Rigidbody* body = CreateObject<Rigidbody>();
        box->GetGameObject().AddComponentInternal(body);
        // Without gravity a simulated step changes the velocity only through what a test applies.
        body->SetUseGravity(false);
        if (native != nullptr)
            *native = body;
        return static_cast<DazazEngine::Rigidbody*>(GetScriptingWrapper(body));
    }
};

// Sets each property through the managed class and reads back what the body kept, which is the
// clamped value where a range exists. The steps share one body, so their order matters.
TEST_F(ManagedRigidbodyTest, PropertiesReachTheBodyAndReadBackWhatItKept)
{
    Rigidbody* native = nullptr;
    DazazEngine::Rigidbody* body = AddManagedBody(Vector3f(0, 0, 0), &native);
    using DazazEngine::CollisionDetectionMode;
    using DazazEngine::RigidbodyConstraints;
    using DazazEngine::RigidbodyInterpolation;

    // Mass is clamped, not refused: 0 becomes 1e-7 here, and 2e9 becomes 1e9 below.
    body->set_mass(0.0f);
    EXPECT_FLOAT_EQ(1e-7f, body->get_mass());
    body->set_mass(2e9f);
    EXPECT_FLOAT_EQ(1e9f, body->get_mass());
    // Solver counts are held between 1 and 255, so 300 reads back as 255 and the 0 below as 1.
    body->set_solverIterations(300);
    EXPECT_EQ(255, body->get_solverIterations());
    body->set_solverVelocityIterations(0);
    EXPECT_EQ(1, body->get_solverVelocityIterations());
    body->set_sleepThreshold(0.25f);
    EXPECT_EQ(0.25f, body->get_sleepThreshold());
    body->set_maxAngularVelocity(9.0f);
    EXPECT_EQ(9.0f, body->get_maxAngularVelocity());
    body->set_maxDepenetrationVelocity(4.0f);
    EXPECT_EQ(4.0f, body->get_maxDepenetrationVelocity());
    body->set_detectCollisions(false);
    EXPECT_FALSE(body->get_detectCollisions());
    // Switched on again, so the remaining checks run with a body that takes part in collisions.
    body->set_detectCollisions(true);

    // Stored settings read back without the kit.
    body->set_collisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    EXPECT_EQ(CollisionDetectionMode::ContinuousDynamic, body->get_collisionDetectionMode());
    body->set_interpolation(RigidbodyInterpolation::Extrapolate);
    EXPECT_EQ(RigidbodyInterpolation::Extrapolate, body->get_interpolation());
    // Choosing an interpolation mode also gives the body a native record for it, which the mode
    // read back would not show.
    EXPECT_NE(nullptr, native->GetInterpolationRecord());

    // The flag is a view of the constraints: setting it freezes the rotation. Writing other
    // constraints below replaces the whole set and thereby clears the flag.
    body->set_freezeRotation(true);
    EXPECT_EQ(RigidbodyConstraints::FreezeRotation, body->get_constraints());
    body->set_constraints(RigidbodyConstraints::FreezePositionY);
    EXPECT_FALSE(body->get_freezeRotation());
    body->set_velocity(Vector3{1, 2, 3});
    // Motion along y is frozen, so that component of the new velocity is dropped while it is being
    // set.
    EXPECT_EQ(0.0f, body->get_velocity().y);
    // Lifted before the spin and the move below, which would otherwise run under the frozen axis.
    body->set_constraints(RigidbodyConstraints::None);
    body->set_angularVelocity(Vector3{0, 1.5f, 0});
    EXPECT_NEAR(1.5f, body->get_angularVelocity().y, 1e-6f);

    body->set_position(Vector3{4, 5, 6});
    const Vector3 position = body->get_position();
    EXPECT_EQ(4.0f, position.x);
    EXPECT_EQ(6.0f, position.z);
    body->set_centerOfMass(Vector3{0, 0.5f, 0});
    EXPECT_EQ(0.5f, body->get_centerOfMass().y);
    // The centre of mass is given in the body's space: height 5 plus the local offset 0.5 gives
    // 5.5.
    EXPECT_NEAR(5.5f, body->get_worldCenterOfMass().y, 1e-5f);
    body->set_inertiaTensor(Vector3{2, 3, 4});
    EXPECT_EQ(3.0f, body->get_inertiaTensor().y);
    // 0.36 + 0.64 = 1, so this is a unit quaternion and passes as a rotation.
    body->set_inertiaTensorRotation(Quaternion{0, 0, 0.6f, 0.8f});
    EXPECT_NEAR(0.6f, body->get_inertiaTensorRotation().z, 1e-6f);
    body->ResetCenterOfMass();
    EXPECT_NEAR(0.0f, body->get_centerOfMass().y, 1e-6f);
    body->ResetInertiaTensor();
    // Resetting works the tensor out from the collider again, so the 3 set by hand is gone.
    EXPECT_NE(3.0f, body->get_inertiaTensor().y);
    body->SetDensity(2.0f);
    // The unit box has a volume of 1, so a density of 2 makes a mass of 2.
    EXPECT_NEAR(2.0f, body->get_mass(), 1e-4f);

    // Bad values are refused by the body with its own messages.
    LogCapture log;
    // Length 2 is no rotation. The body keeps the identity it had, seen in w still being 1.
    body->set_rotation(Quaternion{0, 0, 0, 2});
    EXPECT_EQ(1, log.CountMessages("Rotation quaternions must be unit length.", kLogTypeError));
    EXPECT_EQ(1.0f, body->get_rotation().w);
    // One zero component is enough to refuse the tensor.
    body->set_inertiaTensor(Vector3{1, 0, 1});
    EXPECT_EQ(1, log.CountMessages("Inertia tensor must be larger then zero in all coordinates.", kLogTypeError));
    // A valid rotation after the refused one still gets through.
    body->set_rotation(Quaternion{0, 0.6f, 0, 0.8f});
    EXPECT_NEAR(0.6f, body->get_rotation().y, 1e-6f);
}

TEST_F(ManagedRigidbodyTest, ForceFormsFillTheirDefaultsAndPointQueriesAnswerOnlyThePoint)
{
    DazazEngine::Rigidbody* body = AddManagedBody(Vector3f(0, 0, 0));
    using DazazEngine::ForceMode;
    // A mass other than 1 makes forms that divide by mass differ from those that do not.
    body->set_mass(2.0f);
    // The component form of a velocity change is the vector form.
    body->AddForceXYZ(1, 2, 3, ForceMode::VelocityChange);
    EXPECT_NEAR(2.0f, body->get_velocity().y, 1e-5f);
    body->set_velocity(Vector3{0, 0, 0});
    // The forms without a mode pass 0: a force, felt only by the next step.
    body->AddForceXYZDefault(0, 0, 100);
    body->AddRelativeForceDefault(Vector3{0, 0, 100});
    body->AddForceAtPositionDefault(Vector3{0, 0, 100}, Vector3{0, 0, 0});
    // Forces are gathered until the next step, so nothing is seen yet. The force applied at the
    // origin, the body's centre, adds no spin.
    EXPECT_EQ(0.0f, body->get_velocity().z);
    manager->Simulate(0.02f);
    // 300 N on 2 kg for 0.02 s.
    EXPECT_NEAR(3.0f, body->get_velocity().z, 1e-3f);

    body->set_velocity(Vector3{0, 0, 0});
    body->AddTorque(Vector3{0, 1, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(1.0f, body->get_angularVelocity().y, 1e-4f);
    // Cleared before the next push, so the z spin below is the only rotation when the point
    // velocities are taken.
    body->set_angularVelocity(Vector3{0, 0, 0});
    body->AddRelativeTorqueXYZ(0, 0, 1, ForceMode::VelocityChange);
    EXPECT_NEAR(1.0f, body->get_angularVelocity().z, 1e-4f);

    // A point velocity at an offset of the spin axis; the relative form
    // offsets from the body without its rotation.
    const Vector3 point = body->GetPointVelocity(Vector3{1, 0, 0});
    // A spin of 1 about z at an offset of 1 along x moves the point along y with speed 1. The body
    // has drifted a little along z by now, but an offset along the spin axis adds nothing.
    EXPECT_NEAR(1.0f, point.y, 1e-4f);
    const Vector3 relative = body->GetRelativePointVelocity(Vector3{1, 0, 0});
    EXPECT_NEAR(point.y, relative.y, 1e-6f);
    const Vector3 closest = body->ClosestPointOnBounds(Vector3{5, 0, 0});
    // The point at x 5 is pulled back to the face of the unit box at 0.5; the axes already inside
    // the bounds stay as they are.
    EXPECT_NEAR(0.5f, closest.x, 1e-5f);
    EXPECT_EQ(0.0f, closest.y);
}

// Velocities, poses, forces, mass and gravity from scripts take no NaN or
// infinity: the body keeps what it had and a warning names the member and
// the body.
TEST_F(ManagedRigidbodyTest, ValuesThatAreNotFiniteAreRefusedNamingTheMember)
{
    // One body serves all rows. A bad value that got through would remain in it, so the loop
    // checks the complete state after each row.
    DazazEngine::Rigidbody* body = AddManagedBody(Vector3f(0, 0, 0));
    using DazazEngine::ForceMode;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // This mass and the velocity below are the state each refusal must leave behind. They differ
    // from 0, so a body that was merely reset would be noticed.
    body->set_mass(2.0f);
    body->set_velocity(Vector3{1, 0, 0});
    // A row applies one bad value and gives the expected warning text, which may be only the
    // beginning of the message.
    struct Case
    {
        std::function<void()> apply;
        const char* warning;
    };
    const Case cases[] = {
        {[&] {
             body->set_velocity(Vector3{nan, 0, 0});
         },
         "Rigidbody.velocity: (nan, 0, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] {
             body->set_angularVelocity(Vector3{0, inf, 0});
         },
         "Rigidbody.angularVelocity: (0, inf, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] {
             body->set_position(Vector3{0, 0, -inf});
         },
         "Rigidbody.position: (0, 0, -inf) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] {
             body->MovePosition(Vector3{nan, nan, nan});
         },
         "Rigidbody.MovePosition(position): (nan, nan, nan) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] {
             body->set_centerOfMass(Vector3{nan, 0, 0});
         },
         "Rigidbody.centerOfMass: (nan, 0, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] {
             body->set_inertiaTensor(Vector3{nan, 1, 1});
         },
         "Rigidbody.inertiaTensor of 'body'"},
        {[&] { body->set_mass(nan); }, "Rigidbody.mass of 'body' is left unchanged: (nan)"},
        {[&] { body->set_drag(inf); }, "Rigidbody.drag: inf is not finite and at least 0"},
        {[&] {
             body->AddForce(Vector3{nan, 0, 0}, ForceMode::VelocityChange);
         },
         "Rigidbody.AddForce(force): (nan, 0, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] {
             body->AddRelativeForce(Vector3{0, inf, 0}, ForceMode::VelocityChange);
         },
         "Rigidbody.AddRelativeForce(force): (0, inf, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] {
             body->AddTorque(Vector3{0, nan, 0}, ForceMode::VelocityChange);
         },
         "Rigidbody.AddTorque(torque): (0, nan, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] {
             // The force is valid and only the position is infinite: the warning names the
             // position, and the force is not applied without it.
             body->AddForceAtPosition(Vector3{1, 0, 0}, Vector3{inf, 0, 0}, ForceMode::VelocityChange);
         },
         "Rigidbody.AddForceAtPosition(position): (inf, 0, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] {
             body->AddExplosionForce(nan, Vector3{0, 0, 0}, 1.0f, 0.0f, ForceMode::VelocityChange);
         },
         "Rigidbody.AddExplosionForce(explosionForce): nan is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] {
             // Gravity belongs to the scene and not to the body, so it is compared separately at
             // the end of each pass.
             DazazEngine::Physics::PhysicsSetGravity(Vector3{0, nan, 0});
         },
         "Physics.gravity: (0, nan, 0) is not in [-1.8446743e+19, 1.8446743e+19]"},
    };
    // Read before the first row as the value that must survive all of them.
    const Vector3 gravity = DazazEngine::Physics::PhysicsGetGravity();
    for (const Case& c : cases)
    {
        LogCapture log;
        c.apply();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        const Vector3 velocity = body->get_velocity();
        const Vector3 spin = body->get_angularVelocity();
        const Vector3 position = body->get_position();
        EXPECT_TRUE(velocity.x == 1.0f && velocity.y == 0.0f && velocity.z == 0.0f) << c.warning;
        EXPECT_TRUE(spin.x == 0.0f && spin.y == 0.0f && spin.z == 0.0f) << c.warning;
        EXPECT_TRUE(position.x == 0.0f && position.y == 0.0f && position.z == 0.0f) << c.warning;
        EXPECT_EQ(2.0f, body->get_mass()) << c.warning;
        // Only finiteness is tested here, since the centre and the tensor come from the collider
        // and not from this test.
        EXPECT_TRUE(std::isfinite(body->get_centerOfMass().x) && std::isfinite(body->get_inertiaTensor().x))
            << c.warning;
        EXPECT_EQ(gravity.y, DazazEngine::Physics::PhysicsGetGravity().y) << c.warning;
    }
}

// Finite is not enough: a velocity of -1e30, a force of 1e38 every frame or a
// collider of 1e30 is refused with its range, and the body keeps what it had.
TEST_F(ManagedRigidbodyTest, ValuesOutsideTheirRangesAreRefused)
{
    Rigidbody* native = nullptr;
    DazazEngine::Rigidbody* body = AddManagedBody(Vector3f(0, 0, 0), &native);
    using DazazEngine::ForceMode;
    using namespace hostile_values;
    // The bound is just under the square root of the largest float: 1.8446743e19 squared is about
    // 3.4028e38. World values and forces have the same range today, but carry separate names so
    // the rows say which is meant.
    const char* kWorld = "in [-1.8446743e+19, 1.8446743e+19]";
    const char* kForce = "in [-1.8446743e+19, 1.8446743e+19]";
    auto speed = [&] { return double(body->get_velocity().x); };
    // Each force row changes the velocity at once (a velocity change) when
    // it is taken; refused, the velocity stays what the row set.
    auto pushed = [&](std::function<void(float)> push)
    {
        // A baseline of 0 resets the velocity, and any other value is pushed. That turns an adding
        // call into something like a setter, so push rows fit the same table. The callback is
        // captured by copy, because the returned lambda outlives this parameter.
        return [&, push](double v)
        {
            if (v == 0.0)
                body->set_velocity(Vector3{0, 0, 0});
            else
                push(float(v));
        };
    };
    // Each row holds the member's name, the range text, a value that is accepted, the values to
    // refuse, a setter, a getter and, for vectors, the pattern the value is printed in.
    ExpectRefused({
        {"Rigidbody.velocity",
         kWorld,
         1,
         {-1e30, 1e30, 1e20},
         [&](double v) {
             body->set_velocity(Vector3{float(v), 0, 0});
         },
         speed,
         "(%g, 0, 0)"},
        {"Rigidbody.position",
         kWorld,
         1,
         {1e30, -1e30},
         [&](double v) {
             body->set_position(Vector3{float(v), 0, 0});
         },
         [&] { return double(body->get_position().x); },
         "(%g, 0, 0)"},
        {"Rigidbody.MovePosition(position)",
         kWorld,
         1,
         {1e30},
         [&](double v) {
             // The body is not kinematic, so the move shows in its position at once and can be
             // read back without a step.
             body->MovePosition(Vector3{0, float(v), 0});
         },
         [&] { return double(native->GetPosition().y); },
         "(0, %g, 0)"},
        {"Rigidbody.AddForce(force)",
         kForce,
         0,
         {1e38, -1e30},
         pushed(
             [&](float v) {
                 body->AddForce(Vector3{v, 0, 0}, ForceMode::VelocityChange);
             }),
         speed,
         "(%g, 0, 0)"},
        {"Rigidbody.AddRelativeForce(force)",
         kForce,
         0,
         {1e38},
         pushed(
             [&](float v) {
                 body->AddRelativeForce(Vector3{v, 0, 0}, ForceMode::VelocityChange);
             }),
         speed,
         "(%g, 0, 0)"},
        {"Rigidbody.AddForceAtPosition(force)",
         kForce,
         0,
         {1e38},
         pushed(
             [&](float v) {
                 body->AddForceAtPosition(Vector3{v, 0, 0}, Vector3{0, 0, 0}, ForceMode::VelocityChange);
             }),
         speed,
         "(%g, 0, 0)"},
        {"Rigidbody.AddForceAtPosition(position)",
         kWorld,
         0,
         {1e30},
         pushed(
             [&](float v) {
                 // The force of 1 is fine by itself. The speed staying 0 shows that the call is
                 // dropped as a whole when its position is refused.
                 body->AddForceAtPosition(Vector3{1, 0, 0}, Vector3{0, v, 0}, ForceMode::VelocityChange);
             }),
         speed,
         "(0, %g, 0)"},
        {"Rigidbody.AddExplosionForce(explosionForce)",
         kForce,
         0,
         {1e38},
         pushed(
             [&](float v) {
                 // The blast centre lies at x -1, so a push that got through would show as speed
                 // along x, the component being read.
                 body->AddExplosionForce(v, Vector3{-1, 0, 0}, 10.0f, 0.0f, ForceMode::VelocityChange);
             }),
         speed},
        {"Rigidbody.AddExplosionForce(explosionRadius)",
         "in [0, 1.8446743e+19]",
         0,
         {1e30, -1},
         pushed(
             [&](float v) {
                 // A radius of 0 is inside the range, while -1 is not; the force itself stays
                 // valid here.
                 body->AddExplosionForce(1.0f, Vector3{-1, 0, 0}, v, 0.0f, ForceMode::VelocityChange);
             }),
         speed},
        {"Rigidbody.AddForce(mode)",
         "a value of ForceMode",
         0,
         {999, -1},
         pushed(
             [&](float v) {
                 // The number is cast into the enum unchecked, as a script can do, so the call
                 // itself has to notice that 999 and -1 are no modes.
                 body->AddForce(Vector3{1, 0, 0}, static_cast<ForceMode>(int(v)));
             }),
         speed},
    });
    auto spin = [&] { return double(body->get_angularVelocity().y); };
    // The same wrapping for spins: a baseline of 0 stops the rotation and other values go to the
    // torque call.
    auto turned = [&](std::function<void(float)> push)
    {
        return [&, push](double v)
        {
            if (v == 0.0)
                body->set_angularVelocity(Vector3{0, 0, 0});
            else
                push(float(v));
        };
    };
    ExpectRefused({
        {"Rigidbody.AddTorque(torque)",
         kForce,
         0,
         {1e38, -1e38},
         turned(
             [&](float v) {
                 body->AddTorque(Vector3{0, v, 0}, ForceMode::VelocityChange);
             }),
         spin,
         "(0, %g, 0)"},
        {"Rigidbody.AddRelativeTorque(torque)",
         kForce,
         0,
         {1e38},
         turned(
             [&](float v) {
                 body->AddRelativeTorque(Vector3{0, v, 0}, ForceMode::VelocityChange);
             }),
         spin,
         "(0, %g, 0)"},
    });
    ExpectRefused({
        {"Rigidbody.angularVelocity",
         kWorld,
         1,
         {1e30, -1e30},
         [&](double v) {
             body->set_angularVelocity(Vector3{0, float(v), 0});
         },
         [&] { return double(body->get_angularVelocity().y); },
         "(0, %g, 0)"},
        {"Rigidbody.centerOfMass",
         kWorld,
         0.25,
         {1e30, -1e30},
         [&](double v) {
             // The accepted 0.25 and the other baselines in this table convert to float without
             // loss, so reading them back compares cleanly.
             body->set_centerOfMass(Vector3{float(v), 0, 0});
         },
         [&] { return double(body->get_centerOfMass().x); },
         "(%g, 0, 0)"},
        {"Rigidbody.maxAngularVelocity",
         "in [0, 1.8446743e+19]",
         9,
         {1e30, -1},
         [&](double v) { body->set_maxAngularVelocity(float(v)); },
         [&] { return double(body->get_maxAngularVelocity()); }},
        {"Rigidbody.maxDepenetrationVelocity",
         "in [0, 1.8446743e+19]",
         4,
         {1e30, -1},
         [&](double v) { body->set_maxDepenetrationVelocity(float(v)); },
         [&] { return double(body->get_maxDepenetrationVelocity()); }},
        {"Rigidbody.sleepThreshold",
         "in [0, 1.8446743e+19]",
         0.25,
         {1e30, -1},
         [&](double v) { body->set_sleepThreshold(float(v)); },
         [&] { return double(body->get_sleepThreshold()); }},
        // The bounds the stored settings and bodies keep too.
        {"Rigidbody.drag",
         "finite and at least 0",
         2,
         {-1e6, -1},
         [&](double v) { body->set_drag(float(v)); },
         [&] { return double(body->get_drag()); }},
        {"Rigidbody.angularDrag",
         "finite and at least 0",
         2,
         {-1e6, -0.5},
         [&](double v) { body->set_angularDrag(float(v)); },
         [&] { return double(body->get_angularDrag()); }},
        {"Physics.gravity",
         kForce,
         -3,
         {1.9e19, -1e30},
         [&](double v) {
             // 1.9e19 lies only slightly above the bound of 1.8446743e19, so the limit itself is
             // tested and not just huge numbers.
             ManagedPhysics::PhysicsSetGravity(Vector3{0, float(v), 0});
         },
         [&] { return double(ManagedPhysics::PhysicsGetGravity().y); },
         "(0, %g, 0)"},
    });
    // A drag past any step's use and a gravity at the bound are the script's.
    body->set_drag(1e30f);
    // Drag has no upper limit beyond being finite, unlike the ranges above.
    EXPECT_EQ(1e30f, body->get_drag());
    ManagedPhysics::PhysicsSetGravity(Vector3{0, -1.8446743e19f, 0});
    // The bound belongs to the range: exactly -1.8446743e19 is accepted.
    EXPECT_EQ(-1.8446743e19f, ManagedPhysics::PhysicsGetGravity().y);
    // Brings gravity back to an ordinary value before the remaining steps.
    ManagedPhysics::PhysicsSetGravity(Vector3{0, -9.81f, 0});
    // A force inside the range still pushes.
    body->set_velocity(Vector3{0, 0, 0});
    body->AddForce(Vector3{2, 0, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(2.0f, body->get_velocity().x, 1e-5f);

    BoxCollider* box = AddBox("crate", Vector3f(5, 0, 0));
    auto* managedBox = static_cast<DazazEngine::BoxCollider*>(GetScriptingWrapper(box));
    // The sphere gets its own node, since the helper of this fixture makes boxes only.
    Transform* ballNode = Make("ball");
    SphereCollider* ball = CreateObject<SphereCollider>();
    ballNode->GetGameObject().AddComponentInternal(ball);
    auto* managedBall = static_cast<DazazEngine::SphereCollider*>(GetScriptingWrapper(ball));
    ExpectRefused({
        {"BoxCollider.size",
         "in [0, 1.8446743e+19]",
         2,
         {1e30, -1, -1e30},
         [&](double v) {
             // Only y varies and the other sides stay 1, so the refusal is down to that single
             // component. The lower end of the range is 0, which rules out negative sizes.
             managedBox->BoxColliderSetSize(Vector3{1, float(v), 1});
         },
         [&] { return double(managedBox->BoxColliderGetSize().y); },
         "(1, %g, 1)"},
        {"BoxCollider.center",
         kWorld,
         2,
         {1e30, -1e30},
         [&](double v) {
             managedBox->BoxColliderSetCenter(Vector3{float(v), 0, 0});
         },
         [&] { return double(managedBox->BoxColliderGetCenter().x); },
         "(%g, 0, 0)"},
        {"SphereCollider.radius",
         "in [0, 1.8446743e+19]",
         0.75,
         {1e30, -1},
         [&](double v) { managedBall->set_radius(float(v)); },
         [&] { return double(managedBall->get_radius()); }},
        {"SphereCollider.center",
         kWorld,
         2,
         {1e30},
         [&](double v) {
             managedBall->set_center(Vector3{0, 0, float(v)});
         },
         [&] { return double(managedBall->get_center().z); },
         "(0, 0, %g)"},
    });
}

// A force inside its bound, pushed every frame, grows the speed until its
// square would leave the float range: the speed is held there in its
// direction, with bounded lines naming the body. The broad phase takes a body
// that fast out of the simulation, which is said once.
TEST_F(ManagedRigidbodyTest, ASpeedWhoseSquareWouldLeaveTheFloatRangeIsHeldWithALine)
{
    // The rows differ in when the push reaches the velocity: impulses and velocity changes act at
    // once, while a force waits for the step.
    struct Case
    {
        DazazEngine::ForceMode mode;
        bool perStep; // the force is pushed before each step (else many times between)
    };
    const Case cases[] = {
        {DazazEngine::ForceMode::Impulse, true},
        {DazazEngine::ForceMode::VelocityChange, false},
        {DazazEngine::ForceMode::Force, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        // A new body for each row, so a row does not start with the speed the row before built up.
        DazazEngine::Rigidbody* body = AddManagedBody(Vector3f(0, 0, 0));
        LogCapture log;
        for (int frame = 0; frame < 60; ++frame)
        {
            // Each component is inside its bound, but together they are not: 3.24e38 + 1e38 =
            // 4.24e38 is more than a float holds, so the first push already meets the limit.
            body->AddForce(Vector3{1.8e19f, 0, 1.0e19f}, c.mode);
            const Vector3 v = body->get_velocity();
            // The sum of squares is what must stay finite; checking the components one by one
            // would miss the overflow.
            ASSERT_TRUE(std::isfinite(v.x * v.x + v.y * v.y + v.z * v.z)) << "frame " << frame << ": " << v.x;
            if (c.perStep)
                manager->Simulate(0.02f);
        }
        // For the row without steps of its own this is the first one, and the error expected below
        // comes from a step.
        manager->Simulate(0.02f);
        const Vector3 v = body->get_velocity();
        ASSERT_TRUE(std::isfinite(v.x * v.x + v.y * v.y + v.z * v.z));
        EXPECT_EQ(1, log.CountMessages("PxScene::simulate: a dynamic body moved or grew past a million units in "
                                       "one step; the broad phase takes it out of the simulation",
                                       kLogTypeError));
        const int lines = log.CountMessages("Rigidbody.velocity: (", kLogTypeWarning);
        if (c.mode == DazazEngine::ForceMode::Force)
        {
            // Integrated: the body left the broad phase at its first step.
            EXPECT_EQ(0, lines);
            // The direction and line checks below apply to speeds that were held. Here one step
            // adds only 1.8e19 * 0.02 = 3.6e17, far from the limit.
            continue;
        }
        // The push has the length 2.05913e19, so its direction is 1.8 / 2.05913 = 0.874157 along x
        // and 1 / 2.05913 = 0.485643 along z. The held speed is that direction times a length just
        // under the bound.
        EXPECT_NEAR(1.8446725e19 * 0.874157, v.x, 1e14);
        EXPECT_NEAR(1.8446725e19 * 0.485643, v.z, 1e14);
        EXPECT_GE(lines, 1);
        // Up to 60 pushes run into the limit, but repeated lines are cut off at the log's own
        // number for a window.
        EXPECT_LE(lines, kLogRepeatShownPerWindow);
        // This exact speed comes up only with the first push. Later ones add to the speed already
        // held and print other numbers.
        EXPECT_EQ(1, log.CountMessages("Rigidbody.velocity: (1.8e+19, 0, 1e+19) of 'body' has a square past the "
                                       "float range; (",
                                       kLogTypeWarning));
    }
}

// A spin each of whose components is inside its bound but whose square
// leaves the float range, set or pushed by a torque, is held at the bound in
// its direction with a line naming the body, as a speed is; it stays a spin
// through the steps after.
TEST_F(ManagedRigidbodyTest, ASpinWhoseSquareLeavesTheFloatRangeIsHeldWithALine)
{
    // One row sets the spin and the other reaches it with a torque, so the limit is tested on both
    // ways in.
    struct Case
    {
        const char* name;
        std::function<void(DazazEngine::Rigidbody*)> spin;
        const char* line;
    };
    const Case cases[] = {
        {"set",
         [](DazazEngine::Rigidbody* body) {
             // 2 * 2.25e38 = 4.5e38 is past the largest float of about 3.4e38, although 1.5e19
             // alone is inside the range of a component.
             body->set_angularVelocity(Vector3{1.5e19f, 1.5e19f, 0});
         },
         "Rigidbody.angularVelocity: (1.5e+19, 1.5e+19, 0) of 'body' has a square past the float range; ("},
        {"torque",
         [](DazazEngine::Rigidbody* body) {
             body->AddTorque(Vector3{1.8e19f, 1.8e19f, 1.8e19f}, DazazEngine::ForceMode::VelocityChange);
         },
         "Rigidbody.angularVelocity: (1.8e+19, 1.8e+19, 1.8e+19) of 'body' has a square past the float range; ("},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DazazEngine::Rigidbody* body = AddManagedBody(Vector3f(0, 0, 0));
        body->set_useGravity(false);
        // Raised so that the body's usual cap on spin does not cut the value down long before the
        // float range matters.
        body->set_maxAngularVelocity(1.8e19f);
        LogCapture log;
        c.spin(body);
        EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeWarning));
        Vector3 w = body->get_angularVelocity();
        ASSERT_TRUE(std::isfinite(w.x * w.x + w.y * w.y + w.z * w.z)) << w.x;
        // Holding shortens the vector without emptying it: a length near 1.8e19 leaves over 1e19
        // on each of the components set.
        EXPECT_GT(w.x, 1e18f);
        // x and y were equal going in and must be equal coming out, otherwise the hold would have
        // turned the axis.
        EXPECT_FLOAT_EQ(w.x, w.y);
        for (int frame = 0; frame < 15; ++frame)
            manager->Simulate(0.02f);
        // Read again after the steps, because the solver works with the squared spin too and could
        // lose it or make it infinite.
        w = body->get_angularVelocity();
        EXPECT_TRUE(std::isfinite(w.x * w.x + w.y * w.y + w.z * w.z)) << w.x;
        EXPECT_GT(w.x * w.x + w.y * w.y + w.z * w.z, 1.0f) << "the spin was lost";
    }
}

// The settings the engine keeps as they come: a value that is not finite is
// refused by the member's contract, and what was set before stays.
TEST_F(ManagedRigidbodyTest, ThresholdsFrictionAndDensityRefuseValuesThatAreNotFinite)
{
    Rigidbody* native = nullptr;
    DazazEngine::Rigidbody* body = AddManagedBody(Vector3f(0, 0, 0), &native);
    // Made by script and attached to nothing; the native material is deleted by hand at the end.
    auto* material = ro2ded::New<DazazEngine::PhysicMaterial>();
    material->PhysicMaterialConstructNamed(nullptr);
    PhysicMaterial* nativeMaterial = static_cast<PhysicMaterial*>(GetCachedNativePtr(material));
    ASSERT_NE(nullptr, nativeMaterial);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // From here to the loop each setting gets a known valid value. The loop compares with these
    // same numbers, so a value changed here has to be changed there as well.
    body->set_sleepThreshold(0.25f);
    body->set_maxAngularVelocity(9.0f);
    body->set_maxDepenetrationVelocity(4.0f);
    body->set_mass(2.0f);
    // The identity, so the refused quaternion with a NaN in x would show up in the comparison.
    body->set_inertiaTensorRotation(Quaternion{0, 0, 0, 1});
    ManagedPhysics::set_bounceThreshold(4.5f);
    ManagedPhysics::set_sleepThreshold(0.5f);
    body->set_interpolation(DazazEngine::RigidbodyInterpolation::Interpolate);
    body->set_collisionDetectionMode(DazazEngine::CollisionDetectionMode::Continuous);
    ManagedPhysics::set_defaultContactOffset(0.02f);
    ManagedCollider* box = Wrap(AddBox("box", Vector3f(5, 0, 0)));
    box->set_contactOffset(0.03f);
    material->set_dynamicFriction(0.5f);
    material->set_staticFriction(0.75f);
    material->set_bounciness(0.25f);

    // A row pairs one refused assignment with its warning. The rows need no expected value,
    // because all of them must leave the same state.
    struct Case
    {
        std::function<void()> apply;
        const char* warning;
    };
    const Case cases[] = {
        {[&] { body->set_sleepThreshold(nan); }, "Rigidbody.sleepThreshold: nan is not in [0, 1.8446743e+19]"},
        {[&] { body->set_maxAngularVelocity(inf); }, "Rigidbody.maxAngularVelocity: inf is not in [0, 1.8446743e+19]"},
        {[&] { body->set_maxDepenetrationVelocity(-inf); },
         "Rigidbody.maxDepenetrationVelocity: -inf is not in [0, 1.8446743e+19]"},
        {[&] { body->SetDensity(nan); }, "Rigidbody.SetDensity: nan is not finite"},
        {[&] {
             body->set_inertiaTensorRotation(Quaternion{nan, 0, 0, 1});
         },
         "Rigidbody.inertiaTensorRotation: (nan, 0, 0, 1) is not finite"},
        {[&] { ManagedPhysics::set_bounceThreshold(nan); }, "Physics.bounceThreshold: nan is not finite"},
        {[&] { ManagedPhysics::set_sleepThreshold(inf); }, "Physics.sleepThreshold: inf is not finite"},
        {[&] { ManagedPhysics::set_defaultContactOffset(inf); }, "Physics.defaultContactOffset: inf is not finite"},
        {[&] { box->set_contactOffset(inf); }, "Collider.contactOffset: inf is not finite"},
        {[&] { body->set_interpolation(static_cast<DazazEngine::RigidbodyInterpolation>(7)); },
         "Rigidbody.interpolation: 7 is not a value of RigidbodyInterpolation"},
        {[&] { body->set_collisionDetectionMode(static_cast<DazazEngine::CollisionDetectionMode>(-1)); },
         "Rigidbody.collisionDetectionMode: -1 is not a value of CollisionDetectionMode"},
        {[&] { material->set_dynamicFriction(nan); }, "PhysicMaterial.dynamicFriction: nan is not finite"},
        {[&] { material->set_staticFriction(inf); }, "PhysicMaterial.staticFriction: inf is not finite"},
        {[&] { material->set_bounciness(nan); }, "PhysicMaterial.bounciness: nan is not finite"},
    };
    // All settings are compared after each row, so a refusal that disturbed a neighbouring setting
    // is caught at the row that did it.
    for (const Case& c : cases)
    {
        LogCapture log;
        c.apply();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        EXPECT_EQ(0.25f, body->get_sleepThreshold()) << c.warning;
        EXPECT_EQ(9.0f, body->get_maxAngularVelocity()) << c.warning;
        EXPECT_EQ(4.0f, body->get_maxDepenetrationVelocity()) << c.warning;
        EXPECT_EQ(2.0f, body->get_mass()) << c.warning;
        const Quaternion turn = body->get_inertiaTensorRotation();
        EXPECT_TRUE(turn.x == 0 && turn.y == 0 && turn.z == 0 && turn.w == 1) << c.warning;
        EXPECT_EQ(4.5f, ManagedPhysics::get_bounceThreshold()) << c.warning;
        EXPECT_EQ(0.5f, ManagedPhysics::get_sleepThreshold()) << c.warning;
        EXPECT_EQ(0.02f, ManagedPhysics::get_defaultContactOffset()) << c.warning;
        EXPECT_EQ(0.03f, box->get_contactOffset()) << c.warning;
        EXPECT_EQ(DazazEngine::RigidbodyInterpolation::Interpolate, body->get_interpolation()) << c.warning;
        EXPECT_EQ(DazazEngine::CollisionDetectionMode::Continuous, body->get_collisionDetectionMode()) << c.warning;
        EXPECT_EQ(0.5f, nativeMaterial->GetDynamicFriction()) << c.warning;
        EXPECT_EQ(0.75f, nativeMaterial->GetStaticFriction()) << c.warning;
        EXPECT_EQ(0.25f, nativeMaterial->GetBounciness()) << c.warning;
    }
    Object::Delete(nativeMaterial);
}

// The first half sweeps the body towards a wall; the second makes it kinematic and looks at the
// targets that the moves hand to the kit.
TEST_F(ManagedRigidbodyTest, KinematicMovesAndSweepsOfTheBody)
{
    Rigidbody* native = nullptr;
    DazazEngine::Rigidbody* body = AddManagedBody(Vector3f(0, 0, 0), &native);
    AddBox("wall", Vector3f(0, 0, 10));
    ManagedHit hit{};
    // The forms without distance and trigger rule sweep without end.
    ASSERT_TRUE(body->SweepTestDefault(kForward, hit));
    // The wall's face is at 9.5 and the body's own front at 0.5, so the body travels 9 until they
    // touch.
    EXPECT_NEAR(9.0f, hit.m_Distance, 1e-3f);
    EXPECT_NE(nullptr, hit.m_Collider);
    // A limit of 5 ends the sweep before the 9 it takes to reach the wall.
    EXPECT_FALSE(body->SweepTestDistance(kForward, hit, 5.0f));
    DazazEngine::RaycastHitArray* all = body->SweepTestAllDefault(kForward);
    ASSERT_NE(nullptr, all);
    // Just the wall: the sweep does not report the body's own box.
    EXPECT_EQ(1, all->get_Length());
    EXPECT_EQ(0, body->SweepTestAllDistance(kForward, 5.0f)->get_Length());

    // A kinematic body is not moved on the spot. The move is stored as a target for the next step,
    // which is why the actor is asked below and not the position.
    body->set_isKinematic(true);
    body->MovePosition(Vector3{0, 3, 0});
    physx::PxTransform target;
    ASSERT_TRUE(native->GetActor()->getKinematicTarget(target));
    EXPECT_EQ(3.0f, target.p.y);
    body->MoveRotation(Quaternion{0, 0, 0.6f, 0.8f});
    // The rotation is given after the position, and the target is read afresh because the earlier
    // copy does not follow it.
    ASSERT_TRUE(native->GetActor()->getKinematicTarget(target));
    EXPECT_NEAR(0.6f, target.q.z, 1e-6f);
}

TEST_F(ManagedRigidbodyTest, ADegenerateSweepAnswersBeforeTheBodyIsLookedAt)
{
    // Made on the managed side only, with no engine object behind it, like a script reference that
    // has lost its body.
    auto* gone = ro2ded::New<DazazEngine::Rigidbody>();
    ManagedHit hit{};
    // The slot is filled with junk, so finding null afterwards proves that the call wrote it.
    std::memset(&hit.m_Collider, 0xAB, sizeof(hit.m_Collider));
    // The origin serves as a zero direction. It is answered with false before the missing body is
    // noticed, so nothing is raised.
    EXPECT_FALSE(gone->SweepTestDefault(kOrigin, hit));
    EXPECT_EQ(nullptr, hit.m_Collider);
    DazazEngine::RaycastHitArray* none = gone->SweepTestAllDefault(Vector3{0, 1e-6f, 0});
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->get_Length());

    // Any other use of a body without its engine object raises.
    std::memset(&hit.m_Collider, 0xAB, sizeof(hit.m_Collider));
    // The direction is valid this time, so the call gets as far as the missing body. The collider
    // in the record is nulled before the exception leaves.
    ExpectManagedRaise<System::NullReferenceException>([&] { gone->SweepTestDefault(kForward, hit); });
    EXPECT_EQ(nullptr, hit.m_Collider);
    ExpectManagedRaise<System::NullReferenceException>([&] { gone->get_position(); });
    ExpectManagedRaise<System::NullReferenceException>([&] { gone->set_constraints({}); });
}
} // namespace physics_bindings_tests

namespace physics_bindings_tests
{
TEST_F(ManagedRigidbodyTest, ConstantForceVectorsAreStoredAsTheyStand)
{
    BoxCollider* box = AddBox("pushed", Vector3f(0, 0, 0));
    ConstantForce* native = CreateObject<ConstantForce>();
    box->GetGameObject().AddComponentInternal(native);
    auto* force = static_cast<DazazEngine::ConstantForce*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, force);
    // Picked to show any rounding or clamping: a tiny number, a negative zero and one close to the
    // largest float. This component takes them as they are, unlike the body's own setters.
    const Vector3 odd{1e-30f, -0.0f, 3.4e38f};
    force->set_force(odd);
    force->set_relativeForce(Vector3{1, 2, 3});
    force->set_torque(Vector3{4, 5, 6});
    force->set_relativeTorque(Vector3{7, 8, 9});
    // Bytes are compared because -0.0 == 0.0 holds, so an ordinary comparison would miss a lost
    // sign.
    EXPECT_EQ(0, std::memcmp(&odd, &native->GetForce(), sizeof(odd)));
    const Vector3 read = force->get_force();
    EXPECT_EQ(0, std::memcmp(&odd, &read, sizeof(odd)));
    EXPECT_EQ(Vector3f(1, 2, 3), native->GetRelativeForce());
    EXPECT_EQ(2.0f, force->get_relativeForce().y);
    EXPECT_EQ(5.0f, force->get_torque().y);
    EXPECT_EQ(9.0f, force->get_relativeTorque().z);

    auto* gone = ro2ded::New<DazazEngine::ConstantForce>();
    // Setting through a wrapper without its native component raises instead of being ignored.
    ExpectManagedRaise<System::NullReferenceException>([&] { gone->set_torque(Vector3{1, 0, 0}); });
}
} // namespace physics_bindings_tests

namespace physics_bindings_tests
{
TEST_F(ManagedRigidbodyTest, ACollisionRecordReachesScriptsOrientedForEachSide)
{
    Rigidbody* native = nullptr;
    DazazEngine::Rigidbody* body = AddManagedBody(Vector3f(0, 1, 0), &native);
    BoxCollider* crate = native->GetGameObject().QueryComponent<BoxCollider>();
    BoxCollider* floor = AddBox("floor", Vector3f(0, -1, 0));
    // Filled by hand as one contact between a crate with a body and a floor without one. The same
    // record is then converted once for each side.
    CollisionRecord record;
    record.events = 4;
    record.bodies[0] = native;
    // Index 0 is the crate's side and index 1 the floor's. The body of side 1 is left unset, since
    // the floor has none.
    record.colliders[0] = crate;
    record.colliders[1] = floor;
    record.impulse = Vector3f(0, 3, 0);
    record.relativeVelocity = Vector3f(0, -2, 0);
    // One contact: this collider, the other collider, point, normal and separation, as seen from
    // side 0.
    record.contacts.push_back({crate, floor, Vector3f(1, 0.5f, 2), Vector3f(0, 1, 0), -0.01f});
    IPhysics* physics = GetPhysicsModule();
    ASSERT_NE(nullptr, physics);

    // The crate's side: the floor is the other party, no body; the relative
    // velocity is turned round.
    record.receivingSide = 0;
    // The crate receives here, so the result describes the floor. The stored velocity (0, -2, 0)
    // is reversed, while the impulse and the contact normal stay as recorded.
    auto* seen = static_cast<DazazEngine::Collision*>(physics->CreateScriptingCollision(&record));
    ASSERT_NE(nullptr, seen);
    EXPECT_EQ(Wrap(floor), seen->m_Collider);
    EXPECT_EQ(nullptr, seen->m_Rigidbody);
    EXPECT_EQ(3.0f, seen->m_Impulse.y);
    EXPECT_EQ(2.0f, seen->m_RelativeVelocity.y);
    ASSERT_EQ(1, seen->m_Contacts->get_Length());
    DazazEngine::ContactPoint point = seen->m_Contacts->Data()[0];
    EXPECT_EQ(1.0f, point.m_Normal.y);
    // For the receiver of side 0 the ids come in the record's own order; they change places for
    // the other side below.
    EXPECT_EQ(crate->GetInstanceID(), point.m_ThisColliderInstanceID);
    EXPECT_EQ(floor->GetInstanceID(), point.m_OtherColliderInstanceID);
    EXPECT_EQ(-0.01f, point.m_Separation);

    // The floor's side: the crate and its body, the normal turned round.
    record.receivingSide = 1;
    // Converted from the same record, with only the side changed, so the first conversion must not
    // have altered the stored values.
    seen = static_cast<DazazEngine::Collision*>(physics->CreateScriptingCollision(&record));
    EXPECT_EQ(Wrap(crate), seen->m_Collider);
    EXPECT_EQ(body, seen->m_Rigidbody);
    // Side 1 gets the velocity as recorded, the opposite sign of what side 0 saw.
    EXPECT_EQ(-2.0f, seen->m_RelativeVelocity.y);
    point = seen->m_Contacts->Data()[0];
    EXPECT_EQ(-1.0f, point.m_Normal.y);
    EXPECT_EQ(floor->GetInstanceID(), point.m_ThisColliderInstanceID);
    // The point is a place in the world and is the same for both sides.
    EXPECT_EQ(2.0f, point.m_Point.z);
}
} // namespace physics_bindings_tests

namespace physics_bindings_tests
{
TEST_F(ManagedRigidbodyTest, JointMembersReachTheJointsAndReadBackWhatTheyKept)
{
    Rigidbody* native = nullptr;
    AddManagedBody(Vector3f(0, 0, 0), &native);
    DazazEngine::Rigidbody* other = AddManagedBody(Vector3f(0, 3, 0));
    GameObject& go = native->GetGameObject();
    Dazaz::HingeJoint* hingeNative = CreateObject<Dazaz::HingeJoint>();
    go.AddComponentInternal(hingeNative);
    auto* hinge = static_cast<DazazEngine::HingeJoint*>(GetScriptingWrapper(hingeNative));
    ASSERT_NE(nullptr, hinge);

    DazazEngine::JointLimits limits;
    // The pair is deliberately the wrong way round. The joint puts it in order, so min reads -300
    // and max 40.
    limits.min = 40;
    limits.max = -300;
    hinge->set_limits(limits);
    EXPECT_EQ(-300.0f, hinge->get_limits().min);
    EXPECT_EQ(40.0f, hinge->get_limits().max);
    hinge->set_useSpring(true);
    EXPECT_TRUE(hinge->get_useSpring());
    // Switching the spring on makes the kit use a D6 joint for this hinge, which the managed
    // property alone would not reveal.
    EXPECT_EQ(physx::PxJointConcreteType::eD6, hingeNative->GetKitJoint()->getConcreteType());
    EXPECT_EQ(0.0f, hinge->get_angle());
    hinge->set_breakForce(INFINITY);
    // Infinity is a legal break force and must come back unchanged; rules that refuse infinite
    // values do not apply here.
    EXPECT_EQ(INFINITY, hinge->get_breakForce());

    hinge->set_connectedBody(other);
    EXPECT_EQ(other, hinge->get_connectedBody());
    // Null is a valid partner: the joint lets go of the other body and reads back null.
    hinge->set_connectedBody(nullptr);
    EXPECT_EQ(nullptr, hinge->get_connectedBody());
    hinge->set_axis(Vector3{0, 0, 1});
    EXPECT_EQ(1.0f, hinge->get_axis().z);

    Dazaz::ConfigurableJoint* configurableNative = CreateObject<Dazaz::ConfigurableJoint>();
    go.AddComponentInternal(configurableNative);
    auto* configurable = static_cast<DazazEngine::ConfigurableJoint*>(GetScriptingWrapper(configurableNative));
    configurable->set_angularYMotion(DazazEngine::ConfigurableJointMotion::Locked);
    EXPECT_EQ(DazazEngine::ConfigurableJointMotion::Locked, configurable->get_angularYMotion());
    DazazEngine::JointDrive drive;
    drive.positionSpring = -5;
    drive.maximumForce = 10;
    configurable->set_slerpDrive(drive);
    // A negative spring is raised to 0, while the maximum force in the same record is kept as
    // given.
    EXPECT_EQ(0.0f, configurable->get_slerpDrive().positionSpring);
    EXPECT_EQ(10.0f, configurable->get_slerpDrive().maximumForce);
    configurable->set_secondaryAxis(Vector3{0, 0, 1});
    EXPECT_EQ(1.0f, configurable->get_secondaryAxis().z);

    auto* gone = ro2ded::New<DazazEngine::SpringJoint>();
    // The wrapper has no native joint, so the call raises.
    ExpectManagedRaise<System::NullReferenceException>([&] { gone->set_spring(1); });
}

// Each script member of the joints, the material and the body reaches the
// native setter its binding names: the value read back is what the native
// kept after its clamp, and the kit object holds it where the kit has it.
TEST_F(ManagedRigidbodyTest, EveryJointMemberAScriptSetsIsKeptAsTheJointClampsIt)
{
    Rigidbody* native = nullptr;
    DazazEngine::Rigidbody* body = AddManagedBody(Vector3f(0, 0, 0), &native);
    GameObject& go = native->GetGameObject();
    // Adds the joint to the body's game object and returns it with its own type, so creation and
    // attachment fit into one line for each joint.
    auto add = [&](auto* joint)
    {
        go.AddComponentInternal(joint);
        return joint;
    };
    Dazaz::HingeJoint* hingeNative = add(CreateObject<Dazaz::HingeJoint>());
    Dazaz::SpringJoint* springNative = add(CreateObject<Dazaz::SpringJoint>());
    Dazaz::CharacterJoint* characterNative = add(CreateObject<Dazaz::CharacterJoint>());
    Dazaz::ConfigurableJoint* configurableNative = add(CreateObject<Dazaz::ConfigurableJoint>());
    auto* hinge = static_cast<DazazEngine::HingeJoint*>(GetScriptingWrapper(hingeNative));
    auto* spring = static_cast<DazazEngine::SpringJoint*>(GetScriptingWrapper(springNative));
    auto* character = static_cast<DazazEngine::CharacterJoint*>(GetScriptingWrapper(characterNative));
    auto* configurable = static_cast<DazazEngine::ConfigurableJoint*>(GetScriptingWrapper(configurableNative));
    // The rows below cast and read these kit joints, so the test stops here if they were not made.
    ASSERT_NE(nullptr, springNative->GetKitJoint());
    ASSERT_NE(nullptr, configurableNative->GetKitJoint());
    auto soft = [](float limit, float bounciness)
    {
        DazazEngine::SoftJointLimit l;
        l.limit = limit;
        l.bounciness = bounciness;
        return l;
    };
    auto springOf = [](float s, float d)
    {
        DazazEngine::SoftJointLimitSpring r;
        r.spring = s;
        r.damper = d;
        return r;
    };
    // A row sets a member and returns what reads back. Rows share the four joints and run in
    // order, so a later one may build on values an earlier one left.
    struct Case
    {
        const char* member;
        std::function<float()> setAndRead;
        float expected;
    };
    const Case cases[] = {
        {"Joint.breakTorque",
         [&]
         {
             hinge->set_breakTorque(50);
             return hinge->get_breakTorque();
         },
         50},
        {"SpringJoint.minDistance (above the maximum: the kit takes the pair in order)",
         [&]
         {
             spring->set_maxDistance(2);
             // The minimum 5 exceeds the maximum 2. The script reads back 5 as it set it, while
             // the kit receives the pair in order, 2 and 5.
             spring->set_minDistance(5);
             auto* kit = static_cast<physx::PxDistanceJoint*>(springNative->GetKitJoint());
             EXPECT_EQ(2.0f, kit->getMinDistance());
             EXPECT_EQ(5.0f, kit->getMaxDistance());
             return spring->get_minDistance();
         },
         5},
        {"SpringJoint.maxDistance (negative)",
         [&]
         {
             spring->set_maxDistance(-1);
             return spring->get_maxDistance();
         },
         0},
        {"SpringJoint.tolerance (zero)",
         [&]
         {
             // 0 is raised to a tiny positive tolerance, 1e-20, and not kept.
             spring->set_tolerance(0);
             return spring->get_tolerance();
         },
         1e-20f},
        {"CharacterJoint.lowTwistLimit (past the bound)",
         [&]
         {
             // -200 is held at -177, the lower end for twist limits. The bounciness in the same
             // record passes through untouched.
             character->set_lowTwistLimit(soft(-200, 0.5f));
             EXPECT_EQ(0.5f, character->get_lowTwistLimit().bounciness);
             return character->get_lowTwistLimit().limit;
         },
         -177},
        {"CharacterJoint.highTwistLimit (below the low limit)",
         [&]
         {
             // The row before left the low limit at -177, and -180 would fall below it, so the
             // high limit stops at the same -177.
             character->set_highTwistLimit(soft(-180, 0));
             return character->get_highTwistLimit().limit;
         },
         -177},
        {"CharacterJoint.swing2Limit (inside the lower bound)",
         [&]
         {
             // Swing limits have a smallest angle: 1 is raised to 3.
             character->set_swing2Limit(soft(1, 0));
             return character->get_swing2Limit().limit;
         },
         3},
        {"CharacterJoint.twistLimitSpring (negative spring)",
         [&]
         {
             // Only the negative half of the record is corrected: the spring becomes 0 and the
             // damper stays 6. The next row does it the other way round.
             character->set_twistLimitSpring(springOf(-4, 6));
             EXPECT_EQ(6.0f, character->get_twistLimitSpring().damper);
             return character->get_twistLimitSpring().spring;
         },
         0},
        {"CharacterJoint.swingLimitSpring",
         [&]
         {
             character->set_swingLimitSpring(springOf(8, -1));
             EXPECT_EQ(0.0f, character->get_swingLimitSpring().damper);
             return character->get_swingLimitSpring().spring;
         },
         8},
        {"ConfigurableJoint.linearLimit (negative, too bouncy)",
         [&]
         {
             // Both fields are out of range: the limit -5 is raised to 0.001, and the bounciness 2
             // is cut to 1.
             configurable->set_linearLimit(soft(-5, 2));
             EXPECT_EQ(1.0f, configurable->get_linearLimit().bounciness);
             return configurable->get_linearLimit().limit;
         },
         0.001f},
        {"ConfigurableJoint.rotationDriveMode",
         [&]
         {
             configurable->set_rotationDriveMode(DazazEngine::RotationDriveMode::Slerp);
             return float(configurable->get_rotationDriveMode());
         },
         float(DazazEngine::RotationDriveMode::Slerp)},
        {"ConfigurableJoint.projectionMode",
         [&]
         {
             configurable->set_projectionMode(DazazEngine::JointProjectionMode::PositionAndRotation);
             return float(configurable->get_projectionMode());
         },
         float(DazazEngine::JointProjectionMode::PositionAndRotation)},
        {"ConfigurableJoint.targetRotation (the kit drive turns too)",
         [&]
         {
             configurable->set_targetRotation(Quaternion{0, 0.6f, 0, 0.8f});
             // The drive target of the kit joint is read as well, because the managed value alone
             // would not show that the setter reached the kit.
             auto* d6 = static_cast<physx::PxD6Joint*>(configurableNative->GetKitJoint());
             EXPECT_NEAR(0.6f, d6->getDrivePosition().q.y, 1e-6f);
             return configurable->get_targetRotation().y;
         },
         0.6f},
        {"ConfigurableJoint.swapBodies (the kit joint is made anew)",
         [&]
         {
             configurable->set_swapBodies(true);
             // Fetched again after the swap, since a kit joint pointer taken earlier need not be
             // valid any more.
             EXPECT_NE(nullptr, configurableNative->GetKitJoint());
             return float(configurable->get_swapBodies());
         },
         1},
        {"HingeJoint.useMotor (a spring-only D6 hinge turns revolute)",
         [&]
         {
             // The spring comes first to bring the hinge into its D6 form, so the change to a
             // revolute joint can be seen when the motor is switched on.
             hinge->set_useSpring(true);
             EXPECT_EQ(physx::PxJointConcreteType::eD6, hingeNative->GetKitJoint()->getConcreteType());
             hinge->set_useMotor(true);
             EXPECT_EQ(physx::PxJointConcreteType::eREVOLUTE, hingeNative->GetKitJoint()->getConcreteType());
             return float(hinge->get_useMotor());
         },
         1},
        {"HingeJoint.velocity (degrees per second about the axis)",
         [&]
         {
             hinge->set_axis(Vector3{0, 1, 0});
             // The body turns 2 radians per second about the hinge's axis, so the joint reports 2
             // * 180 / pi, about 114.6 degrees per second.
             body->set_angularVelocity(Vector3{0, 2, 0});
             return hinge->get_velocity();
         },
         2 * 180 / 3.14159265f},
        {"Rigidbody.angularDrag",
         [&]
         {
             body->set_angularDrag(3);
             return body->get_angularDrag();
         },
         3},
    };
    // The tolerance is relative to the expected value, so it suits 1e-20 as well as -177. For an
    // expected 0 it is 0 too, and the match must be exact.
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, c.setAndRead(), std::fabs(c.expected) * 1e-5f) << c.member;
}

// The rest of the joints' script members, the same way: each value read
// back through the managed class is what the joint kept after its clamp.
TEST_F(ManagedRigidbodyTest, TheRemainingJointMembersReadBackWhatTheJointKept)
{
    Rigidbody* native = nullptr;
    AddManagedBody(Vector3f(0, 0, 0), &native);
    GameObject& go = native->GetGameObject();
    // The joint is attached before its wrapper is fetched, and each caller casts the wrapper to
    // the managed class that fits the joint it passed in.
    auto wrap = [&](auto* joint)
    {
        go.AddComponentInternal(joint);
        return GetScriptingWrapper(joint);
    };
    auto* spring = static_cast<DazazEngine::SpringJoint*>(wrap(CreateObject<Dazaz::SpringJoint>()));
    auto* character = static_cast<DazazEngine::CharacterJoint*>(wrap(CreateObject<Dazaz::CharacterJoint>()));
    auto* joint = static_cast<DazazEngine::ConfigurableJoint*>(wrap(CreateObject<Dazaz::ConfigurableJoint>()));
    auto soft = [](float limit)
    {
        DazazEngine::SoftJointLimit l;
        l.limit = limit;
        return l;
    };
    // The damper is fixed at 1, so only the spring decides what a row shows.
    auto springOf = [](float s)
    {
        DazazEngine::SoftJointLimitSpring r;
        r.spring = s;
        r.damper = 1;
        return r;
    };
    // A maximum force of 5 goes along with each drive; the zDrive row reads that field back
    // instead of the spring.
    auto drive = [](float positionSpring)
    {
        DazazEngine::JointDrive d;
        d.positionSpring = positionSpring;
        d.maximumForce = 5;
        return d;
    };
    using Motion = DazazEngine::ConfigurableJointMotion;
    // Same pattern as in the test above: set, read back, compare with what the joint keeps after
    // clamping.
    struct Case
    {
        const char* member;
        std::function<float()> setAndRead;
        float expected;
    };
    const Case cases[] = {
        {"Joint.enableCollision",
         [&]
         {
             joint->set_enableCollision(true);
             return float(joint->get_enableCollision());
         },
         1},
        {"Joint.enablePreprocessing",
         [&]
         {
             // Set to false, so the expected 0 stands for a switch that was really turned off.
             joint->set_enablePreprocessing(false);
             return float(joint->get_enablePreprocessing());
         },
         0},
        {"Joint.autoConfigureConnectedAnchor",
         [&]
         {
             joint->set_autoConfigureConnectedAnchor(false);
             return float(joint->get_autoConfigureConnectedAnchor());
         },
         0},
        {"Joint.currentForce (before any step)", [&] { return joint->get_currentForce().x; }, 0},
        {"Joint.currentTorque (before any step)", [&] { return joint->get_currentTorque().y; }, 0},
        {"SpringJoint.spring (negative)",
         [&]
         {
             // A negative spring is raised to 0, as it is in the spring records and drives below.
             spring->set_spring(-3);
             return spring->get_spring();
         },
         0},
        {"CharacterJoint.enableProjection",
         [&]
         {
             character->set_enableProjection(true);
             return float(character->get_enableProjection());
         },
         1},
        {"CharacterJoint.projectionDistance (negative)",
         [&]
         {
             character->set_projectionDistance(-1);
             return character->get_projectionDistance();
         },
         0},
        {"CharacterJoint.swing1Limit (inside the lower bound)",
         [&]
         {
             // The other swing limit follows the same smallest angle, so 1 is raised to 3.
             character->set_swing1Limit(soft(1));
             return character->get_swing1Limit().limit;
         },
         3},
        {"ConfigurableJoint.xMotion",
         [&]
         {
             // Each motion is cast to float because all rows share one result type. The axes get
             // different motions, so setters wired to the wrong axis stand out.
             joint->set_xMotion(Motion::Limited);
             return float(joint->get_xMotion());
         },
         float(Motion::Limited)},
        {"ConfigurableJoint.yMotion",
         [&]
         {
             joint->set_yMotion(Motion::Free);
             return float(joint->get_yMotion());
         },
         float(Motion::Free)},
        {"ConfigurableJoint.zMotion",
         [&]
         {
             joint->set_zMotion(Motion::Locked);
             return float(joint->get_zMotion());
         },
         float(Motion::Locked)},
        {"ConfigurableJoint.angularXMotion",
         [&]
         {
             joint->set_angularXMotion(Motion::Limited);
             return float(joint->get_angularXMotion());
         },
         float(Motion::Limited)},
        {"ConfigurableJoint.angularZMotion",
         [&]
         {
             joint->set_angularZMotion(Motion::Free);
             return float(joint->get_angularZMotion());
         },
         float(Motion::Free)},
        {"ConfigurableJoint.linearLimitSpring (negative)",
         [&]
         {
             // The spring of -2 comes back as 0, whereas the positive 6 in the next row is kept.
             joint->set_linearLimitSpring(springOf(-2));
             return joint->get_linearLimitSpring().spring;
         },
         0},
        {"ConfigurableJoint.angularXLimitSpring",
         [&]
         {
             joint->set_angularXLimitSpring(springOf(6));
             return joint->get_angularXLimitSpring().spring;
         },
         6},
        {"ConfigurableJoint.angularYZLimitSpring (negative)",
         [&]
         {
             joint->set_angularYZLimitSpring(springOf(-6));
             return joint->get_angularYZLimitSpring().spring;
         },
         0},
        {"ConfigurableJoint.lowAngularXLimit (past the bound)",
         [&]
         {
             // The twist about x may be negative and is held between -177 and 177, so -200 and the
             // 200 of the next row end at the two bounds.
             joint->set_lowAngularXLimit(soft(-200));
             return joint->get_lowAngularXLimit().limit;
         },
         -177},
        {"ConfigurableJoint.highAngularXLimit (past the bound)",
         [&]
         {
             joint->set_highAngularXLimit(soft(200));
             return joint->get_highAngularXLimit().limit;
         },
         177},
        {"ConfigurableJoint.angularYLimit (inside the lower bound)",
         [&]
         {
             // The limits about y and z are sizes of an angle, held from 3 to 177: 1 is raised
             // here and 200 is cut in the next row.
             joint->set_angularYLimit(soft(1));
             return joint->get_angularYLimit().limit;
         },
         3},
        {"ConfigurableJoint.angularZLimit (past the bound)",
         [&]
         {
             joint->set_angularZLimit(soft(200));
             return joint->get_angularZLimit().limit;
         },
         177},
        {"ConfigurableJoint.targetPosition",
         [&]
         {
             // The vector rows give their components different values and read one back, so
             // exchanged components would be noticed.
             joint->set_targetPosition(Vector3{1, 2, 3});
             return joint->get_targetPosition().z;
         },
         3},
        {"ConfigurableJoint.targetVelocity",
         [&]
         {
             joint->set_targetVelocity(Vector3{4, 0, 0});
             return joint->get_targetVelocity().x;
         },
         4},
        {"ConfigurableJoint.targetAngularVelocity",
         [&]
         {
             joint->set_targetAngularVelocity(Vector3{0, 5, 0});
             return joint->get_targetAngularVelocity().y;
         },
         5},
        {"ConfigurableJoint.xDrive (negative spring)",
         [&]
         {
             // The drive's negative spring is raised to 0, the same rule as for the spring limits.
             joint->set_xDrive(drive(-1));
             return joint->get_xDrive().positionSpring;
         },
         0},
        {"ConfigurableJoint.yDrive",
         [&]
         {
             joint->set_yDrive(drive(2));
             return joint->get_yDrive().positionSpring;
         },
         2},
        {"ConfigurableJoint.zDrive",
         [&]
         {
             joint->set_zDrive(drive(3));
             return joint->get_zDrive().maximumForce;
         },
         5},
        {"ConfigurableJoint.angularXDrive",
         [&]
         {
             joint->set_angularXDrive(drive(4));
             return joint->get_angularXDrive().positionSpring;
         },
         4},
        {"ConfigurableJoint.angularYZDrive (negative spring)",
         [&]
         {
             joint->set_angularYZDrive(drive(-4));
             return joint->get_angularYZDrive().positionSpring;
         },
         0},
        {"ConfigurableJoint.projectionDistance (negative)",
         [&]
         {
             joint->set_projectionDistance(-2);
             return joint->get_projectionDistance();
         },
         0},
        {"ConfigurableJoint.projectionAngle (past half a turn)",
         [&]
         {
             // 190 is cut to 180, since half a turn is the largest projection angle.
             joint->set_projectionAngle(190);
             return joint->get_projectionAngle();
         },
         180},
        {"ConfigurableJoint.configuredInWorldSpace",
         [&]
         {
             joint->set_configuredInWorldSpace(true);
             return float(joint->get_configuredInWorldSpace());
         },
         1},
    };
    // Exact equality works here: all expected values are whole numbers that a float holds without
    // rounding.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.setAndRead()) << c.member;
}

TEST_F(PhysicsBindingsTest, MaterialMembersAScriptSetsReachTheKitMaterial)
{
    auto* material = ro2ded::New<DazazEngine::PhysicMaterial>();
    material->PhysicMaterialConstructNamed(nullptr);
    PhysicMaterial* native = static_cast<PhysicMaterial*>(GetCachedNativePtr(material));
    ASSERT_NE(nullptr, native);
    ASSERT_NE(nullptr, native->GetKitMaterial());

    LogCapture log;
    // A finite negative friction is corrected to 0 with one message, both in the material and in
    // the kit.
    material->set_staticFriction(-1);
    EXPECT_EQ(0.0f, material->get_staticFriction());
    EXPECT_EQ(0.0f, native->GetKitMaterial()->getStaticFriction());
    EXPECT_EQ(1u, log.messages.size());
    material->set_bounciness(0.25f);
    EXPECT_EQ(0.25f, material->get_bounciness());
    EXPECT_EQ(0.25f, native->GetKitMaterial()->getRestitution());
    // Script numbering (average, multiply, minimum, maximum) against the kit's
    // (average, minimum, multiply, maximum).
    material->set_bounceCombine(1);
    // The getter returns the script's own number 1, although the kit material uses its multiply
    // mode, which has another number there.
    EXPECT_EQ(1, material->get_bounceCombine());
    EXPECT_EQ(physx::PxCombineMode::eMULTIPLY, native->GetKitMaterial()->getRestitutionCombineMode());
    Object::Delete(native);
}

// Axes and anchors have no clamp: what is not finite is refused and the old
// frame stays. Clamped settings take their lower bound for a NaN, which the
// plain min and max of the clamp would keep.
TEST_F(ManagedRigidbodyTest, JointsRefuseOrClampValuesThatAreNotFinite)
{
    // Three joints on one body. The first part checks refusals that leave the old frame alone, the
    // second part clamps that turn a NaN into 0.
    Rigidbody* native = nullptr;
    AddManagedBody(Vector3f(0, 0, 0), &native);
    GameObject& go = native->GetGameObject();
    Dazaz::HingeJoint* hingeNative = CreateObject<Dazaz::HingeJoint>();
    go.AddComponentInternal(hingeNative);
    auto* hinge = static_cast<DazazEngine::HingeJoint*>(GetScriptingWrapper(hingeNative));
    Dazaz::CharacterJoint* characterNative = CreateObject<Dazaz::CharacterJoint>();
    go.AddComponentInternal(characterNative);
    auto* character = static_cast<DazazEngine::CharacterJoint*>(GetScriptingWrapper(characterNative));
    Dazaz::SpringJoint* springNative = CreateObject<Dazaz::SpringJoint>();
    go.AddComponentInternal(springNative);
    auto* spring = static_cast<DazazEngine::SpringJoint*>(GetScriptingWrapper(springNative));
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // These axes and anchors are the valid frame that must survive all the refused values below.
    hinge->set_axis(Vector3{0, 0, 1});
    hinge->set_anchor(Vector3{0, 1, 0});
    hinge->set_connectedAnchor(Vector3{0, 2, 0});
    character->set_swingAxis(Vector3{1, 0, 0});
    // The connected anchor follows the anchor while it configures itself.
    const float connectedY = hinge->get_connectedAnchor().y;
    // Each row is one refused assignment with its warning; the kept values are the same for all
    // rows and are checked in the loop.
    struct Case
    {
        std::function<void()> apply;
        const char* warning;
    };
    const Case cases[] = {
        {[&] {
             hinge->set_axis(Vector3{nan, 0, 1});
         },
         "Joint.axis: (nan, 0, 1) is not finite"},
        {[&] {
             hinge->set_anchor(Vector3{0, INFINITY, 0});
         },
         "Joint.anchor: (0, inf, 0) is not finite"},
        {[&] {
             hinge->set_connectedAnchor(Vector3{0, 0, nan});
         },
         "Joint.connectedAnchor: (0, 0, nan) is not finite"},
        {[&] {
             character->set_swingAxis(Vector3{nan, nan, nan});
         },
         "CharacterJoint.swingAxis: (nan, nan, nan)"},
    };
    // The whole frame is compared after each row. The connected anchor is held against the value
    // read before the loop, not against what was assigned to it.
    for (const Case& c : cases)
    {
        LogCapture log;
        c.apply();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        EXPECT_EQ(1.0f, hinge->get_axis().z) << c.warning;
        EXPECT_EQ(1.0f, hinge->get_anchor().y) << c.warning;
        EXPECT_EQ(connectedY, hinge->get_connectedAnchor().y) << c.warning;
        // The refused connected anchor had its NaN in z, a component the y comparison would not
        // show.
        EXPECT_TRUE(std::isfinite(hinge->get_connectedAnchor().z)) << c.warning;
        EXPECT_EQ(1.0f, character->get_swingAxis().x) << c.warning;
    }

    DazazEngine::JointMotor motor;
    motor.targetVelocity = 5;
    // Only the force is NaN. It becomes 0, while the target velocity of 5 in the same record is
    // kept, so the record is corrected field by field and not thrown away.
    motor.force = nan;
    hinge->set_motor(motor);
    EXPECT_EQ(0.0f, hinge->get_motor().force);
    EXPECT_EQ(5.0f, hinge->get_motor().targetVelocity);
    DazazEngine::JointSpring hingeSpring;
    // The same for a spring record: the NaN becomes 0 and the damper of 2 stays.
    hingeSpring.spring = nan;
    hingeSpring.damper = 2;
    hinge->set_spring(hingeSpring);
    EXPECT_EQ(0.0f, hinge->get_spring().spring);
    EXPECT_EQ(2.0f, hinge->get_spring().damper);
    spring->set_damper(nan);
    EXPECT_EQ(0.0f, spring->get_damper());
    // NaN compares false with everything, so a clamp has to treat it on purpose to arrive at the
    // lower bound 0.
    character->set_projectionAngle(nan);
    EXPECT_EQ(0.0f, character->get_projectionAngle());
}

// Sends joint records from script to the native joint and back, and checks fields that have no
// meaning for the joint or that carry an unusual integer.
TEST_F(ManagedRigidbodyTest, JointRecordsCrossAsTheirNativeBytesAndReadThroughTheirAccessors)
{
    Rigidbody* native = nullptr;
    AddManagedBody(Vector3f(0, 0, 0), &native);
    Dazaz::HingeJoint* hingeNative = CreateObject<Dazaz::HingeJoint>();
    native->GetGameObject().AddComponentInternal(hingeNative);
    auto* hinge = static_cast<DazazEngine::HingeJoint*>(GetScriptingWrapper(hingeNative));

    // The reserved words of a limits record never reach the joint and read 0.
    DazazEngine::JointLimits limits;
    limits.JointLimitsSetMin(-10);
    limits.JointLimitsSetMax(20);
    limits.JointLimitsSetBounciness(0.5f);
    // Junk in the reserved words. Both read back as 0, so what a script leaves there does not come
    // round again.
    limits.m_Reserved0 = 0x7F7F7F7F;
    limits.m_Reserved1 = -1;
    hinge->set_limits(limits);
    const DazazEngine::JointLimits back = hinge->get_limits();
    EXPECT_EQ(-10.0f, back.JointLimitsGetMin());
    EXPECT_EQ(20.0f, back.JointLimitsGetMax());
    EXPECT_EQ(0.5f, back.JointLimitsGetBounciness());
    EXPECT_EQ(0, back.m_Reserved0);
    EXPECT_EQ(0, back.m_Reserved1);

    // Only a stored 1 reads as free spin; the joint keeps the integer.
    DazazEngine::JointMotor motor;
    motor.JointMotorSetTargetVelocity(90);
    motor.JointMotorSetForce(5);
    // 2 is neither of the values the accessor writes for true and false. The accessor calls it
    // false, the native joint stores the 2 unchanged, and the record read back is still false.
    motor.freeSpin = 2;
    EXPECT_FALSE(motor.JointMotorGetFreeSpin());
    hinge->set_motor(motor);
    EXPECT_EQ(2, hingeNative->GetMotor().freeSpin);
    EXPECT_FALSE(hinge->get_motor().JointMotorGetFreeSpin());
    motor.JointMotorSetFreeSpin(true);
    // The setter writes exactly 1, the one value that the getter takes for true.
    EXPECT_EQ(1, motor.freeSpin);
    hinge->set_motor(motor);
    EXPECT_TRUE(hinge->get_motor().JointMotorGetFreeSpin());
    EXPECT_EQ(90.0f, hinge->get_motor().JointMotorGetTargetVelocity());

    DazazEngine::JointDrive drive;
    // Set through the accessor and read from the field, which shows that both refer to the same
    // storage.
    drive.JointDriveSetMaximumForce(7);
    EXPECT_EQ(7.0f, drive.maximumForce);
    DazazEngine::SoftJointLimitSpring spring;
    spring.SoftJointLimitSpringSetDamper(3);
    EXPECT_EQ(3.0f, spring.SoftJointLimitSpringGetDamper());

    // A hinge wrapper with no joint behind it: even a valid record makes the call raise.
    auto* gone = ro2ded::New<DazazEngine::HingeJoint>();
    ExpectManagedRaise<System::NullReferenceException>([&] { gone->set_limits(limits); });
}
} // namespace physics_bindings_tests

namespace physics_bindings_tests
{
// Tests the collider calls by their registered names as well as through the managed classes. Add
// makes any collider type on its own node, and Body fetches the function behind a name.
class ColliderCallsTest : public PhysicsBindingsTest
{
protected:
    template <class C> C* Add(const char* name, const Vector3f& position)
    {
        Transform* transform = Make(name);
        // Sharing the fixture's list means TearDown destroys these nodes like the ones from
        // AddBox.
        boxes.push_back(transform);
        transform->SetPosition(position);
        C* collider = CreateObject<C>();
        transform->GetGameObject().AddComponentInternal(collider);
        return collider;
    }
    template <typename Sig> static Sig* Body(const char* name)
    {
        // Sig has to match the registered function, since the call goes straight through the
        // returned pointer. A name that is not found fails the test but still returns null, so a
        // caller that goes on would call null.
        Sig* body = ro2ded::ResolveTypedInternalCall<Sig>(name);
        EXPECT_NE(nullptr, body) << name;
        return body;
    }
};

TEST_F(ColliderCallsTest, ValueMembersReachTheCollidersOwnSettings)
{
    SphereCollider* sphere = Add<SphereCollider>("sphere", Vector3f(0, 0, 0));
    CapsuleCollider* capsule = Add<CapsuleCollider>("capsule", Vector3f(5, 0, 0));
    // The %s in a member name is filled with get or set, so one row covers both calls. The reader
    // is a plain function pointer, which a lambda without captures converts to; each one casts to
    // the collider type of its own row.
    struct FloatCase
    {
        Collider* native;
        const char* member;
        float value;
        float (*read)(Collider*);
    };
    const FloatCase floats[] = {
        {sphere, "DazazEngine.SphereCollider::%s_radius", 0.75f,
         [](Collider* c) { return static_cast<SphereCollider*>(c)->GetRadius(); }},
        {capsule, "DazazEngine.CapsuleCollider::%s_radius", 0.25f,
         [](Collider* c) { return static_cast<CapsuleCollider*>(c)->GetRadius(); }},
        {capsule, "DazazEngine.CapsuleCollider::%s_height", 3.5f,
         [](Collider* c) { return static_cast<CapsuleCollider*>(c)->GetHeight(); }},
        {sphere, "DazazEngine.Collider::%s_contactOffset", 0.05f, [](Collider* c) { return c->GetContactOffset(); }},
    };
    for (const FloatCase& row : floats)
    {
        char get[128], set[128];
        std::snprintf(get, sizeof(get), row.member, "get");
        std::snprintf(set, sizeof(set), row.member, "set");
        auto* setter = Body<void(ScriptingObjectPtr, float)>(set);
        auto* getter = Body<float(ScriptingObjectPtr)>(get);
        // Stops before the calls when a name could not be resolved.
        ASSERT_TRUE(setter != nullptr && getter != nullptr);
        setter(GetScriptingWrapper(row.native), row.value);
        // Read from the native collider and then through the getter, so a getter and setter that
        // agree only with each other would not pass.
        EXPECT_EQ(row.value, row.read(row.native)) << set;
        EXPECT_EQ(row.value, getter(GetScriptingWrapper(row.native))) << get;
    }

    // The managed capsule class goes through the same bodies.
    auto* managedCapsule = static_cast<DazazEngine::CapsuleCollider*>(GetScriptingWrapper(capsule));
    // The native value is read as well, so both sides agree on the axis number 2.
    managedCapsule->set_direction(2);
    EXPECT_EQ(2, capsule->GetDirection());
    EXPECT_EQ(2, managedCapsule->get_direction());
    managedCapsule->set_center(Vector3{1, 2, 3});
    EXPECT_EQ(Vector3f(1, 2, 3), capsule->GetCenter());
    EXPECT_EQ(3.0f, managedCapsule->get_center().z);

    // Vectors cross by pointer in these calls, for the value going in as well as for the result
    // coming out.
    auto* setCentre =
        Body<void(ScriptingObjectPtr, const Vector3f*)>("DazazEngine.SphereCollider::INTERNAL_set_center");
    auto* getCentre = Body<void(ScriptingObjectPtr, Vector3f*)>("DazazEngine.SphereCollider::INTERNAL_get_center");
    const Vector3f centre(0, 0.5f, -1);
    setCentre(GetScriptingWrapper(sphere), &centre);
    // Starts at (9, 9, 9), so a getter that wrote nothing would not match the centre.
    Vector3f read(9, 9, 9);
    getCentre(GetScriptingWrapper(sphere), &read);
    EXPECT_EQ(centre, read);
    EXPECT_EQ(centre, sphere->GetCenter());

    // isTrigger goes through the collider's own rule.
    auto* setTrigger = Body<void(ScriptingObjectPtr, bool)>("DazazEngine.Collider::set_isTrigger");
    auto* getTrigger = Body<bool(ScriptingObjectPtr)>("DazazEngine.Collider::get_isTrigger");
    setTrigger(GetScriptingWrapper(sphere), true);
    EXPECT_TRUE(sphere->GetIsTrigger());
    EXPECT_TRUE(getTrigger(GetScriptingWrapper(sphere)));
}

// Primitive collider sizes, radii, heights and centres from scripts take no
// NaN or infinity: the collider keeps what it had and a warning names the
// member and the collider.
TEST_F(ColliderCallsTest, ValuesThatAreNotFiniteAreRefusedNamingTheMember)
{
    // Unlike a clamp, a refusal leaves the collider exactly as it was made. The default sizes
    // therefore serve as the expected values all through the test.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each collider has a name of its own, because the warnings must say which one refused the
    // value.
    SphereCollider* sphere = Add<SphereCollider>("ball", Vector3f(0, 0, 0));
    CapsuleCollider* capsule = Add<CapsuleCollider>("pill", Vector3f(5, 0, 0));
    BoxCollider* box = Add<BoxCollider>("crate", Vector3f(-5, 0, 0));
    struct FloatCase
    {
        Collider* native;
        const char* call;
        float value;
        const char* warning;
    };
    // The first row spells out the whole message; the others need only its beginning with the
    // member and the name.
    const FloatCase floats[] = {
        {sphere, "DazazEngine.SphereCollider::set_radius", nan,
         "SphereCollider.radius of 'ball' is left unchanged: (nan) is not finite"},
        {capsule, "DazazEngine.CapsuleCollider::set_radius", inf, "CapsuleCollider.radius of 'pill'"},
        {capsule, "DazazEngine.CapsuleCollider::set_height", -inf, "CapsuleCollider.height of 'pill'"},
    };
    struct VectorCase
    {
        Collider* native;
        const char* call;
        Vector3f value;
        const char* warning;
    };
    const VectorCase vectors[] = {
        {box, "DazazEngine.BoxCollider::INTERNAL_set_size", Vector3f(nan, 1, 1),
         "BoxCollider.size of 'crate' is left unchanged: (nan, 1, 1) is not finite"},
        {box, "DazazEngine.BoxCollider::INTERNAL_set_center", Vector3f(0, inf, 0), "BoxCollider.center of 'crate'"},
        {sphere, "DazazEngine.SphereCollider::INTERNAL_set_center", Vector3f(0, 0, nan),
         "SphereCollider.center of 'ball'"},
        {capsule, "DazazEngine.CapsuleCollider::INTERNAL_set_center", Vector3f(inf, 0, 0),
         "CapsuleCollider.center of 'pill'"},
    };
    // Compares every size and centre of the three colliders with their starting values: radius
    // 0.5, height 1, box (1, 1, 1) and centres at 0. A value that landed on the wrong collider
    // would be seen too.
    auto unchanged = [&]
    {
        return sphere->GetRadius() == 0.5f && capsule->GetRadius() == 0.5f && capsule->GetHeight() == 1.0f &&
               box->GetSize() == Vector3f(1, 1, 1) && box->GetCenter() == Vector3f(0, 0, 0) &&
               sphere->GetCenter() == Vector3f(0, 0, 0) && capsule->GetCenter() == Vector3f(0, 0, 0);
    };
    for (const FloatCase& c : floats)
    {
        LogCapture log;
        // The function is looked up and called in one expression, with the wrapper of the row's
        // collider as its receiver.
        Body<void(ScriptingObjectPtr, float)>(c.call)(GetScriptingWrapper(c.native), c.value);
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.call;
        EXPECT_TRUE(unchanged()) << c.call;
    }
    // The same check for vectors, which differ only in being passed by address.
    for (const VectorCase& c : vectors)
    {
        LogCapture log;
        Body<void(ScriptingObjectPtr, const Vector3f*)>(c.call)(GetScriptingWrapper(c.native), &c.value);
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.call;
        EXPECT_TRUE(unchanged()) << c.call;
    }
}

TEST_F(ColliderCallsTest, ReferencesBoundsAndTheCollidersOwnQueries)
{
    BoxCollider* box = Add<BoxCollider>("box", Vector3f(0, 0, 4));
    ScriptingObjectPtr self = GetScriptingWrapper(box);

    // The shared material is read, never made.
    auto* getShared = Body<ScriptingObjectPtr(ScriptingObjectPtr)>("DazazEngine.Collider::get_sharedMaterial");
    auto* setShared = Body<void(ScriptingObjectPtr, ScriptingObjectPtr)>("DazazEngine.Collider::set_sharedMaterial");
    // Reading the shared material of a collider without one gives null and leaves the stored id at
    // 0. Reading the collider's own material would make one.
    EXPECT_EQ(nullptr, getShared(self));
    EXPECT_EQ(0, box->GetMaterialInstanceID());
    PhysicMaterial* material = CreateObject<PhysicMaterial>();
    setShared(self, GetScriptingWrapper(material));
    EXPECT_EQ(material->GetInstanceID(), box->GetMaterialInstanceID());
    EXPECT_EQ(GetScriptingWrapper(material), getShared(self));
    // The reference is cleared before the material is deleted below, so the box does not hold the
    // id of a deleted object.
    setShared(self, nullptr);
    EXPECT_EQ(0, box->GetMaterialInstanceID());
    Object::Delete(material);

    auto* bounds = Body<void(ScriptingObjectPtr, AABB*)>("DazazEngine.Collider::INTERNAL_get_bounds");
    AABB aabb;
    bounds(self, &aabb);
    // The unit box stands at z 4, so its bounds are centred there and reach 0.5 to each side.
    EXPECT_NEAR(4.0f, aabb.m_Center.z, 1e-4f);
    EXPECT_NEAR(0.5f, aabb.m_Extent.x, 1e-4f);

    auto* onBounds = Body<void(ScriptingObjectPtr, const Vector3f*, Vector3f*)>(
        "DazazEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds");
    const Vector3f above(0, 10, 4);
    Vector3f closest;
    onBounds(self, &above, &closest);
    // Directly above the box, so only y is pulled in, from 10 to the top face at 0.5.
    EXPECT_NEAR(0.5f, closest.y, 1e-4f);

    auto* closestPoint =
        Body<void(ScriptingObjectPtr, const Vector3f*, Vector3f*)>("DazazEngine.Collider::INTERNAL_CALL_ClosestPoint");
    const Vector3f beside(3, 0, 4);
    closestPoint(self, &beside, &closest);
    // From x 3 the nearest point is on the side face at 0.5; z 4 already lies within the box and
    // stays.
    EXPECT_NEAR(0.5f, closest.x, 1e-4f);
    EXPECT_NEAR(4.0f, closest.z, 1e-4f);

    // The ray runs as given: an unnormalised direction scales the distance.
    using RaycastBody = bool(ScriptingObjectPtr, const ::Ray*, RaycastHit*, float);
    auto* raycast = Body<RaycastBody>("DazazEngine.Collider::INTERNAL_CALL_Internal_Raycast");
    RaycastHit hit{};
    const ::Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    ASSERT_TRUE(raycast(self, &ray, &hit, kInfinity));
    // The record's field holds the managed reference in this call, not a native collider, hence
    // the cast before comparing.
    EXPECT_EQ(self, reinterpret_cast<ScriptingObjectPtr>(hit.collider));
    // The box at z 4 has its front face at 3.5.
    EXPECT_NEAR(3.5f, hit.distance, 1e-4f);
    // 1.0 is too short to reach the face at 3.5. The same record is passed again, so the miss also
    // has to clear the collider left by the hit.
    EXPECT_FALSE(raycast(self, &ray, &hit, 1.0f));
    EXPECT_EQ(nullptr, hit.collider);
}

TEST_F(ColliderCallsTest, AReceiverWithoutItsColliderRaises)
{
    // A managed sphere collider that has no native collider behind it, used as the receiver of all
    // the calls below.
    ScriptingObjectPtr gone = ro2ded::New<DazazEngine::SphereCollider>();
    RaycastHit hit{};
    // An old reference in the record, so the check after the exception shows that the field was
    // cleared before the call raised.
    hit.collider = reinterpret_cast<Collider*>(GetScriptingWrapper(Add<BoxCollider>("stale", Vector3f(9, 9, 9))));
    const ::Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    using RaycastBody = bool(ScriptingObjectPtr, const ::Ray*, RaycastHit*, float);
    ExpectManagedRaise<System::NullReferenceException>(
        [&] { Body<RaycastBody>("DazazEngine.Collider::INTERNAL_CALL_Internal_Raycast")(gone, &ray, &hit, 1.0f); });
    EXPECT_EQ(nullptr, hit.collider);
    ExpectManagedRaise<System::NullReferenceException>(
        [&] { Body<bool(ScriptingObjectPtr)>("DazazEngine.Collider::get_isTrigger")(gone); });
    ExpectManagedRaise<System::NullReferenceException>(
        [&] { Body<void(ScriptingObjectPtr, float)>("DazazEngine.SphereCollider::set_radius")(gone, 1.0f); });
    ExpectManagedRaise<System::NullReferenceException>(
        [&] {
            // Null is a valid material for a living collider, so the exception comes from the
            // missing receiver.
            Body<void(ScriptingObjectPtr, ScriptingObjectPtr)>("DazazEngine.Collider::set_sharedMaterial")(gone,
                                                                                                           nullptr);
        });
}
} // namespace physics_bindings_tests

namespace physics_bindings_tests
{
TEST_F(ColliderCallsTest, ManagedCollidersReachTheirSettingsAndQueries)
{
    // With its centre offset and radius set below, this sphere lies around (0, 1, 5) with radius
    // 2, and the expected numbers follow from that.
    SphereCollider* native = Add<SphereCollider>("sphere", Vector3f(0, 0, 5));
    Add<BoxCollider>("nearer", Vector3f(0, 0, 2));
    auto* sphere = static_cast<DazazEngine::SphereCollider*>(GetScriptingWrapper(native));
    sphere->set_radius(2.0f);
    sphere->set_center(Vector3{0, 1, 0});
    EXPECT_EQ(2.0f, native->GetRadius());
    EXPECT_EQ(2.0f, sphere->get_radius());
    EXPECT_EQ(1.0f, sphere->get_center().y);
    sphere->set_contactOffset(0.03f);
    EXPECT_EQ(0.03f, sphere->get_contactOffset());
    EXPECT_FALSE(sphere->get_isTrigger());

    const DazazEngine::Bounds bounds = sphere->get_bounds();
    EXPECT_NEAR(5.0f, bounds.m_Center.z, 1e-4f);
    EXPECT_NEAR(1.0f, bounds.m_Center.y, 1e-4f);
    // The extents are half sizes, so a sphere of radius 2 has an extent of 2.
    EXPECT_NEAR(2.0f, bounds.m_Extents.x, 1e-4f);
    // The top of the sphere is at 1 + 2 = 3. The point lies straight above the centre, so the
    // bounds and the surface give the same answer.
    EXPECT_NEAR(3.0f, sphere->ClosestPointOnBounds(Vector3{0, 9, 5}).y, 1e-4f);
    EXPECT_NEAR(3.0f, sphere->ClosestPoint(Vector3{0, 9, 5}).y, 1e-4f);

    // Only this collider is tested: the nearer box is passed through.
    ManagedHit hit{};
    const Ray ray = Ray::RayConstruct(Vector3{0, 1, -10}, kForward);
    ASSERT_TRUE(sphere->ColliderRaycast(ray, hit, kInfinity));
    EXPECT_EQ(sphere, hit.m_Collider);
    // The ray starts at z -10 and enters the sphere at 5 - 2 = 3, which makes 13.
    EXPECT_NEAR(13.0f, hit.m_Distance, 1e-3f);

    // No shared material until the collider's own one is asked for. That read makes an instance,
    // and from then on both properties return it.
    EXPECT_EQ(nullptr, sphere->get_sharedMaterial());
    DazazEngine::PhysicMaterial* own = sphere->get_material();
    EXPECT_EQ(own, sphere->get_sharedMaterial());
    // The instance belongs to no game object, so the test deletes it itself.
    Object::Delete(GetCachedNativePtr(own));
}

TEST_F(ColliderCallsTest, AContactPointReadsTheRecordTheEngineWrote)
{
    BoxCollider* box = Add<BoxCollider>("box", Vector3f(0, 0, 0));
    // The record as the engine lays it out: point, normal, this id, other id,
    // separation.
    unsigned char bytes[36] = {};
    const float point[3] = {1, 2, 3}, normal[3] = {0, 1, 0}, separation = -0.25f;
    // The second id is 0, standing for no collider, and is read as null below.
    const int32_t ids[2] = {box->GetInstanceID(), 0};
    std::memcpy(bytes, point, 12);
    std::memcpy(bytes + 12, normal, 12);
    // The offsets add up to the whole record: two vectors of 12 bytes, two ids together 8, and 4
    // for the separation give 36. A field moved in the managed struct would break the reads below.
    std::memcpy(bytes + 24, ids, 8);
    std::memcpy(bytes + 32, &separation, 4);
    DazazEngine::ContactPoint contact;
    std::memcpy(&contact, bytes, sizeof(bytes));
    EXPECT_EQ(3.0f, contact.ContactPointGetPoint().z);
    EXPECT_EQ(1.0f, contact.ContactPointGetNormal().y);
    EXPECT_EQ(-0.25f, contact.ContactPointGetSeparation());
    // The record stores ids, not references; the accessor looks the collider up and returns its
    // wrapper.
    EXPECT_EQ(Wrap(box), contact.ContactPointGetThisCollider());
    EXPECT_EQ(nullptr, contact.ContactPointGetOtherCollider());
}

TEST_F(ColliderCallsTest, AControllerHitReadsItsRecordAndItsCollider)
{
    BoxCollider* native = Add<BoxCollider>("wall", Vector3f(0, 0, 0));
    auto* hit = ro2ded::New<DazazEngine::ControllerColliderHit>();
    // With no collider the record answers null for the collider itself but raises for what would
    // have to be reached through it, the transform and the rigidbody.
    EXPECT_EQ(nullptr, hit->ControllerColliderHitGetCollider());
    ExpectManagedRaise<System::NullReferenceException>([&] { hit->ControllerColliderHitGetTransform(); });
    ExpectManagedRaise<System::NullReferenceException>([&] { hit->ControllerColliderHitGetRigidbody(); });

    hit->m_Collider = Wrap(native);
    hit->m_Point = Vector3{1, 2, 3};
    hit->m_MoveLength = 0.5f;
    // 2 reads as true here, so any non-zero number counts, in contrast to the motor's free spin,
    // where only 1 does. Setting false writes 0.
    hit->m_Push = 2;
    EXPECT_TRUE(hit->ControllerColliderHitGetPush());
    hit->ControllerColliderHitSetPush(false);
    EXPECT_EQ(0, hit->m_Push);
    EXPECT_EQ(GetScriptingWrapper(&native->GetGameObject()), hit->ControllerColliderHitGetGameObject());
    // This collider exists but has no body, so the answer is null. The exception above is kept for
    // a missing collider.
    EXPECT_EQ(nullptr, hit->ControllerColliderHitGetRigidbody());
    EXPECT_EQ(2.0f, hit->ControllerColliderHitGetPoint().y);
    EXPECT_EQ(0.5f, hit->ControllerColliderHitGetMoveLength());
}
} // namespace physics_bindings_tests

namespace physics_bindings_tests
{
// Runs both kinds of sweep with an endless distance and then with a NaN, against one wall that the
// body would reach.
TEST_F(ManagedRigidbodyTest, SweepsRefuseANaNDistanceAndFindNothing)
{
    DazazEngine::Rigidbody* body = AddManagedBody(Vector3f(0, 0, 0));
    AddBox("wall", Vector3f(0, 0, 10));
    const struct
    {
        const char* member;
        std::function<int(float)> hits;
    } sweeps[] = {
        {"Rigidbody.SweepTest(maxDistance)",
         [&](float d)
         {
             ManagedHit hit{};
             return int(body->SweepTestDistance(kForward, hit, d));
         }},
        {"Rigidbody.SweepTestAll(maxDistance)",
         [&](float d)
         {
             DazazEngine::RaycastHitArray* hits = body->SweepTestAllDistance(kForward, d);
             // A null array becomes -1, so it cannot be mistaken for the empty answer expected for
             // the NaN.
             return hits != nullptr ? int(hits->get_Length()) : -1;
         }},
    };
    for (const auto& s : sweeps)
    {
        SCOPED_TRACE(s.member);
        // Shows first that the sweep does find the wall, so the 0 that follows is due to the
        // distance alone.
        EXPECT_EQ(1, s.hits(kInfinity));
        LogCapture log;
        EXPECT_EQ(0, s.hits(std::numeric_limits<float>::quiet_NaN()));
        EXPECT_EQ(1, log.CountMessages(std::string(s.member) + ": nan is not a number", kLogTypeWarning));
        // The named warning is the only message: nothing else is logged on the way to the empty
        // answer.
        EXPECT_EQ(1u, log.messages.size());
    }
}
} // namespace physics_bindings_tests
