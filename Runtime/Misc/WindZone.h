#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/math/Vector4f.h"
#include "Runtime/serialize/ObjectSerialize.h"

// A source of wind for animated trees and grass: a directional zone blows
// everywhere, a spherical one within its radius. The engine only stores the
// settings; whoever animates vegetation or particles reads them from the list
// of active zones.
class WindZone : public Behaviour
{
    REGISTER_CLASS(WindZone, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum Mode
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    typedef ListNode<WindZone> ListNodeType;

    WindZone(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    // Stored settings that are not finite would bend every tree and push
    // every particle nowhere: they take the defaults.
    void CheckConsistency() override;
    // A zone that becomes active goes to the end of the active list.
    void AddToManager() override;
    void RemoveFromManager() override;

    // The force (x, y, z) and turbulence (w) on a world-space box at a time;
    // any mode other than directional counts as spherical.
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;

    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float value) { m_WindMain = value; }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float value) { m_WindTurbulence = value; }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float value) { m_WindPulseMagnitude = value; }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float value) { m_WindPulseFrequency = value; }

private:
    int m_Mode;
    float m_Radius;
    float m_WindMain;
    float m_WindTurbulence;
    float m_WindPulseMagnitude;
    float m_WindPulseFrequency;
    ListNodeType m_Node;
};

// The enabled, active zones in the order they became so (head node; iterate
// from head.next until the head again).
WindZone::ListNodeType& GetActiveWindZones();
// The sum of every active zone's force at the time since the level loaded.
Vector4f ComputeTotalWindForce(const AABB& bounds);
