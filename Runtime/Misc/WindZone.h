#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/serialize/ObjectSerialize.h"

// A source of wind for animated trees and grass: a directional zone blows
// everywhere, a spherical one within its radius. The engine only stores the
// settings; whoever animates vegetation reads them.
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

    WindZone(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;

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
};
