/*
 * Moves transforms between parents, reorders siblings, detaches a transform on destruction and
 * resolves slash-separated paths. Each tree exists twice: as m_Father and m_Children links between
 * Transform objects, and as runs of slots in a TransformHierarchy, where a subtree lies in
 * depth-first order along nextIndices. The editing methods change the links first and then move
 * the matching run, so both orders agree. Change systems and game objects are notified afterwards,
 * except for the before-change message and the subtree-destroyed dispatch, which need the old
 * state. Path lookup reads only the links and the lists of active game objects.
 */
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyEditing.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/core/log/LogMessage.h"

namespace
{
// SetParent refuses while either parent has one of these bits set.
const UInt32 kAnyActivationBits = GameObject::kActivatingChildren | GameObject::kActivatingComponents |
                                  GameObject::kDeactivatingChildren | GameObject::kDeactivatingComponents;

void DispatchSubtree(TransformHierarchy& h, SInt32 index, UInt32 kinds)
{
    if (TransformHierarchyChangeDispatch* dispatch = TransformHierarchyChangeDispatch::Get())
        dispatch->DispatchSelfAndAllChildren(h, index, kinds);
}

// A null transform, or one without a hierarchy, is skipped, so callers can pass an absent old or
// new parent unchecked.
void DispatchParentChain(Transform* transform, UInt32 kinds)
{
    if (transform == nullptr || transform->GetHierarchy() == nullptr)
        return;
    if (TransformHierarchyChangeDispatch* dispatch = TransformHierarchyChangeDispatch::Get())
        dispatch->DispatchSelfAndParents(*transform->GetHierarchy(), transform->GetNodeIndex(), kinds);
}

void QueueForChangeDispatch(TransformHierarchy& h)
{
    if (TransformChangeDispatch* dispatch = TransformChangeDispatch::Get())
        dispatch->QueueHierarchy(h);
}

void SendToGameObject(Transform* transform, const MessageIdentifier& message)
{
    if (transform == nullptr)
        return;
    if (GameObject* go = transform->GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessageAny(message, data);
    }
}

// Puts a parent before its children. The recursion goes as deep as the tree.
void CollectSubtree(Transform& transform, dynamic_array<Transform*>& out)
{
    out.push_back(&transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectSubtree(transform.GetChild(i), out);
}

// Sends a message to the game objects of transform and of all its
// descendants, pre-order. The receivers are collected first so that
// handlers changing the tree do not disturb the walk.
void SendToSubtreeGameObjects(Transform& transform, const MessageIdentifier& message)
{
    dynamic_array<Transform*> receivers(kMemTempAlloc);
    CollectSubtree(transform, receivers);
    for (Transform* t : receivers)
        SendToGameObject(t, message);
}

// The last transform of transform's subtree in depth-first order.
Transform& LastDescendant(Transform& transform)
{
    // Following the last child at each step ends on the subtree's final slot. With children A and
    // B, where B has one child C, the result is C; a leaf returns itself. Callers use it as the
    // slot after which a run is inserted.
    Transform* t = &transform;
    while (t->GetChildrenCount() > 0)
        t = &t->GetChild(t->GetChildrenCount() - 1);
    return *t;
}

int IndexInList(const Transform::TransformComList& list, const Transform* transform)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == transform)
            return int(i);
    }
    return -1;
}

// Points the owners of the count nodes of the run starting at first to their
// new slots.
void RebindRun(TransformHierarchy& h, SInt32 first)
{
    // deepChildCount includes the node itself, so a leaf has 1 and is still rebound. The walk also
    // stops at -1, the end of the chain, and slots without an owner are passed over.
    SInt32 k = first;
    for (UInt32 n = h.deepChildCount[first]; n != 0 && k != -1; --n, k = h.nextIndices[k])
    {
        if (Transform* owner = h.transforms[k])
            owner->SetHierarchyAndIndex(&h, k);
    }
}

