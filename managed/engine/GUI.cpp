/*
 * Connects the managed immediate-mode GUI classes to the engine: a block of named engine calls,
 * thin methods over them, and the registration of each class with the runtime. A GUI pass starts
 * in BeginGUI, which stores the skin mode and the owner id and selects a skin, and ends in EndGUI
 * or, after an exception, in EndGUIFromException. In between, the window methods hand a delegate
 * to the engine together with the stored owner id, and CallWindowDelegate runs such a delegate
 * with its own layout and skin. A skin finds its styles through a table keyed by upper-case name,
 * built on first use or by Apply. The current skin, the skin mode and the owner id are statics
 * shared by these methods, so the order of the steps in BeginGUI matters.
 */
#include "managed/engine/GUI.h"

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/GUILayoutUtility.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/GuiScrollRecord.h"
#include "managed/engine/Material.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/TextEditor.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Enum.h"

#include <string>

namespace DazazEngine
{
namespace GUICalls
{
// Each object below pairs a C++ signature with the managed name of an engine function. The two are
// written separately, so a change to one needs the matching change to the other. A managed
// by-reference parameter (the & in the name) is a pointer on this side.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
Call<int32_t()> getGUIDepth("DazazEngine.GUIUtility::Internal_GetGUIDepth()");
Call<GUISkin*(int32_t)> getDefaultSkin("DazazEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)");
Call<void()> exitGUI("DazazEngine.GUIUtility::Internal_ExitGUI()");
Call<void(Font*)> setDefaultFont("DazazEngine.GUIStyle::SetDefaultFont(DazazEngine.Font)");
Call<float()> getCursorFlashSpeed("DazazEngine.GUISettings::Internal_GetCursorFlashSpeed()");
Call<void(Matrix4x4*)> getMatrix("DazazEngine.GUIClip::INTERNAL_CALL_GetMatrix(DazazEngine.Matrix4x4&)");
// The checked form takes a rule string after the name; here the matrix has to be finite.
// GUIClip::SetMatrix and GUI::GUISetMatrix both go through this object, so one rule covers both
// ways of setting the matrix.
ro2ded::CheckedInternalCall<void(Matrix4x4*)>
    setMatrix("DazazEngine.GUIClip::INTERNAL_CALL_SetMatrix(DazazEngine.Matrix4x4&)", "matrix[finite]");
Call<System::String*()> getTooltip("DazazEngine.GUI::Internal_GetTooltip()");
Call<bool()> getChanged("DazazEngine.GUI::get_changed()");
Call<void(bool)> setChanged("DazazEngine.GUI::set_changed(System.Boolean)");
Call<void(System::String*)> setNextControlName("DazazEngine.GUI::SetNextControlName(System.String)");
Call<System::String*()> getNameOfFocusedControl("DazazEngine.GUI::GetNameOfFocusedControl()");
Call<void(System::String*)> focusControl("DazazEngine.GUI::FocusControl(System.String)");
// The managed FocusType enum travels as a plain int32_t, here and in the form with a rectangle
// further down.
Call<int32_t(int32_t, int32_t)>
    getControlID("DazazEngine.GUIUtility::GetControlID(System.Int32,DazazEngine.FocusType)");
Call<int32_t()> getHotControl("DazazEngine.GUIUtility::Internal_GetHotControl()");
Call<void(int32_t)> setHotControl("DazazEngine.GUIUtility::Internal_SetHotControl(System.Int32)");
Call<int32_t()> getKeyboardControl("DazazEngine.GUIUtility::Internal_GetKeyboardControl()");
Call<void(int32_t)> setKeyboardControl("DazazEngine.GUIUtility::Internal_SetKeyboardControl(System.Int32)");
Call<System::String*()> getSystemCopyBuffer("DazazEngine.GUIUtility::get_systemCopyBuffer()");
Call<void(System::String*)> setSystemCopyBuffer("DazazEngine.GUIUtility::set_systemCopyBuffer(System.String)");
// Adjacent string literals join with nothing between them, so the commas must stay inside the
// pieces. A comma lost at a line break would silently give a different function name.
Call<void(Rect*, Vector2*, Vector2*, bool)> pushClip("DazazEngine.GUIClip::INTERNAL_CALL_Internal_Push("
                                                     "DazazEngine.Rect&,DazazEngine.Vector2&,DazazEngine.Vector2&,"
                                                     "System.Boolean)");
Call<void()> popClip("DazazEngine.GUIClip::Internal_Pop()");
// The point goes in and comes back through the same pointer, which is why GUIClip has both an
// in-place form and a form that works on a copy.
Call<void(Vector2*)> unclipPoint("DazazEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2(DazazEngine.Vector2&)");
Call<void(Vector2*)> clipPoint("DazazEngine.GUIClip::INTERNAL_CALL_Clip_Vector2(DazazEngine.Vector2&)");
Call<Material*()> getBlendMaterial("DazazEngine.GUI::get_blendMaterial()");
Call<Material*()> getBlitMaterial("DazazEngine.GUI::get_blitMaterial()");
Call<float()> getPixelsPerPoint("DazazEngine.GUIUtility::Internal_GetPixelsPerPoint()");
Call<int32_t(int32_t, int32_t, Rect*)>
    getControlIDWithRect("DazazEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,DazazEngine."
                         "FocusType,DazazEngine.Rect&)");
Call<void(bool)> setTextFieldInput("DazazEngine.GUIUtility::set_textFieldInput(System.Boolean)");
// The rule limits the rectangle by a pixel range, not just to finite numbers, as for the window
// calls below.
ro2ded::CheckedInternalCall<void(Rect*)> dragWindow("DazazEngine.GUI::INTERNAL_CALL_DragWindow(DazazEngine.Rect&)",
                                                    "DragWindow(position)[range -pixels pixels]");
Call<void(int32_t)> bringWindowToFront("DazazEngine.GUI::BringWindowToFront(System.Int32)");
Call<void(int32_t)> bringWindowToBack("DazazEngine.GUI::BringWindowToBack(System.Int32)");
Call<void(int32_t)> focusWindow("DazazEngine.GUI::FocusWindow(System.Int32)");
Call<void()> unfocusWindow("DazazEngine.GUI::UnfocusWindow()");
Call<void(Color*)> getColor("DazazEngine.GUI::INTERNAL_get_color(DazazEngine.Color&)");
ro2ded::CheckedInternalCall<void(Color*)> setColor("DazazEngine.GUI::INTERNAL_set_color(DazazEngine.Color&)",
                                                   "color[finite]");
Call<void(Color*)> getBackgroundColor("DazazEngine.GUI::INTERNAL_get_backgroundColor(DazazEngine.Color&)");
ro2ded::CheckedInternalCall<void(Color*)>
    setBackgroundColor("DazazEngine.GUI::INTERNAL_set_backgroundColor(DazazEngine.Color&)", "backgroundColor[finite]");
Call<void(Color*)> getContentColor("DazazEngine.GUI::INTERNAL_get_contentColor(DazazEngine.Color&)");
ro2ded::CheckedInternalCall<void(Color*)>
    setContentColor("DazazEngine.GUI::INTERNAL_set_contentColor(DazazEngine.Color&)", "contentColor[finite]");
// Label, button and toggle take their style as a raw pointer (System.IntPtr), while the window
// calls below take the GUIStyle object itself. The two kinds of argument cannot be swapped.
Call<void(Rect*, GUIContent*, void*)>
    doLabel("DazazEngine.GUI::INTERNAL_CALL_DoLabel(DazazEngine.Rect&,DazazEngine.GUIContent,System.IntPtr)");
Call<bool(Rect*, GUIContent*, void*)>
    doButton("DazazEngine.GUI::INTERNAL_CALL_DoButton(DazazEngine.Rect&,DazazEngine.GUIContent,System.IntPtr)");
Call<bool(Rect*, int32_t, bool, GUIContent*, void*)> doToggle(
    "DazazEngine.GUI::INTERNAL_CALL_DoToggle(DazazEngine.Rect&,System.Int32,System.Boolean,DazazEngine.GUIContent,"
    "System.IntPtr)");
// A window's rectangle takes only values within the largest target a device
// draws (1e30 or 1e9 passes "finite"); a refused window is not declared this
// frame and answers an empty rectangle.
ro2ded::CheckedInternalCall<void(int32_t, int32_t, Rect*, GUI::WindowFunction*, GUIContent*, GUIStyle*, GUISkin*, bool,
                                 Rect*)>
    doWindow("DazazEngine.GUI::INTERNAL_CALL_Internal_DoWindow(System.Int32,System.Int32,DazazEngine.Rect&,"
             "DazazEngine.GUI/WindowFunction,DazazEngine.GUIContent,DazazEngine.GUIStyle,DazazEngine.GUISkin,"
             "System.Boolean,DazazEngine.Rect&)",
             "Window(clientRect)[range -pixels pixels] [any] [any] [any] [any] [any] [any]");
// The modal form has no bool parameter, so its rule string has five [any] entries after the
// rectangle where the one above has six. Keep the entries in step with the parameters that follow
// the rectangle.
ro2ded::CheckedInternalCall<void(int32_t, int32_t, Rect*, GUI::WindowFunction*, GUIContent*, GUIStyle*, GUISkin*,
                                 Rect*)>
    doModalWindow("DazazEngine.GUI::INTERNAL_CALL_Internal_DoModalWindow(System.Int32,System.Int32,DazazEngine."
                  "Rect&,DazazEngine.GUI/WindowFunction,DazazEngine.GUIContent,DazazEngine.GUIStyle,DazazEngine."
                  "GUISkin,DazazEngine.Rect&)",
                  "ModalWindow(clientRect)[range -pixels pixels] [any] [any] [any] [any] [any]");

// The names behind the control-kind hints, in the order of the hint fields.
constexpr const char* kControlNames[GUI::kControlNameHashCount] = {"Box",    "repeatButton", "Toggle",    "ButtonGrid",
                                                                   "Slider", "BeginGroup",   "scrollView"};
// Hashes through a managed string, so the number is the one a script gets from GetHashCode on the
// same text. Each call makes a new string, which is why GUIStaticInit stores the results instead
// of hashing for each control.
int32_t NameHash(const char* name)
{
    return System::String::New(name)->GetHashCode();
}
} // namespace GUICalls

// ---------------------------------------------------------------- GUISkin

float GUISettings::get_cursorFlashSpeed()
{
    // A negative speed means that this skin sets none, and the engine's value is used. Zero counts
    // as a set value: 0 returns 0, 0.5 returns 0.5, and -1 asks the engine. NaN fails the
    // comparison too and also falls through to the engine.
    return m_CursorFlashSpeed >= 0.0f ? m_CursorFlashSpeed : GUICalls::getCursorFlashSpeed();
}

// Describes the settings class to the runtime. Each MemberAttribute call belongs to the Field call
// just before it, so a field and its SerializeField mark have to be moved together.
void GUISettings::DefineClass(ro2ded::ClassBuilder<GUISettings>& c)
{
    // The strings are the names that managed code and serialized data know, so renaming a C++
    // member must leave its string as it is. The accessors are registered beside the private
    // fields because scripts reach the values through them.
    c.Name(kEngineAssembly, kEngineNamespace, "GUISettings")
        .Sealed()
        .Serializable()
        .Field("m_DoubleClickSelectsWord", &GUISettings::m_DoubleClickSelectsWord, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_TripleClickSelectsLine", &GUISettings::m_TripleClickSelectsLine, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_CursorColor", &GUISettings::m_CursorColor, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_CursorFlashSpeed", &GUISettings::m_CursorFlashSpeed, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_SelectionColor", &GUISettings::m_SelectionColor, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Constructor<>()
        .Method("get_doubleClickSelectsWord", &GUISettings::get_doubleClickSelectsWord)
        .Method("set_doubleClickSelectsWord", &GUISettings::set_doubleClickSelectsWord)
        .Method("get_tripleClickSelectsLine", &GUISettings::get_tripleClickSelectsLine)
        .Method("set_tripleClickSelectsLine", &GUISettings::set_tripleClickSelectsLine)
        .Method("get_cursorColor", &GUISettings::get_cursorColor)
        .Method("set_cursorColor", &GUISettings::set_cursorColor)
        .Method("get_cursorFlashSpeed", &GUISettings::get_cursorFlashSpeed)
        .Method("set_cursorFlashSpeed", &GUISettings::set_cursorFlashSpeed)
        .Method("get_selectionColor", &GUISettings::get_selectionColor)
        .Method("set_selectionColor", &GUISettings::set_selectionColor);
}

// A new skin gets its own settings object, so editing one skin's settings does not touch
// another's.
GUISkin::GUISkin() : m_Settings(ro2ded::New<GUISettings>())
{
    // One empty slot, not an empty array. BuildStyleCache skips null elements, so the slot adds no
    // style until something is stored in it.
    m_CustomStyles = System::ArrayOf<GUIStyle*>::New(1);
}

// Stores the font, passes it on if this skin is in use, then rebuilds the style table through
// Apply. For a skin that is not current, the engine gets the font later, when GUISkinActivate
// runs.
void GUISkin::set_font(Font* value)
{
    m_Font = value;
    // The engine has one default font, that of the current skin. Without this test, editing an
    // inactive skin would change the font of the GUI being drawn.
    if (DazazEngine::Object::ObjectEqual(current, this))
        GUICalls::setDefaultFont(m_Font);
    Apply();
}

// Rebuilds the style table whether or not one exists, unlike FindStyle and GetEnumerator, which
// build it when it is missing.
void GUISkin::Apply()
{
    // A null array is reported but does not stop the build: BuildStyleCache tests for it again and
    // goes on with the built-in styles alone.
    if (m_CustomStyles == nullptr)
        Debug::DebugLog(System::String::New("customStyles is null"));
    BuildStyleCache();
}

// Fills in missing built-in styles, then builds a new table from upper-case names to styles: the
// built-ins first, the custom styles after them. It also renames each built-in style object and
// sets up the shared error style, so it changes more than the table.
void GUISkin::BuildStyleCache()
{
    // Cache order, which is not the declaration order (window before the text
    // styles); each built-in takes the name of its role.
    struct Role
    {
        // A pointer to member names a field without naming a skin. Together with this, it reads or
        // writes that field of the skin at hand, so one constant table serves every skin.
        GUIStyle* GUISkin::*field;
        const char* name;
    };
    // The bound has to match the number of rows. With a larger bound the extra rows would hold a
    // null member pointer, which the loops below would use; with a smaller one the code does not
    // compile.
    static constexpr Role kRoles[kBuiltinStyleCount] = {
        {&GUISkin::m_Box, "box"},
        {&GUISkin::m_Button, "button"},
        {&GUISkin::m_Toggle, "toggle"},
        {&GUISkin::m_Label, "label"},
        {&GUISkin::m_Window, "window"},
        {&GUISkin::m_TextField, "textfield"},
        {&GUISkin::m_TextArea, "textarea"},
        {&GUISkin::m_HorizontalSlider, "horizontalslider"},
        {&GUISkin::m_HorizontalSliderThumb, "horizontalsliderthumb"},
        {&GUISkin::m_VerticalSlider, "verticalslider"},
        {&GUISkin::m_VerticalSliderThumb, "verticalsliderthumb"},
        {&GUISkin::m_HorizontalScrollbar, "horizontalscrollbar"},
        {&GUISkin::m_HorizontalScrollbarThumb, "horizontalscrollbarthumb"},
        {&GUISkin::m_HorizontalScrollbarLeftButton, "horizontalscrollbarleftbutton"},
        {&GUISkin::m_HorizontalScrollbarRightButton, "horizontalscrollbarrightbutton"},
        {&GUISkin::m_VerticalScrollbar, "verticalscrollbar"},
        {&GUISkin::m_VerticalScrollbarThumb, "verticalscrollbarthumb"},
        {&GUISkin::m_VerticalScrollbarUpButton, "verticalscrollbarupbutton"},
        {&GUISkin::m_VerticalScrollbarDownButton, "verticalscrollbardownbutton"},
        {&GUISkin::m_ScrollView, "scrollview"},
    };
    // Runs to the end before the table is filled, so the second loop finds a style object behind
    // every role. Styles that are already set are kept.
    for (const Role& role : kRoles)
        if (this->*role.field == nullptr)
            this->*role.field = ro2ded::New<GUIStyle>();
    // Starting from a new table drops keys left by styles that have since been renamed or removed.
    m_Styles = ro2ded::New<StyleTable>();
    for (const Role& role : kRoles)
    {
        // The name is written to the style in lower case but stored as a key in upper case: "box"
        // becomes the key "BOX". FindStyle converts its argument in the same way, so "Box", "box"
        // and "BOX" find the same style.
        System::String* name = System::String::New(role.name);
        // If one style object serves two roles, both keys lead to it and it keeps the name given
        // last. Shared by box and button, for example, it is found under "BOX" and "BUTTON" and
        // ends up named "button".
        m_Styles->set_Item(name->ToUpperInvariant(), this->*role.field);
        (this->*role.field)->set_name(name);
    }
    // Custom styles go in after the built-ins, so a custom style named "Button" takes over the key
    // "BUTTON" while the skin's own m_Button field stays unchanged. Of two custom styles whose
    // names differ just in case, the later one is kept. Null elements are skipped, but a style
    // without a name fails the null check.
    if (m_CustomStyles != nullptr)
        for (int32_t i = 0; i < m_CustomStyles->get_Length(); ++i)
            if (GUIStyle* style = m_CustomStyles->At(i))
                m_Styles->set_Item(ro2ded::NullCheck(style->get_name())->ToUpperInvariant(), style);
    // The error style is one static object shared by all skins, and each build applies the same
    // settings again. Red text makes a control with a missing style stand out.
    GUIStyle* error = get_error();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
}

// Looks a style up by name, ignoring case, and returns null when there is none; GetStyle adds the
// warning and the fallback. The first call on a skin without a table builds it.
GUIStyle* GUISkin::FindStyle(System::String* styleName)
{
    // Uses the engine's own object test instead of a plain pointer test. A skin that fails it is
    // logged and gives null, and no table is built for it.
    if (!DazazEngine::Object::ObjectToBool(this))
    {
        Debug::DebugLogError(System::String::New("GUISkin is NULL"));
        return nullptr;
    }
    // Covers a skin on which Apply has not run yet. Once a table exists it is reused, so a style
    // renamed directly is found under its new name after the next Apply.
    if (m_Styles == nullptr)
        BuildStyleCache();
    // Has to come before ToUpperInvariant is called on the name. "key" is the parameter name that
    // a dictionary lookup reports for a null key.
    if (styleName == nullptr)
        ro2ded::RaiseArgumentNullException("key");
    // Starts as null, so a name missing from the table comes back as null.
    GUIStyle* style = nullptr;
    m_Styles->TryGetValue(styleName->ToUpperInvariant(), style);
    return style;
}

// Gives its caller a usable style for an unknown name: the lookup falls back to the shared error
// style and logs a warning. Use FindStyle where a missing style is a normal case.
GUIStyle* GUISkin::GetStyle(System::String* styleName)
{
    if (GUIStyle* style = FindStyle(styleName))
        return style;
    // The skin may have no name and there may be no current event, for instance outside a GUI
    // pass. Both cases are covered here, so that writing the warning does not itself fail.
    System::String* skinName = get_name();
    Event* event = Event::get_current();
    // Without an event the type is taken as 0, so the message ends with whatever name the enum
    // gives to 0.
    const int64_t type = event != nullptr ? int64_t(event->get_type()) : 0;
    // For a style "foo" in a skin "Main" the text reads: Unable to find style 'foo' in skin
    // 'Main', followed by the name of the event type. A skin without a name leaves nothing between
    // the quotes.
    Debug::DebugLogWarningWithContext(
        System::String::New("Unable to find style '" + styleName->ToUtf8() + "' in skin '" +
                            (skinName != nullptr ? skinName->ToUtf8() : std::string()) + "' " +
                            ro2ded::FormatEnumValue(ro2ded::ClassOf<EventType>(), type)),
        nullptr);
    return get_error();
}

// Copies the styles into an array and returns a walker over that copy. A later Apply replaces the
// table but does not disturb a walk already under way.
System::Collections::IEnumerator* GUISkin::GetEnumerator()
{
    if (m_Styles == nullptr)
        BuildStyleCache();
    auto* walk = ro2ded::New<StyleEnumerator>();
    // Sized by the number of keys, so the loop below fills the array exactly. A style stored under
    // two keys appears twice, and a built-in whose key was taken over by a custom style does not
    // appear.
    walk->styles = System::ArrayOf<GUIStyle*>::New(m_Styles->get_Count());
    int32_t i = 0;
    for (auto entry : *m_Styles)
        walk->styles->At(i++) = entry.value;
    // The caller gets the interface form of the object, obtained through AsInterface instead of a
    // plain pointer cast.
    return ro2ded::AsInterface<System::Collections::IEnumerator>(walk);
}

// Steps first and tests afterwards, so it has to be called once before the first read. Starting
// from index -1 with two styles, the calls give true at 0, true at 1 and false at 2.
bool GUISkin::StyleEnumerator::MoveNext()
{
    return ++index < styles->get_Length();
}

System::Object* GUISkin::StyleEnumerator::get_Current()
{
    // Covers both ends: a read before the first MoveNext, when the index is below zero, and a read
    // after MoveNext has returned false.
    if (index < 0 || index >= styles->get_Length())
        ro2ded::RaiseInvalidOperationException("Enumeration has either not started or has already finished.");
    return styles->At(index);
}

// The three methods are bound to the slots of IEnumerator, so managed code reaches them through
// the interface. Both fields are registered as private.
void GUISkin::StyleEnumerator::DefineClass(ro2ded::ClassBuilder<StyleEnumerator>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.NestedIn<GUISkin>("StyleEnumerator")
        .Implements<IEnumerator>()
        .Field("styles", &StyleEnumerator::styles, ro2ded::kFieldPrivate)
        .Field("index", &StyleEnumerator::index, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &StyleEnumerator::MoveNext)
        .Override(IEnumerator::get_CurrentSlot, &StyleEnumerator::get_Current)
        .Override(IEnumerator::ResetSlot, &StyleEnumerator::Reset);
}

// Creates the shared style on first use and again after ReleaseStatics has dropped it. The red
// text and the stretching come from BuildStyleCache, not from here.
GUIStyle* GUISkin::get_error()
{
    if (s_Error == nullptr)
        s_Error = ro2ded::New<GUIStyle>();
    return s_Error;
}

// Makes this the skin in use. GUIApplySkin calls it for each skin it selects, and it is also
// registered under the managed name MakeCurrent.
void GUISkin::GUISkinActivate()
{
    // Set before the delegate runs, so that a listener which reads the current skin sees the new
    // one. set_font compares against this field as well.
    current = this;
    GUICalls::setDefaultFont(m_Font);
    // Copies the static into a local, so the pointer that was tested is the one invoked. No
    // listener means a null delegate, which is skipped.
    if (SkinChangedDelegate* changed = m_SkinChanged)
        changed->Invoke();
}

// A delegate type needs the MulticastDelegate parent, the delegate flag and an Invoke method
// together; WindowFunction below is described in the same way.
void GUISkin::SkinChangedDelegate::DefineClass(ro2ded::ClassBuilder<SkinChangedDelegate>& c)
{
    c.NestedIn<GUISkin>("SkinChangedDelegate").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &SkinChangedDelegate::Invoke);
}

// Opens a clip area that Internal_Pop closes again, so the two calls have to be paired. The
// arguments arrive by value, and the engine is given the addresses of these local copies.
void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    GUICalls::pushClip(&screenRect, &scrollOffset, &renderOffset, resetOffset);
}
void GUIClip::Internal_Pop()
{
    GUICalls::popClip();
}
// Changes the caller's point in place.
void GUIClip::Unclip_Vector2(Vector2& point)
{
    GUICalls::unclipPoint(&point);
}
// The parameter is already a copy, so the in-place conversion can work on it directly and the
// caller's point keeps its value.
Vector2 GUIClip::Unclip(Vector2 point)
{
    Unclip_Vector2(point);
    return point;
}
void GUIClip::Clip_Vector2(Vector2& point)
{
    GUICalls::clipPoint(&point);
}
// Converts in the opposite direction to Unclip, again on its own copy.
Vector2 GUIClip::Clip(Vector2 point)
{
    Clip_Vector2(point);
    return point;
}

