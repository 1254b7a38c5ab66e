// End to end on the real device: a procedural material and its texture read
// from bytes their own writer made, over a kit package of the test writer,
// on a quad a mesh renderer draws in the player loop. A script sets the
// colour input and rebuilds; the next frames show the colour the kit
// derives from it.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/tests/ManagedQuadMesh.h"
#include "Runtime/Renderers/tests/MesaFrameTestSupport.h"
#include "Runtime/Renderers/tests/PlayerFramesOnMesa.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "managed/engine/ProceduralMaterial.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/substance/KitPackage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"

namespace procedural_on_mesa_tests
{
const int kSize = 32;
const InstanceID kPackage = 9501;

// The texture's colour at its centre, placed by the object and view
// matrices.
const char* const kTexturedProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\n"
    "uniform highp mat4 dazaz_MatrixVP;\n"
    "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform lowp sampler2D _MainTex;\nout lowp vec4 o;\n"
    "void main() { o = texture(_MainTex, vec2(0.5, 0.5)); }\n"
    "#endif\n";

dynamic_array<UInt8> Write(Object& object)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(sink);
    object.TransferWrite(writer);
    EXPECT_TRUE(writer.GetWriter().CompleteWriting());
    return bytes;
}

template <typename T> T* ReadNew(dynamic_array<UInt8>& bytes)
{
    T* object = CreateObject<T>();
    object->Reset();
    MemoryCacheReader cache(bytes);
    BinaryReadTransfer reader;
    reader.GetReader().Init(cache, 0, bytes.size());
    static_cast<Object*>(object)->TransferRead(reader);
    return object;
}

class ProceduralOnMesa : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        Thread::SetCurrentThreadAsMain();
        EngineWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(mesa_frame_test::StartFrameDevice<kSize>(&gles));
        kit_package::Package package;
        kit_package::Graph graph;
        graph.name = "Paint";
        graph.inputs = {{11, 3, "color", {0, 0, 0, 1}}, {12, 8, "$outputsize", {2, 2, 0, 0}}};
        graph.outputs = {21};
        package.graphs.push_back(graph);
        const std::vector<uint8_t> bytes = kit_package::WritePackage(package);
        RegisterSubstancePackage(kPackage, bytes.data(), bytes.size());
    }
    void TearDown() override
    {
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->WaitForAll(nullptr);
        for (Object* object : owned)
            Object::Delete(object);
        EngineWorldTest::TearDown();
        ClearSubstancePackages();
        mesa_frame_test::StopFrameDevice(true);
    }
    template <typename M, typename T> static M* Wrap(T* native) { return static_cast<M*>(GetScriptingWrapper(native)); }

    // The material and its texture as stored: each written by its own
    // writer and read back into a new object, then woken as loading does.
    ProceduralMaterial* LoadMaterial(Shader* shader)
    {
        ProceduralTexture* storedTexture = CreateObject<ProceduralTexture>();
        storedTexture->Reset();
        storedTexture->SetName("Paint_basecolor");
        storedTexture->GetOutput().outputFormat = 1;
        storedTexture->GetOutput().mipmaps = 1;
        storedTexture->GetOutput().identifierPair = UInt64(21) << 32;
        dynamic_array<UInt8> textureBytes = Write(*storedTexture);
        Object::Delete(storedTexture);
        ProceduralTexture* texture = ReadNew<ProceduralTexture>(textureBytes);

        ProceduralMaterial* stored = CreateObject<ProceduralMaterial>();
        stored->Reset();
        stored->SetName("Paint");
        stored->GetData().loadingBehavior = 1;
        SubstanceInput color;
        color.name = "color";
        color.type = 1;
        color.internalType = 3;
        color.internalIdentifier = 11;
        color.internalIndex = 0;
        color.value.scalar[0] = 1.0f;
        color.value.scalar[3] = 1.0f;
        color.alteredTexturesUID = {21};
        SubstanceInput size;
        size.name = "$outputsize";
        size.internalType = 8;
        size.internalIdentifier = 12;
        size.internalIndex = 1;
        size.value.scalar[0] = size.value.scalar[1] = 2;
        stored->GetData().inputs = {color, size};
        dynamic_array<UInt8> materialBytes = Write(*stored);
        Object::Delete(stored);
        ProceduralMaterial* material = ReadNew<ProceduralMaterial>(materialBytes);
        EXPECT_EQ(2u, material->GetData().inputs.size());
        EXPECT_EQ("Paint", material->GetData().prototypeName);

        // References as the loader resolves them.
        texture->GetSubstanceMaterialReference() = PPtr<ProceduralMaterial>(material);
        texture->SetOwnerMaterial(material->GetInstanceID());
        material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
        material->GetSubstancePackage().SetInstanceID(kPackage);
        material->SetShader(shader);
        material->SetTexture(FastPropertyName("_MainTex"), texture);
        texture->AwakeAfterLoad(kDefaultAwakeFromLoad);
        material->AwakeAfterLoad(kDefaultAwakeFromLoad);
        owned.insert(owned.begin(), {material, texture});
        return material;
    }

    // Frames until the material's generation is uploaded; the last frame.
    std::vector<UInt8> FramesUntilGenerated(mesa_frame_test::PlayerFrames& frames, ProceduralMaterial* material)
    {
        std::vector<UInt8> shot;
        for (int frame = 0; frame < 500; ++frame)
        {
            shot = frames.Frame();
            if (!material->IsProcessing() && !GetSubstanceSystem()->IsBusy())
                return frames.Frame();
        }
        ADD_FAILURE() << "the generation never arrived";
        return shot;
    }

    GfxDeviceGLES* gles = nullptr;
    std::vector<Object*> owned;
    mesa_rendering::TempFilePath file{"dazaz-procedural-mesa"};
};

