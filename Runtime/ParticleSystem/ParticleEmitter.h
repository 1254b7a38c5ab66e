#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/ParticleSystem/LegacyParticle.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Matrix3x3f.h"

// The older emitter: owns an array of simple particles, emits new ones at a
// random rate between two bounds and hands them to the game object's
// ParticleAnimator every frame. Where new particles are placed is a concrete
// emitter's business (SetupParticles).
class ParticleEmitter : public Dazaz::Component
{
    REGISTER_CLASS(ParticleEmitter, Dazaz::Component);

public:
    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    // Places and initialises the particles from firstNew to the end.
    virtual void SetupParticles(dynamic_array<LegacyParticle>& particles, const Vector3f& velocity,
                                const Matrix3x3f& rotation, size_t firstNew) = 0;

    void SetEmit(bool emit);
    bool GetEmit() const { return m_Emit; }
    void UpdateParticles(float dt);
    void TimedEmit(float dt);
    void EmitParticles(int count, float invDeltaTime);
    void ResetEmitterPosition();
    void ComputeEmitterVelocity(Vector3f& velocity, Matrix3x3f& rotation, float invDeltaTime);
    // Joins (true) or leaves the per-frame update list.
    void UpdateManagerState(bool active);
    bool IsInUpdateList() const { return m_ListNode.IsLinked(); }

    float GetMinSize() const { return m_MinSize; }
    // A negative size is stored as 0 (NaN stays).
    void SetMinSize(float size) { m_MinSize = size < 0.0f ? 0.0f : size; }
    float GetMaxSize() const { return m_MaxSize; }
    void SetMaxSize(float size) { m_MaxSize = size < 0.0f ? 0.0f : size; }
    int GetParticleCount() const { return int(m_Particles.size()); }
    dynamic_array<LegacyParticle>& GetParticles() { return m_Particles; }

    Vector3f worldVelocity = Vector3f(0, 0, 0);
    Vector3f localVelocity = Vector3f(0, 0, 0);
    Vector3f rndVelocity = Vector3f(0, 0, 0);
    float maxEnergy = 1.0f;
    float minEmission = 0.0f;
    float maxEmission = 0.0f;
    float emitterVelocityScale = 0.0f;
    bool useWorldSpace = true;
    bool enabled = true;
    bool oneShot = false;
    bool needsPositionReset = true;

private:
    dynamic_array<LegacyParticle> m_Particles;
    Vector3f m_EmitterPosition = Vector3f(0, 0, 0);
    Vector3f m_PreviousEmitterPosition = Vector3f(0, 0, 0);
    LegacyParticleUpdateData m_UpdateData;
    float m_EmissionAccumulator = 0.0f;
    float m_MinSize = 0.1f;
    float m_MaxSize = 0.1f;
    bool m_Emit = false;
    ListNode<ParticleEmitter> m_ListNode;
};

// The per-frame pass over every emitter in the update list, in joining order
// (player-loop slot 77). Nothing happens for a delta below 1e-4 s or while
// the world is not playing.
void LegacyParticleUpdate();
constexpr int kLegacyParticleHookSlot = PlayerLoopSlot::LegacyParticlesUpdate;
