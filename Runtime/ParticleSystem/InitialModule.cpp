/*
 * Gives particles their state at birth and applies gravity to them in later steps. Start fills
 * buffer slots for ordinary emission, StartProcedural does so for a batch emitted in the past and
 * drops blocks that have already died, and FillEmitParams completes records whose caller set only
 * some fields. All three draw from the shared generator in blocks of four, so the order and number
 * of draws decide what later particles look like. Choices that must stay fixed for a particle,
 * such as its rotation sign and gravity factor, come from its stored seed instead.
 */
#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleStreamKernels.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

#include <algorithm>
#include <cstring>

#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IPhysics.h"

namespace initial_module_detail
{
// Byte times byte over 255, rounded: a factor of 255 keeps the byte.
UInt8 MultiplyByte(UInt8 a, UInt8 b)
{
    // Adding 128 rounds, and adding v >> 8 turns the division by 256 into one by 255. For 200 and
    // 128: v = 25728, v >> 8 = 100, and 25828 >> 8 = 100, where the exact quotient is 100.39. For
    // 200 and 255: v = 51128, plus 199 gives 51327, and the result is 200.
    const UInt32 v = UInt32(a) * UInt32(b) + 128u;
    return UInt8((v + (v >> 8)) >> 8);
}

// The start size and rotation of lane k into particle i, on the axes the
// buffer keeps.
void WriteSizeAndRotation(ParticleBuffer& particles, size_t i, const float sizes[3][4], const float rotations[3][4],
                          size_t k)
{
    // A buffer with one size keeps it in the x stream, and one with a single angle keeps it in the
    // z stream; the other streams are written only when their flag is set.
    particles.size[0][i] = sizes[0][k];
    if (particles.uses3DSize)
    {
        particles.size[1][i] = sizes[1][k];
        particles.size[2][i] = sizes[2][k];
    }
    particles.rotation[2][i] = rotations[2][k];
    if (particles.uses3DRotation)
    {
        particles.rotation[0][i] = rotations[0][k];
        particles.rotation[1][i] = rotations[1][k];
    }
}

// Accumulators, light and trigger bits and custom data of a new particle.
void ClearBirthState(ParticleBuffer& particles, size_t i)
{
    // Later code adds to these values or reads them as they are, so a new particle must not start
    // with what the slot held before.
    for (int a = 0; a < particles.emitAccumulatorCount; ++a)
        particles.emitAccumulator[a][i] = 0.0f;
    if (particles.hasLightBits && i < particles.lightBits.size())
        particles.lightBits.set(i, false);
    if (particles.hasTriggerBits && i < particles.triggerBits.size())
        particles.triggerBits.set(i, false);
    for (int s = 0; s < 2; ++s)
        if (particles.hasCustomData[s])
            for (int c = 0; c < 4; ++c)
                particles.customData[s][c][i] = 0.0f;
}

// The polynomial cache is rebuilt after the scalar changes, so that it matches the clamped value.
// A NaN passes through std::clamp, so callers replace it beforehand.
void ClampScalar(MinMaxCurve& curve, float lo, float hi)
{
    curve.SetScalar(std::clamp(curve.GetScalar(), lo, hi));
    curve.UpdatePolynomialCache();
}
} // namespace initial_module_detail

// One flag for the whole process, shared by every InitialModule. It is returned by reference so
// that the caller can both test and set it.
bool& InitialModuleGravityWarningLogged()
{
    static bool logged = false;
    return logged;
}

// Reset switches the module on, whatever the base class was given.
InitialModule::InitialModule() : ParticleSystemModule(false)
{
    SeedEveryLaneAlike(random, 0);
    Reset();
}

// Leaves the random generator alone, so a reset does not restart the sequence of draws.
void InitialModule::Reset()
{
    enabled = true;
    startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
    startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
    startColor.Reset(kMinMaxGradientSingleColor);
    startSize.Reset(kMinMaxCurveConstant, 1.0f);
    startSizeY.Reset(kMinMaxCurveConstant, 1.0f);
    startSizeZ.Reset(kMinMaxCurveConstant, 1.0f);
    startRotationX.Reset(kMinMaxCurveConstant, 0.0f);
    startRotationY.Reset(kMinMaxCurveConstant, 0.0f);
    startRotation.Reset(kMinMaxCurveConstant, 0.0f);
    gravityModifier.Reset(kMinMaxCurveConstant, 0.0f);
    randomizeRotationDirection = 0.0f;
    inheritVelocity = 0.0f;
    maxNumParticles = 1000;
    size3D = rotation3D = false;
    // The neutral values for Start: a colour byte of 255 keeps the other factor, a size of 1 and a
    // rotation of 0 change nothing, and a zero axis makes Start fall back to +z.
    inheritColor = 0xFFFFFFFFu;
    inheritSize = Vector3f(1, 1, 1);
    inheritRotation = Vector3f(0, 0, 0);
    inheritAxisOfRotation = Vector3f(0, 0, 0);
}

