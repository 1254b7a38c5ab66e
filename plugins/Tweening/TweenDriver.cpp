/*
 * Connects the engine's player loop to the tween scheduler and lets scripts wait on single tweens.
 * Install creates the game object and stores its component in TweenFactory::driver, the shared
 * pointer that Start, OnDestroy and Uninstall compare or clear. Update, LateUpdate and FixedUpdate
 * each tick one channel with a scaled and an unscaled time step. The Await methods wrap a tween in
 * a TweenWait, which tests its condition again each time the enumerator is advanced.
 */
#include "plugins/Tweening/TweenDriver.h"

#include <algorithm>
#include <string>

#include "managed/engine/Object.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/Tweening/TweenScheduler.h"

namespace Tweening
{
void TweenDriver::Install()
{
    // The managed pointer can outlive its engine object, so the cached native pointer is tested
    // too: a driver whose object is gone is replaced, not kept.
    if (TweenFactory::driver != nullptr && TweenFactory::driver->GetCachedPtr() != nullptr)
        return;
    auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(kObjectName));
    // Without this the object would go away with its scene on the next scene load, and nothing
    // would tick the tweens.
    DazazEngine::Object::DontDestroyOnLoad(go);
    TweenFactory::driver = ro2ded::As<TweenDriver>(go->GameObjectAddComponent(System::Type::Of<TweenDriver>()));
}

void TweenDriver::Uninstall()
{
    if (TweenFactory::driver != nullptr && TweenFactory::driver->GetCachedPtr() != nullptr)
        DazazEngine::Object::ObjectDestroy(TweenFactory::driver->get_gameObject());
    // Cleared even when the engine object was already gone, so a later Install starts afresh. An
    // OnDestroy that runs after this no longer finds itself in the pointer and leaves it alone.
    TweenFactory::driver = nullptr;
}

TweenDriver* TweenDriver::ConfigureCapacity(int32_t valueTweens, int32_t sequences)
{
    TweenScheduler::ConfigureCapacity(valueTweens, sequences);
    return this;
}

float TweenDriver::FrameDelta()
{
    return TweenFactory::smoothedDelta ? DazazEngine::Time::get_smoothDeltaTime() : DazazEngine::Time::get_deltaTime();
}

void TweenDriver::Awake()
{
    frameCounter = 0;
    // Reference for the first Update, whose unscaled step would otherwise span the whole time
    // since startup.
    lastRealTime = DazazEngine::Time::get_realtimeSinceStartup();
}

void TweenDriver::Start()
{
    // The test sits here and not in Awake because AddComponent runs Awake before Install has
    // stored the pointer. A component that Install did not make gets past it, marks itself so that
    // OnDestroy stays quiet, and removes its whole game object.
    if (TweenFactory::driver == this)
        return;
    duplicate = true;
    DazazEngine::Object::ObjectDestroy(get_gameObject());
}

void TweenDriver::Update()
{
    // Measured from the real clock, so tweens that ignore the time scale move on while the
    // engine's scale is zero. The library's own timeScale still applies to both steps: 0.02 s at
    // 0.5 gives 0.01 s.
    unscaledDelta = DazazEngine::Time::get_realtimeSinceStartup() - lastRealTime;
    if (TweenScheduler::anyActiveFrame)
        TweenScheduler::Tick(UpdateChannel::Frame, FrameDelta() * TweenFactory::timeScale,
                             unscaledDelta * TweenFactory::timeScale);
    lastRealTime = DazazEngine::Time::get_realtimeSinceStartup();
    if (!TweenFactory::isEditor)
        return;
    ++frameCounter;
    if (TweenFactory::peakReportEnabled && TweenScheduler::anyActive)
    {
        TweenFactory::peakValueTweens = std::max(TweenFactory::peakValueTweens, TweenScheduler::activeValueTweenCount);
        TweenFactory::peakSequences = std::max(TweenFactory::peakSequences, TweenScheduler::activeSequenceCount);
    }
}

