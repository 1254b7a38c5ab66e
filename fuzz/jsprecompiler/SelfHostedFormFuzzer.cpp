// Reads random bytes as the body of a stored self-hosted form, signed here as
// the precompile tool signs it (the fuzz tree's own key), and checks the
// header's reading: an accepted form's engine bytes lie inside the data,
// after its header and up to the signature; the same bytes with a byte
// changed, their signature cut short, unsigned or signed with another key
// are refused. The engine's bytes are not decoded (see
// PrecompiledScriptFuzzer.cpp: the engine trusts what it decodes, and the
// signature keeps damaged bytes from it). The header is the only reading
// of a form past its signature, and this target reaches it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/CodeSigning/sign/CodeSigner.h"
#include "game/JsBinding/JsbSelfHostedCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    const std::vector<uint8_t> plain(data, data + size);
    static const codesign::Signer other = codesign::Signer::Generate();
    std::vector<uint8_t> signedForm = plain;
    codesign::Signer::Build().Append(signedForm);
    const JS::SelfHostedCache open = jsb::OpenSignedSelfHosted(signedForm.data(), signedForm.size());
    // The name and the id's length come first: 24 bytes at the least.
    if (!open.empty() &&
        (open.data() < signedForm.data() + 24 || open.data() + open.size() != signedForm.data() + size))
        abort();
    const std::vector<uint8_t> cut(signedForm.begin(), signedForm.end() - 1);
    std::vector<uint8_t> damaged = signedForm;
    damaged[(size_t(data[0]) * 131 + data[size - 1]) % damaged.size()] ^= uint8_t(1u << (data[size - 1] % 8));
    std::vector<uint8_t> otherKey = plain;
    other.Append(otherKey);
    const std::vector<uint8_t>* refused[] = {&cut, &plain, &damaged, &otherKey};
    for (const std::vector<uint8_t>* form : refused)
        if (!jsb::OpenSignedSelfHosted(form->data(), form->size()).empty())
            abort();
    return 0;
}
