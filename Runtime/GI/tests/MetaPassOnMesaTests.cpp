// The meta pass on the real device: a renderer's material drawn in its
// system's lightmap space comes back as the system's albedo and emission.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/core/modules/ITerrainManager.h"
#include "tests/support/GIDataWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/SampleShaderSource.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempFolder.h"

namespace meta_pass_on_mesa_tests
{
// The realtime lightmap UVs (the second set) are the position; one colour.
const char* const kMetaProgram = "#version 300 es\n"
                                 "#ifdef VERTEX\n"
                                 "in highp vec4 _glesVertex;\n"
                                 "in highp vec4 _glesMultiTexCoord1;\n"
                                 "void main() { gl_Position = vec4(_glesMultiTexCoord1.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "out lowp vec4 o;\nvoid main() { o = vec4(0.5, 0.25, 1.0, 1.0); }\n"
                                 "#endif\n";

// Seed 1 is the radiosity hash, 2 the input hash and 3 the atlas hash of the system under test;
// seeds from 10 mark the other chunks of a terrain grid. The byte runs overlap, but their starts
// (17, 34, 51) differ, so the hashes do too.
Hash128 HashOf(UInt8 seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.GetBytes()[i] = UInt8(seed * 17 + i);
    return hash;
}

// A test builds a material and a renderer, registers the renderer through OneSystem or
// LastChunkOfAGrid, calls UpdateSystemMaterials and reads the texels back from the system's
// RadiosityData. The settings and script mapper slots are filled here because the GI code and the
// shader lookup by name go through them.
class MetaPassOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // The registries come up before the device and go down after it, as the last step of
        // TearDown.
        camera_test::StartShaderRegistries();
        GLESDeviceTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the fixture would go on without a working device.
        ASSERT_FALSE(HasFatalFailure());
        settings = CreateObject<LightmapSettings>();
        settings->Reset();
        SetManagerPtrInContext(kLightmapSettings, settings);
        // Starts without any listed shader, so the default meta shader is found only in a test
        // that lists it.
        mapper = CreateObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
    }
    void TearDown() override
    {
        // The manager goes before the settings and before the objects that its systems were drawn
        // from.
        manager.reset();
        // No pooled target may still be active when the pool is emptied below.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        // The pooled targets belong to this test's device.
        GetRenderBufferManager().Cleanup();
        // Front to back, which deletes a material before its shader and a renderer before its
        // mesh.
        for (Object* object : owned)
            Object::Delete(object);
        // This material is not in the owned list, so it needs a cleanup of its own.
        CleanupDefaultMetaMaterial();
        // A test may have installed a manager that lived on its own stack, so the slot must not
        // keep that pointer.
        SetTerrainManager(nullptr);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        Object::Delete(mapper);
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        Object::Delete(settings);
        Shader::CleanupDefaults();
        ShaderPassContext::DestroyGlobal();
        GLESDeviceTest::TearDown();
        // The device's caps chose the irradiance format; with the caps reset
        // it goes back to what a device-less process uses.
        ChooseIrradianceOutputFormat();
        camera_test::StopShaderRegistries();
    }

    // A quad whose lightmap UV sets cover the whole lightmap (or collapse
    // into its corner).
    Mesh* MakeQuad(bool withLightmapUVs = true)
    {
        Mesh* mesh = CreateObject<Mesh>();
        owned.push_back(mesh);
        // The corners of the unit square, in the same order as the UVs, so each vertex has a UV
        // equal to its x and y.
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        mesh->SetVertices(positions, 4);
        // All four UVs are zero here, so in lightmap space both triangles have no area and cover
        // no texel.
        const float corner[8] = {};
        // Set 0 covers the square in either case; only sets 1 and 2, the lightmap ones, follow the
        // flag.
        mesh->SetUv(0, uvs, 2, 4);
        mesh->SetUv(1, withLightmapUVs ? uvs : corner, 2, 4);
        mesh->SetUv(2, withLightmapUVs ? uvs : corner, 2, 4);
        // Two triangles that share the diagonal from corner 0 to corner 2.
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        return mesh;
    }

    // Without metaPass the shader keeps the same program, but its pass lacks the Meta light mode
    // tag, so the GI update finds no meta pass in it. In giFlags, 1 turns realtime emission on and
    // 4 marks the emission as black.
    Material* MetaMaterial(bool metaPass, UInt32 giFlags)
    {
        stored_shader_test::StoredShader stored = stored_shader_test::GlslShader("GI/Meta", kMetaProgram, {});
        if (metaPass)
            stored.parsedForm.m_SubShaders[0].m_Passes[0].m_State.m_Tags.tags[kShaderTagLightMode] =
                GetShaderTagID("Meta");
        Shader* shader = mesa_rendering::LoadStoredShader(stored, file.path());
        owned.push_back(shader);
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetLightmapFlags(giFlags);
        // The shader went to the back of the list and the material goes to the front, so the
        // material is deleted first.
        owned.insert(owned.begin(), material);
        return material;
    }

    // A meta material of the sample project's shader source form.
    Material* SourceMaterial(const std::string& source, UInt32 giFlags)
    {
        // Uses the same temporary file path as MetaMaterial, so each shader a test makes goes
        // through one path in turn.
        Shader* shader = sample_shader_source::LoadShaderSource(source, "Test.shader", file.path());
        owned.push_back(shader);
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetLightmapFlags(giFlags);
        owned.insert(owned.begin(), material);
        return material;
    }

    // The engine's default meta shader, listed under its name.
    void ListDefaultMetaShader()
    {
        // A path of its own, apart from the one that the test's other shaders use.
        mesa_rendering::TempFilePath path("dazaz-gi-default-meta");
        Shader* shader =
            sample_shader_source::LoadSampleShaderFile(DAZAZ_SAMPLE_FOLDER, "Internal-DefaultMeta.shader", path.path());
        ASSERT_NE(nullptr, shader);
        owned.push_back(shader);
        // The fallback is looked up by this name, so the entry must exist before the first update
        // that needs it.
        mapper->m_Shaders.Add(PPtr<Shader>(shader), "Hidden/Internal-DefaultMeta");
    }

    // One system of 8 x 8 output (4 x 4 albedo) drawn from one renderer.
    RadiosityData* OneSystem(InstanceID renderer)
    {
        // Order matters: the mapping entries and the system's files have to exist before
        // LoadFromFolder reads them. The result can be null, so callers check it before use.
        EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        EnlightenSystemInformation system;
        system.inputSystemHash = HashOf(2);
        system.radiositySystemHash = HashOf(1);
        // A range into m_Renderers: one entry, starting at index 0, which is the renderer pushed
        // below.
        system.rendererIndex = 0;
        system.rendererSize = 1;
        mapping.m_Systems.push_back(system);
        EnlightenSystemAtlasInformation atlas;
        // As large as the one system's output, so the system fills its atlas.
        atlas.atlasSize = 8;
        atlas.atlasHash = HashOf(3);
        mapping.m_SystemAtlases.push_back(atlas);
        gi_data_writer::WriteSystem(folder.path(), HashOf(1), HashOf(2), 8, 8);
        EnlightenRendererInformation info;
        info.renderer.instanceID = renderer;
        // Scale 1 and offset 0: the renderer's lightmap UVs span the whole system.
        info.dynamicLightmapSTInSystem = Vector4f(1, 1, 0, 0);
        info.systemId = 0;
        mapping.m_Renderers.push_back(info);
        mapping.BuildRendererLookup();
        manager->LoadFromFolder(folder.path().c_str());
        // Looked up by the input hash, not by the radiosity hash that comes first in WriteSystem.
        return manager->FindRadiosityDataOfSystem(HashOf(2));
    }

    // The terrain's system as the last chunk of a 2 x 2 grid.
    RadiosityData* LastChunkOfAGrid(InstanceID terrain)
    {
        // The system is loaded alone first and the grid is put around it afterwards. The three
        // added systems have no files, which does no harm because the folder is not read again.
        EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        RadiosityData* data = OneSystem(terrain);
        if (data == nullptr)
            return nullptr;
        for (int j = 0; j < 3; ++j)
        {
            EnlightenSystemInformation other;
            other.inputSystemHash = HashOf(UInt8(10 + j));
            other.rendererIndex = 0;
            other.rendererSize = 1;
            // Each insert at the front moves the loaded system up by one, from index 0 to 3. In a
            // grid two chunks wide that is column 1, row 1.
            mapping.m_Systems.insert(mapping.m_Systems.begin(), other);
        }
        // The renderer entry still held the old index 0, and the lookup built by OneSystem is out
        // of date as well, hence the rebuild below.
        mapping.m_Renderers[0].systemId = 3;
        EnlightenTerrainChunksInformation grid;
        grid.firstSystemId = 0;
        grid.numChunksInX = 2;
        grid.numChunksInY = 2;
        mapping.m_TerrainChunks.push_back(grid);
        mapping.BuildRendererLookup();
        return data;
    }

    MeshRenderer* MakeRenderer(Material* material, Mesh* mesh)
    {
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        owned.insert(owned.begin(), renderer);
        renderer->SetMaterialCount(1);
        // A null material leaves the slot at no instance ID, the same state as a renderer without
        // a material.
        renderer->SetMaterial(material != nullptr ? material->GetInstanceID() : kInstanceIDNone, 0);
        renderer->SetFilterMeshID(mesh->GetInstanceID());
        return renderer;
    }

    // Objects deleted in TearDown, from front to back. Insert users such as materials and
    // renderers at the front and append what they use, such as shaders and meshes, at the back.
    std::vector<Object*> owned;
    LightmapSettings* settings = nullptr;
    ScriptMapper* mapper = nullptr;
    std::unique_ptr<EnlightenRuntimeManager> manager = std::make_unique<EnlightenRuntimeManager>();
    TempFolder folder{"dazaz-gi-meta"};
    mesa_rendering::TempFilePath file{"dazaz-gi-meta-shader"};
};

