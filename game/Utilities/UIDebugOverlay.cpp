/*
 * Keeps a short list of text lines and draws it on screen through a single component that is
 * created on demand. Logging while the application plays adds to the list and makes sure that
 * component exists; otherwise the text goes to GameLog. OnGUI draws from shared static state:
 * first the optional event read-out, fed by function pointers that may be null, then the stored
 * lines. The list and the switch are independent of the component, so they outlive it.
 */
#include "game/Utilities/UIDebugOverlay.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GUI.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace ui_debug_overlay
{
System::String* S(const char* text)
{
    return System::String::New(text);
}

// A missing source and a missing object both end up as a string from GetHierarchy, never null, so
// Replace can be called without a check.
System::String* PathOf(DazazEngine::GameObject* (*source)())
{
    DazazEngine::GameObject* target = source != nullptr ? source() : nullptr;
    return UIDebugOverlay::GetHierarchy(target)->Replace(S(UIDebugOverlay::kPathReplaced),
                                                         S(UIDebugOverlay::kPathReplacement));
}

bool Flag(bool (*source)())
{
    return source != nullptr && source();
}

// One line with its shadow: black first, the white text one unit up and
// left; the next line starts 17 units lower.
void ShadowedLine(DazazEngine::Rect& rect, System::String* text)
{
    using DazazEngine::GUI;
    GUI::set_color({0.0f, 0.0f, 0.0f, 1.0f});
    GUI::Label(rect, text);
    rect.m_YMin -= 1.0f;
    rect.m_XMin -= 1.0f;
    GUI::set_color({1.0f, 1.0f, 1.0f, 1.0f});
    GUI::Label(rect, text);
    // Also takes back the one unit lost to the white text: the top goes from 5 to 4 and then to
    // 22. The rect is a reference, so the next call carries on from there.
    rect.m_YMin += 18.0f;
    rect.m_XMin += 1.0f;
}
} // namespace ui_debug_overlay

UIDebugOverlay::EventSource& UIDebugOverlay::Events()
{
    // Built on first use with every entry null. It is returned by reference, so what is written to
    // its fields shows up at the next OnGUI.
    static EventSource source;
    return source;
}

UIDebugOverlay::Lines* UIDebugOverlay::GetLines()
{
    // Created on first use, so Clear and OnGUI work before anything has been logged.
    if (s_Lines == nullptr)
        s_Lines = ro2ded::New<Lines>();
    return s_Lines;
}

void UIDebugOverlay::set_ShowEvents(bool value)
{
    s_ShowEvents = value;
    // Outside play only the flag is stored; the component then appears with the next Log or the
    // next switch-on during play. Switching off leaves the component in place, since it also draws
    // the log lines.
    if (value && DazazEngine::Application::get_isPlaying())
        EnsureInstance();
}

void UIDebugOverlay::EnsureInstance()
{
    // Covers a component that has been destroyed as well as one never made; in both cases a new
    // holder is built.
    if (DazazEngine::Object::ObjectToBool(s_Instance))
        return;
    auto* holder = ro2ded::New<DazazEngine::GameObject>(ui_debug_overlay::S(kHolderName));
    s_Instance = holder->AddComponent<UIDebugOverlay>();
    // Keeps the holder across scene loads, so the log stays on screen.
    DazazEngine::Object::DontDestroyOnLoad(holder);
}

void UIDebugOverlay::Log(System::String* text)
{
    if (!DazazEngine::Application::get_isPlaying())
    {
        GameLog::Log(text);
        return;
    }
    Lines* lines = GetLines();
    // Tested before the new line goes in, with one line dropped at most. The list therefore levels
    // off at 21 entries: at 20 nothing is removed, and at 21 the oldest makes room.
    if (lines->get_Count() > kMaxLines)
        lines->RemoveAt(0);
    lines->Add(text);
    EnsureInstance();
}

void UIDebugOverlay::Log(System::ArrayOf<System::Object*>* values)
{
    std::u16string joined;
    for (int32_t i = 0; i < ro2ded::NullCheck(values)->get_Length(); ++i)
    {
        if (i > 0)
            joined += System::String::New(kValueSeparator)->View();
        // A value whose text is null adds nothing, but its separator stays. An empty array skips
        // the loop and logs one empty line.
        System::String* text = ro2ded::NullCheck((*values)[i])->ToString();
        if (text != nullptr)
            joined += text->View();
    }
    Log(System::String::New(std::u16string_view(joined)));
}

