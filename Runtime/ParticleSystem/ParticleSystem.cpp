/*
 * Runs the life cycle of a particle system component: playing, pausing, stopping, script emission,
 * culling with later catch-up, and script access to the particles. Settings, modules and state are
 * separate records that the step works on, while the particle buffer is reference counted and
 * carries the module record with it. The flags playState, needsRestart, stopEmitting and culled
 * steer control: Stop asks for a restart, Play carries it out, and the manager is given the
 * systems that are to be stepped. SyncJobs ends a scheduled step and runs its post-update, so it
 * comes before changes to data the step uses.
 */
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/core/object/StoredValueReport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ParticleSystem/MinMaxCurveIntegration.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(ParticleSystem, 198, kClassSealed);

// Frees the buffer only when this call drops the last reference. The modules go first, because the
// pointer to them is stored in the buffer.
void ReleaseParticleBuffer(ParticleBuffer* particles)
{
    if (particles == nullptr || !particles->Release())
        return;
    DeleteWithLabel(static_cast<ParticleSystemModules*>(particles->ownedModules), kMemParticles);
    DeleteWithLabel(particles, kMemParticles);
}

double GetParticleSystemTimeNow()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

namespace particle_system_detail
{
// Without a time manager this reads 0, which SyncJobs treats like a paused frame and so skips the
// post-update.
float FrameDeltaTime()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

} // namespace particle_system_detail

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    m_State = RequireAllocation(NewWithLabel<ParticleSystemState>(kMemParticles), "particle system state");
    m_Settings = RequireAllocation(NewWithLabel<ParticleSystemSettings>(kMemParticles), "particle system settings");
    m_Modules = RequireAllocation(NewWithLabel<ParticleSystemModules>(kMemParticles), "particle system modules");
    m_Particles = RequireAllocation(NewWithLabel<ParticleBuffer>(kMemParticles), "particle buffer");
    // From here the buffer carries the modules, and ReleaseParticleBuffer frees both. That is why
    // the destructor deletes only the state and the settings itself.
    m_Particles->ownedModules = m_Modules;
}

ParticleSystem::~ParticleSystem()
{
    // The scheduled step works on the state and settings deleted below, so it has to end first.
    SyncJobs(false);
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->Remove(*this);
    DeleteWithLabel(m_State, kMemParticles);
    DeleteWithLabel(m_Settings, kMemParticles);
    // A renderer job still holding the buffer frees it and the modules.
    ::ReleaseParticleBuffer(m_Particles);
}

void ParticleSystem::InitializeClass()
{
    RegisterRenamedField("ParticleSystem", "speed", "simulationSpeed");
    CreateParticleSystemManager();
    RegisterParticleSystemPropertyBinding();
    RegisterLightCullingCallback(&AddParticleSystemLights);
    // A change to a mesh or a transform can arrive while a step is running, so each of these
    // handlers begins with SyncJobs.
    RegisterMessageHandler<&ParticleSystem::OnShapeMeshModified>(kDidModifyMesh);
    RegisterMessageHandler<&ParticleSystem::OnShapeMeshDeleted>(kDidDeleteMesh);
    RegisterMessageHandler<&ParticleSystem::OnTransformChanged>(kOnTransformChanged);
}

// Takes things down in the reverse order of InitializeClass, so the manager outlives the property
// binding and the light callback.
void ParticleSystem::CleanupClass()
{
    UnregisterLightCullingCallback(&AddParticleSystemLights);
    UnregisterParticleSystemPropertyBinding();
    DestroyParticleSystemManager();
}

// Reads or writes the settings first and the modules second, since the modules are given the
// system's length. A read then renews the state that is derived from them.
template <class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    // True only for a reader that offers DidReadLastProperty; for writers and other readers the
    // upgrade of old data is left out at compile time.
    constexpr bool kVersioned = TransferFunction::kIsReading && requires
    {
        transfer.DidReadLastProperty();
    };
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    bool version1 = false;
    if constexpr (kVersioned)
        version1 = transfer.IsStoredVersionAtMost(1);
    // Remembered so that a read that changes the mode raises scaleChanged, which PostUpdate turns
    // into a transform message.
    const SInt32 scalingModeBefore = m_Settings->scalingMode;
    // Only a read notes what it replaced (writing checks the values too).
    particle_stored_values::Notes unused;
    particle_stored_values::ReadingScope notes(TransferFunction::kIsReading ? m_StoredValueNotes : unused);
    // Kept beside the notes because they are reported later, in AwakeAfterLoad, when the read is
    // over.
    if constexpr (TransferFunction::kIsReading)
        m_StoredValueFile = StoredFileBeingRead();
    m_Settings->Transfer(transfer);
    // Runs before the modules transfer, so the length they receive has already been checked.
    m_Settings->CheckConsistency();
    m_Modules->Transfer(transfer, m_Settings->lengthInSec);
    if constexpr (kVersioned)
    {
        // The oldest data kept a plain inherited velocity in the main module.
        InitialModule& initial = m_Modules->initial;
        // Version 1 data with a value of 0.5 switches the inherit velocity module on with a
        // constant curve of 0.5. A value of 0 leaves that module as it was read.
        if (version1 && initial.inheritVelocity > 0.0f)
        {
            m_Modules->inheritVelocity.SetEnabled(true);
            m_Modules->inheritVelocity.m_Curve.Reset(kMinMaxCurveConstant, initial.inheritVelocity);
        }
    }
    if constexpr (TransferFunction::kIsReading)
    {
        // Both flags decide whether the system may be culled: the first is worked out again from
        // the new settings, and the second holds culling off until AwakeAfterLoad or a restart
        // clears it.
        m_State->isProcedural = CanSimulateProcedurally();
        m_State->preventCulling = 1;
        if (m_Settings->scalingMode != scalingModeBefore)
            m_State->scaleChanged = 1;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

void ParticleSystem::CleanupBeforeDestroy()
{
    // Renderer work is waited for too, since it may hold the module record that is changed below.
    SyncJobs(true);
    m_Modules->lights.DestroyNodes();
    // The module record may outlive the component (a geometry job holds it):
    // the mesh must stop naming the component as its user.
    m_Modules->shape.UnlinkFromMesh();
    m_Modules->shape.ReleaseMeshData();
}

void ParticleSystem::OnShapeMeshModified()
{
    // The triangle table may be in use by the step, so the step ends before the table is rebuilt.
    SyncJobs(false);
    m_Modules->shape.BuildTriangleTable();
}

void ParticleSystem::OnShapeMeshDeleted()
{
    SyncJobs(false);
    m_Modules->shape.ReleaseMeshData();
    m_Modules->shape.ForgetMesh();
}

// Returns the component to its defaults and adds a renderer when the object has none. A failure to
// add one is only logged, so other methods must still test for a missing renderer.
void ParticleSystem::ResetFromContext()
{
    Super::ResetFromContext();
    if (GameObject* go = GetGameObjectPtr())
    {
        if (go->QueryComponent<ParticleSystemRenderer>() == nullptr)
        {
            core::string error;
            if (AddComponentByName(*go, "ParticleSystemRenderer", &error) == nullptr)
                LogMessage(error.c_str(), 0, "", 0, kLogModeError, GetInstanceID());
        }
    }
    m_Settings->Reset();
    // The seed comes from the manager's generator, so systems created one after another get
    // different ones. Without a manager the seed set by Reset stays.
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        m_Settings->randomSeed = SInt32(manager->random.Get());
    m_Modules->Reset();
}

// Reports what the read replaced, resolves the shape's mesh and, for an active system, rebuilds
// the seeded and transform-dependent state before Play may start it.
void ParticleSystem::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Done before the early returns, so inactive systems report their notes as well, and cleared
    // afterwards so that a note is reported once.
    for (const core::string& note : m_StoredValueNotes)
        ReportStoredValue(*this, note.c_str(), core::string(), m_StoredValueFile);
    m_StoredValueNotes.clear();
    if (int(mode) == 16)
        return;
    // Comes before the test for an active system, so an inactive one has its mesh resolved too.
    if (m_Modules->shape.IsMeshType())
        m_Modules->shape.ResolveMesh(this);
    if (!IsActive() || mode == kDefaultAwakeFromLoad)
        return;
    // The modules' generators restart from the seed when the system wakes.
    m_Modules->initial.ResetSeed(*m_Settings);
    m_Modules->shape.ResetSeed(*m_Settings);
    m_Modules->force.ResetSeed(*m_Settings);
    m_Modules->lights.ResetSeed(*m_Settings);
    m_Modules->collision.ResetSeed(m_Settings->randomSeed);
    m_Modules->noise.ResetScroll();
    UpdateEmitterTransforms();
    // UpdateEmitterTransforms writes simulationToWorld but not its inverse. The two must stay a
    // pair, so the inversion follows each such call in this class.
    m_State->simulationToWorld.InvertAffine(m_State->worldToSimulation);
    m_State->maxParticleSize = 0.0f;
    m_State->preventCulling = 0;
    m_State->rotation3DByScript = 0;
    m_State->size3DByScript = 0;
    if (IsWorldPlaying() && m_Settings->playOnAwake)
        Play(true);
    // A system that holds particles or is in the playing state needs stepping even when Play was
    // not called above.
    if (GetParticleCount() != 0 || m_State->playState == 1)
        if (ParticleSystemManager* manager = GetParticleSystemManager())
            manager->Add(*this);
}