TEST_F(ProceduralOnMesa, AScriptSetColourReachesTheQuadAfterARebuild)
{
    ShaderForm::SerializedProperty mainTex;
    mainTex.m_Name = "_MainTex";
    mainTex.m_Type = 4;
    mainTex.m_DefTexture.m_DefaultName = "white";
    mainTex.m_DefTexture.m_TexDim = 2;
    stored_shader_test::StoredShader storedShader =
        stored_shader_test::GlslShader("Test/Procedural", kTexturedProgram, {mainTex});
    Shader* shader = mesa_rendering::LoadStoredShader(storedShader, file.path());
    ASSERT_NE(nullptr, shader);
    owned.push_back(shader);
    ProceduralMaterial* material = LoadMaterial(shader);
    ASSERT_FALSE(material->IsBroken());

    auto* mesh = managed_quad_mesh::MakeQuad();
    owned.insert(owned.begin(), static_cast<Object*>(GetCachedNativePtr(mesh)));
    Transform* quad = Make("Quad", nullptr, Vector3f(0, 0, 2));
    MeshFilter* filter = CreateObject<MeshFilter>();
    quad->GetGameObject().AddComponentInternal(filter);
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    quad->GetGameObject().AddComponentInternal(renderer);
    Wrap<DazazEngine::MeshFilter>(filter)->set_sharedMesh(mesh);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    Transform* eye = Make("Main Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->GetGameObject().AddComponentInternal(camera);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));

    mesa_frame_test::PlayerFrames frames;
    // The frame hooks were reset for the player's own; the module's update
    // joins them as at start-up.
    ProceduralMaterial::InitializeClass();
    LogCapture log;
    std::vector<UInt8> shot = FramesUntilGenerated(frames, material);
    ASSERT_EQ(size_t(kSize) * kSize * 4, shot.size());
    mesa_rendering::ExpectPixelNear(shot, kSize, kSize / 2, kSize / 2, 255, 0, 0);
    mesa_rendering::ExpectPixelNear(shot, kSize, 0, 0, 0, 0, 0);

    // The script's side: a new colour and a rebuild.
    auto* managed = Wrap<DazazEngine::ProceduralMaterial>(material);
    managed->SetProceduralColor(System::String::New("color"), DazazEngine::Color{0.0f, 1.0f, 0.5f, 1.0f});
    managed->RebuildTextures();
    EXPECT_TRUE(managed->get_isProcessing());
    shot = FramesUntilGenerated(frames, material);
    ASSERT_EQ(size_t(kSize) * kSize * 4, shot.size());
    mesa_rendering::ExpectPixelNear(shot, kSize, kSize / 2, kSize / 2, 0, 255, 128);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace procedural_on_mesa_tests
