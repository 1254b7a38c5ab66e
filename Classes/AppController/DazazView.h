#pragma once

#include "platform/ios/UIView.h"

// The view the engine draws into on the main screen. It owns no GL objects:
// the main display's surface is the storage of the context chosen at launch.
// The view decides when that surface must be rebuilt because the engine's
// wanted rendering size changed. Main thread.
class DazazView : public UIView
{
public:
    explicit DazazView(const CGRect& frame) : UIView(frame) {}

    // Rebuilds the main display surface when its size is not the wanted
    // rendering size (the requested one, else the current screen size).
    void recreateGLESSurfaceIfNeeded();
    // Rebuilds the surface at the wanted size and hands it to the graphics
    // device as its back buffer; once the game view shows, one frame runs
    // with its present suppressed so that the new surface has content.
    // Before the engine's graphics are ready nothing happens.
    void recreateGLESSurface();
};
