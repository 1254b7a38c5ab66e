/*
 * Answers how small, how large and how stretchable a rect wants to be by asking the layout
 * components on its object. The public getters differ just in the selector they pass; the work is
 * done in the GetLayoutProperty overload with a source, which settles competing answers by
 * priority and then by size. The preferred getters run that search twice and use the minimum as a
 * floor. The layout interfaces those components implement are registered here too.
 */
#include <climits>

#include "managed/engine/UI/LayoutInterfaces.h"
#include "managed/engine/UI/UIGenericInstances.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine::UI
{
void ILayoutElement::DefineClass(ro2ded::ClassBuilder<ILayoutElement>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ILayoutElement")
        .Interface()
        .AbstractMethod("CalculateLayoutInputHorizontal", CalculateLayoutInputHorizontalSlot)
        .AbstractMethod("CalculateLayoutInputVertical", CalculateLayoutInputVerticalSlot)
        .AbstractMethod("get_minWidth", get_minWidthSlot)
        .AbstractMethod("get_preferredWidth", get_preferredWidthSlot)
        .AbstractMethod("get_flexibleWidth", get_flexibleWidthSlot)
        .AbstractMethod("get_minHeight", get_minHeightSlot)
        .AbstractMethod("get_preferredHeight", get_preferredHeightSlot)
        .AbstractMethod("get_flexibleHeight", get_flexibleHeightSlot)
        .AbstractMethod("get_layoutPriority", get_layoutPrioritySlot);
}

void ILayoutController::DefineClass(ro2ded::ClassBuilder<ILayoutController>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ILayoutController")
        .Interface()
        .AbstractMethod("SetLayoutHorizontal", SetLayoutHorizontalSlot)
        .AbstractMethod("SetLayoutVertical", SetLayoutVerticalSlot);
}

void ILayoutGroup::DefineClass(ro2ded::ClassBuilder<ILayoutGroup>& c)
{
    // Adds no method of its own: a group has the two ILayoutController methods and is told from
    // other controllers by its type alone. ILayoutSelfController is registered in the same way.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ILayoutGroup").Interface().Implements<ILayoutController>();
}

void ILayoutSelfController::DefineClass(ro2ded::ClassBuilder<ILayoutSelfController>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ILayoutSelfController").Interface().Implements<ILayoutController>();
}

void ILayoutIgnorer::DefineClass(ro2ded::ClassBuilder<ILayoutIgnorer>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ILayoutIgnorer")
        .Interface()
        .AbstractMethod("get_ignoreLayout", get_ignoreLayoutSlot);
}

namespace layout_utility_detail
{
// One cached selector per query, made on first use and kept.
#define DAZAZ_LAYOUT_SELECTOR(Name, Getter)                                                                            \
    LayoutUtility::Selector* Name()                                                                                    \
    {                                                                                                                  \
        static LayoutUtility::Selector* selector =                                                                     \
            LayoutUtility::Selector::FromLambda([](ILayoutElement* e) { return e->Getter(); });                        \
        return selector;                                                                                               \
    }
// Each expansion has its own static selector. The ForPreferred pair reads the same getters as
// MinWidth and MinHeight but through separate selector objects.
DAZAZ_LAYOUT_SELECTOR(MinWidth, get_minWidth)
DAZAZ_LAYOUT_SELECTOR(MinWidthForPreferred, get_minWidth)
DAZAZ_LAYOUT_SELECTOR(PreferredWidth, get_preferredWidth)
DAZAZ_LAYOUT_SELECTOR(FlexibleWidth, get_flexibleWidth)
DAZAZ_LAYOUT_SELECTOR(MinHeight, get_minHeight)
DAZAZ_LAYOUT_SELECTOR(MinHeightForPreferred, get_minHeight)
DAZAZ_LAYOUT_SELECTOR(PreferredHeight, get_preferredHeight)
DAZAZ_LAYOUT_SELECTOR(FlexibleHeight, get_flexibleHeight)
#undef DAZAZ_LAYOUT_SELECTOR
} // namespace layout_utility_detail

float LayoutUtility::GetMinSize(RectTransform* rect, int32_t axis)
{
    // Axis 0 is the width; any other number is taken as the height. The two functions below follow
    // the same rule.
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

float LayoutUtility::GetMinWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, layout_utility_detail::MinWidth(), 0.0f);
}

// The minimum and the preferred answer are settled apart: they may come
// from different components.
float LayoutUtility::GetPreferredWidth(RectTransform* rect)
{
    // The minimum acts as a floor. With a minimum of 100 from one component and a preferred width
    // of 80 from another, the answer is 100; with a preferred width of 150 it is 150.
    float minimum = GetLayoutProperty(rect, layout_utility_detail::MinWidthForPreferred(), 0.0f);
    float preferred = GetLayoutProperty(rect, layout_utility_detail::PreferredWidth(), 0.0f);
    return preferred > minimum ? preferred : minimum;
}

