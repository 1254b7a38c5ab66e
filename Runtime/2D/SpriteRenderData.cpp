/*
 * Holds a sprite's mesh and its device buffers in two separately reference-counted objects, fills
 * the mesh with geometry, derives texture coordinates from the positions and uploads the result.
 * Geometry writes go through GetMeshForWrite, which first copies a mesh that another holder has
 * retained, so that holder's data does not change under it. Writers do not upload at once: they
 * set uvsNeedRegenerating and meshNeedsUpload, and later calls act on those flags. UpdateUVs has
 * to come before UploadToGPU, because new texture coordinates request another upload.
 */
#include "Runtime/2D/SpriteRenderData.h"

#include <cstring>

#include "Runtime/2D/Sprite.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

SpriteRenderData::SpriteRenderData(MemoryLabel label)
    : m_Label(label), m_Mesh(RequireAllocation(NewWithLabel<SharedMeshData>(label, label), "shared mesh data")),
      m_RenderingData(
          RequireAllocation(NewWithLabel<SharedMeshRenderingData>(label, label), "shared mesh rendering data"))
{
}

SpriteRenderData::~SpriteRenderData()
{
    // Without a device its buffers went with it.
    if (IsGfxDeviceActive())
        m_RenderingData->ReleaseBuffers();
    // These calls give up this object's references only; a render node or mesh generator that
    // retained either object keeps it alive until its own release.
    ThreadSharedObject::Release(m_RenderingData, m_RenderingData->m_Label);
    ThreadSharedObject::Release(m_Mesh, m_Label);
}

void SpriteRenderData::UnshareRenderingData()
{
    if (m_RenderingData->GetRefCount() == 1)
        return;
    // The replacement is created before the old reference is dropped, so the member never points
    // at an object this render data no longer holds.
    SharedMeshRenderingData* fresh =
        RequireAllocation(NewWithLabel<SharedMeshRenderingData>(m_Label, m_Label), "shared mesh rendering data");
    ThreadSharedObject::Release(m_RenderingData, m_RenderingData->m_Label);
    m_RenderingData = fresh;
}

SharedMeshData* SpriteRenderData::AcquireReadOnlyData() const
{
    // The extra reference also protects the caller: while it is held the count is above 1, so the
    // next GetMeshForWrite moves this object to a copy and leaves the acquired mesh alone.
    m_Mesh->Retain();
    return m_Mesh;
}

SharedMeshData* SpriteRenderData::AcquireWriteableData()
{
    // Unsharing has to precede the retain. The other way round the count would already exceed 1,
    // GetMeshForWrite would make a copy, and the caller would write into a mesh this object had
    // just dropped.
    UnshareData();
    return AcquireReadOnlyData();
}

void SetSpriteSingleSubMesh(SharedMeshData& mesh, UInt32 indexCount, UInt32 vertexCount)
{
    // Old entries go first because SpriteRenderer::FillSpriteNode rejects a mesh that does not
    // have exactly one sub-mesh.
    mesh.m_SubMeshes.clear();
    SubMesh subMesh;
    subMesh.indexCount = indexCount;
    subMesh.triangleListIndexCount = indexCount;
    subMesh.vertexCount = vertexCount;
    subMesh.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    mesh.m_SubMeshes.push_back(subMesh);
}

void SpriteRenderData::GenerateQuadMesh(const Rectf& rect, const Vector2f& pivotOffset, float pixelsPerUnit)
{
    const float w = rect.width, h = rect.height, px = pivotOffset.x, py = pivotOffset.y, u = pixelsPerUnit;
    // Maps a position back to texture pixels. With rect.x 10, width 100, pivotOffset.x 20 and 100
    // pixels per unit, the left edge is (-50 - 20) / 100 = -0.7 and the offset is 10 + 50 + 20 =
    // 80, so -0.7 * 100 + 80 returns pixel 10.
    uvTransform = Vector4f(u, rect.x + w / 2 + px, u, rect.y + h / 2 + py);
    const Vector3f quad[4] = {
        Vector3f((-w / 2 - px) / u, (h / 2 - py) / u, 0.0f), Vector3f((w / 2 - px) / u, (h / 2 - py) / u, 0.0f),
        Vector3f((-w / 2 - px) / u, (-h / 2 - py) / u, 0.0f), Vector3f((w / 2 - px) / u, (-h / 2 - py) / u, 0.0f)};
    // Vertices run top left, top right, bottom left, bottom right; both triangles share the edge
    // 1-2 and wind the same way.
    const UInt16 indices[6] = {0, 1, 2, 2, 1, 3};
    // SetMesh leaves exactly one sub-mesh, so repeated generation never
    // piles up sub-meshes the renderer would refuse.
    SetMesh(quad, 4, indices, 6);
}

