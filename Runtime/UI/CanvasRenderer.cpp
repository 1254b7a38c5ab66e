/*
 * Holds the drawing state of one UI element and passes changes on to the entries its canvas keeps
 * for it. Setters store a value and collect dirty bits through SetDirty, which also queues the
 * renderer with the canvas manager; SyncToEntries later copies just the flagged parts into the
 * main entry and, if linked, the pop entry. FindCanvas picks the canvas and requests a collection,
 * and LinkTo attaches a link and marks the state for copying. The renderer also reports its vertex
 * and index counts to the canvas, and LeaveCanvas must withdraw them before m_Canvas changes.
 */
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/MessageHandler.h"

IMPLEMENT_REGISTER_CLASS(UI::CanvasRenderer, 222, kClassSealed);

namespace CanvasRendererDetail
{
// Returns null for a component without a game object, so callers have to check the result.
Transform* TransformOf(const Dazaz::Component& component)
{
    GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
}

// The canvas and its ancestors up to and including the first that has
// render entries get re-collected.
void FlagCollectUpToEntries(UI::Canvas* canvas)
{
    // A null canvas is allowed and does nothing, which lets callers pass a failed search or a
    // missing parent straight in.
    for (; canvas != nullptr; canvas = canvas->GetParentCanvas())
    {
        canvas->SetRebuildFlags(UI::kCanvasRebuildCollect);
        if (!canvas->GetEntries().empty())
            break;
    }
}
} // namespace CanvasRendererDetail

namespace UI
{
// The bounds start inverted, which means empty. Both links point back to this renderer, and the
// pop flag is what tells them apart.
CanvasRenderer::CanvasRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Dazaz::Component(label, mode), m_Color(1, 1, 1, 1), m_TexelSize(0, 0, 0, 0)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::fill(m_BoundsMin, m_BoundsMin + 3, inf);
    std::fill(m_BoundsMax, m_BoundsMax + 3, -inf);
    m_MainLink.renderer = m_PopLink.renderer = this;
    m_PopLink.pop = true;
}

// Drops the mesh reference if one is still held; after CleanupBeforeDestroy the pointer is already
// null and nothing happens.
CanvasRenderer::~CanvasRenderer()
{
    if (m_MeshData != nullptr)
        ThreadSharedObject::Release(m_MeshData, m_MeshData->GetMemoryLabel());
}

void CanvasRenderer::InitializeClass()
{
    RegisterMessageHandler<&CanvasRenderer::OnTransformChanged>(kOnTransformChanged);
    RegisterMessageHandler<&CanvasRenderer::OnCanvasGroupChanged>(kOnCanvasGroupChanged);
    RegisterMessageHandler<&CanvasRenderer::OnCanvasHierarchyChanged>(kOnCanvasHierarchyChanged);
}

// The order matters. Clear marks the renderer dirty and so queues it with the manager again;
// LeaveCanvas has to follow to take it out, or the manager would keep a pointer to a destroyed
// object.
void CanvasRenderer::CleanupBeforeDestroy()
{
    if (m_MainLink.IsLinked())
        m_MainLink.canvas->UnlinkRenderer(m_MainLink);
    if (m_PopLink.IsLinked())
        m_PopLink.canvas->UnlinkRenderer(m_PopLink);
    Clear();
    LeaveCanvas();
    Dazaz::Component::CleanupBeforeDestroy();
}

void CanvasRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Dazaz::Component::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActive();
    // Loaded (not merely re-awoken) renderers find their canvas; the next
    // collection links them.
    if (active && (mode & 0x1) == 0 && !m_MainLink.IsLinked())
        FindCanvas();
    // A renderer that is already linked does not search again; its canvas just collects anew.
    if (active && (mode & 0x8) != 0 && m_MainLink.IsLinked())
        m_MainLink.canvas->SetRebuildFlags(kCanvasRebuildCollect);
}

void CanvasRenderer::CheckConsistency()
{
    Dazaz::Component::CheckConsistency();
    if (m_MainLink.IsLinked())
        m_MainLink.canvas->SetRebuildFlags(kCanvasRebuildCollect);
}

// Forgetting the canvas here means that the later cleanup no longer adjusts the totals of a canvas
// through this pointer.
void CanvasRenderer::OnGameObjectDestroying()
{
    LeaveCanvas();
    m_Canvas = nullptr;
}

// Bits accumulate until SyncToEntries clears them, so several setters in one frame cost one sync.
// Without a manager the bits are still kept.
void CanvasRenderer::SetDirty(UInt16 bits)
{
    m_DirtyBits |= bits;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(m_Canvas, this);
}

