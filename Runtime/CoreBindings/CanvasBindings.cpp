// The native side of "DazazEngine.Canvas", "DazazEngine.CanvasGroup" and
// "DazazEngine.CanvasRenderer" over the engine's canvas components.

#include "Runtime/Camera/Camera.h"
#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasDefaultMaterials.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace CanvasBindingsDetail
{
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
bool GetIsRootCanvas(ScriptingObjectPtr self) { return SelfCanvas(self).IsRootCanvas(); }
ScriptingObjectPtr GetWorldCamera(ScriptingObjectPtr self) { return GetScriptingWrapper(SelfCanvas(self).GetRootCamera()); }
float GetScaleFactor(ScriptingObjectPtr self) { return SelfCanvas(self).GetScaleFactor(); }
void SetScaleFactor(ScriptingObjectPtr self, float value) { SelfCanvas(self).SetScaleFactor(value); }
float GetReferencePixelsPerUnit(ScriptingObjectPtr self) { return SelfCanvas(self).GetReferencePixelsPerUnit(); }
void SetReferencePixelsPerUnit(ScriptingObjectPtr self, float value) { SelfCanvas(self).SetReferencePixelsPerUnit(value); }
bool GetPixelPerfect(ScriptingObjectPtr self) { return SelfCanvas(self).GetPixelPerfect(); }
bool GetOverrideSorting(ScriptingObjectPtr self) { return SelfCanvas(self).GetOverrideSorting(); }
void SetOverrideSorting(ScriptingObjectPtr self, bool value) { SelfCanvas(self).SetOverrideSorting(value); }
int GetSortingOrder(ScriptingObjectPtr self) { return SelfCanvas(self).GetSortingOrder(); }
void SetSortingOrder(ScriptingObjectPtr self, int value) { SelfCanvas(self).SetSortingOrder(static_cast<SInt16>(value)); }
int GetTargetDisplay(ScriptingObjectPtr self) { return SelfCanvas(self).GetTargetDisplay(); }
int GetSortingLayerID(ScriptingObjectPtr self) { return SelfCanvas(self).GetSortingLayerID(); }
void SetSortingLayerID(ScriptingObjectPtr self, int value) { SelfCanvas(self).SetSortingLayerID(value); }
ScriptingObjectPtr GetRootCanvas(ScriptingObjectPtr self) { return GetScriptingWrapper(SelfCanvas(self).GetRootCanvas()); }
ScriptingObjectPtr GetDefaultMaterial() { return GetScriptingWrapper(UI::GetDefaultCanvasMaterial()); }
ScriptingObjectPtr GetETC1Material() { return GetScriptingWrapper(UI::GetETC1SupportedCanvasMaterial()); }

float GetAlpha(ScriptingObjectPtr self) { return SelfGroup(self).GetAlpha(); }
void SetAlpha(ScriptingObjectPtr self, float value) { SelfGroup(self).SetAlpha(value); }
bool GetInteractable(ScriptingObjectPtr self) { return SelfGroup(self).GetInteractable(); }
bool GetBlocksRaycasts(ScriptingObjectPtr self) { return SelfGroup(self).GetBlocksRaycasts(); }
bool GetIgnoreParentGroups(ScriptingObjectPtr self) { return SelfGroup(self).GetIgnoreParentGroups(); }

void SetColor(ScriptingObjectPtr self, const Vector4f* color) { SelfRenderer(self).SetColor(*color); }
void GetColor(ScriptingObjectPtr self, Vector4f* color) { *color = SelfRenderer(self).GetColor(); }
void EnableRectClipping(ScriptingObjectPtr self, const float* rect) { SelfRenderer(self).EnableRectClipping(rect); }
void DisableRectClipping(ScriptingObjectPtr self) { SelfRenderer(self).DisableRectClipping(); }
void SetHasPopInstruction(ScriptingObjectPtr self, bool value) { SelfRenderer(self).SetHasPopInstruction(value); }
int GetMaterialCount(ScriptingObjectPtr self) { return SelfRenderer(self).GetMaterialCount(); }
void SetMaterialCount(ScriptingObjectPtr self, int count) { SelfRenderer(self).SetMaterialCount(count); }
void SetPopMaterialCount(ScriptingObjectPtr self, int count) { SelfRenderer(self).SetPopMaterialCount(count); }
void SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int index) { SelfRenderer(self).SetMaterial(GetNativeOrNull<Material>(material), index); }
void SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int index) { SelfRenderer(self).SetPopMaterial(GetNativeOrNull<Material>(material), index); }
void SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture) { SelfRenderer(self).SetTexture(GetNativeOrNull<Texture>(texture)); }
void SetAlphaTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture) { SelfRenderer(self).SetAlphaTexture(GetNativeOrNull<Texture>(texture)); }
void Clear(ScriptingObjectPtr self) { SelfRenderer(self).Clear(); }
bool GetCull(ScriptingObjectPtr self) { return SelfRenderer(self).GetCull(); }
void SetCull(ScriptingObjectPtr self, bool value) { SelfRenderer(self).SetCull(value); }
int GetAbsoluteDepth(ScriptingObjectPtr self) { return SelfRenderer(self).GetAbsoluteDepth(); }
bool GetHasMoved(ScriptingObjectPtr self) { return SelfRenderer(self).HasMoved(); }
// clang-format on

