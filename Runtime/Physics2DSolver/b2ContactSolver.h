/*
 * Declares the data that contact solving works on, kept as two records per contact. One record
 * serves the velocity phase with impulses and effective masses, and the other serves the position
 * phase with local geometry and radii. A b2ContactSolverDef brings in the step settings together
 * with the contact, position and velocity arrays, which the solver refers to through raw pointers.
 */
#pragma once

#include "Runtime/Physics2DSolver/b2Contact.h"

class b2StackAllocator;

// Per-step figures the island solver hands down.
struct b2TimeStep
{
    float32 dt = 0.0f;
    float32 inv_dt = 0.0f;
    float32 dtRatio = 1.0f;
    int32 velocityIterations = 8;
    int32 positionIterations = 3;
    bool warmStarting = true;
};

struct b2Position
{
    b2Vec2 c;
    float32 a = 0.0f;
};

struct b2Velocity
{
    b2Vec2 v;
    float32 w = 0.0f;
};

struct b2VelocityConstraintPoint
{
    b2Vec2 rA;
    b2Vec2 rB;
    // The float fields of a point have no default value, so they must be set before any of them is
    // read.
    float32 normalImpulse;
    float32 tangentImpulse;
    float32 normalMass;
    float32 tangentMass;
    float32 velocityBias;
};

struct b2ContactVelocityConstraint
{
    b2VelocityConstraintPoint points[b2_maxManifoldPoints];
    b2Vec2 normal;
    b2Mat22 normalMass;
    b2Mat22 K;
    int32 indexA;
    int32 indexB;
    float32 invMassA, invMassB;
    float32 invIA, invIB;
    float32 friction;
    float32 restitution;
    float32 tangentSpeed;
    // Tells how many entries of points are in use and may not exceed b2_maxManifoldPoints.
    int32 pointCount;
    int32 contactIndex;
};

struct b2ContactPositionConstraint
{
    b2Vec2 localPoints[b2_maxManifoldPoints];
    b2Vec2 localNormal;
    b2Vec2 localPoint;
    int32 indexA;
    int32 indexB;
    float32 invMassA, invMassB;
    b2Vec2 localCenterA, localCenterB;
    float32 invIA, invIB;
    int32 type;
    float32 radiusA, radiusB;
    int32 pointCount;
};

struct b2ContactSolverDef
{
    b2TimeStep step;
    b2Contact** contacts = nullptr;
    int32 count = 0;
    b2Position* positions = nullptr;
    b2Velocity* velocities = nullptr;
    b2StackAllocator* allocator = nullptr;
};

// Sequential-impulse solver of one island's touching contacts.
class b2ContactSolver
{
public:
    explicit b2ContactSolver(b2ContactSolverDef* def);
    ~b2ContactSolver();
    // A copy would share the raw constraint and allocator pointers with its source, so copying is
    // ruled out.
    b2ContactSolver(const b2ContactSolver&) = delete;
    b2ContactSolver& operator=(const b2ContactSolver&) = delete;

    void InitializeVelocityConstraints();
    void WarmStart();
    void SolveVelocityConstraints();
    void StoreImpulses();
    bool SolvePositionConstraints();
    bool SolveTOIPositionConstraints(int32 toiIndexA, int32 toiIndexB);

    b2TimeStep m_step;
    b2Position* m_positions;
    b2Velocity* m_velocities;
    b2StackAllocator* m_allocator;
    b2ContactPositionConstraint* m_positionConstraints;
    b2ContactVelocityConstraint* m_velocityConstraints;
    b2Contact** m_contacts;
    int32 m_count;
};
