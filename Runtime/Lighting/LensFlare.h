#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/object/PPtr.h"

class Flare;

// Puts a flare at its game object, or in the direction the object faces
// when directional, while it is enabled and active.
class LensFlare : public Behaviour
{
    REGISTER_CLASS(LensFlare, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    LensFlare(MemoryLabel label, ObjectCreationMode mode);
    ~LensFlare() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Hands the manager's entry the current source, asset and settings.
    void UpdateFlare();

    InstanceID GetFlare() const { return m_Flare.GetInstanceID(); }
    void SetFlare(InstanceID flare);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    float GetFadeSpeed() const { return m_FadeSpeed; }
    void SetFadeSpeed(float speed);
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color);
    UInt32 GetIgnoreLayers() const { return m_IgnoreLayers; }
    bool GetDirectional() const { return m_Directional; }
    // The manager's entry, -1 while not registered.
    int GetFlareHandle() const { return m_Handle; }

private:
    void OnTransformChanged(int flags);

    PPtr<Flare> m_Flare;
    SerializedColorRGBA m_Color;
    float m_Brightness = 1.0f;
    float m_FadeSpeed = 3.0f;
    UInt32 m_IgnoreLayers = 6;
    bool m_Directional = false;
    int m_Handle = -1;
};
