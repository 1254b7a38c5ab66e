/*
 * Forwards random draws to the runtime and registers the generator class and its nested state
 * type. Single numbers come back directly, while vectors, rotations and the state are written
 * through a pointer by way of Fill. Random colours are the one thing composed here, from four
 * successive draws. The generator itself lives behind the calls, so any draw affects the ones
 * after it, whoever makes them.
 */
#include "managed/engine/Random.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace RandomDetail
{
#define RANDOM_CALL(member) "DazazEngine.Random::" member
ro2ded::InternalCall<void(int32_t)> initState(RANDOM_CALL("InitState(System.Int32)"));
// The slash in Random/State names a type nested inside Random, which is how State is registered
// below.
ro2ded::InternalCall<void(Random::State*)> getState(RANDOM_CALL("INTERNAL_get_state(DazazEngine.Random/State&)"));
ro2ded::InternalCall<void(Random::State*)> setState(RANDOM_CALL("INTERNAL_set_state(DazazEngine.Random/State&)"));
ro2ded::InternalCall<float()> value(RANDOM_CALL("get_value()"));
ro2ded::InternalCall<float(float, float)> range(RANDOM_CALL("Range(System.Single,System.Single)"));
ro2ded::InternalCall<int32_t(int32_t, int32_t)> rangeInt(RANDOM_CALL("RandomRangeInt(System.Int32,System.Int32)"));
ro2ded::InternalCall<void(Vector3*)>
    insideUnitSphere(RANDOM_CALL("INTERNAL_get_insideUnitSphere(DazazEngine.Vector3&)"));
ro2ded::InternalCall<void(Vector3*)> onUnitSphere(RANDOM_CALL("INTERNAL_get_onUnitSphere(DazazEngine.Vector3&)"));
ro2ded::InternalCall<void(Vector2*)> unitCircle(RANDOM_CALL("GetRandomUnitCircle(DazazEngine.Vector2&)"));
ro2ded::InternalCall<void(Quaternion*)> rotation(RANDOM_CALL("INTERNAL_get_rotation(DazazEngine.Quaternion&)"));
ro2ded::InternalCall<void(Quaternion*)>
    rotationUniform(RANDOM_CALL("INTERNAL_get_rotationUniform(DazazEngine.Quaternion&)"));
#undef RANDOM_CALL

// Adapts calls that write through a pointer into ones that return a value. T is deduced from the
// call's signature, so a call can only be paired with a result of its own type, and the result
// starts zeroed.
template <typename T> T Fill(ro2ded::InternalCall<void(T*)>& call)
{
    T result{};
    call(&result);
    return result;
}
} // namespace RandomDetail

void Random::InitState(int32_t seed)
{
    RandomDetail::initState(seed);
}
Random::State Random::RandomGetState()
{
    return RandomDetail::Fill(RandomDetail::getState);
}
void Random::RandomSetState(State state)
{
    // state is this function's own copy, so the runtime gets a pointer that is valid for the call
    // and the caller's value stays as it was.
    RandomDetail::setState(&state);
}
float Random::get_value()
{
    return RandomDetail::value();
}
float Random::Range(float min, float max)
{
    return RandomDetail::range(min, max);
}
int32_t Random::RandomRangeInteger(int32_t min, int32_t max)
{
    // The limits go through unsorted; min may be above max.
    return RandomDetail::rangeInt(min, max);
}
Vector3 Random::RandomInsideUnitSphere()
{
    return RandomDetail::Fill(RandomDetail::insideUnitSphere);
}
Vector3 Random::RandomOnUnitSphere()
{
    return RandomDetail::Fill(RandomDetail::onUnitSphere);
}
Vector2 Random::RandomInsideUnitCircle()
{
    return RandomDetail::Fill(RandomDetail::unitCircle);
}
Quaternion Random::RandomRotation()
{
    return RandomDetail::Fill(RandomDetail::rotation);
}
Quaternion Random::RandomRotationUniform()
{
    return RandomDetail::Fill(RandomDetail::rotationUniform);
}
Color Random::RandomColorHsv(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                             float valueMax, float alphaMin, float alphaMax)
{
    // Separate statements fix the order of the draws. As arguments of one call they could be
    // evaluated in any order, and the same seed could then give different colours. With a hue
    // range of 0.2 to 0.4, a draw of 0.5 gives 0.3.
    const float h = Mathf::MathfLerp(hueMin, hueMax, get_value());
    const float s = Mathf::MathfLerp(saturationMin, saturationMax, get_value());
    const float v = Mathf::MathfLerp(valueMin, valueMax, get_value());
    Color color = Color::HSVToRGB(h, s, v, true);
    // The conversion takes no alpha, so it is filled in afterwards. The draw happens even when
    // both alpha limits are equal, so a colour uses up four draws whichever overload was called.
    color.a = Mathf::MathfLerp(alphaMin, alphaMax, get_value());
    return color;
}

void Random::State::DefineClass(ro2ded::ClassBuilder<State>& c)
{
    // The four words are registered as private, so scripts can store a state and put it back but
    // do not get the words as public fields.
    c.NestedIn<Random>("State")
        .Field("s0", &State::s0, ro2ded::kFieldPrivate)
        .Field("s1", &State::s1, ro2ded::kFieldPrivate)
        .Field("s2", &State::s2, ro2ded::kFieldPrivate)
        .Field("s3", &State::s3, ro2ded::kFieldPrivate);
}

void Random::DefineClass(ro2ded::ClassBuilder<Random>& c)
{
    // Range is registered for floats and for integers, and ColorHsv for five parameter lists; the
    // C++ signature decides which one a script call reaches.
    c.Name(kEngineAssembly, kEngineNamespace, "Random")
        .Constructor<>()
        .Method("InitState", &Random::InitState)
        .Method("get_state", &Random::RandomGetState)
        .Method("set_state", &Random::RandomSetState)
        .Method("get_value", &Random::get_value)
        .Method("Range", &Random::Range)
        .Method("Range", &Random::RandomRangeInteger)
        .Method("get_insideUnitSphere", &Random::RandomInsideUnitSphere)
        .Method("get_onUnitSphere", &Random::RandomOnUnitSphere)
        .Method("get_insideUnitCircle", &Random::RandomInsideUnitCircle)
        .Method("get_rotation", &Random::RandomRotation)
        .Method("get_rotationUniform", &Random::RandomRotationUniform)
        .Method("ColorHsv", &Random::RandomColorHsvDefault)
        .Method("ColorHsv", &Random::RandomColorHsvHue)
        .Method("ColorHsv", &Random::RandomColorHsvHueSaturation)
        .Method("ColorHsv", &Random::RandomColorHsvHueSaturationValue)
        .Method("ColorHsv", &Random::RandomColorHsv);
}
} // namespace DazazEngine
