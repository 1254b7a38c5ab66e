/*
 * Implements the automatically placed GUI controls on top of the explicitly placed ones in GUI. A
 * control call turns its text or image into content, picks a style from the skin if none is given,
 * asks GUILayoutUtility (or GUIGridSizer) for a rectangle and hands that to the matching GUI call.
 * Groups, areas and scroll views open a layout group that becomes the parent of the controls that
 * follow, so each begin call needs its end call. The same calls run in the layout event, which
 * records sizes, and in the later events, which use the placed rectangles. Options are small boxed
 * values that adjust an entry's limits.
 */
#include "managed/engine/GUILayout.h"

#include <algorithm>

#include "Runtime/core/log/ValueContract.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIGridSizer.h"
#include "managed/engine/GUILayoutGroup.h"
#include "managed/engine/GUILayoutUtility.h"
#include "managed/engine/GUIScrollGroup.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/Input.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine
{
namespace
{
// The option stores its value as an object, so the float is boxed; whoever reads it has to unbox
// the type that goes with the option type.
GUILayoutOption* FloatOption(GUILayoutOptionType type, float value)
{
    return ro2ded::New<GUILayoutOption>(type, ro2ded::Box(value));
}
// The flag is boxed as an integer 1 or 0, not as a bool, because a stretch value is a number:
// FlexibleSpace puts a much larger integer in the same place.
GUILayoutOption* FlagOption(GUILayoutOptionType type, bool value)
{
    return ro2ded::New<GUILayoutOption>(type, ro2ded::Box(int32_t(value ? 1 : 0)));
}
} // namespace

namespace layout_controls
{
// Fetches the skin anew for each call and checks it for null, so the style getters can be called
// on the result directly.
GUISkin* ControlSkin()
{
    return ro2ded::NullCheck(GUI::GUIGetSkin());
}

// Reads the type at the moment of the call. It can change to Used while an event is being handled,
// so the result should not be kept across controls.
EventType ControlEventType()
{
    return ro2ded::NullCheck(Event::get_current())->get_type();
}

// The statics have to be set up before current is read. The result is the innermost open group,
// the one that the next control will be added to.
GUILayoutGroup* ControlTopLevel()
{
    GUILayoutUtility::EnsureStatics();
    return ro2ded::NullCheck(GUILayoutUtility::current->topLevel);
}

// The array is new and exactly one element long, so the option can be written straight to the
// first slot.
System::ArrayOf<GUILayoutOption*>* SingleOption(GUILayoutOption* option)
{
    auto* options = System::ArrayOf<GUILayoutOption*>::New(1);
    options->Data()[0] = option;
    return options;
}
} // namespace layout_controls
using namespace layout_controls;

// ---------------------------------------------------------------- controls

void GUILayout::DoLabel(GUIContent* content, GUIStyle* style, Options options)
{
    // The rectangle is requested in every event, also where nothing is drawn, so that the requests
    // made in the layout event and in later ones match one for one. The other controls below
    // follow the same pattern.
    GUI::Label(GUILayoutUtility::GetRect(content, style, options), content, style);
}
// Overloads without a style use the skin's label style; overloads with a text or an image wrap it
// in content first. All of them end in DoLabel.
void GUILayout::Label(Texture* image, Options options)
{
    DoLabel(GUIContent::Temp(image), ControlSkin()->get_label(), options);
}
void GUILayout::Label(String* text, Options options)
{
    DoLabel(GUIContent::Temp(text), ControlSkin()->get_label(), options);
}
void GUILayout::Label(GUIContent* content, Options options)
{
    DoLabel(content, ControlSkin()->get_label(), options);
}
// A style given by the caller replaces the skin's for both measuring and drawing, and the skin is
// then not looked up at all.
void GUILayout::Label(Texture* image, GUIStyle* style, Options options)
{
    DoLabel(GUIContent::Temp(image), style, options);
}
void GUILayout::Label(String* text, GUIStyle* style, Options options)
{
    DoLabel(GUIContent::Temp(text), style, options);
}
void GUILayout::Label(GUIContent* content, GUIStyle* style, Options options)
{
    DoLabel(content, style, options);
}

void GUILayout::DoBox(GUIContent* content, GUIStyle* style, Options options)
{
    // The same content and style are used for measuring and for drawing. If they differed, the box
    // would be placed with a size that does not fit what it shows.
    GUI::Box(GUILayoutUtility::GetRect(content, style, options), content, style);
}
void GUILayout::Box(Texture* image, Options options)
{
    DoBox(GUIContent::Temp(image), ControlSkin()->get_box(), options);
}
void GUILayout::Box(String* text, Options options)
{
    DoBox(GUIContent::Temp(text), ControlSkin()->get_box(), options);
}
void GUILayout::Box(GUIContent* content, Options options)
{
    DoBox(content, ControlSkin()->get_box(), options);
}
void GUILayout::Box(Texture* image, GUIStyle* style, Options options)
{
    DoBox(GUIContent::Temp(image), style, options);
}
void GUILayout::Box(String* text, GUIStyle* style, Options options)
{
    DoBox(GUIContent::Temp(text), style, options);
}
void GUILayout::Box(GUIContent* content, GUIStyle* style, Options options)
{
    DoBox(content, style, options);
}

bool GUILayout::DoButton(GUIContent* content, GUIStyle* style, Options options)
{
    // The result is that of GUI::Button for the rectangle just obtained; nothing about the press
    // is remembered here.
    return GUI::Button(GUILayoutUtility::GetRect(content, style, options), content, style);
}
bool GUILayout::Button(Texture* image, Options options)
{
    return DoButton(GUIContent::Temp(image), ControlSkin()->get_button(), options);
}
bool GUILayout::Button(String* text, Options options)
{
    return DoButton(GUIContent::Temp(text), ControlSkin()->get_button(), options);
}
bool GUILayout::Button(GUIContent* content, Options options)
{
    return DoButton(content, ControlSkin()->get_button(), options);
}
bool GUILayout::Button(Texture* image, GUIStyle* style, Options options)
{
    return DoButton(GUIContent::Temp(image), style, options);
}
bool GUILayout::Button(String* text, GUIStyle* style, Options options)
{
    return DoButton(GUIContent::Temp(text), style, options);
}
bool GUILayout::Button(GUIContent* content, GUIStyle* style, Options options)
{
    return DoButton(content, style, options);
}

bool GUILayout::DoRepeatButton(GUIContent* content, GUIStyle* style, Options options)
{
    // Differs from DoButton only in the GUI call it ends in. The overloads without a style
    // therefore share the skin's button style.
    return GUI::RepeatButton(GUILayoutUtility::GetRect(content, style, options), content, style);
}
bool GUILayout::RepeatButton(Texture* image, Options options)
{
    return DoRepeatButton(GUIContent::Temp(image), ControlSkin()->get_button(), options);
}
bool GUILayout::RepeatButton(String* text, Options options)
{
    return DoRepeatButton(GUIContent::Temp(text), ControlSkin()->get_button(), options);
}
bool GUILayout::RepeatButton(GUIContent* content, Options options)
{
    return DoRepeatButton(content, ControlSkin()->get_button(), options);
}
bool GUILayout::RepeatButton(Texture* image, GUIStyle* style, Options options)
{
    return DoRepeatButton(GUIContent::Temp(image), style, options);
}
bool GUILayout::RepeatButton(String* text, GUIStyle* style, Options options)
{
    return DoRepeatButton(GUIContent::Temp(text), style, options);
}
bool GUILayout::RepeatButton(GUIContent* content, GUIStyle* style, Options options)
{
    return DoRepeatButton(content, style, options);
}

bool GUILayout::DoToggle(bool value, GUIContent* content, GUIStyle* style, Options options)
{
    // The value only passes through: the caller keeps the state and has to store the returned
    // value and pass it in again next time.
    return GUI::Toggle(GUILayoutUtility::GetRect(content, style, options), value, content, style);
}
bool GUILayout::Toggle(bool value, Texture* image, Options options)
{
    return DoToggle(value, GUIContent::Temp(image), ControlSkin()->get_toggle(), options);
}
bool GUILayout::Toggle(bool value, String* text, Options options)
{
    return DoToggle(value, GUIContent::Temp(text), ControlSkin()->get_toggle(), options);
}
bool GUILayout::Toggle(bool value, GUIContent* content, Options options)
{
    return DoToggle(value, content, ControlSkin()->get_toggle(), options);
}
bool GUILayout::Toggle(bool value, Texture* image, GUIStyle* style, Options options)
{
    return DoToggle(value, GUIContent::Temp(image), style, options);
}
bool GUILayout::Toggle(bool value, String* text, GUIStyle* style, Options options)
{
    return DoToggle(value, GUIContent::Temp(text), style, options);
}
bool GUILayout::Toggle(bool value, GUIContent* content, GUIStyle* style, Options options)
{
    return DoToggle(value, content, style, options);
}

GUILayout::String* GUILayout::DoTextField(String* text, int32_t maxLength, bool multiline, GUIStyle* style,
                                          Options options)
{
    // The id is taken before the rectangle is requested, because whether this field has the
    // keyboard focus decides which text is measured.
    const int32_t id = GUIUtility::GetControlID(1);
    // A focused field is measured with the text being composed, which is
    // never stored in the value.
    GUIContent* content = GUIContent::Temp(text);
    const bool focused = GUIUtility::get_keyboardControl() == id;
    // With "ab" in the field and "c" being composed, "abc" is measured, so the field has room for
    // the characters before they are committed.
    if (focused)
        content = GUIContent::Temp(System::String::Concat(text, Input::get_compositionString()));
    const Rect rect = GUILayoutUtility::GetRect(content, style, options);
    // The stored text goes back in before the control runs. Without this the composed characters
    // would be edited and returned as if they were part of the value.
    if (focused)
        content = GUIContent::Temp(text);
    GUI::DoTextField(rect, id, content, multiline, maxLength, style);
    // The edit is made on the content object, so its text, and not the text argument, holds the
    // result. The caller has to keep the returned string, or the edit is lost in the next event.
    return content->get_text();
}
GUILayout::String* GUILayout::TextField(String* text, Options options)
{
    // A length of -1 is what the overloads without a maxLength parameter pass on.
    return DoTextField(text, -1, false, ControlSkin()->get_textField(), options);
}
GUILayout::String* GUILayout::TextField(String* text, int32_t maxLength, Options options)
{
    return DoTextField(text, maxLength, false, ControlSkin()->get_textField(), options);
}
GUILayout::String* GUILayout::TextField(String* text, GUIStyle* style, Options options)
{
    return DoTextField(text, -1, false, style, options);
}
GUILayout::String* GUILayout::TextField(String* text, int32_t maxLength, GUIStyle* style, Options options)
{
    return DoTextField(text, maxLength, true, style, options);
}
// The four TextArea overloads pass multiline as true and differ only in where the maximum length
// and the style come from.
GUILayout::String* GUILayout::TextArea(String* text, Options options)
{
    return DoTextField(text, -1, true, ControlSkin()->get_textArea(), options);
}
GUILayout::String* GUILayout::TextArea(String* text, int32_t maxLength, Options options)
{
    return DoTextField(text, maxLength, true, ControlSkin()->get_textArea(), options);
}
GUILayout::String* GUILayout::TextArea(String* text, GUIStyle* style, Options options)
{
    return DoTextField(text, -1, true, style, options);
}
GUILayout::String* GUILayout::TextArea(String* text, int32_t maxLength, GUIStyle* style, Options options)
{
    return DoTextField(text, maxLength, true, style, options);
}
// The shorter overloads fill in a length of -1 or the skin's text field style, and all end in the
// last one, which does the work.
GUILayout::String* GUILayout::PasswordField(String* password, char16_t maskChar, Options options)
{
    return PasswordField(password, maskChar, -1, ControlSkin()->get_textField(), options);
}
GUILayout::String* GUILayout::PasswordField(String* password, char16_t maskChar, int32_t maxLength, Options options)
{
    return PasswordField(password, maskChar, maxLength, ControlSkin()->get_textField(), options);
}
GUILayout::String* GUILayout::PasswordField(String* password, char16_t maskChar, GUIStyle* style, Options options)
{
    return PasswordField(password, maskChar, -1, style, options);
}
GUILayout::String* GUILayout::PasswordField(String* password, char16_t maskChar, int32_t maxLength, GUIStyle* style,
                                            Options options)
{
    // Measured with the skin's text field style, whatever style draws it.
    GUIContent* shown = GUIContent::Temp(GUI::PasswordFieldGetStrToShow(password, maskChar));
    const Rect rect = GUILayoutUtility::GetRect(shown, ControlSkin()->get_textField(), options);
    // The real password goes in, with the mask character beside it. The masked string above serves
    // for measuring only; passing it here would return mask characters as the password.
    return GUI::PasswordField(rect, password, maskChar, maxLength, style);
}

// Texts and images are turned into an array of contents, so that the last overload, which does the
// measuring, has one kind of input to deal with.
int32_t GUILayout::Toolbar(int32_t selected, Strings texts, Options options)
{
    return Toolbar(selected, GUIContent::Temp(texts), ControlSkin()->get_button(), options);
}
int32_t GUILayout::Toolbar(int32_t selected, Textures images, Options options)
{
    return Toolbar(selected, GUIContent::Temp(images), ControlSkin()->get_button(), options);
}
int32_t GUILayout::Toolbar(int32_t selected, Contents contents, Options options)
{
    return Toolbar(selected, contents, ControlSkin()->get_button(), options);
}
int32_t GUILayout::Toolbar(int32_t selected, Strings texts, GUIStyle* style, Options options)
{
    return Toolbar(selected, GUIContent::Temp(texts), style, options);
}
int32_t GUILayout::Toolbar(int32_t selected, Textures images, GUIStyle* style, Options options)
{
    return Toolbar(selected, GUIContent::Temp(images), style, options);
}
int32_t GUILayout::Toolbar(int32_t selected, Contents contents, GUIStyle* style, Options options)
{
    GUIStyle *first = nullptr, *mid = nullptr, *last = nullptr;
    // Fills in the styles for the first, middle and last button, looked up from the base style
    // with the three suffixes.
    GUI::FindButtonGridStyles(style, first, mid, last, GUI::kFirstSuffix, GUI::kMidSuffix, GUI::kLastSuffix);
    const int32_t count = ro2ded::NullCheck(contents)->get_Length();
    // A single button has no neighbours and so uses the plain style for all three roles. With no
    // buttons the loop is skipped and only the left margin counts towards the width.
    GUIStyle* current = count > 1 ? first : style;
    GUIStyle* next = count > 1 ? mid : style;
    GUIStyle* end = count > 1 ? last : style;
    // With this order the middle style measures only the last-but-one
    // button; the first style always gives the leading margin.
    int32_t margins = current->get_margin()->get_left();
    float largestWidth = 0.0f, largestHeight = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        // With 4 buttons, 0 and 1 are measured with the first style; at 2 the middle style takes
        // over and the last becomes the next one; at 3 the last style is used. With 2 buttons the
        // switch already happens at 0.
        if (i == count - 2)
        {
            current = next;
            next = end;
        }
        if (i == count - 1)
            current = end;
        const Vector2 size = current->CalcSize(contents->Data()[i]);
        largestWidth = std::max(largestWidth, size.x);
        largestHeight = std::max(largestHeight, size.y);
        // Between two buttons only the larger of the facing margins counts: a right margin of 4
        // against a left margin of 6 adds 6. The last button has no neighbour, so its own right
        // margin is added in full.
        if (i == count - 1)
            margins += current->get_margin()->get_right();
        else
            margins += std::max(current->get_margin()->get_right(), next->get_margin()->get_left());
    }
    // All buttons get the width of the widest one: widths of 30, 50 and 40 with margins of 20 in
    // total ask for 50 * 3 + 20 = 170, not 140.
    const float width = largestWidth * static_cast<float>(count) + static_cast<float>(margins);
    const Rect rect = GUILayoutUtility::GetRect(width, largestHeight, style, options);
    // The base style is passed on, not the three found above; those were needed here only for
    // measuring.
    return GUI::Toolbar(rect, selected, contents, style);
}