float LayoutUtility::GetFlexibleWidth(RectTransform* rect)
{
    // Flexible sizes are returned as found, with no floor taken from the minimum.
    return GetLayoutProperty(rect, layout_utility_detail::FlexibleWidth(), 0.0f);
}

float LayoutUtility::GetMinHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, layout_utility_detail::MinHeight(), 0.0f);
}

float LayoutUtility::GetPreferredHeight(RectTransform* rect)
{
    // The same floor as in GetPreferredWidth, applied to the heights.
    float minimum = GetLayoutProperty(rect, layout_utility_detail::MinHeightForPreferred(), 0.0f);
    float preferred = GetLayoutProperty(rect, layout_utility_detail::PreferredHeight(), 0.0f);
    return preferred > minimum ? preferred : minimum;
}

float LayoutUtility::GetFlexibleHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, layout_utility_detail::FlexibleHeight(), 0.0f);
}

float LayoutUtility::GetLayoutProperty(RectTransform* rect, Selector* property, float defaultValue)
{
    // The search reports which element won; callers of this overload do not need it, so it is
    // dropped.
    ILayoutElement* source = nullptr;
    return GetLayoutProperty(rect, property, defaultValue, source);
}

// The highest priority with a non-negative answer wins; among equal
// priorities the largest answer, the first in component order on a tie.
float LayoutUtility::GetLayoutProperty(RectTransform* rect, Selector* property, float defaultValue,
                                       ILayoutElement*& source)
{
    // Cleared before any return, so a caller that gets no winner sees null and not a value left
    // from an earlier call.
    source = nullptr;
    // A null or destroyed rect gives 0 whatever defaultValue is; defaultValue is the answer for a
    // live rect on which no element gives one.
    if (!DazazEngine::Object::ObjectToBool(rect))
        return 0.0f;
    // A pooled list avoids an allocation per query. The loop below has no return in it, so the
    // Release at the end is reached whenever the loop runs to its end.
    auto* components = ListPool<Component*>::Get();
    GetComponentsImplementing<ILayoutElement>(rect, components);
    float best = defaultValue;
    // The lowest int lets the first element through the priority test, even one with a negative
    // priority.
    int32_t bestPriority = INT32_MIN;
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = components->get_Item(i);
        auto* layoutComp = ro2ded::As<ILayoutElement>(component);
        if (layoutComp == nullptr)
            continue;
        // Just a Behaviour can be switched off. A layout element that is some other kind of
        // component has no such state and takes part.
        if (Behaviour* behaviour = ro2ded::As<Behaviour>(component))
        {
            if (!behaviour->get_isActiveAndEnabled())
                continue;
        }
        // Tested before the selector runs, so an element that is already outranked is not asked
        // for its value.
        int32_t priority = layoutComp->get_layoutPriority();
        if (priority < bestPriority)
            continue;
        float value = ro2ded::NullCheck(property)->Invoke(layoutComp);
        // A negative value means the element has no answer. It leaves bestPriority alone, so lower
        // priorities still count: with priority 2 answering -1, priority 1 answering 50 and
        // priority 0 answering 70, the result is 50.
        if (value < 0.0f)
            continue;
        // A higher priority replaces the best value even with a smaller one, which is why 50
        // displaces 70 in that example.
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
            source = layoutComp;
        }
        else if (value > best)
        {
            // Reached at equal priority. The strict comparison keeps the earlier element as source
            // when two values are the same.
            best = value;
            source = layoutComp;
        }
    }
    ListPool<Component*>::Release(components);
    return best;
}

void LayoutUtility::DefineClass(ro2ded::ClassBuilder<LayoutUtility>& c)
{
    // Both overloads are registered under one name, and a bare address of GetLayoutProperty would
    // be ambiguous; these types choose which one is meant.
    typedef float (*Property)(RectTransform*, Selector*, float);
    typedef float (*PropertyWithSource)(RectTransform*, Selector*, float, ILayoutElement*&);
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "LayoutUtility")
        .Abstract()
        .Sealed()
        .Method("GetMinSize", &LayoutUtility::GetMinSize)
        .Method("GetPreferredSize", &LayoutUtility::GetPreferredSize)
        .Method("GetFlexibleSize", &LayoutUtility::GetFlexibleSize)
        .Method("GetMinWidth", &LayoutUtility::GetMinWidth)
        .Method("GetPreferredWidth", &LayoutUtility::GetPreferredWidth)
        .Method("GetFlexibleWidth", &LayoutUtility::GetFlexibleWidth)
        .Method("GetMinHeight", &LayoutUtility::GetMinHeight)
        .Method("GetPreferredHeight", &LayoutUtility::GetPreferredHeight)
        .Method("GetFlexibleHeight", &LayoutUtility::GetFlexibleHeight)
        .Method("GetLayoutProperty", static_cast<Property>(&LayoutUtility::GetLayoutProperty))
        .Method("GetLayoutProperty", static_cast<PropertyWithSource>(&LayoutUtility::GetLayoutProperty));
}
} // namespace DazazEngine::UI
