#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"

namespace DazazEngine
{
struct Renderer;
}

// Small components that animate a renderer's material or its transform every
// frame on the engine clock: a sprite-sheet player, a constant rotator, two
// texture scrollers and a tint fade in, hold and out. The animated texture is
// the material's main texture; the fader writes the tint colour.
namespace material_animators
{
constexpr const char* kTextureProperty = "_MainTex";
constexpr const char* kTintProperty = "_TintColor";
} // namespace material_animators

// Shows one cell of a columns x rows sheet after another, framesPerSecond
// cells a second.
struct SpriteSheetAnimator : DazazEngine::MonoBehaviour
{
    int32_t columns = 24;
    int32_t rows = 1;
    float framesPerSecond = 10.0f;

    void Update();

    static void DefineClass(ro2ded::ClassBuilder<SpriteSheetAnimator>& c);
};

// Turns the transform by speed degrees a second about its own axes.
struct ConstantRotator : DazazEngine::MonoBehaviour
{
    float speedX = 90.0f;
    float speedY = 0.0f;
    float speedZ = 0.0f;

    void Update();

    static void DefineClass(ro2ded::ClassBuilder<ConstantRotator>& c);
};

// Moves the texture offset of one material of the renderer's list.
struct MaterialScroller : DazazEngine::MonoBehaviour
{
    int32_t materialIndex = 0;
    float vSpeed = 0.5f;
    float uSpeed = 0.0f;
    float uOffset = 0.0f;
    float vOffset = 0.0f;

    void Update();

    static void DefineClass(ro2ded::ClassBuilder<MaterialScroller>& c);
};

// Fades the target renderer's tint in over fadeIn seconds, holds it and fades
// it out over fadeOut seconds; later frames leave the last alpha.
struct MaterialFader : DazazEngine::MonoBehaviour
{
    float fadeIn = 0.1f;
    float hold = 1.0f;
    float fadeOut = 0.7f;
    DazazEngine::Renderer* target = nullptr;
    float elapsed = 0.0f;
    float fadeOutElapsed = 0.0f;
    float alpha = 0.0f;

    void Start();
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<MaterialFader>& c);

private:
    void Tint(float a);
};

// Slides the texture to the left at speed units a second of game time.
struct TextureScroller : DazazEngine::MonoBehaviour
{
    float speed = 0.0f;

    void Update();

    static void DefineClass(ro2ded::ClassBuilder<TextureScroller>& c);
};

// Two colours, as one value.
struct ColorPair
{
    DazazEngine::Color first;
    DazazEngine::Color second;

    void ColorPairConstruct(DazazEngine::Color a, DazazEngine::Color b)
    {
        first = a;
        second = b;
    }

    static void DefineClass(ro2ded::ClassBuilder<ColorPair>& c);
};
