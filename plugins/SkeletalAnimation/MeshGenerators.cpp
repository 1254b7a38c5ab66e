/*
 * Builds engine meshes from posed skeletons in three ways: a whole skeleton as one mesh, a
 * skeleton split into submeshes by material and separator slots, and a chosen range of such
 * submeshes as a mesh of its own. All count first, make room, fill the shared buffers of
 * MeshGeneratorBase and then upload to the next mesh of a pair. The submeshed variants rewrite
 * vertices on each call but rebuild indices and materials only when buffers were replaced or the
 * structure differs. Instructions from GenerateInstruction are what the other two submesh steps
 * consume.
 */
#include "plugins/SkeletalAnimation/MeshGenerators.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/SkeletonExtensions.h"
#include "plugins/SkeletalAnimation/Slot.h"

namespace SkeletalAnimation
{
namespace
{
using DazazEngine::Vector3;

// Checks the count against the backing array once, so that loops up to the returned value stay
// inside it.
int32_t DrawOrderCount(Skeleton* skeleton)
{
    ItemArrayList<Slot*>* drawOrder = ro2ded::NullCheck(ro2ded::NullCheck(skeleton)->drawOrder);
    if (drawOrder->Count < 0 || drawOrder->Count > drawOrder->Items->get_Length())
        ro2ded::RaiseIndexOutOfRangeException();
    return drawOrder->Count;
}

// Tests against Count because the backing array can be longer than the list. The reference points
// into that array, so do not hold it across an Add to the same list.
SubmeshInstruction& InstructionAt(ItemArrayList<SubmeshInstruction>* instructions, int32_t index)
{
    if (index < 0 || index >= instructions->Count)
        ro2ded::RaiseIndexOutOfRangeException();
    return instructions->Items->At(index);
}

// Writes every store's index buffer from its instruction (structure changed).
void FillStores(ItemArrayList<SubmeshTriangleStore*>* stores, ItemArrayList<SubmeshInstruction>* instructions,
                int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const SubmeshInstruction& instruction = InstructionAt(instructions, i);
        SubmeshTriangleStore* store = stores->Items->At(i);
        // Only the store at count - 1 is treated as last and may keep a longer, zero-tailed
        // buffer. Stores beyond count are left over from larger frames and are not touched.
        MeshGeneratorBase::FillTriangleIndices(store->triangles, instruction.skeleton, instruction.triangleCount,
                                               instruction.firstVertexIndex, instruction.startSlot, instruction.endSlot,
                                               i == count - 1);
        // The used count is kept apart from the array length so that the tangent step skips the
        // zeroed tail.
        store->triangleCount = instruction.triangleCount;
        store->firstVertex = instruction.firstVertexIndex;
    }
}

void UploadSubmeshes(DazazEngine::Mesh* mesh, ItemArrayList<SubmeshTriangleStore*>* stores, int32_t count)
{
    // The count is set first so that each index below refers to an existing submesh.
    mesh->set_subMeshCount(count);
    for (int32_t i = 0; i < count; ++i)
        mesh->MeshSetSubMeshTriangles(stores->Items->At(i)->triangles, i);
}

// The mesh takes the whole vertex buffer, which only grows: tangents turned
// on after it grew are made to its length, as the normals are.
int32_t TangentBufferLength(const MeshGeneratorBase* generator, int32_t vertexCount)
{
    if (generator->vertices != nullptr && generator->vertices->get_Length() > vertexCount)
        return generator->vertices->get_Length();
    return vertexCount;
}

// Needs filled positions, texture coordinates and index stores. The directions of all submeshes
// are solved before the single WriteTangents pass, since they share one work array.
void ApplyTangents(MeshGeneratorBase* generator, DazazEngine::Mesh* mesh, ItemArrayList<SubmeshTriangleStore*>* stores,
                   int32_t count, int32_t vertexCount)
{
    if (!generator->addTangents)
        return;
    MeshGeneratorBase::EnsureTangentBuffers(generator->tangents, generator->tangentWork,
                                            TangentBufferLength(generator, vertexCount));
    for (int32_t i = 0; i < count; ++i)
    {
        SubmeshTriangleStore* store = stores->Items->At(i);
        // The work array is sized for the whole vertex buffer but split at vertexCount, the same
        // value WriteTangents gets below.
        MeshGeneratorBase::SolveTangentDirections(generator->tangentWork, store->triangles, store->triangleCount,
                                                  generator->vertices, generator->uvs, vertexCount);
    }
    MeshGeneratorBase::WriteTangents(generator->tangents, generator->tangentWork, vertexCount);
    mesh->MeshSetTangents(generator->tangents);
}

void DepthBounds(float zSpacing, float depth, Vector3& boundsMin, Vector3& boundsMax)
{
    boundsMin = Vector3{kEmptyBoundsMin, kEmptyBoundsMin, zSpacing > 0.0f ? 0.0f : zSpacing * depth};
    boundsMax = Vector3{kEmptyBoundsMax, kEmptyBoundsMax, zSpacing > 0.0f ? zSpacing * depth : 0.0f};
}

// Leaves z alone, so layer spacing is not affected by scale.
void ScaleXY(Vector3& v, float scale)
{
    v.x *= scale;
    v.y *= scale;
}
} // namespace

