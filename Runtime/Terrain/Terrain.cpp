/*
 * Keeps one terrain's settings, its place in the terrain manager and the renderers each camera
 * uses to draw it. Registration builds the splat materials and signs up as a user of the terrain
 * data; unregistering undoes both and drops the camera entries. GetCameraRenderers makes an entry
 * of patch tree, tree renderer and detail renderer on demand, and CollectUnusedCameraRenderers
 * retires those not asked for lately. Data changes arrive through OnTerrainDataChanged, which
 * mostly gathers flags that ApplyPendingChanges later turns into reloads. Entries hold copies of
 * the lightmap values, so the lightmap setters push each change into them.
 */
#include "Runtime/Terrain/Terrain.h"

#include <type_traits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/DetailPatchRenderer.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/Terrain/TerrainSerialize.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/modules/ITerrainManager.h"
#include "Runtime/serialize/BinaryReadTransfer.h"

IMPLEMENT_REGISTER_CLASS(Terrain, 218, kClassFlagNone);

namespace Terrain_cpp
{
// The one type that hands m_MaterialTemplate to the splat materials. Any other type passes an
// empty reference, so the default shaders for that type apply.
constexpr int kMaterialTypeCustom = 3;
// Given on reading to terrains stored as version 2 or lower that have no template.
constexpr int kMaterialTypeLegacyDiffuse = 1;
constexpr UInt32 kLightmapMeta = 0x800001;

SInt32 RenderedFrameCount()
{
    // Without a time manager the frame is 0 for marking and for collecting alike, so entries
    // marked that way do not age.
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetRenderedFrameCount() : 0;
}

// The specular colour is kept as its four bytes in r, g, b, a order on
// every backend, also when the rest of the stream is byte-swapped.
struct StoredSpecular
{
    UInt32 rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rgba, "rgba", 1);
        // The swapped reader has already reversed the four bytes as if they were one number;
        // reversing them again restores the r, g, b, a order.
        if constexpr (std::is_same_v<TransferFunction, SwappedBinaryReadTransfer>)
            rgba = SwapBytes(rgba);
    }
};
// Transfer reinterprets a ColorRGBA32 as this struct, so a size mismatch would read or write past
// the colour.
static_assert(sizeof(StoredSpecular) == sizeof(ColorRGBA32));
} // namespace Terrain_cpp

