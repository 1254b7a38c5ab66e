#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/EngineSupport.h"
#include "managed/engine/Font.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/Object.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

// The managed immediate-mode GUI: the GUI's static state (scroll timing, the
// current skin, the control-kind hints), the skin guard that keeps skin access
// inside GUI code, the GUI matrix and tooltip, and the begin/end calls the
// engine makes around every script GUI method.
namespace DazazEngine
{
struct TextEditor;
struct Material;
struct GuiScrollRecord;
struct GUIStyle;
struct Texture;

// How a texture drawn by the GUI fits its rectangle.
enum class ScaleMode : int32_t
{
    StretchToFill = 0,
    ScaleAndCrop = 1,
    ScaleToFit = 2,
};
void DefineClass(ro2ded::ClassBuilder<ScaleMode>& c);

// The text-editing settings of a skin.
struct GUISettings : System::Object
{
    bool m_DoubleClickSelectsWord = true;
    bool m_TripleClickSelectsLine = true;
    Color m_CursorColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_CursorFlashSpeed = -1.0f;
    Color m_SelectionColor{0.5f, 0.5f, 1.0f, 1.0f};

    bool get_doubleClickSelectsWord() { return m_DoubleClickSelectsWord; }
    void set_doubleClickSelectsWord(bool value) { m_DoubleClickSelectsWord = value; }
    bool get_tripleClickSelectsLine() { return m_TripleClickSelectsLine; }
    void set_tripleClickSelectsLine(bool value) { m_TripleClickSelectsLine = value; }
    Color get_cursorColor() { return m_CursorColor; }
    void set_cursorColor(Color value) { m_CursorColor = value; }
    Color get_selectionColor() { return m_SelectionColor; }
    void set_selectionColor(Color value) { m_SelectionColor = value; }
    // A negative stored speed reads as the platform's.
    float get_cursorFlashSpeed();
    void set_cursorFlashSpeed(float value) { m_CursorFlashSpeed = value; }

    static void DefineClass(ro2ded::ClassBuilder<GUISettings>& c);
};

// A skin: the styles of the built-in controls, extra named styles, the
// default font of GUI text and the text-editing settings.
struct GUISkin : ScriptableObject
{
    struct SkinChangedDelegate : ro2ded::DelegateType<SkinChangedDelegate, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<SkinChangedDelegate>& c);
    };
    using StyleTable = System::Collections::Generic::Dictionary<System::String*, GUIStyle*>;
    // Walks a copy of the style cache taken when it was made.
    struct StyleEnumerator : System::Object
    {
        System::ArrayOf<GUIStyle*>* styles = nullptr;
        int32_t index = -1;

        bool MoveNext();
        // InvalidOperationException before the first or after the last style.
        System::Object* get_Current();
        void Reset() { index = -1; }

        static void DefineClass(ro2ded::ClassBuilder<StyleEnumerator>& c);
    };
    static constexpr int kBuiltinStyleCount = 20;

    Font* m_Font = nullptr;
    // The built-in styles in declaration order (box .. scrollView).
    GUIStyle *m_Box = nullptr, *m_Button = nullptr, *m_Toggle = nullptr, *m_Label = nullptr, *m_TextField = nullptr,
             *m_TextArea = nullptr, *m_Window = nullptr, *m_HorizontalSlider = nullptr,
             *m_HorizontalSliderThumb = nullptr, *m_VerticalSlider = nullptr, *m_VerticalSliderThumb = nullptr,
             *m_HorizontalScrollbar = nullptr, *m_HorizontalScrollbarThumb = nullptr,
             *m_HorizontalScrollbarLeftButton = nullptr, *m_HorizontalScrollbarRightButton = nullptr,
             *m_VerticalScrollbar = nullptr, *m_VerticalScrollbarThumb = nullptr,
             *m_VerticalScrollbarUpButton = nullptr, *m_VerticalScrollbarDownButton = nullptr, *m_ScrollView = nullptr;
    System::ArrayOf<GUIStyle*>* m_CustomStyles = nullptr;
    GUISettings* m_Settings = nullptr;
    // Upper-cased names to styles, in cache order; rebuilt whole on change.
    StyleTable* m_Styles = nullptr;

    // The skin made current last; null until one is.
    static inline GUISkin* current = nullptr;
    static inline GUIStyle* s_Error = nullptr;
    static inline SkinChangedDelegate* m_SkinChanged = nullptr;

    GUISkin();

    Font* get_font() { return m_Font; }
    void set_font(Font* value);
