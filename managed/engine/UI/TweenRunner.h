/*
 * Moves a value from start to target over successive frames, one tween per runner. StartTween
 * checks the host set by Init, stops whatever tween the runner still holds, then wraps a copy of
 * the new one in a TweenCoroutine and hands it to the host as an enumerator. Each resume of that
 * enumerator pushes a fraction into the tween's TweenValue. T is bound at compile time and has to
 * offer ValidTarget, GetDuration, GetIgnoreTimescale and TweenValue. Init has to come before
 * StartTween, which otherwise warns and does nothing.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IDisposable.h"

namespace DazazEngine::UI
{
namespace tween_runner_detail
{
void WarnNoContainer();
} // namespace tween_runner_detail

// One tween as a coroutine: each step adds the frame's time (unscaled when
// the tween ignores the time scale) and applies the fraction; once the
// elapsed time reaches the duration it applies 1 and ends.
template <typename T> struct TweenCoroutine : System::Object
{
    T tweenInfo{};
    float elapsedTime = 0.0f;
    float percentage = 0.0f;
    System::Object* current = nullptr;
    // Set by DisposeImpl, so that a dispose arriving from inside TweenValue is not undone when the
    // same step goes on to store state 1.
    bool disposing = false;
    int32_t state = 0; // -1 finished, 0 not started, 1 waiting a frame

    TweenCoroutine() = default;
    explicit TweenCoroutine(const T& info) : tweenInfo(info) {}

    bool MoveNextImpl()
    {
        int32_t was = state;
        // Marked finished before any work: if a callback raises, the coroutine stays ended, and
        // just a step that runs through sets the state back to 1.
        state = -1;
        if (was == 0)
        {
            if (!tweenInfo.ValidTarget())
                return false;
            elapsedTime = 0.0f;
        }
        else if (was != 1)
            return false;
        // Tested before the division below, so a duration of zero or less applies 1 on the first
        // step and never becomes the divisor. With a duration of 1 and frames of 0.4 the fractions
        // are 0.4, 0.8 and 1 (clamped from 1.2); the fourth step applies 1 again and ends.
        if (elapsedTime >= tweenInfo.GetDuration())
        {
            tweenInfo.TweenValue(1.0f);
            return false;
        }
        elapsedTime += tweenInfo.GetIgnoreTimescale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
        float fraction = elapsedTime / tweenInfo.GetDuration();
        percentage = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
        tweenInfo.TweenValue(percentage);
        current = nullptr;
        if (!disposing)
            state = 1;
        return true;
    }
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl() { ro2ded::RaiseNotSupportedException(); }
    void DisposeImpl()
    {
        disposing = true;
        state = -1;
    }

    static void DefineClass(ro2ded::ClassBuilder<TweenCoroutine>& c)
    {
        typedef System::Collections::IEnumerator IEnumerator;
        c.Name("DazazEngine.UI.dll", "DazazEngine.UI.CoroutineTween", "TweenCoroutine`1")
            .template GenericArguments<T>()
            .template Implements<IEnumerator>()
            .template Implements<System::IDisposable>()
            .Field("tweenInfo", &TweenCoroutine::tweenInfo, ro2ded::kFieldPrivate)
            .Field("elapsedTime", &TweenCoroutine::elapsedTime, ro2ded::kFieldPrivate)
            .Field("percentage", &TweenCoroutine::percentage, ro2ded::kFieldPrivate)
            .Override(IEnumerator::MoveNextSlot, &TweenCoroutine::MoveNextImpl)
            .Override(IEnumerator::get_CurrentSlot, &TweenCoroutine::get_CurrentImpl)
            .Override(IEnumerator::ResetSlot, &TweenCoroutine::ResetImpl)
            .Override(System::IDisposable::DisposeSlot, &TweenCoroutine::DisposeImpl);
    }
};

// Runs one tween at a time as a coroutine of its host.
template <typename T> struct TweenRunner : System::Object
{
    MonoBehaviour* m_CoroutineContainer = nullptr;
    System::Collections::IEnumerator* m_Tween = nullptr;

    static System::Collections::IEnumerator* Start(T tweenInfo)
    {
        return reinterpret_cast<System::Collections::IEnumerator*>(ro2ded::New<TweenCoroutine<T>>(tweenInfo));
    }
    void Init(MonoBehaviour* coroutineContainer) { m_CoroutineContainer = coroutineContainer; }

    void StartTween(T info)
    {
        if (!DazazEngine::Object::ObjectToBool(m_CoroutineContainer))
        {
            tween_runner_detail::WarnNoContainer();
            return;
        }
        StopTween();
        // An inactive object runs no coroutines, so the tween jumps straight to its end value and
        // m_Tween stays null.
        if (!m_CoroutineContainer->get_gameObject()->get_activeInHierarchy())
        {
            info.TweenValue(1.0f);
            return;
        }
        m_Tween = Start(info);
        m_CoroutineContainer->MonoBehaviourStartCoroutine(m_Tween);
    }
    void StopTween()
    {
        // A tween that ends by itself does not clear m_Tween, so non-null means started and not
        // yet stopped, not necessarily still running.
        if (m_Tween == nullptr)
            return;
        m_CoroutineContainer->MonoBehaviourStopCoroutineEnumerator(m_Tween);
        m_Tween = nullptr;
    }

    static void DefineClass(ro2ded::ClassBuilder<TweenRunner>& c)
    {
        c.Name("DazazEngine.UI.dll", "DazazEngine.UI.CoroutineTween", "TweenRunner`1")
            .template GenericArguments<T>()
            .Field("m_CoroutineContainer", &TweenRunner::m_CoroutineContainer, ro2ded::kFieldPrivate)
            .Field("m_Tween", &TweenRunner::m_Tween, ro2ded::kFieldPrivate)
            .Method("Start", &TweenRunner::Start)
            .Method("Init", &TweenRunner::Init)
            .Method("StartTween", &TweenRunner::StartTween)
            .Method("StopTween", &TweenRunner::StopTween);
    }
};
} // namespace DazazEngine::UI
