// The kit's joints over Bullet: the fixed joint over btFixedConstraint, the
// revolute joint over btHingeConstraint (whose axis is its frames' z axis),
// the D6 joint over btGeneric6DofSpring2Constraint and the distance joint as
// forces and impulses of our own along the line between the two anchors.
#include <algorithm>
#include <cmath>
#include <memory>

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include "platform/physics/PxBulletScene.h"
#include "platform/physics/PxJoint.h"

namespace physx
{
// Turns kit joints into Bullet constraints or direct forces, step by step. Setters only store
// values or mark a joint changed; PrepareJointsForStep then builds, rebuilds or removes the Bullet
// side and refreshes per-step values, the world steps, and CollectBrokenJoints flags and queues
// the joints that broke. The joints register in a list held by PxPhysics, and both passes walk
// that list, picking the joints that belong to the scene at hand. Per-joint solver state lives in
// a heap object owned by the joint, whose world pointer tells whether, and where, the joint
// currently takes part.
struct PxJointImpl
{
    std::unique_ptr<btTypedConstraint> constraint;
    // The world side of the joint: Bullet's shared fixed body would keep
    // the references of every constraint in static memory.
    std::unique_ptr<btRigidBody> fixedBody;
    // Null while the joint is in no world. Prepare compares it with the scene's world, so a null
    // here is enough to cause a build.
    btDiscreteDynamicsWorld* world = nullptr;
    // The constraint holds a raw pointer to this, so it has to stay at the same address for as
    // long as the constraint exists.
    btJointFeedback feedback;
    // Starts true, so a new joint is built at the first step that finds its actors in a scene;
    // creating a joint touches no world.
    bool changed = true;
    // The distance joint's own force on actor 0 in the last step, and
    // whether it went over the break force.
    PxVec3 force;
    // Set by ApplyDistance before the step and read by Broke after it, since a distance joint has
    // no Bullet constraint to ask.
    bool overBreakForce = false;

    // Takes the joint out of its world and destroys the constraint. Both bodies must still be
    // alive, because Bullet reaches into them to drop their references to it. Harmless to repeat:
    // a null world or constraint skips the removal.
    static void Remove(PxJoint& joint)
    {
        PxJointImpl& impl = *joint.m_Impl;
        if (impl.constraint != nullptr && impl.world != nullptr)
            impl.world->removeConstraint(impl.constraint.get());
        // The constraint is destroyed only after it has left the world, which keeps plain pointers
        // to it.
        impl.world = nullptr;
        impl.constraint.reset();
    }

    // The scene the joint steps in: that of its non-null actors when they
    // share one and one of them is dynamic; null otherwise.
    static PxScene* SceneOf(const PxJoint& joint)
    {
        // A null actor puts no condition on the scene. An actor outside any scene, or two actors
        // in different scenes, suspends the joint rather than destroying it.
        PxScene* scene = nullptr;
        bool dynamic = false;
        for (PxRigidActor* actor : joint.m_Actors)
        {
            if (actor == nullptr)
                continue;
            PxScene* own = actor->m_Impl->scene;
            if (own == nullptr || (scene != nullptr && own != scene))
                return nullptr;
            scene = own;
            // Requiring one body also means that Build never attaches both sides to the same fixed
            // body.
            dynamic = dynamic || actor->m_Impl->body != nullptr;
        }
        return dynamic ? scene : nullptr;
    }

    // Picks the Bullet body for one side and writes the joint frame relative to that body. An
    // actor without a body, like the world, is represented by the joint's own fixed body.
    static btRigidBody& BodyOf(PxJoint& joint, int side, btTransform& frame)
    {
        PxRigidActor* actor = joint.m_Actors[side];
        frame = ToBullet(joint.m_Frames[side]);
        if (actor != nullptr && actor->m_Impl->body != nullptr)
            return *actor->m_Impl->body;
        // The fixed body sits at the world origin, so a frame relative to it is a world frame. An
        // unrotated static actor at x = 3 with a local frame at x = 1 gives x = 4. The pose is
        // read here once, at build time.
        if (actor != nullptr)
            frame = actor->m_Impl->object->getWorldTransform() * frame;
        PxJointImpl& impl = *joint.m_Impl;
        if (impl.fixedBody == nullptr)
        {
            // Made on first need and kept across rebuilds. Mass zero means the solver treats it as
            // immovable.
            impl.fixedBody = std::make_unique<btRigidBody>(0.0f, nullptr, nullptr);
            impl.fixedBody->setMassProps(0.0f, btVector3(0, 0, 0));
        }
        return *impl.fixedBody;
    }

