#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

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

// A pool of same-sized blocks under "Zizo"; what it hands out is counted
// until it comes back.
class TransportPool
{
public:
    explicit TransportPool(size_t blockSize) : m_BlockSize(blockSize) {}
    ~TransportPool();
    TransportPool(const TransportPool&) = delete;
    TransportPool& operator=(const TransportPool&) = delete;
    void* Allocate();
    void Release(void* block);
    int GetOutstanding() const { return m_Outstanding.load(std::memory_order_acquire); }

private:
    size_t m_BlockSize;
    std::mutex m_Lock;
    std::vector<void*> m_Free;
    std::atomic<int> m_Outstanding{0};
};

// A thread-safe bump allocator over one "Zizo" block; records taken from it
// are counted when they come back and the block goes with the allocator.
class TransportLinearAllocator
{
public:
    explicit TransportLinearAllocator(size_t capacity);
    ~TransportLinearAllocator();
    TransportLinearAllocator(const TransportLinearAllocator&) = delete;
    TransportLinearAllocator& operator=(const TransportLinearAllocator&) = delete;
    void* Allocate(size_t size);
    void Return(void*) { m_Returned.fetch_add(1, std::memory_order_acq_rel); }
    int GetReturned() const { return m_Returned.load(std::memory_order_acquire); }

private:
    UInt8* m_Block;
    size_t m_Capacity;
    std::atomic<size_t> m_Used{0};
    std::atomic<int> m_Returned{0};
};

// The bytes of a received packet, shared by the packets that carry them.
struct TransportPayload
{
    std::atomic<int> references{1};
    TransportPool* pool = nullptr;
};

// A received packet: from a linear allocator (pool marker -1 with its owner)
// or from a pool, with a payload either way.
struct TransportPacket
{
    static constexpr SInt32 kFromLinearAllocator = -1;
    TransportPayload* payload = nullptr;
    TransportPool* pool = nullptr;
    SInt32 poolMarker = 0;
    TransportLinearAllocator* owner = nullptr;
};

// Gives every packet of the queue back to where it came from.
void DrainTransportQueue(LockFreeQueue<TransportPacket*>& queue);

// One peer link of a host. A reset leaves it ready to connect.
struct TransportConnection
{
    static constexpr int kWindowWords = 512 / 32;
    // 1: a slot no connection uses.
    int state = 1;
    UInt16 headerSize = 0;
    UInt64 lastSendTimerMs = 0;
    UInt64 lastReceiveTimerMs = 0;
    UInt32 window[kWindowWords] = {};
    UInt32 randomValue = 0;
    UInt64 lastActivityMs = 0;
    UInt64 bytesSent = 0, bytesReceived = 0;
    UInt16 sendSequence = 0, receiveSequence = 0, ackedSequence = 0;
    LockFreeQueue<TransportPacket*> sendQueue;
    LockFreeQueue<TransportPacket*> receiveQueue;
    std::vector<UInt8> sendBuffer, receiveBuffer;
    std::vector<std::vector<UInt8>> channelBuffers;

    // mode is the host configuration's (1-4 widen the header).
    void Reset(int mode, UInt64 nowMs);
    // Unlinks and releases what the connection holds, then resets it.
    void TearDown(int mode, UInt64 nowMs);
};

// A host: its received packets, its connections and their per-channel and
// per-connection arrays, its buffers and two pools.
class TransportHost
{
public:
    TransportHost(int mode, int connectionCount, int channelCount, size_t packetSize);
    ~TransportHost();
    TransportHost(const TransportHost&) = delete;
    TransportHost& operator=(const TransportHost&) = delete;

    LockFreeQueue<TransportPacket*>& GetReceivedQueue() { return m_Received; }
    std::vector<TransportConnection>& GetConnections() { return m_Connections; }

private:
    int m_Mode;
    LockFreeQueue<TransportPacket*> m_Received;
    std::vector<TransportConnection> m_Connections;
    std::vector<UInt32> m_ChannelStates;
    std::vector<UInt32> m_ConnectionStates;
    std::vector<UInt8> m_SendBuffer, m_ReceiveBuffer;
    TransportPool m_PacketPool;
    TransportPool m_PayloadPool;
};

// What an extension hangs onto the manager; destroyed with it.
class TransportExtension
{
public:
    virtual ~TransportExtension() = default;
};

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

    // The worker's statistics: reset when it is told to stop.
    struct WorkerStatistics
    {
        UInt64 timeStampMs = 0;
        UInt64 packetsSent = 0, packetsReceived = 0;
    };
    // What an extension starts: a thread that waits for dispatch signals
    // until it is told to stop (the extension's work is its own).
    void StartWorker();
    int GetWorkerState() const { return m_WorkerState; }
    // A host in a free slot (or a new one); null without memory.
    TransportHost* AddHost(int mode, int connectionCount, int channelCount, size_t packetSize);
    // Tests watch the teardown through these.
    static void (*s_OnWorkerStopped)(const WorkerStatistics& statistics);

private:
    TransportLibraryManager();
    ~TransportLibraryManager();

    struct Worker
    {
        std::atomic<bool> stop{false};
        WorkerStatistics statistics;
        std::counting_semaphore<> dispatch{0};
        std::thread thread;
    };
    struct HostSlot
    {
        // 1: in use.
        int state = 0;
        TransportHost* host = nullptr;
    };

    bool m_Active;
    // 2: the worker never started.
    int m_WorkerState;
    LockFreeQueue<int> m_Received;
    Worker* m_Worker = nullptr;
    std::vector<HostSlot> m_Hosts;
    std::mutex m_HostsLock;
    std::vector<UInt8> m_BufferA, m_BufferB;
    std::unique_ptr<TransportExtension> m_Extension;
    std::unique_ptr<TransportLinearAllocator> m_LinearAllocators[2];
    std::unique_ptr<TransportPool> m_Pools[3];
};
