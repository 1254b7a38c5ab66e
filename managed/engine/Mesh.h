#pragma once

#include <cstdint>

#include "managed/engine/BoneWeight.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Object.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

// The script face of the engine mesh: vertex channels as arrays and lists,
// sub-mesh indices, bounds, skinning data, blend shapes and combining. The
// managed side picks channel numbers, element formats and dimensions, gates
// every access on readability and manages the caller's lists; the engine
// work is in the internal calls.
namespace DazazEngine
{
enum class MeshTopology : int32_t
{
    Triangles = 0,
    Quads = 2,
    Lines = 3,
    LineStrip = 4,
    Points = 5
};

struct Mesh;

// One input of CombineMeshes as the engine reads it (104 bytes).
struct CombineInstance
{
    int32_t m_MeshInstanceID;
    int32_t m_SubMeshIndex;
    Matrix4x4 m_Transform;
    Vector4 m_LightmapScaleOffset;
    Vector4 m_RealtimeLightmapScaleOffset;

    Mesh* CombineInstanceGetMesh() const;
    void CombineInstanceSetMesh(Mesh* value);
    int32_t get_subMeshIndex() const { return m_SubMeshIndex; }
    void set_subMeshIndex(int32_t value) { m_SubMeshIndex = value; }
    Matrix4x4 get_transform() const { return m_Transform; }
    void set_transform(Matrix4x4 value) { m_Transform = value; }
    Vector4 get_lightmapScaleOffset() const { return m_LightmapScaleOffset; }
    void set_lightmapScaleOffset(Vector4 value) { m_LightmapScaleOffset = value; }
    Vector4 get_realtimeLightmapScaleOffset() const { return m_RealtimeLightmapScaleOffset; }
    void set_realtimeLightmapScaleOffset(Vector4 value) { m_RealtimeLightmapScaleOffset = value; }

    static void DefineClass(ro2ded::ClassBuilder<CombineInstance>& c);
};
static_assert(sizeof(CombineInstance) == 104, "the combine record the engine reads");

struct Mesh : Object
{
    // Vertex channels: 0 position, 1 normal, 2 colour, 3-6 texture sets 0-3,
    // 7 tangent.
    enum class InternalShaderChannel : int32_t
    {
        Vertex = 0,
        Normal = 1,
        Color = 2,
        TexCoord0 = 3,
        TexCoord1 = 4,
        TexCoord2 = 5,
        TexCoord3 = 6,
        Tangent = 7
    };
    // Element format of a channel transfer: floats, or one packed four-byte
    // colour per vertex.
    enum class InternalVertexChannelType : int32_t
    {
        Float = 0,
        Color = 2
    };
    template <typename T> using List = System::Collections::Generic::List<T>;

    Mesh() { MeshConstruct(); }
    void MeshConstruct();

    bool get_isReadable();
    bool get_canAccess();
    int32_t get_vertexCount();

    // Array properties.
    System::ArrayOf<Vector3>* MeshGetVertices();
    void MeshSetVertices(System::ArrayOf<Vector3>* value);
    System::ArrayOf<Vector3>* MeshGetNormals();
    void MeshSetNormals(System::ArrayOf<Vector3>* value);
    System::ArrayOf<Vector4>* MeshGetTangents();
    void MeshSetTangents(System::ArrayOf<Vector4>* value);
    System::ArrayOf<Vector2>* MeshGetUVs();
    void MeshSetUVs(System::ArrayOf<Vector2>* value);
    System::ArrayOf<Vector2>* MeshGetUV2();
    void MeshSetUV2(System::ArrayOf<Vector2>* value);
    System::ArrayOf<Vector2>* MeshGetUV3();
    void MeshSetUV3(System::ArrayOf<Vector2>* value);
    System::ArrayOf<Vector2>* MeshGetUV4();
    void MeshSetUV4(System::ArrayOf<Vector2>* value);
    System::ArrayOf<Color>* MeshGetColors();
    void MeshSetColors(System::ArrayOf<Color>* value);
    System::ArrayOf<Color32>* MeshGetColors32();
    void MeshSetColors32(System::ArrayOf<Color32>* value);

