/*
 * Builds a viewable texture of one GI system's data and draws it on screen, with the selected
 * renderer's bounds and its UV layout in wireframe. CycleSystem picks a renderer and its system
 * from the scene mapping; Render turns that system and the type into a key and rebuilds the
 * texture when the key changes. BuildSystemTextureForType copies from the runtime's atlas, or from
 * CPU data through FetchTexels, and joins a terrain's chunks into one image. DrawGITexture lays
 * out the panel, using DrawTextureUV for the image and DrawRendererUVs for the wires, and restores
 * the device matrices afterwards.
 */
#include "Runtime/GI/GIDebugTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/core/hash/SpookyHash.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/ITerrainManager.h"

namespace
{
GIDebugVisualisation* gDebugView = nullptr;

const EnlightenSceneMapping& DebugMapping()
{
    // Lets callers hold a reference even when there are no settings; the fallback is static, so
    // the reference stays valid after the return.
    static const EnlightenSceneMapping kEmpty;
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetEnlightenSceneMapping() : kEmpty;
}

// The terrain grid a system index belongs to, or null.
const EnlightenTerrainChunksInformation* TerrainGridOf(const EnlightenSceneMapping& mapping, int systemIndex,
                                                       int& chunk)
{
    for (const EnlightenTerrainChunksInformation& grid : mapping.m_TerrainChunks)
    {
        // Chunks have consecutive system ids: firstSystemId 10 with 2 x 3 chunks covers 10 to 15,
        // and id 13 is chunk 3. chunk is written just on a match, so callers set it beforehand.
        const int count = grid.numChunksInX * grid.numChunksInY;
        if (grid.numChunksInX > 0 && grid.numChunksInY > 0 && systemIndex >= grid.firstSystemId &&
            systemIndex < grid.firstSystemId + count)
        {
            chunk = systemIndex - grid.firstSystemId;
            return &grid;
        }
    }
    return nullptr;
}

// The 32-bit texels of a system of type 1, 2 or 7 (w x h of them).
bool FetchTexels(EnlightenRuntimeManager& manager, const EnlightenSystemInformation& system, int type, int width,
                 int height, ColorRGBA32* out)
{
    // inputSystemHash leads to a system's CPU data, while the atlas textures are looked up by
    // radiositySystemHash.
    RadiosityData* data = manager.FindRadiosityDataOfSystem(system.inputSystemHash);
    if (data == nullptr)
        return false;
    const size_t count = size_t(width) * size_t(height);
    if (type == kGITextureAlbedo || type == kGITextureEmissive)
    {
        const UInt8* texels = type == kGITextureAlbedo ? data->albedoTextureData : data->emissiveTextureData;
        if (texels == nullptr)
            return false;
        memcpy(out, texels, count * 4);
        return true;
    }
    if (type != kGITextureInputWorkspace || data->inputWorkspace == nullptr || manager.GetUpdateManager() == nullptr)
        return false;
    const int32_t points = Enlighten::GetNumberOfPointsInInputWorkspace(*data->inputWorkspace);
    // Four floats a point. The minimum of one point keeps the buffer from being empty when the
    // workspace has none.
    std::vector<float> lighting(size_t(std::max(points, 1)) * 4, 0.0f);
    Enlighten::WorkerFunctionParameterCommand<Enlighten::CopyInputLightingBufferInfo> copy;
    copy.m_Info.system.A = system.inputSystemHash.u64[0];
    copy.m_Info.system.B = system.inputSystemHash.u64[1];
    // The command holds the address of a local vector and its size in bytes, so the queue is
    // flushed before lighting is read or goes out of scope.
    copy.m_Info.destination = lighting.data();
    copy.m_Info.size = lighting.size() * sizeof(float);
    manager.GetUpdateManager()->EnqueueCommand(copy);
    manager.GetUpdateManager()->FlushCommands();
    // Texels without a point, at the end of the grid or skipped in the loop, keep this default
    // colour. Points beyond count are dropped, which matters when a terrain chunk has more points
    // than the chunk the size was taken from.
    std::fill_n(out, count, ColorRGBA32());
    for (int32_t i = 0; i < points && size_t(i) < count; ++i)
    {
        float position[4], colour[4];
        if (!Enlighten::GetInputWorkspaceDebugPoint(*data->inputWorkspace, i, position) ||
            !Enlighten::GetInputWorkspaceLitDebugPoint(*data->inputWorkspace, i, lighting.data(), colour))
            continue;
        out[i] = ColorRGBA32(ColorRGBA(colour[0], colour[1], colour[2], colour[3]));
    }
    return true;
}
} // namespace

