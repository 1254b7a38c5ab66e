/*
 * Turns tree prefabs into per-prototype records that say how each can be drawn, and cleans up the
 * list of placed trees. RefreshPrototypes discards the old records and fills a new one per source
 * entry through Set, which either hands over to SetLODTree or builds a mesh-tree record with its
 * own material copies. A record stays kNotDrawable until the prefab has passed its checks, so a
 * bad prefab still keeps its index. Placed trees name their prototype by that index, which
 * ValidateTrees checks against the source list.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include <set>

#include <algorithm>
#include <cmath>

#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
const FastPropertyName& ColorProperty()
{
    static const FastPropertyName name("_Color");
    return name;
}
const FastPropertyName& CutoffProperty()
{
    static const FastPropertyName name("_Cutoff");
    return name;
}

// The format must hold exactly one %s, which receives the prefab's name; the prefab's instance ID
// goes along as the message's context.
void Warn(const char* format, const GameObject& prefab)
{
    WarningString(FormatString(format, prefab.GetName()).c_str(), prefab.GetInstanceID());
}

bool CheckTreeMaterials(const Renderer& renderer, const GameObject& prefab)
{
    if (renderer.GetMaterialCount() == 0)
    {
        Warn("The tree %s couldn't be instanced because it has no material.", prefab);
        return false;
    }
    // One unresolved slot rejects the whole prefab, so Set and SetLODTree go on only when every
    // slot holds a material.
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        if (PPtr<Material>::FromInstanceID(renderer.GetMaterialID(i)).Get() == nullptr)
        {
            Warn("The tree %s couldn't be instanced because one of the materials is missing.", prefab);
            return false;
        }
    return true;
}
} // namespace

TreeDatabase::Prototype::Prototype()
    : halfOverCutoff(kMemDynamicArray), materials(kMemDynamicArray), colors(kMemDynamicArray),
      billboardMaterials(kMemDynamicArray)
{
}

TreeDatabase::Prototype::~Prototype()
{
    DestroyMaterials();
}

// Deletes the copies this record owns but keeps the array sizes. The nulled slots let it run
// again, as when the destructor follows DestroyPrototypeMaterials.
void TreeDatabase::Prototype::DestroyMaterials()
{
    for (Material*& material : billboardMaterials)
    {
        Object::Delete(material);
        material = nullptr;
    }
    for (Material*& material : materials)
    {
        Object::Delete(material);
        material = nullptr;
    }
}

bool TreeDatabase::Prototype::SetupMaterial(int slot, Material& material)
{
    // A slot outside the arrays sized by Set is ignored and reported as success, so it causes no
    // shader warning.
    if (slot < 0 || size_t(slot) >= materials.size())
        return true;
    colors[slot] = material.HasProperty(ColorProperty()) ? material.GetColor(ColorProperty()) : ColorRGBA(1, 1, 1, 1);
    halfOverCutoff[slot] = 1.0f;
    // Scales alpha so that the material's cutoff lands on 0.5: a cutoff of 0.25 gives 2, and 0.25
    // * 2 = 0.5. Without the property the factor stays 1.
    if (material.HasProperty(CutoffProperty()))
        halfOverCutoff[slot] = 0.5f / material.GetFloat(CutoffProperty());
    // The slot owns its copy, so the previous one is deleted before the pointer is overwritten.
    // The prefab's own material is only read.
    Object::Delete(materials[slot]);
    materials[slot] = Material::CreateMaterialCopy(material, 61);
    Object::Delete(billboardMaterials[slot]);
    billboardMaterials[slot] = Material::CreateMaterialCopy(material, 61);
    Material* billboard = billboardMaterials[slot];
    Shader* shader = billboard != nullptr ? billboard->GetShader() : nullptr;
    Shader* billboardShader = shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    // Both copies stay in their slots here; the billboard copy just keeps the source's shader. Set
    // only warns about it, and the prototype remains a mesh tree.
    if (billboardShader == nullptr)
        return false;
    static const FastPropertyName kHalfOverCutoff("_HalfOverCutoff");
    static const FastPropertyName kBendTree("_TerrainEngineBendTree");
    billboard->SetShader(billboardShader);
    billboard->SetColor(ColorProperty(), colors[slot]);
    billboard->SetFloat(kHalfOverCutoff, halfOverCutoff[slot]);
    Matrix4x4f identity;
    identity.SetIdentity();
    billboard->SetMatrix(kBendTree, identity);
    return true;
}

void TreeDatabase::Prototype::Set(InstanceID prefabID, bool ignorePrefabScale, float bend)
{
    // Reset first, because each early return below relies on it to leave the record undrawable.
    kind = kNotDrawable;
    prefab = prefabID;
    GameObject* go = PPtr<GameObject>::FromInstanceID(prefabID).Get();
    if (go == nullptr)
        return;
    // An LOD group on the prefab's root takes precedence over a mesh beside it. Material copies
    // are made only on the mesh path further down.
    if (LODGroup* group = go->QueryComponent<LODGroup>())
    {
        SetLODTree(*go, *group, ignorePrefabScale);
        return;
    }
    MeshFilter* filter = go->QueryComponent<MeshFilter>();
    Renderer* renderer = go->QueryComponent<Renderer>();
    Mesh* prefabMesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
    if (prefabMesh == nullptr || renderer == nullptr)
    {
        Warn("The tree %s couldn't be instanced because the prefab contains no valid mesh renderer.", *go);
        return;
    }
    if (!CheckTreeMaterials(*renderer, *go))
        return;
    kind = kMeshTree;
    mesh = prefabMesh->GetInstanceID();
    const size_t count = size_t(renderer->GetMaterialCount());
    // Must come before the resizes: shrinking the arrays first would drop pointers to copies that
    // still have to be deleted.
    DestroyMaterials();
    materials.resize_initialized(count, nullptr);
    billboardMaterials.resize_initialized(count, nullptr);
    colors.resize_initialized(count, ColorRGBA(1, 1, 1, 1));
    halfOverCutoff.resize_initialized(count, 1.0f);
    for (size_t i = 0; i < count; ++i)
    {
        Material* material = PPtr<Material>::FromInstanceID(renderer->GetMaterialID(int(i))).Get();
        if (material != nullptr && !SetupMaterial(int(i), *material))
            Warn("The tree %s must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not "
                 "work correctly.",
                 *go);
    }
    bounds = prefabMesh->GetBounds();
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    // Billboard sizes come from the unscaled mesh box. With centre (0, 5, 0) and extent (2, 5,
    // 1.5), top is 10, height 10, width 1.9 * 2 = 3.8 and aspect 0.38. Width uses the farthest
    // reach from the pivot, not from the box centre, so an off-centre mesh gets a wider billboard.
    billboardTop = c.y + e.y;
    billboardHeight = 2.0f * e.y;
    billboardWidth = 1.9f * std::max(std::max(std::fabs(c.x - e.x), std::fabs(c.x + e.x)),
                                     std::max(std::fabs(c.z - e.z), std::fabs(c.z + e.z)));
    billboardAspect = billboardHeight != 0.0f ? billboardWidth / billboardHeight : 1.0f;
    bendFactor = bend;
    const Transform* transform = go->GetTransform();
    scale = ignorePrefabScale || transform == nullptr ? Vector3f(1, 1, 1) : transform->GetWorldScaleLossy();
    // Has to follow the billboard sizes, since c and e are references into this same box and
    // change with it.
    for (int a = 0; a < 3; ++a)
    {
        bounds.m_Center[a] *= scale[a];
        bounds.m_Extent[a] *= scale[a];
    }
}

namespace
{
// The local box of an LOD renderer: its mesh's or its billboard's.
bool LocalBoundsOf(Renderer& renderer, AABB& bounds)
{
    // On false the output box is left untouched, so the caller must not use it.
    if (renderer.Is<BillboardRenderer>())
    {
        BillboardAsset* asset = static_cast<BillboardRenderer&>(renderer).GetCachedAsset();
        if (asset == nullptr)
            return false;
        bounds = asset->GetBounds();
        return true;
    }
    MeshFilter* filter = renderer.GetGameObject().QueryComponent<MeshFilter>();
    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
    if (mesh == nullptr)
        return false;
    bounds = mesh->GetBounds();
    return true;
}
} // namespace

void TreeDatabase::Prototype::SetLODTree(GameObject& go, LODGroup& group, bool ignorePrefabScale)
{
    const std::vector<LOD>& lods = group.GetLODs();
    InstanceID billboard = 0;
    // An inverted box: the first renderer's corners replace both ends whatever their values.
    Vector3f lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
    const Transform* groupTransform = go.GetTransform();
    Matrix4x4f identity;
    identity.SetIdentity();
    const Matrix4x4f toGroup = groupTransform != nullptr ? groupTransform->GetWorldToLocalMatrix() : identity;
    for (size_t i = 0; i < lods.size(); ++i)
        for (const LODRenderer& reference : lods[i].renderers)
        {
            Renderer* renderer = reference.renderer.Get();
            if (renderer != nullptr && renderer->Is<MeshRenderer>())
            {
                if (!CheckTreeMaterials(*renderer, go))
                    return;
            }
            else if (renderer != nullptr && renderer->Is<BillboardRenderer>())
            {
                billboard = renderer->GetInstanceID();
                // With three levels only i = 2 passes. A billboard in an earlier level rejects the
                // whole prefab.
                if (i + 1 != lods.size())
                {
                    Warn("The tree %s couldn't be instanced because billboard can only appear as the last LOD.", go);
                    return;
                }
            }
            else
            {
                // Also reached when the reference resolves to no renderer at all.
                Warn("The tree %s couldn't be instanced because one of its LODs contains renderer of type other than "
                     "MeshRenderer and BillboardRenderer.",
                     go);
                return;
            }
            AABB local;
            // A renderer without a mesh or asset doesn't reject the prefab; it just adds nothing
            // to the box.
            if (!LocalBoundsOf(*renderer, local))
                continue;
            const Transform* transform = renderer->GetGameObject().GetTransform();
            const Matrix4x4f toWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : identity;
            // Goes from renderer space through the world into the group's space, so the prefab's
            // own placement drops out: with an unrotated, unscaled group at x = 100, a renderer at
            // x = 103 lands at 3.
            const AABB inGroup = TransformAABBAffine(local, toGroup * toWorld);
            const Vector3f rendererMin = inGroup.m_Center - inGroup.m_Extent;
            const Vector3f rendererMax = inGroup.m_Center + inGroup.m_Extent;
            for (int a = 0; a < 3; ++a)
            {
                lo[a] = std::min(lo[a], rendererMin[a]);
                hi[a] = std::max(hi[a], rendererMax[a]);
            }
        }
    // Still inverted when no renderer supplied a box, which would make the centre and extent below
    // meaningless.
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z))
    {
        Warn("The tree %s couldn't be instanced because bounds could not be determined.", go);
        return;
    }
    bounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    scale = ignorePrefabScale || groupTransform == nullptr ? Vector3f(1, 1, 1) : groupTransform->GetWorldScaleLossy();
    // As for mesh trees the box carries the prefab's scale: the billboard
    // renderers' culling boxes are built from it.
    for (int a = 0; a < 3; ++a)
    {
        bounds.m_Center[a] *= scale[a];
        bounds.m_Extent[a] *= scale[a];
    }
    // Set only after every check, so a rejected prefab never looks like an LOD tree. The billboard
    // ID stays 0 when the last level has none.
    kind = kLODTree;
    lodGroup = group.GetInstanceID();
    billboardRenderer = billboard;
}

TreeDatabase::TreeDatabase(TerrainData* owner)
    : m_Owner(owner), m_TreePrototypes(kMemTerrain), m_TreeInstances(kMemTerrain), m_Prototypes(kMemTerrain)
{
}

TreeDatabase::~TreeDatabase()
{
    for (Prototype* prototype : m_Prototypes)
        DeleteWithLabel(prototype, kMemTerrain);
}

void TreeDatabase::RefreshPrototypes()
{
    for (Prototype* prototype : m_Prototypes)
        DeleteWithLabel(prototype, kMemTerrain);
    m_Prototypes.clear();
    for (const TreePrototype& source : m_TreePrototypes)
    {
        Prototype* record = NewWithLabel<Prototype>(kMemTerrain);
        // Added before the prefab is checked, so record i always belongs to source entry i.
        // Skipping a missing prefab would shift the later indices that placed trees use.
        m_Prototypes.push_back(record);
        if (source.prefab.Get() == nullptr)
        {
            ErrorString("A tree couldn't be loaded because the prefab is missing.",
                        m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
            continue;
        }
        record->Set(source.prefab.GetInstanceID(), GetIgnorePrefabScale(), source.bendFactor);
    }
    // Comes last so that users who read the records in response find the complete new set.
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(TerrainData::kFlushEverythingImmediately);
}

void TreeDatabase::DestroyPrototypeMaterials()
{
    for (Prototype* prototype : m_Prototypes)
        prototype->DestroyMaterials();
}

void TreeDatabase::ValidateTrees()
{
    // Counts the source list, not the built records, so the check doesn't depend on an earlier
    // RefreshPrototypes.
    const SInt64 prototypes = SInt64(m_TreePrototypes.size());
    std::set<SInt32> removed;
    size_t kept = 0;
    for (size_t i = 0; i < m_TreeInstances.size(); ++i)
    {
        TreeInstance tree = m_TreeInstances[i];
        for (int axis = 0; axis < 3; ++axis)
        {
            float& p = tree.position[axis];
            // NaN ends up at 0 as well: it compares false with both bounds.
            p = p > 1.0f ? 1.0f : (p >= 0.0f ? p : 0.0f);
        }
        if (tree.index < 0 || tree.index >= prototypes)
        {
            removed.insert(tree.index);
            continue;
        }
        // Compacts in place and keeps the order; kept never passes i, so no unread tree is
        // overwritten. With two prototypes, indices 0, 5, 1, 5 become 0, 1 and give a single error
        // for 5.
        m_TreeInstances[kept++] = tree;
    }
    m_TreeInstances.resize_uninitialized(kept);
    for (SInt32 index : removed)
    {
        const core::string message = FormatString("Tree removed: invalid prototype %d", index);
        ErrorString(message.c_str(), m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
    }
}
