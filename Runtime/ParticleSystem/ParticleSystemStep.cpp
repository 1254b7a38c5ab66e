// The simulation step of a particle system: sub-steps, emission and
// spawning, the per-particle module pipeline, killing and bounds.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/ParticleSystem/MinMaxCurveIntegration.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleStreamKernels.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/core/modules/IPhysics2D.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/Matrix3x3f.h"

namespace particle_step_detail
{
// The fixed step of restarts and sub-emitter catch-up.
float FixedStep()
{
    // The project's fixed delta counts only while the world is playing and a time manager exists;
    // in any other case the step is 0.02 seconds.
    TimeManager* time = GetTimeManager();
    return IsWorldPlaying() && time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

float MaximumParticleStep()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetMaximumParticleDeltaTime() : TimeManager::kDefaultMaximumParticleTimestep;
}

// Just above 100, so that a particle given this age still passes the strict "> 100" tests by which
// dead particles are found.
constexpr float kDeadAge = 100.00001f;
} // namespace particle_step_detail

// Both arguments are read and written: the delay shrinks, and deltaTime keeps only the part of the
// step that lies after the delay. With a delay of 0.05 and a step of 0.02, 0.03 of delay is left
// and the step becomes 0. With a delay of 0.01 the same step keeps 0.01 and the delay ends at
// exactly 0, which RunSubSteps tests for by equality.
void ParticleSystem::ConsumeStartDelay(float& delay, float& deltaTime)
{
    if (delay <= 0.0f)
        return;
    delay -= deltaTime;
    if (delay > 0.0f)
        deltaTime = 0.0f;
    else
    {
        deltaTime = -delay;
        delay = 0.0f;
    }
}

// Refreshes what depends on the emitter before Step runs. The old position is read before
// UpdateEmitterTransforms, because Step takes the emitter's movement as the difference between
// simulationToWorld's position and this one. The inverse is taken after the update so that
// worldToSimulation matches the new matrix.
void ParticleSystem::PrepareStep()
{
    ParticleSystemState& state = *m_State;
    state.previousEmitterPosition = state.simulationToWorld.GetPosition();
    UpdateEmitterTransforms();
    state.simulationToWorld.InvertAffine(state.worldToSimulation);
    UpdateEmitterVelocitySource();
    if (m_Modules->inheritVelocity.GetEnabled() &&
        m_Modules->inheritVelocity.m_Mode == InheritVelocityModule::kInitial && !m_Particles->hasInheritedVelocity)
        m_Particles->EnableInheritedVelocity();
    EnsureMeshAxisChannel();
}

// Mesh particles need an axis of rotation each. The channel is only ever switched on here, and an
// object without a game object or with another render mode is left as it is. PrepareSubEmitter
// calls this too, since a child receives particles during its parent's step.
void ParticleSystem::EnsureMeshAxisChannel()
{
    if (m_Particles->hasAxisOfRotation || GetGameObjectPtr() == nullptr)
        return;
    const ParticleSystemRenderer* renderer = GetGameObject().QueryComponent<ParticleSystemRenderer>();
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderMesh)
        m_Particles->EnableAxisOfRotation();
}

void ParticleSystem::UpdateEmitterVelocitySource()
{
    ParticleSystemState& state = *m_State;
    const bool wasSet = state.hasRigidbodyVelocity != 0;
    // Cleared up front so that every early return below means "no body velocity", and Step then
    // derives the velocity from the emitter's movement alone. The old value is kept in wasSet to
    // tell a body that has just appeared from one already tracked.
    state.hasRigidbodyVelocity = 0;
    if (m_Settings->moveWithTransform != ParticleSystemSettings::kSimulationWorld || GetGameObjectPtr() == nullptr)
        return;
    TypeRegistry* registry = GetTypeRegistry();
    if (registry == nullptr)
        return;
    // The body on the emitter's game object or its nearest ancestor: a 3D
    // one, else a 2D one.
    auto findBody = [this](const TypeRecord* type) -> Dazaz::Component*
    {
        if (type == nullptr)
            return nullptr;
        for (Transform* t = GetGameObject().GetTransform(); t != nullptr; t = t->GetParent())
            if (t->GetGameObjectPtr() != nullptr)
                if (Dazaz::Component* found = t->GetGameObject().QueryComponentByType(type))
                    return found;
        return nullptr;
    };
    IPhysics* physics = GetPhysicsModule();
    IPhysics2D* physics2D = GetPhysics2DModule();
    Dazaz::Component* body = physics != nullptr ? findBody(registry->FindTypeByName("Rigidbody")) : nullptr;
    if (body != nullptr)
    {
        // The body class derives from the component alone, at the same
        // address; the particles module names it only through the physics
        // interface.
        Rigidbody& rigidbody = *reinterpret_cast<Rigidbody*>(body);
        // A kinematic body leaves the flag clear. A kinematic 3D body also ends the search, so no
        // 2D body is looked for behind it.
        if (physics->GetRigidbodyIsKinematic(rigidbody))
            return;
        float velocity[3];
        physics->GetRigidbodyVelocity(rigidbody, velocity);
        state.rigidbodyVelocity = Vector3f(velocity[0], velocity[1], velocity[2]);
    }
    else
    {
        body = physics2D != nullptr ? findBody(registry->FindTypeByName("Rigidbody2D")) : nullptr;
        if (body == nullptr)
            return;
        // Rigidbody2D also starts with the component at its own address.
        Rigidbody2D& rigidbody = *reinterpret_cast<Rigidbody2D*>(body);
        if (physics2D->IsRigidbodyKinematic(rigidbody))
            return;
        float velocity[2];
        physics2D->GetRigidbodyVelocity(rigidbody, velocity);
        state.rigidbodyVelocity = Vector3f(velocity[0], velocity[1], 0);
    }
    const Vector3f p = body->GetGameObject().GetTransform()->GetLocalToWorldMatrix().GetPosition();
    // On the first step, or when no body was tracked last time, the stored position is stale.
    // Taking the current one for both makes the body's movement zero instead of a jump across the
    // scene.
    state.previousRigidbodyPosition = state.firstStepPending || !wasSet ? p : state.rigidbodyPosition;
    state.rigidbodyPosition = p;
    state.hasRigidbodyVelocity = 1;
}

// Builds the tables that one update needs: sub-emitter targets, collision data, shape mesh data
// and wind zones. Step frees them at its end, so a call to this has to be followed by Step with
// the same context, as UpdateImmediate does.
void ParticleSystem::PrepareModules(ParticleSystemUpdateContext& context)
{
    ParticleSystemModules& modules = *m_Modules;
    if (modules.sub.GetEnabled())
        context.CollectSubEmitters(*this);
    if (modules.lights.GetEnabled())
        modules.lights.PrepareForUpdate();
    if (modules.collision.GetEnabled())
        modules.collision.PrepareUpdate(context);
    if (modules.shape.GetEnabled() && modules.shape.IsMeshType())
        modules.shape.PrepareMeshForUpdate(this);
    if (modules.externalForces.GetEnabled())
    {
        ParticleSystemManager* manager = GetParticleSystemManager();
        if (manager != nullptr)
            ExternalForcesModule::BuildWindZoneTable(context, manager->windZones.data(), manager->windZones.size(),
                                                     GetParticleSystemTimeNow());
    }
}

// Makes the particle buffer carry the optional per-particle data that the enabled modules read or
// write, before anything is spawned or simulated. Most channels stay on once enabled; only trails,
// 3D size and 3D rotation are switched off again when nothing wants them.
void ParticleSystem::EnsureParticleChannels()
{
    ParticleBuffer& p = *m_Particles;
    ParticleSystemModules& m = *m_Modules;
    bool want3DRotation = false, want3DSize = false;
    const auto rotation3D = [&]()
    {
        want3DRotation = true;
        if (!p.uses3DRotation)
            p.Enable3DRotation();
    };
    const auto size3D = [&]()
    {
        want3DSize = true;
        if (!p.uses3DSize)
            p.Enable3DSize();
    };
    if (m.initial.GetEnabled() && m.initial.rotation3D)
        rotation3D();
    if (m.initial.GetEnabled() && m.initial.size3D)
        size3D();
    if (m.shape.GetEnabled() && m.shape.alignToDirection)
        rotation3D();
    if (m.rotation.GetEnabled() || m.rotationBySpeed.GetEnabled())
    {
        if (m.rotation.GetEnabled() && m.rotation.separateAxes)
            rotation3D();
        // Examined whenever either rotation module is on.
        if (m.rotationBySpeed.separateAxes)
            rotation3D();
        if (!p.hasAngularVelocity)
            p.EnableAngularVelocity();
    }
    if (m.size.GetEnabled() && m.size.separateAxes)
        size3D();
    if (m.sizeBySpeed.GetEnabled() && m.sizeBySpeed.separateAxes)
        size3D();
    if (m.inheritVelocity.NeedsBirthVelocity() && !p.hasInheritedVelocity)
        p.EnableInheritedVelocity();
    if (m.trail.GetEnabled())
    {
        if (!p.hasTrails)
            p.EnableTrails();
    }
    else
        p.hasTrails = 0;
    if (m.lights.GetEnabled() && !p.hasLightBits)
        p.EnableLightBits();
    if (m.customData.GetEnabled())
        for (int stream = 0; stream < 2; ++stream)
            if (m.customData.mode[stream] != 0 && !p.hasCustomData[stream])
                p.EnableCustomData(stream);
    // Decided only after every module above has had its say, because one of several can ask for 3D
    // data. A size or rotation set per axis by script keeps the channel alive even when no module
    // wants it.
    if (!want3DSize && !m_State->size3DByScript)
        p.uses3DSize = 0;
    if (!want3DRotation && !m_State->rotation3DByScript)
        p.uses3DRotation = 0;
}

