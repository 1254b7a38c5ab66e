// The GUI's control functions: labels, boxes and buttons, texture draws,
// toggles and button grids, sliders and scroll bars, groups and clip regions.
#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Event.h"
#include "managed/engine/Font.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUISlider.h"
#include "managed/engine/GUIStateObjectCache.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/GuiScrollRecord.h"
#include "managed/engine/Input.h"
#include "managed/engine/Object.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/TextEditor.h"
#include "managed/engine/Texture.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine
{
namespace GUIControlCalls
{
// The name is only a string, so the compiler can't check it against Sig. Parameter and return
// types must be kept in step by hand with the method each name refers to.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
Call<bool()> getEnabled("DazazEngine.GUI::get_enabled()");
Call<void(bool)> setEnabled("DazazEngine.GUI::set_enabled(System.Boolean)");
Call<int32_t()> getDepth("DazazEngine.GUI::get_depth()");
Call<void(int32_t)> setDepth("DazazEngine.GUI::set_depth(System.Int32)");
Call<void(System::String*)> setTooltip("DazazEngine.GUI::Internal_SetTooltip(System.String)");
Call<bool()> getUsePageScrollbars("DazazEngine.GUI::get_usePageScrollbars()");
Call<void()> repaintEditorWindow("DazazEngine.GUI::InternalRepaintEditorWindow()");
Call<bool()> getHasModalWindow("DazazEngine.GUIUtility::get_hasModalWindow()");
Call<bool()> getMouseUsed("DazazEngine.GUIUtility::get_mouseUsed()");
Call<void(bool)> setMouseUsed("DazazEngine.GUIUtility::set_mouseUsed(System.Boolean)");
} // namespace GUIControlCalls

namespace
{
// Raises when no event is current, so callers can use the result without a test. It asks again on
// every call, so a caller sees any change made to the event earlier in the pass.
Event* CurrentEvent()
{
    return ro2ded::NullCheck(Event::get_current());
}
// Looks at the raw event type, not at the type filtered for one control. It suits code that only
// draws.
bool IsRepaint()
{
    return CurrentEvent()->get_type() == EventType::Repaint;
}
// The current skin as the GUI's static field holds it (null raises).
GUISkin* Skin()
{
    // The static field is read directly here, while SkinStyle goes through GUIGetSkin() after
    // running the class initialiser.
    GUIUtility::GUIUtilityRequireGUIDepth();
    return ro2ded::NullCheck(GUI::s_Skin);
}
// Takes the getter as a member pointer, so the overloads without a style share one null check of
// the skin. The style itself is not checked here; a null one is left to the function that receives
// it.
GUIStyle* SkinStyle(GUIStyle* (GUISkin::*getter)())
{
    GUI::EnsureStatics();
    return (ro2ded::NullCheck(GUI::GUIGetSkin())->*getter)();
}
// The skin's style named after base's name plus suffix; null when missing.
GUIStyle* FindSuffixed(GUISkin* skin, GUIStyle* base, const char* suffix)
{
    // Nothing is put between the two parts: a base named "foo" with the suffix "bar" looks up
    // "foobar". FindButtonGridStyles relies on the null result to choose its fallbacks.
    return skin->FindStyle(System::String::New(ro2ded::NullCheck(base->get_name())->ToUtf8() + suffix));
}
// Builds the same name as FindSuffixed but asks GetStyle. The scroll bars use it because they have
// no fallback style for a missing part.
GUIStyle* GetSuffixed(GUISkin* skin, GUIStyle* base, const char* suffix)
{
    return skin->GetStyle(System::String::New(ro2ded::NullCheck(base->get_name())->ToUtf8() + suffix));
}
bool GetMouseUsed()
{
    return GUIControlCalls::getMouseUsed();
}
void SetMouseUsed(bool value)
{
    GUIControlCalls::setMouseUsed(value);
}

// A slider style with the metrics the handler reads.
struct SliderStyle : SliderStyleMetrics
{
    // Lets the draw callback get back from the plain metrics to the style they were read from.
    GUIStyle* style = nullptr;
    // Reads every metric once, at construction, so a later change to the style is not seen by a
    // running handler. The style is used unchecked; Slider tests for null before building one.
    explicit SliderStyle(GUIStyle* s) : style(s)
    {
        fixedWidth = s->get_fixedWidth();
        fixedHeight = s->get_fixedHeight();
        RectOffset* padding = s->get_padding();
        paddingLeft = padding->get_left();
        paddingRight = padding->get_right();
        paddingTop = padding->get_top();
        paddingBottom = padding->get_bottom();
    }
};

// The slider handler's view of the running GUI pass.
struct PassSliderServices final : GUISliderServices
{
    // Asks for the type as this control sees it, and fetches the current event anew each time, so
    // the handler notices when it has used the event itself.
    int32_t EventType(int32_t controlId) override { return int32_t(CurrentEvent()->GetTypeForControl(controlId)); }
    Vector2 MousePosition() override { return CurrentEvent()->get_mousePosition(); }
    void UseEvent() override { CurrentEvent()->Use(); }
    int32_t HotControl() override { return GUIUtility::get_hotControl(); }
    void SetHotControl(int32_t id) override { GUIUtility::set_hotControl(id); }
    SliderState* State(int32_t controlId) override
    {
        // The state lives in the cache under its type and control id, so a drag can carry on over
        // several events. The cast holds because the same type is requested from the cache.
        return static_cast<SliderState*>(
            GUIStateObjectCache::GetStateObject(System::Type::Of<SliderState>(), controlId));
    }
    void SetChanged() override { GUI::GUISetChanged(true); }
    bool UsePageScrollbars() override { return GUI::get_usePageScrollbars(); }
    void RequestRepaint() override { GUI::InternalRepaintEditorWindow(); }
    void Draw(const SliderStyleMetrics* style, Rect area, int32_t controlId) override
    {
        // The downcast is valid only because Slider hands the handler SliderStyle objects for both
        // the trough and the thumb. A handler given bare metrics must not use this service.
        static_cast<const SliderStyle*>(style)->style->Draw(area, GUIContent::None(), controlId, false);
    }
    System::DateTime Now() override { return System::DateTime::get_Now(); }
};

// std::clamp requires ordered bounds, which the callers can't promise when the content is smaller
// than its view. With lower 0 and upper -3, the value 5 gives -3 and the value -1 gives 0.
float ClampLowerFirst(float value, float lower, float upper)
{
    // The lower bound is tested first, so an upper bound below the lower one
    // wins for every value at or above the lower bound.
    if (value < lower)
        return lower;
    return value > upper ? upper : value;
}
} // namespace

// ---------------------------------------------------------------- utility

bool GUIUtility::get_hasModalWindow()
{
    return GUIControlCalls::getHasModalWindow();
}
bool GUIUtility::get_mouseUsed()
{
    return GetMouseUsed();
}
void GUIUtility::set_mouseUsed(bool value)
{
    SetMouseUsed(value);
}
int32_t GUIUtility::GetControlID(GUIContent* contents, int32_t focus)
{
    // The hash serves as the hint for the id. Content without text hashes to 0, so contents
    // holding just an image all give the same hint.
    return GetControlID(ro2ded::NullCheck(contents)->get_hash(), focus);
}
int32_t GUIUtility::GetControlID(GUIContent* contents, int32_t focus, Rect position)
{
    return GetControlID(ro2ded::NullCheck(contents)->get_hash(), focus, position);
}
System::Object* GUIUtility::GetStateObject(System::Type* t, int32_t controlID)
{
    return GUIStateObjectCache::GetStateObject(t, controlID);
}
System::Object* GUIUtility::QueryStateObject(System::Type* t, int32_t controlID)
{
    return GUIStateObjectCache::QueryStateObject(t, controlID);
}
Vector2 GUIUtility::GUIToScreenPoint(Vector2 guiPoint)
{
    // The result depends on the clip entries open at the time of the call, so it must be made
    // inside the same group or view that the point belongs to.
    return GUIClip::Unclip(guiPoint);
}
Vector2 GUIUtility::ScreenToGUIPoint(Vector2 screenPoint)
{
    return GUIClip::Clip(screenPoint);
}
Rect GUIUtility::ScreenToGUIRect(Rect screenRect)
{
    // Only the corner is converted; width and height are copied as they are.
    const Vector2 corner = ScreenToGUIPoint(Vector2{screenRect.m_XMin, screenRect.m_YMin});
    return Rect{corner.x, corner.y, screenRect.m_Width, screenRect.m_Height};
}
// Turns the GUI about a point given in GUI coordinates, on top of the matrix already set. The
// current matrix is saved first, because the identity replaces it while the pivot is converted.
void GUIUtility::RotateAroundPivot(float angle, Vector2 pivotPoint)
{
    const Matrix4x4 current = GUI::GUIGetMatrix();
    // The pivot is taken to the screen with the identity matrix in force.
    GUI::GUISetMatrix(Matrix4x4::Matrix4x4Identity());
    const Vector2 p = GUIClip::Unclip(pivotPoint);
    const Vector3 one{1.0f, 1.0f, 1.0f};
    // Read from right to left: the old matrix, a move of the pivot to the origin, the turn, and
    // the move back. With a pivot at (100, 50), that point goes to (0, 0), is unaffected by the
    // turn and returns to (100, 50). Swapping the two moves would turn about another point.
    const Matrix4x4 turned =
        Matrix4x4::Matrix4x4FromTRS(Vector3{p.x, p.y, 0.0f}, Quaternion::QuaternionEuler(0.0f, 0.0f, angle), one) *
        Matrix4x4::Matrix4x4FromTRS(Vector3{-p.x, -p.y, 0.0f}, Quaternion::QuaternionGetIdentity(), one) * current;
    GUI::GUISetMatrix(turned);
}
// Uses the same move, change and move back as RotateAroundPivot, with a scale in the middle. Depth
// keeps the factor 1.
void GUIUtility::ScaleAroundPivot(Vector2 scale, Vector2 pivotPoint)
{
    const Matrix4x4 current = GUI::GUIGetMatrix();
    // The pivot is converted while the current matrix is still in force; RotateAroundPivot sets
    // the identity before this step.
    const Vector2 p = GUIClip::Unclip(pivotPoint);
    const Matrix4x4 scaled = Matrix4x4::Matrix4x4FromTRS(Vector3{p.x, p.y, 0.0f}, Quaternion::QuaternionGetIdentity(),
                                                         Vector3{scale.x, scale.y, 1.0f}) *
                             Matrix4x4::Matrix4x4FromTRS(Vector3{-p.x, -p.y, 0.0f}, Quaternion::QuaternionGetIdentity(),
                                                         Vector3{1.0f, 1.0f, 1.0f}) *
                             current;
    GUI::GUISetMatrix(scaled);
}

// ---------------------------------------------------------------- state

bool GUI::get_enabled()
{
    return GUIControlCalls::getEnabled();
}
void GUI::set_enabled(bool value)
{
    GUIControlCalls::setEnabled(value);
}
int32_t GUI::get_depth()
{
    return GUIControlCalls::getDepth();
}
void GUI::set_depth(int32_t value)
{
    GUIControlCalls::setDepth(value);
}
void GUI::set_tooltip(System::String* value)
{
    EnsureStatics();
    Internal_SetTooltip(value);
}
void GUI::Internal_SetTooltip(System::String* value)
{
    GUIControlCalls::setTooltip(value);
}
bool GUI::get_usePageScrollbars()
{
    return GUIControlCalls::getUsePageScrollbars();
}
void GUI::InternalRepaintEditorWindow()
{
    GUIControlCalls::repaintEditorWindow();
}

// ---------------------------------------------------------------- labels, boxes, buttons

void GUI::Label(Rect position, System::String* text)
{
    // The text travels in the shared content that Temp refills, so it has to be drawn before the
    // next Temp for a string. Drawing happens inside this call, which keeps that rule.
    Label(position, GUIContent::Temp(text), SkinStyle(&GUISkin::get_label));
}
void GUI::Label(Rect position, GUIContent* content)
{
    Label(position, content, SkinStyle(&GUISkin::get_label));
}
void GUI::Label(Rect position, System::String* text, GUIStyle* style)
{
    Label(position, GUIContent::Temp(text), style);
}
// Both the text and image forms end here. The content goes to DoLabel unchecked, while a null
// style raises because its m_Ptr is read.
void GUI::Label(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    DoLabel(position, content, ro2ded::NullCheck(style)->m_Ptr);
}

void GUI::Box(Rect position, System::String* text)
{
    Box(position, GUIContent::Temp(text), SkinStyle(&GUISkin::get_box));
}
void GUI::Box(Rect position, GUIContent* content)
{
    Box(position, content, SkinStyle(&GUISkin::get_box));
}
void GUI::Box(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    EnsureStatics();
    // Taken in every event so the ids of one pass line up.
    const int32_t id = GUIUtility::GetControlID(boxHash, 2);
    if (IsRepaint())
        ro2ded::NullCheck(style)->Draw(position, content, id, false);
}

bool GUI::Button(Rect position, System::String* text)
{
    return Button(position, GUIContent::Temp(text), SkinStyle(&GUISkin::get_button));
}
bool GUI::Button(Rect position, GUIContent* content)
{
    return Button(position, content, SkinStyle(&GUISkin::get_button));
}
// The result is what DoButton reports for this event. No control id is taken in this function,
// unlike in DoRepeatButton.
bool GUI::Button(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoButton(position, content, ro2ded::NullCheck(style)->m_Ptr);
}

bool GUI::RepeatButton(Rect position, System::String* text)
{
    return RepeatButton(position, GUIContent::Temp(text), SkinStyle(&GUISkin::get_button));
}
bool GUI::RepeatButton(Rect position, GUIContent* content, GUIStyle* style)
{
    return DoRepeatButton(position, content, style, 2);
}
// Returns true on every repaint while the button is held with the pointer inside, and once more on
// a release inside. One long press therefore gives many true results; ScrollbarRepeatButton thins
// them out by time.
bool GUI::DoRepeatButton(Rect position, GUIContent* content, GUIStyle* style, int32_t focus)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    EnsureStatics();
    const int32_t id = GUIUtility::GetControlID(repeatButtonHash, focus, position);
    Event* event = CurrentEvent();
    switch (event->GetTypeForControl(id))
    {
    // The press only makes this control hot and returns false. The first true result comes with a
    // later repaint or with the release.
    case EventType::MouseDown:
        if (position.RectContains(event->get_mousePosition()))
        {
            GUIUtility::set_hotControl(id);
            event->Use();
        }
        return false;
    case EventType::MouseUp:
        if (GUIUtility::get_hotControl() != id)
            return false;
        // The hot control is given up wherever the pointer is, since otherwise a release outside
        // would leave the button captured. Only the returned value depends on the position.
        GUIUtility::set_hotControl(0);
        event->Use();
        return position.RectContains(event->get_mousePosition());
    case EventType::Repaint:
        ro2ded::NullCheck(style)->Draw(position, content, id, false);
        // Being hot is not enough: dragging off the button pauses the repeat, and dragging back on
        // resumes it without a new press.
        return id == GUIUtility::get_hotControl() && position.RectContains(event->get_mousePosition());
    default:
        return false;
    }
}

