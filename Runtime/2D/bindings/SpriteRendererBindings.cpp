// The native side of "DazazEngine.SpriteRenderer": the sprite drawn, its
// tint, flips, draw mode, size and tiling settings.

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace SpriteRendererBindings
{
// All accessors below reach their component through here. They take a reference and test nothing
// themselves, so a wrapper with no usable native renderer has to be dealt with inside
// GetNativeOrRaise.
SpriteRenderer& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<SpriteRenderer>(self);
}

ScriptingObjectPtr GetSprite(ScriptingObjectPtr self)
{
    // The renderer hands out an instance ID rather than a pointer, so the managed wrapper is
    // looked up again on each read.
    return GetScriptingWrapperForInstanceID(Self(self).GetSpriteID());
}
void SetSprite(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    // A null from script is not singled out: it goes through the same ID conversion as a real
    // sprite.
    Self(self).SetSprite(GetInstanceIDFromScriptingObject(sprite));
}
// A struct result crosses the script boundary through caller-owned storage, which must be writable
// for the length of the call.
void GetColor(ScriptingObjectPtr self, ColorRGBA* result)
{
    *result = Self(self).GetColor();
}
void SetColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    // The colour is read through the pointer right here, so the caller's storage only has to last
    // for this call.
    Self(self).SetColor(*value);
}
bool GetFlipX(ScriptingObjectPtr self)
{
    return Self(self).GetFlipX();
}
void SetFlipX(ScriptingObjectPtr self, bool value)
{
    Self(self).SetFlipX(value);
}
bool GetFlipY(ScriptingObjectPtr self)
{
    return Self(self).GetFlipY();
}
void SetFlipY(ScriptingObjectPtr self, bool value)
{
    Self(self).SetFlipY(value);
}
int GetDrawMode(ScriptingObjectPtr self)
{
    // Draw mode travels as a plain int in both directions, so its numbers must agree with the enum
    // on the script side.
    return Self(self).GetDrawMode();
}
void SetDrawMode(ScriptingObjectPtr self, int value)
{
    Self(self).SetDrawMode(value);
}
void GetSize(ScriptingObjectPtr self, Vector2f* result)
{
    *result = Self(self).GetSize();
}
void SetSize(ScriptingObjectPtr self, const Vector2f* value)
{
    Self(self).SetSize(*value);
}
float GetAdaptiveModeThreshold(ScriptingObjectPtr self)
{
    return Self(self).GetAdaptiveModeThreshold();
}
void SetAdaptiveModeThreshold(ScriptingObjectPtr self, float value)
{
    Self(self).SetAdaptiveModeThreshold(value);
}
int GetTileMode(ScriptingObjectPtr self)
{
    return Self(self).GetSpriteTileMode();
}
void SetTileMode(ScriptingObjectPtr self, int value)
{
    Self(self).SetSpriteTileMode(value);
}

namespace
{
// A new accessor needs a row here. Colour and size, which pass structs by pointer, use the
// INTERNAL_get_ and INTERNAL_set_ names; flips, modes and the threshold use plain get_ and set_
// names.
const ScriptingInternalCall kSpriteRendererCalls[] = {
    {"DazazEngine.SpriteRenderer::GetSprite_INTERNAL", &GetSprite},
    {"DazazEngine.SpriteRenderer::SetSprite_INTERNAL", &SetSprite},
    {"DazazEngine.SpriteRenderer::INTERNAL_get_color", &GetColor},
    {"DazazEngine.SpriteRenderer::INTERNAL_set_color", &SetColor},
    {"DazazEngine.SpriteRenderer::get_flipX", &GetFlipX},
    {"DazazEngine.SpriteRenderer::set_flipX", &SetFlipX},
    {"DazazEngine.SpriteRenderer::get_flipY", &GetFlipY},
    {"DazazEngine.SpriteRenderer::set_flipY", &SetFlipY},
    {"DazazEngine.SpriteRenderer::get_drawMode", &GetDrawMode},
    {"DazazEngine.SpriteRenderer::set_drawMode", &SetDrawMode},
    {"DazazEngine.SpriteRenderer::INTERNAL_get_size", &GetSize},
    {"DazazEngine.SpriteRenderer::INTERNAL_set_size", &SetSize},
    {"DazazEngine.SpriteRenderer::get_adaptiveModeThreshold", &GetAdaptiveModeThreshold},
    {"DazazEngine.SpriteRenderer::set_adaptiveModeThreshold", &SetAdaptiveModeThreshold},
    {"DazazEngine.SpriteRenderer::get_tileMode", &GetTileMode},
    {"DazazEngine.SpriteRenderer::set_tileMode", &SetTileMode},
};
// Being a namespace-scope object, it takes the table during static initialisation and no function
// has to call it. Keep it below the table, since objects in one source file are initialised in
// order of definition.
const InternalCallGroup kSpriteRendererGroup("DazazEngine.SpriteRenderer", kSpriteRendererCalls);
} // namespace
} // namespace SpriteRendererBindings