void ParticleSystem::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    SyncJobs(true);
    // playState is left as it is, so AwakeAfterLoad puts a system that was playing back into the
    // manager. needsRestart makes the next Play begin again from time 0.
    m_State->needsRestart = 1;
    m_State->stopEmitting = 1;
    m_State->stopTime = GetParticleSystemTimeNow();
    ClearParticles();
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->Remove(*this);
}

// Ends the scheduled step, if there is one, and runs its post-update in the same call, so the
// caller finds finished particles and delivered events. With waitRendererFences it waits for
// renderer work even when no step was scheduled.
void ParticleSystem::SyncJobs(bool waitRendererFences)
{
    if (jobScheduled)
    {
        // Lowered before the post-update, because event handlers called from there can come back
        // into SyncJobs; they then find no step to finish.
        jobScheduled = 0;
        SyncJobFence(jobFence);
        // A paused frame skips only the post-update; the renderer's work is
        // still waited for below, since a script write may follow.
        if (particle_system_detail::FrameDeltaTime() != 0.0f)
            PostUpdate();
    }
    if (waitRendererFences)
        if (ParticleSystemManager* manager = GetParticleSystemManager())
            manager->WaitRendererFences();
}

// Events go first, because a handler may replace the particles and with them the bounds; the
// renderer is given the bounds as they stand after the handlers have run.
void ParticleSystem::PostUpdate()
{
    DeliverParticleEvents();
    if (GameObject* go = GetGameObjectPtr())
        if (ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>())
        {
            Vector3f center, extents;
            GetBoundsAABB(center, extents);
            renderer->SetParticleBounds(AABB(center, extents));
            renderer->BoundsChanged();
        }
    if (m_State->scaleChanged)
    {
        // Lowered before the message goes out, so one change of scale is announced once even if a
        // receiver gets back here.
        m_State->scaleChanged = 0;
        if (GameObject* go = GetGameObjectPtr())
            if (Transform* transform = go->GetTransform())
                transform->SendTransformChanged(kScaleChanged);
    }
}

// Rewinds the clock, the script flags, the emission state and the modules. Particles are left
// alone, and so is startDelayRemaining, which Play draws before calling this.
void ParticleSystem::ResetStateForPlay()
{
    ParticleSystemState& state = *m_State;
    state.time = 0.0f;
    state.loopCount = 0;
    state.preventCulling = 0;
    state.rotation3DByScript = 0;
    state.size3DByScript = 0;
    state.isProcedural = CanSimulateProcedurally();
    state.pendingTime = 0.0f;
    state.emissionState.Restart(UInt32(m_Settings->randomSeed));
    dynamic_array<ParticleSystem*> path(kMemTempAlloc);
    ResetModulesForPlay(path);
}

// Resets this system's modules and then those of its sub-emitters. The path holds the systems on
// the current branch only: a cycle A, B, A ends at the second A, while a child shared by two
// parents is reset once under each.
void ParticleSystem::ResetModulesForPlay(dynamic_array<ParticleSystem*>& path)
{
    if (std::find(path.begin(), path.end(), this) != path.end())
        return;
    path.push_back(this);
    ParticleSystemModules& modules = *m_Modules;
    modules.initial.ResetSeed(*m_Settings);
    modules.shape.ResetSeed(*m_Settings);
    modules.force.ResetSeed(*m_Settings);
    modules.lights.ResetSeed(*m_Settings);
    modules.collision.ResetSeed(m_Settings->randomSeed);
    modules.noise.ResetScroll();
    modules.lights.ReleaseActiveNodes();
    if (modules.sub.GetEnabled())
    {
        dynamic_array<ParticleSystem*> children[3] = {dynamic_array<ParticleSystem*>(kMemTempAlloc),
                                                      dynamic_array<ParticleSystem*>(kMemTempAlloc),
                                                      dynamic_array<ParticleSystem*>(kMemTempAlloc)};
        CollectSubEmitterSystems(children, nullptr);
        for (auto& list : children)
            for (ParticleSystem* child : list)
                child->ResetModulesForPlay(path);
    }
    path.pop_back();
}

// Starts or resumes the system. A sub-emitter only gets the playing state, a place in the manager
// and perhaps a new seed, as its parent's events fill it. Other systems start over when
// needsRestart is set and otherwise go on from where they were.
void ParticleSystem::Play(bool withPrewarm)
{
    if (!IsActive())
        return;
    ParticleSystemState& state = *m_State;
    ParticleSystemManager* manager = GetParticleSystemManager();
    const size_t estimate = EstimateMaximumParticles();
    // Rounded up to a multiple of 32: an estimate of 33 reserves 64, and 32 stays 32.
    m_Particles->Reserve((estimate + 31) & ~size_t(31));
    if (state.isSubEmitter)
    {
        if (state.playState != 1)
        {
            state.playState = 1;
            state.needsRestart = 1;
        }
        if (manager != nullptr)
        {
            manager->Add(*this);
            if (m_Settings->autoRandomSeed)
                m_Settings->randomSeed = SInt32(manager->random.Get());
        }
        return;
    }
    if (state.needsRestart)
    {
        // The new seed has to be in place before the prewarm, the start delay and the module reset
        // below, which all draw from it.
        if (m_Settings->autoRandomSeed && manager != nullptr)
            m_Settings->randomSeed = SInt32(manager->random.Get());
        state.playState = 1;
        // Prewarming runs through Simulate; without it the start delay is
        // drawn now.
        if (m_Settings->prewarm && withPrewarm)
            PrewarmIfNeeded();
        if (!m_Settings->prewarm)
        {
            XorshiftRandom random;
            random.Seed(UInt32(m_Settings->randomSeed));
            // Drawn from the system's seed, so a fixed seed gives the same delay at each restart.
            state.startDelayRemaining = m_Settings->startDelay.Evaluate(0.0f, random.GetFloat());
        }
        // Also runs after a prewarm: the clock and the generators go back to the start, while the
        // particles that the prewarm made stay.
        ResetStateForPlay();
        state.needsRestart = 0;
    }
    // Set again here because a prewarm goes through Simulate, which leaves the system paused.
    state.playState = 1;
    state.stopEmitting = 0;
    state.firstStepPending = 1;
    // A system that is out of view and can be replayed is not put into the manager. Its bounds are
    // renewed from the current transform, and the new cull time begins the span that BecameVisible
    // later replays.
    if (state.culled && state.isProcedural && !state.preventCulling)
    {
        UpdateEmitterTransforms();
        state.simulationToWorld.InvertAffine(state.worldToSimulation);
        UpdateBounds();
        MarkCulled(GetParticleSystemTimeNow());
        return;
    }
    if (manager != nullptr)
        manager->Add(*this);
}

