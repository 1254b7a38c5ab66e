#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/GrowableList.h"

// One sprite of an atlas: its name, where it lies in the atlas texture (pixels
// from the top-left), its nine-slice borders and the transparent margins
// trimmed from the packed copy.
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

    UISpriteData();

    bool get_hasBorder() { return (borderLeft | borderRight | borderTop | borderBottom) != 0; }
    bool get_hasPadding() { return (paddingLeft | paddingRight | paddingTop | paddingBottom) != 0; }
    void SetRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // Note the order: left, bottom, right, top.
    void SetPadding(int32_t left, int32_t bottom, int32_t right, int32_t top);
    void SetBorder(int32_t left, int32_t bottom, int32_t right, int32_t top);
    void CopyFrom(UISpriteData* source);
    void CopyBorderFrom(UISpriteData* source);

    static void DefineClass(ro2ded::ClassBuilder<UISpriteData>& c);
};

// A sprite record of the older atlas format: rectangles in pixels or texture
// coordinates, paddings as fractions of the outer size.
struct UIAtlasLegacySprite : System::Object
{
    System::String* name = nullptr;
    DazazEngine::Rect outer{0.0f, 0.0f, 1.0f, 1.0f};
    DazazEngine::Rect inner{0.0f, 0.0f, 1.0f, 1.0f};
    bool rotated = false;
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;

    UIAtlasLegacySprite();
    bool get_hasPadding();

    static void DefineClass(ro2ded::ClassBuilder<UIAtlasLegacySprite>& c);
};

enum class UIAtlasCoordinates : int32_t
{
    Pixels = 0,
    TexCoords = 1,
};
void DefineClass(ro2ded::ClassBuilder<UIAtlasCoordinates>& c);

// A texture holding many sprites, found by name. An atlas with a replacement
// answers every query from the end of its replacement chain.
struct UIAtlas : DazazEngine::MonoBehaviour
{
    typedef UIAtlasLegacySprite LegacySprite;
    typedef UIAtlasCoordinates Coordinates;
    using SpriteList = System::Collections::Generic::List<UISpriteData*>;
    using LegacyList = System::Collections::Generic::List<UIAtlasLegacySprite*>;
    using IndexMap = System::Collections::Generic::Dictionary<System::String*, int32_t>;

    DazazEngine::Material* material = nullptr;
    SpriteList* sprites = ro2ded::New<SpriteList>();
    float pixelSize = 1.0f;
    UIAtlas* replacement = nullptr;
    Coordinates coordinates = Coordinates::Pixels;
    LegacyList* legacySprites = ro2ded::New<LegacyList>();
    int32_t premultipliedState = -1;
    IndexMap* spriteIndices = ro2ded::New<IndexMap>();

    // The end of the replacement chain (this atlas when it has none).
    UIAtlas* Resolved();

    DazazEngine::Material* get_atlasMaterial();
    void set_atlasMaterial(DazazEngine::Material* value);
    bool get_premultipliedAlpha();
    SpriteList* get_spriteRecords();
    void set_spriteRecords(SpriteList* value);
    DazazEngine::Texture* get_texture();
    float get_pixelSize();
    void set_pixelSize(float value);
    UIAtlas* get_replacement() { return replacement; }
    void set_replacement(UIAtlas* value);

    UISpriteData* GetSprite(System::String* name);
    void RebuildSpriteIndices();
    System::String* GetRandomSpriteName(System::String* prefix);
    GrowableList<System::String*>* GetSpriteNames();
    GrowableList<System::String*>* GetSpriteNamesMatching(System::String* match);
    void SortByName();
    void SortByNameNatural();
    bool LeadsTo(UIAtlas* atlas);
    static bool AreRelated(UIAtlas* a, UIAtlas* b);
    void MarkChanged();
    bool UpgradeLegacySprites();

    // The two name orders of the sorts (a null second name sorts first).
    static int32_t CompareNames(UISpriteData* a, UISpriteData* b);
    static int32_t CompareNamesNatural(UISpriteData* a, UISpriteData* b);

    static void DefineClass(ro2ded::ClassBuilder<UIAtlas>& c);
};

// Tells the asset loader that its atlas is in use while it lives.
struct UIAtlasReference : DazazEngine::MonoBehaviour
{
    UIAtlas* atlas = nullptr;

    UIAtlas* get_atlas() { return atlas; }
    void set_atlas(UIAtlas* value);
    void Awake();
    void OnDestroy();

    static void DefineClass(ro2ded::ClassBuilder<UIAtlasReference>& c);
};
