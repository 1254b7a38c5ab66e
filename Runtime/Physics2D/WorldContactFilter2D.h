#pragma once

#include "Runtime/Physics2DSolver/b2WorldCallbacks.h"

// The world's answer to whether two fixtures may collide: both colliders
// enabled, at least one dynamic body (unless a trigger or full kinematic
// contacts), the layer matrix row of the first fixture's layer (or the
// effectors' collider masks), and the pairs scripts asked to ignore.
class WorldContactFilter2D : public b2ContactFilter
{
public:
    ~WorldContactFilter2D() override {}
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};
