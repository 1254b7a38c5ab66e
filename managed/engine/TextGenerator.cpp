/*
 * Lays out text through the engine's native generator and keeps the latest result for its callers.
 * A populate request is compared with the previous text and settings; if they match, the
 * remembered error code is returned, otherwise the settings are cut down to what the font supports
 * and the native layout runs. That run marks the vertex, character and line lists stale, and each
 * is refilled from native memory when next asked for. Size measurements go through the same
 * request path and the same single cache, so results describe the last request, whoever made it.
 * The rest declares the types and their members to the managed runtime.
 */
#include "managed/engine/TextGenerator.h"

#include <algorithm>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/GC.h"

namespace DazazEngine
{
namespace TextGeneratorCalls
{
// Each entry pairs a C++ signature with the managed name of a native function, and the two must be
// changed together. The C++ side takes the generator as its first argument throughout, while the
// names list it only for the populate call. Managed reference parameters such as Color& appear as
// pointers here.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Joins adjacent literals, so "Init()" becomes "DazazEngine.TextGenerator::Init()". The argument
// therefore has to be a string literal, not a variable.
#define TEXT_GENERATOR_CALL(name) "DazazEngine.TextGenerator::" name
Call<void(TextGenerator*)> init(TEXT_GENERATOR_CALL("Init()"));
Call<void(TextGenerator*)> dispose(TEXT_GENERATOR_CALL("Dispose_cpp()"));
Call<bool(TextGenerator*, System::String*, Font*, Color*, int32_t, float, float, FontStyle, bool, bool, int32_t,
          int32_t, int32_t, int32_t, bool, TextAnchor, float, float, float, float, bool, bool, uint32_t*)>
    populate(TEXT_GENERATOR_CALL(
        "INTERNAL_CALL_Populate_Internal_cpp(DazazEngine.TextGenerator,System.String,DazazEngine.Font,DazazEngine."
        "Color&,System.Int32,System.Single,System.Single,DazazEngine.FontStyle,System.Boolean,System.Boolean,System."
        "Int32,System.Int32,System.Int32,System.Int32,System.Boolean,DazazEngine.TextAnchor,System.Single,System."
        "Single,System.Single,System.Single,System.Boolean,System.Boolean,System.UInt32&)"));
Call<void(TextGenerator*, Rect*)> rectExtents(TEXT_GENERATOR_CALL("INTERNAL_get_rectExtents(DazazEngine.Rect&)"));
Call<void(TextGenerator*, System::Object*)> vertices(TEXT_GENERATOR_CALL("GetVerticesInternal(System.Object)"));
Call<void(TextGenerator*, System::Object*)> characters(TEXT_GENERATOR_CALL("GetCharactersInternal(System.Object)"));
Call<void(TextGenerator*, System::Object*)> lines(TEXT_GENERATOR_CALL("GetLinesInternal(System.Object)"));
Call<int32_t(TextGenerator*)> characterCount(TEXT_GENERATOR_CALL("get_characterCount()"));
Call<int32_t(TextGenerator*)> lineCount(TEXT_GENERATOR_CALL("get_lineCount()"));
#undef TEXT_GENERATOR_CALL

using namespace ro2ded::literals;
} // namespace TextGeneratorCalls

// Decides whether a cached layout can be reused. Floating-point values are compared with a
// tolerance, so rounding noise in a scale or extent does not force a new layout, while sizes,
// modes and flags must match exactly. The font goes through the engine's own object equality
// instead of a plain pointer comparison.
bool TextGenerationSettings::TextGenerationSettingsEquals(TextGenerationSettings other) const
{
    const TextGenerationSettings& a = *this;
    const auto near = [](float x, float y) { return Mathf::MathfNearlyEqual(x, y); };
    return near(a.color.r, other.color.r) && near(a.color.g, other.color.g) && near(a.color.b, other.color.b) &&
           near(a.color.a, other.color.a) && a.fontSize == other.fontSize && near(a.scaleFactor, other.scaleFactor) &&
           a.bestFitMinSize == other.bestFitMinSize && a.bestFitMaxSize == other.bestFitMaxSize &&
           near(a.lineSpacing, other.lineSpacing) && a.fontStyle == other.fontStyle && a.richText == other.richText &&
           a.textAnchor == other.textAnchor && a.geometryAlign == other.geometryAlign && a.bestFit == other.bestFit &&
           a.computeBounds == other.computeBounds && a.horizontalMode == other.horizontalMode &&
           a.verticalMode == other.verticalMode && near(a.extents.x, other.extents.x) &&
           near(a.extents.y, other.extents.y) && near(a.pivot.x, other.pivot.x) && near(a.pivot.y, other.pivot.y) &&
           DazazEngine::Object::ObjectEqual(a.font, other.font);
}

TextGenerator::TextGenerator(int32_t initialCapacity)
{
    using namespace System::Collections::Generic;
    // Only room reserved: the layout never holds more characters than its
    // limit, and a larger request would overflow the vertex count.
    const int32_t characters = std::min(initialCapacity, kMostCharacters);
    // Four vertices per character, plus one spare character. A capacity of 50 reserves 51 * 4 =
    // 204 vertices and 51 character records. The cap is applied before this multiplication, which
    // is what keeps it within int32_t for large requests.
    m_VertexList = ro2ded::New<List<UIVertex>>((characters + 1) * 4);
    m_CharacterList = ro2ded::New<List<UICharInfo>>(characters + 1);
    // The line count is not derived from the capacity; 20 is only the initial room of the list.
    m_LineList = ro2ded::New<List<UILineInfo>>(20);
    TextGeneratorCalls::init(this);
}

void TextGenerator::Dispose()
{
    TextGeneratorCalls::dispose(this);
}

void TextGenerator::FinalizeImpl()
{
    // The same disposal as through the disposable interface.
    Dispose();
}

// The three fill methods copy the current layout into a list the caller supplies. They neither
// read nor set the freshness flags, so they call the native side every time and leave the cached
// lists' state alone.
void TextGenerator::TextGeneratorFillVertices(System::Collections::Generic::List<UIVertex>* list)
{
    TextGeneratorCalls::vertices(this, list);
}
void TextGenerator::TextGeneratorFillCharacters(System::Collections::Generic::List<UICharInfo>* list)
{
    TextGeneratorCalls::characters(this, list);
}
void TextGenerator::TextGeneratorFillLines(System::Collections::Generic::List<UILineInfo>* list)
{
    TextGeneratorCalls::lines(this, list);
}

// Returns the generator's own list, not a copy. The same object is refilled after a later layout,
// so a caller that keeps the reference will see its contents change, and changes made by a caller
// stay visible to others until the next refill. The character and line getters work the same way.
System::Collections::Generic::List<UIVertex>* TextGenerator::TextGeneratorGetVerts()
{
    if (!m_VertexListFresh)
    {
        TextGeneratorFillVertices(m_VertexList);
        // Set only after the fill has returned, so a fill that raises leaves the list stale and
        // the next call tries again.
        m_VertexListFresh = true;
    }
    return m_VertexList;
}
System::Collections::Generic::List<UICharInfo>* TextGenerator::TextGeneratorGetCharacters()
{
    if (!m_CharacterListFresh)
    {
        TextGeneratorFillCharacters(m_CharacterList);
        m_CharacterListFresh = true;
    }
    return m_CharacterList;
}
System::Collections::Generic::List<UILineInfo>* TextGenerator::TextGeneratorGetLines()
{
    if (!m_LineListFresh)
    {
        TextGeneratorFillLines(m_LineList);
        m_LineListFresh = true;
    }
    return m_LineList;
}

Rect TextGenerator::TextGeneratorGetRectExtents()
{
    // The native side writes its answer through this pointer. Nothing is cached here, so the value
    // follows the native generator's present state.
    Rect extents{};
    TextGeneratorCalls::rectExtents(this, &extents);
    return extents;
}
int32_t TextGenerator::get_characterCount()
{
    return TextGeneratorCalls::characterCount(this);
}
int32_t TextGenerator::get_lineCount()
{
    return TextGeneratorCalls::lineCount(this);
}

// Returns true only for error code 0. The code is a set of bits: 1 is a refused size, 2 a refused
// style, and 3 logs both messages. Code 4, a missing font, gives false without any message. Since
// a cached request returns its remembered code, these errors are logged again on each repeated
// call.
bool TextGenerator::TextGeneratorPopulateLogged(System::String* text, TextGenerationSettings settings,
                                                DazazEngine::Object* context)
{
    using namespace TextGeneratorCalls;
    const int32_t error = TextGeneratorPopulateCached(text, settings);
    if (error == 0)
        return true;
    // A lambda, so the argument array is allocated only when a message is really logged, with a
    // new array for each message.
    auto args = [&]
    {
        System::ArrayOf<System::Object*>* a = System::ArrayOf<System::Object*>::New(1);
        a->Data()[0] = settings.font;
        return a;
    };
    if (error & 1)
        Debug::DebugLogErrorFormatWithContext(context, "Font '{0}' cannot change its size: only dynamic fonts can."_s,
                                              args());
    if (error & 2)
        Debug::DebugLogErrorFormatWithContext(context, "Font '{0}' cannot change its style: only dynamic fonts can."_s,
                                              args());
    return false;
}

// Measures by performing a real layout with both overflow modes set to 1, then reading the width
// of its bounds. The settings are a by-value copy, so the caller's record is untouched, but the
// generator's cached layout is replaced. Populate again with the drawing settings before reading
// vertices, or they will belong to the measurement.
float TextGenerator::TextGeneratorGetPreferredWidth(System::String* text, TextGenerationSettings settings)
{
    settings.horizontalMode = 1;
    settings.verticalMode = 1;
    // Requested because the result is read from the layout's bounds just below.
    settings.computeBounds = true;
    TextGeneratorPopulateCached(text, settings);
    return TextGeneratorGetRectExtents().m_Width;
}

// Unlike the width measurement, this keeps the caller's horizontal mode, so the height is that of
// the text laid out under the caller's own horizontal rule. The cached layout is replaced here
// too.
float TextGenerator::TextGeneratorGetPreferredHeight(System::String* text, TextGenerationSettings settings)
{
    settings.verticalMode = 1;
    settings.computeBounds = true;
    TextGeneratorPopulateCached(text, settings);
    return TextGeneratorGetRectExtents().m_Height;
}

// Reuses the last layout only if one has been generated and both text and settings match. There is
// a single remembered request, so alternating between two settings, such as measuring and then
// drawing, runs the native layout each time.
int32_t TextGenerator::TextGeneratorPopulateCached(System::String* text, TextGenerationSettings settings)
{
    if (m_Generated && System::String::Equals(text, m_LastText) &&
        settings.TextGenerationSettingsEquals(m_LastSettings))
        return m_LastError;
    m_LastError = TextGeneratorPopulateNow(text, settings);
    return m_LastError;
}

// Lays out unconditionally and records the request, so a later cached call can match it even when
// this method was called directly.
int32_t TextGenerator::TextGeneratorPopulateNow(System::String* text, TextGenerationSettings settings)
{
    m_LastText = text;
    m_Generated = true;
    // Must accompany every new layout; otherwise the getters would go on returning lists filled
    // from the previous one.
    m_VertexListFresh = m_CharacterListFresh = m_LineListFresh = false;
    // The settings are stored as requested, before validation. With a non-dynamic font and size
    // 14, validation yields size 0; had that been stored, the next identical request would compare
    // 14 with 0, miss the cache, and repeat both the layout and the warning.
    m_LastSettings = settings;
    TextGenerationSettings s = TextGeneratorValidateSettings(settings);
    uint32_t error = 0;
    // Without a live font the native layout is not called at all, and code 4 is the result.
    if (!DazazEngine::Object::ObjectToBool(s.font))
        error = 4;
    else
        TextGeneratorCalls::populate(this, text, s.font, &s.color, s.fontSize, s.scaleFactor, s.lineSpacing,
                                     s.fontStyle, s.richText, s.bestFit, s.bestFitMinSize, s.bestFitMaxSize,
                                     s.verticalMode, s.horizontalMode, s.computeBounds, s.textAnchor, s.extents.x,
                                     s.extents.y, s.pivot.x, s.pivot.y, s.keepOutOfBounds, s.geometryAlign, &error);
    m_LastError = int32_t(error);
    return m_LastError;
}

// Returns a copy that the font can honour. A dynamic font keeps everything. For example, a
// non-dynamic font with size 14, normal style and best fit on logs two warnings and comes back
// with size 0 and best fit off; the best-fit limits are left as they were. Warnings appear only
// when a layout is really run, since cached requests do not get here.
TextGenerationSettings TextGenerator::TextGeneratorValidateSettings(TextGenerationSettings settings)
{
    using namespace TextGeneratorCalls;
    // A destroyed font counts as none: the layout reports it as missing.
    const bool hasFont = DazazEngine::Object::ObjectToBool(settings.font);
    if (hasFont && settings.font->get_dynamic())
        return settings;
    // Dereferences the font, so it may be called only where hasFont is true.
    auto nameArgs = [&]
    {
        System::ArrayOf<System::Object*>* a = System::ArrayOf<System::Object*>::New(1);
        a->Data()[0] = settings.font->get_name();
        return a;
    };
    // The resets below also apply when there is no font; only the warning is skipped, having no
    // font to name.
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        if (hasFont)
            Debug::DebugLogWarningFormatWithContext(
                settings.font,
                "Font size and style overrides are only supported for dynamic fonts. Font '{0}' is not dynamic."_s,
                nameArgs());
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    if (settings.bestFit)
    {
        if (hasFont)
            Debug::DebugLogWarningFormatWithContext(
                settings.font, "Best fit is only supported for dynamic fonts. Font '{0}' is not dynamic."_s,
                nameArgs());
        settings.bestFit = false;
    }
    return settings;
}

// The strings are the names managed code sees, each tied to its C++ value, so renaming an
// enumerator here does not require changing its string.
void DefineClass(ro2ded::ClassBuilder<TextAnchor>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
}

void DefineClass(ro2ded::ClassBuilder<TextAlignment>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "TextAlignment")
        .Value("Left", TextAlignment::Left)
        .Value("Center", TextAlignment::Center)
        .Value("Right", TextAlignment::Right);
}

