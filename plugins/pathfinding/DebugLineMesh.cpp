/*
 * Turns arrays of segments or points into meshes and puts each mesh on a new scene object drawn
 * with the component's material. DrawLines and DrawQuads cut their input into runs small enough
 * for one mesh, the run methods fill the vertex and index arrays, and Show builds the object. All
 * of them depend on the static instance, which BecomeInstance sets and DrawLines can also look up.
 * The created objects are not kept or returned, so each call adds to the scene and removes
 * nothing.
 */
#include "plugins/pathfinding/DebugLineMesh.h"

#include <algorithm>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Object.h"
#include "managed/engine/Renderer.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Color;
using DazazEngine::Vector3;
typedef System::ArrayOf<Vector3> Points;

namespace
{
// The two triangles of the quad whose four vertices start at `first`.
void QuadTriangles(int32_t* t, int32_t first)
{
    // Both triangles share the diagonal from first to first + 2 and turn the same way, so they
    // face the same side. A first of 4 gives 4, 5, 6 and 4, 6, 7.
    t[0] = first;
    t[1] = first + 1;
    t[2] = first + 2;
    t[3] = first;
    t[4] = first + 2;
    t[5] = first + 3;
}

// Needs a set instance and a mesh that already has its vertices and triangles, since normals and
// bounds are worked out from them.
void Show(DazazEngine::Mesh* mesh, const char* name)
{
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(name));
    auto* renderer = ro2ded::Cast<DazazEngine::MeshRenderer>(
        go->GameObjectAddComponent(System::Type::Of<DazazEngine::MeshRenderer>()));
    renderer->set_sharedMaterial(DebugLineMesh::instance->material);
    auto* filter =
        ro2ded::Cast<DazazEngine::MeshFilter>(go->GameObjectAddComponent(System::Type::Of<DazazEngine::MeshFilter>()));
    filter->set_sharedMesh(mesh);
}
} // namespace

void DebugLineMesh::DrawLines(Points* a, Points* b, System::ArrayOf<Color>* colours, float w)
{
    // Searches the scene just when no instance is known, and keeps the result for later calls.
    if (DazazEngine::Object::ObjectEqual(instance, nullptr))
        instance = DazazEngine::Object::FindObjectOfType<DebugLineMesh>();
    if (DazazEngine::Object::ObjectEqual(instance, nullptr))
        ro2ded::RaiseNullReferenceException("There is no debug line mesh component in the scene");
    ro2ded::NullCheck(a);
    ro2ded::NullCheck(b);
    ro2ded::NullCheck(colours);
    if (a->get_Length() != b->get_Length() || a->get_Length() != colours->get_Length())
    {
        GameLog::LogError(
            System::String::New("The debug line starts, ends and colours differ in length; nothing is drawn"));
        return;
    }
    // One mesh per run of segments, the last run first.
    const int32_t total = a->get_Length();
    // Dividing total - 1 rather than total avoids an empty last run when the count is an exact
    // multiple. For 6000 segments the runs start at 5416 (584 segments), 2708 and 0 (2708 each).
    // With no segments the loop still runs once and makes a mesh without vertices.
    for (int32_t from = total == 0 ? 0 : (total - 1) / kMaxSegmentsPerMesh * kMaxSegmentsPerMesh; from >= 0;
         from -= kMaxSegmentsPerMesh)
        DrawLineRun(a, b, colours, from, std::min(kMaxSegmentsPerMesh, total - from), w);
}