// As with the toolbar, the texts and images become contents and a missing style becomes the skin's
// button style before the last overload is called.
int32_t GUILayout::SelectionGrid(int32_t selected, Strings texts, int32_t xCount, Options options)
{
    return SelectionGrid(selected, GUIContent::Temp(texts), xCount, ControlSkin()->get_button(), options);
}
int32_t GUILayout::SelectionGrid(int32_t selected, Textures images, int32_t xCount, Options options)
{
    return SelectionGrid(selected, GUIContent::Temp(images), xCount, ControlSkin()->get_button(), options);
}
int32_t GUILayout::SelectionGrid(int32_t selected, Contents contents, int32_t xCount, Options options)
{
    return SelectionGrid(selected, contents, xCount, ControlSkin()->get_button(), options);
}
int32_t GUILayout::SelectionGrid(int32_t selected, Strings texts, int32_t xCount, GUIStyle* style, Options options)
{
    return SelectionGrid(selected, GUIContent::Temp(texts), xCount, style, options);
}
int32_t GUILayout::SelectionGrid(int32_t selected, Textures images, int32_t xCount, GUIStyle* style, Options options)
{
    return SelectionGrid(selected, GUIContent::Temp(images), xCount, style, options);
}
int32_t GUILayout::SelectionGrid(int32_t selected, Contents contents, int32_t xCount, GUIStyle* style, Options options)
{
    // The sizer and the control get the same contents, column count and style. They have to agree,
    // because the rectangle is sized for exactly that number of rows and columns.
    const Rect rect = GUIGridSizer::GetRect(contents, xCount, style, options);
    // The sizer tolerates a column count below one and leaves its limits alone, so such a count
    // still reaches this call.
    return GUI::SelectionGrid(rect, selected, contents, xCount, style);
}