    // Makes the constraint from the joint's stored values and adds it to the scene's world. Call
    // Remove first: assigning a new constraint destroys the old one, which must not still be in a
    // world.
    static void Build(PxJoint& joint, PxScene& scene)
    {
        PxJointImpl& impl = *joint.m_Impl;
        btTransform frameA, frameB;
        btRigidBody& a = BodyOf(joint, 0, frameA);
        btRigidBody& b = BodyOf(joint, 1, frameB);
        switch (joint.m_Type)
        {
        case PxJointConcreteType::eFIXED:
            impl.constraint = std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
            break;
        case PxJointConcreteType::eREVOLUTE:
        {
            // The kit turns about x, Bullet's hinge about z.
            const btTransform zToX(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
            auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA * zToX, frameB * zToX);
            // Negating a range also swaps its ends: limits of -0.2 to 1.0 go to Bullet as -1.0 to
            // 0.2, which keeps the lower end below the upper.
            const PxRevoluteJoint& revolute = static_cast<const PxRevoluteJoint&>(joint);
            // Bullet's hinge angle and motor turn the other way round.
            if (revolute.m_RevoluteFlags & PxRevoluteJointFlag::eLIMIT_ENABLED)
                hinge->setLimit(-revolute.m_Limit.upper, -revolute.m_Limit.lower);
            impl.constraint = std::move(hinge);
            break;
        }
        case PxJointConcreteType::eD6:
        {
            auto d6 = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
            const PxD6Joint& six = static_cast<const PxD6Joint&>(joint);
            // The axis numbers serve directly as Bullet's: 0 to 2 are linear, 3 to 5 are rotations
            // about x, y and z. Equal ends lock an axis, so a locked one keeps 0 and 0; a lower
            // end above the upper frees it, hence 1 and -1. A linear limit of 0.5 becomes -0.5 to
            // 0.5, and the default, the largest float, counts as free.
            for (int axis = 0; axis < PxD6Axis::eCOUNT; ++axis)
            {
                // The swing cone is held per axis.
                btScalar lower = 0, upper = 0;
                const bool limited = six.m_Motion[axis] == PxD6Motion::eLIMITED;
                const bool unbounded = axis <= PxD6Axis::eZ && six.m_LinearLimit.value >= 3.4028235e38f;
                if (six.m_Motion[axis] == PxD6Motion::eFREE || (limited && unbounded))
                    lower = 1, upper = -1;
                else if (limited && axis <= PxD6Axis::eZ)
                    lower = -six.m_LinearLimit.value, upper = six.m_LinearLimit.value;
                else if (limited && axis == PxD6Axis::eTWIST)
                    lower = six.m_TwistLimit.lower, upper = six.m_TwistLimit.upper;
                else if (limited && axis == PxD6Axis::eSWING1)
                    lower = -six.m_SwingLimit.yAngle, upper = six.m_SwingLimit.yAngle;
                else if (limited && axis == PxD6Axis::eSWING2)
                    lower = -six.m_SwingLimit.zAngle, upper = six.m_SwingLimit.zAngle;
                d6->setLimit(axis, lower, upper);
            }
            // The twist has number 4 among the drives but 3 among the axes, so the literal 3 in
            // the spring calls below is the axis, not the drive index.
            const PxD6JointDrive& twist = six.m_Drives[PxD6Drive::eTWIST];
            if (twist.stiffness > 0 || twist.damping > 0)
            {
                // The twist angle about x comes from the quaternion's x and w parts. A quarter
                // turn has x = w = 0.707, so atan2 gives 0.785 and doubling it gives 1.571
                // radians.
                const PxQuat& q = six.m_DrivePosition.q;
                d6->enableSpring(3, true);
                d6->setStiffness(3, twist.stiffness);
                d6->setDamping(3, twist.damping);
                d6->setEquilibriumPoint(3, 2.0f * std::atan2(q.x, q.w));
            }
            impl.constraint = std::move(d6);
            break;
        }
        case PxJointConcreteType::eDISTANCE:
            break;
        }
        impl.changed = false;
        // Recorded for a distance joint too, although it adds nothing to the world: otherwise
        // Prepare would build it again each step, and PrepareAll could not tell that it had left.
        impl.world = &scene.m_Impl->world;
        if (impl.constraint == nullptr)
            return;
        // A rebuilt joint reads zero force until the solver has run again.
        impl.feedback = btJointFeedback();
        impl.constraint->setJointFeedback(&impl.feedback);
        impl.constraint->enableFeedback(true);
        // The second argument turns collision between the two linked bodies off, so it is the
        // inverse of the flag. Bullet takes it only when the constraint is added, which is why
        // changing the flag needs a rebuild.
        impl.world->addConstraint(impl.constraint.get(), (joint.m_Flags & PxConstraintFlag::eCOLLISION_ENABLED) == 0);
    }

