/*
 * Rounds the corners of a path into arcs in the XZ plane. For every inner point ApplyOwn sets up
 * the corner in statics, lets both constructors prepare, collects their candidate turns and has
 * EvaluateTurns draw the cheapest into the output. A Turn carries only a length and an id; the
 * angles needed to draw it stay in the constructor that proposed it, so it must be drawn before
 * the next corner is prepared. Drawing can change the heading at the corner, and the circles are
 * then rebuilt before they are used again.
 */
#include "plugins/pathfinding/AdvancedSmooth.h"

#include <cmath>

#include "managed/engine/Debug.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kHalfPi = kPi / 2.0;
// Puts impossible combinations behind any possible one.
constexpr double kImpossibleTurn = 10000000.0;
const Vector3 kUp{0, 1, 0};

// Angle at a circle's centre between the direction to an outside point and the point where a
// tangent from there touches the circle. With radius 1 and distance 2 it is 90 - 30 = 60 degrees.
// The distance must not be less than the radius, or asin has no result, so callers test that
// first.
double SideOffset(double radius, double distance)
{
    return kHalfPi - std::asin(radius / distance);
}
} // namespace

float Turn::GetScore() const
{
    return length * constructor->factorBias + constructor->constantBias;
}

int32_t Turn::CompareTo(Turn other) const
{
    const float mine = GetScore();
    const float theirs = other.GetScore();
    if (theirs > mine)
        return -1;
    if (theirs < mine)
        return 1;
    return 0;
}

void Turn::GetPath(System::Collections::Generic::List<Vector3>* output)
{
    ro2ded::NullCheck(constructor)->EmitTurn(*this, output);
}

void TurnConstructor::SetupCorner(int32_t i, System::ArrayOf<Vector3>* points)
{
    currentPoint = points->At(i);
    prevPoint = points->At(i - 1);
    nextPoint = points->At(i + 1);
    prevPoint.y = currentPoint.y;
    nextPoint.y = currentPoint.y;
    // The tangent the path left the last corner with becomes the incoming one, including any
    // change a drawn arc made to it. At the first corner this is a leftover that StartTurns does
    // not read.
    inTangent = outTangent;
    outTangent = Vector3::Vector3NormalizeOf(Vector3::Vector3NormalizeOf(nextPoint - currentPoint) -
                                             Vector3::Vector3NormalizeOf(prevPoint - currentPoint));
    prevNormal = normal;
    normal = Vector3::Vector3NormalizeOf(Vector3::Vector3Cross(outTangent, kUp));
}

// Adds points every 3.6 degrees from a, then b itself, so the arc ends exactly on its target
// whatever the step leaves over: 0 to 10 degrees gives 0, 3.6, 7.2 and 10. Clockwise here means a
// growing atan2(z, x) angle. Equal angles add the end point alone.
void TurnConstructor::AppendArc(double a, double b, bool clockwise, Vector3 centre, PointList* output, float radius)
{
    const double step = kTwoPi / 100.0;
    if (clockwise)
    {
        // Brings b into the single turn above a, as callers pass sums that may lie outside it.
        // From 350 to 10 degrees b becomes 370, a sweep of 20.
        while (b > a + kTwoPi)
            b -= kTwoPi;
        while (b < a)
            b += kTwoPi;
        for (double angle = a; angle < b; angle += step)
            output->Add(centre + AngleToVector(angle) * radius);
    }
    else
    {
        while (b < a - kTwoPi)
            b += kTwoPi;
        while (b > a)
            b -= kTwoPi;
        for (double angle = a; angle > b; angle -= step)
            output->Add(centre + AngleToVector(angle) * radius);
    }
    output->Add(centre + AngleToVector(b) * radius);
}

// The result lies from 0 to a full turn inclusive; -90 degrees becomes 270. The sweep helpers rely
// on it to turn a difference of angles into a distance in their own direction.
double TurnConstructor::WrapAngle(double a)
{
    while (a < 0.0)
        a += kTwoPi;
    while (a > kTwoPi)
        a -= kTwoPi;
    return a;
}

double TurnConstructor::Atan2XZ(Vector3 v)
{
    return std::atan2(static_cast<double>(v.z), static_cast<double>(v.x));
}

Vector3 TurnConstructor::AngleToVector(double a)
{
    return Vector3{static_cast<float>(std::cos(a)), 0.0f, static_cast<float>(std::sin(a))};
}

