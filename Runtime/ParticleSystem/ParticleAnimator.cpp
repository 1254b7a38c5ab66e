/*
 * Advances one emitter's legacy particles by a frame and keeps the settings of that step usable.
 * UpdateAnimator deals with an empty list first, where the game object may be destroyed, then
 * resets the bounds and calls AnimateParticles, which ages, colours, moves and grows the particles
 * in place and drops expired ones. Results go back through the array and LegacyParticleUpdateData.
 * Transfer clamps damping and CheckConsistency replaces non-finite values, so the loop does not
 * test for them.
 */
#include "Runtime/ParticleSystem/ParticleAnimator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/ParticleSystem/LegacyParticleStatics.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(ParticleAnimator, 12, kClassFlagNone);

namespace
{
// The animators' generator as floats in [0, 1].
float AnimatorRandom01()
{
    // Keeps 23 bits, which a float holds exactly; dividing by the largest such value makes both 0
    // and 1 reachable.
    return float(LegacyParticles::GetRandom(0).Get() & 0x7FFFFFu) * (1.0f / 8388607.0f);
}

// A colour key stored as one "rgba" word, its bytes in r, g, b, a order.
struct StoredLegacyColor
{
    // Must stay the only data member: ParticleAnimator::Transfer reinterprets plain UInt32 keys as
    // this struct.
    UInt32 rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rgba, "rgba");
        // The four bytes are in r, g, b, a order in byte-swapped files too:
        // the word the swapping reader turned round goes back.
        if constexpr (std::is_same_v<TransferFunction, SwappedBinaryReadTransfer>)
            rgba = SwapBytes(rgba);
    }
};
} // namespace

UInt32 BlendLegacyColor(UInt32 p, UInt32 q, UInt32 w)
{
    // Adding p back cancels borrows between the two channels, since each sum stays within 0..255.
    // A rising channel stops just short: 0 to 255 at w = 255 gives 255 * 255 >> 8 = 254, while 255
    // to 0 reaches 0.
    const UInt32 low = ((p & 0x00FF00FFu) + ((w * ((q & 0x00FF00FFu) - (p & 0x00FF00FFu))) >> 8)) & 0x00FF00FFu;
    const UInt32 high = ((p & 0xFF00FF00u) + w * (((q >> 8) & 0x00FF00FFu) - ((p & 0xFF00FF00u) >> 8))) & 0xFF00FF00u;
    return low | high;
}

ParticleAnimator::ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    const UInt32 alphas[5] = {10, 180, 255, 180, 10};
    for (int i = 0; i < 5; ++i)
        colorAnimation[i] = 0x00FFFFFFu | (alphas[i] << 24);
}

template <class TransferFunction> void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(doesAnimateColor, "Does Animate Color?");
    transfer.Align();
    static const char* const kColorNames[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                               "colorAnimation[3]", "colorAnimation[4]"};
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(reinterpret_cast<StoredLegacyColor&>(colorAnimation[i]), kColorNames[i]);
    transfer.Transfer(static_cast<SerializedVector3f&>(worldRotationAxis), "worldRotationAxis");
    transfer.Transfer(static_cast<SerializedVector3f&>(localRotationAxis), "localRotationAxis");
    transfer.Transfer(sizeGrow, "sizeGrow");
    transfer.Transfer(static_cast<SerializedVector3f&>(rndForce), "rndForce");
    transfer.Transfer(static_cast<SerializedVector3f&>(force), "force");
    transfer.Transfer(damping, "damping");
    transfer.Transfer(stopSimulation, "stopSimulation");
    // Stored as a bool, so states 1 and 2 both write true. Reading true keeps state 2 if the
    // animator is already in it, so a reload does not forget that particles have existed.
    bool armed = autodestruct != kAutodestructOff;
    transfer.Transfer(armed, "autodestruct");
    if constexpr (TransferFunction::kIsReading)
    {
        if (!armed)
            autodestruct = kAutodestructOff;
        else if (autodestruct == kAutodestructOff)
            autodestruct = kAutodestructArmed;
    }
    // NaN becomes 0 as well: a stored value outside [0, 1] never reaches a step.
    damping = damping >= 0.0f ? std::min(damping, 1.0f) : 0.0f;
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

void ParticleAnimator::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored growth, force or turn that is not finite would carry every
    // particle to NaN at the first frame: the default is used instead.
    const StoredValueSite site(*this);
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    sizeGrow = StoredValueCheck::Finite(site, "sizeGrow", sizeGrow, 0.0f);
    const StoredValueContract finite = StoredValueContract::Finite();
    StoredValueCheck::CheckComponents(site, "worldRotationAxis", &worldRotationAxis.x, 3, finite, zero);
    StoredValueCheck::CheckComponents(site, "localRotationAxis", &localRotationAxis.x, 3, finite, zero);
    StoredValueCheck::CheckComponents(site, "rndForce", &rndForce.x, 3, finite, zero);
    StoredValueCheck::CheckComponents(site, "force", &force.x, 3, finite, zero);
}

