/*
 * Forwards the properties of a 3D text component to the engine and describes the class to the
 * runtime. The call objects in TextMeshCalls pair a C++ signature with the engine's name for a
 * function, and each getter or setter passes this as the first argument. No value is cached on
 * this side, so a read after a write asks the engine again. Setters with a limited range go
 * through a checked call that tests the number first. A new property needs a call object, a member
 * and a registration line that agree on their types.
 */
#include "managed/engine/TextMesh.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace TextMeshCalls
{
// Plain calls hand their arguments over untested. They serve the getters and the setters that take
// a string, a font or a bool, where there is no number to check.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Numbers that reach the mesh's layout and matrix must be finite, font sizes
// not negative (0 is the font's own), and styles, anchors and alignments
// among their values (the text cache reads anchor 9 as "any"), or the
// component keeps what it had (and its mesh is not rebuilt).
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;
// Adjacent string literals are joined by the compiler, so get_font() becomes
// "DazazEngine.TextMesh::get_font()". The parameter types are part of the name and have to follow
// the managed spelling, such as System.Single for float.
#define TEXT_MESH_CALL(name) "DazazEngine.TextMesh::" name
Call<System::String*(TextMesh*)> getText(TEXT_MESH_CALL("get_text()"));
Call<void(TextMesh*, System::String*)> setText(TEXT_MESH_CALL("set_text(System.String)"));
Call<Font*(TextMesh*)> getFont(TEXT_MESH_CALL("get_font()"));
Call<void(TextMesh*, Font*)> setFont(TEXT_MESH_CALL("set_font(DazazEngine.Font)"));
Call<int32_t(TextMesh*)> getFontSize(TEXT_MESH_CALL("get_fontSize()"));
// The range has a lower end only: 0 and 200 pass, -1 does not.
Checked<void(TextMesh*, int32_t)> setFontSize(TEXT_MESH_CALL("set_fontSize(System.Int32)"), "[range 0 inf]");
Call<FontStyle(TextMesh*)> getFontStyle(TEXT_MESH_CALL("get_fontStyle()"));
// The rule sees the enum as its number, so a value cast from an int, such as 4, is stopped here.
Checked<void(TextMesh*, FontStyle)> setFontStyle(TEXT_MESH_CALL("set_fontStyle(DazazEngine.FontStyle)"), "[range 0 3]");
Call<float(TextMesh*)> getOffsetZ(TEXT_MESH_CALL("get_offsetZ()"));
// Finite excludes NaN and the infinities but sets no sign or size limit: -2.5 passes.
Checked<void(TextMesh*, float)> setOffsetZ(TEXT_MESH_CALL("set_offsetZ(System.Single)"), "[finite]");
Call<TextAlignment(TextMesh*)> getAlignment(TEXT_MESH_CALL("get_alignment()"));
// The bounds are the first and last values of TextAlignment, Left = 0 and Right = 2. They have to
// be widened by hand if the enum grows.
Checked<void(TextMesh*, TextAlignment)> setAlignment(TEXT_MESH_CALL("set_alignment(DazazEngine.TextAlignment)"),
                                                     "[range 0 2]");
Call<TextAnchor(TextMesh*)> getAnchor(TEXT_MESH_CALL("get_anchor()"));
// The bounds follow TextAnchor from UpperLeft = 0 to LowerRight = 8, so 9 is the first number
// refused.
Checked<void(TextMesh*, TextAnchor)> setAnchor(TEXT_MESH_CALL("set_anchor(DazazEngine.TextAnchor)"), "[range 0 8]");
Call<float(TextMesh*)> getCharacterSize(TEXT_MESH_CALL("get_characterSize()"));
Checked<void(TextMesh*, float)> setCharacterSize(TEXT_MESH_CALL("set_characterSize(System.Single)"), "[finite]");
Call<float(TextMesh*)> getLineSpacing(TEXT_MESH_CALL("get_lineSpacing()"));
Checked<void(TextMesh*, float)> setLineSpacing(TEXT_MESH_CALL("set_lineSpacing(System.Single)"), "[finite]");
Call<float(TextMesh*)> getTabSize(TEXT_MESH_CALL("get_tabSize()"));
Checked<void(TextMesh*, float)> setTabSize(TEXT_MESH_CALL("set_tabSize(System.Single)"), "[finite]");
Call<bool(TextMesh*)> getRichText(TEXT_MESH_CALL("get_richText()"));
Call<void(TextMesh*, bool)> setRichText(TEXT_MESH_CALL("set_richText(System.Boolean)"));
// A colour crosses by address in both directions, which is why its managed type ends in & and the
// getter returns void.
Call<void(TextMesh*, Color*)> getColor(TEXT_MESH_CALL("INTERNAL_get_color(DazazEngine.Color&)"));
Checked<void(TextMesh*, Color*)> setColor(TEXT_MESH_CALL("INTERNAL_set_color(DazazEngine.Color&)"), "[finite]");
#undef TEXT_MESH_CALL
} // namespace TextMeshCalls