// Most settings have no initialiser in the class, so ResetFields must run here before anything
// reads them.
Terrain::Terrain(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_CameraRenderers(kMemTerrain)
{
    ResetFields();
}

// Frees none of the raw pointers. Camera entries, quad and property block are let go in
// CleanupBeforeDestroy, the splat materials in RemoveFromManager, so those must have run before.
Terrain::~Terrain() = default;

// The registration state stays: a reset terrain may already be in the
// manager.
void Terrain::ResetFields()
{
    m_TerrainData = PPtr<TerrainData>();
    m_TreeDistance = 5000.0f;
    m_TreeBillboardDistance = 50.0f;
    m_TreeCrossFadeLength = 5.0f;
    m_TreeMaximumFullLODCount = 50;
    m_DetailObjectDistance = 80.0f;
    m_DetailObjectDensity = 1.0f;
    m_HeightmapPixelError = 5.0f;
    m_SplatMapDistance = 1000.0f;
    m_HeightmapMaximumLOD = 0;
    m_CastShadows = true;
    m_DrawHeightmap = true;
    m_DrawTreesAndFoliage = true;
    m_ReflectionProbeUsage = 1;
    m_MaterialType = 0;
    m_LegacySpecular = ColorRGBA32(127, 127, 127, 255);
    m_LegacyShininess = 0.078125f;
    m_MaterialTemplate = PPtr<Material>();
    // All bits set means index 0xFFFF in both halves of the pair.
    m_LightmapIndices = kNoLightmaps;
    // In the placement vectors x and y are the scale and z and w the offset, so (1, 1, 0, 0)
    // changes nothing.
    m_LightmapTilingOffset = Vector4f(1, 1, 0, 0);
    m_LightmapTilingOffsetDynamic = Vector4f(1, 1, 0, 0);
    m_BakeLightProbesForTrees = true;
    m_DynamicUVST = Vector4f(1, 1, 0, 0);
    m_ChunkDynamicUVST = Vector4f(1, 1, 0, 0);
    m_CachedPosition = Vector3f(0, 0, 0);
    m_TreeLodBiasScale = 1.0f;
    m_FreeUnusedDetailPatches = true;
    m_RenderFlags = kTerrainRenderAll;
    m_LeftNeighbor = m_RightNeighbor = m_BottomNeighbor = m_TopNeighbor = PPtr<Terrain>();
    m_PendingChanges = 0;
}

// The quad is only a cache; the next GetMetaPassQuad builds a new one.
void Terrain::Reset()
{
    Super::Reset();
    ResetFields();
    if (m_MetaPassQuad != nullptr)
    {
        Object::Delete(m_MetaPassQuad);
        m_MetaPassQuad = nullptr;
    }
}

void Terrain::CleanupBeforeDestroy()
{
    // The behaviour leaves the manager first, so the registry never holds a
    // destroyed terrain.
    Super::CleanupBeforeDestroy();
    // GetCameraRenderers does not ask whether the terrain is registered, so entries can exist that
    // no RemoveFromManager has flushed.
    FlushCameraRenderers();
    if (m_MetaPassQuad != nullptr)
    {
        Object::Delete(m_MetaPassQuad);
        m_MetaPassQuad = nullptr;
    }
    ThreadSharedObject::Release(m_SharedPropertyBlock);
    m_SharedPropertyBlock = nullptr;
}

void Terrain::CheckConsistency()
{
    Super::CheckConsistency();
    // A NaN pixel error or distance picks no level of detail, draws no trees
    // or grass, or places the lightmap nowhere, all without a word.
    const StoredValueSite site(*this);
    struct Number
    {
        const char* field;
        float* value;
        float fallback;
    };
    // The fallbacks repeat the numbers in ResetFields; change both together, or a repaired terrain
    // will differ from a new one.
    const Number numbers[] = {
        {"m_TreeDistance", &m_TreeDistance, 5000.0f},
        {"m_TreeBillboardDistance", &m_TreeBillboardDistance, 50.0f},
        {"m_TreeCrossFadeLength", &m_TreeCrossFadeLength, 5.0f},
        {"m_DetailObjectDistance", &m_DetailObjectDistance, 80.0f},
        {"m_DetailObjectDensity", &m_DetailObjectDensity, 1.0f},
        {"m_HeightmapPixelError", &m_HeightmapPixelError, 5.0f},
        {"m_SplatMapDistance", &m_SplatMapDistance, 1000.0f},
        {"m_LegacyShininess", &m_LegacyShininess, 0.078125f},
    };
    for (const Number& number : numbers)
        *number.value = StoredValueCheck::Finite(site, number.field, *number.value, number.fallback);
    const float identity[4] = {1, 1, 0, 0};
    const struct
    {
        const char* field;
        Vector4f* value;
    } placements[] = {
        {"m_LightmapTilingOffset", &m_LightmapTilingOffset},
        {"m_LightmapTilingOffsetDynamic", &m_LightmapTilingOffsetDynamic},
        {"m_DynamicUVST", &m_DynamicUVST},
        {"m_ChunkDynamicUVST", &m_ChunkDynamicUVST},
    };
    // Each vector is passed as a pointer to x and a count of 4, which relies on x, y, z and w
    // lying in a row.
    for (const auto& placement : placements)
        StoredValueCheck::CheckComponents(site, placement.field, &placement.value->x, 4, StoredValueContract::Finite(),
                                          identity);
}

// One body serves every backend: reading, writing and remapping. The order of the calls is the
// stored layout, so a field moved or added here changes the format. The two references and the
// lightmap pair go through locals, because on reading they need more than a plain assignment.
template <class TransferFunction> void Terrain::Transfer(TransferFunction& transfer)
{
    using namespace Terrain_cpp;
    Super::Transfer(transfer);
    // Pairs with the check for version 2 or lower below, which upgrades the material type.
    transfer.SetVersion(3);
    // A copy is read so that m_TerrainData still holds the old reference when SetTerrainData
    // compares the two and moves the user registration.
    PPtr<TerrainData> data = m_TerrainData;
    transfer.Transfer(data, "m_TerrainData");
    // Backends that cannot tell whether a property was found count it as present. Where they can
    // tell, a missing property leaves the current data alone.
    bool dataPresent = true;
    if constexpr (requires { transfer.DidReadLastProperty(); })
        dataPresent = transfer.DidReadLastProperty();
    transfer.Transfer(m_TreeDistance, "m_TreeDistance");
    transfer.Transfer(m_TreeBillboardDistance, "m_TreeBillboardDistance");
    transfer.Transfer(m_TreeCrossFadeLength, "m_TreeCrossFadeLength");
    transfer.Transfer(m_TreeMaximumFullLODCount, "m_TreeMaximumFullLODCount");
    transfer.Transfer(m_DetailObjectDistance, "m_DetailObjectDistance");
    transfer.Transfer(m_DetailObjectDensity, "m_DetailObjectDensity");
    transfer.Transfer(m_HeightmapPixelError, "m_HeightmapPixelError");
    transfer.Transfer(m_SplatMapDistance, "m_SplatMapDistance");
    transfer.Transfer(m_HeightmapMaximumLOD, "m_HeightmapMaximumLOD");
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_DrawHeightmap, "m_DrawHeightmap");
    transfer.Transfer(m_DrawTreesAndFoliage, "m_DrawTreesAndFoliage");
    // The three flags before this take one byte each, so the stream is padded before the next
    // four-byte field.
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_MaterialType, "m_MaterialType");
    transfer.Transfer(reinterpret_cast<StoredSpecular&>(m_LegacySpecular), "m_LegacySpecular");
    transfer.Transfer(m_LegacyShininess, "m_LegacyShininess");
    PPtr<Material> material = m_MaterialTemplate;
    transfer.Transfer(material, "m_MaterialTemplate");
    bool materialPresent = true;
    if constexpr (requires { transfer.DidReadLastProperty(); })
        materialPresent = transfer.DidReadLastProperty();
    // The pair is stored as two 16-bit fields: 0x00020005 goes out as static index 5 and dynamic
    // index 2. Since the locals start from the current value, an index absent from the stream
    // keeps what it had.
    UInt16 lightmapIndex = UInt16(m_LightmapIndices & 0xFFFF);
    UInt16 lightmapIndexDynamic = UInt16(m_LightmapIndices >> 16);
    transfer.Transfer(lightmapIndex, "m_LightmapIndex", kLightmapMeta);
    transfer.Transfer(lightmapIndexDynamic, "m_LightmapIndexDynamic", kLightmapMeta);
    transfer.Transfer(TerrainStored(m_LightmapTilingOffset), "m_LightmapTilingOffset", kLightmapMeta);
    transfer.Transfer(TerrainStored(m_LightmapTilingOffsetDynamic), "m_LightmapTilingOffsetDynamic", kLightmapMeta);
    transfer.Transfer(m_BakeLightProbesForTrees, "m_BakeLightProbesForTrees");
    transfer.Align();
    transfer.Transfer(TerrainStored(m_DynamicUVST), "m_DynamicUVST", kLightmapMeta);
    transfer.Transfer(TerrainStored(m_ChunkDynamicUVST), "m_ChunkDynamicUVST", kLightmapMeta);

    if constexpr (TransferFunction::kIsReading)
    {
        m_LightmapIndices = UInt32(lightmapIndex) | (UInt32(lightmapIndexDynamic) << 16);
        // The setter, not an assignment, so that a registered terrain moves its user entry and
        // drops renderers built from the old data.
        if (dataPresent)
            SetTerrainData(data);
        if (materialPresent)
            SetMaterialTemplate(material);
        // Older terrains chose the custom material by the template alone.
        if constexpr (requires { transfer.DidReadLastProperty(); })
            if (transfer.IsStoredVersionAtMost(2))
                m_MaterialType = m_MaterialTemplate.GetInstanceID() != kInstanceIDNone ? kMaterialTypeCustom
                                                                                       : kMaterialTypeLegacyDiffuse;
    }
    else if constexpr (!TransferFunction::kIsWriting)
    {
        // The remap backend rewrites the references in place.
        m_TerrainData = data;
        m_MaterialTemplate = material;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Terrain)