void GUI::Label(Rect position, Texture* image)
{
    Label(position, GUIContent::Temp(image), SkinStyle(&GUISkin::get_label));
}
void GUI::Label(Rect position, Texture* image, GUIStyle* style)
{
    Label(position, GUIContent::Temp(image), style);
}
void GUI::Box(Rect position, Texture* image)
{
    Box(position, GUIContent::Temp(image), SkinStyle(&GUISkin::get_box));
}
void GUI::Box(Rect position, System::String* text, GUIStyle* style)
{
    Box(position, GUIContent::Temp(text), style);
}
void GUI::Box(Rect position, Texture* image, GUIStyle* style)
{
    Box(position, GUIContent::Temp(image), style);
}
bool GUI::Button(Rect position, Texture* image)
{
    return Button(position, GUIContent::Temp(image), SkinStyle(&GUISkin::get_button));
}
bool GUI::Button(Rect position, System::String* text, GUIStyle* style)
{
    return Button(position, GUIContent::Temp(text), style);
}
bool GUI::Button(Rect position, Texture* image, GUIStyle* style)
{
    return Button(position, GUIContent::Temp(image), style);
}
bool GUI::RepeatButton(Rect position, Texture* image)
{
    return RepeatButton(position, GUIContent::Temp(image), SkinStyle(&GUISkin::get_button));
}
bool GUI::RepeatButton(Rect position, GUIContent* content)
{
    return RepeatButton(position, content, SkinStyle(&GUISkin::get_button));
}
bool GUI::RepeatButton(Rect position, System::String* text, GUIStyle* style)
{
    return RepeatButton(position, GUIContent::Temp(text), style);
}
bool GUI::RepeatButton(Rect position, Texture* image, GUIStyle* style)
{
    return RepeatButton(position, GUIContent::Temp(image), style);
}

// ---------------------------------------------------------------- textures

void GUI::DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    // Leaves before the image is tested, so a null image is reported on repaint only and not for
    // every event of the pass.
    if (!IsRepaint())
        return;
    // The engine object's own conversion decides, not a plain pointer comparison.
    if (!DazazEngine::Object::ObjectToBool(image))
    {
        Debug::DebugLogWarningWithContext(System::String::New("null texture passed to GUI.DrawTexture"), nullptr);
        return;
    }
    // Exactly 0 asks for the texture's own proportions: a 200 by 100 texture gives 2. Any other
    // value is used as given, so a caller can force an aspect.
    if (imageAspect == 0.0f)
        imageAspect = float(image->get_width()) / float(image->get_height());
    // Value initialisation gives defined contents to the fields that are not set below.
    Internal_DrawTextureArguments arguments{};
    arguments.texture = image;
    // Blending is chosen by the material alone; colour, pass and rectangles are the same for both.
    arguments.material = alphaBlend ? get_blendMaterial() : get_blitMaterial();
    arguments.color = Color32::FromColor(get_color());
    arguments.pass = 0;
    CalculateScaledTextureRects(position, scaleMode, imageAspect, arguments.screenRect, arguments.sourceRect);
    Graphics::Internal_DrawTexture(&arguments);
}