Rect GUILayout::SliderRect(const char* measure, GUIStyle* style, Options options)
{
    // A slider or scrollbar has no content of its own, so a fixed string is measured in its style
    // instead. The string depends on the kind of control and is never drawn from here.
    return GUILayoutUtility::GetRect(GUIContent::Temp(System::String::New(measure)), style, options);
}
float GUILayout::HorizontalSlider(float value, float leftValue, float rightValue, Options options)
{
    // Without styles given, both the track and the thumb come from the skin; the two are looked up
    // together so that they belong to the same skin.
    return HorizontalSlider(value, leftValue, rightValue, ControlSkin()->get_horizontalSlider(),
                            ControlSkin()->get_horizontalSliderThumb(), options);
}
float GUILayout::HorizontalSlider(float value, float leftValue, float rightValue, GUIStyle* slider, GUIStyle* thumb,
                                  Options options)
{
    // Only the slider style takes part in the layout. The thumb style is used for drawing alone,
    // so a larger thumb does not make the rectangle larger.
    return GUI::HorizontalSlider(SliderRect(kHorizontalMeasure, slider, options), value, leftValue, rightValue, slider,
                                 thumb);
}
float GUILayout::VerticalSlider(float value, float topValue, float bottomValue, Options options)
{
    return VerticalSlider(value, topValue, bottomValue, ControlSkin()->get_verticalSlider(),
                          ControlSkin()->get_verticalSliderThumb(), options);
}
float GUILayout::VerticalSlider(float value, float topValue, float bottomValue, GUIStyle* slider, GUIStyle* thumb,
                                Options options)
{
    // Vertical sliders and vertical scrollbars each have their own measuring string, while the two
    // horizontal controls share one.
    return GUI::VerticalSlider(SliderRect(kVerticalSliderMeasure, slider, options), value, topValue, bottomValue,
                               slider, thumb);
}
float GUILayout::HorizontalScrollbar(float value, float size, float leftValue, float rightValue, Options options)
{
    return HorizontalScrollbar(value, size, leftValue, rightValue, ControlSkin()->get_horizontalScrollbar(), options);
}
float GUILayout::HorizontalScrollbar(float value, float size, float leftValue, float rightValue, GUIStyle* style,
                                     Options options)
{
    // The size argument is the length of the visible part in units of the value range. It has no
    // effect on the rectangle, which comes from the style and the options.
    return GUI::HorizontalScrollbar(SliderRect(kHorizontalMeasure, style, options), value, size, leftValue, rightValue,
                                    style);
}
float GUILayout::VerticalScrollbar(float value, float size, float topValue, float bottomValue, Options options)
{
    return VerticalScrollbar(value, size, topValue, bottomValue, ControlSkin()->get_verticalScrollbar(), options);
}
float GUILayout::VerticalScrollbar(float value, float size, float topValue, float bottomValue, GUIStyle* style,
                                   Options options)
{
    // As for the horizontal scrollbar, the rectangle is settled before the value is looked at, so
    // a changed value or range never changes the layout.
    return GUI::VerticalScrollbar(SliderRect(kVerticalScrollbarMeasure, style, options), value, size, topValue,
                                  bottomValue, style);
}

