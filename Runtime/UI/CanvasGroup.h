#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/serialize/ObjectSerialize.h"

class Transform;

// Sent to a group's game object and everything beneath it when the group's
// effect may have changed.
extern MessageIdentifier kOnCanvasGroupChanged;

namespace UI
{
// One alpha factor and two interaction switches for a subtree of a canvas.
class CanvasGroup : public Behaviour
{
    REGISTER_CLASS(CanvasGroup, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    CanvasGroup(MemoryLabel label, ObjectCreationMode mode);

    static void InitializeClass();

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override { Notify(); }
    void RemoveFromManager() override { Notify(); }

    float GetAlpha() const { return m_Alpha; }
    // Clamped to [0, 1]; an enabled group notifies its subtree.
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value; }

    // Sends kOnCanvasGroupChanged beneath an active game object.
    void Notify();

    // The product of the enabled groups' alphas from start up to, not
    // including, stop (null: the top), times outer; a group that ignores
    // parent groups ends the walk and outer is not applied.
    static float GetGroupAlpha(Transform* start, Transform* stop, float outer);

private:
    void OnHierarchyChanged();

    float m_Alpha;
    bool m_Interactable;
    bool m_BlocksRaycasts;
    bool m_IgnoreParentGroups;
};
} // namespace UI