// Runs one update of the system: readies the state and channels, turns the frame's span into a
// sub-step length, lets RunSubSteps consume the pending time, and refreshes the bounds. The tables
// in the context are released on the way out, so a context serves one call.
void ParticleSystem::Step(ParticleSystemUpdateContext& context, int flags, SInt64 raycastBudget, float deltaTime)
{
    using namespace particle_step_detail;
    ParticleSystemState& state = *m_State;
    ParticleSystemSettings& settings = *m_Settings;
    ParticleSystemModules& modules = *m_Modules;
    ParticleBuffer& particles = *m_Particles;

    // The particles keep at most two birth accumulators, however many birth targets there are.
    if (modules.sub.GetEnabled() && context.birthTargetCount > 0)
        particles.SetEmitAccumulatorCount(int(std::min<size_t>(context.birthTargetCount, 2)));
    // Rounded up to whole groups of four: a budget of 5 becomes 8, while 4 and 0 stay as they are.
    state.raycastBudgetThisStep = (raycastBudget + 3) / 4 * 4;
    const Vector3f emitterPosition = state.simulationToWorld.GetPosition();
    if (state.firstStepPending)
    {
        // Without this the first step would see the emitter travel from a position that was never
        // its own, and give new particles a huge inherited velocity.
        state.previousEmitterPosition = emitterPosition;
        if (state.time == 0.0f && state.cullTime == 0.0)
        {
            // The delay comes from a generator of its own, seeded with the system's seed. The draw
            // therefore does not advance the emission generator, and it yields the same delay that
            // CollectSubEmitters computes for this system when it is a birth target.
            XorshiftRandom random;
            random.Seed(UInt32(settings.randomSeed));
            state.startDelayRemaining = settings.startDelay.Evaluate(0.0f, random.GetFloat());
        }
        state.firstStepPending = 0;
    }
    // A span this short would blow up the divisions below, and a paused system has no movement to
    // measure. In both cases the last emitter velocity stays in force.
    if (deltaTime > 0.0001f && state.playState == 1)
    {
        if (settings.moveWithTransform == ParticleSystemSettings::kSimulationWorld)
        {
            Vector3f moved = emitterPosition - state.previousEmitterPosition;
            // The body's own velocity stands in for the movement it caused, and only the emitter's
            // movement relative to the body is divided by time. If the emitter moved 0.3 and the
            // body 0.2 in 0.1 seconds, with a body velocity of 5, the result is (0.3 - 0.2) / 0.1
            // + 5 = 6.
            if (state.hasRigidbodyVelocity)
                state.emitterVelocity =
                    (moved - (state.rigidbodyPosition - state.previousRigidbodyPosition)) / deltaTime +
                    state.rigidbodyVelocity;
            else
                state.emitterVelocity = moved / deltaTime;
        }
        else
            state.emitterVelocity = Vector3f(0, 0, 0);
    }
    particles.collisionEvents.clear();
    // Has to precede every spawn and module call of this step, as those index the optional
    // channels directly.
    EnsureParticleChannels();
    if (modules.collision.GetEnabled())
        modules.collision.PlanesToSimulationSpace(context);

    // Time does not run backwards here: a negative span (a script's
    // Simulate) would leave a debt of pending time that stalls the next
    // frames.
    const float dt = std::max(settings.simulationSpeed, 0.0f) * std::max(deltaTime, 0.0f);
    float step;
    if (flags & kStepFixed)
        step = FixedStep();
    else
    {
        // The span is cut into equal pieces no longer than the maximum: with dt 0.1 and a maximum
        // of 0.03, ceil(3.33) gives 4 pieces of 0.025. Equal pieces avoid a short leftover that
        // would stay pending until the next frame.
        const float maximum = MaximumParticleStep();
        // A span too long to count its pieces in float takes the maximum.
        const float pieces = std::ceil(dt / maximum);
        step = maximum >= dt ? dt : std::isfinite(pieces) ? dt / pieces : maximum;
    }
    // A zero or tiny span skips simulation and bounds alike, but not the releases at the end.
    if (step >= 0.00001f)
    {
        // Only a playing system gathers time. A paused or stopped one still reaches the trail
        // estimate and the bounds below.
        if (state.playState == 1)
        {
            state.pendingTime += dt;
            if (!state.stopEmitting && modules.emission.GetEnabled() &&
                modules.emission.rateOverDistance.GetScalar() > 0.0f)
            {
                // Distance emission is done once for the whole span, not per sub-step, so it is
                // stamped with the time at which the span ends. In a 5 second loop at 4.9 with 0.3
                // pending that is fmod(5.2, 5) = 0.2; a system that does not loop stops at its
                // length.
                float t = state.time + state.pendingTime;
                t = settings.looping ? std::fmod(t, settings.lengthInSec) : std::min(settings.lengthInSec, t);
                const UInt64 n = modules.emission.EmitOverDistance(state.emissionState, state.emitterVelocity, t, dt,
                                                                   settings.lengthInSec);
                // Passing n as both the rate count and the total spreads all of these particles
                // over dt; none of them is treated as a burst.
                SpawnParticles(context, n, n, t, dt, 0.0f);
            }
            RunSubSteps(context, flags, step);
            if (flags & kStepProcedural)
                MaterializeProcedural(context);
        }
        if (modules.trail.GetEnabled())
            modules.trail.UpdateVertexEstimate(particles);
        UpdateBounds();
    }
    // Reached even when the step was too small to simulate, because PrepareModules had already
    // built these tables by then.
    ExternalForcesModule::ReleaseWindZoneTable(context);
    modules.shape.ReleaseMeshData();
    context.Release();
}

