/*
 * Gives scripts access to mesh data held by the engine: vertex channels, sub-mesh indices, bounds,
 * skinning data, blend shapes and native buffers. Vertex data passes through a few shared helpers
 * that first ask get_canAccess, then move a whole array by channel number, component format and
 * component count. List versions work on the array inside the list, which must be sized before the
 * engine fills it. Failures take two forms: some paths print an error and do nothing or return an
 * empty array, others raise. The class definitions at the end bind these methods to their script
 * names.
 */
#include "managed/engine/Mesh.h"

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace MeshCalls
{
// An unchecked engine call of the given signature; the few calls that validate arguments first use
// CheckedInternalCall instead.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Array = System::Array;
using V3Array = System::ArrayOf<Vector3>;
// These macros build the signature text by joining literals. A slash separates a nested type from
// its outer class.
#define MESH_CALL(name) "DazazEngine.Mesh::" name
// The channel and format are enumerations in the signature text but plain int32 in the C++
// parameter lists.
#define CHANNEL "DazazEngine.Mesh/InternalShaderChannel"
#define FORMAT "DazazEngine.Mesh/InternalVertexChannelType"
Call<void(Mesh*)> create(MESH_CALL("Internal_Create(DazazEngine.Mesh)"));
Call<bool(Mesh*)> isReadable(MESH_CALL("get_isReadable()"));
Call<bool(Mesh*)> canAccess(MESH_CALL("get_canAccess()"));
Call<int32_t(Mesh*)> vertexCount(MESH_CALL("get_vertexCount()"));
Call<void(Mesh*, int32_t)> printErrorCantAccess(MESH_CALL("PrintErrorCantAccessMesh(" CHANNEL ")"));
// After the mesh come channel, format, components per value, the array and the number of values.
// The count is separate because an array taken from a list can be longer than the list.
Call<void(Mesh*, int32_t, int32_t, int32_t, Array*, int32_t)> setArrayForChannel(
    MESH_CALL("SetArrayForChannelImpl(" CHANNEL "," FORMAT ",System.Int32,System.Array,System.Int32)"));
// Returns a newly allocated array, while getArrayFromChannel below fills one supplied by the
// caller.
Call<Array*(Mesh*, int32_t, int32_t, int32_t)>
    getAllocArrayFromChannel(MESH_CALL("GetAllocArrayFromChannelImpl(" CHANNEL "," FORMAT ",System.Int32)"));
Call<void(Mesh*, int32_t, int32_t, int32_t, Array*)>
    getArrayFromChannel(MESH_CALL("GetArrayFromChannelImpl(" CHANNEL "," FORMAT ",System.Int32,System.Array)"));
Call<bool(Mesh*, int32_t)> hasChannel(MESH_CALL("HasChannel(" CHANNEL ")"));
// Sets the length of a list of any element type, so that the engine can fill the slots directly.
Call<void(System::Object*, int32_t)> resizeList(MESH_CALL("ResizeList(System.Object,System.Int32)"));
// Hands out the array inside a list. Take it after the list has been sized, since growing a list
// replaces that array.
Call<Array*(System::Object*)> extractArrayFromList(MESH_CALL("ExtractArrayFromList(System.Object)"));

// A sub-mesh of -1 stands for the whole mesh, here and in setTriangles.
Call<Array*(Mesh*, int32_t)> getTriangles(MESH_CALL("GetTrianglesImpl(System.Int32)"));
Call<void(Mesh*, System::Object*, int32_t)>
    getTrianglesNonAlloc(MESH_CALL("GetTrianglesNonAllocImpl(System.Object,System.Int32)"));
Call<Array*(Mesh*, int32_t)> getIndices(MESH_CALL("GetIndicesImpl(System.Int32)"));
Call<void(Mesh*, System::Object*, int32_t)>
    getIndicesNonAlloc(MESH_CALL("GetIndicesNonAllocImpl(System.Object,System.Int32)"));
// Sub-mesh, index array, number of indices to use, and whether the bounds are worked out again.
Call<bool(Mesh*, int32_t, Array*, int32_t, bool)>
    setTriangles(MESH_CALL("SetTrianglesImpl(System.Int32,System.Array,System.Int32,System.Boolean)"));
// A topology outside the managed enumeration would be stored and drawn as it is.
ro2ded::CheckedInternalCall<bool(Mesh*, int32_t, int32_t, Array*, int32_t, bool)> setIndices(
    MESH_CALL("SetIndicesImpl(System.Int32,DazazEngine.MeshTopology,System.Array,System.Int32,System.Boolean)"),
    "SetIndices(topology)[enum DazazEngine.MeshTopology] [any] [any] [any]");
Call<void(Mesh*)> printErrorCantAccessIndices(MESH_CALL("PrintErrorCantAccessMeshForIndices()"));
Call<void(Mesh*)> printErrorBadSubmeshTriangles(MESH_CALL("PrintErrorBadSubmeshIndexTriangles()"));
Call<void(Mesh*)> printErrorBadSubmeshIndices(MESH_CALL("PrintErrorBadSubmeshIndexIndices()"));
Call<int32_t(Mesh*)> getSubMeshCount(MESH_CALL("get_subMeshCount()"));
Call<void(Mesh*, int32_t)> setSubMeshCount(MESH_CALL("set_subMeshCount(System.Int32)"));
Call<uint32_t(Mesh*, int32_t)> getIndexStart(MESH_CALL("GetIndexStart(System.Int32)"));
Call<uint32_t(Mesh*, int32_t)> getIndexCount(MESH_CALL("GetIndexCount(System.Int32)"));
Call<int32_t(Mesh*, int32_t)> getTopology(MESH_CALL("GetTopology(System.Int32)"));
// Bounds is a struct, so it is passed by address in both directions.
Call<void(Mesh*, Bounds*)> getBounds(MESH_CALL("INTERNAL_get_bounds(DazazEngine.Bounds&)"));
// The bounds decide culling: a centre or extent that is not finite would
// hide the mesh or draw it everywhere.
ro2ded::CheckedInternalCall<void(Mesh*, Bounds*)> setBounds(MESH_CALL("INTERNAL_set_bounds(DazazEngine.Bounds&)"),
                                                            "[finite]");
Call<void(Mesh*)> recalculateBounds(MESH_CALL("RecalculateBounds()"));
Call<void(Mesh*)> recalculateNormals(MESH_CALL("RecalculateNormals()"));
Call<void(Mesh*)> recalculateTangents(MESH_CALL("RecalculateTangents()"));
Call<void(Mesh*, bool)> clear(MESH_CALL("Clear(System.Boolean)"));
Call<void(Mesh*)> markDynamic(MESH_CALL("MarkDynamic()"));
Call<void(Mesh*, bool)> uploadMeshData(MESH_CALL("UploadMeshData(System.Boolean)"));

Call<System::ArrayOf<BoneWeight>*(Mesh*)> getBoneWeights(MESH_CALL("get_boneWeights()"));
Call<void(Mesh*, System::ArrayOf<BoneWeight>*)> setBoneWeights(MESH_CALL("set_boneWeights(DazazEngine.BoneWeight[])"));
Call<void(Mesh*, System::Object*)> getBoneWeightsNonAlloc(MESH_CALL("GetBoneWeightsNonAllocImpl(System.Object)"));
Call<System::ArrayOf<Matrix4x4>*(Mesh*)> getBindposes(MESH_CALL("get_bindposes()"));
Call<void(Mesh*, System::ArrayOf<Matrix4x4>*)> setBindposes(MESH_CALL("set_bindposes(DazazEngine.Matrix4x4[])"));
Call<int32_t(Mesh*)> getBindposeCount(MESH_CALL("GetBindposeCount()"));
Call<void(Mesh*, System::Object*)> getBindposesNonAlloc(MESH_CALL("GetBindposesNonAllocImpl(System.Object)"));

Call<int32_t(Mesh*)> getBlendShapeCount(MESH_CALL("get_blendShapeCount()"));
Call<void(Mesh*)> clearBlendShapes(MESH_CALL("ClearBlendShapes()"));
Call<System::String*(Mesh*, int32_t)> getBlendShapeName(MESH_CALL("GetBlendShapeName(System.Int32)"));
Call<int32_t(Mesh*, System::String*)> getBlendShapeIndex(MESH_CALL("GetBlendShapeIndex(System.String)"));
Call<int32_t(Mesh*, int32_t)> getBlendShapeFrameCount(MESH_CALL("GetBlendShapeFrameCount(System.Int32)"));
Call<float(Mesh*, int32_t, int32_t)>
    getBlendShapeFrameWeight(MESH_CALL("GetBlendShapeFrameWeight(System.Int32,System.Int32)"));
Call<void(Mesh*, int32_t, int32_t, V3Array*, V3Array*, V3Array*)> getBlendShapeFrameVertices(
    MESH_CALL("GetBlendShapeFrameVertices(System.Int32,System.Int32,DazazEngine.Vector3[],DazazEngine.Vector3[],"
              "DazazEngine.Vector3[])"));
// A weight that is not a number would pass the rising-weight test and break
// the frame order of the channel.
ro2ded::CheckedInternalCall<void(Mesh*, System::String*, float, V3Array*, V3Array*, V3Array*)> addBlendShapeFrame(
    MESH_CALL("AddBlendShapeFrame(System.String,System.Single,DazazEngine.Vector3[],DazazEngine.Vector3[],"
              "DazazEngine.Vector3[])"),
    "AddBlendShapeFrame(frameWeight)[finite] [any] [any] [any]");

Call<int32_t(Mesh*)> getVertexBufferCount(MESH_CALL("get_vertexBufferCount()"));
Call<void(Mesh*, int32_t, System::IntPtr*)> getNativeVertexBufferPtr(
    MESH_CALL("INTERNAL_CALL_GetNativeVertexBufferPtr(DazazEngine.Mesh,System.Int32,System.IntPtr&)"));
Call<void(Mesh*, System::IntPtr*)>
    getNativeIndexBufferPtr(MESH_CALL("INTERNAL_CALL_GetNativeIndexBufferPtr(DazazEngine.Mesh,System.IntPtr&)"));
Call<void(Mesh*, System::ArrayOf<CombineInstance>*, bool, bool, bool)> combineMeshes(
    MESH_CALL("CombineMeshes(DazazEngine.CombineInstance[],System.Boolean,System.Boolean,System.Boolean)"));
#undef FORMAT
#undef CHANNEL
#undef MESH_CALL

// Turns a stored instance ID back into a mesh; it belongs to the helper class, not to Mesh, hence
// the full name.
Call<Mesh*(int32_t)> combineInstanceGetMesh("DazazEngine.CombineInstanceHelper::GetMesh(System.Int32)");

// The enumerators as int32, the type that the calls and the channel helpers take.
constexpr int32_t kFloat = int32_t(Mesh::InternalVertexChannelType::Float);
constexpr int32_t kPackedColor = int32_t(Mesh::InternalVertexChannelType::Color);
constexpr int32_t kColorChannel = int32_t(Mesh::InternalShaderChannel::Color);
} // namespace MeshCalls