namespace mesh_generators
{
// The index is looked up in the backing array, not compared with Count; callers keep it below the
// draw order's count.
Slot* DrawOrderSlot(Skeleton* skeleton, int32_t index)
{
    ItemArrayList<Slot*>* drawOrder = ro2ded::NullCheck(ro2ded::NullCheck(skeleton)->drawOrder);
    return ro2ded::NullCheck(drawOrder->Items)->At(index);
}

// Tells how much room an attachment needs; triangleCount is a number of indices. The figures must
// agree with what FillVertexData and FillTriangleIndices write. For attachments that are not drawn
// it returns false and leaves both outputs as they were.
bool DrawnCounts(Attachment* attachment, int32_t& vertexCount, int32_t& triangleCount)
{
    if (attachment == nullptr)
        return false;
    if (ro2ded::As<RegionAttachment>(attachment) != nullptr)
    {
        vertexCount = 4;
        triangleCount = 6;
        return true;
    }
    if (MeshAttachment* mesh = ro2ded::As<MeshAttachment>(attachment))
    {
        vertexCount = mesh->worldVerticesLength / 2;
        triangleCount = ro2ded::NullCheck(mesh->triangles)->get_Length();
        return true;
    }
    return false;
}
} // namespace mesh_generators

SingleMeshGenerator::SingleMeshGenerator() : meshPair(ro2ded::New<AlternatingMeshPair>()) {}

// Counts the whole draw order, fills the buffers in one pass and uploads everything on each call,
// without looking for structural changes.
DazazEngine::Mesh* SingleMeshGenerator::GenerateMesh(Skeleton* skeleton)
{
    const int32_t slotCount = DrawOrderCount(skeleton);
    int32_t vertexCount = 0, triangleCount = 0;
    for (int32_t i = 0; i < slotCount; ++i)
    {
        int32_t v = 0, t = 0;
        if (mesh_generators::DrawnCounts(ro2ded::NullCheck(mesh_generators::DrawOrderSlot(skeleton, i))->attachment, v,
                                         t))
        {
            vertexCount += v;
            triangleCount += t;
        }
    }
    EnsureVertexCapacity(vertexCount, vertices, uvs, colors);
    // FillTriangleIndices requires an existing array, even if it is about to replace it.
    if (triangles == nullptr)
        triangles = IntArray::New(triangleCount);

    // With nothing to draw the bounds stay a point at the origin, not the inverted starting
    // values.
    Vector3 boundsMin{0.0f, 0.0f, 0.0f}, boundsMax{0.0f, 0.0f, 0.0f};
    if (vertexCount > 0)
    {
        // Depth is a thin slab around zero that the fill does not alter, since it widens only x
        // and y.
        boundsMin = Vector3{kEmptyBoundsMin, kEmptyBoundsMin, -0.01f * scale};
        boundsMax = Vector3{kEmptyBoundsMax, kEmptyBoundsMax, 0.01f * scale};
        int32_t vertexIndex = 0;
        FillVertexData(skeleton, 0, slotCount, zSpacing, premultiplyVertexColors, vertices, uvs, colors, vertexIndex,
                       tempVertices, boundsMin, boundsMax, true);
        ScaleXY(boundsMin, scale);
        ScaleXY(boundsMax, scale);
        // Positions are scaled after the fill, and the bounds by the same factor, so the two stay
        // in step.
        for (int32_t i = 0; i < vertexCount; ++i)
            ScaleXY(vertices->Data()[i], scale);
    }
    // Runs even when there are no vertices: a count of 0 zeroes the indices of an earlier pose.
    // Passing true as the last argument lets the array stay longer than needed.
    FillTriangleIndices(triangles, skeleton, triangleCount, 0, 0, slotCount, true);

    DazazEngine::Mesh* mesh = meshPair->GetNext();
    // Positions go in before the index buffer that refers to them.
    mesh->MeshSetVertices(vertices);
    mesh->MeshSetColors32(colors);
    mesh->MeshSetUVs(uvs);
    mesh->MeshSetBounds(BoundsFromMinMax(boundsMin, boundsMax));
    mesh->MeshSetTriangles(triangles);
    ApplyNormals(mesh, vertexCount);
    if (addTangents)
    {
        EnsureTangentBuffers(tangents, tangentWork, TangentBufferLength(this, vertexCount));
        // Uses triangleCount and not the array's length, which may include a zeroed tail.
        SolveTangentDirections(tangentWork, triangles, triangleCount, vertices, uvs, vertexCount);
        WriteTangents(tangents, tangentWork, vertexCount);
        mesh->MeshSetTangents(tangents);
    }
    lastGeneratedMesh = mesh;
    return mesh;
}

