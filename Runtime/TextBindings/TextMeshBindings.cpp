// The native side of "DazazEngine.GUIText" and "DazazEngine.TextMesh": field
// accessors over the engine components. GUIText setters only store (the next
// draw picks the value up); TextMesh setters rebuild its mesh on a change.

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace TextMeshBindingsDetail
{
using TextRenderingPrivate::GUIText;
using TextRenderingPrivate::TextMesh;

// A null managed object, or one whose native side is gone, gives kInstanceIDNone. The material and
// font setters below use this to clear a reference instead of raising.
InstanceID InstanceIDOf(ScriptingObjectPtr managed)
{
    Object* native = GetNativeOrNull<Object>(managed);
    return native != nullptr ? native->GetInstanceID() : kInstanceIDNone;
}

// Returns a reference, so the GUIText accessors read and write fields directly. A managed object
// without its native component raises here, before any field is touched.
GUIText& Text(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<GUIText>(self);
}
TextMesh& TextMeshOf(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<TextMesh>(self);
}

// GUIText.

ScriptingStringPtr GUITextGetText(ScriptingObjectPtr self)
{
    // Makes a new managed string on each call. It is read up to the first zero character, since
    // just the pointer is passed.
    return NewScriptingString(Text(self).m_Text.c_str());
}
void GUITextSetText(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    Text(self).m_Text = ScriptingStringToCoreString(value);
}
// The drawing material, as this component's own instance (made once and
// kept).
ScriptingObjectPtr GUITextGetMaterial(ScriptingObjectPtr self)
{
    // The material is looked for in three places, each tried when the one before gave none: the
    // component's own reference, the material that goes with its font, and the built-in
    // "Font.mat".
    GUIText& text = Text(self);
    // The element's own material counts even while no font resolves.
    Material* material = text.m_Material.Get();
    // Needed just to make the call; the font it receives is not used afterwards.
    TextRendering::Font* font = nullptr;
    if (material == nullptr)
        text.GetFontAndMaterial(font, material);
    if (material == nullptr)
        material = static_cast<Material*>(GetBuiltinResourceManager().GetResource(TypeOf<Material>(), "Font.mat"));
    // With no material from any of the three sources the script gets null, and the component is
    // left unchanged.
    if (material == nullptr)
        return nullptr;
    // A material that already belongs to this component comes back as it is, so reading the
    // property twice gives the same object and does not pile up copies.
    Material* instance = Material::GetOrCreateOwnedInstance(material, text, 1);
    // Reading the property can therefore change the component: the instance replaces the stored
    // reference. Without this, edits a script makes to the returned material would not reach the
    // drawn text, and the next read would start from the shared material again.
    if (instance != material)
        text.m_Material = instance;
    return GetScriptingWrapper(instance);
}
void GUITextSetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    // Setting null stores no instance ID, so the next read of the material falls back to the
    // font's material or the built-in one.
    Text(self).m_Material.SetInstanceID(InstanceIDOf(material));
}
// Structs such as the offset and the colours cross the boundary through pointers, while numbers
// and object references are passed directly.
void GUITextGetPixelOffset(ScriptingObjectPtr self, Vector2f* out)
{
    *out = Text(self).m_PixelOffset;
}
void GUITextSetPixelOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    Text(self).m_PixelOffset = *value;
}
ScriptingObjectPtr GUITextGetFont(ScriptingObjectPtr self)
{
    // Goes through GetFontOrDefault and not the bare reference, so a script may get a font here
    // that it did not set.
    return GetScriptingWrapper(TextRendering::GetFontOrDefault(Text(self).m_Font));
}
void GUITextSetFont(ScriptingObjectPtr self, ScriptingObjectPtr font)
{
    // Only the ID is stored. The font behind it is looked up when it is needed, for example by the
    // getter above.
    Text(self).m_Font.SetInstanceID(InstanceIDOf(font));
}
int GUITextGetAlignment(ScriptingObjectPtr self)
{
    return Text(self).m_Alignment;
}
void GUITextSetAlignment(ScriptingObjectPtr self, int value)
{
    // The cast keeps the low 16 bits: 2 stays 2, while 65537 would be stored as 1. No check is
    // made against the known alignments.
    Text(self).m_Alignment = SInt16(value);
}
int GUITextGetAnchor(ScriptingObjectPtr self)
{
    return Text(self).m_Anchor;
}
void GUITextSetAnchor(ScriptingObjectPtr self, int value)
{
    // Narrowed to 16 bits in the same way as the alignment.
    Text(self).m_Anchor = SInt16(value);
}
float GUITextGetLineSpacing(ScriptingObjectPtr self)
{
    return Text(self).m_LineSpacing;
}
void GUITextSetLineSpacing(ScriptingObjectPtr self, float value)
{
    // Stored as given, zero and negative values included; no range is enforced at this point. The
    // tab size below is treated the same.
    Text(self).m_LineSpacing = value;
}
float GUITextGetTabSize(ScriptingObjectPtr self)
{
    return Text(self).m_TabSize;
}
void GUITextSetTabSize(ScriptingObjectPtr self, float value)
{
    Text(self).m_TabSize = value;
}
int GUITextGetFontSize(ScriptingObjectPtr self)
{
    return Text(self).m_FontSize;
}
// A size past the largest a glyph is made at is kept as set (a script may
// read it back); every glyph request is made at the largest size, which is
// said, bounded per member.
void SayFontSizeRequestedAtTheLargest(const char* member, const Object& owner, int value)
{
    // The largest size itself is still quiet; the message starts one above it. Zero and negative
    // sizes pass without a word too.
    if (value <= TextRendering::kMaxFontSize)
        return;
    // The kind leaves out the value and the object's name, so different sizes set on different
    // objects count as repeats of one message. GUIText.fontSize and TextMesh.fontSize are counted
    // apart because the member is part of the text.
    const core::string kind = FormatString("%s: sizes past the largest", member);
    // Asked before the full message is formatted, so a script that sets a large size every frame
    // does not pay for text that is not logged.
    if (!LogRepeatAllowsKind(kind.c_str(), kLogTypeWarning))
        return;
    // Gives the size as set and the size used, and passes the owner's instance ID so that the log
    // entry is tied to the object.
    WarningString(FormatString("%s: %d of '%s' is kept; its glyphs are requested at %d, the largest size", member,
                               value, owner.GetName(), TextRendering::kMaxFontSize)
                      .c_str(),
                  owner.GetInstanceID());
}

