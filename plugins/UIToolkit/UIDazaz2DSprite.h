#pragma once

#include <cstdint>

#include "managed/engine/Sprite.h"
#include "managed/engine/SpriteRenderer.h"
#include "plugins/UIToolkit/UISpriteBase.h"

// A sprite widget that draws an engine Sprite: the sprite supplies the
// texture, its rectangle in it and the margins trimmed when it was packed.
struct UIDazaz2DSprite : UISpriteBase
{
    DazazEngine::Sprite* engineSprite = nullptr;
    DazazEngine::Material* material = nullptr;
    DazazEngine::Shader* shader = nullptr;
    DazazEngine::Vector4 border{0.0f, 0.0f, 0.0f, 0.0f};
    bool keepAspect = false;
    float pixelSize = 1.0f;
    DazazEngine::Sprite* pendingSprite = nullptr;
    int32_t premultipliedState = -1;

    DazazEngine::Sprite* get_engineSprite() { return engineSprite; }
    void set_engineSprite(DazazEngine::Sprite* value);

    // Overrides.
    DazazEngine::Material* EngineSpriteGetMaterial() { return material; }
    void EngineSpriteSetMaterial(DazazEngine::Material* value);
    DazazEngine::Shader* EngineSpriteGetShader();
    void EngineSpriteSetShader(DazazEngine::Shader* value);
    DazazEngine::Texture* EngineSpriteGetMainTexture();
    bool EngineSpritePremultipliedAlpha();
    float EngineSpritePixelSize() { return pixelSize; }
    DazazEngine::Vector4 EngineSpriteGetBorder() { return border; }
    void EngineSpriteSetBorder(DazazEngine::Vector4 value);
    DazazEngine::Vector4 EngineSpriteDrawingDimensions();
    void EngineSpriteOnUpdate();
    void EngineSpriteMakePixelPerfect();
    void EngineSpriteOnFill(Verts* verts, Uvs* uvs, Cols* cols);

    static void DefineClass(ro2ded::ClassBuilder<UIDazaz2DSprite>& c);

private:
    // The sprite's trimmed margins (left, bottom, right, top) and its
    // rectangle size, all rounded.
    struct Padding
    {
        int32_t left, bottom, right, top, w, h;
    };
    Padding PaddingOf();
};

// Cycles an array of engine sprites on the sprite renderer or the engine
// sprite widget of its game object.
struct UIDazaz2DSpriteAnimation : DazazEngine::MonoBehaviour
{
    int32_t frameIndex = 0;
    int32_t frameRate = 20;
    bool useRealTime = true;
    bool looping = true;
    System::ArrayOf<DazazEngine::Sprite*>* frames = nullptr;
    DazazEngine::SpriteRenderer* spriteRenderer = nullptr;
    UIDazaz2DSprite* uiSprite = nullptr;
    float nextFrameTime = 0.0f;

    bool get_isRunning() { return get_enabled(); }
    int32_t get_frameRate() { return frameRate; }
    void set_frameRate(int32_t value) { frameRate = value; }
    void Play();
    void Pause() { set_enabled(false); }
    void Rewind();
    void ShowFrame();
    void Start() { Play(); }
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<UIDazaz2DSpriteAnimation>& c);

private:
    float Now();
    int32_t FrameCount() { return frames != nullptr ? frames->get_Length() : 0; }
};
