// Two neighbouring terrains with trees and grass drawn by a camera into a
// render texture on the real OpenGL ES device: the terrain pass runs inside
// the camera's cull and its renderers go through the render loop.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/tests/MesaFrameTestSupport.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Terrain/DetailPatchRenderer.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainPatchIndexCache.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/TreeInstanceRenderer.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/math/Quaternionf.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/SceneWorld.h"

namespace terrain_camera_on_mesa_tests
{
const int kSize = 64;
const FastPropertyName kColor("_Color");

// A billboard pass: each corner moved from the tree's root by the billboard
// size the node sets; flat magenta.
const char* const kBillboardProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord0;\nin highp vec4 _glesMultiTexCoord1;\n"
    "uniform highp mat4 dazaz_MatrixVP;\nuniform highp vec4 dazaz_BillboardSize;\n"
    "void main() {\n"
    "  highp vec2 corner = _glesMultiTexCoord0.xy * dazaz_BillboardSize.xy + vec2(0.0, dazaz_BillboardSize.z);\n"
    "  highp vec3 p = _glesVertex.xyz + vec3(corner * _glesMultiTexCoord1.xy, 0.0);\n"
    "  gl_Position = dazaz_MatrixVP * vec4(p, 1.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out lowp vec4 o;\n"
    "void main() { o = vec4(1.0, 0.0, 1.0, 1.0); }\n"
    "#endif\n";

class TerrainCameraOnMesa : public ::testing::Test
{
protected:
    enum CameraClear
    {
        kDefaultClear,
        kBlueClear
    };
    // The test camera on eye, far plane 400, drawing into a target of its own.
    RenderTexture* AttachCamera(GameObject* eye, CameraClear clear)
    {
        camera = CreateObject<Camera>();
        camera->Reset();
        eye->AddComponentInternal(camera);
        if (clear == kBlueClear)
        {
            camera->SetClearFlags(Camera::kSolidColor);
            camera->SetBackgroundColor(ColorRGBA(0, 0, 1, 1));
        }
        camera->SetFar(400);
        RenderTexture* target = mesa_rendering::MakeRenderTexture(kSize, kSize);
        made.push_back(target);
        camera->SetTargetTexture(target);
        return target;
    }
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        ASSERT_NO_FATAL_FAILURE(mesa_frame_test::StartFrameDevice<kSize>(&gles));
        mapper = CreateObject<ScriptMapper>();
        GetManagerTable().managers[kScriptMapper] = mapper;
        // The terrain's default shaders, all drawn flat: one shader per name.
        for (const char* name :
             {"Nature/Terrain/Standard", "Hidden/TerrainEngine/Splatmap/Standard-AddPass", "Diffuse",
              "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
              "Hidden/TerrainEngine/Details/WavingDoublePass", "Hidden/TerrainEngine/BillboardTree"})
        {
            stored_shader_test::StoredShader stored =
                stored_shader_test::FlatColourShader(stored_shader_test::kPlacedFlatColourProgram);
            stored.name = name;
            shaders.push_back(mesa_rendering::LoadStoredShader(stored, shaderFile.path()));
            mapper->m_Shaders.Add(PPtr<Shader>(shaders.back()), name);
        }
        mapper->m_Shaders.RebuildNameIndex();
        InitializeTerrainManager();
        // What the module owning camera-targeted renderers installs: the
        // camera's own renderers of this frame as a culling list.
        GetCameraCullingServices().fillCameraRendererList = [](Camera& eye, CullingNodeList& list)
        {
            IntermediateRenderers& renderers = eye.GetIntermediateRenderers();
            list = CullingNodeList{renderers.bounds.data(), renderers.nodes.data(), renderers.GetCount()};
        };
    }
    void TearDown() override
    {
        for (Object* object : made)
            if (object->Is<TerrainData>())
            {
                static_cast<TerrainData*>(object)->GetTreeDatabase().GetTreePrototypes().clear();
                static_cast<TerrainData*>(object)->GetTreeDatabase().RefreshPrototypes();
            }
        if (camera != nullptr)
            GetIntermediateRenderersFor(camera)->Clear(0);
        objects.DeleteAll();
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            Object::Delete(*it);
        CleanupTerrainManager();
        GetCameraCullingServices().fillCameraRendererList = nullptr;
        GetManagerTable().managers[kScriptMapper] = nullptr;
        Object::Delete(mapper);
        for (Shader* shader : shaders)
            Object::Delete(shader);
        mesa_frame_test::StopFrameDevice(true);
        StopObjectWorld();
    }

