/*
 * Publishes fonts to scripts and forwards their work to the engine. The DefineClass functions give
 * the runtime the script name of each type and member; a script call then lands in a Font method,
 * which in the plain cases passes its arguments to the matching call object in FontCalls. Rebuild
 * notices travel the other way: InvokeTextureRebuilt_Internal runs the handlers in the static
 * textureRebuilt, shared by all fonts, and then the callback of the one font. The CharacterInfo
 * corner setters are arithmetic on uv and do not reach the engine.
 */
#include "managed/engine/Font.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/StaticEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace FontCalls
{
// Sig must agree with the text given to the constructor: System.Char is char16_t, System.Int32 is
// int32_t, and a trailing & in the text is a pointer here. The compiler cannot compare the two, so
// a change to one needs the same change to the other.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Adjacent literals join, so the argument "get_ascent()" yields "DazazEngine.Font::get_ascent()".
// The argument must therefore be a literal, not a variable.
#define FONT_CALL(name) "DazazEngine.Font::" name
using Names = System::ArrayOf<System::String*>;
// The text lists the font as a parameter, so the script method is static. For get_material() and
// its like the text leaves the receiver out, yet the C++ signature still starts with Font*.
Call<void(Font*, System::String*)> createFont(FONT_CALL("Internal_CreateFont(DazazEngine.Font,System.String)"));
Call<void(Font*, Names*, int32_t)>
    createDynamicFont(FONT_CALL("Internal_CreateDynamicFont(DazazEngine.Font,System.String[],System.Int32)"));
Call<Names*()> osInstalledFontNames(FONT_CALL("GetOSInstalledFontNames()"));
Call<Material*(Font*)> getMaterial(FONT_CALL("get_material()"));
Call<void(Font*, Material*)> setMaterial(FONT_CALL("set_material(DazazEngine.Material)"));
Call<bool(Font*, char16_t)> hasCharacter(FONT_CALL("HasCharacter(System.Char)"));
Call<Names*(Font*)> getFontNames(FONT_CALL("get_fontNames()"));
Call<void(Font*, Names*)> setFontNames(FONT_CALL("set_fontNames(System.String[])"));
// The elements are whole CharacterInfo records, not references, so the field layout in Font.h has
// to stay in step with the engine.
Call<System::ArrayOf<CharacterInfo>*(Font*)> getCharacterInfo(FONT_CALL("get_characterInfo()"));
Call<void(Font*, System::ArrayOf<CharacterInfo>*)>
    setCharacterInfo(FONT_CALL("set_characterInfo(DazazEngine.CharacterInfo[])"));
// A negative size would enter the font's texture as glyphs of no size
// FreeType can render; a style outside the enumeration as duplicate glyphs.
ro2ded::CheckedInternalCall<void(Font*, System::String*, int32_t, FontStyle)>
    requestCharacters(FONT_CALL("RequestCharactersInTexture(System.String,System.Int32,DazazEngine.FontStyle)"),
                      "[any] RequestCharactersInTexture(size)[range 0 inf] "
                      "RequestCharactersInTexture(style)[enum DazazEngine.FontStyle]");
// A plain Call, without the contract that requestCharacters puts on size and style: both go to the
// engine as given.
Call<bool(Font*, char16_t, CharacterInfo*, int32_t, FontStyle)> getCharacterInfoOf(
    FONT_CALL("GetCharacterInfo(System.Char,DazazEngine.CharacterInfo&,System.Int32,DazazEngine.FontStyle)"));
Call<bool(Font*)> getDynamic(FONT_CALL("get_dynamic()"));
Call<int32_t(Font*)> getAscent(FONT_CALL("get_ascent()"));
Call<int32_t(Font*)> getLineHeight(FONT_CALL("get_lineHeight()"));
Call<int32_t(Font*)> getFontSize(FONT_CALL("get_fontSize()"));
#undef FONT_CALL
} // namespace FontCalls

Font::Font()
{
    FontCalls::createFont(this, nullptr);
}
Font::Font(System::String* name)
{
    FontCalls::createFont(this, name);
}
// Not registered as a script constructor in DefineClass; scripts reach it through the two
// CreateDynamicFontFromOSFont overloads.
Font::Font(System::ArrayOf<System::String*>* names, int32_t size)
{
    FontCalls::createDynamicFont(this, names, size);
}

