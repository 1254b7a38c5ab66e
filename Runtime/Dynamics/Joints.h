/*
 * Declares the physics joints that tie a Rigidbody to another body or to the world: an abstract
 * base and five concrete kinds, each standing on a PhysX joint. The settings live in the
 * component's own fields and their getters read those fields, so a setting can be read whether or
 * not a kit joint exists. Each concrete class supplies CreateKitJoint, while the base holds the
 * shared steps for frames, break limits, attachment and release. The private Apply, Push and
 * Configure helpers take few or no arguments and work from the stored fields, so a setter has to
 * store its value before it calls one.
 */
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

namespace physx
{
// Forward declarations are enough because the header uses these PhysX types only through pointers
// and references. A source file that calls into one of them must include the PhysX header itself.
class PxJoint;
class PxRigidActor;
struct PxTransform;
} // namespace physx

class Rigidbody;
class Transform;

namespace Dazaz
{
// Holds the Rigidbody of its game object to a connected body or to the world
// through one kit joint, made while the component is live. The concrete
// joints choose the kit joint and its settings; the base turns anchor and
// axis into the joint's two local frames and attaches it to the actors.
class Joint : public Component
{
    REGISTER_CLASS(Joint, Component);

public:
    // A bit mask for the parts of the local frames to rebuild: 1 | 2 gives 3, which is kFrameAll.
    // Combining two values yields an int, which is why the methods that take a mask declare it as
    // int.
    enum FrameFlags
    {
        kFrameRotations = 1,
        kFramePositions = 2,
        kFrameAll = 3,
    };

    Joint(MemoryLabel label, ObjectCreationMode mode);
    ~Joint() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    virtual void SetEnableCollision(bool value);
    // Anchor, axis and normal in world space.
    virtual void CalculateJointFrames(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    // Pure virtual, so Joint itself cannot be instantiated and every concrete joint decides which
    // kit joint it makes. The result belongs in m_KitJoint, where the base methods look for it.
    virtual void CreateKitJoint() = 0;
    // Takes a FrameFlags mask, so a change that moves only the anchor can ask for positions and
    // leave the rotations alone.
    virtual void ApplyChanges(int frameFlags);

    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    bool GetEnablePreprocessing() const { return m_EnablePreprocessing; }
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }

    // Takes an id and not a pointer, so the body does not have to be resolved by the caller.
    // GetConnectedRigidbody does the resolving and may still come back with null.
    void SetConnectedBody(InstanceID body);
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    void SetEnablePreprocessing(bool value);
    // Both results come back through the reference arguments; the joint itself is not changed.
    void GetCurrentForces(Vector3f& force, Vector3f& torque) const;
    // A pointer taken earlier from GetKitJoint must not be used after this call, so fetch it again
    // once a new kit joint has been made.
    void ReleaseKitJoint();
    // A PhysX joint has two actor slots, 0 and 1. The argument says which slot the own body took,
    // because the own and the connected local frame must each go to the matching side.
    void FinalizeKitJoint(int ownActorIndex);
    void SetJointFrames(int frameFlags);
    // The choice between automatic and stored anchor is an argument here, so a caller can ask for
    // either without first changing m_AutoConfigureConnectedAnchor.
    Vector3f GetConnectedAnchorWorld(bool autoConfigure);

    // May be null, for instance before the kit joint is made. Test with IsKitJointUsable before
    // sending settings through it.
    physx::PxJoint* GetKitJoint() const { return m_KitJoint; }
    // A kit joint that is there and not broken takes settings.
    bool IsKitJointUsable() const;

    // The rotation of a frame from its matrix (nine floats by columns); not
    // normalised, the tie of equal diagonal elements going to the lower index.
    static Quaternionf MatrixToQuaternion(const float m[9]);

protected:
    // Member templates cannot be virtual, so a concrete joint has to call the two groups by name
    // for the shared fields to be transferred. The bodies are not in this header, so they can be
    // instantiated only where their definition is visible.
    template <class TransferFunction> void TransferGroupA(TransferFunction& transfer, bool withAxis);
    template <class TransferFunction> void TransferGroupB(TransferFunction& transfer);
    // The own and connected bodies; null when absent or gone.
    Rigidbody* GetOwnBody() const;
    Rigidbody* GetConnectedRigidbody() const;
    // PhysX reads a null actor at joint creation as the world, so null is a meaningful result here
    // and not just a failure.
    physx::PxRigidActor* ConnectedActorForCreation() const;
    // Wakes the kit joint's actors that sleep in a scene.
    void WakeKitActors();
    // PhysX takes break force and break torque in one call, so a change to either one sends both
    // stored values.
    void PushBreakLimits();