float GUIUtility::get_pixelsPerPoint()
{
    return GUICalls::getPixelsPerPoint();
}
// The form with a rectangle uses a different engine function from the two-argument GetControlID
// below. DefineClass registers it under two managed names.
int32_t GUIUtility::GetControlID(int32_t hint, int32_t focus, Rect rect)
{
    return GUICalls::getControlIDWithRect(hint, focus, &rect);
}
void GUIUtility::set_textFieldInput(bool value)
{
    GUICalls::setTextFieldInput(value);
}

Material* GUI::get_blendMaterial()
{
    return GUICalls::getBlendMaterial();
}
Material* GUI::get_blitMaterial()
{
    return GUICalls::getBlitMaterial();
}

// The engine writes its answer through the pointer. The local starts as zeros, so its value is
// defined even before that write; the two getters below work in the same way.
Color GUI::get_color()
{
    Color color{};
    GUICalls::getColor(&color);
    return color;
}
// Goes through a checked call, which requires finite components. The background and content
// colours follow the same rule.
void GUI::set_color(Color value)
{
    GUICalls::setColor(&value);
}
Color GUI::get_backgroundColor()
{
    Color color{};
    GUICalls::getBackgroundColor(&color);
    return color;
}
void GUI::set_backgroundColor(Color value)
{
    GUICalls::setBackgroundColor(&value);
}
Color GUI::get_contentColor()
{
    Color color{};
    GUICalls::getContentColor(&color);
    return color;
}
void GUI::set_contentColor(Color value)
{
    GUICalls::setContentColor(&value);
}
// Unwraps the IntPtr and passes the raw style pointer on, as DoButton and DoToggle do. The content
// is passed on as an object.
void GUI::DoLabel(Rect position, GUIContent* content, System::IntPtr style)
{
    GUICalls::doLabel(&position, content, style.m_value);
}
bool GUI::DoButton(Rect position, GUIContent* content, System::IntPtr style)
{
    return GUICalls::doButton(&position, content, style.m_value);
}
// Takes the control id from its caller, unlike DoButton, and returns the engine's answer for the
// toggle.
bool GUI::DoToggle(Rect position, int32_t id, bool value, GUIContent* content, System::IntPtr style)
{
    return GUICalls::doToggle(&position, id, value, content, style.m_value);
}

