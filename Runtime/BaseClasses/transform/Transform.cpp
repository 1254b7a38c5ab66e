#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/StoredReference.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyEditing.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/BaseClasses/transform/TransformType.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/strings/FormatString.h"

IMPLEMENT_REGISTER_CLASS(Transform, 4, 0);

// Declared in this order: the message list keeps declaration order until it
// is numbered.
MessageIdentifier kOnRectTransformRemoved("OnRectTransformRemoved", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange",
                                                   MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTransformChanged("OnTransformChanged", MessageIdentifier::kUseMessageMask,
                                      GetPlainTypeRecord(kPlainTypeInt));
MessageIdentifier kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTransformParentChanged("OnTransformParentChanged", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTransformChildrenChanged("OnTransformChildrenChanged", MessageIdentifier::kSendToScripts);

namespace
{
TransformSceneServices gSceneServices;

// The serialized forms of the local values: "Vector3f" with "x", "y", "z" and
// "Quaternionf" with "x", "y", "z", "w". Same layout as the math types.
struct SerializedVector3f : Vector3f
{
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
struct SerializedQuaternionf : Quaternionf
{
    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
static_assert(sizeof(SerializedVector3f) == sizeof(Vector3f) && sizeof(SerializedQuaternionf) == sizeof(Quaternionf));

constexpr UInt32 kVectorBodyMetaFlags = 0x200000;
constexpr UInt32 kChildrenMetaFlags = 0x41;
constexpr UInt32 kFatherMetaFlags = 0x1;

UInt32 GetHasChangedMask()
{
    TransformChangeDispatch* dispatch = TransformChangeDispatch::Get();
    return dispatch != nullptr ? dispatch->GetHasChangedSystemMask() : 0;
}

void QueueForDispatch(TransformHierarchy& hierarchy)
{
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        dispatch->QueueHierarchy(hierarchy);
}

void DispatchHierarchyChange(TransformHierarchy& hierarchy, SInt32 index, UInt32 kinds)
{
    if (TransformHierarchyChangeDispatch* dispatch = TransformHierarchyChangeDispatch::Get())
        dispatch->DispatchSelfAndAllChildren(hierarchy, index, kinds);
}

// The message-mask bit of "OnTransformChanged" (0 before messages are numbered).
UInt32 GetTransformChangedMaskBit()
{
    const int id = kOnTransformChanged.messageID;
    return id >= 0 && id < 32 ? 1u << id : 0u;
}

bool OwnerHandlesTransformChanged(const Transform& transform)
{
    GameObject* owner = transform.GetGameObjectPtr();
    return owner != nullptr && GetTransformChangedMaskBit() != 0 &&
           owner->HasComponentHandlingMessage(kOnTransformChanged);
}

bool IsNonFinite(float value)
{
    UInt32 bits;
    memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) == 0x7F800000u;
}

// Each component that is not finite becomes 0; the vector is named once
// with what it keeps.
void ZeroNonFinite(const Transform& transform, const char* field, float* components, int count)
{
    float kept[4];
    for (int i = 0; i < count; ++i)
        kept[i] = IsNonFinite(components[i]) ? 0.0f : components[i];
    StoredValueCheck::CheckComponents(transform, field, components, count, StoredValueContract::Finite(), kept);
}

// Normalised in single precision, as stored rotations are; one whose squared
// length leaves the float range is scaled by its largest component first, so
// that it keeps its direction instead of becoming (0, 0, 0, 0).
Quaternionf NormalizeStoredRotation(const Transform& transform, const Quaternionf& q)
{
    const float squared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (std::isfinite(squared))
    {
        const float length = std::sqrt(squared);
        if (length >= 1e-5f)
            return q / length;
        // Too short to have a direction: the identity stands in, which is
        // not what the file's author placed (a damaged rotation).
        StoredValueCheck::Refuse(StoredValueSite(transform), "m_LocalRotation",
                                 FormatString("(%s, %s, %s, %s) is too short to normalize; (0, 0, 0, 1) is used",
                                              ShortestNumberText(q.x).c_str(), ShortestNumberText(q.y).c_str(),
                                              ShortestNumberText(q.z).c_str(), ShortestNumberText(q.w).c_str()));
        return Quaternionf::identity;
    }
    const float largest = std::max(std::max(std::fabs(q.x), std::fabs(q.y)), std::max(std::fabs(q.z), std::fabs(q.w)));
    const Quaternionf scaled = q / largest;
    const Quaternionf unit =
        scaled / std::sqrt(scaled.x * scaled.x + scaled.y * scaled.y + scaled.z * scaled.z + scaled.w * scaled.w);
    StoredValueCheck::Refuse(StoredValueSite(transform), "m_LocalRotation",
                             FormatString("(%g, %g, %g, %g) is too long to normalize in single precision; "
                                          "(%g, %g, %g, %g) is used",
                                          double(q.x), double(q.y), double(q.z), double(q.w), double(unit.x),
                                          double(unit.y), double(unit.z), double(unit.w)));
    return unit;
}

void AddChildIfMissing(Transform& parent, Transform& child);

// Loaded child lists are not trusted: an entry that is missing, listed
// twice, or whose father is another transform would put one transform into
// two slots or hierarchies, or walk in a circle. Such entries leave the list.
// scratch is reused between calls.
void DropBadChildEntries(Transform& parent, dynamic_array<Transform*>& scratch)
{
    Transform::TransformComList& children = parent.GetChildrenInternal();
    size_t kept = 0;
    for (size_t i = 0; i < children.size(); ++i)
    {
        Transform* child = children[i];
        if (child == nullptr)
        {
            ErrorString("Transform child can't be loaded; removed from its parent", parent.GetInstanceID());
            continue;
        }
        if (child->GetParent() != &parent)
        {
            ErrorString("Transform child has another parent; removed from the list", child->GetInstanceID());
            // Its father's list gets it, so its own tree still holds it.
            if (child->GetParent() != nullptr)
                AddChildIfMissing(*child->GetParent(), *child);
            continue;
        }
        children[kept++] = child;
    }
    if (kept != children.size())
        children.resize_uninitialized(kept);
    if (kept < 2)
        return;

    scratch.assign(children.begin(), children.end());
    std::sort(scratch.begin(), scratch.end());
    if (std::adjacent_find(scratch.begin(), scratch.end()) == scratch.end())
        return;
    // Keeps each child's first entry.
    std::unordered_set<Transform*> seen;
    kept = 0;
    for (size_t i = 0; i < children.size(); ++i)
    {
        Transform* child = children[i];
        if (!seen.insert(child).second)
        {
            ErrorString("Transform child is listed more than once; removed extra entries", child->GetInstanceID());
            continue;
        }
        children[kept++] = child;
    }
    children.resize_uninitialized(kept);
}

// The transforms of root's tree in depth-first pre-order, children in list
// order, with the slot of each one's parent (-1 for root).
void CollectTreePreOrder(Transform& root, dynamic_array<Transform*>& order, dynamic_array<SInt32>& parents)
{
    struct Pending
    {
        Transform* transform;
        SInt32 parentSlot;
    };
    dynamic_array<Pending> stack(kMemTempAlloc);
    dynamic_array<Transform*> scratch(kMemTempAlloc);
    stack.push_back(Pending{&root, -1});
    while (!stack.empty())
    {
        const Pending item = stack.back();
        stack.pop_back();
        const SInt32 slot = SInt32(order.size());
        order.push_back(item.transform);
        parents.push_back(item.parentSlot);
        // Each child kept names this transform as its father and is listed
        // once, so no transform is met twice below a root without a father.
        DropBadChildEntries(*item.transform, scratch);
        const Transform::TransformComList& children = item.transform->GetChildrenInternal();
        for (size_t i = children.size(); i-- > 0;)
            stack.push_back(Pending{children[i], slot});
    }
}

// A new hierarchy holding root's whole tree in slots 0 .. n - 1. Nodes
// already in a hierarchy keep their values and change words; the others take
// their serialized values and report a change to the has-changed system.
// The old blocks are left alone.
TransformHierarchy* BuildHierarchyForTree(Transform& root)
{
    dynamic_array<Transform*> order(kMemTempAlloc);
    dynamic_array<SInt32> parents(kMemTempAlloc);
    CollectTreePreOrder(root, order, parents);
    const UInt32 n = UInt32(order.size());

    TransformHierarchy* h = CreateTransformHierarchy(n);
    if (h == nullptr)
        return nullptr;
    h->TakeLeadingSlots(n);
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
    {
        h->positionSystems = dispatch->GetKindSystems(0);
        h->rotationSystems = dispatch->GetKindSystems(1);
        h->scaleSystems = dispatch->GetKindSystems(2);
    }
    const UInt32 hasChanged = GetHasChangedMask();

    for (UInt32 k = 0; k < n; ++k)
    {
        Transform& t = *order[k];
        h->transforms[k] = &t;
        h->parentIndices[k] = parents[k];
        h->deepChildCount[k] = 1;
        h->pendingChangeFlags[k] = 0;
        const TransformHierarchy* old = t.GetHierarchy();
        const SInt32 oldIndex = t.GetNodeIndex();
        if (old != nullptr && oldIndex >= 0 && UInt32(oldIndex) < old->capacity)
        {
            h->localTransforms[k] = old->localTransforms[oldIndex];
            h->transformType[k] = old->transformType[oldIndex];
            h->SetMessageListener(k, old->IsMessageListener(oldIndex));
            h->systemChanged[k] = old->systemChanged[oldIndex];
            h->systemInterested[k] = old->systemInterested[oldIndex];
            h->hierarchySystemInterested[k] = old->hierarchySystemInterested[oldIndex];
        }
        else
        {
            SetNodeTRS(*h, k, t.GetSerializedLocalPosition(), t.GetSerializedLocalRotation(),
                       t.GetSerializedLocalScale());
            h->SetMessageListener(k, OwnerHandlesTransformChanged(t));
            h->systemChanged[k] = hasChanged;
            h->systemInterested[k] = hasChanged;
            h->hierarchySystemInterested[k] = 0;
        }
        h->combinedSystemChanged |= h->systemChanged[k];
    }
    // Parents come before their descendants in pre-order.
    for (UInt32 k = n; k-- > 1;)
        h->deepChildCount[parents[k]] += h->deepChildCount[k];
    for (UInt32 k = 0; k < n; ++k)
        order[k]->SetHierarchyAndIndex(h, SInt32(k));
    return h;
}

// Replaces old's link in its scene's root list by transform's, keeping the
// place in the list.
void TakeOverSceneRootLink(Transform& old, Transform& transform)
{
    SceneRootNode& from = old.GetSceneRootNode();
    SceneRootNode& to = transform.GetSceneRootNode();
    if (!from.IsLinked())
        return;
    to.next = from.next;
    to.prev = from.prev;
    if (to.next != nullptr)
        to.next->prev = &to;
    if (to.prev != nullptr)
        to.prev->next = &to;
    to.owner = &transform;
    from.next = nullptr;
    from.prev = nullptr;
    transform.SetSceneInternal(old.GetSceneInternal());
    old.SetSceneInternal(nullptr);
}

void RemoveFromSceneRootList(Transform& transform)
{
    if (!transform.GetSceneRootNode().IsLinked())
        return;
    if (gSceneServices.removeRoot != nullptr)
        gSceneServices.removeRoot(transform);
    else
    {
        SceneRootNode& node = transform.GetSceneRootNode();
        if (node.next != nullptr)
            node.next->prev = node.prev;
        if (node.prev != nullptr)
            node.prev->next = node.next;
        node.next = nullptr;
        node.prev = nullptr;
        transform.SetSceneInternal(nullptr);
    }
}

// The fathers whose lists the checks of an open ChildListCheckScope asked
// about: what each list holds, and its length when it was last seen here
// (another length means it was edited by another road; it is read again).
struct TransformChildListIndex
{
    struct Listed
    {
        std::unordered_set<const Transform*> children;
        size_t size = 0;
    };
    std::unordered_map<const Transform*, Listed> fathers;
};
thread_local TransformChildListIndex* tTransformChildListIndex = nullptr;

void AddChildIfMissing(Transform& parent, Transform& child)
{
    Transform::TransformComList& children = parent.GetChildrenInternal();
    if (TransformChildListIndex* index = tTransformChildListIndex)
    {
        TransformChildListIndex::Listed& listed = index->fathers[&parent];
        if (listed.size != children.size())
        {
            listed.children.clear();
            listed.children.insert(children.begin(), children.end());
        }
        if (listed.children.insert(&child).second)
            children.push_back(&child);
        listed.size = children.size();
        return;
    }
    for (Transform* c : children)
    {
        if (c == &child)
            return;
    }
    children.push_back(&child);
}

// Every distinct non-null hierarchy in the list, once.
void AddDistinct(dynamic_array<TransformHierarchy*>& list, TransformHierarchy* h)
{
    if (h == nullptr)
        return;
    for (TransformHierarchy* existing : list)
    {
        if (existing == h)
            return;
    }
    list.push_back(h);
}
} // namespace

// Without memory for the index the checks scan, as outside a scope.
Transform::ChildListCheckScope::ChildListCheckScope() : m_Opened(false)
{
    if (tTransformChildListIndex != nullptr)
        return;
    tTransformChildListIndex = NewWithLabel<TransformChildListIndex>(kMemTempAlloc);
    m_Opened = tTransformChildListIndex != nullptr;
}

Transform::ChildListCheckScope::~ChildListCheckScope()
{
    if (!m_Opened)
        return;
    DeleteWithLabel(tTransformChildListIndex, kMemTempAlloc);
    tTransformChildListIndex = nullptr;
}

void SetTransformSceneServices(const TransformSceneServices& services)
{
    gSceneServices = services;
}

const TransformSceneServices& GetTransformSceneServices()
{
    return gSceneServices;
}

// ---------------------------------------------------------------------------
// Class set-up

void Transform::InitializeClass()
{
    TransformChangeDispatch::Create();
    TransformHierarchyChangeDispatch::Create();
}

void Transform::CleanupClass()
{
    TransformHierarchyChangeDispatch::Destroy();
    TransformChangeDispatch::Destroy();
}

Transform::Transform(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Hierarchy(nullptr), m_NodeIndex(-1), m_Children(label), m_Father(nullptr),
      m_LocalRotation(Quaternionf::identity), m_LocalPosition(0.0f, 0.0f, 0.0f), m_LocalScale(1.0f, 1.0f, 1.0f),
      m_Scene(nullptr)
{
    m_SceneRootNode.owner = this;
}

Transform::~Transform() = default;

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
}

void Transform::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    if (m_Father == nullptr)
        RemoveFromSceneRoots();
    if (m_NodeIndex == 0 && m_Hierarchy != nullptr)
        ReleaseHierarchy();
    // The block outlives this object when an ancestor is destroyed later: it
    // must not keep pointing here.
    if (m_Hierarchy != nullptr && m_NodeIndex >= 0 && m_Hierarchy->transforms[m_NodeIndex] == this)
        m_Hierarchy->transforms[m_NodeIndex] = nullptr;
    m_Hierarchy = nullptr;
}

void Transform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_Hierarchy == nullptr)
        EnsureHierarchy();

    if (mode == kDefaultAwakeFromLoad && m_Hierarchy != nullptr)
    {
        TransformHierarchy& h = *m_Hierarchy;
        SetNodeTRS(h, m_NodeIndex, m_LocalPosition, m_LocalRotation, m_LocalScale);
        MarkSubtreeChanged(h, m_NodeIndex, GetScaleChangeMask(h));
        SendTransformChanged(kChangedByLayout | kScaleChanged | kRotationChanged | kPositionChanged);
    }

    AddToSceneRootsIfNeeded();
}

