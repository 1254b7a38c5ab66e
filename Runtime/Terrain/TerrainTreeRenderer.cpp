/*
 * Draws a terrain's trees for a camera, in two ways chosen by prototype kind. Mesh trees are
 * sorted into a tree of bins; Render culls the bins by ground distance, turns far trees into
 * billboard meshes and sets up near ones as bending, fading meshes. LOD trees skip the bins and
 * get scene nodes tied to LOD groups when the renderers are created. CollectSceneNodes hands out
 * both kinds of node and relies on Render having picked the mesh trees to draw. ReloadTrees
 * rebuilds the bins at once and leaves the renderers to the next Render.
 */
#include "Runtime/Terrain/TerrainTreeRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/ImposterAtlas.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeInstanceRenderer.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/math/PerlinNoise.h"
#include "Runtime/math/Quaternionf.h"

static_assert(TreeBin::kMaxTreesPerMesh * 4 <= Mesh::kMaxVertexCount, "a bin's billboard mesh holds its trees");

namespace TerrainTreeRenderer_cpp
{
constexpr int kHideFlags = 61;
constexpr int kLinearColorSpace = 1;

const FastPropertyName kMainTex("_MainTex");
const FastPropertyName kCameraRight("_TreeBillboardCameraRight");
const FastPropertyName kCameraUp("_TreeBillboardCameraUp");
const FastPropertyName kCameraFront("_TreeBillboardCameraFront");
const FastPropertyName kCameraPos("_TreeBillboardCameraPos");
const FastPropertyName kDistances("_TreeBillboardDistances");

// Per camera cell (row x 3 + column); the centre cell is not sorted.
const Vector3f kBillboardSortDirections[9] = {Vector3f(-1, 0, 1),  Vector3f(0, 0, 1),  Vector3f(1, 0, 1),
                                              Vector3f(-1, 0, 0),  Vector3f(0, 0, 0),  Vector3f(1, 0, 0),
                                              Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1)};

Shader* FindShaderByName(const char* name)
{
    // A missing script mapper gives the same null as an unknown shader name, so callers have one
    // case to test.
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// The standard sRGB to linear curve, with its straight part near black. An input of 0.5 gives
// about 0.214, and 1 or more is held at 1.
float ToLinear(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    return 1.0f;
}

UInt8 ToByte(float x)
{
    x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    // Adding 0.5 before the cut rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. The
    // clamp above keeps the result within 0 to 255.
    return UInt8(x * 255.0f + 0.5f);
}

// The tree colour times its lightmap colour, per channel; r in the lowest
// byte of both.
MeshColor32 TreeColor(UInt32 color, UInt32 lightmap, bool linear)
{
    float c[4];
    for (int k = 0; k < 4; ++k)
    {
        const float a = float((color >> (8 * k)) & 0xFF) / 255.0f;
        const float b = float((lightmap >> (8 * k)) & 0xFF) / 255.0f;
        c[k] = a * b;
        // The two colours are multiplied as stored and the product is converted afterwards; alpha
        // is left as it is. With 255 and 128 the product is about 0.502, which is written as 128
        // without the conversion and as 55 with it.
        if (linear && k < 3)
            c[k] = ToLinear(c[k]);
    }
    MeshColor32 out;
    out.r = ToByte(c[0]);
    out.g = ToByte(c[1]);
    out.b = ToByte(c[2]);
    out.a = ToByte(c[3]);
    return out;
}
} // namespace TerrainTreeRenderer_cpp

namespace TerrainTreeRenderer_cpp
{
const FastPropertyName kLightDirections("_TerrainTreeLightDirections");
const FastPropertyName kLightColors("_TerrainTreeLightColors");
const FastPropertyName kBendTree("_TerrainEngineBendTree");
const FastPropertyName kInstanceColor("_TreeInstanceColor");
const FastPropertyName kInstanceScale("_TreeInstanceScale");
const FastPropertyName kSquashPlaneNormal("_SquashPlaneNormal");
const FastPropertyName kSquashAmount("_SquashAmount");
const FastPropertyName kWind("_Wind");
constexpr int kMaxTreeLights = 4;
constexpr float kDegToRad = 3.14159265f / 180.0f;

// The angle is in radians and the axis must have unit length, or the result is not a unit
// quaternion and would scale what it rotates.
Quaternionf AxisAngle(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}
} // namespace TerrainTreeRenderer_cpp

// The camera's six planes; a box is out when it is wholly behind one.
struct TreeFrustum
{
    Plane planes[6];
    bool Intersects(const Vector3f& centre, const Vector3f& half) const
    {
        for (const Plane& plane : planes)
        {
            // This is how far the box extends along the plane's normal, whatever the normal's
            // signs. With normal (1, 0, 0) and half size (2, 5, 2) the reach is 2, so a centre 3
            // behind the plane gives -1 and the box is out, while a centre 1 behind it still
            // counts as in. A box outside near a frustum corner can pass all six tests, which
            // costs some drawing but loses nothing visible.
            const float reach = std::fabs(plane.normal.x) * half.x + std::fabs(plane.normal.y) * half.y +
                                std::fabs(plane.normal.z) * half.z;
            if (plane.GetDistanceToPoint(centre) + reach < 0.0f)
                return false;
        }
        return true;
    }
};

TreeBin::TreeBin() : trees(kMemTerrain) {}

// The bin owns its billboard mesh, so dropping the root bin deletes the meshes of the whole tree
// with it. Pointers to bins in m_VisibleBins are not owners and must be cleared when that happens.
TreeBin::~TreeBin()
{
    if (billboardMesh != nullptr)
        Object::Delete(billboardMesh);
}

TerrainTreeRenderer::TerrainTreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition)
    : m_MeshTreeList(kMemTerrain), m_VisibleBins(kMemTerrain), m_ProtoMeshes(kMemTerrain),
      m_TreeToRenderer(kMemTerrain), m_MeshNodes(kMemTerrain), m_MeshBounds(kMemTerrain), m_DrawnNodes(kMemTerrain)
{
    using namespace TerrainTreeRenderer_cpp;
    // These three members are set before the early return below because they are used even when
    // there is nothing to draw: CollectSceneNodes asks m_LODGroups for its provider number and the
    // destructor releases m_CameraProperties.
    m_ColorSpace = GetActiveColorSpace();
    m_LODGroups = std::make_unique<LODGroupManager>();
    // Plain new: the renderers that hold it release it with delete.
    m_CameraProperties = new ShaderPropertySheet(kMemTerrain);
    bool drawable = false;
    for (size_t i = 0; i < database.GetPrototypeCount(); ++i)
    {
        const int kind = database.GetPrototype(i).kind;
        drawable = drawable || kind == TreeDatabase::Prototype::kMeshTree || kind == TreeDatabase::Prototype::kLODTree;
    }
    if (!drawable)
        return;
    // m_Database stays null when no prototype can be drawn, and the other methods take that null
    // as the sign to do nothing. It is set before the calls below because they all read it.
    m_Database = &database;
    if (TerrainData* data = database.GetOwner())
        m_TerrainSize = data->GetHeightmap().GetSize();
    m_TerrainPosition = terrainPosition;
    m_Imposter = std::make_unique<ImposterAtlas>(database);

    Shader* shader = FindShaderByName("Hidden/TerrainEngine/BillboardTree");
    if (shader == nullptr)
    {
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                    "shader in Graphics settings.");
        shader = FindShaderByName("Diffuse");
    }
    m_BillboardMaterial = Material::CreateMaterial(shader, kHideFlags);
    if (m_BillboardMaterial != nullptr && m_BillboardMaterial->HasProperty(kMainTex))
        m_BillboardMaterial->SetTexture(kMainTex, m_Imposter->GetTexture());
    // The caches come first: CreateRenderers reads the per-prototype renderer lists and mesh ids
    // that this call fills.
    PrepareProtoCaches();
    m_RootBin = BuildBins(kTreesPerBin);
    CreateRenderers();
}

