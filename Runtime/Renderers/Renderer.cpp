/*
 * Keeps each renderer component's entry in the renderer scene in step with the component.
 * Awakening, enabling and deactivating lead to AddToScene or RemoveFromScene, and m_SceneHandle,
 * -1 while outside the scene, links the two sides. Setters write the component first and then
 * mirror what culling reads into the entry's flag word. Bounds and matrices are cached and
 * refreshed through the transform updater, either marked for later or updated at once by the
 * getters. File-level state holds a per-game-object renderer count and one shared identity
 * transform, both torn down in CleanupClass.
 */
#include "Runtime/Renderers/Renderer.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(Renderer, 25, kClassAbstract);

MessageIdentifier kBecameVisible("OnBecameVisible", MessageIdentifier::kSendToScripts);
MessageIdentifier kBecameInvisible("OnBecameInvisible", MessageIdentifier::kSendToScripts);
MessageIdentifier kWillRenderObject("OnWillRenderObject",
                                    MessageIdentifier::kSendToScripts | MessageIdentifier::kUseMessageMask);

namespace Renderer_cpp
{
// Scene-entry flag bits the renderer writes.
constexpr UInt32 kLODGroupIndexMask = 0x0FFFFFFFu;
// The entry's flag word is shared: bits 0 to 27 hold the LOD group index, bit 28 this flag, and
// bits 30 and 31 the shadow mode. Writers must clear and set just their own bits.
constexpr UInt32 kWillRenderObjectFlag = 1u << 28;
constexpr int kSceneShadowShift = 30;
constexpr UInt32 kSceneShadowMask = 3u << kSceneShadowShift;

// Hide flags of the identity transform's game object, and what the engine's
// teardown turns them into.
constexpr int kIdentityHideFlags = 125;
constexpr int kIdentityTeardownHideFlags = 61;

// Game object id -> renderers of it in the scene.
std::unordered_map<InstanceID, int>* gSceneRendererCounts = nullptr;
// Held as an id and not a pointer, so a lookup after the object is gone gives null instead of a
// stale address.
InstanceID gIdentityGameObject = kInstanceIDNone;
// Stays -1 when no dispatch existed at class initialization; SetHierarchyInterest then does
// nothing.
SInt32 gHierarchySystem = -1;

// Creates the map on first use. CleanupClass deletes it and nulls the pointer, so a later use
// would start from an empty map.
std::unordered_map<InstanceID, int>& SceneRendererCounts()
{
    if (gSceneRendererCounts == nullptr)
        gSceneRendererCounts = new std::unordered_map<InstanceID, int>();
    return *gSceneRendererCounts;
}

// Looks only in the table of objects in memory and never triggers a load. Gives null for the none
// id, an unknown id, or when the table itself does not exist.
Object* FindLoaded(InstanceID id)
{
    InstanceIDMap* map = GetInstanceIDMap();
    return id != kInstanceIDNone && map != nullptr ? map->FindObject(id) : nullptr;
}

// Maps the renderer's handle to its scene node, or null when there is no scene or the handle is
// out of range. A renderer outside the scene has handle -1, so callers can use the null result as
// their "not in the scene" test.
SceneNode* SceneEntry(const Renderer& renderer)
{
    RendererScene* scene = GetRendererScene();
    const int handle = renderer.GetSceneHandle();
    if (scene == nullptr || handle < 0 || handle >= scene->GetNodeCount())
        return nullptr;
    return &scene->GetNodes()[handle];
}

// Translates the game object's message mask into the entry flag. The id must lie in 0 to 31 before
// the shift, since shifting a 32-bit one any further is undefined. With id 5, a mask of 0x20 gives
// the flag and 0x1F gives 0.
UInt32 WillRenderObjectBit(UInt32 mask)
{
    const int id = kWillRenderObject.messageID;
    return id >= 0 && id < 32 && (mask & (1u << id)) != 0 ? kWillRenderObjectFlag : 0;
}

// Turns hierarchy-move notifications on or off for the game object's transform. AddToScene and
// RemoveFromScene call it only for the first renderer in and the last one out.
void SetHierarchyInterest(GameObject& go, bool interested)
{
    TransformHierarchyChangeDispatch* dispatch = TransformHierarchyChangeDispatch::Get();
    Transform* transform = go.QueryComponent<Transform>();
    if (dispatch == nullptr || transform == nullptr || gHierarchySystem < 0)
        return;
    // Has to come before the hierarchy and node index are read, because interest is recorded
    // against that pair.
    transform->EnsureHierarchy();
    if (transform->GetHierarchy() != nullptr)
        dispatch->SetSystemInterested(*transform->GetHierarchy(), transform->GetNodeIndex(), gHierarchySystem,
                                      interested);
}

// Runs after transforms moved within a hierarchy. A new parent can put a renderer under a
// different sorting group, so the group is resolved again for every renderer component on each
// moved game object.
void OnTransformHierarchyChanged(const TransformAccess* items, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
    {
        Transform* transform = items[i].hierarchy->transforms[items[i].index];
        // A transform slot can be null, and a transform may have no game object; both are skipped.
        GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (go == nullptr)
            continue;
        for (int c = 0; c < go->GetComponentCount(); ++c)
        {
            Dazaz::Component* component = go->GetComponentPtrAtIndex(c);
            if (component != nullptr && component->IsDerivedFrom(Renderer::GetClassTypeRecord()))
                static_cast<Renderer*>(component)->ResolveSortingGroup();
        }
    }
}

// Called before the world is destroyed. Swaps the hide flags of the identity object, if it still
// exists; CleanupClass deletes the object itself.
void MarkIdentityForTeardown()
{
    if (Object* go = FindLoaded(gIdentityGameObject))
        go->SetHideFlags(kIdentityTeardownHideFlags);
}

// A Vector4f as the stored "Vector4f" record.
struct StoredVector4f : Vector4f
{
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
static_assert(sizeof(StoredVector4f) == sizeof(Vector4f), "view of the same bytes");

struct StoredStaticBatchInfo
{
    UInt16 firstSubMesh;
    UInt16 subMeshCount;
    static const char* GetTypeString() { return "StaticBatchInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSubMesh, "firstSubMesh");
        transfer.Transfer(subMeshCount, "subMeshCount");
    }
};

// One two-bit (or one-bit) setting of the flag word as its stored byte.
template <class TransferFunction>
void TransferFlagBits(TransferFunction& transfer, UInt32& flags, int shift, UInt32 mask, const char* name,
                      UInt32 metaFlags)
{
    // The setting travels as a whole byte although it takes only one or two bits of the flag word.
    // On reading, the value is masked before it is put back, so a stored 7 with mask 3 becomes 3
    // and cannot spill into neighbouring settings. On writing, the flag word is left untouched.
    UInt8 value = UInt8((flags >> shift) & mask);
    transfer.Transfer(value, name, metaFlags);
    if constexpr (TransferFunction::kIsReading)
        flags = (flags & ~(mask << shift)) | ((UInt32(value) & mask) << shift);
}
// DrawRenderer commands of command buffers name renderer components by id;
// the renderer found draws from up-to-date transform data.
BaseRenderer* FindRendererForCommandBuffer(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? FindObjectFromInstanceID(id) : nullptr;
    // The id may name an object of another type, so the type is checked before the cast.
    if (object == nullptr || !object->Is<Renderer>())
        return nullptr;
    Renderer* renderer = static_cast<Renderer*>(object);
    if (RendererTransformUpdater* updater = GetRendererTransformUpdaterPtr())
        updater->UpdateRenderer(*renderer, GetRendererScene());
    return renderer;
}
} // namespace Renderer_cpp

Renderer::Renderer(int rendererType, MemoryLabel label, ObjectCreationMode mode)
    : Dazaz::Component(label, mode), BaseRenderer(rendererType), m_Materials(label)
{
}

Renderer::Renderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(0, label, mode) {}

// Takes the renderer out of the scene whichever state it is in: a real handle means a node to
// remove, while -1 can still mean a queued add that would otherwise be carried out on a deleted
// object.
Renderer::~Renderer()
{
    // Owners take renderers out of the scene before deleting them; one that
    // did not would leave the scene pointing at freed memory.
    if (RendererScene* scene = GetRendererScene())
    {
        if (m_SceneHandle != -1)
            scene->RemoveRenderer(m_SceneHandle);
        else
            scene->ForgetPendingRenderer(this);
        // A locked scene only marks removed nodes; they must not reach this
        // renderer any more.
        if (scene->IsLocked())
            for (int i = 0; i < scene->GetNodeCount(); ++i)
                if (scene->GetNodes()[i].renderer == this)
                    scene->GetNodes()[i].renderer = nullptr;
    }
    ClearCustomProperties();
}

// Hooks the renderer code into other systems through function pointers and callbacks. CleanupClass
// has to undo each hook that could still call in here.
void Renderer::InitializeClass()
{
    using namespace Renderer_cpp;
    RegisterMessageHandler<&Renderer::OnLayersChanged>(kOnLayersChanged);
    if (GetAnimationModule() != nullptr)
        RegisterRendererAnimationBindings();
    GetGlobalCallbacks().beforeWorldDestroyed.Register(&MarkIdentityForTeardown);
    if (TransformHierarchyChangeDispatch* dispatch = TransformHierarchyChangeDispatch::Get())
        gHierarchySystem =
            dispatch->RegisterSystem(TransformHierarchyChangeDispatch::kMovedInHierarchy, &OnTransformHierarchyChanged);
    SetRendererSceneUpdateStep(&UpdateRendererTransforms);
    GetCameraCullingServices().updateAllRenderers = &RefreshRendererTransforms;
    SetCommandBufferRendererLookup(&FindRendererForCommandBuffer);
}

// Creates the identity transform up front, so that later calls, including those made from jobs
// through GetRenderTransform, normally find it instead of creating objects.
void Renderer::PostInitializeClass()
{
    GetIdentityTransform();
}

// The hooks are cleared first, so that no other system calls into this code while the identity
// object, the transform updater and the counts are being destroyed.
void Renderer::CleanupClass()
{
    using namespace Renderer_cpp;
    DestroyRendererAnimationBindings();
    SetRendererSceneUpdateStep(nullptr);
    GetCameraCullingServices().updateAllRenderers = nullptr;
    SetCommandBufferRendererLookup(nullptr);
    if (Object* go = FindLoaded(gIdentityGameObject))
    {
        GameObject* identity = static_cast<GameObject*>(go);
        // Components are taken from the end, so no remaining index shifts. Each is detached before
        // its deletion, so the game object never lists a deleted component.
        while (identity->GetComponentCount() != 0)
        {
            Dazaz::Component* component = identity->GetComponentPtrAtIndex(identity->GetComponentCount() - 1);
            identity->RemoveComponentAtIndex(identity->GetComponentCount() - 1);
            Object::Delete(component);
        }
        Object::Delete(identity);
    }
    gIdentityGameObject = kInstanceIDNone;
    DestroyRendererAnimationBindings();
    GetGlobalCallbacks().beforeWorldDestroyed.Unregister(&MarkIdentityForTeardown);
    gHierarchySystem = -1;
    DestroyRendererTransformUpdater();
    delete gSceneRendererCounts;
    gSceneRendererCounts = nullptr;
}

// The LOD group refers to its renderers, so this one must be taken off its list before it goes
// away.
void Renderer::CleanupBeforeDestroy()
{
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveRenderer(*this);
    m_LODGroup = nullptr;
    Super::CleanupBeforeDestroy();
}

// The base class goes first; RefreshSceneState then relies on the loaded fields and the game
// object.
void Renderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    RefreshSceneState();
}

