#include "Runtime/core/threads/AtomicQueue.h"

#include <new>

#include "Runtime/core/memory/MemorySystem.h"

static_assert(sizeof(AtomicQueue) <= kAtomicContainerLineSize, "an AtomicQueue fits its line");

AtomicQueue* AtomicQueue::Create()
{
    void* memory = AllocateWithLabel(kAtomicContainerLineSize, kAtomicContainerLineSize, kMemThread);
    if (memory == nullptr)
        return nullptr;
    void* dummyMemory = AllocateWithLabel(sizeof(AtomicNode), 16, kMemThread);
    if (dummyMemory == nullptr)
    {
        FreeWithLabel(memory, kMemThread);
        return nullptr;
    }
    AtomicQueue* queue = new (memory) AtomicQueue();
    AtomicNode* dummy = new (dummyMemory) AtomicNode();
    dummy->next.store(nullptr, std::memory_order_relaxed);
    TaggedWord::Store(queue->m_Head, dummy, 0);
    queue->m_Tail.store(dummy, std::memory_order_release);
    return queue;
}

void AtomicQueue::Destroy(AtomicQueue* queue)
{
    if (queue == nullptr)
        return;
    FreeWithLabel(queue->m_Tail.load(std::memory_order_acquire), kMemThread);
    FreeWithLabel(queue, kMemThread);
}

void AtomicQueue::Enqueue(AtomicNode* node)
{
    EnqueueRange(node, node);
}

void AtomicQueue::EnqueueRange(AtomicNode* first, AtomicNode* last)
{
    last->next.store(nullptr, std::memory_order_relaxed);
    AtomicNode* previous = m_Tail.exchange(last, std::memory_order_acq_rel);
    // Until this store the consumers see the queue end at `previous`.
    previous->next.store(first, std::memory_order_release);
}

void AtomicQueue::EnqueueWithLink(void* element, AtomicNode** link)
{
    __atomic_store_n(link, static_cast<AtomicNode*>(nullptr), __ATOMIC_RELAXED);
    // The tail holds the address of the last element's link word.
    AtomicNode* previousLink = m_Tail.exchange(reinterpret_cast<AtomicNode*>(link), std::memory_order_acq_rel);
    __atomic_store_n(reinterpret_cast<AtomicNode**>(previousLink), static_cast<AtomicNode*>(element), __ATOMIC_RELEASE);
}

AtomicNode* AtomicQueue::Dequeue()
{
    // Idle workers poll an empty queue all the time: find it empty by reads
    // alone. The head node may be stale (dequeued meanwhile), as with the
    // exact read below; a dequeue elsewhere is progress either way.
    if (IsEmpty())
        return nullptr;
    for (;;)
    {
        UInt64 tag;
        AtomicNode* head = static_cast<AtomicNode*>(TaggedWord::LoadAcquire(m_Head, tag));
        AtomicNode* next = head->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return nullptr;
        // Copy the payload before the head moves: once it has moved, `next`
        // is the dummy and another consumer may hand it out. A copy made
        // from a node that changed meanwhile is thrown away because the
        // tag no longer matches.
        void* payload[3];
        for (int i = 0; i < 3; ++i)
            payload[i] = __atomic_load_n(&next->data[i], __ATOMIC_RELAXED);
        if (TaggedWord::CompareAndSwap(m_Head, head, tag, next, tag + 1))
        {
            for (int i = 0; i < 3; ++i)
                __atomic_store_n(&head->data[i], payload[i], __ATOMIC_RELAXED);
            return head;
        }
    }
}

bool AtomicQueue::IsEmpty() const
{
    AtomicNode* head = static_cast<AtomicNode*>(TaggedWord::PeekPointer(m_Head));
    return head->next.load(std::memory_order_acquire) == nullptr;
}
