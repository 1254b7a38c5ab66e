#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"

// The base of widgets and panels: a rectangle placed relative to its parent
// rectangle. OnParentChanged looks the parent up again after re-parenting.
struct UIAnchoredRect : DazazEngine::MonoBehaviour
{
    static inline ro2ded::VirtualSlot<void()> OnParentChangedSlot;
    void OnParentChanged() { OnParentChangedSlot(this); }
    void UIAnchoredRectOnParentChanged() {}

    static void DefineClass(ro2ded::ClassBuilder<UIAnchoredRect>& c);
};
