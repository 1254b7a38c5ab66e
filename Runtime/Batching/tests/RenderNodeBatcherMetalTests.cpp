#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/metal/tests/MetalDeviceTest.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace render_node_batcher_metal_tests
{
// The render loop's batcher over the Metal device with a vertex program
// that reads "_Tint" (float4 at byte 16 of its 64-byte constant buffer).
class BatcherOnMetal : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        MetalDeviceTest::SetUp();
        BindPrograms();
        GpuProgramParameters& vp = *parameters[0];
        vp.AddValueParameter(FastPropertyName("_Tint").index, 16, 0, GpuProgramParameters::kDataFloat, 4, 0);
        GpuProgram* p[6] = {nullptr, programs[0], programs[1], nullptr, nullptr, nullptr};
        const GpuProgramParameters* pp[6] = {nullptr, parameters[0], parameters[1], nullptr, nullptr, nullptr};
        device->SetShadersThreadable(p, pp, nullptr);
    }
    void TearDown() override
    {
        queue.Cleanup();
        MetalDeviceTest::TearDown();
    }
    Vector4f ConstantTint()
    {
        const MetalConstantMemory& c = device->GetCore().GetConstantMemory();
        Vector4f v;
        std::memcpy(&v, c.base + c.drawOffset + c.offsets[1][0] + 16, sizeof(v));
        return v;
    }
    RenderNodeQueue queue;
};

TEST_F(BatcherOnMetal, CommittedDrawPropertiesAreWrittenIntoTheBoundProgramsConstants)
{
    RenderNodeBatcher batcher(*device, nullptr, queue, true, false, false);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), ConstantTint());
    batcher.GetDrawProperties().SetVector(FastPropertyName("_Tint"), Vector4f(1, 2, 3, 4));
    batcher.CommitDrawProperties();
    EXPECT_EQ(Vector4f(1, 2, 3, 4), ConstantTint());
    EXPECT_EQ(0, batcher.GetDrawProperties().GetPropertyCount());
    DrawTriangle();
    EXPECT_EQ(LastPass()->CountCalls("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:"), 1);
}
} // namespace render_node_batcher_metal_tests
