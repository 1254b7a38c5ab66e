#pragma once

#include "game/Loader/SpawnPool.h"

// The pools' coroutines, enumerators with an explicit state number that run
// on the owning spawn pool.

// What every pool coroutine has: the value it yields and its state.
struct SpawnPoolRoutine : System::Object
{
    System::Object* current = nullptr;
    int32_t state = 0;

    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl() {}
};

// A gradual preload: after the wait, one new parked instance a frame.
struct PrefabPoolPreloadRoutine : SpawnPoolRoutine
{
    PrefabPool* pool = nullptr;
    int32_t step = 0;
    int32_t perStep = 0;
    int32_t remainder = 0;
    int32_t leftInStep = 0;

    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<PrefabPoolPreloadRoutine>& c);

private:
    bool BeginStep();
    bool Finish();
};

// Destroys surplus parked instances, a few a pass, one pass an interval.
struct PrefabPoolTrimRoutine : SpawnPoolRoutine
{
    PrefabPool* pool = nullptr;

    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<PrefabPoolTrimRoutine>& c);
};

// Despawns a spawned audio instance on the first frame after it stopped
// playing; one deactivated meanwhile is only stopped.
struct SpawnPoolAudioWatch : SpawnPoolRoutine
{
    SpawnPool* pool = nullptr;
    DazazEngine::AudioSource* source = nullptr;

    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<SpawnPoolAudioWatch>& c);
};

// Despawns a spawned particle system once it and its children have no
// particles left, warning every frame it lives past the pool's limit; one
// deactivated meanwhile is left alone.
struct SpawnPoolParticleWatch : SpawnPoolRoutine
{
    SpawnPool* pool = nullptr;
    DazazEngine::ParticleSystem* system = nullptr;
    float timer = 0.0f;

    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<SpawnPoolParticleWatch>& c);
};

// Switches a spawned emitter off once its particles are gone and despawns
// it, warning every frame it lives past the pool's limit; one deactivated
// meanwhile is only switched off.
struct SpawnPoolEmitterWatch : SpawnPoolRoutine
{
    SpawnPool* pool = nullptr;
    DazazEngine::ParticleEmitter* emitter = nullptr;
    float timer = 0.0f;

    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<SpawnPoolEmitterWatch>& c);
};

// Despawns an instance once its seconds ran out, unless it was deactivated
// (despawned by someone else) meanwhile.
struct SpawnPoolDelayedDespawn : SpawnPoolRoutine
{
    SpawnPool* pool = nullptr;
    DazazEngine::Transform* instance = nullptr;
    DazazEngine::Transform* parent = nullptr;
    float remaining = 0.0f;

    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<SpawnPoolDelayedDespawn>& c);
};
