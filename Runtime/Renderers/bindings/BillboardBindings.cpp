// The native side of "DazazEngine.BillboardAsset" and
// "DazazEngine.BillboardRenderer": the asset's size, material and data
// arrays (as arrays or through the lists scripts keep), and the renderer's
// asset.

#include <algorithm>
#include <cstring>

#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace BillboardBindings
{
// Turns the managed object into its native asset and raises a managed exception when there is
// none, so the calls below use the reference without a null test. InternalCreate cannot go through
// it, since its object is not bound yet, and the two renderer calls resolve a BillboardRenderer
// themselves.
BillboardAsset& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<BillboardAsset>(self);
}

// Gives an already allocated managed object its native half. The steps run in a fixed order:
// create, reset, awake, and connect last.
void InternalCreate(ScriptingObjectPtr self)
{
    // The type record passed in is BillboardAsset's own, which is what makes the downcast from the
    // base object valid.
    BillboardAsset* asset = static_cast<BillboardAsset*>(
        Object::CreateByType(BillboardAsset::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    // Without the class in this world there is nothing to bind: the managed
    // object stays unbound and its members raise as for a destroyed asset.
    if (asset == nullptr)
        return;
    // Reset comes before the awake step, so that step works on the state Reset leaves and not on
    // the bare result of construction.
    asset->Reset();
    asset->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    // From here on Self finds the asset. Connecting last means a script object is never bound to
    // an asset that has not been reset and awakened.
    ConnectScriptingWrapper(self, asset);
}

float GetWidth(ScriptingObjectPtr self)
{
    return Self(self).GetWidth();
}
void SetWidth(ScriptingObjectPtr self, float value)
{
    Self(self).SetWidth(value);
}
float GetHeight(ScriptingObjectPtr self)
{
    return Self(self).GetHeight();
}
void SetHeight(ScriptingObjectPtr self, float value)
{
    Self(self).SetHeight(value);
}
float GetBottom(ScriptingObjectPtr self)
{
    return Self(self).GetBottom();
}
void SetBottom(ScriptingObjectPtr self, float value)
{
    Self(self).SetBottom(value);
}
int GetImageCount(ScriptingObjectPtr self)
{
    return Self(self).GetImageCount();
}
int GetVertexCount(ScriptingObjectPtr self)
{
    return Self(self).GetVertexCount();
}
int GetIndexCount(ScriptingObjectPtr self)
{
    return Self(self).GetIndexCount();
}
// The material travels as an instance ID: the pointer is not resolved here, only its ID is mapped
// to a managed wrapper.
ScriptingObjectPtr GetMaterial(ScriptingObjectPtr self)
{
    return GetScriptingWrapperForInstanceID(Self(self).GetMaterial().GetInstanceID());
}
void SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    // A PPtr is filled from the ID alone, so the native material is not needed to store the
    // reference.
    PPtr<Material> pointer;
    pointer.SetInstanceID(GetInstanceIDFromScriptingObject(material));
    Self(self).SetMaterial(pointer);
}

// The element class of each data array.
ScriptingClassPtr Vector4Class()
{
    // Looked up by name on each call. ListOf compares the result by pointer with a list's element
    // class, so it must be the very class the scripts use.
    return ro2ded::FindClassInOpenedImages("DazazEngine", "Vector4");
}
ScriptingClassPtr Vector2Class()
{
    return ro2ded::FindClassInOpenedImages("DazazEngine", "Vector2");
}
ScriptingClassPtr UInt16Class()
{
    return ro2ded::ClassOf<uint16_t>();
}

// Scripts get a copy: changing the returned array does not touch the asset until it is passed back
// to the setter. The elements are copied as raw bytes, so T and klass must have the same size and
// field order. Six UInt16 indices, for example, become a six-element array filled by one 12-byte
// copy.
template <typename T> ScriptingArrayPtr CopyToArray(const dynamic_array<T>& data, ScriptingClassPtr klass)
{
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(T), int32_t(data.size()));
    // An empty container may have a null data pointer, which memcpy must not be given even for
    // zero bytes. The script still receives an array, of length 0.
    if (!data.empty())
        std::memcpy(ScriptingArrayElements<T>(array), data.data(), sizeof(T) * data.size());
    return array;
}
// The setter comes in as a member pointer, so the three data arrays share one null check and one
// conversion. T must match the managed element type, because the elements are handed over in place
// and not converted.
template <typename T>
void SetFromArray(ScriptingObjectPtr self, ScriptingArrayPtr array, const char* name,
                  void (BillboardAsset::*set)(const T*, size_t))
{
    // The asset is resolved first, so a destroyed asset is reported ahead of a null array.
    BillboardAsset& asset = Self(self);
    // Null is refused under the property's own name, while an empty array goes through with a
    // count of 0.
    if (array == nullptr)
        RaiseArgumentNullException(name);
    (asset.*set)(ScriptingArrayElements<T>(array), size_t(GetScriptingArrayLength(array)));
}