// Fills the whole position with the chosen part of the image, so there is no aspect correction.
// The coordinates are fractions of the image: {0, 0, 1, 1} is all of it.
void GUI::DrawTextureWithTexCoords(Rect position, Texture* image, Rect texCoords, bool alphaBlend)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    if (!IsRepaint())
        return;
    Internal_DrawTextureArguments arguments{};
    arguments.material = alphaBlend ? get_blendMaterial() : get_blitMaterial();
    arguments.texture = image;
    arguments.color = Color32::FromColor(get_color());
    arguments.screenRect = position;
    arguments.sourceRect = texCoords;
    arguments.pass = 0;
    Graphics::Internal_DrawTexture(&arguments);
}

// Divides the work between the two output rectangles: cropping keeps the full screen rectangle and
// narrows the source, fitting keeps the full source and narrows the screen rectangle. For an
// unknown mode it returns false and writes neither.
bool GUI::CalculateScaledTextureRects(Rect position, ScaleMode scaleMode, float imageAspect, Rect& screenRect,
                                      Rect& sourceRect)
{
    const float destAspect = position.m_Width / position.m_Height;
    switch (scaleMode)
    {
    case ScaleMode::StretchToFill:
        screenRect = position;
        sourceRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
        return true;
    case ScaleMode::ScaleAndCrop:
        screenRect = position;
        if (destAspect > imageAspect)
        {
            // The target is wider than the image, so the image's top and bottom are cut. A 200 by
            // 100 target has aspect 2; with an image of aspect 1, r is 0.5 and the source is {0,
            // 0.25, 1, 0.5}, the middle half.
            const float r = imageAspect / destAspect;
            sourceRect = Rect{0.0f, (1.0f - r) * 0.5f, 1.0f, r};
        }
        else
        {
            // The target is narrower, so the sides are cut instead. A 100 by 200 target with an
            // image of aspect 1 gives r = 0.5 and the source {0.25, 0, 0.5, 1}.
            const float r = destAspect / imageAspect;
            sourceRect = Rect{0.5f - r * 0.5f, 0.0f, r, 1.0f};
        }
        return true;
    case ScaleMode::ScaleToFit:
        sourceRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
        if (destAspect > imageAspect)
        {
            // The height is filled and the width shrinks, centred. For the position {0, 0, 200,
            // 100} and aspect 1, r is 0.5 and the image lands in {50, 0, 100, 100}.
            const float r = imageAspect / destAspect;
            screenRect = Rect{position.m_XMin + (1.0f - r) * position.m_Width * 0.5f, position.m_YMin,
                              r * position.m_Width, position.m_Height};
        }
        else
        {
            // The width is filled and the height shrinks, centred. For the position {0, 0, 100,
            // 200} and aspect 1, the image lands in {0, 50, 100, 100}.
            const float r = destAspect / imageAspect;
            screenRect = Rect{position.m_XMin, position.m_YMin + (1.0f - r) * position.m_Height * 0.5f,
                              position.m_Width, r * position.m_Height};
        }
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- toggles and grids

bool GUI::Toggle(Rect position, bool value, System::String* text)
{
    return Toggle(position, value, GUIContent::Temp(text), Skin()->get_toggle());
}
bool GUI::Toggle(Rect position, bool value, GUIContent* content, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    EnsureStatics();
    return Toggle(position, GUIUtility::GetControlID(toggleHash, 2, position), value, content, style);
}
// For callers that already hold a control id. No new one is taken, so it can be mixed with
// controls whose ids were reserved earlier.
bool GUI::Toggle(Rect position, int32_t id, bool value, GUIContent* content, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoToggle(position, id, value, content, ro2ded::NullCheck(style)->m_Ptr);
}

int32_t GUI::Toolbar(Rect position, int32_t selected, System::ArrayOf<System::String*>* texts)
{
    // The array form of Temp builds a new content for each element, so the buttons don't overwrite
    // one another as they would in the single shared object.
    return Toolbar(position, selected, GUIContent::Temp(texts), SkinStyle(&GUISkin::get_button));
}
// A toolbar is a button grid of one row: the column count is the number of contents. That gives
// the end buttons their own styles.
int32_t GUI::Toolbar(Rect position, int32_t selected, System::ArrayOf<GUIContent*>* contents, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    GUIStyle *first = nullptr, *mid = nullptr, *last = nullptr;
    // The style goes in by reference and comes back as the skin's button style when it was null,
    // so the grid call below gets a usable one.
    FindButtonGridStyles(style, first, mid, last, kFirstSuffix, kMidSuffix, kLastSuffix);
    return DoButtonGrid(position, selected, contents, ro2ded::NullCheck(contents)->get_Length(), style, first, mid,
                        last);
}
int32_t GUI::SelectionGrid(Rect position, int32_t selected, System::ArrayOf<System::String*>* texts, int32_t xCount)
{
    return SelectionGrid(position, selected, GUIContent::Temp(texts), xCount, SkinStyle(&GUISkin::get_button));
}
// Uses one style for all four roles, so no suffixed styles are looked up and buttons at the ends
// look like the others.
int32_t GUI::SelectionGrid(Rect position, int32_t selected, System::ArrayOf<GUIContent*>* contents, int32_t xCount,
                           GUIStyle* style)
{
    if (style == nullptr)
        style = Skin()->get_button();
    return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
}

bool GUI::Toggle(Rect position, bool value, Texture* image)
{
    return Toggle(position, value, GUIContent::Temp(image), Skin()->get_toggle());
}
bool GUI::Toggle(Rect position, bool value, GUIContent* content)
{
    return Toggle(position, value, content, Skin()->get_toggle());
}
bool GUI::Toggle(Rect position, bool value, System::String* text, GUIStyle* style)
{
    return Toggle(position, value, GUIContent::Temp(text), style);
}
bool GUI::Toggle(Rect position, bool value, Texture* image, GUIStyle* style)
{
    return Toggle(position, value, GUIContent::Temp(image), style);
}
int32_t GUI::Toolbar(Rect position, int32_t selected, System::ArrayOf<Texture*>* images)
{
    return Toolbar(position, selected, GUIContent::Temp(images), SkinStyle(&GUISkin::get_button));
}
int32_t GUI::Toolbar(Rect position, int32_t selected, System::ArrayOf<GUIContent*>* contents)
{
    return Toolbar(position, selected, contents, SkinStyle(&GUISkin::get_button));
}
int32_t GUI::Toolbar(Rect position, int32_t selected, System::ArrayOf<System::String*>* texts, GUIStyle* style)
{
    return Toolbar(position, selected, GUIContent::Temp(texts), style);
}
int32_t GUI::Toolbar(Rect position, int32_t selected, System::ArrayOf<Texture*>* images, GUIStyle* style)
{
    return Toolbar(position, selected, GUIContent::Temp(images), style);
}
int32_t GUI::SelectionGrid(Rect position, int32_t selected, System::ArrayOf<Texture*>* images, int32_t xCount)
{
    return SelectionGrid(position, selected, GUIContent::Temp(images), xCount, SkinStyle(&GUISkin::get_button));
}
int32_t GUI::SelectionGrid(Rect position, int32_t selected, System::ArrayOf<GUIContent*>* contents, int32_t xCount)
{
    return SelectionGrid(position, selected, contents, xCount, SkinStyle(&GUISkin::get_button));
}
int32_t GUI::SelectionGrid(Rect position, int32_t selected, System::ArrayOf<System::String*>* texts, int32_t xCount,
                           GUIStyle* style)
{
    return SelectionGrid(position, selected, GUIContent::Temp(texts), xCount, style);
}
int32_t GUI::SelectionGrid(Rect position, int32_t selected, System::ArrayOf<Texture*>* images, int32_t xCount,
                           GUIStyle* style)
{
    return SelectionGrid(position, selected, GUIContent::Temp(images), xCount, style);
}

// Fills in the three position styles of a grid from the skin, writing all its style arguments.
// With no suffixed style in the skin, all of them end up as the base style.
void GUI::FindButtonGridStyles(GUIStyle*& style, GUIStyle*& firstStyle, GUIStyle*& midStyle, GUIStyle*& lastStyle,
                               const char* firstSuffix, const char* midSuffix, const char* lastSuffix)
{
    GUISkin* skin = Skin();
    if (style == nullptr)
        style = skin->get_button();
    // The middle style is settled first because the two ends fall back to it. A skin that defines
    // just the middle one uses it for every position.
    midStyle = FindSuffixed(skin, style, midSuffix);
    if (midStyle == nullptr)
        midStyle = style;
    firstStyle = FindSuffixed(skin, style, firstSuffix);
    if (firstStyle == nullptr)
        firstStyle = midStyle;
    lastStyle = FindSuffixed(skin, style, lastSuffix);
    if (lastStyle == nullptr)
        lastStyle = midStyle;
}

// Adds up the gaps of one row. Neighbouring margins overlap, so each gap is the larger of the two
// that meet, not their sum.
int32_t GUI::CalcButtonGridSpacing(int32_t xCount, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle)
{
    if (xCount < 2)
        return 0;
    if (xCount == 2)
        return std::max(firstStyle->get_margin()->get_right(), lastStyle->get_margin()->get_left());
    RectOffset* mid = midStyle->get_margin();
    // With four columns the gaps are first to middle, one middle to middle, and middle to last.
    // For a first right margin of 4, middle margins of 2 and 3 and a last left margin of 1, that
    // is 4 + 3 + 3 = 10. Three columns make the middle term 0.
    return std::max(firstStyle->get_margin()->get_right(), mid->get_left()) +
           std::max(mid->get_left(), mid->get_right()) * (xCount - 3) +
           std::max(mid->get_right(), lastStyle->get_margin()->get_left());
}

// Lays the buttons out row by row from the top left corner of position. The same function serves
// the hit test and the drawing, so both agree about where a button is. The column count must be
// positive; DoButtonGrid ensures this.
System::ArrayOf<Rect>* GUI::CalcButtonGridRects(Rect position, int32_t count, int32_t xCount, float elemWidth,
                                                float elemHeight, GUIStyle* style, GUIStyle* firstStyle,
                                                GUIStyle* midStyle, GUIStyle* lastStyle)
{
    auto* rects = System::ArrayOf<Rect>::New(count);
    float x = position.m_XMin, y = position.m_YMin;
    int32_t column = 0;
    // Chosen once: every gap uses the first style's right margin.
    GUIStyle* current = count >= 2 ? firstStyle : style;
    for (int32_t i = 0; i < count; ++i)
    {
        Rect rect{x, y, elemWidth, elemHeight};
        // Rounds both edges rather than the width, so buttons that touch stay touching. From x
        // 10.4 with width 20.4 the edges are 10 and 31, giving 21, and a neighbour at 30.8 starts
        // at 31. The width must be set before the left edge is replaced, because the right edge is
        // computed from it.
        rect.m_Width = std::nearbyint(rect.RectGetXMax()) - std::nearbyint(rect.m_XMin);
        rect.m_XMin = std::nearbyint(rect.m_XMin);
        rects->At(i) = rect;
        // Looks ahead to the button after this one, whose left margin takes part in the gap. It
        // becomes the last style just before the final button of the whole grid.
        GUIStyle* next = i == count - 2 ? lastStyle : midStyle;
        ++column;
        if (column < xCount)
        {
            // x stays unrounded, so the rounding of one button doesn't add up along the row.
            x += elemWidth + float(std::max(current->get_margin()->get_right(), next->get_margin()->get_left()));
        }
        else
        {
            column = 0;
            // A new row uses the base style's vertical margins, the larger of top and bottom,
            // which matches the spacing DoButtonGrid subtracts for the element height.
            y += elemHeight + float(std::max(style->get_margin()->get_top(), style->get_margin()->get_bottom()));
            x = position.m_XMin;
        }
    }
    return rects;
}

// Returns the first button that contains the point. With findNearest, it returns the closest one
// instead when none contains it, so that gaps between buttons also count as hits.
int32_t GUI::GetButtonGridSelection(System::ArrayOf<Rect>* buttonRects, Vector2 mousePos, bool findNearest)
{
    const int32_t count = ro2ded::NullCheck(buttonRects)->get_Length();
    for (int32_t i = 0; i < count; ++i)
        if (buttonRects->At(i).RectContains(mousePos))
            return i;
    if (!findNearest || count == 0)
        return -1;
    // This is a squared distance, so a button must be closer than about 3162 units to win. Beyond
    // that the result is -1 even with findNearest.
    float best = 10000000.0f;
    int32_t winner = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const Rect r = buttonRects->At(i);
        // Clamping the point into the rectangle gives the nearest point on it. With a button from
        // x 10 to 30 and the mouse at x 35, level with it, the difference is 5 and the squared
        // distance 25.
        const float nx = std::clamp(mousePos.x, r.RectGetXMin(), r.RectGetXMax());
        const float ny = std::clamp(mousePos.y, r.RectGetYMin(), r.RectGetYMax());
        const float dx = mousePos.x - nx, dy = mousePos.y - ny;
        const float d = dx * dx + dy * dy;
        // The strict comparison keeps the lower index when two buttons are equally far away.
        if (d < best)
        {
            best = d;
            winner = i;
        }
    }
    return winner;
}

namespace gui_controls_detail
{
// Pops the clip entry pushed just before it, also when drawing raises.
struct ClipScope
{
    ClipScope() = default;
    ~ClipScope() { GUIClip::Internal_Pop(); }
    // A copy would pop a second entry when destroyed, one that belongs to an enclosing group.
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
};

// A rectangle from a script that is not finite is refused with a warning;
// the group or view still opens (its end call pops it) with no room.
Rect FiniteOrEmpty(const char* where, Rect r)
{
    // One number that is not finite replaces the whole rectangle, so the corner is lost as well:
    // {5, 5, infinity, 10} becomes {0, 0, 0, 0}. The caller's name in where tells the warning
    // which argument was refused.
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    const float corners[4] = {r.m_XMin, r.m_YMin, r.m_Width, r.m_Height};
    return KeepsContract(where, corners, 4, finite) ? r : Rect{0.0f, 0.0f, 0.0f, 0.0f};
}
} // namespace gui_controls_detail

// Runs a whole grid under a single control id. Pointer events work in the caller's coordinates,
// while repaint opens a clip and works from (0, 0). Only the release changes the selection; the
// other events return it as it came in.
int32_t GUI::DoButtonGrid(Rect position, int32_t selected, System::ArrayOf<GUIContent*>* contents, int32_t xCount,
                          GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    EnsureStatics();
    const int32_t count = ro2ded::NullCheck(contents)->get_Length();
    // An empty grid, like one without columns, returns before a control id is taken. This test
    // comes first, so an empty toolbar, whose column count is also 0, gives no warning.
    if (count == 0)
        return selected;
    if (xCount <= 0)
    {
        Debug::DebugLogWarningWithContext(
            System::String::New("You are trying to create a SelectionGrid with zero or less elements to be displayed "
                                "in the horizontal direction. Set xCount to a positive value."),
            nullptr);
        return selected;
    }
    const int32_t id = GUIUtility::GetControlID(buttonGridHash, 2, position);
    // Rounds up, so a partly filled row counts in full: 7 buttons in 3 columns need 2 + 1 = 3
    // rows.
    const int32_t rows = count / xCount + (count % xCount != 0 ? 1 : 0);
    const float totalHorizSpacing = float(CalcButtonGridSpacing(xCount, firstStyle, midStyle, lastStyle));
    RectOffset* margin = ro2ded::NullCheck(style)->get_margin();
    const int32_t vertSpacing = std::max(margin->get_top(), margin->get_bottom());
    const float fixedWidth = style->get_fixedWidth(), fixedHeight = style->get_fixedHeight();
    // A fixed size in the style wins over the space available. Otherwise a width of 310 with 10 of
    // spacing over 3 columns gives 100 each.
    const float elemWidth = fixedWidth != 0.0f ? fixedWidth : (position.m_Width - totalHorizSpacing) / float(xCount);
    // The rows share what is left after the gaps between them: height 100, 3 rows and spacing 5
    // give (100 - 10) / 3 = 30.
    const float elemHeight =
        fixedHeight != 0.0f ? fixedHeight : (position.m_Height - float(vertSpacing * (rows - 1))) / float(rows);
    Event* event = CurrentEvent();
    switch (event->GetTypeForControl(id))
    {
    case EventType::MouseDown:
        if (position.RectContains(event->get_mousePosition()))
        {
            System::ArrayOf<Rect>* rects = CalcButtonGridRects(position, count, xCount, elemWidth, elemHeight, style,
                                                               firstStyle, midStyle, lastStyle);
            // The nearest button is accepted, so a press in a gap also starts the interaction. The
            // selection is left alone until the release.
            if (GetButtonGridSelection(rects, event->get_mousePosition(), true) != -1)
            {
                GUIUtility::set_hotControl(id);
                event->Use();
            }
        }
        return selected;
    case EventType::MouseDrag:
        // The grid consumes drags while it holds the pointer, wherever the pointer is, so controls
        // after it don't react to them.
        if (GUIUtility::get_hotControl() == id)
            event->Use();
        return selected;
    case EventType::MouseUp:
        if (GUIUtility::get_hotControl() == id)
        {
            GUIUtility::set_hotControl(0);
            event->Use();
            System::ArrayOf<Rect>* rects = CalcButtonGridRects(position, count, xCount, elemWidth, elemHeight, style,
                                                               firstStyle, midStyle, lastStyle);
            // The release picks the nearest button even outside the grid, so sliding off an edge
            // still selects. The result can be -1 when the pointer is too far from all of them.
            // The changed flag is set even if the same button is picked again.
            selected = GetButtonGridSelection(rects, event->get_mousePosition(), true);
            GUISetChanged(true);
        }
        return selected;
    case EventType::Repaint:
        break;
    default:
        return selected;
    }

    GUIClip::Push(position, Vector2{0.0f, 0.0f}, Vector2{0.0f, 0.0f}, false);
    // A style that raises while drawing must not leave the grid's clip entry
    // over the rest of the pass.
    gui_controls_detail::ClipScope clip;
    // The clip just pushed moves the origin to the grid's corner, so from here on rectangles start
    // at (0, 0). The mouse position is read after the push for the same reason.
    const Rect local{0.0f, 0.0f, position.m_Width, position.m_Height};
    const bool hot = GUIUtility::get_hotControl() == id;
    const Vector2 mouse = event->get_mousePosition();
    System::ArrayOf<Rect>* rects =
        CalcButtonGridRects(local, count, xCount, elemWidth, elemHeight, style, firstStyle, midStyle, lastStyle);
    // While the grid is held, the nearest button is highlighted, which is the one a release would
    // select. Otherwise the pointer has to be over a button, and a gap gives -1.
    const int32_t hover = GetButtonGridSelection(rects, mouse, hot);
    // Joined with the old value, so a grid away from the pointer doesn't erase what an earlier
    // control reported.
    SetMouseUsed(GetMouseUsed() || local.RectContains(mouse));
    const bool enabled = get_enabled();
    // When another control holds the pointer, buttons passed over on the way don't light up.
    const bool free = hot || GUIUtility::get_hotControl() == 0;
    GUIStyle* selectedStyle = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        // The tests are ordered so that later ones win. A lone button matches first and last at
        // once, and the final test gives it the base style.
        GUIStyle* buttonStyle = i == 0 ? firstStyle : midStyle;
        if (i == count - 1)
            buttonStyle = lastStyle;
        if (count == 1)
            buttonStyle = style;
        if (i == selected)
        {
            // Remembered and skipped, because the selected button is drawn after the loop. It then
            // lies on top of its neighbours where their graphics overlap.
            selectedStyle = buttonStyle;
            continue;
        }
        const bool isHover = i == hover && (enabled || hot) && free;
        buttonStyle->Draw(rects->At(i), contents->At(i), isHover, hot && enabled, false, false);
    }
    // A selection outside the grid, such as -1 for none, draws no button as selected. It also
    // means selectedStyle was set in the loop whenever it is used here.
    if (selected >= 0 && selected < count)
    {
        const bool isHover = selected == hover && (enabled || hot) && free;
        selectedStyle->Draw(rects->At(selected), contents->At(selected), isHover, hot, true, false);
    }
    // Set on repaint whenever a button is under the pointer, also when the GUI is disabled.
    if (hover >= 0)
        Internal_SetTooltip(ro2ded::NullCheck(contents->At(hover))->get_tooltip());
    return selected;
}