TerrainTreeRenderer::~TerrainTreeRenderer()
{
    DestroyRenderers();
    // This has to run before the root bin is released, because it follows the raw bin pointers in
    // m_VisibleBins.
    DestroyBillboardMeshes();
    if (m_BillboardMaterial != nullptr)
        Object::Delete(m_BillboardMaterial);
    m_Imposter.reset();
    m_RootBin.reset();
    ThreadSharedObject::Release(m_CameraProperties);
}

void TerrainTreeRenderer::ReloadTrees()
{
    if (m_Database != nullptr)
    {
        // Assigning the new root destroys the old bins and their meshes, so the pointers in
        // m_VisibleBins dangle until the next line clears them. Nothing may walk that list in
        // between.
        m_RootBin = BuildBins(kTreesPerBin);
        m_VisibleBins.clear();
    }
    m_MeshTreeList.clear();
    m_DrawnNodes.clear();
    // The renderers still describe the old instance list. The next Render sees this flag and
    // destroys and recreates them before it uses any.
    m_RebuildRenderers = true;
}

// Drops the bin meshes and the near mesh so that they are built afresh. Render calls this when the
// colour space changes, because the tree colours are baked into the vertices. The marks go back to
// 0 because UseBinBillboardMesh takes any other mark to mean that the bin's mesh can be kept.
void TerrainTreeRenderer::DestroyBillboardMeshes()
{
    for (TreeBin* bin : m_VisibleBins)
    {
        if (bin->visibleMark != 0 && bin->billboardMesh != nullptr)
        {
            Object::Delete(bin->billboardMesh);
            bin->billboardMesh = nullptr;
        }
        bin->visibleMark = 0;
    }
    m_VisibleBins.clear();
    if (m_NearBillboardMesh != nullptr)
    {
        Object::Delete(m_NearBillboardMesh);
        m_NearBillboardMesh = nullptr;
    }
}

// Fills two lists indexed by prototype number. For an LOD prototype it gathers the mesh renderers
// of its levels once each, with the levels they serve, so that creating the trees does not have to
// walk the LOD group again for every instance.
void TerrainTreeRenderer::PrepareProtoCaches()
{
    m_ProtoMeshes.clear();
    m_ProtoCaches.clear();
    if (m_Database == nullptr)
        return;
    m_ProtoCaches.resize(m_Database->GetPrototypeCount());
    for (size_t i = 0; i < m_Database->GetPrototypeCount(); ++i)
    {
        const TreeDatabase::Prototype& prototype = m_Database->GetPrototype(i);
        LODGroup* group = prototype.kind == TreeDatabase::Prototype::kLODTree
                              ? PPtr<LODGroup>::FromInstanceID(prototype.lodGroup).Get()
                              : nullptr;
        if (group != nullptr)
        {
            ProtoCache& cache = m_ProtoCaches[i];
            const std::vector<LOD>& lods = group->GetLODs();
            for (size_t level = 0; level < lods.size() && level < size_t(kMaximumLODLevels); ++level)
                for (const LODRenderer& reference : lods[level].renderers)
                {
                    Renderer* renderer = reference.renderer.Get();
                    if (renderer == nullptr || !renderer->Is<MeshRenderer>())
                        continue;
                    // One renderer can be listed in several levels. It gets a single entry whose
                    // mask collects the levels, so a tree does not receive duplicate scene nodes
                    // for it.
                    ProtoCache::Entry* entry = nullptr;
                    for (ProtoCache::Entry& known : cache.renderers)
                        if (known.renderer == renderer->GetInstanceID())
                            entry = &known;
                    if (entry == nullptr)
                    {
                        ProtoCache::Entry added;
                        added.renderer = renderer->GetInstanceID();
                        added.local.SetIdentity();
                        if (const Transform* transform = renderer->GetGameObject().GetTransform())
                            added.local.SetTRS(transform->GetLocalPosition(), transform->GetLocalRotation(),
                                               transform->GetLocalScale());
                        added.lodMask = 0;
                        cache.renderers.push_back(added);
                        // The pointer is taken after the push, since growing the list may move its
                        // entries.
                        entry = &cache.renderers.back();
                    }
                    // One bit per level: a renderer used in levels 0 and 2 ends up with mask 1 + 4
                    // = 5.
                    entry->lodMask |= UInt8(1u << level);
                }
            if (BillboardRenderer* billboard =
                    PPtr<BillboardRenderer>::FromInstanceID(prototype.billboardRenderer).Get())
                cache.billboardAsset = billboard->GetBillboardID();
        }
        // Prototypes of other kinds still push an entry, otherwise the list would no longer line
        // up with the prototype numbers.
        m_ProtoMeshes.push_back(prototype.kind == TreeDatabase::Prototype::kMeshTree ? prototype.mesh
                                                                                     : kInstanceIDNone);
    }
}

// Runs in each Render that does not rebuild, so a mesh swapped on a prototype is picked up without
// recreating renderers. The loop stops at the shorter list, as prototypes may have been added or
// removed since the caches were made.
void TerrainTreeRenderer::RefreshMeshes()
{
    if (m_Database == nullptr)
        return;
    for (size_t i = 0; i < m_ProtoMeshes.size() && i < m_Database->GetPrototypeCount(); ++i)
        if (m_Database->GetPrototype(i).kind == TreeDatabase::Prototype::kMeshTree)
            m_ProtoMeshes[i] = m_Database->GetPrototype(i).mesh;
}

void TerrainTreeRenderer::RefreshBillboardAssets()
{
    if (m_Database == nullptr)
        return;
    bool changed = false;
    for (size_t i = 0; i < m_ProtoCaches.size() && i < m_Database->GetPrototypeCount(); ++i)
    {
        const TreeDatabase::Prototype& prototype = m_Database->GetPrototype(i);
        if (prototype.kind != TreeDatabase::Prototype::kLODTree)
            continue;
        const BillboardRenderer* billboard = PPtr<BillboardRenderer>::FromInstanceID(prototype.billboardRenderer).Get();
        const InstanceID asset = billboard != nullptr ? billboard->GetBillboardID() : kInstanceIDNone;
        // The flag gathers changes over all prototypes, so the walk over every LOD node below is
        // paid for when an asset really differs and skipped otherwise.
        changed = changed || asset != m_ProtoCaches[i].billboardAsset;
        m_ProtoCaches[i].billboardAsset = asset;
    }
    if (!changed)
        return;
    const dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    for (SceneNode& node : m_LODNodes)
    {
        TreeIntermediateRenderer* tree = static_cast<TreeIntermediateRenderer*>(node.renderer);
        // m_LODNodes mixes mesh and billboard renderers, so the kind has to be tested before the
        // cast below. The tree index is checked against the current instance list, which may be
        // shorter than when the node was made.
        if (tree->GetKind() != TreeIntermediateRenderer::kBillboard || tree->GetTreeIndex() < 0 ||
            size_t(tree->GetTreeIndex()) >= instances.size())
            continue;
        const size_t prototype = size_t(instances[size_t(tree->GetTreeIndex())].index);
        if (prototype < m_ProtoCaches.size())
            static_cast<BillboardTreeInstanceRenderer*>(tree)->SetBillboardAsset(
                m_ProtoCaches[prototype].billboardAsset);
    }
}

