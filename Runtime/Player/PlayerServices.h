#pragma once

#include "Runtime/core/strings/CoreString.h"

// What start-up, the frame and shut-down ask of the app shell: displays, the
// screen manager, preferences and the platform's per-frame queues. Every
// entry may be null: the step is skipped (the display entries then answer
// one display, of which display 0 is active).
struct PlayerShellServices
{
    int (*displayCount)() = nullptr;
    bool (*isDisplayActive)(int display) = nullptr;

    // The screen manager.
    void (*createScreenManager)() = nullptr;
    void (*destroyScreenManager)() = nullptr;
    void (*activateDisplay)(int display) = nullptr;
    int (*screenWidth)() = nullptr;
    int (*screenHeight)() = nullptr;
    void (*setCursorLock)(bool locked) = nullptr;
    void (*setCursorVisible)(bool visible) = nullptr;
    void (*setMouseOnScreen)(bool onScreen) = nullptr;
    // Applies a pending screen change; true when the screen changed.
    bool (*applyScreenChange)() = nullptr;

    // The application delegate learns the new target frame rate.
    void (*framerateChanged)(int framesPerSecond) = nullptr;
    void (*synchronizePlayerPrefs)() = nullptr;
    // True while a deferred pause or resume event waits for delivery.
    bool (*hasPendingPauseEvent)() = nullptr;
    void (*deliverQueuedScriptMessages)() = nullptr;
    // Releases touch, sensor and orientation state.
    void (*cleanupPlatform)() = nullptr;
};

// What the player asks of engine modules that sit beside or above it:
// rendering, shaders, scripting, audio and the render-buffer pool. Every
// entry may be null: the step is skipped, except setBackBufferActive, whose
// default selects the device's back-buffer surfaces.
struct PlayerModuleServices
{
    // Scripting.
    void (*createScriptingTables)() = nullptr;
    void (*releaseScriptingTables)() = nullptr;
    bool (*isScriptingAvailable)() = nullptr;
    void (*invokeLowMemoryCallback)() = nullptr;
    // The scripts' pointer messages of the frame (OnMouseDown and the rest),
    // with the argument 1: cameras rendering into textures are skipped.
    void (*sendMouseEvents)(int skipRenderTextureCameras) = nullptr;
    void (*collectGarbage)() = nullptr;
    void (*shutdownScripting)() = nullptr;

    // Audio and video.
    void (*setAudioPaused)(bool paused) = nullptr;
    void (*stopVideoTextures)() = nullptr;

    // Graphics start-up and shaders.
    void (*setGlobalShaderMaximumLOD)() = nullptr;
    void (*createGlobalShaderProperties)() = nullptr;
    void (*loadBuiltinResources)() = nullptr;
    void (*findErrorShader)() = nullptr;
    void (*loadAlwaysIncludedShaders)() = nullptr;
    // Loads the shader-variant collections the graphics settings preload.
    void (*warmUpPreloadedShaders)() = nullptr;
    // Shut-down: the shader defaults go before the built-in resources, the
    // global shader properties after them.
    void (*releaseShaderResources)() = nullptr;
    void (*destroyGlobalShaderProperties)() = nullptr;
    // Empty when the device can run the player settings, else the reason.
    core::string (*checkGraphicsSupport)() = nullptr;
    // seconds < 0: the time manager's current time.
    void (*setShaderTime)(double seconds) = nullptr;
    void (*shaderEndOfFrame)() = nullptr;

    // Render buffers, renderers, fonts, materials, quality.
    void (*createRenderBufferManager)() = nullptr;
    void (*destroyRenderBufferManager)() = nullptr;
    // Releases temporaries idle for more than frameLimit frames.
    void (*advanceRenderBufferManager)(int frameLimit) = nullptr;
    void (*releaseRendererDeviceBuffers)() = nullptr;
    void (*releaseFonts)() = nullptr;
    void (*releaseMaterialResources)() = nullptr;
    void (*applyQualityLevel)() = nullptr;

    // The render step.
    void (*renderOffscreenCameras)() = nullptr;
    void (*renderCameras)(int display) = nullptr;
    void (*setBackBufferActive)() = nullptr;
    // Draws the splash screen or its fade when one shows.
    void (*drawSplashScreen)(int display) = nullptr;
    // The camera manager's per-frame update before rendering (slot 81, and
    // once after a scene load).
    void (*prepareFrameForRendering)() = nullptr;
};

PlayerShellServices& GetPlayerShellServices();
PlayerModuleServices& GetPlayerModuleServices();
// Back to the all-null records.
void ResetPlayerServices();

// Calls a service entry when it is installed; a null entry skips the step.
template <typename... Args> void CallService(void (*function)(Args...), Args... args)
{
    if (function != nullptr)
        function(args...);
}

// Unlocks and hides the cursor through the shell (on shut-down and focus loss).
inline void ReleaseCursor()
{
    const PlayerShellServices& shell = GetPlayerShellServices();
    CallService(shell.setCursorLock, false);
    CallService(shell.setCursorVisible, false);
}
