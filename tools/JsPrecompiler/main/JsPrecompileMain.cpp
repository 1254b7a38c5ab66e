// dazaz-jsprecompile <script.js> <output>: encodes a script for the binding
// layer's precompiled form.
// dazaz-jsprecompile --self-hosted <output>: writes the engine's self-hosted
// code in the stored form a session beside precompiled scripts decodes.
// Both are signed with the build's code signing key.
#include <cstdio>
#include <cstring>

#include "Runtime/CodeSigning/sign/CodeSigner.h"
#include "tools/JsPrecompiler/lib/JsPrecompiler.h"

namespace
{
void Usage(FILE* to, const char* name)
{
    std::fprintf(to, "usage: %s <script.js> <output>\n       %s --self-hosted <output>\n", name, name);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        Usage(stdout, argv[0]);
        std::printf("\nEvery form is signed with the code signing key of the build that made this tool,\n"
                    "%s;\n"
                    "the player of that build decodes only forms signed with it. A release names its own\n"
                    "key file (made once with dazaz-code-key new <file>, and kept private) when it is\n"
                    "configured: cmake -DDAZAZ_CODE_SIGNING_KEY=<file>. A build configured without one\n"
                    "makes its own key in its folder (code-signing/build.key).\n",
                    codesign::Signer::BuildKeyFile());
        return 0;
    }
    if (argc != 3)
    {
        Usage(stderr, argv[0]);
        return 2;
    }
    if (std::strcmp(argv[1], "--self-hosted") == 0)
        return JsPrecompiler::WriteSelfHostedFile(argv[2]);
    return JsPrecompiler::PrecompileFile(argv[1], argv[2]);
}