void ParticleSystem::MarkCulled(double now)
{
    m_State->culled = 1;
    m_State->cullTime = now;
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->Remove(*this);
}

// Ends emission but leaves playState alone while particles are still living. The change to stopped
// happens in Clear, which tests stopEmitting, so the flag has to be set before that call.
void ParticleSystem::Stop(int behavior)
{
    m_State->needsRestart = 1;
    m_State->stopEmitting = 1;
    m_State->stopTime = GetParticleSystemTimeNow();
    if (behavior == kParticleSystemStopEmittingAndClear || GetParticleCount() == 0)
        Clear();
}

// Gets the system stepped so that particles emitted by a script move and age. One that was not
// playing also gets stopEmitting, so it does not begin to emit by itself. An inactive object is
// left alone.
void ParticleSystem::WakeForEmit()
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    if (m_State->playState != 1)
    {
        m_State->playState = 1;
        m_State->stopEmitting = 1;
    }
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->Add(*this);
}

// Spawns count particles at the system's current time, using the same SpawnParticles as a step.
// Because the step's matrices are replaced for the duration of the call, the code from the save to
// the restore must run through without an early return.
void ParticleSystem::Emit(int count)
{
    if (count <= 0)
        return;
    WakeForEmit();
    if (GetParticleCount() == 0)
        EnsureParticleChannels();
    ParticleSystemState& state = *m_State;
    // Emitted from where the transform is now; the step's own matrices
    // come back afterwards.
    const Matrix4x4f simulationToWorld = state.simulationToWorld, worldToSimulation = state.worldToSimulation;
    const Matrix3x3f emitterPose = state.emitterPose;
    const Vector3f emitterScale = state.emitterScale, shapeScale = state.shapeScale;
    UpdateEmitterTransforms();
    state.simulationToWorld.InvertAffine(state.worldToSimulation);
    ShapeModule& shape = m_Modules->shape;
    // A mesh shape needs its mesh data ready before the spawn; it is released again at the end of
    // this method.
    if (shape.GetEnabled() && shape.IsMeshType())
        shape.PrepareMeshForUpdate(this);
    ParticleSystemUpdateContext context(this, m_Settings, m_State);
    SpawnParticles(context, 0, UInt64(count), state.time, 0.0f, 0.0f);
    state.simulationToWorld = simulationToWorld;
    state.worldToSimulation = worldToSimulation;
    state.emitterPose = emitterPose;
    state.emitterScale = emitterScale;
    state.shapeScale = shapeScale;
    shape.ReleaseMeshData();
}

// Emits up to count copies of one particle described by a script. The order matters: channels are
// enabled, records are filled, room is made and the records are copied in, and only then do the
// shape, lights, trails, triggers and start speed work on the new range.
void ParticleSystem::EmitWithParams(const ParticleSystemEmitParams& params, int count)
{
    if (count <= 0)
        return;
    ParticleSystemState& state = *m_State;
    ParticleBuffer& p = *m_Particles;
    ParticleSystemModules& modules = *m_Modules;
    // A replay could not bring back particles that a script put in, so the system must not be
    // culled from now on.
    state.preventCulling = 1;
    WakeForEmit();
    const ParticleRecord& given = params.m_Particle;
    const float* w = given.angularVelocity;
    // The optional channels are switched on before the records are copied in, so the copy has a
    // place for their values.
    if (w[0] != 0.0f || w[1] != 0.0f || w[2] != 0.0f)
        if (!p.hasAngularVelocity)
            p.EnableAngularVelocity();
    // Only rotation about x or y needs three axes: a rotation of (0, 0, 1) with no spin about x or
    // y keeps the simpler form.
    if (given.rotation[0] != 0.0f || given.rotation[1] != 0.0f || w[0] != 0.0f || w[1] != 0.0f)
    {
        if (!p.uses3DRotation)
            p.Enable3DRotation();
        state.rotation3DByScript = 1;
    }
    // A start size of (2, 2, 2) keeps one size per particle, while (2, 2, 3) switches to a size
    // per axis.
    if (given.startSize[0] != given.startSize[1] || given.startSize[0] != given.startSize[2])
    {
        if (!p.uses3DSize)
            p.Enable3DSize();
        state.size3DByScript = 1;
    }
    const float* axis = given.axisOfRotation;
    if ((axis[0] != 0.0f || axis[1] != 0.0f || axis[2] != 0.0f) && !p.hasAxisOfRotation)
        p.EnableAxisOfRotation();

    // A script's count never asks for more records than the system may hold.
    const size_t cap =
        std::min<size_t>(size_t(std::max(m_Modules->initial.maxNumParticles, SInt32(0))), kParticleStoreLimit);
    // A request for 5000 with maxNumParticles at 1000 becomes at most 1000. A negative maximum
    // counts as 0, and the call ends with nothing emitted.
    count = int(std::min<size_t>(size_t(count), cap));
    if (count == 0)
        return;
    dynamic_array<ParticleRecord> records(kMemTempAlloc);
    // Room is made in whole groups of four, so 5 particles get 8 records. If the memory is not
    // there, nothing is emitted.
    if (!records.resize_uninitialized((size_t(count) + 3) & ~size_t(3)))
        return;
    for (ParticleRecord& r : records)
    {
        r = given;
        for (int a = 0; a < 3; ++a)
            r.inheritedVelocity[a] = state.emitterVelocity[a];
    }
    // In a local simulation the particles already live in the emitter's space, so no matrix is
    // needed to place them.
    Matrix4x4f emitter;
    if (m_Settings->moveWithTransform == ParticleSystemSettings::kSimulationLocal)
        emitter.SetIdentity();
    else
        emitter = state.emitterLocalToWorld;
    modules.initial.FillEmitParams(*m_Settings, state, p, emitter, params, records.data(), size_t(count));
    // The records come with their own lifetimes: a lifetime the script
    // supplied is kept whatever the main module's is.
    for (size_t i = 0; i < size_t(count); ++i)
    {
        const ParticleRecord& r = records[i];
        state.maxParticleSize = std::max({state.maxParticleSize, r.startSize[0], r.startSize[1], r.startSize[2]});
    }
    UInt64 emitted = UInt64(count);
    size_t destination = 0;
    // MakeRoom may lower emitted, down to 0. From here on emitted, and not count, is the number of
    // new particles, and they begin at index start.
    const size_t start = MakeRoom(emitted, destination);
    if (emitted == 0)
        return;
    p.CopyFromRecords(records.data(), size_t(emitted), start);
    // The lanes up to the next group of four hold copies of the first.
    for (size_t i = start + size_t(emitted); i < p.GetCount(); ++i)
        p.MoveParticle(i, start);
    ShapeModule& shape = modules.shape;
    // A position given by the script keeps the shape out, unless the script asks for the shape to
    // be applied to it. In the same way, a given rotation axis is kept from being replaced.
    if (shape.GetEnabled() && (!params.m_PositionSet || params.m_ApplyShapeToPosition))
    {
        if (shape.IsMeshType())
            shape.PrepareMeshForUpdate(this);
        XorshiftRandom4 random;
        random.Seed(UInt32(m_Settings->randomSeed));
        shape.Emit(state, p, 0.0f, 0.0f, emitter, start, !params.m_AxisOfRotationSet, emitted, &random);
        shape.ReleaseMeshData();
    }
    if (modules.lights.GetEnabled())
        modules.lights.SelectNewParticles(p, start, size_t(emitted));
    if (modules.trail.GetEnabled() && p.hasTrails)
    {
        ParticleTrails& trails = p.trails;
        for (size_t i = start; i < start + size_t(emitted) && i < trails.headIndex.size(); ++i)
        {
            // The new particles begin with empty trails: the count is 0 and the head stands on the
            // last slot, which is 7 with 8 positions per particle.
            trails.headIndex[i] = trails.positionsPerParticle - 1;
            trails.startIndex[i] = 0;
            trails.positionCount[i] = 0;
        }
    }
    if (modules.trigger.GetEnabled())
    {
        if (!p.hasTriggerBits)
            p.SetTriggerBitsEnabled(true);
        // The bits are only grown here. Those of the new range are then cleared, as a slot may
        // still carry the bit of a particle that was there earlier.
        if (p.triggerBits.size() < p.GetCount())
            p.triggerBits.resize(p.GetCount());
        for (size_t i = start; i < start + size_t(emitted); ++i)
            p.triggerBits.set(i, false);
    }
    // Runs to the end of the store rather than to the last new particle, so the filler lanes of
    // the last group of four are zeroed too.
    for (int stream = 0; stream < 2; ++stream)
        if (p.hasCustomData[stream])
            for (int c = 0; c < 4; ++c)
                for (size_t i = start; i < p.GetCount(); ++i)
                    p.customData[stream][c][i] = 0.0f;
    // The last argument keeps the start speed away from a velocity that the script has set.
    ApplyStartSpeedAndInheritVelocity(start, state.emitterVelocity, state.time,
                                      m_Settings->moveWithTransform == ParticleSystemSettings::kSimulationWorld,
                                      !params.m_VelocitySet);
    // Comes after the other work on the new particles, because all of it addresses them from
    // start.
    p.CloseGap(start, destination, size_t(emitted));
    // A playing system is left to its next step for new bounds; a paused or stopped one may not
    // get such a step.
    if (!IsPlaying())
        UpdateBounds();
}

