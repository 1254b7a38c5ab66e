// Recast input markers in a scene: the static markers' box tree and the
// dynamic list behind the query by box, registration with its checks, and
// the relevant-surface list the region filter walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Transform.h"
#include "plugins/pathfinding/RecastMeshObj.h"
#include "plugins/pathfinding/RelevantGraphSurface.h"
#include "plugins/pathfinding/tests/GridTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace recast_marker_tests
{
using namespace Pathfinding;
using DazazEngine::Bounds;
using DazazEngine::Rect;
using DazazEngine::Vector3;
using grid_test_world::GridWorldTest;
typedef System::Collections::Generic::List<RecastMeshObj*> Markers;

// Markers register themselves in static fields, not in the scene, so the fixture clears those
// fields on both sides of a test. Otherwise a marker from one test could answer a query in the
// next.
class RecastMarkerTest : public GridWorldTest
{
protected:
    void SetUp() override
    {
        GridWorldTest::SetUp();
        RecastMeshObj::staticTree = nullptr;
        RecastMeshObj::dynamicObjects = nullptr;
        RelevantGraphSurface::root = nullptr;
    }
    void TearDown() override
    {
        RecastMeshObj::staticTree = nullptr;
        RecastMeshObj::dynamicObjects = nullptr;
        RelevantGraphSurface::root = nullptr;
        GridWorldTest::TearDown();
    }
    // Goes through the scripting class, so the engine makes the managed component together with
    // its native side. The cast holds because the class asked for is that of T itself.
    template <typename T> static T* AddComponent(GameObject* go)
    {
        return reinterpret_cast<T*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }
    // A marked box collider, registered as static or dynamic when it wakes.
    RecastMeshObj* Marked(const Vector3f& centre, const Vector3f& size, bool dynamic, int32_t area = 0)
    {
        // Inactive until the end: waking registers the marker, and by then its bounds, its kind
        // and its area must be set.
        GameObject* go = objects.Make("Marked", false);
        go->GetTransform()->SetPosition(centre);
        BoxCollider* box = CreateObject<BoxCollider>();
        go->AddComponentInternal(box);
        // This is the full size, so a size of 2 reaches 1 to either side of the centre.
        box->SetSize(size);
        auto* marker = AddComponent<RecastMeshObj>(go);
        marker->dynamic = dynamic;
        marker->area = area;
        go->Activate();
        return marker;
    }
    // Keeps the order in which the answers came. The tests compare whole vectors, so a changed
    // order or a duplicate fails them as well.
    static std::vector<RecastMeshObj*> Query(Bounds b)
    {
        auto* found = ro2ded::New<Markers>();
        RecastMeshObj::GetAllInBounds(found, b);
        std::vector<RecastMeshObj*> out;
        for (int32_t i = 0; i < found->get_Count(); i++)
            out.push_back(found->get_Item(i));
        return out;
    }
    // Takes half sizes, unlike Marked: extents of 1 around 0 cover -1 to 1.
    static Bounds Box(Vector3 centre, Vector3 extents) { return Bounds{centre, extents}; }
};

TEST_F(RecastMarkerTest, TheTreeSplitsLeavesAndMergesThemBackOnRemoval)
{
    // With a single marker the root is itself the leaf; there is no inner box above it.
    RecastMeshObj* a = Marked(Vector3f(0, 0, 0), Vector3f(2, 2, 2), false);
    RecastObjectTree* tree = RecastMeshObj::staticTree;
    ASSERT_NE(nullptr, tree->root);
    EXPECT_TRUE(tree->root->isLeaf);
    EXPECT_EQ(a, tree->root->obj);

    // The second marker touches the first along x = 1.
    RecastMeshObj* b = Marked(Vector3f(2, 0, 0), Vector3f(2, 2, 2), false);
    // Read again after the second marker, since the root is now an inner box with two children and
    // no longer the leaf seen above.
    RecastObjectTreeBox* inner = tree->root;
    ASSERT_FALSE(inner->isLeaf);
    EXPECT_EQ(b, inner->c1->obj) << "the new leaf comes first";
    EXPECT_EQ(a, inner->c2->obj);
    // The inner rectangle spans both footprints: -1 to 1 joined with 1 to 3 gives -1 to 3.
    EXPECT_FLOAT_EQ(-1, inner->rect.RectGetXMin());
    EXPECT_FLOAT_EQ(3, inner->rect.RectGetXMax());

    // Touching edges do not intersect: each footprint answers alone.
    EXPECT_EQ(std::vector<RecastMeshObj*>({a}), Query(Box(Vector3{0, 0, 0}, Vector3{1, 1, 1})));
    EXPECT_EQ(std::vector<RecastMeshObj*>({b}), Query(Box(Vector3{2, 0, 0}, Vector3{1, 1, 1})));

    // Removing one of two leaves must not leave an inner box with a single child, so the remaining
    // leaf moves up to the root.
    a->Unregister();
    EXPECT_EQ(b, tree->root->obj) << "the inner root gives way to the other leaf";
    EXPECT_TRUE(tree->root->isLeaf);
    b->Unregister();
    EXPECT_EQ(nullptr, tree->root);
    // An unknown marker gives a plain false, while null raises.
    EXPECT_FALSE(tree->Remove(b)) << "an empty tree holds nothing";
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([&] { tree->Remove(nullptr); }).className);
}

