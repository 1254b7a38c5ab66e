/*
 * Checks the lookups over an EnlightenSceneMapping, the merging of two mappings, the move of a
 * lightmap scale and offset into an atlas, and the choice of realtime environment lighting. Most
 * tests start from one builder that gives a renderer, a system and an atlas the same index, so
 * expected results can be worked out from that index alone. The builder fills the arrays first and
 * creates the renderer lookup last; a test that changes the renderers afterwards has to rebuild
 * it.
 */
#include <gtest/gtest.h>

#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Lighting/LightmapSettings.h"

namespace
{
// Gives each system a distinct, predictable hash: seed 4 yields the parts 0x104 and 4. Seeds are 8
// bits wide, so a fixture stays unambiguous up to 256 systems.
Hash128 SystemHash(UInt8 seed)
{
    return Hash128(0x100u + seed, seed);
}

// A terrain of x by y chunk systems (renderer 500) followed by plain
// systems, each with one renderer.
EnlightenSceneMapping TerrainAndSystems(int chunksX, int chunksY, int plain)
{
    EnlightenSceneMapping mapping;
    const int chunks = chunksX * chunksY;
    for (int s = 0; s < chunks + plain; ++s)
    {
        EnlightenRendererInformation renderer;
        // All chunks share renderer 500, so only the system hash tells them apart. Plain IDs
        // depend on the chunk count: with six chunks the first is 606, with one chunk it is 601.
        renderer.renderer.instanceID = s < chunks ? 500 : 600 + s;
        renderer.systemId = s;
        // The index is part of the hash, so an expected value shows exactly which record a lookup
        // chose.
        renderer.instanceHash = Hash128(77, UInt64(s));
        renderer.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
        mapping.m_Renderers.push_back(renderer);
        EnlightenSystemInformation system;
        system.rendererIndex = UInt32(s);
        system.rendererSize = 1;
        system.atlasIndex = s;
        system.inputSystemHash = SystemHash(UInt8(s));
        mapping.m_Systems.push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 64;
        atlas.firstSystemId = s;
        mapping.m_SystemAtlases.push_back(atlas);
    }
    mapping.m_TerrainChunks.push_back({0, chunksX, chunksY});
    mapping.m_Probesets.push_back(Hash128(9, 9));
    // Must follow the loop, since the lookup describes the renderers present when it is built.
    mapping.BuildRendererLookup();
    return mapping;
}

TEST(EnlightenSceneMappingLookups, TerrainChunksGiveTheirShareOfTheTerrain)
{
    const EnlightenSceneMapping mapping = TerrainAndSystems(2, 3, 1);
    float st[4] = {};
    // Two by three chunks: system 4 is column 0 (4 % 2), row 2 (4 / 2). Its scale is 1/2 by 1/3
    // and its offset 0 and 2/3.
    ASSERT_TRUE(GetTerrainChunkScaleOffset(mapping, st, 500, SystemHash(4)));
    EXPECT_FLOAT_EQ(0.5f, st[0]);
    EXPECT_FLOAT_EQ(1.0f / 3.0f, st[1]);
    EXPECT_FLOAT_EQ(0.0f, st[2]);
    EXPECT_FLOAT_EQ(2.0f / 3.0f, st[3]);
    ASSERT_TRUE(GetTerrainChunkScaleOffset(mapping, st, 500, SystemHash(5)));
    EXPECT_FLOAT_EQ(0.5f, st[2]);
    EXPECT_FLOAT_EQ(2.0f / 3.0f, st[3]);
    // System 6 exists, but the terrain owns only systems 0 to 5.
    EXPECT_FALSE(GetTerrainChunkScaleOffset(mapping, st, 500, SystemHash(6))) << "not one of the terrain's chunks";
    EXPECT_FALSE(GetTerrainChunkScaleOffset(mapping, st, 606, SystemHash(6)));

    int first = -1, x = 0, y = 0;
    ASSERT_TRUE(FindTerrainChunksForRenderer(mapping, 500, first, x, y));
    EXPECT_EQ(0, first);
    EXPECT_EQ(3, y);
    EXPECT_TRUE(GetTerrainChunkDimensions(mapping, x, y, SystemHash(0)));
    // Only the hash of the terrain's first chunk is accepted here; the second chunk's is refused.
    EXPECT_FALSE(GetTerrainChunkDimensions(mapping, x, y, SystemHash(1)));
    // The terrain's form finds the chunk record before the renderer index.
    EXPECT_EQ(Hash128(77, 0), GetTerrainRendererInstanceHash(mapping, 500));
    EXPECT_EQ(Hash128(77, 6), GetTerrainRendererInstanceHash(mapping, 606));
}

TEST(EnlightenSceneMappingLookups, LookupsAnswerNothingForWhatIsNotThere)
{
    EnlightenSceneMapping mapping = TerrainAndSystems(1, 1, 2);
    EXPECT_EQ(&mapping.m_Renderers[1], GetRendererInfoForSystem(mapping, 1));
    // Systems run from 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(nullptr, GetRendererInfoForSystem(mapping, 3));
    EXPECT_EQ(nullptr, GetRendererInfoForSystem(mapping, -1));
    EXPECT_EQ(1, GetSystemRendererCount(mapping, 2));
    EXPECT_EQ(0, GetSystemRendererCount(mapping, 9));
    EXPECT_EQ(SystemHash(2), GetRendererSystemHash(mapping, 602));
    // A default Hash128 is the answer for an unknown renderer.
    EXPECT_EQ(Hash128(), GetRendererSystemHash(mapping, 999));
    EXPECT_EQ(Hash128(), GetRendererInstanceHash(mapping, 999));
    EXPECT_EQ(2, FindSystemByHash(mapping, SystemHash(2)));
    EXPECT_EQ(-1, FindSystemByHash(mapping, SystemHash(7)));
    EXPECT_EQ(&mapping.m_SystemAtlases[1], GetAtlasByHash(mapping, SystemHash(1)));
    EXPECT_EQ(nullptr, GetAtlasForSystem(mapping, nullptr));
    // Only three atlases exist, so an index of 40 must be rejected before it is used.
    mapping.m_Systems[1].atlasIndex = 40;
    EXPECT_EQ(nullptr, GetAtlasByHash(mapping, SystemHash(1))) << "an atlas index from data past the atlases";
    dynamic_array<Hash128> hashes(kMemTempAlloc);
    CollectSystemHashes(mapping, hashes);
    ASSERT_EQ(3u, hashes.size());
    EXPECT_EQ(SystemHash(2), hashes[2]);
    CollectProbeSetHashes(mapping, hashes);
    // The array still held three system hashes, so a size of one shows that collecting replaces
    // the old content.
    ASSERT_EQ(1u, hashes.size());

    // A renderer listed twice is found once.
    mapping.m_Renderers.push_back(mapping.m_Renderers[1]);
    // The earlier lookup predates the added renderer. After the rebuild there are four records but
    // three IDs, and 601 leads to the first of its two records.
    mapping.BuildRendererLookup();
    EXPECT_EQ(3u, mapping.m_RendererLookup.size());
    EXPECT_EQ(&mapping.m_Renderers[1], FindRendererInfo(mapping, 601));
}

TEST(EnlightenSceneMappingLookups, MergingShiftsEveryIndexPastTheSystemsThere)
{
    EnlightenSceneMapping target = TerrainAndSystems(1, 1, 4);
    // Makes the existing content the range of scene 1, so the appended scene 2 becomes range index
    // 1.
    target.ResetSceneRanges(1);
    const EnlightenSceneMapping source = TerrainAndSystems(1, 1, 1);
    target.AppendScene(2, source);
    ASSERT_EQ(7u, target.m_Systems.size());
    // The target has five systems, 0 to 4, so the source's systems 0 and 1 become 5 and 6.
    // Renderer, atlas and terrain references must shift by the same amount.
    EXPECT_EQ(5, target.m_Renderers[5].systemId);
    EXPECT_EQ(6, target.m_Renderers[6].systemId);
    EXPECT_EQ(5u, target.m_Systems[5].rendererIndex);
    EXPECT_EQ(6, target.m_Systems[6].atlasIndex);
    EXPECT_EQ(5, target.m_SystemAtlases[5].firstSystemId);
    EXPECT_EQ(5, target.m_TerrainChunks[1].firstSystemId);
    EXPECT_EQ(1, target.FindSceneRange(2));
    EXPECT_EQ(5, target.m_SceneRanges[1].first);
}

TEST(EnlightenSceneMappingLookups, AtlasPlacementsMoveTheScaleAndOffset)
{
    EnlightenRendererInformation info;
    info.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    LightmapAtlasPlacement placement;
    placement.width = 2;
    placement.height = 4;
    placement.offsetX = 1;
    placement.offsetY = 2;
    // The scale is divided by the placement size: 0.5 / 2 = 0.25 and 0.25 / 4 = 0.0625. The
    // offsets fall by the new scale times the placement offset: 0.25 * 1 = 0.25 and 0.0625 * 2 =
    // 0.125.
    const Vector4f moved = TransformLightmapSTToAtlas(&placement, info);
    EXPECT_FLOAT_EQ(0.25f, moved.x);
    EXPECT_FLOAT_EQ(0.0625f, moved.y);
    EXPECT_FLOAT_EQ(0.1f - 0.5f * 0.5f, moved.z);
    EXPECT_FLOAT_EQ(0.2f - 0.5f * 0.25f, moved.w);
    // Without a placement the values stay as they are within the system.
    const Vector4f same = TransformLightmapSTToAtlas(nullptr, info);
    EXPECT_FLOAT_EQ(0.5f, same.x);
    EXPECT_FLOAT_EQ(0.2f, same.w);
}

TEST(GISettingsTest, TheDefaultsLightTheEnvironmentInRealTime)
{
    GISettings settings;
    EXPECT_TRUE(IsRealtimeEnvironmentLighting(settings));
    EXPECT_FLOAT_EQ(1.0f, GetGISettings().m_IndirectOutputScale) << "no lightmap settings: the defaults";
    // The steps build on one another. Mode 1 is not realtime while baked lightmaps are on, becomes
    // realtime once they are off, and stops again when realtime lightmaps are off too.
    settings.m_EnvironmentLightingMode = 1;
    EXPECT_FALSE(IsRealtimeEnvironmentLighting(settings));
    settings.m_EnableBakedLightmaps = false;
    EXPECT_TRUE(IsRealtimeEnvironmentLighting(settings));
    settings.m_EnableRealtimeLightmaps = false;
    EXPECT_FALSE(IsRealtimeEnvironmentLighting(settings));
}
} // namespace
