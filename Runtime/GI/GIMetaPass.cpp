/*
 * Renders the albedo and emission of the objects of a GI system into lightmap space and feeds them
 * to Enlighten. UpdateSystemMaterials collects one entry per renderer or terrain chunk, has each
 * drawn with its material's meta pass into a target laid out by lightmap UV, reads the pixels
 * back, fills gaps, shrinks the image and builds the Enlighten material buffers from it. Alpha
 * carries coverage along this path: the target is cleared to 0, and texels still at 0 are the ones
 * the dilation fills.
 */
#include "Runtime/GI/GIMetaPass.h"

#include <cstring>
#include <vector>

#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/ITerrainManager.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
// At 4 bytes a texel the stack holds 496 bytes: an 8 x 8 image (256 bytes) fits, a 12 x 12 one
// (576 bytes) is allocated.
constexpr int kStackTexels = 124;

// Scratch memory of an image: on the stack for small ones.
class ScratchImage
{
public:
    // The memory is not initialised, and data() is null when the allocation fails, so users check
    // it first.
    explicit ScratchImage(size_t bytes)
    {
        m_Data = bytes <= sizeof(m_Stack) ? m_Stack : static_cast<UInt8*>(AllocateWithLabel(bytes, 16, kMemTempAlloc));
    }
    // Only allocated memory is freed; m_Data may point into the object itself.
    ~ScratchImage()
    {
        if (m_Data != nullptr && m_Data != m_Stack)
            FreeWithLabel(m_Data, kMemTempAlloc);
    }
    // A copy would point into the other object's stack array or free its memory a second time, so
    // copying is ruled out.
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;
    UInt8* data() const { return m_Data; }

private:
    UInt8 m_Stack[kStackTexels * 4];
    UInt8* m_Data;
};

// Ids are 4 bytes per texel in a byte array; copying them out avoids reading through a pointer
// that may not be aligned.
SInt32 ChartOf(const GITextureImage* charts, int index)
{
    SInt32 id;
    memcpy(&id, charts->texels + size_t(index) * 4, 4);
    return id;
}
} // namespace

