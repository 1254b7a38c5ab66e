// The visibility quadtree: root sizing and growth, splits and collapses,
// frustum, range and layer queries over a real camera, and the tracker's
// became-visible and became-hidden lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/Utilities/SceneObjectHelpers.h"
#include "game/Utilities/SceneObjectRecord.h"
#include "game/Utilities/VisibilityQuadTree.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "tests/support/DebugLineRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace visibility_quad_tree_tests
{
using DazazEngine::Bounds;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using IdList = System::Collections::Generic::List<int32_t>;

// Takes the full size, not half of it: a box at y = 7 with height 1 reaches from 6.5 to 7.5.
Bounds Box(Vector3 centre, Vector3 size)
{
    Bounds b{};
    b.BoundsConstruct(centre, size);
    return b;
}

// The id is what queries and the tracker report, and the layer mask is a set of bits, by default
// just the lowest. Ids should be the record's index in the scene when the tree is built from one.
SceneObjectRecord* Record(int32_t id, Vector3 centre, Vector3 size, int32_t layers = 1)
{
    auto* record = ro2ded::New<SceneObjectRecord>();
    record->id = id;
    record->bounds = Box(centre, size);
    record->layerMask = layers;
    return record;
}

IQuadTreeItem* Item(SceneObjectRecord* record)
{
    return ro2ded::AsInterface<IQuadTreeItem>(record);
}

// The cell is the smallest node size on x and z, and maxItems is how many items a leaf holds
// before it tries to split.
VisibilityQuadTree* Tree(float cell, int32_t maxItems)
{
    return ro2ded::New<VisibilityQuadTree>(Vector2{cell, cell}, maxItems);
}

// Keeps the order and the repeats of the values, which the tracker test relies on.
IdList* Ids(std::vector<int32_t> values)
{
    auto* ids = ro2ded::New<IdList>();
    for (int32_t v : values)
        ids->Add(v);
    return ids;
}

// A null array reads as no ids, so a caller cannot tell it from an empty one; where that matters
// the tests compare with nullptr instead.
std::vector<int32_t> Values(System::ArrayOf<int32_t>* array)
{
    if (array == nullptr)
        return {};
    return std::vector<int32_t>(array->begin(), array->end());
}

std::vector<int32_t> Values(IdList* list)
{
    std::vector<int32_t> values;
    for (int32_t v : *list)
        values.push_back(v);
    return values;
}

// Query answers come in tree order.
template <typename T> std::vector<int32_t> Sorted(T* ids)
{
    std::vector<int32_t> values = Values(ids);
    std::sort(values.begin(), values.end());
    return values;
}

// Looks the record up in the tree's own map from item to node, so the record must be in the tree.
// Comparing the nodes it returns shows whether an item was moved.
QuadTreeNode* NodeOf(VisibilityQuadTree* tree, SceneObjectRecord* record)
{
    return tree->itemNodes->get_Item(Item(record));
}

using QuadTreeTest = UtilityWorldTest;

TEST_F(QuadTreeTest, TheFirstItemSizesASquareRootInWholeCells)
{
    auto* tree = Tree(4, 2);
    // The longer side on the ground, 10, rounds up to three cells of 4, so the root is 12 wide on
    // both x and z and centred on the item.
    tree->Insert(Item(Record(0, {5, 7, -2}, {10, 1, 3})));
    ASSERT_NE(tree->root, nullptr);
    EXPECT_EQ(tree->root->bounds.get_size().x, 12.0f);
    EXPECT_EQ(tree->root->bounds.get_size().z, 12.0f);
    EXPECT_EQ(tree->root->bounds.get_center().x, 5.0f);
    EXPECT_EQ(tree->root->bounds.get_center().z, -2.0f);
    // The root's y range covers the item placed through it, and y = 0.
    EXPECT_EQ(tree->root->bounds.get_max().y, 7.5f);
    EXPECT_EQ(tree->root->bounds.get_min().y, 0.0f);
    EXPECT_EQ(tree->CountItems(), 1);
    // The count takes in the root itself: 1 for a lone leaf, 5 once it has split into four.
    EXPECT_EQ(tree->CountRootChildren(), 1);
}

TEST_F(QuadTreeTest, ARootGrowsTowardAFarItemAndKeepsTheEarlierOnesInPlace)
{
    auto* tree = Tree(2, 4);
    auto* first = Record(0, {0, 0, 0}, {2, 1, 2});
    tree->Insert(Item(first));
    QuadTreeNode* oldRoot = tree->root;
    // The root starts as -1 to 1 and the far item ends at 20.5. With the low edge fixed, 16 wide
    // reaches only 15, and 32 wide reaches 31.
    auto* far = Record(1, {20, 0, 20}, {1, 1, 1});
    tree->Insert(Item(far));
    EXPECT_NE(tree->root, oldRoot);
    EXPECT_TRUE(QuadTreeGeometry::ContainsXZ(tree->root->bounds, far->bounds));
    // 2 -> 4 -> 8 -> 16 -> 32 wide, doubling toward +x and +z.
    EXPECT_EQ(tree->root->bounds.get_size().x, 32.0f);
    // Growing puts new parents above the old root and does not insert its items again, so the
    // first item's node is the same object as before.
    EXPECT_EQ(NodeOf(tree, first), oldRoot);
    // The old root sits in the (-x, -z) slot of the first grown root.
    QuadTreeNode* up = oldRoot->parent;
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->children->At(2), oldRoot);
    EXPECT_EQ(tree->CountItems(), 2);
}