bool SpriteRenderData::GenerateMesh(const Rectf& rect, const Vector2f& pivotOffset, bool tight, bool isPolygon,
                                    UInt32 extrude, float pixelsPerUnit, float detail, SpriteOutlineListPtr outlines,
                                    Rectf* tightRect)
{
    // The generator writes through this object, so the mesh must be private before it starts, or
    // other holders would see it change.
    UnshareData();
    GenerateSpriteMeshFromTexture(texture, rect, pivotOffset, 0, true, extrude, tight, isPolygon, pixelsPerUnit, detail,
                                  outlines, this, tightRect, &uvTransform);
    uvsNeedRegenerating = true;
    meshNeedsUpload = true;
    // The index buffer is sized in bytes, so 2 means at least one 16-bit index. Below that the
    // quad replaces both the geometry and the uvTransform the generator stored.
    if (m_Mesh->m_IndexBuffer.size() >= 2)
        return true;
    GenerateQuadMesh(rect, pivotOffset, pixelsPerUnit);
    return false;
}

void SpriteRenderData::SetVertices(const Vector2f* points, size_t count, const Rectf& spriteRect, const Vector2f& pivot,
                                   float pixelsPerUnit)
{
    SharedMeshData& mesh = GetMeshForWrite();
    ResizeSpriteMeshVertices(mesh, static_cast<UInt32>(count));
    // Fetched after the resize, which may move the vertex storage.
    StrideIterator position = mesh.m_VertexData.GetChannelPointer(kShaderChannelVertex);
    for (size_t i = 0; i < count; ++i)
    {
        // Moves the origin to the pivot and scales to units: with width 64, pivot 0.5 and 32
        // pixels per unit, x = 64 becomes (64 - 32) / 32 = 1.
        const Vector3f p((points[i].x - spriteRect.width * pivot.x) / pixelsPerUnit,
                         (points[i].y - spriteRect.height * pivot.y) / pixelsPerUnit, 0.0f);
        std::memcpy(position.pointer + i * position.stride, &p, sizeof(p));
    }
    if (!mesh.m_SubMeshes.empty())
        mesh.m_SubMeshes[0].vertexCount = static_cast<UInt32>(count);
    // Texture coordinates are computed from positions, so new positions make the old ones stale.
    // SetIndices leaves this flag alone because indices do not affect them.
    uvsNeedRegenerating = true;
    meshNeedsUpload = true;
}

void SpriteRenderData::SetIndices(const UInt16* indices, size_t count)
{
    SharedMeshData& mesh = GetMeshForWrite();
    ResizeSpriteMeshIndices(mesh, static_cast<UInt32>(count));
    if (count != 0)
        std::memcpy(mesh.m_IndexBuffer.data(), indices, count * 2);
    if (!mesh.m_SubMeshes.empty())
    {
        mesh.m_SubMeshes[0].indexCount = static_cast<UInt32>(count);
        mesh.m_SubMeshes[0].triangleListIndexCount = static_cast<UInt32>(count);
    }
    meshNeedsUpload = true;
}

void SpriteRenderData::UpdateUVs(bool force, const Vector2f& pivot, const Rectf& rect)
{
    if (!uvsNeedRegenerating && !force)
        return;
    // RegenerateUVs clears the pending flag even when it finds no texture; returning here keeps
    // the request alive for a later call.
    if (static_cast<Texture2D*>(texture) == nullptr)
        return;
    RegenerateUVs(pivot, rect);
}