// Spends the pending time in sub-steps. Each one advances the clock, simulates the particles
// already there, and only then emits, so that new particles do not get a full step on top of the
// share InitializeNewParticles gives them. Procedural systems merely age their emission records
// here; Step builds the particles from them afterwards.
void ParticleSystem::RunSubSteps(ParticleSystemUpdateContext& context, int flags, float step)
{
    ParticleSystemState& state = *m_State;
    ParticleSystemSettings& settings = *m_Settings;
    ParticleSystemModules& modules = *m_Modules;
    // Without fixed steps the span is cut in equal sub-steps that must all
    // run: their float sum may fall short of it by a rounding.
    const float slack = (flags & kStepFixed) ? 0.0f : step * 0.001f;
    // Time too short for one sub-step stays in pendingTime and is added to the next frame's span.
    if (state.pendingTime + slack < step)
        return;
    LimitCatchUp(step);
    // Read before the loop moves the clock. While a delay remains the clock is held, so a system
    // waiting at 0 is still at 0 on the next call and goes on consuming its delay.
    const bool timeWasZero = state.time == 0.0f;
    // The stretch above ten seconds is caught up in this many steps however
    // long it is (a prewarm over a start lifetime of a day), where they are
    // longer than the loop's own; a looping step stays within a cycle,
    // which it wraps at most once. The last ten seconds go as the loop
    // gives them.
    constexpr float kLongestCatchUpSteps = 256.0f;
    // With 2570 seconds pending this is 2560 / 256 = 10, which a 5 second loop cuts to 5. Below
    // ten seconds the value is negative, but it is used only above that mark.
    const float catchUpStep =
        std::min((state.pendingTime - 10.0f) / kLongestCatchUpSteps,
                 settings.looping ? settings.lengthInSec : std::numeric_limits<float>::infinity());
    float paced = step;
    while (state.pendingTime + slack >= paced)
    {
        const float pending = state.pendingTime;
        // A stall is caught up in longer steps.
        if (pending > 10.0f)
            paced = paced > 1.0f ? paced : std::min(settings.lengthInSec, 1.0f);
        else if (pending > 5.0f)
            paced = paced > 0.2f ? paced : std::min(settings.lengthInSec, 0.2f);
        else
            paced = step;
        // The loop condition used the previous pass's pace. The new one may be longer, and it too
        // must fit in the time that is left.
        if (state.pendingTime + slack < paced)
            break;
        // The long step ends at the ten second mark, but is never shorter than the current pace.
        const float h = pending > 10.0f ? std::max(paced, std::min(catchUpStep, pending - 10.0f)) : paced;
        const float t0 = state.time;
        // The playback clock stands still until the start delay has been used up; existing
        // particles are simulated all the same.
        if (state.startDelayRemaining == 0.0f)
            state.AdvanceTime(settings, h);
        const float t1 = state.time;
        // AdvanceTime holds a system that does not loop at exactly its length, so this test
        // succeeds at the end. Only emission is asked to stop, and the particles already alive go
        // on.
        if (t1 >= settings.lengthInSec && !settings.looping)
            Stop(kParticleSystemStopEmitting);
        if (!(flags & kStepProcedural))
            SimulateParticles(context, 0, nullptr, h);
        else
            for (ParticleEmissionBatch& batch : state.emissionBatches)
                batch.age += h;
        if (!state.stopEmitting)
        {
            // ConsumeStartDelay reduces e to the part of the sub-step after the delay. While the
            // delay covers the whole sub-step, e is 0 and nothing is emitted.
            float e = h;
            if (timeWasZero)
                ConsumeStartDelay(state.startDelayRemaining, e);
            if (e > 0.0f && modules.emission.GetEnabled())
            {
                UInt64 rateCount = 0;
                // t0 and t1 may straddle the wrap of a loop, with t1 smaller than t0, which is why
                // the length is passed along with them.
                const UInt64 total =
                    modules.emission.EmitOverTime(state.emissionState, rateCount, t0, t1, settings.lengthInSec);
                if (flags & kStepProcedural)
                    RecordEmissionBatch(t1, e, rateCount, total);
                else
                    SpawnParticles(context, rateCount, total, t1, e, std::max(pending / h - 1.0f, 0.0f));
            }
        }
        // The slack can let a sub-step run slightly past the pending time; the floor keeps that
        // rounding from turning into a debt.
        state.pendingTime = std::max(state.pendingTime - h, 0.0f);
        // The bounds are refreshed between sub-steps only for external forces, and only when
        // another sub-step may follow. After the last one Step updates them anyway.
        if (!(flags & kStepProcedural) && state.pendingTime + slack >= paced && modules.externalForces.GetEnabled())
            UpdateBounds();
    }
}

void ParticleSystem::LimitCatchUp(float step)
{
    ParticleSystemState& state = *m_State;
    ParticleSystemSettings& settings = *m_Settings;
    ParticleBuffer& p = *m_Particles;
    // What a span leaves (the live particles, the place in the cycle) comes
    // from its last stretch: the start delay, one cycle and the longest life
    // a particle has or can be given, plus the catch-up steps' thresholds.
    // Longer spans are cut to it, whole cycles at a time when looping; a
    // span of more catch-up steps than that would also never end in float
    // time once a step no longer changes it.
    constexpr float kMostCatchUpSteps = 100000.0f;
    const float length = settings.lengthInSec;
    // The shortest step that a stretch above ten seconds can be taken in, from which the largest
    // useful span is counted.
    const float catchUp = std::max(std::min(length, 1.0f), step);
    const float pending = state.pendingTime;
    // A NaN would make every later comparison false and remain in the pending time for good. The
    // local copy stays NaN, so the negated test that follows returns.
    if (std::isnan(pending))
        state.pendingTime = 0.0f;
    // The frames' spans end here, before the particles are looked at.
    if (!(pending > std::min(length + 10.0f, catchUp * kMostCatchUpSteps)))
        return;
    // The longest life that counts is the larger of what the start lifetime can give and what a
    // live particle has left. A particle at 50 percent with an inverse lifetime of 0.25, that is 4
    // seconds, has (1 - 0.5) / 0.25 = 2 seconds to go.
    float longest = std::max(GetValueRange(m_Modules->initial.startLifetime).hi, 0.0f);
    const size_t count = std::min({p.GetCount(), p.agePercent.size(), p.invStartLifetime.size()});
    for (size_t i = 0; i < count; ++i)
        if (p.invStartLifetime[i] > 0.0f)
            longest = std::max(longest, (1.0f - p.agePercent[i] * 0.01f) / p.invStartLifetime[i]);
    const float horizon =
        std::min(std::max(state.startDelayRemaining, 0.0f) + length + longest + 10.0f, catchUp * kMostCatchUpSteps);
    if (!(pending > horizon))
        return;
    // Without a loop there are no cycles to skip, and an infinite span cannot be divided into
    // them, so the time is simply cut to the horizon.
    if (!settings.looping || !std::isfinite(pending))
    {
        state.pendingTime = horizon;
        return;
    }
    // Whole cycles are dropped and the remainder kept, so the clock ends at the same place in the
    // loop. With a length of 5, a horizon of 20 and 33 seconds pending, the excess is 13: two
    // cycles join the loop count and 20 + 3 = 23 seconds remain. Doubles keep the remainder
    // precise for large spans, and capping the count before the cast avoids an integer overflow.
    const double excess = double(pending) - double(horizon);
    const double cycles = std::floor(excess / double(length));
    state.pendingTime = float(double(horizon) + std::fmod(excess, double(length)));
    state.loopCount = SInt32(std::min(double(state.loopCount) + cycles, double(std::numeric_limits<SInt32>::max())));
}

// Stores an emission as one record instead of as particles. The record is cut so that all records
// together stay within the maximum: at 990 of 1000, a request for 25 stores 10. The records'
// counts are summed afresh each time, so capacity returns as soon as MaterializeProcedural drops a
// record.
void ParticleSystem::RecordEmissionBatch(float t, float e, UInt64 rateCount, UInt64 total)
{
    ParticleSystemState& state = *m_State;
    UInt64 sum = 0;
    for (const ParticleEmissionBatch& batch : state.emissionBatches)
        sum += batch.count;
    const UInt64 maximum =
        std::min<UInt64>(UInt64(std::max(m_Modules->initial.maxNumParticles, SInt32(0))), kParticleStoreLimit);
    const UInt64 allowed = std::min<UInt64>(maximum, sum + total);
    if (allowed <= sum)
        return;
    ParticleEmissionBatch batch;
    batch.emitTime = t;
    batch.age = 0.0f;
    batch.carryAtEmission = state.emissionState.fraction;
    batch.spacing = state.emissionState.inverseCount * e;
    batch.count = allowed - sum;
    // When the maximum cuts a batch, its rate particles are kept first and burst particles are
    // lost first.
    batch.rateCount = std::min(rateCount, batch.count);
    state.emissionBatches.push_back(batch);
}