// The struct keeps an instance ID and no pointer, so the mesh is looked up again on every read.
Mesh* CombineInstance::CombineInstanceGetMesh() const
{
    return MeshCalls::combineInstanceGetMesh(m_MeshInstanceID);
}
// The test uses ObjectNotEqual and not a pointer comparison, because a destroyed mesh still has a
// non-null pointer. An ID of 0 stands for no mesh.
void CombineInstance::CombineInstanceSetMesh(Mesh* value)
{
    // A destroyed mesh counts as none.
    m_MeshInstanceID = Object::ObjectNotEqual(value, nullptr) ? Object::ObjectGetInstanceID(value) : 0;
}

// Creates the engine side of the mesh; the other methods pass this object to the engine and depend
// on that having been done.
void Mesh::MeshConstruct()
{
    MeshCalls::create(this);
}
bool Mesh::get_isReadable()
{
    return MeshCalls::isReadable(this);
}
// This is the test that the channel and index methods make before touching data; get_isReadable is
// not consulted by them.
bool Mesh::get_canAccess()
{
    return MeshCalls::canAccess(this);
}
int32_t Mesh::get_vertexCount()
{
    return MeshCalls::vertexCount(this);
}

// The four texture coordinate sets follow one another from channel 3, so index 0 gives 3 and index
// 3 gives 6. The unsigned cast also rejects negative indices.
int32_t Mesh::MeshGetUVChannel(int32_t uvIndex)
{
    if (static_cast<uint32_t>(uvIndex) >= 4u)
        ro2ded::RaiseArgumentException("The uv index is invalid (must be in [0..3])", "uvIndex");
    return uvIndex + 3;
}

