// Update shapes and the graph update scene component: polygon and hull
// tests, the region a component takes from its points, collider or
// renderer, and its update reaching a scanned grid.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Transform.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/GraphUpdateScene.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/tests/GridTestWorld.h"
#include "tests/support/LogCapture.h"

namespace graph_update_scene_tests
{
using namespace Pathfinding;
using DazazEngine::Bounds;
using DazazEngine::Vector3;
using grid_test_world::GridWorldTest;

// Copies native points into a new managed array in the same order; an empty vector gives an array
// of length 0, not null.
System::ArrayOf<Vector3>* ArrayOf(const std::vector<Vector3>& points)
{
    auto* a = System::ArrayOf<Vector3>::New(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        a->Data()[i] = points[i];
    return a;
}

class GraphUpdateSceneTest : public GridWorldTest
{
protected:
    // The component is created from the script type registered for T, and the result is cast
    // without a check, so T must be a component class known to ClassOf.
    template <typename T> static T* AddComponent(GameObject* go)
    {
        return reinterpret_cast<T*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }
    // Cell (x, z) of the default grid is centred on (x - 4.5, 0, z - 4.5).
    static Vector3 Cell(float x, float z) { return Vector3{x - 4.5f, 0, z - 4.5f}; }
    // Removes the oldest waiting update without running it, so a test can inspect it and apply it
    // itself. Returns null both when the queue was never created and when it is empty.
    GraphUpdateObject* TakeQueued()
    {
        if (astar->pendingGraphUpdates == nullptr || astar->pendingGraphUpdates->get_Count() == 0)
            return nullptr;
        return astar->pendingGraphUpdates->Dequeue();
    }
};

TEST_F(GraphUpdateSceneTest, ShapesTestPolygonsAndHullsInTheGroundPlane)
{
    // An L-shaped polygon: its hull also covers the missing corner.
    const std::vector<Vector3> l = {{0, 5, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 2}, {0, 0, 2}};
    struct Case
    {
        const char* name;
        bool convex;
        Vector3 point;
        bool inside;
    };
    // The missing corner is the square from (1, 1) to (2, 2). The hull cuts across it along x + z
    // = 3: (1.4, 1.4) sums to 2.8 and is inside, while (1.5, 1.5) lies exactly on the edge and
    // counts as outside. The first point has y = 9, above every corner, because height plays no
    // part in the test.
    const Case cases[] = {
        {"polygon, inside", false, {0.5f, 9, 0.5f}, true},
        {"polygon, the missing corner", false, {1.4f, 0, 1.4f}, false},
        {"hull, the missing corner", true, {1.4f, 0, 1.4f}, true},
        {"hull, on the edge across the corner", true, {1.5f, 0, 1.5f}, false},
        {"hull, on an edge", true, {1, 0, 0}, false},
        {"hull, outside", true, {3, 0, 0.5f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* shape = ro2ded::New<UpdateShape>();
        shape->SetConvex(c.convex);
        shape->SetPoints(ArrayOf(l));
        // The hull exists only for convex shapes; a plain one tests against its points directly.
        EXPECT_EQ(c.convex, shape->hull != nullptr);
        EXPECT_EQ(c.inside, shape->Contains(c.point));
    }
    // No points: nothing inside, zero bounds, no hull.
    auto* empty = ro2ded::New<UpdateShape>();
    EXPECT_FALSE(empty->Contains(Vector3{0, 0, 0}));
    // Asking for convex without points must not build a hull, and the containment test has to cope
    // with that null hull.
    empty->SetConvex(true);
    EXPECT_EQ(nullptr, empty->hull);
    EXPECT_FALSE(empty->Contains(Vector3{0, 0, 0}));
    EXPECT_EQ(Bounds{}, empty->GetBounds());

    auto* shape = ro2ded::New<UpdateShape>();
    shape->SetPoints(ArrayOf(l));
    const Bounds b = shape->GetBounds();
    // Unlike Contains, the bounds do use height. Only the first corner has y = 5, which stretches
    // y over 0..5 and puts the centre at 2.5.
    EXPECT_EQ((Vector3{1, 2.5f, 1}), b.get_center());
    EXPECT_EQ((Vector3{2, 5, 2}), b.get_size());
}

// A region that applies on scan hears the manager's scan through the graph
// modifiers' after-scan event and closes its cells; one that does not stays
// unapplied and its cells open.
TEST_F(GraphUpdateSceneTest, TheManagersScanAppliesTheRegionsThatApplyOnScan)
{
    Ground();
    // Index 0 is the region that applies on scan, index 1 the one that does not.
    GraphUpdateScene* regions[2] = {};
    for (const bool onScan : {true, false})
    {
        auto* scene = AddComponent<GraphUpdateScene>(objects.Make(onScan ? "On scan" : "Not on scan"));
        // With the start trigger off for both regions, applyOnScan is the only setting that tells
        // them apart.
        scene->applyOnStart = false;
        scene->applyOnScan = onScan;
        scene->pointsInWorldSpace = true;
        scene->changeWalkability = true;
        scene->walkableValue = false;
        // Around cells 4..5 (on scan) or 7..8 (not), rows 4..5.
        const float x = onScan ? 0.0f : 3.0f;
        // The square reaches 1 unit to each side of x. For x = 0 it holds the cell centres -0.5
        // and 0.5, columns 4 and 5; for x = 3 it holds 2.5 and 3.5, columns 7 and 8.
        scene->points = ArrayOf({{x - 1, 0, -1}, {x + 1, 0, -1}, {x + 1, 0, 1}, {x - 1, 0, 1}});
        regions[onScan ? 0 : 1] = scene;
    }
    astar->Scan();
    // Applying a region puts its update in the manager's queue, so the queue is flushed before any
    // cell is read.
    astar->FlushGraphUpdates();
    EXPECT_TRUE(regions[0]->hasApplied);
    EXPECT_FALSE(regions[1]->hasApplied);
    EXPECT_FALSE(At(4, 4)->IsWalkable()) << "closed by the region applied on scan";
    EXPECT_TRUE(At(7, 4)->IsWalkable()) << "the other region was not applied";
}

TEST_F(GraphUpdateSceneTest, APolygonClosesCellsAndErosionIsRedoneAroundThem)
{
    Ground();
    grid->erodeIterations = 1;
    // The scan comes after erodeIterations is set, so the starting grid is already eroded by one
    // cell.
    grid->ScanInternal(nullptr);
    ASSERT_FALSE(At(0, 0)->IsWalkable()) << "the border is eroded";
    // The cells inside the border must start open; otherwise the loop below could not tell cells
    // closed by the region from cells closed earlier.
    ASSERT_TRUE(At(1, 1)->IsWalkable());

    GameObject* go = objects.Make("Region");
    auto* scene = AddComponent<GraphUpdateScene>(go);
    scene->applyOnStart = false;
    scene->pointsInWorldSpace = true;
    scene->changeWalkability = true;
    scene->walkableValue = false;
    // Around the four centre cells (4..5, 4..5).
    scene->points = ArrayOf({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    // Apply marks the component as applied as soon as the update is queued. The cells change only
    // when the test hands that update to the graph below.
    scene->Apply();
    EXPECT_TRUE(scene->hasApplied);
    GraphUpdateObject* update = TakeQueued();
    ASSERT_NE(nullptr, update);
    ASSERT_NE(nullptr, update->updateShape);
    // All points lie at y = 0, so the polygon's own bounds are flat and would have no height.
    EXPECT_EQ(1.0f, update->bounds.get_size().y) << "raised to the minimum height";
    EXPECT_TRUE(update->changeWalkability);
    // A new GraphUpdateObject starts with this on, so the component has to pass its own setting on
    // to the update.
    EXPECT_FALSE(update->recheckPhysics);
    UpdatableGraph::Of(grid)->UpdateArea(update);

    // The loop leaves out the outer border, which erosion had closed before the update; one of its
    // corners is checked afterwards.
    for (int32_t z = 1; z < 9; ++z)
        for (int32_t x = 1; x < 9; ++x)
        {
            const bool closed = x >= 4 && x <= 5 && z >= 4 && z <= 5;
            // Erosion looks at the four straight neighbours: the diagonal
            // corners of the ring stay open.
            const bool eroded =
                !closed && ((x >= 3 && x <= 6 && z >= 4 && z <= 5) || (x >= 4 && x <= 5 && z >= 3 && z <= 6));
            // With one iteration, cell (3, 4) closes because its neighbour (4, 4) is closed. Cell
            // (3, 3) stays open: its neighbours (4, 3) and (3, 4) are closed by erosion only,
            // which does not spread further.
            EXPECT_EQ(!(closed || eroded), At(x, z)->IsWalkable()) << x << ", " << z;
            // Walkability before erosion is kept separately: the eroded cell (3, 4) still reads
            // true here, and only the four cells inside the polygon read false.
            EXPECT_EQ(!closed, At(x, z)->GetPreErosionWalkable()) << x << ", " << z;
        }
    EXPECT_FALSE(At(0, 0)->IsWalkable()) << "the border stays eroded";
}

TEST_F(GraphUpdateSceneTest, RegionsComeFromPointsColliderOrRenderer)
{
    // Local points follow the object's transform; all at y = 0 the
    // bounds are the minimum height.
    GameObject* go = objects.Make("Region");
    // The object has an offset in x and y, so bounds computed from untransformed points would have
    // the wrong centre.
    go->GetTransform()->SetPosition(Vector3f(10, 2, 0));
    auto* scene = AddComponent<GraphUpdateScene>(go);
    scene->points = ArrayOf({{0, 0, 0}, {2, 0, 0}, {2, 0, 4}});
    Bounds b = scene->GetBounds();
    // Local x 0..2 becomes 10..12, centre 11, and z stays 0..4, centre 2. Every y becomes 2, and
    // the minimum height of 1 is spread evenly around it.
    EXPECT_EQ((Vector3{11, 2, 2}), b.get_center());
    EXPECT_EQ((Vector3{2, 1, 4}), b.get_size());

    // No points: a box collider's bounds, raised to the minimum height.
    GameObject* crate = Box(Vector3f(0, 0, 3), Vector3f(2, 0.5f, 2));
    auto* boxed = AddComponent<GraphUpdateScene>(crate);
    // The box is 0.5 tall, so a minimum of 2 has to raise its height while its width of 2 and its
    // centre at z = 3 stay as they are.
    boxed->minBoundsHeight = 2;
    b = boxed->GetBounds();
    EXPECT_NEAR(2.0f, b.get_size().y, 1e-5f);
    EXPECT_NEAR(2.0f, b.get_size().x, 1e-5f);
    EXPECT_NEAR(3.0f, b.get_center().z, 1e-5f);
    boxed->Apply();
    // Taking this update out also empties the queue, which the null check for the bare object
    // below relies on.
    GraphUpdateObject* update = TakeQueued();
    ASSERT_NE(nullptr, update);
    // Without points there is no polygon to test, so the update carries bounds and no shape.
    EXPECT_EQ(nullptr, update->updateShape);

    // Neither: one warning and nothing queued.
    GameObject* bare = objects.Make("Bare");
    auto* nothing = AddComponent<GraphUpdateScene>(bare);
    // The capture starts before the first failing call and stays in scope for the missing manager
    // case too.
    LogCapture log;
    nothing->Apply();
    EXPECT_EQ(1, log.CountMessages("nothing applied", kLogTypeWarning));
    EXPECT_EQ(nullptr, TakeQueued());
    EXPECT_FALSE(nothing->hasApplied);

    // No manager: an error.
    AstarPath::active = nullptr;
    // This component has points and therefore a valid region, so the missing manager is the only
    // reason left to fail.
    scene->Apply();
    EXPECT_EQ(1, log.CountMessages("no pathfinding manager", kLogTypeError));
}

TEST_F(GraphUpdateSceneTest, InvertAndWorldSpaceTogglesUndoThemselves)
{
    GameObject* go = objects.Make("Region");
    go->GetTransform()->SetPosition(Vector3f(3, 1, -2));
    go->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    auto* scene = AddComponent<GraphUpdateScene>(go);
    scene->walkableValue = true;
    scene->penaltyDelta = 7;
    scene->tagValue = 4;
    // Invert flips walkability, negates the penalty and swaps the two tag values: 4 and 0 become 0
    // and 4. Each of these steps is its own reverse, so a second call restores the start.
    scene->Invert();
    EXPECT_FALSE(scene->walkableValue);
    EXPECT_EQ(-7, scene->penaltyDelta);
    EXPECT_EQ(0, scene->tagValue);
    EXPECT_EQ(4, scene->invertTagValue);
    scene->Invert();
    EXPECT_TRUE(scene->walkableValue);
    EXPECT_EQ(7, scene->penaltyDelta);
    EXPECT_EQ(4, scene->tagValue);
    EXPECT_EQ(0, scene->invertTagValue);

    scene->points = ArrayOf({{0.25f, 0, 0.5f}, {1, 0, -3}});
    // The toggle converts the points as well as the flag, so the region stays put. Scale comes
    // first, then position: x is 0.25 * 2 + 3 = 3.5 and z is 0.5 * 2 - 2 = -1.
    scene->ToggleWorldSpace();
    EXPECT_TRUE(scene->pointsInWorldSpace);
    EXPECT_NEAR(3.5f, scene->points->Data()[0].x, 1e-5f) << "the same place, now in world units";
    EXPECT_NEAR(-1.0f, scene->points->Data()[0].z, 1e-5f);
    scene->ToggleWorldSpace();
    EXPECT_FALSE(scene->pointsInWorldSpace);
    // The way back undoes the position before the scale: (3.5 - 3) / 2 = 0.25.
    EXPECT_NEAR(0.25f, scene->points->Data()[0].x, 1e-5f);
    EXPECT_NEAR(-3.0f, scene->points->Data()[1].z, 1e-5f);

    scene->flattenYValue = 0.5f;
    // The points are local again at this stage, and the height is written to them as it is. Read
    // as a world height, 0.5 would have become (0.5 - 1) / 2 = -0.25.
    scene->FlattenToY();
    EXPECT_EQ(0.5f, scene->points->Data()[1].y);
}
} // namespace graph_update_scene_tests
