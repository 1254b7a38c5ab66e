#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/memory/MemorySystem.h"

// A single-producer, single-consumer queue of the transport library. Nodes
// the consumer has passed become spares for the producer; new nodes come
// from the "Zizo" label and are counted.
template <class T> class LockFreeQueue
{
public:
    LockFreeQueue() : m_Head(NewNode()), m_Tail(m_Head), m_Count(0), m_SpareFirst(m_Head), m_Allocated(1) {}
    ~LockFreeQueue()
    {
        Node* node = m_SpareFirst;
        while (node != nullptr)
        {
            Node* next = node->next.load(std::memory_order_relaxed);
            FreeWithLabel(node, kMemZizo);
            node = next;
        }
    }
    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    // False only when no node can be had.
    bool Push(const T& value)
    {
        Node* node = TakeSpare();
        if (node == nullptr)
            return false;
        node->value = value;
        node->next.store(nullptr, std::memory_order_relaxed);
        m_Count.fetch_add(1, std::memory_order_acq_rel);
        m_Tail->next.store(node, std::memory_order_release);
        m_Tail = node;
        return true;
    }

    bool Pop(T& value)
    {
        Node* head = m_Head.load(std::memory_order_relaxed);
        Node* next = head->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return false;
        value = next->value;
        m_Head.store(next, std::memory_order_release);
        m_Count.fetch_sub(1, std::memory_order_acq_rel);
        return true;
    }

    int GetCount() const { return m_Count.load(std::memory_order_acquire); }
    int GetAllocatedNodes() const { return m_Allocated; }

private:
    struct Node
    {
        std::atomic<Node*> next;
        T value;
    };
    Node* NewNode()
    {
        void* memory = AllocateWithLabel(sizeof(Node), alignof(Node), kMemZizo);
        if (memory == nullptr)
            return nullptr;
        Node* node = new (memory) Node();
        node->next.store(nullptr, std::memory_order_relaxed);
        return node;
    }
    // Spares are the nodes between the first one and the consumer's head.
    Node* TakeSpare()
    {
        if (m_SpareFirst != m_Head.load(std::memory_order_acquire))
        {
            Node* node = m_SpareFirst;
            m_SpareFirst = node->next.load(std::memory_order_relaxed);
            return node;
        }
        Node* node = NewNode();
        if (node != nullptr)
            ++m_Allocated;
        return node;
    }

    std::atomic<Node*> m_Head;
    Node* m_Tail;
    std::atomic<int> m_Count;
    Node* m_SpareFirst;
    int m_Allocated;
};

// xorshift128, seeded once from the wall clock.
UInt32 TransportRandom();
// Engine time since start-up in whole milliseconds.
UInt64 TransportTimeMs();

// The low-level transport library's process-wide manager. Nothing in this
// program creates one; shut-down and the suspend notice still handle one that
// an extension made.
class TransportLibraryManager
{
public:
    // The fixed settings record of the library.
    struct StaticSettings
    {
        SInt32 first;
        UInt8 flagsA[4];
        SInt32 second;
        UInt8 flagsB[4];
    };
    static const StaticSettings& GetStaticSettings();
    static UInt32 GetStaticVersion();

    static TransportLibraryManager* Get();
    // For extensions (and tests): installs a manager made under "Zizo".
    static TransportLibraryManager* Create();
    // Destroys the manager when there is one and clears the singleton.
    static void Shutdown();
    static void OnApplicationSuspend(bool suspending);

    bool IsActive() const { return m_Active; }
    void SetActive(bool active) { m_Active = active; }
    LockFreeQueue<int>& GetReceivedQueue() { return m_Received; }

private:
    TransportLibraryManager();
    ~TransportLibraryManager();

    bool m_Active;
    // 2: the worker never started.
    int m_WorkerState;
    LockFreeQueue<int> m_Received;
};
