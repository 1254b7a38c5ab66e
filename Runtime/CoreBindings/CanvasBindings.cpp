// The native side of "DazazEngine.Canvas", "DazazEngine.CanvasGroup" and
// "DazazEngine.CanvasRenderer" over the engine's canvas components.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasDefaultMaterials.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace CanvasBindingsDetail
{
// Exposes canvas, canvas group and canvas renderer components to managed code as flat functions
// that the three tables near the end bind to managed names. A component call first turns its
// managed self into the native object through one of the Self helpers, which raise when there is
// none, and then forwards to the engine. The vertex stream functions work on managed lists
// instead: ListOf checks each argument, ResizeList and ListData reach the storage, and the data
// moves by byte copies. Separately, a cached managed method is installed as the canvas will-render
// function, and its cache state is shared by the build, cleanup and call functions.
UI::Canvas& SelfCanvas(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<UI::Canvas>(self);
}
UI::CanvasGroup& SelfGroup(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<UI::CanvasGroup>(self);
}
UI::CanvasRenderer& SelfRenderer(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<UI::CanvasRenderer>(self);
}

// clang-format off
int GetRenderMode(ScriptingObjectPtr self) { return SelfCanvas(self).GetEffectiveRenderMode(); }
// clang-format on
// A mode outside the three raises; a root canvas re-fits its rectangle to
// the screen (or leaves it, in world space) and the canvases re-collect.
void SetRenderMode(ScriptingObjectPtr self, int mode)
{
    // The canvas is resolved before the mode is looked at, so a missing native canvas is reported
    // ahead of a bad mode.
    UI::Canvas& canvas = SelfCanvas(self);
    // The bounds test relies on the three modes being consecutive from overlay to world space, so
    // -1 and 3 both raise.
    if (mode < UI::kRenderModeScreenSpaceOverlay || mode > UI::kRenderModeWorldSpace)
        RaiseArgumentException("%d is not a canvas render mode (0 overlay, 1 camera, 2 world space)", mode);
    // The comparison uses the canvas's own stored mode, not the effective mode that the getter
    // returns. An unchanged mode skips the consistency check and the rectangle update below.
    if (mode == canvas.GetRenderMode())
        return;
    // The mode is stored first because the two calls after it work from the canvas's current
    // state.
    canvas.SetRenderMode(mode);
    canvas.CheckConsistency();
    canvas.UpdateCanvasRectTransform(true);
}
// A scale factor that is not a number leaves the canvas as it is, without a
// word (the canvas's own rule; the UI scaler hands one over every frame for a
// screen of no size); an infinite one would spread through every rectangle
// under the canvas and is refused with the line.
void SetScaleFactor(ScriptingObjectPtr self, float value)
{
    UI::Canvas& canvas = SelfCanvas(self);
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    // The NaN test comes first so that such a value skips the contract and its log line. Thus 1.5
    // passes the contract and is set, infinity fails it and returns here, and NaN goes straight on
    // to the canvas.
    if (!std::isnan(value) && !KeepsContract("Canvas.scaleFactor", value, finite, canvas.GetInstanceID()))
        return;
    canvas.SetScaleFactor(value);
}
// clang-format off
bool GetIsRootCanvas(ScriptingObjectPtr self) { return SelfCanvas(self).IsRootCanvas(); }
// Managed worldCamera answers with the root camera, not with a field of this particular canvas.
ScriptingObjectPtr GetWorldCamera(ScriptingObjectPtr self) { return GetScriptingWrapper(SelfCanvas(self).GetRootCamera()); }
float GetScaleFactor(ScriptingObjectPtr self) { return SelfCanvas(self).GetScaleFactor(); }
float GetReferencePixelsPerUnit(ScriptingObjectPtr self) { return SelfCanvas(self).GetReferencePixelsPerUnit(); }
void SetReferencePixelsPerUnit(ScriptingObjectPtr self, float value) { SelfCanvas(self).SetReferencePixelsPerUnit(value); }
bool GetPixelPerfect(ScriptingObjectPtr self) { return SelfCanvas(self).GetPixelPerfect(); }
bool GetOverrideSorting(ScriptingObjectPtr self) { return SelfCanvas(self).GetOverrideSorting(); }
void SetOverrideSorting(ScriptingObjectPtr self, bool value) { SelfCanvas(self).SetOverrideSorting(value); }
int GetSortingOrder(ScriptingObjectPtr self) { return SelfCanvas(self).GetSortingOrder(); }
// The canvas takes the order as a signed 16-bit value, so orders from -32768 to 32767 arrive as
// given.
void SetSortingOrder(ScriptingObjectPtr self, int value) { SelfCanvas(self).SetSortingOrder(static_cast<SInt16>(value)); }
int GetTargetDisplay(ScriptingObjectPtr self) { return SelfCanvas(self).GetTargetDisplay(); }
int GetSortingLayerID(ScriptingObjectPtr self) { return SelfCanvas(self).GetSortingLayerID(); }
void SetSortingLayerID(ScriptingObjectPtr self, int value) { SelfCanvas(self).SetSortingLayerID(value); }
ScriptingObjectPtr GetRootCanvas(ScriptingObjectPtr self) { return GetScriptingWrapper(SelfCanvas(self).GetRootCanvas()); }
// This and the ETC1 variant take no self, since they return shared materials and not the state of
// one canvas.
ScriptingObjectPtr GetDefaultMaterial() { return GetScriptingWrapper(UI::GetDefaultCanvasMaterial()); }
ScriptingObjectPtr GetETC1Material() { return GetScriptingWrapper(UI::GetETC1SupportedCanvasMaterial()); }

float GetAlpha(ScriptingObjectPtr self) { return SelfGroup(self).GetAlpha(); }
void SetAlpha(ScriptingObjectPtr self, float value) { SelfGroup(self).SetAlpha(value); }
bool GetInteractable(ScriptingObjectPtr self) { return SelfGroup(self).GetInteractable(); }
bool GetBlocksRaycasts(ScriptingObjectPtr self) { return SelfGroup(self).GetBlocksRaycasts(); }
bool GetIgnoreParentGroups(ScriptingObjectPtr self) { return SelfGroup(self).GetIgnoreParentGroups(); }

// The colour crosses the boundary by address in both directions: SetColor reads through the
// pointer and GetColor writes the result through it.
void SetColor(ScriptingObjectPtr self, const Vector4f* color) { SelfRenderer(self).SetColor(*color); }
void GetColor(ScriptingObjectPtr self, Vector4f* color) { *color = SelfRenderer(self).GetColor(); }
// The rectangle arrives as a pointer to its first float and is handed on untouched.
void EnableRectClipping(ScriptingObjectPtr self, const float* rect) { SelfRenderer(self).EnableRectClipping(rect); }
void DisableRectClipping(ScriptingObjectPtr self) { SelfRenderer(self).DisableRectClipping(); }
void SetHasPopInstruction(ScriptingObjectPtr self, bool value) { SelfRenderer(self).SetHasPopInstruction(value); }
int GetMaterialCount(ScriptingObjectPtr self) { return SelfRenderer(self).GetMaterialCount(); }
void SetMaterialCount(ScriptingObjectPtr self, int count) { SelfRenderer(self).SetMaterialCount(count); }
void SetPopMaterialCount(ScriptingObjectPtr self, int count) { SelfRenderer(self).SetPopMaterialCount(count); }
// Self raises when it has no native renderer, but a material without a native object is passed on
// as a null pointer. The pop material, texture, alpha texture and mesh setters treat their
// argument the same way.
void SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int index) { SelfRenderer(self).SetMaterial(GetNativeOrNull<Material>(material), index); }
void SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int index) { SelfRenderer(self).SetPopMaterial(GetNativeOrNull<Material>(material), index); }
void SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture) { SelfRenderer(self).SetTexture(GetNativeOrNull<Texture>(texture)); }
void SetAlphaTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture) { SelfRenderer(self).SetAlphaTexture(GetNativeOrNull<Texture>(texture)); }
void Clear(ScriptingObjectPtr self) { SelfRenderer(self).Clear(); }
bool GetCull(ScriptingObjectPtr self) { return SelfRenderer(self).GetCull(); }
void SetCull(ScriptingObjectPtr self, bool value) { SelfRenderer(self).SetCull(value); }
int GetAbsoluteDepth(ScriptingObjectPtr self) { return SelfRenderer(self).GetAbsoluteDepth(); }
bool GetHasMoved(ScriptingObjectPtr self) { return SelfRenderer(self).HasMoved(); }
void SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh) { SelfRenderer(self).SetMesh(GetNativeOrNull<Mesh>(mesh)); }
// clang-format on

