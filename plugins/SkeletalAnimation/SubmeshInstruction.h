#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/InstancePool.h"
#include "gamebase/GenericInstances/ItemArrayList.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/ValueTypes.h"

namespace SkeletalAnimation
{
struct Skeleton;
struct Attachment;

// One submesh: a run of draw-order slots drawn with one material.
struct SubmeshInstruction
{
    Skeleton* skeleton = nullptr;
    int32_t startSlot = 0;
    int32_t endSlot = 0;
    DazazEngine::Material* material = nullptr;
    int32_t triangleCount = 0;
    int32_t vertexCount = 0;
    int32_t firstVertexIndex = 0;
    bool forceSeparate = false;

    int32_t get_SlotCount() const { return endSlot - startSlot; }

    // Value equality field by field: the padding after the flag is never
    // written on purpose, so equal instructions may differ in it.
    bool operator==(const SubmeshInstruction& other) const
    {
        return skeleton == other.skeleton && ro2ded::ValueEquals(material, other.material) &&
               startSlot == other.startSlot && endSlot == other.endSlot && triangleCount == other.triangleCount &&
               vertexCount == other.vertexCount && firstVertexIndex == other.firstVertexIndex &&
               forceSeparate == other.forceSeparate;
    }

    static void DefineClass(ro2ded::ClassBuilder<SubmeshInstruction>& c);
};
// Copied whole into and out of the lists' item arrays.
static_assert(sizeof(SubmeshInstruction) == 40);

// What a generator hands back: its mesh and one material per submesh. Both
// belong to the generator and are rewritten by its later calls.
struct MeshAndMaterials
{
    DazazEngine::Mesh* mesh = nullptr;
    System::ArrayOf<DazazEngine::Material*>* materials = nullptr;

    MeshAndMaterials() = default;
    MeshAndMaterials(DazazEngine::Mesh* mesh_, System::ArrayOf<DazazEngine::Material*>* materials_)
        : mesh(mesh_), materials(materials_)
    {
    }

    static void DefineClass(ro2ded::ClassBuilder<MeshAndMaterials>& c);
};

// The full description of one submeshed mesh.
struct MeshInstructionSet : System::Object
{
    ItemArrayList<SubmeshInstruction>* submeshInstructions = nullptr;
    ItemArrayList<Attachment*>* attachments = nullptr;
    int32_t vertexCount = -1;

    MeshInstructionSet();

    // Puts each instruction's material at its index; the same array comes
    // back when its length already matches.
    static System::ArrayOf<DazazEngine::Material*>* UpdateMaterials(ItemArrayList<SubmeshInstruction>* instructions,
                                                                    System::ArrayOf<DazazEngine::Material*>* materials);
    System::ArrayOf<DazazEngine::Material*>* UpdateMaterials(System::ArrayOf<DazazEngine::Material*>* materials)
    {
        return UpdateMaterials(submeshInstructions, materials);
    }

    static void DefineClass(ro2ded::ClassBuilder<MeshInstructionSet>& c);
};

// Every skeleton mesh of the system comes from here.
struct SkeletonMeshFactory : System::Object
{
    static DazazEngine::Mesh* CreateDynamicMesh();
    static void DefineClass(ro2ded::ClassBuilder<SkeletonMeshFactory>& c);
};

namespace submesh_records
{
// Copies a list's items into a kept list, reusing its storage.
template <typename T> void CopyItems(ItemArrayList<T>* target, ItemArrayList<T>* source)
{
    target->Clear(false);
    target->GrowIfNeeded(source->get_Capacity());
    // The source checks its own count; the target's is set once the copy
    // went through.
    source->CopyTo(target->Items);
    target->Count = source->Count;
}

// Materials match by engine instance id; two missing ones are the same.
int32_t MaterialId(DazazEngine::Material* material);
bool StructureDiffers(ItemArrayList<Attachment*>* attachmentsUsed, ItemArrayList<SubmeshInstruction>* instructionsUsed,
                      ItemArrayList<Attachment*>* attachments, ItemArrayList<SubmeshInstruction>* instructions);
void UploadVertices(DazazEngine::Mesh* mesh, System::ArrayOf<DazazEngine::Vector3>* vertices,
                    System::ArrayOf<DazazEngine::Vector2>* uvs, System::ArrayOf<DazazEngine::Color32>* colors);
} // namespace submesh_records

// An engine mesh with what it was last built from, so the build two frames
// later can tell whether the triangles must be uploaded again.
struct GeneratorMesh : System::Object
{
    DazazEngine::Mesh* mesh = nullptr;
    ItemArrayList<Attachment*>* attachmentsUsed = nullptr;
    ItemArrayList<SubmeshInstruction>* instructionsUsed = nullptr;

    GeneratorMesh();
    void Set(System::ArrayOf<DazazEngine::Vector3>* vertices, System::ArrayOf<DazazEngine::Vector2>* uvs,
             System::ArrayOf<DazazEngine::Color32>* colors, MeshInstructionSet* instructionSet);
    bool StructureDiffers(MeshInstructionSet* instructionSet);
    void Dispose();

    static void DefineClass(ro2ded::ClassBuilder<GeneratorMesh>& c);
};

// The range generator's record: the same, given the two lists directly.
struct RangeGeneratorMesh : System::Object
{
    DazazEngine::Mesh* mesh = nullptr;
    ItemArrayList<Attachment*>* attachmentsUsed = nullptr;
    ItemArrayList<SubmeshInstruction>* instructionsUsed = nullptr;

    RangeGeneratorMesh();
    void Set(System::ArrayOf<DazazEngine::Vector3>* vertices, System::ArrayOf<DazazEngine::Vector2>* uvs,
             System::ArrayOf<DazazEngine::Color32>* colors, ItemArrayList<Attachment*>* attachments,
             ItemArrayList<SubmeshInstruction>* instructions);
    bool StructureDiffers(ItemArrayList<Attachment*>* attachments, ItemArrayList<SubmeshInstruction>* instructions);

    static void DefineClass(ro2ded::ClassBuilder<RangeGeneratorMesh>& c);
};

// Two meshes used in turn, one per frame.
struct AlternatingMeshPair : System::Object
{
    DazazEngine::Mesh* first = nullptr;
    DazazEngine::Mesh* second = nullptr;
    bool usingFirst = false;

    AlternatingMeshPair();
    DazazEngine::Mesh* GetNext()
    {
        usingFirst = !usingFirst;
        return usingFirst ? first : second;
    }

    static void DefineClass(ro2ded::ClassBuilder<AlternatingMeshPair>& c);
};

typedef DoubleBuffer<GeneratorMesh> GeneratorMeshPair;
typedef DoubleBuffer<RangeGeneratorMesh> RangeGeneratorMeshPair;
} // namespace SkeletalAnimation
