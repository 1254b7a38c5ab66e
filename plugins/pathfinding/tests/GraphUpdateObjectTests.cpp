// Graph update objects: what Apply changes, the node backups and reverting
// them, and the update shape's limit.
#include <gtest/gtest.h>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PointNode.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace graph_update_object_tests
{
using namespace Pathfinding;

// A shape that holds only the nodes right of x = 0.
struct RightHalfShape : UpdateShape
{
    // The comparison is strict, so a node at exactly x = 0 counts as outside.
    bool ContainsRight(GraphNode* node) { return node->position.x > 0; }

    // ContainsRight is an ordinary member under a name of its own. Only the entry for
    // ContainsNodeSlot makes a call through that slot on this class reach it.
    static void DefineClass(ro2ded::ClassBuilder<RightHalfShape>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "RightHalfShape")
            .Parent<UpdateShape>()
            .Constructor<>()
            .Override(UpdateShape::ContainsNodeSlot, &RightHalfShape::ContainsRight);
    }
};

class GraphUpdateObjectTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;

    // Runs once before the first test of the suite. ASSERT_TRUE returns from the enclosing
    // function on failure, which is why this one must return void.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // Nodes are held by native locals only.
        ro2ded::DisableCollection();
        // Each test gets its own manager, and Node() creates its nodes against it. It is created
        // after collection is switched off, because this fixture's pointer is a native one too.
        astar = ro2ded::New<AstarPath>();
    }
    void TearDown() override { ro2ded::EnableCollection(); }

    // Builds a node at (x, 0, 0) and sets walkability and tag explicitly. The area is not set
    // here; tests that check it assign their own.
    PointNode* Node(int32_t x, bool walkable = true, uint32_t tag = 0)
    {
        auto* node = ro2ded::New<PointNode>(astar);
        node->SetPosition(Int3(x, 0, 0));
        node->SetWalkable(walkable);
        node->SetTag(tag);
        return node;
    }
};

TEST_F(GraphUpdateObjectTest, DefaultsAndApplyChangeOnlyTheChosenBits)
{
    auto* update = ro2ded::New<GraphUpdateObject>();
    EXPECT_TRUE(update->refreshAreasAfter);
    EXPECT_TRUE(update->recheckPhysics);
    EXPECT_FALSE(update->trackChangedNodes);
    EXPECT_NE(nullptr, update->nearestNodeConstraint);

    struct Case
    {
        bool changeWalkability, walkableValue, changeTag;
        int32_t tagValue;
        bool walkableAfter;
        uint32_t tagAfter;
    };
    // Each switch guards its own value: row one carries walkableValue false and tag 9 with both
    // switches off, so the node keeps walkable and tag 3. The other rows turn on one switch, then
    // both, which shows that neither change drags the other along.
    const Case cases[] = {
        {false, false, false, 9, true, 3},
        {true, false, false, 9, false, 3},
        {false, false, true, 9, true, 9},
        {true, false, true, 9, false, 9},
    };
    for (const Case& c : cases)
    {
        // A fresh node per row keeps one row's result out of the next. The update object is
        // shared, so every row has to write all four of its fields.
        PointNode* node = Node(1, true, 3);
        node->SetArea(7);
        update->changeWalkability = c.changeWalkability;
        update->walkableValue = c.walkableValue;
        update->changeTag = c.changeTag;
        update->tagValue = c.tagValue;
        // A penalty change is requested in every row as well, so the walkability, tag and area
        // checks also hold while a penalty is being applied.
        update->penaltyDelta = 50;
        update->Apply(node);
        EXPECT_EQ(c.walkableAfter, node->IsWalkable());
        EXPECT_EQ(c.tagAfter, node->GetTag());
        // No field set here asks for a new area, so 7 must survive all four rows.
        EXPECT_EQ(7u, node->GetArea());
    }
}

TEST_F(GraphUpdateObjectTest, AShapeLimitsTheChange)
{
    auto* update = ro2ded::New<GraphUpdateObject>();
    update->changeWalkability = true;
    update->walkableValue = false;
    // The shape is asked about each node: x = -5 fails the test and stays walkable, x = 5 passes
    // and is closed.
    update->updateShape = ro2ded::New<RightHalfShape>();
    PointNode* left = Node(-5);
    PointNode* right = Node(5);
    update->Apply(left);
    update->Apply(right);
    EXPECT_TRUE(left->IsWalkable());
    EXPECT_FALSE(right->IsWalkable());
    // An empty shape holds nothing.
    update->updateShape = ro2ded::New<UpdateShape>();
    // A new node is needed because the earlier one at x = 5 is already closed. It sits at the same
    // place, so only the swapped shape can explain the different result.
    PointNode* other = Node(5);
    update->Apply(other);
    EXPECT_TRUE(other->IsWalkable());
}