void Transform::AddToSceneRootsIfNeeded()
{
    // Only a scene's roots are listed: a child (most awakes) asks no scene.
    if (m_SceneRootNode.IsLinked() || m_Father != nullptr || IsPersistent() || gSceneServices.addRoot == nullptr)
        return;
    Scene* scene = gSceneServices.getLoadingScene != nullptr ? gSceneServices.getLoadingScene() : nullptr;
    if (scene == nullptr && gSceneServices.getActiveScene != nullptr)
        scene = gSceneServices.getActiveScene();
    if (scene != nullptr)
        gSceneServices.addRoot(*scene, *this);
}

void Transform::RemoveFromSceneRoots()
{
    RemoveFromSceneRootList(*this);
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();

    ZeroNonFinite(*this, "m_LocalRotation", &m_LocalRotation.x, 4);
    ZeroNonFinite(*this, "m_LocalPosition", &m_LocalPosition.x, 3);
    ZeroNonFinite(*this, "m_LocalScale", &m_LocalScale.x, 3);
    // A position or scale whose square leaves the float range makes every
    // world matrix, bound and distance below it infinite: the bound is the
    // script setters'.
    const StoredValueContract world = StoredValueContract::Between(-ValueLimit::kWorld, ValueLimit::kWorld);
    const float origin[3] = {0, 0, 0};
    const float unit[3] = {1, 1, 1};
    StoredValueCheck::CheckComponents(*this, "m_LocalPosition", &m_LocalPosition.x, 3, world, origin);
    StoredValueCheck::CheckComponents(*this, "m_LocalScale", &m_LocalScale.x, 3, world, unit);

    m_LocalRotation = NormalizeStoredRotation(*this, m_LocalRotation);

    if (m_Father != nullptr)
        AddChildIfMissing(*m_Father, *this);

    // One pass over the list, each entry kept or dropped where it stands and
    // its line logged in list order: a missing child, one with another father,
    // and a child listed more than once (named at its first entry, the later
    // ones dropped). The sorted copy of the children that name this transform
    // tells how often each is listed; its flag marks those already kept.
    dynamic_array<Transform*> listed(kMemTempAlloc);
    for (Transform* child : m_Children)
    {
        if (child != nullptr && child->m_Father == this)
            listed.push_back(child);
    }
    std::sort(listed.begin(), listed.end());
    const bool anyTwice = std::adjacent_find(listed.begin(), listed.end()) != listed.end();
    dynamic_array<UInt8> kept(kMemTempAlloc);
    if (anyTwice)
        kept.resize_initialized(listed.size(), 0);
    size_t count = 0;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorString("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            continue;
        }
        if (child->m_Father != this)
        {
            ErrorString("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            continue;
        }
        if (anyTwice)
        {
            const auto first = std::lower_bound(listed.begin(), listed.end(), child);
            UInt8& seen = kept[static_cast<size_t>(first - listed.begin())];
            if (seen != 0)
                continue;
            seen = 1;
            if (first + 1 != listed.end() && first[1] == child)
                ErrorString(
                    "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links "
                    "from parent",
                    child->GetInstanceID());
        }
        m_Children[count++] = child;
    }
    if (count != m_Children.size())
    {
        m_Children.resize_uninitialized(count);
        if (tTransformChildListIndex != nullptr)
            tTransformChildListIndex->fathers.erase(this);
    }

    // A transform that claimed a game object which already has one (its
    // reference did not load, and the object's own check gave it a new one)
    // is merged by the object when it wakes: a subclass's check still runs
    // after this one.
}

