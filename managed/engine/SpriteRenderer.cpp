/*
 * Exposes the sprite renderer's sprite, draw mode, size, tiling, colour and flips to managed code
 * by forwarding each access to an engine internal call. The renderer keeps no copy of these values
 * here, so a getter always asks the engine. Setters for enums, floats and float structures are
 * bound as checked calls with a text stating what is accepted, while getters and the sprite and
 * flip setters are plain calls. The two enums are registered beside the class, and their managed
 * names are what the enum checks refer to.
 */
#include "managed/engine/SpriteRenderer.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace SpriteRendererCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define RENDERER_CALL(name) "DazazEngine.SpriteRenderer::" name
// The sprite accessors have engine names of their own, GetSprite_INTERNAL and SetSprite_INTERNAL,
// rather than the get_ and set_ pattern used by the other properties.
Call<Sprite*(SpriteRenderer*)> getSprite(RENDERER_CALL("GetSprite_INTERNAL()"));
Call<void(SpriteRenderer*, Sprite*)> setSprite(RENDERER_CALL("SetSprite_INTERNAL(DazazEngine.Sprite)"));
Call<SpriteDrawMode(SpriteRenderer*)> getDrawMode(RENDERER_CALL("get_drawMode()"));
// The check text names the enum by its full managed name, which has to stay equal to the namespace
// and name registered in DefineClass for SpriteDrawMode.
ro2ded::CheckedInternalCall<void(SpriteRenderer*, SpriteDrawMode)>
    setDrawMode(RENDERER_CALL("set_drawMode(DazazEngine.SpriteDrawMode)"), "[enum DazazEngine.SpriteDrawMode]");
Call<void(SpriteRenderer*, Vector2*)> getSize(RENDERER_CALL("INTERNAL_get_size(DazazEngine.Vector2&)"));
// The single check entry describes the value, not the renderer in front of it. It covers the
// structure behind the pointer, where a NaN or an infinite component is not finite.
ro2ded::CheckedInternalCall<void(SpriteRenderer*, Vector2*)>
    setSize(RENDERER_CALL("INTERNAL_set_size(DazazEngine.Vector2&)"), "[finite]");
Call<float(SpriteRenderer*)> getThreshold(RENDERER_CALL("get_adaptiveModeThreshold()"));
ro2ded::CheckedInternalCall<void(SpriteRenderer*, float)>
    setThreshold(RENDERER_CALL("set_adaptiveModeThreshold(System.Single)"), "[finite]");
Call<SpriteTileMode(SpriteRenderer*)> getTileMode(RENDERER_CALL("get_tileMode()"));
ro2ded::CheckedInternalCall<void(SpriteRenderer*, SpriteTileMode)>
    setTileMode(RENDERER_CALL("set_tileMode(DazazEngine.SpriteTileMode)"), "[enum DazazEngine.SpriteTileMode]");
Call<void(SpriteRenderer*, Color*)> getColor(RENDERER_CALL("INTERNAL_get_color(DazazEngine.Color&)"));
ro2ded::CheckedInternalCall<void(SpriteRenderer*, Color*)>
    setColor(RENDERER_CALL("INTERNAL_set_color(DazazEngine.Color&)"), "[finite]");
// A bool has no values to rule out, so the flip setters are bound without a check text.
Call<bool(SpriteRenderer*)> getFlipX(RENDERER_CALL("get_flipX()"));
Call<void(SpriteRenderer*, bool)> setFlipX(RENDERER_CALL("set_flipX(System.Boolean)"));
Call<bool(SpriteRenderer*)> getFlipY(RENDERER_CALL("get_flipY()"));
Call<void(SpriteRenderer*, bool)> setFlipY(RENDERER_CALL("set_flipY(System.Boolean)"));
#undef RENDERER_CALL
} // namespace SpriteRendererCalls

// Publishes the enumerators by name and value. An enumerator added to the header has to be added
// here too, or managed code will not see it under a name.
void DefineClass(ro2ded::ClassBuilder<SpriteDrawMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "SpriteDrawMode")
        .Value("Simple", SpriteDrawMode::Simple)
        .Value("Sliced", SpriteDrawMode::Sliced)
        .Value("Tiled", SpriteDrawMode::Tiled);
}

// Works as the registration above does, for the enum named in the check text of setTileMode.
void DefineClass(ro2ded::ClassBuilder<SpriteTileMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "SpriteTileMode")
        .Value("Continuous", SpriteTileMode::Continuous)
        .Value("Adaptive", SpriteTileMode::Adaptive);
}

