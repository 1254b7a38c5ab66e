#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System
{
// System.Math (a static class): double precision, with the integer and float
// overloads of Abs, Min, Max and Sign.
struct Math : Object
{
    static constexpr double PI = 3.14159265358979323846;
    static constexpr double E = 2.7182818284590452354;

    // OverflowException for the smallest integer, which has no positive.
    static int32_t Abs(int32_t value);
    static int64_t Abs(int64_t value);
    static float Abs(float value);
    static double Abs(double value);
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    // NaN wins, as in the managed library.
    static float Min(float a, float b);
    static float Max(float a, float b);
    static double Min(double a, double b);
    static double Max(double a, double b);
    static int32_t Sign(int32_t value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }
    // ArithmeticException for NaN.
    static int32_t Sign(double value);

    static double Floor(double value);
    static double Ceiling(double value);
    static double Truncate(double value);
    // Halves go to the even neighbour.
    static double Round(double value);
    // ArgumentOutOfRangeException outside 0..15 digits.
    static double Round(double value, int32_t digits);

    static double Sqrt(double value);
    static double Pow(double x, double y);
    static double Exp(double value);
    static double Log(double value);
    static double Log(double value, double newBase);
    static double Log10(double value);
    static double Sin(double value);
    static double Cos(double value);
    static double Tan(double value);
    static double Asin(double value);
    static double Acos(double value);
    static double Atan(double value);
    static double Atan2(double y, double x);

    static void DefineClass(ro2ded::ClassBuilder<Math>& c);
};
} // namespace System
