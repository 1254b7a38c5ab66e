/*
 * Keeps a level-of-detail group in step with the LOD manager and with the scene nodes of its
 * renderers. Register adds a record with the group's world placement and level heights, then links
 * each renderer to the group; Unregister undoes both. Changes to levels, size or reference point
 * go through a full re-registration, while fade settings and transform changes update the existing
 * record. m_ManagerIndex carries the state: -1 is unregistered, 0 is registered without a manager
 * record, and a positive value is the record's index, which is also written into the renderers'
 * scene nodes.
 */
#include "Runtime/Renderers/LODGroup.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Mesh/MeshSerialize.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(LODGroup, 205, 0);

namespace LODGroup_cpp
{
// A level as stored by the first version of the class.
struct LODStruct50
{
    float screenRelativeHeight = 0.0f;
    // The fade mode was stored per level here; LODGroup::Transfer takes it from the first level
    // only.
    int fadeMode = 0;
    float fadeTransitionWidth = 0.0f;
    dynamic_array<LODRenderer> renderers;

    static const char* GetTypeString() { return "LODStruct50"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeMode, "fadeMode");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }
};

// Writes the group index and level mask into the renderer's scene node and resets its LOD
// provider. A renderer without a scene node is left alone.
void WriteSceneEntry(Renderer& renderer, UInt32 groupIndex, UInt8 mask)
{
    if (SceneNode* entry = renderer.GetSceneNode())
    {
        // The index shares the word with other flags, so only its own bits are replaced.
        entry->flags = (entry->flags & ~SceneNode::kLODGroupIndexMask) | (groupIndex & SceneNode::kLODGroupIndexMask);
        entry->lodMask = mask;
        entry->lodProvider = 0;
    }
}
} // namespace LODGroup_cpp

// The index starts at -1 so that Unregister returns at once for a group that was never registered.
LODGroup::LODGroup(MemoryLabel label, ObjectCreationMode mode)
    : Dazaz::Component(label, mode), m_LocalReferencePoint(0.0f, 0.0f, 0.0f), m_Size(1.0f), m_FadeMode(0),
      m_AnimateCrossFading(false), m_ManagerIndex(-1), m_Enabled(true)
{
}

LODGroup::~LODGroup()
{
    // A group deleted without deactivation still leaves no record and no
    // renderer pointing at it.
    Unregister();
}

void LODGroup::InitializeClass()
{
    // OnRecordMoved is static because the manager holds a single function for all groups and
    // passes the group as an argument.
    RegisterMessageHandler<&LODGroup::OnTransformChanged>(kOnTransformChanged);
    InitializeLODGroupManager();
    GetLODGroupManager().SetGroupMovedFunction(&LODGroup::OnRecordMoved);
}

void LODGroup::CleanupClass()
{
    // The manager may already be gone at this point, hence the pointer form of the getter.
    if (LODGroupManager* manager = GetLODGroupManagerPtr())
        manager->SetGroupMovedFunction(nullptr);
}

// Called when the manager gives a group's record another index. The copies in the scene nodes must
// follow, or they would refer to a different record; the level masks do not depend on the index
// and stay.
void LODGroup::OnRecordMoved(LODGroup* group, int newIndex)
{
    if (group == nullptr)
        return;
    group->m_ManagerIndex = newIndex;
    for (Renderer* renderer : group->m_Renderers)
        if (SceneNode* entry = renderer->GetSceneNode())
            entry->flags =
                (entry->flags & ~SceneNode::kLODGroupIndexMask) | (UInt32(newIndex) & SceneNode::kLODGroupIndexMask);
}