TEST_F(RecastMarkerTest, DynamicMarkersAreFoundWhereTheyAreNow)
{
    RecastMeshObj* moving = Marked(Vector3f(0, 0, 0), Vector3f(1, 1, 1), true);
    RecastMeshObj* fixed = Marked(Vector3f(10, 0, 0), Vector3f(1, 1, 1), false);
    // One marker of each kind was made, so a count of 1 shows that the static one went to the tree
    // and not to this list.
    EXPECT_EQ(1, RecastMeshObj::dynamicObjects->get_Count());
    // Moved without registering again: the query has to work from the current position of a
    // dynamic marker, not from the one it had when it woke.
    moving->get_transform()->TransformSetPosition(Vector3{20, 0, 0});
    EXPECT_TRUE(Query(Box(Vector3{0, 0, 0}, Vector3{2, 2, 2})).empty());
    EXPECT_EQ(std::vector<RecastMeshObj*>({moving}), Query(Box(Vector3{20, 0, 0}, Vector3{2, 2, 2})));
    // Static markers are tested by footprint only: far above still counts.
    EXPECT_EQ(std::vector<RecastMeshObj*>({fixed}), Query(Box(Vector3{10, 500, 0}, Vector3{2, 2, 2})));
    // The query covers x 9 to 21 and so reaches both markers, at 10 and at 20. Dynamic markers are
    // answered before static ones.
    EXPECT_EQ(std::vector<RecastMeshObj*>({moving, fixed}), Query(Box(Vector3{15, 0, 0}, Vector3{6, 2, 2})));

    moving->Unregister();
    EXPECT_EQ(0, RecastMeshObj::dynamicObjects->get_Count());
    EXPECT_FALSE(moving->registered);
}

TEST_F(RecastMarkerTest, RegistrationClampsTheAreaAndHappensOnce)
{
    struct Case
    {
        int32_t area, expected;
    };
    // Areas are held between -1 and 1 << 25: -5 rises to -1, 1 << 26 falls to 1 << 25, and 7 lies
    // inside and stays.
    for (const Case& c : {Case{-5, -1}, Case{1 << 26, 1 << 25}, Case{7, 7}})
    {
        RecastMeshObj* marker = Marked(Vector3f(0, 0, 0), Vector3f(1, 1, 1), true, c.area);
        EXPECT_EQ(c.expected, marker->area);
        // The marker already registered and clamped its area when it woke, so this call must
        // change nothing; a single Unregister then undoes the registration.
        marker->Register();
        marker->Unregister();
    }
    RecastMeshObj* twice = Marked(Vector3f(0, 0, 0), Vector3f(1, 1, 1), true);
    // Empties the list without telling the marker, whose flag stays set. Had either Register call
    // below gone through, the count would no longer be 0.
    RecastMeshObj::dynamicObjects->Clear();
    twice->Register();
    twice->Register();
    EXPECT_EQ(0, RecastMeshObj::dynamicObjects->get_Count()) << "already registered: nothing happens";

    // Nothing to read bounds from: refused after the flag is set.
    GameObject* bare = objects.Make("Bare", false);
    // The object is never activated, so waking does not register the marker and the explicit call
    // is the first attempt.
    auto* lonely = AddComponent<RecastMeshObj>(bare);
    EXPECT_EQ("System.Exception", ManagedRaiseOf([&] { lonely->Register(); }).className);
    EXPECT_TRUE(lonely->registered);
}