// ---------------------------------------------------------------- sliders and scroll bars

float GUI::HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
{
    GUISkin* skin = ro2ded::NullCheck(GUIGetSkin());
    // A slider passes size 0 because its thumb marks a single value. Scroll bars use the same
    // function with the length of the visible page.
    return Slider(position, value, 0.0f, leftValue, rightValue, skin->get_horizontalSlider(),
                  skin->get_horizontalSliderThumb(), true, 0);
}
float GUI::HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle* slider,
                            GUIStyle* thumb)
{
    return Slider(position, value, 0.0f, leftValue, rightValue, slider, thumb, true, 0);
}
float GUI::VerticalSlider(Rect position, float value, float topValue, float bottomValue)
{
    GUISkin* skin = ro2ded::NullCheck(GUIGetSkin());
    return Slider(position, value, 0.0f, topValue, bottomValue, skin->get_verticalSlider(),
                  skin->get_verticalSliderThumb(), false, 0);
}
float GUI::VerticalSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle* slider,
                          GUIStyle* thumb)
{
    return Slider(position, value, 0.0f, topValue, bottomValue, slider, thumb, false, 0);
}

// Shared by sliders and scroll bars. It wraps the styles and the running pass for SliderHandler
// and returns the value the handler computes for this event.
float GUI::Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider, GUIStyle* thumb,
                  bool horiz, int32_t id)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    EnsureStatics();
    // An id of 0 means the caller has none. DoScrollbar passes its own, so that its trough and the
    // repeat timing of its buttons belong to one id. It is taken before the test for missing
    // styles, so a slider that isn't drawn still counts in the id sequence.
    if (id == 0)
        id = GUIUtility::GetControlID(sliderHash, 2, position);
    if (slider == nullptr || thumb == nullptr)
        return value;
    // The handler keeps pointers to these locals and to services, so it must not outlive this
    // call. Running it before returning keeps to that.
    const SliderStyle sliderMetrics(slider), thumbMetrics(thumb);
    PassSliderServices services;
    SliderHandler handler{position, value, size, start, end, &sliderMetrics, &thumbMetrics, horiz, id, &services};
    return handler.SliderHandlerRun();
}

