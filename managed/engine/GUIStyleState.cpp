/*
 * Implements GUIStyleState and GUIStyle as thin wrappers over engine objects, which they reach
 * through internal calls and the pointer in m_Ptr. Properties, measuring and drawing forward to
 * the call tables at the top, and the richer Draw overloads first gather flags, colours or content
 * for the plainer ones. A style hands out wrappers for its states and offsets, made on first use
 * and kept in its fields, or, for the states, filled in one go by InternalOnAfterDeserialize. A
 * state that has a source style leaves the engine clean-up to that style. The DefineClass methods
 * register fields and methods under their managed names.
 */
#include "managed/engine/GUIStyleState.h"

#include <cmath>
#include <exception>
#include <string>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Event.h"
#include "managed/engine/Font.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
namespace GUIStyleStateCalls
{
// Each entry pairs a managed signature string with a C++ function type, and the two have to agree.
// A by-reference parameter such as DazazEngine.Color& appears as a pointer, and the instance comes
// first as an explicit argument.
template <typename F> using Call = ro2ded::InternalCall<F>;
#define STATE_CALL(name) "DazazEngine.GUIStyleState::" name
Call<void(GUIStyleState*)> init(STATE_CALL("Init()"));
Call<void(GUIStyleState*)> cleanup(STATE_CALL("Cleanup()"));
Call<void(GUIStyleState*, Texture2D*)> setBackground(STATE_CALL("SetBackgroundInternal(DazazEngine.Texture2D)"));
Call<Texture2D*(GUIStyleState*)> getBackground(STATE_CALL("GetBackgroundInternal()"));
// A separate entry for reading the background while a style is being deserialized;
// WrapStyleStateFromDeserialization uses it in place of getBackground.
Call<Texture2D*(GUIStyleState*)>
    getBackgroundFromDeserialization(STATE_CALL("GetBackgroundInternalFromDeserialization()"));
Call<void(GUIStyleState*, Color*)> getTextColor(STATE_CALL("INTERNAL_get_textColor(DazazEngine.Color&)"));
Call<void(GUIStyleState*, Color*)> setTextColor(STATE_CALL("INTERNAL_set_textColor(DazazEngine.Color&)"));
#undef STATE_CALL
} // namespace GUIStyleStateCalls