// The managed UI vertex as the lists hold it (76 bytes).
struct StreamVertex
{
    // The field order is the managed memory layout, because whole elements are copied by bytes.
    // The offsets are position 0, normal 12, color 24, uv0 28, uv1 36, uv2 44, uv3 52 and tangent
    // 60.
    float position[3];
    float normal[3];
    UInt8 color[4];
    float uv0[2];
    float uv1[2];
    // uv2 and uv3 have no attribute list in the split and create calls: splitting passes over them
    // and creating leaves them zero. They still have to be here to keep tangent at offset 60.
    float uv2[2];
    float uv3[2];
    float tangent[4];
};
// The total is 12 + 12 + 4 + 4 * 8 + 16 = 76. Padding or an extra member would shift each vertex
// after the first and make ListOf reject the managed vertex list.
static_assert(sizeof(StreamVertex) == 76, "the managed UI vertex is 76 bytes");

using AnyList = System::Collections::Generic::List<float>;

// The argument as a growable list of value elements of the given size; the
// arguments are typed object, so anything else is refused before a byte is
// touched.
AnyList& ListOf(ScriptingObjectPtr object, uint32_t elementSize, const char* name)
{
    // Null gets its own exception carrying the parameter name, and it must be ruled out before the
    // class pointer is read.
    if (object == nullptr)
        RaiseArgumentNullException(name);
    RuntimeClass* klass = static_cast<System::Object*>(object)->klass;
    // The generic definition is what List<T> has in common for every T; a class that is not a
    // generic instance leaves it null and is refused below.
    RuntimeClass* definition = klass != nullptr ? klass->genericDefinition : nullptr;
    // List<float> serves only as a view of the list's own fields. The element type behind _items
    // may be different, so elements are reached through the array's address and element size, not
    // as floats.
    AnyList* list = reinterpret_cast<AnyList*>(object);
    System::Array* items = reinterpret_cast<System::Array*>(list->_items);
    // The tests run left to right and stop at the first failure, so the definition is known to
    // exist before its name is compared, and there is exactly one type argument before it is read.
    // Only the element size is matched, not the element type: a list of any 12-byte value type is
    // accepted for positions. The size is checked on the array too, because the copies below step
    // through that storage.
    if (definition == nullptr || std::strcmp(definition->name, "List`1") != 0 ||
        std::strcmp(definition->namespaze, "System.Collections.Generic") != 0 || klass->genericArguments.size() != 1 ||
        !klass->genericArguments[0]->IsValueType() || klass->genericArguments[0]->valueSize != elementSize ||
        items == nullptr || items->GetElementSize() != elementSize)
        RaiseArgumentException("%s is not a list of the expected element type", name);
    return *list;
}

