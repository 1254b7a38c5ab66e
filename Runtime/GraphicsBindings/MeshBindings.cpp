// The native side of "DazazEngine.Mesh" over the engine mesh: channel
// arrays and lists with their element types, indices by sub-mesh, bounds,
// skinning data, blend shapes, device buffer handles and combining.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/MathUtility.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace MeshBindingsDetail
{
// Any closed list type has the same layout: backing array, count, version.
using AnyList = System::Collections::Generic::List<float>;

// Moves mesh data between script arrays or lists and the engine's Mesh, and builds combined
// meshes. Transfers check the element size and length of what the script supplies before copying
// raw memory, since managed arrays arrive without a static type. Reads go through ReadChannel,
// ReadTriangles or ReadIndices, and the list forms end in FillList. Combining copies script
// records into CombineRecord scratch and checks them before the target changes. For static
// batches, InternalCombineVertices makes the mesh and InternalCombineIndices completes it
// afterwards.
constexpr int kPackedColorFormat = 2;

// Raises when the wrapper has no native mesh, so callers may use the reference at once.
Mesh& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Mesh>(self);
}

// The value types live in the engine assembly, looked up by name so that
// this module does not need that assembly linked.
ScriptingClassPtr EngineValueClass(const char* name)
{
    ScriptingClassPtr klass = ro2ded::FindClassInOpenedImages("DazazEngine", name);
    // The missing name goes into the message, since a lookup by text can't be caught when
    // building.
    if (klass == nullptr)
        RaiseNullException("no managed class for %s", name);
    return klass;
}

// The element class and size of a channel transfer; null for a dimension
// that has no array type.
struct ChannelElement
{
    // Also tells whether the element is valid: callers test this for null, not the size.
    const char* className = nullptr;
    // Bytes of one element, compared with the element size of the script's array before memory is
    // copied.
    size_t size = 0;
};
// For reads. Colour ignores dim and goes by format: four bytes when packed, otherwise four floats.
// Other channels take 4 bytes per dimension, so dim 3 gives Vector3 of 12 bytes.
ChannelElement ElementOf(int channel, int format, int dim)
{
    if (channel == kShaderChannelColor)
        return format == kPackedColorFormat ? ChannelElement{"Color32", 4} : ChannelElement{"Color", 16};
    switch (dim)
    {
    case 2:
        return {"Vector2", 8};
    case 3:
        return {"Vector3", 12};
    case 4:
        return {"Vector4", 16};
    // Includes dim 1: single floats can be written to a texture channel but not read back as such.
    default:
        return {};
    }
}

// The element a channel write reads. Positions and normals are Vector3 and
// tangents Vector4 whatever dimension the caller names (a narrower array
// would be read past its end); texture coordinates take one to four floats.
ChannelElement WrittenElementOf(int channel, int format, int dim)
{
    // These sizes must agree with the pointer types SetArrayForChannelImpl casts to, because the
    // size check there is all that keeps the mesh from reading beyond the array.
    switch (channel)
    {
    case kShaderChannelVertex:
    case kShaderChannelNormal:
        return {"Vector3", 12};
    case kShaderChannelTangent:
        return {"Vector4", 16};
    default:
        // Colour is excluded first because its element never depends on dim: a colour write with
        // dim 1 must still be measured as Color or Color32.
        return channel != kShaderChannelColor && dim == 1 ? ChannelElement{"Single", 4}
                                                          : ElementOf(channel, format, dim);
    }
}

// Has to come before any lookup that uses the channel as an index, since the number comes straight
// from the script.
bool IsChannel(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount;
}

// The channel's values written into out (vertex-count elements of the
// chosen type).
void ReadChannel(const Mesh& mesh, int channel, int format, int dim, void* out, size_t elementSize)
{
    const UInt32 vertexCount = mesh.GetVertexCount();
    // Clears the whole output first, so a channel the mesh lacks reads as zeros. For 100 vertices
    // of Vector3 that is 1200 bytes, and out must have room for all of them.
    std::memset(out, 0, elementSize * vertexCount);
    if (!mesh.GetVertexData().HasChannel(channel))
        return;
    // Packed colours have a reader of their own. Float colours are always read as four floats, and
    // the other channels as dim floats, which must agree with the elementSize the caller derived
    // from ElementOf.
    if (channel == kShaderChannelColor && format == kPackedColorFormat)
        mesh.GetColors32(static_cast<MeshColor32*>(out));
    else if (channel == kShaderChannelColor)
        ReadChannelInto(mesh.GetVertexData(), channel, VertexChannelFormat{kVertexFormatFloat, 4}, out);
    else
        ReadChannelInto(mesh.GetVertexData(), channel, VertexChannelFormat{kVertexFormatFloat, UInt8(dim)}, out);
}

// Called from the managed side, which finds the mesh unreadable and leaves the wording to this
// function. The instance ID ties the message to the mesh.
void PrintErrorCantAccessMesh(ScriptingObjectPtr self, int channel)
{
    Mesh& mesh = Self(self);
    ErrorString(FormatString("Not allowed to access %s on mesh '%s' (isReadable is false; Read/Write must be enabled "
                             "in import settings)",
                             GetShaderChannelName(channel), mesh.GetName())
                    .c_str(),
                mesh.GetInstanceID());
}
void PrintErrorCantAccessMeshForIndices(ScriptingObjectPtr self)
{
    Mesh& mesh = Self(self);
    ErrorString(FormatString("Not allowed to access triangles/indices on mesh '%s' (isReadable is false; Read/Write "
                             "must be enabled in import settings)",
                             mesh.GetName())
                    .c_str(),
                mesh.GetInstanceID());
}
// Same words as ReadTriangles logs, so a script sees one message whichever side finds the bad
// index.
void PrintErrorBadSubmeshIndexTriangles(ScriptingObjectPtr self)
{
    ErrorString("Failed getting triangles. Submesh index is out of bounds.", Self(self).GetInstanceID());
}
void PrintErrorBadSubmeshIndexIndices(ScriptingObjectPtr self)
{
    ErrorString("Failed getting indices. Submesh index is out of bounds.", Self(self).GetInstanceID());
}