// Components per vertex when the caller names none: three for positions and normals (0, 1), two
// for texture coordinates (3 to 6), four for colours and tangents (2, 7). Channel 8 or -1 raises.
// A Color32 array does not follow this table and passes its own count of 1.
int32_t Mesh::MeshDefaultDimensionForChannel(int32_t channel)
{
    if (channel == 0 || channel == 1)
        return 3;
    if (channel >= 3 && channel <= 6)
        return 2;
    if (channel == 2 || channel == 7)
        return 4;
    ro2ded::RaiseArgumentException("The channel index is invalid", "channel");
}

// The common end of the array and list setters. Without access the error names the channel and the
// mesh is left alone; nothing is raised.
void Mesh::MeshSetSizedArrayForChannel(int32_t channel, int32_t format, int32_t dim, System::Array* values,
                                       int32_t valuesCount)
{
    if (get_canAccess())
        MeshCalls::setArrayForChannel(this, channel, format, dim, values, valuesCount);
    else
        MeshCalls::printErrorCantAccess(this, channel);
}

// Yields an empty array, not null, when access is denied or the channel is absent, so scripts can
// read the length at once. Just the first case prints an error.
template <typename T> System::ArrayOf<T>* Mesh::GetAllocArrayFromChannel(int32_t channel, int32_t format, int32_t dim)
{
    if (!get_canAccess())
    {
        MeshCalls::printErrorCantAccess(this, channel);
        return System::ArrayOf<T>::New(0);
    }
    if (!MeshCalls::hasChannel(this, channel))
        return System::ArrayOf<T>::New(0);
    // The engine picks the element type from format and dim, so T has to agree with them: float
    // with 3 goes with Vector3, packed colour with 1 goes with Color32.
    return ro2ded::Cast<System::ArrayOf<T>>(MeshCalls::getAllocArrayFromChannel(this, channel, format, dim));
}

// The inner array may have spare slots past the end of the list, so the count comes from the list
// and not from the array.
template <typename T> void Mesh::SetListForChannel(int32_t channel, int32_t format, int32_t dim, List<T>* values)
{
    MeshSetSizedArrayForChannel(channel, format, dim, MeshCalls::extractArrayFromList(values), MeshSafeLength(values));
}

// Leaves the list with exactly capacity elements, ready to be overwritten. A list with room for 10
// grows to 24 when 24 are needed; when 6 are needed it keeps its room for 10 and gets a length of
// 6, so a reused list stops allocating once it is large enough.
template <typename T> void Mesh::PrepareListBuffer(List<T>* buffer, int32_t capacity)
{
    // Emptying comes first, so that growing has no old elements to carry over.
    buffer->Clear();
    if (buffer->get_Capacity() < capacity)
        buffer->set_Capacity(capacity);
    // Setting the capacity does not change the length; this call does, and without it the filled
    // values would lie past the end of the list.
    MeshCalls::resizeList(buffer, capacity);
}

// Note the parameter order: dim comes before format here, the reverse of SetListForChannel and of
// the engine calls. Both are int32, so a swap would compile without a word.
template <typename T>
void Mesh::GetListFromChannel(List<T>* buffer, int32_t capacity, int32_t channel, int32_t dim, int32_t format)
{
    // Emptied before the checks, so that a denied or absent channel leaves an empty list and not
    // the values of an earlier read.
    buffer->Clear();
    if (!get_canAccess())
    {
        MeshCalls::printErrorCantAccess(this, channel);
        return;
    }
    if (!MeshCalls::hasChannel(this, channel))
        return;
    PrepareListBuffer(buffer, capacity);
    // The inner array is fetched after PrepareListBuffer, which may have replaced it while
    // growing.
    MeshCalls::getArrayFromChannel(this, channel, format, dim, MeshCalls::extractArrayFromList(buffer));
}

// Both checks raise before the list is touched. The range test also keeps MeshGetUVChannel from
// raising its own, different exception for the same mistake.
template <typename T> void Mesh::GetUVsIntoList(int32_t uvIndex, List<T>* uvs, int32_t dim)
{
    if (uvs == nullptr)
        ro2ded::RaiseArgumentNullException("uvs");
    if (static_cast<uint32_t>(uvIndex) >= 4u)
        ro2ded::RaiseIndexOutOfRangeException("Specified uv index is out of range. Must be in the range [0, 3].");
    GetListFromChannel(uvs, get_vertexCount(), MeshGetUVChannel(uvIndex), dim, MeshCalls::kFloat);
}

// Unlike the reading side, a bad index is logged and the call returns without raising. The test
// must come before MeshGetUVChannel, which would raise.
template <typename T> void Mesh::SetUVsFromList(int32_t uvIndex, List<T>* uvs, int32_t dim)
{
    if (static_cast<uint32_t>(uvIndex) >= 4u)
    {
        using namespace ro2ded::literals;
        Debug::DebugLogError("The uv index is invalid (must be in [0..3])"_s);
        return;
    }
    SetListForChannel(MeshGetUVChannel(uvIndex), MeshCalls::kFloat, dim, uvs);
}

