#pragma once

#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/HaloFlareManagers.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"

// One visible flare as a camera draws it.
struct FlareGeometryRecord
{
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    // The entry's brightness times the camera's faded intensity.
    float intensity = 0.0f;
    ColorRGBA lightColor;
    int textureLayout = 0;
    // The scene's fog density with fog on, else 0.
    float fogDensity = 0.0f;
    // Twice the camera's near clip distance.
    float nearOffset = 0.0f;
    bool directional = false;
    bool useFog = false;
    // World position, or the direction a directional source faces.
    Vector3f position;
    float halfTexel[2] = {0.0f, 0.0f};
    const FlareElement* elements = nullptr;
    int elementCount = 0;
    bool stereo = false;
};

// The texture rectangle (left, top, right, bottom) of an image of a flare
// texture layout, inset by half a texel.
void GetFlareTextureRect(int layout, UInt32 imageIndex, float halfTexelU, float halfTexelV, float rect[4]);
// A flare intensity on the gamma curve.
float FlareIntensityToGamma(float intensity);
// Four vertices per element (the halo vertex layout: position, colour,
// texture coordinate), in camera space, or in world space facing the camera
// for stereo cameras. Returns the vertices written.
int WriteFlareGeometry(const FlareGeometryRecord& record, bool linearColorSpace, HaloVertex* out);
