/*
 * Declares five effectors on top of Effector2D, each a group of serialized settings plus overrides
 * of the base class's hooks. The area, buoyancy and point effectors override Update, the platform
 * effector reacts through its contact and collider hooks and adds no Update of its own, and the
 * surface effector overrides both OnContactBegin and Update. Reset and CheckConsistency are
 * overridden throughout, so a new setting has to be considered in both. A setter written inline
 * stores its argument unchanged, while the others have their bodies elsewhere and should not be
 * taken for plain assignments.
 */
#pragma once

#include "Runtime/Physics2D/Effector2D.h"

// A directional force field with drag.
class AreaEffector2D : public Effector2D
{
    REGISTER_CLASS(AreaEffector2D, Effector2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    AreaEffector2D(MemoryLabel label, ObjectCreationMode mode);
    ~AreaEffector2D() override;

    // Registers the effector base's component messages for every effector.
    static void InitializeClass() { Effector2D::RegisterComponentMessages(); }
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void Update(float dt) override;

    float GetForceAngle() const { return m_ForceAngle; }
    // The angle is given in degrees, while the solver's own angles are in radians, so it needs
    // converting before it meets solver math.
    void SetForceAngle(float degrees);
    float GetForceMagnitude() const { return m_ForceMagnitude; }
    void SetForceMagnitude(float magnitude);
    float GetForceVariation() const { return m_ForceVariation; }
    void SetForceVariation(float variation);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    int GetForceTarget() const { return m_ForceTarget; }
    // Stored as given with no range check, so whatever reads m_ForceTarget must allow for any int.
    void SetForceTarget(int target) { m_ForceTarget = target; }
    bool GetUseGlobalAngle() const { return m_UseGlobalAngle; }
    void SetUseGlobalAngle(bool value) { m_UseGlobalAngle = value; }

private:
    // Held by value, so every effector carries its own generator object. It is declared first and
    // is therefore constructed before the settings below, whatever order a constructor lists them
    // in.
    EffectorRandom2D m_Random;
    float m_ForceAngle;
    float m_ForceMagnitude;
    float m_ForceVariation;
    float m_Drag;
    float m_AngularDrag;
    int m_ForceTarget;
    bool m_UseGlobalAngle;
};

// A fluid: buoyancy below its surface, flow and drag.
class BuoyancyEffector2D : public Effector2D
{
    REGISTER_CLASS(BuoyancyEffector2D, Effector2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    BuoyancyEffector2D(MemoryLabel label, ObjectCreationMode mode);
    ~BuoyancyEffector2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void Update(float dt) override;

    float GetSurfaceLevel() const { return m_SurfaceLevel; }
    void SetSurfaceLevel(float level);
    float GetDensity() const { return m_Density; }
    void SetDensity(float density);
    float GetLinearDrag() const { return m_LinearDrag; }
    void SetLinearDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetFlowAngle() const { return m_FlowAngle; }
    // In degrees, like the area effector's force angle.
    void SetFlowAngle(float degrees);
    float GetFlowMagnitude() const { return m_FlowMagnitude; }
    void SetFlowMagnitude(float magnitude);
    float GetFlowVariation() const { return m_FlowVariation; }
    void SetFlowVariation(float variation);

    // Area and world centroid of the fixture's shape below the world line
    // y = surface; false when nothing is under it.
    static bool SubmergedArea(const b2Fixture& fixture, float surface, float& area, b2Vec2& centroid);

private:
    EffectorRandom2D m_Random;
    float m_SurfaceLevel;
    float m_Density;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_FlowAngle;
    float m_FlowMagnitude;
    float m_FlowVariation;
};

// Attracts or repels the bodies inside it from a point, with falloff.
class PointEffector2D : public Effector2D
{
    REGISTER_CLASS(PointEffector2D, Effector2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    // The numbers are spelled out because the mode travels as a plain int: SetForceMode takes an
    // int, m_ForceMode keeps it and GetForceMode returns it. Renumbering an entry would change the
    // meaning of values already held or stored.
    enum ForceMode
    {
        kConstant = 0,
        kInverseLinear = 1,
        kInverseSquared = 2,
    };

    PointEffector2D(MemoryLabel label, ObjectCreationMode mode);
    ~PointEffector2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void Update(float dt) override;

    float GetForceMagnitude() const { return m_ForceMagnitude; }
    void SetForceMagnitude(float magnitude);
    float GetForceVariation() const { return m_ForceVariation; }
    void SetForceVariation(float variation);
    float GetDistanceScale() const { return m_DistanceScale; }
    void SetDistanceScale(float scale);
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    int GetForceSource() const { return m_ForceSource; }
    void SetForceSource(int source) { m_ForceSource = source; }
    int GetForceTarget() const { return m_ForceTarget; }
    void SetForceTarget(int target) { m_ForceTarget = target; }
    int GetForceMode() const { return m_ForceMode; }
    // No check against ForceMode happens here, so a value outside 0 to 2 is kept and has to be
    // expected by the reader of the field.
    void SetForceMode(int mode) { m_ForceMode = mode; }
    // Gives read access without a copy. The reference points into the effector and must not be
    // kept longer than the effector lives.
    const EffectorRandom2D& GetRandom() const { return m_Random; }

private:
    EffectorRandom2D m_Random;
    float m_ForceMagnitude;
    float m_ForceVariation;
    float m_DistanceScale;
    float m_Drag;
    float m_AngularDrag;
    int m_ForceSource;
    int m_ForceTarget;
    int m_ForceMode;
};

// One-way platforms and their sides.
class PlatformEffector2D : public Effector2D
{
    REGISTER_CLASS(PlatformEffector2D, Effector2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    PlatformEffector2D(MemoryLabel label, ObjectCreationMode mode);
    ~PlatformEffector2D() override;

    // Empty because AreaEffector2D::InitializeClass already registers the component messages for
    // the whole family. Declaring it here also hides a static of the same name in the base class.
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    // The entry comes by non-const reference, so the override can write its decision about the
    // contact back into it.
    void OnContactBegin(EffectorContact2D& entry) override;
    // Of the effectors declared here, this is the only one that overrides the collider refresh.
    void RefreshColliders() override;

    bool GetUseOneWay() const { return m_UseOneWay; }
    // None of this class's setters is inline, not even those for the flags. Inside the class,
    // writing a field directly would skip whatever its setter does besides storing.
    void SetUseOneWay(bool value);
    bool GetUseOneWayGrouping() const { return m_UseOneWayGrouping; }
    void SetUseOneWayGrouping(bool value);
    bool GetUseSideFriction() const { return m_UseSideFriction; }
    void SetUseSideFriction(bool value);
    bool GetUseSideBounce() const { return m_UseSideBounce; }
    void SetUseSideBounce(bool value);
    float GetSurfaceArc() const { return m_SurfaceArc; }
    // The arcs and the rotational offset are all taken in degrees.
    void SetSurfaceArc(float degrees);
    float GetSideArc() const { return m_SideArc; }
    void SetSideArc(float degrees);
    float GetRotationalOffset() const { return m_RotationalOffset; }
    void SetRotationalOffset(float degrees);

private:
    bool m_UseOneWay;
    bool m_UseOneWayGrouping;
    bool m_UseSideFriction;
    bool m_UseSideBounce;
    float m_SurfaceArc;
    float m_SideArc;
    float m_RotationalOffset;
};

// A conveyor: pushes the touching bodies along its surface to a speed.
class SurfaceEffector2D : public Effector2D
{
    REGISTER_CLASS(SurfaceEffector2D, Effector2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    SurfaceEffector2D(MemoryLabel label, ObjectCreationMode mode);
    ~SurfaceEffector2D() override;

    void Reset() override;
    void CheckConsistency() override;
    // Contacts are seen twice by this class: once here as they begin, and then through Update
    // while time advances.
    void OnContactBegin(EffectorContact2D& entry) override;
    void Update(float dt) override;

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    float GetSpeedVariation() const { return m_SpeedVariation; }
    void SetSpeedVariation(float variation);
    float GetForceScale() const { return m_ForceScale; }
    void SetForceScale(float scale);
    bool GetUseContactForce() const { return m_UseContactForce; }
    // A plain store, in contrast to the friction and bounce flags below, whose setters have bodies
    // of their own.
    void SetUseContactForce(bool value) { m_UseContactForce = value; }
    bool GetUseFriction() const { return m_UseFriction; }
    void SetUseFriction(bool value);
    bool GetUseBounce() const { return m_UseBounce; }
    void SetUseBounce(bool value);
    // The same read-only view as in the point effector, with the same lifetime rule.
    const EffectorRandom2D& GetRandom() const { return m_Random; }

private:
    // Private, so it can be reached only from the class's own members and friends. It takes no
    // arguments and works from the effector's current state.
    void MixContacts();

    EffectorRandom2D m_Random;
    float m_Speed;
    float m_SpeedVariation;
    float m_ForceScale;
    bool m_UseContactForce;
    bool m_UseFriction;
    bool m_UseBounce;
};
