#pragma once

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/Component.h"

// A component with an enabled flag. While it is enabled and its game object
// is active in the hierarchy it is registered with its update manager(s),
// which call Update, FixedUpdate or LateUpdate. Each concrete class embeds a
// BehaviourListNode per manager it joins and adds and removes it in
// AddToManager and RemoveFromManager.
class Behaviour : public Dazaz::Component
{
    REGISTER_CLASS(Behaviour, Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    Behaviour(MemoryLabel label, ObjectCreationMode mode);
    ~Behaviour() override;

    // Create and delete the three update managers.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // A behaviour being destroyed leaves its managers first.
    void CleanupBeforeDestroy() override;
    void Deactivate(DeactivateOperation operation) override;
    bool HasEnabledFlag() override { return true; }
    bool GetEnabled() override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void AddToManager() {}
    virtual void RemoveFromManager() {}

    // Joins when active and enabled, leaves when either is lost.
    void UpdateManagerRegistration(bool active);
    bool IsAddedToManager() const { return m_IsAdded; }

private:
    UInt8 m_Enabled;
    bool m_IsAdded;
};