void TerrainTreeRenderer::CreateRenderers()
{
    if (m_Database == nullptr)
        return;
    const size_t count = m_Database->GetInstances().size();
    // Maps an instance number to a node position, or -1 for a tree without a renderer. The
    // position counts in m_LODNodes for LOD trees and in m_MeshNodes for mesh trees, so it means
    // nothing without the prototype's kind.
    m_TreeToRenderer.resize_uninitialized(count);
    m_LODGroups->Reserve(int(count) + 1);
    for (size_t j = 0; j < count; ++j)
    {
        m_TreeToRenderer[j] = -1;
        // A negative index turns into a huge unsigned number here, so the one comparison below
        // rejects it together with indices that are too large.
        const size_t prototype = size_t(m_Database->GetInstances()[j].index);
        if (prototype >= m_Database->GetPrototypeCount())
            continue;
        const TreeDatabase::Prototype& record = m_Database->GetPrototype(prototype);
        if (record.kind == TreeDatabase::Prototype::kLODTree)
        {
            if (PPtr<LODGroup>::FromInstanceID(record.lodGroup).Get() != nullptr)
                CreateLODTreeRenderers(j);
        }
        else if (prototype < m_ProtoMeshes.size() &&
                 PPtr<Mesh>::FromInstanceID(m_ProtoMeshes[prototype]).Get() != nullptr)
            CreateLegacyTreeRenderer(j);
    }
}

// Appends a node and its world box together. m_LODNodes and m_LODBounds must stay the same length
// and order, since CollectSceneNodes reads both with one index.
void TerrainTreeRenderer::AddLODNode(BaseRenderer* renderer, UInt8 lodMask, int lodIndex, bool disabled)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = UInt32(renderer->GetLayer());
    node.targetIndex = -1;
    node.cullingWord = 0;
    // The low bits hold the LOD group index and the top two bits the shadow casting mode. Index 5
    // with mode 1 gives 0x40000005.
    node.flags = (UInt32(lodIndex) & SceneNode::kLODGroupIndexMask) |
                 (((renderer->m_RendererFlags >> RenderNode::kShadowCastingShift) & 3u) << 30);
    if (disabled)
        node.flags |= SceneNode::kDisabled;
    node.lodMask = lodIndex != 0 ? lodMask : 0;
    m_LODNodes.push_back(node);
    m_LODBounds.push_back(renderer->m_WorldAABB);
}

// Makes one renderer for each cached mesh renderer of the prototype that still has a mesh, and one
// more for the billboard if there is one. They share one LOD group entry, so the level choice for
// the tree applies to all of them together.
void TerrainTreeRenderer::CreateLODTreeRenderers(size_t tree)
{
    using namespace TerrainTreeRenderer_cpp;
    const TreeInstance& instance = m_Database->GetInstances()[tree];
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototype(size_t(instance.index));
    LODGroup* group = PPtr<LODGroup>::FromInstanceID(prototype.lodGroup).Get();
    const ProtoCache& cache = m_ProtoCaches[size_t(instance.index)];
    const Vector3f p = GetTreeWorldPosition(SInt64(tree));
    const Vector3f& S = prototype.scale;
    const float w = instance.widthScale, h = instance.heightScale;
    const Vector3f scale(S.x * w, S.y * h, S.z * w);
    const int layer = m_Layer < 0 ? 0 : m_Layer;
    // Recorded before any node is added, so it is the position of the first node that this tree
    // appends.
    m_TreeToRenderer[tree] = SInt32(m_LODNodes.size());

    // The group size grows by the larger of the horizontal and vertical scale, so a tall thin tree
    // is not judged too small. With size 10, width 1.5, height 2 and a prototype scale of 1 the
    // result is 10 x max(1.5, 2) = 20.
    const float size = group->GetSize() * std::max(w * std::max(S.x, S.z), h * S.y);
    const int lodIndex = m_LODGroups->AddGroup(group, group->MakeDesc(), p, size);
    Matrix4x4f treeMatrix;
    treeMatrix.SetTRS(p, AxisAngle(Vector3f(0, 1, 0), instance.rotation), scale);
    for (const ProtoCache::Entry& entry : cache.renderers)
    {
        MeshRenderer* source = PPtr<MeshRenderer>::FromInstanceID(entry.renderer).Get();
        MeshFilter* filter = source != nullptr ? source->GetGameObject().QueryComponent<MeshFilter>() : nullptr;
        Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
        // Without a mesh there is no box and nothing to draw.
        if (mesh == nullptr)
            continue;
        dynamic_array<InstanceID> materials(kMemTempAlloc);
        for (int m = 0; m < source->GetMaterialCount(); ++m)
            materials.push_back(source->GetMaterialID(m));
        LODTreeInstanceRenderer* renderer = new LODTreeInstanceRenderer(*this, int(tree), materials);
        // The cached local matrix is applied first and the tree's place, turn and scale after it,
        // which keeps the parts of a prototype in their relative positions.
        renderer->Initialize(treeMatrix * entry.local, mesh->GetBounds(), 0, layer, source->GetShadowCastingMode(),
                             source->GetReceiveShadows());
        renderer->SetMesh(mesh);
        renderer->SetLightProbeUsage(source->GetLightProbeUsage() != 0 ? 1 : 0);
        renderer->SetReflectionProbeUsage(source->GetReflectionProbeUsage());
        renderer->ApplyLightmapRange(m_LightmapBase, m_LightmapCount);
        // A tree with zero width or height has no volume. Its node is added but disabled, so node
        // positions do not depend on the scale.
        AddLODNode(renderer, entry.lodMask, lodIndex, w == 0.0f || h == 0.0f);
    }

    BillboardRenderer* billboard = PPtr<BillboardRenderer>::FromInstanceID(prototype.billboardRenderer).Get();
    BillboardAsset* asset = PPtr<BillboardAsset>::FromInstanceID(cache.billboardAsset).Get();
    // Without a billboard the tree keeps the mesh nodes already added and simply has no billboard
    // node.
    if (billboard == nullptr || asset == nullptr)
        return;
    const Vector3f boxScale(w, h, w);
    const AABB local(Scale(prototype.bounds.m_Center, boxScale), Scale(prototype.bounds.m_Extent, boxScale));
    Matrix4x4f matrix;
    matrix.SetTranslate(p);
    Matrix4x4f scaling;
    scaling.SetScale(scale);
    BillboardTreeInstanceRenderer* renderer = new BillboardTreeInstanceRenderer(
        *this, int(tree), asset->GetInstanceID(), scale.x, scale.y, instance.rotation);
    renderer->Initialize(matrix * scaling, local, asset->GetMaterial().GetInstanceID(), layer,
                         billboard->GetShadowCastingMode(), billboard->GetReceiveShadows());
    renderer->SetLightProbeUsage(billboard->GetLightProbeUsage() == 1 ? 1 : 0);
    renderer->ApplyLightmapRange(m_LightmapBase, m_LightmapCount);
    // The billboard belongs to the last level of the group alone: with four levels the mask is 1
    // << 3 = 8.
    AddLODNode(renderer, UInt8(1u << (group->GetLODCount() - 1)), lodIndex, w == 0.0f || h == 0.0f);
}

// Copies the global LOD settings into this renderer's own group manager, with the bias multiplied
// by the local scale. Render must call it before it stores the new layer in m_Layer, because the
// comparison below decides whether the LOD nodes are updated.
void TerrainTreeRenderer::UpdateLODSettings(int layer)
{
    if (const LODGroupManager* global = GetLODGroupManagerPtr())
    {
        m_LODGroups->SetLODBias(global->GetLODBias() * m_LodBiasScale);
        m_LODGroups->SetMaximumLODLevel(global->GetMaximumLODLevel());
        m_LODGroups->SetCrossFadeAnimationDuration(global->GetCrossFadeAnimationDuration());
    }
    else
        m_LODGroups->SetLODBias(m_LodBiasScale);
    if (layer == m_Layer)
        return;
    for (SceneNode& node : m_LODNodes)
    {
        static_cast<TreeIntermediateRenderer*>(node.renderer)->SetLayer(layer);
        node.layer = UInt32(node.renderer->GetLayer());
    }
}

