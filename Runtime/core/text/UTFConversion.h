#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"

// Conversion between the engine's UTF-8 text and UTF-16 text (managed strings),
// after the reference conversion of the Unicode standard.
enum UTFConversionResult : int
{
    kUTFConversionOK = 0,
    kUTFSourceExhausted = 1, // the input ends inside a multi-byte sequence
    kUTFTargetExhausted = 2, // the output is full
    kUTFSourceIllegal = 3,   // malformed input
};

// Converts well-formed UTF-8 sequences; code points above 0xFFFF become
// surrogate pairs. The cursors are left after the last complete sequence
// handled (at an illegal one). There is no target bound: the caller provides
// at least one UTF-16 unit per input byte. lenient turns an encoded surrogate
// or a value above 0x10FFFF into 0xFFFD instead of an error.
UTFConversionResult ConvertUTF8ToUTF16(const char** sourceStart, const char* sourceEnd, char16_t** targetStart,
                                       bool lenient);

// Converts UTF-16 units; surrogate pairs combine into one code point. lenient
// encodes unpaired surrogates by themselves instead of failing. Stops with
// kUTFTargetExhausted, the source cursor at the unit that did not fit, when the
// target is full.
UTFConversionResult ConvertUTF16ToUTF8(const char16_t** sourceStart, const char16_t* sourceEnd, char** targetStart,
                                       char* targetEnd, bool lenient);

// Lenient whole-buffer forms. out must hold one unit per input byte
// (UTF8ToUTF16) or four bytes per input unit (UTF16ToUTF8). Malformed input
// gives false and a count of 0; an incomplete sequence at the very end of the
// UTF-8 input is dropped.
bool UTF8ToUTF16(const char* bytes, size_t byteCount, char16_t* out, size_t& outCount);
bool UTF16ToUTF8(const char16_t* units, size_t unitCount, char* out, size_t& outCount);
