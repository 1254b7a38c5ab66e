#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// Keeps the particles of spring-bone chains out of a sphere or capsule, or
// inside one; the chains call it once per particle per constraint pass.
struct SpringBoneCollider : DazazEngine::MonoBehaviour
{
    using Vector3 = DazazEngine::Vector3;
    enum Bound : int32_t
    {
        kOutside = 0,
        kInside = 1,
    };

    Vector3 center{};
    float radius = 0.5f;
    // Full height with both caps; at most twice the radius is a sphere.
    float height = 0.0f;
    // Capsule axis: 0 X, 1 Y, 2 Z.
    int32_t direction = 0;
    int32_t bound = kOutside;

    // The shape placed in the world: a capsule's end centres (the same point
    // for a sphere) and the scaled radius.
    struct WorldShape
    {
        Vector3 c0{};
        Vector3 c1{};
        float radius = 0.0f;
        bool capsule = false;
        // Whether the collider was enabled when the shape was taken.
        bool enabled = false;
    };
    // Kept by the chains for a frame's steps, during which nothing moves.
    WorldShape worldShape{};

    void Collide(Vector3& position, float particleRadius) { Collide(GetWorldShape(), position, particleRadius); }
    void Collide(const WorldShape& shape, Vector3& position, float particleRadius) const;
    WorldShape GetWorldShape();
    void OnValidate();
    static Vector3 Reflect(Vector3 d, Vector3 n) { return d - n * 2.0f * Vector3::Vector3Dot(d, n); }

    static void PushOutSphere(Vector3& p, float pr, Vector3 c, float r);
    static void KeepInSphere(Vector3& p, float pr, Vector3 c, float r);
    static void PushOutCapsule(Vector3& p, float pr, Vector3 c0, Vector3 c1, float r);
    static void KeepInCapsule(Vector3& p, float pr, Vector3 c0, Vector3 c1, float r);

    static void DefineClass(ro2ded::ClassBuilder<SpringBoneCollider>& c);
};
