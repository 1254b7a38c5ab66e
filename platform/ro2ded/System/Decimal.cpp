/*
 * Converts decimals between text, their packed four-word form, double and Int64. Arithmetic runs
 * on an unsigned 128-bit mantissa, with sign and scale kept apart; FromParts packs the three and
 * Mantissa joins the words again. Parsing ends in FromParts, so a failed parse leaves the caller's
 * result untouched.
 */
#include "platform/ro2ded/System/Decimal.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace System
{
namespace DecimalDetail
{
constexpr unsigned __int128 kMaxMantissa = (static_cast<unsigned __int128>(1) << 96) - 1;

bool IsBlank(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
} // namespace DecimalDetail

unsigned __int128 Decimal::Mantissa() const
{
    // Each word passes through uint32_t first; widening a negative int32_t directly would
    // sign-extend and set all the bits above it.
    return (static_cast<unsigned __int128>(static_cast<uint32_t>(hi)) << 64) |
           (static_cast<unsigned __int128>(static_cast<uint32_t>(mid)) << 32) | static_cast<uint32_t>(lo);
}

bool Decimal::FromParts(unsigned __int128 mantissa, int scale, bool negative, Decimal& result)
{
    if (mantissa > DecimalDetail::kMaxMantissa || scale < 0 || scale > kMaxScale)
        return false;
    result.lo = static_cast<int32_t>(static_cast<uint32_t>(mantissa));
    result.mid = static_cast<int32_t>(static_cast<uint32_t>(mantissa >> 32));
    result.hi = static_cast<int32_t>(static_cast<uint32_t>(mantissa >> 64));
    // A negative value with scale 2 packs to 0x80020000.
    result.flags = static_cast<int32_t>((negative ? 0x80000000u : 0u) | (static_cast<uint32_t>(scale) << 16));
    return true;
}

bool Decimal::TryParse(std::u16string_view text, Decimal& result)
{
    size_t begin = 0, end = text.size();
    while (begin < end && DecimalDetail::IsBlank(text[begin]))
        ++begin;
    while (end > begin && DecimalDetail::IsBlank(text[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == u'-' || text[begin] == u'+'))
        negative = text[begin++] == u'-';
    unsigned __int128 mantissa = 0;
    int scale = 0;
    bool seenPoint = false, seenDigit = false, full = false, roundUp = false;
    for (size_t i = begin; i < end; ++i)
    {
        char16_t c = text[i];
        // A second point fails this test and is then rejected below as a non-digit.
        if (c == u'.' && !seenPoint)
        {
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return false;
        seenDigit = true;
        unsigned digit = static_cast<unsigned>(c - u'0');
        // Once full, later digits are still checked for validity but neither kept nor counted; the
        // first dropped digit alone decides the rounding.
        if (full)
            continue;
        if (seenPoint && scale == kMaxScale)
        {
            full = true;
            roundUp = digit >= 5;
            continue;
        }
        // Cannot overflow: the mantissa is below 2^96, so ten times it plus a digit stays below
        // 2^100.
        unsigned __int128 next = mantissa * 10 + digit;
        if (next > DecimalDetail::kMaxMantissa)
        {
            if (!seenPoint)
                return false; // the integer part does not fit
            full = true;
            roundUp = digit >= 5;
            continue;
        }
        mantissa = next;
        if (seenPoint)
            ++scale;
    }
    if (!seenDigit)
        return false;
    if (roundUp)
    {
        if (mantissa == DecimalDetail::kMaxMantissa)
        {
            if (scale == 0)
                return false;
            // One more would need 97 bits, so a decimal place is given up instead. The largest
            // mantissa ends in 5, so its successor ends in 6 and, divided by ten, rounds up: hence
            // the quotient plus 1.
            mantissa = mantissa / 10 + 1;
            --scale;
        }
        else
            ++mantissa;
    }
    return FromParts(mantissa, scale, negative, result);
}

std::string Decimal::ToUtf8() const
{
    unsigned __int128 m = Mantissa();
    std::string digits;
    // Runs at least once, so that zero yields "0".
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    int scale = Scale();
    // Pads until a digit stands before the point: mantissa 5 with scale 3 becomes "0005", then
    // "0.005".
    if (static_cast<int>(digits.size()) <= scale)
        digits.insert(0, static_cast<size_t>(scale + 1 - static_cast<int>(digits.size())), '0');
    if (scale > 0)
        digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
    if (IsNegative() && Mantissa() != 0)
        digits.insert(digits.begin(), '-');
    return digits;
}

String* Decimal::ToString() const
{
    return String::New(ToUtf8());
}

double Decimal::ToDouble() const
{
    long double value = static_cast<long double>(Mantissa());
    value /= std::pow(10.0L, Scale());
    return static_cast<double>(IsNegative() ? -value : value);
}

bool Decimal::TryToInt64(int64_t& result) const
{
    unsigned __int128 m = Mantissa();
    // Dividing the magnitude cuts toward zero for both signs, so -1.99 gives -1.
    for (int i = 0; i < Scale(); ++i)
        m /= 10;
    // The negative side reaches one further, to a magnitude of 2^63.
    if (IsNegative() ? m > static_cast<unsigned __int128>(INT64_MAX) + 1
                     : m > static_cast<unsigned __int128>(INT64_MAX))
        return false;
    // Negating as unsigned lets 2^63 become INT64_MIN without signed overflow.
    result = IsNegative() ? static_cast<int64_t>(0 - static_cast<uint64_t>(m)) : static_cast<int64_t>(m);
    return true;
}

bool Decimal::operator==(const Decimal& other) const
{
    return flags == other.flags && hi == other.hi && lo == other.lo && mid == other.mid;
}

void Decimal::DefineClass(ro2ded::ClassBuilder<Decimal>& c)
{
    // Listed in declaration order, where lo comes before mid; by significance the words run hi,
    // mid, lo.
    c.Name("mscorlib.dll", "System", "Decimal")
        .Field("flags", &Decimal::flags, ro2ded::kFieldPrivate)
        .Field("hi", &Decimal::hi, ro2ded::kFieldPrivate)
        .Field("lo", &Decimal::lo, ro2ded::kFieldPrivate)
        .Field("mid", &Decimal::mid, ro2ded::kFieldPrivate)
        .Method("ToString", &Decimal::ToString);
}
} // namespace System