TEST_F(QuadTreeTest, AFullLeafSplitsAndMovesWhatFitsAQuarter)
{
    auto* tree = Tree(1, 2);
    auto* a = Record(0, {-2, 0, 2}, {1, 1, 1});
    auto* b = Record(1, {-3, 0, 3}, {1, 1, 1});
    auto* straddling = Record(2, {0, 0, 0}, {8, 1, 8});
    // The first item makes the root 8 wide, from -4 to 4. It fits no quarter, so it will stay in
    // the root through every split.
    tree->Insert(Item(straddling));
    tree->Insert(Item(a));
    EXPECT_TRUE(tree->root->IsLeaf());
    auto* c = Record(3, {-2, 0, 3}, {1, 1, 1});
    // The third item goes over the limit of two and makes the root split.
    tree->Insert(Item(c));
    ASSERT_FALSE(tree->root->IsLeaf());
    EXPECT_EQ(tree->CountRootChildren(), 5);
    EXPECT_EQ(NodeOf(tree, straddling), tree->root);
    // a and c lie in the (-x, +z) quarter, slot 0.
    QuadTreeNode* quarter = tree->root->children->At(0);
    // Either the quarter or a child of it will do, since a quarter may split in its turn.
    EXPECT_EQ(NodeOf(tree, a)->parent == quarter || NodeOf(tree, a) == quarter, true);
    EXPECT_EQ(NodeOf(tree, c)->parent == quarter || NodeOf(tree, c) == quarter, true);
    // The third item in that quarter, which gives the removals below a deeper branch to fold up.
    tree->Insert(Item(b));
    EXPECT_EQ(tree->CountItems(), 4);

    // Removing brings the branch back up once it holds no more than two.
    tree->RemoveItem(Item(b));
    // Leaves two items in all, within the limit, so the branch folds and the items return to the
    // root.
    tree->RemoveItem(Item(c));
    EXPECT_EQ(tree->CountItems(), 2);
    EXPECT_TRUE(tree->root->IsLeaf());
    EXPECT_EQ(NodeOf(tree, a), tree->root);

    LogCapture log;
    // Removing an item a second time logs an error and leaves the count alone.
    tree->RemoveItem(Item(c));
    EXPECT_EQ(log.CountMessages("not in the tree", kLogTypeError), 1);
    EXPECT_EQ(tree->CountItems(), 2);
}

TEST_F(QuadTreeTest, ACellThatCannotBeHalvedKeepsAcceptingItems)
{
    auto* tree = Tree(4, 2);
    // An item 1 wide gets a root of one cell, 4. Its halves would be 2, below the cell size, so it
    // stays a leaf and goes past the limit of two. The items reach at most x = 1.5, inside the
    // root's edge at 2, so it does not grow either.
    for (int32_t i = 0; i < 5; ++i)
        tree->Insert(Item(Record(i, {0.25f * static_cast<float>(i), 0, 0}, {1, 1, 1})));
    EXPECT_TRUE(tree->root->IsLeaf());
    EXPECT_EQ(tree->root->items->get_Count(), 5);
}