// Clearing needsRestart makes the next Play continue instead of starting over. It also drops a
// restart that an earlier Stop asked for.
void ParticleSystem::Pause()
{
    m_State->playState = 2;
    m_State->needsRestart = 0;
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->Remove(*this);
}

// Removes the particles. A system that is still emitting goes on and fills up again, while one
// that has stopped emitting becomes fully stopped and gives back its lights.
void ParticleSystem::Clear()
{
    ClearParticles();
    if (m_State->stopEmitting)
    {
        m_State->playState = 0;
        m_Modules->lights.ReleaseActiveNodes();
    }
    UpdateBounds();
}

void ParticleSystem::ClearParticles()
{
    m_Particles->Resize(0);
    // The lists hold indices into the store that has just been emptied, so they must go with it.
    for (dynamic_array<SInt32>& list : m_Particles->triggerLists)
        list.clear();
    if (GameObject* go = GetGameObjectPtr())
        if (ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>())
        {
            Vector3f center, extents;
            GetBoundsAABB(center, extents);
            renderer->SetParticleBounds(AABB(center, extents));
            renderer->BoundsChanged();
        }
    if (m_Particles->hasTriggerBits)
        m_Particles->triggerBits.resize(0);
    m_State->emissionBatches.clear();
    m_State->cullTime = 0.0;
    m_State->stopTime = 0.0;
}

// Tells from the times alone whether a system that is not being stepped could still show
// something. With length 5, lifetime 2 and culling at system time 3, a system that does not loop
// is over once more than 4 seconds have passed. A stopped one is over one lifetime after the stop.
bool ParticleSystem::IsAliveAt(double now) const
{
    const float lifetime = m_Modules->initial.startLifetime.GetScalar();
    const ParticleSystemState& state = *m_State;
    if (!m_Settings->looping && now - state.cullTime + state.time > double(m_Settings->lengthInSec + lifetime))
        return false;
    if (state.stopEmitting && now - state.stopTime > double(lifetime))
        return false;
    return true;
}

bool ParticleSystem::IsPlaying() const
{
    // A culled system is not stepped, so its playState can be out of date and the elapsed time has
    // to decide as well.
    if (m_State->culled)
        return IsAliveAt(GetParticleSystemTimeNow()) && m_State->playState == 1;
    return m_State->playState == 1;
}

bool ParticleSystem::IsStopped() const
{
    if (m_State->culled)
        return !IsAliveAt(GetParticleSystemTimeNow()) || m_State->playState == 0;
    return m_State->playState == 0;
}

// A paused system counts as alive even without particles, because its playState is not 0.
bool ParticleSystem::IsAlive() const
{
    if (m_State->culled && !IsAliveAt(GetParticleSystemTimeNow()))
        return false;
    return m_State->playState != 0 || GetParticleCount() != 0;
}

void ParticleSystem::SetRandomSeed(UInt32 seed)
{
    m_Settings->randomSeed = SInt32(seed);
    // Without this the next restart would replace the given seed with one from the manager.
    m_Settings->autoRandomSeed = false;
}

namespace particle_system_detail
{
ParticleSystem* SystemOf(Transform* transform)
{
    if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
        return nullptr;
    return transform->GetGameObject().QueryComponent<ParticleSystem>();
}

// Hands the value down through child objects that have a system themselves. The walk stops at a
// child without one, so systems farther below it keep their own value.
void SetPlayOnAwakeBelow(ParticleSystem& system, bool value)
{
    system.GetSettings().playOnAwake = value;
    Transform* transform = system.GetGameObject().GetTransform();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (ParticleSystem* child = SystemOf(&transform->GetChild(i)))
            SetPlayOnAwakeBelow(*child, value);
}
} // namespace particle_system_detail

// Systems on directly linked objects share one value. With systems on A, its child B and its child
// C, a call on C climbs to A and sets all three; an object without a system in between ends the
// climb.
void ParticleSystem::SetPlayOnAwake(bool value)
{
    using namespace particle_system_detail;
    ParticleSystem* top = this;
    if (GetGameObjectPtr() != nullptr)
        for (Transform* t = GetGameObject().GetTransform(); t != nullptr && t->GetParent() != nullptr;)
        {
            ParticleSystem* parent = SystemOf(t->GetParent());
            if (parent == nullptr)
                break;
            top = parent;
            t = t->GetParent();
        }
    // Covers the case without a game object, where the walk over the children is skipped.
    top->m_Settings->playOnAwake = value;
    if (top->GetGameObjectPtr() != nullptr)
        SetPlayOnAwakeBelow(*top, value);
}

