#pragma once

#include "managed/engine/UI/IndexedSet.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace DazazEngine::UI
{
// A component that clips its targets to a rectangle without the stencil.
struct IClipper : System::Object
{
    static inline ro2ded::VirtualSlot<void()> PerformClippingSlot;
    void PerformClipping() { PerformClippingSlot(this); }
    static void DefineClass(ro2ded::ClassBuilder<IClipper>& c);
};

// The enabled clippers, run once per canvas update after the layout.
struct ClipperRegistry : System::Object
{
    IndexedSet<IClipper*>* m_Clippers = ro2ded::New<IndexedSet<IClipper*>>();

    static ClipperRegistry* s_Instance;

    static ClipperRegistry* get_instance();
    static void Register(IClipper* c);
    static void Unregister(IClipper* c);
    void Cull();

    static void DefineClass(ro2ded::ClassBuilder<ClipperRegistry>& c);
};

// Rectangle operations of nested rect masks.
struct Clipping : System::Object
{
    static Rect RectIntersect(Rect a, Rect b);

    // The common clip rectangle of nested masks; Mask answers get_canvasRect.
    template <typename Mask>
    static Rect FindCullAndClipWorldRect(System::Collections::Generic::List<Mask*>* rectMaskParents, bool* validRect)
    {
        if (ro2ded::NullCheck(rectMaskParents)->get_Count() == 0)
        {
            *validRect = false;
            return Rect{};
        }
        Rect current = ro2ded::NullCheck(rectMaskParents->get_Item(0))->get_canvasRect();
        for (int32_t i = 0; i < rectMaskParents->get_Count(); ++i)
            current = RectIntersect(current, ro2ded::NullCheck(rectMaskParents->get_Item(i))->get_canvasRect());
        return FinishClipRect(current, validRect);
    }

    static void DefineClass(ro2ded::ClassBuilder<Clipping>& c);

private:
    static Rect FinishClipRect(Rect current, bool* validRect);
};
} // namespace DazazEngine::UI
