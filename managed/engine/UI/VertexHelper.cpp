/*
 * Collects UI vertices and triangles in nine pooled lists and copies them into a mesh. The
 * constructor borrows the lists, the Add methods append, PopulateUIVertex and SetUIVertex read and
 * replace single vertices, FillMesh writes the result out and Dispose gives the lists back. The
 * eight vertex lists are parallel: index i in each describes the same vertex, and m_Indices refers
 * to those positions. FillMesh leaves the lists as they are, so Clear has to come before building
 * another shape with the same helper.
 */
#include "managed/engine/UI/VertexHelper.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/UI/ObjectPool.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/IDisposable.h"

namespace DazazEngine::UI
{
VertexHelper::VertexHelper()
    : m_Positions(ListPool<Vector3>::Get()), m_Colors(ListPool<Color32>::Get()), m_Uv0S(ListPool<Vector2>::Get()),
      m_Uv1S(ListPool<Vector2>::Get()), m_Uv2S(ListPool<Vector2>::Get()), m_Uv3S(ListPool<Vector2>::Get()),
      m_Normals(ListPool<Vector3>::Get()), m_Tangents(ListPool<Vector4>::Get()), m_Indices(ListPool<int32_t>::Get())
{
}

// Delegates first so that the lists exist by the time the mesh is copied into them.
VertexHelper::VertexHelper(Mesh* m) : VertexHelper()
{
    ConstructFromMesh(m);
}

// Appends without clearing and copies the indices unshifted, so they match the vertices just when
// the lists start out empty. The indices come from submesh 0 alone.
void VertexHelper::ConstructFromMesh(Mesh* m)
{
    ro2ded::NullCheck(m);
    m_Positions->AddRange(m->MeshGetVertices());
    m_Colors->AddRange(m->MeshGetColors32());
    m_Uv0S->AddRange(m->MeshGetUVs());
    m_Uv1S->AddRange(m->MeshGetUV2());
    m_Uv2S->AddRange(m->MeshGetUV3());
    m_Uv3S->AddRange(m->MeshGetUV4());
    m_Normals->AddRange(m->MeshGetNormals());
    m_Tangents->AddRange(m->MeshGetTangents());
    m_Indices->AddRange(m->MeshGetIndices(0));
}

void VertexHelper::Clear()
{
    ro2ded::NullCheck(m_Positions)->Clear();
    ro2ded::NullCheck(m_Colors)->Clear();
    ro2ded::NullCheck(m_Uv0S)->Clear();
    ro2ded::NullCheck(m_Uv1S)->Clear();
    ro2ded::NullCheck(m_Uv2S)->Clear();
    ro2ded::NullCheck(m_Uv3S)->Clear();
    ro2ded::NullCheck(m_Normals)->Clear();
    ro2ded::NullCheck(m_Tangents)->Clear();
    ro2ded::NullCheck(m_Indices)->Clear();
}

int32_t VertexHelper::get_currentVertCount()
{
    return ro2ded::NullCheck(m_Positions)->get_Count();
}

// The position is read first, so an index outside 0 to count - 1 raises before the caller's vertex
// is changed. One null check stands for the eight lists because the constructor sets them together
// and Dispose clears them together.
void VertexHelper::PopulateUIVertex(UIVertex& vertex, int32_t i)
{
    vertex.position = ro2ded::NullCheck(m_Positions)->get_Item(i);
    vertex.color = m_Colors->get_Item(i);
    vertex.uv0 = m_Uv0S->get_Item(i);
    vertex.uv1 = m_Uv1S->get_Item(i);
    vertex.uv2 = m_Uv2S->get_Item(i);
    vertex.uv3 = m_Uv3S->get_Item(i);
    vertex.normal = m_Normals->get_Item(i);
    vertex.tangent = m_Tangents->get_Item(i);
}

// Replaces an existing vertex and never grows the lists. It stores uv2 and uv3 too, which the
// AddVert overloads have no parameters for or leave out.
void VertexHelper::SetUIVertex(UIVertex vertex, int32_t i)
{
    ro2ded::NullCheck(m_Positions)->set_Item(i, vertex.position);
    m_Colors->set_Item(i, vertex.color);
    m_Uv0S->set_Item(i, vertex.uv0);
    m_Uv1S->set_Item(i, vertex.uv1);
    m_Uv2S->set_Item(i, vertex.uv2);
    m_Uv3S->set_Item(i, vertex.uv3);
    m_Normals->set_Item(i, vertex.normal);
    m_Tangents->set_Item(i, vertex.tangent);
}

// Too many vertices are refused before the mesh is touched, so the mesh
// keeps what it had instead of ending up empty.
void VertexHelper::FillMesh(Mesh* mesh)
{
    ro2ded::NullCheck(mesh);
    // The comparison includes the limit: 64999 vertices pass and 65000 raise.
    if (ro2ded::NullCheck(m_Positions)->get_Count() >= kMaxVertexCount)
        ro2ded::RaiseArgumentException("Mesh can not have more than 65000 vertices");
    // Clearing drops the old triangles before the vertices change, and the vertices go in before
    // the other channels, which have to match their count, and before the triangles, which index
    // into them.
    mesh->Clear();
    mesh->MeshSetVerticesList(m_Positions);
    mesh->MeshSetColors32List(m_Colors);
    mesh->MeshSetUVsList(0, m_Uv0S);
    mesh->MeshSetUVsList(1, m_Uv1S);
    mesh->MeshSetUVsList(2, m_Uv2S);
    mesh->MeshSetUVsList(3, m_Uv3S);
    mesh->MeshSetNormalsList(m_Normals);
    mesh->MeshSetTangentsList(m_Tangents);
    mesh->MeshSetSubMeshTrianglesList(m_Indices, 0, true);
    mesh->RecalculateBounds();
}

// A second dispose raises like any use after the first, rather than handing
// null lists to the pools, whose next borrower would get one.
void VertexHelper::Dispose()
{
    ro2ded::NullCheck(m_Positions);
    // The pool is chosen by element type: positions and normals go back to the same Vector3 pool,
    // and the four uv lists to the same Vector2 pool.
    ListPool<Vector3>::Release(m_Positions);
    ListPool<Color32>::Release(m_Colors);
    ListPool<Vector2>::Release(m_Uv0S);
    ListPool<Vector2>::Release(m_Uv1S);
    ListPool<Vector2>::Release(m_Uv2S);
    ListPool<Vector2>::Release(m_Uv3S);
    ListPool<Vector3>::Release(m_Normals);
    ListPool<Vector4>::Release(m_Tangents);
    ListPool<int32_t>::Release(m_Indices);
    // A pool may lend a released list to someone else, so the pointers are dropped; a later call
    // then fails its null check instead of writing into another borrower's data.
    m_Positions = nullptr;
    m_Colors = nullptr;
    m_Uv0S = nullptr;
    m_Uv1S = nullptr;
    m_Uv2S = nullptr;
    m_Uv3S = nullptr;
    m_Normals = nullptr;
    m_Tangents = nullptr;
    m_Indices = nullptr;
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)
{
    ro2ded::NullCheck(m_Positions)->Add(position);
    ro2ded::NullCheck(m_Colors)->Add(color);
    ro2ded::NullCheck(m_Uv0S)->Add(uv0);
    ro2ded::NullCheck(m_Uv1S)->Add(uv1);
    // These two channels get a zero entry to keep their lists as long as the others; without it,
    // index i would no longer mean the same vertex there.
    ro2ded::NullCheck(m_Uv2S)->Add(Vector2{});
    ro2ded::NullCheck(m_Uv3S)->Add(Vector2{});
    ro2ded::NullCheck(m_Normals)->Add(normal);
    ro2ded::NullCheck(m_Tangents)->Add(tangent);
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0)
{
    AddVert(position, color, uv0, Vector2{}, s_DefaultNormal, s_DefaultTangent);
}

void VertexHelper::AddVert(UIVertex v)
{
    AddVert(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent);
}

// The indices are stored unchecked and may name vertices that are added later, as long as they
// exist by the time FillMesh runs.
void VertexHelper::AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2)
{
    ro2ded::NullCheck(m_Indices)->Add(idx0);
    m_Indices->Add(idx1);
    m_Indices->Add(idx2);
}