void CanvasRenderer::SetColor(const Vector4f& color)
{
    m_Color = color;
    SetDirty(kDirtyGeometry | kDirtyColor);
}

// Replaces the shared mesh data, sub-meshes and local bounds. The renderer owns one reference to
// the data, released here or in the destructor. Null leaves no mesh and empty bounds.
void CanvasRenderer::SetMesh(Mesh* mesh)
{
    if (m_MeshData != nullptr)
        ThreadSharedObject::Release(m_MeshData, m_MeshData->GetMemoryLabel());
    m_MeshData = nullptr;
    m_SubMeshes.clear();
    const float inf = std::numeric_limits<float>::infinity();
    std::fill(m_BoundsMin, m_BoundsMin + 3, inf);
    std::fill(m_BoundsMax, m_BoundsMax + 3, -inf);
    if (mesh != nullptr)
    {
        m_MeshData = mesh->AcquireSharedMeshData();
        // The bounds and sub-meshes are copied, so later changes to the mesh's own values are not
        // seen until SetMesh is called again.
        const AABB& bounds = mesh->GetBounds();
        const Vector3f mn = bounds.GetMin(), mx = bounds.GetMax();
        m_BoundsMin[0] = mn.x, m_BoundsMin[1] = mn.y, m_BoundsMin[2] = mn.z;
        m_BoundsMax[0] = mx.x, m_BoundsMax[1] = mx.y, m_BoundsMax[2] = mx.z;
        if (mesh->GetSubMeshCount() > UInt32(kMaxCanvasSubMeshes))
        {
            char message[512];
            snprintf(message, sizeof(message),
                     "Mesh '%s' has more than the %d submeshes. Extra submeshes will be ignored.", mesh->GetName(),
                     kMaxCanvasSubMeshes);
            LogMessage(message, 0, "", 0, kLogModeScriptingWarning, mesh->GetInstanceID());
        }
        // Sub-meshes past the limit are stored too; UpdateContributions and SyncLink do the
        // cutting off.
        for (UInt32 s = 0; s < mesh->GetSubMeshCount(); ++s)
            m_SubMeshes.push_back(mesh->GetSubMesh(s));
    }
    SetDirty(kDirtyGeometry | kDirtyMesh | kDirtyLocalBounds | kDirtyRootBounds);
}

// Resets mesh, colour, main materials and textures. The clip rectangle, the cull flag and the pop
// materials keep their values.
void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    m_Color = Vector4f(1, 1, 1, 1);
    m_Materials.clear();
    m_MainTextureID = 0;
    m_AlphaTextureID = 0;
    m_AlphaOnly = false;
    SetDirty(0xC6D);
}

void CanvasRenderer::ResizeMaterials(std::vector<SInt32>& materials, int count)
{
    // A batch entry draws at most this many sub-meshes, so slots past it
    // would never be used; a script's count is held to it.
    count = std::clamp(count, 0, kMaxCanvasSubMeshes);
    if (count == int(materials.size()))
        return;
    // New slots hold 0, which the batch pass treats as no material, so their sub-meshes are not
    // drawn until a material is set.
    materials.resize(count, 0);
    SetDirty(kDirtyGeometry | kDirtyMaterials);
}

void CanvasRenderer::SetMaterialCount(int count)
{
    ResizeMaterials(m_Materials, count);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    ResizeMaterials(m_PopMaterials, count);
}

// Shared by the main and pop lists. The list does not grow here: the material count has to be set
// first, and an index outside it logs an error and changes nothing.
void CanvasRenderer::SetMaterialIn(std::vector<SInt32>& materials, Material* material, int index)
{
    if (index < 0 || index >= int(materials.size()))
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return;
    }
    const SInt32 id = material != nullptr ? material->GetInstanceID() : 0;
    InstanceIDMap* map = GetInstanceIDMap();
    // The old object is looked up before its id is overwritten. Comparing objects rather than ids
    // means that setting the material a slot already resolves to causes no rebuild.
    Object* previous = materials[index] != 0 && map != nullptr ? map->FindObject(materials[index]) : nullptr;
    materials[index] = id;
    if (previous != material)
        SetDirty(kDirtyGeometry | kDirtyMaterials);
}

void CanvasRenderer::SetMaterial(Material* material, int index)
{
    SetMaterialIn(m_Materials, material, index);
}