// Works in three passes whose order matters: NaN is replaced, out-of-range values are reported,
// and only then are they clamped. NaN would slip through the clamps, and after clamping there
// would be nothing left to report.
void InitialModule::CheckConsistency()
{
    using initial_module_detail::ClampScalar;
    using namespace particle_stored_values;
    NotNaNConstants(startLifetime, 5.0f, "InitialModule.startLifetime");
    NotNaNConstants(startSpeed, 5.0f, "InitialModule.startSpeed");
    NotNaNConstants(gravityModifier, 0.0f, "InitialModule.gravityModifier");
    NotNaNConstants(startSize, 1.0f, "InitialModule.startSize");
    NotNaNConstants(startSizeY, 1.0f, "InitialModule.startSizeY");
    NotNaNConstants(startSizeZ, 1.0f, "InitialModule.startSizeZ");
    // No clamp bounds the rotations: an infinite one is no angle either.
    FiniteConstants(startRotationX, 0.0f, "InitialModule.startRotationX");
    FiniteConstants(startRotationY, 0.0f, "InitialModule.startRotationY");
    FiniteConstants(startRotation, 0.0f, "InitialModule.startRotation");
    randomizeRotationDirection = NotNaN(randomizeRotationDirection, 0.0f, "InitialModule.randomizeRotationDirection");
    // Negative lifetimes, sizes and limits are raised by the clamps below,
    // and infinite or huge ones (a spark that covers the screen) lowered; a
    // stored one is said.
    NoteBelow(startLifetime.GetScalar(), 0.0f, 0.05f, "InitialModule.startLifetime");
    NoteAbove(startLifetime.GetScalar(), 100000.0f, "InitialModule.startLifetime");
    NoteOutside(startSpeed.GetScalar(), -100000.0f, 100000.0f, "InitialModule.startSpeed");
    NoteOutside(gravityModifier.GetScalar(), -100000.0f, 100000.0f, "InitialModule.gravityModifier");
    NoteOutside(startSize.GetScalar(), 0.0f, 100000.0f, "InitialModule.startSize");
    NoteOutside(startSizeY.GetScalar(), 0.0f, 100000.0f, "InitialModule.startSizeY");
    NoteOutside(startSizeZ.GetScalar(), 0.0f, 100000.0f, "InitialModule.startSizeZ");
    NoteBelow(maxNumParticles, 0, "InitialModule.maxNumParticles");
    // The lower bound here is 0.05 seconds, not zero, so a stored 0 or 0.02 becomes 0.05. Curves
    // can still evaluate to less, which is why the birth methods apply a floor of their own.
    const float lifetime = startLifetime.GetScalar();
    startLifetime.SetScalar(lifetime < 0.05f ? 0.05f : std::min(lifetime, 100000.0f));
    startLifetime.UpdatePolynomialCache();
    ClampScalar(startSpeed, -100000.0f, 100000.0f);
    ClampScalar(gravityModifier, -100000.0f, 100000.0f);
    for (MinMaxCurve* size : {&startSize, &startSizeY, &startSizeZ})
        ClampScalar(*size, 0.0f, 100000.0f);
    maxNumParticles = std::max(maxNumParticles, 0);
    // Used as a share of particles, so it has to lie between 0 and 1.
    randomizeRotationDirection = std::clamp(randomizeRotationDirection, 0.0f, 1.0f);
}

// The values stay in force for each later Start until they are set again or Reset runs.
// StartProcedural and FillEmitParams do not read them. The colour is taken apart byte by byte in
// memory order: r, g, b, a.
void InitialModule::SetInheritedProperties(UInt32 color, const Vector3f& size, const Vector3f& rotation,
                                           const Vector3f& axisOfRotation)
{
    inheritColor = color;
    inheritSize = size;
    inheritRotation = rotation;
    inheritAxisOfRotation = axisOfRotation;
}

