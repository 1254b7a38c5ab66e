#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/math/Vector2f.h"

// Records that 2D physics shares byte for byte with managed code: value types
// passed by reference and the elements of managed arrays. Offsets are those
// inside an array element or behind a by-reference pointer.

// "DazazEngine.ContactFilter2D".
struct ContactFilter2D
{
    uint8_t includeTriggers;
    uint8_t filterByLayer;
    uint8_t filterByDepth;
    uint8_t outsideDepth;
    uint8_t filterByNormalAngle;
    uint8_t outsideNormalAngle;
    uint8_t reserved[2];
    int32_t layerMask;
    float minDepth;
    float maxDepth;
    float minNormalAngle;
    float maxNormalAngle;
};
static_assert(sizeof(ContactFilter2D) == 28, "28-byte managed record");
static_assert(offsetof(ContactFilter2D, layerMask) == 8, "layout shared with managed code");
static_assert(offsetof(ContactFilter2D, maxNormalAngle) == 24, "layout shared with managed code");

// The filter of the unfiltered queries: every layer, triggers included.
inline ContactFilter2D UnfilteredContactFilter2D()
{
    ContactFilter2D filter = {};
    filter.includeTriggers = 1;
    filter.layerMask = -1;
    filter.minDepth = -3.4028235e38f;
    filter.maxDepth = 3.4028235e38f;
    filter.maxNormalAngle = 359.9999f;
    return filter;
}

// "DazazEngine.ContactPoint2D": the other party first, then the own collider
// (the one asked about or receiving the message).
struct ContactPoint2DRecord
{
    Vector2f point;
    Vector2f normal;
    Vector2f relativeVelocity;
    float separation;
    float normalImpulse;
    float tangentImpulse;
    int32_t otherCollider;
    int32_t collider;
    int32_t otherRigidbody;
    int32_t rigidbody;
    int32_t enabled;
};
static_assert(sizeof(ContactPoint2DRecord) == 56, "56-byte managed record");
static_assert(offsetof(ContactPoint2DRecord, otherCollider) == 36, "layout shared with managed code");
static_assert(offsetof(ContactPoint2DRecord, enabled) == 52, "layout shared with managed code");

// The fields of a managed "Collision2D" after its object header.
struct Collision2DFields
{
    int32_t otherCollider;
    int32_t collider;
    int32_t otherRigidbody;
    int32_t rigidbody;
    void* contacts;
    Vector2f relativeVelocity;
    int32_t enabled;
};
static_assert(offsetof(Collision2DFields, contacts) == 16, "layout shared with managed code");
static_assert(offsetof(Collision2DFields, relativeVelocity) == 24, "layout shared with managed code");
static_assert(offsetof(Collision2DFields, enabled) == 32, "layout shared with managed code");

// "DazazEngine.RaycastHit2D"; the collider field holds the native collider
// while native code gathers hits.
struct RaycastHit2DRecord
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    void* collider;
};
static_assert(sizeof(RaycastHit2DRecord) == 40, "40-byte managed record");

// "ColliderDistance2D".
struct ColliderDistance2DRecord
{
    Vector2f pointA;
    Vector2f pointB;
    Vector2f normal;
    float distance;
    int32_t valid;
};
static_assert(sizeof(ColliderDistance2DRecord) == 32, "32-byte managed record");

struct JointMotor2DRecord
{
    float motorSpeed;
    float maximumMotorForce;
};
struct JointAngleLimits2DRecord
{
    float lowerAngle;
    float upperAngle;
};
struct JointTranslationLimits2DRecord
{
    float lowerTranslation;
    float upperTranslation;
};
struct JointSuspension2DRecord
{
    float dampingRatio;
    float frequency;
    float angle;
};
static_assert(sizeof(JointMotor2DRecord) == 8 && sizeof(JointAngleLimits2DRecord) == 8 &&
                  sizeof(JointTranslationLimits2DRecord) == 8 && sizeof(JointSuspension2DRecord) == 12,
              "joint records shared with managed code");
