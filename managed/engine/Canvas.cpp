/*
 * Connects the managed Canvas, CanvasGroup and CanvasRenderer classes to the engine. A script call
 * arrives at a member function that a DefineClass registered under its managed name, and most of
 * these pass straight on to one call object in CanvasCalls, which names the engine function by its
 * text signature. Control also runs the other way: SendWillRenderCanvases invokes the handlers
 * that scripts have put into the static willRenderCanvases event, the one piece of shared state
 * used here. The DefineClass functions must describe a class under the exact names and signatures
 * that managed code expects.
 */
#include "managed/engine/Canvas.h"

#include <algorithm>

#include "managed/engine/Camera.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/StaticEvent.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace CanvasCalls
{
// The template argument gives the C++ signature and the string gives the managed one, so a change
// to either has to be made to both. For instance methods the object is the first C++ parameter but
// does not appear in the string. These objects have external linkage, so another file must not
// define the same names in a CanvasCalls namespace.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Joins adjacent string literals at compile time: CANVAS_CALL("get_renderMode()") yields
// "DazazEngine.Canvas::get_renderMode()". The argument must therefore be a literal and not a
// variable.
#define CANVAS_CALL(name) "DazazEngine.Canvas::" name
Call<int32_t(Canvas*)> getRenderMode(CANVAS_CALL("get_renderMode()"));
// The string names the managed enum while the C++ side passes an int32_t, so the enum crosses as
// its number. The string must keep the enum's name, as it is part of the signature.
Call<void(Canvas*, int32_t)> setRenderMode(CANVAS_CALL("set_renderMode(DazazEngine.RenderMode)"));
Call<bool(Canvas*)> getIsRootCanvas(CANVAS_CALL("get_isRootCanvas()"));
Call<Camera*(Canvas*)> getWorldCamera(CANVAS_CALL("get_worldCamera()"));
Call<float(Canvas*)> getScaleFactor(CANVAS_CALL("get_scaleFactor()"));
Call<void(Canvas*, float)> setScaleFactor(CANVAS_CALL("set_scaleFactor(System.Single)"));
Call<float(Canvas*)> getReferencePixelsPerUnit(CANVAS_CALL("get_referencePixelsPerUnit()"));
// A unit size of infinity or NaN would spread through every rectangle under
// the canvas.
ro2ded::CheckedInternalCall<void(Canvas*, float)>
    setReferencePixelsPerUnit(CANVAS_CALL("set_referencePixelsPerUnit(System.Single)"), "[finite]");
// Pixel-perfect mode, render order and target display have a getter only in this table, so the
// native Canvas offers no way to change them.
Call<bool(Canvas*)> getPixelPerfect(CANVAS_CALL("get_pixelPerfect()"));
Call<int32_t(Canvas*)> getRenderOrder(CANVAS_CALL("get_renderOrder()"));
Call<bool(Canvas*)> getOverrideSorting(CANVAS_CALL("get_overrideSorting()"));
Call<void(Canvas*, bool)> setOverrideSorting(CANVAS_CALL("set_overrideSorting(System.Boolean)"));
Call<int32_t(Canvas*)> getSortingOrder(CANVAS_CALL("get_sortingOrder()"));
Call<void(Canvas*, int32_t)> setSortingOrder(CANVAS_CALL("set_sortingOrder(System.Int32)"));
Call<int32_t(Canvas*)> getTargetDisplay(CANVAS_CALL("get_targetDisplay()"));
Call<int32_t(Canvas*)> getSortingLayerID(CANVAS_CALL("get_sortingLayerID()"));
Call<void(Canvas*, int32_t)> setSortingLayerID(CANVAS_CALL("set_sortingLayerID(System.Int32)"));
Call<Canvas*(Canvas*)> getRootCanvas(CANVAS_CALL("get_rootCanvas()"));
// These two take no Canvas because the managed methods are static; the empty parameter list in the
// signature says so.
Call<Material*()> getDefaultMaterial(CANVAS_CALL("GetDefaultCanvasMaterial()"));
Call<Material*()> getETC1Material(CANVAS_CALL("GetETC1SupportedCanvasMaterial()"));
#undef CANVAS_CALL

// Same scheme as above with the CanvasGroup prefix. Each helper macro is undefined after its
// table, so an entry placed in the wrong table fails to compile instead of naming the wrong class.
#define GROUP_CALL(name) "DazazEngine.CanvasGroup::" name
Call<float(CanvasGroup*)> getAlpha(GROUP_CALL("get_alpha()"));
// NaN would otherwise clamp to 0 and hide the group's whole subtree.
ro2ded::CheckedInternalCall<void(CanvasGroup*, float)> setAlpha(GROUP_CALL("set_alpha(System.Single)"), "[finite]");
Call<bool(CanvasGroup*)> getInteractable(GROUP_CALL("get_interactable()"));
Call<bool(CanvasGroup*)> getBlocksRaycasts(GROUP_CALL("get_blocksRaycasts()"));
Call<bool(CanvasGroup*)> getIgnoreParentGroups(GROUP_CALL("get_ignoreParentGroups()"));
#undef GROUP_CALL

#define RENDERER_CALL(name) "DazazEngine.CanvasRenderer::" name
// Struct arguments cross by reference, which the string shows as Color& and the C++ side as a
// pointer. The INTERNAL_CALL_ form also lists the renderer as an explicit first parameter, unlike
// the plain instance signatures further down.
Call<void(CanvasRenderer*, Color*)>
    setColor(RENDERER_CALL("INTERNAL_CALL_SetColor(DazazEngine.CanvasRenderer,DazazEngine.Color&)"));
// Has the same C++ type as setColor, but here the pointer is an output: the engine writes the
// colour through it.
Call<void(CanvasRenderer*, Color*)>
    getColor(RENDERER_CALL("INTERNAL_CALL_GetColor(DazazEngine.CanvasRenderer,DazazEngine.Color&)"));
Call<void(CanvasRenderer*, Rect*)>
    enableRectClipping(RENDERER_CALL("INTERNAL_CALL_EnableRectClipping(DazazEngine.CanvasRenderer,DazazEngine.Rect&)"));
Call<void(CanvasRenderer*)> disableRectClipping(RENDERER_CALL("DisableRectClipping()"));
Call<void(CanvasRenderer*, bool)> setHasPopInstruction(RENDERER_CALL("set_hasPopInstruction(System.Boolean)"));
Call<int32_t(CanvasRenderer*)> getMaterialCount(RENDERER_CALL("get_materialCount()"));
Call<void(CanvasRenderer*, int32_t)> setMaterialCount(RENDERER_CALL("set_materialCount(System.Int32)"));
// The material comes first and its slot index second. setPopMaterial below has the identical C++
// type, so swapping the two calls would compile without complaint.
Call<void(CanvasRenderer*, Material*, int32_t)>
    setMaterial(RENDERER_CALL("SetMaterial(DazazEngine.Material,System.Int32)"));
Call<void(CanvasRenderer*, Texture*)> setTexture(RENDERER_CALL("SetTexture(DazazEngine.Texture)"));
Call<void(CanvasRenderer*, Mesh*)> setMesh(RENDERER_CALL("SetMesh(DazazEngine.Mesh)"));
Call<void(CanvasRenderer*, int32_t)> setPopMaterialCount(RENDERER_CALL("set_popMaterialCount(System.Int32)"));
Call<void(CanvasRenderer*, Material*, int32_t)>
    setPopMaterial(RENDERER_CALL("SetPopMaterial(DazazEngine.Material,System.Int32)"));
Call<void(CanvasRenderer*, Texture*)> setAlphaTexture(RENDERER_CALL("SetAlphaTexture(DazazEngine.Texture)"));
Call<void(CanvasRenderer*)> clear(RENDERER_CALL("Clear()"));
Call<bool(CanvasRenderer*)> getCull(RENDERER_CALL("get_cull()"));
Call<void(CanvasRenderer*, bool)> setCull(RENDERER_CALL("set_cull(System.Boolean)"));
Call<int32_t(CanvasRenderer*)> getAbsoluteDepth(RENDERER_CALL("get_absoluteDepth()"));
Call<bool(CanvasRenderer*)> getHasMoved(RENDERER_CALL("get_hasMoved()"));
using AnyObject = System::Object;
// The signature is written in terms of System.Object, so the typed lists lose their element types
// at this call. Only the order of the arguments tells positions from normals or one UV set from
// the other. The typed parameters of CanvasRendererSplitStreams are the last place where the
// compiler checks them.
Call<void(AnyObject*, AnyObject*, AnyObject*, AnyObject*, AnyObject*, AnyObject*, AnyObject*)>
    splitUIVertexStreams(RENDERER_CALL("SplitUIVertexStreamsInternal(System.Object,System.Object,System.Object,"
                                       "System.Object,System.Object,System.Object,System.Object)"));
// The name is spelt "Indicies" in this signature. It has to match the engine's function letter for
// letter, so do not correct it here.
Call<void(AnyObject*, AnyObject*)>
    splitIndicesStreams(RENDERER_CALL("SplitIndiciesStreamsInternal(System.Object,System.Object)"));
// Takes eight lists, one more than splitUIVertexStreams, because the indices travel in the same
// call instead of a second one.
Call<void(AnyObject*, AnyObject*, AnyObject*, AnyObject*, AnyObject*, AnyObject*, AnyObject*, AnyObject*)>
    createUIVertexStream(RENDERER_CALL("CreateUIVertexStreamInternal(System.Object,System.Object,System.Object,"
                                       "System.Object,System.Object,System.Object,System.Object,System.Object)"));
#undef RENDERER_CALL
} // namespace CanvasCalls

