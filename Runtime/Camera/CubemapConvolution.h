#pragma once

#include "Runtime/Shaders/ShaderPropertySheet.h"

class GfxDevice;
class Material;
class RenderTexture;
class Texture;
struct ShaderPassContext;

// A material's pass applied once, with a sheet of per-draw values that
// each face draw hands to the device and then clears.
struct MaterialPassWithProperties
{
    explicit MaterialPassWithProperties(ShaderPassContext& passContext)
        : context(passContext), properties(kMemTempAlloc)
    {
    }
    // A different material applies its pass 0.
    void SetMaterial(Material* newMaterial);

    ShaderPassContext& context;
    Material* material = nullptr;
    int passIndex = 0;
    int setPassResult = -1;
    ShaderPropertySheet properties;
};

// One screen-filling quad into a face and mip level of a cube render
// texture, its texture coordinates the cube directions of the face's
// corners.
void DrawCubeFaceQuad(GfxDevice& device, MaterialPassWithProperties& pass, RenderTexture* destination, int mipLevel,
                      int face, float z);
// Draws a blend of two cube maps (factor clamped to [0, 1]) into every face
// and mip level of destination. False when a texture is missing or the
// blend shader is.
bool BlendCubemap(Texture* sourceA, Texture* sourceB, RenderTexture* destination, float blend);
// Turns the mip chain of cube texture a into progressively blurred levels,
// ping-ponging with b, for the selected faces (bit f = face f) and levels
// (compared unsigned: -1 is no limit). 1 when the chain is complete, 0 when
// not yet, -1 for a missing texture or shader.
int ConvolveCubemapMips(RenderTexture* a, RenderTexture* b, int flags, int faceMask, int startLevel, int endLevel,
                        bool finish);
// Module clean-up: the cached materials are forgotten.
void CleanupCubemapMaterials();