// The list calls take any object, and their copies step through the items
// array at the data's element size: only a generic list of exactly that
// element class is accepted, so a list of other elements is neither overrun
// nor overread.
System::Collections::Generic::List<float>* ListOf(ScriptingObjectPtr list, ScriptingClassPtr element)
{
    // A null list is carried on as a null class and left to the test below. That test has to
    // reject null, because klass is dereferenced right after it.
    ScriptingClassPtr klass = list != nullptr ? GetScriptingObjectClass(list) : nullptr;
    if (!IsGenericListClass(klass))
        RaiseArgumentException("The list is not a generic list");
    // Classes are compared by identity, not by size: where Vector2 is expected, a list of some
    // other 8-byte struct is refused too.
    if (klass->genericArguments.size() != 1 || klass->genericArguments[0] != element)
        RaiseArgumentException("The list does not hold %s elements", element != nullptr ? element->name : "the");
    // The float instantiation only serves to reach _items, _size and _version, which lie at the
    // same offsets for every element type. Callers must take the element size from their own T,
    // never from float.
    return reinterpret_cast<System::Collections::Generic::List<float>*>(list);
}

// A list's backing array grows to exactly the count when too short; the
// count is set and the version bumped.
template <typename T> void CopyToList(const dynamic_array<T>& data, ScriptingObjectPtr list, ScriptingClassPtr klass)
{
    // The list is checked before anything is written, so a refused list keeps its contents.
    auto* target = ListOf(list, klass);
    // Seen as an untyped array, so that element addresses come from the array's real element size
    // and not from float.
    System::Array* items = reinterpret_cast<System::Array*>(target->_items);
    const int32_t count = int32_t(data.size());
    // The old elements need not be carried over, since all count elements are written below. With
    // 6 vertices, a backing array of 4 is replaced by one of 6, while one of 8 is kept and its
    // last two slots hold old values beyond _size.
    if (items == nullptr || items->get_Length() < count)
    {
        items = static_cast<System::Array*>(NewScriptingArray(klass, sizeof(T), count));
        target->_items = reinterpret_cast<System::ArrayOf<float>*>(items);
    }
    // With nothing to copy, the array may have length 0 and then has no element 0 to take the
    // address of.
    if (count > 0)
        std::memcpy(items->GetElementAddress(0), data.data(), sizeof(T) * size_t(count));
    // Set even for a count of 0, which is how an empty data array empties the list.
    target->_size = count;
    // List enumerators compare this number, so a foreach running over the list fails instead of
    // reading replaced elements.
    ++target->_version;
}
// The first count elements of the list's backing array, never more than it
// holds.
template <typename T>
void SetFromList(ScriptingObjectPtr self, ScriptingObjectPtr list, ScriptingClassPtr klass,
                 void (BillboardAsset::*set)(const T*, size_t))
{
    BillboardAsset& asset = Self(self);
    auto* source = ListOf(list, klass);
    System::Array* items = reinterpret_cast<System::Array*>(source->_items);
    // A list without a backing array counts as empty.
    const int32_t length = items != nullptr ? items->get_Length() : 0;
    // Both _size and the real array length limit the count: a _size of 5 over an array of 4 gives
    // 4, and a negative _size gives 0. The setter then gets a null pointer together with the count
    // of 0.
    const int32_t count = source->_size < 0 ? 0 : std::min(source->_size, length);
    (asset.*set)(count > 0 ? static_cast<const T*>(items->GetElementAddress(0)) : nullptr, size_t(count));
}

