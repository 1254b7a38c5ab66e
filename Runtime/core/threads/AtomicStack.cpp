#include "Runtime/core/threads/AtomicStack.h"

#include <new>

#include "Runtime/core/memory/MemorySystem.h"

AtomicStack* AtomicStack::Create()
{
    void* memory = AllocateWithLabel(sizeof(AtomicStack), 16, kMemThread);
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
    UInt64 tag;
    void* top = TaggedWord::LoadAcquire(m_Top, tag);
    for (;;)
    {
        last->next.store(static_cast<AtomicNode*>(top), std::memory_order_relaxed);
        if (TaggedWord::CompareAndSwap(m_Top, top, tag, first, tag + 1))
            return;
        top = TaggedWord::LoadAcquire(m_Top, tag);
    }
}

void AtomicStack::PushWithLink(void* element, AtomicNode** link)
{
    UInt64 tag;
    void* top = TaggedWord::LoadAcquire(m_Top, tag);
    for (;;)
    {
        __atomic_store_n(link, static_cast<AtomicNode*>(top), __ATOMIC_RELAXED);
        if (TaggedWord::CompareAndSwap(m_Top, top, tag, element, tag + 1))
            return;
        top = TaggedWord::LoadAcquire(m_Top, tag);
    }
}

AtomicNode* AtomicStack::Pop()
{
    UInt64 tag;
    AtomicNode* top = static_cast<AtomicNode*>(TaggedWord::LoadAcquire(m_Top, tag));
    for (;;)
    {
        if (top == nullptr)
            return nullptr;
        // The node may already have been popped by another thread; then the
        // tag has moved on and the compare-and-swap below fails.
        AtomicNode* next = top->next.load(std::memory_order_relaxed);
        if (TaggedWord::CompareAndSwap(m_Top, top, tag, next, tag + 1))
            return top;
        top = static_cast<AtomicNode*>(TaggedWord::LoadAcquire(m_Top, tag));
    }
}

AtomicNode* AtomicStack::PopAll()
{
    UInt64 tag;
    void* top = TaggedWord::LoadAcquire(m_Top, tag);
    while (!TaggedWord::CompareAndSwap(m_Top, top, tag, nullptr, tag + 1))
        top = TaggedWord::LoadAcquire(m_Top, tag);
    return static_cast<AtomicNode*>(top);
}