// The wrapper is connected last, when the mesh has been reset and awakened.
// InternalCombineVertices prepares its new mesh by the same steps.
void InternalCreate(ScriptingObjectPtr self)
{
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByType(Mesh::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    ConnectScriptingWrapper(self, mesh);
}
bool GetIsReadable(ScriptingObjectPtr self)
{
    // The bare flag; GetCanAccess asks the mesh instead, and that answer is what the recalculating
    // calls go by.
    return Self(self).m_IsReadable;
}
bool GetCanAccess(ScriptingObjectPtr self)
{
    return Self(self).CanAccess();
}
int GetVertexCount(ScriptingObjectPtr self)
{
    return int(Self(self).GetVertexCount());
}
bool HasChannel(ScriptingObjectPtr self, int channel)
{
    Mesh& mesh = Self(self);
    // The range test must stay on the left: it keeps a bad channel from reaching the vertex data.
    return IsChannel(channel) && mesh.GetVertexData().HasChannel(channel);
}

// --- Channel arrays and lists -------------------------------------------------

ScriptingArrayPtr GetAllocArrayFromChannelImpl(ScriptingObjectPtr self, int channel, int format, int dim)
{
    Mesh& mesh = Self(self);
    const ChannelElement element = ElementOf(channel, format, dim);
    // An unknown channel or dimension gives null instead of raising.
    if (!IsChannel(channel) || element.className == nullptr)
        return nullptr;
    System::Array* array =
        System::Array::CreateInstance(EngineValueClass(element.className), int32_t(mesh.GetVertexCount()));
    // A mesh without vertices gives an empty array, which has no element 0 to take the address of.
    if (mesh.GetVertexCount() > 0)
        ReadChannel(mesh, channel, format, dim, array->GetElementAddress(0), element.size);
    return array;
}

// The supplied array must hold vertex-count elements of the chosen type: a
// shorter one would be written past its end.
void GetArrayFromChannelImpl(ScriptingObjectPtr self, int channel, int format, int dim, ScriptingArrayPtr values)
{
    Mesh& mesh = Self(self);
    const ChannelElement element = ElementOf(channel, format, dim);
    // This comes before the array checks, so a bad channel or dimension returns quietly even when
    // values is null.
    if (!IsChannel(channel) || element.className == nullptr)
        return;
    if (values == nullptr)
        RaiseArgumentNullException("values");
    // Only the size is compared, so types of equal size pass for each other: Vector4 and Color are
    // both 16 bytes.
    if (values->GetElementSize() != element.size)
        RaiseArgumentException("The array's elements are not %s values", element.className);
    // A longer array is fine: with 80 vertices and 100 elements the first 80 are written and the
    // last 20 keep their values.
    if (UInt32(values->get_Length()) < mesh.GetVertexCount())
        RaiseArgumentException("The array holds %d elements, fewer than the mesh's %u vertices",
                               int(values->get_Length()), mesh.GetVertexCount());
    if (mesh.GetVertexCount() > 0)
        ReadChannel(mesh, channel, format, dim, values->GetElementAddress(0), element.size);
}

// Copies the first count elements into one channel. An unknown channel is ignored, while a count
// or an element size that does not fit raises before the mesh is changed.
void SetArrayForChannelImpl(ScriptingObjectPtr self, int channel, int format, int dim, ScriptingArrayPtr values,
                            int count)
{
    Mesh& mesh = Self(self);
    if (!IsChannel(channel))
        return;
    const ChannelElement element = WrittenElementOf(channel, format, dim);
    const int length = values != nullptr ? values->get_Length() : 0;
    // A null array has length 0, so it passes only with count 0. That makes the later use of
    // values with a positive count valid.
    if (count < 0 || count > length)
        RaiseArgumentException("The element count %d is outside the array's %d elements", count, length);
    // A null className means a texture channel with a dimension outside 1 to 4. It skips this
    // check, and the last case of the switch then writes nothing.
    if (values != nullptr && count > 0 && element.className != nullptr && values->GetElementSize() != element.size)
        RaiseArgumentException("The array's elements are not %s values", element.className);
    // With count 0 the mesh is given null data and a count of 0.
    const void* data = count > 0 ? values->GetElementAddress(0) : nullptr;
    switch (channel)
    {
    case kShaderChannelVertex:
        mesh.SetVertices(static_cast<const Vector3f*>(data), UInt32(count));
        break;
    case kShaderChannelNormal:
        mesh.SetNormals(static_cast<const Vector3f*>(data), UInt32(count));
        break;
    case kShaderChannelColor:
        // The same test as in ElementOf, so the type read here is the one whose size was checked.
        if (format == kPackedColorFormat)
            mesh.SetColors32(static_cast<const MeshColor32*>(data), UInt32(count));
        else
            mesh.SetColors(static_cast<const ColorRGBA*>(data), UInt32(count));
        break;
    case kShaderChannelTangent:
        mesh.SetTangents(static_cast<const Vector4f*>(data), UInt32(count));
        break;
    default:
        // Texture channels are numbered from kShaderChannelTexCoord0, so the difference is the
        // coordinate set: two channels further on is set 2.
        if (dim >= 1 && dim <= 4)
            mesh.SetUv(channel - kShaderChannelTexCoord0, static_cast<const float*>(data), dim, UInt32(count));
        break;
    }
}

// The argument as a generic list; its parameters are typed object.
AnyList& ListOf(ScriptingObjectPtr list, const char* name)
{
    if (list == nullptr)
        RaiseArgumentNullException(name);
    // The class is checked before the cast below, as nothing in the cast itself would stop another
    // kind of object from being read as a list.
    if (!IsGenericListClass(GetScriptingObjectClass(list)))
        RaiseArgumentException("%s is not a list", name);
    // The float in AnyList is only nominal: the code here uses the backing array, the count and
    // the version, and casts the array back before touching elements.
    return *reinterpret_cast<AnyList*>(list);
}

// Returns the list's own backing array, not a copy, so writes to it show in the list. Its length
// is the capacity: a list of 3 elements may give an array of 8. A null list gives null, where the
// other list calls raise.
ScriptingArrayPtr ExtractArrayFromList(ScriptingObjectPtr list)
{
    if (list == nullptr)
        return nullptr;
    return reinterpret_cast<System::Array*>(ListOf(list, "list")._items);
}

// Sets the count only; a count beyond the backing array is refused, since
// the elements it would expose do not exist.
void ResizeList(ScriptingObjectPtr list, int size)
{
    AnyList& target = ListOf(list, "list");
    // A list without a backing array has capacity 0, so only size 0 is accepted.
    const int capacity = target._items != nullptr ? reinterpret_cast<System::Array*>(target._items)->get_Length() : 0;
    // With capacity 8, sizes 0 to 8 pass and 9 raises.
    if (size < 0 || size > capacity)
        RaiseArgumentException("The list size %d is outside its capacity %d", size, capacity);
    target._size = size;
}

// Fills the list with count elements of elementClass: a backing array that
// is too short (or of another element size) is replaced by one of exactly
// count; count and version follow.
void FillList(ScriptingObjectPtr list, ScriptingClassPtr elementClass, size_t elementSize, const void* data,
              size_t count)
{
    AnyList& target = ListOf(list, "list");
    System::Array* items = reinterpret_cast<System::Array*>(target._items);
    // Five ints fit a list of capacity 8, so its array is reused and the slots past the fifth keep
    // their old content; nine ints need a new array of 9. The size test keeps memcpy within the
    // array when the list holds narrower elements.
    if (items == nullptr || items->GetElementSize() != elementSize || size_t(items->get_Length()) < count)
    {
        items = System::Array::CreateInstance(elementClass, int32_t(count));
        // The cast only satisfies the field's declared type; the array keeps the element class it
        // was created with.
        target._items = reinterpret_cast<System::ArrayOf<float>*>(items);
    }
    // Empty data may come with a null pointer, and an empty array has no first element.
    if (count > 0)
        std::memcpy(items->GetElementAddress(0), data, elementSize * count);
    target._size = int32_t(count);
    // A changed version lets an enumeration of the list already under way notice that the content
    // was replaced.
    ++target._version;
}

// --- Indices -------------------------------------------------------------------

ScriptingArrayPtr NewIntArray(const dynamic_array<UInt32>& values)
{
    // The unsigned indices are copied bit for bit into a managed int array; both elements are 4
    // bytes.
    System::Array* array = System::Array::CreateInstance(ro2ded::ClassOf<int32_t>(), int32_t(values.size()));
    if (!values.empty())
        std::memcpy(array->GetElementAddress(0), values.data(), values.size() * 4);
    return array;
}

// The array and list forms read alike: -1 gathers the triangles of every
// sub-mesh; any other index out of range logs and reads nothing.
void ReadTriangles(Mesh& mesh, int submesh, dynamic_array<UInt32>& triangles)
{
    // Only negative numbers are judged here. One that is too high goes to the mesh, which is given
    // the mesh's own overload for a single sub-mesh.
    if (submesh == -1)
        mesh.GetTriangles(triangles);
    else if (submesh >= 0)
        mesh.GetTriangles(triangles, UInt32(submesh));
    else
        ErrorString("Failed getting triangles. Submesh index is out of bounds.", mesh.GetInstanceID());
}
// Unlike ReadTriangles, -1 has no special meaning and is logged as an error.
void ReadIndices(Mesh& mesh, int submesh, dynamic_array<UInt32>& indices)
{
    if (submesh >= 0)
        mesh.GetIndices(indices, UInt32(submesh));
    else
        ErrorString("Failed getting indices. Submesh index is out of bounds.", mesh.GetInstanceID());
}

// After a failed read the buffer is still empty, so the script gets an array of length 0 and not
// null.
ScriptingArrayPtr GetTrianglesImpl(ScriptingObjectPtr self, int submesh)
{
    dynamic_array<UInt32> triangles(kMemTempAlloc);
    ReadTriangles(Self(self), submesh, triangles);
    return NewIntArray(triangles);
}
ScriptingArrayPtr GetIndicesImpl(ScriptingObjectPtr self, int submesh)
{
    // Scratch for this call alone; the indices are copied into the managed array before it goes
    // away.
    dynamic_array<UInt32> indices(kMemTempAlloc);
    ReadIndices(Self(self), submesh, indices);
    return NewIntArray(indices);
}
void GetTrianglesNonAllocImpl(ScriptingObjectPtr self, ScriptingObjectPtr list, int submesh)
{
    Mesh& mesh = Self(self);
    // Called for its checks alone: a bad argument raises before the mesh is read, and under the
    // name triangles. FillList would call it list.
    ListOf(list, "triangles");
    dynamic_array<UInt32> triangles(kMemTempAlloc);
    ReadTriangles(mesh, submesh, triangles);
    // Runs after a failed read too, so the list ends up with count 0 and not with old triangles.
    FillList(list, ro2ded::ClassOf<int32_t>(), 4, triangles.data(), triangles.size());
}
void GetIndicesNonAllocImpl(ScriptingObjectPtr self, ScriptingObjectPtr list, int submesh)
{
    Mesh& mesh = Self(self);
    // Checked early under its own name, as in the triangle form.
    ListOf(list, "indices");
    dynamic_array<UInt32> indices(kMemTempAlloc);
    ReadIndices(mesh, submesh, indices);
    FillList(list, ro2ded::ClassOf<int32_t>(), 4, indices.data(), indices.size());
}

// The first count ints of the array; null data only for count 0, and then a
// valid empty address (the mesh refuses null).
const UInt32* IndexValues(ScriptingArrayPtr values, int count)
{
    // Static, because its address is returned and used after this function has ended.
    static const UInt32 kNone = 0;
    const int length = values != nullptr ? values->get_Length() : 0;
    // Also covers null: its length is 0, so a null array passes only with count 0, and that
    // returns below before values is used.
    if (count < 0 || count > length)
        RaiseArgumentException("The index count %d is outside the array's %d elements", count, length);
    if (count == 0)
        return &kNone;
    // Arrays of 16-bit indices are refused, since reading them as 32 bits would run past the end.
    if (values->GetElementSize() != 4)
        RaiseArgumentException("The index array's elements are not 32-bit integers");
    return static_cast<const UInt32*>(values->GetElementAddress(0));
}

bool SetIndicesImpl(ScriptingObjectPtr self, int submesh, int topology, ScriptingArrayPtr values, int count,
                    bool calculateBounds)
{
    Mesh& mesh = Self(self);
    // Checked before anything else, so a bad array raises before the -1 case below has cut the
    // mesh down to one sub-mesh.
    const UInt32* indices = IndexValues(values, count);
    // -1 replaces the whole mesh: it is left with one sub-mesh, which then receives the indices as
    // number 0.
    if (submesh == -1)
    {
        mesh.SetSubMeshCount(1, calculateBounds);
        submesh = 0;
    }
    // Catches -2 and below; an index that is too high is left to SetIndices and its result.
    if (submesh < 0)
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.", mesh.GetInstanceID());
        return false;
    }
    return mesh.SetIndices(indices, UInt32(count), UInt32(submesh), topology, calculateBounds);
}
// The triangle form of SetIndicesImpl, with the same checks and the same meaning of -1; only the
// topology is fixed.
bool SetTrianglesImpl(ScriptingObjectPtr self, int submesh, ScriptingArrayPtr values, int count, bool calculateBounds)
{
    return SetIndicesImpl(self, submesh, kPrimitiveTriangles, values, count, calculateBounds);
}

