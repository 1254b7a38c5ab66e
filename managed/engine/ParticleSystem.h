#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// The script face of the particle system: what the spawn pools watch of it
// (its start delay, whether it or its children still have particles) and
// clearing its particles; the particle and collision records scripts read
// from the event queries; the sub-emitter link list.
namespace DazazEngine
{
struct GameObject;

struct ParticleSystem : Component
{
    // One particle as scripts read and write it (120 bytes, the engine's
    // record layout).
    struct Particle
    {
        Vector3 m_Position;
        Vector3 m_Velocity;
        Vector3 m_AnimatedVelocity;
        Vector3 m_InheritedVelocity;
        Vector3 m_AxisOfRotation;
        Vector3 m_Rotation;
        Vector3 m_AngularVelocity;
        Vector3 m_StartSize;
        Color32 m_StartColor;
        uint32_t m_RandomSeed;
        float m_RemainingLifetime;
        float m_StartLifetime;
        float m_EmitAccumulator0;
        float m_EmitAccumulator1;

        static void DefineClass(ro2ded::ClassBuilder<Particle>& c);
    };

    // The sub-emitter links of a system, reached through the system.
    struct SubEmittersModule
    {
        ParticleSystem* m_ParticleSystem;

        int32_t get_subEmittersCount();
        void AddSubEmitter(ParticleSystem* subEmitter, int32_t type, int32_t properties);
        void RemoveSubEmitter(int32_t index);
        void SetSubEmitterSystem(int32_t index, ParticleSystem* subEmitter);
        ParticleSystem* GetSubEmitterSystem(int32_t index);
        void SetSubEmitterType(int32_t index, int32_t type);
        int32_t GetSubEmitterType(int32_t index);
        void SetSubEmitterProperties(int32_t index, int32_t properties);
        int32_t GetSubEmitterProperties(int32_t index);

        static void DefineClass(ro2ded::ClassBuilder<SubEmittersModule>& c);
    };

    float get_startDelay();
    bool IsAlive(bool withChildren);
    void Clear(bool withChildren);
    // How fast the system runs (1 = real speed).
    void set_playbackSpeed(float speed);
    void Play(bool withChildren);
    // Stops emitting; live particles play out.
    void Stop(bool withChildren);
    SubEmittersModule get_subEmitters() { return SubEmittersModule{this}; }

    static void DefineClass(ro2ded::ClassBuilder<ParticleSystem>& c);
};
static_assert(sizeof(ParticleSystem::Particle) == 120, "the engine's particle record");

// One collision as scripts read it (40 bytes, the engine's record without
// its message target).
struct ParticleCollisionEvent
{
    Vector3 m_Intersection;
    Vector3 m_Normal;
    Vector3 m_Velocity;
    int32_t m_ColliderInstanceID;

    static void DefineClass(ro2ded::ClassBuilder<ParticleCollisionEvent>& c);
};
static_assert(sizeof(ParticleCollisionEvent) == 40, "the engine's collision record");

// The event queries, for the collision and trigger message handlers; the
// lists are managed lists of ParticleCollisionEvent and ParticleSystem.Particle.
struct ParticleSystemExtensionsImpl : System::Object
{
    static int32_t GetSafeCollisionEventSize(ParticleSystem* ps);
    static int32_t GetCollisionEvents(ParticleSystem* ps, GameObject* go, System::Object* collisionEvents);
    static int32_t GetSafeTriggerParticlesSize(ParticleSystem* ps, int32_t type);
    static int32_t GetTriggerParticles(ParticleSystem* ps, int32_t type, System::Object* particles);
    static void SetTriggerParticles(ParticleSystem* ps, int32_t type, System::Object* particles, int32_t offset,
                                    int32_t count);

    static void DefineClass(ro2ded::ClassBuilder<ParticleSystemExtensionsImpl>& c);
};
} // namespace DazazEngine