    // Break force as an impulse threshold for the step; the lower of the two
    // limits stands for both (Bullet has one threshold per constraint).
    static btScalar BreakImpulse(const PxJoint& joint, PxReal dt)
    {
        // A limit of 1000 with a step of 0.02 gives a threshold of 20. The largest float stands
        // for unbreakable and is not scaled, as the product would be a smaller, finite threshold.
        const PxReal limit = std::min(joint.m_BreakForce, joint.m_BreakTorque);
        return limit >= 3.4028235e38f ? SIMD_INFINITY : limit * dt;
    }

    // Refreshes the motor from the stored drive values before each step, so the drive setters need
    // no rebuild.
    static void PrepareRevolute(PxRevoluteJoint& joint, PxReal dt)
    {
        btHingeConstraint& hinge = static_cast<btHingeConstraint&>(*joint.m_Impl->constraint);
        bool drive = (joint.m_RevoluteFlags & PxRevoluteJointFlag::eDRIVE_ENABLED) != 0;
        if (drive && (joint.m_RevoluteFlags & PxRevoluteJointFlag::eDRIVE_FREESPIN))
        {
            // A free-spinning drive only speeds the joint up towards its target.
            const btVector3 axis =
                hinge.getRigidBodyA().getWorldTransform().getBasis() * hinge.getAFrame().getBasis().getColumn(2);
            // The hinge's z axis is the joint's x axis, so this is the joint's own speed. With a
            // drive velocity of 5 and a speed of 3, the target is -5 and -3 > -5 keeps the motor
            // on; at a speed of 6, -6 > -5 fails and the joint coasts.
            const btScalar relative =
                (hinge.getRigidBodyB().getAngularVelocity() - hinge.getRigidBodyA().getAngularVelocity()).dot(axis);
            const btScalar target = -joint.m_DriveVelocity;
            drive = target > 0 ? -relative < target : -relative > target;
        }
        // Bullet wants the largest impulse per step: a limit of 100 over 0.02 seconds is 2. An
        // unlimited drive stays unscaled.
        const PxReal limit = joint.m_DriveForceLimit >= 3.4028235e38f ? 3.4028235e38f : joint.m_DriveForceLimit * dt;
        hinge.enableAngularMotor(drive, -joint.m_DriveVelocity, limit);
    }

    // The joint frame of one side in world space, from the actor's present pose. For a null actor
    // the local frame already is a world frame.
    static PxTransform WorldFrame(const PxJoint& joint, int side)
    {
        PxRigidActor* actor = joint.m_Actors[side];
        return actor != nullptr ? actor->getGlobalPose() * joint.m_Frames[side] : joint.m_Frames[side];
    }