void TerrainTreeRenderer::CreateLegacyTreeRenderer(size_t tree)
{
    const TreeInstance& instance = m_Database->GetInstances()[tree];
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototype(size_t(instance.index));
    const Vector3f scale(instance.widthScale, instance.heightScale, instance.widthScale);
    const AABB local(Scale(prototype.bounds.m_Center, scale), Scale(prototype.bounds.m_Extent, scale));
    // The matrix carries the position without the scale. The scale goes into the box here, and
    // DrawMeshTree passes it to the shader as _TreeInstanceScale.
    Matrix4x4f matrix;
    matrix.SetTranslate(GetTreeWorldPosition(SInt64(tree)));
    dynamic_array<InstanceID> materials(kMemTempAlloc);
    for (const Material* material : prototype.materials)
        materials.push_back(material != nullptr ? material->GetInstanceID() : 0);
    LegacyTreeInstanceRenderer* renderer = new LegacyTreeInstanceRenderer(*this, int(tree), materials);
    renderer->Initialize(matrix, local, 0, m_Layer < 0 ? 0 : m_Layer, 1, true);
    renderer->SetMesh(PPtr<Mesh>::FromInstanceID(prototype.mesh).Get());
    renderer->SetReflectionProbeUsage(1);
    renderer->SetLightProbeUsage(1);
    // A rebuild keeps the range the terrain set before it.
    renderer->ApplyLightmapRange(m_LightmapBase, m_LightmapCount);
    // Taken before the push below, so it is the position the new node is about to get.
    m_TreeToRenderer[tree] = SInt32(m_MeshNodes.size());
    SceneNode node;
    node.renderer = renderer;
    node.layer = UInt32(renderer->GetLayer());
    node.targetIndex = -1;
    node.cullingWord = 0;
    node.flags = ((renderer->m_RendererFlags >> RenderNode::kShadowCastingShift) & 3u) << 30;
    if (instance.widthScale == 0.0f || instance.heightScale == 0.0f)
        node.flags |= SceneNode::kDisabled;
    m_MeshNodes.push_back(node);
    m_MeshBounds.push_back(renderer->m_WorldAABB);
}

// The node lists own their renderers, which were made with plain new. Everything that refers to
// them by position, m_TreeToRenderer and m_DrawnNodes, is emptied in the same call, or it would
// point into the cleared lists.
void TerrainTreeRenderer::DestroyRenderers()
{
    for (const SceneNode& node : m_MeshNodes)
        delete node.renderer;
    for (const SceneNode& node : m_LODNodes)
        delete node.renderer;
    m_MeshNodes.clear();
    m_MeshBounds.clear();
    m_LODNodes.clear();
    m_LODBounds.clear();
    if (m_LODGroups != nullptr)
        m_LODGroups->Clear();
    m_TreeToRenderer.clear();
    m_DrawnNodes.clear();
}

LegacyTreeInstanceRenderer* TerrainTreeRenderer::GetTreeRenderer(SInt64 tree) const
{
    if (tree < 0 || size_t(tree) >= m_TreeToRenderer.size() || m_TreeToRenderer[size_t(tree)] < 0)
        return nullptr;
    // The kind is checked before m_MeshNodes is indexed, because the stored position of an LOD
    // tree counts in m_LODNodes and would pick some other tree's renderer here.
    const size_t prototype = size_t(m_Database->GetInstances()[size_t(tree)].index);
    if (prototype >= m_Database->GetPrototypeCount() ||
        m_Database->GetPrototype(prototype).kind != TreeDatabase::Prototype::kMeshTree)
        return nullptr;
    return static_cast<LegacyTreeInstanceRenderer*>(m_MeshNodes[size_t(m_TreeToRenderer[size_t(tree)])].renderer);
}

void TerrainTreeRenderer::CollectSceneNodes(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) const
{
    // Of the mesh trees, those that the last Render chose are handed out. The LOD nodes below all
    // go out, with their level masks and group indices left for later culling.
    for (SInt32 index : m_DrawnNodes)
        if (size_t(index) < m_MeshNodes.size())
        {
            nodes.push_back(m_MeshNodes[size_t(index)]);
            bounds.push_back(m_MeshBounds[size_t(index)]);
        }
    const UInt16 provider = UInt16(m_LODGroups->GetProviderNumber());
    for (size_t i = 0; i < m_LODNodes.size(); ++i)
    {
        nodes.push_back(m_LODNodes[i]);
        // The provider number is written to the copy, since the stored nodes are made without it.
        // It tells which group manager the LOD index in the flags belongs to.
        nodes.back().lodProvider = provider;
        bounds.push_back(m_LODBounds[i]);
    }
}

// The stored position is multiplied by the terrain size per axis and then moved by the terrain's
// position. With size (1000, 600, 1000) and the terrain at (100, 0, 0), a stored (0.5, 0.1, 0.25)
// becomes (600, 60, 250). The tree number must be valid.
Vector3f TerrainTreeRenderer::GetTreeWorldPosition(SInt64 tree) const
{
    const TreeInstance& instance = m_Database->GetInstances()[size_t(tree)];
    return Scale(instance.position, m_TerrainSize) + m_TerrainPosition;
}

// Puts all mesh trees into one root bin and lets SplitBin divide it. The result is null when there
// are no mesh trees, and Render then stops before culling. LOD trees are left out because they are
// drawn through their own scene nodes.
std::unique_ptr<TreeBin> TerrainTreeRenderer::BuildBins(size_t limit) const
{
    if (m_Database == nullptr)
        return nullptr;
    const dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    std::unique_ptr<TreeBin> root = std::make_unique<TreeBin>();
    root->database = m_Database;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const SInt32 index = instances[i].index;
        // Records whose prototype index is out of range are not drawn.
        if (index >= 0 && size_t(index) < m_Database->GetPrototypeCount() &&
            m_Database->GetPrototype(size_t(index)).kind == TreeDatabase::Prototype::kMeshTree)
            root->trees.push_back(SInt64(i));
    }
    if (root->trees.empty())
        return nullptr;
    SplitBin(*root, limit);
    return root;
}