void TweenDriver::LateUpdate()
{
    // The unscaled step is the one Update measured earlier in the same frame; it is not measured
    // again here.
    if (TweenScheduler::anyActiveLate)
        TweenScheduler::Tick(UpdateChannel::Late, FrameDelta() * TweenFactory::timeScale,
                             unscaledDelta * TweenFactory::timeScale);
}

void TweenDriver::FixedUpdate()
{
    // With the engine stopped, fixed-step tweens stop too, unscaled or not.
    const float engineScale = DazazEngine::Time::get_timeScale();
    // The negated comparison also stops a NaN scale, and it keeps zero out of the division below.
    if (!TweenScheduler::anyActiveFixed || !(engineScale > 0.0f))
        return;
    // The frame delta already contains the engine's scale, so dividing by it gives the unscaled
    // step: 0.01 at scale 0.5 becomes 0.02.
    const float d = FrameDelta();
    TweenScheduler::Tick(UpdateChannel::Fixed, d * TweenFactory::timeScale, d / engineScale * TweenFactory::timeScale);
}

void TweenDriver::OnDrawGizmos()
{
    if (!TweenFactory::gizmosEnabled || !TweenFactory::isEditor)
        return;
    auto* handlers = TweenFactory::GizmoHandlers();
    // The count is read again on each pass, so a handler that shortens the list cannot push the
    // index past its end.
    for (int32_t i = 0; i < handlers->get_Count(); ++i)
        handlers->At(i)->Invoke();
}

void TweenDriver::OnDestroy()
{
    if (duplicate)
        return;
    if (TweenFactory::peakReportEnabled)
        TweenDebug::Report("peak value tweens " + std::to_string(TweenFactory::peakValueTweens) + ", peak sequences " +
                           std::to_string(TweenFactory::peakSequences));
    // Uninstall or a newer Install may have changed the pointer already; only a driver that is
    // still the current one clears it.
    if (TweenFactory::driver == this)
        TweenFactory::driver = nullptr;
}

void TweenDriver::OnApplicationQuit()
{
    // From here on an uninitialised factory refuses set-up, so a tween asked for during shutdown
    // does not create a new driver object.
    TweenFactory::quitting = true;
}

System::Collections::IEnumerator* TweenDriver::AwaitCompletion(TweenBase* tween)
{
    // TweenWait has no C++ base of this type: it implements the interface through the slots filled
    // in its DefineClass, hence the reinterpret_cast here and in the other Await methods.
    return reinterpret_cast<System::Collections::IEnumerator*>(
        ro2ded::New<TweenWait>(tween, TweenWaitKind::Completion));
}

System::Collections::IEnumerator* TweenDriver::AwaitRewind(TweenBase* tween)
{
    return reinterpret_cast<System::Collections::IEnumerator*>(ro2ded::New<TweenWait>(tween, TweenWaitKind::Rewind));
}

System::Collections::IEnumerator* TweenDriver::AwaitKill(TweenBase* tween)
{
    return reinterpret_cast<System::Collections::IEnumerator*>(ro2ded::New<TweenWait>(tween, TweenWaitKind::Kill));
}

System::Collections::IEnumerator* TweenDriver::AwaitLoops(TweenBase* tween, int32_t loops)
{
    TweenWait* wait = ro2ded::New<TweenWait>(tween, TweenWaitKind::Loops);
    wait->loops = loops;
    return reinterpret_cast<System::Collections::IEnumerator*>(wait);
}

System::Collections::IEnumerator* TweenDriver::AwaitPosition(TweenBase* tween, float position)
{
    TweenWait* wait = ro2ded::New<TweenWait>(tween, TweenWaitKind::Position);
    wait->position = position;
    return reinterpret_cast<System::Collections::IEnumerator*>(wait);
}

System::Collections::IEnumerator* TweenDriver::AwaitStart(TweenBase* tween)
{
    return reinterpret_cast<System::Collections::IEnumerator*>(ro2ded::New<TweenWait>(tween, TweenWaitKind::Start));
}

