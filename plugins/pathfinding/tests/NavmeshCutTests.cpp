// Navmesh additions and cuts as scene components: their registries and
// range queries, world bounds, integer geometry, change detection and
// outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Transform.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/NavmeshAddition.h"
#include "plugins/pathfinding/NavmeshCut.h"
#include "plugins/pathfinding/tests/GridTestWorld.h"
#include "tests/support/LogCapture.h"

namespace navmesh_cut_tests
{
using namespace Pathfinding;
using ClipperLib::IntPoint;
using DazazEngine::Bounds;
using DazazEngine::Quaternion;
using DazazEngine::Vector3;
using grid_test_world::GridWorldTest;

// Places additions and cuts as components on game objects and checks what they report: bounds in
// world units, corners and outlines as integers at 1000 to the unit. A test creates a component
// with Placed, changes its fields or transform, and reads the answer from it directly or, for
// outlines, through Contours and Points. The registries and the destroyed-cut delegate are static
// and so shared between tests, which is why the fixture empties them both before and after a test.
// Another static list in either class would need the same reset.
class NavmeshCutTest : public GridWorldTest
{
protected:
    void SetUp() override
    {
        GridWorldTest::SetUp();
        NavmeshCut::activeCuts = nullptr;
        NavmeshCut::cutDestroyed = nullptr;
        NavmeshAddition::activeAdditions = nullptr;
    }
    void TearDown() override
    {
        // Runs SetUp backwards: the statics are let go while the world still stands, so no
        // component or listener of this test reaches the next one.
        NavmeshCut::activeCuts = nullptr;
        NavmeshCut::cutDestroyed = nullptr;
        NavmeshAddition::activeAdditions = nullptr;
        GridWorldTest::TearDown();
    }
    // The position is set before the component is added, so whatever the component reads while
    // being added is already in place. The cast is unchecked: T must be a component class with a
    // class record.
    template <typename T> T* Placed(Vector3 position)
    {
        GameObject* go = objects.Make("Placed");
        go->GetTransform()->SetPosition(Vector3f(position.x, position.y, position.z));
        return reinterpret_cast<T*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }
    static std::vector<std::pair<int64_t, int64_t>> Points(NavmeshCut::Outline* loop)
    {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (int32_t i = 0; i < loop->get_Count(); i++)
            out.emplace_back(loop->get_Item(i).X, loop->get_Item(i).Y);
        return out;
    }
    // Gives GetContour a new list on each call, so loops from an earlier call can be held and
    // compared with later ones. GetContour may also change the cut, as it does with
    // circleResolution.
    static std::vector<NavmeshCut::Outline*> Contours(NavmeshCut* cut)
    {
        auto* outlines = ro2ded::New<NavmeshCut::Outlines>();
        cut->GetContour(outlines);
        std::vector<NavmeshCut::Outline*> out;
        for (int32_t i = 0; i < outlines->get_Count(); i++)
            out.push_back(outlines->get_Item(i));
        return out;
    }
    static Quaternion Turned(float degrees) { return Quaternion::QuaternionEuler(0, degrees, 0); }
};

TEST_F(NavmeshCutTest, AdditionsGiveTheirRectangleInIntegerUnits)
{
    auto* add = Placed<NavmeshAddition>(Vector3{10, 0, 5});
    add->center = Vector3{1, 0, 0};
    add->rectangleSize = DazazEngine::Vector2{2, 4};
    Bounds b = add->GetBounds();
    EXPECT_EQ((Vector3{11, 0, 5}), b.get_center());
    EXPECT_EQ((Vector3{2, 0, 4}), b.get_size());

    // A buffer longer than needed is kept, its extra entries untouched.
    auto* buffer = System::ArrayOf<Int3>::New(6);
    buffer->At(5) = Int3(9, 9, 9);
    System::ArrayOf<Int3>* given = buffer;
    System::ArrayOf<int32_t>* tris = nullptr;
    // The centre is 10 + 1 = 11 in x and 5 in z, so the rectangle runs from 10 to 12 and from 3 to
    // 7. Times 1000 plus the offset (1, 2, 3), corner 0 is (10001, 2, 3003) and corner 2 is
    // (12001, 2, 7003).
    add->GetMesh(Int3(1, 2, 3), buffer, tris);
    EXPECT_EQ(given, buffer);
    EXPECT_TRUE(Int3::Equal(Int3(10001, 2, 3003), buffer->At(0)));
    EXPECT_TRUE(Int3::Equal(Int3(12001, 2, 7003), buffer->At(2)));
    EXPECT_TRUE(Int3::Equal(Int3(9, 9, 9), buffer->At(5)));
    EXPECT_EQ(std::vector<int32_t>({0, 1, 2, 0, 2, 3}), std::vector<int32_t>(tris->begin(), tris->end()));

    // Without useRotation a turn changes nothing; with it the rectangle turns.
    add->get_transform()->TransformSetRotation(Turned(90));
    EXPECT_EQ((Vector3{2, 0, 4}), add->GetBounds().get_size());
    add->GetMesh(Int3(1, 2, 3), buffer, tris);
    EXPECT_TRUE(Int3::Equal(Int3(10001, 2, 3003), buffer->At(0)));
    add->useRotation = true;
    b = add->GetBounds();
    // The quarter turn swaps the sides, 2 x 4 becoming 4 x 2. Turned values carry float error,
    // hence the tolerance here.
    EXPECT_NEAR(4, b.get_size().x, 1e-4f);
    EXPECT_NEAR(2, b.get_size().z, 1e-4f);

    // The triangles stay 0 1 2 0 2 3 after a size change and a rebuild.
    add->rectangleSize = DazazEngine::Vector2{8, 8};
    add->RebuildMesh();
    EXPECT_EQ(std::vector<int32_t>({0, 1, 2, 0, 2, 3}),
              std::vector<int32_t>(add->meshTriangles->begin(), add->meshTriangles->end()));
}

// A circle gets from 3 to 1024 corners; more are lowered where they are
// kept, with one warning.
TEST_F(NavmeshCutTest, ACircleCutHasFrom3To1024Corners)
{
    auto* cut = Placed<NavmeshCut>(Vector3{0, 0, 0});
    cut->shape = NavmeshCut::Circle;
    LogCapture log;
    for (const auto& [set, corners] :
         {std::pair{1, 3}, std::pair{6, 6}, std::pair{1024, 1024}, std::pair{2000000000, 1024}})
    {
        cut->circleResolution = set;
        const std::vector<NavmeshCut::Outline*> loops = Contours(cut);
        ASSERT_EQ(1u, loops.size()) << set;
        EXPECT_EQ(corners, loops[0]->get_Count()) << set;
        EXPECT_EQ(corners, cut->circleResolution) << set;
    }
    // The last pass already lowered the field to 1024, so this outline must not warn again; the
    // count below covers both calls.
    Contours(cut);
    EXPECT_EQ(1,
              log.CountMessages("NavmeshCut.circleResolution 2000000000 is more than 1024 corners", kLogTypeWarning));
}

// Without a mesh the triangles come back as an empty array, not null. Two entries are too few for
// a rectangle's corners, but nothing is written, so the buffer is kept.
TEST_F(NavmeshCutTest, AMeshAdditionWithoutAMeshAddsNothing)
{
    auto* add = Placed<NavmeshAddition>(Vector3{0, 0, 0});
    add->shape = NavmeshAddition::CustomMesh;
    auto* buffer = System::ArrayOf<Int3>::New(2);
    System::ArrayOf<Int3>* given = buffer;
    System::ArrayOf<int32_t>* tris = nullptr;
    add->GetMesh(Int3(0, 0, 0), buffer, tris);
    ASSERT_NE(nullptr, tris);
    EXPECT_EQ(0, tris->get_Length());
    EXPECT_EQ(given, buffer);
}

// A destroyed mesh counts as none: the addition keeps its last bounds and
// adds nothing, the cut has zero bounds, and neither reads the dead mesh.
TEST_F(NavmeshCutTest, ADestroyedMeshCountsAsNone)
{
    auto* mesh = ro2ded::New<DazazEngine::Mesh>();
    auto* v = System::ArrayOf<Vector3>::New(3);
    v->At(0) = Vector3{0, 0, 0};
    v->At(1) = Vector3{1, 0, 0};
    v->At(2) = Vector3{1, 0, 1};
    mesh->MeshSetVertices(v);
    auto* t = System::ArrayOf<int32_t>::New(3);
    t->At(0) = 0;
    t->At(1) = 1;
    t->At(2) = 2;
    mesh->MeshSetTriangles(t);

    auto* add = Placed<NavmeshAddition>(Vector3{0, 0, 0});
    add->shape = NavmeshAddition::CustomMesh;
    add->mesh = mesh;
    const Bounds before = add->GetBounds();
    EXPECT_EQ((Vector3{1, 0, 1}), before.get_size());
    auto* cut = Placed<NavmeshCut>(Vector3{0, 0, 0});
    cut->shape = NavmeshCut::CustomMesh;
    cut->mesh = mesh;
    EXPECT_NE(Bounds{}, cut->GetBounds());

    // Both components keep their pointer to the mesh after this, so a plain null test in them
    // would not notice that it is gone.
    DazazEngine::Object::ObjectDestroyImmediate(mesh);
    EXPECT_EQ(before, add->GetBounds());
    add->RebuildMesh();
    EXPECT_EQ(nullptr, add->meshVertices);
    auto* buffer = System::ArrayOf<Int3>::New(1);
    System::ArrayOf<int32_t>* tris = nullptr;
    add->GetMesh(Int3(0, 0, 0), buffer, tris);
    ASSERT_NE(nullptr, tris);
    EXPECT_EQ(0, tris->get_Length());
    EXPECT_EQ(Bounds{}, cut->GetBounds());
    EXPECT_TRUE(Contours(cut).empty());
}

// Disabling works differently for the two kinds: an addition leaves its list, while a cut stays
// listed and is passed over by the query.
TEST_F(NavmeshCutTest, RangeQueriesSkipDisabledComponents)
{
    auto* low = Placed<NavmeshAddition>(Vector3{0, 0, 0});
    auto* high = Placed<NavmeshAddition>(Vector3{0.5f, 100, 0});
    auto* off = Placed<NavmeshAddition>(Vector3{0, 0, 0});
    off->set_enabled(false);
    EXPECT_EQ(2, NavmeshAddition::GetAll()->get_Count());
    NavmeshAddition::activeAdditions->Add(off); // listed again, but disabled
    // The box spans -0.1 to 0.1 in x. The addition at x 0.5 answers because its rectangle reaches
    // into that span, although it stands 100 units higher.
    auto* found = NavmeshAddition::GetAllInRange(Bounds{Vector3{0, 0, 0}, Vector3{0.2f, 0.2f, 0.2f}});
    ASSERT_EQ(2, found->get_Count()) << "heights are ignored, disabled ones skipped";
    EXPECT_EQ(low, found->get_Item(0));
    EXPECT_EQ(high, found->get_Item(1));
    ListPool<NavmeshAddition*>::Release(found);

    // Cuts whose bounds only touch at a face both answer.
    auto* a = Placed<NavmeshCut>(Vector3{0, 0, 0});
    auto* b = Placed<NavmeshCut>(Vector3{1, 0, 0});
    // The cuts span -0.5 to 0.5 and 0.5 to 1.5 in x, so a box without width at 0.5 touches both.
    // Strict comparisons would find neither.
    auto* cuts = NavmeshCut::GetAllInRange(Bounds{Vector3{0.5f, 0, 0}, Vector3{0, 0.1f, 0.1f}});
    ASSERT_EQ(2, cuts->get_Count());
    EXPECT_EQ(a, cuts->get_Item(0));
    EXPECT_EQ(b, cuts->get_Item(1));
    ListPool<NavmeshCut*>::Release(cuts);
    b->set_enabled(false);
    EXPECT_EQ(2, NavmeshCut::GetAll()->get_Count()) << "a disabled cut stays registered";
    cuts = NavmeshCut::GetAllInRange(Bounds{Vector3{0.5f, 0, 0}, Vector3{0, 0.1f, 0.1f}});
    EXPECT_EQ(1, cuts->get_Count());
    ListPool<NavmeshCut*>::Release(cuts);
}

// NotifyUpdated stores the state that RequiresUpdate compares with. Asking stores nothing, so the
// move to 0.41 is measured from 0 and not from the 0.4 asked about before it.
TEST_F(NavmeshCutTest, ACutAsksForAnUpdateWhenItMovedTurnedOrSwitched)
{
    auto* cut = Placed<NavmeshCut>(Vector3{0, 0, 0});
    EXPECT_TRUE(cut->RequiresUpdate()) << "new and enabled";
    cut->NotifyUpdated();
    EXPECT_FALSE(cut->RequiresUpdate());
    EXPECT_EQ((Vector3{1, 1, 1}), cut->GetLastBounds().get_size());

    cut->get_transform()->TransformSetPosition(Vector3{0.4f, 0, 0});
    EXPECT_FALSE(cut->RequiresUpdate()) << "exactly updateDistance";
    cut->get_transform()->TransformSetPosition(Vector3{0.41f, 0, 0});
    EXPECT_TRUE(cut->RequiresUpdate());
    cut->NotifyUpdated();

    // Rotations count only for a rotating cut.
    cut->get_transform()->TransformSetRotation(Turned(45));
    EXPECT_FALSE(cut->RequiresUpdate());
    cut->useRotation = true;
    // Makes 45 degrees the new base: 54 is then a turn of 9 and 56 one of 11, on either side of
    // the limit.
    cut->NotifyUpdated();
    cut->get_transform()->TransformSetRotation(Turned(54));
    EXPECT_FALSE(cut->RequiresUpdate());
    cut->get_transform()->TransformSetRotation(Turned(56));
    EXPECT_TRUE(cut->RequiresUpdate());
    cut->NotifyUpdated();

    cut->set_enabled(false);
    EXPECT_TRUE(cut->RequiresUpdate()) << "once, for the switch";
    cut->NotifyUpdated();
    cut->get_transform()->TransformSetPosition(Vector3{50, 0, 0});
    EXPECT_FALSE(cut->RequiresUpdate());
    cut->set_enabled(true);
    // Settles the update due for the switch and the move to 50, so that the check below can be
    // true because of ForceUpdate alone.
    cut->NotifyUpdated();
    cut->ForceUpdate();
    EXPECT_TRUE(cut->RequiresUpdate());
}

TEST_F(NavmeshCutTest, OutlinesComeInIntegerPoints)
{
    auto* cut = Placed<NavmeshCut>(Vector3{1, 0, 2});
    cut->rectangleSize = DazazEngine::Vector2{2, 2};
    // With its centre at x 1 and z 2 and sides of 2, the cut covers x 0 to 2 and z 1 to 3, giving
    // corners from (0, 1000) to (2000, 3000).
    std::vector<NavmeshCut::Outline*> loops = Contours(cut);
    ASSERT_EQ(1u, loops.size());
    EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>{{0, 1000}, {2000, 1000}, {2000, 3000}, {0, 3000}}),
              Points(loops[0]));
    // The way back divides by 1000 and puts Y into z; a point holds no height, so y is 0.
    EXPECT_EQ((Vector3{2, 0, 3}), NavmeshCut::FromIntPoint(IntPoint(2000, 3000)));

    // A rotating cut follows the transform; a non-rotating one ignores it.
    cut->get_transform()->TransformSetRotation(Turned(90));
    // Here loops still holds the outline taken before the turn, and useRotation was not set on
    // this cut.
    EXPECT_EQ(Points(loops[0]), Points(Contours(cut)[0]));
    EXPECT_EQ((Vector3{2, 1, 2}), cut->GetBounds().get_size());

    cut->shape = NavmeshCut::Circle;
    cut->circleResolution = 1;
    loops = Contours(cut);
    ASSERT_EQ(1u, loops.size());
    EXPECT_EQ(3, loops[0]->get_Count());
    EXPECT_EQ(3, cut->circleResolution);
    EXPECT_EQ((std::pair<int64_t, int64_t>{2000, 2000}), Points(loops[0])[0]);
}