void GetInputWorkspaceTextureSize(int points, int& width, int& height)
{
    // A near-square grid with room for every point: 10 points give width 3 and height int(3.33 +
    // 1) = 4. A perfect square gets a spare row, so 9 points also become 3 x 4, and 0 points give
    // 1 x 1.
    width = std::max(1, int(std::sqrt(double(std::max(points, 0)))));
    height = int(double(points) / double(width) + 1.0);
}

Hash128 ComputeGIDebugTextureKey(const EnlightenRuntimeManager& manager, const Hash128& systemGuid, int type)
{
    Hash128 key = systemGuid;
    const SInt32 type32 = type;
    // key is both seed and result, so each call folds one more value into the hash.
    SpookyHash::Hash128(&type32, sizeof(type32), key);
    if (type == kGITextureAlbedo || type == kGITextureEmissive)
    {
        // The counter stands for the content: when it moves, the key changes and Render rebuilds
        // the texture. A type without a branch here depends on the system and the type alone.
        const UInt32 batches = manager.GetAlbedoUpdateBatches();
        SpookyHash::Hash128(&batches, sizeof(batches), key);
    }
    else if (type == kGITextureIrradiance || type == kGITextureDirectionality || type == kGITextureInputWorkspace)
    {
        const UInt32 passes = manager.GetTextureUploadPasses();
        SpookyHash::Hash128(&passes, sizeof(passes), key);
    }
    return key;
}

