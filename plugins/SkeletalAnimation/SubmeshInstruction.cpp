/*
 * Keeps the records that let a mesh generator reuse engine meshes and skip triangle uploads. A
 * mesh is described by a list of attachments and a list of submesh instructions. StructureDiffers
 * compares that description with the one a mesh record kept from its last Set; Set then uploads
 * the vertex data and copies the new description in. The comparison has to come before Set, since
 * afterwards the record equals the new description. Engine meshes come from one factory method,
 * and the DefineClass functions enter each type in the class records.
 */
#include "plugins/SkeletalAnimation/SubmeshInstruction.h"

#include "managed/engine/Application.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/Attachment.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
namespace
{
// Not saved in the editor, not saved in builds.
constexpr int32_t kSkeletonMeshHideFlags = 20;

// The loops here read Items->Data() by index, so this check stands in for a bounds test on each
// item. Items may be longer than Count: Count 3 with 8 slots passes, Count 9 with 8 slots raises
// the index error.
template <typename T> int32_t CheckedCount(ItemArrayList<T>* list)
{
    ro2ded::NullCheck(list);
    if (list->Count < 0 || list->Count > ro2ded::NullCheck(list->Items)->get_Length())
        ro2ded::RaiseIndexOutOfRangeException();
    return list->Count;
}
} // namespace

void SubmeshInstruction::DefineClass(ro2ded::ClassBuilder<SubmeshInstruction>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SubmeshInstruction")
        .Field("skeleton", &SubmeshInstruction::skeleton)
        .Field("startSlot", &SubmeshInstruction::startSlot)
        .Field("endSlot", &SubmeshInstruction::endSlot)
        .Field("material", &SubmeshInstruction::material)
        .Field("triangleCount", &SubmeshInstruction::triangleCount)
        .Field("vertexCount", &SubmeshInstruction::vertexCount)
        .Field("firstVertexIndex", &SubmeshInstruction::firstVertexIndex)
        .Field("forceSeparate", &SubmeshInstruction::forceSeparate)
        .Method("get_SlotCount", &SubmeshInstruction::get_SlotCount);
}

void MeshAndMaterials::DefineClass(ro2ded::ClassBuilder<MeshAndMaterials>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "MeshAndMaterials")
        .Field("mesh", &MeshAndMaterials::mesh)
        .Field("materials", &MeshAndMaterials::materials);
}

// Both lists exist from the start, empty, while vertexCount keeps its initial -1 until the set is
// filled.
MeshInstructionSet::MeshInstructionSet()
    : submeshInstructions(ro2ded::New<ItemArrayList<SubmeshInstruction>>()),
      attachments(ro2ded::New<ItemArrayList<Attachment*>>())
{
}

System::ArrayOf<DazazEngine::Material*>*
MeshInstructionSet::UpdateMaterials(ItemArrayList<SubmeshInstruction>* instructions,
                                    System::ArrayOf<DazazEngine::Material*>* materials)
{
    const int32_t n = CheckedCount(instructions);
    // The array is replaced, not resized: 3 instructions with an array of 2 give a new array of 3,
    // so the caller has to keep the returned pointer. An array of 3 is overwritten in place, and
    // whoever still holds it sees the new materials.
    if (materials == nullptr || materials->get_Length() != n)
        materials = System::ArrayOf<DazazEngine::Material*>::New(n);
    for (int32_t i = 0; i < n; ++i)
        materials->Data()[i] = instructions->Items->Data()[i].material;
    return materials;
}

void MeshInstructionSet::DefineClass(ro2ded::ClassBuilder<MeshInstructionSet>& c)
{
    // UpdateMaterials names a static and an instance overload; the typed pointer picks the
    // instance one, which uses the set's own instructions.
    System::ArrayOf<DazazEngine::Material*>* (MeshInstructionSet::*own)(System::ArrayOf<DazazEngine::Material*>*) =
        &MeshInstructionSet::UpdateMaterials;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "MeshInstructionSet")
        .Field("submeshInstructions", &MeshInstructionSet::submeshInstructions)
        .Field("attachments", &MeshInstructionSet::attachments)
        .Field("vertexCount", &MeshInstructionSet::vertexCount)
        .Method("UpdateMaterials", own);
}

