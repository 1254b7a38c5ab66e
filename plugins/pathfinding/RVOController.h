#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace Pathfinding
{
struct AvoidanceAgent;
struct AvoidanceSimulation;
struct ObstacleCorner;
struct RVOSimulator;

// Drives one game object through the scene's local-avoidance simulation:
// movement code says the velocity it wants (Move), the simulation picks a
// collision-free one, and every frame the object is placed at the agent's
// position, on the ground, pushed off nearby walls and turned toward its
// velocity.
struct RVOController : DazazEngine::MonoBehaviour
{
    float radius = 5.0f;
    float maxSpeed = 2.0f;
    float height = 1.0f;
    bool locked = false;
    bool lockWhenIdle = true;
    float agentLookAheadTime = 2.0f;
    float obstacleLookAheadTime = 2.0f;
    float neighbourRange = 10.0f;
    int32_t neighbourLimit = 10;
    DazazEngine::LayerMask groundMask{-1};
    int32_t avoidanceLayer = 1;
    int32_t avoidsLayers = -1;
    float wallPushForce = 1.0f;
    float wallPushFalloff = 1.0f;
    DazazEngine::Vector3 center{};
    AvoidanceAgent* agent = nullptr;
    bool enableRotation = true;
    float turnSpeed = 30.0f;
    AvoidanceSimulation* simulation = nullptr;
    float groundY = 0.0f;
    DazazEngine::Transform* cachedTransform = nullptr;
    DazazEngine::Vector3 desiredVelocity{};
    bool debugDraw = false;
    DazazEngine::Vector3 lastPosition{};

    // Shared by every controller once one has found it.
    static inline RVOSimulator* sceneSimulator = nullptr;
    static inline DazazEngine::Color gizmoColour{240.0f / 255.0f, 213.0f / 255.0f, 30.0f / 255.0f, 1.0f};

    DazazEngine::Vector3 GetPosition() const;
    DazazEngine::Vector3 GetVelocity() const;
    void Move(DazazEngine::Vector3 velocity) { desiredVelocity = velocity; }
    void Teleport(DazazEngine::Vector3 position);
    void UpdateAgentProperties();

    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnDrawGizmos();

    // The sum of d / (|d|^2 * falloff) over the edges starting at the given
    // corners, d being p's offset from its closest point on the edge.
    DazazEngine::Vector3 WallPush(DazazEngine::Vector3 p,
                                  System::Collections::Generic::List<ObstacleCorner*>* corners) const;

    // A stored float that is not a number or infinite (a radius of infinity
    // pushes every walker apart) takes its default, with a line.
    void OnBeforeSerializeOwn() {}
    void OnAfterDeserializeOwn();
    static void DefineClass(ro2ded::ClassBuilder<RVOController>& c);
};
} // namespace Pathfinding
