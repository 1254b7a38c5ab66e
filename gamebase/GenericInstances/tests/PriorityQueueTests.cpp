// The node heap and the locked queue over it: service order, ties in
// enqueue order across Clear, growth, refusals that change nothing, and
// enqueues from several threads.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gamebase/GenericInstances/GameGenericInstances.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Threads.h"
#include "tests/support/ManagedRaise.h"

namespace priority_queue_tests
{
using GameGenericInstances::ObjectNodeHeap;
using GameGenericInstances::TextPriorityQueue;
typedef GameGenericInstances::ObjectPriorityQueue::ItemNode Node;

System::String* Text(const std::string& text)
{
    return System::String::New(text);
}

Node* MakeNode(int tag)
{
    return ro2ded::New<Node>(ro2ded::Box(static_cast<int32_t>(tag)));
}

int Tag(Node* node)
{
    return ro2ded::Unbox<int32_t>(reinterpret_cast<Ro2DedObject*>(node->Data));
}

std::vector<int> DrainTags(ObjectNodeHeap* heap)
{
    std::vector<int> tags;
    while (heap->get_Count() > 0)
        tags.push_back(Tag(heap->Dequeue()));
    return tags;
}

TEST(NodePriorityQueue, ServesLowestFirstAndTiesInEnqueueOrderAcrossClear)
{
    auto* heap = ro2ded::New<ObjectNodeHeap>(8);
    heap->Enqueue(MakeNode(5), 5.0f);
    heap->Enqueue(MakeNode(1), 1.0f);
    heap->Enqueue(MakeNode(3), 3.0f);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), DrainTags(heap));

    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 6; ++i)
            heap->Enqueue(MakeNode(i), 2.0f);
        if (round == 0)
        {
            heap->Clear();
            EXPECT_EQ(0, heap->get_Count());
            EXPECT_EQ(nullptr, heap->nodes->Data()[1]);
            continue;
        }
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), DrainTags(heap));
    }
}

TEST(NodePriorityQueue, StaysValidUnderAnyMixOfOperations)
{
    auto* heap = ro2ded::New<ObjectNodeHeap>(64);
    std::vector<Node*> queued;
    std::mt19937 random(7);
    for (int step = 0; step < 2000; ++step)
    {
        int action = static_cast<int>(random() % 4);
        float priority = static_cast<float>(random() % 20);
        if ((action == 0 || queued.empty()) && heap->get_Count() < heap->get_MaxSize())
        {
            queued.push_back(MakeNode(step));
            heap->Enqueue(queued.back(), priority);
        }
        else if (!queued.empty())
        {
            size_t pick = random() % queued.size();
            if (action == 1)
                heap->UpdatePriority(queued[pick], priority);
            else if (action == 2)
            {
                heap->Remove(queued[pick]);
                EXPECT_FALSE(heap->Contains(queued[pick]));
                queued.erase(queued.begin() + static_cast<long>(pick));
            }
            else
            {
                Node* first = heap->Dequeue();
                for (Node* node : queued)
                    EXPECT_FALSE(ObjectNodeHeap::ComesBefore(node, first));
                std::erase(queued, first);
            }
        }
        ASSERT_TRUE(heap->IsHeapValid()) << "step " << step;
        ASSERT_EQ(static_cast<int32_t>(queued.size()), heap->get_Count());
        for (int32_t i = heap->get_Count() + 1; i <= heap->get_MaxSize(); ++i)
            ASSERT_EQ(nullptr, heap->nodes->Data()[i]);
    }
}

TEST(NodePriorityQueue, IteratesInSlotOrder)
{
    auto* heap = ro2ded::New<ObjectNodeHeap>(4);
    auto empty = heap->GetEnumerator();
    EXPECT_FALSE(empty.MoveNext());
    for (int tag : {3, 1, 2})
        heap->Enqueue(MakeNode(tag), static_cast<float>(tag));
    std::vector<int> seen;
    for (auto it = heap->GetEnumerator(); it.MoveNext();)
        seen.push_back(Tag(it.get_Current()));
    EXPECT_EQ((std::vector<int>{1, 3, 2}), seen); // slot order, not priority order
    auto it = heap->GetEnumerator();
    ExpectManagedRaise<System::NotSupportedException>([&] { it.Reset(); });
}

