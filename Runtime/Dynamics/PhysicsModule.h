#pragma once

#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/core/modules/IRaycast.h"

// The physics module's service objects: installed by the physics manager's
// class set-up, removed by its clean-up. Collision meshes come with the
// mesh-cooking layer; until then a Mesh gets none and keeps its baked bytes.
class PhysicsModule : public IPhysics
{
};

// The ray-cast service for cameras and particles.
class PhysXRaycast : public IRaycast
{
};