    // Typed as the PhysX base class. Code that needs calls of one particular joint type must know
    // which type was created before it casts.
    physx::PxJoint* m_KitJoint;
    bool m_AutoConfigureConnectedAnchor;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis;
    bool m_FramesDirty;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision;
    bool m_EnablePreprocessing;
    // Held as an object reference and not as a raw pointer, since the other body can be destroyed
    // while this joint lives on.
    PPtr<Rigidbody> m_ConnectedBody;
};

class FixedJoint : public Joint
{
    REGISTER_CLASS(FixedJoint, Joint);
    DECLARE_OBJECT_SERIALIZE()

public:
    FixedJoint(MemoryLabel label, ObjectCreationMode mode);
    ~FixedJoint() override;
    void Reset() override;
    void CreateKitJoint() override;
};

struct JointSpring
{
    float spring = 0;
    float damper = 0;
    float targetPosition = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "JointSpring"; }
};

struct JointMotor
{
    float targetVelocity = 0;
    float force = 0;
    int freeSpin = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "JointMotor"; }
};

// By default min and max are both 0, a range of zero width, so limits switched on without being
// set leave no room to turn.
struct JointLimits
{
    float min = 0;
    float max = 0;
    float bounciness = 0;
    float bounceMinVelocity = 0.2f;
    float contactDistance = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "JointLimits"; }
};

class HingeJoint : public Joint
{
    REGISTER_CLASS(HingeJoint, Joint);
    DECLARE_OBJECT_SERIALIZE()

public:
    HingeJoint(MemoryLabel label, ObjectCreationMode mode);
    ~HingeJoint() override;
    void CheckConsistency() override;
    void CreateKitJoint() override;

    void SetMotor(const JointMotor& motor);
    void SetLimits(const JointLimits& limits);
    void SetSpring(const JointSpring& spring);
    void SetUseMotor(bool value);
    void SetUseLimits(bool value);
    void SetUseSpring(bool value);
    const JointMotor& GetMotor() const { return m_Motor; }
    const JointLimits& GetLimits() const { return m_Limits; }
    const JointSpring& GetSpring() const { return m_Spring; }
    bool GetUseMotor() const { return m_UseMotor; }
    bool GetUseLimits() const { return m_UseLimits; }
    bool GetUseSpring() const { return m_UseSpring; }
    // Degrees per second and degrees in (-180, 180] of the own body about
    // the axis, relative to the connected body.
    float GetVelocity() const;
    // The range holds one turn only: a turn of 190 degrees reads as -170, and exactly half a turn
    // reads as 180, not -180. Code that counts full turns has to keep its own tally.
    float GetAngle() const;

    // What the kit's limit pair gets from the limits (radians, negated).
    struct KitLimits
    {
        float upper, lower, contactDistance;
    };
    // Negating a range reverses its ends, so upper comes from min and lower from max. Limits of
    // -30 to 90 degrees become -90 to 30, which is a lower of about -1.571 and an upper of about
    // 0.524 radians. Static, so the conversion depends on its argument alone.
    static KitLimits ToKitLimits(const JointLimits& limits);

private:
    // The hinge can stand on more than one type of kit joint. Settings are sent through
    // type-specific calls, so the type has to be known first.
    bool IsD6() const;
    // The two poses are handed over so that the new joint can take the same local frames as the
    // one it replaces. Pointers to the former kit joint are dead afterwards.
    void ReplaceKitJoint(const physx::PxTransform& pose0, const physx::PxTransform& pose1);
    void ChooseKitJointType();
    void ApplyLimitsSwitch();
    void ApplyLimits();
    void ApplyTwistMotion();
    void ApplyMotor();
    void ApplyMotorSwitch();
    void ApplySpringDrive();
    Quaternionf OwnRotation() const;
    // Returned by value, so it has to give a rotation even when there is no connected body to read
    // one from.
    Quaternionf ConnectedRotation() const;

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    Quaternionf m_ReferenceRotation;
    // The switches are kept apart from the limit, motor and spring structs, so a feature can be
    // off while its settings stay stored for the next time it is turned on.
    bool m_UseLimits;
    bool m_UseMotor;
    bool m_UseSpring;
    // Internal state: unlike the three switches above, it has no public setter or getter.
    bool m_UseSpringDrive;
};

class SpringJoint : public Joint
{
    REGISTER_CLASS(SpringJoint, Joint);
    DECLARE_OBJECT_SERIALIZE()

public:
    SpringJoint(MemoryLabel label, ObjectCreationMode mode);
    ~SpringJoint() override;
    void CheckConsistency() override;
    void Reset() override;
    void CreateKitJoint() override;