TEST_F(RecastMarkerTest, AMovedStaticMarkerIsLoggedAndAGoneOneIsNeverAnswered)
{
    RecastMeshObj* a = Marked(Vector3f(0, 0, 0), Vector3f(2, 2, 2), false);
    RecastMeshObj* b = Marked(Vector3f(5, 0, 0), Vector3f(2, 2, 2), false);
    // Moved while static: its current footprint misses its leaf, so the
    // removal on destruction is logged and the leaf stays behind.
    a->get_transform()->TransformSetPosition(Vector3{40, 0, 40});
    // Brings the marker's own bounds to the new place around (40, 40), while its leaf in the tree
    // still covers -1 to 1. The removal searches by the new bounds and so does not reach the leaf.
    a->RecalculateBounds();
    {
        LogCapture log;
        // The empty class name means that the destruction went through without an exception; the
        // failed removal shows up in the log alone.
        EXPECT_EQ("", ManagedRaiseOf([&] { DazazEngine::Object::ObjectDestroyImmediate(a); }).className);
        EXPECT_EQ(1, log.CountMessages("moved", kLogTypeError));
    }

    // A gone marker is neither answered nor tripped over.
    EXPECT_TRUE(Query(Box(Vector3{0, 0, 0}, Vector3{1, 1, 1})).empty());
    // The new footprint, -0.5 to 0.5, lies inside the leaf left behind, so both the insertion and
    // the query have to deal with that leaf.
    RecastMeshObj* c = Marked(Vector3f(0, 0, 0), Vector3f(1, 1, 1), false);
    EXPECT_EQ(std::vector<RecastMeshObj*>({c}), Query(Box(Vector3{0, 0, 0}, Vector3{1, 1, 1})));
    // Both live markers can still be removed with the stale leaf in the tree.
    EXPECT_TRUE(RecastMeshObj::staticTree->Remove(c));
    EXPECT_TRUE(RecastMeshObj::staticTree->Remove(b));
}

TEST_F(RecastMarkerTest, RectangleAndCircleTests)
{
    // The rectangle's second axis is world z: it covers x 0 to 2 and z 0 to 1. Height plays no
    // part, hence the y of 9 in the first check.
    const Rect r = Rect::RectFromMinMax(0, 0, 2, 1);
    EXPECT_TRUE(RecastObjectTree::RectContains(r, Vector3{2, 9, 1}));
    auto* box = ro2ded::New<RecastObjectTreeBox>();
    box->rect = r;
    // The two tests differ at the far edge: RectContains above accepts x = 2, this one does not.
    // The near edge counts as inside.
    EXPECT_FALSE(box->Contains(Vector3{2, 0, 0.5f})) << "the max edge is outside";
    EXPECT_TRUE(box->Contains(Vector3{0, 0, 0}));
    // An infinite radius has to reach any rectangle, however far away.
    EXPECT_TRUE(RecastObjectTree::RectIntersectsCircle(Rect::RectFromMinMax(1e6f, 1e6f, 1e6f + 1, 1e6f + 1),
                                                       Vector3{0, 0, 0}, std::numeric_limits<float>::infinity()));
    // The nearest point of the rectangle to (3, 0.5) is (2, 0.5), a distance of 1: a radius of 1.1
    // reaches it and 0.9 falls short.
    EXPECT_TRUE(RecastObjectTree::RectIntersectsCircle(r, Vector3{3, 0, 0.5f}, 1.1f));
    EXPECT_FALSE(RecastObjectTree::RectIntersectsCircle(r, Vector3{3, 0, 0.5f}, 0.9f));
    // The cost is the growth in area: the first rectangle has 2 x 1 = 2, the union has 2 x 2 = 4,
    // so 2 is added.
    EXPECT_FLOAT_EQ(2, RecastObjectTree::ExpansionRequired(r, Rect::RectFromMinMax(0, 0, 2, 2)));
}