// ---------------------------------------------------------------- groups

void GUILayout::Space(float pixels)
{
    // The depth check comes first, so that a call made outside GUI handling is refused before any
    // layout group is read.
    GUIUtility::GUIUtilityRequireGUIDepth();
    // The space runs along the group's own direction and takes none across it: Space(20) in a
    // vertical group asks for 0 by 20, in a horizontal one for 20 by 0. The fixed size option
    // repeats the length so that the entry holds to it.
    if (ControlTopLevel()->isVertical)
        GUILayoutUtility::GetRect(0.0f, pixels, GUILayoutUtility::get_spaceStyle(), SingleOption(Height(pixels)));
    else
        GUILayoutUtility::GetRect(pixels, 0.0f, GUILayoutUtility::get_spaceStyle(), SingleOption(Width(pixels)));
}

void GUILayout::FlexibleSpace()
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    // Stretches along the direction of the enclosing group only; stretching across it as well
    // would widen a column or heighten a row.
    GUILayoutOption* option = ControlTopLevel()->isVertical ? ExpandHeight(true) : ExpandWidth(true);
    // Replaces the 1 that the option was made with. As a stretch value, 10000 far outweighs the 1
    // that ExpandWidth(true) or ExpandHeight(true) gives an ordinary control. The option is new,
    // so no other holder sees the change.
    option->value = ro2ded::Box(int32_t{10000});
    // No minimum size is asked for, so the space can shrink to nothing when the group has no room
    // to spare.
    GUILayoutUtility::GetRect(0.0f, 0.0f, GUILayoutUtility::get_spaceStyle(), SingleOption(option));
}

