/*
 * Creates and destroys joints in block allocator memory and holds the code that the joint classes
 * share. Create picks the class from the definition's type and Destroy picks it again from m_type,
 * so a new joint type needs a case in both. For solving, CacheBodies copies mass data and island
 * indices out of the bodies, and the impulse and write-back helpers of b2Joint then work on those
 * copies.
 */
#include "Runtime/Physics2DSolver/b2Joint.h"

#include <new>

#include "Runtime/Physics2DSolver/b2BlockAllocator.h"
#include "Runtime/Physics2DSolver/b2DistanceJoint.h"
#include "Runtime/Physics2DSolver/b2FrictionJoint.h"
#include "Runtime/Physics2DSolver/b2GearJoint.h"
#include "Runtime/Physics2DSolver/b2MotorJoint.h"
#include "Runtime/Physics2DSolver/b2MouseJoint.h"
#include "Runtime/Physics2DSolver/b2PrismaticJoint.h"
#include "Runtime/Physics2DSolver/b2PulleyJoint.h"
#include "Runtime/Physics2DSolver/b2RevoluteJoint.h"
#include "Runtime/Physics2DSolver/b2RopeJoint.h"
#include "Runtime/Physics2DSolver/b2WeldJoint.h"
#include "Runtime/Physics2DSolver/b2WheelJoint.h"
#include "Runtime/core/log/LogMessage.h"

namespace
{
// Builds the joint in place in allocator memory. The cast from the common definition is unchecked,
// so def must really be the D that its type field claims.
template <typename T, typename D> b2Joint* b2NewJoint(const b2JointDef* def, b2BlockAllocator* allocator)
{
    void* memory = allocator->Allocate(sizeof(T));
    return new (memory) T(static_cast<const D*>(def));
}

// The counterpart of b2NewJoint. The destructor is called by hand because the joint was made with
// placement new, and the size must be the one requested at creation.
template <typename T> void b2DeleteJoint(b2Joint* joint, b2BlockAllocator* allocator)
{
    static_cast<T*>(joint)->~T();
    allocator->Free(joint, sizeof(T));
}

// Tests for null first, so a definition with an unset joint is refused rather than read.
bool b2IsGearCoordinate(const b2Joint* joint)
{
    return joint != nullptr && (joint->GetType() == e_revoluteJoint || joint->GetType() == e_prismaticJoint);
}
} // namespace

b2Joint* b2Joint::Create(const b2JointDef* def, b2BlockAllocator* allocator)
{
    switch (def->type)
    {
    case e_distanceJoint:
        return b2NewJoint<b2DistanceJoint, b2DistanceJointDef>(def, allocator);
    case e_mouseJoint:
        return b2NewJoint<b2MouseJoint, b2MouseJointDef>(def, allocator);
    case e_prismaticJoint:
        return b2NewJoint<b2PrismaticJoint, b2PrismaticJointDef>(def, allocator);
    case e_revoluteJoint:
        return b2NewJoint<b2RevoluteJoint, b2RevoluteJointDef>(def, allocator);
    case e_pulleyJoint:
        return b2NewJoint<b2PulleyJoint, b2PulleyJointDef>(def, allocator);
    case e_gearJoint:
    {
        // A gear couples two revolute or prismatic joints; anything else would
        // be read as one of them.
        const b2GearJointDef* gearDef = static_cast<const b2GearJointDef*>(def);
        if (!b2IsGearCoordinate(gearDef->joint1) || !b2IsGearCoordinate(gearDef->joint2))
        {
            ErrorString("Physics2D: a gear joint needs two revolute or prismatic joints.");
            return nullptr;
        }
        return b2NewJoint<b2GearJoint, b2GearJointDef>(def, allocator);
    }
    case e_wheelJoint:
        return b2NewJoint<b2WheelJoint, b2WheelJointDef>(def, allocator);
    case e_weldJoint:
        return b2NewJoint<b2WeldJoint, b2WeldJointDef>(def, allocator);
    case e_frictionJoint:
        return b2NewJoint<b2FrictionJoint, b2FrictionJointDef>(def, allocator);
    case e_ropeJoint:
        return b2NewJoint<b2RopeJoint, b2RopeJointDef>(def, allocator);
    case e_motorJoint:
        return b2NewJoint<b2MotorJoint, b2MotorJointDef>(def, allocator);
    default:
        return nullptr;
    }
}