// Returns the world's gravity, not yet multiplied by gravityModifier; ApplyGravity does that and
// also turns it into simulation space.
Vector3f InitialModule::GetGravity() const
{
    // With a zero modifier the physics module is not asked, so systems without gravity never cause
    // the warning below.
    if (gravityModifier.GetScalar() == 0.0f)
        return Vector3f(0, 0, 0);
    if (IPhysics* physics = GetPhysicsModule())
    {
        float gravity[3];
        physics->GetGravity(gravity);
        return Vector3f(gravity[0], gravity[1], gravity[2]);
    }
    // The flag is set before the message goes out, and later calls go straight to the default.
    if (!InitialModuleGravityWarningLogged())
    {
        InitialModuleGravityWarningLogged() = true;
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a "
                      "default value  of 9.81m/sec/sec for gravity. Disable stripping in Player Settings to fix "
                      "this.");
    }
    return Vector3f(0.0f, -9.81f, 0.0f);
}

// Fills every slot from firstIndex to the buffer's end, so the buffer must already have been grown
// to hold the new particles. Velocity is left as a unit direction and startSpeed is not applied
// here. For 6 new particles there are two blocks; the second writes 2 lanes but still draws 4
// numbers each time.
void InitialModule::Start(const ParticleSystemSettings& settings, ParticleBuffer& particles, const Matrix4x4f& emitter,
                          size_t firstIndex, float time)
{
    using initial_module_detail::MultiplyByte;
    // Start curves are read at the system's time as a fraction of its length: 2.5 s into a 5 s
    // system gives 0.5. All four lanes share it.
    const float tN = time / settings.lengthInSec;
    const Vector3f origin = emitter.GetPosition();
    Vector3f direction(emitter.Get(0, 2), emitter.Get(1, 2), emitter.Get(2, 2));
    const float lengthSquared = SqrMagnitude(direction);
    // A forward axis shorter than about 0.003, as from a scale near zero, gives no direction at
    // all instead of a division by almost nothing.
    direction = lengthSquared > 0.00001f ? direction / std::sqrt(lengthSquared) : Vector3f(0, 0, 0);
    const Vector3f axis = SqrMagnitude(inheritAxisOfRotation) > 0.00001f ? inheritAxisOfRotation : Vector3f(0, 0, 1);
    const float times[4] = {tN, tN, tN, tN};
    UInt8 inherited[4];
    std::memcpy(inherited, &inheritColor, 4);
    const size_t count = particles.GetCount();
    for (size_t block = firstIndex; block < count; block += 4)
    {
        const size_t lanes = std::min<size_t>(4, count - block);
        UInt32 seeds[4];
        random.Get4(seeds);
        float sign[4], draw[4], lifetime[4], sizes[3][4] = {}, rotations[3][4] = {};
        // The sign comes from the seed through its own stream and uses up no draw of the
        // generator. A setting of 0.3 turns roughly 30 percent of the particles the other way; at
        // 1 every sign is -1.
        for (int k = 0; k < 4; ++k)
            sign[k] = ParticleRandom01(seeds[k], kParticleStreamRotationDirection) > randomizeRotationDirection ? 1.0f
                                                                                                                : -1.0f;
        // From here the draws follow a fixed order: lifetime, size x, y, z, rotation z, x, y,
        // colour. Moving one, or making one conditional, changes all values drawn after it for the
        // same seed.
        random.GetFloat4(draw);
        startLifetime.Evaluate4(times, draw, lifetime);
        random.GetFloat4(draw);
        float unscaled[4];
        startSize.Evaluate4(times, draw, unscaled);
        // A curve may dip below zero; the size is stopped at 0 before the inherited factor is
        // applied.
        for (int k = 0; k < 4; ++k)
            sizes[0][k] = inheritSize.x * std::max(0.0f, unscaled[k]);
        // uses3DSize says which streams the buffer has, size3D whether the axes have curves of
        // their own. When only the first is set, y and z reuse the x value, each with its own
        // inherited factor, and nothing more is drawn.
        if (particles.uses3DSize)
        {
            float y[4], z[4];
            if (size3D)
            {
                random.GetFloat4(draw);
                startSizeY.Evaluate4(times, draw, y);
                random.GetFloat4(draw);
                startSizeZ.Evaluate4(times, draw, z);
            }
            for (int k = 0; k < 4; ++k)
            {
                sizes[1][k] = inheritSize.y * std::max(0.0f, size3D ? y[k] : unscaled[k]);
                sizes[2][k] = inheritSize.z * std::max(0.0f, size3D ? z[k] : unscaled[k]);
            }
        }
        float values[4];
        random.GetFloat4(draw);
        startRotation.Evaluate4(times, draw, values);
        // The inherited angle is added before the sign is applied, so it is mirrored too: with
        // sign -1, an inherited 0.5 and a drawn 0.2 give -0.7.
        for (int k = 0; k < 4; ++k)
            rotations[2][k] = sign[k] * (inheritRotation.z + values[k]);
        // Without rotation3D the x and y angles stay at the zeros they were initialized with, and
        // the inherited x and y angles are not used.
        if (particles.uses3DRotation && rotation3D)
        {
            random.GetFloat4(draw);
            startRotationX.Evaluate4(times, draw, values);
            for (int k = 0; k < 4; ++k)
                rotations[0][k] = sign[k] * (inheritRotation.x + values[k]);
            random.GetFloat4(draw);
            startRotationY.Evaluate4(times, draw, values);
            for (int k = 0; k < 4; ++k)
                rotations[1][k] = sign[k] * (inheritRotation.y + values[k]);
        }
        GradientColor32 colors[4];
        random.GetFloat4(draw);
        startColor.Evaluate4(times, draw, colors);

        // Only the lanes that belong to real slots are written; the rest of a last, partial block
        // is thrown away.
        for (size_t k = 0; k < lanes; ++k)
        {
            const size_t i = block + k;
            particles.randomSeed[i] = seeds[k];
            particles.position[0][i] = origin.x;
            particles.position[1][i] = origin.y;
            particles.position[2][i] = origin.z;
            particles.velocity[0][i] = direction.x;
            particles.velocity[1][i] = direction.y;
            particles.velocity[2][i] = direction.z;
            for (int a = 0; a < 3; ++a)
                particles.animatedVelocity[a][i] = 0.0f;
            particles.agePercent[i] = 0.0f;
            // The inverse is stored, so ageing can multiply instead of divide. The floor keeps it
            // at 100000 or less, even for a lifetime of zero.
            particles.invStartLifetime[i] = 1.0f / std::max(0.00001f, lifetime[k]);
            initial_module_detail::WriteSizeAndRotation(particles, i, sizes, rotations, k);
            if (particles.hasAngularVelocity)
            {
                particles.angularVelocity[2][i] = 0.0f;
                if (particles.uses3DRotation)
                    particles.angularVelocity[0][i] = particles.angularVelocity[1][i] = 0.0f;
            }
            // Only a starting value: InheritVelocityModule::ApplyAtBirth puts the emitter's
            // velocity here when its factor is a curve.
            if (particles.hasInheritedVelocity)
                for (int a = 0; a < 3; ++a)
                    particles.inheritedVelocity[a][i] = 0.0f;
            // Each channel is scaled on its own. The byte array and memcpy keep the packed colour
            // in r, g, b, a memory order, whatever the machine's byte order.
            const UInt8 color[4] = {MultiplyByte(colors[k].r, inherited[0]), MultiplyByte(colors[k].g, inherited[1]),
                                    MultiplyByte(colors[k].b, inherited[2]), MultiplyByte(colors[k].a, inherited[3])};
            std::memcpy(&particles.color[i], color, 4);
            if (particles.hasAxisOfRotation)
            {
                particles.axisOfRotation[0][i] = axis.x;
                particles.axisOfRotation[1][i] = axis.y;
                particles.axisOfRotation[2][i] = axis.z;
            }
            initial_module_detail::ClearBirthState(particles, i);
            if (particles.hasTrails && i < particles.trails.headIndex.size())
            {
                // The head rests on the ring's last slot, so that the slot after it is the first
                // one: with 8 positions the head is 7, and one step on wraps to 0. A count of 0
                // marks the trail as empty.
                particles.trails.headIndex[i] = particles.trails.positionsPerParticle - 1;
                particles.trails.startIndex[i] = 0;
                particles.trails.positionCount[i] = 0;
            }
        }
    }
}

