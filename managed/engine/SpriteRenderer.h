#pragma once

#include <cstdint>

#include "managed/engine/Renderer.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/ValueTypes.h"

namespace DazazEngine
{
// How a sprite renderer fills its size: the sprite as it is, nine patches,
// or repeats of the centre.
enum class SpriteDrawMode : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2
};
void DefineClass(ro2ded::ClassBuilder<SpriteDrawMode>& c);

// Tiling: whole repeats always, or stretched until the threshold.
enum class SpriteTileMode : int32_t
{
    Continuous = 0,
    Adaptive = 1
};
void DefineClass(ro2ded::ClassBuilder<SpriteTileMode>& c);

// Draws one sprite with a tint, flips and the draw modes; every member is an
// internal call, structures cross through locals.
struct SpriteRenderer : Renderer
{
    Sprite* SpriteRendererGetSprite();
    void SpriteRendererSetSprite(Sprite* value);
    SpriteDrawMode get_drawMode();
    void set_drawMode(SpriteDrawMode value);
    Vector2 SpriteRendererGetSize();
    void SpriteRendererSetSize(Vector2 value);
    float get_adaptiveModeThreshold();
    void set_adaptiveModeThreshold(float value);
    SpriteTileMode get_tileMode();
    void set_tileMode(SpriteTileMode value);
    Color SpriteRendererGetColor();
    void SpriteRendererSetColor(Color value);
    bool get_flipX();
    void set_flipX(bool value);
    bool get_flipY();
    void set_flipY(bool value);

    static void DefineClass(ro2ded::ClassBuilder<SpriteRenderer>& c);
};
} // namespace DazazEngine
