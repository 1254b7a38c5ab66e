#pragma once

// The self-hosted code's encoded form made ahead of time: the precompile tool
// writes it beside precompiled scripts, and a runtime started from it decodes
// that form instead of parsing the self-hosted code, so a session whose
// scripts are all precompiled needs no compile-ahead helper at all. The file
// is the engine's encoded bytes behind a header naming the engine build that
// made them, sealed with their digest: the engine decodes only bytes its own
// build made, and trusts what it decodes.

#include <js/Initialization.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jsb
{
// The self-hosted code encoded by a runtime of its own on the calling thread,
// which must have no engine context, as the file stores it but for the
// signature its writer appends; empty when the engine could not make it. The
// engine library must be initialised.
std::vector<uint8_t> EncodeSelfHostedCode();

// The engine's bytes of a stored self-hosted form: empty when the data does
// not carry this build's signature, is too short, or was made by another
// engine build.
JS::SelfHostedCache OpenSignedSelfHosted(const uint8_t* bytes, size_t length);

// Reads the file whole, kept for the rest of the process, and, when it holds
// a form this engine build made, has every runtime started from then on (the
// session's and the compile-ahead helper's) decode it. False when there is
// no such file, it reads short or it is refused; nothing changes then. Only
// the first accepted file counts.
bool UseSelfHostedCache(const char* path);

// The form in use; empty when none was accepted.
JS::SelfHostedCache SelfHostedCacheInUse();
} // namespace jsb
