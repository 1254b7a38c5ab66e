#pragma once

#include <cstdint>
#include <cstring>

#include "gamebase/GenericInstances/PriorityQueueNode.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"

// The game's intrusive min-heap over a 1-based slot array (the children of
// slot i are 2i and 2i + 1). Every node knows its slot, so membership is
// O(1) and a queued node is re-prioritised or removed without a search.
// Equal priorities leave in enqueue order. No locking and no growth: the
// locked queue wraps it with both.
template <typename TNode> struct NodePriorityQueue : System::Object
{
    int32_t count = 0;
    System::ArrayOf<TNode*>* nodes = nullptr;
    // Counts every enqueue since construction; Clear and Resize keep it.
    int64_t enqueueSerial = 0;

    // -1 gives an empty slot array (a heap that holds nothing until Resize);
    // below that, or a size whose slot count overflows, is an overflow.
    explicit NodePriorityQueue(int32_t maxNodes)
    {
        if (maxNodes < -1 || maxNodes == INT32_MAX)
            ro2ded::RaiseOverflowException();
        nodes = System::ArrayOf<TNode*>::New(maxNodes + 1);
    }

    int32_t get_Count() const { return count; }
    int32_t get_MaxSize() const { return nodes->get_Length() - 1; }
    TNode* get_First() { return Slot(1); }

    bool Contains(TNode* node)
    {
        ro2ded::NullCheck(node);
        return Slot(node->QueueIndex) == node;
    }

    // A full heap is refused before anything changes.
    void Enqueue(TNode* node, float priority)
    {
        ro2ded::NullCheck(node);
        if (count >= get_MaxSize())
            ro2ded::RaiseIndexOutOfRangeException("The priority heap is full.");
        node->Priority = priority;
        ++count;
        nodes->Data()[count] = node;
        node->QueueIndex = count;
        node->InsertionIndex = enqueueSerial++;
        SiftUp(node);
    }

    TNode* Dequeue()
    {
        TNode* first = get_First();
        Remove(first);
        return first;
    }

    // Only nodes queued in this heap; any other node is refused unchanged.
    void Remove(TNode* node)
    {
        RequireQueued(node);
        if (node->QueueIndex == count)
        {
            nodes->Data()[count] = nullptr;
            --count;
            return;
        }
        TNode* last = nodes->Data()[count];
        SwapNodes(node, last);
        nodes->Data()[count] = nullptr;
        --count;
        Reposition(last);
    }

    void UpdatePriority(TNode* node, float priority)
    {
        RequireQueued(node);
        node->Priority = priority;
        Reposition(node);
    }

    // A size below count drops the nodes past the new array and lowers count
    // to the size, so every counted slot still holds a node.
    void Resize(int32_t newSize)
    {
        if (newSize < 0 || newSize == INT32_MAX)
            ro2ded::RaiseOverflowException();
        System::ArrayOf<TNode*>* resized = System::ArrayOf<TNode*>::New(newSize + 1);
        int32_t kept = newSize < count ? newSize : count;
        memcpy(static_cast<void*>(resized->Data() + 1), nodes->Data() + 1, static_cast<size_t>(kept) * sizeof(TNode*));
        nodes = resized;
        if (count > newSize)
            count = newSize;
    }

    void Clear()
    {
        memset(static_cast<void*>(nodes->Data() + 1), 0, static_cast<size_t>(count) * sizeof(TNode*));
        count = 0;
    }

    bool IsHeapValid()
    {
        int32_t length = nodes->get_Length();
        TNode** slot = nodes->Data();
        for (int32_t i = 1; i < length; ++i)
        {
            if (slot[i] == nullptr)
                continue;
            for (int64_t c = 2 * static_cast<int64_t>(i); c <= 2 * static_cast<int64_t>(i) + 1; ++c)
            {
                if (c < length && slot[c] != nullptr && ComesBefore(slot[c], slot[i]))
                    return false;
            }
        }
        return true;
    }

    // Slot order (root first), re-reading the count at every step. Reset is
    // not supported; Dispose ends the iteration.
    struct Enumerator
    {
        NodePriorityQueue* heap = nullptr;
        int32_t position = 1;
        TNode* current = nullptr;

        bool MoveNext()
        {
            if (heap == nullptr || position > heap->count)
            {
                current = nullptr;
                return false;
            }
            current = heap->nodes->Data()[position++];
            return true;
        }
        TNode* get_Current() const { return current; }
        void Reset() { ro2ded::RaiseNotSupportedException(); }
        void Dispose() { heap = nullptr; }
    };
    Enumerator GetEnumerator() { return Enumerator{this}; }

    static bool ComesBefore(TNode* a, TNode* b)
    {
        if (a->Priority < b->Priority)
            return true;
        return a->Priority == b->Priority && a->InsertionIndex < b->InsertionIndex;
    }

    static void DefineClass(ro2ded::ClassBuilder<NodePriorityQueue>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "NodePriorityQueue`1")
            .template GenericArguments<TNode*>()
            .Field("count", &NodePriorityQueue::count, ro2ded::kFieldPrivate)
            .Field("nodes", &NodePriorityQueue::nodes, ro2ded::kFieldPrivate)
            .Field("enqueueSerial", &NodePriorityQueue::enqueueSerial, ro2ded::kFieldPrivate)
            .template Constructor<int32_t>()
            .Method("get_Count", &NodePriorityQueue::get_Count)
            .Method("get_MaxSize", &NodePriorityQueue::get_MaxSize)
            .Method("get_First", &NodePriorityQueue::get_First)
            .Method("Contains", &NodePriorityQueue::Contains)
            .Method("Enqueue", &NodePriorityQueue::Enqueue)
            .Method("Dequeue", &NodePriorityQueue::Dequeue)
            .Method("Remove", &NodePriorityQueue::Remove)
            .Method("UpdatePriority", &NodePriorityQueue::UpdatePriority)
            .Method("Resize", &NodePriorityQueue::Resize)
            .Method("Clear", &NodePriorityQueue::Clear)
            .Method("IsHeapValid", &NodePriorityQueue::IsHeapValid);
    }

