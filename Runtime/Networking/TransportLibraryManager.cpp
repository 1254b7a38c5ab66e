/*
 * Implements the transport manager singleton and the pools, bump allocators, packet queues,
 * connections and hosts below it. Create installs the manager and registers the suspend callback;
 * Shutdown, also run by the cleanup registry, undoes both. Packets carry raw pointers to the pool
 * or allocator they came from, so teardown drains queues while those still exist: first the worker
 * stops, then queues and hosts go, and the manager's allocators and pools come last. The singleton
 * pointer has no lock, so Create and Shutdown must not overlap.
 */
#include "Runtime/Networking/TransportLibraryManager.h"

#include <ctime>
#include <new>

#include "Runtime/Input/StartupClock.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"

namespace
{
TransportLibraryManager* gManager = nullptr;

const TransportLibraryManager::StaticSettings kStaticSettings = {0, {1, 0, 1, 0}, 2, {1, 0, 3, 0}};
constexpr UInt32 kStaticVersion = 0x30001;

struct XorShift128
{
    UInt32 x, y, z, w;
    bool seeded = false;
};
XorShift128 gRandom;

void ShutdownCleanup(void*)
{
    TransportLibraryManager::Shutdown();
}
InitCleanupRegistration gTransportRegistration(nullptr, &ShutdownCleanup);

void OnSuspend(bool suspending)
{
    TransportLibraryManager::OnApplicationSuspend(suspending);
}
} // namespace

UInt32 TransportRandom()
{
    if (!gRandom.seeded)
    {
        const UInt32 seconds = UInt32(std::time(nullptr));
        gRandom.x = seconds * 1664525u + 1013904223u;
        gRandom.y = gRandom.x * 1664525u + 1013904223u;
        gRandom.z = gRandom.y * 1664525u + 1013904223u;
        gRandom.w = gRandom.z * 1664525u + 1013904223u;
        // An all-zero state would produce nothing but zeros, as shifts and xors can't leave it.
        if ((gRandom.x | gRandom.y | gRandom.z | gRandom.w) == 0)
            gRandom.w = 1;
        gRandom.seeded = true;
    }
    // Must be computed before the words shift down, since the next line overwrites x.
    const UInt32 t = gRandom.x ^ (gRandom.x << 11);
    gRandom.x = gRandom.y;
    gRandom.y = gRandom.z;
    gRandom.z = gRandom.w;
    gRandom.w = gRandom.w ^ (gRandom.w >> 19) ^ t ^ (t >> 8);
    return gRandom.w;
}

UInt64 TransportTimeMs()
{
    return UInt64(GetTimeSinceStartup() * 1000.0);
}

const TransportLibraryManager::StaticSettings& TransportLibraryManager::GetStaticSettings()
{
    return kStaticSettings;
}

UInt32 TransportLibraryManager::GetStaticVersion()
{
    return kStaticVersion;
}

// ---------------------------------------------------------------- pools

TransportPool::~TransportPool()
{
    // Frees just the blocks that came back; one still handed out is not tracked here, so users
    // must release theirs before the pool goes.
    for (void* block : m_Free)
        FreeWithLabel(block, kMemZizo);
}

// Reuses the block released last and goes to the memory system, outside the lock, when there is
// none. A reused block keeps its old bytes, so the caller must construct its object anew.
void* TransportPool::Allocate()
{
    void* block = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_Free.empty())
        {
            block = m_Free.back();
            m_Free.pop_back();
        }
    }
    if (block == nullptr)
        block = AllocateWithLabel(m_BlockSize, 16, kMemZizo);
    if (block != nullptr)
        m_Outstanding.fetch_add(1, std::memory_order_acq_rel);
    return block;
}

void TransportPool::Release(void* block)
{
    if (block == nullptr)
        return;
    m_Outstanding.fetch_sub(1, std::memory_order_acq_rel);
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Free.push_back(block);
}

// A failed allocation leaves the capacity at 0, so later requests yield null. m_Block is declared
// before m_Capacity, which the initializer relies on.
TransportLinearAllocator::TransportLinearAllocator(size_t capacity)
    : m_Block(static_cast<UInt8*>(AllocateWithLabel(capacity, 16, kMemZizo))),
      m_Capacity(m_Block != nullptr ? capacity : 0)
{
}

TransportLinearAllocator::~TransportLinearAllocator()
{
    if (m_Block != nullptr)
        FreeWithLabel(m_Block, kMemZizo);
}

void* TransportLinearAllocator::Allocate(size_t size)
{
    size = (size + 15) & ~size_t(15);
    // The atomic add reserves the range, and an overrun is not given back. With 48 of 64 bytes
    // used, a request for 20 rounds to 32 and ends at 80, so it fails; the mark stays at 80 and
    // even 16 bytes fail afterwards.
    const size_t at = m_Used.fetch_add(size, std::memory_order_acq_rel);
    if (at + size > m_Capacity)
        return nullptr;
    return m_Block + at;
}