// After a move to a new parent, the linked systems take the value of the topmost one. A system
// with none above it passes on its own value.
void ParticleSystem::OnTransformChanged(int changeMask)
{
    using namespace particle_system_detail;
    // Waits for the step on any kind of change, before changes other than a new parent are
    // filtered out.
    SyncJobs(false);
    // Only the Transform that was itself moved to a new parent, not the ones
    // carried along below it.
    if ((changeMask & (kParentChanged | kChangedThroughParent)) != kParentChanged || GetGameObjectPtr() == nullptr)
        return;
    ParticleSystem* top = this;
    for (Transform* t = GetGameObject().GetTransform(); t != nullptr && t->GetParent() != nullptr; t = t->GetParent())
    {
        ParticleSystem* parent = SystemOf(t->GetParent());
        if (parent == nullptr)
            break;
        top = parent;
    }
    SetPlayOnAwakeBelow(*top, top->m_Settings->playOnAwake);
}

// Turns the transform into the matrices and scales that emission and the step read. With no
// transform the state keeps its former values. Callers must invert simulationToWorld afterwards,
// as that is not done here.
void ParticleSystem::UpdateEmitterTransforms()
{
    ParticleSystemState& state = *m_State;
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    if (transform == nullptr)
        return;
    // The mesh-renderer shapes emit from their renderer's transform, which
    // the mesh sources resolve; until then the system's own is used.
    const Vector3f position = transform->GetPosition();
    const Quaternionf rotation = transform->GetRotation();
    Matrix4x4f emitter;
    // With a parent scaled by 2 and an own scale of 3, without rotation, mode 0 scales the whole
    // system by 6, mode 2 leaves it unscaled and gives the shape 6, and the other modes use the 3
    // alone.
    switch (m_Settings->scalingMode)
    {
    case 0:
        emitter = transform->GetLocalToWorldMatrix();
        state.shapeScale = Vector3f(1, 1, 1);
        state.emitterScale = transform->GetWorldScaleLossy();
        break;
    case 2:
        emitter.SetTR(position, rotation);
        state.emitterScale = Vector3f(1, 1, 1);
        state.shapeScale = transform->GetWorldScaleLossy();
        break;
    default:
        emitter.SetTR(position, rotation);
        emitter.Scale(transform->GetLocalScale());
        state.emitterScale = transform->GetLocalScale();
        state.shapeScale = Vector3f(1, 1, 1);
        break;
    }
    state.emitterLocalToWorld = emitter;
    // Holds the emitter's matrix in a world simulation as well, where it carries the vectors of
    // local modules into world space. Code that wants particle positions in world space must
    // therefore test the mode first, as GetBoundsAABB does.
    state.simulationToWorld = emitter;
    if (m_Settings->moveWithTransform == ParticleSystemSettings::kSimulationCustom)
    {
        Transform* custom = m_Settings->moveWithCustomTransform.Get();
        Matrix4x4f customToWorld;
        // Without a custom transform the identity stays, so the particles are simulated in world
        // coordinates.
        customToWorld.SetIdentity();
        if (custom != nullptr)
            customToWorld = custom->GetLocalToWorldMatrix();
        Matrix4x4f worldToCustom;
        customToWorld.InvertAffine(worldToCustom);
        // Despite its name, the field now leads from the emitter to the custom space: with the
        // custom transform at x = 10 and the emitter at x = 12, both unrotated and unscaled, the
        // emitter lies at x = 2.
        MultiplyMatrices4x4(worldToCustom, emitter, state.emitterLocalToWorld);
        state.simulationToWorld = customToWorld;
    }
    // The pose takes the rotation alone, so none of the scaling modes affects it.
    QuaternionToMatrix(rotation, state.emitterPose);
}

// Estimates how many particles can be alive at once, as the size of the first reservation.
// Lifetime 2 and rate 10 give 20, and bursts of 30 at times 0 and 1 add 60, which makes 80. The
// distance rate is counted as if it were a rate per second.
size_t ParticleSystem::EstimateMaximumParticles()
{
    ParticleSystemModules& modules = *m_Modules;
    const float lifetime = std::max(GetValueRange(modules.initial.startLifetime).hi, 0.0f);
    const float rate = std::max(GetValueRange(modules.emission.rateOverTime).hi, 0.0f) +
                       std::max(GetValueRange(modules.emission.rateOverDistance).hi, 0.0f);
    double estimate = std::ceil(double(lifetime) * double(rate));
    UInt64 bestBursts = 0;
    const SInt32 bursts = modules.emission.GetBurstCount();
    for (SInt32 i = 0; i < bursts; ++i)
    {
        UInt64 sum = 0;
        // Bursts that start within one lifetime of each other can be alive together. The inner
        // loop stops at the first burst past this time, so it relies on the bursts being in time
        // order.
        const float end = modules.emission.GetBurst(i).time + lifetime;
        for (SInt32 j = i; j < bursts && modules.emission.GetBurst(j).time <= end; ++j)
            sum += modules.emission.GetBurst(j).maxCount;
        bestBursts = std::max(bestBursts, sum);
    }
    estimate += double(bestBursts);
    const double cap = double(std::min<SInt32>(std::max(modules.initial.maxNumParticles, SInt32(0)), 50000));
    // The smaller value is picked while both are doubles, since a long lifetime times a high rate
    // could be too large for an integer.
    return size_t(std::min(estimate, cap));
}

// Sorts the usable targets of the sub-emitter links into byKind, which needs a list for each kind
// up to death. When properties is given, its lists match byKind position by position. A target
// linked twice within a kind is listed once, with the properties of the earlier link.
void ParticleSystem::CollectSubEmitterSystems(dynamic_array<ParticleSystem*>* byKind, dynamic_array<SInt32>* properties)
{
    // Within a kind the targets run in instance-id order, whatever order
    // the links were given in; kinds above death count as deaths.
    struct Link
    {
        ParticleSystem* child;
        SInt32 kind;
        SInt32 properties;
    };
    dynamic_array<Link> links(kMemTempAlloc);
    for (const SubEmitterData& entry : m_Modules->sub.subEmitters)
    {
        // A type below kBirth has no list to go into.
        if (entry.type < SubEmitterData::kBirth)
            continue;
        // The target's own flag decides, not its parents': the parent's
        // events fill it even while its hierarchy is switched off.
        ParticleSystem* child = entry.emitter.Get();
        if (child == nullptr || child->GetGameObjectPtr() == nullptr || !child->GetGameObject().IsSelfActive())
            continue;
        links.push_back(Link{child, std::min(entry.type, SInt32(SubEmitterData::kDeath)), entry.properties});
    }
    std::stable_sort(links.begin(), links.end(),
                     [](const Link& a, const Link& b)
                     {
                         if (a.kind != b.kind)
                             return a.kind < b.kind;
                         return a.child->GetInstanceID() < b.child->GetInstanceID();
                     });
    for (const Link& link : links)
    {
        dynamic_array<ParticleSystem*>& list = byKind[link.kind];
        if (std::find(list.begin(), list.end(), link.child) != list.end())
            continue;
        list.push_back(link.child);
        if (properties != nullptr)
            properties[link.kind].push_back(link.properties);
    }
}

