/*
 * Runs the four trail variants on top of the TrailEmitter base: each decides when and where a
 * point joins the active strip, then hands over to the base tick. The plume counts seconds, the
 * other three count distance travelled since a saved position. DefineClass binds the bodies to the
 * base's slots, so the engine's messages reach them by dispatch. The smooth variant also keeps a
 * ring of control points and lays the active strip's points along a curve through them on each
 * strip update. Starting to emit must come before an emitting tick, since it resets the counters
 * and, for the smooth variant, makes the control buffer.
 */
#include "game/Effects/TrailEmitters.h"

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Random.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

using DazazEngine::Vector3;

namespace trail_emitters
{
// The cached transform must be set before a begin, start or emitting tick gets here.
Vector3 Position(TrailEmitter* emitter)
{
    return ro2ded::NullCheck(emitter->cachedTransform)->TransformGetPosition();
}

float Dt()
{
    return DazazEngine::Time::get_deltaTime();
}

// Gives the point a random direction at a fixed speed. The cast relies on the emitter's NewPoint
// override making drifting points, so an emitter that uses this must override both slots.
void RandomDrift(TrailPoint* point, float speed)
{
    auto* drifting = ro2ded::Cast<DriftingTrailPoint>(point);
    drifting->Velocity = DazazEngine::Random::RandomOnUnitSphere() * speed;
}

// Distance emission: a new point once the distance travelled since the last
// one reaches the spacing; an emitter that did not move adds none.
template <typename E> void EmitByDistance(E* emitter, TrailPoint* (*make)(E*))
{
    if (!emitter->emitting)
        return;
    // Distance is summed tick by tick along the path, not measured straight from the last point,
    // so an emitter that circles back still adds points.
    const Vector3 position = Position(emitter);
    emitter->distanceSinceEmit += Vector3::Vector3Distance(position, emitter->lastPosition);
    // The test against zero matters for a spacing of 0 or less, where a resting emitter would
    // otherwise add a point every tick.
    if (emitter->distanceSinceEmit != 0.0f && emitter->distanceSinceEmit >= emitter->MinPointSpacing)
    {
        emitter->AddPoint(make(emitter), position);
        // The excess is dropped and a tick adds one point at most: with a spacing of 0.1 and a
        // step of 0.35, one point is added and the count restarts at 0, so fast movement spaces
        // points wider than the setting.
        emitter->distanceSinceEmit = 0.0f;
    }
    emitter->lastPosition = position;
}
} // namespace trail_emitters

namespace tes = trail_emitters;

// Replaces the base body without calling it, so it has to add the age itself; otherwise the point
// would never expire.
void DriftingTrailPoint::UpdateDrifting(float deltaTime)
{
    Age += deltaTime;
    Position = Position + Velocity * deltaTime;
}

void DriftingTrailPoint::DefineClass(ro2ded::ClassBuilder<DriftingTrailPoint>& c)
{
    // The Override is what makes TrailPoint::Update reach the drifting body; without it the point
    // would age but stay where it was added.
    c.Name("Assembly-CSharp.dll", "", "DriftingTrailPoint")
        .Parent<TrailPoint>()
        .Constructor<>()
        .Field("Velocity", &DriftingTrailPoint::Velocity)
        .Override(TrailPoint::UpdateSlot, &DriftingTrailPoint::UpdateDrifting);
}

// Not a TrailPoint: it has no age or sequence and is never drawn itself, it only guides where the
// strip's points are laid.
void TrailControlPoint::DefineClass(ro2ded::ClassBuilder<TrailControlPoint>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TrailControlPoint")
        .Constructor<>()
        .Field("Position", &TrailControlPoint::Position)
        .Field("Facing", &TrailControlPoint::Facing);
}

// ---- SmokePlume ----

void SmokePlume::TickPlume()
{
    if (emitting)
    {
        // Frozen ageing stops the emission clock too, so a paused plume does not pile up new
        // points on ones that no longer age.
        timeSinceEmit += ageingFrozen ? 0.0f : tes::Dt();
        if (timeSinceEmit >= EmitInterval)
        {
            AddPoint(NewPoint(), tes::Position(this));
            // Restarts from 0 instead of keeping the remainder: at 0.03 s a frame and an interval
            // of 0.1, a point comes every fourth frame, at 0.12 s.
            timeSinceEmit = 0.0f;
        }
    }
    // Runs whether or not the plume is emitting, as strips left from earlier still have to fade.
    // The Impl body is called directly, because Tick() would dispatch back here without end.
    TickImpl();
}

