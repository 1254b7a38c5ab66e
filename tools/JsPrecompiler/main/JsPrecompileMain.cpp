// dazaz-jsprecompile <script.js> <output>: encodes a script for the binding
// layer's precompiled form.
// dazaz-jsprecompile --self-hosted <output>: writes the engine's self-hosted
// code in the stored form a session beside precompiled scripts decodes.
#include <cstdio>
#include <cstring>

#include "tools/JsPrecompiler/lib/JsPrecompiler.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <script.js> <output>\n       %s --self-hosted <output>\n", argv[0], argv[0]);
        return 2;
    }
    if (std::strcmp(argv[1], "--self-hosted") == 0)
        return JsPrecompiler::WriteSelfHostedFile(argv[2]);
    return JsPrecompiler::PrecompileFile(argv[1], argv[2]);
}
