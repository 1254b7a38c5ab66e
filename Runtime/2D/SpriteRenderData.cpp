#include "Runtime/2D/SpriteRenderData.h"

#include <cstring>

SpriteRenderData::SpriteRenderData(MemoryLabel label)
    : m_Label(label), m_Mesh(NewWithLabel<SharedMeshData>(label, label))
{
}

SpriteRenderData::~SpriteRenderData()
{
    ThreadSharedObject::Release(m_Mesh, m_Label);
}

SharedMeshData& SpriteRenderData::GetMeshForWrite()
{
    if (m_Mesh->GetRefCount() > 1)
    {
        SharedMeshData* copy = NewWithLabel<SharedMeshData>(m_Label, *m_Mesh);
        ThreadSharedObject::Release(m_Mesh, m_Label);
        m_Mesh = copy;
    }
    return *m_Mesh;
}

void ResizeSpriteMeshVertices(SharedMeshData& mesh, UInt32 count)
{
    const ShaderChannelMask channels = (1 << kShaderChannelVertex) | (1 << kShaderChannelTexCoord0);
    UInt32 masks[kMaxVertexStreams] = {channels, 0, 0, 0};
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    formats[kShaderChannelVertex] = {kVertexFormatFloat, 3};
    formats[kShaderChannelTexCoord0] = {kVertexFormatFloat, 2};
    mesh.m_VertexData.Resize(count, channels, kAllShaderChannelsMask & ~channels, masks, formats);
}

void ResizeSpriteMeshIndices(SharedMeshData& mesh, UInt32 count)
{
    mesh.m_IndexBuffer.resize_initialized(static_cast<size_t>(count) * 2, 0);
}

void SpriteRenderData::SetMesh(const Vector3f* positions, size_t vertexCount, const UInt16* indices, size_t indexCount)
{
    SharedMeshData& mesh = GetMeshForWrite();
    ResizeSpriteMeshVertices(mesh, static_cast<UInt32>(vertexCount));
    StrideIterator position = mesh.m_VertexData.GetChannelPointer(kShaderChannelVertex);
    for (size_t i = 0; i < vertexCount; ++i)
        std::memcpy(position.pointer + i * position.stride, &positions[i], sizeof(Vector3f));
    ResizeSpriteMeshIndices(mesh, static_cast<UInt32>(indexCount));
    if (indexCount != 0)
        std::memcpy(mesh.m_IndexBuffer.data(), indices, indexCount * 2);
    mesh.m_SubMeshes.clear();
    SubMesh subMesh;
    subMesh.indexCount = static_cast<UInt32>(indexCount);
    subMesh.triangleListIndexCount = subMesh.indexCount;
    subMesh.vertexCount = static_cast<UInt32>(vertexCount);
    subMesh.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    mesh.m_SubMeshes.push_back(subMesh);
    uvsNeedRegenerating = true;
    meshNeedsUpload = true;
}

Vector3f SpriteRenderData::GetPosition(UInt32 i) const
{
    StrideIterator it = m_Mesh->m_VertexData.GetChannelPointer(kShaderChannelVertex, i);
    Vector3f v;
    std::memcpy(&v, it.pointer, sizeof(v));
    return v;
}

Vector2f SpriteRenderData::GetUV(UInt32 i) const
{
    StrideIterator it = m_Mesh->m_VertexData.GetChannelPointer(kShaderChannelTexCoord0, i);
    Vector2f v;
    std::memcpy(&v, it.pointer, sizeof(v));
    return v;
}

void SpriteRenderData::RegenerateUVs(const Vector2f& pivot, const Rectf& rect)
{
    uvsNeedRegenerating = false;
    Texture2D* tex = texture;
    const UInt32 count = GetVertexCount();
    if (tex == nullptr || count == 0)
        return;
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<Vector2f> uvs(kMemTempAlloc);
    positions.resize_uninitialized(count);
    uvs.resize_uninitialized(count);
    for (UInt32 i = 0; i < count; ++i)
        positions[i] = GetPosition(i);
    GenerateSpriteUVs(uvs.data(), positions.data(), count, tex->GetGpuWidth(), tex->GetGpuHeight(), pivot, rect,
                      uvTransform, textureRect, textureRectOffset, GetPackingRotation());
    SharedMeshData& mesh = GetMeshForWrite();
    StrideIterator uv = mesh.m_VertexData.GetChannelPointer(kShaderChannelTexCoord0);
    for (UInt32 i = 0; i < count; ++i)
        std::memcpy(uv.pointer + i * uv.stride, &uvs[i], sizeof(Vector2f));
    meshNeedsUpload = true;
}

void SpriteRenderData::Cleanup()
{
    SharedMeshData& mesh = GetMeshForWrite();
    mesh.m_VertexData.Clear();
    mesh.m_IndexBuffer.clear_dealloc();
    mesh.m_SubMeshes.clear_dealloc();
}

void GenerateSpriteUVs(Vector2f* uvs, const Vector3f* positions, size_t count, int textureWidth, int textureHeight,
                       const Vector2f& pivot, const Rectf& rect, const Vector4f& uvTransform, const Rectf& textureRect,
                       const Vector2f& textureRectOffset, int packingRotation)
{
    const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
    const float sx = uvTransform.x, ox = uvTransform.y, sy = uvTransform.z, oy = uvTransform.w;
    const float tw = textureRect.width, th = textureRect.height;
    const float mirrorX = textureRectOffset.x + tw + ox - rect.width * pivot.x;
    const float mirrorY = textureRectOffset.y + th + oy - rect.height * pivot.y;
    for (size_t i = 0; i < count; ++i)
    {
        const float x = positions[i].x, y = positions[i].y;
        float u = (x * sx + ox) / w, v = (y * sy + oy) / h;
        switch (packingRotation)
        {
        case 1:
            u = (mirrorX - tw) / w + mirrorX / w - u;
            break;
        case 2:
            v = (mirrorY - th) / h + mirrorY / h - v;
            break;
        case 3:
            u = (mirrorX - tw) / w + mirrorX / w - u;
            v = (mirrorY - th) / h + mirrorY / h - v;
            break;
        case 4:
            u = (y * sx + ox) / w;
            v = (x * sy + oy) / h;
            break;
        default:
            break;
        }
        uvs[i] = Vector2f(u, v);
    }
}
