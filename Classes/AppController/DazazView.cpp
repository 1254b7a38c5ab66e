/*
 * Implements the view the engine draws into: it picks the layer class for the graphics API, passes
 * touches to the engine's input and keeps the main display surface in step with the view. A layout
 * pass only marks the surface as outdated; the rebuild happens later, in didRotate or
 * recreateGLESSurfaceIfNeeded, which both go through recreateGLESSurface. That method clears the
 * mark and may run an engine frame, so it depends on the shell-wide flags and on the player's
 * pause state.
 */
#include "Classes/AppController/DazazView.h"

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DisplayManager.h"
#include "Classes/AppController/DisplayRenderSurfaces.h"
#include "Classes/AppController/FrameDriver.h"
#include "Classes/AppController/OrientationSupport.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/iPhoneInput.h"

namespace
{
int PortraitAbove4(int orientation)
{
    return orientation > 4 ? 1 : orientation;
}

// The comparison is exact, so even a fraction of a point counts as a new size and leads to a
// rebuild.
bool SameSize(CGSize a, CGSize b)
{
    return a.width == b.width && a.height == b.height;
}
} // namespace

void ObjCSetKnownInstanceMethod(ObjCClass* cls, const char* selector, IMP implementation)
{
    const ObjCMethod* method = cls != nullptr ? cls->instanceMethod(selector) : nullptr;
    if (method == nullptr)
        ShellInternalError("m");
    // Adding is tried first because it affects cls alone: an inherited method gets an override and
    // the superclass keeps its own. The add reports false when cls already has the method itself,
    // and only then is the implementation replaced.
    if (!cls->addInstanceMethod(selector, implementation, method->types))
        cls->setInstanceMethodImplementation(selector, implementation);
}

namespace
{
const char* const kLayerClassSelector = "layerClass";

ObjCClass* GLLayerClass(ObjCClass*)
{
    return ObjCGetClass("CAEAGLLayer");
}

ObjCClass* MetalLayerClass(ObjCClass*)
{
    return ObjCBundleClassNamed("/System/Library/Frameworks/QuartzCore.framework", "CAMetalLayer");
}

ObjCClass* NoLayerClass(ObjCClass*)
{
    return nullptr;
}
} // namespace

ObjCClass* DazazRenderingView::RuntimeClass()
{
    // The parent class is registered first because the new class needs it; the static makes this
    // happen once per process.
    static ObjCClass* const cls = ObjCRegisterClass("DazazRenderingView", ObjCRegisterClass("UIView", nullptr));
    return cls;
}

void DazazRenderingView::InitializeForAPI(int api)
{
    ObjCClass* (*layer)(ObjCClass*) = &NoLayerClass;
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
        layer = &GLLayerClass;
    else if (api == apiMetal)
        layer = &MetalLayerClass;
    // Only the view's own class method changes: an inherited one stays as
    // its class has it.
    ObjCClass* cls = RuntimeClass();
    if (cls->ownClassMethod(kLayerClassSelector) != nullptr)
        cls->setClassMethodImplementation(kLayerClassSelector, ObjCImp(layer));
    else
        cls->addClassMethod(kLayerClassSelector, ObjCImp(layer), "#8@0:4");
}

ObjCClass* DazazRenderingView::layerClass()
{
    return ObjCSendClass<ObjCClass*>(RuntimeClass(), kLayerClassSelector);
}

DazazRenderingView::DazazRenderingView(const CGRect& frame) : UIView(frame), m_LayerClass(layerClass()) {}

DazazView::DazazView(const CGRect& frame, double scale) : DazazRenderingView(frame)
{
    setMultipleTouchEnabled(true);
    setExclusiveTouch(true);
    setContentScaleFactor(scale);
    // Must come after the scale is set, because it multiplies by contentScaleFactor(). A 375 x 667
    // point frame at scale 2 is reported as 750 x 1334 pixels.
    onUpdateSurfaceSize(frame.size);
}

DazazView::~DazazView()
{
    iPhoneInput::ForgetView(this);
}

void DazazView::touchesBegan(const UITouchSet& touches, const UITouchSet& allTouches)
{
    iPhoneInput::ProcessTouchEvent(touches, allTouches);
}

void DazazView::touchesMoved(const UITouchSet& touches, const UITouchSet& allTouches)
{
    iPhoneInput::ProcessTouchEvent(touches, allTouches);
}

void DazazView::touchesEnded(const UITouchSet& touches, const UITouchSet& allTouches)
{
    iPhoneInput::ProcessTouchEvent(touches, allTouches);
}

