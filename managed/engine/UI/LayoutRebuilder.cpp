/*
 * Turns a change on a rect into a queued rebuild of the topmost layout root above it, and runs
 * that rebuild. Marking climbs through parents with active groups, then offers a pooled rebuilder
 * to CanvasUpdateRegistry. When the layout stage calls it back, four passes walk the tree:
 * calculate and set widths, then calculate and set heights. An accepted rebuilder stays out of the
 * pool until LayoutCompleteImpl returns it, while ForceRebuildLayoutImmediate runs the passes at
 * once without the queue.
 */
#include "managed/engine/UI/LayoutRebuilder.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
// Stays null until Pool() is first called, so go through Pool() and not through this pointer.
ObjectPool<LayoutRebuilder>* LayoutRebuilder::s_Rebuilders = nullptr;

namespace layout_rebuilder_detail
{
typedef LayoutRebuilder::ComponentAction ComponentAction;

System::Predicate<Component*>* StripPredicate()
{
    static System::Predicate<Component*>* predicate = System::Predicate<Component*>::FromLambda(
        [](Component* e)
        {
            // Returning true removes the component. One that is not a Behaviour has no enabled
            // state, so the cast gives null and it is kept.
            Behaviour* behaviour = ro2ded::As<Behaviour>(e);
            return behaviour != nullptr && !behaviour->get_isActiveAndEnabled();
        });
    return predicate;
}

// Each generated function keeps its delegate in a local static, so a rebuild allocates none. The
// cast to the interface relies on the component list having been collected for that same
// interface.
#define DAZAZ_LAYOUT_PASS_ACTION(Name, Interface, Operation)                                                           \
    ComponentAction* Name()                                                                                            \
    {                                                                                                                  \
        static ComponentAction* action =                                                                               \
            ComponentAction::FromLambda([](Component* e) { ro2ded::Cast<Interface>(e)->Operation(); });                \
        return action;                                                                                                 \
    }
DAZAZ_LAYOUT_PASS_ACTION(CalculateHorizontal, ILayoutElement, CalculateLayoutInputHorizontal)
DAZAZ_LAYOUT_PASS_ACTION(SetHorizontal, ILayoutController, SetLayoutHorizontal)
DAZAZ_LAYOUT_PASS_ACTION(CalculateVertical, ILayoutElement, CalculateLayoutInputVertical)
DAZAZ_LAYOUT_PASS_ACTION(SetVertical, ILayoutController, SetLayoutVertical)
#undef DAZAZ_LAYOUT_PASS_ACTION

// The engine asks for driven rects to be driven again through this event;
// hooked once, when the pool is first made.
void HookReapplyDrivenProperties()
{
    RectTransform::RectTransformAddDrivenPropertiesHandler(
        RectTransform::DrivenPropertiesHandler::FromLambda(&LayoutRebuilder::ReapplyDrivenProperties));
}
} // namespace layout_rebuilder_detail

ObjectPool<LayoutRebuilder>* LayoutRebuilder::Pool()
{
    if (s_Rebuilders == nullptr)
    {
        s_Rebuilders = ro2ded::New<ObjectPool<LayoutRebuilder>>(
            nullptr, ObjectPool<LayoutRebuilder>::Action::FromLambda([](LayoutRebuilder* x) { x->Clear(); }));
        // Comes after s_Rebuilders is set, so a mark raised through the event finds the pool and
        // doesn't start to build another.
        layout_rebuilder_detail::HookReapplyDrivenProperties();
    }
    return s_Rebuilders;
}

void LayoutRebuilder::Initialize(RectTransform* controller)
{
    m_ToRebuild = controller;
    // Taken once while the rect is known to exist; a null controller raises here.
    m_CachedHashCode = ro2ded::NullCheck(controller)->GetHashCode();
}

void LayoutRebuilder::Clear()
{
    // A rebuilder waiting in the pool must not keep its last rect referenced.
    m_ToRebuild = nullptr;
    m_CachedHashCode = 0;
}

void LayoutRebuilder::ReapplyDrivenProperties(RectTransform* driven)
{
    // Only queues the layout; the driven values come back when the layout stage runs.
    MarkLayoutForRebuild(driven);
}

void LayoutRebuilder::StripDisabledBehavioursFromList(ComponentList* components)
{
    // Edits the caller's list in place, keeping the order of what remains.
    ro2ded::NullCheck(components)->RemoveAll(layout_rebuilder_detail::StripPredicate());
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot)
{
    // Starts at exactly the rect given, without climbing to a parent group, so groups above it are
    // not updated. A null rect raises in Initialize.
    LayoutRebuilder* rebuilder = Pool()->Get();
    rebuilder->Initialize(layoutRoot);
    rebuilder->AsElement()->Rebuild(CanvasUpdate::Layout);
    Pool()->Release(rebuilder);
}