int GetSubMeshCount(ScriptingObjectPtr self)
{
    return int(Self(self).GetSubMeshCount());
}
// The most sub-meshes a mesh takes from a script: a renderer numbers its
// sub-meshes in 16 bits (its static batch's first sub-mesh and count), so more
// could never be drawn, and each costs memory.
constexpr UInt32 kMaxSubMeshCount = 65535;

// A refused count is logged, not raised, and the mesh keeps its sub-meshes.
void SetSubMeshCount(ScriptingObjectPtr self, int count)
{
    Mesh& mesh = Self(self);
    // Tested while still signed: as an unsigned number -1 would be 4294967295.
    if (count < 0)
    {
        ErrorString("subMeshCount can't be set to negative value", mesh.GetInstanceID());
        return;
    }
    if (UInt32(count) > kMaxSubMeshCount)
    {
        ErrorString(
            FormatString("subMeshCount can't be set to %d: at most %u sub-meshes", count, kMaxSubMeshCount).c_str(),
            mesh.GetInstanceID());
        return;
    }
    mesh.SetSubMeshCount(UInt32(count));
}
// Raises on a bad index, so the reference is always to an existing sub-mesh. With 3 sub-meshes the
// message gives the range 0-2.
const SubMesh& CheckedSubMesh(Mesh& mesh, int submesh)
{
    if (submesh < 0 || UInt32(submesh) >= mesh.GetSubMeshCount())
        RaiseIndexOutOfRangeException("Submesh index (%d) is out of bounds (0-%d)", submesh,
                                      int(mesh.GetSubMeshCount()) - 1);
    return mesh.GetSubMesh(UInt32(submesh));
}
UInt32 GetIndexStart(ScriptingObjectPtr self, int submesh)
{
    // Turns a byte position into an index position, at 2 bytes an index: byte 12 is index 6.
    return CheckedSubMesh(Self(self), submesh).firstByte / 2;
}
UInt32 GetIndexCount(ScriptingObjectPtr self, int submesh)
{
    return CheckedSubMesh(Self(self), submesh).indexCount;
}
// Does not use CheckedSubMesh because a bad index is only logged here, and 0 is returned.
int GetTopology(ScriptingObjectPtr self, int submesh)
{
    Mesh& mesh = Self(self);
    if (submesh < 0 || UInt32(submesh) >= mesh.GetSubMeshCount())
    {
        ErrorString("Failed getting topology. Submesh index is out of bounds.", mesh.GetInstanceID());
        return 0;
    }
    return mesh.GetSubMesh(UInt32(submesh)).topology;
}