// clang-format off
int32_t Canvas::get_renderMode() { return CanvasCalls::getRenderMode(this); }
// The forwarders in this block hold no logic and keep no copy of a value: each getter asks the
// engine again, so a caller that needs a value many times in a loop may want to keep it in a
// local.
void Canvas::set_renderMode(int32_t value) { CanvasCalls::setRenderMode(this, value); }
bool Canvas::get_isRootCanvas() { return CanvasCalls::getIsRootCanvas(this); }
Camera* Canvas::get_worldCamera() { return CanvasCalls::getWorldCamera(this); }
float Canvas::get_scaleFactor() { return CanvasCalls::getScaleFactor(this); }
void Canvas::set_scaleFactor(float value) { CanvasCalls::setScaleFactor(this, value); }
float Canvas::get_referencePixelsPerUnit() { return CanvasCalls::getReferencePixelsPerUnit(this); }
// Has no test of its own because the [finite] condition belongs to the call object. A new path to
// this engine function should use the same object, or it would go round the condition.
void Canvas::set_referencePixelsPerUnit(float value) { CanvasCalls::setReferencePixelsPerUnit(this, value); }
bool Canvas::get_pixelPerfect() { return CanvasCalls::getPixelPerfect(this); }
int32_t Canvas::get_renderOrder() { return CanvasCalls::getRenderOrder(this); }
bool Canvas::get_overrideSorting() { return CanvasCalls::getOverrideSorting(this); }
void Canvas::set_overrideSorting(bool value) { CanvasCalls::setOverrideSorting(this, value); }
int32_t Canvas::get_sortingOrder() { return CanvasCalls::getSortingOrder(this); }
void Canvas::set_sortingOrder(int32_t value) { CanvasCalls::setSortingOrder(this, value); }
int32_t Canvas::get_targetDisplay() { return CanvasCalls::getTargetDisplay(this); }
int32_t Canvas::get_sortingLayerID() { return CanvasCalls::getSortingLayerID(this); }
void Canvas::set_sortingLayerID(int32_t value) { CanvasCalls::setSortingLayerID(this, value); }
Canvas* Canvas::get_rootCanvas() { return CanvasCalls::getRootCanvas(this); }
Material* Canvas::GetDefaultCanvasMaterial() { return CanvasCalls::getDefaultMaterial(); }
Material* Canvas::GetETC1SupportedCanvasMaterial() { return CanvasCalls::getETC1Material(); }