// The component is not terminated at length, hence the extra test of name[length]. For "Arm/Hand"
// with length 3, "Arm" matches, while "Armor" passes strncmp but has 'o' at index 3. A shorter
// name already differs in strncmp, so name[length] is not read beyond its end.
bool NamesEqual(const char* name, const char* component, size_t length)
{
    return name != nullptr && strncmp(name, component, length) == 0 && name[length] == '\0';
}

// Nesting of Transform::Find across its recursion and GameObject::Find.
int s_FindNesting = 0;
// Bounds the stack depth: a Find nested deeper than this returns null, the same result as a path
// that does not exist.
const int kMaxFindNesting = 2000;

// The destructor lowers the count on every return path of Find.
struct FindNestingScope
{
    FindNestingScope() { ++s_FindNesting; }
    ~FindNestingScope() { --s_FindNesting; }
};
} // namespace

// Runs in a fixed order: refusals, before-message, hierarchies and capacity, links, slots, pose,
// notifications, scene roots. Asking for the current parent succeeds without any message. When
// false is returned, the parent and child links are as they were before the call, though
// hierarchies may have been built or grown.
bool Transform::SetParent(Transform* newParent, bool keepWorldPose)
{
    if (newParent == m_Father)
        return true;

    GameObject* go = GetGameObjectPtr();
    GameObject* newGo = newParent != nullptr ? newParent->GetGameObjectPtr() : nullptr;
    if ((go != nullptr && go->IsDestroying()) || (newGo != nullptr && newGo->IsDestroying()))
        return false;
    GameObject* oldGo = m_Father != nullptr ? m_Father->GetGameObjectPtr() : nullptr;
    // The move edits the child lists of both parents, so both must be outside an activation pass.
    if ((oldGo != nullptr && (oldGo->GetActivationState() & kAnyActivationBits) != 0) ||
        (newGo != nullptr && (newGo->GetActivationState() & kAnyActivationBits) != 0))
    {
        ErrorString("Cannot change GameObject hierarchy while activating or deactivating the parent.", GetInstanceID());
        return false;
    }
    // Meeting this on the way up means newParent is the transform itself or one of its
    // descendants, and linking them would close a cycle.
    for (Transform* t = newParent; t != nullptr; t = t->m_Father)
    {
        if (t == this)
            return false;
    }

    // Sent after the refusals and before any link changes, so handlers still see the old parent.
    SendToSubtreeGameObjects(*this, kOnBeforeTransformParentChanged);

    if (m_Hierarchy == nullptr)
        EnsureHierarchy();
    if (newParent != nullptr && newParent->m_Hierarchy == nullptr)
        newParent->EnsureHierarchy();
    if (m_Hierarchy == nullptr || (newParent != nullptr && newParent->m_Hierarchy == nullptr))
        return false;

    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldScale;
    // Must be read now: the pose is composed from the old ancestors, which are out of reach once
    // the slots have moved.
    if (keepWorldPose)
    {
        GetWorldPositionAndRotation(GetTransformAccess(), worldPosition, worldRotation);
        worldScale = ::GetWorldScaleMatrix(GetTransformAccess());
    }
    // A rectangle keeps its size and world position across the move.
    UI::RectTransform* const rect = dynamic_cast<UI::RectTransform*>(this);
    UI::RectTransform::ReparentState rectState{};
    if (rect != nullptr)
        rectState = rect->SaveForReparent();

    Transform* const oldFather = m_Father;
    // Number of slots that move, the node included.
    const UInt32 size = m_Hierarchy->deepChildCount[m_NodeIndex];
    // Growing the destination first: when it cannot grow, nothing has changed yet.
    if (newParent != nullptr && (oldFather == nullptr || oldFather->m_Hierarchy != newParent->m_Hierarchy))
    {
        const UInt32 needed = size + newParent->m_Hierarchy->GetCount();
        if (needed > newParent->m_Hierarchy->capacity)
            newParent->SetHierarchyCapacity(2 * needed);
        if (needed > newParent->m_Hierarchy->capacity)
        {
            ErrorString("Transform: the new parent's hierarchy could not grow", GetInstanceID());
            return false;
        }
    }

    // The position is kept so that restoreLinks can put the child back in the same place among its
    // siblings.
    int oldSiblingIndex = -1;
    if (oldFather != nullptr)
    {
        oldSiblingIndex = IndexInList(oldFather->m_Children, this);
        if (oldSiblingIndex >= 0)
            oldFather->m_Children.erase(oldFather->m_Children.begin() + oldSiblingIndex);
    }
    SInt32 after = -1;
    if (newParent != nullptr)
    {
        // Taken after the erase above and before the push_back below, because this must not be
        // found as its own predecessor. If newParent is the grandparent and this was its last
        // descendant, the erase makes the search end on the old parent or an earlier sibling's
        // subtree.
        after = LastDescendant(*newParent).m_NodeIndex;
        newParent->m_Children.push_back(this);
    }
    m_Father = newParent;

    // Out of memory while moving: put the links back as they were.
    auto restoreLinks = [&]()
    {
        // Takes off exactly this, which was pushed last.
        if (newParent != nullptr)
            newParent->m_Children.pop_back();
        m_Father = oldFather;
        if (oldSiblingIndex >= 0)
            oldFather->m_Children.insert(oldFather->m_Children.begin() + oldSiblingIndex, this);
        return false;
    };

    TransformHierarchy* const oldHierarchy = m_Hierarchy;
    UInt32 kind = TransformHierarchyChangeDispatch::kMovedToOtherHierarchy;
    // Without an old parent this is the root in slot 0, and newParent cannot be null, since null
    // to null returned at the top.
    if (oldFather == nullptr)
    {
        // A whole hierarchy joins another one.
        TransformHierarchy& destination = *newParent->m_Hierarchy;
        const SInt32 slot = MoveSubtreeToHierarchy(*oldHierarchy, 0, destination, newParent->m_NodeIndex, after, false);
        if (slot < 0)
            return restoreLinks();
        // Owners are pointed at the destination before the old storage is released, so none is
        // left referring to it.
        RebindRun(destination, slot);
        ReleaseTransformHierarchyStorage(oldHierarchy);
    }
    else if (newParent != nullptr && oldHierarchy == newParent->m_Hierarchy)
    {
        MoveSubtreeWithinHierarchy(*oldHierarchy, m_NodeIndex, newParent->m_NodeIndex, after);
        kind = TransformHierarchyChangeDispatch::kMovedInHierarchy;
    }
    else if (newParent != nullptr)
    {
        TransformHierarchy& destination = *newParent->m_Hierarchy;
        const SInt32 slot =
            MoveSubtreeToHierarchy(*oldHierarchy, m_NodeIndex, destination, newParent->m_NodeIndex, after, true);
        if (slot < 0)
            return restoreLinks();
        RebindRun(destination, slot);
    }
    else
    {
        // The detached node becomes the root of its own hierarchy, hence the rebinding from slot
        // 0.
        TransformHierarchy* created = DetachSubtreeToNewHierarchy(*oldHierarchy, m_NodeIndex);
        if (created == nullptr)
            return restoreLinks();
        RebindRun(*created, 0);
    }

    // Read again from the member: RebindRun may have changed it, and the old hierarchy may already
    // be released.
    TransformHierarchy& h = *m_Hierarchy;
    MarkSubtreeChanged(h, m_NodeIndex, GetScaleChangeMask(h));
    if (keepWorldPose)
    {
        // The local values that give the saved pose depend on the new ancestors, so this has to
        // follow the move. Without keepWorldPose the local values stay and the object may shift in
        // the world.
        SetNodeWorldPose(GetTransformAccess(), worldPosition, worldRotation, worldScale);
        if (rect != nullptr)
            rect->RestoreAfterReparent(rectState, true);
    }
    QueueForChangeDispatch(h);

    // The moved subtree is told how it moved; the chains above both parents only learn that
    // children changed.
    DispatchSubtree(h, m_NodeIndex, kind);
    DispatchParentChain(oldFather, TransformHierarchyChangeDispatch::kChildrenChanged);
    DispatchParentChain(newParent, TransformHierarchyChangeDispatch::kChildrenChanged);

    SendTransformChanged(kParentChanged | kPositionChanged | kRotationChanged | kScaleChanged);
    if (GameObject* owner = GetGameObjectPtr())
        owner->RefreshActivation();
    SendToSubtreeGameObjects(*this, kOnTransformParentChanged);

    SendToGameObject(oldFather, kOnTransformChildrenChanged);
    SendToGameObject(newParent, kOnTransformChildrenChanged);

    // The scene's root list follows the parent: a former root leaves it, and a new root joins the
    // old parent's scene, or the active scene when that parent has none. Persistent transforms are
    // not added.
    if (oldFather == nullptr)
        RemoveFromSceneRoots();
    else if (newParent == nullptr)
    {
        const TransformSceneServices& services = GetTransformSceneServices();
        Scene* scene = oldFather->GetScene();
        if (scene == nullptr && services.getActiveScene != nullptr)
            scene = services.getActiveScene();
        if (scene != nullptr && !IsPersistent() && services.addRoot != nullptr)
            services.addRoot(*scene, *this);
    }
    return true;
}

