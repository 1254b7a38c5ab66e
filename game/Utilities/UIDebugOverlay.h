#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace DazazEngine
{
struct GameObject;
}

// A static log console drawn as shadowed text lines, with an optional
// read-out of the UI event system; also the hierarchy path of an object and
// a bounds outline in debug lines.
struct UIDebugOverlay : DazazEngine::MonoBehaviour
{
    using Lines = System::Collections::Generic::List<System::String*>;

    static inline bool s_ShowEvents = false;
    static inline Lines* s_Lines = nullptr;
    static inline UIDebugOverlay* s_Instance = nullptr;

    static constexpr const char* kHolderName = "UIDebugOverlay";
    static constexpr const char* kValueSeparator = ", ";
    static constexpr const char* kHierarchySeparator = "/";
    // Clone suffixes are noise in the event read-out's paths.
    static constexpr const char* kPathReplaced = "(Clone)";
    static constexpr const char* kPathReplacement = "";
    static constexpr int32_t kMaxLines = 20;

    // What the event read-out shows, from the UI toolkit's event camera.
    // The toolkit installs it; a missing entry reads as empty, 0 or false.
    struct EventSource
    {
        System::String* (*controlSchemeName)() = nullptr;
        DazazEngine::GameObject* (*hoveredObject)() = nullptr;
        DazazEngine::GameObject* (*selectedObject)() = nullptr;
        DazazEngine::GameObject* (*controllerObject)() = nullptr;
        int32_t (*countActiveInputs)() = nullptr;
        bool (*stateFlagA)() = nullptr;
        bool (*stateFlagB)() = nullptr;
        bool (*stateFlagC)() = nullptr;
    };
    static EventSource& Events();

    static Lines* GetLines();
    static bool get_ShowEvents() { return s_ShowEvents; }
    static void set_ShowEvents(bool value);
    static void EnsureInstance();
    static void Log(System::String* text);
    // The values' texts joined by the separator; a null value raises.
    static void Log(System::ArrayOf<System::Object*>* values);
    static void LogLines(System::String* text);
    static void Clear();
    static void DrawBounds(DazazEngine::Bounds bounds);
    static System::String* GetHierarchy(DazazEngine::GameObject* target);
    void OnGUI();

    static void DefineClass(ro2ded::ClassBuilder<UIDebugOverlay>& c);
};
