#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// JSON number text (as the reader hands it over when it keeps numbers as
// text, syntax already checked) that is an integer goes to `out` as the
// reader would have typed it: the first of int, unsigned, int64 and uint64
// that holds it. Returns false without calling `out` when the text has a
// fraction or an exponent or does not fit 64 bits (the caller reads it as a
// double); otherwise `accepted` is what `out` answered.
template <class Out> bool HandJsonInteger(Out& out, const char* text, size_t length, bool& accepted)
{
    if (std::memchr(text, '.', length) != nullptr || std::memchr(text, 'e', length) != nullptr ||
        std::memchr(text, 'E', length) != nullptr)
        return false;
    const bool minus = length != 0 && text[0] == '-';
    const size_t first = minus ? 1 : 0;
    if (length == first)
        return false;
    uint64_t value = 0;
    for (size_t i = first; i < length; ++i)
    {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (digit > 9 || value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    if (!minus)
        accepted = value <= UINT32_MAX ? out.Uint(static_cast<unsigned>(value)) : out.Uint64(value);
    else if (value <= uint64_t(1) << 31)
        accepted = out.Int(static_cast<int>(-static_cast<int64_t>(value)));
    else if (value <= uint64_t(1) << 63)
        accepted = out.Int64(static_cast<int64_t>(~value + 1));
    else
        return false;
    return true;
}