void LODGroup::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Loading may have replaced m_LODs, but the old links are released through m_Renderers, which
    // still lists what was linked before.
    Unregister();
    if (IsActive())
        Register();
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // The surplus is cut first, so the checks below run only over levels that are kept.
    if (m_LODs.size() > size_t(kMaximumLODLevels))
        m_LODs.resize(kMaximumLODLevels);
    // The placement and the level heights become the thresholds every camera
    // compares against: a value that is not finite takes Reset's value, an
    // unknown fade mode none.
    const StoredValueSite site(*this);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    StoredValueCheck::CheckComponents(site, "m_LocalReferencePoint", &m_LocalReferencePoint.x, 3,
                                      StoredValueContract::Finite(), origin);
    m_Size = StoredValueCheck::Finite(site, "m_Size", m_Size, 1.0f);
    m_FadeMode = StoredValueCheck::Check(site, "m_FadeMode", m_FadeMode, StoredValueContract::Between(0, 2), 0);
    for (size_t i = 0; i < m_LODs.size(); ++i)
    {
        LOD& level = m_LODs[i];
        // Gives each level its own field name in the report, such as
        // "m_LODs[2].screenRelativeHeight".
        const core::string prefix = FormatString("m_LODs[%zu].", i);
        level.screenRelativeHeight =
            StoredValueCheck::Finite(site, (prefix + "screenRelativeHeight").c_str(), level.screenRelativeHeight, 0.0f);
        level.fadeTransitionWidth =
            StoredValueCheck::Finite(site, (prefix + "fadeTransitionWidth").c_str(), level.fadeTransitionWidth, 0.0f);
    }
}

// The fade mode, the cross-fade animation and the enabled state are not touched here.
void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = 1.0f;
    m_LODs.clear();
}

void LODGroup::ResetFromContext()
{
    Super::ResetFromContext();
    // Appends three levels without renderers, at heights 0.6, 0.3 and 0.1. The list ends up with
    // just these three if it was empty, as Reset leaves it.
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD level;
        level.screenRelativeHeight = height;
        m_LODs.push_back(level);
    }
}

void LODGroup::Deactivate(DeactivateOperation operation)
{
    // The links and the record go before the base class deactivates the component.
    Unregister();
    Super::Deactivate(operation);
}

void LODGroup::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    // An active group is registered again even when it has just been disabled: Register then
    // leaves the index at 0, so the renderers stay linked to the group but there is no manager
    // record.
    Unregister();
    if (IsActive())
        Register();
}

// An unregistered group stays so; its new values are picked up by the next Register.
void LODGroup::Reregister()
{
    if (!IsRegistered())
        return;
    Unregister();
    Register();
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    Reregister();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    Reregister();
}

void LODGroup::SetFadeMode(int mode)
{
    if (m_FadeMode == mode)
        return;
    m_FadeMode = mode;
    // The fade mode does not affect which renderers are linked, so rewriting the record in place
    // is enough.
    UpdateRecord();
}

void LODGroup::SetAnimateCrossFading(bool animate)
{
    if (m_AnimateCrossFading == animate)
        return;
    m_AnimateCrossFading = animate;
    UpdateRecord();
}

void LODGroup::SetLODs(const std::vector<LOD>& lods)
{
    m_LODs = lods;
    if (m_LODs.size() > size_t(kMaximumLODLevels))
        m_LODs.resize(kMaximumLODLevels);
    // Releases the renderers of the previous levels through m_Renderers and links those of the new
    // ones.
    Reregister();
}

void LODGroup::ForceLOD(int index)
{
    if (index < GetLODCount() && m_ManagerIndex >= 0)
    {
        // The mask has one bit per level, so index 2 gives 4; a negative index gives 0. A valid
        // index on an unregistered group ends at the warning below.
        if (LODGroupManager* manager = GetLODGroupManagerPtr())
            manager->SetForcedMask(m_ManagerIndex, index < 0 ? 0 : 1 << index);
        return;
    }
    WarningString("SetLODs: Attempting to force a LOD outside the number available LODs", GetInstanceID());
}

// Fits the reference point and size around the renderers of all levels, measured in the group's
// own space. Bounds from (-1, 0, -1) to (1, 5, 2) have edges 2, 5 and 3, which gives the centre
// (0, 2.5, 0.5) and size 5.
void LODGroup::RecalculateBounds()
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    MinMaxBounds bounds;
    bool any = false;
    for (const LOD& level : m_LODs)
    {
        for (const LODRenderer& entry : level.renderers)
        {
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr || renderer->GetGameObjectPtr() == nullptr)
                continue;
            const AABB local = renderer->GetLocalAABB();
            // One box that is not finite would spoil the union for all the others.
            if (!IsFiniteAABB(local))
                continue;
            Matrix4x4f toGroup;
            // Goes from the renderer's local space to the world and from there into the group's
            // space, so the group's own position and scale drop out of the result.
            MultiplyMatrices4x4(worldToLocal, renderer->GetLocalToWorldMatrix(), toGroup);
            const AABB inGroup = TransformAABBAffine(local, toGroup);
            bounds.Encapsulate(inGroup.GetMin());
            bounds.Encapsulate(inGroup.m_Center + inGroup.m_Extent);
            any = true;
        }
    }
    // Without a usable renderer the bounds were never extended, so the default placement is used
    // instead.
    if (any)
    {
        const Vector3f edges = bounds.max - bounds.min;
        m_LocalReferencePoint = bounds.GetCenter();
        m_Size = std::max(edges.x, std::max(edges.y, edges.z));
    }
    else
    {
        m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
        m_Size = 1.0f;
    }
    Reregister();
}

