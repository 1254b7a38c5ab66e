// Decodes random bytes as a stored type tree (blob and legacy forms, both
// byte orders) and walks every node of what decodes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/serialize/TypeTree.h"
#include "fuzz/FuzzConsole.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int kVersions[] = {2, 3, 5, 9, 10, 11, 15, 17};
    const int version = kVersions[data[0] & 7];
    const bool swap = (data[0] & 8) != 0;
    const UInt8* cursor = data + 1;
    TypeTree tree;
    if (!tree.ReadTypeTree(cursor, data + size, version, swap))
        return 0;
    size_t total = 0;
    for (size_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        total += strlen(it.Type()) + strlen(it.Name());
        it.FirstChild();
        it.NextSibling();
        it.Parent();
    }
    TypeTreeLayoutEquals(tree.Root(), tree.Root());
    return total == SIZE_MAX ? 1 : 0;
}