void DazazView::touchesCancelled(const UITouchSet& touches, const UITouchSet& allTouches)
{
    iPhoneInput::ProcessTouchEvent(touches, allTouches);
}

DazazView* DazazView::CreateFromMainScreen()
{
    const UIScreen& screen = UIScreen::mainScreen();
    const double native = screen.nativeScale();
    // A native scale of zero or less falls back to 1.0; otherwise the pixel size would come out as
    // zero or negative.
    return new DazazView(screen.bounds(), native > 0 ? native : 1.0);
}

void DazazView::onUpdateSurfaceSize(CGSize size)
{
    m_SurfaceSize = size;
    const double scale = contentScaleFactor();
    // Fractions of a pixel are cut off, not rounded: 333.5 points at scale 3 make 1000.5 and are
    // reported as 1000.
    const SInt32 width = SInt32(unsigned(size.width * scale));
    const SInt32 height = SInt32(unsigned(size.height * scale));
    m_CurOrientation = ReportScreenSizeAndOrientation(width, height, m_CurOrientation);
}

void DazazView::layoutSubviews()
{
    const CGSize size = bounds().size;
    // The comparison has to precede onUpdateSurfaceSize, which overwrites m_SurfaceSize; after it
    // the sizes would match and no resize would be noticed. The mark is only set here, so a later
    // pass with an unchanged size does not cancel a pending rebuild.
    if (!SameSize(size, m_SurfaceSize))
        m_RecreateView = true;
    onUpdateSurfaceSize(size);
    // Listeners are recognised by type, and other subviews are passed over. They are called once
    // the new size has been reported.
    for (UIView* subview : subviews())
        if (DazazViewLayoutListener* listener = dynamic_cast<DazazViewLayoutListener*>(subview))
            listener->onDazazUpdateViewLayout();
    UIView::layoutSubviews();
}

void DazazView::willRotateToOrientation(int to, int from)
{
    to = PortraitAbove4(to);
    from = PortraitAbove4(from);
    // The content orientation is turned by the same step the interface makes, so it keeps an
    // offset it already had from the interface orientation.
    if (from != 0)
        m_CurOrientation = OrientationAfterTransform(m_CurOrientation, TransformBetweenOrientations(from, to));
    else
        m_CurOrientation = to;
}

void DazazView::didRotate()
{
    if (!m_RecreateView)
        return;
    recreateGLESSurface();
    // The rebuild may already have run a frame, but with its present suppressed. This one runs
    // with skipPresent cleared again.
    if (GetAppControllerFlags().appReady && !GetShellEngineCalls().isPlayerPaused())
        RunFrameOnMainDisplay();
}

void DazazView::recreateGLESSurfaceIfNeeded()
{
    const DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    const DazazDisplaySurfaceBase* surface = main != nullptr ? main->surface() : nullptr;
    if (surface != nullptr && !m_RecreateView)
    {
        const RenderingSurfaceParams wanted = WantedMainDisplaySurfaceParams();
        // A requested size of zero or less means the surface's system size: with a request of 0
        // and a system width of 1334, the target width must be 1334 to count as unchanged.
        const std::uint32_t width =
            wanted.requestedWidth > 0 ? std::uint32_t(wanted.requestedWidth) : surface->systemWidth;
        const std::uint32_t height =
            wanted.requestedHeight > 0 ? std::uint32_t(wanted.requestedHeight) : surface->systemHeight;
        // Without multisampling support the sample count is ignored, since a wanted count that
        // differs would otherwise force a rebuild on every call.
        const bool samplesMatch = !GetDisplayCapsGLES().msaaSupported || surface->sampleCount == wanted.sampleCount;
        if (surface->targetWidth == width && surface->targetHeight == height &&
            surface->noDepthAndStencil == wanted.noDepthAndStencil && surface->sRGBEnabled == wanted.sRGBEnabled &&
            samplesMatch)
            return;
    }
    recreateGLESSurface();
}

void DazazView::recreateGLESSurface()
{
    DazazAppController* controller = GetAppController();
    if (controller != nullptr && controller->isGfxInited())
    {
        RecreateMainDisplaySurface();
        AppControllerFlags& flags = GetAppControllerFlags();
        if (flags.appReady)
        {
            // The flag covers just this one frame and is lowered again even when the paused player
            // runs none, so later frames present normally.
            flags.skipPresent = true;
            if (!GetShellEngineCalls().isPlayerPaused())
                RunFrameOnMainDisplay();
            flags.skipPresent = false;
        }
    }
    m_RecreateView = false;
}
