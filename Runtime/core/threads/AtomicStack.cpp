#include "Runtime/core/threads/AtomicStack.h"

#include <new>

#include "Runtime/core/memory/MemorySystem.h"

AtomicStack* AtomicStack::Create()
{
    void* memory = AllocateWithLabel(kAtomicContainerLineSize, kAtomicContainerLineSize, kMemThread);
    return memory != nullptr ? new (memory) AtomicStack() : nullptr;
}

void AtomicStack::Destroy(AtomicStack* stack)
{
    FreeWithLabel(stack, kMemThread);
}

void AtomicStack::Push(AtomicNode* node)
{
    PushRange(node, node);
}

void AtomicStack::PushRange(AtomicNode* first, AtomicNode* last)
{
    unsigned __int128 seen = TaggedWord::LoadForCompare(m_Top);
    for (;;)
    {
        // Release: a thread that lost a race for a node may still follow
        // its link and read the node it leads to (a run walk, a queue's
        // payload copy), and must then see that node whole.
        last->next.store(static_cast<AtomicNode*>(TaggedWord::PointerOf(seen)), std::memory_order_release);
        unsigned __int128 found =
            __sync_val_compare_and_swap(&m_Top.bits, seen, TaggedWord::Pack(first, TaggedWord::TagOf(seen) + 1));
        if (found == seen)
            return;
        seen = found;
    }
}

void AtomicStack::PushWithLink(void* element, AtomicNode** link)
{
    unsigned __int128 seen = TaggedWord::LoadForCompare(m_Top);
    for (;;)
    {
        __atomic_store_n(link, static_cast<AtomicNode*>(TaggedWord::PointerOf(seen)), __ATOMIC_RELAXED);
        unsigned __int128 found =
            __sync_val_compare_and_swap(&m_Top.bits, seen, TaggedWord::Pack(element, TaggedWord::TagOf(seen) + 1));
        if (found == seen)
            return;
        seen = found;
    }
}

AtomicNode* AtomicStack::Pop()
{
    unsigned __int128 seen = TaggedWord::LoadForCompare(m_Top);
    for (;;)
    {
        AtomicNode* top = static_cast<AtomicNode*>(TaggedWord::PointerOf(seen));
        if (top == nullptr)
            return nullptr;
        // The node may already have been popped by another thread; then the
        // tag has moved on and the compare-and-swap below fails.
        AtomicNode* next = top->next.load(std::memory_order_relaxed);
        unsigned __int128 found =
            __sync_val_compare_and_swap(&m_Top.bits, seen, TaggedWord::Pack(next, TaggedWord::TagOf(seen) + 1));
        if (found == seen)
        {
            // Free lists are popped one node at a time by the same thread,
            // and their nodes were last written by other threads: fetching
            // the next top now hides that miss behind the caller's work.
            if (next != nullptr)
                __builtin_prefetch(next, 1);
            return top;
        }
        seen = found;
    }
}

bool AtomicStack::PushChainIfEmpty(AtomicNode* first)
{
    unsigned __int128 seen = TaggedWord::LoadForCompare(m_Top);
    while (TaggedWord::PointerOf(seen) == nullptr)
    {
        unsigned __int128 found =
            __sync_val_compare_and_swap(&m_Top.bits, seen, TaggedWord::Pack(first, TaggedWord::TagOf(seen) + 1));
        if (found == seen)
            return true;
        seen = found;
    }
    return false;
}

AtomicNode* AtomicStack::PopAll()
{
    unsigned __int128 seen = TaggedWord::LoadForCompare(m_Top);
    for (;;)
    {
        unsigned __int128 found =
            __sync_val_compare_and_swap(&m_Top.bits, seen, TaggedWord::Pack(nullptr, TaggedWord::TagOf(seen) + 1));
        if (found == seen)
            return static_cast<AtomicNode*>(TaggedWord::PointerOf(seen));
        seen = found;
    }
}