Sprite* SpriteRenderer::SpriteRendererGetSprite()
{
    return SpriteRendererCalls::getSprite(this);
}
void SpriteRenderer::SpriteRendererSetSprite(Sprite* value)
{
    SpriteRendererCalls::setSprite(this, value);
}
SpriteDrawMode SpriteRenderer::get_drawMode()
{
    return SpriteRendererCalls::getDrawMode(this);
}
void SpriteRenderer::set_drawMode(SpriteDrawMode value)
{
    SpriteRendererCalls::setDrawMode(this, value);
}
Vector2 SpriteRenderer::SpriteRendererGetSize()
{
    // Zeroed before the call, so the size is 0 by 0 if the engine writes nothing.
    Vector2 result{};
    SpriteRendererCalls::getSize(this, &result);
    return result;
}
void SpriteRenderer::SpriteRendererSetSize(Vector2 value)
{
    // The engine gets the address of the by-value parameter, a copy that lives until this method
    // returns.
    SpriteRendererCalls::setSize(this, &value);
}
float SpriteRenderer::get_adaptiveModeThreshold()
{
    return SpriteRendererCalls::getThreshold(this);
}
void SpriteRenderer::set_adaptiveModeThreshold(float value)
{
    // A single float crosses by value, so no address is taken, but it passes through the same kind
    // of finite check as the size.
    SpriteRendererCalls::setThreshold(this, value);
}
SpriteTileMode SpriteRenderer::get_tileMode()
{
    return SpriteRendererCalls::getTileMode(this);
}
void SpriteRenderer::set_tileMode(SpriteTileMode value)
{
    SpriteRendererCalls::setTileMode(this, value);
}
Color SpriteRenderer::SpriteRendererGetColor()
{
    Color result{};
    SpriteRendererCalls::getColor(this, &result);
    return result;
}
void SpriteRenderer::SpriteRendererSetColor(Color value)
{
    // The finite check lets through colour components below 0 or above 1; this method does not
    // clamp them.
    SpriteRendererCalls::setColor(this, &value);
}
bool SpriteRenderer::get_flipX()
{
    return SpriteRendererCalls::getFlipX(this);
}
void SpriteRenderer::set_flipX(bool value)
{
    SpriteRendererCalls::setFlipX(this, value);
}
bool SpriteRenderer::get_flipY()
{
    return SpriteRendererCalls::getFlipY(this);
}
void SpriteRenderer::set_flipY(bool value)
{
    SpriteRendererCalls::setFlipY(this, value);
}

void SpriteRenderer::DefineClass(ro2ded::ClassBuilder<SpriteRenderer>& c)
{
    // The sprite, size and colour accessors carry a SpriteRenderer prefix in C++ and are published
    // under the plain property names, such as get_sprite and set_color. Sealed means no managed
    // class may derive from this one, and the empty Constructor lets managed code create it
    // without arguments.
    c.Name(kEngineAssembly, kEngineNamespace, "SpriteRenderer")
        .Parent<Renderer>()
        .Sealed()
        .Constructor<>()
        .Method("get_sprite", &SpriteRenderer::SpriteRendererGetSprite)
        .Method("set_sprite", &SpriteRenderer::SpriteRendererSetSprite)
        .Method("get_drawMode", &SpriteRenderer::get_drawMode)
        .Method("set_drawMode", &SpriteRenderer::set_drawMode)
        .Method("get_size", &SpriteRenderer::SpriteRendererGetSize)
        .Method("set_size", &SpriteRenderer::SpriteRendererSetSize)
        .Method("get_adaptiveModeThreshold", &SpriteRenderer::get_adaptiveModeThreshold)
        .Method("set_adaptiveModeThreshold", &SpriteRenderer::set_adaptiveModeThreshold)
        .Method("get_tileMode", &SpriteRenderer::get_tileMode)
        .Method("set_tileMode", &SpriteRenderer::set_tileMode)
        .Method("get_color", &SpriteRenderer::SpriteRendererGetColor)
        .Method("set_color", &SpriteRenderer::SpriteRendererSetColor)
        .Method("get_flipX", &SpriteRenderer::get_flipX)
        .Method("set_flipX", &SpriteRenderer::set_flipX)
        .Method("get_flipY", &SpriteRenderer::get_flipY)
        .Method("set_flipY", &SpriteRenderer::set_flipY);
}
} // namespace DazazEngine
