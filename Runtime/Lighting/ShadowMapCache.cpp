/*
 * Keeps shadow maps by light ID, so a map rendered once can be found again until ReleaseAll hands
 * the maps back to the render buffer pool. Beside it sit a replaceable eye-render function and two
 * shared constants that are built on first use.
 */
#include "Runtime/Lighting/ShadowMapCache.h"

#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace ShadowMapCache_cpp
{
void (*gEyeRender)(Camera&, CullResults&, int) = nullptr;
} // namespace ShadowMapCache_cpp

ShadowMapCache* ShadowMapCache::Create()
{
    return NewWithLabel<ShadowMapCache>(kMemShadow);
}

// Must be given a cache from Create, since it frees under the same memory label.
void ShadowMapCache::Destroy(ShadowMapCache* cache)
{
    DeleteWithLabel(cache, kMemShadow);
}

const CachedShadowMap* ShadowMapCache::Find(int lightID) const
{
    const auto it = m_Entries.find(lightID);
    return it != m_Entries.end() ? &it->second : nullptr;
}

// The first entry for a light wins: a later one is not stored.
void ShadowMapCache::Add(int lightID, const CachedShadowMap& entry)
{
    const auto inserted = m_Entries.emplace(lightID, entry);
    // The kept entry's map stays in use; a second one rendered for the same
    // light would otherwise never return to the pool.
    if (!inserted.second && entry.shadowMap != nullptr && entry.shadowMap != inserted.first->second.shadowMap)
        GetRenderBufferManager().ReleaseTempBuffer(entry.shadowMap);
}

// Clearing after the release drops the pointers to returned maps; entries from Find must not be
// used afterwards.
void ShadowMapCache::ReleaseAll()
{
    for (auto& entry : m_Entries)
        if (entry.second.shadowMap != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(entry.second.shadowMap);
    m_Entries.clear();
}

// Does nothing until SetEyeRenderFunction has installed a function, or when either pointer is
// null.
void DefaultPerformEyeRenderFunction::operator()(Camera* camera, CullResults* results, int renderFlags)
{
    if (camera == nullptr || results == nullptr)
        return;
    if (ShadowMapCache_cpp::gEyeRender != nullptr)
        ShadowMapCache_cpp::gEyeRender(*camera, *results, renderFlags);
}

void SetEyeRenderFunction(void (*render)(Camera& camera, CullResults& results, int renderFlags))
{
    ShadowMapCache_cpp::gEyeRender = render;
}

int GetLightTexturePropertyID()
{
    static const FastPropertyName name("_LightTexture0");
    return name.index;
}

const AABB& GetUnitLightBounds()
{
    static const AABB bounds(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    return bounds;
}
