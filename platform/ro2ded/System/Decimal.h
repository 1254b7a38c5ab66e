#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace System
{
struct String;

// System.Decimal: a sign, a 96-bit unsigned mantissa and a decimal scale of
// 0 to 28 (value = mantissa / 10^scale). Only what the class library's users
// need: invariant parsing and text, and conversion to double and Int64.
struct Decimal
{
    // Bit 31: sign; bits 16-23: scale.
    int32_t flags = 0;
    int32_t hi = 0;
    int32_t lo = 0;
    int32_t mid = 0;

    static constexpr int kMaxScale = 28;

    bool IsNegative() const { return (static_cast<uint32_t>(flags) & 0x80000000u) != 0; }
    int Scale() const { return static_cast<int>((static_cast<uint32_t>(flags) >> 16) & 0xFFu); }
    unsigned __int128 Mantissa() const;
    // False when the mantissa needs more than 96 bits or the scale is above 28.
    static bool FromParts(unsigned __int128 mantissa, int scale, bool negative, Decimal& result);

    // Invariant number text with NumberStyles.Number: blanks around, one
    // leading sign, digits with at most one full stop; no exponent. Digits
    // beyond the 28th place after the point, or beyond what 96 bits hold
    // after the point, are rounded away (half away from zero); an integer
    // part beyond 96 bits does not convert.
    static bool TryParse(std::u16string_view text, Decimal& result);
    // The digits with the scale kept ("1.50"), a minus sign when negative
    // and not zero.
    std::string ToUtf8() const;
    String* ToString() const;
    double ToDouble() const;
    // False when the integer part lies outside Int64 (the fraction is cut).
    bool TryToInt64(int64_t& result) const;

    bool operator==(const Decimal& other) const;

    static void DefineClass(ro2ded::ClassBuilder<Decimal>& c);
};
static_assert(sizeof(Decimal) == 16, "System.Decimal is 16 bytes");
} // namespace System