// Full heaps and foreign nodes are refused before anything changes.
TEST(NodePriorityQueue, RefusesWithoutChangingAnything)
{
    auto* heap = ro2ded::New<ObjectNodeHeap>(2);
    Node* a = MakeNode(1);
    Node* b = MakeNode(2);
    heap->Enqueue(a, 1.0f);
    heap->Enqueue(b, 2.0f);
    Node* extra = MakeNode(3);
    ExpectManagedRaise<System::IndexOutOfRangeException>([&] { heap->Enqueue(extra, 0.5f); });
    EXPECT_EQ(2, heap->get_Count());
    EXPECT_EQ(0.0f, extra->Priority);
    EXPECT_EQ(a, heap->get_First());

    auto* other = ro2ded::New<ObjectNodeHeap>(2);
    Node* foreign = MakeNode(9);
    other->Enqueue(foreign, 0.0f); // slot 1, like a
    ExpectManagedRaise<System::InvalidOperationException>([&] { heap->Remove(foreign); });
    ExpectManagedRaise<System::InvalidOperationException>([&] { heap->UpdatePriority(foreign, 9.0f); });
    ExpectManagedRaise<System::InvalidOperationException>([&] { heap->Remove(extra); });
    EXPECT_EQ(0.0f, foreign->Priority);
    EXPECT_EQ(2, heap->get_Count());
    EXPECT_EQ((std::vector<int>{1, 2}), DrainTags(heap));
    // A removed node keeps its stale slot and is foreign from then on.
    ExpectManagedRaise<System::InvalidOperationException>([&] { heap->Remove(a); });
}

TEST(NodePriorityQueue, EmptyAndZeroCapacityHeaps)
{
    auto* heap = ro2ded::New<ObjectNodeHeap>(0);
    EXPECT_EQ(0, heap->get_MaxSize());
    ExpectManagedRaise<System::IndexOutOfRangeException>([&] { (void)heap->get_First(); });
    EXPECT_FALSE(heap->Contains(MakeNode(1))); // slot 0 is never used
    Node* far = MakeNode(1);
    far->QueueIndex = 5;
    ExpectManagedRaise<System::IndexOutOfRangeException>([&] { (void)heap->Contains(far); });
    heap->Resize(3);
    heap->Enqueue(far, 1.0f);
    EXPECT_TRUE(heap->Contains(far));
    heap->Dequeue();
    ExpectManagedRaise<System::NullReferenceException>([&] { heap->Dequeue(); });

    // -1 leaves no slot at all; below that, or past the largest slot count,
    // the slot array cannot be made.
    auto* none = ro2ded::New<ObjectNodeHeap>(-1);
    EXPECT_EQ(-1, none->get_MaxSize());
    ExpectManagedRaise<System::IndexOutOfRangeException>([&] { (void)none->get_First(); });
    ExpectManagedRaise<System::IndexOutOfRangeException>([&] { none->Enqueue(MakeNode(1), 1.0f); });
    EXPECT_EQ(0, none->get_Count());
    EXPECT_TRUE(none->IsHeapValid());
    none->Resize(1);
    none->Enqueue(MakeNode(2), 1.0f);
    EXPECT_EQ(2, Tag(none->Dequeue()));
    for (int32_t size : {-2, INT32_MIN, INT32_MAX})
        ExpectManagedRaise<System::OverflowException>([&] { ro2ded::New<ObjectNodeHeap>(size); });
}