void b2Joint::Destroy(b2Joint* joint, b2BlockAllocator* allocator)
{
    // m_type must keep the value it had at creation, since it picks both the destructor and the
    // size to free. A joint of an unlisted type is left untouched.
    switch (joint->m_type)
    {
    case e_distanceJoint:
        return b2DeleteJoint<b2DistanceJoint>(joint, allocator);
    case e_mouseJoint:
        return b2DeleteJoint<b2MouseJoint>(joint, allocator);
    case e_prismaticJoint:
        return b2DeleteJoint<b2PrismaticJoint>(joint, allocator);
    case e_revoluteJoint:
        return b2DeleteJoint<b2RevoluteJoint>(joint, allocator);
    case e_pulleyJoint:
        return b2DeleteJoint<b2PulleyJoint>(joint, allocator);
    case e_gearJoint:
        return b2DeleteJoint<b2GearJoint>(joint, allocator);
    case e_wheelJoint:
        return b2DeleteJoint<b2WheelJoint>(joint, allocator);
    case e_weldJoint:
        return b2DeleteJoint<b2WeldJoint>(joint, allocator);
    case e_frictionJoint:
        return b2DeleteJoint<b2FrictionJoint>(joint, allocator);
    case e_ropeJoint:
        return b2DeleteJoint<b2RopeJoint>(joint, allocator);
    case e_motorJoint:
        return b2DeleteJoint<b2MotorJoint>(joint, allocator);
    default:
        break;
    }
}

b2Joint::b2Joint(const b2JointDef* def)
{
    m_type = def->type;
    m_prev = nullptr;
    m_next = nullptr;
    m_bodyA = def->bodyA;
    m_bodyB = def->bodyB;
    m_index = 0;
    m_collideConnected = def->collideConnected;
    m_islandFlag = false;
    m_userData = def->userData;
    m_edgeA = b2JointEdge{nullptr, nullptr, nullptr, nullptr};
    m_edgeB = b2JointEdge{nullptr, nullptr, nullptr, nullptr};
}

// b2Island::Add hands out island indices anew, so these copies hold only for the island being
// solved. This must run after both bodies were added and before anything is written through
// m_indexA or m_indexB.
void b2Joint::CacheBodies()
{
    m_indexA = m_bodyA->m_islandIndex;
    m_indexB = m_bodyB->m_islandIndex;
    m_localCenterA = m_bodyA->m_sweep.localCenter;
    m_localCenterB = m_bodyB->m_sweep.localCenter;
    m_invMassA = m_bodyA->m_invMass;
    m_invMassB = m_bodyB->m_invMass;
    m_invIA = m_bodyA->m_invI;
    m_invIB = m_bodyB->m_invI;
}

void b2Joint::WakeBodies()
{
    m_bodyA->SetAwake(true);
    m_bodyB->SetAwake(true);
}

void b2Joint::DumpHead(const char* definitionName) const
{
    b2Log("  %s jd;\n", definitionName);
    // m_islandIndex serves here as the position in the dumped bodies array, so the bodies must be
    // numbered to match before the dump.
    b2Log("  jd.bodyA = bodies[%d];\n", m_bodyA->m_islandIndex);
    b2Log("  jd.bodyB = bodies[%d];\n", m_bodyB->m_islandIndex);
    b2Log("  jd.collideConnected = bool(%d);\n", m_collideConnected ? 1 : 0);
}

void b2Joint::DumpTail() const
{
    b2Log("  joints[%d] = m_world->CreateJoint(&jd);\n", m_index);
}

void b2SoftConstraint(float32 frequencyHz, float32 dampingRatio, float32 m, float32 h, float32* gamma,
                      float32* biasFactor)
{
    // omega is the frequency in radians per second; d and k are the damping coefficient and
    // stiffness of a spring acting on mass m.
    float32 omega = 6.2831855f * frequencyHz;
    float32 d = 2.0f * m * dampingRatio * omega;
    float32 k = m * omega * omega;
    // With h 0.5, d 2 and k 4, g is 0.5 * (2 + 0.5 * 4) = 2, so gamma is 0.5 and the bias factor
    // is 0.5 * 4 * 0.5 = 1. A zero frequency, mass or step makes g 0, and both results are then 0
    // instead of infinite.
    float32 g = h * (d + h * k);
    g = g != 0.0f ? 1.0f / g : 0.0f;
    *gamma = g;
    *biasFactor = h * k * g;
}