// ---------------------------------------------------------------------------
// Serialization

template <class TransferFunction> void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kIsWriting)
    {
        // The node holds the live values.
        if (m_Hierarchy != nullptr)
            CopyNodeToSerializedFields();
    }

    transfer.Transfer(static_cast<SerializedQuaternionf&>(m_LocalRotation), "m_LocalRotation");
    transfer.Transfer(static_cast<SerializedVector3f&>(m_LocalPosition), "m_LocalPosition", kVectorBodyMetaFlags);
    transfer.Transfer(static_cast<SerializedVector3f&>(m_LocalScale), "m_LocalScale", kVectorBodyMetaFlags);

    if ((transfer.GetFlags() & kIgnoreOwnerReference) != 0)
        return;

    dynamic_array<PPtr<Transform>> children(kMemTempAlloc);
    children.resize_uninitialized(m_Children.size());
    for (size_t i = 0; i < m_Children.size(); ++i)
        children[i] = PPtr<Transform>(m_Children[i]);
    PPtr<Transform> father(m_Father);
    const InstanceID currentFather = father.GetInstanceID();

    transfer.Transfer(children, "m_Children", kChildrenMetaFlags);
    transfer.Transfer(father, "m_Father", kFatherMetaFlags);

    constexpr bool kRemapping = std::is_same_v<TransferFunction, PPtrRemapTransfer>;
    if constexpr (TransferFunction::kIsReading || kRemapping)
    {
        bool writeBack = true;
        if constexpr (kRemapping)
            writeBack = transfer.IsWriteBack();
        if (writeBack)
        {
            const SInt32 flags = kRemapping ? SInt32(kTransferNone) : transfer.GetFlags();
            // Entries whose reference did not change keep their object.
            dynamic_array<Transform*> resolved(GetMemoryLabel());
            resolved.resize_initialized(children.size(), nullptr);
            for (size_t i = 0; i < children.size(); ++i)
            {
                const InstanceID id = children[i].GetInstanceID();
                if (i < m_Children.size() && m_Children[i] != nullptr && m_Children[i]->GetInstanceID() == id)
                    resolved[i] = m_Children[i];
                else
                    resolved[i] = ResolveStoredReference<Transform>(id, flags);
            }
            m_Children.swap(resolved);
            if (father.GetInstanceID() != currentFather)
                m_Father = ResolveStoredReference<Transform>(father.GetInstanceID(), flags);
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Transform)

// ---------------------------------------------------------------------------
// Hierarchy storage

void ReleaseTransformHierarchyStorage(TransformHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
        return;
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        dispatch->RemoveHierarchyFromQueue(*hierarchy);
    hierarchy->queueIndex = -1;
    FreeTransformHierarchy(hierarchy);
}

void RebuildTransformHierarchy(Transform& root)
{
    TransformHierarchy* old = root.GetHierarchy();
    TransformHierarchy* h = BuildHierarchyForTree(root);
    if (h == nullptr)
        return;
    if (old != nullptr && old != h)
        ReleaseTransformHierarchyStorage(old);
    // Changes recorded in the old block must still reach their systems.
    QueueForDispatch(*h);
    DispatchHierarchyChange(*h, 0, TransformHierarchyChangeDispatch::kHierarchyCreated);
}

namespace
{
// Damaged data can link fathers in a ring, which no walk to the root would
// leave. Finds one (two cursors at different speeds) and cuts it at the
// transform where they meet. True when a ring was cut.
bool CutFatherRing(Transform& start)
{
    Transform* slow = &start;
    Transform* fast = &start;
    while (fast->GetParent() != nullptr && fast->GetParent()->GetParent() != nullptr)
    {
        slow = slow->GetParent();
        fast = fast->GetParent()->GetParent();
        if (slow != fast)
            continue;
        Transform* father = slow->GetParent();
        Transform::TransformComList& siblings = father->GetChildrenInternal();
        for (size_t i = siblings.size(); i-- > 0;)
        {
            if (siblings[i] == slow)
                siblings.erase(siblings.begin() + i);
        }
        slow->SetParentInternal(nullptr);
        ErrorString("Transform parents form a loop; the loop was cut", slow->GetInstanceID());
        return true;
    }
    return false;
}
} // namespace

void Transform::EnsureHierarchy()
{
    if (m_Hierarchy != nullptr)
        return;
    CutFatherRing(*this);
    RebuildTransformHierarchy(GetRoot());
}

UInt32 Transform::GetHierarchyCapacity() const
{
    const_cast<Transform*>(this)->EnsureHierarchy();
    return m_Hierarchy != nullptr ? m_Hierarchy->capacity : 0;
}

UInt32 Transform::GetHierarchyCount() const
{
    const_cast<Transform*>(this)->EnsureHierarchy();
    return m_Hierarchy != nullptr ? m_Hierarchy->GetCount() : 0;
}

void Transform::SetHierarchyCapacity(UInt32 n)
{
    EnsureHierarchy();
    TransformHierarchy* old = m_Hierarchy;
    if (old == nullptr || n == old->capacity)
        return;
    if (n < old->GetCount())
    {
        ErrorString("Transform hierarchy capacity below the transform count", GetInstanceID());
        return;
    }
    TransformHierarchy* h = CreateCompactedTransformHierarchy(*old, n);
    if (h == nullptr)
        return;
    const UInt32 count = h->GetCount();
    for (UInt32 k = 0; k < count; ++k)
        h->transforms[k]->SetHierarchyAndIndex(h, SInt32(k));
    ReleaseTransformHierarchyStorage(old);
    QueueForDispatch(*h);
    DispatchHierarchyChange(*h, 0, TransformHierarchyChangeDispatch::kHierarchyCreated);
}

void Transform::EnsureHierarchyCapacity(UInt32 n)
{
    EnsureHierarchy();
    if (m_Hierarchy == nullptr)
        return;
    const UInt32 needed = m_Hierarchy->GetCount() + n;
    if (needed > m_Hierarchy->capacity)
        SetHierarchyCapacity(2 * needed);
}

SInt32 Transform::GetLastDescendantIndex() const
{
    const Transform* t = this;
    while (!t->m_Children.empty())
        t = t->m_Children.back();
    return t->m_NodeIndex;
}

void Transform::CopyNodeToSerializedFields()
{
    if (m_Hierarchy == nullptr)
        return;
    const NodeTRS& node = m_Hierarchy->localTransforms[m_NodeIndex];
    m_LocalPosition = node.t;
    m_LocalRotation = node.q;
    m_LocalScale = node.s;
}

void Transform::ReleaseHierarchy()
{
    TransformHierarchy* h = m_Hierarchy;
    if (h == nullptr)
        return;
    SInt32 k = 0;
    for (UInt32 n = h->GetCount(); n > 0 && k != -1; --n, k = h->nextIndices[k])
    {
        Transform* owner = h->transforms[k];
        if (owner == nullptr)
            continue;
        owner->CopyNodeToSerializedFields();
        owner->SetHierarchyAndIndex(nullptr, -1);
    }
    m_Hierarchy = nullptr;
    ReleaseTransformHierarchyStorage(h);
}

void TransformHierarchy::RebindCopiedNodes(Transform* const* sourceTransforms, const SInt32* slotMap, SInt32 index)
{
    SInt32 k = index;
    for (UInt32 n = deepChildCount[index]; n > 0 && k != -1; --n, k = nextIndices[k])
    {
        Transform* owner = transforms[k];
        if (owner == nullptr)
            continue;
        owner->SetHierarchyAndIndex(this, k);
        const SInt32 parent = parentIndices[k];
        owner->SetParentInternal(parent == -1 ? nullptr : transforms[parent]);
        Transform::TransformComList& children = owner->GetChildrenInternal();
        children.clear();
        const Transform* source = sourceTransforms[k];
        if (source == nullptr)
            continue;
        for (const Transform* sourceChild : source->GetChildrenInternal())
            children.push_back(transforms[slotMap[sourceChild->GetNodeIndex()]]);
    }
}

// ---------------------------------------------------------------------------
// Local values and world queries

namespace
{
TransformAccess EnsuredAccess(const Transform& transform)
{
    const_cast<Transform&>(transform).EnsureHierarchy();
    return transform.GetTransformAccess();
}
} // namespace

Vector3f Transform::GetLocalPosition() const
{
    const TransformAccess a = EnsuredAccess(*this);
    return a.hierarchy->localTransforms[a.index].t;
}

Quaternionf Transform::GetLocalRotation() const
{
    const TransformAccess a = EnsuredAccess(*this);
    return a.hierarchy->localTransforms[a.index].q;
}

Vector3f Transform::GetLocalScale() const
{
    const TransformAccess a = EnsuredAccess(*this);
    return a.hierarchy->localTransforms[a.index].s;
}

Vector3f Transform::GetPosition() const
{
    return GetWorldPosition(EnsuredAccess(*this));
}

Quaternionf Transform::GetRotation() const
{
    return GetWorldRotation(EnsuredAccess(*this));
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    GetWorldPositionAndRotation(EnsuredAccess(*this), position, rotation);
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f m;
    return ::GetLocalToWorldMatrix(EnsuredAccess(*this), m);
}

Matrix4x4f& Transform::GetLocalToWorldMatrix(Matrix4x4f& out) const
{
    return ::GetLocalToWorldMatrix(EnsuredAccess(*this), out);
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f m;
    return ::GetWorldToLocalMatrix(EnsuredAccess(*this), m);
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Matrix4x4f m;
    return ::GetLocalToWorldMatrixNoScale(EnsuredAccess(*this), m);
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Matrix4x4f m;
    return ::GetWorldToLocalMatrixNoScale(EnsuredAccess(*this), m);
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    return ::TransformPoint(EnsuredAccess(*this), point);
}

Vector3f Transform::TransformVector(const Vector3f& vector) const
{
    return ::TransformVector(EnsuredAccess(*this), vector);
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return ::TransformDirection(EnsuredAccess(*this), direction);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    return ::InverseTransformPoint(EnsuredAccess(*this), point);
}

Vector3f Transform::InverseTransformVector(const Vector3f& vector) const
{
    return ::InverseTransformVector(EnsuredAccess(*this), vector);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return ::InverseTransformDirection(EnsuredAccess(*this), direction);
}

Vector3f Transform::GetWorldScaleLossy() const
{
    return ::GetWorldScaleLossy(EnsuredAccess(*this));
}

Matrix3x3f Transform::GetWorldScaleMatrix() const
{
    return ::GetWorldScaleMatrix(EnsuredAccess(*this));
}

UInt32 Transform::GetWorldTransformType() const
{
    return ::GetWorldTransformType(EnsuredAccess(*this));
}

Transform& Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_Father != nullptr)
        t = t->m_Father;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
    {
        if (t == &other)
            return true;
    }
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