namespace GUIStyleCalls
{
// Entries that start with GUIStyle* act on the wrapper, those that start with void* take the raw
// m_Ptr value instead. The draw and drawWithTextSelection entries have neither, because their
// argument structs carry the pointer.
template <typename F> using Call = ro2ded::InternalCall<F>;
#define STYLE_CALL(name) "DazazEngine.GUIStyle::" name
Call<void(GUIStyle*)> init(STYLE_CALL("Init()"));
Call<void(GUIStyle*, GUIStyle*)> initCopy(STYLE_CALL("InitCopy(DazazEngine.GUIStyle)"));
Call<void(GUIStyle*)> cleanup(STYLE_CALL("Cleanup()"));
Call<System::String*(GUIStyle*)> getName(STYLE_CALL("get_name()"));
Call<void(GUIStyle*, System::String*)> setName(STYLE_CALL("set_name(System.String)"));
// The pointer comes back through the last parameter, so callers pass the address of a local
// IntPtr.
Call<void(GUIStyle*, int32_t, System::IntPtr*)>
    getStyleStatePtr(STYLE_CALL("INTERNAL_CALL_GetStyleStatePtr(DazazEngine.GUIStyle,System.Int32,System.IntPtr&)"));
// The string says System.IntPtr while the C++ type says void*, so callers pass the m_value inside
// the IntPtr.
Call<void(GUIStyle*, int32_t, void*)> assignStyleState(STYLE_CALL("AssignStyleState(System.Int32,System.IntPtr)"));
Call<void(GUIStyle*, int32_t, System::IntPtr*)>
    getRectOffsetPtr(STYLE_CALL("INTERNAL_CALL_GetRectOffsetPtr(DazazEngine.GUIStyle,System.Int32,System.IntPtr&)"));
Call<void(GUIStyle*, int32_t, void*)> assignRectOffset(STYLE_CALL("AssignRectOffset(System.Int32,System.IntPtr)"));
Call<int32_t(GUIStyle*)> getImagePosition(STYLE_CALL("get_imagePosition()"));
// ImageLeft, ImageAbove, ImageOnly, TextOnly.
ro2ded::CheckedInternalCall<void(GUIStyle*, int32_t)> setImagePosition(STYLE_CALL("set_imagePosition(System.Int32)"),
                                                                       "[range 0 3]");
Call<int32_t(GUIStyle*)> getAlignment(STYLE_CALL("get_alignment()"));
// A checked entry carries a constraint string for its argument besides the signature. Keep the
// constraint in step with the enum or the range that the setter takes.
ro2ded::CheckedInternalCall<void(GUIStyle*, int32_t)> setAlignment(STYLE_CALL("set_alignment(DazazEngine.TextAnchor)"),
                                                                   "[enum DazazEngine.TextAnchor]");
Call<bool(GUIStyle*)> getWordWrap(STYLE_CALL("get_wordWrap()"));
Call<void(GUIStyle*, bool)> setWordWrap(STYLE_CALL("set_wordWrap(System.Boolean)"));
Call<int32_t(GUIStyle*)> getClipping(STYLE_CALL("get_clipping()"));
// Overflow, Clip.
ro2ded::CheckedInternalCall<void(GUIStyle*, int32_t)> setClipping(STYLE_CALL("set_clipping(System.Int32)"),
                                                                  "[range 0 1]");
Call<void(GUIStyle*, Vector2*)> getContentOffset(STYLE_CALL("INTERNAL_get_contentOffset(DazazEngine.Vector2&)"));
// The argument is a Vector2 behind a pointer, and here the constraint also names the property,
// unlike the plain [finite] of the float setters.
ro2ded::CheckedInternalCall<void(GUIStyle*, Vector2*)>
    setContentOffset(STYLE_CALL("INTERNAL_set_contentOffset(DazazEngine.Vector2&)"), "contentOffset[finite]");
Call<void(GUIStyle*, Vector2*)> getClipOffset(STYLE_CALL("INTERNAL_get_Internal_clipOffset(DazazEngine.Vector2&)"));
ro2ded::CheckedInternalCall<void(GUIStyle*, Vector2*)>
    setClipOffset(STYLE_CALL("INTERNAL_set_Internal_clipOffset(DazazEngine.Vector2&)"), "Internal_clipOffset[finite]");
Call<float(GUIStyle*)> getFixedWidth(STYLE_CALL("get_fixedWidth()"));
ro2ded::CheckedInternalCall<void(GUIStyle*, float)> setFixedWidth(STYLE_CALL("set_fixedWidth(System.Single)"),
                                                                  "[finite]");
Call<float(GUIStyle*)> getFixedHeight(STYLE_CALL("get_fixedHeight()"));
ro2ded::CheckedInternalCall<void(GUIStyle*, float)> setFixedHeight(STYLE_CALL("set_fixedHeight(System.Single)"),
                                                                   "[finite]");
Call<bool(GUIStyle*)> getStretchWidth(STYLE_CALL("get_stretchWidth()"));
Call<void(GUIStyle*, bool)> setStretchWidth(STYLE_CALL("set_stretchWidth(System.Boolean)"));
Call<bool(GUIStyle*)> getStretchHeight(STYLE_CALL("get_stretchHeight()"));
Call<void(GUIStyle*, bool)> setStretchHeight(STYLE_CALL("set_stretchHeight(System.Boolean)"));
Call<int32_t(GUIStyle*)> getFontSize(STYLE_CALL("get_fontSize()"));
Call<void(GUIStyle*, int32_t)> setFontSize(STYLE_CALL("set_fontSize(System.Int32)"));
Call<int32_t(GUIStyle*)> getFontStyle(STYLE_CALL("get_fontStyle()"));
ro2ded::CheckedInternalCall<void(GUIStyle*, int32_t)> setFontStyle(STYLE_CALL("set_fontStyle(DazazEngine.FontStyle)"),
                                                                   "[enum DazazEngine.FontStyle]");
Call<bool(GUIStyle*)> getRichText(STYLE_CALL("get_richText()"));
Call<void(GUIStyle*, bool)> setRichText(STYLE_CALL("set_richText(System.Boolean)"));
Call<void(GUIStyle*, Font*)> setFont(STYLE_CALL("SetFontInternal(DazazEngine.Font)"));
Call<Font*(GUIStyle*)> getFont(STYLE_CALL("GetFontInternal()"));
Call<Font*(GUIStyle*)> getFontDuringLoading(STYLE_CALL("GetFontInternalDuringLoadingThread()"));
Call<void(GUIContent*, Internal_DrawArguments*)>
    draw(STYLE_CALL("Internal_Draw(DazazEngine.GUIContent,DazazEngine.Internal_DrawArguments&)"));
// The rectangle travels by address, and the final bool is the on flag that Draw passes in.
Call<void(void*, Rect*, GUIContent*, int32_t, bool)>
    draw2(STYLE_CALL("INTERNAL_CALL_Internal_Draw2(System.IntPtr,DazazEngine.Rect&,DazazEngine.GUIContent,System.Int32,"
                     "System.Boolean)"));
Call<void(void*, Rect*, GUIContent*, int32_t, bool)>
    drawPrefixLabel(STYLE_CALL("INTERNAL_CALL_Internal_DrawPrefixLabel(System.IntPtr,DazazEngine.Rect&,"
                               "DazazEngine.GUIContent,System.Int32,System.Boolean)"));
Call<void(GUIContent*, Internal_DrawWithTextSelectionArguments*)>
    drawWithTextSelection(STYLE_CALL("Internal_DrawWithTextSelection(DazazEngine.GUIContent,"
                                     "DazazEngine.Internal_DrawWithTextSelectionArguments&)"));
Call<void(void*, Rect*, GUIContent*, int32_t, Color*)>
    drawCursor(STYLE_CALL("INTERNAL_CALL_Internal_DrawCursor(System.IntPtr,DazazEngine.Rect&,DazazEngine.GUIContent,"
                          "System.Int32,DazazEngine.Color&)"));
Call<void(GUIStyle*, System::String*, Rect*)>
    setMouseTooltip(STYLE_CALL("INTERNAL_CALL_SetMouseTooltip(DazazEngine.GUIStyle,System.String,DazazEngine.Rect&)"));
Call<void(void*, Rect*, GUIContent*, int32_t, Vector2*)>
    getCursorPixelPosition(STYLE_CALL("INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,DazazEngine.Rect&,"
                                      "DazazEngine.GUIContent,System.Int32,DazazEngine.Vector2&)"));
Call<int32_t(void*, Rect*, GUIContent*, Vector2*)>
    getCursorStringIndex(STYLE_CALL("INTERNAL_CALL_Internal_GetCursorStringIndex(System.IntPtr,DazazEngine.Rect&,"
                                    "DazazEngine.GUIContent,DazazEngine.Vector2&)"));
Call<int32_t(void*, System::String*, float)> getNumCharactersThatFit(
    STYLE_CALL("Internal_GetNumCharactersThatFitWithinWidth(System.IntPtr,System.String,System.Single)"));
Call<void(void*, GUIContent*, Vector2*)>
    calcSize(STYLE_CALL("Internal_CalcSize(System.IntPtr,DazazEngine.GUIContent,DazazEngine.Vector2&)"));
// Two Vector2 pointers follow the content: the first is the constraints going in, the second the
// result coming out. They have the same type, so swapping them would still compile.
Call<void(void*, GUIContent*, Vector2*, Vector2*)>
    calcSizeWithConstraints(STYLE_CALL("INTERNAL_CALL_Internal_CalcSizeWithConstraints(System.IntPtr,"
                                       "DazazEngine.GUIContent,DazazEngine.Vector2&,DazazEngine.Vector2&)"));
Call<float(void*, GUIContent*, float)>
    calcHeight(STYLE_CALL("Internal_CalcHeight(System.IntPtr,DazazEngine.GUIContent,System.Single)"));
Call<void(void*, GUIContent*, float*, float*)> calcMinMaxWidth(
    STYLE_CALL("Internal_CalcMinMaxWidth(System.IntPtr,DazazEngine.GUIContent,System.Single&,System.Single&)"));
Call<float(void*)> getLineHeight(STYLE_CALL("Internal_GetLineHeight(System.IntPtr)"));
Call<float()> getCursorFlashOffset(STYLE_CALL("Internal_GetCursorFlashOffset()"));
#undef STYLE_CALL
} // namespace GUIStyleCalls

