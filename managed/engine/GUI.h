#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/EngineSupport.h"
#include "managed/engine/Font.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/Object.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

// The managed immediate-mode GUI: the GUI's static state (scroll timing, the
// current skin, the control-kind hints), the skin guard that keeps skin access
// inside GUI code, the GUI matrix and tooltip, and the begin/end calls the
// engine makes around every script GUI method.
namespace DazazEngine
{
struct Material;
// A skin: the default font of GUI text, made current by the GUI's skin setter.
struct GUISkin : ScriptableObject
{
    struct SkinChangedDelegate : ro2ded::DelegateType<SkinChangedDelegate, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<SkinChangedDelegate>& c);
    };

    Font* m_Font = nullptr;

    // The skin made current last; null until one is.
    static inline GUISkin* current = nullptr;
    static inline SkinChangedDelegate* m_SkinChanged = nullptr;

    Font* get_font() { return m_Font; }
    // Makes this skin the current one and its font the GUI's default font.
    void GUISkinActivate();

    static void DefineClass(ro2ded::ClassBuilder<GUISkin>& c);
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
    // Run by the native window pass: the window's function with its skin
    // current, the previous skin put back afterwards.
    static void CallWindowDelegate(WindowFunction* func, int32_t id, int32_t instanceId, GUISkin* skin,
                                   int32_t forceRect, float width, float height, GUIStyle* style);

    static void DefineClass(ro2ded::ClassBuilder<GUI>& c);
};
} // namespace DazazEngine