    // 64 x 64 units, gently rolling (low, so the silhouette stays flat),
    // one splat layer.
    TerrainData* MakeData()
    {
        TerrainData* data = CreateObject<TerrainData>();
        made.push_back(data);
        Heightmap& map = data->GetHeightmap();
        map.SetScale(Vector3f(1, 8, 1));
        map.SetResolution(2);
        for (int x = 0; x < map.GetWidth(); ++x)
            for (int z = 0; z < map.GetHeight(); ++z)
                map.SetRawHeight(x, z, SInt16(((x * 7919 + z * 104729) % 997) * 8));
        map.UpdatePatches(0, 0, map.GetWidth(), map.GetHeight(), false);
        Texture2D* texture = CreateObject<Texture2D>();
        made.push_back(texture);
        texture->Reset();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
        SplatPrototype layer;
        layer.texture = PPtr<Texture2D>(texture);
        layer.tileSize = Vector2f(8, 8);
        data->GetSplatDatabase().GetSplatPrototypes().push_back(layer);
        return data;
    }
    Terrain* MakeTerrain(TerrainData* data, const Vector3f& position)
    {
        GameObject* go = objects.Make("Terrain");
        go->GetTransform()->SetPosition(position);
        Terrain* terrain = CreateObject<Terrain>();
        terrain->Reset();
        terrain->SetTerrainData(PPtr<TerrainData>(data));
        terrain->SetHeightmapPixelError(1.0f);
        terrain->SetSplatMapDistance(20.0f);
        go->AddComponentInternal(terrain);
        SplatMaterialSet* set = terrain->GetSplatMaterials();
        EXPECT_EQ(1, set->GetPassMaterialCount());
        set->GetPassMaterial(0)->SetColor(kColor, ColorRGBA(0, 1, 0, 1));
        set->GetBaseMapMaterial()->SetColor(kColor, ColorRGBA(1, 0, 0, 1));
        return terrain;
    }

