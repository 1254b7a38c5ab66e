#pragma once

// Compiling ahead: while the process does other start-up work (the graphics
// driver, the managed runtime, the first scene), a helper thread with an
// engine runtime of its own compiles the self-hosted code and the script
// source files a session is about to run, into the engine's encoded form.
// The session's engine then decodes that form in place of compiling the same
// bytes again. Only exactly the same bytes under the same file name are
// taken, and everything the helper could not do is left to the ordinary path,
// so what a script does and every error it reports stay the same.

#include <js/Transcoding.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jsb
{
// Starts the helper on the given source files (the largest first); the engine
// library is initialised here if it is not yet. Only the first call of a
// process starts anything, and nothing starts once the library ended.
void CompileSourcesAhead(std::vector<std::string> paths);

// The encoded compiled form of a source compiled ahead under this file name
// (the file's name without its folder) from exactly these bytes, waiting for
// it while the helper works on it. False when there is none: the caller
// compiles. Each compiled form is handed out once.
bool TakeCompiledAhead(const char* fileName, const char* bytes, size_t length, JS::TranscodeBuffer& encoded);

// The encoded self-hosted code, waiting for the helper's first step when it
// runs; empty when there is none. The bytes stay valid (a runtime started
// from them borrows them) until EndCompileAhead.
const std::vector<uint8_t>& SelfHostedAhead();

// Ends the helper's work after the source it is compiling and frees the
// compiled forms nobody took (the self-hosted code stays); for when the
// start-up scripts have run.
void StopCompileAhead();

// Stops the helper as StopCompileAhead does, waits for it and frees what it
// made; only once no runtime started from the self-hosted code lives, before
// the engine library ends.
void EndCompileAhead();
} // namespace jsb
