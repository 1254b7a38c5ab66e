// End to end on the real device: a procedural material and its texture read
// from bytes their own writer made, over a kit package of the test writer,
// on a quad a mesh renderer draws in the player loop. A script sets the
// colour input and rebuilds; the next frames show the colour the kit
// derives from it.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Camera/Camera.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GfxDeviceGLESWithLostFrame.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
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

    // The material on a quad at the centre of the view of a camera that
    // clears to black, drawn with a shader sampling its texture's centre.
    ProceduralMaterial* MaterialOnAQuad()
    {
        ShaderForm::SerializedProperty mainTex;
        mainTex.m_Name = "_MainTex";
        mainTex.m_Type = 4;
        mainTex.m_DefTexture.m_DefaultName = "white";
        mainTex.m_DefTexture.m_TexDim = 2;
        stored_shader_test::StoredShader storedShader =
            stored_shader_test::GlslShader("Test/Procedural", kTexturedProgram, {mainTex});
        Shader* shader = mesa_rendering::LoadStoredShader(storedShader, file.path());
        if (shader == nullptr)
            return nullptr;
        owned.push_back(shader);
        ProceduralMaterial* material = LoadMaterial(shader);
        EXPECT_FALSE(material->IsBroken());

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
        return material;
    }

    GfxDeviceGLES* gles = nullptr;
    std::vector<Object*> owned;
    mesa_rendering::TempFilePath file{"dazaz-procedural-mesa"};
};

TEST_F(ProceduralOnMesa, AScriptSetColourReachesTheQuadAfterARebuild)
{
    ProceduralMaterial* material = MaterialOnAQuad();
    ASSERT_NE(nullptr, material);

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

// A context lost between frames takes the textures' pixels with it. The
// frame that finds the device's state invalid asks the shell, which says the
// context was lost: the device is set up again and reloads its resources,
// so the procedural texture generates and uploads its pixels anew and the
// render texture in use is made again at once; shaders are said not to
// reload.
TEST_F(ProceduralOnMesa, AfterALostContextTheProceduralTextureAndARenderTextureAreMadeAgain)
{
    // The device whose frame state reads invalid when the test says so, with
    // the texture layer's own reload as the player installs it.
    RenderTexture::InstallBackBufferActivation();
    DestroyGfxDevice();
    ResetGraphicsCaps();
    auto* lost = NewWithLabel<gles_lost_frame::GfxDeviceGLESWithLostFrame>(kMemGfxDevice);
    lost->invalid = false;
    ASSERT_TRUE(lost->Init(3));
    SetRealGfxDevice(lost);
    SetGfxDevice(lost);
    gles = lost;
    CreateRenderSurfaceMap();
    ASSERT_TRUE(static_cast<eagl::Context*>(GetDefaultMasterContext())->RenderbufferStorage(kSize, kSize));
    gles->SetBackBufferSize(kSize, kSize);
    GetGfxShellServices().isContextLost = &gles_lost_frame::AnswerContextLost;
    gles_lost_frame::gContextLost = gles_lost_frame::ContextLostAnswer();
    gles_lost_frame::gContextLost.lost = true;

    ProceduralMaterial* material = MaterialOnAQuad();
    ASSERT_NE(nullptr, material);
    RenderTexture* target = CreateObject<RenderTexture>();
    owned.push_back(target);
    target->Reset();
    target->SetWidth(8);
    target->SetHeight(8);
    target->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    RenderTexture::SetActive(target, 0, -1, 0, 0);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    ASSERT_TRUE(target->IsCreated());

    mesa_frame_test::PlayerFrames frames;
    ProceduralMaterial::InitializeClass();
    LogCapture log;
    std::vector<UInt8> shot = FramesUntilGenerated(frames, material);
    mesa_rendering::ExpectPixelNear(shot, kSize, kSize / 2, kSize / 2, 255, 0, 0);

    // What the lost context leaves: the texture's pixels are gone, every
    // level of them.
    ProceduralTexture* texture = material->GetTextures()[0];
    ASSERT_NE(nullptr, texture);
    const TextureRecordGLES* record = FindTextureRecordGLES(texture->GetTextureID());
    ASSERT_NE(nullptr, record);
    ASSERT_NE(0u, record->name);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, record->name);
    const std::vector<UInt8> black(size_t(record->width) * record->height * 4, 0);
    for (int level = 0; level < record->mipCount; ++level)
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, std::max(record->width >> level, 1),
                        std::max(record->height >> level, 1), GL_RGBA, GL_UNSIGNED_BYTE, black.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    ASSERT_EQ(GLenum(GL_NO_ERROR), glGetError());
    shot = frames.Frame();
    mesa_rendering::ExpectPixelNear(shot, kSize, kSize / 2, kSize / 2, 0, 0, 0);

    lost->invalid = true;
    shot = frames.Frame();
    EXPECT_EQ(1, gles_lost_frame::gContextLost.asked);
    EXPECT_TRUE(target->IsCreated()) << "made again without waiting for its next use";
    shot = FramesUntilGenerated(frames, material);
    mesa_rendering::ExpectPixelNear(shot, kSize, kSize / 2, kSize / 2, 255, 0, 0);
    EXPECT_EQ(1, log.CountMessages("Cannot reload shaders on this platform", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    SetGfxTextureReloader(nullptr);
    SetBackBufferActivation(nullptr);
}
} // namespace procedural_on_mesa_tests
