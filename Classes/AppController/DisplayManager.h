#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "Classes/AppController/DisplaySurfaceGLES.h"
#include "Classes/AppController/DisplaySurfaceMTL.h"
#include "platform/ios/CGGeometry.h"

class UIScreen;

// One screen's window, view and drawing surface. The stand-in's view is the
// drawable layer: its size is the screen's size in pixels. Main thread.
class DisplayConnection
{
public:
    explicit DisplayConnection(UIScreen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    bool hasView() const { return m_HasView; }
    CGSize screenSize() const { return m_ScreenSize; }
    DazazDisplaySurfaceBase* surface() const
    {
        return m_SurfaceMTL ? static_cast<DazazDisplaySurfaceBase*>(m_SurfaceMTL.get()) : m_Surface.get();
    }
    DazazDisplaySurfaceGLES* surfaceGLES() const;
    // The Metal surface when the selected API is Metal, else null.
    DazazDisplaySurfaceMTL* surfaceMTL() const { return m_SurfaceMTL.get(); }
    CGSize requestedRenderingSize() const { return m_RequestedRenderingSize; }

    // The drawable's size in pixels (the main screen's view is the engine view).
    void createWithLayerSize(double widthPixels, double heightPixels);
    // For a secondary screen: a view of the screen's bounds at its scale.
    void createView(bool useForRendering);
    // Allocates the surface record with its own context, shared with 'share'
    // (the main screen's is 'share' itself, which the connection does not own).
    void initRendering(eagl::Context* share);
    void recreateSurface(const RenderingSurfaceParams& params);
    // Recorded only; the next present applies it.
    void requestRenderingResolution(CGSize size);
    void present();
    // The frame's drawable (Metal): taken when a frame starts, dropped at
    // its end.
    void startFrameRendering();
    void endFrameRendering();

private:
    void recreateSurfaceMTL(const RenderingSurfaceParams& params);

    UIScreen* m_Screen;
    bool m_HasView = false;
    bool m_NeedRecreateSurface = false;
    bool m_SharesMasterContext = false;
    CGSize m_RequestedRenderingSize{-1, -1};
    CGSize m_ScreenSize{0, 0};
    DrawableLayer m_Layer;
    std::unique_ptr<DazazDisplaySurfaceGLES> m_Surface;
    std::unique_ptr<DazazDisplaySurfaceMTL> m_SurfaceMTL;
};

// Every screen's connection; the single owner of the display surfaces.
class DisplayManager
{
public:
    // Creates the singleton; a second call is an internal error.
    static void Initialize();
    static DisplayManager& Instance();
    // Drops the singleton (tests, shutdown).
    static void Destroy();

    ~DisplayManager();

    void registerScreen(UIScreen* screen);
    DisplayConnection* display(UIScreen* screen) const;
    bool displayAvailable(UIScreen* screen) const { return display(screen) != nullptr; }
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    std::size_t displayCount() const { return m_Connections.size(); }

    // Hands the engine the screens, the main one first.
    void updateDisplayListInDazaz();
    void enumerateDisplaysWithBlock(const std::function<void(DisplayConnection&)>& callback);
    void startFrameRendering();
    void endFrameRendering();
    void present();

    // The context new display contexts share with (the shell's master context).
    void setMasterContext(eagl::Context* context) { m_MasterContext = context; }
    eagl::Context* masterContext() const { return m_MasterContext; }

private:
    DisplayManager();
    void screenDidConnect(UIScreen* screen);
    void screenDidDisconnect(UIScreen* screen);

    std::map<UIScreen*, std::unique_ptr<DisplayConnection>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
    eagl::Context* m_MasterContext = nullptr;
    std::uint64_t m_ConnectToken = 0, m_DisconnectToken = 0;
};

// Entry points for the engine's display API; the screen is one taken from
// the engine's display list.
int GetDisplayCount();
bool IsDisplayAvailable(void* screen);
bool IsDisplayActive(void* screen);
void GetDisplaySystemResolution(void* screen, int* width, int* height);
void GetDisplayRenderingResolution(void* screen, int* width, int* height);
void GetDisplayRenderingBuffers(void* screen, RenderSurfaceHandle* color, RenderSurfaceHandle* depth);
void SetDisplayRenderingResolution(void* screen, int width, int height);
eagl::Context* MainDisplayGLESContext();
// The main display's surface; null while no display manager or main display
// exists (the lookup makes none).
const DazazDisplaySurfaceBase* MainDisplaySurface();
// The main display's presenter takes the pending screenshots.
bool MainDisplayCapturesScreenshots();
void StartFrameOnAllDisplays();
void EndFrameRenderingOnAllDisplays();
void DestroyEngineBuffersOnAllDisplays();
// The main display's rebuild: the wanted parameters (the requested rendering
// size, else the screen's; the quality level's sample count; sRGB and depth
// from the player settings), shown to the render delegate, which may change
// them, then applied and handed to the graphics device as its back buffer;
// the delegate hears when it is done.
RenderingSurfaceParams WantedMainDisplaySurfaceParams();
void RecreateMainDisplaySurface();
// Sets a screen's view and surface up when it has none yet.
void EnsureDisplayReadyForRendering(UIScreen* screen);

// Routes the managed Display's calls to the displays here.
void InstallDisplayShellCalls();
