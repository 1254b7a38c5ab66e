#pragma once

#include "Runtime/math/ColorRGBA.h"

// The colour of a black body at the given temperature in kelvin (clamped to
// 1000..40000), each channel in 0..1 and alpha 1: a rational fit, not a
// spectral integral.
ColorRGBA CorrelatedColorTemperatureToRGB(float kelvin);
