/*
 * Drives the older particle emitters once per frame: each linked emitter spawns particles at a
 * random rate, then hands its array to the ParticleAnimator on the same game object, if there is
 * one. LegacyParticleUpdate walks the list, UpdateParticles refreshes the shared update data,
 * TimedEmit turns elapsed time into a whole count, and EmitParticles grows the array and has
 * SetupParticles fill the new tail. That order matters, since TimedEmit reads the maxEnergy stored
 * by UpdateParticles, and the velocity needs the previous position TimedEmit saves.
 */
#include "Runtime/ParticleSystem/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ParticleSystem/LegacyParticleStatics.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/math/Quaternionf.h"

IMPLEMENT_REGISTER_CLASS(ParticleEmitter, 88, kClassAbstract);

namespace
{
const char* const kLegacyHookOwner = "legacy particles";

// The emitters' generator as floats in [0, 1].
float EmitterRandom01()
{
    // Dividing 23 random bits by 2^23 - 1 makes both ends reachable: 0 gives 0 and 8388607 gives
    // 1.
    return float(LegacyParticles::GetRandom(1).Get() & 0x7FFFFFu) * (1.0f / 8388607.0f);
}

InitCleanupRegistration
    gLegacyHook([](void*) { SetPlayerLoopHook(kLegacyParticleHookSlot, &LegacyParticleUpdate, kLegacyHookOwner); },
                [](void*)
                {
                    // The slot is cleared only while it still holds this function, so a hook
                    // installed there later survives.
                    if (GetPlayerLoopHooks().slots[kLegacyParticleHookSlot] == &LegacyParticleUpdate)
                        SetPlayerLoopHook(kLegacyParticleHookSlot, nullptr, kLegacyHookOwner);
                });
} // namespace

void LegacyParticleUpdate()
{
    TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (dt < 1e-4f || !IsWorldPlaying())
        return;
    ListNode<ParticleEmitter>& head = LegacyParticles::GetEmitterList();
    // The next link is read first: an emitter may leave during its update.
    for (ListNode<ParticleEmitter>* node = head.next; node != nullptr && node != &head;)
    {
        ListNode<ParticleEmitter>* next = node->next;
        node->owner->UpdateParticles(dt);
        node = next;
    }
}

ParticleEmitter::ParticleEmitter(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Particles(kMemParticles), m_ListNode(this)
{
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::UpdateManagerState(bool active)
{
    if (active == m_ListNode.IsLinked())
        return;
    if (active)
        m_ListNode.InsertBefore(LegacyParticles::GetEmitterList());
    else
        m_ListNode.Unlink();
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    // Membership follows the game object's active state, not emit, so a stopped emitter is still
    // updated and its living particles keep animating.
    UpdateManagerState(GetGameObjectPtr() != nullptr && GetGameObject().IsActive());
    if (emit)
        ResetEmitterPosition();
}

void ParticleEmitter::ResetEmitterPosition()
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    m_EmitterPosition = useWorldSpace && transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    m_PreviousEmitterPosition = m_EmitterPosition;
}

void ParticleEmitter::ComputeEmitterVelocity(Vector3f& velocity, Matrix3x3f& rotation, float invDeltaTime)
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    const Quaternionf q = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
    // World space adds the emitter's own motion: 0.5 units in 0.02 s at scale 0.1 adds 0.5 * 50 *
    // 0.1 = 2.5. Local space ignores that motion and turns worldVelocity into the emitter's frame.
    if (useWorldSpace)
    {
        if (transform != nullptr)
            m_EmitterPosition = transform->GetPosition();
        QuaternionToMatrix(q, rotation);
        velocity = RotateVectorByQuat(q, localVelocity) + worldVelocity +
                   (m_EmitterPosition - m_PreviousEmitterPosition) * invDeltaTime * emitterVelocityScale;
    }
    else
    {
        rotation.SetIdentity();
        velocity = localVelocity + RotateVectorByQuat(Inverse(q), worldVelocity);
    }
}

void ParticleEmitter::EmitParticles(int count, float invDeltaTime)
{
    // Must precede ComputeEmitterVelocity: with both positions equal, the first particles get no
    // velocity from a jump out of a stale position.
    if (needsPositionReset)
    {
        ResetEmitterPosition();
        needsPositionReset = false;
    }
    const size_t oldSize = m_Particles.size();
    const size_t newSize = std::min(oldSize + size_t(std::max(count, 0)), kMaxLegacyParticles);
    if (newSize <= oldSize)
        return;
    m_Particles.resize_initialized(newSize);
    Vector3f velocity;
    Matrix3x3f rotation;
    ComputeEmitterVelocity(velocity, rotation, invDeltaTime);
    SetupParticles(m_Particles, velocity, rotation, oldSize);
}

void ParticleEmitter::TimedEmit(float dt)
{
    const float cap = float(kMaxLegacyParticles);
    // A continuous emitter needs room for all particles alive at once: 3 per second living up to
    // 1.5 s gives 4.5, rounded up to 5.
    const float capacity = oneShot ? std::floor(std::min(maxEmission, cap) + 0.5f)
                                   : std::floor(std::min(maxEmission * m_UpdateData.maxEnergy, cap) + 0.9999999f);
    const int c = capacity > 0.0f ? int(capacity) : 0;
    m_Particles.reserve(size_t(c));
    const float r = EmitterRandom01();
    const float rate = std::min(minEmission * r + maxEmission * (1.0f - r), float(c));
    int count = 0;
    if (oneShot)
        count = m_Particles.empty() && rate > 0.0f ? int(rate + 0.5f) : 0;
    else
    {
        // The fraction carries over: rate 24 over 0.0625 s gives 1.5, so 1 is emitted, and the
        // next equal step reaches 2.0 and emits 2.
        const float accumulated = rate * dt + m_EmissionAccumulator;
        count = accumulated > 0.0f ? int(accumulated) : 0;
        m_EmissionAccumulator = accumulated - float(count);
    }
    // Clipping after the accumulator update drops particles that do not fit instead of owing them.
    // The result is negative when the capacity fell below the living count, and the test for count
    // >= 1 then skips emission.
    count = std::min(count, c - int(m_Particles.size()));
    m_PreviousEmitterPosition = m_EmitterPosition;
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    if (useWorldSpace)
        m_EmitterPosition = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    else
        m_EmitterPosition = m_PreviousEmitterPosition = Vector3f(0, 0, 0);
    if (count >= 1)
        EmitParticles(count, dt <= 1e-5f ? 1.0f : 1.0f / dt);
}

void ParticleEmitter::UpdateParticles(float dt)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive() || !enabled)
        return;
    m_UpdateData.maxParticleSize = m_UpdateData.grownMaxParticleSize = m_MaxSize;
    m_UpdateData.maxEnergy = maxEnergy > 0.0f ? std::min(maxEnergy, 1e20f) : 0.0f;
    m_UpdateData.useWorldSpace = useWorldSpace;
    if (m_Emit)
        m_UpdateData.hasEmitted = true;
    m_UpdateData.isEmitting = m_Emit;
    ParticleAnimator* animator = GetGameObject().QueryComponent<ParticleAnimator>();
    // An empty one-shot emitter that its animator wants destroyed must not fire again, which would
    // refill it.
    if (m_Emit &&
        !(animator != nullptr && oneShot && m_Particles.empty() && animator->ShouldAutoDestruct(m_UpdateData)))
        TimedEmit(dt);
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, m_UpdateData, dt);
}