// Describes the skin class: serialized fields first, then the table and the statics, then the
// methods. Several managed names differ from the C++ ones; GUISkinActivate, for example, is
// MakeCurrent to a script, and the static s_SkinChanged is m_SkinChanged here.
void GUISkin::DefineClass(ro2ded::ClassBuilder<GUISkin>& c)
{
    // The field strings are not uniform: "m_box" starts its word in lower case, while
    // "m_ScrollView" and "m_CustomStyles" do not. They are names that data and reflection look up,
    // so they must not be evened out. m_Styles has no SerializeField mark because BuildStyleCache
    // can rebuild it from the other fields.
    c.Name(kEngineAssembly, kEngineNamespace, "GUISkin")
        .Parent<ScriptableObject>()
        .Field("m_Font", &GUISkin::m_Font, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_box", &GUISkin::m_Box, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_button", &GUISkin::m_Button, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_toggle", &GUISkin::m_Toggle, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_label", &GUISkin::m_Label, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_textField", &GUISkin::m_TextField, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_textArea", &GUISkin::m_TextArea, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_window", &GUISkin::m_Window, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_horizontalSlider", &GUISkin::m_HorizontalSlider, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_horizontalSliderThumb", &GUISkin::m_HorizontalSliderThumb, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_verticalSlider", &GUISkin::m_VerticalSlider, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_verticalSliderThumb", &GUISkin::m_VerticalSliderThumb, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_horizontalScrollbar", &GUISkin::m_HorizontalScrollbar, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_horizontalScrollbarThumb", &GUISkin::m_HorizontalScrollbarThumb, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_horizontalScrollbarLeftButton", &GUISkin::m_HorizontalScrollbarLeftButton, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_horizontalScrollbarRightButton", &GUISkin::m_HorizontalScrollbarRightButton, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_verticalScrollbar", &GUISkin::m_VerticalScrollbar, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_verticalScrollbarThumb", &GUISkin::m_VerticalScrollbarThumb, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_verticalScrollbarUpButton", &GUISkin::m_VerticalScrollbarUpButton, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_verticalScrollbarDownButton", &GUISkin::m_VerticalScrollbarDownButton, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_ScrollView", &GUISkin::m_ScrollView, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_CustomStyles", &GUISkin::m_CustomStyles, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Settings", &GUISkin::m_Settings, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Styles", &GUISkin::m_Styles, ro2ded::kFieldPrivate)
        .StaticField("current", &GUISkin::current, ro2ded::kFieldPrivate)
        .StaticField("s_Error", &GUISkin::s_Error, ro2ded::kFieldPrivate)
        .StaticField("s_SkinChanged", &GUISkin::m_SkinChanged, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_font", &GUISkin::get_font)
        .Method("set_font", &GUISkin::set_font)
        .Method("get_box", &GUISkin::get_box)
        .Method("set_box", &GUISkin::set_box)
        .Method("get_button", &GUISkin::get_button)
        .Method("set_button", &GUISkin::set_button)
        .Method("get_toggle", &GUISkin::get_toggle)
        .Method("set_toggle", &GUISkin::set_toggle)
        .Method("get_label", &GUISkin::get_label)
        .Method("set_label", &GUISkin::set_label)
        .Method("get_textField", &GUISkin::get_textField)
        .Method("set_textField", &GUISkin::set_textField)
        .Method("get_textArea", &GUISkin::get_textArea)
        .Method("set_textArea", &GUISkin::set_textArea)
        .Method("get_window", &GUISkin::get_window)
        .Method("set_window", &GUISkin::set_window)
        .Method("get_horizontalSlider", &GUISkin::get_horizontalSlider)
        .Method("set_horizontalSlider", &GUISkin::set_horizontalSlider)
        .Method("get_horizontalSliderThumb", &GUISkin::get_horizontalSliderThumb)
        .Method("set_horizontalSliderThumb", &GUISkin::set_horizontalSliderThumb)
        .Method("get_verticalSlider", &GUISkin::get_verticalSlider)
        .Method("set_verticalSlider", &GUISkin::set_verticalSlider)
        .Method("get_verticalSliderThumb", &GUISkin::get_verticalSliderThumb)
        .Method("set_verticalSliderThumb", &GUISkin::set_verticalSliderThumb)
        .Method("get_horizontalScrollbar", &GUISkin::get_horizontalScrollbar)
        .Method("set_horizontalScrollbar", &GUISkin::set_horizontalScrollbar)
        .Method("get_horizontalScrollbarThumb", &GUISkin::get_horizontalScrollbarThumb)
        .Method("set_horizontalScrollbarThumb", &GUISkin::set_horizontalScrollbarThumb)
        .Method("get_horizontalScrollbarLeftButton", &GUISkin::get_horizontalScrollbarLeftButton)
        .Method("set_horizontalScrollbarLeftButton", &GUISkin::set_horizontalScrollbarLeftButton)
        .Method("get_horizontalScrollbarRightButton", &GUISkin::get_horizontalScrollbarRightButton)
        .Method("set_horizontalScrollbarRightButton", &GUISkin::set_horizontalScrollbarRightButton)
        .Method("get_verticalScrollbar", &GUISkin::get_verticalScrollbar)
        .Method("set_verticalScrollbar", &GUISkin::set_verticalScrollbar)
        .Method("get_verticalScrollbarThumb", &GUISkin::get_verticalScrollbarThumb)
        .Method("set_verticalScrollbarThumb", &GUISkin::set_verticalScrollbarThumb)
        .Method("get_verticalScrollbarUpButton", &GUISkin::get_verticalScrollbarUpButton)
        .Method("set_verticalScrollbarUpButton", &GUISkin::set_verticalScrollbarUpButton)
        .Method("get_verticalScrollbarDownButton", &GUISkin::get_verticalScrollbarDownButton)
        .Method("set_verticalScrollbarDownButton", &GUISkin::set_verticalScrollbarDownButton)
        .Method("get_scrollView", &GUISkin::get_scrollView)
        .Method("set_scrollView", &GUISkin::set_scrollView)
        .Method("get_customStyles", &GUISkin::get_customStyles)
        .Method("set_customStyles", &GUISkin::set_customStyles)
        .Method("get_settings", &GUISkin::get_settings)
        .Method("OnEnable", &GUISkin::OnEnable)
        .Method("Apply", &GUISkin::Apply)
        .Method("FindStyle", &GUISkin::FindStyle)
        .Method("GetStyle", &GUISkin::GetStyle)
        .Method("get_error", &GUISkin::get_error)
        .Method("GetEnumerator", &GUISkin::GetEnumerator)
        .Method("MakeCurrent", &GUISkin::GUISkinActivate)
        .Method("ClearStaticState", &GUISkin::ClearStaticState);
}

// ---------------------------------------------------------------- GUIUtility

int32_t GUITargetAttribute::GetGUITargetAttrValue(System::Type* klass, System::String* methodName)
{
    ::RuntimeClass* owner = System::Type::GetClass(ro2ded::NullCheck(klass));
    // Both arguments are required, and a null type or name stops at its null check. The answer -1
    // below is for a method that exists without the attribute, or for one that cannot be found.
    const std::string name = ro2ded::NullCheck(methodName)->ToUtf8();
    // The search goes by name alone, with no parameter types, so a caller cannot choose between
    // overloads here.
    const ro2ded::MethodInfo* method = owner != nullptr ? ro2ded::FindMethod(owner, name.c_str()) : nullptr;
    // A static method gives the same answer as a missing one, even if it carries the attribute.
    if (method == nullptr || method->IsStatic())
        return -1;
    ::RuntimeClass* const exact = ro2ded::ClassOf<GUITargetAttribute>();
    // The constness is cast away because an attribute object may be created and stored in this
    // list during the search.
    for (const ro2ded::CustomAttribute& attribute : const_cast<ro2ded::MethodInfo*>(method)->customAttributes)
    {
        // Compares the exact class, so an attribute derived from GUITargetAttribute is passed
        // over. The match is also what makes the cast below valid.
        if (attribute.klass() != exact)
            continue;
        auto& entry = const_cast<ro2ded::CustomAttribute&>(attribute);
        // The attribute object is made on the first query and kept in the method's record, so
        // later queries read the same object.
        if (entry.instance == nullptr)
            entry.instance = entry.create();
        // The first match ends the search. The cast goes through System::Object because the stored
        // instance is not typed as this attribute.
        return static_cast<GUITargetAttribute*>(static_cast<System::Object*>(entry.instance))->displayMask;
    }
    return -1;
}

// displayMask is the attribute's one registered field, and it is the value that
// GetGUITargetAttrValue returns.
void GUITargetAttribute::DefineClass(ro2ded::ClassBuilder<GUITargetAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUITargetAttribute")
        .Parent<System::Attribute>()
        .Field("displayMask", &GUITargetAttribute::displayMask)
        .Constructor<>()
        .Method("GetGUITargetAttrValue", &GUITargetAttribute::GetGUITargetAttrValue);
}

// Adds no data to a plain exception: its class alone carries the meaning. IsExitGUIException
// compares the exact class, so a derived exception would count as an ordinary error.
void ExitGUIException::DefineClass(ro2ded::ClassBuilder<ExitGUIException>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ExitGUIException").Parent<System::Exception>().Constructor<>();
}

// Guards the entry points that make sense just inside a GUI pass. The engine counts nested passes,
// and a depth of zero or less means that none is open, which raises ArgumentException.
void GUIUtility::GUIUtilityRequireGUIDepth()
{
    if (GUICalls::getGUIDepth() <= 0)
        ro2ded::RaiseArgumentException("You can only call GUI functions from inside OnGUI.");
}

// Depends on the mode stored by the latest BeginGUI, so its answer can change from pass to pass.
// It may be null, which GUIApplySkin allows for.
GUISkin* GUIUtility::GUIUtilityDefaultSkin()
{
    return GUICalls::getDefaultSkin(s_SkinMode);
}

// Opens a pass for one owner. The engine's GUI depth must already be above zero, because
// GUISetSkin checks it and raises otherwise.
void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    // Has to be stored before the skin is set: the null skin below is resolved through
    // GUIUtilityDefaultSkin, which reads this mode. In the other order the pass would get the
    // default skin of the previous mode.
    s_SkinMode = skinMode;
    // Kept for the whole pass: DoWindow and DoModalWindow attach their windows to this owner, and
    // EndGUI selects its layout list again.
    s_OwnerInstanceId = instanceID;
    // A null skin falls back to the default skin of the new mode.
    GUI::GUISetSkin(nullptr);
    // Undoes the flag that ExitGUI set in an earlier pass.
    guiIsExiting = false;
    // No scroll view is open as a pass starts: one left open by an exception
    // or ExitGUI in an earlier pass must not take later ScrollTo calls.
    if (GUI::scrollViewStates != nullptr)
        GUI::scrollViewStates->Clear();
    // Automatic layout is optional; an owner that does without it skips this set-up.
    if (useGUILayout != 0)
        GUILayoutUtility::Begin(instanceID);
    // Each pass starts with the flag cleared, so a change made in an earlier pass is not reported
    // again.
    GUI::GUISetChanged(false);
}

// Closes the pass that BeginGUI opened. layoutType 0 means no layout, 1 the normal layout and 2
// the full-screen one; another value runs neither. The layout is computed during the Layout event
// alone.
void GUIUtility::EndGUI(int32_t layoutType)
{
    // The exit notice runs whatever happened; a failure is passed on after it.
    try
    {
        // A missing event fails the null check inside the try block, so the exit notice is still
        // given.
        const EventType type = ro2ded::NullCheck(Event::get_current())->get_type();
        if (layoutType != 0 && type == EventType::Layout)
        {
            if (layoutType == 1)
                GUILayoutUtility::Layout();
            else if (layoutType == 2)
                GUILayoutUtility::LayoutFullScreen();
        }
        // A window pass selects the list of its own id in CallWindowDelegate, so the owner's list
        // is selected again here.
        GUILayoutUtility::SelectIDList(s_OwnerInstanceId, false);
        GUIContent::ClearStaticCache();
    }
    catch (...)
    {
        // The notice is given once on either path: here before the failure goes on, or after the
        // block when nothing failed. The bare throw passes on the same exception, so an
        // ExitGUIException can still be recognised further up.
        GUICalls::exitGUI();
        throw;
    }
    GUICalls::exitGUI();
}

// Closes a pass that ended in an exception. True means that ExitGUI ended it on purpose; false
// means a real error that the caller has to report.
bool GUIUtility::EndGUIFromException(System::Exception* exception)
{
    GUICalls::exitGUI();
    return IsExitGUIException(exception);
}

// Gives the same answer as the method above but sends no exit notice, so the engine's GUI depth is
// left alone.
bool GUIUtility::EndContainerGUIFromException(System::Exception* exception)
{
    return IsExitGUIException(exception);
}

// Ignores both arguments and reports that the event was not handled.
bool GUIUtility::ProcessEvent(int32_t, System::IntPtr)
{
    return false;
}

// Tells a deliberate ExitGUI from a real error, for the two methods above. Null is not an exit.
bool GUIUtility::IsExitGUIException(System::Exception* exception)
{
    if (exception == nullptr)
        return false;
    // Exceptions thrown inside a reflective call arrive wrapped once per call.
    ::RuntimeClass* const wrapper = ro2ded::ClassOf<System::Reflection::TargetInvocationException>();
    // Goes inward until the class is no longer the wrapper. An ExitGUIException wrapped twice
    // takes two steps and gives true; a wrapper with nothing inside gives false. Other exception
    // types are not opened, even if an exit lies inside them.
    while (ro2ded::GetObjectClass(exception) == wrapper)
    {
        exception = exception->get_InnerException();
        if (exception == nullptr)
            return false;
    }
    return ro2ded::GetObjectClass(exception) == ro2ded::ClassOf<ExitGUIException>();
}

// Leaves the GUI code of the current pass by raising an exception, so the statements after the
// call in the script do not run.
void GUIUtility::ExitGUI()
{
    // Set before the raise, so handlers that run while the exception travels can already read it.
    // The next BeginGUI clears it.
    guiIsExiting = true;
    ro2ded::Raise(ro2ded::New<ExitGUIException>());
}

// Passes the hint, often one of the control-kind hashes from GUIStaticInit, and the focus type to
// the engine, which assigns the id.
int32_t GUIUtility::GetControlID(int32_t hint, int32_t focus)
{
    return GUICalls::getControlID(hint, focus);
}
// The hot control and the keyboard control are two separate ids, both kept by the engine, so there
// is no copy here that could fall out of step.
int32_t GUIUtility::get_hotControl()
{
    return GUICalls::getHotControl();
}
void GUIUtility::set_hotControl(int32_t id)
{
    GUICalls::setHotControl(id);
}
int32_t GUIUtility::get_keyboardControl()
{
    return GUICalls::getKeyboardControl();
}
void GUIUtility::set_keyboardControl(int32_t id)
{
    GUICalls::setKeyboardControl(id);
}

// The clipboard text is read from the engine on each call and not cached, so text copied in
// another program can be seen.
System::String* GUIUtility::get_systemCopyBuffer()
{
    return GUICalls::getSystemCopyBuffer();
}

void GUIUtility::set_systemCopyBuffer(System::String* value)
{
    GUICalls::setSystemCopyBuffer(value);
}

// Describes the utility class. GUIUtilityRequireGUIDepth is CheckOnGUI to managed code, and
// GUIUtilityDefaultSkin is GetDefaultSkin.
void GUIUtility::DefineClass(ro2ded::ClassBuilder<GUIUtility>& c)
{
    // GetControlID is overloaded, so each registration needs a cast to say which form it means.
    // The form with a hint, a focus type and a rectangle appears twice, the second time as
    // Internal_GetNextControlID2.
    c.Name(kEngineAssembly, kEngineNamespace, "GUIUtility")
        .StaticField("s_SkinMode", &GUIUtility::s_SkinMode, ro2ded::kFieldPrivate)
        .StaticField("s_OwnerInstanceId", &GUIUtility::s_OwnerInstanceId, ro2ded::kFieldPrivate)
        .StaticField("guiIsExiting", &GUIUtility::guiIsExiting, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("CheckOnGUI", &GUIUtility::GUIUtilityRequireGUIDepth)
        .Method("GetDefaultSkin", &GUIUtility::GUIUtilityDefaultSkin)
        .Method("BeginGUI", &GUIUtility::BeginGUI)
        .Method("EndGUI", &GUIUtility::EndGUI)
        .Method("EndGUIFromException", &GUIUtility::EndGUIFromException)
        .Method("EndContainerGUIFromException", &GUIUtility::EndContainerGUIFromException)
        .Method("ProcessEvent", &GUIUtility::ProcessEvent)
        .Method("IsExitGUIException", &GUIUtility::IsExitGUIException)
        .Method("ExitGUI", &GUIUtility::ExitGUI)
        .Method("GetControlID", static_cast<int32_t (*)(int32_t, int32_t)>(&GUIUtility::GetControlID))
        .Method("GetControlID", static_cast<int32_t (*)(int32_t)>(&GUIUtility::GetControlID))
        .Method("GetControlID", static_cast<int32_t (*)(GUIContent*, int32_t)>(&GUIUtility::GetControlID))
        .Method("GetControlID", static_cast<int32_t (*)(int32_t, int32_t, Rect)>(&GUIUtility::GetControlID))
        .Method("GetControlID", static_cast<int32_t (*)(int32_t, Rect)>(&GUIUtility::GetControlID))
        .Method("GetControlID", static_cast<int32_t (*)(GUIContent*, int32_t, Rect)>(&GUIUtility::GetControlID))
        .Method("Internal_GetNextControlID2",
                static_cast<int32_t (*)(int32_t, int32_t, Rect)>(&GUIUtility::GetControlID))
        .Method("get_pixelsPerPoint", &GUIUtility::get_pixelsPerPoint)
        .Method("set_textFieldInput", &GUIUtility::set_textFieldInput)
        .Method("get_guiIsExiting", &GUIUtility::GUIIsExiting)
        .Method("get_hotControl", &GUIUtility::get_hotControl)
        .Method("set_hotControl", &GUIUtility::set_hotControl)
        .Method("get_keyboardControl", &GUIUtility::get_keyboardControl)
        .Method("set_keyboardControl", &GUIUtility::set_keyboardControl)
        .Method("get_systemCopyBuffer", &GUIUtility::get_systemCopyBuffer)
        .Method("set_systemCopyBuffer", &GUIUtility::set_systemCopyBuffer)
        .Method("get_hasModalWindow", &GUIUtility::get_hasModalWindow)
        .Method("get_mouseUsed", &GUIUtility::get_mouseUsed)
        .Method("set_mouseUsed", &GUIUtility::set_mouseUsed)
        .Method("GetStateObject", &GUIUtility::GetStateObject)
        .Method("QueryStateObject", &GUIUtility::QueryStateObject)
        .Method("GUIToScreenPoint", &GUIUtility::GUIToScreenPoint)
        .Method("ScreenToGUIPoint", &GUIUtility::ScreenToGUIPoint)
        .Method("ScreenToGUIRect", &GUIUtility::ScreenToGUIRect)
        .Method("RotateAroundPivot", &GUIUtility::RotateAroundPivot)
        .Method("ScaleAroundPivot", &GUIUtility::ScaleAroundPivot);
}

// ---------------------------------------------------------------- GUIClip

Matrix4x4 GUIClip::GetMatrix()
{
    // Zeros, not an identity matrix, until the engine writes the real value through the pointer.
    Matrix4x4 matrix{};
    GUICalls::getMatrix(&matrix);
    return matrix;
}

// The setter is checked, so the matrix has to be finite. The parameter is a copy, so passing its
// address does not expose the caller's matrix.
void GUIClip::SetMatrix(Matrix4x4 matrix)
{
    GUICalls::setMatrix(&matrix);
}

// Both the in-place and the copying forms of the point conversions are registered, under the same
// names as in C++.
void GUIClip::DefineClass(ro2ded::ClassBuilder<GUIClip>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUIClip")
        .Method("GetMatrix", &GUIClip::GetMatrix)
        .Method("SetMatrix", &GUIClip::SetMatrix)
        .Method("Push", &GUIClip::Push)
        .Method("Internal_Pop", &GUIClip::Internal_Pop)
        .Method("Unclip_Vector2", &GUIClip::Unclip_Vector2)
        .Method("Unclip", &GUIClip::Unclip)
        .Method("Clip_Vector2", &GUIClip::Clip_Vector2)
        .Method("Clip", &GUIClip::Clip);
}

// ---------------------------------------------------------------- GUI

void GUI::GUIStaticInit()
{
    // First-time set-up of the GUI statics, in the role of a managed static constructor. Methods
    // that use these statics call EnsureStatics first.
    scrollStepSize = 10.0f;
    touchKeyboardFieldId = -1;
    // The order has to match kControlNames, since both arrays are walked with one index: entry 0
    // stores the hash of "Box" in boxHash, entry 6 that of "scrollView" in scrollViewHash.
    // Swapping two entries in one array alone would give controls each other's hints.
    int32_t* const hashes[kControlNameHashCount] = {&boxHash,    &repeatButtonHash, &toggleHash,    &buttonGridHash,
                                                    &sliderHash, &beginGroupHash,   &scrollViewHash};
    for (int i = 0; i < kControlNameHashCount; ++i)
        *hashes[i] = GUICalls::NameHash(GUICalls::kControlNames[i]);
    // BeginGUI clears this stack at the start of each pass but does not create it, so it has to be
    // made here.
    scrollViewStates = ro2ded::New<ObjectStack>();
    // Starts at the present moment, so no delay is pending before the first scroll step.
    nextScrollStepTime = System::DateTime::get_Now();
}

// The scroll accessors set up the statics before they touch them, so a script may use them before
// other GUI calls have run.
int32_t GUI::GUIGetScrollRepeatSide()
{
    EnsureStatics();
    return scrollTroughSide;
}
void GUI::GUISetScrollRepeatSide(int32_t side)
{
    EnsureStatics();
    scrollTroughSide = side;
}
System::DateTime GUI::GUIGetScrollRepeatTime()
{
    EnsureStatics();
    return nextScrollStepTime;
}
void GUI::GUISetScrollRepeatTime(System::DateTime time)
{
    // GUIStaticInit writes this field as well, so the set-up has to come before the store. Done
    // later, it would replace the given time with the present one.
    EnsureStatics();
    nextScrollStepTime = time;
}

// Lets go of the managed objects that the skin code keeps in statics. The hashes and the scroll
// stack are left as they are. The next GUIApplySkin sets the skin again, and get_error creates a
// new error style when it is asked for one.
void GUI::ReleaseStatics()
{
    s_Skin = nullptr;
    GUISkin::current = nullptr;
    GUISkin::s_Error = nullptr;
    GUISkin::m_SkinChanged = nullptr;
    GUIStyle::s_None = nullptr;
}

// Raises outside a GUI pass. Inside one the result can still be null, if the mode has no built-in
// skin, so the window methods that read a style from it check it first.
GUISkin* GUI::GUIGetSkin()
{
    EnsureStatics();
    GUIUtility::GUIUtilityRequireGUIDepth();
    return s_Skin;
}

// The setter for scripts, with the depth check. GUIApplySkin does the same work without the check
// and is registered as DoSetSkin.
void GUI::GUISetSkin(GUISkin* skin)
{
    EnsureStatics();
    GUIUtility::GUIUtilityRequireGUIDepth();
    GUIApplySkin(skin);
}

// Selects a skin, or the default skin of the current mode when the given one is null or fails the
// engine's object test. Everything that sets s_Skin to a skin goes through here, so s_Skin and
// GUISkin::current change together when a skin is found.
void GUI::GUIApplySkin(GUISkin* skin)
{
    EnsureStatics();
    if (!DazazEngine::Object::ObjectToBool(skin))
        skin = GUIUtility::GUIUtilityDefaultSkin();
    // Stored even when null, so GUIGetSkin does not go on returning the skin of an earlier mode.
    s_Skin = skin;
    // A mode without a built-in skin leaves no skin to activate.
    if (skin != nullptr)
        skin->GUISkinActivate();
}

// The GUI matrix and the clip matrix are one value: this reads it through GUIClip, and the setter
// below uses the same engine call as GUIClip::SetMatrix.
Matrix4x4 GUI::GUIGetMatrix()
{
    return GUIClip::GetMatrix();
}

void GUI::GUISetMatrix(Matrix4x4 matrix)
{
    Matrix4x4 copy = matrix;
    GUICalls::setMatrix(&copy);
}

System::String* GUI::GUIGetTooltip()
{
    // The engine may answer null. A string object is returned in its place, so callers can use the
    // tooltip without a null test.
    System::String* tooltip = GUICalls::getTooltip();
    return tooltip != nullptr ? tooltip : System::String::New("");
}

bool GUI::GUIGetChanged()
{
    return GUICalls::getChanged();
}

// The flag belongs to the engine, not to a static here. BeginGUI clears it, and code that wants to
// watch one control can clear it before that control and read it afterwards.
void GUI::GUISetChanged(bool changed)
{
    GUICalls::setChanged(changed);
}

// The name applies to the control that follows, so the call has to come before that control.
// GetNameOfFocusedControl and FocusControl then work with the same name.
void GUI::SetNextControlName(System::String* name)
{
    GUICalls::setNextControlName(name);
}
System::String* GUI::GetNameOfFocusedControl()
{
    return GUICalls::getNameOfFocusedControl();
}
void GUI::FocusControl(System::String* name)
{
    GUICalls::focusControl(name);
}

// Passes the window to the engine, which writes the window's rectangle to result. Starting from
// zeros means that a call refused by the range rule returns defined values and not stack contents.
Rect GUI::Internal_DoWindow(int32_t id, int32_t instanceId, Rect clientRect, WindowFunction* func, GUIContent* title,
                            GUIStyle* style, GUISkin* skin, bool forceRectOnLayout)
{
    Rect result{};
    GUICalls::doWindow(id, instanceId, &clientRect, func, title, style, skin, forceRectOnLayout, &result);
    return result;
}

// Works like the call above, without the forced-rectangle flag, which the modal engine call does
// not have.
Rect GUI::Internal_DoModalWindow(int32_t id, int32_t instanceId, Rect clientRect, WindowFunction* func,
                                 GUIContent* content, GUIStyle* style, GUISkin* skin)
{
    Rect result{};
    GUICalls::doModalWindow(id, instanceId, &clientRect, func, content, style, skin, &result);
    return result;
}

// Builds the content from the text and takes both style and skin from the current skin. The depth
// check stands on its own line because the order in which the call's arguments are evaluated is
// not fixed; this way it comes before any of them.
Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction* func, System::String* text)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoWindow(id, clientRect, func, GUIContent::Temp(text), ro2ded::NullCheck(GUIGetSkin())->get_window(),
                    GUIGetSkin(), true);
}
// The same steps for an image title.
Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction* func, Texture* image)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoWindow(id, clientRect, func, GUIContent::Temp(image), ro2ded::NullCheck(GUIGetSkin())->get_window(),
                    GUIGetSkin(), true);
}
// The caller's content object is passed on as it is, with no temporary one in between.
Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoWindow(id, clientRect, func, content, ro2ded::NullCheck(GUIGetSkin())->get_window(), GUIGetSkin(), true);
}
// With a style given, nothing is read from the skin, so there is no null check on it. The skin is
// still passed along, because the window's own GUI code runs under it.
Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction* func, System::String* text, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoWindow(id, clientRect, func, GUIContent::Temp(text), style, GUIGetSkin(), true);
}
Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction* func, Texture* image, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoWindow(id, clientRect, func, GUIContent::Temp(image), style, GUIGetSkin(), true);
}
// The most general public form. The Window overloads all pass true for forceRectOnLayout, so their
// windows are laid out at the given size.
Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* title, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoWindow(id, clientRect, func, title, style, GUIGetSkin(), true);
}
// The modal overloads mirror the Window ones: the same depth check, content and style choice, but
// DoModalWindow as the target and no flag.
Rect GUI::ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, System::String* text)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoModalWindow(id, clientRect, func, GUIContent::Temp(text), ro2ded::NullCheck(GUIGetSkin())->get_window(),
                         GUIGetSkin());
}
Rect GUI::ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, Texture* image)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoModalWindow(id, clientRect, func, GUIContent::Temp(image), ro2ded::NullCheck(GUIGetSkin())->get_window(),
                         GUIGetSkin());
}
Rect GUI::ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoModalWindow(id, clientRect, func, content, ro2ded::NullCheck(GUIGetSkin())->get_window(), GUIGetSkin());
}
// As with Window, an explicit style replaces the lookup in the skin, and the current skin is
// passed as it is.
Rect GUI::ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, System::String* text, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoModalWindow(id, clientRect, func, GUIContent::Temp(text), style, GUIGetSkin());
}
Rect GUI::ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, Texture* image, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoModalWindow(id, clientRect, func, GUIContent::Temp(image), style, GUIGetSkin());
}
Rect GUI::ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content, GUIStyle* style)
{
    GUIUtility::GUIUtilityRequireGUIDepth();
    return DoModalWindow(id, clientRect, func, content, style, GUIGetSkin());
}
// Adds the owner of the running pass. The id is the one stored by BeginGUI, so the call has to be
// made while that owner's pass is open.
Rect GUI::DoWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* title, GUIStyle* style, GUISkin* skin,
                   bool forceRectOnLayout)
{
    return Internal_DoWindow(id, GUIUtility::s_OwnerInstanceId, clientRect, func, title, style, skin,
                             forceRectOnLayout);
}
// Adds the same owner id to a modal window.
Rect GUI::DoModalWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content, GUIStyle* style,
                        GUISkin* skin)
{
    return Internal_DoModalWindow(id, GUIUtility::s_OwnerInstanceId, clientRect, func, content, style, skin);
}

