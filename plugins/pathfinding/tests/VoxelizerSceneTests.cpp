// One navmesh tile voxelized from a mesh filter of a scene written by the
// writer and loaded back: a flat ground and a steep ramp beside it; the
// walkable triangles cover the ground and nothing of the ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Heap.h"
#include "plugins/pathfinding/Voxelizer.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace voxelizer_scene_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// A small scene is written to a file, loaded back, and its mesh taken through each step of a tile
// build, from rasterising to the final triangles. The fixture owns the temporary folder and the
// loaded objects; the test reads the mesh through the managed wrapper of the loaded filter. The
// steps must run in the order shown, as each reads what the one before left in the voxelizer. The
// outcome is judged in world space, by where the corners lie, the area covered and whether the
// ground's middle is inside a triangle.
class VoxelizerSceneTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // With collection off, managed objects that only C++ locals refer to cannot be reclaimed
        // in the middle of a test.
        ro2ded::DisableCollection();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // The reverse of the setup: the loaded objects go before the manager that knows their
        // files, and the world goes last.
        DeleteLoadedSceneObjects(loaded);
        loaded.clear();
        CleanupPersistentManager();
        ro2ded::EnableCollection();
        EngineWorldTest::TearDown();
    }

    // "Ground" at (2, 0, 1): a 10 x 10 quad at height 0 and, 2 m beside it,
    // a 2 m wide ramp rising at 60 degrees.
    DazazEngine::MeshFilter* LoadScene()
    {
        const float rise = 2 * std::tan(60.0f * 3.14159265f / 180);
        // These are local positions. With the object at (2, 0, 1) the ground covers x 2 to 12 and
        // z 1 to 11, and the ramp x 14 to 16 and z 3 to 9, climbing 2 * tan 60°, about 3.46.
        const Vector3f positions[8] = {{0, 0, 0},  {0, 0, 10}, {10, 0, 10},   {10, 0, 0},
                                       {12, 0, 2}, {12, 0, 8}, {14, rise, 8}, {14, rise, 2}};
        // Both quads are wound so that their normals point up. The ramp is thus turned down for
        // its slope alone, not for facing the ground.
        const UInt32 indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
        GameObject* go = static_cast<GameObject*>(
            Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        go->SetName("Ground");
        go->AddComponentInternal(CreateObject<Transform>());
        go->GetTransform()->SetPosition(Vector3f(2, 0, 1));
        Mesh* mesh = CreateObject<Mesh>();
        mesh->SetVertices(positions, 8);
        EXPECT_TRUE(mesh->SetIndices(indices, 12, 0, kPrimitiveTriangles));
        MeshFilter* filter = CreateObject<MeshFilter>();
        go->AddComponentInternal(filter);
        filter->SetSharedMesh(mesh);
        go->Activate();
        const std::string path = folder.path() + "/level";
        const bool written =
            WriteObjectsToFile(core::string(path.c_str()), {{1, go}, {2, go->GetTransform()}, {3, filter}, {4, mesh}});
        // The originals are destroyed before loading, so what the test sees can only come from the
        // file. The mesh is a separate object and does not go with the hierarchy.
        DestroyGameObjectHierarchy(*go);
        Object::Delete(mesh);
        EXPECT_TRUE(written);
        const SInt64 locals[4] = {1, 2, 3, 4};
        loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 4);
        EXPECT_EQ(4u, loaded.size());
        if (loaded.size() != 4 || loaded[2] == nullptr)
            return nullptr;
        // The results follow the order of the ids asked for, so index 2 is the object written
        // under id 3, the filter.
        return static_cast<DazazEngine::MeshFilter*>(GetScriptingWrapper(loaded[2]));
    }

    TempFolder folder;
    std::vector<Object*> loaded;
};