// The template bodies are in this source file, so each element type used elsewhere needs an
// instantiation here; a new one would otherwise fail to link.
template void Mesh::GetUVsIntoList(int32_t, List<Vector2>*, int32_t);
template void Mesh::GetUVsIntoList(int32_t, List<Vector3>*, int32_t);
template void Mesh::GetUVsIntoList(int32_t, List<Vector4>*, int32_t);
template void Mesh::SetUVsFromList(int32_t, List<Vector2>*, int32_t);
template void Mesh::SetUVsFromList(int32_t, List<Vector3>*, int32_t);
template void Mesh::SetUVsFromList(int32_t, List<Vector4>*, int32_t);

// Array properties: channel, float format and the channel's own dimension,
// except packed colours (one four-byte value per vertex).
System::ArrayOf<Vector3>* Mesh::MeshGetVertices()
{
    // The element type must have as many floats as MeshDefaultDimensionForChannel gives for the
    // channel, here three for channel 0.
    return GetAllocArrayFromChannel<Vector3>(0);
}
void Mesh::MeshSetVertices(System::ArrayOf<Vector3>* value)
{
    SetArrayForChannel(0, value);
}
System::ArrayOf<Vector3>* Mesh::MeshGetNormals()
{
    return GetAllocArrayFromChannel<Vector3>(1);
}
void Mesh::MeshSetNormals(System::ArrayOf<Vector3>* value)
{
    SetArrayForChannel(1, value);
}
System::ArrayOf<Vector4>* Mesh::MeshGetTangents()
{
    // Tangents use four floats per vertex, unlike positions and normals, and sit in channel 7,
    // after the texture coordinates.
    return GetAllocArrayFromChannel<Vector4>(7);
}
void Mesh::MeshSetTangents(System::ArrayOf<Vector4>* value)
{
    SetArrayForChannel(7, value);
}
System::ArrayOf<Vector2>* Mesh::MeshGetUVs()
{
    // The array properties handle texture coordinates as two floats; three or four components go
    // through the list methods, which pass dim themselves.
    return GetAllocArrayFromChannel<Vector2>(3);
}
void Mesh::MeshSetUVs(System::ArrayOf<Vector2>* value)
{
    SetArrayForChannel(3, value);
}
System::ArrayOf<Vector2>* Mesh::MeshGetUV2()
{
    // The property number is one above the set index: uv2 is set 1, channel 4, and uv4 is set 3,
    // channel 6.
    return GetAllocArrayFromChannel<Vector2>(4);
}
void Mesh::MeshSetUV2(System::ArrayOf<Vector2>* value)
{
    SetArrayForChannel(4, value);
}
System::ArrayOf<Vector2>* Mesh::MeshGetUV3()
{
    return GetAllocArrayFromChannel<Vector2>(5);
}
void Mesh::MeshSetUV3(System::ArrayOf<Vector2>* value)
{
    SetArrayForChannel(5, value);
}
System::ArrayOf<Vector2>* Mesh::MeshGetUV4()
{
    return GetAllocArrayFromChannel<Vector2>(6);
}
void Mesh::MeshSetUV4(System::ArrayOf<Vector2>* value)
{
    SetArrayForChannel(6, value);
}
System::ArrayOf<Color>* Mesh::MeshGetColors()
{
    // Four floats per vertex. MeshGetColors32 reads the same channel in packed form, so the two
    // are views of one set of colours.
    return GetAllocArrayFromChannel<Color>(MeshCalls::kColorChannel);
}
void Mesh::MeshSetColors(System::ArrayOf<Color>* value)
{
    SetArrayForChannel(MeshCalls::kColorChannel, value);
}
System::ArrayOf<Color32>* Mesh::MeshGetColors32()
{
    // Format and dimension are given here because the defaults for this channel describe four
    // floats, not one packed value.
    return GetAllocArrayFromChannel<Color32>(MeshCalls::kColorChannel, MeshCalls::kPackedColor, 1);
}
void Mesh::MeshSetColors32(System::ArrayOf<Color32>* value)
{
    // Writes the same channel as MeshSetColors, so the later of the two calls decides the colours.
    SetArrayForChannel(MeshCalls::kColorChannel, MeshCalls::kPackedColor, 1, value);
}

// List forms: a null list raises on reading and means "no values" on writing.
#define MESH_LIST_MEMBERS(Kind, T, channel, format, dim)                                                               \
    void Mesh::MeshGet##Kind##List(List<T>* values)                                                                    \
    {                                                                                                                  \
        if (values == nullptr)                                                                                         \
            ro2ded::RaiseArgumentNullException("values");                                                              \
        GetListFromChannel(values, get_vertexCount(), channel, dim, format);                                           \
    }                                                                                                                  \
    void Mesh::MeshSet##Kind##List(List<T>* values)                                                                    \
    {                                                                                                                  \
        SetListForChannel(channel, format, dim, values);                                                               \
    }
// Each line defines a getter and a setter, such as MeshGetVerticesList and MeshSetVerticesList.
// Channel, format and dim must fit the element type; the macro hands them to the two helpers in
// the order each one expects.
MESH_LIST_MEMBERS(Vertices, Vector3, 0, MeshCalls::kFloat, 3)
MESH_LIST_MEMBERS(Normals, Vector3, 1, MeshCalls::kFloat, 3)
MESH_LIST_MEMBERS(Tangents, Vector4, 7, MeshCalls::kFloat, 4)
MESH_LIST_MEMBERS(Colors, Color, MeshCalls::kColorChannel, MeshCalls::kFloat, 4)
MESH_LIST_MEMBERS(Colors32, Color32, MeshCalls::kColorChannel, MeshCalls::kPackedColor, 1)
#undef MESH_LIST_MEMBERS

