#pragma once

#include "Runtime/core/object/EditorExtension.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/serialize/ObjectSerialize.h"

class GameObject;
class MessageIdentifier;

// Why a component is deactivated: its game object was deactivated (0), the
// component itself is being destroyed (1), or its whole game object is (2).
enum DeactivateOperation
{
    kNormalDeactivate = 0,
    kComponentDestroyDeactivate = 1,
    kGameObjectDestroyDeactivate = 2,
};

// Receives the instance ids an object refers to, for the collector of
// unreferenced assets.
struct ReferenceCollector
{
    typedef void (*Callback)(void* userData, InstanceID id);

    Callback callback = nullptr;
    void* userData = nullptr;

    void Add(InstanceID id) const
    {
        if (callback != nullptr)
            callback(userData, id);
    }
};

namespace Dazaz
{
// The base of everything a GameObject is made of. A component knows its
// owner (null while detached) and takes its name from it.
class Component : public EditorExtension
{
    REGISTER_CLASS(Component, EditorExtension);
    DECLARE_OBJECT_SERIALIZE()

public:
    Component(MemoryLabel label, ObjectCreationMode mode);
    ~Component() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override { (void)mode; }
    // Adds the component to its owner's list when the owner lost it.
    void CheckConsistency() override;
    // The owner's name; the class name while detached.
    const char* GetName() const override;
    // Renames the owner; nothing while detached.
    void SetName(const char* name) override;

    // The messages of the GameObject message mask this component wants.
    virtual UInt32 GetMessageMask() { return 0; }
    virtual void OnMessageMaskChanged(UInt32 mask) { (void)mask; }
    virtual void OnGameObjectDestroying() {}
    virtual void Deactivate(DeactivateOperation operation) { (void)operation; }
    virtual bool HasEnabledFlag() { return false; }
    virtual bool GetEnabled() { return true; }
    virtual void SetEnabled(bool enabled);

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    // Set by the owner's list operations.
    void SetGameObjectInternal(GameObject* owner) { m_GameObject = owner; }
    bool IsActive() const;

    // Forwards to the owner; nothing while detached.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    // Delivers to this component alone when its class handles the message.
    void HandleMessage(const MessageIdentifier& message, MessageData& data);

    // Hands the owner's id (0 when detached) to the collector.
    void CollectOwnerReference(const ReferenceCollector& collector) const;

private:
    GameObject* m_GameObject;
};
} // namespace Dazaz