System::ArrayOf<System::String*>* Font::GetOSInstalledFontNames()
{
    return FontCalls::osInstalledFontNames();
}
// Wraps the single name in an array of one, so that both overloads end in the same constructor and
// the same engine call. The name is stored as it comes, null included.
Font* Font::FontCreateFromSystemFont(System::String* name, int32_t size)
{
    System::ArrayOf<System::String*>* names = System::ArrayOf<System::String*>::New(1);
    names->Data()[0] = name;
    return ro2ded::New<Font>(names, size);
}
Font* Font::FontCreateFromSystemFont(System::ArrayOf<System::String*>* names, int32_t size)
{
    return ro2ded::New<Font>(names, size);
}
// Adding and removing share one helper, and the last argument picks the direction: true adds the
// handler to textureRebuilt, false takes it out.
void Font::FontAddTextureRebuilt(TextureRebuiltHandler* handler)
{
    ChangeStaticEvent(textureRebuilt, handler, true);
}
void Font::FontRemoveTextureRebuilt(TextureRebuiltHandler* handler)
{
    ChangeStaticEvent(textureRebuilt, handler, false);
}
void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    // An event without subscribers is a null delegate, hence the test before Invoke. The static
    // handlers are told which font changed and run before the font itself is null-checked.
    if (TextureRebuiltHandler* handlers = textureRebuilt)
        handlers->Invoke(font);
    // The per-font callback takes no argument, since it belongs to this font alone. It comes
    // second, so it sees whatever the static handlers have already done.
    if (FontRebuildCallback* callback = ro2ded::NullCheck(font)->m_RebuildCallback)
        callback->Invoke();
}
// Allows one quad of four vertices for each UTF-16 unit, and one quad more. "abc" gives 3 * 4 + 4
// = 16, and an empty string still gives 4. Spaces and line breaks count like any other unit, so
// the result is an upper bound rather than the number drawn.
int32_t Font::FontMaxVertexCount(System::String* text)
{
    return ro2ded::NullCheck(text)->get_Length() * 4 + 4;
}

Material* Font::get_material()
{
    return FontCalls::getMaterial(this);
}
void Font::set_material(Material* value)
{
    FontCalls::setMaterial(this, value);
}
System::ArrayOf<System::String*>* Font::get_fontNames()
{
    return FontCalls::getFontNames(this);
}
void Font::set_fontNames(System::ArrayOf<System::String*>* value)
{
    FontCalls::setFontNames(this, value);
}
System::ArrayOf<CharacterInfo>* Font::get_characterInfo()
{
    return FontCalls::getCharacterInfo(this);
}
void Font::set_characterInfo(System::ArrayOf<CharacterInfo>* value)
{
    FontCalls::setCharacterInfo(this, value);
}
bool Font::get_dynamic()
{
    return FontCalls::getDynamic(this);
}
int32_t Font::get_ascent()
{
    return FontCalls::getAscent(this);
}
int32_t Font::get_lineHeight()
{
    return FontCalls::getLineHeight(this);
}
int32_t Font::get_fontSize()
{
    return FontCalls::getFontSize(this);
}
// Asks about one UTF-16 unit. A character beyond U+FFFF takes two units, a surrogate pair, and
// cannot be asked for as a whole.
bool Font::HasCharacter(char16_t c)
{
    return FontCalls::hasCharacter(this, c);
}
// The shorter overloads in the header end here, with style Normal and, where size is left out too,
// size 0. That is why the contract's range has to include 0.
void Font::RequestCharactersInTexture(System::String* characters, int32_t size, FontStyle style)
{
    FontCalls::requestCharacters(this, characters, size, style);
}
// The engine writes straight into the caller's record through its address. Nothing here clears
// info first, so the return value, not the contents of info, tells whether the character was
// found.
bool Font::GetCharacterInfo(char16_t ch, CharacterInfo& info, int32_t size, FontStyle style)
{
    return FontCalls::getCharacterInfoOf(this, ch, &info, size, style);
}

// A free function, because an enum cannot carry a static DefineClass as the structs do. The
// strings are the names scripts see.
void DefineClass(ro2ded::ClassBuilder<FontStyle>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "FontStyle")
        .Value("Normal", FontStyle::Normal)
        .Value("Bold", FontStyle::Bold)
        .Value("Italic", FontStyle::Italic)
        .Value("BoldAndItalic", FontStyle::BoldAndItalic);
}