void SingleMeshGenerator::DefineClass(ro2ded::ClassBuilder<SingleMeshGenerator>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SingleMeshGenerator")
        .Parent<MeshGeneratorBase>()
        .Field("scale", &SingleMeshGenerator::scale, ro2ded::kFieldPrivate)
        .Field("zSpacing", &SingleMeshGenerator::zSpacing, ro2ded::kFieldPrivate)
        .Field("lastGeneratedMesh", &SingleMeshGenerator::lastGeneratedMesh, ro2ded::kFieldPrivate)
        .Field("meshPair", &SingleMeshGenerator::meshPair, ro2ded::kFieldPrivate)
        .Field("triangles", &SingleMeshGenerator::triangles, ro2ded::kFieldPrivate)
        .Method("get_Scale", &SingleMeshGenerator::get_Scale)
        .Method("set_Scale", &SingleMeshGenerator::set_Scale)
        .Method("get_ZSpacing", &SingleMeshGenerator::get_ZSpacing)
        .Method("set_ZSpacing", &SingleMeshGenerator::set_ZSpacing)
        .Method("get_LastGeneratedMesh", &SingleMeshGenerator::get_LastGeneratedMesh)
        .Method("GenerateMesh", &SingleMeshGenerator::GenerateMesh);
}

SubmeshedMeshGenerator::SubmeshedMeshGenerator()
    : separators(ro2ded::New<ItemArrayList<Slot*>>()), generatorMeshes(ro2ded::New<GeneratorMeshPair>()),
      currentInstructions(ro2ded::New<MeshInstructionSet>()),
      submeshTriangles(ro2ded::New<ItemArrayList<SubmeshTriangleStore*>>()),
      sharedMaterials(System::ArrayOf<DazazEngine::Material*>::New(0))
{
}