void TurnConstructor::DrawArcDebug(Vector3 centre, double startAngle, double endAngle, double radius)
{
    while (endAngle < startAngle)
        endAngle += kTwoPi;
    const double step = kTwoPi / 100.0;
    const float r = static_cast<float>(radius);
    const DazazEngine::Color white{1, 1, 1, 1};
    Vector3 previous = centre + AngleToVector(startAngle) * r;
    for (double angle = startAngle + step; angle < endAngle; angle += step)
    {
        const Vector3 next = centre + AngleToVector(angle) * r;
        DazazEngine::Debug::DebugDrawLine(previous, next, white);
        previous = next;
    }
    DazazEngine::Debug::DebugDrawLine(previous, centre + AngleToVector(endAngle) * r, white);
}

void TurnConstructor::DrawCircleDebug(Vector3 centre, double radius, DazazEngine::Color colour)
{
    const double step = kTwoPi / 100.0;
    const float r = static_cast<float>(radius);
    // Starting one step before 0 lets the 100 lines close the circle: the last one ends at 356.4
    // degrees, where the first began.
    Vector3 previous = centre + AngleToVector(-step) * r;
    for (int32_t i = 0; i < 100; ++i)
    {
        const Vector3 next = centre + AngleToVector(step * i) * r;
        DazazEngine::Debug::DebugDrawLine(previous, next, colour);
        previous = next;
    }
}

// Finds the circle that passes through both corners and follows inTangent at the previous one. Its
// centre lies on the normal there and on the perpendicular bisector between the corners. From (0,
// 0, 0) heading +x to (2, 0, 2) the centre is (0, 0, 2), the radius 2 and the length a quarter
// circle, about 3.14.
void SingleArcTurn::CornerTurnsOwn(TurnList* turns)
{
    const Vector3 dir1 = Vector3::Vector3Cross(inTangent, kUp);
    const Vector3 mid = prevPoint + (currentPoint - prevPoint) * 0.5f;
    const Vector3 dir2 = Vector3::Vector3Cross(currentPoint - prevPoint, kUp);
    bool intersects = false;
    circleCenter = VectorMath::LineDirIntersectionPointXZ(prevPoint, dir1, mid, dir2, intersects);
    // An incoming tangent that already points at the corner makes the two lines parallel; there is
    // then no circle and no proposal.
    if (!intersects)
        return;
    startAngle = Atan2XZ(prevPoint - circleCenter);
    endAngle = Atan2XZ(currentPoint - circleCenter);
    clockwise = !VectorMath::RightOrColinearXZ(circleCenter, prevPoint, prevPoint + inTangent);
    const double sweep = clockwise ? ClockwiseSweep(startAngle, endAngle) : CounterClockwiseSweep(startAngle, endAngle);
    const double radius = Vector3::Vector3LengthOf(circleCenter - currentPoint);
    turns->Add(Turn(static_cast<float>(ArcLength(sweep, radius)), 0, this));
}

void SingleArcTurn::EmitTurnOwn(Turn, PointList* output)
{
    AppendArc(startAngle, endAngle, clockwise, circleCenter, output,
              Vector3::Vector3LengthOf(circleCenter - currentPoint));
    // The arc sets its own heading at its end, perpendicular to the radius. Both vectors go to the
    // shared statics with normal again the cross product of outTangent and up; the flip for the
    // other direction has to change both to keep that.
    normal = Vector3::Vector3NormalizeOf(currentPoint - circleCenter);
    outTangent = Vector3::Vector3NormalizeOf(Vector3::Vector3Cross(normal, kUp));
    normal = -normal;
    if (!clockwise)
    {
        outTangent = -outTangent;
        normal = -normal;
    }
    tangentChanged = true;
}

// Saves the last corner's circles as the previous ones before computing new ones; the other order
// would lose them. SetupCorner must have run, as the centres use the new normal.
void FixedRadiusTurn::PrepareOwn(int32_t, System::ArrayOf<Vector3>*)
{
    prevRightCenter = rightCenter;
    prevLeftCenter = leftCenter;
    prevLeftAngle = leftAngle;
    prevRightAngle = rightAngle;
    OnTangentChangedOwn();
}

// The corner lies on both circles, on opposite sides as seen from their centres, hence the half
// turn between the angles. At the origin heading +x with radius 1, the right centre is (0, 0, 1)
// at -90 degrees and the left one (0, 0, -1) at 90.
void FixedRadiusTurn::OnTangentChangedOwn()
{
    rightCenter = currentPoint + normal * turningRadius;
    leftCenter = currentPoint - normal * turningRadius;
    rightAngle = Atan2XZ(currentPoint - rightCenter);
    leftAngle = rightAngle + kPi;
}