float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
{
    return HorizontalScrollbar(position, value, size, leftValue, rightValue,
                               SkinStyle(&GUISkin::get_horizontalScrollbar));
}
float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                               GUIStyle* style)
{
    GUISkin* skin = ro2ded::NullCheck(GUIGetSkin());
    // Looked up one after the other, so missing styles are reported in order.
    GUIStyle* thumb = GetSuffixed(skin, style, kThumbSuffix);
    GUIStyle* left = GetSuffixed(skin, style, kLeftButtonSuffix);
    GUIStyle* right = GetSuffixed(skin, style, kRightButtonSuffix);
    return DoScrollbar(position, value, size, leftValue, rightValue, style, thumb, left, right, true);
}
float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
{
    return VerticalScrollbar(position, value, size, topValue, bottomValue, SkinStyle(&GUISkin::get_verticalScrollbar));
}
float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle* style)
{
    GUISkin* skin = ro2ded::NullCheck(GUIGetSkin());
    GUIStyle* thumb = GetSuffixed(skin, style, kThumbSuffix);
    GUIStyle* up = GetSuffixed(skin, style, kUpButtonSuffix);
    GUIStyle* down = GetSuffixed(skin, style, kDownButtonSuffix);
    return DoScrollbar(position, value, size, topValue, bottomValue, style, thumb, up, down, false);
}

// Splits the bar into a trough and two end buttons, lets the slider update the value first and
// then adds the button steps to its result. The names left and right also stand for up and down
// when horiz is false.
float GUI::DoScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* slider,
                       GUIStyle* thumb, GUIStyle* leftButton, GUIStyle* rightButton, bool horiz)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    EnsureStatics();
    const int32_t id = GUIUtility::GetControlID(sliderHash, 2, position);
    Rect trough{}, minButton{}, maxButton{};
    if (horiz)
    {
        const float left = ro2ded::NullCheck(leftButton)->get_fixedWidth();
        const float right = ro2ded::NullCheck(rightButton)->get_fixedWidth();
        // For the position {0, 0, 200, 15} and buttons 15 wide, the trough is {15, 0, 170, 15} and
        // the right button starts at 185.
        trough = Rect{position.m_XMin + left, position.m_YMin, position.m_Width - left - right, position.m_Height};
        minButton = Rect{position.m_XMin, position.m_YMin, left, position.m_Height};
        maxButton = Rect{position.RectGetXMax() - right, position.m_YMin, right, position.m_Height};
    }
    else
    {
        const float up = ro2ded::NullCheck(leftButton)->get_fixedHeight();
        const float down = ro2ded::NullCheck(rightButton)->get_fixedHeight();
        trough = Rect{position.m_XMin, position.m_YMin + up, position.m_Width, position.m_Height - up - down};
        minButton = Rect{position.m_XMin, position.m_YMin, position.m_Width, up};
        maxButton = Rect{position.m_XMin, position.RectGetYMax() - down, position.m_Width, down};
    }
    value = Slider(trough, value, size, leftValue, rightValue, slider, thumb, horiz, id);
    // Read after the slider and before the two buttons. If it was a release here and is used
    // afterwards, one of the buttons took it. A release the slider consumed already shows as used
    // at this point.
    const EventType typeBefore = CurrentEvent()->get_type();
    // Makes the first button always move towards leftValue. From 0 to 100 it subtracts a step;
    // from 100 to 0 the sign flips and it adds one, towards 100.
    const float direction = leftValue < rightValue ? 1.0f : -1.0f;
    if (ScrollbarRepeatButton(id, minButton, leftButton))
        value -= scrollStepSize * direction;
    if (ScrollbarRepeatButton(id, maxButton, rightButton))
        value += scrollStepSize * direction;
    // Forgets which scroll bar was stepping, so the next press steps at once instead of waiting
    // for the repeat time of the old one.
    if (typeBefore == EventType::MouseUp && CurrentEvent()->get_type() == EventType::Used)
        scrollControlId = 0;
    // The value is the start of the visible page, so the upper limit leaves room for its size: a
    // range of 0 to 100 with size 30 allows 0 to 70. With size 120 the upper limit is -20, and
    // every value of 0 or more becomes -20.
    return leftValue < rightValue ? ClampLowerFirst(value, leftValue, rightValue - size)
                                  : ClampLowerFirst(value, rightValue, leftValue - size);
}

// Turns the steady true results of DoRepeatButton into timed steps: one at once, the next after
// 250 ms and then one at least every 30 ms apart. Both buttons of a bar pass the same scrollerId
// and so share one timer.
bool GUI::ScrollbarRepeatButton(int32_t scrollerId, Rect rect, GUIStyle* style)
{
    if (!DoRepeatButton(rect, GUIContent::None(), style, 2))
        return false;
    const bool first = scrollControlId != scrollerId;
    scrollControlId = scrollerId;
    bool result = false;
    const System::DateTime now = System::DateTime::get_Now();
    if (first)
    {
        result = true;
        nextScrollStepTime = now.AddMilliseconds(250.0);
    }
    else if (!System::DateTime::op_LessThan(now, nextScrollStepTime))
    {
        result = true;
        nextScrollStepTime = now.AddMilliseconds(30.0);
    }
    // Asks for another repaint even when no step was due. The time is only tested when the button
    // runs, so a held button would stall without new events.
    if (IsRepaint())
        InternalRepaintEditorWindow();
    return result;
}

