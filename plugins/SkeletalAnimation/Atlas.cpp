/*
 * Parses the text description of a texture atlas into pages and the named regions on them, and
 * asks a loader for the texture of each page. Lines hands out the text line by line and splits
 * values and tuples, while Load decides from position and tuple length what each line means. The
 * order of lines is therefore the format: the words before the colons are not looked at. After
 * loading, regions are found by name, can be flipped vertically, and the textures are given back
 * through the same loader.
 */
#include "plugins/SkeletalAnimation/Atlas.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/Primitives.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"

namespace SkeletalAnimation
{
namespace atlas_reader
{
// Does not return, so callers can go on using a value after checking it without an else branch.
[[noreturn]] void Fail(const std::string& message)
{
    ro2ded::Raise(ro2ded::New<System::Exception>(System::String::New(message)));
}

// Lines of the text as a string reader gives them: LF, CR and CR LF end a
// line; a final line break adds no empty line.
struct Lines
{
    System::String* text;
    // Index of the first character not yet read, always the start of a line or the end of the
    // text.
    int32_t position = 0;

    // Returns null at the end of the text, and an empty string for a blank line, so callers must
    // tell the two apart. For "a", CR, LF, "b" it returns "a" and moves to 3, then "b" and moves
    // to 4, then null.
    System::String* Next()
    {
        const int32_t length = text->get_Length();
        if (position >= length)
            return nullptr;
        const char16_t* chars = text->GetChars();
        int32_t end = position;
        while (end < length && chars[end] != u'\n' && chars[end] != u'\r')
            ++end;
        System::String* line = System::String::New(chars + position, end - position);
        position = end;
        // Steps over the break, two characters for CR LF and one otherwise. Without the pair test
        // a CR LF would yield an extra blank line, which Load takes as the end of a page.
        if (position < length)
            position += chars[position] == u'\r' && position + 1 < length && chars[position + 1] == u'\n' ? 2 : 1;
        return line;
    }

    // A value line: the text after its first colon.
    int32_t AfterColon(System::String*& line)
    {
        // The line is handed back through the reference and the result is the index where its
        // value starts. Running out of text here is an error, unlike at the start of an entry.
        line = Next();
        if (line == nullptr)
            Fail(texts::kAtlasEndInHeader);
        const int32_t colon = line->IndexOf(u':');
        if (colon < 0)
            Fail(texts::kAtlasNoColon + line->ToUtf8());
        return colon + 1;
    }

    System::String* ReadValue()
    {
        System::String* line = nullptr;
        const int32_t start = AfterColon(line);
        return line->Substring(start)->Trim();
    }

