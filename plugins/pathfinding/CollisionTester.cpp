/*
 * Answers two questions about a point by physics queries: whether the configured shape is clear of
 * obstacles there, and where the ground lies below it. Initialize has to run before the queries,
 * and again after a change of settings or node size, since it derives the up vector and radii they
 * use. The ground probes share CastGround and differ in where the cast starts and what they return
 * on a miss. In 2D mode the obstacle test works in X and Y, and the ground probes cast nothing.
 */
#include "plugins/pathfinding/CollisionTester.h"

#include <string>
#include <vector>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Physics.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/Physics2DOverlap.h"

namespace Pathfinding
{
using DazazEngine::Physics;
using DazazEngine::RaycastHit;
using DazazEngine::Vector3;

namespace
{
// Ground casts reach this far past their start height.
constexpr float kGroundSlack = 0.005f;
// A multi-hit cast that meets one surface again steps down this far.
constexpr float kSameSurfaceStep = 0.001f;
// Passed to all 3D queries here, so obstacle tests and ground casts treat triggers alike.
constexpr int32_t kTriggerDefault = 0;

std::string VectorText(Vector3 v)
{
    // Appended piece by piece: "(" + text is warned of by gcc 12 at -O2 as an
    // overlapping copy.
    std::string text(1, '(');
    text += std::to_string(v.x);
    text += ", ";
    text += std::to_string(v.y);
    text += ", ";
    text += std::to_string(v.z);
    text += ')';
    return text;
}
} // namespace

// Both diameters are in nodes, while height is used unscaled: a diameter of 1 with a nodeSize of 3
// gives a radius of 1 * 3 * 0.5 = 1.5.
void CollisionTester::Initialize(DazazEngine::Matrix4x4 matrix, float nodeSize)
{
    up = matrix.Matrix4x4MultiplyDirection(Vector3{0, 1, 0});
    upHeight = up * height;
    shapeRadius = diameter * nodeSize * 0.5f;
    castRadius = thickCastDiameter * nodeSize * 0.5f;
}

bool CollisionTester::IsFree(Vector3 p)
{
    if (!collisionEnabled)
        return true;
    if (planar2D)
    {
        // The 2D tests use neither shapeOffset nor height, and a ray shrinks to a point test.
        const DazazEngine::Vector2 point{p.x, p.y};
        switch (shape)
        {
        case Sphere:
            return !Physics2DOverlap::OverlapCircle(point, shapeRadius, obstacleMask);
        case Ray:
            return !Physics2DOverlap::OverlapPoint(point, obstacleMask);
        default:
            ro2ded::RaiseNotSupportedException("Capsules cannot be tested in 2D: use a sphere or a ray");
        }
    }
    p = p + up * shapeOffset;
    switch (shape)
    {
    case Sphere:
        return !Physics::CheckSphere(p, shapeRadius, obstacleMask, kTriggerDefault);
    case Capsule:
        return !Physics::CheckCapsule(p, p + upHeight, shapeRadius, obstacleMask, kTriggerDefault);
    // Any other shape value is tested as a ray along the segment from p to p + upHeight. Up casts
    // from its lower end, the default from its upper end, and Both needs the two casts to meet
    // nothing.
    default:
        switch (rayMode)
        {
        case Up:
            return !Physics::RaycastTest(p, up, height, obstacleMask, kTriggerDefault);
        case Both:
            if (Physics::RaycastTest(p, up, height, obstacleMask, kTriggerDefault))
                return false;
            [[fallthrough]];
        default:
            return !Physics::RaycastTest(p + upHeight, -up, height, obstacleMask, kTriggerDefault);
        }
    }
}

// Casts against up from origin. On a miss result is left unwritten, so callers may use it only
// after true.
bool CollisionTester::CastGround(Vector3 origin, RaycastHit& hit, Vector3& result)
{
    const Vector3 direction = -up;
    // Ground exactly castHeight below the start, which for ProbeGround is at p itself, could
    // otherwise be missed through rounding.
    const float reach = castHeight + kGroundSlack;
    if (thickCast)
    {
        // The sphere can touch ground beside the line, but the result stays on it: from (0, 10, 0)
        // straight down, a hit at (0.3, 2, 0) lies 8 along the line and gives (0, 2, 0).
        if (!Physics::PhysicsSphereCastHit(origin, castRadius, direction, hit, reach, groundMask, kTriggerDefault))
            return false;
        // The point of the cast's centre line closest to the hit.
        result = origin + direction * Vector3::Vector3Dot(hit.m_Point - origin, direction);
        return true;
    }
    if (!Physics::RaycastHitFull(origin, direction, hit, reach, groundMask, kTriggerDefault))
        return false;
    result = hit.m_Point;
    return true;
}

Vector3 CollisionTester::ProbeGround(Vector3 p, RaycastHit& hit, bool& walkable)
{
    walkable = true;
    hit = RaycastHit{};
    if (!heightEnabled || planar2D)
        return p;
    Vector3 result;
    if (CastGround(p + up * castHeight, hit, result))
        return result;
    // A miss returns p unchanged with a cleared hit, so nothing of a failed cast reaches the
    // caller; the setting decides whether such a point is walkable.
    hit = RaycastHit{};
    walkable = !unwalkableWithoutGround;
    return p;
}

Vector3 CollisionTester::ProbeGroundShort(Vector3 p)
{
    RaycastHit hit;
    bool walkable;
    return ProbeGround(p, hit, walkable);
}

// Takes the start of the cast, not the point to be probed. Without ground it returns the point
// castHeight lower: an origin at height 12 with a castHeight of 10 gives 2.
Vector3 CollisionTester::ProbeGroundFrom(Vector3 origin, RaycastHit& hit, bool& walkable)
{
    walkable = true;
    hit = RaycastHit{};
    if (!heightEnabled || planar2D)
        return origin - up * castHeight;
    Vector3 result;
    if (CastGround(origin, hit, result))
        return result;
    // ProbeAllGround recognises a miss by the null collider this leaves.
    hit = RaycastHit{};
    walkable = !unwalkableWithoutGround;
    return origin - up * castHeight;
}

// Collects surfaces from top to bottom by casting again from just below each hit.
System::ArrayOf<RaycastHit>* CollisionTester::ProbeAllGround(Vector3 p)
{
    if (!heightEnabled || planar2D)
    {
        // No cast is made, so the one entry holds p itself and no collider.
        auto* single = System::ArrayOf<RaycastHit>::New(1);
        single->At(0).m_Point = p;
        single->At(0).m_Distance = 0.0f;
        return single;
    }
    // Thick casts yield an empty array, not null, whatever lies below.
    if (thickCast)
        return System::ArrayOf<RaycastHit>::New(0);
    std::vector<RaycastHit> hits;
    Vector3 c = p + up * castHeight;
    Vector3 previous{0, 0, 0};
    int32_t same = 0;
    // Each cast has the full reach again, so surfaces below p are found too: with p at height 0
    // and a castHeight of 10, a hit at 6 restarts the cast at 5.995, which then reaches down to
    // -4.01.
    while (true)
    {
        RaycastHit hit;
        bool walkable;
        ProbeGroundFrom(c, hit, walkable);
        if (hit.m_Collider == nullptr)
            break;
        // previous starts as the zero vector, so without the empty test a first hit at the world
        // origin would pass for a repeat.
        if (!Vector3::Vector3Equal(hit.m_Point, previous) || hits.empty())
        {
            c = hit.m_Point - up * kGroundSlack;
            previous = hit.m_Point;
            hits.push_back(hit);
            same = 0;
            continue;
        }
        c = c - up * kSameSurfaceStep;
        // Counts repeats in a row, as a new surface resets it. The 11th repeat ends the search,
        // and the hits found so far are still returned.
        if (++same > 10)
        {
            GameLog::LogError(System::String::New("The ground cast kept meeting one surface at " + VectorText(c) +
                                                  " (last hit " + VectorText(previous) + "); gave up"));
            break;
        }
    }
    auto* result = System::ArrayOf<RaycastHit>::New(static_cast<int32_t>(hits.size()));
    for (size_t i = 0; i < hits.size(); ++i)
        result->At(static_cast<int32_t>(i)) = hits[i];
    return result;
}

// The values are written without names or tags, so order and types must match ReadSettings
// exactly; a new setting has to go in the same place in both.
void CollisionTester::WriteSettings(GraphBinaryContext* ctx)
{
    System::IO::BinaryWriter* w = ro2ded::NullCheck(ro2ded::NullCheck(ctx)->writer);
    w->Write(shape);
    w->Write(diameter);
    w->Write(height);
    w->Write(shapeOffset);
    w->Write(rayMode);
    w->Write(obstacleMask);
    w->Write(groundMask);
    w->Write(castHeight);
    w->Write(thickCast);
    w->Write(thickCastDiameter);
    w->Write(unwalkableWithoutGround);
    w->Write(planar2D);
    w->Write(collisionEnabled);
    w->Write(heightEnabled);
}

// Restores the settings only. The up vector and the radii keep their old values until Initialize
// runs.
void CollisionTester::ReadSettings(GraphBinaryContext* ctx)
{
    System::IO::BinaryReader* r = ro2ded::NullCheck(ro2ded::NullCheck(ctx)->reader);
    shape = r->ReadInt32();
    diameter = r->ReadSingle();
    height = r->ReadSingle();
    shapeOffset = r->ReadSingle();
    rayMode = r->ReadInt32();
    obstacleMask = r->ReadInt32();
    groundMask = r->ReadInt32();
    castHeight = r->ReadSingle();
    thickCast = r->ReadBoolean();
    thickCastDiameter = r->ReadSingle();
    unwalkableWithoutGround = r->ReadBoolean();
    planar2D = r->ReadBoolean();
    collisionEnabled = r->ReadBoolean();
    heightEnabled = r->ReadBoolean();
}

void CollisionTester::DefineClass(ro2ded::ClassBuilder<CollisionTester>& c)
{
    // Both forms of the ground probe are registered under one name and differ by their parameters.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "CollisionTester")
        .Field("shape", &CollisionTester::shape)
        .Field("diameter", &CollisionTester::diameter)
        .Field("height", &CollisionTester::height)
        .Field("shapeOffset", &CollisionTester::shapeOffset)
        .Field("rayMode", &CollisionTester::rayMode)
        .Field("obstacleMask", &CollisionTester::obstacleMask)
        .Field("groundMask", &CollisionTester::groundMask)
        .Field("castHeight", &CollisionTester::castHeight)
        .Field("thickCast", &CollisionTester::thickCast)
        .Field("thickCastDiameter", &CollisionTester::thickCastDiameter)
        .Field("unwalkableWithoutGround", &CollisionTester::unwalkableWithoutGround)
        .Field("planar2D", &CollisionTester::planar2D)
        .Field("collisionEnabled", &CollisionTester::collisionEnabled)
        .Field("heightEnabled", &CollisionTester::heightEnabled)
        .Field("up", &CollisionTester::up, ro2ded::kFieldPrivate)
        .Field("upHeight", &CollisionTester::upHeight, ro2ded::kFieldPrivate)
        .Field("shapeRadius", &CollisionTester::shapeRadius, ro2ded::kFieldPrivate)
        .Field("castRadius", &CollisionTester::castRadius, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Initialize", &CollisionTester::Initialize)
        .Method("IsFree", &CollisionTester::IsFree)
        .Method("ProbeGround", &CollisionTester::ProbeGround)
        .Method("ProbeGround", &CollisionTester::ProbeGroundShort)
        .Method("ProbeGroundFrom", &CollisionTester::ProbeGroundFrom)
        .Method("ProbeAllGround", &CollisionTester::ProbeAllGround)
        .Method("WriteSettings", &CollisionTester::WriteSettings)
        .Method("ReadSettings", &CollisionTester::ReadSettings);
}
} // namespace Pathfinding
