#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"

// One sprite of an atlas: its name and the widths of its fixed borders.
struct UISpriteData : System::Object
{
    System::String* name = nullptr;
    int32_t borderLeft = 0;
    int32_t borderRight = 0;
    int32_t borderTop = 0;
    int32_t borderBottom = 0;

    UISpriteData() : name(System::String::New("")) {}

    static void DefineClass(ro2ded::ClassBuilder<UISpriteData>& c);
};

// A texture holding many sprites, found by name.
struct UIAtlas : DazazEngine::MonoBehaviour
{
    System::Collections::Generic::List<UISpriteData*>* sprites = nullptr;

    System::Collections::Generic::List<UISpriteData*>* get_spriteRecords();
    // The first sprite of that name, or null.
    UISpriteData* GetSprite(System::String* name);

    static void DefineClass(ro2ded::ClassBuilder<UIAtlas>& c);
};
