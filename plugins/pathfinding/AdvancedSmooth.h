/*
 * Declares the corner smoother and the two turn constructors it chooses between. A Turn is a small
 * value that can be sorted by score and leads back to the constructor that made it, which draws
 * it. The constructors hold the geometry of the corner at hand, partly in statics they share and
 * partly in their own fields, so proposing and drawing have to alternate corner by corner. Virtual
 * calls go through the slots, for which DefineClass registers each type's overrides.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/pathfinding/SeekerModifier.h"

namespace Pathfinding
{
struct TurnConstructor;

// One candidate way round a corner, scored by its constructor's biases.
struct Turn
{
    // World units for corner turns but radians for start and end turns; the two kinds never meet
    // in one sort.
    float length = 0.0f;
    // Has a meaning only to the constructor that issued it; both use id 0.
    int32_t id = 0;
    TurnConstructor* constructor = nullptr;

    Turn() = default;
    Turn(float length_, int32_t id_, TurnConstructor* constructor_)
        : length(length_), id(id_), constructor(constructor_)
    {
    }

    float GetScore() const;
    int32_t CompareTo(Turn other) const;
    bool operator<(const Turn& other) const { return GetScore() < other.GetScore(); }
    bool operator>(const Turn& other) const { return GetScore() > other.GetScore(); }
    static bool LessThan(Turn a, Turn b) { return a < b; }
    static bool GreaterThan(Turn a, Turn b) { return a > b; }
    void GetPath(System::Collections::Generic::List<DazazEngine::Vector3>* output);

    static void DefineClass(ro2ded::ClassBuilder<Turn>& c);
};

// Proposes turns at each corner of a path and draws the winning one. The
// corner being processed lives in process-wide statics: one smoothing runs
// at a time.
struct TurnConstructor : System::Object
{
    typedef System::Collections::Generic::List<Turn> TurnList;
    typedef System::Collections::Generic::List<DazazEngine::Vector3> PointList;

    // A score is length * factorBias + constantBias, and the lowest wins. Length 10 with a factor
    // of 1.5 and a constant of 2 scores 17; the defaults leave the length as it is.
    float constantBias = 0.0f;
    float factorBias = 1.0f;

    // Overwritten from the component's field of the same name whenever a path is smoothed, so a
    // value set here directly does not last.
    static inline float turningRadius = 1.0f;
    static inline DazazEngine::Vector3 prevPoint{0, 0, 0};
    static inline DazazEngine::Vector3 currentPoint{0, 0, 0};
    static inline DazazEngine::Vector3 nextPoint{0, 0, 0};
    static inline DazazEngine::Vector3 inTangent{0, 0, 0};
    static inline DazazEngine::Vector3 outTangent{0, 0, 0};
    // Kept equal to the cross product of outTangent and up, whether SetupCorner or a drawn arc
    // sets it; the right circle lies on its positive side.
    static inline DazazEngine::Vector3 normal{0, 0, 0};
    static inline DazazEngine::Vector3 prevNormal{0, 0, 0};
    // Raised by a turn that alters outTangent and normal while being drawn; EvaluateTurns then has
    // the circles rebuilt.
    static inline bool tangentChanged = false;

    // The methods below dispatch through these slots, so an implementation takes effect only when
    // its DefineClass registers it as an override.
    static inline ro2ded::VirtualSlot<void(int32_t, System::ArrayOf<DazazEngine::Vector3>*)> PrepareSlot;
    static inline ro2ded::VirtualSlot<void()> OnTangentChangedSlot;
    static inline ro2ded::VirtualSlot<void(TurnList*)> StartTurnsSlot;
    static inline ro2ded::VirtualSlot<void(TurnList*)> EndTurnsSlot;
    static inline ro2ded::VirtualSlot<void(TurnList*)> CornerTurnsSlot;
    static inline ro2ded::VirtualSlot<void(Turn, PointList*)> EmitTurnSlot;
    void Prepare(int32_t i, System::ArrayOf<DazazEngine::Vector3>* points) { PrepareSlot(this, i, points); }
    void OnTangentChanged() { OnTangentChangedSlot(this); }
    void StartTurns(TurnList* turns) { StartTurnsSlot(this, turns); }
    void EndTurns(TurnList* turns) { EndTurnsSlot(this, turns); }
    void CornerTurns(TurnList* turns) { CornerTurnsSlot(this, turns); }
    void EmitTurn(Turn turn, PointList* output) { EmitTurnSlot(this, turn, output); }
    void NoTangentChange() {}
    void NoTurns(TurnList*) {}

    static void SetupCorner(int32_t i, System::ArrayOf<DazazEngine::Vector3>* points);
    static void FinishPrepare() { tangentChanged = false; }
    static void AppendArc(double startAngle, double endAngle, bool clockwise, DazazEngine::Vector3 centre,
                          PointList* output, float radius);
    // Angle covered going from one angle to another with growing values; 350 to 10 degrees is 20
    // here and 340 in the counter-clockwise version.
    static double ClockwiseSweep(double from, double to) { return WrapAngle(to - from); }
    static double CounterClockwiseSweep(double from, double to) { return WrapAngle(from - to); }
    static double WrapAngle(double a);
    static double ArcLength(double angle, double radius) { return angle * radius; }
    static double ToDegrees(double a) { return a * 57.29578; }
    static double Atan2XZ(DazazEngine::Vector3 v);
    static DazazEngine::Vector3 AngleToVector(double a);
    static void DrawArcDebug(DazazEngine::Vector3 centre, double startAngle, double endAngle, double radius);
    static void DrawCircleDebug(DazazEngine::Vector3 centre, double radius, DazazEngine::Color colour);

    static void DefineClass(ro2ded::ClassBuilder<TurnConstructor>& c);
};

// One arc of free radius from the previous corner into this one.
struct SingleArcTurn : TurnConstructor
{
    DazazEngine::Vector3 circleCenter{0, 0, 0};
    double startAngle = 0.0;
    double endAngle = 0.0;
    bool clockwise = false;

    void PrepareOwn(int32_t, System::ArrayOf<DazazEngine::Vector3>*) {}
    void CornerTurnsOwn(TurnList* turns);
    void EmitTurnOwn(Turn turn, PointList* output);

    static void DefineClass(ro2ded::ClassBuilder<SingleArcTurn>& c);
};

// Two circles of the turning radius beside every corner (right followed
// clockwise, left counter-clockwise), joined corner to corner by tangents.
struct FixedRadiusTurn : TurnConstructor
{
    DazazEngine::Vector3 prevRightCenter{0, 0, 0};
    DazazEngine::Vector3 prevLeftCenter{0, 0, 0};
    DazazEngine::Vector3 rightCenter{0, 0, 0};
    DazazEngine::Vector3 leftCenter{0, 0, 0};
    // Angle at which the corner lies on each circle. leftAngle is half a turn more and may pass
    // pi; the sweeps wrap it.
    double rightAngle = 0.0;
    double leftAngle = 0.0;
    double prevLeftAngle = 0.0;
    double prevRightAngle = 0.0;
    // Shared by start and end turns, so a start turn must be drawn before end turns are proposed.
    double leftTangentAngle = 0.0;
    double rightTangentAngle = 0.0;
    double lengthRightRight = 0.0;
    double lengthRightLeft = 0.0;
    double lengthLeftRight = 0.0;
    double lengthLeftLeft = 0.0;
    double offsetRightLeft = 0.0;
    double offsetLeftRight = 0.0;
    double dirRightRight = 0.0;
    double dirLeftLeft = 0.0;
    double dirRightLeft = 0.0;
    double dirLeftRight = 0.0;

    void PrepareOwn(int32_t i, System::ArrayOf<DazazEngine::Vector3>* points);
    void OnTangentChangedOwn();
    void StartTurnsOwn(TurnList* turns);
    void EndTurnsOwn(TurnList* turns);
    void CornerTurnsOwn(TurnList* turns);
    void EmitTurnOwn(Turn turn, PointList* output);

    static void DefineClass(ro2ded::ClassBuilder<FixedRadiusTurn>& c);
};

// Replaces a path's corners by circular arcs and straight pieces: at each
// corner the cheapest turn either constructor proposes wins. Order 40.
struct AdvancedSmooth : ModifierComponent
{
    float turningRadius = 1.0f;
    FixedRadiusTurn* primaryTurnConstructor = nullptr;
    SingleArcTurn* secondaryTurnConstructor = nullptr;

    AdvancedSmooth();

    int32_t GetOrderOwn() { return 40; }
    void ApplyOwn(Path* path);
    // Empties the list it is given, so one list serves both calls at a corner.
    void EvaluateTurns(TurnConstructor::TurnList* turns, TurnConstructor::PointList* output);

    static void DefineClass(ro2ded::ClassBuilder<AdvancedSmooth>& c);
};
} // namespace Pathfinding