Texture2D* BuildSystemTextureForType(EnlightenRuntimeManager& manager, const Hash128& systemGuid, int type)
{
    const EnlightenSceneMapping& mapping = DebugMapping();
    const int systemIndex = FindSystemByHash(mapping, systemGuid);
    RadiosityData* data = manager.FindRadiosityDataOfSystem(systemGuid);
    if (systemIndex < 0 || data == nullptr || data->system == nullptr)
        return nullptr;
    const EnlightenSystemInformation& system = mapping.m_Systems[size_t(systemIndex)];

    // The charting view takes the irradiance's size only: it has no texels
    // of its own, so its fetch below fails.
    int32_t width = 0, height = 0;
    if (type == kGITextureAlbedo || type == kGITextureEmissive)
    {
        if ((type == kGITextureAlbedo ? data->albedoTextureData : data->emissiveTextureData) == nullptr)
            return nullptr;
        Enlighten::GetTextureSize(*data->system, 1, width, height);
    }
    else if (type == kGITextureIrradiance || type == kGITextureDirectionality || type == kGITextureCharting)
        Enlighten::GetTextureSize(*data->system, 0, width, height);
    else if (type == kGITextureInputWorkspace)
    {
        if (data->inputWorkspace == nullptr)
            return nullptr;
        GetInputWorkspaceTextureSize(Enlighten::GetNumberOfPointsInInputWorkspace(*data->inputWorkspace), width,
                                     height);
    }
    else
        return nullptr;
    // Also catches a size that was left at its initial 0.
    if (width < 1 || height < 1)
        return nullptr;

    int chunk = 0;
    const EnlightenTerrainChunksInformation* grid = TerrainGridOf(mapping, systemIndex, chunk);
    const int nx = grid != nullptr ? grid->numChunksInX : 1;
    const int ny = grid != nullptr ? grid->numChunksInY : 1;

    if (type == kGITextureIrradiance && manager.IsRealtimeGIOutputRGB9e5())
    {
        // RGB9e5 can hold values above 1, so this path carries the pixels as float colours; the
        // 8-bit texels used further down would clip them.
        Texture2D* atlas = manager.GetSystemTexture(system.radiositySystemHash, 0);
        if (atlas == nullptr)
            return nullptr;
        if (grid != nullptr)
        {
            // Neighbouring chunks share a border line in the atlas: 4 chunks of 33 texels make 4 *
            // 32 + 1 = 129. The rectangle starts at this system's own offset, which is the grid's
            // corner when the system is chunk 0, the one CycleSystem offers.
            width = nx * (width - 1) + 1;
            height = ny * (height - 1) + 1;
        }
        std::vector<ColorRGBA> pixels(size_t(width) * size_t(height));
        if (!atlas->GetPixels(system.atlasOffsetX, system.atlasOffsetY, width, height, 0, 0, pixels.data()))
            return nullptr;
        Texture2D* texture = BuildSystemTexture(width, height, type);
        if (texture == nullptr)
            return nullptr;
        texture->SetPixels(0, 0, width, height, int(pixels.size()), pixels.data(), 0, 0);
        texture->UploadNow();
        return texture;
    }

    std::vector<ColorRGBA32> pixels;
    if (type == kGITextureIrradiance || type == kGITextureDirectionality)
    {
        Texture2D* atlas = manager.GetSystemTexture(system.radiositySystemHash, type == kGITextureIrradiance ? 0 : 1);
        if (atlas == nullptr)
            return nullptr;
        if (grid != nullptr)
        {
            width = nx * (width - 1) + 1;
            height = ny * (height - 1) + 1;
        }
        pixels.resize(size_t(width) * size_t(height));
        if (!atlas->GetPixelBlock32(system.atlasOffsetX, system.atlasOffsetY, width, height, 0, 0, pixels.data()))
            return nullptr;
    }
    else if (grid != nullptr)
    {
        // Data from the CPU side is tiled without a shared border, so 4 chunks of 33 texels make
        // 132 here. The chunk size is that of the selected system and is applied to the whole
        // grid.
        const int chunkW = width, chunkH = height;
        width = nx * chunkW;
        height = ny * chunkH;
        pixels.assign(size_t(width) * size_t(height), ColorRGBA32());
        std::vector<ColorRGBA32> texels(size_t(chunkW) * size_t(chunkH));
        for (int j = 0; j < nx * ny; ++j)
        {
            // One chunk that is out of range or can't be fetched gives up the whole image, so a
            // terrain is never shown with holes for missing systems.
            const int index = grid->firstSystemId + j;
            if (index < 0 || size_t(index) >= mapping.m_Systems.size() ||
                !FetchTexels(manager, mapping.m_Systems[size_t(index)], type, chunkW, chunkH, texels.data()))
                return nullptr;
            // Ids run along X first: with nx = 4, j = 6 is column 2 of row 1. For 32 x 32 chunks
            // its first line is copied to pixel 32 * 128 + 64 = 4160.
            const int column = j % nx, row = j / nx;
            for (int y = 0; y < chunkH; ++y)
                memcpy(&pixels[size_t(row * chunkH + y) * size_t(width) + size_t(column * chunkW)],
                       &texels[size_t(y) * size_t(chunkW)], size_t(chunkW) * 4);
        }
    }
    else
    {
        pixels.resize(size_t(width) * size_t(height));
        if (!FetchTexels(manager, system, type, width, height, pixels.data()))
            return nullptr;
    }

    Texture2D* texture = BuildSystemTexture(width, height, type);
    if (texture == nullptr)
        return nullptr;
    texture->SetAllPixels32(0, pixels.data(), int(pixels.size()));
    texture->UploadNow();
    return texture;
}

GIDebugVisualisation* GIDebugVisualisation::Get()
{
    return gDebugView;
}

GIDebugVisualisation& GIDebugVisualisation::GetOrCreate()
{
    // Created on first use, so Get returns null until this has run, and again after Destroy.
    if (gDebugView == nullptr)
        gDebugView = RequireAllocation(NewWithLabel<GIDebugVisualisation>(kMemGI), "the GI debug view");
    return *gDebugView;
}

void GIDebugVisualisation::Destroy()
{
    if (gDebugView != nullptr)
        DeleteWithLabel(gDebugView, kMemGI);
    gDebugView = nullptr;
}

GIDebugVisualisation::~GIDebugVisualisation()
{
    // The view owns the texture built by Render; the shared materials are not touched here and go
    // through CleanupGIDebugMaterials.
    if (m_Texture != nullptr)
        Object::Delete(m_Texture);
}

