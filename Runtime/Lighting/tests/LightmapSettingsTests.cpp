/*
 * Checks how the scene's lightmap settings are stored, upgraded, shared with render jobs and
 * merged or cut as scenes come and go, with smaller tests for barycentric weights and the probe
 * group list. Helpers build lightmaps and mappings from small seeds, so expected IDs and hashes
 * can be worked out by hand. The fixture puts one settings object in the manager slot, where the
 * static scene callbacks find it. Load tests pass the incoming settings and renderers in an awake
 * queue, while unload tests rely on the callback finding live renderers itself. The main state to
 * follow is the pair of indices on a renderer, which must move together with the lightmap and
 * atlas arrays.
 */
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightProbeGroup.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/SceneManager/DazazScene.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "tests/support/InertTerrainManager.h"
#include "tests/support/LogCapture.h"

namespace lightmap_settings_tests
{
// Stands for the renderer components: registered under the engine's
// renderer class, with the lightmap indices of BaseRenderer.
class LightmapTestRendererBase : public Dazaz::Component
{
public:
    typedef Dazaz::Component Super;
    static constexpr const char* kTypeName = "Renderer";
    // OnSceneUnloaded is given a scene handle and no renderers, so it has to find them by class.
    // Returning the engine's record makes the derived test class count as a Renderer in such a
    // search.
    static const TypeRecord* GetClassTypeRecord() { return ENGINE_CLASS_RECORD(Renderer); }
    LightmapTestRendererBase(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
};

// The component base makes it an object that can be created, queued and deleted; BaseRenderer adds
// m_LightmapIndex, the state these tests watch.
class LightmapTestRenderer : public LightmapTestRendererBase, public BaseRenderer
{
    REGISTER_CLASS(LightmapTestRenderer, LightmapTestRendererBase);

public:
    LightmapTestRenderer(MemoryLabel label, ObjectCreationMode mode)
        : LightmapTestRendererBase(label, mode), BaseRenderer(0)
    {
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return kInstanceIDNone; }
};
IMPLEMENT_REGISTER_CLASS(LightmapTestRenderer, 9601, kClassFlagNone);

// The index shifts a scene unload hands the terrains, as the two words the
// terrain manager takes.
class ShiftRecordingTerrains : public InertTerrainManager
{
public:
    // Each word packs the first index affected in its low 32 bits and the signed change in its
    // high 32 bits. "From 5 on, lose 3" is 5 in the low half and the bits of -3 in the high half.
    void ShiftLightmapIndices(UInt64 lightmapShift, UInt64 atlasShift) override
    {
        shifts.push_back({lightmapShift, atlasShift});
    }
    // One entry per call, so the size also shows whether the terrains were called at all.
    std::vector<std::pair<UInt64, UInt64>> shifts;
};

// Sets just the color texture; the directional map and shadow mask keep their default references.
// With no color given, the entries matter by their number alone.
dynamic_array<LightmapData> Lightmaps(size_t count, InstanceID color = kInstanceIDNone)
{
    dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
    lightmaps.resize(count);
    for (LightmapData& entry : lightmaps)
        entry.m_Lightmap.instanceID = color;
    return lightmaps;
}

// Bytes run from seed to seed + 15, wrapping at 256, so two different seeds differ in every byte
// and a swapped or shifted hash shows.
Hash128 HashOf(UInt8 seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.GetBytes()[i] = UInt8(seed + i);
    return hash;
}

// A mapping with one system per renderer, one atlas per system.
void FillMapping(EnlightenSceneMapping& mapping, int systems, UInt8 seed)
{
    // Entries are appended to what the mapping already holds, but the indices written start at 0.
    // The mapping must therefore be empty on entry, or its system and renderer indices would point
    // at older entries.
    for (int i = 0; i < systems; ++i)
    {
        EnlightenRendererInformation renderer;
        // Renderer IDs follow from the seed: seed 50 with two systems gives 150 and 151. Tests
        // that join several mappings use seeds far enough apart that no ID repeats.
        renderer.renderer.instanceID = 100 + seed + i;
        renderer.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.125f, 1.0f);
        renderer.systemId = i;
        renderer.instanceHash = HashOf(UInt8(seed + i));
        mapping.m_Renderers.push_back(renderer);
        EnlightenSystemInformation system;
        system.rendererIndex = UInt32(i);
        system.rendererSize = 1;
        system.atlasIndex = i;
        system.atlasOffsetX = 3;
        system.atlasOffsetY = 4;
        // Hash seeds are spaced by 20. With seed 7 and one system the renderer has 7, the system
        // 27 and 47, the atlas 67 and the probe set 87, the numbers EncodeSettings writes.
        system.inputSystemHash = HashOf(UInt8(seed + 20 + i));
        system.radiositySystemHash = HashOf(UInt8(seed + 40 + i));
        mapping.m_Systems.push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 64;
        atlas.atlasHash = HashOf(UInt8(seed + 60 + i));
        atlas.firstSystemId = i;
        mapping.m_SystemAtlases.push_back(atlas);
    }
    mapping.m_Probesets.push_back(HashOf(UInt8(seed + 80)));
    mapping.m_TerrainChunks.push_back({0, 2, 3});
    // Must come after the renderers are added, since FindRendererIndex answers from this lookup.
    mapping.BuildRendererLookup();
}

// The stored bytes of a settings object filled by FillMapping(1) and one
// lightmap, encoded independently of the transfer code.
std::vector<UInt8> EncodeSettings(bool bigEndian, InstanceID renderer, InstanceID probes, InstanceID texture)
{
    // The order of the writes is the stored layout, so a change to the serialized fields needs the
    // same change here. Arrays are a count followed by their elements. Scene ranges are not part
    // of the bytes, and a loaded mapping starts with none.
    settings_test::ByteWriter w(bigEndian);
    auto hash = [&w](UInt8 seed)
    {
        for (int i = 0; i < 16; ++i)
            w.Byte(UInt8(seed + i));
    };
    w.Int(1); // m_Renderers
    w.Reference(renderer);
    for (float f : {0.5f, 0.25f, 0.125f, 1.0f})
        w.Float(f);
    w.Int(0);
    hash(7);
    w.Int(1); // m_Systems
    for (UInt32 v : {0u, 1u, 0u, 3u, 4u})
        w.Int(v);
    hash(27);
    hash(47);
    w.Int(1); // m_Probesets
    hash(87);
    w.Int(1); // m_SystemAtlases
    w.Int(64);
    hash(67);
    w.Int(0);
    w.Int(1); // m_TerrainChunks
    for (UInt32 v : {0u, 2u, 3u})
        w.Int(v);
    w.Reference(probes);
    w.Int(1); // m_Lightmaps
    w.Reference(texture);
    // The directional map and the shadow mask are both empty.
    w.Reference(0);
    w.Reference(0);
    w.Int(0); // non-directional
    // Bounce, indirect output, albedo boost and temporal coherence have four different values, so
    // two fields read in the wrong order cannot pass.
    for (float f : {2.0f, 1.5f, 1.25f, 0.5f})
        w.Float(f);
    w.Int(1);
    // Baked lightmaps are off and realtime ones on. The padding after the two flags brings the
    // stream back to alignment for the next integer.
    w.Bool(false);
    w.Bool(true);
    w.Pad();
    w.Int(1); // m_ShadowMaskMode
    return w.out;
}

// A stored settings object of an older version: only what a test needs.
struct StoredGISettings
{
    int version = 1;
    bool writeDynamicEnv = true;
    bool dynamicEnv = true;
    bool baked = false;
    static const char* GetTypeString() { return "GISettings"; }
    // The version goes into the type tree, where the reader finds it and picks its upgrade steps.
    // When writeDynamicEnv is false the field is missing from the tree altogether, which is a
    // different case from a stored false.
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(baked, "m_EnableBakedLightmaps");
        if (writeDynamicEnv)
            transfer.Transfer(dynamicEnv, "m_DynamicEnv");
        transfer.Align();
    }
};
// Has the second texture under its old name, m_IndirectLightmap, and no shadow mask, so the reader
// has to map the name itself.
struct StoredLightmapDataV1
{
    Texture2DReference color;
    Texture2DReference indirect;
    static const char* GetTypeString() { return "LightmapData"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(color, "m_Lightmap");
        transfer.Transfer(indirect, "m_IndirectLightmap");
    }
};
// Leaves out the mapping, the probes and the shadow mask mode. It is read through its type tree,
// which matches fields by name, so the missing ones do not upset the rest.
struct StoredLightmapSettings
{
    int version = 2;
    SInt32 mode = 2;
    StoredGISettings gi;
    std::vector<StoredLightmapDataV1> lightmaps;
    static const char* GetTypeString() { return "LightmapSettings"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(lightmaps, "m_Lightmaps");
        transfer.Transfer(mode, "m_LightmapsMode");
        transfer.Transfer(gi, "m_GISettings");
    }
};