    void SetSpring(float value);
    void SetDamper(float value);
    void SetMinDistance(float value);
    void SetMaxDistance(float value);
    void SetTolerance(float value);
    float GetSpring() const { return m_Spring; }
    float GetDamper() const { return m_Damper; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    float GetTolerance() const { return m_Tolerance; }

private:
    // Takes no arguments, so the minimum and maximum distance must already be stored when it runs.
    void PushDistances();

    // These fields have no initialisers here, so a new field needs its starting value from the
    // constructor or Reset.
    float m_MinDistance;
    float m_MaxDistance;
    float m_Spring;
    float m_Damper;
    float m_Tolerance;
};
struct SoftJointLimit
{
    float limit = 0;
    float bounciness = 0;
    float contactDistance = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SoftJointLimit"; }
};

// Separate from SoftJointLimit so that one spring can serve a pair of limits: the character joint
// has one for its low and high twist limits and one for its two swing limits.
struct SoftJointLimitSpring
{
    float spring = 0;
    float damper = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SoftJointLimitSpring"; }
};

// Limit checks shared by the character and configurable joints.
SoftJointLimit ValidateTwistLimitPair(const SoftJointLimit& low, const SoftJointLimit& high, bool wantLow);
// The argument is const and the checked limit is the return value, so a call whose result is not
// stored has no effect.
SoftJointLimit ValidateSwingLimit(const SoftJointLimit& limit);

// A ball-and-socket joint for ragdoll limbs: twist about the axis between a
// low and a high limit, swing about the swing axis and the third axis.
class CharacterJoint : public Joint
{
    REGISTER_CLASS(CharacterJoint, Joint);
    DECLARE_OBJECT_SERIALIZE()

public:
    CharacterJoint(MemoryLabel label, ObjectCreationMode mode);
    ~CharacterJoint() override;
    void CheckConsistency() override;
    void Reset() override;
    // Overridden because this joint has a second axis, m_SwingAxis, that the base class does not
    // know and that helps fix the orientation of the frame.
    void CalculateJointFrames(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void CreateKitJoint() override;
    virtual void SetSwingAxis(const Vector3f& axis);

    void SetLowTwistLimit(const SoftJointLimit& limit);
    void SetHighTwistLimit(const SoftJointLimit& limit);
    void SetSwing1Limit(const SoftJointLimit& limit);
    void SetSwing2Limit(const SoftJointLimit& limit);
    void SetTwistLimitSpring(const SoftJointLimitSpring& spring);
    void SetSwingLimitSpring(const SoftJointLimitSpring& spring);
    void SetEnableProjection(bool value);
    void SetProjectionDistance(float value);
    void SetProjectionAngle(float degrees);

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    const SoftJointLimitSpring& GetTwistLimitSpring() const { return m_TwistLimitSpring; }
    const SoftJointLimitSpring& GetSwingLimitSpring() const { return m_SwingLimitSpring; }
    bool GetEnableProjection() const { return m_EnableProjection; }
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    float GetProjectionAngle() const { return m_ProjectionAngle; }

private:
    // True selects the low twist limit, false the high one. The value is read from the fields, so
    // it must be stored before the call.
    void PushTwistLimit(bool low);
    void PushSwingLimit(int which);
    void PushTwistSpring();
    void PushSwingSpring();

    Vector3f m_SwingAxis;
    SoftJointLimitSpring m_TwistLimitSpring;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimitSpring m_SwingLimitSpring;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
    bool m_EnableProjection;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
};
// The default maximumForce is the largest finite float, so in practice the force has no cap. With
// spring and damper both 0, a default drive still pulls towards nothing.
struct JointDrive
{
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = 3.4028235e38f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "JointDrive"; }
};

SoftJointLimit ValidateLinearLimit(const SoftJointLimit& limit);
Quaternionf ValidateQuaternion(const Quaternionf& q);

// The kit's six-axis joint almost as it stands: per-axis motions, limits,
// drives towards targets, the frame in world space and swapped bodies.
class ConfigurableJoint : public Joint
{
    REGISTER_CLASS(ConfigurableJoint, Joint);
    DECLARE_OBJECT_SERIALIZE()

public:
    // Index into m_Motions: the linear axes are 0 to 2 and the angular ones 3 to 5. kAxisCount
    // sizes the array, so it must stay last.
    enum Axis
    {
        kX = 0,
        kY,
        kZ,
        kAngularX,
        kAngularY,
        kAngularZ,
        kAxisCount
    };
    // Index into m_Drives. There are six entries, as in Axis, but they do not line up: 4 is one
    // drive shared by angular Y and Z, and 5 is the slerp drive, where Axis has kAngularZ. PhysX
    // lists its swing drive before its twist drive, so these values need a mapping, not a cast.
    enum Drive
    {
        kXDrive = 0,
        kYDrive,
        kZDrive,
        kAngularXDrive,
        kAngularYZDrive,
        kSlerpDrive,
        kDriveCount
    };