bool ParticleAnimator::ShouldAutoDestruct(const LegacyParticleUpdateData& data) const
{
    // State 2 is enough by itself, even during emission; state 1 waits until emission has begun
    // and stopped. The check that no particles are left is UpdateAnimator's.
    return autodestruct != kAutodestructOff && IsWorldPlaying() &&
           (autodestruct == kAutodestructParticlesSeen || (data.hasEmitted && !data.isEmitting));
}

void ParticleAnimator::UpdateAnimator(dynamic_array<LegacyParticle>& particles, LegacyParticleUpdateData& data,
                                      float dt)
{
    if (particles.empty())
    {
        if (ShouldAutoDestruct(data) && GetGameObjectPtr() != nullptr)
            DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);
        return;
    }
    // Done before the stopSimulation exit, so a stopped animator still records that particles
    // existed, although it leaves particles and bounds untouched.
    if (autodestruct == kAutodestructArmed)
        autodestruct = kAutodestructParticlesSeen;
    if (stopSimulation)
        return;
    const float inf = std::numeric_limits<float>::infinity();
    // Inverted, so the first position sets both ends; they stay inverted when every particle
    // expires in this step.
    data.boundsMin = Vector3f(inf, inf, inf);
    data.boundsMax = Vector3f(-inf, -inf, -inf);
    AnimateParticles(particles, data, dt);
    // Growth compounds per second: size 0.5 with sizeGrow 1 and maxEnergy 2 can reach 0.5 * 2^2 =
    // 2. A shrinking particle is largest at the start.
    data.grownMaxParticleSize =
        sizeGrow < 0.0f ? data.maxParticleSize : data.maxParticleSize * std::pow(1.0f + sizeGrow, data.maxEnergy);
}

void ParticleAnimator::AnimateParticles(dynamic_array<LegacyParticle>& particles, LegacyParticleUpdateData& data,
                                        float dt)
{
    // The rotation axis in the particles' space.
    Vector3f axis;
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
    if (data.useWorldSpace)
        axis = worldRotationAxis + RotateVectorByQuat(rotation, localRotationAxis);
    else
        axis = localRotationAxis + RotateVectorByQuat(Inverse(rotation), worldRotationAxis);

    // A per-second rate raised to dt, so the loss does not depend on how time is cut into frames:
    // damping 0.25 over half a second keeps 0.5 of the velocity.
    const float d = std::pow(damping, dt);
    const float g = std::pow(1.0f + sizeGrow, dt);
    const Vector3f f = force * dt;
    const Vector3f r = rndForce * dt;
    const Vector3f a = axis * dt;
    // Reversed, because t below follows the remaining energy, which counts down from birth to
    // death.
    const UInt32 keys[5] = {colorAnimation[4], colorAnimation[3], colorAnimation[2], colorAnimation[1],
                            colorAnimation[0]};

    size_t count = particles.size();
    for (size_t i = 0; i < count;)
    {
        // The record eight ahead, and the last one, which a removal moves here.
        if (i + 8 < count)
            __builtin_prefetch(&particles[i + 8]);
        __builtin_prefetch(&particles[count - 1]);
        LegacyParticle& p = particles[i];
        p.energy -= dt;
        if (!(p.energy > 0.0f))
        {
            // The last particle takes the slot and is aged in the same pass.
            p = particles[count - 1];
            --count;
            continue;
        }
        if (doesAnimateColor)
        {
            // At full energy the cap gives k = 3 and w = 255, nearly colorAnimation[0], and keeps
            // k + 1 inside the five keys. At half energy t = 2, so k = 2 and w = 0 give
            // colorAnimation[2].
            const float t = std::min(p.energy * 4.0f / p.startEnergy, 3.99999f);
            const int k = std::clamp(int(t), 0, 3);
            const UInt32 w = UInt32((t - float(k)) * 255.0f + 0.5f);
            p.color = BlendLegacyColor(keys[k], keys[k + 1], w);
        }
        Vector3f v = p.velocity * d + f;
        // The random factor lies in [-1, 1]. Three draws are made per surviving particle even when
        // rndForce is zero.
        v.x += r.x * (1.0f - 2.0f * AnimatorRandom01());
        v.y += r.y * (1.0f - 2.0f * AnimatorRandom01());
        v.z += r.z * (1.0f - 2.0f * AnimatorRandom01());
        // A first-order turn about the axis: the added part is perpendicular to v, so a large a
        // also raises the speed slightly.
        v = v + Cross(a, v);
        p.velocity = v;
        p.position = p.position + v * dt;
        p.size *= g;
        p.rotation += p.angularVelocity * dt;
        data.boundsMin = Min(data.boundsMin, p.position);
        data.boundsMax = Max(data.boundsMax, p.position);
        ++i;
    }
    particles.resize_uninitialized(count);
}
