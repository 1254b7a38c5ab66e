/*
 * Holds a game object's component list and keeps three things derived from it in step: the cached
 * active state, the mask of supported messages and the membership in the tagged or untagged active
 * list. List changes set a component's owner, then add to the mask or mark it stale, and wake the
 * component last where they wake it at all. Activation recomputes the cache down the transform
 * tree, children before own components, and wakes the collected components once the walk is done.
 * After loading, CheckConsistency repairs the list first; AwakeAfterLoad then settles transforms,
 * mask and active list in that order.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ComponentRequirementTables.h"
#include "Runtime/BaseClasses/StoredReference.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"

IMPLEMENT_REGISTER_CLASS(GameObject, 1, kClassFlagNone);

namespace
{
// The mode the loaders pass when the object's activation must be worked out
// anew (the cache is dropped).
constexpr int kAwakeResetsActivation = 3;
// Hide flags given to a component that another game object owns.
constexpr int kForeignComponentHideFlags = 61;
constexpr int kCurrentSerializedVersion = 5;

GameObjectActiveLists* gActiveLists = nullptr;

void InitializeListHead(GameObjectListNode& head)
{
    head.InitializeAsHead();
    head.owner = nullptr;
}

void UnlinkAll(GameObjectListNode& head)
{
    // Each node is reset as well as the head, so game objects that outlive the lists do not keep
    // links to heads that CleanupClass frees. The next pointer is read before it is cleared.
    GameObjectListNode* node = head.next;
    while (node != &head)
    {
        GameObjectListNode* next = node->next;
        node->prev = nullptr;
        node->next = nullptr;
        node = next;
    }
    InitializeListHead(head);
}

bool IsTransformTypeIndex(SInt32 typeIndex)
{
    // Works on the cached index alone, so it can be asked of an entry whose component is null.
    // Classes derived from Transform count too.
    return TypeOf<Transform>()->ContainsRuntimeTypeIndex(static_cast<UInt32>(typeIndex));
}

const char* ComponentClassName(const ComponentPair& pair)
{
    // Damaged lists can hold null components. The cached type index then still gives a name for
    // the error line, and an index without a registered type gives the plain word.
    if (pair.component != nullptr)
        return pair.component->GetClassName();
    if (TypeRegistry* registry = GetTypeRegistry())
    {
        if (const TypeRecord* type = registry->GetTypeByRuntimeTypeIndex(static_cast<UInt32>(pair.typeIndex)))
            return type->className;
    }
    return "Component";
}

// The list form of versions 4 and older: (class id, component) pairs.
struct StoredComponentPairV4
{
    // The stored class id is read only to get past it; the type index of the new list entry comes
    // from the resolved component.
    SInt32 first = 0;
    PPtr<Dazaz::Component> second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};
} // namespace

// ---------------------------------------------------------------------------
// Active lists

GameObjectActiveLists& GetActiveGameObjectLists()
{
    // Created on first use, so a game object that becomes active before InitializeClass still
    // finds its lists. The heads must be linked to themselves before anything is inserted.
    if (gActiveLists == nullptr)
    {
        gActiveLists =
            RequireAllocation(NewWithLabel<GameObjectActiveLists>(kMemBaseObject), "the GameObjectActiveLists");
        InitializeListHead(gActiveLists->tagged);
        InitializeListHead(gActiveLists->untagged);
    }
    return *gActiveLists;
}

void GameObject::InitializeClass()
{
    GetActiveGameObjectLists();
    CreateComponentRequirementTables();
}

void GameObject::CleanupClass()
{
    DestroyComponentRequirementTables();
    if (gActiveLists == nullptr)
        return;
    UnlinkAll(gActiveLists->tagged);
    UnlinkAll(gActiveLists->untagged);
    DeleteWithLabel(gActiveLists, kMemBaseObject);
    gActiveLists = nullptr;
}

// ---------------------------------------------------------------------------
// Construction

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(label), m_Layer(0), m_Tag(0), m_IsActive(false),
      m_IsActiveCached(kActiveNotComputed), m_ActivationState(kNotActivating), m_SupportedMessages(0),
      m_PendingMessages(0), m_MessageMaskStale(false), m_AddedComponentListeners(0)
{
    m_Name.SetEmpty();
    // The lists link nodes, not game objects; this pointer leads from a node back to its object,
    // while a list head has a null owner.
    m_ActiveListNode.owner = this;
}

GameObject::~GameObject()
{
    // Components deleted after their game object (unloading goes in file
    // order) must not point back at it. A destroyed game object's components
    // were deleted before it and are still listed.
    for (size_t i = 0; !IsDestroying() && i < m_Component.size(); ++i)
    {
        // This reads every listed component, so outside a destroy a component deleted earlier must
        // have been taken out with ForgetDeletedComponent or ForgetDeletedComponents. The owner
        // test leaves alone a component that belongs to another game object.
        Dazaz::Component* component = m_Component[i].component;
        if (component != nullptr && component->GetGameObjectPtr() == this)
            component->SetGameObjectInternal(nullptr);
    }
    m_ActiveListNode.Unlink();
    m_Name.Release();
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name.Assign(name != nullptr ? name : "", GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    // Components carry the same flags as their game object: a change is passed on here, and
    // SetupAddedComponent copies the flags to later arrivals.
    Object::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Dazaz::Component* component = m_Component[i].component)
            component->SetHideFlags(flags);
    }
}

// ---------------------------------------------------------------------------
// Queries

Dazaz::Component* GameObject::QueryComponentByType(const TypeRecord* type) const
{
    if (type == nullptr)
        return nullptr;
    // Tests the cached type index, not the component, and accepts derived classes. The first entry
    // in list order wins, so with several matches the list order decides the result.
    for (const ComponentPair& pair : m_Component)
    {
        if (type->ContainsRuntimeTypeIndex(static_cast<UInt32>(pair.typeIndex)))
            return pair.component;
    }
    return nullptr;
}

Transform* GameObject::GetTransform() const
{
    // The search ends at entry 0 on a consistent object. The cast relies on the cached type index
    // being right, which CheckConsistency restores after loading.
    return static_cast<Transform*>(QueryComponentByType(TypeOf<Transform>()));
}

Dazaz::Component* GameObject::FindComponentByExactType(const TypeRecord* type) const
{
    if (type == nullptr)
        return nullptr;
    for (const ComponentPair& pair : m_Component)
    {
        // Unlike QueryComponentByType, a derived class does not match here: asking for Transform
        // passes over a RectTransform.
        if (static_cast<UInt32>(pair.typeIndex) == type->runtimeTypeIndex)
            return pair.component;
    }
    return nullptr;
}

int GameObject::GetComponentIndex(const Dazaz::Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component == component)
            return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------
// List changes

void GameObject::AddComponentInternal(Dazaz::Component* component)
{
    // The entry must be in the list before the setup runs: if the mask is stale it is summed from
    // the list, and the new component's messages would be missing from it.
    m_Component.push_back(ComponentPair{static_cast<SInt32>(component->GetRuntimeTypeIndex()), component});
    SetupAddedComponent(component);
}

void GameObject::InsertComponentAtFront(Dazaz::Component* component)
{
    const ComponentPair pair{static_cast<SInt32>(component->GetRuntimeTypeIndex()), component};
    m_Component.insert(m_Component.begin(), pair);
    SetupAddedComponent(component);
}

void GameObject::SetupAddedComponent(Dazaz::Component* component)
{
    // The wake comes last because the component's own code may use its owner, its hide flags or
    // the object's message mask. On an inactive object the component is woken too, but with the
    // default mode instead of the activating one.
    component->SetGameObjectInternal(this);
    component->SetHideFlags(GetHideFlags());
    m_PendingMessages |= MessageMaskAddedBy(*component);
    MergeMessageMaskChanges(true);
    component->AwakeAfterLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
}

void GameObject::AddComponentNoAwake(Dazaz::Component* component)
{
    m_Component.push_back(ComponentPair{static_cast<SInt32>(component->GetRuntimeTypeIndex()), component});
    component->SetGameObjectInternal(this);
    // The component may not be ready to be asked for its messages, so nothing is merged or
    // announced now; the next merge or update sums the whole list. Hide flags and the wake are
    // left out as well.
    m_MessageMaskStale = true;
}

void GameObject::AddClaimingComponent(Dazaz::Component* component)
{
    m_Component.push_back(ComponentPair{static_cast<SInt32>(component->GetRuntimeTypeIndex()), component});
    component->SetGameObjectInternal(this);
    component->SetHideFlags(GetHideFlags());
    // The same steps as in SetupAddedComponent except the wake, which is not done here.
    m_PendingMessages |= MessageMaskAddedBy(*component);
    MergeMessageMaskChanges(true);
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || index >= GetComponentCount())
        return;
    // The component is detached but not deleted, so it stays with the caller. It has left the list
    // before the message goes out and is not told of its own removal; the others get its pointer
    // in the data. The mask is summed anew because another component may still support the bits
    // the removed one had.
    Dazaz::Component* component = m_Component[index].component;
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    MessageData data;
    data.SetData(component, TypeOf<Dazaz::Component>());
    SendMessageAny(kOnDidRemoveComponent, data);
    UpdateMessageMask();
}

void GameObject::ForgetDeletedComponent(const Dazaz::Component* component)
{
    // Damaged lists can hold one component more than once.
    m_Component.erase(std::remove_if(m_Component.begin(), m_Component.end(),
                                     [component](const ComponentPair& pair) { return pair.component == component; }),
                      m_Component.end());
    // The given pointer is only compared, not followed, so it may belong to a component whose
    // memory is already gone. For the same reason the mask is not summed here but left for later.
    m_MessageMaskStale = true;
}

void GameObject::ForgetDeletedComponents(dynamic_array<const Dazaz::Component*>& components)
{
    // Sorts the caller's array in place, which the binary search below needs. One pass over the
    // list then removes the whole batch, instead of one pass for each deleted component.
    std::sort(components.begin(), components.end());
    m_Component.erase(std::remove_if(m_Component.begin(), m_Component.end(),
                                     [&](const ComponentPair& pair)
                                     {
                                         const Dazaz::Component* listed = pair.component;
                                         return std::binary_search(components.begin(), components.end(), listed);
                                     }),
                      m_Component.end());
    m_MessageMaskStale = true;
}

void GameObject::ReplaceTransform(Transform* newTransform)
{
    if (newTransform == nullptr)
        return;
    Transform* oldTransform = nullptr;
    // Only entry 0 is looked at, which is where a consistent object has its Transform. If
    // something else is there, the new one is put in front and nothing is replaced.
    if (!m_Component.empty() && IsTransformTypeIndex(m_Component[0].typeIndex))
        oldTransform = static_cast<Transform*>(m_Component[0].component);
    if (oldTransform == nullptr)
    {
        InsertComponentAtFront(newTransform);
        return;
    }
    // Needs both transforms alive, so it comes before the old one is detached and deleted. The
    // list entry is then overwritten in place, which keeps the Transform at index 0.
    ReplaceTransformInHierarchy(*oldTransform, *newTransform);
    m_Component[0] = ComponentPair{static_cast<SInt32>(newTransform->GetRuntimeTypeIndex()), newTransform};
    // Merging can only add bits. Without the stale mark, messages that only the old transform
    // supported would stay in the mask.
    m_MessageMaskStale = true;
    // Detached before deletion, so the old transform no longer points at this object while it is
    // being destroyed.
    oldTransform->SetGameObjectInternal(nullptr);
    SetupAddedComponent(newTransform);
    Object::Delete(oldTransform);
}

void GameObject::SetLayer(UInt32 layer)
{
    // The last valid layer is 31; 32 and above are refused and the old layer is kept.
    if (layer >= kLayerCount)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]",
                    GetInstanceID());
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessageAny(kOnLayersChanged, data);
}

void GameObject::SetTag(UInt16 tag)
{
    m_Tag = tag;
    // The tag decides between the tagged and the untagged list, so an active object has to be
    // linked again: changing tag 0 to 5 moves it to the tagged list.
    UpdateActiveGOState();
    MessageData data;
    SendMessageAny(kOnLayersChanged, data);
}

// ---------------------------------------------------------------------------
// Messages

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    MessageHandler& handler = GetMessageHandler();
    const int messageIndex = message.messageID;
    // The size is read on every step: components a handler adds are reached.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        // The entry is read again by index for both uses, since a handler that adds components can
        // move the list's storage and would leave a reference dangling.
        const UInt32 typeIndex = static_cast<UInt32>(m_Component[i].typeIndex);
        if (handler.HasMessageCallback(typeIndex, messageIndex))
            handler.HandleMessage(typeIndex, m_Component[i].component, messageIndex, data);
    }
}

bool GameObject::HasComponentHandlingMessage(const MessageIdentifier& message)
{
    for (const ComponentPair& pair : m_Component)
    {
        if (ComponentHandlesMessage(pair, message))
            return true;
    }
    return false;
}

bool GameObject::ComponentHandlesMessage(const ComponentPair& pair, const MessageIdentifier& message)
{
    MessageHandler& handler = GetMessageHandler();
    const UInt32 typeIndex = static_cast<UInt32>(pair.typeIndex);
    // Two steps: the class must have a callback for the message, and then this very component must
    // have a handler for it. The second test is reached only if the first succeeds.
    return handler.HasMessageCallback(typeIndex, message.messageID) &&
           handler.HasHandler(pair.component, typeIndex, message);
}

void GameObject::CollectComponentReferences(const ReferenceCollector& collector) const
{
    // A null entry contributes kInstanceIDNone, so the collector gets exactly one id for each list
    // entry.
    for (const ComponentPair& pair : m_Component)
        collector.Add(pair.component != nullptr ? pair.component->GetInstanceID() : kInstanceIDNone);
}

// ---------------------------------------------------------------------------
// Activation

bool GameObject::IsActive() const
{
    // 0 and 1 are known answers; a larger value means not computed. The cache does not notice a
    // change higher up in the tree, so whoever makes one has to run an activation pass or drop the
    // cache.
    if (m_IsActiveCached <= 1)
        return m_IsActiveCached != 0;
    bool result = m_IsActive && !IsPersistent();
    // Stored before the parent is asked and corrected afterwards. A parent with its own flag off
    // turns 1 into 0 here, while m_IsActive stays true, so the object comes back when the parent
    // does.
    m_IsActiveCached = result ? 1 : 0;
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return result;
    Transform* parent = transform->GetParent();
    if (parent == nullptr || parent->GetGameObjectPtr() == nullptr)
        return result;
    if (!result)
        return false;
    result = parent->GetGameObjectPtr()->IsActive();
    m_IsActiveCached = result ? 1 : 0;
    return result;
}

void GameObject::Activate()
{
    // Tests the effective state, not the own flag. Below an inactive parent the flag is set and
    // the pass runs, but IsActive stays false and no component is woken until the parent becomes
    // active.
    if (IsActive())
        return;
    if (IsDestroying())
    {
        ErrorString("GameObjects can not be made active when they are being destroyed.", GetInstanceID());
        return;
    }
    m_IsActive = true;
    ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    // An object already inactive through its parent has only its flag cleared: its components were
    // deactivated before, and it now stays off when the parent is activated.
    if (IsActive())
    {
        m_IsActive = false;
        ActivateAwakeRecursively(operation);
    }
    else
        m_IsActive = false;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

void GameObject::ActivateAwakeRecursively(DeactivateOperation operation)
{
    // Components are only collected during the walk and woken afterwards, so code run by a wake
    // finds the active state of the whole subtree settled. Deactivation, in contrast, takes effect
    // during the walk.
    AwakeFromLoadQueue queue(kMemTempAlloc);
    ActivateRecursively(operation, queue);
    queue.AwakeFromLoad(kActivateAwakeFromLoad);
}

void GameObject::ActivateRecursively(DeactivateOperation operation, AwakeFromLoadQueue& queue)
{
    // Guards against a component that switches this object on or off from within its own
    // activation or deactivation. The destroying bit is not tested, so a deactivation during a
    // destroy still gets through.
    if ((m_ActivationState &
         (kActivatingChildren | kActivatingComponents | kDeactivatingChildren | kDeactivatingComponents)) != 0)
    {
        ErrorString("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }

    bool changed;
    bool active;
    // With no earlier answer to compare with, the components have not been told anything yet and
    // the pass counts as a change. Otherwise the cache is dropped and computed again: 1 before and
    // 0 now is a change, 1 and 1 is not. The new value has to be in place before the children are
    // visited, as they ask their parent for it.
    if (m_IsActiveCached == kActiveNotComputed)
    {
        active = IsActive();
        changed = true;
    }
    else
    {
        const UInt8 previous = m_IsActiveCached;
        m_IsActiveCached = kActiveNotComputed;
        active = IsActive();
        changed = previous != (active ? 1 : 0);
    }

    // The destroying bit survives the pass.
    const UInt32 keep = m_ActivationState & kDestroyingComponents;
    m_ActivationState = keep | (active ? kActivatingChildren : kDeactivatingChildren);

    // Children first, then the object's own components.
    if (Transform* transform = GetTransform())
    {
        // Children are visited even if this object did not change; each compares its own old and
        // new state. The count is read anew on every step because callbacks may change the
        // children.
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                child->ActivateRecursively(operation, queue);
        }
    }

    if (changed)
    {
        m_ActivationState = keep | (active ? kActivatingComponents : kDeactivatingComponents);
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Dazaz::Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            if (active)
            {
                // Sets the owner link again before the component is queued, so that it is in place
                // when the component wakes.
                component->SetGameObjectInternal(this);
                queue.Add(*component);
            }
            else
                component->Deactivate(operation);
        }
        if (active)
            UpdateActiveGOState();
        else
            m_ActiveListNode.Unlink();
    }

    m_ActivationState = keep;
}

void GameObject::RefreshActivation()
{
    // If nothing has been computed yet there is no old state to correct: the next IsActive works
    // it out from the current parents.
    if (m_IsActiveCached != kActiveNotComputed)
        ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::BeginDestroyComponents()
{
    // The bit is set before the components are told, so their handlers already find the object
    // marked, and ActivateRecursively carries it through any pass made meanwhile.
    m_ActivationState |= kDestroyingComponents;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Dazaz::Component* component = m_Component[i].component)
            component->OnGameObjectDestroying();
    }
}

void GameObject::UpdateActiveGOState()
{
    // Unlinking first keeps an object out of two lists at once and also serves the inactive case,
    // where it ends up in neither.
    m_ActiveListNode.Unlink();
    if (!IsActive())
        return;
    GameObjectActiveLists& lists = GetActiveGameObjectLists();
    m_ActiveListNode.InsertAfter(m_Tag != 0 ? lists.tagged : lists.untagged);
}

// ---------------------------------------------------------------------------
// Message mask

void GameObject::RecomputeMessageMask()
{
    UInt32 mask = 0;
    UInt32 listeners = 0;
    for (const ComponentPair& pair : m_Component)
    {
        if (pair.component == nullptr)
            continue;
        // Bits noted as pending need no separate merge here, since each component is asked for its
        // current mask; that is why they can be cleared below.
        mask |= pair.component->GetMessageMask();
        listeners += ComponentHandlesMessage(pair, kOnDidAddComponent) ? 1 : 0;
    }
    m_SupportedMessages = mask;
    m_AddedComponentListeners = listeners;
    m_PendingMessages = 0;
    m_MessageMaskStale = false;
}

void GameObject::MergeMessageMaskChanges(bool notify)
{
    // The components of a dying object are not told of changes, and the pending bits and the stale
    // mark stay as they are.
    if (notify && IsDestroying())
        return;
    const UInt32 previous = m_SupportedMessages;
    // If bits may have been lost, the list is summed again; otherwise the new bits are simply
    // added. Supported 0011 with pending 0100 gives 0111 and a notification, while pending 0001
    // changes nothing and stays silent.
    if (m_MessageMaskStale)
        RecomputeMessageMask();
    else
    {
        m_SupportedMessages |= m_PendingMessages;
        m_PendingMessages = 0;
    }
    if (notify && m_SupportedMessages != previous)
        NotifyMessageMaskChanged();
}

void GameObject::NoteComponentMessageMaskChange(UInt32 before, UInt32 after)
{
    // A lost bit cannot just be cleared, as another component may still support it. Going from 110
    // to 011 loses 100 and marks the mask stale; going from 010 to 011 only adds. Nothing is
    // applied here: MergeMessageMaskChanges does that later.
    if ((before & ~after) != 0)
        m_MessageMaskStale = true;
    m_PendingMessages |= after;
}

UInt32 GameObject::MessageMaskAddedBy(Dazaz::Component& component)
{
    const ComponentPair pair{static_cast<SInt32>(component.GetRuntimeTypeIndex()), &component};
    // Besides returning bits, this counts the component as a listener, so it must be called once
    // for each added component. If the mask is stale, the following merge counts all listeners
    // anew and nothing is counted twice.
    m_AddedComponentListeners += ComponentHandlesMessage(pair, kOnDidAddComponent) ? 1 : 0;
    UInt32 mask = component.GetMessageMask();
    // The Transform is entry 0 once the object is consistent.
    Transform* transform = !m_Component.empty() && IsTransformTypeIndex(m_Component[0].typeIndex)
                               ? static_cast<Transform*>(m_Component[0].component)
                               : GetTransform();
    // A new component can make the Transform support more messages, which its own mask does not
    // show. When the Transform itself is being added there is nothing to ask.
    if (transform != nullptr && transform != &component)
        mask |= transform->GetMessageMaskAddedBy(component);
    return mask;
}

void GameObject::UpdateMessageMask()
{
    if (IsDestroying())
        return;
    const UInt32 previous = m_SupportedMessages;
    // Unlike MergeMessageMaskChanges this sums the list even if nothing is marked stale, which
    // suits callers that have just removed or loaded components.
    RecomputeMessageMask();
    if (m_SupportedMessages != previous)
        NotifyMessageMaskChanged();
}

void GameObject::NotifyMessageMaskChanged()
{
    // Walks by index and reads the mask on each step, so a component that changes the list or the
    // mask while being told does not break the loop, and those after it get the newer value.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Dazaz::Component* component = m_Component[i].component)
            component->OnMessageMaskChanged(m_SupportedMessages);
    }
}

// ---------------------------------------------------------------------------
// Load hooks and repairs

void GameObject::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Every loaded component has been checked by now (game objects wake
    // before their components), and none of them has woken yet.
    MergeClaimedTransforms();
    // Must happen before UpdateActiveGOState, which asks IsActive and would otherwise link the
    // object by an outdated answer.
    if (static_cast<int>(mode) == kAwakeResetsActivation)
        m_IsActiveCached = kActiveNotComputed;
    // Comes after the transforms are merged, so that the mask is not summed over a transform that
    // is about to be deleted.
    UpdateMessageMask();
    UpdateActiveGOState();
}

void GameObject::CopyFieldsForClone(const GameObject& source, GameObject& clone)
{
    clone.m_Layer = source.m_Layer;
    clone.m_Tag = source.m_Tag;
    clone.m_IsActive = source.m_IsActive;
    // The clone may get another parent than the source, so the source's answer does not carry
    // over. Components and the message mask are not copied here either.
    clone.m_IsActiveCached = kActiveNotComputed;
    clone.m_Name = source.m_Name;
    if (clone.m_Name.c_str() == nullptr)
        clone.m_Name.SetEmpty();
}

void GameObject::RemoveAndDeleteComponentAt(int index)
{
    // The index must be valid; it is not checked. Unlike RemoveComponentAtIndex this sends no
    // message and deletes the component.
    Dazaz::Component* component = m_Component[index].component;
    m_Component.erase(m_Component.begin() + index);
    m_MessageMaskStale = true;
    if (component != nullptr)
    {
        component->SetGameObjectInternal(nullptr);
        Object::Delete(component);
    }
}

// Repairs a loaded list in five passes whose order matters. Pass 2 leaves no null component, so 3
// and 4 can follow every pointer, and pass 5 finds transforms by the type indices that 3 has
// refreshed. Passes 1, 2 and 4 move the surviving entries forward in place: the write position
// never passes the read position, so no unread entry is overwritten.
void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    m_MessageMaskStale = true;
    const InstanceID id = GetInstanceID();

    // 1. The same component listed more than once: its first entry stays
    // and each later one goes with a line, the lines of one component
    // together at its first entry. The entries sorted by id tell each one's
    // first entry and how often it is listed, so the list is walked once.
    const size_t listed = m_Component.size();
    if (listed > 1)
    {
        // Null entries all get id 0 and so count as copies of one another; the one left over is
        // dropped in pass 2.
        const auto idAt = [&](size_t i)
        { return m_Component[i].component != nullptr ? m_Component[i].component->GetInstanceID() : 0; };
        dynamic_array<std::pair<InstanceID, UInt32>> byId(kMemTempAlloc);
        byId.reserve(listed);
        for (size_t i = 0; i < listed; ++i)
            byId.push_back(std::make_pair(idAt(i), static_cast<UInt32>(i)));
        // Equal ids are ordered by list index, so each run starts with the component's first
        // entry. Ids 10, 20, 10, 30 sort to (10,0), (10,2), (20,1), (30,3) and give copies 2, 1,
        // 0, 1: entry 2 is dropped with one error line and the other three keep their order.
        std::sort(byId.begin(), byId.end());
        // Per entry: 0 for a later entry (dropped), else 1 + its later copies.
        dynamic_array<UInt32> copies(kMemTempAlloc);
        copies.resize_initialized(listed, 0);
        for (size_t run = 0; run < listed;)
        {
            size_t end = run + 1;
            while (end < listed && byId[end].first == byId[run].first)
                ++end;
            copies[byId[run].second] = static_cast<UInt32>(end - run);
            run = end;
        }
        size_t kept = 0;
        for (size_t i = 0; i < listed; ++i)
        {
            if (copies[i] == 0)
                continue;
            if (copies[i] > 1)
            {
                const core::string message =
                    FormatString("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                                 GetClassName(), GetName(), ComponentClassName(m_Component[i]));
                // One line for each dropped entry, so a component listed three times is reported
                // twice.
                for (UInt32 k = 1; k < copies[i]; ++k)
                    ErrorString(message.c_str(), id);
            }
            m_Component[kept++] = m_Component[i];
        }
        m_Component.resize_uninitialized(kept);
    }

    // 2. Components that could not be loaded.
    size_t kept = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Dazaz::Component* component = m_Component[i].component;
        if (component != nullptr && IsObjectAvailable(component->GetInstanceID()))
        {
            m_Component[kept++] = m_Component[i];
            continue;
        }
        ErrorString("Component could not be loaded when loading game object. Cleaning up!", id);
    }
    m_Component.resize_uninitialized(kept);

    // 3. Cached type indices.
    for (ComponentPair& pair : m_Component)
        pair.typeIndex = static_cast<SInt32>(pair.component->GetRuntimeTypeIndex());

    // 4. Owner links.
    kept = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Dazaz::Component* component = m_Component[i].component;
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == nullptr)
        {
            const core::string message =
                FormatString("Component (%s) has a broken GameObject reference. Fixing!", component->GetClassName());
            ErrorString(message.c_str(), id);
            component->SetGameObjectInternal(this);
        }
        else if (owner != this)
        {
            const core::string message =
                FormatString("Failed to load component (%s)! Removing it!", component->GetClassName());
            ErrorString(message.c_str(), id);
            // The component belongs to the other game object, so it is only dropped from this
            // list: it is neither deleted nor given a new owner.
            component->SetHideFlags(kForeignComponentHideFlags);
            continue;
        }
        m_Component[kept++] = m_Component[i];
    }
    m_Component.resize_uninitialized(kept);

    // 5. Exactly one Transform, at index 0.
    if (!EnsureSingleTransform(false))
    {
        if (IsPersistent())
            ErrorString("Prefab has multiple Transform components! Removing them automatically would not be safe.", id);
        else
            ErrorString("GameObject has multiple Transform components! Merged into single one.", id);
    }
}

void GameObject::MergeClaimedTransforms()
{
    // Only counts, so the usual object with one transform is left untouched; an object without any
    // gets none here, as that case is handled by CheckConsistency.
    int transforms = 0;
    for (const ComponentPair& pair : m_Component)
        transforms += pair.component != nullptr && IsTransformTypeIndex(pair.typeIndex) ? 1 : 0;
    // Two transforms on one object would leave the second one's tree behind
    // when the object goes.
    if (transforms > 1)
        EnsureSingleTransform(true);
}

// Merges all transforms into one and moves it to the front, or creates one if there is none. A
// RectTransform is preferred over a plain one. The result tells whether the list had exactly one
// or a new one was added, so false also comes back after a successful merge and CheckConsistency
// uses it to report.
bool GameObject::EnsureSingleTransform(bool allowPersistent)
{
    Transform* kept = nullptr;
    int found = 0;
    bool classDifferenceResolved = false;
    bool reactivate = false;

    for (size_t i = 0; i < m_Component.size();)
    {
        if (m_Component[i].component == nullptr || !IsTransformTypeIndex(m_Component[i].typeIndex))
        {
            ++i;
            continue;
        }
        Transform* other = static_cast<Transform*>(m_Component[i].component);
        ++found;
        if (kept == nullptr)
        {
            kept = other;
            ++i;
            continue;
        }
        // Reached at the second transform, before anything has been merged or removed, so a
        // persistent object is left as it was.
        if (IsPersistent() && !allowPersistent)
            return false;

        // Done once, before the first merge, so that components are not active while transforms
        // are merged and deleted. An active object has its own flag set, so the Activate at the
        // end restores it.
        if (!reactivate && IsActive())
        {
            reactivate = true;
            Deactivate(kNormalDeactivate);
        }

        // Take T1, X, R, T2 with R a RectTransform and the others plain. T1 is merged into R and
        // removed, which leaves X, R, T2 with i still 2, now at T2; T2 is merged into R without
        // another class decision. The list ends as X, R, and the step below makes it R, X.
        const bool sameClass = kept->GetRuntimeTypeIndex() == other->GetRuntimeTypeIndex();
        if (sameClass || classDifferenceResolved)
        {
            MergeTransformInto(*other, *kept, false);
            // i is not advanced, because the next entry has moved into this place.
            RemoveAndDeleteComponentAt(static_cast<int>(i));
        }
        else if (kept->IsDerivedFrom(ENGINE_CLASS_RECORD(RectTransform)))
        {
            MergeTransformInto(*other, *kept, true);
            RemoveAndDeleteComponentAt(static_cast<int>(i));
            classDifferenceResolved = true;
        }
        else
        {
            MergeTransformInto(*kept, *other, true);
            RemoveAndDeleteComponentAt(GetComponentIndex(kept));
            kept = other;
            classDifferenceResolved = true;
            // The list lost an entry before i: the current entry moved down.
        }
    }

    if (reactivate)
        Activate();

    bool added = false;
    if (found == 0)
    {
        ErrorString("Transform component could not be found on game object. Adding one!", GetInstanceID());
        Object* created = Object::CreateByType(TypeOf<Transform>(), kInstanceIDNone, GetMemoryLabel());
        if (created != nullptr)
        {
            kept = static_cast<Transform*>(created);
            // Appends and wakes the new transform; the step below then moves it to index 0.
            AddComponentInternal(kept);
            added = true;
        }
    }

    if (kept != nullptr)
    {
        const int index = GetComponentIndex(kept);
        if (index > 0)
        {
            // Copied before the erase, which shifts the later entries over it. The order does not
            // affect the message mask, so the mask is not marked stale.
            const ComponentPair pair = m_Component[index];
            m_Component.erase(m_Component.begin() + index);
            m_Component.insert(m_Component.begin(), pair);
        }
    }
    return found == 1 || added;
}

// ---------------------------------------------------------------------------
// Serialization

template <class TransferFunction> void ComponentPair::Transfer(TransferFunction& transfer)
{
    // Only the component's id is transferred. The type index is not stored but derived again from
    // the component whenever the reference is resolved.
    const InstanceID current = component != nullptr ? component->GetInstanceID() : kInstanceIDNone;
    PPtr<Dazaz::Component> reference = PPtr<Dazaz::Component>::FromInstanceID(current);
    transfer.Transfer(reference, "component");
    bool resolve = false;
    SInt32 flags = transfer.GetFlags();
    if constexpr (TransferFunction::kIsReading)
        resolve = true;
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // A remap that only looks, or that leaves this id as it was, does not touch the entry.
        // Only a changed id that is to be written back is looked up again.
        resolve = transfer.IsWriteBack() && reference.GetInstanceID() != current;
        flags = kTransferNone;
    }
    if (resolve)
    {
        // A reference that cannot be resolved leaves a null component with the unknown type index;
        // the entry stays in the list until CheckConsistency reports and drops it.
        component = ResolveStoredReference<Dazaz::Component>(reference.GetInstanceID(), flags);
        typeIndex = component != nullptr ? static_cast<SInt32>(component->GetRuntimeTypeIndex())
                                         : static_cast<SInt32>(Object::kUnknownTypeIndex);
    }
}

template <class TransferFunction> void GameObject::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kCurrentSerializedVersion);
    // Older layouts reach only the type-tree reader.
    bool oldPairs = false;
    bool storedVersion3OrOlder = false;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Stored version 3 sets both flags, version 4 only the first, and version 5 neither.
        oldPairs = transfer.IsStoredVersionAtMost(4);
        storedVersion3OrOlder = transfer.IsStoredVersionAtMost(3);
    }

    // With this flag set the component list is left out entirely, and the list and its message
    // mask stay as they are.
    if ((transfer.GetFlags() & kIgnoreOwnerReference) == 0)
    {
        if (oldPairs)
        {
            if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            {
                dynamic_array<StoredComponentPairV4> stored(kMemTempAlloc);
                transfer.Transfer(stored, "m_Component", kOwnerReferenceMetaFlags);
                m_Component.clear();
                for (StoredComponentPairV4& entry : stored)
                {
                    Dazaz::Component* component =
                        ResolveStoredReference<Dazaz::Component>(entry.second.GetInstanceID(), transfer.GetFlags());
                    // Unlike the current layout, a pair whose component cannot be resolved is
                    // dropped at once and leaves no null entry.
                    if (component != nullptr)
                        m_Component.push_back(
                            ComponentPair{static_cast<SInt32>(component->GetRuntimeTypeIndex()), component});
                }
            }
        }
        else
            transfer.Transfer(m_Component, "m_Component", kOwnerReferenceMetaFlags);
        // A list read or remapped in place is summed up again whole.
        if constexpr (TransferFunction::kIsReading || std::is_same_v<TransferFunction, PPtrRemapTransfer>)
            m_MessageMaskStale = true;
    }

    // The remaining fields hold no object references, so a remap has nothing to do with them.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        transfer.Transfer(m_Layer, "m_Layer");
        if constexpr (TransferFunction::kIsReading)
        {
            // A stored layer past the table would shift a mask out of range.
            if (m_Layer >= kLayerCount)
            {
                ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]",
                            GetInstanceID());
                m_Layer = 0;
            }
        }

        // The name goes through a temporary string; when reading, SetName then stores it under
        // this object's own memory label.
        core::string name(GetName(), kMemString);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
        {
            // The name node itself is plain; its array is hidden.
            transfer.BeginTransfer("m_Name", SerializeTraits<core::string>::GetTypeString(), &name, 0);
            transfer.TransferSTLStyleArray(name, 1);
            transfer.Align();
            transfer.EndTransfer();
        }
        else
            transfer.Transfer(name, "m_Name");
        if constexpr (TransferFunction::kIsReading)
            SetName(name.c_str());

        transfer.Transfer(m_Tag, "m_Tag");
        transfer.Transfer(m_IsActive, "m_IsActive");

        // Old prefabs stored no meaningful active flag.
        if (storedVersion3OrOlder && IsPersistent())
            m_IsActive = true;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(GameObject)