// Rebuilds the whole particle buffer from the emission records. Each particle is placed by a
// closed formula from its age instead of by repeated steps, so no result carries over from the
// previous frame except the records themselves.
void ParticleSystem::MaterializeProcedural(ParticleSystemUpdateContext& context)
{
    ParticleSystemState& state = *m_State;
    ParticleSystemSettings& settings = *m_Settings;
    ParticleSystemModules& modules = *m_Modules;
    ParticleBuffer& p = *m_Particles;
    dynamic_array<ParticleEmissionBatch>& batches = state.emissionBatches;
    if (batches.empty())
        return;
    // Particles of a local or custom space are stored in that space, so world gravity has to be
    // turned into it before it is added to their positions.
    Vector3f g = modules.initial.GetGravity() * modules.initial.gravityModifier.GetScalar();
    if (settings.moveWithTransform != ParticleSystemSettings::kSimulationWorld)
        g = state.worldToSimulation.MultiplyVector3(g);
    UInt64 total = 0;
    for (const ParticleEmissionBatch& batch : batches)
        total += batch.count;
    const size_t n = size_t(std::min<UInt64>(total, kParticleStoreLimit));
    // The size is rounded up to whole groups of four and the capacity to blocks of 32, which
    // always covers it: 30 particles take 32 slots out of 64 reserved. If the memory is refused,
    // the records are left untouched and the next step can build from them again.
    if (!p.Reserve((n + 34) & ~size_t(31)) || !p.Resize((n + 3) & ~size_t(3)))
        return;
    Matrix4x4f identity;
    identity.SetIdentity();
    // Where each batch's survivors start, for their emission times.
    dynamic_array<size_t> firsts(kMemTempAlloc);
    size_t count = 0;
    for (const ParticleEmissionBatch& batch : batches)
    {
        firsts.push_back(count);
        modules.initial.StartProcedural(settings, p, identity, Vector3f(0, 0, 0), batch, count);
    }
    count = std::min(count, n);
    p.Resize(count);
    if (modules.shape.GetEnabled() && count > 0)
    {
        // Seeded with the same value on every rebuild, so the shape draws the same sequence each
        // time and particles do not jump to new places from frame to frame.
        XorshiftRandom4 random;
        random.Seed(UInt32(settings.randomSeed));
        modules.shape.Emit(state, p, 0.0f, 0.0f, identity, 0, true, count, &random);
    }
    if (modules.lights.GetEnabled())
        modules.lights.SelectNewParticles(p, 0, count);
    for (size_t k = 0; k < batches.size(); ++k)
    {
        const size_t end = k + 1 < batches.size() ? std::min(firsts[k + 1], count) : count;
        // Start speed is a curve over the loop, so it is sampled at the time the batch was emitted
        // and not at the present time.
        const float tn = batches[k].emitTime / settings.lengthInSec;
        for (size_t i = std::min(firsts[k], count); i < end; ++i)
        {
            // Turns the percentage back into seconds: 25 percent with an inverse lifetime of 0.5
            // is an age of 0.5 seconds.
            const float age = p.agePercent[i] * 0.01f / p.invStartLifetime[i];
            const float r = ParticleRandom01(p.randomSeed[i], kParticleStreamStartSpeed);
            const float speed = modules.initial.startSpeed.Evaluate(tn, r);
            for (int a = 0; a < 3; ++a)
            {
                // Up to here velocity holds the direction of emission; u is the starting velocity
                // along this axis. With u = 4, gravity -10 and an age of 0.5, the particle moves
                // by -1.25 + 2 = 0.75 and its velocity becomes -5 + 4 = -1.
                const float u = speed * p.velocity[a][i];
                p.position[a][i] += 0.5f * g[a] * age * age + u * age;
                p.velocity[a][i] = g[a] * age + u;
            }
        }
    }
    // Batches with no survivor left, here or later, go.
    for (size_t k = batches.size(); k-- > 0;)
        if (firsts[k] >= count)
        {
            batches[k] = batches.back();
            batches.pop_back();
        }
    size_t alive = count;
    for (size_t i = 0; i < alive;)
    {
        // KillParticle fills the slot with the last living particle, which has not been tested
        // yet, so the index advances only when nothing was killed.
        if (p.agePercent[i] > 100.0f)
            KillParticle(context, i, alive);
        else
            ++i;
    }
    p.Resize(alive);
    // These modules add their closed-form share last, and so only for the survivors.
    if (modules.rotation.GetEnabled())
    {
        const float flip = modules.initial.randomizeRotationDirection;
        const float flip4[4] = {flip, flip, flip, flip};
        modules.rotation.IntegrateProcedural(state, p, flip4);
    }
    if (modules.velocity.GetEnabled())
        modules.velocity.ApplyProcedural(settings, state, p);
    if (modules.force.GetEnabled())
        modules.force.IntegrateProcedural(settings, state, p);
}

// Prepares the store for a block of new particles. The count is cut to what fits, the return value
// is the slot to write from, aligned to four for the group-wise code, and destination is where the
// block belongs once CloseGap has run. With 10 particles and 7 new ones the store grows to 20
// slots, writing starts at 12 and the destination is 10, leaving slots 10 and 11 as a gap in
// between.
size_t ParticleSystem::MakeRoom(UInt64& count, size_t& destination)
{
    ParticleBuffer& particles = *m_Particles;
    const size_t n = particles.GetCount();
    const UInt64 requested = UInt64(std::max(m_Modules->initial.maxNumParticles, SInt32(0)));
    const UInt64 maximum = std::min<UInt64>(requested, kParticleStoreLimit);
    const UInt64 allowed = std::min<UInt64>(maximum, UInt64(n) + count);
    // This speaks up only when the store's limit, and not the user's own maximum, is what cuts the
    // emission, and only once per system.
    if (requested > maximum && UInt64(n) + count > maximum && !m_State->reportedStoreLimit)
    {
        m_State->reportedStoreLimit = 1;
        WarningString(FormatString("Particle system '%s' holds at most %zu particles, fewer than its max particles of "
                                   "%llu: the particles beyond are not emitted",
                                   GetName(), kParticleStoreLimit, static_cast<unsigned long long>(requested))
                          .c_str(),
                      GetInstanceID());
    }
    // With more particles alive than the maximum allows, the destination lies below the live count
    // and no new particle is admitted: 10 alive under a maximum of 8 gives destination 8 and count
    // 0.
    destination = size_t(std::min<UInt64>(allowed, n));
    count = allowed - destination;
    const size_t size = ((((n + 3) & ~size_t(3)) + size_t(count)) + 3) & ~size_t(3);
    // Growing the capacity in blocks of 32 spares a steady trickle of particles a reallocation
    // each time; whether the memory was there is judged by Resize.
    particles.Reserve((size + 31) & ~size_t(31));
    if (!particles.Resize(size))
    {
        // Nothing is emitted; the particles there are stay (beyond the
        // maximum, the gap closing drops them as always).
        if (!m_State->reportedStoreGrowth)
        {
            m_State->reportedStoreGrowth = 1;
            ErrorString(FormatString("Particle system '%s' could not grow its particle store to %zu particles: out "
                                     "of memory, no particle is emitted",
                                     GetName(), size)
                            .c_str(),
                        GetInstanceID());
        }
        count = 0;
        return n;
    }
    return (destination + 3) & ~size_t(3);
}

// The path of ordinary emission: MakeRoom opens an aligned block, InitializeNewParticles fills it,
// and CloseGap joins it to the particles before it. The total changes twice on the way, first cut
// by MakeRoom and then lowered for each particle that dies within its first step, so CloseGap must
// receive the final value.
void ParticleSystem::SpawnParticles(ParticleSystemUpdateContext& context, UInt64 rateCount, UInt64 total, float t,
                                    float dt, float backSteps)
{
    if (total == 0)
        return;
    size_t destination = 0;
    const size_t start = MakeRoom(total, destination);
    Matrix4x4f emitter;
    // Locally simulated particles live in the emitter's own space, where its matrix is the
    // identity. World and custom space place them through the emitter's matrix.
    if (m_Settings->moveWithTransform == ParticleSystemSettings::kSimulationLocal)
        emitter.SetIdentity();
    else
        emitter = m_State->emitterLocalToWorld;
    InitializeNewParticles(
        context, m_State->emissionState, m_Settings->moveWithTransform == ParticleSystemSettings::kSimulationWorld,
        m_State->emitterVelocity, emitter, start, std::min(rateCount, total), dt, t, backSteps, total);
    m_Particles->CloseGap(start, destination, size_t(total));
}

