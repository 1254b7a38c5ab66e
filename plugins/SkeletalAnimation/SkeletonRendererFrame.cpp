// The renderer's LateUpdate: the frame's description, the override hand-off,
// and the mesh upload into the record not shown last frame.
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/MeshGeneratorBase.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/SkeletonExtensions.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"

namespace SkeletalAnimation
{
namespace
{
using DazazEngine::Vector3;

// The callers go on to index Items directly, so the count is checked here against the storage
// behind it. A count below zero or above the capacity raises instead of letting a loop run past
// the array.
template <typename T> int32_t ListCount(ItemArrayList<T>* list)
{
    if (list->Count < 0 || list->Count > list->get_Capacity())
        ro2ded::RaiseIndexOutOfRangeException();
    return list->Count;
}
} // namespace

// One walk over the draw order cuts it into submeshes at material changes and separator slots.
// With regions A and B on one material and C on another, the change at i = 2 closes slots 0 to 2
// (end excluded) with 12 indices, 8 vertices and first vertex 0; after the loop C closes as slots
// 2 to 3 with 6 indices, 4 vertices and first vertex 8.
void SkeletonRenderer::DescribeFrame()
{
    RendererInstructionSet* set = currentInstructionSet;
    ItemArrayList<Slot*>* drawOrder = ro2ded::NullCheck(skeleton->drawOrder);
    const int32_t n = ListCount(drawOrder);
    set->attachments->Clear(false);
    set->attachments->EnsureCapacity(n);
    // Count is set by hand because the loop stores through Items rather than Add. Entry i is
    // written for undrawn slots too, which keeps the list lined up with the draw order.
    set->attachments->Count = n;
    ItemArrayList<SubmeshInstruction>* instructions = set->submeshInstructions;
    instructions->Clear(false);

    const int32_t slotMaterialCount = slotMaterials->get_Count();
    const int32_t separatorCount = ListCount(separatorSlots);
    const bool overridden = HasOverride();
    int32_t totalVertices = 0, start = 0, triangles = 0, submeshVertices = 0, firstVertex = 0;
    DazazEngine::Material* last = nullptr;
    // Captures by reference, so it records the running totals as they stand at the call. The
    // caller must then restart triangles, submeshVertices, start and firstVertex, while
    // totalVertices keeps growing across submeshes.
    const auto close = [&](int32_t end, bool separate)
    {
        instructions->Add(
            SubmeshInstruction{skeleton, start, end, last, triangles, submeshVertices, firstVertex, separate});
    };
    for (int32_t i = 0; i < n; ++i)
    {
        Slot* slot = ro2ded::NullCheck(drawOrder->Items->At(i));
        Attachment* attachment = slot->attachment;
        set->attachments->Items->At(i) = attachment;
        int32_t attachmentVertices = 0, attachmentTriangles = 0;
        bool drawn = false;
        if (ro2ded::As<RegionAttachment>(attachment) != nullptr)
        {
            // A region is a quad of four corners and two triangles; the triangle totals count
            // indices, hence six.
            attachmentVertices = 4;
            attachmentTriangles = 6;
            drawn = true;
        }
        else if (MeshAttachment* mesh = ro2ded::As<MeshAttachment>(attachment);
                 mesh != nullptr && includeMeshAttachments)
        {
            // worldVerticesLength counts floats, two to a vertex: 10 floats make 5 vertices.
            attachmentVertices = mesh->worldVerticesLength / 2;
            attachmentTriangles = ro2ded::NullCheck(mesh->triangles)->get_Length();
            drawn = true;
        }
        const bool separator = separatorCount > 0 && separatorSlots->Contains(slot);
        if (!drawn)
        {
            // A separator slot that draws nothing still ends the submesh when there is an
            // override, and the next one starts at this slot. Without an override it is passed
            // over.
            if (totalVertices > 0 && separator && overridden)
            {
                close(i, true);
                triangles = 0;
                submeshVertices = 0;
                start = i;
                firstVertex = totalVertices;
            }
            continue;
        }
        DazazEngine::Material* material = nullptr;
        if (slotMaterialCount == 0 || !slotMaterials->TryGetValue(slot, material))
            material = SkeletonExtensions::GetMaterial(attachment);
        // The vertex test keeps the first drawn attachment from closing an empty submesh while
        // last is still null. The close comes before this attachment is added to the totals, so it
        // becomes the first member of the new submesh.
        if (totalVertices > 0 &&
            (separator || submesh_records::MaterialId(last) != submesh_records::MaterialId(material)))
        {
            close(i, separator);
            triangles = 0;
            submeshVertices = 0;
            start = i;
            firstVertex = totalVertices;
        }
        last = material;
        triangles += attachmentTriangles;
        totalVertices += attachmentVertices;
        submeshVertices += attachmentVertices;
    }
    // The last submesh has no following slot to close it. If no vertex was counted, the
    // instruction list stays empty and the frame has zero submeshes.
    if (submeshVertices != 0)
        close(n, false);
    set->vertexCount = totalVertices;
    set->reuseTriangles = reuseTriangles;
}

void SkeletonRenderer::BaseLateUpdate()
{
    if (!valid)
        return;
    if (!ro2ded::NullCheck(meshRenderer)->get_enabled() && !HasOverride())
        return;

    DescribeFrame();
    RendererInstructionSet* set = currentInstructionSet;
    ItemArrayList<SubmeshInstruction>* instructions = set->submeshInstructions;
    const int32_t k = instructions->Count;
    // Replacements go in before the hand-off and the structure comparison, so both see the final
    // materials.
    if (materialReplacements->get_Count() > 0)
    {
        for (int32_t j = 0; j < k; ++j)
        {
            SubmeshInstruction& instruction = instructions->Items->At(j);
            DazazEngine::Material* replacement = nullptr;
            if (instruction.material != nullptr && materialReplacements->TryGetValue(instruction.material, replacement))
                instruction.material = replacement;
        }
    }
    // When the override hides the mesh, the return comes before GetNext and before used->Set, so
    // the records stay as the last upload left them.
    if (InstructionSetDelegate* handlers = meshBuildOverride)
    {
        handlers->Invoke(set);
        if (hideWhenOverridden)
            return;
    }

    // Vertex buffers.
    const int32_t vertexCount = set->vertexCount;
    const int32_t slotCount = skeleton->drawOrder->Count;
    const bool resized = MeshGeneratorBase::EnsureVertexCapacity(vertexCount, vertices, uvs, colors);
    // Normals follow the vertex buffers, also when the option was turned on
    // after they were sized; both meshes of the pair then take them in turn.
    if (addNormals && (resized || normals == nullptr || normals->get_Length() != vertices->get_Length()))
    {
        const int32_t length = vertices->get_Length();
        normals = Vector3Array::New(length);
        for (int32_t i = 0; i < length; ++i)
            normals->Data()[i] = Vector3{0.0f, 0.0f, -1.0f};
        // Counts the uploads still owed: this frame's mesh takes one and leaves 1, the next
        // frame's mesh takes the other and leaves 0.
        normalsPending = 2;
    }
    Vector3 boundsMin{0.0f, 0.0f, 0.0f}, boundsMax{0.0f, 0.0f, 0.0f};
    if (vertexCount > 0)
    {
        // Slots are spread along z, so the depth of the box is known up front: 5 slots at a
        // spacing of 0.1 give 0 to 0.4, and at -0.1 give -0.4 to 0. A frame without vertices keeps
        // the zero box.
        const float depth = zSpacing * static_cast<float>(slotCount - 1);
        boundsMin = Vector3{kEmptyBoundsMin, kEmptyBoundsMin, zSpacing > 0.0f ? 0.0f : depth};
        boundsMax = Vector3{kEmptyBoundsMax, kEmptyBoundsMax, zSpacing > 0.0f ? depth : 0.0f};
    }
    int32_t vertexIndex = 0;
    MeshGeneratorBase::FillVertexData(skeleton, 0, slotCount, zSpacing, premultiplyVertexColors, vertices, uvs, colors,
                                      vertexIndex, tempVertices, boundsMin, boundsMax, includeMeshAttachments);

    // Mesh and structure.
    RendererMesh* record = meshPair->GetNext();
    DazazEngine::Mesh* mesh = ro2ded::NullCheck(record->mesh);
    mesh->MeshSetVertices(vertices);
    mesh->MeshSetColors32(colors);
    mesh->MeshSetUVs(uvs);
    mesh->MeshSetBounds(MeshGeneratorBase::BoundsFromMinMax(boundsMin, boundsMax));
    // This describes what the mesh about to be reused showed on its own last turn, not what was on
    // screen last frame, so the comparison below tells whether this mesh's triangles are out of
    // date.
    RendererInstructionSet* used = record->instructionUsed;
    if (addNormals && (used->vertexCount < vertexCount || normalsPending > 0))
    {
        mesh->MeshSetNormals(normals);
        normalsPending = normalsPending > 0 ? normalsPending - 1 : 0;
    }
    const bool changed = RendererInstructionSet::StructureDiffers(set, used);
    if (changed)
    {
        submeshMaterials->Clear(false);
        // Stores below old are kept and new ones are made from old up to k: going from 1 submesh
        // to 3 makes stores 1 and 2.
        const int32_t old = submeshTriangles->Count;
        if (submeshTriangles->get_Capacity() < k)
            submeshTriangles->set_Capacity(k);
        for (int32_t j = old; j < k; ++j)
            submeshTriangles->Items->At(j) =
                ro2ded::New<SubmeshTriangleStore>(instructions->Items->At(j).triangleCount);
        submeshTriangles->Count = k;
        for (int32_t j = 0; j < k; ++j)
        {
            const SubmeshInstruction& instruction = instructions->Items->At(j);
            // reuseTriangles spares only the stores that existed before; a newly made one has to
            // be filled.
            if (!(set->reuseTriangles && j < old))
            {
                SubmeshTriangleStore* store = ro2ded::NullCheck(submeshTriangles->Items->At(j));
                const bool lastSubmesh = j == k - 1;
                // Without meshes each drawn attachment is a quad, so the indices follow from the
                // first vertex and the count alone. With meshes, the slots of the submesh are
                // walked for their own triangles.
                if (!includeMeshAttachments)
                    MeshGeneratorBase::FillQuadTriangles(store->triangles, store->triangleCount, store->firstVertex,
                                                         instruction.firstVertexIndex, instruction.triangleCount,
                                                         lastSubmesh);
                else
                {
                    MeshGeneratorBase::FillTriangleIndices(store->triangles, skeleton, instruction.triangleCount,
                                                           instruction.firstVertexIndex, instruction.startSlot,
                                                           instruction.endSlot, lastSubmesh);
                    store->triangleCount = instruction.triangleCount;
                }
            }
            submeshMaterials->Add(instruction.material);
        }
        mesh->set_subMeshCount(k);
        for (int32_t j = 0; j < k; ++j)
            mesh->MeshSetSubMeshTriangles(submeshTriangles->Items->At(j)->triangles, j);
    }
    if (addTangents)
    {
        MeshGeneratorBase::EnsureTangentBuffers(tangents, tangentWork, vertices->get_Length());
        // Directions from all submeshes are gathered in tangentWork first, since WriteTangents
        // then covers the whole vertex range in one pass.
        for (int32_t j = 0; j < k; ++j)
        {
            SubmeshTriangleStore* store = submeshTriangles->Items->At(j);
            MeshGeneratorBase::SolveTangentDirections(tangentWork, store->triangles, store->triangleCount, vertices,
                                                      uvs, vertexCount);
        }
        MeshGeneratorBase::WriteTangents(tangents, tangentWork, vertexCount);
        mesh->MeshSetTangents(tangents);
    }

    // Materials: the renderer's array is rewritten only when a submesh's
    // material moved, and replaced only when the count changed.
    bool writeMaterials = true;
    // The renderer still holds the materials set with the other mesh, so an unchanged structure
    // for this mesh does not prove them right and they are compared one by one. After a structure
    // change submeshMaterials has just been refilled, and is written without comparing.
    if (!changed && rendererMaterials->get_Length() == k)
    {
        writeMaterials = false;
        for (int32_t j = 0; j < k; ++j)
        {
            if (submesh_records::MaterialId(rendererMaterials->Data()[j]) !=
                submesh_records::MaterialId(instructions->Items->At(j).material))
            {
                submeshMaterials->EnsureCapacity(k);
                for (int32_t m = 0; m < k; ++m)
                    submeshMaterials->Items->At(m) = instructions->Items->At(m).material;
                writeMaterials = true;
                break;
            }
        }
    }
    if (writeMaterials)
    {
        const int32_t count = ListCount(submeshMaterials);
        if (count != rendererMaterials->get_Length())
            rendererMaterials = System::ArrayOf<DazazEngine::Material*>::New(count);
        for (int32_t m = 0; m < count; ++m)
            rendererMaterials->Data()[m] = submeshMaterials->Items->At(m);
        meshRenderer->set_sharedMaterials(rendererMaterials);
    }

    ro2ded::NullCheck(meshFilter)->set_sharedMesh(mesh);
    // Recorded last, because the normals test and StructureDiffers above need the old contents.
    // This mesh's next turn compares against what is stored now.
    used->Set(set);
}
} // namespace SkeletalAnimation
