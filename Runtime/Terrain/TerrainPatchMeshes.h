#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Vector3f.h"

class Mesh;
class TerrainData;
struct SharedMeshData;

// The finest patches of a terrain as geometry for other subsystems, row by
// row (y outer, x inner), each 17 x 17 vertices with every edge unstitched.
namespace TerrainPatchMeshes
{
// Hidden meshes (position, normal, first texture coordinate) named
// "<data name>[x][y]", owned by the caller; out is replaced.
void Create(TerrainData& data, const Vector3f& position, dynamic_array<Mesh*>& out);
// Position-only shared data (terrain space) of the patches whose world
// bounds meet box, one reference each for the caller; out is replaced.
void Collect(TerrainData& data, const Vector3f& position, const AABB& box, dynamic_array<SharedMeshData*>& out);
} // namespace TerrainPatchMeshes
