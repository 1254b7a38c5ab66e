/*
 * Renders into cubemaps by drawing each face as a full-screen quad whose texture coordinates are
 * cube directions. BlendCubemap mixes two cubemaps into a third, while ConvolveCubemapMips builds
 * a blurred mip chain by bouncing levels between two textures. Both open a CubeDrawScope for the
 * device state, then fill the pass's property sheet for each face and finish in DrawCubeFaceQuad,
 * which empties that sheet again. The material IDs are shared by all calls until the clean-up
 * resets them.
 */
#include "Runtime/Camera/CubemapConvolution.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureSheetBinding.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/ShaderLookup.h"

namespace CubemapConvolution_cpp
{
InstanceID gBlendMaterial = kInstanceIDNone;
InstanceID gBlurMaterial = kInstanceIDNone;
InstanceID gCopyMaterial = kInstanceIDNone;

// A power of two, so subtracting it from 1 again and again stays exact in a float.
const float kDepthStep = 1.0f / 65536.0f;

// The cube directions of the corners of faces +X, -X, +Y, -Y, +Z, -Z.
const float kFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

// The set-up both operations share; undone when it ends.
class CubeDrawScope
{
public:
    // m_Matrices is initialised before the body runs, so it is set up ahead of the ortho matrices
    // being loaded. destination is dereferenced, and both callers reject null first.
    CubeDrawScope(GfxDevice& device, const RenderTexture* destination)
        : m_Matrices(device), m_Device(device), m_SavedInvert(device.GetInvertProjectionMatrix())
    {
        LoadFullScreenOrthoMatrices();
        if ((destination->GetCreationFlags() & RenderTexture::kFlagAllowVerticalFlip) != 0 &&
            GetGraphicsCaps().gles.level == 0)
            device.SetInvertProjectionMatrix(true);
    }
    // The body runs before the members are destroyed, so the target and the invert flag are reset
    // first and m_Matrices goes last.
    ~CubeDrawScope()
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        m_Device.SetInvertProjectionMatrix(m_SavedInvert);
    }

private:
    SavedDeviceMatrices m_Matrices;
    GfxDevice& m_Device;
    bool m_SavedInvert;
};

void SetTexture(ShaderPropertySheet& sheet, const char* name, const Texture* texture)
{
    const TextureSheetBinding binding(*texture);
    sheet.SetTexture(FastPropertyName(name), &binding);
}

// One level of every selected face, drawn with the material from source.
void DrawSelectedFaces(GfxDevice& device, MaterialPassWithProperties& pass, Material* material,
                       const RenderTexture* source, RenderTexture* destination, int level, float levelValue,
                       int faceMask, float& z, float texel = -1.0f)
{
    for (int face = 0; face < 6; ++face)
    {
        // Bit n selects face n: a mask of 5 draws faces 0 and 2, which are +X and +Y.
        if ((faceMask & (1 << face)) == 0)
            continue;
        pass.SetMaterial(material);
        if (texel >= 0.0f)
        {
            pass.properties.SetFloat(FastPropertyName("_Texel"), texel);
            pass.properties.SetFloat(FastPropertyName("_Scale"), 1.0f);
            pass.properties.SetFloat(FastPropertyName("_Radius"), 3.0f);
        }
        // DrawCubeFaceQuad clears the sheet after each quad, so every property must be set again
        // for each face. A negative texel leaves the three blur values out, as the copy passes do.
        pass.properties.SetFloat(FastPropertyName("_Level"), levelValue);
        SetTexture(pass.properties, "_MainTex", source);
        DrawCubeFaceQuad(device, pass, destination, level, face, z);
        // z is the caller's variable and moves on only for drawn faces, so no two quads of one
        // convolution share a depth.
        z -= kDepthStep;
    }
}

// The level the roughness chain samples B at for level L of a W-sized cube.
float RoughnessSampleLevel(int level, int width)
{
    if ((width >> level) <= 1)
        return 7.0f;
    const float r = float(level) / 6.0f;
    const float d = std::pow(r, 1.9f) * 2.0f * float(width);
    // The formula below gives exactly -1 at d = 1, so this early return joins it without a jump.
    if (d < 1.0f)
        return -1.0f;
    int e = 8;
    while (e > 0 && float(1 << e) > d)
        --e;
    const float p = float(1 << e);
    return float(e - 1) + (d - p) / p;
}
} // namespace CubemapConvolution_cpp

