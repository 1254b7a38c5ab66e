#pragma once

#include <cstdint>

#include "managed/engine/Events/GenericEvents.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"

// The UI library's two tween values: a colour and a float animated from a
// start to a target over a duration, each pushing the value at a fraction
// into its callback event.
namespace DazazEngine::UI
{
enum class ColorTweenMode : int32_t
{
    All = 0,
    RGB = 1,
    Alpha = 2,
};
void DefineClass(ro2ded::ClassBuilder<ColorTweenMode>& c);

struct ColorTween
{
    typedef Events::DazazEvent1<Color> ColorTweenCallback;

    ColorTweenCallback* m_Target = nullptr;
    Color m_StartColor{};
    Color m_TargetColor{};
    ColorTweenMode m_TweenMode = ColorTweenMode::All;
    float m_Duration = 0.0f;
    bool m_IgnoreTimeScale = false;

    Color get_startColor() const { return m_StartColor; }
    void set_startColor(Color value) { m_StartColor = value; }
    Color get_targetColor() const { return m_TargetColor; }
    void set_targetColor(Color value) { m_TargetColor = value; }
    ColorTweenMode get_tweenMode() const { return m_TweenMode; }
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    float GetDuration() const { return m_Duration; }
    bool GetIgnoreTimescale() const { return m_IgnoreTimeScale; }
    bool ValidTarget() const { return m_Target != nullptr; }
    void AddOnChangedCallback(Events::EventAction1<Color>* callback);
    // The colour at fraction (clamped to [0, 1]); Alpha keeps the start
    // colour's red, green and blue, RGB its alpha.
    void TweenValue(float fraction);

    // The callback is a reference: the record never crosses to native code.
    [[noreturn]] static void MarshalToNative(const ColorTween* managed, void* native);
    [[noreturn]] static void MarshalFromNative(const void* native, ColorTween* managed);
    static void MarshalCleanUp(void*) {}

    static void DefineClass(ro2ded::ClassBuilder<ColorTween>& c);
};

struct FloatTween
{
    typedef Events::DazazEvent1<float> FloatTweenCallback;

    FloatTweenCallback* m_Target = nullptr;
    float m_StartValue = 0.0f;
    float m_TargetValue = 0.0f;
    float m_Duration = 0.0f;
    bool m_IgnoreTimeScale = false;

    float get_startValue() const { return m_StartValue; }
    void set_startValue(float value) { m_StartValue = value; }
    float get_targetValue() const { return m_TargetValue; }
    void set_targetValue(float value) { m_TargetValue = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    float GetDuration() const { return m_Duration; }
    bool GetIgnoreTimescale() const { return m_IgnoreTimeScale; }
    bool ValidTarget() const { return m_Target != nullptr; }
    void AddOnChangedCallback(Events::EventAction1<float>* callback);
    void TweenValue(float fraction);

    // The callback is a reference: the record never crosses to native code.
    [[noreturn]] static void MarshalToNative(const FloatTween* managed, void* native);
    [[noreturn]] static void MarshalFromNative(const void* native, FloatTween* managed);
    static void MarshalCleanUp(void*) {}

    static void DefineClass(ro2ded::ClassBuilder<FloatTween>& c);
};
} // namespace DazazEngine::UI
