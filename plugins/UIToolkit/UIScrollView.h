#pragma once

#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/ClippedScrollView.h"

struct UIScrollView;
struct UICenterScrollViewOnChild;

struct UIScrollViewNotification : ro2ded::DelegateType<UIScrollViewNotification, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<UIScrollViewNotification>& c);
};

// A clipping panel's scrolled view (ClippedScrollView): the panel's transform
// moves and its clip offset moves back by as much, so the window stays while
// the content slides under it. A wheel step raises onWheel; a
// UICenterScrollViewOnChild takes over after a release and after momentum.
struct UIScrollView : ClippedScrollView<UIScrollView, UIScrollViewNotification, UICenterScrollViewOnChild>
{
    typedef UIScrollViewNotification Notification;

    Notification* onWheel = nullptr;

    void WheelStepped();
    static void Recentre(UICenterScrollViewOnChild* centring);
    static float PageThreshold(UICenterScrollViewOnChild* centring);

    static void DefineClass(ro2ded::ClassBuilder<UIScrollView>& c);
};

extern template struct ClippedScrollView<UIScrollView, UIScrollViewNotification, UICenterScrollViewOnChild>;