// Builds particles that were emitted some time ago, appending them at particleCount and advancing
// it. Unlike Start, it uses no inherited size, rotation or colour, leaves trails alone and stores
// the emitter's velocity directly.
void InitialModule::StartProcedural(const ParticleSystemSettings& settings, ParticleBuffer& particles,
                                    const Matrix4x4f& emitter, const Vector3f& emitterVelocity,
                                    const ParticleEmissionBatch& batch, size_t& particleCount)
{
    const float tN = batch.emitTime / settings.lengthInSec;
    const float times[4] = {tN, tN, tN, tN};
    const Vector3f origin = emitter.GetPosition();
    Vector3f direction(emitter.Get(0, 2), emitter.Get(1, 2), emitter.Get(2, 2));
    const float lengthSquared = SqrMagnitude(direction);
    direction = lengthSquared > 0.00001f ? direction / std::sqrt(lengthSquared) : Vector3f(0, 0, 0);
    const size_t capacity = particles.GetCount();
    // Signed, because it drops below zero after a partial last block: a count of 6 goes 6, 2, -2.
    SInt64 remaining = SInt64(batch.count);
    for (UInt64 j = 0; j < batch.count; j += 4, remaining -= 4)
    {
        float draw[4], lifetime[4], left[4];
        random.GetFloat4(draw);
        startLifetime.Evaluate4(times, draw, lifetime);
        bool anyAlive = false;
        for (int k = 0; k < 4; ++k)
        {
            // The floor comes before the division by the lifetime further down, so neither the age
            // nor the inverse can divide by zero.
            lifetime[k] = std::max(0.00001f, lifetime[k]);
            const UInt64 i = j + UInt64(k);
            // The first rateCount particles were spread over time, and the others share the
            // batch's age. With age 0.5, spacing 0.1 and carry 0.2, particle 0 is 0.52 s old and
            // particle 3 is 0.82 s old.
            const float age =
                i < batch.rateCount ? batch.age + batch.spacing * (batch.carryAtEmission + float(i)) : batch.age;
            left[k] = lifetime[k] - age;
            anyAlive |= left[k] > 0.0f;
        }
        // A block is dropped only if all its lanes are dead, and then it has used just the
        // lifetime draw. If one lane lives, the whole block is kept, including lanes whose time is
        // already up.
        if (!anyAlive)
            continue;
        const size_t index = particleCount;
        // A full block adds 4 and the last one adds what remains, so a batch of 6 with living
        // blocks adds 4 and then 2.
        particleCount += size_t(std::min<SInt64>(remaining, 4));
        UInt32 seeds[4];
        random.Get4(seeds);
        float unscaled[4], sizes[3][4] = {}, rotations[3][4] = {}, values[4], sign[4];
        for (int k = 0; k < 4; ++k)
            sign[k] = ParticleRandom01(seeds[k], kParticleStreamRotationDirection) > randomizeRotationDirection ? 1.0f
                                                                                                                : -1.0f;
        random.GetFloat4(draw);
        startSize.Evaluate4(times, draw, unscaled);
        // All axes start with the x size, which stands unless the separate y and z curves replace
        // it below.
        for (int k = 0; k < 4; ++k)
            sizes[0][k] = sizes[1][k] = sizes[2][k] = std::max(0.0f, unscaled[k]);
        if (particles.uses3DSize && size3D)
        {
            random.GetFloat4(draw);
            startSizeY.Evaluate4(times, draw, values);
            for (int k = 0; k < 4; ++k)
                sizes[1][k] = std::max(0.0f, values[k]);
            random.GetFloat4(draw);
            startSizeZ.Evaluate4(times, draw, values);
            for (int k = 0; k < 4; ++k)
                sizes[2][k] = std::max(0.0f, values[k]);
        }
        random.GetFloat4(draw);
        startRotation.Evaluate4(times, draw, values);
        for (int k = 0; k < 4; ++k)
            rotations[2][k] = sign[k] * values[k];
        if (particles.uses3DRotation && rotation3D)
        {
            random.GetFloat4(draw);
            startRotationX.Evaluate4(times, draw, values);
            for (int k = 0; k < 4; ++k)
                rotations[0][k] = sign[k] * values[k];
            random.GetFloat4(draw);
            startRotationY.Evaluate4(times, draw, values);
            for (int k = 0; k < 4; ++k)
                rotations[1][k] = sign[k] * values[k];
        }
        GradientColor32 colors[4];
        random.GetFloat4(draw);
        startColor.Evaluate4(times, draw, colors);
        // The capacity bounds this loop, not the batch, so a partial block may also write lanes
        // past the new particleCount. They are not counted, and the next block starts on top of
        // them.
        for (size_t k = 0; k < 4 && index + k < capacity; ++k)
        {
            const size_t i = index + k;
            particles.randomSeed[i] = seeds[k];
            for (int a = 0; a < 3; ++a)
            {
                particles.position[a][i] = origin[a];
                particles.velocity[a][i] = direction[a];
                particles.animatedVelocity[a][i] = 0.0f;
            }
            // Turns the time left into an age in percent: a lifetime of 2 s with 0.5 s left gives
            // (1 - 0.25) x 100 = 75. A lane whose time is up gets 100 or more.
            particles.agePercent[i] = (1.0f - left[k] * (1.0f / lifetime[k])) * 100.0f;
            particles.invStartLifetime[i] = 1.0f / lifetime[k];
            initial_module_detail::WriteSizeAndRotation(particles, i, sizes, rotations, k);
            // The x and y rates exist only with three-axis rotation.
            if (particles.hasAngularVelocity)
            {
                particles.angularVelocity[2][i] = 0.0f;
                if (particles.uses3DRotation)
                    particles.angularVelocity[0][i] = particles.angularVelocity[1][i] = 0.0f;
            }
            if (particles.hasInheritedVelocity)
                for (int a = 0; a < 3; ++a)
                    particles.inheritedVelocity[a][i] = emitterVelocity[a];
            std::memcpy(&particles.color[i], &colors[k], 4);
            if (particles.hasAxisOfRotation)
            {
                particles.axisOfRotation[0][i] = particles.axisOfRotation[1][i] = 0.0f;
                particles.axisOfRotation[2][i] = 1.0f;
            }
            initial_module_detail::ClearBirthState(particles, i);
        }
    }
}

