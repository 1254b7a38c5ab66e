#pragma once

#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2ContactSolver.h"

class b2BlockAllocator;
class b2Joint;

enum b2JointType
{
    e_unknownJoint = 0,
    e_revoluteJoint = 1,
    e_prismaticJoint = 2,
    e_distanceJoint = 3,
    e_pulleyJoint = 4,
    e_mouseJoint = 5,
    e_gearJoint = 6,
    e_wheelJoint = 7,
    e_weldJoint = 8,
    e_frictionJoint = 9,
    e_ropeJoint = 10,
    e_motorJoint = 11
};

enum b2LimitState
{
    e_inactiveLimit = 0,
    e_atLowerLimit = 1,
    e_atUpperLimit = 2,
    e_equalLimits = 3
};

// Link of a joint into one body's joint list.
struct b2JointEdge
{
    b2Body* other;
    b2Joint* joint;
    b2JointEdge* prev;
    b2JointEdge* next;
};

// The first fields of every joint definition.
struct b2JointDef
{
    b2JointType type = e_unknownJoint;
    void* userData = nullptr;
    b2Body* bodyA = nullptr;
    b2Body* bodyB = nullptr;
    bool collideConnected = false;
};

// What the island solver hands every joint.
struct b2SolverData
{
    b2TimeStep step;
    b2Position* positions;
    b2Velocity* velocities;
};

// Constrains the relative motion of two bodies, solved by sequential impulses
// inside the island solver. Joints own no heap memory.
class b2Joint
{
public:
    b2JointType GetType() const { return m_type; }
    b2Body* GetBodyA() const { return m_bodyA; }
    b2Body* GetBodyB() const { return m_bodyB; }
    b2Joint* GetNext() const { return m_next; }
    void* GetUserData() const { return m_userData; }

    virtual b2Vec2 GetAnchorA() const = 0;
    virtual b2Vec2 GetAnchorB() const = 0;
    virtual b2Vec2 GetReactionForce(float32 inv_dt) const = 0;
    virtual float32 GetReactionTorque(float32 inv_dt) const = 0;
    virtual void Dump() = 0;
    virtual void ShiftOrigin(const b2Vec2&) {}
    virtual ~b2Joint() {}
    virtual void InitVelocityConstraints(const b2SolverData& data) = 0;
    virtual void SolveVelocityConstraints(const b2SolverData& data) = 0;
    virtual bool SolvePositionConstraints(const b2SolverData& data) = 0;

    // Null for an unknown type or a definition that cannot be built.
    static b2Joint* Create(const b2JointDef* def, b2BlockAllocator* allocator);
    static void Destroy(b2Joint* joint, b2BlockAllocator* allocator);

    b2JointType m_type;
    b2Joint* m_prev;
    b2Joint* m_next;
    b2JointEdge m_edgeA;
    b2JointEdge m_edgeB;
    b2Body* m_bodyA;
    b2Body* m_bodyB;
    int32 m_index;
    bool m_islandFlag;
    bool m_collideConnected;
    void* m_userData;

protected:
    explicit b2Joint(const b2JointDef* def);

    // Solver quantities common to all joints, cached at every init.
    void CacheBodies();
    // Wake rule on body A, then body B.
    void WakeBodies();
    // Impulse P at the lever arms rA and rB: body A loses, body B gains. The
    // position passes use it with positions and angles for velocities.
    void ApplyImpulse(const b2Vec2& P, const b2Vec2& rA, const b2Vec2& rB, b2Vec2& vA, float32& wA, b2Vec2& vB,
                      float32& wB) const
    {
        vA -= m_invMassA * P;
        wA -= m_invIA * b2Cross(rA, P);
        vB += m_invMassB * P;
        wB += m_invIB * b2Cross(rB, P);
    }
    // The same with the angular impulses of each body given.
    void ApplyAngular(const b2Vec2& P, float32 LA, float32 LB, b2Vec2& vA, float32& wA, b2Vec2& vB, float32& wB) const
    {
        vA -= m_invMassA * P;
        wA -= m_invIA * LA;
        vB += m_invMassB * P;
        wB += m_invIB * LB;
    }
    void WriteVelocities(const b2SolverData& data, const b2Vec2& vA, float32 wA, const b2Vec2& vB, float32 wB) const
    {
        data.velocities[m_indexA].v = vA;
        data.velocities[m_indexA].w = wA;
        data.velocities[m_indexB].v = vB;
        data.velocities[m_indexB].w = wB;
    }
    void WritePositions(const b2SolverData& data, const b2Vec2& cA, float32 aA, const b2Vec2& cB, float32 aB) const
    {
        data.positions[m_indexA].c = cA;
        data.positions[m_indexA].a = aA;
        data.positions[m_indexB].c = cB;
        data.positions[m_indexB].a = aB;
    }
    // The dump's common first and last lines.
    void DumpHead(const char* definitionName) const;
    void DumpTail() const;

    int32 m_indexA = 0, m_indexB = 0;
    b2Vec2 m_localCenterA, m_localCenterB;
    float32 m_invMassA = 0.0f, m_invMassB = 0.0f;
    float32 m_invIA = 0.0f, m_invIB = 0.0f;
};

// Soft-constraint coefficients from a frequency and damping ratio at effective
// mass m: gamma (inverted when non-zero) and the bias factor h k gamma.
void b2SoftConstraint(float32 frequencyHz, float32 dampingRatio, float32 m, float32 h, float32* gamma,
                      float32* biasFactor);