DazazEngine::Mesh* SkeletonMeshFactory::CreateDynamicMesh()
{
    DazazEngine::Mesh* mesh = ro2ded::New<DazazEngine::Mesh>();
    mesh->MarkDynamic();
    mesh->set_name(System::String::New("Skeleton Mesh"));
    mesh->set_hideFlags(kSkeletonMeshHideFlags);
    return mesh;
}

void SkeletonMeshFactory::DefineClass(ro2ded::ClassBuilder<SkeletonMeshFactory>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonMeshFactory")
        .Method("CreateDynamicMesh", &SkeletonMeshFactory::CreateDynamicMesh);
}

namespace submesh_records
{
// Null becomes 0 before the engine is asked, so a missing material can be compared like any other.
int32_t MaterialId(DazazEngine::Material* material)
{
    return material == nullptr ? 0 : DazazEngine::Object::ObjectGetInstanceID(material);
}

// Returns true at the first difference. Attachments match only as the same object in the same
// position, so A, B against B, A differs. For instructions, skeleton and forceSeparate are left
// out, which makes this test looser than SubmeshInstruction's operator==.
bool StructureDiffers(ItemArrayList<Attachment*>* attachmentsUsed, ItemArrayList<SubmeshInstruction>* instructionsUsed,
                      ItemArrayList<Attachment*>* attachments, ItemArrayList<SubmeshInstruction>* instructions)
{
    const int32_t attachmentCount = CheckedCount(attachments);
    if (attachmentCount != CheckedCount(attachmentsUsed))
        return true;
    const int32_t instructionCount = CheckedCount(instructions);
    if (instructionCount != CheckedCount(instructionsUsed))
        return true;
    // Equal counts were established above, so one index can walk both item arrays.
    for (int32_t i = 0; i < attachmentCount; ++i)
        if (attachments->Items->Data()[i] != attachmentsUsed->Items->Data()[i])
            return true;
    for (int32_t i = 0; i < instructionCount; ++i)
    {
        // Slots 0-3 and 3-5 regrouped as 0-2 and 2-5 keep the count at 2 but differ at i = 0,
        // where endSlot is 2 against 3.
        const SubmeshInstruction& a = instructions->Items->Data()[i];
        const SubmeshInstruction& b = instructionsUsed->Items->Data()[i];
        if (a.startSlot != b.startSlot || a.endSlot != b.endSlot || a.triangleCount != b.triangleCount ||
            a.vertexCount != b.vertexCount || a.firstVertexIndex != b.firstVertexIndex ||
            MaterialId(a.material) != MaterialId(b.material))
            return true;
    }
    return false;
}

// Only per-vertex data goes in here. Triangles are not touched, so a caller that found a
// structural difference has to set them itself.
void UploadVertices(DazazEngine::Mesh* mesh, System::ArrayOf<DazazEngine::Vector3>* vertices,
                    System::ArrayOf<DazazEngine::Vector2>* uvs, System::ArrayOf<DazazEngine::Color32>* colors)
{
    ro2ded::NullCheck(mesh);
    mesh->MeshSetVertices(vertices);
    mesh->MeshSetUVs(uvs);
    mesh->MeshSetColors32(colors);
}
} // namespace submesh_records

// A new record holds empty lists, so StructureDiffers is true for the first description with
// anything in it, but false for an empty one.
GeneratorMesh::GeneratorMesh()
    : mesh(SkeletonMeshFactory::CreateDynamicMesh()), attachmentsUsed(ro2ded::New<ItemArrayList<Attachment*>>()),
      instructionsUsed(ro2ded::New<ItemArrayList<SubmeshInstruction>>())
{
}

void GeneratorMesh::Set(System::ArrayOf<DazazEngine::Vector3>* vertices, System::ArrayOf<DazazEngine::Vector2>* uvs,
                        System::ArrayOf<DazazEngine::Color32>* colors, MeshInstructionSet* instructionSet)
{
    ro2ded::NullCheck(instructionSet);
    submesh_records::UploadVertices(mesh, vertices, uvs, colors);
    // The items are copied because a set may be refilled for the next build: a kept pointer would
    // then compare the set with itself and report no difference.
    submesh_records::CopyItems(attachmentsUsed, instructionSet->attachments);
    submesh_records::CopyItems(instructionsUsed, instructionSet->submeshInstructions);
}