// Fills in only the fields the caller did not set, so the set ones must already be in the records.
// A set field also skips its draws, which changes what the later passes get from the generator.
void InitialModule::FillEmitParams(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                   const ParticleBuffer& particles, const Matrix4x4f& emitter,
                                   const ParticleSystemEmitParams& params, ParticleRecord* records, size_t count)
{
    const float tN = state.time / settings.lengthInSec;
    const float times[4] = {tN, tN, tN, tN};
    const Vector3f origin = emitter.GetPosition();
    const Vector3f forward(emitter.Get(0, 2), emitter.Get(1, 2), emitter.Get(2, 2));
    // Each drawing pass finishes every block before the next starts.
    const auto perBlock = [&](auto&& f)
    {
        for (size_t block = 0; block < count; block += 4)
            f(block, std::min<size_t>(4, count - block));
    };
    // Takes one random number per lane for each curve. It advances the module's generator, so the
    // order of the calls below is part of the result.
    const auto curve4 = [&](const MinMaxCurve& curve, float out[4])
    {
        float draw[4];
        random.GetFloat4(draw);
        curve.Evaluate4(times, draw, out);
    };
    if (!params.m_PositionSet)
        for (size_t i = 0; i < count; ++i)
            for (int a = 0; a < 3; ++a)
                records[i].position[a] = origin[a];
    if (!params.m_VelocitySet)
        for (size_t i = 0; i < count; ++i)
            for (int a = 0; a < 3; ++a)
                records[i].velocity[a] = forward[a];
    if (!params.m_AxisOfRotationSet && particles.hasAxisOfRotation)
        for (size_t i = 0; i < count; ++i)
        {
            records[i].axisOfRotation[0] = records[i].axisOfRotation[1] = 0.0f;
            records[i].axisOfRotation[2] = 1.0f;
        }
    if (!params.m_RotationSet)
        perBlock(
            [&](size_t block, size_t lanes)
            {
                // x and y are zeroed because they are written to the record even when the buffer
                // has a single rotation axis and their curves are not evaluated.
                float x[4] = {}, y[4] = {}, z[4];
                if (particles.uses3DRotation)
                {
                    curve4(startRotationX, x);
                    curve4(startRotationY, y);
                }
                curve4(startRotation, z);
                for (size_t k = 0; k < lanes; ++k)
                {
                    records[block + k].rotation[0] = x[k];
                    records[block + k].rotation[1] = y[k];
                    records[block + k].rotation[2] = z[k];
                }
            });
    if (!params.m_AngularVelocitySet)
        for (size_t i = 0; i < count; ++i)
            for (int a = 0; a < 3; ++a)
                records[i].angularVelocity[a] = 0.0f;
    if (!params.m_StartSizeSet)
        perBlock(
            [&](size_t block, size_t lanes)
            {
                float x[4], y[4], z[4];
                curve4(startSize, x);
                if (particles.uses3DSize)
                {
                    curve4(startSizeY, y);
                    curve4(startSizeZ, z);
                }
                for (size_t k = 0; k < lanes; ++k)
                {
                    // With a single size, y and z copy the already clamped x, and the undrawn y
                    // and z arrays are not read.
                    float* size = records[block + k].startSize;
                    size[0] = std::max(0.0f, x[k]);
                    size[1] = particles.uses3DSize ? std::max(0.0f, y[k]) : size[0];
                    size[2] = particles.uses3DSize ? std::max(0.0f, z[k]) : size[0];
                }
            });
    if (!params.m_StartColorSet)
        perBlock(
            [&](size_t block, size_t lanes)
            {
                float draw[4];
                random.GetFloat4(draw);
                GradientColor32 colors[4];
                startColor.Evaluate4(times, draw, colors);
                for (size_t k = 0; k < lanes; ++k)
                    std::memcpy(records[block + k].startColor, &colors[k], 4);
            });
    if (!params.m_RandomSeedSet)
        perBlock(
            [&](size_t block, size_t lanes)
            {
                UInt32 seeds[4];
                random.Get4(seeds);
                for (size_t k = 0; k < lanes; ++k)
                    records[block + k].randomSeed = seeds[k];
            });
    // A new record has its whole life ahead, so the remaining time equals the start lifetime in
    // both branches. Only a drawn lifetime gets the floor; one set by the caller is taken as it
    // is.
    if (params.m_StartLifetimeSet)
        for (size_t i = 0; i < count; ++i)
            records[i].remainingLifetime = records[i].startLifetime;
    else
        perBlock(
            [&](size_t block, size_t lanes)
            {
                float lifetime[4];
                curve4(startLifetime, lifetime);
                for (size_t k = 0; k < lanes; ++k)
                    records[block + k].remainingLifetime = records[block + k].startLifetime =
                        std::max(0.00001f, lifetime[k]);
            });
}