Scene* Transform::GetScene() const
{
    const Transform* t = this;
    while (t->m_Father != nullptr && !t->m_SceneRootNode.IsLinked())
        t = t->m_Father;
    return t->m_Scene;
}

// ---------------------------------------------------------------------------
// Change dispatch

bool Transform::GetHasChanged() const
{
    const TransformAccess a = EnsuredAccess(*this);
    return (a.hierarchy->systemChanged[a.index] & GetHasChangedMask()) != 0;
}

void Transform::SetHasChanged(bool changed)
{
    EnsureHierarchy();
    const UInt32 mask = GetHasChangedMask();
    if (changed)
    {
        m_Hierarchy->systemChanged[m_NodeIndex] |= mask;
        m_Hierarchy->combinedSystemChanged |= mask;
    }
    else
        m_Hierarchy->systemChanged[m_NodeIndex] &= ~mask;
}

void Transform::SendTransformChanged(int flags)
{
    EnsureHierarchy();
    TransformHierarchy& h = *m_Hierarchy;
    // Most subtrees have no listener: then there is nothing to collect or send.
    if (ClearTransformChangedWithoutListeners(h, m_NodeIndex))
    {
        QueueForDispatch(h);
        return;
    }
    TransformTempArray<TransformChangedMessage> records(h.deepChildCount[m_NodeIndex]);
    const size_t count = CollectTransformChangedMessages(h, m_NodeIndex, flags, records.data());
    // The walk is over before the first receiver runs: receivers may change
    // transforms, and may destroy later receivers, so each one is looked up
    // again by its id before it is called.
    TransformTempArray<InstanceID> ids(count);
    for (size_t i = 0; i < count; ++i)
        ids[i] = records[i].transform->GetInstanceID();
    for (size_t i = 0; i < count; ++i)
    {
        if (i != 0 && FindObjectFromInstanceID(ids[i], kFindObjectDontLoad) != records[i].transform)
            continue;
        GameObject* owner = records[i].transform->GetGameObjectPtr();
        if (owner != nullptr)
            owner->SendMessage(kOnTransformChanged, records[i].flags, GetPlainTypeRecord(kPlainTypeInt));
    }
    // A receiver may have moved this node to another block.
    if (m_Hierarchy != nullptr)
        QueueForDispatch(*m_Hierarchy);
}

