/*
 * Checks how TerrainTreeRenderer sorts the trees of a terrain into bins and decides, frame by
 * frame, what each tree is drawn as. Near trees become meshes with a renderer of their own, trees
 * past the billboard distance go into one shared billboard mesh, and far bins are drawn whole from
 * a mesh they keep while visible. The fixture fills the TreeDatabase with a prototype and
 * instances and then makes the renderer, which reads them when it is constructed; later changes
 * need ReloadTrees or a notification. The frame tests call Render and read the chosen lists, the
 * nodes for the camera and the shader properties.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Terrain/ImposterAtlas.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/TreeInstanceRenderer.h"
#include "Runtime/Terrain/tests/TerrainSceneSupport.h"
#include "Runtime/math/Quaternionf.h"
#include "tests/support/CullingLODSelection.h"
#include "tests/support/LogCapture.h"

namespace terrain_tree_renderer_tests
{
class TerrainTreeRendererTest : public TerrainSceneTest
{
protected:
    void SetUp() override
    {
        TerrainSceneTest::SetUp();
        MakeShader("Hidden/TerrainEngine/BillboardTree");
        mapper->m_Shaders.RebuildNameIndex();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderBufferSize = 4096;
        // Every format is reported as supported, so no capability check stands in the way of the
        // imposter's render texture.
        for (int f = 0; f < kRenderTextureFormatCount; ++f)
            caps.supportsRenderTextureFormat[f] = 1;
        data = MakeData(2);
        // Tree positions are fractions of this size: x 0.5 stands at 32 units.
        data->GetHeightmap().SetScale(Vector3f(1, 10, 1)); // 64 x 10 x 64
    }
    void TearDown() override
    {
        // The renderer works on the tree database, so it goes first. The prototypes are then
        // emptied and refreshed, so that the database lets go of the prefabs before the base class
        // deletes them.
        renderer.reset();
        data->GetTreeDatabase().GetTreePrototypes().clear();
        data->GetTreeDatabase().RefreshPrototypes();
        TerrainSceneTest::TearDown();
    }
    // One mesh-tree prototype (a 2 x 10 x 2 box standing on its root).
    void AddMeshPrototype()
    {
        GameObject* go = objects.Make("tree");
        Mesh* mesh = CreateObject<Mesh>();
        made.push_back(mesh);
        // Centre and half size: the box runs from -1 to 1 in x and z and from 0 to 10 in y.
        mesh->SetBounds(AABB(Vector3f(0, 5, 0), Vector3f(1, 5, 1)));
        MeshFilter* filter = CreateObject<MeshFilter>();
        go->AddComponentInternal(filter);
        filter->SetSharedMesh(mesh);
        MeshRenderer* meshRenderer = CreateObject<MeshRenderer>();
        go->AddComponentInternal(meshRenderer);
        Material* material = Material::CreateMaterial(shaders[0], 0);
        made.push_back(material);
        meshRenderer->SetMaterialCount(1);
        meshRenderer->SetMaterial(material->GetInstanceID(), 0);
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetTreePrototypes().resize_initialized(1);
        trees.GetTreePrototypes()[0].prefab = PPtr<GameObject>(go);
        // Keeps whatever the refresh logs about this bare prefab out of the test output.
        LogCapture quiet;
        // Has to run after the prefab is complete, because the prototype's kind is worked out from
        // its components.
        trees.RefreshPrototypes();
    }
    // The position is a fraction of the terrain size. Only the database is changed; a renderer
    // that already exists does not see the tree until it reloads.
    void AddTree(const Vector3f& position, UInt32 color = 0xFFFFFFFFu, UInt32 lightmapColor = 0xFFFFFFFFu)
    {
        TreeInstance tree{};
        tree.position = position;
        tree.widthScale = tree.heightScale = 1;
        tree.color = color;
        tree.lightmapColor = lightmapColor;
        tree.index = 0;
        data->GetTreeDatabase().GetInstances().push_back(tree);
    }
    void Make() { renderer = std::make_unique<TerrainTreeRenderer>(data->GetTreeDatabase(), Vector3f(0, 0, 0)); }
    // Collects the leaves depth first, the positive side before the other. A null root, as left
    // when there is nothing to draw, gives an empty list.
    static void Leaves(TreeBin* bin, std::vector<TreeBin*>& out)
    {
        if (bin == nullptr)
            return;
        if (bin->IsLeaf())
            out.push_back(bin);
        else
        {
            Leaves(bin->positiveChild.get(), out);
            Leaves(bin->otherChild.get(), out);
        }
    }
    std::vector<size_t> LeafSizes()
    {
        std::vector<TreeBin*> leaves;
        Leaves(renderer->GetRootBin(), leaves);
        std::vector<size_t> sizes;
        for (TreeBin* bin : leaves)
            sizes.push_back(bin->trees.size());
        return sizes;
    }

    TerrainData* data = nullptr;
    std::unique_ptr<TerrainTreeRenderer> renderer;
};

TEST_F(TerrainTreeRendererTest, WithoutDrawablePrototypesNothingIsMade)
{
    // An instance alone is not enough: its index 0 has no prototype to refer to.
    AddTree(Vector3f(0.5f, 0, 0.5f));
    Make();
    EXPECT_EQ(nullptr, renderer->GetDatabase());
    EXPECT_EQ(nullptr, renderer->GetRootBin());
    EXPECT_EQ(nullptr, renderer->GetImposter());
}

TEST_F(TerrainTreeRendererTest, BinsSplitAlongTheLongerSideUntilTheLimit)
{
    AddMeshPrototype();
    ASSERT_EQ(TreeDatabase::Prototype::kMeshTree, data->GetTreeDatabase().GetPrototype(0).kind);
    for (int i = 0; i < 1000; ++i)
        AddTree(Vector3f((i + 0.5f) / 1000.0f, 0, 0.5f));
    Make();
    ASSERT_NE(nullptr, renderer->GetImposter());
    const std::vector<size_t> sizes = LeafSizes();
    // The bin of 1000 is split once, and its halves of about 500 are left whole.
    ASSERT_EQ(2u, sizes.size());
    // A tolerance of one, as a tree beside the splitting plane may fall on either side.
    EXPECT_NEAR(500.0, double(sizes[0]), 1.0);
    EXPECT_EQ(1000u, sizes[0] + sizes[1]);
    const TreeBin& root = *renderer->GetRootBin();
    // The trees spread over 64 units in x and stand on one line in z, so the split runs across x.
    EXPECT_EQ(Vector3f(1, 0, 0), root.splitNormal);
    // The root's box holds every tree's box: 2 wide, 10 high.
    EXPECT_NEAR(64.0 * 0.5 / 1000 - 1, double(root.boundsMin.x), 1e-3);
    EXPECT_FLOAT_EQ(10.0f, root.boundsMax.y);
}

TEST_F(TerrainTreeRendererTest, TreesAtOnePointStayTogetherUpToOneMeshOfIndices)
{
    AddMeshPrototype();
    struct Case
    {
        int trees;
        size_t bins;
    };
    // 501 cannot be parted by place; past 16,383 trees (65,532 vertices) a
    // bin's billboard mesh could not hold them, so such bins are parted by
    // count.
    const Case cases[] = {{501, 1}, {16383, 1}, {16384, 2}, {40000, 4}};
    // The bin counts follow from halving: 40000 becomes 2 * 20000, still too many, and then 4 *
    // 10000. Filling each mesh to the limit would have given 3.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trees);
        // The renderer of the case before was reset at the end of the loop, so nothing refers to
        // the old instances.
        data->GetTreeDatabase().GetInstances().clear();
        for (int i = 0; i < c.trees; ++i)
            AddTree(Vector3f(0.25f, 0, 0.75f));
        Make();
        const std::vector<size_t> sizes = LeafSizes();
        EXPECT_EQ(c.bins, sizes.size());
        size_t total = 0;
        for (size_t size : sizes)
        {
            EXPECT_LE(size, TreeBin::kMaxTreesPerMesh);
            total += size;
        }
        EXPECT_EQ(size_t(c.trees), total);
        renderer.reset();
    }
}

TEST_F(TerrainTreeRendererTest, BillboardMeshColoursAreTreeTimesLightmapColour)
{
    AddMeshPrototype();
    // r in the lowest byte: (255, 128, 0, 255) and (255, 255, 255, 128).
    AddTree(Vector3f(0.5f, 0, 0.5f), 0xFF0080FFu, 0x80FFFFFFu);
    // Every tree has four vertices, so this second tree starts at colour 4.
    AddTree(Vector3f(0.25f, 0, 0.5f), 0xFF808080u, 0xFFFFFFFFu);
    Make();
    TreeBin& bin = *renderer->GetRootBin();
    renderer->UseBinBillboardMesh(bin);
    ASSERT_NE(nullptr, bin.billboardMesh);
    EXPECT_STREQ("tree billboard", bin.billboardMesh->GetName());
    EXPECT_EQ(8u, bin.billboardMesh->GetVertexCount());
    std::vector<MeshColor32> colors(8);
    bin.billboardMesh->GetColors32(colors.data());
    // The first tree multiplies channel by channel: red 255 * 255, green 128 * 255 and blue 0 *
    // 255, scaled back to 255, 128 and 0. Its alpha of 128 comes from the lightmap colour.
    EXPECT_EQ(255, colors[0].r);
    EXPECT_EQ(128, colors[0].g);
    EXPECT_EQ(0, colors[0].b);
    EXPECT_EQ(128, colors[0].a);
    EXPECT_EQ(128, colors[4].r);
    EXPECT_EQ(1, bin.visibleMark);
    // Building the mesh does not sort it; -1 stands for no cell sorted yet.
    EXPECT_EQ(-1, bin.sortedCell);
    ASSERT_EQ(1u, renderer->GetVisibleBins().size());

    // In linear space a half-bright channel becomes about 0.214.
    PlayerSettings* player = CreateObject<PlayerSettings>();
    made.push_back(player);
    player->m_ActiveColorSpace = 1;
    // The settings are global, so the pointer is taken back below, before the checks and before
    // TearDown deletes the object.
    SetManagerPtrInContext(kPlayerSettings, player);
    Mesh* linear = CreateObject<Mesh>();
    made.push_back(linear);
    renderer->BuildBillboardMesh(*linear, bin.trees.data(), bin.trees.size(), true);
    linear->GetColors32(colors.data());
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    // 128 / 255 is about 0.502, which is about 0.216 in linear space, and 0.216 * 255 rounds to
    // 55.
    EXPECT_EQ(55, colors[4].r);
    EXPECT_EQ(255, colors[4].a);
    // Alpha is not a colour and is not converted: it stays 128.
    EXPECT_EQ(128, colors[0].a);
    EXPECT_EQ(12u, linear->GetSubMesh(0).indexCount);
}

// More billboards than one mesh's 16-bit indices address: the list runs
// farthest first, and the mesh keeps its last trees, the nearest.
TEST_F(TerrainTreeRendererTest, AnOverlongBillboardListKeepsItsNearestTrees)
{
    AddMeshPrototype();
    // One tree more than a mesh can hold: 16383 + 1 = 16384.
    const size_t count = TreeBin::kMaxTreesPerMesh + 1;
    // The first entry of the list, standing at (8, 0, 8): this is the tree that must be dropped.
    AddTree(Vector3f(0.125f, 0, 0.125f));
    for (size_t i = 1; i + 1 < count; ++i)
        AddTree(Vector3f(0.5f, 0, 0.5f));
    AddTree(Vector3f(0.75f, 0, 0.25f));
    Make();
    // The builder is given no camera, so the order of this list alone tells it which trees are
    // near.
    std::vector<SInt64> list(count);
    for (size_t i = 0; i < count; ++i)
        list[i] = SInt64(i);
    Mesh* mesh = CreateObject<Mesh>();
    made.push_back(mesh);
    LogCapture log;
    renderer->BuildBillboardMesh(*mesh, list.data(), list.size(), true);
    ASSERT_EQ(4 * TreeBin::kMaxTreesPerMesh, size_t(mesh->GetVertexCount()));
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());
    // The heightmap is 64 x 64: the nearest tree stands at (48, 0, 16).
    EXPECT_EQ(0, log.CountMessages("Mesh.vertices is too large", kLogTypeError));
    EXPECT_EQ(Vector3f(48, 0, 16), positions.back());
    // The front vertex belongs to a tree in the middle of the list, so it was entry 0 that was
    // left out and not the last one.
    EXPECT_EQ(Vector3f(32, 0, 32), positions.front());
    EXPECT_EQ(6 * TreeBin::kMaxTreesPerMesh, size_t(mesh->GetSubMesh(0).indexCount));
}

TEST_F(TerrainTreeRendererTest, QuadsAreSortedOnlyWhenTheCameraChangesCell)
{
    AddMeshPrototype();
    AddTree(Vector3f(0.25f, 0, 0.5f));
    AddTree(Vector3f(0.75f, 0, 0.5f));
    Make();
    TreeBin& bin = *renderer->GetRootBin();
    // The mesh must exist first, since sorting rewrites its indices.
    renderer->UseBinBillboardMesh(bin);
    struct Case
    {
        Vector3f camera;
        int cell;
        UInt16 firstIndex; // 0: the tree at x 0.25 first, 4: the other
    };
    // The bin's trees stand at x 16 and 48. Cell 3 is the camera to the left of the bin, 5 to the
    // right and 4 inside its range. From the left the tree at 48 is farther and is drawn first, so
    // the indices begin with its vertex 4; from the right they begin with 0.
    const Case cases[] = {{Vector3f(-100, 0, 32), 3, 4}, {Vector3f(200, 0, 32), 5, 0}, {Vector3f(32, 0, 32), 4, 0}};
    for (const Case& c : cases)
    {
        renderer->SortBinQuads(bin, c.camera);
        EXPECT_EQ(c.cell, bin.currentCell);
        // sortedCell follows currentCell once the quads are in order; while the two agree there is
        // nothing to sort again.
        EXPECT_EQ(c.cell, bin.sortedCell);
        EXPECT_EQ(c.firstIndex, bin.billboardMesh->GetSubMeshIndices(0)[0]) << c.cell;
    }
}

TEST_F(TerrainTreeRendererTest, ReloadRebuildsTheBinsAndDestroyDropsTheMeshes)
{
    AddMeshPrototype();
    AddTree(Vector3f(0.5f, 0, 0.5f));
    Make();
    renderer->UseBinBillboardMesh(*renderer->GetRootBin());
    AddTree(Vector3f(0.25f, 0, 0.5f));
    renderer->ReloadTrees();
    // The list holds pointers to bins, so it must be emptied when the old bins are replaced.
    EXPECT_TRUE(renderer->GetVisibleBins().empty());
    EXPECT_EQ(2u, renderer->GetRootBin()->trees.size());
    renderer->UseBinBillboardMesh(*renderer->GetRootBin());
    renderer->DestroyBillboardMeshes();
    EXPECT_EQ(nullptr, renderer->GetRootBin()->billboardMesh);
    // Dropping the mesh also clears the mark, so that the bin counts as not visible and can be
    // used again.
    EXPECT_EQ(0, renderer->GetRootBin()->visibleMark);
}
} // namespace terrain_tree_renderer_tests

namespace terrain_tree_frame_tests
{
using terrain_tree_renderer_tests::TerrainTreeRendererTest;

// Adds what is needed to run whole frames: a fixed camera, trees placed by their distance from it,
// a prefab with LOD levels, and lookups for how a tree was drawn.
class TreeFrameTest : public TerrainTreeRendererTest
{
protected:
    // The camera at (32, 5, 0) looking along +z; trees on the line x = 32.
    void Place() { camera->GetGameObject().GetTransform()->SetPosition(Vector3f(32, 5, 0)); }
    // Takes z in terrain units and stores the fraction: 40 becomes 0.625. With the camera at z 0
    // this is also the distance along its view.
    void AddTreeAt(float z) { AddTree(Vector3f(0.5f, 0, z / 64.0f)); }
    // Returns -1 for a tree that is not in the list of mesh trees.
    float CrossFadeOf(SInt64 tree) const
    {
        for (const TerrainTreeRenderer::MeshTree& drawn : renderer->GetMeshTrees())
            if (drawn.tree == tree)
                return drawn.crossFade;
        return -1.0f;
    }
    // An LOD tree prototype with levels {A}, {A, B}, {billboard}; B sits one
    // unit along x in the prefab.
    void MakeLODPrototype()
    {
        auto meshObject = [&](const char* name, const Vector3f& position)
        {
            GameObject* go = objects.Make(name);
            go->GetTransform()->SetPosition(position);
            Mesh* mesh = CreateObject<Mesh>();
            made.push_back(mesh);
            mesh->SetBounds(AABB(Vector3f(0, 5, 0), Vector3f(1, 5, 1)));
            MeshFilter* filter = CreateObject<MeshFilter>();
            go->AddComponentInternal(filter);
            filter->SetSharedMesh(mesh);
            MeshRenderer* meshRenderer = CreateObject<MeshRenderer>();
            go->AddComponentInternal(meshRenderer);
            Material* material = Material::CreateMaterial(shaders[0], 0);
            made.push_back(material);
            meshRenderer->SetMaterialCount(1);
            meshRenderer->SetMaterial(material->GetInstanceID(), 0);
            return meshRenderer;
        };
        MeshRenderer* a = meshObject("a", Vector3f(0, 0, 0));
        MeshRenderer* b = meshObject("b", Vector3f(1, 0, 0));
        BillboardAsset* asset = CreateObject<BillboardAsset>();
        made.push_back(asset);
        asset->SetWidth(2);
        asset->SetHeight(10);
        Material* billboardMaterial = Material::CreateMaterial(shaders[0], 0);
        made.push_back(billboardMaterial);
        asset->SetMaterial(PPtr<Material>(billboardMaterial));
        GameObject* billboardObject = objects.Make("billboard");
        BillboardRenderer* billboard = CreateObject<BillboardRenderer>();
        billboardObject->AddComponentInternal(billboard);
        billboard->SetBillboard(asset->GetInstanceID());
        GameObject* prefab = objects.Make("lod tree");
        LODGroup* group = CreateObject<LODGroup>();
        prefab->AddComponentInternal(group);
        std::vector<LOD> lods(3);
        // A is listed in two levels. It still gets one renderer per tree, with a level mask
        // covering both.
        const std::vector<std::vector<Renderer*>> levels = {{a}, {a, b}, {billboard}};
        for (size_t i = 0; i < 3; ++i)
        {
            // The thresholds fall from level to level, as an LOD group needs: 0.5, 0.25 and about
            // 0.167 of the screen height.
            lods[i].screenRelativeHeight = 0.5f / float(i + 1);
            for (Renderer* renderer : levels[i])
            {
                LODRenderer entry;
                entry.renderer = PPtr<Renderer>(renderer);
                lods[i].renderers.push_back(entry);
            }
        }
        group->SetLODs(lods);
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetTreePrototypes().resize_initialized(1);
        trees.GetTreePrototypes()[0].prefab = PPtr<GameObject>(prefab);
        // The levels are read from the prefab here, so the group has to be filled in before.
        trees.RefreshPrototypes();
        EXPECT_EQ(TreeDatabase::Prototype::kLODTree, trees.GetPrototype(0).kind);
        // Kept so that tests can compare with the prefab's size and asset or change them after the
        // refresh.
        lodGroup = group;
        billboardAsset = asset;
    }
    LODGroup* lodGroup = nullptr;
    BillboardAsset* billboardAsset = nullptr;
    bool IsNearBillboard(SInt64 tree) const
    {
        const dynamic_array<SInt64>& near = renderer->GetNearBillboards();
        return std::find(near.begin(), near.end(), tree) != near.end();
    }
};

TEST_F(TreeFrameTest, MeshesCrossFadeIntoBillboardsPastTheBillboardDistance)
{
    AddMeshPrototype();
    const float distances[] = {40, 50, 52.5f, 56, 63};
    for (float z : distances)
        AddTreeAt(z);
    Make();
    Place();
    struct Case
    {
        float crossFadeLength;
        float fade[5]; // -1: a billboard
    };
    // With a length of 5 the fade runs from 50 to 55: the tree at 52.5 gets 1 - 2.5 / 5 = 0.5, and
    // the one at 56 is past it. A negative length turns the fade off.
    const Case cases[] = {{5, {1, 1, 0.5f, -1, -1}}, {-1, {1, -1, -1, -1, -1}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.crossFadeLength);
        // The second case renders the same trees for the same camera, so the renderers queued by
        // the first are cleared.
        ClearAllIntermediateRenderers();
        // The last three numbers are the tree distance, the billboard distance and the cross-fade
        // length.
        renderer->Render(*camera, nullptr, 0, 0, 5000, 50, c.crossFadeLength);
        for (int i = 0; i < 5; ++i)
        {
            if (c.fade[i] < 0)
            {
                EXPECT_FLOAT_EQ(-1.0f, CrossFadeOf(i)) << i;
                EXPECT_TRUE(IsNearBillboard(i)) << i;
            }
            else
                EXPECT_NEAR(c.fade[i], CrossFadeOf(i), 1e-4f) << i;
        }
    }
    // Without a cross-fade the switch is at the billboard distance itself;
    // nearer billboards are drawn last.
    const dynamic_array<SInt64>& near = renderer->GetNearBillboards();
    ASSERT_EQ(4u, near.size());
    // Tree 4, at 63, is the farthest and comes first; tree 1, at 50, is the nearest and comes
    // last. Blending from back to front needs this order.
    EXPECT_EQ(4, near[0]);
    EXPECT_EQ(1, near[3]);
    ASSERT_NE(nullptr, renderer->GetNearBillboardMesh());
    // The four billboards share one mesh, with four vertices for each.
    EXPECT_EQ(16u, renderer->GetNearBillboardMesh()->GetVertexCount());

    // A billboard distance past the tree distance draws every tree as a mesh.
    renderer->Render(*camera, nullptr, 0, 0, 100, 200, 5);
    EXPECT_EQ(5u, renderer->GetMeshTrees().size());
    EXPECT_FLOAT_EQ(1.0f, CrossFadeOf(4));
}

// A mesh tree is handed the sum of the active wind zones' forces over its
// bounds, and bends away from it.
TEST_F(TreeFrameTest, MeshTreesTakeTheActiveWindZonesForce)
{
    AddMeshPrototype();
    AddTreeAt(40);
    Make();
    Place();
    GameObject* windObject = objects.Make("wind");
    // Blowing along +x, steadily.
    windObject->GetTransform()->SetRotation(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
    WindZone* zone = CreateObject<WindZone>();
    zone->SetWindMain(2.0f);
    zone->SetWindTurbulence(0.5f);
    // Without a pulse the force does not change with time, so exact values can be expected.
    zone->SetWindPulseMagnitude(0.0f);
    windObject->AddComponentInternal(zone);

    renderer->Render(*camera, nullptr, 0, 0, 5000, 50, 5);
    LegacyTreeInstanceRenderer* tree = renderer->GetTreeRenderer(0);
    ASSERT_NE(nullptr, tree);
    // The sheet belongs to the one tree, so trees at different places can be given different wind.
    const ShaderPropertySheet* sheet = tree->m_CustomProperties;
    ASSERT_NE(nullptr, sheet);
    const int wind = sheet->FindPropertyIndex(FastPropertyName("_Wind"), kShaderPropVector);
    ASSERT_GE(wind, 0);
    const Vector4f force = sheet->GetVector(wind);
    // The zone's forward axis, turned a quarter around y, points along +x, so the main force of 2
    // arrives in x. The turbulence travels in w.
    EXPECT_NEAR(2.0f, force.x, 1e-5f);
    EXPECT_NEAR(0.0f, force.z, 1e-5f);
    EXPECT_NEAR(0.5f, force.w, 1e-5f);

    windObject->SetActive(false);
    renderer->Render(*camera, nullptr, 0, 0, 5000, 50, 5);
    // Fetched again because a frame gives the renderer a new sheet; the pointer from before the
    // second Render must not be read.
    const ShaderPropertySheet* still = renderer->GetTreeRenderer(0)->m_CustomProperties;
    ASSERT_NE(nullptr, still);
    const int calm = still->FindPropertyIndex(FastPropertyName("_Wind"), kShaderPropVector);
    ASSERT_GE(calm, 0);
    // The property is still written when no zone is active, with a force of zero, so a tree does
    // not keep bending in a wind that has stopped.
    EXPECT_EQ(0.0f, still->GetVector(calm).x);
}

TEST_F(TreeFrameTest, MeshTreesKeepOneRendererEachAndHandOnlyTheDrawnOnesToTheCamera)
{
    AddMeshPrototype();
    AddTreeAt(40);
    AddTreeAt(60);
    Make();
    Place();
    LegacyTreeInstanceRenderer* nearTree = renderer->GetTreeRenderer(0);
    LegacyTreeInstanceRenderer* farTree = renderer->GetTreeRenderer(1);
    ASSERT_NE(nullptr, nearTree);
    ASSERT_NE(nullptr, farTree);
    // An index past the last tree gives null.
    EXPECT_EQ(nullptr, renderer->GetTreeRenderer(2));
    EXPECT_EQ(0, nearTree->GetTreeIndex());

    renderer->Render(*camera, nullptr, 0, 5, 5000, 50, 5);
    dynamic_array<SceneNode> nodes(kMemTempAlloc);
    dynamic_array<AABB> bounds(kMemTempAlloc);
    renderer->CollectSceneNodes(nodes, bounds);
    // The tree at 60 is past the end of the fade at 50 + 5, so it is a billboard and hands no node
    // to the camera.
    ASSERT_EQ(1u, nodes.size());
    EXPECT_EQ(nearTree, nodes[0].renderer);
    EXPECT_EQ(5u, nodes[0].layer);
    EXPECT_EQ(5, nearTree->GetLayer());
    EXPECT_EQ(1u, nodes[0].flags >> 30);
    // The prefab's box moved to the tree at (32, 0, 40): its centre stays 5 above the ground.
    EXPECT_EQ(Vector3f(32, 5, 40), bounds[0].m_Center);
    EXPECT_EQ(Vector3f(1, 5, 1), bounds[0].m_Extent);
    const ShaderPropertySheet* firstSheet = nearTree->m_CustomProperties;
    EXPECT_NE(nullptr, firstSheet);

    // The next frame draws the same renderer with fresh properties.
    renderer->Render(*camera, nullptr, 0, 5, 5000, 50, 5);
    EXPECT_EQ(nearTree, renderer->GetTreeRenderer(0));
    EXPECT_NE(firstSheet, nearTree->m_CustomProperties);

    // The light-probe range: a tree inside it gets base + its index; a
    // renderer without light probes keeps its own; the same pair again
    // changes nothing.
    farTree->SetLightProbeUsage(0);
    farTree->SetLightmapIndex(7, 0);
    struct Case
    {
        int base, count, nearIndex;
    };
    // Tree 0 in the range {3, 1} gets 3 + 0 = 3, and in {2, 2} it gets 2 + 0 = 2. With a count of
    // 0 it lies outside whatever the base is, and gets -1.
    const Case cases[] = {{3, 1, 3}, {3, 0, -1}, {-1, 0, -1}, {2, 2, 2}};
    for (const Case& c : cases)
    {
        renderer->SetLightmapIndices(c.base, c.count);
        EXPECT_EQ(c.nearIndex, nearTree->GetLightmapIndex(0)) << c.base << " " << c.count;
        EXPECT_EQ(7, farTree->GetLightmapIndex(0));
    }
    // A value set by hand shows whether the next call writes anything: the pair 2, 2 is already in
    // force, so the 9 must survive.
    nearTree->SetLightmapIndex(9, 0);
    renderer->SetLightmapIndices(2, 2);
    EXPECT_EQ(9, nearTree->GetLightmapIndex(0));

    // New trees: the renderers are made again at the next frame, inside the
    // range already set.
    AddTreeAt(45);
    // Reloading drops the renderers, so nearTree and farTree must not be used from here on.
    renderer->ReloadTrees();
    nodes.clear();
    bounds.clear();
    renderer->CollectSceneNodes(nodes, bounds);
    EXPECT_TRUE(nodes.empty());
    renderer->Render(*camera, nullptr, 0, 5, 5000, 50, 5);
    ASSERT_NE(nullptr, renderer->GetTreeRenderer(2));
    // The range 2, 2 still holds for the new renderers, so tree 1 gets 2 + 1 = 3. The old one had
    // kept its 7 because its light probes were off, a setting that went with it.
    EXPECT_EQ(2 + 1, renderer->GetTreeRenderer(1)->GetLightmapIndex(0));
    renderer->CollectSceneNodes(nodes, bounds);
    // The trees at 40 and 45 are meshes, while tree 1 at 60 is a billboard, so node 1 belongs to
    // tree 2.
    ASSERT_EQ(2u, nodes.size());
    EXPECT_EQ(renderer->GetTreeRenderer(2), nodes[1].renderer);
}

TEST_F(TreeFrameTest, TreesOfZeroWidthOrHeightHaveDisabledNodes)
{
    struct Case
    {
        float width, height;
        bool disabled;
    };
    // The position in this table is also the tree's index, by which the nodes are matched below.
    const Case cases[] = {{1, 1, false}, {0, 1, true}, {1, 0, true}};
    for (int prototype = 0; prototype < 2; ++prototype)
    {
        SCOPED_TRACE(prototype == 0 ? "mesh trees" : "LOD trees");
        if (prototype == 0)
            AddMeshPrototype();
        else
            MakeLODPrototype();
        // The instances of the first round are removed, so that the tree indices start at 0 again.
        data->GetTreeDatabase().GetInstances().clear();
        for (int i = 0; i < 3; ++i)
        {
            AddTreeAt(40 + 2.0f * float(i));
            data->GetTreeDatabase().GetInstances()[size_t(i)].widthScale = cases[i].width;
            data->GetTreeDatabase().GetInstances()[size_t(i)].heightScale = cases[i].height;
        }
        Make();
        Place();
        renderer->Render(*camera, nullptr, 0, 0, 5000, 50, 5);
        dynamic_array<SceneNode> nodes(kMemTempAlloc);
        dynamic_array<AABB> bounds(kMemTempAlloc);
        renderer->CollectSceneNodes(nodes, bounds);
        // Trees without size still have nodes, marked as disabled rather than left out: 3 trees
        // with one renderer each, or with the three of the LOD prefab.
        EXPECT_EQ(prototype == 0 ? 3u : 9u, nodes.size());
        for (const SceneNode& node : nodes)
        {
            const int tree = static_cast<TreeIntermediateRenderer*>(node.renderer)->GetTreeIndex();
            EXPECT_EQ(cases[tree].disabled, (node.flags & SceneNode::kDisabled) != 0) << tree;
        }
        // The old renderer must go before the next round replaces the prototype and the instances.
        renderer.reset();
    }
}

// A prefab's billboard renderer given another asset: the kept billboard
// trees draw the new one from the next frame on, without a rebuild.
TEST_F(TreeFrameTest, ABillboardRendererGivenANewAssetReachesTheBillboardTreesAtTheNextFrame)
{
    MakeLODPrototype();
    AddTreeAt(40);
    Make();
    Place();
    // A reference to the renderer's own list, so it shows the state after each Render without
    // being fetched again.
    const dynamic_array<SceneNode>& nodes = renderer->GetLODNodes();
    ASSERT_EQ(3u, nodes.size());
    const BillboardTreeInstanceRenderer& billboardTree =
        *static_cast<BillboardTreeInstanceRenderer*>(nodes[2].renderer);
    ASSERT_EQ(billboardAsset->GetInstanceID(), billboardTree.GetBillboardAsset());
    BillboardRenderer* billboard = static_cast<BillboardRenderer*>(lodGroup->GetLODs()[2].renderers[0].renderer.Get());
    ASSERT_NE(nullptr, billboard);
    BillboardAsset* other = CreateObject<BillboardAsset>();
    made.push_back(other);
    // Only the prefab's component changes here: neither RefreshPrototypes nor ReloadTrees is
    // called.
    billboard->SetBillboard(other->GetInstanceID());
    renderer->Render(*camera, nullptr, 0, 0, 5000, 50, 5);
    ASSERT_EQ(3u, renderer->GetLODNodes().size()) << "the renderers are kept";
    // The same object as before the change, which proves that the asset was swapped in place.
    EXPECT_EQ(&billboardTree, renderer->GetLODNodes()[2].renderer);
    EXPECT_EQ(other->GetInstanceID(), billboardTree.GetBillboardAsset());
}

TEST_F(TreeFrameTest, LODTreesGetARendererPerPrefabMeshRendererAndTheBillboardOfTheLastLevel)
{
    MakeLODPrototype();
    TreeDatabase& trees = data->GetTreeDatabase();
    LODGroup* group = lodGroup;
    BillboardAsset* asset = billboardAsset;
    Material* billboardMaterial = billboardAsset->GetMaterial().Get();
    AddTreeAt(40);
    // Doubling the width also doubles offsets inside the prefab: B stands 1 unit along x there and
    // ends up at 32 + 2 * 1 = 34.
    trees.GetInstances()[0].widthScale = 2;
    Make();

    const dynamic_array<SceneNode>& nodes = renderer->GetLODNodes();
    ASSERT_EQ(3u, nodes.size());
    struct Expected
    {
        int kind;
        UInt8 mask;
        Vector3f position;
    };
    // Bit n of the mask stands for level n: A is in levels 0 and 1, so 1 + 2 = 3, B is in level 1,
    // so 2, and the billboard is in level 2, so 4.
    const Expected expected[] = {{TreeIntermediateRenderer::kLOD, 3, Vector3f(32, 0, 40)},
                                 {TreeIntermediateRenderer::kLOD, 2, Vector3f(34, 0, 40)},
                                 {TreeIntermediateRenderer::kBillboard, 4, Vector3f(32, 0, 40)}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const TreeIntermediateRenderer& tree = *static_cast<TreeIntermediateRenderer*>(nodes[i].renderer);
        EXPECT_EQ(expected[i].kind, tree.GetKind());
        EXPECT_EQ(0, tree.GetTreeIndex());
        EXPECT_EQ(expected[i].mask, nodes[i].lodMask);
        // The nodes share group 1 of the renderer's LOD manager, because record 0 is reserved. The
        // level is therefore chosen once for the whole tree.
        EXPECT_EQ(1u, nodes[i].flags & SceneNode::kLODGroupIndexMask);
        EXPECT_EQ(expected[i].position, tree.m_WorldMatrix.GetPosition());
    }
    // This lookup serves trees drawn from a single mesh; LOD trees are found through their nodes.
    EXPECT_EQ(nullptr, renderer->GetTreeRenderer(0));
    const BillboardTreeInstanceRenderer& drawnBillboard =
        *static_cast<BillboardTreeInstanceRenderer*>(nodes[2].renderer);
    EXPECT_EQ(asset->GetInstanceID(), drawnBillboard.GetBillboardAsset());
    EXPECT_EQ(billboardMaterial->GetInstanceID(), drawnBillboard.GetMaterialID(0));
    // The first two parameters are the tree's own width and height scales.
    EXPECT_EQ(2.0f, drawnBillboard.GetParameters()[0]);
    EXPECT_EQ(1.0f, drawnBillboard.GetParameters()[1]);
    // One group beside the reserved record, sized by the wider scale.
    ASSERT_EQ(2, renderer->GetLODGroupManager().GetRecordCount());
    // The larger of the scales 2 and 1 counts, so a tree that is just widened also switches levels
    // as a bigger one.
    EXPECT_FLOAT_EQ(group->GetSize() * 2, renderer->GetLODGroupManager().GetRecord(1).worldSize);

    // Every LOD tree node reaches the camera, stamped with the manager's
    // provider number.
    renderer->GetLODGroupManager().SetProviderNumber(3);
    Place();
    renderer->Render(*camera, nullptr, 0, 0, 5000, 50, 5);
    dynamic_array<SceneNode> collected(kMemTempAlloc);
    dynamic_array<AABB> bounds(kMemTempAlloc);
    renderer->CollectSceneNodes(collected, bounds);
    ASSERT_EQ(3u, collected.size());
    EXPECT_EQ(3, collected[1].lodProvider);
    EXPECT_EQ(nodes[1].renderer, collected[1].renderer);
}

TEST_F(TreeFrameTest, TheTerrainManagerHandsLODTreesToTheCameraUnderTheirOwnLODProvider)
{
    MakeLODPrototype();
    AddTreeAt(40);
    Terrain* terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    terrain->SetTreeDistance(5000);
    // Per camera distance along z from the tree, which nodes LOD selection
    // keeps: A (levels 0 and 1), B (level 1), the billboard (level 2).
    struct Case
    {
        float distance;
        bool a, b, billboard;
    };
    // The three distances are picked so that the tree's screen height falls into level 0, then 1,
    // then 2. One step shows A alone, the next A with B, the last the billboard alone.
    const Case cases[] = {{1, true, false, false}, {3, true, true, false}, {5, false, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        camera->GetGameObject().GetTransform()->SetPosition(Vector3f(32, 0, 40 - c.distance));
        Render();
        dynamic_array<SceneNode> nodes(kMemTempAlloc);
        dynamic_array<AABB> bounds(kMemTempAlloc);
        // The nodes come in the order of the prefab's renderers: A, B, billboard.
        Manager().CollectTreeSceneNodes(*camera, nodes, bounds);
        ASSERT_EQ(3u, nodes.size());
        EXPECT_EQ(1, nodes[0].lodProvider);
        // Results younger than a millisecond would be reused.
        terrain->GetCameraRenderers(camera, false)->treeRenderer->GetLODGroupManager().RemoveCamera(camera);
        LODDataArrays arrays[CullResults::kMaxLODProviders];
        CameraLODParameters lod;
        lod.position = camera->GetPosition();
        lod.fieldOfView = camera->GetFieldOfView();
        const int providers = PrepareCameraLODData(lod, camera, 0.0f, arrays, CullResults::kMaxLODProviders);
        // Two LOD data arrays are filled, and the tree nodes name entry 1 as theirs. With a wrong
        // provider number culling would read the levels of another manager.
        ASSERT_EQ(2, providers);
        EXPECT_EQ(c.a, culling_lod::CullingKeeps(nodes[0], arrays, providers));
        EXPECT_EQ(c.b, culling_lod::CullingKeeps(nodes[1], arrays, providers));
        EXPECT_EQ(c.billboard, culling_lod::CullingKeeps(nodes[2], arrays, providers));
    }
}

TEST_F(TreeFrameTest, FarBinsAreDrawnWholeAndDropTheirMeshesWhenUnseen)
{
    AddMeshPrototype();
    // The trees alternate to both sides of x 0.5, between about 0.1 and 0.9, and stand at z 57.6.
    // Being 600, they are too many for one bin.
    for (int i = 0; i < 600; ++i)
        AddTree(Vector3f(0.5f + 0.4f * (i % 2 == 0 ? 1 : -1) * (i / 600.0f), 0, 0.9f));
    Make();
    Place();
    // With a billboard distance of 10 and no fade every tree is far past the switch, so whole bins
    // can be drawn.
    renderer->Render(*camera, nullptr, 0, 0, 5000, 10, 0);
    ASSERT_FALSE(renderer->GetVisibleBins().empty());
    // The bin belongs to the renderer's tree of bins. The pointer stays good below because nothing
    // reloads the trees in between.
    TreeBin* bin = renderer->GetVisibleBins()[0];
    EXPECT_NE(nullptr, bin->billboardMesh);
    EXPECT_EQ(1, bin->visibleMark);
    EXPECT_TRUE(renderer->GetMeshTrees().empty());
    // Turned away: the bins leave the frustum and their meshes go.
    camera->GetGameObject().GetTransform()->SetRotation(EulerToQuaternion(Vector3f(0, 3.14159265f, 0)));
    renderer->Render(*camera, nullptr, 0, 0, 5000, 10, 0);
    EXPECT_TRUE(renderer->GetVisibleBins().empty());
    // The mesh is freed as soon as the bin is out of view and has to be built again when it
    // returns.
    EXPECT_EQ(nullptr, bin->billboardMesh);
    EXPECT_EQ(0, bin->visibleMark);
}

TEST_F(TreeFrameTest, AtMostFourDirectionalLightsReachTheTreeShaders)
{
    AddMeshPrototype();
    AddTreeAt(20);
    Make();
    Place();
    std::vector<Light*> lights;
    for (int i = 0; i < 5; ++i)
    {
        GameObject* go = objects.Make("Light");
        // Every light is turned by another 0.1 radians, so that a mixed-up order would show in the
        // directions.
        go->GetTransform()->SetRotation(EulerToQuaternion(Vector3f(0.1f * i, 0, 0)));
        Light* light = CreateObject<Light>();
        light->Reset();
        light->SetType(kLightDirectional);
        go->AddComponentInternal(light);
        lights.push_back(light);
    }
    // All five lights are passed in; the limit of four is applied inside Render.
    renderer->Render(*camera, lights.data(), 5, 0, 5000, 50, 5);
    ShaderPropertySheet& globals = *ShaderPassContext::GetGlobal().properties;
    static const FastPropertyName kDirections("_TerrainTreeLightDirections");
    const int position = globals.FindPropertyIndex(kDirections, kShaderPropVector);
    ASSERT_GE(position, 0);
    // The array lies flat in the sheet, four floats for each light, so the z of entry i is at 4 *
    // i + 2.
    const float* values = reinterpret_cast<const float*>(globals.GetValueAt(position));
    // Entry i is minus the light's forward; four entries only.
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f forward = RotateVectorByQuat(EulerToQuaternion(Vector3f(0.1f * i, 0, 0)), Vector3f(0, 0, 1));
        EXPECT_NEAR(-forward.z, values[4 * i + 2], 1e-5f) << i;
    }
    // The descriptor also holds the number of array elements, and it must be 4 although five
    // lights were given.
    EXPECT_EQ(4u, (ShaderPropertySheet::kCountMask &
                   (globals.GetDescriptors()[position] >> ShaderPropertySheet::kCountShift)));
}
} // namespace terrain_tree_frame_tests

namespace terrain_tree_pass_tests
{
using terrain_tree_renderer_tests::TerrainTreeRendererTest;

TEST_F(TerrainTreeRendererTest, TreesAreDrawnOnlyPastATreeDistanceOfAThousandth)
{
    AddMeshPrototype();
    AddTree(Vector3f(0.5f, 0, 0.5f));
    Terrain* terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    // The camera stands 50 units straight above the tree. The tree is still expected at a tree
    // distance of 0.0011, so the height between them must not count.
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(32, 50, 32));
    struct Case
    {
        float treeDistance;
        size_t meshTrees;
    };
    // The two values lie on either side of 0.001, below which the pass draws no trees.
    const Case cases[] = {{0.0009f, 0}, {0.0011f, 1}};
    for (const Case& c : cases)
    {
        terrain->SetTreeDistance(c.treeDistance);
        Render();
        TerrainCameraRenderers* entry = terrain->GetCameraRenderers(camera, false);
        ASSERT_NE(nullptr, entry);
        // The tree renderer exists in both cases; a tiny distance leaves its list of mesh trees
        // empty instead of removing it.
        ASSERT_NE(nullptr, entry->treeRenderer);
        EXPECT_EQ(c.meshTrees, entry->treeRenderer->GetMeshTrees().size()) << c.treeDistance;
    }
    // New tree data reaches the renderer at the next pass.
    AddTree(Vector3f(0.5f, 0, 0.5f));
    // Instances pushed straight into the database are not noticed by themselves. The notification
    // makes the terrain reload its tree renderer in the next pass.
    data->NotifyUsers(TerrainData::kTreeInstances);
    Render();
    EXPECT_EQ(2u, terrain->GetCameraRenderers(camera, false)->treeRenderer->GetMeshTrees().size());
}
} // namespace terrain_tree_pass_tests
