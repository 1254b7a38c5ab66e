/*
 * Holds the unit of work that the canvas update queue carries for layout: a pooled object with one
 * RectTransform and a hash stored beside it. The static calls take a rect from outside, while the
 * Impl methods answer for the stored rect: its transform, whether it is gone, and how this
 * rebuilder compares with another.
 */
#pragma once

#include <cstdint>

#include "managed/engine/UI/CanvasUpdateRegistry.h"
#include "managed/engine/UI/LayoutInterfaces.h"
#include "managed/engine/UI/ObjectPool.h"

namespace DazazEngine::UI
{
// One queued layout rebuild of a layout root's sub-tree. Rebuilders are
// equal when their roots are, so the layout queue holds one per root.
struct LayoutRebuilder : System::Object
{
    typedef System::Collections::Generic::List<Component*> ComponentList;
    typedef Events::EventAction1<Component*> ComponentAction;

    RectTransform* m_ToRebuild = nullptr;
    // GetHashCodeImpl returns this stored number without touching m_ToRebuild, so the hash stays
    // the same after the root is destroyed, as a hashed collection needs.
    int32_t m_CachedHashCode = 0;

    static ObjectPool<LayoutRebuilder>* s_Rebuilders;

    static void MarkLayoutForRebuild(RectTransform* rect);
    static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
    static void ReapplyDrivenProperties(RectTransform* driven);
    static void StripDisabledBehavioursFromList(ComponentList* components);

    ICanvasElement* AsElement() { return ro2ded::Cast<ICanvasElement>(this); }
    void Initialize(RectTransform* controller);
    void Clear();
    void RebuildImpl(CanvasUpdate executing);
    Transform* get_transformImpl() { return m_ToRebuild; }
    // Uses the engine's liveness test, since a destroyed root can leave a pointer here that is not
    // null.
    bool IsDestroyedImpl() { return !DazazEngine::Object::ObjectToBool(m_ToRebuild); }
    void LayoutCompleteImpl();
    void GraphicUpdateCompleteImpl() {}
    int32_t GetHashCodeImpl() { return m_CachedHashCode; }
    bool EqualsImpl(System::Object* other);
    System::String* ToStringImpl();

    static void DefineClass(ro2ded::ClassBuilder<LayoutRebuilder>& c);

private:
    static ObjectPool<LayoutRebuilder>* Pool();
    static bool ValidLayoutGroup(RectTransform* parent, ComponentList* components);
    static bool ValidController(RectTransform* layoutRoot, ComponentList* components);
    static void MarkLayoutRootForRebuild(RectTransform* controller);
    void PerformLayoutCalculation(RectTransform* rect, ComponentAction* action);
    void PerformLayoutControl(RectTransform* rect, ComponentAction* action);
};
} // namespace DazazEngine::UI