void GUILayout::DoBeginGroup(bool vertical, GUIContent* content, GUIStyle* style, Options options)
{
    // Opens the group and makes it the one that later controls are added to, until the matching
    // end call. The style and options apply to the group itself, not to its children.
    GUILayoutGroup* g = GUILayoutUtility::BeginLayoutGroup(style, options, System::Type::Of<GUILayoutGroup>());
    // Has to be set before any child is requested, since Space and FlexibleSpace read the
    // direction from the open group.
    g->isVertical = vertical;
    // A box only where there is something to show.
    if (style != GUIStyle::get_none() || content != GUIContent::None())
        GUI::Box(g->rect, content, style);
}
void GUILayout::BeginHorizontal(Options options)
{
    // With neither content nor style, DoBeginGroup draws no box, so this form only arranges its
    // children.
    DoBeginGroup(false, GUIContent::None(), GUIStyle::get_none(), options);
}
void GUILayout::BeginHorizontal(GUIStyle* style, Options options)
{
    // A style other than the none style is enough for a box to be drawn, even though there is no
    // content to show in it.
    DoBeginGroup(false, GUIContent::None(), style, options);
}
void GUILayout::BeginHorizontal(String* text, GUIStyle* style, Options options)
{
    // A text or image always makes a box, even with the none style, because the wrapped content is
    // not the None object that DoBeginGroup compares with.
    DoBeginGroup(false, GUIContent::Temp(text), style, options);
}
void GUILayout::BeginHorizontal(Texture* image, GUIStyle* style, Options options)
{
    DoBeginGroup(false, GUIContent::Temp(image), style, options);
}
void GUILayout::BeginHorizontal(GUIContent* content, GUIStyle* style, Options options)
{
    DoBeginGroup(false, content, style, options);
}
void GUILayout::EndHorizontal()
{
    // Closes whichever group is innermost. The direction is not checked, so a call that does not
    // match its begin call would close the wrong group unnoticed.
    GUILayoutUtility::EndLayoutGroup();
}
void GUILayout::BeginVertical(Options options)
{
    // The vertical forms mirror the horizontal ones and differ only in the direction flag.
    DoBeginGroup(true, GUIContent::None(), GUIStyle::get_none(), options);
}
void GUILayout::BeginVertical(GUIStyle* style, Options options)
{
    DoBeginGroup(true, GUIContent::None(), style, options);
}
void GUILayout::BeginVertical(String* text, GUIStyle* style, Options options)
{
    DoBeginGroup(true, GUIContent::Temp(text), style, options);
}
void GUILayout::BeginVertical(Texture* image, GUIStyle* style, Options options)
{
    DoBeginGroup(true, GUIContent::Temp(image), style, options);
}
void GUILayout::BeginVertical(GUIContent* content, GUIStyle* style, Options options)
{
    DoBeginGroup(true, content, style, options);
}
void GUILayout::EndVertical()
{
    // The same call as in EndHorizontal; the two names serve to pair up with the begin calls in
    // the caller's code.
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::DoBeginArea(Rect screenRect, GUIContent* content, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    // An area starts a layout of its own: its place comes from screenRect and not from the group
    // around it.
    GUILayoutGroup* g = GUILayoutUtility::BeginLayoutArea(style, System::Type::Of<GUILayoutGroup>());
    // A rectangle that is not finite is refused with a warning; the area still
    // opens (so that its end call matches) without limits, and so gets no room.
    ValueContract finite;
    // The check is for finiteness alone, so negative positions or sizes pass it. Not-a-number and
    // infinite values do not.
    finite.kind = ValueContract::kFinite;
    const float corners[4] = {screenRect.m_XMin, screenRect.m_YMin, screenRect.m_Width, screenRect.m_Height};
    // The order of the test matters: the contract is checked only in the layout event, so a bad
    // rectangle is reported once for each layout and not again in every other event.
    if (ControlEventType() == EventType::Layout && KeepsContract("GUILayout.BeginArea(screenRect)", corners, 4, finite))
    {
        g->resetCoords = true;
        // Equal minimum and maximum leave the layout no freedom, so the area gets the requested
        // size whatever its contents need.
        g->minWidth = g->maxWidth = screenRect.m_Width;
        g->minHeight = g->maxHeight = screenRect.m_Height;
        // The far edges are kept and only the near corner moves: a group from (0, 0) to (300, 200)
        // with its corner moved to (10, 20) becomes 290 by 180. The requested size is carried by
        // the limits above.
        const float xMax = g->rect.m_XMin + g->rect.m_Width, yMax = g->rect.m_YMin + g->rect.m_Height;
        g->rect = Rect::RectFromMinMax(screenRect.m_XMin, screenRect.m_YMin, xMax, yMax);
    }
    // Runs in every event, with the rectangle the group has at that point. EndArea closes it with
    // GUI::EndGroup.
    GUI::BeginGroup(g->rect, content, style);
}
void GUILayout::BeginArea(Rect screenRect)
{
    // The shorter forms fill in the None content or the none style, so that DoBeginArea never has
    // to deal with a missing argument.
    DoBeginArea(screenRect, GUIContent::None(), GUIStyle::get_none());
}
void GUILayout::BeginArea(Rect screenRect, String* text)
{
    DoBeginArea(screenRect, GUIContent::Temp(text), GUIStyle::get_none());
}
void GUILayout::BeginArea(Rect screenRect, Texture* image)
{
    DoBeginArea(screenRect, GUIContent::Temp(image), GUIStyle::get_none());
}
void GUILayout::BeginArea(Rect screenRect, GUIContent* content)
{
    DoBeginArea(screenRect, content, GUIStyle::get_none());
}
void GUILayout::BeginArea(Rect screenRect, GUIStyle* style)
{
    // Only the style is given here; the content stays None, so the background is all that the area
    // itself can show.
    DoBeginArea(screenRect, GUIContent::None(), style);
}
void GUILayout::BeginArea(Rect screenRect, String* text, GUIStyle* style)
{
    DoBeginArea(screenRect, GUIContent::Temp(text), style);
}
void GUILayout::BeginArea(Rect screenRect, Texture* image, GUIStyle* style)
{
    DoBeginArea(screenRect, GUIContent::Temp(image), style);
}
void GUILayout::BeginArea(Rect screenRect, GUIContent* content, GUIStyle* style)
{
    DoBeginArea(screenRect, content, style);
}
void GUILayout::EndArea()
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    // In a used event the method ends here: the layout stack is not popped and GUI::EndGroup is
    // not called.
    if (ControlEventType() == EventType::Used)
        return;
    GUILayoutUtility::EnsureStatics();
    LayoutCache* current = GUILayoutUtility::current;
    // Pop and Peek together keep the rule that topLevel is the top of the stack. Peek needs a
    // group below the area, so the stack must never hold the area alone.
    current->layoutGroups->Pop();
    current->topLevel = ro2ded::Cast<GUILayoutGroup>(current->layoutGroups->Peek());
    // Closes the group that DoBeginArea opened in GUI, which is kept apart from the layout stack
    // popped above.
    GUI::EndGroup();
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, Options options)
{
    // One lookup serves all three styles, so the two scrollbars and the background come from the
    // same skin.
    GUISkin* skin = ControlSkin();
    return BeginScrollView(scrollPosition, false, false, skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(),
                           skin->get_scrollView(), options);
}
Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   Options options)
{
    GUISkin* skin = ControlSkin();
    return BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, skin->get_horizontalScrollbar(),
                           skin->get_verticalScrollbar(), skin->get_scrollView(), options);
}
Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                                   Options options)
{
    // Gives the caller's scrollbar styles but the skin's background, and shows the bars only when
    // they are needed.
    return BeginScrollView(scrollPosition, false, false, horizontalScrollbar, verticalScrollbar,
                           ControlSkin()->get_scrollView(), options);
}
Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUIStyle* style)
{
    // The null here stands for "no options". This form exists beside the one with options because
    // both are registered as separate methods.
    return BeginScrollView(scrollPosition, style, nullptr);
}
Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUIStyle* style, Options options)
{
    GUISkin* skin = ControlSkin();
    // The scrollbar styles are found by name: the style's own name with a suffix for each
    // direction. Both the style and its name are needed for this, so both are checked for null.
    const std::string name = ro2ded::NullCheck(ro2ded::NullCheck(style)->get_name())->ToUtf8();
    GUIStyle* vertical = skin->FindStyle(System::String::New(name + kVerticalScrollbarSuffix));
    // A skin without such a style is normal, and its general scrollbar is used instead. Each
    // direction falls back on its own, so a skin may define only one of the two.
    if (vertical == nullptr)
        vertical = skin->get_verticalScrollbar();
    GUIStyle* horizontal = skin->FindStyle(System::String::New(name + kHorizontalScrollbarSuffix));
    if (horizontal == nullptr)
        horizontal = skin->get_horizontalScrollbar();
    // The given style becomes the background of the view.
    return BeginScrollView(scrollPosition, false, false, horizontal, vertical, style, options);
}
Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, Options options)
{
    return BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar,
                           verticalScrollbar, ControlSkin()->get_scrollView(), options);
}
Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, GUIStyle* background,
                                   Options options)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    // The options are not passed here but held back for ApplyOptions below, which has to run after
    // the defaults are set.
    GUILayoutGroup* group = GUILayoutUtility::BeginLayoutGroup(background, nullptr, System::Type::Of<GUIScrollGroup>());
    // The comparison is for the exact class, so even a derived class is refused. The unchecked
    // static_cast below relies on it, as the scroll fields exist only in this type.
    if (ro2ded::GetObjectClass(group) != ro2ded::ClassOf<GUIScrollGroup>())
        ro2ded::RaiseInvalidCastException(ro2ded::GetObjectClass(group), ro2ded::ClassOf<GUIScrollGroup>());
    auto* g = static_cast<GUIScrollGroup*>(group);
    // The settings are recorded only while the layout is being worked out; later events use the
    // group as it was laid out.
    if (ControlEventType() == EventType::Layout)
    {
        // The options come after the stretch values and may override them.
        g->resetCoords = true;
        g->isVertical = true;
        // By default a scroll view fills the room its parent has in both directions;
        // ExpandWidth(false) among the options can turn that off for the width.
        g->stretchWidth = 1;
        g->stretchHeight = 1;
        g->horizontalScrollbar = horizontalScrollbar;
        g->verticalScrollbar = verticalScrollbar;
        // A bar that is always shown is marked as needed from the start, so that room for it is
        // set aside even where the contents would fit.
        g->needsVerticalScrollbar = alwaysShowVertical;
        g->needsHorizontalScrollbar = alwaysShowHorizontal;
        g->ApplyOptions(options);
    }
    // The outer rectangle is what can be seen, the inner one the full size of the contents,
    // starting at zero: contents 500 high in a view 200 high leave 300 to scroll. The caller has
    // to keep the returned position and pass it in next time.
    return GUI::BeginScrollView(g->rect, scrollPosition, Rect{0.0f, 0.0f, g->clientWidth, g->clientHeight},
                                alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar,
                                background);
}
// The six Window overloads differ only in how they make the content and choose the style; DoWindow
// does the rest.
Rect GUILayout::Window(int32_t id, Rect screenRect, GUI::WindowFunction* func, String* text, Options options)
{
    return DoWindow(id, screenRect, func, GUIContent::Temp(text), ControlSkin()->get_window(), options);
}
Rect GUILayout::Window(int32_t id, Rect screenRect, GUI::WindowFunction* func, Texture* image, Options options)
{
    return DoWindow(id, screenRect, func, GUIContent::Temp(image), ControlSkin()->get_window(), options);
}
Rect GUILayout::Window(int32_t id, Rect screenRect, GUI::WindowFunction* func, GUIContent* content, Options options)
{
    return DoWindow(id, screenRect, func, content, ControlSkin()->get_window(), options);
}
Rect GUILayout::Window(int32_t id, Rect screenRect, GUI::WindowFunction* func, String* text, GUIStyle* style,
                       Options options)
{
    return DoWindow(id, screenRect, func, GUIContent::Temp(text), style, options);
}
Rect GUILayout::Window(int32_t id, Rect screenRect, GUI::WindowFunction* func, Texture* image, GUIStyle* style,
                       Options options)
{
    return DoWindow(id, screenRect, func, GUIContent::Temp(image), style, options);
}
Rect GUILayout::Window(int32_t id, Rect screenRect, GUI::WindowFunction* func, GUIContent* content, GUIStyle* style,
                       Options options)
{
    return DoWindow(id, screenRect, func, content, style, options);
}
Rect GUILayout::DoWindow(int32_t id, Rect screenRect, GUI::WindowFunction* func, GUIContent* content, GUIStyle* style,
                         Options options)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    // Wraps the caller's function in an object that also carries the rectangle, options and style,
    // because the window's contents run later, through a callback that receives only the window
    // id.
    auto* layout = ro2ded::New<GUILayoutWindowFunction>(func, screenRect, content, options, style);
    // The callback is the wrapper's DoWindow, not the caller's function. Passing that directly
    // would run the contents without setting up the window's layout group first.
    return GUI::Window(id, screenRect, GUI::WindowFunction::Create(layout, &GUILayoutWindowFunction::DoWindow), content,
                       style);
}

