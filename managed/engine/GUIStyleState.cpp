#include "managed/engine/GUIStyleState.h"

#include <exception>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
namespace GUIStyleStateCalls
{
template <typename F> using Call = ro2ded::InternalCall<F>;
#define STATE_CALL(name) "DazazEngine.GUIStyleState::" name
Call<void(GUIStyleState*)> init(STATE_CALL("Init()"));
Call<void(GUIStyleState*)> cleanup(STATE_CALL("Cleanup()"));
Call<void(GUIStyleState*, Texture2D*)> setBackground(STATE_CALL("SetBackgroundInternal(DazazEngine.Texture2D)"));
Call<Texture2D*(GUIStyleState*)> getBackground(STATE_CALL("GetBackgroundInternal()"));
Call<Texture2D*(GUIStyleState*)>
    getBackgroundFromDeserialization(STATE_CALL("GetBackgroundInternalFromDeserialization()"));
Call<void(GUIStyleState*, Color*)> getTextColor(STATE_CALL("INTERNAL_get_textColor(DazazEngine.Color&)"));
Call<void(GUIStyleState*, Color*)> setTextColor(STATE_CALL("INTERNAL_set_textColor(DazazEngine.Color&)"));
#undef STATE_CALL
} // namespace GUIStyleStateCalls

namespace GUIStyleCalls
{
template <typename F> using Call = ro2ded::InternalCall<F>;
#define STYLE_CALL(name) "DazazEngine.GUIStyle::" name
Call<void(GUIStyle*)> init(STYLE_CALL("Init()"));
Call<void(GUIStyle*, GUIStyle*)> initCopy(STYLE_CALL("InitCopy(DazazEngine.GUIStyle)"));
Call<void(GUIStyle*)> cleanup(STYLE_CALL("Cleanup()"));
Call<System::String*(GUIStyle*)> getName(STYLE_CALL("get_name()"));
Call<void(GUIStyle*, System::String*)> setName(STYLE_CALL("set_name(System.String)"));
Call<void(GUIStyle*, int32_t, System::IntPtr*)>
    getStyleStatePtr(STYLE_CALL("INTERNAL_CALL_GetStyleStatePtr(DazazEngine.GUIStyle,System.Int32,System.IntPtr&)"));
Call<void(GUIStyle*, int32_t, void*)> assignStyleState(STYLE_CALL("AssignStyleState(System.Int32,System.IntPtr)"));
Call<void(GUIStyle*, int32_t, System::IntPtr*)>
    getRectOffsetPtr(STYLE_CALL("INTERNAL_CALL_GetRectOffsetPtr(DazazEngine.GUIStyle,System.Int32,System.IntPtr&)"));
Call<void(GUIStyle*, int32_t, void*)> assignRectOffset(STYLE_CALL("AssignRectOffset(System.Int32,System.IntPtr)"));
Call<int32_t(GUIStyle*)> getImagePosition(STYLE_CALL("get_imagePosition()"));
Call<void(GUIStyle*, int32_t)> setImagePosition(STYLE_CALL("set_imagePosition(System.Int32)"));
Call<int32_t(GUIStyle*)> getAlignment(STYLE_CALL("get_alignment()"));
Call<void(GUIStyle*, int32_t)> setAlignment(STYLE_CALL("set_alignment(DazazEngine.TextAnchor)"));
Call<bool(GUIStyle*)> getWordWrap(STYLE_CALL("get_wordWrap()"));
Call<void(GUIStyle*, bool)> setWordWrap(STYLE_CALL("set_wordWrap(System.Boolean)"));
Call<int32_t(GUIStyle*)> getClipping(STYLE_CALL("get_clipping()"));
Call<void(GUIStyle*, int32_t)> setClipping(STYLE_CALL("set_clipping(System.Int32)"));
Call<void(GUIStyle*, Vector2*)> getContentOffset(STYLE_CALL("INTERNAL_get_contentOffset(DazazEngine.Vector2&)"));
Call<void(GUIStyle*, Vector2*)> setContentOffset(STYLE_CALL("INTERNAL_set_contentOffset(DazazEngine.Vector2&)"));
Call<void(GUIStyle*, Vector2*)> getClipOffset(STYLE_CALL("INTERNAL_get_Internal_clipOffset(DazazEngine.Vector2&)"));
Call<void(GUIStyle*, Vector2*)> setClipOffset(STYLE_CALL("INTERNAL_set_Internal_clipOffset(DazazEngine.Vector2&)"));
Call<float(GUIStyle*)> getFixedWidth(STYLE_CALL("get_fixedWidth()"));
Call<void(GUIStyle*, float)> setFixedWidth(STYLE_CALL("set_fixedWidth(System.Single)"));
Call<float(GUIStyle*)> getFixedHeight(STYLE_CALL("get_fixedHeight()"));
Call<void(GUIStyle*, float)> setFixedHeight(STYLE_CALL("set_fixedHeight(System.Single)"));
Call<bool(GUIStyle*)> getStretchWidth(STYLE_CALL("get_stretchWidth()"));
Call<void(GUIStyle*, bool)> setStretchWidth(STYLE_CALL("set_stretchWidth(System.Boolean)"));
Call<bool(GUIStyle*)> getStretchHeight(STYLE_CALL("get_stretchHeight()"));
Call<void(GUIStyle*, bool)> setStretchHeight(STYLE_CALL("set_stretchHeight(System.Boolean)"));
Call<int32_t(GUIStyle*)> getFontSize(STYLE_CALL("get_fontSize()"));
Call<void(GUIStyle*, int32_t)> setFontSize(STYLE_CALL("set_fontSize(System.Int32)"));
Call<int32_t(GUIStyle*)> getFontStyle(STYLE_CALL("get_fontStyle()"));
Call<void(GUIStyle*, int32_t)> setFontStyle(STYLE_CALL("set_fontStyle(DazazEngine.FontStyle)"));
Call<bool(GUIStyle*)> getRichText(STYLE_CALL("get_richText()"));
Call<void(GUIStyle*, bool)> setRichText(STYLE_CALL("set_richText(System.Boolean)"));
#undef STYLE_CALL
} // namespace GUIStyleCalls