// Works out the box of a bin and, when it holds more than the limit, parts its trees between two
// children and repeats for them. After a split the trees live in the leaves, while the parent
// keeps its box and the split plane for culling.
void TerrainTreeRenderer::SplitBin(TreeBin& bin, size_t limit) const
{
    using namespace TerrainTreeRenderer_cpp;
    const dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    bin.boundsMin = Vector3f(INFINITY, INFINITY, INFINITY);
    bin.boundsMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);
    // This second box covers the tree positions without their sizes. The split uses it, so one
    // very wide tree does not shift the dividing plane.
    Vector3f rootMin(INFINITY, INFINITY, INFINITY), rootMax(-INFINITY, -INFINITY, -INFINITY);
    for (SInt64 tree : bin.trees)
    {
        const TreeInstance& instance = instances[size_t(tree)];
        const TreeDatabase::Prototype& prototype = m_Database->GetPrototype(size_t(instance.index));
        const Vector3f p = GetTreeWorldPosition(tree);
        const Vector3f scale(instance.widthScale, instance.heightScale, instance.widthScale);
        const Vector3f lo = p + Scale(prototype.bounds.GetMin(), scale);
        const Vector3f hi = p + Scale(prototype.bounds.GetMax(), scale);
        // Taking the smaller and larger of both corners keeps the box right when a negative scale
        // swaps them.
        bin.boundsMin = Min(bin.boundsMin, Min(lo, hi));
        bin.boundsMax = Max(bin.boundsMax, Max(lo, hi));
        rootMin = Min(rootMin, p);
        rootMax = Max(rootMax, p);
    }
    // An untouched box still has +infinity as its minimum and -infinity as its maximum. The
    // negated test catches that, and NaN too, and shrinks the box to a point at the terrain's
    // position.
    if (!(bin.boundsMin.x <= bin.boundsMax.x))
        bin.boundsMin = bin.boundsMax = m_TerrainPosition;
    if (bin.trees.size() <= limit)
        return;

    dynamic_array<SInt64> positive(kMemTerrain), other(kMemTerrain);
    const float a = (rootMax.x - rootMin.x) * 0.5f;
    const float b = (rootMax.z - rootMin.z) * 0.5f;
    if (a > 1e-6f || b > 1e-6f)
    {
        // The plane cuts the longer ground axis in the middle; height plays no part. For positions
        // from x 0 to 100 and z 0 to 40 the half sizes are 50 and 20, so the normal is (1, 0, 0)
        // and the offset -50. A tree at x 70 gives 20 and goes to the positive side, while one at
        // x 50 gives 0 and goes to the other.
        bin.splitNormal = a > b ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
        bin.splitOffset = -Dot(bin.splitNormal, (rootMin + rootMax) * 0.5f);
        for (SInt64 tree : bin.trees)
            (Dot(bin.splitNormal, GetTreeWorldPosition(tree)) + bin.splitOffset > 0 ? positive : other).push_back(tree);
    }
    if (positive.empty() || other.empty())
    {
        // Trees at one x, z point cannot be parted by place; past what one
        // mesh's 16-bit indices address they are parted by count.
        if (bin.trees.size() <= TreeBin::kMaxTreesPerMesh)
            return;
        positive.clear();
        other.clear();
        const size_t half = bin.trees.size() / 2;
        for (size_t i = 0; i < bin.trees.size(); ++i)
            (i < half ? positive : other).push_back(bin.trees[i]);
    }
    bin.trees.clear();
    bin.trees.shrink_to_fit();
    bin.positiveChild = std::make_unique<TreeBin>();
    bin.otherChild = std::make_unique<TreeBin>();
    bin.positiveChild->database = bin.otherChild->database = m_Database;
    bin.positiveChild->trees.swap(positive);
    bin.otherChild->trees.swap(other);
    SplitBin(*bin.positiveChild, limit);
    SplitBin(*bin.otherChild, limit);
}

// Marks a bin as drawn by this camera pass and makes sure it has a mesh. A mark of 0 means that
// the mesh must be built, -1 that the bin was visible in the previous pass and its mesh can be
// kept, and 1 that it is in use now.
void TerrainTreeRenderer::UseBinBillboardMesh(TreeBin& bin)
{
    using namespace TerrainTreeRenderer_cpp;
    if (bin.visibleMark == 0)
    {
        if (bin.billboardMesh != nullptr)
            Object::Delete(bin.billboardMesh);
        bin.billboardMesh = static_cast<Mesh*>(Object::CreateByType(TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject));
        if (bin.billboardMesh != nullptr)
        {
            bin.billboardMesh->SetHideFlags(kHideFlags);
            bin.billboardMesh->SetName("tree billboard");
            BuildBillboardMesh(*bin.billboardMesh, bin.trees.data(), bin.trees.size(), false);
        }
        // The mesh was built without indices. No camera cell is -1, so SortBinQuads cannot take
        // its early exit on the cell test and will write them.
        bin.sortedCell = -1;
    }
    bin.visibleMark = 1;
    m_VisibleBins.push_back(&bin);
}

// Writes four vertices per tree, all at the tree's own position, and puts the corner offsets into
// the texture coordinates for the billboard shader to spread. That way the mesh need not change
// when the camera turns. The indices are optional because SortBinQuads writes them for bin meshes.
void TerrainTreeRenderer::BuildBillboardMesh(Mesh& mesh, const SInt64* trees, size_t count, bool withIndices) const
{
    using namespace TerrainTreeRenderer_cpp;
    if (m_Database == nullptr)
        return;
    // Four vertices a tree must stay within 16-bit indices. A longer list
    // loses its first trees: the near billboards come farthest first, so the
    // ones nearest the camera are kept.
    if (count > TreeBin::kMaxTreesPerMesh)
    {
        trees += count - TreeBin::kMaxTreesPerMesh;
        count = TreeBin::kMaxTreesPerMesh;
    }
    const UInt32 vertexCount = UInt32(count * 4);
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<MeshColor32> colors(kMemTempAlloc);
    dynamic_array<float> uv0(kMemTempAlloc), uv1(kMemTempAlloc);
    positions.reserve(vertexCount);
    colors.reserve(vertexCount);
    uv0.reserve(vertexCount * 2);
    uv1.reserve(vertexCount * 2);
    // The colours are converted while the mesh is built, which is why a change of colour space has
    // to discard the finished meshes.
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    const dynamic_array<Rectf>* slices = m_Imposter != nullptr ? &m_Imposter->GetSlices() : nullptr;
    Vector3f boundsMin(INFINITY, INFINITY, INFINITY), boundsMax(-INFINITY, -INFINITY, -INFINITY);
    for (size_t k = 0; k < count; ++k)
    {
        const TreeInstance& tree = m_Database->GetInstances()[size_t(trees[k])];
        const TreeDatabase::Prototype& prototype = m_Database->GetPrototype(size_t(tree.index));
        const Vector3f p = GetTreeWorldPosition(trees[k]);
        const float s = tree.widthScale * prototype.scale.x;
        const float h = tree.heightScale * prototype.scale.y;
        const float w = prototype.billboardWidth, H = prototype.billboardHeight, T = prototype.billboardTop;
        const float m = std::fmax(H, w);
        // When the billboard is wider than high, this pads top and bottom equally so that the quad
        // is as high as it is wide. With width 12, height 10 and top 9 it is 1, so at scale 1 the
        // quad runs from -2 to 10. With width 6 it is 0 and the quad runs from -1 to 9.
        const float q = (m - H) / 2;
        // Without a slice for the prototype the quad spans the full width of the texture.
        float u0 = 0.0f, uw = 1.0f;
        if (slices != nullptr && size_t(tree.index) < slices->size())
        {
            u0 = (*slices)[size_t(tree.index)].x;
            uw = (*slices)[size_t(tree.index)].width;
        }
        const MeshColor32 color = TreeColor(tree.color, tree.lightmapColor, linear);
        for (int corner = 0; corner < 4; ++corner)
        {
            // Corners 0 to 3 are bottom left, bottom right, top left and top right, which the
            // index pattern 0, 1, 2, 2, 1, 3 turns into two triangles with the same winding.
            const bool right = (corner & 1) != 0, top = (corner & 2) != 0;
            positions.push_back(p);
            colors.push_back(color);
            uv0.push_back(right ? u0 + uw : u0);
            uv0.push_back(top ? 0.5f * s * m : -0.5f * s * m);
            uv1.push_back(right ? 0.5f * s * w : -0.5f * s * w);
            uv1.push_back(top ? h * (T + q) : -h * (H - T + q));
        }
        // The box is that of the billboard without the padding. With height 10 and top 9 its
        // centre is 4 above the tree's base and its half height 5, all times the tree's height
        // scale.
        const Vector3f centre(p.x, p.y + h * (T - H / 2), p.z);
        const Vector3f half(0.5f * s * w, 0.5f * h * H, 0.5f * s * w);
        boundsMin = Min(boundsMin, centre - half);
        boundsMax = Max(boundsMax, centre + half);
    }
    mesh.SetVertices(positions.data(), vertexCount);
    mesh.SetColors32(colors.data(), vertexCount);
    mesh.SetUv(0, uv0.data(), 2, vertexCount);
    mesh.SetUv(1, uv1.data(), 2, vertexCount);
    // With no trees the running minimum and maximum are still infinite, so a zero box is used
    // instead.
    AABB bounds = count > 0 ? AABB((boundsMin + boundsMax) * 0.5f, (boundsMax - boundsMin) * 0.5f) : AABB::zero;
    if (withIndices)
    {
        dynamic_array<UInt16> indices(kMemTempAlloc);
        indices.reserve(count * 6);
        for (size_t k = 0; k < count; ++k)
        {
            const UInt16 base = UInt16(4 * k);
            for (UInt16 offset : {0, 1, 2, 2, 1, 3})
                indices.push_back(UInt16(base + offset));
        }
        mesh.SetIndices16(indices.data(), UInt32(indices.size()), 0, kPrimitiveTriangles, false);
    }
    // The box has to be given by hand: the vertices sit at the tree positions, so a box taken from
    // them would leave out the size of the quads.
    mesh.SetBounds(bounds);
}

