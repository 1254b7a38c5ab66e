#pragma once

// The shell's display entry points that the engine's managed Display
// reaches; the display argument is a screen from the engine's display list.
// Each may stay null: the binding then answers for the main screen alone.
// The shell installs them at start (main thread).
struct DisplayShellCalls
{
    bool (*isActive)(void* display) = nullptr;
    void (*systemResolution)(void* display, int* width, int* height) = nullptr;
    void (*renderingResolution)(void* display, int* width, int* height) = nullptr;
    // The engine render surfaces (RenderSurfaceBase pointers) the display renders into.
    void (*renderingBuffers)(void* display, void** color, void** depth) = nullptr;
    void (*setRenderingResolution)(void* display, int width, int height) = nullptr;
};
DisplayShellCalls& GetDisplayShellCalls();
