/*
 * Exercises a fixed-capacity binary min-heap whose nodes carry their own priority and slot number.
 * The tests pin down the dequeue order, the handling of equal priorities, membership, priority
 * changes, removal, resizing and enumeration. Slots count from 1, so index 0 serves as "not
 * queued" and the children of slot i sit at 2i and 2i + 1. Several tests read the slot array
 * directly, so they depend on that layout as well as on the public calls. The runtime has to be
 * started before a queue or node is created, which the fixture does once for the suite.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/NodePriorityQueue.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace node_priority_queue_tests
{
// The queue's contract with its node class: a priority and a heap slot.
struct TestNode : System::Object
{
    float Priority = 0.0f;
    // Zero matches no occupied slot, since the heap starts at slot 1; a node that was never
    // enqueued is therefore not found.
    int32_t QueueIndex = 0;
    char name = 0;

    static void DefineClass(ro2ded::ClassBuilder<TestNode>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "TestQueueNode");
    }
};
using Queue = Pathfinding::NodePriorityQueue<TestNode>;

class NodePriorityQueueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }

    static TestNode* Node(const char* name)
    {
        TestNode* node = ro2ded::New<TestNode>();
        // Keeps the first letter alone, so that a drained order can be written as a short string.
        node->name = name[0];
        return node;
    }
    // Empties the queue as it goes; a test that still needs the contents has to look at them
    // first.
    static std::string Drain(Queue* queue)
    {
        std::string order;
        while (queue->get_Count() > 0)
            order += queue->Dequeue()->name;
        return order;
    }
};

// With A, B and C all at priority 1, B enters slot 2 and swaps with its equal parent A, then C
// enters slot 3 and swaps with B. C is now on top. After it leaves, B takes the top and does not
// sink past its equal A, which gives "CBA".
TEST_F(NodePriorityQueueTest, DequeuesBySmallestPriorityAndEqualsClimbPastEachOther)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> enqueued;
        std::string first;
        std::string order;
    };
    const std::vector<Case> cases = {
        {"distinct priorities", {{"A", 5}, {"B", 3}, {"C", 4}}, "B", "BCA"},
        {"equal priorities climb past each other", {{"A", 1}, {"B", 1}, {"C", 1}}, "C", "CBA"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Queue* queue = ro2ded::New<Queue>(8);
        for (const auto& [name, priority] : c.enqueued)
            queue->Enqueue(Node(name), priority);
        EXPECT_TRUE(queue->IsHeapOrdered());
        EXPECT_EQ(std::string(1, queue->get_First()->name), c.first);
        EXPECT_EQ(Drain(queue), c.order);
        EXPECT_EQ(queue->get_Count(), 0);
        // With capacity to spare, an empty queue answers null here instead of raising.
        EXPECT_EQ(queue->get_First(), nullptr);
    }
}

TEST_F(NodePriorityQueueTest, MembershipFollowsTheNodesSlot)
{
    Queue* queue = ro2ded::New<Queue>(4);
    TestNode* a = Node("A");
    TestNode* b = Node("B");
    TestNode* never = Node("N");
    queue->Enqueue(a, 1);
    queue->Enqueue(b, 2);
    EXPECT_TRUE(queue->Contains(b));
    EXPECT_FALSE(queue->Contains(never));
    EXPECT_EQ(queue->Dequeue(), a);
    EXPECT_FALSE(queue->Contains(a));
    // A slot number far beyond the array of a queue of capacity 4: the range has to be checked
    // before the slot is read.
    never->QueueIndex = 99;
    EXPECT_FALSE(queue->Contains(never));
}

TEST_F(NodePriorityQueueTest, PriorityChangesAndRemovalKeepTheHeap)
{
    Queue* queue = ro2ded::New<Queue>(8);
    std::vector<TestNode*> held;
    for (const char* name : {"A", "B", "C", "D", "E"})
        held.push_back(Node(name));
    for (size_t i = 0; i < held.size(); ++i)
        queue->Enqueue(held[i], static_cast<float>(i + 1));

    // The nodes A to E hold priorities 1 to 5 in slots 1 to 5. At 0.5 D climbs from slot 4 over B
    // and A to the top; at 10 it sinks past A and then B, back to slot 4.
    queue->UpdatePriority(held[3], 0.5f);
    EXPECT_EQ(queue->get_First(), held[3]);
    queue->UpdatePriority(held[3], 10.0f);
    EXPECT_EQ(queue->get_First(), held[0]);
    // D is a leaf when its first child slot lies past the count: 2 * 4 = 8 is more than 5.
    EXPECT_GT(2 * held[3]->QueueIndex, queue->get_Count());
    EXPECT_TRUE(queue->IsHeapOrdered());

    // The node in the last slot leaves without moving any other.
    TestNode* lastSlot = queue->nodes->At(queue->get_Count());
    // Covers slots 1 to count - 1, everything except the last slot. After the removal the count is
    // one lower, so the range compared below ends at count + 1 to cover the same slots.
    std::vector<TestNode*> before(queue->nodes->Data() + 1, queue->nodes->Data() + queue->get_Count());
    queue->Remove(lastSlot);
    EXPECT_EQ(std::vector<TestNode*>(queue->nodes->Data() + 1, queue->nodes->Data() + queue->get_Count() + 1), before);

    queue->Remove(held[0]);
    EXPECT_TRUE(queue->IsHeapOrdered());
    EXPECT_FALSE(queue->Contains(held[0]));

    // A priority written past the queue is caught by the check.
    TestNode* deepest = queue->nodes->At(queue->get_Count());
    // Written straight into the node, so the heap gets no chance to move it and the node now
    // undercuts its parent.
    deepest->Priority = -100.0f;
    EXPECT_FALSE(queue->IsHeapOrdered());
}

TEST_F(NodePriorityQueueTest, CapacityResizeAndClear)
{
    Queue* queue = ro2ded::New<Queue>(3);
    // The letter's character code is the priority, so alphabetical order is also heap order.
    for (const char* name : {"A", "B", "C"})
        queue->Enqueue(Node(name), static_cast<float>(name[0]));
    EXPECT_EQ(ManagedRaiseOf([&] { queue->Enqueue(Node("D"), 0); }).className, "System.IndexOutOfRangeException");
    EXPECT_EQ(queue->get_Count(), 3);
    EXPECT_EQ(queue->get_First()->name, 'A');

    // Shrinking below the held count would drop nodes: refused, nothing lost.
    EXPECT_EQ(ManagedRaiseOf([&] { queue->Resize(2); }).className, "System.ArgumentOutOfRangeException");
    EXPECT_EQ(queue->get_Capacity(), 3);
    EXPECT_EQ(queue->get_Count(), 3);
    EXPECT_TRUE(queue->IsHeapOrdered());

    queue->Resize(6);
    EXPECT_EQ(queue->get_Capacity(), 6);
    EXPECT_EQ(queue->get_Count(), 3);
    queue->Enqueue(Node("D"), 0);
    // D went in at priority 0, below the letter codes of the others, so it comes out first.
    EXPECT_EQ(Drain(queue), "DABC");

    queue->Enqueue(Node("X"), 1);
    queue->Clear();
    EXPECT_EQ(queue->get_Count(), 0);
    EXPECT_EQ(queue->get_First(), nullptr);
    EXPECT_FALSE(queue->GetEnumerator()->MoveNext());
    // Requires that an exception is raised, without fixing its type.
    EXPECT_FALSE(ManagedRaiseOf([&] { queue->Dequeue(); }).className.empty());
    // With capacity 0 even looking at the first node raises, unlike the null an empty queue with
    // room gives.
    EXPECT_EQ(ManagedRaiseOf([] { ro2ded::New<Queue>(0)->get_First(); }).className, "System.IndexOutOfRangeException");
}

TEST_F(NodePriorityQueueTest, EnumerationWalksTheSlots)
{
    Queue* queue = ro2ded::New<Queue>(4);
    for (const char* name : {"C", "A", "B"})
        queue->Enqueue(Node(name), static_cast<float>(name[0]));
    std::string seen;
    auto* walk = queue->GetEnumerator();
    while (walk->MoveNext())
        seen += walk->get_Current()->name;
    // Slot order, not sorted order: A climbs over C into slot 1, C drops to slot 2, and B stays in
    // slot 3.
    EXPECT_EQ(seen, "ACB");
    EXPECT_EQ(ManagedRaiseOf([&] { walk->Reset(); }).className, "System.NotSupportedException");
}
} // namespace node_priority_queue_tests