    // Pulls (or pushes) the two anchors back inside the range: a spring and
    // damper when the spring is on, a velocity correction otherwise.
    static void ApplyDistance(PxDistanceJoint& joint, PxReal dt)
    {
        PxJointImpl& impl = *joint.m_Impl;
        // Cleared first, so a joint that is within range, or that returns early below, reports no
        // force.
        impl.force = PxVec3();
        const PxVec3 p0 = WorldFrame(joint, 0).p;
        const PxVec3 p1 = WorldFrame(joint, 1).p;
        const PxVec3 d = p1 - p0;
        const PxReal length = d.magnitude();
        // Anchors that coincide give no direction to push along, so they get no force even below
        // the minimum distance. The negated test also catches a NaN length.
        if (!(length > 1e-6f))
            return;
        const PxVec3 dir = d * (1.0f / length);
        // Positive when too long, negative when too short, zero inside the range. The tolerance
        // decides when the joint acts, but the excess counts from the limit itself: with a maximum
        // of 2 and a tolerance of 0.025, a length of 2.02 does nothing and 2.1 gives an excess of
        // 0.1.
        PxReal excess = 0;
        const PxU16 flags = joint.m_DistanceFlags;
        if ((flags & PxDistanceJointFlag::eMAX_DISTANCE_ENABLED) && length > joint.m_MaxDistance + joint.m_Tolerance)
            excess = length - joint.m_MaxDistance;
        else if ((flags & PxDistanceJointFlag::eMIN_DISTANCE_ENABLED) &&
                 length < joint.m_MinDistance - joint.m_Tolerance)
            excess = length - joint.m_MinDistance;
        if (excess == 0)
            return;
        btRigidBody* bodies[2] = {nullptr, nullptr};
        btVector3 velocity[2] = {btVector3(0, 0, 0), btVector3(0, 0, 0)};
        const PxVec3 points[2] = {p0, p1};
        for (int i = 0; i < 2; ++i)
        {
            // A side left at null here takes no force and enters the sums with zero velocity and
            // zero inverse mass. That covers the world, static actors and kinematic ones.
            PxRigidActor* actor = joint.m_Actors[i];
            if (actor == nullptr || actor->m_Impl->body == nullptr ||
                (static_cast<PxRigidBody*>(actor)->getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC))
                continue;
            bodies[i] = actor->m_Impl->body;
            velocity[i] =
                bodies[i]->getVelocityInLocalPoint(ToBullet(points[i]) - bodies[i]->getCenterOfMassPosition());
        }
        if (bodies[0] == nullptr && bodies[1] == nullptr)
            return;
        const btVector3 axis = ToBullet(dir);
        // Positive when the anchors move apart. With the spring on, a stiffness of 100, an excess
        // of 0.1, a damping of 5 and a speed of 0.4 give 10 + 2 = 12.
        const btScalar closing = (velocity[1] - velocity[0]).dot(axis);
        btScalar force = 0;
        if (flags & PxDistanceJointFlag::eSPRING_ENABLED)
            force = joint.m_Stiffness * excess + joint.m_Damping * closing;
        else
        {
            // Example with two bodies of mass 2, so an inverse mass of 1: an excess of 0.1, no
            // relative speed and a step of 0.02 need a speed change of 0.2 * 0.1 / 0.02 = 1, which
            // is a force of 50. Over the step the anchors close by 0.02, a fifth of the excess.
            btScalar inverseMass = 0;
            for (btRigidBody* body : bodies)
                if (body != nullptr)
                    inverseMass += body->getInvMass();
            if (inverseMass <= 0)
                return;
            // The impulse that stops the separation and takes back a fifth of
            // the excess per step, as a force over the step.
            force = (closing + 0.2f * excess / dt) / inverseMass / dt;
            // Without the spring, a joint that is too long may only pull and one that is too short
            // may only push. If the anchors already return faster than asked, they are left alone
            // instead of being braked.
            if ((excess > 0 && force < 0) || (excess < 0 && force > 0))
                return;
        }
        // The axis runs from anchor 0 to anchor 1, so a positive force draws actor 0 towards actor
        // 1, and the opposite push below draws actor 1 back.
        const btVector3 push = axis * force;
        if (bodies[0] != nullptr)
        {
            bodies[0]->applyForce(push, ToBullet(p0) - bodies[0]->getCenterOfMassPosition());
            // Bullet does not move a sleeping body, so the force would otherwise have no effect.
            bodies[0]->activate(true);
        }
        if (bodies[1] != nullptr)
        {
            bodies[1]->applyForce(-push, ToBullet(p1) - bodies[1]->getCenterOfMassPosition());
            bodies[1]->activate(true);
        }
        impl.force = dir * static_cast<PxReal>(force);
        // Compared as a force, without the step, and against the break force alone; the break
        // torque plays no part for a distance joint.
        impl.overBreakForce = std::abs(force) > joint.m_BreakForce;
    }

