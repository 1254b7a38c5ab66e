#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"

namespace collider_tests
{
using namespace physx;

// A component whose scripts want collision messages.
class CollisionListener : public Dazaz::Component
{
    REGISTER_CLASS(CollisionListener, Component);

public:
    CollisionListener(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    UInt32 GetMessageMask() override { return mask; }
    UInt32 mask = 0;
};

UInt32 MessageBit(const MessageIdentifier& message)
{
    return 1u << (message.messageID % 32);
}

class ColliderTest : public PhysicsWorldTest
{
protected:
    void RegisterTestClasses(TypeRegistry& registry) override { RegisterTestClass<CollisionListener>(registry, 9881); }
    void TearDown() override
    {
        objects.DeleteAll();
        PhysicsWorldTest::TearDown();
    }

    template <class T> T* AddCollider(const char* name, const Vector3f& scale = Vector3f::one, int layer = 0)
    {
        GameObject* go = objects.Make(name);
        go->SetLayer(static_cast<UInt32>(layer));
        go->GetTransform()->SetLocalScale(scale);
        T* collider = CreateObject<T>();
        go->AddComponentInternal(collider);
        return collider;
    }

    static PxVec3 HalfExtents(const Collider& collider)
    {
        PxBoxGeometry box;
        EXPECT_TRUE(collider.GetShape()->getBoxGeometry(box));
        return box.halfExtents;
    }
    static PxCapsuleGeometry Capsule(const Collider& collider)
    {
        PxCapsuleGeometry capsule;
        EXPECT_TRUE(collider.GetShape()->getCapsuleGeometry(capsule));
        return capsule;
    }

