#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// One glyph of a bitmap font: its rectangle in the font texture (pixels,
// top-left origin), where it is drawn relative to the pen, how far the pen
// moves, the colour channel it lives in for packed fonts, and kerning pairs
// (previous character, amount) flattened into one list.
struct BitmapGlyph : System::Object
{
    int32_t index = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t advance = 0;
    int32_t channel = 0;
    System::Collections::Generic::List<int32_t>* kerning = nullptr;

    int32_t GetKerning(int32_t previousChar);
    void SetKerning(int32_t previousChar, int32_t amount);
    // Clips the glyph to the rectangle, moving its offsets with its left and
    // top edges.
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

    static void DefineClass(ro2ded::ClassBuilder<BitmapGlyph>& c);
};

// The glyph table of one bitmap font page, looked up by character id.
struct BitmapFontData : System::Object
{
    int32_t charSize = 16;
    int32_t texWidth = 0;
    int32_t texHeight = 0;
    System::String* textureName = nullptr;
    System::Collections::Generic::List<BitmapGlyph*>* glyphs =
        ro2ded::New<System::Collections::Generic::List<BitmapGlyph*>>();
    // Rebuilt from glyphs on the first lookup after loading or Clear.
    System::Collections::Generic::Dictionary<int32_t, BitmapGlyph*>* glyphIndex =
        ro2ded::New<System::Collections::Generic::Dictionary<int32_t, BitmapGlyph*>>();
    // The glyph count an index build left empty found (no usable glyph), so
    // that the same list is not walked and reported again at every lookup;
    // -1 when no build came out empty.
    int32_t emptyIndexGlyphCount = -1;

    int32_t get_charSize() { return charSize; }
    void set_charSize(int32_t value) { charSize = value; }
    int32_t get_texWidth() { return texWidth; }
    void set_texWidth(int32_t value) { texWidth = value; }
    int32_t get_texHeight() { return texHeight; }
    void set_texHeight(int32_t value) { texHeight = value; }
    System::String* get_textureName() { return textureName; }
    void set_textureName(System::String* value) { textureName = value; }
    System::Collections::Generic::List<BitmapGlyph*>* get_glyphs() { return glyphs; }

    bool IsValid() { return glyphs->get_Count() > 0; }
    int32_t GlyphCount() { return IsValid() ? glyphs->get_Count() : 0; }
    BitmapGlyph* GetGlyph(int32_t id) { return GetGlyph(id, false); }
    BitmapGlyph* GetGlyph(int32_t id, bool createIfMissing);
    void Clear();
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

    static void DefineClass(ro2ded::ClassBuilder<BitmapFontData>& c);
};
