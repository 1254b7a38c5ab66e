/*
 * Hands out vertex declarations that hold a layout and turns one into the real device's
 * declaration when a draw needs it.
 */
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

#include <atomic>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace threaded_resources
{
ThreadedVertexDeclarationCache* gSharedCache = nullptr;
std::atomic<int> gSharedCacheRefs{0};
} // namespace threaded_resources

VertexDeclaration* GetRealVertexDeclaration(GfxDevice& realDevice, VertexDeclaration* proxy)
{
    if (proxy == nullptr)
        return nullptr;
    ThreadedVertexDeclaration* decl = static_cast<ThreadedVertexDeclaration*>(proxy);
    // The result is kept in the proxy, so later draws with it skip the lookup; a null answer is
    // asked for again next time.
    if (decl->real == nullptr)
        decl->real = realDevice.GetVertexDeclaration(decl->layout);
    return decl->real;
}

VertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return NewWithLabel<ThreadedVertexDeclaration>(kMemGfxThread, layout);
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    if (declaration != nullptr)
        DeleteWithLabel(static_cast<ThreadedVertexDeclaration*>(declaration), kMemGfxThread);
}

ThreadedVertexDeclarationCache* ThreadedVertexDeclarationCache::Acquire()
{
    using namespace threaded_resources;
    // fetch_add returns the count before the step, so 0 marks the first user, which builds the
    // cache.
    if (gSharedCacheRefs.fetch_add(1) == 0)
        gSharedCache = RequireAllocation(NewWithLabel<ThreadedVertexDeclarationCache>(kMemGfxDevice),
                                         "the ThreadedVertexDeclarationCache");
    return gSharedCache;
}

void ThreadedVertexDeclarationCache::Release()
{
    using namespace threaded_resources;
    // An earlier count of 1 means that the last user is leaving; with 2 before the call the cache
    // stays.
    if (gSharedCacheRefs.fetch_sub(1) == 1)
    {
        DeleteWithLabel(gSharedCache, kMemGfxDevice);
        gSharedCache = nullptr;
    }
}

ThreadedVertexDeclarationCache* ThreadedVertexDeclarationCache::Get()
{
    return threaded_resources::gSharedCache;
}