// Loaded data may claim more batched sub-meshes than there are material slots. The count is cut
// down to the slots, for example from 4 to 2 with two materials.
void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_StaticBatchSubMeshCount > m_Materials.size())
        m_StaticBatchSubMeshCount = UInt16(m_Materials.size());
}

void Renderer::ResetFromContext()
{
    SetMaterialCount(1);
}

// The entry caches whether a script wants the will-render message. Outside the scene nothing needs
// doing, because AddToScene computes the bit from the current messages.
void Renderer::OnMessageMaskChanged(UInt32 mask)
{
    if (SceneNode* entry = Renderer_cpp::SceneEntry(*this))
        entry->flags = (entry->flags & ~Renderer_cpp::kWillRenderObjectFlag) | Renderer_cpp::WillRenderObjectBit(mask);
}

void Renderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Without a handle the renderer may still be waiting in a locked scene's queue, and it must be
    // dropped from there or it would be added after deactivation.
    if (m_SceneHandle == -1)
    {
        if (RendererScene* scene = GetRendererScene())
            scene->ForgetPendingRenderer(this);
    }
    else
        RemoveFromScene();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    UpdateSceneRegistration();
}

// The bit is set before listeners run, so they already see the new state. The event comes before
// the script message here, and RendererBecameInvisible uses the reverse order.
void Renderer::RendererBecameVisible()
{
    m_RendererFlags |= RenderNode::kVisibleBit;
    InvokeEvent(kRendererEventBecameVisible);
    MessageData data;
    SendMessageAny(kBecameVisible, data);
}

