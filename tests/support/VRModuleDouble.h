/*
 * Replaces the engine's VR module for as long as the object lives, with the constructor and
 * destructor doing the swap. Queries answer straight from public fields, which a test may change
 * between calls, and the matrix queries ignore the camera they are given. Notifications append
 * short texts to one shared list, so a test can check both what was called and in what order. The
 * fields are independent of each other, so a test that changes one answer sets the related ones
 * itself.
 */
#pragma once

// A VR module whose answers a test sets, registered behind GetVRModule while
// alive (the module before comes back afterwards). It records the cameras
// that joined and left it, in order.

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/core/modules/IVRModule.h"
#include "Runtime/math/Matrix4x4f.h"

class VRModuleDouble final : public IVRModule
{
public:
    VRModuleDouble()
    {
        // Read before SetVRModule replaces it. Doubles alive together must be destroyed in reverse
        // order, or a destructor puts back a module that is already gone.
        m_Previous = GetVRModule();
        SetVRModule(this);
        for (int eye = 0; eye < 2; ++eye)
            viewMatrices[eye] = projectionMatrices[eye] = Matrix4x4f::identity;
        // Replaces the identity default. The loop below copies it to both eyes, so the culling
        // projection and the eyes agree until a test sets others.
        combinedProjection.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
        for (int eye = 0; eye < 2; ++eye)
            projectionMatrices[eye] = combinedProjection;
    }
    ~VRModuleDouble() { SetVRModule(m_Previous); }
    // A copy's destructor would also call SetVRModule and end the replacement while the first
    // object is still alive.
    VRModuleDouble(const VRModuleDouble&) = delete;
    VRModuleDouble& operator=(const VRModuleDouble&) = delete;

    // Returns the count after this call: 1 the first time, then 2, so each answer differs from the
    // one before.
    int UpdateDisplaySettings() override { return ++displaySettingsUpdates; }
    bool IsActive() const override { return active; }
    bool DictatesFieldOfView() const override { return dictatesFieldOfView; }
    float GetFieldOfView() const override { return fieldOfView; }
    bool GetStereoSeparation(float& out) const override
    {
        // When no separation is reported, out keeps the caller's value.
        if (reportsSeparation)
            out = separation;
        return reportsSeparation;
    }
    // The eye indexes a two-element array unchecked, so it must be 0 or 1.
    void GetStereoViewMatrix(const Camera&, int eye, Matrix4x4f& out) const override { out = viewMatrices[eye]; }
    void GetStereoProjectionMatrix(const Camera&, int eye, Matrix4x4f& out) const override
    {
        out = projectionMatrices[eye];
    }
    void GetEyeTextureSize(int& width, int& height) const override
    {
        width = eyeTextureWidth;
        height = eyeTextureHeight;
    }
    // The eye textures' description from the answers above: one texture per
    // eye unless both eyes are slices of one array.
    void GetEyeTextureDesc(RenderTextureDesc& desc) const override
    {
        // Starts from the defaults, so nothing the caller left in desc survives.
        desc = RenderTextureDesc();
        desc.width = eyeTextureWidth;
        desc.height = eyeTextureHeight;
        desc.dimension = eyeTextureDimension;
        // Dimension 5 is the array case: one texture of two slices with usage 0. The default
        // dimension 2 gives depth 1 and usage 1.
        desc.volumeDepth = eyeTextureDimension == 5 ? 2 : 1;
        desc.vrUsage = eyeTextureDimension == 5 ? 0 : eyeTextureUsage;
        desc.flags |= RenderTexture::kFlagEyeTexture;
    }
    // The name is copied into the text, so the record outlives the camera. A camera named Main
    // gives "add Main".
    void AddCamera(Camera& camera) override { calls.push_back(std::string("add ") + camera.GetName()); }
    void RemoveCamera(Camera& camera) override { calls.push_back(std::string("remove ") + camera.GetName()); }
    float GetViewportScale() const override { return viewportScale; }
    bool IsReady() const override { return ready; }
    float GetEyeAspect(const float[4]) const override { return eyeAspect; }
    // Only recorded: GetCombinedCullingMatrices answers the same in either mode.
    void SetCombinedCulling(bool combined) override { calls.push_back(combined ? "combined" : "per eye"); }
    void GetCombinedCullingMatrices(const Camera&, Matrix4x4f& view, Matrix4x4f& projection) const override
    {
        view = combinedView;
        projection = combinedProjection;
    }
    void BeginEye(Camera&, int eye) override { calls.push_back("begin " + std::to_string(eye)); }
    void EndEye(Camera&, int eye) override { calls.push_back("end " + std::to_string(eye)); }
    int GetEyeTextureDimension() const override { return eyeTextureDimension; }
    int GetStereoRenderingPath() const override { return stereoRenderingPath; }
    RenderTexture* GetEyeTexture(int eye) const override { return eyeTextures[eye]; }
    void OnStackRendered(Camera* camera) override
    {
        calls.push_back(std::string("stack rendered ") + (camera != nullptr ? camera->GetName() : "none"));
    }
    void FinishStack() override { calls.push_back("finish"); }
    void OnDepthTextureSetup() override { calls.push_back("depth texture"); }
    void SetDepthTextureViewport(const float r[4]) override
    {
        char text[96];
        // %g drops trailing zeros, so 0, 0, 0.5, 1 is recorded as "depth viewport 0 0 0.5 1".
        std::snprintf(text, sizeof(text), "depth viewport %g %g %g %g", r[0], r[1], r[2], r[3]);
        calls.push_back(text);
    }
    int GetDepthNormalsDepthFormat() const override { return depthNormalsDepthFormat; }
    void SetStereoViewport(const float r[4]) override
    {
        char text[96];
        std::snprintf(text, sizeof(text), "viewport %g %g %g %g", r[0], r[1], r[2], r[3]);
        calls.push_back(text);
    }

    bool active = true;
    bool dictatesFieldOfView = false;
    float fieldOfView = 90.0f;
    bool reportsSeparation = false;
    float separation = 0.064f;
    Matrix4x4f viewMatrices[2];
    Matrix4x4f projectionMatrices[2];
    int eyeTextureWidth = 1024, eyeTextureHeight = 1024;
    float viewportScale = 1.0f;
    bool ready = true;
    int eyeTextureDimension = 2;
    // 1: each eye has a texture of its own.
    int eyeTextureUsage = 1;
    int stereoRenderingPath = 0;
    // Not owned: the test creates and releases them.
    RenderTexture* eyeTextures[2] = {nullptr, nullptr};
    int depthNormalsDepthFormat = 2;
    float eyeAspect = 1.0f;
    Matrix4x4f combinedView = Matrix4x4f::identity;
    Matrix4x4f combinedProjection = Matrix4x4f::identity;
    int displaySettingsUpdates = 0;
    // Never cleared here, so a test that checks one phase clears it first.
    std::vector<std::string> calls;

private:
    IVRModule* m_Previous = nullptr;
};
