#pragma once

#include <cstdint>

#include "plugins/SkeletalAnimation/MeshGeneratorBase.h"
#include "plugins/SkeletalAnimation/SubmeshInstruction.h"

namespace SkeletalAnimation
{
struct Skeleton;
struct Slot;

// The whole draw order as one submesh, uniformly scaled.
struct SingleMeshGenerator : MeshGeneratorBase
{
    float scale = 1.0f;
    float zSpacing = 0.0f;
    DazazEngine::Mesh* lastGeneratedMesh = nullptr;
    AlternatingMeshPair* meshPair = nullptr;
    IntArray* triangles = nullptr;

    SingleMeshGenerator();

    float get_Scale() { return scale; }
    void set_Scale(float value) { scale = value; }
    float get_ZSpacing() { return zSpacing; }
    void set_ZSpacing(float value) { zSpacing = value; }
    DazazEngine::Mesh* get_LastGeneratedMesh() { return lastGeneratedMesh; }

    DazazEngine::Mesh* GenerateMesh(Skeleton* skeleton);

    static void DefineClass(ro2ded::ClassBuilder<SingleMeshGenerator>& c);
};

// One submesh per run of equal material, split at separator slots; the
// triangles are uploaded only when the structure changed.
struct SubmeshedMeshGenerator : MeshGeneratorBase
{
    ItemArrayList<Slot*>* separators = nullptr;
    float zSpacing = 0.0f;
    GeneratorMeshPair* generatorMeshes = nullptr;
    MeshInstructionSet* currentInstructions = nullptr;
    ItemArrayList<SubmeshTriangleStore*>* submeshTriangles = nullptr;
    System::ArrayOf<DazazEngine::Material*>* sharedMaterials = nullptr;

    SubmeshedMeshGenerator();

    ItemArrayList<Slot*>* get_Separators() { return separators; }
    float get_ZSpacing() { return zSpacing; }
    void set_ZSpacing(float value) { zSpacing = value; }

    MeshInstructionSet* GenerateInstruction(Skeleton* skeleton);
    MeshAndMaterials GenerateMesh(MeshInstructionSet* instructionSet);
    void Dispose();

    static void DefineClass(ro2ded::ClassBuilder<SubmeshedMeshGenerator>& c);
};

// A mesh from a range of submesh instructions made elsewhere.
struct RangeMeshGenerator : MeshGeneratorBase
{
    float zSpacing = 0.0f;
    RangeGeneratorMeshPair* generatorMeshes = nullptr;
    ItemArrayList<SubmeshInstruction>* currentInstructions = nullptr;
    ItemArrayList<Attachment*>* attachments = nullptr;
    ItemArrayList<SubmeshTriangleStore*>* submeshTriangles = nullptr;
    System::ArrayOf<DazazEngine::Material*>* sharedMaterials = nullptr;

    RangeMeshGenerator();

    float get_ZSpacing() { return zSpacing; }
    void set_ZSpacing(float value) { zSpacing = value; }

    MeshAndMaterials GenerateMesh(ItemArrayList<SubmeshInstruction>* instructions, int32_t startSubmesh,
                                  int32_t endSubmesh, float scale);

    static void DefineClass(ro2ded::ClassBuilder<RangeMeshGenerator>& c);
};

namespace mesh_generators
{
// Vertex and index counts of a drawn attachment (region or mesh); false for
// anything else, which draws nothing.
bool DrawnCounts(Attachment* attachment, int32_t& vertexCount, int32_t& triangleCount);
// The slot at a place in the skeleton's draw order (null checks and an index
// error, never a read past the list).
Slot* DrawOrderSlot(Skeleton* skeleton, int32_t index);
} // namespace mesh_generators
} // namespace SkeletalAnimation
