/*
 * Turns a fraction into a colour or a float and sends it to the listeners of the tween's event.
 * AddOnChangedCallback creates that event on first use, and ValidTarget reports whether it exists,
 * so a tween without listeners added ends at its coroutine's first step. Tweens are plain structs
 * copied by value: callbacks belong on the tween before it goes to TweenRunner::StartTween,
 * because an event created later on the caller's copy is unknown to the running one. Once the
 * event exists, copies share it through m_Target.
 */
#include "managed/engine/UI/Tweens.h"

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine::UI
{
// A free function because an enum cannot have a static member. The record is nested in ColorTween
// although the C++ enum sits at namespace level.
void DefineClass(ro2ded::ClassBuilder<ColorTweenMode>& c)
{
    c.NestedIn<ColorTween>("ColorTweenMode")
        .Value("All", ColorTweenMode::All)
        .Value("RGB", ColorTweenMode::RGB)
        .Value("Alpha", ColorTweenMode::Alpha);
}

void ColorTween::AddOnChangedCallback(Events::EventAction1<Color>* callback)
{
    // A second callback joins the existing event rather than replacing the first, so one tween can
    // drive several listeners.
    if (m_Target == nullptr)
        m_Target = ro2ded::New<ColorTweenCallback>();
    m_Target->AddListener(callback);
}

void ColorTween::TweenValue(float fraction)
{
    if (!ValidTarget())
        return;
    Color value = Color::Lerp(m_StartColor, m_TargetColor, fraction);
    // The blend covers four channels, then the ones the mode excludes are put back to the start
    // colour. From (1, 1, 1, 1) to (0, 0, 0, 0) at 0.25, All gives 0.75 in each channel, Alpha
    // gives (1, 1, 1, 0.75) and RGB gives (0.75, 0.75, 0.75, 1).
    if (m_TweenMode == ColorTweenMode::Alpha)
    {
        value.r = m_StartColor.r;
        value.g = m_StartColor.g;
        value.b = m_StartColor.b;
    }
    else if (m_TweenMode == ColorTweenMode::RGB)
        value.a = m_StartColor.a;
    m_Target->Invoke(value);
}

void ColorTween::MarshalToNative(const ColorTween*, void*)
{
    // The pointers are passed as null because the call ends in an exception naming the field and
    // the record, whatever the data holds. The header declares this function noreturn, so control
    // must not come back from here.
    ro2ded::UnmarshallableRecord{"m_Target", "ColorTween"}.MarshalToNative(nullptr, nullptr);
}

void ColorTween::MarshalFromNative(const void*, ColorTween*)
{
    ro2ded::UnmarshallableRecord{"m_Target", "ColorTween"}.MarshalFromNative(nullptr, nullptr);
}

void FloatTween::MarshalToNative(const FloatTween*, void*)
{
    ro2ded::UnmarshallableRecord{"m_Target", "FloatTween"}.MarshalToNative(nullptr, nullptr);
}

void FloatTween::MarshalFromNative(const void*, FloatTween*)
{
    ro2ded::UnmarshallableRecord{"m_Target", "FloatTween"}.MarshalFromNative(nullptr, nullptr);
}

void ColorTween::DefineClass(ro2ded::ClassBuilder<ColorTween>& c)
{
    // Duration and time scale are registered under two names each: the property accessors and the
    // GetDuration and GetIgnoreTimescale pair that TweenCoroutine calls. Both read the same field,
    // so a change to one getter has to be made in the other.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI.CoroutineTween", "ColorTween")
        .Field("m_Target", &ColorTween::m_Target, ro2ded::kFieldPrivate)
        .Field("m_StartColor", &ColorTween::m_StartColor, ro2ded::kFieldPrivate)
        .Field("m_TargetColor", &ColorTween::m_TargetColor, ro2ded::kFieldPrivate)
        .Field("m_TweenMode", &ColorTween::m_TweenMode, ro2ded::kFieldPrivate)
        .Field("m_Duration", &ColorTween::m_Duration, ro2ded::kFieldPrivate)
        .Field("m_IgnoreTimeScale", &ColorTween::m_IgnoreTimeScale, ro2ded::kFieldPrivate)
        .Method("get_startColor", &ColorTween::get_startColor)
        .Method("set_startColor", &ColorTween::set_startColor)
        .Method("get_targetColor", &ColorTween::get_targetColor)
        .Method("set_targetColor", &ColorTween::set_targetColor)
        .Method("get_tweenMode", &ColorTween::get_tweenMode)
        .Method("set_tweenMode", &ColorTween::set_tweenMode)
        .Method("get_duration", &ColorTween::get_duration)
        .Method("set_duration", &ColorTween::set_duration)
        .Method("get_ignoreTimeScale", &ColorTween::get_ignoreTimeScale)
        .Method("set_ignoreTimeScale", &ColorTween::set_ignoreTimeScale)
        .Method("GetDuration", &ColorTween::GetDuration)
        .Method("GetIgnoreTimescale", &ColorTween::GetIgnoreTimescale)
        .Method("ValidTarget", &ColorTween::ValidTarget)
        .Method("AddOnChangedCallback", &ColorTween::AddOnChangedCallback)
        .Method("TweenValue", &ColorTween::TweenValue);
}

void FloatTween::AddOnChangedCallback(Events::EventAction1<float>* callback)
{
    if (m_Target == nullptr)
        m_Target = ro2ded::New<FloatTweenCallback>();
    m_Target->AddListener(callback);
}

void FloatTween::TweenValue(float fraction)
{
    // Without an event there is nobody to tell, and the Invoke below would go through a null
    // pointer.
    if (!ValidTarget())
        return;
    // From 10 to 20, a fraction of 0.25 sends 12.5.
    m_Target->Invoke(Mathf::MathfLerp(m_StartValue, m_TargetValue, fraction));
}

void FloatTween::DefineClass(ro2ded::ClassBuilder<FloatTween>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI.CoroutineTween", "FloatTween")
        .Field("m_Target", &FloatTween::m_Target, ro2ded::kFieldPrivate)
        .Field("m_StartValue", &FloatTween::m_StartValue, ro2ded::kFieldPrivate)
        .Field("m_TargetValue", &FloatTween::m_TargetValue, ro2ded::kFieldPrivate)
        .Field("m_Duration", &FloatTween::m_Duration, ro2ded::kFieldPrivate)
        .Field("m_IgnoreTimeScale", &FloatTween::m_IgnoreTimeScale, ro2ded::kFieldPrivate)
        .Method("get_startValue", &FloatTween::get_startValue)
        .Method("set_startValue", &FloatTween::set_startValue)
        .Method("get_targetValue", &FloatTween::get_targetValue)
        .Method("set_targetValue", &FloatTween::set_targetValue)
        .Method("get_duration", &FloatTween::get_duration)
        .Method("set_duration", &FloatTween::set_duration)
        .Method("get_ignoreTimeScale", &FloatTween::get_ignoreTimeScale)
        .Method("set_ignoreTimeScale", &FloatTween::set_ignoreTimeScale)
        .Method("GetDuration", &FloatTween::GetDuration)
        .Method("GetIgnoreTimescale", &FloatTween::GetIgnoreTimescale)
        .Method("ValidTarget", &FloatTween::ValidTarget)
        .Method("AddOnChangedCallback", &FloatTween::AddOnChangedCallback)
        .Method("TweenValue", &FloatTween::TweenValue);
}
} // namespace DazazEngine::UI