    // Splits at the first three commas at most and returns the number of parts, 1 to 4: "size: 64,
    // 32" gives 2 with "64" and "32". Further commas stay in the fourth part. Slots beyond the
    // count keep what an earlier line left in them, so the count decides what may be used.
    int32_t ReadTuple(System::String* (&tuple)[4])
    {
        System::String* line = nullptr;
        int32_t last = AfterColon(line);
        int32_t i = 0;
        for (; i < 3; ++i)
        {
            const int32_t comma = line->IndexOf(u',', last);
            if (comma < 0)
                break;
            tuple[i] = line->Substring(last, comma - last)->Trim();
            last = comma + 1;
        }
        // The rest after the last comma found, or the whole value when there was none; i is the
        // slot it belongs in.
        tuple[i] = line->Substring(last)->Trim();
        return i + 1;
    }
};

int32_t Int(System::String* text)
{
    return System::Int32::Parse(text);
}

// Parses all four slots, so call it only after ReadTuple has returned 4.
System::ArrayOf<int32_t>* Ints(System::String* (&tuple)[4])
{
    auto* values = System::ArrayOf<int32_t>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        values->Data()[i] = Int(tuple[i]);
    return values;
}
} // namespace atlas_reader

Atlas::Atlas(System::String* text, System::String* imagesDirectory, AtlasTextureLoader* loader)
{
    if (loader == nullptr)
        ro2ded::RaiseArgumentNullException("textureLoader");
    // The lists and the loader must be in place before Load, which appends to the lists and calls
    // the loader while it reads.
    pages = ro2ded::New<PageList>();
    regions = ro2ded::New<RegionList>();
    textureLoader = loader;
    Load(ro2ded::NullCheck(text), imagesDirectory);
}

// Takes finished lists, so nothing is parsed and no loader is given; Dispose tests for one before
// unloading.
Atlas::Atlas(PageList* pages_, RegionList* regions_) : pages(pages_), regions(regions_) {}

void Atlas::Load(System::String* text, System::String* imagesDirectory)
{
    atlas_reader::Lines lines{text};
    System::String* tuple[4] = {};
    // Null means that the next line with text names a new page; otherwise such a line names a
    // region of this page.
    AtlasPage* page = nullptr;
    while (true)
    {
        System::String* line = lines.Next();
        if (line == nullptr)
            return;
        // A blank line closes the current page. Several in a row, or some at the start of the
        // text, have no further effect.
        if (line->Trim()->get_Length() == 0)
        {
            page = nullptr;
            continue;
        }
        if (page == nullptr)
        {
            page = ro2ded::New<AtlasPage>();
            page->name = line;
            // The size line is optional and recognised by its two parts. "size: 256,128" gives 2
            // and the format is read from the next line; "format: RGBA8888" gives 1 and is already
            // the format line.
            if (lines.ReadTuple(tuple) == 2)
            {
                page->width = atlas_reader::Int(tuple[0]);
                page->height = atlas_reader::Int(tuple[1]);
                // Zero and the maximum itself are accepted; either side outside that range stops
                // the load.
                const auto fits = [](int32_t side) { return side >= 0 && side <= texts::kAtlasMaxPageSize; };
                if (!fits(page->width) || !fits(page->height))
                    atlas_reader::Fail(texts::AtlasBadPageSize(line->ToUtf8(), page->width, page->height));
                lines.ReadTuple(tuple);
            }
            page->format =
                static_cast<AtlasPageFormat>(texts::MatchFileText(texts::kAtlasFormatNames, tuple[0], false));
            lines.ReadTuple(tuple);
            page->minFilter =
                static_cast<AtlasTextureFilter>(texts::MatchFileText(texts::kAtlasFilterNames, tuple[0], false));
            page->magFilter =
                static_cast<AtlasTextureFilter>(texts::MatchFileText(texts::kAtlasFilterNames, tuple[1], false));
            // Any other text matches none of the three and leaves both wrap modes as the page was
            // created.
            System::String* repeat = lines.ReadValue();
            if (System::String::Equals(repeat, System::String::New(texts::kAtlasRepeatU)))
                page->uWrap = AtlasTextureWrap::Repeat;
            else if (System::String::Equals(repeat, System::String::New(texts::kAtlasRepeatV)))
                page->vWrap = AtlasTextureWrap::Repeat;
            else if (System::String::Equals(repeat, System::String::New(texts::kAtlasRepeatBoth)))
                page->uWrap = page->vWrap = AtlasTextureWrap::Repeat;
            System::String* directory = imagesDirectory != nullptr ? imagesDirectory : System::String::Empty();
            // Runs before any region of the page is read. When the header had no size line, this
            // is the one step left here that can set the width and height the regions are divided
            // by.
            textureLoader->Load(page, System::IO::Path::Combine(directory, line));
            pages->Add(page);
            continue;
        }
        AtlasRegion* region = ro2ded::New<AtlasRegion>();
        region->page = page;
        region->name = line;
        region->rotate = System::Boolean::Parse(lines.ReadValue());
        lines.ReadTuple(tuple);
        const int32_t x = atlas_reader::Int(tuple[0]);
        const int32_t y = atlas_reader::Int(tuple[1]);
        lines.ReadTuple(tuple);
        const int32_t w = atlas_reader::Int(tuple[0]);
        const int32_t h = atlas_reader::Int(tuple[1]);
        // A negative size is only reported. Reading goes on, and the stored width and height use
        // its magnitude.
        if (w < 0 || h < 0)
            GameLog::LogWarning(System::String::New(
                texts::AtlasNegativeRegionSize(ro2ded::ToUtf8(page->name), ro2ded::ToUtf8(line), w, h)));
        // Converted first, because dividing the integers would cut the coordinates to whole
        // numbers: x = 64 on a page 256 wide must give 0.25.
        const float pageWidth = static_cast<float>(page->width);
        const float pageHeight = static_cast<float>(page->height);
        region->x = x;
        region->y = y;
        region->uStart = static_cast<float>(x) / pageWidth;
        region->vStart = static_cast<float>(y) / pageHeight;
        // Sums in 64 bits: placements near the integer limits do not overflow.
        const int64_t right = static_cast<int64_t>(x) + (region->rotate ? h : w);
        // A rotated region lies on its side in the page, so its height extends along x and its
        // width along y. At (10, 20) with w 30 and h 50 it ends at (60, 50), against (40, 70)
        // unrotated.
        const int64_t bottom = static_cast<int64_t>(y) + (region->rotate ? w : h);
        // The edges use the sign from the file: x = 100 with w = -20 ends at 80, so uEnd comes
        // before uStart while width is stored as 20.
        region->uEnd = static_cast<float>(right) / pageWidth;
        region->vEnd = static_cast<float>(bottom) / pageHeight;
        // Negated in unsigned arithmetic, so the smallest integer stays itself.
        region->width = w < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(w)) : w;
        region->height = h < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(h)) : h;
        // Two optional lines may precede the original size, both with four parts: the first is the
        // splits, the second the pads. Whichever path is taken, the tuple must hold the two-part
        // original size when the parsing below starts.
        if (lines.ReadTuple(tuple) == 4)
        {
            region->splits = atlas_reader::Ints(tuple);
            if (lines.ReadTuple(tuple) == 4)
            {
                region->pads = atlas_reader::Ints(tuple);
                lines.ReadTuple(tuple);
            }
        }
        region->originalWidth = atlas_reader::Int(tuple[0]);
        region->originalHeight = atlas_reader::Int(tuple[1]);
        lines.ReadTuple(tuple);
        region->offsetX = static_cast<float>(atlas_reader::Int(tuple[0]));
        region->offsetY = static_cast<float>(atlas_reader::Int(tuple[1]));
        region->index = atlas_reader::Int(lines.ReadValue());
        // Added only once complete, so a region whose lines fail to parse never enters the list.
        regions->Add(region);
    }
}

