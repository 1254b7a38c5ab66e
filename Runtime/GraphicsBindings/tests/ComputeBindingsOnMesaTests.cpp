#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/ShaderForm/ComputeShader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/ComputeBuffer.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ObjectWorld.h"

namespace compute_bindings_on_mesa_tests
{
using System::String;

// Multiplies every element of its buffer by two, one invocation an element.
const char* kDoubleKernel = "#version 310 es\n"
                            "layout(local_size_x = 64) in;\n"
                            "layout(std430, binding = 1) buffer Data { float values[]; };\n"
                            "void main() { uint i = gl_GlobalInvocationID.x; values[i] = values[i] * 2.0; }\n";

// The buffer type a script gives an arguments buffer of indirect dispatches.
const int32_t kIndirectArgumentsType = 256;

// A script's compute work over the OpenGL ES 3.1 device on the Mesa context,
// behind the device client with and without its render thread, as the
// player sets the device up on a device with more than one core.
class ComputeBindingsOnMesa : public EngineWorldTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        m_Device.SetUpDevice(GetParam());
        ASSERT_FALSE(HasFatalFailure());
        EngineWorldTest::SetUp();
        FastPropertyName::InitializeNameTable();
    }
    void TearDown() override
    {
        DeleteShader();
        EngineWorldTest::TearDown();
        m_Device.TearDownDevice();
    }

    bool HasCompute() const { return GetGraphicsCaps().supportsComputeShaders; }

    // A loaded compute shader of one kernel "Double" of the source above.
    DazazEngine::ComputeShader* MakeShader()
    {
        native = CreateObject<ComputeShader>();
        ComputeShaderVariant variant;
        variant.targetRenderer = GetGfxDevice().GetRenderer();
        variant.targetLevel = GetGraphicsCaps().glContextLevel;
        ComputeShaderKernel kernel;
        kernel.name.Init("Double");
        kernel.code.assign(reinterpret_cast<const UInt8*>(kDoubleKernel),
                           reinterpret_cast<const UInt8*>(kDoubleKernel) + std::strlen(kDoubleKernel));
        variant.kernels.push_back(kernel);
        native->GetVariants().push_back(variant);
        native->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return static_cast<DazazEngine::ComputeShader*>(GetScriptingWrapper(native));
    }
    void DeleteShader()
    {
        if (native != nullptr)
            Object::Delete(native);
        native = nullptr;
    }

    ComputeShader* native = nullptr;

private:
    // The device the player's start-up makes, raised to 3.1 for compute and
    // put behind the client.
    struct DeviceFixture : GLESDeviceTest
    {
        void TestBody() override {}
        void SetUpDevice(bool threaded)
        {
            SetUp();
            if (::testing::Test::HasFatalFailure())
                return;
            RecreateDevice(kGLLevelES31);
            wrapper->gl = realGL;
            wrapper = nullptr;
            SetGfxDevice(CreateGfxDeviceClient(device, threaded));
            device = nullptr;
        }
        void TearDownDevice() { TearDown(); }
    } m_Device;
};

