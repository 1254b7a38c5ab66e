#pragma once

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// One vertex declaration per distinct layout, kept for the cache's life.
// Lookups in the main map take no lock; new layouts go to a pending map under
// the mutex and move over at MergePendingDeclarations, which callers run when
// no other thread reads the cache.
class VertexDeclarationCache
{
public:
    VertexDeclarationCache() = default;
    virtual ~VertexDeclarationCache() {}

    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout);
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

    void MergePendingDeclarations();
    void DestroyAllDeclarations();

    size_t GetMainCount() const { return m_Main.size(); }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    struct KeyLess
    {
        bool operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const
        {
            return std::memcmp(&a, &b, sizeof(VertexChannelsLayout)) < 0;
        }
    };
    typedef std::map<VertexChannelsLayout, VertexDeclaration*, KeyLess> Map;
    Map m_Main;
    Map m_Pending;
    std::mutex m_Mutex;
};