// One renderer goes through three materials while its system stays loaded: one with a meta pass,
// one whose emission is marked black and one without a meta pass.
TEST_F(MetaPassOnMesa, AlbedoAndEmissionComeBackFromTheDevice)
{
    LogCapture log;
    // One system with 8 x 8 output (4 x 4 albedo) and one renderer.
    Material* material = MetaMaterial(true, 1);
    MeshRenderer* renderer = MakeRenderer(material, MakeQuad());
    OneSystem(renderer->GetInstanceID());

    // The tests that check emission pass true as the second argument; those that read only albedo
    // pass false.
    ASSERT_TRUE(manager->UpdateSystemMaterials(HashOf(2), true));
    RadiosityData* data = manager->FindRadiosityDataOfSystem(HashOf(2));
    ASSERT_NE(nullptr, data);
    // The 4 x 4 albedo has 16 texels of four bytes. The program's colour (0.5, 0.25, 1) becomes
    // 127.5, 63.75 and 255, and the tolerance of 2 allows for rounding on the device.
    for (int texel = 0; texel < 16; ++texel)
    {
        const UInt8* albedo = data->albedoTextureData + texel * 4;
        EXPECT_NEAR(128, albedo[0], 2) << texel;
        EXPECT_NEAR(64, albedo[1], 2) << texel;
        EXPECT_NEAR(255, albedo[2], 2) << texel;
        // Alpha shows coverage: 255 where the quad was drawn, 0 where nothing was. The checks for
        // "draws nothing" below rely on this.
        EXPECT_EQ(255, albedo[3]) << texel;
        EXPECT_NEAR(128, data->emissiveTextureData[texel * 4], 2) << "realtime emission on: " << texel;
    }
    float mean[4];
    // The mean is in the range 0 to 1, so the byte 128 is expected as about 0.502.
    Enlighten::GetBufferMeanColour(data->albedoBuffer, mean);
    EXPECT_NEAR(128.0f / 255.0f, mean[0], 0.01f);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // A material marked emission-is-black is never drawn for emission; one
    // without a meta pass says so and draws nothing.
    renderer->SetMaterial(MetaMaterial(true, 1 | 4)->GetInstanceID(), 0);
    ASSERT_TRUE(manager->UpdateSystemMaterials(HashOf(2), true));
    EXPECT_NEAR(128, data->albedoTextureData[0], 2);
    // An alpha of 0 also shows that the emission of the first update did not stay behind.
    EXPECT_EQ(0, data->emissiveTextureData[3]);
    renderer->SetMaterial(MetaMaterial(false, 1)->GetInstanceID(), 0);
    // The default meta shader is not listed in this test, so there is no fallback to draw with.
    // The update still returns true; only the log and the empty texels tell.
    ASSERT_TRUE(manager->UpdateSystemMaterials(HashOf(2), false));
    EXPECT_EQ(0, data->albedoTextureData[3]);
    EXPECT_NE(std::string::npos, log.ConsoleText().find("does not have Meta pass"));

    // After rendering both control vectors read zero.
    const ShaderPropertySheet* global = ShaderPassContext::GetGlobal().properties;
    ASSERT_NE(nullptr, global);
    // Values left in these global vectors would reach later draws that have nothing to do with the
    // meta pass.
    for (const char* name : {"dazaz_MetaVertexControl", "dazaz_MetaFragmentControl"})
    {
        const int position = global->FindPropertyIndex(FastPropertyName(name), kShaderPropVector);
        ASSERT_GE(position, 0) << name;
        EXPECT_EQ(0.0f, global->GetVector(position).x) << name;
        EXPECT_EQ(0.0f, global->GetVector(position).y) << name;
    }
}
// A meta pass that lays the realtime UVs (second set) out and shows _Color.
const char* const kColourMetaSource =
    "Shader GI/ColourMeta\n"
    "Property _Color Color 1 1 1 1\n"
    "Pass META\nLightMode Meta\nZTest Always\nCull Off\n"
    "GLSLPROGRAM\n#version 300 es\n#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord1;\n"
    "void main() { gl_Position = vec4(_glesMultiTexCoord1.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
    "#endif\n#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nout lowp vec4 o;\n"
    "void main() { o = vec4(_Color.rgb, 1.0); }\n#endif\nENDGLSL\n";