#define GUISKIN_STYLE(name, field)                                                                                     \
    GUIStyle* get_##name()                                                                                             \
    {                                                                                                                  \
        return field;                                                                                                  \
    }                                                                                                                  \
    void set_##name(GUIStyle* value)                                                                                   \
    {                                                                                                                  \
        field = value;                                                                                                 \
        Apply();                                                                                                       \
    }
    GUISKIN_STYLE(box, m_Box)
    GUISKIN_STYLE(button, m_Button)
    GUISKIN_STYLE(toggle, m_Toggle)
    GUISKIN_STYLE(label, m_Label)
    GUISKIN_STYLE(textField, m_TextField)
    GUISKIN_STYLE(textArea, m_TextArea)
    GUISKIN_STYLE(window, m_Window)
    GUISKIN_STYLE(horizontalSlider, m_HorizontalSlider)
    GUISKIN_STYLE(horizontalSliderThumb, m_HorizontalSliderThumb)
    GUISKIN_STYLE(verticalSlider, m_VerticalSlider)
    GUISKIN_STYLE(verticalSliderThumb, m_VerticalSliderThumb)
    GUISKIN_STYLE(horizontalScrollbar, m_HorizontalScrollbar)
    GUISKIN_STYLE(horizontalScrollbarThumb, m_HorizontalScrollbarThumb)
    GUISKIN_STYLE(horizontalScrollbarLeftButton, m_HorizontalScrollbarLeftButton)
    GUISKIN_STYLE(horizontalScrollbarRightButton, m_HorizontalScrollbarRightButton)
    GUISKIN_STYLE(verticalScrollbar, m_VerticalScrollbar)
    GUISKIN_STYLE(verticalScrollbarThumb, m_VerticalScrollbarThumb)
    GUISKIN_STYLE(verticalScrollbarUpButton, m_VerticalScrollbarUpButton)
    GUISKIN_STYLE(verticalScrollbarDownButton, m_VerticalScrollbarDownButton)
    GUISKIN_STYLE(scrollView, m_ScrollView)
#undef GUISKIN_STYLE
    System::ArrayOf<GUIStyle*>* get_customStyles()
    {
        return m_CustomStyles;
    }
    void set_customStyles(System::ArrayOf<GUIStyle*>* value)
    {
        m_CustomStyles = value;
        Apply();
    }
    GUISettings* get_settings()
    {
        return m_Settings;
    }

    void OnEnable()
    {
        Apply();
    }
    void Apply();
    // Null when the name is not cached (case ignored) or the skin is gone.
    GUIStyle* FindStyle(System::String* styleName);
    // The error style, with a warning, when FindStyle finds nothing.
    GUIStyle* GetStyle(System::String* styleName);
    // Makes this skin the current one and its font the GUI's default font.
    void GUISkinActivate();
    // The cached styles in cache order: the built-ins, then custom styles
    // with new names.
    System::Collections::IEnumerator* GetEnumerator();
    static GUIStyle* get_error();
    static void ClearStaticState()
    {
        current = nullptr;
        s_Error = nullptr;
    }

    static void DefineClass(ro2ded::ClassBuilder<GUISkin>& c);

private:
    void BuildStyleCache();
};

// The displays a GUI method runs on, bit n for display n.
struct GUITargetAttribute : System::Attribute
{
    int32_t displayMask = 0;

