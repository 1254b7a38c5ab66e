/*
 * Runs ComputeShader against a device that records calls instead of computing: picking a variant,
 * loading, setting values, textures and buffers, dispatching, and storing and reading back. Small
 * builder functions make variants, kernels, resources and parameters in memory; a test pushes them
 * into GetVariants(), calls Load, then compares the shader's own tables with what the device
 * recorded. A ScopedComputeTestDevice has to be in place before Load, because loading creates
 * programs and constant buffers on it. The stored-form tests install no device and work on bytes,
 * either written by the serializer or put together by hand with StoredBytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/ComputeShader.h"
#include "Runtime/ShaderForm/tests/ComputeTestDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace compute_shader_tests
{
// Little-endian bytes laid out as the binary transfers store them.
struct StoredBytes
{
    // Copies the value as it lies in memory, so the result is little-endian on a little-endian
    // host. T decides the stored width, which is why callers spell out Put<SInt32> or Put<UInt8>.
    // No padding is added here; after single bytes the caller pads by hand or calls Align.
    template <class T> StoredBytes& Put(T value)
    {
        const UInt8* raw = reinterpret_cast<const UInt8*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    // A string is a 4-byte length, its characters, then zeros up to a multiple of four. "_T" takes
    // 4 + 2 + 2 = 8 bytes, and an empty string is the four length bytes alone.
    StoredBytes& Text(const std::string& text)
    {
        Put<SInt32>(SInt32(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Align();
    }
    // Pads by the size of the whole buffer, not of the last item, so it matches the stream only if
    // the buffer starts on an aligned position. A size of 9 grows to 12; a size of 8 stays.
    StoredBytes& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    std::vector<UInt8> bytes;
};

// Sets the name and bind point only. generatedName and counter keep their constructed values, and
// a test that needs them assigns them afterwards.
ComputeShaderResource Resource(const char* name, SInt32 bindPoint)
{
    ComputeShaderResource r;
    r.name.Init(name);
    r.bindPoint = bindPoint;
    return r;
}

// Rows come before columns: 1, 4 is a four-component vector of 16 bytes and 4, 4 a matrix of 64.
// An arraySize of 0 is used for a parameter that is not an array. type is not set here.
ComputeShaderParam Param(const char* name, SInt32 offset, SInt32 arraySize, SInt32 rows, SInt32 columns)
{
    ComputeShaderParam p;
    p.name.Init(name);
    p.offset = offset;
    p.arraySize = arraySize;
    p.rowCount = rows;
    p.colCount = columns;
    return p;
}

// The code is stored without its terminating zero, so the default is four bytes. The text matters
// to the test device: it makes a program from "main" but returns null for exactly "bad", which is
// how a test gets a broken kernel.
ComputeShaderKernel Kernel(const char* name, const char* code = "main")
{
    ComputeShaderKernel k;
    k.name.Init(name);
    k.code.assign(reinterpret_cast<const UInt8*>(code), reinterpret_cast<const UInt8*>(code) + std::strlen(code));
    k.threadGroupSize[0] = 64;
    k.threadGroupSize[1] = 1;
    k.threadGroupSize[2] = 1;
    return k;
}

ComputeShaderVariant Variant(SInt32 renderer, SInt32 level)
{
    ComputeShaderVariant v;
    v.targetRenderer = renderer;
    v.targetLevel = level;
    return v;
}

class ComputeShaderTest : public ::testing::Test
{
protected:
    // In the constructor: fixtures below make their shader as a member, which
    // needs the type registry before any SetUp runs.
    ComputeShaderTest()
    {
        RebuildGlobalTypeRegistry(true);
        // Resource, Param and Kernel turn their names into table entries through Init, so the
        // table has to be ready before a test body or a derived SetUp calls them.
        FastPropertyName::InitializeNameTable();
    }
    // Loads the shader on the installed device.
    static void Load(ComputeShader& shader) { shader.AwakeAfterLoad(kDefaultAwakeFromLoad); }
};

// The variant an OpenGL ES device takes: its own level, else the highest
// ES level below it (the first of equal levels); never a desktop level.
TEST_F(ComputeShaderTest, VariantChoiceFollowsRendererAndLevel)
{
    // renderer and level describe the device; variants holds (renderer, level) pairs in list
    // order, and that order matters because ties go to the earlier entry.
    struct Case
    {
        const char* what;
        int renderer, level;
        std::vector<std::pair<int, int>> variants;
        int expected; // index into variants; -1: a new empty variant
    };
    // Two rows traced: on level 4 with variants 1, 3 and 2 nothing is equal, so 3, the largest
    // below 4, wins at index 1. On Metal the level plays no part: (16, 7) at index 1 is taken
    // although (16, 0) at index 2 equals the device's level, because it comes first.
    const Case cases[] = {
        {"ES 3.0 takes ES 2.0 below it", 11, 2, {{11, 1}, {11, 3}}, 0},
        {"an exact level wins", 11, 2, {{11, 1}, {11, 3}, {11, 2}}, 2},
        {"equal levels: the first", 11, 3, {{11, 1}, {11, 2}, {11, 2}}, 1},
        {"the highest below", 11, 4, {{11, 1}, {11, 3}, {11, 2}}, 1},
        {"desktop levels are not ES ones", 11, 3, {{11, 5}, {11, 6}}, -1},
        {"other renderers are ignored", 11, 2, {{8, 1}, {17, 2}}, -1},
        {"desktop takes desktop below", 17, 9, {{17, 2}, {17, 6}}, 1},
        {"Metal takes the first of its own", 16, 0, {{11, 3}, {16, 7}, {16, 0}}, 1},
        {"no variant at all", 16, 0, {}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Declared before the shader, so the shader goes first at the end of the iteration, while
        // its device is still installed.
        ScopedComputeTestDevice scope(c.renderer, c.level);
        ScopedObject<ComputeShader> shader;
        for (const auto& [renderer, level] : c.variants)
            shader->GetVariants().push_back(Variant(renderer, level));
        // Taken after the last push_back, and compared by address rather than by content. The row
        // with (11, 2) at both index 1 and index 2 could not tell the two apart by their values.
        // The call itself may append to the vector, so an element pointer taken before it could
        // dangle.
        ComputeShaderVariant* chosen = &shader->GetCompatibleVariant();
        if (c.expected >= 0)
        {
            EXPECT_EQ(chosen, &shader->GetVariants()[size_t(c.expected)]);
            continue;
        }
        // With no match the shader's own list grows by one variant, marked with the device's
        // renderer and holding no kernels. The list is therefore changed by a lookup, and callers
        // must not count on its size staying the same.
        ASSERT_EQ(shader->GetVariants().size(), c.variants.size() + 1);
        EXPECT_EQ(chosen, &shader->GetVariants().back());
        EXPECT_EQ(chosen->targetRenderer, c.renderer);
        EXPECT_EQ(chosen->targetLevel, c.renderer == 16 ? 0 : c.level);
        EXPECT_TRUE(chosen->kernels.empty());
    }
}

TEST_F(ComputeShaderTest, ShaderWithoutVariantForDeviceFindsNoKernel)
{
    // The shader's only variant is for Metal, so on this ES device the load ends up with an empty
    // variant. That makes the kernel count 0, turns a lookup by name into -1 with an error, and
    // puts even index 0 out of range.
    ScopedComputeTestDevice scope(kGfxRendererOpenGLES3x, 3);
    ScopedObject<ComputeShader> shader;
    shader->GetVariants().push_back(Variant(kGfxRendererMetal, 0));
    shader->GetVariants()[0].kernels.push_back(Kernel("CSMain"));
    Load(*shader);
    EXPECT_EQ(shader->GetKernelCount(), 0);
    // Opened after Load, so the counts below cover only the lookup and the dispatch.
    LogCapture log;
    EXPECT_EQ(shader->FindKernel(FastPropertyName("CSMain")), -1);
    EXPECT_EQ(log.CountMessages("Kernel 'CSMain' not found", kLogTypeError), 1);
    EXPECT_FALSE(shader->HasKernel(FastPropertyName("CSMain")));
    EXPECT_FALSE(shader->DispatchComputeShader(0, 1, 1, 1));
    EXPECT_EQ(log.CountMessages("Kernel index (0) out of range", kLogTypeError), 1);
    // The refusal has to come before the device is called, not merely be reported afterwards.
    EXPECT_TRUE(scope.device.dispatches.empty());
}

// A Metal variant keeps its stored constant buffers: two kernels, the first
// binding "Globals" (buffer 0), the second only "Other" (buffer 1).
class LoadedComputeShader : public ComputeShaderTest
{
protected:
    // Globals is 96 bytes: _Matrix at 0 to 63, _Scale at 64 to 67, a gap, then _Shared at 80 to
    // 95. Other is 16 bytes with a _Shared of its own at 0. The shader keeps both in one block of
    // data, so Other's _Shared lies at byte 96 there. The name appears twice so that a test can
    // see which buffer a write reaches.
    void SetUp() override
    {
        ComputeShaderTest::SetUp();
        ComputeShaderVariant v = Variant(kGfxRendererMetal, 0);
        ComputeShaderCB globals;
        globals.name.Init("Globals");
        globals.byteSize = 96;
        globals.params = {Param("_Matrix", 0, 0, 4, 4), Param("_Scale", 64, 0, 1, 1), Param("_Shared", 80, 0, 1, 4)};
        ComputeShaderCB other;
        other.name.Init("Other");
        other.byteSize = 16;
        other.params = {Param("_Shared", 0, 0, 1, 4)};
        // This order gives the indices used by the tests below: bit 0 of the dirty mask and
        // cbBindPoints[0] belong to Globals, bit 1 and cbBindPoints[1] to Other.
        v.constantBuffers = {globals, other};
        ComputeShaderKernel first = Kernel("First");
        // The bind points 3, 1, 2 and 5 differ from one another and from the list index 0, so a
        // swapped table shows up in the checks.
        first.cbs = {Resource("Globals", 3)};
        first.textures = {Resource("_Input", 1)};
        first.inBuffers = {Resource("_Items", 2)};
        first.outBuffers = {Resource("_Result", 5)};
        ComputeShaderKernel second = Kernel("Second");
        // Bind point 0 is a real binding; a buffer the kernel does not bind is marked with -1
        // instead.
        second.cbs = {Resource("Other", 0)};
        v.kernels = {first, second};
        shader->GetVariants().push_back(v);
        Load(*shader);
    }

    // Member order matters: scope is built before shader and destroyed after it, so the device is
    // installed for the shader's whole life.
    ScopedComputeTestDevice scope;
    ScopedObject<ComputeShader> shader;
};

TEST_F(LoadedComputeShader, LoadBuildsProgramsTablesAndConstantBuffers)
{
    ASSERT_EQ(shader->GetKernelCount(), 2);
    EXPECT_EQ(scope.device.programsCreated, 2);
    EXPECT_EQ(scope.device.constantBufferSizes, (std::vector<UInt32>{96, 16}));
    const ComputeKernelBindings& first = *shader->GetKernelBindings(0);
    // The table is indexed by the variant's constant buffers, not by the kernel's own list. First
    // binds only Globals, so slot 1, which is Other, holds -1.
    EXPECT_EQ(first.cbBindPoints[0], 3);
    EXPECT_EQ(first.cbBindPoints[1], -1);
    EXPECT_EQ(first.textureBindPoints[0], 1);
    // This is the value before a texture is set; SetTextureParam replaces it with the dimension
    // passed in.
    EXPECT_EQ(first.textureDimensions[0], 2);
    EXPECT_EQ(first.inBufferBindPoints[0], 2);
    // A plain 5 means the texture flag is not set, so an output counts as a buffer until a texture
    // is bound to it.
    EXPECT_EQ(first.outBindPoints[0], 5u);
    EXPECT_EQ(shader->GetKernelBindings(1)->cbBindPoints[1], 0);
    // Other starts where the 96 bytes of Globals end.
    EXPECT_EQ(shader->GetConstantBufferOffset(1), 96);

    // A second load releases what the first made.
    Load(*shader);
    EXPECT_EQ(scope.device.programsDestroyed, 2);
    EXPECT_EQ(scope.device.constantBuffersDestroyed, 2);
    // Four programs have been made by now, two per load, and two of them destroyed. A load that
    // forgot the old ones would leave four alive.
    EXPECT_EQ(scope.device.live.size(), 2u);
}

TEST_F(LoadedComputeShader, ValuesCopyAtMostTheParameterSizeIntoTheFirstBuffer)
{
    // Seventeen floats are 68 bytes, one float more than the matrix holds. Without the limit the
    // last value, 17, would land at offset 64 and overwrite _Scale.
    float matrix[17];
    for (int i = 0; i < 17; ++i)
        matrix[i] = float(i + 1);
    EXPECT_TRUE(shader->SetValueParam(FastPropertyName("_Matrix"), sizeof(matrix), matrix));
    EXPECT_EQ(std::memcmp(shader->GetConstantBufferData(), matrix, 64), 0);
    float scale = 0.0f;
    std::memcpy(&scale, shader->GetConstantBufferData() + 64, 4);
    EXPECT_EQ(scale, 0.0f) << "a 4x4 matrix copies 64 bytes only";

    const float vector[4] = {7, 8, 9, 10};
    shader->SetValueParam(FastPropertyName("_Scale"), 16, vector);
    // Kept across the later SetValueParam call, which writes into the same block in place. A new
    // Load would make this pointer stale.
    const UInt8* data = shader->GetConstantBufferData();
    std::memcpy(&scale, data + 64, 4);
    EXPECT_EQ(scale, 7.0f);
    // Bytes 68 to 71 lie in the gap behind _Scale. A copy of all 16 bytes would leave the vector's
    // second value, 8, here.
    float after = -1.0f;
    std::memcpy(&after, data + 68, 4);
    EXPECT_EQ(after, 0.0f) << "a vector into a float copies 4 bytes";

    shader->SetValueParam(FastPropertyName("_Shared"), 16, vector);
    EXPECT_EQ(std::memcmp(data + 80, vector, 16), 0);
    const float zeros[4] = {};
    EXPECT_EQ(std::memcmp(data + 96, zeros, 16), 0) << "only the first buffer holding the name is written";
    // Several writes and no dispatch so far: bit 0 is set once for Globals, and bit 1 stays clear
    // because Other was not written.
    EXPECT_EQ(shader->GetConstantBufferDirtyMask(), 1u);

    // A name no buffer holds goes to the loose uniforms and still succeeds.
    EXPECT_TRUE(shader->SetValueParam(FastPropertyName("_Loose"), 4, vector));
    // This variant has no loose uniform called _Loose, so the value is dropped without a device
    // call. The device-resolution test below does have one and sees the call.
    EXPECT_TRUE(scope.device.uniformSets.empty());
}

// A load whose constant buffer shadow cannot be had gives a shader without
// constant buffers: values and dispatches still work, and the next load has
// its buffers again.
TEST_F(LoadedComputeShader, ALoadWhoseBufferShadowCannotBeHadHasNoConstantBuffers)
{
    EnsureMemorySystemStarted();
    {
        LogCapture log;
        // Allocations under this label fail only inside this block, so this load goes without its
        // shadow and the Load further down gets one.
        ScopedFailingLabel failing(kMemShader);
        Load(*shader);
    }
    EXPECT_EQ(nullptr, shader->GetConstantBufferData());
    const float value = 2.0f;
    // With no constant buffers _Scale is treated like a name that no buffer holds, which counts as
    // success.
    EXPECT_TRUE(shader->SetValueParam(FastPropertyName("_Scale"), 4, &value));
    EXPECT_TRUE(shader->DispatchComputeShader(0, 1, 1, 1));
    // The device is still asked to update constants, but with mask 0, since the value set above
    // had no buffer to mark dirty.
    EXPECT_EQ(0u, scope.device.constantUpdates.back().dirtyMask);
    Load(*shader);
    ASSERT_NE(nullptr, shader->GetConstantBufferData());
    // Set again after the reload, and this time it must arrive at _Scale's offset, 64.
    EXPECT_TRUE(shader->SetValueParam(FastPropertyName("_Scale"), 4, &value));
    float stored = 0.0f;
    std::memcpy(&stored, shader->GetConstantBufferData() + 64, 4);
    EXPECT_EQ(2.0f, stored);
}

TEST_F(LoadedComputeShader, DirtyBitClearsOnlyWhenADispatchedKernelBindsTheBuffer)
{
    const float value = 2.0f;
    shader->SetValueParam(FastPropertyName("_Scale"), 4, &value);
    // Kernel 1 binds only Other. The device is told that Globals is dirty (mask 1), yet its
    // binding is -1, so the bit must survive. If it were cleared here, the next dispatch of kernel
    // 0 would run with the old _Scale.
    ASSERT_TRUE(shader->DispatchComputeShader(1, 1, 1, 1));
    EXPECT_EQ(scope.device.constantUpdates.back().dirtyMask, 1u);
    EXPECT_EQ(scope.device.constantUpdates.back().bindings, (std::vector<int>{-1, 0}));
    EXPECT_EQ(shader->GetConstantBufferDirtyMask(), 1u);
    // Kernel 0 binds Globals at 3, so this dispatch is the one that clears the bit.
    ASSERT_TRUE(shader->DispatchComputeShader(0, 4, 2, 1));
    EXPECT_EQ(shader->GetConstantBufferDirtyMask(), 0u);
    ASSERT_EQ(scope.device.dispatches.size(), 2u);
    EXPECT_EQ(scope.device.dispatches[1].x, 4u);
    EXPECT_EQ(scope.device.dispatches[1].y, 2u);
    EXPECT_EQ(scope.device.boundProgram, shader->GetKernelBindings(0)->program);

    // The argument buffer and offset go through unchanged. The device only records them, so 9 need
    // not be the id of an existing buffer.
    ASSERT_TRUE(shader->DispatchComputeShaderIndirect(0, 9, 12));
    EXPECT_EQ(scope.device.dispatches.back().args, 9u);
    EXPECT_EQ(scope.device.dispatches.back().offset, 12u);
}

TEST_F(LoadedComputeShader, TexturesAndBuffersBindByNameAndOutputsTakeTheLastKind)
{
    // _Input is a texture, _Items an input buffer and _Result an output, which may be given either
    // kind. Setting them only fills the kernel's tables; the device sees them at the dispatch.
    EXPECT_TRUE(shader->SetTextureParam(0, FastPropertyName("_Input"), TextureID(40), 3));
    EXPECT_TRUE(shader->SetTextureParam(0, FastPropertyName("_Result"), TextureID(41), 2));
    EXPECT_TRUE(shader->SetBufferParam(0, FastPropertyName("_Items"), 7));
    // A reference, not a copy, so the checks after the second binding of _Result read the updated
    // tables.
    const ComputeKernelBindings& b = *shader->GetKernelBindings(0);
    EXPECT_EQ(b.textureIds[0].m_ID, 40u);
    EXPECT_EQ(b.textureDimensions[0], 3);
    // The flag shares one word with the bind point, so code that needs the plain 5 has to mask it
    // off.
    EXPECT_EQ(b.outBindPoints[0], 5u | ComputeShader::kOutputIsTexture);
    ASSERT_TRUE(shader->DispatchComputeShader(0, 1, 1, 1));
    // The output shows up only among the random write targets; the input buffer and the sampled
    // texture have lists of their own, one entry in each.
    ASSERT_EQ(scope.device.lastWrites.size(), 1u);
    EXPECT_EQ(scope.device.lastWrites[0].id, 41u);
    ASSERT_EQ(scope.device.lastBuffers.size(), 1u);
    EXPECT_EQ(scope.device.lastBuffers[0].id, 7u);
    EXPECT_EQ(scope.device.lastBuffers[0].binding, 2);
    ASSERT_EQ(scope.device.lastTextures.size(), 1u);
    EXPECT_EQ(scope.device.lastTextures[0].texture.m_ID, 40u);
    EXPECT_EQ(scope.device.lastTextures[0].unit, 1);

    // Binding a buffer to the same output removes the texture flag again, so the word returns to
    // 5.
    EXPECT_TRUE(shader->SetBufferParam(0, FastPropertyName("_Result"), 8));
    EXPECT_EQ(b.outBindPoints[0], 5u);
    EXPECT_EQ(b.outBufferHandles[0], 8u);

    LogCapture log;
    // A bad kernel index fails in both setters, but SetTextureParam does so without a message
    // while SetBufferParam logs an error. Index 2 is one past the last kernel.
    EXPECT_FALSE(shader->SetTextureParam(2, FastPropertyName("_Input"), TextureID(40), 2));
    EXPECT_TRUE(log.messages.empty());
    EXPECT_FALSE(shader->SetBufferParam(-1, FastPropertyName("_Items"), 7));
    EXPECT_EQ(log.CountMessages("Kernel index (-1) out of range", kLogTypeError), 1);
    // Unknown names are ignored for a valid kernel.
    EXPECT_TRUE(shader->SetBufferParam(1, FastPropertyName("_Nothing"), 7));
}

TEST_F(ComputeShaderTest, DispatchRefusals)
{
    ScopedComputeTestDevice scope;
    ScopedObject<ComputeShader> shader;
    ComputeShaderVariant v = Variant(kGfxRendererMetal, 0);
    // The device returns no program for "bad". The kernel still takes up index 1, so the errors
    // differ: index 1 is invalid, index 2 is out of range.
    v.kernels = {Kernel("Good"), Kernel("Broken", "bad")};
    shader->GetVariants().push_back(v);
    Load(*shader);
    LogCapture log;
    EXPECT_FALSE(shader->DispatchComputeShader(1, 1, 1, 1));
    EXPECT_EQ(log.CountMessages("Kernel at index (1) is invalid", kLogTypeError), 1);
    EXPECT_FALSE(shader->DispatchComputeShader(2, 1, 1, 1));
    EXPECT_EQ(log.CountMessages("Kernel index (2) out of range", kLogTypeError), 1);
    // Switched off after the load, so the capability has to be checked at dispatch time. Kernel 0
    // is usable, which leaves the capability as the only reason to refuse. The scope resets the
    // capabilities when it ends.
    GetGraphicsCaps().supportsComputeShaders = 0;
    EXPECT_FALSE(shader->DispatchComputeShaderIndirect(0, 1, 0));
    EXPECT_EQ(log.CountMessages("Platform does not support compute shaders", kLogTypeError), 1);
    EXPECT_TRUE(scope.device.dispatches.empty());
}

// An OpenGL ES device rebuilds the kernel's lists and the variant's
// constant buffers from the program it made.
TEST_F(ComputeShaderTest, DeviceResolutionRewritesKernelAndConstantBuffers)
{
    ScopedComputeTestDevice scope(kGfxRendererOpenGLES3x, 3);
    // Must be assigned before Load, because loading is when the shader asks the device to resolve
    // a program's resources.
    scope.device.resolveHook = [](ComputeKernelResources& k, ComputeConstantBufferLayouts& layouts,
                                  ComputeUniformList& uniforms, bool merge)
    {
        EXPECT_FALSE(merge);
        // Empties the stored lists and group sizes first, so what the checks find later can only
        // come from the values set here.
        k = ComputeKernelResources();
        k.threadGroupSize[0] = 8;
        k.threadGroupSize[1] = 4;
        k.threadGroupSize[2] = 1;
        k.constantBuffers.push_back({FastPropertyName("Params").index, 32, 6});
        // Comes back as texture bind point 2 and as the packed sampler word (1 << 16) | 2, which
        // is 65538.
        k.textures.push_back({FastPropertyName("_Source").index, 2, 2, 1});
        k.buffers.push_back({FastPropertyName("_Data").index, 3, -1, -1});
        // One 32-byte buffer with _Tint at offset 16 and _Gain at 0. The parameters are
        // deliberately not in offset order, so a position in the list must not be taken for a
        // position in the buffer.
        layouts.push_back(
            {FastPropertyName("Params").index,
             32,
             {{FastPropertyName("_Tint").index, 16, 1, 0, 4, 1}, {FastPropertyName("_Gain").index, 0, 1, 0, 1, 1}}});
        uniforms.push_back({FastPropertyName("_Loose").index, 9, 0, 0, 1, 1});
    };
    ScopedObject<ComputeShader> shader;
    ComputeShaderVariant v = Variant(kGfxRendererOpenGLES3x, 3);
    // A stored buffer that the program does not have. After the load it must be gone from the
    // variant, and the device must have been asked for a single buffer of 32 bytes, not one of 64.
    ComputeShaderCB stale;
    stale.name.Init("Stale");
    stale.byteSize = 64;
    v.constantBuffers.push_back(stale);
    v.kernels = {Kernel("Main")};
    shader->GetVariants().push_back(v);
    Load(*shader);

    const ComputeShaderVariant& loaded = shader->GetVariants()[0];
    ASSERT_EQ(loaded.constantBuffers.size(), 1u);
    EXPECT_EQ(loaded.constantBuffers[0].name, FastPropertyName("Params"));
    ASSERT_EQ(loaded.constantBuffers[0].params.size(), 2u);
    EXPECT_EQ(loaded.constantBuffers[0].params[0].offset, 16);
    EXPECT_EQ(loaded.constantBuffers[0].params[0].colCount, 4);
    EXPECT_EQ(loaded.constantBuffers[0].params[0].rowCount, 1);
    EXPECT_EQ(loaded.constantBuffers[0].params[0].arraySize, 0);
    UInt32 x = 0, y = 0, z = 0;
    // The kernel was built with 64, 1, 1; getting 8 and 4 shows that the resolved sizes replaced
    // the stored ones.
    ASSERT_TRUE(shader->GetKernelThreadGroupSizes(0, x, y, z));
    EXPECT_EQ(x, 8u);
    EXPECT_EQ(y, 4u);
    EXPECT_FALSE(shader->GetKernelThreadGroupSizes(1, x, y, z));
    const ComputeKernelBindings& b = *shader->GetKernelBindings(0);
    EXPECT_EQ(b.cbBindPoints[0], 6);
    EXPECT_EQ(b.textureBindPoints[0], 2);
    EXPECT_EQ(b.builtinSamplers[0], (1u << 16) | 2u);
    EXPECT_EQ(b.inBufferBindPoints[0], 3);
    EXPECT_EQ(scope.device.constantBufferSizes, (std::vector<UInt32>{32}));

    const float tint[4] = {1, 2, 3, 4};
    shader->SetValueParam(FastPropertyName("_Tint"), 16, tint);
    EXPECT_EQ(std::memcmp(shader->GetConstantBufferData() + 16, tint, 16), 0);
    // A single float takes 4 bytes of a vector set into it.
    shader->SetValueParam(FastPropertyName("_Gain"), 16, tint);
    // _Gain fills bytes 0 to 3, and bytes 4 to 7 belong to no parameter. Copying more than one
    // float would put the vector's 2 into after[1].
    float after[2] = {};
    std::memcpy(after, shader->GetConstantBufferData(), 8);
    EXPECT_EQ(after[0], 1.0f);
    EXPECT_EQ(after[1], 0.0f);
    // A loose uniform has no constant buffer to wait in, so it reaches the device at once, before
    // any dispatch.
    shader->SetValueParam(FastPropertyName("_Loose"), 4, tint);
    ASSERT_EQ(scope.device.uniformSets.size(), 1u);
    EXPECT_EQ(scope.device.uniformSets[0].bytes, 4);
}

// The stored form: byte layout, names through the name table, and what the
// readers do with lists longer than the tables.
class ComputeShaderStoredForm : public ComputeShaderTest
{
protected:
    // Cutting a fixed 4 bytes is right only for an unnamed object; with a name, its characters and
    // padding would be left in front.
    static std::vector<UInt8> VariantsOnly(ComputeShader& shader)
    {
        // The object's bytes after the name "" (4 bytes of length).
        std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(shader);
        return std::vector<UInt8>(bytes.begin() + 4, bytes.end());
    }
};

TEST_F(ComputeShaderStoredForm, EmptyVariantAndKernelPadding)
{
    ScopedObject<ComputeShader> shader;
    shader->GetVariants().push_back(Variant(11, 3));
    std::vector<UInt8> bytes = VariantsOnly(*shader);
    // The variant count takes 4 bytes. The empty variant takes 20: renderer, level, kernel count
    // and constant buffer count at 4 each, then the resolved flag as one byte padded to 4.
    EXPECT_EQ(bytes.size(), 4u + 20u);

    shader->GetVariants()[0].kernels.push_back(Kernel("", "abcde"));
    bytes = VariantsOnly(*shader);
    StoredBytes expected;
    expected.Put<SInt32>(1).Put<SInt32>(11).Put<SInt32>(3).Put<SInt32>(1);
    expected.Put<SInt32>(0); // empty name, no padding
    // Five empty lists, a count of 0 for each: constant buffers, textures, built-in samplers,
    // input buffers and output buffers.
    for (int list = 0; list < 5; ++list)
        expected.Put<SInt32>(0);
    // The code is a count and raw bytes. Five bytes need three zeros to reach 8, so the
    // thread-group count after them is aligned.
    expected.Put<SInt32>(5);
    for (char c : std::string("abcde"))
        expected.Put<UInt8>(UInt8(c));
    expected.Put<UInt8>(0).Put<UInt8>(0).Put<UInt8>(0);
    expected.Put<SInt32>(3).Put<UInt32>(64).Put<UInt32>(1).Put<UInt32>(1);
    // No constant buffers, then the resolved flag as a single false byte with its three bytes of
    // padding.
    expected.Put<SInt32>(0).Put<UInt8>(0).Put<UInt8>(0).Put<UInt8>(0).Put<UInt8>(0);
    EXPECT_EQ(bytes, expected.bytes);
}

TEST_F(ComputeShaderStoredForm, RecordTreeRoundTrips)
{
    ScopedObject<ComputeShader> written;
    ComputeShaderVariant v = Variant(16, 0);
    v.resourcesResolved = true;
    ComputeShaderKernel k = Kernel("CSMain");
    k.cbs = {Resource("Globals", 1)};
    k.textures = {Resource("_Tex", 2)};
    k.builtinSamplers = {{0x30002, 2}};
    k.inBuffers = {Resource("_In", 3)};
    k.inBuffers[0].counter = {4, 8};
    k.outBuffers = {Resource("_Out", 5)};
    k.outBuffers[0].generatedName.Init("_Out_generated");
    v.kernels = {k};
    ComputeShaderCB cb;
    cb.name.Init("Globals");
    cb.byteSize = 80;
    cb.params = {Param("_M", 0, 0, 4, 4), Param("_V", 64, 2, 1, 4)};
    cb.params[1].type = 1;
    v.constantBuffers = {cb};
    // Its name is never initialised. It must come back with index -1 and not as an entry of the
    // name table.
    ComputeShaderParam unnamed;
    // Goes into the variant's copy of the buffer, as cb was already copied into the list above.
    v.constantBuffers[0].params.push_back(unnamed);
    written->GetVariants() = {v};
    // Both reads below start from these same bytes, one directly and one through the type tree.
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*written);

    ScopedObject<ComputeShader> read;
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, bytes));
    ASSERT_EQ(read->GetVariants().size(), 1u);
    const ComputeShaderVariant& r = read->GetVariants()[0];
    EXPECT_EQ(r.targetRenderer, 16);
    EXPECT_TRUE(r.resourcesResolved);
    ASSERT_EQ(r.kernels.size(), 1u);
    const ComputeShaderKernel& rk = r.kernels[0];
    EXPECT_EQ(rk.name, FastPropertyName("CSMain"));
    EXPECT_EQ(rk.cbs[0].name, FastPropertyName("Globals"));
    EXPECT_EQ(rk.textures[0].bindPoint, 2);
    EXPECT_EQ(rk.builtinSamplers[0].sampler, 0x30002);
    EXPECT_EQ(rk.inBuffers[0].counter.bindpoint, 4);
    EXPECT_EQ(rk.inBuffers[0].counter.offset, 8);
    EXPECT_EQ(rk.outBuffers[0].generatedName, FastPropertyName("_Out_generated"));
    EXPECT_EQ(std::string(rk.code.begin(), rk.code.end()), "main");
    EXPECT_EQ(rk.threadGroupSize[0], 64u);
    ASSERT_EQ(r.constantBuffers[0].params.size(), 3u);
    EXPECT_EQ(r.constantBuffers[0].params[1].name, FastPropertyName("_V"));
    EXPECT_EQ(r.constantBuffers[0].params[1].arraySize, 2);
    EXPECT_EQ(r.constantBuffers[0].params[1].type, 1);
    EXPECT_EQ(r.constantBuffers[0].params[2].name.index, -1) << "an unnamed record reads back unnamed";

    // The tree the type-tree pass describes reads the same bytes back.
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        written->TransferBuildTypeTree(build);
    }
    ScopedObject<ComputeShader> safe;
    ASSERT_TRUE(serialize_test::ReadObjectWithTypeTree(*safe, tree, bytes));
    ASSERT_EQ(safe->GetVariants().size(), 1u);
    // These two fields have many others stored before them, so a size or alignment described
    // wrongly in the tree would shift them.
    EXPECT_EQ(safe->GetVariants()[0].kernels[0].outBuffers[0].bindPoint, 5);
    EXPECT_EQ(safe->GetVariants()[0].constantBuffers[0].params[1].offset, 64);
}

// More entries than the tables hold are refused with an error; more than
// three thread-group sizes are passed over so the next kernel reads right.
TEST_F(ComputeShaderStoredForm, SurplusEntriesAreRefusedAndTheStreamStaysInStep)
{
    StoredBytes stored;
    stored.Put<SInt32>(0); // object name
    stored.Put<SInt32>(1).Put<SInt32>(16).Put<SInt32>(0).Put<SInt32>(2);
    // Appends one kernel in stored order: name, the five lists, code, thread-group sizes. A
    // resource is two strings and three integers, so each texture here takes 8 + 4 + 12 = 24
    // bytes.
    auto kernel = [&](const char* name, int textureCount, int groupCount)
    {
        stored.Text(name);
        stored.Put<SInt32>(0);
        stored.Put<SInt32>(textureCount);
        for (int i = 0; i < textureCount; ++i)
            stored.Text("_T").Text("").Put<SInt32>(i).Put<SInt32>(0).Put<SInt32>(0);
        stored.Put<SInt32>(0).Put<SInt32>(0).Put<SInt32>(0);
        stored.Put<SInt32>(0); // no code
        stored.Put<SInt32>(groupCount);
        // The sizes count up from 10. Five of them are 10 to 14, and the three that are kept end
        // with 12.
        for (int i = 0; i < groupCount; ++i)
            stored.Put<UInt32>(UInt32(10 + i));
    };
    // Wide breaks both limits, 16 textures and 3 sizes; Next keeps within them. Next can be read
    // correctly only if the reader also consumes the 17th texture (24 bytes) and the two extra
    // sizes (8 bytes).
    kernel("Wide", 17, 5);
    kernel("Next", 1, 3);
    stored.Put<SInt32>(17);
    for (int i = 0; i < 17; ++i)
        stored.Text("CB").Put<SInt32>(16).Put<SInt32>(0);
    stored.Put<UInt8>(1).Align();

    ScopedObject<ComputeShader> shader;
    LogCapture log;
    // The read still succeeds: surplus entries are reported as errors and dropped, but they do not
    // fail the object.
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*shader, stored.bytes));
    ASSERT_EQ(shader->GetVariants().size(), 1u);
    const ComputeShaderVariant& v = shader->GetVariants()[0];
    ASSERT_EQ(v.kernels.size(), 2u);
    EXPECT_EQ(v.kernels[0].textures.size(), 16u);
    EXPECT_EQ(v.kernels[0].threadGroupSize[2], 12u);
    EXPECT_EQ(v.kernels[1].name, FastPropertyName("Next"));
    EXPECT_EQ(v.kernels[1].threadGroupSize[0], 10u);
    EXPECT_EQ(v.constantBuffers.size(), 16u);
    // The flag is stored last, after all 17 constant buffers, so reading it as true shows that the
    // dropped 17th was consumed too.
    EXPECT_TRUE(v.resourcesResolved);
    EXPECT_EQ(
        log.CountMessages("Compute shader kernel 'Wide' lists 17 textures; only the first 16 are used", kLogTypeError),
        1);
    EXPECT_EQ(log.CountMessages("Compute shader kernel 'Wide' stores 5 thread-group sizes; only the first 3 are used",
                                kLogTypeError),
              1);
    EXPECT_EQ(log.CountMessages("Compute shader variant lists 17 constant buffers; only the first 16 are used",
                                kLogTypeError),
              1);
}
// Through a serialized file in both byte orders, with and without type
// trees, as the loader reads it.
TEST_F(ComputeShaderStoredForm, SerializedFilesInEveryLayoutReadBack)
{
    TempFolder folder;
    for (bool bigEndian : {false, true})
        for (bool typeTrees : {true, false})
        {
            SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + (typeTrees ? " with trees" : " plain"));
            ScopedObject<ComputeShader> written;
            ComputeShaderVariant v = Variant(11, 3);
            ComputeShaderKernel k = Kernel("CSMain", "abcde");
            k.outBuffers = {Resource("_Out", 7)};
            v.kernels = {k};
            ComputeShaderCB cb;
            cb.name.Init("Globals");
            cb.byteSize = 32;
            cb.params = {Param("_V", 16, 0, 1, 4)};
            v.constantBuffers = {cb};
            written->GetVariants() = {v};
            SerializedFileWriterSettings settings;
            settings.bigEndian = bigEndian;
            settings.enableTypeTree = typeTrees;
            SerializedFileWriter writer(settings);
            writer.AddObject(1, *written.object);
            // Gives the four layouts file names of their own: big-endian counts 2 and type trees
            // 1, so big-endian with trees is "compute3".
            const std::string path = folder.path() + "/compute" + std::to_string(int(bigEndian) * 2 + int(typeTrees));
            ASSERT_TRUE(writer.WriteToFile(path.c_str()));

            ScopedObject<ComputeShader> read;
            SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
            ASSERT_EQ(int(SerializedFile::kReady),
                      file->InitializeRead(path.c_str(), SerializedFile::kCacheBlockSize, false, 0));
            // The first argument is the id given to AddObject above; the two have to agree.
            file->ReadObject(1, 1, true, nullptr, nullptr, *read.object);
            // Done before the checks on the variant, because a failed ASSERT there returns from
            // the test at once.
            file->Release();
            ASSERT_EQ(read->GetVariants().size(), 1u);
            const ComputeShaderVariant& r = read->GetVariants()[0];
            EXPECT_EQ(r.targetLevel, 3);
            ASSERT_EQ(r.kernels.size(), 1u);
            EXPECT_EQ(r.kernels[0].name, FastPropertyName("CSMain"));
            // Five bytes that must keep their order in a big-endian file, although the integers
            // around them are swapped, and whose padding must be skipped to reach the group sizes.
            EXPECT_EQ(std::string(r.kernels[0].code.begin(), r.kernels[0].code.end()), "abcde");
            EXPECT_EQ(r.kernels[0].threadGroupSize[0], 64u);
            ASSERT_EQ(r.kernels[0].outBuffers.size(), 1u);
            EXPECT_EQ(r.kernels[0].outBuffers[0].bindPoint, 7);
            ASSERT_EQ(r.constantBuffers.size(), 1u);
            EXPECT_EQ(r.constantBuffers[0].params[0].offset, 16);
        }
}
} // namespace compute_shader_tests