void LayoutRebuilder::RebuildImpl(CanvasUpdate executing)
{
    // The registry calls in for other stages as well; layout must run in just one of them.
    if (executing != CanvasUpdate::Layout)
        return;
    // The order matters: heights are calculated only after widths have been set, because a height
    // may depend on the width, as with wrapped text. Within an axis, sizes must be known before
    // they are handed out. If the rect has been destroyed meanwhile, each pass returns at once.
    PerformLayoutCalculation(m_ToRebuild, layout_rebuilder_detail::CalculateHorizontal());
    PerformLayoutControl(m_ToRebuild, layout_rebuilder_detail::SetHorizontal());
    PerformLayoutCalculation(m_ToRebuild, layout_rebuilder_detail::CalculateVertical());
    PerformLayoutControl(m_ToRebuild, layout_rebuilder_detail::SetVertical());
}

// Top-down: self controllers first, then the others, then the children.
// A rect without active controllers ends the descent (it is its own root).
void LayoutRebuilder::PerformLayoutControl(RectTransform* rect, ComponentAction* action)
{
    if (!DazazEngine::Object::ObjectToBool(rect))
        return;
    // Each level of the recursion borrows its own list, since the caller is still using its own
    // further up.
    ComponentList* components = ListPool<Component*>::Get();
    GetComponentsImplementing<ILayoutController>(rect, components);
    StripDisabledBehavioursFromList(components);
    if (components->get_Count() > 0)
    {
        // With a group listed before a self controller on one object, the self controller still
        // runs first: it settles the rect's own size, which the group then divides among the
        // children.
        for (int32_t i = 0; i < components->get_Count(); ++i)
            if (ro2ded::IsInstance(components->get_Item(i), ro2ded::ClassOf<ILayoutSelfController>()))
                action->Invoke(components->get_Item(i));
        for (int32_t i = 0; i < components->get_Count(); ++i)
            if (!ro2ded::IsInstance(components->get_Item(i), ro2ded::ClassOf<ILayoutSelfController>()))
                action->Invoke(components->get_Item(i));
        // Children come last because their controllers work from the rects that the controllers
        // above have just set.
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutControl(ro2ded::As<RectTransform>(rect->GetChild(i)), action);
    }
    ListPool<Component*>::Release(components);
}

// Bottom-up: children first, then the rect's own elements. Descends below
// a rect only if it has active elements or any layout group.
void LayoutRebuilder::PerformLayoutCalculation(RectTransform* rect, ComponentAction* action)
{
    if (!DazazEngine::Object::ObjectToBool(rect))
        return;
    ComponentList* components = ListPool<Component*>::Get();
    GetComponentsImplementing<ILayoutElement>(rect, components);
    StripDisabledBehavioursFromList(components);
    // A disabled group is stripped from the list but still found by this lookup. So a rect with
    // nothing but a disabled group has its children calculated, whereas PerformLayoutControl stops
    // there.
    if (components->get_Count() > 0 ||
        DazazEngine::Object::ObjectToBool(rect->ComponentGetComponent(System::Type::Of<ILayoutGroup>())))
    {
        // A group builds its totals from what its children report, so theirs have to be up to date
        // first.
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutCalculation(ro2ded::As<RectTransform>(rect->GetChild(i)), action);
        for (int32_t i = 0; i < components->get_Count(); ++i)
            action->Invoke(components->get_Item(i));
    }
    ListPool<Component*>::Release(components);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect)
{
    if (!DazazEngine::Object::ObjectToBool(rect))
        return;
    ComponentList* components = ListPool<Component*>::Get();
    RectTransform* layoutRoot = rect;
    // Climbs while the direct parent has an active group. If C lies in B and B in A, with groups
    // on A and B, a mark on C queues A. One parent without an active group ends the climb, even if
    // there are groups above it.
    for (;;)
    {
        // A parent that is missing or not a RectTransform becomes null, which ValidLayoutGroup
        // turns down.
        RectTransform* parent = ro2ded::As<RectTransform>(layoutRoot->TransformGetParent());
        if (!ValidLayoutGroup(parent, components))
            break;
        layoutRoot = parent;
    }
    // Any root reached by climbing has just been shown to hold an active group. Only a rect that
    // never moved up needs this test: without an active controller there is nothing to lay out.
    if (layoutRoot == rect && !ValidController(layoutRoot, components))
    {
        // This early way out has to return the borrowed list too.
        ListPool<Component*>::Release(components);
        return;
    }
    MarkLayoutRootForRebuild(layoutRoot);
    ListPool<Component*>::Release(components);
}

