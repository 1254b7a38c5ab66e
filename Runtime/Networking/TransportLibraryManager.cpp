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
        if ((gRandom.x | gRandom.y | gRandom.z | gRandom.w) == 0)
            gRandom.w = 1;
        gRandom.seeded = true;
    }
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

TransportLibraryManager::TransportLibraryManager() : m_Active(false), m_WorkerState(2) {}

TransportLibraryManager::~TransportLibraryManager()
{
    // Drain what was received; the queue's nodes go with it.
    int packet = 0;
    while (m_Received.Pop(packet))
    {
    }
    m_Active = false;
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