// Sub-mesh indices.
bool Mesh::MeshCheckCanAccessSubmesh(int32_t submesh, bool errorAboutTriangles)
{
    // Access is tested before the range, so a mesh that is both closed and given a bad index
    // reports one error, the one about access.
    if (!get_canAccess())
    {
        MeshCalls::printErrorCantAccessIndices(this);
        return false;
    }
    // Valid sub-meshes run from 0 to the count less one, so a mesh with 2 accepts 0 and 1. A value
    // of -1 is refused here, though the engine calls take it as the whole mesh.
    if (submesh < 0 || submesh >= get_subMeshCount())
    {
        // The flag changes just the wording of the error, so that it fits the method the script
        // called.
        if (errorAboutTriangles)
            MeshCalls::printErrorBadSubmeshTriangles(this);
        else
            MeshCalls::printErrorBadSubmeshIndices(this);
        return false;
    }
    return true;
}

// Reads the indices of the whole mesh through -1. The sub-mesh check would refuse that value, so
// access is tested directly.
System::ArrayOf<int32_t>* Mesh::MeshGetTriangles()
{
    if (!get_canAccess())
    {
        MeshCalls::printErrorCantAccessIndices(this);
        return System::ArrayOf<int32_t>::New(0);
    }
    return ro2ded::Cast<System::ArrayOf<int32_t>>(MeshCalls::getTriangles(this, -1));
}
// Replaces the indices of the whole mesh and asks for new bounds. It tests access itself, for the
// same reason as MeshGetTriangles.
void Mesh::MeshSetTriangles(System::ArrayOf<int32_t>* value)
{
    if (get_canAccess())
        SetTrianglesImpl(-1, value, MeshSafeLength(value), true);
    else
        MeshCalls::printErrorCantAccessIndices(this);
}
// A refused request gives an empty array after the error has been printed.
System::ArrayOf<int32_t>* Mesh::MeshGetSubMeshTriangles(int32_t submesh)
{
    if (!MeshCheckCanAccessSubmesh(submesh, true))
        return System::ArrayOf<int32_t>::New(0);
    return ro2ded::Cast<System::ArrayOf<int32_t>>(MeshCalls::getTriangles(this, submesh));
}
// Fetches the indices through a different engine call from the triangle version, and a bad
// sub-mesh gets the message about indices.
System::ArrayOf<int32_t>* Mesh::MeshGetIndices(int32_t submesh)
{
    if (!MeshCheckCanAccessSubmesh(submesh, false))
        return System::ArrayOf<int32_t>::New(0);
    return ro2ded::Cast<System::ArrayOf<int32_t>>(MeshCalls::getIndices(this, submesh));
}

namespace MeshCalls
{
// The check for the list getters: it raises where MeshCheckCanAccessSubmesh prints an error and
// returns false. It runs before the list is changed, so a refused call leaves the old contents in
// place.
template <typename T> void CheckIndexList(Mesh* mesh, System::Collections::Generic::List<T>* list, int32_t submesh)
{
    if (list == nullptr)
        ro2ded::RaiseArgumentNullException("list");
    if (submesh < 0 || submesh >= mesh->get_subMeshCount())
        ro2ded::RaiseIndexOutOfRangeException("Specified sub mesh is out of range. Must be greater or equal to 0 and "
                                              "less than subMeshCount.");
}
} // namespace MeshCalls

// The sub-mesh has to be checked before its index count is asked for, and the list has to have
// that length before the engine fills it.
void Mesh::MeshGetSubMeshTrianglesList(List<int32_t>* triangles, int32_t submesh)
{
    MeshCalls::CheckIndexList(this, triangles, submesh);
    // The engine counts indices as unsigned while list sizes are signed, hence the cast.
    PrepareListBuffer(triangles, int32_t(GetIndexCount(submesh)));
    MeshCalls::getTrianglesNonAlloc(this, triangles, submesh);
}
void Mesh::MeshGetIndicesList(List<int32_t>* indices, int32_t submesh)
{
    MeshCalls::CheckIndexList(this, indices, submesh);
    PrepareListBuffer(indices, int32_t(GetIndexCount(submesh)));
    MeshCalls::getIndicesNonAlloc(this, indices, submesh);
}
// A failed check has already printed its error, so there is nothing to do but leave the old
// triangles.
void Mesh::MeshSetSubMeshTriangles(System::ArrayOf<int32_t>* triangles, int32_t submesh, bool calculateBounds)
{
    if (MeshCheckCanAccessSubmesh(submesh, true))
        SetTrianglesImpl(submesh, triangles, MeshSafeLength(triangles), calculateBounds);
}
// Passes the list's inner array with the list's own length; a list of 6 indices with room for 8
// sends 6.
void Mesh::MeshSetSubMeshTrianglesList(List<int32_t>* triangles, int32_t submesh, bool calculateBounds)
{
    if (MeshCheckCanAccessSubmesh(submesh, true))
        SetTrianglesImpl(submesh, MeshCalls::extractArrayFromList(triangles), MeshSafeLength(triangles),
                         calculateBounds);
}
// The topology decides how the indices are grouped, and it is checked against the enumeration on
// the way into the engine. Access and sub-mesh are checked first.
void Mesh::MeshSetIndices(System::ArrayOf<int32_t>* indices, MeshTopology topology, int32_t submesh,
                          bool calculateBounds)
{
    if (MeshCheckCanAccessSubmesh(submesh, false))
        MeshCalls::setIndices(this, submesh, int32_t(topology), indices, MeshSafeLength(indices), calculateBounds);
}
// The common end of the triangle setters. It makes no checks of its own, so access and the
// sub-mesh, or -1 for the whole mesh, must be settled by the caller.
void Mesh::SetTrianglesImpl(int32_t submesh, System::Array* triangles, int32_t arraySize, bool calculateBounds)
{
    MeshCalls::setTriangles(this, submesh, triangles, arraySize, calculateBounds);
}

// Asked of the engine each time; the range checks above depend on it being current.
int32_t Mesh::get_subMeshCount()
{
    return MeshCalls::getSubMeshCount(this);
}
void Mesh::set_subMeshCount(int32_t value)
{
    MeshCalls::setSubMeshCount(this, value);
}
// The sub-mesh index goes to the engine as given, with no range check here; the same holds for
// GetIndexCount and GetTopology.
uint32_t Mesh::GetIndexStart(int32_t submesh)
{
    return MeshCalls::getIndexStart(this, submesh);
}
uint32_t Mesh::GetIndexCount(int32_t submesh)
{
    return MeshCalls::getIndexCount(this, submesh);
}
MeshTopology Mesh::GetTopology(int32_t submesh)
{
    return MeshTopology(MeshCalls::getTopology(this, submesh));
}