// Count elements, the storage grown (never shrunk) when too small.
void* ResizeList(AnyList& list, int32_t count)
{
    // The array's length is the capacity of the list; list._size is the part in use.
    System::Array* items = reinterpret_cast<System::Array*>(list._items);
    // Storage that is already large enough is kept. With capacity 8 and count 6 only the size
    // changes, while with capacity 4 and count 6 a new array of exactly 6 elements replaces the
    // old one.
    if (items->get_Length() < count)
    {
        // The new array takes its element class from the old one, so the managed list keeps the
        // element type it was created with.
        System::Array* grown = System::Array::CreateInstance(items->GetElementClass(), count);
        // Elements in use are carried over as raw bytes, which works because ListOf let only value
        // types through. An empty list has nothing to copy, and its array may have no element 0 to
        // take the address of.
        if (list._size > 0)
            std::memcpy(grown->GetElementAddress(0), items->GetElementAddress(0),
                        size_t(std::min(list._size, count)) * items->GetElementSize());
        list._items = reinterpret_cast<System::ArrayOf<float>*>(grown);
        // The return below has to point into the new storage, so the local is switched over as
        // well.
        items = grown;
    }
    // The slots between the old and the new size are not cleared here. Callers are expected to
    // write all count elements afterwards, as the functions below do.
    list._size = count;
    // Managed enumerators compare this version, so a loop running over the list notices that its
    // contents were replaced.
    ++list._version;
    // With count 0 there may be no element to point at, hence null; callers must not read or write
    // through it in that case.
    return count > 0 ? items->GetElementAddress(0) : nullptr;
}

