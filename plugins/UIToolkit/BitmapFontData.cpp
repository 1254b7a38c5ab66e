/*
 * Looks up, creates and clips the glyphs of a bitmap font, and registers both types with the
 * runtime. The glyph list holds the data and glyphIndex is a lookup table over the same objects,
 * built from the list by the first GetGlyph call that finds it empty. After that the two must be
 * changed together: GetGlyph adds a new glyph to both, and Clear empties both. Trim edits the
 * glyphs in place, so the index stays valid. Kerning is kept per glyph as a flat list of pairs.
 */
#include "plugins/UIToolkit/BitmapFontData.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

// Walks the pairs two entries at a time and returns the first match. With the list 65, -1, 86, -2,
// a previousChar of 86 matches at i = 2 and gives -2. Character 0 stands for no previous
// character, and an unknown pair gives 0.
int32_t BitmapGlyph::GetKerning(int32_t previousChar)
{
    if (previousChar == 0 || kerning == nullptr)
        return 0;
    // A damaged (odd) list's last entry has no amount: it gives none.
    for (int32_t i = 0; i + 1 < kerning->get_Count(); i += 2)
    {
        if (kerning->get_Item(i) == previousChar)
            return kerning->get_Item(i + 1);
    }
    return 0;
}

// Keeps one pair per previous character: a known character has its amount overwritten, a new one
// is appended as two entries. The character must be added before the amount, because GetKerning
// reads even positions as characters.
void BitmapGlyph::SetKerning(int32_t previousChar, int32_t amount)
{
    // The list is created by the first pair, so a glyph without kerning carries a null list, which
    // GetKerning accepts.
    if (kerning == nullptr)
        kerning = ro2ded::New<System::Collections::Generic::List<int32_t>>();
    for (int32_t i = 0; i < kerning->get_Count(); i += 2)
    {
        if (kerning->get_Item(i) == previousChar)
        {
            kerning->set_Item(i + 1, amount);
            return;
        }
    }
    kerning->Add(previousChar);
    kerning->Add(amount);
}

void BitmapGlyph::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    // Both far edges are taken before x and y move, as the cuts below are measured from the old
    // edges. With x = 2, width = 10 and limits 4 to 10, right is 12; the left cut gives x = 4,
    // width = 8 and adds 2 to offsetX, then the right cut takes 2 more, leaving width = 6.
    const int32_t right = x + width;
    const int32_t bottom = y + height;
    if (x < xMin)
    {
        const int32_t d = xMin - x;
        x += d;
        width -= d;
        offsetX += d;
    }
    if (y < yMin)
    {
        const int32_t d = yMin - y;
        y += d;
        height -= d;
        offsetY += d;
    }
    // Cutting the right or bottom edge leaves the glyph's origin where it was, so the offsets
    // don't change here.
    if (right > xMax)
        width -= right - xMax;
    if (bottom > yMax)
        height -= bottom - yMax;
}

BitmapGlyph* BitmapFontData::GetGlyph(int32_t id, bool createIfMissing)
{
    // The index is not rebuilt while it has entries, so a glyph added straight to the list after
    // that is not found by id. The second test skips a rebuild when the last one yielded nothing
    // and the list still has the same count.
    if (glyphIndex->get_Count() == 0 && glyphs->get_Count() != emptyIndexGlyphCount)
    {
        // A damaged font's missing or repeated glyphs are skipped (the first
        // of an id is kept), so that the rest of the index is still built.
        for (int32_t i = 0; i < glyphs->get_Count(); ++i)
        {
            BitmapGlyph* g = glyphs->get_Item(i);
            if (g == nullptr || glyphIndex->ContainsKey(g->index))
            {
                GameLog::LogWarning(System::String::New(
                    g == nullptr ? "BitmapFontData: glyph " + std::to_string(i) + " is missing; it is skipped"
                                 : "BitmapFontData: glyph id " + std::to_string(g->index) +
                                       " appears twice; the first is kept"));
                continue;
            }
            glyphIndex->Add(g->index, g);
        }
        // With three null entries the index stays empty and 3 is stored, so the next lookup logs
        // nothing; a list grown to 4 is walked again.
        emptyIndexGlyphCount = glyphIndex->get_Count() == 0 ? glyphs->get_Count() : -1;
    }
    BitmapGlyph* found = nullptr;
    if (glyphIndex->TryGetValue(id, found))
        return found;
    if (!createIfMissing)
        return nullptr;
    found = ro2ded::New<BitmapGlyph>();
    found->index = id;
    // The glyph goes into the list and the index together, so the next lookup of this id returns
    // the same object. Its other fields keep their defaults for the caller to fill in.
    glyphs->Add(found);
    glyphIndex->Add(id, found);
    return found;
}