// Starts from a zeroed value that the engine fills through the pointer.
Bounds Mesh::MeshGetBounds()
{
    Bounds value{};
    MeshCalls::getBounds(this, &value);
    return value;
}
// The parameter is a copy, so its address is valid for the length of the call and the caller's
// value is not exposed.
void Mesh::MeshSetBounds(Bounds value)
{
    MeshCalls::setBounds(this, &value);
}
void Mesh::RecalculateBounds()
{
    MeshCalls::recalculateBounds(this);
}
void Mesh::RecalculateNormals()
{
    MeshCalls::recalculateNormals(this);
}
void Mesh::RecalculateTangents()
{
    MeshCalls::recalculateTangents(this);
}
// The flag goes to the engine unchanged; the overload without arguments is not defined here.
void Mesh::Clear(bool keepVertexLayout)
{
    MeshCalls::clear(this, keepVertexLayout);
}
void Mesh::MarkDynamic()
{
    MeshCalls::markDynamic(this);
}
void Mesh::UploadMeshData(bool markNoLogerReadable)
{
    MeshCalls::uploadMeshData(this, markNoLogerReadable);
}

// Bone weights do not go through the channel helpers, so no channel number, access test or
// empty-array substitute applies here.
System::ArrayOf<BoneWeight>* Mesh::get_boneWeights()
{
    return MeshCalls::getBoneWeights(this);
}
void Mesh::set_boneWeights(System::ArrayOf<BoneWeight>* value)
{
    MeshCalls::setBoneWeights(this, value);
}
// The list gets one entry per vertex before the engine fills it. A null list raises first, ahead
// of any engine call.
void Mesh::MeshGetBoneWeightsList(List<BoneWeight>* boneWeights)
{
    if (boneWeights == nullptr)
        ro2ded::RaiseArgumentNullException("boneWeights");
    PrepareListBuffer(boneWeights, get_vertexCount());
    MeshCalls::getBoneWeightsNonAlloc(this, boneWeights);
}
System::ArrayOf<Matrix4x4>* Mesh::get_bindposes()
{
    return MeshCalls::getBindposes(this);
}
void Mesh::set_bindposes(System::ArrayOf<Matrix4x4>* value)
{
    MeshCalls::setBindposes(this, value);
}
int32_t Mesh::GetBindposeCount()
{
    return MeshCalls::getBindposeCount(this);
}
// Sized by the number of bind poses and not by the vertex count, which is what the bone weights
// use.
void Mesh::MeshGetBindposesList(List<Matrix4x4>* bindposes)
{
    if (bindposes == nullptr)
        ro2ded::RaiseArgumentNullException("bindposes");
    PrepareListBuffer(bindposes, GetBindposeCount());
    MeshCalls::getBindposesNonAlloc(this, bindposes);
}

int32_t Mesh::get_blendShapeCount()
{
    return MeshCalls::getBlendShapeCount(this);
}
void Mesh::ClearBlendShapes()
{
    MeshCalls::clearBlendShapes(this);
}
// Shape and frame indices are handed on without a range check here, in this and the following
// blend shape methods.
System::String* Mesh::GetBlendShapeName(int32_t shapeIndex)
{
    return MeshCalls::getBlendShapeName(this, shapeIndex);
}
// The reverse of GetBlendShapeName: from a name to an index that the other blend shape methods
// take.
int32_t Mesh::GetBlendShapeIndex(System::String* blendShapeName)
{
    return MeshCalls::getBlendShapeIndex(this, blendShapeName);
}
int32_t Mesh::GetBlendShapeFrameCount(int32_t shapeIndex)
{
    return MeshCalls::getBlendShapeFrameCount(this, shapeIndex);
}
// Two indices are needed, because a shape holds a series of frames, each with its own weight;
// GetBlendShapeFrameCount gives the number of frames in a shape.
float Mesh::GetBlendShapeFrameWeight(int32_t shapeIndex, int32_t frameIndex)
{
    return MeshCalls::getBlendShapeFrameWeight(this, shapeIndex, frameIndex);
}
// The caller supplies the three arrays and the engine writes into them; nothing is returned, so
// they have to be allocated beforehand.
void Mesh::GetBlendShapeFrameVertices(int32_t shapeIndex, int32_t frameIndex, System::ArrayOf<Vector3>* deltaVertices,
                                      System::ArrayOf<Vector3>* deltaNormals, System::ArrayOf<Vector3>* deltaTangents)
{
    MeshCalls::getBlendShapeFrameVertices(this, shapeIndex, frameIndex, deltaVertices, deltaNormals, deltaTangents);
}
// Adds one frame to the shape of the given name. The weight must be finite, which is checked
// before the engine sees it; frames of one shape are expected in rising order of weight.
void Mesh::AddBlendShapeFrame(System::String* shapeName, float frameWeight, System::ArrayOf<Vector3>* deltaVertices,
                              System::ArrayOf<Vector3>* deltaNormals, System::ArrayOf<Vector3>* deltaTangents)
{
    MeshCalls::addBlendShapeFrame(this, shapeName, frameWeight, deltaVertices, deltaNormals, deltaTangents);
}

int32_t Mesh::get_vertexBufferCount()
{
    return MeshCalls::getVertexBufferCount(this);
}
// The pointer comes back through the last argument. It refers to an engine resource, so the caller
// does not own it.
System::IntPtr Mesh::MeshGetNativeVertexBufferPtr(int32_t bufferIndex)
{
    System::IntPtr result;
    MeshCalls::getNativeVertexBufferPtr(this, bufferIndex, &result);
    return result;
}
System::IntPtr Mesh::MeshGetNativeIndexBufferPtr()
{
    System::IntPtr result;
    MeshCalls::getNativeIndexBufferPtr(this, &result);
    return result;
}
// The full form with every option stated. The shorter forms that scripts can call are separate
// overloads, bound in Mesh::DefineClass.
void Mesh::CombineMeshes(System::ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices,
                         bool hasLightmapData)
{
    MeshCalls::combineMeshes(this, combine, mergeSubMeshes, useMatrices, hasLightmapData);
}