    // A mesh-tree prefab: a yellow 2 x 6 quad standing on its root.
    void AddTreePrototype(TerrainData& data)
    {
        GameObject* prefab = objects.Make("Tree");
        Mesh* mesh = CreateObject<Mesh>();
        made.push_back(mesh);
        const Vector3f corners[4] = {{-1, 0, 0}, {1, 0, 0}, {1, 6, 0}, {-1, 6, 0}};
        mesh->SetVertices(corners, 4);
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        MeshFilter* filter = CreateObject<MeshFilter>();
        prefab->AddComponentInternal(filter);
        filter->SetSharedMesh(mesh);
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        prefab->AddComponentInternal(renderer);
        Material* yellow = Material::CreateMaterial(shaders[0], 0);
        made.push_back(yellow);
        yellow->SetColor(kColor, ColorRGBA(1, 1, 0, 1));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(yellow->GetInstanceID(), 0);
        TreeDatabase& trees = data.GetTreeDatabase();
        trees.GetTreePrototypes().resize_initialized(1);
        trees.GetTreePrototypes()[0].prefab = PPtr<GameObject>(prefab);
        trees.RefreshPrototypes();
    }
    // Grass on the 16 x 16 patch at x 48..64, z 0..16 only.
    void AddGrass(TerrainData& data)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        made.push_back(texture);
        texture->Reset();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
        DetailDatabase& details = data.GetDetailDatabase();
        details.GetDetailPrototypes().resize_initialized(1);
        details.GetDetailPrototypes()[0].prototypeTexture = PPtr<Texture2D>(texture);
        details.GetDetailPrototypes()[0].renderMode = DetailPatchRenderer::kGrass;
        details.SetResolution(4, 4);
        DetailPatch& patch = details.GetPatches()[3];
        patch.layerIndices.push_back(0);
        patch.numberOfObjects.resize_initialized(16, 1);
    }
    void AddTree(TerrainData& data, const Vector3f& world)
    {
        TreeInstance tree{};
        tree.position = Vector3f(world.x / 64, 0, world.z / 64);
        tree.widthScale = tree.heightScale = 1;
        tree.color = tree.lightmapColor = 0xFFFFFFFFu;
        data.GetTreeDatabase().GetInstances().push_back(tree);
    }

    // A billboard-tree prefab: a group of one level holding only a
    // billboard renderer, whose asset draws magenta quads 4 wide and 6 high
    // standing on the tree's root.
    void AddBillboardTreePrototype(TerrainData& data)
    {
        stored_shader_test::StoredShader stored =
            stored_shader_test::GlslShader("Test/BillboardTree", kBillboardProgram, {});
        Shader* shader = mesa_rendering::LoadStoredShader(stored, billboardFile.path());
        made.push_back(shader);
        Material* material = Material::CreateMaterial(shader, 0);
        made.insert(made.begin(), material);
        BillboardAsset* asset = CreateObject<BillboardAsset>();
        made.insert(made.begin(), asset);
        asset->Reset();
        asset->SetWidth(4.0f);
        asset->SetHeight(6.0f);
        const Vector2f corners[4] = {Vector2f(-0.5f, 0), Vector2f(0.5f, 0), Vector2f(0.5f, 1), Vector2f(-0.5f, 1)};
        asset->SetVertices(corners, 4);
        const UInt16 quad[6] = {0, 1, 2, 0, 2, 3};
        asset->SetIndices(quad, 6);
        const Vector4f image(0, 0, 1, 1);
        asset->SetImageTexCoords(&image, 1);
        asset->SetMaterial(PPtr<Material>(material));
        GameObject* prefab = objects.Make("Billboard tree");
        BillboardRenderer* billboard = CreateObject<BillboardRenderer>();
        billboard->Reset();
        prefab->AddComponentInternal(billboard);
        billboard->SetBillboard(asset->GetInstanceID());
        LODGroup* group = CreateObject<LODGroup>();
        group->Reset();
        prefab->AddComponentInternal(group);
        LOD only;
        only.renderers.push_back(LODRenderer{PPtr<Renderer>(billboard)});
        group->SetLODs({only});
        TreeDatabase& trees = data.GetTreeDatabase();
        trees.GetTreePrototypes().resize_initialized(1);
        trees.GetTreePrototypes()[0].prefab = PPtr<GameObject>(prefab);
        trees.RefreshPrototypes();
    }

    mesa_rendering::TempFilePath billboardFile{"dazaz-terrain-billboard"};
    GfxDeviceGLES* gles = nullptr;
    std::vector<Shader*> shaders;
    ScriptMapper* mapper = nullptr;
    Camera* camera = nullptr;
    GameObjectFactory objects;
    std::vector<Object*> made;
    mesa_rendering::TempFilePath shaderFile{"dazaz-terrain-camera"};
};

