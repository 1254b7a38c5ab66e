#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/tests/MetalDeviceTest.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "tests/support/LogCapture.h"

namespace procedural_indirect_on_metal_tests
{
using ProceduralIndirectOnMetal = MetalDeviceTest;

// The Metal device draws indirect procedural geometry whether the GPU reads
// the arguments or the device reads them itself: the draw reaches it and
// is counted, with no refusal.
TEST_F(ProceduralIndirectOnMetal, IndirectProceduralDrawsReachTheMetalDevice)
{
    ASSERT_TRUE(GetGraphicsCaps().supportsInstancing);
    const ComputeBufferID args = 91;
    device->CreateComputeBuffer(args, 4, 4, 0);
    const UInt32 values[4] = {6, 2, 0, 0};
    device->SetComputeBufferData(args, values, sizeof(values));
    const struct
    {
        UInt8 gpuReads;
        const char* call;
    } cases[] = {{1, "drawPrimitives:indirectBuffer:indirectBufferOffset:"},
                 {0, "drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.gpuReads));
        GetGraphicsCaps().metal.metalIndirectSupport = c.gpuReads;
        BindPrograms();
        const UInt32 drawCalls = device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls);
        LogCapture log;
        DrawProceduralIndirect(kPrimitiveTriangles, args, 0);
        EXPECT_EQ(0, log.CountMessages("Can't do indirect Graphics.DrawProcedural", kLogTypeError));
        mtl::RenderCommandEncoder* pass = LastPass();
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(1, pass->CountCalls(c.call));
        // Read by the device, the draw is a direct one and counts as such too.
        EXPECT_EQ(drawCalls + (c.gpuReads ? 1u : 2u), device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls));
        device->EndRenderPass();
    }
    device->DestroyComputeBuffer(args);
}
} // namespace procedural_indirect_on_metal_tests