// Compares instance ids, so the entries need not be resolved to objects. A renderer listed in
// levels 0 and 2 gets mask 1 | 4 = 5; one that is not listed gets 0.
void LODGroup::GetRendererLODInfo(const Renderer& renderer, UInt8& mask, UInt32& groupIndex) const
{
    mask = 0;
    const InstanceID id = renderer.GetInstanceID();
    for (size_t i = 0; i < m_LODs.size() && i < size_t(kMaximumLODLevels); ++i)
        for (const LODRenderer& entry : m_LODs[i].renderers)
            if (entry.renderer.GetInstanceID() == id)
                mask |= UInt8(1u << i);
    // Both -1 and 0 become 0, which keeps the unregistered state from turning into a huge unsigned
    // index.
    groupIndex = m_ManagerIndex > 0 ? UInt32(m_ManagerIndex) : 0;
}

// Only drops the pointer from m_Renderers; the renderer's group pointer and scene node are left to
// the caller. Unregister dereferences each listed pointer, so a renderer has to be taken out
// before it is freed.
void LODGroup::RemoveRenderer(Renderer& renderer)
{
    auto found = std::find(m_Renderers.begin(), m_Renderers.end(), &renderer);
    if (found != m_Renderers.end())
        m_Renderers.erase(found);
}

void LODGroup::ComputeWorldPlacement(Vector3f& point, float& size) const
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
    {
        point = m_LocalReferencePoint;
        size = m_Size;
        return;
    }
    point = transform->TransformPoint(m_LocalReferencePoint);
    const Vector3f scale = transform->GetWorldScaleLossy();
    // The largest absolute axis scale counts, so mirroring does not make the size negative: size 2
    // with scale (1, -3, 2) gives 6.
    size = m_Size * std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
}

LODGroupDesc LODGroup::MakeDesc() const
{
    LODGroupDesc desc;
    desc.fadeMode = m_FadeMode;
    desc.animateCrossFading = m_AnimateCrossFading;
    desc.lodCount = std::min(GetLODCount(), kMaximumLODLevels);
    desc.instanceID = GetInstanceID();
    // lodCount is already limited to kMaximumLODLevels, which bounds the writes into desc.levels.
    for (int i = 0; i < desc.lodCount; ++i)
        desc.levels[i] = LODGroupDesc::Level{m_LODs[i].screenRelativeHeight, m_LODs[i].fadeTransitionWidth};
    if (desc.lodCount > 0)
    {
        const LOD& last = m_LODs[desc.lodCount - 1];
        // Holds only when the last level has exactly one entry and that entry resolves to a
        // billboard renderer.
        const Renderer* renderer =
            last.renderers.size() == 1 ? static_cast<Renderer*>(last.renderers[0].renderer) : nullptr;
        desc.lastLevelIsSingleBillboard = renderer != nullptr && renderer->GetRendererType() == kRendererTypeBillboard;
    }
    return desc;
}

void LODGroup::UpdateRecord()
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    // An index of 0 or below means there is no record to rewrite.
    if (m_ManagerIndex <= 0 || manager == nullptr)
        return;
    Vector3f point;
    float size;
    ComputeWorldPlacement(point, size);
    manager->UpdateGroupRecord(m_ManagerIndex, this, MakeDesc(), point, size);
}

void LODGroup::OnTransformChanged(int changeFlags)
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    if (m_ManagerIndex <= 0 || manager == nullptr)
        return;
    // A scale change alters the world size, so the whole record is rewritten. Otherwise only the
    // reference point can have moved, and setting that alone is cheaper.
    if ((changeFlags & kScaleChanged) != 0)
    {
        UpdateRecord();
        return;
    }
    Vector3f point;
    float size;
    ComputeWorldPlacement(point, size);
    manager->SetWorldReferencePoint(m_ManagerIndex, point);
}

