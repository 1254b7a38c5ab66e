#pragma once

#include "Runtime/Physics2D/Physics2DRecords.h"

class Collider2D;
class b2Body;
class b2Fixture;

// The contact filter as the queries and the contact lists apply it.

// The largest normal angle a filter keeps (the float 359.9999).
constexpr float kMaxNormalAngle2D = 359.9999f;

// A copy with its limits made usable: infinite depths become the finite
// extremes, angles are clamped to [0, 359.9999], reversed ranges swapped.
ContactFilter2D NormaliseContactFilter2D(ContactFilter2D filter);
// The layer and depth steps of a normalised filter for a collider.
bool ColliderPassesLayerAndDepth2D(const ContactFilter2D& filter, const Collider2D& collider);
// The normal-angle step of a normalised filter (passes while it is off).
bool NormalPassesAngle2D(const ContactFilter2D& filter, const Vector2f& normal);
// The query's fixture test before the normal angle: triggers (the filter and
// the global setting must both allow them), the collider and body to
// ignore, then layer and depth.
bool FixturePassesQueryFilter2D(const ContactFilter2D& filter, const b2Fixture& fixture, const Collider2D* ignore,
                                const b2Body* ignoreBody);