// Same material as the last case of the previous test, but now the default meta shader is listed,
// so the draw succeeds and no message about a lacking meta pass is logged.
TEST_F(MetaPassOnMesa, AMaterialWithoutMetaPassDrawsWithTheDefaultMetaMaterial)
{
    LogCapture log;
    ListDefaultMetaShader();
    MeshRenderer* renderer = MakeRenderer(MetaMaterial(false, 1), MakeQuad());
    RadiosityData* data = OneSystem(renderer->GetInstanceID());
    ASSERT_NE(nullptr, data);
    ASSERT_TRUE(manager->UpdateSystemMaterials(HashOf(2), true));
    // White albedo kept below the kit's largest value (0.97); no emission.
    for (int texel = 0; texel < 16; ++texel)
    {
        // White would be 255; the limit of 0.97 gives 0.97 * 255 = 247.35.
        EXPECT_NEAR(247, data->albedoTextureData[texel * 4], 2) << texel;
        EXPECT_EQ(255, data->albedoTextureData[texel * 4 + 3]) << texel;
        // The material's own flag asks for realtime emission, yet the default meta material leaves
        // the emission uncovered.
        EXPECT_EQ(0, data->emissiveTextureData[texel * 4 + 3]) << texel;
    }
    // A renderer without any material takes it too.
    renderer->SetMaterial(kInstanceIDNone, 0);
    // Clears the result of the first update, which would otherwise satisfy the check below even if
    // nothing were drawn.
    memset(data->albedoTextureData, 0, 16 * 4);
    ASSERT_TRUE(manager->UpdateSystemMaterials(HashOf(2), false));
    // Texel 5 is column 1, row 1 of the 4 x 4 albedo, away from the border; the + 1 picks its
    // green byte.
    EXPECT_NEAR(247, data->albedoTextureData[5 * 4 + 1], 2);
    EXPECT_EQ(std::string::npos, log.ConsoleText().find("does not have Meta pass")) << log.ConsoleText();
}

