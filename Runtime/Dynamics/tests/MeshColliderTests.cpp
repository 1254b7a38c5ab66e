// Mesh colliders: the shared kit mesh against a cook of the collider's own,
// winding under mirroring, the refusals and deferred errors, inflation, the
// mesh's change messages, and queries and contacts on the cooked shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/CollisionMeshData.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/PhysicsComponents.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace mesh_collider_tests
{
using namespace physx;

// A unit cube around the origin with outward (right-handed) winding. The
// first triangle is degenerate, so the cook drops it and every kept triangle
// sits one place before its original index.
const Vector3f kCubeCorners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                  {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                  {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
// Thirteen triples go in and twelve come out of the cook. The order matters to the tests: the top
// has to stay at original triangles 3 and 4, and so at kept triangles 2 and 3, or the face index
// and remap checks no longer point at it.
const std::vector<UInt32> kCubeTriangles = {0, 0, 1,           // degenerate
                                            0, 1, 5, 0, 5, 4,  // bottom
                                            3, 7, 6, 3, 6, 2,  // top: original triangles 3 and 4
                                            0, 3, 2, 0, 2, 1,  // front
                                            4, 5, 6, 4, 6, 7,  // back
                                            0, 4, 7, 0, 7, 3,  // left
                                            1, 2, 6, 1, 6, 5}; // right
// Triangle 3 is corners 3, 7, 6, the half of the top face where local z is at least local x. A ray
// meant to hit this triangle has to land in that half.
constexpr UInt32 kTopTriangle = 3;

// Gives each test a running world with a physics manager in the context. Game objects belong to
// the factory and meshes to the list, because the two have to be deleted at different moments in
// TearDown.
class MeshColliderTest : public ::testing::Test
{
protected:
    // The runtime is started once per suite, not per test. The scene fixture below inherits this
    // function, so a run of both suites calls it twice and the second call has to succeed as well.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("dynamics_tests")); }
    void SetUp() override
    {
        world.Start();
        manager = CreateObject<PhysicsManager>();
        // The manager is put in the context before it wakes up, so whatever asks the context for
        // the physics manager from then on gets this one.
        SetManagerPtrInContext(kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        // Colliders go first, while the meshes they refer to are still there; deleting a mesh
        // first would send its messages to colliders about to be deleted. The context entry is
        // cleared before the manager is deleted so that it never points at freed memory, and the
        // world stops last.
        objects.DeleteAll();
        for (Mesh* mesh : meshes)
            Object::Delete(mesh);
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(manager);
        world.Stop();
    }

    // Builds a mesh with one submesh and hands it to the fixture, which deletes it in TearDown. A
    // test that deletes such a mesh itself must also take it off the list, or it is deleted twice.
    // The name "cube" is part of the text that the deferred error test looks for.
    Mesh* MakeMesh(const Vector3f* corners, UInt32 count, const std::vector<UInt32>& indices,
                   int topology = kPrimitiveTriangles)
    {
        Mesh* mesh = CreateObject<Mesh>();
        meshes.push_back(mesh);
        mesh->SetName("cube");
        mesh->SetVertices(corners, count);
        mesh->SetSubMeshCount(1);
        EXPECT_TRUE(mesh->SetIndices(indices.data(), static_cast<UInt32>(indices.size()), 0, topology));
        return mesh;
    }
    Mesh* Cube() { return MakeMesh(kCubeCorners, 8, kCubeTriangles); }

    // Parent, scale and the convex flag are all set before the mesh, so the first shape is already
    // made for the final kind and world scale. Setting the mesh last also means that a refusal is
    // logged once, for the finished setup. The scale is local, so a parent's scale comes on top of
    // it.
    MeshCollider* AddMeshCollider(const char* name, Mesh* mesh, const Vector3f& scale = Vector3f::one,
                                  bool convex = false, Transform* parent = nullptr)
    {
        GameObject* go = objects.Make(name);
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent, false);
        go->GetTransform()->SetLocalScale(scale);
        MeshCollider* collider = CreateObject<MeshCollider>();
        go->AddComponentInternal(collider);
        if (convex)
            collider->SetConvex(true);
        collider->SetSharedMesh(mesh->GetInstanceID());
        return collider;
    }

    // The collider must have a shape, as the pointer is used unchecked; callers assert that first
    // where it is in doubt. A shape of another kind fails the expectation and gives back a
    // geometry with no mesh in it.
    static PxTriangleMeshGeometry Triangles(const Collider& collider)
    {
        PxTriangleMeshGeometry geometry;
        EXPECT_TRUE(collider.GetShape()->getTriangleMeshGeometry(geometry));
        return geometry;
    }
    static PxConvexMeshGeometry Hull(const Collider& collider)
    {
        PxConvexMeshGeometry geometry;
        EXPECT_TRUE(collider.GetShape()->getConvexMeshGeometry(geometry));
        return geometry;
    }
    // The closest scene hit of a ray straight down from above.
    bool RayDown(float x, float z, PxRaycastHit& hit)
    {
        // The ray starts at height 10 and reaches down to -90, so whatever a test wants to hit has
        // to lie below 10. The UV flag is asked for because the texture coordinate test reads u
        // and v from the hit. On a miss the caller's hit is left as it was.
        PxRaycastBuffer buffer;
        if (!GetDynamicsScene()->raycast(PxVec3(x, 10, z), PxVec3(0, -1, 0), 100, buffer,
                                         PxHitFlag::eDEFAULT | PxHitFlag::eUV) ||
            !buffer.hasBlock)
            return false;
        hit = buffer.block;
        return true;
    }

    // The same ray through the engine's query: its hit record.
    RaycastHit EngineRayDown(float x, float z)
    {
        // Start height, direction and reach match RayDown, so for the same x and z both report the
        // same surface and their face numbers can be compared. A miss fails the test but still
        // returns, with a zeroed hit.
        RaycastHit hit{};
        EXPECT_TRUE(GetPhysicsQuery().Raycast(Ray(Vector3f(x, 10, z), Vector3f(0, -1, 0)), hit, -1,
                                              kQueryTriggerUseGlobal, 100));
        return hit;
    }

    ScriptWorld world;
    PhysicsManager* manager = nullptr;
    GameObjectFactory objects;
    std::vector<Mesh*> meshes;
};

TEST_F(MeshColliderTest, AnAxisAlignedScaleSharesTheMeshCookAndASkewCooksOneOfItsOwn)
{
    Mesh* mesh = Cube();
    MeshCollider* collider = AddMeshCollider("floor", mesh, Vector3f(2, 1, 3));
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_TRUE(collider->IsUsingSharedKitMesh());
    PxTriangleMeshGeometry geometry = Triangles(*collider);
    // The shared mesh is cooked at the mesh's own size; the collider's scale travels in the
    // shape's geometry. That is what lets colliders of different positive scales use one cook.
    EXPECT_EQ(PxVec3(2, 1, 3), geometry.scale.scale);
    EXPECT_EQ(mesh->GetCollisionMesh(false), static_cast<PxBase*>(geometry.triangleMesh));

    // The kit numbers the cooked triangles; the engine's hit maps that
    // through the remap table to the mesh's own, past the dropped one.
    PxRaycastHit hit;
    // Divided by the scale, the point (-0.6, 1.2) is (-0.3, 0.4) on the unit cube. There z is
    // greater than x, so it lies on triangle 3, which is number 2 after the degenerate one is
    // dropped. The floor reaches 1 unit along x, so the ray at 1.1 further down misses.
    ASSERT_TRUE(RayDown(-0.6f, 1.2f, hit));
    EXPECT_NEAR(0.5f, hit.position.y, 1e-4f);
    EXPECT_NEAR(1.0f, hit.normal.y, 1e-4f);
    EXPECT_EQ(kTopTriangle - 1, hit.faceIndex);
    EXPECT_EQ(kTopTriangle, EngineRayDown(-0.6f, 1.2f).faceID);
    EXPECT_FALSE(RayDown(1.1f, 0, hit));

    // Turned under a non-uniformly scaled parent, the world scale has skew.
    GameObject* parent = objects.Make("parent");
    // The parent's scale alone is still axis aligned. With an unturned child of scale one the
    // world scale is (2, 1, 3), and the shared mesh can serve it; only the turn that follows
    // brings in skew.
    parent->GetTransform()->SetLocalScale(Vector3f(2, 1, 3));
    MeshCollider* skewed = AddMeshCollider("skewed", mesh, Vector3f::one, false, parent->GetTransform());
    EXPECT_TRUE(skewed->IsUsingSharedKitMesh());
    // The half angle is 0.3, so this turns the child 0.6 radians about Y. The parent then
    // stretches X and Z by different amounts across the child's turned axes, which three scale
    // factors along those axes cannot express.
    skewed->GetGameObject().GetTransform()->SetLocalRotation(Quaternionf(0, std::sin(0.3f), 0, std::cos(0.3f)));
    skewed->OnTransformChanged(0x8 | 0x2);
    EXPECT_FALSE(skewed->IsUsingSharedKitMesh());
    ASSERT_NE(nullptr, skewed->GetOwnedKitMesh());
    // The own cook has the skewed scale worked into its vertices already, so the geometry's scale
    // has to be one. Any other value would scale the mesh a second time.
    EXPECT_EQ(PxVec3(1, 1, 1), Triangles(*skewed).scale.scale);
    EXPECT_NE(mesh->GetCollisionMesh(false), static_cast<PxBase*>(Triangles(*skewed).triangleMesh));

    // Turned back, the shared mesh returns and the own cook is let go.
    skewed->GetGameObject().GetTransform()->SetLocalRotation(Quaternionf::identity);
    skewed->OnTransformChanged(0x8 | 0x2);
    EXPECT_TRUE(skewed->IsUsingSharedKitMesh());
    EXPECT_EQ(nullptr, skewed->GetOwnedKitMesh());
    EXPECT_EQ(mesh->GetCollisionMesh(false), static_cast<PxBase*>(Triangles(*skewed).triangleMesh));
    EXPECT_EQ(PxVec3(2, 1, 3), Triangles(*skewed).scale.scale);
}

// A hull follows its transform's scale the same way: the mesh's shared hull
// takes the new scale, and the shape stays.
TEST_F(MeshColliderTest, AHullTakesItsTransformsNewScaleOnTheSharedCook)
{
    Mesh* mesh = Cube();
    MeshCollider* collider = AddMeshCollider("crate", mesh, Vector3f(1, 1, 1), true);
    const PxShape* shape = collider->GetShape();
    ASSERT_NE(nullptr, shape);
    // No mesh is set again here: the transform's change alone has to reach the collider. The
    // untouched shape pointer shows that the geometry was changed on the existing shape.
    collider->GetGameObject().GetTransform()->SetLocalScale(Vector3f(2, 3, 4));
    EXPECT_EQ(shape, collider->GetShape());
    EXPECT_TRUE(collider->IsUsingSharedKitMesh());
    const PxConvexMeshGeometry hull = Hull(*collider);
    EXPECT_EQ(PxVec3(2, 3, 4), hull.scale.scale);
    EXPECT_EQ(mesh->GetCollisionMesh(true), static_cast<PxBase*>(hull.convexMesh));
}

TEST_F(MeshColliderTest, AMirroredAxisCooksItsOwnMeshWithTheWindingFlipped)
{
    // Seen from above, the top of a cube mirrored in X faces up only when the
    // cook flipped its winding; back faces do not stop rays.
    MeshCollider* collider = AddMeshCollider("mirrored", Cube(), Vector3f(-1, 2, 1));
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_FALSE(collider->IsUsingSharedKitMesh());
    PxRaycastHit hit;
    ASSERT_TRUE(RayDown(0.2f, 0.1f, hit));
    // The height is what proves the flip. The cube is scaled by 2 in Y, so its top is at 1 and its
    // bottom at -1. With the winding left as it was, the ray would pass the top as a back face and
    // stop at the bottom, whose normal would point up as well.
    EXPECT_NEAR(1.0f, hit.position.y, 1e-4f);
    EXPECT_NEAR(1.0f, hit.normal.y, 1e-4f);
}

TEST_F(MeshColliderTest, UnusableMeshesGiveNoShapeAndSayWhy)
{
    LogCapture log;
    // Four indices make one quad, so the index data is valid for its topology; it is the topology
    // itself that the collider refuses.
    const std::vector<UInt32> quad = {0, 1, 2, 3};
    MeshCollider* quads = AddMeshCollider("quads", MakeMesh(kCubeCorners, 8, quad, kPrimitiveQuads));
    EXPECT_EQ(nullptr, quads->GetShape());
    EXPECT_EQ(1, log.CountMessages("Please make sure you have unchecked \"Keep Quads\" on your model's Import "
                                   "Settings.",
                                   kLogTypeError));

    // A mesh cooked while readable (as at load) serves the shared path once
    // its data is gone, but no cook of a collider's own.
    Mesh* locked = Cube();
    // This call makes the shared cook while the vertices can still be read, and the mesh keeps it.
    // Once the flag below is cleared, a scale that the shared cook can serve needs no vertex data,
    // but the mirrored collider needs a cook of its own and gets no shape.
    ASSERT_NE(nullptr, locked->GetCollisionMesh(false));
    locked->m_IsReadable = false;
    EXPECT_NE(nullptr, AddMeshCollider("plain", locked)->GetShape());
    MeshCollider* mirrored = AddMeshCollider("mirrored", locked, Vector3f(-1, 2, 1));
    EXPECT_EQ(nullptr, mirrored->GetShape());
    EXPECT_EQ(1, log.CountMessages("This MeshCollider requires the mesh to be marked as readable in order to be "
                                   "usable with the given transform.",
                                   kLogTypeError));

    // Flat points make no hull (and the hull's failure names the mesh).
    const Vector3f flat[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // The three points make a proper triangle but all lie at y 0, so they enclose no volume for a
    // hull.
    const std::vector<UInt32> one = {0, 1, 2};
    Mesh* sheet = MakeMesh(flat, 3, one);
    sheet->SetName("sheet");
    EXPECT_EQ(nullptr, AddMeshCollider("sheet", sheet, Vector3f::one, true)->GetShape());
    EXPECT_EQ(1, log.CountMessages("Failed to create Convex Mesh from source mesh \"sheet\".", kLogTypeError));
}

TEST_F(MeshColliderTest, AScaleChangeNoMeshCanServeKeepsTheOldGeometry)
{
    // Mirroring a collider whose mesh lost its data needs a cook of its own,
    // which cannot be had: the shape keeps the shared mesh and its scale.
    LogCapture log;
    Mesh* locked = Cube();
    ASSERT_NE(nullptr, locked->GetCollisionMesh(false));
    locked->m_IsReadable = false;
    // A positive scale along the axes is served by the shared cook, so this collider starts with a
    // working shape although the mesh can no longer be read.
    MeshCollider* collider = AddMeshCollider("plain", locked, Vector3f(2, 1, 1));
    const PxShape* shape = collider->GetShape();
    ASSERT_NE(nullptr, shape);
    // Setting the scale tells the collider of the change.
    collider->GetGameObject().GetTransform()->SetLocalScale(Vector3f(-1, 2, 1));
    EXPECT_EQ(shape, collider->GetShape());
    EXPECT_TRUE(collider->IsUsingSharedKitMesh());
    EXPECT_EQ(locked->GetCollisionMesh(false), static_cast<PxBase*>(Triangles(*collider).triangleMesh));
    // Mesh and scale have to stay together. Had the new scale been written without a new cook, the
    // shape would hold the shared mesh under a mirroring scale.
    EXPECT_EQ(PxVec3(2, 1, 1), Triangles(*collider).scale.scale);
    EXPECT_EQ(1, log.CountMessages("Setting scale failed, ignoring request. Please check all scaling axes are "
                                   "non-zero.",
                                   kLogTypeWarning));
}

// A scale set on the transform reaches the shape's geometry in place, for a
// hull as for triangles: the same shape, the mesh's shared cook, the new scale.
TEST_F(MeshColliderTest, AScaleChangeRescalesTheShapeInPlace)
{
    Mesh* mesh = Cube();
    // Both rounds use one mesh, which keeps a triangle cook and a hull cook side by side. Each
    // collider has to end up on the cook of its own kind, so the expected pointer is asked for
    // with the matching flag.
    for (bool convex : {false, true})
    {
        SCOPED_TRACE(convex ? "convex" : "triangles");
        MeshCollider* collider = AddMeshCollider(convex ? "hull" : "plain", mesh, Vector3f::one, convex);
        const PxShape* shape = collider->GetShape();
        ASSERT_NE(nullptr, shape);
        collider->GetGameObject().GetTransform()->SetLocalScale(Vector3f(2, 1, 3));
        EXPECT_EQ(shape, collider->GetShape());
        EXPECT_TRUE(collider->IsUsingSharedKitMesh());
        if (convex)
        {
            EXPECT_EQ(PxVec3(2, 1, 3), Hull(*collider).scale.scale);
            EXPECT_EQ(mesh->GetCollisionMesh(true), static_cast<PxBase*>(Hull(*collider).convexMesh));
        }
        else
        {
            EXPECT_EQ(PxVec3(2, 1, 3), Triangles(*collider).scale.scale);
            EXPECT_EQ(mesh->GetCollisionMesh(false), static_cast<PxBase*>(Triangles(*collider).triangleMesh));
        }
    }
}

// Resetting takes the mesh filter's mesh; only an enabled collider on an
// active object builds its shape from it then.
TEST_F(MeshColliderTest, ResettingADisabledColliderTakesTheFiltersMeshWithoutAShape)
{
    Mesh* mesh = Cube();
    GameObject* go = objects.Make("filtered");
    MeshFilter* filter = CreateObject<MeshFilter>();
    go->AddComponentInternal(filter);
    filter->SetSharedMesh(mesh);
    MeshCollider* collider = CreateObject<MeshCollider>();
    go->AddComponentInternal(collider);
    // The order is the point: the collider is disabled before Reset, so Reset may store the mesh's
    // id but must not put a shape into the scene. Enabling it later builds the shape from that
    // stored id, without the mesh being set again.
    collider->SetEnabled(false);
    collider->Reset();
    EXPECT_EQ(mesh->GetInstanceID(), collider->GetSharedMeshInstanceID());
    EXPECT_EQ(nullptr, collider->GetShape());
    collider->SetEnabled(true);
    EXPECT_NE(nullptr, collider->GetShape());
}

TEST_F(MeshColliderTest, SkinWidthIsClampedByTheSetterAndTheConsistencyCheck)
{
    MeshCollider* collider = AddMeshCollider("hull", Cube(), Vector3f::one, true);
    const struct
    {
        float given, stored;
    } cases[] = {{0, 1e-20f}, {-3, 1e-20f}, {NAN, 1e-20f}, {0.25f, 0.25f}, {INFINITY, 3.4028233e38f}};
    // The smallest width kept is 1e-20, so zero and negative widths end there. NaN does too,
    // though it compares false with everything, so the clamp has to be written to choose the
    // minimum when its comparison fails. Infinity ends at the float just below the largest finite
    // one. The values are compared exactly, as the clamp returns its limits unchanged.
    for (const auto& c : cases)
    {
        collider->SetSkinWidth(c.given);
        EXPECT_EQ(c.stored, collider->GetSkinWidth()) << c.given;
    }
}

TEST_F(MeshColliderTest, ConcaveCollidersRefuseToBeTriggers)
{
    LogCapture log;
    MeshCollider* collider = AddMeshCollider("mesh", Cube());
    // The refusal leaves the flag off instead of storing it for later. After the collider turns
    // convex the trigger therefore has to be asked for again.
    collider->SetIsTrigger(true);
    EXPECT_FALSE(collider->GetIsTrigger());
    collider->SetConvex(true);
    collider->SetIsTrigger(true);
    EXPECT_TRUE(collider->GetIsTrigger());
    EXPECT_EQ(PxShapeFlag::eTRIGGER_SHAPE, collider->GetShape()->getFlags() & PxShapeFlag::eTRIGGER_SHAPE);
    // The rule holds from the other side too: a trigger cannot be turned concave, so convex stays
    // on. This is the second refusal, and together with the first it makes the two messages
    // counted below.
    collider->SetConvex(false);
    EXPECT_TRUE(collider->GetConvex());
    EXPECT_EQ(2, log.CountMessages("Triggers on concave MeshColliders are not supported", kLogTypeError));
}

TEST_F(MeshColliderTest, AConcaveColliderOnAMovingBodyWaitsForItToBeKinematic)
{
    GameObject* go = objects.Make("body");
    // The body is there before the collider gets its mesh and is not kinematic, so the concave
    // mesh is refused a shape. The reason is not logged at once but linked as a warning, which
    // leaves time to make the body kinematic before the next step.
    Rigidbody* body = CreateObject<Rigidbody>();
    go->AddComponentInternal(body);
    MeshCollider* collider = CreateObject<MeshCollider>();
    go->AddComponentInternal(collider);
    collider->SetSharedMesh(Cube()->GetInstanceID());
    EXPECT_EQ(nullptr, collider->GetShape());
    ASSERT_TRUE(collider->GetWarning().IsLinked());
    EXPECT_EQ(0, collider->GetWarning().severity);
    EXPECT_STREQ("Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Dazaz 5.\n"
                 "If you want to use a non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody "
                 "component.",
                 collider->GetWarning().message);
    // The step prints it as an error naming the collider's place and its mesh.
    {
        LogCapture log;
        // The step is what prints a warning that is still linked. The capture opens just before
        // it, so the one message counted comes from the step and not from the setup above.
        GetPhysicsManager().Simulate(0.02f);
        EXPECT_EQ(1, log.CountMessages("component. Scene hierarchy path \"body\", Mesh asset path \"\" Mesh name "
                                       "\"cube\"",
                                       kLogTypeError));
    }
    // Only the body is touched here. It has to make its colliders look again at their shapes: the
    // triangles are built now, and the waiting warning is taken off the list.
    body->SetIsKinematic(true);
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(PxGeometryType::eTRIANGLEMESH, collider->GetShape()->getGeometryType());
    EXPECT_FALSE(collider->GetWarning().IsLinked());
}

TEST_F(MeshColliderTest, AnInflatedHullIsCookedForTheColliderWithItsSkinWidth)
{
    MeshCollider* collider = AddMeshCollider("hull", Cube(), Vector3f::one, true);
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_TRUE(collider->IsUsingSharedKitMesh());
    EXPECT_EQ(0.0f, Hull(*collider).convexMesh->getInflation());
    // The cooking parameters are shared by every cook, so the default skin is read before any
    // inflated cook takes place. The check further down shows that the collider's 0.1 was used for
    // its own cook and then put back, so that later hulls do not inherit it.
    const float defaultSkin = GetCooking()->getParams().skinWidth;

    collider->SetInflateMesh(true);
    collider->SetSkinWidth(0.1f);
    EXPECT_FALSE(collider->IsUsingSharedKitMesh());
    EXPECT_FLOAT_EQ(0.1f, Hull(*collider).convexMesh->getInflation());
    EXPECT_EQ(defaultSkin, GetCooking()->getParams().skinWidth);
    PxRaycastHit hit;
    ASSERT_TRUE(RayDown(0, 0, hit));
    // The inflated hull stands out by the skin width: 0.5 for the cube's top plus 0.1 of skin
    // gives 0.6.
    EXPECT_NEAR(0.6f, hit.position.y, 1e-3f);
}

// The shape settings rebuild the shape only for an enabled collider: a
// disabled one stays out of the scene until it is enabled again.
TEST_F(MeshColliderTest, ShapeSettingsOfADisabledColliderLeaveItOutOfTheScene)
{
    // One row per setting: the state the collider starts in and the setter that is tried on it
    // while it is disabled. The skin width row starts convex and inflated, because the width goes
    // into the cook only for an inflated hull.
    struct Case
    {
        const char* setting;
        bool convex, inflate;
        void (*change)(MeshCollider&);
    };
    const Case cases[] = {
        {"convex", false, false, [](MeshCollider& c) { c.SetConvex(true); }},
        {"inflate", true, false, [](MeshCollider& c) { c.SetInflateMesh(true); }},
        {"skin width", true, true, [](MeshCollider& c) { c.SetSkinWidth(0.1f); }},
    };
    for (const Case& c : cases)
    {
        MeshCollider* collider = AddMeshCollider(c.setting, Cube(), Vector3f::one, c.convex);
        collider->SetInflateMesh(c.inflate);
        PxRaycastHit hit;
        // Seeing the shape in the scene first gives the later miss its meaning: the ray does hit
        // this place while the collider is enabled.
        ASSERT_TRUE(RayDown(0, 0, hit)) << c.setting;
        collider->SetEnabled(false);
        ASSERT_EQ(nullptr, collider->GetShape()) << c.setting;
        c.change(*collider);
        EXPECT_EQ(nullptr, collider->GetShape()) << c.setting;
        EXPECT_FALSE(RayDown(0, 0, hit)) << c.setting;
        // Enabled again, the shape comes back with the new setting.
        collider->SetEnabled(true);
        ASSERT_NE(nullptr, collider->GetShape()) << c.setting;
        EXPECT_TRUE(RayDown(0, 0, hit)) << c.setting;
        // Every round puts its collider at the origin and none is deleted before the end of the
        // test. Left enabled, this one would stop the next round's ray and break its check for a
        // miss.
        collider->SetEnabled(false);
    }
}

TEST_F(MeshColliderTest, AHullOverTheVertexLimitNeedsInflation)
{
    // A ring of 300 points on a circle, top and bottom: 600 hull vertices.
    std::vector<Vector3f> points;
    std::vector<UInt32> indices;
    const int n = 300;
    for (int i = 0; i < n; ++i)
    {
        const float a = 6.2831853f * i / n;
        points.push_back(Vector3f(std::cos(a), 0, std::sin(a)));
        points.push_back(Vector3f(std::cos(a), 1, std::sin(a)));
    }
    for (int i = 0; i < n; ++i)
    {
        // Point i has its bottom vertex at 2i and its top vertex at 2i + 1. The modulo closes the
        // ring: for i = 299, a is 598 and b is 0. Each step adds the two triangles of one wall
        // panel; the open ends do not matter, since a hull is made from the points.
        const UInt32 a = 2 * i, b = 2 * ((i + 1) % n);
        indices.insert(indices.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
    LogCapture log;
    Mesh* disc = MakeMesh(points.data(), static_cast<UInt32>(points.size()), indices);
    MeshCollider* collider = AddMeshCollider("disc", disc, Vector3f::one, true);
    EXPECT_EQ(nullptr, collider->GetShape());
    EXPECT_EQ(1, log.CountMessages("Alternatively turn on Inflate Mesh", kLogTypeError));
    // Turning inflation on is enough to try the cook again, with no need to set the mesh a second
    // time. The inflated hull has to come out within 256 vertices, although 600 points went in.
    collider->SetInflateMesh(true);
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_LE(Hull(*collider).convexMesh->getNbVertices(), 256u);
}

TEST_F(MeshColliderTest, MeshMessagesDropTheShapeOrLetTheSameMeshComeBack)
{
    Mesh* mesh = Cube();
    MeshCollider* collider = AddMeshCollider("floor", mesh);
    // A freed shape's memory may come back for the next one, so a shape is
    // told from its successor by a rest offset only the test sets.
    constexpr float kMarked = 0.125f;
    // The collider must have a shape when this is called. A rebuilt shape starts with a rest
    // offset other than the mark, so false means that the shape was replaced.
    const auto marked = [&] { return collider->GetShape()->getRestOffset() == kMarked; };
    ASSERT_NE(nullptr, collider->GetShape());
    collider->GetShape()->setRestOffset(kMarked);
    // The same mesh again changes nothing until the mesh says it changed.
    collider->SetSharedMesh(mesh->GetInstanceID());
    EXPECT_TRUE(marked());
    // This message makes the collider forget that its shape is up to date. Without it, setting the
    // same mesh id is taken as no change, as the lines above show; with it, the same call builds a
    // new shape.
    collider->OnDidModifyMesh();
    collider->SetSharedMesh(mesh->GetInstanceID());
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_FALSE(marked());

    // Moved vertices: the shared cook is out of date, so the collider cooks
    // the new ones for itself.
    Vector3f doubled[8];
    for (int i = 0; i < 8; ++i)
        doubled[i] = kCubeCorners[i] * 2.0f;
    mesh->SetVertices(doubled, 8);
    // The test does not settle whether the old shape is still there right after the vertices
    // moved. If it is, it is marked, so that the check below can tell it from the new one.
    if (collider->GetShape() != nullptr)
        collider->GetShape()->setRestOffset(kMarked);
    collider->SetSharedMesh(mesh->GetInstanceID());
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_FALSE(marked());
    EXPECT_FALSE(collider->IsUsingSharedKitMesh());
    PxRaycastHit hit;
    // At x 0.8 the ray is outside the old cube, which ended at 0.5, and inside the doubled one,
    // which reaches 1. A hit at height 1 can therefore come only from the new vertices.
    ASSERT_TRUE(RayDown(0.8f, 0.1f, hit));
    EXPECT_NEAR(1.0f, hit.position.y, 1e-4f);

    Object::Delete(mesh);
    // The mesh was deleted by hand, so the list is emptied to keep TearDown from deleting it
    // again. The list holds just this one mesh here, so clearing it loses nothing else.
    meshes.clear();
    EXPECT_EQ(nullptr, collider->GetShape());
}

TEST_F(MeshColliderTest, AControllerLandsAndStopsOnTheTriangles)
{
    // The floor's top is at 0.5. The wall is 4 high and 1 thick and is centred at (0, 2, 5), so it
    // stands from y 0 to 4 and its near face is at z 4.5.
    AddMeshCollider("floor", Cube(), Vector3f(40, 1, 40));
    MeshCollider* wall = AddMeshCollider("wall", Cube(), Vector3f(40, 4, 1));
    wall->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 2, 5));
    GameObject* player = objects.Make("player");
    player->GetTransform()->SetPosition(Vector3f(0, 2, 0));
    CharacterController* controller = CreateObject<CharacterController>();
    // The radius is set before the component is added, so the kit controller is made with it.
    controller->SetRadius(0.5f);
    player->AddComponentInternal(controller);
    ASSERT_NE(nullptr, controller->GetKitController());
    EXPECT_EQ(PxControllerCollisionFlag::eCOLLISION_DOWN, controller->Move(Vector3f(0, -3, 0)));
    EXPECT_NEAR(1.5f, player->GetTransform()->GetPosition().y, 0.1f);
    // Forty moves of 0.2 ask for 8 units forward, twice the way to the wall, so the controller is
    // stopped by the triangles and not by running out of moves. The small downward part keeps it
    // on the floor; the last check shows that it neither climbed nor sank while pushing.
    for (int i = 0; i < 40; ++i)
        controller->Move(Vector3f(0, -0.05f, 0.2f));
    // The wall's face at z 4.5 stops the capsule of radius 0.5.
    EXPECT_NEAR(4.0f, player->GetTransform()->GetPosition().z, 0.1f);
    EXPECT_NEAR(1.5f, player->GetTransform()->GetPosition().y, 0.1f);
}

TEST_F(MeshColliderTest, SweepsOverlapsAndBodiesMeetTheCookedShapes)
{
    MeshCollider* floor = AddMeshCollider("floor", Cube(), Vector3f(20, 1, 20));
    MeshCollider* hull = AddMeshCollider("hull", Cube(), Vector3f(1, 1, 1), true);
    // The hull is moved after its shape was made, so the queries also depend on the new position
    // reaching the scene. It then spans x 4.5 to 5.5 and y 0.5 to 1.5, standing right on the
    // floor.
    hull->GetGameObject().GetTransform()->SetPosition(Vector3f(5, 1, 0));
    ASSERT_NE(nullptr, floor->GetShape());
    ASSERT_NE(nullptr, hull->GetShape());

    // The distance is how far the sphere's centre travels before it touches: 3 - 0.25 - 0.5 = 2.25
    // onto the floor and 3 - 0.25 - 1.5 = 1.25 onto the hull. A sweep that starts in contact
    // reports 0.
    struct Case
    {
        PxVec3 from;
        float expectedDistance;
        const Collider* expected;
    } cases[] = {
        {PxVec3(0, 3, 0), 2.25f, floor}, // sphere of 0.25 onto the triangles at 0.5
        {PxVec3(5, 3, 0), 1.25f, hull},  // onto the hull's top at 1.5
        {PxVec3(5, 1, 0), 0.0f, hull},   // starting inside the hull
    };
    for (const Case& c : cases)
    {
        PxSweepBuffer buffer;
        ASSERT_TRUE(
            GetDynamicsScene()->sweep(PxSphereGeometry(0.25f), PxTransform(c.from), PxVec3(0, -1, 0), 10, buffer))
            << c.from.x << "," << c.from.y;
        EXPECT_NEAR(c.expectedDistance, buffer.block.distance, 2e-3f) << c.from.x << "," << c.from.y;
        // The shape's user data holds the collider as a Collider pointer, the same type the table
        // uses, so the two addresses can be compared directly.
        EXPECT_EQ(c.expected, buffer.block.shape->userData);
    }

    PxOverlapBufferN<4> touching;
    // With no blocking hits the overlap goes on past the first shape and reports each one as a
    // touch, which is needed to count two of them.
    PxQueryFilterData touches(PxQueryFlag::eSTATIC | PxQueryFlag::eNO_BLOCK);
    // The box spans x 4.6 to 5.2 and y 0.3 to 0.9, so it crosses the floor's surface at 0.5 and
    // reaches into the hull above it. The second box spans y 0.9 to 1.5 and ends at x 2.3, above
    // the floor and short of the hull.
    EXPECT_TRUE(GetDynamicsScene()->overlap(PxBoxGeometry(0.3f, 0.3f, 0.3f), PxTransform(PxVec3(4.9f, 0.6f, 0)),
                                            touching, touches));
    EXPECT_EQ(2u, touching.nbTouches);
    PxOverlapBufferN<4> clear;
    EXPECT_FALSE(
        GetDynamicsScene()->overlap(PxBoxGeometry(0.3f, 0.3f, 0.3f), PxTransform(PxVec3(2, 1.2f, 0)), clear, touches));

    // A falling box comes to rest on the triangles.
    GameObject* crate = objects.Make("crate");
    crate->GetTransform()->SetPosition(Vector3f(0, 2, 0));
    crate->AddComponentInternal(CreateObject<Rigidbody>());
    BoxCollider* box = CreateObject<BoxCollider>();
    crate->AddComponentInternal(box);
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    // So does a convex mesh on a body of its own.
    GameObject* rock = objects.Make("rock");
    rock->GetTransform()->SetPosition(Vector3f(-3, 3, 0));
    rock->AddComponentInternal(CreateObject<Rigidbody>());
    MeshCollider* rockHull = CreateObject<MeshCollider>();
    rock->AddComponentInternal(rockHull);
    // Convex comes before the mesh because this body is not kinematic, and a concave mesh on it
    // would get no shape. The mesh is the floor's, first in the fixture's list, so one mesh serves
    // as triangles and as a hull here.
    rockHull->SetConvex(true);
    rockHull->SetSharedMesh(meshes.front()->GetInstanceID());
    ASSERT_NE(nullptr, rockHull->GetShape());
    EXPECT_NE(nullptr, rockHull->GetAttachedRigidbody());
    // 120 steps of a sixtieth make two seconds, time for both bodies to fall and settle. Each is a
    // cube of half size 0.5 on a floor whose top is at 0.5, so its centre comes to rest at 1.
    for (int i = 0; i < 120; ++i)
        manager->Simulate(1.0f / 60.0f);
    EXPECT_NEAR(1.0f, body->GetPosition().y, 0.05f);
    EXPECT_NEAR(1.0f, rock->QueryComponent<Rigidbody>()->GetPosition().y, 0.05f);
}

TEST_F(MeshColliderTest, RayHitsOnTheMeshGiveItsTextureCoordinates)
{
    // Texture coordinates that name each corner's place on the top face.
    Mesh* mesh = Cube();
    // Each corner gets (x + 0.5, z + 0.5). Interpolated across the flat top, the coordinate at any
    // local point follows the same formula, so the ray at (-0.3, 0.2) expects (0.2, 0.7). The
    // mirrored row hits world x 0.3, which is local x -0.3, and so expects 0.2 again.
    std::vector<float> uv;
    for (const Vector3f& c : kCubeCorners)
        uv.insert(uv.end(), {c.x + 0.5f, c.z + 0.5f});
    mesh->SetUv(0, uv.data(), 2, 8);
    struct Case
    {
        Vector3f scale;
        float x, z;
        Vector2f expected;
    } cases[] = {
        {Vector3f(1, 1, 1), -0.3f, 0.2f, Vector2f(0.2f, 0.7f)},
        {Vector3f(1, 1, 1), 0.3f, -0.1f, Vector2f(0.8f, 0.4f)},
        // Mirrored in X, the cook flipped the winding; the corners keep
        // their coordinates.
        {Vector3f(-1, 2, 1), 0.3f, 0.3f, Vector2f(0.2f, 0.8f)},
    };
    for (const Case& c : cases)
    {
        MeshCollider* collider = AddMeshCollider("textured", mesh, c.scale);
        PxRaycastHit hit;
        ASSERT_TRUE(RayDown(c.x, c.z, hit)) << c.x;
        const RaycastHit engineHit = EngineRayDown(c.x, c.z);
        ASSERT_EQ(collider, engineHit.collider) << c.x;
        // The barycentric u and v come from the kit's hit and the triangle number from the
        // engine's. They have to describe the same triangle, and the number has to be the mesh's
        // own, after the remap; the kit's would be one too low and would read other corners.
        const Vector2f coordinate = GetPhysicsQuery().CalculateRaycastTexCoord(
            collider, Vector2f(hit.u, hit.v), Vector3f(hit.position.x, hit.position.y, hit.position.z),
            static_cast<int>(engineHit.faceID), 0);
        EXPECT_NEAR(c.expected.x, coordinate.x, 1e-4f) << c.x;
        EXPECT_NEAR(c.expected.y, coordinate.y, 1e-4f) << c.x;
        // A triangle the mesh does not have, and no collider, answer zero.
        EXPECT_EQ(Vector2f(0, 0),
                  GetPhysicsQuery().CalculateRaycastTexCoord(collider, Vector2f(0.5f, 0.5f), Vector3f::zero, 99, 0));
        EXPECT_EQ(Vector2f(0, 0),
                  GetPhysicsQuery().CalculateRaycastTexCoord(nullptr, Vector2f(0.5f, 0.5f), Vector3f::zero, 3, 0));
        // Each round puts a new collider at the origin. The old one has to go first, or it could
        // take the next round's ray and the check on the hit collider would fail.
        objects.DeleteAll();
    }
}

TEST_F(MeshColliderTest, ClosestPointNeedsAConvexMesh)
{
    LogCapture log;
    MeshCollider* hull = AddMeshCollider("hull", Cube(), Vector3f(2, 2, 2), true);
    // The hull is a cube of half size 1, so the point at x 3 comes back to the face at 1 and keeps
    // its y of 0.5. A point already inside is its own closest point and is returned exactly.
    const Vector3f closest =
        GetPhysicsQuery().ClosestPoint(*hull, Vector3f(0, 0, 0), Quaternionf::identity, Vector3f(3, 0.5f, 0));
    EXPECT_NEAR(1.0f, closest.x, 2e-3f);
    EXPECT_NEAR(0.5f, closest.y, 2e-3f);
    EXPECT_EQ(Vector3f(0.2f, 0.1f, 0),
              GetPhysicsQuery().ClosestPoint(*hull, Vector3f::zero, Quaternionf::identity, Vector3f(0.2f, 0.1f, 0)));
    // A concave mesh is not measured: the given point comes back unchanged, with one warning. The
    // two hull queries before it must add none, or the count would be higher.
    MeshCollider* concave = AddMeshCollider("concave", Cube());
    EXPECT_EQ(Vector3f(3, 0, 0),
              GetPhysicsQuery().ClosestPoint(*concave, Vector3f::zero, Quaternionf::identity, Vector3f(3, 0, 0)));
    EXPECT_EQ(1, log.CountMessages("Physics.ClosestPoint can only be used with a BoxCollider", kLogTypeWarning));
}

TEST_F(MeshColliderTest, InternalCallsReachTheComponent)
{
    Mesh* mesh = Cube();
    MeshCollider* native = AddMeshCollider("mesh", mesh);
    // Calls on the wrapper have to reach the same component as the native pointer, so a value set
    // on one side is read on the other, and the setters' rules, such as the smallest skin width,
    // hold for both.
    auto* managed = static_cast<DazazEngine::MeshCollider*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, managed);
    EXPECT_EQ(static_cast<void*>(GetScriptingWrapper(mesh)), static_cast<void*>(managed->get_sharedMesh()));
    managed->set_convex(true);
    EXPECT_TRUE(native->GetConvex());
    EXPECT_EQ(PxGeometryType::eCONVEXMESH, native->GetShape()->getGeometryType());
    managed->set_inflateMesh(true);
    EXPECT_TRUE(managed->get_inflateMesh());
    managed->set_skinWidth(0);
    EXPECT_EQ(1e-20f, managed->get_skinWidth());
    EXPECT_TRUE(managed->get_convex());
    managed->set_sharedMesh(nullptr);
    EXPECT_EQ(nullptr, native->GetShape());

    // This managed object was made on its own, with no native component behind it. Getter and
    // setter both have to raise instead of using a null native pointer.
    auto* gone = ro2ded::New<DazazEngine::MeshCollider>();
    ExpectManagedRaise<System::NullReferenceException>([&] { gone->get_convex(); });
    ExpectManagedRaise<System::NullReferenceException>([&] { gone->set_sharedMesh(nullptr); });
}

TEST_F(MeshColliderTest, KitQueriesRefuseMeshGeometriesWithoutAMeshOrAScale)
{
    MeshCollider* collider = AddMeshCollider("mesh", Cube());
    // The mesh is borrowed from the collider, which stays alive for the whole test, so the last
    // two geometries are refused for their scale and not for their mesh.
    PxTriangleMesh* triangles = Triangles(*collider).triangleMesh;
    const PxTriangleMeshGeometry geometries[] = {
        PxTriangleMeshGeometry(),
        PxTriangleMeshGeometry(triangles, PxMeshScale(PxVec3(1, 0, 1))),
        PxTriangleMeshGeometry(triangles, PxMeshScale(PxVec3(1, NAN, 1))),
    };
    const PxTransform pose;
    for (const PxTriangleMeshGeometry& geometry : geometries)
    {
        PxRaycastHit hit;
        EXPECT_EQ(0u, PxGeometryQuery::raycast(PxVec3(0, 5, 0), PxVec3(0, -1, 0), geometry, pose, 10,
                                               PxHitFlag::eDEFAULT, 1, &hit));
        PxSweepHit sweep;
        EXPECT_FALSE(PxGeometryQuery::sweep(PxVec3(0, -1, 0), 10, PxSphereGeometry(0.5f), PxTransform(PxVec3(0, 5, 0)),
                                            geometry, pose, sweep));
        EXPECT_FALSE(PxGeometryQuery::overlap(PxSphereGeometry(0.5f), pose, geometry, pose));
        // A refused geometry still has to give bounds. They collapse to a single point, so nothing
        // read from them has an extent.
        const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(geometry, pose);
        EXPECT_EQ(bounds.minimum, bounds.maximum);
    }
    // The hit pointer is null although room for one hit is announced. The missing mesh has to be
    // noticed before anything is written there.
    EXPECT_EQ(0u, PxGeometryQuery::raycast(PxVec3(0, 5, 0), PxVec3(0, -1, 0), PxConvexMeshGeometry(), pose, 10,
                                           PxHitFlag::eDEFAULT, 1, nullptr));
    PxRaycastHit hit;
    EXPECT_EQ(0u, PxGeometryQuery::raycast(PxVec3(0, 5, 0), PxVec3(0, -1, 0), PxConvexMeshGeometry(), pose, 10,
                                           PxHitFlag::eDEFAULT, 1, &hit));
    EXPECT_EQ(0.0f, PxGeometryQuery::pointDistance(PxVec3(3, 0, 0), PxConvexMeshGeometry(), pose));
}

TEST_F(MeshColliderTest, CollisionBytesStoredWithAMeshAreUsedOnceThereIsAPhysicsModule)
{
    // The bytes describe a cube twice the mesh's size, so the ray tells
    // which one the collider got.
    Vector3f doubled[8];
    for (int i = 0; i < 8; ++i)
        doubled[i] = kCubeCorners[i] * 2.0f;
    dynamic_array<UInt8> baked(kMemTempAlloc);
    ASSERT_TRUE(CookCollisionMeshToBytes(*MakeMesh(doubled, 8, kCubeTriangles), false, false, false, baked));
    // Written from a mesh that holds no baked bytes, these bytes serve as the template into which
    // the baked array is put below.
    const std::vector<UInt8> plain = serialize_test::WriteObjectBytes(*Cube());
    // The stored form ends with the two baked arrays, here empty.
    ASSERT_GE(plain.size(), 8u);
    ASSERT_EQ(std::vector<UInt8>(8, 0), std::vector<UInt8>(plain.end() - 8, plain.end()));
    // Drops the last four bytes, the empty second array's count, and writes that array anew: a
    // count, then the first kept bytes of the cook. The first array stays empty. Sizes are rounded
    // up to a multiple of four, so 101 bytes become 104. The count matches what is really there,
    // so a cut cook still reads as a valid mesh and only the kit can notice the damage.
    auto withTriangles = [&](size_t kept)
    {
        std::vector<UInt8> bytes(plain.begin(), plain.end() - 4);
        const UInt32 count = static_cast<UInt32>(kept);
        bytes.insert(bytes.end(), reinterpret_cast<const UInt8*>(&count), reinterpret_cast<const UInt8*>(&count) + 4);
        bytes.insert(bytes.end(), baked.begin(), baked.begin() + kept);
        bytes.resize((bytes.size() + 3) & ~size_t(3), 0);
        return bytes;
    };
    // The whole cook gives the doubled cube with its top at 1. Half of it cannot be used, so the
    // collider falls back to cooking the mesh's own vertices, whose top is at 0.5.
    struct Case
    {
        size_t kept;
        float top;
    } cases[] = {{baked.size(), 1.0f}, {baked.size() / 2, 0.5f}};
    for (const Case& c : cases)
    {
        LogCapture log;
        // Read while no physics module is there: the bytes are kept.
        IPhysics* module = GetPhysicsModule();
        SetPhysicsModule(nullptr);
        Mesh* read = CreateObject<Mesh>();
        meshes.push_back(read);
        const bool ok = serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, withTriangles(c.kept));
        // The module is put back before the result is asserted. A failed assertion leaves the test
        // at once, and the other tests would otherwise run with no physics module.
        SetPhysicsModule(module);
        ASSERT_TRUE(ok);
        AddMeshCollider("stored", read);
        PxRaycastHit hit;
        ASSERT_TRUE(RayDown(0.1f, 0.2f, hit));
        EXPECT_NEAR(c.top, hit.position.y, 1e-4f) << c.kept;
        // Damaged bytes are named by the kit, then the mesh is cooked.
        EXPECT_EQ(c.kept == baked.size() ? 0 : 1,
                  log.CountMessages("the data is not a cooked triangle mesh", kLogTypeError));
        objects.DeleteAll();
    }
}

// A mesh read and written again stores the baked collision bytes it was read
// with, whether or not a physics module used them; changed geometry drops
// them, as they no longer describe it.
TEST_F(MeshColliderTest, BakedCollisionBytesSurviveAReadAndWrite)
{
    dynamic_array<UInt8> convexBytes(kMemTempAlloc), triangleBytes(kMemTempAlloc);
    ASSERT_TRUE(CookCollisionMeshToBytes(*Cube(), true, false, false, convexBytes));
    ASSERT_TRUE(CookCollisionMeshToBytes(*Cube(), false, false, false, triangleBytes));
    const std::vector<UInt8> plain = serialize_test::WriteObjectBytes(*Cube());
    // The stored form ends with the two baked arrays, here empty.
    ASSERT_EQ(std::vector<UInt8>(8, 0), std::vector<UInt8>(plain.end() - 8, plain.end()));
    // Both empty counts are cut off, then the arrays are added in the order they are stored in:
    // hull first, triangles second. Each is padded to four bytes on its own, so the second count
    // starts on a multiple of four.
    std::vector<UInt8> stored(plain.begin(), plain.end() - 8);
    for (const dynamic_array<UInt8>* baked : {&convexBytes, &triangleBytes})
    {
        const UInt32 count = static_cast<UInt32>(baked->size());
        stored.insert(stored.end(), reinterpret_cast<const UInt8*>(&count), reinterpret_cast<const UInt8*>(&count) + 4);
        stored.insert(stored.end(), baked->begin(), baked->end());
        stored.resize((stored.size() + 3) & ~size_t(3), 0);
    }
    IPhysics* module = GetPhysicsModule();
    for (bool withPhysics : {true, false})
    {
        SCOPED_TRACE(withPhysics ? "with physics" : "without physics");
        SetPhysicsModule(withPhysics ? module : nullptr);
        Mesh* read = CreateObject<Mesh>();
        meshes.push_back(read);
        const bool ok = serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, stored);
        // After a failed read nothing is written, so the second read gets an empty buffer and
        // fails too. The assertions on both come only after the module is back in place.
        const std::vector<UInt8> written = ok ? serialize_test::WriteObjectBytes(*read) : std::vector<UInt8>();
        Mesh* again = CreateObject<Mesh>();
        meshes.push_back(again);
        const bool okAgain = serialize_test::ReadObjectBytes<BinaryReadTransfer>(*again, written);
        SetPhysicsModule(module);
        ASSERT_TRUE(ok);
        EXPECT_EQ(stored, written);
        ASSERT_TRUE(okAgain);
        EXPECT_EQ(stored, serialize_test::WriteObjectBytes(*again));
        // The read mesh collides with its baked form.
        AddMeshCollider("read", again);
        PxRaycastHit hit;
        ASSERT_TRUE(RayDown(0.1f, 0.2f, hit));
        EXPECT_NEAR(0.5f, hit.position.y, 1e-4f);
        objects.DeleteAll();

        // New positions: the bytes baked from the old ones are not stored.
        std::vector<Vector3f> moved(kCubeCorners, kCubeCorners + 8);
        for (Vector3f& corner : moved)
            corner *= 3.0f;
        // Only positions change, so the vertex count and the other stored data keep their size.
        // The same total size as the plain mesh, with eight zero bytes at the end, means that both
        // baked arrays are empty again.
        read->SetVertices(moved.data(), moved.size());
        const std::vector<UInt8> changed = serialize_test::WriteObjectBytes(*read);
        EXPECT_EQ(plain.size(), changed.size());
        EXPECT_EQ(std::vector<UInt8>(8, 0), std::vector<UInt8>(changed.end() - 8, changed.end()));
    }
}

// Cooked bytes are outside input once stored with a mesh: whatever they
// hold, the kit makes a mesh only of whole, consistent data.
TEST_F(MeshColliderTest, CookedBytesRoundTripAndDamagedOnesAreRefused)
{
    Mesh* mesh = Cube();
    for (bool convex : {false, true})
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        ASSERT_TRUE(CookCollisionMeshToBytes(*mesh, convex, false, false, bytes));
        PxBase* made = CreateKitMeshFromBytes(convex, bytes.data(), bytes.size());
        ASSERT_NE(nullptr, made) << convex;
        if (!convex)
        {
            const PxTriangleMesh* triangles = static_cast<PxTriangleMesh*>(made);
            EXPECT_EQ(12u, triangles->getNbTriangles());
            // The table is indexed by the kept triangle and holds the original one: entry 2 holds
            // 3. The engine's face numbers depend on it, so it has to survive being stored.
            EXPECT_EQ(kTopTriangle, triangles->getTrianglesRemap()[kTopTriangle - 1]);
        }
        // A mesh made from bytes belongs to the caller and has to be released here, since no
        // collider took it.
        made->release();

        LogCapture log;
        // The other kind, every shorter prefix, and counts or indices past
        // the data.
        EXPECT_EQ(nullptr, CreateKitMeshFromBytes(!convex, bytes.data(), bytes.size()));
        // Lengths are sampled in steps of seven: 1, 8, 15 and so on, below the full size. An odd
        // step puts the cuts at varying places within the four-byte values.
        for (size_t size = 1; size < bytes.size(); size += 7)
            EXPECT_EQ(nullptr, CreateKitMeshFromBytes(convex, bytes.data(), size)) << size;
        dynamic_array<UInt8> damaged(bytes);
        // Written over the four bytes at offset 8, among the header's counts. Even at four bytes
        // an element this count needs more than 32 bits, so a length check done in 32 bits could
        // wrap and let it through.
        const UInt32 huge = 0x7FFFFFFFu;
        std::memcpy(damaged.data() + 8, &huge, 4);
        EXPECT_EQ(nullptr, CreateKitMeshFromBytes(convex, damaged.data(), damaged.size()));
        if (!convex)
        {
            // The first index of the first triangle, after the header (tag,
            // version, counts, flags) and eight vertices.
            damaged = bytes;
            // Eight vertices have the indices 0 to 7, so 8 is the first one out of range. It goes
            // to offset 20 + 8 * 12 = 116, past the 20 header bytes and eight vertices of three
            // floats. The copy above restored the count first, so the index is the only damage.
            const UInt32 past = 8;
            std::memcpy(damaged.data() + 20 + 8 * 12, &past, 4);
            EXPECT_EQ(nullptr, CreateKitMeshFromBytes(convex, damaged.data(), damaged.size()));
        }
    }
}
// Mesh colliders from a scene the writer stored: their fields and the mesh
// reference come through the transfer, and the load-time wake-up makes the
// shapes.
class MeshColliderSceneTest : public MeshColliderTest
{
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the persistent manager exists only
        // while the world and the physics manager do.
        MeshColliderTest::SetUp();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // Loaded objects belong to neither the factory nor the mesh list, so they are deleted
        // here. That happens while the physics manager is still in place for the colliders to
        // leave the scene.
        DeleteLoadedSceneObjects(loaded);
        CleanupPersistentManager();
        MeshColliderTest::TearDown();
    }
    std::vector<Object*> loaded;
};