// The thread groups of an indirect dispatch come from the arguments buffer
// the script filled, read at the offset it gave: two groups of 64 double the
// first 128 elements and leave the rest.
TEST_P(ComputeBindingsOnMesa, IndirectDispatchTakesItsGroupsFromTheScriptsBuffer)
{
    if (!HasCompute())
        GTEST_SKIP() << "no compute on this context";
    DazazEngine::ComputeShader* shader = MakeShader();
    ASSERT_NE(shader, nullptr);
    const int32_t kernel = shader->FindKernel(String::New("Double"));
    ASSERT_EQ(kernel, 0);

    auto* data = ro2ded::New<DazazEngine::ComputeBuffer>(256, 4);
    auto* values = System::ArrayOf<float>::New(256);
    for (int i = 0; i < 256; ++i)
        values->Data()[i] = float(i) + 0.5f;
    data->SetData(values);
    shader->SetBuffer(kernel, String::New("Data"), data);

    // A leading word the dispatch skips, then x, y, z.
    auto* args = ro2ded::New<DazazEngine::ComputeBuffer>(4, 4, kIndirectArgumentsType);
    auto* groups = System::ArrayOf<uint32_t>::New(4);
    groups->Data()[0] = 99;
    groups->Data()[1] = 2;
    groups->Data()[2] = 1;
    groups->Data()[3] = 1;
    args->SetData(groups);

    LogCapture log;
    shader->DispatchIndirect(kernel, args, 4);
    auto* read = System::ArrayOf<float>::New(256);
    data->GetData(read);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(read->Data()[i], (i < 128 ? 2.0f : 1.0f) * (float(i) + 0.5f)) << i;

    // Arguments past the buffer's end dispatch nothing and say why.
    shader->DispatchIndirect(kernel, args, 8);
    data->GetData(read);
    EXPECT_EQ(read->Data()[0], 1.0f);
    EXPECT_EQ(read->Data()[200], 200.5f);
    EXPECT_EQ(log.CountMessages("Indirect arguments at offset 8 do not fit in the arguments buffer", kLogTypeError), 1)
        << log.ConsoleText();

    data->Release();
    args->Release();
}

// A script hands a buffer's native pointer to a plug-in: the device's own
// buffer, one a buffer, the same when asked again.
TEST_P(ComputeBindingsOnMesa, NativeBufferPointersNameTheDevicesBuffers)
{
    if (!HasCompute())
        GTEST_SKIP() << "no compute on this context";
    auto* first = ro2ded::New<DazazEngine::ComputeBuffer>(16, 4);
    auto* second = ro2ded::New<DazazEngine::ComputeBuffer>(16, 4);
    const void* a = first->GetNativeBufferPtr().m_value;
    const void* b = second->GetNativeBufferPtr().m_value;
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(first->GetNativeBufferPtr().m_value, a);
    first->Release();
    second->Release();
}

// The random-write targets a script sets reach the device, a texture only
// when made for random writes, and clearing them leaves none on either side
// of the client.
TEST_P(ComputeBindingsOnMesa, RandomWriteTargetsAScriptSetsReachTheDevice)
{
    if (!HasCompute())
        GTEST_SKIP() << "no compute on this context";
    const auto bound = []
    {
        GetGfxDevice().FinishRendering();
        return std::pair{GetGfxDevice().HasRandomWriteTargets(), GetRealGfxDevice().HasRandomWriteTargets()};
    };
    auto* buffer = ro2ded::New<DazazEngine::ComputeBuffer>(16, 4);
    DazazEngine::Graphics::SetRandomWriteTarget(1, buffer);
    EXPECT_EQ(std::pair(true, true), bound());
    DazazEngine::Graphics::ClearRandomWriteTargets();
    EXPECT_EQ(std::pair(false, false), bound());

    auto* plain = ro2ded::New<DazazEngine::RenderTexture>(8, 8, 0);
    EXPECT_EQ(
        ExpectManagedRaise<System::ArgumentException>([&] { DazazEngine::Graphics::SetRandomWriteTarget(0, plain); }),
        "System.ArgumentException: uav RenderTexture must have random write enabled");
    EXPECT_EQ(std::pair(false, false), bound());
    auto* writable = ro2ded::New<DazazEngine::RenderTexture>(8, 8, 0);
    writable->set_enableRandomWrite(true);
    DazazEngine::Graphics::SetRandomWriteTarget(0, writable);
    EXPECT_EQ(std::pair(true, true), bound());
    const int32_t past = GetGraphicsCaps().maxRandomWriteTargets;
    ExpectManagedRaise<System::IndexOutOfRangeException>(
        [&] { DazazEngine::Graphics::SetRandomWriteTarget(past, buffer); });
    DazazEngine::Graphics::ClearRandomWriteTargets();
    EXPECT_EQ(std::pair(false, false), bound());
    buffer->Release();
    plain->Release();
    writable->Release();
}

INSTANTIATE_TEST_SUITE_P(ClientModes, ComputeBindingsOnMesa, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "RenderThread" : "MainThread"; });
} // namespace compute_bindings_on_mesa_tests