// --- Bounds, recalculation and life ---------------------------------------------

void GetBounds(ScriptingObjectPtr self, AABB* result)
{
    *result = Self(self).GetBounds();
}
void SetBounds(ScriptingObjectPtr self, const AABB* value)
{
    Self(self).SetBounds(*value);
}
// Recalculating needs the vertices, which an unreadable mesh no longer has.
bool CheckRecalculate(Mesh& mesh, const char* what)
{
    // Callers do their work only when this gives true; on false the error has been logged under
    // the name passed in.
    if (mesh.CanAccess())
        return true;
    ErrorString(FormatString("Not allowed to call %s() on mesh '%s'", what, mesh.GetName()).c_str(),
                mesh.GetInstanceID());
    return false;
}
void RecalculateBounds(ScriptingObjectPtr self)
{
    Mesh& mesh = Self(self);
    if (CheckRecalculate(mesh, "RecalculateBounds"))
        mesh.RecalculateBounds();
}
void RecalculateNormals(ScriptingObjectPtr self)
{
    Mesh& mesh = Self(self);
    if (CheckRecalculate(mesh, "RecalculateNormals"))
        mesh.RecalculateNormals();
}
void RecalculateTangents(ScriptingObjectPtr self)
{
    Mesh& mesh = Self(self);
    if (CheckRecalculate(mesh, "RecalculateTangents"))
        mesh.RecalculateTangents();
}
void Clear(ScriptingObjectPtr self, bool keepVertexLayout)
{
    Self(self).Clear(keepVertexLayout);
}
void MarkDynamic(ScriptingObjectPtr self)
{
    Mesh& mesh = Self(self);
    // On a mesh that can't be accessed nothing happens and nothing is logged, unlike the
    // recalculating calls.
    if (mesh.CanAccess())
        mesh.MarkDynamic();
}
// Ignored without a message on a mesh that can't be accessed.
void UploadMeshData(ScriptingObjectPtr self, bool markNoLongerReadable)
{
    Mesh& mesh = Self(self);
    if (mesh.CanAccess())
        mesh.UploadMeshData(markNoLongerReadable);
}

// --- Skinning data ------------------------------------------------------------------

ScriptingArrayPtr GetBoneWeights(ScriptingObjectPtr self)
{
    // A reference into the mesh's shared data, so the weights are copied only once, into the
    // managed array.
    const dynamic_array<BoneInfluence>& skin = Self(self).GetSharedData().m_Skin;
    System::Array* array = System::Array::CreateInstance(EngineValueClass("BoneWeight"), int32_t(skin.size()));
    // The copy goes by the native size, so the managed BoneWeight must have the size and field
    // order of BoneInfluence.
    if (!skin.empty())
        std::memcpy(array->GetElementAddress(0), skin.data(), skin.size() * sizeof(BoneInfluence));
    return array;
}
void SetBoneWeights(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = Self(self);
    // Null counts as an empty array: the mesh is then given null data and count 0.
    const int count = values != nullptr ? values->get_Length() : 0;
    if (count > 0 && values->GetElementSize() != sizeof(BoneInfluence))
        RaiseArgumentException("The array's elements are not BoneWeight values");
    mesh.SetBoneWeights(count > 0 ? static_cast<const BoneInfluence*>(values->GetElementAddress(0)) : nullptr,
                        UInt32(count));
}
void GetBoneWeightsNonAllocImpl(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    const dynamic_array<BoneInfluence>& skin = Self(self).GetSharedData().m_Skin;
    // Checks the list under its own name before the class lookup; FillList checks again but calls
    // it list.
    ListOf(list, "boneWeights");
    FillList(list, EngineValueClass("BoneWeight"), sizeof(BoneInfluence), skin.data(), skin.size());
}
// The managed Matrix4x4 must have the native matrix's layout, since the poses are copied as raw
// memory.
ScriptingArrayPtr GetBindposes(ScriptingObjectPtr self)
{
    const dynamic_array<Matrix4x4f>& poses = Self(self).GetSharedData().m_BindPoses;
    System::Array* array = System::Array::CreateInstance(EngineValueClass("Matrix4x4"), int32_t(poses.size()));
    if (!poses.empty())
        std::memcpy(array->GetElementAddress(0), poses.data(), poses.size() * sizeof(Matrix4x4f));
    return array;
}
void SetBindposes(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = Self(self);
    const int count = values != nullptr ? values->get_Length() : 0;
    // An empty array is not checked for its type, because no element of it is read.
    if (count > 0 && values->GetElementSize() != sizeof(Matrix4x4f))
        RaiseArgumentException("The array's elements are not Matrix4x4 values");
    mesh.SetBindposes(count > 0 ? static_cast<const Matrix4x4f*>(values->GetElementAddress(0)) : nullptr,
                      UInt32(count));
}
int GetBindposeCount(ScriptingObjectPtr self)
{
    return int(Self(self).GetSharedData().m_BindPoses.size());
}
void GetBindposesNonAllocImpl(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    const dynamic_array<Matrix4x4f>& poses = Self(self).GetSharedData().m_BindPoses;
    ListOf(list, "bindposes");
    // Reuses the list's backing array when it is large enough, which is what this form saves over
    // GetBindposes.
    FillList(list, EngineValueClass("Matrix4x4"), sizeof(Matrix4x4f), poses.data(), poses.size());
}

// --- Blend shapes -----------------------------------------------------------------------