InstanceID Terrain::GameObjectID() const
{
    // This ID is the key under which the terrain data knows its user, so AddUser and RemoveUser
    // must both see the same game object.
    return GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetInstanceID() : kInstanceIDNone;
}

TerrainData* Terrain::GetTerrainData() const
{
    return m_TerrainData.Get();
}

void Terrain::AddToManager()
{
    using namespace Terrain_cpp;
    if (ITerrainManager* manager = GetTerrainManager())
        manager->AddTerrain(this);
    m_InManager = true;
    // A repeated call keeps the existing set; RemoveFromManager clears the pointer, so a later
    // registration builds one from the settings of that time.
    if (m_SplatMaterials == nullptr)
    {
        m_SplatMaterials = NewWithLabel<SplatMaterialSet>(
            kMemTerrain, m_TerrainData, m_MaterialType == kMaterialTypeCustom ? m_MaterialTemplate : PPtr<Material>(),
            GetDefaultSplatShaders(m_MaterialType));
        // Set before the first Update, so that the legacy values are in place when the materials
        // are first brought up to date.
        m_SplatMaterials->SetLegacyProperties(m_LegacySpecular, m_LegacyShininess);
        m_SplatMaterials->LoadShaders();
        m_SplatMaterials->Update();
    }
    if (TerrainData* data = GetTerrainData())
        data->AddUser(GameObjectID());
}