void SmokePlume::InitDrift(TrailPoint* point)
{
    tes::RandomDrift(point, RandomDriftSpeed);
}

// Moves every point of the strip by the same step, on top of each point's own velocity. At the
// default drift of 0.5 upwards, a frame of 0.02 s lifts the strip by 0.01.
void SmokePlume::UpdatePlume(TrailStrip* strip, float deltaTime)
{
    if (ageingFrozen)
        return;
    for (int32_t i = 0; i < strip->Points->get_Count(); ++i)
        strip->Points->At(i)->Position = strip->Points->At(i)->Position + ConstantDrift * deltaTime;
}

void SmokePlume::ResetPlume()
{
    // The base reset goes first so that the plume's own values are written over the general ones.
    ResetStyleImpl();
    auto* keys = System::ArrayOf<DazazEngine::Keyframe>::New(3);
    // Keys hold time, value and two flat tangents. Over a lifetime of 6 s the half-width grows
    // from 0 to 0.2 at 3 s and then holds, so the smoke is 0.4 wide from there on.
    keys->At(0) = DazazEngine::Keyframe{0.0f, 0.0f, 0.0f, 0.0f};
    keys->At(1) = DazazEngine::Keyframe{0.5f, 0.2f, 0.0f, 0.0f};
    keys->At(2) = DazazEngine::Keyframe{1.0f, 0.2f, 0.0f, 0.0f};
    Style->WidthCurve = ro2ded::New<DazazEngine::AnimationCurve>(keys);
    Style->PointLifetime = 6.0f;
    ConstantDrift = Vector3{0.0f, 0.5f, 0.0f};
    EmitInterval = 0.1f;
    RandomDriftSpeed = 0.05f;
    MaxPoints = 50;
}

// InitDrift casts the new point to this type, so the two overrides have to change together.
TrailPoint* SmokePlume::NewDriftingPoint()
{
    return ro2ded::New<DriftingTrailPoint>();
}

void SmokePlume::DefineClass(ro2ded::ClassBuilder<SmokePlume>& c)
{
    // OnTranslated is left to the base: the plume emits by time and keeps no earlier position that
    // a shift would spoil.
    c.Name("Assembly-CSharp.dll", "", "SmokePlume")
        .Parent<TrailEmitter>()
        .Constructor<>()
        .Field("EmitInterval", &SmokePlume::EmitInterval)
        .Field("ConstantDrift", &SmokePlume::ConstantDrift)
        .Field("RandomDriftSpeed", &SmokePlume::RandomDriftSpeed)
        .Field("MaxPoints", &SmokePlume::MaxPoints)
        .Field("timeSinceEmit", &SmokePlume::timeSinceEmit, ro2ded::kFieldPrivate)
        .Override(TrailEmitter::BeginSlot, &SmokePlume::BeginPlume)
        .Override(TrailEmitter::TickSlot, &SmokePlume::TickPlume)
        .Override(TrailEmitter::OnEmitStartedSlot, &SmokePlume::StartedPlume)
        .Override(TrailEmitter::InitNewPointSlot, &SmokePlume::InitDrift)
        .Override(TrailEmitter::UpdateStripSlot, &SmokePlume::UpdatePlume)
        .Override(TrailEmitter::GetPointCapacitySlot, &SmokePlume::Capacity)
        .Override(TrailEmitter::ResetStyleSlot, &SmokePlume::ResetPlume)
        .Override(TrailEmitter::NewPointSlot, &SmokePlume::NewDriftingPoint);
}

// ---- SmokeTrail ----

void SmokeTrail::BeginSmoke()
{
    // Without this the first distance would be measured from the origin: an emitter placed 10
    // units away would seem to have travelled 10.
    lastPosition = tes::Position(this);
}

void SmokeTrail::TickSmoke()
{
    // The template argument is spelled out because E cannot be deduced from a lambda; having no
    // captures, the lambda then converts to the function pointer.
    tes::EmitByDistance<SmokeTrail>(this, [](SmokeTrail* e) { return e->NewPoint(); });
    TickImpl();
}

void SmokeTrail::StartedSmoke()
{
    lastPosition = tes::Position(this);
    distanceSinceEmit = 0.0f;
}

