#pragma once

class DazazConnectSettings;

// The common part of the service-settings records the connect settings
// manager carries; each record restores its own defaults in Reset.
class BaseConnectSettings
{
public:
    BaseConnectSettings() = default;
    virtual ~BaseConnectSettings() = default;
    virtual void SetOwner(DazazConnectSettings* owner) { m_Owner = owner; }
    virtual void Reset() {}
    // Called by the owner's destructor before the records go.
    virtual void OnOwnerDestroyed() {}

    DazazConnectSettings* GetOwner() const { return m_Owner; }

    DazazConnectSettings* m_Owner = nullptr;
    bool m_Enabled = false;
};