float CanvasGroup::get_alpha() { return CanvasCalls::getAlpha(this); }
// The range is not checked here; the call object's [finite] condition concerns infinity and NaN,
// not values such as 1.5.
void CanvasGroup::set_alpha(float value) { CanvasCalls::setAlpha(this, value); }
bool CanvasGroup::get_interactable() { return CanvasCalls::getInteractable(this); }
bool CanvasGroup::get_blocksRaycasts() { return CanvasCalls::getBlocksRaycasts(this); }
bool CanvasGroup::get_ignoreParentGroups() { return CanvasCalls::getIgnoreParentGroups(this); }

// The parameter is a by-value copy, which gives the call an address to pass. That address is valid
// only until this function returns. EnableRectClipping does the same with its rectangle.
void CanvasRenderer::SetColor(Color color) { CanvasCalls::setColor(this, &color); }
void CanvasRenderer::EnableRectClipping(Rect rect) { CanvasCalls::enableRectClipping(this, &rect); }
void CanvasRenderer::DisableRectClipping() { CanvasCalls::disableRectClipping(this); }
void CanvasRenderer::set_hasPopInstruction(bool value) { CanvasCalls::setHasPopInstruction(this, value); }
int32_t CanvasRenderer::get_materialCount() { return CanvasCalls::getMaterialCount(this); }
void CanvasRenderer::set_materialCount(int32_t value) { CanvasCalls::setMaterialCount(this, value); }
// Separate from set_materialCount. CanvasRendererSetMaterialAndTexture raises only the ordinary
// count, so code that uses pop materials sets this one itself.
void CanvasRenderer::set_popMaterialCount(int32_t value) { CanvasCalls::setPopMaterialCount(this, value); }
bool CanvasRenderer::get_cull() { return CanvasCalls::getCull(this); }
void CanvasRenderer::set_cull(bool value) { CanvasCalls::setCull(this, value); }
int32_t CanvasRenderer::get_absoluteDepth() { return CanvasCalls::getAbsoluteDepth(this); }
bool CanvasRenderer::get_hasMoved() { return CanvasCalls::getHasMoved(this); }
// Passes the index on as given and does not enlarge the material count. The overload that takes a
// texture is the one that makes sure slot 0 exists first.
void CanvasRenderer::SetMaterial(Material* material, int32_t index) { CanvasCalls::setMaterial(this, material, index); }
void CanvasRenderer::SetPopMaterial(Material* material, int32_t index) { CanvasCalls::setPopMaterial(this, material, index); }
void CanvasRenderer::SetTexture(Texture* texture) { CanvasCalls::setTexture(this, texture); }
void CanvasRenderer::SetMesh(Mesh* mesh) { CanvasCalls::setMesh(this, mesh); }
void CanvasRenderer::SetAlphaTexture(Texture* texture) { CanvasCalls::setAlphaTexture(this, texture); }
void CanvasRenderer::Clear() { CanvasCalls::clear(this); }
// clang-format on

