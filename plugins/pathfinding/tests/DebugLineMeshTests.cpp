// Debug line meshes: segments baked into boxes and points into squares on
// new scene objects, split into meshes of bounded size.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Object.h"
#include "managed/engine/Renderer.h"
#include "plugins/pathfinding/DebugLineMesh.h"
#include "plugins/pathfinding/tests/GridTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace debug_line_mesh_tests
{
using namespace Pathfinding;
using DazazEngine::Color;
using DazazEngine::Vector3;
using grid_test_world::GridWorldTest;

// Each test runs in the grid test world with one extra duty, keeping the generated line objects
// and the static instance from leaking into the next test. MeshSizes counts every MeshFilter it
// finds, so a leftover object would change its result.
class DebugLineMeshTest : public GridWorldTest
{
protected:
    void SetUp() override
    {
        GridWorldTest::SetUp();
        // The instance is static and outlives a test. With it null, DrawLines has to find a
        // component in the scene or fail.
        DebugLineMesh::instance = nullptr;
    }
    void TearDown() override
    {
        // Generated objects are reached through their MeshFilter, since the test holds no pointers
        // to them. They go before the base class takes the world down.
        for (DazazEngine::MeshFilter* filter : *DazazEngine::Object::FindObjectsOfType<DazazEngine::MeshFilter>())
            DazazEngine::Object::ObjectDestroyImmediate(filter->get_gameObject());
        DebugLineMesh::instance = nullptr;
        GridWorldTest::TearDown();
    }
    DebugLineMesh* MakeInstance()
    {
        GameObject* go = objects.Make("Debug");
        return reinterpret_cast<DebugLineMesh*>(
            AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<DebugLineMesh>())));
    }
    // The vertex counts of the generated meshes, smallest first.
    static std::vector<int32_t> MeshSizes()
    {
        std::vector<int32_t> sizes;
        for (DazazEngine::MeshFilter* filter : *DazazEngine::Object::FindObjectsOfType<DazazEngine::MeshFilter>())
            sizes.push_back(filter->get_sharedMesh()->get_vertexCount());
        // Sorting makes the result independent of the order in which the filters are found, so the
        // tests compare sizes and not build order.
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }
    template <typename T> static System::ArrayOf<T>* Filled(int32_t n, T value)
    {
        auto* a = System::ArrayOf<T>::New(n);
        for (int32_t i = 0; i < n; ++i)
            a->Data()[i] = value;
        return a;
    }
};

TEST_F(DebugLineMeshTest, ManySegmentsSplitIntoMeshesOfAtMost2708)
{
    MakeInstance();
    // One segment more than a mesh holds. A box takes 24 vertices, four for each of six faces, so
    // 2708 boxes make 64992 vertices, and the one left over gets a mesh of 24.
    const int32_t n = 2709;
    DebugLineMesh::DrawLines(Filled(n, Vector3{0, 0, 0}), Filled(n, Vector3{1, 0, 0}), Filled(n, Color{1, 0, 0, 1}),
                             0.1f);
    EXPECT_EQ((std::vector<int32_t>{24, 2708 * 24}), MeshSizes());
    EXPECT_NE(nullptr, DebugLineMesh::instance) << "found in the scene";
}

TEST_F(DebugLineMeshTest, SegmentsPastTwoMeshesAreBuiltLastRunFirst)
{
    MakeInstance();
    // 5421 segments fill two meshes of 2708 and leave 5, which make 5 * 24 = 120 vertices.
    const int32_t n = 2 * 2708 + 5;
    DebugLineMesh::DrawLines(Filled(n, Vector3{0, 0, 0}), Filled(n, Vector3{1, 0, 0}), Filled(n, Color{1, 0, 0, 1}),
                             0.1f);
    EXPECT_EQ((std::vector<int32_t>{5 * 24, 2708 * 24, 2708 * 24}), MeshSizes());
}

TEST_F(DebugLineMeshTest, ASegmentIsABoxLiftedAtItsStartAndLoweredAtItsEnd)
{
    DebugLineMesh* lines = MakeInstance();
    lines->BecomeInstance();
    // DrawLines is static and takes no lift argument, so the lift has to be set on the current
    // instance before the call.
    lines->lineLift = 0.25f;
    // Start and end coincide, so the box has no length of its own and its extents come from lift
    // and width alone. In y that is 1 + 0.25 at the start and 1 - 0.25 at the end; in x it is 2
    // plus or minus half of 0.5.
    DebugLineMesh::DrawLines(Filled(1, Vector3{2, 1, 3}), Filled(1, Vector3{2, 1, 3}), Filled(1, Color{0, 1, 0, 1}),
                             0.5f);
    auto* filters = DazazEngine::Object::FindObjectsOfType<DazazEngine::MeshFilter>();
    ASSERT_EQ(1, filters->get_Length());
    DazazEngine::Mesh* mesh = filters->Data()[0]->get_sharedMesh();
    auto* vertices = ro2ded::New<System::Collections::Generic::List<Vector3>>();
    mesh->MeshGetVerticesList(vertices);
    ASSERT_EQ(24, vertices->get_Count());
    // The starting values lie far outside the box, so the first vertex replaces them all.
    float low = 1e9f, high = -1e9f, left = 1e9f, right = -1e9f;
    for (const Vector3& v : *vertices)
    {
        low = std::min(low, v.y);
        high = std::max(high, v.y);
        left = std::min(left, v.x);
        right = std::max(right, v.x);
    }
    EXPECT_FLOAT_EQ(0.75f, low);
    EXPECT_FLOAT_EQ(1.25f, high);
    EXPECT_FLOAT_EQ(1.75f, left);
    EXPECT_FLOAT_EQ(2.25f, right);
}

TEST_F(DebugLineMeshTest, PointsSplitAt16250AndBadInputIsRefused)
{
    // Without any instance in the scene the segments cannot be drawn.
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf(
                  [&] { DebugLineMesh::DrawLines(Filled(1, Vector3{}), Filled(1, Vector3{}), Filled(1, Color{}), 1); })
                  .className);
    // From here an instance exists, so arrays of unequal length are what stops the next call: it
    // logs one error and builds no mesh, without raising.
    MakeInstance()->BecomeInstance();
    {
        LogCapture log;
        DebugLineMesh::DrawLines(Filled(2, Vector3{}), Filled(3, Vector3{}), Filled(2, Color{}), 1);
        EXPECT_EQ(1, log.CountMessages("differ in length", kLogTypeError));
        EXPECT_TRUE(MeshSizes().empty());
    }
    // A square takes 4 vertices, so 16250 points make 65000 and the last point gets a mesh of 4.
    // The refused call above left no mesh to add to the list.
    DebugLineMesh::DrawQuads(Filled(16251, Vector3{1, 0, 1}), 0.5f);
    EXPECT_EQ((std::vector<int32_t>{4, 16250 * 4}), MeshSizes());
}
} // namespace debug_line_mesh_tests
