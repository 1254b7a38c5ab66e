#pragma once

#include <cstddef>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector4f.h"

class Mesh;

// One input of a combination: a mesh (optionally with a mesh that supplies
// some of its channels), the sub-mesh to take, its placement and its
// lightmap scale-offsets for texture sets 1 and 2. The vertex offset is used
// only where the caller placed the vertices itself (static batching).
struct CombineRecord
{
    Mesh* mesh = nullptr;
    Mesh* additionalStreamsMesh = nullptr;
    int subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    Vector4f lightmapScaleOffset = Vector4f(1, 1, 0, 0);
    Vector4f realtimeLightmapScaleOffset = Vector4f(1, 1, 0, 0);
    int vertexOffset = 0;
};

// The most vertices a combination may have: its indices are 16 bits wide.
constexpr size_t kMaxCombinedVertexCount = 65535;

// Rebuilds destination from the usable records: vertices (transformed when
// useMatrices), then their sub-meshes merged into one or kept one each, then
// bounds. A destination among the inputs, an unreadable destination or a
// result beyond kMaxCombinedVertexCount is refused with an error and leaves
// the destination untouched; unusable inputs are skipped with a warning.
// Returns whether the destination was rebuilt.
bool CombineMeshes(const CombineRecord* records, size_t count, Mesh& destination, bool mergeSubMeshes,
                   bool useMatrices);

// The two halves, for callers that screened the records themselves. The
// vertex half names the destination when name is not null.
void CombineMeshVertices(const CombineRecord* records, size_t count, const char* name, Mesh& destination,
                         bool useMatrices);
void CombineMeshIndices(const CombineRecord* records, size_t count, Mesh& destination, bool mergeSubMeshes,
                        bool useRecordVertexOffsets);

// Appends the record's sub-mesh triangles, offset by its base vertex, to out
// (reversed for a mirroring transform); the running offset grows by the
// mesh's vertex count. Returns the number appended.
size_t GetCombineRecordTriangles(const CombineRecord& record, bool useRecordVertexOffset, UInt32& runningOffset,
                                 dynamic_array<UInt32>& scratch, dynamic_array<UInt16>& out);