// Gives each enumerator its script name; the numeric value comes from the C++ enumeration, so the
// two cannot drift apart.
void DefineClass(ro2ded::ClassBuilder<MeshTopology>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "MeshTopology")
        .Value("Triangles", MeshTopology::Triangles)
        .Value("Quads", MeshTopology::Quads)
        .Value("Lines", MeshTopology::Lines)
        .Value("LineStrip", MeshTopology::LineStrip)
        .Value("Points", MeshTopology::Points);
}

// Nested in Mesh under the same name that the signature texts use after the slash. The channel
// numbers written as literals in the accessors above have to stay in step with these values.
void DefineClass(ro2ded::ClassBuilder<Mesh::InternalShaderChannel>& c)
{
    using C = Mesh::InternalShaderChannel;
    c.NestedIn<Mesh>("InternalShaderChannel")
        .Value("Vertex", C::Vertex)
        .Value("Normal", C::Normal)
        .Value("Color", C::Color)
        .Value("TexCoord0", C::TexCoord0)
        .Value("TexCoord1", C::TexCoord1)
        .Value("TexCoord2", C::TexCoord2)
        .Value("TexCoord3", C::TexCoord3)
        .Value("Tangent", C::Tangent);
}

// Float covers values made of one or more floats, Color the packed four-byte form used for
// Color32.
void DefineClass(ro2ded::ClassBuilder<Mesh::InternalVertexChannelType>& c)
{
    c.NestedIn<Mesh>("InternalVertexChannelType")
        .Value("Float", Mesh::InternalVertexChannelType::Float)
        .Value("Color", Mesh::InternalVertexChannelType::Color);
}

// The fields are registered as private, so scripts reach them through the properties. The mesh
// property is the one that converts, between a mesh and its stored instance ID.
void CombineInstance::DefineClass(ro2ded::ClassBuilder<CombineInstance>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "CombineInstance")
        .Field("m_MeshInstanceID", &CombineInstance::m_MeshInstanceID, ro2ded::kFieldPrivate)
        .Field("m_SubMeshIndex", &CombineInstance::m_SubMeshIndex, ro2ded::kFieldPrivate)
        .Field("m_Transform", &CombineInstance::m_Transform, ro2ded::kFieldPrivate)
        .Field("m_LightmapScaleOffset", &CombineInstance::m_LightmapScaleOffset, ro2ded::kFieldPrivate)
        .Field("m_RealtimeLightmapScaleOffset", &CombineInstance::m_RealtimeLightmapScaleOffset, ro2ded::kFieldPrivate)
        .Method("get_mesh", &CombineInstance::CombineInstanceGetMesh)
        .Method("set_mesh", &CombineInstance::CombineInstanceSetMesh)
        .Method("get_subMeshIndex", &CombineInstance::get_subMeshIndex)
        .Method("set_subMeshIndex", &CombineInstance::set_subMeshIndex)
        .Method("get_transform", &CombineInstance::get_transform)
        .Method("set_transform", &CombineInstance::set_transform)
        .Method("get_lightmapScaleOffset", &CombineInstance::get_lightmapScaleOffset)
        .Method("set_lightmapScaleOffset", &CombineInstance::set_lightmapScaleOffset)
        .Method("get_realtimeLightmapScaleOffset", &CombineInstance::get_realtimeLightmapScaleOffset)
        .Method("set_realtimeLightmapScaleOffset", &CombineInstance::set_realtimeLightmapScaleOffset);
}

