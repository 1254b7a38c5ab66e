/*
 * Turns the attachments in a range of a skeleton's draw order into vertex, colour,
 * texture-coordinate and index buffers, with optional normals and tangents. A caller first makes
 * room with the Ensure functions, then fills vertices, then indices, and solves tangents last
 * because they need both. Vertex and index filling walk the same slots in the same order and must
 * advance by the same number of vertices per attachment, or triangles would point at another
 * attachment's corners. Throughout, a triangle count is a number of indices, three to a triangle,
 * so a quad counts 6.
 */
#include "plugins/SkeletalAnimation/MeshGeneratorBase.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/MeshGenerators.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/Slot.h"
#include "plugins/SkeletalAnimation/SubmeshInstruction.h"

namespace SkeletalAnimation
{
namespace
{
using DazazEngine::Color32;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

// A colour product truncated to an integer keeps its low byte, so a value
// above 1 wraps rather than clamps; out-of-range floats give 0 instead of an
// undefined conversion.
uint8_t LowByte(float value)
{
    // The negated range test also catches NaN, which fails both comparisons and so gives 0.
    if (!(value > -9.2e18f && value < 9.2e18f))
        return 0;
    // Going through a 64-bit integer keeps the low byte well defined: 306.0 becomes 306 and then
    // 50.
    return static_cast<uint8_t>(static_cast<int64_t>(value));
}

// Drops the fraction. The limits lie just inside the 32-bit range, and NaN gives 0 here too.
int32_t TruncatedInt(float value)
{
    if (!(value > -2.1e9f && value < 2.1e9f))
        return 0;
    return static_cast<int32_t>(value);
}

RegionAttachment* AsRegion(Attachment* attachment)
{
    return attachment == nullptr ? nullptr : ro2ded::As<RegionAttachment>(attachment);
}

MeshAttachment* AsMesh(Attachment* attachment)
{
    return attachment == nullptr ? nullptr : ro2ded::As<MeshAttachment>(attachment);
}

// Both ends are tested independently, not with else-if, because the first vertex has to replace
// both corners of the inverted starting bounds. Depth is left to the caller.
void Widen(Vector3& boundsMin, Vector3& boundsMax, float x, float y)
{
    if (x < boundsMin.x)
        boundsMin.x = x;
    if (x > boundsMax.x)
        boundsMax.x = x;
    if (y < boundsMin.y)
        boundsMin.y = y;
    if (y > boundsMax.y)
        boundsMax.y = y;
}

// The one colour of an attachment's vertices.
Color32 AttachmentColor(Skeleton* skeleton, Slot* slot, float r, float g, float b, float a, bool premultiply)
{
    // Alpha is truncated to an integer before it scales the other channels, so premultiplied
    // colours follow the alpha actually stored. Full skeleton and attachment alpha with a slot
    // alpha of 0.5 gives 127.5, stored as 127, and a full red then also becomes 127.
    const float a255 = skeleton->a * 255.0f;
    const int32_t alpha = TruncatedInt(a255 * slot->a * a);
    Color32 color;
    color.a = static_cast<uint8_t>(alpha);
    if (premultiply)
    {
        color.r = LowByte(skeleton->r * slot->r * r * static_cast<float>(alpha));
        color.g = LowByte(skeleton->g * slot->g * g * static_cast<float>(alpha));
        color.b = LowByte(skeleton->b * slot->b * b * static_cast<float>(alpha));
        // Zero alpha with the colour kept makes a premultiplied blend add the colour without
        // darkening what lies behind it. This is the one place slot->data is needed, so the other
        // path does not check it.
        if (ro2ded::NullCheck(slot->data)->blendMode == SlotBlendMode::Additive)
            color.a = 0;
    }
    else
    {
        color.r = LowByte(skeleton->r * slot->r * r * 255.0f);
        color.g = LowByte(skeleton->g * slot->g * g * 255.0f);
        color.b = LowByte(skeleton->b * slot->b * b * 255.0f);
    }
    return color;
}

// Writes the two triangles of a quad whose vertices were stored in the corner order 0, 3, 1, 2
// used by FillVertexData. For fv = 4 the indices are 4, 6, 5 and 6, 7, 5: corners 0, 1, 3 and 1,
// 2, 3, which share the edge between corners 1 and 3.
void WriteQuad(System::ArrayOf<int32_t>* triangles, int32_t at, int32_t fv)
{
    triangles->At(at) = fv;
    triangles->At(at + 1) = fv + 2;
    triangles->At(at + 2) = fv + 1;
    triangles->At(at + 3) = fv + 2;
    triangles->At(at + 4) = fv + 3;
    triangles->At(at + 5) = fv + 1;
}

// Three equal indices form a triangle without area, so a zeroed tail draws nothing while the
// buffer keeps its length.
void ZeroTail(System::ArrayOf<int32_t>* triangles, int32_t from)
{
    for (int32_t i = from < 0 ? 0 : from; i < triangles->get_Length(); ++i)
        triangles->Data()[i] = 0;
}
} // namespace

void SubmeshTriangleStore::DefineClass(ro2ded::ClassBuilder<SubmeshTriangleStore>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SubmeshTriangleStore")
        .Field("triangles", &SubmeshTriangleStore::triangles)
        .Field("triangleCount", &SubmeshTriangleStore::triangleCount)
        .Field("firstVertex", &SubmeshTriangleStore::firstVertex);
}

// Returns true when the buffers were replaced, which tells callers to rebuild what depends on
// them. Only the position array's length is tested, so the three arrays must be created together
// and stay equally long.
bool MeshGeneratorBase::EnsureVertexCapacity(int32_t vertexCount, Vector3Array*& vertices, Vector2Array*& uvs,
                                             Color32Array*& colors)
{
    if (vertices != nullptr && vertices->get_Length() >= vertexCount)
    {
        // Unused vertices sit at the origin; no triangle refers to them.
        for (int32_t i = vertexCount < 0 ? 0 : vertexCount; i < vertices->get_Length(); ++i)
            vertices->Data()[i] = Vector3{0.0f, 0.0f, 0.0f};
        return false;
    }
    vertices = Vector3Array::New(vertexCount);
    colors = Color32Array::New(vertexCount);
    uvs = Vector2Array::New(vertexCount);
    return true;
}

// Adds the stores still missing and returns true if there were any. Surplus stores from an
// earlier, larger count stay in the list, so callers must loop to their own submesh count and not
// to stores->Count.
bool MeshGeneratorBase::EnsureSubmeshBuffers(ItemArrayList<SubmeshTriangleStore*>* stores, int32_t submeshCount,
                                             System::ArrayOf<SubmeshInstruction>* instructions)
{
    ro2ded::NullCheck(stores);
    if (stores->Count >= submeshCount)
        return false;
    stores->GrowIfNeeded(submeshCount - stores->Count);
    // Count rises with each Add, which ends the loop. With one store present and three wanted,
    // instructions 1 and 2 size the new ones.
    for (int32_t i = stores->Count; stores->Count < submeshCount; ++i)
        stores->Add(ro2ded::New<SubmeshTriangleStore>(ro2ded::NullCheck(instructions)->At(i).triangleCount));
    return true;
}

// Appends the vertices of slots startSlot up to but excluding endSlot, beginning at vertexIndex.
// Successive calls can fill one buffer back to back, since index, bounds and scratch array are
// passed back at the end. The vertex buffers must already have room. Attachments that are neither
// region nor mesh write nothing, and with includeMeshes false meshes are skipped as well.
void MeshGeneratorBase::FillVertexData(Skeleton* skeleton, int32_t startSlot, int32_t endSlot, float zSpacing,
                                       bool premultiply, Vector3Array* vertices, Vector2Array* uvs,
                                       Color32Array* colors, int32_t& vertexIndex, FloatArray*& tempVertices,
                                       Vector3& boundsMin, Vector3& boundsMax, bool includeMeshes)
{
    ro2ded::NullCheck(skeleton);
    int32_t vi = vertexIndex;
    Vector3 bmin = boundsMin;
    Vector3 bmax = boundsMax;
    FloatArray* scratch = tempVertices;
    for (int32_t j = startSlot; j < endSlot; ++j)
    {
        Slot* slot = ro2ded::NullCheck(mesh_generators::DrawOrderSlot(skeleton, j));
        Attachment* attachment = slot->attachment;
        // Depth follows the position in the draw order, so slots that draw nothing still take up a
        // step. With a spacing of -0.1, slot 3 lies at -0.3.
        const float z = static_cast<float>(j) * zSpacing;
        if (RegionAttachment* region = AsRegion(attachment))
        {
            // A region needs 8 floats of scratch, x and y for four corners. It is not grown here,
            // so the caller must supply at least that much.
            ro2ded::NullCheck(scratch);
            region->ComputeWorldVertices(ro2ded::NullCheck(slot->bone), scratch);
            const Color32 color =
                AttachmentColor(skeleton, slot, region->r, region->g, region->b, region->a, premultiply);
            System::ArrayOf<float>* regionUvs = ro2ded::NullCheck(region->uvs);
            // The corners are stored as 0, 3, 1, 2. WriteQuad relies on this order, so the two
            // must change together.
            static const int32_t kCornerOrder[4] = {0, 3, 1, 2};
            for (int32_t corner : kCornerOrder)
            {
                const float x = scratch->At(corner * 2);
                const float y = scratch->At(corner * 2 + 1);
                vertices->At(vi) = Vector3{x, y, z};
                uvs->At(vi) = Vector2{regionUvs->At(corner * 2), regionUvs->At(corner * 2 + 1)};
                colors->At(vi) = color;
                Widen(bmin, bmax, x, y);
                ++vi;
            }
        }
        else if (MeshAttachment* mesh = includeMeshes ? AsMesh(attachment) : nullptr)
        {
            // The length counts floats, not vertices: 10 means five x, y pairs.
            const int32_t n = mesh->worldVerticesLength;
            if (scratch == nullptr || scratch->get_Length() < n)
                scratch = FloatArray::New(n);
            mesh->ComputeWorldVertices(slot, scratch);
            const Color32 color = AttachmentColor(skeleton, slot, mesh->r, mesh->g, mesh->b, mesh->a, premultiply);
            System::ArrayOf<float>* meshUvs = ro2ded::NullCheck(mesh->uvs);
            for (int32_t k = 0; k + 1 < n; k += 2)
            {
                const float x = scratch->Data()[k];
                const float y = scratch->Data()[k + 1];
                vertices->At(vi) = Vector3{x, y, z};
                uvs->At(vi) = Vector2{meshUvs->At(k), meshUvs->At(k + 1)};
                colors->At(vi) = color;
                Widen(bmin, bmax, x, y);
                ++vi;
            }
        }
    }
    vertexIndex = vi;
    tempVertices = scratch;
    // Only x and y are handed back; the depth of the bounds stays as the caller set it.
    boundsMin.x = bmin.x;
    boundsMin.y = bmin.y;
    boundsMax.x = bmax.x;
    boundsMax.y = bmax.y;
}

// Writes the indices for the same slots FillVertexData covered. triangleCount must be the sum of
// DrawnCounts over the range, because the buffer is sized from it and not from what the loop
// meets.
void MeshGeneratorBase::FillTriangleIndices(IntArray*& triangles, Skeleton* skeleton, int32_t triangleCount,
                                            int32_t firstVertex, int32_t startSlot, int32_t endSlot, bool isLastSubmesh)
{
    const int32_t capacity = ro2ded::NullCheck(triangles)->get_Length();
    // The last submesh may keep a longer buffer with its tail zeroed; the others get a buffer of
    // exactly the needed length.
    if (isLastSubmesh)
    {
        if (triangleCount < capacity)
            ZeroTail(triangles, triangleCount);
        else if (triangleCount > capacity)
            triangles = IntArray::New(triangleCount);
    }
    else if (triangleCount != capacity)
        triangles = IntArray::New(triangleCount);

    int32_t t = 0;
    int32_t fv = firstVertex;
    for (int32_t i = startSlot; i < endSlot; ++i)
    {
        Attachment* attachment = ro2ded::NullCheck(mesh_generators::DrawOrderSlot(skeleton, i))->attachment;
        if (AsRegion(attachment) != nullptr)
        {
            WriteQuad(triangles, t, fv);
            t += 6;
            fv += 4;
        }
        else if (MeshAttachment* mesh = AsMesh(attachment))
        {
            System::ArrayOf<uint16_t>* meshTriangles = ro2ded::NullCheck(mesh->triangles);
            // Mesh indices count from the mesh's own first vertex, so they are shifted by fv.
            // After firstVertex 10 and one region, the mesh's index 0 becomes 14.
            for (int32_t k = 0; k < meshTriangles->get_Length(); ++k)
                triangles->At(t + k) = meshTriangles->Data()[k] + fv;
            t += meshTriangles->get_Length();
            fv += mesh->worldVerticesLength / 2;
        }
    }
}

// Serves ranges made up of quads alone, where the indices follow from the first vertex and the
// count without visiting the skeleton.
void MeshGeneratorBase::FillQuadTriangles(IntArray*& triangles, int32_t& storedTriangleCount,
                                          int32_t& storedFirstVertex, int32_t firstVertex, int32_t triangleCount,
                                          bool isLastSubmesh)
{
    const int32_t capacity = ro2ded::NullCheck(triangles)->get_Length();
    if (isLastSubmesh && triangleCount < capacity)
    {
        ZeroTail(triangles, triangleCount);
        storedTriangleCount = triangleCount;
    }
    else if (triangleCount != capacity)
    {
        triangles = IntArray::New(triangleCount);
        // A new buffer holds no quads yet, so the remembered count is reset.
        storedTriangleCount = 0;
    }
    if (storedFirstVertex == firstVertex && storedTriangleCount >= triangleCount)
        return;
    storedTriangleCount = triangleCount;
    storedFirstVertex = firstVertex;
    // Six indices go with four vertices: firstVertex 8 and a count of 12 give 8, 10, 9, 10, 11, 9
    // and then 12, 14, 13, 14, 15, 13.
    for (int32_t i = 0, fv = firstVertex; i < triangleCount; i += 6, fv += 4)
        WriteQuad(triangles, i, fv);
}

// The centre is the lower corner plus half the size: x from -1 to 3 gives size 4 and centre 1.
DazazEngine::Bounds MeshGeneratorBase::BoundsFromMinMax(Vector3 boundsMin, Vector3 boundsMax)
{
    const Vector3 size = boundsMax - boundsMin;
    DazazEngine::Bounds bounds;
    bounds.BoundsConstruct(boundsMin + size * 0.5f, size);
    return bounds;
}

void MeshGeneratorBase::ApplyNormals(DazazEngine::Mesh* mesh, int32_t vertexCount)
{
    if (!addNormals)
        return;
    // The mesh takes the whole vertex buffer, which only grows and may be
    // longer than this frame's vertices: normals turned on after it grew are
    // made to its length, never shorter than the positions.
    int32_t length = vertexCount;
    if (vertices != nullptr && vertices->get_Length() > length)
        length = vertices->get_Length();
    // All normals are the same constant, so an array that is long enough is reused without
    // rewriting it.
    if (normals == nullptr || normals->get_Length() < length)
    {
        normals = Vector3Array::New(length);
        for (int32_t i = 0; i < length; ++i)
            normals->Data()[i] = Vector3{0.0f, 0.0f, -1.0f};
    }
    ro2ded::NullCheck(mesh)->MeshSetNormals(normals);
}

// The work array holds two directions per vertex, hence twice the count. The comparison is made in
// 64 bits so that doubling cannot overflow it.
void MeshGeneratorBase::EnsureTangentBuffers(Vector4Array*& tangents, Vector2Array*& tangentWork, int32_t vertexCount)
{
    if (tangents == nullptr || tangents->get_Length() < vertexCount)
        tangents = Vector4Array::New(vertexCount);
    if (tangentWork == nullptr || static_cast<int64_t>(tangentWork->get_Length()) < 2LL * vertexCount)
        tangentWork = Vector2Array::New(vertexCount * 2);
}

// Finds, for each triangle, the directions in which u and v grow across its surface. The u
// directions go to the start of tangentWork and the v directions to the part starting at
// vertexCount, so WriteTangents must be given the same vertexCount. Vertices shared by several
// triangles keep the result of the last one; nothing is averaged.
void MeshGeneratorBase::SolveTangentDirections(Vector2Array* tangentWork, IntArray* triangles, int32_t triangleCount,
                                               Vector3Array* vertices, Vector2Array* uvs, int32_t vertexCount)
{
    ro2ded::NullCheck(tangentWork);
    ro2ded::NullCheck(triangles);
    for (int32_t t = 0; t + 2 < triangleCount; t += 3)
    {
        const int32_t i1 = triangles->At(t), i2 = triangles->At(t + 1), i3 = triangles->At(t + 2);
        const Vector3 p1 = vertices->At(i1), p2 = vertices->At(i2), p3 = vertices->At(i3);
        const Vector2 uv1 = uvs->At(i1), uv2 = uvs->At(i2), uv3 = uvs->At(i3);
        const float s1 = uv2.x - uv1.x, s2 = uv3.x - uv1.x;
        const float t1 = uv2.y - uv1.y, t2 = uv3.y - uv1.y;
        const float d = s1 * t2 - t1 * s2;
        // Triangles without area in texture space have no direction to solve for; a factor of 0
        // gives zero vectors in place of a division by zero.
        const float r = d == 0.0f ? 0.0f : 1.0f / d;
        const float e1x = p2.x - p1.x, e1y = p2.y - p1.y;
        const float e2x = p3.x - p1.x, e2y = p3.y - p1.y;
        // With corners (0,0), (2,0), (0,2) and texture coordinates (0,0), (1,0), (0,1), d is 1,
        // the u direction is (2, 0) and the v direction (0, 2).
        const Vector2 sDir{(e1x * t2 - e2x * t1) * r, (e1y * t2 - e2y * t1) * r};
        const Vector2 tDir{(e2x * s1 - e1x * s2) * r, (e2y * s1 - e1y * s2) * r};
        tangentWork->At(i3) = sDir;
        tangentWork->At(i2) = sDir;
        tangentWork->At(i1) = sDir;
        tangentWork->At(vertexCount + i3) = tDir;
        tangentWork->At(vertexCount + i2) = tDir;
        tangentWork->At(vertexCount + i1) = tDir;
    }
}

void MeshGeneratorBase::WriteTangents(Vector4Array* tangents, Vector2Array* tangentWork, int32_t vertexCount)
{
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        Vector2 t = tangentWork->At(i);
        const float length = std::sqrt(t.x * t.x + t.y * t.y);
        // Directions too short to normalise are written as they are, which avoids dividing by
        // almost zero.
        if (length > 0.00001f)
        {
            t.x /= length;
            t.y /= length;
        }
        const Vector2 t2 = tangentWork->At(vertexCount + i);
        // The sign records whether the texture is mirrored. For u direction (1, 0), a v direction
        // of (0, 2) gives -1 and (0, -2) gives 1.
        const float w = t2.x * t.y > t2.y * t.x ? 1.0f : -1.0f;
        tangents->At(i) = Vector4{t.x, t.y, 0.0f, w};
    }
}

