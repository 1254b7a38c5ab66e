#pragma once

#include "Runtime/core/threads/AtomicNode.h"

// Lock-free FIFO of AtomicNodes. It always holds one dummy node; the payload of
// the oldest element lives in the node after the head. Dequeue hands back the
// old head node carrying that payload, and the dequeued element's own node
// becomes the new dummy. Producers exchange the tail; consumers move the
// tagged head with a 16-byte compare-and-swap.
class alignas(16) AtomicQueue
{
public:
    // A queue and its first dummy node in memory of the "Thread" label.
    static AtomicQueue* Create();
    // Frees the current dummy node and the queue; the queue must be empty.
    static void Destroy(AtomicQueue* queue);

    void Enqueue(AtomicNode* node);
    // Appends the chain first..last (already linked through next).
    void EnqueueRange(AtomicNode* first, AtomicNode* last);
    // For elements whose link word is not their first word: the element's
    // address is stored into the previous element's link word.
    void EnqueueWithLink(void* element, AtomicNode** link);
    // The previous dummy node, now carrying the payload of the oldest element,
    // or null when the queue is empty. The returned node belongs to the caller.
    // A consumer that lost the race for a node may still be reading its
    // payload (atomically, and it then throws the copy away), and through the
    // node's link, which its new owner may have reused, the payload of any
    // node reachable from there: with several consumers, write the payload of
    // every node the queue's nodes may link to with relaxed atomic stores.
    AtomicNode* Dequeue();
    bool IsEmpty() const;

private:
    AtomicQueue() = default;

    AtomicTaggedWord m_Head;
    std::atomic<AtomicNode*> m_Tail;
};