void Transform::SendPendingTransformChanged(int extraFlags)
{
    EnsureHierarchy();
    QueueForDispatch(*m_Hierarchy);
    TransformHierarchy* h = m_Hierarchy;
    SInt32 k = m_NodeIndex;
    UInt32 left = h->deepChildCount[m_NodeIndex];
    while (left > 0 && k != -1)
    {
        const UInt8 pending = h->pendingChangeFlags[k];
        if (pending == 0)
        {
            k = h->nextIndices[k];
            --left;
            continue;
        }
        // The node's subtree is delivered by this send: skip it.
        UInt32 skip = h->deepChildCount[k];
        SInt32 next = k;
        for (UInt32 i = 0; i < skip && next != -1; ++i)
            next = h->nextIndices[next];
        skip = skip < left ? skip : left;
        Transform* receiver = h->transforms[k];
        if (receiver != nullptr)
            receiver->SendTransformChanged((extraFlags & kPendingExtraFlagsMask) | pending);
        // A receiver that restructured the tree moved this node elsewhere.
        if (m_Hierarchy != h)
            return;
        k = next;
        left -= skip;
    }
}

UInt32 Transform::GetMessageMask()
{
    return OwnerHandlesTransformChanged(*this) ? GetTransformChangedMaskBit() : 0;
}