// Works on two private copies, so image stays untouched, and destination is written once at the
// end. It receives only the final size: 128 x 64 with one halving writes 64 x 32 x 4 = 8192 bytes.
// On bad arguments or failed memory it returns without writing to destination.
void DilateAndDownsample(const UInt8* image, int width, int height, int downsampleCount, int dilationPasses,
                         UInt8* destination, const GITextureImage* chartIds)
{
    if (image == nullptr || destination == nullptr || width < 1 || height < 1)
        return;
    // Chart ids from the file only line up with the image at its own size.
    const GITextureImage* charts =
        chartIds != nullptr && chartIds->texels != nullptr && chartIds->width == width && chartIds->height == height
            ? chartIds
            : nullptr;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    ScratchImage first(bytes), second(bytes);
    if (first.data() == nullptr || second.data() == nullptr)
        return;
    UInt8* source = first.data();
    UInt8* target = second.data();
    memcpy(source, image, bytes);
    memset(target, 0, bytes);

    // Each pass reads source and writes target, then swaps them. Freshly filled texels are
    // therefore not read in the same pass, and the colour spreads by exactly one texel per pass in
    // each direction.
    for (int pass = 0; pass < dilationPasses; ++pass)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const int index = y * width + x;
                const UInt8* texel = source + size_t(index) * 4;
                UInt8* out = target + size_t(index) * 4;
                // Covered texels keep their exact colour; only texels with alpha 0 are filled.
                if (texel[3] != 0)
                {
                    memcpy(out, texel, 4);
                    continue;
                }
                float sums[3] = {0, 0, 0};
                float weight = 0.0f;
                int count = 0;
                for (int ny = y - 1; ny <= y + 1; ++ny)
                    for (int nx = x - 1; nx <= x + 1; ++nx)
                    {
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        const int neighbour = ny * width + nx;
                        const UInt8* n = source + size_t(neighbour) * 4;
                        // A neighbour counts only when it is covered and, with chart ids at hand,
                        // lies in the same chart. Otherwise the colour of one surface would bleed
                        // into another that merely lies next to it in the lightmap.
                        if (n[3] == 0 || (charts != nullptr && ChartOf(charts, neighbour) != ChartOf(charts, index)))
                            continue;
                        const float w = n[3] / 255.0f;
                        for (int c = 0; c < 3; ++c)
                            sums[c] += n[c] / 255.0f * w;
                        weight += w;
                        ++count;
                    }
                // No covered neighbour: the texel stays uncovered and the divisions below are
                // avoided. Target then keeps what it had, zeros in the first pass and later the
                // previous pass's input, where this texel was uncovered too.
                if (count == 0)
                    continue;
                // The colour is weighted by coverage, the new alpha is the plain average of the
                // neighbours' alphas. Red 255 with alpha 255 beside red 0 with alpha 51 gives
                // weights 1 and 0.2, so red is 1 / 1.2 * 255 = 212 and alpha 1.2 / 2 * 255 = 153.
                for (int c = 0; c < 3; ++c)
                    out[c] = UInt8(int(sums[c] / weight * 255.0f));
                out[3] = UInt8(int(weight / float(count) * 255.0f));
            }
        UInt8* swap = source;
        source = target;
        target = swap;
    }

    int w = width, h = height;
    // Halving stops early once a side is below 2, so the result can be larger than downsampleCount
    // suggests. An odd last row or column is dropped: a width of 5 becomes 2.
    for (int step = 0; step < downsampleCount && w >= 2 && h >= 2; ++step)
    {
        const int halfW = w / 2, halfH = h / 2;
        for (int y = 0; y < halfH; ++y)
            for (int x = 0; x < halfW; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    // Averages 2 x 2 texels in place. This works because a result is written at or
                    // before the texels it was made from, so later blocks are still intact. The
                    // sum is rounded down: 10, 11, 12 and 13 add to 46 and give 11. Uncovered
                    // texels count with their stored values, usually black, which is why the
                    // dilation has to come first.
                    const size_t a = (size_t(2 * y) * size_t(w) + size_t(2 * x)) * 4 + size_t(c);
                    const size_t b = a + size_t(w) * 4;
                    const int sum = source[a] + source[a + 4] + source[b] + source[b + 4];
                    source[(size_t(y) * size_t(halfW) + size_t(x)) * 4 + size_t(c)] = UInt8(sum >> 2);
                }
        w = halfW;
        h = halfH;
    }
    memcpy(destination, source, size_t(w) * size_t(h) * 4);
}

