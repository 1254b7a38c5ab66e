/*
 * Draws full-screen quads that copy or filter textures, and keeps the built-in materials those
 * draws use. BlitCopy picks a material and calls Blit, which packs its flags for
 * BlitMaterialPasses; that sets target, matrices and keywords, fills a temporary property sheet
 * and draws one quad per pass. BlitMultiTap does its own variant with several offset texture
 * coordinates. Materials are made on first use and remembered by instance ID, so one that no
 * longer resolves is made again. Command buffers reach the same path through two functions
 * registered at module start-up.
 */
#include "Runtime/Camera/GraphicsHelper.h"

#include <cstring>
#include <string>

#include "Runtime/Camera/CombineDepthNormals.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/CubemapConvolution.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureSheetBinding.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/TextureDimension.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/strings/FormatString.h"

namespace GraphicsHelper_cpp
{
// Hidden, not saved, not unloaded with scenes.
constexpr int kBuiltinMaterialHideFlags = 61;
const char* const kBlitShaderMissing = "Unable to use Blit. Shader is not yet initialized!";
const char* const kBlitArrayShaderMissing = "Unable to use Blit from Texture Array. Shader is not yet initialized!";

InstanceID gBlitCopy = kInstanceIDNone;
InstanceID gBlitCopyFromArray = kInstanceIDNone;
InstanceID gBlitCopyDepth = kInstanceIDNone;
InstanceID gConvertTexture = kInstanceIDNone;

// Blit commands of command buffers: a copy, or the material's pass(es) with
// "_MainTex" bound as the command decided.
void CommandBufferCopy(Texture* source, RenderTexture* destination, int slice)
{
    GraphicsHelper::BlitCopy(ShaderPassContext::GetGlobal(), source, destination, slice, false);
}

// Enters below Blit because the command has already decided whether _MainTex is bound; Blit would
// turn the flag on for a material that has the property.
void CommandBufferMaterialBlit(Texture* source, RenderTexture* destination, Material* material, int pass,
                               bool setMainTex, int slice)
{
    material->GetProperties();
    SharedMaterialData* data = const_cast<SharedMaterialData*>(material->GetSharedData());
    if (data == nullptr)
        return;
    // The upper 32 bits carry the cube face. -1 is stored as 0xFFFFFFFF and comes back as -1 when
    // BlitMaterialPasses casts that half to SInt32.
    const UInt64 flags = kBlitSetRenderTarget | (setMainTex ? kBlitSetMainTexture : 0u) | (UInt64(UInt32(-1)) << 32);
    GraphicsHelper::BlitMaterialPasses(ShaderPassContext::GetGlobal(), source, destination, slice, *data,
                                       "(Unknown material)", material->GetShader(), pass, flags, Vector2f(1, 1),
                                       Vector2f(0, 0));
}

// The built-in materials are forgotten with the module.
InitCleanupRegistration gBuiltinMaterialsLifetime(
    [](void*)
    {
        CommandBufferBlitter blitter;
        blitter.copy = &CommandBufferCopy;
        blitter.material = &CommandBufferMaterialBlit;
        SetCommandBufferBlitter(blitter);
    },
    [](void*)
    {
        CleanupBlitMaterials();
        CleanupCubemapMaterials();
        CleanupCombineDepthNormals();
    });

Material* BuiltinBlitMaterial(InstanceID& kept, const char* shaderName, const char* missingMessage)
{
    Material* material = GetOrCreateBuiltinEffectMaterial(kept, shaderName);
    if (material == nullptr)
        ErrorString(missingMessage);
    return material;
}

// A built-in effect shader shipped in the built-in resources under the last
// part of its name ("Hidden/Internal-GUITexture" as
// "Internal-GUITexture.shader"); taken only when its own name matches.
Shader* FindBuiltinEffectShader(const char* shaderName)
{
    const char* slash = std::strrchr(shaderName, '/');
    const std::string file = std::string(slash != nullptr ? slash + 1 : shaderName) + ".shader";
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    // Only a listed resource is asked for: a missing one would be logged.
    if (!resources.AreResourcesEnabled() ||
        resources.FindEntry(Shader::GetClassTypeRecord(), file.c_str()) == kInstanceIDNone)
        return nullptr;
    Shader* shader = dynamic_cast<Shader*>(resources.GetResource(Shader::GetClassTypeRecord(), file.c_str()));
    return shader != nullptr && std::strcmp(shader->GetName(), shaderName) == 0 ? shader : nullptr;
}

int ActiveAntiAliasing()
{
    const RenderTexture* active = Texture::FindTextureByID(0);
    return active != nullptr ? active->GetAntiAliasing() : 1;
}

// Only array and volume targets have slices to choose from; for the rest ActivateDestination
// passes slice 0 whatever the caller gave.
bool UsesDepthSlice(const RenderTexture* texture)
{
    if (texture == nullptr)
        return false;
    const int dimension = texture->GetDimension();
    return dimension == kTexDim2DArray || dimension == kTexDim3D || dimension == kTexDimCubeArray;
}

// The destination made active for a full-screen draw; setTargetFlags are
// the caller's extra activation flags.
void ActivateDestination(RenderTexture* destination, int cubeFace, int depthSlice, UInt32 setTargetFlags)
{
    // Evaluated before SetActive, so bit 1 reflects the target being left, not the destination.
    const UInt32 flags = (ActiveAntiAliasing() > 1 ? 2u : 0u) | setTargetFlags;
    RenderTexture::SetActive(destination, 0, cubeFace, UsesDepthSlice(destination) ? depthSlice : 0, flags);
}

// The keywords of one blit: the context's ORed with the material's, put
// back when the blit ends.
class ScopedBlitKeywords
{
public:
    // Copies the context's keywords first, then merges: context bits 0101 and material bits 0010
    // give 0111 for the blit and 0101 again afterwards.
    ScopedBlitKeywords(ShaderPassContext& context, const ShaderKeywordSet& material)
        : m_Context(context), m_Saved(context.keywords)
    {
        for (int i = 0; i < 4; ++i)
            context.keywords.words[i] |= material.words[i];
    }
    ~ScopedBlitKeywords() { m_Context.keywords = m_Saved; }

private:
    ShaderPassContext& m_Context;
    ShaderKeywordSet m_Saved;
};

class ScopedWireframeOff
{
public:
    // Without this a full-screen quad would be drawn as lines while wireframe is on; the old
    // setting returns at the end of the scope.
    explicit ScopedWireframeOff(GfxDevice& device) : m_Device(device), m_Saved(device.GetWireframe())
    {
        device.SetWireframe(false);
    }
    ~ScopedWireframeOff() { m_Device.SetWireframe(m_Saved); }

private:
    GfxDevice& m_Device;
    bool m_Saved;
};

} // namespace GraphicsHelper_cpp