void BitmapFontData::Clear()
{
    // Without this reset, a list refilled with as many glyphs as the last fruitless build saw
    // would be taken for the same one and never indexed.
    emptyIndexGlyphCount = -1;
    glyphIndex->Clear();
    glyphs->Clear();
}

// Clips the stored glyphs for good, so a later call with a larger rectangle does not bring back
// what was cut. Null entries, which a damaged font can hold, are passed over.
void BitmapFontData::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    if (!IsValid())
        return;
    for (int32_t i = 0; i < glyphs->get_Count(); ++i)
    {
        if (BitmapGlyph* g = glyphs->get_Item(i))
            g->Trim(xMin, yMin, xMax, yMax);
    }
}

void BitmapGlyph::DefineClass(ro2ded::ClassBuilder<BitmapGlyph>& c)
{
    c.Name(uitoolkit::kAssembly, "", "BitmapGlyph")
        .Field("index", &BitmapGlyph::index)
        .Field("x", &BitmapGlyph::x)
        .Field("y", &BitmapGlyph::y)
        .Field("width", &BitmapGlyph::width)
        .Field("height", &BitmapGlyph::height)
        .Field("offsetX", &BitmapGlyph::offsetX)
        .Field("offsetY", &BitmapGlyph::offsetY)
        .Field("advance", &BitmapGlyph::advance)
        .Field("channel", &BitmapGlyph::channel)
        .Field("kerning", &BitmapGlyph::kerning)
        .Constructor<>()
        .Method("GetKerning", &BitmapGlyph::GetKerning)
        .Method("SetKerning", &BitmapGlyph::SetKerning)
        .Method("Trim", &BitmapGlyph::Trim);
}

void BitmapFontData::DefineClass(ro2ded::ClassBuilder<BitmapFontData>& c)
{
    // GetGlyph has two overloads, so its name alone does not give one member pointer. These typed
    // variables pick one each for the two registrations below.
    BitmapGlyph* (BitmapFontData::*getOne)(int32_t) = &BitmapFontData::GetGlyph;
    BitmapGlyph* (BitmapFontData::*getOrCreate)(int32_t, bool) = &BitmapFontData::GetGlyph;
    c.Name(uitoolkit::kAssembly, "", "BitmapFontData")
        .Field("charSize", &BitmapFontData::charSize, ro2ded::kFieldPrivate)
        .Field("texWidth", &BitmapFontData::texWidth, ro2ded::kFieldPrivate)
        .Field("texHeight", &BitmapFontData::texHeight, ro2ded::kFieldPrivate)
        .Field("textureName", &BitmapFontData::textureName, ro2ded::kFieldPrivate)
        .Field("glyphs", &BitmapFontData::glyphs, ro2ded::kFieldPrivate)
        .Field("glyphIndex", &BitmapFontData::glyphIndex, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_charSize", &BitmapFontData::get_charSize)
        .Method("set_charSize", &BitmapFontData::set_charSize)
        .Method("get_texWidth", &BitmapFontData::get_texWidth)
        .Method("set_texWidth", &BitmapFontData::set_texWidth)
        .Method("get_texHeight", &BitmapFontData::get_texHeight)
        .Method("set_texHeight", &BitmapFontData::set_texHeight)
        .Method("get_textureName", &BitmapFontData::get_textureName)
        .Method("set_textureName", &BitmapFontData::set_textureName)
        .Method("get_glyphs", &BitmapFontData::get_glyphs)
        .Method("IsValid", &BitmapFontData::IsValid)
        .Method("GlyphCount", &BitmapFontData::GlyphCount)
        .Method("GetGlyph", getOne)
        .Method("GetGlyph", getOrCreate)
        .Method("Clear", &BitmapFontData::Clear)
        .Method("Trim", &BitmapFontData::Trim);
}