void MaterialPassWithProperties::SetMaterial(Material* newMaterial)
{
    // Setting the same material again does not reapply its pass, so changes to a material belong
    // before its first SetMaterial.
    if (newMaterial == material)
        return;
    material = newMaterial;
    setPassResult = material != nullptr ? SetMaterialPass(*material, passIndex, context) : -1;
}

void DrawCubeFaceQuad(GfxDevice& device, MaterialPassWithProperties& pass, RenderTexture* destination, int mipLevel,
                      int face, float z)
{
    RenderTexture::SetActive(destination, mipLevel, face, 0, 0);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.usesLoadStoreActions || caps.hasHiddenSurfaceRemoval)
    {
        const float red[4] = {1, 0, 0, 0};
        device.Clear(1, red, 1.0f, 0);
    }
    // The sheet must reach the device before it is emptied; the clear keeps one face's values from
    // leaking into the next draw.
    device.SetShaderPropertiesShared(&pass.properties);
    pass.properties.Clear(true);
    const float(&c)[4][3] = CubemapConvolution_cpp::kFaceCorners[face];
    device.ImmediateBegin(kPrimitiveQuads, pass.setPassResult < 0 ? 0 : pass.setPassResult);
    // Corners go out in the order 0, 3, 2, 1 to match the positions. On +X, position (0,0) gets
    // direction (1,1,1) and (1,1) gets (1,-1,-1).
    device.ImmediateTexCoordAll(c[0][0], c[0][1], c[0][2]);
    device.ImmediateVertex(0, 0, z);
    device.ImmediateTexCoordAll(c[3][0], c[3][1], c[3][2]);
    device.ImmediateVertex(0, 1, z);
    device.ImmediateTexCoordAll(c[2][0], c[2][1], c[2][2]);
    device.ImmediateVertex(1, 1, z);
    device.ImmediateTexCoordAll(c[1][0], c[1][1], c[1][2]);
    device.ImmediateVertex(1, 0, z);
    device.ImmediateEnd();
}

bool BlendCubemap(Texture* sourceA, Texture* sourceB, RenderTexture* destination, float blend)
{
    using namespace CubemapConvolution_cpp;
    if (sourceA == nullptr || sourceB == nullptr || destination == nullptr)
        return false;
    Material* material = GetOrCreateBuiltinEffectMaterial(gBlendMaterial, "Hidden/CubeBlend");
    if (material == nullptr)
        return false;
    // Set before SetMaterial, which applies the pass just once for all the draws below.
    material->SetTexture(FastPropertyName("_TexA"), sourceA);
    material->SetTexture(FastPropertyName("_TexB"), sourceB);
    material->SetFloat(FastPropertyName("_value"), std::clamp(blend, 0.0f, 1.0f));

    GfxDevice& device = GetGfxDevice();
    CubeDrawScope scope(device, destination);
    MaterialPassWithProperties pass(ShaderPassContext::GetGlobal());
    pass.SetMaterial(material);
    const int width = destination->GetWidth();
    // Without mips, or with mips generated from level 0, drawing the top level is enough: 6 quads,
    // against 42 for a full 64-wide chain of 7 levels.
    const bool singleLevel =
        !destination->HasMipMap() || (destination->GetCreationFlags() & RenderTexture::kFlagGenerateMips) != 0;
    for (int level = 0; (width >> level) > 0; ++level)
    {
        for (int face = 0; face < 6; ++face)
        {
            pass.properties.SetFloat(FastPropertyName("_Level"), float(level));
            // The sources travel with every draw as well: the material keeps
            // them by reference only.
            SetTexture(pass.properties, "_TexA", sourceA);
            SetTexture(pass.properties, "_TexB", sourceB);
            // One fixed depth will do here, because each quad lands on its own face and level.
            DrawCubeFaceQuad(device, pass, destination, level, face, 1.0f - kDepthStep);
        }
        if (singleLevel)
            break;
    }
    return true;
}