// Splits the draw order into submeshes and returns the generator's own instruction set, which the
// next call empties and refills. Take four slots: a quad, an empty slot, a quad of the same
// material and a quad of another. The result is slots 0 to 3 with 12 indices and 8 vertices, then
// slots 3 to 4 with 6 indices and first vertex 8.
MeshInstructionSet* SubmeshedMeshGenerator::GenerateInstruction(Skeleton* skeleton)
{
    if (skeleton == nullptr)
        ro2ded::RaiseArgumentNullException("skeleton");
    ItemArrayList<SubmeshInstruction>* instructions = currentInstructions->submeshInstructions;
    ItemArrayList<Attachment*>* drawn = currentInstructions->attachments;
    instructions->Clear(false);
    drawn->Clear(false);
    const int32_t slotCount = DrawOrderCount(skeleton);
    int32_t submeshTriangles_ = 0, submeshVertices = 0, totalVertices = 0, submeshStart = 0, submeshFirstVertex = 0;
    DazazEngine::Material* lastMaterial = nullptr;
    const bool haveSeparators = separators->Count > 0;
    for (int32_t i = 0; i < slotCount; ++i)
    {
        Slot* slot = ro2ded::NullCheck(mesh_generators::DrawOrderSlot(skeleton, i));
        Attachment* attachment = slot->attachment;
        int32_t attachmentVertices = 0, attachmentTriangles = 0;
        // Slots that draw nothing never cut a submesh, not even when listed as separators. They
        // stay inside the surrounding slot range and add nothing to its counts.
        if (!mesh_generators::DrawnCounts(attachment, attachmentVertices, attachmentTriangles))
            continue;
        DazazEngine::Material* material = SkeletonExtensions::GetMaterial(attachment);
        const bool separator = haveSeparators && separators->Contains(slot);
        // Before any vertex has been counted there is no previous material to compare with, so
        // only a separator can cut. A separator on the first drawn slot therefore produces an
        // empty submesh in front of it.
        const bool close = totalVertices > 0 ? separator || submesh_records::MaterialId(material) !=
                                                                submesh_records::MaterialId(lastMaterial)
                                             : separator;
        if (close)
        {
            // The submesh ends just before slot i, which opens the next one. The last value
            // records whether a separator caused the cut.
            instructions->Add(SubmeshInstruction{skeleton, submeshStart, i, lastMaterial, submeshTriangles_,
                                                 submeshVertices, submeshFirstVertex, separator});
            submeshTriangles_ = 0;
            submeshVertices = 0;
            submeshStart = i;
            submeshFirstVertex = totalVertices;
        }
        submeshTriangles_ += attachmentTriangles;
        submeshVertices += attachmentVertices;
        totalVertices += attachmentVertices;
        drawn->Add(attachment);
        lastMaterial = material;
    }
    // The remaining slots form the final submesh. It is added unconditionally, so even a skeleton
    // with nothing to draw yields one instruction.
    instructions->Add(SubmeshInstruction{skeleton, submeshStart, slotCount, lastMaterial, submeshTriangles_,
                                         submeshVertices, submeshFirstVertex, false});
    // GenerateMesh sizes the vertex buffers from this total.
    currentInstructions->vertexCount = totalVertices;
    return currentInstructions;
}

// Expects a set from GenerateInstruction whose skeletons still have the same draw order and
// attachments, because the counts are trusted while the slots are read again.
MeshAndMaterials SubmeshedMeshGenerator::GenerateMesh(MeshInstructionSet* instructionSet)
{
    ro2ded::NullCheck(instructionSet);
    GeneratorMesh* record = generatorMeshes->GetNext();
    DazazEngine::Mesh* mesh = record->mesh;
    ItemArrayList<SubmeshInstruction>* instructions = instructionSet->submeshInstructions;
    const int32_t n = instructions->Count;
    const int32_t vertexCount = instructionSet->vertexCount;
    // Both Ensure calls stand outside the || below, where a true first operand would skip the
    // second allocation.
    const bool added = EnsureSubmeshBuffers(submeshTriangles, n, instructions->Items);
    const bool replaced = EnsureVertexCapacity(vertexCount, vertices, uvs, colors);

    const int32_t k = instructionSet->attachments->Count;
    Vector3 boundsMin{0.0f, 0.0f, 0.0f}, boundsMax{0.0f, 0.0f, 0.0f};
    if (k >= 1)
        DepthBounds(zSpacing, static_cast<float>(k - 1), boundsMin, boundsMax);
    const bool changed = added || replaced || record->StructureDiffers(instructionSet);

    // Runs on across the submeshes, so their vertices lie back to back and match each
    // instruction's firstVertexIndex.
    int32_t vertexIndex = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const SubmeshInstruction& instruction = InstructionAt(instructions, i);
        FillVertexData(instruction.skeleton, instruction.startSlot, instruction.endSlot, zSpacing,
                       premultiplyVertexColors, vertices, uvs, colors, vertexIndex, tempVertices, boundsMin, boundsMax,
                       true);
    }
    if (changed)
    {
        FillStores(submeshTriangles, instructions, n);
        // Clearing removes the mesh's data, so it has to come before the new vertices and
        // submeshes are handed over.
        mesh->Clear(true);
        sharedMaterials = MeshInstructionSet::UpdateMaterials(instructions, sharedMaterials);
    }
    // The vertex buffers are handed over on each call, since the pose moves vertices even when the
    // structure is unchanged.
    record->Set(vertices, uvs, colors, instructionSet);
    mesh->MeshSetBounds(BoundsFromMinMax(boundsMin, boundsMax));
    if (changed)
    {
        // Index buffers and the constant normals do not depend on the pose, so they are sent only
        // after a structural change.
        UploadSubmeshes(mesh, submeshTriangles, n);
        ApplyNormals(mesh, vertexCount);
    }
    // Tangents do follow the pose and are solved again on each call while enabled.
    ApplyTangents(this, mesh, submeshTriangles, n, vertexCount);
    return MeshAndMaterials(mesh, sharedMaterials);
}

