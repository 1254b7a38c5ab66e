#pragma once

#include "Runtime/core/containers/dynamic_array.h"

class Camera;

// What cameras ask of the program around them; the app shell fills it. Null
// entries answer a 0 x 0 screen and no scripting.
struct CameraHostServices
{
    int (*screenWidth)() = nullptr;
    int (*screenHeight)() = nullptr;
    bool (*isScriptingRunning)() = nullptr;
    // Raises the scripting side's pre-cull event of a camera.
    void (*raisePreCull)(Camera& camera) = nullptr;
    // Renders the cameras through the project's render pipeline asset
    // (while one is active); null renders nothing.
    void (*renderWithCustomPipeline)(const dynamic_array<Camera*>& cameras) = nullptr;
    // The scripting side's pre-render and post-render events of a camera.
    void (*raisePreRender)(Camera& camera) = nullptr;
    void (*raisePostRender)(Camera& camera) = nullptr;
    // The frame loop's preparation of a camera rendered from script (the
    // canvases placed and updated for it); null prepares nothing.
    void (*prepareScriptRender)() = nullptr;
    // The current quality level's billboards-face-camera-position setting.
    bool (*billboardsFaceCameraPosition)() = nullptr;
    // The current quality level's anti-aliasing sample count; null answers 0.
    int (*qualityAntiAliasing)() = nullptr;
};

CameraHostServices& GetCameraHostServices();

// The screen size in pixels through the services.
void GetCameraScreenSize(int& width, int& height);
