#pragma once

#include <cstdint>

#include "plugins/UIToolkit/UISpriteBase.h"

struct UIAtlas;
struct UISpriteData;

// A widget that draws one named sprite of an atlas through the sprite base's
// fills; the name resolves lazily, and the asset loader is told which
// atlases the widget uses.
struct UISprite : UISpriteBase
{
    static constexpr const char* kFillCenterObsolete = "Use 'centerType' instead";

    UIAtlas* mAtlas = nullptr;
    System::String* mSpriteName = nullptr;
    bool legacyFillCenter = true;
    UISpriteData* cachedSprite = nullptr;
    bool spriteResolved = false;

    // The draw mode under the name the atlas helpers use.
    int32_t get_type() { return static_cast<int32_t>(get_drawMode()); }
    void set_type(int32_t value) { set_drawMode(static_cast<DrawMode>(value)); }
    UIAtlas* get_atlas() { return mAtlas; }
    void set_atlas(UIAtlas* value);
    System::String* get_spriteName() { return mSpriteName; }
    void set_spriteName(System::String* value);
    bool get_isValid() { return GetAtlasSprite() != nullptr; }
    bool get_fillCenter() { return centerMode != PartMode::Hidden; }
    void set_fillCenter(bool value);
    bool get_applyGradient() { return useGradient; }
    void set_applyGradient(bool value);
    DazazEngine::Color get_gradientTop() { return topTint; }
    void set_gradientTop(DazazEngine::Color value);
    DazazEngine::Color get_gradientBottom() { return bottomTint; }
    void set_gradientBottom(DazazEngine::Color value);

    UISpriteData* GetAtlasSprite();
    void SetAtlasSprite(UISpriteData* sprite);

    // Overrides.
    DazazEngine::Material* SpriteGetMaterial();
    float SpritePixelSize();
    bool SpritePremultipliedAlpha();
    DazazEngine::Vector4 SpriteGetBorder();
    int32_t SpriteMinWidth();
    int32_t SpriteMinHeight();
    DazazEngine::Vector4 SpriteDrawingDimensions();
    void SpriteMakePixelPerfect();
    void SpriteOnFill(Verts* verts, Uvs* uvs, Cols* cols);
    void SpriteOnInit();
    void SpriteOnUpdate();
    void SpriteAwake();
    void OnDestroy();

    static void DefineClass(ro2ded::ClassBuilder<UISprite>& c);
};