System::String* TextMesh::get_text()
{
    return TextMeshCalls::getText(this);
}
// The reference is passed on as it is, null included; no test is made on this side.
void TextMesh::set_text(System::String* value)
{
    TextMeshCalls::setText(this, value);
}
Font* TextMesh::get_font()
{
    return TextMeshCalls::getFont(this);
}
void TextMesh::set_font(Font* value)
{
    TextMeshCalls::setFont(this, value);
}
int32_t TextMesh::get_fontSize()
{
    return TextMeshCalls::getFontSize(this);
}
void TextMesh::set_fontSize(int32_t value)
{
    TextMeshCalls::setFontSize(this, value);
}
FontStyle TextMesh::get_fontStyle()
{
    return TextMeshCalls::getFontStyle(this);
}
void TextMesh::set_fontStyle(FontStyle value)
{
    TextMeshCalls::setFontStyle(this, value);
}
float TextMesh::get_offsetZ()
{
    return TextMeshCalls::getOffsetZ(this);
}
void TextMesh::set_offsetZ(float value)
{
    TextMeshCalls::setOffsetZ(this, value);
}
TextAlignment TextMesh::get_alignment()
{
    return TextMeshCalls::getAlignment(this);
}
void TextMesh::set_alignment(TextAlignment value)
{
    TextMeshCalls::setAlignment(this, value);
}
TextAnchor TextMesh::get_anchor()
{
    return TextMeshCalls::getAnchor(this);
}
void TextMesh::set_anchor(TextAnchor value)
{
    TextMeshCalls::setAnchor(this, value);
}
float TextMesh::get_characterSize()
{
    return TextMeshCalls::getCharacterSize(this);
}
void TextMesh::set_characterSize(float value)
{
    TextMeshCalls::setCharacterSize(this, value);
}
float TextMesh::get_lineSpacing()
{
    return TextMeshCalls::getLineSpacing(this);
}
void TextMesh::set_lineSpacing(float value)
{
    TextMeshCalls::setLineSpacing(this, value);
}
float TextMesh::get_tabSize()
{
    return TextMeshCalls::getTabSize(this);
}
void TextMesh::set_tabSize(float value)
{
    TextMeshCalls::setTabSize(this, value);
}
bool TextMesh::get_richText()
{
    return TextMeshCalls::getRichText(this);
}
void TextMesh::set_richText(bool value)
{
    TextMeshCalls::setRichText(this, value);
}
// The engine writes the colour through the pointer, so the result is built in a local and returned
// by value. The braces zero it first, which keeps the four channels defined before the call.
Color TextMesh::get_color()
{
    Color color{};
    TextMeshCalls::getColor(this, &color);
    return color;
}
// The address handed over is that of the parameter, which lives only until this method returns.
// The caller's own colour is never exposed to the engine.
void TextMesh::set_color(Color value)
{
    TextMeshCalls::setColor(this, &value);
}

// Lists the members under the names managed code looks them up by. A getter or setter that is left
// out here still compiles and works from C++, but is not part of the description.
void TextMesh::DefineClass(ro2ded::ClassBuilder<TextMesh>& c)
{
    using T = TextMesh;
    c.Name(kEngineAssembly, kEngineNamespace, "TextMesh")
        .Parent<Component>()
        .Sealed()
        .Constructor<>()
        .Method("get_text", &T::get_text)
        .Method("set_text", &T::set_text)
        .Method("get_font", &T::get_font)
        .Method("set_font", &T::set_font)
        .Method("get_fontSize", &T::get_fontSize)
        .Method("set_fontSize", &T::set_fontSize)
        .Method("get_fontStyle", &T::get_fontStyle)
        .Method("set_fontStyle", &T::set_fontStyle)
        .Method("get_offsetZ", &T::get_offsetZ)
        .Method("set_offsetZ", &T::set_offsetZ)
        .Method("get_alignment", &T::get_alignment)
        .Method("set_alignment", &T::set_alignment)
        .Method("get_anchor", &T::get_anchor)
        .Method("set_anchor", &T::set_anchor)
        .Method("get_characterSize", &T::get_characterSize)
        .Method("set_characterSize", &T::set_characterSize)
        .Method("get_lineSpacing", &T::get_lineSpacing)
        .Method("set_lineSpacing", &T::set_lineSpacing)
        .Method("get_tabSize", &T::get_tabSize)
        .Method("set_tabSize", &T::set_tabSize)
        .Method("get_richText", &T::get_richText)
        .Method("set_richText", &T::set_richText)
        .Method("get_color", &T::get_color)
        .Method("set_color", &T::set_color);
}
} // namespace DazazEngine