// Gives the first element's address, or null for an empty list. The pointer is good only until the
// list is resized, because ResizeList may swap the array.
const void* ListData(AnyList& list)
{
    return list._size > 0 ? reinterpret_cast<System::Array*>(list._items)->GetElementAddress(0) : nullptr;
}

// Gathers one member from an array of vertices into a tightly packed array of N-byte elements. N
// must equal both the member's size and the output list's element size.
template <size_t N> void CopyMember(void* out, int32_t count, const StreamVertex* vertices, size_t offset)
{
    // For the normal (N 12, offset 12), vertex 2 is read at byte 2 * 76 + 12 = 164 and written at
    // byte 24. With count 0 the loop does not run, so the null pointers of empty lists are never
    // used.
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(static_cast<UInt8*>(out) + size_t(i) * N, reinterpret_cast<const UInt8*>(&vertices[i]) + offset, N);
}

// Every attribute list takes the matching member of each vertex in order.
void SplitUIVertexStreams(ScriptingObjectPtr verts, ScriptingObjectPtr positions, ScriptingObjectPtr colors,
                          ScriptingObjectPtr uv0s, ScriptingObjectPtr uv1s, ScriptingObjectPtr normals,
                          ScriptingObjectPtr tangents)
{
    // All seven arguments are checked before the first list is resized, so a bad one raises with
    // every list still unchanged.
    AnyList& source = ListOf(verts, sizeof(StreamVertex), "verts");
    // The expected sizes are those of the vertex members: 12 for three floats, 4 for the colour
    // bytes, 8 for two floats and 16 for four. The braces evaluate in order, so the first bad
    // argument is the one named.
    AnyList* lists[6] = {&ListOf(positions, 12, "positions"),
                         &ListOf(colors, 4, "colors"),
                         &ListOf(uv0s, 8, "uv0S"),
                         &ListOf(uv1s, 8, "uv1S"),
                         &ListOf(normals, 12, "normals"),
                         &ListOf(tangents, 16, "tangents")};
    const int32_t count = source._size;
    // This pointer stays valid across the resizes below. An output list has 4, 8, 12 or 16 byte
    // elements and the source has 76, so ListOf has already ruled out that an output is the source
    // list itself.
    const StreamVertex* vertices = static_cast<const StreamVertex*>(ListData(source));
    // Each output ends with exactly count elements, whatever it held before. The slots follow the
    // order of the lists array, which differs from the member order of the vertex: colour and the
    // uvs come before normal and tangent.
    CopyMember<12>(ResizeList(*lists[0], count), count, vertices, offsetof(StreamVertex, position));
    CopyMember<4>(ResizeList(*lists[1], count), count, vertices, offsetof(StreamVertex, color));
    CopyMember<8>(ResizeList(*lists[2], count), count, vertices, offsetof(StreamVertex, uv0));
    CopyMember<8>(ResizeList(*lists[3], count), count, vertices, offsetof(StreamVertex, uv1));
    CopyMember<12>(ResizeList(*lists[4], count), count, vertices, offsetof(StreamVertex, normal));
    CopyMember<16>(ResizeList(*lists[5], count), count, vertices, offsetof(StreamVertex, tangent));
}

// The index list becomes 0 .. vertex count - 1.
void SplitIndicesStreams(ScriptingObjectPtr verts, ScriptingObjectPtr indices)
{
    // Only the number of vertices is used here; their contents are not read.
    const int32_t count = ListOf(verts, sizeof(StreamVertex), "verts")._size;
    // Three vertices give the list 0, 1, 2. An empty vertex list empties the index list, and the
    // null pointer is then not written through.
    int32_t* out = static_cast<int32_t*>(ResizeList(ListOf(indices, 4, "indices"), count));
    for (int32_t i = 0; i < count; ++i)
        out[i] = i;
}

