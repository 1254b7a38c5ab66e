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

    bool IsEmpty() const { return TaggedWord::LoadPointer(m_Top) == nullptr; }
    UInt64 GetTag() const { return TaggedWord::LoadTag(m_Top); }

private:
    AtomicTaggedWord m_Top;
};
static_assert(sizeof(AtomicStack) == 16, "AtomicStack is one tagged word");
