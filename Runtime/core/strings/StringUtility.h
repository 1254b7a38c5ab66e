#pragma once

#include <vector>

#include "Runtime/core/strings/CoreString.h"

// Operations on engine strings and C strings. Case folding here affects only
// the ASCII letters 'A' to 'Z'.

inline char ToLowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The text between the first and the last character not in characters; an
// empty string when every character is in characters.
core::string TrimCharacters(const core::string& text, const char* characters);

// Appends to parts the pieces of text between separators; empty pieces are
// skipped and not counted. With maxParts = 1 nothing is cut; with maxParts > 1
// the rest after the (maxParts - 1)th piece's separator becomes the last piece
// as it stands; maxParts <= 0 means no limit.
void SplitString(const core::string& text, char separator, std::vector<core::string>& parts, SInt32 maxParts = 0);

void ToLowerInPlace(core::string& text);
core::string ToLower(const core::string& text);

core::string ConcatStringAndCString(const core::string& a, const char* b);
core::string ConcatCStrings(const char* a, const char* b);
// a + separator + b; the separator is left out when a or b is empty.
core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b);

bool BeginsWith(const char* text, const char* prefix);
bool BeginsWithCaseInsensitive(const char* text, const char* prefix);
// False when the suffix is longer than the text.
bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength);

// Difference of the first differing bytes (as unsigned), 0 when equal.
int StrCmp(const char* a, const char* b);
int StrICmp(const char* a, const char* b);
// At most n bytes, case folded; stops at a NUL of a.
int StrNICmp(const char* a, const char* b, size_t n);

long StringToInt(const char* text);
UInt64 StringToUInt64(const char* text);