// Joins the first path point to the first corner's circles by a tangent. A point inside a circle
// has no tangent, so that side is not offered; with neither side the list stays empty. The lengths
// are sweeps in radians, compared only with each other, since SingleArcTurn offers no start turns.
void FixedRadiusTurn::StartTurnsOwn(TurnList* turns)
{
    const double r = turningRadius;
    bool haveRight = false, haveLeft = false;
    double rightLength = 0.0, leftLength = 0.0;
    double d = Vector3::Vector3LengthOf(prevPoint - rightCenter);
    if (d < r)
        rightTangentAngle = 0.0;
    else
    {
        // Of the two tangents from the point, the sign picks the one that meets the circle in its
        // direction of travel; the left circle runs the other way and subtracts.
        rightTangentAngle = Atan2XZ(prevPoint - rightCenter) + SideOffset(r, d);
        rightLength = ClockwiseSweep(rightTangentAngle, rightAngle);
        haveRight = true;
    }
    d = Vector3::Vector3LengthOf(prevPoint - leftCenter);
    if (d < r)
        leftTangentAngle = 0.0;
    else
    {
        leftTangentAngle = Atan2XZ(prevPoint - leftCenter) - SideOffset(r, d);
        leftLength = CounterClockwiseSweep(leftTangentAngle, leftAngle);
        haveLeft = true;
    }
    if (haveRight)
        turns->Add(Turn(static_cast<float>(rightLength), 0, this));
    if (haveLeft)
        turns->Add(Turn(static_cast<float>(leftLength), 1, this));
}

// Mirror of the start turns: the path leaves the circle at the tangent through nextPoint, so the
// signs are swapped. It overwrites the tangent angles of StartTurnsOwn, so a start turn must
// already be drawn, which matters on a path of three points.
void FixedRadiusTurn::EndTurnsOwn(TurnList* turns)
{
    const double r = turningRadius;
    double d = Vector3::Vector3LengthOf(nextPoint - rightCenter);
    if (d >= r)
    {
        rightTangentAngle = Atan2XZ(nextPoint - rightCenter) - SideOffset(r, d);
        turns->Add(Turn(static_cast<float>(WrapAngle(rightTangentAngle - rightAngle)), 6, this));
    }
    d = Vector3::Vector3LengthOf(nextPoint - leftCenter);
    if (d >= r)
    {
        leftTangentAngle = Atan2XZ(nextPoint - leftCenter) + SideOffset(r, d);
        turns->Add(Turn(static_cast<float>(WrapAngle(leftAngle - leftTangentAngle)), 7, this));
    }
}

