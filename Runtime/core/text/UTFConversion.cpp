/*
 * Both converters walk the input one character at a time through caller-supplied cursors and write
 * the cursors back on every exit, so a stop tells the caller how far input and output got. The
 * UTF-8 reader sizes a sequence from its first byte, checks that all of it is present, validates
 * it, then decodes it. The UTF-16 reader joins surrogate pairs, works out the byte count and
 * checks the room before writing. The two whole-buffer functions at the end wrap these loops and
 * turn the result code into a bool and a count.
 */
#include "Runtime/core/text/UTFConversion.h"

namespace
{
constexpr UInt32 kReplacementCharacter = 0xFFFD;
constexpr UInt32 kMaxBMP = 0xFFFF;
constexpr UInt32 kMaxUnicode = 0x10FFFF;
constexpr UInt32 kHighSurrogateStart = 0xD800;
constexpr UInt32 kHighSurrogateEnd = 0xDBFF;
constexpr UInt32 kLowSurrogateStart = 0xDC00;
constexpr UInt32 kLowSurrogateEnd = 0xDFFF;

// Trailing bytes announced by a first byte.
inline int TrailingBytes(UInt8 first)
{
    // Continuation bytes 0x80 to 0xBF land here too; they go to IsLegalUTF8 as one-byte sequences
    // and are refused there.
    if (first < 0xC0)
        return 0;
    if (first < 0xE0)
        return 1;
    if (first < 0xF0)
        return 2;
    if (first < 0xF8)
        return 3;
    if (first < 0xFC)
        return 4;
    return 5;
}

// What the marker bits of a sequence of 1 + n bytes add to the code point.
constexpr UInt32 kOffsetsFromUTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u};

// Indexed by the total length of the sequence, whereas kOffsetsFromUTF8 is indexed by the trailing
// bytes alone. Entry 1 is zero so that ASCII passes unchanged.
constexpr UInt8 kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};

// The well-formed byte sequences of the standard.
bool IsLegalUTF8(const UInt8* source, int length)
{
    if (length < 1 || length > 4)
        return false;
    const UInt8 first = source[0];
    // Only the third and fourth bytes are checked here, since the range of the second depends on
    // the first byte.
    for (int i = length - 1; i >= 2; --i)
    {
        if (source[i] < 0x80 || source[i] > 0xBF)
            return false;
    }
    if (length >= 2)
    {
        const UInt8 second = source[1];
        if (second > 0xBF)
            return false;
        switch (first)
        {
        // Below 0xA0 the value would be under 0x800 and belong in two bytes: E0 80 AF would spell
        // 0x2F.
        case 0xE0:
            if (second < 0xA0)
                return false;
            break;
        // ED A0 80 would be 0xD800, the first surrogate.
        case 0xED:
            if (second > 0x9F)
                return false;
            break;
        // Below 0x90 the value would fit in 16 bits and need only three bytes.
        case 0xF0:
            if (second < 0x90)
                return false;
            break;
        // F4 8F BF BF is 0x10FFFF, so a larger second byte leaves the Unicode range.
        case 0xF4:
            if (second > 0x8F)
                return false;
            break;
        default:
            if (second < 0x80)
                return false;
        }
    }
    // 0xC0 and 0xC1 could only lead overlong forms of values below 0x80.
    if (first >= 0x80 && first < 0xC2)
        return false;
    return first <= 0xF4;
}
} // namespace

UTFConversionResult ConvertUTF8ToUTF16(const char** sourceStart, const char* sourceEnd, char16_t** targetStart,
                                       bool lenient)
{
    UTFConversionResult result = kUTFConversionOK;
    const UInt8* source = reinterpret_cast<const UInt8*>(*sourceStart);
    const UInt8* end = reinterpret_cast<const UInt8*>(sourceEnd);
    char16_t* target = *targetStart;
    while (source < end)
    {
        int extra = TrailingBytes(*source);
        // Must precede IsLegalUTF8, which reads all extra + 1 bytes without knowing where the
        // input ends.
        if (extra >= end - source)
        {
            result = kUTFSourceExhausted;
            break;
        }
        if (!IsLegalUTF8(source, extra + 1))
        {
            result = kUTFSourceIllegal;
            break;
        }
        const UInt8* sequence = source;
        UInt32 ch = 0;
        // The marker bits are summed along with the payload and removed in one subtraction
        // afterwards. E2 82 AC adds up to 0xE412C, and taking off 0xE2080 leaves 0x20AC.
        for (int i = 0; i < extra; ++i)
        {
            ch += *source++;
            ch <<= 6;
        }
        ch += *source++;
        ch -= kOffsetsFromUTF8[extra];

        if (ch <= kMaxBMP)
        {
            if (ch >= kHighSurrogateStart && ch <= kLowSurrogateEnd)
            {
                if (!lenient)
                {
                    source = sequence;
                    result = kUTFSourceIllegal;
                    break;
                }
                *target++ = static_cast<char16_t>(kReplacementCharacter);
            }
            else
            {
                *target++ = static_cast<char16_t>(ch);
            }
        }
        else if (ch > kMaxUnicode)
        {
            if (!lenient)
            {
                source = sequence;
                result = kUTFSourceIllegal;
                break;
            }
            *target++ = static_cast<char16_t>(kReplacementCharacter);
        }
        else
        {
            // Four input bytes give two units, inside the one-unit-per-byte bound.
            ch -= 0x10000;
            *target++ = static_cast<char16_t>((ch >> 10) + kHighSurrogateStart);
            *target++ = static_cast<char16_t>((ch & 0x3FF) + kLowSurrogateStart);
        }
    }
    *sourceStart = reinterpret_cast<const char*>(source);
    *targetStart = target;
    return result;
}