struct OffsetIDs : GenerateIDFunctor
{
    // An empty reference stays 0; shifting it would turn "no object" into ID 1000. Any other ID
    // moves by 1000, so 12 becomes 1012.
    InstanceID GenerateInstanceID(InstanceID id, SInt32) override { return id == 0 ? 0 : id + 1000; }
};

class LightmapSettingsTest : public LightingTest
{
protected:
    void SetUp() override
    {
        LightingTest::SetUp();
        lightmaps = CreateObject<LightmapSettings>();
        // The tests build on the values Reset gives, among them lightmaps mode 1 (directional),
        // which several expect without setting it.
        lightmaps->Reset();
        SetManagerPtrInContext(kLightmapSettings, lightmaps);
    }
    // Test objects go first, while the settings are still in their slot. The slot is then cleared
    // before the settings are deleted, and the built-in textures, whose IDs the shared data uses,
    // are cleaned up last by the base class.
    void TearDown() override
    {
        for (Object* object : created)
            Object::Delete(object);
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        Object::Delete(lightmaps);
        LightingTest::TearDown();
    }
    // Element 0 is the lightmap index and element 1 the realtime atlas index. Both are stored in
    // 16 bits; 0xFFFF and 0xFFFE mark a renderer without a lightmap and must never be shifted. The
    // fixture owns the result.
    LightmapTestRenderer* MakeRenderer(int lightmapIndex, int atlasIndex)
    {
        LightmapTestRenderer* renderer = CreateObject<LightmapTestRenderer>();
        renderer->m_LightmapIndex[0] = UInt16(lightmapIndex);
        renderer->m_LightmapIndex[1] = UInt16(atlasIndex);
        created.push_back(renderer);
        return renderer;
    }

    LightmapSettings* lightmaps = nullptr;
    std::vector<Object*> created;
};