// Both forms of a shape agree: no points hold nothing, a triangle holds its
// inside only.
TEST_F(GraphUpdateObjectTest, ConvexAndPlainShapesHoldTheSamePoints)
{
    using DazazEngine::Vector3;
    auto* none = System::ArrayOf<Vector3>::New(0);
    auto* triangle = System::ArrayOf<Vector3>::New(3);
    // The slanted side runs along x + z = 4. Point (1, 0, 1) sums to 2 and is inside; (3, 0, 3)
    // sums to 6 and is outside, though it still lies in the triangle's bounding square.
    triangle->Data()[0] = Vector3{0, 0, 0};
    triangle->Data()[1] = Vector3{4, 0, 0};
    triangle->Data()[2] = Vector3{0, 0, 4};
    struct Case
    {
        const char* shape;
        System::ArrayOf<Vector3>* points;
        Vector3 point;
        bool inside;
    };
    const Case cases[] = {{"none", none, {0, 0, 0}, false},
                          {"none", none, {100, 5, -3}, false},
                          {"triangle", triangle, {1, 0, 1}, true},
                          {"triangle", triangle, {3, 0, 3}, false}};
    for (const Case& c : cases)
        for (bool convex : {false, true})
        {
            // Each pairing of case and form gets a new shape, so no hull or point array carries
            // over from the previous one.
            auto* shape = ro2ded::New<UpdateShape>();
            shape->SetConvex(convex);
            shape->SetPoints(c.points);
            EXPECT_EQ(c.inside, shape->Contains(c.point)) << c.shape << (convex ? " convex" : " plain");
        }
}

// A node backed up twice is put back in backup order, so it ends as it was
// before its last change; the lists go back to their pools.
TEST_F(GraphUpdateObjectTest, RevertRestoresFlagsAndPositionsInBackupOrder)
{
    // Empties the pool so that the size of 1 checked at the end counts just the list handed back
    // by the revert.
    ListPool<GraphNode*>::Clear();
    auto* update = ro2ded::New<GraphUpdateObject>();
    update->trackChangedNodes = true;
    update->changeWalkability = true;
    update->walkableValue = false;
    update->changeTag = true;
    update->tagValue = 4;
    PointNode* a = Node(1, true, 2);
    PointNode* b = Node(2, true, 0);
    a->SetArea(3);
    // Node b is backed up once, so its flags from before any change are what the revert must bring
    // back.
    const uint32_t bFlags = b->GetFlags();

    // The backup has to come before Apply, since it saves the state the node has at that moment:
    // here walkable, tag 2, x = 1.
    update->WillUpdateNode(a);
    update->Apply(a);
    // Moving the node between its two backups gives them different positions, 1 and 100, so the
    // final position tells which backup was written last.
    a->position = Int3(100, 0, 0);
    const uint32_t aFlags = a->GetFlags();
    const Int3 aPosition = a->position;
    update->WillUpdateNode(b);
    update->Apply(b);
    update->WillUpdateNode(a);
    // The second Apply must differ from the first; with tag 4 again, a revert that skipped this
    // node would go unnoticed in the tag.
    update->tagValue = 6;
    update->Apply(a);
    // A null node is accepted and records nothing: the count below stays at 3.
    update->WillUpdateNode(nullptr);
    ASSERT_NE(nullptr, update->changedNodes);
    EXPECT_EQ(3, update->changedNodes->get_Count());
    // Each backup adds two entries to this list, so three backups give 6.
    EXPECT_EQ(6, update->backupData->get_Count());

    // Node a goes back to tag 2 at x = 1 first, then to tag 4 at x = 100, and the last write
    // stands. Restoring newest first would leave it walkable with tag 2 instead.
    update->RevertFromBackup();
    EXPECT_FALSE(a->IsWalkable());
    EXPECT_EQ(4u, a->GetTag());
    EXPECT_EQ(3u, a->GetArea());
    EXPECT_EQ(aFlags, a->GetFlags());
    EXPECT_EQ(aPosition, a->position);
    EXPECT_EQ(bFlags, b->GetFlags());
    EXPECT_EQ(nullptr, update->changedNodes);
    EXPECT_EQ(nullptr, update->backupData);
    EXPECT_EQ(nullptr, update->backupPositions);
    EXPECT_EQ(1, ListPool<GraphNode*>::GetSize());
    // A later backup starts fresh.
    update->WillUpdateNode(b);
    // The revert cleared the list fields, so this backup starts a new list with 1 entry rather
    // than continuing the old one to 4.
    EXPECT_EQ(1, update->changedNodes->get_Count());
}

TEST_F(GraphUpdateObjectTest, RevertNeedsTrackingAndWithoutBackupsDoesNothing)
{
    auto* update = ro2ded::New<GraphUpdateObject>();
    PointNode* node = Node(1);
    update->WillUpdateNode(node);
    // Tracking is off by default, so WillUpdateNode returns without creating a list.
    EXPECT_EQ(nullptr, update->changedNodes);
    // Reverting with tracking off is a caller error and raises, whereas the call below, with
    // tracking on but nothing backed up, simply returns.
    ExpectManagedRaise<System::InvalidOperationException>([&] { update->RevertFromBackup(); });
    update->trackChangedNodes = true;
    update->RevertFromBackup();
    EXPECT_TRUE(node->IsWalkable());
}
} // namespace graph_update_object_tests
