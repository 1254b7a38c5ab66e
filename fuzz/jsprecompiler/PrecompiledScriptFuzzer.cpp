// Reads random bytes as the engine's bytes of a precompiled script and
// checks the signature that guards the engine's decoder: signed here as the
// precompiler signs them, with the build's key (the fuzz tree's own), the
// bytes pass the check whole; the same bytes unsigned, with one byte of the
// signed form changed, with the signature cut short, or signed with another
// key are refused by the binding layer before they reach the engine. The
// signed bytes are not decoded: the engine's decoder is a system library
// without coverage, and on damaged bytes it allocates by unchecked sizes,
// and its instantiation and interpreter crash, within a few hundred inputs;
// the signature is what keeps such bytes from it. Anything but a refusal of
// the changed forms is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/CodeSigning/sign/CodeSigner.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/jsprecompiler/FuzzEngineHooks.h"
#include "game/JsBinding/JsbApi.h"

namespace precompiled_script_fuzzer
{
int32_t OnError(JSContext*, const char*, JSErrorReport*)
{
    return 0;
}

// The engine ends before the process does: its library checks at exit
// that no context is left.
void EndEngine()
{
    jsb_ShutdownEngine(1);
}

// Refused by the binding layer (and never decoded).
bool Refused(const std::vector<uint8_t>& bytes)
{
    return codesign::SignedBodyLength(bytes.data(), bytes.size()) == 0 &&
           jsb_ExecuteBytecode(bytes.data(), static_cast<int32_t>(bytes.size()), "fuzz.js") == 0;
}
// Another build's key.
const codesign::Signer& OtherKey()
{
    static const codesign::Signer other = codesign::Signer::Generate();
    return other;
}
} // namespace precompiled_script_fuzzer

// The engine keeps its objects in memory it maps itself, which the leak
// checker does not scan: what only those objects point to looks leaked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmozjs-102.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    namespace p = precompiled_script_fuzzer;
    fuzz_console::Silence();
    if (jsb_InitEngine(&p::OnError, &js_precompiler_fuzz::OnCsCall, &js_precompiler_fuzz::OnNative,
                       &js_precompiler_fuzz::OnFinalize, &js_precompiler_fuzz::OnNative) != 0)
        abort();
    atexit(&p::EndEngine);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace p = precompiled_script_fuzzer;
    if (size == 0 || size > (1u << 20))
        return 0;
    const std::vector<uint8_t> plain(data, data + size);
    std::vector<uint8_t> signedForm = plain;
    codesign::Signer::Build().Append(signedForm);
    if (signedForm.size() != size + codesign::kSignatureBytes ||
        codesign::SignedBodyLength(signedForm.data(), signedForm.size()) != size)
        abort();
    std::vector<uint8_t> damaged = signedForm;
    damaged[(size_t(data[0]) * 131 + data[size - 1]) % damaged.size()] ^= uint8_t(1u << (data[size - 1] % 8));
    const std::vector<uint8_t> cut(signedForm.begin(), signedForm.end() - 1);
    std::vector<uint8_t> otherKey = plain;
    p::OtherKey().Append(otherKey);
    if (!p::Refused(plain) || !p::Refused(damaged) || !p::Refused(cut) || !p::Refused(otherKey))
        abort();
    return 0;
}