// Does nothing for a root or when the transform already stands at index. With notify false the
// order changes without any message.
void Transform::SetSiblingIndex(int index, bool notify)
{
    if (m_Father == nullptr)
        return;
    TransformComList& siblings = m_Father->m_Children;
    const UInt32 count = UInt32(siblings.size());
    if (UInt32(index) < count && siblings[index] == this)
        return;
    const int current = IndexInList(siblings, this);
    if (current < 0)
        return;
    // Read as unsigned, a negative index is past the end: it goes last.
    const UInt32 target = UInt32(index) > count - 1 ? count - 1 : UInt32(index);
    // The target is the index in the finished list. Moving A to 2 in [A, B, C, D] leaves [B, C, D]
    // after the erase and [B, C, A, D] after the insert.
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, this);

    if (m_Hierarchy != nullptr && m_Father->m_Hierarchy == m_Hierarchy)
    {
        // Uses the reordered list. A first child's run follows the parent's slot directly; a later
        // one follows the last node below the sibling before it, which keeps the slots
        // depth-first.
        const SInt32 after = target == 0 ? m_Father->m_NodeIndex : LastDescendant(*siblings[target - 1]).m_NodeIndex;
        MoveSubtreeWithinHierarchy(*m_Hierarchy, m_NodeIndex, m_Father->m_NodeIndex, after);
    }

    if (notify)
    {
        DispatchParentChain(m_Father, TransformHierarchyChangeDispatch::kChildrenChanged);
        if (m_Hierarchy != nullptr)
            SendTransformChanged(kSiblingOrderChanged);
        SendToGameObject(m_Father, kOnTransformChildrenChanged);
    }
}

