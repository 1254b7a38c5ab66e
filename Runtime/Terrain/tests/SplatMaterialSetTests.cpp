/*
 * Checks how a SplatMaterialSet turns a terrain's splat layers into pass materials, four layers to
 * a pass, plus one base map material. The fixture builds a terrain 32 units wide, a recording
 * shader device and a script mapper that finds shaders by name. A test that needs a set registers
 * its shaders and adds its layers before MakeSet, which looks the shaders up and fills the
 * materials. Edits made to a template material afterwards reach the passes through a further
 * Update. One test builds no set and checks how CheckConsistency repairs stored numbers that are
 * not finite.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/RecordingShaderWorld.h"

namespace splat_material_set_tests
{
using namespace ShaderForm;
using namespace shader_form_test;

// The fixture deletes what it makes: the shaders and objects lists hold raw pointers for TearDown,
// so whatever a test creates must be added to one of them.
class SplatMaterialSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = StartRecordingShaderWorld();
        StartObjectWorld([](TypeRegistry&) {});
        mapper = CreateObject<ScriptMapper>();
        // Shader lookup by name goes through the manager table, so the mapper must be installed
        // before a set asks for its default shaders.
        GetManagerTable().managers[kScriptMapper] = mapper;
        data = CreateObject<TerrainData>();
        // Resolution 1 at unit scale gives the 32 units of width on which the expected tile counts
        // rest.
        data->GetHeightmap().SetResolution(1);
        data->GetHeightmap().SetScale(Vector3f(1, 1, 1));
    }
    // Users go before what they use: first the set, then textures and template materials, newest
    // first, then the terrain data. The shaders are deleted after every material that refers to
    // them, and the device stops last.
    void TearDown() override
    {
        set.reset();
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            Object::Delete(*it);
        Object::Delete(data);
        // The table entry is cleared before the mapper is deleted, so the table never holds a
        // pointer to a dead manager.
        GetManagerTable().managers[kScriptMapper] = nullptr;
        Object::Delete(mapper);
        StopObjectWorld();
        Shader::CleanupDefaults();
        for (auto it = shaders.rbegin(); it != shaders.rend(); ++it)
            Object::Delete(*it);
        StopRecordingShaderWorld();
    }

    // Makes a property from its name and type number. In this file 4 goes with textures, 2 with
    // single floats and 0 with _SpecColor.
    static SerializedProperty Prop(const char* name, int type)
    {
        SerializedProperty p;
        p.m_Name = name;
        p.m_Type = type;
        return p;
    }
    // A shader declaring the splat properties, and also "_Metallic0" ..
    // "_Smoothness0" when metallic; found by name when registered.
    Shader* MakeShader(const char* name, bool metallic, bool registered = true)
    {
        SerializedShader form;
        form.m_Name = name;
        for (const char* texture : {"_MainTex", "_Control", "_SpecularTex", "_MetallicTex"})
            form.m_PropInfo.m_Props.push_back(Prop(texture, 4));
        form.m_PropInfo.m_Props.push_back(Prop("_Shininess", 2));
        form.m_PropInfo.m_Props.push_back(Prop("_SpecColor", 0));
        // One splat and one normal texture for each of the four layer slots of a pass, as in
        // "_Splat0" to "_Splat3".
        for (int j = 0; j < 4; ++j)
        {
            const std::string n = std::to_string(j);
            form.m_PropInfo.m_Props.push_back(Prop(("_Splat" + n).c_str(), 4));
            form.m_PropInfo.m_Props.push_back(Prop(("_Normal" + n).c_str(), 4));
            // The presence of these properties is what later makes the splat database report that
            // metallic and smoothness are required.
            if (metallic)
            {
                form.m_PropInfo.m_Props.push_back(Prop(("_Metallic" + n).c_str(), 2));
                form.m_PropInfo.m_Props.push_back(Prop(("_Smoothness" + n).c_str(), 2));
            }
        }
        form.m_SubShaders = {SubShaderOf({NormalPass("A")})};
        Shader* shader = NewParsedShader(form);
        // Kept for deletion whether registered or not, since an unregistered shader has no other
        // owner here.
        shaders.push_back(shader);
        if (registered)
            mapper->m_Shaders.Add(PPtr<Shader>(shader), name);
        return shader;
    }
    // Registers the first pass, add pass and base map shaders of the default diffuse set. The name
    // index is rebuilt once, after the last one is added; a test that registers shaders by itself
    // has to do the same.
    void MakeDiffuseShaders()
    {
        MakeShader("Nature/Terrain/Diffuse", false);
        MakeShader("Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", false);
        MakeShader("Diffuse", false);
        mapper->m_Shaders.RebuildNameIndex();
    }
    Texture2D* AddLayer(float tileSize)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        objects.push_back(texture);
        SplatPrototype layer;
        layer.texture = PPtr<Texture2D>(texture);
        layer.tileSize = Vector2f(tileSize, tileSize);
        // The offset is in terrain units and shifts x alone. A tile of 8 gets an offset of 4,
        // which becomes 4 / 8 = 0.5 in the material's placement.
        layer.tileOffset = Vector2f(tileSize / 2, 0);
        data->GetSplatDatabase().GetSplatPrototypes().push_back(layer);
        return texture;
    }
    // The alpha texture at index i becomes the control texture of pass i, so the order of the
    // calls matters.
    void AddAlphaTexture()
    {
        Texture2D* texture = CreateObject<Texture2D>();
        objects.push_back(texture);
        data->GetSplatDatabase().GetAlphaTextures().push_back(PPtr<Texture2D>(texture));
    }
    // Builds the set from the data as it stands at the call. When a test calls it again, the new
    // set is constructed first and the earlier one is destroyed by the assignment, before
    // LoadShaders and Update run on the new one.
    void MakeSet(PPtr<Material> templateMaterial = PPtr<Material>(), int materialType = 1)
    {
        set = std::make_unique<SplatMaterialSet>(PPtr<TerrainData>(data), templateMaterial,
                                                 GetDefaultSplatShaders(materialType));
        set->LoadShaders();
        set->Update();
    }

    RecordingShaderDevice* device = nullptr;
    ScriptMapper* mapper = nullptr;
    TerrainData* data = nullptr;
    std::vector<Shader*> shaders;
    std::vector<Object*> objects;
    std::unique_ptr<SplatMaterialSet> set;
};

TEST_F(SplatMaterialSetTest, FiveLayersWithTwoAlphaTexturesMakeTwoPassesOfFourLayersEach)
{
    MakeDiffuseShaders();
    std::vector<Texture2D*> layers;
    for (int i = 0; i < 5; ++i)
        layers.push_back(AddLayer(8.0f));
    // Five layers at four to a pass need two passes, and each pass reads its weights from an alpha
    // texture of its own.
    AddAlphaTexture();
    AddAlphaTexture();
    MakeSet();
    ASSERT_EQ(2, set->GetPassMaterialCount());
    Material& first = *set->GetPassMaterial(0);
    Material& second = *set->GetPassMaterial(1);
    using namespace TerrainProperties;
    // Layer i lands in pass i / 4, slot i % 4: layer 3 is the last slot of the first pass and
    // layer 4 the first slot of the second.
    EXPECT_EQ(layers[3], first.GetTexture(kSplat[3]));
    EXPECT_EQ(layers[4], second.GetTexture(kSplat[0]));
    // Slots past the last layer hold no texture: of the second pass's four, slots 1 to 3 stay
    // empty.
    for (int j = 1; j < 4; ++j)
        EXPECT_EQ(nullptr, second.GetTexture(kSplat[j]));
    EXPECT_EQ(data->GetSplatDatabase().GetAlphaTextures()[1].Get(), second.GetTexture(kControl));
    // The terrain is 32 units wide: tiles of 8 repeat 4 times, offset by
    // half a tile.
    const Vector4f st = second.GetTextureScaleAndOffset(kSplat[0]);
    EXPECT_FLOAT_EQ(4, st.x);
    EXPECT_FLOAT_EQ(4, st.y);
    EXPECT_FLOAT_EQ(0.5f, st.z);
    // The add pass has to draw after the first pass it adds to, hence a queue one higher.
    EXPECT_EQ(first.GetCustomRenderQueue() + 1, second.GetCustomRenderQueue());
    EXPECT_EQ(61, second.GetHideFlags());
    ASSERT_NE(nullptr, set->GetBaseMapMaterial());
    // Without a template the legacy shininess reaches every material.
    EXPECT_FLOAT_EQ(0.078125f, second.GetFloat(kShininess));
}

// A terrain of no extent or a layer tile of no size gives finite splat
// placements: the offset over the tile where the terrain has no extent, one
// tile across the terrain where the tile has no size.
TEST_F(SplatMaterialSetTest, SplatPlacementsStayFiniteForNoExtentOrNoTileSize)
{
    MakeDiffuseShaders();
    struct Case
    {
        float scaleX, tileSize;
        Vector4f expected;
    };
    // Without special values, x is 32 / 8 = 4 repeats and the offset 4 / 8 = 0.5. With scale x at
    // 0 the repeats become 0 / 8 = 0 while z keeps its 4. With tile size 0 the division is
    // replaced by one repeat, and AddLayer's offset is 0 too.
    const Case cases[] = {
        {1.0f, 8.0f, Vector4f(4, 4, 0.5f, 0)},
        {0.0f, 8.0f, Vector4f(0, 4, 0.5f, 0)},
        {1.0f, 0.0f, Vector4f(1, 1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        data->GetHeightmap().SetScale(Vector3f(c.scaleX, 1, 1));
        // The old layer is cleared so that the new one is at index 0, the slot read below. Its
        // texture stays in objects until TearDown.
        data->GetSplatDatabase().GetSplatPrototypes().clear();
        AddLayer(c.tileSize);
        MakeSet();
        const Vector4f st = set->GetPassMaterial(0)->GetTextureScaleAndOffset(TerrainProperties::kSplat[0]);
        EXPECT_FLOAT_EQ(c.expected.x, st.x) << c.scaleX << " " << c.tileSize;
        EXPECT_FLOAT_EQ(c.expected.y, st.y) << c.scaleX << " " << c.tileSize;
        EXPECT_FLOAT_EQ(c.expected.z, st.z) << c.scaleX << " " << c.tileSize;
        EXPECT_FLOAT_EQ(c.expected.w, st.w) << c.scaleX << " " << c.tileSize;
    }
}

// Stored layer numbers and a heightmap scale that are not finite take the
// defaults, named with the terrain data and the field.
TEST_F(SplatMaterialSetTest, StoredLayerNumbersThatAreNotFiniteTakeTheDefaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    data->SetName("Ground");
    AddLayer(8.0f);
    SplatPrototype& layer = data->GetSplatDatabase().GetSplatPrototypes()[0];
    // One bad component is enough to replace the whole vector: (8, nan) becomes (15, 15), not (8,
    // 15). The offset (4, 0) that AddLayer derived from the tile is finite and stays as it is.
    layer.tileSize.y = nan;
    layer.smoothness = std::numeric_limits<float>::infinity();
    LogCapture log;
    data->CheckConsistency();
    EXPECT_EQ(Vector2f(15, 15), layer.tileSize);
    EXPECT_EQ(Vector2f(4, 0), layer.tileOffset);
    EXPECT_EQ(0.0f, layer.smoothness);
    EXPECT_EQ(1, log.CountMessages("(not from a file): TerrainData 'Ground': m_SplatDatabase.m_Splats[0].tileSize "
                                   "(8, nan) is not finite; (15, 15) is used",
                                   kLogTypeError));
    EXPECT_EQ(1,
              log.CountMessages("m_SplatDatabase.m_Splats[0].smoothness inf is not finite; 0 is used", kLogTypeError));

    // The same rule holds for the scale: the two finite components are given up together with the
    // nan.
    data->GetHeightmap().SetScale(Vector3f(2, nan, 2));
    data->CheckConsistency();
    EXPECT_EQ(Vector3f(1, 1, 1), data->GetHeightmap().GetScale());
    EXPECT_EQ(1, log.CountMessages("m_Heightmap.m_Scale (2, nan, 2) is not finite; (1, 1, 1) is used", kLogTypeError));
}

TEST_F(SplatMaterialSetTest, WithoutAlphaTexturesOnePassMaterialStillExists)
{
    // With no alpha texture the pass count does not drop to zero, so the single layer still has a
    // material to be drawn with.
    MakeDiffuseShaders();
    AddLayer(15.0f);
    MakeSet();
    EXPECT_EQ(1, set->GetPassMaterialCount());
}

TEST_F(SplatMaterialSetTest, MissingShadersFallBackToDiffuseWithTheError)
{
    // With "Diffuse" as the one registered name, the first pass, add pass and base map lookups all
    // end at the same shader.
    MakeShader("Diffuse", false);
    mapper->m_Shaders.RebuildNameIndex();
    // The capture starts before MakeSet because the message is logged while the set is being
    // built. The count of 1 means one report for the set, not one per shader.
    LogCapture log;
    MakeSet();
    EXPECT_EQ(1, log.CountMessages("Unable to find shaders used for the terrain engine. Please include "
                                   "Nature/Terrain/Diffuse shader in Graphics settings.",
                                   kLogTypeError));
    EXPECT_EQ(set->GetFirstPassShader(), set->GetAddPassShader());
    EXPECT_EQ(set->GetFirstPassShader(), set->GetBaseMapShader());
}

TEST_F(SplatMaterialSetTest, TemplateEditsAndShaderSwitchesReachEveryMaterial)
{
    MakeDiffuseShaders();
    // Neither custom shader is registered, since the template refers to them directly; the name
    // index therefore needs no second rebuild.
    Shader* plain = MakeShader("Custom/Plain", false, false);
    Shader* metal = MakeShader("Custom/Metal", true, false);
    for (int i = 0; i < 5; ++i)
        AddLayer(8.0f);
    AddAlphaTexture();
    AddAlphaTexture();
    Material* templateMaterial = Material::CreateMaterial(plain, 0);
    // In objects the template is deleted after the set that uses it and before its shader.
    objects.push_back(templateMaterial);
    MakeSet(PPtr<Material>(templateMaterial), 3);
    ASSERT_EQ(2, set->GetPassMaterialCount());
    using namespace TerrainProperties;

    // A property edit changes the template's hash: copied into both passes.
    templateMaterial->SetFloat(kShininess, 0.75f);
    set->Update();
    EXPECT_FLOAT_EQ(0.75f, set->GetPassMaterial(0)->GetFloat(kShininess));
    EXPECT_FLOAT_EQ(0.75f, set->GetPassMaterial(1)->GetFloat(kShininess));
    // The plain shader declares no "_Metallic0", so the splat database is not asked for metallic
    // values.
    EXPECT_FALSE(data->GetSplatDatabase().GetMaterialRequiresMetallic());

    // A shader with metallic layers rebuilds the materials, switches the
    // base map's secondary texture and marks the base map dirty.
    Material* before = set->GetPassMaterial(0);
    SplatDatabase& splats = data->GetSplatDatabase();
    templateMaterial->SetShader(metal);
    // Switching the shader on the template is the whole edit; this Update finds it and carries it
    // to the passes and the splat database.
    set->Update();
    EXPECT_EQ(metal, set->GetPassMaterial(0)->GetShader());
    EXPECT_NE(nullptr, before);
    EXPECT_TRUE(splats.GetMaterialRequiresMetallic());
    EXPECT_TRUE(splats.GetMaterialRequiresSmoothness());
    EXPECT_TRUE(splats.IsBaseMapDirty());
    // The second pass holds layer 4 in slot 0, so slot 1 has no layer and its metallic value reads
    // as 0.
    EXPECT_FLOAT_EQ(0.0f, set->GetPassMaterial(1)->GetFloat(kMetallic[1]));
}
} // namespace splat_material_set_tests