    // Brings one joint up to date before its scene steps. The order matters: the threshold and
    // motor are set on the constraint that a rebuild may just have made.
    static void Prepare(PxJoint& joint, PxScene& scene, PxReal dt)
    {
        PxJointImpl& impl = *joint.m_Impl;
        // CollectBroken has already cleared the world pointer, so this only destroys the
        // constraint. The feedback survives, and Forces can go on reading it.
        if (joint.m_Flags & PxConstraintFlag::eBROKEN)
        {
            Remove(joint);
            return;
        }
        if (impl.changed || impl.world != &scene.m_Impl->world)
        {
            Remove(joint);
            Build(joint, scene);
        }
        if (impl.constraint != nullptr)
            impl.constraint->setBreakingImpulseThreshold(BreakImpulse(joint, dt));
        if (joint.m_Type == PxJointConcreteType::eREVOLUTE && impl.constraint != nullptr)
            PrepareRevolute(static_cast<PxRevoluteJoint&>(joint), dt);
        if (joint.m_Type == PxJointConcreteType::eDISTANCE)
            ApplyDistance(static_cast<PxDistanceJoint&>(joint), dt);
    }

    // Bullet disables a constraint whose impulse reaches the threshold, so this is meaningful only
    // after the step. An already flagged joint answers false, which keeps a break from being
    // queued twice.
    static bool Broke(PxJoint& joint)
    {
        PxJointImpl& impl = *joint.m_Impl;
        if (joint.m_Flags & PxConstraintFlag::eBROKEN)
            return false;
        if (impl.constraint != nullptr)
            return !impl.constraint->isEnabled();
        return joint.m_Type == PxJointConcreteType::eDISTANCE && impl.overBreakForce;
    }

    static void Forces(const PxJoint& joint, PxVec3& linear, PxVec3& angular)
    {
        const PxJointImpl& impl = *joint.m_Impl;
        linear = angular = PxVec3();
        // The broken flag is tested as well because the constraint is destroyed at the next
        // Prepare while its last feedback remains.
        if (joint.m_Type == PxJointConcreteType::eDISTANCE)
            linear = impl.force;
        else if (impl.constraint != nullptr || (joint.m_Flags & PxConstraintFlag::eBROKEN))
        {
            linear = FromBullet(impl.feedback.m_appliedForceBodyA);
            angular = FromBullet(impl.feedback.m_appliedTorqueBodyA);
        }
    }
    static void PrepareAll(PxScene& scene, PxReal dt)
    {
        for (PxJoint* joint : scene.getPhysics().m_Joints)
        {
            // The list covers every scene of the physics object. A joint that no longer belongs
            // here but is still in this world, say because an actor left, is taken out before the
            // world steps.
            if (SceneOf(*joint) == &scene)
                Prepare(*joint, scene, dt);
            else if (joint->m_Impl->world == &scene.m_Impl->world)
                Remove(*joint);
        }
    }

