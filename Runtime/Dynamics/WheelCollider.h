#pragma once

#include <cstddef>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

namespace physx
{
class PxVehicleNoDrive;
}

// A tyre's grip as a function of slip: rises to the extremum, eases to the
// asymptote.
struct WheelFrictionCurve
{
    float extremumSlip = 0;
    float extremumValue = 0;
    float asymptoteSlip = 0;
    float asymptoteValue = 0;
    float stiffness = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "WheelFrictionCurve"; }
};
static_assert(sizeof(WheelFrictionCurve) == 20, "five floats, read by the tyre model");

// The suspension's spring, damper and rest position (the joints' record).
struct WheelSuspensionSpring
{
    float spring = 0;
    float damper = 0;
    float targetPosition = 0;
};

// The ground contact of a wheel; the managed record has the same layout.
struct WheelHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0;
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    UInt32 unused = 0;
    Collider* collider = nullptr;
};
static_assert(sizeof(WheelHit) == 72 && offsetof(WheelHit, collider) == 64, "the managed WheelHit layout");

// A collider without a kit shape of its own: one wheel of the kit vehicle
// that belongs to the nearest Rigidbody (at most 20 wheels per body). The
// vehicle's suspension and tyre forces push that body each physics step.
class WheelCollider : public Collider
{
    REGISTER_CLASS(WheelCollider, Collider);
    DECLARE_OBJECT_SERIALIZE()

public:
    WheelCollider(MemoryLabel label, ObjectCreationMode mode);
    ~WheelCollider() override;

    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromContext() override;
    void Deactivate(DeactivateOperation operation) override;
    bool IsShapeCollider() const override { return false; }
    bool SupportsTrigger() const override { return false; }
    Rigidbody* GetAttachedRigidbody() const override { return Body(); }
    void CreateShape(Rigidbody* ignoredRigidbody) override;
    void UpdateShapeGeometry() override {}
    void ReleaseShape() override;
    void EnsureShape() override;
    void OnTransformChanged(int changeMask) override;

    // Stored settings; a live wheel passes them on to its vehicle.
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const WheelSuspensionSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const WheelSuspensionSpring& spring);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    float GetForceAppPointDistance() const { return m_ForceAppPointDistance; }
    void SetForceAppPointDistance(float distance);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetWheelDampingRate() const { return m_WheelDampingRate; }
    void SetWheelDampingRate(float rate);
    const WheelFrictionCurve& GetForwardFriction() const { return m_Friction.forward; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_Friction.sideways; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    // Vehicle state: not stored, 0 on a wheel that is not live.
    void SetMotorTorque(float torque);
    float GetMotorTorque() const;
    void SetBrakeTorque(float torque);
    float GetBrakeTorque() const;
    // Degrees.
    void SetSteerAngle(float degrees);
    float GetSteerAngle() const;
    float GetRpm() const;
    float GetSprungMass() const;
    bool IsGrounded() const;
    bool GetGroundHit(WheelHit& hit) const;
    void GetWorldPose(Vector3f& position, Quaternionf& rotation) const;
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);

    int GetWheelIndex() const { return m_WheelIndex; }
    bool IsLive() const;
    float GetScaledRadius() const;
    float GetScaledSuspensionDistance() const;
    float GetScaledForceAppPoint() const;

    // Shares the body's mass over the vehicle's enabled wheels.
    static void ComputeVehicleSprungMasses(physx::PxVehicleNoDrive& vehicle, float totalMass);

    // Word 0 of the wheel's ray filter follows the layer.
    void OnLayersChanged() override;

private:
    Rigidbody* FindWheelRigidbody(Rigidbody* ignored) const;
    void CreateWheel(Rigidbody* ignored);
    void AddWheelToVehicle(Rigidbody& body);
    void SetUpWheel(Rigidbody& body, physx::PxVehicleNoDrive& vehicle, int index);
    void UpdateWheelGeometry();
    void UpdateSuspensionTravel();
    void UpdateForcePoints();
    void WakeBody() const;
    physx::PxVehicleNoDrive* LiveVehicle() const;
    void ApplyDefaults(bool throughSetters);

    Vector3f m_Center;
    float m_Radius;
    WheelSuspensionSpring m_SuspensionSpring;
    float m_SuspensionDistance;
    float m_ForceAppPointDistance;
    float m_Mass;
    float m_WheelDampingRate;
    // The tyre model reads the sideways curve right behind the forward one.
    struct FrictionCurves
    {
        WheelFrictionCurve forward;
        WheelFrictionCurve sideways;
    };
    static_assert(offsetof(FrictionCurves, sideways) == sizeof(WheelFrictionCurve), "curves one after the other");
    FrictionCurves m_Friction;
    // Also remembered when the body gave the wheel no slot, and then not
    // told of the body's destruction: looked up, never held as a pointer.
    PPtr<Rigidbody> m_Rigidbody;
    Rigidbody* Body() const;
    int m_WheelIndex;
};