// Gives a block of new slots its start values and then carries each particle from its own moment
// of birth to the end of the step. The block must start at a multiple of four. It runs to the end
// of the buffer, so the padding lanes behind the new particles are computed too, while count tells
// which of them are real and comes back without those that died.
void ParticleSystem::InitializeNewParticles(ParticleSystemUpdateContext& context, EmissionState& emission,
                                            bool isWorldSpace, const Vector3f& emitterVelocity,
                                            const Matrix4x4f& emitterMatrix, size_t start, UInt64 rateCount, float dt,
                                            float t, float backSteps, UInt64& count, bool shapeWritesAxes)
{
    ParticleBuffer& particles = *m_Particles;
    ParticleSystemModules& modules = *m_Modules;
    const size_t size = particles.GetCount();
    modules.initial.Start(*m_Settings, particles, emitterMatrix, start, t);
    if (modules.shape.GetEnabled())
    {
        // The shape draws from the emission's generator through its own
        // lanes, seeded from it for reproducibility.
        modules.shape.Emit(*m_State, particles, emission.inverseCount, emission.fraction, emitterMatrix, start,
                           shapeWritesAxes, count);
    }
    if (modules.lights.GetEnabled())
        modules.lights.SelectNewParticles(particles, start, size_t(count));
    // Has to follow the shape, because the start speed multiplies the velocity that is in the
    // buffer at this point.
    ApplyStartSpeedAndInheritVelocity(start, emitterVelocity, t, isWorldSpace);
    for (size_t group = start; group < size; group += 4)
    {
        float f[4], dt4[4];
        for (int k = 0; k < 4; ++k)
        {
            // Each rate particle gets the share of the step that it has already lived. With an
            // inverse count of 0.25 and a carried fraction of 0.5 the shares are 0.125, 0.375,
            // 0.625 and 0.875, so a stream looks even instead of arriving in clumps. Particles
            // past rateCount, the bursts, get 0 and begin at the end of the step.
            const UInt64 i = UInt64(group - start) + UInt64(k);
            f[k] =
                i < rateCount ? std::clamp(emission.inverseCount * (emission.fraction + float(i)), 0.0f, 1.0f) : 0.0f;
            dt4[k] = dt * f[k];
        }
        const size_t end = std::min(group + 4, size);
        // The modules run with a different time per lane here, and fullStep is false so that
        // effects advancing once per step do not advance again for each group.
        ApplyModules(context, group, end, dt4, false);
        for (size_t k = 0; group + k < end; ++k)
        {
            const size_t i = group + k;
            // The emitter's matrix describes the end of the frame, so a particle born earlier is
            // moved back along the emitter's path. With four sub-steps still to come, a share of
            // 0.5 and dt 0.02, that is 4.5 * 0.02 = 0.09 seconds of emitter movement. Ordinary
            // emission outside world space passes a zero velocity, and nothing is moved.
            const float back = (backSteps + f[k]) * dt;
            for (int a = 0; a < 3; ++a)
            {
                particles.position[a][i] -= back * emitterVelocity[a];
                // Only the lane's own share of the step is integrated; the full steps begin with
                // the next SimulateParticles.
                particles.position[a][i] += (particles.velocity[a][i] + particles.animatedVelocity[a][i]) * dt4[k];
            }
            particles.agePercent[i] += dt4[k] * 100.0f * particles.invStartLifetime[i];
            if (particles.hasAngularVelocity)
            {
                particles.rotation[2][i] += particles.angularVelocity[2][i] * dt4[k];
                if (particles.uses3DRotation)
                {
                    particles.rotation[0][i] += particles.angularVelocity[0][i] * dt4[k];
                    particles.rotation[1][i] += particles.angularVelocity[1][i] * dt4[k];
                }
            }
        }
        // New particles emit into their birth targets for their own share
        // of the step; the padding lanes past the new ones are no particles.
        if (modules.sub.GetEnabled() && context.birthTargetCount > 0 && group < start + size_t(count))
            SubModule::EmitBirthSubEmitters(context, particles, group, std::min(end, start + size_t(count)), dt4);
    }
    // Particles that died within their share of the step go at once, firing
    // their death sub-emitters like any other death.
    for (size_t i = start; i < start + size_t(count);)
    {
        // The last new particle takes the dead one's slot and is tested next, so the index stays.
        // The event has to come before the move, while the dead particle's data is still in place.
        if (particles.agePercent[i] > 100.0f)
        {
            if (context.deathTargetCount > 0)
                SubModule::EmitEvent(context, particles, SubEmitterData::kDeath, i);
            const size_t last = start + size_t(count) - 1;
            if (last != i)
                particles.MoveParticle(i, last);
            --count;
        }
        else
            ++i;
    }
}

// Scales the emission directions by the start speed and adds the velocity inherited at birth. The
// random value comes from the particle's seed and the start speed stream, as in
// MaterializeProcedural, so a given seed and emission time lead to the same speed on both paths.
void ParticleSystem::ApplyStartSpeedAndInheritVelocity(size_t start, const Vector3f& emitterVelocity, float t,
                                                       bool isWorldSpace, bool applySpeed)
{
    ParticleBuffer& particles = *m_Particles;
    ParticleSystemModules& modules = *m_Modules;
    const size_t size = particles.GetCount();
    const float tn = t / m_Settings->lengthInSec;
    const float t4[4] = {tn, tn, tn, tn};
    // A last group that is not full gets 0 as the random value of its missing lanes, so no seed is
    // read beyond the buffer.
    for (size_t group = start; applySpeed && group < size; group += 4)
    {
        float r[4], s[4];
        for (int k = 0; k < 4; ++k)
            r[k] =
                group + k < size ? ParticleRandom01(particles.randomSeed[group + k], kParticleStreamStartSpeed) : 0.0f;
        modules.initial.startSpeed.Evaluate4(t4, r, s);
        for (size_t k = 0; k < 4 && group + k < size; ++k)
            for (int a = 0; a < 3; ++a)
                particles.velocity[a][group + k] *= s[k];
    }
    (void)emitterVelocity;
    // Only the initial mode acts at birth; the module's regular update is called from
    // ApplyModules.
    if (isWorldSpace && modules.inheritVelocity.GetEnabled() &&
        modules.inheritVelocity.m_Mode == InheritVelocityModule::kInitial)
        modules.inheritVelocity.ApplyAtBirth(*m_Settings, *m_State, particles, start, size, t);
}

// One full step for the particles from first to the end. Regular steps pass 0; EmitFromParentEvent
// passes the start of its new block so that older particles are not moved a second time.
// Velocities are settled first, then positions and ages, and then the modules that look at the
// result.
void ParticleSystem::SimulateParticles(ParticleSystemUpdateContext& context, size_t first, UInt64* killCounter,
                                       float dt)
{
    const float dt4[4] = {dt, dt, dt, dt};
    ApplyModules(context, first, m_Particles->GetCount(), dt4, true);
    IntegrateAndAge(context, first, dt4, killCounter);
    ApplyPostModules(context, first, dt4);
}

// Works out the velocities of a range of particles without moving them. It serves two callers:
// full steps, with the same time in all four lanes, and births, with a time per lane.
void ParticleSystem::ApplyModules(ParticleSystemUpdateContext& context, size_t first, size_t end, const float dt4[4],
                                  bool fullStep)
{
    ParticleSystemModules& m = *m_Modules;
    ParticleSystemSettings& settings = *m_Settings;
    ParticleSystemState& state = *m_State;
    ParticleBuffer& particles = *m_Particles;
    // The shape's phases belong to the system and not to a particle. They move once per full step,
    // ahead of the empty-range return, so they keep moving while nothing is alive.
    if (fullStep && m.shape.GetEnabled())
        m.shape.UpdatePhases(settings, state, dt4[0]);
    if (first == end)
        return;
    const bool rotating = m.rotation.GetEnabled() || m.rotationBySpeed.GetEnabled();
    // The angular velocity channel stays on after its modules are switched off, so the channel
    // flag alone does not show that rotation is in use.
    m.initial.ApplyGravity(settings, state, particles, first, end, dt4, rotating && particles.hasAngularVelocity);
    const float flip = m.initial.randomizeRotationDirection;
    const float flip4[4] = {flip, flip, flip, flip};
    if (m.rotation.GetEnabled())
        m.rotation.Update(settings, state, particles, flip4, first, end);
    if (m.velocity.GetEnabled())
        m.velocity.Update(settings, state, particles, first, end);
    if (m.noise.GetEnabled())
        m.noise.Update(settings, particles, first, end, dt4, fullStep, state.time);
    if (m.inheritVelocity.GetEnabled())
        m.inheritVelocity.Update(settings, state, particles, first, end);
    if (m.force.GetEnabled())
        m.force.Update(settings, state, particles, first, end, dt4);
    if (m.externalForces.GetEnabled())
        m.externalForces.Update(context, particles, first, end, dt4);
    // The order shapes the result: the clamp comes after gravity and all forces so that it limits
    // their sum, and rotation by speed follows so that it sees the limited speed.
    if (m.clampVelocity.GetEnabled())
        m.clampVelocity.Update(settings, state, particles, first, end, dt4);
    if (m.rotationBySpeed.GetEnabled())
        m.rotationBySpeed.Update(settings, state, particles, flip4, first, end);
    if (m.customData.GetEnabled())
        m.customData.Update(particles, first, end);
}

// Ages, moves and then removes particles, and turns the ones that remain. Positions are integrated
// before the killing, so death sub-emitters fire from where the particle ended up.
void ParticleSystem::IntegrateAndAge(ParticleSystemUpdateContext& context, size_t first, const float dt4[4],
                                     UInt64* killCounter)
{
    using particle_step_detail::kDeadAge;
    ParticleBuffer& p = *m_Particles;
    size_t n = p.GetCount();
    const float dt = dt4[0];
    const bool keepTrails = m_Modules->trail.GetEnabled() && !m_Modules->trail.dieWithParticles;
    namespace kernels = particle_stream_kernels;
    float* age = p.agePercent.data();
    // Ages are percentages of the lifetime: a step of 0.02 at an inverse lifetime of 0.25 adds
    // 0.02 * 100 * 0.25 = 0.5.
    const bool anyDead = kernels::Age(age, p.invStartLifetime.data(), first, n, dt * 100.0f, kDeadAge, 100.0f);
    // A dead particle may stay in the buffer while its trail fades. Its velocities are zeroed
    // before the integration so that the trail's head stays where the particle died.
    if (keepTrails)
        for (size_t i = first; i < n; ++i)
            if (age[i] > 100.0f)
                for (int a = 0; a < 3; ++a)
                    p.velocity[a][i] = p.animatedVelocity[a][i] = 0.0f;
    for (int a = 0; a < 3; ++a)
        kernels::Integrate(p.position[a].data(), p.velocity[a].data(), p.animatedVelocity[a].data(), first, n, dt);
    // Nothing to scan for when no particle passed its lifetime.
    if (anyDead)
        KillDeadParticles(n, keepTrails, context, first, killCounter);
    if (p.hasAngularVelocity)
    {
        // Without 3D rotation only the z axis, index 2, is in use.
        for (int a = p.uses3DRotation ? 0 : 2; a < 3; ++a)
        {
            float* rot = p.rotation[a].data();
            const float* w = p.angularVelocity[a].data();
            for (size_t i = first; i < n; ++i)
                rot[i] += w[i] * dt;
        }
    }
}

