#pragma once

#include "Runtime/Physics2DSolver/b2Settings.h"

class b2Contact;
class b2Fixture;
struct b2FixtureProxy;
struct b2Manifold;

// The hooks through which the solver calls up into the component layer. The
// solver declares them; the engine's 2D components implement them, and each
// has a default the world starts with.

// Impulses of one contact's manifold points after an island's velocity passes.
struct b2ContactImpulse
{
    float32 normalImpulses[b2_maxManifoldPoints];
    float32 tangentImpulses[b2_maxManifoldPoints];
    int32 count;
};

// Decides whether two fixtures may touch at all.
class b2ContactFilter
{
public:
    virtual ~b2ContactFilter() {}
    // Equal non-zero groups decide by their sign; otherwise category and mask
    // must accept each other both ways.
    virtual bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB);
};

// Receives touching changes and may disable a contact before it is solved.
class b2ContactListener
{
public:
    virtual ~b2ContactListener() {}
    virtual void BeginContact(b2Contact*) {}
    virtual void EndContact(b2Contact*) {}
    virtual void PreSolve(b2Contact*, const b2Manifold*) {}
    virtual void PostSolve(b2Contact*, const b2ContactImpulse*) {}
};

// Box query over fixtures; false stops the query.
class b2QueryCallback
{
public:
    virtual ~b2QueryCallback() {}
    virtual bool ReportFixture(b2Fixture* fixture) = 0;
};

// Box query over fixture children; false stops the query.
class b2QueryProxyCallback
{
public:
    virtual ~b2QueryProxyCallback() {}
    virtual bool ReportProxy(b2FixtureProxy* proxy) = 0;
};

// Ray query: 0 stops, a positive value clips the ray there, a negative value
// ignores the fixture.
class b2RayCastCallback
{
public:
    virtual ~b2RayCastCallback() {}
    virtual float32 ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float32 fraction) = 0;
};

// What a dynamic body's mass update reads from its owning 2D rigid body and
// tells it. A dynamic body's userData is this interface of its owner; a body
// without one keeps the mass its fixtures give.
class b2BodyOwner
{
public:
    virtual ~b2BodyOwner() {}
    virtual bool GetUseAutoMass() const = 0;
    virtual float32 GetMass() const = 0;
    // Receives the computed, clamped mass while automatic mass is on.
    virtual void SetAutoMass(float32 mass) = 0;
    virtual bool GetCenterOfMassOverride(b2Vec2* localCenter) const = 0;
    virtual bool GetInertiaOverride(float32* inertia) const = 0;
    // The mass changed: re-apply fixed rotation and the position freezes.
    virtual void UpdateConstraints(bool skipFreezeJoints) = 0;
};
