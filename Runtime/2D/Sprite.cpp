/*
 * Builds a sprite's geometry from a texture rectangle, stores and reloads it, and answers
 * questions about its bounds and texture coordinates. Initialize works out the pivot offset, asks
 * the render data for a tight or polygon mesh, falls back to a quad, and finishes with the texture
 * coordinates. GenerateSpriteMeshFromTexture does the tracing and tessellating, and
 * GenerateOutline uses it for outlines alone. Loaded data is checked before it is kept, since its
 * indices are followed later. Changes to textures or loaded data only set flags on the render
 * data; PrepareRenderData is where coordinates are updated and the mesh uploaded.
 */
#include "Runtime/2D/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Runtime/2D/SpriteOutline.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Mesh/MeshSerialize.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"

IMPLEMENT_REGISTER_CLASS(Sprite, 213, kClassFlagNone);

// Re-uploaded textures may change size on the device: sprites regenerate
// their texture coordinates lazily.
void InstallSpriteTextureListener(void*)
{
    Texture::SetTexturesReloadedListener(&MarkAllSpritesDirty);
}
void RemoveSpriteTextureListener(void*)
{
    Texture::SetTexturesReloadedListener(nullptr);
}
// Pairs the two functions so that the listener is set at start-up and cleared again at clean-up,
// leaving no pointer to MarkAllSpritesDirty behind.
InitCleanupRegistration gSpriteTextureListenerRegistration(&InstallSpriteTextureListener, &RemoveSpriteTextureListener);

