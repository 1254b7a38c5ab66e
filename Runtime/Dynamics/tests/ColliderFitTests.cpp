/*
 * Checks how colliders size themselves from the mesh their game object draws, along three paths: a
 * reset, a controller added as a script adds it, and the ready-made primitives. The fixture builds
 * one mesh whose bounds differ on each axis, so that a mixed-up axis gives a wrong number. Make
 * hangs it on an object, and Fit adds a collider there and resets it; the tests then compare the
 * collider's own local sizes and, for the box, the kit shape in world units. The objects are
 * deleted before the mesh they draw, and the mesh before the device is unset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Mono/bindings/GameObjectBindings.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "tests/support/SceneWorld.h"

namespace collider_fit_tests
{
class ColliderFitTest : public PhysicsWorldTest
{
protected:
    void SetUp() override
    {
        PhysicsWorldTest::SetUp();
        SetGfxDevice(&device);
        // Spans x -1..1, y 0..4 and z -0.5..0.5.
        mesh = CreateObject<Mesh>();
        const std::vector<Vector3f> positions{Vector3f(-1, 0, -0.5f), Vector3f(1, 4, 0.5f), Vector3f(1, 0, 0)};
        mesh->SetVertices(positions.data(), UInt32(positions.size()));
        mesh->SetSubMeshCount(1);
        const UInt32 indices[3] = {0, 1, 2};
        EXPECT_TRUE(mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles));
    }
    void TearDown() override
    {
        objects.DeleteAll();
        Object::Delete(mesh);
        DestroyMeshVertexFormatManager();
        // The device is a member of the fixture, so the global pointer to it is cleared before the
        // fixture goes.
        SetGfxDevice(nullptr);
        PhysicsWorldTest::TearDown();
    }

    // A game object under a scale of 3, with the mesh drawn when asked.
    GameObject* Make(bool withRenderer)
    {
        GameObject* go = objects.Make("fitted");
        go->GetTransform()->SetLocalScale(Vector3f(3, 3, 3));
        if (withRenderer)
        {
            MeshFilter* filter = CreateObject<MeshFilter>();
            go->AddComponentInternal(filter);
            MeshRenderer* renderer = CreateObject<MeshRenderer>();
            go->AddComponentInternal(renderer);
            renderer->SetMaterialCount(1);
            filter->SetSharedMesh(mesh);
        }
        return go;
    }
    // The collider has to be on its object before the reset, since the fit reads the renderer
    // found there. The object, and the collider with it, is deleted by TearDown.
    template <class T> T* Fit(bool withRenderer)
    {
        T* collider = CreateObject<T>();
        Make(withRenderer)->AddComponentInternal(collider);
        collider->ResetFromContext();
        return collider;
    }

    FakeGfxDevice device;
    Mesh* mesh = nullptr;
    GameObjectFactory objects;
};

TEST_F(ColliderFitTest, CollidersTakeTheRenderersLocalBounds)
{
    BoxCollider* box = Fit<BoxCollider>(true);
    EXPECT_TRUE(CompareApproximately(Vector3f(2, 4, 1), box->GetSize(), 1e-5f));
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 2, 0), box->GetCenter(), 1e-5f));
    // The reset also reaches the live kit shape, which is in world units: half of 2 times the
    // scale 3 is 3 along x, and the centre 2 times 3 puts the actor at y 6.
    physx::PxBoxGeometry geometry;
    ASSERT_TRUE(box->GetShape()->getBoxGeometry(geometry));
    EXPECT_NEAR(3.0f, geometry.halfExtents.x, 1e-5f);
    EXPECT_NEAR(6.0f, box->GetShape()->getActor().getGlobalPose().p.y, 1e-5f);

    SphereCollider* sphere = Fit<SphereCollider>(true);
    // The largest half extent wins: max(1, 2, 0.5) = 2.
    EXPECT_FLOAT_EQ(2.0f, sphere->GetRadius());
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 2, 0), sphere->GetCenter(), 1e-5f));

    CapsuleCollider* capsule = Fit<CapsuleCollider>(true);
    // The radius is the larger half extent across the axis, max(1, 0.5) = 1; the height is the
    // full y size, and direction 1 is Y.
    EXPECT_FLOAT_EQ(1.0f, capsule->GetRadius());
    EXPECT_FLOAT_EQ(4.0f, capsule->GetHeight());
    EXPECT_EQ(1, capsule->GetDirection());
}

TEST_F(ColliderFitTest, WithoutARendererTheDefaultsApply)
{
    BoxCollider* box = Fit<BoxCollider>(false);
    // A size other than the default goes in first, so that the reset has something to undo.
    box->SetSize(Vector3f(5, 5, 5));
    box->ResetFromContext();
    EXPECT_EQ(Vector3f(1, 1, 1), box->GetSize());
    EXPECT_EQ(Vector3f(0, 0, 0), box->GetCenter());
    SphereCollider* sphere = Fit<SphereCollider>(false);
    EXPECT_EQ(0.5f, sphere->GetRadius());
    CapsuleCollider* capsule = Fit<CapsuleCollider>(false);
    capsule->SetDirection(0);
    capsule->ResetFromContext();
    EXPECT_EQ(0.5f, capsule->GetRadius());
    EXPECT_EQ(1.0f, capsule->GetHeight());
    EXPECT_EQ(1, capsule->GetDirection());
}

// A controller added the way a script adds one fits its capsule to the
// renderer: the radius reaches the farther side in x or z, the height the top.
TEST_F(ColliderFitTest, AnAddedControllerFitsItsCapsuleToTheRenderer)
{
    const struct
    {
        bool withRenderer;
        float radius, height;
    } cases[] = {{true, 1.0f, 8.0f}, {false, 0.5f, 2.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.withRenderer);
        core::string error;
        // No reset is called here, so the fit has to happen inside AddComponent.
        Dazaz::Component* added =
            AddComponent(*Make(c.withRenderer), CharacterController::GetClassTypeRecord(), nullptr, &error);
        ASSERT_NE(nullptr, added) << error.c_str();
        auto* controller = static_cast<CharacterController*>(added);
        EXPECT_NEAR(c.radius, controller->GetRadius(), 1e-5f);
        // The centre stays at 0, so half the height must reach the mesh's top at y 4: 2 * 4 = 8,
        // twice the mesh's own height. The object's scale of 3 does not enter.
        EXPECT_NEAR(c.height, controller->GetHeight(), 1e-5f);
        EXPECT_EQ(Vector3f(0, 0, 0), controller->GetCenter());
    }
}

// Primitives made for scripts carry the collider of their shape, fitted to
// the mesh the drawing set-up gives them (here the fixture's mesh in place of
// the built-in one).
Mesh* gPrimitiveMesh = nullptr;
// The set-up is a plain function pointer and cannot carry the fixture, so the mesh comes through
// the global, which must be set before a primitive is made. The filter has to be on the object
// already.
void GiveFixtureMesh(GameObject& go, int)
{
    go.QueryComponent<MeshFilter>()->SetSharedMesh(gPrimitiveMesh);
}

TEST_F(ColliderFitTest, PrimitivesCarryTheirColliderFittedToTheirMesh)
{
    // The set-up is global state: the one in place is kept here and put back at the end of the
    // test.
    const PrimitiveDrawingSetup installed = GetPrimitiveDrawingSetup();
    gPrimitiveMesh = mesh;
    SetPrimitiveDrawingSetup(&GiveFixtureMesh);
    struct Case
    {
        int type;
        const char* name;
        const char* collider;
    };
    // Plane and quad carry a mesh collider.
    const Case cases[] = {{0, "Sphere", "SphereCollider"},    {1, "Capsule", "CapsuleCollider"},
                          {2, "Cylinder", "CapsuleCollider"}, {3, "Cube", "BoxCollider"},
                          {4, "Plane", "MeshCollider"},       {5, "Quad", "MeshCollider"}};
    // Filled in the order of the types, so made[n] is the primitive of type n, and the checks
    // after the loop index it that way.
    std::vector<GameObject*> made;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = CreatePrimitive(c.type);
        ASSERT_NE(nullptr, go);
        made.push_back(go);
        EXPECT_STREQ(c.name, go->GetName());
        // The query by base class finds a collider of any shape; the class name then tells which
        // one it is.
        Collider* collider = go->QueryComponent<Collider>();
        if (c.collider == nullptr)
            EXPECT_EQ(nullptr, collider);
        else
        {
            ASSERT_NE(nullptr, collider);
            EXPECT_STREQ(c.collider, collider->GetClassName());
        }
        ASSERT_NE(nullptr, go->QueryComponent<MeshFilter>());
        EXPECT_EQ(mesh, go->QueryComponent<MeshFilter>()->GetSharedMesh());
        EXPECT_NE(nullptr, go->QueryComponent<MeshRenderer>());
    }
    // The capsule and the cylinder stand 2 high whatever their mesh; the box
    // fits the mesh's bounds; the sphere keeps its defaults.
    EXPECT_EQ(2.0f, made[1]->QueryComponent<CapsuleCollider>()->GetHeight());
    EXPECT_EQ(2.0f, made[2]->QueryComponent<CapsuleCollider>()->GetHeight());
    // Plane and quad shape their collider from the filter's mesh.
    for (GameObject* flat : {made[4], made[5]})
    {
        const MeshCollider* fitted = flat->QueryComponent<MeshCollider>();
        ASSERT_NE(nullptr, fitted);
        EXPECT_EQ(mesh->GetInstanceID(), fitted->GetSharedMeshInstanceID());
    }
    BoxCollider* box = made[3]->QueryComponent<BoxCollider>();
    EXPECT_TRUE(CompareApproximately(Vector3f(2, 4, 1), box->GetSize(), 1e-5f));
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 2, 0), box->GetCenter(), 1e-5f));
    // A fit would give radius 2, as in the reset test, so 0.5 shows that none took place.
    EXPECT_FLOAT_EQ(0.5f, made[0]->QueryComponent<SphereCollider>()->GetRadius());
    // The types run from 0 to 5, and one past the last makes nothing.
    EXPECT_EQ(nullptr, CreatePrimitive(6));

    SetPrimitiveDrawingSetup(installed);
    for (GameObject* go : made)
        DestroyGameObjectHierarchy(*go);
}
} // namespace collider_fit_tests