// Draws the unit square, matching the 0 to 1 projection of LoadFullScreenOrthoMatrices. The flip
// swaps only the v values: with v0 = 0 and v1 = 1 the bottom corners then sample v = 1 and the top
// ones v = 0. The color and each coordinate are set ahead of the vertices that use them.
void DrawFullScreenQuad(GfxDevice& device, int channels, float u0, float v0, float u1, float v1, bool flipped)
{
    const float bottom = flipped ? v1 : v0;
    const float top = flipped ? v0 : v1;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(1, 1, 1, 1);
    device.ImmediateTexCoordAll(u0, bottom, 0);
    device.ImmediateVertex(0, 0, 0.1f);
    device.ImmediateTexCoordAll(u0, top, 0);
    device.ImmediateVertex(0, 1, 0.1f);
    device.ImmediateTexCoordAll(u1, top, 0);
    device.ImmediateVertex(1, 1, 0.1f);
    device.ImmediateTexCoordAll(u1, bottom, 0);
    device.ImmediateVertex(1, 0, 0.1f);
    device.ImmediateEnd();
}

// Returns the remembered material while its ID still resolves, else makes a new one and stores its
// ID in kept. The cast is unchecked, so kept must only hold IDs stored here. When no shader is
// found, kept is left at kInstanceIDNone and the next call searches again.
Material* GetOrCreateBuiltinEffectMaterial(InstanceID& kept, const char* shaderName)
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (kept != kInstanceIDNone && map != nullptr)
        if (Object* existing = map->FindObject(kept))
            return static_cast<Material*>(existing);
    kept = kInstanceIDNone;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        shader = GraphicsHelper_cpp::FindBuiltinEffectShader(shaderName);
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, GraphicsHelper_cpp::kBuiltinMaterialHideFlags);
    kept = material->GetInstanceID();
    return material;
}