void SmokeTrail::InitDrift(TrailPoint* point)
{
    tes::RandomDrift(point, RandomDriftSpeed);
}

// Disarms through the base body first, then clears the strips, so the trail does not join the
// places before and after a suspension.
void SmokeTrail::SuspendSmoke()
{
    DisarmOnSuspendImpl();
    ClearAll(true);
}

// MaxPoints keeps its current value here, unlike in the plume's reset.
void SmokeTrail::ResetSmoke()
{
    ResetStyleImpl();
    MinPointSpacing = 0.1f;
    RandomDriftSpeed = 1.0f;
}

TrailPoint* SmokeTrail::NewDriftingPoint()
{
    return ro2ded::New<DriftingTrailPoint>();
}

void SmokeTrail::DefineClass(ro2ded::ClassBuilder<SmokeTrail>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SmokeTrail")
        .Parent<TrailEmitter>()
        .Constructor<>()
        .Field("MinPointSpacing", &SmokeTrail::MinPointSpacing)
        .Field("MaxPoints", &SmokeTrail::MaxPoints)
        .Field("lastPosition", &SmokeTrail::lastPosition, ro2ded::kFieldPrivate)
        .Field("distanceSinceEmit", &SmokeTrail::distanceSinceEmit, ro2ded::kFieldPrivate)
        .Field("RandomDriftSpeed", &SmokeTrail::RandomDriftSpeed)
        .Override(TrailEmitter::BeginSlot, &SmokeTrail::BeginSmoke)
        .Override(TrailEmitter::TickSlot, &SmokeTrail::TickSmoke)
        .Override(TrailEmitter::OnEmitStartedSlot, &SmokeTrail::StartedSmoke)
        .Override(TrailEmitter::InitNewPointSlot, &SmokeTrail::InitDrift)
        .Override(TrailEmitter::OnTranslatedSlot, &SmokeTrail::TranslatedSmoke)
        .Override(TrailEmitter::DisarmOnSuspendSlot, &SmokeTrail::SuspendSmoke)
        .Override(TrailEmitter::GetPointCapacitySlot, &SmokeTrail::Capacity)
        .Override(TrailEmitter::ResetStyleSlot, &SmokeTrail::ResetSmoke)
        .Override(TrailEmitter::NewPointSlot, &SmokeTrail::NewDriftingPoint);
}

// ---- SmoothTrail ----

Vector3 SmoothTrail::BezierPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t, float w)
{
    // At w = 0.5 this is the ordinary cubic Bezier. At t = 0.5 and w = 0.3 the terms are 0.0875,
    // 0.1125, 0.1125 and 0.0875; dividing by their sum, 0.4, makes the shares add up to 1. Keep w
    // at least 0 and below 1: at w = 1 the sum is 0 at both ends.
    const float u = 1.0f - t;
    const float b0 = u * u * u * (1.0f - w), b1 = 3.0f * u * u * t * w, b2 = 3.0f * u * t * t * w,
                b3 = t * t * t * (1.0f - w);
    return (p0 * b0 + p1 * b1 + p2 * b2 + p3 * b3) * (1.0f / (b0 + b1 + b2 + b3));
}

TrailControlPoint* SmoothTrail::MakeControlPoint(Vector3 position)
{
    auto* control = ro2ded::New<TrailControlPoint>();
    control->Position = position;
    // Facing stays zero unless the style fixes it, and is taken now, so a later turn of the
    // emitter leaves older control points as they were.
    if (Style->UseFixedFacing)
        control->Facing = FixedFacingWorld();
    return control;
}

void SmoothTrail::BeginSmooth()
{
    lastPosition = tes::Position(this);
}

void SmoothTrail::StartedSmooth()
{
    lastPosition = tes::Position(this);
    distanceSinceEmit = 0.0f;
    // A new buffer for each start, so the previous strip's control points cannot bend the new one.
    controlPoints = ro2ded::New<ControlBuffer>(ControlCapacity());
    controlPoints->Add(MakeControlPoint(lastPosition));
    AddPoint(ro2ded::New<TrailPoint>(), lastPosition);
    // The second control point starts on top of the first and is the one that then follows the
    // emitter. With 4 subdivisions the strip now has 1 + 5 = 6 points for 2 control points, the
    // layout UpdateSmooth counts on.
    AddControlPoint(lastPosition);
}

