/*
 * Turns the node heap into a queue of plain items that threads can share. Each queue operation
 * locks the heap object, then works on the heap's count and slots; the private lookups take no
 * lock and rely on their caller holding it. Remove and UpdatePriority go from item to node by a
 * scan, hand the node to the heap, and rewrap a failure with the item's text.
 */
#pragma once

#include <cstdint>
#include <string>

#include "gamebase/GenericInstances/NodePriorityQueue.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/Monitor.h"

namespace locked_priority_queue_detail
{
// The item's text for messages: nothing for a null item.
template <typename T> std::string ItemText(const T& item)
{
    // The branch is chosen at compile time: a reference is only cast and so may be null, while a
    // value has to be boxed before ToString can be called on it.
    System::Object* boxed;
    if constexpr (ro2ded::IsManagedReference<T>)
        boxed = static_cast<System::Object*>(static_cast<Ro2DedObject*>(item));
    else
        boxed = ro2ded::Box(item);
    if (boxed == nullptr)
        return std::string();
    return ro2ded::ToUtf8(boxed->ToString());
}

// Not a template, so one definition serves every item type. Being noreturn, it can end
// WrapInvalidOperation, which must not return either.
[[noreturn]] void RaiseWithItem(const char* text, const std::string& item, System::Exception* inner = nullptr);
} // namespace locked_priority_queue_detail