TEST_F(LightmapSettingsTest, StoredLayoutIsExactAndEveryBackendReadsIt)
{
    Texture2D* texture = CreateObject<Texture2D>();
    // The texture has to be initialized, because the loaded settings are later checked against its
    // texture ID.
    ASSERT_TRUE(texture->InitTexture(4, 4, 4, 0, 1, -1, 0));
    created.push_back(texture);
    Object* probes = CreateObject<LightmapSettings>(); // any object stands for the probes asset
    created.push_back(probes);
    FillMapping(lightmaps->GetEnlightenSceneMapping(), 1, 7);
    // FillMapping built the lookup for ID 107, before this change. Finding 12 in the loaded copies
    // below thus shows that loading builds a lookup of its own.
    lightmaps->GetEnlightenSceneMapping().m_Renderers[0].renderer.instanceID = 12;
    lightmaps->SetLightmaps(Lightmaps(1, texture->GetInstanceID()));
    lightmaps->SetLightmapsMode(0);
    lightmaps->SetLightProbes(probes);
    GISettings& gi = lightmaps->GetGISettings();
    gi.m_BounceScale = 2.0f;
    gi.m_IndirectOutputScale = 1.5f;
    gi.m_AlbedoBoost = 1.25f;
    gi.m_TemporalCoherenceThreshold = 0.5f;
    gi.m_EnvironmentLightingMode = 1;
    gi.m_EnableBakedLightmaps = false;
    lightmaps->SetShadowMaskMode(1);

    const std::vector<UInt8> little = EncodeSettings(false, 12, probes->GetInstanceID(), texture->GetInstanceID());
    EXPECT_EQ(little, settings_test::WriteObject(*lightmaps));
    const std::vector<UInt8> big = EncodeSettings(true, 12, probes->GetInstanceID(), texture->GetInstanceID());

    TypeTree tree;
    GenerateTypeTree(*lightmaps, tree, 0);
    EXPECT_EQ(LightmapSettings::kSerializedVersion, tree.Root().Node().m_Version);
    const char* order[] = {"m_EnlightenSceneMapping", "m_LightProbes", "m_Lightmaps",
                           "m_LightmapsMode",         "m_GISettings",  "m_ShadowMaskMode"};
    int i = 0;
    // The bound on i keeps the index inside the six names, should the root have more children.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull() && i < 6; child = child.NextSibling())
        EXPECT_STREQ(order[i++], child.Name());
    EXPECT_EQ(2, settings_test::FindChild(tree.Root(), "m_GISettings").Node().m_Version);

    // Backend 0 reads the little-endian bytes, 1 the big-endian bytes with swapping, and 2 goes
    // from the live object through a type tree. All three must end in the same state.
    for (int backend = 0; backend < 3; ++backend)
    {
        SCOPED_TRACE(backend);
        ScopedObject<LightmapSettings> read;
        if (backend == 0)
            ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*read, little));
        else if (backend == 1)
            ASSERT_TRUE(settings_test::ReadObject<SwappedBinaryReadTransfer>(*read, big));
        else
            settings_test::ReadThroughTypeTree(*lightmaps, *read);
        // The checks after this call cover derived state as well as stored fields: the renderer
        // lookup and the texture IDs in the shared data.
        read->AwakeAfterLoad(kDefaultAwakeFromLoad);
        const EnlightenSceneMapping& m = read->GetEnlightenSceneMapping();
        ASSERT_EQ(1u, m.m_Renderers.size());
        EXPECT_EQ(12, m.m_Renderers[0].renderer.instanceID);
        EXPECT_EQ(0.125f, m.m_Renderers[0].dynamicLightmapSTInSystem.z);
        EXPECT_TRUE(m.m_Renderers[0].instanceHash == HashOf(7));
        ASSERT_EQ(1u, m.m_Systems.size());
        EXPECT_EQ(3, m.m_Systems[0].atlasOffsetX);
        EXPECT_TRUE(m.m_Systems[0].radiositySystemHash == HashOf(47));
        EXPECT_TRUE(m.m_Probesets[0] == HashOf(87));
        EXPECT_EQ(64, m.m_SystemAtlases[0].atlasSize);
        EXPECT_EQ(3, m.m_TerrainChunks[0].numChunksInY);
        EXPECT_EQ(0, m.FindRendererIndex(12));
        EXPECT_TRUE(m.m_SceneRanges.empty());
        EXPECT_EQ(probes->GetInstanceID(), read->GetLightProbesID());
        EXPECT_EQ(0, read->GetLightmapsMode());
        EXPECT_EQ(1u, read->GetSharedData().m_LightmapTextures.size());
        EXPECT_EQ(SInt32(texture->GetTextureID().m_ID), read->GetSharedData().m_LightmapTextures[0].color);
        // An empty directional slot resolves to the black texture, so a reader of the shared data
        // has a texture ID to bind for it.
        EXPECT_EQ(SInt32(GetBlackTextureID().m_ID), read->GetSharedData().m_LightmapTextures[0].directional);
        EXPECT_FALSE(read->GetSharedData().m_HasShadowMasks);
        EXPECT_EQ(1.25f, read->GetGISettings().m_AlbedoBoost);
        EXPECT_EQ(1u, read->GetGISettings().m_EnvironmentLightingMode);
        EXPECT_FALSE(read->GetGISettings().m_EnableBakedLightmaps);
        EXPECT_TRUE(read->GetGISettings().m_EnableRealtimeLightmaps);
        EXPECT_EQ(1, read->GetShadowMaskMode());
    }

    // The remap pass visits the renderer, the probes and the three textures
    // of every lightmap, and leaves a held snapshot alone.
    SharedLightmapSettingsData* held = lightmaps->AcquireSharedData();
    // Must be taken before the remap. While it is held the settings cannot rewrite the shared data
    // in place, so they end up with a different object.
    OffsetIDs offset;
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&offset);
    lightmaps->TransferRemapPPtrs(remap);
    EXPECT_EQ(1012, lightmaps->GetEnlightenSceneMapping().m_Renderers[0].renderer.instanceID);
    EXPECT_EQ(probes->GetInstanceID() + 1000, lightmaps->GetLightProbesID());
    EXPECT_EQ(texture->GetInstanceID() + 1000, lightmaps->GetLightmaps()[0].m_Lightmap.instanceID);
    EXPECT_NE(held, &lightmaps->GetSharedData());
    held->Release();
}

