/*
 * Reports a broken table rule, then aborts without returning.
 */
#include "Runtime/core/containers/OpenHashTable.h"

#include <cstdio>
#include <cstdlib>

void OpenHashTableBroken(const char* what)
{
    fprintf(stderr, "Open hash table: %s\n", what);
    // abort need not flush buffered output.
    fflush(stderr);
    abort();
}
