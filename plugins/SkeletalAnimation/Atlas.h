/*
 * Models a texture atlas as pages, which stand for images, and regions, which point to the page
 * they are cut from. An Atlas is built either from atlas text together with a texture loader, or
 * from ready lists of pages and regions. The loader ties a page to its image through the page's
 * renderObject and takes that object back on unload. That work goes through virtual slots, so the
 * types here name no engine type.
 */
#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace SkeletalAnimation
{
enum class AtlasPageFormat : int32_t
{
    Alpha = 0,
    Intensity = 1,
    LuminanceAlpha = 2,
    RGB565 = 3,
    RGBA4444 = 4,
    RGB888 = 5,
    RGBA8888 = 6,
};
void DefineClass(ro2ded::ClassBuilder<AtlasPageFormat>& c);

enum class AtlasTextureFilter : int32_t
{
    Nearest = 0,
    Linear = 1,
    MipMap = 2,
    MipMapNearestNearest = 3,
    MipMapLinearNearest = 4,
    MipMapNearestLinear = 5,
    MipMapLinearLinear = 6,
};
void DefineClass(ro2ded::ClassBuilder<AtlasTextureFilter>& c);

// The values start at 1, so a zeroed field would match no member; AtlasPage starts both of its
// wraps at ClampToEdge.
enum class AtlasTextureWrap : int32_t
{
    ClampToEdge = 1,
    Repeat = 2,
};
void DefineClass(ro2ded::ClassBuilder<AtlasTextureWrap>& c);

// One page image of an atlas; renderObject is whatever the texture loader
// attached.
struct AtlasPage : System::Object
{
    System::String* name = nullptr;
    AtlasPageFormat format = AtlasPageFormat::Alpha;
    AtlasTextureFilter minFilter = AtlasTextureFilter::Nearest;
    AtlasTextureFilter magFilter = AtlasTextureFilter::Nearest;
    AtlasTextureWrap uWrap = AtlasTextureWrap::ClampToEdge;
    AtlasTextureWrap vWrap = AtlasTextureWrap::ClampToEdge;
    System::Object* renderObject = nullptr;
    // Zero stands for a size not known yet: AssetMaterialTextureLoader then takes both numbers
    // from the texture, and AtlasAsset's bounds check skips a page without a positive size.
    int32_t width = 0, height = 0;

    static void DefineClass(ro2ded::ClassBuilder<AtlasPage>& c);
};

// A packed rectangle of a page; v grows downwards until FlipV.
struct AtlasRegion : System::Object
{
    AtlasPage* page = nullptr;
    System::String* name = nullptr;
    // Width and height are those of the upright image. With rotate set, a region of width 30 and
    // height 10 covers 10 across and 30 down on the page.
    int32_t x = 0, y = 0, width = 0, height = 0;
    float uStart = 0.0f, vStart = 0.0f, uEnd = 0.0f, vEnd = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    // Becomes an attachment's untrimmed size, while width and height become its packed size.
    int32_t originalWidth = 0, originalHeight = 0;
    int32_t index = 0;
    bool rotate = false;
    System::ArrayOf<int32_t>* splits = nullptr;
    System::ArrayOf<int32_t>* pads = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<AtlasRegion>& c);
};

// Supplied by the engine integration: loads a page's image and releases it.
struct AtlasTextureLoader : System::Object
{
    // A concrete loader fills these slots from its DefineClass; Load and Unload only dispatch
    // through them.
    static inline ro2ded::VirtualSlot<void(AtlasPage*, System::String*)> LoadSlot;
    static inline ro2ded::VirtualSlot<void(System::Object*)> UnloadSlot;
    void Load(AtlasPage* page, System::String* path) { LoadSlot(this, page, path); }
    void Unload(System::Object* renderObject) { UnloadSlot(this, renderObject); }

    static void DefineClass(ro2ded::ClassBuilder<AtlasTextureLoader>& c);
};

// The pages and regions of an atlas text.
struct Atlas : System::Object
{
    typedef System::Collections::Generic::List<AtlasPage*> PageList;
    typedef System::Collections::Generic::List<AtlasRegion*> RegionList;

    PageList* pages = nullptr;
    RegionList* regions = nullptr;
    AtlasTextureLoader* textureLoader = nullptr;

    // Reads the atlas text line by line (lines end at LF, CR or CR LF).
    Atlas(System::String* text, System::String* imagesDirectory, AtlasTextureLoader* textureLoader);
    Atlas(PageList* pages, RegionList* regions);

    AtlasRegion* FindRegion(System::String* name);
    void FlipV();
    void Dispose();

    static void DefineClass(ro2ded::ClassBuilder<Atlas>& c);

private:
    void Load(System::String* text, System::String* imagesDirectory);
};
} // namespace SkeletalAnimation
