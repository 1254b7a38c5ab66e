/*
 * Runs the pools' timed work as state machines that are resumed through MoveNextImpl. Each call
 * picks up at the saved state, puts what to wait for in current, where null means the next frame,
 * and returns true, or returns false when done. Preload and trim act on a PrefabPool and clear its
 * running marks at the end. The others follow one spawned instance and return it through the
 * SpawnPool, testing after a wait that the engine object still exists.
 */
#include "game/Loader/SpawnPoolRoutines.h"

#include "game/Core/EnumeratorClass.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/ParticleEmitter.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Transform;

namespace spawn_pool_routines
{
// Another frame with particles alive: past the pool's limit, a warning each.
void CountParticleFrame(SpawnPool* pool, float& timer)
{
    // Only warns and despawns nothing. With a limit of 2 and frames of 0.5 seconds, the fifth
    // frame reaches 2.5 and gives the first warning.
    timer += DazazEngine::Time::get_deltaTime();
    if (timer > pool->particleWaitLimit)
        GameLog::LogWarning(System::String::New("SpawnPool " + pool->Name() + ": particles live past " +
                                                std::to_string(pool->particleWaitLimit) + " seconds"));
}
} // namespace spawn_pool_routines

// States: 0 start, 1 after the wait, 2 after a frame of a step.
bool PrefabPoolPreloadRoutine::MoveNextImpl()
{
    switch (state)
    {
    case 0:
        state = 1;
        current = ro2ded::New<DazazEngine::WaitForSeconds>(pool->preloadWait);
        return true;
    case 1:
    {
        // Counted after the wait, so instances made meanwhile reduce the work. The test on
        // preloadSteps also keeps the divisions below from dividing by zero.
        const int32_t amount = pool->preloadCount - pool->get_TotalCount();
        if (amount <= 0 || pool->preloadSteps <= 0)
            return Finish();
        // 10 instances in 3 steps give 3 each and a remainder of 1, which the last step adds: 3,
        // 3, 4.
        perStep = amount / pool->preloadSteps;
        remainder = amount % pool->preloadSteps;
        pool->quiet = true;
        // BeginStep increments before it tests, so -1 makes it start with step 0.
        step = -1;
        return BeginStep();
    }
    case 2:
        // BeginStep has already made the step's first instance. A step of 3 therefore makes two
        // more here, and the call after those opens the next step without an idle frame.
        if (--leftInStep > 0)
            break;
        if (pool->get_TotalCount() > pool->preloadCount)
            return Finish();
        return BeginStep();
    default:
        current = nullptr;
        return false;
    }
    // Another instance of this step, in its own frame.
    if (Transform* made = pool->CreateInstanceAtRoot())
        pool->Release(made, false);
    current = nullptr;
    return true;
}

bool PrefabPoolPreloadRoutine::BeginStep()
{
    // Steps with nothing to make are passed over within the same call: 2 instances in 3 steps are
    // all made in the last one.
    while (++step < pool->preloadSteps)
    {
        leftInStep = perStep + (step == pool->preloadSteps - 1 ? remainder : 0);
        if (leftInStep <= 0)
            continue;
        if (Transform* made = pool->CreateInstanceAtRoot())
            pool->Release(made, false);
        state = 2;
        current = nullptr;
        return true;
    }
    return Finish();
}

bool PrefabPoolPreloadRoutine::Finish()
{
    // Every end of a started preload must come through here, or the pool would stay quiet and keep
    // pointing to a finished routine.
    pool->quiet = false;
    pool->preloadRoutine = nullptr;
    state = -1;
    current = nullptr;
    return false;
}

// States: 0 start, 1 after an interval, 2 after the closing frame.
bool PrefabPoolTrimRoutine::MoveNextImpl()
{
    switch (state)
    {
    case 0:
        pool->Log("trimming waits " + std::to_string(pool->trimInterval) + " seconds");
        state = 1;
        current = ro2ded::New<DazazEngine::WaitForSeconds>(static_cast<float>(pool->trimInterval));
        return true;
    case 1:
        // With trimAbove 50, trimPerPass 5 and a total of 58 that falls by one per removal, the
        // passes leave 53 and 50, and the third wake-up ends the routine.
        if (pool->get_TotalCount() > pool->trimAbove)
        {
            for (int32_t round = 0; round < pool->trimPerPass; ++round)
            {
                if (pool->get_TotalCount() <= pool->trimAbove)
                    break;
                // This ends the pass, not the routine: surplus instances still in use can be
                // trimmed after a later interval, once parked.
                if (pool->despawnedInstances->get_Count() == 0)
                {
                    pool->Log("nothing parked to trim");
                    break;
                }
                Transform* oldest = pool->despawnedInstances->get_Item(0);
                // The entry goes even when its object no longer exists, so dead entries are
                // cleared out too.
                pool->despawnedInstances->RemoveAt(0);
                if (DazazEngine::Object::ObjectToBool(oldest) && pool->owner != nullptr)
                    pool->owner->DestroyInstance(oldest->get_gameObject());
                pool->Log("trimmed above " + std::to_string(pool->trimAbove) + ", " +
                          std::to_string(pool->get_TotalCount()) + " left");
            }
            current = ro2ded::New<DazazEngine::WaitForSeconds>(static_cast<float>(pool->trimInterval));
            return true;
        }
        pool->Log("trimming ends");
        pool->trimming = false;
        pool->trimRoutine = nullptr;
        state = 2;
        current = nullptr;
        return true;
    default:
        state = -1;
        current = nullptr;
        return false;
    }
}

