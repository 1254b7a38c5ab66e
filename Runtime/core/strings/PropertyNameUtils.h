#pragma once

#include "Runtime/core/Types.h"

// The identifier of a property name: the CRC-32 of the name's UTF-8 bytes, 0
// for a null name.
SInt32 PropertyNameFromString(const char16_t* chars, SInt32 length);