bool TweenWait::StillWaiting()
{
    // A null tween is accepted when the wait is built and raises only here, at the first step.
    TweenBase* t = ro2ded::NullCheck(tween);
    // Tested before the kind, so death or release ends every kind of wait. That is why Kill has
    // nothing of its own to test and just goes on waiting.
    if (!t->alive || t->releaseCount != releaseCount)
        return false;
    switch (waitKind)
    {
    case TweenWaitKind::Completion:
        return !t->completed;
    case TweenWaitKind::Rewind:
        // A tween that has never played also stands at zero, so it counts as still waiting;
        // otherwise the wait would end before the tween had moved.
        return !t->hasPlayed || t->loopPosition * static_cast<float>(t->loopsDone + 1) > 0.0f;
    case TweenWaitKind::Kill:
        return true;
    case TweenWaitKind::Loops:
        return t->loopsDone < loops;
    case TweenWaitKind::Position:
        // The position counts loops done as whole multiples of the loop position.
        return t->loopPosition * static_cast<float>(t->loopsDone + 1) < position;
    case TweenWaitKind::Start:
        return !t->hasPlayed;
    }
    return false;
}

// Each call tests the condition once and returns true to suspend; the null current makes the
// coroutine resume on the next frame. The state is 1 while suspended, and -1 during the test and
// after the wait has ended.
bool TweenWait::MoveNextImpl()
{
    if (state >= 2)
        return false;
    state = -1;
    if (!StillWaiting())
        return false;
    current = nullptr;
    state = 1;
    return true;
}

void TweenWait::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void TweenWait::DefineClass(ro2ded::ClassBuilder<TweenWait>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.Name(kAssembly, kNamespace, "TweenWait")
        .Sealed()
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("state", &TweenWait::state)
        .Field("current", &TweenWait::current)
        .Field("tween", &TweenWait::tween)
        .Field("loops", &TweenWait::loops)
        .Field("releaseCount", &TweenWait::releaseCount)
        .Field("position", &TweenWait::position)
        .Override(IEnumerator::MoveNextSlot, &TweenWait::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &TweenWait::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &TweenWait::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &TweenWait::DisposeImpl);
}

void TweenDriver::DefineClass(ro2ded::ClassBuilder<TweenDriver>& c)
{
    c.Name(kAssembly, kNamespace, "TweenDriver")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("frameCounter", &TweenDriver::frameCounter)
        .Field("lastRealTime", &TweenDriver::lastRealTime)
        .Field("unscaledDelta", &TweenDriver::unscaledDelta)
        .Field("duplicate", &TweenDriver::duplicate)
        .Method("Install", &TweenDriver::Install)
        .Method("Uninstall", &TweenDriver::Uninstall)
        .Method("ConfigureCapacity", &TweenDriver::ConfigureCapacity)
        .Method("AwaitCompletion", &TweenDriver::AwaitCompletion)
        .Method("AwaitRewind", &TweenDriver::AwaitRewind)
        .Method("AwaitKill", &TweenDriver::AwaitKill)
        .Method("AwaitLoops", &TweenDriver::AwaitLoops)
        .Method("AwaitPosition", &TweenDriver::AwaitPosition)
        .Method("AwaitStart", &TweenDriver::AwaitStart)
        .Method("Awake", &TweenDriver::Awake)
        .Method("Start", &TweenDriver::Start)
        .Method("Update", &TweenDriver::Update)
        .Method("LateUpdate", &TweenDriver::LateUpdate)
        .Method("FixedUpdate", &TweenDriver::FixedUpdate)
        .Method("OnDrawGizmos", &TweenDriver::OnDrawGizmos)
        .Method("OnDestroy", &TweenDriver::OnDestroy)
        .Method("OnApplicationQuit", &TweenDriver::OnApplicationQuit);
}
} // namespace Tweening
