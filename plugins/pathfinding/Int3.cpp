/*
 * Implements the arithmetic, text and equality of the integer vectors Int3 and Int2 and registers
 * both with the class builder. Results computed in floating point and stored back as integers pass
 * through RoundHalfEvenToInt, so ties and out-of-range values behave alike in conversion, scaling
 * and cost lengths. Purely integer work either wraps through the Wrap helpers or widens to 64 bits
 * first. Values are passed by copy, and the only shared state is the constant rotation table built
 * on first use.
 */
#include "plugins/pathfinding/Int3.h"

#include <cmath>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEvenToInt(double v)
{
    // nearbyint rounds half to even in the default rounding mode.
    const double r = std::nearbyint(v);
    // Written as a negated range test because comparisons with NaN are false, so NaN takes this
    // branch too. Testing after rounding also catches 2147483647.5, which rounds up to 2147483648
    // and would not fit the cast.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

Int3 Int3::FromVector3(DazazEngine::Vector3 v)
{
    // Each product is stored as a float before it is widened to double, so it is rounded to float
    // precision first and to an integer second. For example, 0.0625 becomes 62.5 and then 62,
    // while 0.1875 becomes 187.5 and then 188.
    const float px = v.x * kFloatPrecision;
    const float py = v.y * kFloatPrecision;
    const float pz = v.z * kFloatPrecision;
    return {RoundHalfEvenToInt(px), RoundHalfEvenToInt(py), RoundHalfEvenToInt(pz)};
}

Int3 Int3::MultiplyFloat(Int3 a, float f)
{
    // The component becomes a float first, which holds integers exactly only up to 16777216:
    // 16777217 times 1.0f comes back as 16777216.
    const float px = static_cast<float>(a.x) * f;
    const float py = static_cast<float>(a.y) * f;
    const float pz = static_cast<float>(a.z) * f;
    return {RoundHalfEvenToInt(px), RoundHalfEvenToInt(py), RoundHalfEvenToInt(pz)};
}

Int3 Int3::MultiplyDouble(Int3 a, double d)
{
    // A double holds every int32 exactly, so 16777217 times 1.0 stays 16777217 here, unlike in
    // MultiplyFloat.
    return {RoundHalfEvenToInt(static_cast<double>(a.x) * d), RoundHalfEvenToInt(static_cast<double>(a.y) * d),
            RoundHalfEvenToInt(static_cast<double>(a.z) * d)};
}

Int3 Int3::MultiplyVector3(Int3 a, DazazEngine::Vector3 v)
{
    const float px = static_cast<float>(a.x) * v.x;
    const float py = static_cast<float>(a.y) * v.y;
    const float pz = static_cast<float>(a.z) * v.z;
    return {RoundHalfEvenToInt(px), RoundHalfEvenToInt(py), RoundHalfEvenToInt(pz)};
}

Int3 Int3::DivideFloat(Int3 a, float f)
{
    // Dividing by zero does not trap: it yields an infinity, or NaN for a zero component, and the
    // rounding turns either into INT32_MIN.
    const float px = static_cast<float>(a.x) / f;
    const float py = static_cast<float>(a.y) / f;
    const float pz = static_cast<float>(a.z) / f;
    return {RoundHalfEvenToInt(px), RoundHalfEvenToInt(py), RoundHalfEvenToInt(pz)};
}

int32_t Int3::Dot(Int3 a, Int3 b)
{
    // Wraps at 32 bits: (50000, 0, 0) with itself gives -1794967296, where DotLong gives
    // 2500000000.
    return WrapAdd(WrapAdd(WrapMul(a.x, b.x), WrapMul(a.y, b.y)), WrapMul(a.z, b.z));
}

int64_t Int3::DotLong(Int3 a, Int3 b)
{
    // One factor is widened before each multiplication; widening the finished product would be too
    // late to keep its high bits.
    return static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.y) * b.y + static_cast<int64_t>(a.z) * b.z;
}