TEST_F(QuadTreeTest, MovedItemsChangeNodesOnlyWhenTheyLeaveTheirLeaf)
{
    auto* tree = Tree(1, 1);
    auto* a = Record(0, {-2, 0, 2}, {1, 1, 1});
    auto* b = Record(1, {2, 0, -2}, {1, 1, 1});
    tree->Insert(Item(Record(2, {0, 0, 0}, {8, 1, 8})));
    tree->Insert(Item(a));
    tree->Insert(Item(b));
    QuadTreeNode* before = NodeOf(tree, a);
    // Changing the bounds tells the tree nothing; UpdateItem has to follow. Here the item spans
    // -2.6 to -1.6 on x, still inside its quarter of -4 to 0, so its node stays.
    a->bounds = Box({-2.1f, 0, 2.1f}, {1, 1, 1});
    tree->UpdateItem(Item(a));
    EXPECT_EQ(NodeOf(tree, a), before);
    // Now across x = 0, in another quarter, so the item has to change nodes and still be counted
    // once.
    a->bounds = Box({2, 0, 2}, {1, 1, 1});
    tree->UpdateItem(Item(a));
    EXPECT_NE(NodeOf(tree, a), before);
    EXPECT_TRUE(QuadTreeGeometry::ContainsXZ(NodeOf(tree, a)->bounds, a->bounds));
    EXPECT_EQ(tree->CountItems(), 3);
    // A null item is accepted; the test passes if nothing is raised.
    tree->UpdateItem(nullptr);
}

TEST_F(QuadTreeTest, CellsOfNoSizeAreRefused)
{
    // One bad axis is enough, whether it is zero or negative.
    for (Vector2 cell : {Vector2{0, 1}, Vector2{1, -1}})
        EXPECT_EQ(ManagedRaiseOf([&] { ro2ded::New<VisibilityQuadTree>(cell, 2); }).className,
                  "System.ArgumentOutOfRangeException");
}

TEST_F(QuadTreeTest, TheTrackerReportsChangesAndSkipsBadIds)
{
    // Made for five ids, so 0 to 4 are valid.
    auto* tracker = ro2ded::New<VisibilityTracker>(5);
    tracker->Update(Ids({3, 1}));
    // The ids come out in ascending order, not in the order given, so these lists are compared
    // without sorting.
    EXPECT_EQ(Values(tracker->becameVisible), (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(Values(tracker->becameHidden).empty());
    tracker->Update(Ids({3}));
    EXPECT_TRUE(Values(tracker->becameVisible).empty());
    EXPECT_EQ(Values(tracker->becameHidden), (std::vector<int32_t>{1}));

    // A negative or a repeated id does not hide the ids after it; ids past
    // the scene are ignored.
    tracker->Update(Ids({4, -1, 2, 2, 9, 3}));
    EXPECT_EQ(Values(tracker->becameVisible), (std::vector<int32_t>{2, 4}));
    EXPECT_TRUE(Values(tracker->becameHidden).empty());
    // Compared with 2, 3 and 4 from the last update: 1 is new, 4 stays, and 2 and 3 are gone. Each
    // update reports only its own changes.
    tracker->Update(Ids({1, 1, 4}));
    EXPECT_EQ(Values(tracker->becameVisible), (std::vector<int32_t>{1}));
    EXPECT_EQ(Values(tracker->becameHidden), (std::vector<int32_t>{2, 3}));
}

// A camera at eye height looking along +z, with a 60 degree view.
class QuadTreeQueryTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        m_Camera = AddTo<DazazEngine::Camera>("eye");
        m_Camera->set_fieldOfView(60.0f);
        // A square view, so the 60 degrees hold across as well as up and down: at distance d it
        // reaches about 0.58 * d to each side.
        m_Camera->set_aspect(1.0f);
        m_Camera->set_nearClipPlane(0.3f);
        m_Camera->set_farClipPlane(1000.0f);
        // High above the ground, so that items near y = 0 close to the camera fall below the view.
        Place({0, 50, -5});
    }
    void Place(Vector3 position) { m_Camera->get_transform()->TransformSetPosition(position); }
    // Puts the records into the array in the order given, so with the ids used here each record's
    // id is its index.
    SceneObjectList* Scene(std::vector<SceneObjectRecord*> records)
    {
        auto* scene = ro2ded::New<SceneObjectList>();
        scene->objects = System::ArrayOf<SceneObjectRecord*>::New(static_cast<int32_t>(records.size()));
        for (size_t i = 0; i < records.size(); ++i)
            scene->objects->At(static_cast<int32_t>(i)) = records[i];
        return scene;
    }

    DazazEngine::Camera* m_Camera = nullptr;
};