// A root reports 0, the same as a first child.
int Transform::GetSiblingIndex() const
{
    if (m_Father == nullptr)
        return 0;
    const int index = IndexInList(m_Father->m_Children, this);
    return index < 0 ? 0 : index;
}

void Transform::RemoveFromParentOnDestroy()
{
    // Dispatched first, while the subtree is still linked and can be walked. For a root this is
    // the only step.
    if (m_Hierarchy != nullptr)
        DispatchSubtree(*m_Hierarchy, m_NodeIndex, TransformHierarchyChangeDispatch::kSubtreeDestroyed);
    if (m_Father == nullptr)
        return;
    const int index = IndexInList(m_Father->m_Children, this);
    if (index >= 0)
        m_Father->m_Children.erase(m_Father->m_Children.begin() + index);
    if (m_Hierarchy != nullptr && m_Hierarchy == m_Father->m_Hierarchy)
    {
        TransformHierarchy& h = *m_Hierarchy;
        // The end and size of the run are read before UnlinkRun changes the links they are derived
        // from. The run goes to the free chain last, once nothing in the tree leads to it.
        const SInt32 last = GetLastSubtreeSlot(h, m_NodeIndex);
        const SInt32 size = SInt32(h.deepChildCount[m_NodeIndex]);
        UnlinkRun(h, m_NodeIndex, last);
        h.AddToDeepChildCount(m_Father->m_NodeIndex, -size);
        ReturnRunToFreeChain(h, m_NodeIndex, last);
    }
    DispatchParentChain(m_Father, TransformHierarchyChangeDispatch::kChildrenChanged);
    SendToGameObject(m_Father, kOnTransformChildrenChanged);
}

