#include "Runtime/GfxDevice/VertexDeclarationCache.h"

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    auto found = m_Main.find(layout);
    if (found != m_Main.end())
        return found->second;
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto pending = m_Pending.find(layout);
    if (pending != m_Pending.end())
        return pending->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(layout);
    // Out of memory (reported by the allocator): none this time, and the
    // next request asks again.
    if (declaration != nullptr)
        m_Pending.emplace(layout, declaration);
    return declaration;
}

void VertexDeclarationCache::MergePendingDeclarations()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A key already in the main map keeps its declaration.
    m_Main.merge(m_Pending);
    m_Pending.clear();
}

void VertexDeclarationCache::DestroyAllDeclarations()
{
    MergePendingDeclarations();
    for (auto& entry : m_Main)
        DestroyVertexDeclaration(entry.second);
    m_Main.clear();
}