// Proposes four ways from the previous corner to this one. In the names the first side is the
// circle at the previous corner, the second the one here. Equal sides are joined by an outer
// tangent, different sides by an inner one that crosses the line of centres.
void FixedRadiusTurn::CornerTurnsOwn(TurnList* turns)
{
    const double r = turningRadius;
    const float rf = turningRadius;
    auto at = [rf](Vector3 centre, double angle) { return centre + AngleToVector(angle) * rf; };

    dirRightRight = Atan2XZ(rightCenter - prevRightCenter);
    dirLeftLeft = Atan2XZ(leftCenter - prevLeftCenter);
    dirRightLeft = Atan2XZ(leftCenter - prevRightCenter);
    dirLeftRight = Atan2XZ(rightCenter - prevLeftCenter);
    const double dRL = Vector3::Vector3LengthOf(leftCenter - prevRightCenter);
    const double dLR = Vector3::Vector3LengthOf(rightCenter - prevLeftCenter);
    // Overlapping circles have no inner tangent.
    const bool noRL = 2.0 * r > dRL;
    const bool noLR = 2.0 * r > dLR;
    // An inner tangent of two equal circles has the geometry of a tangent to one circle of twice
    // the radius. Centres 4 apart with radius 1 give asin(0.5), so an offset of 60 degrees.
    offsetRightLeft = noRL ? 0.0 : SideOffset(2.0 * r, dRL);
    offsetLeftRight = noLR ? 0.0 : SideOffset(2.0 * r, dLR);

    lengthRightRight = ClockwiseSweep(prevRightAngle, dirRightRight - kHalfPi);
    lengthRightLeft = ClockwiseSweep(prevRightAngle, dirRightLeft - offsetRightLeft);
    lengthLeftRight = CounterClockwiseSweep(prevLeftAngle, dirLeftRight + offsetLeftRight);
    lengthLeftLeft = CounterClockwiseSweep(prevLeftAngle, dirLeftLeft + kHalfPi);

    lengthRightRight += ClockwiseSweep(dirRightRight - kHalfPi, rightAngle);
    lengthRightLeft += CounterClockwiseSweep(dirRightLeft + offsetRightLeft, leftAngle);
    lengthLeftRight += ClockwiseSweep(dirLeftRight - offsetLeftRight, rightAngle);
    lengthLeftLeft += CounterClockwiseSweep(dirLeftLeft + kHalfPi, leftAngle);

    lengthRightRight *= r;
    lengthRightLeft *= r;
    lengthLeftRight *= r;
    lengthLeftLeft *= r;

    lengthRightRight += Vector3::Vector3LengthOf(at(rightCenter, dirRightRight - kHalfPi) -
                                                 at(prevRightCenter, dirRightRight - kHalfPi));
    // On an inner tangent the radii at the two touching points face opposite ways, hence the added
    // half turn on the second circle.
    lengthRightLeft += Vector3::Vector3LengthOf(at(leftCenter, dirRightLeft - offsetRightLeft + kPi) -
                                                at(prevRightCenter, dirRightLeft - offsetRightLeft));
    lengthLeftRight += Vector3::Vector3LengthOf(at(rightCenter, dirLeftRight + offsetLeftRight + kPi) -
                                                at(prevLeftCenter, dirLeftRight + offsetLeftRight));
    lengthLeftLeft +=
        Vector3::Vector3LengthOf(at(leftCenter, dirLeftLeft + kHalfPi) - at(prevLeftCenter, dirLeftLeft + kHalfPi));
    if (noRL)
        lengthRightLeft += kImpossibleTurn;
    if (noLR)
        lengthLeftRight += kImpossibleTurn;

    // The ids must match the cases in EmitTurnOwn: 0 and 1 are start turns, 2 to 5 corner turns, 6
    // and 7 end turns.
    turns->Add(Turn(static_cast<float>(lengthRightRight), 2, this));
    turns->Add(Turn(static_cast<float>(lengthRightLeft), 3, this));
    turns->Add(Turn(static_cast<float>(lengthLeftRight), 4, this));
    turns->Add(Turn(static_cast<float>(lengthLeftLeft), 5, this));
}

// Uses the angles left by the method that proposed the turn. Where two arcs are drawn, the
// straight piece needs no points of its own: it is the gap between the last point of one and the
// first of the next.
void FixedRadiusTurn::EmitTurnOwn(Turn turn, PointList* output)
{
    const float r = turningRadius;
    switch (turn.id)
    {
    case 0:
        AppendArc(rightTangentAngle, rightAngle, true, rightCenter, output, r);
        break;
    case 1:
        AppendArc(leftTangentAngle, leftAngle, false, leftCenter, output, r);
        break;
    case 2:
        AppendArc(prevRightAngle, dirRightRight - kHalfPi, true, prevRightCenter, output, r);
        AppendArc(dirRightRight - kHalfPi, rightAngle, true, rightCenter, output, r);
        break;
    case 3:
        AppendArc(prevRightAngle, dirRightLeft - offsetRightLeft, true, prevRightCenter, output, r);
        AppendArc(dirRightLeft - offsetRightLeft + kPi, leftAngle, false, leftCenter, output, r);
        break;
    case 4:
        AppendArc(prevLeftAngle, dirLeftRight + offsetLeftRight, false, prevLeftCenter, output, r);
        AppendArc(dirLeftRight + offsetLeftRight + kPi, rightAngle, true, rightCenter, output, r);
        break;
    case 5:
        AppendArc(prevLeftAngle, dirLeftLeft + kHalfPi, false, prevLeftCenter, output, r);
        AppendArc(dirLeftLeft + kHalfPi, leftAngle, false, leftCenter, output, r);
        break;
    case 6:
        AppendArc(rightAngle, rightTangentAngle, true, rightCenter, output, r);
        break;
    case 7:
        AppendArc(leftAngle, leftTangentAngle, false, leftCenter, output, r);
        break;
    default:
        break;
    }
}

AdvancedSmooth::AdvancedSmooth()
    : primaryTurnConstructor(ro2ded::New<FixedRadiusTurn>()), secondaryTurnConstructor(ro2ded::New<SingleArcTurn>())
{
}