void SpriteRenderData::UploadToGPU()
{
    if (!meshNeedsUpload)
        return;
    // Unsharing comes before the buffers are released, since render nodes may still hold the
    // current rendering data and draw from it.
    UnshareRenderingData();
    m_RenderingData->ReleaseBuffers();
    SharedMeshData* mesh = AcquireReadOnlyData();
    const VertexData& vertices = mesh->m_VertexData;
    GfxDevice& device = GetGfxDevice();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = vertices.GetStream(s);
        const UInt32 bytes = vertices.GetVertexCount() * stream.stride;
        if (bytes == 0 || stream.channelMask == 0 || vertices.GetDataPtr() == nullptr)
        {
            m_RenderingData->ReleaseVertexBuffer(s);
            continue;
        }
        GfxBufferDesc desc;
        desc.size = bytes;
        desc.target = 1;
        m_RenderingData->SetVertexBuffer(s, desc, vertices.GetDataPtr() + stream.offset, 0, stream.stride);
        device.SetBufferName(m_RenderingData->m_VertexStreams[s].buffer, "Sprite-Mesh-VB");
    }
    m_RenderingData->m_VertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(vertices.GetChannels());
    // Fewer than two bytes hold no index, so a buffer from an earlier upload must not stay behind.
    if (mesh->m_IndexBuffer.size() < 2)
        m_RenderingData->ReleaseIndexBuffer();
    else
    {
        GfxBufferDesc desc;
        // Rounds down to whole 16-bit indices: 7 bytes upload as 6.
        desc.size = static_cast<UInt32>(mesh->m_IndexBuffer.size() & ~size_t(1));
        desc.target = 2;
        m_RenderingData->SetIndexBuffer(desc, mesh->m_IndexBuffer.data(), 0);
        device.SetBufferName(m_RenderingData->m_IndexBuffer, "Sprite-Mesh-IB");
    }
    ThreadSharedObject::Release(mesh, mesh->m_Label);
    meshNeedsUpload = false;
}

void SpriteRenderData::ReleaseGPUData()
{
    UnshareRenderingData();
    m_RenderingData->ReleaseBuffers();
    uvsNeedRegenerating = true;
    meshNeedsUpload = true;
}

SharedMeshData& SpriteRenderData::GetMeshForWrite()
{
    if (m_Mesh->GetRefCount() > 1)
    {
        SharedMeshData* copy = RequireAllocation(NewWithLabel<SharedMeshData>(m_Label, *m_Mesh), "shared mesh data");
        ThreadSharedObject::Release(m_Mesh, m_Label);
        m_Mesh = copy;
    }
    return *m_Mesh;
}

void ResizeSpriteMeshVertices(SharedMeshData& mesh, UInt32 count)
{
    // Both channels go in stream 0 as three floats and two floats, 20 bytes a vertex with the
    // texture coordinate at byte 12. DrawableData in the renderer accepts this layout only.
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
    // The count is widened before doubling so that a large one cannot wrap in 32 bits; added bytes
    // start as index 0.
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
    SetSpriteSingleSubMesh(mesh, static_cast<UInt32>(indexCount), static_cast<UInt32>(vertexCount));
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
    // This may replace m_Mesh with a copy. The positions were already read into a temporary array,
    // and the write pointer is taken only from the mesh returned here.
    SharedMeshData& mesh = GetMeshForWrite();
    StrideIterator uv = mesh.m_VertexData.GetChannelPointer(kShaderChannelTexCoord0);
    for (UInt32 i = 0; i < count; ++i)
        std::memcpy(uv.pointer + i * uv.stride, &uvs[i], sizeof(Vector2f));
    meshNeedsUpload = true;
}

void SpriteRenderData::Cleanup()
{
    // With another holder present the clearing happens on a private copy, and that holder keeps
    // its vertices and indices.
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
    // The far edge of the texture rectangle in pixels; subtracting tw or th gives the near edge.
    const float mirrorX = textureRectOffset.x + tw + ox - rect.width * pivot.x;
    const float mirrorY = textureRectOffset.y + th + oy - rect.height * pivot.y;
    for (size_t i = 0; i < count; ++i)
    {
        const float x = positions[i].x, y = positions[i].y;
        // For example x = 0.32, scale 100, offset 64 and a texture 128 wide give (32 + 64) / 128 =
        // 0.75.
        float u = (x * sx + ox) / w, v = (y * sy + oy) / h;
        switch (packingRotation)
        {
        case 1:
            // Near edge plus far edge minus u reflects within the rectangle. With edges at pixels
            // 10 and 42 of 64, u = 10/64 becomes 42/64, and the reverse.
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
            // Swaps the position's axes before scaling, so each texture axis still uses its own
            // scale, offset and size.
            u = (y * sx + ox) / w;
            v = (x * sy + oy) / h;
            break;
        default:
            break;
        }
        uvs[i] = Vector2f(u, v);
    }
}