// Adds gravity over the step to velocity and prepares the range for the modules that follow. Lanes
// are counted from the first particle of the range, and deltaTime[k] is the step of lane k, so
// particles in one block can advance by different times.
void InitialModule::ApplyGravity(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                 ParticleBuffer& particles, size_t from, size_t to, const float deltaTime[4],
                                 bool clearRotationalSpeed)
{
    const float tN = state.time / settings.lengthInSec;
    const Vector3f g = GetGravity();
    const bool world = settings.moveWithTransform == ParticleSystemSettings::kSimulationWorld;
    // Gravity is a world-space vector: world simulation takes it unchanged, other spaces transform
    // it as a vector, without translation.
    const auto toSimulation = [&](const Vector3f& v) { return world ? v : state.worldToSimulation.MultiplyVector3(v); };
    to = std::min(to, particles.GetCount());
    const UInt16 mode = gravityModifier.GetMode();
    // Modes with two ends give each particle its own factor; the others give one factor for the
    // whole range, so the change can be worked out once per lane.
    const bool perParticle = mode == kMinMaxCurveTwoCurves || mode == kMinMaxCurveTwoConstants;
    if (!perParticle && SqrMagnitude(g) > 1e-8f)
    {
        const float f = gravityModifier.Evaluate(tN, 1.0f);
        // One change per lane, added stream by stream.
        Vector3f dv[4];
        // With gravity -9.81, a factor of 2 and a step of 0.02 s, a lane's y velocity changes by
        // -0.3924.
        for (int k = 0; k < 4; ++k)
            dv[k] = toSimulation(g * (f * deltaTime[k]));
        // The kernel adds a single value to the whole range, so it fits only if all four steps are
        // equal, and it is used only when from is a multiple of 4. Otherwise the lane is found
        // from the distance to from: in a range starting at 5, particle 7 is in lane 2.
        const bool sameLanes = deltaTime[0] == deltaTime[1] && deltaTime[0] == deltaTime[2] &&
                               deltaTime[0] == deltaTime[3] && (from & 3) == 0;
        for (int a = 0; a < 3; ++a)
        {
            float* v = particles.velocity[a].data();
            if (sameLanes)
                particle_stream_kernels::Add(v, from, to, dv[0][a]);
            else
                for (size_t i = from; i < to; ++i)
                    v[i] += dv[(i - from) & 3][a];
        }
    }
    else if (perParticle)
    {
        for (size_t block = from; block < to; block += 4)
            for (size_t k = 0; k < 4 && block + k < to; ++k)
            {
                const size_t i = block + k;
                const Vector3f lane = toSimulation(g * deltaTime[k]);
                // The random number is recomputed from the stored seed, so a particle keeps its
                // place between the two ends in every step. The factor itself follows the system's
                // time, not the particle's age.
                const float f = gravityModifier.Evaluate(
                    tN, ParticleRandom01(particles.randomSeed[i], kParticleStreamGravityModifier));
                for (int a = 0; a < 3; ++a)
                    particles.velocity[a][i] += lane[a] * f;
            }
    }
    // animatedVelocity is built anew in each step: modules such as InheritVelocityModule add to
    // it, so they have to run after this. The test also keeps an empty range from forming
    // iterators past the end.
    if (from < to)
        for (int a = 0; a < 3; ++a)
            std::fill(particles.animatedVelocity[a].begin() + from, particles.animatedVelocity[a].begin() + to, 0.0f);
    // Cleared only on request, since angularVelocity otherwise carries over from the step before.
    if (clearRotationalSpeed && particles.hasAngularVelocity)
        for (size_t i = from; i < to; ++i)
        {
            particles.angularVelocity[2][i] = 0.0f;
            if (particles.uses3DRotation)
                particles.angularVelocity[0][i] = particles.angularVelocity[1][i] = 0.0f;
        }
}

