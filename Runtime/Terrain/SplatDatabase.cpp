#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/Terrain/TerrainData.h"

SplatDatabase::SplatDatabase(TerrainData* owner) : m_Splats(kMemTerrain), m_AlphaTextures(kMemTerrain), m_Owner(owner)
{
}

SplatDatabase::~SplatDatabase() = default;

void SplatDatabase::AwakeFromLoad() {}

void SplatDatabase::DestroyBaseMaps()
{
    m_BaseMap = nullptr;
    m_MetallicMap = nullptr;
}