// ---------------------------------------------------------------- scroll views

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
{
    GUISkin* skin = ro2ded::NullCheck(GUIGetSkin());
    return BeginScrollView(position, scrollPosition, viewRect, false, false, skin->get_horizontalScrollbar(),
                           skin->get_verticalScrollbar(), skin->get_scrollView());
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                             bool alwaysShowVertical)
{
    GUISkin* skin = ro2ded::NullCheck(GUIGetSkin());
    return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                           skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(), skin->get_scrollView());
}
Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle* horizontalScrollbar,
                             GUIStyle* verticalScrollbar)
{
    GUISkin* skin = ro2ded::NullCheck(GUIGetSkin());
    return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar, verticalScrollbar,
                           skin->get_scrollView());
}
Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                             bool alwaysShowVertical, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar)
{
    GUISkin* skin = ro2ded::NullCheck(GUIGetSkin());
    return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                           horizontalScrollbar, verticalScrollbar, skin->get_scrollView());
}

// Opens a scroll view: restores a pending scroll, decides which bars are needed, runs them and
// pushes the clip for the content. Callers must keep the returned offset and pass it in next time,
// and close the view with EndScrollView.
Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                             bool alwaysShowVertical, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                             GUIStyle* background)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    EnsureStatics();
    // Done before anything is stored, so the record, the bar layout and the clip entry see only
    // the accepted numbers.
    position = gui_controls_detail::FiniteOrEmpty("GUI.BeginScrollView(position)", position);
    viewRect = gui_controls_detail::FiniteOrEmpty("GUI.BeginScrollView(viewRect)", viewRect);
    {
        ValueContract finite;
        finite.kind = ValueContract::kFinite;
        const float offset[2] = {scrollPosition.x, scrollPosition.y};
        if (!KeepsContract("GUI.BeginScrollView(scrollPosition)", offset, 2, finite))
            scrollPosition = Vector2{0.0f, 0.0f};
    }
    const int32_t id = GUIUtility::GetControlID(scrollViewHash, 2);
    // The record is kept per control id, which is how a scroll decided at the end of one event
    // reaches the beginning of the next.
    auto* state =
        static_cast<GuiScrollRecord*>(GUIStateObjectCache::GetStateObject(System::Type::Of<GuiScrollRecord>(), id));
    // EndScrollView sets this after a wheel turn, when the offset for that event has already been
    // returned. The stored offset overrides the caller's once, and clearing the flag hands control
    // back to the caller.
    if (state->apply)
    {
        scrollPosition = state->scrollPosition;
        state->apply = false;
    }
    state->position = position;
    // Stored before the bars run, so the record holds the offset passed in or applied, not the one
    // returned after the bars have changed it.
    state->scrollPosition = scrollPosition;
    state->viewRect = viewRect;
    state->visibleRect = Rect{viewRect.m_XMin, viewRect.m_YMin, position.m_Width, position.m_Height};
    // EndScrollView and GetTopScrollView find the view here, so views nest and the innermost one
    // is on top.
    scrollViewStates->Push(state);
    // Until its clip entry is pushed, a raising draw takes the view back off
    // the stack: EndScrollView will not run for it.
    struct OpenView
    {
        bool done = false;
        // Declared after the push, so it can only take off the view that was added above.
        ~OpenView()
        {
            if (!done)
                scrollViewStates->Pop();
        }
    } open;
    Rect screenRect = position;
    GUIStyle* const none = GUIStyle::get_none();
    auto placeholderIds = []
    {
        // Takes the ids a real bar would take, in the same order: one for the slider and one for
        // each of its two buttons. If DoScrollbar came to use another number or order, this list
        // would have to follow.
        GUIUtility::GetControlID(sliderHash, 2);
        GUIUtility::GetControlID(repeatButtonHash, 2);
        GUIUtility::GetControlID(repeatButtonHash, 2);
    };
    Event* event = CurrentEvent();
    const EventType type = event->get_type();
    if (type == EventType::Layout)
    {
        // Layout runs no bars but reserves the ids of both, so the controls inside the view get
        // the same ids in layout as in the events that follow.
        placeholderIds();
        placeholderIds();
    }
    else if (type != EventType::Used)
    {
        // The choice goes horizontal, vertical, then horizontal again, because each bar takes room
        // from the other. In a 100 by 100 view with bars 15 thick and no margins, content of 95 by
        // 120 needs the vertical bar; that leaves a width of 85, less than 95, so the horizontal
        // bar is needed as well.
        bool needsH = alwaysShowHorizontal, needsV = alwaysShowVertical;
        // The visible size adds the bar's margin where the screen rectangle
        // takes it away; scrolling limits rely on that as it stands.
        auto takeHorizontal = [&]
        {
            GUIStyle* bar = ro2ded::NullCheck(horizontalScrollbar);
            const float height = bar->get_fixedHeight();
            const float margin = float(bar->get_margin()->get_top());
            // With a position height of 100, a bar of 15 and a margin of 1, the visible height is
            // 86 and the screen height 84.
            state->visibleRect.m_Height = position.m_Height - height + margin;
            screenRect.m_Height -= height + margin;
            needsH = true;
        };
        if (needsH || viewRect.m_Width > screenRect.m_Width)
            takeHorizontal();
        if (needsV || viewRect.m_Height > screenRect.m_Height)
        {
            GUIStyle* bar = ro2ded::NullCheck(verticalScrollbar);
            const float width = bar->get_fixedWidth();
            const float margin = float(bar->get_margin()->get_left());
            state->visibleRect.m_Width = position.m_Width - width + margin;
            screenRect.m_Width -= width + margin;
            needsV = true;
            // Tests needsH first, so a horizontal bar already counted doesn't take its height a
            // second time.
            if (!needsH && viewRect.m_Width > screenRect.m_Width)
                takeHorizontal();
        }
        // Drawn before the bars so they appear on top, and over the full position, including the
        // space the bars occupy.
        if (type == EventType::Repaint && background != none)
            ro2ded::NullCheck(background)
                ->Draw(position, GUIContent::None(), position.RectContains(event->get_mousePosition()), false,
                       needsH && needsV, false);
        if (needsH && horizontalScrollbar != none)
        {
            const float height = horizontalScrollbar->get_fixedHeight();
            // The page size is capped at the content width, so a bar that is always shown over
            // narrow content stays at 0. With content 300 wide and a screen width of 100, the
            // offset runs from 0 to 200.
            scrollPosition.x = HorizontalScrollbar(
                Rect{position.m_XMin, position.RectGetYMax() - height, screenRect.m_Width, height}, scrollPosition.x,
                std::min(screenRect.m_Width, viewRect.m_Width), 0.0f, viewRect.m_Width, horizontalScrollbar);
        }
        else
        {
            placeholderIds();
            // With an ordinary style there is no bar because the content fits, so the offset
            // returns to 0. The style none hides the bar but keeps the view scrollable: content
            // 300 wide in a view of 100 may move up to 200. The inner maximum keeps the bounds in
            // order for std::clamp.
            scrollPosition.x =
                horizontalScrollbar != none
                    ? 0.0f
                    : std::clamp(scrollPosition.x, 0.0f, std::max(viewRect.m_Width - position.m_Width, 0.0f));
        }
        if (needsV && verticalScrollbar != none)
        {
            // Uses the reduced screen rectangle, so the bar sits beside the content and ends above
            // the horizontal bar when both are shown.
            scrollPosition.y =
                VerticalScrollbar(Rect{screenRect.RectGetXMax() + float(verticalScrollbar->get_margin()->get_left()),
                                       screenRect.m_YMin, verticalScrollbar->get_fixedWidth(), screenRect.m_Height},
                                  scrollPosition.y, std::min(screenRect.m_Height, viewRect.m_Height), 0.0f,
                                  viewRect.m_Height, verticalScrollbar);
        }
        else
        {
            placeholderIds();
            scrollPosition.y =
                verticalScrollbar != none
                    ? 0.0f
                    : std::clamp(scrollPosition.y, 0.0f, std::max(viewRect.m_Height - position.m_Height, 0.0f));
        }
    }
    // Shifts the content so that the point at the view's origin plus the scroll offset lands in
    // the corner: offset 20 and origin 10 give -30. Rounding puts the content on whole units,
    // while the returned offset keeps its fraction.
    GUIClip::Push(screenRect,
                  Vector2{std::nearbyint(-scrollPosition.x - viewRect.m_XMin),
                          std::nearbyint(-scrollPosition.y - viewRect.m_YMin)},
                  Vector2{0.0f, 0.0f}, false);
    // From here the view is complete, and EndScrollView is responsible for removing both the clip
    // entry and the record.
    open.done = true;
    return scrollPosition;
}

void GUI::EndScrollView()
{
    EndScrollView(true);
}

// Closes the innermost view and, when asked, handles the mouse wheel for it. The new offset isn't
// returned from here; the next BeginScrollView with the same id applies it.
void GUI::EndScrollView(bool handleScrollWheel)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    EnsureStatics();
    // The record is fetched before the pop. Both pops come before the early return, because the
    // stacks must be balanced for every event and not just for the wheel.
    auto* state = static_cast<GuiScrollRecord*>(scrollViewStates->Peek());
    GUIClip::Internal_Pop();
    scrollViewStates->Pop();
    Event* event = CurrentEvent();
    // The pointer is tested after the clip has been removed, in the coordinates in which position
    // was given.
    if (!handleScrollWheel || event->get_type() != EventType::ScrollWheel ||
        !state->position.RectContains(event->get_mousePosition()))
        return;
    const Vector2 delta = event->get_mouseDelta();
    // Lower bound first: content narrower than the visible part scrolls to
    // the negative upper bound, as callers have seen it so far.
    state->scrollPosition.x = ClampLowerFirst(state->scrollPosition.x + delta.x * 20.0f, 0.0f,
                                              state->viewRect.m_Width - state->visibleRect.m_Width);
    // A wheel delta of 3 moves the view by 60. With content 300 high and 100 visible, the offset
    // is then held between 0 and 200.
    state->scrollPosition.y = ClampLowerFirst(state->scrollPosition.y + delta.y * 20.0f, 0.0f,
                                              state->viewRect.m_Height - state->visibleRect.m_Height);
    state->apply = true;
    // Inner views end before outer ones, so using the event here keeps the enclosing view from
    // scrolling as well.
    event->Use();
}

