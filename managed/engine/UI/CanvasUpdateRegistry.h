/*
 * Declares the stages of a canvas update, the interface an element implements to take part, and
 * the registry that drives them. Callers hand elements to the static methods, which pass them to
 * the single instance and its two queues. PerformUpdate later calls Rebuild once per stage, then
 * the completion method for that queue. The interface wrappers dispatch through static slots, so
 * the registry needs no knowledge of the concrete element type.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Transform.h"
#include "managed/engine/UI/IndexedSet.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine::UI
{
// The rebuild stages of one canvas update, in the order they run.
enum class CanvasUpdate : int32_t
{
    // RunStages counts through these numbers, so they must stay consecutive: 0 to 2 serve the
    // layout queue, 3 and 4 the graphic queue.
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
    // One past the last stage; PerformUpdate does not run it.
    MaxUpdateValue = 5,
};
void DefineClass(ro2ded::ClassBuilder<CanvasUpdate>& c);

// Anything the canvas update can rebuild before the canvases are drawn.
struct ICanvasElement : System::Object
{
    static inline ro2ded::VirtualSlot<void(CanvasUpdate)> RebuildSlot;
    static inline ro2ded::VirtualSlot<Transform*()> get_transformSlot;
    static inline ro2ded::VirtualSlot<void()> LayoutCompleteSlot;
    static inline ro2ded::VirtualSlot<void()> GraphicUpdateCompleteSlot;
    static inline ro2ded::VirtualSlot<bool()> IsDestroyedSlot;

    void Rebuild(CanvasUpdate executing) { RebuildSlot(this, executing); }
    Transform* get_transform() { return get_transformSlot(this); }
    // Called after the layout stages, and also when an element is unregistered or found destroyed,
    // so it may come without any Rebuild.
    void LayoutComplete() { LayoutCompleteSlot(this); }
    void GraphicUpdateComplete() { GraphicUpdateCompleteSlot(this); }
    // Asked of the element itself, because its pointer can remain non-null after destruction.
    bool IsDestroyed() { return IsDestroyedSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<ICanvasElement>& c);
};

// The one queue of UI work done once per frame just before the canvases
// are drawn: layout stages (parents first), clipping, then graphic stages.
struct CanvasUpdateRegistry : System::Object
{
    typedef IndexedSet<ICanvasElement*> ElementSet;
    typedef System::Comparison<ICanvasElement*> SortFunction;

    // The flags guard differently: the layout flag blocks removal but allows additions, while the
    // graphic flag blocks both.
    bool m_PerformingLayoutUpdate = false;
    bool m_PerformingGraphicUpdate = false;
    ElementSet* m_LayoutRebuildQueue = ro2ded::New<ElementSet>();
    ElementSet* m_GraphicRebuildQueue = ro2ded::New<ElementSet>();

    // Both statics stay null until the first get_instance call, which sets them together.
    static CanvasUpdateRegistry* s_Instance;
    static SortFunction* s_SortLayoutFunction;

    static CanvasUpdateRegistry* get_instance();

    static void RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    static bool TryRegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    static bool RegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();

    bool InternalRegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    bool InternalRegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    void InternalUnRegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    void InternalUnRegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    void PerformUpdate();
    void CleanInvalidItems();

    static bool ObjectValidForUpdate(ICanvasElement* element);
    static int32_t ParentCount(Transform* child);
    static int32_t SortLayoutList(ICanvasElement* x, ICanvasElement* y);

    static void DefineClass(ro2ded::ClassBuilder<CanvasUpdateRegistry>& c);

private:
    // Includes both first and last.
    void RunStages(ElementSet* queue, CanvasUpdate first, CanvasUpdate last);
};
} // namespace DazazEngine::UI