const MeshBlendShapeChannel& CheckedShape(const Mesh& mesh, int shapeIndex)
{
    // The sign is tested first, since -1 turned into size_t would be a huge number and not a
    // negative one.
    if (shapeIndex < 0 || size_t(shapeIndex) >= mesh.m_Shapes.channels.size())
        RaiseArgumentException("Blend shape index out of range.");
    return mesh.m_Shapes.channels[size_t(shapeIndex)];
}
// Frames are counted within their shape: for one with 3 frames, 0 to 2 pass. The channel is
// returned, and the caller works out where the frame's data lies.
const MeshBlendShapeChannel& CheckedFrame(const Mesh& mesh, int shapeIndex, int frameIndex)
{
    const MeshBlendShapeChannel& channel = CheckedShape(mesh, shapeIndex);
    if (frameIndex < 0 || frameIndex >= channel.frameCount)
        RaiseArgumentException("Blend shape frame index out of range.");
    return channel;
}
int GetBlendShapeCount(ScriptingObjectPtr self)
{
    return int(Self(self).m_Shapes.channels.size());
}
void ClearBlendShapes(ScriptingObjectPtr self)
{
    Mesh& mesh = Self(self);
    mesh.m_Shapes.Clear();
    mesh.MarkModified(0, false);
}
ScriptingStringPtr GetBlendShapeName(ScriptingObjectPtr self, int shapeIndex)
{
    return NewScriptingString(CheckedShape(Self(self), shapeIndex).name.c_str());
}
// Compares whole names exactly and returns the first match, or -1 when there is none.
int GetBlendShapeIndex(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    const Mesh& mesh = Self(self);
    const core::string wanted = ScriptingStringToCoreString(name);
    for (size_t i = 0; i < mesh.m_Shapes.channels.size(); ++i)
        if (mesh.m_Shapes.channels[i].name == wanted)
            return int(i);
    return -1;
}
int GetBlendShapeFrameCount(ScriptingObjectPtr self, int shapeIndex)
{
    return CheckedShape(Self(self), shapeIndex).frameCount;
}
float GetBlendShapeFrameWeight(ScriptingObjectPtr self, int shapeIndex, int frameIndex)
{
    const Mesh& mesh = Self(self);
    const MeshBlendShapeChannel& channel = CheckedFrame(mesh, shapeIndex, frameIndex);
    // Frames of all shapes lie in one flat array, and the channel's frameIndex is where its own
    // begin: with a start of 4, frame 2 is entry 6.
    const size_t shape = size_t(channel.frameIndex) + size_t(frameIndex);
    // A frame without a stored weight reads as 0.
    return shape < mesh.m_Shapes.fullWeights.size() ? mesh.m_Shapes.fullWeights[shape] : 0.0f;
}

// Null stays null; any other array must hold one Vector3 per vertex.
Vector3f* DeltaArray(ScriptingArrayPtr values, UInt32 vertexCount, const char* message)
{
    if (values == nullptr)
        return nullptr;
    // The length must match exactly here, where GetArrayFromChannelImpl accepts a longer array.
    if (UInt32(values->get_Length()) != vertexCount || values->GetElementSize() != sizeof(Vector3f))
        RaiseArgumentException("%s", message);
    // For a mesh without vertices this is null as well, so callers see a supplied empty array as
    // absent.
    return vertexCount > 0 ? static_cast<Vector3f*>(values->GetElementAddress(0)) : nullptr;
}

void GetBlendShapeFrameVertices(ScriptingObjectPtr self, int shapeIndex, int frameIndex, ScriptingArrayPtr vertices,
                                ScriptingArrayPtr normals, ScriptingArrayPtr tangents)
{
    const Mesh& mesh = Self(self);
    const MeshBlendShapeChannel& channel = CheckedFrame(mesh, shapeIndex, frameIndex);
    const UInt32 vertexCount = mesh.GetVertexCount();
    // Any of the three may be null: the caller reads only the deltas it asks
    // for.
    const char* message = "GetBlendShapeFrameVertices() output arrays size must match mesh vertex count";
    // All three arrays are checked before any is written, so an error leaves them untouched.
    Vector3f* v = DeltaArray(vertices, vertexCount, message);
    Vector3f* n = DeltaArray(normals, vertexCount, message);
    Vector3f* t = DeltaArray(tangents, vertexCount, message);
    // Only the vertices a frame changes are stored, so the others must be set to zero here or they
    // would keep what the script had in its arrays.
    for (Vector3f* out : {v, n, t})
        if (out != nullptr)
            std::fill(out, out + vertexCount, Vector3f(0, 0, 0));
    // Same flat numbering as for the weights. A frame beyond the stored shapes returns with the
    // arrays at zero.
    const size_t shapeIndexInData = size_t(channel.frameIndex) + size_t(frameIndex);
    if (shapeIndexInData >= mesh.m_Shapes.shapes.size())
        return;
    const MeshBlendShape& shape = mesh.m_Shapes.shapes[shapeIndexInData];
    const dynamic_array<BlendShapeVertex>& deltas = mesh.m_Shapes.vertices;
    for (UInt32 k = 0; k < shape.vertexCount; ++k)
    {
        const size_t at = size_t(shape.firstVertex) + k;
        // Guards both ends of the copy: an entry past the stored deltas is not read, and one
        // naming a vertex the mesh lacks is not written.
        if (at >= deltas.size() || deltas[at].index >= vertexCount)
            continue;
        const BlendShapeVertex& delta = deltas[at];
        if (v != nullptr)
            v[delta.index] = delta.vertex;
        // The shape's flag tells whether any of its deltas has a normal; without it the output
        // stays at the zeros set above. Tangents follow the same rule.
        if (n != nullptr && shape.hasNormals)
            n[delta.index] = delta.normal;
        if (t != nullptr && shape.hasTangents)
            t[delta.index] = delta.tangent;
    }
}

// Adds a frame to the last shape, or starts a new shape when the name is unknown. The checks come
// before the first write, so an error leaves the blend shapes as they were.
void AddBlendShapeFrame(ScriptingObjectPtr self, ScriptingStringPtr shapeName, float weight, ScriptingArrayPtr vertices,
                        ScriptingArrayPtr normals, ScriptingArrayPtr tangents)
{
    Mesh& mesh = Self(self);
    const UInt32 vertexCount = mesh.GetVertexCount();
    const char* message = "AddBlendShape() input arrays size must match mesh vertex count";
    // Position deltas are required; null normals or tangents mean that the frame has none.
    if (vertices == nullptr)
        RaiseArgumentNullException("deltaVertices");
    const Vector3f* v = DeltaArray(vertices, vertexCount, message);
    const Vector3f* n = DeltaArray(normals, vertexCount, message);
    const Vector3f* t = DeltaArray(tangents, vertexCount, message);
    const core::string name = ScriptingStringToCoreString(shapeName);

    BlendShapeData& data = mesh.m_Shapes;
    // The number of channels stands for a name not found; the search replaces it when it finds
    // one.
    size_t channelIndex = data.channels.size();
    for (size_t i = 0; i < data.channels.size(); ++i)
        if (data.channels[i].name == name)
            channelIndex = i;
    size_t s = 0;
    if (!data.channels.empty())
    {
        const MeshBlendShapeChannel& last = data.channels.back();
        // The first free place in the flat arrays comes right after the last shape's frames: a
        // start of 4 and 2 frames give 6. With no shapes it stays 0.
        s = size_t(last.frameIndex) + size_t(last.frameCount);
        // A shape's frames must lie next to each other, and new ones go to the end. A shape that
        // is not the last one could not grow without a gap, so its name is refused.
        if (channelIndex + 1 < data.channels.size())
            RaiseArgumentException("Blend shape name already exists");
        // Applies only when the last shape gets another frame, as a new name has channelIndex
        // equal to the size. Weights must rise strictly: after 50, both 40 and 50 raise and 100
        // passes.
        if (channelIndex + 1 == data.channels.size() && s > 0 && s <= data.fullWeights.size() &&
            weight <= data.fullWeights[s - 1])
            RaiseArgumentException("Blend shape frame weight must be greather than previous frame weight");
    }

    MeshBlendShape shape;
    // The frame's deltas are appended to the common array from here on.
    shape.firstVertex = UInt32(data.vertices.size());
    // A delta no longer than 0.00001 counts as no change, and a null array as no change for every
    // vertex.
    auto present = [](const Vector3f* values, UInt32 i) { return values != nullptr && Magnitude(values[i]) > 1e-5f; };
    for (UInt32 i = 0; i < vertexCount; ++i)
    {
        const bool hasNormal = present(n, i), hasTangent = present(t, i);
        // One vertex with a normal is enough to set the flag for the whole frame.
        shape.hasNormals |= hasNormal;
        shape.hasTangents |= hasTangent;
        // A vertex is stored when any of its three deltas counts, so the frame takes memory only
        // for what it moves.
        if (Magnitude(v[i]) > 1e-5f || hasNormal || hasTangent)
        {
            BlendShapeVertex delta;
            delta.vertex = v[i];
            // A normal below the threshold is stored as exact zero, so the result does not depend
            // on small remains in the input. The position is kept as given.
            delta.normal = hasNormal ? n[i] : Vector3f(0, 0, 0);
            delta.tangent = hasTangent ? t[i] : Vector3f(0, 0, 0);
            // The mesh vertex this delta belongs to; once unchanged vertices are left out, the
            // place in the array no longer tells.
            delta.index = i;
            data.vertices.push_back(delta);
        }
    }
    // What was added since firstVertex was taken: from 1000 to 1300 entries makes 300.
    shape.vertexCount = UInt32(data.vertices.size()) - shape.firstVertex;
    // Shapes and weights are parallel arrays and must grow together, because one index reads both.
    data.shapes.resize_initialized(s + 1);
    data.fullWeights.resize_initialized(s + 1, 0.0f);
    data.shapes[s] = shape;
    data.fullWeights[s] = weight;
    if (channelIndex == data.channels.size())
    {
        MeshBlendShapeChannel channel;
        // Built anew so that the stored name uses the geometry memory label and not that of the
        // local string.
        channel.name = core::string(name.c_str(), kMemGeometry);
        // The hash runs over the characters alone, without the closing zero.
        channel.nameHash = CRC32End(CRC32Update(CRC32Begin(), name.c_str(), name.size()));
        // Where this shape's frames begin; later frames of the same name only raise frameCount.
        channel.frameIndex = SInt32(s);
        channel.frameCount = 1;
        data.channels.push_back(channel);
    }
    else
        ++data.channels[channelIndex].frameCount;
}

