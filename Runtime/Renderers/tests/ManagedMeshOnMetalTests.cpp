// A mesh built by script code through the managed Mesh, asked for its
// device buffers while the Metal device (over the stand-in) is the active
// one.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/tests/MetalDeviceTest.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/tests/ManagedQuadMesh.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/metal/MetalDevice.h"

namespace managed_mesh_on_metal_tests
{
class ManagedMeshOnMetal : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        m_Device.SetUpDevice();
        ASSERT_FALSE(HasFatalFailure());
        EngineWorldTest::SetUp();
    }
    void TearDown() override
    {
        EngineWorldTest::TearDown();
        m_Device.TearDownDevice();
    }

private:
    MetalDeviceHolder m_Device;
};

// A script hands a mesh's index buffer to a plug-in: the answer is the Metal
// buffer that holds the mesh's indices, the same on every ask, and not the
// vertex buffer's.
TEST_F(ManagedMeshOnMetal, AScriptsIndexBufferPointerIsTheMetalBufferOfItsIndices)
{
    auto* mesh = managed_quad_mesh::MakeQuad();
    auto* native = static_cast<Mesh*>(GetCachedNativePtr(mesh));
    void* indices = mesh->MeshGetNativeIndexBufferPtr().m_value;
    ASSERT_NE(nullptr, indices);
    EXPECT_EQ(indices, mesh->MeshGetNativeIndexBufferPtr().m_value);
    EXPECT_NE(indices, mesh->MeshGetNativeVertexBufferPtr(0).m_value);

    auto* buffer = static_cast<BufferMetal*>(native->GetRenderingData().m_IndexBuffer);
    ASSERT_NE(nullptr, buffer);
    const ScratchAllocation& storage = buffer->GetStorage();
    ASSERT_EQ(static_cast<void*>(storage.buffer), indices);
    const UInt16 expected[6] = {0, 1, 2, 0, 2, 3};
    UInt16 held[6];
    std::memcpy(held, static_cast<const UInt8*>(storage.buffer->contents()) + storage.offset, sizeof(held));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], held[i]) << "index " << i;
    Object::Delete(native);
}
} // namespace managed_mesh_on_metal_tests