UInt32 Transform::GetMessageMaskAddedBy(Dazaz::Component& added) const
{
    const UInt32 bit = GetTransformChangedMaskBit();
    const ComponentPair pair{static_cast<SInt32>(added.GetRuntimeTypeIndex()), &added};
    return bit != 0 && GameObject::ComponentHandlesMessage(pair, kOnTransformChanged) ? bit : 0;
}

void Transform::OnMessageMaskChanged(UInt32 mask)
{
    if (m_Hierarchy == nullptr)
        return;
    const UInt32 bit = GetTransformChangedMaskBit();
    m_Hierarchy->SetMessageListener(m_NodeIndex, bit != 0 && (mask & bit) != 0);
}

// ---------------------------------------------------------------------------
// Merge and replace

void ReplaceTransformInHierarchy(Transform& oldTransform, Transform& newTransform)
{
    if (&oldTransform == &newTransform)
        return;
    // The new component starts from the old one's values.
    oldTransform.CopyNodeToSerializedFields();
    newTransform.SetSerializedLocalTRS(oldTransform.GetSerializedLocalPosition(),
                                       oldTransform.GetSerializedLocalRotation(),
                                       oldTransform.GetSerializedLocalScale());
    if (UI::RectTransform* rect = dynamic_cast<UI::RectTransform*>(&newTransform))
    {
        const Vector3f& position = oldTransform.GetSerializedLocalPosition();
        rect->SetAnchoredPositionWithoutNotification(Vector2f(position.x, position.y));
    }

    // A hierarchy of the new component's own (it was a root) goes away.
    if (newTransform.GetHierarchy() != nullptr && newTransform.GetHierarchy() != oldTransform.GetHierarchy())
    {
        if (newTransform.GetNodeIndex() == 0 && newTransform.GetParent() == nullptr)
            newTransform.ReleaseHierarchy();
        newTransform.SetHierarchyAndIndex(nullptr, -1);
    }

    // Parent link.
    Transform* father = oldTransform.GetParent();
    newTransform.SetParentInternal(father);
    if (father != nullptr)
    {
        for (Transform*& child : father->GetChildrenInternal())
        {
            if (child == &oldTransform)
                child = &newTransform;
        }
    }
    oldTransform.SetParentInternal(nullptr);

    // Children.
    Transform::TransformComList& newChildren = newTransform.GetChildrenInternal();
    newChildren.clear();
    for (Transform* child : oldTransform.GetChildrenInternal())
    {
        newChildren.push_back(child);
        if (child != nullptr)
            child->SetParentInternal(&newTransform);
    }
    oldTransform.GetChildrenInternal().clear();

    // Scene place.
    TakeOverSceneRootLink(oldTransform, newTransform);

    // Node.
    if (TransformHierarchy* h = oldTransform.GetHierarchy())
    {
        const SInt32 index = oldTransform.GetNodeIndex();
        h->transforms[index] = &newTransform;
        newTransform.SetHierarchyAndIndex(h, index);
        oldTransform.SetHierarchyAndIndex(nullptr, -1);
    }
}