// Removes expired particles in groups of four, each hole being filled from the end of the buffer.
// The order of the particles is not kept. When a kill counter is given it goes down with every
// death, which is how EmitFromParentEvent learns the size of its shrinking block.
void ParticleSystem::KillDeadParticles(size_t& count, bool keepTrails, ParticleSystemUpdateContext& context,
                                       size_t first, UInt64* killCounter)
{
    ParticleBuffer& p = *m_Particles;
    size_t i = first;
    while (i < count)
    {
        // Whole groups of living particles are passed over at once.
        const size_t dead = particle_stream_kernels::FindAbove(p.agePercent.data(), i, count, 100.0f);
        if (dead >= count)
            break;
        // Steps back to the start of the group that holds the dead particle, counted from first:
        // with first 4 and a dead one at 10, the group starts at 8.
        i = first + ((dead - first) & ~size_t(3));
        bool killed = false;
        // The lanes go from high to low, so a filler from the same group has been examined
        // already. A filler from further back has not, which is why a group with a kill is scanned
        // again instead of being passed.
        for (size_t lane = 4; lane-- > 0;)
        {
            const size_t j = i + lane;
            if (j >= count || !(p.agePercent[j] > 100.0f))
                continue;
            // An expired particle whose trail still has points is kept. It does not count as
            // killed, so the scan moves on and cannot loop on it.
            if (keepTrails && p.hasTrails && j < p.trails.positionCount.size() && p.trails.positionCount[j] != 0)
                continue;
            KillParticle(context, j, count);
            if (killCounter != nullptr && *killCounter > 0)
                --*killCounter;
            killed = true;
        }
        if (!killed)
            i += 4;
    }
    p.Resize(count);
}

void ParticleSystem::KillParticle(ParticleSystemUpdateContext& context, size_t index, size_t& count)
{
    // The event reads the particle at this index, so it must fire before the last particle
    // overwrites the slot.
    if (context.deathTargetCount > 0)
        SubModule::EmitEvent(context, *m_Particles, SubEmitterData::kDeath, index);
    if (index + 1 != count)
        m_Particles->MoveParticle(index, count - 1);
    --count;
}

// Runs the modules that need the particles' new positions. Dead particles are gone by now, so none
// of them emits at birth targets or collides, apart from those kept for their trails.
void ParticleSystem::ApplyPostModules(ParticleSystemUpdateContext& context, size_t first, const float dt4[4])
{
    ParticleBuffer& p = *m_Particles;
    ParticleSystemModules& modules = *m_Modules;
    if (modules.sub.GetEnabled() && context.birthTargetCount > 0)
        SubModule::EmitBirthSubEmitters(context, p, first, p.GetCount(), dt4);
    if (modules.collision.GetEnabled())
        modules.collision.Update(context, p, first, dt4);
    if (modules.trigger.GetEnabled())
        modules.trigger.Update(context, p, first, dt4);
    if (modules.lights.GetEnabled())
        modules.lights.UpdateLightNodes(*m_Settings, *m_State, p, *this);
    if (modules.trail.GetEnabled())
        modules.trail.Update(*m_Settings, *m_State, p, first, dt4[0]);
    else if (p.trails.positionsPerParticle != 0 && !p.trails.headIndex.empty())
        p.trails.ResetAll();
}

namespace particle_bounds_detail
{
void Include(Vector3f& lo, Vector3f& hi, const Vector3f& point)
{
    lo = Min(lo, point);
    hi = Max(hi, point);
}

// The largest upper value of a size module's curves (x only without 3D
// sizes).
// The reach of the lights module's light: its range (the area range for an
// area light), 1 without a light.
float LightRange(const LightsModule& lights)
{
    Object* object = FindObjectFromInstanceID(lights.light.GetInstanceID());
    if (object == nullptr || !object->Is<Light>())
        return 1.0f;
    const SharedLightData& data = static_cast<Light*>(object)->GetLightData();
    return data.m_Type == kLightArea ? data.m_AreaRange : data.m_Range;
}

template <class Module> float UpperSizeFactor(Module& module, bool uses3D)
{
    float factor = GetValueRange(module.curve).hi;
    if (uses3D && module.separateAxes)
        factor = std::max({factor, GetValueRange(module.y).hi, GetValueRange(module.z).hi});
    return factor;
}

// Every group of four read later holds valid particles: the slots past the
// last particle get copies of it.
void PadParticlesToFour(ParticleBuffer& p)
{
    const size_t n = p.GetCount();
    if (n == 0)
        return;
    const size_t padded = (n + 3) & ~size_t(3);
    // Uses only capacity that is already there, so nothing is reallocated. With 6 particles, slots
    // 6 and 7 receive copies of particle 5 and the count goes back to 6.
    if (padded != n && p.position[0].capacity() >= padded)
    {
        p.Resize(padded);
        for (size_t i = n; i < padded; ++i)
            p.MoveParticle(i, n - 1);
        p.Resize(n);
    }
}

// The live particles' positions, stretched billboards' tails and trail
// heads; n must not be 0.
void IncludeLiveParticles(const ParticleBuffer& p, const ParticleSystemModules& modules,
                          const ParticleSystemRenderer* renderer, bool stretch, Vector3f& lo, Vector3f& hi)
{
    const size_t n = p.GetCount();
    const float inf = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a)
    {
        float mn = inf, mx = -inf;
        // The kernel's result is assigned outright, so whatever the caller had in lo and hi is
        // replaced. The tails and trail heads can only widen it afterwards.
        particle_stream_kernels::MinMax(p.position[a].data(), n, mn, mx);
        lo[a] = mn;
        hi[a] = mx;
    }
    if (stretch)
    {
        // Stretched billboards reach back along the velocity.
        const float velocityScale = renderer->GetVelocityScale();
        const float lengthScale = renderer->GetLengthScale();
        for (size_t i = 0; i < n; ++i)
        {
            Vector3f v, position;
            for (int a = 0; a < 3; ++a)
            {
                v[a] = p.velocity[a][i] + p.animatedVelocity[a][i];
                position[a] = p.position[a][i];
            }
            const float sq = Dot(v, v);
            // Dividing by the speed turns the length into a factor for v. With size 0.5, length
            // scale 2 and speed 5 it is 0.2; adding a velocity scale of 0.1 gives 0.3, and v * 0.3
            // reaches 1.5 back. A particle almost at rest gets no length, which also avoids a
            // division by zero.
            const float length = sq > 0.00001f ? p.size[0][i] * lengthScale / std::sqrt(sq) : 0.0f;
            Include(lo, hi, position - v * (velocityScale + length));
        }
    }
    if (modules.trail.GetEnabled() && p.hasTrails)
    {
        const ParticleTrails& trails = p.trails;
        // The trail tables can be shorter than the particle count, so the loop stops at the
        // shortest of them.
        const size_t limit = std::min<size_t>(
            {n, size_t(trails.particleCapacity), trails.headIndex.size(), trails.positionCount.size()});
        const UInt64 ring = trails.positionsPerParticle;
        for (size_t i = 0; i < limit; ++i)
        {
            if (trails.positionCount[i] == 0 || ring == 0)
                continue;
            // Each particle owns a ring of equal size in one shared array. For particle 2, a ring
            // of 8 and a head index of 11, the slot is 2 * 8 + 11 % 8 = 19.
            const size_t slot = size_t(UInt64(i) * ring + trails.headIndex[i] % ring);
            if (slot >= trails.positions.size())
                continue;
            const ParticleTrails::Entry& head = trails.positions[slot];
            Include(lo, hi, Vector3f(head.x, head.y, head.z));
        }
    }
}