void Renderer::RendererBecameInvisible()
{
    m_RendererFlags &= ~UInt32(RenderNode::kVisibleBit);
    MessageData data;
    SendMessageAny(kBecameInvisible, data);
    InvokeEvent(kRendererEventBecameInvisible);
}

int Renderer::GetLayer() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? int(go->GetLayer()) : 0;
}

// Maps a material slot to a sub-mesh of the drawn mesh. In a static batch, slots past the last
// sub-mesh reuse the last one: with first sub-mesh 4 and count 2, slots 0, 1 and 2 give 4, 5 and
// 5. With count 0 there is no clamp, only the offset.
int Renderer::GetSubMeshIndex(int materialIndex) const
{
    if (m_StaticBatchSubMeshCount != 0 && materialIndex >= int(m_StaticBatchSubMeshCount))
        materialIndex = int(m_StaticBatchSubMeshCount) - 1;
    return materialIndex + int(m_StaticBatchFirstSubMesh);
}

// Registration runs first because the shadow bits can be written only once an entry exists.
// Calling this repeatedly is harmless: a renderer already in the right place is neither added nor
// removed again.
void Renderer::RefreshSceneState()
{
    UpdateSceneRegistration();
    UpdateSortingKey();
    if (SceneNode* entry = Renderer_cpp::SceneEntry(*this))
        entry->flags = (entry->flags & ~Renderer_cpp::kSceneShadowMask) |
                       (UInt32(GetShadowCastingMode()) << Renderer_cpp::kSceneShadowShift);
}