GuiScrollRecord* GUI::GetTopScrollView()
{
    EnsureStatics();
    // Null outside any scroll view. ScrollTo then does nothing and ScrollTowards returns false.
    return scrollViewStates->get_Count() == 0 ? nullptr : static_cast<GuiScrollRecord*>(scrollViewStates->Peek());
}

void GUI::ScrollTo(Rect position)
{
    if (GuiScrollRecord* top = GetTopScrollView())
        top->GuiScrollRecordScrollFully(position);
}

bool GUI::ScrollTowards(Rect position, float maxDelta)
{
    GuiScrollRecord* top = GetTopScrollView();
    return top != nullptr && top->GuiScrollRecordScrollStep(position, maxDelta);
}

// ---------------------------------------------------------------- groups

void GUI::BeginGroup(Rect position)
{
    // The shared empty content together with the empty style marks a group that only clips; the
    // full form recognises the pair and skips drawing.
    BeginGroup(position, GUIContent::None(), GUIStyle::get_none());
}
void GUI::BeginGroup(Rect position, GUIStyle* style)
{
    BeginGroup(position, GUIContent::None(), style);
}
void GUI::BeginGroup(Rect position, System::String* text)
{
    BeginGroup(position, GUIContent::Temp(text), GUIStyle::get_none());
}
void GUI::BeginGroup(Rect position, Texture* image)
{
    BeginGroup(position, GUIContent::Temp(image), GUIStyle::get_none());
}
void GUI::BeginGroup(Rect position, GUIContent* content)
{
    BeginGroup(position, content, GUIStyle::get_none());
}
void GUI::BeginGroup(Rect position, System::String* text, GUIStyle* style)
{
    BeginGroup(position, GUIContent::Temp(text), style);
}
void GUI::BeginGroup(Rect position, Texture* image, GUIStyle* style)
{
    BeginGroup(position, GUIContent::Temp(image), style);
}
void GUI::BeginGroup(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    EnsureStatics();
    position = gui_controls_detail::FiniteOrEmpty("GUI.BeginGroup(position)", position);
    // Taken for plain clipping groups too, so adding a style or content to a group doesn't shift
    // the ids of the controls after it.
    const int32_t id = GUIUtility::GetControlID(beginGroupHash, 2);
    // Compares by identity, so a different object that happens to be empty still counts as content
    // and is drawn.
    if (content != GUIContent::None() || style != GUIStyle::get_none())
    {
        Event* event = CurrentEvent();
        if (event->get_type() == EventType::Repaint)
            ro2ded::NullCheck(style)->Draw(position, content, id, false);
        else if (position.RectContains(event->get_mousePosition()))
            SetMouseUsed(true);
    }
    GUIClip::Push(position, Vector2{0.0f, 0.0f}, Vector2{0.0f, 0.0f}, false);
}
void GUI::EndGroup()
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    // Removes the top clip entry, whatever pushed it, so groups must be closed in the reverse
    // order of opening and exactly once.
    GUIClip::Internal_Pop();
}
void GUI::BeginClip(Rect position)
{
    BeginClip(position, Vector2{0.0f, 0.0f}, Vector2{0.0f, 0.0f}, false);
}
// The bare form of a group: it takes no control id, draws nothing and leaves the mouse state
// alone, but it needs its own EndClip in the same way.
void GUI::BeginClip(Rect position, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    GUIClip::Push(position, scrollOffset, renderOffset, resetOffset);
}
void GUI::EndClip()
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    GUIClip::Internal_Pop();
}
} // namespace DazazEngine

// ---------------------------------------------------------------- text fields
// The entry points, the core that refreshes the field's editor, and its
// desktop and touch-screen event paths.
namespace DazazEngine
{
namespace text_field_rules
{
constexpr int32_t kKeyboardFocus = 1;

GUISkin* FieldSkin()
{
    return ro2ded::NullCheck(GUI::GUIGetSkin());
}

Event* FieldEvent()
{
    return ro2ded::NullCheck(Event::get_current());
}

TextEditor* EditorOf(int32_t id)
{
    // Each control id has one editor in the state cache. That is what keeps the cursor and
    // selection alive between events, although the field itself is only a function call.
    return ro2ded::Cast<TextEditor>(GUIUtility::GetStateObject(System::Type::Of<TextEditor>(), id));
}

// A negative limit means none, and 0 empties the text. With a limit of 3, "abcd" becomes "abc" and
// "abc" is left as it is. Null text is allowed and stays null.
void CutTo(GUIContent* content, int32_t maxLength)
{
    System::String* text = content->get_text();
    if (maxLength >= 0 && text != nullptr && text->get_Length() > maxLength)
        content->set_text(text->Substring(0, maxLength));
}

// The field edits the shared content in place, and the text is then read back from it. Nothing may
// refill the string temporary between those two steps.
System::String* DoTextFieldOf(Rect position, System::String* text, bool multiline, int32_t maxLength, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    GUIContent* content = GUIContent::Temp(text);
    const int32_t id = GUIUtility::GetControlID(kKeyboardFocus, position);
    GUI::DoTextField(position, id, content, multiline, maxLength, style);
    return content->get_text();
}

// Runs a text field whose content may hold the mask instead of the password, and makes sure that
// the mask is never handed back as the new value of an unchanged field.
System::String* PasswordFieldCore(Rect position, System::String* password, char16_t maskChar, int32_t maxLength,
                                  GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    GUIContent* content = GUIContent::Temp(GUI::PasswordFieldGetStrToShow(password, maskChar));
    // The flag is cleared so that it tells about this field alone. It is joined with the old value
    // at the end, so changes made by earlier controls are not lost.
    const bool oldChanged = GUI::GUIGetChanged();
    GUI::GUISetChanged(false);
    // The touch path also needs the password itself, to fill the on-screen keyboard. The desktop
    // path passes null and marks the field as a password by the mask character.
    if (TouchScreenKeyboard::TouchScreenKeyboardIsSupported())
        GUI::DoTextField(position, GUIUtility::GetControlID(kKeyboardFocus), content, false, maxLength, style, password,
                         maskChar);
    else
        GUI::DoTextField(position, GUIUtility::GetControlID(kKeyboardFocus, position), content, false, maxLength, style,
                         nullptr, maskChar);
    const bool changed = GUI::GUIGetChanged();
    // On repaint and mouse down the content holds mask characters, so it is used only after a
    // reported change. Otherwise the caller gets the original password object back.
    System::String* result = changed ? content->get_text() : password;
    GUI::GUISetChanged(oldChanged || changed);
    return result;
}
} // namespace text_field_rules
using namespace text_field_rules;

System::String* GUI::TextField(Rect position, System::String* text)
{
    // A maxLength of -1 means no limit, as CutTo ignores negative values.
    return DoTextFieldOf(position, text, false, -1, FieldSkin()->get_textField());
}
System::String* GUI::TextField(Rect position, System::String* text, int32_t maxLength)
{
    return DoTextFieldOf(position, text, false, maxLength, FieldSkin()->get_textField());
}
System::String* GUI::TextField(Rect position, System::String* text, GUIStyle* style)
{
    return DoTextFieldOf(position, text, false, -1, style);
}
System::String* GUI::TextField(Rect position, System::String* text, int32_t maxLength, GUIStyle* style)
{
    return DoTextFieldOf(position, text, false, maxLength, style);
}
System::String* GUI::TextArea(Rect position, System::String* text)
{
    return DoTextFieldOf(position, text, true, -1, FieldSkin()->get_textArea());
}
System::String* GUI::TextArea(Rect position, System::String* text, int32_t maxLength)
{
    return DoTextFieldOf(position, text, true, maxLength, FieldSkin()->get_textArea());
}
System::String* GUI::TextArea(Rect position, System::String* text, GUIStyle* style)
{
    return DoTextFieldOf(position, text, true, -1, style);
}
System::String* GUI::TextArea(Rect position, System::String* text, int32_t maxLength, GUIStyle* style)
{
    // This form edits a single line, unlike the other three.
    return DoTextFieldOf(position, text, false, maxLength, style);
}
System::String* GUI::PasswordField(Rect position, System::String* password, char16_t maskChar)
{
    return PasswordFieldCore(position, password, maskChar, -1, FieldSkin()->get_textField());
}
System::String* GUI::PasswordField(Rect position, System::String* password, char16_t maskChar, int32_t maxLength)
{
    return PasswordFieldCore(position, password, maskChar, maxLength, FieldSkin()->get_textField());
}
System::String* GUI::PasswordField(Rect position, System::String* password, char16_t maskChar, GUIStyle* style)
{
    return PasswordFieldCore(position, password, maskChar, -1, style);
}
System::String* GUI::PasswordField(Rect position, System::String* password, char16_t maskChar, int32_t maxLength,
                                   GUIStyle* style)
{
    return PasswordFieldCore(position, password, maskChar, maxLength, style);
}

// Gives the mask for the two events that work with the visible text, drawing and placing the
// cursor by a click, and the password itself for the others, so that typing edits the real
// characters. "abc" with '*' becomes "***", so cursor positions carry over unchanged.
System::String* GUI::PasswordFieldGetStrToShow(System::String* password, char16_t maskChar)
{
    const EventType type = FieldEvent()->get_type();
    if (type == EventType::Repaint || type == EventType::MouseDown)
        return System::String::New(
            std::u16string(static_cast<size_t>(ro2ded::NullCheck(password)->get_Length()), maskChar));
    return password;
}

void GUI::DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                      GUIStyle* style)
{
    DoTextField(position, id, content, multiline, maxLength, style, nullptr);
}
void GUI::DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                      GUIStyle* style, System::String* secureText)
{
    DoTextField(position, id, content, multiline, maxLength, style, secureText, u'\0');
}
// The core of all text fields. It loads the caller's text and settings into the persistent editor,
// lets the touch or desktop handler process the event, and leaves the resulting text in content.
void GUI::DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                      GUIStyle* style, System::String* secureText, char16_t maskChar)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    ro2ded::NullCheck(content);
    // The text is shortened before it is loaded, so the editor starts from a text within the
    // limit.
    CutTo(content, maxLength);
    TextEditor* editor = EditorOf(id);
    // The caller's text is loaded anew for every event, so a text the script has replaced takes
    // effect and edits the script didn't store are dropped.
    editor->set_text(content->get_text());
    editor->SaveBackup();
    editor->set_position(position);
    editor->style = style;
    editor->multiline = multiline;
    editor->controlID = id;
    // Either sign is enough: the touch path passes the clear text, the desktop path just the mask
    // character.
    editor->isPasswordField = secureText != nullptr || maskChar != u'\0';
    editor->DetectFocusChange();
    if (TouchScreenKeyboard::TouchScreenKeyboardIsSupported())
        HandleTouchTextFieldEvent(position, id, content, multiline, maxLength, style, secureText, maskChar, editor);
    else
        HandleDesktopTextFieldEvent(position, id, content, multiline, maxLength, style, editor);
    editor->UpdateScrollOffsetIfNeeded(FieldEvent());
    // The clear text of a password is not kept once the call is over.
    if (editor->isPasswordField)
        editor->backupText = nullptr;
}

