/*
 * Declares the solver's working set, to which bodies, contacts and joints are added, which solves
 * them together and which is then cleared for the next set.
 */
#pragma once

#include "Runtime/Physics2DSolver/b2ContactSolver.h"

class b2Contact;
class b2ContactListener;
class b2Joint;
class b2StackAllocator;
struct b2Profile;

// One set of bodies connected by touching contacts and joints, solved
// together; every array comes from the world's stack allocator.
class b2Island
{
public:
    b2Island(int32 bodyCapacity, int32 contactCapacity, int32 jointCapacity, b2StackAllocator* allocator,
             b2ContactListener* listener);
    ~b2Island();
    // Copying is deleted because the destructor frees the arrays, and a copy would free them a
    // second time.
    b2Island(const b2Island&) = delete;
    b2Island& operator=(const b2Island&) = delete;

    // Resets the counts only; arrays and capacities stay, so the island can be filled again
    // without a new allocation.
    void Clear()
    {
        m_bodyCount = 0;
        m_contactCount = 0;
        m_jointCount = 0;
    }
    void Add(b2Body* body);
    void Add(b2Contact* contact);
    void Add(b2Joint* joint);

    void Solve(b2Profile* profile, const b2TimeStep& step, const b2Vec2& gravity, bool allowSleep);
    void SolveTOI(const b2TimeStep& subStep, int32 toiIndexA, int32 toiIndexB);
    void Report(const b2ContactVelocityConstraint* constraints);

    b2StackAllocator* m_allocator;
    b2ContactListener* m_listener;
    b2Body** m_bodies;
    b2Contact** m_contacts;
    b2Joint** m_joints;
    // Both arrays run parallel to m_bodies and are indexed by m_islandIndex.
    b2Position* m_positions;
    b2Velocity* m_velocities;
    int32 m_bodyCount;
    int32 m_jointCount;
    int32 m_contactCount;
    int32 m_bodyCapacity;
    int32 m_contactCapacity;
    int32 m_jointCapacity;
};
