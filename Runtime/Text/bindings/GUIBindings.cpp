// The native side of "DazazEngine.GUILayer", "DazazEngine.GUIElement" and
// "DazazEngine.GUITexture": hit tests against the element set and the
// texture element's texture and colour.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Text/GUIElement.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUITexture.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace GUIBindings_cpp
{
ScriptingObjectPtr GUILayerHitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    GUIElement* element = GetNativeOrRaise<GUILayer>(self).HitTest(*screenPosition);
    return GetScriptingWrapperForInstanceID(element != nullptr ? element->GetInstanceID() : kInstanceIDNone);
}

// The rectangle an element is placed in: the camera's pixel rectangle on the
// screen, or the whole screen without a camera.
Rectf ReferenceRect(ScriptingObjectPtr camera)
{
    if (Camera* native = GetNativeOrNull<Camera>(camera))
        return native->GetScreenViewportRect();
    ScreenManager* screen = GetScreenManager();
    if (screen == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    return Rectf(0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight()));
}

bool GUIElementHitTest(ScriptingObjectPtr self, const Vector3f* screenPosition, ScriptingObjectPtr camera)
{
    GUIElement& element = GetNativeOrRaise<GUIElement>(self);
    return element.HitTest(Vector2f(screenPosition->x, screenPosition->y), ReferenceRect(camera));
}

ScriptingObjectPtr GUITextureGetTexture(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(GetNativeOrRaise<GUITexture>(self).GetTexture());
}

void GUITextureSetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    GetNativeOrRaise<GUITexture>(self).SetTexture(GetNativeOrNull<Texture>(texture));
}

void GUITextureGetColor(ScriptingObjectPtr self, ColorRGBA* out)
{
    *out = GetNativeOrRaise<GUITexture>(self).GetColor();
}

void GUITextureSetColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    GetNativeOrRaise<GUITexture>(self).SetColor(*value);
}

const ScriptingInternalCall kGUILayerCalls[] = {
    {"DazazEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayerHitTest},
};
const InternalCallGroup kGUILayerGroup("DazazEngine.GUILayer", kGUILayerCalls);

const ScriptingInternalCall kGUIElementCalls[] = {
    {"DazazEngine.GUIElement::INTERNAL_CALL_HitTest", &GUIElementHitTest},
};
const InternalCallGroup kGUIElementGroup("DazazEngine.GUIElement", kGUIElementCalls);

const ScriptingInternalCall kGUITextureCalls[] = {
    {"DazazEngine.GUITexture::get_texture", &GUITextureGetTexture},
    {"DazazEngine.GUITexture::set_texture", &GUITextureSetTexture},
    {"DazazEngine.GUITexture::INTERNAL_get_color", &GUITextureGetColor},
    {"DazazEngine.GUITexture::INTERNAL_set_color", &GUITextureSetColor},
};
const InternalCallGroup kGUITextureGroup("DazazEngine.GUITexture", kGUITextureCalls);
} // namespace GUIBindings_cpp
