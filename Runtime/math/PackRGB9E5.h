#pragma once

#include "Runtime/core/Types.h"

// A colour in the 32-bit shared-exponent form: red, green and blue 9-bit
// mantissas in bits 0-8, 9-17 and 18-26, exponent (bias 15) in bits 27-31.
// Channels are clamped to [0, 65408], the largest value the form holds;
// negative and non-number inputs become 0.
UInt32 PackRGB9E5(float red, float green, float blue);