void VertexHelper::AddUIVertexQuad(System::ArrayOf<UIVertex>* verts)
{
    // Taken before the vertices are added, so the triangles refer to this quad. With 4 vertices
    // already held, the new ones are 4 to 7 and the triangles are (4, 5, 6) and (6, 7, 4), sharing
    // the diagonal from 4 to 6.
    int32_t startIndex = get_currentVertCount();
    ro2ded::NullCheck(verts);
    for (int32_t i = 0; i < 4; ++i)
    {
        // Data() is raw access, so the bound is tested by hand. Entries past the fourth are
        // ignored; an array of 3 raises at i = 3, when three vertices have already been appended.
        if (i >= verts->get_Length())
            ro2ded::RaiseIndexOutOfRangeException();
        AddVert(verts->Data()[i]);
    }
    AddTriangle(startIndex, startIndex + 1, startIndex + 2);
    AddTriangle(startIndex + 2, startIndex + 3, startIndex);
}

void VertexHelper::AddUIVertexTriangleStream(List<UIVertex>* verts)
{
    // A null list is a quiet no-op here, unlike the null array in AddUIVertexQuad, which raises.
    if (verts == nullptr)
        return;
    ro2ded::NullCheck(m_Positions);
    CanvasRenderer::CanvasRendererSplitStreams(verts, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents,
                                               m_Indices);
}

