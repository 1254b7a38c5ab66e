#pragma once

#include "platform/ios/UIView.h"

// A subview that follows the engine view's layout passes.
class DazazViewLayoutListener
{
public:
    virtual ~DazazViewLayoutListener() = default;
    virtual void onDazazUpdateViewLayout() = 0;
};

// The view the engine draws into on the main screen. It owns no GL objects:
// they are the main display surface's. It tracks its size and content
// orientation, reports both to the engine's screen state, and decides when
// the main display surface must be rebuilt because the view's size or the
// engine's wanted rendering size, sample count, sRGB or depth setting
// changed. Main thread.
class DazazView : public UIView
{
public:
    explicit DazazView(const CGRect& frame, double scale = 1.0);
    // The main screen's bounds at its pixel scale.
    static DazazView* CreateFromMainScreen();

    // Stores the size (points) and reports its pixel size and the content
    // orientation to the screen state, whose answer becomes the orientation.
    void onUpdateSurfaceSize(CGSize size);
    // A new bounds size marks the main surface for a rebuild; the size is
    // reported again either way and the subviews that listen follow.
    void layoutSubviews() override;
    // Orientations above 4 count as portrait; from 0 takes 'to' as it is.
    void willRotateToOrientation(int to, int from);
    // Rebuilds the main surface when the view's size changed; once the game
    // view shows and the engine runs, one frame runs at once.
    void didRotate();

    // Rebuilds the main display surface when the view's size changed or its
    // rendering size, depth, sRGB or (where multisampling exists) sample
    // count is not the wanted one.
    void recreateGLESSurfaceIfNeeded();
    // Rebuilds it with the wanted parameters (the render delegate may change
    // them), hands it to the graphics device as its back buffer, and once
    // the game view shows runs one frame with its present suppressed so that
    // the new surface has content. Before the engine's graphics are ready
    // only the rebuild mark is cleared.
    void recreateGLESSurface();

    int contentOrientation() const { return m_CurOrientation; }
    CGSize surfaceSize() const { return m_SurfaceSize; }
    bool needsSurfaceRebuild() const { return m_RecreateView; }

private:
    CGSize m_SurfaceSize{0, 0};
    int m_CurOrientation = 0;
    bool m_RecreateView = false;
};