// The thread-safe, item-oriented face of the node heap: items are wrapped
// in nodes of their own, the heap grows 2n + 1 when full, and the heap
// object's monitor serialises every operation. Items are found again by
// equality, the first node in slot order first.
template <typename TItem> struct LockedPriorityQueue : System::Object
{
    struct ItemNode : PriorityQueueNode
    {
        TItem Data{};

        explicit ItemNode(TItem data) : Data(data) {}

        static void DefineClass(ro2ded::ClassBuilder<ItemNode>& c)
        {
            c.template NestedIn<LockedPriorityQueue>("ItemNode")
                .template Parent<PriorityQueueNode>()
                .Field("Data", &ItemNode::Data)
                .template Constructor<TItem>();
        }
    };
    typedef NodePriorityQueue<ItemNode> Heap;

    // Also the lock object, so it must stay the same for the queue's life: after a swap, two
    // threads could hold different monitors.
    Heap* queue = nullptr;

    // Room for 10 items, which is 11 slots because slot 0 stays unused.
    LockedPriorityQueue() : queue(ro2ded::New<Heap>(10)) {}

    int32_t get_Count()
    {
        ro2ded::Lock lock(queue);
        return queue->count;
    }

    TItem get_First()
    {
        ro2ded::Lock lock(queue);
        // Without this check an empty heap would yield the null in slot 1, and the caller would
        // get a default item instead of an error.
        if (queue->count <= 0)
            ro2ded::RaiseInvalidOperationException("Cannot read the first item of an empty priority queue.");
        ItemNode* first = queue->get_First();
        return first != nullptr ? first->Data : TItem{};
    }

    TItem Dequeue()
    {
        ro2ded::Lock lock(queue);
        if (queue->count <= 0)
            ro2ded::RaiseInvalidOperationException("Cannot dequeue from an empty priority queue.");
        // The node has already left the heap when Data is read. Among equal priorities this is the
        // item enqueued first.
        return queue->Dequeue()->Data;
    }

    void Enqueue(TItem item, float priority)
    {
        ro2ded::Lock lock(queue);
        // Each call makes a new node, so an item enqueued twice is two separate entries with their
        // own priorities.
        ItemNode* node = ro2ded::New<ItemNode>(item);
        // The heap refuses a node when full, so growth has to come first. The eleventh item finds
        // 10 == 10 and resizes to 21; the next growth gives 43. Nodes keep their slots, so their
        // QueueIndex stays right.
        if (queue->count == queue->get_MaxSize())
            queue->Resize(queue->get_MaxSize() * 2 + 1);
        queue->Enqueue(node, priority);
    }

    void Clear()
    {
        ro2ded::Lock lock(queue);
        // Empties the slots but keeps the array, so the grown capacity remains.
        queue->Clear();
    }

    bool Contains(TItem item)
    {
        ro2ded::Lock lock(queue);
        return Find(item) != nullptr;
    }

    // Takes out one entry only; other equal items stay queued. With duplicates, the one nearest
    // the root in slot order goes, which need not be the one enqueued first.
    void Remove(TItem item)
    {
        ro2ded::Lock lock(queue);
        try
        {
            // The lookup is inside the try as well, so a missing item "x" gives "Cannot remove the
            // item from the priority queue: x" with "The item is not in the priority queue: x" as
            // its inner exception.
            queue->Remove(FindNode(item));
        }
        catch (const ro2ded::ManagedException& e)
        {
            WrapInvalidOperation(e, "Cannot remove the item from the priority queue: ", item);
        }
    }

    // The node keeps its InsertionIndex, so an item moved to priority 5 still leaves before one
    // enqueued later at 5.
    void UpdatePriority(TItem item, float priority)
    {
        ro2ded::Lock lock(queue);
        try
        {
            queue->UpdatePriority(FindNode(item), priority);
        }
        catch (const ro2ded::ManagedException& e)
        {
            WrapInvalidOperation(e, "Cannot update the priority of the item: ", item);
        }
    }

    // A snapshot taken under the lock: later changes neither fail nor show.
    System::Collections::Generic::List<TItem>* GetEnumerator()
    {
        ro2ded::Lock lock(queue);
        // The list is in slot order, not in leaving order: priorities enqueued as 1, 3, 2 are
        // listed as 1, 3, 2 but dequeued as 1, 2, 3.
        auto* items = ro2ded::New<System::Collections::Generic::List<TItem>>(queue->count);
        for (int32_t i = 1; i <= queue->count; ++i)
            items->Add(queue->nodes->Data()[i]->Data);
        return items;
    }

    bool IsHeapValid()
    {
        ro2ded::Lock lock(queue);
        return queue->IsHeapValid();
    }

    static void DefineClass(ro2ded::ClassBuilder<LockedPriorityQueue>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "LockedPriorityQueue`1")
            .template GenericArguments<TItem>()
            .Field("queue", &LockedPriorityQueue::queue, ro2ded::kFieldPrivate)
            .Method("get_Count", &LockedPriorityQueue::get_Count)
            .Method("get_First", &LockedPriorityQueue::get_First)
            .Method("Dequeue", &LockedPriorityQueue::Dequeue)
            .Method("Enqueue", &LockedPriorityQueue::Enqueue)
            .Method("Clear", &LockedPriorityQueue::Clear)
            .Method("Contains", &LockedPriorityQueue::Contains)
            .Method("Remove", &LockedPriorityQueue::Remove)
            .Method("UpdatePriority", &LockedPriorityQueue::UpdatePriority)
            .Method("IsHeapValid", &LockedPriorityQueue::IsHeapValid);
    }

private:
    // The caller must hold the lock. Heap order does not tell where an item sits, so this walks
    // slots 1 to count in linear time and returns null when nothing is equal.
    ItemNode* Find(const TItem& item)
    {
        for (int32_t i = 1; i <= queue->count; ++i)
        {
            ItemNode* node = queue->nodes->Data()[i];
            if (ro2ded::ValueEquals(node->Data, item))
                return node;
        }
        return nullptr;
    }
    ItemNode* FindNode(const TItem& item)
    {
        ItemNode* node = Find(item);
        if (node == nullptr)
            locked_priority_queue_detail::RaiseWithItem("The item is not in the priority queue: ",
                                                        locked_priority_queue_detail::ItemText(item));
        return node;
    }
    // Call only from inside a catch block, since the bare throw needs an exception in flight.
    [[noreturn]] static void WrapInvalidOperation(const ro2ded::ManagedException& e, const char* text,
                                                  const TItem& item)
    {
        auto* inner = e.As<System::InvalidOperationException>();
        // Any other kind of exception, such as one raised by an item's equality, goes on
        // unchanged.
        if (inner == nullptr)
            throw;
        locked_priority_queue_detail::RaiseWithItem(text, locked_priority_queue_detail::ItemText(item), inner);
    }
};
