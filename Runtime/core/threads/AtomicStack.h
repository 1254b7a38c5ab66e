#pragma once

#include "Runtime/core/threads/AtomicNode.h"

// Lock-free LIFO of AtomicNodes for any number of pushing and popping threads.
// The head is one tagged word {top, tag}; every successful change adds 1 to
// the tag. Nodes must stay readable while they may still be in the stack
// (they are recycled, not returned to the system, by the users).
class alignas(16) AtomicStack
{
public:
    AtomicStack() { TaggedWord::Clear(m_Top); }

    // A stack in memory of the "Thread" label.
    static AtomicStack* Create();
    static void Destroy(AtomicStack* stack);

    void Push(AtomicNode* node);
    // Push for elements whose link is not their first word: the old top goes
    // into *link.
    void PushWithLink(void* element, AtomicNode** link);
    // Pushes the chain first..last (already linked through next).
    void PushRange(AtomicNode* first, AtomicNode* last);
    // The top node, or null when empty (the tag is then unchanged).
    AtomicNode* Pop();
    // Takes the whole chain at once (null when empty); the tag grows even
    // when the stack was empty.
    AtomicNode* PopAll();
    // Takes up to limitFor(top) nodes from the top in one step, each after
    // the first only while belongs(top, node) holds. Returns the top (null
    // when empty); *last is the last node taken and *count how many. The
    // nodes taken stay linked through next; last's link is left as it was.
    // Both functions may see nodes that another thread is taking at the same
    // time (the step then fails and is tried again).
    template <class Limit, class Belongs>
    AtomicNode* PopRun(Limit limitFor, Belongs belongs, AtomicNode** last, int* count);
    // Takes the whole chain in one step, without walking it, when
    // takeAll(top) holds; null when the stack is empty or it does not hold.
    template <class TakeAll> AtomicNode* PopAllIf(TakeAll takeAll);
    // Puts the null-terminated chain starting at first on the stack when the
    // stack is empty; false, with nothing done, when it is not.
    bool PushChainIfEmpty(AtomicNode* first);

    // Reads the top without writing it, so idle threads may poll it.
    bool IsEmpty() const { return TaggedWord::PeekPointer(m_Top) == nullptr; }
    // The top node as last seen, without taking it (another thread may take
    // it at any time); for prefetching what the next Pop will need.
    AtomicNode* PeekTop() const { return static_cast<AtomicNode*>(TaggedWord::PeekPointer(m_Top)); }
    UInt64 GetTag() const { return TaggedWord::LoadTag(m_Top); }

private:
    AtomicTaggedWord m_Top;
};
static_assert(sizeof(AtomicStack) == 16, "AtomicStack is one tagged word");

template <class Limit, class Belongs>
AtomicNode* AtomicStack::PopRun(Limit limitFor, Belongs belongs, AtomicNode** last, int* count)
{
    unsigned __int128 seen = TaggedWord::LoadForCompare(m_Top);
    for (;;)
    {
        AtomicNode* top = static_cast<AtomicNode*>(TaggedWord::PointerOf(seen));
        if (top == nullptr)
            return nullptr;
        // Nodes are changed only by whoever popped them, and every pop or
        // push moves the tag on: when the compare-and-swap below succeeds,
        // nothing here was popped meanwhile and the walk read a true chain.
        AtomicNode* end = top;
        int taken = 1;
        int maxCount = limitFor(top);
        // Acquire: belongs reads the nodes the links lead to (see PushRange).
        AtomicNode* next = top->next.load(std::memory_order_acquire);
        while (taken < maxCount && next != nullptr && belongs(top, next))
        {
            end = next;
            ++taken;
            next = next->next.load(std::memory_order_acquire);
        }
        unsigned __int128 found =
            __sync_val_compare_and_swap(&m_Top.bits, seen, TaggedWord::Pack(next, TaggedWord::TagOf(seen) + 1));
        if (found == seen)
        {
            *last = end;
            *count = taken;
            return top;
        }
        seen = found;
    }
}

template <class TakeAll> AtomicNode* AtomicStack::PopAllIf(TakeAll takeAll)
{
    unsigned __int128 seen = TaggedWord::LoadForCompare(m_Top);
    for (;;)
    {
        AtomicNode* top = static_cast<AtomicNode*>(TaggedWord::PointerOf(seen));
        // A top taken meanwhile is still readable (nodes are recycled, not
        // freed); the tag then makes the step fail.
        if (top == nullptr || !takeAll(top))
            return nullptr;
        unsigned __int128 found =
            __sync_val_compare_and_swap(&m_Top.bits, seen, TaggedWord::Pack(nullptr, TaggedWord::TagOf(seen) + 1));
        if (found == seen)
            return top;
        seen = found;
    }
}
