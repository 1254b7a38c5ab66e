// The stored forms of the 2D body, colliders and constant force: upgrades
// of older data, non-finite values, and a scene of writer-made bytes that
// simulates once loaded.
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/Effectors2D.h"
#include "Runtime/Physics2D/Joints2D.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/tests/Physics2DFileAccess.h"
#include "Runtime/Physics2D/tests/Physics2DTestWorld.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace physics2d_layout_tests
{
// Stands for non-finite stored input in the tests below.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Older stored forms, each with the fields that changed.
struct StoredBodyV1
{
    static const char* GetTypeString() { return "Rigidbody2D"; }
    bool m_FixedAngle = true;
    bool m_IsKinematic = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version written into the tree is what lets the loader choose its upgrade path for
        // this data.
        transfer.SetVersion(1);
        TRANSFER(m_FixedAngle);
        TRANSFER(m_IsKinematic);
    }
};
// Has no m_FixedAngle, so loading it must leave the constraints untouched even though the
// kinematic flag is still converted.
struct StoredBodyV3
{
    static const char* GetTypeString() { return "Rigidbody2D"; }
    bool m_IsKinematic = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        TRANSFER(m_IsKinematic);
    }
};
struct StoredBoxV1
{
    static const char* GetTypeString() { return "BoxCollider2D"; }
    // The older field name for what the collider now returns from GetOffset.
    Physics2DStoredVector2 m_Center;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_Center);
    }
};
// Sets no version, so it counts as current data; what matters here is the NaN in its values.
struct StoredForce
{
    static const char* GetTypeString() { return "ConstantForce2D"; }
    Physics2DStoredVector2 m_Force;
    float m_Torque = kNaN;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Force);
        TRANSFER(m_Torque);
    }
};

// A holder of one stored layer mask, to read it through a file.
class MaskHolder2D : public Dazaz::Component
{
    REGISTER_CLASS(MaskHolder2D, Dazaz::Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    MaskHolder2D(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    // The field name must match the one in StoredMaskHolder, since stored data is matched to
    // fields by name.
    BitField2D m_ColliderMask;
};
// The number 9922 has to be the same here, in RegisterTestClasses and in the Load call that reads
// the holder.
IMPLEMENT_REGISTER_CLASS(MaskHolder2D, 9922, 0);
template <class TransferFunction> void MaskHolder2D::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ColliderMask);
}
IMPLEMENT_OBJECT_SERIALIZE(MaskHolder2D)

struct StoredMaskV1
{
    UInt32 m_Bits = 0;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version sits on the nested mask rather than on its holder, so the upgrade under test
        // belongs to the mask type itself.
        transfer.SetVersion(1);
        TRANSFER(m_Bits);
    }
};
struct StoredMaskHolder
{
    static const char* GetTypeString() { return "MaskHolder2D"; }
    StoredMaskV1 m_ColliderMask;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_ColliderMask); }
};

class Physics2DLayoutTest : public Physics2DWorldTest
{
protected:
    // Makes the test-only class known to the registry, so that the holder can be created and read
    // like a built-in component.
    void RegisterTestClasses(TypeRegistry& registry) override { RegisterTestClass<MaskHolder2D>(registry, 9922); }
    // Writes the structure as the one object of a new file, then reads it into an existing object.
    // The ASSERT checks return from this helper and not from the calling test, so after a failure
    // the caller goes on with an object that was not loaded.
    template <class Stored> void Load(Stored& stored, int classID, Object& into)
    {
        TypeTree tree(kMemTypeTree);
        ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {}, {physics2d_file::StandIn(5, classID, stored, tree)}));
        physics2d_file::FileReader file;
        ASSERT_EQ(0, file.Open(path));
        file.Read(5, into);
        // Reading only fills the fields; this call then gives the object its chance to correct
        // values that are out of range.
        into.CheckConsistency();
    }
    // Must stay above path, whose initializer calls folder.path(); members are initialized in
    // declaration order.
    TempFolder folder;
    std::string path = folder.path() + "/level0";
};

