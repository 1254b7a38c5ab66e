/*
 * Drives the script-facing graphics classes (materials, property blocks, shaders, textures,
 * compute buffers, cameras, immediate mode and draw calls) and checks what arrives in the engine
 * behind them. Calls go through the managed wrappers or straight through internal-call signatures,
 * and the effects are read from the native object, the queue of one-frame renderers, the captured
 * log or a recording device. That device stands in for the GPU: it stores uploads, copies, render
 * targets and draws so that a test can compare them. Many tests follow one pattern: store a good
 * value, offer a bad one, then check for one warning or exception and for the good value still in
 * place. Capabilities and managers are global state, so tests switch them on for their own needs
 * and put back what the fixture does not reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Batching/InstancedMeshRenderers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraSettingsReads.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/CoreBindings/RenderingCommandBuffer.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/TextureSheetBinding.h"
#include "Runtime/GraphicsBindings/ComputeBufferRecords.h"
#include "Runtime/GraphicsBindings/ShaderValueBindings.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/tests/ShaderSheetTestSupport.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/modules/IPhysics2D.h"
#include "Runtime/core/modules/IRaycast.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Camera.h"
#include "managed/engine/ComputeBuffer.h"
#include "managed/engine/GL.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Material.h"
#include "managed/engine/MaterialPropertyBlock.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/RenderBuffer.h"
#include "managed/engine/RenderingTypes.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/HostileValueTable.h"
#include "tests/support/LateInternalCallSlots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/NulStringTable.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace graphics_bindings_tests
{
using namespace shader_form_test;
using System::String;
using ro2ded::operator""_s;
using FloatList = System::Collections::Generic::List<float>;

// A shader device that remembers what compute-buffer uploads moved.
class ComputeRecordingDevice : public RecordingShaderDevice
{
public:
    // One store serves all buffers, as the id is ignored: an upload to a second buffer replaces
    // the bytes of the first. Tests that read back therefore work on one buffer at a time.
    void SetComputeBufferData(ComputeBufferID, const void* data, size_t size) override
    {
        lastUploadBytes = size;
        const UInt8* bytes = static_cast<const UInt8*>(data);
        stored.assign(bytes, bytes + size);
    }
    // Copies no more than was uploaded, so a request larger than the stored bytes leaves the tail
    // of the destination as it was. The size asked for is noted before that limit is applied.
    void GetComputeBufferData(ComputeBufferID, void* destination, size_t size) override
    {
        lastDownloadBytes = size;
        std::memcpy(destination, stored.data(), std::min(size, stored.size()));
    }
    void SetComputeBufferCounterValue(ComputeBufferID id, UInt32 value) override
    {
        counterResets.push_back({id, value});
    }
    void SetRandomWriteTargetTexture(int index, TextureID texture) override
    {
        randomWriteTextures.push_back({index, texture});
    }
    RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int depth,
                                                 TextureDimension dim, RenderTextureFormat format,
                                                 UInt32 createFlags) override
    {
        // Counted first, then passed on, so the surface is really made. A test can thus tell that
        // binding a texture did not create it, while creating it still works.
        ++colorSurfacesMade;
        return RecordingShaderDevice::CreateRenderColorSurface(textureID, width, height, samples, depth, dim, format,
                                                               createFlags);
    }
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceMipCount, int sourceX,
                           int sourceY, int width, int height, TextureID destination, int destinationElement,
                           int destinationMip, int destinationMipCount, int destinationX, int destinationY) override
    {
        // One copy is flattened into fourteen numbers: texture, element, mip, mip count, x, y,
        // width and height of the source, then texture, element, mip, mip count, x and y of the
        // destination. Expected values must be listed in this order.
        regionCopies.push_back({int(source.m_ID), sourceElement, sourceMip, sourceMipCount, sourceX, sourceY, width,
                                height, int(destination.m_ID), destinationElement, destinationMip, destinationMipCount,
                                destinationX, destinationY});
    }
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int sourceMipCount,
                            TextureID destination, int destinationElement, int destinationMip,
                            int destinationMipCount) override
    {
        // Eight numbers: texture, element, mip and mip count of the source, then the same four of
        // the destination. Index 4 is the destination texture and index 5 its element.
        elementCopies.push_back({int(source.m_ID), sourceElement, sourceMip, sourceMipCount, int(destination.m_ID),
                                 destinationElement, destinationMip, destinationMipCount});
    }
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override
    {
        // The setup is copied, so it can be read after the caller's own has gone. The counter lets
        // a test prove that a refused selection did not get as far as the device.
        lastTargets = setup;
        ++renderTargetSets;
    }
    void SetViewport(const GfxRect& rect) override { viewport = rect; }
    void ImmediateTexCoord(int unit, float x, float y, float z) override
    {
        // Unit, x and y are kept; z is left out of the record but still reaches the base class,
        // which keeps the immediate-mode state going.
        taps.push_back({float(unit), x, y});
        RecordingShaderDevice::ImmediateTexCoord(unit, x, y, z);
    }
    void ImmediateVertex(float x, float y, float z) override
    {
        corners.push_back({x, y, z});
        RecordingShaderDevice::ImmediateVertex(x, y, z);
    }
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID args, UInt32 offset) override
    {
        indirectDraws.push_back({int(topology), int(args), int(offset)});
    }
    // The first words of the fragment program's prepared values.
    void SetShadersThreadable(GpuProgram* const programs[6], const GpuProgramParameters* const params[6],
                              const UInt8* const values[6]) override
    {
        // The base class runs first; then the first five words of the values of program slot 2,
        // the fragment program, are kept. They stay zero when that slot has no values, so a
        // comparison never sees words of an earlier call.
        RecordingShaderDevice::SetShadersThreadable(programs, params, values);
        fragmentWords.assign(5, 0);
        if (values[2] != nullptr)
            std::memcpy(fragmentWords.data(), values[2], 5 * sizeof(UInt32));
    }
    std::vector<UInt32> fragmentWords;
    std::vector<std::vector<int>> regionCopies;
    std::vector<std::vector<int>> elementCopies;
    std::vector<std::vector<int>> indirectDraws;
    std::vector<std::vector<float>> taps;
    std::vector<std::vector<float>> corners;
    GfxRenderTargetSetup lastTargets;
    GfxRect viewport{};
    int colorSurfacesMade = 0;
    // Makes a surface owned by the caller the back buffer's colour, which is what makes the engine
    // accept it as a known surface. The caller passes null before its surface goes out of scope.
    void UseBackBufferColor(RenderSurfaceBase* surface) { m_BackBufferColor = RenderSurfaceHandle(surface); }
    size_t lastUploadBytes = 0;
    size_t lastDownloadBytes = 0;
    std::vector<UInt8> stored;
    std::vector<std::pair<int, TextureID>> randomWriteTextures;
    std::vector<std::pair<ComputeBufferID, UInt32>> counterResets;
};

// Counts the messages that contain the text, whatever their type. A message holding it twice
// counts once, so the result is a number of log lines.
int CountLogged(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const LogCapture::Message& message : log.messages)
        count += message.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// Starts the engine world with a recording device and the shader tables, and hands out a small
// shader and materials made from it. Materials made through MakeMaterial are deleted in TearDown;
// what a test creates by other means it has to release itself.
class GraphicsBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // Names, keywords and tags are looked up by shaders and materials alike, so their tables
        // have to stand before the shader globals are initialised.
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        SetTestCaps();
        // The recording device keeps compute buffers, as a device with
        // compute shaders does.
        GetGraphicsCaps().supportsComputeShaders = 1;
        // The fixture keeps a plain pointer; the device is freed by DestroyGfxDevice in TearDown.
        // It is set as both the real and the current device, so calls that go to either one are
        // recorded.
        device = NewWithLabel<ComputeRecordingDevice>(kMemGfxDevice);
        SetRealGfxDevice(device);
        SetGfxDevice(device);
        ShaderForm::InitializeGlobals();
    }
    void TearDown() override
    {
        shader_sheet_test::LoadColorSpaceSettings(settings, -1);
        // Materials first, then the shader they point at, then the pass context and the device.
        // Taking the device away earlier would leave the objects nothing to release their
        // resources to.
        for (Material* material : materials)
            Object::Delete(material);
        Shader::CleanupDefaults();
        if (shader != nullptr)
            Object::Delete(shader);
        ShaderPassContext::DestroyGlobal();
        DestroyGfxDevice();
        ResetGraphicsCaps();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
        EngineWorldTest::TearDown();
    }

    // A shader declaring colour "_Color" and float "_Glossiness", made once.
    Shader* GetShader()
    {
        // Made on first use and shared by the materials of one test, so a setting on the shader
        // itself, such as its maximum LOD, is seen by all of them.
        if (shader == nullptr)
        {
            ShaderForm::SerializedShader form;
            form.m_Name = "Custom/Lit";
            ShaderForm::SerializedProperty color;
            color.m_Name = "_Color";
            color.m_Type = 0;
            ShaderForm::SerializedProperty gloss;
            gloss.m_Name = "_Glossiness";
            gloss.m_Type = 2;
            form.m_PropInfo.m_Props = {color, gloss};
            form.m_SubShaders = {SubShaderOf({NormalPass("A")})};
            shader = NewParsedShader(form);
        }
        return shader;
    }

    DazazEngine::Material* MakeMaterial()
    {
        // The constructor makes the engine material too. It is noted in the list for TearDown, so
        // a test that deletes it itself has to take it out of the list first.
        auto* managed =
            ro2ded::New<DazazEngine::Material>(static_cast<DazazEngine::Shader*>(GetScriptingWrapper(GetShader())));
        materials.push_back(static_cast<Material*>(managed->GetCachedPtr()));
        return managed;
    }

    // Goes through the same call a script uses, so the ids in these tests are the ones the managed
    // setters and getters work with.
    static int32_t Id(const char* name) { return DazazEngine::Shader::PropertyToID(String::New(name)); }

    ComputeRecordingDevice* device = nullptr;
    Shader* shader = nullptr;
    std::vector<Material*> materials;
    PlayerSettings* settings = nullptr;
};

// The shorter texture forms a script constructs through the class record
// make a texture of the size given (the longer form's defaults for the rest).
TEST_F(GraphicsBindingsTest, TheShorterTextureConstructorsMakeATextureOfTheGivenSize)
{
    using managed_member_table::ClassNamed;
    // A device on which every shape can be made.
    GraphicsCaps& caps = GetGraphicsCaps();
    // A copy of the whole record, put back at the end, since the forms below need several
    // capabilities raised at once.
    const GraphicsCaps saved = caps;
    caps.supports2DArrayTextures = true;
    caps.supportsCubemapArrayTextures = true;
    caps.maxTextureArraySlices = 16;
    caps.supportsSparseTextures = true;
    // Format 4 is the one passed to each of the forms below, so it is the one that has to be
    // supported.
    caps.supportsTextureFormat[4] = true;
    auto i32 = [](int32_t v) { return ro2ded::Box(v); };
    Ro2DedObject* no = ro2ded::Box(false);
    // Arguments as a script would box them, with the size to expect. Cube shapes take a single
    // edge length: 8 gives 8 x 8, while the 2D and 3D shapes take 8 and 4 apart.
    const struct Form
    {
        const char* className;
        std::vector<Ro2DedObject*> arguments;
        int32_t width, height;
    } forms[] = {
        {"DazazEngine.Texture2D", {i32(8), i32(4), i32(4), no, no}, 8, 4},
        {"DazazEngine.Cubemap", {i32(8), i32(4), no}, 8, 8},
        {"DazazEngine.CubemapArray", {i32(8), i32(2), i32(4), no}, 8, 8},
        {"DazazEngine.Texture2DArray", {i32(8), i32(4), i32(2), i32(4), no}, 8, 4},
        {"DazazEngine.Texture3D", {i32(8), i32(4), i32(2), i32(4), no}, 8, 4},
        {"DazazEngine.SparseTexture", {i32(8), i32(4), i32(4), i32(1)}, 8, 4},
    };
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.className);
        RuntimeClass* klass = ClassNamed(form.className);
        ASSERT_NE(nullptr, klass);
        // The constructor is chosen by the number of parameters alone, which is why the table has
        // to list an argument for each of them.
        const ro2ded::MethodInfo* constructor = nullptr;
        for (const ro2ded::MethodInfo* method : klass->methods)
            if (strcmp(method->name, ".ctor") == 0 && method->parameterCount == form.arguments.size())
                constructor = method;
        ASSERT_NE(nullptr, constructor);
        // The object is made first and the constructor is then called on it by hand, the way the
        // runtime does for a script.
        Ro2DedObject* texture = managed_member_table::DefaultReceiver(klass);
        std::string raised;
        managed_member_table::Call(constructor, texture, &raised, form.arguments);
        EXPECT_EQ("", raised);
        auto* made = reinterpret_cast<DazazEngine::Texture*>(texture);
        // True only with an engine texture behind the wrapper, so this fails when the constructor
        // returned quietly without making one.
        ASSERT_TRUE(DazazEngine::Object::ObjectToBool(made));
        EXPECT_EQ(form.width, made->get_width());
        EXPECT_EQ(form.height, made->get_height());
        DazazEngine::Object::ObjectDestroyImmediate(made);
    }
    caps = saved;
}

TEST_F(GraphicsBindingsTest, PropertyIdsAreStableAndNullIsMinusOne)
{
    // Asking twice for one name gives one id, and different names differ. Null has no id and
    // answers -1 without raising.
    EXPECT_EQ(Id("_Tint"), Id("_Tint"));
    EXPECT_NE(Id("_Tint"), Id("_Other"));
    EXPECT_EQ(-1, DazazEngine::Shader::PropertyToID(nullptr));
    // A shader made by scripts has no engine shader behind it.
    auto* unbound = ro2ded::New<DazazEngine::Shader>();
    ExpectManagedRaise<System::NullReferenceException>([&] { unbound->get_isSupported(); });
    EXPECT_EQ(nullptr, DazazEngine::Shader::Find("No/Such/Shader"_s));
}

TEST_F(GraphicsBindingsTest, MaterialNumbersAreFloatsAndColoursShareVectorStorage)
{
    DazazEngine::Material* material = MakeMaterial();
    // The property is declared as a float in the shader; an int set on it is converted on the way
    // in, so 3 reads back as 3.0.
    material->MaterialSetInt(Id("_Glossiness"), 3);
    EXPECT_EQ(3.0f, material->MaterialGetFloat("_Glossiness"_s));
    // Reading as an int cuts towards zero: 2.9 gives 2 and -2.9 gives -2. Values outside the range
    // end at its limits, 3e9 at 2147483647. The lowest int is written as a difference because its
    // digits alone do not fit the type.
    const struct
    {
        float stored;
        int32_t read;
    } cases[] = {{2.9f, 2}, {-2.9f, -2}, {0.5f, 0}, {3e9f, 2147483647}, {-1e10f, -2147483647 - 1}};
    for (const auto& c : cases)
    {
        material->MaterialSetFloat("_Glossiness"_s, c.stored);
        EXPECT_EQ(c.read, material->MaterialGetInt(Id("_Glossiness"))) << c.stored;
        // The global values go through the same table, so a material and a global must round and
        // clamp alike.
        DazazEngine::Shader::ShaderSetGlobalFloat("_Frame"_s, c.stored);
        EXPECT_EQ(c.read, DazazEngine::Shader::ShaderGetGlobalInt("_Frame"_s)) << c.stored;
    }
    material->MaterialSetColor(Id("_Color"), DazazEngine::Color{0.1f, 0.2f, 0.3f, 0.4f});
    // The colour is read once as a vector and once as a colour; equal components show that there
    // is one stored value behind both.
    const DazazEngine::Vector4 asVector = material->MaterialGetVector("_Color"_s);
    const DazazEngine::Color asColor = material->MaterialGetColor("_Color"_s);
    EXPECT_EQ(0.2f, asVector.y);
    EXPECT_EQ(asColor.b, asVector.z);
    EXPECT_EQ(0.4f, asColor.a);
}

// A colour that is not finite is refused with a warning naming the owner
// and the property; the stored colour stays.
TEST_F(GraphicsBindingsTest, NonFiniteMaterialColoursAreRefusedWithAWarning)
{
    DazazEngine::Material* material = MakeMaterial();
    // The warning names the material, so it gets a name that can be recognised in the line.
    material->set_name(String::New("Hull"));
    material->MaterialSetColor(Id("_Color"), DazazEngine::Color{0.1f, 0.2f, 0.3f, 0.4f});
    LogCapture log;
    // One bad component refuses the whole colour: red stays 0.1, and the finite green, blue and
    // alpha are not taken over either.
    material->MaterialSetColor(Id("_Color"), DazazEngine::Color{std::nanf(""), 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(0.1f, material->MaterialGetColor("_Color"_s).r);
    EXPECT_EQ(1, log.CountMessages("Material 'Hull': the colour _Color is left unchanged: (nan, 0.2, 0.3, 0.4) is not "
                                   "finite",
                                   kLogTypeWarning));

    auto* block = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    block->MaterialPropertyBlockSetColor("_Tint"_s, DazazEngine::Color{1.0f, 1.0f, 1.0f, INFINITY});
    // The block was empty before the call; a refused colour must not leave an entry behind, not
    // even an unset one.
    EXPECT_TRUE(block->get_isEmpty());
    EXPECT_EQ(1, log.CountMessages("MaterialPropertyBlock: the colour _Tint is left unchanged: (1, 1, 1, inf) is not "
                                   "finite",
                                   kLogTypeWarning));
    block->DestroyBlock();
    DazazEngine::Shader::ShaderSetGlobalColor("_Haze"_s, DazazEngine::Color{0.5f, 0.5f, 0.5f, 1.0f});
    DazazEngine::Shader::ShaderSetGlobalColor("_Haze"_s, DazazEngine::Color{0.5f, -INFINITY, 0.5f, 1.0f});
    // Green is the component that was infinite, so it is the one to look at: 0.5 is from the first
    // call.
    EXPECT_EQ(0.5f, DazazEngine::Shader::ShaderGetGlobalColor("_Haze"_s).g);
    EXPECT_EQ(1, log.CountMessages("Shader.SetGlobalColor: the colour _Haze is left unchanged: (0.5, -inf, 0.5, 1) is "
                                   "not finite",
                                   kLogTypeWarning));
}

// Numbers, vectors, matrices and texture placements that are not finite are
// refused with one warning naming the member and the value; what was stored
// stays, for a material and for the global values alike.
TEST_F(GraphicsBindingsTest, NonFiniteMaterialAndGlobalValuesAreRefused)
{
    DazazEngine::Material* material = MakeMaterial();
    // Each property gets a good value first, so that the refusals below can be told apart from a
    // property that was never set.
    material->MaterialSetFloat("_Glossiness"_s, 0.5f);
    material->MaterialSetVector("_Wind"_s, DazazEngine::Vector4{1, 2, 3, 4});
    material->MaterialSetTextureOffset("_MainTex"_s, DazazEngine::Vector2{0.25f, 0.5f});
    material->MaterialSetTextureScale("_MainTex"_s, DazazEngine::Vector2{2, 3});
    DazazEngine::Matrix4x4 matrix{};
    matrix.m[0] = 7.0f;
    material->MaterialSetMatrix("_Warp"_s, matrix);
    DazazEngine::Shader::ShaderSetGlobalFloat("_Fog"_s, 0.75f);
    DazazEngine::Shader::ShaderSetGlobalVector("_Sun"_s, DazazEngine::Vector4{5, 6, 7, 8});
    DazazEngine::Shader::ShaderSetGlobalMatrix("_World"_s, matrix);

    LogCapture log;
    DazazEngine::Matrix4x4 broken = matrix;
    // Element 5 is the sixth in storage order, row 1 and column 1. It shows as the sixth number of
    // the matrix in the message.
    broken.m[5] = NAN;
    material->MaterialSetFloat("_Glossiness"_s, NAN);
    // A finite value between two refused ones. It has to get through, and it must survive the
    // infinity that follows, so 3 is expected at the end and not the 0.5 set at the start.
    material->MaterialSetInt("_Glossiness"_s, 3);
    material->MaterialSetFloat("_Glossiness"_s, INFINITY);
    material->MaterialSetVector("_Wind"_s, DazazEngine::Vector4{1, -INFINITY, 3, 4});
    material->MaterialSetTextureOffset("_MainTex"_s, DazazEngine::Vector2{NAN, 0.0f});
    material->MaterialSetTextureScale("_MainTex"_s, DazazEngine::Vector2{1.0f, INFINITY});
    material->MaterialSetMatrix("_Warp"_s, broken);
    DazazEngine::Shader::ShaderSetGlobalFloat("_Fog"_s, -INFINITY);
    DazazEngine::Shader::ShaderSetGlobalVector("_Sun"_s, DazazEngine::Vector4{NAN, 6, 7, 8});
    DazazEngine::Shader::ShaderSetGlobalMatrix("_World"_s, broken);

    // The lines to expect, each once. NaN and infinity are separate lines for the float, which
    // shows that each refused call is reported for itself.
    const struct
    {
        const char* line;
    } refused[] = {
        {"Material.SetFloat(value): nan is not finite"},
        {"Material.SetFloat(value): inf is not finite"},
        {"Material.SetVector(value): (1, -inf, 3, 4) is not finite"},
        {"Material.SetTextureOffset(value): (nan, 0) is not finite"},
        {"Material.SetTextureScale(value): (1, inf) is not finite"},
        {"Shader.SetGlobalFloat(value): -inf is not finite"},
        {"Shader.SetGlobalVector(value): (nan, 6, 7, 8) is not finite"},
        {"Material.SetMatrix(value): (7, 0, 0, 0, 0, nan, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) is not finite"},
        {"Shader.SetGlobalMatrix(value): (7, 0, 0, 0, 0, nan, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) is not finite"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(1, log.CountMessages(r.line, kLogTypeWarning)) << r.line;

    EXPECT_EQ(3.0f, material->MaterialGetFloat("_Glossiness"_s));
    EXPECT_EQ(2.0f, material->MaterialGetVector("_Wind"_s).y);
    EXPECT_EQ(0.25f, material->MaterialGetTextureOffset("_MainTex"_s).x);
    EXPECT_EQ(3.0f, material->MaterialGetTextureScale("_MainTex"_s).y);
    EXPECT_EQ(7.0f, material->MaterialGetMatrix("_Warp"_s).m[0]);
    // Element 5 is where the broken matrix held its NaN. 0 there and 7 in element 0 mean that the
    // first matrix is still stored as a whole.
    EXPECT_EQ(0.0f, material->MaterialGetMatrix("_Warp"_s).m[5]);
    EXPECT_EQ(0.75f, DazazEngine::Shader::ShaderGetGlobalFloat("_Fog"_s));
    EXPECT_EQ(5.0f, DazazEngine::Shader::ShaderGetGlobalVector("_Sun"_s).x);
    EXPECT_EQ(0.0f, DazazEngine::Shader::ShaderGetGlobalMatrix("_World"_s).m[5]);
}

TEST_F(GraphicsBindingsTest, MaterialCreationAndPassErrorsAreLogged)
{
    LogCapture log;
    DazazEngine::Material* material = MakeMaterial();
    // The shader has one pass, so 0 is the only valid number. The message names the material, the
    // sub-shader and how many passes there are.
    EXPECT_FALSE(material->SetPass(5));
    EXPECT_EQ(1, CountLogged(log, "Trying to access pass 5, but material 'Custom/Lit' subshader (0) has only 1 valid "
                                  "passes."));
    // The first pass past the end and a negative pass are refused as well.
    EXPECT_FALSE(material->SetPass(1));
    EXPECT_EQ(1, CountLogged(log, "Trying to access pass 1,"));
    EXPECT_FALSE(material->SetPass(-1));
    EXPECT_EQ(1, CountLogged(log, "Trying to access pass -1,"));
    // Copying from null is logged and leaves the material alone, whereas making a material from a
    // null shader raises.
    material->CopyPropertiesFromMaterial(nullptr);
    EXPECT_EQ(1, CountLogged(log, "Trying to copy properties from null material."));
    ExpectManagedRaise<System::NullReferenceException>(
        [] { ro2ded::New<DazazEngine::Material>(static_cast<DazazEngine::Shader*>(nullptr)); });
}

// Names with a NUL are refused by the material and shader calls, never cut to
// the name before it: "_Main\0Tex" leaves "_Main" as it was.
TEST_F(GraphicsBindingsTest, MaterialAndShaderNamesHoldingANulAreRefusedNotCut)
{
    using namespace std::string_view_literals;
    using nul_strings::WithNul;
    DazazEngine::Material* material = MakeMaterial();
    // What must survive: a float under the part of the name before the NUL, a tag with a value and
    // an enabled keyword. A name cut at the NUL would hit one of these.
    material->MaterialSetFloat("_Main"_s, 1.0f);
    material->SetOverrideTag("RenderType"_s, "Opaque"_s);
    material->EnableKeyword("A_ON"_s);
    // The real name of the shader, so that with a NUL and a letter added a cut name would find it.
    // The expected null proves that no cut took place.
    const std::string shaderName = material->get_shader()->get_name()->ToUtf8();
    // Start values that differ from the expected answers (-1, "none" and false), so a call that
    // never wrote its result is noticed.
    int32_t id = 0;
    System::String* tag = nullptr;
    bool answer = true;
    // Each row gives the member and parameter named in the message, the call, and a check made
    // after it. A material float set by name is reported under Shader.PropertyToID, because that
    // is where the name is turned into an id.
    nul_strings::ExpectRefused({
        {"Shader.PropertyToID", "name", [&] { id = DazazEngine::Shader::PropertyToID(WithNul("_Main\0Tex"sv)); },
         [&] { EXPECT_EQ(-1, id); }},
        {"Shader.PropertyToID", "name", [&] { material->MaterialSetFloat(WithNul("_Main\0Tex"sv), 5.0f); },
         [&] { EXPECT_EQ(1.0f, material->MaterialGetFloat("_Main"_s)); }},
        {"Shader.Find",
         "name",
         [&] { EXPECT_EQ(nullptr, DazazEngine::Shader::Find(WithNul(shaderName + std::string("\0x", 2)))); },
         {}},
        {"Material.FindPass", "name", [&] { id = material->FindPass(WithNul("A\0B"sv)); }, [&] { EXPECT_EQ(-1, id); }},
        {"Material.EnableKeyword", "keyword", [&] { material->EnableKeyword(WithNul("B_ON\0X"sv)); },
         [&] { EXPECT_FALSE(material->IsKeywordEnabled("B_ON"_s)); }},
        {"Material.DisableKeyword", "keyword", [&] { material->DisableKeyword(WithNul("A_ON\0X"sv)); },
         [&] { EXPECT_TRUE(material->IsKeywordEnabled("A_ON"_s)); }},
        {"Material.IsKeywordEnabled", "keyword", [&] { answer = material->IsKeywordEnabled(WithNul("A_ON\0X"sv)); },
         [&] { EXPECT_FALSE(answer); }},
        {"Material.SetOverrideTag", "tag", [&] { material->SetOverrideTag(WithNul("RenderType\0X"sv), ""_s); },
         [&] { EXPECT_EQ("Opaque"_s->View(), material->GetTag("RenderType"_s, false, "none"_s)->View()); }},
        {"Material.SetOverrideTag", "value", [&] { material->SetOverrideTag("RenderType"_s, WithNul("A\0B"sv)); },
         [&] { EXPECT_EQ("Opaque"_s->View(), material->GetTag("RenderType"_s, false, "none"_s)->View()); }},
        {"Material.GetTag", "tag", [&] { tag = material->GetTag(WithNul("RenderType\0X"sv), false, "none"_s); },
         [&] { EXPECT_EQ("none"_s->View(), tag->View()); }},
        {"Material.SetShaderPassEnabled", "pass name",
         [&] { material->SetShaderPassEnabled(WithNul("ShadowCaster\0X"sv), false); },
         [&] { EXPECT_TRUE(material->GetShaderPassEnabled("ShadowCaster"_s)); }},
        {"Shader.EnableKeyword", "keyword", [&] { DazazEngine::Shader::EnableKeyword(WithNul("G_ON\0X"sv)); },
         [&] { EXPECT_FALSE(DazazEngine::Shader::IsKeywordEnabled("G_ON"_s)); }},
    });
}

TEST_F(GraphicsBindingsTest, MaterialPassesPassTypesTagsKeywordsAndGIFlagsThroughTheScriptCalls)
{
    DazazEngine::Material* material = MakeMaterial();
    EXPECT_EQ("A"_s->View(), material->GetPassName(0)->View());
    EXPECT_EQ(0, material->FindPass("A"_s));
    EXPECT_EQ(-1, material->FindPass("a"_s)); // letter case counts
    EXPECT_EQ(-1, material->FindPass("B"_s));

    // A pass type that was never mentioned counts as enabled.
    EXPECT_TRUE(material->GetShaderPassEnabled("ShadowCaster"_s));
    material->SetShaderPassEnabled("ShadowCaster"_s, false);
    // Disabled twice but enabled once below: the setting is a flag and not a count, so one call is
    // enough to bring it back.
    material->SetShaderPassEnabled("ShadowCaster"_s, false);
    EXPECT_FALSE(material->GetShaderPassEnabled("ShadowCaster"_s));
    EXPECT_TRUE(material->GetShaderPassEnabled("Always"_s));
    material->SetShaderPassEnabled("ShadowCaster"_s, true);
    EXPECT_TRUE(material->GetShaderPassEnabled("ShadowCaster"_s));

    material->SetOverrideTag("RenderType"_s, "Opaque"_s);
    EXPECT_EQ("Opaque"_s->View(), material->GetTag("RenderType"_s, false, "none"_s)->View());
    material->SetOverrideTag("RenderType"_s, ""_s); // an empty value removes it
    EXPECT_EQ("none"_s->View(), material->GetTag("RenderType"_s, false, "none"_s)->View());

    // Given in the order B, A and read back as A, B: the getter answers in sorted order, not in
    // the order of the assignment.
    auto* keywords = System::ArrayOf<System::String*>::New(2);
    keywords->Data()[0] = "B_ON"_s;
    keywords->Data()[1] = "A_ON"_s;
    material->set_shaderKeywords(keywords);
    EXPECT_TRUE(material->IsKeywordEnabled("A_ON"_s));
    EXPECT_TRUE(material->IsKeywordEnabled("B_ON"_s));
    auto* stored = material->get_shaderKeywords();
    ASSERT_EQ(2, stored->get_Length());
    EXPECT_EQ("A_ON"_s->View(), stored->Data()[0]->View());
    EXPECT_EQ("B_ON"_s->View(), stored->Data()[1]->View());

    material->set_globalIlluminationFlags(2);
    EXPECT_EQ(2, material->get_globalIlluminationFlags());
    material->set_doubleSidedGI(true);
    EXPECT_TRUE(material->get_doubleSidedGI());
    material->set_doubleSidedGI(false);
    EXPECT_FALSE(material->get_doubleSidedGI());

    DazazEngine::Shader* shader = material->get_shader();
    // Set through the material's shader and read from the engine shader: there is one shader
    // behind both, so the limit holds for other materials using it too.
    shader->set_maximumLOD(300);
    EXPECT_EQ(300, shader->get_maximumLOD());
    EXPECT_EQ(300, GetShader()->GetMaximumLOD());
}

TEST_F(GraphicsBindingsTest, PropertyBlockColoursConvertOnlyInLinearSpace)
{
    // Colour space 1 is linear: 0.5 goes through the sRGB curve, ((0.5 + 0.055) / 1.055) ^ 2.4 =
    // 0.214. Above 1 a plain power takes over, 2 ^ 2.2 = 4.595, and 1 stays 1. In space 0 the
    // numbers are stored as given.
    const struct
    {
        int colorSpace;
        float given;
        float stored;
    } cases[] = {{1, 0.5f, 0.21404f}, {1, 2.0f, 4.5948f}, {1, 1.0f, 1.0f}, {0, 0.5f, 0.5f}, {0, 2.0f, 2.0f}};
    for (const auto& c : cases)
    {
        shader_sheet_test::LoadColorSpaceSettings(settings, c.colorSpace);
        auto* block = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
        block->MaterialPropertyBlockSetColor("_Tint"_s, DazazEngine::Color{c.given, c.given, c.given, 0.5f});
        // Read as a vector to see the stored numbers; the getter for vectors does not convert them
        // back.
        const DazazEngine::Vector4 read = block->MaterialPropertyBlockGetVector(Id("_Tint"));
        EXPECT_NEAR(c.stored, read.x, 1e-3f) << c.colorSpace << " " << c.given;
        // Alpha is not a colour channel and is stored as given in both spaces.
        EXPECT_EQ(0.5f, read.w);
        block->DestroyBlock();
    }
}

TEST_F(GraphicsBindingsTest, PropertyBlockLifeAndTextureChecks)
{
    auto* block = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    EXPECT_TRUE(block->get_isEmpty());
    // Reading a property that was never set gives 0 and raises nothing.
    EXPECT_EQ(0.0f, block->MaterialPropertyBlockGetFloat("_Never"_s));
    block->MaterialPropertyBlockSetFloat("_Value"_s, 2.0f);
    EXPECT_FALSE(block->get_isEmpty());
    block->Clear();
    EXPECT_TRUE(block->get_isEmpty());
    {
        // Values that are not finite are refused, as a material refuses them.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // One infinite element in an otherwise zero matrix is enough to refuse the whole matrix.
        DazazEngine::Matrix4x4 matrix{};
        matrix.At(2, 1) = std::numeric_limits<float>::infinity();
        LogCapture log;
        block->MaterialPropertyBlockSetFloat("_Value"_s, nan);
        block->MaterialPropertyBlockSetVector("_Value"_s, DazazEngine::Vector4{0, nan, 0, 0});
        block->MaterialPropertyBlockSetMatrix("_Value"_s, matrix);
        // The block was cleared just before, so it is still empty when none of the three calls
        // stored anything.
        EXPECT_TRUE(block->get_isEmpty());
        EXPECT_EQ(1, CountLogged(log, "MaterialPropertyBlock.SetFloat(value): nan is not finite"));
        EXPECT_EQ(1, CountLogged(log, "MaterialPropertyBlock.SetVector(value): "));
        EXPECT_EQ(1, CountLogged(log, "MaterialPropertyBlock.SetMatrix(value): "));
    }

    // A wrapper whose engine texture is gone: the block refuses it, a
    // material takes it as no texture.
    auto* destroyed = ro2ded::New<DazazEngine::Texture2D>();
    ExpectManagedRaise<System::ArgumentNullException>(
        [&] { block->MaterialPropertyBlockSetTexture("_MainTex"_s, destroyed); });
    EXPECT_TRUE(block->get_isEmpty());
    DazazEngine::Material* material = MakeMaterial();
    material->MaterialSetTexture("_MainTex"_s, destroyed);
    EXPECT_EQ(nullptr, material->MaterialGetTexture("_MainTex"_s));

    // Releasing twice frees once: the second call finds the pointer cleared.
    block->DestroyBlock();
    EXPECT_EQ(nullptr, block->m_Ptr.m_value);
    block->DestroyBlock();
    // After the release the wrapper has no engine block, and using it raises instead of reading
    // freed memory.
    ExpectManagedRaise<System::NullReferenceException>([&] { block->get_isEmpty(); });
}

// An array holding an element that is not finite is refused whole, on a
// material, a property block and the global values alike; the stored array
// stays.
TEST_F(GraphicsBindingsTest, ArrayPropertiesWithElementsThatAreNotFiniteAreRefused)
{
    DazazEngine::Material* material = MakeMaterial();
    auto* block = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    // New arrays are zeroed, so the good one holds three zeros. The NaN goes to index 2, the same
    // place that is read at the end: 0 there means the first array stayed.
    auto* good = System::ArrayOf<float>::New(3);
    auto* bad = System::ArrayOf<float>::New(3);
    bad->Data()[2] = NAN;
    auto* colors = System::ArrayOf<DazazEngine::Color>::New(2);
    colors->Data()[1] = DazazEngine::Color{0, INFINITY, 0, 1};
    auto* matrices = System::ArrayOf<DazazEngine::Matrix4x4>::New(2);
    matrices->Data()[1].m[7] = -INFINITY;
    // Stored before the log capture starts. The tints and the bones are not stored beforehand, so
    // they have to read back as null once they are refused.
    material->MaterialSetFloatArray("_Weights"_s, good);
    block->MaterialPropertyBlockSetFloatArray("_Weights"_s, good);
    DazazEngine::Shader::SetGlobalFloatArray("_GlobalWeights"_s, good);

    LogCapture log;
    material->MaterialSetFloatArray("_Weights"_s, bad);
    material->MaterialSetColorArray("_Tints"_s, colors);
    block->MaterialPropertyBlockSetFloatArray("_Weights"_s, bad);
    block->MaterialPropertyBlockSetMatrixArray("_Bones"_s, matrices);
    DazazEngine::Shader::SetGlobalFloatArray("_GlobalWeights"_s, bad);
    // The message names the first bad element by its index, which is what a script author needs in
    // a long array.
    for (const char* line :
         {"Material.SetFloatArray(values[2]): nan is not finite", "Material.SetColorArray(values[1]): (0, inf, 0, 1)",
          "MaterialPropertyBlock.SetFloatArray(values[2]): nan",
          "MaterialPropertyBlock.SetMatrixArray(values[1]): ", "Shader.SetGlobalFloatArray(values[2]): nan"})
        EXPECT_EQ(1, CountLogged(log, line)) << line;
    EXPECT_EQ(0.0f, material->MaterialGetFloatArray("_Weights"_s)->Data()[2]);
    EXPECT_EQ(nullptr, material->MaterialGetColorArray("_Tints"_s));
    EXPECT_EQ(0.0f, block->MaterialPropertyBlockGetFloatArray("_Weights"_s)->Data()[2]);
    EXPECT_EQ(nullptr, block->MaterialPropertyBlockGetMatrixArray("_Bones"_s));
    EXPECT_EQ(0.0f, DazazEngine::Shader::GetGlobalFloatArray("_GlobalWeights"_s)->Data()[2]);
}

TEST_F(GraphicsBindingsTest, ArrayPropertiesKeepTheirFirstSizeAndCapAt1023)
{
    LogCapture log;
    DazazEngine::Material* material = MakeMaterial();
    // The first array fixes the size of the property at 3. Five values later on are cut to the
    // first three, 10, 11 and 12, so index 2 reads 12.
    auto* three = System::ArrayOf<float>::New(3);
    auto* five = System::ArrayOf<float>::New(5);
    for (int i = 0; i < 5; ++i)
        five->Data()[i] = float(i + 10);
    material->MaterialSetFloatArray("_Weights"_s, three);
    material->MaterialSetFloatArray("_Weights"_s, five);
    EXPECT_EQ(1, CountLogged(log, "Property (_Weights) exceeds previous array size (5 vs 3). Cap to previous size."));
    System::ArrayOf<float>* read = material->MaterialGetFloatArray("_Weights"_s);
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(3, read->get_Length());
    EXPECT_EQ(12.0f, read->Data()[2]);

    auto* block = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    // A first assignment above the limit is cut as well: 2000 elements become 1023, and the
    // property keeps that size.
    block->MaterialPropertyBlockSetVectorArray("_Many"_s, System::ArrayOf<DazazEngine::Vector4>::New(2000));
    EXPECT_EQ(1, CountLogged(log, "Property (_Many) exceeds maximum allowed array size (2000). Cap to (1023)."));
    EXPECT_EQ(1023, block->MaterialPropertyBlockGetVectorArray("_Many"_s)->get_Length());

    EXPECT_EQ(nullptr, DazazEngine::Shader::GetGlobalFloatArray("_NeverSet"_s));
    // The form that fills a list leaves it empty for a property that was never set, where the form
    // that returns an array answers null.
    auto* filled = ro2ded::New<FloatList>();
    DazazEngine::Shader::GetGlobalFloatArray("_NeverSet"_s, filled);
    EXPECT_EQ(0, filled->get_Count());
    // A list with room for 2 has to grow for 3 elements, and it grows to exactly 3, not to the
    // next doubling.
    auto* small = ro2ded::New<FloatList>(2);
    material->MaterialGetFloatArray("_Weights"_s, small);
    EXPECT_EQ(3, small->get_Count());
    EXPECT_EQ(3, small->get_Capacity());
}

TEST_F(GraphicsBindingsTest, ListSettersSendOnlyTheCountAndRefuseEmptyLists)
{
    auto* block = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    // A new list has neither elements nor room for any; the same list is emptied again below to
    // cover the other way of having no elements.
    auto* fresh = ro2ded::New<FloatList>();
    ExpectManagedRaise<System::ArgumentException>([&]
                                                  { block->MaterialPropertyBlockSetFloatArray("_Values"_s, fresh); });
    // Emptied: capacity above 0, count 0.
    fresh->Add(1.0f);
    fresh->RemoveAt(0);
    ExpectManagedRaise<System::ArgumentException>([&]
                                                  { block->MaterialPropertyBlockSetFloatArray("_Values"_s, fresh); });
    // A missing list and an empty list are told apart: null raises ArgumentNullException, no
    // elements raises ArgumentException.
    ExpectManagedRaise<System::ArgumentNullException>(
        [&] { DazazEngine::Shader::SetGlobalFloatArray("_Values"_s, static_cast<FloatList*>(nullptr)); });
    EXPECT_TRUE(block->get_isEmpty());

    // Room for 8 but 2 elements. The array behind the list is longer than its contents, so sending
    // that array whole would store eight values, six of them meaningless.
    auto* list = ro2ded::New<FloatList>(8);
    list->Add(4.0f);
    list->Add(5.0f);
    block->MaterialPropertyBlockSetFloatArray("_Values"_s, list);
    System::ArrayOf<float>* read = block->MaterialPropertyBlockGetFloatArray("_Values"_s);
    ASSERT_EQ(2, read->get_Length());
    EXPECT_EQ(5.0f, read->Data()[1]);
}

TEST_F(GraphicsBindingsTest, GlobalValuesAndTheKeywordLimit)
{
    // An int set globally is stored as a float, so it can be read through the float getter, here
    // by id and not by name.
    DazazEngine::Shader::ShaderSetGlobalInt("_Frame"_s, 7);
    EXPECT_EQ(7.0f, DazazEngine::Shader::ShaderGetGlobalFloat(Id("_Frame")));
    DazazEngine::Shader::ShaderSetGlobalFloat("_Frame"_s, -2.9f);
    EXPECT_EQ(-2, DazazEngine::Shader::ShaderGetGlobalInt("_Frame"_s));
    DazazEngine::Shader::ShaderSetGlobalColor("_Sky"_s, DazazEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(0.75f, DazazEngine::Shader::ShaderGetGlobalVector("_Sky"_s).z);

    // The limit is logged once per process unless the once-only memory is
    // cleared.
    ClearLogMessageOnceSet();
    LogCapture log;
    // 260 names against a limit of 256 leave at least four without a place, yet there must be one
    // message, not one for each refused name.
    for (int i = 0; i < 260; ++i)
        DazazEngine::Shader::EnableKeyword(String::New(("KEYWORD_" + std::to_string(i)).c_str()));
    EXPECT_EQ(1, CountLogged(log, "Maximum number (256) of shader keywords exceeded"));
    // KEYWORD_0 was among the first to register, so it has a place and is really on; a name past
    // the limit would not do for this check.
    EXPECT_TRUE(DazazEngine::Shader::IsKeywordEnabled("KEYWORD_0"_s));
    // A global keyword a script turns off reads off; the others stay on.
    DazazEngine::Shader::DisableKeyword("KEYWORD_0"_s);
    EXPECT_FALSE(DazazEngine::Shader::IsKeywordEnabled("KEYWORD_0"_s));
    EXPECT_TRUE(DazazEngine::Shader::IsKeywordEnabled("KEYWORD_1"_s));
}

// A script's copy of a texture region reaches the device with the region
// and both textures' mip counts; a region past the source is refused with
// a line and copies nothing.
TEST_F(GraphicsBindingsTest, ScriptCopiesOfTextureRegionsReachTheDevice)
{
    // Plain 8 x 8 textures without mips, so that the mip counts in the recorded copy are 1 on both
    // sides.
    auto make = []
    {
        auto* t = static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemTexture));
        EXPECT_TRUE(t->InitTexture(8, 8, 4, 0, 1, -1, 0));
        return t;
    };
    Texture2D* a = make();
    Texture2D* b = make();
    auto* source = static_cast<DazazEngine::Texture*>(GetScriptingWrapper(a));
    auto* destination = static_cast<DazazEngine::Texture*>(GetScriptingWrapper(b));
    // A 4 x 3 region from (2, 1) to (3, 4). It ends at x = 7 and y = 7 in the destination, so it
    // fits the 8 x 8 texture.
    DazazEngine::Graphics::CopyTexture(source, 0, 0, 2, 1, 4, 3, destination, 0, 0, 3, 4);
    // In the order the device records it: the eight numbers of the source, then the six of the
    // destination.
    const std::vector<int> expected = {int(a->GetTextureID().m_ID), 0, 0, 1, 2, 1, 4, 3,
                                       int(b->GetTextureID().m_ID), 0, 0, 1, 3, 4};
    ASSERT_EQ(1u, device->regionCopies.size());
    EXPECT_EQ(expected, device->regionCopies[0]);
    {
        LogCapture log;
        // Starts at x = 6 and is 4 wide, so it would end at 10 in a texture 8 wide. The count
        // stays at 1, which shows that the check comes before the device is called.
        DazazEngine::Graphics::CopyTexture(source, 0, 0, 6, 0, 4, 4, destination, 0, 0, 0, 0);
        EXPECT_EQ(1, CountLogged(log, "Graphics.CopyTexture called with region not fitting in source element"));
        EXPECT_EQ(1u, device->regionCopies.size());
    }
    Object::Delete(a);
    Object::Delete(b);
}

// A script's textures, vectors and matrices set on a property block and as
// global values read back as set; a block refuses a null texture, a global
// set to null reads as none.
TEST_F(GraphicsBindingsTest, ScriptTexturesVectorsAndMatricesOnBlocksAndGlobalsReadBack)
{
    // The texture is not given a size or contents: what is compared below is which texture comes
    // back.
    Texture2D* native =
        static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemTexture));
    auto* texture = static_cast<DazazEngine::Texture*>(GetScriptingWrapper(native));
    auto* block = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    block->MaterialPropertyBlockSetTexture(Id("_MainTex"), texture);
    EXPECT_EQ(texture, block->MaterialPropertyBlockGetTexture("_MainTex"_s));
    // The refused null must leave the earlier texture in place, which the next line checks.
    ExpectManagedRaise<System::ArgumentNullException>(
        [&] { block->MaterialPropertyBlockSetTexture(Id("_MainTex"), nullptr); });
    EXPECT_EQ(texture, block->MaterialPropertyBlockGetTexture("_MainTex"_s));
    block->MaterialPropertyBlockSetVector(Id("_Offset"), DazazEngine::Vector4{1, 2, 3, 4});
    EXPECT_EQ(3.0f, block->MaterialPropertyBlockGetVector("_Offset"_s).z);
    // A scale of (2, 3, 4) puts three different numbers on the diagonal, so reading 3 at (1, 1)
    // shows that rows and columns arrive in place.
    DazazEngine::Matrix4x4 matrix = DazazEngine::Matrix4x4::Matrix4x4Scale(DazazEngine::Vector3{2, 3, 4});
    block->MaterialPropertyBlockSetMatrix(Id("_Placement"), matrix);
    EXPECT_EQ(3.0f, block->MaterialPropertyBlockGetMatrix("_Placement"_s).Get(1, 1));
    block->DestroyBlock();

    DazazEngine::Shader::ShaderSetGlobalTexture(Id("_ScriptGlobalTex"), texture);
    EXPECT_EQ(texture, DazazEngine::Shader::ShaderGetGlobalTexture("_ScriptGlobalTex"_s));
    DazazEngine::Shader::ShaderSetGlobalTexture(Id("_ScriptGlobalTex"), nullptr);
    EXPECT_EQ(nullptr, DazazEngine::Shader::ShaderGetGlobalTexture("_ScriptGlobalTex"_s));
    // Deleted after the global has been set to null, so no global name is left pointing at it.
    Object::Delete(native);
}

// A material's vector and matrix arrays from a script read back element by
// element.
TEST_F(GraphicsBindingsTest, MaterialVectorAndMatrixArraysReadBack)
{
    DazazEngine::Material* material = MakeMaterial();
    auto* vectors = System::ArrayOf<DazazEngine::Vector4>::New(3);
    // Values that differ by element and by component: element 2 has y = 2.5, which a shifted or
    // repeated element would not give.
    for (int i = 0; i < 3; ++i)
        vectors->Data()[i] = DazazEngine::Vector4{float(i), float(i) + 0.5f, 0, 1};
    material->MaterialSetVectorArray(Id("_Points"), vectors);
    System::ArrayOf<DazazEngine::Vector4>* readVectors = material->MaterialGetVectorArray("_Points"_s);
    ASSERT_EQ(3, readVectors->get_Length());
    EXPECT_EQ(2.5f, readVectors->Data()[2].y);
    auto* matrices = System::ArrayOf<DazazEngine::Matrix4x4>::New(2);
    matrices->Data()[0] = DazazEngine::Matrix4x4::Matrix4x4Scale(DazazEngine::Vector3{2, 2, 2});
    // Three different scales in the second matrix: 6 at (1, 1) belongs to that matrix and that
    // place alone.
    matrices->Data()[1] = DazazEngine::Matrix4x4::Matrix4x4Scale(DazazEngine::Vector3{5, 6, 7});
    material->MaterialSetMatrixArray(Id("_Bones"), matrices);
    System::ArrayOf<DazazEngine::Matrix4x4>* readMatrices = material->MaterialGetMatrixArray("_Bones"_s);
    ASSERT_EQ(2, readMatrices->get_Length());
    EXPECT_EQ(6.0f, readMatrices->Data()[1].Get(1, 1));
    EXPECT_EQ(2.0f, readMatrices->Data()[0].Get(2, 2));
}

TEST_F(GraphicsBindingsTest, DestroyedTextureLeavesNoIdInTheGlobalProperties)
{
    ShaderPropertySheet& globals = *ShaderPassContext::GetGlobal().properties;
    auto makeTexture = []
    { return static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemTexture)); };
    // One texture to keep and one to destroy, so the test also notices a clean-up that clears more
    // than it should.
    Texture2D* kept = makeTexture();
    Texture2D* destroyed = makeTexture();
    ASSERT_TRUE(destroyed->GetTextureID().IsValid());
    const TextureSheetBinding keptBinding(*kept);
    const TextureSheetBinding destroyedBinding(*destroyed);
    globals.SetTexture(FastPropertyName("_KeptTex"), &keptBinding);
    // Two names for one texture. Both have to lose the id, so the clean-up cannot stop at the
    // first match.
    globals.SetTexture(FastPropertyName("_GoneTex"), &destroyedBinding);
    globals.SetTexture(FastPropertyName("_GoneTexToo"), &destroyedBinding);
    // Taken now, so the comparison after the deletion is with a number read beforehand.
    const SInt32 keptID = SInt32(kept->GetTextureID().m_ID);
    // Looks the record up anew on each call, so no pointer into the sheet is held across the
    // deletion.
    auto idOf = [&](const char* name)
    { return globals.GetTextureRecordAt(globals.FindTextureOffset(FastPropertyName(name)))->textureID; };
    ASSERT_EQ(SInt32(destroyed->GetTextureID().m_ID), idOf("_GoneTex"));

    // A later texture may get the freed id; the global names must not bind it.
    Object::Delete(destroyed);
    EXPECT_EQ(0, idOf("_GoneTex"));
    EXPECT_EQ(0, idOf("_GoneTexToo"));
    EXPECT_EQ(keptID, idOf("_KeptTex"));
    Object::Delete(kept);
}

TEST_F(GraphicsBindingsTest, BuiltinIdsReachTheDeviceValuesWithinTheirTables)
{
    using DazazEngine::Shader;
    ShaderPropertySheet& globals = *ShaderPassContext::GetGlobal().properties;
    // Built-in values live in the device's own tables; the number of properties on the sheet must
    // not change when one is set.
    const int sheetPropertiesBefore = globals.GetPropertyCount();
    BuiltinShaderParamValues& builtins = device->GetBuiltinParamValues();

    // The top two bits of an id choose the table and the rest is the index: 0x40000000 with 5 is
    // vector 5, and 0x80000000 with 18 below is matrix 18.
    const int32_t vectorId = int32_t(0x40000000u | 5u);
    Shader::ShaderSetGlobalVector(vectorId, DazazEngine::Vector4{1.0f, 2.0f, 3.0f, 4.0f});
    EXPECT_EQ(3.0f, builtins.vectors[5][2]);
    EXPECT_EQ(4.0f, Shader::ShaderGetGlobalVector(vectorId).w);
    DazazEngine::Matrix4x4 matrix{};
    matrix.At(1, 2) = 7.0f;
    const int32_t matrixId = int32_t(0x80000000u | 18u);
    Shader::ShaderSetGlobalMatrix(matrixId, matrix);
    EXPECT_EQ(7.0f, builtins.matrices[18].Get(1, 2));
    EXPECT_EQ(7.0f, Shader::ShaderGetGlobalMatrix(matrixId).Get(1, 2));
    EXPECT_EQ(sheetPropertiesBefore, globals.GetPropertyCount());

    // An index past the device's table is refused both ways; nothing of the
    // table or the sheet changes.
    const BuiltinShaderParamValues before = builtins;
    LogCapture log;
    // The vector index is the first one past the table, the matrix index the largest the id can
    // carry: one off by a single step, one far outside.
    const int32_t pastVectors = int32_t(0x40000000u | UInt32(BuiltinShaderParamValues::kVectorCount));
    const int32_t pastMatrices = int32_t(0x80000000u | 0x3FFFFFFFu);
    Shader::ShaderSetGlobalVector(pastVectors, DazazEngine::Vector4{9.0f, 9.0f, 9.0f, 9.0f});
    Shader::ShaderSetGlobalColor(pastVectors, DazazEngine::Color{9.0f, 9.0f, 9.0f, 9.0f});
    Shader::ShaderSetGlobalMatrix(pastMatrices, matrix);
    // A refused read still answers something usable: a zero vector, and the identity for a matrix,
    // so (3, 3) is 1 and (1, 2) is 0.
    EXPECT_EQ(0.0f, Shader::ShaderGetGlobalVector(pastVectors).x);
    EXPECT_EQ(1.0f, Shader::ShaderGetGlobalMatrix(pastMatrices).Get(3, 3));
    EXPECT_EQ(0.0f, Shader::ShaderGetGlobalMatrix(pastMatrices).Get(1, 2));
    // Three refused writes and three refused reads, one line each.
    EXPECT_EQ(6, CountLogged(log, "is out of range"));
    EXPECT_EQ(0, std::memcmp(&before, &builtins, sizeof(before)));
    EXPECT_EQ(sheetPropertiesBefore, globals.GetPropertyCount());

    // Ordinary ids and -1 stay on the sheet; an unset matrix reads as identity.
    EXPECT_EQ(1.0f, Shader::ShaderGetGlobalMatrix(Id("_NeverSet")).Get(2, 2));
    // -1 has both table bits set and would pass for a built-in id if one bit were tested alone. It
    // has to leave the tables untouched.
    Shader::ShaderSetGlobalVector(-1, DazazEngine::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(0, std::memcmp(&before, &builtins, sizeof(before)));
}

TEST_F(GraphicsBindingsTest, ComputeBufferShapeTransfersAndRelease)
{
    // A count of 0 and a negative stride are turned down before the engine is asked.
    ExpectManagedRaise<System::ArgumentException>([] { ro2ded::New<DazazEngine::ComputeBuffer>(0, 16); });
    ExpectManagedRaise<System::ArgumentException>([] { ro2ded::New<DazazEngine::ComputeBuffer>(16, -4); });
    // Past the managed checks, the engine refuses what it cannot divide by
    // or allocate.
    ExpectManagedRaise<System::ArgumentException>([] { ro2ded::New<DazazEngine::ComputeBuffer>(16, 0); });
    // The count alone is acceptable, but 2147483647 elements of 16 bytes give a size far beyond
    // what an int can hold.
    ExpectManagedRaise<System::ArgumentException>(
        [] { ro2ded::New<DazazEngine::ComputeBuffer>(std::numeric_limits<int32_t>::max(), 16); });

    // The number of live records is shared by the whole process, so the check is against the value
    // at this point and not against 0.
    const size_t liveBefore = ComputeBufferRecords::GetLiveCount();
    // Four elements of 8 bytes, 32 bytes in all. One element takes two floats.
    auto* buffer = ro2ded::New<DazazEngine::ComputeBuffer>(4, 8);
    EXPECT_EQ(4, buffer->get_count());
    // Ten floats are 40 bytes and are cut to the 32 of the buffer. Three floats are 12 bytes, and
    // only the one whole element in them, 8 bytes, is moved. Eight floats fit exactly.
    const struct
    {
        int32_t floats;
        size_t bytes;
    } cases[] = {{10, 32}, {3, 8}, {8, 32}};
    for (const auto& c : cases)
    {
        // Cleared first, so an upload that never took place shows as 0 and not as the size of the
        // previous round.
        device->lastUploadBytes = 0;
        buffer->SetData(System::ArrayOf<float>::New(c.floats));
        EXPECT_EQ(c.bytes, device->lastUploadBytes) << c.floats;
    }
    // A read fills the script's array with whole elements, never past the buffer.
    auto* values = System::ArrayOf<float>::New(8);
    for (int i = 0; i < 8; ++i)
        values->Data()[i] = float(i + 1);
    // Puts 1 to 8 into the device's store, which the reads below are compared with.
    buffer->SetData(values);
    for (const auto& c : cases)
    {
        // A new array starts at zero, so elements the read must not touch can be recognised. With
        // ten floats the last two stay 0; with three the third does, as byte 8 begins the second
        // element.
        auto* read = System::ArrayOf<float>::New(c.floats);
        buffer->GetData(read);
        EXPECT_EQ(c.bytes, device->lastDownloadBytes) << c.floats;
        for (int32_t i = 0; i < c.floats; ++i)
            EXPECT_EQ(size_t(i) * 4 < c.bytes ? float(i + 1) : 0.0f, read->Data()[i]) << c.floats << " " << i;
    }
    buffer->Release();
    // The second release finds nothing to free. The live count below would be one too low if it
    // freed again.
    buffer->Release();
    EXPECT_EQ(liveBefore, ComputeBufferRecords::GetLiveCount());
    ExpectManagedRaise<System::NullReferenceException>([&] { buffer->get_count(); });

    auto* shader = ro2ded::New<DazazEngine::ComputeShader>();
    // A buffer that was released and a missing one raise different exceptions, and both do so
    // before the shader itself is used.
    ExpectManagedRaise<System::ObjectDisposedException>([&] { shader->DispatchIndirect(0, buffer); });
    ExpectManagedRaise<System::ArgumentNullException>([&] { shader->DispatchIndirect(0, nullptr); });
}

TEST_F(GraphicsBindingsTest, FinalizedComputeBufferIsDestroyedWithOneWarning)
{
    LogCapture log;
    const size_t liveBefore = ComputeBufferRecords::GetLiveCount();
    auto* buffer = ro2ded::New<DazazEngine::ComputeBuffer>(2, 4);
    EXPECT_EQ(liveBefore + 1, ComputeBufferRecords::GetLiveCount());
    // The finaliser is called directly, so the test does not have to wait for a garbage
    // collection.
    buffer->FinalizeImpl();
    EXPECT_EQ(liveBefore, ComputeBufferRecords::GetLiveCount());
    // With the pointer cleared, a later release has nothing left to destroy.
    EXPECT_EQ(nullptr, buffer->m_Ptr.m_value);
    EXPECT_EQ(1, CountLogged(log, "GarbageCollector disposing of ComputeBuffer"));
}

TEST_F(GraphicsBindingsTest, SphericalHarmonicsCompareAndHashByValue)
{
    DazazEngine::Rendering::SphericalHarmonicsL2 zero{};
    // A fixed number: the hash has to be the same for equal values whenever and wherever it is
    // computed.
    EXPECT_EQ(-196692169, zero.GetHashCode());
    DazazEngine::Rendering::SphericalHarmonicsL2 other = zero;
    // -0.0 and 0.0 have different bits but compare equal as floats, so equality must go by number
    // and not by memory.
    other.coefficients[26] = -0.0f;
    EXPECT_TRUE(zero == other);
    EXPECT_TRUE(zero.Equals(ro2ded::Box(other)));
    EXPECT_FALSE(zero.Equals(nullptr));
    // A boxed value of another type is unequal, and no attempt is made to read it as harmonics.
    EXPECT_FALSE(zero.Equals(ro2ded::Box(DazazEngine::Vector4{})));
    // NaN is unequal to itself, and so is a record that contains one.
    other.coefficients[3] = std::nanf("");
    EXPECT_FALSE(other == other);
    // The last coefficient's hash is added with weight 1.
    DazazEngine::Rendering::SphericalHarmonicsL2 last{};
    last.coefficients[26] = 1.0f;
    // 0x3F800000 are the bits of 1.0f. The sum is made unsigned so that a carry past 32 bits wraps
    // in a defined way before it is turned back into an int.
    EXPECT_EQ(int32_t(uint32_t(-196692169) + 0x3F800000u), last.GetHashCode());
}
TEST_F(GraphicsBindingsTest, CommandBufferReleasesItsReferenceOnce)
{
    RenderingCommandBuffer* native = RenderingCommandBuffer::Create();
    // One reference for the wrapper and one for the test. The object therefore survives Dispose,
    // and its count can still be read afterwards.
    native->Retain();
    auto* buffer = ro2ded::New<DazazEngine::Rendering::CommandBuffer>();
    buffer->m_Ptr.m_value = native;
    buffer->Dispose();
    EXPECT_EQ(nullptr, buffer->m_Ptr.m_value);
    EXPECT_EQ(1, native->GetRefCount());
    // The pointer is already null, so the second call must not give back the reference that
    // belongs to the test.
    buffer->Dispose();
    EXPECT_EQ(1, native->GetRefCount());
    native->Release();
}

TEST_F(GraphicsBindingsTest, ProbeBlendRecordsDoNotMarshal)
{
    try
    {
        DazazEngine::Rendering::ReflectionProbeBlendInfo::MarshalToNative(nullptr, nullptr);
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ("Cannot marshal field 'probe' of type 'ReflectionProbeBlendInfo': Reference type field marshaling is "
                  "not supported.",
                  ro2ded::ToUtf8(e.GetException()->get_Message()));
    }
}

TEST_F(GraphicsBindingsTest, MaterialTexturesTagsQueueAndBlend)
{
    DazazEngine::Material* material = MakeMaterial();
    // A texture property that does not exist reads as scale 1 and offset 0, the values that leave
    // coordinates unchanged.
    EXPECT_EQ(1.0f, material->MaterialGetTextureScale("_Missing"_s).y);
    EXPECT_EQ(0.0f, material->MaterialGetTextureOffset("_Missing"_s).x);

    // The main colour is the property "_Color", so it can be read back under that name.
    material->MaterialSetMainColor(DazazEngine::Color{0.3f, 0.6f, 0.9f, 1.0f});
    EXPECT_EQ(0.6f, material->MaterialGetColor("_Color"_s).g);
    EXPECT_EQ(System::String::New("fallback")->View(), material->GetTag("NoSuchTag"_s, true, "fallback"_s)->View());

    material->set_renderQueue(3100);
    EXPECT_EQ(3100, material->get_renderQueue());
    // A negative queue gives the choice back to the shader, whose own queue is 2000.
    material->set_renderQueue(-5);
    EXPECT_EQ(2000, material->get_renderQueue());
    // A null shader is allowed (the error shader draws) and said.
    {
        LogCapture log;
        // Kept so that it can be put back. The total number of messages is checked after each
        // step: one for the null and none for the return to a real shader.
        DazazEngine::Shader* shader = material->get_shader();
        material->set_shader(nullptr);
        EXPECT_EQ(1, log.CountMessages("its shader is set to null; it draws with the error shader", kLogTypeWarning));
        EXPECT_EQ(1u, log.messages.size());
        material->set_shader(shader);
        EXPECT_EQ(1u, log.messages.size());
    }
    // A queue past the overlay's offsets is stored (the Part's setter does not
    // clamp); one past the sort's 16 bits is refused.
    {
        LogCapture log;
        // Values up to 32767, the largest signed 16-bit number, are taken as they are and without
        // a word in the log.
        material->set_renderQueue(6000);
        EXPECT_EQ(6000, material->get_renderQueue());
        material->set_renderQueue(32767);
        EXPECT_EQ(32767, material->get_renderQueue());
        EXPECT_TRUE(log.messages.empty());
    }
    // 32768 is the first number the sort cannot hold. Refused values have to leave the 3100 that
    // was set before.
    hostile_values::ExpectRefused({{"Material.renderQueue",
                                    "finite and at most 32767",
                                    3100,
                                    {hostile_values::kIntMax, 32768},
                                    [&](double v) { material->set_renderQueue(int32_t(v)); },
                                    [&] { return double(material->get_renderQueue()); }}});

    DazazEngine::Material* start = MakeMaterial();
    DazazEngine::Material* end = MakeMaterial();
    start->MaterialSetFloat("_Glossiness"_s, 1.0f);
    end->MaterialSetFloat("_Glossiness"_s, 3.0f);
    // The factor is held between 0 and 1: 2 gives the end value 3, -1 the start value 1, and 0.5
    // the middle, (1 + 3) / 2 = 2.
    const struct
    {
        float t;
        float expected;
    } cases[] = {{2.0f, 3.0f}, {-1.0f, 1.0f}, {0.5f, 2.0f}};
    for (const auto& c : cases)
    {
        material->Lerp(start, end, c.t);
        EXPECT_EQ(c.expected, material->MaterialGetFloat("_Glossiness"_s)) << c.t;
    }
    {
        // A blend factor that is not a number is refused: the values stay.
        LogCapture refused;
        material->Lerp(start, end, NAN);
        EXPECT_EQ(1, refused.CountMessages("Material.Lerp(t): nan is not finite", kLogTypeWarning));
        // 2 is the result of the last round of the loop above, so the refused blend changed
        // nothing.
        EXPECT_EQ(2.0f, material->MaterialGetFloat("_Glossiness"_s));
    }

    LogCapture log;
    // A material comes back even though the text is ignored and the call is logged. It was not
    // made through MakeMaterial, so it is added to the list for deletion by hand.
    auto* fromText = ro2ded::New<DazazEngine::Material>("Shader \"X\" {}"_s);
    materials.push_back(static_cast<Material*>(fromText->GetCachedPtr()));
    EXPECT_NE(nullptr, fromText->GetCachedPtr());
    EXPECT_EQ(1, CountLogged(log, "Trying to create a material from string - this is no longer supported."));
}

// In a linear project a material's colours blend through the sheet's own
// interpolation: two equal colours give that colour back at any t, and the
// blend of two colours lies between them as the script reads them.
TEST_F(GraphicsBindingsTest, MaterialLerpOfColoursKeepsTheirColourSpace)
{
    // Linear first, then gamma: what a script reads has to come out the same in both for equal
    // colours.
    for (const int colorSpace : {1, 0})
    {
        SCOPED_TRACE(colorSpace);
        shader_sheet_test::LoadColorSpaceSettings(settings, colorSpace);
        DazazEngine::Material* material = MakeMaterial();
        DazazEngine::Material* start = MakeMaterial();
        DazazEngine::Material* end = MakeMaterial();
        start->MaterialSetColor(Id("_Color"), DazazEngine::Color{0.5f, 0.5f, 0.5f, 1.0f});
        end->MaterialSetColor(Id("_Color"), DazazEngine::Color{0.5f, 0.5f, 0.5f, 1.0f});
        // In linear space 0.5 is stored as about 0.214. A blend that lost track of the conversion
        // would give back 0.214 or another shifted value in place of 0.5, at the ends as well as
        // between them.
        for (const float t : {0.0f, 0.3f, 1.0f})
        {
            material->Lerp(start, end, t);
            const DazazEngine::Color c = material->MaterialGetColor("_Color"_s);
            EXPECT_NEAR(0.5f, c.r, 1e-4f) << t;
            EXPECT_NEAR(1.0f, c.a, 1e-4f) << t;
        }
        end->MaterialSetColor(Id("_Color"), DazazEngine::Color{1.0f, 0.0f, 0.0f, 0.0f});
        // Half way from 0.5 to 1 the red reads about 0.75 in gamma and about 0.80 in linear space,
        // where the average is taken as (0.214 + 1) / 2 and converted back. The checks just ask
        // for a value between the two ends.
        material->Lerp(start, end, 0.5f);
        const DazazEngine::Color c = material->MaterialGetColor("_Color"_s);
        EXPECT_GT(c.r, 0.5f);
        EXPECT_LT(c.r, 1.0f);
        EXPECT_GT(c.g, 0.0f);
        EXPECT_LT(c.g, 0.5f);
        // Alpha is averaged without conversion, so it is the plain middle in both spaces.
        EXPECT_NEAR(0.5f, c.a, 1e-4f);
    }
}

TEST_F(GraphicsBindingsTest, LoadedMaterialTakesAColourFromScripts)
{
    TempFolder folder("dazaz-material");
    const std::string path = folder.path() + "/material.assets";
    {
        // A material without a shader whose colour is written straight into the saved properties,
        // so the file holds exactly what is to be tested.
        Material* source = Material::CreateMaterial(nullptr, 0);
        source->SetName("Stored");
        source->m_SavedProperties.m_Colors[FastPropertyName("_Color")] = ColorRGBA(0.1f, 0.2f, 0.3f, 1.0f);
        SerializedFileWriter writer{SerializedFileWriterSettings()};
        writer.AddObject(1, *source);
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
        // The source is gone before the file is read, so the values checked below can only come
        // from the file.
        Object::Delete(source);
    }
    Material* loaded = CreateObject<Material>();
    materials.push_back(loaded);
    SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
    ASSERT_EQ(int(SerializedFile::kReady),
              file->InitializeRead(path.c_str(), SerializedFile::kCacheBlockSize, false, 0));
    // Object 1 is the number it was written under. The data is read into the material created
    // above, which is awakened afterwards, before it gets its shader.
    file->ReadObject(1, 1, true, nullptr, nullptr, *loaded);
    file->Release();
    loaded->AwakeAfterLoad(kDefaultAwakeFromLoad);
    loaded->SetShader(GetShader());
    EXPECT_STREQ("Stored", loaded->GetName());

    const FastPropertyName color("_Color");
    // The saved colour has to be on the sheet once the shader is set, stored as a vector property.
    const int before = loaded->GetProperties().FindPropertyIndex(color, kShaderPropVector);
    ASSERT_GE(before, 0);
    EXPECT_EQ(0.2f, loaded->GetProperties().GetVector(before).y);

    auto* managed = static_cast<DazazEngine::Material*>(GetScriptingWrapper(loaded));
    managed->MaterialSetColor("_Color"_s, DazazEngine::Color{0.5f, 0.25f, 1.0f, 1.0f});
    const ShaderPropertySheet& sheet = loaded->GetProperties();
    // Looked up again and not reused, because setting a colour may rebuild the sheet and move its
    // entries.
    const int after = sheet.FindPropertyIndex(color, kShaderPropVector);
    ASSERT_GE(after, 0);
    EXPECT_EQ(0.25f, sheet.GetVector(after).y);
    EXPECT_EQ(1.0f, sheet.GetVector(after).z);
}

// The shorter render-target forms a script constructs fill the mip level
// (0 unless given) and no cube face (-1), and a single colour buffer becomes
// an array of one.
TEST_F(GraphicsBindingsTest, RenderTargetSetupShortFormsFillTheirDefaults)
{
    using DazazEngine::RenderBuffer;
    using DazazEngine::RenderTargetSetup;
    RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.RenderTargetSetup");
    ASSERT_NE(nullptr, klass);
    // The old value is saved and put back at the end; the render texture below cannot be created
    // unless its format is supported.
    const auto supported = GetGraphicsCaps().supportsRenderTextureFormat[0];
    GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
    auto* texture = ro2ded::New<DazazEngine::RenderTexture>(16, 8, 16);
    ASSERT_TRUE(texture->Create());
    const RenderBuffer one = texture->RenderTextureGetColorBuffer();
    auto* colors = System::ArrayOf<RenderBuffer>::New(2);
    // The same buffer twice: the test counts entries, their contents play no part.
    colors->Data()[0] = colors->Data()[1] = one;
    Ro2DedObject* array = reinterpret_cast<Ro2DedObject*>(colors);
    Ro2DedObject* buffer = ro2ded::Box(one);
    // For each form its arguments, how many colour buffers the setup should hold and its mip
    // level. The mip is 0 unless the third argument gives it.
    struct Form
    {
        std::vector<Ro2DedObject*> arguments;
        int32_t colorCount, mip;
    };
    Ro2DedObject* depth = ro2ded::Box(texture->RenderTextureGetDepthBuffer());
    const Form forms[] = {
        {{array, depth}, 2, 0},
        {{array, depth, ro2ded::Box(int32_t(3))}, 2, 3},
        {{buffer, depth}, 1, 0},
        {{buffer, depth, ro2ded::Box(int32_t(2))}, 1, 2},
    };
    for (const Form& form : forms)
    {
        const ro2ded::MethodInfo* constructor = nullptr;
        // Two pairs of constructors take the same number of parameters, so the type of the first
        // one, array or single buffer, decides which is meant.
        for (const ro2ded::MethodInfo* method : klass->methods)
            if (strcmp(method->name, ".ctor") == 0 && method->parameterCount == form.arguments.size() &&
                method->parameters[0].type()->IsArray() == (form.arguments[0] == array))
                constructor = method;
        ASSERT_NE(nullptr, constructor);
        SCOPED_TRACE(managed_member_table::Signature(constructor));
        // The setup is a value type. The constructor writes into the box, so the result has to be
        // unboxed afterwards and cannot be read from a local made before the call.
        Ro2DedObject* setup = ro2ded::Box(RenderTargetSetup{});
        std::string raised;
        managed_member_table::Call(constructor, setup, &raised, form.arguments);
        EXPECT_EQ("", raised);
        const RenderTargetSetup made = ro2ded::Unbox<RenderTargetSetup>(setup);
        ASSERT_NE(nullptr, made.color);
        EXPECT_EQ(form.colorCount, made.color->get_Length());
        EXPECT_EQ(form.mip, made.mipLevel);
        // -1 stands for no cube face, where 0 would name a real one.
        EXPECT_EQ(-1, made.cubemapFace);
    }
    texture->Release();
    GetGraphicsCaps().supportsRenderTextureFormat[0] = supported;
}

// Every script form of the instanced draws, called through the class record
// as a script calls it, fills its defaults and queues one renderer.
TEST_F(GraphicsBindingsTest, EveryScriptFormOfTheInstancedDrawsQueuesOneRenderer)
{
    // The queue that is counted below belongs to the renderer scene, so the scene has to exist
    // first.
    InitializeRendererScene();
    IntermediateRenderers& global = GetRendererScene()->GetIntermediateRenderers();
    DazazEngine::Material* material = MakeMaterial();
    // Instanced drawing asks for a material with instancing switched on; without it the draws
    // would be turned down before they are queued.
    material->set_enableInstancing(true);
    auto* mesh = ro2ded::New<DazazEngine::Mesh>();
    typedef System::ArrayOf<DazazEngine::Matrix4x4> Matrices;
    const DazazEngine::Matrix4x4 identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    // The placements are prepared as an array and as a list, because the forms differ in which of
    // the two they take.
    Matrices* matrices = Matrices::New(2);
    auto* list = ro2ded::New<System::Collections::Generic::List<DazazEngine::Matrix4x4>>();
    for (int32_t i = 0; i < 2; ++i)
    {
        matrices->At(i) = identity;
        list->Add(identity);
    }
    // Five values of 4 bytes, the arguments of one indexed indirect draw.
    auto* arguments = ro2ded::New<DazazEngine::ComputeBuffer>(5, 4);
    const DazazEngine::Bounds bounds{{0, 0, 0}, {1, 1, 1}};
    RuntimeClass* graphics = managed_member_table::ClassNamed("DazazEngine.Graphics");
    ASSERT_NE(nullptr, graphics);
    GraphicsCaps& caps = GetGraphicsCaps();
    // Saved and restored around the loop; the draw calls raise when instancing is not supported.
    const auto instancing = caps.supportsInstancing;
    caps.supportsInstancing = 1;
    int forms = 0;
    for (const ro2ded::MethodInfo* method : graphics->methods)
    {
        // The forms are found through the class record, so a newly added one is tested without a
        // change here other than to the number at the end.
        if (strcmp(method->name, "DrawMeshInstanced") != 0 && strcmp(method->name, "DrawMeshInstancedIndirect") != 0)
            continue;
        SCOPED_TRACE(managed_member_table::Signature(method));
        ++forms;
        // The mesh, submesh 0, the material, then the placements; a count
        // (the second number) of 2; the rest as their type's zero.
        std::vector<Ro2DedObject*> values;
        // Counts the Int32 parameters met so far in this form. The first is the submesh, the
        // second the count; the ones after that get 0.
        int numbers = 0;
        for (uint8_t i = 0; i < method->parameterCount; ++i)
        {
            // Arguments are matched by the type of each parameter, so one loop can serve forms of
            // different length and order.
            RuntimeClass* type = method->parameters[i].type();
            const std::string name = managed_member_table::ShortName(type);
            if (name == "Mesh")
                values.push_back(reinterpret_cast<Ro2DedObject*>(mesh));
            else if (name == "Material")
                values.push_back(reinterpret_cast<Ro2DedObject*>(material));
            else if (name == "Matrix4x4[]")
                values.push_back(reinterpret_cast<Ro2DedObject*>(matrices));
            else if (name == "List<Matrix4x4>")
                values.push_back(reinterpret_cast<Ro2DedObject*>(list));
            else if (name == "ComputeBuffer")
                values.push_back(reinterpret_cast<Ro2DedObject*>(arguments));
            else if (name == "Bounds")
                values.push_back(ro2ded::Box(bounds));
            else if (name == "Int32")
            {
                const int32_t value = numbers++ == 1 ? 2 : 0;
                values.push_back(ro2ded::Box(value));
            }
            else
                values.push_back(managed_member_table::DefaultArgument(type));
        }
        // The queue is not emptied between forms, so each one is checked by the increase of one.
        const int before = global.GetCount();
        std::string raised;
        managed_member_table::Call(method, nullptr, &raised, values);
        EXPECT_EQ("", raised);
        EXPECT_EQ(before + 1, global.GetCount());
    }
    // Guards the loop itself: if the names or the record changed so that nothing matched, the loop
    // would pass without having tested anything.
    EXPECT_EQ(20, forms);
    caps.supportsInstancing = instancing;
    arguments->Release();
}
TEST_F(GraphicsBindingsTest, InstancedDrawsQueueOneFrameRenderersForEveryCamera)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    typedef System::ArrayOf<DazazEngine::Matrix4x4> Matrices;
    // Bound by its full managed signature. This enters the engine below the managed methods, so
    // the engine's own checks have to hold without the ones in front of them.
    static ro2ded::InternalCall<void(DazazEngine::Object*, int32_t, DazazEngine::Material*, Matrices*, int32_t,
                                     DazazEngine::MaterialPropertyBlock*, int32_t, bool, int32_t, DazazEngine::Object*)>
        s_Instanced("DazazEngine.Graphics::Internal_DrawMeshInstanced(DazazEngine.Mesh,System.Int32,DazazEngine."
                    "Material,DazazEngine.Matrix4x4[],System.Int32,DazazEngine.MaterialPropertyBlock,DazazEngine."
                    "Rendering.ShadowCastingMode,System.Boolean,System.Int32,DazazEngine.Camera)");
    static ro2ded::InternalCall<void(DazazEngine::Object*, int32_t, DazazEngine::Material*, DazazEngine::Bounds*,
                                     DazazEngine::ComputeBuffer*, int32_t, DazazEngine::MaterialPropertyBlock*, int32_t,
                                     bool, int32_t, DazazEngine::Object*)>
        s_Indirect("DazazEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshInstancedIndirect(DazazEngine.Mesh,System."
                   "Int32,DazazEngine.Material,DazazEngine.Bounds&,DazazEngine.ComputeBuffer,System.Int32,DazazEngine."
                   "MaterialPropertyBlock,DazazEngine.Rendering.ShadowCastingMode,System.Boolean,System.Int32,"
                   "DazazEngine.Camera)");
    InitializeRendererScene();
    IntermediateRenderers& global = GetRendererScene()->GetIntermediateRenderers();
    // Other renderers may be queued already. The number serves as the index of the first one added
    // here and as the length to go back to at the end.
    const int before = global.GetCount();
    DazazEngine::Material* material = MakeMaterial();
    auto* mesh = static_cast<DazazEngine::Object*>(ro2ded::New<DazazEngine::Mesh>());
    auto* block = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    block->MaterialPropertyBlockSetFloat(Id("_Glossiness"), 0.75f);

    // A count past the array's end is cut to the array.
    Matrices* matrices = Matrices::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        matrices->At(i) = DazazEngine::Matrix4x4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        // Each placement is moved along x by its index, so the three are different matrices.
        matrices->At(i).At(0, 3) = float(i);
    }
    // Forty are asked for and the array has three. Reading on past its end would take foreign
    // memory for matrices.
    s_Instanced(mesh, 0, material, matrices, 40, block, 1, true, 3, nullptr);
    ASSERT_EQ(before + 1, global.GetCount());
    auto* instanced = dynamic_cast<InstancedMeshIntermediateRenderer*>(global.nodes[size_t(before)].renderer);
    ASSERT_NE(nullptr, instanced);
    const ShaderPropertySheet& sheet = *instanced->GetInstanceSheet();
    // The placements are kept on the instance sheet as one matrix array, so its length is the
    // number of instances that will be drawn.
    const int at = sheet.FindPropertyIndex(FastPropertyName("dazaz_ObjectToWorldArray"), kShaderPropMatrix);
    ASSERT_GE(at, 0);
    EXPECT_EQ(3, ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(at)));
    // The value comes from the property block: it was copied onto the instance sheet along with
    // the placements.
    EXPECT_EQ(0.75f, ShaderValueBindings::SheetFloat(sheet, Id("_Glossiness")));
    EXPECT_EQ(material->GetInstanceID(), instanced->GetMaterialID(0));
    EXPECT_EQ(3, instanced->GetLayer());

    // Indirect: the buffer must have an engine record; its device buffer
    // becomes the argument buffer.
    DazazEngine::Bounds bounds{{1, 2, 3}, {4, 5, 6}};
    auto* arguments = ro2ded::New<DazazEngine::ComputeBuffer>(5, 4);
    s_Indirect(mesh, 0, material, &bounds, arguments, 8, nullptr, 0, false, 0, nullptr);
    ASSERT_EQ(before + 2, global.GetCount());
    auto* indirect = dynamic_cast<IndirectMeshIntermediateRenderer*>(global.nodes[size_t(before + 1)].renderer);
    ASSERT_NE(nullptr, indirect);
    // The renderer holds the device's id of the buffer, not the managed object, so the expected
    // value is taken from the engine's record of it.
    EXPECT_EQ(SInt32(ComputeBufferRecords::RecordOf(reinterpret_cast<ScriptingObjectPtr>(arguments))->GetBufferID()),
              indirect->GetArgumentBuffer());
    EXPECT_EQ(8, indirect->GetArgumentOffset());
    // The bounds are taken as given in world space: the centre of the box is (1, 2, 3), so y is 2.
    EXPECT_FLOAT_EQ(2.0f, indirect->m_WorldAABB.m_Center.y);

    // Placements that are not numbers queue nothing.
    {
        LogCapture log;
        // The NaN is in the third and last matrix. A single bad placement refuses the draw as a
        // whole, not just that instance.
        matrices->At(2).At(1, 1) = std::numeric_limits<float>::quiet_NaN();
        s_Instanced(mesh, 0, material, matrices, 3, block, 1, true, 3, nullptr);
        DazazEngine::Bounds unbounded{{1, 2, 3}, {std::numeric_limits<float>::infinity(), 5, 6}};
        s_Indirect(mesh, 0, material, &unbounded, arguments, 8, nullptr, 0, false, 0, nullptr);
        EXPECT_EQ(before + 2, global.GetCount());
        EXPECT_EQ(1, CountLogged(log, "Graphics.DrawMeshInstanced(matrices)"));
        EXPECT_EQ(1, CountLogged(log, "Graphics.DrawMeshInstancedIndirect(bounds)"));
    }
    arguments->Release();
    // A released buffer has no engine record any more. That raises, where bad placements are
    // logged.
    ExpectManagedRaise<System::NullReferenceException>(
        [&] { s_Indirect(mesh, 0, material, &bounds, arguments, 0, nullptr, 0, false, 0, nullptr); });
    EXPECT_EQ(before + 2, global.GetCount());

    // The mesh and the material are required, whatever else is wrong; a
    // camera that is gone matches no camera, so nothing is queued for it.
    auto* live = ro2ded::New<DazazEngine::ComputeBuffer>(5, 4);
    auto* goneMesh = static_cast<DazazEngine::Object*>(ro2ded::New<DazazEngine::Mesh>());
    Object::Delete(GetCachedNativePtr(goneMesh));
    DazazEngine::Material* goneMaterial = MakeMaterial();
    // The material was just added to the list for TearDown. It is deleted here, so it has to come
    // out of the list, or it would be deleted twice.
    materials.pop_back();
    Object::Delete(GetCachedNativePtr(goneMaterial));
    const struct
    {
        const char* name;
        DazazEngine::Object* mesh;
        DazazEngine::Material* material;
    } required[] = {{"null mesh", nullptr, material},
                    {"destroyed mesh", goneMesh, material},
                    {"null material", mesh, nullptr},
                    {"destroyed material", mesh, goneMaterial}};
    // The indirect draw is tried with a good buffer and with none: a missing mesh or material
    // raises the same exception whether or not the buffer is there.
    for (const auto& c : required)
    {
        SCOPED_TRACE(c.name);
        ExpectManagedRaise<System::NullReferenceException>(
            [&] { s_Instanced(c.mesh, 0, c.material, matrices, 3, nullptr, 1, true, 3, nullptr); });
        ExpectManagedRaise<System::NullReferenceException>(
            [&] { s_Indirect(c.mesh, 0, c.material, &bounds, live, 0, nullptr, 0, false, 0, nullptr); });
        ExpectManagedRaise<System::NullReferenceException>(
            [&] { s_Indirect(c.mesh, 0, c.material, &bounds, nullptr, 0, nullptr, 0, false, 0, nullptr); });
    }
    Camera* camera = CreateObject<Camera>();
    // The wrapper is fetched while the camera lives and then outlasts it. It is not null, which
    // matters, because null means every camera.
    auto* goneCamera = static_cast<DazazEngine::Object*>(GetScriptingWrapper(camera));
    Object::Delete(camera);
    s_Instanced(mesh, 0, material, matrices, 3, nullptr, 1, true, 3, goneCamera);
    s_Indirect(mesh, 0, material, &bounds, live, 0, nullptr, 0, false, 0, goneCamera);
    EXPECT_EQ(before + 2, global.GetCount());
    live->Release();
    // Takes the renderers queued here off again and leaves those that were there before.
    global.Clear(before);
}

// The record scripts fill for a queued DrawMesh.
struct DrawMeshArguments
{
    // Passed by reference in place of the managed record, so the order and the sizes of the fields
    // have to match it: two ints, sixteen floats, three ints and a bool at the end.
    int32_t layer;
    int32_t submeshIndex;
    DazazEngine::Matrix4x4 matrix;
    int32_t castShadows;
    int32_t receiveShadows;
    int32_t probeAnchorInstanceId;
    bool useLightProbes;
};

TEST_F(GraphicsBindingsTest, QueuedMeshDrawsAndIndirectProceduralDrawsTakeTheirRecords)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<void(DrawMeshArguments*, DazazEngine::MaterialPropertyBlock*, DazazEngine::Material*,
                                     DazazEngine::Object*, DazazEngine::Object*)>
        s_DrawMesh("DazazEngine.Graphics::Internal_DrawMeshMatrix(DazazEngine.Internal_DrawMeshMatrixArguments&,"
                   "DazazEngine.MaterialPropertyBlock,DazazEngine.Material,DazazEngine.Mesh,DazazEngine.Camera)");
    // The topology is an enumeration on the managed side and travels as an int.
    static ro2ded::InternalCall<void(int32_t, DazazEngine::ComputeBuffer*, int32_t)> s_Procedural(
        "DazazEngine.Graphics::DrawProceduralIndirect(DazazEngine.MeshTopology,DazazEngine.ComputeBuffer,System."
        "Int32)");
    InitializeRendererScene();
    IntermediateRenderers& global = GetRendererScene()->GetIntermediateRenderers();
    const int before = global.GetCount();
    DazazEngine::Material* material = MakeMaterial();
    auto* block = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    block->MaterialPropertyBlockSetFloat(Id("_Glossiness"), 0.5f);
    DrawMeshArguments arguments{};
    arguments.layer = 9;
    arguments.submeshIndex = 0;
    // The matrix is written column by column, so the last four numbers are the translation (4, 5,
    // 6) and 1.
    arguments.matrix = DazazEngine::Matrix4x4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}};
    arguments.castShadows = 1;
    arguments.receiveShadows = 1;
    arguments.useLightProbes = true;
    // No mesh is given, and still a renderer is queued. Its world bounds then sit at the
    // translation, so the centre has y = 5.
    s_DrawMesh(&arguments, block, material, nullptr, nullptr);
    ASSERT_EQ(before + 1, global.GetCount());
    BaseRenderer* renderer = global.nodes[size_t(before)].renderer;
    EXPECT_EQ(9, renderer->GetLayer());
    EXPECT_EQ(material->GetInstanceID(), renderer->GetMaterialID(0));
    EXPECT_FLOAT_EQ(5.0f, renderer->m_WorldAABB.m_Center.y);
    ASSERT_NE(nullptr, renderer->m_CustomProperties);
    // The block's value has to be on the renderer's own properties; the draw takes place later,
    // when the script may already have changed the block.
    EXPECT_EQ(0.5f, ShaderValueBindings::SheetFloat(*renderer->m_CustomProperties, Id("_Glossiness")));
    global.Clear(before);

    // A placement that is not a number queues nothing.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        // A new capture for each value, so the single line that is expected belongs to this round.
        LogCapture refused;
        DrawMeshArguments placed = arguments;
        // Row 1, column 3 is the y of the translation. The record is copied first, so the good
        // placement stays usable for the call further down.
        placed.matrix.At(1, 3) = bad;
        s_DrawMesh(&placed, block, material, nullptr, nullptr);
        EXPECT_EQ(before, global.GetCount()) << bad;
        EXPECT_EQ(1, CountLogged(refused, "Graphics.DrawMesh(matrix)")) << bad;
    }

    // A camera that is gone matches no camera: the draw is not queued for
    // every camera.
    Camera* camera = CreateObject<Camera>();
    auto* goneCamera = static_cast<DazazEngine::Object*>(GetScriptingWrapper(camera));
    Object::Delete(camera);
    s_DrawMesh(&arguments, block, material, nullptr, goneCamera);
    EXPECT_EQ(before, global.GetCount());

    LogCapture log;
    // A missing buffer is logged here and does not raise, unlike the instanced indirect draw with
    // its released buffer.
    s_Procedural(0, nullptr, 0);
    EXPECT_EQ(1, CountLogged(log, "Graphics.DrawProceduralIndirect with null buffer"));
}

// A script queues a mesh for this frame and then, before the cameras render,
// gives the mesh new bounds and destroys it: each kind of queued draw keeps
// the world bounds it was queued with and forgets the mesh, so the frame
// flattens no node for it (a kept pointer would draw a freed mesh).
TEST_F(GraphicsBindingsTest, QueuedDrawsKeepTheirBoundsAndForgetAMeshTheScriptDestroys)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    typedef System::ArrayOf<DazazEngine::Matrix4x4> Matrices;
    static ro2ded::InternalCall<void(DrawMeshArguments*, DazazEngine::MaterialPropertyBlock*, DazazEngine::Material*,
                                     DazazEngine::Object*, DazazEngine::Object*)>
        s_DrawMesh("DazazEngine.Graphics::Internal_DrawMeshMatrix(DazazEngine.Internal_DrawMeshMatrixArguments&,"
                   "DazazEngine.MaterialPropertyBlock,DazazEngine.Material,DazazEngine.Mesh,DazazEngine.Camera)");
    static ro2ded::InternalCall<void(DazazEngine::Object*, int32_t, DazazEngine::Material*, Matrices*, int32_t,
                                     DazazEngine::MaterialPropertyBlock*, int32_t, bool, int32_t, DazazEngine::Object*)>
        s_Instanced("DazazEngine.Graphics::Internal_DrawMeshInstanced(DazazEngine.Mesh,System.Int32,DazazEngine."
                    "Material,DazazEngine.Matrix4x4[],System.Int32,DazazEngine.MaterialPropertyBlock,DazazEngine."
                    "Rendering.ShadowCastingMode,System.Boolean,System.Int32,DazazEngine.Camera)");
    static ro2ded::InternalCall<void(DazazEngine::Object*, int32_t, DazazEngine::Material*, DazazEngine::Bounds*,
                                     DazazEngine::ComputeBuffer*, int32_t, DazazEngine::MaterialPropertyBlock*, int32_t,
                                     bool, int32_t, DazazEngine::Object*)>
        s_Indirect("DazazEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshInstancedIndirect(DazazEngine.Mesh,System."
                   "Int32,DazazEngine.Material,DazazEngine.Bounds&,DazazEngine.ComputeBuffer,System.Int32,DazazEngine."
                   "MaterialPropertyBlock,DazazEngine.Rendering.ShadowCastingMode,System.Boolean,System.Int32,"
                   "DazazEngine.Camera)");
    InitializeRendererScene();
    IntermediateRenderers& global = GetRendererScene()->GetIntermediateRenderers();
    DazazEngine::Material* material = MakeMaterial();
    auto* arguments = ro2ded::New<DazazEngine::ComputeBuffer>(5, 4);
    Matrices* matrices = Matrices::New(1);
    // One placement at (4, 5, 6), shared by the three kinds of draw, so each is expected to have
    // its bounds centred at y = 5.
    matrices->At(0) = DazazEngine::Matrix4x4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}};

    // The three ways of queuing a mesh behind one signature. What follows is the same for all:
    // queue, change the bounds, destroy the mesh, and look at the renderer after each step.
    const struct
    {
        const char* name;
        std::function<void(DazazEngine::Object*)> queue;
    } draws[] = {
        {"DrawMesh",
         [&](DazazEngine::Object* mesh)
         {
             DrawMeshArguments placed{};
             placed.matrix = matrices->At(0);
             placed.castShadows = 1;
             s_DrawMesh(&placed, nullptr, material, mesh, nullptr);
         }},
        {"DrawMeshInstanced",
         [&](DazazEngine::Object* mesh) { s_Instanced(mesh, 0, material, matrices, 1, nullptr, 1, true, 0, nullptr); }},
        {"DrawMeshInstancedIndirect",
         [&](DazazEngine::Object* mesh)
         {
             DazazEngine::Bounds bounds{{4, 5, 6}, {1, 1, 1}};
             s_Indirect(mesh, 0, material, &bounds, arguments, 0, nullptr, 1, true, 0, nullptr);
         }},
    };
    for (const auto& draw : draws)
    {
        SCOPED_TRACE(draw.name);
        const int before = global.GetCount();
        auto* mesh = ro2ded::New<DazazEngine::Mesh>();
        auto* vertices = System::ArrayOf<DazazEngine::Vector3>::New(3);
        // The corners span -1 to 1 on each axis, so the mesh is centred on its origin and the
        // world centre is the translation alone.
        vertices->At(0) = DazazEngine::Vector3{-1, -1, -1};
        vertices->At(1) = DazazEngine::Vector3{1, 1, 1};
        vertices->At(2) = DazazEngine::Vector3{1, -1, 1};
        mesh->MeshSetVertices(vertices);
        auto* triangles = System::ArrayOf<int32_t>::New(3);
        triangles->At(0) = 0;
        triangles->At(1) = 1;
        triangles->At(2) = 2;
        mesh->MeshSetSubMeshTriangles(triangles, 0, true);
        draw.queue(mesh);
        ASSERT_EQ(before + 1, global.GetCount());
        BaseRenderer* renderer = global.nodes[size_t(before)].renderer;
        // A copy and not a reference: it has to keep the values of this moment for the comparison
        // after the mesh has changed.
        const AABB queued = renderer->m_WorldAABB;
        EXPECT_FLOAT_EQ(5.0f, queued.m_Center.y);

        RenderNodeQueue queue;
        // Flattens the renderer into an emptied queue, as a frame would, and gives the index of
        // its node: 0 for the first node, -1 when none was made. The queue is cleaned up before
        // returning so that it can be used again.
        const auto flatten = [&]
        {
            queue.Reset(1);
            RenderNodeScratch scratch(queue);
            const BaseRenderer::FlattenRequest request{renderer, 0.0f, 0, &scratch};
            const int index = renderer->AddAsRenderNode(queue, request);
            queue.Cleanup();
            return index;
        };
        EXPECT_EQ(0, flatten());

        // Far away and much larger. If the renderer read its bounds from the mesh, its centre
        // would move to y = 105.
        mesh->MeshSetBounds(DazazEngine::Bounds{{100, 100, 100}, {50, 50, 50}});
        EXPECT_FLOAT_EQ(queued.m_Center.y, renderer->m_WorldAABB.m_Center.y);
        EXPECT_FLOAT_EQ(queued.m_Extent.x, renderer->m_WorldAABB.m_Extent.x);
        // Still a node: new bounds do not take the mesh away from the draw.
        EXPECT_EQ(0, flatten());

        DazazEngine::Object::DestroyImmediate(mesh, false);
        // The managed wrapper stays reachable after the destruction but has no engine mesh behind
        // it.
        EXPECT_EQ(nullptr, GetCachedNativePtr(mesh));
        // No node for a renderer whose mesh is gone, and no crash: the queued draw was told of the
        // destruction.
        EXPECT_EQ(-1, flatten());
        global.Clear(before);
    }
    arguments->Release();
}

// Drawing a mesh now needs the mesh: null or destroyed raises before any
// pass check or draw.
TEST_F(GraphicsBindingsTest, MeshesDrawnNowAreRequired)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<void(DazazEngine::Object*, int32_t, DazazEngine::Vector3*, DazazEngine::Quaternion*)>
        s_Now1("DazazEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow1(DazazEngine.Mesh,System.Int32,DazazEngine."
               "Vector3&,DazazEngine.Quaternion&)");
    static ro2ded::InternalCall<void(DazazEngine::Object*, int32_t, DazazEngine::Matrix4x4*)> s_Now2(
        "DazazEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(DazazEngine.Mesh,System.Int32,DazazEngine."
        "Matrix4x4&)");
    // The wrapper of a mesh whose engine object has been deleted. It is not null itself, so a
    // check for a null reference alone would let it through.
    auto* gone = static_cast<DazazEngine::Object*>(ro2ded::New<DazazEngine::Mesh>());
    Object::Delete(GetCachedNativePtr(gone));
    DazazEngine::Vector3 position{0, 0, 0};
    DazazEngine::Quaternion rotation{0, 0, 0, 1};
    DazazEngine::Matrix4x4 matrix = DazazEngine::Matrix4x4::Matrix4x4Identity();
    for (DazazEngine::Object* mesh : {static_cast<DazazEngine::Object*>(nullptr), gone})
    {
        LogCapture log;
        // The submesh is -1 here, but the missing mesh has to be reported first.
        ExpectManagedRaise<System::NullReferenceException>([&] { s_Now1(mesh, -1, &position, &rotation); });
        ExpectManagedRaise<System::NullReferenceException>([&] { s_Now2(mesh, 0, &matrix); });
        // The line about passes must not appear, as it would mean that the pass was looked at
        // before the mesh.
        EXPECT_EQ(0, CountLogged(log, "DrawMesh requires"));
    }
}

TEST_F(GraphicsBindingsTest, CameraTargetBufferAndCubemapCallsCheckTheirArguments)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    using DazazEngine::RenderBuffer;
    static ro2ded::InternalCall<void(DazazEngine::Camera*, RenderBuffer*, RenderBuffer*)> s_Single(
        "DazazEngine.Camera::SetTargetBuffersImpl(DazazEngine.RenderBuffer&,DazazEngine.RenderBuffer&)");
    static ro2ded::InternalCall<void(DazazEngine::Camera*, System::ArrayOf<RenderBuffer>*, RenderBuffer*)> s_Many(
        "DazazEngine.Camera::SetTargetBuffersMRTImpl(DazazEngine.RenderBuffer[],DazazEngine.RenderBuffer&)");
    static ro2ded::InternalCall<bool(DazazEngine::Camera*, System::Object*, int32_t)> s_CubeRT(
        "DazazEngine.Camera::Internal_RenderToCubemapRT(DazazEngine.RenderTexture,System.Int32)");
    static ro2ded::InternalCall<bool(DazazEngine::Camera*, System::Object*, int32_t)> s_CubeTexture(
        "DazazEngine.Camera::Internal_RenderToCubemapTexture(DazazEngine.Cubemap,System.Int32)");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    auto* managed = static_cast<DazazEngine::Camera*>(GetScriptingWrapper(camera));
    ASSERT_NE(nullptr, managed);

    // Screen buffers (no texture, no surface): the camera takes them as its
    // explicit target.
    RenderBuffer screen{};
    s_Single(managed, &screen, &screen);
    EXPECT_TRUE(camera->HasExplicitTargetBuffers());
    EXPECT_EQ(1, camera->GetTargetColorBufferCount());

    LogCapture log;
    // The change from one buffer to two makes the next check meaningful: the refused calls below
    // must leave the number at 2.
    auto* two = System::ArrayOf<RenderBuffer>::New(2);
    s_Many(managed, two, &screen);
    EXPECT_EQ(2, camera->GetTargetColorBufferCount());
    // No buffer, nine buffers or no array: the error, and the target stays.
    for (System::ArrayOf<RenderBuffer>* colors :
         {System::ArrayOf<RenderBuffer>::New(0), System::ArrayOf<RenderBuffer>::New(9),
          static_cast<System::ArrayOf<RenderBuffer>*>(nullptr)})
        s_Many(managed, colors, &screen);
    EXPECT_EQ(3, log.CountMessages("Invalid color buffer count for SetTargetBuffers", kLogTypeError));
    EXPECT_EQ(2, camera->GetTargetColorBufferCount());

    // 63 sets the six lowest bits, one for each face of a cube. The missing cubemap is refused
    // before the faces matter.
    EXPECT_FALSE(s_CubeRT(managed, nullptr, 63));
    EXPECT_FALSE(s_CubeTexture(managed, nullptr, 63));
    EXPECT_EQ(2, log.CountMessages("Cubemap must not be null", kLogTypeError));

    // The camera is deleted under the wrapper. A call on it then raises instead of reaching a dead
    // object.
    Object::Delete(camera);
    ExpectManagedRaise<System::NullReferenceException>([&] { s_Single(managed, &screen, &screen); });
}
// A physics ray-cast service that hits one game object and notes the query.
class RecordingRaycast : public IRaycast
{
public:
    // Writes nothing into the hit it is given. Whoever asks gets the object through
    // GetHitGameObject, so it is enough to answer whether there is one.
    bool Raycast(const Ray& r, int layerMask, int, RaycastHit&, float d) override
    {
        ++calls;
        ray = r;
        mask = layerMask;
        distance = d;
        return hitObject != nullptr;
    }
    GameObject* GetHitGameObject(const RaycastHit&) override { return hitObject; }

    GameObject* hitObject = nullptr;
    int calls = 0;
    Ray ray;
    int mask = 0;
    float distance = 0.0f;
};

// The 2D physics service as the camera sees it: one collider answers every
// ray intersection, and its game object is the one set here.
class RecordingPhysics2D : public IPhysics2D
{
public:
    // The service has no real collider to offer, so its own address serves as the token for one.
    // It must not be followed, only handed back to GetHitGameObject.
    bool GetRayIntersectionHit(const Ray& r, float d, int layerMask, Collider2D** hit) override
    {
        ++calls;
        ray = r;
        mask = layerMask;
        distance = d;
        *hit = answers ? reinterpret_cast<Collider2D*>(this) : nullptr;
        return answers;
    }
    GameObject* GetHitGameObject(const Collider2D* collider) override
    {
        ++objectLookups;
        // Answers just for the token it gave out, so a caller passing another pointer gets null
        // and the test notices.
        return collider == reinterpret_cast<const Collider2D*>(this) ? hitObject : nullptr;
    }

    bool answers = true;
    GameObject* hitObject = nullptr;
    int calls = 0;
    int objectLookups = 0;
    Ray ray;
    int mask = 0;
    float distance = 0.0f;
};

std::vector<int> gCameraCallbackOrder;
// The callback carries no data of its own, so the number is part of the type: each kId makes a
// separate function that can be told apart in the recorded order.
template <int kId> void NoteCameraCallback(DazazEngine::Camera*)
{
    gCameraCallbackOrder.push_back(kId);
}

TEST_F(GraphicsBindingsTest, CameraValuesThatAreNotFiniteAreRefusedAndTheOldOnesKept)
{
    using DazazEngine::Vector3;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    auto* managed = static_cast<DazazEngine::Camera*>(GetScriptingWrapper(camera));
    // Set to a value other than the default, so that the two refused modes below can be seen to
    // have left it alone.
    managed->set_depthTextureMode(1);
    DazazEngine::Matrix4x4 badMatrix{};
    // Every fifth element is on the diagonal, which makes an identity matrix. Element 14 is row 2,
    // column 3, the place that is checked for a finite value at the end.
    for (int i = 0; i < 16; ++i)
        badMatrix.m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    badMatrix.m[14] = nan;
    using Eye = DazazEngine::Camera::StereoscopicEye;
    using MonoEye = DazazEngine::Camera::MonoOrStereoscopicEye;
    // A call with one bad argument and the start of the warning to expect. Some calls also check
    // their result, which has to be zero and not a number computed from the NaN.
    struct Case
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { managed->set_fieldOfView(nan); }, "Camera.fieldOfView: nan is not finite"},
        {[&] { managed->set_nearClipPlane(-inf); },
         "Camera.nearClipPlane: -inf is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] { managed->set_farClipPlane(inf); }, "Camera.farClipPlane: inf is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] { managed->set_orthographicSize(nan); },
         "Camera.orthographicSize: nan is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] { managed->set_depth(nan); }, "Camera.depth: nan is not finite"},
        {[&] { managed->set_aspect(inf); }, "Camera.aspect: inf is not finite"},
        {[&] { managed->set_stereoSeparation(nan); },
         "Camera.stereoSeparation: nan is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] { managed->set_stereoConvergence(inf); },
         "Camera.stereoConvergence: inf is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] { managed->set_depthTextureMode(8); }, "Camera.depthTextureMode: 8 is not in [0, 7]"},
        {[&] { managed->set_depthTextureMode(-1); }, "Camera.depthTextureMode: -1 is not in [0, 7]"},
        {[&] {
             managed->CameraSetRect(DazazEngine::Rect{0, nan, 1, 1});
         },
         "Camera.rect: "},
        {[&] {
             managed->CameraSetPixelRect(DazazEngine::Rect{0, 0, inf, 1});
         },
         "Camera.pixelRect: "},
        {[&] {
             managed->CameraSetBackgroundColor(DazazEngine::Color{nan, 0, 0, 1});
         },
         "Camera.backgroundColor: "},
        {[&] {
             managed->CameraSetTransparencySortAxis(Vector3{0, inf, 0});
         },
         "Camera.transparencySortAxis: "},
        {[&] { managed->CameraSetWorldToCameraMatrix(badMatrix); }, "Camera.worldToCameraMatrix: "},
        {[&] { managed->CameraSetProjectionMatrix(badMatrix); }, "Camera.projectionMatrix: "},
        {[&] { managed->CameraSetNonJitteredProjectionMatrix(badMatrix); }, "Camera.nonJitteredProjectionMatrix: "},
        {[&] { managed->CameraSetCullingMatrix(badMatrix); }, "Camera.cullingMatrix: "},
        {[&] { managed->CameraSetStereoViewMatrix(Eye::Left, badMatrix); }, "Camera.SetStereoViewMatrix(matrix): "},
        {[&] { managed->CameraSetStereoProjectionMatrix(Eye::Right, badMatrix); },
         "Camera.SetStereoProjectionMatrix(matrix): "},
        {[&] {
             EXPECT_EQ(0.0f, managed->CameraWorldToScreenPoint(Vector3{nan, 0, 0}).x);
         },
         "Camera.WorldToScreenPoint(position): "},
        {[&] {
             EXPECT_EQ(0.0f, managed->CameraScreenToWorldPoint(Vector3{0, 0, inf}).z);
         },
         "Camera.ScreenToWorldPoint(position): "},
        {[&] {
             EXPECT_EQ(0.0f, managed->CameraScreenPointToRay(Vector3{nan, 0, 0}).m_Origin.x);
         },
         "Camera.ScreenPointToRay(position): "},
        {[&] {
             EXPECT_EQ(0.0f, managed->CameraViewportPointToRay(Vector3{0, nan, 0}).m_Direction.z);
         },
         "Camera.ViewportPointToRay(position): "},
        {[&]
         {
             auto* corners = System::ArrayOf<Vector3>::New(4);
             managed->CameraCalculateFrustumCorners(DazazEngine::Rect{0, 0, 1, 1}, nan, MonoEye::Mono, corners);
             EXPECT_EQ(0.0f, corners->At(0).z);
         },
         "Camera.CalculateFrustumCorners(z): nan is not finite"},
        {[&]
         {
             // An eye outside the enumeration would read past the stereo matrices.
             auto* corners = System::ArrayOf<Vector3>::New(4);
             managed->CameraCalculateFrustumCorners(DazazEngine::Rect{0, 0, 1, 1}, 5.0f, MonoEye(7), corners);
             EXPECT_EQ(0.0f, corners->At(0).z);
         },
         "Camera.CalculateFrustumCorners(eye): 7 is not in [0, 2]"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so one line per call is counted and not one for the whole
        // table.
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeWarning)) << c.message;
    }
    // What a camera has after Reset. Each of these was the target of a refused setter, so a
    // changed value points at the check that let it through.
    EXPECT_FLOAT_EQ(60.0f, camera->GetFieldOfView());
    EXPECT_FLOAT_EQ(0.3f, camera->GetNear());
    EXPECT_FLOAT_EQ(1000.0f, camera->GetFar());
    EXPECT_FLOAT_EQ(5.0f, camera->GetOrthographicSize());
    EXPECT_EQ(0.0f, camera->GetDepth());
    EXPECT_FLOAT_EQ(1.0f, camera->GetAspect());
    EXPECT_EQ(1, camera->GetDepthTextureMode());
    EXPECT_EQ(Rectf(0, 0, 1, 1), camera->GetNormalizedViewportRect());
    EXPECT_FLOAT_EQ(0.19215687f, camera->GetBackgroundColor().r);
    // Row 2, column 3 is where the bad matrix had its NaN, so each of the matrices offered is
    // looked at in that place.
    EXPECT_TRUE(std::isfinite(camera->GetProjectionMatrix().Get(2, 3)));
    EXPECT_TRUE(std::isfinite(camera->GetWorldToCameraMatrix().Get(2, 3)));
    EXPECT_TRUE(std::isfinite(camera->GetCullingMatrix().Get(2, 3)));
    EXPECT_TRUE(std::isfinite(camera->GetNonJitteredProjectionMatrix().Get(2, 3)));
    EXPECT_EQ(1.0f, camera->GetStereoViewMatrix(0).Get(0, 0));
    // Finite values still pass.
    managed->set_depth(-2.5f);
    EXPECT_EQ(-2.5f, camera->GetDepth());
    managed->set_depthTextureMode(7);
    EXPECT_EQ(7, camera->GetDepthTextureMode());
}

// The 2D module started as the engine starts it: the manager before the
// classes, then its settings in their slot.
class GraphicsBindingsPhysics2DTest : public GraphicsBindingsTest
{
protected:
    // The module starts before the base fixture, which starts the engine's classes; its settings
    // follow once those stand.
    void SetUp() override
    {
        InitializePhysics2DModule();
        GraphicsBindingsTest::SetUp();
        settings2D = StartPhysics2DSettings();
    }
    void TearDown() override
    {
        // Objects with colliders and bodies go first, then the settings, and the module last,
        // after the engine world has come down.
        objects.DeleteAll();
        StopPhysics2DSettings(settings2D);
        GraphicsBindingsTest::TearDown();
        CleanupPhysics2DModule();
    }

    Physics2DSettings* settings2D = nullptr;
    GameObjectFactory objects;
};

// The camera's 2D ray cast through the 2D module answers the game object of
// the body a hit collider is attached to, or the collider's own object when
// it has no body.
TEST_F(GraphicsBindingsPhysics2DTest, CameraRayCast2DAnswersTheObjectOfTheBodyOwningTheColliderHit)
{
    ASSERT_NE(nullptr, GetPhysics2DModule());
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    auto* managed = static_cast<DazazEngine::Camera*>(GetScriptingWrapper(camera));
    GameObject* bodyObject = objects.Make("body");
    bodyObject->GetTransform()->SetPosition(Vector3f(0, 0, 0));
    Rigidbody2D* body = CreateObject<Rigidbody2D>();
    body->Reset();
    bodyObject->AddComponentInternal(body);
    GameObject* part = objects.Make("part");
    // The part has a collider but no body. Its parent has the body, so the collider belongs to the
    // parent, and the parent is what the cast has to answer.
    part->GetTransform()->SetParent(bodyObject->GetTransform());
    part->GetTransform()->SetPosition(Vector3f(0, 0, 0));
    GameObject* loose = objects.Make("loose");
    loose->GetTransform()->SetPosition(Vector3f(10, 0, 0));
    for (GameObject* go : {part, loose})
    {
        BoxCollider2D* box = CreateObject<BoxCollider2D>();
        box->Reset();
        go->AddComponentInternal(box);
        box->SetSize(Vector2f(2, 2));
    }
    // The boxes are 2 wide. 0.5 lies in the one at the origin, 10 in the middle of the loose one,
    // and 5 in the gap between 1 and 9, where the answer is null.
    const struct
    {
        float x;
        GameObject* expected;
    } cases[] = {{0.5f, bodyObject}, {10.0f, loose}, {5.0f, nullptr}};
    for (const auto& c : cases)
    {
        // Starts at z = -10 and runs along z through the plane the colliders lie in; a length of
        // 100 is more than enough.
        DazazEngine::Object* hit = managed->CameraRaycastTry2D(DazazEngine::Ray{{c.x, 0, -10}, {0, 0, 1}}, 100.0f, -1);
        EXPECT_EQ(c.expected != nullptr ? GetScriptingWrapper(c.expected) : nullptr, hit) << c.x;
    }
    Object::Delete(camera);
}

TEST_F(GraphicsBindingsTest, CameraSettingsLayerDistancesAndFrustumCornersThroughTheManagedCamera)
{
    using DazazEngine::Vector3;
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    auto* managed = static_cast<DazazEngine::Camera*>(GetScriptingWrapper(camera));
    managed->set_fieldOfView(30.0f);
    EXPECT_FLOAT_EQ(30.0f, camera->GetFieldOfView());
    // The bits 0, 2 and 7, a pattern that would not come through a shift or a cut unchanged.
    managed->set_cullingMask(0x85);
    EXPECT_EQ(0x85, managed->get_cullingMask());
    managed->CameraSetBackgroundColor(DazazEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_FLOAT_EQ(0.5f, managed->CameraGetBackgroundColor().g);

    // Layer distances: always 32 on reading, exactly 32 on writing.
    System::ArrayOf<float>* distances = managed->get_layerCullDistances();
    ASSERT_EQ(32, distances->get_Length());
    for (int32_t length : {31, 33})
        EXPECT_NE(std::string::npos, ExpectManagedRaise<DazazEngine::DazazException>(
                                         [&] { managed->set_layerCullDistances(System::ArrayOf<float>::New(length)); })
                                         .find(" Array needs to contain exactly 32 floats for layerCullDistances."));
    ExpectManagedRaise<System::NullReferenceException>([&] { managed->set_layerCullDistances(nullptr); });
    // The array is a copy. Changing it has no effect on the camera until it is assigned back.
    distances->At(3) = 40.0f;
    managed->set_layerCullDistances(distances);
    EXPECT_FLOAT_EQ(40.0f, managed->get_layerCullDistances()->At(3));
    {
        // A distance that is not finite refuses the whole array.
        LogCapture log;
        // A valid change in the same array as the NaN. Since the array is refused as a whole,
        // layer 3 keeps its 40 and does not become 10.
        distances->At(3) = 10.0f;
        distances->At(7) = std::numeric_limits<float>::quiet_NaN();
        managed->set_layerCullDistances(distances);
        EXPECT_EQ(1, log.CountMessages("Camera.layerCullDistances: (0, 0, 0, 10, 0, 0, 0, nan,", kLogTypeWarning));
        EXPECT_FLOAT_EQ(40.0f, managed->get_layerCullDistances()->At(3));
        EXPECT_EQ(0.0f, managed->get_layerCullDistances()->At(7));
    }

    // Frustum corners go into the caller's array; a longer one keeps the rest.
    const DazazEngine::Rect full{0, 0, 1, 1};
    using Eye = DazazEngine::Camera::MonoOrStereoscopicEye;
    ExpectManagedRaise<System::ArgumentNullException>(
        [&] { managed->CameraCalculateFrustumCorners(full, 5.0f, Eye::Mono, nullptr); });
    // Four corners are written, so an array of three is turned down before the first of them.
    ExpectManagedRaise<System::ArgumentException>(
        [&] { managed->CameraCalculateFrustumCorners(full, 5.0f, Eye::Mono, System::ArrayOf<Vector3>::New(3)); });
    // The unchecked form is checked by the engine side: it writes four.
    ExpectManagedRaise<System::ArgumentException>(
        [&]
        { managed->CameraCalculateFrustumCornersInternal(full, 5.0f, Eye::Mono, System::ArrayOf<Vector3>::New(3)); });
    // One place more than needed, marked with sevens, so that a write past the fourth corner would
    // show.
    auto* corners = System::ArrayOf<Vector3>::New(5);
    corners->At(4) = Vector3{7, 7, 7};
    managed->CameraCalculateFrustumCorners(full, 5.0f, Eye::Mono, corners);
    EXPECT_FLOAT_EQ(5.0f, corners->At(0).z);
    EXPECT_FLOAT_EQ(5.0f, corners->At(3).z);
    EXPECT_FLOAT_EQ(7.0f, corners->At(4).x);

    // What the casts below hit: the camera itself stands alone.
    GameObject* hitObject = &Make("hit")->GetGameObject();
    // No physics module: ray casts hit nothing.
    EXPECT_EQ(nullptr, managed->CameraRaycastTry(DazazEngine::Ray{{0, 0, 0}, {0, 0, 1}}, 100.0f, -1));
    EXPECT_EQ(nullptr, managed->CameraRaycastTry2D(DazazEngine::Ray{{0, 0, 0}, {0, 0, 1}}, 100.0f, -1));
    {
        // With one: the unit ray on the camera's culling and event layers
        // without the ignore-raycast layer; the mask argument takes no part.
        RecordingRaycast raycast;
        // The service is a local, so it has to be taken out again before the block ends.
        raycast.hitObject = hitObject;
        SetPhysicsRaycast(&raycast);
        managed->set_cullingMask(0xFF);
        managed->set_eventMask(0x0F);
        DazazEngine::Object* hit = managed->CameraRaycastTry(DazazEngine::Ray{{1, 2, 3}, {0, 0, 4}}, 50.0f, 0x100);
        EXPECT_EQ(GetScriptingWrapper(hitObject), hit);
        ASSERT_EQ(1, raycast.calls);
        // Culling 0xFF and events 0x0F share the bits 0x0F. Without bit 2, the ignore-raycast
        // layer, that leaves 0x0B. The 0x100 passed by the caller does not appear.
        EXPECT_EQ(0x0B, raycast.mask);
        // The direction was given with length 4 and arrives with length 1, while the distance
        // stays 50: it is a length in the world and not a multiple of the direction.
        EXPECT_FLOAT_EQ(1.0f, raycast.ray.direction.z);
        EXPECT_FLOAT_EQ(2.0f, raycast.ray.origin.y);
        EXPECT_FLOAT_EQ(50.0f, raycast.distance);
        // Distance 0 and a zero direction never ask; a miss is null.
        EXPECT_EQ(nullptr, managed->CameraRaycastTry(DazazEngine::Ray{{0, 0, 0}, {0, 0, 1}}, 0.0f, -1));
        EXPECT_EQ(nullptr, managed->CameraRaycastTry(DazazEngine::Ray{{0, 0, 0}, {0, 0, 0}}, 50.0f, -1));
        // Still one call: a cast of no length or no direction is answered without asking the
        // physics.
        EXPECT_EQ(1, raycast.calls);
        raycast.hitObject = nullptr;
        EXPECT_EQ(nullptr, managed->CameraRaycastTry(DazazEngine::Ray{{0, 0, 0}, {0, 1, 0}}, 50.0f, -1));
        SetPhysicsRaycast(nullptr);
    }
    {
        // The 2D cast: the 3D ray's intersection with the 2D colliders on the
        // same layers, answered with the hit's game object.
        RecordingPhysics2D physics;
        physics.hitObject = hitObject;
        SetPhysics2DModule(&physics);
        managed->set_cullingMask(0xFF);
        managed->set_eventMask(0x0F);
        DazazEngine::Object* hit = managed->CameraRaycastTry2D(DazazEngine::Ray{{1, 2, 3}, {0, 0, 4}}, 50.0f, 0x100);
        EXPECT_EQ(GetScriptingWrapper(hitObject), hit);
        ASSERT_EQ(1, physics.calls);
        // The same layers as in 3D, since both casts work out their mask from the camera alone.
        EXPECT_EQ(0x0B, physics.mask);
        EXPECT_FLOAT_EQ(1.0f, physics.ray.direction.z);
        EXPECT_FLOAT_EQ(1.0f, physics.ray.origin.x);
        EXPECT_FLOAT_EQ(50.0f, physics.distance);
        EXPECT_EQ(nullptr, managed->CameraRaycastTry2D(DazazEngine::Ray{{0, 0, 0}, {0, 0, 1}}, 0.0f, -1));
        EXPECT_EQ(nullptr, managed->CameraRaycastTry2D(DazazEngine::Ray{{0, 0, 0}, {0, 0, 0}}, 50.0f, -1));
        EXPECT_EQ(1, physics.calls);
        // A miss never asks for a game object.
        physics.answers = false;
        EXPECT_EQ(nullptr, managed->CameraRaycastTry2D(DazazEngine::Ray{{0, 0, 0}, {0, 0, 1}}, 50.0f, -1));
        // One lookup from the hit above and none for the misses, so an empty collider is not
        // passed on.
        EXPECT_EQ(1, physics.objectLookups);
        SetPhysics2DModule(nullptr);
    }

    LogCapture log;
    managed->CopyFrom(nullptr);
    EXPECT_EQ(1, log.CountMessages("Camera to copy from must not be null", kLogTypeError));
    Object::Delete(camera);
    ExpectManagedRaise<System::NullReferenceException>([&] { managed->get_fieldOfView(); });
}

// Settings with rules of their own, through the managed camera: a vanishing
// sort axis falls back to the view axis, motion vectors bring depth along
// with one warning.
// Matrices a script sets stay until it resets them: the view no longer
// follows the Transform, the projection no longer the field of view; the
// resets hand both back. A stereo eye's view reads back as set, and the
// transparency sort goes back to the graphics settings' own.
TEST_F(GraphicsBindingsTest, CameraMatricesAndSortSettingsSetByScriptsStayUntilReset)
{
    // The camera gets an object with a transform here, because the test is about the view
    // following it or not.
    GameObject* go = &Make("Eye")->GetGameObject();
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    go->AddComponentInternal(camera);
    auto* managed = static_cast<DazazEngine::Camera*>(GetScriptingWrapper(camera));
    // Translation (1, 2, 3) and scale 2. The numbers are easy to find again: the translation is in
    // column 3 and the 2s are on the diagonal.
    DazazEngine::Matrix4x4 custom = DazazEngine::Matrix4x4::Matrix4x4FromTRS(
        DazazEngine::Vector3{1, 2, 3}, DazazEngine::Quaternion::identity(), DazazEngine::Vector3{2, 2, 2});

    managed->CameraSetWorldToCameraMatrix(custom);
    // The object moves after the matrix was set. The view keeps the 1 of the custom matrix; once
    // reset it is the inverse of the placement, so x becomes -10.
    go->GetTransform()->SetPosition(Vector3f(10, 0, 0));
    EXPECT_FLOAT_EQ(1.0f, camera->GetWorldToCameraMatrix().Get(0, 3));
    managed->CameraResetWorldToCameraMatrix();
    EXPECT_FLOAT_EQ(-10.0f, camera->GetWorldToCameraMatrix().Get(0, 3));
    EXPECT_FLOAT_EQ(-10.0f, managed->CameraGetWorldToCameraMatrix().Get(0, 3));

    managed->CameraSetProjectionMatrix(custom);
    // The field of view changes while the custom projection is in place and must not disturb it.
    // It is not lost either: the reset computes the projection from these 90 degrees.
    managed->set_fieldOfView(90.0f);
    EXPECT_FLOAT_EQ(2.0f, camera->GetProjectionMatrix().Get(1, 1));
    managed->CameraResetProjectionMatrix();
    EXPECT_NEAR(1.0f, camera->GetProjectionMatrix().Get(1, 1), 1e-5f) << "1 / tan(45 degrees)";

    using Eye = DazazEngine::Camera::StereoscopicEye;
    managed->CameraSetStereoViewMatrix(Eye::Right, custom);
    EXPECT_FLOAT_EQ(3.0f, managed->CameraGetStereoViewMatrix(Eye::Right).Get(2, 3));
    managed->CameraSetStereoProjectionMatrix(Eye::Right, custom);
    EXPECT_FLOAT_EQ(2.0f, managed->CameraGetStereoProjectionMatrix(Eye::Right).Get(1, 1));
    // Both factors are the custom matrix, so (2, 3) is row (0, 0, 2, 3) times column (1, 2, 3, 1),
    // which is 2 * 3 + 3 * 1 = 9.
    EXPECT_FLOAT_EQ(9.0f, camera->GetStereoWorldToClipMatrix(1).Get(2, 3)) << "projection x view";
    managed->ResetStereoViewMatrices();
    managed->ResetStereoProjectionMatrices();

    // A culling matrix and a non-jittered projection hold until reset.
    managed->CameraSetCullingMatrix(custom);
    EXPECT_FLOAT_EQ(2.0f, camera->GetCullingMatrix().Get(0, 0));
    EXPECT_FLOAT_EQ(2.0f, managed->CameraGetCullingMatrix().Get(1, 1));
    managed->CameraResetCullingMatrix();
    // With no matrix of its own, culling uses the product of projection and view again.
    EXPECT_FLOAT_EQ(camera->GetWorldToClipMatrix().Get(0, 0), camera->GetCullingMatrix().Get(0, 0));
    managed->CameraSetNonJitteredProjectionMatrix(custom);
    EXPECT_FLOAT_EQ(2.0f, camera->GetNonJitteredProjectionMatrix().Get(1, 1));

    // A replacement shader with its tag holds until reset.
    managed->SetReplacementShader(static_cast<DazazEngine::Shader*>(GetScriptingWrapper(GetShader())),
                                  System::String::New("RenderType"));
    EXPECT_EQ(GetShader()->GetInstanceID(), camera->GetReplacementShaderID());
    managed->CameraResetReplacementShader();
    EXPECT_EQ(kInstanceIDNone, camera->GetReplacementShaderID());

    // A script's SetupCurrent makes the camera the current one.
    const bool ownManager = GetCameraManager() == nullptr;
    CreateCameraManager();
    DazazEngine::Camera::SetupCurrent(managed);
    EXPECT_EQ(camera, GetCameraManager()->GetCurrentCamera());
    // Null is allowed and leaves no current camera, which also stops the manager from pointing at
    // this one.
    DazazEngine::Camera::SetupCurrent(nullptr);
    EXPECT_EQ(nullptr, GetCameraManager()->GetCurrentCamera());
    if (ownManager)
        DestroyCameraManager();

    managed->set_transparencySortMode(2);
    EXPECT_EQ(2, camera->GetTransparencySortMode());
    managed->ResetTransparencySortSettings();
    // Compared with the setting itself and not with a number, so the check holds whatever the
    // default is.
    EXPECT_EQ(GetGraphicsSettingsTransparencySortMode(), camera->GetTransparencySortMode());
    EXPECT_EQ(GetGraphicsSettingsTransparencySortMode(), managed->get_transparencySortMode());
}

// The culling, non-jittered and stereo matrices a script sets stay until
// their resets (stereo ones, without a VR device, even then); the aspect and replacement shader reset to the camera's
// own; the camera-to-world matrix, velocity, target, path and stereo state read the engine camera; a viewport point
// maps to pixels; SetupCurrent makes the camera the current one.
TEST_F(GraphicsBindingsTest, CameraMatrixResetsConversionsAndCurrentThroughTheManagedCamera)
{
    // The manager holds the current camera, which SetupCurrent and get_current below go through.
    CreateCameraManager();
    GameObject* go = &Make("Eye")->GetGameObject();
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    go->AddComponentInternal(camera);
    go->GetTransform()->SetPosition(Vector3f(10, 0, 0));
    auto* managed = static_cast<DazazEngine::Camera*>(GetScriptingWrapper(camera));
    using DazazEngine::Matrix4x4;
    // A different number in each place of the diagonal, so a check can tell which element it has
    // read.
    const Matrix4x4 custom = Matrix4x4::Matrix4x4Scale(DazazEngine::Vector3{2, 3, 4});

    managed->CameraSetCullingMatrix(custom);
    EXPECT_FLOAT_EQ(3.0f, managed->CameraGetCullingMatrix().Get(1, 1));
    managed->CameraResetCullingMatrix();
    // After the reset the value is computed from the view and projection; it is enough that it is
    // no longer the 3 that was set.
    EXPECT_NE(3.0f, managed->CameraGetCullingMatrix().Get(1, 1));
    managed->CameraSetNonJitteredProjectionMatrix(custom);
    EXPECT_FLOAT_EQ(4.0f, managed->CameraGetNonJitteredProjectionMatrix().Get(2, 2));
    using Eye = DazazEngine::Camera::StereoscopicEye;
    managed->CameraSetStereoProjectionMatrix(Eye::Left, custom);
    EXPECT_FLOAT_EQ(2.0f, managed->CameraGetStereoProjectionMatrix(Eye::Left).Get(0, 0));
    // Without a VR device the eyes have no computed matrices to go back to:
    // the resets leave the last ones.
    managed->ResetStereoProjectionMatrices();
    managed->ResetStereoViewMatrices();
    EXPECT_FLOAT_EQ(2.0f, managed->CameraGetStereoProjectionMatrix(Eye::Left).Get(0, 0));

    // The inverse of the view: the place of the camera itself, so x is +10 here where the view
    // matrix has -10.
    EXPECT_FLOAT_EQ(10.0f, managed->CameraGetCameraToWorldMatrix().Get(0, 3));
    EXPECT_EQ(0.0f, managed->CameraGetVelocity().x);
    // No target texture was given, so there is none to report.
    EXPECT_EQ(nullptr, managed->get_activeTexture());
    EXPECT_EQ(camera->GetRenderingPath(), managed->get_actualRenderingPath());
    EXPECT_FALSE(managed->get_stereoEnabled());
    EXPECT_EQ(2, managed->get_stereoActiveEye());

    // Read before it is overridden, so that the reset is compared with what this camera had and
    // not with a fixed ratio.
    const float ownAspect = managed->get_aspect();
    managed->set_aspect(3.0f);
    EXPECT_FLOAT_EQ(3.0f, managed->get_aspect());
    managed->CameraResetAspect();
    EXPECT_FLOAT_EQ(ownAspect, managed->get_aspect());

    auto* replacement = static_cast<DazazEngine::Shader*>(GetScriptingWrapper(GetShader()));
    managed->SetReplacementShader(replacement, "RenderType"_s);
    EXPECT_EQ(GetShader()->GetInstanceID(), camera->GetReplacementShaderID());
    managed->CameraResetReplacementShader();
    EXPECT_EQ(kInstanceIDNone, camera->GetReplacementShaderID());

    // (0.5, 0.5) is the middle of the viewport and maps to half its width and height in pixels.
    // The third component is a depth and passes through unchanged.
    const DazazEngine::Vector3 middle = managed->CameraViewportToScreenPoint(DazazEngine::Vector3{0.5f, 0.5f, 3});
    EXPECT_FLOAT_EQ(float(managed->get_pixelWidth()) / 2.0f, middle.x);
    EXPECT_FLOAT_EQ(float(managed->get_pixelHeight()) / 2.0f, middle.y);
    EXPECT_FLOAT_EQ(3.0f, middle.z);

    DazazEngine::Camera::SetupCurrent(managed);
    EXPECT_EQ(managed, DazazEngine::Camera::get_current());
    // Cleared before the manager is destroyed, so nothing is left as the current camera.
    DazazEngine::Camera::SetupCurrent(nullptr);
    DestroyCameraManager();
}

TEST_F(GraphicsBindingsTest, CameraSettingsWithRulesOfTheirOwn)
{
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    auto* managed = static_cast<DazazEngine::Camera*>(GetScriptingWrapper(camera));
    // An axis is stored with length 1: (0, 3, 0) becomes (0, 1, 0). One of length 0, or too short
    // to give a direction, such as 1e-6, becomes (0, 0, 1).
    const struct
    {
        DazazEngine::Vector3 axis;
        DazazEngine::Vector3 stored;
    } axes[] = {{{0, 0, 0}, {0, 0, 1}}, {{0, 3, 0}, {0, 1, 0}}, {{1e-6f, 0, 0}, {0, 0, 1}}};
    for (const auto& c : axes)
    {
        managed->CameraSetTransparencySortAxis(c.axis);
        const DazazEngine::Vector3 stored = managed->CameraGetTransparencySortAxis();
        EXPECT_FLOAT_EQ(c.stored.x, stored.x);
        EXPECT_FLOAT_EQ(c.stored.y, stored.y);
        EXPECT_FLOAT_EQ(c.stored.z, stored.z);
    }

    // The modes are bits: 1 is depth and 4 is motion vectors. 4 alone becomes 5 and 6 becomes 7,
    // with a warning. 5 and 7 have the depth bit already, and 2 and 0 ask for no motion vectors,
    // so these pass in silence.
    const struct
    {
        int32_t mode;
        int32_t stored;
        int warnings;
    } modes[] = {{4, 5, 1}, {5, 5, 0}, {6, 7, 1}, {7, 7, 0}, {2, 2, 0}, {0, 0, 0}};
    for (const auto& c : modes)
    {
        LogCapture log;
        managed->set_depthTextureMode(c.mode);
        EXPECT_EQ(c.stored, managed->get_depthTextureMode()) << c.mode;
        EXPECT_EQ(c.warnings,
                  CountLogged(log, "Motion vectors require depth texture. Adding this flag to depthTexureMode"))
            << c.mode;
    }

    Object::Delete(camera);
}

// The main camera is found through the game objects tagged "MainCamera":
// the first of them (the one activated last) whose camera is enabled,
// whether or not the camera takes part in rendering.
TEST_F(GraphicsBindingsTest, MainCameraIsTheFirstTaggedGameObjectWithAnEnabledCamera)
{
    CreateCameraManager();
    // Three objects: two with enabled cameras that get the tag one after the other, and one whose
    // camera is switched off.
    Transform* early = Make("early");
    Transform* late = Make("late");
    Transform* disabled = Make("disabled");
    Camera* earlyCamera = CreateObject<Camera>();
    early->GetGameObject().AddComponentInternal(earlyCamera);
    Camera* lateCamera = CreateObject<Camera>();
    late->GetGameObject().AddComponentInternal(lateCamera);
    Camera* disabledCamera = CreateObject<Camera>();
    disabled->GetGameObject().AddComponentInternal(disabledCamera);
    // Reset comes before the disabling, so that it cannot change the state the test depends on.
    for (Camera* camera : {earlyCamera, lateCamera, disabledCamera})
        camera->Reset();
    disabledCamera->SetEnabled(false);
    // Neither camera is listed for rendering yet.
    early->GetGameObject().SetTag(5);
    EXPECT_EQ(GetScriptingWrapper(earlyCamera), DazazEngine::Camera::get_main());
    late->GetGameObject().SetTag(5);
    // The disabled camera is tagged last and would come first, so the search has to go on past it
    // to reach the late one.
    disabled->GetGameObject().SetTag(5);
    EXPECT_EQ(GetScriptingWrapper(lateCamera), DazazEngine::Camera::get_main());
    // The camera manager lists the early camera first; the tag list decides.
    earlyCamera->AddToManager();
    lateCamera->AddToManager();
    EXPECT_EQ(GetScriptingWrapper(lateCamera), DazazEngine::Camera::get_main());
    late->GetGameObject().SetTag(0);
    EXPECT_EQ(GetScriptingWrapper(earlyCamera), DazazEngine::Camera::get_main());
    early->GetGameObject().SetTag(0);
    EXPECT_EQ(nullptr, DazazEngine::Camera::get_main()) << "a disabled camera is never the main one";
    // The cameras leave the manager's lists at the end, so it is not left holding cameras that are
    // about to go.
    earlyCamera->RemoveFromManager();
    lateCamera->RemoveFromManager();
}

TEST_F(GraphicsBindingsTest, CameraListsMainCameraAndRenderEvents)
{
    CreateCameraManager();
    Transform* first = Make("first");
    Transform* second = Make("second");
    // Just the second object is tagged, so the main camera is not simply the first in the list.
    second->GetGameObject().SetTag(5);
    Camera* a = CreateObject<Camera>();
    first->GetGameObject().AddComponentInternal(a);
    Camera* b = CreateObject<Camera>();
    second->GetGameObject().AddComponentInternal(b);
    a->Reset();
    b->Reset();
    a->AddToManager();
    b->AddToManager();

    using Cameras = System::ArrayOf<DazazEngine::Camera*>;
    ASSERT_EQ(2, DazazEngine::Camera::get_allCamerasCount());
    // An array of exactly the right size is accepted and filled in the order in which the cameras
    // were added.
    Cameras* exact = Cameras::New(2);
    EXPECT_EQ(2, DazazEngine::Camera::GetAllCameras(exact));
    EXPECT_EQ(GetScriptingWrapper(a), exact->At(0));
    EXPECT_EQ(GetScriptingWrapper(b), exact->At(1));
    EXPECT_NE(std::string::npos, ExpectManagedRaise<System::ArgumentException>(
                                     [&] { DazazEngine::Camera::GetAllCameras(Cameras::New(1)); })
                                     .find("Passed in array to fill with cameras is to small"));
    EXPECT_EQ(2, DazazEngine::Camera::get_allCameras()->get_Length());
    EXPECT_EQ(GetScriptingWrapper(b), DazazEngine::Camera::get_main());

    // Render events: nothing without a handler; combined handlers in order.
    using DazazEngine::CameraRenderCallback;
    auto* managed = static_cast<DazazEngine::Camera*>(GetScriptingWrapper(a));
    // The record is global, so it is emptied before it is used. The first call below has no
    // handler and must add nothing to it.
    gCameraCallbackOrder.clear();
    DazazEngine::Camera::FireOnPreRender(managed);
    // Two handlers joined into one. They have to run in the order in which they were combined, 1
    // and then 2.
    DazazEngine::Camera::preRenderCallback = static_cast<CameraRenderCallback*>(System::Delegate::Combine(
        CameraRenderCallback::Create(&NoteCameraCallback<1>), CameraRenderCallback::Create(&NoteCameraCallback<2>)));
    DazazEngine::Camera::FireOnPreRender(managed);
    // The handler is a static of the class and would otherwise be called for cameras of later
    // tests.
    DazazEngine::Camera::preRenderCallback = nullptr;
    EXPECT_EQ((std::vector<int>{1, 2}), gCameraCallbackOrder);

    a->RemoveFromManager();
    b->RemoveFromManager();
    DestroyCameraManager();
}
// A script's immediate-mode vertices, colours and texture coordinates reach
// the device's immediate state between GL.Begin and GL.End; the model-view
// matrix a script sets reads back over the identity world, and the culling
// flag is the device's user backface mode.
TEST_F(GraphicsBindingsTest, ScriptImmediateModeAndMatrixCallsReachTheDevice)
{
    using DazazEngine::GL;
    // A reference to the live state, so the checks below see each call as soon as it is made.
    const ImmediateModeState& immediate = device->GetImmediateModeState();
    GL::Begin(4);
    EXPECT_TRUE(immediate.IsOpen());
    // Colour and coordinates are set ahead of the vertex they belong to. They do not count as
    // vertices themselves: the three Vertex calls give a count of 3.
    GL::Color(DazazEngine::Color{1.0f, 0.5f, 0.25f, 1.0f});
    GL::TexCoord2(0.25f, 0.75f);
    GL::Vertex3(0, 0, 0);
    GL::TexCoord3(1, 0, 0);
    GL::MultiTexCoord2(1, 0.5f, 0.5f);
    GL::Vertex(DazazEngine::Vector3{1, 0, 0});
    GL::TexCoord(DazazEngine::Vector3{0, 1, 0});
    GL::MultiTexCoord3(1, 0, 1, 0);
    GL::MultiTexCoord(2, DazazEngine::Vector3{1, 1, 0});
    GL::Vertex3(0, 1, 0);
    EXPECT_EQ(3, immediate.GetVertexCount());
    GL::End();
    // Ending closes the state, so a vertex sent afterwards would belong to no primitive.
    EXPECT_FALSE(immediate.IsOpen());

    DazazEngine::Matrix4x4 view = DazazEngine::Matrix4x4::Matrix4x4FromTRS(
        DazazEngine::Vector3{1, 2, 3}, DazazEngine::Quaternion::identity(), DazazEngine::Vector3{1, 1, 1});
    // Clears the world matrix first. The model-view read below is view times world, and it equals
    // the view just while the world is the identity.
    GL::LoadIdentity();
    GL::set_modelview(view);
    EXPECT_FLOAT_EQ(2.0f, GL::get_modelview().Get(1, 3));
    EXPECT_FLOAT_EQ(2.0f, device->GetViewMatrix().Get(1, 3));
    // A world matrix the script multiplies in is part of the next read, and
    // a new view drops it again.
    GL::MultMatrix(DazazEngine::Matrix4x4::Matrix4x4FromTRS(
        DazazEngine::Vector3{0, 5, 0}, DazazEngine::Quaternion::identity(), DazazEngine::Vector3{2, 2, 2}));
    // The view moves y by 2 and the world by 5, together 7; the scale of 2 shows on the diagonal.
    EXPECT_FLOAT_EQ(7.0f, GL::get_modelview().Get(1, 3));
    EXPECT_FLOAT_EQ(2.0f, GL::get_modelview().Get(1, 1));
    GL::set_modelview(view);
    EXPECT_FLOAT_EQ(2.0f, GL::get_modelview().Get(1, 3));
    EXPECT_FLOAT_EQ(1.0f, GL::get_modelview().Get(1, 1));
    // A script telling the engine that a plug-in changed the device state:
    // the culling it had inverted is reset, its matrices are kept.
    GL::set_invertCulling(true);
    GL::MultMatrix(DazazEngine::Matrix4x4::Matrix4x4FromTRS(
        DazazEngine::Vector3{0, 5, 0}, DazazEngine::Quaternion::identity(), DazazEngine::Vector3{1, 1, 1}));
    GL::InvalidateState();
    EXPECT_FALSE(GL::get_invertCulling());
    // 2 + 5 again, now with the world matrix set just before. The device's view is 2 on its own,
    // so both parts came through the call separately.
    EXPECT_FLOAT_EQ(7.0f, GL::get_modelview().Get(1, 3));
    EXPECT_FLOAT_EQ(2.0f, device->GetViewMatrix().Get(1, 3));
    // A projection for the device: finite, the input left as it was.
    const DazazEngine::Matrix4x4 projection = DazazEngine::Matrix4x4::Matrix4x4Perspective(60.0f, 1.5f, 0.3f, 100.0f);
    // The conversion may flip or rescale rows depending on the device, so the test asks for finite
    // numbers and not for particular ones.
    const DazazEngine::Matrix4x4 gpu = GL::GetGPUProjectionMatrix(projection, true);
    // Walks through the sixteen elements: i modulo 4 is the row and i divided by 4 the column.
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(gpu.Get(i % 4, i / 4))) << i;

    GL::set_invertCulling(true);
    EXPECT_TRUE(GL::get_invertCulling());
    // Read from the device to show that the flag is not merely kept on the script side.
    EXPECT_TRUE(device->GetUserBackfaceMode());
    GL::set_invertCulling(false);
    EXPECT_FALSE(GL::get_invertCulling());
    GL::set_wireframe(false);
    EXPECT_FALSE(GL::get_wireframe());
    GL::set_sRGBWrite(false);
    EXPECT_FALSE(GL::get_sRGBWrite());
    GL::Flush();
    GL::RenderTargetBarrier();
}

// The managed drawing classes over the engine's own natives.
TEST_F(GraphicsBindingsTest, ManagedGraphicsAndGLReachTheEngine)
{
    // The class constructor runs before the first read of the limit.
    EXPECT_EQ(1023, DazazEngine::Graphics::GetMaxInstanceCount());
    EXPECT_NE(
        std::string::npos,
        ExpectManagedRaise<System::Exception>([] { DazazEngine::GL::Begin(3); }).find("Invalid mode for GL.Begin"));
    // With instancing switched off, the call has to raise for that reason, although the mesh and
    // the material are missing too.
    GetGraphicsCaps().supportsInstancing = 0;
    EXPECT_EQ("System.InvalidOperationException",
              ManagedRaiseOf(
                  [] {
                      DazazEngine::Graphics::DrawMeshInstanced(nullptr, 0, nullptr,
                                                               System::ArrayOf<DazazEngine::Matrix4x4>::New(1));
                  })
                  .className);
    // Gizmos answer white whatever was set.
    DazazEngine::Gizmos::set_color(DazazEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    const DazazEngine::Color white = DazazEngine::Gizmos::get_color();
    EXPECT_EQ(1.0f, white.g);
    EXPECT_EQ(1.0f, white.b);
    // The back buffer's buffers belong to no render texture.
    EXPECT_EQ(0, DazazEngine::Graphics::GraphicsActiveColorBuffer().m_RenderTextureInstanceID);

    // A tier outside the enumeration is refused; the active one stays.
    using DazazEngine::Rendering::GraphicsTier;
    // The tier is global, so the current one is kept and set again at the end.
    const GraphicsTier before = DazazEngine::Graphics::get_activeTier();
    // A tier other than the first, so that a refused value that fell back to 0 would be noticed.
    DazazEngine::Graphics::set_activeTier(GraphicsTier::Tier3);
    {
        LogCapture log;
        DazazEngine::Graphics::set_activeTier(GraphicsTier(5));
        DazazEngine::Graphics::set_activeTier(GraphicsTier(-1));
        EXPECT_EQ(1, log.CountMessages("Graphics.activeTier: 5 is not", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Graphics.activeTier: -1 is not", kLogTypeWarning));
    }
    EXPECT_EQ(GraphicsTier::Tier3, DazazEngine::Graphics::get_activeTier());
    DazazEngine::Graphics::set_activeTier(GraphicsTier::Tier1);
    EXPECT_EQ(GraphicsTier::Tier1, DazazEngine::Graphics::get_activeTier());
    DazazEngine::Graphics::set_activeTier(before);
}
// Load and store actions and the native pointer are read only through a
// surface the engine knows: a forged or released one raises "GetRef".
TEST_F(GraphicsBindingsTest, RenderBufferActionsTouchOnlyKnownSurfaces)
{
    using Buffer = DazazEngine::RenderBuffer;
    // These helpers are called through their internal names because the checks on the surface are
    // made on the engine side.
    auto* getLoad = ro2ded::ResolveTypedInternalCall<int32_t(Buffer*)>("DazazEngine.RenderBufferHelper::GetLoadAction");
    auto* setStore =
        ro2ded::ResolveTypedInternalCall<void(Buffer*, int32_t)>("DazazEngine.RenderBufferHelper::SetStoreAction");
    auto* nativePtr = ro2ded::ResolveTypedInternalCall<void(System::IntPtr, System::IntPtr*)>(
        "DazazEngine.RenderBufferHelper::INTERNAL_CALL_GetNativeRenderBufferPtr");
    ASSERT_NE(nullptr, getLoad);
    ASSERT_NE(nullptr, setStore);
    ASSERT_NE(nullptr, nativePtr);

    // A surface on the stack, registered as the device's back buffer. That makes it one the engine
    // knows, without a render texture behind it.
    RenderSurfaceBase screen{};
    screen.backBuffer = 1;
    device->UseBackBufferColor(&screen);
    RenderSurfaceBase* backBuffer = &screen;
    // Written into the surface directly, so the getter is tested without relying on a setter.
    backBuffer->loadAction = 2;
    Buffer live{0, System::IntPtr{backBuffer}};
    EXPECT_EQ(2, getLoad(&live));
    setStore(&live, 1);
    EXPECT_EQ(1, backBuffer->storeAction);
    System::IntPtr native{};
    nativePtr(System::IntPtr{backBuffer}, &native);
    EXPECT_EQ(device->GetNativeRenderSurfacePointer(RenderSurfaceHandle(backBuffer)), native.m_value);

    // Looks just like the valid one but was never made known to the device. Its address is real,
    // so the check cannot rest on the pointer being null.
    RenderSurfaceBase forged{};
    for (RenderSurfaceBase* surface : {static_cast<RenderSurfaceBase*>(nullptr), &forged})
    {
        Buffer stale{0, System::IntPtr{surface}};
        // Reading through an unknown surface has to raise before its memory is touched, in the
        // load action and in the native pointer alike.
        const ManagedRaise raised = ManagedRaiseOf([&] { getLoad(&stale); });
        EXPECT_EQ("System.NullReferenceException", raised.className);
        EXPECT_EQ("GetRef", raised.message);
        EXPECT_EQ("GetRef", ManagedRaiseOf([&] { nativePtr(System::IntPtr{surface}, &native); }).message);
    }
    EXPECT_EQ(0, forged.storeAction);
    // The surface is a local of this test; the device must not keep its address afterwards.
    device->UseBackBufferColor(nullptr);
}
// A script's render-target selections reach the device through the
// render-buffer checks: a render texture, colour arrays with a depth and a
// full setup with explicit actions; a screen colour with a texture depth is
// refused before anything changes.
TEST_F(GraphicsBindingsTest, ScriptRenderTargetSelectionsReachTheDevice)
{
    using DazazEngine::Graphics;
    using DazazEngine::RenderBuffer;
    GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
    // The first texture has a depth buffer and the second has none, so the colour of one can be
    // combined with the depth of the other.
    auto* first = ro2ded::New<DazazEngine::RenderTexture>(16, 8, 16);
    auto* second = ro2ded::New<DazazEngine::RenderTexture>(16, 8, 0);
    ASSERT_TRUE(first->Create());
    ASSERT_TRUE(second->Create());
    const RenderTexture* a = static_cast<RenderTexture*>(first->GetCachedPtr());
    const RenderTexture* b = static_cast<RenderTexture*>(second->GetCachedPtr());

    // Mip 1 of 16 x 8 is 8 x 4, which the viewport has to follow.
    Graphics::SetRenderTarget(first, 1);
    EXPECT_EQ(1, device->lastTargets.colorCount);
    EXPECT_EQ(a->GetColorSurfaceHandle().object, device->lastTargets.color[0].object);
    EXPECT_EQ(a->GetDepthSurfaceHandle().object, device->lastTargets.depth.object);
    EXPECT_EQ(1, device->lastTargets.mipLevel);
    EXPECT_EQ(8, device->viewport.width); // the first target's size at the mip
    EXPECT_EQ(4, device->viewport.height);

    auto* colors = System::ArrayOf<RenderBuffer>::New(2);
    // The second texture is put in place 0 on purpose: the device has to get the buffers in the
    // order of the array and not in that of their creation.
    colors->Data()[0] = second->RenderTextureGetColorBuffer();
    colors->Data()[1] = first->RenderTextureGetColorBuffer();
    Graphics::SetRenderTarget(colors, first->RenderTextureGetDepthBuffer());
    EXPECT_EQ(2, device->lastTargets.colorCount);
    EXPECT_EQ(b->GetColorSurfaceHandle().object, device->lastTargets.color[0].object);
    EXPECT_EQ(a->GetColorSurfaceHandle().object, device->lastTargets.color[1].object);
    // This form takes no mip level and goes back to 0, so the viewport has the full width of 16
    // again.
    EXPECT_EQ(0, device->lastTargets.mipLevel);
    EXPECT_EQ(16, device->viewport.width);

    using DazazEngine::Rendering::RenderBufferLoadAction;
    using DazazEngine::Rendering::RenderBufferStoreAction;
    auto* loads = System::ArrayOf<RenderBufferLoadAction>::New(2);
    auto* stores = System::ArrayOf<RenderBufferStoreAction>::New(2);
    // The two colours get different actions, so a mix-up of the places or of load and store would
    // show.
    loads->Data()[0] = RenderBufferLoadAction::DontCare;
    loads->Data()[1] = RenderBufferLoadAction::Load;
    stores->Data()[0] = RenderBufferStoreAction::Store;
    stores->Data()[1] = RenderBufferStoreAction::DontCare;
    DazazEngine::RenderTargetSetup setup{};
    setup.RenderTargetSetupConstructFull(colors, first->RenderTextureGetDepthBuffer(), 2, DazazEngine::CubemapFace(-1),
                                         loads, stores, RenderBufferLoadAction::DontCare,
                                         RenderBufferStoreAction::DontCare);
    Graphics::SetRenderTarget(setup);
    EXPECT_EQ(2, device->lastTargets.mipLevel);
    // The numbers are the engine's values for the actions: 2 for don't care and 0 for load.
    EXPECT_EQ(2, device->lastTargets.colorLoadAction[0]);
    EXPECT_EQ(0, device->lastTargets.colorLoadAction[1]);
    EXPECT_EQ(int(RenderBufferStoreAction::Store), device->lastTargets.colorStoreAction[0]);
    EXPECT_EQ(int(RenderBufferStoreAction::DontCare), device->lastTargets.colorStoreAction[1]);
    EXPECT_EQ(2, device->lastTargets.depthLoadAction);

    RenderSurfaceBase screen{};
    // Marked as a colour surface and as part of the back buffer, which is what makes it count as
    // coming from the screen.
    screen.colorSurface = screen.backBuffer = 1;
    device->UseBackBufferColor(&screen);
    // Taken just before the refused call. The same number afterwards means that the mixed pair did
    // not get as far as the device.
    const int sets = device->renderTargetSets;
    const ManagedRaise raised = ManagedRaiseOf(
        [&] {
            Graphics::SetRenderTarget(RenderBuffer{0, System::IntPtr{&screen}}, first->RenderTextureGetDepthBuffer());
        });
    EXPECT_EQ("System.ArgumentException", raised.className);
    EXPECT_EQ("Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from "
              "RenderTexture",
              raised.message);
    EXPECT_EQ(sets, device->renderTargetSets);
    device->UseBackBufferColor(nullptr);
    // Back to the screen before the textures are released, so that none of them is still the
    // active target.
    Graphics::SetRenderTarget(static_cast<DazazEngine::RenderTexture*>(nullptr));
    first->Release();
    second->Release();
}

// A script's multi-tap blit draws into its destination, one quad per pass
// with every tap's coordinates on its own unit, and leaves the first tap in
// the material's "_BlurOffsets".
TEST_F(GraphicsBindingsTest, ScriptMultiTapBlitDrawsEveryTapIntoTheDestination)
{
    using DazazEngine::Graphics;
    GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
    auto* source = static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemTexture));
    // 8 texels wide and 4 high: different sizes, so that offsets divided by the wrong one would
    // show.
    ASSERT_TRUE(source->InitTexture(8, 4, 4, 0, 1, -1, 0));
    auto* destination = ro2ded::New<DazazEngine::RenderTexture>(8, 4, 0);
    ASSERT_TRUE(destination->Create());
    DazazEngine::Material* material = MakeMaterial();
    auto* offsets = System::ArrayOf<DazazEngine::Vector2>::New(2);
    // In texels of the source: (2, 1) is 2 / 8 = 0.25 and 1 / 4 = 0.25 in coordinates, and (-4, 0)
    // is -0.5 and 0.
    offsets->Data()[0] = DazazEngine::Vector2{2.0f, 1.0f};
    offsets->Data()[1] = DazazEngine::Vector2{-4.0f, 0.0f};
    // Clears what earlier drawing may have left, since the lists are compared as a whole.
    device->taps.clear();
    device->corners.clear();
    Graphics::BlitMultiTap(static_cast<DazazEngine::Texture*>(GetScriptingWrapper(source)), destination, material,
                           offsets);

    EXPECT_EQ(static_cast<RenderTexture*>(destination->GetCachedPtr())->GetColorSurfaceHandle().object,
              device->lastTargets.color[0].object);
    // One quad over the unit square: the material's shader has one pass, so there are four corners
    // and no more.
    const std::vector<std::vector<float>> corners = {{0, 0, 0.1f}, {0, 1, 0.1f}, {1, 1, 0.1f}, {1, 0, 0.1f}};
    EXPECT_EQ(corners, device->corners);
    // Offsets in texels of the 8 x 4 source, added to each corner's (u, v).
    const std::vector<std::vector<float>> taps = {{0, 0.25f, 0.25f}, {1, -0.5f, 0}, {0, 0.25f, 1.25f}, {1, -0.5f, 1},
                                                  {0, 1.25f, 1.25f}, {1, 0.5f, 1},  {0, 1.25f, 0.25f}, {1, 0.5f, 0}};
    EXPECT_EQ(taps, device->taps);
    // Holds the first tap as it was given, 2 and 1 in texels, not divided by the size of the
    // source.
    const DazazEngine::Color blur = material->MaterialGetColor("_BlurOffsets"_s);
    EXPECT_EQ(2.0f, blur.r);
    EXPECT_EQ(1.0f, blur.g);
    EXPECT_EQ(0.0f, blur.a);
    Graphics::SetRenderTarget(static_cast<DazazEngine::RenderTexture*>(nullptr));
    destination->Release();
    Object::Delete(source);
}

// A script's copy of one whole element copies each of its mips in turn; a
// mip count that differs is refused with a line and copies nothing.
TEST_F(GraphicsBindingsTest, ScriptElementCopiesCopyEveryMip)
{
    auto make = [](int flags)
    {
        auto* t = static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemTexture));
        EXPECT_TRUE(t->InitTexture(8, 8, 4, flags, 1, -1, 0));
        return t;
    };
    Texture2D* a = make(Texture2D::kMipmapMask);
    Texture2D* b = make(Texture2D::kMipmapMask);
    Texture2D* plain = make(0);
    // 8, 4, 2 and 1: an 8 x 8 texture has four mips, the number of copies to expect.
    ASSERT_EQ(4, a->GetMipCount());
    auto wrap = [](Texture2D* t) { return static_cast<DazazEngine::Texture*>(GetScriptingWrapper(t)); };
    device->elementCopies.clear();
    DazazEngine::Graphics::CopyTexture(wrap(a), 0, wrap(b), 0);
    ASSERT_EQ(4u, device->elementCopies.size());
    // Each copy names the same mip on both sides and the full mip count of both textures.
    for (int mip = 0; mip < 4; ++mip)
        EXPECT_EQ((std::vector<int>{int(a->GetTextureID().m_ID), 0, mip, 4, int(b->GetTextureID().m_ID), 0, mip, 4}),
                  device->elementCopies[size_t(mip)]);
    {
        LogCapture log;
        // Four mips against one. The sizes of the first mip agree, so the number of mips is the
        // sole reason for the refusal.
        DazazEngine::Graphics::CopyTexture(wrap(a), 0, wrap(plain), 0);
        EXPECT_EQ(1, CountLogged(log, "Graphics.CopyTexture called with mismatching mip counts (src 4 dst 1)"));
    }
    EXPECT_EQ(4u, device->elementCopies.size());
    Object::Delete(a);
    Object::Delete(b);
    Object::Delete(plain);
}

// A script's conversion draws the source into a temporary of the
// destination's format and copies that into the destination, which need not
// be a render texture: a 2D texture into one slice of a 2D array.
TEST_F(GraphicsBindingsTest, ScriptConversionsCopyIntoAnyTextureAndASliceOfAnArray)
{
    GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
    GetGraphicsCaps().supports2DArrayTextures = true;
    // Raises the limit to at least 4 but leaves a larger one as it is.
    GetGraphicsCaps().maxTextureArraySlices = std::max(GetGraphicsCaps().maxTextureArraySlices, 4);
    auto make = [](TextureFormat format)
    {
        auto* t = static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemTexture));
        EXPECT_TRUE(t->InitTexture(8, 8, format, 0, 1, -1, 0));
        return t;
    };
    // Two different formats, so the copy to the 2D texture needs a real conversion.
    Texture2D* source = make(4);
    Texture2D* destination = make(5);
    auto* array =
        static_cast<Texture2DArray*>(Object::CreateByType(TypeOf<Texture2DArray>(), kInstanceIDNone, kMemTexture));
    ASSERT_TRUE(array->InitTexture(8, 8, 2, 4, false));
    // The engine's copy blit draws the 2D source.
    ScriptMapper* mapper = CreateObject<ScriptMapper>();
    SetManagerPtrInContext(kScriptMapper, mapper);
    ShaderForm::SerializedShader form;
    form.m_Name = "Hidden/BlitCopy";
    form.m_SubShaders = {SubShaderOf({NormalPass("copy")})};
    Shader* blitCopy = NewParsedShader(form);
    mapper->m_Shaders.Add(PPtr<Shader>(blitCopy), "Hidden/BlitCopy");
    auto wrap = [](Texture* t) { return static_cast<DazazEngine::Texture*>(GetScriptingWrapper(t)); };
    device->elementCopies.clear();
    LogCapture log;
    // The target is slice 1 and not 0, so a conversion that ignored the slice would be noticed.
    EXPECT_TRUE(DazazEngine::Graphics::ConvertTexture(wrap(source), 0, wrap(array), 1)) << log.ConsoleText();
    ASSERT_EQ(1u, device->elementCopies.size());
    // Places 4 and 5 of a recorded copy are the destination texture and its element.
    EXPECT_EQ(int(array->GetTextureID().m_ID), device->elementCopies[0][4]);
    EXPECT_EQ(1, device->elementCopies[0][5]);
    EXPECT_TRUE(DazazEngine::Graphics::ConvertTexture(wrap(source), wrap(destination)));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    // The mapper is taken out and the materials of the blit are dropped before the shader they use
    // is deleted.
    SetManagerPtrInContext(kScriptMapper, nullptr);
    CleanupBlitMaterials();
    Object::Delete(mapper);
    Object::Delete(blitCopy);
    Object::Delete(source);
    Object::Delete(destination);
    Object::Delete(array);
}

// A script's indirect procedural draw reaches the device with its buffer
// and offset and counts one of everything; without indirect draws, or
// without a live buffer, it logs and draws nothing.
TEST_F(GraphicsBindingsTest, ScriptIndirectProceduralDrawsNeedABufferAndTheCapability)
{
    using DazazEngine::Graphics;
    using DazazEngine::MeshTopology;
    auto* arguments = ro2ded::New<DazazEngine::ComputeBuffer>(4, 4, 256);
    // Read while the buffer is alive; after the release below there is no record to ask.
    const ComputeBufferID id = ComputeBufferRecords::RecordOf(arguments)->GetBufferID();
    GraphicsCaps& caps = GetGraphicsCaps();
    device->indirectDraws.clear();
    // The statistics run on through the frame, so the draws are counted as a difference.
    const UInt32 drawsBefore = device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls);
    {
        LogCapture log;
        // Instancing alone is not enough: the indirect capability is switched off first, which is
        // reported before the buffer is looked at. With it switched on, the missing buffer is the
        // next thing refused.
        caps.supportsInstancing = 1;
        caps.gles.hasDrawIndirect = 0;
        Graphics::DrawProceduralIndirect(MeshTopology::Triangles, arguments, 4);
        EXPECT_EQ(1, log.CountMessages("Can't do indirect Graphics.DrawProcedural", kLogTypeError));
        caps.gles.hasDrawIndirect = 1;
        Graphics::DrawProceduralIndirect(MeshTopology::Triangles, nullptr);
        EXPECT_EQ(1, log.CountMessages("Graphics.DrawProceduralIndirect with null buffer", kLogTypeError));
    }
    EXPECT_TRUE(device->indirectDraws.empty());
    Graphics::DrawProceduralIndirect(MeshTopology::Lines, arguments, 4);
    // Without an offset the draw starts at 0, which the second recorded entry shows.
    Graphics::DrawProceduralIndirect(MeshTopology::Triangles, arguments);
    const std::vector<std::vector<int>> draws = {{int(kPrimitiveLines), int(id), 4},
                                                 {int(kPrimitiveTriangles), int(id), 0}};
    EXPECT_EQ(draws, device->indirectDraws);
    // Two more for the two draws that went through. The refused calls above were made after the
    // starting value was read, so they are covered too.
    EXPECT_EQ(drawsBefore + 2, device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls));
    arguments->Release();
    {
        LogCapture log;
        Graphics::DrawProceduralIndirect(MeshTopology::Triangles, arguments);
        EXPECT_EQ(1, log.CountMessages("Graphics.DrawProceduralIndirect with null buffer", kLogTypeError));
    }
    // A released buffer is treated like none at all, and the number of draws stays at 2.
    EXPECT_EQ(2u, device->indirectDraws.size());
}

// Buffers a script binds reach a pass's programs when the script sets the
// pass: the material's wins over the global one unless it holds no buffer
// (a released one), and a property block keeps its own.
TEST_F(GraphicsBindingsTest, ScriptBoundBuffersReachThePassPrograms)
{
    ShaderForm::SerializedShader form;
    form.m_Name = "Custom/Points";
    ShaderForm::SerializedPass pass = NormalPass("P");
    ShaderForm::BufferBinding points;
    points.m_Name = "_Points";
    points.m_Index = 2;
    // The buffer is declared for program 2, the fragment program, which is the one whose prepared
    // values the device keeps.
    pass.m_Programs[2].m_SubPrograms[0].m_BufferParams.push_back(points);
    form.m_SubShaders = {SubShaderOf({pass})};
    Shader* pointsShader = NewParsedShader(form);
    // Not made through MakeMaterial, because it needs this shader. It is therefore deleted at the
    // end of the test, before the shader.
    auto* material =
        ro2ded::New<DazazEngine::Material>(static_cast<DazazEngine::Shader*>(GetScriptingWrapper(pointsShader)));
    auto* global = ro2ded::New<DazazEngine::ComputeBuffer>(4, 4);
    auto* own = ro2ded::New<DazazEngine::ComputeBuffer>(4, 4);
    auto* released = ro2ded::New<DazazEngine::ComputeBuffer>(4, 4);
    auto idOf = [](DazazEngine::ComputeBuffer* b) { return UInt32(ComputeBufferRecords::RecordOf(b)->GetBufferID()); };
    // The ids are read before anything is bound, so the words seen by the device can be compared
    // with plain numbers.
    const UInt32 globalId = idOf(global), ownId = idOf(own);
    // Released before it is bound: the wrapper is still there, but there is no engine buffer
    // behind it.
    released->Release();

    // Sets the pass and reads what the device was given for the fragment program. The words are
    // the end of the values, two zeros, the handle of the buffer and the mark that ends the list,
    // so the handle is word 3.
    auto fragmentBuffer = [&]
    {
        device->fragmentWords.clear();
        EXPECT_TRUE(material->SetPass(0));
        // Value end, no textures, then buffer 0's handle and the list's end.
        const std::vector<UInt32> words = device->fragmentWords;
        EXPECT_EQ((std::vector<UInt32>{kPreparedValuesEnd, 0, 0}),
                  std::vector<UInt32>(words.begin(), words.begin() + 3));
        EXPECT_EQ(0xFFFFFFFFu, words[4]);
        return words[3];
    };
    EXPECT_EQ(0u, fragmentBuffer()); // nothing bound: the zero handle
    DazazEngine::Shader::ShaderSetGlobalBuffer("_Points"_s, global);
    EXPECT_EQ(globalId, fragmentBuffer());
    material->MaterialSetBuffer("_Points"_s, own);
    EXPECT_EQ(ownId, fragmentBuffer());
    // The material now names a buffer that no longer exists. It replaced the live one, so the
    // handle of the global buffer is expected and not that of the previous binding.
    material->MaterialSetBuffer("_Points"_s, released);
    EXPECT_EQ(globalId, fragmentBuffer());

    auto* block = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    block->MaterialPropertyBlockSetBuffer("_Points"_s, own);
    // A buffer counts as contents of the block, like a number or a texture.
    EXPECT_FALSE(block->get_isEmpty());
    block->DestroyBlock();
    global->Release();
    own->Release();
    Object::Delete(static_cast<Material*>(material->GetCachedPtr()));
    Object::Delete(pointsShader);
}

// A script reads a shader's queue and batching from its active sub-shader;
// a shader that fell back to the default (here: none loaded) answers the
// plain queue and batching.
TEST_F(GraphicsBindingsTest, ScriptShaderQueueAndBatchingComeFromTheActiveSubShader)
{
    // "Transparent+1" is the queue 3000 plus 1. In the last case the program is unsupported, so
    // the tags of the sub-shader, a queue of 3000 and batching disabled, must not be the answer.
    const struct
    {
        bool programsFail;
        const char* queue;
        const char* batching;
        int32_t expectedQueue;
        int32_t expectedBatching;
        bool supported;
    } cases[] = {
        {false, "Transparent+1", "True", 3001, 1, true},
        {false, "Geometry", "LODFading", 2000, 2, true},
        {true, "Transparent", "True", 2000, 0, false},
    };
    for (const auto& c : cases)
    {
        ShaderForm::SerializedShader form;
        form.m_Name = "Custom/Queued";
        // A program that reports itself unsupported leaves no sub-shader.
        ShaderForm::SerializedPass pass = NormalPass("Q", c.programsFail ? "UNSUPPORTED" : "plain");
        ShaderForm::SerializedSubShader sub = SubShaderOf({pass});
        // Tags are stored as ids, for the name and for the value, so the text has to be registered
        // first.
        sub.m_Tags.tags[kShaderTagQueue] = GetShaderTagID(c.queue);
        sub.m_Tags.tags[kShaderTagDisableBatching] = GetShaderTagID(c.batching);
        form.m_SubShaders = {sub};
        // The capture starts before the shader is made, because the fallback is reported while it
        // is being parsed.
        LogCapture log;
        Shader* queued = NewParsedShader(form);
        EXPECT_EQ(!c.supported, log.ConsoleText().find("Setting to default shader.") != std::string::npos);
        auto* wrapper = static_cast<DazazEngine::Shader*>(GetScriptingWrapper(queued));
        EXPECT_EQ(c.supported, wrapper->get_isSupported()) << c.queue;
        EXPECT_EQ(c.expectedQueue, wrapper->get_renderQueue()) << c.queue;
        EXPECT_EQ(c.expectedBatching, wrapper->get_disableBatching()) << c.queue;
        Object::Delete(queued);
    }
}

// A script's render pipeline chooses among sub-shaders tagged for one: a
// change re-selects every live shader's active sub-shader; a sub-shader
// without the tag serves any pipeline.
TEST_F(GraphicsBindingsTest, AScriptsRenderPipelineReselectsTheActiveSubShader)
{
    ShaderForm::SerializedShader form;
    form.m_Name = "Custom/Piped";
    // The tagged sub-shader comes first and has its own queue, 3000, while the plain one has the
    // default of 2000. The queue thus shows which of the two is active.
    ShaderForm::SerializedSubShader tagged = SubShaderOf({NormalPass("T")});
    tagged.m_Tags.tags[kShaderTagRenderPipeline] = GetShaderTagID("Harbour");
    tagged.m_Tags.tags[kShaderTagQueue] = GetShaderTagID("Transparent");
    ShaderForm::SerializedSubShader plain = SubShaderOf({NormalPass("P")});
    form.m_SubShaders = {tagged, plain};
    Shader* piped = NewParsedShader(form);
    auto* wrapper = static_cast<DazazEngine::Shader*>(GetScriptingWrapper(piped));
    // No pipeline is set yet, so the tagged sub-shader is passed over although it stands first.
    EXPECT_EQ(2000, wrapper->get_renderQueue());
    DazazEngine::Shader::set_globalRenderPipeline("Harbour"_s);
    EXPECT_EQ("Harbour"_s->View(), DazazEngine::Shader::get_globalRenderPipeline()->View());
    // The same wrapper and shader as before: the choice was made again by the assignment alone,
    // without loading the shader anew.
    EXPECT_EQ(3000, wrapper->get_renderQueue());
    DazazEngine::Shader::set_globalRenderPipeline("harbour"_s); // compared exactly
    EXPECT_EQ(2000, wrapper->get_renderQueue());
    DazazEngine::Shader::set_globalRenderPipeline(""_s);
    EXPECT_EQ(2000, wrapper->get_renderQueue());
    Object::Delete(piped);
}

// Random-write targets, conversions and copies are checked by the engine
// and refused with their messages; nothing is bound or copied.
TEST_F(GraphicsBindingsTest, RandomWriteTargetsConversionsAndCopiesCheckTheirArguments)
{
    using DazazEngine::Graphics;
    // With a limit of 2 the valid places are 0 and 1, so the table tries the number just below and
    // the one just above them.
    GetGraphicsCaps().maxRandomWriteTargets = 2;
    const struct
    {
        int32_t index;
        const char* message;
    } indices[] = {{-1, "index must be positive"},
                   {2, "index (2) must be less than the number of random write targets (2)"}};
    for (const auto& c : indices)
        EXPECT_EQ(c.message,
                  ManagedRaiseOf(
                      [&]
                      { Graphics::SetRandomWriteTarget(c.index, static_cast<DazazEngine::RenderTexture*>(nullptr)); })
                      .message);
    // A null texture clears the slot.
    EXPECT_EQ(
        "", ManagedRaiseOf([] { Graphics::SetRandomWriteTarget(1, static_cast<DazazEngine::RenderTexture*>(nullptr)); })
                .className);

    // A render texture is bound by its id as it stands: binding it does not
    // create it.
    auto* texture = ro2ded::New<DazazEngine::RenderTexture>(4, 4, 0);
    // The texture does not allow random writes yet; that is switched on in the next step and the
    // same texture is accepted.
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([&] { Graphics::SetRandomWriteTarget(0, texture); }).className);
    texture->set_enableRandomWrite(true);
    // Both records are cleared so that what follows belongs to one call: one binding and no new
    // surface.
    device->randomWriteTextures.clear();
    device->colorSurfacesMade = 0;
    GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
    GetGraphicsCaps().supportsRandomWriteFormat[0] = true;
    EXPECT_EQ("", ManagedRaiseOf([&] { Graphics::SetRandomWriteTarget(1, texture); }).className);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(0, device->colorSurfacesMade);
    // It is the script's to create; then it is.
    EXPECT_TRUE(texture->Create());
    EXPECT_TRUE(texture->IsCreated());
    ASSERT_EQ(1u, device->randomWriteTextures.size());
    EXPECT_EQ(1, device->randomWriteTextures[0].first);
    // The id seen by the device before the creation is the one the created texture has, so the
    // binding made earlier is still the right one.
    EXPECT_TRUE(static_cast<RenderTexture*>(texture->GetCachedPtr())->GetTextureID() ==
                device->randomWriteTextures[0].second);

    auto* buffer = ro2ded::New<DazazEngine::ComputeBuffer>(4, 8);
    EXPECT_EQ("", ManagedRaiseOf([&] { Graphics::SetRandomWriteTarget(0, buffer); }).className);
    // A released buffer and a missing one raise different exceptions, as they do for the indirect
    // dispatch.
    buffer->Release();
    EXPECT_EQ("System.ObjectDisposedException",
              ManagedRaiseOf([&] { Graphics::SetRandomWriteTarget(0, buffer); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf(
                  [] { Graphics::SetRandomWriteTarget(0, static_cast<DazazEngine::ComputeBuffer*>(nullptr), true); })
                  .className);

    // Unless kept, the counter starts again, and only a buffer that has one
    // (append 2, counter 4) has its counter set.
    const struct
    {
        int32_t type;
        bool keep;
        bool reset;
    } counters[] = {{0, false, false}, {2, false, true}, {4, false, true}, {4, true, false}, {1, false, false}};
    for (const auto& c : counters)
    {
        // A new buffer for each case, and the resets are cleared, so the count of 0 or 1 belongs
        // to this binding.
        auto* bound = ro2ded::New<DazazEngine::ComputeBuffer>(4, 8, c.type);
        device->counterResets.clear();
        EXPECT_EQ("", ManagedRaiseOf([&] { Graphics::SetRandomWriteTarget(0, bound, c.keep); }).className);
        EXPECT_EQ(c.reset ? 1u : 0u, device->counterResets.size()) << c.type << " " << c.keep;
        // The entry is looked at just when there is exactly one, so a failed count is reported
        // without reading past the list.
        if (c.reset && device->counterResets.size() == 1)
        {
            EXPECT_EQ(0u, device->counterResets[0].second);
        }
        bound->Release();
    }

    LogCapture log;
    // Conversions check their textures as copies do.
    EXPECT_FALSE(Graphics::ConvertTexture(nullptr, nullptr));
    EXPECT_EQ(1, CountLogged(log, "Graphics.CopyTexture called with null source texture"));
    Graphics::CopyTexture(nullptr, nullptr);
    EXPECT_EQ(2, CountLogged(log, "Graphics.CopyTexture called with null source texture"));
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([] { Graphics::Blit(nullptr, static_cast<DazazEngine::Material*>(nullptr)); }).className);

    // Tap offsets that are not finite would become texture coordinates.
    auto* taps = System::ArrayOf<DazazEngine::Vector2>::New(2);
    // The first offset stays (0, 0) and is finite. The message lists the offsets as one row of
    // numbers, so the NaN is the third.
    taps->At(1) = DazazEngine::Vector2{std::numeric_limits<float>::quiet_NaN(), 1.0f};
    Graphics::BlitMultiTap(nullptr, nullptr, MakeMaterial(), taps);
    EXPECT_EQ(1, log.CountMessages("Graphics.BlitMultiTap(offsets): (0, 0, nan, 1) is not finite", kLogTypeWarning));
}
} // namespace graphics_bindings_tests
