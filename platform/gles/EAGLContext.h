#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// OpenGL ES contexts for the app shell and the graphics device, in the shape
// the engine asks of the platform: a master context with an API version,
// share groups, making a context current or clearing it on a thread, the
// current context's identity, storage for the display surface and present.
// Contexts render into an off-screen surface that is GL framebuffer 0.
namespace eagl
{
// Rendering API versions a context can be asked for.
enum RenderingAPI
{
    kRenderingAPIOpenGLES2 = 2,
    kRenderingAPIOpenGLES3 = 3
};

struct ShareGroup;
class Context;

// Initialises the EGL display once per process. False when no display can be
// had (the reason is printed to standard error). Waits for a start begun by
// StartDisplayInBackground.
bool InitializeDisplay();

// Begins the display's initialisation and the limits query (MaxSurfaceSize)
// on a helper thread and returns at once: the driver loads and starts while
// the caller goes on. The first use of the display waits for it.
void StartDisplayInBackground();
// Waits for a background start begun before; a process that ends without
// having used the display calls it before it ends, so that the driver is not
// torn down while it starts.
void WaitForDisplayStart();

// The largest display surface the driver allows, in pixels: the smaller of
// the pbuffer limits of the display's configuration and the GL renderbuffer
// and viewport limits. False (and 0 x 0) when no display can be had.
bool MaxSurfaceSize(int& width, int& height);

// A context of the given API; 'share' (null: a new group) is the share group
// whose objects the new context sees. Null on failure.
Context* CreateContext(RenderingAPI api, ShareGroup* share = nullptr);
void DestroyContext(Context* context);

// Makes 'context' current on the calling thread (null clears). True on success.
bool SetCurrentContext(Context* context);
// The calling thread's current context, null when none.
Context* CurrentContext();

class Context
{
public:
    RenderingAPI API() const { return m_API; }
    ShareGroup* GetShareGroup() const { return m_ShareGroup; }

    // (Re)creates the display surface of the context at this size; the
    // surface becomes GL framebuffer 0 while the context is current. Sizes
    // beyond MaxSurfaceSize are refused (false).
    bool RenderbufferStorage(int width, int height);
    int SurfaceWidth() const { return m_Width; }
    int SurfaceHeight() const { return m_Height; }

    // Presents the display surface. Frames are counted; with a frame sink set
    // the pixels of framebuffer 0 (RGBA8, bottom row first) are handed to it.
    // A sink with a filter sees every present, but the pixels are read back
    // only for frames the filter wants (rgba is null for the others).
    // Like a display, it lets the caller run at most kFramesInFlight
    // presented frames ahead of the rasterizer: a present waits until the
    // frame that many presents back is drawn.
    bool PresentRenderbuffer();
    std::uint64_t PresentedFrameCount() const { return m_PresentedFrames; }
    static constexpr std::size_t kFramesInFlight = 2;
    // Presented frames not known to be drawn yet (at most kFramesInFlight).
    std::size_t FramesInFlight() const { return m_PresentFences.size(); }
    typedef void (*FrameSink)(const std::uint8_t* rgba, int width, int height, void* userData);
    typedef bool (*FrameFilter)(void* userData);
    void SetFrameSink(FrameSink sink, void* userData, FrameFilter wantsFrame = nullptr)
    {
        m_FrameSink = sink;
        m_FrameSinkData = userData;
        m_FrameFilter = wantsFrame;
    }

    // Native handles, for diagnostics.
    void* NativeContext() const { return m_Native; }

private:
    friend Context* CreateContext(RenderingAPI, ShareGroup*);
    friend void DestroyContext(Context*);
    friend bool SetCurrentContext(Context*);
    Context() = default;

    RenderingAPI m_API = kRenderingAPIOpenGLES3;
    ShareGroup* m_ShareGroup = nullptr;
    void* m_Native = nullptr;
    void* m_Surface = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    std::uint64_t m_PresentedFrames = 0;
    FrameSink m_FrameSink = nullptr;
    void* m_FrameSinkData = nullptr;
    FrameFilter m_FrameFilter = nullptr;
    // Kept between read-backs: a frame-sized block is costly to touch fresh.
    std::vector<std::uint8_t> m_FramePixels;
    // One fence per present still in flight, oldest first. Without the wait
    // the software rasterizer queues every flushed scene, and keeps the
    // memory of as many as were ever queued (15-20 MB for the sample).
    std::vector<void*> m_PresentFences;
};

// The GL entry point 'name', or null when the driver does not export it.
// Core names are found with dlsym on the process; the driver's own lookup
// answers a stub for any name, so it is asked only for names of extensions
// the current context advertises ('extensionAdvertised').
void* GetProcAddress(const char* name, bool extensionAdvertised = false);
} // namespace eagl