void Terrain::RemoveFromManager()
{
    if (ITerrainManager* manager = GetTerrainManager())
        manager->RemoveTerrain(this);
    m_InManager = false;
    if (TerrainData* data = GetTerrainData())
        data->RemoveUser(GameObjectID());
    if (m_SplatMaterials != nullptr)
    {
        DeleteWithLabel(m_SplatMaterials, kMemTerrain);
        m_SplatMaterials = nullptr;
    }
    // The entries go too, so a terrain that is registered again starts with new ones, made at its
    // current position and with its current lightmaps.
    FlushCameraRenderers();
}

void Terrain::SetTerrainData(PPtr<TerrainData> data)
{
    if (data == m_TerrainData)
        return;
    // An unregistered terrain is no user of its data; AddToManager signs it up later with whatever
    // data is then set.
    if (m_InManager)
    {
        if (TerrainData* old = GetTerrainData())
            old->RemoveUser(GameObjectID());
        if (TerrainData* next = data.Get())
            next->AddUser(GameObjectID());
        if (m_SplatMaterials != nullptr)
        {
            m_SplatMaterials->SetTerrainData(data);
            m_SplatMaterials->Update();
        }
    }
    // Assigned only after the exchange above, because GetTerrainData reads this field to find the
    // old data that must lose its user.
    m_TerrainData = data;
    // Patch trees, tree renderers and detail renderers were all built from the old data, so they
    // are dropped and made anew on the next request.
    FlushCameraRenderers();
}

void Terrain::UpdateSplatTemplate()
{
    using namespace Terrain_cpp;
    // With no set there is nothing to do: AddToManager reads the type and template itself when it
    // creates one.
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetTemplate(m_MaterialType == kMaterialTypeCustom ? m_MaterialTemplate : PPtr<Material>(),
                                      GetDefaultSplatShaders(m_MaterialType));
}

void Terrain::SetMaterialTemplate(PPtr<Material> material)
{
    if (material == m_MaterialTemplate)
        return;
    m_MaterialTemplate = material;
    UpdateSplatTemplate();
}

void Terrain::SetMaterialType(int value)
{
    m_MaterialType = value;
    UpdateSplatTemplate();
}

// The order here is left, top, right, bottom, unlike the member declaration. Only this terrain's
// links are set; the neighbours must be told separately.
void Terrain::SetNeighbors(PPtr<Terrain> left, PPtr<Terrain> top, PPtr<Terrain> right, PPtr<Terrain> bottom)
{
    m_LeftNeighbor = left;
    m_TopNeighbor = top;
    m_RightNeighbor = right;
    m_BottomNeighbor = bottom;
}

// The tree gets its own copy of the values, so this must run again after every change to the
// indices or placements.
void Terrain::CopyLightmapsInto(TerrainPatchTree& tree) const
{
    tree.SetLightmap(UInt16(m_LightmapIndices & 0xFFFF), UInt16(m_LightmapIndices >> 16), GetLightmapScaleOffset(0),
                     GetLightmapScaleOffset(1));
}

void Terrain::CopyLightmapsInto(DetailPatchRenderer& details) const
{
    details.SetLightmapIndices(UInt16(m_LightmapIndices & 0xFFFF), UInt16(m_LightmapIndices >> 16));
    details.SetLightmapScaleOffset(GetLightmapScaleOffset(0), 0);
    details.SetLightmapScaleOffset(GetLightmapScaleOffset(1), 1);
}