void UIDebugOverlay::LogLines(System::String* text)
{
    if (System::String::IsNullOrEmpty(text))
        return;
    // Blank lines inside the text are kept, so "a", a blank line and "b" make three entries. Each
    // part counts towards the limit in Log and can push out older lines.
    for (System::String* part : *text->Split(u'\n'))
        Log(part);
}

void UIDebugOverlay::Clear()
{
    GetLines()->Clear();
}

// Draws a flat rectangle at the centre's z and ignores the depth. Extents are half sizes: centre
// (0, 0) with extents (2, 1) gives corners (-2, -1) and (2, 1).
void UIDebugOverlay::DrawBounds(DazazEngine::Bounds bounds)
{
    const DazazEngine::Vector3 c = bounds.m_Center;
    const DazazEngine::Vector3 e = bounds.m_Extents;
    const float x0 = c.x - e.x, y0 = c.y - e.y, x1 = c.x + e.x, y1 = c.y + e.y, z = c.z;
    const DazazEngine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    DazazEngine::Debug::DebugDrawLine({x0, y0, z}, {x1, y0, z}, red);
    DazazEngine::Debug::DebugDrawLine({x0, y0, z}, {x0, y1, z}, red);
    DazazEngine::Debug::DebugDrawLine({x1, y0, z}, {x1, y1, z}, red);
    DazazEngine::Debug::DebugDrawLine({x0, y1, z}, {x1, y1, z}, red);
}

System::String* UIDebugOverlay::GetHierarchy(DazazEngine::GameObject* target)
{
    if (!DazazEngine::Object::ObjectToBool(target))
        return ui_debug_overlay::S("");
    System::String* path = target->get_name();
    DazazEngine::Transform* parent = target->get_transform()->TransformGetParent();
    while (DazazEngine::Object::ObjectToBool(parent))
    {
        // Parents are put in front, so the path reads from the root down, as in "Root/Panel/Icon".
        path = System::String::Concat(parent->get_gameObject()->get_name(), ui_debug_overlay::S(kHierarchySeparator),
                                      path);
        parent = parent->TransformGetParent();
    }
    return path;
}

void UIDebugOverlay::OnGUI()
{
    using namespace ui_debug_overlay;
    // One rect runs through the whole method. With the read-out on, its five lines take 17 units
    // each, so the first log line starts at 5 + 85 = 90 instead of 5.
    DazazEngine::Rect rect{5.0f, 5.0f, 1000.0f, 22.0f};
    if (s_ShowEvents)
    {
        const EventSource& source = Events();
        System::String* scheme = source.controlSchemeName != nullptr ? source.controlSchemeName() : nullptr;
        ShadowedLine(rect, System::String::Concat(S("Scheme: "), scheme != nullptr ? scheme : S("")));
        ShadowedLine(rect, System::String::Concat(S("Hover: "), PathOf(source.hoveredObject)));
        ShadowedLine(rect, System::String::Concat(S("Selection: "), PathOf(source.selectedObject)));
        ShadowedLine(rect, System::String::Concat(S("Controller: "), PathOf(source.controllerObject)));
        std::string inputs =
            "Active inputs: " + std::to_string(source.countActiveInputs != nullptr ? source.countActiveInputs() : 0);
        if (Flag(source.stateFlagA))
            inputs += ", dragging";
        if (Flag(source.stateFlagB))
            inputs += ", touch held";
        if (Flag(source.stateFlagC))
            inputs += ", over UI";
        ShadowedLine(rect, System::String::New(inputs));
    }
    // Oldest first, so new lines appear at the bottom.
    for (System::String* line : *GetLines())
        ShadowedLine(rect, line);
}

void UIDebugOverlay::DefineClass(ro2ded::ClassBuilder<UIDebugOverlay>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UIDebugOverlay")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("get_ShowEvents", &UIDebugOverlay::get_ShowEvents)
        .Method("set_ShowEvents", &UIDebugOverlay::set_ShowEvents)
        .Method("EnsureInstance", &UIDebugOverlay::EnsureInstance)
        .Method("Log", static_cast<void (*)(System::String*)>(&UIDebugOverlay::Log))
        .Method("Log", static_cast<void (*)(System::ArrayOf<System::Object*>*)>(&UIDebugOverlay::Log))
        .Method("LogLines", &UIDebugOverlay::LogLines)
        .Method("Clear", &UIDebugOverlay::Clear)
        .Method("DrawBounds", &UIDebugOverlay::DrawBounds)
        .Method("GetHierarchy", &UIDebugOverlay::GetHierarchy)
        .Method("OnGUI", &UIDebugOverlay::OnGUI);
}
