/*
 * Tests the realtime GI manager from stored files to published textures. Most tests describe a
 * scene with Map, which names systems by seed with their atlas and offset, call Load to bring the
 * manager in line with it, and then look at the systems, atlases, loaded data and log. Solver work
 * happens only when a test calls Update on the update manager, and atlases no longer in use go
 * only after ReleaseUnusedAtlases or Clear, so the order of these calls matters. The remaining
 * tests cover texture creation, the scene folder name and output readiness.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/tests/GIManagerTestSupport.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "tests/support/GIDataWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempFolder.h"

namespace
{
namespace w = gi_data_writer;
using namespace gi_manager_test;

TEST_F(GIManagerTest, LoadedSystemsGetAtlasRegionsAndTheirTexturesArePublished)
{
    // Systems 1 and 2 share atlas 0 at offsets (0, 0) and (8, 16), and system 3 has atlas 1 to
    // itself; the two atlases below follow from this.
    Map({{1, 0, 0, 0}, {2, 0, 8, 16}, {3, 1, 4, 4}}, 2);
    LogCapture log;
    Load();
    EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
    ASSERT_EQ(3u, manager->GetSystems().size());
    EXPECT_EQ(2u, manager->GetAtlases().size());
    for (UInt8 seed : {1, 2, 3})
        EXPECT_TRUE(manager->IsSystemDataLoaded(Radiosity(seed)));

    Texture2D* irradiance = manager->GetSystemTexture(Radiosity(2), 0);
    ASSERT_NE(nullptr, irradiance);
    EXPECT_EQ(irradiance, manager->GetSystemTexture(Radiosity(1), 0)) << "one atlas, one texture";
    // System 3 lies in the other atlas, so it must not share the texture.
    EXPECT_NE(irradiance, manager->GetSystemTexture(Radiosity(3), 0));
    EXPECT_STREQ("Dazaz GI (32x32) Irradiance RGBM", irradiance->GetName());
    Texture2D* third = manager->GetSystemTexture(Radiosity(2), 2);
    ASSERT_NE(nullptr, third);
    // The system's "rgb" image is copied into the third texture at its offset.
    const UInt8* pixels = third->GetTextureData()->GetData();
    // Row 16, column 8 of a 32-wide image with four bytes a pixel is byte (16 * 32 + 8) * 4 =
    // 2080, the first pixel of system 2's region.
    EXPECT_EQ(200, pixels[(16 * 32 + 8) * 4]);
    // One row above the region, at byte 1952, nothing was copied; a wrong row offset would show
    // here.
    EXPECT_EQ(0, pixels[(15 * 32 + 8) * 4]);

    const dynamic_array<LightmapTextureIDs>& published = settings->GetSharedData().m_RealtimeLightmapTextures;
    ASSERT_EQ(2u, published.size());
    // The published list is indexed by atlas, and texture types 0, 1 and 2 fill color, directional
    // and shadowMask in that order.
    EXPECT_EQ(SInt32(irradiance->GetTextureID().m_ID), published[0].color);
    EXPECT_EQ(SInt32(manager->GetSystemTexture(Radiosity(1), 1)->GetTextureID().m_ID), published[0].directional);
    EXPECT_EQ(SInt32(manager->GetSystemTexture(Radiosity(3), 2)->GetTextureID().m_ID), published[1].shadowMask);
    // Three systems with two entries each make six, and the queue is not de-duplicated.
    EXPECT_EQ(3u, manager->GetMaterialUpdateQueue().size() / 2) << "queued once when added, once for all materials";

    // One solver step writes the neutral result into each region.
    manager->GetUpdateManager()->Update();
    // The solver step sets both flags for the irradiance: ready says that there is a result, and
    // dirty that it still has to be uploaded.
    EXPECT_EQ(1, manager->GetAtlases().begin()->second->dirty[0].load());
    EXPECT_EQ(1, manager->GetAtlases().begin()->second->ready[0].load());
    EXPECT_FALSE(manager->AreOutputTexturesReady()) << "written but not uploaded yet";

    // The same mapping again changes nothing.
    const HLRTManager* kit = manager->GetUpdateManager();
    const size_t atlases = manager->GetAtlases().size();
    Load();
    // The same update manager, counts and texture show that an unchanged mapping neither rebuilds
    // anything nor adds the systems a second time.
    EXPECT_EQ(kit, manager->GetUpdateManager());
    EXPECT_EQ(3, manager->GetUpdateManager()->GetSystemCount());
    EXPECT_EQ(atlases, manager->GetAtlases().size());
    EXPECT_EQ(irradiance, manager->GetSystemTexture(Radiosity(2), 0));
}

TEST_F(GIManagerTest, ASharedAtlasIsFreedOnlyAfterBothItsSystems)
{
    Map({{1, 0, 0, 0}, {2, 0, 16, 0}}, 1);
    Load();
    ASSERT_EQ(1u, manager->GetAtlases().size());
    AtlasTextureSet* atlas = manager->GetAtlases().begin()->second;
    // Two systems account for four references, so each one holds two; after the first is removed,
    // two are left.
    EXPECT_EQ(4, atlas->referenceCount.load());
    // The ID is kept instead of a pointer, because looking it up after the texture's deletion
    // gives null, while a pointer would dangle.
    const InstanceID texture = atlas->textures[0];

    Map({{2, 0, 16, 0}}, 1, false);
    Load();
    manager->GetUpdateManager()->Update();
    manager->ReleaseUnusedAtlases();
    ASSERT_EQ(1u, manager->GetAtlases().size());
    // The last use of the atlas pointer; the next part frees the set it points to.
    EXPECT_EQ(2, atlas->referenceCount.load());
    EXPECT_NE(nullptr, PPtr<Texture2D>::FromInstanceID(texture).Get());
    EXPECT_FALSE(manager->IsSystemDataLoaded(Radiosity(1))) << "data of systems no longer wanted is unloaded";

    Map({}, 0, false);
    Load();
    // The update runs before the release so that the solver has taken in the removal when the
    // atlas references are examined.
    manager->GetUpdateManager()->Update();
    manager->ReleaseUnusedAtlases();
    EXPECT_TRUE(manager->GetAtlases().empty());
    // The texture goes together with the atlas that owned it.
    EXPECT_EQ(nullptr, PPtr<Texture2D>::FromInstanceID(texture).Get());
    EXPECT_EQ(0, manager->GetUpdateManager()->GetSystemCount());
    EXPECT_FALSE(manager->IsSystemDataLoaded(Radiosity(2)));
}

TEST_F(GIManagerTest, ASystemWithAMissingFileIsReportedAndTriedAgainOnTheNextLoad)
{
    Map({{1, 0, 0, 0}, {2, 0, 8, 8}}, 1);
    // The "rgb" file belongs to the core group, so the core cannot be completed without it
    // although its own file is intact.
    std::filesystem::remove(w::PathOf(folder.path(), Radiosity(2), "rgb"));
    LogCapture log;
    Load();
    // One fault is reported at three levels: the file that would not open, the data of the hash,
    // and the system that could not be added. Each is logged once.
    EXPECT_EQ(1, log.CountMessages("Failed opening GI file: '", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Failed loading Enlighten system data for hash: 0x" + w::HexOf(Radiosity(2)),
                                   kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Error adding Enlighten system data: " + w::HexOf(Radiosity(2)) +
                                       ". RadiosityData is missing.",
                                   kLogTypeError));
    // The failure of system 2 does not keep system 1 from being added.
    EXPECT_EQ(1u, manager->GetSystems().size());
    EXPECT_EQ(nullptr, manager->GetSystemTexture(Radiosity(2), 0));

    w::WriteSystem(folder.path(), Radiosity(2), Guid(2), 8, 8);
    // The mapping has not changed, so this load succeeds only because a failed system is not
    // remembered as handled.
    Load();
    EXPECT_EQ(2u, manager->GetSystems().size());
}

TEST_F(GIManagerTest, ASystemOutsideItsAtlasGetsNoRegion)
{
    // An offset of 28 leaves four columns in the 32-wide atlas, too few for the system.
    Map({{1, 0, 28, 0}}, 1);
    LogCapture log;
    Load();
    EXPECT_EQ(1, log.CountMessages("does not fit its 32 x 32 atlas", kLogTypeError));
    // The system itself is still added; it only has no place to write its output, so no atlas
    // exists even after a solver step.
    ASSERT_EQ(1u, manager->GetSystems().size());
    manager->GetUpdateManager()->Update();
    EXPECT_TRUE(manager->GetAtlases().empty());
}

TEST_F(GIManagerTest, ProbeSetsJoinWhereTheLightProbesHaveThem)
{
    const Hash128 probeHash = HashOf(50), probeGuid = HashOf(51), strayHash = HashOf(52);
    w::WriteProbeSet(folder.path(), probeHash, probeGuid, 2);
    w::WriteProbeSet(folder.path(), strayHash, HashOf(53), 1);
    Map({}, 0);
    settings->GetEnlightenSceneMapping().m_Probesets.push_back(probeHash);
    settings->GetEnlightenSceneMapping().m_Probesets.push_back(strayHash);
    LogCapture log;
    Load();
    // Loading the data and joining the update manager are separate steps: the data is here
    // although no set was placed.
    EXPECT_TRUE(manager->IsProbeSetDataLoaded(probeHash));
    EXPECT_EQ(0u, manager->GetProbeSetCount()) << "no light probes: every set is skipped";
    EXPECT_TRUE(log.messages.empty());

    // Probes 3 and 4 of five belong to the first set.
    manager->GetRealtimeProbeOutput().resize_initialized(5, RealtimeProbeCoefficients{});
    manager->GetProbeSetMap().entries.push_back({probeHash, {probeHash, 3, 2}});
    SortedHashArray<Hash128> wanted;
    wanted.Append(probeHash);
    wanted.Append(strayHash);
    SortedHashArray<Hash128> none;
    // The empty list goes first, so that the second call starts from no wanted sets. Of its two
    // sets the stray one has no place among the light probes and is skipped without a message.
    manager->ApplyProbeSets(none, false, manager->GetProbeSetMap());
    manager->ApplyProbeSets(wanted, false, manager->GetProbeSetMap());
    EXPECT_EQ(1u, manager->GetProbeSetCount());
    EXPECT_EQ(1, manager->GetUpdateManager()->GetProbeSetCount());
    EXPECT_TRUE(log.messages.empty());
}

// A load places each probe set where the scene's light probes list it; a set
// they do not list is skipped.
TEST_F(GIManagerTest, ALoadPlacesProbeSetsWhereTheSceneLightProbesListThem)
{
    const Hash128 probeHash = HashOf(50), strayHash = HashOf(52);
    w::WriteProbeSet(folder.path(), probeHash, HashOf(51), 2);
    w::WriteProbeSet(folder.path(), strayHash, HashOf(53), 1);
    Map({}, 0);
    settings->GetEnlightenSceneMapping().m_Probesets.push_back(probeHash);
    settings->GetEnlightenSceneMapping().m_Probesets.push_back(strayHash);
    LightProbes* probes = CreateObject<LightProbes>();
    for (int i = 0; i < 5; ++i)
    {
        SerializedVector3f position;
        position.Set(float(i), 0, 0);
        probes->GetData().m_Positions.push_back(position);
    }
    // The first listed set covers probes 0 to 2 and is not in the scene mapping; it only moves the
    // wanted set to a start that is not zero. Together 3 + 2 make the five positions.
    probes->GetData().m_ProbeSets.push_back({HashOf(9), 0, 3});
    probes->GetData().m_ProbeSets.push_back({probeHash, 3, 2});
    settings->SetLightProbes(probes);
    LogCapture log;
    Load();
    EXPECT_EQ(3, manager->GetProbeSetMap().FindOffset(probeHash));
    EXPECT_EQ(-1, manager->GetProbeSetMap().FindOffset(strayHash));
    // The output has one element for each light probe of the scene, not just for those of the
    // joined sets.
    EXPECT_EQ(5u, manager->GetRealtimeProbeOutput().size());
    EXPECT_EQ(1u, manager->GetProbeSetCount());
    EXPECT_EQ(1, manager->GetUpdateManager()->GetProbeSetCount());
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(&manager->GetRealtimeProbeOutput(), probes->GetRealtimeCoefficients())
        << "the light probes sample the realtime output";
    // The manager goes first because the light probes hold a pointer to its output, which would
    // dangle if it were not taken back.
    manager.reset();
    EXPECT_EQ(nullptr, probes->GetRealtimeCoefficients()) << "taken back with the manager";
    // The settings let go of the light probes before these are deleted.
    settings->SetLightProbes(nullptr);
    Object::Delete(probes);
}

// Two stored probe sets whose data carry the same kit GUID: the update
// manager takes the first; the second is let go with a line naming it and
// the load goes on.
TEST_F(GIManagerTest, AProbeSetWhoseGuidTheUpdateManagerHoldsIsLetGo)
{
    const Hash128 first = HashOf(50), second = HashOf(52);
    w::WriteProbeSet(folder.path(), first, HashOf(51), 2);
    // The hash differs but the GUID is that of the first set, so the clash appears only when the
    // data reaches the update manager, not while loading.
    w::WriteProbeSet(folder.path(), second, HashOf(51), 1);
    Map({}, 0);
    settings->GetEnlightenSceneMapping().m_Probesets.push_back(first);
    settings->GetEnlightenSceneMapping().m_Probesets.push_back(second);
    LightProbes* probes = CreateObject<LightProbes>();
    for (int i = 0; i < 3; ++i)
    {
        SerializedVector3f position;
        position.Set(float(i), 0, 0);
        probes->GetData().m_Positions.push_back(position);
    }
    probes->GetData().m_ProbeSets.push_back({first, 0, 2});
    // The second set has a valid place at probe 2, so a missing position cannot be the reason it
    // is turned down.
    probes->GetData().m_ProbeSets.push_back({second, 2, 1});
    settings->SetLightProbes(probes);
    LogCapture log;
    Load();
    // Both counts are checked, since the runtime manager must not keep a set that the update
    // manager refused.
    EXPECT_EQ(1u, manager->GetProbeSetCount());
    EXPECT_EQ(1, manager->GetUpdateManager()->GetProbeSetCount());
    // Each apply tries the set again, naming it.
    const int failures = log.CountMessages("Error adding Enlighten probe set: Failed to add probe set " +
                                               w::HexOf(second) + " to update manager.",
                                           kLogTypeError);
    EXPECT_GE(failures, 1);
    EXPECT_EQ(failures, log.CountMessages("", kLogTypeError));
    manager.reset();
    settings->SetLightProbes(nullptr);
    Object::Delete(probes);
}

TEST_F(GIManagerTest, AnEmptyMappingRemovesEverythingAndUnloadsAllData)
{
    Map({{1, 0, 0, 0}}, 1);
    Load();
    ASSERT_EQ(1u, manager->GetSystems().size());
    Map({}, 0, false);
    Load();
    // No solver step is needed here: systems, their data and the published textures are all gone
    // when the load returns.
    EXPECT_TRUE(manager->GetSystems().empty());
    EXPECT_FALSE(manager->IsSystemDataLoaded(Radiosity(1)));
    EXPECT_TRUE(settings->GetSharedData().m_RealtimeLightmapTextures.empty());
}

// The mapping names neither systems nor probe sets, so the load has no reason to create an update
// manager.
TEST_F(GIManagerTest, ASceneWithoutGIStartsNoWorkers)
{
    Map({}, 0);
    Load();
    EXPECT_EQ(nullptr, manager->GetUpdateManager());
}

TEST_F(GIManagerTest, ANewUpdateManagerTakesEverySystemAgain)
{
    Map({{1, 0, 0, 0}, {2, 1, 0, 0}}, 2);
    Load();
    const HLRTManager* first = manager->GetUpdateManager();
    manager->CreateUpdateManager();
    EXPECT_NE(nullptr, manager->GetUpdateManager());
    // The new update manager starts empty, so a count of two shows that the systems were handed
    // over again, while the runtime manager's own list keeps its size.
    EXPECT_EQ(2, manager->GetUpdateManager()->GetSystemCount());
    EXPECT_EQ(2u, manager->GetSystems().size());
    (void)first;
    // The systems have to work in the new manager and not just be counted, so one step is run and
    // a texture asked for.
    manager->GetUpdateManager()->Update();
    EXPECT_NE(nullptr, manager->GetSystemTexture(Radiosity(1), 0));
}

TEST_F(GIManagerTest, ClearRemovesSystemsAtlasesAndData)
{
    Map({{1, 0, 0, 0}}, 1);
    Load();
    // Unlike an empty mapping, this frees the atlases at once, with no update or separate release
    // call.
    manager->Clear();
    EXPECT_TRUE(manager->GetSystems().empty());
    EXPECT_TRUE(manager->GetAtlases().empty());
    EXPECT_FALSE(manager->IsSystemDataLoaded(Radiosity(1)));
    EXPECT_EQ(Hash128(), manager->GetLastEnvironmentHash());
}

TEST_F(GIManagerTest, SystemTexturesCarryTheirTypesNameFormatAndFilter)
{
    const struct
    {
        int type;
        const char* name;
        TextureFormat format;
        int usage;
        // Usage 2 goes with the types whose names end in RGBM. The last row has a type without a
        // case of its own: it gets the bare name and default format, and logs an error.
        int filter;
    } rows[] = {
        {kGITextureCharting, "Dazaz GI (4x2) Charting", kTexFormatRGBA32, 0, 0},
        {kGITextureEmissive, "Dazaz GI (4x2) Emissive RGBM", kTexFormatRGBA32, 2, 0},
        {kGITextureIrradiance, "Dazaz GI (4x2) Irradiance RGBM", kTexFormatRGBA32, 2, 1},
        {kGITextureDirectionality, "Dazaz GI (4x2) Directionality RGBM", kTexFormatRGBA32, 2, 1},
        {kGITextureBakedAlbedo, "Dazaz GI (4x2) Baked Albedo", kTexFormatARGB32, 0, 0},
        {kGITextureBakedTexelValidity, "Dazaz GI (4x2) Baked Texel Validity", kTexFormatRGBA32, 0, 0},
        {8, "Dazaz GI (4x2)", kTexFormatRGBA32, 0, 1},
    };
    for (const auto& row : rows)
    {
        LogCapture log;
        Texture2D* texture = BuildSystemTexture(4, 2, row.type);
        ASSERT_NE(nullptr, texture);
        EXPECT_STREQ(row.name, texture->GetName());
        EXPECT_EQ(row.format, texture->GetTextureFormat());
        EXPECT_EQ(row.usage, texture->GetUsageMode());
        EXPECT_EQ(row.filter, texture->GetSettings().filterMode) << row.name;
        // The error is expected once for type 8 and not at all for the others, which keeps a known
        // type from slipping into the fallback.
        EXPECT_EQ(
            row.type == 8 ? 1 : 0,
            log.CountMessages("Explicitly handle all the GI texture types in BuildSystemTexture.", kLogTypeError));
        Object::Delete(texture);
    }
    // Where the device samples the shared-exponent format, irradiance uses it.
    ChooseIrradianceOutputFormat();
    // The format choice is global, not tied to a texture, and it changes the name as well as the
    // format; the RGBM row above holds only before this point.
    Texture2D* irradiance = BuildSystemTexture(4, 4, kGITextureIrradiance);
    EXPECT_STREQ("Dazaz GI (4x4) Irradiance RGB9e5", irradiance->GetName());
    EXPECT_EQ(kTexFormatRGB9e5Float, irradiance->GetTextureFormat());
    Object::Delete(irradiance);
    // With the capability switched off, choosing again goes back from the shared-exponent format,
    // so later irradiance textures are not affected.
    GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9e5Float] = 0;
    ChooseIrradianceOutputFormat();
    EXPECT_FALSE(manager->IsRealtimeGIOutputRGB9e5());
}

TEST(GIFolder, TheSceneFolderGetsAGIFolderNamedAfterTheScene)
{
    // The GI folder is put between the scene's folder and its name, and the extension is dropped.
    // A scene without a folder gets no leading slash.
    EXPECT_STREQ("Assets/Levels/GI/Harbour", GetSceneGIFolder("Assets/Levels/Harbour.unity").c_str());
    EXPECT_STREQ("GI/Main", GetSceneGIFolder("Main.unity").c_str());
}
} // namespace

namespace
{
TEST_F(GIManagerTest, OutputIsReadyOnceUploadedAndNonDirectionalModeIgnoresDirectionality)
{
    for (int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        // Each mode gets a new manager, so the flags and atlases of the first pass cannot make the
        // second one look ready.
        manager = std::make_unique<EnlightenRuntimeManager>();
        settings->SetLightmapsMode(mode);
        Map({{1, 0, 0, 0}}, 1);
        Load();
        EXPECT_FALSE(manager->AreOutputTexturesReady()) << "nothing solved yet";
        manager->GetUpdateManager()->Update();
        AtlasTextureSet* atlas = manager->GetAtlases().begin()->second;
        // What the upload of the irradiance and the third texture does.
        atlas->dirty[0].store(0);
        atlas->dirty[2].store(0);
        // With types 0 and 2 uploaded, mode 0 is ready although directionality is still dirty;
        // mode 1 has to wait for it as well.
        EXPECT_EQ(mode == 0, manager->AreOutputTexturesReady());
        atlas->dirty[1].store(0);
        EXPECT_TRUE(manager->AreOutputTexturesReady());
    }
}
} // namespace