// --- Materials ---------------------------------------------------------------

void Renderer::SetMaterialCount(int count)
{
    // A negative count is treated as zero. New slots are filled with empty references.
    if (count < 0)
        count = 0;
    if (size_t(count) == m_Materials.size())
        return;
    m_Materials.resize_initialized(size_t(count), PPtr<Material>());
    // Keeps the batch's sub-mesh count from exceeding the number of slots, the same rule
    // CheckConsistency applies to loaded data.
    if (m_StaticBatchSubMeshCount > UInt16(count))
        m_StaticBatchSubMeshCount = UInt16(count);
    if (IsInScene())
        GetRendererTransformUpdater().MarkTransformChanged(*this);
}

// Gives this renderer its own instance of the material in a slot and stores it there. If the slot
// already holds an instance owned by this renderer, that one comes back unchanged. Null is
// returned for a negative index or when no instance could be made, and then the slots stay as they
// were.
Material* Renderer::GetAndAssignInstantiatedMaterial(int index, bool allowInEditMode)
{
    if (index < 0)
        return nullptr;
    const int quiet = allowInEditMode ? 1 : 0;
    Material* instance = nullptr;
    if (index < GetMaterialCount())
    {
        Material* current = m_Materials[size_t(index)].Get();
        instance = Material::GetOrCreateOwnedInstance(current, *this, quiet);
        if (instance == current)
            return instance;
    }
    else
        instance = Material::GetOrCreateOwnedInstance(nullptr, *this, quiet);
    if (instance == nullptr)
        return nullptr;
    // An index past the end grows the list first. With one slot and index 3 the count becomes 4,
    // and slots 1 and 2 stay empty.
    SetMaterialCount(std::max(GetMaterialCount(), index + 1));
    SetMaterial(instance->GetInstanceID(), index);
    return instance;
}

// --- Static batching -----------------------------------------------------------

void Renderer::SetStaticBatchInfo(UInt16 firstSubMesh, UInt16 subMeshCount)
{
    m_StaticBatchFirstSubMesh = firstSubMesh;
    m_StaticBatchSubMeshCount = subMeshCount;
}

void Renderer::ClearStaticBatchInfo()
{
    m_StaticBatchFirstSubMesh = 0;
    m_StaticBatchSubMeshCount = 0;
    // Leaving a batch can change which transform GetRenderTransform picks, so the cached matrices
    // and bounds have to be computed again.
    if (IsInScene())
        GetRendererTransformUpdater().MarkTransformChanged(*this);
}

// Chooses the transform the geometry is drawn with. Batched geometry follows the batch root
// instead of the renderer's own transform, and falls back to the shared identity transform when
// the root is not loaded or is not a transform. The result can be null, which the matrix getters
// below turn into the identity matrix.
Transform* Renderer::GetRenderTransform() const
{
    if (!IsPartOfStaticBatch())
    {
        GameObject* go = GetGameObjectPtr();
        return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    }
    // Jobs ask too: only objects in memory count.
    Object* root = Renderer_cpp::FindLoaded(m_StaticBatchRoot.GetInstanceID());
    if (root != nullptr && root->IsDerivedFrom(Transform::GetClassTypeRecord()))
        return static_cast<Transform*>(root);
    return GetIdentityTransform();
}

Matrix4x4f Renderer::GetLocalToWorldMatrix() const
{
    Transform* transform = GetRenderTransform();
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
}

