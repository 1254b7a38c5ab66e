/*
 * Gives UI components one overridable slot for each engine message, and a plain method for each
 * slot that calls through it. Callers use the plain methods, derived classes override the slots,
 * and the Impl bodies serve as defaults.
 */
#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"

// The managed namespace of the UI event classes.
#define DAZAZ_UI_ASSEMBLY "DazazEngine.UI.dll"
#define DAZAZ_EVENT_NAMESPACE "DazazEngine.EventSystems"

namespace DazazEngine::EventSystems
{
// The base of every UI component: the engine's per-component messages as
// overridable hooks. The engine calls them by name, as on any script.
struct UIBehaviour : MonoBehaviour
{
    // The slots are static: each is one object for the whole program that names a method, while
    // the instance is passed in on the call.
    static inline ro2ded::VirtualSlot<void()> AwakeSlot;
    static inline ro2ded::VirtualSlot<void()> OnEnableSlot;
    static inline ro2ded::VirtualSlot<void()> StartSlot;
    static inline ro2ded::VirtualSlot<void()> OnDisableSlot;
    static inline ro2ded::VirtualSlot<void()> OnDestroySlot;
    static inline ro2ded::VirtualSlot<bool()> IsActiveSlot;
    static inline ro2ded::VirtualSlot<void()> OnRectTransformDimensionsChangeSlot;
    static inline ro2ded::VirtualSlot<void()> OnBeforeTransformParentChangedSlot;
    static inline ro2ded::VirtualSlot<void()> OnTransformParentChangedSlot;
    static inline ro2ded::VirtualSlot<void()> OnDidApplyAnimationPropertiesSlot;
    static inline ro2ded::VirtualSlot<void()> OnCanvasGroupChangedSlot;
    static inline ro2ded::VirtualSlot<void()> OnCanvasHierarchyChangedSlot;
    static inline ro2ded::VirtualSlot<bool()> IsDestroyedSlot;

    // Going through the slot lets a derived override run; calling an Impl body directly would
    // bypass it.
    void Awake() { AwakeSlot(this); }
    void OnEnable() { OnEnableSlot(this); }
    void Start() { StartSlot(this); }
    void OnDisable() { OnDisableSlot(this); }
    void OnDestroy() { OnDestroySlot(this); }
    bool IsActive() { return IsActiveSlot(this); }
    void OnRectTransformDimensionsChange() { OnRectTransformDimensionsChangeSlot(this); }
    void OnBeforeTransformParentChanged() { OnBeforeTransformParentChangedSlot(this); }
    void OnTransformParentChanged() { OnTransformParentChangedSlot(this); }
    void OnDidApplyAnimationProperties() { OnDidApplyAnimationPropertiesSlot(this); }
    void OnCanvasGroupChanged() { OnCanvasGroupChangedSlot(this); }
    void OnCanvasHierarchyChanged() { OnCanvasHierarchyChangedSlot(this); }
    bool IsDestroyed() { return IsDestroyedSlot(this); }

    void NoMessage() {}
    // This is the default that Graphic's dirtying methods rely on: a disabled component counts as
    // inactive even on an active object.
    bool IsActiveImpl() { return get_isActiveAndEnabled(); }
    // A null test would say nothing here, as this is a valid pointer in its own method; the
    // engine's own object test is asked instead.
    bool IsDestroyedImpl() { return !DazazEngine::Object::ObjectToBool(this); }

    static void DefineClass(ro2ded::ClassBuilder<UIBehaviour>& c);
};
} // namespace DazazEngine::EventSystems