namespace
{
// The "Meta" light mode.
constexpr int kMetaLightMode = 11;

// The last pass of the material's active sub-shader that is a meta pass, or
// -1.
int FindMetaPass(const Material* material)
{
    // A material, its shader or the runtime shader may each be missing; the sub-shader count is
    // checked before the active one is asked for.
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return -1;
    const ShaderForm::SubShader& sub = runtime->GetActiveSubShader();
    for (int i = int(sub.m_Passes.size()) - 1; i >= 0; --i)
        if (sub.m_Passes[size_t(i)]->m_State.m_LightModeIndex == kMetaLightMode)
            return i;
    return -1;
}

// Writes straight into the device's built-in values and not into a property sheet. An unknown name
// is silently ignored.
void SetBuiltinVector(const char* name, const float value[4])
{
    int index = -1;
    if (FindBuiltinVector(name, index) && index >= 0)
        memcpy(GetGfxDevice().GetBuiltinParamValues().vectors[index], value, sizeof(float) * 4);
}

// Sets a value all materials can read, in the global sheet; without such a sheet it does nothing.
// It stays set until overwritten, so DrawMetaPass clears its controls at the end.
void SetGlobalVector(const char* name, float x, float y, float z, float w)
{
    if (ShaderPropertySheet* global = ShaderPassContext::GetGlobal().properties)
        global->SetVector(FastPropertyName(name), Vector4f(x, y, z, w));
}

void SetGlobalFloat(const char* name, float value)
{
    if (ShaderPropertySheet* global = ShaderPassContext::GetGlobal().properties)
        global->SetFloat(FastPropertyName(name), value);
}

// What one entry draws: a mesh renderer's material slots or a terrain's
// base-map material over its meta-pass quad.
struct MetaDrawSource
{
    const char* name = "N/A";
    Mesh* mesh = nullptr;
    Mesh* additionalStreams = nullptr;
    const ShaderPropertySheet* properties = nullptr;
    // Material and sub-mesh index for each slot. The material may be null, in which case drawing
    // falls back to the default one.
    std::vector<std::pair<Material*, int>> pairs;
    // Set only for terrains, and the sign that a chunk scale and offset have to be applied to the
    // material. None of these pointers are owned.
    Material* terrainMaterial = nullptr;
};

// Tries the object as a mesh renderer first and then asks the terrain manager. False means the
// object is gone or is neither of them, and the entry is skipped.
bool ResolveMetaSource(const GIMetaRendererEntry& entry, MetaDrawSource& out)
{
    Object* object = PPtr<Object>::Dereference(entry.renderer);
    if (object == nullptr)
        return false;
    if (MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(object))
    {
        // Brings the cached mesh up to date before it is read below.
        renderer->UpdateCachedMesh();
        out.name = renderer->GetName();
        out.mesh = renderer->GetCachedMesh();
        out.additionalStreams = renderer->GetAdditionalVertexStreams();
        out.properties = renderer->GetPropertyBlock();
        // Slots without a material are kept as null, so their surface is still drawn with the
        // default meta material.
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            out.pairs.push_back({dynamic_cast<Material*>(PPtr<Object>::Dereference(renderer->GetMaterialID(slot))),
                                 renderer->GetSubMeshIndex(slot)});
        return true;
    }
    ITerrainManager* terrains = GetTerrainManager();
    // Only filled because the call needs it; the placement was already worked into the entry by
    // CollectMetaRendererEntries.
    float lightmapST[2][4];
    const ShaderPropertySheet* properties = nullptr;
    if (terrains == nullptr || !terrains->GetTerrainLightmapInfo(object, lightmapST, &properties))
        return false;
    out.name = object->GetName();
    out.mesh = terrains->GetMetaPassQuad(object);
    out.properties = properties;
    out.terrainMaterial = terrains->GetBaseMapMaterial(object);
    out.pairs.push_back({out.terrainMaterial, 0});
    return true;
}

// The four floats are the scale x, y followed by the offset x, y, passed on as two pointers. A
// null material, as for mesh renderers, makes this a no-op, so callers need no check.
void SetTerrainChunk(Material* material, const float scaleOffset[4])
{
    ITerrainManager* terrains = GetTerrainManager();
    if (material == nullptr || terrains == nullptr)
        return;
    FastPropertyName name;
    name.index = terrains->GetBaseMapTexturePropertyName();
    material->SetTerrainChunkScaleOffset(name, scaleOffset, scaleOffset + 2);
}

// Draws every entry's meta pass into the current target, matrices already
// set.
void DrawMetaPass(UInt32 flags, const GIMetaRendererEntry* entries, size_t count, int mode)
{
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    GfxDevice& device = GetGfxDevice();
    Material* defaultMaterial = GetDefaultMetaMaterial();
    const int defaultPass = FindMetaPass(defaultMaterial);
    const bool staticUVs = (flags & kGIMetaStaticUVs) != 0;
    // Exactly one of the first two components is 1; it tells the meta shader which set of lightmap
    // UVs to place the vertices by.
    SetGlobalVector("dazaz_MetaVertexControl", staticUVs ? 1.0f : 0.0f, staticUVs ? 0.0f : 1.0f, 0, 0);
    // The first component asks for albedo, the second for emission. Mode 0 turns albedo on even
    // when the flag is missing.
    SetGlobalVector("dazaz_MetaFragmentControl", ((flags & kGIMetaAlbedo) != 0 || mode == 0) ? 1.0f : 0.0f,
                    (flags & (kGIMetaRealtimeEmission | kGIMetaBakedEmission)) != 0 ? 1.0f : 0.0f, 0, 0);
    const float boost = GetGISettings().m_AlbedoBoost;
    // The inverse of the albedo boost: a boost of 2 gives 0.5. A boost of 0 is taken as 1 to avoid
    // dividing by zero.
    SetGlobalFloat("dazaz_OneOverOutputBoost", boost != 0.0f ? 1.0f / boost : 1.0f);
    SetGlobalFloat("dazaz_MaxOutputValue", 0.97f);
    SetGlobalFloat("dazaz_UseLinearSpace", GetActiveColorSpace() == 1 ? 1.0f : 0.0f);

    static const float kWhole[4] = {1, 1, 0, 0};
    for (size_t e = 0; e < count; ++e)
    {
        MetaDrawSource source;
        if (!ResolveMetaSource(entries[e], source))
            continue;
        SetTerrainChunk(source.terrainMaterial, entries[e].terrainScaleOffset);
        if (source.mesh != nullptr && !source.pairs.empty())
        {
            // Both vectors get the same placement, so the result lands in the same spot whichever
            // UV set the control above selects.
            SetBuiltinVector("dazaz_LightmapST", entries[e].scaleOffset);
            SetBuiltinVector("dazaz_DynamicLightmapST", entries[e].scaleOffset);
            for (const std::pair<Material*, int>& pair : source.pairs)
            {
                Material* material = pair.first;
                int pass = FindMetaPass(material);
                // A material without a meta pass is replaced by the default one together with that
                // material's pass index. If the default has none either, the slot is reported and
                // skipped, and the other slots still draw.
                if (pass < 0)
                {
                    material = defaultPass >= 0 ? defaultMaterial : nullptr;
                    pass = defaultPass;
                }
                if (material == nullptr)
                {
                    PrintConsoleLog("GI: material '%s' does not have Meta pass, and could not find default material. "
                                    "Object '%s' will not be affecting GI.\n",
                                    pair.first != nullptr ? pair.first->GetName() : "N/A", source.name);
                    continue;
                }
                // Emission draws only slots whose GI flags ask for it. With realtime emission
                // requested, gi = 1 passes (1 & 5 = 1) but gi = 5 does not (5 & 5 = 5); for baked,
                // 2 passes and 6 does not, so the bit of value 4 blocks both. After a fallback the
                // default material's flags are the ones tested.
                if (mode == 1)
                {
                    const UInt32 gi = material->GetLightmapFlags();
                    const bool realtime = (flags & kGIMetaRealtimeEmission) != 0 && (gi & 5) == 1;
                    const bool baked = (flags & kGIMetaBakedEmission) != 0 && (gi & 6) == 2;
                    if (!realtime && !baked)
                        continue;
                }
                const int channels = material->SetPass(pass, context);
                // A negative result means the pass could not be set up. The slot is reported
                // against its object and left out, without ending the whole render.
                if (channels < 0)
                {
                    ErrorString(FormatString("GI: Setting up material '%s' failed. Does your shader have compilation "
                                             "errors? Object '%s' will not be affecting GI.",
                                             material->GetName(), source.name)
                                    .c_str(),
                                entries[e].renderer);
                    continue;
                }
                if (source.properties != nullptr)
                    device.SetShaderPropertiesCopied(source.properties);
                // The world matrix is the identity, because the place in the target comes from the
                // lightmap scale and offset set above and not from the object's position in the
                // scene.
                DrawMeshNow(channels, *source.mesh, pair.second, Matrix4x4f::identity, 0, source.additionalStreams);
            }
        }
        // Puts the terrain's material back to scale 1 and offset 0, so one entry's chunk does not
        // stay on it. The inner loop only continues and does not return, so this line is always
        // reached after a chunk was set.
        SetTerrainChunk(source.terrainMaterial, kWhole);
    }
    // Clears the controls, so later draws with these shaders do not act as if a meta pass were
    // still running.
    SetGlobalVector("dazaz_MetaVertexControl", 0, 0, 0, 0);
    SetGlobalVector("dazaz_MetaFragmentControl", 0, 0, 0, 0);
}
} // namespace