// A script destroys the terrain between the camera's cull and its render:
// the cull's results still list the terrain's tree renderers, which stay
// until a later frame renders, so that render draws the trees from memory
// still held (the address sanitizer checks) and nothing else goes wrong.
TEST_F(TerrainCameraOnMesa, ATerrainDestroyedBetweenCullAndRenderKeepsItsTreesForThatRender)
{
    TerrainData* data = MakeData();
    AddTreePrototype(*data);
    AddTree(*data, Vector3f(30, 0, 12));
    AddTree(*data, Vector3f(34, 0, 12));
    Terrain* terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    GameObject* eye = objects.Make("Camera");
    eye->GetTransform()->SetPosition(Vector3f(32, 4, -4));
    RenderTexture* target = AttachCamera(eye, kBlueClear);

    LogCapture log;
    gles->BeginFrame();
    {
        // The first pass makes the camera's entry.
        CullResults first;
        camera->Cull(first, 0);
        GetIntermediateRenderersFor(camera)->Clear(0);
    }
    CullResults results;
    camera->Cull(results, 0);
    ASSERT_TRUE(results.isValid);
    ASSERT_EQ(2, results.sceneInput.lists[kCullingListTerrain].count);
    objects.Delete(&terrain->GetGameObject());
    camera->RenderWithDefaultFunction(results, Camera::kRenderFlagSetViewport);
    RenderTexture::SetActive(target, 0, -1, 0, 0);
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    gles->EndFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    int yellow = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const UInt8* c = mesa_rendering::PixelAt(read, kSize, x, y);
            yellow += c[0] > 200 && c[1] > 200 && c[2] < 50;
        }
    EXPECT_GT(yellow, 0) << "the trees the cull chose were not drawn";

    // A later cull finds no terrain and lists no tree.
    CullResults later;
    camera->Cull(later, 0);
    EXPECT_EQ(0, later.sceneInput.lists[kCullingListTerrain].count);
}