// The rectangle is the part of the window that can be dragged. It goes through a checked call with
// a pixel range, so extreme values are refused.
void GUI::DragWindow(Rect position)
{
    GUICalls::dragWindow(&position);
}
// Uses a fixed area from (0, 0) of 10000 by 10000, large enough for the whole of a window up to
// that size to act as the handle.
void GUI::DragWindow()
{
    DragWindow(Rect{0.0f, 0.0f, 10000.0f, 10000.0f});
}
// This call and the next three take the window id that was given to Window, not a control id.
void GUI::BringWindowToFront(int32_t windowID)
{
    GUICalls::bringWindowToFront(windowID);
}
void GUI::BringWindowToBack(int32_t windowID)
{
    GUICalls::bringWindowToBack(windowID);
}
void GUI::FocusWindow(int32_t windowID)
{
    GUICalls::focusWindow(windowID);
}
void GUI::UnfocusWindow()
{
    GUICalls::unfocusWindow();
}

// Runs the body of one window: selects the window's layout list, opens a layout group, switches to
// the window's skin, calls the script, computes the layout and puts the old skin back. The unnamed
// third parameter is ignored.
void GUI::CallWindowDelegate(WindowFunction* func, int32_t id, int32_t, GUISkin* skin, int32_t forceRect, float width,
                             float height, GUIStyle* style)
{
    // No handling here: an exception leaves the window's skin current and
    // reaches the window pass, which hands it to the GUI's handler.
    GUILayoutUtility::SelectIDList(id, true);
    // Read before the switch to the window's skin. Reading it also checks the GUI depth, so a call
    // outside a pass fails here.
    GUISkin* saved = GUIGetSkin();
    // Read once, before the script runs. The script can use up the event and so change its type,
    // and the Layout call at the end has to match the BeginWindow branch chosen here.
    const bool layout = ro2ded::NullCheck(Event::get_current())->get_type() == EventType::Layout;
    if (layout)
    {
        // Null options leave the size to the layout. With forceRect set, width 200 and height 100
        // give two options that fix the group at 200 by 100.
        System::ArrayOf<GUILayoutOption*>* options = nullptr;
        if (forceRect != 0)
        {
            // Two slots, both filled directly below, so no null option reaches BeginWindow.
            options = System::ArrayOf<GUILayoutOption*>::New(2);
            options->Data()[0] = GUILayout::Width(width);
            options->Data()[1] = GUILayout::Height(height);
        }
        GUILayoutUtility::BeginWindow(id, style, options);
    }
    else
    {
        // Outside the Layout event no sizes are worked out, so the group is opened with the empty
        // style and without options.
        GUILayoutUtility::BeginWindow(id, GUIStyle::get_none(), nullptr);
    }
    // A null skin selects the default one, as in any other use of the setter.
    GUISetSkin(skin);
    // Tested by hand because a call through a null pointer in C++ does not raise the managed
    // exception that a script expects from a null delegate.
    if (func == nullptr)
        ro2ded::RaiseNullReferenceException();
    // The script gets the window id, so one function can serve several windows.
    func->Invoke(id);
    // Can run just after the body, because by then the script has declared the controls that need
    // a place.
    if (layout)
        GUILayoutUtility::Layout();
    // If no skin was set before, the saved value is null and this selects the default skin.
    GUISetSkin(saved);
}

