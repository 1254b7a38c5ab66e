#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace Pathfinding
{
struct GraphBinaryContext;

// Drops grid cells onto the ground and tests them for obstacles through the
// engine's physics queries: a ray or sphere cast from above finds the
// surface, a sphere, capsule or ray test finds what blocks.
struct CollisionTester : System::Object
{
    enum ProbeShape : int32_t
    {
        Sphere = 0,
        Capsule = 1,
        Ray = 2,
    };
    enum RayMode : int32_t
    {
        Up = 0,
        Down = 1,
        Both = 2,
    };

    // The stored form's size in bytes.
    static constexpr int32_t kSettingsSize = 41;

    int32_t shape = Capsule;
    float diameter = 1.0f;
    float height = 2.0f;
    float shapeOffset = 0.0f;
    int32_t rayMode = Both;
    int32_t obstacleMask = 0;
    int32_t groundMask = -1;
    float castHeight = 100.0f;
    bool thickCast = false;
    float thickCastDiameter = 1.0f;
    bool unwalkableWithoutGround = true;
    bool planar2D = false;
    bool collisionEnabled = true;
    bool heightEnabled = true;

    // Set by Initialize for the graph's transform; not stored.
    DazazEngine::Vector3 up{0, 1, 0};
    DazazEngine::Vector3 upHeight{0, 2, 0};
    float shapeRadius = 0.5f;
    float castRadius = 0.5f;

    void Initialize(DazazEngine::Matrix4x4 matrix, float nodeSize);
    bool IsFree(DazazEngine::Vector3 position);
    DazazEngine::Vector3 ProbeGround(DazazEngine::Vector3 position, DazazEngine::RaycastHit& hit, bool& walkable);
    DazazEngine::Vector3 ProbeGroundShort(DazazEngine::Vector3 position);
    DazazEngine::Vector3 ProbeGroundFrom(DazazEngine::Vector3 origin, DazazEngine::RaycastHit& hit, bool& walkable);
    System::ArrayOf<DazazEngine::RaycastHit>* ProbeAllGround(DazazEngine::Vector3 position);
    void WriteSettings(GraphBinaryContext* ctx);
    void ReadSettings(GraphBinaryContext* ctx);

    static void DefineClass(ro2ded::ClassBuilder<CollisionTester>& c);

private:
    // The ground cast from origin; false on a miss.
    bool CastGround(DazazEngine::Vector3 origin, DazazEngine::RaycastHit& hit, DazazEngine::Vector3& result);
};
} // namespace Pathfinding