void GIDebugVisualisation::CycleSystem(int step)
{
    const EnlightenSceneMapping& mapping = DebugMapping();
    struct Entry
    {
        InstanceID renderer;
        Hash128 system;
    };
    std::vector<Entry> entries;
    for (const EnlightenRendererInformation& renderer : mapping.m_Renderers)
    {
        if (renderer.systemId < 0 || size_t(renderer.systemId) >= mapping.m_Systems.size())
            continue;
        // A terrain is listed by its chunk 0 alone, because the texture built for it already
        // covers the whole grid.
        int chunk = 0;
        if (TerrainGridOf(mapping, renderer.systemId, chunk) != nullptr && chunk != 0)
            continue;
        // Entries are per renderer, so stepping can change the renderer while the system, and with
        // it the cached texture, stays the same.
        entries.push_back({renderer.renderer.instanceID, mapping.m_Systems[size_t(renderer.systemId)].inputSystemHash});
    }
    const int n = int(entries.size());
    // With nothing to choose from, the earlier selection is kept.
    if (n == 0)
        return;
    // Wraps in both directions: from 0 with step -1 and n = 5, (-1 % 5 + 5) % 5 = 4. The list is
    // rebuilt on each call, so the modulo also brings an index from a longer list back into range.
    m_Index = ((m_Index + step % n) % n + n) % n;
    m_Renderer = entries[size_t(m_Index)].renderer;
    m_System = entries[size_t(m_Index)].system;
}

const float kGIDebugOutlineColor[4] = {0.490196f, 0.690196f, 0.980392f, 0.372549f};
const float kGIDebugScaledFrameColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kGIDebugNativeFrameColor[4] = {0.94902f, 0.721569f, 0.266667f, 1.0f};

namespace
{
// Materials are remembered by instance ID, not by pointer, so one that was destroyed elsewhere is
// noticed when the ID is looked up.
InstanceID gColoredMaterial = kInstanceIDNone;
InstanceID gTextureUVMaterial = kInstanceIDNone;
InstanceID gUVsMaterial = kInstanceIDNone;

void SetBuiltinST(const char* name, const float value[4])
{
    int index = -1;
    // An unknown name is skipped silently, leaving the built-in values as they were.
    if (FindBuiltinVector(name, index) && index >= 0)
        memcpy(GetGfxDevice().GetBuiltinParamValues().vectors[index], value, sizeof(float) * 4);
}

void SetBothST(const float value[4])
{
    SetBuiltinST("dazaz_LightmapST", value);
    SetBuiltinST("dazaz_DynamicLightmapST", value);
}

void DrawQuad(int channels, float x, float y, float width, float height)
{
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(kPrimitiveQuads, channels);
    // The texture coordinate is current state that the next vertex picks up, so it is set before
    // the vertex it belongs to.
    device.ImmediateTexCoordAll(0, 0, 0);
    device.ImmediateVertex(x, y, 0);
    device.ImmediateTexCoordAll(0, 1, 0);
    device.ImmediateVertex(x, y + height, 0);
    device.ImmediateTexCoordAll(1, 1, 0);
    device.ImmediateVertex(x + width, y + height, 0);
    device.ImmediateTexCoordAll(1, 0, 0);
    device.ImmediateVertex(x + width, y, 0);
    device.ImmediateEnd();
}

// The realtime scale-offset of the renderer in its system, corrected by the
// renderer's own UV rectangle; false without a mapping entry.
bool RealtimeSTInSystem(InstanceID renderer, float st[4])
{
    // Copies the stored value as it is; DrawRendererUVs applies the UV rectangle afterwards. On
    // false st is untouched, so the caller's earlier scale-offset remains in effect.
    const EnlightenRendererInformation* info = FindRendererInfo(DebugMapping(), renderer);
    if (info == nullptr)
        return false;
    memcpy(st, info->dynamicLightmapSTInSystem.GetPtr(), sizeof(float) * 4);
    return true;
}
} // namespace

void CleanupGIDebugMaterials()
{
    for (InstanceID* kept : {&gColoredMaterial, &gTextureUVMaterial, &gUVsMaterial})
    {
        // The ID is cleared even if the object is already gone, so that the next draw starts again
        // with an empty ID.
        if (Object* material = *kept != kInstanceIDNone ? PPtr<Object>::Dereference(*kept) : nullptr)
            Object::Delete(material);
        *kept = kInstanceIDNone;
    }
}