// The callback type of the window methods. It is nested in GUI, which is why its managed name in
// the engine calls is written GUI/WindowFunction.
void GUI::WindowFunction::DefineClass(ro2ded::ClassBuilder<WindowFunction>& c)
{
    c.NestedIn<GUI>("WindowFunction").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &WindowFunction::Invoke);
}

// A free function, because an enum cannot have a static member of its own. The strings are the
// names that managed code sees for the values.
void DefineClass(ro2ded::ClassBuilder<ScaleMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ScaleMode")
        .Value("StretchToFill", ScaleMode::StretchToFill)
        .Value("ScaleAndCrop", ScaleMode::ScaleAndCrop)
        .Value("ScaleToFit", ScaleMode::ScaleToFit);
}

namespace
{
// The shorter texture-draw forms as their own members, so reflection finds
// each managed overload.
void DrawTexture2(Rect position, Texture* image)
{
    // The missing arguments come from the defaults on the declaration of GUI::DrawTexture, so a
    // changed default reaches this form too. A function pointer does not carry defaults, which is
    // why the short forms need functions of their own.
    GUI::DrawTexture(position, image);
}
void DrawTexture3(Rect position, Texture* image, ScaleMode scaleMode)
{
    // Fixes the scale mode and leaves the rest to the same defaults.
    GUI::DrawTexture(position, image, scaleMode);
}
void DrawTexture4(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend)
{
    GUI::DrawTexture(position, image, scaleMode, alphaBlend);
}
void DrawTextureWithTexCoords3(Rect position, Texture* image, Rect texCoords)
{
    // The same device for the call with texture coordinates: whatever follows texCoords comes from
    // its declaration.
    GUI::DrawTextureWithTexCoords(position, image, texCoords);
}
} // namespace