TEST_F(RecastMarkerTest, RelevantSurfacesFormOneListFromTheScene)
{
    std::vector<RelevantGraphSurface*> markers;
    for (int32_t i = 0; i < 3; i++)
    {
        GameObject* go = objects.Make("Surface");
        go->GetTransform()->SetPosition(Vector3f(static_cast<float>(i), 0, 0));
        // The object is already active, so the component enters the list at once. New ones go to
        // the front, which gives the order 2, 1, 0 below.
        markers.push_back(AddComponent<RelevantGraphSurface>(go));
    }
    // Walks the list from the root and checks at each step that the next entry points back to this
    // one, so a half-finished link is caught as well.
    auto listed = []
    {
        std::vector<RelevantGraphSurface*> out;
        // Bounded, so a list closed into a ring fails instead of hanging.
        for (RelevantGraphSurface* m = RelevantGraphSurface::get_Root(); m != nullptr && out.size() < 10;
             m = m->get_Next())
        {
            if (m->get_Next() != nullptr)
            {
                EXPECT_EQ(m, m->get_Next()->get_Prev());
            }
            out.push_back(m);
        }
        return out;
    };
    EXPECT_EQ(std::vector<RelevantGraphSurface*>({markers[2], markers[1], markers[0]}), listed());
    EXPECT_EQ((Vector3{1, 0, 0}), markers[1]->get_Position());

    // Disabling the root: the next one takes over with no previous link.
    markers[2]->set_enabled(false);
    EXPECT_EQ(markers[1], RelevantGraphSurface::get_Root());
    EXPECT_EQ(nullptr, markers[1]->get_Prev());
    // All three are listed again before the search, so the search has to replace existing links
    // rather than start from an empty list.
    markers[2]->set_enabled(true);

    RelevantGraphSurface::FindAllGraphSurfaces();
    std::vector<RelevantGraphSurface*> once = listed();
    // Sorted on both sides, because the order in which the search meets the markers is not what is
    // tested here.
    std::sort(once.begin(), once.end());
    std::vector<RelevantGraphSurface*> expected = markers;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, once) << "each marker exactly once";

    // The scene search lists a disabled marker too; enabling it afterwards
    // keeps it listed once, and so does enabling the root again.
    markers[0]->set_enabled(false);
    RelevantGraphSurface::FindAllGraphSurfaces();
    markers[0]->set_enabled(true);
    // Called directly on a marker that is already the root. Linking it once more would make it its
    // own neighbour.
    RelevantGraphSurface::get_Root()->OnEnable();
    once = listed();
    std::sort(once.begin(), once.end());
    EXPECT_EQ(expected, once) << "each marker exactly once after enabling a listed one";
    EXPECT_EQ(nullptr, RelevantGraphSurface::get_Root()->get_Prev());

    // The position is a stored copy: moving the transform changes nothing until UpdateAllPositions
    // reads it again.
    markers[0]->get_transform()->TransformSetPosition(Vector3{0, 7, 0});
    EXPECT_EQ((Vector3{0, 0, 0}), markers[0]->get_Position());
    RelevantGraphSurface::UpdateAllPositions();
    EXPECT_EQ((Vector3{0, 7, 0}), markers[0]->get_Position());
}
} // namespace recast_marker_tests