// Moves the left and bottom edges and keeps the top right corner. That corner is derived from the
// very fields being overwritten, so it must be read first. With uv at (0.25, 0.5), 0.5 wide and
// 0.25 high, it is (0.75, 0.75); setting (0.5, 0.625) leaves a width of 0.25 and a height of
// 0.125.
void CharacterInfo::CharacterInfoSetStoredUvBottomLeft(Vector2 p)
{
    const Vector2 opposite = CharacterInfoGetStoredUvTopRight();
    uv.m_XMin = p.x;
    uv.m_YMin = p.y;
    uv.m_Width = opposite.x - uv.m_XMin;
    uv.m_Height = opposite.y - uv.m_YMin;
}
// Keeps the top left corner. The left edge is not touched, so the width follows directly from p.x,
// but the top must be saved before m_YMin moves. From (0.25, 0.5) sized 0.5 by 0.25, setting (1,
// 0.25) gives width 0.75 and height 0.75 - 0.25 = 0.5.
void CharacterInfo::CharacterInfoSetStoredUvBottomRight(Vector2 p)
{
    const Vector2 opposite = CharacterInfoGetStoredUvTopRight();
    uv.m_Width = p.x - uv.m_XMin;
    uv.m_YMin = p.y;
    uv.m_Height = opposite.y - uv.m_YMin;
}
// The kept corner, bottom left, is the stored origin itself, so nothing needs saving. A point left
// of or below the origin gives a negative width or height.
void CharacterInfo::CharacterInfoSetStoredUvTopRight(Vector2 p)
{
    uv.m_Width = p.x - uv.m_XMin;
    uv.m_Height = p.y - uv.m_YMin;
}
// Keeps the bottom right corner: the right edge is saved before m_XMin moves, while the bottom is
// m_YMin and stays. From (0.25, 0.5) sized 0.5 by 0.25, setting (0.5, 1) gives height 0.5 and
// width 0.75 - 0.5 = 0.25.
void CharacterInfo::CharacterInfoSetStoredUvTopLeft(Vector2 p)
{
    const Vector2 opposite = CharacterInfoGetStoredUvTopRight();
    uv.m_XMin = p.x;
    uv.m_Height = p.y - uv.m_YMin;
    uv.m_Width = opposite.x - uv.m_XMin;
}

// The strings are what scripts bind to, so a C++ member can be renamed freely but its string
// cannot. The uv accessors honour flipped, the storedUv ones ignore it; swapping two entries would
// compile, as their signatures are the same.
void CharacterInfo::DefineClass(ro2ded::ClassBuilder<CharacterInfo>& c)
{
    using C = CharacterInfo;
    c.Name(kEngineAssembly, kEngineNamespace, "CharacterInfo")
        .Field("index", &C::index, ro2ded::kFieldPublic)
        .Field("uv", &C::uv, ro2ded::kFieldPublic)
        .Field("vert", &C::vert, ro2ded::kFieldPublic)
        .Field("width", &C::width, ro2ded::kFieldPublic)
        .Field("size", &C::size, ro2ded::kFieldPublic)
        .Field("style", &C::style, ro2ded::kFieldPublic)
        .Field("flipped", &C::flipped, ro2ded::kFieldPublic)
        .Method("get_advance", &C::CharacterInfoGetAdvance)
        .Method("set_advance", &C::CharacterInfoSetAdvance)
        .Method("get_vertWidth", &C::CharacterInfoGetVertWidth)
        .Method("set_vertWidth", &C::CharacterInfoSetVertWidth)
        .Method("get_vertHeight", &C::CharacterInfoGetVertHeight)
        .Method("set_vertHeight", &C::CharacterInfoSetVertHeight)
        .Method("get_vertLeft", &C::CharacterInfoGetVertLeft)
        .Method("set_vertLeft", &C::CharacterInfoSetVertLeft)
        .Method("get_minY", &C::CharacterInfoGetMinY)
        .Method("set_minY", &C::CharacterInfoSetMinY)
        .Method("get_maxY", &C::CharacterInfoGetMaxY)
        .Method("set_maxY", &C::CharacterInfoSetMaxY)
        .Method("get_minX", &C::CharacterInfoGetMinX)
        .Method("set_minX", &C::CharacterInfoSetMinX)
        .Method("get_maxX", &C::CharacterInfoGetMaxX)
        .Method("set_maxX", &C::CharacterInfoSetMaxX)
        .Method("get_storedUvBottomLeft", &C::CharacterInfoGetStoredUvBottomLeft)
        .Method("set_storedUvBottomLeft", &C::CharacterInfoSetStoredUvBottomLeft)
        .Method("get_storedUvBottomRight", &C::CharacterInfoGetStoredUvBottomRight)
        .Method("set_storedUvBottomRight", &C::CharacterInfoSetStoredUvBottomRight)
        .Method("get_storedUvTopRight", &C::CharacterInfoGetStoredUvTopRight)
        .Method("set_storedUvTopRight", &C::CharacterInfoSetStoredUvTopRight)
        .Method("get_storedUvTopLeft", &C::CharacterInfoGetStoredUvTopLeft)
        .Method("set_storedUvTopLeft", &C::CharacterInfoSetStoredUvTopLeft)
        .Method("get_uvBottomLeft", &C::CharacterInfoGetUvBottomLeft)
        .Method("set_uvBottomLeft", &C::CharacterInfoSetUvBottomLeft)
        .Method("get_uvBottomRight", &C::CharacterInfoGetUvBottomRight)
        .Method("set_uvBottomRight", &C::CharacterInfoSetUvBottomRight)
        .Method("get_uvTopRight", &C::CharacterInfoGetUvTopRight)
        .Method("set_uvTopRight", &C::CharacterInfoSetUvTopRight)
        .Method("get_uvTopLeft", &C::CharacterInfoGetUvTopLeft)
        .Method("set_uvTopLeft", &C::CharacterInfoSetUvTopLeft);
}

