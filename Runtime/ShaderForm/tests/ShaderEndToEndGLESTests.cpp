/*
 * Writes a shader to a temporary serialized file, loads it back on an OpenGL ES device and judges
 * the result by the pixels it draws. Two tests draw: one applies the runtime pass with a property
 * sheet, the other goes through a material that has itself been serialized and read back. Both
 * hand the fixture a callback that applies the pass, and the fixture draws a quad over the left
 * half of a cleared target and returns the captured frame. A third test builds a variant straight
 * from GLSL text and checks which property IDs the device reports. Loading takes three steps in
 * order: read, threaded awake, then the awake that builds the runtime form.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormProgram.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/tests/ShaderSheetTestSupport.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"

namespace shader_end_to_end_gles_tests
{
using namespace ShaderForm;

const int kWidth = 32;
const int kHeight = 16;

class ShaderEndToEndGLES : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // The type, name, keyword and tag tables are filled before the base class brings up the
        // device. TearDown mirrors this, dropping the keyword and tag registries after the device
        // has gone.
        RebuildGlobalTypeRegistry(true);
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        GLESDeviceTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so it has to
        // be checked here before the context is used.
        ASSERT_FALSE(HasFatalFailure());
        eagl::Context* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        // The renderbuffer and the size given to the device must both match kWidth and kHeight,
        // because the capture and the pixel checks index by those constants.
        ASSERT_TRUE(context->RenderbufferStorage(kWidth, kHeight));
        device->SetBackBufferSize(kWidth, kHeight);
        char pattern[] = "/tmp/dazaz-e2e-shader-XXXXXX";
        // mkstemp replaces the X characters in place and creates the file, so pattern must be a
        // writable array and is copied to path afterwards. The descriptor is closed at once
        // because later steps open the file by name.
        close(mkstemp(pattern));
        path = pattern;
    }
    void TearDown() override
    {
        // The buffers belong to the device, so they are deleted while it still exists, ahead of
        // the base TearDown.
        for (GfxBuffer* b : buffers)
            device->DeleteBuffer(b);
        shader_sheet_test::LoadColorSpaceSettings(settings, -1);
        Shader::CleanupDefaults();
        ShaderPassContext::DestroyGlobal();
        GLESDeviceTest::TearDown();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
        unlink(path.c_str());
    }

    // The shader as the build stores it: GLSL entries for the OpenGL ES 3
    // platform and another platform's range in front of them.
    void WriteShader()
    {
        stored_shader_test::StoredShader stored = stored_shader_test::FlatColourShader();
        ASSERT_TRUE(stored_shader_test::WriteStoredShader(stored, path.c_str(), false));
    }

    // Fills the object's fields and stops there. The caller runs the awake steps itself, which
    // lets a test look at the shader between them. The file is released before any of those steps,
    // so whatever they need must already sit in the shader.
    void ReadShader(Shader& shader)
    {
        SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
        ASSERT_EQ(int(SerializedFile::kReady),
                  file->InitializeRead(path.c_str(), SerializedFile::kCacheBlockSize, false, 0));
        file->ReadObject(1, 1, true, nullptr, nullptr, shader);
        file->Release();
    }

    // Draws the left half of the target with the applied pass and reads the
    // frame back.
    std::vector<UInt8> DrawLeftHalf(std::function<int()> apply)
    {
        // Clip-space x from -1 to 0 covers pixel columns 0 to 15 of the 32, and y spans the full
        // height. The two triangles in idx share the diagonal from vertex 0 to vertex 2.
        const float v[4][3] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
        const UInt16 idx[6] = {0, 1, 2, 0, 2, 3};
        GfxBuffer* vb = Buffer(kGfxBufferKindVertex, sizeof(v), v);
        GfxBuffer* ib = Buffer(kGfxBufferKindIndex, sizeof(idx), idx);
        device->BeginFrame();
        const float black[4] = {0, 0, 0, 1};
        // The clear to black is what ExpectLeftHalf relies on for the right half, where it wants 0
        // in red, green and blue.
        device->Clear(1, black, 1.0f, 0);
        // The callback runs inside the frame, after the clear and before the draw, so the programs
        // and state it sets are the ones the quad uses. It returns the vertex channel mask that
        // DrawBuffers needs, or -1 when nothing was applied.
        const int channels = apply();
        EXPECT_NE(-1, channels);
        EXPECT_EQ(1, channels & 1); // the program reads positions
        VertexChannelsLayout layout{};
        layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
        GfxVertexStream stream;
        stream.buffer = vb;
        // Matches the rows of v: three floats of 4 bytes each, with no padding.
        stream.stride = 12;
        GfxDrawRange range;
        range.topology = kPrimitiveTriangles;
        range.indexCount = 6;
        range.vertexCount = 4;
        range.instanceCount = 1;
        device->DrawBuffers(ib, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), UInt32(channels));
        std::vector<UInt8> shot(size_t(kWidth) * kHeight * 4);
        // The pixels are read while the frame is still open, before EndFrame.
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, shot.data()));
        device->EndFrame();
        return shot;
    }

    // The halves are split by column, so the check holds whichever row the capture starts from.
    // The tolerance of 2 absorbs rounding: a blue of 0.25 is 63.75 of 255 and is expected as 64.
    // Alpha is not compared, and the first wrong pixel ends the check.
    static void ExpectLeftHalf(const std::vector<UInt8>& shot, int r, int g, int b)
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const UInt8* p = &shot[(size_t(y) * kWidth + x) * 4];
                const bool inside = x < kWidth / 2;
                ASSERT_NEAR(p[0], inside ? r : 0, 2) << x << "," << y;
                ASSERT_NEAR(p[1], inside ? g : 0, 2) << x << "," << y;
                ASSERT_NEAR(p[2], inside ? b : 0, 2) << x << "," << y;
            }
    }

    // Creates an immutable buffer and records it for TearDown, so callers never delete what they
    // get.
    GfxBuffer* Buffer(int kind, UInt32 size, const void* data)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = kind;
        desc.usage = kGfxBufferModeImmutable;
        buffers.push_back(device->CreateBuffer(desc, data, 0));
        return buffers.back();
    }

    std::string path;
    std::vector<GfxBuffer*> buffers;
    PlayerSettings* settings = nullptr;
};

// Follows one shader through the load steps. Reading builds nothing, the threaded awake marks the
// shader as needing a parse, and AwakeAfterLoad makes the runtime form and empties the program
// blob.
TEST_F(ShaderEndToEndGLES, StoredShaderLoadsAppliesItsPassAndDrawsItsColour)
{
    WriteShader();
    Shader shader(kMemBaseObject, kCreateObjectFromNonMainThread);
    LogCapture log;
    ReadShader(shader);
    EXPECT_EQ(nullptr, shader.GetRuntimeShader());
    shader.AwakeAfterLoadThreaded();
    EXPECT_TRUE(shader.NeedsParse());
    shader.AwakeAfterLoad(kDefaultAwakeFromLoad);
    RuntimeShader* runtime = shader.GetRuntimeShader();
    ASSERT_NE(nullptr, runtime);
    EXPECT_TRUE(shader.IsSupported());
    EXPECT_TRUE(shader.GetProgramBlob().empty());
    // A second awake on a built shader changes nothing.
    shader.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(runtime, shader.GetRuntimeShader());
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));

    ShaderPropertySheet* material = shader.CreatePropertySheetFromDefaults(kMemShader);
    // The three colour channels differ, so swapped channels would show: 0, 1 and 0.25 must arrive
    // as 0, 255 and 64.
    material->SetVector(FastPropertyName("_Color"), Vector4f(0.0f, 1.0f, 0.25f, 1.0f));
    Pass& pass = *runtime->GetActiveSubShader().m_Passes[0];
    const std::vector<UInt8> shot = DrawLeftHalf(
        [&] { return pass.ApplyPass(0, material, ShaderPassContext::GetGlobal(), &shader, 0, nullptr, nullptr); });
    // The lambda above reads this sheet during the draw, so the reference is given up only after
    // DrawLeftHalf has returned.
    ThreadSharedObject::Release(material);
    ExpectLeftHalf(shot, 0, 255, 64);

    // The device's dynamic VBO takes the warm-up triangle: every variant is
    // drawn once and reported, without errors.
    LogCapture warm;
    Shader::WarmupAllShaders();
    EXPECT_NE(std::string::npos, warm.ConsoleText().find("Shader warmup")) << warm.ConsoleText();
    EXPECT_EQ(0, warm.CountMessages("", kLogTypeError));
}

// A program made from code that declares no parameters: the device reports
// what it reads, and the pass's sorted list takes it in.
TEST_F(ShaderEndToEndGLES, DeviceReportsThePropertiesAProgramReads)
{
    const SInt32 colorID = FastPropertyName("_Color").index;
    // Lies below the ID of _Color whichever of the two names got the smaller index. The list
    // therefore starts with an entry that _Color must be placed after to stay sorted.
    const SInt32 low = std::min(colorID, FastPropertyName("_Other").index) - 1;
    dynamic_array<SInt32> used(kMemDynamicArray);
    used.push_back(low);
    const char* text = stored_shader_test::kFlatColourProgram;
    dynamic_array<UInt8> code(kMemTempAlloc);
    // strlen leaves out the terminating zero, so the code array holds the program text alone.
    code.assign(reinterpret_cast<const UInt8*>(text), reinterpret_cast<const UInt8*>(text) + std::strlen(text));
    ShaderKeywordSet keywords;
    // The variant gets a pointer to the list, not a copy. Construction adds nothing to it; the ID
    // of _Color appears once EnsureGpuProgram has created the program, so the list has to stay
    // alive until then.
    ShaderForm::SubProgram* sub = new ShaderForm::SubProgram("Test/Direct", 4, code, &used, keywords);
    EXPECT_FALSE(HasUsedPropertyID(used, colorID));
    sub->EnsureGpuProgram();
    ASSERT_NE(nullptr, sub->GetGpuProgram());
    EXPECT_TRUE(sub->GetGpuProgram()->IsSupported());
    EXPECT_TRUE(HasUsedPropertyID(used, colorID));
    EXPECT_TRUE(HasUsedPropertyID(used, low));
    EXPECT_TRUE(std::is_sorted(used.begin(), used.end()));
    delete sub;
}

TEST_F(ShaderEndToEndGLES, StoredMaterialOnItsShaderDrawsItsColourInEitherColourSpace)
{
    WriteShader();
    // The back buffer is not sRGB: a linear project's shader sees, and so
    // draws, the colour converted to linear (0.5 -> 0.214); alpha never is.
    struct Case
    {
        int colorSpace;
        int green;
    };
    // In gamma space 0.5 * 255 = 127.5 is drawn as 128; in linear space 0.214 * 255 = 54.6 is
    // drawn as 55. Red 1 and blue 0 are unchanged by the conversion, so green alone tells the two
    // cases apart.
    for (const Case c : {Case{0, 128}, Case{1, 55}})
    {
        SCOPED_TRACE(c.colorSpace);
        shader_sheet_test::LoadColorSpaceSettings(settings, c.colorSpace);
        Shader* shader = static_cast<Shader*>(Object::CreateByType(TypeOf<Shader>(), kInstanceIDNone, kMemBaseObject));
        ReadShader(*shader);
        shader->AwakeAfterLoadThreaded();
        shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(nullptr, shader->GetRuntimeShader());

        // Written and read back through the material's own transfer slots.
        Material* source = Material::CreateMaterial(shader, 0);
        source->SetColor(FastPropertyName("_Color"), ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));
        const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);
        Material* loaded =
            static_cast<Material*>(Object::CreateByType(TypeOf<Material>(), kInstanceIDNone, kMemBaseObject));
        ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*loaded, bytes));
        loaded->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // The bytes carry a reference to the shader rather than the shader itself, so it has to be
        // alive when the material is loaded.
        EXPECT_EQ(shader, loaded->GetShader());
        // The material's own value is the gamma one in both.
        EXPECT_FLOAT_EQ(0.5f, loaded->GetColor(FastPropertyName("_Color")).g);

        const std::vector<UInt8> shot =
            DrawLeftHalf([&] { return loaded->SetPass(0, ShaderPassContext::GetGlobal(), 0); });
        ExpectLeftHalf(shot, 255, c.green, 0);
        // Both materials go before the shader they refer to, and the next colour space starts with
        // newly loaded objects.
        Object::Delete(loaded);
        Object::Delete(source);
        Object::Delete(shader);
    }
}
} // namespace shader_end_to_end_gles_tests