// Three updates of one loaded system, with one change between each: first the quad with collapsed
// UVs, then the additional streams, then the property block.
TEST_F(MetaPassOnMesa, ThePropertyBlockAndTheAdditionalStreamsReachTheMetaPass)
{
    Material* material = SourceMaterial(kColourMetaSource, 1);
    // The shader's default for _Color is white, so red in the result proves that the material's
    // own value was used.
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(1, 0, 0, 1));
    // The quad's own lightmap UVs collapse: the covering ones come from the
    // additional streams.
    MeshRenderer* renderer = MakeRenderer(material, MakeQuad(false));
    RadiosityData* data = OneSystem(renderer->GetInstanceID());
    ASSERT_NE(nullptr, data);
    ASSERT_TRUE(manager->UpdateSystemMaterials(HashOf(2), false));
    EXPECT_EQ(0, data->albedoTextureData[5 * 4 + 3]) << "collapsed lightmap UVs cover nothing";

    // Neither the mesh nor the system changes, so coverage can come only from the streams.
    renderer->SetAdditionalVertexStreams(MakeQuad());
    ASSERT_TRUE(manager->UpdateSystemMaterials(HashOf(2), false));
    // The red byte at 255 with green at 0 is the material's colour, before any property block is
    // set.
    EXPECT_NEAR(255, data->albedoTextureData[5 * 4], 2);
    EXPECT_NEAR(0, data->albedoTextureData[5 * 4 + 1], 2);

    ShaderPropertySheet block(kMemTempAlloc);
    // Blue against the material's red: red at 0 and blue at 255 below show that the block takes
    // precedence over the material.
    block.SetVector(FastPropertyName("_Color"), Vector4f(0, 0, 1, 1));
    renderer->SetPropertyBlock(block);
    ASSERT_TRUE(manager->UpdateSystemMaterials(HashOf(2), false));
    for (int texel = 0; texel < 16; ++texel)
    {
        EXPECT_NEAR(0, data->albedoTextureData[texel * 4], 2) << texel;
        EXPECT_NEAR(255, data->albedoTextureData[texel * 4 + 2], 2) << texel;
    }
}

