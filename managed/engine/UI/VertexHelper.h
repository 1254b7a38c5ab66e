/*
 * Declares the builder that holds UI geometry as separate lists per vertex channel plus one index
 * list. The lists belong to the helper from construction until Dispose, so whoever creates one has
 * to dispose it for the pools to get them back.
 */
#pragma once

#include <cstdint>

#include "managed/engine/UIVertex.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace DazazEngine
{
// Used here through pointers alone, so a forward declaration is enough; the .cpp includes the full
// type.
struct Mesh;
}

namespace DazazEngine::UI
{
// The scratch mesh builder of UI rebuilds: nine parallel lists borrowed
// from the list pools, so a rebuild allocates nothing once they are warm.
struct VertexHelper : System::Object
{
    template <typename T> using List = System::Collections::Generic::List<T>;

    List<Vector3>* m_Positions = nullptr;
    List<Color32>* m_Colors = nullptr;
    List<Vector2>* m_Uv0S = nullptr;
    List<Vector2>* m_Uv1S = nullptr;
    List<Vector2>* m_Uv2S = nullptr;
    List<Vector2>* m_Uv3S = nullptr;
    List<Vector3>* m_Normals = nullptr;
    List<Vector4>* m_Tangents = nullptr;
    // Three entries per triangle, each a position in the vertex lists; its length is therefore
    // unrelated to the vertex count.
    List<int32_t>* m_Indices = nullptr;

    // Used by the AddVert overload that takes neither normal nor tangent. The normal points along
    // -z, the tangent along +x, and the tangent's w holds the sign of the bitangent.
    static inline const Vector4 s_DefaultTangent{1.0f, 0.0f, 0.0f, -1.0f};
    static inline const Vector3 s_DefaultNormal{0.0f, 0.0f, -1.0f};

    // A mesh holds at most this many vertices (16-bit indices).
    static constexpr int32_t kMaxVertexCount = 65000;

    VertexHelper();
    explicit VertexHelper(Mesh* m);

    void Clear();
    int32_t get_currentVertCount();
    void PopulateUIVertex(UIVertex& vertex, int32_t i);
    void SetUIVertex(UIVertex vertex, int32_t i);
    void FillMesh(Mesh* mesh);
    void Dispose();
    void AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
    void AddVert(Vector3 position, Color32 color, Vector2 uv0);
    void AddVert(UIVertex v);
    void AddTriangle(int32_t idx0, int32_t idx1, int32_t idx2);
    void AddUIVertexQuad(System::ArrayOf<UIVertex>* verts);
    void AddUIVertexTriangleStream(List<UIVertex>* verts);
    void GetUIVertexStream(List<UIVertex>* stream);

    void ConstructFromMesh(Mesh* m);
    // AddVert is overloaded, so its bare address is ambiguous; these forwarders give DefineClass
    // one distinct member function per overload.
    void AddVertFull(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent)
    {
        AddVert(position, color, uv0, uv1, normal, tangent);
    }
    void AddVertSimple(Vector3 position, Color32 color, Vector2 uv0) { AddVert(position, color, uv0); }
    void AddVertRecord(UIVertex v) { AddVert(v); }

    static void DefineClass(ro2ded::ClassBuilder<VertexHelper>& c);
};
} // namespace DazazEngine::UI
