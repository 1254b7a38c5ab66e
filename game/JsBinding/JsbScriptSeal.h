#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A precompiled script as stored: the engine's encoded form followed by the
// SHA-256 digest of those bytes. The engine's decoder trusts what it is
// given (damaged bytes it accepts crash the interpreter later), so only
// bytes whose digest matches reach it.
namespace jsb
{
constexpr size_t kScriptSealSize = 32;

// Appends the digest of the encoded bytes.
void SealEncodedScript(std::vector<uint8_t>& encoded);

// The length of the engine's bytes of a sealed script; 0 when the data is
// too short or its digest does not match.
size_t SealedScriptLength(const uint8_t* bytes, size_t length);
} // namespace jsb