// Handles one event with mouse and keyboard. Branches that edit set changed, and the end of the
// function writes the text back in one place. Branches that return early leave the event for
// others and skip those final steps.
void GUI::HandleDesktopTextFieldEvent(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                                      GUIStyle* style, TextEditor* editor)
{
    Event* evt = FieldEvent();
    bool changed = false;
    switch (evt->get_type())
    {
    case EventType::MouseDown:
        if (position.RectContains(evt->get_mousePosition()))
        {
            // Two kinds of ownership are taken: the hot control for the drag, which ends with the
            // release, and the keyboard control, which stays afterwards.
            GUIUtility::set_hotControl(id);
            GUIUtility::set_keyboardControl(id);
            editor->hasFocus = true;
            editor->MoveCursorToPosition(evt->get_mousePosition());
            GUISettings* settings = FieldSkin()->get_settings();
            // The cursor has already been moved to the click, so the word or paragraph selected is
            // the one under the pointer. The drag settings make a following drag extend by the
            // same unit until the release.
            if (evt->get_clickCount() == 2 && settings->get_doubleClickSelectsWord())
            {
                editor->SelectCurrentWord();
                editor->SetDragSnapping(TextDragSnapping::Words);
                editor->SetDragSelectsWholeWords(true);
            }
            if (evt->get_clickCount() == 3 && settings->get_tripleClickSelectsLine())
            {
                editor->SelectCurrentParagraph();
                editor->SetDragSelectsWholeWords(true);
                editor->SetDragSnapping(TextDragSnapping::Paragraphs);
            }
            evt->Use();
        }
        break;
    case EventType::MouseDrag:
        if (GUIUtility::get_hotControl() == id)
        {
            if (evt->get_shift())
                editor->MoveCursorToPosition(evt->get_mousePosition());
            else
                editor->SelectToPosition(evt->get_mousePosition());
            evt->Use();
        }
        break;
    case EventType::MouseUp:
        if (GUIUtility::get_hotControl() == id)
        {
            // Ends the extension by whole words, so the next simple drag selects by character.
            editor->SetDragSelectsWholeWords(false);
            GUIUtility::set_hotControl(0);
            evt->Use();
        }
        break;
    case EventType::KeyDown:
    {
        if (GUIUtility::get_keyboardControl() != id)
            return;
        // Editing commands are tried before the character is looked at, so a key the editor
        // understands is not inserted as text as well.
        if (editor->HandleKeyEvent(evt))
        {
            evt->Use();
            content->set_text(editor->get_text());
            changed = true;
            break;
        }
        // Tabs are never typed.
        if (evt->get_keyCode() == KeyCode::Tab || evt->get_character() == u'\t')
            return;
        const char16_t c = evt->get_character();
        // In a single-line field, Return is left unused for the code around it. With Alt held it
        // goes on to be inserted like any other character.
        if (c == u'\n' && !multiline && !evt->get_alt())
            return;
        Font* font = ro2ded::NullCheck(style)->get_font();
        // A style without its own font uses the skin's, so that the test below asks the font that
        // stands in for it.
        if (!DazazEngine::Object::ObjectToBool(font))
            font = FieldSkin()->get_font();
        // Without any font no character can be shown.
        const bool showable = c == u'\n' || (DazazEngine::Object::ObjectToBool(font) && font->HasCharacter(c));
        // Characters the font lacks are dropped, but a line break needs no glyph and passes in any
        // case.
        if (showable)
        {
            editor->Insert(c);
            changed = true;
        }
        else if (c == u'\0')
        {
            System::String* composition = Input::get_compositionString();
            if (composition != nullptr && composition->get_Length() > 0)
            {
                editor->ReplaceSelection(System::String::Empty());
                changed = true;
            }
            evt->Use();
        }
        break;
    }
    case EventType::Repaint:
        // The focused field is drawn by the editor, which knows the cursor and selection; the
        // others are drawn by the style alone.
        if (GUIUtility::get_keyboardControl() == id)
            editor->DrawCursor(content->get_text());
        else
            style->Draw(position, content, id, false);
        break;
    default:
        break;
    }
    // Repeated on every event that gets this far while the field has the keyboard, not just when
    // focus arrives.
    if (GUIUtility::get_keyboardControl() == id)
        GUIUtility::set_textFieldInput(true);
    if (changed)
    {
        GUI::GUISetChanged(true);
        // The limit is applied after the edit. With a limit of 4, a fifth character enters the
        // editor, is cut from content here, and disappears from the editor when the next call
        // loads the text again.
        content->set_text(editor->get_text());
        CutTo(content, maxLength);
        evt->Use();
    }
}

// Typing is done in the on-screen keyboard, so only two events matter here: a press opens it, and
// each repaint copies its text into the field.
void GUI::HandleTouchTextFieldEvent(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                                    GUIStyle* style, System::String* secureText, char16_t maskChar, TextEditor* editor)
{
    Event* evt = FieldEvent();
    const EventType type = evt->get_type();
    if (type == EventType::MouseDown)
    {
        if (!position.RectContains(evt->get_mousePosition()))
            return;
        GUIUtility::set_hotControl(id);
        // The keyboard serves one field at a time. The previous field lets go of it here, as
        // otherwise its next repaint would copy in text typed for this one.
        if (touchKeyboardFieldId != -1 && touchKeyboardFieldId != id)
            ro2ded::NullCheck(EditorOf(touchKeyboardFieldId))->keyboardOnScreen = nullptr;
        touchKeyboardFieldId = id;
        if (GUIUtility::get_keyboardControl() != id)
            GUIUtility::set_keyboardControl(id);
        // A password field hands over the clear text and asks for secure entry, since its content
        // may hold just the mask.
        editor->keyboardOnScreen = TouchScreenKeyboard::TouchScreenKeyboardOpen(
            secureText != nullptr ? secureText : content->get_text(), 0, true, multiline, secureText != nullptr, false,
            System::String::Empty());
        evt->Use();
        return;
    }
    if (type != EventType::Repaint)
        return;
    if (editor->keyboardOnScreen != nullptr)
    {
        // The content follows the typing on every repaint, within the limit, but the change is
        // reported only when the keyboard is done. Until then PasswordFieldCore goes on returning
        // the old password.
        content->set_text(editor->keyboardOnScreen->get_text());
        CutTo(content, maxLength);
        if (editor->keyboardOnScreen->get_done())
        {
            editor->keyboardOnScreen = nullptr;
            GUI::GUISetChanged(true);
        }
    }
    // The content is masked only while it is drawn and then gets its text back, because the
    // callers read their result from the same object.
    System::String* clear = content->get_text();
    if (secureText != nullptr)
        content->set_text(PasswordFieldGetStrToShow(clear, maskChar));
    ro2ded::NullCheck(style)->Draw(position, content, id, false);
    content->set_text(clear);
}
} // namespace DazazEngine
