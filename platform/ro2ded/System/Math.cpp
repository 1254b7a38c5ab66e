#include "platform/ro2ded/System/Math.h"

#include <cmath>
#include <limits>

#include "platform/ro2ded/ClassBuilder.h"

namespace System
{
int32_t Math::Abs(int32_t value)
{
    if (value == std::numeric_limits<int32_t>::min())
        ro2ded::RaiseOverflowException("Negating the minimum value of a twos complement number is invalid.");
    return value < 0 ? -value : value;
}

int64_t Math::Abs(int64_t value)
{
    if (value == std::numeric_limits<int64_t>::min())
        ro2ded::RaiseOverflowException("Negating the minimum value of a twos complement number is invalid.");
    return value < 0 ? -value : value;
}

float Math::Abs(float value)
{
    return std::fabs(value);
}

double Math::Abs(double value)
{
    return std::fabs(value);
}

float Math::Min(float a, float b)
{
    if (std::isnan(a))
        return a;
    return a < b ? a : b;
}

float Math::Max(float a, float b)
{
    if (std::isnan(a))
        return a;
    return a > b ? a : b;
}

double Math::Min(double a, double b)
{
    if (std::isnan(a))
        return a;
    return a < b ? a : b;
}

double Math::Max(double a, double b)
{
    if (std::isnan(a))
        return a;
    return a > b ? a : b;
}

int32_t Math::Sign(double value)
{
    if (std::isnan(value))
        ro2ded::RaiseArithmeticException("Function does not accept floating point Not-a-Number values.");
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

double Math::Floor(double value)
{
    return std::floor(value);
}

double Math::Ceiling(double value)
{
    return std::ceil(value);
}

double Math::Truncate(double value)
{
    return std::trunc(value);
}

double Math::Round(double value)
{
    return std::nearbyint(value);
}

double Math::Round(double value, int32_t digits)
{
    if (digits < 0 || digits > 15)
        ro2ded::RaiseArgumentOutOfRangeException("digits", "Rounding digits must be between 0 and 15, inclusive.");
    if (std::fabs(value) >= 1e16)
        return value;
    double power = std::pow(10.0, digits);
    double scaled = value * power;
    return std::nearbyint(scaled) / power;
}

double Math::Sqrt(double value)
{
    return std::sqrt(value);
}

double Math::Pow(double x, double y)
{
    return std::pow(x, y);
}

double Math::Exp(double value)
{
    return std::exp(value);
}

double Math::Log(double value)
{
    return std::log(value);
}

double Math::Log(double value, double newBase)
{
    return std::log(value) / std::log(newBase);
}

double Math::Log10(double value)
{
    return std::log10(value);
}

double Math::Sin(double value)
{
    return std::sin(value);
}

double Math::Cos(double value)
{
    return std::cos(value);
}

double Math::Tan(double value)
{
    return std::tan(value);
}

double Math::Asin(double value)
{
    return std::asin(value);
}

double Math::Acos(double value)
{
    return std::acos(value);
}

double Math::Atan(double value)
{
    return std::atan(value);
}

double Math::Atan2(double y, double x)
{
    return std::atan2(y, x);
}

void Math::DefineClass(ro2ded::ClassBuilder<Math>& c)
{
    c.Name("mscorlib.dll", "System", "Math")
        .Abstract()
        .Sealed()
        .Method("Abs", static_cast<int32_t (*)(int32_t)>(&Math::Abs))
        .Method("Abs", static_cast<float (*)(float)>(&Math::Abs))
        .Method("Abs", static_cast<double (*)(double)>(&Math::Abs))
        .Method("Min", static_cast<int32_t (*)(int32_t, int32_t)>(&Math::Min))
        .Method("Min", static_cast<float (*)(float, float)>(&Math::Min))
        .Method("Min", static_cast<double (*)(double, double)>(&Math::Min))
        .Method("Max", static_cast<int32_t (*)(int32_t, int32_t)>(&Math::Max))
        .Method("Max", static_cast<float (*)(float, float)>(&Math::Max))
        .Method("Max", static_cast<double (*)(double, double)>(&Math::Max))
        .Method("Sign", static_cast<int32_t (*)(double)>(&Math::Sign))
        .Method("Floor", &Math::Floor)
        .Method("Ceiling", &Math::Ceiling)
        .Method("Truncate", &Math::Truncate)
        .Method("Round", static_cast<double (*)(double)>(&Math::Round))
        .Method("Round", static_cast<double (*)(double, int32_t)>(&Math::Round))
        .Method("Sqrt", &Math::Sqrt)
        .Method("Pow", &Math::Pow)
        .Method("Exp", &Math::Exp)
        .Method("Log", static_cast<double (*)(double)>(&Math::Log))
        .Method("Log10", &Math::Log10)
        .Method("Sin", &Math::Sin)
        .Method("Cos", &Math::Cos)
        .Method("Tan", &Math::Tan)
        .Method("Asin", &Math::Asin)
        .Method("Acos", &Math::Acos)
        .Method("Atan", &Math::Atan)
        .Method("Atan2", &Math::Atan2);
}
} // namespace System
