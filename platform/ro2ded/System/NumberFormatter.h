#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Numbers to text and back as the managed class library does it with the
// invariant culture ("." decimals, "," groups).
//
// Standard formats: G[n] (general), F[n] (fixed), N[n] (grouped), E[n]
// (scientific), P[n] (percent), C[n] (currency "¤"), R (round trip), and for
// integers D[n] (zero-padded) and X[n] (hexadecimal). Anything else is a
// custom pattern of '0', '#', '.', ',', '%', quoted or escaped literals and
// ';'-separated sections. Decimal rounding is half away from zero on the
// value's shortest digits (7 significant for float, 15 for double).

namespace ro2ded
{
enum class NumberParseResult
{
    Ok,
    Format,
    Overflow,
};

// False (and no text) for a format the value's kind does not support.
bool FormatSigned(int64_t value, int bits, std::string_view format, std::string& out);
bool FormatUnsigned(uint64_t value, int bits, std::string_view format, std::string& out);
bool FormatFloatingPoint(double value, bool isSingle, std::string_view format, std::string& out);

// Integer.Parse with NumberStyles.Integer: blanks around, one leading sign,
// decimal digits; the value must lie in [minimum, maximum].
NumberParseResult ParseSigned(std::u16string_view text, int64_t minimum, int64_t maximum, int64_t& value);
NumberParseResult ParseUnsigned(std::u16string_view text, uint64_t maximum, uint64_t& value);
// Double.Parse with NumberStyles.Float | AllowThousands; "Infinity",
// "-Infinity" and "NaN" are accepted. isSingle checks the float range.
NumberParseResult ParseFloatingPoint(std::u16string_view text, bool isSingle, double& value);
} // namespace ro2ded