void MeshGeneratorBase::DefineClass(ro2ded::ClassBuilder<MeshGeneratorBase>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "MeshGeneratorBase")
        .Field("premultiplyVertexColors", &MeshGeneratorBase::premultiplyVertexColors, ro2ded::kFieldPrivate)
        .Field("addNormals", &MeshGeneratorBase::addNormals, ro2ded::kFieldPrivate)
        .Field("addTangents", &MeshGeneratorBase::addTangents, ro2ded::kFieldPrivate)
        .Field("tempVertices", &MeshGeneratorBase::tempVertices, ro2ded::kFieldPrivate)
        .Field("vertices", &MeshGeneratorBase::vertices, ro2ded::kFieldPrivate)
        .Field("colors", &MeshGeneratorBase::colors, ro2ded::kFieldPrivate)
        .Field("uvs", &MeshGeneratorBase::uvs, ro2ded::kFieldPrivate)
        .Field("normals", &MeshGeneratorBase::normals, ro2ded::kFieldPrivate)
        .Field("tangents", &MeshGeneratorBase::tangents, ro2ded::kFieldPrivate)
        .Field("tangentWork", &MeshGeneratorBase::tangentWork, ro2ded::kFieldPrivate)
        .Method("get_PremultiplyVertexColors", &MeshGeneratorBase::get_PremultiplyVertexColors)
        .Method("set_PremultiplyVertexColors", &MeshGeneratorBase::set_PremultiplyVertexColors)
        .Method("get_AddNormals", &MeshGeneratorBase::get_AddNormals)
        .Method("set_AddNormals", &MeshGeneratorBase::set_AddNormals)
        .Method("get_AddTangents", &MeshGeneratorBase::get_AddTangents)
        .Method("set_AddTangents", &MeshGeneratorBase::set_AddTangents)
        .Method("BoundsFromMinMax", &MeshGeneratorBase::BoundsFromMinMax)
        .Method("ApplyNormals", &MeshGeneratorBase::ApplyNormals);
}
} // namespace SkeletalAnimation
