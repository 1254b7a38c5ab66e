/*
 * Exercises terrains end to end against the scene that TerrainSceneTest sets up: camera, manager,
 * materials and clock. The tests build height data and a terrain from it, render or call the
 * manager, then inspect the per-camera entries, whose patch trees hold levels, errors, neighbours
 * and lightmap placement. Changes to the data travel as flags through NotifyUsers and mostly wait
 * until ApplyPendingChanges or a render pass takes them up. Further groups cover lightmap index
 * moves when scenes load and unload, reading stored terrains of older versions, and material
 * templates. An entry has to exist before its tree can be looked at, so tests create or render it
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Terrain/tests/TerrainSceneSupport.h"
#include "Runtime/core/modules/ITerrainManager.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "tests/support/LogCapture.h"

namespace terrain_component_tests
{
class TerrainComponentTest : public TerrainSceneTest
{
};

// Being enabled ties together three things: a place in the manager, an entry in the data's user
// list and a set of splat materials. Disabling must undo them together, or the data would go on
// notifying a terrain that no longer draws.
TEST_F(TerrainComponentTest, EnabledTerrainJoinsTheManagerAndTheDataUsers)
{
    TerrainData* data = MakeData(1);
    Terrain* terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    EXPECT_TRUE(terrain->IsInManager());
    EXPECT_EQ(terrain, Manager().GetFirstTerrain());
    ASSERT_EQ(1u, data->GetUsers().size());
    // The user list holds the instance ID of the game object, not that of the Terrain component.
    EXPECT_EQ(terrain->GetGameObject().GetInstanceID(), data->GetUsers()[0]);
    ASSERT_NE(nullptr, terrain->GetSplatMaterials());

    terrain->SetEnabled(false);
    EXPECT_FALSE(terrain->IsInManager());
    EXPECT_EQ(nullptr, Manager().GetFirstTerrain());
    EXPECT_TRUE(data->GetUsers().empty());
    EXPECT_EQ(nullptr, terrain->GetSplatMaterials());
}

// The culling mask is checked before an entry is made, so even a call that asks for creation
// returns null. The terrain sits on layer 5: mask ~(1 << 5) leaves out just that layer, and 1 << 5
// draws nothing else.
TEST_F(TerrainComponentTest, ACameraThatDoesNotDrawTheLayerNeverGetsAnEntry)
{
    Terrain* terrain = MakeTerrain(MakeData(1), Vector3f(0, 0, 0), 5);
    camera->SetCullingMask(~(1u << 5));
    EXPECT_EQ(nullptr, terrain->GetCameraRenderers(camera, true));
    Render();
    EXPECT_TRUE(terrain->GetAllCameraRenderers().empty());
    camera->SetCullingMask(1u << 5);
    EXPECT_NE(nullptr, terrain->GetCameraRenderers(camera, true));
}

// Pins the limit exactly: an entry last used 100 frames ago survives collection, and one more
// frame, 101, drops it. The checks in between read the entry list rather than call
// GetCameraRenderers, since a lookup could count as a use and restart the age.
TEST_F(TerrainComponentTest, AnEntryUnusedForMoreThanHundredFramesIsDropped)
{
    Terrain* terrain = MakeTerrain(MakeData(1), Vector3f(0, 0, 0));
    ASSERT_NE(nullptr, terrain->GetCameraRenderers(camera, true));
    for (int i = 0; i < 100; ++i)
        time->Frame(0.01);
    terrain->CollectUnusedCameraRenderers();
    ASSERT_EQ(1u, terrain->GetAllCameraRenderers().size());
    time->Frame(0.01);
    terrain->CollectUnusedCameraRenderers();
    EXPECT_TRUE(terrain->GetAllCameraRenderers().empty());
    // Passing false only looks up, so null here confirms that the entry is gone rather than made
    // anew.
    EXPECT_EQ(nullptr, terrain->GetCameraRenderers(camera, false));
}

// Only the full flush acts inside NotifyUsers, dropping the entries and leaving nothing pending.
// The other flags, kRemoveDirtyDetailsImmediately included, keep the entries and stay recorded
// until ApplyPendingChanges.
TEST_F(TerrainComponentTest, ChangeFlagsFlushAtOnceOrWaitForTheNextPass)
{
    TerrainData* data = MakeData(1);
    Terrain* terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    struct Case
    {
        int flags;
        bool entriesKept;
        int pending;
    };
    const Case cases[] = {
        {TerrainData::kFlushEverythingImmediately, false, 0},
        {TerrainData::kRemoveDirtyDetailsImmediately, true, TerrainData::kRemoveDirtyDetailsImmediately},
        {TerrainData::kHeightmap | TerrainData::kTreeInstances, true,
         TerrainData::kHeightmap | TerrainData::kTreeInstances},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // Clears the flags left by the previous case; otherwise they would add to this case's
        // pending value. The next line then makes an entry again if the last case flushed it.
        terrain->ApplyPendingChanges();
        ASSERT_NE(nullptr, terrain->GetCameraRenderers(camera, true));
        data->NotifyUsers(c.flags);
        EXPECT_EQ(c.entriesKept, !terrain->GetAllCameraRenderers().empty());
        EXPECT_EQ(c.pending, terrain->GetPendingChanges());
    }
    terrain->ApplyPendingChanges();
    EXPECT_EQ(0, terrain->GetPendingChanges());
}

TEST_F(TerrainComponentTest, HeightmapChangesRebuildOrReloadThePatchTrees)
{
    TerrainData* data = MakeData(1);
    Terrain* terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    // This reference is used across both updates below, which works because heightmap flags change
    // the tree in place and don't drop the camera entry that owns it.
    TerrainPatchTree& tree = *terrain->GetCameraRenderers(camera, true)->patchTree;
    ASSERT_EQ(1, tree.GetLevelCount());

    // New errors only: the patches keep their place and rebuild vertices.
    data->GetHeightmap().SetScale(Vector3f(1, 100, 1));
    data->NotifyUsers(TerrainData::kDelayedHeightmapUpdate);
    terrain->ApplyPendingChanges();
    // Patch 0 of the tree is the level 0 patch at (0, 0), so its error must equal the one the
    // heightmap now reports for that place.
    EXPECT_FLOAT_EQ(data->GetHeightmap().GetPatchError(0, 0, 0), tree.GetPatches()[0].error);
    EXPECT_NE(0, tree.GetPatches()[0].flags & TerrainPatch::kRebuildVertices);

    // A new resolution: the tree is built again with the new level count.
    data->GetHeightmap().SetResolution(2);
    // The heightmap's patches are brought up to date for the new size before users are notified,
    // because the tree takes its errors and bounds from them.
    data->GetHeightmap().UpdatePatches(0, 0, 65, 65, false);
    data->NotifyUsers(TerrainData::kHeightmap);
    terrain->ApplyPendingChanges();
    EXPECT_EQ(2, tree.GetLevelCount());
    EXPECT_EQ(Heightmap::GetTotalPatchCount(2), tree.GetPatches().size());
}

// Setting data compares identity, not content. The second object is built with the same argument
// as the first, yet it still flushes the entries and moves the user registration from the old data
// to the new.
TEST_F(TerrainComponentTest, SettingTheSameDataAgainFlushesNothing)
{
    TerrainData* data = MakeData(1);
    Terrain* terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    ASSERT_NE(nullptr, terrain->GetCameraRenderers(camera, true));
    terrain->SetTerrainData(PPtr<TerrainData>(data));
    EXPECT_EQ(1u, terrain->GetAllCameraRenderers().size());

    TerrainData* other = MakeData(1);
    terrain->SetTerrainData(PPtr<TerrainData>(other));
    EXPECT_TRUE(terrain->GetAllCameraRenderers().empty());
    EXPECT_TRUE(data->GetUsers().empty());
    EXPECT_EQ(1u, other->GetUsers().size());
}

TEST_F(TerrainComponentTest, LightmapScaleOffsetsReachThePatchTrees)
{
    Terrain* terrain = MakeTerrain(MakeData(1), Vector3f(0, 0, 0));
    TerrainPatchTree& tree = *terrain->GetCameraRenderers(camera, true)->patchTree;
    // Slot 1 is the dynamic lightmap and slot 0 the static one; an untouched slot holds scale 1
    // and offset 0.
    EXPECT_EQ(Vector4f(1, 1, 0, 0), terrain->GetLightmapScaleOffset(1));
    terrain->SetDynamicUVST(Vector4f(0.5f, 0.25f, 0.1f, 0.2f));
    // In the formula below, t is this lightmap value and d the dynamic UV value set above. The
    // offsets come to 1 + 2 * 0.1 = 1.2 and 1 + 4 * 0.2 = 1.8, the scales to 2 * 0.5 = 1 and 4 *
    // 0.25 = 1.
    terrain->SetLightmapScaleOffset(Vector4f(2, 4, 1, 1), 1);
    // (t.x d.x, t.y d.y, t.z + t.x d.z, t.w + t.y d.w)
    EXPECT_EQ(Vector4f(1, 1, 1.2f, 1.8f), tree.GetLightmapScaleOffset(1));
    // Both indices share one 32-bit value: the static index in the low 16 bits, the dynamic one in
    // the high 16.
    terrain->SetLightmapIndices(3u | (7u << 16));
    EXPECT_EQ(3, tree.GetLightmapIndex(0));
    EXPECT_EQ(7, tree.GetLightmapIndex(1));
}

TEST_F(TerrainComponentTest, WorldBoundsAreTheRootPatchAtThePosition)
{
    TerrainData* data = MakeData(1);
    Terrain* terrain = MakeTerrain(data, Vector3f(100, 5, -20));
    const AABB bounds = terrain->GetWorldBounds();
    // The third argument is the level. Levels count up from 0, the finest, so for data made with 1
    // the root is the single patch of level 1.
    const AABB root = data->GetHeightmap().GetPatchBounds(0, 0, 1);
    EXPECT_EQ(root.m_Center + Vector3f(100, 5, -20), bounds.m_Center);
    EXPECT_EQ(root.m_Extent, bounds.m_Extent);
    // Without data the bounds shrink to a point at the terrain's position instead of failing or
    // keeping the old extent.
    terrain->SetTerrainData(PPtr<TerrainData>());
    EXPECT_EQ(Vector3f(100, 5, -20), terrain->GetWorldBounds().m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), terrain->GetWorldBounds().m_Extent);
}

TEST_F(TerrainComponentTest, MetaPassQuadIsOneHiddenUnitSquare)
{
    Terrain* terrain = MakeTerrain(MakeData(1), Vector3f(0, 0, 0));
    Mesh* quad = terrain->GetMetaPassQuad();
    ASSERT_NE(nullptr, quad);
    // A second call returns the same mesh, so callers share one quad and must not change or
    // destroy it.
    EXPECT_EQ(quad, terrain->GetMetaPassQuad());
    EXPECT_EQ(61, quad->GetHideFlags());
    EXPECT_EQ(4u, quad->GetVertexCount());
}

// Realtime GI reaches terrains through the module's service, with any
// object it draws: only terrains answer.
TEST_F(TerrainComponentTest, TheServiceAnswersGIForTerrainsOnly)
{
    Terrain* terrain = MakeTerrain(MakeData(1), Vector3f(0, 0, 0));
    ITerrainManager* service = GetTerrainManager();
    ASSERT_NE(nullptr, service);
    terrain->SetLightmapScaleOffset(Vector4f(2, 4, 1, 1), 0);
    float st[2][4] = {};
    // Starts as a non-null dummy that is never dereferenced, so the null expected later proves
    // that the service writes the output.
    const ShaderPropertySheet* properties = reinterpret_cast<const ShaderPropertySheet*>(1);
    ASSERT_TRUE(service->GetTerrainLightmapInfo(terrain, st, &properties));
    EXPECT_EQ(2.0f, st[0][0]);
    EXPECT_EQ(4.0f, st[0][1]);
    // Row 1 is the dynamic slot, which was not set and so still has scale 1.
    EXPECT_EQ(1.0f, st[1][0]);
    EXPECT_EQ(nullptr, properties);
    EXPECT_EQ(terrain->GetMetaPassQuad(), service->GetMetaPassQuad(terrain));
    AABB bounds;
    ASSERT_TRUE(service->GetTerrainBounds(terrain, bounds));
    EXPECT_EQ(terrain->GetWorldBounds().m_Center, bounds.m_Center);

    // A game object is a valid Object of the wrong type: the queries return false or null for it
    // instead of casting blindly. Null gets the same answer from GetMetaPassQuad.
    Object* notATerrain = &terrain->GetGameObject();
    EXPECT_FALSE(service->GetTerrainLightmapInfo(notATerrain, st, &properties));
    EXPECT_FALSE(service->GetTerrainBounds(notATerrain, bounds));
    EXPECT_EQ(nullptr, service->GetMetaPassQuad(notATerrain));
    EXPECT_EQ(nullptr, service->GetBaseMapMaterial(notATerrain));
    EXPECT_EQ(nullptr, service->GetMetaPassQuad(nullptr));
}
} // namespace terrain_component_tests

namespace terrain_manager_tests
{
class TerrainManagerTest : public TerrainSceneTest
{
protected:
    void PlaceCamera(const Vector3f& position) { camera->GetGameObject().GetTransform()->SetPosition(position); }
    // Looks the entry up without creating it and dereferences the result, so the terrain must
    // already have been rendered by this camera.
    TerrainPatchTree& TreeOf(Terrain& terrain) { return *terrain.GetCameraRenderers(camera, false)->patchTree; }
};

// The maximum LOD is a lower bound on the level number, since 0 is the finest. Data made with 2
// has levels 0 to 2: -1 behaves as 0, 1 stops at level 1, and 100 is held to the root level 2,
// where one patch covers the whole terrain.
TEST_F(TerrainManagerTest, MaximumLODBoundsTheFinestLevelDrawn)
{
    struct Case
    {
        int maxLOD;
        int finestDrawn;
        size_t drawnCount; // 0: more than one
    };
    const Case cases[] = {{-1, 0, 0}, {1, 1, 0}, {100, 2, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxLOD);
        Terrain* terrain = MakeTerrain(MakeData(2), Vector3f(0, 0, 0));
        terrain->SetHeightmapMaximumLOD(c.maxLOD);
        // A small pixel error and a camera close to the corner ask for the finest patches, so the
        // LOD setting is what limits the result.
        terrain->SetHeightmapPixelError(1.0f);
        PlaceCamera(Vector3f(1, 1, 1));
        Render();
        const std::vector<const TerrainPatch*> drawn = Drawn(TreeOf(*terrain));
        // Starts above any real level, so a pass that draws nothing fails the check below.
        int finest = 100;
        for (const TerrainPatch* patch : drawn)
            finest = std::min(finest, patch->level);
        EXPECT_EQ(c.finestDrawn, finest);
        if (c.drawnCount != 0)
            EXPECT_EQ(c.drawnCount, drawn.size());
        else
            EXPECT_GT(drawn.size(), 1u);
        // Takes this terrain out of the manager so that the next case renders only its own.
        terrain->SetEnabled(false);
    }
}

// A near patch is drawn once per pass material, a far one once with the base map. Nine layers need
// three pass materials, so 4 near and 6 far patches, say, would give 3 * 4 + 6 = 18 renderers.
TEST_F(TerrainManagerTest, NearPatchesGetOneRendererPerPassMaterialAndFarOnesTheBaseMap)
{
    TerrainData* data = MakeData(2);
    AddLayers(*data, 9);
    Terrain* terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    ASSERT_EQ(3, terrain->GetSplatMaterials()->GetPassMaterialCount());
    terrain->SetHeightmapPixelError(1.0f);
    terrain->SetSplatMapDistance(20.0f);
    PlaceCamera(Vector3f(1, 1, 1));
    Render();
    int near = 0, far = 0;
    for (const TerrainPatch* patch : Drawn(TreeOf(*terrain)))
        ((patch->flags & TerrainPatch::kUseSplatMaterials) != 0 ? near : far)++;
    // Both kinds must occur, or the sum below would test only one of the two rules.
    ASSERT_GT(near, 0);
    ASSERT_GT(far, 0);
    EXPECT_EQ(3 * near + far, RendererCount());

    // Drawing only the height field never switches to the base map.
    ClearRenderers();
    terrain->SetRenderFlags(kTerrainRenderHeightmap);
    Render();
    for (const TerrainPatch* patch : Drawn(TreeOf(*terrain)))
        EXPECT_NE(0, patch->flags & TerrainPatch::kUseSplatMaterials);
}

// Even a move of 0.001 counts. The second render drops the old entry and makes a new one in the
// same pass, so the count is 1 again; the tree's position shows that it was rebuilt. The pointer
// taken before must not be used after that render.
TEST_F(TerrainManagerTest, MovingATerrainDropsItsCameraEntries)
{
    Terrain* terrain = MakeTerrain(MakeData(1), Vector3f(0, 0, 0));
    Render();
    TerrainCameraRenderers* entry = terrain->GetCameraRenderers(camera, false);
    ASSERT_NE(nullptr, entry);
    terrain->GetGameObject().GetTransform()->SetPosition(Vector3f(0.001f, 0, 0));
    Render();
    ASSERT_EQ(1u, terrain->GetAllCameraRenderers().size());
    EXPECT_EQ(Vector3f(0.001f, 0, 0), terrain->GetAllCameraRenderers()[0].patchTree->GetPosition());
}

TEST_F(TerrainManagerTest, NeighborsOfAnotherResolutionWarnOnceAndStayUnstitched)
{
    Terrain* left = MakeTerrain(MakeData(1), Vector3f(0, 0, 0));
    Terrain* right = MakeTerrain(MakeData(2), Vector3f(32, 0, 0));
    Terrain* same = MakeTerrain(MakeData(1), Vector3f(0, 0, 32));
    // Arguments run left, top, right, bottom. The terrain at x = 32 touches this one's right edge
    // and the one at z = 32 its top edge.
    left->SetNeighbors(PPtr<Terrain>(), PPtr<Terrain>(same), PPtr<Terrain>(right), PPtr<Terrain>());
    same->SetNeighbors(PPtr<Terrain>(), PPtr<Terrain>(), PPtr<Terrain>(), PPtr<Terrain>(left));
    LogCapture log;
    // Several passes show that the warning is not repeated per frame while the mismatch lasts.
    for (int i = 0; i < 3; ++i)
        Render();
    EXPECT_EQ(1,
              log.CountMessages("Right neighbor of the terrain has a different heightmap resolution. Stop neighboring.",
                                kLogTypeWarning));
    EXPECT_EQ(nullptr, TreeOf(*left).GetNeighbor(TerrainPatchTree::kRight));
    EXPECT_EQ(&TreeOf(*same), TreeOf(*left).GetNeighbor(TerrainPatchTree::kTop));
    EXPECT_EQ(&TreeOf(*left), TreeOf(*same).GetNeighbor(TerrainPatchTree::kBottom));
}

// Sampling needs only data and a position, no Terrain. The ground spans 32 units from (10, 20), so
// the far corner is (42, 52); it is still inside, with normalized coordinates of exactly 1. The
// result is a world height, which is why the position's y of 3 is added to the expected value.
TEST_F(TerrainManagerTest, SampleHeightCoversTheFarCornerAndNothingBeyond)
{
    TerrainData* data = MakeData(1);
    const Vector3f position(10, 3, 20);
    const float hair = 0.001f;
    struct Case
    {
        Vector3f point;
        bool inside;
    };
    const Case cases[] = {{Vector3f(10, 0, 20), true},
                          {Vector3f(42, 0, 52), true},
                          {Vector3f(42 + hair, 0, 52), false},
                          {Vector3f(42, 0, 52 + hair), false},
                          {Vector3f(10 - hair, 0, 30), false}};
    for (const Case& c : cases)
    {
        float height = -1.0f;
        EXPECT_EQ(c.inside, Manager().SampleHeight(data, position, c.point, height)) << c.point.x << " " << c.point.z;
        if (c.inside)
        {
            EXPECT_FLOAT_EQ(
                3 + data->GetHeightmap().GetInterpolatedHeight((c.point.x - 10) / 32, (c.point.z - 20) / 32), height);
        }
    }
    // The data argument accepts other objects too; one that is not terrain data gives false.
    float height = 0.0f;
    EXPECT_FALSE(Manager().SampleHeight(camera, position, Vector3f(20, 0, 30), height));
}

// Indices 0xFFFE and 0xFFFF are markers, not places in the lightmap list, so arithmetic must pass
// them by; adding 2 to 0xFFFE would wrap to 0, a real lightmap. For the ordinary pair, 3 + 2 = 5
// and 12 + 5 = 17, then 5 - 1 = 4 and 17 - 3 = 14.
TEST_F(TerrainManagerTest, ReservedLightmapIndicesAreNeverMoved)
{
    Terrain* terrain = MakeTerrain(MakeData(1), Vector3f(0, 0, 0));
    struct Case
    {
        UInt16 s, d;
        UInt16 offsetS, offsetD;
        UInt16 shiftedS, shiftedD;
    };
    // Offsets: +2 static, +5 dynamic. Shifts: -1 from 4 up (static), -3
    // from 10 up (dynamic).
    const Case cases[] = {{3, 12, 5, 17, 4, 14}, {0xFFFE, 0xFFFF, 0xFFFE, 0xFFFF, 0xFFFE, 0xFFFF}};
    for (const Case& c : cases)
    {
        terrain->SetLightmapIndices(UInt32(c.s) | (UInt32(c.d) << 16));
        // The camera is in the list to show that objects other than terrains are skipped.
        Object* loaded[] = {camera, terrain};
        Manager().OffsetLightmapIndicesOfLoadedObjects(loaded, 2, 2, 5);
        EXPECT_EQ(UInt32(c.offsetS) | (UInt32(c.offsetD) << 16), terrain->GetLightmapIndices());
        // Each argument packs the first index to move in its low 32 bits and the signed step, as
        // two's complement, in its high 32 bits.
        Manager().ShiftLightmapIndices(4u | (UInt64(UInt32(-1)) << 32), 10u | (UInt64(UInt32(-3)) << 32));
        EXPECT_EQ(UInt32(c.shiftedS) | (UInt32(c.shiftedD) << 16), terrain->GetLightmapIndices());
    }
    Manager().ResetAllLightmaps();
    EXPECT_EQ(Terrain::kNoLightmaps, terrain->GetLightmapIndices());
}

// Scenes loaded and unloaded move the terrains' lightmap indices through the
// terrain module the engine start installs: a merged scene's terrain moves
// past the lightmaps already there, and unloading a scene before it brings
// it back down by that scene's count.
TEST_F(TerrainManagerTest, ScenesMergedAndUnloadedMoveTheTerrainsLightmapIndices)
{
    // The fixture's manager goes first, so the one found after the initialize callback must come
    // from the module's own start.
    CleanupTerrainManager();
    InitializeModules(GetModuleCallbacks());
    GetModuleCallbacks()->initialize.Invoke();
    ASSERT_NE(nullptr, GetTerrainManager());
    LightmapSettings* lightmaps = CreateObject<LightmapSettings>();
    made.push_back(lightmaps);
    lightmaps->Reset();
    SetManagerPtrInContext(kLightmapSettings, lightmaps);
    const auto several = [](size_t count)
    {
        dynamic_array<LightmapData> list(kMemTempAlloc);
        list.resize(count);
        return list;
    };
    // Scene 1 owns lightmaps 0 and 1, and scene 2 gets 2 to 4. Only the counts matter here, so the
    // entries stay empty.
    lightmaps->SetLightmaps(several(2));
    lightmaps->ResetSceneRanges(1);
    ASSERT_TRUE(lightmaps->AppendLightmaps(2, several(3)));
    Terrain* before = MakeTerrain(MakeData(1), Vector3f(0, 0, 0));
    // Index 1 belongs to scene 1, below anything added or removed later, so it must hold
    // throughout. The high half is the reserved 0xFFFF, meaning no dynamic lightmap.
    before->SetLightmapIndices(1u | (0xFFFFu << 16));

    // Scene 3 brings two lightmaps and a terrain on its second.
    LightmapSettings* other = CreateObject<LightmapSettings>();
    made.push_back(other);
    other->Reset();
    other->SetLightmaps(several(2));
    Terrain* loaded = MakeTerrain(MakeData(1), Vector3f(100, 0, 0));
    loaded->SetLightmapIndices(1u | (0xFFFFu << 16));
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*other);
    queue.Add(*loaded);
    // The five lightmaps present put scene 3's pair at 5 and 6, so its terrain moves from 1 to 6
    // and the list grows to 7.
    LightmapSettings::OnSceneLoaded(3, queue, 1);
    ASSERT_EQ(7u, lightmaps->GetLightmaps().size());
    EXPECT_EQ(1u + 5u, loaded->GetLightmapIndices() & 0xFFFF);
    EXPECT_EQ(1u, before->GetLightmapIndices() & 0xFFFF);

    // Removing scene 2 takes out entries 2 to 4. Index 6 lies past them and falls by 3 to 3, while
    // index 1 lies before them and stays.
    LightmapSettings::OnSceneUnloaded(2);
    EXPECT_EQ(4u, lightmaps->GetLightmaps().size());
    EXPECT_EQ(1u + 5u - 3u, loaded->GetLightmapIndices() & 0xFFFF);
    EXPECT_EQ(1u, before->GetLightmapIndices() & 0xFFFF);
    EXPECT_EQ(0xFFFFu, loaded->GetLightmapIndices() >> 16);
    // Takes the settings out of the context, so that nothing run later finds this test's object
    // there.
    SetManagerPtrInContext(kLightmapSettings, nullptr);
}

TEST_F(TerrainManagerTest, ATerrainGameObjectShowsTheGivenData)
{
    TerrainData* data = MakeData(1);
    GameObject* go = Manager().CreateTerrainGameObject(data);
    ASSERT_NE(nullptr, go);
    objects.Adopt(go);
    EXPECT_STREQ("Terrain", go->GetName());
    Terrain* terrain = go->QueryComponent<Terrain>();
    ASSERT_NE(nullptr, terrain);
    EXPECT_EQ(data, terrain->GetTerrainData());
    EXPECT_TRUE(terrain->IsInManager());
}
} // namespace terrain_manager_tests

namespace terrain_serialize_tests
{
class TerrainSerializeTest : public TerrainSceneTest
{
protected:
    // Returns the terrain's stored bytes and fills in the type tree that describes them. Writing
    // is completed before the bytes are copied out of the temporary array.
    std::vector<UInt8> Write(Terrain& terrain, TypeTree& tree)
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetWriter().Init(cache);
        terrain.TransferWrite(transfer);
        EXPECT_TRUE(transfer.GetWriter().CompleteWriting());
        GenerateTypeTree(terrain, tree, 0);
        return std::vector<UInt8>(bytes.begin(), bytes.end());
    }
    // Reads through the given tree rather than the current layout, so the versions recorded in the
    // tree decide which conversions run.
    void ReadWithTree(Terrain& terrain, const TypeTree& tree, const std::vector<UInt8>& stored)
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        bytes.assign(stored.begin(), stored.end());
        MemoryCacheReader cache(bytes);
        TypeTreeReadTransfer transfer;
        transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
        transfer.GetReader().Init(cache, 0, bytes.size());
        terrain.TransferSafeRead(transfer);
        transfer.GetReader().End();
    }
};

// Before version 3 the stored material type is not relied on: a terrain with a template becomes
// type 3 and one without becomes type 1. From version 3 the stored type, 2 here, is kept whether
// or not there is a template.
TEST_F(TerrainSerializeTest, OlderVersionsChooseTheCustomMaterialByTheTemplate)
{
    Material* material = Material::CreateMaterial(shaders[0], 0);
    made.push_back(material);
    struct Case
    {
        int version;
        bool withTemplate;
        int materialType;
    };
    const Case cases[] = {{1, true, 3}, {2, true, 3}, {2, false, 1}, {3, true, 2}, {3, false, 2}};
    for (const Case& c : cases)
    {
        // Makes a distinct number per case: version 2 with a template traces as 21, without one as
        // 20.
        SCOPED_TRACE(c.version * 10 + c.withTemplate);
        ScopedObject<Terrain> written;
        written->Reset();
        written->SetMaterialType(2);
        written->SetHeightmapMaximumLOD(4);
        if (c.withTemplate)
            written->SetMaterialTemplate(PPtr<Material>(material));
        TypeTree tree;
        const std::vector<UInt8> stored = Write(*written, tree);
        // The bytes are in the current layout; only the version on the tree's root node is
        // changed, and that alone makes the reader treat them as old.
        tree.NodeAt(tree.Root()).m_Version = SInt16(c.version);
        ScopedObject<Terrain> read;
        read->Reset();
        ReadWithTree(*read, tree, stored);
        EXPECT_EQ(c.materialType, read->GetMaterialType());
        EXPECT_EQ(4, read->GetHeightmapMaximumLOD());
        EXPECT_EQ(c.withTemplate ? material : nullptr, static_cast<Material*>(read->GetMaterialTemplate()));
    }
}
// A stored terrain whose distances or lightmap placement are not finite
// takes a new terrain's values, each named in one line; finite ones stay.
TEST_F(TerrainSerializeTest, StoredNumbersThatAreNotFiniteTakeTheDefaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ScopedObject<Terrain> written;
    written->Reset();
    written->SetName("Hills");
    written->SetHeightmapPixelError(nan);
    written->SetTreeDistance(inf);
    written->SetDetailObjectDensity(0.25f);
    // One bad component discards the whole vector: the finite scale of 2 is replaced as well.
    written->SetLightmapScaleOffset(Vector4f(2, nan, 0, 0), 0);
    TypeTree tree;
    const std::vector<UInt8> stored = Write(*written, tree);
    ScopedObject<Terrain> read;
    read->Reset();
    read->SetName("Hills");
    ReadWithTree(*read, tree, stored);
    // Capturing starts after the read, so only messages from CheckConsistency are counted.
    LogCapture log;
    read->CheckConsistency();
    EXPECT_EQ(5.0f, read->GetHeightmapPixelError());
    EXPECT_EQ(5000.0f, read->GetTreeDistance());
    EXPECT_EQ(0.25f, read->GetDetailObjectDensity());
    EXPECT_EQ(Vector4f(1, 1, 0, 0), read->GetLightmapScaleOffset(0));
    EXPECT_EQ(1, log.CountMessages("m_HeightmapPixelError nan is not finite; 5 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_TreeDistance inf is not finite; 5000 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_LightmapTilingOffset (2, nan, 0, 0) is not finite; (1, 1, 0, 0) is used",
                                   kLogTypeError));
    // The total rules out a fourth message, such as one for the finite detail density.
    EXPECT_EQ(3, int(log.messages.size()));
}
} // namespace terrain_serialize_tests

namespace terrain_template_tests
{
class TerrainTemplateTest : public TerrainSceneTest
{
};

// The template is edited after it was assigned, so the pass materials must pick the value up
// during the render, not just when they are created. Five layers need two pass materials, which
// shows that the edit reaches more than the first.
TEST_F(TerrainTemplateTest, TemplateEditsReachEveryPassMaterialAtTheNextPass)
{
    static const FastPropertyName kShininess("_Shininess");
    TerrainData* data = MakeData(1);
    AddLayers(*data, 5);
    Material* templateMaterial = Material::CreateMaterial(shaders[0], 0);
    made.push_back(templateMaterial);
    Terrain* terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    terrain->SetMaterialType(3);
    terrain->SetMaterialTemplate(PPtr<Material>(templateMaterial));
    // Taken after the type and template are set, and still used after the render, so the pass has
    // to update this set rather than replace it.
    SplatMaterialSet& set = *terrain->GetSplatMaterials();
    ASSERT_EQ(2, set.GetPassMaterialCount());
    templateMaterial->SetFloat(kShininess, 0.75f);
    Render();
    for (int i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ(0.75f, set.GetPassMaterial(i)->GetFloat(kShininess)) << i;
}
} // namespace terrain_template_tests