// Tells whether the system can be replayed from its settings instead of being stepped the whole
// time. Features that depend on the particles' past, on other objects or on randomness per frame
// rule it out. The answer is kept in isProcedural, which culling relies on and which a read and a
// restart renew.
bool ParticleSystem::CanSimulateProcedurally()
{
    ParticleSystemModules& m = *m_Modules;
    if (m_Settings->moveWithTransform != ParticleSystemSettings::kSimulationLocal)
        return false;
    // Emission over distance depends on how the emitter has moved, which cannot be worked out
    // afterwards.
    if (m.emission.rateOverDistance.GetScalar() != 0.0f)
        return false;
    if (m.externalForces.GetEnabled() || m.clampVelocity.GetEnabled() || m.rotationBySpeed.GetEnabled() ||
        m.collision.GetEnabled() || m.trigger.GetEnabled() || m.sub.GetEnabled() || m.noise.GetEnabled())
        return false;
    if (m.trail.GetEnabled())
        return false;
    if (m.initial.GetEnabled() && m.initial.gravityModifier.GetMode() != kMinMaxCurveConstant)
        return false;
    if (m.shape.GetEnabled() && (m.shape.radius.mode != 0 || m.shape.arc.mode != 0))
        return false;
    if (m.rotation.GetEnabled())
    {
        if (!CanUseSegmentedPolynomial(m.rotation.curve))
            return false;
        // x and y matter only with separate axes; the curve tested above is needed in both cases.
        if (m.rotation.separateAxes &&
            (!CanUseSegmentedPolynomial(m.rotation.x) || !CanUseSegmentedPolynomial(m.rotation.y)))
            return false;
    }
    if (m.velocity.GetEnabled())
        for (MinMaxCurve* c : {&m.velocity.x, &m.velocity.y, &m.velocity.z})
            if (!CanUseSegmentedPolynomial(*c))
                return false;
    if (m.force.GetEnabled())
    {
        // A new random force in each frame has no closed form over time.
        if (m.force.randomizePerFrame)
            return false;
        for (MinMaxCurve* c : {&m.force.x, &m.force.y, &m.force.z})
            if (!CanUseSegmentedPolynomial(*c))
                return false;
    }
    return true;
}

// Gives the bounds as a centre and half sizes in world space. A world simulation keeps them there
// already, so they are returned as they are.
void ParticleSystem::GetBoundsAABB(Vector3f& center, Vector3f& extents) const
{
    const ParticleSystemState& state = *m_State;
    center = (state.boundsMin + state.boundsMax) * 0.5f;
    extents = (state.boundsMax - state.boundsMin) * 0.5f;
    if (m_Settings->moveWithTransform == ParticleSystemSettings::kSimulationWorld)
        return;
    const Matrix4x4f& m = state.simulationToWorld;
    const Vector3f c = m.MultiplyPoint3(center);
    Vector3f e;
    // The absolute values give the box that encloses the turned box: half sizes (2, 1, 1) turned
    // by 90 degrees about z become (1, 2, 1).
    for (int r = 0; r < 3; ++r)
        e[r] = std::fabs(m.Get(r, 0)) * extents.x + std::fabs(m.Get(r, 1)) * extents.y +
               std::fabs(m.Get(r, 2)) * extents.z;
    center = c;
    extents = e;
}

// Sends the collision messages and then the trigger message of the finished step. The trigger
// lists are meant to be read while the handlers run and are emptied at the end; the collision
// events are not cleared here.
void ParticleSystem::DeliverParticleEvents()
{
    ParticleBuffer& p = *m_Particles;
    const ParticleSystemModules& modules = *m_Modules;
    GameObject* self = GetGameObjectPtr();
    // Handlers may destroy objects in the middle of the walk. Holding back immediate destruction
    // keeps self and the other object valid until the former setting is restored.
    const bool previous = SetDisableImmediateDestruction(true);
    if (self != nullptr && modules.collision.GetEnabled() && modules.collision.collisionMessages)
    {
        // One message pair per run of events with the same target; the
        // handlers may read the list, so it is walked by index.
        for (size_t i = 0; i < p.collisionEvents.size();)
        {
            const SInt32 target = p.collisionEvents[i].receiverInstanceID;
            // Targets 7, 7, 9, 7 make three runs, so object 7 is told twice.
            size_t next = i + 1;
            while (next < p.collisionEvents.size() && p.collisionEvents[next].receiverInstanceID == target)
                ++next;
            // The target is looked up by id because it may be gone since the step; no message is
            // sent then. The id can name an object or one of its components.
            Object* object = FindObjectFromInstanceID(target);
            GameObject* other = nullptr;
            if (object != nullptr && object->Is<GameObject>())
                other = static_cast<GameObject*>(object);
            else if (object != nullptr && object->Is<Dazaz::Component>())
                other = static_cast<Dazaz::Component*>(object)->GetGameObjectPtr();
            if (other != nullptr)
            {
                MessageData toSelf;
                toSelf.SetData(other, TypeOf<GameObject>());
                self->SendMessageAny(kOnParticleCollision, toSelf);
                MessageData toOther;
                toOther.SetData(self, TypeOf<GameObject>());
                other->SendMessageAny(kOnParticleCollision, toOther);
            }
            i = next;
        }
    }
    if (self != nullptr && modules.trigger.GetEnabled())
    {
        MessageData none;
        self->SendMessageAny(kOnParticleTrigger, none);
        // A handler may have written lifetimes below zero.
        for (float& age : p.agePercent)
            age = std::min(age, 100.00001f);
    }
    SetDisableImmediateDestruction(previous);
    for (dynamic_array<SInt32>& list : p.triggerLists)
        list.clear();
}

// Copies the first run of consecutive events whose receiver is go or a component on it. The run
// ends where the receiver's id changes, or when out is full.
size_t ParticleSystem::GetCollisionEvents(const GameObject& go, ParticleCollisionRecord* out, size_t capacity) const
{
    const dynamic_array<ParticleCollisionRecord>& events = m_Particles->collisionEvents;
    if (capacity == 0)
        return 0;
    for (size_t i = 0; i < events.size(); ++i)
    {
        Object* object = FindObjectFromInstanceID(events[i].receiverInstanceID);
        const GameObject* owner = nullptr;
        if (object != nullptr && object->Is<GameObject>())
            owner = static_cast<GameObject*>(object);
        else if (object != nullptr && object->Is<Dazaz::Component>())
            owner = static_cast<Dazaz::Component*>(object)->GetGameObjectPtr();
        if (owner == nullptr || owner->GetInstanceID() != go.GetInstanceID())
            continue;
        size_t n = 0;
        while (i + n < events.size() && n < capacity &&
               events[i + n].receiverInstanceID == events[i].receiverInstanceID)
        {
            out[n] = events[i + n];
            ++n;
        }
        return n;
    }
    return 0;
}

// A kind whose action is not a callback reads as empty, whatever its list holds.
size_t ParticleSystem::GetSafeTriggerParticlesSize(int kind) const
{
    if (kind < 0 || kind > 3 || m_Modules->trigger.GetAction(kind) != TriggerModule::kCallback)
        return 0;
    return m_Particles->triggerLists[kind].size();
}

size_t ParticleSystem::GetTriggerParticles(int kind, ParticleRecord* out, size_t capacity)
{
    const size_t size = GetSafeTriggerParticlesSize(kind);
    if (size == 0)
        return 0;
    ParticleBuffer& p = *m_Particles;
    // A record also carries the rotation axis and two emit accumulators, so the store needs both
    // channels before it can be copied from. The other record methods here do the same.
    if (!p.hasAxisOfRotation)
        p.EnableAxisOfRotation();
    if (p.emitAccumulatorCount < 2)
        p.SetEmitAccumulatorCount(2);
    const dynamic_array<SInt32>& list = p.triggerLists[kind];
    size_t n = 0;
    for (size_t k = 0; k < std::min(size, capacity); ++k)
    {
        // A handler may have shrunk the system since the list was made.
        if (list[k] < 0 || size_t(list[k]) >= p.GetCount())
            continue;
        p.CopyToRecords(out + n, 1, size_t(list[k]));
        ++n;
    }
    return n;
}