Matrix4x4f Renderer::GetWorldToLocalMatrix() const
{
    Transform* transform = GetRenderTransform();
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

// --- Lightmaps and flags ---------------------------------------------------

void Renderer::SetLightmapST(const Vector4f& st, int which)
{
    // Slot 0 is the baked lightmap and slot 1 the dynamic one. Masking with 1 keeps any value
    // inside the two-element array.
    Vector4f& stored = m_LightmapST[which & 1];
    if (stored.x != st.x || stored.y != st.y || stored.z != st.z || stored.w != st.w)
        stored = st;
}

void Renderer::SetLightmapSTFromScript(const Vector4f& st)
{
    if (IsPartOfStaticBatch())
        WarningString(FormatString("The renderer %s is a part of a static batch. Setting the lightmap scale and offset "
                                   "will not affect the rendering. The scale and offset is already burnt into the "
                                   "lightmapping UVs in the static batch.",
                                   GetName())
                          .c_str(),
                      GetInstanceID());
    // The value is stored even for a batched renderer; the warning only tells the user that it
    // will not show.
    SetLightmapST(st, 0);
}

// Keeps the low two bits of the mode, so 5 is stored as 1. The mode lives in two places, the
// renderer's flags and the scene entry, and both must be written together or culling would work
// with the old one.
void Renderer::SetShadowCastingMode(int mode)
{
    const UInt32 bits = UInt32(mode) & 3;
    m_RendererFlags =
        (m_RendererFlags & ~(3u << RenderNode::kShadowCastingShift)) | (bits << RenderNode::kShadowCastingShift);
    if (SceneNode* entry = Renderer_cpp::SceneEntry(*this))
        entry->flags = (entry->flags & ~Renderer_cpp::kSceneShadowMask) | (bits << Renderer_cpp::kSceneShadowShift);
}

void Renderer::SetReceiveShadows(bool receive)
{
    if (receive)
        m_RendererFlags |= RenderNode::kReceiveShadowsBit;
    else
        m_RendererFlags &= ~UInt32(RenderNode::kReceiveShadowsBit);
}

void Renderer::SetMotionVectorGenerationMode(int mode)
{
    m_RendererFlags = (m_RendererFlags & ~(3u << RenderNode::kMotionVectorShift)) |
                      ((UInt32(mode) & 3) << RenderNode::kMotionVectorShift);
}

void Renderer::SetReflectionProbeUsage(int usage)
{
    m_RendererFlags = (m_RendererFlags & ~(3u << RenderNode::kReflectionProbeUsageShift)) |
                      ((UInt32(usage) & 3) << RenderNode::kReflectionProbeUsageShift);
}

// --- Sorting -------------------------------------------------------------------

void Renderer::SetSortingOrder(int order)
{
    // Narrowed before the comparison, so the test is against what would really be stored. An order
    // of 65537 becomes 1 and counts as unchanged if the order is already 1.
    const SInt16 value = SInt16(order);
    if (value == m_SortingOrder)
        return;
    m_SortingOrder = value;
    UpdateSortingKey();
}

// Turns a layer's unique id into its sort value, which is what the sorting key uses. Id 0 gives
// value 0 without asking the tag manager. An unknown id logs an error and leaves the current layer
// in place.
void Renderer::SetSortingLayerID(int id)
{
    int value = 0;
    if (id != 0)
    {
        TagManager* tags = GetTagManagerPtr();
        if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(UInt32(id)))
        {
            ErrorString("Invalid layer id. Please use the unique id of the layer (which is not the same as its index "
                        "in the list).");
            return;
        }
        value = tags->GetSortingLayerValueFromUniqueID(UInt32(id));
    }
    m_SortingLayer = SInt16(value);
    UpdateSortingKey();
}

int Renderer::GetSortingLayerID() const
{
    TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? int(tags->GetSortingLayerUniqueIDFromValue(m_SortingLayer)) : 0;
}

// Layer values are relative to the default layer, so they can be negative and need its index added
// before the range check. With the default layer at index 2, value -1 is index 1, while value -3
// gives -1 and thus the unknown name.
core::string Renderer::GetSortingLayerName() const
{
    TagManager* tags = GetTagManagerPtr();
    const int index = int(m_SortingLayer) + (tags != nullptr ? tags->GetDefaultSortingLayerIndex() : 0);
    if (tags != nullptr && index >= 0 && index < tags->GetSortingLayerCount())
        return tags->GetSortingLayerNameFromValue(m_SortingLayer);
    return core::string("<unknown layer>");
}