// --- Device buffers and combining ------------------------------------------------------

int GetVertexBufferCount(ScriptingObjectPtr self)
{
    const VertexData& data = Self(self).GetVertexData();
    int count = 0;
    // Gives the highest stream in use plus one, not the number in use: with streams 0 and 2 the
    // result is 3. So each stream in use has an index below the count.
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        if (data.GetStream(stream).channelMask != 0)
            count = stream + 1;
    return count;
}
void GetNativeVertexBufferPtr(ScriptingObjectPtr self, int bufferIndex, std::intptr_t* result)
{
    Mesh& mesh = Self(self);
    const int count = GetVertexBufferCount(self);
    // Checked before the device, so a bad index raises even when no device is active.
    if (bufferIndex < 0 || bufferIndex >= count)
        RaiseDazazException("Invalid buffer index - got %i, should be [0,%i)", bufferIndex, count);
    *result = 0;
    // Without a device the script gets 0.
    if (!IsGfxDeviceActive())
        return;
    MeshBuffers buffers;
    // The local buffers object is not read afterwards; the call is made before the handles are
    // fetched from the mesh's rendering data.
    mesh.GetMeshBuffers(buffers, mesh.GetAvailableChannels());
    GfxBuffer* buffer = mesh.GetRenderingData().m_VertexStreams[bufferIndex].buffer;
    *result = std::intptr_t(buffer != nullptr ? GetGfxDevice().GetNativeVertexBufferPointer(buffer) : nullptr);
}
void GetNativeIndexBufferPtr(ScriptingObjectPtr self, std::intptr_t* result)
{
    Mesh& mesh = Self(self);
    *result = 0;
    if (!IsGfxDeviceActive())
        return;
    // Same order as for vertex buffers: the mesh is asked for its buffers first, then the index
    // buffer is read.
    MeshBuffers buffers;
    mesh.GetMeshBuffers(buffers, mesh.GetAvailableChannels());
    GfxBuffer* buffer = mesh.GetRenderingData().m_IndexBuffer;
    *result = std::intptr_t(buffer != nullptr ? GetGfxDevice().GetNativeIndexBufferPointer(buffer) : nullptr);
}

// CombineInstance as scripts hold it.
struct ScriptCombineInstance
{
    // Scripts hold an ID and not a pointer; it is resolved for each call.
    SInt32 meshInstanceID;
    SInt32 subMeshIndex;
    Matrix4x4f transform;
    Vector4f lightmapScaleOffset;
    Vector4f realtimeLightmapScaleOffset;
};
// 4 + 4 + 64 + 16 + 16 = 104 bytes. The script's array is read in place, so the fields must keep
// the managed order and size.
static_assert(sizeof(ScriptCombineInstance) == 104, "the script-side combine record");

// A call's combine records are scratch for the call alone: they come from the
// thread's temporary allocator, not the heap, where a thousand of them
// (about 120 kB) freed at the end of every call would make the heap's top
// grow and shrink again.
void SizeCombineRecords(dynamic_array<CombineRecord>& records, int count)
{
    // A failed resize is reported by the return value, so it is tested here and raised with the
    // number of bytes asked for.
    if (!records.resize_initialized(static_cast<size_t>(count), CombineRecord(), true))
        ro2ded::RaiseOutOfMemoryException(static_cast<size_t>(count) * sizeof(CombineRecord));
}

void CombineMeshesImpl(ScriptingObjectPtr self, ScriptingArrayPtr instances, bool mergeSubMeshes, bool useMatrices,
                       bool hasLightmapData)
{
    Mesh& destination = Self(self);
    if (instances == nullptr)
        RaiseArgumentNullException("combine");
    // An empty array is let through whatever its element type, since nothing in it is read.
    if (instances->get_Length() > 0 && instances->GetElementSize() != sizeof(ScriptCombineInstance))
        RaiseArgumentException("The array's elements are not CombineInstance values");
    const int count = instances->get_Length();
    dynamic_array<CombineRecord> records(kMemTempAlloc);
    SizeCombineRecords(records, count);
    // A placement or a lightmap vector that is not finite would make vertices
    // that are not: the call is refused and the destination keeps what it had.
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    // All instances are checked in a pass of their own, before any is resolved or combined.
    for (int i = 0; i < count; ++i)
    {
        const ScriptCombineInstance& in = *static_cast<const ScriptCombineInstance*>(instances->GetElementAddress(i));
        // Builds the name for the message, such as combine[2].transform, so the script can tell
        // which element and field was refused.
        const auto where = [i](const char* field)
        { return FormatString("Mesh.CombineMeshes(combine[%d].%s)", i, field); };
        // The matrix is checked as 16 floats and a vector as 4 from its x on. Lightmap vectors
        // count only when the caller says they are in use, so unset ones can't refuse a call.
        if (!KeepsContract(where("transform").c_str(), in.transform.GetPtr(), 16, finite) ||
            (hasLightmapData &&
             (!KeepsContract(where("lightmapScaleOffset").c_str(), &in.lightmapScaleOffset.x, 4, finite) ||
              !KeepsContract(where("realtimeLightmapScaleOffset").c_str(), &in.realtimeLightmapScaleOffset.x, 4,
                             finite))))
            return;
    }
    for (int i = 0; i < count; ++i)
    {
        const ScriptCombineInstance& in = *static_cast<const ScriptCombineInstance*>(instances->GetElementAddress(i));
        CombineRecord& record = records[size_t(i)];
        // The mesh is not loaded for this. An ID that finds nothing, or something other than a
        // mesh, leaves the record's mesh null.
        record.mesh = dynamic_cast<Mesh*>(FindObjectFromInstanceID(in.meshInstanceID, kFindObjectDontLoad));
        record.subMeshIndex = in.subMeshIndex;
        record.transform = in.transform;
        // Otherwise the record keeps the values SizeCombineRecords gave it.
        if (hasLightmapData)
        {
            record.lightmapScaleOffset = in.lightmapScaleOffset;
            record.realtimeLightmapScaleOffset = in.realtimeLightmapScaleOffset;
        }
    }
    CombineMeshes(records.data(), records.size(), destination, mergeSubMeshes, useMatrices);
}