    static void CollectBroken(PxScene& scene)
    {
        for (PxJoint* joint : scene.getPhysics().m_Joints)
        {
            if (SceneOf(*joint) != &scene || !Broke(*joint))
                continue;
            // Set before the joint leaves its world, and from then on Prepare keeps it out until
            // the flag is cleared.
            joint->m_Flags |= PxConstraintFlag::eBROKEN;
            // Out of the world; the last forces stay readable.
            if (joint->m_Impl->constraint != nullptr && joint->m_Impl->world != nullptr)
                joint->m_Impl->world->removeConstraint(joint->m_Impl->constraint.get());
            joint->m_Impl->world = nullptr;
            PxConstraintInfo info;
            // Points into the joint itself, so the entry must not be used once the joint is gone.
            info.constraint = joint->getConstraint();
            info.externalReference = joint;
            info.type = static_cast<PxU32>(joint->getConcreteType());
            scene.m_Impl->pendingBreaks.push_back(info);
        }
    }

    // Drops the constraints that refer to an actor. It has to run while the actor's body still
    // exists, because Remove makes Bullet touch it. The joints survive and are built again when
    // SceneOf next finds them a scene.
    static void Detach(PxActor& actor, bool released)
    {
        for (PxJoint* joint : actor.m_Physics->m_Joints)
            for (PxRigidActor*& own : joint->m_Actors)
            {
                if (own != &actor)
                    continue;
                Remove(*joint);
                joint->m_Impl->changed = true;
                // A released actor must not stay in the slot, as later steps would follow the
                // pointer. An actor that only leaves its scene keeps its slot, so the joint
                // resumes when it is added again.
                if (released)
                    own = nullptr;
            }
    }
};

// Call before the world steps, with the same step length, since thresholds and motor impulses are
// scaled by it.
void PrepareJointsForStep(PxScene& scene, PxReal dt)
{
    PxJointImpl::PrepareAll(scene, dt);
}

// Call after the world has stepped: it reads what the solver left in the constraints.
void CollectBrokenJoints(PxScene& scene)
{
    PxJointImpl::CollectBroken(scene);
}

void DetachJointsOf(PxActor& actor, bool released)
{
    PxJointImpl::Detach(actor, released);
}

PxJoint::PxJoint(PxPhysics& physics, PxJointConcreteType::Enum type, PxRigidActor* actor0, const PxTransform& frame0,
                 PxRigidActor* actor1, const PxTransform& frame1)
    : m_Physics(&physics), m_Type(type), m_Actors{actor0, actor1}, m_Frames{frame0, frame1}, m_Constraint(*this),
      m_Impl(new PxJointImpl())
{
    // Being in this list is what makes the step functions find the joint; the destructor takes it
    // out again.
    physics.m_Joints.push_back(this);
}

PxJoint::~PxJoint()
{
    // Must come before the deletion of m_Impl, which owns the constraint and the fixed body the
    // world may still refer to.
    PxJointImpl::Remove(*this);
    auto& joints = m_Physics->m_Joints;
    joints.erase(std::remove(joints.begin(), joints.end(), this), joints.end());
    delete m_Impl;
}

void PxJoint::release()
{
    // The joint is gone after this call, along with the PxConstraint inside it.
    delete this;
}

void PxJoint::MarkChanged()
{
    m_Impl->changed = true;
}

void PxJoint::setActors(PxRigidActor* actor0, PxRigidActor* actor1)
{
    m_Actors[0] = actor0;
    m_Actors[1] = actor1;
    MarkChanged();
}

void PxJoint::getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const
{
    actor0 = m_Actors[0];
    actor1 = m_Actors[1];
}

void PxJoint::setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& pose)
{
    m_Frames[actor] = pose;
    MarkChanged();
}

PxTransform PxJoint::getLocalPose(PxJointActorIndex::Enum actor) const
{
    return m_Frames[actor];
}

// No rebuild is needed, because Prepare sets the threshold from these values each step. A joint
// that has already broken stays broken.
void PxJoint::setBreakForce(PxReal force, PxReal torque)
{
    m_BreakForce = force;
    m_BreakTorque = torque;
}

void PxJoint::getBreakForce(PxReal& force, PxReal& torque) const
{
    force = m_BreakForce;
    torque = m_BreakTorque;
}

// Replaces the whole set, the broken flag included. Passing flags without eBROKEN revives a broken
// joint: its world pointer is null, so the next Prepare builds it.
void PxJoint::setConstraintFlags(PxU16 flags)
{
    // Collision between the two actors is decided when the constraint joins
    // its world.
    if ((flags ^ m_Flags) & PxConstraintFlag::eCOLLISION_ENABLED)
        MarkChanged();
    m_Flags = flags;
}

