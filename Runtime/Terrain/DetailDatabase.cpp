/*
 * Holds a terrain's detail layers (grass and small meshes) as square patches of per-cell counts
 * and turns one patch at a time into a renderable mesh. Stored data is first checked and trimmed
 * so that patch sizes, layer slots and numbers agree. A refresh then rebuilds each layer's
 * template geometry, packs the layer textures into one atlas and moves the template UVs into their
 * atlas rectangles; patch meshes are stamped from those templates, so the refresh has to come
 * first. The atlas may also be packed on the loading thread, in which case its rectangles wait in
 * m_AtlasRects until the next refresh applies them.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/TexturePacking.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/PerlinNoise.h"
#include "Runtime/math/Quaternionf.h"

namespace
{
// Spreads one seed over four words, each derived from the one before. Seed 0 gives 0, 1,
// 1812433254 and so on. The state can't become all zero, since a zero word is followed by a 1;
// that matters because NextRandom would return zero for good from an all-zero state.
void SeedRandom(UInt32* state, UInt32 seed)
{
    state[0] = seed;
    state[1] = state[0] * 1812433253u + 1u;
    state[2] = state[1] * 1812433253u + 1u;
    state[3] = state[2] * 1812433253u + 1u;
}
} // namespace

DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase* trees)
    : m_Patches(kMemTerrain), m_DetailPrototypes(kMemTerrain), m_Owner(owner), m_TreeDatabase(trees),
      m_RandomRotations(kMemTerrain), m_PreloadTextureAtlasData(kMemTerrain), m_AtlasRects(kMemGfxThread)
{
    // Gives the generator a defined state from the start; BuildPatchMesh seeds it again for every
    // cell it fills.
    SeedRandom(m_Random, 0);
}

DetailDatabase::~DetailDatabase()
{
    DestroyAtlasTexture();
}

// Clearing before resizing discards all painted details, so the new patches start without layers
// instead of keeping blocks sized for the old sample count.
void DetailDatabase::SetResolution(int patchCount, int patchSamples)
{
    m_PatchCount = patchCount;
    m_PatchSamples = patchSamples;
    m_Patches.clear();
    // Both factors are widened before the multiplication, so the product is not computed in int.
    m_Patches.resize_initialized(size_t(patchCount) * size_t(patchCount));
}

namespace DetailDatabase_cpp
{
// Zero is accepted for both counts: a terrain without details has no patches and is still valid.
bool CountsInRange(int patchCount, int patchSamples)
{
    return patchCount >= 0 && patchCount <= DetailDatabase::kMaxPatchCount && patchSamples >= 0 &&
           patchSamples <= DetailDatabase::kMaxPatchSamples;
}
} // namespace DetailDatabase_cpp

// The range test runs first, so a negative count is rejected before the cast to size_t would turn
// it into a huge number. With 16 patches per side, exactly 256 patches must be stored.
bool DetailDatabase::HasConsistentPatches() const
{
    return DetailDatabase_cpp::CountsInRange(m_PatchCount, m_PatchSamples) &&
           m_Patches.size() == size_t(m_PatchCount) * size_t(m_PatchCount);
}

// Tells whether one patch can be indexed without leaving its arrays. An index past the end, or a
// grid that is itself inconsistent, counts as inconsistent.
bool DetailDatabase::IsPatchConsistent(size_t index) const
{
    if (!HasConsistentPatches() || index >= m_Patches.size())
        return false;
    const DetailPatch& patch = m_Patches[index];
    // The densities hold one block of samples times samples bytes per layer slot, in the order of
    // layerIndices. With 8 samples, a patch using two layers needs 128 entries.
    if (patch.numberOfObjects.size() != patch.layerIndices.size() * size_t(m_PatchSamples) * size_t(m_PatchSamples))
        return false;
    for (UInt8 layer : patch.layerIndices)
        if (layer >= m_DetailPrototypes.size())
            return false;
    return true;
}

// Repairs in place, from the outside in: the patch grid, then the block size of each patch, then
// the layer numbers. Each step relies on the one before it, so the order must stay.
void DetailDatabase::CheckConsistency()
{
    const int owner = m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
    const bool countsInRange = DetailDatabase_cpp::CountsInRange(m_PatchCount, m_PatchSamples);
    if (!HasConsistentPatches())
    {
        // An empty database with zero patches but an out-of-range sample count is corrected
        // without an error, as no details are lost.
        if (!m_Patches.empty() || m_PatchCount != 0)
        {
            const core::string message = FormatString(
                "TerrainData detail data of %d x %d patches (%d samples each) does not match the %zu patches stored; "
                "the detail patches are emptied.",
                m_PatchCount, m_PatchCount, m_PatchSamples, m_Patches.size());
            ErrorString(message.c_str(), owner);
        }
        m_Patches.clear();
        // Zero patches with an empty array is the state HasConsistentPatches accepts, so the
        // repaired database passes the same test afterwards.
        m_PatchCount = 0;
        // A sample count within range is kept even though the patches are dropped; it is replaced
        // only when one of the two counts was out of range.
        if (!countsInRange)
            m_PatchSamples = 8;
    }
    // Computed after the repair above, so it uses the corrected sample count.
    const size_t block = size_t(m_PatchSamples) * size_t(m_PatchSamples);
    size_t emptied = 0;
    for (DetailPatch& patch : m_Patches)
    {
        if (patch.numberOfObjects.size() == patch.layerIndices.size() * block)
            continue;
        patch.layerIndices.clear();
        patch.numberOfObjects.clear();
        // Marks the patch as changed, because a mesh built from its former contents no longer
        // matches.
        patch.dirty = true;
        ++emptied;
    }
    if (emptied != 0)
    {
        const core::string message = FormatString(
            "TerrainData has %zu detail patches whose densities do not fit their layers; those patches are emptied.",
            emptied);
        ErrorString(message.c_str(), owner);
    }
    // Runs last because it skips patches whose densities don't fit their layers, and the loop
    // above has emptied those.
    RemoveInvalidLayers();
}

void DetailDatabase::CheckStoredNumbers(const StoredValueSite& site)
{
    // A NaN size or noise spread leaves every grass instance of the layer at
    // no place, and a NaN waving strength stops the wind for good.
    const DetailPrototype defaults;
    // Only finiteness is asked for here; no range is imposed on sizes, spreads or colours.
    const StoredValueContract finite = StoredValueContract::Finite();
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& layer = m_DetailPrototypes[i];
        const core::string field = FormatString("m_DetailDatabase.m_DetailPrototypes[%d].", int(i));
        // Pairs each float with its name for the message and its default, so that one loop treats
        // them all alike. A new float in the prototype needs a row here to be checked.
        const struct
        {
            const char* name;
            float* value;
            float fallback;
        } numbers[] = {
            {"minWidth", &layer.minWidth, defaults.minWidth},
            {"maxWidth", &layer.maxWidth, defaults.maxWidth},
            {"minHeight", &layer.minHeight, defaults.minHeight},
            {"maxHeight", &layer.maxHeight, defaults.maxHeight},
            {"noiseSpread", &layer.noiseSpread, defaults.noiseSpread},
            {"bendFactor", &layer.bendFactor, defaults.bendFactor},
            {"lightmapFactor", &layer.lightmapFactor, defaults.lightmapFactor},
        };
        for (const auto& number : numbers)
            *number.value =
                StoredValueCheck::Finite(site, (field + number.name).c_str(), *number.value, number.fallback);
        // Passes the address of the red component with a count of 4, which relies on r, g, b and a
        // lying next to each other as floats.
        StoredValueCheck::CheckComponents(site, (field + "healthyColor").c_str(), &layer.healthyColor.r, 4, finite,
                                          &defaults.healthyColor.r);
        StoredValueCheck::CheckComponents(site, (field + "dryColor").c_str(), &layer.dryColor.r, 4, finite,
                                          &defaults.dryColor.r);
    }
    // A throwaway database supplies the waving defaults, so they are written down in one place and
    // not repeated here. It has no owner and no patches.
    const DetailDatabase fresh(nullptr, nullptr);
    StoredValueCheck::CheckComponents(site, "m_DetailDatabase.WavingGrassTint", &m_WavingGrassTint.r, 4, finite,
                                      &fresh.m_WavingGrassTint.r);
    m_WavingGrassStrength = StoredValueCheck::Finite(site, "m_DetailDatabase.m_WavingGrassStrength",
                                                     m_WavingGrassStrength, fresh.m_WavingGrassStrength);
    m_WavingGrassAmount = StoredValueCheck::Finite(site, "m_DetailDatabase.m_WavingGrassAmount", m_WavingGrassAmount,
                                                   fresh.m_WavingGrassAmount);
    m_WavingGrassSpeed = StoredValueCheck::Finite(site, "m_DetailDatabase.m_WavingGrassSpeed", m_WavingGrassSpeed,
                                                  fresh.m_WavingGrassSpeed);
}

// Drops layer slots that point past the prototype list and closes the gaps in both arrays, keeping
// the order of the rest. With two prototypes, slots {0, 5, 1} become {0, 1}, and the third density
// block moves into second place.
void DetailDatabase::RemoveInvalidLayers()
{
    const size_t layers = m_DetailPrototypes.size();
    const size_t block = size_t(m_PatchSamples) * size_t(m_PatchSamples);
    // A set, so a bad layer used by many patches is reported once.
    std::set<int> removed;
    for (DetailPatch& patch : m_Patches)
    {
        // The block moves below index the densities by slot, which is valid only when there is one
        // full block per slot.
        if (patch.numberOfObjects.size() != patch.layerIndices.size() * block)
            continue;
        size_t kept = 0;
        for (size_t i = 0; i < patch.layerIndices.size(); ++i)
        {
            const UInt8 layer = patch.layerIndices[i];
            if (layer >= layers)
            {
                removed.insert(layer);
                continue;
            }
            // The target slot is then below the source slot, so the two blocks don't overlap and
            // the forward copy reads nothing it has already overwritten.
            if (kept != i)
            {
                patch.layerIndices[kept] = layer;
                std::copy(patch.numberOfObjects.begin() + i * block, patch.numberOfObjects.begin() + (i + 1) * block,
                          patch.numberOfObjects.begin() + kept * block);
            }
            ++kept;
        }
        if (kept != patch.layerIndices.size())
        {
            // Both arrays shrink together, to keep one block per slot. No new elements appear, so
            // leaving them uninitialised is harmless.
            patch.layerIndices.resize_uninitialized(kept);
            patch.numberOfObjects.resize_uninitialized(kept * block);
            patch.dirty = true;
        }
    }
    for (int layer : removed)
    {
        const core::string message = FormatString("Detail removed: invalid detail layer %d", layer);
        ErrorString(message.c_str(), m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
    }
}

namespace
{
const UInt8 kDither[8][8] = {
    {1, 49, 13, 61, 4, 52, 16, 64},   {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},
    {41, 25, 37, 21, 44, 28, 40, 24}, {3, 51, 15, 63, 2, 50, 14, 62},   {35, 19, 47, 31, 34, 18, 46, 30},
    {11, 59, 7, 55, 10, 58, 6, 54},   {43, 27, 39, 23, 42, 26, 38, 22},
};
// Upper limit on the vertices of one patch mesh, shared by all its layers. For four-vertex quads
// that is 16250 instances.
constexpr UInt32 kMaxPatchVertices = 65000;

// Scales a cell's count by the density and rounds with a per-cell threshold, so fractions are
// spread over neighbouring cells instead of vanishing everywhere. With count 1 and density 0.5,
// cell (0, 0) gives int(0.508) = 0 and cell (0, 7) gives int(1.492) = 1. The added offset stays
// between 0 and 1, so density 1 returns the count unchanged.
int InstancesAt(int count, float density, int i, int k)
{
    return int(count * density + (kDither[i % 8][k % 8] - 0.5f) / 64.0f);
}

// Uses the low 23 bits, which a float holds exactly, so the result can reach 0 but not 1: the
// largest is 8388607 / 8388608. Positions built from it therefore stay within their cell.
float UnitFromRandom(UInt32 r)
{
    return float(r & 0x7FFFFF) * (1.0f / 8388608.0f);
}

// Red goes in the lowest byte and alpha in the highest: (160, 160, 160, 0) becomes 0x00A0A0A0.
// UnpackColor must mirror this order.
UInt32 PackColor(const ColorRGBA32& c)
{
    return UInt32(c.r) | (UInt32(c.g) << 8) | (UInt32(c.b) << 16) | (UInt32(c.a) << 24);
}
ColorRGBA32 UnpackColor(UInt32 v)
{
    return ColorRGBA32(UInt8(v), UInt8(v >> 8), UInt8(v >> 16), UInt8(v >> 24));
}

// The normals are emptied too: a layer whose prototype turns from a mesh
// into a texture would otherwise light its quads with the old mesh's normals.
void ClearGeometry(DetailPrototype& layer)
{
    layer.vertices.clear();
    layer.normals.clear();
    layer.uvs.clear();
    layer.colors.clear();
    layer.triangles.clear();
}
} // namespace

// One xorshift step: the oldest word is mixed into the newest and the others move down by one.
// Placement depends on the exact sequence, so changing a shift would move every detail instance on
// existing terrains.
UInt32 DetailDatabase::NextRandom()
{
    const UInt32 t = m_Random[0] ^ (m_Random[0] << 11);
    m_Random[0] = m_Random[1];
    m_Random[1] = m_Random[2];
    m_Random[2] = m_Random[3];
    m_Random[3] = m_Random[3] ^ (m_Random[3] >> 19) ^ t ^ (t >> 8);
    return m_Random[3];
}

// Rebuilds each layer's template from its prefab mesh or as a textured quad, and returns one
// texture entry per layer. UVs come out in the source's own space, so RemapPrototypeUVs has to
// follow once the atlas is packed.
void DetailDatabase::SetupPrototypeMeshes(dynamic_array<Texture2D*>& textures)
{
    textures.clear();
    for (DetailPrototype& layer : m_DetailPrototypes)
    {
        // Added before any early continue, so entry i belongs to layer i even when it stays null.
        // The atlas rectangles rely on the same numbering.
        textures.push_back(nullptr);
        ClearGeometry(layer);
        GameObject* prefab = layer.prototype.Get();
        if (prefab != nullptr && layer.usePrototypeMesh != 0)
        {
            Renderer* renderer = prefab->QueryComponent<Renderer>();
            MeshFilter* filter = prefab->QueryComponent<MeshFilter>();
            Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
            Material* material = renderer != nullptr && renderer->GetMaterialCount() == 1
                                     ? PPtr<Material>::FromInstanceID(renderer->GetMaterialID(0)).Get()
                                     : nullptr;
            // A prefab qualifies only with exactly one material and a mesh that has vertices and a
            // first UV set. Otherwise the layer keeps its empty template, and BuildPatchMesh skips
            // it.
            if (material == nullptr || mesh == nullptr || mesh->GetVertexCount() == 0 ||
                (mesh->GetAvailableChannels() & (1u << kShaderChannelTexCoord0)) == 0)
                continue;
            dynamic_array<UInt32> indices(kMemTempAlloc);
            mesh->GetTriangles(indices);
            const UInt32 count = mesh->GetVertexCount();
            // Template indices are stored in 16 bits, so larger meshes are left out; the cast
            // further down would wrap their indices.
            if (indices.empty() || count > 65535)
                continue;
            layer.vertices.resize_uninitialized(count);
            mesh->GetVertices(layer.vertices.data());
            // White is the neutral value when the mesh has no colours: the instance tint then
            // passes through unchanged.
            layer.colors.resize_initialized(count, 0xFFFFFFFFu);
            if ((mesh->GetAvailableChannels() & (1u << kShaderChannelColor)) != 0)
            {
                dynamic_array<MeshColor32> colors(kMemTempAlloc);
                colors.resize_uninitialized(count);
                mesh->GetColors32(colors.data());
                for (UInt32 v = 0; v < count; ++v)
                    layer.colors[v] = PackColor(ColorRGBA32(colors[v].r, colors[v].g, colors[v].b, colors[v].a));
            }
            // Upward normals stand in when the mesh has none, or when no pointer to the channel is
            // returned.
            layer.normals.resize_initialized(count, Vector3f(0, 1, 0));
            if ((mesh->GetAvailableChannels() & (1u << kShaderChannelNormal)) != 0)
            {
                const StrideIterator it = mesh->GetChannelBegin(kShaderChannelNormal, kVertexFormatFloat, 3);
                // Vertices are stepped through by the channel's stride, since other channels may
                // lie between two normals.
                for (UInt32 v = 0; it.pointer != nullptr && v < count; ++v)
                    std::memcpy(&layer.normals[v], it.pointer + size_t(v) * it.stride, sizeof(Vector3f));
            }
            layer.uvs.resize_initialized(count, Vector2f(0, 0));
            const StrideIterator uv = mesh->GetChannelBegin(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
            for (UInt32 v = 0; uv.pointer != nullptr && v < count; ++v)
                std::memcpy(&layer.uvs[v], uv.pointer + size_t(v) * uv.stride, sizeof(Vector2f));
            for (UInt32 index : indices)
                layer.triangles.push_back(UInt16(index));
            Object* mainTex = material->GetTexture(TerrainProperties::kDetailMainTex);
            // The geometry is kept even without a usable main texture; the layer's entry then
            // remains null.
            if (mainTex != nullptr && mainTex->Is<Texture2D>())
                textures.back() = static_cast<Texture2D*>(mainTex);
            continue;
        }
        Texture2D* texture = layer.prototypeTexture.Get();
        // A layer set to use a mesh doesn't fall back to its texture when the mesh is unusable or
        // the prefab is gone; it stays empty.
        if (layer.usePrototypeMesh != 0 || texture == nullptr)
            continue;
        // One unit wide and one unit tall with its root at y = 0, so scaling by width and height
        // keeps the blade standing on the ground. The corner order must match kCornerX and
        // kCornerY in BuildPatchMesh.
        const Vector3f quad[4] = {Vector3f(-0.5f, 0, 0), Vector3f(-0.5f, 1, 0), Vector3f(0.5f, 1, 0),
                                  Vector3f(0.5f, 0, 0)};
        // The bottom corners are darker and have zero alpha. Because the tint multiplies these
        // values, the root's alpha stays 0 for any layer colour.
        const ColorRGBA32 colors[4] = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255),
                                       ColorRGBA32(255, 255, 255, 255), ColorRGBA32(160, 160, 160, 0)};
        const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
        const UInt16 triangles[6] = {0, 1, 2, 2, 3, 0};
        layer.vertices.assign(quad, quad + 4);
        for (const ColorRGBA32& c : colors)
            layer.colors.push_back(PackColor(c));
        layer.uvs.assign(uvs, uvs + 4);
        layer.triangles.assign(triangles, triangles + 6);
        textures.back() = texture;
    }
}

// Moves UVs from the unit square into the layer's rectangle: with x 0.5, y 0, width 0.25 and
// height 0.5, the UV (1, 1) becomes (0.75, 0.5). It works in place, so a second call without
// rebuilding the templates would shrink them again.
void DetailDatabase::RemapPrototypeUVs(const Rectf* rects, size_t count)
{
    for (size_t i = 0; i < m_DetailPrototypes.size() && i < count; ++i)
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rects[i].x + rects[i].width * uv.x, rects[i].y + rects[i].height * uv.y);
}

// Builds one mesh from all layers of the patch that share the given render mode, or returns null
// when there is nothing to draw or the patch is inconsistent. A first pass counts vertices and a
// second writes them. It reseeds and advances m_Random, so two builds on one database must not
// overlap. The database keeps no pointer to the mesh; it belongs to the caller.
Mesh* DetailDatabase::BuildPatchMesh(int patchX, int patchY, const Vector3f& terrainSize, int renderMode, float density)
{
    const int C = m_PatchCount;
    const int S = m_PatchSamples;
    const size_t block = size_t(S) * size_t(S);
    if (C <= 0 || S <= 0 || patchX < 0 || patchY < 0 || patchX >= C || patchY >= C)
        return nullptr;
    const size_t patchIndex = size_t(patchY) * C + patchX;
    if (patchIndex >= m_Patches.size())
        return nullptr;
    const DetailPatch& patch = m_Patches[patchIndex];
    if (patch.numberOfObjects.size() != patch.layerIndices.size() * block)
        return nullptr;
    const Heightmap* heightmap = m_Owner != nullptr ? &m_Owner->GetHeightmap() : nullptr;
    // Both passes choose layers through this lambda, so they agree on what is drawn. It also
    // ensures a non-empty template, without which the divisions by perInstance would divide by
    // zero.
    auto matching = [&](size_t slot) -> const DetailPrototype*
    {
        const size_t layer = patch.layerIndices[slot];
        if (layer >= m_DetailPrototypes.size())
            return nullptr;
        const DetailPrototype& p = m_DetailPrototypes[layer];
        return p.renderMode == renderMode && !p.vertices.empty() ? &p : nullptr;
    };

    UInt32 totalVertices = 0, totalIndices = 0;
    for (size_t slot = 0; slot < patch.layerIndices.size(); ++slot)
    {
        const DetailPrototype* layer = matching(slot);
        if (layer == nullptr)
            continue;
        const UInt8* counts = patch.numberOfObjects.data() + slot * block;
        UInt32 n = 0;
        for (int k = 0; k < S; ++k)
            for (int i = 0; i < S; ++i)
                if (const UInt8 c = counts[size_t(k) * S + i]; c > 0)
                    n += UInt32(std::max(0, InstancesAt(c, density, i, k)));
        const UInt32 perInstance = UInt32(layer->vertices.size());
        // Room left after the earlier slots, in whole instances. With 64000 vertices used and a
        // quad template, 250 more fit.
        const UInt32 allowed = (kMaxPatchVertices - std::min(kMaxPatchVertices, totalVertices)) / perInstance;
        if (n > allowed)
            WarningString("The combined number of detail object vertices in one single patch is exceeding the limit "
                          "(65k). Try decreasing detail density or detail resolution per patch.");
        n = std::min(n, allowed);
        totalVertices += n * perInstance;
        totalIndices += n * UInt32(layer->triangles.size());
    }
    // Leaves before any array is filled or any mesh object is made for an empty patch.
    if (totalVertices == 0 || totalIndices == 0)
        return nullptr;

    dynamic_array<Vector3f> positions(kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<Vector2f> uv0(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<MeshColor32> colors(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<UInt32> indices(kMemTempAlloc);
    positions.reserve(totalVertices);
    indices.reserve(totalIndices);
    float largestQ = 0.0f, largestH = 0.0f;
    for (size_t slot = 0; slot < patch.layerIndices.size(); ++slot)
    {
        const DetailPrototype* layer = matching(slot);
        if (layer == nullptr)
            continue;
        const UInt8* counts = patch.numberOfObjects.data() + slot * block;
        const UInt32 perInstance = UInt32(layer->vertices.size());
        for (int k = 0; k < S; ++k)
            for (int i = 0; i < S; ++i)
            {
                int c = counts[size_t(k) * S + i];
                if (c <= 0)
                    continue;
                // Seeding per cell makes a cell's placement independent of how many numbers other
                // cells drew. As the density isn't part of the seed, a lower density drops a
                // cell's last instances while the first ones keep their places.
                SeedRandom(m_Random, CellSeed(C, patchX, patchY, int(slot), S, k, i));
                const UInt32 room =
                    (kMaxPatchVertices - std::min<UInt32>(kMaxPatchVertices, UInt32(positions.size()))) / perInstance;
                // Once the patch is full the room is 0, and a count of 0 yields no instance
                // because the dither offset alone truncates to 0.
                c = std::min<int>(c, int(room));
                const int n = InstancesAt(c, density, i, k);
                for (int instance = 0; instance < n; ++instance)
                {
                    // Width of one cell as a fraction of the whole terrain. With 2 patches of 4
                    // samples it is 1/8, so patch 1, cell 2 places its instances between 0.75 and
                    // 0.875.
                    const float cellU = 1.0f / float(C * S);
                    const float u = float(patchX) / C + i * cellU + UnitFromRandom(NextRandom()) * cellU;
                    const float v = float(patchY) / C + k * cellU + UnitFromRandom(NextRandom()) * cellU;
                    const float height = heightmap != nullptr ? heightmap->GetInterpolatedHeight(u, v) : 0.0f;
                    const Vector3f p(u * terrainSize.x, height, v * terrainSize.z);
                    // Shifts and scales the noise so that -0.69 gives 0 and 0.793 gives 1. The one
                    // factor drives tint, height and width together: at 1 an instance is healthy
                    // and at its maximum size, at 0 dry and at its minimum. Sampling by position
                    // makes neighbours look alike.
                    const float f =
                        (PerlinNoise2D(layer->noiseSpread * p.x, layer->noiseSpread * p.z) + 0.69f) / 1.483f;
                    const ColorRGBA32 tint(layer->healthyColor * f + layer->dryColor * (1.0f - f));
                    // Taken before this instance adds its vertices. For the third quad it is 8, so
                    // the template triangle 2, 3, 0 becomes 10, 11, 8.
                    const UInt32 base = UInt32(positions.size());
                    const Vector3f terrainNormal =
                        heightmap != nullptr ? heightmap->GetInterpolatedNormal(u, v) : Vector3f(0, 1, 0);
                    const float h = layer->minHeight + (layer->maxHeight - layer->minHeight) * f;
                    Quaternionf rotation(0, 0, 0, 1);
                    Matrix4x4f transform;
                    if (renderMode != 0)
                    {
                        // This is half the turning angle, from 0 up to pi, as a quaternion
                        // expects; the instance thus gets any heading around the vertical axis.
                        const float a = UnitFromRandom(NextRandom()) * 2.0f * 3.1415927f * 0.5f;
                        rotation = Quaternionf(0, std::sin(a), 0, std::cos(a));
                        const float width = layer->minWidth + (layer->maxWidth - layer->minWidth) * f;
                        transform.SetTRS(p, rotation, Vector3f(width, h, width));
                    }
                    // Half the width, because the corners reach from -q to +q around the root.
                    const float q = layer->minWidth / 2 + (layer->maxWidth - layer->minWidth) / 2 * f;
                    if (renderMode == 0)
                    {
                        largestQ = std::max(largestQ, q);
                        largestH = std::max(largestH, h);
                    }
                    for (UInt32 vtx = 0; vtx < perInstance; ++vtx)
                    {
                        const ColorRGBA32 layerColor = vtx < layer->colors.size() ? UnpackColor(layer->colors[vtx])
                                                                                  : ColorRGBA32(255, 255, 255, 255);
                        MeshColor32 color;
                        // Adding 1 lets a full tint of 255 keep the layer colour exactly, as 256 *
                        // c >> 8 is c. A tint of 127 on 160 gives 128 * 160 >> 8 = 80.
                        color.r = UInt8(((tint.r + 1) * layerColor.r) >> 8);
                        color.g = UInt8(((tint.g + 1) * layerColor.g) >> 8);
                        color.b = UInt8(((tint.b + 1) * layerColor.b) >> 8);
                        color.a = UInt8(((tint.a + 1) * layerColor.a) >> 8);
                        colors.push_back(color);
                        uv0.push_back(vtx < layer->uvs.size() ? layer->uvs[vtx] : Vector2f(0, 0));
                        // Every vertex of an instance carries the same terrain coordinate, that of
                        // its root.
                        uv1.push_back(Vector2f(u, v));
                        if (renderMode == 0)
                        {
                            // In mode 0 all corners sit on the root point and the offset to each
                            // corner travels in the tangent, so the quad has no area until that
                            // offset is applied.
                            positions.push_back(p);
                            normals.push_back(terrainNormal);
                            static const float kCornerX[4] = {-1, -1, 1, 1};
                            static const float kCornerY[4] = {0, 1, 1, 0};
                            tangents.push_back(Vector4f(kCornerX[vtx % 4] * q, kCornerY[vtx % 4] * h, 0, 0));
                        }
                        else
                        {
                            positions.push_back(transform.MultiplyPoint3(layer->vertices[vtx]));
                            const Vector3f n = vtx < layer->normals.size() ? layer->normals[vtx] : Vector3f(0, 1, 0);
                            // Mode 2 lights the instance like the ground beneath it; the other
                            // mesh mode turns the template's normal with the instance.
                            normals.push_back(renderMode == 2 ? terrainNormal : RotateVectorByQuat(rotation, n));
                        }
                    }
                    for (UInt16 index : layer->triangles)
                        indices.push_back(base + index);
                }
            }
    }
    // The UV calls below take the address of the first element, so empty arrays must not get that
    // far.
    if (positions.empty() || indices.empty())
        return nullptr;
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByType(TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject));
    if (mesh == nullptr)
        return nullptr;
    mesh->SetHideFlags(61);
    const UInt32 count = UInt32(positions.size());
    mesh->SetVertices(positions.data(), count);
    mesh->SetNormals(normals.data(), count);
    mesh->SetColors32(colors.data(), count);
    mesh->SetUv(0, &uv0[0].x, 2, count);
    mesh->SetUv(1, &uv1[0].x, 2, count);
    // Tangents are filled only in mode 0, so in other modes the array is empty and must not be
    // passed with this vertex count.
    if (renderMode == 0)
        mesh->SetTangents(tangents.data(), count);
    mesh->SetIndices(indices.data(), UInt32(indices.size()), 0, kPrimitiveTriangles);
    // The bounds cover only the root points, so they are grown by the largest blade, or grass at
    // the edge would be culled too early. With half width 0.5 and height 2, the centre rises by 1
    // and the extent grows by (2, 1, 2), which adds 2 units above and none below.
    if (renderMode == 0)
    {
        AABB bounds = mesh->GetBounds();
        const float m = std::max(largestQ, largestH);
        bounds.m_Center.y += largestH / 2;
        bounds.m_Extent += Vector3f(m, largestH / 2, m);
        mesh->SetBounds(bounds);
    }
    return mesh;
}

// Packs the layer textures into the existing atlas and writes one rectangle per entry, so rects
// must have room for count elements. Null entries are skipped in the colour space test. The upload
// flag is off on the loading thread, where the image is sent to the device later.
bool DetailDatabase::PackAtlas(Texture2D* const* textures, Rectf* rects, int count, bool upload)
{
    if (m_AtlasTexture == nullptr)
        return false;
    // The atlas is sRGB when any of its sources is.
    int colorSpace = 0;
    for (int i = 0; i < count; ++i)
        if (textures[i] != nullptr && textures[i]->GetStoredColorSpace() != 0)
            colorSpace = 1;
    m_AtlasTexture->SetStoredColorSpace(colorSpace);
    return PackTextures(*m_AtlasTexture, 2048, textures, count, rects, 0, upload, false);
}

// Rebuilds the templates first in every case, because remapping needs fresh UVs. It then creates
// an atlas, takes over one packed during loading, or repacks the present one.
void DetailDatabase::RefreshPrototypes()
{
    // Temporary arrays come from this thread's temporary allocator at any
    // size, a stack of its own that costs what the call stack would.
    dynamic_array<Texture2D*> textures(kMemTempAlloc);
    SetupPrototypeMeshes(textures);
    if (m_AtlasTexture == nullptr)
    {
        m_AtlasTexture =
            static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject));
        if (m_AtlasTexture != nullptr)
        {
            m_AtlasTexture->Reset();
            m_AtlasTexture->InitTexture(2, 2, kTexFormatARGB32, 1, 1, -1, 0);
            m_AtlasTexture->SetHideFlags(61);
            m_AtlasTexture->SetWrapMode(1);
        }
    }
    else if (m_AtlasTexture->GetInstanceID() == kInstanceIDNone)
    {
        // Packed on the loading thread: entered in the instance-id map here,
        // its rectangles applied to the layers they were packed for (at most
        // one per layer) and its image sent to the device.
        Object::AllocateInstanceID(m_AtlasTexture);
        m_AtlasTexture->SetWrapMode(1);
        RemapPrototypeUVs(m_AtlasRects.data(), std::min(m_AtlasRects.size(), m_DetailPrototypes.size()));
        // The rectangles have been used; from now on the atlas has an instance id, so later
        // refreshes repack it from the layers' textures.
        m_AtlasRects.clear_dealloc();
        FinishAtlasTexture(*m_AtlasTexture, false);
        m_PrototypesDirty = false;
        return;
    }
    if (m_AtlasTexture != nullptr)
    {
        dynamic_array<Rectf> rects(kMemTempAlloc);
        rects.resize_initialized(textures.size());
        PackAtlas(textures.data(), rects.data(), int(textures.size()), true);
        RemapPrototypeUVs(rects.data(), rects.size());
    }
    // Cleared even if no atlas could be created; the templates then keep their unscaled UVs.
    m_PrototypesDirty = false;
}

void DetailDatabase::BuildAtlasFromPreloadList()
{
    if (m_PreloadTextureAtlasData.empty())
        return;
    dynamic_array<Texture2D*> textures(kMemTempAlloc);
    for (const PPtr<Texture2D>& entry : m_PreloadTextureAtlasData)
    {
        // The loader's own lookup: loading through the reference would
        // integrate the loader's whole queue on this thread. Only a complete
        // list is packed here; else the main thread packs the layers' own
        // textures.
        Object* object = ResolveLoadedInstanceID(entry.GetInstanceID(), true);
        if (object == nullptr || !object->Is<Texture2D>())
            return;
        textures.push_back(static_cast<Texture2D*>(object));
    }
    // The former atlas is released only after the whole list has resolved, so an incomplete list
    // leaves it untouched.
    DestroyAtlasTexture();
    // Made outside the instance-id map, which the main thread reads without
    // the object lock; the first refresh enters it there.
    const TypeRecord* type = TypeOf<Texture2D>();
    Object* made = type->factory != nullptr ? type->factory(kMemBaseObject, kCreateObjectFromNonMainThread) : nullptr;
    // With no atlas left, the next refresh creates one itself.
    if (made == nullptr)
        return;
    made->SetRuntimeTypeIndexFromClass();
    m_AtlasTexture = static_cast<Texture2D*>(made);
    m_AtlasTexture->Reset();
    m_AtlasTexture->AwakeAfterLoadThreaded();
    m_AtlasTexture->SetHideFlags(61);
    // Kept in the member because the layer templates are not rebuilt on this thread; the first
    // refresh applies the rectangles to them.
    m_AtlasRects.resize_initialized(textures.size());
    PackAtlas(textures.data(), m_AtlasRects.data(), int(textures.size()), false);
}

// Resets the pointer so that the destructor or a later rebuild doesn't delete the same texture
// twice, and drops the rectangles, which describe only that atlas.
void DetailDatabase::DestroyAtlasTexture()
{
    Object::Delete(m_AtlasTexture);
    m_AtlasTexture = nullptr;
    m_AtlasRects.clear_dealloc();
}