TEST_F(TerrainCameraOnMesa, NeighbouringTerrainsDrawSplatsNearTheBaseMapFarAndNoCrackBetween)
{
    TerrainData* leftData = MakeData();
    AddTreePrototype(*leftData);
    // Two trees near the camera, one 66 units away (past 55: a billboard).
    AddTree(*leftData, Vector3f(56, 0, 12));
    AddTree(*leftData, Vector3f(62, 0, 12));
    AddTree(*leftData, Vector3f(62, 0, 62));
    AddGrass(*leftData);
    Terrain* left = MakeTerrain(leftData, Vector3f(0, 0, 0));
    Terrain* right = MakeTerrain(MakeData(), Vector3f(64, 0, 0));
    left->SetNeighbors(PPtr<Terrain>(), PPtr<Terrain>(), PPtr<Terrain>(right), PPtr<Terrain>());
    right->SetNeighbors(PPtr<Terrain>(left), PPtr<Terrain>(), PPtr<Terrain>(), PPtr<Terrain>());

    // Above the seam at the near edge, looking along it and down.
    GameObject* eye = objects.Make("Camera");
    eye->GetTransform()->SetPosition(Vector3f(64, 12, -4));
    eye->GetTransform()->SetRotation(EulerToQuaternion(Vector3f(20.0f * 3.14159265f / 180.0f, 0, 0)));
    RenderTexture* target = AttachCamera(eye, kBlueClear);

    LogCapture log;
    gles->BeginFrame();
    {
        // The first pass makes the camera entries: the grass drawn magenta.
        CullResults first;
        camera->Cull(first, 0);
        GetIntermediateRenderersFor(camera)->Clear(0);
        DetailPatchRenderer& grass = *left->GetCameraRenderers(camera, false)->detailRenderer;
        // The flat shader draws without a depth test: grass goes after the
        // ground.
        for (int mode = 0; mode < DetailPatchRenderer::kModeCount; ++mode)
        {
            grass.GetMaterial(mode)->SetColor(kColor, ColorRGBA(1, 0, 1, 1));
            grass.GetMaterial(mode)->SetCustomRenderQueue(3000);
        }
    }
    CullResults results;
    camera->Cull(results, 0);
    ASSERT_TRUE(results.isValid);

    // The cut the pass chose: one renderer per drawn patch (one pass
    // material), each patch's index buffer the pattern of its edge mask.
    int drawnPatches = 0, near = 0, far = 0;
    for (Terrain* terrain : {left, right})
    {
        TerrainCameraRenderers* entry = terrain->GetCameraRenderers(camera, false);
        ASSERT_NE(nullptr, entry);
        for (TerrainPatch& patch : entry->patchTree->GetPatches())
        {
            if (patch.state != TerrainPatch::kDrawn)
                continue;
            ++drawnPatches;
            ((patch.flags & TerrainPatch::kUseSplatMaterials) != 0 ? near : far)++;
        }
    }
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
    TerrainTreeRenderer& trees = *left->GetCameraRenderers(camera, false)->treeRenderer;
    ASSERT_EQ(2u, trees.GetMeshTrees().size());
    EXPECT_EQ(1.0f, trees.GetMeshTrees()[0].crossFade);
    ASSERT_EQ(1u, trees.GetNearBillboards().size());
    EXPECT_EQ(2, trees.GetNearBillboards()[0]);
    const DetailPatchRenderer::PatchMap& grassPatches =
        left->GetCameraRenderers(camera, false)->detailRenderer->GetPatches(DetailPatchRenderer::kGrass);
    ASSERT_EQ(1u, grassPatches.size());
    EXPECT_TRUE(grassPatches.begin()->second.visible);
    // Patches, the near-billboard mesh and the grass; the two tree meshes
    // are the terrain list's, kept by the tree renderer.
    EXPECT_EQ(drawnPatches + 2, GetIntermediateRenderersFor(camera)->GetCount());
    const CullingNodeList& treeNodes = results.sceneInput.lists[kCullingListTerrain];
    ASSERT_EQ(2, treeNodes.count);
    EXPECT_EQ(trees.GetTreeRenderer(trees.GetMeshTrees()[0].tree), treeNodes.nodes[0].renderer);
    EXPECT_EQ(trees.GetTreeRenderer(trees.GetMeshTrees()[1].tree), treeNodes.nodes[1].renderer);

    camera->RenderWithDefaultFunction(results, Camera::kRenderFlagSetViewport);
    for (Terrain* terrain : {left, right})
        for (TerrainPatch& patch : terrain->GetCameraRenderers(camera, false)->patchTree->GetPatches())
        {
            if (patch.state != TerrainPatch::kDrawn || patch.indexBuffer == nullptr)
                continue;
            UInt32 list[TerrainPatchIndexCache::kMaxListIndices];
            const UInt32 expected = TerrainPatchIndexCache::BuildTriangleList(patch.edgeMask, list);
            EXPECT_EQ(expected * 2, patch.indexBuffer->buffer->GetBufferSize()) << patch.edgeMask;
        }
    RenderTexture::SetActive(target, 0, -1, 0, 0);
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    gles->EndFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // Near rows (bottom) show the splat pass, rows towards the horizon the
    // base map; the seam column in the middle never shows the background.
    auto colour = [&](int x, int y) { return mesa_rendering::PixelAt(read, kSize, x, y); };
    int green = 0, red = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            green += colour(x, y)[1] > 200 && colour(x, y)[0] < 50;
            red += colour(x, y)[0] > 200 && colour(x, y)[1] < 50;
        }
    int yellow = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            yellow += colour(x, y)[0] > 200 && colour(x, y)[1] > 200 && colour(x, y)[2] < 50;
    EXPECT_GT(yellow, 4);
    int magenta = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            magenta += colour(x, y)[0] > 200 && colour(x, y)[2] > 200 && colour(x, y)[1] < 50;
    EXPECT_GT(magenta, 4);
    EXPECT_GT(green, 50);
    EXPECT_GT(red, 10);
    // The camera's background, blue.
    auto isBackground = [&](int x, int y)
    { return colour(x, y)[0] < 50 && colour(x, y)[1] < 50 && colour(x, y)[2] > 200; };
    EXPECT_FALSE(isBackground(kSize / 2, 2));
    int terrainRows = 0;
    for (int y = 0; y < kSize; ++y)
    {
        const bool background = isBackground(kSize / 2, y);
        const bool below = y > 0 && !isBackground(kSize / 2, y - 1);
        // Once the sky starts it stays: any background pixel under a terrain
        // pixel along the seam would be a crack.
        if (!background)
        {
            ++terrainRows;
            EXPECT_TRUE(y == 0 || below) << "crack below row " << y;
        }
        for (int dx : {-1, 1})
            if (!background && y < kSize / 2)
            {
                EXPECT_FALSE(isBackground(kSize / 2 + dx, y)) << y;
            }
    }
    EXPECT_GT(terrainRows, kSize / 4);
}
} // namespace terrain_camera_on_mesa_tests

