#pragma once

// The service of the particle system module for code that must not depend on
// it (cameras and the particle system). The module installs its
// ParticlesModule at start-up and clears the slot at shutdown; users ask the
// getter every time and skip the call when it answers null (module absent).
// The operations are added here by the module that implements them.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() {}
    // Completes every playing system's update job (before cameras render and
    // after a scene load).
    virtual void SyncAllSystems() {}
};

// Null while the module is absent.
IParticleSystem* GetParticleSystemModule();
void SetParticleSystemModule(IParticleSystem* module);