    GUITargetAttribute() = default;
    explicit GUITargetAttribute(int32_t mask) : displayMask(mask) {}
    // The mask of the attribute on klass's instance method of that name
    // (this exact attribute class only); -1 without one.
    static int32_t GetGUITargetAttrValue(System::Type* klass, System::String* methodName);

    static void DefineClass(ro2ded::ClassBuilder<GUITargetAttribute>& c);
};

// Thrown by GUI code that leaves the GUI pass early.
struct ExitGUIException : System::Exception
{
    static void DefineClass(ro2ded::ClassBuilder<ExitGUIException>& c);
};

struct GUIUtility : System::Object
{
    // The skin mode of the running pass (the first static of the class).
    static inline int32_t s_SkinMode = 0;
    static inline int32_t s_OwnerInstanceId = 0;
    static inline bool guiIsExiting = false;
    static bool GUIIsExiting() { return guiIsExiting; }

    // Raises ArgumentException unless GUI code is running (GUI depth above 0).
    static void GUIUtilityRequireGUIDepth();
    // The built-in skin of the current skin mode (null when there is none).
    static GUISkin* GUIUtilityDefaultSkin();

    // The engine calls these by name around every script GUI method.
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    static bool EndGUIFromException(System::Exception* exception);
    static bool EndContainerGUIFromException(System::Exception* exception);
    static bool ProcessEvent(int32_t instanceID, System::IntPtr nativeEventPtr);
    static bool IsExitGUIException(System::Exception* exception);
    [[noreturn]] static void ExitGUI();

    // Focus types: 1 (keyboard) and above 2 take keyboard focus; 2 (passive)
    // takes no control name.
    static int32_t GetControlID(int32_t hint, int32_t focus);
    static int32_t GetControlID(int32_t focus) { return GetControlID(0, focus); }
    static int32_t get_hotControl();
    static void set_hotControl(int32_t id);
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t id);
    // The engine's in-process copy buffer.
    static System::String* get_systemCopyBuffer();
    static void set_systemCopyBuffer(System::String* value);
    static float get_pixelsPerPoint();
    // The id of a control with a rectangle (kept for focusable controls).
    static int32_t GetControlID(int32_t hint, int32_t focus, Rect rect);
    static void set_textFieldInput(bool value);
    static bool get_hasModalWindow();
    static bool get_mouseUsed();
    static void set_mouseUsed(bool value);
    // Ids hinted by a content's hash (0 for empty text, as the plain forms).
    static int32_t GetControlID(GUIContent* contents, int32_t focus);
    static int32_t GetControlID(int32_t focus, Rect position) { return GetControlID(0, focus, position); }
    static int32_t GetControlID(GUIContent* contents, int32_t focus, Rect position);
    // Per-control state objects (GUIStateObjectCache).
    static System::Object* GetStateObject(System::Type* t, int32_t controlID);
    static System::Object* QueryStateObject(System::Type* t, int32_t controlID);
    // Between the current clip space and the screen.
    static Vector2 GUIToScreenPoint(Vector2 guiPoint);
    static Vector2 ScreenToGUIPoint(Vector2 screenPoint);
    static Rect ScreenToGUIRect(Rect screenRect);
    // The GUI matrix turned or scaled about a point of the current clip space.
    static void RotateAroundPivot(float angle, Vector2 pivotPoint);
    static void ScaleAroundPivot(Vector2 scale, Vector2 pivotPoint);

    static void DefineClass(ro2ded::ClassBuilder<GUIUtility>& c);
};

// The GUI matrix of the current GUI pass.
struct GUIClip : System::Object
{
    static Matrix4x4 GetMatrix();
    // The caller's copy goes on to the engine as it is.
    static void SetMatrix(Matrix4x4 matrix);
    // Each push is popped within the same event.
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Internal_Pop();
    // Clip space to screen and back; the _Vector2 forms convert in place.
    static void Unclip_Vector2(Vector2& point);
    static Vector2 Unclip(Vector2 point);
    static void Clip_Vector2(Vector2& point);
    static Vector2 Clip(Vector2 point);

