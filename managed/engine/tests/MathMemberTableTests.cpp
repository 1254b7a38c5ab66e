// The math value types' members with rules of their own, as scripts reach
// them: through the class records, one table of cases per class.

#include <cmath>
#include <cstring>
#include <limits>

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/GeometryUtility.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/PropertyName.h"
#include "managed/engine/ValueTypes.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/ManagedMemberTable.h"

namespace math_member_table_tests
{
using DazazEngine::Bounds;
using DazazEngine::Color;
using DazazEngine::Color32;
using DazazEngine::Matrix4x4;
using DazazEngine::Plane;
using DazazEngine::Quaternion;
using DazazEngine::Ray;
using DazazEngine::Ray2D;
using DazazEngine::Rect;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using managed_member_table::Case;
using managed_member_table::ExpectResults;

// The type name a row gives in its last field when the call must raise. Such rows leave the
// expected result and the watched object null, since a refused index yields neither.
constexpr const char* kIndexError = "System.IndexOutOfRangeException";

// Boxes a value of T so that it can serve as receiver, argument or expected result in a table row.
// A box that gets a name in a test is one a call writes to: the row passes it in and then names it
// again as the object to compare afterwards.
template <typename T> Ro2DedObject* B(const T& value)
{
    return ro2ded::Box(value);
}
// Managed text for format arguments and for expected ToString results, which the tables take as
// objects like the boxed values.
Ro2DedObject* Text(const char* text)
{
    return System::String::New(text);
}

// A double-precision function of the widened argument, narrowed.
float Wide(double (*f)(double), float x)
{
    // The parameter type picks the double overload when a caller passes an overloaded name such as
    // std::tan. Rounding happens once, at the narrowing, so the result can differ in its last bit
    // from the float overload; an expected value has to take the same route as the member it is
    // compared with.
    return float(f(double(x)));
}

// Adds nothing to EngineWorldTest; it gives these tests a suite name of their own.
class MathMemberTables : public EngineWorldTest
{
};

// Rows read: member, receiver (null for a static), arguments, expected result, then optionally an
// object to look at after the call with the value it must hold, and last an expected exception. A
// parameter list in the member name picks one overload, as with LengthSquared, which has an
// instance and a static form.
TEST_F(MathMemberTables, Vector2)
{
    // Each member that changes its receiver gets its own box, so that one row's write can't
    // disturb what another row expects.
    Ro2DedObject* set = B(Vector2{0, 0});
    Ro2DedObject* scaled = B(Vector2{2, 3});
    Ro2DedObject* normalized = B(Vector2{3, 4});
    Ro2DedObject* tooShort = B(Vector2{1e-5f, 0});
    // Shared by three rows that don't disturb one another: the write goes to x (index 0), the read
    // takes y (index 1), and index 2 is the first one outside the vector and must raise.
    Ro2DedObject* item = B(Vector2{1, 2});
    // Normalize of (3, 4) divides by the length 5, and the expected value is written as 3.0f /
    // 5.0f to get the same float rounding. Reflect takes d - 2(d·n)n: with d = (1, -1) and n = (0,
    // 1) the dot product is -1, so the result is (1, -1) + 2(0, 1) = (1, 1). Scale works per
    // component: 2 × 4 = 8 and 3 × 5 = 15.
    ExpectResults("DazazEngine.Vector2",
                  {
                      {"get_zero", nullptr, {}, B(Vector2{0, 0})},
                      {"get_one", nullptr, {}, B(Vector2{1, 1})},
                      {"get_up", nullptr, {}, B(Vector2{0, 1})},
                      {"get_down", nullptr, {}, B(Vector2{0, -1})},
                      {"get_left", nullptr, {}, B(Vector2{-1, 0})},
                      {"get_right", nullptr, {}, B(Vector2{1, 0})},
                      {"Set", set, {B(3.0f), B(4.0f)}, nullptr, set, B(Vector2{3, 4})},
                      {"op_Implicit(Vector3)", nullptr, {B(Vector3{1, 2, 3})}, B(Vector2{1, 2})},
                      {"op_Implicit(Vector4)", nullptr, {B(Vector4{1, 2, 3, 4})}, B(Vector2{1, 2})},
                      {"op_UnaryNegation", nullptr, {B(Vector2{1, -2})}, B(Vector2{-1, 2})},
                      {"op_Multiply(Single,Vector2)", nullptr, {B(2.0f), B(Vector2{1, 3})}, B(Vector2{2, 6})},
                      {"Scale(Vector2)", scaled, {B(Vector2{4, 5})}, nullptr, scaled, B(Vector2{8, 15})},
                      {"Min", nullptr, {B(Vector2{1, 5}), B(Vector2{3, 2})}, B(Vector2{1, 2})},
                      {"Max", nullptr, {B(Vector2{1, 5}), B(Vector2{3, 2})}, B(Vector2{3, 5})},
                      {"LengthSquared()", B(Vector2{3, 4}), {}, B(25.0f)},
                      {"LengthSquared(Vector2)", nullptr, {B(Vector2{3, 4})}, B(25.0f)},
                      {"Normalize", normalized, {}, nullptr, normalized, B(Vector2{3.0f / 5.0f, 4.0f / 5.0f})},
                      // Not above 1e-5 long: zero.
                      {"Normalize", tooShort, {}, nullptr, tooShort, B(Vector2{0, 0})},
                      {"Reflect", nullptr, {B(Vector2{1, -1}), B(Vector2{0, 1})}, B(Vector2{1, 1})},
                      {"get_Item", item, {B(int32_t(1))}, B(2.0f)},
                      {"set_Item", item, {B(int32_t(0)), B(7.0f)}, nullptr, item, B(Vector2{7, 2})},
                      {"get_Item", item, {B(int32_t(2))}, nullptr, nullptr, nullptr, kIndexError},
                  });
}

// The damped follower's steps as the rule gives them, per component where
// the rule works per component.
Vector2 SpringDampByTheRule(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float maxSpeed,
                            float deltaTime)
{
    // The floor keeps the division below finite: a smooth time of 0 becomes 0.0001 and omega
    // 20000. It also enters maxLength, so it has to be applied before either is worked out.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x), with the denominator 1 + x + 0.48x² + 0.235x³. For a
    // smooth time of 0.5 and a step of 0.1, omega is 4 and x is 0.4, so the denominator is 1.49184
    // and decay about 0.6703. Float arithmetic is not associative, so regrouping the products can
    // change the last bits of the expected value.
    const float decay = 1.0f / (((x + 1.0f) + x * (x * 0.48f)) + x * (x * (x * 0.235f)));
    // Points from the target to the current position, so its sign is opposite to the direction of
    // travel. The lines below rely on that sign.
    Vector2 change{current.x - target.x, current.y - target.y};
    // The farthest the follower may lag behind its goal. With an infinite maxSpeed this and its
    // square are infinite, the comparison below is false and the distance stays unlimited.
    const float maxLength = maxSpeed * smoothTime;
    const float squared = change.x * change.x + change.y * change.y;
    // Comparing squares avoids the root in the common case and also guards the division: the
    // branch needs squared to be above a square, hence above 0, so length can't be 0. The limit
    // acts on the length of the vector, not on x and y separately. In the second step it is 2 ×
    // 0.3 = 0.6 while the distance squared is 125, so change shrinks from about 11.18 long to 0.6
    // in the same direction.
    if (squared > maxLength * maxLength)
    {
        const float length = std::sqrt(squared);
        change = {change.x / length * maxLength, change.y / length * maxLength};
    }
    // Equals the target, up to rounding, when change was not shortened. Otherwise it is a nearer
    // point on the line to the target, and the step is damped towards that point.
    const Vector2 goal{current.x - change.x, current.y - change.y};
    // Must be worked out before velocity is overwritten, because it reads the incoming velocity.
    // In the first step change is (-1, 0), omega 4 and the velocity 0, so temp.x is -4 × 0.1 =
    // -0.4.
    const Vector2 temp{(velocity.x + change.x * omega) * deltaTime, (velocity.y + change.y * omega) * deltaTime};
    // Carrying on the first step: (0 + 0.4 × 4) × 0.6703 is about 1.0725 for the new x velocity.
    velocity = {(velocity.x - temp.x * omega) * decay, (velocity.y - temp.y * omega) * decay};
    // Uses temp rather than the velocity just stored. In the first step x becomes 1 + (-1 - 0.4) ×
    // 0.6703, about 0.0616.
    Vector2 output{goal.x + (change.x + temp.x) * decay, goal.y + (change.y + temp.y) * decay};
    // A positive dot product means the output lies beyond the target as seen from current. It
    // tests against the real target, not the shortened goal. In the third step decay is about
    // 0.0211 and temp.x is (50 - 10) × 0.5 = 20, so the output would be 1 + 19 × 0.0211, about
    // 1.40; that is past 1 and the branch is taken. Being one test for the whole vector, it snaps
    // both components together.
    if ((target.x - current.x) * (output.x - target.x) + (target.y - current.y) * (output.y - target.y) > 0.0f)
    {
        output = target;
        // The numerators are zero, so with the positive deltaTime of the steps below the follower
        // stops dead at the target.
        velocity = {(target.x - target.x) / deltaTime, (target.y - target.y) / deltaTime};
    }
    return output;
}

// Works out each expected position and velocity with SpringDampByTheRule, then has the scripted
// SpringDamp start from the same input and compares both outputs.
TEST_F(MathMemberTables, Vector2SpringDampFollowsItsSteps)
{
    // Input for one call. The velocity here is the one before the step; the loop leaves it
    // unchanged because both the helper and the member need to start from it.
    struct Step
    {
        Vector2 current, target, velocity;
        float smoothTime, maxSpeed, deltaTime;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The cases reach different branches: a plain step, a step shortened by the speed limit, one
    // that passes the target, and one with the smooth time raised to its floor. In the last, decay
    // is so small that the output ends within about 0.0003 of the target, still on the near side,
    // so the overshoot branch stays out of it.
    const Step steps[] = {
        {{0, 0}, {1, 0}, {0, 0}, 0.5f, inf, 0.1f},
        {{0, 0}, {10, 5}, {1, -1}, 0.3f, 2.0f, 0.02f},
        // Passes the target within the step: the target, no velocity.
        {{0, 0}, {1, 0}, {50, 0}, 0.2f, inf, 0.5f},
        // A zero smooth time counts as 0.0001.
        {{2, 2}, {0, 1}, {0, 0}, 0.0f, inf, 0.01f},
    };
    for (const Step& step : steps)
    {
        // A local copy, since the helper writes the new velocity through its reference parameter.
        Vector2 velocity = step.velocity;
        const Vector2 output =
            SpringDampByTheRule(step.current, step.target, velocity, step.smoothTime, step.maxSpeed, step.deltaTime);
        // Boxed from the untouched starting velocity, not from the local that the helper has
        // already updated. The same box is the by-reference argument and the watched object, so
        // the row checks what the member wrote back as well as what it returned.
        Ro2DedObject* velocityBox = B(step.velocity);
        ExpectResults("DazazEngine.Vector2", {{"SpringDamp",
                                               nullptr,
                                               {B(step.current), B(step.target), velocityBox, B(step.smoothTime),
                                                B(step.maxSpeed), B(step.deltaTime)},
                                               B(output),
                                               velocityBox,
                                               B(velocity)}});
    }
}

TEST_F(MathMemberTables, Vector3)
{
    Ro2DedObject* set = B(Vector3{0, 0, 0});
    Ro2DedObject* scaled = B(Vector3{1, 2, 3});
    // Takes one write at the last index, 2, and one at index 3, which must raise. The refused row
    // watches no object, so it checks just the exception.
    Ro2DedObject* item = B(Vector3{1, 2, 3});
    // RotateTowards takes a limit in radians and a limit on the change of length. From (1, 0, 0)
    // to (3, 0, 0) there is nothing to turn and the length may grow by 1, giving (2, 0, 0). In the
    // opposite-direction row the length limit of 10 exceeds the gap of 3, so the length stops at 4
    // instead of overshooting, and with no turn allowed the vector still points along +z. The
    // conversion from Vector2 fills z with 0.
    ExpectResults("DazazEngine.Vector3",
                  {
                      {"get_down", nullptr, {}, B(Vector3{0, -1, 0})},
                      {"get_left", nullptr, {}, B(Vector3{-1, 0, 0})},
                      {"get_right", nullptr, {}, B(Vector3{1, 0, 0})},
                      {"get_back", nullptr, {}, B(Vector3{0, 0, -1})},
                      {"Set", set, {B(1.0f), B(2.0f), B(3.0f)}, nullptr, set, B(Vector3{1, 2, 3})},
                      {"op_Implicit(Vector2)", nullptr, {B(Vector2{1, 2})}, B(Vector3{1, 2, 0})},
                      {"Scale(Vector3)", scaled, {B(Vector3{2, 3, 4})}, nullptr, scaled, B(Vector3{2, 6, 12})},
                      {"set_Item", item, {B(int32_t(2)), B(9.0f)}, nullptr, item, B(Vector3{1, 2, 9})},
                      {"set_Item", item, {B(int32_t(3)), B(9.0f)}, nullptr, nullptr, nullptr, kIndexError},
                      {"ToString()", B(Vector3{1, 2, 3}), {}, Text("(1.0, 2.0, 3.0)")},
                      {"ToString(String)", B(Vector3{1, 2.5f, -3}), {Text("F2")}, Text("(1.00, 2.50, -3.00)")},
                      {"GetHashCode", B(Vector3{0, 0, 0}), {}, B(int32_t(0))},
                      // Exact type: a Vector2 with the same x and y is another value.
                      {"Equals", B(Vector3{1, 2, 0}), {B(Vector2{1, 2})}, B(false)},
                      {"Equals", B(Vector3{1, 2, 0}), {B(Vector3{1, 2, 0})}, B(true)},
                      // The engine's kernel: nearly parallel vectors move straight, as does a zero one.
                      {"RotateTowards",
                       nullptr,
                       {B(Vector3{1, 0, 0}), B(Vector3{3, 0, 0}), B(1.0f), B(1.0f)},
                       B(Vector3{2, 0, 0})},
                      {"RotateTowards",
                       nullptr,
                       {B(Vector3{0, 0, 0}), B(Vector3{0, 2, 0}), B(1.0f), B(0.5f)},
                       B(Vector3{0, 0.5f, 0})},
                      // Opposite directions turn by the radians given (none here) while the
                      // length moves toward the target's.
                      {"RotateTowards",
                       nullptr,
                       {B(Vector3{0, 0, 1}), B(Vector3{0, 0, -4}), B(0.0f), B(10.0f)},
                       B(Vector3{0, 0, 4})},
                      {"op_Implicit(Vector4)", nullptr, {B(Vector4{1, 2, 3, 4})}, B(Vector3{1, 2, 3})},
                  });
}

TEST_F(MathMemberTables, Vector4)
{
    Ro2DedObject* set = B(Vector4{0, 0, 0, 0});
    Ro2DedObject* scaled = B(Vector4{1, 2, 3, 4});
    Ro2DedObject* normalized = B(Vector4{0, 3, 0, 4});
    Ro2DedObject* item = B(Vector4{1, 2, 3, 4});
    // b has the length √(9 + 16) = 5, so the length, distance and normalising rows have short
    // exact or once-rounded results.
    const Vector4 a{0, 0, 0, 0}, b{3, 0, 0, 4};
    // The two op_Inequality rows sit on either side of the equality tolerance: a difference of
    // 7e-6 still counts as equal, 1e-5 does not. StepTowards covers a step that falls short (2 of
    // 5), one that reaches the target exactly (5 of 5), and a start already at the target, where
    // dividing by the distance would give NaN. The expected hash is the IEEE single-precision bit
    // pattern of 1.0f, with the zero components adding nothing.
    ExpectResults(
        "DazazEngine.Vector4",
        {
            {"get_one", nullptr, {}, B(Vector4{1, 1, 1, 1})},
            {"Set", set, {B(1.0f), B(2.0f), B(3.0f), B(4.0f)}, nullptr, set, B(Vector4{1, 2, 3, 4})},
            {"Scale(Vector4)", scaled, {B(Vector4{2, 2, 2, 0.5f})}, nullptr, scaled, B(Vector4{2, 4, 6, 2})},
            {"op_Implicit(Vector3)", nullptr, {B(Vector3{1, 2, 3})}, B(Vector4{1, 2, 3, 0})},
            {"op_Implicit(Vector2)", nullptr, {B(Vector2{1, 2})}, B(Vector4{1, 2, 0, 0})},
            {"op_UnaryNegation", nullptr, {B(Vector4{1, -2, 3, -4})}, B(Vector4{-1, 2, -3, 4})},
            {"op_Multiply(Single,Vector4)", nullptr, {B(2.0f), B(Vector4{1, 2, 3, 4})}, B(Vector4{2, 4, 6, 8})},
            {"op_Inequality", nullptr, {B(Vector4{0, 0, 0, 0}), B(Vector4{1e-5f, 0, 0, 0})}, B(true)},
            {"op_Inequality", nullptr, {B(Vector4{0, 0, 0, 0}), B(Vector4{7e-6f, 0, 0, 0})}, B(false)},
            {"Min", nullptr, {B(Vector4{1, 5, 3, 0}), B(Vector4{2, 4, 3, -1})}, B(Vector4{1, 4, 3, -1})},
            {"Max", nullptr, {B(Vector4{1, 5, 3, 0}), B(Vector4{2, 4, 3, -1})}, B(Vector4{2, 5, 3, 0})},
            {"get_length", B(b), {}, B(5.0f)},
            {"Length", nullptr, {B(b)}, B(5.0f)},
            {"LengthSquared()", B(b), {}, B(25.0f)},
            {"Distance", nullptr, {B(a), B(b)}, B(5.0f)},
            {"Normalize()", normalized, {}, nullptr, normalized, B(Vector4{0, 3.0f / 5.0f, 0, 4.0f / 5.0f})},
            {"Normalize(Vector4)", nullptr, {B(b)}, B(Vector4{3.0f / 5.0f, 0, 0, 4.0f / 5.0f})},
            {"Normalize(Vector4)", nullptr, {B(Vector4{1e-5f, 0, 0, 0})}, B(Vector4{0, 0, 0, 0})},
            {"get_normalized", B(b), {}, B(Vector4{3.0f / 5.0f, 0, 0, 4.0f / 5.0f})},
            // t is clamped to [0, 1] first.
            {"Lerp", nullptr, {B(a), B(b), B(2.0f)}, B(b)},
            {"LerpUnclamped", nullptr, {B(a), B(b), B(2.0f)}, B(Vector4{6, 0, 0, 8})},
            // d / L first, then times the step.
            {"StepTowards", nullptr, {B(a), B(b), B(2.0f)}, B(Vector4{3.0f / 5.0f * 2.0f, 0, 0, 4.0f / 5.0f * 2.0f})},
            {"StepTowards", nullptr, {B(a), B(b), B(5.0f)}, B(b)},
            {"StepTowards", nullptr, {B(b), B(b), B(0.0f)}, B(b)},
            {"get_Item", item, {B(int32_t(3))}, B(4.0f)},
            {"get_Item", item, {B(int32_t(4))}, nullptr, nullptr, nullptr, kIndexError},
            {"set_Item", item, {B(int32_t(3)), B(8.0f)}, nullptr, item, B(Vector4{1, 2, 3, 8})},
            {"GetHashCode", B(Vector4{1, 0, 0, 0}), {}, B(int32_t(0x3F800000))},
            {"ToString(String)", B(Vector4{1, 2, 3, 4.25f}), {Text("F2")}, Text("(1.00, 2.00, 3.00, 4.25)")},
            {"Scale(Vector4,Vector4)",
             nullptr,
             {B(Vector4{1, 2, 3, 4}), B(Vector4{2, 2, 2, 0.5f})},
             B(Vector4{2, 4, 6, 2})},
            {"get_lengthSquared", B(b), {}, B(25.0f)},
        });
}

TEST_F(MathMemberTables, RotationsMatricesRectsRaysAndPlanes)
{
    // Set and set_Item each get an identity quaternion of their own. set_Item at index 1 changes y
    // and must leave the w of 1 standing.
    Ro2DedObject* quaternion = B(Quaternion{0, 0, 0, 1});
    Ro2DedObject* item = B(Quaternion{0, 0, 0, 1});
    ExpectResults(
        "DazazEngine.Quaternion",
        {
            {"Set", quaternion, {B(1.0f), B(2.0f), B(3.0f), B(4.0f)}, nullptr, quaternion, B(Quaternion{1, 2, 3, 4})},
            {"set_Item", item, {B(int32_t(1)), B(5.0f)}, nullptr, item, B(Quaternion{0, 5, 0, 1})},
            {"set_Item", item, {B(int32_t(4)), B(5.0f)}, nullptr, nullptr, nullptr, kIndexError},
            {"ToString(String)", B(Quaternion{0, 0, 0, 1}), {Text("F2")}, Text("(0.00, 0.00, 0.00, 1.00)")},
            // The Vector4 hash of (x, y, z, w).
            {"GetHashCode", B(Quaternion{1, 0, 0, 0}), {}, B(int32_t(0x3F800000))},
            {"Equals(Object)", B(Quaternion{0, 0, 0, 1}), {B(Quaternion{0, 0, 0, 1})}, B(true)},
            // Another type with the same floats is not equal.
            {"Equals(Object)", B(Quaternion{0, 0, 0, 1}), {B(Vector4{0, 0, 0, 1})}, B(false)},
        });

    // The expected matrices are filled in by element number, independently of the members under
    // test, so they also pin down the column-major layout.
    Matrix4x4 columns{}, rows{}, element{};
    // Fills m[4] to m[7] with 1 to 4, which is column 1.
    for (int i = 0; i < 4; ++i)
        columns.m[4 + i] = float(i + 1);
    rows.m[2] = 1, rows.m[6] = 2, rows.m[10] = 3, rows.m[14] = 4;
    // Row 1, column 2 is element 1 + 2 × 4 = 9.
    element.m[1 + 2 * 4] = 6;
    // Three boxes, because each expected matrix holds one write on an otherwise zero matrix;
    // writes to a shared box would pile up.
    Ro2DedObject* byColumn = B(Matrix4x4{});
    Ro2DedObject* byRow = B(Matrix4x4{});
    Ro2DedObject* byElement = B(Matrix4x4{});
    // Row 4 and column 4 are the first ones out of range; column 4 would reach element 0 + 4 × 4 =
    // 16 of a matrix of 16. In the text form tabs stand between elements and a newline ends each
    // row, the last one included. Without a format the elements get five decimals.
    ExpectResults("DazazEngine.Matrix4x4",
                  {
                      // Column i: elements 4i to 4i + 3.
                      {"SetColumn", byColumn, {B(int32_t(1)), B(Vector4{1, 2, 3, 4})}, nullptr, byColumn, B(columns)},
                      // Row i: elements i, i + 4, i + 8, i + 12.
                      {"SetRow", byRow, {B(int32_t(2)), B(Vector4{1, 2, 3, 4})}, nullptr, byRow, B(rows)},
                      {"SetRow", B(Matrix4x4{}), {B(int32_t(4)), B(Vector4{})}, nullptr, nullptr, nullptr, kIndexError},
                      // (row, column): element row + column × 4.
                      {"set_Item(Int32,Int32,Single)",
                       byElement,
                       {B(int32_t(1)), B(int32_t(2)), B(6.0f)},
                       nullptr,
                       byElement,
                       B(element)},
                      {"set_Item(Int32,Int32,Single)",
                       B(Matrix4x4{}),
                       {B(int32_t(0)), B(int32_t(4)), B(1.0f)},
                       nullptr,
                       nullptr,
                       nullptr,
                       kIndexError},
                      {"ToString()",
                       B(Matrix4x4::Matrix4x4Identity()),
                       {},
                       Text("1.00000\t0.00000\t0.00000\t0.00000\n0.00000\t1.00000\t0.00000\t0.00000\n0.00000\t0."
                            "00000\t1.00000\t0.00000\n0.00000\t0.00000\t0.00000\t1.00000\n")},
                      {"ToString(String)",
                       B(Matrix4x4::Matrix4x4Identity()),
                       {Text("F1")},
                       Text("1.0\t0.0\t0.0\t0.0\n0.0\t1.0\t0.0\t0.0\n0.0\t0.0\t1.0\t0.0\n0.0\t0.0\t0.0\t1.0\n")},
                  });

    // The engine's kernels behind the static forms: element (row, column) is
    // m[row + 4 column].
    Matrix4x4 tilted{}, transposed{};
    // Element (1, 0) is m[1]; transposed it becomes (0, 1), which is m[0 + 4 × 1] = m[4]. A single
    // element off the diagonal is enough to tell a transpose from a plain copy.
    tilted.m[1] = 5, transposed.m[4] = 5;
    Matrix4x4 ortho{};
    // The box runs from -1 to 1 in x and y and from 0 to 2 in depth. So m[0] and m[5] are 2 / 2 =
    // 1, m[10] is -2 / (2 - 0) = -1 and m[14] is -(2 + 0) / (2 - 0) = -1.
    ortho.m[0] = 1, ortho.m[5] = 1, ortho.m[10] = -1, ortho.m[14] = -1, ortho.m[15] = 1;
    // -(left + right) / (right - left) of a centred box is -0.
    ortho.m[12] = -0.0f, ortho.m[13] = -0.0f;
    Matrix4x4 placed{};
    // An identity basis with the position in the last column, elements 12 to 14. Both LookAt rows
    // expect this matrix, as they look from (1, 2, 3).
    placed.m[0] = placed.m[5] = placed.m[10] = placed.m[15] = 1;
    placed.m[12] = 1, placed.m[13] = 2, placed.m[14] = 3;
    ExpectResults("DazazEngine.Matrix4x4",
                  {
                      {"Transpose", nullptr, {B(tilted)}, B(transposed)},
                      {"get_transpose", B(tilted), {}, B(transposed)},
                      {"Ortho", nullptr, {B(-1.0f), B(1.0f), B(-1.0f), B(1.0f), B(0.0f), B(2.0f)}, B(ortho)},
                      // Looking down +z with y up: no turn, placed at from.
                      {"LookAt", nullptr, {B(Vector3{1, 2, 3}), B(Vector3{1, 2, 4}), B(Vector3{0, 1, 0})}, B(placed)},
                      // No direction: the identity basis.
                      {"LookAt", nullptr, {B(Vector3{1, 2, 3}), B(Vector3{1, 2, 3}), B(Vector3{0, 1, 0})}, B(placed)},
                  });

    Ro2DedObject* rect = B(Rect{});
    ExpectResults("DazazEngine.Rect",
                  {
                      {"get_zero", nullptr, {}, B(Rect{0, 0, 0, 0})},
                      {"Set", rect, {B(1.0f), B(2.0f), B(3.0f), B(4.0f)}, nullptr, rect, B(Rect{1, 2, 3, 4})},
                  });

    // The new direction (0, 3, 0) has to arrive as (0, 1, 0), while the origin must come through
    // unchanged.
    Ro2DedObject* ray = B(Ray{{1, 2, 3}, {0, 0, 1}});
    ExpectResults("DazazEngine.Ray",
                  {
                      // The direction is kept normalised.
                      {"set_direction", ray, {B(Vector3{0, 3, 0})}, nullptr, ray, B(Ray{{1, 2, 3}, {0, 1, 0}})},
                      {"ToString(String)",
                       B(Ray{{1, 2, 3}, {0, 0, 1}}),
                       {Text("F2")},
                       Text("Origin: (1.00, 2.00, 3.00), Dir: (0.00, 0.00, 1.00)")},
                  });
    Ro2DedObject* ray2D = B(Ray2D{{1, 2}, {1, 0}});
    // GetPoint goes along the unit direction, so its argument is a distance: (1, 2) + 3 × (0, -1)
    // = (1, -1). Both text forms agree because one decimal is also what ToString() uses without a
    // format.
    ExpectResults(
        "DazazEngine.Ray2D",
        {
            {"set_direction", ray2D, {B(Vector2{0, -4})}, nullptr, ray2D, B(Ray2D{{1, 2}, {0, -1}})},
            {"get_direction", B(Ray2D{{1, 2}, {0, -1}}), {}, B(Vector2{0, -1})},
            {"GetPoint", B(Ray2D{{1, 2}, {0, -1}}), {B(3.0f)}, B(Vector2{1, -1})},
            {"ToString(String)", B(Ray2D{{1, 2}, {0, -1}}), {Text("F1")}, Text("Origin: (1.0, 2.0), Dir: (0.0, -1.0)")},
            {"ToString()", B(Ray2D{{1, 2}, {0, -1}}), {}, Text("Origin: (1.0, 2.0), Dir: (0.0, -1.0)")},
        });

    Plane expected{};
    // The expected plane comes from the engine's own construction, so the row below shows only
    // that the scripted member agrees with it. The checks after the table tie that result to known
    // numbers.
    expected.PlaneConstructFromPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    Ro2DedObject* plane = B(Plane{});
    ExpectResults("DazazEngine.Plane", {
                                           {"SetThreePoints",
                                            plane,
                                            {B(Vector3{0, 0, 0}), B(Vector3{1, 0, 0}), B(Vector3{0, 1, 0})},
                                            nullptr,
                                            plane,
                                            B(expected)},
                                       });
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), which fixes the side the
    // normal faces for this order of points. Swapping two points would turn it round.
    EXPECT_EQ(1.0f, expected.m_Normal.z);
    // The plane goes through the origin, so its distance is 0. This comparison accepts -0 as well.
    EXPECT_EQ(0.0f, expected.m_Distance);
}

// Takes half sizes, not full ones: Box({0, 0, 5}, {1, 1, 1}) spans 4 to 6 in z. It stores the
// fields directly, so negative extents go in as given, which some expected values below need.
Bounds Box(Vector3 center, Vector3 extents)
{
    Bounds box{};
    box.m_Center = center;
    box.m_Extents = extents;
    return box;
}

// A ray a script constructs keeps its direction at unit length, as one the
// engine makes; a curve key keeps what it is given.
TEST_F(MathMemberTables, RaysConstructedThroughTheClassRecordNormalizeTheirDirection)
{
    // Runs a constructor on an existing box, as its receiver. The lambda returns nothing because
    // the ASSERT macros need a void function; a failed one leaves the lambda only, and the test
    // carries on with the box as it was.
    const auto construct = [](const char* className, Ro2DedObject* box, std::vector<Ro2DedObject*> arguments)
    {
        RuntimeClass* klass = managed_member_table::ClassNamed(className);
        ASSERT_NE(nullptr, klass);
        const ro2ded::MethodInfo* constructor = nullptr;
        // Matches by name and number of parameters, not by their types. Should two constructors
        // take the same number, the later one in the class record is used.
        for (const ro2ded::MethodInfo* method : klass->methods)
            if (strcmp(method->name, ".ctor") == 0 && method->parameterCount == arguments.size())
                constructor = method;
        ASSERT_NE(nullptr, constructor);
        std::string raised;
        managed_member_table::Call(constructor, box, &raised, arguments);
        // An empty string means that the call raised nothing; without this check an exception
        // would show up only as wrong field values.
        EXPECT_EQ("", raised);
    };
    Ro2DedObject* ray = B(Ray{});
    construct("DazazEngine.Ray", ray, {B(Vector3{1, 2, 3}), B(Vector3{0, 0, 5})});
    const Ray made = ro2ded::Unbox<Ray>(ray);
    EXPECT_EQ(1.0f, made.m_Origin.x);
    // (0, 0, 5) has the length 5, so z must come out as 1. A constructor that just stored its
    // arguments would leave 5.
    EXPECT_EQ(1.0f, made.m_Direction.z);
    Ro2DedObject* ray2D = B(Ray2D{});
    construct("DazazEngine.Ray2D", ray2D, {B(Vector2{1, 2}), B(Vector2{0, -4})});
    const Ray2D made2D = ro2ded::Unbox<Ray2D>(ray2D);
    EXPECT_EQ(2.0f, made2D.m_Origin.y);
    EXPECT_EQ(-1.0f, made2D.m_Direction.y);
    // A curve key keeps its four numbers as given.
    Ro2DedObject* key = B(DazazEngine::Keyframe{});
    // Four different numbers, one of them negative, so that swapped parameters or a lost sign show
    // up in the checks below.
    construct("DazazEngine.Keyframe", key, {B(1.0f), B(2.0f), B(-3.0f), B(4.0f)});
    const DazazEngine::Keyframe k = ro2ded::Unbox<DazazEngine::Keyframe>(key);
    EXPECT_EQ(1.0f, k.m_Time);
    EXPECT_EQ(2.0f, k.m_Value);
    EXPECT_EQ(-3.0f, k.m_InTangent);
    EXPECT_EQ(4.0f, k.m_OutTangent);
}

TEST_F(MathMemberTables, Bounds)
{
    // One box for each member that changes its receiver. Most start as the same cube from -1 to 1,
    // so each row's result can be worked out without regard to the others.
    Ro2DedObject* sized = B(Box({1, 1, 1}, {0, 0, 0}));
    Ro2DedObject* minAboveMax = B(Box({0, 0, 0}, {1, 1, 1}));
    Ro2DedObject* shrunk = B(Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}));
    Ro2DedObject* grown = B(Box({0, 0, 0}, {1, 1, 1}));
    Ro2DedObject* taken = B(Box({0, 0, 0}, {1, 1, 1}));
    Ro2DedObject* both = B(Box({0, 0, 0}, {1, 1, 1}));
    // Receives the distance that IntersectRay writes through its by-reference argument; the row
    // expects 4 in it afterwards.
    Ro2DedObject* distance = B(0.0f);
    Ro2DedObject* grownToMax = B(Box({0, 0, 0}, {1, 1, 1}));
    // Both rays start at the origin. The one along +z meets the box ahead at its near face, z = 4;
    // the one along +y never gets to it.
    const Ray along{{0, 0, 0}, {0, 0, 1}}, across{{0, 0, 0}, {0, 1, 0}};
    const Bounds ahead = Box({0, 0, 5}, {1, 1, 1});
    // The setters work through min and max. set_min to (3, 1, 1) keeps the old max (1, 1, 1), so
    // the centre is (2, 1, 1) and the extents (-1, 0, 0). Expand adds half its argument to the
    // extents: 0.5 - 2 / 2 = -0.5. Encapsulating the point (3, 0, 0) makes x run from -1 to 3,
    // hence centre 1 and extent 2. SqrDistance from the origin sees a gap of 4 in z only, so 16.
    // The hash shift is done unsigned because its result sets the sign bit of the int32_t.
    ExpectResults(
        "DazazEngine.Bounds",
        {
            {"get_center", B(ahead), {}, B(Vector3{0, 0, 5})},
            {"get_extents", B(ahead), {}, B(Vector3{1, 1, 1})},
            {"get_size", B(ahead), {}, B(Vector3{2, 2, 2})},
            {"get_min", B(ahead), {}, B(Vector3{-1, -1, 4})},
            {"get_max", B(ahead), {}, B(Vector3{1, 1, 6})},
            // Size sets the extents and leaves the centre.
            {"set_size", sized, {B(Vector3{2, 4, 6})}, nullptr, sized, B(Box({1, 1, 1}, {1, 2, 3}))},
            // Min above max: negative extents, nothing swapped.
            {"set_min", minAboveMax, {B(Vector3{3, 1, 1})}, nullptr, minAboveMax, B(Box({2, 1, 1}, {-1, 0, 0}))},
            {"Expand(Single)", shrunk, {B(-2.0f)}, nullptr, shrunk, B(Box({0, 0, 0}, {-0.5f, -0.5f, -0.5f}))},
            {"Expand(Vector3)", grown, {B(Vector3{2, 0, 4})}, nullptr, grown, B(Box({0, 0, 0}, {2, 1, 3}))},
            {"Encapsulate(Vector3)", taken, {B(Vector3{3, 0, 0})}, nullptr, taken, B(Box({1, 0, 0}, {2, 1, 1}))},
            {"Encapsulate(Bounds)", both, {B(Box({4, 0, 0}, {1, 1, 1}))}, nullptr, both, B(Box({2, 0, 0}, {3, 1, 1}))},
            // Touching on one face counts.
            {"Intersects", B(Box({0, 0, 0}, {1, 1, 1})), {B(Box({2, 0, 0}, {1, 1, 1}))}, B(true)},
            {"Intersects", B(Box({0, 0, 0}, {1, 1, 1})), {B(Box({2.5f, 0, 0}, {1, 1, 1}))}, B(false)},
            {"Contains", B(ahead), {B(Vector3{1, 1, 6})}, B(true)},
            {"Contains", B(ahead), {B(Vector3{0, 0, 0})}, B(false)},
            {"SqrDistance", B(ahead), {B(Vector3{0, 0, 0})}, B(16.0f)},
            {"ClosestPoint", B(ahead), {B(Vector3{3, 0, 0})}, B(Vector3{1, 0, 4})},
            {"IntersectRay(Ray)", B(ahead), {B(along)}, B(true)},
            {"IntersectRay(Ray)", B(ahead), {B(across)}, B(false)},
            {"IntersectRay(Ray,Single&)", B(ahead), {B(along), distance}, B(true), distance, B(4.0f)},
            {"op_Equality", nullptr, {B(ahead), B(Box({0, 0, 5}, {1, 1, 1}))}, B(true)},
            {"op_Inequality", nullptr, {B(ahead), B(Box({0, 0, 5}, {1, 1, 2}))}, B(true)},
            {"ToString()", B(ahead), {}, Text("Center: (0.0, 0.0, 5.0), Extents: (1.0, 1.0, 1.0)")},
            {"ToString(String)",
             B(ahead),
             {Text("F2")},
             Text("Center: (0.00, 0.00, 5.00), Extents: (1.00, 1.00, 1.00)")},
            // From the old min to the new max.
            {"set_max", grownToMax, {B(Vector3{3, 1, 1})}, nullptr, grownToMax, B(Box({1, 0, 0}, {2, 1, 1}))},
            {"Equals", B(ahead), {B(Box({0, 0, 5}, {1, 1, 1}))}, B(true)},
            {"Equals", B(ahead), {B(Box({0, 0, 5}, {1, 1, 2}))}, B(false)},
            {"Equals", B(ahead), {B(Vector3{0, 0, 5})}, B(false)},
            // The centre's hash, then the extents' shifted by two.
            {"GetHashCode", B(Box({0, 0, 0}, {1, 0, 0})), {}, B(int32_t(0x3F800000u << 2))},
        });
}