void CanvasRenderer::SetPopMaterial(Material* material, int index)
{
    SetMaterialIn(m_PopMaterials, material, index);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    const SInt32 id = texture != nullptr ? SInt32(texture->GetTextureID().m_ID) : 0;
    bool alphaOnly = false;
    if (texture != nullptr)
    {
        const Vector2f texel = texture->GetTexelSize();
        m_TexelSize = Vector4f(texel.x, texel.y, float(texture->GetDataWidth()), float(texture->GetDataHeight()));
        // The type test guards the cast: the format is read only when the texture is exactly a
        // Texture2D.
        alphaOnly = texture->GetTypeRecord() == Texture2D::GetClassTypeRecord() &&
                    static_cast<Texture2D*>(texture)->GetTextureFormat() == kTexFormatAlpha8;
    }
    else
        m_TexelSize = Vector4f(0, 0, 0, 0);
    if (id == m_MainTextureID && alphaOnly == m_AlphaOnly)
        return;
    m_MainTextureID = id;
    m_AlphaOnly = alphaOnly;
    SetDirty(kDirtyGeometry | kDirtyMaterials);
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    const SInt32 id = texture != nullptr ? SInt32(texture->GetTextureID().m_ID) : 0;
    if (id == m_AlphaTextureID)
        return;
    m_AlphaTextureID = id;
    SetDirty(kDirtyGeometry | kDirtyMaterials);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (cull == m_Cull)
        return;
    m_Cull = cull;
    SetDirty(kDirtyGeometry | kDirtyCull);
}

void CanvasRenderer::EnableRectClipping(const float rect[4])
{
    // The stored rectangle counts only while clipping is on. DisableRectClipping leaves it in
    // place, so enabling the same rectangle again must still mark the renderer dirty.
    if (m_Clipping && std::equal(rect, rect + 4, m_ClipRect))
        return;
    m_Clipping = true;
    std::copy(rect, rect + 4, m_ClipRect);
    SetDirty(kDirtyGeometry | kDirtyClipping);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_Clipping)
        return;
    m_Clipping = false;
    SetDirty(kDirtyGeometry | kDirtyClipping);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if (value == m_HasPopInstruction)
        return;
    // A pop instruction changes which links the canvas needs, not the content of an entry, so a
    // collection is requested instead of a dirty bit.
    m_HasPopInstruction = value;
    if (m_Canvas != nullptr)
        m_Canvas->SetRebuildFlags(kCanvasRebuildCollect);
}

// Takes the renderer off the manager's list and its counts out of the canvas totals. It reads
// m_Canvas but does not change it, so callers assign the new value afterwards. Zeroing the counts
// makes a second call subtract nothing.
void CanvasRenderer::LeaveCanvas()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    if (m_Canvas != nullptr)
        m_Canvas->AdjustTotals(-m_VertexContribution, -m_IndexContribution);
    m_VertexContribution = m_IndexContribution = 0;
}

void CanvasRenderer::FindCanvas()
{
    GameObject* go = GetGameObjectPtr();
    Canvas* found =
        go != nullptr ? static_cast<Canvas*>(GetComponentInParent(*go, Canvas::GetClassTypeRecord())) : nullptr;
    // An unchanged canvas ends the search early, which avoids a needless collection.
    if (found == m_Canvas)
        return;
    LeaveCanvas();
    m_Canvas = found;
    CanvasRendererDetail::FlagCollectUpToEntries(found);
    // The main link can still sit in the former canvas's list; that canvas must collect again to
    // let go of it.
    if (m_MainLink.IsLinked() && m_MainLink.canvas != found)
        m_MainLink.canvas->SetRebuildFlags(kCanvasRebuildCollect);
}

// Attaches the main or pop link to a canvas, which must not be null. A change of canvas first
// settles the account with the old one.
void CanvasRenderer::LinkTo(Canvas* canvas, bool pop)
{
    if (canvas != m_Canvas)
    {
        LeaveCanvas();
        m_Canvas = canvas;
    }
    canvas->LinkRenderer(pop ? m_PopLink : m_MainLink);
    // The counts are withdrawn so that the next UpdateContributions adds them in full. After
    // LeaveCanvas they are already zero and this changes nothing.
    m_Canvas->AdjustTotals(-m_VertexContribution, -m_IndexContribution);
    m_VertexContribution = m_IndexContribution = 0;
    SetDirty(0xBFF);
}