// The static-batching utility's records as scripts hold them.
struct ScriptMeshInstance
{
    // Three IDs come first: the mesh, its renderer and a mesh with additional streams.
    // InternalCombineVertices resolves the first and the third.
    SInt32 meshInstanceID;
    SInt32 rendererInstanceID;
    SInt32 additionalStreamsMeshInstanceID;
    Matrix4x4f transform;
    Vector4f lightmapScaleOffset;
    Vector4f realtimeLightmapScaleOffset;
};
// 12 + 64 + 16 + 16 = 108 bytes.
static_assert(sizeof(ScriptMeshInstance) == 108, "the script-side mesh instance");
struct ScriptSubMeshInstance
{
    SInt32 meshInstanceID;
    // Where this mesh's vertices begin in the combined mesh; InternalCombineIndices checks that
    // they fit.
    SInt32 vertexOffset;
    SInt32 gameObjectInstanceID;
    SInt32 subMeshIndex;
    Matrix4x4f transform;
};
// 16 + 64 = 80 bytes.
static_assert(sizeof(ScriptSubMeshInstance) == 80, "the script-side sub-mesh instance");

// A placement that is not finite would make vertices that are not.
bool AllFinite(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!IsFinite(values[i]))
            return false;
    return true;
}

// Null for an ID that is not in memory or belongs to another type; callers decide whether that is
// an error.
Mesh* MeshOfID(SInt32 id)
{
    return dynamic_cast<Mesh*>(FindObjectFromInstanceID(id, kFindObjectDontLoad));
}

// The records of a script array whose elements must have the record's size.
template <typename Record> const Record* RecordsOf(ScriptingArrayPtr array, const char* name)
{
    if (array == nullptr)
        RaiseArgumentNullException(name);
    // Null with length 0 is a valid result: the callers' loops run by the length and never use the
    // pointer then.
    if (array->get_Length() == 0)
        return nullptr;
    if (array->GetElementSize() != sizeof(Record))
        RaiseArgumentException("%s does not hold the expected records", name);
    return static_cast<const Record*>(array->GetElementAddress(0));
}