void AdvancedSmooth::ApplyOwn(Path* path)
{
    if (path->vectorPath == nullptr)
        return;
    System::ArrayOf<Vector3>* points = path->vectorPath->ToArray();
    const int32_t count = points->get_Length();
    if (count < 3)
        return;
    TurnConstructor::PointList* out = ListPool<Vector3>::Claim();
    out->Add(points->At(0));
    // The constructors read the radius from the static, so it is written on every run; another
    // component may have left its own there.
    TurnConstructor::turningRadius = turningRadius;
    TurnConstructor* primary = primaryTurnConstructor;
    TurnConstructor* secondary = secondaryTurnConstructor;
    for (int32_t i = 1; i + 1 < count; ++i)
    {
        auto* turns = ro2ded::New<TurnConstructor::TurnList>();
        // The corner must be set up before the constructors prepare from it. The flag is cleared
        // after that, so only a turn drawn at this corner can raise it.
        TurnConstructor::SetupCorner(i, points);
        primary->Prepare(i, points);
        secondary->Prepare(i, points);
        TurnConstructor::FinishPrepare();
        if (i == 1)
        {
            primary->StartTurns(turns);
            secondary->StartTurns(turns);
        }
        else
        {
            primary->CornerTurns(turns);
            secondary->CornerTurns(turns);
        }
        // Draws the turn into the corner before the end turns are built, because they reuse its
        // angle fields and start from a normal it may change. With three points the only corner
        // gets a start and an end turn. Elsewhere the second call finds an empty list.
        EvaluateTurns(turns, out);
        if (i == count - 2)
        {
            primary->EndTurns(turns);
            secondary->EndTurns(turns);
        }
        EvaluateTurns(turns, out);
    }
    out->Add(points->At(count - 1));
    path->ReturnVectorPath();
    path->SetVectorPath(out);
}

// Draws the first turn after sorting, the one with the lowest score, and empties the list for
// reuse. With no turns nothing is drawn and the corner gets no points from this call.
void AdvancedSmooth::EvaluateTurns(TurnConstructor::TurnList* turns, TurnConstructor::PointList* output)
{
    turns->Sort();
    if (turns->get_Count() > 0)
        turns->At(0).GetPath(output);
    turns->Clear();
    if (TurnConstructor::tangentChanged)
    {
        primaryTurnConstructor->OnTangentChanged();
        secondaryTurnConstructor->OnTangentChanged();
    }
}

void Turn::DefineClass(ro2ded::ClassBuilder<Turn>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "Turn")
        .Field("length", &Turn::length, ro2ded::kFieldPublic)
        .Field("id", &Turn::id, ro2ded::kFieldPublic)
        .Field("constructor", &Turn::constructor, ro2ded::kFieldPublic)
        .Constructor<>()
        .Constructor<float, int32_t, TurnConstructor*>()
        .Method("GetScore", &Turn::GetScore)
        .Method("CompareTo", &Turn::CompareTo)
        .Method("op_LessThan", &Turn::LessThan)
        .Method("op_GreaterThan", &Turn::GreaterThan)
        .Method("GetPath", &Turn::GetPath);
}

// Prepare and EmitTurn are abstract and have to be overridden; the other slots default to doing
// nothing, so a constructor overrides just the kinds of turn it offers.
void TurnConstructor::DefineClass(ro2ded::ClassBuilder<TurnConstructor>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "TurnConstructor")
        .Abstract()
        .Field("constantBias", &TurnConstructor::constantBias)
        .Field("factorBias", &TurnConstructor::factorBias)
        .AbstractMethod("Prepare", PrepareSlot)
        .Virtual("OnTangentChanged", OnTangentChangedSlot, &TurnConstructor::NoTangentChange)
        .Virtual("StartTurns", StartTurnsSlot, &TurnConstructor::NoTurns)
        .Virtual("EndTurns", EndTurnsSlot, &TurnConstructor::NoTurns)
        .Virtual("CornerTurns", CornerTurnsSlot, &TurnConstructor::NoTurns)
        .AbstractMethod("EmitTurn", EmitTurnSlot)
        .Method("SetupCorner", &TurnConstructor::SetupCorner)
        .Method("FinishPrepare", &TurnConstructor::FinishPrepare)
        .Method("AppendArc", &TurnConstructor::AppendArc)
        .Method("ClockwiseSweep", &TurnConstructor::ClockwiseSweep)
        .Method("CounterClockwiseSweep", &TurnConstructor::CounterClockwiseSweep)
        .Method("WrapAngle", &TurnConstructor::WrapAngle)
        .Method("ArcLength", &TurnConstructor::ArcLength)
        .Method("ToDegrees", &TurnConstructor::ToDegrees)
        .Method("Atan2XZ", &TurnConstructor::Atan2XZ)
        .Method("AngleToVector", &TurnConstructor::AngleToVector)
        .Method("DrawArcDebug", &TurnConstructor::DrawArcDebug)
        .Method("DrawCircleDebug", &TurnConstructor::DrawCircleDebug);
}