// Finds or makes the entry for a camera. The pointer leads into m_CameraRenderers, so do not keep
// it: adding an entry can move the array, and collecting or flushing shifts or removes its
// elements.
TerrainCameraRenderers* Terrain::GetCameraRenderers(Camera* camera, bool create)
{
    using namespace Terrain_cpp;
    if (camera == nullptr || GetGameObjectPtr() == nullptr ||
        (camera->GetCullingMask() & GetGameObject().GetLayerMask()) == 0)
        return nullptr;
    for (TerrainCameraRenderers& entry : m_CameraRenderers)
        if (entry.camera == camera)
        {
            // The lookup itself counts as use, even with create false, and keeps the entry from
            // being collected.
            entry.lastUsedFrame = RenderedFrameCount();
            return &entry;
        }
    TerrainData* data = GetTerrainData();
    if (!create || data == nullptr)
        return nullptr;
    TerrainCameraRenderers entry;
    entry.camera = camera;
    entry.patchTree = NewWithLabel<TerrainPatchTree>(kMemTerrain, data->GetInstanceID(), GetPosition());
    entry.patchTree->SetPropertyBlock(m_SharedPropertyBlock);
    CopyLightmapsInto(*entry.patchTree);
    entry.treeRenderer = NewWithLabel<TerrainTreeRenderer>(kMemTerrain, data->GetTreeDatabase(), GetPosition());
    entry.treeRenderer->SetLodBiasScale(m_TreeLodBiasScale);
    entry.detailRenderer = NewWithLabel<DetailPatchRenderer>(kMemTerrain, m_TerrainData, GetPosition());
    CopyLightmapsInto(*entry.detailRenderer);
    entry.lastUsedFrame = RenderedFrameCount();
    // The struct has no destructor, so this copies the three pointers and the array becomes their
    // owner; DeleteEntry is what gives them up.
    m_CameraRenderers.push_back(entry);
    return &m_CameraRenderers.back();
}

// With a manager installed the renderers are handed to it along with the current frame; otherwise
// they are deleted at once. Either way the caller must then take the entry out of the array.
void Terrain::DeleteEntry(TerrainCameraRenderers& entry)
{
    // A cull of this frame may still list the entry's renderers.
    if (TerrainManager* manager = GetInstalledTerrainManager())
        return manager->ReleaseCameraRenderers(entry, Terrain_cpp::RenderedFrameCount());
    DeleteWithLabel(entry.detailRenderer, kMemTerrain);
    DeleteWithLabel(entry.treeRenderer, kMemTerrain);
    entry.detailRenderer = nullptr;
    DeleteWithLabel(entry.patchTree, kMemTerrain);
    entry.treeRenderer = nullptr;
    entry.patchTree = nullptr;
}

// Walks the array once, releasing old entries and moving the kept ones to the front in their
// order.
void Terrain::CollectUnusedCameraRenderers()
{
    using namespace Terrain_cpp;
    const UInt32 now = UInt32(RenderedFrameCount());
    size_t kept = 0;
    for (size_t i = 0; i < m_CameraRenderers.size(); ++i)
    {
        TerrainCameraRenderers& entry = m_CameraRenderers[i];
        // With a limit of 100, an entry last used in frame 50 stays in frame 150 and goes in frame
        // 151. The subtraction is unsigned, so it survives the counter wrapping; a counter that
        // falls below the stored frame gives a huge age, and the entry is dropped.
        if (entry.camera == nullptr || now - UInt32(entry.lastUsedFrame) > kMaxUnusedFrames)
        {
            DeleteEntry(entry);
            continue;
        }
        m_CameraRenderers[kept++] = entry;
    }
    // The slots cut off here hold released entries or leftover copies of moved ones, so nothing is
    // deleted for them.
    m_CameraRenderers.resize_uninitialized(kept);
}

// Carries out the changes gathered since the last call. If the data is gone the entries are
// flushed first, and the loops below then have nothing to visit.
void Terrain::ApplyPendingChanges()
{
    if (GetTerrainData() == nullptr)
        FlushCameraRenderers();
    // A delayed height change alone refreshes only the patch errors; the full rebuild waits for
    // kHeightmap.
    if ((m_PendingChanges & TerrainData::kDelayedHeightmapUpdate) != 0)
        for (TerrainCameraRenderers& entry : m_CameraRenderers)
            entry.patchTree->ReloadPatchErrors();
    // Either flag reloads the trees, and the joint test does it once when both are set.
    if ((m_PendingChanges & (TerrainData::kHeightmap | TerrainData::kTreeInstances)) != 0)
        for (TerrainCameraRenderers& entry : m_CameraRenderers)
            entry.treeRenderer->ReloadTrees();
    if ((m_PendingChanges & TerrainData::kHeightmap) != 0)
        for (TerrainCameraRenderers& entry : m_CameraRenderers)
        {
            entry.detailRenderer->ReloadAllDetails();
            entry.patchTree->Rebuild();
        }
    // Runs on every call, with or without pending flags, so that the materials follow edits to the
    // template and the layers.
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->Update();
    m_PendingChanges = 0;
}

