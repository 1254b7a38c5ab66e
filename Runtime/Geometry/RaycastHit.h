#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"

class Collider;

// One hit of a 3D physics ray, sweep or cast. Scripts receive the record
// byte for byte as their RaycastHit value, with the collider replaced by its
// managed wrapper, so the layout is fixed.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // The mesh's own triangle index for a triangle-mesh shape, else all bits.
    uint32_t faceID;
    float distance;
    // Barycentric coordinate on the triangle (raycasts); zero for sweeps.
    Vector2f uv;
    Collider* collider;
};

static_assert(sizeof(RaycastHit) == 48, "a hit record is 48 bytes");
static_assert(offsetof(RaycastHit, faceID) == 24 && offsetof(RaycastHit, distance) == 28 &&
                  offsetof(RaycastHit, uv) == 32 && offsetof(RaycastHit, collider) == 40,
              "scripts read the hit record by these offsets");
