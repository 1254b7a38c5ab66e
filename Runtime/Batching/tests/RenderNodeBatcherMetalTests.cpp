#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/tests/MetalDeviceTest.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "tests/support/ObjectWorld.h"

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
// A command buffer's indirect mesh draw, through the drawer the batching
// module installs, on the Metal device: the mesh's own index buffer and the
// arguments where they lie in the compute buffer go to the GPU's indexed
// indirect draw, which the stand-in runs from those arguments.
class CommandBufferDrawsOnMetal : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        MetalDeviceTest::SetUp();
        StartObjectWorld([](TypeRegistry&) {});
        GetInitCleanupRegistry().RunInitializers();
    }
    void TearDown() override
    {
        if (mesh != nullptr)
            Object::Delete(mesh);
        DestroyMeshVertexFormatManager();
        StopObjectWorld();
        MetalDeviceTest::TearDown();
    }
    Mesh* mesh = nullptr;
};

TEST_F(CommandBufferDrawsOnMetal, AnIndirectMeshDrawReadsItsArgumentsOnTheGpu)
{
    ASSERT_EQ(GetGraphicsCaps().metal.metalIndirectSupport, 1);
    const CommandBufferDrawer& drawer = GetCommandBufferDrawer();
    ASSERT_NE(drawer.meshIndirect, nullptr);
    mesh = CreateObject<Mesh>();
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh->SetVertices(positions, 4);
    const UInt32 indices[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_TRUE(mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles));
    const ComputeBufferID args = 93;
    device->CreateComputeBuffer(args, 10, 4, 0);
    // Two records of index count, instances, first index, base vertex and
    // first instance; the draw takes the second.
    const UInt32 values[10] = {0, 0, 0, 0, 0, 6, 3, 0, 0, 0};
    device->SetComputeBufferData(args, values, sizeof(values));
    BindPrograms();

    drawer.meshIndirect(*mesh, 0, 1, int(args), 20);
    mtl::RenderCommandEncoder* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    const mtl::RecordedCall* draw = pass->LastCall(
        "drawIndexedPrimitives:indexType:indexBuffer:indexBufferOffset:indirectBuffer:indirectBufferOffset:");
    ASSERT_NE(draw, nullptr);
    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, 1));
    const ScratchAllocation& indexStorage = static_cast<BufferMetal*>(buffers.indexBuffer)->GetStorage();
    const ScratchAllocation& argStorage = device->GetCore().FindComputeBuffer(args)->GetStorage();
    EXPECT_EQ(draw->objects.at(0), indexStorage.buffer);
    EXPECT_EQ(draw->objects.at(1), argStorage.buffer);
    EXPECT_EQ(draw->ints[0], SInt64(mtl::PrimitiveTypeTriangle));
    EXPECT_EQ(draw->ints[3], SInt64(argStorage.offset + ComputeBufferMetal::kDataOffset + 20));
    // Read by the GPU, the arguments are not read back for a direct draw.
    EXPECT_EQ(pass->CountCalls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"
                               "instanceCount:baseVertex:baseInstance:"),
              0);
    Finish();
    device->DestroyComputeBuffer(args);
}
} // namespace render_node_batcher_metal_tests
