#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct JSContext;

namespace JsPrecompiler
{
// Compiles UTF-8 source as a global script and encodes it for the binding
// layer, signed with the build's key (Runtime/CodeSigning), without which
// the layer refuses it. The context's realm must be entered. False (with a
// logged error) when the source does not compile or cannot be encoded.
bool EncodeScript(JSContext* cx, const char* source, size_t length, const char* fileName,
                  std::vector<uint8_t>& encoded);

// The tool's encoding: as EncodeScript, with the source text the form carries
// compressed where the engine compressed it in one of a few tries, each
// waiting longer for its helper thread; otherwise (a source too short to
// compress, or a machine too busy to run the task in time) the form as
// compiled, which runs the same. Runs the context's collector.
bool EncodeScriptWithCompressedSource(JSContext* cx, const char* source, size_t length, const char* fileName,
                                      std::vector<uint8_t>& encoded);

// The whole tool: starts its own engine, encodes one file into another.
// 0 on success.
int PrecompileFile(const char* inputPath, const char* outputPath);

// Writes the engine's self-hosted code, signed with the build's key, in the
// form a session started beside it decodes instead of parsing
// (game/JsBinding/JsbSelfHostedCache.h).
// 0 on success.
int WriteSelfHostedFile(const char* outputPath);
} // namespace JsPrecompiler
