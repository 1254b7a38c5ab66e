/*
 * Gives solver tests short helpers to create a world, put bodies with box or circle fixtures in it
 * and advance it by fixed steps, plus two objects that observe the result. One answers the
 * solver's questions about mass and notes constraint updates; the other records contact callbacks
 * in the order they arrive. Both keep their state in public fields that a test sets before
 * stepping and reads afterwards, and the helpers take no ownership of the owner pointer they are
 * given.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Physics2DSolver/b2Contact.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Physics2DSolver/b2World.h"

// Small scene builders shared by the world, island and joint tests.
namespace solver_world_support
{

// Stands in for the 2D rigid body a dynamic body reads its mass from.
struct FakeOwner : b2BodyOwner
{
    bool GetUseAutoMass() const override { return autoMass; }
    float32 GetMass() const override { return mass; }
    // Writes the same field that GetMass returns, so a test can read back a mass the solver has
    // worked out, and any value set earlier is lost.
    void SetAutoMass(float32 value) override { mass = value; }
    // The output is written only when the result is true; a caller that ignores the result is left
    // with whatever it had there before.
    bool GetCenterOfMassOverride(b2Vec2* value) const override
    {
        if (hasCenter)
            *value = center;
        return hasCenter;
    }
    bool GetInertiaOverride(float32* value) const override
    {
        if (hasInertia)
            *value = inertia;
        return hasInertia;
    }
    void UpdateConstraints(bool skipFreezeJoints) override
    {
        ++updates;
        lastSkip = skipFreezeJoints;
    }

    bool autoMass = false;
    float32 mass = 1.0f;
    bool hasCenter = false;
    b2Vec2 center;
    bool hasInertia = false;
    float32 inertia = 0.0f;
    int updates = 0;
    // Starts as true, so that a call passing false leaves a visible trace.
    bool lastSkip = true;
};

// Records every listener call as "<event> <contact address>" lines.
struct EventLog : b2ContactListener
{
    void BeginContact(b2Contact* c) override { Add("begin", c); }
    void EndContact(b2Contact* c) override { Add("end", c); }
    void PreSolve(b2Contact* c, const b2Manifold*) override
    {
        // Recorded before the hook runs, so the log already contains this event if the hook looks
        // at it.
        Add("pre", c);
        if (onPreSolve)
            onPreSolve(c);
    }
    void PostSolve(b2Contact* c, const b2ContactImpulse* impulse) override
    {
        Add("post", c);
        // Keeps the first point's impulse of the latest call only, and 0 when there were no
        // points.
        lastNormalImpulse = impulse->count > 0 ? impulse->normalImpulses[0] : 0.0f;
    }
    // The three lists grow together, so an index from First is valid in each of them. The sensor
    // state is read now because the contact may be gone once the step is over; stored pointers are
    // for comparing addresses.
    void Add(const char* event, b2Contact* c)
    {
        events.push_back(event);
        contacts.push_back(c);
        sensors.push_back(c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor());
        if (onAny)
            onAny(c);
    }
    int Count(const std::string& event) const
    {
        int n = 0;
        for (const std::string& e : events)
            n += e == event ? 1 : 0;
        return n;
    }
    // Index of the first event of a kind, -1 when none.
    int First(const std::string& event) const
    {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] == event)
                return static_cast<int>(i);
        return -1;
    }

    std::vector<std::string> events;
    std::vector<b2Contact*> contacts;
    std::vector<bool> sensors;
    float32 lastNormalImpulse = 0.0f;
    void (*onPreSolve)(b2Contact*) = nullptr;
    std::function<void(b2Contact*)> onAny;
};

inline std::unique_ptr<b2World> MakeWorld(b2Vec2 gravity = b2Vec2(0.0f, -10.0f))
{
    return std::make_unique<b2World>(gravity);
}

inline b2Body* AddBody(b2World* world, b2BodyType type, b2Vec2 position, void* owner = nullptr, float32 angle = 0.0f)
{
    b2BodyDef def;
    def.type = type;
    def.position = position;
    def.angle = angle;
    def.userData = owner;
    return world->CreateBody(&def);
}

inline b2Fixture* AddBox(b2Body* body, float32 hx, float32 hy, float32 density = 1.0f, bool sensor = false,
                         b2Vec2 center = b2Vec2(0.0f, 0.0f))
{
    // The shape can be a local because CreateFixture stores its own clone of it.
    b2PolygonShape box;
    box.SetAsBox(hx, hy, center, 0.0f);
    b2FixtureDef def;
    def.shape = &box;
    def.density = density;
    def.isSensor = sensor;
    def.friction = 0.6f;
    return body->CreateFixture(&def, true);
}

inline b2Fixture* AddCircle(b2Body* body, float32 radius, float32 density = 1.0f, bool sensor = false)
{
    // Friction is not set here, unlike in AddBox, so circles keep the fixture definition's
    // default.
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef def;
    def.shape = &circle;
    def.density = density;
    def.isSensor = sensor;
    return body->CreateFixture(&def, true);
}

// With the default time step, 60 steps simulate one second.
inline void Steps(b2World* world, int steps, float32 dt = 1.0f / 60.0f, int velocityIterations = 8,
                  int positionIterations = 3)
{
    for (int i = 0; i < steps; ++i)
        world->Step(dt, velocityIterations, positionIterations);
}

} // namespace solver_world_support