void MergeTransformInto(Transform& source, Transform& target, bool copyLocalTRS)
{
    if (&source == &target)
        return;
    source.EnsureHierarchy();
    target.EnsureHierarchy();
    const Vector3f sourcePosition = source.GetLocalPosition();
    const Quaternionf sourceRotation = source.GetLocalRotation();
    const Vector3f sourceScale = source.GetLocalScale();

    // The blocks of both trees are rebuilt from below.
    dynamic_array<TransformHierarchy*> oldBlocks(kMemTempAlloc);
    AddDistinct(oldBlocks, source.GetHierarchy());
    AddDistinct(oldBlocks, target.GetHierarchy());
    Transform* sourceRoot = &source.GetRoot();
    Transform* targetRoot = &target.GetRoot();

    // Scene place.
    if (source.GetSceneRootNode().IsLinked())
    {
        if (target.GetParent() != nullptr)
            RemoveFromSceneRootList(source);
        else if (!target.GetSceneRootNode().IsLinked())
            TakeOverSceneRootLink(source, target);
        else if (target.GetSceneInternal() != source.GetSceneInternal())
        {
            RemoveFromSceneRootList(target);
            TakeOverSceneRootLink(source, target);
        }
        else
            RemoveFromSceneRootList(source);
    }

    // Parent link.
    if (Transform* father = source.GetParent())
    {
        Transform::TransformComList& siblings = father->GetChildrenInternal();
        if (target.GetParent() == nullptr && !target.IsChildOf(source) && !father->IsChildOf(target))
        {
            for (Transform*& child : siblings)
            {
                if (child == &source)
                    child = &target;
            }
            target.SetParentInternal(father);
            RemoveFromSceneRootList(target);
        }
        else
        {
            for (size_t i = 0; i < siblings.size(); ++i)
            {
                if (siblings[i] == &source)
                {
                    siblings.erase(siblings.begin() + i);
                    break;
                }
            }
        }
        source.SetParentInternal(nullptr);
    }

    // Children.
    for (Transform* child : source.GetChildrenInternal())
    {
        if (child == nullptr || child == &target || child->GetParent() == &target)
            continue;
        child->SetParentInternal(&target);
        AddChildIfMissing(target, *child);
    }
    source.GetChildrenInternal().clear();

    // Damaged data can name the source as a father without listing the child
    // (the child's own check, which would list it, may not have run yet).
    // Those fathers would dangle once the source is deleted: the children
    // move to the target as well, or become roots where that would close a
    // ring. Merges only happen to damaged data, so the scan is rare.
    dynamic_array<Object*> transforms(kMemTempAlloc);
    Object::FindAllDerivedObjects(Transform::GetClassTypeRecord(), transforms, false);
    for (Object* object : transforms)
    {
        Transform* stray = static_cast<Transform*>(object);
        // Nor may any list keep the source once it is deleted.
        Transform::TransformComList& listed = stray->GetChildrenInternal();
        listed.erase(std::remove(listed.begin(), listed.end(), &source), listed.end());
        if (stray->GetParent() != &source)
            continue;
        if (stray == &target || target.IsChildOf(*stray))
        {
            stray->SetParentInternal(nullptr);
            continue;
        }
        stray->SetParentInternal(&target);
        AddChildIfMissing(target, *stray);
    }

    // Rebuild every tree that lost or gained nodes, reading the old blocks.
    dynamic_array<TransformHierarchy*> newBlocks(kMemTempAlloc);
    Transform* roots[3] = {&target.GetRoot(), sourceRoot, targetRoot};
    for (Transform* root : roots)
    {
        if (root == &source || root->GetParent() != nullptr)
            continue;
        bool done = false;
        for (TransformHierarchy* h : newBlocks)
            done |= root->GetHierarchy() == h;
        if (done)
            continue;
        TransformHierarchy* h = BuildHierarchyForTree(*root);
        if (h != nullptr)
            newBlocks.push_back(h);
    }
    // The source is left alone, with its values in its serialized fields.
    source.SetSerializedLocalTRS(sourcePosition, sourceRotation, sourceScale);
    source.SetHierarchyAndIndex(nullptr, -1);
    for (TransformHierarchy* h : oldBlocks)
        ReleaseTransformHierarchyStorage(h);
    for (TransformHierarchy* h : newBlocks)
    {
        QueueForDispatch(*h);
        DispatchHierarchyChange(*h, 0, TransformHierarchyChangeDispatch::kHierarchyCreated);
    }

    if (copyLocalTRS && target.GetHierarchy() != nullptr)
    {
        SetNodeTRS(*target.GetHierarchy(), target.GetNodeIndex(), sourcePosition, sourceRotation, sourceScale);
        target.SetSerializedLocalTRS(sourcePosition, sourceRotation, sourceScale);
        if (UI::RectTransform* rect = dynamic_cast<UI::RectTransform*>(&target))
            rect->SetAnchoredPositionWithoutNotification(Vector2f(sourcePosition.x, sourcePosition.y));
    }
}