// A null, empty or unknown name selects id 0 without an error, unlike an invalid id passed to
// SetSortingLayerID.
void Renderer::SetSortingLayerName(const char* name)
{
    TagManager* tags = GetTagManagerPtr();
    const bool known = tags != nullptr && name != nullptr && name[0] != '\0' &&
                       tags->IsSortingLayerUniqueIDValid(tags->GetSortingLayerUniqueIDFromName(name));
    SetSortingLayerID(known ? int(tags->GetSortingLayerUniqueIDFromName(name)) : 0);
}

// Packs layer and order into one unsigned number that sorts by layer first. Offsetting both signed
// halves by 0x8000 makes negatives compare below positives: layer 0 with order 0 gives 0x80008000,
// and layer -1 with order 5 gives the smaller 0x7FFF8005.
void Renderer::UpdateSortingKey()
{
    m_SortingKey = (UInt32(UInt16(m_SortingLayer) ^ 0x8000u) << 16) | (UInt32(m_SortingOrder + 0x8000) & 0xFFFFu);
    // A group key whose upper 20 bits are all ones means "in no group". Anything up to 0xFFFFEFFF
    // belongs to a group, which has to be resolved again after the renderer's own key changed.
    if (m_SortingGroupKey <= 0xFFFFEFFFu)
        ResolveSortingGroup();
}

namespace Renderer_cpp
{
Renderer::SortGroupRefreshFunction gSortGroupRefresher = nullptr;
}

// Installs the function that works out sorting groups. With null, ResolveSortingGroup marks
// renderers as being in no group.
void Renderer::SetSortGroupRefresher(SortGroupRefreshFunction refresh)
{
    Renderer_cpp::gSortGroupRefresher = refresh;
}

void Renderer::ResolveSortingGroup()
{
    if (Renderer_cpp::gSortGroupRefresher != nullptr)
        Renderer_cpp::gSortGroupRefresher(*this);
    else
        m_SortingGroupKey |= 0xFFFFF000u;
}

// --- Custom property block -------------------------------------------------

ShaderPropertySheet* Renderer::GetWritablePropertyBlock()
{
    // Made with new: render nodes and the renderer base release sheets with
    // delete.
    if (m_CustomProperties == nullptr)
        m_CustomProperties = new ShaderPropertySheet(kMemShader);
    else if (m_CustomProperties->GetRefCount() > 1)
    {
        // A node still draws with the old one.
        ShaderPropertySheet* copy = new ShaderPropertySheet(kMemShader, *m_CustomProperties);
        // Gives up only this renderer's reference. The node sharing the old sheet keeps it alive,
        // and the copy was finished before the release.
        ThreadSharedObject::Release(m_CustomProperties);
        m_CustomProperties = copy;
    }
    // The sheet is now referenced by this renderer alone and may be written. Once a render node
    // takes a reference, this method has to be called again before the next write.
    return m_CustomProperties;
}

// Equal hashes are taken as equal contents, which avoids copying a sheet that nodes still share.
// Otherwise the contents are copied in, so the renderer never holds the caller's sheet.
void Renderer::SetPropertyBlock(const ShaderPropertySheet& sheet)
{
    if (m_CustomProperties != nullptr && m_CustomProperties->GetHash() == sheet.GetHash())
        return;
    GetWritablePropertyBlock()->CopyFrom(sheet);
}

void Renderer::ClearCustomProperties()
{
    ThreadSharedObject::Release(m_CustomProperties);
    // Must be nulled, or the destructor would release the same reference twice and
    // GetWritablePropertyBlock would write to a sheet no longer held.
    m_CustomProperties = nullptr;
}

// --- Scene membership ------------------------------------------------------

bool Renderer::IsVisibleInScene() const
{
    // The handle is tested as well because RemoveFromScene gives it up before the visible bit is
    // cleared.
    return (m_RendererFlags & RenderNode::kVisibleBit) != 0 && m_SceneHandle != -1;
}

// Compares where the renderer should be with where it is and acts only on a difference. It belongs
// in the scene when it is enabled and its game object exists and is active.
void Renderer::UpdateSceneRegistration()
{
    GameObject* go = GetGameObjectPtr();
    const bool belongs = m_Enabled && go != nullptr && go->IsActive();
    if (belongs && m_SceneHandle == -1)
        AddToScene();
    else if (!belongs && m_SceneHandle != -1)
        RemoveFromScene();
}

