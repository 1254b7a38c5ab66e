#pragma once

#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/object/InstanceID.h"

class SphericalHarmonicsL2;

// The environment's hash over everything its texels depend on (ambient
// mode, colours, intensity), with the mode and a tag always in, so it is
// never zero.
Hash128 ComputeEnvironmentHash();
// Fills r x r x 6 texels of four floats (face order of the cube-face table)
// with the linear environment; false when it cannot be made.
bool RenderEnvironmentTexels(int resolution, float* texels);
// One face of 4-byte ARGB pixels (n x n) as linear texels (alpha 1) at face
// slot i of out; intensity k scales the colour before linearising.
void ConvertFaceToTexels(float* out, float intensity, const unsigned char* argb, int n, int face, bool linearise);
// The same for float ARGB pixels (channels as they are, not divided).
void ConvertFaceToTexels(float* out, float intensity, const float* argb, int n, int face, bool linearise);
// Adds one n x n face of ARGB pixels to the probe.
void ProjectFaceToSH(SphericalHarmonicsL2& probe, const unsigned char* argb, int n, int face, bool linearise);
void ProjectFaceToSH(SphericalHarmonicsL2& probe, const float* argb, int n, int face, bool linearise);
// Renders the skybox material into the six faces of a small cube and
// projects them into the ambient probe; false (zero probe) without a
// material or a device that can render.
bool RenderSkyboxAmbientProbe(InstanceID skyboxMaterial, SphericalHarmonicsL2& probe);