// First step of a static batch: joins the vertices into a new mesh and returns its wrapper. Any
// bad instance raises before that mesh exists, so a failed call leaves none behind.
ScriptingObjectPtr InternalCombineVertices(ScriptingArrayPtr meshes, ScriptingStringPtr name)
{
    const ScriptMeshInstance* in = RecordsOf<ScriptMeshInstance>(meshes, "meshes");
    // May be read without a null check, because RecordsOf has already raised for null.
    const int count = meshes->get_Length();
    dynamic_array<CombineRecord> records(kMemTempAlloc);
    SizeCombineRecords(records, count);
    size_t total = 0;
    for (int i = 0; i < count; ++i)
    {
        CombineRecord& record = records[size_t(i)];
        record.mesh = MeshOfID(in[i].meshInstanceID);
        // Optional, so null is accepted; if there is one, it must have as many vertices as the
        // mesh itself, which is checked below.
        record.additionalStreamsMesh = MeshOfID(in[i].additionalStreamsMeshInstanceID);
        record.transform = in[i].transform;
        record.lightmapScaleOffset = in[i].lightmapScaleOffset;
        record.realtimeLightmapScaleOffset = in[i].realtimeLightmapScaleOffset;
        // Checks the values as copied into the record, which are the ones the combiner will use.
        if (!AllFinite(record.transform.GetPtr(), 16) || !AllFinite(&record.lightmapScaleOffset.x, 4) ||
            !AllFinite(&record.realtimeLightmapScaleOffset.x, 4))
            RaiseArgumentException("Mesh instance %d has a transform or lightmap scale and offset that is not finite",
                                   i);
        if (record.mesh == nullptr || (record.additionalStreamsMesh != nullptr &&
                                       record.additionalStreamsMesh->GetVertexCount() != record.mesh->GetVertexCount()))
            RaiseArgumentException("Mesh instance %d has no usable mesh", i);
        // Summed in size_t and compared after the loop, so the message can give the full number of
        // vertices.
        total += record.mesh->GetVertexCount();
    }
    // The batch's indices are 16 bits wide.
    if (total > kMaxCombinedVertexCount)
        RaiseArgumentException("The batch would have %zu vertices, more than %zu", total, kMaxCombinedVertexCount);
    // From here on the steps are those of InternalCreate, except that the wrapper is fetched at
    // the end, once the mesh is filled.
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByType(Mesh::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    core::string meshName;
    // The result is not tested: a refused name does not stop the batch.
    ScriptingStringToCoreStringChecked(name, "Mesh.CombineMeshes", "name", meshName);
    CombineMeshVertices(records.data(), records.size(), meshName.c_str(), *mesh, true);
    return GetScriptingWrapper(mesh);
}

// Second step of a static batch: writes the sub-meshes' indices into a mesh whose vertices are
// already in place. Every instance is checked before the mesh is changed.
void InternalCombineIndices(ScriptingArrayPtr subMeshes, ScriptingObjectPtr combinedMesh)
{
    Mesh& mesh = Self(combinedMesh);
    const ScriptSubMeshInstance* in = RecordsOf<ScriptSubMeshInstance>(subMeshes, "submeshes");
    const int count = subMeshes->get_Length();
    dynamic_array<CombineRecord> records(kMemTempAlloc);
    SizeCombineRecords(records, count);
    for (int i = 0; i < count; ++i)
    {
        CombineRecord& record = records[size_t(i)];
        record.mesh = MeshOfID(in[i].meshInstanceID);
        record.vertexOffset = in[i].vertexOffset;
        record.subMeshIndex = in[i].subMeshIndex;
        record.transform = in[i].transform;
        if (!AllFinite(record.transform.GetPtr(), 16))
            RaiseArgumentException("Sub-mesh instance %d has a transform that is not finite", i);
        // A missing mesh counts as 0 vertices, so then only its offset has to lie within the
        // combined mesh.
        const UInt32 vertices = record.mesh != nullptr ? record.mesh->GetVertexCount() : 0;
        // In a mesh of 1000 vertices, 200 of them at offset 800 fit exactly and at 900 they raise.
        // The sign is tested first, and the sum is made in 64 bits so that it can't wrap around.
        if (record.vertexOffset < 0 || UInt64(record.vertexOffset) + vertices > mesh.GetVertexCount())
            RaiseArgumentException("Sub-mesh instance %d lies outside the combined mesh's vertices", i);
    }
    CombineMeshIndices(records.data(), records.size(), mesh, false, true);
    // Both flags are set after the indices are written and before AwakeAfterLoad, so the mesh
    // awakens with them in force.
    mesh.m_IsReadable = false;
    mesh.m_KeepIndices = true;
    mesh.AwakeAfterLoad(kDefaultAwakeFromLoad);
}

// Loads the mesh when it is not in memory yet; id 0 finds nothing.
ScriptingObjectPtr CombineInstanceGetMesh(int instanceID)
{
    // Without kFindObjectDontLoad, unlike MeshOfID: a script that asks for the mesh should get it
    // even if it is not loaded.
    Object* object = FindObjectFromInstanceID(instanceID);
    // An ID of some other type gives null and not a wrapper of the wrong class.
    return dynamic_cast<Mesh*>(object) != nullptr ? GetScriptingWrapper(object) : nullptr;
}

#define MESH_BINDING(name, function)                                                                                   \
    {                                                                                                                  \
        "DazazEngine.Mesh::" name, &function                                                                           \
    }
// Names with Impl or NonAlloc belong to managed methods that do their own checks first, yet the
// functions here check again what could lead outside an array.
const ScriptingInternalCall kMeshCalls[] = {
    MESH_BINDING("Internal_Create", InternalCreate),
    MESH_BINDING("get_isReadable", GetIsReadable),
    MESH_BINDING("get_canAccess", GetCanAccess),
    MESH_BINDING("get_vertexCount", GetVertexCount),
    MESH_BINDING("PrintErrorCantAccessMesh", PrintErrorCantAccessMesh),
    MESH_BINDING("SetArrayForChannelImpl", SetArrayForChannelImpl),
    MESH_BINDING("GetAllocArrayFromChannelImpl", GetAllocArrayFromChannelImpl),
    MESH_BINDING("GetArrayFromChannelImpl", GetArrayFromChannelImpl),
    MESH_BINDING("HasChannel", HasChannel),
    MESH_BINDING("ResizeList", ResizeList),
    MESH_BINDING("ExtractArrayFromList", ExtractArrayFromList),
    MESH_BINDING("GetTrianglesImpl", GetTrianglesImpl),
    MESH_BINDING("GetTrianglesNonAllocImpl", GetTrianglesNonAllocImpl),
    MESH_BINDING("GetIndicesImpl", GetIndicesImpl),
    MESH_BINDING("GetIndicesNonAllocImpl", GetIndicesNonAllocImpl),
    MESH_BINDING("SetTrianglesImpl", SetTrianglesImpl),
    MESH_BINDING("SetIndicesImpl", SetIndicesImpl),
    MESH_BINDING("PrintErrorCantAccessMeshForIndices", PrintErrorCantAccessMeshForIndices),
    MESH_BINDING("PrintErrorBadSubmeshIndexTriangles", PrintErrorBadSubmeshIndexTriangles),
    MESH_BINDING("PrintErrorBadSubmeshIndexIndices", PrintErrorBadSubmeshIndexIndices),
    MESH_BINDING("get_subMeshCount", GetSubMeshCount),
    MESH_BINDING("set_subMeshCount", SetSubMeshCount),
    MESH_BINDING("GetIndexStart", GetIndexStart),
    MESH_BINDING("GetIndexCount", GetIndexCount),
    MESH_BINDING("GetTopology", GetTopology),
    MESH_BINDING("INTERNAL_get_bounds", GetBounds),
    MESH_BINDING("INTERNAL_set_bounds", SetBounds),
    MESH_BINDING("RecalculateBounds", RecalculateBounds),
    MESH_BINDING("RecalculateNormals", RecalculateNormals),
    MESH_BINDING("RecalculateTangents", RecalculateTangents),
    MESH_BINDING("Clear", Clear),
    MESH_BINDING("MarkDynamic", MarkDynamic),
    MESH_BINDING("UploadMeshData", UploadMeshData),
    MESH_BINDING("get_boneWeights", GetBoneWeights),
    MESH_BINDING("set_boneWeights", SetBoneWeights),
    MESH_BINDING("GetBoneWeightsNonAllocImpl", GetBoneWeightsNonAllocImpl),
    MESH_BINDING("get_bindposes", GetBindposes),
    MESH_BINDING("set_bindposes", SetBindposes),
    MESH_BINDING("GetBindposeCount", GetBindposeCount),
    MESH_BINDING("GetBindposesNonAllocImpl", GetBindposesNonAllocImpl),
    MESH_BINDING("get_blendShapeCount", GetBlendShapeCount),
    MESH_BINDING("ClearBlendShapes", ClearBlendShapes),
    MESH_BINDING("GetBlendShapeName", GetBlendShapeName),
    MESH_BINDING("GetBlendShapeIndex", GetBlendShapeIndex),
    MESH_BINDING("GetBlendShapeFrameCount", GetBlendShapeFrameCount),
    MESH_BINDING("GetBlendShapeFrameWeight", GetBlendShapeFrameWeight),
    MESH_BINDING("GetBlendShapeFrameVertices", GetBlendShapeFrameVertices),
    MESH_BINDING("AddBlendShapeFrame", AddBlendShapeFrame),
    MESH_BINDING("get_vertexBufferCount", GetVertexBufferCount),
    MESH_BINDING("INTERNAL_CALL_GetNativeVertexBufferPtr", GetNativeVertexBufferPtr),
    MESH_BINDING("INTERNAL_CALL_GetNativeIndexBufferPtr", GetNativeIndexBufferPtr),
    MESH_BINDING("CombineMeshes", CombineMeshesImpl),
};
#undef MESH_BINDING
// Constructing this object hands over the mesh table. The helper classes have groups of their own
// below, since a group carries one managed class name.
const InternalCallGroup kMeshGroup("DazazEngine.Mesh", kMeshCalls);

const ScriptingInternalCall kCombineInstanceCalls[] = {
    {"DazazEngine.CombineInstanceHelper::GetMesh", &CombineInstanceGetMesh},
};
const InternalCallGroup kCombineInstanceGroup("DazazEngine.CombineInstanceHelper", kCombineInstanceCalls);

// Scripts call these two in this order: the second takes the mesh the first returned.
const ScriptingInternalCall kStaticBatchingCalls[] = {
    {"DazazEngine.StaticBatchingHelper::InternalCombineVertices", &InternalCombineVertices},
    {"DazazEngine.StaticBatchingHelper::InternalCombineIndices", &InternalCombineIndices},
};
const InternalCallGroup kStaticBatchingGroup("DazazEngine.StaticBatchingHelper", kStaticBatchingCalls);
} // namespace MeshBindingsDetail