void GUITextSetFontSize(ScriptingObjectPtr self, int value)
{
    TextRenderingPrivate::GUIText& text = Text(self);
    // Only reports; the value is not changed, and the line below stores what the script gave.
    SayFontSizeRequestedAtTheLargest("GUIText.fontSize", text, value);
    text.m_FontSize = value;
}
int GUITextGetFontStyle(ScriptingObjectPtr self)
{
    return Text(self).m_FontStyle;
}
void GUITextSetFontStyle(ScriptingObjectPtr self, int value)
{
    // The style is kept as a plain int without a check that it is one of the known styles.
    Text(self).m_FontStyle = value;
}
bool GUITextGetRichText(ScriptingObjectPtr self)
{
    return Text(self).m_RichText;
}
void GUITextSetRichText(ScriptingObjectPtr self, bool value)
{
    Text(self).m_RichText = value;
}
// The field holds the 32-bit colour, so it is widened to four floats for the script.
void GUITextGetColor(ScriptingObjectPtr self, ColorRGBA* out)
{
    *out = Text(self).m_Color.ToColorRGBA();
}
void GUITextSetColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    // Four floats are packed into a 32-bit colour, so fine differences are lost and a value read
    // back may differ slightly from the one set.
    Text(self).m_Color = ColorRGBA32(*value);
}

// TextMesh.

