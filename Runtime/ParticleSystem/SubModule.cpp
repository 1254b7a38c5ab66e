// Sub-emitter emission: births over the living particles, and the single
// emissions of collisions and deaths.
#include "Runtime/ParticleSystem/SubModule.h"

#include <cmath>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

void SubModule::EmitBirthSubEmitters(ParticleSystemUpdateContext& context, ParticleBuffer& particles, size_t first,
                                     size_t end, const float deltaTime[4])
{
    end = std::min(end, particles.GetCount());
    for (size_t target = 0; target < context.birthTargetCount; ++target)
    {
        const SubEmitterTarget& birth = context.birthTargets[target];
        if (birth.child == nullptr)
            continue;
        const EmissionModule& emission = birth.child->GetModules().emission;
        const float rate = emission.rateOverTime.GetScalar() + emission.rateOverDistance.GetScalar();
        for (size_t group = first; group < end; group += 4)
        {
            float t[4];
            bool inside[4];
            bool any = false;
            for (size_t k = 0; k < 4; ++k)
            {
                const size_t p = group + k;
                inside[k] = false;
                if (p >= end)
                    continue;
                const float age = particles.agePercent[p] * 0.01f / particles.invStartLifetime[p];
                t[k] = age - birth.childStartDelay;
                inside[k] = t[k] >= 0.0f && t[k] < birth.childDuration;
                any = any || inside[k];
            }
            if (!any)
                continue;
            for (size_t k = 0; k < 4; ++k)
            {
                if (!inside[k])
                    continue;
                const size_t p = group + k;
                EmissionState state;
                state.inverseCount = 0.0f;
                const bool carried = target < 2 && int(target) < particles.emitAccumulatorCount &&
                                     p < particles.emitAccumulator[target].size();
                const float scaled = t[k] * rate;
                state.fraction = carried ? particles.emitAccumulator[target][p] : scaled - std::floor(scaled);
                // Read, not advanced: every parent of the step seeds alike.
                state.random.Seed(context.state->emissionState.random.x);
                EmitFromParticle(state, context, particles, SubEmitterData::kBirth, target, p, t[k], deltaTime[k],
                                 birth.childDuration);
                if (carried)
                    particles.emitAccumulator[target][p] = state.fraction;
            }
        }
    }
}

void SubModule::EmitEvent(ParticleSystemUpdateContext& context, const ParticleBuffer& particles, SInt32 kind, size_t p)
{
    const size_t count = kind == SubEmitterData::kCollision ? context.collisionTargetCount : context.deathTargetCount;
    const UInt32 seed = context.state->emissionState.random.x;
    for (size_t i = 0; i < count; ++i)
    {
        EmissionState state;
        state.random.Seed(seed);
        EmitFromParticle(state, context, particles, kind, i, p, 0.0001f, 0.0001f, 1.0f);
    }
}

void SubModule::EmitFromParticle(EmissionState& emission, ParticleSystemUpdateContext& context,
                                 const ParticleBuffer& particles, SInt32 kind, size_t index, size_t p, float t,
                                 float dt, float duration)
{
    size_t number = index;
    if (kind == SubEmitterData::kCollision)
        number += context.birthTargetCount;
    else if (kind != SubEmitterData::kBirth)
        number += context.birthTargetCount + context.collisionTargetCount;
    if (number >= context.subEmitterTargetCount || p >= particles.GetCount())
        return;
    const SubEmitterTarget& target = context.subEmitterTargets[number];
    if (target.child == nullptr)
        return;
    const ParticleSystemState& parentState = *context.state;
    SubEmitterEmitRequest request;
    Vector3f position(particles.position[0][p], particles.position[1][p], particles.position[2][p]);
    Vector3f velocity(particles.velocity[0][p] + particles.animatedVelocity[0][p],
                      particles.velocity[1][p] + particles.animatedVelocity[1][p],
                      particles.velocity[2][p] + particles.animatedVelocity[2][p]);
    if (context.settings->moveWithTransform != ParticleSystemSettings::kSimulationWorld)
    {
        position = parentState.simulationToWorld.MultiplyPoint3(position);
        velocity = parentState.simulationToWorld.MultiplyVector3(velocity);
    }
    request.position = position;
    request.velocity = velocity;
    const SInt32 properties = target.properties;
    if ((properties & SubEmitterData::kInheritColor) != 0)
        request.color = particles.color[p];
    if ((properties & SubEmitterData::kInheritSize) != 0)
    {
        const float x = particles.size[0][p];
        request.size =
            particles.uses3DSize ? Vector3f(x, particles.size[1][p], particles.size[2][p]) : Vector3f(x, x, x);
    }
    if ((properties & SubEmitterData::kInheritRotation) != 0)
    {
        const float z = p < particles.rotation[2].size() ? particles.rotation[2][p] : 0.0f;
        request.rotation = particles.uses3DRotation && p < particles.rotation[0].size()
                               ? Vector3f(particles.rotation[0][p], particles.rotation[1][p], z)
                               : Vector3f(z, z, z);
        if (particles.hasAxisOfRotation && p < particles.axisOfRotation[0].size())
            request.axisOfRotation = Vector3f(particles.axisOfRotation[0][p], particles.axisOfRotation[1][p],
                                              particles.axisOfRotation[2][p]);
    }
    request.emission = &emission;
    request.target = SInt32(number);
    request.dt = dt;
    request.time = t;
    request.remainingTime = parentState.pendingTime;
    ParticleSystem& child = *target.child;
    EmissionModule& childEmission = child.GetModules().emission;
    if (kind == SubEmitterData::kBirth)
    {
        const float from = std::max(0.0f, t - dt);
        UInt64 count = childEmission.EmitOverDistance(emission, velocity, t, dt, duration);
        request.count = count;
        request.rateCount = SInt32(std::min<UInt64>(count, 0x7FFFFFFF));
        child.EmitFromParentEvent(request);
        UInt64 rateCount = 0;
        count = childEmission.EmitOverTime(emission, rateCount, from, t, duration);
        request.count = count;
        request.rateCount = SInt32(std::min<UInt64>(rateCount, 0x7FFFFFFF));
        child.EmitFromParentEvent(request);
        return;
    }
    if (childEmission.GetBurstCount() == 0)
        return;
    const ParticleSystemEmissionBurst& burst = childEmission.GetBurst(0);
    const SInt32 count =
        EmissionModule::DrawBurstCount(emission.random, SInt32(burst.minCount), SInt32(burst.maxCount));
    if (count <= 0)
        return;
    request.count = UInt64(count);
    request.rateCount = 0;
    child.EmitFromParentEvent(request);
}