// States: 0 start, 1 after a frame.
bool SpawnPoolDelayedDespawn::MoveNextImpl()
{
    switch (state)
    {
    case 0:
        break;
    case 1:
        if (!DazazEngine::Object::ObjectToBool(instance) || !instance->get_gameObject()->get_activeInHierarchy())
        {
            state = -1;
            return false;
        }
        remaining -= DazazEngine::Time::get_deltaTime();
        break;
    default:
        return false;
    }
    // The first call arrives here with nothing subtracted, so a delay of zero or less despawns at
    // once. A delay of 1 second with frames of 0.4 leaves 0.6, 0.2, then -0.2, and despawns.
    if (remaining > 0.0f)
    {
        state = 1;
        current = nullptr;
        return true;
    }
    state = -1;
    if (parent != nullptr)
        pool->DespawnUnder(instance, parent);
    else
        pool->Despawn(instance);
    return false;
}

// States: 0 start, 1 after a frame.
bool SpawnPoolAudioWatch::MoveNextImpl()
{
    // The first call waits a frame without looking at the source, so isPlaying is first read on
    // the second call.
    if (state == 0 || (state == 1 && DazazEngine::Object::ObjectToBool(source) && source->get_isPlaying()))
    {
        state = 1;
        current = nullptr;
        return true;
    }
    if (state == 1 && DazazEngine::Object::ObjectToBool(source))
    {
        if (source->get_gameObject()->get_activeInHierarchy())
            pool->Despawn(source->get_transform());
        else
            source->Stop();
    }
    state = -1;
    current = nullptr;
    return false;
}

void SpawnPoolAudioWatch::DefineClass(ro2ded::ClassBuilder<SpawnPoolAudioWatch>& c)
{
    DefineEnumeratorClass(c, "SpawnPoolAudioWatch");
}

// States: 0 start, 1 after the start delay or a frame.
bool SpawnPoolParticleWatch::MoveNextImpl()
{
    if (state == 0)
    {
        state = 1;
        // The wait reaches past the start delay, 1.25 seconds for a delay of 1, because a system
        // that has not emitted yet could count as finished.
        current = ro2ded::New<DazazEngine::WaitForSeconds>(system->get_startDelay() + 0.25f);
        return true;
    }
    if (state != 1 || !DazazEngine::Object::ObjectToBool(system))
    {
        state = -1;
        current = nullptr;
        return false;
    }
    // Read once, before Despawn can change it, as the Clear below depends on it too.
    const bool active = system->get_gameObject()->get_activeInHierarchy();
    if (active && system->IsAlive(true))
    {
        spawn_pool_routines::CountParticleFrame(pool, timer);
        current = nullptr;
        return true;
    }
    state = -1;
    current = nullptr;
    if (active)
    {
        pool->Despawn(system->get_transform());
        system->Clear(true);
    }
    return false;
}

void SpawnPoolParticleWatch::DefineClass(ro2ded::ClassBuilder<SpawnPoolParticleWatch>& c)
{
    DefineEnumeratorClass(c, "SpawnPoolParticleWatch");
}

// States: 0 start, 1 after a frame, 2 after the end of a frame or a frame.
bool SpawnPoolEmitterWatch::MoveNextImpl()
{
    if (state == 0)
    {
        state = 1;
        current = nullptr;
        return true;
    }
    if (state == 1)
    {
        state = 2;
        // Together with the frame before, this delays the first particle count; a count of 0 ends
        // the watch.
        current = ro2ded::New<DazazEngine::WaitForEndOfFrame>();
        return true;
    }
    if (state != 2 || !DazazEngine::Object::ObjectToBool(emitter))
    {
        state = -1;
        current = nullptr;
        return false;
    }
    const bool active = emitter->get_gameObject()->get_activeInHierarchy();
    if (active && emitter->get_particleCount() > 0)
    {
        spawn_pool_routines::CountParticleFrame(pool, timer);
        current = nullptr;
        return true;
    }
    state = -1;
    current = nullptr;
    // Switched off before the despawn, so the instance does not go back still emitting.
    emitter->set_emit(false);
    if (active)
        pool->Despawn(emitter->get_transform());
    return false;
}

void SpawnPoolEmitterWatch::DefineClass(ro2ded::ClassBuilder<SpawnPoolEmitterWatch>& c)
{
    DefineEnumeratorClass(c, "SpawnPoolEmitterWatch");
}

void PrefabPoolPreloadRoutine::DefineClass(ro2ded::ClassBuilder<PrefabPoolPreloadRoutine>& c)
{
    DefineEnumeratorClass(c, "PrefabPoolPreloadRoutine");
}

void PrefabPoolTrimRoutine::DefineClass(ro2ded::ClassBuilder<PrefabPoolTrimRoutine>& c)
{
    DefineEnumeratorClass(c, "PrefabPoolTrimRoutine");
}

void SpawnPoolDelayedDespawn::DefineClass(ro2ded::ClassBuilder<SpawnPoolDelayedDespawn>& c)
{
    // Like the other routines, this one runs once: ResetImpl does nothing, so another delay needs
    // a new object.
    DefineEnumeratorClass(c, "SpawnPoolDelayedDespawn");
}
