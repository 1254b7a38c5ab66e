#pragma once

// Script behaviours whose OnGUI runs native GUI code, for the GUI tests (the
// game assembly that defines them is registered by the dispatch tests).

#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "managed/engine/Component.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/GUIStyleState.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace gui_test_scripts
{
inline std::vector<std::string> g_Journal;

// What one fixture behaviour's OnGUI does.
struct GUIScriptSetup
{
    SInt32 depth = 1;
    bool useMouseDown = false;
    bool button = false;
    // Styles for the button and for a box drawn inside a group (none: the
    // button draws with a style without background, no box).
    GUIStyle* buttonStyle = nullptr;
    GUIStyle* boxStyle = nullptr;
    // Two keyboard-focusable controls.
    bool fields = false;
    int clicks = 0;
    SInt32 fieldIDs[2] = {0, 0};
};

inline void RunGUI(const char* name, GUIScriptSetup& setup)
{
    GUIDisplayState& state = GetCurrentGUIDisplayState();
    g_Journal.push_back(std::string(name) + ":" + std::to_string(state.event.type));
    // Through the script's own GUI.depth, as a game sets it.
    DazazEngine::GUI::set_depth(setup.depth);
    if (setup.useMouseDown && state.event.type == kGUIMouseDown)
        state.event.type = kGUIUsed;
    static GUIStyle plain;
    if (setup.button &&
        DoButton(state, Rectf(10, 10, 20, 20), GUIContent(), setup.buttonStyle != nullptr ? *setup.buttonStyle : plain))
        ++setup.clicks;
    if (setup.boxStyle != nullptr)
    {
        // A group 32 wide: a box reaching to x 50 inside it is cut at 32.
        state.clipStack.Push(state.event, Rectf(0, 40, 32, 20), Vector2f(0, 0), Vector2f(0, 0), false);
        DoLabel(state, Rectf(20, 5, 30, 10), GUIContent(), *setup.boxStyle);
        state.clipStack.Pop(state.event);
    }
    if (setup.fields)
    {
        setup.fieldIDs[0] = GetControlID(state, 77, 1);
        setup.fieldIDs[1] = GetControlID(state, 78, 1);
    }
}

struct FrontGUIScript : DazazEngine::MonoBehaviour
{
    static inline GUIScriptSetup setup;
    void OnGUI() { RunGUI("front", setup); }
    static void DefineClass(ro2ded::ClassBuilder<FrontGUIScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "FrontGUIScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnGUI", &FrontGUIScript::OnGUI);
    }
};

struct BackGUIScript : DazazEngine::MonoBehaviour
{
    static inline GUIScriptSetup setup;
    void OnGUI() { RunGUI("back", setup); }
    static void DefineClass(ro2ded::ClassBuilder<BackGUIScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "BackGUIScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnGUI", &BackGUIScript::OnGUI);
    }
};

// Draws a box, a button and a horizontal slider through the managed GUI with
// the styles the test gives (the pass's default skin may be missing).
struct ManagedControlsGUIScript : DazazEngine::MonoBehaviour
{
    static inline DazazEngine::GUIStyle *box = nullptr, *button = nullptr, *trough = nullptr, *thumb = nullptr;
    static inline int clicks = 0;
    static inline float value = 0.0f;
    void OnGUI()
    {
        using DazazEngine::GUI;
        using DazazEngine::Rect;
        GUI::Box(Rect{0, 0, 64, 64}, DazazEngine::GUIContent::None(), box);
        if (GUI::Button(Rect{10, 10, 20, 20}, DazazEngine::GUIContent::None(), button))
            ++clicks;
        value = GUI::HorizontalSlider(Rect{0, 40, 64, 10}, value, 0, 56, trough, thumb);
    }
    static void DefineClass(ro2ded::ClassBuilder<ManagedControlsGUIScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "ManagedControlsGUIScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnGUI", &ManagedControlsGUIScript::OnGUI);
    }
};

// A small form in a draggable layout window: a vertical group with a label,
// a text field and a button, each of fixed size in the styles the test gives.
struct WindowFormGUIScript : DazazEngine::MonoBehaviour
{
    static inline DazazEngine::GUIStyle *window = nullptr, *group = nullptr, *label = nullptr, *field = nullptr,
                                        *button = nullptr;
    static inline DazazEngine::Rect position{0, 0, 0, 0};
    static inline System::String* text = nullptr;
    static inline int clicks = 0;
    void OnGUI()
    {
        using DazazEngine::GUILayout;
        auto* form = DazazEngine::GUI::WindowFunction::FromLambda(
            [](int32_t)
            {
                GUILayout::BeginVertical(group, nullptr);
                GUILayout::Label(System::String::New("name"), label, nullptr);
                text = GUILayout::TextField(text, field, nullptr);
                if (GUILayout::Button(System::String::New("ok"), button, nullptr))
                    ++clicks;
                GUILayout::EndVertical();
                DazazEngine::GUI::DragWindow();
            });
        position = GUILayout::Window(3, position, form, DazazEngine::GUIContent::None(), window, nullptr);
    }
    static void DefineClass(ro2ded::ClassBuilder<WindowFormGUIScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "WindowFormGUIScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnGUI", &WindowFormGUIScript::OnGUI);
    }
};

// Labels and a caret through the managed GUI, as a game's text display
// draws them: the skin the script sets gives the caret's colour.
struct TextDisplayGUIScript : DazazEngine::MonoBehaviour
{
    struct Label
    {
        DazazEngine::GUIStyle* style;
        DazazEngine::Rect rect;
        const char* text;
    };
    static inline DazazEngine::GUISkin* skin = nullptr;
    static inline std::vector<Label> labels;
    static inline DazazEngine::GUIStyle* caretStyle = nullptr;
    static inline DazazEngine::Rect caretRect{0, 0, 0, 0};
    static inline const char* caretText = "";
    static inline int caretIndex = 0;
    void OnGUI()
    {
        using DazazEngine::GUIContent;
        DazazEngine::GUI::GUISetSkin(skin);
        for (const Label& label : labels)
            DazazEngine::GUI::Label(label.rect, System::String::New(label.text), label.style);
        if (caretStyle != nullptr)
            caretStyle->DrawCursor(caretRect, GUIContent::Temp(System::String::New(caretText)), 0, caretIndex);
    }
    static void DefineClass(ro2ded::ClassBuilder<TextDisplayGUIScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "TextDisplayGUIScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnGUI", &TextDisplayGUIScript::OnGUI);
    }
};

} // namespace gui_test_scripts
