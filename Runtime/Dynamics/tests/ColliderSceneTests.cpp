/*
 * Writes a game object, its transform and a box collider to a file, loads them back and checks the
 * result. Both tests build the objects, write them under local ids 1 to 3, destroy them and then
 * load the same ids, so that what is checked comes from the file. One test follows the loaded box
 * into the kit through its shape, a ray and a falling body; the other spoils two numbers in the
 * written bytes and checks the repaired values and the log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace collider_scene_tests
{
using namespace physx;

class ColliderSceneTest : public PhysicsWorldTest
{
protected:
    void SetUp() override
    {
        PhysicsWorldTest::SetUp();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // Loaded objects go before the manager that knows their file.
        for (GameObject* go : roots)
            DestroyGameObjectHierarchy(*go);
        CleanupPersistentManager();
        PhysicsWorldTest::TearDown();
    }

    // A test adds its loaded game object as soon as the type is checked, so that TearDown still
    // destroys it when a later assertion ends the test early.
    std::vector<GameObject*> roots;
};

TEST_F(ColliderSceneTest, ALoadedBoxColliderStandsInTheSceneAsAStaticBox)
{
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    {
        GameObject* go = static_cast<GameObject*>(
            Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        go->SetName("Ledge");
        go->AddComponentInternal(CreateObject<Transform>());
        go->SetLayer(4);
        go->GetTransform()->SetPosition(Vector3f(0, 1, 0));
        go->GetTransform()->SetLocalScale(Vector3f(2, 1, 1));
        BoxCollider* box = CreateObject<BoxCollider>();
        go->AddComponentInternal(box);
        // With the scale of 2 on x the box is 6 wide, 0.5 high and 2 deep in the world, and its
        // centre is at y 1 + 0.25. The half extents expected after the load are half of these
        // sizes.
        box->SetSize(Vector3f(3, 0.5f, 2));
        box->SetCenter(Vector3f(0, 0.25f, 0));
        go->Activate();
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), {{1, go}, {2, go->GetTransform()}, {3, box}}));
        DestroyGameObjectHierarchy(*go);
    }
    // The written originals must be out of the scene by now, or the single static actor counted
    // after the load could be theirs.
    ASSERT_EQ(0u, Scene().getNbActors(PxActorTypeFlag::eRIGID_STATIC));

    const SInt64 locals[] = {1, 2, 3};
    const std::vector<Object*> loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 3);
    ASSERT_EQ(3u, loaded.size());
    ASSERT_TRUE(loaded[0] != nullptr && loaded[0]->Is<GameObject>());
    roots.push_back(static_cast<GameObject*>(loaded[0]));
    ASSERT_TRUE(loaded[2] != nullptr && loaded[2]->Is<BoxCollider>());
    BoxCollider* box = static_cast<BoxCollider*>(loaded[2]);

    ASSERT_NE(nullptr, box->GetShape());
    PxShape& shape = *box->GetShape();
    EXPECT_EQ(1u, Scene().getNbActors(PxActorTypeFlag::eRIGID_STATIC));
    EXPECT_EQ(PxConcreteType::eRIGID_STATIC, shape.getActor().getConcreteType());
    PxBoxGeometry geometry;
    ASSERT_TRUE(shape.getBoxGeometry(geometry));
    EXPECT_EQ(PxVec3(3, 0.25f, 1), geometry.halfExtents);
    // A filter word holds 32 bits, so the collider's address is split, the low half in word1 and
    // the high half in word3. Here word0 is the layer and word2 the kind of actor.
    const uintptr_t identity = reinterpret_cast<uintptr_t>(box);
    EXPECT_EQ(PxFilterData(4, static_cast<PxU32>(identity), kFilterStaticActor, static_cast<PxU32>(identity >> 32)),
              shape.getSimulationFilterData());
    PxMaterial* material = nullptr;
    shape.getMaterials(&material, 1);
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(0.6f, material->getStaticFriction());
    EXPECT_EQ(0.6f, material->getDynamicFriction());
    EXPECT_EQ(0.0f, material->getRestitution());

    // A ray from above meets the top face: centre 1 + 0.25, half height 0.25.
    PxRaycastBuffer hit;
    ASSERT_TRUE(Scene().raycast(PxVec3(0.5f, 10, 0), PxVec3(0, -1, 0), 20.0f, hit));
    EXPECT_FLOAT_EQ(10.0f - 1.5f, hit.block.distance);
    EXPECT_EQ(box, hit.block.shape->userData);

    // A body dropped onto it comes to rest on that face.
    PxRigidDynamic* body = GetPhysicsSDK()->createRigidDynamic(PxTransform(PxVec3(0, 3, 0)));
    body->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), &material, 1)
        ->setSimulationFilterData(PxFilterData(0, 0, kFilterDynamicActor, 0));
    // Inertia of a solid cube of side 1 and mass 1: (1 + 1) / 12 = 1/6 about each axis.
    body->setMassSpaceInertiaTensor(PxVec3(1 / 6.0f, 1 / 6.0f, 1 / 6.0f));
    Scene().addActor(*body);
    // Three seconds of steps for a fall of one unit, from y 3 to the top face at 1.5 plus the
    // body's half height of 0.5, which is 2.
    for (int i = 0; i < 150; ++i)
        manager->Simulate(0.02f);
    EXPECT_NEAR(2.0f, body->getGlobalPose().p.y, 0.01f);
    // The body was made straight from the kit and belongs to no game object, so the test releases
    // it itself.
    body->release();
}
// A scene file whose transform and box hold numbers that are not finite
// loads with the repaired values, each named with the scene file, the object
// and the field. The bad numbers are put into the written bytes in place of
// markers.
TEST_F(ColliderSceneTest, NumbersThatAreNotFiniteInASceneFileAreNamedWithTheFile)
{
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    // Both values are exact as floats and unlike the other numbers set here, so a search for their
    // four bytes leads to the right field.
    const float positionMarker = 4321.5f, sizeMarker = 1234.25f;
    {
        GameObject* go = static_cast<GameObject*>(
            Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        go->SetName("Ledge");
        go->AddComponentInternal(CreateObject<Transform>());
        go->GetTransform()->SetPosition(Vector3f(positionMarker, 1, 0));
        BoxCollider* box = CreateObject<BoxCollider>();
        go->AddComponentInternal(box);
        box->SetSize(Vector3f(3, sizeMarker, 2));
        go->Activate();
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), {{1, go}, {2, go->GetTransform()}, {3, box}}));
        DestroyGameObjectHierarchy(*go);
    }
    std::vector<UInt8> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float marker : {positionMarker, sizeMarker})
    {
        UInt8 pattern[4];
        std::memcpy(pattern, &marker, 4);
        auto at = std::search(bytes.begin(), bytes.end(), pattern, pattern + 4);
        ASSERT_NE(bytes.end(), at) << marker;
        // Four bytes replace four bytes, so the length and layout of the file stay as written.
        std::memcpy(&*at, &nan, 4);
    }
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Capture starts after the writing, so the counts below cover the load alone.
    LogCapture log;
    const SInt64 locals[] = {1, 2, 3};
    const std::vector<Object*> loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 3);
    ASSERT_EQ(3u, loaded.size());
    ASSERT_TRUE(loaded[0] != nullptr && loaded[0]->Is<GameObject>());
    roots.push_back(static_cast<GameObject*>(loaded[0]));
    ASSERT_TRUE(loaded[2] != nullptr && loaded[2]->Is<BoxCollider>());
    // The transform gives up just the bad component: x becomes 0 while y keeps its stored 1.
    EXPECT_EQ(Vector3f(0, 1, 0), static_cast<Transform*>(loaded[1])->GetLocalPosition());
    // The box gives up the whole vector: the finite 3 and 2 are dropped along with the bad number.
    EXPECT_EQ(Vector3f(1, 1, 1), static_cast<BoxCollider*>(loaded[2])->GetSize());
    EXPECT_EQ(1, log.CountMessages(path + ": Transform 'Ledge': m_LocalPosition (nan, 1, 0) is not finite; (0, 1, 0) "
                                          "is used",
                                   kLogTypeError));
    EXPECT_EQ(1, log.CountMessages(path + ": BoxCollider 'Ledge': m_Size (3, nan, 2) is not finite; (1, 1, 1) is used",
                                   kLogTypeError));
}
} // namespace collider_scene_tests
