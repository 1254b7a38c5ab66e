#pragma once

#include <cstdint>

#include "game/Effects/TrailEmitter.h"

// The game's four trail components: drifting smoke added on a timer or per
// distance travelled, a smooth ribbon through sparse control points, and a
// plain ribbon per distance travelled.

// A point that drifts by its own velocity as it ages.
struct DriftingTrailPoint : TrailPoint
{
    DazazEngine::Vector3 Velocity{};

    void UpdateDrifting(float deltaTime);

    static void DefineClass(ro2ded::ClassBuilder<DriftingTrailPoint>& c);
};

struct TrailControlPoint : System::Object
{
    DazazEngine::Vector3 Position{};
    DazazEngine::Vector3 Facing{};

    static void DefineClass(ro2ded::ClassBuilder<TrailControlPoint>& c);
};

// Adds a drifting point every EmitInterval seconds; the whole strip also
// moves by ConstantDrift.
struct SmokePlume : TrailEmitter
{
    float EmitInterval = 0.1f;
    DazazEngine::Vector3 ConstantDrift{0.0f, 0.5f, 0.0f};
    float RandomDriftSpeed = 0.05f;
    int32_t MaxPoints = 50;
    float timeSinceEmit = 0.0f;

    void BeginPlume() { timeSinceEmit = 0.0f; }
    void TickPlume();
    void StartedPlume() { timeSinceEmit = 0.0f; }
    void InitDrift(TrailPoint* point);
    void UpdatePlume(TrailStrip* strip, float deltaTime);
    int32_t Capacity() { return MaxPoints; }
    void ResetPlume();
    TrailPoint* NewDriftingPoint();

    static void DefineClass(ro2ded::ClassBuilder<SmokePlume>& c);
};

// Adds a drifting point every MinPointSpacing travelled.
struct SmokeTrail : TrailEmitter
{
    float MinPointSpacing = 0.1f;
    int32_t MaxPoints = 50;
    DazazEngine::Vector3 lastPosition{};
    float distanceSinceEmit = 0.0f;
    float RandomDriftSpeed = 1.0f;

    void BeginSmoke();
    void TickSmoke();
    void StartedSmoke();
    void InitDrift(TrailPoint* point);
    void TranslatedSmoke(DazazEngine::Vector3 offset) { lastPosition = lastPosition + offset; }
    void SuspendSmoke();
    int32_t Capacity() { return MaxPoints; }
    void ResetSmoke();
    TrailPoint* NewDriftingPoint();

    static void DefineClass(ro2ded::ClassBuilder<SmokeTrail>& c);
};

// A ribbon laid on a smooth curve through control points placed every
// MinControlSpacing travelled, SubdivisionsPerSpan strip points between two.
struct SmoothTrail : TrailEmitter
{
    using ControlBuffer = Pathfinding::Util::RingBuffer<TrailControlPoint*>;

    float MinControlSpacing = 0.1f;
    // Fewer than two control points make no span: two are always kept.
    int32_t MaxControlPoints = 15;
    int32_t SubdivisionsPerSpan = 4;
    DazazEngine::Vector3 lastPosition{};
    float distanceSinceEmit = 0.0f;
    ControlBuffer* controlPoints = nullptr;

    // The rational cubic Bezier with weights (1 - w, w, w, 1 - w).
    static DazazEngine::Vector3 BezierPoint(DazazEngine::Vector3 p0, DazazEngine::Vector3 p1, DazazEngine::Vector3 p2,
                                            DazazEngine::Vector3 p3, float t, float w);

    int32_t ControlCapacity() const { return MaxControlPoints < 2 ? 2 : MaxControlPoints; }
    void BeginSmooth();
    void TickSmooth();
    void StartedSmooth();
    void AddControlPoint(DazazEngine::Vector3 position);
    void UpdateSmooth(TrailStrip* strip, float deltaTime);
    void TranslatedSmooth(DazazEngine::Vector3 offset);
    void SuspendSmooth();
    int32_t Capacity() { return ControlCapacity() + ControlCapacity() * SubdivisionsPerSpan; }
    void ResetSmooth();

    static void DefineClass(ro2ded::ClassBuilder<SmoothTrail>& c);

private:
    TrailControlPoint* MakeControlPoint(DazazEngine::Vector3 position);
};

// Adds a plain point every MinPointSpacing travelled.
struct Trail : TrailEmitter
{
    float MinPointSpacing = 0.1f;
    int32_t MaxPoints = 50;
    DazazEngine::Vector3 lastPosition{};
    float distanceSinceEmit = 0.0f;

    void BeginTrail();
    void TickTrail();
    void StartedTrail();
    void TranslatedTrail(DazazEngine::Vector3 offset) { lastPosition = lastPosition + offset; }
    int32_t Capacity() { return MaxPoints; }
    void ResetTrail();

    static void DefineClass(ro2ded::ClassBuilder<Trail>& c);
};
