#pragma once

#include <cstdint>

#include "plugins/UIToolkit/UISpriteBase.h"

// A widget that draws an engine texture (or a material's main texture)
// through the sprite base's fills, optionally keeping the texture's aspect
// by narrowing its drawn region.
struct UITexture : UISpriteBase
{
    DazazEngine::Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    DazazEngine::Texture* assignedTexture = nullptr;
    DazazEngine::Material* assignedMaterial = nullptr;
    DazazEngine::Shader* assignedShader = nullptr;
    DazazEngine::Vector4 border{0.0f, 0.0f, 0.0f, 0.0f};
    bool fixedAspect = false;
    int32_t premultipliedState = -1;

    DazazEngine::Rect get_uvRect() { return uvRect; }
    void set_uvRect(DazazEngine::Rect value);
    bool get_fixedAspect() { return fixedAspect; }
    void set_fixedAspect(bool value);

    // Overrides.
    DazazEngine::Texture* TextureGetMainTexture();
    void TextureSetMainTexture(DazazEngine::Texture* value);
    DazazEngine::Material* TextureGetMaterial() { return assignedMaterial; }
    void TextureSetMaterial(DazazEngine::Material* value);
    DazazEngine::Shader* TextureGetShader();
    void TextureSetShader(DazazEngine::Shader* value);
    DazazEngine::Vector4 TextureGetBorder() { return border; }
    void TextureSetBorder(DazazEngine::Vector4 value);
    bool TexturePremultipliedAlpha();
    DazazEngine::Vector4 TextureDrawingDimensions();
    void TextureMakePixelPerfect();
    void TextureOnFill(Verts* verts, Uvs* uvs, Cols* cols);
    void TextureOnUpdate();

    static void DefineClass(ro2ded::ClassBuilder<UITexture>& c);

private:
    // Whether a change can go straight to the draw call: it draws this
    // widget alone and no material of its own is involved.
    bool OwnsDrawCallAlone();
};