Material* GetBlitCopyMaterial(bool fromTextureArray)
{
    using namespace GraphicsHelper_cpp;
    if (fromTextureArray)
        return BuiltinBlitMaterial(gBlitCopyFromArray, "Hidden/VR/BlitCopyFromTexArray", kBlitArrayShaderMissing);
    return BuiltinBlitMaterial(gBlitCopy, "Hidden/BlitCopy", kBlitShaderMissing);
}

Material* GetBlitCopyDepthMaterial()
{
    using namespace GraphicsHelper_cpp;
    return BuiltinBlitMaterial(gBlitCopyDepth, "Hidden/BlitCopyDepth", kBlitShaderMissing);
}

Material* GetConvertTextureMaterial()
{
    using namespace GraphicsHelper_cpp;
    return BuiltinBlitMaterial(gConvertTexture, "Hidden/ConvertTexture", kBlitShaderMissing);
}

// Only forgets the IDs; the materials are not destroyed here.
void CleanupBlitMaterials()
{
    using namespace GraphicsHelper_cpp;
    gBlitCopy = gBlitCopyFromArray = gBlitCopyDepth = gConvertTexture = kInstanceIDNone;
}

// Applies a pass of the subshader that is active in the runtime shader, or passes index 0 when
// there is no runtime shader. Returns what SetPass gives, which BlitMultiTap uses as the vertex
// channels and takes as 0 when negative.
int SetMaterialPass(Material& material, int pass, ShaderPassContext& context)
{
    const Shader* shader = material.GetShader();
    const ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return material.SetPass(pass, context, runtime != nullptr ? runtime->m_ActiveSubShader : 0);
}

// Replaces the device's matrices without saving them, so a caller that needs the old ones back
// holds a SavedDeviceMatrices first. Positions 0 to 1 then span the target, and the quads' z of
// 0.1 lies inside the -1 to 100 depth range with either sign.
void LoadFullScreenOrthoMatrices()
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection;
    projection.SetOrtho(0, 1, 0, 1, -1, 100);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
}

// For a target whose pixels will all be overwritten, since the old color contents are thrown away.
// Null means the back buffer. A texture that is not created yet is created first, and if that
// fails no surface is touched.
void PrepareTargetForFullWrite(RenderTexture* target)
{
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle color, depth;
    if (target != nullptr)
    {
        if (!target->IsCreated() && !target->Create())
            return;
        color = target->GetColorSurfaceHandle();
        depth = target->GetDepthSurfaceHandle();
    }
    else
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
    }
    if (color.IsValid())
        device.DiscardContents(color);
    device.IgnoreNextUnresolveOnRS(depth);
}

// Applies to multisampled color only: with 1 sample or no color surface neither surface is
// changed, and depth follows the color's decision.
void SetMultisampleMemorylessHint(RenderSurfaceBase* color, RenderSurfaceBase* depth, bool on)
{
    if (color == nullptr || color->samples < 2)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetRenderTargetsMemorylessHint(color, on ? 4 : 0);
    if (depth != nullptr)
        device.SetRenderTargetsMemorylessHint(depth, on ? 4 : 0);
}

void SetRenderTextureMemorylessHint(RenderTexture* texture, bool on)
{
    GfxDevice& device = GetGfxDevice();
    const RenderSurfaceHandle color =
        texture != nullptr ? texture->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    const RenderSurfaceHandle depth =
        texture != nullptr ? texture->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    SetMultisampleMemorylessHint(color.object, depth.object, on);
}

