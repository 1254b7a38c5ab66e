/*
 * Declares the static calls for automatic layout, plus a small object that carries a caller's
 * window function together with its layout settings. Overloads differ in whether they take text,
 * an image or a GUIContent, and in whether the caller names a style; the private Do functions take
 * the GUIContent and style form. Controls that edit something receive the current value and return
 * the resulting one, so the caller stores the result and passes it in again on the next call.
 * Groups, areas and scroll views are opened by a Begin call and closed by the matching End call,
 * with their children called in between. GUILayout declares no instance fields, so whatever a
 * window callback needs later travels in GUILayoutWindowFunction instead.
 */
#pragma once

#include <cstdint>

#include "managed/engine/GUI.h"
#include "managed/engine/GUILayoutOption.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
// Forward declarations are enough because these types appear here only behind pointers; a source
// file that reaches into one needs its full header.
struct GUIContent;
struct GUIStyle;
struct Texture;

// Automatic layout: the controls, groups, areas, scroll views and spaces
// that take their rectangles from the layout utility, and the functions
// that make layout options. Every control and group is called once per
// event, in the same order in every event of a frame.
struct GUILayout : System::Object
{
    using Options = System::ArrayOf<GUILayoutOption*>*;
    using String = System::String;
    using Contents = System::ArrayOf<GUIContent*>*;
    using Strings = System::ArrayOf<System::String*>*;
    using Textures = System::ArrayOf<Texture*>*;