// The content parameter is unnamed since it is not kept: GUI::Window receives the content itself.
// It stays in the signature because the registered constructor has the same parameters.
GUILayoutWindowFunction::GUILayoutWindowFunction(GUI::WindowFunction* func, Rect screenRect, GUIContent*,
                                                 System::ArrayOf<GUILayoutOption*>* options, GUIStyle* style)
    : m_Func(func), m_ScreenRect(screenRect), m_Options(options), m_Style(style)
{
}

// Runs as the callback of GUI::Window. It prepares the group that is top-level at that moment and
// then calls the wrapped function, whose controls are added to that group or placed by it.
void GUILayoutWindowFunction::DoWindow(int32_t windowID)
{
    GUILayoutGroup* g = ControlTopLevel();
    if (ControlEventType() == EventType::Layout)
    {
        g->resetCoords = true;
        // The rectangle the caller gave is the starting point for the layout; the options come
        // after it and may change the limits.
        g->rect = m_ScreenRect;
        if (m_Options != nullptr)
            g->ApplyOptions(m_Options);
        // The mark and the id tie the group to its window, so that the layout can tell it from an
        // ordinary group.
        g->isWindow = true;
        g->windowID = windowID;
        g->set_style(m_Style);
    }
    else
    {
        // Outside the layout event the entries already exist. Going back to the first one lets the
        // function's requests meet them in the order they were recorded.
        g->ResetCursor();
    }
    // The function runs in both cases: in the layout event to record its controls, afterwards to
    // draw them and handle input. It therefore has to make the same layout calls each time.
    ro2ded::NullCheck(m_Func)->Invoke(windowID);
}

// The class is registered as nested in GUILayout under the name LayoutWindowFunction, which
// differs from its name here; lookups by name have to use the registered one.
void GUILayoutWindowFunction::DefineClass(ro2ded::ClassBuilder<GUILayoutWindowFunction>& c)
{
    using W = GUILayoutWindowFunction;
    c.NestedIn<GUILayout>("LayoutWindowFunction")
        .Sealed()
        .Field("m_Func", &W::m_Func, ro2ded::kFieldPrivate)
        .Field("m_ScreenRect", &W::m_ScreenRect, ro2ded::kFieldPrivate)
        .Field("m_Options", &W::m_Options, ro2ded::kFieldPrivate)
        .Field("m_Style", &W::m_Style, ro2ded::kFieldPrivate)
        .Constructor<GUI::WindowFunction*, Rect, GUIContent*, System::ArrayOf<GUILayoutOption*>*, GUIStyle*>()
        .Method("DoWindow", &W::DoWindow);
}

void GUILayout::EndScrollView()
{
    // Scroll wheel handling is on unless the caller turns it off through the other overload.
    EndScrollView(true);
}
void GUILayout::EndScrollView(bool handleScrollWheel)
{
    // BeginScrollView opens two things, a layout group and a scroll view in GUI, so both have to
    // be closed here. Leaving out either would put the controls that follow inside the finished
    // view.
    GUILayoutUtility::EndLayoutGroup();
    GUI::EndScrollView(handleScrollWheel);
}

// ---------------------------------------------------------------- options

GUILayoutOption* GUILayout::Width(float width)
{
    // Width and Height make fixed sizes, unlike the minimum and maximum options below, which leave
    // the layout a range to choose from.
    return FloatOption(GUILayoutOptionType::fixedWidth, width);
}
GUILayoutOption* GUILayout::Height(float height)
{
    return FloatOption(GUILayoutOptionType::fixedHeight, height);
}
GUILayoutOption* GUILayout::MinWidth(float minWidth)
{
    // Sets only the lower limit; together with MaxWidth it gives a range, such as 50 to 200,
    // within which the layout decides.
    return FloatOption(GUILayoutOptionType::minWidth, minWidth);
}
GUILayoutOption* GUILayout::MaxWidth(float maxWidth)
{
    return FloatOption(GUILayoutOptionType::maxWidth, maxWidth);
}
GUILayoutOption* GUILayout::MinHeight(float minHeight)
{
    // The height options mirror the width options; each call makes a new option, so options can be
    // combined freely in one array.
    return FloatOption(GUILayoutOptionType::minHeight, minHeight);
}
GUILayoutOption* GUILayout::MaxHeight(float maxHeight)
{
    return FloatOption(GUILayoutOptionType::maxHeight, maxHeight);
}
GUILayoutOption* GUILayout::ExpandWidth(bool expand)
{
    // False is recorded as 0 and is not the same as leaving the option out: it overrides a stretch
    // set earlier, such as the default of a scroll view.
    return FlagOption(GUILayoutOptionType::stretchWidth, expand);
}
GUILayoutOption* GUILayout::ExpandHeight(bool expand)
{
    return FlagOption(GUILayoutOptionType::stretchHeight, expand);
}