void SmoothTrail::AddControlPoint(Vector3 position)
{
    // One strip point for the control point itself and one for each subdivision before it. All
    // start at the same place; UpdateSmooth spreads the inner ones along the curve.
    for (int32_t i = 0; i < SubdivisionsPerSpan + 1; ++i)
        AddPoint(ro2ded::New<TrailPoint>(), position);
    controlPoints->Add(MakeControlPoint(position));
}

void SmoothTrail::TickSmooth()
{
    if (emitting)
    {
        const Vector3 position = tes::Position(this);
        distanceSinceEmit += Vector3::Vector3Distance(position, lastPosition);
        if (DazazEngine::Mathf::MathfNearlyEqual(distanceSinceEmit, 0.0f) || distanceSinceEmit < MinControlSpacing)
        {
            // Until the spacing is reached the newest control point slides with the emitter, which
            // keeps the ribbon's end attached. With a spacing of 0.1 and steps of 0.04 it slides
            // to 0.04 and 0.08; at 0.12 it stays behind at 0.08 and a new one takes over.
            TrailControlPoint* newest = controlPoints->Newest();
            newest->Position = position;
            if (Style->UseFixedFacing)
                newest->Facing = FixedFacingWorld();
        }
        else
        {
            AddControlPoint(position);
            distanceSinceEmit = 0.0f;
        }
        lastPosition = position;
    }
    TickImpl();
}

void SmoothTrail::UpdateSmooth(TrailStrip* strip, float)
{
    // Fading strips keep their last shape.
    if (!strip->IsEmitting || controlPoints == nullptr)
        return;
    const int32_t count = controlPoints->get_Count();
    const int32_t n = SubdivisionsPerSpan;
    const bool fixedFacing = Style->UseFixedFacing;
    TrailStrip::PointBuffer* s = strip->Points;
    int32_t i = 0;
    for (int32_t j = 0; j < count; ++j)
    {
        TrailControlPoint* c = controlPoints->At(j);
        // Control point j sits at strip index j * (n + 1): with n = 4 at 0, 5, 10 and so on.
        s->At(i)->Position = c->Position;
        if (fixedFacing)
            s->At(i)->Facing = c->Facing;
        if (j >= count - 1)
        {
            i += 1;
            continue;
        }
        TrailControlPoint* next = controlPoints->At(j + 1);
        // The first and last control points have no outer neighbour and stand in for it
        // themselves, so the curve's ends point straight along their own span.
        TrailControlPoint* before = controlPoints->At(j == 0 ? 0 : j - 1);
        TrailControlPoint* after = controlPoints->At(j + 1 == count - 1 ? j + 1 : j + 2);
        const float d = Vector3::Vector3Distance(c->Position, next->Position) * 0.5f;
        // Each handle lies half a span away, along the line between the control point's two
        // neighbours. Spans that meet at a control point use the same line, so the ribbon passes
        // through without a kink.
        const Vector3 h1 = c->Position + (next->Position - before->Position).Vector3Normalized() * d;
        const Vector3 h2 = next->Position + (c->Position - after->Position).Vector3Normalized() * d;
        TrailPoint* first = s->At(i);
        TrailPoint* last = s->At(i + 1 + n);
        for (int32_t k = 0; k < n; ++k)
        {
            const float t = static_cast<float>(k + 1) / static_cast<float>(n + 1);
            TrailPoint* p = s->At(i + 1 + k);
            p->Position = BezierPoint(c->Position, h1, h2, next->Position, t, 0.3f);
            // The inner points were added together with the span's last point; blending their ages
            // makes the fade run evenly along the span instead of in steps.
            p->Age = first->Age + (last->Age - first->Age) * t;
            if (fixedFacing)
                p->Facing = Vector3::Vector3LerpUnclamped(first->Facing, last->Facing, t);
        }
        i += n + 1;
    }
    // Only the last span's distances are summed again. With 3 control points and n = 4 the total
    // is 11, and indices 6 to 10 are rebuilt from index 5. This needs at least two control points,
    // which StartedSmooth provides; with one, the index would go below 0.
    const int32_t total = count + n * (count - 1);
    for (int32_t e = total - n - 2; e <= total - 2; ++e)
        s->At(e + 1)->DistanceAlong =
            s->At(e)->DistanceAlong + Vector3::Vector3Distance(s->At(e)->Position, s->At(e + 1)->Position);
}

