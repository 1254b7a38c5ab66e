#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

struct UIAtlas;
struct UISpriteData;

// A character sequence drawn as an atlas sprite (an emoticon, a key icon).
// It measures itself against its atlas once, and again after
// MarkAsChanged; its scaled metrics follow the text engine's current size.
struct FontSymbol : System::Object
{
    System::String* sequence = nullptr;
    System::String* spriteName = nullptr;
    UISpriteData* sprite = nullptr;
    bool isValid = false;
    int32_t length = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = 0;
    int32_t height = 0;
    DazazEngine::Rect uvRect{};

    int32_t Length();
    int32_t OffsetX() { return offsetX; }
    int32_t ScaledOffsetY();
    int32_t Width() { return width; }
    int32_t Height() { return height; }
    int32_t ScaledWidth();
    int32_t ScaledHeight();
    int32_t Advance();
    DazazEngine::Rect UvRect() { return uvRect; }
    void MarkAsChanged() { isValid = false; }
    bool Validate(UIAtlas* atlas);

    static void DefineClass(ro2ded::ClassBuilder<FontSymbol>& c);
};