// Drops any earlier registration first, so a repeated call does not add a second record or list
// renderers twice.
void LODGroup::Register()
{
    Unregister();
    LODGroupManager* manager = GetLODGroupManagerPtr();
    if (m_Enabled && manager != nullptr)
    {
        Vector3f point;
        float size;
        ComputeWorldPlacement(point, size);
        m_ManagerIndex = manager->AddGroup(this, MakeDesc(), point, size);
    }
    else
        m_ManagerIndex = 0;
    // Has to come after the index is set, because RegisterRenderers copies it into the scene
    // nodes.
    RegisterRenderers();
}

// Links each renderer of the levels to this group. One that belongs to another group stays there
// and only causes a warning, so the group that registers first keeps it.
void LODGroup::RegisterRenderers()
{
    using namespace LODGroup_cpp;
    for (size_t i = 0; i < m_LODs.size() && i < size_t(kMaximumLODLevels); ++i)
    {
        const UInt8 bit = UInt8(1u << i);
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr)
                continue;
            LODGroup* current = renderer->GetLODGroup();
            if (current == nullptr)
            {
                // First time the renderer is seen: it is linked, given this level's bit and listed
                // once in m_Renderers for Unregister.
                renderer->SetLODGroup(this);
                WriteSceneEntry(*renderer, UInt32(m_ManagerIndex), bit);
                m_Renderers.push_back(renderer);
            }
            else if (current != this)
            {
                WarningString(FormatString("Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                                           renderer->GetName(), GetName(), current->GetName())
                                  .c_str(),
                              GetInstanceID());
            }
            else if (SceneNode* node = renderer->GetSceneNode())
                node->lodMask |= bit;
        }
    }
}

// Walks m_Renderers and not m_LODs, so it releases exactly what was linked even if the levels have
// changed since.
void LODGroup::Unregister()
{
    using namespace LODGroup_cpp;
    if (m_ManagerIndex < 0)
        return;
    for (Renderer* renderer : m_Renderers)
    {
        renderer->SetLODGroup(nullptr);
        WriteSceneEntry(*renderer, 0, 0);
    }
    m_Renderers.clear();
    // Index 0 has no record in the manager, so only the links had to be undone.
    if (m_ManagerIndex != 0)
        if (LODGroupManager* manager = GetLODGroupManagerPtr())
            manager->RemoveGroup(m_ManagerIndex);
    m_ManagerIndex = -1;
}

// The order and names of the calls define the stored form. Version 2 is written; version 1 levels
// are converted while reading.
template <class TransferFunction> void LODGroup::Transfer(TransferFunction& transfer)
{
    using namespace LODGroup_cpp;
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(static_cast<MeshSerializedVector3f&>(m_LocalReferencePoint), "m_LocalReferencePoint", 0x200000);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_FadeMode, "m_FadeMode");
    transfer.Transfer(m_AnimateCrossFading, "m_AnimateCrossFading");
    // Pads after the single bool so that the next field starts aligned.
    transfer.Align();
    bool oldLevels = false;
    // Only the type-tree reader can meet an older stored version; for the other transfer types the
    // flag stays false and the current level format is used.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        oldLevels = transfer.IsStoredVersion(1);
    if (oldLevels)
    {
        // Old levels are read into their own structure under the same field name, then copied
        // without their per-level fade mode.
        std::vector<LODStruct50> old;
        transfer.Transfer(old, "m_LODs");
        m_LODs.clear();
        for (const LODStruct50& level : old)
        {
            LOD converted;
            converted.screenRelativeHeight = level.screenRelativeHeight;
            converted.fadeTransitionWidth = level.fadeTransitionWidth;
            converted.renderers = level.renderers;
            m_LODs.push_back(converted);
        }
        // The first level's old mode numbers were swapped.
        if (!old.empty() && old[0].fadeMode == 1)
            m_FadeMode = 2;
        else if (!old.empty() && old[0].fadeMode == 2)
            m_FadeMode = 1;
    }
    else
        transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(LODGroup)
