/*
 * Turns numbers and printf-style arguments into engine strings by way of stack buffers, and parses
 * decimal text back into a float. The variadic functions only open a va_list and hand it on, so
 * the string-returning ones differ just in the memory label they pass to the common helper. No
 * state is kept between calls.
 */
#include "Runtime/core/strings/FormatString.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace
{
// The number conversions write into a buffer of this many bytes.
constexpr size_t kNumberBufferSize = 255;
// FormatString's stack buffer.
constexpr size_t kFormatBufferSize = 10240;

core::string FormatIntoString(MemoryLabel label, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));

core::string FormatIntoString(MemoryLabel label, const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    int written = vsnprintf(buffer, sizeof(buffer), format, args);
    // A negative result means that formatting failed, so the buffer is not read and the string is
    // empty.
    if (written < 0)
        return core::string(label);
    size_t length = static_cast<size_t>(written);
    // vsnprintf returns the length the full text would have had: 12,000 characters report 12000
    // while the buffer holds 10,239 and a NUL. Without the clamp the string would be built from
    // bytes past the buffer.
    if (length > sizeof(buffer) - 1)
        length = sizeof(buffer) - 1;
    return core::string(buffer, length, label);
}

// The format must match T exactly, since it arrives as a parameter; the 64-bit callers cast to
// long long for that reason.
template <typename T> core::string NumberToString(const char* format, T value)
{
    char buffer[kNumberBufferSize];
    int written = snprintf(buffer, sizeof(buffer), format, value);
    if (written < 0)
        return core::string(kMemString);
    size_t length = static_cast<size_t>(written);
    // Reachable with "%f": the largest doubles have 309 digits before the point and need 316
    // characters.
    if (length > sizeof(buffer) - 1)
        length = sizeof(buffer) - 1;
    return core::string(buffer, length, kMemString);
}
} // namespace

core::string IntToString(SInt32 value)
{
    return NumberToString("%i", value);
}

core::string UnsignedIntToString(UInt32 value)
{
    return NumberToString("%u", value);
}

core::string Int64ToString(SInt64 value)
{
    return NumberToString("%lli", static_cast<long long>(value));
}

core::string UInt64ToString(UInt64 value)
{
    return NumberToString("%llu", static_cast<unsigned long long>(value));
}

core::string FloatToString(double value)
{
    return NumberToString("%f", value);
}

namespace
{
// As "%g" writes it, with as many more digits as reading it back takes.
template <typename T> core::string Shortest(T value)
{
    constexpr int kMostDigits = std::numeric_limits<T>::max_digits10;
    char buffer[64];
    // Tries rising precision until the text reads back equal: 1000000.1 gives "1e+06", then
    // "1000000", then "1000000.1" at 8 digits.
    for (int digits = 6;; ++digits)
    {
        std::snprintf(buffer, sizeof(buffer), "%.*g", digits, double(value));
        // max_digits10 digits are enough to restore any finite value, so the last precision needs
        // no check. NaN never equals itself and would otherwise run through every precision.
        if (digits >= kMostDigits || !std::isfinite(value))
            break;
        if constexpr (std::is_same_v<T, float>)
        {
            // Read back as float: 179.99f widened to double is not the double nearest 179.99, so
            // strtod would demand more digits.
            if (std::strtof(buffer, nullptr) == value)
                break;
        }
        else if (std::strtod(buffer, nullptr) == value)
            break;
    }
    return core::string(buffer);
}
} // namespace

core::string ShortestNumberText(double value)
{
    return Shortest(value);
}

core::string ShortestNumberText(float value)
{
    return Shortest(value);
}

core::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string r = FormatIntoString(kMemString, format, args);
    va_end(args);
    return r;
}

core::string FormatStringVA(const char* format, va_list args)
{
    return FormatIntoString(kMemString, format, args);
}

core::string FormatStringTemp(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string r = FormatIntoString(kMemTempAlloc, format, args);
    va_end(args);
    return r;
}

int FormatBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int r = FormatBufferVA(buffer, size, format, args);
    va_end(args);
    return r;
}

int FormatBufferVA(char* buffer, size_t size, const char* format, va_list args)
{
    // When the text is cut, the result is size or more.
    return vsnprintf(buffer, size, format, args);
}

core::string FormatBytes(SInt64 bytes)
{
    if (bytes < 0)
        return core::string("Unknown", kMemString);
    // Each unit takes over at half its size, so 512 bytes already read "0.5 KB".
    if (bytes < 512)
        return FormatStringTemp("%lld B", static_cast<long long>(bytes));
    if (bytes < 512 * 1024)
        return FormatStringTemp("%01.1f KB", bytes / 1024.0);
    if (bytes < 512 * 1024 * 1024)
        return FormatStringTemp("%01.1f MB", (bytes / 1024) / 1024.0);
    // The integer division drops the odd part of a megabyte first: 1610612736 bytes become 1536,
    // then "1.50 GB".
    return FormatStringTemp("%01.2f GB", (bytes / (1024 * 1024)) / 1024.0);
}

float StringToFloat(const char* text, SInt32* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10.0 + (*p - '0');
        ++p;
    }
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            // For "12.5" value is 12 here and gains 5 * 0.1; the next digit would weigh a tenth of
            // that.
            value += (*p - '0') * weight;
            weight *= 0.1;
            ++p;
        }
    }
    if (negative)
        value = -value;
    // The sign and the point count too: "-.5x" consumes 3 characters, "abc" none.
    if (consumed != nullptr)
        *consumed = static_cast<SInt32>(p - text);
    return static_cast<float>(value);
}