    // A bare nullptr as the first argument is ambiguous between Texture, String and GUIContent, so
    // a null has to be passed as a typed pointer. The options are one managed array, not a C++
    // argument pack; GUILayoutEntry::ApplyOptionsImpl reads a null array as no options.
    static void Label(Texture* image, Options options);
    static void Label(String* text, Options options);
    static void Label(GUIContent* content, Options options);
    static void Label(Texture* image, GUIStyle* style, Options options);
    static void Label(String* text, GUIStyle* style, Options options);
    static void Label(GUIContent* content, GUIStyle* style, Options options);
    static void Box(Texture* image, Options options);
    static void Box(String* text, Options options);
    static void Box(GUIContent* content, Options options);
    static void Box(Texture* image, GUIStyle* style, Options options);
    static void Box(String* text, GUIStyle* style, Options options);
    static void Box(GUIContent* content, GUIStyle* style, Options options);
    // The returned bool is the only thing the call reports: there is no callback, so a caller that
    // drops the result loses the press.
    static bool Button(Texture* image, Options options);
    static bool Button(String* text, Options options);
    static bool Button(GUIContent* content, Options options);
    static bool Button(Texture* image, GUIStyle* style, Options options);
    static bool Button(String* text, GUIStyle* style, Options options);
    static bool Button(GUIContent* content, GUIStyle* style, Options options);
    static bool RepeatButton(Texture* image, Options options);
    static bool RepeatButton(String* text, Options options);
    static bool RepeatButton(GUIContent* content, Options options);
    static bool RepeatButton(Texture* image, GUIStyle* style, Options options);
    static bool RepeatButton(String* text, GUIStyle* style, Options options);
    static bool RepeatButton(GUIContent* content, GUIStyle* style, Options options);
    // The edited text comes back as the result and must be passed in again on the next call. With
    // three arguments the second one picks the overload: a literal 0 is taken as maxLength, while
    // nullptr is taken as a null style.
    static String* TextField(String* text, Options options);
    static String* TextField(String* text, int32_t maxLength, Options options);
    static String* TextField(String* text, GUIStyle* style, Options options);
    // Unlike the other three, a multi-line field.
    static String* TextField(String* text, int32_t maxLength, GUIStyle* style, Options options);
    static String* TextArea(String* text, Options options);
    static String* TextArea(String* text, int32_t maxLength, Options options);
    static String* TextArea(String* text, GUIStyle* style, Options options);
    static String* TextArea(String* text, int32_t maxLength, GUIStyle* style, Options options);
    // maskChar is a single UTF-16 unit, so a character beyond U+FFFF, which needs two units,
    // cannot serve as the mask. It comes before maxLength, and since both are integer types,
    // constants given in the wrong order can still compile.
    static String* PasswordField(String* password, char16_t maskChar, Options options);
    static String* PasswordField(String* password, char16_t maskChar, int32_t maxLength, Options options);
    static String* PasswordField(String* password, char16_t maskChar, GUIStyle* style, Options options);
    static String* PasswordField(String* password, char16_t maskChar, int32_t maxLength, GUIStyle* style,
                                 Options options);
    // value is passed by copy, so the caller's own flag changes only when it stores the result.
    static bool Toggle(bool value, Texture* image, Options options);
    static bool Toggle(bool value, String* text, Options options);
    static bool Toggle(bool value, GUIContent* content, Options options);
    static bool Toggle(bool value, Texture* image, GUIStyle* style, Options options);
    static bool Toggle(bool value, String* text, GUIStyle* style, Options options);
    static bool Toggle(bool value, GUIContent* content, GUIStyle* style, Options options);
    // The selection goes in by copy and comes back as the result. The three array types are
    // unrelated to each other, so the element type of the array alone selects the overload.
    static int32_t Toolbar(int32_t selected, Strings texts, Options options);
    static int32_t Toolbar(int32_t selected, Textures images, Options options);
    static int32_t Toolbar(int32_t selected, Contents contents, Options options);
    static int32_t Toolbar(int32_t selected, Strings texts, GUIStyle* style, Options options);
    static int32_t Toolbar(int32_t selected, Textures images, GUIStyle* style, Options options);
    static int32_t Toolbar(int32_t selected, Contents contents, GUIStyle* style, Options options);
    static int32_t SelectionGrid(int32_t selected, Strings texts, int32_t xCount, Options options);
    static int32_t SelectionGrid(int32_t selected, Textures images, int32_t xCount, Options options);
    static int32_t SelectionGrid(int32_t selected, Contents contents, int32_t xCount, Options options);
    static int32_t SelectionGrid(int32_t selected, Strings texts, int32_t xCount, GUIStyle* style, Options options);
    static int32_t SelectionGrid(int32_t selected, Textures images, int32_t xCount, GUIStyle* style, Options options);
    static int32_t SelectionGrid(int32_t selected, Contents contents, int32_t xCount, GUIStyle* style, Options options);
    // The ends are named by position, not as minimum and maximum, so nothing in the signature asks
    // for the left value to be the smaller one.
    static float HorizontalSlider(float value, float leftValue, float rightValue, Options options);
    static float HorizontalSlider(float value, float leftValue, float rightValue, GUIStyle* slider, GUIStyle* thumb,
                                  Options options);
    // The top end comes first. For a slider that runs from 0 at the bottom to 10 at the top, pass
    // topValue 10 and bottomValue 0.
    static float VerticalSlider(float value, float topValue, float bottomValue, Options options);
    static float VerticalSlider(float value, float topValue, float bottomValue, GUIStyle* slider, GUIStyle* thumb,
                                Options options);
    // size stands between the value and the two ends. All four are floats, so the compiler cannot
    // notice arguments in the wrong order; compare the slider calls, where the ends follow the
    // value directly.
    static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue, Options options);
    static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue, GUIStyle* style,
                                     Options options);
    static float VerticalScrollbar(float value, float size, float topValue, float bottomValue, Options options);
    static float VerticalScrollbar(float value, float size, float topValue, float bottomValue, GUIStyle* style,
                                   Options options);

    // A fixed gap along the current group, and a gap that takes the extra
    // room first (stretch weight 10000 against 1).
    static void Space(float pixels);
    // The weight of 1 that it competes with is the stretch factor an ordinary entry gets from a
    // stretching style in GUILayoutEntry::ApplyStyleSettingsImpl.
    static void FlexibleSpace();
    // Each call needs its own EndHorizontal. The End call takes no argument that names the group,
    // so pairs must nest properly, and a return between the two calls leaves the group open.
    static void BeginHorizontal(Options options);
    static void BeginHorizontal(GUIStyle* style, Options options);
    static void BeginHorizontal(String* text, GUIStyle* style, Options options);
    static void BeginHorizontal(Texture* image, GUIStyle* style, Options options);
    static void BeginHorizontal(GUIContent* content, GUIStyle* style, Options options);
    static void EndHorizontal();
    static void BeginVertical(Options options);
    static void BeginVertical(GUIStyle* style, Options options);
    static void BeginVertical(String* text, GUIStyle* style, Options options);
    static void BeginVertical(Texture* image, GUIStyle* style, Options options);
    static void BeginVertical(GUIContent* content, GUIStyle* style, Options options);
    static void EndVertical();
    // An area: a free group fixed to a screen rectangle, laid out on its own.
    static void BeginArea(Rect screenRect);
    // Areas take no options in any overload: the position and size come from screenRect, not from
    // limits on the contents.
    static void BeginArea(Rect screenRect, String* text);
    static void BeginArea(Rect screenRect, Texture* image);
    static void BeginArea(Rect screenRect, GUIContent* content);
    static void BeginArea(Rect screenRect, GUIStyle* style);
    static void BeginArea(Rect screenRect, String* text, GUIStyle* style);
    static void BeginArea(Rect screenRect, Texture* image, GUIStyle* style);
    static void BeginArea(Rect screenRect, GUIContent* content, GUIStyle* style);
    static void EndArea();
    // Returns the scroll position to keep. The argument is a copy, so a caller that ignores the
    // result passes the same old position next time.
    static Vector2 BeginScrollView(Vector2 scrollPosition, Options options);
    // Literal true and false select this overload. Two GUIStyle pointers match the scroll-bar
    // style overload exactly, which is preferred over converting them to bool.
    static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   Options options);
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                                   Options options);
    // With two arguments, a bare nullptr is ambiguous between this style and the options array of
    // the first overload, so a null needs a typed pointer.
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle* style);
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle* style, Options options);
    static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, Options options);
    static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, GUIStyle* background,
                                   Options options);
    static void EndScrollView();
    // Handling of the scroll wheel is chosen when the view is closed, not when it is opened, so
    // the flag belongs at this end of the pair.
    static void EndScrollView(bool handleScrollWheel);
    // A window whose contents are laid out automatically.
    static Rect Window(int32_t id, Rect screenRect, GUI::WindowFunction* func, String* text, Options options);
    // The rectangle goes in by copy and the window's rectangle is the result; the caller keeps it
    // and passes it in on the next call. The id is what the window function later receives as its
    // argument.
    static Rect Window(int32_t id, Rect screenRect, GUI::WindowFunction* func, Texture* image, Options options);
    static Rect Window(int32_t id, Rect screenRect, GUI::WindowFunction* func, GUIContent* content, Options options);
    static Rect Window(int32_t id, Rect screenRect, GUI::WindowFunction* func, String* text, GUIStyle* style,
                       Options options);
    static Rect Window(int32_t id, Rect screenRect, GUI::WindowFunction* func, Texture* image, GUIStyle* style,
                       Options options);
    static Rect Window(int32_t id, Rect screenRect, GUI::WindowFunction* func, GUIContent* content, GUIStyle* style,
                       Options options);
    // The form with both a GUIContent and a style. Unlike the other Do functions it is public, so
    // code outside this class can depend on its signature.
    static Rect DoWindow(int32_t id, Rect screenRect, GUI::WindowFunction* func, GUIContent* content, GUIStyle* style,
                         Options options);

    // The measuring texts of sliders and scroll bars.
    static constexpr const char* kHorizontalMeasure = "mmmm";
    // Three lines of text, against four in the scroll-bar text below. Measured in the same style,
    // the scroll bar therefore starts out one line taller.
    static constexpr const char* kVerticalSliderMeasure = "m\nm\nm";
    static constexpr const char* kVerticalScrollbarMeasure = "m\nm\nm\nm";
    // The suffixes of a scroll view style's own scroll-bar styles.
    static constexpr const char* kVerticalScrollbarSuffix = "VerticalScrollbar";
    // The suffix follows the style's name with no separator, so a style named "list" pairs with
    // "listHorizontalScrollbar". Changing either text breaks the match with styles already named
    // this way.
    static constexpr const char* kHorizontalScrollbarSuffix = "HorizontalScrollbar";

    // The functions from here to ExpandHeight only make option objects. An option has no effect
    // until it is put in the array passed to a control or group.
    static GUILayoutOption* Width(float width);
    static GUILayoutOption* Height(float height);
    // These concern the same four limits that a GUILayoutEntry holds. The entry starts with limits
    // given by its maker, and the options are applied on top of those.
    static GUILayoutOption* MinWidth(float minWidth);
    static GUILayoutOption* MaxWidth(float maxWidth);
    static GUILayoutOption* MinHeight(float minHeight);
    static GUILayoutOption* MaxHeight(float maxHeight);
    // The style has already set the entry's stretch factor when options are applied, because
    // GUILayoutEntry::Make runs them last.
    static GUILayoutOption* ExpandWidth(bool expand);
    static GUILayoutOption* ExpandHeight(bool expand);