bool LayoutRebuilder::ValidLayoutGroup(RectTransform* parent, ComponentList* components)
{
    if (!DazazEngine::Object::ObjectToBool(parent))
        return false;
    // The caller's list is only scratch space here, filled anew for each parent tested.
    GetComponentsImplementing<ILayoutGroup>(parent, components);
    StripDisabledBehavioursFromList(components);
    return components->get_Count() > 0;
}

bool LayoutRebuilder::ValidController(RectTransform* layoutRoot, ComponentList* components)
{
    if (!DazazEngine::Object::ObjectToBool(layoutRoot))
        return false;
    // Wider than the test for parents: a self controller is enough, so a rect that only sizes
    // itself can be its own root.
    GetComponentsImplementing<ILayoutController>(layoutRoot, components);
    StripDisabledBehavioursFromList(components);
    return components->get_Count() > 0;
}

// A root already queued refuses the new rebuilder, which goes straight
// back to the pool.
void LayoutRebuilder::MarkLayoutRootForRebuild(RectTransform* controller)
{
    if (!DazazEngine::Object::ObjectToBool(controller))
        return;
    LayoutRebuilder* rebuilder = Pool()->Get();
    rebuilder->Initialize(controller);
    // On success the queue holds the rebuilder, so it must not be released here; its rect and hash
    // have to stay until the layout is done.
    if (!CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(rebuilder->AsElement()))
        Pool()->Release(rebuilder);
}

void LayoutRebuilder::LayoutCompleteImpl()
{
    // Last use of this rebuilder: once released, it can be handed out for another root.
    Pool()->Release(this);
}

bool LayoutRebuilder::EqualsImpl(System::Object* other)
{
    // Compares hash codes alone, which is how a second rebuilder for the same rect is recognised
    // as a duplicate. A null argument raises instead of answering false.
    return ro2ded::NullCheck(other)->GetHashCode() == GetHashCode();
}

System::String* LayoutRebuilder::ToStringImpl()
{
    // A cleared rebuilder has no rect, so it prints "Null" in its place.
    std::string root = m_ToRebuild != nullptr ? m_ToRebuild->ToString()->ToUtf8() : std::string("Null");
    return System::String::New("(Layout Rebuilder for) " + root);
}

void LayoutRebuilder::DefineClass(ro2ded::ClassBuilder<LayoutRebuilder>& c)
{
    // The hash and equality overrides belong together: changing just one would break the check for
    // roots that are already queued.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "LayoutRebuilder")
        .Implements<ICanvasElement>()
        .Field("m_ToRebuild", &LayoutRebuilder::m_ToRebuild, ro2ded::kFieldPrivate)
        .Field("m_CachedHashCode", &LayoutRebuilder::m_CachedHashCode, ro2ded::kFieldPrivate)
        .StaticField("s_Rebuilders", &LayoutRebuilder::s_Rebuilders, ro2ded::kFieldPrivate)
        .Method("MarkLayoutForRebuild", &LayoutRebuilder::MarkLayoutForRebuild)
        .Method("ForceRebuildLayoutImmediate", &LayoutRebuilder::ForceRebuildLayoutImmediate)
        .Method("ReapplyDrivenProperties", &LayoutRebuilder::ReapplyDrivenProperties)
        .Method("StripDisabledBehavioursFromList", &LayoutRebuilder::StripDisabledBehavioursFromList)
        .Method("Initialize", &LayoutRebuilder::Initialize)
        .Method("Clear", &LayoutRebuilder::Clear)
        .Override(ICanvasElement::RebuildSlot, &LayoutRebuilder::RebuildImpl)
        .Override(ICanvasElement::get_transformSlot, &LayoutRebuilder::get_transformImpl)
        .Override(ICanvasElement::IsDestroyedSlot, &LayoutRebuilder::IsDestroyedImpl)
        .Override(ICanvasElement::LayoutCompleteSlot, &LayoutRebuilder::LayoutCompleteImpl)
        .Override(ICanvasElement::GraphicUpdateCompleteSlot, &LayoutRebuilder::GraphicUpdateCompleteImpl)
        .Override(System::Object::GetHashCodeSlot, &LayoutRebuilder::GetHashCodeImpl)
        .Override(System::Object::EqualsSlot, &LayoutRebuilder::EqualsImpl)
        .Override(System::Object::ToStringSlot, &LayoutRebuilder::ToStringImpl);
}
} // namespace DazazEngine::UI