void VertexHelper::GetUIVertexStream(List<UIVertex>* stream)
{
    if (stream == nullptr)
        return;
    ro2ded::NullCheck(m_Positions);
    CanvasRenderer::CanvasRendererJoinStreams(stream, m_Positions, m_Colors, m_Uv0S, m_Uv1S, m_Normals, m_Tangents,
                                              m_Indices);
}

void VertexHelper::DefineClass(ro2ded::ClassBuilder<VertexHelper>& c)
{
    // Dispose is registered twice, by name and in the IDisposable slot, so both routes release the
    // lists. The three AddVert entries share one managed name and differ by the parameters of the
    // forwarders they point to.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "VertexHelper")
        .Implements<System::IDisposable>()
        .Field("m_Positions", &VertexHelper::m_Positions, ro2ded::kFieldPrivate)
        .Field("m_Colors", &VertexHelper::m_Colors, ro2ded::kFieldPrivate)
        .Field("m_Uv0S", &VertexHelper::m_Uv0S, ro2ded::kFieldPrivate)
        .Field("m_Uv1S", &VertexHelper::m_Uv1S, ro2ded::kFieldPrivate)
        .Field("m_Uv2S", &VertexHelper::m_Uv2S, ro2ded::kFieldPrivate)
        .Field("m_Uv3S", &VertexHelper::m_Uv3S, ro2ded::kFieldPrivate)
        .Field("m_Normals", &VertexHelper::m_Normals, ro2ded::kFieldPrivate)
        .Field("m_Tangents", &VertexHelper::m_Tangents, ro2ded::kFieldPrivate)
        .Field("m_Indices", &VertexHelper::m_Indices, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<Mesh*>()
        .Method("Clear", &VertexHelper::Clear)
        .Method("get_currentVertCount", &VertexHelper::get_currentVertCount)
        .Method("PopulateUIVertex", &VertexHelper::PopulateUIVertex)
        .Method("SetUIVertex", &VertexHelper::SetUIVertex)
        .Method("FillMesh", &VertexHelper::FillMesh)
        .Method("Dispose", &VertexHelper::Dispose)
        .Method("AddVert", &VertexHelper::AddVertFull)
        .Method("AddVert", &VertexHelper::AddVertSimple)
        .Method("AddVert", &VertexHelper::AddVertRecord)
        .Method("AddTriangle", &VertexHelper::AddTriangle)
        .Method("AddUIVertexQuad", &VertexHelper::AddUIVertexQuad)
        .Method("AddUIVertexTriangleStream", &VertexHelper::AddUIVertexTriangleStream)
        .Method("GetUIVertexStream", &VertexHelper::GetUIVertexStream)
        .Override(System::IDisposable::DisposeSlot, &VertexHelper::Dispose);
}
} // namespace DazazEngine::UI