TEST_F(MathMemberTables, ColorAndColor32)
{
    // The components are 1 to 4, so a read at index 2 must give 3. The write goes to index 3 and
    // does not affect that read, and index 4 must raise.
    Ro2DedObject* item = B(Color{1, 2, 3, 4});
    // The three outputs of RGBToHSV start at 9, a value the grey row doesn't expect from any of
    // them, so an output left unwritten fails its check.
    Ro2DedObject* h = B(9.0f);
    Ro2DedObject* s = B(9.0f);
    Ro2DedObject* v = B(9.0f);
    // Hue -0.1 takes the sector before the first: i = -1.
    const float f = -0.1f * 6.0f;
    // floor rounds down, not towards zero: f is about -0.6, its floor -1 and the fraction 0.4.
    // Truncation would give 0 and a fraction of -0.6.
    const float frac = f - std::floor(f);
    // The falling channel of that sector, about 1 - 0.4 = 0.6 at full value and saturation. The
    // row expects it in blue, between full red and no green.
    const float q = 1.0f * (1.0f - frac * 1.0f);
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    // With HDR off, hue 0.5, saturation 0.5 and value 2 give (1, 2, 2) before the limit and white
    // after it, whereas the zero-saturation row keeps its 2s. The greyscale weights are summed in
    // the test as floats, not written as 1, so that the rounding matches; the alpha of 0 in that
    // row plays no part. Equals against a Vector4 with the same four floats must be false,
    // although the two types convert into each other.
    ExpectResults(
        "DazazEngine.Color",
        {
            {"op_Addition", nullptr, {B(Color{1, 2, 3, 4}), B(Color{1, 1, 1, 1})}, B(Color{2, 3, 4, 5})},
            {"op_Subtraction", nullptr, {B(Color{1, 2, 3, 4}), B(Color{1, 1, 1, 1})}, B(Color{0, 1, 2, 3})},
            {"op_Multiply(Color,Color)",
             nullptr,
             {B(Color{1, 2, 3, 4}), B(Color{2, 2, 2, 0.5f})},
             B(Color{2, 4, 6, 2})},
            {"op_Multiply(Color,Single)", nullptr, {B(Color{1, 2, 3, 4}), B(2.0f)}, B(Color{2, 4, 6, 8})},
            {"op_Multiply(Single,Color)", nullptr, {B(2.0f), B(Color{1, 2, 3, 4})}, B(Color{2, 4, 6, 8})},
            {"op_Division", nullptr, {B(Color{1, 2, 3, 4}), B(2.0f)}, B(Color{0.5f, 1, 1.5f, 2})},
            // The Vector4 equality: closer than its threshold is equal.
            {"op_Equality", nullptr, {B(Color{0, 0, 0, 0}), B(Color{7e-6f, 0, 0, 0})}, B(true)},
            {"op_Inequality", nullptr, {B(Color{0, 0, 0, 0}), B(Color{1e-5f, 0, 0, 0})}, B(true)},
            {"op_Implicit(Color)", nullptr, {B(Color{1, 2, 3, 4})}, B(Vector4{1, 2, 3, 4})},
            {"op_Implicit(Vector4)", nullptr, {B(Vector4{1, 2, 3, 4})}, B(Color{1, 2, 3, 4})},
            {"Lerp", nullptr, {B(Color{0, 0, 0, 0}), B(Color{1, 2, 3, 4}), B(2.0f)}, B(Color{1, 2, 3, 4})},
            {"LerpUnclamped", nullptr, {B(Color{0, 0, 0, 0}), B(Color{1, 2, 3, 4}), B(2.0f)}, B(Color{2, 4, 6, 8})},
            {"get_red", nullptr, {}, B(Color{1, 0, 0, 1})},
            {"get_green", nullptr, {}, B(Color{0, 1, 0, 1})},
            {"get_blue", nullptr, {}, B(Color{0, 0, 1, 1})},
            {"get_white", nullptr, {}, B(Color{1, 1, 1, 1})},
            {"get_black", nullptr, {}, B(Color{0, 0, 0, 1})},
            {"get_clear", nullptr, {}, B(Color{0, 0, 0, 0})},
            {"get_yellow", nullptr, {}, B(Color{1, 0.92156863f, 0.015686275f, 1})},
            {"get_cyan", nullptr, {}, B(Color{0, 1, 1, 1})},
            {"get_magenta", nullptr, {}, B(Color{1, 0, 1, 1})},
            {"get_gray", nullptr, {}, B(grey)},
            {"get_grey", nullptr, {}, B(grey)},
            {"get_grayscale", B(Color{1, 1, 1, 0}), {}, B(0.299f * 1 + 0.587f * 1 + 0.114f * 1)},
            // Alpha is not a colour component.
            {"get_maxColorComponent", B(Color{0.2f, 0.9f, 0.5f, 5}), {}, B(0.9f)},
            {"get_Item", item, {B(int32_t(2))}, B(3.0f)},
            {"get_Item", item, {B(int32_t(4))}, nullptr, nullptr, nullptr, kIndexError},
            {"set_Item", item, {B(int32_t(3)), B(0.5f)}, nullptr, item, B(Color{1, 2, 3, 0.5f})},
            // Ties go to red: no hue, no saturation.
            {"RGBToHSV", nullptr, {B(grey), h, s, v}, nullptr, v, B(0.5f)},
            {"HSVToRGB(Single,Single,Single)", nullptr, {B(1.0f), B(1.0f), B(1.0f)}, B(Color{1, 0, 0, 1})},
            {"HSVToRGB(Single,Single,Single)", nullptr, {B(-0.1f), B(1.0f), B(1.0f)}, B(Color{1, 0, q, 1})},
            // The grey path is not clamped even without HDR.
            {"HSVToRGB(Single,Single,Single,Boolean)",
             nullptr,
             {B(0.0f), B(0.0f), B(2.0f), B(false)},
             B(Color{2, 2, 2, 1})},
            {"HSVToRGB(Single,Single,Single,Boolean)",
             nullptr,
             {B(0.5f), B(0.5f), B(2.0f), B(false)},
             B(Color{1, 1, 1, 1})},
            {"Equals", B(Color{1, 2, 3, 4}), {B(Vector4{1, 2, 3, 4})}, B(false)},
            {"Equals", B(Color{1, 2, 3, 4}), {B(Color{1, 2, 3, 4})}, B(true)},
            {"GetHashCode", B(Color{1, 0, 0, 0}), {}, B(int32_t(0x3F800000))},
            {"ToString()", B(Color{1, 0.5f, 0, 1}), {}, Text("RGBA(1.000, 0.500, 0.000, 1.000)")},
            {"ToString(String)", B(Color{1, 0.5f, 0, 1}), {Text("F1")}, Text("RGBA(1.0, 0.5, 0.0, 1.0)")},
        });
    // A row can watch only one object, and the RGBToHSV row watches v. Hue and saturation are
    // therefore compared here, after the table has made the call.
    EXPECT_TRUE(managed_member_table::SameValue(B(0.0f), h));
    EXPECT_TRUE(managed_member_table::SameValue(B(0.0f), s));

    // Truncation shows at the halves: 0.5 × 255 = 127.5 becomes 127, not 128. In the first row 1.2
    // and -0.5 are clamped to 1 and 0 before scaling. The unclamped row reaches 100 × 3 = 300,
    // whose low eight bits are 300 - 256 = 44. The format applies to each channel as an integer,
    // so D3 pads 1 to 001.
    ExpectResults("DazazEngine.Color32",
                  {
                      // Clamped, times 255, truncated.
                      {"op_Implicit(Color)", nullptr, {B(Color{1.2f, -0.5f, 0.5f, 1})}, B(Color32{255, 0, 127, 255})},
                      {"op_Implicit(Color32)", nullptr, {B(Color32{255, 0, 51, 255})}, B(Color{1, 0, 51 / 255.0f, 1})},
                      {"Lerp",
                       nullptr,
                       {B(Color32{0, 0, 0, 0}), B(Color32{255, 255, 255, 255}), B(0.5f)},
                       B(Color32{127, 127, 127, 127})},
                      // Unclamped: the low eight bits of the truncated value.
                      {"LerpUnclamped",
                       nullptr,
                       {B(Color32{0, 0, 0, 0}), B(Color32{100, 100, 100, 100}), B(3.0f)},
                       B(Color32{44, 44, 44, 44})},
                      {"ToString()", B(Color32{1, 2, 3, 255}), {}, Text("RGBA(1, 2, 3, 255)")},
                      {"ToString(String)", B(Color32{1, 2, 3, 255}), {Text("D3")}, Text("RGBA(001, 002, 003, 255)")},
                  });

    // The constructors: all four channels, or three with alpha 1.
    RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.Color");
    // Counts the constructors the loop finds. Without the count a class record with no
    // constructors would pass, as the checks in the loop would never run.
    int constructors = 0;
    for (const ro2ded::MethodInfo* method : klass->methods)
    {
        if (strcmp(method->name, ".ctor") != 0)
            continue;
        ++constructors;
        Ro2DedObject* made = B(Color{});
        std::vector<Ro2DedObject*> channels{B(0.25f), B(0.5f), B(0.75f), B(0.125f)};
        // Cuts the list to the constructor's own number of parameters. For the three-channel form
        // this drops the 0.125, so an alpha of 1 can only come from the constructor.
        channels.resize(method->parameterCount);
        std::string raised;
        managed_member_table::Call(method, made, &raised, channels);
        EXPECT_EQ("", raised);
        // The channel values are all different and exact in binary, so a swapped channel shows and
        // rounding plays no part. The parameter count is printed on failure to tell which
        // constructor it was.
        EXPECT_TRUE(managed_member_table::SameValue(
            B(Color{0.25f, 0.5f, 0.75f, method->parameterCount == 4 ? 0.125f : 1.0f}), made))
            << int(method->parameterCount);
    }
    EXPECT_EQ(2, constructors);
}