void Renderer::AddToScene()
{
    using namespace Renderer_cpp;
    RendererScene* scene = GetRendererScene();
    if (scene == nullptr)
        return;
    // The handle comes first, since SceneEntry, and through it UpdateLODGroupInfo, finds the node
    // by it.
    m_SceneHandle = scene->AddRenderer(this);
    // Queued while the scene is locked: it calls RefreshSceneState later.
    if (m_SceneHandle == -1)
        return;
    GameObject& go = GetGameObject();
    SceneNode& entry = scene->GetNodes()[m_SceneHandle];
    entry.flags = (entry.flags & ~(kWillRenderObjectFlag | kSceneShadowMask)) |
                  WillRenderObjectBit(go.GetSupportedMessages()) |
                  (UInt32(GetShadowCastingMode()) << kSceneShadowShift);
    UpdateLODGroupInfo();
    m_TransformUpdateIndex = -1;
    GetRendererTransformUpdater().AddRenderer(*this);
    // Several renderers can share one game object but need only one hierarchy registration. The
    // first raises the count from 0 to 1 and registers; a second only makes it 2, and
    // RemoveFromScene unregisters when the count is back at 0.
    int& count = SceneRendererCounts()[go.GetInstanceID()];
    if (count++ == 0)
        SetHierarchyInterest(go, true);
    RegisterExtraUpdates();
}

// Expects a valid handle; both callers here test for -1 first.
void Renderer::RemoveFromScene()
{
    using namespace Renderer_cpp;
    GetRendererTransformUpdater().RemoveRenderer(*this);
    if (RendererScene* scene = GetRendererScene())
        scene->RemoveRenderer(m_SceneHandle);
    // Cleared before the invisible notifications go out. A listener that disables the renderer
    // then finds it already outside the scene, and the removal does not run a second time.
    m_SceneHandle = -1;
    if ((m_RendererFlags & RenderNode::kVisibleBit) != 0)
        RendererBecameInvisible();
    if (GameObject* go = GetGameObjectPtr())
    {
        auto& counts = SceneRendererCounts();
        auto found = counts.find(go->GetInstanceID());
        if (found != counts.end() && --found->second <= 0)
        {
            SetHierarchyInterest(*go, false);
            counts.erase(found);
        }
    }
    UnregisterExtraUpdates();
}

// Copies the LOD group's data for this renderer into the entry. Without a group, mask and index
// are both 0. The index is cut to 28 bits so that it cannot overwrite the flags above it.
void Renderer::UpdateLODGroupInfo()
{
    SceneNode* entry = Renderer_cpp::SceneEntry(*this);
    if (entry == nullptr)
        return;
    UInt8 mask = 0;
    UInt32 index = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetRendererLODInfo(*this, mask, index);
    entry->flags = (entry->flags & ~Renderer_cpp::kLODGroupIndexMask) | (index & Renderer_cpp::kLODGroupIndexMask);
    entry->lodMask = mask;
    entry->lodProvider = 0;
}

SceneNode* Renderer::GetSceneNode() const
{
    return Renderer_cpp::SceneEntry(*this);
}

// The entry holds its own copy of the layer, which would go stale without this. Outside the scene
// there is no copy to update.
void Renderer::OnLayersChanged()
{
    if (SceneNode* entry = Renderer_cpp::SceneEntry(*this))
        entry->layer = UInt32(GetLayer());
}

// --- Transform info ------------------------------------------------------------

void Renderer::BoundsChanged()
{
    if (IsInScene())
        GetRendererTransformUpdater().MarkTransformChanged(*this);
}

void Renderer::UpdateTransformInfo()
{
    GetRendererTransformUpdater().UpdateRenderer(*this, GetRendererScene());
}

// Refreshes the cached data before reading it, which is why this getter and the two below are not
// const.
AABB Renderer::GetWorldAABB()
{
    UpdateTransformInfo();
    return m_WorldAABB;
}

AABB Renderer::GetLocalAABB()
{
    UpdateTransformInfo();
    return m_LocalAABB;
}

const Matrix4x4f& Renderer::GetWorldMatrix()
{
    UpdateTransformInfo();
    return m_WorldMatrix;
}

// --- Stored form -----------------------------------------------------------------

