/*
 * Registers the base UI component with the runtime, binding each managed message name to its slot
 * and default body. Derived classes such as Graphic then override single slots and leave the rest
 * alone.
 */
#include "managed/engine/UI/EventSystems/UIBehaviour.h"

#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine::EventSystems
{
void UIBehaviour::DefineClass(ro2ded::ClassBuilder<UIBehaviour>& c)
{
    // NoMessage is the default for the hooks that return nothing, so a component that overrides
    // none of them still answers them. IsActive and IsDestroyed return a value and so have bodies
    // of their own.
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "UIBehaviour")
        .Parent<MonoBehaviour>()
        .Virtual("Awake", AwakeSlot, &UIBehaviour::NoMessage)
        .Virtual("OnEnable", OnEnableSlot, &UIBehaviour::NoMessage)
        .Virtual("Start", StartSlot, &UIBehaviour::NoMessage)
        .Virtual("OnDisable", OnDisableSlot, &UIBehaviour::NoMessage)
        .Virtual("OnDestroy", OnDestroySlot, &UIBehaviour::NoMessage)
        .Virtual("IsActive", IsActiveSlot, &UIBehaviour::IsActiveImpl)
        .Virtual("OnRectTransformDimensionsChange", OnRectTransformDimensionsChangeSlot, &UIBehaviour::NoMessage)
        .Virtual("OnBeforeTransformParentChanged", OnBeforeTransformParentChangedSlot, &UIBehaviour::NoMessage)
        .Virtual("OnTransformParentChanged", OnTransformParentChangedSlot, &UIBehaviour::NoMessage)
        .Virtual("OnDidApplyAnimationProperties", OnDidApplyAnimationPropertiesSlot, &UIBehaviour::NoMessage)
        .Virtual("OnCanvasGroupChanged", OnCanvasGroupChangedSlot, &UIBehaviour::NoMessage)
        .Virtual("OnCanvasHierarchyChanged", OnCanvasHierarchyChangedSlot, &UIBehaviour::NoMessage)
        .Virtual("IsDestroyed", IsDestroyedSlot, &UIBehaviour::IsDestroyedImpl);
}
} // namespace DazazEngine::EventSystems