// The saved position moves along so that the shift is not counted as travel. The control points
// must move too, since UpdateSmooth lays the active strip from them and would pull it back; before
// the first start there are none.
void SmoothTrail::TranslatedSmooth(Vector3 offset)
{
    lastPosition = lastPosition + offset;
    if (controlPoints != nullptr)
        for (int32_t i = 0; i < controlPoints->get_Count(); ++i)
            controlPoints->At(i)->Position = controlPoints->At(i)->Position + offset;
}

void SmoothTrail::SuspendSmooth()
{
    DisarmOnSuspendImpl();
    ClearAll(true);
}

void SmoothTrail::ResetSmooth()
{
    ResetStyleImpl();
    // These defaults give a capacity of 15 + 15 * 4 = 75 strip points.
    MinControlSpacing = 0.1f;
    MaxControlPoints = 15;
    SubdivisionsPerSpan = 4;
}

void SmoothTrail::DefineClass(ro2ded::ClassBuilder<SmoothTrail>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SmoothTrail")
        .Parent<TrailEmitter>()
        .Constructor<>()
        .Field("MinControlSpacing", &SmoothTrail::MinControlSpacing)
        .Field("MaxControlPoints", &SmoothTrail::MaxControlPoints)
        .Field("SubdivisionsPerSpan", &SmoothTrail::SubdivisionsPerSpan)
        .Field("lastPosition", &SmoothTrail::lastPosition, ro2ded::kFieldPrivate)
        .Field("distanceSinceEmit", &SmoothTrail::distanceSinceEmit, ro2ded::kFieldPrivate)
        .Field("controlPoints", &SmoothTrail::controlPoints, ro2ded::kFieldPrivate)
        .Method("BezierPoint", &SmoothTrail::BezierPoint)
        .Override(TrailEmitter::BeginSlot, &SmoothTrail::BeginSmooth)
        .Override(TrailEmitter::TickSlot, &SmoothTrail::TickSmooth)
        .Override(TrailEmitter::OnEmitStartedSlot, &SmoothTrail::StartedSmooth)
        .Override(TrailEmitter::UpdateStripSlot, &SmoothTrail::UpdateSmooth)
        .Override(TrailEmitter::OnTranslatedSlot, &SmoothTrail::TranslatedSmooth)
        .Override(TrailEmitter::DisarmOnSuspendSlot, &SmoothTrail::SuspendSmooth)
        .Override(TrailEmitter::GetPointCapacitySlot, &SmoothTrail::Capacity)
        .Override(TrailEmitter::ResetStyleSlot, &SmoothTrail::ResetSmooth);
}

// ---- Trail ----

void Trail::BeginTrail()
{
    lastPosition = tes::Position(this);
}

void Trail::TickTrail()
{
    // NewPoint is not overridden here, so the base's point type is used and points stay where they
    // were added.
    tes::EmitByDistance<Trail>(this, [](Trail* e) { return e->NewPoint(); });
    TickImpl();
}

void Trail::StartedTrail()
{
    // Movement made while not emitting is forgotten, so it does not bring the first new point
    // forward.
    lastPosition = tes::Position(this);
    distanceSinceEmit = 0.0f;
}

void Trail::ResetTrail()
{
    ResetStyleImpl();
    MinPointSpacing = 0.1f;
}

void Trail::DefineClass(ro2ded::ClassBuilder<Trail>& c)
{
    c.Name("Assembly-CSharp.dll", "", "Trail")
        .Parent<TrailEmitter>()
        .Constructor<>()
        .Field("MinPointSpacing", &Trail::MinPointSpacing)
        .Field("MaxPoints", &Trail::MaxPoints)
        .Field("lastPosition", &Trail::lastPosition, ro2ded::kFieldPrivate)
        .Field("distanceSinceEmit", &Trail::distanceSinceEmit, ro2ded::kFieldPrivate)
        .Override(TrailEmitter::BeginSlot, &Trail::BeginTrail)
        .Override(TrailEmitter::TickSlot, &Trail::TickTrail)
        .Override(TrailEmitter::OnEmitStartedSlot, &Trail::StartedTrail)
        .Override(TrailEmitter::OnTranslatedSlot, &Trail::TranslatedTrail)
        .Override(TrailEmitter::GetPointCapacitySlot, &Trail::Capacity)
        .Override(TrailEmitter::ResetStyleSlot, &Trail::ResetTrail);
}
