#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/SeekerModifier.h"

namespace Pathfinding
{
// Replaces a finished path's points by a smoother list: subdivided and
// relaxed, Bezier curves, corners offset outward, or a sampled Hermite
// curve. Order 50: after the seeker's endpoint modifier.
struct SimpleSmoothModifier : ModifierComponent
{
    typedef System::Collections::Generic::List<DazazEngine::Vector3> PointList;

    enum SmoothType : int32_t
    {
        Simple = 0,
        Bezier = 1,
        OffsetSimple = 2,
        Curved = 3,
    };

    int32_t smoothType = Simple;
    int32_t subdivisions = 2;
    int32_t iterations = 2;
    float strength = 0.5f;
    bool uniformLength = true;
    float maxSegmentLength = 2.0f;
    float bezierTangentLength = 0.4f;
    float offset = 0.2f;
    float factor = 0.1f;

    int32_t GetOrderOwn() { return 50; }
    void ApplyOwn(Path* path);
    void OnBeforeSerialize() {}
    // Stored settings that are no mode or no number take their defaults,
    // with a line naming the field.
    void OnAfterDeserialize();
    // Each returns the list it was given when there is nothing to do, else
    // a new pooled list; the input is never changed.
    PointList* SmoothSimple(PointList* path);
    PointList* SmoothBezier(PointList* path);
    PointList* SmoothOffsetSimple(PointList* path);
    PointList* SmoothCurved(PointList* path);
    static DazazEngine::Vector3 HermitePoint(DazazEngine::Vector3 p0, DazazEngine::Vector3 p1, DazazEngine::Vector3 m0,
                                             DazazEngine::Vector3 m1, float t);

    static void DefineClass(ro2ded::ClassBuilder<SimpleSmoothModifier>& c);
};
} // namespace Pathfinding
