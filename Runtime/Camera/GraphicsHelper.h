#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Vector2f.h"

class GfxDevice;
class Material;
class RenderTexture;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
class Texture;
struct RenderSurfaceBase;
struct ShaderPassContext;

// Flags of a blit.
enum BlitFlags : UInt32
{
    // Make the destination the active target before drawing.
    kBlitSetRenderTarget = 1,
    // Bind the source as "_MainTex".
    kBlitSetMainTexture = 2,
    // The destination's old contents need not be loaded.
    kBlitDontLoad = 4,
};

// Full-screen passes: a quad with a material whose passes read a source
// texture and write a destination render texture (null = back buffer).
namespace GraphicsHelper
{
// Binds "_MainTex" automatically when the material has one.
void Blit(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice, Material& material,
          int pass, UInt32 flags, int cubeFace, const Vector2f& scale, const Vector2f& offset);
// The blit proper: pass -1 draws every pass of the active sub-shader. The
// cube face rides in the upper 32 bits of flags.
void BlitMaterialPasses(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
                        SharedMaterialData& materialData, const char* materialName, Shader* shader, int pass,
                        UInt64 flags, const Vector2f& scale, const Vector2f& offset);
// One quad per pass with a texture coordinate per tap (offsets in pixels).
void BlitMultiTap(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
                  Material& material, int tapCount, const Vector2f* taps, int cubeFace);
// The camera's plain copy; dontLoad skips loading the destination's old
// contents.
void BlitCopy(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice, bool dontLoad);
} // namespace GraphicsHelper

// The built-in blit materials, made on first use from their shaders; null
// (after an error) while the shader is missing.
// A quad over the unit square at depth 0.1 (under a full-screen orthographic
// projection, the whole viewport) with texture coordinates (u0, v0)-(u1, v1),
// v swapped when flipped.
void DrawFullScreenQuad(GfxDevice& device, int channels, float u0, float v0, float u1, float v1, bool flipped);
Material* GetBlitCopyMaterial(bool fromTextureArray);
Material* GetBlitCopyDepthMaterial();
Material* GetConvertTextureMaterial();
// A material the engine makes for a built-in effect from the shader of that
// name (hidden, kept for the life of the process): kept holds its instance
// id. Null without logging when the shader is missing.
Material* GetOrCreateBuiltinEffectMaterial(InstanceID& kept, const char* shaderName);
// Module clean-up: the cached materials are forgotten.
void CleanupBlitMaterials();

// Applies the pass of the material's active sub-shader; the vertex channel
// mask of the applied variant, or -1.
int SetMaterialPass(Material& material, int pass, ShaderPassContext& context);

// Orthographic projection over (0, 1) x (0, 1), near -1, far 100; identity
// view.
void LoadFullScreenOrthoMatrices();
// Surfaces made, colour discarded and the next depth unresolve ignored, so
// that a full write does not load the old contents.
void PrepareTargetForFullWrite(RenderTexture* target);
void SetMultisampleMemorylessHint(RenderSurfaceBase* color, RenderSurfaceBase* depth, bool on);
// The same hint on a render texture's colour and depth surfaces, or on the
// back buffer's for null.
void SetRenderTextureMemorylessHint(RenderTexture* texture, bool on);
// The blit sheet's texture scale and offset companions.
void SetupBlitProperties(const ShaderPropertySheet& materialSheet, ShaderPropertySheet& blitSheet, bool hasMainTexture,
                         const Vector2f& scale, const Vector2f& offset, int sourceRenderTargetValue);