// Scans in file order and returns the first match, so with duplicate names the earlier region
// wins. Names are kept as read, without trimming, and must match exactly. Returns null when none
// does.
AtlasRegion* Atlas::FindRegion(System::String* name)
{
    for (AtlasRegion* region : *regions)
    {
        if (System::String::Equals(region->name, name))
            return region;
    }
    return nullptr;
}

// Mirrors both edges about the middle: 0.25 and 0.75 become 0.75 and 0.25, so the start may now
// exceed the end. Calling it again turns the regions back.
void Atlas::FlipV()
{
    for (AtlasRegion* region : *regions)
    {
        region->vStart = 1.0f - region->vStart;
        region->vEnd = 1.0f - region->vEnd;
    }
}

// Unloads through the loader that loaded the pages. The page and region lists themselves stay
// filled.
void Atlas::Dispose()
{
    if (textureLoader == nullptr)
        return;
    for (AtlasPage* page : *pages)
        textureLoader->Unload(page->renderObject);
}

// A free function, since an enum cannot have a static member as the structs below do.
void DefineClass(ro2ded::ClassBuilder<AtlasPageFormat>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AtlasPageFormat")
        .Value("Alpha", AtlasPageFormat::Alpha)
        .Value("Intensity", AtlasPageFormat::Intensity)
        .Value("LuminanceAlpha", AtlasPageFormat::LuminanceAlpha)
        .Value("RGB565", AtlasPageFormat::RGB565)
        .Value("RGBA4444", AtlasPageFormat::RGBA4444)
        .Value("RGB888", AtlasPageFormat::RGB888)
        .Value("RGBA8888", AtlasPageFormat::RGBA8888);
}