// One terrain: its base-map material over the meta-pass quad; the terrain
// manager names the base-map texture whose placement the chunk sets.
class QuadTerrains : public TerrainManager
{
public:
    // Objects are matched by address alone, so the terrain can be an object of any class; others
    // get null.
    Material* GetBaseMapMaterial(Object* object) override { return object == terrain ? material : nullptr; }
    Mesh* GetMetaPassQuad(Object* object) override { return object == terrain ? quad : nullptr; }
    bool GetTerrainLightmapInfo(Object* object, float lightmapST[2][4], const ShaderPropertySheet** properties) override
    {
        if (object == nullptr || object != terrain)
            return false;
        for (int i = 0; i < 2; ++i)
        {
            // Scale 1 and offset 0 for both rows, so this placement changes nothing and the
            // chunk's own placement shows up alone.
            const float whole[4] = {1, 1, 0, 0};
            memcpy(lightmapST[i], whole, sizeof(whole));
        }
        *properties = nullptr;
        // True tells the caller that the outputs were filled in; the null properties mean there
        // are none to apply.
        return true;
    }
    Object* terrain = nullptr;
    Material* material = nullptr;
    Mesh* quad = nullptr;
};

// Drives the chunk path with a small terrain manager written for the test, so the placement is
// checked without a real terrain.
TEST_F(MetaPassOnMesa, ATerrainChunkIsDrawnWithItsPlacementInTheBaseMapMaterial)
{
    // The base-map placement comes out as the colour: (offset x, offset y,
    // scale x).
    const char* const source = "Shader GI/ChunkMeta\n"
                               "Property _MainTex 2D white\n"
                               "Pass META\nLightMode Meta\nZTest Always\nCull Off\n"
                               "GLSLPROGRAM\n#version 300 es\n#ifdef VERTEX\n"
                               "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord1;\n"
                               "void main() { gl_Position = vec4(_glesMultiTexCoord1.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
                               "#endif\n#ifdef FRAGMENT\nuniform highp vec4 _MainTex_ST;\nout lowp vec4 o;\n"
                               "void main() { o = vec4(_MainTex_ST.zw, _MainTex_ST.x, 1.0); }\n#endif\nENDGLSL\n";
    QuadTerrains terrains;
    terrains.material = SourceMaterial(source, 1);
    terrains.quad = MakeQuad();
    // Plays the terrain: QuadTerrains compares only its address, and the mapping needs only its
    // instance ID.
    Material* stand = CreateObject<Material>();
    owned.insert(owned.begin(), stand);
    terrains.terrain = stand;
    // Has to be installed before the update, which asks the manager for the material and the quad.
    SetTerrainManager(&terrains);

    RadiosityData* data = LastChunkOfAGrid(stand->GetInstanceID());
    ASSERT_NE(nullptr, data);

    ASSERT_TRUE(manager->UpdateSystemMaterials(HashOf(2), false));
    for (int texel = 0; texel < 16; ++texel)
    {
        // Chunk 3 of the 2 x 2 grid has scale 0.5 and offset (0.5, 0.5), so all three colours come
        // out as 0.5 * 255, about 128. A placement of the whole terrain would give 0, 0, 255.
        EXPECT_NEAR(128, data->albedoTextureData[texel * 4], 2) << texel;
        EXPECT_NEAR(128, data->albedoTextureData[texel * 4 + 1], 2) << texel;
        EXPECT_NEAR(128, data->albedoTextureData[texel * 4 + 2], 2) << texel;
    }
    // The material is whole again afterwards.
    EXPECT_EQ(Vector4f(1, 1, 0, 0), terrains.material->GetTextureScaleAndOffset(FastPropertyName("_MainTex")));
}

