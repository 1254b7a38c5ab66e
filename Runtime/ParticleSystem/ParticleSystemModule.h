#pragma once

// The base of every particle system module: the enabled flag and the header
// of the module's stored form.
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabled = false) : enabled(enabled) {}
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }
    // The flag itself, for the animated-property tables.
    bool& EnabledFlag() { return enabled; }

    // "enabled" (a byte), then alignment to 4.
    template <class TransferFunction> void TransferHeader(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }

protected:
    bool enabled;
};