namespace terrain_camera_on_mesa_tests
{
// The scene's light probes hold a probe set outside the tetrahedralization
// for the terrain's trees, found by the terrain's hash in the realtime GI
// mapping; the tree renderer takes its range each frame, and (-1, 0) when
// the terrain does not bake tree probes or the scene has no light probes.
TEST_F(TerrainCameraOnMesa, TreesTakeTheLightProbeRangeBakedForTheirTerrain)
{
    TerrainData* data = MakeData();
    AddTreePrototype(*data);
    AddTree(*data, Vector3f(30, 0, 12));
    Terrain* terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    GameObject* eye = objects.Make("Camera");
    eye->GetTransform()->SetPosition(Vector3f(32, 4, -4));
    AttachCamera(eye, kDefaultClear);

    const Hash128 treesHash(0x1234, 0x5678);
    LightProbes* probes = CreateObject<LightProbes>();
    made.push_back(probes);
    ProbeSetIndex other;
    other.m_Hash = Hash128(0x9, 0x9);
    other.m_Offset = 0;
    other.m_Size = 5;
    ProbeSetIndex trees;
    trees.m_Hash = treesHash;
    trees.m_Offset = 5;
    trees.m_Size = 2;
    probes->GetData().m_ProbeSets.push_back(other);
    probes->GetData().m_ProbeSets.push_back(trees);
    probes->GetData().m_NonTetrahedralizedProbeSetIndexMap.push_back({treesHash, 1});
    LightmapSettings* settings = CreateObject<LightmapSettings>();
    made.push_back(settings);
    EnlightenRendererInformation info;
    info.renderer.instanceID = terrain->GetInstanceID();
    info.instanceHash = treesHash;
    settings->GetEnlightenSceneMapping().m_Renderers.push_back(info);
    settings->GetEnlightenSceneMapping().BuildRendererLookup();
    GetManagerTable().managers[kLightmapSettings] = settings;

    struct Case
    {
        const char* name;
        bool bake;
        bool withProbes;
        int first, count;
    };
    const Case cases[] = {
        {"baked", true, true, 5, 2},
        {"not baked", false, true, -1, 0},
        {"no light probes", true, false, -1, 0},
    };
    LogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        terrain->SetBakeLightProbesForTrees(c.bake);
        settings->SetLightProbes(c.withProbes ? probes : nullptr);
        gles->BeginFrame();
        CullResults results;
        camera->Cull(results, 0);
        GetIntermediateRenderersFor(camera)->Clear(0);
        gles->EndFrame();
        TerrainCameraRenderers* entry = terrain->GetCameraRenderers(camera, false);
        ASSERT_NE(nullptr, entry);
        ASSERT_NE(nullptr, entry->treeRenderer);
        EXPECT_EQ(c.first, entry->treeRenderer->GetLightmapBase());
        EXPECT_EQ(c.count, entry->treeRenderer->GetLightmapCount());
    }
    GetManagerTable().managers[kLightmapSettings] = nullptr;
    settings->SetLightProbes(nullptr);
}