void DrainTransportQueue(LockFreeQueue<TransportPacket*>& queue)
{
    TransportPacket* packet = nullptr;
    while (queue.Pop(packet))
    {
        if (packet == nullptr)
            continue;
        TransportPayload* payload = packet->payload;
        if (packet->poolMarker == TransportPacket::kFromLinearAllocator && packet->owner != nullptr)
        {
            packet->owner->Return(packet);
            continue;
        }
        // fetch_sub returns the count before the drop, so the holder that sees 1 is the last. With
        // two packets on one payload, the first drain sees 2 and leaves it, the second sees 1 and
        // releases it. The packet goes back after its payload has been handled.
        if (payload != nullptr && payload->references.fetch_sub(1, std::memory_order_acq_rel) == 1 &&
            payload->pool != nullptr)
            payload->pool->Release(payload);
        if (packet->pool != nullptr)
            packet->pool->Release(packet);
    }
}

// ---------------------------------------------------------------- connections

namespace
{
constexpr UInt64 kTimerBackdateMs = 1500;

UInt16 HeaderSizeForMode(int mode)
{
    switch (mode)
    {
    case 1:
        return 12;
    case 2:
        return 16;
    case 3:
        return 20;
    case 4:
        return 24;
    default:
        return 6;
    }
}
} // namespace

void TransportConnection::Reset(int mode, UInt64 nowMs)
{
    // Differs from 1, the unused slot, so the host's destructor will tear this connection down.
    state = 3;
    headerSize = HeaderSizeForMode(mode);
    // The test keeps the unsigned subtraction from wrapping early in a run: 5000 gives 3500, but
    // 1000 gives 0.
    const UInt64 backdated = nowMs > kTimerBackdateMs ? nowMs - kTimerBackdateMs : 0;
    lastSendTimerMs = backdated;
    lastReceiveTimerMs = backdated;
    for (UInt32& word : window)
        word = 0xFFFFFFFFu;
    randomValue = TransportRandom();
    lastActivityMs = nowMs;
    bytesSent = bytesReceived = 0;
    sendSequence = receiveSequence = ackedSequence = 0;
}

void TransportConnection::TearDown(int mode, UInt64 nowMs)
{
    DrainTransportQueue(sendQueue);
    DrainTransportQueue(receiveQueue);
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<UInt8>().swap(sendBuffer);
    std::vector<UInt8>().swap(receiveBuffer);
    std::vector<std::vector<UInt8>>().swap(channelBuffers);
    Reset(mode, nowMs);
}

// ---------------------------------------------------------------- hosts

TransportHost::TransportHost(int mode, int connectionCount, int channelCount, size_t packetSize)
    : m_Mode(mode), m_Connections(size_t(connectionCount > 0 ? connectionCount : 0)),
      m_ChannelStates(size_t(channelCount > 0 ? channelCount : 0)), m_ConnectionStates(m_Connections.size()),
      m_SendBuffer(packetSize), m_ReceiveBuffer(packetSize), m_PacketPool(sizeof(TransportPacket)),
      m_PayloadPool(sizeof(TransportPayload) + packetSize)
{
}

// Drains by hand because the two pools are declared last and so are destroyed before the other
// members. Queued packets may point into them and must go back while they still exist.
TransportHost::~TransportHost()
{
    DrainTransportQueue(m_Received);
    const UInt64 now = TransportTimeMs();
    for (TransportConnection& connection : m_Connections)
        if (connection.state != 1)
            connection.TearDown(m_Mode, now);
    std::vector<UInt32>().swap(m_ChannelStates);
    std::vector<UInt32>().swap(m_ConnectionStates);
    std::vector<TransportConnection>().swap(m_Connections);
    std::vector<UInt8>().swap(m_SendBuffer);
    std::vector<UInt8>().swap(m_ReceiveBuffer);
}

// ---------------------------------------------------------------- manager

void (*TransportLibraryManager::s_OnWorkerStopped)(const WorkerStatistics& statistics) = nullptr;

namespace
{
constexpr size_t kLinearAllocatorBytes = 64 * 1024;
constexpr size_t kPoolBlockSizes[3] = {sizeof(TransportPacket), sizeof(TransportPayload) + 1500, 256};
} // namespace

TransportLibraryManager::TransportLibraryManager() : m_Active(false), m_WorkerState(2)
{
    for (auto& allocator : m_LinearAllocators)
        allocator = std::make_unique<TransportLinearAllocator>(kLinearAllocatorBytes);
    for (int i = 0; i < 3; ++i)
        m_Pools[i] = std::make_unique<TransportPool>(kPoolBlockSizes[i]);
}

