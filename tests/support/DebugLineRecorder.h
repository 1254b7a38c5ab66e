#pragma once

#include <vector>

#include "managed/engine/ValueTypes.h"
#include "tests/support/SwitchableInternalCall.h"

// Debug lines (Debug.DrawLine/DrawRay) and gizmo lines (Gizmos.DrawLine) as
// the engine is asked to draw them, gizmo lines in the colour last given to
// Gizmos.color, and those colours in order. DebugLineRecorder::Install() runs
// once per process, after the runtime started and before any of these calls
// is first made (from a global test environment); a Scope records while it
// lives, from empty lists.
struct RecordedLine
{
    DazazEngine::Vector3 from;
    DazazEngine::Vector3 to;
    DazazEngine::Color colour;
    float duration;
    bool depthTest;
    bool gizmo;
};

class DebugLineRecorder
{
private:
    static void DebugLine(const void* from, const void* to, const void* colour, float duration, bool depthTest)
    {
        Lines().push_back({*static_cast<const DazazEngine::Vector3*>(from),
                           *static_cast<const DazazEngine::Vector3*>(to),
                           *static_cast<const DazazEngine::Color*>(colour), duration, depthTest, false});
    }
    static void GizmoLine(const void* from, const void* to)
    {
        Lines().push_back({*static_cast<const DazazEngine::Vector3*>(from),
                           *static_cast<const DazazEngine::Vector3*>(to), GizmoColour(), 0.0f, true, true});
    }
    static void GizmoSetColour(const void* colour)
    {
        GizmoColour() = *static_cast<const DazazEngine::Color*>(colour);
        GizmoColours().push_back(GizmoColour());
    }
    static DazazEngine::Color& GizmoColour()
    {
        static DazazEngine::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
        return colour;
    }
    using DebugCallType = SwitchableInternalCall<&DebugLine>;
    using GizmoCallType = SwitchableInternalCall<&GizmoLine>;
    using GizmoColourCallType = SwitchableInternalCall<&GizmoSetColour>;

public:
    static std::vector<RecordedLine>& Lines()
    {
        static std::vector<RecordedLine> lines;
        return lines;
    }

    static std::vector<DazazEngine::Color>& GizmoColours()
    {
        static std::vector<DazazEngine::Color> colours;
        return colours;
    }
    // Forgets what was recorded; gizmo lines are white again until a colour
    // is given.
    static void Clear()
    {
        Lines().clear();
        GizmoColours().clear();
        GizmoColour() = DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    }

    static void Install()
    {
        DebugCallType::Install("DazazEngine.Debug::INTERNAL_CALL_DrawLine");
        GizmoCallType::Install("DazazEngine.Gizmos::INTERNAL_CALL_DrawLine");
        GizmoColourCallType::Install("DazazEngine.Gizmos::INTERNAL_set_color");
    }

    class Scope
    {
    public:
        Scope() { Clear(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DebugCallType::Scope m_Debug;
        GizmoCallType::Scope m_Gizmo;
        GizmoColourCallType::Scope m_GizmoColour;
    };
};