// Registers the methods under their managed names. The overloads share a name, so each needs a
// cast to its exact signature to pick one. A changed parameter list has to be changed here too, or
// the cast no longer compiles.
void GUILayout::DefineClass(ro2ded::ClassBuilder<GUILayout>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUILayout")
        .Constructor<>()
        .Method("Label", static_cast<void (*)(Texture*, Options)>(&GUILayout::Label))
        .Method("Label", static_cast<void (*)(String*, Options)>(&GUILayout::Label))
        .Method("Label", static_cast<void (*)(GUIContent*, Options)>(&GUILayout::Label))
        .Method("Label", static_cast<void (*)(Texture*, GUIStyle*, Options)>(&GUILayout::Label))
        .Method("Label", static_cast<void (*)(String*, GUIStyle*, Options)>(&GUILayout::Label))
        .Method("Label", static_cast<void (*)(GUIContent*, GUIStyle*, Options)>(&GUILayout::Label))
        .Method("Box", static_cast<void (*)(Texture*, Options)>(&GUILayout::Box))
        .Method("Box", static_cast<void (*)(String*, Options)>(&GUILayout::Box))
        .Method("Box", static_cast<void (*)(GUIContent*, Options)>(&GUILayout::Box))
        .Method("Box", static_cast<void (*)(Texture*, GUIStyle*, Options)>(&GUILayout::Box))
        .Method("Box", static_cast<void (*)(String*, GUIStyle*, Options)>(&GUILayout::Box))
        .Method("Box", static_cast<void (*)(GUIContent*, GUIStyle*, Options)>(&GUILayout::Box))
        .Method("Button", static_cast<bool (*)(Texture*, Options)>(&GUILayout::Button))
        .Method("Button", static_cast<bool (*)(String*, Options)>(&GUILayout::Button))
        .Method("Button", static_cast<bool (*)(GUIContent*, Options)>(&GUILayout::Button))
        .Method("Button", static_cast<bool (*)(Texture*, GUIStyle*, Options)>(&GUILayout::Button))
        .Method("Button", static_cast<bool (*)(String*, GUIStyle*, Options)>(&GUILayout::Button))
        .Method("Button", static_cast<bool (*)(GUIContent*, GUIStyle*, Options)>(&GUILayout::Button))
        .Method("RepeatButton", static_cast<bool (*)(Texture*, Options)>(&GUILayout::RepeatButton))
        .Method("RepeatButton", static_cast<bool (*)(String*, Options)>(&GUILayout::RepeatButton))
        .Method("RepeatButton", static_cast<bool (*)(GUIContent*, Options)>(&GUILayout::RepeatButton))
        .Method("RepeatButton", static_cast<bool (*)(Texture*, GUIStyle*, Options)>(&GUILayout::RepeatButton))
        .Method("RepeatButton", static_cast<bool (*)(String*, GUIStyle*, Options)>(&GUILayout::RepeatButton))
        .Method("RepeatButton", static_cast<bool (*)(GUIContent*, GUIStyle*, Options)>(&GUILayout::RepeatButton))
        .Method("Toggle", static_cast<bool (*)(bool, Texture*, Options)>(&GUILayout::Toggle))
        .Method("Toggle", static_cast<bool (*)(bool, String*, Options)>(&GUILayout::Toggle))
        .Method("Toggle", static_cast<bool (*)(bool, GUIContent*, Options)>(&GUILayout::Toggle))
        .Method("Toggle", static_cast<bool (*)(bool, Texture*, GUIStyle*, Options)>(&GUILayout::Toggle))
        .Method("Toggle", static_cast<bool (*)(bool, String*, GUIStyle*, Options)>(&GUILayout::Toggle))
        .Method("Toggle", static_cast<bool (*)(bool, GUIContent*, GUIStyle*, Options)>(&GUILayout::Toggle))
        .Method("Toolbar", static_cast<int32_t (*)(int32_t, Strings, Options)>(&GUILayout::Toolbar))
        .Method("Toolbar", static_cast<int32_t (*)(int32_t, Textures, Options)>(&GUILayout::Toolbar))
        .Method("Toolbar", static_cast<int32_t (*)(int32_t, Contents, Options)>(&GUILayout::Toolbar))
        .Method("Toolbar", static_cast<int32_t (*)(int32_t, Strings, GUIStyle*, Options)>(&GUILayout::Toolbar))
        .Method("Toolbar", static_cast<int32_t (*)(int32_t, Textures, GUIStyle*, Options)>(&GUILayout::Toolbar))
        .Method("Toolbar", static_cast<int32_t (*)(int32_t, Contents, GUIStyle*, Options)>(&GUILayout::Toolbar))
        .Method("SelectionGrid",
                static_cast<int32_t (*)(int32_t, Strings, int32_t, Options)>(&GUILayout::SelectionGrid))
        .Method("SelectionGrid",
                static_cast<int32_t (*)(int32_t, Textures, int32_t, Options)>(&GUILayout::SelectionGrid))
        .Method("SelectionGrid",
                static_cast<int32_t (*)(int32_t, Contents, int32_t, Options)>(&GUILayout::SelectionGrid))
        .Method("SelectionGrid",
                static_cast<int32_t (*)(int32_t, Strings, int32_t, GUIStyle*, Options)>(&GUILayout::SelectionGrid))
        .Method("SelectionGrid",
                static_cast<int32_t (*)(int32_t, Textures, int32_t, GUIStyle*, Options)>(&GUILayout::SelectionGrid))
        .Method("SelectionGrid",
                static_cast<int32_t (*)(int32_t, Contents, int32_t, GUIStyle*, Options)>(&GUILayout::SelectionGrid))
        .Method("HorizontalSlider", static_cast<float (*)(float, float, float, Options)>(&GUILayout::HorizontalSlider))
        .Method("HorizontalSlider", static_cast<float (*)(float, float, float, GUIStyle*, GUIStyle*, Options)>(
                                        &GUILayout::HorizontalSlider))
        .Method("VerticalSlider", static_cast<float (*)(float, float, float, Options)>(&GUILayout::VerticalSlider))
        .Method("VerticalSlider",
                static_cast<float (*)(float, float, float, GUIStyle*, GUIStyle*, Options)>(&GUILayout::VerticalSlider))
        .Method("HorizontalScrollbar",
                static_cast<float (*)(float, float, float, float, Options)>(&GUILayout::HorizontalScrollbar))
        .Method("HorizontalScrollbar",
                static_cast<float (*)(float, float, float, float, GUIStyle*, Options)>(&GUILayout::HorizontalScrollbar))
        .Method("VerticalScrollbar",
                static_cast<float (*)(float, float, float, float, Options)>(&GUILayout::VerticalScrollbar))
        .Method("VerticalScrollbar",
                static_cast<float (*)(float, float, float, float, GUIStyle*, Options)>(&GUILayout::VerticalScrollbar))
        .Method("Space", static_cast<void (*)(float)>(&GUILayout::Space))
        .Method("FlexibleSpace", static_cast<void (*)()>(&GUILayout::FlexibleSpace))
        .Method("BeginHorizontal", static_cast<void (*)(Options)>(&GUILayout::BeginHorizontal))
        .Method("BeginHorizontal", static_cast<void (*)(GUIStyle*, Options)>(&GUILayout::BeginHorizontal))
        .Method("BeginHorizontal", static_cast<void (*)(String*, GUIStyle*, Options)>(&GUILayout::BeginHorizontal))
        .Method("BeginHorizontal", static_cast<void (*)(Texture*, GUIStyle*, Options)>(&GUILayout::BeginHorizontal))
        .Method("BeginHorizontal", static_cast<void (*)(GUIContent*, GUIStyle*, Options)>(&GUILayout::BeginHorizontal))
        .Method("EndHorizontal", static_cast<void (*)()>(&GUILayout::EndHorizontal))
        .Method("BeginVertical", static_cast<void (*)(Options)>(&GUILayout::BeginVertical))
        .Method("BeginVertical", static_cast<void (*)(GUIStyle*, Options)>(&GUILayout::BeginVertical))
        .Method("BeginVertical", static_cast<void (*)(String*, GUIStyle*, Options)>(&GUILayout::BeginVertical))
        .Method("BeginVertical", static_cast<void (*)(Texture*, GUIStyle*, Options)>(&GUILayout::BeginVertical))
        .Method("BeginVertical", static_cast<void (*)(GUIContent*, GUIStyle*, Options)>(&GUILayout::BeginVertical))
        .Method("EndVertical", static_cast<void (*)()>(&GUILayout::EndVertical))
        .Method("BeginArea", static_cast<void (*)(Rect)>(&GUILayout::BeginArea))
        .Method("BeginArea", static_cast<void (*)(Rect, String*)>(&GUILayout::BeginArea))
        .Method("BeginArea", static_cast<void (*)(Rect, Texture*)>(&GUILayout::BeginArea))
        .Method("BeginArea", static_cast<void (*)(Rect, GUIContent*)>(&GUILayout::BeginArea))
        .Method("BeginArea", static_cast<void (*)(Rect, GUIStyle*)>(&GUILayout::BeginArea))
        .Method("BeginArea", static_cast<void (*)(Rect, String*, GUIStyle*)>(&GUILayout::BeginArea))
        .Method("BeginArea", static_cast<void (*)(Rect, Texture*, GUIStyle*)>(&GUILayout::BeginArea))
        .Method("BeginArea", static_cast<void (*)(Rect, GUIContent*, GUIStyle*)>(&GUILayout::BeginArea))
        .Method("EndArea", static_cast<void (*)()>(&GUILayout::EndArea))
        .Method("BeginScrollView", static_cast<Vector2 (*)(Vector2, Options)>(&GUILayout::BeginScrollView))
        .Method("BeginScrollView", static_cast<Vector2 (*)(Vector2, bool, bool, Options)>(&GUILayout::BeginScrollView))
        .Method("BeginScrollView",
                static_cast<Vector2 (*)(Vector2, GUIStyle*, GUIStyle*, Options)>(&GUILayout::BeginScrollView))
        .Method("BeginScrollView", static_cast<Vector2 (*)(Vector2, GUIStyle*)>(&GUILayout::BeginScrollView))
        .Method("BeginScrollView", static_cast<Vector2 (*)(Vector2, GUIStyle*, Options)>(&GUILayout::BeginScrollView))
        .Method("BeginScrollView", static_cast<Vector2 (*)(Vector2, bool, bool, GUIStyle*, GUIStyle*, Options)>(
                                       &GUILayout::BeginScrollView))
        .Method("BeginScrollView",
                static_cast<Vector2 (*)(Vector2, bool, bool, GUIStyle*, GUIStyle*, GUIStyle*, Options)>(
                    &GUILayout::BeginScrollView))
        .Method("EndScrollView", static_cast<void (*)()>(&GUILayout::EndScrollView))
        .Method("EndScrollView", static_cast<void (*)(bool)>(&GUILayout::EndScrollView))
        .Method("Width", static_cast<GUILayoutOption* (*)(float)>(&GUILayout::Width))
        .Method("Height", static_cast<GUILayoutOption* (*)(float)>(&GUILayout::Height))
        .Method("MinWidth", static_cast<GUILayoutOption* (*)(float)>(&GUILayout::MinWidth))
        .Method("MaxWidth", static_cast<GUILayoutOption* (*)(float)>(&GUILayout::MaxWidth))
        .Method("MinHeight", static_cast<GUILayoutOption* (*)(float)>(&GUILayout::MinHeight))
        .Method("MaxHeight", static_cast<GUILayoutOption* (*)(float)>(&GUILayout::MaxHeight))
        .Method("ExpandWidth", static_cast<GUILayoutOption* (*)(bool)>(&GUILayout::ExpandWidth))
        .Method("ExpandHeight", static_cast<GUILayoutOption* (*)(bool)>(&GUILayout::ExpandHeight))
        .Method("TextField", static_cast<String* (*)(String*, Options)>(&GUILayout::TextField))
        .Method("TextField", static_cast<String* (*)(String*, int32_t, Options)>(&GUILayout::TextField))
        .Method("TextField", static_cast<String* (*)(String*, GUIStyle*, Options)>(&GUILayout::TextField))
        .Method("TextField", static_cast<String* (*)(String*, int32_t, GUIStyle*, Options)>(&GUILayout::TextField))
        .Method("TextArea", static_cast<String* (*)(String*, Options)>(&GUILayout::TextArea))
        .Method("TextArea", static_cast<String* (*)(String*, int32_t, Options)>(&GUILayout::TextArea))
        .Method("TextArea", static_cast<String* (*)(String*, GUIStyle*, Options)>(&GUILayout::TextArea))
        .Method("TextArea", static_cast<String* (*)(String*, int32_t, GUIStyle*, Options)>(&GUILayout::TextArea))
        .Method("PasswordField", static_cast<String* (*)(String*, char16_t, Options)>(&GUILayout::PasswordField))
        .Method("PasswordField",
                static_cast<String* (*)(String*, char16_t, int32_t, Options)>(&GUILayout::PasswordField))
        .Method("PasswordField",
                static_cast<String* (*)(String*, char16_t, GUIStyle*, Options)>(&GUILayout::PasswordField))
        .Method("PasswordField",
                static_cast<String* (*)(String*, char16_t, int32_t, GUIStyle*, Options)>(&GUILayout::PasswordField))
        .Method("Window",
                static_cast<Rect (*)(int32_t, Rect, GUI::WindowFunction*, String*, Options)>(&GUILayout::Window))
        .Method("Window",
                static_cast<Rect (*)(int32_t, Rect, GUI::WindowFunction*, Texture*, Options)>(&GUILayout::Window))
        .Method("Window",
                static_cast<Rect (*)(int32_t, Rect, GUI::WindowFunction*, GUIContent*, Options)>(&GUILayout::Window))
        .Method("Window", static_cast<Rect (*)(int32_t, Rect, GUI::WindowFunction*, String*, GUIStyle*, Options)>(
                              &GUILayout::Window))
        .Method("Window", static_cast<Rect (*)(int32_t, Rect, GUI::WindowFunction*, Texture*, GUIStyle*, Options)>(
                              &GUILayout::Window))
        .Method("Window", static_cast<Rect (*)(int32_t, Rect, GUI::WindowFunction*, GUIContent*, GUIStyle*, Options)>(
                              &GUILayout::Window))
        .Method("DoWindow", &GUILayout::DoWindow)
        .Method("Width", &GUILayout::Width)
        .Method("Height", &GUILayout::Height)
        .Method("MinWidth", &GUILayout::MinWidth)
        .Method("MaxWidth", &GUILayout::MaxWidth)
        .Method("MinHeight", &GUILayout::MinHeight)
        .Method("MaxHeight", &GUILayout::MaxHeight)
        .Method("ExpandWidth", &GUILayout::ExpandWidth)
        .Method("ExpandHeight", &GUILayout::ExpandHeight);
}
} // namespace DazazEngine
