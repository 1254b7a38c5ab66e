#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

// Keyword names as indices 0..255, case-sensitive, numbered in order of first
// registration. A name that no longer fits gets kInvalidShaderKeyword, which
// every keyword set ignores.
typedef SInt32 ShaderKeyword;
constexpr int kMaxShaderKeywords = 256;
constexpr ShaderKeyword kInvalidShaderKeyword = -1;

ShaderKeyword GetShaderKeywordIndex(const char* name);
// The name of the index, or "" when no keyword has it.
core::string GetShaderKeywordName(ShaderKeyword index);

void RegisterBuiltinShaderKeywords();
void DestroyShaderKeywordRegistry();

inline bool IsValidShaderKeyword(ShaderKeyword index)
{
    return UInt32(index) < UInt32(kMaxShaderKeywords);
}

// 256 keyword bits: index i is bit i % 64 of word i / 64. Indices outside
// 0..255 (the overflow sentinel) change nothing and test false.
struct ShaderKeywordSet
{
    UInt64 words[4] = {0, 0, 0, 0};

    void Enable(ShaderKeyword index)
    {
        if (IsValidShaderKeyword(index))
            words[index >> 6] |= UInt64(1) << (index & 63);
    }
    void Disable(ShaderKeyword index)
    {
        if (IsValidShaderKeyword(index))
            words[index >> 6] &= ~(UInt64(1) << (index & 63));
    }
    bool IsEnabled(ShaderKeyword index) const
    {
        return IsValidShaderKeyword(index) && (words[index >> 6] & (UInt64(1) << (index & 63))) != 0;
    }
    void Reset() { words[0] = words[1] = words[2] = words[3] = 0; }
    bool IsEmpty() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    bool operator==(const ShaderKeywordSet& other) const
    {
        return words[0] == other.words[0] && words[1] == other.words[1] && words[2] == other.words[2] &&
               words[3] == other.words[3];
    }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }
};