int ConvolveCubemapMips(RenderTexture* a, RenderTexture* b, int flags, int faceMask, int startLevel, int endLevel,
                        bool finish)
{
    using namespace CubemapConvolution_cpp;
    if (a == nullptr || b == nullptr)
        return -1;
    // Both materials or neither.
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr || mapper->FindShader("Hidden/CubeBlur") == nullptr ||
        mapper->FindShader("Hidden/CubeCopy") == nullptr)
        return -1;
    Material* blur = GetOrCreateBuiltinEffectMaterial(gBlurMaterial, "Hidden/CubeBlur");
    Material* copy = GetOrCreateBuiltinEffectMaterial(gCopyMaterial, "Hidden/CubeCopy");
    if (blur == nullptr || copy == nullptr)
        return -1;
    a->SetFilterMode(0);
    b->SetFilterMode(0);

    GfxDevice& device = GetGfxDevice();
    bool frameBegun = false;
    // Only a frame begun here is ended here; a caller's open frame is left running.
    if (!device.IsInsideFrame())
    {
        device.BeginFrame();
        device.IsValidFrameState();
        frameBegun = true;
    }

    int result = 0;
    {
        CubeDrawScope scope(device, b);
        MaterialPassWithProperties pass(ShaderPassContext::GetGlobal());
        const int width = a->GetWidth();
        const UInt32 start = UInt32(startLevel);
        // A negative endLevel wraps to a huge unsigned value and so means no upper limit, while a
        // negative startLevel puts every level below the start.
        const UInt32 end = UInt32(endLevel);
        float z = 1.0f - kDepthStep;

        // Odd levels end up in B, even ones in A, each blurred from the
        // level above it.
        bool reachedOne = false;
        for (int level = 1; (width >> level) >= 1; ++level)
        {
            const UInt32 i = UInt32(level);
            if (i > end)
                continue;
            const int size = width >> level;
            // With width 8 and levels 1 to 3, level 1 goes from A to B, level 2 from B to A and
            // level 3 from A to B. If the start is even, the odd level before it is first copied
            // into B, because the first blur reads it there: starting at 4 needs level 3. Bit 0 of
            // flags skips that copy.
            if (i >= start)
            {
                const bool odd = (level & 1) != 0;
                DrawSelectedFaces(device, pass, blur, odd ? a : b, odd ? b : a, level, float(level - 1), faceMask, z,
                                  1.0f / float(size));
            }
            else if (a != b && i + 1 == start && (level & 1) != 0 && (flags & 1) == 0)
                DrawSelectedFaces(device, pass, copy, a, b, level, float(level), faceMask, z);
            // Levels past the end never get here, so this is true only when the range reaches the
            // 1-wide level.
            reachedOne = size == 1;
        }

        if (finish && reachedOne)
        {
            // B already holds the odd levels blurred in this call. Adding the even ones and those
            // below the start gives it a whole chain to sample.
            for (int level = 0; (width >> level) > 0; ++level)
                if (UInt32(level) < start || (level & 1) == 0)
                    DrawSelectedFaces(device, pass, copy, a, b, level, float(level), faceMask, z);
            b->SetFilterMode(2);
            // A is rewritten from level 1 down, reading B at fractional levels, so B must be
            // complete before this loop. Level 0 is not redrawn.
            for (int level = 1; (width >> level) >= 1; ++level)
                DrawSelectedFaces(device, pass, copy, b, a, level, RoughnessSampleLevel(level, width), faceMask, z);
            // Bit 5 is the last face, so work split by face reports 1 only from a call that
            // includes -Z.
            result = (faceMask & 32) != 0 ? 1 : 0;
        }
        else if (a != b)
        {
            int lastCopiedSize = 0;
            // Even levels were blurred straight into A, so only the odd ones have to come back
            // from B.
            for (int level = 1; (width >> level) >= 1; level += 2)
            {
                if (UInt32(level) < start || UInt32(level) > end)
                    continue;
                DrawSelectedFaces(device, pass, copy, b, a, level, float(level), faceMask, z);
                lastCopiedSize = width >> level;
            }
            // For a 128-wide cube the last odd level is 7, with size 1, so a range reaching it can
            // return 1.
            result = (faceMask & 32) != 0 && lastCopiedSize == 1 ? 1 : 0;
        }
    }
    // After any other result A keeps the filter mode 0 set above. The scope has closed by now, so
    // its state is restored before EndFrame.
    if (result == 1)
        a->SetFilterMode(2);
    if (frameBegun)
        device.EndFrame();
    return result;
}

void CleanupCubemapMaterials()
{
    using namespace CubemapConvolution_cpp;
    // Only the IDs are reset; no material is destroyed here.
    gBlendMaterial = gBlurMaterial = gCopyMaterial = kInstanceIDNone;
}
