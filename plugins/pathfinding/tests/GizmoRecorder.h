#pragma once
// Records what debug drawing sends to the gizmo calls, in place of the
// player's inert ones. Managed calls bind on first use, so every test of
// this executable installs the same recorder.
#include <utility>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/ValueTypes.h"

struct GizmoRecord
{
    static inline std::vector<std::pair<DazazEngine::Vector3, DazazEngine::Vector3>> lines;
    static inline std::vector<DazazEngine::Color> colors;
    static void Line(DazazEngine::Vector3* from, DazazEngine::Vector3* to) { lines.push_back({*from, *to}); }
    static void Color(DazazEngine::Color* color) { colors.push_back(*color); }

    // Installs the recorder and forgets what was recorded.
    static void Install()
    {
        RegisterScriptingInternalCall("DazazEngine.Gizmos::INTERNAL_CALL_DrawLine", &GizmoRecord::Line);
        RegisterScriptingInternalCall("DazazEngine.Gizmos::INTERNAL_set_color", &GizmoRecord::Color);
        lines.clear();
        colors.clear();
    }
};