ScriptingStringPtr TextMeshGetText(ScriptingObjectPtr self)
{
    return NewScriptingString(TextMeshOf(self).GetText().c_str());
}
void TextMeshSetText(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    // This and the other TextMesh setters go through the component's methods rather than its
    // fields, because the component has to notice the change to rebuild its mesh. A direct field
    // write, as GUIText allows, would leave the old mesh in place.
    TextMeshOf(self).SetText(ScriptingStringToCoreString(value));
}
ScriptingObjectPtr TextMeshGetFont(ScriptingObjectPtr self)
{
    // Wraps whatever the component's GetFont returns; no default font is put in at this level,
    // unlike in GUITextGetFont.
    return GetScriptingWrapper(TextMeshOf(self).GetFont());
}
void TextMeshSetFont(ScriptingObjectPtr self, ScriptingObjectPtr font)
{
    // The component takes an instance ID, so a null font arrives as kInstanceIDNone and clears the
    // reference.
    TextMeshOf(self).SetFont(InstanceIDOf(font));
}
int TextMeshGetFontSize(ScriptingObjectPtr self)
{
    return TextMeshOf(self).GetFontSize();
}
void TextMeshSetFontSize(ScriptingObjectPtr self, int value)
{
    TextRenderingPrivate::TextMesh& mesh = TextMeshOf(self);
    // Shares the message helper with GUIText but passes its own member name, so warnings about one
    // component do not use up those of the other.
    SayFontSizeRequestedAtTheLargest("TextMesh.fontSize", mesh, value);
    // Receives the full value, not the largest size, so a script can read back what it set.
    mesh.SetFontSize(value);
}
int TextMeshGetFontStyle(ScriptingObjectPtr self)
{
    return TextMeshOf(self).GetFontStyle();
}
void TextMeshSetFontStyle(ScriptingObjectPtr self, int value)
{
    TextMeshOf(self).SetFontStyle(value);
}
float TextMeshGetOffsetZ(ScriptingObjectPtr self)
{
    return TextMeshOf(self).GetOffsetZ();
}
void TextMeshSetOffsetZ(ScriptingObjectPtr self, float value)
{
    TextMeshOf(self).SetOffsetZ(value);
}
int TextMeshGetAlignment(ScriptingObjectPtr self)
{
    return TextMeshOf(self).GetAlignment();
}
void TextMeshSetAlignment(ScriptingObjectPtr self, int value)
{
    // Passed as a full int, without the 16-bit cast that the GUIText setter makes; how it is
    // stored is left to the component.
    TextMeshOf(self).SetAlignment(value);
}
int TextMeshGetAnchor(ScriptingObjectPtr self)
{
    return TextMeshOf(self).GetAnchor();
}
void TextMeshSetAnchor(ScriptingObjectPtr self, int value)
{
    TextMeshOf(self).SetAnchor(value);
}
float TextMeshGetCharacterSize(ScriptingObjectPtr self)
{
    return TextMeshOf(self).GetCharacterSize();
}
void TextMeshSetCharacterSize(ScriptingObjectPtr self, float value)
{
    // Handed over unchecked, as are the line spacing and tab size below; any limit on them would
    // be the component's to apply.
    TextMeshOf(self).SetCharacterSize(value);
}
float TextMeshGetLineSpacing(ScriptingObjectPtr self)
{
    return TextMeshOf(self).GetLineSpacing();
}
void TextMeshSetLineSpacing(ScriptingObjectPtr self, float value)
{
    TextMeshOf(self).SetLineSpacing(value);
}
float TextMeshGetTabSize(ScriptingObjectPtr self)
{
    return TextMeshOf(self).GetTabSize();
}
void TextMeshSetTabSize(ScriptingObjectPtr self, float value)
{
    TextMeshOf(self).SetTabSize(value);
}
bool TextMeshGetRichText(ScriptingObjectPtr self)
{
    return TextMeshOf(self).GetRichText();
}
void TextMeshSetRichText(ScriptingObjectPtr self, bool value)
{
    TextMeshOf(self).SetRichText(value);
}
void TextMeshGetColor(ScriptingObjectPtr self, ColorRGBA* out)
{
    *out = TextMeshOf(self).GetColor().ToColorRGBA();
}
void TextMeshSetColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    // Converted to the 32-bit colour before the component sees it, so the component works with the
    // value that GetColor later returns.
    TextMeshOf(self).SetColor(ColorRGBA32(*value));
}

// Takes the class as well as the name, since two classes share it: "GUIText" and "get_text" join
// to "DazazEngine.GUIText::get_text". Both must be string literals, or they would not join.
#define TEXT_BINDING(className, name, function)                                                                        \
    {                                                                                                                  \
        "DazazEngine." className "::" name, &function                                                                  \
    }