    ConfigurableJoint(MemoryLabel label, ObjectCreationMode mode);
    ~ConfigurableJoint() override;
    static void InitializeClass() {}
    static void CleanupClass() {}
    void CheckConsistency() override;
    void Reset() override;
    void CalculateJointFrames(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void CreateKitJoint() override;

    // Motions 0 locked, 1 limited, 2 free; another value is refused (logged,
    // the previous one kept).
    void SetMotion(Axis axis, int motion);
    // The axis indexes the array directly, so it must be below kAxisCount.
    int GetMotion(Axis axis) const { return m_Motions[axis]; }
    void SetLinearLimit(const SoftJointLimit& limit);
    void SetLowAngularXLimit(const SoftJointLimit& limit);
    void SetHighAngularXLimit(const SoftJointLimit& limit);
    void SetAngularYLimit(const SoftJointLimit& limit);
    void SetAngularZLimit(const SoftJointLimit& limit);
    void SetLinearLimitSpring(const SoftJointLimitSpring& spring);
    void SetAngularXLimitSpring(const SoftJointLimitSpring& spring);
    void SetAngularYZLimitSpring(const SoftJointLimitSpring& spring);
    void SetDrive(Drive which, const JointDrive& drive);
    // 0 twist and swing drives, 1 slerp drive; others refused.
    void SetRotationDriveMode(int mode);
    // 0 off, 1 projection on; others refused.
    void SetProjectionMode(int mode);
    void SetProjectionDistance(float value);
    void SetProjectionAngle(float degrees);
    void SetConfiguredInWorldSpace(bool value);
    void SetSwapBodies(bool value);
    void SetTargetPosition(const Vector3f& position);
    void SetTargetRotation(const Quaternionf& rotation);
    void SetTargetVelocity(const Vector3f& velocity);
    void SetTargetAngularVelocity(const Vector3f& velocity);
    void SetSecondaryAxis(const Vector3f& axis);

    const SoftJointLimit& GetLinearLimit() const { return m_LinearLimit; }
    const SoftJointLimit& GetLowAngularXLimit() const { return m_LowAngularXLimit; }
    const SoftJointLimit& GetHighAngularXLimit() const { return m_HighAngularXLimit; }
    const SoftJointLimit& GetAngularYLimit() const { return m_AngularYLimit; }
    const SoftJointLimit& GetAngularZLimit() const { return m_AngularZLimit; }
    const SoftJointLimitSpring& GetLinearLimitSpring() const { return m_LinearLimitSpring; }
    const SoftJointLimitSpring& GetAngularXLimitSpring() const { return m_AngularXLimitSpring; }
    const SoftJointLimitSpring& GetAngularYZLimitSpring() const { return m_AngularYZLimitSpring; }
    // Returns a reference into the joint, so it shows later changes and must not outlive the
    // component. The index must be below kDriveCount.
    const JointDrive& GetDrive(Drive which) const { return m_Drives[which]; }
    int GetRotationDriveMode() const { return m_RotationDriveMode; }
    int GetProjectionMode() const { return m_ProjectionMode; }
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    bool GetSwapBodies() const { return m_SwapBodies; }
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    const Vector3f& GetTargetVelocity() const { return m_TargetVelocity; }
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }

private:
    // The way from a setter to the kit joint: the settings are taken from the fields, so the new
    // value has to be stored first.
    void ReconfigureIfUsable();
    void ConfigureKitJoint();
    // The counterpart of FinalizeKitJoint for swapped bodies, where the own body and the connected
    // one trade actor slots.
    void FinalizeSwappedKitJoint();

    int m_Motions[kAxisCount];
    SoftJointLimitSpring m_LinearLimitSpring;
    // The only linear limit, so the limited axes among X, Y and Z share it; X cannot be held to 1
    // while Y is held to 2.
    SoftJointLimit m_LinearLimit;
    SoftJointLimitSpring m_AngularXLimitSpring;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimitSpring m_AngularYZLimitSpring;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    // All six drives stay stored whatever the rotation drive mode is, so switching between twist
    // and swing drives and the slerp drive loses no settings.
    JointDrive m_Drives[kDriveCount];
    int m_ProjectionMode;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
    int m_RotationDriveMode;
    bool m_ConfiguredInWorldSpace;
    bool m_SwapBodies;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    Vector3f m_SecondaryAxis;
};
} // namespace Dazaz
