// dazaz-jsprecompile <script.js> <output>: encodes a script for the binding
// layer's precompiled form.
#include <cstdio>

#include "tools/JsPrecompiler/lib/JsPrecompiler.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <script.js> <output>\n", argv[0]);
        return 2;
    }
    return JsPrecompiler::PrecompileFile(argv[1], argv[2]);
}
