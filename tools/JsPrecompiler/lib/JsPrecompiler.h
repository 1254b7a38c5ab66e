#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct JSContext;

namespace JsPrecompiler
{
// Compiles UTF-8 source as a global script and encodes it for the binding
// layer, sealed with its digest (game/JsBinding/JsbScriptSeal.h). The context's realm must be entered. False (with a
// logged error) when the source does not compile or cannot be encoded.
bool EncodeScript(JSContext* cx, const char* source, size_t length, const char* fileName,
                  std::vector<uint8_t>& encoded);

// The whole tool: starts its own engine, encodes one file into another.
// 0 on success.
int PrecompileFile(const char* inputPath, const char* outputPath);

// Writes the engine's self-hosted code in the form a session started beside
// it decodes instead of parsing (game/JsBinding/JsbSelfHostedCache.h).
// 0 on success.
int WriteSelfHostedFile(const char* outputPath);
} // namespace JsPrecompiler