    // List forms.
    void MeshGetVerticesList(List<Vector3>* vertices);
    void MeshSetVerticesList(List<Vector3>* inVertices);
    void MeshGetNormalsList(List<Vector3>* normals);
    void MeshSetNormalsList(List<Vector3>* inNormals);
    void MeshGetTangentsList(List<Vector4>* tangents);
    void MeshSetTangentsList(List<Vector4>* inTangents);
    void MeshGetColorsList(List<Color>* colors);
    void MeshSetColorsList(List<Color>* inColors);
    void MeshGetColors32List(List<Color32>* colors);
    void MeshSetColors32List(List<Color32>* inColors);
    void MeshGetUVsList(int32_t channel, List<Vector2>* uvs) { GetUVsIntoList(channel, uvs, 2); }
    void MeshGetUVsList(int32_t channel, List<Vector3>* uvs) { GetUVsIntoList(channel, uvs, 3); }
    void MeshGetUVsList(int32_t channel, List<Vector4>* uvs) { GetUVsIntoList(channel, uvs, 4); }
    void MeshSetUVsList(int32_t channel, List<Vector2>* uvs) { SetUVsFromList(channel, uvs, 2); }
    void MeshSetUVsList(int32_t channel, List<Vector3>* uvs) { SetUVsFromList(channel, uvs, 3); }
    void MeshSetUVsList(int32_t channel, List<Vector4>* uvs) { SetUVsFromList(channel, uvs, 4); }

    // Sub-mesh indices.
    System::ArrayOf<int32_t>* MeshGetTriangles();
    void MeshSetTriangles(System::ArrayOf<int32_t>* value);
    System::ArrayOf<int32_t>* MeshGetSubMeshTriangles(int32_t submesh);
    void MeshGetSubMeshTrianglesList(List<int32_t>* triangles, int32_t submesh);
    void MeshSetSubMeshTriangles(System::ArrayOf<int32_t>* triangles, int32_t submesh, bool calculateBounds);
    void MeshSetSubMeshTriangles(System::ArrayOf<int32_t>* triangles, int32_t submesh)
    {
        MeshSetSubMeshTriangles(triangles, submesh, true);
    }
    void MeshSetSubMeshTrianglesList(List<int32_t>* triangles, int32_t submesh, bool calculateBounds);
    void MeshSetSubMeshTrianglesList(List<int32_t>* triangles, int32_t submesh)
    {
        MeshSetSubMeshTrianglesList(triangles, submesh, true);
    }
    System::ArrayOf<int32_t>* MeshGetIndices(int32_t submesh);
    void MeshGetIndicesList(List<int32_t>* indices, int32_t submesh);
    void MeshSetIndices(System::ArrayOf<int32_t>* indices, MeshTopology topology, int32_t submesh,
                        bool calculateBounds);
    void MeshSetIndices(System::ArrayOf<int32_t>* indices, MeshTopology topology, int32_t submesh)
    {
        MeshSetIndices(indices, topology, submesh, true);
    }
    void SetTrianglesImpl(int32_t submesh, System::Array* triangles, int32_t arraySize, bool calculateBounds);
    void SetTrianglesImpl(int32_t submesh, System::Array* triangles, int32_t arraySize)
    {
        SetTrianglesImpl(submesh, triangles, arraySize, true);
    }
    int32_t get_subMeshCount();
    void set_subMeshCount(int32_t value);
    uint32_t GetIndexStart(int32_t submesh);
    uint32_t GetIndexCount(int32_t submesh);
    MeshTopology GetTopology(int32_t submesh);

    Bounds MeshGetBounds();
    void MeshSetBounds(Bounds value);
    void RecalculateBounds();
    void RecalculateNormals();
    void RecalculateTangents();
    void Clear(bool keepVertexLayout);
    void Clear() { Clear(true); }
    void MarkDynamic();
    void UploadMeshData(bool markNoLogerReadable);

    // Skinning data.
    System::ArrayOf<BoneWeight>* get_boneWeights();
    void set_boneWeights(System::ArrayOf<BoneWeight>* value);
    void MeshGetBoneWeightsList(List<BoneWeight>* boneWeights);
    System::ArrayOf<Matrix4x4>* get_bindposes();
    void set_bindposes(System::ArrayOf<Matrix4x4>* value);
    int32_t GetBindposeCount();
    void MeshGetBindposesList(List<Matrix4x4>* bindposes);

