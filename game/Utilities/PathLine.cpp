/*
 * Turns a list of transforms into the vertex positions of a line renderer.
 */
#include "game/Utilities/PathLine.h"

#include "managed/engine/LineRenderer.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/UILive.h"

using DazazEngine::Vector3;
using uitoolkit_live::Live;

void PathLine::Refresh()
{
    // A null list counts as empty, which leaves the line with zero positions.
    const int32_t count = points == nullptr ? 0 : points->get_Count();
    positions = System::ArrayOf<Vector3>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        // A point that is gone still fills its slot, so later points keep their index.
        DazazEngine::Transform* point = points->get_Item(i);
        (*positions)[i] = Live(point) ? point->TransformGetPosition() : Vector3{0.0f, 0.0f, 0.0f};
    }
    if (line == nullptr)
        ro2ded::RaiseNullReferenceException();
    // The count goes first, so the line has room for the whole array when it arrives.
    line->set_numPositions(count);
    line->SetPositions(positions);
}

// Drops the references only; the renderer is not told, so it keeps the positions it was last
// given.
void PathLine::Clear()
{
    line = nullptr;
    points = nullptr;
    positions = nullptr;
}

void PathLine::DefineClass(ro2ded::ClassBuilder<PathLine>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PathLine")
        .Constructor<>()
        .Field("line", &PathLine::line)
        .Field("points", &PathLine::points)
        .Field("positions", &PathLine::positions)
        .Method("Refresh", &PathLine::Refresh)
        .Method("Clear", &PathLine::Clear);
}
