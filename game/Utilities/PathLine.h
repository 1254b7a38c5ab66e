#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace DazazEngine
{
struct LineRenderer;
struct Transform;
} // namespace DazazEngine

// A polyline through a list of transforms, drawn by a line renderer. The
// game framework sets and clears all three references.
struct PathLine : System::Object
{
    DazazEngine::LineRenderer* line = nullptr;
    System::Collections::Generic::List<DazazEngine::Transform*>* points = nullptr;
    System::ArrayOf<DazazEngine::Vector3>* positions = nullptr;

    // Rebuilds the positions from the points' world positions (the origin for
    // a point that is gone) and hands them to the line.
    void Refresh();
    void Clear();

    static void DefineClass(ro2ded::ClassBuilder<PathLine>& c);
};
