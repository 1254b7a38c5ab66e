/*
 * Builds the small flat meshes that the cloth tests simulate and hangs a cloth on them. Row 0
 * holds the first n vertices, so a test pins the top row by changing coefficients 0 to n - 1.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "tests/support/ObjectWorld.h"

namespace cloth_test
{
// An n x n sheet in the x-z plane at y = 0, spacing 0.1; row 0 at z = 0;
// normals up.
inline Mesh* MakeSheet(int n)
{
    Mesh* mesh = CreateObject<Mesh>();
    std::vector<Vector3f> positions, normals;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
        {
            positions.push_back(Vector3f(0.1f * float(c), 0, 0.1f * float(r)));
            normals.push_back(Vector3f(0, 1, 0));
        }
    mesh->SetVertices(positions.data(), UInt32(positions.size()));
    mesh->SetNormals(normals.data(), UInt32(normals.size()));
    std::vector<UInt32> indices;
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c + 1 < n; ++c)
        {
            const UInt32 i = UInt32(r * n + c);
            // Two triangles a cell, wound so that their edges' cross product points up like the
            // normals. For n = 3 the first cell gives 0, 3, 1 and 1, 3, 4.
            const UInt32 quad[6] = {i, i + UInt32(n), i + 1, i + 1, i + UInt32(n), i + UInt32(n) + 1};
            indices.insert(indices.end(), quad, quad + 6);
        }
    EXPECT_TRUE(mesh->SetIndices(indices.data(), UInt32(indices.size()), 0, kPrimitiveTriangles));
    return mesh;
}

// A skinned renderer drawing the mesh on the game object, then a cloth.
inline Dazaz::Cloth* AddCloth(GameObject& go, Mesh* mesh, SkinnedMeshRenderer** rendererOut = nullptr)
{
    SkinnedMeshRenderer* renderer = CreateObject<SkinnedMeshRenderer>();
    go.AddComponentInternal(renderer);
    renderer->SetMaterialCount(1);
    renderer->SetMesh(mesh);
    renderer->SetUpdateWhenOffscreen(true);
    // Added last: the cloth builds itself over the renderer's mesh as it joins the object, so both
    // must already be there.
    Dazaz::Cloth* cloth = CreateObject<Dazaz::Cloth>();
    go.AddComponentInternal(cloth);
    if (rendererOut != nullptr)
        *rendererOut = renderer;
    return cloth;
}
} // namespace cloth_test