// The frame's delta time the shorter damping forms read: a test's value.
float QuarterSecond()
{
    // Has to equal the 0.25f that the Mathf test passes to the full damping forms; otherwise the
    // two sides would describe steps of different length.
    return 0.25f;
}

// Interpolations without the clamp go past their ends, and the random point
// in the unit circle stays inside it, as scripts call them.
TEST_F(MathMemberTables, UnclampedInterpolationsGoPastTheirEndsAndCirclePointsStayInside)
{
    // Calls a static member, hence the null receiver, and hands back the boxed result. It checks
    // with EXPECT because ASSERT can't be used in a function that returns a value; after a raised
    // exception the caller still goes on to unbox the result.
    const auto call = [](const char* className, const char* member, std::vector<Ro2DedObject*> arguments)
    {
        RuntimeClass* klass = managed_member_table::ClassNamed(className);
        std::string raised;
        Ro2DedObject* result =
            managed_member_table::Call(managed_member_table::FindMember(klass, member), nullptr, &raised, arguments);
        EXPECT_EQ("", raised) << member;
        return result;
    };
    // A quarter turn from x to y, twice over: half a turn, to -x.
    const Vector3 past = ro2ded::Unbox<Vector3>(
        call("DazazEngine.Vector3", "SlerpUnclamped", {B(Vector3{1, 0, 0}), B(Vector3{0, 1, 0}), B(2.0f)}));
    // Near, not equal: the path goes through angles and trigonometry, so y may come out as a tiny
    // number instead of 0. A clamped version would stop at (0, 1, 0) and fail both checks.
    EXPECT_NEAR(-1.0f, past.x, 1e-5f);
    EXPECT_NEAR(0.0f, past.y, 1e-5f);
    // From the identity towards a half turn about z, twice over, normalized.
    const Quaternion q = ro2ded::Unbox<Quaternion>(call(
        "DazazEngine.Quaternion", "LerpUnclamped", {B(Quaternion{0, 0, 0, 1}), B(Quaternion{0, 0, 1, 0}), B(2.0f)}));
    // Before normalising, a + 2(b - a) is (0, 0, 2, -1), whose length is √5. With t clamped to 1
    // the result would be (0, 0, 1, 0), so the negative w shows that the end was passed.
    EXPECT_NEAR(2.0f / std::sqrt(5.0f), q.z, 1e-6f);
    EXPECT_NEAR(-1.0f / std::sqrt(5.0f), q.w, 1e-6f);
    int distinct = 0;
    // Lies outside the unit circle, so the first point drawn always counts as different from it.
    Vector2 previous{2, 2};
    for (int i = 0; i < 64; ++i)
    {
        const Vector2 p = ro2ded::Unbox<Vector2>(call("DazazEngine.Random", "get_insideUnitCircle", {}));
        // Compares the squared length with the squared radius, which is 1, and lets points on the
        // rim pass.
        EXPECT_LE(p.x * p.x + p.y * p.y, 1.0f);
        // Compares with the point just before, not with all earlier ones: it detects a generator
        // that is stuck, not one that repeats in a longer cycle.
        distinct += (p.x != previous.x || p.y != previous.y) ? 1 : 0;
        previous = p;
    }
    // Of 64 draws at least 61 must differ from the one before. The slack tolerates a few chance
    // repeats, while a constant result would count once.
    EXPECT_GT(distinct, 60);
}

