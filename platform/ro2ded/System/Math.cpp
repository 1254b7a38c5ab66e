/*
 * Supplies the managed math functions on top of the C++ library, adding checks where the managed
 * result is an exception or a particular NaN rule. The functions keep no state, and DefineClass
 * registers overloads one by one.
 */
#include "platform/ro2ded/System/Math.h"

#include <cmath>
#include <limits>

#include "platform/ro2ded/ClassBuilder.h"

namespace System
{
int32_t Math::Abs(int32_t value)
{
    // -2147483648 has no positive counterpart in 32 bits, and negating it in C++ is undefined.
    if (value == std::numeric_limits<int32_t>::min())
        ro2ded::RaiseOverflowException("Negating the minimum value of a twos complement number is invalid.");
    return value < 0 ? -value : value;
}

double Math::Max(double a, double b)
{
    // Only a needs a test: if b is NaN, a > b is false and b is returned.
    if (std::isnan(a))
        return a;
    return a > b ? a : b;
}

int32_t Math::Sign(double value)
{
    // Both comparisons below are false for NaN, which would otherwise yield 0.
    if (std::isnan(value))
        ro2ded::RaiseArithmeticException("Function does not accept floating point Not-a-Number values.");
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

double Math::Floor(double value)
{
    return std::floor(value);
}

double Math::Truncate(double value)
{
    return std::trunc(value);
}

double Math::Round(double value)
{
    // Follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

double Math::Round(double value, int32_t digits)
{
    if (digits < 0 || digits > 15)
        ro2ded::RaiseArgumentOutOfRangeException("digits", "Rounding digits must be between 0 and 15, inclusive.");
    // Doubles this large have no fractional part, so scaling could only lose precision or
    // overflow. Infinity leaves here too.
    if (std::fabs(value) >= 1e16)
        return value;
    double power = std::pow(10.0, digits);
    double scaled = value * power;
    // For 1.25 with one digit, 12.5 rounds to the even 12 and gives 1.2.
    return std::nearbyint(scaled) / power;
}

double Math::Log(double value, double newBase)
{
    return std::log(value) / std::log(newBase);
}

double Math::Atan2(double y, double x)
{
    return std::atan2(y, x);
}

void Math::DefineClass(ro2ded::ClassBuilder<Math>& c)
{
    // The casts pick one overload each; a bare &Math::Max would be ambiguous.
    c.Name("mscorlib.dll", "System", "Math")
        .Abstract()
        .Sealed()
        .Method("Abs", static_cast<int32_t (*)(int32_t)>(&Math::Abs))
        .Method("Max", static_cast<int32_t (*)(int32_t, int32_t)>(&Math::Max))
        .Method("Max", static_cast<double (*)(double, double)>(&Math::Max))
        .Method("Sign", static_cast<int32_t (*)(double)>(&Math::Sign))
        .Method("Floor", &Math::Floor)
        .Method("Truncate", &Math::Truncate)
        .Method("Round", static_cast<double (*)(double)>(&Math::Round))
        .Method("Round", static_cast<double (*)(double, int32_t)>(&Math::Round))
        .Method("Atan2", &Math::Atan2);
}
} // namespace System