// A real terrain through the terrain module's manager: the GI update draws
// the terrain's base-map material over its meta-pass quad, with the chunk's
// placement in the base-map texture while it draws.
TEST_F(MetaPassOnMesa, ATerrainOfTheTerrainModuleIsDrawnWithItsBaseMapMaterial)
{
    // The quad's first UV set is the position; the colour is the base-map
    // placement (offset x, offset y, scale x).
    const std::string pass = "Property _MainTex 2D white\n"
                             "Pass META\nLightMode Meta\nZTest Always\nCull Off\n"
                             "GLSLPROGRAM\n#version 300 es\n#ifdef VERTEX\n"
                             "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord0;\n"
                             "void main() { gl_Position = vec4(_glesMultiTexCoord0.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
                             "#endif\n#ifdef FRAGMENT\nuniform highp vec4 _MainTex_ST;\nout lowp vec4 o;\n"
                             "void main() { o = vec4(_MainTex_ST.zw, _MainTex_ST.x, 1.0); }\n#endif\nENDGLSL\n";
    // The standard terrain's shaders, found by name; the base map's is the
    // last.
    for (const char* name : {"Nature/Terrain/Standard", "Hidden/TerrainEngine/Splatmap/Standard-AddPass", "Diffuse"})
        mapper->m_Shaders.Add(PPtr<Shader>(SourceMaterial("Shader " + std::string(name) + "\n" + pass, 1)->GetShader()),
                              name);
    // Follows the last Add and comes before the terrain is made, so that its shaders can be found
    // by name.
    mapper->m_Shaders.RebuildNameIndex();
    LogCapture log;
    InitializeTerrainManager();
    // The destructor also runs when a failed ASSERT leaves the test early, and it finishes before
    // the fixture's TearDown starts.
    struct ManagerScope
    {
        GameObjectFactory objects;
        TerrainData* data = CreateObject<TerrainData>();
        ~ManagerScope()
        {
            // The terrain goes before the data it points to, and the manager goes last.
            objects.DeleteAll();
            Object::Delete(data);
            CleanupTerrainManager();
        }
    } scope;
    scope.data->GetHeightmap().SetResolution(0);
    GameObject* go = scope.objects.Make("Terrain");
    Terrain* terrain = CreateObject<Terrain>();
    terrain->Reset();
    // The data is set before the component is added, so the terrain is complete when it joins its
    // object.
    terrain->SetTerrainData(PPtr<TerrainData>(scope.data));
    go->AddComponentInternal(terrain);
    ASSERT_NE(nullptr, terrain->GetSplatMaterials());
    // Kept for the checks after the update, which look at its shader and at its restored
    // placement.
    Material* baseMap = terrain->GetSplatMaterials()->GetBaseMapMaterial();
    ASSERT_NE(nullptr, baseMap);

    // The mapping names the terrain itself as the renderer, by its instance ID.
    RadiosityData* data = LastChunkOfAGrid(terrain->GetInstanceID());
    ASSERT_NE(nullptr, data);

    ASSERT_TRUE(manager->UpdateSystemMaterials(HashOf(2), false));
    for (int texel = 0; texel < 16; ++texel)
    {
        // The same 128 as with the test's own manager, but here the material and the quad come
        // from the terrain module.
        EXPECT_NEAR(128, data->albedoTextureData[texel * 4], 2) << texel;
        EXPECT_NEAR(128, data->albedoTextureData[texel * 4 + 1], 2) << texel;
        EXPECT_NEAR(128, data->albedoTextureData[texel * 4 + 2], 2) << texel;
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    // Confirms that the base map took the last of the three listed shaders. All three share one
    // program, so the colours alone could not tell them apart.
    EXPECT_STREQ("Diffuse", baseMap->GetShader()->GetName());
    // The base-map material is whole again afterwards.
    EXPECT_EQ(Vector4f(1, 1, 0, 0), baseMap->GetTextureScaleAndOffset(FastPropertyName("_MainTex")));
}
} // namespace meta_pass_on_mesa_tests