// One vertex per index, from the attribute lists' elements at that index;
// an index outside any list is refused before verts changes.
void CreateUIVertexStream(ScriptingObjectPtr verts, ScriptingObjectPtr positions, ScriptingObjectPtr colors,
                          ScriptingObjectPtr uv0s, ScriptingObjectPtr uv1s, ScriptingObjectPtr normals,
                          ScriptingObjectPtr tangents, ScriptingObjectPtr indices)
{
    // The element sizes guarantee that verts, at 76 bytes, is a different list from each of the
    // inputs, at 16 bytes or less.
    AnyList& target = ListOf(verts, sizeof(StreamVertex), "verts");
    AnyList& position = ListOf(positions, 12, "positions");
    AnyList& color = ListOf(colors, 4, "colors");
    AnyList& uv0 = ListOf(uv0s, 8, "uv0S");
    AnyList& uv1 = ListOf(uv1s, 8, "uv1S");
    AnyList& normal = ListOf(normals, 12, "normals");
    AnyList& tangent = ListOf(tangents, 16, "tangents");
    AnyList& index = ListOf(indices, 4, "indices");
    // The output length comes from the indices and not from the positions. Four positions with the
    // indices 0, 1, 2, 2, 3, 0 give six vertices, with elements 0 and 2 written twice.
    const int32_t count = index._size;
    const int32_t* order = static_cast<const int32_t*>(ListData(index));
    // The lists may differ in length as long as the largest index fits the shortest of them. With
    // four positions but three colours, index 3 raises.
    for (int32_t k = 0; k < count; ++k)
        for (AnyList* list : {&position, &color, &uv0, &uv1, &normal, &tangent})
            if (order[k] < 0 || order[k] >= list->_size)
                RaiseManagedExceptionByName("System", "ArgumentOutOfRangeException",
                                            "Index %d is outside the vertex attribute lists", int(order[k]));
    // Built aside, then copied into verts in one step.
    std::vector<StreamVertex> built(static_cast<size_t>(count));
    // Address of element i, counted in bytes because the view type does not know the real element
    // size. It needs a non-empty list and an index in range, which the loop above has established
    // for each value in order.
    auto at = [](AnyList& list, int32_t i, size_t size)
    { return static_cast<const UInt8*>(ListData(list)) + size_t(i) * size; };
    for (int32_t k = 0; k < count; ++k)
    {
        StreamVertex& v = built[size_t(k)];
        // Clears uv2 and uv3, which none of the copies below fill.
        std::memset(&v, 0, sizeof(v));
        const int32_t i = order[k];
        std::memcpy(v.position, at(position, i, 12), 12);
        std::memcpy(v.normal, at(normal, i, 12), 12);
        std::memcpy(v.color, at(color, i, 4), 4);
        std::memcpy(v.uv0, at(uv0, i, 8), 8);
        std::memcpy(v.uv1, at(uv1, i, 8), 8);
        std::memcpy(v.tangent, at(tangent, i, 16), 16);
    }
    // No argument check is left to fail from here on, so verts is resized only once its new
    // contents are complete.
    void* out = ResizeList(target, count);
    // With no indices both pointers may be null, so the copy is skipped and verts is simply left
    // empty.
    if (count > 0)
        std::memcpy(out, built.data(), built.size() * sizeof(StreamVertex));
}

// The manager's list position, which is also the drawing order; the list
// length for a canvas that is not listed.
int GetRenderOrder(ScriptingObjectPtr self)
{
    // The canvas is resolved first, so a missing one raises even when no manager exists. Without a
    // manager the order is 0.
    UI::Canvas& canvas = SelfCanvas(self);
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    return manager != nullptr ? manager->IndexOf(&canvas) : 0;
}

