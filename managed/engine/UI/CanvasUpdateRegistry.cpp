/*
 * Collects UI elements that need a layout or graphic rebuild and works through both queues in one
 * pass before the canvases render. The static entry points forward to a single registry, whose
 * first use also hooks PerformUpdate to the canvas callback. PerformUpdate drops dead entries,
 * sorts and runs the layout queue, lets the clippers cull, then runs the graphic queue. One flag
 * per queue marks its stages as running, and the registration methods consult these flags to
 * refuse changes that would disturb a running loop.
 */
#include "managed/engine/UI/CanvasUpdateRegistry.h"

#include <string>

#include "managed/engine/Canvas.h"
#include "managed/engine/Debug.h"
#include "managed/engine/UI/ClipperRegistry.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
void DefineClass(ro2ded::ClassBuilder<CanvasUpdate>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "CanvasUpdate")
        .Value("Prelayout", CanvasUpdate::Prelayout)
        .Value("Layout", CanvasUpdate::Layout)
        .Value("PostLayout", CanvasUpdate::PostLayout)
        .Value("PreRender", CanvasUpdate::PreRender)
        .Value("LatePreRender", CanvasUpdate::LatePreRender)
        .Value("MaxUpdateValue", CanvasUpdate::MaxUpdateValue);
}

void ICanvasElement::DefineClass(ro2ded::ClassBuilder<ICanvasElement>& c)
{
    // Each name is bound to the slot that the matching ICanvasElement wrapper calls, so the name
    // and slot must stay paired.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ICanvasElement")
        .Interface()
        .AbstractMethod("Rebuild", RebuildSlot)
        .AbstractMethod("get_transform", get_transformSlot)
        .AbstractMethod("LayoutComplete", LayoutCompleteSlot)
        .AbstractMethod("GraphicUpdateComplete", GraphicUpdateCompleteSlot)
        .AbstractMethod("IsDestroyed", IsDestroyedSlot);
}

CanvasUpdateRegistry* CanvasUpdateRegistry::s_Instance = nullptr;
CanvasUpdateRegistry::SortFunction* CanvasUpdateRegistry::s_SortLayoutFunction = nullptr;

namespace canvas_update_detail
{
void LogRefused(const char* text, ICanvasElement* element)
{
    std::string name = element != nullptr ? element->ToString()->ToUtf8() : std::string("Null");
    std::string message(text);
    // The text must contain "{0}": without it find returns npos and replace throws
    // std::out_of_range. Just the first occurrence is filled in.
    message.replace(message.find("{0}"), 3, name);
    Debug::DebugLogError(System::String::New(message));
}
} // namespace canvas_update_detail

CanvasUpdateRegistry* CanvasUpdateRegistry::get_instance()
{
    if (s_Instance == nullptr)
    {
        // The comparison is created before the hook is added, so a PerformUpdate started by the
        // canvas callback finds it ready for sorting.
        s_SortLayoutFunction = SortFunction::FromLambda(&CanvasUpdateRegistry::SortLayoutList);
        s_Instance = ro2ded::New<CanvasUpdateRegistry>();
        // The lambda copies this local pointer, so the hook stays tied to this registry even if
        // s_Instance is changed later.
        CanvasUpdateRegistry* registry = s_Instance;
        Canvas::CanvasAddWillRenderCanvases(
            Canvas::CanvasRenderHook::FromLambda([registry] { registry->PerformUpdate(); }));
    }
    return s_Instance;
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    // Drops the result; callers that need to know whether the element was newly queued use the Try
    // form.
    get_instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
}

bool CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    return get_instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
}

bool CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    return get_instance()->InternalRegisterCanvasElementForGraphicRebuild(element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* element)
{
    // The two removals are independent. During the layout stages the first is logged and refused,
    // yet the second still takes the element out of the graphic queue.
    get_instance()->InternalUnRegisterCanvasElementForLayoutRebuild(element);
    get_instance()->InternalUnRegisterCanvasElementForGraphicRebuild(element);
}

bool CanvasUpdateRegistry::IsRebuildingLayout()
{
    // Goes through get_instance, so even this query creates the registry and its canvas hook on
    // first use.
    return get_instance()->m_PerformingLayoutUpdate;
}

bool CanvasUpdateRegistry::IsRebuildingGraphics()
{
    return get_instance()->m_PerformingGraphicUpdate;
}

// Layout elements may join while the layout stages run: they are appended
// and reached in the same pass.
bool CanvasUpdateRegistry::InternalRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    // A repeated request gives false and leaves the element where it already stands in the queue.
    if (m_LayoutRebuildQueue->Contains(element))
        return false;
    return m_LayoutRebuildQueue->AddUnique(element);
}