// Reports only the difference from the last reported counts. A quad with 4 vertices and 6 indices
// that gains a pop instruction goes to 8 and 12, so the canvas gets +4 and +6. A culled renderer
// counts as zero. Material counts are not considered, so the totals can exceed what is drawn.
void CanvasRenderer::UpdateContributions()
{
    SInt32 vertices = 0, indices = 0;
    if (!m_Cull)
    {
        const size_t used = std::min<size_t>(m_SubMeshes.size(), kMaxCanvasSubMeshes);
        for (size_t s = 0; s < used; ++s)
        {
            vertices += SInt32(m_SubMeshes[s].vertexCount);
            indices += SInt32(m_SubMeshes[s].indexCount);
        }
        if (m_HasPopInstruction)
        {
            vertices <<= 1;
            indices <<= 1;
        }
    }
    if (m_Canvas != nullptr)
        m_Canvas->AdjustTotals(vertices - m_VertexContribution, indices - m_IndexContribution);
    m_VertexContribution = vertices;
    m_IndexContribution = indices;
}

// Copies the flagged parts into the entry of one link, which must be linked because its canvas and
// index are used directly. Matrix, root bounds and clipping ask for a geometry rebuild only when
// kDirtyGeometry is set as well; the other parts ask for it by themselves.
void CanvasRenderer::SyncLink(CanvasRendererLink& link, const std::vector<SInt32>& materials, UInt16 bits)
{
    Canvas& canvas = *link.canvas;
    CanvasRenderEntry& entry = canvas.GetEntries()[link.entryIndex];
    const bool geometry = (bits & kDirtyGeometry) != 0;
    // A sub-mesh needs a material to be drawn: three sub-meshes with one material give 1.
    const int usedCount = std::min({int(m_SubMeshes.size()), int(materials.size()), int(kMaxCanvasSubMeshes)});
    UInt16 rebuild = 0;
    if (bits & kDirtyEntryIndex)
    {
        entry.entryIndex = link.entryIndex;
        entry.dirty = 2;
        rebuild = kCanvasRebuildGeometry;
    }
    if (bits & kDirtyMatrix)
    {
        Transform* transform = CanvasRendererDetail::TransformOf(*this);
        // Read from right to left: local to world, then world to the canvas root's space. Without
        // a transform the entry keeps its previous matrix.
        if (transform != nullptr)
            entry.matrix = canvas.GetRootSpaceMatrix() * transform->GetLocalToWorldMatrix();
        entry.dirty = 2;
        if (geometry)
            rebuild = kCanvasRebuildGeometry;
    }
    if (bits & kDirtyCull)
    {
        entry.culled = m_Cull;
        rebuild = kCanvasRebuildGeometry;
    }
    if (bits & kDirtyMesh)
    {
        // The entry takes its own reference, so it stays valid when this renderer later releases
        // the mesh.
        SetCanvasEntryMesh(entry, m_MeshData);
        for (int s = 0; s < kMaxCanvasSubMeshes; ++s)
            entry.subMeshes[s] = s < int(m_SubMeshes.size()) ? m_SubMeshes[s] : SubMesh();
        entry.usedSubMeshCount = usedCount;
        entry.dirty = 2;
        rebuild = kCanvasRebuildGeometry;
    }
    if (bits & kDirtyLocalBounds)
    {
        std::copy(m_BoundsMin, m_BoundsMin + 3, entry.localMin);
        std::copy(m_BoundsMax, m_BoundsMax + 3, entry.localMax);
        entry.dirty = 2;
        rebuild = kCanvasRebuildGeometry;
    }
    if (bits & kDirtyRootBounds)
    {
        // This has to come after the matrix and local bounds steps, since it computes from the
        // values they have just stored in the entry.
        UpdateCanvasEntryBounds(entry);
        if (geometry)
            rebuild = kCanvasRebuildGeometry;
    }
    if (bits & kDirtyClipping)
    {
        entry.clipping = m_Clipping;
        std::copy(m_ClipRect, m_ClipRect + 4, entry.clipRect);
        entry.dirty = 2;
        if (geometry)
            rebuild = kCanvasRebuildGeometry;
    }
    if (bits & kDirtyColor)
    {
        entry.color[0] = m_Color.x, entry.color[1] = m_Color.y, entry.color[2] = m_Color.z, entry.color[3] = m_Color.w;
        entry.dirty = 4;
        rebuild = kCanvasRebuildGeometry;
    }
    if (bits & kDirtyGroupAlpha)
    {
        Transform* own = CanvasRendererDetail::TransformOf(*this);
        Transform* stop = m_Canvas != nullptr ? CanvasRendererDetail::TransformOf(*m_Canvas) : nullptr;
        // The alpha is gathered from this transform with the canvas's transform as the stopping
        // point, starting at 1.
        entry.inheritedAlpha = CanvasGroup::GetGroupAlpha(own, stop, 1.0f);
        entry.dirty = 4;
        rebuild = kCanvasRebuildGeometry;
    }
    if (bits & kDirtyMaterials)
    {
        for (int s = 0; s < kMaxCanvasSubMeshes; ++s)
            entry.materials[s] = s < int(materials.size()) ? materials[s] : 0;
        // Set here as well as in the mesh step, because a change of either list can alter the
        // smaller count.
        entry.usedSubMeshCount = usedCount;
        entry.mainTextureID = m_MainTextureID;
        entry.alphaTextureID = m_AlphaTextureID;
        entry.texelSize = m_TexelSize;
        entry.alphaOnly = m_AlphaOnly;
        entry.dirty = 2;
        rebuild = kCanvasRebuildGeometry;
    }
    canvas.SetRebuildFlags(rebuild);
}