bool GeneratorMesh::StructureDiffers(MeshInstructionSet* instructionSet)
{
    ro2ded::NullCheck(instructionSet);
    return submesh_records::StructureDiffers(attachmentsUsed, instructionsUsed, instructionSet->attachments,
                                             instructionSet->submeshInstructions);
}

void GeneratorMesh::Dispose()
{
    // The mesh pointer is not cleared by this method, so a repeated call depends on this test to
    // skip a mesh the engine no longer counts as live.
    if (!DazazEngine::Object::ObjectToBool(mesh))
        return;
    // Immediate destruction is limited to the editor outside play mode; play mode in the editor
    // and a built player both take Destroy with no added delay.
    if (DazazEngine::Application::get_isEditor() && !DazazEngine::Application::get_isPlaying())
        DazazEngine::Object::DestroyImmediate(mesh, false);
    else
        DazazEngine::Object::Destroy(mesh, 0.0f);
}

void GeneratorMesh::DefineClass(ro2ded::ClassBuilder<GeneratorMesh>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "GeneratorMesh")
        .Field("mesh", &GeneratorMesh::mesh)
        .Field("attachmentsUsed", &GeneratorMesh::attachmentsUsed)
        .Field("instructionsUsed", &GeneratorMesh::instructionsUsed)
        .Method("Set", &GeneratorMesh::Set)
        .Method("StructureDiffers", &GeneratorMesh::StructureDiffers)
        .Method("Dispose", &GeneratorMesh::Dispose);
}

RangeGeneratorMesh::RangeGeneratorMesh()
    : mesh(SkeletonMeshFactory::CreateDynamicMesh()), attachmentsUsed(ro2ded::New<ItemArrayList<Attachment*>>()),
      instructionsUsed(ro2ded::New<ItemArrayList<SubmeshInstruction>>())
{
}

// Works like GeneratorMesh::Set. Instructions are copied by value but attachments as pointers, so
// a later change inside an attachment does not show up in StructureDiffers.
void RangeGeneratorMesh::Set(System::ArrayOf<DazazEngine::Vector3>* vertices,
                             System::ArrayOf<DazazEngine::Vector2>* uvs, System::ArrayOf<DazazEngine::Color32>* colors,
                             ItemArrayList<Attachment*>* attachments, ItemArrayList<SubmeshInstruction>* instructions)
{
    submesh_records::UploadVertices(mesh, vertices, uvs, colors);
    submesh_records::CopyItems(attachmentsUsed, ro2ded::NullCheck(attachments));
    submesh_records::CopyItems(instructionsUsed, ro2ded::NullCheck(instructions));
}

bool RangeGeneratorMesh::StructureDiffers(ItemArrayList<Attachment*>* attachments,
                                          ItemArrayList<SubmeshInstruction>* instructions)
{
    return submesh_records::StructureDiffers(attachmentsUsed, instructionsUsed, attachments, instructions);
}

void RangeGeneratorMesh::DefineClass(ro2ded::ClassBuilder<RangeGeneratorMesh>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "RangeGeneratorMesh")
        .Field("mesh", &RangeGeneratorMesh::mesh)
        .Field("attachmentsUsed", &RangeGeneratorMesh::attachmentsUsed)
        .Field("instructionsUsed", &RangeGeneratorMesh::instructionsUsed)
        .Method("Set", &RangeGeneratorMesh::Set)
        .Method("StructureDiffers", &RangeGeneratorMesh::StructureDiffers);
}

// usingFirst starts false and GetNext flips it before choosing, so the calls give first, second,
// first and so on. With two meshes, one can be refilled while the other keeps the content of the
// turn before.
AlternatingMeshPair::AlternatingMeshPair()
    : first(SkeletonMeshFactory::CreateDynamicMesh()), second(SkeletonMeshFactory::CreateDynamicMesh())
{
}

void AlternatingMeshPair::DefineClass(ro2ded::ClassBuilder<AlternatingMeshPair>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AlternatingMeshPair")
        .Field("first", &AlternatingMeshPair::first, ro2ded::kFieldPrivate)
        .Field("second", &AlternatingMeshPair::second, ro2ded::kFieldPrivate)
        .Field("usingFirst", &AlternatingMeshPair::usingFirst, ro2ded::kFieldPrivate)
        .Method("GetNext", &AlternatingMeshPair::GetNext);
}
} // namespace SkeletalAnimation