// Two flags act at once; the others wait for ApplyPendingChanges. Flags from several calls are
// combined, so repeated edits of one kind cost a single reload.
void Terrain::OnTerrainDataChanged(int flags)
{
    if ((flags & TerrainData::kRemoveDirtyDetailsImmediately) != 0)
        for (TerrainCameraRenderers& entry : m_CameraRenderers)
            entry.detailRenderer->RemoveDirtyDetails();
    if ((flags & TerrainData::kFlushEverythingImmediately) != 0)
    {
        FlushCameraRenderers();
        // The flags of this call need not be recorded for the entries, as new ones will be built
        // from the data as it then is.
        return;
    }
    m_PendingChanges |= flags;
}

void Terrain::FlushCameraRenderers()
{
    // The array holds bare pointers, so each entry must be released before clear() forgets it.
    for (TerrainCameraRenderers& entry : m_CameraRenderers)
        DeleteEntry(entry);
    m_CameraRenderers.clear();
    m_CameraRenderers.shrink_to_fit();
}

void Terrain::SetLightmapIndices(UInt32 packed)
{
    if (packed == m_LightmapIndices)
        return;
    m_LightmapIndices = packed;
    for (TerrainCameraRenderers& entry : m_CameraRenderers)
    {
        CopyLightmapsInto(*entry.patchTree);
        CopyLightmapsInto(*entry.detailRenderer);
    }
}

// Index 0 is the static placement and 1 the dynamic one; any other index is ignored. Both are sent
// again to every entry, whichever one changed.
void Terrain::SetLightmapScaleOffset(const Vector4f& scaleOffset, int which)
{
    if (which != 0 && which != 1)
        return;
    Vector4f& stored = which == 0 ? m_LightmapTilingOffset : m_LightmapTilingOffsetDynamic;
    if (stored == scaleOffset)
        return;
    stored = scaleOffset;
    for (TerrainCameraRenderers& entry : m_CameraRenderers)
    {
        CopyLightmapsInto(*entry.patchTree);
        CopyLightmapsInto(*entry.detailRenderer);
    }
}

// The static placement is returned as stored. The dynamic one is joined with m_DynamicUVST, which
// is applied to the coordinate first, so the result can differ from what SetLightmapScaleOffset
// was given.
Vector4f Terrain::GetLightmapScaleOffset(int which) const
{
    if (which == 0)
        return m_LightmapTilingOffset;
    const Vector4f& t = m_LightmapTilingOffsetDynamic;
    const Vector4f& d = m_DynamicUVST;
    // From t * (uv * d.scale + d.offset) + t.offset. In x, with t scale 0.5 and offset 0.25, and d
    // scale 0.5 and offset 0.5, the scale is 0.25 and the offset 0.25 + 0.5 * 0.5 = 0.5.
    return Vector4f(t.x * d.x, t.y * d.y, t.z + t.x * d.z, t.w + t.y * d.w);
}

// Only the position of the transform counts; rotation and scale are not read. Without a game
// object or transform the terrain sits at the origin.
Vector3f Terrain::GetPosition() const
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

// Takes the bounds of patch (0, 0) at the level GetLevels() gives and moves them by the position.
// Without data the result is a box of no size at that position.
AABB Terrain::GetWorldBounds() const
{
    const Vector3f position = GetPosition();
    const TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return AABB(position, Vector3f(0, 0, 0));
    const Heightmap& heightmap = data->GetHeightmap();
    AABB bounds = heightmap.GetPatchBounds(0, 0, heightmap.GetLevels());
    bounds.m_Center += position;
    return bounds;
}

// Made on first use and owned by the terrain; callers must not delete it or hold it past Reset. A
// failed creation returns null and is not remembered, so the next call tries again.
Mesh* Terrain::GetMetaPassQuad()
{
    if (m_MetaPassQuad != nullptr)
        return m_MetaPassQuad;
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByType(TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject));
    if (mesh == nullptr)
        return nullptr;
    mesh->SetHideFlags(61);
    // A unit square in the xz plane; each corner's uv equals its x and z.
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)};
    const float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    // Two triangles share the edge between corners 1 and 2 and wind the same way, so both face the
    // same side.
    const UInt16 indices[6] = {0, 1, 2, 2, 1, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetUv(0, uvs, 2, 4);
    mesh->SetIndices16(indices, 6, 0, kPrimitiveTriangles, false);
    mesh->UploadMeshData(false);
    m_MetaPassQuad = mesh;
    return mesh;
}
