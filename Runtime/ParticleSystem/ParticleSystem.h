#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/serialize/ObjectSerialize.h"

class Transform;

// How Stop ends a system: 0 stops emitting and clears, 1 stops emitting.
enum ParticleSystemStopBehavior
{
    kParticleSystemStopEmittingAndClear = 0,
    kParticleSystemStopEmitting = 1,
};

// What a sub-emitter event asks of its target system: where and how many
// particles appear, what they inherit, and the time around the emission.
struct SubEmitterEmitRequest
{
    EmissionState* emission = nullptr;
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f velocity = Vector3f(0, 0, 0);
    UInt32 color = 0xFFFFFFFFu;
    Vector3f size = Vector3f(1, 1, 1);
    Vector3f rotation = Vector3f(0, 0, 0);
    Vector3f axisOfRotation = Vector3f(0, 0, 0);
    UInt64 count = 0;
    SInt32 rateCount = 0;
    SInt32 target = 0;
    float dt = 0.0f;
    float time = 0.0f;
    float remainingTime = 0.0f;
};

// One particle effect: its settings, 22 modules, live particles and playback
// state. The manager simulates every listed system once per frame on a job;
// every main-thread access first completes that job (SyncJobs).
class ParticleSystem : public Dazaz::Component
{
    REGISTER_CLASS(ParticleSystem, Dazaz::Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    // Step flags.
    enum
    {
        kStepFixed = 1,
        kStepProcedural = 2,
    };

    ParticleSystem(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    // The shape's emission mesh changed or went away.
    void OnShapeMeshModified();
    void OnShapeMeshDeleted();
    // The Transform's change message: a system given a new parent takes the
    // play-on-awake value of the topmost system above it, as does every
    // system below it.
    void OnTransformChanged(int changeMask);
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetFromContext() override;
    void Deactivate(DeactivateOperation operation) override;

    // Completes the pending update job (its post-update unless the frame's
    // delta time is 0) and, when asked, the renderer's geometry work.
    void SyncJobs(bool waitRendererFences);
    void PostUpdate();

    void Play(bool withPrewarm = true);
    // Script emission: count particles now with the current settings (as
    // bursts at the playback time), or from a record whose flagged values
    // override the start values. A stopped or paused system plays with its
    // own emission stopped.
    void Emit(int count);
    void EmitWithParams(const ParticleSystemEmitParams& params, int count);
    void WakeForEmit();
    void Stop(int behavior = kParticleSystemStopEmitting);
    void Pause();
    void Clear();

    bool IsAliveAt(double now) const;
    bool IsPlaying() const;
    bool IsStopped() const;
    bool IsPaused() const { return m_State->playState == 2; }
    bool IsEmitting() const { return !m_State->stopEmitting && IsPlaying(); }
    bool IsAlive() const;
    size_t GetParticleCount() const { return m_Particles->GetCount(); }
    float GetTime() const { return m_State->time; }
    void SetTime(float time) { m_State->time = time; }
    UInt32 GetRandomSeed() const { return UInt32(m_Settings->randomSeed); }
    // Turns automatic seeding off.
    void SetRandomSeed(UInt32 seed);
    bool GetAutoRandomSeed() const { return m_Settings->autoRandomSeed; }
    void SetAutoRandomSeed(bool value) { m_Settings->autoRandomSeed = value; }
    // On the topmost system of the hierarchy and every system below it.
    void SetPlayOnAwake(bool value);

    // Script access: records copied out (the buffer first gets the axis of
    // rotation and two emit accumulators), or the buffer rewritten to
    // exactly count records (dead ones killed).
    size_t GetParticles(ParticleRecord* records, size_t count);
    void SetParticles(const ParticleRecord* records, size_t count);
    // The step's messages: "OnParticleCollision" per collision target,
    // "OnParticleTrigger" to this system's game object, with immediate
    // destruction forbidden; the trigger lists are emptied after.
    void DeliverParticleEvents();
    // Script queries of the events (no sync: they read what the last
    // post-update left, from inside the message handlers).
    size_t GetSafeCollisionEventSize() const { return m_Particles->collisionEvents.size(); }
    // The first run of events whose target belongs to go (at most capacity).
    size_t GetCollisionEvents(const GameObject& go, ParticleCollisionRecord* out, size_t capacity) const;
    // A list is readable only while its situation reports to scripts.
    size_t GetSafeTriggerParticlesSize(int kind) const;
    size_t GetTriggerParticles(int kind, ParticleRecord* out, size_t capacity);
    // Writes records over the particles listed from offset on.
    void SetTriggerParticles(int kind, const ParticleRecord* records, size_t offset, size_t count);
    // Custom data stream 0 or 1 as four floats per particle.
    size_t GetCustomParticleData(int stream, float (*values)[4], size_t count);
    void SetCustomParticleData(int stream, const float (*values)[4], size_t count);

    // Renderer visibility: an invisible procedural system is culled; when
    // seen again the culled time is replayed in fixed steps.
    void BecameInvisible();
    void BecameVisible();
    // t seconds at once (in fixed steps when asked), then paused; with
    // restart from a fresh play.
    void Simulate(float t, bool restart, bool fixedTimeStep);
    // Play's warm-up of a looping prewarm system.
    void PrewarmIfNeeded();
    // The restart fast-forward to time t: only the last stretch that can
    // still hold living particles is simulated (simulateTime), the emission
    // bookkeeping is advanced through the part before. False when nothing
    // would be left or the times are too large for float steps.
    bool PrepareFastForward(float& simulateTime, float t);

    // The emitter matrices for the scaling mode and simulation space.
    void UpdateEmitterTransforms();
    // Before each update, on the main thread: previous emitter position,
    // emitter transforms with their inverse, rigidbody velocity source.
    void PrepareStep();
    // In world space, the velocity of a non-kinematic rigidbody moving the
    // emitter (found on its game object or the nearest ancestor).
    void UpdateEmitterVelocitySource();
    // Main thread, before the step: sub-emitter targets, wind zones,
    // collision, shape source, lights.
    void PrepareModules(ParticleSystemUpdateContext& context);
    // One simulation step of deltaTime seconds.
    void Step(ParticleSystemUpdateContext& context, int flags, SInt64 raycastBudget, float deltaTime);
    // Prepares, steps and post-updates at once, on the calling thread.
    void UpdateImmediate(int flags, float deltaTime);
    void EnsureParticleChannels();
    // Mesh particles turn about their own axes: main thread (reads the
    // renderer).
    void EnsureMeshAxisChannel();
    void RunSubSteps(ParticleSystemUpdateContext& context, int flags, float step);
    void LimitCatchUp(float step);
    // The procedural fast path: emissions are recorded as batches during the
    // time loop (never beyond max particles) and the surviving particles are
    // built once at the end in closed form.
    void RecordEmissionBatch(float t, float e, UInt64 rateCount, UInt64 total);
    void MaterializeProcedural(ParticleSystemUpdateContext& context);
    static void ConsumeStartDelay(float& delay, float& deltaTime);
    void ClearParticles();

    // Emits total particles (the first rateCount spread over the step of dt
    // seconds ending at playback time t); backSteps sub-steps follow.
    void SpawnParticles(ParticleSystemUpdateContext& context, UInt64 rateCount, UInt64 total, float t, float dt,
                        float backSteps);
    // Clamps the request to the particle cap and grows the buffer; answers
    // where the new aligned block starts, and where it ends up (destination).
    size_t MakeRoom(UInt64& count, size_t& destination);
    void InitializeNewParticles(ParticleSystemUpdateContext& context, EmissionState& emission, bool isWorldSpace,
                                const Vector3f& emitterVelocity, const Matrix4x4f& emitterMatrix, size_t start,
                                UInt64 rateCount, float dt, float t, float backSteps, UInt64& count,
                                bool shapeWritesAxes = true);
    void ApplyStartSpeedAndInheritVelocity(size_t start, const Vector3f& emitterVelocity, float t, bool isWorldSpace,
                                           bool applySpeed = true);

    // The module pipeline (one sub-step of dt for the particles from first).
    void SimulateParticles(ParticleSystemUpdateContext& context, size_t first, UInt64* killCounter, float dt);
    void ApplyModules(ParticleSystemUpdateContext& context, size_t first, size_t end, const float dt4[4],
                      bool fullStep);
    void IntegrateAndAge(ParticleSystemUpdateContext& context, size_t first, const float dt4[4], UInt64* killCounter);
    void KillDeadParticles(size_t& count, bool keepTrails, ParticleSystemUpdateContext& context, size_t first,
                           UInt64* killCounter);
    void KillParticle(ParticleSystemUpdateContext& context, size_t index, size_t& count);
    void ApplyPostModules(ParticleSystemUpdateContext& context, size_t first, const float dt4[4]);

    // Emission into this system (a sub-emitter target) for a parent's event;
    // the new particles are simulated for the time left after the event.
    void EmitFromParentEvent(const SubEmitterEmitRequest& request);
    // Render-time colours into colors (count entries): the stored colour
    // times the colour modules; the stored colour itself is not changed.
    void EvaluateRenderColors(UInt32* colors, size_t count) const;
    // Render-time sizes: the stored sizes (x only without 3D sizes) times the
    // size modules.
    void EvaluateRenderSizes(float* sizes[3], size_t count) const;
    // The same from a store and its module record alone (geometry jobs,
    // which never read the component).
    static void EvaluateRenderColors(const ParticleSystemModules& modules, const ParticleBuffer& particles,
                                     UInt32* colors, size_t count);
    static void EvaluateRenderSizes(const ParticleSystemModules& modules, const ParticleBuffer& particles,
                                    float* sizes[3], size_t count);

    // Particle bounds in simulation space (lanes past the count filled with
    // copies of the last particle first).
    void UpdateBounds();
    // Centre and half extents in world space.
    void GetBoundsAABB(Vector3f& center, Vector3f& extents) const;
    // From the settings and the enabled modules: whether the particles
    // follow from the play time alone.
    bool CanSimulateProcedurally();

    // Capacity estimate for a run (never above the cap and 50000).
    size_t EstimateMaximumParticles();
    // The sub-emitter systems the sub module names (loadable, active, each
    // system and kind once), by kind.
    void CollectSubEmitterSystems(dynamic_array<ParticleSystem*>* byKind, dynamic_array<SInt32>* properties);
    // The longest chain of start lifetimes through the sub-emitters,
    // starting with lifetime; a system already on the chain is not followed.
    float GetMaxLifetimeWithSubEmitters(float lifetime);
    // Restart of this system and its sub-emitters' modules for a new play;
    // path holds the systems being reset (a cycle is not followed).
    void ResetModulesForPlay(dynamic_array<ParticleSystem*>& path);

    ParticleBuffer& GetParticles() { return *m_Particles; }
    ParticleSystemSettings& GetSettings() { return *m_Settings; }
    const ParticleSystemSettings& GetSettings() const { return *m_Settings; }
    ParticleSystemState& GetState() { return *m_State; }
    ParticleSystemModules& GetModules() { return *m_Modules; }
    const ParticleSystemModules& GetModules() const { return *m_Modules; }

    // Manager bookkeeping.
    SInt32 collisionQualitySeen = -1;
    SInt32 collisionSkipInterval = 0;
    SInt32 collisionSkipCountdown = 0;
    SInt32 raycastBudget = 0;
    SInt32 managerIndex = -1;
    UInt8 jobScheduled = 0;
    // A sub-emitter wiring back onto itself was reported.
    UInt8 subEmitterCycleLogged = 0;
    JobFence jobFence;

private:
    void ResetStateForPlay();
    void MarkCulled(double now);

    ParticleBuffer* m_Particles = nullptr;
    ParticleSystemSettings* m_Settings = nullptr;
    ParticleSystemState* m_State = nullptr;
    ParticleSystemModules* m_Modules = nullptr;
    // Stored values the last read replaced, reported once the system is loaded.
    particle_stored_values::Notes m_StoredValueNotes;
    core::string m_StoredValueFile;
};

// Drops one reference to the store; the last holder frees it together with
// the module record it owns.
void ReleaseParticleBuffer(ParticleBuffer* particles);

// The engine time the particle code reads (0 without a time manager).
double GetParticleSystemTimeNow();