ScriptingArrayPtr GetImageTexCoords(ScriptingObjectPtr self)
{
    return CopyToArray(Self(self).GetData().imageTexCoords, Vector4Class());
}
void SetImageTexCoords(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    SetFromArray<Vector4f>(self, array, "imageTexCoords", &BillboardAsset::SetImageTexCoords);
}
ScriptingArrayPtr GetVertices(ScriptingObjectPtr self)
{
    return CopyToArray(Self(self).GetData().vertices, Vector2Class());
}
void SetVertices(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    SetFromArray<Vector2f>(self, array, "vertices", &BillboardAsset::SetVertices);
}
ScriptingArrayPtr GetIndices(ScriptingObjectPtr self)
{
    return CopyToArray(Self(self).GetData().indices, UInt16Class());
}
void SetIndices(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    SetFromArray<UInt16>(self, array, "indices", &BillboardAsset::SetIndices);
}
// Fills the caller's list, so repeated calls allocate nothing once its backing array is long
// enough, unlike the array form, which allocates each time.
void GetImageTexCoordsList(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CopyToList(Self(self).GetData().imageTexCoords, list, Vector4Class());
}
void SetImageTexCoordsList(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    SetFromList<Vector4f>(self, list, Vector4Class(), &BillboardAsset::SetImageTexCoords);
}
void GetVerticesList(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CopyToList(Self(self).GetData().vertices, list, Vector2Class());
}
void SetVerticesList(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    SetFromList<Vector2f>(self, list, Vector2Class(), &BillboardAsset::SetVertices);
}
void GetIndicesList(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CopyToList(Self(self).GetData().indices, list, UInt16Class());
}
void SetIndicesList(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    SetFromList<UInt16>(self, list, UInt16Class(), &BillboardAsset::SetIndices);
}

ScriptingObjectPtr GetBillboard(ScriptingObjectPtr self)
{
    return GetScriptingWrapperForInstanceID(GetNativeOrRaise<BillboardRenderer>(self).GetBillboardID());
}
// Only the instance ID is handed over; the asset itself is not resolved here.
void SetBillboard(ScriptingObjectPtr self, ScriptingObjectPtr asset)
{
    GetNativeOrRaise<BillboardRenderer>(self).SetBillboard(GetInstanceIDFromScriptingObject(asset));
}

namespace
{
// Adjacent string literals are joined, so "get_width" becomes
// "DazazEngine.BillboardAsset::get_width". The name must therefore be a literal.
#define ASSET_CALL(name, function)                                                                                     \
    {                                                                                                                  \
        "DazazEngine.BillboardAsset::" name, &function                                                                 \
    }
// The strings tie these functions to the managed declarations and must match them exactly, while
// the C++ names are free to differ: GetVerticesInternal leads to GetVerticesList. A changed
// parameter list has to change on both sides.
const ScriptingInternalCall kBillboardAssetCalls[] = {
    ASSET_CALL("Internal_Create", InternalCreate),
    ASSET_CALL("get_width", GetWidth),
    ASSET_CALL("set_width", SetWidth),
    ASSET_CALL("get_height", GetHeight),
    ASSET_CALL("set_height", SetHeight),
    ASSET_CALL("get_bottom", GetBottom),
    ASSET_CALL("set_bottom", SetBottom),
    ASSET_CALL("get_imageCount", GetImageCount),
    ASSET_CALL("get_vertexCount", GetVertexCount),
    ASSET_CALL("get_indexCount", GetIndexCount),
    ASSET_CALL("get_material", GetMaterial),
    ASSET_CALL("set_material", SetMaterial),
    ASSET_CALL("GetImageTexCoords", GetImageTexCoords),
    ASSET_CALL("SetImageTexCoords", SetImageTexCoords),
    ASSET_CALL("GetVertices", GetVertices),
    ASSET_CALL("SetVertices", SetVertices),
    ASSET_CALL("GetIndices", GetIndices),
    ASSET_CALL("SetIndices", SetIndices),
    ASSET_CALL("GetImageTexCoordsInternal", GetImageTexCoordsList),
    ASSET_CALL("SetImageTexCoordsInternalList", SetImageTexCoordsList),
    ASSET_CALL("GetVerticesInternal", GetVerticesList),
    ASSET_CALL("SetVerticesInternalList", SetVerticesList),
    ASSET_CALL("GetIndicesInternal", GetIndicesList),
    ASSET_CALL("SetIndicesInternalList", SetIndicesList),
};
#undef ASSET_CALL
// No other code here refers to this object: constructing it is what hands the table over, so it
// must stay even though it looks unused.
const InternalCallGroup kBillboardAssetGroup("DazazEngine.BillboardAsset", kBillboardAssetCalls);
const ScriptingInternalCall kBillboardRendererCalls[] = {
    {"DazazEngine.BillboardRenderer::get_billboard", &GetBillboard},
    {"DazazEngine.BillboardRenderer::set_billboard", &SetBillboard},
};
const InternalCallGroup kBillboardRendererGroup("DazazEngine.BillboardRenderer", kBillboardRendererCalls);
} // namespace
} // namespace BillboardBindings