void PxConstraint::getForce(PxVec3& linear, PxVec3& angular) const
{
    PxJointImpl::Forces(*m_Joint, linear, angular);
}

void PxRevoluteJoint::setLimit(const PxJointAngularLimitPair& limit)
{
    m_Limit = limit;
    MarkChanged();
}

void PxRevoluteJoint::setDriveVelocity(PxReal velocity)
{
    m_DriveVelocity = velocity;
}

void PxRevoluteJoint::setDriveForceLimit(PxReal limit)
{
    m_DriveForceLimit = limit;
}

void PxRevoluteJoint::setRevoluteJointFlags(PxU16 flags)
{
    // The exclusive or picks out changed bits, so it must be taken before the assignment. Only the
    // limit is fixed at build time; the drive bits are read each step.
    if ((flags ^ m_RevoluteFlags) & PxRevoluteJointFlag::eLIMIT_ENABLED)
        MarkChanged();
    m_RevoluteFlags = flags;
}

void PxD6Joint::setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum motion)
{
    m_Motion[axis] = motion;
    MarkChanged();
}

void PxD6Joint::setTwistLimit(const PxJointAngularLimitPair& limit)
{
    m_TwistLimit = limit;
    MarkChanged();
}

void PxD6Joint::setLinearLimit(const PxJointLinearLimit& limit)
{
    m_LinearLimit = limit;
    MarkChanged();
}

void PxD6Joint::setSwingLimit(const PxJointLimitCone& limit)
{
    m_SwingLimit = limit;
    MarkChanged();
}

// Drive values go into the constraint when it is built, so a change here costs a rebuild at the
// next step, unlike the revolute drive.
void PxD6Joint::setDrive(PxD6Drive::Enum index, const PxD6JointDrive& drive)
{
    m_Drives[index] = drive;
    MarkChanged();
}

void PxD6Joint::setDrivePosition(const PxTransform& pose)
{
    m_DrivePosition = pose;
    MarkChanged();
}

// Computed from the present poses, so it also works for a joint that is in no scene.
PxReal PxDistanceJoint::getDistance() const
{
    return (PxJointImpl::WorldFrame(*this, 1).p - PxJointImpl::WorldFrame(*this, 0).p).magnitude();
}

namespace
{
bool ValidActors(PxRigidActor* actor0, PxRigidActor* actor1)
{
    // One null actor is allowed and stands for the world.
    if ((actor0 == nullptr && actor1 == nullptr) || actor0 == actor1)
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxJointCreate: actors must be different");
        return false;
    }
    return true;
}
} // namespace

PxFixedJoint* PxFixedJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0,
                                 PxRigidActor* actor1, const PxTransform& frame1)
{
    // The check comes before construction, so a refused pair leaves nothing registered with the
    // physics object.
    return ValidActors(actor0, actor1)
               ? new PxFixedJoint(physics, PxJointConcreteType::eFIXED, actor0, frame0, actor1, frame1)
               : nullptr;
}

PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0,
                                       PxRigidActor* actor1, const PxTransform& frame1)
{
    return ValidActors(actor0, actor1)
               ? new PxRevoluteJoint(physics, PxJointConcreteType::eREVOLUTE, actor0, frame0, actor1, frame1)
               : nullptr;
}

PxD6Joint* PxD6JointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1,
                           const PxTransform& frame1)
{
    return ValidActors(actor0, actor1)
               ? new PxD6Joint(physics, PxJointConcreteType::eD6, actor0, frame0, actor1, frame1)
               : nullptr;
}

PxDistanceJoint* PxDistanceJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0,
                                       PxRigidActor* actor1, const PxTransform& frame1)
{
    return ValidActors(actor0, actor1)
               ? new PxDistanceJoint(physics, PxJointConcreteType::eDISTANCE, actor0, frame0, actor1, frame1)
               : nullptr;
}
} // namespace physx
