#include "Runtime/Camera/ShadowMapCache.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/core/memory/MemorySystem.h"

ShadowMapCache* ShadowMapCache::Create()
{
    // Every camera holds one from its construction on, and its render passes
    // reach it without a null check.
    return RequireAllocation(NewWithLabel<ShadowMapCache>(kMemShadow), "a camera's shadow map cache");
}

void ShadowMapCache::Destroy(ShadowMapCache* cache)
{
    DeleteWithLabel(cache, kMemShadow);
}

const CachedShadowMap* ShadowMapCache::Find(int lightID) const
{
    const auto it = m_Entries.find(lightID);
    return it != m_Entries.end() ? &it->second : nullptr;
}

void ShadowMapCache::Add(int lightID, const CachedShadowMap& entry)
{
    const auto inserted = m_Entries.emplace(lightID, entry);
    // The kept entry's map stays in use; a second one rendered for the same
    // light would otherwise never return to the pool.
    if (!inserted.second && entry.shadowMap != nullptr && entry.shadowMap != inserted.first->second.shadowMap)
        GetRenderBufferManager().ReleaseTempBuffer(entry.shadowMap);
}

void ShadowMapCache::ReleaseAll()
{
    for (auto& entry : m_Entries)
        if (entry.second.shadowMap != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(entry.second.shadowMap);
    m_Entries.clear();
}

void DefaultPerformEyeRenderFunction::operator()(Camera* camera, CullResults* results, int renderFlags)
{
    if (camera == nullptr || results == nullptr)
        return;
    // Brings the cached view and projection up to date before the render
    // reads them.
    camera->GetCameraMatrices();
    camera->RenderWithDefaultFunction(*results, renderFlags);
}
