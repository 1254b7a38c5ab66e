#pragma once

#include "platform/physics/PxPhysics.h"

// The kit's joints: a constraint between two actors (a null actor is the
// world), each side with a local frame relative to its actor. A joint takes
// part in the step of the scene its dynamic actors are in; it breaks when the
// impulse it applies in a step exceeds its break force times the step, and
// the scene then reports it once through onConstraintBreak.
namespace physx
{
class PxJoint;
struct PxJointImpl;

struct PxJointConcreteType
{
    enum Enum
    {
        eREVOLUTE = 8,
        eFIXED = 10,
        eDISTANCE = 11,
        eD6 = 12
    };
};

struct PxJointActorIndex
{
    enum Enum
    {
        eACTOR0 = 0,
        eACTOR1 = 1
    };
};

struct PxConstraintFlag
{
    enum Enum : PxU16
    {
        eBROKEN = 0x1,
        ePROJECT_TO_ACTOR0 = 0x2,
        ePROJECT_TO_ACTOR1 = 0x4,
        ePROJECTION = 0x6,
        eCOLLISION_ENABLED = 0x8,
        eVISUALIZATION = 0x20,
        eDISABLE_PREPROCESSING = 0x200
    };
};

// The solver side of a joint: its last step's force and its flags.
class PxConstraint
{
public:
    // The force and torque the joint applied to actor 0 in the last step.
    void getForce(PxVec3& linear, PxVec3& angular) const;
    void setMinResponseThreshold(PxReal threshold) { m_MinResponseThreshold = threshold; }

private:
    friend class PxJoint;
    explicit PxConstraint(PxJoint& joint) : m_Joint(&joint) {}
    PxJoint* m_Joint;
    PxReal m_MinResponseThreshold = 0.0f;
};

// One broken joint of a step.
struct PxConstraintInfo
{
    PxConstraint* constraint = nullptr;
    void* externalReference = nullptr;
    PxU32 type = 0;
};

// Angular limits (radians) with the limit's own parameters.
struct PxJointAngularLimitPair
{
    PxReal restitution = 0.0f;
    PxReal bounceThreshold = 0.0f;
    PxReal stiffness = 0.0f;
    PxReal damping = 0.0f;
    PxReal contactDistance = 0.0f;
    PxReal upper = 0.0f;
    PxReal lower = 0.0f;
};

// A distance limit of the linear axes.
struct PxJointLinearLimit
{
    PxReal restitution = 0.0f;
    PxReal bounceThreshold = 0.0f;
    PxReal stiffness = 0.0f;
    PxReal damping = 0.0f;
    PxReal contactDistance = 0.0f;
    PxReal value = 3.4028235e38f;
};

// A cone of swing limits (radians): about y and about z.
struct PxJointLimitCone
{
    PxReal restitution = 0.0f;
    PxReal bounceThreshold = 0.0f;
    PxReal stiffness = 0.0f;
    PxReal damping = 0.0f;
    PxReal contactDistance = 0.0f;
    PxReal yAngle = 1.5707964f;
    PxReal zAngle = 1.5707964f;
};

class PxJoint
{
public:
    PxJointConcreteType::Enum getConcreteType() const { return m_Type; }
    // Re-attaches the joint; null is the world.
    void setActors(PxRigidActor* actor0, PxRigidActor* actor1);
    void getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const;
    void setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& pose);
    PxTransform getLocalPose(PxJointActorIndex::Enum actor) const;
    void setBreakForce(PxReal force, PxReal torque);
    void getBreakForce(PxReal& force, PxReal& torque) const;
    void setConstraintFlags(PxU16 flags);
    void setConstraintFlag(PxU16 flag, bool value)
    {
        setConstraintFlags(value ? static_cast<PxU16>(m_Flags | flag) : static_cast<PxU16>(m_Flags & ~flag));
    }
    PxU16 getConstraintFlags() const { return m_Flags; }
    PxConstraint* getConstraint() { return &m_Constraint; }
    // Stored; the solver corrects drift itself.
    void setProjectionLinearTolerance(PxReal tolerance) { m_ProjectionLinear = tolerance; }
    void setProjectionAngularTolerance(PxReal tolerance) { m_ProjectionAngular = tolerance; }
    PxReal getProjectionAngularTolerance() const { return m_ProjectionAngular; }
    void release();

