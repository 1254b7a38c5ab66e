#pragma once

#include "Runtime/Shaders/GrabPassTextures.h"

class Camera;

// A camera as grab passes read it: its pixel rectangle on the target, the
// whole target texture when it has one of its own, and the temporary format
// of its HDR setting. No VR device exists here, so there is never a shared
// stereo eye texture.
class CameraGrabPassView : public GrabPassCamera
{
public:
    explicit CameraGrabPassView(const Camera& camera) : m_Camera(&camera) {}
    void SetCamera(const Camera& camera) { m_Camera = &camera; }

    void GetScreenViewportRect(float rect[4]) const override;
    void GetGrabViewport(float rect[4]) const override;
    bool UsesSharedStereoEyeTexture() const override { return false; }
    int GetTargetTextureWidth() const override;
    int GetTargetTextureHeight() const override;
    int GetTempTextureFormat() const override;

private:
    const Camera* m_Camera;
};

// The grab passes' textures come from the temporary render-texture pool, the
// active target from the device and the current camera from the camera
// manager: installed with the camera module, removed with it (outstanding
// grab textures go back to the pool first).
void InstallGrabPassEnvironment();
void UninstallGrabPassEnvironment();