// Each name must match the managed declaration exactly. The entries with an "Internal_" or
// "INTERNAL_" prefix are the ones whose value is a struct passed by pointer, here the pixel offset
// and the colour.
const ScriptingInternalCall kGUITextCalls[] = {
    TEXT_BINDING("GUIText", "get_text", GUITextGetText),
    TEXT_BINDING("GUIText", "set_text", GUITextSetText),
    TEXT_BINDING("GUIText", "get_material", GUITextGetMaterial),
    TEXT_BINDING("GUIText", "set_material", GUITextSetMaterial),
    TEXT_BINDING("GUIText", "Internal_GetPixelOffset", GUITextGetPixelOffset),
    TEXT_BINDING("GUIText", "INTERNAL_CALL_Internal_SetPixelOffset", GUITextSetPixelOffset),
    TEXT_BINDING("GUIText", "get_font", GUITextGetFont),
    TEXT_BINDING("GUIText", "set_font", GUITextSetFont),
    TEXT_BINDING("GUIText", "get_alignment", GUITextGetAlignment),
    TEXT_BINDING("GUIText", "set_alignment", GUITextSetAlignment),
    TEXT_BINDING("GUIText", "get_anchor", GUITextGetAnchor),
    TEXT_BINDING("GUIText", "set_anchor", GUITextSetAnchor),
    TEXT_BINDING("GUIText", "get_lineSpacing", GUITextGetLineSpacing),
    TEXT_BINDING("GUIText", "set_lineSpacing", GUITextSetLineSpacing),
    TEXT_BINDING("GUIText", "get_tabSize", GUITextGetTabSize),
    TEXT_BINDING("GUIText", "set_tabSize", GUITextSetTabSize),
    TEXT_BINDING("GUIText", "get_fontSize", GUITextGetFontSize),
    TEXT_BINDING("GUIText", "set_fontSize", GUITextSetFontSize),
    TEXT_BINDING("GUIText", "get_fontStyle", GUITextGetFontStyle),
    TEXT_BINDING("GUIText", "set_fontStyle", GUITextSetFontStyle),
    TEXT_BINDING("GUIText", "get_richText", GUITextGetRichText),
    TEXT_BINDING("GUIText", "set_richText", GUITextSetRichText),
    TEXT_BINDING("GUIText", "INTERNAL_get_color", GUITextGetColor),
    TEXT_BINDING("GUIText", "INTERNAL_set_color", GUITextSetColor),
};
// A new TextMesh property needs its functions above and its entries here; a function that is
// missing from the table is not handed over with the group.
const ScriptingInternalCall kTextMeshCalls[] = {
    TEXT_BINDING("TextMesh", "get_text", TextMeshGetText),
    TEXT_BINDING("TextMesh", "set_text", TextMeshSetText),
    TEXT_BINDING("TextMesh", "get_font", TextMeshGetFont),
    TEXT_BINDING("TextMesh", "set_font", TextMeshSetFont),
    TEXT_BINDING("TextMesh", "get_fontSize", TextMeshGetFontSize),
    TEXT_BINDING("TextMesh", "set_fontSize", TextMeshSetFontSize),
    TEXT_BINDING("TextMesh", "get_fontStyle", TextMeshGetFontStyle),
    TEXT_BINDING("TextMesh", "set_fontStyle", TextMeshSetFontStyle),
    TEXT_BINDING("TextMesh", "get_offsetZ", TextMeshGetOffsetZ),
    TEXT_BINDING("TextMesh", "set_offsetZ", TextMeshSetOffsetZ),
    TEXT_BINDING("TextMesh", "get_alignment", TextMeshGetAlignment),
    TEXT_BINDING("TextMesh", "set_alignment", TextMeshSetAlignment),
    TEXT_BINDING("TextMesh", "get_anchor", TextMeshGetAnchor),
    TEXT_BINDING("TextMesh", "set_anchor", TextMeshSetAnchor),
    TEXT_BINDING("TextMesh", "get_characterSize", TextMeshGetCharacterSize),
    TEXT_BINDING("TextMesh", "set_characterSize", TextMeshSetCharacterSize),
    TEXT_BINDING("TextMesh", "get_lineSpacing", TextMeshGetLineSpacing),
    TEXT_BINDING("TextMesh", "set_lineSpacing", TextMeshSetLineSpacing),
    TEXT_BINDING("TextMesh", "get_tabSize", TextMeshGetTabSize),
    TEXT_BINDING("TextMesh", "set_tabSize", TextMeshSetTabSize),
    TEXT_BINDING("TextMesh", "get_richText", TextMeshGetRichText),
    TEXT_BINDING("TextMesh", "set_richText", TextMeshSetRichText),
    TEXT_BINDING("TextMesh", "INTERNAL_get_color", TextMeshGetColor),
    TEXT_BINDING("TextMesh", "INTERNAL_set_color", TextMeshSetColor),
};
#undef TEXT_BINDING
// One group for each managed class. Both are built during static initialization and follow their
// tables, so that the tables are initialized first.
const InternalCallGroup kGUITextGroup("DazazEngine.GUIText", kGUITextCalls);
const InternalCallGroup kTextMeshGroup("DazazEngine.TextMesh", kTextMeshCalls);
} // namespace TextMeshBindingsDetail
