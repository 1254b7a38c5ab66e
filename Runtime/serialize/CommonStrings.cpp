/*
 * Finds names in the common-string block and compares type tree names, using pointer identity to
 * avoid text comparison where it can.
 */
#include "Runtime/serialize/CommonStrings.h"

#include <cstring>

const char* FindCommonString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    if (const CommonStringTable* table = GetCommonStringTable())
        return table->Find(text);
    if (IsCommonString(text))
        return text;
    // Names lie back to back, each ended by a zero, so length plus one reaches the next.
    for (const char* name = kCommonStringBlock; name < kCommonStringBlock + kCommonStringBlockSize;
         name += strlen(name) + 1)
    {
        if (strcmp(name, text) == 0)
            return name;
    }
    return nullptr;
}

bool TypeTreeNamesEqual(const char* a, const char* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    // Different addresses inside the block mean different names.
    if (IsCommonString(a) && IsCommonString(b))
        return false;
    return strcmp(a, b) == 0;
}