private:
    // IndexOutOfRangeException outside the slot array, as an array read would.
    TNode* Slot(int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(nodes->get_Length()))
            ro2ded::RaiseIndexOutOfRangeException();
        return nodes->Data()[index];
    }
    void RequireQueued(TNode* node)
    {
        ro2ded::NullCheck(node);
        int32_t index = node->QueueIndex;
        if (index < 1 || index > count || nodes->Data()[index] != node)
            ro2ded::RaiseInvalidOperationException("The node is not queued in this priority heap.");
    }
    void SwapNodes(TNode* a, TNode* b)
    {
        nodes->Data()[a->QueueIndex] = b;
        nodes->Data()[b->QueueIndex] = a;
        int32_t index = a->QueueIndex;
        a->QueueIndex = b->QueueIndex;
        b->QueueIndex = index;
    }
    void SiftUp(TNode* node)
    {
        while (node->QueueIndex > 1)
        {
            TNode* parent = nodes->Data()[node->QueueIndex / 2];
            if (ComesBefore(parent, node))
                return;
            SwapNodes(node, parent);
        }
    }
    // Hole method: only the node's final slot is written at the end.
    void SiftDown(TNode* node)
    {
        TNode** slot = nodes->Data();
        int32_t hole = node->QueueIndex;
        for (;;)
        {
            int64_t left = 2 * static_cast<int64_t>(hole);
            if (left > count)
                break;
            TNode* best = ComesBefore(slot[left], node) ? slot[left] : node;
            if (left + 1 <= count && ComesBefore(slot[left + 1], best))
                best = slot[left + 1];
            if (best == node)
                break;
            slot[hole] = best;
            int32_t next = best->QueueIndex;
            best->QueueIndex = hole;
            hole = next;
        }
        node->QueueIndex = hole;
        slot[hole] = node;
    }
    void Reposition(TNode* node)
    {
        TNode* parent = nodes->Data()[node->QueueIndex / 2];
        if (node->QueueIndex > 1 && ComesBefore(node, parent))
            SiftUp(node);
        else
            SiftDown(node);
    }
};
