#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"

// CityHash64 version 1.1, the 64-bit non-cryptographic hash, as published.
// Used for small fixed-size keys such as integer grid cells.
UInt64 CityHash64(const void* data, size_t length);