// The manager's list position, which is also the drawing order; the list
// length for a canvas that is not listed.
int GetRenderOrder(ScriptingObjectPtr self)
{
    UI::Canvas& canvas = SelfCanvas(self);
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    return manager != nullptr ? manager->IndexOf(&canvas) : 0;
}

const ScriptingInternalCall kCanvasCalls[] = {
    CORE_BINDING("DazazEngine.Canvas::get_renderMode", GetRenderMode),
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
const InternalCallGroup kCanvasGroup("DazazEngine.Canvas", kCanvasCalls);

const ScriptingInternalCall kCanvasGroupCalls[] = {
    CORE_BINDING("DazazEngine.CanvasGroup::get_alpha", GetAlpha),
    CORE_BINDING("DazazEngine.CanvasGroup::set_alpha", SetAlpha),
    CORE_BINDING("DazazEngine.CanvasGroup::get_interactable", GetInteractable),
    CORE_BINDING("DazazEngine.CanvasGroup::get_blocksRaycasts", GetBlocksRaycasts),
    CORE_BINDING("DazazEngine.CanvasGroup::get_ignoreParentGroups", GetIgnoreParentGroups),
};
const InternalCallGroup kCanvasGroupGroup("DazazEngine.CanvasGroup", kCanvasGroupCalls);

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
    CORE_BINDING("DazazEngine.CanvasRenderer::Clear", Clear),
    CORE_BINDING("DazazEngine.CanvasRenderer::get_cull", GetCull),
    CORE_BINDING("DazazEngine.CanvasRenderer::set_cull", SetCull),
    CORE_BINDING("DazazEngine.CanvasRenderer::get_absoluteDepth", GetAbsoluteDepth),
    CORE_BINDING("DazazEngine.CanvasRenderer::get_hasMoved", GetHasMoved),
};
const InternalCallGroup kCanvasRendererGroup("DazazEngine.CanvasRenderer", kCanvasRendererCalls);
// The managed will-render event, raised by the canvas manager before it
// updates the batches. The method is looked up once and again whenever the
// scripting caches are rebuilt.
ScriptingMethodPtr gSendWillRender;
bool gSendWillRenderLooked = false;

void BuildWillRenderCache()
{
    gSendWillRender = FindScriptingMethod("DazazEngine.dll", "DazazEngine", "Canvas", "SendWillRenderCanvases");
    gSendWillRenderLooked = true;
}

void CleanupWillRenderCache()
{
    gSendWillRender = ScriptingMethodPtr();
    gSendWillRenderLooked = false;
}

void CallSendWillRenderCanvases()
{
    if (GetScriptingManager() == nullptr)
        return;
    if (!gSendWillRenderLooked)
        BuildWillRenderCache();
    if (gSendWillRender.IsNull())
        return;
    // A managed exception is logged by the invocation, not passed on.
    ManagedInvocation invocation(gSendWillRender);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

void InstallWillRender(void*)
{
    RegisterScriptingCacheCallbacks(&BuildWillRenderCache, &CleanupWillRenderCache);
    UI::SetCanvasWillRenderFunction(&CallSendWillRenderCanvases);
}

void UninstallWillRender(void*)
{
    UI::SetCanvasWillRenderFunction(nullptr);
    CleanupWillRenderCache();
}
} // namespace CanvasBindingsDetail

InitCleanupRegistration gCanvasWillRenderRegistration(&CanvasBindingsDetail::InstallWillRender,
                                                      &CanvasBindingsDetail::UninstallWillRender);