    void* userData = nullptr;

protected:
    PxJoint(PxPhysics& physics, PxJointConcreteType::Enum type, PxRigidActor* actor0, const PxTransform& frame0,
            PxRigidActor* actor1, const PxTransform& frame1);
    virtual ~PxJoint();
    // The solver constraint is made again before the next step.
    void MarkChanged();

private:
    friend class PxConstraint;
    friend struct PxJointImpl;
    friend class PxPhysics;
    friend class PxActor;
    friend class PxScene;
    PxPhysics* m_Physics;
    PxJointConcreteType::Enum m_Type;
    PxRigidActor* m_Actors[2];
    PxTransform m_Frames[2];
    PxReal m_BreakForce = 3.4028235e38f;
    PxReal m_BreakTorque = 3.4028235e38f;
    PxU16 m_Flags = 0;
    PxReal m_ProjectionLinear = 1e10f;
    PxReal m_ProjectionAngular = 3.1415927f;
    PxConstraint m_Constraint;
    PxJointImpl* m_Impl;
};

class PxFixedJoint : public PxJoint
{
private:
    friend PxFixedJoint* PxFixedJointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*,
                                            const PxTransform&);
    using PxJoint::PxJoint;
};

struct PxRevoluteJointFlag
{
    enum Enum : PxU16
    {
        eLIMIT_ENABLED = 0x1,
        eDRIVE_ENABLED = 0x2,
        eDRIVE_FREESPIN = 0x4
    };
};

// Turning about the x axis of the two frames.
class PxRevoluteJoint : public PxJoint
{
public:
    void setLimit(const PxJointAngularLimitPair& limit);
    // Radians per second of actor 1 relative to actor 0 about the axis.
    void setDriveVelocity(PxReal velocity);
    void setDriveForceLimit(PxReal limit);
    void setRevoluteJointFlags(PxU16 flags);
    void setRevoluteJointFlag(PxU16 flag, bool value)
    {
        setRevoluteJointFlags(value ? static_cast<PxU16>(m_RevoluteFlags | flag)
                                    : static_cast<PxU16>(m_RevoluteFlags & ~flag));
    }

private:
    friend PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*,
                                                  const PxTransform&);
    friend struct PxJointImpl;
    using PxJoint::PxJoint;
    PxJointAngularLimitPair m_Limit;
    PxReal m_DriveVelocity = 0.0f;
    PxReal m_DriveForceLimit = 3.4028235e38f;
    PxU16 m_RevoluteFlags = 0;
};

struct PxD6Axis
{
    enum Enum
    {
        eX = 0,
        eY = 1,
        eZ = 2,
        eTWIST = 3,
        eSWING1 = 4,
        eSWING2 = 5,
        eCOUNT = 6
    };
};

struct PxD6Motion
{
    enum Enum
    {
        eLOCKED = 0,
        eLIMITED = 1,
        eFREE = 2
    };
};

struct PxD6Drive
{
    enum Enum
    {
        eX = 0,
        eY = 1,
        eZ = 2,
        eSWING = 3,
        eTWIST = 4,
        eSLERP = 5,
        eCOUNT = 6
    };
};

struct PxD6JointDrive
{
    PxReal stiffness = 0.0f;
    PxReal damping = 0.0f;
    PxReal forceLimit = 3.4028235e38f;
    PxU32 flags = 0;
};

