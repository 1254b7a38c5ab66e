/*
 * Holds a mesh as vertices and triangles together with a matrix and bounds, and can work out the
 * bounds from the transformed vertices.
 */
#include "plugins/pathfinding/ExtraMesh.h"

#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
// Takes the bounds as given and leaves matrix at its default.
ExtraMesh::ExtraMesh(System::ArrayOf<DazazEngine::Vector3>* v, System::ArrayOf<int32_t>* t, DazazEngine::Bounds b)
    : vertices(v), triangles(t), bounds(b)
{
}

ExtraMesh::ExtraMesh(System::ArrayOf<DazazEngine::Vector3>* v, System::ArrayOf<int32_t>* t, DazazEngine::Bounds b,
                     DazazEngine::Matrix4x4 m)
    : vertices(v), triangles(t), bounds(b), matrix(m)
{
}

// Call again after changing the vertices or matrix, as nothing here updates the bounds by itself.
// It needs at least one vertex, and counts vertices that no triangle uses.
void ExtraMesh::RecalculateBounds()
{
    auto* v = ro2ded::NullCheck(vertices);
    const DazazEngine::Vector3 first = matrix.Matrix4x4MultiplyPoint3x4(v->At(0));
    DazazEngine::Bounds box{};
    // Starts from the first vertex with no size; an empty default box would pull the origin into
    // the result. A mesh of one vertex keeps size zero.
    box.BoundsConstruct(first, DazazEngine::Vector3{0, 0, 0});
    for (int32_t i = 1; i < v->get_Length(); ++i)
        box.Encapsulate(matrix.Matrix4x4MultiplyPoint3x4(v->Data()[i]));
    bounds = box;
}

void ExtraMesh::DefineClass(ro2ded::ClassBuilder<ExtraMesh>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "ExtraMesh")
        .Field("original", &ExtraMesh::original)
        .Field("area", &ExtraMesh::area)
        .Field("vertices", &ExtraMesh::vertices)
        .Field("triangles", &ExtraMesh::triangles)
        .Field("bounds", &ExtraMesh::bounds)
        .Field("matrix", &ExtraMesh::matrix)
        .ConstructorBody(&ExtraMesh::Construct)
        .ConstructorBody(&ExtraMesh::ConstructWithMatrix)
        .Method("RecalculateBounds", &ExtraMesh::RecalculateBounds);
}
} // namespace Pathfinding