// Writes changed records back to the particles named in the kind's list, beginning at entry
// offset. It has to be called from the trigger handler, as the lists are emptied afterwards.
void ParticleSystem::SetTriggerParticles(int kind, const ParticleRecord* records, size_t offset, size_t count)
{
    if (kind < 0 || kind > 3)
        return;
    ParticleBuffer& p = *m_Particles;
    if (!p.hasAxisOfRotation)
        p.EnableAxisOfRotation();
    if (p.emitAccumulatorCount < 2)
        p.SetEmitAccumulatorCount(2);
    const UInt8 hadBits = p.hasTriggerBits;
    // Lowered during the copies, so CopyFromRecords sees a store without trigger bits, and put
    // back at the end. A return added in between would lose the flag.
    p.hasTriggerBits = 0;
    const dynamic_array<SInt32>& list = p.triggerLists[kind];
    for (size_t i = 0; i < count; ++i)
    {
        if (offset + i >= list.size())
        {
            // Asking for more entries than the list has ends the loop; records already written
            // stay in the store.
            ErrorString("Assigning trigger particles to the wrong event type!");
            break;
        }
        const SInt32 index = list[offset + i];
        // The list was made before the handler ran; it may have removed
        // particles since.
        if (index < 0 || size_t(index) >= p.GetCount())
            continue;
        p.CopyFromRecords(records + i, 1, size_t(index));
    }
    p.hasTriggerBits = hadBits;
}

size_t ParticleSystem::GetParticles(ParticleRecord* records, size_t count)
{
    ParticleBuffer& p = *m_Particles;
    if (!p.hasAxisOfRotation)
        p.EnableAxisOfRotation();
    if (p.emitAccumulatorCount < 2)
        p.SetEmitAccumulatorCount(2);
    count = std::min(count, p.GetCount());
    p.CopyToRecords(records, count, 0);
    return count;
}

// Replaces all the particles with a script's records: the store is brought to the new size, the
// records are copied in, dead ones are removed and the bounds are renewed. The system can no
// longer be culled afterwards, as a replay would not know these particles.
void ParticleSystem::SetParticles(const ParticleRecord* records, size_t count)
{
    ParticleBuffer& p = *m_Particles;
    ParticleSystemState& state = *m_State;
    state.preventCulling = 1;
    for (size_t i = 0; i < count; ++i)
    {
        const ParticleRecord& r = records[i];
        state.maxParticleSize = std::max({state.maxParticleSize, r.startSize[0], r.startSize[1], r.startSize[2]});
        // The script flags are only raised here; a restart or AwakeAfterLoad takes them down
        // again.
        if (r.rotation[0] != 0.0f || r.rotation[1] != 0.0f || r.angularVelocity[0] != 0.0f ||
            r.angularVelocity[1] != 0.0f)
            state.rotation3DByScript = 1;
        if (r.startSize[0] != r.startSize[1] || r.startSize[0] != r.startSize[2])
            state.size3DByScript = 1;
    }
    // Has to come before CopyFromRecords, so the values for the extra axes have somewhere to go.
    if (state.rotation3DByScript && !p.uses3DRotation)
        p.Enable3DRotation();
    if (state.size3DByScript && !p.uses3DSize)
        p.Enable3DSize();
    if (!p.hasAxisOfRotation)
        p.EnableAxisOfRotation();
    if (p.emitAccumulatorCount < 2)
        p.SetEmitAccumulatorCount(2);
    p.Reserve((count + 31) & ~size_t(31));
    if (!p.Resize(count))
    {
        ErrorString(FormatString("Particle system '%s' could not grow its particle store to %zu particles: out of "
                                 "memory, the particles are left as they were",
                                 GetName(), count)
                        .c_str(),
                    GetInstanceID());
        return;
    }
    p.CopyFromRecords(records, count, 0);
    size_t n = p.GetCount();
    ParticleSystemUpdateContext context(this, m_Settings, m_State);
    for (size_t i = 0; i < n;)
    {
        // KillParticle lowers n, and another particle may then stand in slot i, so i moves on only
        // past a living one.
        if (p.agePercent[i] > 100.0f)
            KillParticle(context, i, n);
        else
            ++i;
    }
    p.Resize(n);
    UpdateEmitterTransforms();
    m_State->simulationToWorld.InvertAffine(m_State->worldToSimulation);
    UpdateBounds();
}

// A stream that is not in use reads as zeros and is not switched on by reading.
size_t ParticleSystem::GetCustomParticleData(int stream, float (*values)[4], size_t count)
{
    ParticleBuffer& p = *m_Particles;
    if (stream < 0 || stream > 1)
        return 0;
    count = std::min(count, p.GetCount());
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            values[i][c] = p.hasCustomData[stream] ? p.customData[stream][c][i] : 0.0f;
    return count;
}

void ParticleSystem::SetCustomParticleData(int stream, const float (*values)[4], size_t count)
{
    ParticleBuffer& p = *m_Particles;
    if (stream < 0 || stream > 1)
        return;
    if (!p.hasCustomData[stream])
        p.EnableCustomData(stream);
    // Values beyond the last particle are ignored, and particles beyond the last value keep what
    // they had.
    count = std::min(count, p.GetCount());
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            p.customData[stream][c][i] = values[i][c];
}

void ParticleSystem::BecameInvisible()
{
    ParticleSystemState& state = *m_State;
    // Only a system whose missed time can be replayed is culled; others go on being stepped out of
    // view.
    if (state.culled || !state.isProcedural || state.preventCulling || !IsWorldPlaying())
        return;
    MarkCulled(GetParticleSystemTimeNow());
}

// Makes up for the time spent culled. A system that would have ended meanwhile is cleared and
// marked for a restart. Otherwise the missed span is simulated, with emission up to the stop and
// without it afterwards, and the system then plays on with its former stop flag and stop time.
void ParticleSystem::BecameVisible()
{
    ParticleSystemState& state = *m_State;
    if (!state.culled)
        return;
    state.culled = 0;
    if (state.playState != 1 || !IsWorldPlaying())
        return;
    const double now = GetParticleSystemTimeNow();
    if (!IsAliveAt(now))
    {
        state.needsRestart = 1;
        state.stopEmitting = 1;
        state.stopTime = now;
        ClearParticles();
        return;
    }
    // Play clears stopEmitting and the replay changes it, so both values are saved here and put
    // back at the end.
    const UInt8 stopEmitting = state.stopEmitting;
    const double stopTime = state.stopTime;
    const float length = m_Settings->lengthInSec;
    double elapsed = now - state.cullTime;
    // Replays leave the system paused; it plays again without a restart.
    const auto replay = [&](double seconds)
    {
        state.playState = 1;
        UpdateImmediate(kStepFixed, float(seconds));
        state.playState = 2;
        state.needsRestart = 0;
        if (ParticleSystemManager* manager = GetParticleSystemManager())
            manager->Remove(*this);
    };
    // Culled at 10, stopped at 13 and seen again at 15, a system that does not loop first replays
    // 3 seconds with emission and then 2 without.
    if (state.cullTime < stopTime)
    {
        double stretch = stopTime - state.cullTime;
        if (m_Settings->looping)
            stretch = std::fmod(stretch, double(length));
        state.stopEmitting = 0;
        replay(stretch);
        // Takes off the whole stretch and not the part left after dropping full loops, since
        // elapsed still counts from the cull time.
        elapsed -= stopTime - state.cullTime;
        state.stopEmitting = 1;
    }
    // Whole loops are dropped: with length 5, an absence of 12 seconds replays 2.
    if (m_Settings->looping)
        elapsed = std::fmod(elapsed, double(length));
    if (elapsed > 0.0)
        replay(elapsed);
    // With a restart pending, Play would draw a new seed and set the clock to 0, and the replay
    // would be lost.
    state.needsRestart = 0;
    Play(false);
    state.stopEmitting = stopEmitting;
    state.stopTime = stopTime;
}