// Stored GI scales that are not finite take the defaults with a line naming
// the field; finite ones are kept.
TEST_F(LightmapSettingsTest, StoredGIScalesThatAreNotFiniteTakeTheDefaults)
{
    GISettings& gi = lightmaps->GetGISettings();
    gi.m_BounceScale = std::numeric_limits<float>::quiet_NaN();
    gi.m_IndirectOutputScale = std::numeric_limits<float>::infinity();
    gi.m_AlbedoBoost = 1.25f;
    const std::vector<UInt8> bytes = settings_test::WriteObject(*lightmaps);
    ScopedObject<LightmapSettings> read;
    // Capture starts after the write, so the lines counted come from reading. Writing stores NaN
    // and infinity as they are; the reader is what replaces them.
    LogCapture log;
    ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*read, bytes));
    EXPECT_EQ(1, log.CountMessages("m_BounceScale nan is not finite; 1 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_IndirectOutputScale inf is not finite; 1 is used", kLogTypeError));
    EXPECT_EQ(1.0f, read->GetGISettings().m_BounceScale);
    EXPECT_EQ(1.0f, read->GetGISettings().m_IndirectOutputScale);
    EXPECT_EQ(1.25f, read->GetGISettings().m_AlbedoBoost);
}

TEST_F(LightmapSettingsTest, OlderVersionsUpgradeModeBakingAndEnvironment)
{
    struct Case
    {
        const char* name;
        int version;
        int giVersion;
        bool writeDynamicEnv;
        bool dynamicEnv;
        int expectedMode;
        bool expectedBaked;
        UInt32 expectedEnvironment;
    };
    // Every row stores mode 2 and expects 1, and every row stores baking as off, so the true in
    // the version 1 row can come from the upgrade alone.
    const Case cases[] = {
        {"v2 mode 2 reads directional, baking kept", 2, 2, false, true, 1, false, 0},
        {"v1 forces baking", 1, 2, false, true, 1, true, 0},
        {"GI v1 static environment", 9, 1, true, false, 1, false, 1},
        {"GI v1 without the flag", 9, 1, false, true, 1, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredLightmapSettings stored;
        stored.version = c.version;
        stored.gi.version = c.giVersion;
        stored.gi.writeDynamicEnv = c.writeDynamicEnv;
        stored.gi.dynamicEnv = c.dynamicEnv;
        ScopedObject<LightmapSettings> read;
        read->Reset();
        // Preset to 1 so that an expected 0 proves the upgrade wrote the field. In the last row
        // the old flag is not stored at all, and the result still has to change from 1 to 0.
        read->GetGISettings().m_EnvironmentLightingMode = 1;
        settings_test::ReadThroughTypeTree(stored, *read);
        EXPECT_EQ(c.expectedMode, read->GetLightmapsMode());
        EXPECT_EQ(c.expectedBaked, read->GetGISettings().m_EnableBakedLightmaps);
        // The environment column counts just for GI version 1, where the old flag is converted;
        // the other rows leave it unchecked.
        if (c.giVersion == 1)
        {
            EXPECT_EQ(c.expectedEnvironment, read->GetGISettings().m_EnvironmentLightingMode);
        }
    }

    // The first lightmap version kept an indirect lightmap where the
    // directional one is now.
    StoredLightmapSettings stored;
    stored.lightmaps.resize(1);
    // Different IDs for the two textures show that each lands in its own slot: 20 stays the color,
    // 22 becomes the directional map.
    stored.lightmaps[0].color.instanceID = 20;
    stored.lightmaps[0].indirect.instanceID = 22;
    ScopedObject<LightmapSettings> read;
    settings_test::ReadThroughTypeTree(stored, *read);
    ASSERT_EQ(1u, read->GetLightmaps().size());
    EXPECT_EQ(20, read->GetLightmaps()[0].m_Lightmap.instanceID);
    EXPECT_EQ(22, read->GetLightmaps()[0].m_DirLightmap.instanceID);
}

TEST_F(LightmapSettingsTest, HeldSnapshotKeepsItsModeAndTextures)
{
    lightmaps->SetLightmaps(Lightmaps(2));
    SharedLightmapSettingsData* held = lightmaps->AcquireSharedData();
    // One reference belongs to the settings, the other to this caller.
    EXPECT_EQ(2, held->GetRefCount());
    // The first change while the data is shared moves the settings to a copy and drops their
    // reference to the old one, so held goes from 2 to 1. Both setters then work on the new data.
    lightmaps->SetLightmapsMode(0);
    lightmaps->SetLightmaps(Lightmaps(5));
    EXPECT_EQ(1, held->m_LightmapsMode);
    EXPECT_EQ(2u, held->m_LightmapTextures.size());
    EXPECT_EQ(1, held->GetRefCount());
    EXPECT_EQ(0, lightmaps->GetLightmapsMode());
    EXPECT_EQ(5u, lightmaps->GetSharedData().m_LightmapTextures.size());
    // A missing texture reads as the black one, and sets no shadow mask.
    EXPECT_EQ(SInt32(GetBlackTextureID().m_ID), lightmaps->GetSharedData().m_LightmapTextures[4].shadowMask);
    EXPECT_FALSE(lightmaps->GetSharedData().m_HasShadowMasks);
    // An unknown mode is ignored here and the old one stays, whereas the managed setter raises for
    // the same value.
    lightmaps->SetLightmapsMode(2);
    EXPECT_EQ(0, lightmaps->GetLightmapsMode());
    held->Release();
}

TEST_F(LightmapSettingsTest, AppendingStopsAtTheLightmapLimitAndChangesNothing)
{
    // With 65523 present, 11 more would make 65534, one past the limit, while 10 more make exactly
    // 65533 and fit.
    lightmaps->SetLightmaps(Lightmaps(65523));
    {
        LogCapture log;
        EXPECT_FALSE(lightmaps->AppendLightmaps(3, Lightmaps(11)));
        EXPECT_EQ(1, log.CountMessages("Can't append 11 lightmaps, since that would exceed the 65533 lightmaps limit. ",
                                       kLogTypeError));
    }
    EXPECT_EQ(65523u, lightmaps->GetLightmaps().size());
    // A refused append must not leave a range either, or a later unload of scene 3 would cut
    // lightmaps that belong to others.
    EXPECT_TRUE(lightmaps->GetSceneRanges().empty());
    EXPECT_TRUE(lightmaps->AppendLightmaps(3, Lightmaps(10)));
    EXPECT_EQ(65533u, lightmaps->GetLightmaps().size());
    EXPECT_EQ(65533u, lightmaps->GetSharedData().m_LightmapTextures.size());
    ASSERT_EQ(1u, lightmaps->GetSceneRanges().size());
    // A range starts at the count before the append.
    EXPECT_EQ(65523, lightmaps->GetSceneRanges()[0].first);
}

TEST_F(LightmapSettingsTest, UnloadingAMiddleSceneLowersLaterIndicesOnly)
{
    lightmaps->SetLightmaps(Lightmaps(0));
    // The appends give scene 1 the indices 0 to 1, scene 2 the indices 2 to 4 and scene 3 the
    // indices 5 to 8.
    ASSERT_TRUE(lightmaps->AppendLightmaps(1, Lightmaps(2)));
    ASSERT_TRUE(lightmaps->AppendLightmaps(2, Lightmaps(3)));
    ASSERT_TRUE(lightmaps->AppendLightmaps(3, Lightmaps(4)));
    LightmapTestRenderer* first = MakeRenderer(1, 0xFFFF);
    LightmapTestRenderer* middle = MakeRenderer(3, 0xFFFF);
    LightmapTestRenderer* later = MakeRenderer(6, 0xFFFF);
    // As a number 0xFFFE lies above the threshold of 5, so the shift has to leave it out
    // explicitly or it would become 0xFFFB.
    LightmapTestRenderer* none = MakeRenderer(0xFFFE, 0xFFFF);
    ShiftRecordingTerrains terrains;
    ITerrainManager* previousTerrains = GetTerrainManager();
    // The manager is global and this one lives on the stack, so the previous one is put back at
    // the end of the test.
    SetTerrainManager(&terrains);
    LightmapSettings::OnSceneUnloaded(2);
    // Terrains get the same shift: indices from 5 on lose 3; the atlas
    // indices stay (threshold past every index, no change).
    EXPECT_EQ((std::vector<std::pair<UInt64, UInt64>>{{5u | (UInt64(UInt32(-3)) << 32), UInt64(0xFFFFFFFFu)}}),
              terrains.shifts);
    EXPECT_EQ(6u, lightmaps->GetLightmaps().size());
    EXPECT_EQ(1, first->m_LightmapIndex[0]);
    EXPECT_EQ(3, middle->m_LightmapIndex[0]); // below the threshold: its scene's own
    // Index 6 was the second lightmap of scene 3. That scene now starts at 2, so 6 - 3 = 3 is
    // still its second.
    EXPECT_EQ(3, later->m_LightmapIndex[0]);
    EXPECT_EQ(0xFFFE, none->m_LightmapIndex[0]);
    EXPECT_EQ(0xFFFF, later->m_LightmapIndex[1]);
    ASSERT_EQ(2u, lightmaps->GetSceneRanges().size());
    EXPECT_EQ(2, lightmaps->GetSceneRanges()[1].first);

    // The last scene's lightmaps are at the end: no renderer moves; a scene
    // without a range changes nothing.
    LightmapSettings::OnSceneUnloaded(3);
    EXPECT_EQ(2u, lightmaps->GetLightmaps().size());
    EXPECT_EQ(3, later->m_LightmapIndex[0]);
    LightmapSettings::OnSceneUnloaded(42);
    EXPECT_EQ(2u, lightmaps->GetLightmaps().size());
    EXPECT_EQ(1u, terrains.shifts.size()) << "nothing moved, the terrains are not asked";
    SetTerrainManager(previousTerrains);
}

TEST_F(LightmapSettingsTest, UnloadingCutsTheSceneSystemsAndShiftsLaterAtlases)
{
    EnlightenSceneMapping& mapping = lightmaps->GetEnlightenSceneMapping();
    EnlightenSceneMapping a, b, c;
    FillMapping(a, 2, 10);
    FillMapping(b, 1, 30);
    FillMapping(c, 2, 50);
    // Appending rebases the indices of each mapping: a gets systems 0 and 1, b gets 2, c gets 3
    // and 4. The last renderer of c, with local system 1, becomes system 1 + 3 = 4.
    mapping.AppendScene(1, a);
    mapping.AppendScene(2, b);
    mapping.AppendScene(3, c);
    ASSERT_EQ(5u, mapping.m_Systems.size());
    EXPECT_EQ(3u, mapping.m_Systems[3].rendererIndex);
    EXPECT_EQ(4, mapping.m_Renderers[4].systemId);
    LightmapTestRenderer* later = MakeRenderer(0xFFFF, 4);
    LightmapTestRenderer* earlier = MakeRenderer(0xFFFF, 1);
    LightmapSettings::OnSceneUnloaded(2);
    ASSERT_EQ(4u, mapping.m_Systems.size());
    EXPECT_EQ(4u, mapping.m_SystemAtlases.size());
    // Cutting the one system of scene 2 also removes its atlas, so atlas 4 becomes 3. Atlas 1
    // belongs to scene 1, before the cut, and stays.
    EXPECT_EQ(3, later->m_LightmapIndex[1]);
    EXPECT_EQ(1, earlier->m_LightmapIndex[1]);
    // Every link between the arrays has to drop by one together: system to renderer, system to
    // atlas, renderer to system and atlas to first system. One left behind would point at a
    // neighbour.
    EXPECT_EQ(2u, mapping.m_Systems[2].rendererIndex);
    EXPECT_EQ(2, mapping.m_Systems[2].atlasIndex);
    EXPECT_EQ(3, mapping.m_Renderers[3].systemId);
    EXPECT_EQ(2, mapping.m_SceneRanges[1].first);
    EXPECT_EQ(3, mapping.m_SystemAtlases[3].firstSystemId);
    // Renderer 150, the first of c, was at index 3 and is found at 2, so the lookup follows the
    // cut.
    EXPECT_EQ(2, mapping.FindRendererIndex(150));

    // A range that data made longer than the systems is cut to them.
    mapping.m_SceneRanges[1].count = 100;
    LightmapSettings::OnSceneUnloaded(3);
    // The range starts at system 2 and claims 100, but only two systems remain from there. Those
    // two go and scene 1 keeps its own.
    EXPECT_EQ(2u, mapping.m_Systems.size());
    EXPECT_EQ(2u, mapping.m_Renderers.size());
}

TEST_F(LightmapSettingsTest, AdditiveMergeShiftsLoadedRenderersOrRefusesWhenFull)
{
    struct Case
    {
        const char* name;
        size_t current;
        size_t loaded;
        UInt16 expectedIndex;
        UInt16 expectedAtlas;
        size_t expectedSystems;
    };
    // In the first row a lightmap index of 2 moves past 4 current lightmaps to 6, and atlas 1 past
    // one current atlas to 2. In the second, 65530 + 5 = 65535 exceeds the limit of 65533, so the
    // mapping is not merged either and one system remains.
    const Case cases[] = {
        {"fits: indices move past the current ones", 4, 3, 4 + 2, 1 + 1, 2},
        {"full: nothing merges, renderers point at no lightmap", 65530, 5, 0xFFFF, 0xFFFF, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        lightmaps->SetLightmaps(Lightmaps(c.current));
        // FillMapping appends, so the mapping left by the previous case must be cleared first.
        lightmaps->GetEnlightenSceneMapping().Clear();
        FillMapping(lightmaps->GetEnlightenSceneMapping(), 1, 10);
        lightmaps->ResetSceneRanges(1);

        LightmapSettings* other = CreateObject<LightmapSettings>();
        other->Reset();
        other->SetLightmaps(Lightmaps(c.loaded));
        other->SetLightmapsMode(0);
        FillMapping(other->GetEnlightenSceneMapping(), 1, 30);
        LightmapTestRenderer* renderer = MakeRenderer(2, 1);
        LightmapTestRenderer* unlit = MakeRenderer(0xFFFE, 0xFFFF);
        // The queue is what tells the callback which settings and renderers came with the scene.
        // Renderers from the previous case are still alive but not queued, so they are not
        // shifted.
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(*other);
        queue.Add(*renderer);
        queue.Add(*unlit);
        LogCapture log;
        LightmapSettings::OnSceneLoaded(2, queue, 1);
        EXPECT_EQ(1, log.CountMessages("The loaded level has a different lightmaps mode than the current one. "
                                       "Current: Directional. Loaded: Non-Directional. Will use: Directional.",
                                       kLogTypeWarning));
        EXPECT_EQ(c.expectedIndex, renderer->m_LightmapIndex[0]);
        EXPECT_EQ(c.expectedAtlas, renderer->m_LightmapIndex[1]);
        // An index that already means "no lightmap" is kept in both cases; it is neither shifted
        // nor rewritten to 0xFFFF when the merge is refused.
        EXPECT_EQ(0xFFFE, unlit->m_LightmapIndex[0]);
        EXPECT_EQ(c.expectedSystems, lightmaps->GetEnlightenSceneMapping().m_Systems.size());
        EXPECT_EQ(1, lightmaps->GetLightmapsMode());
        Object::Delete(other);
    }
}

TEST_F(LightmapSettingsTest, SingleLoadGivesOneRangeAndDecodeValuesFollowTheColorSpace)
{
    lightmaps->SetLightmaps(Lightmaps(3));
    FillMapping(lightmaps->GetEnlightenSceneMapping(), 2, 1);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // With 0 as the last argument the settings already in the slot count as the scene's own, so
    // nothing needs queueing. All 3 lightmaps and both systems become one range each.
    LightmapSettings::OnSceneLoaded(7, queue, 0);
    ASSERT_EQ(1u, lightmaps->GetSceneRanges().size());
    EXPECT_EQ(3, lightmaps->GetSceneRanges()[0].count);
    ASSERT_EQ(1u, lightmaps->GetEnlightenSceneMapping().m_SceneRanges.size());
    EXPECT_EQ(2, lightmaps->GetEnlightenSceneMapping().m_SceneRanges[0].count);
    lightmaps->SetLightmaps(Lightmaps(0));
    LightmapSettings::OnSceneLoaded(7, queue, 0);
    // Without lightmaps no range is kept, not even an empty one.
    EXPECT_TRUE(lightmaps->GetSceneRanges().empty());

    // Decode values without lightmaps and without a GI module.
    const Vector4f baked = lightmaps->GetLightmapDecodeValues();
    EXPECT_EQ(1.0f, baked.x);
    PlayerSettings* player = CreateObject<PlayerSettings>();
    SetManagerPtrInContext(kPlayerSettings, player);
    for (int space : {0, 1})
    {
        player->m_ActiveColorSpace = space;
        const Vector4f realtime = lightmaps->GetRealtimeLightmapDecodeValues();
        EXPECT_EQ(5.0f, realtime.x);
        // Color space 0 gives 1 / 2.2, about 0.4545454, and color space 1 gives 1.
        EXPECT_NEAR(space == 0 ? 0.4545454f : 1.0f, realtime.y, 1e-6f);
        EXPECT_EQ(0.0f, realtime.z);
    }
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(player);
}

// The hook is a plain function pointer and can carry no state, so the test passes the count
// through this global.
int gProbePositions = 0;
// The object is ignored, which lets any object serve as the probes asset.
void CountProbes(Object&, int& positions, int& tetrahedra)
{
    positions = gProbePositions;
    tetrahedra = 0;
}

TEST_F(LightmapSettingsTest, AdditiveSceneWithoutLightmapsOnlyAdoptsProbesWithPositions)
{
    lightmaps->SetLightmaps(Lightmaps(2));
    GetLightmapSettingsHooks().lightProbeCounts = &CountProbes;
    // The order matters: lightmaps lives across both passes and would keep probes it had adopted,
    // so the pass that expects none has to run first.
    for (int positions : {0, 4})
    {
        SCOPED_TRACE(positions);
        gProbePositions = positions;
        ScopedObject<LightmapSettings> other;
        other->Reset();
        other->SetLightProbes(lightmaps); // any object stands for the probes asset
        LightmapTestRenderer* renderer = MakeRenderer(1, 0xFFFF);
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(*other);
        queue.Add(*renderer);
        LightmapSettings::OnSceneLoaded(2, queue, 5);
        EXPECT_EQ(positions > 0 ? lightmaps->GetInstanceID() : kInstanceIDNone, lightmaps->GetLightProbesID());
        // The incoming scene brings no lightmaps, so its renderer is not moved past the two
        // current ones: 1 stays 1 and does not become 3.
        EXPECT_EQ(1, renderer->m_LightmapIndex[0]);
        EXPECT_EQ(2u, lightmaps->GetLightmaps().size());
    }
    // The hooks outlive this test, so the pointer is reset. The adopted probes are still set at
    // this point, yet without a hook to count them the settings report no positions.
    GetLightmapSettingsHooks().lightProbeCounts = nullptr;
    EXPECT_FALSE(lightmaps->HasLightProbePositions());
}

TEST_F(LightmapSettingsTest, NewActiveSceneTakesOverTheLightmapsButKeepsItsOwnModes)
{
    lightmaps->SetLightmaps(Lightmaps(3));
    lightmaps->ResetSceneRanges(1);
    FillMapping(lightmaps->GetEnlightenSceneMapping(), 2, 1);
    // The three IDs differ so that the check for 6 below proves the directional one kept its
    // place.
    const LightmapTextureIDs realtimeIDs[] = {{5, 6, 7}};
    lightmaps->SetRealtimeLightmapTextures(realtimeIDs, 1);
    ScopedObject<LightmapSettings> next;
    next->Reset();
    next->SetLightmapsMode(0);
    next->SetShadowMaskMode(1);
    DazazScene* previousScene =
        NewWithLabel<DazazScene>(kMemSceneManager, 1, kMemBaseObject, core::string("a"), core::string(""), 0);
    DazazScene* nextScene =
        NewWithLabel<DazazScene>(kMemSceneManager, 2, kMemBaseObject, core::string("b"), core::string(""), 1);
    // Scenes number their manager slots from the first level manager, so the global slot number
    // has to be reduced by that start.
    const int slot = kLightmapSettings - DazazScene::kFirstLevelManagerSlot;
    // The callback receives the two scenes and no settings, so these IDs are its way to the object
    // that gives and the one that takes over.
    previousScene->SetLevelManagerID(slot, lightmaps->GetInstanceID());
    nextScene->SetLevelManagerID(slot, next->GetInstanceID());
    LightmapSettings::OnActiveSceneChanged(previousScene, nextScene);
    EXPECT_EQ(3u, next->GetLightmaps().size());
    EXPECT_EQ(3u, next->GetSharedData().m_LightmapTextures.size());
    EXPECT_EQ(1u, next->GetSceneRanges().size());
    EXPECT_EQ(2u, next->GetEnlightenSceneMapping().m_Systems.size());
    // Seed 1 with two systems gives renderers 101 and 102. Finding 102 at index 1 shows that the
    // lookup came over along with the arrays.
    EXPECT_EQ(1, next->GetEnlightenSceneMapping().FindRendererIndex(102));
    ASSERT_EQ(1u, next->GetSharedData().m_RealtimeLightmapTextures.size());
    EXPECT_EQ(6, next->GetSharedData().m_RealtimeLightmapTextures[0].directional);
    EXPECT_EQ(0, next->GetLightmapsMode());
    EXPECT_EQ(1, next->GetShadowMaskMode());
    previousScene->Release();
    nextScene->Release();
}

// The weights x, y and z belong to corners a, b and c. The centroid gives 1/3 for all three and so
// cannot reveal swapped corners; the check at corner a, which expects 1, 0, 0, can.
TEST(TriangleWeightsTest, CornersAndCentroidInEveryOrientation)
{
    struct Case
    {
        const char* name;
        Vector3f a, b, c;
    };
    // A calculation that always dropped the same coordinate would meet a triangle with no area
    // here. Even the oblique one has edges (-3, 3, -2) and (3, -3, 3) with cross product (3, 3,
    // 0), so it vanishes when seen along z.
    const Case cases[] = {
        {"facing z", Vector3f(0, 0, 2), Vector3f(4, 0, 2), Vector3f(0, 3, 2)},
        {"facing x", Vector3f(1, 0, 0), Vector3f(1, 0, 4), Vector3f(1, 3, 0)},
        {"facing y, reversed", Vector3f(0, -1, 0), Vector3f(0, -1, 4), Vector3f(3, -1, 0)},
        {"oblique", Vector3f(1, 2, 3), Vector3f(-2, 5, 1), Vector3f(4, -1, 6)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vector3f atA = TriangleBarycentricWeights(c.a, c.b, c.c, c.a);
        EXPECT_NEAR(1.0f, atA.x, 1e-5f);
        EXPECT_NEAR(0.0f, atA.y, 1e-5f);
        EXPECT_NEAR(0.0f, atA.z, 1e-5f);
        const Vector3f centroid((c.a.x + c.b.x + c.c.x) / 3, (c.a.y + c.b.y + c.c.y) / 3, (c.a.z + c.b.z + c.c.z) / 3);
        const Vector3f w = TriangleBarycentricWeights(c.a, c.b, c.c, centroid);
        EXPECT_NEAR(1.0f / 3, w.x, 1e-5f);
        EXPECT_NEAR(1.0f / 3, w.y, 1e-5f);
        EXPECT_NEAR(1.0f / 3, w.z, 1e-5f);
    }
    // Outside the triangle a weight goes negative; a degenerate one gives
    // no finite weights.
    EXPECT_LT(TriangleBarycentricWeights(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(-1, 0, 0)).y,
              0.0f);
    // The three corners lie on the x axis, so the area to divide by is zero. The function does not
    // guard against this, and a caller has to test the result for being finite.
    EXPECT_FALSE(std::isfinite(
        TriangleBarycentricWeights(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 1, 0)).x));
}

TEST_F(LightmapSettingsTest, ProbeGroupsJoinTheListFrontFirstAndLeaveOnce)
{
    ScopedObject<LightProbeGroup> a;
    ScopedObject<LightProbeGroup> b;
    a->RemoveFromManager(); // not linked: nothing happens
    // The list is shared by the whole process, so this holds as long as no earlier test left a
    // group linked.
    EXPECT_EQ(nullptr, LightProbeGroup::GetFirstGroup());
    a->AddToManager();
    b->AddToManager();
    EXPECT_EQ(b.object, LightProbeGroup::GetFirstGroup());
    EXPECT_EQ(a.object, b->GetNextGroup());
    // The list goes from b, a to a, b. The null after b shows that a was unlinked from its old
    // place first; otherwise it would appear twice or close a loop.
    a->AddToManager(); // already linked: moves to the front
    EXPECT_EQ(a.object, LightProbeGroup::GetFirstGroup());
    EXPECT_EQ(b.object, a->GetNextGroup());
    EXPECT_EQ(nullptr, b->GetNextGroup());
    // Both groups are unlinked before the ScopedObjects give them up, which leaves the shared list
    // empty for other tests.
    a->RemoveFromManager();
    b->RemoveFromManager();
    EXPECT_EQ(nullptr, LightProbeGroup::GetFirstGroup());
}
} // namespace lightmap_settings_tests
