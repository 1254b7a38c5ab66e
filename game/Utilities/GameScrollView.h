#pragma once

#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/ClippedScrollView.h"

struct GameScrollView;
struct CenteringWrapList;

struct GameScrollViewNotification : ro2ded::DelegateType<GameScrollViewNotification, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<GameScrollViewNotification>& c);
};

// The game's draggable list window over a clipping panel, with the toolkit's
// scrolled-window body (ClippedScrollView): presses, drags, the wheel and pans
// become motion with momentum, a spring keeps the content inside the panel,
// the optional bars follow, and a centring list (when one is attached)
// settles the view on an item when a drag ends. Its class record gives the
// body's fields and methods the game's own names (movement is "moveAxes",
// Press is "OnPressInput", ...); a wheel step raises nothing of its own.
struct GameScrollView : ClippedScrollView<GameScrollView, GameScrollViewNotification, CenteringWrapList>
{
    typedef GameScrollViewNotification Notification;

    void WheelStepped() {}
    static void Recentre(CenteringWrapList* centring);
    static float PageThreshold(CenteringWrapList* centring);

    static void DefineClass(ro2ded::ClassBuilder<GameScrollView>& c);
};

extern template struct ClippedScrollView<GameScrollView, GameScrollViewNotification, CenteringWrapList>;
