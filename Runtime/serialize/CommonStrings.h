#pragma once

#include "Runtime/core/strings/CommonStringTable.h"

// The copy of text inside the common-string block, or null. Works before the
// common-string table is built (a linear scan then).
const char* FindCommonString(const char* text);

// Name equality of type trees: both null, or both inside the common block and
// the same pointer, or else equal texts.
bool TypeTreeNamesEqual(const char* a, const char* b);
