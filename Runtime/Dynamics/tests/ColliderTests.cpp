/*
 * Takes box, sphere and capsule colliders through their life on a game object and checks what each
 * step leaves in the physics kit: shape, geometry, actor, filter words, material and log lines.
 * AddCollider builds an object with one collider; a test then changes the collider, its transform
 * or its parent and reads the state back through GetShape. Disabling, reparenting or recreating
 * replaces the shape, so it is fetched again after such a step. The last tests ask the same
 * colliders through the physics module's interface. Objects are deleted before the physics world
 * is taken down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/tests/PhysicsFileAccess.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempFolder.h"

namespace collider_tests
{
using namespace physx;

// A component whose scripts want collision messages.
class CollisionListener : public Dazaz::Component
{
    REGISTER_CLASS(CollisionListener, Component);

public:
    CollisionListener(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    // The answer may change while the component is on its object; a test that changes mask then
    // calls UpdateMessageMask to have it read again.
    UInt32 GetMessageMask() override { return mask; }
    UInt32 mask = 0;
};

UInt32 MessageBit(const MessageIdentifier& message)
{
    // Ids that are 32 apart share a bit: 3 and 35 both give 1 << 3 = 8.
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

    // Layer and scale are set before the collider is added, so its first shape is already made
    // with them and no later change is involved. The object stays with the fixture, which deletes
    // it and the collider.
    template <class T> T* AddCollider(const char* name, const Vector3f& scale = Vector3f::one, int layer = 0)
    {
        GameObject* go = objects.Make(name);
        go->SetLayer(static_cast<UInt32>(layer));
        go->GetTransform()->SetLocalScale(scale);
        T* collider = CreateObject<T>();
        go->AddComponentInternal(collider);
        return collider;
    }

    // Reads the kit's geometry and not the collider's fields, so the numbers are world sizes,
    // halved: size 1 at scale 1 reads as 0.5. The collider must have a shape.
    static PxVec3 HalfExtents(const Collider& collider)
    {
        PxBoxGeometry box;
        EXPECT_TRUE(collider.GetShape()->getBoxGeometry(box));
        return box.halfExtents;
    }
    // The kit's half height covers the straight part without the caps, so the full height is 2 *
    // (halfHeight + radius).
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
    // No rigidbody stands behind this actor, so its userData is null; the way back to the collider
    // is the userData of the shape.
    EXPECT_EQ(nullptr, actor.userData);
    EXPECT_EQ(&Scene(), actor.getScene());
    EXPECT_EQ(nullptr, box->GetAttachedRigidbody());
    EXPECT_EQ(PxVec3(1, 2, 3), actor.getGlobalPose().p);
    EXPECT_EQ(PxVec3(0.5f, 0.5f, 0.5f), HalfExtents(*box));
    EXPECT_EQ(kShapeSimulation | kShapeSceneQuery | kShapeVisualization, shape->getFlags());

    const uintptr_t identity = reinterpret_cast<uintptr_t>(box);
    const PxU32 low = static_cast<PxU32>(identity), high = static_cast<PxU32>(identity >> 32);
    EXPECT_EQ(PxFilterData(5, low, kFilterStaticActor, high), shape->getSimulationFilterData());
    // The query data has the same layer and address but 0 in word2, so the kind of actor is given
    // to the simulation alone.
    EXPECT_EQ(PxFilterData(5, low, 0, high), shape->getQueryFilterData());
    // The two halves of the address are joined back into the pointer. The simulation filter is
    // handed these words and no shape, so this is how it can get from a pair to its colliders.
    EXPECT_EQ(box, ColliderFromFilterData(shape->getSimulationFilterData()));

    PxMaterial* material = nullptr;
    ASSERT_EQ(1u, shape->getMaterials(&material, 1));
    // With no material set on the collider, the shape has the kit's first material, whose values
    // follow.
    EXPECT_EQ(GetFirstKitMaterial(), material);
    EXPECT_EQ(0.6f, material->getStaticFriction());
    EXPECT_EQ(0.6f, material->getDynamicFriction());
    EXPECT_EQ(0.0f, material->getRestitution());
    EXPECT_EQ(0.01f, shape->getContactOffset());
    EXPECT_EQ(0.0f, shape->getRestOffset());

    // The layer follows the game object.
    go->SetLayer(9);
    // This is still the shape fetched before the change: the new layer is written into word0 of
    // both filter data, and no new shape is made.
    EXPECT_EQ(9u, shape->getSimulationFilterData().word0);
    EXPECT_EQ(9u, shape->getQueryFilterData().word0);
}

// A collider moved under a rigidbody's object joins that body: the change
// of parent makes a new shape on the body's actor; moved out again it gets a
// static actor of its own once more.
TEST_F(ColliderTest, ReparentingUnderABodyMovesTheShapeToTheBodysActor)
{
    BoxCollider* box = AddCollider<BoxCollider>("crate");
    GameObject* carrier = objects.Make("carrier");
    Rigidbody* body = CreateObject<Rigidbody>();
    carrier->AddComponentInternal(body);
    ASSERT_NE(nullptr, box->GetShape());
    // A rigidbody elsewhere in the scene changes nothing; the box has to be below its object.
    EXPECT_EQ(nullptr, box->GetAttachedRigidbody());

    box->GetGameObject().GetTransform()->SetParent(carrier->GetTransform(), true);
    EXPECT_EQ(body, box->GetAttachedRigidbody());
    ASSERT_NE(nullptr, box->GetShape());
    EXPECT_EQ(PxConcreteType::eRIGID_DYNAMIC, box->GetShape()->getActor().getConcreteType());

    box->GetGameObject().GetTransform()->SetParent(nullptr, true);
    EXPECT_EQ(nullptr, box->GetAttachedRigidbody());
    ASSERT_NE(nullptr, box->GetShape());
    EXPECT_EQ(PxConcreteType::eRIGID_STATIC, box->GetShape()->getActor().getConcreteType());
}

TEST_F(ColliderTest, CollisionHandlersRequestContactReportsKeepingTheLayer)
{
    GameObject* go = objects.Make("listener");
    go->SetLayer(6);
    CollisionListener* listener = CreateObject<CollisionListener>();
    // Set before the listener is added, so the object's mask has it from the start and no update
    // call is needed.
    listener->mask = MessageBit(kOnCollisionEnter);
    go->AddComponentInternal(listener);
    BoxCollider* box = CreateObject<BoxCollider>();
    go->AddComponentInternal(box);
    // The layer sits in the low bits, 0x21406 = 0x21400 + 6, and the rest comes from the handler.
    // With a stay handler in place of the enter handler the word grows by 0x800, and with no
    // handler the bare 6 is left.
    EXPECT_EQ(0x21406u, box->GetShape()->getSimulationFilterData().word0);

    listener->mask = MessageBit(kOnCollisionStay);
    // mask is a plain field, so the object hears of the change through this call, and the
    // collider's filter word follows.
    go->UpdateMessageMask();
    EXPECT_EQ(0x21C06u, box->GetShape()->getSimulationFilterData().word0);
    listener->mask = 0;
    go->UpdateMessageMask();
    EXPECT_EQ(6u, box->GetShape()->getSimulationFilterData().word0);
}

// A box whose size or scale is 0 on an axis collides as the least box the
// kit holds; the next step says so once, naming the collider, where it used to
// say nothing.
TEST_F(ColliderTest, ABoxWithoutExtentOnAnAxisIsNamedAtTheNextStep)
{
    const struct
    {
        const char* name;
        Vector3f scale;
        Vector3f size;
    } cases[] = {
        {"flat size", Vector3f(1, 1, 1), Vector3f(0, 1, 1)},
        {"flat scale", Vector3f(2, 0, 2), Vector3f(1, 1, 1)},
        {"whole", Vector3f(1, 1, 1), Vector3f(1, 1, 1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxCollider* box = AddCollider<BoxCollider>(c.name, c.scale);
        // In the flat scale case this is the size the box already has, so the setter has nothing
        // to do and the warning must come from making the shape.
        box->SetSize(c.size);
        ASSERT_NE(nullptr, box->GetShape());
        // An axis is flat when size times scale is 0: 0 * 1 on x in the first case, 1 * 0 on y in
        // the second.
        const bool flat = c.size.x * c.scale.x == 0 || c.size.y * c.scale.y == 0 || c.size.z * c.scale.z == 0;
        EXPECT_EQ(flat, manager->HasDeferredWarning(box->GetNoExtentWarning()));
        LogCapture log;
        manager->Simulate(0.02f);
        // The second step shows that the warning is not printed again.
        manager->Simulate(0.02f);
        EXPECT_EQ(flat ? 1 : 0, log.CountMessages("BoxCollider has no extent on an axis", kLogTypeWarning));
        EXPECT_EQ(flat ? 1 : 0, log.CountMessages(std::string("Scene hierarchy path \"") + c.name, kLogTypeWarning));
    }
}

TEST_F(ColliderTest, NegativeBoxScaleIsForcedPositiveAndWarnedOnceAShapeExists)
{
    BoxCollider* box = AddCollider<BoxCollider>("mirrored", Vector3f(1, -1, 1));
    box->SetSize(Vector3f(2, 4, 6));
    ASSERT_NE(nullptr, box->GetShape());
    // On y the size times the scale is 4 * -1 = -4, and the kit gets half of its absolute value,
    // 2.
    EXPECT_EQ(PxVec3(1, 2, 3), HalfExtents(*box));
    EXPECT_TRUE(manager->HasDeferredWarning(box->GetNegativeScaleWarning()));

    // Created afresh (re-enabled) under the same scale: no shape at sizing time.
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_EQ(PxVec3(1, 2, 3), HalfExtents(*box));
    // No step has run since the first warning was queued, so disabling and enabling must also have
    // taken that one off the queue.
    EXPECT_FALSE(manager->HasDeferredWarning(box->GetNegativeScaleWarning()));

    // A changed size rebuilds the geometry and queues it again.
    box->SetSize(Vector3f(2, 4, 8));
    EXPECT_EQ(PxVec3(1, 2, 4), HalfExtents(*box));
    EXPECT_TRUE(manager->HasDeferredWarning(box->GetNegativeScaleWarning()));
    // A change of scale reaches the collider without any setter; with nothing negative left, the
    // queued warning is withdrawn.
    box->GetGameObject().GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_FALSE(manager->HasDeferredWarning(box->GetNegativeScaleWarning()));

    // The next step prints a queued warning once.
    box->GetGameObject().GetTransform()->SetLocalScale(Vector3f(-1, 1, 1));
    LogCapture log;
    manager->Simulate(0.02f);
    manager->Simulate(0.02f);
    EXPECT_EQ(1, log.CountMessages("BoxColliders does not support negative scale or size.\n", kLogTypeWarning));
    // It names the collider's place, and is not repeated for the same collider.
    EXPECT_EQ(1, log.CountMessages("MeshCollider. Scene hierarchy path \"mirrored\"", kLogTypeWarning));
    box->GetGameObject().GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
    box->GetGameObject().GetTransform()->SetLocalScale(Vector3f(-1, 1, 1));
    ASSERT_TRUE(manager->HasDeferredWarning(box->GetNegativeScaleWarning()));
    // This step empties the queue but prints nothing, as the collider has had its warning, so the
    // count below stays at 1.
    manager->Simulate(0.02f);
    EXPECT_FALSE(manager->HasDeferredWarning(box->GetNegativeScaleWarning()));
    EXPECT_EQ(1, log.CountMessages("BoxColliders does not support negative scale or size.\n", kLogTypeWarning));
}

TEST_F(ColliderTest, PrimitiveSizesFollowTheLossyScale)
{
    SphereCollider* sphere = AddCollider<SphereCollider>("ball", Vector3f(1, 3, 2));
    PxSphereGeometry geometry;
    ASSERT_TRUE(sphere->GetShape()->getSphereGeometry(geometry));
    // The largest scale counts: 0.5 * 3 = 1.5.
    EXPECT_FLOAT_EQ(1.5f, geometry.radius);

    CapsuleCollider* capsule = AddCollider<CapsuleCollider>("pill");
    EXPECT_FLOAT_EQ(0.5f, Capsule(*capsule).radius);
    // Height 1 less two caps of 0.5 leaves a straight part of 0, which is held at 1e-5; the kit
    // takes half of that.
    EXPECT_FLOAT_EQ(1e-5f / 2, Capsule(*capsule).halfHeight);
    capsule->SetHeight(4.0f);
    // The straight part is 4 - 2 * 0.5 = 3, and half of it is 1.5.
    EXPECT_FLOAT_EQ(1.5f, Capsule(*capsule).halfHeight);
    // The radius alone leaves the half height from the last rebuild.
    capsule->SetRadius(1.0f);
    EXPECT_FLOAT_EQ(1.0f, Capsule(*capsule).radius);
    EXPECT_FLOAT_EQ(1.5f, Capsule(*capsule).halfHeight);
    capsule->SetHeight(6.0f);
    // Setting the height also brings in the radius set before: (6 - 2 * 1) / 2 = 2.
    EXPECT_FLOAT_EQ(2.0f, Capsule(*capsule).halfHeight);
    // Along Y: the kit capsule's X axis turned onto world Y.
    const PxTransform pose = capsule->GetShape()->getActor().getGlobalPose();
    const PxVec3 axis = pose.q.rotate(PxVec3(1, 0, 0));
    // The absolute value is taken because a capsule is the same either way round, so a turn to -Y
    // is as good.
    EXPECT_NEAR(1.0f, std::fabs(axis.y), 1e-6f);

    // Degenerate sizes are clamped; an unknown stored axis reads as X.
    SphereCollider* dot = AddCollider<SphereCollider>("dot", Vector3f(0, 0, 0));
    ASSERT_TRUE(dot->GetShape()->getSphereGeometry(geometry));
    EXPECT_FLOAT_EQ(1e-5f, geometry.radius);
    CapsuleCollider* odd = AddCollider<CapsuleCollider>("odd", Vector3f(4, 1, 1));
    odd->SetDirection(7);
    odd->SetHeight(2.0f);
    // Read as X, the height takes the x scale, 2 * 4 = 8, and the radius the larger of the other
    // two, 0.5 * 1. Read as Y, the height would be 2 and the radius 2, and the clamped length
    // would show instead.
    EXPECT_FLOAT_EQ((8.0f - 1.0f) / 2, Capsule(*odd).halfHeight);
}

// Stored sizes, radii, heights and centres that are not finite take their
// defaults with a line naming the field, so the kit never gets a NaN shape;
// a zero size is clamped as any degenerate size is, without a line.
TEST_F(ColliderTest, StoredPrimitiveDimensionsThatAreNotFiniteTakeTheirDefaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TempFolder folder;
    const std::string path = folder.path() + "/colliders";
    struct Case
    {
        const char* name;
        std::function<Collider*(bool)> make;  // with true: holding the stored values
        std::function<void(Collider&)> check; // the kit shape after the load
        const char* line;                     // empty: no line
    };
    // The setters store these numbers as they are. The colliders are on no game object at that
    // point, so the kit is not asked for a shape while they hold them.
    const Case cases[] = {
        {"box NaN size",
         [&](bool stored)
         {
             auto* box = CreateObject<BoxCollider>();
             if (stored)
                 box->SetSize(Vector3f(nan, 2, 2));
             return box;
         },
         [](Collider& c) { EXPECT_EQ(PxVec3(0.5f, 0.5f, 0.5f), HalfExtents(c)); },
         "m_Size (nan, 2, 2) is not finite; (1, 1, 1) is used"},
        {"box infinite centre",
         [&](bool stored)
         {
             auto* box = CreateObject<BoxCollider>();
             if (stored)
                 box->SetCenter(Vector3f(0, -inf, 0));
             return box;
         },
         [](Collider& c)
         {
             const PxVec3 p = c.GetShape()->getActor().getGlobalPose().p;
             EXPECT_EQ(PxVec3(0, 0, 0), p);
         },
         "m_Center (0, -inf, 0) is not finite; (0, 0, 0) is used"},
        {"box zero size",
         [&](bool stored)
         {
             auto* box = CreateObject<BoxCollider>();
             if (stored)
                 box->SetSize(Vector3f(0, 0, 0));
             return box;
         },
         [](Collider& c) { EXPECT_EQ(PxVec3(1.1920929e-7f, 1.1920929e-7f, 1.1920929e-7f), HalfExtents(c)); }, ""},
        {"sphere NaN radius",
         [&](bool stored)
         {
             auto* sphere = CreateObject<SphereCollider>();
             if (stored)
                 sphere->SetRadius(nan);
             return sphere;
         },
         [](Collider& c)
         {
             PxSphereGeometry sphere;
             // A failure here leaves the lambda alone, and the loop below goes on with the next
             // case.
             ASSERT_TRUE(c.GetShape()->getSphereGeometry(sphere));
             EXPECT_FLOAT_EQ(0.5f, sphere.radius);
         },
         "m_Radius nan is not finite; 0.5 is used"},
        {"capsule infinite height",
         [&](bool stored)
         {
             auto* capsule = CreateObject<CapsuleCollider>();
             if (stored)
                 capsule->SetHeight(inf);
             return capsule;
         },
         [](Collider& c) { EXPECT_FLOAT_EQ(1e-5f / 2, Capsule(c).halfHeight); },
         "m_Height inf is not finite; 1 is used"},
        {"capsule NaN radius",
         [&](bool stored)
         {
             auto* capsule = CreateObject<CapsuleCollider>();
             if (stored)
                 capsule->SetRadius(nan);
             return capsule;
         },
         [](Collider& c) { EXPECT_FLOAT_EQ(0.5f, Capsule(c).radius); }, "m_Radius nan is not finite; 0.5 is used"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The values travel through a file: they are written from one collider and read into a
        // second one that starts with its defaults, so they reach the fields as stored data does.
        Collider* stored = c.make(true);
        ASSERT_TRUE(physics_file::WriteObjectsFile(path, {{5, stored}}));
        // This collider was put on no game object, so the fixture would not delete it.
        Object::Delete(stored);
        physics_file::FileReader file;
        ASSERT_EQ(0, file.Open(path));
        Collider* loaded = c.make(false);
        file.Read(5, *loaded);
        LogCapture log;
        // The repair has to come after the read and before the collider is put on an object,
        // because that is when the shape is made from the fields. The capture starts just before
        // it, so a line logged by the read would not be counted.
        loaded->CheckConsistency();
        const std::string line = c.line;
        if (!line.empty())
            EXPECT_EQ(1, log.CountMessages(std::string("(not from a file): ") + loaded->GetClassName() + " '" +
                                               loaded->GetName() + "': " + line,
                                           kLogTypeError))
                << (log.messages.empty() ? std::string() : log.messages.front().text);
        else
            EXPECT_TRUE(log.messages.empty());
        GameObject* go = objects.Make("stored");
        go->AddComponentInternal(loaded);
        // The kit refuses a NaN shape: the collider would silently have none.
        if (loaded->GetShape() == nullptr)
        {
            // The check would read through the missing shape, so the case is reported and left,
            // and the remaining cases still run.
            ADD_FAILURE() << "no kit shape";
            continue;
        }
        c.check(*loaded);
    }
}

TEST_F(ColliderTest, TriggerShapesQueryButNeverSimulate)
{
    BoxCollider* box = AddCollider<BoxCollider>("zone");
    box->SetIsTrigger(true);
    // The kit does not allow a shape to be both a simulation shape and a trigger, so turning the
    // trigger on takes the simulation flag off.
    EXPECT_EQ(kShapeSceneQuery | kShapeTrigger | kShapeVisualization, box->GetShape()->getFlags());
    // Re-created as a trigger.
    box->SetEnabled(false);
    box->SetEnabled(true);
    // The trigger state is kept in the collider and outlives the shape, so the new shape starts
    // with the same flags.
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
    // The count shows that the actor itself has left the scene, and not just that the collider
    // dropped its pointer.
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
    // With no shape the call is dropped altogether: the field does not change either, and 0.01 is
    // still the value after enabling.
    box->SetContactOffset(0.2f);
    EXPECT_EQ(0.01f, box->GetContactOffset());
    box->SetEnabled(true);
    LogCapture log;
    // Zero is refused with an error and leaves the old value in place; the accepted 0.05 below
    // lands in both the collider and its shape.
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
    // The filter is a static function, so it can be called directly with the words of two shapes.
    // The result 0 means that the pair is not filtered out, which is the state to compare with
    // later.
    EXPECT_EQ(0, PhysicsManager::SimulationFilterShader(0, da, 1, db, pair, nullptr, 0));

    manager->IgnoreCollision(*a, *a, true);
    // Asking a collider to ignore itself has no effect.
    EXPECT_FALSE(a->IsIgnoringCollisionWith(*a));
    manager->IgnoreCollision(*a, *b, true);
    EXPECT_TRUE(a->IsIgnoringCollisionWith(*b));
    EXPECT_TRUE(b->IsIgnoringCollisionWith(*a));
    EXPECT_EQ(PxFilterFlag::eSUPPRESS, PhysicsManager::SimulationFilterShader(0, da, 1, db, pair, nullptr, 0));
    // Each collider lists the other, so the order of the pair makes no difference.
    EXPECT_EQ(PxFilterFlag::eSUPPRESS, PhysicsManager::SimulationFilterShader(0, db, 1, da, pair, nullptr, 0));

    // Destroying one collider releases its actor and takes it off the
    // other's list (only the pointer value is compared).
    const Collider* gone = b;
    objects.Delete(&b->GetGameObject());
    EXPECT_EQ(1u, Scene().getNbActors(PxActorTypeFlag::eRIGID_STATIC));
    EXPECT_FALSE(a->IsIgnoringCollisionWith(*gone));
}

TEST_F(ColliderTest, IgnoringAPairStopsABodyRestingOnTheCollider)
{
    BoxCollider* floor = AddCollider<BoxCollider>("floor");
    BoxCollider* other = AddCollider<BoxCollider>("other");
    // Moved out of the way, so that this collider lends its identity to the body below without
    // standing in the scene where the body falls.
    other->GetGameObject().GetTransform()->SetPosition(Vector3f(100, 0, 0));
    // A kit body whose shape carries the other collider's filter words, as
    // a rigidbody's shape would.
    PxPhysics& physics = *GetPhysicsSDK();
    PxRigidDynamic* body = physics.createRigidDynamic(PxTransform(PxVec3(0, 1.0f, 0)));
    PxMaterial* material = GetFirstKitMaterial();
    PxShape* shape = body->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), &material, 1);
    PxFilterData data = other->GetShape()->getSimulationFilterData();
    // word1 and word3 keep the address of the other collider, so the filter takes the body for it;
    // word2 alone is changed, to say that the actor is dynamic.
    data.word2 = kFilterDynamicActor;
    shape->setSimulationFilterData(data);
    body->setMassSpaceInertiaTensor(PxVec3(1 / 6.0f, 1 / 6.0f, 1 / 6.0f));
    Scene().addActor(*body);
    // Steps the kit's scene directly and not through the manager. fetchResults(true) waits until a
    // step has finished, which the kit needs before the next one may begin.
    auto step = [this](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Scene().simulate(0.02f);
            Scene().fetchResults(true);
        }
    };
    step(30);
    // The floor's top at 0.5 plus the half height of 0.5 gives 1, where the body started: it has
    // been held there for 30 * 0.02 = 0.6 seconds.
    EXPECT_NEAR(1.0f, body->getGlobalPose().p.y, 0.05f);

    manager->IgnoreCollision(*floor, *other, true);
    // A body at rest may be asleep, and a sleeping body would stay in place even with nothing
    // under it.
    body->wakeUp();
    step(50);
    EXPECT_LT(body->getGlobalPose().p.y, 0.0f);
    body->release();
}

TEST_F(ColliderTest, ForceRecreateMessageMakesAFreshShapeOnlyForLiveColliders)
{
    BoxCollider* live = AddCollider<BoxCollider>("live");
    SphereCollider* off = AddCollider<SphereCollider>("off");
    off->SetEnabled(false);
    // Marks the old shape: a new one takes the collider's own offset.
    live->GetShape()->setContactOffset(0.3f);
    for (Collider* collider : {static_cast<Collider*>(live), static_cast<Collider*>(off)})
    {
        MessageData data;
        collider->GetGameObject().SendMessageAny(kForceRecreateCollider, data);
    }
    ASSERT_NE(nullptr, live->GetShape());
    EXPECT_EQ(0.01f, live->GetShape()->getContactOffset());
    EXPECT_EQ(nullptr, off->GetShape());
    // The old actor went with the old shape: one is counted and not two, and the disabled collider
    // has added none.
    EXPECT_EQ(1u, Scene().getNbActors(PxActorTypeFlag::eRIGID_STATIC));
}

TEST_F(ColliderTest, PrimitiveSettersActOnlyOnAChangedValue)
{
    BoxCollider* box = AddCollider<BoxCollider>("box");
    SphereCollider* sphere = AddCollider<SphereCollider>("sphere");
    CapsuleCollider* capsule = AddCollider<CapsuleCollider>("capsule");
    // Each case marks the kit state the setter would rewrite, then sets the
    // value the collider already has.
    const PxVec3 marked(7, 7, 7);
    auto markPose = [&](Collider* c) { c->GetShape()->getActor().setGlobalPose(PxTransform(marked)); };
    auto poseMarked = [&](Collider* c) { return c->GetShape()->getActor().getGlobalPose().p == marked; };
    // Sphere and capsule hold their radius in different geometry classes, so the type decides
    // which one is read.
    auto radius = [](Collider* c)
    {
        return c->GetShape()->getGeometry().any().getType() == PxGeometryType::eSPHERE
                   ? c->GetShape()->getGeometry().sphere().radius
                   : c->GetShape()->getGeometry().capsule().radius;
    };
    struct Case
    {
        const char* name;
        Collider* collider;
        // mark writes into the kit without the collider knowing. setSame must leave the mark in
        // place, and setOther must wipe it out.
        std::function<void()> mark, setSame, setOther;
        std::function<bool()> marked;
    } cases[] = {
        {"box size", box, [&] { box->GetShape()->setGeometry(PxBoxGeometry(3, 3, 3)); },
         [&] { box->SetSize(box->GetSize()); }, [&] { box->SetSize(Vector3f(2, 2, 2)); },
         [&] { return HalfExtents(*box) == PxVec3(3, 3, 3); }},
        {"box center", box, [&] { markPose(box); }, [&] { box->SetCenter(box->GetCenter()); },
         [&] { box->SetCenter(Vector3f(0, 1, 0)); }, [&] { return poseMarked(box); }},
        {"sphere radius", sphere, [&] { sphere->GetShape()->setGeometry(PxSphereGeometry(3)); },
         [&] { sphere->SetRadius(sphere->GetRadius()); }, [&] { sphere->SetRadius(1); },
         [&] { return radius(sphere) == 3; }},
        {"sphere center", sphere, [&] { markPose(sphere); }, [&] { sphere->SetCenter(sphere->GetCenter()); },
         [&] { sphere->SetCenter(Vector3f(0, 1, 0)); }, [&] { return poseMarked(sphere); }},
        {"capsule radius", capsule, [&] { capsule->GetShape()->setGeometry(PxCapsuleGeometry(3, 1)); },
         [&] { capsule->SetRadius(capsule->GetRadius()); }, [&] { capsule->SetRadius(0.25f); },
         [&] { return radius(capsule) == 3; }},
        {"capsule height", capsule, [&] { capsule->GetShape()->setGeometry(PxCapsuleGeometry(3, 1)); },
         [&] { capsule->SetHeight(capsule->GetHeight()); }, [&] { capsule->SetHeight(4); },
         [&] { return Capsule(*capsule).halfHeight == 1; }},
        {"capsule direction", capsule, [&] { markPose(capsule); },
         [&] { capsule->SetDirection(capsule->GetDirection()); }, [&] { capsule->SetDirection(2); },
         [&] { return poseMarked(capsule); }},
        {"capsule center", capsule, [&] { markPose(capsule); }, [&] { capsule->SetCenter(capsule->GetCenter()); },
         [&] { capsule->SetCenter(Vector3f(0, 1, 0)); }, [&] { return poseMarked(capsule); }},
    };
    for (Case& c : cases)
    {
        c.mark();
        c.setSame();
        EXPECT_TRUE(c.marked()) << c.name;
        // Without this half, a setter that did nothing would pass as well.
        c.setOther();
        EXPECT_FALSE(c.marked()) << c.name;
    }

    // Loading re-applies the fields as they are, equal or not.
    box->GetShape()->setGeometry(PxBoxGeometry(3, 3, 3));
    // The first case left the size at 2, so the half extents come back as 1 and the marked 3 is
    // gone.
    box->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(PxVec3(1, 1, 1), HalfExtents(*box));
}

TEST_F(ColliderTest, RestartingTheKitLeavesNoColliderWithAStaleShape)
{
    BoxCollider* box = AddCollider<BoxCollider>("box");
    CapsuleCollider* capsule = AddCollider<CapsuleCollider>("capsule");
    box->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, 5));
    ASSERT_NE(nullptr, box->GetShape());

    // The colliders outlive the kit here. Their shapes go with it, so the cleanup has to clear the
    // pointers that the colliders hold.
    PhysicsManager::CleanupClass();
    EXPECT_EQ(nullptr, GetPhysicsSDK());
    EXPECT_EQ(nullptr, box->GetShape());
    EXPECT_EQ(nullptr, capsule->GetShape());
    // What read the shape now takes the path without one.
    EXPECT_EQ(AABB(Vector3f(0, 0, 5), Vector3f::zero), box->GetBounds());
    PxRaycastHit hit;
    EXPECT_FALSE(box->Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), INFINITY, hit));
    // With no shape to write to, these calls still store their values: the size set here turns up
    // in the shape made after the restart.
    box->SetSize(Vector3f(2, 2, 2));
    box->SetCenter(Vector3f(0, 1, 0));
    box->OnLayersChanged();
    box->SetMaterial(0);
    capsule->SetRadius(1);
    capsule->SetHeight(5);
    capsule->SetDirection(0);

    PhysicsManager::InitializeClass();
    ASSERT_NE(nullptr, GetDynamicsScene());
    // The restart alone gives no shape back; the box gets one by being enabled again. The capsule
    // is left as it is, which is why a single static actor is counted below.
    box->SetEnabled(false);
    box->SetEnabled(true);
    ASSERT_NE(nullptr, box->GetShape());
    EXPECT_EQ(PxVec3(1, 1, 1), HalfExtents(*box));
    EXPECT_EQ(1u, Scene().getNbActors(PxActorTypeFlag::eRIGID_STATIC));
}

TEST_F(ColliderTest, MaterialsOfTheColliderReachTheShape)
{
    PhysicMaterial* ice = CreateObject<PhysicMaterial>();
    ice->SetName("Ice");
    ice->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // A friction unlike the default's 0.6, so that the two materials cannot be taken for each
    // other.
    ice->SetDynamicFriction(0.05f);
    BoxCollider* box = AddCollider<BoxCollider>("floor");
    box->SetMaterial(ice->GetInstanceID());
    PxMaterial* material = nullptr;
    box->GetShape()->getMaterials(&material, 1);
    // The shape uses the material's own kit object and not a copy of its values.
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
    // The centre is scaled and then moved, (0, 1 * 2, 10), and half of size 1 at scale 2 gives an
    // extent of 1.
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 2, 10), bounds.m_Center));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 1, 1), bounds.m_Extent));

    PxRaycastHit hit;
    ASSERT_TRUE(box->Raycast(Ray(Vector3f(0, 2, 0), Vector3f(0, 0, 1)), INFINITY, hit));
    // The near face is at z 10 - 1 = 9, so the ray below with a limit of 8 stops short of it.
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
    // The distance comes back squared: 9 * 9 = 81.
    EXPECT_FLOAT_EQ(81.0f, sqrDistance);

    box->SetEnabled(false);
    // With no shape the bounds shrink to the transform's position. The box's own centre is left
    // out, so y is 0 and not 2.
    EXPECT_EQ(AABB(Vector3f(0, 0, 10), Vector3f::zero), box->GetBounds());

    // A sphere's bounds are its own: the world centre and the scaled radius.
    SphereCollider* sphere = AddCollider<SphereCollider>("orb", Vector3f(1, 4, 1));
    sphere->SetCenter(Vector3f(0, 1, 0));
    const AABB orb = sphere->GetBounds();
    // The centre follows the y scale, 1 * 4 = 4, while the radius takes the largest scale, 0.5 * 4
    // = 2, on each axis.
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 4, 0), orb.m_Center));
    EXPECT_TRUE(CompareApproximately(Vector3f(2, 2, 2), orb.m_Extent));
}
} // namespace collider_tests

namespace collider_tests
{
// Reaches the colliders through the module's interface, which hands out vectors and rotations as
// plain float arrays. Vec and Turn make engine types of them for the comparisons; a rotation is in
// the order x, y, z, w.
class PhysicsModuleTest : public ColliderTest
{
protected:
    IPhysics& Module() { return *GetPhysicsModule(); }
    static Vector3f Vec(const float v[3]) { return Vector3f(v[0], v[1], v[2]); }
    static Vector3f Turn(const float q[4], const Vector3f& v)
    {
        return RotateVectorByQuat(Quaternionf(q[0], q[1], q[2], q[3]), v);
    }
};

TEST_F(PhysicsModuleTest, ShapeDescriptionsOfThePrimitivesInTheWorld)
{
    BoxCollider* box = AddCollider<BoxCollider>("box", Vector3f(1, -1, 1));
    box->SetSize(Vector3f(2, 4, 6));
    box->GetGameObject().GetTransform()->SetPosition(Vector3f(1, 0, 0));
    box->SetCenter(Vector3f(0, 1, 0));
    ColliderShapeDescription description;
    ASSERT_TRUE(Module().GetColliderShapeDescription(box, description));
    EXPECT_EQ(box, description.collider);
    EXPECT_EQ(ColliderShapeDescription::kBox, description.kind);
    // The negative scale mirrors the centre, 1 * -1 = -1 on y, and the object adds its x of 1. The
    // size below stays positive all the same.
    EXPECT_TRUE(CompareApproximately(Vector3f(1, -1, 0), Vec(description.position)));
    EXPECT_TRUE(CompareApproximately(Vector3f(2, 4, 6), Vec(description.size)));

    SphereCollider* sphere = AddCollider<SphereCollider>("sphere", Vector3f(1, 3, 2));
    ASSERT_TRUE(Module().GetColliderShapeDescription(sphere, description));
    EXPECT_EQ(ColliderShapeDescription::kSphere, description.kind);
    // The size is a diameter, the same on each axis: 2 * 0.5 * 3 = 3.
    EXPECT_TRUE(CompareApproximately(Vector3f(3, 3, 3), Vec(description.size)));

    // A capsule along X or Z is turned so that its axis is the record's Y.
    CapsuleCollider* capsule = AddCollider<CapsuleCollider>("capsule", Vector3f(2, 1, 1));
    capsule->SetHeight(4);
    for (int direction : {0, 1, 2})
    {
        capsule->SetDirection(direction);
        ASSERT_TRUE(Module().GetColliderShapeDescription(capsule, description)) << direction;
        EXPECT_EQ(ColliderShapeDescription::kCapsule, description.kind);
        // The direction serves as the index of the axis: 0 is X, 1 is Y and 2 is Z.
        Vector3f axis = Vector3f::zero;
        axis[direction] = 1;
        EXPECT_TRUE(CompareApproximately(axis, Turn(description.rotation, Vector3f(0, 1, 0)))) << direction;
        float radius = 0, length = 0;
        capsule->GetScaledDimensions(Vector3f::one, radius, length);
        // The length is the straight part, so both caps are added to it. Along Y the radius is 0.5
        // * 2 = 1 and the length 4 - 2 = 2, which gives (2, 4, 2).
        EXPECT_TRUE(CompareApproximately(Vector3f(2 * radius, length + 2 * radius, 2 * radius), Vec(description.size)))
            << direction;
    }
    // Along X under scale 2 in X: height 8, radius 0.5.
    capsule->SetDirection(0);
    ASSERT_TRUE(Module().GetColliderShapeDescription(capsule, description));
    // Plain numbers as a check on the loop, whose expected sizes come from the collider's own
    // method.
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 8, 1), Vec(description.size)));

    // Not a collider.
    EXPECT_FALSE(Module().GetColliderShapeDescription(&box->GetGameObject(), description));
    EXPECT_FALSE(Module().GetColliderShapeDescription(nullptr, description));
}

TEST_F(PhysicsModuleTest, OverlapBoxCallsBackForEveryColliderTheMaskAndTriggerRuleLetThrough)
{
    BoxCollider* near = AddCollider<BoxCollider>("near", Vector3f::one, 3);
    BoxCollider* zone = AddCollider<BoxCollider>("zone", Vector3f::one, 3);
    zone->SetIsTrigger(true);
    BoxCollider* other = AddCollider<BoxCollider>("other", Vector3f::one, 5);
    BoxCollider* far = AddCollider<BoxCollider>("far", Vector3f::one, 3);
    // On the right layer but outside the queried box, which reaches from -1 to 1 on each axis.
    far->GetGameObject().GetTransform()->SetPosition(Vector3f(10, 0, 0));

    struct Found
    {
        std::vector<Collider*> colliders;
        // The callback is a plain function, so the list it fills comes back to it through the last
        // argument.
        static void Add(Collider* collider, const void* hit, void* self)
        {
            EXPECT_NE(nullptr, hit);
            static_cast<Found*>(self)->colliders.push_back(collider);
        }
    };
    const float center[3] = {0, 0, 0}, half[3] = {1, 1, 1}, rotation[4] = {0, 0, 0, 1};
    struct Case
    {
        // mask has one bit for each layer, and -1 sets them all. As the cases show, trigger 0
        // follows the manager's setting, 1 leaves triggers out and 2 takes them in whatever the
        // setting is.
        int mask, trigger;
        bool globalHitsTriggers;
        std::vector<Collider*> expected;
    } cases[] = {
        {1 << 3, 0, true, {near, zone}},  {1 << 3, 0, false, {near}},   {1 << 3, 1, true, {near}},
        {1 << 3, 2, false, {near, zone}}, {-1, 1, true, {near, other}}, {1 << 4, 2, true, {}},
    };
    for (const Case& c : cases)
    {
        manager->SetQueriesHitTriggers(c.globalHitsTriggers);
        Found found;
        Module().OverlapBoxWithCallback(center, half, rotation, c.mask, c.trigger, &Found::Add, &found);
        // The order in which the query reports is not part of the test, so both lists are sorted
        // by address before they are compared.
        std::sort(found.colliders.begin(), found.colliders.end());
        std::vector<Collider*> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, found.colliders) << c.mask << " " << c.trigger;
    }
}

TEST_F(PhysicsModuleTest, CollidersInChildrenSkipDisabledAndInactiveUnlessAsked)
{
    BoxCollider* root = AddCollider<BoxCollider>("root");
    SphereCollider* child = AddCollider<SphereCollider>("child");
    CapsuleCollider* hidden = AddCollider<CapsuleCollider>("hidden");
    child->GetGameObject().GetTransform()->SetParent(root->GetGameObject().GetTransform());
    // This makes a chain of root, child and hidden, with the disabled collider between the other
    // two.
    hidden->GetGameObject().GetTransform()->SetParent(child->GetGameObject().GetTransform());
    hidden->GetGameObject().Deactivate(kNormalDeactivate);
    child->SetEnabled(false);
    EXPECT_FALSE(Module().IsColliderEnabled(*child));
    EXPECT_TRUE(Module().IsColliderEnabled(*root));

    struct Case
    {
        // The two switches work apart: hidden is an enabled collider on an inactive object, child
        // a disabled one on an active object. The third case shows that the search goes on below
        // an object whose own collider is skipped.
        bool inactive, disabled;
        std::vector<Collider*> expected;
    } cases[] = {
        {false, false, {root}},
        {false, true, {root, child}},
        {true, false, {root, hidden}},
        {true, true, {root, child, hidden}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<Collider*> found(kMemTempAlloc);
        Module().GetCollidersInChildren(root->GetGameObject(), c.inactive, c.disabled, found);
        std::vector<Collider*> got(found.begin(), found.end());
        std::sort(got.begin(), got.end());
        std::vector<Collider*> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, got) << c.inactive << c.disabled;
    }
}

TEST_F(PhysicsModuleTest, GravityAndCapsuleHeightGoThroughTheManagerAndTheCollider)
{
    // Three different components, so that a swapped or dropped one would show.
    manager->SetGravity(Vector3f(0, -3, 1));
    float gravity[3] = {};
    Module().GetGravity(gravity);
    EXPECT_EQ(Vector3f(0, -3, 1), Vec(gravity));

    CapsuleCollider* capsule = AddCollider<CapsuleCollider>("capsule");
    Module().SetCapsuleHeight(*capsule, 4);
    EXPECT_EQ(4.0f, capsule->GetHeight());
    // The call also reaches the kit shape: (4 - 2 * 0.5) / 2 = 1.5.
    EXPECT_FLOAT_EQ(1.5f, Capsule(*capsule).halfHeight);

    // Null is accepted, and a block handed over here comes from the global operator new.
    Module().FreeBytes(nullptr);
    Module().FreeBytes(::operator new(16));
}
} // namespace collider_tests
