/*
 * Checks the world and local box queries on a game object, once with a transformed quad and once
 * with nothing to measure. Each query reports success through its return value and writes the box
 * to an out parameter, so the tests look at both.
 */
#include <gtest/gtest.h>

#include "Runtime/Renderers/RendererBounds.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"

namespace renderer_bounds_tests
{
using namespace renderer_test;

class RendererBoundsTest : public RendererWorldTest
{
};

TEST_F(RendererBoundsTest, BoundsOfTheFirstRendererInWorldAndLocalSpace)
{
    // The quad spans x and y -1..1 and z 0..0.5.
    Mesh* mesh = MakeMesh();
    MeshRenderer* renderer = MakeRenderer("quad", mesh);
    Transform* transform = renderer->GetGameObject().GetTransform();
    transform->SetPosition(Vector3f(5, 0, 0));
    transform->SetLocalScale(Vector3f(2, 1, 1));
    // A 90 degree turn about Y carries local +z onto world +x, so the mesh centre at z 0.25 lands
    // at x 5 + 0.25 = 5.25.
    transform->SetRotation(Quaternionf(0, 0.70710677f, 0, 0.70710677f));

    AABB bounds;
    ASSERT_TRUE(GameObjectRendererWorldBounds(renderer->GetGameObject(), bounds));
    // Turned about Y: local x (scaled by 2) runs along world z.
    EXPECT_TRUE(CompareApproximately(Vector3f(5.25f, 0, 0), bounds.m_Center, 1e-5f));
    EXPECT_TRUE(CompareApproximately(Vector3f(0.25f, 1, 2), bounds.m_Extent, 1e-5f));
    // Position, scale and rotation must not show here: the result is the mesh's own box.
    ASSERT_TRUE(GameObjectRendererLocalBounds(renderer->GetGameObject(), bounds));
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 0.25f), bounds.m_Center, 1e-5f));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 1, 0.25f), bounds.m_Extent, 1e-5f));
}

TEST_F(RendererBoundsTest, NoRendererOrAnEmptyOneGivesAZeroBox)
{
    GameObject* bare = scene_test::MakeGameObject("bare");
    // Starts non-zero so that the comparison with zero proves the failing call overwrote it.
    AABB bounds(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    EXPECT_FALSE(GameObjectRendererWorldBounds(*bare, bounds));
    EXPECT_EQ(AABB::zero, bounds);
    bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    EXPECT_FALSE(GameObjectRendererLocalBounds(*bare, bounds));
    EXPECT_EQ(AABB::zero, bounds);

    // Here a renderer exists but has no mesh, which must count as failure too.
    MeshRenderer* empty = MakeRenderer("empty", nullptr);
    EXPECT_FALSE(GameObjectRendererWorldBounds(empty->GetGameObject(), bounds));
    EXPECT_EQ(AABB::zero, bounds);
    EXPECT_FALSE(GameObjectRendererLocalBounds(empty->GetGameObject(), bounds));
}
} // namespace renderer_bounds_tests
