/*
 * Drives a managed compute shader wrapper and checks what arrives on the engine side. The fixture
 * builds the engine shader by hand, one variant with one kernel, and installs a test device that
 * records dispatches instead of judging a kernel's output. Script calls go in through the wrapper;
 * the tests then read the shader's constant buffer bytes, its kernel bindings and the device's
 * records. Refused input is checked by its log line or by the exact text of the managed exception,
 * and usually also by state that must not have changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <functional>
#include <limits>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/GraphicsBindings/ComputeBufferRecords.h"
#include "Runtime/ShaderForm/ComputeShader.h"
#include "Runtime/ShaderForm/tests/ComputeTestDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/ComputeBuffer.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ObjectWorld.h"

namespace compute_shader_bindings_tests
{
using System::String;

// A script's compute shader over an engine shader with one kernel "Main"
// (thread groups 8 x 4 x 1) binding "Globals" with float "_Scale" at 4 and
// buffer "_Items".
class ComputeShaderBindingsTest : public EngineWorldTest
{
protected:
    // The name table is initialized before the first name is set, and the test device is in place
    // before the shader is created and awakened. The push_back calls store copies, so each part
    // has to be complete before it goes into its parent: parameter, constant buffer and kernel
    // first, then the variant, and AwakeAfterLoad last.
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        FastPropertyName::InitializeNameTable();
        scope = std::make_unique<ScopedComputeTestDevice>();
        native = CreateObject<ComputeShader>();
        ComputeShaderVariant variant;
        variant.targetRenderer = kGfxRendererMetal;
        ComputeShaderCB globals;
        globals.name.Init("Globals");
        globals.byteSize = 16;
        ComputeShaderParam scale;
        scale.name.Init("_Scale");
        // With one column the parameter is a single 4-byte value, so it fills bytes 4 to 7 of the
        // 16-byte block. The tests read it back at exactly this offset.
        scale.offset = 4;
        scale.colCount = 1;
        globals.params.push_back(scale);
        variant.constantBuffers.push_back(globals);
        ComputeShaderKernel kernel;
        kernel.name.Init("Main");
        kernel.code.push_back(1);
        kernel.threadGroupSize[0] = 8;
        kernel.threadGroupSize[1] = 4;
        kernel.threadGroupSize[2] = 1;
        ComputeShaderResource cb;
        // The kernel refers to the constant buffer by name, so this has to match the name given to
        // the variant's block above.
        cb.name.Init("Globals");
        kernel.cbs.push_back(cb);
        ComputeShaderResource items;
        items.name.Init("_Items");
        // The bind point is not the index in the kernel's list: this is the first entry of
        // inBuffers, so its handle is looked up at index 0, not 2.
        items.bindPoint = 2;
        kernel.inBuffers.push_back(items);
        variant.kernels.push_back(kernel);
        native->GetVariants().push_back(variant);
        native->AwakeAfterLoad(kDefaultAwakeFromLoad);
        shader = static_cast<DazazEngine::ComputeShader*>(GetScriptingWrapper(native));
        // A fatal failure in SetUp keeps the test body from running, so the tests use the wrapper
        // without checking it again.
        ASSERT_NE(shader, nullptr);
    }
    void TearDown() override
    {
        // The shader is deleted while the test device is still installed, and the engine world
        // goes last, the reverse of SetUp.
        Object::Delete(native);
        scope.reset();
        EngineWorldTest::TearDown();
    }

    std::unique_ptr<ScopedComputeTestDevice> scope;
    ComputeShader* native = nullptr;
    DazazEngine::ComputeShader* shader = nullptr;
};

TEST_F(ComputeShaderBindingsTest, KernelLookUpAndThreadGroupSizes)
{
    EXPECT_EQ(shader->FindKernel(String::New("Main")), 0);
    EXPECT_TRUE(shader->HasKernel(String::New("Main")));
    EXPECT_FALSE(shader->HasKernel(String::New("Other")));
    // The capture starts after the HasKernel calls, so the single error counted below belongs to
    // FindKernel, which both logs and raises.
    LogCapture log;
    EXPECT_EQ(ExpectManagedRaise<DazazEngine::DazazException>([&] { shader->FindKernel(String::New("Other")); }),
              "DazazEngine.DazazException: FindKernel failed");
    EXPECT_EQ(log.CountMessages("Kernel 'Other' not found", kLogTypeError), 1);

    // The starting 9s differ from every expected size, so a value that was never written would
    // show.
    uint32_t x = 9, y = 9, z = 9;
    shader->GetKernelThreadGroupSizes(0, x, y, z);
    EXPECT_EQ(x, 8u);
    EXPECT_EQ(y, 4u);
    EXPECT_EQ(z, 1u);
    EXPECT_EQ(ExpectManagedRaise<DazazEngine::DazazException>([&] { shader->GetKernelThreadGroupSizes(-1, x, y, z); }),
              "DazazEngine.DazazException: Invalid kernel index passed.");
    // A refused index still clears the three outputs; had they kept the earlier sizes, the sum
    // would be 8 + 4 + 1 = 13.
    EXPECT_EQ(x + y + z, 0u);
}

TEST_F(ComputeShaderBindingsTest, ValuesBuffersAndDispatchReachTheEngineShader)
{
    shader->SetFloat(String::New("_Scale"), 2.5f);
    float scale = 0.0f;
    std::memcpy(&scale, native->GetConstantBufferData() + 4, 4);
    EXPECT_EQ(scale, 2.5f);
    {
        // A parameter that is not a number is refused; the old value stays.
        LogCapture refused;
        shader->SetFloat(String::New("_Scale"), std::numeric_limits<float>::quiet_NaN());
        // The infinity sits in y, which the one-column parameter has no room for, yet the whole
        // vector is refused. Had x been stored, the value read back would be 0 instead of 2.5.
        shader->SetVector(String::New("_Scale"), DazazEngine::Vector4{0, std::numeric_limits<float>::infinity(), 0, 0});
        EXPECT_EQ(refused.CountMessages("ComputeShader.SetFloat(val): nan is not finite", kLogTypeWarning), 1);
        EXPECT_EQ(refused.CountMessages("ComputeShader.SetVector(val): ", kLogTypeWarning), 1);
        std::memcpy(&scale, native->GetConstantBufferData() + 4, 4);
        EXPECT_EQ(scale, 2.5f);
    }

    auto* buffer = ro2ded::New<DazazEngine::ComputeBuffer>(4, 16);
    shader->SetBuffer(0, String::New("_Items"), buffer);
    // This engine-side ID is the thread through the rest of the test: the kernel binding, the
    // buffers of the dispatch and the indirect arguments must all name it.
    const ComputeBufferID id =
        ComputeBufferRecords::RecordOf(reinterpret_cast<ScriptingObjectPtr>(buffer))->GetBufferID();
    EXPECT_EQ(native->GetKernelBindings(0)->inBufferHandles[0], id);

    LogCapture log;
    shader->SetBuffer(3, String::New("_Items"), buffer);
    EXPECT_EQ(log.CountMessages("Kernel index (3) out of range", kLogTypeError), 1);
    EXPECT_EQ(ExpectManagedRaise<System::NullReferenceException>(
                  [&] { shader->SetTexture(0, String::New("_Tex"), static_cast<DazazEngine::Texture*>(nullptr)); }),
              "System.NullReferenceException: ");
    // A bad kernel only logs for a buffer, but raises for a texture.
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    auto* managedTexture = static_cast<DazazEngine::Texture*>(GetScriptingWrapper(texture));
    EXPECT_EQ(ExpectManagedRaise<DazazEngine::DazazException>(
                  [&] { shader->SetTexture(3, String::New("_Tex"), managedTexture); }),
              "DazazEngine.DazazException: SetTexture failed");
    Object::Delete(texture);

    shader->Dispatch(0, 2, 1, 1);
    // The size is asserted first because indexing an empty list would be undefined behaviour.
    ASSERT_EQ(scope->device.dispatches.size(), 1u);
    EXPECT_EQ(scope->device.dispatches[0].x, 2u);
    ASSERT_EQ(scope->device.lastBuffers.size(), 1u);
    EXPECT_EQ(scope->device.lastBuffers[0].id, id);
    EXPECT_EQ(scope->device.constantUpdates[0].dirtyMask, 1u);
    // The same buffer now serves as the arguments buffer; only its ID and the byte offset are
    // compared, not what it holds.
    shader->DispatchIndirect(0, buffer, 4);
    EXPECT_EQ(scope->device.dispatches.back().args, id);
    EXPECT_EQ(scope->device.dispatches.back().offset, 4u);
    buffer->Release();
}
// Integers, vectors and float arrays from a script land at the parameter's
// offset and never past the parameter's own size.
TEST_F(ComputeShaderBindingsTest, IntegersVectorsAndArraysStayInsideTheirParameter)
{
    // The pointer is kept across all the setters below, so they have to write in place, while the
    // vector is a copy of the bytes before any write.
    const UInt8* data = native->GetConstantBufferData();
    std::vector<UInt8> before(data, data + 16);
    auto intAt = [&](int offset)
    {
        SInt32 v;
        std::memcpy(&v, data + offset, 4);
        return v;
    };
    auto floatAt = [&](int offset)
    {
        float v;
        std::memcpy(&v, data + offset, 4);
        return v;
    };
    // The integer is stored as integer bits, not converted: read as a float, the same four bytes
    // would be about 9.8e-45, not 7.
    shader->SetInt(String::New("_Scale"), 7);
    EXPECT_EQ(7, intAt(4));
    // Only x fits. Written whole, the vector would cover bytes 4 to 19, running over the rest of
    // the block and 4 bytes past its end.
    shader->SetVector(String::New("_Scale"), DazazEngine::Vector4{9, 8, 7, 6});
    EXPECT_EQ(9.0f, floatAt(4));
    auto* floats = System::ArrayOf<float>::New(2);
    floats->Data()[0] = 5.0f;
    floats->Data()[1] = 6.0f;
    shader->SetFloats(String::New("_Scale"), floats);
    EXPECT_EQ(5.0f, floatAt(4));
    // The 4-byte parameter's neighbours are untouched.
    for (int i : {0, 1, 2, 3, 8, 9, 15})
        EXPECT_EQ(before[size_t(i)], data[i]) << i;
}

// Group counts below zero are refused with a line naming the count; the
// device sees no dispatch. Zero groups dispatch nothing but are allowed.
TEST_F(ComputeShaderBindingsTest, NegativeGroupCountsAreRefused)
{
    LogCapture log;
    const struct
    {
        int32_t x, y, z;
        const char* line;
    } refused[] = {
        {-1, 1, 1, "ComputeShader.Dispatch(threadGroupsX): -1 is not finite and at least 0"},
        {1, -2147483647 - 1, 1, "ComputeShader.Dispatch(threadGroupsY): -2147483648 is not finite and at least 0"},
        {1, 1, -3, "ComputeShader.Dispatch(threadGroupsZ): -3 is not finite and at least 0"},
    };
    // Each row has one bad count, so the line must name that axis. One capture serves all rows,
    // which works because the three lines differ.
    for (const auto& r : refused)
    {
        shader->Dispatch(0, r.x, r.y, r.z);
        EXPECT_EQ(log.CountMessages(r.line, kLogTypeWarning), 1) << r.line;
    }
    EXPECT_TRUE(scope->device.dispatches.empty());
    shader->Dispatch(0, 0, 1, 1);
    // A size of one also shows that the refused calls added nothing: the only record is the
    // zero-group dispatch, which still reaches the device.
    ASSERT_EQ(scope->device.dispatches.size(), 1u);
    EXPECT_EQ(scope->device.dispatches[0].x, 0u);
}

// A released buffer raises for every call that needs its record; only the
// native pointer's message differs.
TEST_F(ComputeShaderBindingsTest, ReleasedBuffersRaiseNullReference)
{
    auto* buffer = ro2ded::New<DazazEngine::ComputeBuffer>(4, 16);
    // The managed object outlives its release, so the calls below are made on a live object whose
    // engine record is gone.
    buffer->Release();
    struct Case
    {
        const char* call;
        std::function<void()> run;
        const char* message;
    };
    const Case cases[] = {
        {"count", [&] { (void)buffer->get_count(); }, "System.NullReferenceException: GetRef"},
        {"counter", [&] { buffer->SetCounterValue(1); }, "System.NullReferenceException: GetRef"},
        {"native pointer", [&] { (void)buffer->GetNativeBufferPtr(); }, "System.NullReferenceException: (null)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpectManagedRaise<System::NullReferenceException>(c.run), c.message) << c.call;
}
} // namespace compute_shader_bindings_tests