bool CanvasUpdateRegistry::InternalRegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    // Graphic elements may be queued during the layout stages or culling and are still rebuilt in
    // the same PerformUpdate. Once the graphic stages start, requests are refused until the queue
    // has been cleared, completion calls included.
    if (m_PerformingGraphicUpdate)
    {
        canvas_update_detail::LogRefused(
            "Cannot queue {0} for a graphic rebuild while the graphic rebuild stages are running.", element);
        return false;
    }
    return m_GraphicRebuildQueue->AddUnique(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    if (m_PerformingLayoutUpdate)
    {
        canvas_update_detail::LogRefused(
            "Cannot take {0} out of a rebuild queue while that queue's stages are running.", element);
        return;
    }
    // The completion call comes before the removal and does not depend on the element being
    // queued, so implementations must tolerate a LayoutComplete with no rebuild before it.
    ro2ded::NullCheck(element)->LayoutComplete();
    m_LayoutRebuildQueue->Remove(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    if (m_PerformingGraphicUpdate)
    {
        canvas_update_detail::LogRefused(
            "Cannot take {0} out of a rebuild queue while that queue's stages are running.", element);
        return;
    }
    // As with layout, GraphicUpdateComplete runs whether or not the element was in the queue. A
    // null element stops here, before the queue is touched.
    ro2ded::NullCheck(element)->GraphicUpdateComplete();
    m_GraphicRebuildQueue->Remove(element);
}

bool CanvasUpdateRegistry::ObjectValidForUpdate(ICanvasElement* element)
{
    if (element == nullptr)
        return false;
    // An engine object can be destroyed while its pointer is still non-null, so the engine's own
    // test decides. Elements that are not engine objects have no such state and count as valid.
    if (DazazEngine::Object* engineObject = ro2ded::As<DazazEngine::Object>(element))
        return DazazEngine::Object::ObjectToBool(engineObject);
    return true;
}

int32_t CanvasUpdateRegistry::ParentCount(Transform* child)
{
    if (child == nullptr)
        return 0;
    int32_t count = 0;
    // Counts ancestors, not the transform itself: a root gives 0, and a button inside a panel
    // inside a root gives 2. A null transform also gives 0 and so sorts with the roots.
    for (Transform* parent = child->TransformGetParent(); parent != nullptr; parent = parent->TransformGetParent())
        ++count;
    return count;
}

int32_t CanvasUpdateRegistry::SortLayoutList(ICanvasElement* x, ICanvasElement* y)
{
    // A negative result puts x first. With x at depth 1 and y at depth 3 the result is -2, so the
    // shallower x is laid out before y. Equal depths give 0 and claim no order between the two.
    return ParentCount(ro2ded::NullCheck(x)->get_transform()) - ParentCount(ro2ded::NullCheck(y)->get_transform());
}

void CanvasUpdateRegistry::CleanInvalidItems()
{
    // Walks from the end so that removing entry i leaves the lower indexes, still to be visited,
    // in place.
    for (int32_t i = m_LayoutRebuildQueue->get_Count() - 1; i >= 0; --i)
    {
        ICanvasElement* item = m_LayoutRebuildQueue->get_Item(i);
        if (item == nullptr)
            m_LayoutRebuildQueue->RemoveAt(i);
        else if (item->IsDestroyed())
        {
            // Removed before the completion call, so LayoutComplete runs with the element already
            // out of the queue. The item pointer was read beforehand, as index i may no longer
            // refer to it.
            m_LayoutRebuildQueue->RemoveAt(i);
            item->LayoutComplete();
        }
    }
    // A destroyed element waiting in both queues is handled twice, receiving LayoutComplete above
    // and GraphicUpdateComplete here.
    for (int32_t i = m_GraphicRebuildQueue->get_Count() - 1; i >= 0; --i)
    {
        ICanvasElement* item = m_GraphicRebuildQueue->get_Item(i);
        if (item == nullptr)
            m_GraphicRebuildQueue->RemoveAt(i);
        else if (item->IsDestroyed())
        {
            m_GraphicRebuildQueue->RemoveAt(i);
            item->GraphicUpdateComplete();
        }
    }
}

// The count is read on every step: elements queued by a rebuild are reached
// in the same stage. A failing rebuild is logged and the stage goes on.
void CanvasUpdateRegistry::RunStages(ElementSet* queue, CanvasUpdate first, CanvasUpdate last)
{
    // Both bounds are included, and the whole queue finishes one stage before the next begins. For
    // elements A and B and stages 0 to 2 the order is A0, B0, A1, B1, A2, B2. An element that
    // joins during stage 1 has missed stage 0 and gets stages 1 and 2.
    for (int32_t stage = static_cast<int32_t>(first); stage <= static_cast<int32_t>(last); ++stage)
    {
        for (int32_t j = 0; j < queue->get_Count(); ++j)
        {
            ICanvasElement* element = queue->get_Item(j);
            // Tested before each rebuild, because an earlier element's rebuild may have destroyed
            // this one since CleanInvalidItems ran. Skipped elements stay in the queue.
            if (!ObjectValidForUpdate(element))
                continue;
            // The try sits inside the loop so that one element's managed exception costs just that
            // element's current stage. It is tried again in the next stage. Other exception types
            // are not caught here and leave PerformUpdate.
            try
            {
                element->Rebuild(static_cast<CanvasUpdate>(stage));
            }
            catch (const ro2ded::ManagedException& failure)
            {
                Debug::DebugLogExceptionWithContext(failure.GetException(), element->get_transform());
            }
        }
    }
}

namespace canvas_update_detail
{
// Ends a queue's stages however they end: an exception escaping a completion
// call must not leave the queue refusing registrations for the rest of the run.
struct StagesScope
{
    // A reference to the registry's own flag, so the registry must outlive the scope.
    bool& performing;
    CanvasUpdateRegistry::ElementSet* queue;
    StagesScope(bool& flag, CanvasUpdateRegistry::ElementSet* q) : performing(flag), queue(q) { performing = true; }
    ~StagesScope()
    {
        // The queue is emptied while the flag is still up, so the guarded methods keep refusing
        // until the clear is done.
        queue->Clear();
        performing = false;
    }
    // A copy would clear the queue and lower the flag a second time, possibly in the middle of a
    // later run.
    StagesScope(const StagesScope&) = delete;
    StagesScope& operator=(const StagesScope&) = delete;
};
} // namespace canvas_update_detail

void CanvasUpdateRegistry::PerformUpdate()
{
    // Must come before the sort: SortLayoutList null-checks both elements and asks each for its
    // transform.
    CleanInvalidItems();

    {
        canvas_update_detail::StagesScope layout(m_PerformingLayoutUpdate, m_LayoutRebuildQueue);
        // Sorted once, before the stages. Elements that join during the stages are not sorted in
        // by depth.
        m_LayoutRebuildQueue->Sort(s_SortLayoutFunction);
        RunStages(m_LayoutRebuildQueue, CanvasUpdate::Prelayout, CanvasUpdate::PostLayout);
        for (int32_t i = 0; i < m_LayoutRebuildQueue->get_Count(); ++i)
            m_LayoutRebuildQueue->get_Item(i)->LayoutComplete();
    }

    // Runs between the two scopes, with both flags down. Clippers thus see finished layout, and
    // graphic rebuilds they request are done just below. Layout rebuilds requested from here on
    // wait for the next PerformUpdate.
    ClipperRegistry::get_instance()->Cull();

    {
        canvas_update_detail::StagesScope graphic(m_PerformingGraphicUpdate, m_GraphicRebuildQueue);
        // This queue is not sorted by depth, unlike the layout queue.
        RunStages(m_GraphicRebuildQueue, CanvasUpdate::PreRender, CanvasUpdate::LatePreRender);
        for (int32_t i = 0; i < m_GraphicRebuildQueue->get_Count(); ++i)
            m_GraphicRebuildQueue->get_Item(i)->GraphicUpdateComplete();
    }
}

void CanvasUpdateRegistry::DefineClass(ro2ded::ClassBuilder<CanvasUpdateRegistry>& c)
{
    // The registered names are plain strings, so renaming a C++ member does not change them; look
    // up both when renaming.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "CanvasUpdateRegistry")
        .Field("m_PerformingLayoutUpdate", &CanvasUpdateRegistry::m_PerformingLayoutUpdate, ro2ded::kFieldPrivate)
        .Field("m_PerformingGraphicUpdate", &CanvasUpdateRegistry::m_PerformingGraphicUpdate, ro2ded::kFieldPrivate)
        .Field("m_LayoutRebuildQueue", &CanvasUpdateRegistry::m_LayoutRebuildQueue, ro2ded::kFieldPrivate)
        .Field("m_GraphicRebuildQueue", &CanvasUpdateRegistry::m_GraphicRebuildQueue, ro2ded::kFieldPrivate)
        .StaticField("s_Instance", &CanvasUpdateRegistry::s_Instance, ro2ded::kFieldPrivate)
        .StaticField("s_SortLayoutFunction", &CanvasUpdateRegistry::s_SortLayoutFunction, ro2ded::kFieldPrivate)
        .Method("get_instance", &CanvasUpdateRegistry::get_instance)
        .Method("RegisterCanvasElementForLayoutRebuild", &CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild)
        .Method("TryRegisterCanvasElementForLayoutRebuild",
                &CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild)
        .Method("RegisterCanvasElementForGraphicRebuild", &CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild)
        .Method("UnRegisterCanvasElementForRebuild", &CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild)
        .Method("IsRebuildingLayout", &CanvasUpdateRegistry::IsRebuildingLayout)
        .Method("IsRebuildingGraphics", &CanvasUpdateRegistry::IsRebuildingGraphics)
        .Method("PerformUpdate", &CanvasUpdateRegistry::PerformUpdate)
        .Method("ObjectValidForUpdate", &CanvasUpdateRegistry::ObjectValidForUpdate)
        .Method("ParentCount", &CanvasUpdateRegistry::ParentCount)
        .Method("SortLayoutList", &CanvasUpdateRegistry::SortLayoutList);
}
} // namespace DazazEngine::UI
