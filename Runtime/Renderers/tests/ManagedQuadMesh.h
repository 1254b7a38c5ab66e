#pragma once

// The quad scripts build in the rendering tests: corners at +-0.5 in the xy
// plane, two triangles, made through the managed Mesh.

#include <cstdint>

#include "managed/engine/Mesh.h"

namespace managed_quad_mesh
{
inline DazazEngine::Mesh* MakeQuad()
{
    auto* mesh = ro2ded::New<DazazEngine::Mesh>();
    auto* positions = System::ArrayOf<DazazEngine::Vector3>::New(4);
    const DazazEngine::Vector3 corners[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    for (int32_t i = 0; i < 4; ++i)
        positions->At(i) = corners[i];
    mesh->MeshSetVertices(positions);
    auto* triangles = System::ArrayOf<int32_t>::New(6);
    const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < 6; ++i)
        triangles->At(i) = indices[i];
    mesh->MeshSetTriangles(triangles);
    return mesh;
}
} // namespace managed_quad_mesh