bool DrawColored(const float colour[4])
{
    Material* material = GetOrCreateBuiltinEffectMaterial(gColoredMaterial, "Unlit/Color");
    if (material == nullptr)
        return false;
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(colour[0], colour[1], colour[2], colour[3]));
    // A negative result means the pass can't be used, and callers must then draw nothing.
    return material->SetPass(0, ShaderPassContext::GetGlobal()) >= 0;
}

void DrawBounds(const AABB& bounds)
{
    GfxDevice& device = GetGfxDevice();
    // The bounds are in world space, so they are drawn with an identity world matrix; the saved
    // one is put back whether or not the material was available.
    const Matrix4x4f world = device.GetWorldMatrix();
    device.SetWorldMatrix(Matrix4x4f::identity);
    if (DrawColored(kGIDebugOutlineColor))
    {
        // Growing the box by 1 percent keeps its lines just off the surfaces they would otherwise
        // coincide with. The bits of i choose the sides: corner 5 is +x, -y, +z.
        const Vector3f c = bounds.m_Center, e = bounds.m_Extent * 1.01f;
        Vector3f corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i] =
                Vector3f(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z));
        // The 12 edges: corners differing in one axis bit.
        device.ImmediateBegin(kPrimitiveLines, 1);
        // Starting from the corner whose bit is clear draws each edge once: 8 corners times 3
        // axes, halved, is 12. Corner 1, for example, connects to 3 and 5.
        for (int i = 0; i < 8; ++i)
            for (int bit = 1; bit < 8; bit <<= 1)
                if ((i & bit) == 0)
                {
                    device.ImmediateVertex(corners[i].x, corners[i].y, corners[i].z);
                    device.ImmediateVertex(corners[i | bit].x, corners[i | bit].y, corners[i | bit].z);
                }
        device.ImmediateEnd();
    }
    device.SetWorldMatrix(world);
}

int DrawTextureUV(Texture2D* texture, int type, const float decode[4])
{
    Material* material = GetOrCreateBuiltinEffectMaterial(gTextureUVMaterial, "Hidden/GIDebug/TextureUV");
    if (material == nullptr || texture == nullptr)
        return -1;
    material->SetTexture(FastPropertyName("_MainTex"), texture);
    const bool staticUV1 = type == 5 || type == 6 || type == 8 || type == 9 || type == 10 || type == 11 || type == 12;
    material->SetFloat(FastPropertyName("_StaticUV1"), staticUV1 ? 1.0f : 0.0f);
    // The choice follows how each type is stored. Irradiance depends on whether the realtime
    // output is RGB9e5, and decode, which must hold four floats, is read for kGITextureBaked
    // alone.
    Vector4f hdr(-1, 1, 0, 0);
    if (type == kGITextureEmissive || type == kGITextureBakedEmissive)
        hdr = Vector4f(97, 1, 0, 0);
    else if (type == kGITextureIrradiance)
        hdr = IsEnlightenAvailable() && GetEnlightenRuntimeManager()->IsRealtimeGIOutputRGB9e5() ? Vector4f(-1, 1, 0, 0)
                                                                                                 : Vector4f(5, 1, 0, 0);
    else if (type == kGITextureBaked)
        hdr = Vector4f(decode[0], decode[1], decode[2], decode[3]);
    material->SetVector(FastPropertyName("_Decode_HDR"), hdr);
    // The conversion is switched on for these three types just when the active colour space is 0;
    // for the others the flag stays 0.
    const bool linearData =
        type == kGITextureEmissive || type == kGITextureIrradiance || type == kGITextureBakedEmissive;
    material->SetFloat(FastPropertyName("_ConvertToLinearSpace"),
                       linearData && GetActiveColorSpace() == 0 ? 1.0f : 0.0f);
    // Scale 1 and offset 0 show the whole texture. Both vectors are written because _StaticUV1
    // varies with the type, and before SetPass so that the pass is set up with them.
    static const float kWhole[4] = {1, 1, 0, 0};
    SetBothST(kWhole);
    return material->SetPass(0, ShaderPassContext::GetGlobal());
}