void GUI::DefineClass(ro2ded::ClassBuilder<GUI>& c)
{
    using Strings = System::ArrayOf<System::String*>;
    using Textures = System::ArrayOf<Texture*>;
    using Contents = System::ArrayOf<GUIContent*>;
    // Describes the GUI class. Overloaded methods need a cast to pick one form, while methods with
    // a single form are passed directly. The DrawTexture entries mix the short forms defined above
    // with the full method, all under one managed name. Many property accessors have other names
    // in C++: get_skin is GUIGetSkin here, and DoSetSkin is GUIApplySkin. A new overload therefore
    // needs its own line with the exact signature in the cast.
    c.Name(kEngineAssembly, kEngineNamespace, "GUI")
        .StaticField("scrollStepSize", &GUI::scrollStepSize, ro2ded::kFieldPrivate)
        .StaticField("touchKeyboardFieldId", &GUI::touchKeyboardFieldId, ro2ded::kFieldPrivate)
        .StaticField("boxHash", &GUI::boxHash, ro2ded::kFieldPrivate)
        .StaticField("repeatButtonHash", &GUI::repeatButtonHash, ro2ded::kFieldPrivate)
        .StaticField("toggleHash", &GUI::toggleHash, ro2ded::kFieldPrivate)
        .StaticField("buttonGridHash", &GUI::buttonGridHash, ro2ded::kFieldPrivate)
        .StaticField("sliderHash", &GUI::sliderHash, ro2ded::kFieldPrivate)
        .StaticField("beginGroupHash", &GUI::beginGroupHash, ro2ded::kFieldPrivate)
        .StaticField("scrollViewHash", &GUI::scrollViewHash, ro2ded::kFieldPrivate)
        .StaticField("scrollTroughSide", &GUI::scrollTroughSide, ro2ded::kFieldPrivate)
        .StaticField("nextScrollStepTime", &GUI::nextScrollStepTime, ro2ded::kFieldPrivate)
        .StaticField("s_Skin", &GUI::s_Skin, ro2ded::kFieldPrivate)
        .StaticField("scrollViewStates", &GUI::scrollViewStates, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_scrollTroughSide", &GUI::GUIGetScrollRepeatSide)
        .Method("set_scrollTroughSide", &GUI::GUISetScrollRepeatSide)
        .Method("get_nextScrollStepTime", &GUI::GUIGetScrollRepeatTime)
        .Method("set_nextScrollStepTime", &GUI::GUISetScrollRepeatTime)
        .Method("get_skin", &GUI::GUIGetSkin)
        .Method("set_skin", &GUI::GUISetSkin)
        .Method("DoSetSkin", &GUI::GUIApplySkin)
        .Method("get_matrix", &GUI::GUIGetMatrix)
        .Method("set_matrix", &GUI::GUISetMatrix)
        .Method("get_tooltip", &GUI::GUIGetTooltip)
        .Method("get_changed", &GUI::GUIGetChanged)
        .Method("set_changed", &GUI::GUISetChanged)
        .Method("SetNextControlName", &GUI::SetNextControlName)
        .Method("GetNameOfFocusedControl", &GUI::GetNameOfFocusedControl)
        .Method("FocusControl", &GUI::FocusControl)
        .Method("Internal_DoWindow", &GUI::Internal_DoWindow)
        .Method("Internal_DoModalWindow", &GUI::Internal_DoModalWindow)
        .Method("DoWindow", &GUI::DoWindow)
        .Method("DoModalWindow", &GUI::DoModalWindow)
        .Method("Window", static_cast<Rect (*)(int32_t, Rect, WindowFunction*, System::String*)>(&GUI::Window))
        .Method("Window", static_cast<Rect (*)(int32_t, Rect, WindowFunction*, Texture*)>(&GUI::Window))
        .Method("Window", static_cast<Rect (*)(int32_t, Rect, WindowFunction*, GUIContent*)>(&GUI::Window))
        .Method("Window",
                static_cast<Rect (*)(int32_t, Rect, WindowFunction*, System::String*, GUIStyle*)>(&GUI::Window))
        .Method("Window", static_cast<Rect (*)(int32_t, Rect, WindowFunction*, Texture*, GUIStyle*)>(&GUI::Window))
        .Method("Window", static_cast<Rect (*)(int32_t, Rect, WindowFunction*, GUIContent*, GUIStyle*)>(&GUI::Window))
        .Method("ModalWindow",
                static_cast<Rect (*)(int32_t, Rect, WindowFunction*, System::String*)>(&GUI::ModalWindow))
        .Method("ModalWindow", static_cast<Rect (*)(int32_t, Rect, WindowFunction*, Texture*)>(&GUI::ModalWindow))
        .Method("ModalWindow", static_cast<Rect (*)(int32_t, Rect, WindowFunction*, GUIContent*)>(&GUI::ModalWindow))
        .Method("ModalWindow",
                static_cast<Rect (*)(int32_t, Rect, WindowFunction*, System::String*, GUIStyle*)>(&GUI::ModalWindow))
        .Method("ModalWindow",
                static_cast<Rect (*)(int32_t, Rect, WindowFunction*, Texture*, GUIStyle*)>(&GUI::ModalWindow))
        .Method("ModalWindow",
                static_cast<Rect (*)(int32_t, Rect, WindowFunction*, GUIContent*, GUIStyle*)>(&GUI::ModalWindow))
        .Method("TextField", static_cast<System::String* (*)(Rect, System::String*)>(&GUI::TextField))
        .Method("TextField", static_cast<System::String* (*)(Rect, System::String*, int32_t)>(&GUI::TextField))
        .Method("TextField", static_cast<System::String* (*)(Rect, System::String*, GUIStyle*)>(&GUI::TextField))
        .Method("TextField",
                static_cast<System::String* (*)(Rect, System::String*, int32_t, GUIStyle*)>(&GUI::TextField))
        .Method("TextArea", static_cast<System::String* (*)(Rect, System::String*)>(&GUI::TextArea))
        .Method("TextArea", static_cast<System::String* (*)(Rect, System::String*, int32_t)>(&GUI::TextArea))
        .Method("TextArea", static_cast<System::String* (*)(Rect, System::String*, GUIStyle*)>(&GUI::TextArea))
        .Method("TextArea", static_cast<System::String* (*)(Rect, System::String*, int32_t, GUIStyle*)>(&GUI::TextArea))
        .Method("PasswordField", static_cast<System::String* (*)(Rect, System::String*, char16_t)>(&GUI::PasswordField))
        .Method("PasswordField",
                static_cast<System::String* (*)(Rect, System::String*, char16_t, int32_t)>(&GUI::PasswordField))
        .Method("PasswordField",
                static_cast<System::String* (*)(Rect, System::String*, char16_t, GUIStyle*)>(&GUI::PasswordField))
        .Method("PasswordField", static_cast<System::String* (*)(Rect, System::String*, char16_t, int32_t, GUIStyle*)>(
                                     &GUI::PasswordField))
        .Method("PasswordFieldGetStrToShow", &GUI::PasswordFieldGetStrToShow)
        .Method("DoTextField",
                static_cast<void (*)(Rect, int32_t, GUIContent*, bool, int32_t, GUIStyle*)>(&GUI::DoTextField))
        .Method("DoTextField",
                static_cast<void (*)(Rect, int32_t, GUIContent*, bool, int32_t, GUIStyle*, System::String*)>(
                    &GUI::DoTextField))
        .Method("DoTextField",
                static_cast<void (*)(Rect, int32_t, GUIContent*, bool, int32_t, GUIStyle*, System::String*, char16_t)>(
                    &GUI::DoTextField))
        .Method("HandleDesktopTextFieldEvent", &GUI::HandleDesktopTextFieldEvent)
        .Method("HandleTouchTextFieldEvent", &GUI::HandleTouchTextFieldEvent)
        .Method("DragWindow", static_cast<void (*)(Rect)>(&GUI::DragWindow))
        .Method("DragWindow", static_cast<void (*)()>(&GUI::DragWindow))
        .Method("BringWindowToFront", &GUI::BringWindowToFront)
        .Method("BringWindowToBack", &GUI::BringWindowToBack)
        .Method("FocusWindow", &GUI::FocusWindow)
        .Method("UnfocusWindow", &GUI::UnfocusWindow)
        .Method("CallWindowDelegate", &GUI::CallWindowDelegate)
        .Method("get_enabled", &GUI::get_enabled)
        .Method("set_enabled", &GUI::set_enabled)
        .Method("get_depth", &GUI::get_depth)
        .Method("set_depth", &GUI::set_depth)
        .Method("get_color", &GUI::get_color)
        .Method("set_color", &GUI::set_color)
        .Method("get_backgroundColor", &GUI::get_backgroundColor)
        .Method("set_backgroundColor", &GUI::set_backgroundColor)
        .Method("get_contentColor", &GUI::get_contentColor)
        .Method("set_contentColor", &GUI::set_contentColor)
        .Method("get_usePageScrollbars", &GUI::get_usePageScrollbars)
        .Method("InternalRepaintEditorWindow", &GUI::InternalRepaintEditorWindow)
        .Method("set_tooltip", &GUI::set_tooltip)
        .StaticField("scrollControlId", &GUI::scrollControlId, ro2ded::kFieldPrivate)
        .Method("get_blendMaterial", &GUI::get_blendMaterial)
        .Method("get_blitMaterial", &GUI::get_blitMaterial)
        .Method("DoLabel", &GUI::DoLabel)
        .Method("DoButton", &GUI::DoButton)
        .Method("DoToggle", &GUI::DoToggle)
        .Method("Label", static_cast<void (*)(Rect, System::String*)>(&GUI::Label))
        .Method("Label", static_cast<void (*)(Rect, Texture*)>(&GUI::Label))
        .Method("Label", static_cast<void (*)(Rect, GUIContent*)>(&GUI::Label))
        .Method("Label", static_cast<void (*)(Rect, System::String*, GUIStyle*)>(&GUI::Label))
        .Method("Label", static_cast<void (*)(Rect, Texture*, GUIStyle*)>(&GUI::Label))
        .Method("Label", static_cast<void (*)(Rect, GUIContent*, GUIStyle*)>(&GUI::Label))
        .Method("Box", static_cast<void (*)(Rect, System::String*)>(&GUI::Box))
        .Method("Box", static_cast<void (*)(Rect, Texture*)>(&GUI::Box))
        .Method("Box", static_cast<void (*)(Rect, GUIContent*)>(&GUI::Box))
        .Method("Box", static_cast<void (*)(Rect, System::String*, GUIStyle*)>(&GUI::Box))
        .Method("Box", static_cast<void (*)(Rect, Texture*, GUIStyle*)>(&GUI::Box))
        .Method("Box", static_cast<void (*)(Rect, GUIContent*, GUIStyle*)>(&GUI::Box))
        .Method("Button", static_cast<bool (*)(Rect, System::String*)>(&GUI::Button))
        .Method("Button", static_cast<bool (*)(Rect, Texture*)>(&GUI::Button))
        .Method("Button", static_cast<bool (*)(Rect, GUIContent*)>(&GUI::Button))
        .Method("Button", static_cast<bool (*)(Rect, System::String*, GUIStyle*)>(&GUI::Button))
        .Method("Button", static_cast<bool (*)(Rect, Texture*, GUIStyle*)>(&GUI::Button))
        .Method("Button", static_cast<bool (*)(Rect, GUIContent*, GUIStyle*)>(&GUI::Button))
        .Method("RepeatButton", static_cast<bool (*)(Rect, System::String*)>(&GUI::RepeatButton))
        .Method("RepeatButton", static_cast<bool (*)(Rect, Texture*)>(&GUI::RepeatButton))
        .Method("RepeatButton", static_cast<bool (*)(Rect, GUIContent*)>(&GUI::RepeatButton))
        .Method("RepeatButton", static_cast<bool (*)(Rect, System::String*, GUIStyle*)>(&GUI::RepeatButton))
        .Method("RepeatButton", static_cast<bool (*)(Rect, Texture*, GUIStyle*)>(&GUI::RepeatButton))
        .Method("RepeatButton", static_cast<bool (*)(Rect, GUIContent*, GUIStyle*)>(&GUI::RepeatButton))
        .Method("DoRepeatButton", &GUI::DoRepeatButton)
        .Method("DrawTexture", &DrawTexture2)
        .Method("DrawTexture", &DrawTexture3)
        .Method("DrawTexture", &DrawTexture4)
        .Method("DrawTexture", &GUI::DrawTexture)
        .Method("DrawTextureWithTexCoords", &DrawTextureWithTexCoords3)
        .Method("DrawTextureWithTexCoords", &GUI::DrawTextureWithTexCoords)
        .Method("CalculateScaledTextureRects", &GUI::CalculateScaledTextureRects)
        .Method("Toggle", static_cast<bool (*)(Rect, bool, System::String*)>(&GUI::Toggle))
        .Method("Toggle", static_cast<bool (*)(Rect, bool, Texture*)>(&GUI::Toggle))
        .Method("Toggle", static_cast<bool (*)(Rect, bool, GUIContent*)>(&GUI::Toggle))
        .Method("Toggle", static_cast<bool (*)(Rect, bool, System::String*, GUIStyle*)>(&GUI::Toggle))
        .Method("Toggle", static_cast<bool (*)(Rect, bool, Texture*, GUIStyle*)>(&GUI::Toggle))
        .Method("Toggle", static_cast<bool (*)(Rect, bool, GUIContent*, GUIStyle*)>(&GUI::Toggle))
        .Method("Toggle", static_cast<bool (*)(Rect, int32_t, bool, GUIContent*, GUIStyle*)>(&GUI::Toggle))
        .Method("Toolbar", static_cast<int32_t (*)(Rect, int32_t, Strings*)>(&GUI::Toolbar))
        .Method("Toolbar", static_cast<int32_t (*)(Rect, int32_t, Textures*)>(&GUI::Toolbar))
        .Method("Toolbar", static_cast<int32_t (*)(Rect, int32_t, Contents*)>(&GUI::Toolbar))
        .Method("Toolbar", static_cast<int32_t (*)(Rect, int32_t, Strings*, GUIStyle*)>(&GUI::Toolbar))
        .Method("Toolbar", static_cast<int32_t (*)(Rect, int32_t, Textures*, GUIStyle*)>(&GUI::Toolbar))
        .Method("Toolbar", static_cast<int32_t (*)(Rect, int32_t, Contents*, GUIStyle*)>(&GUI::Toolbar))
        .Method("SelectionGrid", static_cast<int32_t (*)(Rect, int32_t, Strings*, int32_t)>(&GUI::SelectionGrid))
        .Method("SelectionGrid", static_cast<int32_t (*)(Rect, int32_t, Textures*, int32_t)>(&GUI::SelectionGrid))
        .Method("SelectionGrid", static_cast<int32_t (*)(Rect, int32_t, Contents*, int32_t)>(&GUI::SelectionGrid))
        .Method("SelectionGrid",
                static_cast<int32_t (*)(Rect, int32_t, Strings*, int32_t, GUIStyle*)>(&GUI::SelectionGrid))
        .Method("SelectionGrid",
                static_cast<int32_t (*)(Rect, int32_t, Textures*, int32_t, GUIStyle*)>(&GUI::SelectionGrid))
        .Method("SelectionGrid",
                static_cast<int32_t (*)(Rect, int32_t, Contents*, int32_t, GUIStyle*)>(&GUI::SelectionGrid))
        .Method("DoButtonGrid", &GUI::DoButtonGrid)
        .Method("CalcButtonGridSpacing", &GUI::CalcButtonGridSpacing)
        .Method("CalcButtonGridRects", &GUI::CalcButtonGridRects)
        .Method("GetButtonGridSelection", &GUI::GetButtonGridSelection)
        .Method("HorizontalSlider", static_cast<float (*)(Rect, float, float, float)>(&GUI::HorizontalSlider))
        .Method("HorizontalSlider",
                static_cast<float (*)(Rect, float, float, float, GUIStyle*, GUIStyle*)>(&GUI::HorizontalSlider))
        .Method("VerticalSlider", static_cast<float (*)(Rect, float, float, float)>(&GUI::VerticalSlider))
        .Method("VerticalSlider",
                static_cast<float (*)(Rect, float, float, float, GUIStyle*, GUIStyle*)>(&GUI::VerticalSlider))
        .Method("Slider", &GUI::Slider)
        .Method("HorizontalScrollbar",
                static_cast<float (*)(Rect, float, float, float, float)>(&GUI::HorizontalScrollbar))
        .Method("HorizontalScrollbar",
                static_cast<float (*)(Rect, float, float, float, float, GUIStyle*)>(&GUI::HorizontalScrollbar))
        .Method("VerticalScrollbar", static_cast<float (*)(Rect, float, float, float, float)>(&GUI::VerticalScrollbar))
        .Method("VerticalScrollbar",
                static_cast<float (*)(Rect, float, float, float, float, GUIStyle*)>(&GUI::VerticalScrollbar))
        .Method("DoScrollbar", &GUI::DoScrollbar)
        .Method("ScrollbarRepeatButton", &GUI::ScrollbarRepeatButton)
        .Method("BeginGroup", static_cast<void (*)(Rect)>(&GUI::BeginGroup))
        .Method("BeginGroup", static_cast<void (*)(Rect, System::String*)>(&GUI::BeginGroup))
        .Method("BeginGroup", static_cast<void (*)(Rect, Texture*)>(&GUI::BeginGroup))
        .Method("BeginGroup", static_cast<void (*)(Rect, GUIContent*)>(&GUI::BeginGroup))
        .Method("BeginGroup", static_cast<void (*)(Rect, GUIStyle*)>(&GUI::BeginGroup))
        .Method("BeginGroup", static_cast<void (*)(Rect, System::String*, GUIStyle*)>(&GUI::BeginGroup))
        .Method("BeginGroup", static_cast<void (*)(Rect, Texture*, GUIStyle*)>(&GUI::BeginGroup))
        .Method("BeginGroup", static_cast<void (*)(Rect, GUIContent*, GUIStyle*)>(&GUI::BeginGroup))
        .Method("EndGroup", &GUI::EndGroup)
        .Method("BeginScrollView", static_cast<Vector2 (*)(Rect, Vector2, Rect)>(&GUI::BeginScrollView))
        .Method("BeginScrollView", static_cast<Vector2 (*)(Rect, Vector2, Rect, bool, bool)>(&GUI::BeginScrollView))
        .Method("BeginScrollView",
                static_cast<Vector2 (*)(Rect, Vector2, Rect, GUIStyle*, GUIStyle*)>(&GUI::BeginScrollView))
        .Method("BeginScrollView",
                static_cast<Vector2 (*)(Rect, Vector2, Rect, bool, bool, GUIStyle*, GUIStyle*)>(&GUI::BeginScrollView))
        .Method("BeginScrollView",
                static_cast<Vector2 (*)(Rect, Vector2, Rect, bool, bool, GUIStyle*, GUIStyle*, GUIStyle*)>(
                    &GUI::BeginScrollView))
        .Method("EndScrollView", static_cast<void (*)()>(&GUI::EndScrollView))
        .Method("EndScrollView", static_cast<void (*)(bool)>(&GUI::EndScrollView))
        .Method("GetTopScrollView", &GUI::GetTopScrollView)
        .Method("ScrollTo", &GUI::ScrollTo)
        .Method("ScrollTowards", &GUI::ScrollTowards)
        .Method("BeginClip", static_cast<void (*)(Rect)>(&GUI::BeginClip))
        .Method("BeginClip", static_cast<void (*)(Rect, Vector2, Vector2, bool)>(&GUI::BeginClip))
        .Method("EndClip", &GUI::EndClip);
}
} // namespace DazazEngine
