#pragma once

#include <cstddef>

#include "Runtime/core/strings/CoreString.h"

// The SHA-1 digest of a buffer as 40 lowercase hexadecimal digits (the 20
// digest bytes in output order, no separators). A byte count of 0 gives the
// digest of the empty message.
core::string Sha1HexString(const void* data, size_t size);