float Int3::Angle(Int3 a, Int3 b)
{
    const double d = static_cast<double>(Dot(a, b));
    const float ma = a.get_magnitude();
    const float mb = b.get_magnitude();
    // If either vector has zero length this is 0 / 0, a NaN that passes both clamps and is
    // returned as NaN.
    double c = d / (static_cast<double>(ma) * static_cast<double>(mb));
    // Rounding can push the cosine of parallel vectors slightly past 1 or -1, where acos has no
    // answer. The result is in radians.
    if (c < -1.0)
        c = -1.0;
    else if (c > 1.0)
        c = 1.0;
    return static_cast<float>(std::acos(c));
}

float Int3::get_magnitude() const
{
    // Squaring in double avoids int32 overflow, which starts at a component of 46341. The length
    // is in the vector's own fixed-point units: (3000, 0, 4000) gives 5000.
    const double dx = x, dy = y, dz = z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

int32_t Int3::get_costMagnitude() const
{
    // Rounds the length to a whole cost: (1000, 0, 1000) measures about 1414.21 and gives 1414.
    return RoundHalfEvenToInt(static_cast<double>(get_magnitude()));
}

float Int3::get_sqrMagnitude() const
{
    const double dx = x, dy = y, dz = z;
    // The float result keeps about seven digits; get_sqrMagnitudeLong computes in integers
    // instead.
    return static_cast<float>(dx * dx + dy * dy + dz * dz);
}

int64_t Int3::get_sqrMagnitudeLong() const
{
    return static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y + static_cast<int64_t>(z) * z;
}

// Texts shared by both vector types; only the opening differs.
const char* const kIntVectorSeparator = ", ";
const char* const kIntVectorClosing = ")";

System::String* Int3::ToString() const
{
    // The opening has a space after the bracket, so (1, 2, 3) reads "( 1, 2, 3)".
    std::string s = "( " + std::to_string(x) + kIntVectorSeparator + std::to_string(y) + kIntVectorSeparator +
                    std::to_string(z) + kIntVectorClosing;
    return System::String::New(s);
}

bool Int3::Equals(System::Object* o) const
{
    // The null test must precede the class read. The class must match exactly, since the cast
    // below reinterprets the boxed bytes as an Int3.
    if (o == nullptr || o->klass != ro2ded::ClassOf<Int3>())
        return false;
    return Equal(*this, *static_cast<const Int3*>(ro2ded::ValueData(o)));
}

int32_t Int3::GetHashCode() const
{
    // The products wrap at 32 bits, whereas Int3Hash multiplies in 64 bits, so the two hashes are
    // not interchangeable.
    return WrapMul(x, 73856093) ^ WrapMul(y, 19349663) ^ WrapMul(z, 83492791);
}

RotationTable RotationTable::Make()
{
    // Quarter turns counter-clockwise: identity, 90, 180, 270 degrees.
    return RotationTable{{1, 0, 0, 1, 0, 1, -1, 0, -1, 0, 0, -1, 0, -1, 1, 0}};
}

Int2 Int2::Rotate(Int2 v, int32_t r)
{
    static const RotationTable rotationTable = RotationTable::Make();
    const int32_t k = r % 4;
    if (k < 0)
        return v;
    // Each turn takes four entries. For r = 5, k is 1 and the matrix is (0, 1, -1, 0), so (1, 0)
    // becomes (0, -1). An r of -4 leaves remainder 0 and uses the identity.
    const int32_t* m = rotationTable.m + 4 * k;
    return {WrapAdd(WrapMul(m[0], v.x), WrapMul(m[1], v.y)), WrapAdd(WrapMul(m[2], v.x), WrapMul(m[3], v.y))};
}

System::String* Int2::ToString() const
{
    // Appended piece by piece: "(" + text is warned of by gcc 12 at -O2 as an
    // overlapping copy.
    std::string s(1, '(');
    s += std::to_string(x);
    s += kIntVectorSeparator;
    s += std::to_string(y);
    s += kIntVectorClosing;
    return System::String::New(s);
}

bool Int2::Equals(System::Object* o) const
{
    // A boxed Int3 fails the class test, even when its x and y match.
    if (o == nullptr || o->klass != ro2ded::ClassOf<Int2>())
        return false;
    return Equal(*this, *static_cast<const Int2*>(ro2ded::ValueData(o)));
}

void Int3::DefineClass(ro2ded::ClassBuilder<Int3>& c)
{
    // Overloads share one registered name, as the four op_Multiply entries do, and differ in their
    // parameter types.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "Int3")
        .Field("x", &Int3::x, ro2ded::kFieldPublic)
        .Field("y", &Int3::y, ro2ded::kFieldPublic)
        .Field("z", &Int3::z, ro2ded::kFieldPublic)
        .Constructor<int32_t, int32_t, int32_t>()
        .Constructor<DazazEngine::Vector3>()
        .Method("get_zero", &Int3::zero)
        .Method("op_Equality", &Int3::Equal)
        .Method("op_Inequality", &Int3::NotEqual)
        .Method("op_Addition", &Int3::Add)
        .Method("op_Subtraction", &Int3::Subtract)
        .Method("op_UnaryNegation", &Int3::Negate)
        .Method("op_Multiply", &Int3::MultiplyInt)
        .Method("op_Multiply", &Int3::MultiplyFloat)
        .Method("op_Multiply", &Int3::MultiplyDouble)
        .Method("op_Multiply", &Int3::MultiplyVector3)
        .Method("op_Division", &Int3::DivideFloat)
        .Method("op_Explicit", &Int3::FromVector3)
        .Method("op_Explicit", &Int3::ToVector3)
        .Method("get_Item", &Int3::get_Item)
        .Method("set_Item", &Int3::set_Item)
        .Method("Dot", &Int3::Dot)
        .Method("DotLong", &Int3::DotLong)
        .Method("Angle", &Int3::Angle)
        .Method("Normal2D", &Int3::Normal2D)
        .Method("get_magnitude", &Int3::get_magnitude)
        .Method("get_costMagnitude", &Int3::get_costMagnitude)
        .Method("get_worldMagnitude", &Int3::get_worldMagnitude)
        .Method("get_sqrMagnitude", &Int3::get_sqrMagnitude)
        .Method("get_sqrMagnitudeLong", &Int3::get_sqrMagnitudeLong)
        .Method("op_Implicit", &Int3::ToText)
        .Method("ToString", &Int3::ToString)
        .Method("Equals", &Int3::Equals)
        .Method("GetHashCode", &Int3::GetHashCode);
}

void Int2::DefineClass(ro2ded::ClassBuilder<Int2>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "Int2")
        .Field("x", &Int2::x, ro2ded::kFieldPublic)
        .Field("y", &Int2::y, ro2ded::kFieldPublic)
        .Constructor<int32_t, int32_t>()
        .Method("op_Addition", &Int2::Add)
        .Method("op_Subtraction", &Int2::Subtract)
        .Method("op_Equality", &Int2::Equal)
        .Method("op_Inequality", &Int2::NotEqual)
        .Method("get_sqrMagnitudeLong", &Int2::get_sqrMagnitudeLong)
        .Method("DotLong", &Int2::DotLong)
        .Method("Min", &Int2::Min)
        .Method("Max", &Int2::Max)
        .Method("FromInt3XZ", &Int2::FromInt3XZ)
        .Method("ToInt3XZ", &Int2::ToInt3XZ)
        .Method("Rotate", &Int2::Rotate)
        .Method("ToString", &Int2::ToString)
        .Method("Equals", &Int2::Equals)
        .Method("GetHashCode", &Int2::GetHashCode);
}
} // namespace Pathfinding