void SubmeshedMeshGenerator::Dispose()
{
    // Two GetNext calls reach both records of the pair.
    generatorMeshes->GetNext()->Dispose();
    generatorMeshes->GetNext()->Dispose();
}

void SubmeshedMeshGenerator::DefineClass(ro2ded::ClassBuilder<SubmeshedMeshGenerator>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SubmeshedMeshGenerator")
        .Parent<MeshGeneratorBase>()
        .Field("separators", &SubmeshedMeshGenerator::separators, ro2ded::kFieldPrivate)
        .Field("zSpacing", &SubmeshedMeshGenerator::zSpacing, ro2ded::kFieldPrivate)
        .Field("generatorMeshes", &SubmeshedMeshGenerator::generatorMeshes, ro2ded::kFieldPrivate)
        .Field("currentInstructions", &SubmeshedMeshGenerator::currentInstructions, ro2ded::kFieldPrivate)
        .Field("submeshTriangles", &SubmeshedMeshGenerator::submeshTriangles, ro2ded::kFieldPrivate)
        .Field("sharedMaterials", &SubmeshedMeshGenerator::sharedMaterials, ro2ded::kFieldPrivate)
        .Method("get_Separators", &SubmeshedMeshGenerator::get_Separators)
        .Method("get_ZSpacing", &SubmeshedMeshGenerator::get_ZSpacing)
        .Method("set_ZSpacing", &SubmeshedMeshGenerator::set_ZSpacing)
        .Method("GenerateInstruction", &SubmeshedMeshGenerator::GenerateInstruction)
        .Method("GenerateMesh", &SubmeshedMeshGenerator::GenerateMesh)
        .Method("Dispose", &SubmeshedMeshGenerator::Dispose);
}

RangeMeshGenerator::RangeMeshGenerator()
    : generatorMeshes(ro2ded::New<RangeGeneratorMeshPair>()),
      currentInstructions(ro2ded::New<ItemArrayList<SubmeshInstruction>>()),
      attachments(ro2ded::New<ItemArrayList<Attachment*>>()),
      submeshTriangles(ro2ded::New<ItemArrayList<SubmeshTriangleStore*>>()),
      sharedMaterials(System::ArrayOf<DazazEngine::Material*>::New(0))
{
}