namespace
{
// The base finalisation runs even when the clean-up raises; the exception is
// raised again afterwards.
template <typename Cleanup> void FinalizeAfter(System::Object* self, Cleanup cleanup)
{
    std::exception_ptr failure;
    try
    {
        cleanup();
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    self->System::Object::FinalizeImpl();
    if (failure)
        std::rethrow_exception(failure);
}
} // namespace

GUIStyleState::GUIStyleState()
{
    GUIStyleStateCalls::init(this);
}
GUIStyleState* GUIStyleState::WrapStyleState(GUIStyle* style, System::IntPtr source)
{
    GUIStyleState* state = ro2ded::New<GUIStyleState>(style, source);
    state->m_Background = state->GetBackgroundInternal();
    return state;
}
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
    GUIStyleStateCalls::setBackground(this, value);
    m_Background = value;
}
Color GUIStyleState::get_textColor()
{
    Color color{};
    GUIStyleStateCalls::getTextColor(this, &color);
    return color;
}
void GUIStyleState::set_textColor(Color value)
{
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
    c.Name(kEngineAssembly, kEngineNamespace, "GUIStyleState")
        .Field("m_Ptr", &GUIStyleState::m_Ptr, ro2ded::kFieldPrivate)
        .Field("m_SourceStyle", &GUIStyleState::m_SourceStyle, ro2ded::kFieldPrivate)
        .Field("m_Background", &GUIStyleState::m_Background, ro2ded::kFieldPrivate)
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

#define STYLE_FIELD(Type, name, getter, setter)                                                                        \
    Type GUIStyle::get_##name()                                                                                        \
    {                                                                                                                  \
        return GUIStyleCalls::getter(this);                                                                            \
    }                                                                                                                  \
    void GUIStyle::set_##name(Type value)                                                                              \
    {                                                                                                                  \
        GUIStyleCalls::setter(this, value);                                                                            \
    }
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
    GUIStyleCalls::setClipOffset(this, &value);
}

void GUIStyle::GUIStyleFinalize()
{
    FinalizeAfter(this, [this] { GUIStyleCalls::cleanup(this); });
}

void GUIStyle::DefineClass(ro2ded::ClassBuilder<GUIStyle>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUIStyle")
        .Field("m_Ptr", &GUIStyle::m_Ptr, ro2ded::kFieldPrivate)
        .Method("get_name", &GUIStyle::get_name)
        .Method("set_name", &GUIStyle::set_name)
        .Method("get_wordWrap", &GUIStyle::get_wordWrap)
        .Method("set_wordWrap", &GUIStyle::set_wordWrap)
        .Method("get_fontSize", &GUIStyle::get_fontSize)
        .Method("set_fontSize", &GUIStyle::set_fontSize)
        .Override(System::Object::FinalizeSlot, &GUIStyle::GUIStyleFinalize);
}
} // namespace DazazEngine