// Fills the per-blit sheet, so the material's own values stay unchanged. With eyeScale at 1 the
// main texture gets the caller's scale and offset as they are: (2, 2) and (0.5, 0) pass straight
// through. The other entries become scale 1, offset 0.
void SetupBlitProperties(const ShaderPropertySheet& materialSheet, ShaderPropertySheet& blitSheet, bool hasMainTexture,
                         const Vector2f& scale, const Vector2f& offset, int sourceRenderTargetValue)
{
    // No VR module scales eye textures here.
    const float eyeScale = 1.0f;
    if (hasMainTexture)
    {
        const float s = sourceRenderTargetValue != 0 ? eyeScale : 1.0f;
        const float st[2] = {scale.x * s, scale.y * s};
        const float off[2] = {offset.x * s, offset.y * s};
        blitSheet.SetTextureScaleOffset(FastPropertyName("_MainTex"), st, off);
    }
    const Vector4f eyeST(eyeScale, eyeScale, 0, 0);
    for (int i = materialSheet.GetRangeBegin(kShaderPropTexture); i < materialSheet.GetRangeEnd(kShaderPropTexture);
         ++i)
    {
        const ShaderTextureRecord* record = reinterpret_cast<const ShaderTextureRecord*>(materialSheet.GetValueAt(i));
        // Only textures that have a scale-offset slot and a nonzero render-target value get an
        // entry with the eye scale; the others get none from this loop.
        if (record->scaleOffsetIndex < 0 || record->renderTargetValue == 0)
            continue;
        FastPropertyName name;
        name.index = materialSheet.GetName(i);
        const float st[2] = {eyeScale, eyeScale};
        const float off[2] = {0, 0};
        blitSheet.SetTextureScaleOffset(name, st, off);
    }
    for (const char* depthName : {"_CameraDepthTexture_ST", "_CameraDepthNormalsTexture_ST",
                                  "_LastCameraDepthTexture_ST", "_LastCameraDepthNormalsTexture_ST"})
        blitSheet.SetVector(FastPropertyName(depthName), eyeST);
}

