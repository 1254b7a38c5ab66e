#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

namespace DazazEngine
{
struct Transform;
}

// Keeps its object over a target in the x/y plane, optionally eased, inside
// a rectangle, leaving its own z alone: a side-view camera follow.
struct ClampedPlanarFollower : DazazEngine::MonoBehaviour
{
    using Vector3 = DazazEngine::Vector3;

    DazazEngine::Transform* target = nullptr;
    bool following = false;
    bool smooth = false;
    float smoothSpeed = 5.0f;
    float minX = 0.0f;
    float maxX = 999.0f;
    float minY = 0.0f;
    float maxY = 999.0f;
    DazazEngine::Transform* cachedTransform = nullptr;
    Vector3 lastLocalPosition{};

    void Awake();
    void Update();
    // One follow step over dt seconds.
    void Follow(float dt);
    void SetTarget(DazazEngine::Transform* t);
    void SnapToTarget();
    void Resume();
    void SetBounds(float newMinX, float newMaxX, float newMinY, float newMaxY);
    void StopFollowing();
    void ApplyPosition(Vector3 p);
    DazazEngine::Transform* get_cachedTransform() { return cachedTransform; }

    static void DefineClass(ro2ded::ClassBuilder<ClampedPlanarFollower>& c);
};