// Each segment becomes a box of 6 faces with 4 vertices and 6 indices apiece, hence 24 and 36.
// Faces don't share vertices, so the recalculated normals stay flat per face and the edges look
// sharp. A full run has 2708 * 24 = 64992 vertices, which 16-bit indices can still address.
void DebugLineMesh::DrawLineRun(Points* a, Points* b, System::ArrayOf<Color>* colours, int32_t from, int32_t n,
                                float w)
{
    auto* vertices = Points::New(n * 24);
    auto* triangles = System::ArrayOf<int32_t>::New(n * 36);
    auto* vertexColours = System::ArrayOf<Color>::New(n * 24);
    const float h = w / 2;
    const float lift = instance->lineLift;
    for (int32_t i = 0; i < n; ++i)
    {
        // With a start straight above its end the box grows by lineLift at both ends. Two equal
        // points therefore still give a box 0.4 high at the default lift of 0.2.
        const Vector3 s = a->Data()[from + i] + Vector3{0, lift, 0};
        const Vector3 e = b->Data()[from + i] - Vector3{0, lift, 0};
        // Corners of the square round each end, in turn round the square.
        const Vector3 off[4] = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
        // The squares lie level in x and z whichever way the segment runs, so the width is
        // measured along those axes and not across the segment.
        Vector3 sq[2][4];
        for (int32_t k = 0; k < 4; ++k)
        {
            sq[0][k] = s + off[k];
            sq[1][k] = e + off[k];
        }
        Vector3* v = vertices->Data() + 24 * i;
        // The two end faces, then the four sides.
        for (int32_t k = 0; k < 4; ++k)
        {
            v[k] = sq[0][k];
            // The end square is taken backwards, corners 3, 2, 1, 0, so that its face looks the
            // opposite way from the start's.
            v[4 + k] = sq[1][3 - k];
        }
        for (int32_t side = 0; side < 4; ++side)
        {
            // The remainder closes the ring: side 3 joins corner 3 to corner 0.
            const int32_t k0 = side, k1 = (side + 1) % 4;
            Vector3* f = v + 8 + 4 * side;
            f[0] = sq[0][k0];
            f[1] = sq[1][k0];
            f[2] = sq[1][k1];
            f[3] = sq[0][k1];
        }
        // Colours are stored per vertex, so the segment's one colour is repeated for all 24 of its
        // vertices. The source index counts from the run's start, the target index from 0.
        for (int32_t k = 0; k < 24; ++k)
            vertexColours->Data()[24 * i + k] = colours->Data()[from + i];
        // For segment 1, face 2 the indices go to 48 to 53 and refer to vertices 32 to 35.
        for (int32_t face = 0; face < 6; ++face)
            QuadTriangles(triangles->Data() + 36 * i + 6 * face, 24 * i + 4 * face);
    }
    auto* mesh = ro2ded::New<DazazEngine::Mesh>();
    mesh->set_name(System::String::New("Debug line mesh"));
    // Vertices go in first, as the triangles and colours refer to them.
    mesh->MeshSetVertices(vertices);
    mesh->MeshSetTriangles(triangles);
    mesh->MeshSetColors(vertexColours);
    Show(mesh, "Debug lines");
}

// Unlike DrawLines this does not search the scene: the component must have become the instance
// already, or an earlier DrawLines must have found it.
void DebugLineMesh::DrawQuads(Points* points, float size)
{
    if (DazazEngine::Object::ObjectEqual(instance, nullptr))
        ro2ded::RaiseNullReferenceException("There is no debug line mesh component to draw with");
    // One mesh per run of points, the last run first.
    const int32_t total = ro2ded::NullCheck(points)->get_Length();
    // Splits as DrawLines does: 16251 points give a run of one point from 16250, then a full run
    // from 0.
    for (int32_t from = total == 0 ? 0 : (total - 1) / kMaxQuadsPerMesh * kMaxQuadsPerMesh; from >= 0;
         from -= kMaxQuadsPerMesh)
        DrawQuadRun(points, from, std::min(kMaxQuadsPerMesh, total - from), size);
}

// Each point is the centre of a level square at its own height, without lineLift. No colours are
// set, so the look is left to the material.
void DebugLineMesh::DrawQuadRun(Points* points, int32_t from, int32_t n, float size)
{
    auto* vertices = Points::New(n * 4);
    auto* triangles = System::ArrayOf<int32_t>::New(n * 6);
    // size is the full side length: a size of 2 reaches 1 to each side of the point.
    const float h = size / 2;
    for (int32_t i = 0; i < n; ++i)
    {
        const Vector3 p = points->Data()[from + i];
        Vector3* v = vertices->Data() + 4 * i;
        v[0] = p + Vector3{-h, 0, -h};
        v[1] = p + Vector3{-h, 0, h};
        v[2] = p + Vector3{h, 0, h};
        v[3] = p + Vector3{h, 0, -h};
        QuadTriangles(triangles->Data() + 6 * i, 4 * i);
    }
    auto* mesh = ro2ded::New<DazazEngine::Mesh>();
    mesh->set_name(System::String::New("Debug point mesh"));
    mesh->MeshSetVertices(vertices);
    mesh->MeshSetTriangles(triangles);
    Show(mesh, "Debug points");
}

// Start is bound to BecomeInstance, so a component registers itself when the engine starts it;
// with several in the scene, the last one started is used.
void DebugLineMesh::DefineClass(ro2ded::ClassBuilder<DebugLineMesh>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "DebugLineMesh")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("material", &DebugLineMesh::material)
        .Field("lineLift", &DebugLineMesh::lineLift)
        .StaticField("instance", &DebugLineMesh::instance, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Start", &DebugLineMesh::BecomeInstance)
        .Method("BecomeInstance", &DebugLineMesh::BecomeInstance)
        .Method("DrawLines", &DebugLineMesh::DrawLines)
        .Method("DrawQuads", &DebugLineMesh::DrawQuads);
}
} // namespace Pathfinding
