/*
 * Runs real compute kernels on an OpenGL ES device and compares the buffer read back with values
 * worked out on the CPU. The shaders are assembled in memory from a kernel name and GLSL source
 * alone; loading them fills in the buffers and constant buffers that the tests then use by name.
 * The order is fixed: load the shader, set its values and buffer, dispatch, then read back. One
 * test uses the device directly with a loose uniform, the other goes through the device client
 * with a constant buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/ShaderForm/ComputeBuffer.h"
#include "Runtime/ShaderForm/ComputeShader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/support/ObjectWorld.h"

namespace compute_shader_gles_tests
{
// A kernel that multiplies every element of its buffer by a loose uniform.
const char* kScaleKernel = "#version 310 es\n"
                           "layout(local_size_x = 64) in;\n"
                           "layout(std430, binding = 1) buffer Data { float values[]; };\n"
                           "uniform float _Factor;\n"
                           "void main() { uint i = gl_GlobalInvocationID.x; values[i] = values[i] * _Factor; }\n";

// The same with the factor in a constant buffer, which the shader shadows
// and uploads when dirty.
const char* kScaleKernelWithConstants =
    "#version 310 es\n"
    "layout(local_size_x = 64) in;\n"
    "layout(std430, binding = 1) buffer Data { float values[]; };\n"
    "layout(std140, binding = 2) uniform Params { float _Factor; };\n"
    "void main() { uint i = gl_GlobalInvocationID.x; values[i] = values[i] * _Factor; }\n";

// Fixture that brings up the type registry and the property name table before the device, then
// recreates the device at the ES 3.1 level, which the kernels' "#version 310 es" needs.
class ComputeShaderGLES : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        RebuildGlobalTypeRegistry(true);
        FastPropertyName::InitializeNameTable();
        GLESDeviceTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it is checked
        // here before the device is recreated.
        ASSERT_FALSE(HasFatalFailure());
        RecreateDevice(kGLLevelES31);
    }

    // A shader of one kernel "Scale" made of the source, for the running
    // device, loaded.
    static void MakeShader(ComputeShader& shader, const char* source)
    {
        ComputeShaderVariant variant;
        // Renderer and level are read from the running device rather than written out, so the
        // variant always describes the device it is loaded on.
        variant.targetRenderer = GetGfxDevice().GetRenderer();
        variant.targetLevel = GetGraphicsCaps().glContextLevel;
        ComputeShaderKernel kernel;
        kernel.name.Init("Scale");
        // strlen leaves the terminating zero out, so the stored code is the source text alone.
        kernel.code.assign(reinterpret_cast<const UInt8*>(source),
                           reinterpret_cast<const UInt8*>(source) + std::strlen(source));
        variant.kernels.push_back(kernel);
        shader.GetVariants().push_back(variant);
        // Called last, once the variant is in the list, because loading works on the variants
        // already there.
        shader.AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
};

// The stored kernel names no resources: the device finds them in the program
// it builds, and a dispatch doubles a 256-element buffer.
TEST_F(ComputeShaderGLES, DispatchDoublesABufferOnTheDevice)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    ScopedObject<ComputeShader> shader;
    ComputeShaderVariant variant;
    variant.targetRenderer = device->GetRenderer();
    variant.targetLevel = GetGraphicsCaps().glContextLevel;
    ComputeShaderKernel kernel;
    kernel.name.Init("Scale");
    kernel.code.assign(reinterpret_cast<const UInt8*>(kScaleKernel),
                       reinterpret_cast<const UInt8*>(kScaleKernel) + std::strlen(kScaleKernel));
    variant.kernels.push_back(kernel);
    shader->GetVariants().push_back(variant);
    shader->AwakeAfterLoad(kDefaultAwakeFromLoad);

    const int index = shader->FindKernel(FastPropertyName("Scale"));
    ASSERT_EQ(index, 0);
    UInt32 x = 0, y = 0, z = 0;
    ASSERT_TRUE(shader->GetKernelThreadGroupSizes(index, x, y, z));
    // The sizes come from the source: local_size_x is 64, and GLSL takes 1 for a dimension that is
    // not given.
    EXPECT_EQ(x, 64u);
    EXPECT_EQ(y, 1u);
    const ComputeKernelBindings& bindings = *shader->GetKernelBindings(index);
    ASSERT_EQ(bindings.inBufferCount, 1);
    // Bind point 1 is the "binding = 1" of the Data block; nothing in the variant above states it.
    EXPECT_EQ(bindings.inBufferBindPoints[0], 1);

    ComputeBuffer buffer(256, 4, 0);
    std::vector<float> values(256);
    // The half keeps element 0 from being zero, which doubling would leave unchanged. All values
    // and their doubles are exact in a float, so the results can be compared for equality.
    for (int i = 0; i < 256; ++i)
        values[size_t(i)] = float(i) + 0.5f;
    buffer.SetData(values.data(), values.size() * 4);
    const float factor = 2.0f;
    EXPECT_TRUE(shader->SetValueParam(FastPropertyName("_Factor"), 4, &factor));
    // The buffer's name is taken from the loaded kernel, whose inBuffers list was not filled by
    // this test.
    EXPECT_TRUE(
        shader->SetBufferParam(index, shader->GetVariants()[0].kernels[0].inBuffers[0].name, buffer.GetBufferID()));
    // 256 / 64 = 4 groups of 64 invocations, one for each element.
    ASSERT_TRUE(shader->DispatchComputeShader(index, 256 / 64, 1, 1));

    // Filled with -1, which no expected result equals, so an element that the read leaves out
    // fails the comparison.
    std::vector<float> read(256, -1.0f);
    buffer.GetData(read.data(), read.size() * 4);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(read[size_t(i)], 2.0f * values[size_t(i)]) << i;
    buffer.Release();
}
// The bool parameter is passed as the second argument of CreateGfxDeviceClient.
class ComputeShaderGLESThreading : public ComputeShaderGLES, public ::testing::WithParamInterface<bool>
{
};

// Through the device client too, with and without its render thread: the
// program's constant buffer comes from the device's reflection, the value
// is uploaded before the dispatch and the buffer reads back scaled.
TEST_P(ComputeShaderGLESThreading, ConstantBufferValuesReachTheKernel)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
        GTEST_SKIP() << "no compute on this context";
    wrapper->gl = realGL;
    wrapper = nullptr;
    // The client now stands in front of the device. The fixture's own pointer is cleared, and the
    // shader is made for whatever GetGfxDevice returns, as MakeShader asks it.
    SetGfxDevice(CreateGfxDeviceClient(device, GetParam()));
    device = nullptr;
    {
        ScopedObject<ComputeShader> shader;
        MakeShader(*shader, kScaleKernelWithConstants);
        // MakeShader adds no constant buffer, so the one found here was added during loading.
        ASSERT_EQ(shader->GetVariants()[0].constantBuffers.size(), 1u);
        EXPECT_GE(shader->GetKernelBindings(0)->cbBindPoints[0], 0);

        ComputeBuffer buffer(128, 4, 0);
        std::vector<float> values(128);
        for (int i = 0; i < 128; ++i)
            values[size_t(i)] = float(i);
        buffer.SetData(values.data(), values.size() * 4);
        const float factor = 3.0f;
        shader->SetValueParam(FastPropertyName("_Factor"), 4, &factor);
        ASSERT_TRUE(
            shader->SetBufferParam(0, shader->GetVariants()[0].kernels[0].inBuffers[0].name, buffer.GetBufferID()));
        // 2 groups of 64 invocations cover the 128 elements.
        ASSERT_TRUE(shader->DispatchComputeShader(0, 2, 1, 1));
        // The dispatch has uploaded the factor, so no constant buffer is left marked as changed.
        EXPECT_EQ(shader->GetConstantBufferDirtyMask(), 0u);
        std::vector<float> read(128, -1.0f);
        buffer.GetData(read.data(), read.size() * 4);
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ(read[size_t(i)], 3.0f * values[size_t(i)]) << i;
        buffer.Release();
    }
}

INSTANTIATE_TEST_SUITE_P(ClientModes, ComputeShaderGLESThreading, ::testing::Values(false, true));
} // namespace compute_shader_gles_tests