// Places the camera in a 3 x 3 grid around the bin's box, seen from above; cell 4 is the box
// itself. For a box from 10 to 20 in x and z, a camera at x 5, z 50 is in column 0 and row 0, so
// in cell 0.
int TerrainTreeRenderer::CameraCell(const TreeBin& bin, const Vector3f& camera)
{
    const int column = camera.x <= bin.boundsMin.x ? 0 : (camera.x <= bin.boundsMax.x ? 1 : 2);
    const int row = camera.z > bin.boundsMax.z ? 0 : (camera.z > bin.boundsMin.z ? 1 : 2);
    return row * 3 + column;
}

void TerrainTreeRenderer::SortBinQuads(TreeBin& bin, const Vector3f& camera)
{
    using namespace TerrainTreeRenderer_cpp;
    bin.currentCell = CameraCell(bin, camera);
    // The order depends on the cell alone, so the indices are rewritten when the camera enters
    // another cell and are kept while it moves inside one.
    if (bin.currentCell == bin.sortedCell || bin.billboardMesh == nullptr || m_Database == nullptr)
        return;
    bin.sortedCell = bin.currentCell;
    const size_t count = std::min(bin.trees.size(), TreeBin::kMaxTreesPerMesh);
    dynamic_array<UInt32> order(kMemTempAlloc);
    order.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = UInt32(i);
    if (bin.currentCell != 4)
    {
        const Vector3f direction = kBillboardSortDirections[bin.currentCell];
        dynamic_array<float> keys(kMemTempAlloc);
        keys.resize_uninitialized(count);
        for (size_t i = 0; i < count; ++i)
            keys[i] = Dot(direction, m_Database->GetInstances()[size_t(bin.trees[i])].position);
        // The direction points from the bin towards the camera's cell, so small keys are the far
        // trees and are drawn first. In cell 0, with direction (-1, 0, 1), a tree at x 0.2, z 0.1
        // has key -0.1 and comes before one at x 0.1, z 0.2 with key 0.1. Equal keys keep their
        // list order.
        std::stable_sort(order.begin(), order.end(), [&](UInt32 a, UInt32 b) { return keys[a] < keys[b]; });
    }
    dynamic_array<UInt16> indices(kMemTempAlloc);
    indices.reserve(count * 6);
    for (UInt32 k : order)
    {
        const UInt16 base = UInt16(4 * k);
        for (UInt16 offset : {0, 1, 2, 2, 1, 3})
            indices.push_back(UInt16(base + offset));
    }
    // The box is read before the indices are replaced and set again afterwards, because it covers
    // the quads and cannot be worked out from the vertex positions.
    const AABB bounds = bin.billboardMesh->GetBounds();
    bin.billboardMesh->SetIndices16(indices.data(), UInt32(indices.size()), 0, kPrimitiveTriangles, false);
    bin.billboardMesh->SetBounds(bounds);
}

// Fills the property sheet shared by all billboard meshes of the pass. The axes come from the
// imposter camera, which took the pictures, while the position is that of the camera being drawn.
// Without an imposter camera the axes are those of the identity rotation.
void TerrainTreeRenderer::SetBillboardCameraProperties(Camera& camera, float treeDistanceSqr)
{
    using namespace TerrainTreeRenderer_cpp;
    m_CameraProperties->Clear(true);
    Quaternionf rotation(0, 0, 0, 1);
    if (m_Imposter != nullptr && m_Imposter->GetCamera() != nullptr)
        if (Transform* transform = m_Imposter->GetCamera()->GetGameObject().QueryComponent<Transform>())
            rotation = transform->GetRotation();
    float cosineTerm = 0.0f, pitchBlend = 0.1f;
    if (m_Imposter != nullptr)
        m_Imposter->GetPitchTerms(cosineTerm, pitchBlend);
    const Vector3f right = RotateVectorByQuat(rotation, Vector3f(1, 0, 0));
    const Vector3f up = RotateVectorByQuat(rotation, Vector3f(0, 1, 0));
    const Vector3f front = RotateVectorByQuat(rotation, Vector3f(0, 0, 1));
    const Vector3f position = camera.GetPosition();
    m_CameraProperties->SetVector(kCameraRight, Vector4f(right.x, right.y, right.z, 0));
    // The fourth components carry extra values: here the pitch blend, kept at 0.1 or more, and in
    // the camera position the cosine term.
    m_CameraProperties->SetVector(kCameraUp, Vector4f(up.x, up.y, up.z, std::fmax(0.1f, pitchBlend)));
    m_CameraProperties->SetVector(kCameraFront, Vector4f(front.x, front.y, front.z, 0));
    m_CameraProperties->SetVector(kCameraPos, Vector4f(position.x, position.y, position.z, cosineTerm));
    m_CameraProperties->SetVector(kDistances, Vector4f(treeDistanceSqr, 0, 0, 0));
}

void TerrainTreeRenderer::DrawBillboardMesh(Mesh& mesh, Camera& camera, int layer)
{
    if (m_BillboardMaterial == nullptr)
        return;
    MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create(
        Matrix4x4f::identity, &mesh, m_BillboardMaterial->GetInstanceID(), layer, 1, true, 0, &camera);
    if (renderer != nullptr)
        renderer->SetCustomProperties(m_CameraProperties);
}

void TerrainTreeRenderer::SetLightmapIndices(int base, int count)
{
    if (base == m_LightmapBase && count == m_LightmapCount)
        return;
    // The range is remembered as well as applied, because renderers created later read it from
    // these members.
    m_LightmapBase = base;
    m_LightmapCount = count;
    for (const SceneNode& node : m_MeshNodes)
        static_cast<TreeIntermediateRenderer*>(node.renderer)->ApplyLightmapRange(base, count);
    for (const SceneNode& node : m_LODNodes)
        static_cast<TreeIntermediateRenderer*>(node.renderer)->ApplyLightmapRange(base, count);
}

// Gives 1 where the mesh is shown in full and 0 at the end of the mesh range, with a smooth step
// between. With an end of 60 and a fade of 10, distance 55 gives 0.5 and distance 57.5 gives 3 x
// 0.0625 - 2 x 0.015625 = 0.15625. A fade length near zero returns 1, which also avoids the
// division.
float TerrainTreeRenderer::CrossFade(float distance, float meshEnd, float fadeLength)
{
    if (std::fabs(fadeLength) <= 1e-6f)
        return 1.0f;
    float g = (meshEnd - distance) / fadeLength;
    g = g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g);
    return 3 * g * g - 2 * g * g * g;
}