// Six degrees of freedom, each locked, limited or free, with drives. The
// twist is the rotation about the frames' x axis.
class PxD6Joint : public PxJoint
{
public:
    void setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum motion);
    PxD6Motion::Enum getMotion(PxD6Axis::Enum axis) const { return m_Motion[axis]; }
    void setTwistLimit(const PxJointAngularLimitPair& limit);
    PxJointAngularLimitPair getTwistLimit() const { return m_TwistLimit; }
    // Each limited linear axis holds within +-value.
    void setLinearLimit(const PxJointLinearLimit& limit);
    PxJointLinearLimit getLinearLimit() const { return m_LinearLimit; }
    // Held per axis: swing 1 within +-yAngle, swing 2 within +-zAngle.
    void setSwingLimit(const PxJointLimitCone& limit);
    PxJointLimitCone getSwingLimit() const { return m_SwingLimit; }
    void setDrive(PxD6Drive::Enum index, const PxD6JointDrive& drive);
    PxD6JointDrive getDrive(PxD6Drive::Enum index) const { return m_Drives[index]; }
    // The pose of frame 1 relative to frame 0 the drives pull towards.
    void setDrivePosition(const PxTransform& pose);
    PxTransform getDrivePosition() const { return m_DrivePosition; }
    // Stored; the drives pull towards the drive position only.
    void setDriveVelocity(const PxVec3& linear, const PxVec3& angular)
    {
        m_DriveLinearVelocity = linear;
        m_DriveAngularVelocity = angular;
    }
    void getDriveVelocity(PxVec3& linear, PxVec3& angular) const
    {
        linear = m_DriveLinearVelocity;
        angular = m_DriveAngularVelocity;
    }

private:
    friend PxD6Joint* PxD6JointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*, const PxTransform&);
    friend struct PxJointImpl;
    using PxJoint::PxJoint;
    PxD6Motion::Enum m_Motion[PxD6Axis::eCOUNT] = {PxD6Motion::eLOCKED, PxD6Motion::eLOCKED, PxD6Motion::eLOCKED,
                                                   PxD6Motion::eLOCKED, PxD6Motion::eLOCKED, PxD6Motion::eLOCKED};
    PxJointAngularLimitPair m_TwistLimit;
    PxJointLimitCone m_SwingLimit;
    PxJointLinearLimit m_LinearLimit;
    PxD6JointDrive m_Drives[PxD6Drive::eCOUNT];
    PxTransform m_DrivePosition;
    PxVec3 m_DriveLinearVelocity;
    PxVec3 m_DriveAngularVelocity;
};

struct PxDistanceJointFlag
{
    enum Enum : PxU16
    {
        eMAX_DISTANCE_ENABLED = 0x2,
        eMIN_DISTANCE_ENABLED = 0x4,
        eSPRING_ENABLED = 0x8
    };
};

// Keeps the distance between the two frames' origins within [min, max]:
// rigidly, or as a spring outside the range.
class PxDistanceJoint : public PxJoint
{
public:
    void setMinDistance(PxReal distance) { m_MinDistance = distance; }
    PxReal getMinDistance() const { return m_MinDistance; }
    void setMaxDistance(PxReal distance) { m_MaxDistance = distance; }
    PxReal getMaxDistance() const { return m_MaxDistance; }
    void setTolerance(PxReal tolerance) { m_Tolerance = tolerance; }
    void setStiffness(PxReal stiffness) { m_Stiffness = stiffness; }
    void setDamping(PxReal damping) { m_Damping = damping; }
    PxReal getDamping() const { return m_Damping; }
    void setDistanceJointFlags(PxU16 flags) { m_DistanceFlags = flags; }
    PxU16 getDistanceJointFlags() const { return m_DistanceFlags; }
    // The current distance between the two frames' origins.
    PxReal getDistance() const;

private:
    friend PxDistanceJoint* PxDistanceJointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*,
                                                  const PxTransform&);
    friend struct PxJointImpl;
    using PxJoint::PxJoint;
    PxReal m_MinDistance = 0.0f;
    PxReal m_MaxDistance = 0.0f;
    PxReal m_Tolerance = 0.025f;
    PxReal m_Stiffness = 0.0f;
    PxReal m_Damping = 0.0f;
    PxU16 m_DistanceFlags = PxDistanceJointFlag::eMAX_DISTANCE_ENABLED;
};

// Null when both actors are null or the same actor.
PxFixedJoint* PxFixedJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0,
                                 PxRigidActor* actor1, const PxTransform& frame1);
PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0,
                                       PxRigidActor* actor1, const PxTransform& frame1);
PxD6Joint* PxD6JointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1,
                           const PxTransform& frame1);
PxDistanceJoint* PxDistanceJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0,
                                       PxRigidActor* actor1, const PxTransform& frame1);
} // namespace physx
