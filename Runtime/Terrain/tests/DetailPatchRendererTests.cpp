/*
 * Checks which detail patches a camera causes to be built, kept and drawn. The fixture covers an 8
 * x 8 patch grid with grass; a test places the camera, renders, and then reads the window, the
 * patch maps and the number of renderers added. Patch maps are keyed by the patch's index in the
 * database's list, so 4 + 4 * 8 is key 36. Renderers pile up between renders, so tests that count
 * them again call ClearRenderers first.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/tests/ShaderSheetTestSupport.h"
#include "Runtime/Terrain/DetailPatchRenderer.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/Terrain/tests/TerrainSceneSupport.h"
#include "tests/support/LogCapture.h"

namespace detail_patch_renderer_tests
{
// A 64 x 64 terrain with 8 x 8 detail patches of grass everywhere; the
// camera looks along +z.
class DetailPatchRendererTest : public TerrainSceneTest
{
protected:
    void SetUp() override
    {
        TerrainSceneTest::SetUp();
        for (const char* name :
             {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
              "Hidden/TerrainEngine/Details/WavingDoublePass"})
            MakeShader(name);
        // Rebuilt after the shaders are made and before the renderer is, so that its materials can
        // find them by name.
        mapper->m_Shaders.RebuildNameIndex();
        data = MakeData(2);
        // One unit per sample in x and z, which makes each of the eight patches a side 8 units
        // wide.
        data->GetHeightmap().SetScale(Vector3f(1, 10, 1));
        texture = CreateObject<Texture2D>();
        made.push_back(texture);
        texture->Reset();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
        DetailDatabase& details = data->GetDetailDatabase();
        details.GetDetailPrototypes().resize_initialized(1);
        details.GetDetailPrototypes()[0].prototypeTexture = PPtr<Texture2D>(texture);
        details.GetDetailPrototypes()[0].renderMode = DetailPatchRenderer::kGrass;
        // Eight patches a side with 4 x 4 samples each, so each patch needs 16 counts.
        details.SetResolution(8, 4);
        for (DetailPatch& patch : details.GetPatches())
        {
            patch.layerIndices.push_back(0);
            patch.numberOfObjects.resize_initialized(16, 1);
        }
        // Created last, when the database already has its layer and patches.
        renderer = std::make_unique<DetailPatchRenderer>(PPtr<TerrainData>(data), Vector3f(0, 0, 0));
    }
    void TearDown() override
    {
        // The renderer goes first, while the terrain data and the camera it worked with still
        // exist.
        renderer.reset();
        data->GetDetailDatabase().DestroyAtlasTexture();
        TerrainSceneTest::TearDown();
    }
    void Place(const Vector3f& position) { camera->GetGameObject().GetTransform()->SetPosition(position); }
    // Built and visible are different things: a patch outside the draw distance can stay in the
    // map with visible false, so the size of the map does not tell how many are drawn.
    int Visible(int mode)
    {
        int visible = 0;
        for (const auto& entry : renderer->GetPatches(mode))
            visible += entry.second.visible ? 1 : 0;
        return visible;
    }

    TerrainData* data = nullptr;
    Texture2D* texture = nullptr;
    std::unique_ptr<DetailPatchRenderer> renderer;
};

TEST_F(DetailPatchRendererTest, TheWindowFollowsTheCameraAndStopsAtTheEdges)
{
    struct Case
    {
        Vector3f camera;
        float distance;
        int minX, maxX, minZ, maxZ;
    };
    // In the second case centre 5 and reach 3 give 2 to 8, cut to 2 to 7 because 7 is the last
    // patch. A camera off the terrain gets the nearest edge patch on that axis, so minimum and
    // maximum are equal.
    const Case cases[] = {
        {Vector3f(36, 2, 36), 0, 4, 6, 4, 6},  // centre patch 5 (36 / 8 rounded), reach 1
        {Vector3f(36, 2, 36), 10, 2, 7, 2, 7}, // reach ceil(8 x 10 / 64) + 1 = 3
        {Vector3f(-500, 2, 900), 10, 0, 0, 7, 7},
        // Far beyond any patch number: still the edge, not an empty window.
        {Vector3f(-1e30f, 2, 1e30f), 10, 0, 0, 7, 7},
        {Vector3f(3e9f, 2, -3e9f), 10, 7, 7, 0, 0},
    };
    for (const Case& c : cases)
    {
        // One renderer serves all the cases, so each window must come from the new camera position
        // and keep nothing of the last one.
        Place(c.camera);
        renderer->Render(*camera, 0, true, c.distance, 1);
        EXPECT_EQ(c.minX, renderer->GetWindowMinX()) << c.camera.x;
        EXPECT_EQ(c.maxX, renderer->GetWindowMaxX()) << c.camera.x;
        EXPECT_EQ(c.minZ, renderer->GetWindowMinZ()) << c.camera.x;
        EXPECT_EQ(c.maxZ, renderer->GetWindowMaxZ()) << c.camera.x;
    }
}

// A detail material whose shader takes "_MainTex" samples the prototypes'
// atlas, which the render packs from the prototype textures first.
TEST_F(DetailPatchRendererTest, DetailMaterialsSampleThePrototypeAtlas)
{
    using namespace shader_form_test;
    ShaderForm::SerializedShader form;
    form.m_Name = "Test/AtlasDetails";
    ShaderForm::SerializedProperty mainTex;
    mainTex.m_Name = "_MainTex";
    mainTex.m_Type = 4;
    mainTex.m_DefTexture.m_TexDim = 2;
    form.m_PropInfo.m_Props.push_back(mainTex);
    form.m_SubShaders = {SubShaderOf({NormalPass("A")})};
    Shader* shader = NewParsedShader(form);
    shaders.push_back(shader);
    Material* grass = renderer->GetMaterial(DetailPatchRenderer::kGrass);
    ASSERT_NE(nullptr, grass);
    // Set before the first render, so the render meets a material that takes the texture.
    grass->SetShader(shader);
    const FastPropertyName mainTexName("_MainTex");
    // No atlas exists yet, which proves that the one found below was packed by the render itself.
    ASSERT_EQ(nullptr, data->GetDetailDatabase().GetAtlasTexture());

    Place(Vector3f(36, 0.5f, 33));
    renderer->Render(*camera, 0, true, 20, 1);
    Texture2D* atlas = data->GetDetailDatabase().GetAtlasTexture();
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(static_cast<Object*>(atlas), grass->GetTexture(mainTexName));
    // The other modes' shaders take no "_MainTex": nothing is set on them.
    EXPECT_EQ(nullptr, renderer->GetMaterial(DetailPatchRenderer::kVertexLit)->GetTexture(mainTexName));
}

// The waving grass tint reaches the grass in the project's colour space: as
// stored in gamma space, each colour channel linearised in linear space, alpha
// as stored.
TEST_F(DetailPatchRendererTest, TheWavingTintReachesTheGrassInTheProjectsColourSpace)
{
    // The second row is the first put through the sRGB curve: 0.7 becomes ((0.7 + 0.055) / 1.055)
    // ^ 2.4, about 0.448. Alpha is not converted.
    const struct
    {
        int colorSpace;
        Vector4f tint;
    } cases[] = {{0, Vector4f(0.7f, 0.6f, 0.5f, 0.0f)}, {1, Vector4f(0.4479884f, 0.3185468f, 0.2140411f, 0.0f)}};
    PlayerSettings* player = nullptr;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.colorSpace);
        shader_sheet_test::LoadColorSpaceSettings(player, c.colorSpace);
        // Without this, nodes[0] below could still be the renderer of the previous colour space.
        ClearRenderers();
        Place(Vector3f(36, 0.5f, 33));
        renderer->Render(*camera, 0, true, 20, 1);
        // Must stop the test when it fails, because the next line reads the first node.
        ASSERT_GE(RendererCount(), 1);
        const ShaderPropertySheet* block = GetIntermediateRenderersFor(camera)->nodes[0].renderer->m_CustomProperties;
        ASSERT_NE(nullptr, block);
        const int at = block->FindPropertyIndex(TerrainProperties::kWavingTint, kShaderPropVector);
        // A negative index means the property is not in the block, and GetVector must not be
        // called with it.
        ASSERT_GE(at, 0);
        const Vector4f tint = block->GetVector(at);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.tint[i], tint[i], 1e-5f) << i;
    }
    shader_sheet_test::LoadColorSpaceSettings(player, -1);
}

TEST_F(DetailPatchRendererTest, DistanceZeroKeepsOnlyThePatchAroundTheCamera)
{
    // This render only serves to build the patch. The height of its bounds is not known
    // beforehand, and the camera has to be inside the box for a draw distance of 0 to keep it.
    Place(Vector3f(36, 0.5f, 33));
    renderer->Render(*camera, 0, true, 0, 1);
    // Within the patch's own box (x 32..40, z 32..40 holds the camera).
    const DetailPatchRenderer::PatchMap& built = renderer->GetPatches(DetailPatchRenderer::kGrass);
    ASSERT_EQ(1u, built.count(4 + 4 * 8));
    // x 36 and z 33 lie in patch 4, 4, and the centre height of its mesh puts the camera inside
    // the box.
    Place(Vector3f(36, built.at(4 + 4 * 8).mesh->GetBounds().m_Center.y, 33));
    ClearRenderers();
    // x 36 / 8 rounds to 5 and z 33 / 8 to 4; with reach 1 the window is 4 to 6 by 3 to 5, nine
    // patches.
    renderer->Render(*camera, 0, true, 0, 1);
    // Nine patches built (only the grass mode has instances), one drawn.
    EXPECT_EQ(9u, renderer->GetPatches(DetailPatchRenderer::kGrass).size());
    EXPECT_EQ(1, Visible(DetailPatchRenderer::kGrass));
    EXPECT_EQ(1, RendererCount());
}

TEST_F(DetailPatchRendererTest, WithoutFreeingEveryPatchIsBuiltOnTheFirstFrame)
{
    Place(Vector3f(36, 2, 0));
    // With freeing off, the distance of 20 does not limit what is built: all 8 x 8 patches are
    // made, also those outside the window.
    renderer->Render(*camera, 0, false, 20, 1);
    // A reference to the renderer's own map, so the last check sees the patches dropped by the
    // second render.
    const DetailPatchRenderer::PatchMap& grass = renderer->GetPatches(DetailPatchRenderer::kGrass);
    EXPECT_EQ(64u, grass.size());
    for (const auto& entry : grass)
        EXPECT_NE(nullptr, entry.second.mesh);
    // Patches are kept until freed: turning freeing on drops the unused.
    renderer->Render(*camera, 0, true, 20, 1);
    // The window now counts: reach ceil(8 x 20 / 64) + 1 = 4 around patch 5, 0 leaves at most 7 x
    // 5 = 35 patches.
    EXPECT_LT(grass.size(), 64u);
}

TEST_F(DetailPatchRendererTest, PatchListsThatDoNotMatchTheirCountAreNotDrawn)
{
    Place(Vector3f(36, 2, 36));
    renderer->Render(*camera, 0, true, 30, 1);
    ASSERT_FALSE(renderer->GetPatches(DetailPatchRenderer::kGrass).empty());
    ClearRenderers();

    // The list lost patches after the load-time check: the patch keys no
    // longer fit it.
    dynamic_array<DetailPatch>& patches = data->GetDetailDatabase().GetPatches();
    // Ten patches remain where the grid of 8 x 8 asks for 64.
    patches.resize_initialized(10);
    // Drops the patches built from the old list, so the render below starts with an empty map.
    renderer->RemoveDirtyDetails();
    EXPECT_TRUE(renderer->GetPatches(DetailPatchRenderer::kGrass).empty());
    // Capturing starts here, so the single message counted below belongs to the next render.
    LogCapture log;
    renderer->Render(*camera, 0, true, 30, 1);
    EXPECT_EQ(0, RendererCount());
    EXPECT_EQ(1, log.CountMessages("The terrain's detail patches do not match their patch count; details are not "
                                   "drawn.",
                                   kLogTypeError));
}

TEST_F(DetailPatchRendererTest, PatchesWhoseCountsDoNotFitTheirLayersAreSkipped)
{
    DetailDatabase& details = data->GetDetailDatabase();
    // Three counts where 4 x 4 samples need 16.
    details.GetPatches()[5 + 5 * 8].numberOfObjects.resize_initialized(3);
    details.GetPatches()[4 + 5 * 8].layerIndices[0] = 7; // no such layer
    Place(Vector3f(36, 2, 36));
    renderer->Render(*camera, 0, true, 0, 1);
    const DetailPatchRenderer::PatchMap& grass = renderer->GetPatches(DetailPatchRenderer::kGrass);
    EXPECT_EQ(0u, grass.count(5 + 5 * 8));
    EXPECT_EQ(0u, grass.count(4 + 5 * 8));
    // The window is 4 to 6 on both axes, nine patches, and the two spoiled ones both lie in it.
    EXPECT_EQ(7u, grass.size());
}

TEST_F(DetailPatchRendererTest, DirtyPatchesAreDroppedAtOnceByTheChangeFlag)
{
    Terrain* terrain = MakeTerrain(data, Vector3f(0, 0, 0));
    terrain->SetDetailObjectDistance(30);
    Place(Vector3f(36, 2, 36));
    Render();
    // The terrain's own renderer is used and not the fixture's, because the change notice goes to
    // the users of the data.
    DetailPatchRenderer& details = *terrain->GetCameraRenderers(camera, false)->detailRenderer;
    const size_t before = details.GetPatches(DetailPatchRenderer::kGrass).size();
    // With a single patch, dropping one and dropping all would look the same.
    ASSERT_GT(before, 1u);
    data->GetDetailDatabase().GetPatches()[5 + 5 * 8].dirty = true;
    // No render follows, so the patch must be gone by the time this call returns.
    data->NotifyUsers(TerrainData::kRemoveDirtyDetailsImmediately);
    EXPECT_EQ(before - 1, details.GetPatches(DetailPatchRenderer::kGrass).size());
    // Acting at once does not use up the flag: it also stays among the terrain's pending changes.
    EXPECT_EQ(TerrainData::kRemoveDirtyDetailsImmediately, terrain->GetPendingChanges());
}
} // namespace detail_patch_renderer_tests
