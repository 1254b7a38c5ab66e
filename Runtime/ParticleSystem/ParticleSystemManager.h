#pragma once

#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/core/modules/IParticleSystem.h"
#include "Runtime/math/XorshiftRandom.h"

class ParticleSystem;
class WindZone;

// The update list of the particle systems and the per-frame scheduling: one
// simulation job per listed system from the update hook (sub-emitters after
// the systems that spawn them), collected by the finish hook.
class ParticleSystemManager
{
public:
    ParticleSystemManager();

    void Add(ParticleSystem& system);
    // Moves the last system into the slot (list order is not stable).
    void Remove(ParticleSystem& system);
    size_t GetCount() const { return systems.size(); }
    ParticleSystem* GetSystem(size_t i) const { return systems[i]; }

    // Player-loop update and finish.
    void Update();
    void Finish();
    void WaitRendererFences();
    // Completes every listed system's job (no fence wait), in list order.
    void SyncAll();

    // Share of budget among systems wanting (count) raycasts, two passes in
    // list order; result[i] is system i's share.
    static void ShareRaycastBudget(SInt64 budget, const SInt64* wanted, SInt64* result, size_t count);

    dynamic_array<ParticleSystem*> systems;
    // The renderer's geometry work of this frame (GPU fences through the
    // device, job fences published by the renderer).
    UInt32 geometryFence[2] = {0, 0};
    JobFence geometryJobFence[2];
    XorshiftRandom random;
    float deltaTime = 1.0f;
    // The active wind zones the external forces module reads.
    dynamic_array<WindZone*> windZones;

private:
    void ScheduleTree(ParticleSystem& root, double now, dynamic_array<JobFence*>& waitFences);
    void MarkSubEmitters(ParticleSystem& system, dynamic_array<ParticleSystem*>& path);
    void PaceCollisions();
    // The wind zones of the world, when a listed system's external forces
    // need them.
    void GatherWindZones();
};

// Null before the class initialisation of ParticleSystem.
ParticleSystemManager* GetParticleSystemManager();
// Class initialisation and clean-up: the manager with its two player-loop
// hooks and the scene-load callback.
void CreateParticleSystemManager();
void DestroyParticleSystemManager();

// The engine's particle-module interface.
class ParticlesModule : public IParticleSystem
{
public:
    void SyncAllSystems() override;
};

// The three engine-module lifecycle hooks (create and publish, nothing, free
// and clear); registered at static initialisation.
void ParticlesModuleCreate();
void ParticlesModuleDestroy();

// Particle-update and particle-finish player-loop slots.
constexpr int kParticleUpdateHookSlot = PlayerLoopSlot::ParticleSystemsUpdate;
constexpr int kParticleFinishHookSlot = PlayerLoopSlot::ParticleSystemsFinish;