TEST_F(MathMemberTables, Hash128AndPropertyName)
{
    using DazazEngine::Hash128;
    using DazazEngine::PropertyName;
    // The unequal pair differs in its last number only, so a comparison that stopped after the
    // first three would fail.
    ExpectResults("DazazEngine.Hash128",
                  {
                      {"op_Inequality", nullptr, {B(Hash128{1, 2, 3, 4}), B(Hash128{1, 2, 3, 5})}, B(true)},
                      {"op_Inequality", nullptr, {B(Hash128{1, 2, 3, 4}), B(Hash128{1, 2, 3, 4})}, B(false)},
                  });
    // Both operands are built straight from ids, so inequality is checked on the number itself.
    // The negative id shows that the text keeps its sign.
    ExpectResults("DazazEngine.PropertyName",
                  {
                      {"op_Inequality", nullptr, {B(PropertyName{1}), B(PropertyName{2})}, B(true)},
                      {"op_Inequality", nullptr, {B(PropertyName{2}), B(PropertyName{2})}, B(false)},
                      // The id is the hash and the text.
                      {"GetHashCode", B(PropertyName{7}), {}, B(int32_t(7))},
                      {"ToString", B(PropertyName{-7}), {}, Text("-7")},
                  });
}

TEST_F(MathMemberTables, Mathf)
{
    // The functions from Tan to Log10 are expected as Wide gives them. Ceil and Floor use -1.5
    // because rounding up and rounding towards zero differ from rounding down only below zero: -1
    // and -2. The interpolation row gives (3 - 1) × 1.5 + 1 = 4, past its end of 3.
    ExpectResults("DazazEngine.Mathf",
                  {
                      {"Tan", nullptr, {B(0.7f)}, B(Wide(std::tan, 0.7f))},
                      {"Asin", nullptr, {B(0.3f)}, B(Wide(std::asin, 0.3f))},
                      {"Acos", nullptr, {B(0.3f)}, B(Wide(std::acos, 0.3f))},
                      {"Atan", nullptr, {B(2.5f)}, B(Wide(std::atan, 2.5f))},
                      {"Exp", nullptr, {B(1.5f)}, B(Wide(std::exp, 1.5f))},
                      {"Log(Single)", nullptr, {B(7.0f)}, B(Wide(std::log, 7.0f))},
                      {"Log10", nullptr, {B(250.0f)}, B(Wide(std::log10, 250.0f))},
                      {"Sqrt", nullptr, {B(2.0f)}, B(std::sqrt(2.0f))},
                      {"Max(Int32,Int32)", nullptr, {B(int32_t(-3)), B(int32_t(2))}, B(int32_t(2))},
                      {"Ceil", nullptr, {B(-1.5f)}, B(-1.0f)},
                      {"Floor", nullptr, {B(-1.5f)}, B(-2.0f)},
                      // (b − a) × t + a, t not clamped.
                      {"LerpUnclamped", nullptr, {B(1.0f), B(3.0f), B(1.5f)}, B((3.0f - 1.0f) * 1.5f + 1.0f)},
                  });

    // The shorter damping forms take the frame's delta time (and an endless
    // speed): the same as the full form with those.
    InternalCallStandIn deltaTime{"DazazEngine.Time::get_deltaTime", &QuarterSecond};
    const float inf = std::numeric_limits<float>::infinity();
    // Names the three overloads of one damping function. The full one serves as a label and to
    // choose which engine function to call directly; the frame and unlimited ones are looked up
    // and called as scripts call them.
    struct Form
    {
        const char* full;
        const char* frame;
        const char* unlimited;
        float current, target;
    };
    // The second set goes from 350 to 10, which are 20 degrees apart across the wrap at 360 but
    // 340 apart as plain numbers. That makes the angle form distinguishable from the plain one.
    const Form forms[] = {
        {"SpringDamp(Single,Single,Single&,Single,Single,Single)", "SpringDamp(Single,Single,Single&,Single,Single)",
         "SpringDamp(Single,Single,Single&,Single)", 0.0f, 10.0f},
        {"SpringDampDegrees(Single,Single,Single&,Single,Single,Single)",
         "SpringDampDegrees(Single,Single,Single&,Single,Single)", "SpringDampDegrees(Single,Single,Single&,Single)",
         350.0f, 10.0f},
    };
    for (const Form& form : forms)
    {
        // Adds the overload's name to any failure in this pass, as both passes run the same
        // checks.
        SCOPED_TRACE(form.full);
        // Goes in and comes out by reference. It starts at 1, the same as the boxes handed to the
        // shorter forms further down.
        float velocity = 1.0f;
        const bool degrees = std::string(form.full).find("Degrees") != std::string::npos;
        const float limited =
            degrees ? DazazEngine::Mathf::MathfSpringDampDegrees(form.current, form.target, velocity, 0.5f, 3.0f, 0.25f)
                    : DazazEngine::Mathf::MathfSpringDamp(form.current, form.target, velocity, 0.5f, 3.0f, 0.25f);
        // Kept before velocity is reset for the second call, which overwrites it.
        const float limitedVelocity = velocity;
        // Without this reset the unlimited call would start from the velocity the limited one left
        // behind, and its result would not match a scripted call starting at 1.
        velocity = 1.0f;
        const float endless =
            degrees ? DazazEngine::Mathf::MathfSpringDampDegrees(form.current, form.target, velocity, 0.5f, inf, 0.25f)
                    : DazazEngine::Mathf::MathfSpringDamp(form.current, form.target, velocity, 0.5f, inf, 0.25f);
        const float endlessVelocity = velocity;
        // Two boxes, because each call writes its new velocity into the one it gets. With a shared
        // box the second call would start from the first one's result.
        Ro2DedObject* frameVelocity = B(1.0f);
        Ro2DedObject* unlimitedVelocity = B(1.0f);
        // The frame form is given the speed limit of 3 and must match the limited result; the
        // unlimited form gets no limit and must match the endless one. Neither is passed a time
        // step, so both depend on the delta time set up before the loop.
        ExpectResults("DazazEngine.Mathf", {
                                               {form.frame,
                                                nullptr,
                                                {B(form.current), B(form.target), frameVelocity, B(0.5f), B(3.0f)},
                                                B(limited),
                                                frameVelocity,
                                                B(limitedVelocity)},
                                               {form.unlimited,
                                                nullptr,
                                                {B(form.current), B(form.target), unlimitedVelocity, B(0.5f)},
                                                B(endless),
                                                unlimitedVelocity,
                                                B(endlessVelocity)},
                                           });
        // Makes sure the speed limit mattered. It allows a distance of 3 × 0.5 = 1.5, while the
        // targets are 10 and 20 degrees away. If both results were equal, the rows above could not
        // tell whether each shorter form used the right speed.
        EXPECT_NE(limited, endless);
    }
}
} // namespace math_member_table_tests