Color CanvasRenderer::GetColor()
{
    // The call fills this local through its address. Starting from zeros means that the function
    // returns a defined value even if nothing is written.
    Color color{0.0f, 0.0f, 0.0f, 0.0f};
    CanvasCalls::getColor(this, &color);
    return color;
}

// Short form for the common case of one material and one texture, registered for scripts as a
// second SetMaterial overload. It writes slot 0 only and leaves materials in higher slots alone.
void CanvasRenderer::CanvasRendererSetMaterialAndTexture(Material* material, Texture* texture)
{
    // The count has to be raised before the material is set, so that slot 0 exists when it is
    // written. The maximum only ever grows the count: 0 becomes 1, while 3 stays 3 and keeps the
    // slots already in use.
    set_materialCount(std::max(1, get_materialCount()));
    SetMaterial(material, 0);
    SetTexture(texture);
}

// Add accessor of the willRenderCanvases event. It changes the static field, so a handler added
// here is called for as long as it stays subscribed, whichever canvas it was meant for.
void Canvas::CanvasAddWillRenderCanvases(CanvasRenderHook* handler)
{
    // The last argument picks the direction: true adds the handler, and the remove accessor below
    // passes false.
    ChangeStaticEvent(willRenderCanvases, handler, true);
}
// To take effect, this needs a delegate equal to the one that was added: the same target and the
// same method.
void Canvas::CanvasRemoveWillRenderCanvases(CanvasRenderHook* handler)
{
    ChangeStaticEvent(willRenderCanvases, handler, false);
}
// Runs the event's handlers, and does nothing when there are none. It takes no canvas, so handlers
// are not told which one is about to render.
void Canvas::SendWillRenderCanvases()
{
    // Reads the field once into a local, so the null test and the call see the same delegate.
    // Delegates are immutable: a handler that unsubscribes while this runs replaces the field but
    // leaves the list being invoked as it is, and the change shows at the next send.
    if (CanvasRenderHook* hooks = willRenderCanvases)
        hooks->Invoke();
}

// Describes the event's handler type to the runtime. Scripts see it as WillRenderCanvases nested
// in Canvas; CanvasRenderHook is just the C++ name.
void Canvas::CanvasRenderHook::DefineClass(ro2ded::ClassBuilder<CanvasRenderHook>& c)
{
    // NestedIn supplies the outer class and the name, so there is no Name call with assembly and
    // namespace as in the other DefineClass functions. The MulticastDelegate parent is what lets
    // one delegate hold several handlers.
    c.NestedIn<Canvas>("WillRenderCanvases").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    // Invoke has to be registered under exactly this name, as it is the method managed code runs
    // when it calls a delegate.
    c.Method("Invoke", &CanvasRenderHook::Invoke);
}