// The estimate in the emitter's space of a procedural system: emission
// along +z, the shape, gravity, velocity and force over a lifetime, and
// stretched billboards' length.
void EstimateProceduralBounds(ParticleSystemModules& modules, const ParticleSystemState& state,
                              const ParticleSystemRenderer* renderer, bool stretch, bool world, Vector3f& lo,
                              Vector3f& hi)
{
    InitialModule& initial = modules.initial;
    const float lifetime = GetValueRange(initial.startLifetime).hi;
    const FloatRange speed = GetValueRange(initial.startSpeed);
    // Starting from the origin keeps the emitter itself inside the box, even if the slowest
    // particle travels far.
    lo = hi = Vector3f(0, 0, 0);
    Include(lo, hi, Vector3f(0, 0, speed.lo * lifetime));
    Include(lo, hi, Vector3f(0, 0, speed.hi * lifetime));
    if (modules.shape.GetEnabled())
    {
        // The box goes to the shape as minimum then maximum, and is read back in the same order.
        float box[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
        float distances[2] = {speed.lo * lifetime, speed.hi * lifetime};
        modules.shape.CalculateBounds(box, state.emitterScale, distances);
        lo = Vector3f(box[0], box[1], box[2]);
        hi = Vector3f(box[3], box[4], box[5]);
    }
    // The fall over a whole lifetime: with gravity -9.81, a modifier of 1 and 2 seconds it is 0.5
    // * 4 * -9.81 = -19.62. Newborn particles have not fallen at all, so only the side towards the
    // fall is widened and the other stays.
    Vector3f fall = initial.GetGravity() * (0.5f * lifetime * lifetime * initial.gravityModifier.GetScalar());
    if (!world)
        fall = state.worldToSimulation.MultiplyVector3(fall);
    for (int a = 0; a < 3; ++a)
    {
        hi[a] += std::max(fall[a], 0.0f);
        lo[a] += std::min(fall[a], 0.0f);
    }
    if (modules.velocity.GetEnabled())
    {
        Vector3f velocityLo, velocityHi;
        modules.velocity.GetBoundsContribution(velocityLo, velocityHi, state.worldToSimulation, lifetime);
        for (int a = 0; a < 3; ++a)
        {
            lo[a] += std::min(velocityLo[a], 0.0f);
            hi[a] += std::max(velocityHi[a], 0.0f);
        }
    }
    if (modules.force.GetEnabled())
    {
        Vector3f forceLo, forceHi;
        modules.force.GetBoundsExpansion(forceLo, forceHi, state.worldToSimulation, lifetime);
        for (int a = 0; a < 3; ++a)
        {
            lo[a] += std::min(forceLo[a], 0.0f);
            hi[a] += std::max(forceHi[a], 0.0f);
        }
    }
    if (stretch)
    {
        // The same stretch as for live particles, taken at the highest speed: 5 * (0.1 + 2 * 0.5 /
        // 5) = 1.5. The direction of a particle is not known here, so the box grows by it on all
        // sides.
        float k = renderer->GetVelocityScale();
        if (speed.hi > 0.00001f)
        {
            const float size =
                initial.size3D ? GetValueRange(initial.startSizeY).hi : GetValueRange(initial.startSize).hi;
            k += std::fabs(renderer->GetLengthScale()) * size / speed.hi;
        }
        const float grow = speed.hi * k;
        lo -= Vector3f(grow, grow, grow);
        hi += Vector3f(grow, grow, grow);
    }
}

// How far a particle reaches past its position: the largest start size
// under the size modules, the lights' range, the mesh's extent, the
// emitter's scale in world simulation and the renderer's pivot.
float ParticleReach(const ParticleBuffer& p, ParticleSystemModules& modules, const ParticleSystemState& state,
                    const ParticleSystemRenderer* renderer, bool world)
{
    InitialModule& initial = modules.initial;
    float margin = GetValueRange(initial.startSize).hi;
    if (p.uses3DSize)
        margin = std::max({margin, GetValueRange(initial.startSizeY).hi, GetValueRange(initial.startSizeZ).hi});
    margin *= 0.71f;
    if (modules.size.GetEnabled())
        margin *= UpperSizeFactor(modules.size, p.uses3DSize);
    if (modules.sizeBySpeed.GetEnabled())
        margin *= UpperSizeFactor(modules.sizeBySpeed, p.uses3DSize);
    // The recorded largest particle size is compared after the size modules' factors, so they do
    // not scale it; the light, mesh and emitter factors that follow do.
    margin = std::max(margin, state.maxParticleSize);
    // The floor of 1 means that a light of short range never shrinks the reach below the
    // particle's own.
    if (modules.lights.GetEnabled())
        margin *= std::max(LightRange(modules.lights) * modules.lights.rangeCurve.GetScalar(), 1.0f);
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderMesh && renderer->GetMaxMeshExtent() != 0.0f)
        margin *= renderer->GetMaxMeshExtent();
    if (world)
        margin *= std::max({state.emitterScale.x, state.emitterScale.y, state.emitterScale.z});
    if (renderer != nullptr)
    {
        const Vector3f& pivot = renderer->GetPivot();
        margin += std::max({std::fabs(pivot.x), std::fabs(pivot.y), std::fabs(pivot.z)});
    }
    return margin;
}
} // namespace particle_bounds_detail

// Chooses the source of the box and then widens it by ParticleReach. A procedural system that may
// be culled gets an estimate that does not depend on which particles exist now. Others are
// measured particle by particle, and an empty system collapses to the emitter's position, or the
// origin outside world space. PrepareSubEmitter sets preventCulling, so children are always
// measured.
void ParticleSystem::UpdateBounds()
{
    using namespace particle_bounds_detail;
    ParticleBuffer& p = *m_Particles;
    ParticleSystemState& state = *m_State;
    ParticleSystemModules& modules = *m_Modules;
    const bool world = m_Settings->moveWithTransform == ParticleSystemSettings::kSimulationWorld;
    GameObject* go = GetGameObjectPtr();
    const ParticleSystemRenderer* renderer = go != nullptr ? go->QueryComponent<ParticleSystemRenderer>() : nullptr;
    const bool stretch = renderer != nullptr && renderer->GetRenderMode() == kParticleRenderStretch;
    const size_t n = p.GetCount();
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    PadParticlesToFour(p);
    if (state.isProcedural && !state.preventCulling)
        EstimateProceduralBounds(modules, state, renderer, stretch, world, lo, hi);
    else if (n != 0)
        IncludeLiveParticles(p, modules, renderer, stretch, lo, hi);
    else if (world)
        lo = hi = state.simulationToWorld.GetPosition();
    else
        lo = hi = Vector3f(0, 0, 0);
    const float margin = ParticleReach(p, modules, state, renderer, world);
    const Vector3f grow(margin, margin, margin);
    state.boundsMin = lo - grow;
    state.boundsMax = hi + grow;
}

// Runs a complete update in one call. The order is fixed: PrepareStep refreshes the matrices the
// modules prepare with, PrepareModules fills the context, and Step uses and frees it. The ray
// budget is 0 here.
void ParticleSystem::UpdateImmediate(int flags, float deltaTime)
{
    ParticleSystemUpdateContext context(this, m_Settings, m_State);
    PrepareStep();
    PrepareModules(context);
    Step(context, flags, 0, deltaTime);
    PostUpdate();
}