// The aliases shorten the casts below, which pick one C++ overload where a method name has
// several; without a cast the address would be ambiguous.
void Mesh::DefineClass(ro2ded::ClassBuilder<Mesh>& c)
{
    using V2List = List<Vector2>*;
    using V3List = List<Vector3>*;
    using V4List = List<Vector4>*;
    using IntArray = System::ArrayOf<int32_t>*;
    using Combine = System::ArrayOf<CombineInstance>*;
    // Overloads share a script name and differ in their parameters. GetColors and SetColors are
    // bound twice, for lists of Color and of Color32, although the C++ methods have different
    // names.
    c.Name(kEngineAssembly, kEngineNamespace, "Mesh")
        .Parent<Object>()
        .Sealed()
        .Constructor<>()
        .Method("get_isReadable", &Mesh::get_isReadable)
        .Method("get_canAccess", &Mesh::get_canAccess)
        .Method("get_vertexCount", &Mesh::get_vertexCount)
        .Method("get_vertices", &Mesh::MeshGetVertices)
        .Method("set_vertices", &Mesh::MeshSetVertices)
        .Method("get_normals", &Mesh::MeshGetNormals)
        .Method("set_normals", &Mesh::MeshSetNormals)
        .Method("get_tangents", &Mesh::MeshGetTangents)
        .Method("set_tangents", &Mesh::MeshSetTangents)
        .Method("get_uv", &Mesh::MeshGetUVs)
        .Method("set_uv", &Mesh::MeshSetUVs)
        .Method("get_uv2", &Mesh::MeshGetUV2)
        .Method("set_uv2", &Mesh::MeshSetUV2)
        .Method("get_uv3", &Mesh::MeshGetUV3)
        .Method("set_uv3", &Mesh::MeshSetUV3)
        .Method("get_uv4", &Mesh::MeshGetUV4)
        .Method("set_uv4", &Mesh::MeshSetUV4)
        .Method("get_colors", &Mesh::MeshGetColors)
        .Method("set_colors", &Mesh::MeshSetColors)
        .Method("get_colors32", &Mesh::MeshGetColors32)
        .Method("set_colors32", &Mesh::MeshSetColors32)
        .Method("GetVertices", &Mesh::MeshGetVerticesList)
        .Method("SetVertices", &Mesh::MeshSetVerticesList)
        .Method("GetNormals", &Mesh::MeshGetNormalsList)
        .Method("SetNormals", &Mesh::MeshSetNormalsList)
        .Method("GetTangents", &Mesh::MeshGetTangentsList)
        .Method("SetTangents", &Mesh::MeshSetTangentsList)
        .Method("GetColors", &Mesh::MeshGetColorsList)
        .Method("SetColors", &Mesh::MeshSetColorsList)
        .Method("GetColors", &Mesh::MeshGetColors32List)
        .Method("SetColors", &Mesh::MeshSetColors32List)
        .Method("GetUVs", static_cast<void (Mesh::*)(int32_t, V2List)>(&Mesh::MeshGetUVsList))
        .Method("GetUVs", static_cast<void (Mesh::*)(int32_t, V3List)>(&Mesh::MeshGetUVsList))
        .Method("GetUVs", static_cast<void (Mesh::*)(int32_t, V4List)>(&Mesh::MeshGetUVsList))
        .Method("SetUVs", static_cast<void (Mesh::*)(int32_t, V2List)>(&Mesh::MeshSetUVsList))
        .Method("SetUVs", static_cast<void (Mesh::*)(int32_t, V3List)>(&Mesh::MeshSetUVsList))
        .Method("SetUVs", static_cast<void (Mesh::*)(int32_t, V4List)>(&Mesh::MeshSetUVsList))
        .Method("get_triangles", &Mesh::MeshGetTriangles)
        .Method("set_triangles", &Mesh::MeshSetTriangles)
        .Method("GetTriangles", &Mesh::MeshGetSubMeshTriangles)
        .Method("GetTriangles", &Mesh::MeshGetSubMeshTrianglesList)
        .Method("SetTriangles", static_cast<void (Mesh::*)(IntArray, int32_t, bool)>(&Mesh::MeshSetSubMeshTriangles))
        .Method("SetTriangles", static_cast<void (Mesh::*)(IntArray, int32_t)>(&Mesh::MeshSetSubMeshTriangles))
        .Method("SetTriangles",
                static_cast<void (Mesh::*)(List<int32_t>*, int32_t, bool)>(&Mesh::MeshSetSubMeshTrianglesList))
        .Method("SetTriangles",
                static_cast<void (Mesh::*)(List<int32_t>*, int32_t)>(&Mesh::MeshSetSubMeshTrianglesList))
        .Method("GetIndices", &Mesh::MeshGetIndices)
        .Method("GetIndices", &Mesh::MeshGetIndicesList)
        .Method("SetIndices", static_cast<void (Mesh::*)(IntArray, MeshTopology, int32_t, bool)>(&Mesh::MeshSetIndices))
        .Method("SetIndices", static_cast<void (Mesh::*)(IntArray, MeshTopology, int32_t)>(&Mesh::MeshSetIndices))
        .Method("get_subMeshCount", &Mesh::get_subMeshCount)
        .Method("set_subMeshCount", &Mesh::set_subMeshCount)
        .Method("GetIndexStart", &Mesh::GetIndexStart)
        .Method("GetIndexCount", &Mesh::GetIndexCount)
        .Method("GetTopology", &Mesh::GetTopology)
        .Method("get_bounds", &Mesh::MeshGetBounds)
        .Method("set_bounds", &Mesh::MeshSetBounds)
        .Method("RecalculateBounds", &Mesh::RecalculateBounds)
        .Method("RecalculateNormals", &Mesh::RecalculateNormals)
        .Method("RecalculateTangents", &Mesh::RecalculateTangents)
        .Method("Clear", static_cast<void (Mesh::*)(bool)>(&Mesh::Clear))
        .Method("Clear", static_cast<void (Mesh::*)()>(&Mesh::Clear))
        .Method("MarkDynamic", &Mesh::MarkDynamic)
        .Method("UploadMeshData", &Mesh::UploadMeshData)
        .Method("get_boneWeights", &Mesh::get_boneWeights)
        .Method("set_boneWeights", &Mesh::set_boneWeights)
        .Method("GetBoneWeights", &Mesh::MeshGetBoneWeightsList)
        .Method("get_bindposes", &Mesh::get_bindposes)
        .Method("set_bindposes", &Mesh::set_bindposes)
        .Method("GetBindposes", &Mesh::MeshGetBindposesList)
        .Method("get_blendShapeCount", &Mesh::get_blendShapeCount)
        .Method("ClearBlendShapes", &Mesh::ClearBlendShapes)
        .Method("GetBlendShapeName", &Mesh::GetBlendShapeName)
        .Method("GetBlendShapeIndex", &Mesh::GetBlendShapeIndex)
        .Method("GetBlendShapeFrameCount", &Mesh::GetBlendShapeFrameCount)
        .Method("GetBlendShapeFrameWeight", &Mesh::GetBlendShapeFrameWeight)
        .Method("GetBlendShapeFrameVertices", &Mesh::GetBlendShapeFrameVertices)
        .Method("AddBlendShapeFrame", &Mesh::AddBlendShapeFrame)
        .Method("get_vertexBufferCount", &Mesh::get_vertexBufferCount)
        .Method("GetNativeVertexBufferPtr", &Mesh::MeshGetNativeVertexBufferPtr)
        .Method("GetNativeIndexBufferPtr", &Mesh::MeshGetNativeIndexBufferPtr)
        .Method("CombineMeshes", static_cast<void (Mesh::*)(Combine, bool, bool, bool)>(&Mesh::CombineMeshes))
        .Method("CombineMeshes", static_cast<void (Mesh::*)(Combine, bool, bool)>(&Mesh::CombineMeshes))
        .Method("CombineMeshes", static_cast<void (Mesh::*)(Combine, bool)>(&Mesh::CombineMeshes))
        .Method("CombineMeshes", static_cast<void (Mesh::*)(Combine)>(&Mesh::CombineMeshes));
}
} // namespace DazazEngine