namespace initial_module_detail
{
using Entry = ParticleModulePropertyBindings<InitialModule>::Entry;
// Adjacent string literals join, so "startSpeed.scalar" becomes "InitialModule.startSpeed.scalar".
// The macro is undefined after the table.
#define INITIAL_PROPERTY(name, kind, expr) PARTICLE_MODULE_PROPERTY(InitialModule, "InitialModule." name, kind, expr)
// Ties each property path to a value kind and to the member it reaches. The paths are plain
// strings, so renaming a member does not change them, and changing a path breaks whatever looks it
// up by name.
const Entry kProperties[] = {
    INITIAL_PROPERTY("startLifetime.scalar", kCurveScalar, m.startLifetime),
    INITIAL_PROPERTY("startSpeed.scalar", kCurveScalar, m.startSpeed),
    INITIAL_PROPERTY("startSize.scalar", kCurveScalar, m.startSize),
    INITIAL_PROPERTY("startSizeY.scalar", kCurveScalar, m.startSizeY),
    INITIAL_PROPERTY("startSizeZ.scalar", kCurveScalar, m.startSizeZ),
    INITIAL_PROPERTY("startRotationX.scalar", kCurveScalar, m.startRotationX),
    INITIAL_PROPERTY("startRotationY.scalar", kCurveScalar, m.startRotationY),
    INITIAL_PROPERTY("startRotation.scalar", kCurveScalar, m.startRotation),
    INITIAL_PROPERTY("startColor.minColor.r", kFloat, m.startColor.minColor.r),
    INITIAL_PROPERTY("startColor.minColor.g", kFloat, m.startColor.minColor.g),
    INITIAL_PROPERTY("startColor.minColor.b", kFloat, m.startColor.minColor.b),
    INITIAL_PROPERTY("startColor.minColor.a", kFloat, m.startColor.minColor.a),
    INITIAL_PROPERTY("startColor.maxColor.r", kFloat, m.startColor.maxColor.r),
    INITIAL_PROPERTY("startColor.maxColor.g", kFloat, m.startColor.maxColor.g),
    INITIAL_PROPERTY("startColor.maxColor.b", kFloat, m.startColor.maxColor.b),
    INITIAL_PROPERTY("startColor.maxColor.a", kFloat, m.startColor.maxColor.a),
    INITIAL_PROPERTY("randomizeRotationDirection", kFloat, m.randomizeRotationDirection),
    INITIAL_PROPERTY("gravityModifier.scalar", kCurveScalar, m.gravityModifier),
};
#undef INITIAL_PROPERTY
} // namespace initial_module_detail

InitialModulePropertyBindings::InitialModulePropertyBindings()
    : ParticleModulePropertyBindings<InitialModule>(initial_module_detail::kProperties)
{
}
