#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/SeekerModifier.h"

// How the tangent between two corner circles runs: on the same side of both
// (right or left) or crossing between them.
enum class TangentKind : int32_t
{
    SameSideRight = 1,
    CrossRightToLeft = 2,
    CrossLeftToRight = 4,
    SameSideLeft = 8,
};
void DefineClass(ro2ded::ClassBuilder<TangentKind>& c);

// Rounds a path for an agent with a turning radius: each inner corner
// becomes an arc of a circle about it, consecutive arcs joined along their
// circles' tangents, in the XZ plane. Radii shrink where corners are too
// close for the tangents to exist.
struct CornerRoundingModifier : Pathfinding::ModifierComponent
{
    typedef System::Collections::Generic::List<DazazEngine::Vector3> PointList;
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kShrink = 0.99f;
    static constexpr int32_t kInitialPoints = 10;
    static constexpr float kDrawStep = 0.03141593f;

    float Radius = 1.0f;
    float Detail = 10.0f;
    System::ArrayOf<float>* radii = System::ArrayOf<float>::New(kInitialPoints);
    System::ArrayOf<float>* arcStart = System::ArrayOf<float>::New(kInitialPoints);
    System::ArrayOf<float>* arcEnd = System::ArrayOf<float>::New(kInitialPoints);
    System::ArrayOf<bool>* arcAscending = System::ArrayOf<bool>::New(kInitialPoints);

    int32_t GetOrderOwn() { return 41; }
    void ApplyToPath(Pathfinding::Path* path);
    PointList* FitArcs(PointList* vs);

    static bool InnerTangent(DazazEngine::Vector3 p1, DazazEngine::Vector3 p2, float r1, float r2, float& alpha,
                             float& sigma);
    static bool OuterTangent(DazazEngine::Vector3 p1, DazazEngine::Vector3 p2, float r1, float r2, float& alpha,
                             float& sigma);
    static TangentKind ClassifyCorner(DazazEngine::Vector3 p1, DazazEngine::Vector3 p2, DazazEngine::Vector3 p3,
                                      DazazEngine::Vector3 p4);
    static TangentKind ClassifyEnd(DazazEngine::Vector3 p1, DazazEngine::Vector3 p2, DazazEngine::Vector3 p3);
    static void DrawArc(DazazEngine::Vector3 centre, float radius, DazazEngine::Color colour, float start, float end);

    static void DefineClass(ro2ded::ClassBuilder<CornerRoundingModifier>& c);
};
