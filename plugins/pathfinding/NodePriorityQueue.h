#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace Pathfinding
{
// A fixed-capacity binary min-heap of nodes over a 1-based slot array (the
// children of slot i are 2i and 2i + 1). Every node keeps its slot in
// QueueIndex, so membership, removal and re-prioritising need no search.
// Only a strictly smaller priority comes first: a node climbs past equal
// ancestors, so equal priorities leave newest first. TNode has the float
// Priority and int32 QueueIndex of the game's queue node.
template <typename TNode> struct NodePriorityQueue : System::Object
{
    int32_t count = 0;
    System::ArrayOf<TNode*>* nodes = nullptr;

    // Walks the slots in heap order, reading the count afresh at each step.
    struct Enumerator : System::Object
    {
        NodePriorityQueue* queue = nullptr;
        int32_t slot = 0;
        TNode* current = nullptr;

        explicit Enumerator(NodePriorityQueue* owner) : queue(owner) {}

        bool MoveNext()
        {
            if (queue == nullptr || slot + 1 > queue->count)
            {
                queue = nullptr;
                current = nullptr;
                return false;
            }
            current = queue->nodes->At(++slot);
            return true;
        }
        TNode* get_Current() { return current; }
        void Reset() { ro2ded::RaiseNotSupportedException("A node queue enumeration cannot restart."); }
        void Dispose() { queue = nullptr; }

        static void DefineClass(ro2ded::ClassBuilder<Enumerator>& c)
        {
            c.Name("Pathfinding.dll", "Pathfinding", "NodePriorityQueueEnumerator`1")
                .template GenericArguments<TNode*>()
                .Method("MoveNext", &Enumerator::MoveNext)
                .Method("get_Current", &Enumerator::get_Current)
                .Method("Reset", &Enumerator::Reset)
                .Method("Dispose", &Enumerator::Dispose);
        }
    };

    explicit NodePriorityQueue(int32_t maxNodes)
    {
        if (maxNodes < 0 || maxNodes == INT32_MAX)
            ro2ded::RaiseOverflowException();
        nodes = System::ArrayOf<TNode*>::New(maxNodes + 1);
    }

    int32_t get_Count() const { return count; }
    int32_t get_Capacity() const { return nodes->get_Length() - 1; }
    // Null when empty; IndexOutOfRangeException for a queue of capacity 0.
    TNode* get_First() { return nodes->At(1); }

    // A full queue is refused before anything changes.
    void Enqueue(TNode* node, float priority)
    {
        ro2ded::NullCheck(node);
        if (count >= get_Capacity())
            ro2ded::RaiseIndexOutOfRangeException("The node queue is full.");
        node->Priority = priority;
        ++count;
        nodes->At(count) = node;
        node->QueueIndex = count;
        SiftUp(node);
    }

    TNode* Dequeue()
    {
        if (count == 0)
            ro2ded::RaiseInvalidOperationException("The node queue is empty.");
        TNode* first = nodes->At(1);
        Remove(first);
        return first;
    }

    bool Contains(TNode* node)
    {
        ro2ded::NullCheck(node);
        const int32_t index = node->QueueIndex;
        if (index < 0 || index >= nodes->get_Length())
            return false;
        return nodes->At(index) == node;
    }

    // The node must be held (test with Contains); it keeps its last slot.
    void Remove(TNode* node)
    {
        ro2ded::NullCheck(node);
        if (node->QueueIndex == count)
        {
            nodes->At(count) = nullptr;
            --count;
            return;
        }
        TNode* last = nodes->At(count);
        Swap(node, last);
        nodes->At(count) = nullptr;
        --count;
        Reposition(last);
    }

    void UpdatePriority(TNode* node, float priority)
    {
        ro2ded::NullCheck(node);
        node->Priority = priority;
        Reposition(node);
    }

    // Fewer slots than Count would drop held nodes and leave Count past the
    // array, so that is refused and the queue stays as it was.
    void Resize(int32_t maxNodes)
    {
        if (maxNodes < 0 || maxNodes == INT32_MAX)
            ro2ded::RaiseOverflowException();
        if (maxNodes < count)
            ro2ded::RaiseArgumentOutOfRangeException("maxNodes", "The node queue holds more nodes than maxNodes.");
        System::ArrayOf<TNode*>* resized = System::ArrayOf<TNode*>::New(maxNodes + 1);
        for (int32_t i = 1; i <= count; ++i)
            resized->At(i) = nodes->At(i);
        nodes = resized;
    }

    void Clear()
    {
        for (int32_t i = 1; i <= count; ++i)
            nodes->At(i) = nullptr;
        count = 0;
    }

    // Over the whole array: no held child comes before its parent.
    bool IsHeapOrdered()
    {
        const int64_t length = nodes->get_Length();
        for (int64_t i = 1; i < length; ++i)
        {
            TNode* parent = nodes->Data()[i];
            if (parent == nullptr)
                continue;
            for (int64_t child = 2 * i; child <= 2 * i + 1 && child < length; ++child)
                if (nodes->Data()[child] != nullptr && Precedes(nodes->Data()[child], parent))
                    return false;
        }
        return true;
    }

    Enumerator* GetEnumerator() { return ro2ded::New<Enumerator>(this); }

    static void DefineClass(ro2ded::ClassBuilder<NodePriorityQueue>& c)
    {
        c.Name("Pathfinding.dll", "Pathfinding", "NodePriorityQueue`1")
            .template GenericArguments<TNode*>()
            .Field("count", &NodePriorityQueue::count, ro2ded::kFieldPrivate)
            .Field("nodes", &NodePriorityQueue::nodes, ro2ded::kFieldPrivate)
            .template Constructor<int32_t>()
            .Method("get_Count", &NodePriorityQueue::get_Count)
            .Method("get_Capacity", &NodePriorityQueue::get_Capacity)
            .Method("get_First", &NodePriorityQueue::get_First)
            .Method("Enqueue", &NodePriorityQueue::Enqueue)
            .Method("Dequeue", &NodePriorityQueue::Dequeue)
            .Method("Contains", &NodePriorityQueue::Contains)
            .Method("Remove", &NodePriorityQueue::Remove)
            .Method("UpdatePriority", &NodePriorityQueue::UpdatePriority)
            .Method("Resize", &NodePriorityQueue::Resize)
            .Method("Clear", &NodePriorityQueue::Clear)
            .Method("IsHeapOrdered", &NodePriorityQueue::IsHeapOrdered)
            .Method("GetEnumerator", &NodePriorityQueue::GetEnumerator);
    }

private:
    static bool Precedes(TNode* a, TNode* b) { return a->Priority < b->Priority; }

    void Swap(TNode* a, TNode* b)
    {
        nodes->At(a->QueueIndex) = b;
        nodes->At(b->QueueIndex) = a;
        const int32_t index = a->QueueIndex;
        a->QueueIndex = b->QueueIndex;
        b->QueueIndex = index;
    }

    void SiftUp(TNode* node)
    {
        while (node->QueueIndex > 1)
        {
            TNode* parent = nodes->At(node->QueueIndex / 2);
            if (Precedes(parent, node))
                return;
            Swap(node, parent);
        }
    }

    // Moves a hole down and writes the sinking node once at the end.
    void SiftDown(TNode* node)
    {
        int32_t i = node->QueueIndex;
        for (;;)
        {
            const int64_t left = 2 * int64_t{i};
            if (left > count)
                break;
            TNode* best = node;
            int32_t bestSlot = i;
            TNode* leftNode = nodes->At(static_cast<int32_t>(left));
            if (Precedes(leftNode, best))
            {
                best = leftNode;
                bestSlot = static_cast<int32_t>(left);
            }
            const int64_t right = left + 1;
            if (right <= count)
            {
                TNode* rightNode = nodes->At(static_cast<int32_t>(right));
                if (Precedes(rightNode, best))
                {
                    best = rightNode;
                    bestSlot = static_cast<int32_t>(right);
                }
            }
            if (best == node)
                break;
            nodes->At(i) = best;
            best->QueueIndex = i;
            i = bestSlot;
        }
        node->QueueIndex = i;
        nodes->At(i) = node;
    }

    void Reposition(TNode* node)
    {
        if (node->QueueIndex > 1 && Precedes(node, nodes->At(node->QueueIndex / 2)))
            SiftUp(node);
        else
            SiftDown(node);
    }
};
} // namespace Pathfinding
