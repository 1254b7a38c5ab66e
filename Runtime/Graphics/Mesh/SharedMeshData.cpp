/*
 * Keeps a mesh's processor-side vertex, index and skin data, and the device buffers drawn from it,
 * as two separately shared records. The first derives two-bone and one-bone skins from the
 * four-bone skin on demand and keeps them until they are cleared, so whoever changes the skin has
 * to clear them. The second fills its device buffers through one helper that rewrites a buffer in
 * place when size, usage and target match, and otherwise replaces it. Deleting those buffers falls
 * to the record only once it has been marked as their owner.
 */
#include "Runtime/Graphics/Mesh/SharedMeshData.h"

#include "Runtime/GfxDevice/GfxDevice.h"

// A strip shorter than one primitive counts none: n - 2 and n - 1 would wrap
// in unsigned arithmetic and give a sub-mesh of one index four billion
// primitives (a mesh collider would take it for a mesh with triangles).
UInt32 GetPrimitiveCount(UInt32 n, int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return n / 3;
    case kPrimitiveTriangleStrip:
        return n >= 2 ? n - 2 : 0;
    case kPrimitiveQuads:
        // A quad counts as two triangles and leftover indices are dropped: 11 indices hold 2 quads
        // and give 4.
        return (n / 4) * 2;
    case kPrimitiveLines:
        return n / 2;
    case kPrimitiveLineStrip:
        return n >= 1 ? n - 1 : 0;
    case kPrimitivePoints:
        return n;
    default:
        return 0;
    }
}

SharedMeshData::SharedMeshData(MemoryLabel label)
    : m_Label(label), m_VertexData(label), m_IndexBuffer(kMemVertexData), m_SubMeshes(label),
      m_BindPoses(kMemVertexData), m_Skin(kMemVertexData), m_Skin2(kMemVertexData), m_Skin1(kMemVertexData)
{
}

// The shared base is built fresh, so the copy does not take over the source's sharing state. The
// cached skins come along with the skin they were derived from and still match it.
SharedMeshData::SharedMeshData(const SharedMeshData& source)
    : ThreadSharedObject(), m_Label(source.m_Label),
      m_VertexData(source.m_VertexData, source.m_VertexData.GetChannelMask(), source.m_Label),
      m_IndexBuffer(source.m_IndexBuffer), m_SubMeshes(source.m_SubMeshes), m_BindPoses(source.m_BindPoses),
      m_Skin(source.m_Skin), m_Skin2(source.m_Skin2), m_Skin1(source.m_Skin1)
{
}

SharedMeshData::~SharedMeshData() = default;

// GetSkin rebuilds a cache only when it is empty, so without this call a changed skin would keep
// returning the old reduced forms.
void SharedMeshData::ClearSkinCaches()
{
    m_Skin2.clear_dealloc();
    m_Skin1.clear_dealloc();
}

const void* SharedMeshData::GetSkin(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return m_Skin.data();
    case 2:
        if (m_Skin2.empty())
        {
            m_Skin2.resize_uninitialized(m_Skin.size());
            for (size_t i = 0; i < m_Skin.size(); ++i)
            {
                const BoneInfluence& in = m_Skin[i];
                BoneInfluence2& out = m_Skin2[i];
                // The two kept weights are scaled to add up to 1 again: 0.5, 0.3, 0.2 and 0 give a
                // sum of 0.8, hence 0.625 and 0.375.
                const float sum = in.weight[0] + in.weight[1];
                // Two zero weights would divide by zero: the first bone takes all.
                if (sum > 0.0f)
                {
                    out.weight[0] = in.weight[0] / sum;
                    out.weight[1] = in.weight[1] / sum;
                }
                else
                {
                    out.weight[0] = 1.0f;
                    out.weight[1] = 0.0f;
                }
                out.boneIndex[0] = UInt32(in.boneIndex[0]);
                out.boneIndex[1] = UInt32(in.boneIndex[1]);
            }
        }
        return m_Skin2.data();
    case 1:
        // One bone needs no weight, so this form is bare indices, taken from the first influence
        // without comparing weights.
        if (m_Skin1.empty())
        {
            m_Skin1.resize_uninitialized(m_Skin.size());
            for (size_t i = 0; i < m_Skin.size(); ++i)
                m_Skin1[i] = m_Skin[i].boneIndex[0];
        }
        return m_Skin1.data();
    default:
        return nullptr;
    }
}

SharedMeshRenderingData::~SharedMeshRenderingData()
{
    // Without ownership the mesh still deletes the buffers, and without an active device there is
    // nothing to delete them through.
    if (m_OwnsBuffers && IsGfxDeviceActive())
        ReleaseBuffers();
}

void SharedMeshRenderingData::ReleaseBuffers()
{
    ReleaseIndexBuffer();
    for (int s = 0; s < kMaxVertexStreams; ++s)
        ReleaseVertexBuffer(s);
    // The format is only forgotten here, not deleted.
    m_VertexFormat = nullptr;
}

void SharedMeshRenderingData::ReleaseIndexBuffer()
{
    if (m_IndexBuffer != nullptr)
        GetGfxDevice().DeleteBuffer(m_IndexBuffer);
    m_IndexBuffer = nullptr;
}

void SharedMeshRenderingData::ReleaseVertexBuffer(int stream)
{
    if (m_VertexStreams[stream].buffer != nullptr)
    {
        GetGfxDevice().DeleteBuffer(m_VertexStreams[stream].buffer);
        m_VertexStreams[stream] = Stream();
    }
}

namespace shared_mesh_data
{
// Buffers of usage 1 or 2 may be rewritten in place.
bool CanUpdate(GfxBuffer* buffer, const GfxBufferDesc& desc)
{
    if (buffer == nullptr)
        return false;
    const GfxBufferDesc& old = buffer->GetDesc();
    // The size must match exactly: a smaller upload also gets a new buffer.
    return old.size == desc.size && old.usage == desc.usage && old.target == desc.target &&
           (old.usage == 1 || old.usage == 2);
}

void UpdateOrCreate(GfxBuffer*& buffer, const GfxBufferDesc& desc, const void* data, UInt32 flags)
{
    GfxDevice& device = GetGfxDevice();
    if (CanUpdate(buffer, desc))
    {
        device.UpdateBuffer(buffer, data, flags);
        return;
    }
    if (buffer != nullptr)
        device.DeleteBuffer(buffer);
    buffer = device.CreateBuffer(desc, data, flags);
}
} // namespace shared_mesh_data

void SharedMeshRenderingData::SetIndexBuffer(const GfxBufferDesc& desc, const void* data, UInt32 flags)
{
    shared_mesh_data::UpdateOrCreate(m_IndexBuffer, desc, data, flags);
}

void SharedMeshRenderingData::SetVertexBuffer(int stream, const GfxBufferDesc& desc, const void* data, UInt32 flags,
                                              SInt32 stride)
{
    shared_mesh_data::UpdateOrCreate(m_VertexStreams[stream].buffer, desc, data, flags);
    // The stride is not part of the buffer comparison, so it is stored even when the buffer was
    // rewritten in place.
    m_VertexStreams[stream].stride = stride;
}