// Lists what scripts can see of Canvas. The strings are the managed names and may differ from the
// C++ ones: add_willRenderCanvases leads to CanvasAddWillRenderCanvases. Renaming a C++ function
// is harmless if its pointer is updated, but changing a string breaks the managed code that refers
// to it.
void Canvas::DefineClass(ro2ded::ClassBuilder<Canvas>& c)
{
    // The add_ and remove_ methods follow the naming of C# event accessors. The field behind them
    // is registered as private, so scripts reach it by subscribing and unsubscribing, not by
    // direct assignment.
    c.Name(kEngineAssembly, kEngineNamespace, "Canvas")
        .Parent<Behaviour>()
        .Sealed()
        .StaticField("willRenderCanvases", &Canvas::willRenderCanvases, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_renderMode", &Canvas::get_renderMode)
        .Method("set_renderMode", &Canvas::set_renderMode)
        .Method("get_isRootCanvas", &Canvas::get_isRootCanvas)
        .Method("get_worldCamera", &Canvas::get_worldCamera)
        .Method("get_scaleFactor", &Canvas::get_scaleFactor)
        .Method("set_scaleFactor", &Canvas::set_scaleFactor)
        .Method("get_referencePixelsPerUnit", &Canvas::get_referencePixelsPerUnit)
        .Method("set_referencePixelsPerUnit", &Canvas::set_referencePixelsPerUnit)
        .Method("get_pixelPerfect", &Canvas::get_pixelPerfect)
        .Method("get_renderOrder", &Canvas::get_renderOrder)
        .Method("get_overrideSorting", &Canvas::get_overrideSorting)
        .Method("set_overrideSorting", &Canvas::set_overrideSorting)
        .Method("get_sortingOrder", &Canvas::get_sortingOrder)
        .Method("set_sortingOrder", &Canvas::set_sortingOrder)
        .Method("get_targetDisplay", &Canvas::get_targetDisplay)
        .Method("get_sortingLayerID", &Canvas::get_sortingLayerID)
        .Method("set_sortingLayerID", &Canvas::set_sortingLayerID)
        .Method("get_rootCanvas", &Canvas::get_rootCanvas)
        .Method("GetDefaultCanvasMaterial", &Canvas::GetDefaultCanvasMaterial)
        .Method("GetETC1SupportedCanvasMaterial", &Canvas::GetETC1SupportedCanvasMaterial)
        .Method("add_willRenderCanvases", &Canvas::CanvasAddWillRenderCanvases)
        .Method("remove_willRenderCanvases", &Canvas::CanvasRemoveWillRenderCanvases)
        .Method("SendWillRenderCanvases", &Canvas::SendWillRenderCanvases)
        .Method("ForceUpdateCanvases", &Canvas::CanvasForceUpdate);
}

// Splits one list of whole UI vertices into a separate list per attribute, plus the indices. The
// caller provides all the lists. uv0S and uv1S have the same type, as do positions and normals, so
// the compiler will not notice if a caller swaps them.
void CanvasRenderer::CanvasRendererSplitStreams(
    System::Collections::Generic::List<UIVertex>* verts, System::Collections::Generic::List<Vector3>* positions,
    System::Collections::Generic::List<Color32>* colors, System::Collections::Generic::List<Vector2>* uv0S,
    System::Collections::Generic::List<Vector2>* uv1S, System::Collections::Generic::List<Vector3>* normals,
    System::Collections::Generic::List<Vector4>* tangents, System::Collections::Generic::List<int32_t>* indices)
{
    // The work takes two engine calls: first the vertex attributes, then the indices. Both read
    // the same verts list, so it must not be changed in between.
    CanvasCalls::splitUIVertexStreams(verts, positions, colors, uv0S, uv1S, normals, tangents);
    CanvasCalls::splitIndicesStreams(verts, indices);
}

// Reverse of CanvasRendererSplitStreams, with the same parameter order: verts is still first, but
// here it is the result built from the other lists. One engine call handles attributes and indices
// together.
void CanvasRenderer::CanvasRendererJoinStreams(
    System::Collections::Generic::List<UIVertex>* verts, System::Collections::Generic::List<Vector3>* positions,
    System::Collections::Generic::List<Color32>* colors, System::Collections::Generic::List<Vector2>* uv0S,
    System::Collections::Generic::List<Vector2>* uv1S, System::Collections::Generic::List<Vector3>* normals,
    System::Collections::Generic::List<Vector4>* tangents, System::Collections::Generic::List<int32_t>* indices)
{
    CanvasCalls::createUIVertexStream(verts, positions, colors, uv0S, uv1S, normals, tangents, indices);
}

void ICanvasRaycastFilter::DefineClass(ro2ded::ClassBuilder<ICanvasRaycastFilter>& c)
{
    // Declares the single method by its slot number and gives it no body. CanvasGroup refers to
    // the same slot constant when it supplies its implementation, so both sides must go on using
    // that constant.
    c.Name(kEngineAssembly, kEngineNamespace, "ICanvasRaycastFilter")
        .Interface()
        .AbstractMethod("IsRaycastLocationValid", IsRaycastLocationValidSlot);
}

// The raycast filter is registered with Override and a slot, not with Method and a name, so that a
// call made through ICanvasRaycastFilter reaches CanvasGroupRaycastFilter. Alpha is the only
// property here with a setter.
void CanvasGroup::DefineClass(ro2ded::ClassBuilder<CanvasGroup>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "CanvasGroup")
        .Parent<Behaviour>()
        .Implements<ICanvasRaycastFilter>()
        .Sealed()
        .Constructor<>()
        .Method("get_alpha", &CanvasGroup::get_alpha)
        .Method("set_alpha", &CanvasGroup::set_alpha)
        .Method("get_interactable", &CanvasGroup::get_interactable)
        .Method("get_blocksRaycasts", &CanvasGroup::get_blocksRaycasts)
        .Method("get_ignoreParentGroups", &CanvasGroup::get_ignoreParentGroups)
        .Override(ICanvasRaycastFilter::IsRaycastLocationValidSlot, &CanvasGroup::CanvasGroupRaycastFilter);
}