Sprite::Sprite(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_RD(kMemSprites)
{
    m_Renderers.InitializeAsHead();
}

Sprite::~Sprite()
{
    // Renderers hold list nodes that point back into this object, so they are unlinked before the
    // head goes away. The loop takes the first node until the list is empty.
    while (HasRenderers())
        m_Renderers.next->Unlink();
    m_Renderers.prev = m_Renderers.next = nullptr;
}

void Sprite::CleanupBeforeDestroy()
{
    // OnSpriteDestroyed has to take the renderer off this list, because the loop ends only when
    // the list is empty. It runs while the render data still exists, so the renderers let go
    // before Cleanup.
    while (HasRenderers())
        m_Renderers.next->owner->OnSpriteDestroyed();
    m_RD.Cleanup();
    Super::CleanupBeforeDestroy();
}

// Stored forms of the plain value types, as views of the same bytes.
struct SpriteStoredRectf : Rectf
{
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};
struct SpriteStoredVector2f : Vector2f
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
struct SpriteStoredVector4f : Vector4f
{
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
struct SpriteStoredVector3f : Vector3f
{
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
// The vertex of older stored render data (its version 1 also has "uv").
struct SpriteVertex
{
    SpriteStoredVector3f pos;
    SpriteStoredVector2f uv;
    static const char* GetTypeString() { return "SpriteVertex"; }
    // The coordinates are only read, never written: version 2 data has positions alone, while
    // version 1 data still supplies "uv".
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(pos, "pos");
        if constexpr (TransferFunction::kIsReading)
            transfer.Transfer(uv, "uv");
    }
};
// Transfer reaches the plain members by casting them to these types. A data member added to one of
// them would make the cast read and write past the real value, so the sizes are pinned here.
static_assert(sizeof(SpriteStoredRectf) == sizeof(Rectf) && sizeof(SpriteStoredVector2f) == sizeof(Vector2f) &&
                  sizeof(SpriteStoredVector4f) == sizeof(Vector4f),
              "views of the same bytes");

// Older data keeps a vertex list and 16-bit indices instead of the mesh.
template <class TransferFunction> void ReadSpriteVertexList(TransferFunction& transfer, SharedMeshData& mesh)
{
    dynamic_array<SpriteVertex> vertices(kMemTempAlloc);
    dynamic_array<UInt16> indices(kMemTempAlloc);
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(indices, "indices");
    if (vertices.empty() || indices.empty())
        return;
    const UInt32 count = static_cast<UInt32>(vertices.size());
    // The resize comes before the channel pointers are fetched, since they point into the vertex
    // storage that it sets up.
    ResizeSpriteMeshVertices(mesh, count);
    StrideIterator position = mesh.m_VertexData.GetChannelPointer(kShaderChannelVertex);
    StrideIterator uv = mesh.m_VertexData.GetChannelPointer(kShaderChannelTexCoord0);
    for (UInt32 i = 0; i < count; ++i)
    {
        // Positions and coordinates may be interleaved in the vertex data, so each value is placed
        // by its channel's stride and not by its own size.
        std::memcpy(position.pointer + i * position.stride, &vertices[i].pos, sizeof(Vector3f));
        std::memcpy(uv.pointer + i * uv.stride, &vertices[i].uv, sizeof(Vector2f));
    }
    ResizeSpriteMeshIndices(mesh, static_cast<UInt32>(indices.size()));
    // The index buffer is sized in bytes, two for each 16-bit index.
    std::memcpy(mesh.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    SetSpriteSingleSubMesh(mesh, static_cast<UInt32>(indices.size()), count);
}

// The order of the transfers is the stored order and must not change without a new version. The
// plain value types go through the views above.
template <class TransferFunction> void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    // Remapping concerns object references only, so the two textures are enough and the mesh is
    // not touched. The else branch keeps the remaining code from being instantiated for that
    // transfer type.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        SharedMeshData& mesh = GetMeshForWrite();
        // Clearing first means that a sub-mesh found after the read came from the stored data; the
        // test for the older vertex list below depends on this.
        if constexpr (TransferFunction::kIsReading)
            mesh.m_SubMeshes.clear();
        transfer.Transfer(mesh.m_SubMeshes, "m_SubMeshes");
        transfer.Transfer(mesh.m_IndexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(mesh.m_VertexData, "m_VertexData");
        transfer.Align();
        transfer.Transfer(static_cast<SpriteStoredRectf&>(textureRect), "textureRect");
        transfer.Transfer(static_cast<SpriteStoredVector2f&>(textureRectOffset), "textureRectOffset");
        transfer.Transfer(static_cast<SpriteStoredVector2f&>(atlasRectOffset), "atlasRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(static_cast<SpriteStoredVector4f&>(uvTransform), "uvTransform");
        if constexpr (TransferFunction::kIsReading)
            if (transfer.IsStoredVersionAtMost(1) && mesh.m_SubMeshes.empty())
                ReadSpriteVertexList(transfer, mesh);
    }
}

template <class TransferFunction> void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(static_cast<SpriteStoredRectf&>(m_Rect), "m_Rect");
    transfer.Transfer(static_cast<SpriteStoredVector2f&>(m_Offset), "m_Offset");
    transfer.Transfer(static_cast<SpriteStoredVector4f&>(m_Border), "m_Border");
    TRANSFER(m_PixelsToUnits);
    transfer.Transfer(static_cast<SpriteStoredVector2f&>(m_Pivot), "m_Pivot");
    TRANSFER(m_Extrude);
    TRANSFER(m_IsPolygon);
    transfer.Align();
    TRANSFER(m_RD);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // The bounds, the outlines and the packed UVs divide by the scale and
        // add the rectangle, offset and border: numbers that are not finite
        // (or no scale) take a new sprite's values.
        const StoredValueSite site(*this);
        const float zero[4] = {0, 0, 0, 0};
        // The scale must be above zero because GetBounds and the mesh code divide by it; a stored
        // 0 becomes 100 pixels per unit.
        m_PixelsToUnits =
            StoredValueCheck::Check(site, "m_PixelsToUnits", m_PixelsToUnits, StoredValueContract::Above(0), 100.0f);
        // The components are passed as a pointer to the first one and a count, which relies on x,
        // y, width and height lying next to each other.
        StoredValueCheck::CheckComponents(site, "m_Rect", &m_Rect.x, 4, StoredValueContract::Finite(), zero);
        StoredValueCheck::CheckComponents(site, "m_Offset", &m_Offset.x, 2, StoredValueContract::Finite(), zero);
        StoredValueCheck::CheckComponents(site, "m_Border", &m_Border.x, 4, StoredValueContract::Finite(), zero);
        StoredValueCheck::CheckComponents(site, "m_Pivot", &m_Pivot.x, 2, StoredValueContract::Finite(), zero);
        // Stored indices are drawn and walked later: a mesh whose indices do
        // not fit its vertices is not kept.
        const SharedMeshData& mesh = m_RD.GetMesh();
        const UInt32 vertexCount = m_RD.GetVertexCount();
        const ChannelInfo& position = mesh.m_VertexData.GetChannel(kShaderChannelVertex);
        const ChannelInfo& uv = mesh.m_VertexData.GetChannel(kShaderChannelTexCoord0);
        // Six bytes are three 16-bit indices, so this accepts whole triangles only.
        bool valid = mesh.m_IndexBuffer.size() % 6 == 0 && mesh.m_VertexData.IsDataSizeConsistent();
        // A mesh without vertices has no channel layout to check. If it still has indices, the
        // loop below refuses it, as no index is less than 0.
        if (vertexCount != 0)
            valid = valid && position.format == kVertexFormatFloat && position.dimension >= 3 &&
                    uv.format == kVertexFormatFloat && uv.dimension >= 2;
        // Stops at the first index out of range: with 4 vertices, 0 to 3 pass and 4 fails. It is
        // skipped when the layout has already failed.
        for (UInt32 i = 0; valid && i < mesh.GetIndexCount(); ++i)
            valid = mesh.GetIndices()[i] < vertexCount;
        if (!valid)
        {
            ErrorString("Sprite mesh indices or vertex layout do not fit its vertices; the mesh was dropped.",
                        GetInstanceID());
            m_RD.Cleanup();
        }
    }
    // The flags are compared as a whole, so a read with further flags set does not mark the data.
    if (TransferFunction::kIsReading && transfer.GetFlags() == 0x4000)
    {
        m_RD.uvsNeedRegenerating = true;
        m_RD.meshNeedsUpload = true;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Sprite)

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, UInt32 extrude, int meshType,
                        const Vector4f& border, bool isPolygon, float pixelsPerUnit, float detail,
                        const SpriteOutlineList* outlines)
{
    // Without given outlines, a rectangle under 32 pixels on either side is not traced: 31 x 64
    // gets a quad. Given outlines lift that limit, as no tracing is needed.
    bool tight = meshType == kSpriteMeshTight;
    if (outlines == nullptr)
        tight = tight && rect.width >= 32.0f && rect.height >= 32.0f;

    m_Rect = rect;
    m_Pivot = pivot;
    // The offset runs from the rectangle's centre to the pivot, in pixels. With x 10, width 100
    // and pivot 0.25 it is 35 - 60 = -25; a centred pivot gives 0.
    m_Offset = Vector2f(rect.x + rect.width * pivot.x - (rect.x + rect.width * 0.5f),
                        rect.y + rect.height * pivot.y - (rect.y + rect.height * 0.5f));
    // A scale of zero or less leaves the present one in place, so the divisions by it stay
    // defined.
    if (pixelsPerUnit > 0.0f)
        m_PixelsToUnits = pixelsPerUnit;
    m_Extrude = extrude;
    m_Border = border;
    m_IsPolygon = isPolygon;
    m_RD.texture = texture;

    bool madeTight = false;
    if (isPolygon || (tight && texture != nullptr && texture->HasPixelData()))
    {
        // The caller's list is const while GenerateMesh takes one it may write to, so it gets a
        // copy.
        SpriteOutlineList given(kMemTempAlloc);
        if (outlines != nullptr)
            given = *outlines;
        Rectf tightRect;
        if (m_RD.GenerateMesh(rect, m_Offset, !isPolygon, isPolygon, extrude, m_PixelsToUnits, detail,
                              outlines != nullptr ? &given : nullptr, &tightRect))
        {
            // The tight rectangle comes back relative to the sprite's rectangle and is moved into
            // texture pixels here.
            m_RD.textureRect = Rectf(tightRect.x + rect.x, tightRect.y + rect.y, tightRect.width, tightRect.height);
            m_RD.settingsRaw |= SpriteRenderData::kSettingTightMesh;
            madeTight = true;
        }
    }
    // Also reached when GenerateMesh fails, so the sprite still ends up with geometry.
    if (!madeTight)
    {
        m_RD.GenerateQuadMesh(rect, m_Offset, m_PixelsToUnits);
        m_RD.textureRect = rect;
        m_RD.settingsRaw = (m_RD.settingsRaw & ~UInt32(SpriteRenderData::kSettingTightMesh)) |
                           ((meshType & 1) ? SpriteRenderData::kSettingTightMesh : 0);
    }
    // How far the used texture area starts inside the sprite's rectangle; zero for the quad. It
    // needs the final textureRect, so it follows both branches, and the coordinates are made last
    // from the finished mesh and rectangles.
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - rect.x, m_RD.textureRect.y - rect.y);
    m_RD.RegenerateUVs(m_Pivot, m_Rect);
}

