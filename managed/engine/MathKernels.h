#pragma once

// Math kernels of the managed math calls that the engine math library does
// not have: exact formulas the managed API relies on.
namespace ManagedMathKernels
{
float GammaToLinear(float c);
float LinearToGamma(float c);
// The tint of a black body at the temperature in kelvin (clamped to
// [1000, 40000]): rational fits per channel, each limited to [0, 1].
void CorrelatedColorTemperatureToRGB(float kelvin, float* rgb);
} // namespace ManagedMathKernels
