#pragma once

#include <vector>

#include "managed/engine/ValueTypes.h"
#include "tests/support/SwitchableInternalCall.h"

// Debug lines (Debug.DrawLine/DrawRay) and gizmo lines (Gizmos.DrawLine) as
// the engine is asked to draw them. DebugLineRecorder::Install() runs once per
// process, after the runtime started and before either call is first made
// (from a global test environment); a Scope records while it lives, from an
// empty list.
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
                           *static_cast<const DazazEngine::Vector3*>(to), DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f},
                           0.0f, true, true});
    }
    using DebugCallType = SwitchableInternalCall<&DebugLine>;
    using GizmoCallType = SwitchableInternalCall<&GizmoLine>;

public:
    static std::vector<RecordedLine>& Lines()
    {
        static std::vector<RecordedLine> lines;
        return lines;
    }

    static void Install()
    {
        DebugCallType::Install("DazazEngine.Debug::INTERNAL_CALL_DrawLine");
        GizmoCallType::Install("DazazEngine.Gizmos::INTERNAL_CALL_DrawLine");
    }

    class Scope
    {
    public:
        Scope() { Lines().clear(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DebugCallType::Scope m_Debug;
        GizmoCallType::Scope m_Gizmo;
    };
};