void TransportLibraryManager::StartWorker()
{
    if (m_Worker != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(Worker), alignof(Worker), kMemZizo);
    if (memory == nullptr)
        return;
    m_Worker = new (memory) Worker();
    // The thread captures this pointer, not the manager, so the Worker must stay at its address
    // until the thread is joined.
    Worker* worker = m_Worker;
    worker->thread = std::thread(
        [worker]
        {
            for (;;)
            {
                worker->dispatch.acquire();
                if (worker->stop.load(std::memory_order_acquire))
                    return;
            }
        });
    m_WorkerState = 1;
}

TransportHost* TransportLibraryManager::AddHost(int mode, int connectionCount, int channelCount, size_t packetSize)
{
    void* memory = AllocateWithLabel(sizeof(TransportHost), alignof(TransportHost), kMemZizo);
    if (memory == nullptr)
        return nullptr;
    TransportHost* host = new (memory) TransportHost(mode, connectionCount, channelCount, packetSize);
    std::lock_guard<std::mutex> lock(m_HostsLock);
    // Takes over the first slot not in use before growing the list. Growth moves the slots but not
    // the hosts, so returned pointers stay valid; the manager keeps ownership.
    for (HostSlot& slot : m_Hosts)
        if (slot.state != 1)
        {
            slot = HostSlot{1, host};
            return host;
        }
    m_Hosts.push_back(HostSlot{1, host});
    return host;
}

TransportLibraryManager::~TransportLibraryManager()
{
    // The worker first: nothing may touch the queues while they drain.
    if (m_WorkerState != 2 && m_Worker != nullptr)
    {
        // Set before the dispatch signal: a thread woken first could see false and wait again, and
        // the join would never return. The statistics are also written before the signal and reach
        // the callback after the join.
        m_Worker->stop.store(true, std::memory_order_release);
        m_Worker->statistics = WorkerStatistics{TransportTimeMs(), 0, 0};
        m_Worker->dispatch.release();
        if (m_Worker->thread.joinable())
            m_Worker->thread.join();
        if (s_OnWorkerStopped != nullptr)
            s_OnWorkerStopped(m_Worker->statistics);
    }
    // Drains every used host's queue before the first host is destroyed, since a packet's pool
    // pointer need not lead to its own host.
    for (HostSlot& slot : m_Hosts)
        if (slot.state == 1 && slot.host != nullptr)
            DrainTransportQueue(slot.host->GetReceivedQueue());
    std::vector<UInt8>().swap(m_BufferA);
    std::vector<UInt8>().swap(m_BufferB);
    if (m_Worker != nullptr)
    {
        // Needs the thread joined above, as destroying a joinable std::thread terminates the
        // program.
        m_Worker->~Worker();
        FreeWithLabel(m_Worker, kMemZizo);
        m_Worker = nullptr;
    }
    for (HostSlot& slot : m_Hosts)
        if (slot.host != nullptr)
        {
            slot.host->~TransportHost();
            FreeWithLabel(slot.host, kMemZizo);
            slot = HostSlot();
        }
    std::vector<HostSlot>().swap(m_Hosts);
    m_Extension.reset();
    // What was received through the manager itself.
    int packet = 0;
    while (m_Received.Pop(packet))
    {
    }
    m_Active = false;
    // Released after the hosts, whose destructors may still return packets to them.
    for (auto& allocator : m_LinearAllocators)
        allocator.reset();
    for (auto& pool : m_Pools)
        pool.reset();
}

TransportLibraryManager* TransportLibraryManager::Get()
{
    return gManager;
}

TransportLibraryManager* TransportLibraryManager::Create()
{
    if (gManager != nullptr)
        return gManager;
    void* memory = AllocateWithLabel(sizeof(TransportLibraryManager), alignof(TransportLibraryManager), kMemZizo);
    if (memory == nullptr)
        return nullptr;
    gManager = new (memory) TransportLibraryManager();
    GetGlobalCallbacks().pauseChanged.Register(&OnSuspend);
    return gManager;
}

void TransportLibraryManager::Shutdown()
{
    if (gManager == nullptr)
        return;
    // Unregistered first, so that no suspend notice arrives during destruction. Get still returns
    // the manager until its destructor has finished.
    GetGlobalCallbacks().pauseChanged.Unregister(&OnSuspend);
    gManager->~TransportLibraryManager();
    FreeWithLabel(gManager, kMemZizo);
    gManager = nullptr;
}

void TransportLibraryManager::OnApplicationSuspend(bool suspending)
{
    if (suspending && gManager != nullptr && gManager->IsActive())
        LogString("Network layer will still work after application suspends");
}
