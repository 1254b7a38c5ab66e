#pragma once

#include <cstdint>

#include "plugins/UIToolkit/UIWidget.h"

struct UIAtlas;

// A widget that draws one sprite of an atlas; type 0 draws it whole, 1
// keeps its borders and stretches the middle.
struct UISprite : UIWidget
{
    int32_t mType = 0;
    UIAtlas* mAtlas = nullptr;
    System::String* mSpriteName = nullptr;

    int32_t get_type() { return mType; }
    void set_type(int32_t value) { mType = value; }
    UIAtlas* get_atlas() { return mAtlas; }
    void set_atlas(UIAtlas* value) { mAtlas = value; }
    System::String* get_spriteName() { return mSpriteName; }
    void set_spriteName(System::String* value) { mSpriteName = value; }

    static void DefineClass(ro2ded::ClassBuilder<UISprite>& c);
};