void UICharInfo::DefineClass(ro2ded::ClassBuilder<UICharInfo>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "UICharInfo")
        .Field("cursorPos", &UICharInfo::cursorPos, ro2ded::kFieldPublic)
        .Field("charWidth", &UICharInfo::charWidth, ro2ded::kFieldPublic);
}

void UILineInfo::DefineClass(ro2ded::ClassBuilder<UILineInfo>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "UILineInfo")
        .Field("startCharIdx", &UILineInfo::startCharIdx, ro2ded::kFieldPublic)
        .Field("height", &UILineInfo::height, ro2ded::kFieldPublic)
        .Field("topY", &UILineInfo::topY, ro2ded::kFieldPublic)
        .Field("leading", &UILineInfo::leading, ro2ded::kFieldPublic);
}

// Several managed names differ from the C++ members: alignByGeometry is geometryAlign,
// updateBounds is computeBounds, and generateOutOfBounds is keepOutOfBounds. Check the pairing
// here before matching a managed field to its use in the layout code.
void TextGenerationSettings::DefineClass(ro2ded::ClassBuilder<TextGenerationSettings>& c)
{
    using S = TextGenerationSettings;
    c.Name(kEngineAssembly, kEngineNamespace, "TextGenerationSettings")
        .Field("font", &S::font, ro2ded::kFieldPublic)
        .Field("color", &S::color, ro2ded::kFieldPublic)
        .Field("fontSize", &S::fontSize, ro2ded::kFieldPublic)
        .Field("lineSpacing", &S::lineSpacing, ro2ded::kFieldPublic)
        .Field("richText", &S::richText, ro2ded::kFieldPublic)
        .Field("scaleFactor", &S::scaleFactor, ro2ded::kFieldPublic)
        .Field("fontStyle", &S::fontStyle, ro2ded::kFieldPublic)
        .Field("textAnchor", &S::textAnchor, ro2ded::kFieldPublic)
        .Field("alignByGeometry", &S::geometryAlign, ro2ded::kFieldPublic)
        .Field("resizeTextForBestFit", &S::bestFit, ro2ded::kFieldPublic)
        .Field("resizeTextMinSize", &S::bestFitMinSize, ro2ded::kFieldPublic)
        .Field("resizeTextMaxSize", &S::bestFitMaxSize, ro2ded::kFieldPublic)
        .Field("updateBounds", &S::computeBounds, ro2ded::kFieldPublic)
        .Field("verticalOverflow", &S::verticalMode, ro2ded::kFieldPublic)
        .Field("horizontalOverflow", &S::horizontalMode, ro2ded::kFieldPublic)
        .Field("generationExtents", &S::extents, ro2ded::kFieldPublic)
        .Field("pivot", &S::pivot, ro2ded::kFieldPublic)
        .Field("generateOutOfBounds", &S::keepOutOfBounds, ro2ded::kFieldPublic)
        .Method("Equals", &S::TextGenerationSettingsEquals);
}