TEST_F(NavmeshCutTest, MeshCutsOutlineTheMeshBorder)
{
    auto* cut = Placed<NavmeshCut>(Vector3{0, 0, 0});
    cut->shape = NavmeshCut::CustomMesh;
    EXPECT_EQ(Bounds{}, cut->GetBounds());
    EXPECT_TRUE(Contours(cut).empty());

    struct Case
    {
        const char* name;
        std::vector<int32_t> tris;
        int32_t loopLength;
    };
    // Corners 0 to 3 form a unit square. In the second case edge 0-2 belongs to both triangles and
    // is no border, which leaves 0-1, 1-2, 2-3 and 3-0, a loop of 4. In the third case both
    // triangles run that edge from 2 to 0, the same way round, and the loop must still come to 4.
    const Case cases[] = {
        {"one triangle", {0, 1, 2}, 3},
        {"two sharing an edge", {0, 1, 2, 0, 2, 3}, 4},
        // Opposite windings are made alike before the border is found.
        {"two wound apart", {0, 1, 2, 3, 2, 0}, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* mesh = ro2ded::New<DazazEngine::Mesh>();
        auto* v = System::ArrayOf<Vector3>::New(4);
        v->At(0) = Vector3{0, 0, 0};
        v->At(1) = Vector3{1, 0, 0};
        v->At(2) = Vector3{1, 0, 1};
        v->At(3) = Vector3{0, 0, 1};
        mesh->MeshSetVertices(v);
        auto* t = System::ArrayOf<int32_t>::New(static_cast<int32_t>(c.tris.size()));
        std::copy(c.tris.begin(), c.tris.end(), t->Data());
        mesh->MeshSetTriangles(t);
        cut->mesh = mesh;
        const std::vector<NavmeshCut::Outline*> loops = Contours(cut);
        ASSERT_EQ(1u, loops.size());
        EXPECT_EQ(c.loopLength, loops[0]->get_Count());
    }
    EXPECT_EQ((Vector3{0.5f, 0, 0.5f}), cut->GetBounds().get_center());
    EXPECT_EQ((Vector3{1, 1, 1}), cut->GetBounds().get_size()) << "a flat mesh takes the cut's height";
}

TEST_F(NavmeshCutTest, DestroyedCutsTellTheirListeners)
{
    auto* cut = Placed<NavmeshCut>(Vector3{0, 0, 0});
    std::vector<NavmeshCut*> heard;
    // The lambda writes to a local through a reference, so the listener must be off the delegate
    // before this test returns.
    auto* listener = NavmeshCutDelegate::FromLambda([&](NavmeshCut* c) { heard.push_back(c); });
    NavmeshCut::AddDestroyedListener(listener);
    DazazEngine::Object::ObjectDestroyImmediate(cut);
    EXPECT_EQ(std::vector<NavmeshCut*>({cut}), heard);
    EXPECT_EQ(0, NavmeshCut::GetAll()->get_Count());

    NavmeshCut::RemoveDestroyedListener(listener);
    // Removing the last listener leaves null, and destroying a cut must still work then; the count
    // stays at 1.
    EXPECT_EQ(nullptr, NavmeshCut::cutDestroyed);
    DazazEngine::Object::ObjectDestroyImmediate(Placed<NavmeshCut>(Vector3{0, 0, 0}));
    EXPECT_EQ(1u, heard.size());
}
} // namespace navmesh_cut_tests