// Fills rgba with width * height * 4 bytes. An empty list of entries is allowed and gives the
// cleared image. False means bad arguments, no device, no target or a failed readback.
bool RenderMetaPass(int mode, const GIMetaRendererEntry* entries, size_t count, UInt32 flags, UInt8* rgba, int width,
                    int height)
{
    if (rgba == nullptr || width < 1 || height < 1 || !IsGfxDeviceActive())
        return false;
    // sRGB read-write for albedo, linear for emission.
    RenderTexture* target =
        GetRenderBufferManager().GetTempBufferForSize(width, height, 0, 0, 0, 1, mode == 0 ? 2 : 1, 1, 0);
    if (target == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const bool srgbWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(mode == 0);
    RenderTexture::SetActive(target, 0, -1, 0, 0);
    device.SetViewport(GfxRect{0, 0, width, height});
    // Alpha has to be cleared to 0 along with the colour, since the dilation later takes alpha 0
    // as not drawn.
    const float clear[4] = {0, 0, 0, 0};
    device.Clear(7, clear, 1.0f, 0);

    // All three matrices belong to the device and are changed for this render; they are saved here
    // and put back after the readback.
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    Matrix4x4f ortho;
    // Maps the unit square onto the whole target, so lightmap UVs serve directly as positions: u =
    // 0.25 lies a quarter of the width across.
    ortho.SetOrtho(0, 1, 0, 1, -1, 1);
    device.SetInvertProjectionMatrix(false);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    DrawMetaPass(flags, entries, count, mode);
    // Filled triangles reach only texels whose centre they cover. Drawing everything again as
    // lines also touches texels along the edges, so thin triangles and chart borders leave colour
    // too.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(true);
    DrawMetaPass(flags, entries, count, mode);
    device.SetWireframe(wireframe);

    // This device reads back RGBA, the byte order the kit takes.
    ImageReference image(kTexFormatRGBA32, width, height, width * 4, rgba);
    const bool read = device.ReadbackImage(image, 0, 0, width, height, 0, 0);

    device.SetSRGBWrite(srgbWrite);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    GetRenderBufferManager().ReleaseTempBuffer(target);
    if (beganFrame)
        device.EndFrame();
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    return read;
}

namespace
{
// With postProcess the destination gets the shrunk image, without it the full width * height * 4
// bytes, so the caller's buffer has to match the choice. The destination is not touched when the
// render fails.
bool RenderGIMaterial(int mode, int width, int height, const GIMetaRendererEntry* entries, size_t count,
                      UInt8* destination, int downsampleCount, int dilationPasses, UInt32 flags, bool postProcess,
                      const GITextureImage* chartIds)
{
    std::vector<UInt8> image(size_t(width) * size_t(height) * 4, 0);
    if (!RenderMetaPass(mode, entries, count, flags, image.data(), width, height))
        return false;
    if (postProcess)
        DilateAndDownsample(image.data(), width, height, downsampleCount, dilationPasses, destination, chartIds);
    else
        memcpy(destination, image.data(), image.size());
    return true;
}
} // namespace

// Mode 0: every slot is drawn, through an sRGB target. The device is checked first so that a
// missing one is reported and does not just return false.
bool RenderGIAlbedo(int width, int height, const GIMetaRendererEntry* entries, size_t count, UInt8* destination,
                    int downsampleCount, int dilationPasses, UInt32 flags, bool postProcess,
                    const GITextureImage* chartIds)
{
    if (!IsGfxDeviceActive() || GetGfxDevice().GetRenderer() == kGfxRendererNull)
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    return RenderGIMaterial(0, width, height, entries, count, destination, downsampleCount, dilationPasses, flags,
                            postProcess, chartIds);
}

// Mode 1: a linear target, and only slots whose flags ask for emission. The rest of the image
// stays at alpha 0 unless the dilation reaches it.
bool RenderGIEmission(int width, int height, const GIMetaRendererEntry* entries, size_t count, UInt8* destination,
                      int downsampleCount, int dilationPasses, UInt32 flags, bool postProcess,
                      const GITextureImage* chartIds)
{
    return RenderGIMaterial(1, width, height, entries, count, destination, downsampleCount, dilationPasses, flags,
                            postProcess, chartIds);
}

void ApplyLightmapUVRectangle(float st[4], const float size[2], const float origin[2])
{
    if (size[0] == 0.0f || size[1] == 0.0f)
        return;
    // The offsets need the old scales, which are overwritten first, hence the copy.
    const float s[4] = {st[0], st[1], st[2], st[3]};
    st[0] = 1.0f / size[0] * s[0];
    st[1] = 1.0f / size[1] * s[1];
    st[2] = s[2] - origin[0] / size[0] * s[0];
    st[3] = s[3] - origin[1] / size[1] * s[1];
}

// Entries come in the order of the mapping, and an unknown system gives an empty list. An object
// that is not loaded still gets an entry; it is dropped later by ResolveMetaSource.
std::vector<GIMetaRendererEntry> CollectMetaRendererEntries(const EnlightenSceneMapping& mapping,
                                                            const Hash128& systemGuid)
{
    std::vector<GIMetaRendererEntry> entries;
    const int systemIndex = FindSystemByHash(mapping, systemGuid);
    if (systemIndex < 0)
        return entries;
    const EnlightenSystemInformation& system = mapping.m_Systems[size_t(systemIndex)];
    ITerrainManager* terrains = GetTerrainManager();
    for (UInt32 i = 0; i < system.rendererSize; ++i)
    {
        const size_t index = size_t(system.rendererIndex) + i;
        // Guards against a renderer range that runs past the end of the list.
        if (index >= mapping.m_Renderers.size())
            break;
        const EnlightenRendererInformation& info = mapping.m_Renderers[index];
        GIMetaRendererEntry entry;
        entry.renderer = info.renderer.instanceID;
        memcpy(entry.scaleOffset, info.dynamicLightmapSTInSystem.GetPtr(), sizeof(entry.scaleOffset));
        if (MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(PPtr<Object>::Dereference(entry.renderer)))
        {
            float size[2], origin[2];
            if (renderer->GetLightmapUVRectangle(size, origin))
                ApplyLightmapUVRectangle(entry.scaleOffset, size, origin);
        }
        float lightmapST[2][4];
        const ShaderPropertySheet* properties = nullptr;
        Object* object = PPtr<Object>::Dereference(entry.renderer);
        // The chunk lookup comes last, so it writes the entry's chunk only for objects known to be
        // terrains. If it fails, the placement stays unchanged as well.
        if (terrains != nullptr && object != nullptr &&
            terrains->GetTerrainLightmapInfo(object, lightmapST, &properties) &&
            GetTerrainChunkScaleOffset(mapping, entry.terrainScaleOffset, entry.renderer, systemGuid))
        {
            const float* t = lightmapST[1];
            const float st[4] = {entry.scaleOffset[0], entry.scaleOffset[1], entry.scaleOffset[2],
                                 entry.scaleOffset[3]};
            // Joins two placements, the terrain's own applied first and the system's after it. A
            // system scale of 0.5 with offset 0.25 and a terrain scale of 0.5 with offset 0.5 give
            // scale 0.25 and offset 0.25 + 0.5 * 0.5 = 0.5.
            entry.scaleOffset[0] = st[0] * t[0];
            entry.scaleOffset[1] = st[1] * t[1];
            entry.scaleOffset[2] = st[2] + st[0] * t[2];
            entry.scaleOffset[3] = st[3] + st[1] * t[3];
        }
        entries.push_back(entry);
    }
    return entries;
}

namespace
{
// Kept as an id and not as a pointer, so a material deleted elsewhere is noticed when the id is
// looked up.
InstanceID gDefaultMetaMaterial = kInstanceIDNone;

// The id is reset even when the object is already gone, so the next request starts afresh.
void DeleteKeptMaterial(InstanceID& kept)
{
    if (Object* material = kept != kInstanceIDNone ? PPtr<Object>::Dereference(kept) : nullptr)
        Object::Delete(material);
    kept = kInstanceIDNone;
}
} // namespace

Material* GetDefaultMetaMaterial()
{
    return GetOrCreateBuiltinEffectMaterial(gDefaultMetaMaterial, "Hidden/Internal-DefaultMeta");
}

void CleanupDefaultMetaMaterial()
{
    DeleteKeptMaterial(gDefaultMetaMaterial);
}

// Refreshes one system's material textures and the Enlighten buffers made from them. False when
// the system has no data or a step fails. The albedo has to be done first, as it reports a missing
// device and ends the update before emission is tried.
bool EnlightenRuntimeManager::UpdateSystemMaterials(const Hash128& systemGuid, bool emission)
{
    RadiosityData* data = FindRadiosityDataOfSystem(systemGuid);
    if (data == nullptr || !PrepareMaterialBuffers(*data))
        return false;
    int32_t width = 0, height = 0;
    Enlighten::GetTextureSize(*data->system, 1, width, height);
    if (width < 1 || height < 1)
        return false;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // Freed on every path by the vector.
    std::vector<UInt8> buffer(bytes, 0);

    static const EnlightenSceneMapping kNoMapping;
    // Without lightmap settings the empty mapping yields no entries, and the textures come out
    // black.
    const EnlightenSceneMapping& mapping =
        GetLightmapSettings() != nullptr ? GetLightmapSettings()->GetEnlightenSceneMapping() : kNoMapping;
    const std::vector<GIMetaRendererEntry> entries = CollectMetaRendererEntries(mapping, systemGuid);
    const GITextureImage* charts = data->chartImage;
    // Rendered at twice the size, dilated once and halved once, so the result has exactly the
    // bytes of the buffer: a 64 x 32 texture is drawn at 128 x 64. The chart ids are used only if
    // their image has that doubled size.
    if (!RenderGIAlbedo(2 * width, 2 * height, entries.data(), entries.size(), buffer.data(), 1, 1, kGIMetaAlbedo, true,
                        charts))
        return false;
    // Copied only after the render succeeded, so a failure keeps the previous albedo. The buffer
    // is then free to be used again for emission.
    memcpy(data->albedoTextureData, buffer.data(), bytes);
    if (emission)
    {
        if (!RenderGIEmission(2 * width, 2 * height, entries.data(), entries.size(), buffer.data(), 1, 1,
                              kGIMetaRealtimeEmission, true, charts))
            return false;
        memcpy(data->emissiveTextureData, buffer.data(), bytes);
    }
    else
        memset(data->emissiveTextureData, 0, bytes);

    // The last field is the row size in bytes, four per texel without padding.
    Enlighten::InputTextureRGBA albedo{data->albedoTextureData, width, height, width * 4};
    if (!Enlighten::InitialiseAlbedoBufferFromTexture(data->dynamicMaterialWorkspace, *data->materialData, &albedo, 1,
                                                      data->albedoBuffer))
        return false;
    Enlighten::InputTextureRGBA emissive{data->emissiveTextureData, width, height, width * 4};
    return Enlighten::InitialiseEmissiveBufferFromTexture(data->dynamicMaterialWorkspace, *data->materialData,
                                                          &emissive, 1, data->emissiveBuffer, 97.0f);
}