namespace GraphicsHelper
{
void Blit(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice, Material& material,
          int pass, UInt32 flags, int cubeFace, const Vector2f& scale, const Vector2f& offset)
{
    // Builds the sheet when it is missing or marked for a rebuild.
    material.GetProperties();
    if (material.HasProperty(FastPropertyName("_MainTex")))
        flags |= kBlitSetMainTexture;
    SharedMaterialData* data = const_cast<SharedMaterialData*>(material.GetSharedData());
    if (data == nullptr)
        return;
    const UInt64 packed = UInt64(flags) | (UInt64(UInt32(cubeFace)) << 32);
    BlitMaterialPasses(context, source, destination, depthSlice, *data, material.GetName(), material.GetShader(), pass,
                       packed, scale, offset);
}

// Draws the chosen passes of the active subshader, one quad each. Matrices, wireframe and keywords
// are restored by the scoped objects when it returns; the active render target is not. A missing
// runtime shader or one without subshaders draws nothing.
void BlitMaterialPasses(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
                        SharedMaterialData& materialData, const char* materialName, Shader* shader, int pass,
                        UInt64 flags, const Vector2f& scale, const Vector2f& offset)
{
    using namespace GraphicsHelper_cpp;
    ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return;
    ShaderForm::SubShader& subShader = runtime->GetActiveSubShader();
    const int passCount = int(subShader.m_Passes.size());
    int firstPass = 0, endPass = passCount;
    // -1 runs all passes. With 3 passes, pass 2 gives the range from 2 up to but not including 3,
    // and pass 3 is logged and refused before the matrices or the target change.
    if (pass != -1)
    {
        if (pass < 0 || pass >= passCount)
        {
            LogMessageOnce(FormatString("Invalid pass number (%d) for Graphics.Blit (Material \"%s\" with %d passes)",
                                        pass, materialName != nullptr ? materialName : "", passCount)
                               .c_str(),
                           kLogModeError);
            return;
        }
        firstPass = pass;
        endPass = pass + 1;
    }
    const UInt32 blitFlags = UInt32(flags);
    const int cubeFace = int(SInt32(UInt32(flags >> 32)));

    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices savedMatrices(device);
    ScopedWireframeOff wireframe(device);
    LoadFullScreenOrthoMatrices();

    // Without the flag the current target is kept, except when it is multisampled or random-write
    // targets are bound; then the destination is activated anyway.
    if ((blitFlags & kBlitSetRenderTarget) != 0 || ActiveAntiAliasing() > 1 || device.HasRandomWriteTargets())
        ActivateDestination(destination, cubeFace, depthSlice, (blitFlags & kBlitDontLoad) != 0 ? 1u : 0u);

    const bool flipped = source != nullptr && source->GetTexelSize().y < 0.0f;
    float u1 = 1.0f, v1 = 1.0f;
    if (source != nullptr && source->GetUsageMode() == 6 && source->GetGpuWidth() > 0 && source->GetGpuHeight() > 0)
    {
        // The image may fill just part of a larger GPU texture: 640 x 360 in 1024 x 512 gives u1 =
        // 0.625 and v1 = 0.703125, which keeps the quad's coordinates inside the used part.
        u1 = float(source->GetDataWidth()) / float(source->GetGpuWidth());
        v1 = float(source->GetDataHeight()) / float(source->GetGpuHeight());
    }

    ScopedBlitKeywords keywords(context, materialData.keywords);
    ShaderPropertySheet blitSheet(kMemTempAlloc);
    const bool hasMainTexture = (blitFlags & kBlitSetMainTexture) != 0;
    if (hasMainTexture)
    {
        if (source != nullptr)
        {
            const TextureSheetBinding binding(*source);
            blitSheet.SetTexture(FastPropertyName("_MainTex"), &binding);
        }
        else
            blitSheet.SetTexture(FastPropertyName("_MainTex"), nullptr);
    }
    SetupBlitProperties(materialData.properties, blitSheet, hasMainTexture, scale, offset,
                        source != nullptr ? source->GetRenderTargetValue() : 0);

    for (int p = firstPass; p < endPass; ++p)
    {
        // The order inside the loop matters: the pass state is applied first, then the blit's
        // values, then the quad is drawn with the channels the pass reported. A negative channel
        // result is drawn with 0.
        const int channels = subShader.m_Passes[size_t(p)]->ApplyPass(materialData.stateKey, &materialData.properties,
                                                                      context, shader, p, nullptr, nullptr);
        device.SetShaderPropertiesShared(&blitSheet);
        DrawFullScreenQuad(device, channels < 0 ? 0 : channels, 0, 0, u1, v1, flipped);
    }
}

// Draws each pass of the material with tapCount texture coordinates per corner, each shifted by
// one tap. Offsets are in source texels, and the matrices are put back on return. It writes
// _BlurOffsets and, where the property exists, _MainTex on the material itself, so their earlier
// values are lost.
void BlitMultiTap(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice,
                  Material& material, int tapCount, const Vector2f* taps, int cubeFace)
{
    using namespace GraphicsHelper_cpp;
    ActivateDestination(destination, cubeFace, depthSlice, 0);

    const FastPropertyName mainTex("_MainTex");
    ShaderPropertySheet blitSheet(kMemTempAlloc);
    const bool hasMainTexture = material.HasProperty(mainTex);
    float width = 0.0f, height = 0.0f;
    bool flipped = false;
    if (source != nullptr)
    {
        if (hasMainTexture)
        {
            const TextureSheetBinding binding(*source);
            blitSheet.SetTexture(mainTex, &binding);
        }
        width = float(source->GetGpuWidth());
        height = float(source->GetGpuHeight());
        flipped = source->GetTexelSize().y < 0.0f;
    }
    // A null source leaves the size at 0, and the offsets then become 0 instead of a division by
    // zero.
    const float invWidth = width > 0.0f ? 1.0f / width : 0.0f;
    const float invHeight = height > 0.0f ? 1.0f / height : 0.0f;

    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices savedMatrices(device);
    LoadFullScreenOrthoMatrices();
    const ShaderPropertySheet& materialSheet = material.GetProperties();
    SetupBlitProperties(materialSheet, blitSheet, hasMainTexture && source != nullptr, Vector2f(1, 1), Vector2f(0, 0),
                        source != nullptr ? source->GetRenderTargetValue() : 0);

    const float bottom = flipped ? 1.0f : 0.0f;
    const float top = flipped ? 0.0f : 1.0f;
    const float corners[4][4] = {{0, 0, 0, bottom}, {0, 1, 0, top}, {1, 1, 1, top}, {1, 0, 1, bottom}};
    const int passCount = material.GetPassCount();
    for (int p = 0; p < passCount; ++p)
    {
        const Vector2f first = tapCount > 0 && taps != nullptr ? taps[0] : Vector2f(0, 0);
        // Set before SetMaterialPass so that the pass is applied with it: the first tap in texels,
        // and 1 in the last component when flipped.
        material.SetColor(FastPropertyName("_BlurOffsets"), ColorRGBA(first.x, first.y, 0, flipped ? 1.0f : 0.0f));
        const int channels = SetMaterialPass(material, p, context);
        device.SetShaderPropertiesShared(&blitSheet);
        device.ImmediateBegin(kPrimitiveQuads, channels < 0 ? 0 : channels);
        for (const auto& corner : corners)
        {
            for (int j = 0; j < tapCount; ++j)
            {
                // With a 256 x 128 source, tap (1.5, -0.5) adds 1.5 / 256 = 0.00586 to u and -0.5
                // / 128 = -0.00391 to v. When flipped, v runs the other way, so the y offset
                // changes sign to keep the tap on the same side of the image.
                const float tapY = flipped ? -taps[j].y : taps[j].y;
                device.ImmediateTexCoord(j, taps[j].x * invWidth + corner[2], tapY * invHeight + corner[3], 0);
            }
            device.ImmediateVertex(corner[0], corner[1], 0.1f);
        }
        device.ImmediateEnd();
    }
    // Leaves the material's own _MainTex empty; the source was bound through the blit sheet.
    if (hasMainTexture)
        material.SetTexture(mainTex, nullptr);
}

// Chooses between three cases: a null source grabs the current target into the destination, equal
// arguments do nothing, and the rest is drawn with a built-in copy material.
void BlitCopy(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice, bool dontLoad)
{
    if (source == nullptr && destination != nullptr)
    {
        float rect[4] = {0, 0, float(destination->GetGpuWidth()), float(destination->GetGpuHeight())};
        if (CameraManager* manager = GetCameraManager())
            if (Camera* camera = manager->GetCurrentCamera())
            {
                const Rectf pixels = RoundCameraPixelRect(camera->GetRenderRectangle());
                rect[0] = pixels.x;
                rect[1] = pixels.y;
                rect[2] = pixels.width;
                rect[3] = pixels.height;
            }
        destination->GrabCurrentTarget(int(rect[0]), int(rect[1]), int(rect[2]), int(rect[3]));
        return;
    }
    // Also catches two nulls, so source is not null from here on.
    if (source == static_cast<Texture*>(destination))
        return;
    Material* material = nullptr;
    const RenderTexture* sourceRT = dynamic_cast<const RenderTexture*>(source);
    // Color formats 1 and 3 go through the depth-copy shader; a source that is no render texture
    // never does.
    if (sourceRT != nullptr && (sourceRT->GetColorFormat() == 1 || sourceRT->GetColorFormat() == 3))
        material = GetBlitCopyDepthMaterial();
    else
        material = GetBlitCopyMaterial(source->GetDimension() == kTexDim2DArray);
    if (material == nullptr)
        return;
    Blit(context, source, destination, depthSlice, *material, -1,
         UInt32(kBlitSetRenderTarget) | (dontLoad ? UInt32(kBlitDontLoad) : 0u), -1, Vector2f(1, 1), Vector2f(0, 0));
}
} // namespace GraphicsHelper