void Font::FontRebuildCallback::DefineClass(ro2ded::ClassBuilder<FontRebuildCallback>& c)
{
    c.NestedIn<Font>("FontRebuildCallback").Parent<System::MulticastDelegate>().Sealed();
    // The parent class alone is not relied on to mark the type: the delegate flag is set
    // explicitly, here and for TextureRebuiltHandler.
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &FontRebuildCallback::Invoke);
}

void Font::TextureRebuiltHandler::DefineClass(ro2ded::ClassBuilder<TextureRebuiltHandler>& c)
{
    c.NestedIn<Font>("TextureRebuiltHandler").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &TextureRebuiltHandler::Invoke);
}

// Several script names differ from the C++ ones, such as GetMaxVertsForString for
// FontMaxVertexCount. Each overload needs its own entry, and the static_cast tells the compiler
// which one is meant, since the address of an overloaded name is ambiguous. The field
// textureRebuilt is private; scripts subscribe through its add_ and remove_ methods.
void Font::DefineClass(ro2ded::ClassBuilder<Font>& c)
{
    using Names = System::ArrayOf<System::String*>*;
    c.Name(kEngineAssembly, kEngineNamespace, "Font")
        .Parent<Object>()
        .Sealed()
        .Field("m_RebuildCallback", &Font::m_RebuildCallback, ro2ded::kFieldPrivate)
        .StaticField("textureRebuilt", &Font::textureRebuilt, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<System::String*>()
        .Method("GetOSInstalledFontNames", &Font::GetOSInstalledFontNames)
        .Method("CreateDynamicFontFromOSFont",
                static_cast<Font* (*)(System::String*, int32_t)>(&Font::FontCreateFromSystemFont))
        .Method("CreateDynamicFontFromOSFont", static_cast<Font* (*)(Names, int32_t)>(&Font::FontCreateFromSystemFont))
        .Method("add_textureRebuilt", &Font::FontAddTextureRebuilt)
        .Method("remove_textureRebuilt", &Font::FontRemoveTextureRebuilt)
        .Method("InvokeTextureRebuilt_Internal", &Font::InvokeTextureRebuilt_Internal)
        .Method("GetMaxVertsForString", &Font::FontMaxVertexCount)
        .Method("get_material", &Font::get_material)
        .Method("set_material", &Font::set_material)
        .Method("get_fontNames", &Font::get_fontNames)
        .Method("set_fontNames", &Font::set_fontNames)
        .Method("get_characterInfo", &Font::get_characterInfo)
        .Method("set_characterInfo", &Font::set_characterInfo)
        .Method("get_dynamic", &Font::get_dynamic)
        .Method("get_ascent", &Font::get_ascent)
        .Method("get_lineHeight", &Font::get_lineHeight)
        .Method("get_fontSize", &Font::get_fontSize)
        .Method("HasCharacter", &Font::HasCharacter)
        .Method("RequestCharactersInTexture",
                static_cast<void (Font::*)(System::String*, int32_t, FontStyle)>(&Font::RequestCharactersInTexture))
        .Method("RequestCharactersInTexture",
                static_cast<void (Font::*)(System::String*, int32_t)>(&Font::RequestCharactersInTexture))
        .Method("RequestCharactersInTexture",
                static_cast<void (Font::*)(System::String*)>(&Font::RequestCharactersInTexture))
        .Method("GetCharacterInfo",
                static_cast<bool (Font::*)(char16_t, CharacterInfo&, int32_t, FontStyle)>(&Font::GetCharacterInfo))
        .Method("GetCharacterInfo",
                static_cast<bool (Font::*)(char16_t, CharacterInfo&, int32_t)>(&Font::GetCharacterInfo))
        .Method("GetCharacterInfo", static_cast<bool (Font::*)(char16_t, CharacterInfo&)>(&Font::GetCharacterInfo));
}
} // namespace DazazEngine