namespace
{
// The base finalisation runs even when the clean-up raises; the exception is
// raised again afterwards.
template <typename Cleanup> void FinalizeAfter(System::Object* self, Cleanup cleanup)
{
    // Holds the exception across the base call, since a bare rethrow would be possible only inside
    // the catch block. It stays null when the clean-up succeeds, and then nothing is raised at the
    // end.
    std::exception_ptr failure;
    try
    {
        cleanup();
    }
    catch (...)
    {
        // Catches everything, whatever its type, so no kind of exception can skip the base
        // finalisation below.
        failure = std::current_exception();
    }
    // The qualified name calls the base version directly, without virtual dispatch, so an
    // overriding finaliser cannot be entered again from here.
    self->System::Object::FinalizeImpl();
    if (failure)
        std::rethrow_exception(failure);
}
} // namespace

// A state made this way asks the engine for an object of its own through Init. It is the
// counterpart of the wrapped states below, which receive an existing pointer.
GUIStyleState::GUIStyleState()
{
    GUIStyleStateCalls::init(this);
}
// Builds a wrapper around a state pointer that was obtained from the style. Each call makes a new
// wrapper; GUIStyle::CachedState is what keeps one per slot.
GUIStyleState* GUIStyleState::WrapStyleState(GUIStyle* style, System::IntPtr source)
{
    GUIStyleState* state = ro2ded::New<GUIStyleState>(style, source);
    // Stores the texture in a registered field of the wrapper as well. The getter does not read
    // this field but asks the engine each time.
    state->m_Background = state->GetBackgroundInternal();
    return state;
}
// Differs from WrapStyleState only in the call that reads the background.
// InternalOnAfterDeserialize goes through here for all eight states.
GUIStyleState* GUIStyleState::WrapStyleStateFromDeserialization(GUIStyle* style, System::IntPtr source)
{
    GUIStyleState* state = ro2ded::New<GUIStyleState>(style, source);
    state->m_Background = state->GetBackgroundInternalFromDeserialization();
    return state;
}
Texture2D* GUIStyleState::get_background()
{
    return GetBackgroundInternal();
}
void GUIStyleState::set_background(Texture2D* value)
{
    // The engine is told first, so if this call raises, m_Background still holds the previous
    // texture.
    GUIStyleStateCalls::setBackground(this, value);
    m_Background = value;
}
Color GUIStyleState::get_textColor()
{
    // The call writes its result through the pointer, so the colour starts zeroed and is returned
    // by value.
    Color color{};
    GUIStyleStateCalls::getTextColor(this, &color);
    return color;
}
void GUIStyleState::set_textColor(Color value)
{
    // Passes the address of the by-value parameter, which lives only until this method returns.
    GUIStyleStateCalls::setTextColor(this, &value);
}
Texture2D* GUIStyleState::GetBackgroundInternal()
{
    return GUIStyleStateCalls::getBackground(this);
}
Texture2D* GUIStyleState::GetBackgroundInternalFromDeserialization()
{
    return GUIStyleStateCalls::getBackgroundFromDeserialization(this);
}
// Cleans up the engine side only for a state without a source style. For a wrapped state the
// pointer came from the style, whose own finaliser does the clean-up, so cleaning up here too
// would release it from two places. The base finalisation runs in either case.
void GUIStyleState::GUIStyleStateFinalize()
{
    FinalizeAfter(this,
                  [this]
                  {
                      if (m_SourceStyle == nullptr)
                          GUIStyleStateCalls::cleanup(this);
                  });
}

