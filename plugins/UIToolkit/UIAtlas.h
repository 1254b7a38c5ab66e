#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"

// One sprite of an atlas: its name, its rectangle in atlas pixels (top-left
// origin), the widths of its fixed borders and the transparent margins
// trimmed from the atlas copy.
struct UISpriteData : System::Object
{
    System::String* name = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t borderLeft = 0;
    int32_t borderRight = 0;
    int32_t borderTop = 0;
    int32_t borderBottom = 0;
    int32_t paddingLeft = 0;
    int32_t paddingRight = 0;
    int32_t paddingTop = 0;
    int32_t paddingBottom = 0;

    UISpriteData() : name(System::String::New("")) {}

    static void DefineClass(ro2ded::ClassBuilder<UISpriteData>& c);
};

// A texture holding many sprites, found by name.
struct UIAtlas : DazazEngine::MonoBehaviour
{
    DazazEngine::Material* material = nullptr;
    System::Collections::Generic::List<UISpriteData*>* sprites = nullptr;

    DazazEngine::Material* get_spriteMaterial() { return material; }
    void set_spriteMaterial(DazazEngine::Material* value) { material = value; }
    // The sprite material's main texture; null without a material.
    DazazEngine::Texture* get_texture();
    // The sprite material's shader names premultiplied alpha.
    bool get_premultipliedAlpha();
    System::Collections::Generic::List<UISpriteData*>* get_spriteRecords();
    // The first sprite of that name, or null.
    UISpriteData* GetSprite(System::String* name);

    static void DefineClass(ro2ded::ClassBuilder<UIAtlas>& c);
};
