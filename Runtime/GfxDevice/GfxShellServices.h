#pragma once

#include <cstdint>

class GfxDeviceStats;

// What the graphics device asks of the app shell. The shell installs its
// own functions; until it does, the defaults drive the platform's OpenGL ES
// contexts directly and answer the fixed values of this platform.
struct GfxShellServices
{
    bool (*createMasterGraphicsContext)(int api); // 2 or 3; true when a context exists
    bool (*makeMasterContextCurrent)();
    void (*clearCurrentContext)();
    std::uint64_t (*currentGLContext)(); // identity, 0 when none
    void (*releaseMasterContext)();
    bool (*isContextLost)(bool* lost);
    // The frame is done: the device hands the shell its statistics.
    void (*presentFrame)(const GfxDeviceStats& stats);
    int (*getSelectedGraphicsApi)(); // 2 GLES2, 3 GLES3, 4 Metal
    int (*getDeviceGeneration)();
    int (*videoMemoryEstimateMB)();
    void (*notifyGraphicsReady)();
    // The running system's version compared numerically with a text such as
    // "8.3"; without a shell the platform counts as current.
    bool (*isSystemVersionAtLeast)(const char* version);
};

GfxShellServices& GetGfxShellServices();
// Back to the defaults.
void ResetGfxShellServices();
// The master context the default services made (an eagl::Context*), or null.
void* GetDefaultMasterContext();