// The settings record holds the font reference; the runtime names only the
// field, not the reason, for a record field.
void TextGenerator::TextGeneratorToNative(const TextGenerator*, void*)
{
    ro2ded::RaiseMarshalDirectiveException("Cannot marshal field 'm_LastSettings' of type 'TextGenerator'.");
}

void TextGenerator::TextGeneratorFromNative(const void*, TextGenerator*)
{
    // Raises the same exception as the other direction. The null arguments are harmless because
    // that function ignores its parameters.
    TextGeneratorToNative(nullptr, nullptr);
}

// Managed names drop the TextGenerator prefix of the C++ methods. Disposal and finalization are
// bound to runtime slots instead of names, which is how both routes reach the same native release.
void TextGenerator::DefineClass(ro2ded::ClassBuilder<TextGenerator>& c)
{
    using T = TextGenerator;
    c.Name(kEngineAssembly, kEngineNamespace, "TextGenerator")
        .Parent<System::Object>()
        .Sealed()
        .Implements<System::IDisposable>()
        .Field("m_NativeGenerator", &T::m_NativeGenerator, ro2ded::kFieldPrivate)
        .Field("m_LastText", &T::m_LastText, ro2ded::kFieldPrivate)
        .Field("m_LastSettings", &T::m_LastSettings, ro2ded::kFieldPrivate)
        .Field("m_Generated", &T::m_Generated, ro2ded::kFieldPrivate)
        .Field("m_LastError", &T::m_LastError, ro2ded::kFieldPrivate)
        .Field("m_VertexList", &T::m_VertexList, ro2ded::kFieldPrivate)
        .Field("m_CharacterList", &T::m_CharacterList, ro2ded::kFieldPrivate)
        .Field("m_LineList", &T::m_LineList, ro2ded::kFieldPrivate)
        .Field("m_VertexListFresh", &T::m_VertexListFresh, ro2ded::kFieldPrivate)
        .Field("m_CharacterListFresh", &T::m_CharacterListFresh, ro2ded::kFieldPrivate)
        .Field("m_LineListFresh", &T::m_LineListFresh, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<int32_t>()
        .Override(System::IDisposable::DisposeSlot, &T::Dispose)
        .Override(System::Object::FinalizeSlot, &T::FinalizeImpl)
        .Method("Invalidate", &T::TextGeneratorInvalidate)
        .Method("FillCharacters", &T::TextGeneratorFillCharacters)
        .Method("FillLines", &T::TextGeneratorFillLines)
        .Method("FillVertices", &T::TextGeneratorFillVertices)
        .Method("get_verts", &T::TextGeneratorGetVerts)
        .Method("get_characters", &T::TextGeneratorGetCharacters)
        .Method("get_lines", &T::TextGeneratorGetLines)
        .Method("get_rectExtents", &T::TextGeneratorGetRectExtents)
        .Method("get_characterCount", &T::get_characterCount)
        .Method("get_visibleCharacterCount", &T::TextGeneratorVisibleCharacterCount)
        .Method("get_lineCount", &T::get_lineCount)
        .Method("Populate", &T::TextGeneratorPopulate)
        .Method("PopulateLogged", &T::TextGeneratorPopulateLogged)
        .Method("GetPreferredWidth", &T::TextGeneratorGetPreferredWidth)
        .Method("GetPreferredHeight", &T::TextGeneratorGetPreferredHeight)
        .Method("PopulateCached", &T::TextGeneratorPopulateCached)
        .Method("PopulateNow", &T::TextGeneratorPopulateNow)
        .Method("ValidateSettings", &T::TextGeneratorValidateSettings);
}
} // namespace DazazEngine