UTFConversionResult ConvertUTF16ToUTF8(const char16_t** sourceStart, const char16_t* sourceEnd, char** targetStart,
                                       char* targetEnd, bool lenient)
{
    UTFConversionResult result = kUTFConversionOK;
    const char16_t* source = *sourceStart;
    UInt8* target = reinterpret_cast<UInt8*>(*targetStart);
    UInt8* end = reinterpret_cast<UInt8*>(targetEnd);
    while (source < sourceEnd)
    {
        // Runs of ASCII, the usual text of names and messages, copy as they are.
        while (source < sourceEnd && *source < 0x80 && target < end)
            *target++ = static_cast<UInt8>(*source++);
        // The run above also ends when the target is full; an ASCII unit then goes on to the room
        // check below, which reports it.
        if (source == sourceEnd)
            break;
        // Kept so that a stop can hand back the whole character, including a high surrogate whose
        // partner was already consumed.
        const char16_t* unitStart = source;
        UInt32 ch = *source++;
        if (ch >= kHighSurrogateStart && ch <= kHighSurrogateEnd)
        {
            // A high surrogate that ends the input is encoded by itself.
            if (source < sourceEnd)
            {
                UInt32 ch2 = *source;
                if (ch2 >= kLowSurrogateStart && ch2 <= kLowSurrogateEnd)
                {
                    // D83D DE00 gives 0xF400 + 0x200 + 0x10000 = 0x1F600.
                    ch = ((ch - kHighSurrogateStart) << 10) + (ch2 - kLowSurrogateStart) + 0x10000;
                    // The second unit is consumed only as part of a pair; otherwise the next round
                    // handles it by itself.
                    ++source;
                }
                else if (!lenient)
                {
                    source = unitStart;
                    result = kUTFSourceIllegal;
                    break;
                }
            }
        }
        else if (!lenient && ch >= kLowSurrogateStart && ch <= kLowSurrogateEnd)
        {
            source = unitStart;
            result = kUTFSourceIllegal;
            break;
        }

        int bytes = ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
        // Checked for the whole sequence before anything is written, so the output never ends in
        // part of a character.
        if (end - target < bytes)
        {
            source = unitStart;
            result = kUTFTargetExhausted;
            break;
        }
        // The bytes are written from last to first, six low bits at a time, with each case falling
        // into the next. For 0x20AC that is AC, 82, then 2 | 0xE0 = E2. The target ends up back at
        // the start of the sequence, hence the second advance after the switch.
        target += bytes;
        switch (bytes)
        {
        case 4:
            *--target = static_cast<UInt8>((ch | 0x80) & 0xBF);
            ch >>= 6;
            [[fallthrough]];
        case 3:
            *--target = static_cast<UInt8>((ch | 0x80) & 0xBF);
            ch >>= 6;
            [[fallthrough]];
        case 2:
            *--target = static_cast<UInt8>((ch | 0x80) & 0xBF);
            ch >>= 6;
            [[fallthrough]];
        case 1:
            *--target = static_cast<UInt8>(ch | kFirstByteMark[bytes]);
        }
        target += bytes;
    }
    *sourceStart = source;
    *targetStart = reinterpret_cast<char*>(target);
    return result;
}

bool UTF8ToUTF16(const char* bytes, size_t byteCount, char16_t* out, size_t& outCount)
{
    const char* source = bytes;
    char16_t* target = out;
    // An exhausted source counts as success: "ab" followed by E2 82 returns true with two units.
    if (ConvertUTF8ToUTF16(&source, bytes + byteCount, &target, true) == kUTFSourceIllegal)
    {
        // Units converted before the bad sequence are already in out; the zero count tells the
        // caller to disregard them.
        outCount = 0;
        return false;
    }
    outCount = static_cast<size_t>(target - out);
    return true;
}

bool UTF16ToUTF8(const char16_t* units, size_t unitCount, char* out, size_t& outCount)
{
    const char16_t* source = units;
    char* target = out;
    // The bound cannot be hit: a single unit takes at most three bytes, and a pair takes four for
    // its two units.
    if (ConvertUTF16ToUTF8(&source, units + unitCount, &target, out + unitCount * 4, true) == kUTFSourceIllegal)
    {
        outCount = 0;
        return false;
    }
    outCount = static_cast<size_t>(target - out);
    return true;
}
