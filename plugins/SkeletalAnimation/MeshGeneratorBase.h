/*
 * Declares the buffers and fill steps shared by the mesh generators, together with the per-submesh
 * index store. Derived generators keep their vertex data in the fields here and pass those fields
 * by reference to the static functions, which may replace an array with a longer one. A caller
 * must therefore go on with the field after the call and not with a pointer saved before it.
 */
#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

namespace SkeletalAnimation
{
struct Skeleton;
struct SubmeshInstruction;

// The "empty" bounds a fill starts from: the first vertex written replaces
// both corners.
constexpr float kEmptyBoundsMin = 2147483648.0f;
// The pair is inverted, minimum above maximum, so it is not a usable box until a vertex has been
// written.
constexpr float kEmptyBoundsMax = -2147483648.0f;

// One submesh's index buffer and what it was last filled for.
struct SubmeshTriangleStore : System::Object
{
    System::ArrayOf<int32_t>* triangles = nullptr;
    // Number of indices in use, three per triangle. It can be smaller than the array's length,
    // whose remaining entries are zero.
    int32_t triangleCount = 0;
    // Vertex indices start at 0, so -1 matches no real first vertex and marks a store not yet
    // filled.
    int32_t firstVertex = -1;

    explicit SubmeshTriangleStore(int32_t count) : triangles(System::ArrayOf<int32_t>::New(count)) {}

    static void DefineClass(ro2ded::ClassBuilder<SubmeshTriangleStore>& c);
};

// Where posed attachments become vertex, colour, texture-coordinate and index
// data. The fill operations keep no state: the caller owns every buffer and
// gets back the ones that had to grow. Buffers only grow, so a steady pose
// allocates nothing frame to frame.
struct MeshGeneratorBase : System::Object
{
    typedef System::ArrayOf<DazazEngine::Vector3> Vector3Array;
    typedef System::ArrayOf<DazazEngine::Vector2> Vector2Array;
    typedef System::ArrayOf<DazazEngine::Vector4> Vector4Array;
    typedef System::ArrayOf<DazazEngine::Color32> Color32Array;
    typedef System::ArrayOf<float> FloatArray;
    typedef System::ArrayOf<int32_t> IntArray;

    bool premultiplyVertexColors = false;
    bool addNormals = false;
    bool addTangents = false;
    // Scratch for world positions as x, y pairs. FillVertexData replaces it when a mesh needs more
    // room.
    FloatArray* tempVertices = nullptr;
    // Positions, colours and texture coordinates are allocated together by EnsureVertexCapacity
    // and share one length, which can exceed the vertices in use.
    Vector3Array* vertices = nullptr;
    Color32Array* colors = nullptr;
    Vector2Array* uvs = nullptr;
    Vector3Array* normals = nullptr;
    Vector4Array* tangents = nullptr;
    // Two directions per vertex: those along u first, then those along v.
    Vector2Array* tangentWork = nullptr;

    // Eight floats hold the four corners of a region, which FillVertexData expects to find room
    // for.
    MeshGeneratorBase() : tempVertices(FloatArray::New(8)) {}

    bool get_PremultiplyVertexColors() { return premultiplyVertexColors; }
    void set_PremultiplyVertexColors(bool value) { premultiplyVertexColors = value; }
    bool get_AddNormals() { return addNormals; }
    void set_AddNormals(bool value) { addNormals = value; }
    bool get_AddTangents() { return addTangents; }
    void set_AddTangents(bool value) { addTangents = value; }

    // Returns true if the arrays were replaced, false if the old ones were long enough.
    static bool EnsureVertexCapacity(int32_t vertexCount, Vector3Array*& vertices, Vector2Array*& uvs,
                                     Color32Array*& colors);
    static bool EnsureSubmeshBuffers(ItemArrayList<SubmeshTriangleStore*>* stores, int32_t submeshCount,
                                     System::ArrayOf<SubmeshInstruction>* instructions);
    // vertexIndex and the bounds carry on from one call to the next, so set them once before the
    // first call of a frame.
    static void FillVertexData(Skeleton* skeleton, int32_t startSlot, int32_t endSlot, float zSpacing, bool premultiply,
                               Vector3Array* vertices, Vector2Array* uvs, Color32Array* colors, int32_t& vertexIndex,
                               FloatArray*& tempVertices, DazazEngine::Vector3& boundsMin,
                               DazazEngine::Vector3& boundsMax, bool includeMeshes);
    static void FillTriangleIndices(IntArray*& triangles, Skeleton* skeleton, int32_t triangleCount,
                                    int32_t firstVertex, int32_t startSlot, int32_t endSlot, bool isLastSubmesh);
    static void FillQuadTriangles(IntArray*& triangles, int32_t& storedTriangleCount, int32_t& storedFirstVertex,
                                  int32_t firstVertex, int32_t triangleCount, bool isLastSubmesh);
    static DazazEngine::Bounds BoundsFromMinMax(DazazEngine::Vector3 boundsMin, DazazEngine::Vector3 boundsMax);
    void ApplyNormals(DazazEngine::Mesh* mesh, int32_t vertexCount);
    static void EnsureTangentBuffers(Vector4Array*& tangents, Vector2Array*& tangentWork, int32_t vertexCount);
    static void SolveTangentDirections(Vector2Array* tangentWork, IntArray* triangles, int32_t triangleCount,
                                       Vector3Array* vertices, Vector2Array* uvs, int32_t vertexCount);
    // Run this after SolveTangentDirections has covered all submeshes, with the same vertexCount.
    static void WriteTangents(Vector4Array* tangents, Vector2Array* tangentWork, int32_t vertexCount);

    static void DefineClass(ro2ded::ClassBuilder<MeshGeneratorBase>& c);
};
} // namespace SkeletalAnimation