TEST_F(VoxelizerSceneTest, TheTileMeshCoversTheGroundAndNotTheSteepRamp)
{
    DazazEngine::MeshFilter* filter = LoadScene();
    ASSERT_NE(nullptr, filter);
    DazazEngine::Mesh* source = filter->get_sharedMesh();
    ASSERT_NE(nullptr, source);
    // The vertices stay in local space and the matrix carries the object's position. The bounds
    // passed here are empty, and RecalculateBounds has to fill them before the mesh is used.
    ExtraMesh input(source->MeshGetVertices(), source->MeshGetTriangles(), DazazEngine::Bounds{},
                    filter->get_transform()->TransformGetLocalToWorldMatrix());
    input.original = filter;
    input.RecalculateBounds();
    ASSERT_EQ(8, input.vertices->get_Length());

    // The settings the tile build writes: an agent of radius 0.5 on cells
    // of 0.2 x 0.1, one tile from (-1, -1) to (18, 13).
    const float cellSize = 0.2f, cellHeight = 0.1f, radius = 0.5f;
    // The cell height comes before the cell size, then climb, height and the steepest walkable
    // slope: 30 degrees, half that of the ramp.
    auto* v = ro2ded::New<Voxelizer>(cellHeight, cellSize, 0.5f, 2.0f, 30.0f);
    v->inputMeshes = ro2ded::New<System::Collections::Generic::List<ExtraMesh>>();
    v->inputMeshes->Add(input);
    // 0.5 / 0.2 = 2.5 is rounded up to 3 cells, so erosion never takes less than the radius. The
    // border is then 3 + 3 = 6 cells, or 1.2 units on each side.
    const int32_t radiusCells = static_cast<int32_t>(std::ceil(radius / cellSize));
    v->borderSize = radiusCells + 3;
    const float grow = static_cast<float>(v->borderSize) * cellSize;
    v->forcedBounds.SetMinMax(Vector3{-1 - grow, -1, -1 - grow}, Vector3{18 + grow, 10, 13 + grow});
    // 19 / 0.2 = 95 and 14 / 0.2 = 70 cells for the tile, plus the border on both sides: 107 x 82.
    // The counts must match the bounds grown above.
    v->width = 95 + 2 * v->borderSize;
    v->depth = 70 + 2 * v->borderSize;
    // One square unit is 1 / 0.04 = 25 cells. Rounding to nearest keeps a quotient just under 25
    // from becoming 24.
    v->minRegionSize = static_cast<int32_t>(std::nearbyint(1.0f / (cellSize * cellSize)));
    v->Init();
    v->VoxelizeInput();
    // The ramp is rasterised, as too steep to walk on.
    int32_t rampX = 0, rampZ = 0;
    v->WorldToCell(Vector3{15, 0, 6}, rampX, rampZ);
    // A column's first span lies at the column's own index, and kEmpty as its bottom marks a
    // column without spans. The check for it comes first, because an area of 0 proves nothing in
    // an empty column.
    const LinkedSpan ramp = v->grid->linkedSpans->At(rampX + rampZ * v->width);
    ASSERT_NE(VoxelGrid::kEmpty, ramp.bottom);
    EXPECT_EQ(0, ramp.area);
    // The two filters work on solid spans and so must come before BuildCompactField, which makes
    // open spans of the walkable ones only.
    v->FilterLedges(v->walkableHeightVoxels, v->walkableClimbVoxels, cellSize, cellHeight, v->forcedBounds.get_min());
    v->FilterLowHeightSpans(v->walkableHeightVoxels, cellSize, cellHeight, v->forcedBounds.get_min());
    v->BuildCompactField();
    v->BuildConnections();
    // Erosion comes before the distance field and the regions, so that both are built on the
    // ground an agent's centre can reach.
    v->ErodeWalkableArea(radiusCells);
    v->BuildDistanceField();
    v->BuildRegions();
    ContourSet* contours = ro2ded::New<ContourSet>();
    v->BuildContours(2.0f, contours, 1);
    VoxelMesh mesh;
    v->BuildMesh(contours, mesh);

    ASSERT_GT(mesh.triangles->get_Length(), 0);
    ASSERT_EQ(0, mesh.triangles->get_Length() % 3);
    // Back to world positions as the tile build does.
    std::vector<Vector3> world;
    for (int32_t i = 0; i < mesh.verts->get_Length(); ++i)
    {
        const Int3 p = mesh.verts->At(i);
        // Mesh vertices are whole cell coordinates, so each axis is scaled by its own cell size
        // before the grid's origin is added.
        world.push_back(
            v->gridOrigin +
            Vector3::Vector3ScaleOf(Vector3{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)},
                                    v->cellScale));
    }
    double area = 0;
    bool middleCovered = false;
    const Vector3 middle{7, 0, 6};
    for (int32_t t = 0; t < mesh.triangles->get_Length(); t += 3)
    {
        const Vector3 a = world[mesh.triangles->At(t)], b = world[mesh.triangles->At(t + 1)],
                      c = world[mesh.triangles->At(t + 2)];
        for (const Vector3& p : {a, b, c})
        {
            // On the ground (x 2..12, z 1..11, height 0), never on the ramp.
            EXPECT_GE(p.x, 1.9f);
            EXPECT_LE(p.x, 12.1f);
            EXPECT_GE(p.z, 0.9f);
            EXPECT_LE(p.z, 11.1f);
            EXPECT_NEAR(0.0f, p.y, 0.25f);
        }
        // The cross product in the x-z plane is twice the triangle's area, and its sign depends
        // only on the winding, hence fabs and the half.
        const double cross = (double(b.x) - a.x) * (double(c.z) - a.z) - (double(c.x) - a.x) * (double(b.z) - a.z);
        area += std::fabs(cross) / 2;
        // The middle lies inside one of the triangles.
        const auto side = [&](Vector3 p, Vector3 q)
        { return (double(q.x) - p.x) * (double(middle.z) - p.z) - (double(middle.x) - p.x) * (double(q.z) - p.z); };
        const double s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
        // The point is inside when it lies on the same side of all three edges, whichever way the
        // triangle is wound. Zero counts as inside, so a middle that falls on an edge shared by
        // two triangles is still found.
        if ((s0 <= 0 && s1 <= 0 && s2 <= 0) || (s0 >= 0 && s1 >= 0 && s2 >= 0))
            middleCovered = true;
    }
    EXPECT_TRUE(middleCovered);
    // The ground less a rim of the agent's radius (and the ledge cells).
    EXPECT_GT(area, 7.5 * 7.5);
    EXPECT_LT(area, 10.0 * 10.0);
    Voxelizer::ReleaseContours(contours);
}
} // namespace voxelizer_scene_tests