    // Blend shapes.
    int32_t get_blendShapeCount();
    void ClearBlendShapes();
    System::String* GetBlendShapeName(int32_t shapeIndex);
    int32_t GetBlendShapeIndex(System::String* blendShapeName);
    int32_t GetBlendShapeFrameCount(int32_t shapeIndex);
    float GetBlendShapeFrameWeight(int32_t shapeIndex, int32_t frameIndex);
    void GetBlendShapeFrameVertices(int32_t shapeIndex, int32_t frameIndex, System::ArrayOf<Vector3>* deltaVertices,
                                    System::ArrayOf<Vector3>* deltaNormals, System::ArrayOf<Vector3>* deltaTangents);
    void AddBlendShapeFrame(System::String* shapeName, float frameWeight, System::ArrayOf<Vector3>* deltaVertices,
                            System::ArrayOf<Vector3>* deltaNormals, System::ArrayOf<Vector3>* deltaTangents);

    // Device buffers.
    int32_t get_vertexBufferCount();
    System::IntPtr MeshGetNativeVertexBufferPtr(int32_t bufferIndex);
    System::IntPtr MeshGetNativeIndexBufferPtr();

    void CombineMeshes(System::ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices,
                       bool hasLightmapData);
    void CombineMeshes(System::ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices)
    {
        CombineMeshes(combine, mergeSubMeshes, useMatrices, false);
    }
    void CombineMeshes(System::ArrayOf<CombineInstance>* combine, bool mergeSubMeshes)
    {
        CombineMeshes(combine, mergeSubMeshes, true, false);
    }
    void CombineMeshes(System::ArrayOf<CombineInstance>* combine) { CombineMeshes(combine, true, true, false); }

    // Shared routines of the channel members.
    static int32_t MeshGetUVChannel(int32_t uvIndex);
    static int32_t MeshDefaultDimensionForChannel(int32_t channel);
    template <typename T> static int32_t MeshSafeLength(System::ArrayOf<T>* values)
    {
        return values != nullptr ? values->get_Length() : 0;
    }
    template <typename T> static int32_t MeshSafeLength(List<T>* values)
    {
        return values != nullptr ? values->get_Count() : 0;
    }
    void MeshSetSizedArrayForChannel(int32_t channel, int32_t format, int32_t dim, System::Array* values,
                                     int32_t valuesCount);
    template <typename T> System::ArrayOf<T>* GetAllocArrayFromChannel(int32_t channel, int32_t format, int32_t dim);
    template <typename T> System::ArrayOf<T>* GetAllocArrayFromChannel(int32_t channel)
    {
        return GetAllocArrayFromChannel<T>(channel, 0, MeshDefaultDimensionForChannel(channel));
    }
    template <typename T>
    void SetArrayForChannel(int32_t channel, int32_t format, int32_t dim, System::ArrayOf<T>* values)
    {
        MeshSetSizedArrayForChannel(channel, format, dim, values, MeshSafeLength(values));
    }
    template <typename T> void SetArrayForChannel(int32_t channel, System::ArrayOf<T>* values)
    {
        SetArrayForChannel(channel, 0, MeshDefaultDimensionForChannel(channel), values);
    }
    template <typename T> void SetListForChannel(int32_t channel, int32_t format, int32_t dim, List<T>* values);
    template <typename T> void SetListForChannel(int32_t channel, List<T>* values)
    {
        SetListForChannel(channel, 0, MeshDefaultDimensionForChannel(channel), values);
    }
    template <typename T>
    void GetListFromChannel(List<T>* buffer, int32_t capacity, int32_t channel, int32_t dim, int32_t format);
    template <typename T> static void PrepareListBuffer(List<T>* buffer, int32_t capacity);
    template <typename T> void GetUVsIntoList(int32_t uvIndex, List<T>* uvs, int32_t dim);
    template <typename T> void SetUVsFromList(int32_t uvIndex, List<T>* uvs, int32_t dim);
    // False after logging when the mesh is unreadable or the sub-mesh is out
    // of range.
    bool MeshCheckCanAccessSubmesh(int32_t submesh, bool errorAboutTriangles);

    static void DefineClass(ro2ded::ClassBuilder<Mesh>& c);
};

void DefineClass(ro2ded::ClassBuilder<MeshTopology>& c);
void DefineClass(ro2ded::ClassBuilder<Mesh::InternalShaderChannel>& c);
void DefineClass(ro2ded::ClassBuilder<Mesh::InternalVertexChannelType>& c);
} // namespace DazazEngine