// Bounds in units around the pivot. Width 100 at 100 pixels per unit with pivot 0 has offset -50,
// which gives x from -0.5 + 0.5 = 0 to 0.5 + 0.5 = 1.
AABB Sprite::GetBounds(const Vector2f& extraOffset, bool flipX, bool flipY) const
{
    const float p = m_PixelsToUnits;
    float x0 = -m_Rect.width / 2 / p - m_Offset.x / p + extraOffset.x;
    float x1 = m_Rect.width / 2 / p - m_Offset.x / p + extraOffset.x;
    float y0 = -m_Rect.height / 2 / p - m_Offset.y / p + extraOffset.y;
    float y1 = m_Rect.height / 2 / p - m_Offset.y / p + extraOffset.y;
    // Mirrors about the pivot, extraOffset included: 0 to 1 becomes -1 to 0. Swapping before
    // negating keeps x0 below x1, so the extent does not turn negative.
    if (flipX)
    {
        std::swap(x0, x1);
        x0 = -x0;
        x1 = -x1;
    }
    if (flipY)
    {
        std::swap(y0, y1);
        y0 = -y0;
        y1 = -y1;
    }
    return AABB(Vector3f((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0.0f), Vector3f((x1 - x0) * 0.5f, (y1 - y0) * 0.5f, 0.1f));
}

// The output pointers may be null, and each null one skips its step. The outlines list works both
// ways: a filled list is used instead of tracing, an empty one receives the traced paths. The
// early returns for a bad texture or rectangle leave the outputs untouched, so callers must set
// them up beforehand.
void GenerateSpriteMeshFromTexture(Texture2D* texture, const Rectf& rect, const Vector2f& pivotOffset,
                                   int alphaThreshold, bool detectHoles, UInt32 extrude, bool tight, bool isPolygon,
                                   float pixelsPerUnit, float detail, SpriteOutlineList* outlines,
                                   SpriteRenderData* meshData, Rectf* tightRect, Vector4f* uvTransform)
{
    (void)isPolygon;
    if (texture == nullptr)
        return;
    const int textureWidth = texture->GetDataWidth(), textureHeight = texture->GetDataHeight();
    const int x0 = static_cast<int>(std::floor(rect.x)), y0 = static_cast<int>(std::floor(rect.y));
    int x1 = static_cast<int>(std::ceil(rect.x + rect.width)), y1 = static_cast<int>(std::ceil(rect.y + rect.height));
    // One pixel past the far edge is tolerated and then clamped. On a texture 64 wide, a right
    // edge of 64.3 rounds up to 65 and becomes 64, while 66 is refused.
    if (x0 < 0 || y0 < 0 || x1 > textureWidth + 1 || y1 > textureHeight + 1)
        return;
    x1 = std::min(x1, textureWidth);
    y1 = std::min(y1, textureHeight);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return;
    // The pivot in pixels from the block's corner. For a whole-pixel rectangle 100 wide and an
    // offset of -50 it is 50 - 50 = 0, the left edge.
    const float px = w / 2.0f + pivotOffset.x - (rect.x - x0), py = h / 2.0f + pivotOffset.y - (rect.y - y0);
    // Scale and offset that lead from a mesh position back to a texture pixel: position *
    // pixelsPerUnit + px + rect.x undoes the conversion made for the vertices below.
    if (uvTransform != nullptr)
        *uvTransform = Vector4f(pixelsPerUnit, px + rect.x, pixelsPerUnit, py + rect.y);

    dynamic_array<SpriteOutline> traced(kMemTempAlloc);
    const bool given = outlines != nullptr && !outlines->empty();
    if (given)
    {
        for (const dynamic_array<Vector2f>& path : *outlines)
        {
            SpriteOutline outline;
            for (const Vector2f& point : path)
            {
                OutlinePoint p = {};
                // Given points are measured from the block's centre, so in a 64 x 64 block (-32,
                // -32) becomes (0, 0). Paths written back after tracing are measured from the
                // pivot instead.
                p.pos = Vector2f(point.x + w / 2.0f, point.y + h / 2.0f);
                outline.points.push_back(p);
            }
            outline.SetImageSize(w, h);
            traced.push_back(outline);
        }
    }
    else
    {
        dynamic_array<ColorRGBA32> pixels(kMemTempAlloc);
        pixels.resize_initialized(static_cast<size_t>(w) * h);
        if (!texture->GetPixelBlock32(x0, y0, w, h, 0, 0, pixels.data()))
        {
            ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to "
                        "make the texture readable?");
            return;
        }
        // Tracing uses an extrude of 1 to 32: 0 becomes 1 and 40 becomes 32. The unsigned minimum
        // comes before the cast, so a huge value cannot turn negative.
        const int clampedExtrude =
            std::clamp<int>(extrude == 0 ? 1 : static_cast<int>(std::min<UInt32>(extrude, 32)), 1, 32);
        // Detail is turned round into a reduction: 0.25 gives 0.75, and 1 or more gives 0. A
        // negative detail is handed to the generator unchanged.
        const float reduction = detail >= 0.0f ? 1.0f - std::min(detail, 1.0f) : detail;
        SpriteOutlineGenerator generator;
        generator.Generate(reinterpret_cast<const UInt8*>(pixels.data()), w, h, alphaThreshold, detectHoles,
                           clampedExtrude, 1, reduction, 1.0f);
        for (int i = 0; i < generator.GetOutlineCount(); ++i)
            traced.push_back(generator.GetOutline(i));
        if (outlines != nullptr)
        {
            outlines->clear();
            for (const SpriteOutline& outline : traced)
            {
                dynamic_array<Vector2f> path(kMemSprites);
                for (const OutlinePoint& p : outline.points)
                    path.push_back(Vector2f(p.pos.x - px, p.pos.y - py));
                outlines->push_back(path);
            }
        }
    }

    if (meshData != nullptr)
    {
        dynamic_array<Vector2f> vertices(kMemTempAlloc);
        dynamic_array<UInt16> indices(kMemTempAlloc);
        TessellateOutlines(traced, vertices, indices, tight);
        // With no triangles, the mesh data keeps what it had.
        if (!indices.empty())
        {
            dynamic_array<Vector3f> positions(kMemTempAlloc);
            for (const Vector2f& v : vertices)
                positions.push_back(Vector3f((v.x - px) / pixelsPerUnit, (v.y - py) / pixelsPerUnit, 0.0f));
            // Reversing the whole list also flips the winding of each triangle: 0 1 2 3 4 5
            // becomes 5 4 3 2 1 0. The triangles stay grouped in threes.
            std::reverse(indices.begin(), indices.end());
            meshData->SetMesh(positions.data(), positions.size(), indices.data(), indices.size());
        }
    }
    if (tightRect != nullptr)
    {
        *tightRect = Rectf(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
        bool any = false;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (const SpriteOutline& outline : traced)
            for (const OutlinePoint& p : outline.points)
            {
                // The first point sets both ends; starting from 0 would stretch the box to the
                // block's corner. With no points, the whole block remains the result.
                if (!any)
                {
                    minX = maxX = p.pos.x;
                    minY = maxY = p.pos.y;
                    any = true;
                }
                minX = std::min(minX, p.pos.x);
                maxX = std::max(maxX, p.pos.x);
                minY = std::min(minY, p.pos.y);
                maxY = std::max(maxY, p.pos.y);
            }
        if (any)
            *tightRect = Rectf(minX, minY, maxX - minX, maxY - minY);
    }
}

// Returns paths in units around the pivot and leaves the sprite unchanged. A polygon sprite takes
// its outline from its mesh, whose positions are already in units, so it returns before the
// scaling at the end.
void Sprite::GenerateOutline(int alphaThreshold, bool detectHoles, SpriteOutlineList& outlines, int extrude,
                             float detail) const
{
    outlines.clear();
    if (m_IsPolygon)
    {
        const SharedMeshData& mesh = m_RD.GetMesh();
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        for (UInt32 i = 0; i < m_RD.GetVertexCount(); ++i)
            positions.push_back(m_RD.GetPosition(i));
        dynamic_array<Vector2f> outline(kMemSprites);
        OutlineFromTriangles(mesh.GetIndices(), mesh.GetIndexCount(), positions.data(), outline);
        outlines.push_back(outline);
        return;
    }
    // -1 stands for the sprite's own extrude; other negative values become 0, which the tracing
    // then raises to 1.
    const UInt32 useExtrude = extrude == -1 ? m_Extrude : static_cast<UInt32>(std::max(extrude, 0));
    GenerateSpriteMeshFromTexture(m_RD.texture, m_Rect, m_Offset, alphaThreshold, detectHoles, useExtrude, true, false,
                                  m_PixelsToUnits, detail, &outlines, nullptr, nullptr, nullptr);
    for (dynamic_array<Vector2f>& path : outlines)
        for (Vector2f& point : path)
            point /= m_PixelsToUnits;
}

// An edge used by one triangle lies on the border, and a shared one lies inside. For triangles 0 1
// 2 and 0 2 3, edge 0-2 counts twice and drops out, leaving 0-1, 1-2, 2-3 and 3-0, so the outline
// is points 0, 1, 2, 3.
void OutlineFromTriangles(const UInt16* indices, size_t indexCount, const Vector3f* positions,
                          dynamic_array<Vector2f>& outline)
{
    outline.clear();
    std::unordered_map<UInt32, int> uses;
    // The key ignores direction, since neighbouring triangles walk a shared edge in opposite ways:
    // 3-5 and 5-3 both give 0x00030005.
    auto key = [](UInt16 a, UInt16 b) { return std::max<UInt32>(a, b) | (std::min<UInt32>(a, b) << 16); };
    std::vector<std::pair<UInt16, UInt16>> edges;
    for (size_t t = 0; t + 2 < indexCount; t += 3)
    {
        const UInt16 tri[3] = {indices[t], indices[t + 1], indices[t + 2]};
        for (int e = 0; e < 3; ++e)
        {
            const UInt16 a = tri[e], b = tri[(e + 1) % 3];
            if (uses[key(a, b)]++ == 0)
                edges.push_back({a, b});
        }
    }
    std::vector<std::pair<UInt16, UInt16>> boundary;
    for (const auto& edge : edges)
        if (uses[key(edge.first, edge.second)] == 1)
            boundary.push_back(edge);
    // Chains the edges by swapping in one that starts where the previous one ended. If there is
    // none, the edge in place stays, so separate loops follow one another in the same list.
    for (size_t i = 1; i < boundary.size(); ++i)
        for (size_t j = i; j < boundary.size(); ++j)
            if (boundary[j].first == boundary[i - 1].second)
            {
                std::swap(boundary[i], boundary[j]);
                break;
            }
    // Only the start of each edge is added, as its end is the start of the next; a closed loop
    // does not repeat its first point.
    for (const auto& edge : boundary)
        outline.push_back(Vector2f(positions[edge.first].x, positions[edge.first].y));
}

// Vertices are in pixels from the rectangle's corner. The checks come before the first write, so
// refused input leaves the present geometry as it was.
bool Sprite::OverrideGeometry(const Vector2f* vertices, size_t vertexCount, const UInt16* indices, size_t indexCount)
{
    char message[256];
    if (vertexCount >= 65536)
    {
        std::snprintf(message, sizeof(message),
                      "Vertex array is too large. A sprite mesh may not have more than %d vertices.", 65535);
        ErrorString(message, GetInstanceID());
        return false;
    }
    if (indexCount % 3 != 0)
    {
        ErrorString("Invalid triangle index count. The number of supplied triangle indices must be a multiple of 3.",
                    GetInstanceID());
        return false;
    }
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
        {
            std::snprintf(message, sizeof(message),
                          "Invalid triangle index array. Some indices are referencing out of bounds vertices. "
                          "IndexCount: %d, VertexCount: %d.",
                          static_cast<int>(indexCount), static_cast<int>(vertexCount));
            ErrorString(message, GetInstanceID());
            return false;
        }
    // Written as a negated range test so that a NaN coordinate, which fails every comparison, is
    // refused too.
    for (size_t i = 0; i < vertexCount; ++i)
        if (!(vertices[i].x >= 0.0f && vertices[i].x <= m_Rect.width && vertices[i].y >= 0.0f &&
              vertices[i].y <= m_Rect.height))
        {
            std::snprintf(message, sizeof(message),
                          "Invalid vertex array. Some vertices are outside of the Sprite rectangle: (%f, %f).",
                          m_Rect.width, m_Rect.height);
            ErrorString(message, GetInstanceID());
            return false;
        }
    // An atlas offset of (-1, -1) marks a sprite with no atlas offset of its own, and the pivot
    // offset is used.
    const Vector2f o =
        (m_RD.atlasRectOffset.x == -1.0f && m_RD.atlasRectOffset.y == -1.0f) ? m_Offset : m_RD.atlasRectOffset;
    const float ppu = m_PixelsToUnits;
    m_RD.uvTransform = Vector4f(ppu, m_Rect.width / 2 + m_Rect.x + o.x, ppu, m_Rect.height / 2 + m_Rect.y + o.y);
    m_RD.SetVertices(vertices, vertexCount, m_Rect, m_Pivot, ppu);
    m_RD.SetIndices(indices, indexCount);
    return true;
}

// The near corner is in x and y, the far corner in z and w. A textureRect of (32, 0, 64, 64) in a
// 128 x 128 texture gives (0.25, 0, 0.75, 0.5).
Vector4f Sprite::GetOuterUV() const
{
    const Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return Vector4f(0, 0, 1, 1);
    const float w = static_cast<float>(texture->GetGpuWidth()), h = static_cast<float>(texture->GetGpuHeight());
    const Rectf& t = m_RD.textureRect;
    return Vector4f(t.x / w, t.y / h, (t.x + t.width) / w, (t.y + t.height) / h);
}

Vector4f Sprite::GetInnerUV() const
{
    const Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return Vector4f(0, 0, 1, 1);
    const float w = static_cast<float>(texture->GetGpuWidth()), h = static_cast<float>(texture->GetGpuHeight());
    const Rectf& t = m_RD.textureRect;
    const Vector2f& r = m_RD.textureRectOffset;
    const Vector4f& b = m_Border;
    // Borders are measured from the full rectangle, so pixels already trimmed off count towards
    // them. With width 100, a left trim of 4 and 90 used, the right trim is 6; borders of 10 then
    // move the edges in by 6 on the left and 4 on the right.
    return Vector4f((t.x + b.x - r.x) / w, (t.y + b.y - r.y) / h,
                    (t.x + t.width - (b.z - (m_Rect.width - (r.x + t.width)))) / w,
                    (t.y + t.height - (b.w - (m_Rect.height - (r.y + t.height)))) / h);
}

Vector4f Sprite::GetPadding() const
{
    const Rectf& t = m_RD.textureRect;
    const Vector2f& r = m_RD.textureRectOffset;
    // The trimmed margins in pixels, left, bottom, right, top: the same 100-wide sprite gives 4
    // and 6 across.
    return Vector4f(r.x, r.y, m_Rect.width - (r.x + t.width), m_Rect.height - (r.y + t.height));
}

void Sprite::PrepareRenderData()
{
    // The coordinates are brought up to date first, because the upload sends the mesh that holds
    // them.
    m_RD.UpdateUVs(false, m_Pivot, m_Rect);
    m_RD.UploadToGPU();
}

// Only sets flags, so it does no mesh work itself; the cost falls on each sprite when it is next
// prepared.
void MarkAllSpritesDirty()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::FindAllDerivedObjects(Sprite::GetClassTypeRecord(), sprites, false);
    for (Object* object : sprites)
    {
        SpriteRenderData& rd = static_cast<Sprite*>(object)->GetRenderData();
        rd.uvsNeedRegenerating = true;
        rd.meshNeedsUpload = true;
    }
}
