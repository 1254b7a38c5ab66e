#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System
{
// System.Math (a static class).
struct Math : Object
{
    static constexpr double PI = 3.14159265358979323846;
    static constexpr double E = 2.7182818284590452354;

    // OverflowException for the smallest integer, which has no positive.
    static int32_t Abs(int32_t value);
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    // NaN wins, as in the managed library.
    static double Max(double a, double b);
    // ArithmeticException for NaN.
    static int32_t Sign(double value);

    static double Floor(double value);
    static double Truncate(double value);
    // Halves go to the even neighbour.
    static double Round(double value);
    // ArgumentOutOfRangeException outside 0..15 digits.
    static double Round(double value, int32_t digits);

    static double Log(double value, double newBase);
    static double Atan2(double y, double x);

    static void DefineClass(ro2ded::ClassBuilder<Math>& c);
};
} // namespace System