void SingleArcTurn::DefineClass(ro2ded::ClassBuilder<SingleArcTurn>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "SingleArcTurn")
        .Parent<TurnConstructor>()
        .Field("circleCenter", &SingleArcTurn::circleCenter)
        .Field("startAngle", &SingleArcTurn::startAngle)
        .Field("endAngle", &SingleArcTurn::endAngle)
        .Field("clockwise", &SingleArcTurn::clockwise)
        .Constructor<>()
        .Override(PrepareSlot, &SingleArcTurn::PrepareOwn)
        .Override(CornerTurnsSlot, &SingleArcTurn::CornerTurnsOwn)
        .Override(EmitTurnSlot, &SingleArcTurn::EmitTurnOwn);
}

void FixedRadiusTurn::DefineClass(ro2ded::ClassBuilder<FixedRadiusTurn>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "FixedRadiusTurn")
        .Parent<TurnConstructor>()
        .Field("prevRightCenter", &FixedRadiusTurn::prevRightCenter)
        .Field("prevLeftCenter", &FixedRadiusTurn::prevLeftCenter)
        .Field("rightCenter", &FixedRadiusTurn::rightCenter)
        .Field("leftCenter", &FixedRadiusTurn::leftCenter)
        .Field("rightAngle", &FixedRadiusTurn::rightAngle)
        .Field("leftAngle", &FixedRadiusTurn::leftAngle)
        .Field("prevLeftAngle", &FixedRadiusTurn::prevLeftAngle)
        .Field("prevRightAngle", &FixedRadiusTurn::prevRightAngle)
        .Field("leftTangentAngle", &FixedRadiusTurn::leftTangentAngle)
        .Field("rightTangentAngle", &FixedRadiusTurn::rightTangentAngle)
        .Field("lengthRightRight", &FixedRadiusTurn::lengthRightRight)
        .Field("lengthRightLeft", &FixedRadiusTurn::lengthRightLeft)
        .Field("lengthLeftRight", &FixedRadiusTurn::lengthLeftRight)
        .Field("lengthLeftLeft", &FixedRadiusTurn::lengthLeftLeft)
        .Field("offsetRightLeft", &FixedRadiusTurn::offsetRightLeft)
        .Field("offsetLeftRight", &FixedRadiusTurn::offsetLeftRight)
        .Field("dirRightRight", &FixedRadiusTurn::dirRightRight)
        .Field("dirLeftLeft", &FixedRadiusTurn::dirLeftLeft)
        .Field("dirRightLeft", &FixedRadiusTurn::dirRightLeft)
        .Field("dirLeftRight", &FixedRadiusTurn::dirLeftRight)
        .Constructor<>()
        .Override(PrepareSlot, &FixedRadiusTurn::PrepareOwn)
        .Override(OnTangentChangedSlot, &FixedRadiusTurn::OnTangentChangedOwn)
        .Override(StartTurnsSlot, &FixedRadiusTurn::StartTurnsOwn)
        .Override(EndTurnsSlot, &FixedRadiusTurn::EndTurnsOwn)
        .Override(CornerTurnsSlot, &FixedRadiusTurn::CornerTurnsOwn)
        .Override(EmitTurnSlot, &FixedRadiusTurn::EmitTurnOwn);
}

void AdvancedSmooth::DefineClass(ro2ded::ClassBuilder<AdvancedSmooth>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "AdvancedSmooth")
        .Parent<ModifierComponent>()
        .Field("turningRadius", &AdvancedSmooth::turningRadius)
        .Field("primaryTurnConstructor", &AdvancedSmooth::primaryTurnConstructor)
        .Field("secondaryTurnConstructor", &AdvancedSmooth::secondaryTurnConstructor)
        .Constructor<>()
        .Method("EvaluateTurns", &AdvancedSmooth::EvaluateTurns)
        .Override(ISeekerModifier::GetOrderSlot, &AdvancedSmooth::GetOrderOwn)
        .Override(ISeekerModifier::ApplySlot, &AdvancedSmooth::ApplyOwn);
}
} // namespace Pathfinding