// Walks the bins and sorts what is in range into three results: whole bins drawn as billboards,
// single near billboards, and mesh trees. It also leaves each tested tree's squared distance in
// the database's instance record, where Render reads it.
void TerrainTreeRenderer::CullBin(TreeBin& bin, const Vector3f& camera, const TreeFrustum& frustum,
                                  float treeDistanceSqr, float meshEndSqr)
{
    // Distance on the ground from the camera to the box, 0 along an axis on which the camera is
    // inside it. A camera 6 short of the box in x and 8 past it in z gives 36 + 64 = 100. Height
    // is ignored, so looking down from high above does not drop trees.
    const float dx = camera.x < bin.boundsMin.x ? bin.boundsMin.x - camera.x
                                                : (camera.x > bin.boundsMax.x ? camera.x - bin.boundsMax.x : 0.0f);
    const float dz = camera.z < bin.boundsMin.z ? bin.boundsMin.z - camera.z
                                                : (camera.z > bin.boundsMax.z ? camera.z - bin.boundsMax.z : 0.0f);
    const float d2 = dx * dx + dz * dz;
    if (d2 > treeDistanceSqr)
        return;
    if (!bin.IsLeaf())
    {
        // Far side first: billboard bins come out back to front.
        const bool positiveSide = Dot(bin.splitNormal, camera) + bin.splitOffset > 0;
        CullBin(positiveSide ? *bin.otherChild : *bin.positiveChild, camera, frustum, treeDistanceSqr, meshEndSqr);
        CullBin(positiveSide ? *bin.positiveChild : *bin.otherChild, camera, frustum, treeDistanceSqr, meshEndSqr);
        return;
    }
    // The whole leaf lies beyond the mesh range, so its trees can share one billboard mesh and
    // need no distance test of their own.
    if (d2 > meshEndSqr)
    {
        if (frustum.Intersects((bin.boundsMin + bin.boundsMax) * 0.5f, (bin.boundsMax - bin.boundsMin) * 0.5f))
        {
            UseBinBillboardMesh(bin);
            SortBinQuads(bin, camera);
        }
        return;
    }
    dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    for (SInt64 index : bin.trees)
    {
        TreeInstance& tree = instances[size_t(index)];
        const Vector3f p = GetTreeWorldPosition(index);
        const float t2 = (p.x - camera.x) * (p.x - camera.x) + (p.z - camera.z) * (p.z - camera.z);
        tree.distanceScratch = t2;
        if (t2 >= treeDistanceSqr)
            continue;
        // Mesh trees are listed without a frustum test; trees that become near billboards are
        // tested below.
        if (t2 < meshEndSqr)
        {
            m_MeshTreeList.push_back(index);
            continue;
        }
        const AABB& bounds = m_Database->GetPrototype(size_t(tree.index)).bounds;
        const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
        if (frustum.Intersects(p + Scale(bounds.m_Center, scale), Scale(bounds.m_Extent, scale)))
            m_NearBillboards.push_back(index);
    }
}

// Prepares everything the trees need for one camera. Renderers and settings are brought up to date
// first, then the bins are culled into lists, and last the billboards and the mesh trees are set
// up from those lists. The distances come in as plain lengths and are squared for the comparisons.
void TerrainTreeRenderer::Render(Camera& camera, const Light* const* lights, int lightCount, int layer,
                                 float treeDistance, float billboardDistance, float crossFadeLength)
{
    using namespace TerrainTreeRenderer_cpp;
    m_MeshTrees.clear();
    m_NearBillboards.clear();
    m_DrawnNodes.clear();
    if (m_Database == nullptr)
        return;
    if (m_RebuildRenderers)
    {
        // The old renderers go first, then the prototype caches are refilled, since the new
        // renderers are made from them. In the other branch the renderers stay and just their
        // assets are refreshed.
        DestroyRenderers();
        PrepareProtoCaches();
        CreateRenderers();
        m_RebuildRenderers = false;
    }
    else
    {
        RefreshBillboardAssets();
        RefreshMeshes();
    }
    UpdateLODSettings(layer);
    // This still compares with the old layer, as does UpdateLODSettings above, so m_Layer is
    // stored after both.
    if (layer != m_Layer)
        for (SceneNode& node : m_MeshNodes)
        {
            static_cast<TreeIntermediateRenderer*>(node.renderer)->SetLayer(layer);
            node.layer = UInt32(node.renderer->GetLayer());
        }
    m_Layer = layer;
    TreeFrustum frustum;
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), frustum.planes);
    // Without mesh trees there is nothing to cull or bend. LOD trees have had their updates by now
    // and come out through CollectSceneNodes.
    if (m_RootBin == nullptr)
    {
        m_MeshTreeList.clear();
        return;
    }

    const float e = std::fmin(treeDistance, billboardDistance);
    // The fade is cut to the room left before the tree distance. Distances of 500 and 50 with a
    // fade of 5 give a mesh end of 55; with a tree distance of 52 the fade shrinks to 2 and the
    // mesh end is 52.
    const float f = crossFadeLength < 0.0f ? 0.0f : std::fmin(treeDistance - e, crossFadeLength);
    const float meshEnd = e + f;
    GameObject* cameraObject = camera.GetGameObjectPtr();
    Transform* cameraTransform = cameraObject != nullptr ? cameraObject->QueryComponent<Transform>() : nullptr;
    const Vector3f cameraPosition = cameraTransform != nullptr ? cameraTransform->GetPosition() : Vector3f(0, 0, 0);
    const Vector3f cameraForward = cameraTransform != nullptr
                                       ? RotateVectorByQuat(cameraTransform->GetRotation(), Vector3f(0, 0, 1))
                                       : Vector3f(0, 0, 1);

    if (GetActiveColorSpace() != m_ColorSpace)
    {
        m_ColorSpace = GetActiveColorSpace();
        DestroyBillboardMeshes();
    }
    // The bins of the previous pass are copied and marked -1 before culling. CullBin sets those it
    // meets again back to 1, so any bin still at -1 afterwards has gone out of view and loses its
    // mesh. Culling first would leave no way to tell the two apart.
    dynamic_array<TreeBin*> previous(m_VisibleBins, kMemTempAlloc);
    for (TreeBin* bin : previous)
        if (bin->visibleMark == 1)
            bin->visibleMark = -1;
    m_VisibleBins.clear();
    m_MeshTreeList.clear();
    CullBin(*m_RootBin, cameraPosition, frustum, treeDistance * treeDistance, meshEnd * meshEnd);
    for (TreeBin* bin : previous)
        if (bin->visibleMark == -1)
        {
            if (bin->billboardMesh != nullptr)
                Object::Delete(bin->billboardMesh);
            bin->billboardMesh = nullptr;
            bin->visibleMark = 0;
        }
    const dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    // Farthest first, so the quads blend over each other correctly. BuildBillboardMesh also
    // depends on this order, because it drops trees from the front of a list that is too long.
    std::stable_sort(m_NearBillboards.begin(), m_NearBillboards.end(),
                     [&](SInt64 a, SInt64 b)
                     { return instances[size_t(a)].distanceScratch > instances[size_t(b)].distanceScratch; });

    // Both arrays start at zero and are sent at full length, so unused slots and lights without a
    // transform add no light instead of keeping values from an earlier pass.
    Vector4f directions[kMaxTreeLights] = {};
    Vector4f colors[kMaxTreeLights] = {};
    for (int i = 0; i < lightCount && i < kMaxTreeLights; ++i)
    {
        const Light* light = lights[i];
        GameObject* go = light != nullptr ? light->GetGameObjectPtr() : nullptr;
        Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
        if (transform == nullptr)
            continue;
        const Vector3f direction = RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 0, 1));
        // The light's forward axis is negated, so the shader gets the direction towards the light.
        directions[i] = Vector4f(-direction.x, -direction.y, -direction.z, 0);
        const ColorRGBA& color = light->GetLightData().m_FinalColor;
        colors[i] = Vector4f(color.r, color.g, color.b, color.a);
    }
    ShaderPropertySheet* globals = ShaderPassContext::GetGlobal().properties;
    if (globals != nullptr)
    {
        globals->SetArray(kLightDirections, kShaderPropVector, directions, kMaxTreeLights);
        globals->SetArray(kLightColors, kShaderPropVector, colors, kMaxTreeLights);
    }

    // Comes before SetBillboardCameraProperties, which reads the imposter camera's rotation and
    // pitch terms. The texture is set again when the update reports a change, as the atlas may
    // hand out another one.
    if (m_Imposter->UpdateImposters(camera) && m_BillboardMaterial != nullptr &&
        m_BillboardMaterial->HasProperty(kMainTex))
        m_BillboardMaterial->SetTexture(kMainTex, m_Imposter->GetTexture());
    SetBillboardCameraProperties(camera, treeDistance * treeDistance);

    for (TreeBin* bin : m_VisibleBins)
        if (bin->billboardMesh != nullptr)
            DrawBillboardMesh(*bin->billboardMesh, camera, layer);
    if (!m_NearBillboards.empty())
    {
        // One mesh is kept for the near billboards and refilled in every pass that has some,
        // unlike the bin meshes, which are kept as built.
        if (m_NearBillboardMesh == nullptr)
        {
            m_NearBillboardMesh =
                static_cast<Mesh*>(Object::CreateByType(TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject));
            if (m_NearBillboardMesh != nullptr)
            {
                m_NearBillboardMesh->SetHideFlags(kHideFlags);
                m_NearBillboardMesh->MarkDynamic();
            }
        }
        if (m_NearBillboardMesh != nullptr)
        {
            BuildBillboardMesh(*m_NearBillboardMesh, m_NearBillboards.data(), m_NearBillboards.size(), true);
            DrawBillboardMesh(*m_NearBillboardMesh, camera, layer);
        }
    }

    for (SInt64 index : m_MeshTreeList)
    {
        const TreeInstance& tree = instances[size_t(index)];
        LegacyTreeInstanceRenderer* treeRenderer = GetTreeRenderer(index);
        Mesh* mesh = size_t(tree.index) < m_ProtoMeshes.size()
                         ? PPtr<Mesh>::FromInstanceID(m_ProtoMeshes[size_t(tree.index)]).Get()
                         : nullptr;
        if (treeRenderer == nullptr || mesh == nullptr || tree.distanceScratch >= meshEnd * meshEnd)
            continue;
        treeRenderer->SetMesh(mesh);
        MeshTree drawn;
        drawn.tree = index;
        // The distances are held squared, so the root is taken here, where the fade needs a real
        // length.
        drawn.crossFade = CrossFade(std::sqrt(tree.distanceScratch), meshEnd, f);
        // A tree that is fading is being flattened towards the camera plane, so it stops casting
        // and receiving shadows as soon as the fade begins.
        drawn.castsShadows = drawn.crossFade >= 1.0f;
        m_MeshTrees.push_back(drawn);
        DrawMeshTree(drawn, *treeRenderer, cameraForward);
        // CollectSceneNodes picks nodes by this list, so a tree that is skipped above is not drawn
        // even though its renderer exists.
        m_DrawnNodes.push_back(m_TreeToRenderer[size_t(index)]);
    }
}