// Pairs each managed method's full name with its native body. The functions have many different
// signatures and the table does not compare them with the managed side, so parameters or return
// types have to be changed on both sides together.
const ScriptingInternalCall kCanvasCalls[] = {
    CORE_BINDING("DazazEngine.Canvas::get_renderMode", GetRenderMode),
    CORE_BINDING("DazazEngine.Canvas::set_renderMode", SetRenderMode),
    CORE_BINDING("DazazEngine.Canvas::get_isRootCanvas", GetIsRootCanvas),
    CORE_BINDING("DazazEngine.Canvas::get_worldCamera", GetWorldCamera),
    CORE_BINDING("DazazEngine.Canvas::get_scaleFactor", GetScaleFactor),
    CORE_BINDING("DazazEngine.Canvas::set_scaleFactor", SetScaleFactor),
    CORE_BINDING("DazazEngine.Canvas::get_referencePixelsPerUnit", GetReferencePixelsPerUnit),
    CORE_BINDING("DazazEngine.Canvas::set_referencePixelsPerUnit", SetReferencePixelsPerUnit),
    CORE_BINDING("DazazEngine.Canvas::get_pixelPerfect", GetPixelPerfect),
    CORE_BINDING("DazazEngine.Canvas::get_renderOrder", GetRenderOrder),
    CORE_BINDING("DazazEngine.Canvas::get_overrideSorting", GetOverrideSorting),
    CORE_BINDING("DazazEngine.Canvas::set_overrideSorting", SetOverrideSorting),
    CORE_BINDING("DazazEngine.Canvas::get_sortingOrder", GetSortingOrder),
    CORE_BINDING("DazazEngine.Canvas::set_sortingOrder", SetSortingOrder),
    CORE_BINDING("DazazEngine.Canvas::get_targetDisplay", GetTargetDisplay),
    CORE_BINDING("DazazEngine.Canvas::get_sortingLayerID", GetSortingLayerID),
    CORE_BINDING("DazazEngine.Canvas::set_sortingLayerID", SetSortingLayerID),
    CORE_BINDING("DazazEngine.Canvas::get_rootCanvas", GetRootCanvas),
    CORE_BINDING("DazazEngine.Canvas::GetDefaultCanvasMaterial", GetDefaultMaterial),
    CORE_BINDING("DazazEngine.Canvas::GetETC1SupportedCanvasMaterial", GetETC1Material),
};
// The table has to be defined above the group that takes it; the same holds for the two groups
// below.
const InternalCallGroup kCanvasGroup("DazazEngine.Canvas", kCanvasCalls);

// Interactable, blocksRaycasts and ignoreParentGroups are bound for reading only; alpha is the one
// property here with a setter.
const ScriptingInternalCall kCanvasGroupCalls[] = {
    CORE_BINDING("DazazEngine.CanvasGroup::get_alpha", GetAlpha),
    CORE_BINDING("DazazEngine.CanvasGroup::set_alpha", SetAlpha),
    CORE_BINDING("DazazEngine.CanvasGroup::get_interactable", GetInteractable),
    CORE_BINDING("DazazEngine.CanvasGroup::get_blocksRaycasts", GetBlocksRaycasts),
    CORE_BINDING("DazazEngine.CanvasGroup::get_ignoreParentGroups", GetIgnoreParentGroups),
};
const InternalCallGroup kCanvasGroupGroup("DazazEngine.CanvasGroup", kCanvasGroupCalls);