// Does nothing until the main link exists, and the bits are kept for later. The same holds for an
// inactive object, unless kDirtySyncInactive is among the bits.
void CanvasRenderer::SyncToEntries()
{
    if (!m_MainLink.IsLinked() || m_DirtyBits == 0)
        return;
    GameObject* go = GetGameObjectPtr();
    if ((go == nullptr || !go->IsActive()) && (m_DirtyBits & kDirtySyncInactive) == 0)
        return;
    // Only culling and the mesh feed the counts here, so other changes skip the totals.
    if (m_DirtyBits & (kDirtyCull | kDirtyMesh))
        UpdateContributions();
    SyncLink(m_MainLink, m_Materials, m_DirtyBits);
    if (m_PopLink.IsLinked())
        SyncLink(m_PopLink, m_PopMaterials, m_DirtyBits);
    // Cleared after both links were served, since each needs the full set of bits.
    m_DirtyBits = 0;
}

// Chooses the cheapest sufficient reaction to a transform change: refresh the entry, search for a
// canvas or request a collection. Inactive objects react only when the 0x80 bit is set.
void CanvasRenderer::OnTransformChanged(int mask)
{
    GameObject* go = GetGameObjectPtr();
    if ((mask & 0x80) == 0 && (go == nullptr || !go->IsActive()))
        return;
    // A pixel-perfect canvas outside world space snaps elements to pixels, so even a move together
    // with the canvas can alter the geometry and the short path below is closed.
    const bool snapping = m_Canvas != nullptr && m_Canvas->GetEffectiveRenderMode() != kRenderModeWorldSpace &&
                          m_Canvas->GetPixelPerfect();
    if (m_Moved)
    {
        // The flag serves one notification and is reset even when the short path is not taken.
        m_Moved = false;
        // Moved with its canvas: the root-space geometry stays, only the
        // bounds, matrix and clipping are refreshed.
        if ((mask & 0x10) != 0 && !snapping)
        {
            SetDirty(kDirtyRootBounds | kDirtyMatrix | kDirtyClipping);
            return;
        }
    }
    bool update = true;
    if (mask & 0x80)
    {
        FindCanvas();
        // With a canvas or a link present, the entry is left to the collection instead of being
        // refreshed here; only an element with neither is marked dirty.
        update = m_Canvas == nullptr && !m_MainLink.IsLinked();
    }
    if ((mask & 0x200) && m_MainLink.IsLinked())
    {
        m_MainLink.canvas->SetRebuildFlags(kCanvasRebuildCollect);
        update = false;
    }
    // A pixel-perfect element re-snaps after it moved, turned or scaled.
    if ((mask & (0x1 | 0x2 | 0x8)) != 0 && go != nullptr && m_Canvas != nullptr &&
        m_Canvas->GetEffectiveRenderMode() != kRenderModeWorldSpace && m_Canvas->GetPixelPerfect())
    {
        MessageData data;
        go->SendMessageAny(kOnRectTransformDimensionsChange, data);
    }
    if (update)
        SetDirty(kDirtyGeometry | kDirtyClipping | kDirtyMatrix | kDirtyRootBounds);
}

void CanvasRenderer::OnCanvasGroupChanged()
{
    SetDirty(kDirtyGeometry | kDirtyGroupAlpha);
}

// Drops the canvas after a change in the hierarchy. The parent is read and flagged first, and the
// counts are withdrawn while m_Canvas is still set; FindCanvas or LinkTo assigns a canvas again.
void CanvasRenderer::OnCanvasHierarchyChanged()
{
    if (m_Canvas == nullptr)
        return;
    Canvas* above = m_Canvas->GetParentCanvas();
    CanvasRendererDetail::FlagCollectUpToEntries(above);
    LeaveCanvas();
    m_Canvas = nullptr;
}

// Only the base class state is serialized. Mesh, materials, textures and colour are not, so a
// loaded renderer holds its constructor defaults until the setters are called.
template <class TransferFunction> void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
} // namespace UI

IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasRenderer)