// Registers two managed SetMaterial overloads, told apart by their second parameter: an int32_t
// slot or a Texture. The texture version has its own C++ name, which keeps
// &CanvasRenderer::SetMaterial unambiguous; two C++ overloads would need a cast at each
// registration.
void CanvasRenderer::DefineClass(ro2ded::ClassBuilder<CanvasRenderer>& c)
{
    // The parent is Component, whereas Canvas and CanvasGroup derive from Behaviour, so members
    // that Behaviour adds are not available on a CanvasRenderer.
    c.Name(kEngineAssembly, kEngineNamespace, "CanvasRenderer")
        .Parent<Component>()
        .Sealed()
        .Constructor<>()
        .Method("SetColor", &CanvasRenderer::SetColor)
        .Method("GetColor", &CanvasRenderer::GetColor)
        .Method("EnableRectClipping", &CanvasRenderer::EnableRectClipping)
        .Method("DisableRectClipping", &CanvasRenderer::DisableRectClipping)
        .Method("set_hasPopInstruction", &CanvasRenderer::set_hasPopInstruction)
        .Method("get_materialCount", &CanvasRenderer::get_materialCount)
        .Method("set_materialCount", &CanvasRenderer::set_materialCount)
        .Method("set_popMaterialCount", &CanvasRenderer::set_popMaterialCount)
        .Method("get_cull", &CanvasRenderer::get_cull)
        .Method("set_cull", &CanvasRenderer::set_cull)
        .Method("get_absoluteDepth", &CanvasRenderer::get_absoluteDepth)
        .Method("get_hasMoved", &CanvasRenderer::get_hasMoved)
        .Method("SetMaterial", &CanvasRenderer::SetMaterial)
        .Method("SetMaterial", &CanvasRenderer::CanvasRendererSetMaterialAndTexture)
        .Method("SetPopMaterial", &CanvasRenderer::SetPopMaterial)
        .Method("SetTexture", &CanvasRenderer::SetTexture)
        .Method("SetAlphaTexture", &CanvasRenderer::SetAlphaTexture)
        .Method("SetMesh", &CanvasRenderer::SetMesh)
        .Method("Clear", &CanvasRenderer::Clear)
        .Method("SplitUIVertexStreams", &CanvasRenderer::CanvasRendererSplitStreams)
        .Method("CreateUIVertexStream", &CanvasRenderer::CanvasRendererJoinStreams);
}
} // namespace DazazEngine