void GUIStyleState::DefineClass(ro2ded::ClassBuilder<GUIStyleState>& c)
{
    // The strings are the names under which managed code and the runtime find these members, so
    // renaming a C++ member must not change them. The finaliser takes effect through the Override
    // on FinalizeSlot, not through its C++ name.
    c.Name(kEngineAssembly, kEngineNamespace, "GUIStyleState")
        .Field("m_Ptr", &GUIStyleState::m_Ptr, ro2ded::kFieldPrivate)
        .Field("m_SourceStyle", &GUIStyleState::m_SourceStyle, ro2ded::kFieldPrivate)
        .Field("m_Background", &GUIStyleState::m_Background, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_background", &GUIStyleState::get_background)
        .Method("set_background", &GUIStyleState::set_background)
        .Method("get_textColor", &GUIStyleState::get_textColor)
        .Method("set_textColor", &GUIStyleState::set_textColor)
        .Override(System::Object::FinalizeSlot, &GUIStyleState::GUIStyleStateFinalize);
}

GUIStyle::GUIStyle()
{
    GUIStyleCalls::init(this);
}
// Hands the other style to InitCopy as it is. No cached wrapper is copied in this body, so nothing
// here shares a state or offset wrapper between the two styles.
GUIStyle::GUIStyle(GUIStyle* other)
{
    GUIStyleCalls::initCopy(this, other);
}
System::String* GUIStyle::get_name()
{
    return GUIStyleCalls::getName(this);
}
void GUIStyle::set_name(System::String* value)
{
    GUIStyleCalls::setName(this, value);
}
// Asks the engine for the pointer of one state slot and wraps it with this style as the source.
// The index follows the order listed in InternalOnAfterDeserialize, for example 0 for m_Normal and
// 4 for m_OnNormal.
GUIStyleState* GUIStyle::GetStyleState(int32_t index)
{
    System::IntPtr ptr{};
    GUIStyleCalls::getStyleStatePtr(this, index, &ptr);
    return GUIStyleState::WrapStyleState(this, ptr);
}
void GUIStyle::AssignStyleState(int32_t index, System::IntPtr source)
{
    GUIStyleCalls::assignStyleState(this, index, source.m_value);
}
// Returns only the raw pointer; CachedOffset turns it into a RectOffset that knows this style as
// its owner.
System::IntPtr GUIStyle::GetRectOffsetPtr(int32_t index)
{
    System::IntPtr ptr{};
    GUIStyleCalls::getRectOffsetPtr(this, index, &ptr);
    return ptr;
}
void GUIStyle::AssignRectOffset(int32_t index, System::IntPtr source)
{
    GUIStyleCalls::assignRectOffset(this, index, source.m_value);
}

// Writes a getter and a setter that forward to the call table without keeping a copy.
// STYLE_FIELD(float, fixedWidth, getFixedWidth, setFixedWidth), for example, gives get_fixedWidth
// and set_fixedWidth. It suits only types passed by value; the Vector2 properties need an address
// and are written out below.
#define STYLE_FIELD(Type, name, getter, setter)                                                                        \
    Type GUIStyle::get_##name()                                                                                        \
    {                                                                                                                  \
        return GUIStyleCalls::getter(this);                                                                            \
    }                                                                                                                  \
    void GUIStyle::set_##name(Type value)                                                                              \
    {                                                                                                                  \
        GUIStyleCalls::setter(this, value);                                                                            \
    }
// Enum-like properties use int32_t here, and their setters go through checked entries:
// imagePosition carries the range 0 to 3 and clipping 0 to 1. The bool properties and fontSize use
// plain entries without a constraint.
STYLE_FIELD(int32_t, imagePosition, getImagePosition, setImagePosition)
STYLE_FIELD(int32_t, alignment, getAlignment, setAlignment)
STYLE_FIELD(bool, wordWrap, getWordWrap, setWordWrap)
STYLE_FIELD(int32_t, clipping, getClipping, setClipping)
STYLE_FIELD(float, fixedWidth, getFixedWidth, setFixedWidth)
STYLE_FIELD(float, fixedHeight, getFixedHeight, setFixedHeight)
STYLE_FIELD(bool, stretchWidth, getStretchWidth, setStretchWidth)
STYLE_FIELD(bool, stretchHeight, getStretchHeight, setStretchHeight)
STYLE_FIELD(int32_t, fontSize, getFontSize, setFontSize)
STYLE_FIELD(int32_t, fontStyle, getFontStyle, setFontStyle)
STYLE_FIELD(bool, richText, getRichText, setRichText)
#undef STYLE_FIELD

Vector2 GUIStyle::get_contentOffset()
{
    // Zeroed first because the engine fills it through the pointer, as in the other Vector2
    // getters and measuring methods below.
    Vector2 value{};
    GUIStyleCalls::getContentOffset(this, &value);
    return value;
}
void GUIStyle::set_contentOffset(Vector2 value)
{
    GUIStyleCalls::setContentOffset(this, &value);
}
Vector2 GUIStyle::get_Internal_clipOffset()
{
    Vector2 value{};
    GUIStyleCalls::getClipOffset(this, &value);
    return value;
}
void GUIStyle::set_Internal_clipOffset(Vector2 value)
{
    // Uses a checked entry whose constraint asks for a finite vector, as set_contentOffset does.
    GUIStyleCalls::setClipOffset(this, &value);
}

Font* GUIStyle::get_font()
{
    return GUIStyleCalls::getFont(this);
}
// Updates the engine first and the managed field second, in the same order as set_background. The
// field is registered with the class, while get_font reads the engine and not the field.
void GUIStyle::set_font(Font* value)
{
    GUIStyleCalls::setFont(this, value);
    m_FontInternal = value;
}
// Reads the font through the entry meant for the loading thread. InternalOnAfterDeserialize uses
// it to fill m_FontInternal, where get_font would take the ordinary entry.
Font* GUIStyle::GetFontInternalDuringLoadingThread()
{
    return GUIStyleCalls::getFontDuringLoading(this);
}
// The overloads with four flags all end in the GUIContent one: this one supplies GUIContent::None,
// and the text and image ones wrap their argument with GUIContent::Temp.
void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Draw(position, GUIContent::None(), isHover, isActive, on, hasKeyboardFocus);
}
void GUIStyle::Draw(Rect position, System::String* text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Draw(position, GUIContent::Temp(text), isHover, isActive, on, hasKeyboardFocus);
}
void GUIStyle::Draw(Rect position, Texture* image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Draw(position, GUIContent::Temp(image), isHover, isActive, on, hasKeyboardFocus);
}
void GUIStyle::Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    // The struct is filled by position, so its members must stay in this order: pointer,
    // rectangle, then the four flags. Swapping two flags would still compile but draw the wrong
    // look.
    Internal_DrawArguments args{m_Ptr, position, isHover, isActive, on, hasKeyboardFocus};
    GUIStyleCalls::draw(content, &args);
}
// Takes a control id in place of explicit hover, active and focus flags, and passes that id on to
// the engine with the on flag.
void GUIStyle::Draw(Rect position, GUIContent* content, int32_t controlID, bool on)
{
    if (content == nullptr)
    {
        // Null content is reported in the log and the draw is skipped, so the caller carries on
        // without an exception from here.
        Debug::DebugLogError(System::String::New("Style.Draw may not be called with GUIContent that is null."));
        return;
    }
    GUIStyleCalls::draw2(m_Ptr.m_value, &position, content, controlID, on);
}
void GUIStyle::DrawPrefixLabel(Rect position, GUIContent* content, int32_t controlID)
{
    // The last argument is fixed to false, so callers of this method have no say in it.
    GUIStyleCalls::drawPrefixLabel(m_Ptr.m_value, &position, content, controlID, false);
}
void GUIStyle::DrawWithTextSelection(Rect position, GUIContent* content, bool isHover, bool isActive, bool on,
                                     bool hasKeyboardFocus, bool drawSelectionAsComposition,
                                     int32_t firstSelectedCharacter, int32_t lastSelectedCharacter, Color cursorColor,
                                     Color selectionColor)
{
    // The member order differs from the parameter order: both character indices and both colours
    // come before the flags. As the struct is filled by position, a new member has to be added at
    // the matching place here. The int, Color and bool groups each hold neighbours of one type,
    // which the compiler would not catch if swapped.
    Internal_DrawWithTextSelectionArguments args{
        m_Ptr,    position, firstSelectedCharacter, lastSelectedCharacter,     cursorColor, selectionColor, isHover,
        isActive, on,       hasKeyboardFocus,       drawSelectionAsComposition};
    GUIStyleCalls::drawWithTextSelection(content, &args);
}
void GUIStyle::DrawCursor(Rect position, GUIContent* content, int32_t pos, Color cursorColor)
{
    GUIStyleCalls::drawCursor(m_Ptr.m_value, &position, content, pos, &cursorColor);
}
// Tells whether a blinking cursor is in its visible half. With speed 2, 4.5 seconds leave a
// remainder of 0.5, and 0.5 / 2 = 0.25 is visible, while 5 seconds give 1 / 2 = 0.5, which is
// hidden because the limit is excluded. A speed of zero means no blinking, and testing it first
// keeps zero out of the division.
bool GUIStyle::CursorVisible(float sinceOrigin, float speed)
{
    return speed == 0.0f || std::fmod(sinceOrigin, speed) / speed < 0.5f;
}
// Expresses blinking as a colour: the skin's cursor colour in the visible half, a fully
// transparent one in the other. Callers can therefore draw the cursor unconditionally and need no
// branch for the hidden phase.
Color GUIStyle::CursorBlinkColor()
{
    GUISettings* settings = ro2ded::NullCheck(GUI::GUIGetSkin())->get_settings();
    // The flash offset is subtracted so that the blink phase counts from that moment and not from
    // start-up. With the clock at 10.25, an offset of 10 and a speed of 1, the remainder is 0.25
    // and the cursor shows.
    const float since = Time::get_realtimeSinceStartup() - Internal_GetCursorFlashOffset();
    return CursorVisible(since, settings->get_cursorFlashSpeed()) ? settings->get_cursorColor()
                                                                  : Color{0.0f, 0.0f, 0.0f, 0.0f};
}
float GUIStyle::Internal_GetCursorFlashOffset()
{
    return GUIStyleCalls::getCursorFlashOffset();
}
// The third parameter is unnamed and has no effect; it only keeps this signature apart from the
// overload that takes a colour.
void GUIStyle::DrawCursor(Rect position, GUIContent* content, int32_t, int32_t character)
{
    Event* event = Event::get_current();
    // Draws only during a repaint event. Without a current event, or during input and layout
    // events, the call does nothing.
    if (event == nullptr || event->get_type() != EventType::Repaint)
        return;
    DrawCursor(position, content, character, CursorBlinkColor());
}
// Works out colours and flags from the current GUI state and passes them to the full overload. It
// reads the current skin and the current event, so it has to be called while both are set. Unlike
// DrawCursor, it does not test for a repaint event itself.
void GUIStyle::DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlID,
                                     int32_t firstSelectedCharacter, int32_t lastSelectedCharacter,
                                     bool drawSelectionAsComposition)
{
    const Color cursor = CursorBlinkColor();
    const Color selection = ro2ded::NullCheck(GUI::GUIGetSkin())->get_settings()->get_selectionColor();
    // Hover depends only on the mouse position lying in the rectangle, whichever control is hot.
    const bool hover = position.RectContains(ro2ded::NullCheck(Event::get_current())->get_mousePosition());
    const bool active = controlID == GUIUtility::get_hotControl();
    // Owning the keyboard is not enough: the static showKeyboardFocus must also be true, so
    // turning it off removes the focused look from every style drawn this way.
    const bool focus = controlID == GUIUtility::get_keyboardControl() && showKeyboardFocus;
    // The constant false is the on flag, so text drawn through this overload is passed as being
    // off.
    DrawWithTextSelection(position, content, hover, active, false, focus, drawSelectionAsComposition,
                          firstSelectedCharacter, lastSelectedCharacter, cursor, selection);
}
void GUIStyle::SetMouseTooltip(System::String* tooltip, Rect screenRect)
{
    GUIStyleCalls::setMouseTooltip(this, tooltip, &screenRect);
}
// Maps a character index to a pixel position; GetCursorStringIndex goes the other way. Both need
// the same rectangle and content that were used for drawing, or the answers will not match what is
// on screen.
Vector2 GUIStyle::GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex)
{
    Vector2 result{};
    GUIStyleCalls::getCursorPixelPosition(m_Ptr.m_value, &position, content, cursorStringIndex, &result);
    return result;
}
int32_t GUIStyle::GetCursorStringIndex(Rect position, GUIContent* content, Vector2 cursorPixelPosition)
{
    return GUIStyleCalls::getCursorStringIndex(m_Ptr.m_value, &position, content, &cursorPixelPosition);
}
int32_t GUIStyle::GetNumCharactersThatFitWithinWidth(System::String* text, float width)
{
    // Takes a plain string and not a GUIContent, so the caller gives only text and a width.
    return GUIStyleCalls::getNumCharactersThatFit(m_Ptr.m_value, text, width);
}
Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    Vector2 result{};
    GUIStyleCalls::calcSize(m_Ptr.m_value, content, &result);
    return result;
}
Vector2 GUIStyle::CalcSizeWithConstraints(GUIContent* content, Vector2 constraints)
{
    Vector2 result{};
    // The constraints go before the result, in the order that the call table sets.
    GUIStyleCalls::calcSizeWithConstraints(m_Ptr.m_value, content, &constraints, &result);
    return result;
}
float GUIStyle::CalcHeight(GUIContent* content, float width)
{
    return GUIStyleCalls::calcHeight(m_Ptr.m_value, content, width);
}
void GUIStyle::CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth)
{
    // The references become pointers for the engine to write through, so both results reach the
    // caller's variables directly.
    GUIStyleCalls::calcMinMaxWidth(m_Ptr.m_value, content, &minWidth, &maxWidth);
}
float GUIStyle::get_lineHeight()
{
    // Rounds to a whole number in the current rounding mode. In the default mode halves go to the
    // even neighbour, so 15.5 gives 16 and 16.5 also gives 16.
    return std::nearbyint(GUIStyleCalls::getLineHeight(m_Ptr.m_value));
}
// The height follows the width only when text can wrap. A non-zero fixed height settles it at
// once, and image position 2 is ImageOnly, where there is no text to wrap.
bool GUIStyle::get_isHeightDependantOnWidth()
{
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != 2;
}
// Turns a content size into an outer size, axis by axis. A non-zero fixed size wins and is used as
// it is, without padding or rounding; otherwise the padding is added and the sum rounded up.
// Content 50.5 wide with paddings of 4 and 4 gives 58.5, so 59, while a fixed width of 40 gives 40
// whatever the content.
Vector2 GUIStyle::CalcScreenSize(Vector2 contentSize)
{
    RectOffset* padding = get_padding();
    const float fixedWidth = get_fixedWidth(), fixedHeight = get_fixedHeight();
    return Vector2{
        fixedWidth != 0.0f ? fixedWidth
                           : std::ceil(contentSize.x + float(padding->get_left()) + float(padding->get_right())),
        fixedHeight != 0.0f ? fixedHeight
                            : std::ceil(contentSize.y + float(padding->get_top()) + float(padding->get_bottom()))};
}
System::String* GUIStyle::GUIStyleToString()
{
    System::String* name = get_name();
    // A null name becomes an empty one, which gives GUIStyle '' and avoids reading through the
    // null pointer.
    return System::String::New("GUIStyle '" + (name != nullptr ? name->ToUtf8() : std::string()) + "'");
}
// Turns a style name into a style by looking it up in the current skin, so the result depends on
// which skin is set at the time of the call.
GUIStyle* GUIStyle::op_Implicit(System::String* str)
{
    GUISkin* current = GUISkin::current;
    // The skin is tested with the engine's own object check and not with a pointer comparison.
    // When the check fails, the mistake is logged and the error style is returned, so the caller
    // still gets the result of get_error to draw with.
    if (!DazazEngine::Object::ObjectToBool(current))
    {
        Debug::DebugLogError(System::String::New("Unable to use a named GUIStyle without a current skin. Most likely "
                                                 "you need to move your GUIStyle initialization code to OnGUI"));
        return GUISkin::get_error();
    }
    return current->GetStyle(str);
}
GUIStyle* GUIStyle::get_none()
{
    // Made on the first request and then shared, so a change to the returned style is seen by
    // everyone who uses it.
    if (s_None == nullptr)
        s_None = ro2ded::New<GUIStyle>();
    return s_None;
}
// Takes the field by reference so that the new wrapper is stored in the style itself. Later calls
// return the same wrapper and ask the engine for no new pointer. The index must belong to the
// field, or the wrapper of one state would stay cached under another.
GUIStyleState* GUIStyle::CachedState(GUIStyleState*& field, int32_t index)
{
    if (field == nullptr)
        field = GetStyleState(index);
    return field;
}
// Assigns through the engine only and leaves the cached wrapper field alone, so a later getter
// does not return the object that was passed in here.
void GUIStyle::SetState(int32_t index, GUIStyleState* value)
{
    AssignStyleState(index, ro2ded::NullCheck(value)->m_Ptr);
}
// Same pattern as CachedState, for the offsets. The style is passed to the new RectOffset along
// with the pointer, cast to System::Object* to select the constructor's owner parameter.
RectOffset* GUIStyle::CachedOffset(RectOffset*& field, int32_t index)
{
    if (field == nullptr)
        field = ro2ded::New<RectOffset>(static_cast<System::Object*>(this), GetRectOffsetPtr(index));
    return field;
}
void GUIStyle::SetOffset(int32_t index, RectOffset* value)
{
    // As with SetState, only the pointer of the given offset goes to the engine, and the cached
    // RectOffset field is not replaced.
    AssignRectOffset(index, ro2ded::NullCheck(value)->m_Ptr);
}
// Fills the font and all eight states at once, with the calls meant for loading, where the getters
// would otherwise create the states on demand. It assigns without a null test, so wrappers cached
// earlier are replaced.
void GUIStyle::InternalOnAfterDeserialize()
{
    m_FontInternal = GetFontInternalDuringLoadingThread();
    // The position in this array is the engine's state index, so the order must not change: 0 to 3
    // are the plain states and 4 to 7 their On versions. With i = 5, for example, the pointer of
    // slot 5 ends up in m_OnHover.
    GUIStyleState** const states[] = {&m_Normal,   &m_Hover,   &m_Active,   &m_Focused,
                                      &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
    for (int32_t i = 0; i < 8; ++i)
    {
        System::IntPtr ptr{};
        // Calls the engine directly because GetStyleState would wrap the pointer with the ordinary
        // background read.
        GUIStyleCalls::getStyleStatePtr(this, i, &ptr);
        *states[i] = GUIStyleState::WrapStyleStateFromDeserialization(this, ptr);
    }
}

void GUIStyle::GUIStyleFinalize()
{
    // The clean-up has no condition here, unlike the one for GUIStyleState, because a style has no
    // source style to leave it to.
    FinalizeAfter(this, [this] { GUIStyleCalls::cleanup(this); });
}

void GUIStyle::DefineClass(ro2ded::ClassBuilder<GUIStyle>& c)
{
    using S = GUIStyle;
    using Flags4 = void (S::*)(Rect, GUIContent*, bool, bool, bool, bool);
    // Fields appear here so that the runtime knows the references the style holds, such as its
    // cached wrappers and font. Overloaded methods need a static_cast to pick one signature, and
    // each Draw entry registers a different one under the same name. A new overload stays unknown
    // to managed callers until it gets its own entry. ToString and the finaliser are installed
    // through their slots at the end.
    c.Name(kEngineAssembly, kEngineNamespace, "GUIStyle")
        .Field("m_Ptr", &S::m_Ptr, ro2ded::kFieldPrivate)
        .Field("m_Normal", &S::m_Normal, ro2ded::kFieldPrivate)
        .Field("m_Hover", &S::m_Hover, ro2ded::kFieldPrivate)
        .Field("m_Active", &S::m_Active, ro2ded::kFieldPrivate)
        .Field("m_Focused", &S::m_Focused, ro2ded::kFieldPrivate)
        .Field("m_OnNormal", &S::m_OnNormal, ro2ded::kFieldPrivate)
        .Field("m_OnHover", &S::m_OnHover, ro2ded::kFieldPrivate)
        .Field("m_OnActive", &S::m_OnActive, ro2ded::kFieldPrivate)
        .Field("m_OnFocused", &S::m_OnFocused, ro2ded::kFieldPrivate)
        .Field("m_Border", &S::m_Border, ro2ded::kFieldPrivate)
        .Field("m_Padding", &S::m_Padding, ro2ded::kFieldPrivate)
        .Field("m_Margin", &S::m_Margin, ro2ded::kFieldPrivate)
        .Field("m_Overflow", &S::m_Overflow, ro2ded::kFieldPrivate)
        .Field("m_FontInternal", &S::m_FontInternal, ro2ded::kFieldPrivate)
        .StaticField("showKeyboardFocus", &S::showKeyboardFocus)
        .StaticField("s_None", &S::s_None, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<GUIStyle*>()
        .Method("InternalOnAfterDeserialize", &S::InternalOnAfterDeserialize)
        .Method("get_name", &S::get_name)
        .Method("set_name", &S::set_name)
        .Method("get_normal", &S::get_normal)
        .Method("set_normal", &S::set_normal)
        .Method("get_hover", &S::get_hover)
        .Method("set_hover", &S::set_hover)
        .Method("get_active", &S::get_active)
        .Method("set_active", &S::set_active)
        .Method("get_focused", &S::get_focused)
        .Method("set_focused", &S::set_focused)
        .Method("get_onNormal", &S::get_onNormal)
        .Method("set_onNormal", &S::set_onNormal)
        .Method("get_onHover", &S::get_onHover)
        .Method("set_onHover", &S::set_onHover)
        .Method("get_onActive", &S::get_onActive)
        .Method("set_onActive", &S::set_onActive)
        .Method("get_onFocused", &S::get_onFocused)
        .Method("set_onFocused", &S::set_onFocused)
        .Method("get_border", &S::get_border)
        .Method("set_border", &S::set_border)
        .Method("get_margin", &S::get_margin)
        .Method("set_margin", &S::set_margin)
        .Method("get_padding", &S::get_padding)
        .Method("set_padding", &S::set_padding)
        .Method("get_overflow", &S::get_overflow)
        .Method("set_overflow", &S::set_overflow)
        .Method("get_imagePosition", &S::get_imagePosition)
        .Method("set_imagePosition", &S::set_imagePosition)
        .Method("get_alignment", &S::get_alignment)
        .Method("set_alignment", &S::set_alignment)
        .Method("get_wordWrap", &S::get_wordWrap)
        .Method("set_wordWrap", &S::set_wordWrap)
        .Method("get_clipping", &S::get_clipping)
        .Method("set_clipping", &S::set_clipping)
        .Method("get_contentOffset", &S::get_contentOffset)
        .Method("set_contentOffset", &S::set_contentOffset)
        .Method("get_clipOffset", &S::get_clipOffset)
        .Method("set_clipOffset", &S::set_clipOffset)
        .Method("get_Internal_clipOffset", &S::get_Internal_clipOffset)
        .Method("set_Internal_clipOffset", &S::set_Internal_clipOffset)
        .Method("get_fixedWidth", &S::get_fixedWidth)
        .Method("set_fixedWidth", &S::set_fixedWidth)
        .Method("get_fixedHeight", &S::get_fixedHeight)
        .Method("set_fixedHeight", &S::set_fixedHeight)
        .Method("get_stretchWidth", &S::get_stretchWidth)
        .Method("set_stretchWidth", &S::set_stretchWidth)
        .Method("get_stretchHeight", &S::get_stretchHeight)
        .Method("set_stretchHeight", &S::set_stretchHeight)
        .Method("get_fontSize", &S::get_fontSize)
        .Method("set_fontSize", &S::set_fontSize)
        .Method("get_fontStyle", &S::get_fontStyle)
        .Method("set_fontStyle", &S::set_fontStyle)
        .Method("get_richText", &S::get_richText)
        .Method("set_richText", &S::set_richText)
        .Method("get_font", &S::get_font)
        .Method("set_font", &S::set_font)
        .Method("get_lineHeight", &S::get_lineHeight)
        .Method("get_isHeightDependantOnWidth", &S::get_isHeightDependantOnWidth)
        .Method("Draw", static_cast<void (S::*)(Rect, bool, bool, bool, bool)>(&S::Draw))
        .Method("Draw", static_cast<void (S::*)(Rect, System::String*, bool, bool, bool, bool)>(&S::Draw))
        .Method("Draw", static_cast<void (S::*)(Rect, Texture*, bool, bool, bool, bool)>(&S::Draw))
        .Method("Draw", static_cast<Flags4>(&S::Draw))
        .Method("Draw", static_cast<void (S::*)(Rect, GUIContent*, int32_t)>(&S::Draw))
        .Method("Draw", static_cast<void (S::*)(Rect, GUIContent*, int32_t, bool)>(&S::Draw))
        .Method("DrawCursor", static_cast<void (S::*)(Rect, GUIContent*, int32_t, int32_t)>(&S::DrawCursor))
        .Method("DrawWithTextSelection",
                static_cast<void (S::*)(Rect, GUIContent*, int32_t, int32_t, int32_t, bool)>(&S::DrawWithTextSelection))
        .Method("DrawWithTextSelection",
                static_cast<void (S::*)(Rect, GUIContent*, int32_t, int32_t, int32_t)>(&S::DrawWithTextSelection))
        .Method("SetMouseTooltip", &S::SetMouseTooltip)
        .Method("GetCursorPixelPosition", &S::GetCursorPixelPosition)
        .Method("GetCursorStringIndex", &S::GetCursorStringIndex)
        .Method("GetNumCharactersThatFitWithinWidth", &S::GetNumCharactersThatFitWithinWidth)
        .Method("CalcSize", &S::CalcSize)
        .Method("CalcSizeWithConstraints", &S::CalcSizeWithConstraints)
        .Method("CalcScreenSize", &S::CalcScreenSize)
        .Method("CalcHeight", &S::CalcHeight)
        .Method("CalcMinMaxWidth", &S::CalcMinMaxWidth)
        .Method("op_Implicit", &S::op_Implicit)
        .Method("get_none", &S::get_none)
        .Method("ClearStaticState", &S::ClearStaticState)
        .Override(System::Object::ToStringSlot, &S::GUIStyleToString)
        .Override(System::Object::FinalizeSlot, &S::GUIStyleFinalize);
}
} // namespace DazazEngine
