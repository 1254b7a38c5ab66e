// The native side of "DazazEngine.Font" over the engine font.

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/TextBindings/FontScriptingClasses.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace FontBindingsDetail
{
using TextRendering::CharacterInfo;
using TextRendering::Font;

// A managed "CharacterInfo" as arrays and out parameters hold it.
struct ManagedCharacterInfo
{
    // The field order and types are a layout contract: elements of managed arrays and the out
    // parameter of GetCharacterInfo are read and written in place through this struct. A field
    // moved here without the same move in the managed struct would shift everything after it.
    SInt32 index;
    Rectf uv;
    Rectf vert;
    float advance;
    SInt32 size;
    SInt32 style;
    bool flipped;
};
// The index, two 16-byte rectangles, the advance, the size and the style take 4 + 16 + 16 + 4 + 4
// + 4 = 48 bytes. The one-byte flag follows at offset 48, and 4-byte alignment pads the record to
// 52.
static_assert(sizeof(ManagedCharacterInfo) == 52, "a managed character record is 52 bytes");

// Hands out a reference, so the bindings below use the font without a null check of their own; a
// managed object without a native font raises here.
Font& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Font>(self);
}

ScriptingArrayPtr NewStringArray(const std::vector<core::string>& names)
{
    auto* array = System::ArrayOf<System::String*>::New(int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        array->Data()[i] = System::String::New(names[i].c_str());
    return array;
}

// A null array raises. An empty one gives an empty vector, and the order of the names is kept.
std::vector<core::string> StringsOf(ScriptingArrayPtr array)
{
    std::vector<core::string> names;
    const int32_t count = GetScriptingArrayLength(ScriptingNullCheck(array));
    for (int32_t i = 0; i < count; ++i)
        names.push_back(ScriptingStringToCoreString(GetScriptingArrayStringElement(array, i)));
    return names;
}

ScriptingArrayPtr GetOSInstalledFontNames()
{
    return NewStringArray(TextRendering::GetOSInstalledFontNames());
}

void CreateFont(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // A refused name is an empty one, as a null name is.
    core::string text;
    ScriptingStringToCoreStringChecked(name, "Font", "name", text);
    // The font is reset, awakened and named before it is connected, so the managed object is tied
    // to a font that is already set up.
    Font* font = static_cast<Font*>(Object::CreateByType(TypeOf<Font>(), kInstanceIDNone, kMemBaseObject));
    font->Reset();
    font->AwakeAfterLoad(kDefaultAwakeFromLoad);
    font->SetName(text.c_str());
    ConnectScriptingWrapper(self, font);
}

void CreateDynamicFont(ScriptingObjectPtr self, ScriptingArrayPtr names, int size)
{
    // A size below 0 is none: the font's own size (0) is used. No name at all
    // leaves the platform's default font; both are said.
    if (size < 0)
    {
        WarningString(FormatString("Font.CreateDynamicFontFromOSFont: %d is not a font size; the font's own size is "
                                   "used",
                                   size)
                          .c_str());
        size = 0;
    }
    // A null array raises here, before any font is made, so the managed object stays unconnected.
    std::vector<core::string> fontNames = StringsOf(names);
    bool named = false;
    for (const core::string& name : fontNames)
        named = named || !name.empty();
    // One name that is not empty is enough to stay quiet: {"", "Sans"} gives no warning, while {}
    // and {"", ""} do. The list itself is passed on as it came, empty names included.
    if (!named)
        WarningString("Font.CreateDynamicFontFromOSFont: no font name is given; the platform's default font is used");
    ConnectScriptingWrapper(self, TextRendering::CreateDynamicFont(fontNames, size));
}

ScriptingObjectPtr GetMaterial(ScriptingObjectPtr self)
{
    // Goes by the instance ID the font stores, not by a material pointer, and leaves finding the
    // object to the wrapper lookup.
    return GetScriptingWrapperForInstanceID(Self(self).GetDefaultMaterialID());
}
void SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Font& font = Self(self);
    // GetNativeOrNull does not raise, so a null material is accepted and leaves the font with an
    // empty reference.
    font.SetDefaultMaterial(PPtr<Material>(GetNativeOrNull<Material>(material)));
}

// The character is one UTF-16 unit, so a code point above U+FFFF, which takes two units, cannot be
// asked for in one call.
bool HasCharacter(ScriptingObjectPtr self, UInt16 c)
{
    return Self(self).GetImpl().HasCharacter(c);
}

ScriptingArrayPtr GetFontNames(ScriptingObjectPtr self)
{
    return NewStringArray(Self(self).GetImpl().GetFontNames());
}
void SetFontNames(ScriptingObjectPtr self, ScriptingArrayPtr names)
{
    Font& font = Self(self);
    font.GetImpl().SetFontNames(StringsOf(names));
}

