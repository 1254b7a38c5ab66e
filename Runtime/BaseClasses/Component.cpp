#include "Runtime/BaseClasses/Component.h"

#include <type_traits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/StoredReference.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/strings/FormatString.h"

IMPLEMENT_REGISTER_CLASS(Dazaz::Component, 2, kClassFlagNone);

namespace Dazaz
{
Component::Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode), m_GameObject(nullptr)
{
}

Component::~Component()
{
    // Deleted before its game object (unloading goes in file order): the
    // game object's list must not keep a dangling entry. A destroyed
    // hierarchy goes whole, components before their game object, and its
    // deletion thread must not edit a list the main thread may still walk.
    if (m_GameObject != nullptr && !m_GameObject->IsDestroying())
        m_GameObject->ForgetDeletedComponent(this);
}

void Component::CheckConsistency()
{
    GameObject* owner = m_GameObject;
    if (owner == nullptr || owner->GetComponentIndex(this) != -1)
        return;
    const core::string message =
        FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName());
    ErrorString(message.c_str(), owner->GetInstanceID());
    // Still being checked: woken by the loader with the rest, not here.
    owner->AddClaimingComponent(this);
}

const char* Component::GetName() const
{
    if (m_GameObject != nullptr)
        return m_GameObject->GetName();
    return GetClassName();
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

void Component::SetEnabled(bool enabled)
{
    (void)enabled;
    const core::string message =
        FormatString("Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.",
                     GetClassName());
    WarningString(message.c_str(), GetInstanceID());
}

bool Component::IsActive() const
{
    return m_GameObject != nullptr && m_GameObject->IsActive();
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessageAny(message, data);
}

void Component::HandleMessage(const MessageIdentifier& message, MessageData& data)
{
    MessageHandler& handler = GetMessageHandler();
    const UInt32 typeIndex = GetRuntimeTypeIndex();
    if (handler.HasMessageCallback(typeIndex, message.messageID))
        handler.HandleMessage(typeIndex, this, message.messageID, data);
}

void Component::CollectOwnerReference(const ReferenceCollector& collector) const
{
    collector.Add(m_GameObject != nullptr ? m_GameObject->GetInstanceID() : kInstanceIDNone);
}

template <class TransferFunction> void Component::Transfer(TransferFunction& transfer)
{
    // Copies of a component without its owner leave the link out.
    if ((transfer.GetFlags() & kIgnoreOwnerReference) != 0)
        return;
    const InstanceID current = m_GameObject != nullptr ? m_GameObject->GetInstanceID() : kInstanceIDNone;
    PPtr<GameObject> owner = PPtr<GameObject>::FromInstanceID(current);
    transfer.Transfer(owner, "m_GameObject", kOwnerReferenceMetaFlags);
    if constexpr (TransferFunction::kIsReading)
    {
        if (owner.GetInstanceID() != current || m_GameObject == nullptr)
            m_GameObject = ResolveStoredReference<GameObject>(owner.GetInstanceID(), transfer.GetFlags());
    }
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        if (transfer.IsWriteBack() && owner.GetInstanceID() != current)
            m_GameObject = ResolveStoredReference<GameObject>(owner.GetInstanceID(), kTransferNone);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Component)

} // namespace Dazaz