TEST_F(Physics2DLayoutTest, OlderDataIsUpgradedAsItLoads)
{
    {
        StoredBodyV1 stored;
        ScopedObject<Rigidbody2D> body;
        body->Reset();
        // Starting from static proves that the stored false is converted to dynamic, and is not
        // just a default left in place.
        body->SetBodyType(kRigidbodyType2DStatic);
        Load(stored, 50, *body);
        EXPECT_EQ(kFreezeRotation2D, body->GetConstraints()) << "v1 m_FixedAngle";
        EXPECT_EQ(kRigidbodyType2DDynamic, body->GetBodyType()) << "v1 m_IsKinematic false";
    }
    {
        StoredBodyV3 stored;
        ScopedObject<Rigidbody2D> body;
        body->Reset();
        Load(stored, 50, *body);
        EXPECT_EQ(kRigidbodyType2DKinematic, body->GetBodyType()) << "v3 m_IsKinematic";
        EXPECT_EQ(0, body->GetConstraints()) << "no m_FixedAngle after version 1";
    }
    {
        StoredBoxV1 stored;
        // One bad component discards the whole vector: (NaN, 4) loads as (0, 0), and the valid 4
        // is not kept.
        stored.m_Center.x = kNaN;
        stored.m_Center.y = 4;
        ScopedObject<BoxCollider2D> box;
        box->Reset();
        Load(stored, 61, *box);
        EXPECT_EQ(Vector2f(0, 0), box->GetOffset()) << "v1 m_Center (NaN, 4)";
    }
    const struct
    {
        // Stored bits and the bits expected after the upgrade. 0x21 gains the upper sixteen bits
        // and becomes 0xFFFF0021, while 0x1F comes through unchanged.
        UInt32 stored, loaded;
    } masks[] = {{0x21, 0xFFFF0021u}, {0x1F, 0x1F}};
    for (const auto& mask : masks)
    {
        StoredMaskHolder stored;
        stored.m_ColliderMask.m_Bits = mask.stored;
        ScopedObject<MaskHolder2D> holder;
        Load(stored, 9922, *holder);
        EXPECT_EQ(mask.loaded, holder->m_ColliderMask.m_Bits) << std::hex << mask.stored;
    }
}

TEST_F(Physics2DLayoutTest, NonFiniteForcesLoadAsZero)
{
    StoredForce stored;
    // The y of 1 is valid, yet it is expected to be zeroed along with x. The torque is NaN by
    // default and is handled on its own.
    stored.m_Force.x = kNaN;
    stored.m_Force.y = 1;
    ScopedObject<ConstantForce2D> force;
    force->Reset();
    Load(stored, 247, *force);
    EXPECT_EQ(Vector2f(0, 0), force->GetForce());
    EXPECT_EQ(0.0f, force->GetTorque());
}

TEST_F(Physics2DLayoutTest, TheBodyRoundTripsEveryField)
{
    ScopedObject<Rigidbody2D> body;
    body->Reset();
    body->SetBodyType(kRigidbodyType2DKinematic);
    body->SetSleepMode(kRigidbodySleepStartAsleep);
    body->SetCollisionDetection(1);
    body->SetConstraints(kFreezePositionY2D);
    body->SetMass(3);
    body->SetAngularDrag(2);
    ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {{8, body.object}}));
    physics2d_file::FileReader file;
    ASSERT_EQ(0, file.Open(path));
    // No Reset is called on this object, so the values checked below have to come from the file.
    ScopedObject<Rigidbody2D> read;
    file.Read(8, *read);
    EXPECT_EQ(kRigidbodyType2DKinematic, read->GetBodyType());
    EXPECT_EQ(kRigidbodySleepStartAsleep, read->GetSleepMode());
    EXPECT_EQ(1, read->GetCollisionDetection());
    EXPECT_EQ(kFreezePositionY2D, read->GetConstraints());
    EXPECT_EQ(3.0f, read->GetMass());
    EXPECT_EQ(2.0f, read->GetAngularDrag());
}

