#pragma once

#include <cstdarg>

#include "Runtime/core/strings/CoreString.h"

// Numbers to text, with the "String" label. Output longer than 254 characters
// is cut.
core::string IntToString(SInt32 value);
core::string UnsignedIntToString(UInt32 value);
core::string Int64ToString(SInt64 value);
core::string UInt64ToString(UInt64 value);
core::string FloatToString(double value);
// A number as "%g" writes it, with as many more digits as it takes to read
// back as the same number ("1e+06", "1000000.1", "179.99" for a float's
// 179.99f, "2147483647"): a value beside its bound shows which side it is on.
// NaN and infinities as "nan", "inf", "-inf".
core::string ShortestNumberText(double value);
core::string ShortestNumberText(float value);

// printf-style formatting into an engine string; output beyond 10,239
// characters is cut. FormatStringTemp labels the result "TempAlloc".
core::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
core::string FormatStringVA(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
core::string FormatStringTemp(const char* format, ...) __attribute__((format(printf, 1, 2)));

// vsnprintf into a caller's buffer; returns vsnprintf's result.
int FormatBuffer(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int FormatBufferVA(char* buffer, size_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

// A byte count in readable units: "511 B", "0.5 KB", "1.50 GB"; "Unknown" when
// negative.
core::string FormatBytes(SInt64 bytes);

// A lenient decimal parser: optional sign, digits, optional '.' and digits; no
// exponent, no leading white space. consumed (may be null) receives the count
// of characters used.
float StringToFloat(const char* text, SInt32* consumed = nullptr);
