// Reads random bytes as the body of a stored self-hosted form, sealed here as
// the precompile tool seals it, and checks the header's reading: an accepted
// form's engine bytes lie inside the data, after its header and up to the
// seal; the same bytes with their seal cut short or unsealed are refused.
// The engine's bytes are not decoded (see PrecompiledScriptFuzzer.cpp: the
// engine trusts what it decodes, and the seal keeps damaged bytes from it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/JsBinding/JsbScriptSeal.h"
#include "game/JsBinding/JsbSelfHostedCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    const std::vector<uint8_t> plain(data, data + size);
    std::vector<uint8_t> sealed = plain;
    jsb::SealEncodedScript(sealed);
    const JS::SelfHostedCache open = jsb::OpenSealedSelfHosted(sealed.data(), sealed.size());
    // The name and the id's length come first: 24 bytes at the least.
    if (!open.empty() && (open.data() < sealed.data() + 24 || open.data() + open.size() != sealed.data() + size))
        abort();
    const std::vector<uint8_t> cut(sealed.begin(), sealed.end() - 1);
    if (!jsb::OpenSealedSelfHosted(cut.data(), cut.size()).empty() ||
        !jsb::OpenSealedSelfHosted(plain.data(), plain.size()).empty())
        abort();
    return 0;
}