void DefineClass(ro2ded::ClassBuilder<AtlasTextureFilter>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AtlasTextureFilter")
        .Value("Nearest", AtlasTextureFilter::Nearest)
        .Value("Linear", AtlasTextureFilter::Linear)
        .Value("MipMap", AtlasTextureFilter::MipMap)
        .Value("MipMapNearestNearest", AtlasTextureFilter::MipMapNearestNearest)
        .Value("MipMapLinearNearest", AtlasTextureFilter::MipMapLinearNearest)
        .Value("MipMapNearestLinear", AtlasTextureFilter::MipMapNearestLinear)
        .Value("MipMapLinearLinear", AtlasTextureFilter::MipMapLinearLinear);
}

void DefineClass(ro2ded::ClassBuilder<AtlasTextureWrap>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AtlasTextureWrap")
        .Value("ClampToEdge", AtlasTextureWrap::ClampToEdge)
        .Value("Repeat", AtlasTextureWrap::Repeat);
}

void AtlasPage::DefineClass(ro2ded::ClassBuilder<AtlasPage>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AtlasPage")
        .Field("name", &AtlasPage::name)
        .Field("format", &AtlasPage::format)
        .Field("minFilter", &AtlasPage::minFilter)
        .Field("magFilter", &AtlasPage::magFilter)
        .Field("uWrap", &AtlasPage::uWrap)
        .Field("vWrap", &AtlasPage::vWrap)
        .Field("renderObject", &AtlasPage::renderObject)
        .Field("width", &AtlasPage::width)
        .Field("height", &AtlasPage::height)
        .Constructor<>();
}

void AtlasRegion::DefineClass(ro2ded::ClassBuilder<AtlasRegion>& c)
{
    // The texture edges are registered as u, v, u2 and v2, so code that looks fields up by name
    // must use those and not the member names.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AtlasRegion")
        .Field("page", &AtlasRegion::page)
        .Field("name", &AtlasRegion::name)
        .Field("x", &AtlasRegion::x)
        .Field("y", &AtlasRegion::y)
        .Field("width", &AtlasRegion::width)
        .Field("height", &AtlasRegion::height)
        .Field("u", &AtlasRegion::uStart)
        .Field("v", &AtlasRegion::vStart)
        .Field("u2", &AtlasRegion::uEnd)
        .Field("v2", &AtlasRegion::vEnd)
        .Field("offsetX", &AtlasRegion::offsetX)
        .Field("offsetY", &AtlasRegion::offsetY)
        .Field("originalWidth", &AtlasRegion::originalWidth)
        .Field("originalHeight", &AtlasRegion::originalHeight)
        .Field("index", &AtlasRegion::index)
        .Field("rotate", &AtlasRegion::rotate)
        .Field("splits", &AtlasRegion::splits)
        .Field("pads", &AtlasRegion::pads)
        .Constructor<>();
}

void AtlasTextureLoader::DefineClass(ro2ded::ClassBuilder<AtlasTextureLoader>& c)
{
    // Registered by slot instead of by function, because the interface has no bodies of its own;
    // each loader supplies them.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AtlasTextureLoader")
        .Interface()
        .AbstractMethod("Load", LoadSlot)
        .AbstractMethod("Unload", UnloadSlot);
}

void Atlas::DefineClass(ro2ded::ClassBuilder<Atlas>& c)
{
    // Load is not registered, as it is reached only through the first constructor.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "Atlas")
        .Field("pages", &Atlas::pages, ro2ded::kFieldPrivate)
        .Field("regions", &Atlas::regions, ro2ded::kFieldPrivate)
        .Field("textureLoader", &Atlas::textureLoader, ro2ded::kFieldPrivate)
        .Constructor<System::String*, System::String*, AtlasTextureLoader*>()
        .Constructor<PageList*, RegionList*>()
        .Method("FindRegion", &Atlas::FindRegion)
        .Method("FlipV", &Atlas::FlipV)
        .Method("Dispose", &Atlas::Dispose);
}
} // namespace SkeletalAnimation