// Resolves one path component per call and recurses for the rest. An empty rest returns the
// transform itself, so "Arm/" finds the same child as "Arm". activeOnly filters only the direct
// children of this call, because the recursion passes false.
Transform* Transform::Find(const char* path, bool activeOnly)
{
    FindNestingScope scope;
    if (s_FindNesting > kMaxFindNesting)
        return nullptr;
    if (path == nullptr || *path == '\0')
        return this;

    const char* slash = strchr(path, '/');
    const size_t length = slash != nullptr ? size_t(slash - path) : strlen(path);
    // The length test keeps names that merely start with two dots, such as "..a", as ordinary
    // names.
    if (length == 2 && path[0] == '.' && path[1] == '.')
    {
        if (slash == nullptr)
            return m_Father;
        return m_Father != nullptr ? m_Father->Find(slash + 1, false) : nullptr;
    }
    if (path[0] == '/')
        return FindTransformInActiveGameObjects(path);

    // Several children may share a name: a dead end below the first one
    // moves on to the next.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        if (activeOnly)
        {
            GameObject* go = child->GetGameObjectPtr();
            if (go == nullptr || !go->IsActive())
                continue;
        }
        if (!NamesEqual(child->GetName(), path, length))
            continue;
        if (slash == nullptr)
            return child;
        if (Transform* found = child->Find(slash + 1, false))
            return found;
    }
    return nullptr;
}

// The first component is matched by name against active game objects, tagged ones before untagged,
// and Transform::Find resolves the rest. "Arm/Hand" accepts an Arm at any depth, "/Arm/Hand" only
// one without a parent. A dead end moves on to the next object of that name.
Transform* FindTransformInActiveGameObjects(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const bool fromRoot = path[0] == '/';
    if (fromRoot)
        ++path;
    if (*path == '\0')
        return nullptr;
    const char* slash = strchr(path, '/');
    const size_t length = slash != nullptr ? size_t(slash - path) : strlen(path);

    GameObjectActiveLists& lists = GetActiveGameObjectLists();
    GameObjectListNode* heads[2] = {&lists.tagged, &lists.untagged};
    for (GameObjectListNode* head : heads)
    {
        // The list is circular with the head as its end mark, so arriving back at head finishes
        // it.
        for (GameObjectListNode* node = head->next; node != nullptr && node != head; node = node->next)
        {
            GameObject* go = node->owner;
            if (go == nullptr || !NamesEqual(go->GetName(), path, length))
                continue;
            Transform* transform = go->GetTransform();
            if (transform == nullptr || (fromRoot && transform->GetParent() != nullptr))
                continue;
            if (slash == nullptr)
                return transform;
            // Passing true requires the object for the next component to be active; deeper
            // components are not tested.
            if (Transform* found = transform->Find(slash + 1, true))
                return found;
        }
    }
    return nullptr;
}

// Names are gathered upwards and joined in reverse. For root/arm/hand, ancestor root gives
// "arm/hand", as the ancestor itself is left out. A null ancestor, or one not on the chain, gives
// the full path; transform equal to ancestor gives an empty string.
core::string Transform::GetTransformPath(const Transform* transform, const Transform* ancestor)
{
    dynamic_array<const Transform*> chain(kMemTempAlloc);
    for (const Transform* t = transform; t != nullptr && t != ancestor; t = t->m_Father)
        chain.push_back(t);
    core::string path;
    for (size_t i = chain.size(); i-- > 0;)
        AppendTransformPath(path, chain[i]->GetName());
    return path;
}

void Transform::AppendTransformPath(core::string& path, const char* name)
{
    if (!path.empty())
        path += '/';
    path += name;
}