template <class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    using namespace Renderer_cpp;
    // Reading and writing share this one list, so the order, names and alignment steps here define
    // the stored layout.
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
    TransferFlagBits(transfer, m_RendererFlags, RenderNode::kShadowCastingShift, 3, "m_CastShadows", 0);
    TransferFlagBits(transfer, m_RendererFlags, 8, 1, "m_ReceiveShadows", 256);
    TransferFlagBits(transfer, m_RendererFlags, RenderNode::kMotionVectorShift, 3, "m_MotionVectors", 0);
    TransferFlagBits(transfer, m_RendererFlags, RenderNode::kLightProbeUsageShift, 3, "m_LightProbeUsage", 0);
    TransferFlagBits(transfer, m_RendererFlags, RenderNode::kReflectionProbeUsageShift, 3, "m_ReflectionProbeUsage", 0);
    // Pads after the run of single-byte settings so that the wider values that follow start
    // aligned.
    transfer.Align();
    transfer.Transfer(m_LightmapIndex[0], "m_LightmapIndex", 0x800001);
    transfer.Transfer(m_LightmapIndex[1], "m_LightmapIndexDynamic", 0x800001);
    transfer.Transfer(static_cast<StoredVector4f&>(m_LightmapST[0]), "m_LightmapTilingOffset", 0x800001);
    transfer.Transfer(static_cast<StoredVector4f&>(m_LightmapST[1]), "m_LightmapTilingOffsetDynamic", 0x800001);
    transfer.Transfer(m_Materials, "m_Materials");
    // The two batch fields are stored as one nested record, so they pass through a local copy,
    // which is written back only when reading.
    StoredStaticBatchInfo batch{m_StaticBatchFirstSubMesh, m_StaticBatchSubMeshCount};
    transfer.Transfer(batch, "m_StaticBatchInfo", kHideInEditorMask);
    if constexpr (TransferFunction::kIsReading)
    {
        m_StaticBatchFirstSubMesh = batch.firstSubMesh;
        m_StaticBatchSubMeshCount = batch.subMeshCount;
    }
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kHideInEditorMask);
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Transfer(m_LightProbeVolumeOverride, "m_LightProbeVolumeOverride");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 0x800001);
    transfer.Transfer(m_SortingLayer, "m_SortingLayer", kHideInEditorMask);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kHideInEditorMask);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

// --- Helpers ---------------------------------------------------------------------

bool IsFiniteAABB(const AABB& aabb)
{
    const float values[6] = {aabb.m_Center.x, aabb.m_Center.y, aabb.m_Center.z,
                             aabb.m_Extent.x, aabb.m_Extent.y, aabb.m_Extent.z};
    for (float value : values)
    {
        UInt32 bits;
        std::memcpy(&bits, &value, sizeof(bits));
        // An exponent of all ones marks infinity and NaN. Infinity is 0x7F800000 and fails, while
        // the largest finite float, 0x7F7FFFFF, masks to 0x7F000000 and passes. Testing the bits
        // also holds up under compiler options that assume there are no NaNs.
        if ((bits & 0x7F800000u) == 0x7F800000u)
            return false;
    }
    return true;
}

// Makes a game object with no components, not even a transform; GetIdentityTransform adds one
// itself. Reset fills in the defaults before the awake step runs on them. Returns null if creation
// fails.
GameObject* CreateBareGameObject(AwakeFromLoadMode mode, MemoryLabel label)
{
    GameObject* go =
        static_cast<GameObject*>(Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, label));
    if (go == nullptr)
        return nullptr;
    go->Reset();
    go->AwakeAfterLoad(mode);
    return go;
}

Transform* CreateBareTransform(AwakeFromLoadMode mode, MemoryLabel label)
{
    Transform* transform =
        static_cast<Transform*>(Object::CreateByType(Transform::GetClassTypeRecord(), kInstanceIDNone, label));
    if (transform == nullptr)
        return nullptr;
    transform->Reset();
    transform->AwakeAfterLoad(mode);
    return transform;
}

// Finds the shared identity transform, or creates it if it does not exist or was destroyed
// meanwhile. Null is possible, for example before the object table exists.
Transform* GetIdentityTransform()
{
    using namespace Renderer_cpp;
    if (Object* found = FindLoaded(gIdentityGameObject))
        return static_cast<GameObject*>(found)->QueryComponent<Transform>();
    if (GetInstanceIDMap() == nullptr)
        return nullptr;
    GameObject* go = CreateBareGameObject(kInstantiateAwakeFromLoad, kMemBaseObject);
    if (go == nullptr)
        return nullptr;
    go->SetName("InternalIdentityTransform");
    Transform* transform = CreateBareTransform(kInstantiateAwakeFromLoad, kMemBaseObject);
    if (transform != nullptr)
        go->AddComponentInternal(transform);
    go->SetHideFlags(kIdentityHideFlags);
    // Remembered so that the next call finds this object instead of making another, and so that
    // CleanupClass can delete it.
    gIdentityGameObject = go->GetInstanceID();
    return transform;
}

// Reads the map directly because SceneRendererCounts would allocate it just to answer a question.
// A game object without an entry has 0 renderers in the scene.
int GetSceneRendererCount(InstanceID gameObject)
{
    if (Renderer_cpp::gSceneRendererCounts == nullptr)
        return 0;
    auto found = Renderer_cpp::gSceneRendererCounts->find(gameObject);
    return found != Renderer_cpp::gSceneRendererCounts->end() ? found->second : 0;
}