TEST_F(QuadTreeQueryTest, OnlyItemsInTheFrustumOnAnEnabledLayerAreReported)
{
    auto* tree = Tree(2, 2);
    // Record 1 is behind the camera. Record 2 is in view but on layer bit 4, which is off at
    // first. Record 3 is 4 to the side at a distance of 35, well within the view's 20 or so.
    tree->Build(Scene({Record(0, {0, 50, 5}, {2, 2, 2}), Record(1, {0, 50, -20}, {2, 2, 2}),
                       Record(2, {3, 50, 10}, {2, 2, 2}, 4), Record(3, {-4, 50, 30}, {2, 2, 2})}));
    EXPECT_EQ(tree->CountItems(), 4);
    EXPECT_EQ(Sorted(SceneObjectHelpers::QueryArray(tree, m_Camera, nullptr, -1.0f)), (std::vector<int32_t>{0, 3}));
    tree->AddLayers(4);
    EXPECT_EQ(Sorted(tree->Query(m_Camera, nullptr, -1.0f)), (std::vector<int32_t>{0, 2, 3}));
    // 5 is the bits 1 and 4 together, so no layer is left on and nothing can be reported.
    tree->RemoveLayers(5);
    EXPECT_TRUE(Values(tree->Query(m_Camera, nullptr, -1.0f)).empty());

    tree->SetLayerMask(1);
    tree->QueryAndTrack(m_Camera, nullptr, -1.0f);
    EXPECT_EQ(Values(tree->GetBecameVisible()), (std::vector<int32_t>{0, 3}));
    // With no change in a direction the list is null, not empty, so callers have to check before
    // they walk it.
    EXPECT_EQ(tree->GetBecameHidden(), nullptr);
    // Past all the records while still looking along +z, so the two visible ones turn hidden.
    Place({0, 50, 100});
    tree->QueryAndTrack(m_Camera, nullptr, -1.0f);
    EXPECT_EQ(tree->GetBecameVisible(), nullptr);
    EXPECT_EQ(Values(tree->GetBecameHidden()), (std::vector<int32_t>{0, 3}));
}

TEST_F(QuadTreeQueryTest, TheRangeLimitsByDistanceFromTheReference)
{
    auto* tree = Tree(2, 2);
    tree->Build(Scene({Record(0, {0, 50, 5}, {2, 2, 2}), Record(1, {0, 50, 30}, {2, 2, 2})}));
    auto* reference = ro2ded::New<DazazEngine::GameObject>(System::String::New("reference"))->get_transform();
    reference->TransformSetPosition({0, 50, 0});
    DebugLineRecorder::Scope lines;
    // The near item's closest point is 4 away.
    EXPECT_EQ(Values(tree->Query(m_Camera, reference, 5.0f)), (std::vector<int32_t>{0}));
    // Twelve lines are the edges of one box.
    EXPECT_EQ(DebugLineRecorder::Lines().size(), 12u);
    EXPECT_TRUE(Values(tree->Query(m_Camera, reference, 3.0f)).empty());
    EXPECT_EQ(Sorted(tree->Query(m_Camera, reference, -1.0f)), (std::vector<int32_t>{0, 1}));
    // A reference at the origin sets no limit either.
    reference->TransformSetPosition({0, 0, 0});
    // Neither item is within 3 of the origin, yet both are returned: a reference there counts as
    // none.
    EXPECT_EQ(Sorted(tree->Query(m_Camera, reference, 3.0f)), (std::vector<int32_t>{0, 1}));

    // A camera two levels below the anchor object measures from the anchor.
    auto* anchor = ro2ded::New<DazazEngine::GameObject>(System::String::New(ViewRange::kAnchorName));
    // The second item's near face is at z = 29, 1 away from here, while the first ends at z = 6,
    // 22 away. Only the second is within 3.
    anchor->get_transform()->TransformSetPosition({0, 50, 28});
    auto* arm = ro2ded::New<DazazEngine::GameObject>(System::String::New("arm"));
    arm->get_transform()->SetParent(anchor->get_transform(), false);
    // Keeps the camera's world position, so the view is unchanged and only the point that
    // distances are measured from differs.
    m_Camera->get_transform()->SetParent(arm->get_transform(), true);
    EXPECT_EQ(Values(tree->Query(m_Camera, reference, 3.0f)), (std::vector<int32_t>{1}));
}