// Advances the system by t and leaves it paused. Without restart it steps on from where it is.
// With restart it is cleared and started anew, and PrepareFastForward picks a late starting point
// so that only the time that still matters is simulated.
void ParticleSystem::Simulate(float t, bool restart, bool fixedTimeStep)
{
    ParticleSystemState& state = *m_State;
    const int fixed = fixedTimeStep ? kStepFixed : 0;
    const auto pause = [&]
    {
        state.playState = 2;
        state.needsRestart = 0;
        if (ParticleSystemManager* manager = GetParticleSystemManager())
            manager->Remove(*this);
    };
    const auto clearStopped = [&]
    {
        state.needsRestart = 1;
        state.stopEmitting = 1;
        state.stopTime = GetParticleSystemTimeNow();
        Clear();
    };
    if (!restart)
    {
        state.playState = 1;
        UpdateImmediate(fixed, t);
        pause();
        return;
    }
    // The path keeps a cycle of sub-emitters from being reset without end.
    dynamic_array<ParticleSystem*> path(kMemTempAlloc);
    ResetModulesForPlay(path);
    clearStopped();
    // Passing false is essential: with prewarming allowed, Play would call Simulate again, and the
    // two would call each other without end.
    Play(false);
    // A looping system asked for a later time first gets its warmed-up
    // start, then simulates the whole span.
    const bool direct = t == 0.0f || !m_Settings->looping;
    float start = 0.0f;
    if (direct)
    {
        start = t;
        if (state.time == 0.0f)
            ConsumeStartDelay(state.startDelayRemaining, start);
    }
    float simulateTime = 0.0f;
    // Fails when nothing would be left to show at that time or when the times are too large for
    // float steps. Play has started the system by then, so it is stopped and cleared again.
    if (!PrepareFastForward(simulateTime, start))
    {
        clearStopped();
        return;
    }
    const int flags = state.isProcedural && !state.preventCulling ? fixed | kStepProcedural : fixed;
    UpdateImmediate(flags, simulateTime);
    if (!direct)
        UpdateImmediate(fixed, t);
    pause();
}

namespace particle_step_detail
{
float FixedStep();
} // namespace particle_step_detail

// Prewarming means starting as if earlier loops had already run, so it has no effect on a system
// that does not loop.
void ParticleSystem::PrewarmIfNeeded()
{
    if (m_Settings->prewarm && m_Settings->looping)
        Simulate(0.0f, true, true);
}

// Finds where to begin so that only the last particle lifetime before t is simulated. With t 20,
// lifetime 3, length 5, step 0.5, speed 1 and no sub-emitters or prewarm, 17 seconds are skipped:
// state.time becomes 2, which is 17 modulo 5, and simulateTime becomes 3.
bool ParticleSystem::PrepareFastForward(float& simulateTime, float t)
{
    ParticleSystemSettings& settings = *m_Settings;
    ParticleSystemState& state = *m_State;
    ParticleSystemModules& modules = *m_Modules;
    const float F = particle_step_detail::FixedStep();
    const float L = GetValueRange(modules.initial.startLifetime).hi;
    const float D = settings.lengthInSec;
    // The last particle is born by D and gone by L + D, so there is nothing to show after that.
    if (!settings.looping && L + D < t)
        return false;
    // Sub-emitter particles can outlive the parent's, so the span has to cover the longest chain
    // as well.
    const float S = modules.sub.GetEnabled() ? GetMaxLifetimeWithSubEmitters(L) : 0.0f;
    const float longest = std::max(L, S);
    // The part of t that does not fill a step, 0.3 for t 1.3 and step 0.5, is added to the
    // simulated time, so what comes before it is whole steps.
    const float g = std::fmod(t, F);
    float h = t - longest - g;
    simulateTime = g + longest;
    // Without prewarm nothing exists before time 0: with t 1 and lifetime 3 the start is 0 and
    // only 1 second is simulated.
    if (!settings.prewarm)
    {
        h = std::max(h, 0.0f);
        simulateTime = std::min(simulateTime, t);
    }
    // The span is in the system's own time, so at speed 2 a span of 3 takes 1.5 seconds from
    // outside. The lower limit avoids dividing by zero.
    simulateTime /= std::max(settings.simulationSpeed, 0.001f);
    const float sign = h < 0.0f ? -1.0f : 1.0f;
    const float span = std::fabs(h);
    // A start before 0 is moved up by whole loops: -3 with length 5 becomes 2, and after 3 more
    // seconds the loop is back at its beginning.
    if (h < 0.0f)
        h += D * std::ceil(-h / D);
    const float end = span + h;
    state.time = std::fmod(h, D);
    EmissionState local;
    local.Restart(UInt32(settings.randomSeed));
    // A step must still change both values, or the loop below would not advance: near 100000000 a
    // float does not change when 0.02 is added. The negated form also rejects NaN.
    if (!(F + end > end && F + h > h))
    {
        ErrorString(FormatString("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' "
                                 "is likely a too large value.")
                        .c_str(),
                    GetInstanceID());
        return false;
    }
    float carry = 0.0f;
    if (h + 0.0001f < end)
    {
        const Vector3f still(0, 0, 0);
        // Runs the emission module alone over the span. The particle counts are dropped; only the
        // fraction of a particle left over at the end is wanted, so that emission continues from
        // it.
        for (float m = h; m + 0.0001f < end; m += F)
        {
            const float a = std::fmod(m, D), b = std::fmod(m + F, D);
            if (modules.emission.GetEnabled())
            {
                UInt64 rateCount = 0;
                modules.emission.EmitOverDistance(local, still, a, F, D);
                modules.emission.EmitOverTime(local, rateCount, a, b, D);
            }
        }
        carry = local.fraction;
    }
    // A leftover of 0.25 becomes 0.2501 for a start at or after 0. For a start before 0 the
    // complement is taken, which gives 0.7501.
    state.emissionState.fraction = (sign > 0.0f ? carry : 1.0f - carry) + 0.0001f;
    return true;
}

namespace particle_system_detail
{
// Returns the longest time from the birth of a first particle to the death of its last descendant,
// where lifetime is the time used up so far. Lifetimes 2, 3 and 1 along a chain give 6. Without
// targets the result is 0, so the caller must still compare it with the system's own lifetime.
float MaxLifetimeChain(ParticleSystem& system, float lifetime, dynamic_array<ParticleSystem*>& chain)
{
    chain.push_back(&system);
    dynamic_array<ParticleSystem*> children[3] = {dynamic_array<ParticleSystem*>(kMemTempAlloc),
                                                  dynamic_array<ParticleSystem*>(kMemTempAlloc),
                                                  dynamic_array<ParticleSystem*>(kMemTempAlloc)};
    system.CollectSubEmitterSystems(children, nullptr);
    float longest = 0.0f;
    for (auto& list : children)
        for (ParticleSystem* target : list)
        {
            // Skips a target already on this branch, as a cycle would otherwise recurse without
            // end. Systems are taken off again on the way back, so a target reached by two
            // branches counts in both.
            if (std::find(chain.begin(), chain.end(), target) != chain.end())
                continue;
            const float l = GetValueRange(target->GetModules().initial.startLifetime).hi + lifetime;
            longest = std::max({longest, l, MaxLifetimeChain(*target, l, chain)});
        }
    chain.pop_back();
    return longest;
}
} // namespace particle_system_detail

float ParticleSystem::GetMaxLifetimeWithSubEmitters(float lifetime)
{
    dynamic_array<ParticleSystem*> chain(kMemTempAlloc);
    return particle_system_detail::MaxLifetimeChain(*this, lifetime, chain);
}