// The string is the key and need not resemble the C++ name, so renaming a function here is
// harmless while editing a string changes which managed method is bound.
const ScriptingInternalCall kCanvasRendererCalls[] = {
    CORE_BINDING("DazazEngine.CanvasRenderer::INTERNAL_CALL_SetColor", SetColor),
    CORE_BINDING("DazazEngine.CanvasRenderer::INTERNAL_CALL_GetColor", GetColor),
    CORE_BINDING("DazazEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping", EnableRectClipping),
    CORE_BINDING("DazazEngine.CanvasRenderer::DisableRectClipping", DisableRectClipping),
    CORE_BINDING("DazazEngine.CanvasRenderer::set_hasPopInstruction", SetHasPopInstruction),
    CORE_BINDING("DazazEngine.CanvasRenderer::get_materialCount", GetMaterialCount),
    CORE_BINDING("DazazEngine.CanvasRenderer::set_materialCount", SetMaterialCount),
    CORE_BINDING("DazazEngine.CanvasRenderer::SetMaterial", SetMaterial),
    CORE_BINDING("DazazEngine.CanvasRenderer::SetTexture", SetTexture),
    CORE_BINDING("DazazEngine.CanvasRenderer::set_popMaterialCount", SetPopMaterialCount),
    CORE_BINDING("DazazEngine.CanvasRenderer::SetPopMaterial", SetPopMaterial),
    CORE_BINDING("DazazEngine.CanvasRenderer::SetAlphaTexture", SetAlphaTexture),
    CORE_BINDING("DazazEngine.CanvasRenderer::SetMesh", SetMesh),
    CORE_BINDING("DazazEngine.CanvasRenderer::Clear", Clear),
    CORE_BINDING("DazazEngine.CanvasRenderer::get_cull", GetCull),
    CORE_BINDING("DazazEngine.CanvasRenderer::set_cull", SetCull),
    CORE_BINDING("DazazEngine.CanvasRenderer::get_absoluteDepth", GetAbsoluteDepth),
    CORE_BINDING("DazazEngine.CanvasRenderer::get_hasMoved", GetHasMoved),
    CORE_BINDING("DazazEngine.CanvasRenderer::SplitUIVertexStreamsInternal", SplitUIVertexStreams),
    CORE_BINDING("DazazEngine.CanvasRenderer::SplitIndiciesStreamsInternal", SplitIndicesStreams),
    CORE_BINDING("DazazEngine.CanvasRenderer::CreateUIVertexStreamInternal", CreateUIVertexStream),
};
const InternalCallGroup kCanvasRendererGroup("DazazEngine.CanvasRenderer", kCanvasRendererCalls);
// The managed will-render event, raised by the canvas manager before it
// updates the batches. The method is looked up once and again whenever the
// scripting caches are rebuilt.
ScriptingMethodPtr gSendWillRender;
// Tells "not looked up yet" apart from "looked up and not found". Without it a missing method
// would be searched for again on each will-render call.
bool gSendWillRenderLooked = false;

// Runs from two places: as the scripting cache's build callback, and on demand from the first call
// that finds no lookup done.
void BuildWillRenderCache()
{
    gSendWillRender = FindScriptingMethod("DazazEngine.dll", "DazazEngine", "Canvas", "SendWillRenderCanvases");
    // Set even when the lookup found nothing, so that the failed result is remembered too.
    gSendWillRenderLooked = true;
}

// Drops the method pointer together with the flag. Resetting only the pointer would make later
// calls take the method for missing and never look again.
void CleanupWillRenderCache()
{
    gSendWillRender = ScriptingMethodPtr();
    gSendWillRenderLooked = false;
}

void CallSendWillRenderCanvases()
{
    // Without a scripting manager there is no managed side to look up or call. Returning before
    // the lookup also keeps a failed result from being cached that early.
    if (GetScriptingManager() == nullptr)
        return;
    if (!gSendWillRenderLooked)
        BuildWillRenderCache();
    // Reached with a null method when the lookup has run and found none; the event is then
    // skipped.
    if (gSendWillRender.IsNull())
        return;
    // A managed exception is logged by the invocation, not passed on.
    ManagedInvocation invocation(gSendWillRender);
    // Passing a place for the exception gives the invocation somewhere to put it; the value is not
    // read afterwards.
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// The unused pointer parameter is there to fit the signature that the registration at the end of
// the file expects.
void InstallWillRender(void*)
{
    RegisterScriptingCacheCallbacks(&BuildWillRenderCache, &CleanupWillRenderCache);
    UI::SetCanvasWillRenderFunction(&CallSendWillRenderCanvases);
}

void UninstallWillRender(void*)
{
    // The function is detached before the cache is cleared. In the other order a call arriving in
    // between would look the method up and fill the cache again.
    UI::SetCanvasWillRenderFunction(nullptr);
    CleanupWillRenderCache();
}
} // namespace CanvasBindingsDetail

// Hands the install and uninstall functions to the init and cleanup registry; nothing else here
// calls them.
InitCleanupRegistration gCanvasWillRenderRegistration(&CanvasBindingsDetail::InstallWillRender,
                                                      &CanvasBindingsDetail::UninstallWillRender);