TEST_F(QuadTreeQueryTest, AGrownRootKeepsTheHeightOfTheItemsBelowIt)
{
    // The first item is high up; the root then grows toward one at ground
    // level, out of the camera's view.
    auto* tree = Tree(2, 4);
    tree->Insert(Item(Record(0, {0, 50, 5}, {2, 2, 2})));
    tree->Insert(Item(Record(1, {7, 0, 4}, {1, 1, 1})));
    // The first item's top is at 51. If the new root had only the ground item's height, the view
    // would miss it and the first item below it would be lost from the query.
    EXPECT_GE(tree->root->bounds.get_max().y, 51.0f);
    EXPECT_EQ(Values(tree->Query(m_Camera, nullptr, -1.0f)), (std::vector<int32_t>{0}));
}

TEST_F(QuadTreeQueryTest, WithoutATrackerTheTrackedQueryRaises)
{
    auto* tree = Tree(2, 2);
    // A plain query works on a tree that was never built and has no root; it finds nothing.
    EXPECT_TRUE(Values(tree->Query(m_Camera, nullptr, -1.0f)).empty());
    // The tracked query needs Build to have run first, as the earlier tests do.
    EXPECT_EQ(ManagedRaiseOf([&] { tree->QueryAndTrack(m_Camera, nullptr, -1.0f); }).className,
              "System.NullReferenceException");
}

TEST(QuadTreeGeometryTest, FrustumPlanesComeFromTheMatrixRows)
{
    // With near 1 and far 10, the depth terms are -(10 + 1) / (10 - 1) = -11/9 and -2 * 10 * 1 /
    // (10 - 1) = -20/9. Get takes the row first: the -1 at row 3, column 2 is the term that
    // divides by depth.
    const DazazEngine::Matrix4x4 projection = QuadTreeGeometry::PerspectiveOffCenter(-1, 1, -1, 1, 1, 10);
    EXPECT_EQ(projection.Get(0, 0), 1.0f);
    EXPECT_EQ(projection.Get(2, 2), -11.0f / 9.0f);
    EXPECT_EQ(projection.Get(2, 3), -20.0f / 9.0f);
    EXPECT_EQ(projection.Get(3, 2), -1.0f);
    EXPECT_EQ(projection.Get(3, 3), 0.0f);
}
} // namespace visibility_quad_tree_tests

namespace visibility_quad_tree_tests
{
TEST_F(QuadTreeTest, DebugDrawingOutlinesNodesAndItemsInTheirSlotsColours)
{
    auto* tree = Tree(1, 1);
    tree->Insert(Item(Record(0, {0, 0, 0}, {8, 1, 8})));
    tree->Insert(Item(Record(1, {2, 0, -2}, {1, 1, 1})));
    ASSERT_FALSE(tree->root->IsLeaf());
    // Recording starts after the inserts, so only the lines of DrawDebug are looked at.
    DebugLineRecorder::Scope lines;
    tree->DrawDebug(3.0f);
    // The root and its straddling item in green, then each child in its
    // slot's colour (slot 3 white holds the small item, drawn with it).
    const std::vector<RecordedLine>& drawn = DebugLineRecorder::Lines();
    // Each box is 12 lines: 24 for the root and its straddling item, 48 for the four children and
    // 12 for the small item.
    ASSERT_GE(drawn.size(), 24u + 4u * 12u + 12u);
    for (size_t i = 0; i < 24; ++i)
        EXPECT_EQ(drawn[i].colour, (DazazEngine::Color{0, 1, 0, 1})) << i;
    EXPECT_EQ(drawn[24].colour, (DazazEngine::Color{1, 0, 0, 1}));
    EXPECT_EQ(drawn[24].duration, 3.0f);
    int white = 0;
    for (const RecordedLine& line : drawn)
        if (line.colour == DazazEngine::Color{1, 1, 1, 1})
            ++white;
    // 12 lines for the node in slot 3 and 12 for the small item in it.
    EXPECT_GE(white, 24);
}
} // namespace visibility_quad_tree_tests
