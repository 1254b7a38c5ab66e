#include "Runtime/GI/GIDebugTextures.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/core/hash/SpookyHash.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
GIDebugVisualisation* gDebugView = nullptr;

const EnlightenSceneMapping& DebugMapping()
{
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
    std::vector<float> lighting(size_t(std::max(points, 1)) * 4, 0.0f);
    Enlighten::WorkerFunctionParameterCommand<Enlighten::CopyInputLightingBufferInfo> copy;
    copy.m_Info.system.A = system.inputSystemHash.u64[0];
    copy.m_Info.system.B = system.inputSystemHash.u64[1];
    copy.m_Info.destination = lighting.data();
    copy.m_Info.size = lighting.size() * sizeof(float);
    manager.GetUpdateManager()->EnqueueCommand(copy);
    manager.GetUpdateManager()->FlushCommands();
    memset(out, 0, count * 4);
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
    width = std::max(1, int(std::sqrt(double(std::max(points, 0)))));
    height = int(double(points) / double(width) + 1.0);
}

Hash128 ComputeGIDebugTextureKey(const EnlightenRuntimeManager& manager, const Hash128& systemGuid, int type)
{
    Hash128 key = systemGuid;
    const SInt32 type32 = type;
    SpookyHash::Hash128(&type32, sizeof(type32), key);
    if (type == kGITextureAlbedo || type == kGITextureEmissive)
    {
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
    if (type == kGITextureCharting)
        type = kGITextureIrradiance;

    int32_t width = 0, height = 0;
    if (type == kGITextureAlbedo || type == kGITextureEmissive)
    {
        if ((type == kGITextureAlbedo ? data->albedoTextureData : data->emissiveTextureData) == nullptr)
            return nullptr;
        Enlighten::GetTextureSize(*data->system, 1, width, height);
    }
    else if (type == kGITextureIrradiance || type == kGITextureDirectionality)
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
    if (width < 1 || height < 1)
        return nullptr;

    int chunk = 0;
    const EnlightenTerrainChunksInformation* grid = TerrainGridOf(mapping, systemIndex, chunk);
    const int nx = grid != nullptr ? grid->numChunksInX : 1;
    const int ny = grid != nullptr ? grid->numChunksInY : 1;

    if (type == kGITextureIrradiance && manager.IsRealtimeGIOutputRGB9e5())
    {
        Texture2D* atlas = manager.GetSystemTexture(system.radiositySystemHash, 0);
        if (atlas == nullptr)
            return nullptr;
        if (grid != nullptr)
        {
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
        const int chunkW = width, chunkH = height;
        width = nx * chunkW;
        height = ny * chunkH;
        pixels.assign(size_t(width) * size_t(height), ColorRGBA32());
        std::vector<ColorRGBA32> texels(size_t(chunkW) * size_t(chunkH));
        for (int j = 0; j < nx * ny; ++j)
        {
            const int index = grid->firstSystemId + j;
            if (index < 0 || size_t(index) >= mapping.m_Systems.size() ||
                !FetchTexels(manager, mapping.m_Systems[size_t(index)], type, chunkW, chunkH, texels.data()))
                return nullptr;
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
        int chunk = 0;
        if (TerrainGridOf(mapping, renderer.systemId, chunk) != nullptr && chunk != 0)
            continue;
        entries.push_back({renderer.renderer.instanceID, mapping.m_Systems[size_t(renderer.systemId)].inputSystemHash});
    }
    const int n = int(entries.size());
    if (n == 0)
        return;
    m_Index = ((m_Index + step % n) % n + n) % n;
    m_Renderer = entries[size_t(m_Index)].renderer;
    m_System = entries[size_t(m_Index)].system;
}

void GIDebugVisualisation::Render(EnlightenRuntimeManager& manager)
{
    if (!IsWorldPlaying())
        return;
    if (m_AutoCycle[0] && !m_AutoCycle[1])
    {
        const double now = GetTimeSinceStartup();
        if (now > m_NextCycleTime)
        {
            m_NextCycleTime = now + m_CycleInterval;
            CycleSystem(1);
        }
    }
    if (m_Renderer == kInstanceIDNone || PPtr<Object>::Dereference(m_Renderer) == nullptr)
        return;
    const Hash128 key = ComputeGIDebugTextureKey(manager, m_System, m_Type);
    if (key == m_Key && m_Texture != nullptr)
        return;
    if (m_Texture != nullptr)
        Object::Delete(m_Texture);
    m_Texture = BuildSystemTextureForType(manager, m_System, m_Type);
    m_Key = key;
}