// The manager's after-culling callback, registered while the manager lives,
// hands each tree node the camera's culling kept to its renderer once per
// cull; a tree outside the view is not handed on.
TEST_F(TerrainCameraOnMesa, TheCulledTreeNodesReachTheirRenderersOncePerCull)
{
    const UInt32 registered = GetGlobalCallbacks().afterSceneCulling.GetCount();
    CleanupTerrainManager();
    EXPECT_EQ(registered - 1, GetGlobalCallbacks().afterSceneCulling.GetCount());
    InitializeTerrainManager();
    EXPECT_EQ(registered, GetGlobalCallbacks().afterSceneCulling.GetCount());

    TerrainData* data = MakeData();
    AddTreePrototype(*data);
    AddTree(*data, Vector3f(30, 0, 12));
    AddTree(*data, Vector3f(32, 0, 0));
    Terrain* terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    GameObject* eye = objects.Make("Camera");
    eye->GetTransform()->SetPosition(Vector3f(32, 4, 4));
    AttachCamera(eye, kDefaultClear);

    gles->BeginFrame();
    {
        // The first pass makes the camera's entry.
        CullResults first;
        camera->Cull(first, 0);
        GetIntermediateRenderersFor(camera)->Clear(0);
    }
    TerrainTreeRenderer* trees = terrain->GetCameraRenderers(camera, false)->treeRenderer;
    ASSERT_NE(nullptr, trees);
    LegacyTreeInstanceRenderer* inView = trees->GetTreeRenderer(0);
    LegacyTreeInstanceRenderer* behind = trees->GetTreeRenderer(1);
    ASSERT_NE(nullptr, inView);
    ASSERT_NE(nullptr, behind);
    auto visible = [](const BaseRenderer* renderer)
    { return (renderer->m_RendererFlags & RenderNode::kVisibleBit) != 0; };
    inView->RendererBecameInvisible();
    behind->RendererBecameInvisible();

    CullResults results;
    camera->Cull(results, 0);
    GetIntermediateRenderersFor(camera)->Clear(0);
    gles->EndFrame();
    ASSERT_EQ(2, results.sceneInput.lists[kCullingListTerrain].count);
    ASSERT_EQ(1, results.visible.visibleCount[kCullingListTerrain]);
    EXPECT_TRUE(visible(inView));
    EXPECT_FALSE(visible(behind));
    TerrainManager& manager = *GetInstalledTerrainManager();
    ASSERT_EQ(2u, manager.GetNodeMarks().size());
    const int index = results.visible.visible[kCullingListTerrain][0];
    EXPECT_EQ(inView, results.terrainNodes[size_t(index)].renderer);
    EXPECT_EQ(1, manager.GetNodeMarks()[size_t(index)]);

    // Within the same cull a node already handed on is skipped.
    inView->RendererBecameInvisible();
    const int twice[] = {index, index};
    manager.OnSceneCulled(twice, 2, results.terrainNodes.data(), int(results.terrainNodes.size()));
    EXPECT_FALSE(visible(inView));
    // The other callbacks' lists never carry the terrain's nodes in.
    GetGlobalCallbacks().afterSceneCulling.Invoke(nullptr, 0, twice, 2);
    EXPECT_FALSE(visible(behind));
}

// Trees whose prototype is a billboard alone are drawn as the billboard of
// its asset, one per tree, where the terrain places them.
TEST_F(TerrainCameraOnMesa, BillboardTreesAreDrawnWithTheirAsset)
{
    TerrainData* data = MakeData();
    AddBillboardTreePrototype(*data);
    AddTree(*data, Vector3f(28, 0, 12));
    AddTree(*data, Vector3f(36, 0, 12));
    MakeTerrain(data, Vector3f(0, 0, 0));
    GameObject* eye = objects.Make("Camera");
    eye->GetTransform()->SetPosition(Vector3f(32, 4, -4));
    RenderTexture* target = AttachCamera(eye, kBlueClear);

    LogCapture log;
    gles->BeginFrame();
    CullResults results;
    camera->Cull(results, 0);
    camera->RenderWithDefaultFunction(results, Camera::kRenderFlagSetViewport);
    RenderTexture::SetActive(target, 0, -1, 0, 0);
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    gles->EndFrame();
    // Left and right of the middle column, one tree each.
    int magenta[2] = {0, 0};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const UInt8* c = mesa_rendering::PixelAt(read, kSize, x, y);
            if (c[0] > 200 && c[1] < 50 && c[2] > 200)
                ++magenta[x < kSize / 2 ? 0 : 1];
        }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    EXPECT_GT(magenta[0], 0) << "the left tree's billboard";
    EXPECT_GT(magenta[1], 0) << "the right tree's billboard";
}
} // namespace terrain_camera_on_mesa_tests
