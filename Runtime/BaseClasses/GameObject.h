#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/SharedCString.h"

class Transform;
class AwakeFromLoadQueue;
class GameObject;

// One entry of a game object's component list. The runtime type index is
// cached so that type queries never touch the component.
struct ComponentPair
{
    SInt32 typeIndex;
    Dazaz::Component* component;

    static const char* GetTypeString() { return "ComponentPair"; }
    // Serialized as "component" (PPtr<Component>); the type index is not
    // stored but taken from the component read.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A node of the active lists: a circular doubly linked list through a head
// whose owner is null.
using GameObjectListNode = ListNode<GameObject>;

// Every game object active in the hierarchy is linked, at the front, in
// exactly one of the two lists: tagged (tag != 0) or untagged.
struct GameObjectActiveLists
{
    GameObjectListNode tagged;
    GameObjectListNode untagged;
};

// The lists (created on first use or by GameObject's class initialisation).
GameObjectActiveLists& GetActiveGameObjectLists();

// A scene entity: an ordered list of components (entry 0 its Transform once
// consistent), a layer (0-31), a tag (0 untagged), a name and an active flag.
class GameObject : public EditorExtension
{
    REGISTER_CLASS(GameObject, EditorExtension);
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef dynamic_array<ComponentPair> Container;

    // Bits of the activation state.
    enum ActivationState
    {
        kNotActivating = 0,
        kActivatingChildren = 1,
        kActivatingComponents = 2,
        kDeactivatingChildren = 4,
        kDeactivatingComponents = 8,
        kDestroyingComponents = 16,
    };

    // The active-in-hierarchy cache before it is computed.
    static constexpr UInt8 kActiveNotComputed = 255;
    static constexpr UInt32 kLayerCount = 32;

    GameObject(MemoryLabel label, ObjectCreationMode mode);
    ~GameObject() override;

    static void InitializeClass();
    static void CleanupClass();

    // Object operations.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str() != nullptr ? m_Name.c_str() : ""; }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // Queries (in list order).
    Dazaz::Component* QueryComponentByType(const TypeRecord* type) const;
    template <class T> T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentByType(T::GetClassTypeRecord()));
    }
    Transform* GetTransform() const;
    Dazaz::Component* FindComponentByExactType(const TypeRecord* type) const;
    int GetComponentIndex(const Dazaz::Component* component) const;
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Dazaz::Component& GetComponentAtIndex(int index) const { return *m_Component[index].component; }
    Dazaz::Component* GetComponentPtrAtIndex(int index) const { return m_Component[index].component; }
    SInt32 GetComponentTypeIndexAtIndex(int index) const { return m_Component[index].typeIndex; }
    const Container& GetComponentContainer() const { return m_Component; }

    // List changes.
    void AddComponentInternal(Dazaz::Component* component);
    void InsertComponentAtFront(Dazaz::Component* component);
    void SetupAddedComponent(Dazaz::Component* component);
    void AddComponentNoAwake(Dazaz::Component* component);
    // Lists a loaded component that names this object as owner but was not
    // listed: set up as an added one, except that the loader wakes it once
    // every check has run.
    void AddClaimingComponent(Dazaz::Component* component);
    void RemoveComponentAtIndex(int index);
    // Drops a component being deleted without going through the game object
    // (objects unloaded with their file go in any order): no messages.
    void ForgetDeletedComponent(const Dazaz::Component* component);
    // The same for several at once, in one pass over the list (sorts them).
    void ForgetDeletedComponents(dynamic_array<const Dazaz::Component*>& components);
    // Puts newTransform (Transform or a subclass) in place of entry 0, which
    // is then deleted.
    void ReplaceTransform(Transform* newTransform);

    UInt32 GetLayer() const { return m_Layer; }
    UInt32 GetLayerMask() const { return 1u << m_Layer; }
    void SetLayer(UInt32 layer);
    UInt16 GetTag() const { return m_Tag; }
    void SetTag(UInt16 tag);

    // Messages: delivered in list order to components whose class handles them.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    bool HasComponentHandlingMessage(const MessageIdentifier& message);
    static bool ComponentHandlesMessage(const ComponentPair& pair, const MessageIdentifier& message);
    template <class T> void SendMessage(const MessageIdentifier& message, T value, const TypeRecord* valueType)
    {
        MessageData data;
        data.SetData(value, valueType);
        SendMessageAny(message, data);
    }

    // No static flags exist at run time.
    bool IsStatic() const { return false; }
    bool IsStaticBatchable() const { return false; }
    void SetIsStatic(bool isStatic) { (void)isStatic; }

    void CollectComponentReferences(const ReferenceCollector& collector) const;

    // Activation.
    bool IsActive() const;
    bool IsSelfActive() const { return m_IsActive; }
    void Activate();
    void Deactivate(DeactivateOperation operation);
    void SetActive(bool active);
    void ActivateAwakeRecursively(DeactivateOperation operation);
    void ActivateRecursively(DeactivateOperation operation, AwakeFromLoadQueue& queue);
    void RefreshActivation();
    void BeginDestroyComponents();
    bool IsDestroying() const { return (m_ActivationState & kDestroyingComponents) != 0; }
    UInt32 GetActivationState() const { return m_ActivationState; }

    // Message mask: the OR of the components' masks as of the last
    // recompute. Recompute and update ask every component; an add only ORs
    // the new component's bits in, unless something took bits away since (a
    // list change other than an add, a component whose own mask lost bits).
    UInt32 GetSupportedMessages() const { return m_SupportedMessages; }
    void RecomputeMessageMask();
    void UpdateMessageMask();
    // A listed component's own mask went from before to after (a script
    // bound or replaced), for the next merge.
    void NoteComponentMessageMaskChange(UInt32 before, UInt32 after);
    // What RecomputeMessageMask gives, at the cost of the noted changes only
    // when no bits were taken away; notify: as UpdateMessageMask does.
    void MergeMessageMaskChanges(bool notify);
    // False only when no listed component's class handles
    // "OnDidAddComponent": an add then has nobody to tell and walks nothing.
    bool MayHaveAddedComponentListeners() const { return m_AddedComponentListeners != 0 || m_MessageMaskStale; }

    static void CopyFieldsForClone(const GameObject& source, GameObject& clone);

    // Makes entry 0 the one component of the Transform class or a subclass.
    // False when there was not exactly one (and none had to be added).
    bool EnsureSingleTransform(bool allowPersistent);
    // Merges the transforms that claimed this object at load into one (a
    // check that lists a claiming transform must not delete it mid-check).
    void MergeClaimedTransforms();

private:
    void UpdateActiveGOState();
    void RemoveAndDeleteComponentAt(int index);
    // The bits adding component brings: its own and those of a component
    // whose mask depends on which others handle a message (the Transform).
    // Counts it among the listeners to adds when it is one.
    UInt32 MessageMaskAddedBy(Dazaz::Component& component);
    void NotifyMessageMaskChanged();

    Container m_Component;
    UInt32 m_Layer;
    UInt16 m_Tag;
    bool m_IsActive;
    mutable UInt8 m_IsActiveCached;
    UInt32 m_ActivationState;
    UInt32 m_SupportedMessages;
    // Bits gained since the last recompute, and whether any were lost.
    UInt32 m_PendingMessages;
    bool m_MessageMaskStale;
    // Listed components whose class handles "OnDidAddComponent" (counted with
    // the mask: by each add, again by each full recompute).
    UInt32 m_AddedComponentListeners;
    SharedCString m_Name;
    GameObjectListNode m_ActiveListNode;
};
