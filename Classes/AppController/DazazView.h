#pragma once

#include "platform/ios/ObjCRuntime.h"
#include "platform/ios/UIView.h"

// Installs an implementation for a selector the class answers to already
// (its own or an inherited instance method; an internal error otherwise):
// an inherited method gets an own one with the same type encoding, an own
// method gets its implementation replaced.
void ObjCSetKnownInstanceMethod(ObjCClass* cls, const char* selector, IMP implementation);

// The base of the views the engine draws into. Its layer class is the one
// installed for the graphics API at start-up (none before); each view
// takes its layer class when it is made.
class DazazRenderingView : public UIView
{
public:
    explicit DazazRenderingView(const CGRect& frame);
    // The GL layer class for both GLES APIs, the framework's Metal layer
    // class for Metal, none for any other. Called once, right after the
    // API is chosen and before the first view is made.
    static void InitializeForAPI(int api);
    static ObjCClass* RuntimeClass();
    // The "layerClass" class message: null until InitializeForAPI.
    static ObjCClass* layerClass();
    ObjCClass* viewLayerClass() const { return m_LayerClass; }

private:
    ObjCClass* m_LayerClass;
};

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
class DazazView : public DazazRenderingView
{
public:
    explicit DazazView(const CGRect& frame, double scale = 1.0);
    ~DazazView() override;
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

    // Every touch event goes to the engine's touch input.
    void touchesBegan(const UITouchSet& touches, const UITouchSet& allTouches) override;
    void touchesMoved(const UITouchSet& touches, const UITouchSet& allTouches) override;
    void touchesEnded(const UITouchSet& touches, const UITouchSet& allTouches) override;
    void touchesCancelled(const UITouchSet& touches, const UITouchSet& allTouches) override;

    int contentOrientation() const { return m_CurOrientation; }
    bool needsSurfaceRebuild() const { return m_RecreateView; }

private:
    CGSize m_SurfaceSize{0, 0};
    int m_CurOrientation = 0;
    bool m_RecreateView = false;
};