    GameObjectFactory objects;
};

TEST_F(ColliderTest, ABoxWithoutRigidbodyGetsAStaticActorOfItsOwn)
{
    GameObject* go = objects.Make("crate");
    go->SetLayer(5);
    go->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    BoxCollider* box = CreateObject<BoxCollider>();
    go->AddComponentInternal(box);

    PxShape* shape = box->GetShape();
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(box, shape->userData);
    PxRigidActor& actor = shape->getActor();
    EXPECT_EQ(PxConcreteType::eRIGID_STATIC, actor.getConcreteType());
    EXPECT_EQ(nullptr, actor.userData);
    EXPECT_EQ(&Scene(), actor.getScene());
    EXPECT_EQ(nullptr, box->GetAttachedRigidbody());
    EXPECT_EQ(PxVec3(1, 2, 3), actor.getGlobalPose().p);
    EXPECT_EQ(PxVec3(0.5f, 0.5f, 0.5f), HalfExtents(*box));
    EXPECT_EQ(kShapeSimulation | kShapeSceneQuery | kShapeVisualization, shape->getFlags());

    const uintptr_t identity = reinterpret_cast<uintptr_t>(box);
    const PxU32 low = static_cast<PxU32>(identity), high = static_cast<PxU32>(identity >> 32);
    EXPECT_EQ(PxFilterData(5, low, kFilterStaticActor, high), shape->getSimulationFilterData());
    EXPECT_EQ(PxFilterData(5, low, 0, high), shape->getQueryFilterData());
    EXPECT_EQ(box, ColliderFromFilterData(shape->getSimulationFilterData()));

    PxMaterial* material = nullptr;
    ASSERT_EQ(1u, shape->getMaterials(&material, 1));
    EXPECT_EQ(GetFirstKitMaterial(), material);
    EXPECT_EQ(0.6f, material->getStaticFriction());
    EXPECT_EQ(0.6f, material->getDynamicFriction());
    EXPECT_EQ(0.0f, material->getRestitution());
    EXPECT_EQ(0.01f, shape->getContactOffset());
    EXPECT_EQ(0.0f, shape->getRestOffset());

    // The layer follows the game object.
    go->SetLayer(9);
    EXPECT_EQ(9u, shape->getSimulationFilterData().word0);
    EXPECT_EQ(9u, shape->getQueryFilterData().word0);
}

TEST_F(ColliderTest, CollisionHandlersRequestContactReportsKeepingTheLayer)
{
    GameObject* go = objects.Make("listener");
    go->SetLayer(6);
    CollisionListener* listener = CreateObject<CollisionListener>();
    listener->mask = MessageBit(kOnCollisionEnter);
    go->AddComponentInternal(listener);
    BoxCollider* box = CreateObject<BoxCollider>();
    go->AddComponentInternal(box);
    EXPECT_EQ(0x21406u, box->GetShape()->getSimulationFilterData().word0);

    listener->mask = MessageBit(kOnCollisionStay);
    go->UpdateMessageMask();
    EXPECT_EQ(0x21C06u, box->GetShape()->getSimulationFilterData().word0);
    listener->mask = 0;
    go->UpdateMessageMask();
    EXPECT_EQ(6u, box->GetShape()->getSimulationFilterData().word0);
}

TEST_F(ColliderTest, NegativeBoxScaleIsForcedPositiveAndWarnedOnceAShapeExists)
{
    BoxCollider* box = AddCollider<BoxCollider>("mirrored", Vector3f(1, -1, 1));
    box->SetSize(Vector3f(2, 4, 6));
    ASSERT_NE(nullptr, box->GetShape());
    EXPECT_EQ(PxVec3(1, 2, 3), HalfExtents(*box));
    EXPECT_TRUE(manager->HasDeferredWarning(box->GetNegativeScaleWarning()));

    // Created afresh (re-enabled) under the same scale: no shape at sizing time.
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_EQ(PxVec3(1, 2, 3), HalfExtents(*box));
    EXPECT_FALSE(manager->HasDeferredWarning(box->GetNegativeScaleWarning()));

    box->SetSize(Vector3f(2, 4, 6));
    EXPECT_TRUE(manager->HasDeferredWarning(box->GetNegativeScaleWarning()));
    box->GetGameObject().GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_FALSE(manager->HasDeferredWarning(box->GetNegativeScaleWarning()));

    // The next step prints a queued warning once.
    box->GetGameObject().GetTransform()->SetLocalScale(Vector3f(-1, 1, 1));
    LogCapture log;
    manager->FixedStep(0.02f);
    manager->FixedStep(0.02f);
    EXPECT_EQ(1, log.CountMessages("BoxColliders does not support negative scale or size.\n", kLogTypeWarning));
}

TEST_F(ColliderTest, PrimitiveSizesFollowTheLossyScale)
{
    SphereCollider* sphere = AddCollider<SphereCollider>("ball", Vector3f(1, 3, 2));
    PxSphereGeometry geometry;
    ASSERT_TRUE(sphere->GetShape()->getSphereGeometry(geometry));
    EXPECT_FLOAT_EQ(1.5f, geometry.radius);

    CapsuleCollider* capsule = AddCollider<CapsuleCollider>("pill");
    EXPECT_FLOAT_EQ(0.5f, Capsule(*capsule).radius);
    EXPECT_FLOAT_EQ(1e-5f / 2, Capsule(*capsule).halfHeight);
    capsule->SetHeight(4.0f);
    EXPECT_FLOAT_EQ(1.5f, Capsule(*capsule).halfHeight);
    // The radius alone leaves the half height from the last rebuild.
    capsule->SetRadius(1.0f);
    EXPECT_FLOAT_EQ(1.0f, Capsule(*capsule).radius);
    EXPECT_FLOAT_EQ(1.5f, Capsule(*capsule).halfHeight);
    capsule->SetHeight(4.0f);
    EXPECT_FLOAT_EQ(1.0f, Capsule(*capsule).halfHeight);
    // Along Y: the kit capsule's X axis turned onto world Y.
    const PxTransform pose = capsule->GetShape()->getActor().getGlobalPose();
    const PxVec3 axis = pose.q.rotate(PxVec3(1, 0, 0));
    EXPECT_NEAR(1.0f, std::fabs(axis.y), 1e-6f);

    // Degenerate sizes are clamped; an unknown stored axis reads as X.
    SphereCollider* dot = AddCollider<SphereCollider>("dot", Vector3f(0, 0, 0));
    ASSERT_TRUE(dot->GetShape()->getSphereGeometry(geometry));
    EXPECT_FLOAT_EQ(1e-5f, geometry.radius);
    CapsuleCollider* odd = AddCollider<CapsuleCollider>("odd", Vector3f(4, 1, 1));
    odd->SetDirection(7);
    odd->SetHeight(2.0f);
    EXPECT_FLOAT_EQ((8.0f - 1.0f) / 2, Capsule(*odd).halfHeight);
}

TEST_F(ColliderTest, TriggerShapesQueryButNeverSimulate)
{
    BoxCollider* box = AddCollider<BoxCollider>("zone");
    box->SetIsTrigger(true);
    EXPECT_EQ(kShapeSceneQuery | kShapeTrigger | kShapeVisualization, box->GetShape()->getFlags());
    // Re-created as a trigger.
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_EQ(kShapeSceneQuery | kShapeTrigger | kShapeVisualization, box->GetShape()->getFlags());
    box->SetIsTrigger(false);
    EXPECT_EQ(kShapeSimulation | kShapeSceneQuery | kShapeVisualization, box->GetShape()->getFlags());
}

TEST_F(ColliderTest, DisablingReleasesTheActorAndEnablingMakesANewShape)
{
    BoxCollider* box = AddCollider<BoxCollider>("door");
    PxShape* first = box->GetShape();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1u, Scene().getNbActors(PxActorTypeFlag::eRIGID_STATIC));
    box->SetEnabled(false);
    EXPECT_EQ(nullptr, box->GetShape());
    EXPECT_EQ(0u, Scene().getNbActors(PxActorTypeFlag::eRIGID_STATIC));
    box->SetEnabled(true);
    ASSERT_NE(nullptr, box->GetShape());
    EXPECT_EQ(1u, Scene().getNbActors(PxActorTypeFlag::eRIGID_STATIC));
    // Deactivating the game object releases it too.
    box->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(nullptr, box->GetShape());
    EXPECT_EQ(0u, Scene().getNbActors(PxActorTypeFlag::eRIGID_STATIC));
}

TEST_F(ColliderTest, ContactOffsetNeedsAShapeAndAPositiveValue)
{
    BoxCollider* box = AddCollider<BoxCollider>("pad");
    box->SetEnabled(false);
    box->SetContactOffset(0.2f);
    EXPECT_EQ(0.01f, box->GetContactOffset());
    box->SetEnabled(true);
    LogCapture log;
    box->SetContactOffset(0.0f);
    EXPECT_EQ(1, log.CountMessages("Contact offset must be greater than zero", kLogTypeError));
    EXPECT_EQ(0.01f, box->GetContactOffset());
    box->SetContactOffset(0.05f);
    EXPECT_EQ(0.05f, box->GetContactOffset());
    EXPECT_EQ(0.05f, box->GetShape()->getContactOffset());
}

TEST_F(ColliderTest, IgnoredColliderPairsAreSuppressed)
{
    BoxCollider* a = AddCollider<BoxCollider>("a");
    BoxCollider* b = AddCollider<BoxCollider>("b");
    const PxFilterData da = a->GetShape()->getSimulationFilterData();
    const PxFilterData db = b->GetShape()->getSimulationFilterData();
    PxPairFlags pair = 0;
    EXPECT_EQ(0, PhysicsManager::SimulationFilterShader(0, da, 1, db, pair, nullptr, 0));

    manager->IgnoreCollision(*a, *a, true);
    EXPECT_FALSE(a->IsIgnoringCollisionWith(*a));
    manager->IgnoreCollision(*a, *b, true);
    EXPECT_TRUE(a->IsIgnoringCollisionWith(*b));
    EXPECT_TRUE(b->IsIgnoringCollisionWith(*a));
    EXPECT_EQ(PxFilterFlag::eSUPPRESS, PhysicsManager::SimulationFilterShader(0, da, 1, db, pair, nullptr, 0));
    EXPECT_EQ(PxFilterFlag::eSUPPRESS, PhysicsManager::SimulationFilterShader(0, db, 1, da, pair, nullptr, 0));

    // Destroying one collider releases its actor and takes it off the
    // other's list (only the pointer value is compared).
    const Collider* gone = b;
    objects.Delete(&b->GetGameObject());
    EXPECT_EQ(1u, Scene().getNbActors(PxActorTypeFlag::eRIGID_STATIC));
    EXPECT_FALSE(a->IsIgnoringCollisionWith(*gone));
}

TEST_F(ColliderTest, MaterialsOfTheColliderReachTheShape)
{
    PhysicMaterial* ice = CreateObject<PhysicMaterial>();
    ice->SetName("Ice");
    ice->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ice->SetDynamicFriction(0.05f);
    BoxCollider* box = AddCollider<BoxCollider>("floor");
    box->SetMaterial(ice->GetInstanceID());
    PxMaterial* material = nullptr;
    box->GetShape()->getMaterials(&material, 1);
    EXPECT_EQ(ice->GetKitMaterial(), material);
    EXPECT_EQ(0.05f, material->getDynamicFriction());
    // A missing material falls back to the kit's default, silently.
    LogCapture log;
    box->SetMaterial(ice->GetInstanceID() + 1000);
    box->GetShape()->getMaterials(&material, 1);
    EXPECT_EQ(GetFirstKitMaterial(), material);
    EXPECT_TRUE(log.messages.empty());
    box->SetEnabled(false);
    Object::Delete(ice);
}

TEST_F(ColliderTest, BoundsAndRaysUseTheShapeInTheWorld)
{
    BoxCollider* box = AddCollider<BoxCollider>("wall", Vector3f(2, 2, 2));
    box->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, 10));
    box->SetCenter(Vector3f(0, 1, 0));
    const AABB bounds = box->GetBounds();
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 2, 10), bounds.m_Center));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 1, 1), bounds.m_Extent));

    PxRaycastHit hit;
    ASSERT_TRUE(box->Raycast(Ray(Vector3f(0, 2, 0), Vector3f(0, 0, 1)), INFINITY, hit));
    EXPECT_FLOAT_EQ(9.0f, hit.distance);
    EXPECT_EQ(box->GetShape(), hit.shape);
    EXPECT_FALSE(box->Raycast(Ray(Vector3f(0, 2, 0), Vector3f(0, 0, 1)), 8.0f, hit));
    // The scene query sees the same shape.
    PxRaycastBuffer sceneHit;
    ASSERT_TRUE(Scene().raycast(PxVec3(0, 2, 0), PxVec3(0, 0, 1), 100.0f, sceneHit));
    EXPECT_EQ(box, sceneHit.block.shape->userData);

    Vector3f closest;
    float sqrDistance = 0;
    box->ClosestPointOnBounds(Vector3f(0, 2, 0), closest, sqrDistance);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 2, 9), closest));
    EXPECT_FLOAT_EQ(81.0f, sqrDistance);

    box->SetEnabled(false);
    EXPECT_EQ(AABB(Vector3f(0, 0, 10), Vector3f::zero), box->GetBounds());

    // A sphere's bounds are its own: the world centre and the scaled radius.
    SphereCollider* sphere = AddCollider<SphereCollider>("orb", Vector3f(1, 4, 1));
    sphere->SetCenter(Vector3f(0, 1, 0));
    const AABB orb = sphere->GetBounds();
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 4, 0), orb.m_Center));
    EXPECT_TRUE(CompareApproximately(Vector3f(2, 2, 2), orb.m_Extent));
}
} // namespace collider_tests