ScriptingArrayPtr GetCharacterInfoArray(ScriptingObjectPtr self)
{
    const dynamic_array<CharacterInfo>& rects = Self(self).GetImpl().GetCharacterRects();
    // The array gets one element for each native record, so a font without records gives an empty
    // array and not null.
    ScriptingArrayPtr array =
        NewScriptingArray(GetFontScriptingClasses().characterInfo, sizeof(ManagedCharacterInfo), int32_t(rects.size()));
    ManagedCharacterInfo* out = ScriptingArrayElements<ManagedCharacterInfo>(array);
    for (size_t i = 0; i < rects.size(); ++i)
    {
        const CharacterInfo& c = rects[i];
        // The values are listed in the field order of ManagedCharacterInfo. This is aggregate
        // initialization, so swapping uv and vert, which share a type, would still compile.
        out[i] = ManagedCharacterInfo{c.index, c.uv, c.vert, c.advance, c.size, c.style, c.flipped};
    }
    return array;
}
void SetCharacterInfoArray(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    Font& font = Self(self);
    // The font is resolved first and the array checked second; both can raise, and neither has
    // changed the font by then.
    const int32_t count = GetScriptingArrayLength(ScriptingNullCheck(array));
    const ManagedCharacterInfo* in = ScriptingArrayElements<ManagedCharacterInfo>(array);
    // The new records are gathered in a separate array under the font's own memory label, so the
    // font keeps its old records until the whole input has been read.
    dynamic_array<CharacterInfo> rects(font.GetMemoryLabel());
    for (int32_t i = 0; i < count; ++i)
    {
        CharacterInfo c;
        c.index = in[i].index;
        c.uv = in[i].uv;
        c.vert = in[i].vert;
        c.advance = in[i].advance;
        c.size = in[i].size;
        c.style = in[i].style;
        c.flipped = in[i].flipped;
        rects.push_back(c);
    }
    // The swap puts the new records into the font and leaves the old ones in the local array,
    // which frees them on return. An empty input therefore clears the font's records.
    font.GetImpl().GetCharacterRects().swap(rects);
    // The character cache is derived from the records, so it must be rebuilt after the swap;
    // otherwise lookups would still follow the replaced records.
    font.GetImpl().RebuildCharacterCache();
}

void RequestCharactersInTexture(ScriptingObjectPtr self, ScriptingStringPtr characters, int size, int style)
{
    Font& font = Self(self);
    // The characters are read straight from the string object below, so a null string has to raise
    // first.
    ScriptingNullCheck(static_cast<ScriptingObjectPtr>(characters));
    const UInt16* text = reinterpret_cast<const UInt16*>(GetScriptingStringChars(characters));
    // The length is passed beside the pointer, so the text does not depend on a terminating zero.
    // GetCharacterInfo passes the same null and 1.0f with its lookups, so equal size and style
    // mean the same glyph in both calls.
    font.GetImpl().RequestCharactersInTexture(text, GetScriptingStringLength(characters), size, style, nullptr, 0,
                                              1.0f);
}

bool GetCharacterInfo(ScriptingObjectPtr self, UInt16 ch, ManagedCharacterInfo* info, int size, int style)
{
    TextRendering::FontImpl& impl = Self(self).GetImpl();
    // A character that is not cached is answered with false and *info stays as it came. Nothing
    // here requests the glyph; that is the job of RequestCharactersInTexture.
    if (!impl.IsCharacterCached(ch, size, style, nullptr, 1.0f))
        return false;
    info->index = ch;
    info->size = size;
    info->style = style;
    // Fills vert, uv and flipped through references. With the fields set above and the advance
    // below, the whole record is written whenever true is returned.
    impl.GetCharacterRects(ch, size, style, info->vert, info->uv, info->flipped, nullptr, 1.0f);
    info->advance = impl.GetCharacterAdvance(ch, size, style, nullptr, 1.0f);
    return true;
}

bool GetDynamic(ScriptingObjectPtr self)
{
    return Self(self).IsDynamic();
}
// Both come from the stored font: a value no int holds saturates instead of
// converting undefined.
int GetAscent(ScriptingObjectPtr self)
{
    // An ascent of 3e9, for example, comes back as 2147483647.
    return SaturateToInt32(Self(self).GetAscent());
}
int GetLineHeight(ScriptingObjectPtr self)
{
    return SaturateToInt32(Self(self).GetLineSpacing());
}
int GetFontSize(ScriptingObjectPtr self)
{
    return Self(self).GetFontSize();
}

// Adjacent string literals join at compile time, so "get_ascent" becomes
// "DazazEngine.Font::get_ascent".
#define FONT_BINDING(name, function)                                                                                   \
    {                                                                                                                  \
        "DazazEngine.Font::" name, &function                                                                           \
    }
// The names are the keys by which managed code finds these functions, so a name, its parameter
// order and its parameter types must change together with the managed declaration.
const ScriptingInternalCall kFontCalls[] = {
    FONT_BINDING("GetOSInstalledFontNames", GetOSInstalledFontNames),
    FONT_BINDING("Internal_CreateFont", CreateFont),
    FONT_BINDING("Internal_CreateDynamicFont", CreateDynamicFont),
    FONT_BINDING("get_material", GetMaterial),
    FONT_BINDING("set_material", SetMaterial),
    FONT_BINDING("HasCharacter", HasCharacter),
    FONT_BINDING("get_fontNames", GetFontNames),
    FONT_BINDING("set_fontNames", SetFontNames),
    FONT_BINDING("get_characterInfo", GetCharacterInfoArray),
    FONT_BINDING("set_characterInfo", SetCharacterInfoArray),
    FONT_BINDING("RequestCharactersInTexture", RequestCharactersInTexture),
    FONT_BINDING("GetCharacterInfo", GetCharacterInfo),
    FONT_BINDING("get_dynamic", GetDynamic),
    FONT_BINDING("get_ascent", GetAscent),
    FONT_BINDING("get_lineHeight", GetLineHeight),
    FONT_BINDING("get_fontSize", GetFontSize),
};
#undef FONT_BINDING
// Built during static initialization. It stands after the table because objects in one source file
// are initialized in the order of their definitions.
const InternalCallGroup kFontGroup("DazazEngine.Font", kFontCalls);
} // namespace FontBindingsDetail