// Works out the wind bend, colour and flattening of one mesh tree, stores them in a property sheet
// for its renderer, and brings the scene node's shadow bits into line.
void TerrainTreeRenderer::DrawMeshTree(const MeshTree& drawn, LegacyTreeInstanceRenderer& renderer,
                                       const Vector3f& cameraForward)
{
    using namespace TerrainTreeRenderer_cpp;
    const TreeInstance& tree = m_Database->GetInstances()[size_t(drawn.tree)];
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototype(size_t(tree.index));
    const Vector3f p = GetTreeWorldPosition(drawn.tree);
    const float w = tree.widthScale, h = tree.heightScale;
    const float F = drawn.crossFade;
    TimeManager* time = GetTimeManager();
    const float T = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    const Vector3f& X = prototype.bounds.m_Extent;
    const Vector4f wind = ComputeTotalWindForce(AABB(p, Vector3f(w * X.x, h * X.y, w * X.z)));

    // The bend is scaled by the cross-fade, so the tree comes to rest as it nears the distance
    // where a still billboard replaces it.
    const float Q = F * prototype.bendFactor;
    // The noise is read at a point made from the tree's position and the time, so trees in
    // different places sway out of step.
    const float nx = PerlinNoise2D(std::fabs(p.x * 0.22f - T * 4.7f), std::fabs(p.x * 9.005f));
    const float nz = PerlinNoise2D(std::fabs(p.z * 0.22f - T * 4.3f), std::fabs(p.z * 9.005f));
    const float U = Q * kDegToRad * wind.w;
    // The shift and division map a noise value of -0.69 to 0 and 0.793 to 1. With a full
    // cross-fade, a bend factor of 1 and wind.w of 1, the sway therefore reaches 0.7 degrees about
    // x and 0.5 about z at the upper end.
    const Quaternionf sway = AxisAngle(Vector3f(1, 0, 0), (nx + 0.69f) / 1.483f * 0.7f * U) *
                             AxisAngle(Vector3f(0, 0, 1), (nz + 0.69f) / 1.483f * 0.5f * U);
    Quaternionf total = sway;
    const float L = std::sqrt(wind.x * wind.x + wind.z * wind.z);
    // The axis is horizontal and at right angles to the wind, so the tree leans the way the wind
    // blows; a force of 1 with a bend of 1 leans it 7 degrees. The sway is applied first and the
    // lean after it. In still air the length is near zero and the division is skipped.
    if (L > 1e-5f)
        total = AxisAngle(Vector3f(wind.z / L, 0, -wind.x / L), Q * 7.0f * kDegToRad * L) * sway;
    Matrix4x4f bend;
    QuaternionToMatrix(total, bend);

    float cosineTerm = 0.0f, pitchBlend = 0.1f;
    m_Imposter->GetPitchTerms(cosineTerm, pitchBlend);
    // A fresh sheet each time the tree is drawn: its bend changes every frame
    // with the wind, and nodes flattened earlier may still hold the last one.
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemTerrain);
    sheet->SetMatrix(kBendTree, bend);
    float color[4];
    for (int k = 0; k < 4; ++k)
    {
        const UInt32 c = (tree.color >> (8 * k)) & 0xFF, l = (tree.lightmapColor >> (8 * k)) & 0xFF;
        // Adding 1 to the lightmap byte makes 255 leave the colour unchanged: 255 x 256 >> 8 =
        // 255. A colour of 200 with a lightmap of 127 gives 200 x 128 >> 8 = 100.
        color[k] = float((c * (l + 1)) >> 8) / 255.0f;
    }
    sheet->SetVector(kInstanceColor, Vector4f(color[0], color[1], color[2], color[3]), ShaderPropertySheet::kSetGamma);
    sheet->SetVector(kInstanceScale, Vector4f(w * prototype.scale.x, h * prototype.scale.y, w * prototype.scale.z, 1));
    sheet->SetVector(kSquashPlaneNormal, Vector4f(cameraForward.x, cameraForward.y, cameraForward.z,
                                                  prototype.billboardWidth * w * 0.5f * std::fmax(0.1f, pitchBlend)));
    // Runs from 1 for a full mesh down to 0.04 at the end of the fade, so the tree becomes almost
    // flat but keeps some depth. A cross-fade of 0.5 gives 0.52.
    sheet->SetFloat(kSquashAmount, F + (1 - F) * 0.04f);
    sheet->SetVector(kWind, wind);

    renderer.SetCustomProperties(sheet);
    renderer.SetShadowCastingMode(drawn.castsShadows ? 1 : 0);
    renderer.SetReceiveShadows(drawn.castsShadows);
    SceneNode& node = m_MeshNodes[size_t(m_TreeToRenderer[size_t(drawn.tree)])];
    // The node repeats the renderer's shadow mode in its top two bits. Both bits are cleared
    // before the new mode is put in, or a mode left from an earlier pass would mix with it.
    node.flags = (node.flags & ~(3u << 30)) | (UInt32(drawn.castsShadows ? 1 : 0) << 30);
    // Gives up the reference that came with the new sheet, now that the renderer has been handed
    // it. Without this, one sheet would leak per tree and pass.
    ThreadSharedObject::Release(sheet);
}