private:
    static void DoLabel(GUIContent* content, GUIStyle* style, Options options);
    static void DoBox(GUIContent* content, GUIStyle* style, Options options);
    static bool DoButton(GUIContent* content, GUIStyle* style, Options options);
    static bool DoRepeatButton(GUIContent* content, GUIStyle* style, Options options);
    static bool DoToggle(bool value, GUIContent* content, GUIStyle* style, Options options);
    // One function covers single-line and multi-line fields. The multiline flag is separate from
    // the style, so choosing another style does not by itself change the kind of field.
    static String* DoTextField(String* text, int32_t maxLength, bool multiline, GUIStyle* style, Options options);
    // The direction is an argument, so horizontal and vertical groups can share one body.
    static void DoBeginGroup(bool vertical, GUIContent* content, GUIStyle* style, Options options);
    static void DoBeginArea(Rect screenRect, GUIContent* content, GUIStyle* style);
    // Takes a measuring text instead of content, since a slider has no text of its own to give it
    // a size. It yields only a rectangle; the value and its ends play no part in it.
    static Rect SliderRect(const char* measure, GUIStyle* style, Options options);

public:
    static void DefineClass(ro2ded::ClassBuilder<GUILayout>& c);
};

// Binds a caller's window function to the layout of its window: the
// window's group takes the rectangle, options and style in the layout
// event, and hands its children out from the first again in the others.
struct GUILayoutWindowFunction : System::Object
{
    // A window function is called with nothing but the window's id, so everything else the layout
    // needs is held in these fields. The object must stay alive until the last call to DoWindow.
    GUI::WindowFunction* m_Func = nullptr;
    Rect m_ScreenRect{0.0f, 0.0f, 0.0f, 0.0f};
    System::ArrayOf<GUILayoutOption*>* m_Options = nullptr;
    GUIStyle* m_Style = nullptr;

    // The content is not kept.
    GUILayoutWindowFunction(GUI::WindowFunction* func, Rect screenRect, GUIContent* content,
                            System::ArrayOf<GUILayoutOption*>* options, GUIStyle* style);
    // Has the shape of a window function, one id and no result, so it can stand in for the
    // caller's function and call that from inside the window's group.
    void DoWindow(int32_t windowID);

    static void DefineClass(ro2ded::ClassBuilder<GUILayoutWindowFunction>& c);
};
} // namespace DazazEngine