void DrawRendererUVs(int index, Object* renderer)
{
    if (index < 0 || renderer == nullptr)
        return;
    Material* material = GetOrCreateBuiltinEffectMaterial(gUVsMaterial, "Hidden/GIDebug/UV1sAsPositions");
    if (material == nullptr)
        return;
    // The identity stays in use when a renderer has no lightmap or no mapping entry, which shows
    // its UVs unscaled over the full square.
    float st[4] = {1, 1, 0, 0};
    Mesh* terrainMesh = nullptr;
    BaseRenderer* base = dynamic_cast<BaseRenderer*>(renderer);
    ITerrainManager* terrains = GetTerrainManager();
    float terrainST[2][4];
    const ShaderPropertySheet* properties = nullptr;
    if (base != nullptr)
    {
        // Index 0 takes the baked lightmap's scale-offset, index 1 the realtime one.
        if (index == 0 && base->GetLightmapIndex(0) >= 0)
            memcpy(st, base->m_LightmapST[0].GetPtr(), sizeof(st));
        else if (index == 1 && RealtimeSTInSystem(renderer->GetInstanceID(), st))
        {
            // Meshes need this extra step because the mapping's value does not yet account for the
            // renderer's own UV rectangle.
            float size[2], origin[2];
            if (base->GetLightmapUVRectangle(size, origin))
                ApplyLightmapUVRectangle(st, size, origin);
        }
    }
    else if (terrains != nullptr && terrains->GetTerrainLightmapInfo(renderer, terrainST, &properties))
    {
        terrainMesh = terrains->GetMetaPassQuad(renderer);
        // The terrain manager's value is a fallback for index 1: the mapping's entry, if there is
        // one, replaces it on the next lines.
        memcpy(st, terrainST[index == 0 ? 0 : 1], sizeof(st));
        if (index == 1)
            RealtimeSTInSystem(renderer->GetInstanceID(), st);
    }
    else
        return;

    material->SetColor(FastPropertyName("_Color"), ColorRGBA(kGIDebugOutlineColor[0], kGIDebugOutlineColor[1],
                                                             kGIDebugOutlineColor[2], kGIDebugOutlineColor[3]));
    material->SetFloat(FastPropertyName("_StaticUV1"), index == 0 ? 1.0f : 0.0f);
    SetBothST(st);
    const int channels = material->SetPass(0, ShaderPassContext::GetGlobal());
    if (channels < 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // No return lies between here and the matching SetWireframe(false); an early exit added in
    // between would leave later draws in wireframe.
    device.SetWireframe(true);
    if (base != nullptr)
    {
        // The renderer's own draw, once per material slot, with the panel's
        // world matrix in place of its own.
        RenderNodeQueue queue(kMemTempAlloc);
        queue.Reset(1);
        {
            // The scratch object refers to the queue, so its block closes before the queue is
            // cleaned up.
            RenderNodeScratch scratch(queue);
            BaseRenderer::FlattenRequest request{base, 0.0f, 0, &scratch};
            const int added = base->AddAsRenderNode(queue, request);
            if (added >= 0 && queue.nodes[added].drawCallback != nullptr)
            {
                const Matrix4x4f world = device.GetWorldMatrix();
                const RenderNodePass pass{UInt32(channels)};
                for (int slot = 0; slot < base->GetMaterialCount(); ++slot)
                {
                    queue.nodes[added].drawCallback(queue, added, base->GetSubMeshIndex(slot), &pass);
                    // The draw callback may leave another world matrix behind; without this the
                    // next slot would not land on the panel.
                    device.SetWorldMatrix(world);
                }
            }
        }
        queue.Cleanup();
    }
    else if (terrainMesh != nullptr)
        DrawMeshNow(channels, *terrainMesh, 0, GetGfxDevice().GetWorldMatrix(), 0);
    device.SetWireframe(false);
}

void DrawGITexture(Texture2D* texture, int index, Object* renderer, int type, float scale)
{
    if (texture == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // All three are saved because LoadPixelMatrix and the panel transform replace the camera's
    // set-up for the draws below.
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();

    const int w = texture->GetDataWidth(), h = texture->GetDataHeight();
    int screenW = 0, screenH = 0;
    if (ScreenManager* screen = GetScreenManager())
    {
        screenW = screen->GetWidth();
        screenH = screen->GetHeight();
    }
    // Without a usable screen size the current viewport is taken instead.
    if (screenW < 1 || screenH < 1)
    {
        const GfxRect viewport = device.GetViewport();
        screenW = viewport.width;
        screenH = viewport.height;
    }
    int width = w, height = h;
    if (scale > 0.0f && w > 0 && h > 0)
    {
        // Fits the image in the screen less a 10 pixel margin, keeping its proportions. At 1920 x
        // 1080 and scale 1, a 256 x 128 texture may be 1070 high by height, but 0.5 * 1910 = 955
        // by width, so 955 wins.
        height = std::min(int((float(screenH) - 10.0f + 0.5f) * scale),
                          int(float(h) / float(w) * float(int((float(screenW) - 10.0f + 0.5f) * scale))));
        // Multiplying before dividing keeps the integer result accurate: 955 * 256 / 128 = 1910.
        // With a scale of 0 or less this block is skipped and the texture is shown at its own
        // size.
        width = height * w / h;
    }
    LoadPixelMatrix(0, float(screenW), 0, float(screenH));
    device.SetWorldMatrix(Matrix4x4f::identity);

    bool drawn = DrawColored(scale > 0.0f ? kGIDebugScaledFrameColor : kGIDebugNativeFrameColor);
    // Drawn first, one pixel larger on each side than the image that covers it, which leaves a
    // thin frame visible.
    if (drawn)
        DrawQuad(1, 4, 4, float(width + 2), float(height + 2));
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const Vector4f decode = lightmaps != nullptr ? lightmaps->GetLightmapDecodeValues() : Vector4f(1, 1, 0, 0);
    const int channels = DrawTextureUV(texture, type, decode.GetPtr());
    if (channels >= 0)
        DrawQuad(channels, 5, 5, float(width), float(height));
    drawn = drawn && channels >= 0;

    // The UV wires belong to the scaled panel alone, and are left out if the frame or the image
    // could not be drawn.
    if (scale > 0.0f && drawn)
    {
        // The UV square over the panel.
        Matrix4x4f panel;
        // Scaling applies first and the shift second, so the unit UV square lands exactly on the
        // image: for a 1910 x 955 panel, UV (0.5, 0.5) goes to (960, 482.5).
        panel.SetTranslate(Vector3f(5, 5, 0));
        Matrix4x4f size;
        size.SetScale(Vector3f(float(width), float(height), 1));
        device.SetWorldMatrix(panel * size);
        DrawRendererUVs(index, renderer);
    }
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
}

void GIDebugVisualisation::Render(EnlightenRuntimeManager& manager)
{
    if (!IsWorldPlaying())
        return;
    // The second flag holds the cycling back while the first stays set.
    if (m_AutoCycle[0] && !m_AutoCycle[1])
    {
        const double now = GetTimeSinceStartup();
        if (now > m_NextCycleTime)
        {
            // Counted from now and not from the missed time, so a long pause leads to one step
            // instead of a burst of them.
            m_NextCycleTime = now + m_CycleInterval;
            CycleSystem(1);
        }
    }
    // The renderer may have been destroyed since it was selected; its ID then resolves to null and
    // nothing is drawn.
    Object* renderer = m_Renderer != kInstanceIDNone ? PPtr<Object>::Dereference(m_Renderer) : nullptr;
    if (renderer == nullptr)
        return;
    const Hash128 key = ComputeGIDebugTextureKey(manager, m_System, m_Type);
    // A failed build is tried again only when the key changes.
    if (!m_HasKey || key != m_Key)
    {
        // The old texture goes before the new one is built, and the member is always reassigned,
        // so a failed build leaves null and no stale pointer.
        if (m_Texture != nullptr)
            Object::Delete(m_Texture);
        m_Texture = BuildSystemTextureForType(manager, m_System, m_Type);
        m_Key = key;
        m_HasKey = true;
    }
    if (m_Texture == nullptr || !IsGfxDeviceActive())
        return;
    // The chosen filter applies to this draw alone; the texture's own mode is put back at the end.
    const int filterMode = m_Texture->GetSettings().filterMode;
    m_Texture->SetFilterMode(int(m_FilterMode));
    ITerrainManager* terrains = GetTerrainManager();
    AABB bounds;
    if (MeshRenderer* mesh = dynamic_cast<MeshRenderer*>(renderer))
        DrawBounds(mesh->GetWorldAABB());
    else if (terrains != nullptr && terrains->GetTerrainBounds(renderer, bounds))
        DrawBounds(bounds);
    // Index 1 selects the realtime UV layout, and scale 1 fills the screen up to the margin.
    DrawGITexture(m_Texture, 1, renderer, m_Type, 1.0f);
    m_Texture->SetFilterMode(filterMode);
}