TEST_F(Physics2DLayoutTest, AConstantTorqueAddsItsRadiansEveryFixedStep)
{
    GameObject* go = MakeObject("spinner", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    ConstantForce2D* force = Add<ConstantForce2D>(*go);
    force->SetTorque(90);
    // Called directly, with no simulation step between the two calls, so the solver does not
    // consume the torque and the sum stays visible. 90 degrees is 1.5707963 radians, and the
    // second call doubles it to 3.1415926.
    force->FixedUpdate();
    EXPECT_NEAR(1.5707963f, body->GetBody()->m_torque, 1e-6f);
    force->FixedUpdate();
    EXPECT_NEAR(3.1415926f, body->GetBody()->m_torque, 1e-6f);

    body->SetBodyType(kRigidbodyType2DKinematic);
    // Clears what the earlier calls may have left, so that a zero afterwards shows that a
    // kinematic body receives no torque.
    body->GetBody()->m_torque = 0;
    force->FixedUpdate();
    EXPECT_EQ(0.0f, body->GetBody()->m_torque);
}

// The direct children of a type tree's root, by name: (type, meta flags).
std::map<std::string, std::pair<std::string, UInt32>> RootFields(Object& object, SInt32 flags)
{
    // The flags go straight to the tree generator, so a caller can see which fields a given set of
    // flags leaves out.
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(object, tree, flags);
    std::map<std::string, std::pair<std::string, UInt32>> fields;
    // Walks from sibling to sibling without descending, so fields nested inside a child do not
    // appear in the map.
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        fields[it.Name()] = {it.Type(), it.Node().m_MetaFlag};
    return fields;
}

TEST_F(Physics2DLayoutTest, TypeTreesNameTheStoredFieldsWithTheirFlags)
{
    ScopedObject<PolygonCollider2D> polygon;
    auto fields = RootFields(*polygon, 0);
    const struct
    {
        const char* name;
        const char* type;
        UInt32 flags;
    } expected[] = {{"m_GameObject", "PPtr<GameObject>", 65},
                    {"m_Density", "float", 0},
                    {"m_UsedByComposite", "bool", 0x800000},
                    {"m_Offset", "Vector2f", 0x200000},
                    {"m_SpriteTilingProperty", "SpriteTilingProperty", 0x800011},
                    {"m_AutoTiling", "bool", 0x800000},
                    {"m_Points", "Polygon2D", 0}};
    for (const auto& e : expected)
    {
        // Checked first because operator[] on the map would insert an empty entry for a missing
        // name and hide the real cause.
        ASSERT_EQ(1u, fields.count(e.name)) << e.name;
        EXPECT_EQ(e.type, fields[e.name].first) << e.name;
        // Less the flags the tree adds itself (alignment, layout).
        EXPECT_EQ(e.flags, fields[e.name].second & ~0xC000u) << e.name;
    }
    // Generating with flag 0x4000 must drop the owner reference that was present with flags 0.
    EXPECT_EQ(0u, RootFields(*polygon, 0x4000).count("m_GameObject"));

    ScopedObject<Rigidbody2D> body;
    auto bodyFields = RootFields(*body, 0);
    // These two are compared without masking, so they also require that the tree adds no flag of
    // its own to them.
    EXPECT_EQ(0x800000u, bodyFields["m_BodyType"].second);
    EXPECT_EQ(0x400000u, bodyFields["m_Constraints"].second);
    EXPECT_EQ("PPtr<PhysicsMaterial2D>", bodyFields["m_Material"].first);
}

// Builds scene objects by hand, writes them to a file, destroys them and loads them back. Local
// ids run from 1 without gaps and are requested in that order, so the object with id n is found at
// loaded[n - 1].
class Physics2DSceneTest : public Physics2DWorldTest
{
protected:
    void SetUp() override
    {
        Physics2DWorldTest::SetUp();
        // The persistent manager is created after the world and removed before it, with the loaded
        // objects deleted ahead of both.
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        DeleteLoadedSceneObjects(loaded);
        CleanupPersistentManager();
        Physics2DWorldTest::TearDown();
    }
    // Uses two ids: the given one for the game object and the next one for its transform. The
    // first component therefore starts at id + 2, as with the crate at 1, its transform at 2 and
    // its body at 3.
    GameObject* Object2D(const char* name, const Vector3f& position, std::vector<std::pair<SInt64, Object*>>& out,
                         SInt64 id)
    {
        GameObject* go = static_cast<GameObject*>(
            Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        go->SetName(name);
        // The transform has to be attached before the position can be set through GetTransform.
        go->AddComponentInternal(CreateObject<Transform>());
        go->GetTransform()->SetPosition(position);
        out.push_back({id, go});
        out.push_back({id + 1, go->GetTransform()});
        return go;
    }
    template <class T> T* Component(GameObject& go, std::vector<std::pair<SInt64, Object*>>& out, SInt64 id)
    {
        T* component = CreateObject<T>();
        // Gives the component its default values, since it is created directly here and not
        // through the world fixture's Add.
        component->Reset();
        go.AddComponentInternal(component);
        out.push_back({id, component});
        return component;
    }
    // Filled by the tests and emptied in TearDown, so the objects are deleted even when an ASSERT
    // ends a test early.
    std::vector<Object*> loaded;
};

TEST_F(Physics2DSceneTest, ALoadedSceneFallsAndComesToRestOnAStaticPolygon)
{
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    {
        std::vector<std::pair<SInt64, Object*>> objects;
        GameObject* crate = Object2D("crate", Vector3f(0, 3, 0), objects, 1);
        Component<Rigidbody2D>(*crate, objects, 3);
        Component<BoxCollider2D>(*crate, objects, 4);
        GameObject* rock = Object2D("rock", Vector3f(3, 3, 0), objects, 5);
        Component<Rigidbody2D>(*rock, objects, 7);
        // A hexagon of radius 0.5. Its centre lies about 0.433 above a flat side and 0.5 above a
        // corner, which gives the height limits checked at the end.
        Component<PolygonCollider2D>(*rock, objects, 8)
            ->CreatePrimitive(6, Vector2f(0.5f, 0.5f), Vector2f(0, 0), false);
        GameObject* ground = Object2D("ground", Vector3f(0, 0, 0), objects, 9);
        Component<PolygonCollider2D>(*ground, objects, 11)->GetPolygon().SetDefaultBox();
        // The collider was the last object pushed, so it is the back of the list; pushing anything
        // in between would break this cast.
        PolygonCollider2D* floor = static_cast<PolygonCollider2D*>(objects.back().second);
        Polygon2D::TPath strip(kMemTempAlloc);
        for (Vector2f v : {Vector2f(-5, -0.5f), Vector2f(5, -0.5f), Vector2f(5, 0.5f), Vector2f(-5, 0.5f)})
            strip.push_back(v);
        floor->GetPolygon().Clear();
        // The path must exist before SetPath fills index 0. The strip is 10 wide and 1 high around
        // the origin, so its top is at y = 0.5.
        floor->GetPolygon().SetPathCount(1);
        floor->GetPolygon().SetPath(0, strip);
        // Activation waits until every component is attached, so each object comes up complete.
        for (GameObject* go : {crate, rock, ground})
            go->Activate();
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), objects));
        // Destroying a hierarchy frees its components too, so the objects
        // are not looked at again after the first destruction.
        for (GameObject* go : {crate, rock, ground})
            DestroyGameObjectHierarchy(*go);
    }
    // The order of the ids fixes the order of the result, on which the index casts below rely.
    const SInt64 locals[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 11);
    ASSERT_EQ(11u, loaded.size());
    for (Object* object : loaded)
        ASSERT_NE(nullptr, object);
    Rigidbody2D* crate = static_cast<Rigidbody2D*>(loaded[2]);
    Rigidbody2D* rock = static_cast<Rigidbody2D*>(loaded[6]);
    PolygonCollider2D* floor = static_cast<PolygonCollider2D*>(loaded[10]);
    // Waking the loaded components must already have created the solver bodies; no step has run
    // yet.
    ASSERT_NE(nullptr, crate->GetBody());
    ASSERT_NE(nullptr, rock->GetBody());
    EXPECT_EQ(1, floor->GetShapeCount());
    // The floor has no rigidbody, so its fixture hangs on the shared ground body.
    EXPECT_EQ(GetGroundBody2D(), floor->GetFixtures()[0]->GetBody());
    EXPECT_EQ(1, static_cast<PolygonCollider2D*>(loaded[7])->GetShapeCount());

    // Enough steps for both bodies to drop from y = 3, settle and, in the crate's case, fall
    // asleep.
    for (int i = 0; i < 300; ++i)
        Manager().Simulate();
    // Half a unit over the floor's top at 0.5, with the contact skins.
    const Transform& crateTransform = *crate->GetGameObject().GetTransform();
    EXPECT_NEAR(1.0f, crateTransform.GetPosition().y, 0.03f);
    EXPECT_NEAR(0.0f, crateTransform.GetPosition().x, 1e-3f);
    const float rockY = rock->GetGameObject().GetTransform()->GetPosition().y;
    // Flat on a side the centre would be near 0.5 + 0.433 = 0.933, and balanced on a corner near
    // 1.0. The limits accept either pose plus a little contact slack.
    EXPECT_GT(rockY, 0.5f + 0.43f);
    EXPECT_LT(rockY, 1.03f);
    EXPECT_TRUE(crate->IsSleeping());
    // The solver body and the transform must agree, which shows that the simulated pose was
    // written back to the scene.
    EXPECT_NEAR(crate->GetPosition().y, crateTransform.GetPosition().y, 1e-3f);
}
TEST_F(Physics2DSceneTest, ALoadedSceneDrivesItsJointsAndConveyor)
{
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    {
        std::vector<std::pair<SInt64, Object*>> objects;
        // A wheel turned by a motorised hinge on the world, weightless.
        GameObject* wheel = Object2D("wheel", Vector3f(0, 10, 0), objects, 1);
        Component<Rigidbody2D>(*wheel, objects, 3)->SetGravityScale(0);
        Component<BoxCollider2D>(*wheel, objects, 4);
        // No connected body is set, so the hinge holds the wheel to the world. The motor has speed
        // 45 and a torque limit of 10000, ample for one box.
        Component<HingeJoint2D>(*wheel, objects, 5)->SetMotor(JointMotor2D{45, 10000});
        // A bob hanging on a rope of 1.5 from a static hook.
        GameObject* hook = Object2D("hook", Vector3f(10, 10, 0), objects, 6);
        Rigidbody2D* hookBody = Component<Rigidbody2D>(*hook, objects, 8);
        hookBody->SetBodyType(kRigidbodyType2DStatic);
        GameObject* bob = Object2D("bob", Vector3f(10, 9, 0), objects, 9);
        Component<Rigidbody2D>(*bob, objects, 11);
        Component<BoxCollider2D>(*bob, objects, 12)->SetSize(Vector2f(0.2f, 0.2f));
        DistanceJoint2D* rope = Component<DistanceJoint2D>(*bob, objects, 13);
        // Limits the distance from above only, so the joint acts as a rope that may go slack and
        // not as a rod.
        rope->SetMaxDistanceOnly(true);
        // Turned off before the length is set, so that the automatic length, here the starting
        // distance of 1, cannot replace 1.5.
        rope->SetAutoConfigureDistance(false);
        rope->SetDistance(1.5f);
        // The link is set by instance id but must survive the file: after loading it has to lead
        // to the new hook body, not the destroyed one.
        rope->SetConnectedBody(hookBody->GetInstanceID());
        // A conveyor with a box on it.
        GameObject* belt = Object2D("belt", Vector3f(-10, 0, 0), objects, 14);
        BoxCollider2D* surface = Component<BoxCollider2D>(*belt, objects, 16);
        // Centred on x = -10, the belt spans -30 to 10 with its top at y = 0.5, leaving the parcel
        // plenty of room to travel.
        surface->SetSize(Vector2f(40, 1));
        // Without this flag the collider would not take part in the effector on the same object.
        surface->SetUsedByEffector(true);
        SurfaceEffector2D* conveyor = Component<SurfaceEffector2D>(*belt, objects, 17);
        conveyor->SetSpeed(2);
        // Without friction the belt alone sets the speed.
        conveyor->SetUseFriction(false);
        GameObject* parcel = Object2D("parcel", Vector3f(-10, 1, 0), objects, 18);
        Component<Rigidbody2D>(*parcel, objects, 20);
        Component<BoxCollider2D>(*parcel, objects, 21);
        for (GameObject* go : {wheel, hook, bob, belt, parcel})
            go->Activate();
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), objects));
        for (GameObject* go : {wheel, hook, bob, belt, parcel})
            DestroyGameObjectHierarchy(*go);
    }
    const SInt64 locals[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 21);
    ASSERT_EQ(21u, loaded.size());
    for (Object* object : loaded)
        ASSERT_NE(nullptr, object);
    HingeJoint2D* hinge = static_cast<HingeJoint2D*>(loaded[4]);
    DistanceJoint2D* rope = static_cast<DistanceJoint2D*>(loaded[12]);
    // Both joints must have been built in the solver while loading, before the first step.
    ASSERT_NE(nullptr, hinge->GetSolverJoint());
    ASSERT_NE(nullptr, rope->GetSolverJoint());
    // Index 7 is local id 8, the hook's body, so this proves that the reference was resolved to
    // the loaded copy.
    EXPECT_EQ(static_cast<Rigidbody2D*>(loaded[7]), rope->GetConnectedBody());
    EXPECT_EQ(1.5f, rope->GetDistance());

    for (int i = 0; i < 100; ++i)
        Manager().Simulate();
    // Measured against the 45 set on the motor; close agreement shows that the motor settings were
    // stored and applied.
    EXPECT_NEAR(45.0f, hinge->GetJointSpeed(), 0.5f);
    const Vector2f bob = static_cast<Rigidbody2D*>(loaded[10])->GetPosition();
    // The distance from the bob to the hook at (10, 10). It starts at 1, so more than 1.4 means
    // the bob fell until the rope of 1.5 pulled tight, and the upper limit allows a small stretch.
    const float hanging = std::sqrt((bob.x - 10) * (bob.x - 10) + (bob.y - 10) * (bob.y - 10));
    EXPECT_LE(hanging, 1.52f);
    EXPECT_GT(hanging, 1.4f);
    Rigidbody2D* parcel = static_cast<Rigidbody2D*>(loaded[19]);
    EXPECT_NEAR(2.0f, parcel->GetVelocity().x, 0.1f);
    // The parcel began at x = -10, so it must have been carried more than one unit and not merely
    // have picked up speed.
    EXPECT_GT(parcel->GetPosition().x, -9.0f);
}
} // namespace physics2d_layout_tests
