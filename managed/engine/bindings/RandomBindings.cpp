// The native side of "DazazEngine.Random": one process-wide xorshift128
// state that only scripts draw from.

#include <cmath>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/MathUtility.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/XorshiftRandom.h"

namespace RandomBindingsDetail
{
// Gives scripts random numbers and shapes from the one state behind GetScriptingRandom. Draw
// advances that state, Unit turns a draw into a float, and the float bindings scale one or more
// Units, while RandomRangeInt takes a raw draw. The number and order of draws per call are part of
// the result: changing either shifts every later value of a seeded sequence.
constexpr float kTwoPi = 6.2831855f;

// One xorshift128 step: the oldest word x is mixed with the newest word w, and the others move
// down one place. The reference matters, since a copy would leave the shared state where it was.
UInt32 Draw()
{
    XorshiftRandom& s = GetScriptingRandom();
    const UInt32 t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}
// [0, 1] with both ends reachable: one step above 2^-23 makes 0x7FFFFF
// land on 1.
float Unit()
{
    return float(Draw() & 0x7FFFFFu) * BitsToFloat(0x34000001u);
}
// The weight u belongs to a, so u = 1 gives a and u = 0 gives b: Range(0.25, 0, 8) is 0.25 * 0 +
// 0.75 * 8 = 6.
float Range(float u, float a, float b)
{
    return u * a + (1.0f - u) * b;
}

void InitState(int seed)
{
    GetScriptingRandom().Seed(UInt32(seed));
}
void GetState(XorshiftRandom* out)
{
    *out = GetScriptingRandom();
}
void SetState(const XorshiftRandom* in)
{
    // xorshift128 never leaves the all-zero state: every draw after it would
    // be 0.
    if (in->x == 0 && in->y == 0 && in->z == 0 && in->w == 0)
    {
        WarningString("Random.state: an all-zero state is refused (every draw would be 0); the state is kept");
        return;
    }
    GetScriptingRandom() = *in;
}
float GetValue()
{
    return Unit();
}
float RandomRange(float min, float max)
{
    return Range(Unit(), min, max);
}
int RandomRangeInt(int min, int max)
{
    // Equal bounds would make the modulo divide by zero; this way out also leaves the state
    // undrawn.
    if (min == max)
        return min;
    const UInt32 r = Draw();
    // Max is excluded: for 2 to 5, r = 7 gives 2 + 7 % 3 = 3. The span is taken unsigned because
    // it can exceed the int range.
    if (min < max)
        return int(UInt32(min) + r % (UInt32(max) - UInt32(min)));
    // Reversed bounds count down from min and still exclude max: for 5 to 2, r = 7 gives 5 - 1 =
    // 4.
    return int(UInt32(min) - r % (UInt32(min) - UInt32(max)));
}
void InsideUnitSphere(Vector3f* out)
{
    const float z = Range(Unit(), -1.0f, 1.0f);
    const float theta = Range(Unit(), 0.0f, kTwoPi);
    // The cube root spreads points evenly by volume: a draw of 0.125 gives radius 0.5, and that
    // ball holds an eighth of the volume.
    const float radius = std::pow(Unit(), 0.33333334f);
    const float s = std::sqrt(1.0f - z * z);
    *out = Vector3f(s * std::cos(theta) * radius, s * std::sin(theta) * radius, z * radius);
}
void UnitCircle(Vector2f* out)
{
    const float theta = Range(Unit(), 0.0f, kTwoPi);
    // The square root does the same for area: a draw of 0.75 gives radius 0.5, a quarter of the
    // disc.
    const float radius = std::sqrt(1.0f - Unit());
    *out = Vector2f(std::cos(theta) * radius, std::sin(theta) * radius);
}
void OnUnitSphere(Vector3f* out)
{
    const float z = Range(Unit(), -1.0f, 1.0f);
    const float theta = Range(Unit(), 0.0f, kTwoPi);
    const float s = std::sqrt(1.0f - z * z);
    *out = Vector3f(s * std::cos(theta), s * std::sin(theta), z);
}
// q and -q are the same rotation; this picks the one whose w is not negative.
Quaternionf PositiveW(const Quaternionf& q)
{
    return q.w < 0.0f ? -q : q;
}
void RandomRotation(Quaternionf* out)
{
    // Separate statements fix the draw order, which C++ leaves open between the arguments of one
    // call.
    const float x = Range(Unit(), -1.0f, 1.0f);
    const float y = Range(Unit(), -1.0f, 1.0f);
    const float z = Range(Unit(), -1.0f, 1.0f);
    const float w = Range(Unit(), -1.0f, 1.0f);
    const Quaternionf q(x, y, z, w);
    const float length = Magnitude(q);
    *out = PositiveW(length < 0.00001f ? Quaternionf::identity : q / length);
}
void RotationUniform(Quaternionf* out)
{
    const float s = Range(Unit(), 0.0f, 1.0f);
    const float a1 = Range(Unit(), 0.0f, kTwoPi);
    const float a2 = Range(Unit(), 0.0f, kTwoPi);
    // The squares of p and q sum to 1, so the result has unit length without a division: s = 0.36
    // gives 0.8 and 0.6.
    const float p = std::sqrt(1.0f - s);
    const float q = std::sqrt(s);
    *out = PositiveW(Quaternionf(p * std::sin(a1), p * std::cos(a1), q * std::sin(a2), q * std::cos(a2)));
}

#define RANDOM_ENTRY(name, function)                                                                                   \
    {                                                                                                                  \
        "DazazEngine.Random::" name, &function                                                                         \
    }
const ScriptingInternalCall kRandomCalls[] = {
    RANDOM_ENTRY("InitState", InitState),
    RANDOM_ENTRY("INTERNAL_get_state", GetState),
    RANDOM_ENTRY("INTERNAL_set_state", SetState),
    RANDOM_ENTRY("get_value", GetValue),
    RANDOM_ENTRY("Range", RandomRange),
    RANDOM_ENTRY("RandomRangeInt", RandomRangeInt),
    RANDOM_ENTRY("INTERNAL_get_insideUnitSphere", InsideUnitSphere),
    RANDOM_ENTRY("GetRandomUnitCircle", UnitCircle),
    RANDOM_ENTRY("INTERNAL_get_onUnitSphere", OnUnitSphere),
    RANDOM_ENTRY("INTERNAL_get_rotation", RandomRotation),
    RANDOM_ENTRY("INTERNAL_get_rotationUniform", RotationUniform),
};
#undef RANDOM_ENTRY

const InternalCallGroup kRandomGroup("DazazEngine.Random", kRandomCalls);
} // namespace RandomBindingsDetail