TEST_F(MeshColliderSceneTest, LoadedCollidersShareOrCookTheirStoredMesh)
{
    LogCapture log;
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    {
        // The originals live only in this block. They are written, then deleted before the load,
        // so whatever the checks and rays find afterwards comes from the file.
        Mesh* mesh = Cube();
        GameObjectFactory written;
        std::vector<std::pair<SInt64, Object*>> stored = {{1, mesh}};
        const struct
        {
            const char* name;
            Vector3f position, scale;
            bool convex, inflate;
        } colliders[] = {{"floor", {0, 0, 0}, {20, 1, 20}, false, false}, {"hull", {0, 3, 0}, {1, 1, 1}, true, true}};
        SInt64 local = 10;
        std::vector<GameObject*> made;
        for (const auto& c : colliders)
        {
            GameObject* go = written.Make(c.name, false);
            go->GetTransform()->SetPosition(c.position);
            go->GetTransform()->SetLocalScale(c.scale);
            MeshCollider* collider = CreateObject<MeshCollider>();
            collider->Reset();
            // The collider is added without being woken, and its fields are set next. The objects
            // are activated only just before the write, so that they are stored as active and
            // their colliders build shapes when loaded.
            go->AddComponentNoAwake(collider);
            collider->SetConvex(c.convex);
            collider->SetInflateMesh(c.inflate);
            collider->SetSkinWidth(0.05f);
            collider->SetSharedMesh(mesh->GetInstanceID());
            stored.push_back({local, go});
            stored.push_back({local + 1, go->GetTransform()});
            stored.push_back({local + 2, collider});
            local += 10;
            made.push_back(go);
        }
        for (GameObject* go : made)
            go->SetActive(true);
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), stored));
        written.DeleteAll();
        Object::Delete(mesh);
        meshes.clear();
    }
    // The loaded objects come back in this order, which fixes the indices used below: 0 is the
    // mesh, 3 the floor's collider (id 12) and 6 the hull's (id 22). Adding an object to the
    // file's list here shifts them.
    const SInt64 locals[] = {1, 10, 11, 12, 20, 21, 22};
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 7);
    ASSERT_EQ(7u, loaded.size());
    for (Object* object : loaded)
        ASSERT_NE(nullptr, object);
    ASSERT_TRUE(loaded[3]->Is<MeshCollider>());
    ASSERT_TRUE(loaded[6]->Is<MeshCollider>());
    const MeshCollider* floor = static_cast<MeshCollider*>(loaded[3]);
    const MeshCollider* hull = static_cast<MeshCollider*>(loaded[6]);
    // The loaded mesh has an instance id of its own, so the stored reference has to be resolved to
    // the new object and not kept as the old number.
    EXPECT_EQ(loaded[0]->GetInstanceID(), floor->GetSharedMeshInstanceID());
    ASSERT_NE(nullptr, floor->GetShape());
    EXPECT_TRUE(floor->IsUsingSharedKitMesh());
    EXPECT_EQ(PxVec3(20, 1, 20), Triangles(*floor).scale.scale);
    ASSERT_NE(nullptr, hull->GetShape());
    EXPECT_TRUE(hull->GetConvex());
    EXPECT_TRUE(hull->GetInflateMesh());
    EXPECT_EQ(0.05f, hull->GetSkinWidth());
    EXPECT_FALSE(hull->IsUsingSharedKitMesh());
    EXPECT_FLOAT_EQ(0.05f, Hull(*hull).convexMesh->getInflation());

    PxRaycastHit hit;
    ASSERT_TRUE(RayDown(0, 0, hit));
    // The hull is centred at 3 with half size 0.5 and a skin of 0.05, so its top is at 3.55. The
    // ray at (5, 5) passes beside it and reaches the floor's top at 0.5.
    EXPECT_NEAR(3.55f, hit.position.y, 1e-3f);
    ASSERT_TRUE(RayDown(5, 5, hit));
    EXPECT_NEAR(0.5f, hit.position.y, 1e-4f);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}
} // namespace mesh_collider_tests