// Builds one mesh from the instructions startSubmesh up to but excluding endSubmesh. An empty
// range gives a mesh with no submeshes and bounds at the origin.
MeshAndMaterials RangeMeshGenerator::GenerateMesh(ItemArrayList<SubmeshInstruction>* instructions, int32_t startSubmesh,
                                                  int32_t endSubmesh, float scale)
{
    ro2ded::NullCheck(instructions);
    currentInstructions->Clear(false);
    // The instructions are copied because their first vertices are rewritten below; the caller's
    // list keeps its own numbering.
    for (int32_t i = startSubmesh; i < endSubmesh; ++i)
        currentInstructions->Add(InstructionAt(instructions, i));
    RangeGeneratorMesh* record = generatorMeshes->GetNext();
    DazazEngine::Mesh* mesh = record->mesh;

    const int32_t n = currentInstructions->Count;
    int32_t vertexCount = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        SubmeshInstruction& copy = currentInstructions->Items->Data()[i];
        // Vertices are numbered afresh for this mesh: two instructions of 8 and 4 vertices get
        // first vertices 0 and 8, wherever they stood in the full skeleton.
        copy.firstVertexIndex = vertexCount;
        vertexCount += copy.vertexCount;
    }
    const bool replaced = EnsureVertexCapacity(vertexCount, vertices, uvs, colors);
    const bool added = EnsureSubmeshBuffers(submeshTriangles, n, currentInstructions->Items);

    Vector3 boundsMin{0.0f, 0.0f, 0.0f}, boundsMax{0.0f, 0.0f, 0.0f};
    // At least one vertex implies at least one instruction, so index n - 1 exists. endSlot is
    // exclusive, so the depth reaches one step past that range's last slot: endSlot 6 with spacing
    // -0.1 gives -0.6, while slot 5 lies at -0.5.
    if (vertexCount >= 1)
        DepthBounds(zSpacing, static_cast<float>(currentInstructions->Items->Data()[n - 1].endSlot), boundsMin,
                    boundsMax);

    attachments->Clear(false);
    int32_t vertexIndex = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const SubmeshInstruction& copy = currentInstructions->Items->Data()[i];
        for (int32_t s = copy.startSlot; s < copy.endSlot; ++s)
        {
            Attachment* attachment = ro2ded::NullCheck(mesh_generators::DrawOrderSlot(copy.skeleton, s))->attachment;
            // Collects every attachment present in the range, including kinds that draw nothing,
            // so the list must be complete before StructureDiffers compares it.
            if (attachment != nullptr)
                attachments->Add(attachment);
        }
        FillVertexData(copy.skeleton, copy.startSlot, copy.endSlot, zSpacing, premultiplyVertexColors, vertices, uvs,
                       colors, vertexIndex, tempVertices, boundsMin, boundsMax, true);
    }
    const bool changed = replaced || added || record->StructureDiffers(attachments, currentInstructions);
    if (changed)
    {
        FillStores(submeshTriangles, currentInstructions, n);
        mesh->Clear(true);
        sharedMaterials = MeshInstructionSet::UpdateMaterials(currentInstructions, sharedMaterials);
    }
    // Scaling comes after the fill and before the record receives the buffers. Scaling the bounds
    // as well keeps them around the vertices.
    if (scale != 1.0f)
    {
        for (int32_t i = 0; i < vertexCount; ++i)
            ScaleXY(vertices->Data()[i], scale);
        ScaleXY(boundsMin, scale);
        ScaleXY(boundsMax, scale);
    }
    record->Set(vertices, uvs, colors, attachments, currentInstructions);
    mesh->MeshSetBounds(BoundsFromMinMax(boundsMin, boundsMax));
    if (changed)
    {
        UploadSubmeshes(mesh, submeshTriangles, n);
        ApplyNormals(mesh, vertexCount);
    }
    // Solved from the scaled positions; WriteTangents normalises, so a positive scale does not
    // change the direction except where vectors are nearly zero.
    ApplyTangents(this, mesh, submeshTriangles, n, vertexCount);
    return MeshAndMaterials(record->mesh, sharedMaterials);
}

void RangeMeshGenerator::DefineClass(ro2ded::ClassBuilder<RangeMeshGenerator>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "RangeMeshGenerator")
        .Parent<MeshGeneratorBase>()
        .Field("zSpacing", &RangeMeshGenerator::zSpacing, ro2ded::kFieldPrivate)
        .Field("generatorMeshes", &RangeMeshGenerator::generatorMeshes, ro2ded::kFieldPrivate)
        .Field("currentInstructions", &RangeMeshGenerator::currentInstructions, ro2ded::kFieldPrivate)
        .Field("attachments", &RangeMeshGenerator::attachments, ro2ded::kFieldPrivate)
        .Field("submeshTriangles", &RangeMeshGenerator::submeshTriangles, ro2ded::kFieldPrivate)
        .Field("sharedMaterials", &RangeMeshGenerator::sharedMaterials, ro2ded::kFieldPrivate)
        .Method("get_ZSpacing", &RangeMeshGenerator::get_ZSpacing)
        .Method("set_ZSpacing", &RangeMeshGenerator::set_ZSpacing)
        .Method("GenerateMesh", &RangeMeshGenerator::GenerateMesh);
}
} // namespace SkeletalAnimation