TEST(LockedPriorityQueue, GrowsAndServesFourThreadsInOrder)
{
    auto* queue = ro2ded::New<TextPriorityQueue>();
    EXPECT_EQ(10, queue->queue->get_MaxSize());
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [queue, t]
            {
                ro2ded::ThreadAttachScope attach;
                for (int i = 0; i < kEach; ++i)
                    queue->Enqueue(Text(std::to_string(t) + ":" + std::to_string(i)), static_cast<float>(i % 5));
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(kThreads * kEach, queue->get_Count());
    EXPECT_EQ(351, queue->queue->get_MaxSize()); // 10, 21, 43, 87, 175, 351
    EXPECT_TRUE(queue->IsHeapValid());

    // Lowest priority first; among equals, each thread's items in its own order.
    float last = -1.0f;
    std::vector<int> lastIndexOfThread(kThreads, -1);
    for (int n = 0; n < kThreads * kEach; ++n)
    {
        std::string item = ro2ded::ToUtf8(queue->Dequeue());
        int thread = std::stoi(item.substr(0, item.find(':')));
        int index = std::stoi(item.substr(item.find(':') + 1));
        float priority = static_cast<float>(index % 5);
        ASSERT_GE(priority, last);
        if (priority != last)
            lastIndexOfThread.assign(kThreads, -1);
        ASSERT_GT(index, lastIndexOfThread[thread]);
        lastIndexOfThread[thread] = index;
        last = priority;
    }
}

TEST(LockedPriorityQueue, CapacityRunsTenTwentyOneFortyThree)
{
    auto* queue = ro2ded::New<TextPriorityQueue>();
    std::vector<int32_t> capacities;
    for (int i = 0; i < 23; ++i)
    {
        queue->Enqueue(Text("x"), 1.0f);
        capacities.push_back(queue->queue->get_MaxSize());
    }
    EXPECT_EQ(10, capacities[9]);
    EXPECT_EQ(21, capacities[10]);
    EXPECT_EQ(21, capacities[20]);
    EXPECT_EQ(43, capacities[21]);
    queue->Clear();
    EXPECT_EQ(0, queue->get_Count());
    EXPECT_EQ(43, queue->queue->get_MaxSize());
}

TEST(LockedPriorityQueue, FindsItemsByEquality)
{
    auto* queue = ro2ded::New<TextPriorityQueue>();
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { queue->get_First(); }).className);
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { queue->Dequeue(); }).className);

    queue->Enqueue(Text("a"), 1.0f);
    queue->Enqueue(Text("b"), 2.0f);
    queue->Enqueue(Text("a"), 3.0f);
    queue->Enqueue(Text("c"), 4.0f);
    EXPECT_EQ(4, queue->get_Count());
    EXPECT_TRUE(queue->Contains(Text("c")));
    EXPECT_FALSE(queue->Contains(Text("z")));

    auto* items = queue->GetEnumerator(); // a snapshot: later changes do not show
    queue->Remove(Text("a"));             // the first in slot order: the one at priority 1
    EXPECT_EQ(4, items->get_Count());
    EXPECT_EQ("b", ro2ded::ToUtf8(queue->get_First()));
    queue->UpdatePriority(Text("c"), 0.0f);
    EXPECT_EQ("c", ro2ded::ToUtf8(queue->Dequeue()));
    EXPECT_EQ("b", ro2ded::ToUtf8(queue->Dequeue()));
    EXPECT_EQ("a", ro2ded::ToUtf8(queue->Dequeue()));

    queue->Enqueue(Text("kept"), 1.0f);
    for (int operation = 0; operation < 2; ++operation)
    {
        try
        {
            if (operation == 0)
                queue->Remove(Text("missing"));
            else
                queue->UpdatePriority(Text("missing"), 0.0f);
            ADD_FAILURE() << "no exception";
        }
        catch (const ro2ded::ManagedException& e)
        {
            auto* outer = e.As<System::InvalidOperationException>();
            ASSERT_NE(nullptr, outer);
            EXPECT_NE(std::string::npos, ro2ded::ToUtf8(outer->m_message).find("missing"));
            System::Exception* inner = outer->get_InnerException();
            ASSERT_NE(nullptr, ro2ded::As<System::InvalidOperationException>(reinterpret_cast<Ro2DedObject*>(inner)));
            EXPECT_NE(std::string::npos, ro2ded::ToUtf8(inner->m_message).find("missing"));
        }
    }
    EXPECT_EQ(1, queue->get_Count());
}

TEST(GameGenericInstances, ClosingADefinitionByTypeNamesFindsListedInstances)
{
    RuntimeClass* text = ro2ded::ClassOf<TextPriorityQueue>();
    EXPECT_EQ(text, ro2ded::GetClassByTypeName("LockedPriorityQueue`1[System.String], Assembly-CSharp"));
    EXPECT_EQ(ro2ded::ClassOf<GameGenericInstances::IntKeyedView>(),
              ro2ded::GetClassByTypeName("ReadOnlyDictionary`2[System.Int32,System.Object], Assembly-CSharp"));
    EXPECT_EQ(nullptr, ro2ded::GetClassByTypeName("LockedPriorityQueue`1[System.Int32], Assembly-CSharp"));
    RuntimeClass* arguments[] = {ro2ded::ClassOf<System::Object>()};
    EXPECT_EQ(ro2ded::ClassOf<GameGenericInstances::ObjectPriorityQueue>(),
              ro2ded::MakeGenericClass(text->genericDefinition, arguments, 1));
    auto* queue = ro2ded::New<TextPriorityQueue>();
    EXPECT_TRUE(ro2ded::IsInstance(queue, text));
    EXPECT_FALSE(ro2ded::IsInstance(queue, ro2ded::ClassOf<GameGenericInstances::ObjectPriorityQueue>()));
    EXPECT_TRUE(ro2ded::IsInstance(queue->queue, ro2ded::ClassOf<GameGenericInstances::TextNodeHeap>()));
}
} // namespace priority_queue_tests
