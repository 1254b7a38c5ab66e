// The native side of the managed GUI's static state, skin, matrix, tooltip
// and named-control calls, over the GUI state of the current display.

#include "Runtime/IMGUI/bindings/IMGUIBindings.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/Texture.h"

namespace IMGUIBindingsDetail
{
GUIDisplayState& Current()
{
    return GetCurrentGUIDisplayState();
}

int GetGUIDepth()
{
    return Current().guiDepth;
}
// The built-in skin's script object for every mode; null when the built-in
// resources lack it.
ScriptingObjectPtr GetDefaultSkin(int)
{
    MonoBehaviour* skin = dynamic_cast<MonoBehaviour*>(GetGUIDefaultSkin());
    ScriptingObjectPtr instance = skin != nullptr ? skin->GetInstance() : nullptr;
    // A skin that loaded without its script (damaged or missing) is said
    // once; GUI code then runs without a skin.
    static bool s_Said = false;
    if (skin != nullptr && instance == nullptr && !s_Said)
    {
        s_Said = true;
        ErrorString("The built-in GUI skin \"GameSkin/GameSkin.guiskin\" is damaged: it has no GUISkin script, so "
                    "GUI code has no skin to draw with",
                    skin->GetInstanceID());
    }
    return instance;
}
void ExitGUI() {}
void SetDefaultFont(ScriptingObjectPtr font)
{
    SetGUIDefaultFont(GetInstanceIDFromScriptingObject(font));
}

void GetMatrix(Matrix4x4f* matrix)
{
    *matrix = Current().clipStack.GetMatrix();
}
void SetMatrix(const Matrix4x4f* matrix)
{
    GUIDisplayState& state = Current();
    state.clipStack.SetMatrix(state.event, *matrix);
    // The saved copy follows what the stack accepted.
    state.matrix = state.clipStack.GetMatrix();
}
void PushClip(const Rectf* rect, const Vector2f* scrollOffset, const Vector2f* renderOffset, bool resetOffset)
{
    GUIDisplayState& state = Current();
    state.clipStack.Push(state.event, *rect, *scrollOffset, *renderOffset, resetOffset);
}
void PopClip()
{
    GUIDisplayState& state = Current();
    state.clipStack.Pop(state.event);
}
void UnclipPoint(Vector2f* point)
{
    *point = Current().clipStack.Unclip(*point);
}
void ClipPoint(Vector2f* point)
{
    *point = Current().clipStack.Clip(*point);
}

ScriptingStringPtr GetTooltip()
{
    const GUIDisplayState& state = Current();
    const std::optional<core::string>& tooltip =
        state.mouseTooltip.has_value() ? state.mouseTooltip : state.keyboardTooltip;
    if (!tooltip.has_value() || tooltip->empty())
        return nullptr;
    return NewScriptingString(tooltip->c_str());
}
bool GetChanged()
{
    return Current().changed;
}
void SetChanged(bool changed)
{
    Current().changed = changed;
}
bool GetUsePageScrollbars()
{
    return true;
}
void RepaintEditorWindow() {}

void SetNextControlName(ScriptingStringPtr name)
{
    Current().nextControlName = ScriptingStringToCoreString(name);
}
ScriptingStringPtr GetNameOfFocusedControl()
{
    return NewScriptingString(::GetNameOfFocusedControl(Current()).c_str());
}
void FocusControl(ScriptingStringPtr name)
{
    ::FocusControl(Current(), ScriptingStringToCoreString(name));
}

int GetControlIDOf(int hint, int focusType)
{
    return ::GetControlID(Current(), hint, focusType);
}
int GetHotControl()
{
    return GetGUISharedState().hotControl;
}
void SetHotControl(int id)
{
    GetGUISharedState().hotControl = id;
}
int GetKeyboardControl()
{
    return Current().keyboardControl;
}
void SetKeyboardControl(int id)
{
    Current().keyboardControl = id;
}

int GetDepth()
{
    return Current().depth;
}
void SetDepth(int depth)
{
    Current().depth = depth;
}
bool GetEnabled()
{
    return Current().enabled;
}
void SetEnabled(bool enabled)
{
    Current().enabled = enabled;
}
// Tooltips come only from drawn controls.
void SetTooltip(ScriptingStringPtr) {}
bool GetMouseUsed()
{
    return Current().mouseUsed;
}
void SetMouseUsed(bool used)
{
    Current().mouseUsed = used;
}
bool GetHasModalWindow()
{
    const GUIDisplayState& state = Current();
    return state.windows != nullptr && state.windows->modalWindow != nullptr;
}
void WindowToFront(int id)
{
    BringWindowToFront(Current(), id);
}
void WindowToBack(int id)
{
    BringWindowToBack(Current(), id);
}
void FocusWindowOf(int id)
{
    FocusWindow(Current(), id);
}
void UnfocusWindow()
{
    FocusWindow(Current(), -1);
}
void DragWindowRect(const Rectf* rect)
{
    DragWindow(Current(), *rect);
}
void GetWindowRectOf(int id, Rectf* rect)
{
    *rect = GetWindowRect(Current(), id);
}
void MoveWindowTo(int id, const Rectf* rect)
{
    MoveWindow(Current(), id, *rect);
}
float CursorFlashOffset()
{
    return GetCursorFlashOffset();
}
float CursorFlashSpeed()
{
    return 2.0f;
}

void GetColor(ColorRGBA* color)
{
    *color = Current().color;
}
void SetColor(const ColorRGBA* color)
{
    Current().color = *color;
}
void GetBackgroundColor(ColorRGBA* color)
{
    *color = Current().backgroundColor;
}
void SetBackgroundColor(const ColorRGBA* color)
{
    Current().backgroundColor = *color;
}
void GetContentColor(ColorRGBA* color)
{
    *color = Current().contentColor;
}
void SetContentColor(const ColorRGBA* color)
{
    Current().contentColor = *color;
}
float GetPixelsPerPoint()
{
    return Current().pixelsPerPoint;
}
int GetControlIDWithRect(int hint, int focusType, const Rectf* rect)
{
    return ::GetControlID(Current(), hint, focusType, *rect);
}
void SetTextFieldInput(bool input)
{
    if (InputManager* manager = GetInputManager())
        manager->SetTextFieldInput(input);
}

// The shared GUI materials' wrappers; null without a device's shaders.
ScriptingObjectPtr GetBlendMaterial()
{
    return GetScriptingWrapper(GetGUIBlendMaterial());
}
ScriptingObjectPtr GetBlitMaterial()
{
    return GetScriptingWrapper(GetGUIBlitMaterial());
}

// The style record a script passes; a style without one is refused rather
// than read.
GUIStyle& StyleRecord(void* style)
{
    if (style == nullptr)
        RaiseNullException("GetRef");
    return *static_cast<GUIStyle*>(style);
}
void DoLabelCall(const Rectf* rect, ScriptingObjectPtr content, void* style)
{
    ::DoLabel(Current(), *rect, GUIContentFromManaged(content), StyleRecord(style));
}
bool DoButtonCall(const Rectf* rect, ScriptingObjectPtr content, void* style)
{
    return ::DoButton(Current(), *rect, GUIContentFromManaged(content), StyleRecord(style));
}
bool DoToggleCall(const Rectf* rect, int id, bool value, ScriptingObjectPtr content, void* style)
{
    return ::DoToggle(Current(), *rect, id, value, GUIContentFromManaged(content), StyleRecord(style));
}

// A window declared by a script: the managed function, skin and style are
// kept for the window pass, which draws with the style's record.
Rectf DeclareWindow(int id, int instanceID, const Rectf* rect, ScriptingObjectPtr function, ScriptingObjectPtr content,
                    ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect, bool modal)
{
    GUIWindowDeclaration declaration;
    declaration.id = id;
    declaration.instanceID = instanceID;
    declaration.rect = *rect;
    declaration.function = function;
    declaration.title = GUIContentFromManaged(content);
    declaration.style = style;
    declaration.skin = skin;
    declaration.forceRect = forceRect;
    declaration.modal = modal;
    if (style != nullptr)
        declaration.nativeStyle = static_cast<::GUIStyle*>(static_cast<DazazEngine::GUIStyle*>(style)->m_Ptr.m_value);
    return DoWindow(Current(), declaration);
}
void DoWindowCall(int id, int instanceID, const Rectf* rect, ScriptingObjectPtr function, ScriptingObjectPtr content,
                  ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect, Rectf* result)
{
    *result = DeclareWindow(id, instanceID, rect, function, content, style, skin, forceRect, false);
}
void DoModalWindowCall(int id, int instanceID, const Rectf* rect, ScriptingObjectPtr function,
                       ScriptingObjectPtr content, ScriptingObjectPtr style, ScriptingObjectPtr skin, Rectf* result)
{
    *result = DeclareWindow(id, instanceID, rect, function, content, style, skin, true, true);
}

#define IMGUI_BINDING(name, function)                                                                                  \
    ScriptingInternalCall                                                                                              \
    {                                                                                                                  \
        name, &function                                                                                                \
    }
const ScriptingInternalCall kGUIUtilityCalls[] = {
    IMGUI_BINDING("DazazEngine.GUIUtility::Internal_GetGUIDepth", GetGUIDepth),
    IMGUI_BINDING("DazazEngine.GUIUtility::Internal_GetDefaultSkin", GetDefaultSkin),
    IMGUI_BINDING("DazazEngine.GUIUtility::Internal_ExitGUI", ExitGUI),
    IMGUI_BINDING("DazazEngine.GUIUtility::GetControlID", GetControlIDOf),
    IMGUI_BINDING("DazazEngine.GUIUtility::Internal_GetHotControl", GetHotControl),
    IMGUI_BINDING("DazazEngine.GUIUtility::Internal_SetHotControl", SetHotControl),
    IMGUI_BINDING("DazazEngine.GUIUtility::Internal_GetKeyboardControl", GetKeyboardControl),
    IMGUI_BINDING("DazazEngine.GUIUtility::Internal_SetKeyboardControl", SetKeyboardControl),
    IMGUI_BINDING("DazazEngine.GUIUtility::get_mouseUsed", GetMouseUsed),
    IMGUI_BINDING("DazazEngine.GUIUtility::set_mouseUsed", SetMouseUsed),
    IMGUI_BINDING("DazazEngine.GUIUtility::get_hasModalWindow", GetHasModalWindow),
    IMGUI_BINDING("DazazEngine.GUIUtility::Internal_GetPixelsPerPoint", GetPixelsPerPoint),
    IMGUI_BINDING("DazazEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2", GetControlIDWithRect),
    IMGUI_BINDING("DazazEngine.GUIUtility::set_textFieldInput", SetTextFieldInput),
};
const ScriptingInternalCall kGUILayoutUtilityCalls[] = {
    IMGUI_BINDING("DazazEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect", GetWindowRectOf),
    IMGUI_BINDING("DazazEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow", MoveWindowTo),
};
const ScriptingInternalCall kGUISettingsCalls[] = {
    IMGUI_BINDING("DazazEngine.GUISettings::Internal_GetCursorFlashSpeed", CursorFlashSpeed),
};
const ScriptingInternalCall kGUIStyleCalls[] = {
    IMGUI_BINDING("DazazEngine.GUIStyle::SetDefaultFont", SetDefaultFont),
    IMGUI_BINDING("DazazEngine.GUIStyle::Internal_GetCursorFlashOffset", CursorFlashOffset),
};
const ScriptingInternalCall kGUIClipCalls[] = {
    IMGUI_BINDING("DazazEngine.GUIClip::INTERNAL_CALL_GetMatrix", GetMatrix),
    IMGUI_BINDING("DazazEngine.GUIClip::INTERNAL_CALL_SetMatrix", SetMatrix),
    IMGUI_BINDING("DazazEngine.GUIClip::INTERNAL_CALL_Internal_Push", PushClip),
    IMGUI_BINDING("DazazEngine.GUIClip::Internal_Pop", PopClip),
    IMGUI_BINDING("DazazEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2", UnclipPoint),
    IMGUI_BINDING("DazazEngine.GUIClip::INTERNAL_CALL_Clip_Vector2", ClipPoint),
};
const ScriptingInternalCall kGUICalls[] = {
    IMGUI_BINDING("DazazEngine.GUI::Internal_GetTooltip", GetTooltip),
    IMGUI_BINDING("DazazEngine.GUI::get_changed", GetChanged),
    IMGUI_BINDING("DazazEngine.GUI::set_changed", SetChanged),
    IMGUI_BINDING("DazazEngine.GUI::get_usePageScrollbars", GetUsePageScrollbars),
    IMGUI_BINDING("DazazEngine.GUI::InternalRepaintEditorWindow", RepaintEditorWindow),
    IMGUI_BINDING("DazazEngine.GUI::SetNextControlName", SetNextControlName),
    IMGUI_BINDING("DazazEngine.GUI::GetNameOfFocusedControl", GetNameOfFocusedControl),
    IMGUI_BINDING("DazazEngine.GUI::FocusControl", FocusControl),
    IMGUI_BINDING("DazazEngine.GUI::get_depth", GetDepth),
    IMGUI_BINDING("DazazEngine.GUI::set_depth", SetDepth),
    IMGUI_BINDING("DazazEngine.GUI::get_enabled", GetEnabled),
    IMGUI_BINDING("DazazEngine.GUI::set_enabled", SetEnabled),
    IMGUI_BINDING("DazazEngine.GUI::Internal_SetTooltip", SetTooltip),
    IMGUI_BINDING("DazazEngine.GUI::BringWindowToFront", WindowToFront),
    IMGUI_BINDING("DazazEngine.GUI::BringWindowToBack", WindowToBack),
    IMGUI_BINDING("DazazEngine.GUI::FocusWindow", FocusWindowOf),
    IMGUI_BINDING("DazazEngine.GUI::UnfocusWindow", UnfocusWindow),
    IMGUI_BINDING("DazazEngine.GUI::INTERNAL_CALL_DragWindow", DragWindowRect),
    IMGUI_BINDING("DazazEngine.GUI::INTERNAL_CALL_Internal_DoWindow", DoWindowCall),
    IMGUI_BINDING("DazazEngine.GUI::INTERNAL_CALL_Internal_DoModalWindow", DoModalWindowCall),
    IMGUI_BINDING("DazazEngine.GUI::INTERNAL_get_color", GetColor),
    IMGUI_BINDING("DazazEngine.GUI::INTERNAL_set_color", SetColor),
    IMGUI_BINDING("DazazEngine.GUI::INTERNAL_get_backgroundColor", GetBackgroundColor),
    IMGUI_BINDING("DazazEngine.GUI::INTERNAL_set_backgroundColor", SetBackgroundColor),
    IMGUI_BINDING("DazazEngine.GUI::INTERNAL_get_contentColor", GetContentColor),
    IMGUI_BINDING("DazazEngine.GUI::INTERNAL_set_contentColor", SetContentColor),
    IMGUI_BINDING("DazazEngine.GUI::INTERNAL_CALL_DoLabel", DoLabelCall),
    IMGUI_BINDING("DazazEngine.GUI::INTERNAL_CALL_DoButton", DoButtonCall),
    IMGUI_BINDING("DazazEngine.GUI::INTERNAL_CALL_DoToggle", DoToggleCall),
    IMGUI_BINDING("DazazEngine.GUI::get_blendMaterial", GetBlendMaterial),
    IMGUI_BINDING("DazazEngine.GUI::get_blitMaterial", GetBlitMaterial),
};
#undef IMGUI_BINDING
const InternalCallGroup kGUIUtilityGroup("DazazEngine.GUIUtility", kGUIUtilityCalls);
const InternalCallGroup kGUIStyleGroup("DazazEngine.GUIStyle", kGUIStyleCalls);
const InternalCallGroup kGUIClipGroup("DazazEngine.GUIClip", kGUIClipCalls);
const InternalCallGroup kGUIGroup("DazazEngine.GUI", kGUICalls);
const InternalCallGroup kGUILayoutUtilityGroup("DazazEngine.GUILayoutUtility", kGUILayoutUtilityCalls);
const InternalCallGroup kGUISettingsGroup("DazazEngine.GUISettings", kGUISettingsCalls);
} // namespace IMGUIBindingsDetail

GUIContent GUIContentFromManaged(ScriptingObjectPtr managed)
{
    GUIContent content;
    if (managed == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        return content;
    }
    auto* script = static_cast<DazazEngine::GUIContent*>(managed);
    if (script->m_Text != nullptr)
        content.text.assign(script->m_Text->GetChars(), size_t(script->m_Text->get_Length()));
    if (script->m_Tooltip != nullptr)
        content.tooltip = ScriptingStringToCoreString(script->m_Tooltip);
    if (Object* image = GetNativeOrNull<Object>(script->m_Image))
        content.image = image->GetInstanceID();
    return content;
}
