#pragma once

// Signatures of test content as the build's tools sign it (the test's
// executable links codesigner).
#include <cstdint>
#include <string>

#include "Runtime/CodeSigning/sign/CodeSigner.h"

namespace test_support
{
// The detached signature of the bytes, by the build's key unless another is
// given, as the content's builder writes it beside a bundle index.
inline std::string SignatureOf(const std::string& bytes, const codesign::Signer& signer = codesign::Signer::Build())
{
    uint8_t signature[codesign::kSignatureBytes];
    signer.Sign(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), signature);
    return std::string(reinterpret_cast<const char*>(signature), sizeof(signature));
}
} // namespace test_support
