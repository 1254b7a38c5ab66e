/*
 * Fades a subtree of a canvas and tells it when that may have changed. Alpha changes, enabling,
 * loading and hierarchy messages all lead to Notify, while GetGroupAlpha walks the parents afresh
 * on each call and caches nothing.
 */
#include "Runtime/UI/CanvasGroup.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/object/MessageHandler.h"

IMPLEMENT_REGISTER_CLASS(UI::CanvasGroup, 225, kClassSealed);

// UI controls re-read their groups' interactability on it.
MessageIdentifier kOnCanvasGroupChanged("OnCanvasGroupChanged", MessageIdentifier::kSendToScripts);

namespace UI
{
CanvasGroup::CanvasGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    Reset();
}

void CanvasGroup::InitializeClass()
{
    RegisterMessageHandler<&CanvasGroup::OnHierarchyChanged>(kOnTransformParentChanged);
    RegisterMessageHandler<&CanvasGroup::OnHierarchyChanged>(kOnTransformChildrenChanged);
}

void CanvasGroup::Reset()
{
    m_Alpha = 1.0f;
    m_Interactable = true;
    m_BlocksRaycasts = true;
    m_IgnoreParentGroups = false;
}

void CanvasGroup::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Skips the message only when bits 0 and 2 are both set; a mode of 0x1 or 0x4 alone still
    // notifies.
    if ((mode & 0x5) != 0x5)
        Notify();
}

void CanvasGroup::CheckConsistency()
{
    m_Alpha = std::min(1.0f, std::max(0.0f, m_Alpha));
}

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    m_Alpha = std::min(1.0f, std::max(0.0f, alpha));
    // GetGroupAlpha ignores disabled groups, so their alpha has no effect yet; AddToManager
    // notifies later.
    if (GetEnabled())
        Notify();
}

void CanvasGroup::Notify()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    if (Transform* transform = go->QueryComponent<Transform>())
        SendMessageBeneath(*transform, kOnCanvasGroupChanged);
}

void CanvasGroup::OnHierarchyChanged()
{
    if (GetEnabled())
        Notify();
}

float CanvasGroup::GetGroupAlpha(Transform* start, Transform* stop, float outer)
{
    float result = 1.0f;
    // With alphas 0.5 at start and 0.5 on its parent and an outer of 0.8, the result is 0.2. If
    // the parent ignores parent groups, it is 0.25.
    for (Transform* t = start; t != nullptr && t != stop; t = t->GetParent())
    {
        GameObject* go = t->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Dazaz::Component* component = go->GetComponentPtrAtIndex(i);
            if (component == nullptr || !component->Is<CanvasGroup>())
                continue;
            CanvasGroup* group = static_cast<CanvasGroup*>(component);
            if (!group->GetEnabled())
                continue;
            result *= group->m_Alpha;
            // This group's own alpha is already in the product; only what lies further out is
            // dropped.
            if (group->m_IgnoreParentGroups)
                return result;
        }
    }
    return result * outer;
}

template <class TransferFunction> void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable");
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
    // Pads after the one-byte bools so that following data starts aligned.
    transfer.Align();
}
} // namespace UI

IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasGroup)