// Emits into this system on behalf of a parent's particle. The new block is created at the
// parent's position, then moved forward alone through the time the parent still has to cover, and
// finally joined to the rest.
void ParticleSystem::EmitFromParentEvent(const SubEmitterEmitRequest& request)
{
    using namespace particle_step_detail;
    ParticleSystemModules& modules = *m_Modules;
    ParticleSystemSettings& settings = *m_Settings;
    ParticleSystemState& state = *m_State;
    // Particles whose remaining time already covers the start lifetime would be dead on arrival,
    // so none are made.
    if (request.count == 0 || request.remainingTime >= modules.initial.startLifetime.GetScalar() ||
        request.emission == nullptr)
        return;
    // Nothing collects targets into this context, so its counts stay 0 and the particles made here
    // fire no birth or death sub-emitters of their own during this call.
    ParticleSystemUpdateContext context(this, m_Settings, m_State);
    // Oriented along the parent particle's velocity, then by the emitter.
    const float speed = Magnitude(request.velocity);
    const Vector3f d = speed > 0.00001f ? request.velocity / speed : Vector3f(0, 0, 0);
    const float a = std::fabs(d.z);
    // The up vector leans away from the direction of travel: moving along z uses y as up, and
    // moving along y uses z. If no rotation can be built, the identity takes its place.
    const Vector3f up = Vector3f(0, 1, 0) * a + Vector3f(0, 0, 1) * (1.0f - a);
    Matrix3x3f look;
    if (!LookRotationToMatrix(d, up, &look))
        look.SetIdentity();
    Matrix4x4f matrix(look * state.emitterPose);
    matrix.SetPosition(request.position);
    Vector3f velocity = request.velocity;
    // The request arrives in world space. Local and custom systems need position, orientation and
    // velocity in their own simulation space.
    if (settings.moveWithTransform != ParticleSystemSettings::kSimulationWorld)
    {
        Matrix4x4f local;
        MultiplyMatrices4x4(state.worldToSimulation, matrix, local);
        matrix = local;
        velocity = state.worldToSimulation.MultiplyVector3(velocity);
    }
    matrix.Scale(state.emitterScale);
    // The pace follows the thresholds of RunSubSteps, so 7 seconds left are covered in steps of
    // 0.2 and not in 350 steps of 0.02. It is chosen once and not shortened as the time runs down.
    float h = FixedStep();
    if (request.remainingTime > 10.0f)
        h = h > 1.0f ? h : std::min(settings.lengthInSec, 1.0f);
    else if (request.remainingTime > 5.0f)
        h = h > 0.2f ? h : std::min(settings.lengthInSec, 0.2f);
    float t = state.time;
    if (settings.looping)
        t = std::fmod(t, settings.lengthInSec);
    // The parent's colour, size and rotation are handed over through the module itself, so this
    // only holds for the block initialized next. The neutral values are put back right after it;
    // without that, this system's later particles would inherit them too.
    modules.initial.SetInheritedProperties(request.color, request.size, request.rotation, request.axisOfRotation);
    UInt64 count = request.count;
    size_t destination = 0;
    const size_t start = MakeRoom(count, destination);
    // An axis taken over from the parent particle is kept over the shape's.
    InitializeNewParticles(context, *request.emission, true, velocity, matrix, start,
                           UInt64(std::max(request.rateCount, 0)), request.dt, t, 0.0f, count,
                           SqrMagnitude(request.axisOfRotation) < 0.00001f);
    modules.initial.SetInheritedProperties(0xFFFFFFFFu, Vector3f(1, 1, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // The loop subtracts h each time, so a step near zero would hardly ever finish.
    if (h > 0.0001f)
    {
        // Only the new block moves on; it ends at start + count.
        float remaining = request.remainingTime;
        while (remaining >= h && count > 0)
        {
            remaining -= h;
            // The buffer is cut to the living part of the block, because SimulateParticles works
            // up to its end and would otherwise treat the padding lanes as particles. The count
            // falls through the kill counter, and the loop ends early once the block is empty.
            m_Particles->Resize(start + size_t(count));
            SimulateParticles(context, start, &count, h);
        }
    }
    m_Particles->CloseGap(start, destination, size_t(count));
}

void ParticleSystem::EvaluateRenderColors(UInt32* colors, size_t count) const
{
    EvaluateRenderColors(*m_Modules, *m_Particles, colors, count);
}

void ParticleSystem::EvaluateRenderColors(const ParticleSystemModules& modules, const ParticleBuffer& p, UInt32* colors,
                                          size_t count)
{
    // Copies the stored colours and lets the colour modules change the copy, so the buffer keeps
    // the start colours. With fewer colours asked for than there are particles, the modules are
    // skipped, as they would write past the end of the caller's array.
    count = std::min(count, p.GetCount());
    std::copy(p.color.begin(), p.color.begin() + count, colors);
    // The colour modules walk the whole buffer; the scratch holds it.
    if (count == p.GetCount())
    {
        if (modules.color.GetEnabled())
            modules.color.Update(p, colors);
        if (modules.colorBySpeed.GetEnabled())
            modules.colorBySpeed.Update(p, colors);
    }
}

void ParticleSystem::EvaluateRenderSizes(float* sizes[3], size_t count) const
{
    EvaluateRenderSizes(*m_Modules, *m_Particles, sizes, count);
}

void ParticleSystem::EvaluateRenderSizes(const ParticleSystemModules& modules, const ParticleBuffer& p, float* sizes[3],
                                         size_t count)
{
    count = std::min(count, p.GetCount());
    // With uniform sizes only the first of the three arrays is filled; the caller must not read
    // the others.
    const int axes = p.uses3DSize ? 3 : 1;
    for (int axis = 0; axis < axes; ++axis)
        std::copy(p.size[axis].begin(), p.size[axis].begin() + count, sizes[axis]);
    if (count == p.GetCount())
    {
        if (modules.size.GetEnabled())
            modules.size.UpdateSizes(p, sizes);
        if (modules.sizeBySpeed.GetEnabled())
            modules.sizeBySpeed.UpdateSizes(p, sizes);
    }
}

// ---------------------------------------------------------------- update context

void ParticleSystemUpdateContext::CollectSubEmitters(ParticleSystem& parent)
{
    // The three lists stand for birth, collision and death, in this order, and each child's
    // properties sit at the same index in the matching list.
    dynamic_array<ParticleSystem*> children[3] = {dynamic_array<ParticleSystem*>(kMemTempAlloc),
                                                  dynamic_array<ParticleSystem*>(kMemTempAlloc),
                                                  dynamic_array<ParticleSystem*>(kMemTempAlloc)};
    dynamic_array<SInt32> properties[3] = {dynamic_array<SInt32>(kMemTempAlloc), dynamic_array<SInt32>(kMemTempAlloc),
                                           dynamic_array<SInt32>(kMemTempAlloc)};
    parent.CollectSubEmitterSystems(children, properties);
    // A system driving itself would write into the buffer its step walks.
    for (int kind = 0; kind < 3; ++kind)
        for (size_t i = children[kind].size(); i-- > 0;)
            if (children[kind][i] == &parent)
            {
                // Both lists lose the same index to stay in step, and the walk from the back keeps
                // the indices still to be visited valid.
                children[kind].erase(children[kind].begin() + i);
                properties[kind].erase(properties[kind].begin() + i);
            }
    const size_t total = children[0].size() + children[1].size() + children[2].size();
    if (total == 0)
        return;
    // All targets share one block, birth first, then collision, then death: with 2, 1 and 3
    // children the parts start at 0, 2 and 3. If the memory is refused the counts stay 0, and the
    // update goes on without sub-emitters.
    void* block = AllocateWithLabel(sizeof(SubEmitterTarget) * total, 16, kMemTempJobAlloc);
    if (block == nullptr)
        return;
    subEmitterTargets = static_cast<SubEmitterTarget*>(block);
    for (size_t i = 0; i < total; ++i)
        new (&subEmitterTargets[i]) SubEmitterTarget();
    subEmitterTargetCount = total;
    birthTargets = subEmitterTargets;
    birthTargetCount = children[0].size();
    collisionTargets = birthTargets + birthTargetCount;
    collisionTargetCount = children[1].size();
    deathTargets = collisionTargets + collisionTargetCount;
    deathTargetCount = children[2].size();
    SubEmitterTarget* lists[3] = {birthTargets, collisionTargets, deathTargets};
    for (int kind = 0; kind < 3; ++kind)
        for (size_t i = 0; i < children[kind].size(); ++i)
        {
            ParticleSystem& child = *children[kind][i];
            SubEmitterTarget& target = lists[kind][i];
            if (kind == 0)
            {
                // Only birth targets need the child's timing. The delay uses the same seed and the
                // same first draw as the child's own first step, so both agree on it.
                const ParticleSystemSettings& settings = child.GetSettings();
                target.childStartLifetime = child.GetModules().initial.startLifetime.GetScalar();
                XorshiftRandom random;
                random.Seed(UInt32(settings.randomSeed));
                target.childStartDelay = settings.startDelay.Evaluate(0.0f, random.GetFloat());
                target.childDuration = settings.looping ? std::numeric_limits<float>::max() : settings.lengthInSec;
            }
            PrepareSubEmitter(target, child, properties[kind][i]);
        }
}

// Readies a child to receive particles in the middle of its parent's step, when it has had no
// preparation of its own. The channels and the mesh data have to exist before the first emission.
// Setting stopEmitting keeps the child from emitting by itself, so that only its parent's events
// feed it.
void ParticleSystemUpdateContext::PrepareSubEmitter(SubEmitterTarget& target, ParticleSystem& child, SInt32 properties)
{
    child.EnsureParticleChannels();
    child.EnsureMeshAxisChannel();
    ShapeModule& shape = child.GetModules().shape;
    if (shape.GetEnabled() && shape.IsMeshType())
        shape.PrepareMeshForUpdate(&child);
    ParticleSystemState& state = child.GetState();
    state.stopEmitting = 1;
    state.preventCulling = 1;
    state.isSubEmitter = 1;
    target.properties = properties;
    target.child = &child;
}

void ParticleSystemUpdateContext::ReportScratchFailure(const char* module)
{
    if (state->reportedModuleScratch)
        return;
    state->reportedModuleScratch = 1;
    ErrorString(FormatString("Particle system '%s' could not get the scratch memory of its %s module: out of memory, "
                             "the module is skipped while it lasts",
                             system->GetName(), module)
                    .c_str(),
                system->GetInstanceID());
}

void ParticleSystemUpdateContext::Release()
{
    // The birth, collision and death pointers all point into this one block, so it is freed once.
    // Clearing them along with the counts makes a second call harmless.
    if (subEmitterTargets != nullptr)
        FreeWithLabel(subEmitterTargets, kMemTempJobAlloc);
    subEmitterTargets = birthTargets = collisionTargets = deathTargets = nullptr;
    subEmitterTargetCount = birthTargetCount = collisionTargetCount = deathTargetCount = 0;
    CollisionModule::ReleasePlanes(*this);
    ExternalForcesModule::ReleaseWindZoneTable(*this);
}
