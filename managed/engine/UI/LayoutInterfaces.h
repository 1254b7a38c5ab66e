#pragma once

#include <cstdint>

#include "managed/engine/RectTransform.h"
#include "managed/engine/UI/ObjectPool.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine::UI
{
// What an element wants its size to be; a negative answer is no opinion.
struct ILayoutElement : System::Object
{
    static inline ro2ded::VirtualSlot<void()> CalculateLayoutInputHorizontalSlot;
    static inline ro2ded::VirtualSlot<void()> CalculateLayoutInputVerticalSlot;
    static inline ro2ded::VirtualSlot<float()> get_minWidthSlot;
    static inline ro2ded::VirtualSlot<float()> get_preferredWidthSlot;
    static inline ro2ded::VirtualSlot<float()> get_flexibleWidthSlot;
    static inline ro2ded::VirtualSlot<float()> get_minHeightSlot;
    static inline ro2ded::VirtualSlot<float()> get_preferredHeightSlot;
    static inline ro2ded::VirtualSlot<float()> get_flexibleHeightSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_layoutPrioritySlot;

    void CalculateLayoutInputHorizontal() { CalculateLayoutInputHorizontalSlot(this); }
    void CalculateLayoutInputVertical() { CalculateLayoutInputVerticalSlot(this); }
    float get_minWidth() { return get_minWidthSlot(this); }
    float get_preferredWidth() { return get_preferredWidthSlot(this); }
    float get_flexibleWidth() { return get_flexibleWidthSlot(this); }
    float get_minHeight() { return get_minHeightSlot(this); }
    float get_preferredHeight() { return get_preferredHeightSlot(this); }
    float get_flexibleHeight() { return get_flexibleHeightSlot(this); }
    int32_t get_layoutPriority() { return get_layoutPrioritySlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<ILayoutElement>& c);
};

// A component that moves or sizes rect transforms.
struct ILayoutController : System::Object
{
    static inline ro2ded::VirtualSlot<void()> SetLayoutHorizontalSlot;
    static inline ro2ded::VirtualSlot<void()> SetLayoutVerticalSlot;

    void SetLayoutHorizontal() { SetLayoutHorizontalSlot(this); }
    void SetLayoutVertical() { SetLayoutVerticalSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<ILayoutController>& c);
};

// A controller that drives its children.
struct ILayoutGroup : ILayoutController
{
    static void DefineClass(ro2ded::ClassBuilder<ILayoutGroup>& c);
};

// A controller that drives its own rect.
struct ILayoutSelfController : ILayoutController
{
    static void DefineClass(ro2ded::ClassBuilder<ILayoutSelfController>& c);
};

// An element its parent's group leaves out.
struct ILayoutIgnorer : System::Object
{
    static inline ro2ded::VirtualSlot<bool()> get_ignoreLayoutSlot;
    bool get_ignoreLayout() { return get_ignoreLayoutSlot(this); }
    static void DefineClass(ro2ded::ClassBuilder<ILayoutIgnorer>& c);
};

// How small, large or stretchable a rect wants to be, settled over every
// layout element on its game object by priority, then by size.
struct LayoutUtility : System::Object
{
    typedef System::Func<float, ILayoutElement*> Selector;

    static float GetMinSize(RectTransform* rect, int32_t axis);
    static float GetPreferredSize(RectTransform* rect, int32_t axis);
    static float GetFlexibleSize(RectTransform* rect, int32_t axis);
    static float GetMinWidth(RectTransform* rect);
    static float GetPreferredWidth(RectTransform* rect);
    static float GetFlexibleWidth(RectTransform* rect);
    static float GetMinHeight(RectTransform* rect);
    static float GetPreferredHeight(RectTransform* rect);
    static float GetFlexibleHeight(RectTransform* rect);
    static float GetLayoutProperty(RectTransform* rect, Selector* property, float defaultValue);
    static float GetLayoutProperty(RectTransform* rect, Selector* property, float defaultValue,
                                   ILayoutElement*& source);

    static void DefineClass(ro2ded::ClassBuilder<LayoutUtility>& c);
};

// Fills list with the components of owner's game object that are
// instances of T, in component order.
template <typename T>
void GetComponentsImplementing(Component* owner, System::Collections::Generic::List<Component*>* list)
{
    owner->ComponentGetComponentsIntoList(System::Type::Of<T>(), reinterpret_cast<System::Object*>(list));
}
} // namespace DazazEngine::UI