    static void DefineClass(ro2ded::ClassBuilder<GUIClip>& c);
};

struct GUIStyle;

struct GUI : System::Object
{
    // A window's contents, called with the window's id.
    struct WindowFunction : ro2ded::DelegateType<WindowFunction, void(int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<WindowFunction>& c);
    };

    static constexpr int kControlNameHashCount = 7;

    // Distance a scroll bar moves per step of its arrow buttons.
    static inline float scrollStepSize = 0.0f;
    // The control id of the last text-editing control; -1 none.
    static inline int32_t touchKeyboardFieldId = 0;
    // Control-id hints of the control kinds, each the string hash of a fixed
    // name (any distinct fixed names serve).
    static inline int32_t boxHash = 0, repeatButtonHash = 0, toggleHash = 0, buttonGridHash = 0, sliderHash = 0,
                          beginGroupHash = 0, scrollViewHash = 0;
    // The trough side of a held slider click: -1, 1, or 0 for none.
    static inline int32_t scrollTroughSide = 0;
    // Earliest time of the next repeat step of a held trough click.
    static inline System::DateTime nextScrollStepTime{};
    static inline GUISkin* s_Skin = nullptr;
    static inline ObjectStack* scrollViewStates = nullptr;

    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void GUIStaticInit();
    static void EnsureStatics() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &GUIStaticInit); }

    static int32_t GUIGetScrollRepeatSide();
    static void GUISetScrollRepeatSide(int32_t side);
    static System::DateTime GUIGetScrollRepeatTime();
    static void GUISetScrollRepeatTime(System::DateTime time);

    static GUISkin* GUIGetSkin();
    // Lets go of the skins and styles the statics hold (shut-down: so that
    // the last collection finalizes them and their native styles go).
    static void ReleaseStatics();
    static void GUISetSkin(GUISkin* skin);
    static void GUIApplySkin(GUISkin* skin);

    static Matrix4x4 GUIGetMatrix();
    static void GUISetMatrix(Matrix4x4 matrix);
    // Never null: no tooltip reads as the empty string.
    static System::String* GUIGetTooltip();
    static bool GUIGetChanged();
    static void GUISetChanged(bool changed);

    // The name the next control id takes; keyboard focus by name.
    static void SetNextControlName(System::String* name);
    static System::String* GetNameOfFocusedControl();
    static void FocusControl(System::String* name);

    // The shared materials GUI textures are drawn with.
    static Material* get_blendMaterial();
    static Material* get_blitMaterial();
    static Color get_color();
    static void set_color(Color value);
    static Color get_backgroundColor();
    static void set_backgroundColor(Color value);
    static Color get_contentColor();
    static void set_contentColor(Color value);
    // The engine's own label, button and toggle; style is a style record.
    static void DoLabel(Rect position, GUIContent* content, System::IntPtr style);
    static bool DoButton(Rect position, GUIContent* content, System::IntPtr style);
    static bool DoToggle(Rect position, int32_t id, bool value, GUIContent* content, System::IntPtr style);
    // Declares a window for this event and answers its rectangle, which a
    // drag since the last declaration may have moved; the native window pass
    // runs func later through CallWindowDelegate.
    static Rect Internal_DoWindow(int32_t id, int32_t instanceId, Rect clientRect, WindowFunction* func,
                                  GUIContent* title, GUIStyle* style, GUISkin* skin, bool forceRectOnLayout);
    static Rect Internal_DoModalWindow(int32_t id, int32_t instanceId, Rect clientRect, WindowFunction* func,
                                       GUIContent* content, GUIStyle* style, GUISkin* skin);
    // Window declarations of GUI code: the title from the text, image or
    // content, the skin's window style where none is given.
    static Rect Window(int32_t id, Rect clientRect, WindowFunction* func, System::String* text);
    static Rect Window(int32_t id, Rect clientRect, WindowFunction* func, Texture* image);
    static Rect Window(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content);
    static Rect Window(int32_t id, Rect clientRect, WindowFunction* func, System::String* text, GUIStyle* style);
    static Rect Window(int32_t id, Rect clientRect, WindowFunction* func, Texture* image, GUIStyle* style);
    static Rect Window(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* title, GUIStyle* style);
    static Rect ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, System::String* text);
    static Rect ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, Texture* image);
    static Rect ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content);
    static Rect ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, System::String* text, GUIStyle* style);
    static Rect ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, Texture* image, GUIStyle* style);
    static Rect ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content, GUIStyle* style);
    static Rect DoWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* title, GUIStyle* style,
                         GUISkin* skin, bool forceRectOnLayout);
    static Rect DoModalWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content, GUIStyle* style,
                              GUISkin* skin);
    // Inside a window's function: makes position (window coordinates), or
    // the whole window, its drag handle.
    static void DragWindow(Rect position);
    static void DragWindow();
    static void BringWindowToFront(int32_t windowID);
    static void BringWindowToBack(int32_t windowID);
    static void FocusWindow(int32_t windowID);
    static void UnfocusWindow();
    // Run by the native window pass: the window's layout cache selected and
    // begun, its function run with its skin current (and its layout made in
    // the layout event), the previous skin put back afterwards.
    static void CallWindowDelegate(WindowFunction* func, int32_t id, int32_t instanceId, GUISkin* skin,
                                   int32_t forceRect, float width, float height, GUIStyle* style);

    static inline int32_t scrollControlId = 0;
    // Name suffixes of the toolbar's end styles and the scroll bars' parts.
    static constexpr const char* kFirstSuffix = "left";
    static constexpr const char* kMidSuffix = "mid";
    static constexpr const char* kLastSuffix = "right";
    static constexpr const char* kThumbSuffix = "thumb";
    static constexpr const char* kLeftButtonSuffix = "leftbutton";
    static constexpr const char* kRightButtonSuffix = "rightbutton";
    static constexpr const char* kUpButtonSuffix = "upbutton";
    static constexpr const char* kDownButtonSuffix = "downbutton";

    static bool get_enabled();
    static void set_enabled(bool value);
    static int32_t get_depth();
    static void set_depth(int32_t value);
    static void set_tooltip(System::String* value);
    static void Internal_SetTooltip(System::String* value);
    static bool get_usePageScrollbars();
    static void InternalRepaintEditorWindow();

    // Labels, boxes and buttons; without a style the skin's is used.
    static void Label(Rect position, System::String* text);
    static void Label(Rect position, GUIContent* content);
    static void Label(Rect position, System::String* text, GUIStyle* style);
    static void Label(Rect position, GUIContent* content, GUIStyle* style);
    static void Label(Rect position, Texture* image);
    static void Label(Rect position, Texture* image, GUIStyle* style);
    static void Box(Rect position, System::String* text);
    static void Box(Rect position, GUIContent* content);
    static void Box(Rect position, GUIContent* content, GUIStyle* style);
    static void Box(Rect position, Texture* image);
    static void Box(Rect position, System::String* text, GUIStyle* style);
    static void Box(Rect position, Texture* image, GUIStyle* style);
    static bool Button(Rect position, System::String* text);
    static bool Button(Rect position, GUIContent* content);
    static bool Button(Rect position, GUIContent* content, GUIStyle* style);
    static bool Button(Rect position, Texture* image);
    static bool Button(Rect position, System::String* text, GUIStyle* style);
    static bool Button(Rect position, Texture* image, GUIStyle* style);
    static bool RepeatButton(Rect position, System::String* text);
    static bool RepeatButton(Rect position, GUIContent* content, GUIStyle* style);
    static bool RepeatButton(Rect position, Texture* image);
    static bool RepeatButton(Rect position, GUIContent* content);
    static bool RepeatButton(Rect position, System::String* text, GUIStyle* style);
    static bool RepeatButton(Rect position, Texture* image, GUIStyle* style);
    static bool DoRepeatButton(Rect position, GUIContent* content, GUIStyle* style, int32_t focus);

    // Texture draws, in repaint only.
    static void DrawTexture(Rect position, Texture* image, ScaleMode scaleMode = ScaleMode::StretchToFill,
                            bool alphaBlend = true, float imageAspect = 0.0f);
    static void DrawTextureWithTexCoords(Rect position, Texture* image, Rect texCoords, bool alphaBlend = true);
    // False (outputs untouched) for a scale mode outside 0..2.
    static bool CalculateScaledTextureRects(Rect position, ScaleMode scaleMode, float imageAspect, Rect& screenRect,
                                            Rect& sourceRect);

    // Toggles, toolbars and selection grids.
    static bool Toggle(Rect position, bool value, System::String* text);
    static bool Toggle(Rect position, bool value, GUIContent* content, GUIStyle* style);
    static bool Toggle(Rect position, bool value, Texture* image);
    static bool Toggle(Rect position, bool value, GUIContent* content);
    static bool Toggle(Rect position, bool value, System::String* text, GUIStyle* style);
    static bool Toggle(Rect position, bool value, Texture* image, GUIStyle* style);
    static bool Toggle(Rect position, int32_t id, bool value, GUIContent* content, GUIStyle* style);
    static int32_t Toolbar(Rect position, int32_t selected, System::ArrayOf<System::String*>* texts);
    static int32_t Toolbar(Rect position, int32_t selected, System::ArrayOf<GUIContent*>* contents, GUIStyle* style);
    static int32_t Toolbar(Rect position, int32_t selected, System::ArrayOf<Texture*>* images);
    static int32_t Toolbar(Rect position, int32_t selected, System::ArrayOf<GUIContent*>* contents);
    static int32_t Toolbar(Rect position, int32_t selected, System::ArrayOf<System::String*>* texts, GUIStyle* style);
    static int32_t Toolbar(Rect position, int32_t selected, System::ArrayOf<Texture*>* images, GUIStyle* style);
    static int32_t SelectionGrid(Rect position, int32_t selected, System::ArrayOf<System::String*>* texts,
                                 int32_t xCount);
    static int32_t SelectionGrid(Rect position, int32_t selected, System::ArrayOf<GUIContent*>* contents,
                                 int32_t xCount, GUIStyle* style);
    static int32_t SelectionGrid(Rect position, int32_t selected, System::ArrayOf<Texture*>* images, int32_t xCount);
    static int32_t SelectionGrid(Rect position, int32_t selected, System::ArrayOf<GUIContent*>* contents,
                                 int32_t xCount);
    static int32_t SelectionGrid(Rect position, int32_t selected, System::ArrayOf<System::String*>* texts,
                                 int32_t xCount, GUIStyle* style);
    static int32_t SelectionGrid(Rect position, int32_t selected, System::ArrayOf<Texture*>* images, int32_t xCount,
                                 GUIStyle* style);
    static int32_t DoButtonGrid(Rect position, int32_t selected, System::ArrayOf<GUIContent*>* contents, int32_t xCount,
                                GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle);
    static void FindButtonGridStyles(GUIStyle*& style, GUIStyle*& firstStyle, GUIStyle*& midStyle, GUIStyle*& lastStyle,
                                     const char* firstSuffix, const char* midSuffix, const char* lastSuffix);
    static int32_t CalcButtonGridSpacing(int32_t xCount, GUIStyle* firstStyle, GUIStyle* midStyle, GUIStyle* lastStyle);
    static System::ArrayOf<Rect>* CalcButtonGridRects(Rect position, int32_t count, int32_t xCount, float elemWidth,
                                                      float elemHeight, GUIStyle* style, GUIStyle* firstStyle,
                                                      GUIStyle* midStyle, GUIStyle* lastStyle);
    static int32_t GetButtonGridSelection(System::ArrayOf<Rect>* buttonRects, Vector2 mousePos, bool findNearest);

    // Text fields: the caller's string in, the edited string out, the
    // editing state kept per control id in a TextEditor. With an on-screen
    // keyboard a tap opens it and the field follows its text instead.
    static System::String* TextField(Rect position, System::String* text);
    static System::String* TextField(Rect position, System::String* text, int32_t maxLength);
    static System::String* TextField(Rect position, System::String* text, GUIStyle* style);
    static System::String* TextField(Rect position, System::String* text, int32_t maxLength, GUIStyle* style);
    static System::String* TextArea(Rect position, System::String* text);
    static System::String* TextArea(Rect position, System::String* text, int32_t maxLength);
    static System::String* TextArea(Rect position, System::String* text, GUIStyle* style);
    static System::String* TextArea(Rect position, System::String* text, int32_t maxLength, GUIStyle* style);
    static System::String* PasswordField(Rect position, System::String* password, char16_t maskChar);
    static System::String* PasswordField(Rect position, System::String* password, char16_t maskChar, int32_t maxLength);
    static System::String* PasswordField(Rect position, System::String* password, char16_t maskChar, GUIStyle* style);
    static System::String* PasswordField(Rect position, System::String* password, char16_t maskChar, int32_t maxLength,
                                         GUIStyle* style);
    // The mask in the events that draw or place the cursor, else the text.
    static System::String* PasswordFieldGetStrToShow(System::String* password, char16_t maskChar);
    static void DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                            GUIStyle* style);
    static void DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                            GUIStyle* style, System::String* secureText);
    static void DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                            GUIStyle* style, System::String* secureText, char16_t maskChar);
    static void HandleDesktopTextFieldEvent(Rect position, int32_t id, GUIContent* content, bool multiline,
                                            int32_t maxLength, GUIStyle* style, TextEditor* editor);
    static void HandleTouchTextFieldEvent(Rect position, int32_t id, GUIContent* content, bool multiline,
                                          int32_t maxLength, GUIStyle* style, System::String* secureText,
                                          char16_t maskChar, TextEditor* editor);

    // Sliders and scroll bars.
    static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue);
    static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle* slider,
                                  GUIStyle* thumb);
    static float VerticalSlider(Rect position, float value, float topValue, float bottomValue);
    static float VerticalSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle* slider,
                                GUIStyle* thumb);
    static float Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider,
                        GUIStyle* thumb, bool horiz, int32_t id);
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue);
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                     GUIStyle* style);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                   GUIStyle* style);
    static float DoScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                             GUIStyle* slider, GUIStyle* thumb, GUIStyle* leftButton, GUIStyle* rightButton,
                             bool horiz);
    static bool ScrollbarRepeatButton(int32_t scrollerId, Rect rect, GUIStyle* style);

    // Scroll views: the state of each lives under its control id; a scroll
    // set by the wheel or ScrollTo reaches the caller at the next begin.
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect);
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                   bool alwaysShowVertical);
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle* horizontalScrollbar,
                                   GUIStyle* verticalScrollbar);
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                   bool alwaysShowVertical, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar);
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                   bool alwaysShowVertical, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                                   GUIStyle* background);
    static void EndScrollView();
    static void EndScrollView(bool handleScrollWheel);
    static GuiScrollRecord* GetTopScrollView();
    static void ScrollTo(Rect position);
    static bool ScrollTowards(Rect position, float maxDelta);

    // Groups and clip regions.
    static void BeginGroup(Rect position);
    static void BeginGroup(Rect position, GUIStyle* style);
    static void BeginGroup(Rect position, System::String* text);
    static void BeginGroup(Rect position, Texture* image);
    static void BeginGroup(Rect position, GUIContent* content);
    static void BeginGroup(Rect position, System::String* text, GUIStyle* style);
    static void BeginGroup(Rect position, Texture* image, GUIStyle* style);
    static void BeginGroup(Rect position, GUIContent* content, GUIStyle* style);
    static void EndGroup();
    static void BeginClip(Rect position);
    static void BeginClip(Rect position, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void EndClip();

    static void DefineClass(ro2ded::ClassBuilder<GUI>& c);
};
} // namespace DazazEngine
