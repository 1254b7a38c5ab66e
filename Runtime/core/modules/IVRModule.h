#pragma once

class Camera;
class Matrix4x4f;
class RenderTexture;
struct RenderTextureDesc;

// The VR device module. No module of this system fills its slot, so every
// caller takes its no-device path in the player; tests register a double.
// Only the operations the cameras and the device layer call are here: what
// the device reports is its own business.
class IVRModule
{
public:
    // Applies the display settings (resolution, anti-aliasing, sync).
    virtual int UpdateDisplaySettings() = 0;
    // Whether the device is on and rendering: stereo needs it.
    virtual bool IsActive() const = 0;
    // Whether game and VR cameras take the device's field of view.
    virtual bool DictatesFieldOfView() const = 0;
    virtual float GetFieldOfView() const = 0;
    // False when the device leaves the eye separation to the camera.
    virtual bool GetStereoSeparation(float& separation) const = 0;
    // The eye's (0 left, 1 right) matrices for this camera.
    virtual void GetStereoViewMatrix(const Camera& camera, int eye, Matrix4x4f& out) const = 0;
    virtual void GetStereoProjectionMatrix(const Camera& camera, int eye, Matrix4x4f& out) const = 0;
    // The pixel size of one eye texture.
    virtual void GetEyeTextureSize(int& width, int& height) const = 0;
    // How the eye textures are made (size, dimension and slices, usage 1 when
    // each eye has a texture of its own): the stack's stereo intermediates
    // take their shape from it.
    virtual void GetEyeTextureDesc(RenderTextureDesc& desc) const = 0;
    // The camera now renders to at least one eye, or to none.
    virtual void AddCamera(Camera& camera) = 0;
    virtual void RemoveCamera(Camera& camera) = 0;
    // The normalized viewport (x, y, width, height) the camera's opaque
    // geometry passes are about to draw into.
    virtual void SetStereoViewport(const float normalizedRect[4]) = 0;
    // The share of a stereo render texture's size that render-texture
    // activation gives a stereo camera's viewport.
    virtual float GetViewportScale() const = 0;
    // Whether the device takes a frame now: a stereo camera on screen draws
    // nothing while it does not.
    virtual bool IsReady() const = 0;
    // The aspect of one eye for the camera's normalized viewport.
    virtual float GetEyeAspect(const float normalizedRect[4]) const = 0;
    // Whether the stereo render about to start culls once for both eyes, and
    // the view and projection that cull takes.
    virtual void SetCombinedCulling(bool combined) = 0;
    virtual void GetCombinedCullingMatrices(const Camera& camera, Matrix4x4f& view, Matrix4x4f& projection) const = 0;
    // Around the render of one eye (0 left, 1 right).
    virtual void BeginEye(Camera& camera, int eye) = 0;
    virtual void EndEye(Camera& camera, int eye) = 0;
    // The eye textures' dimension: 5 when both eyes are slices of one 2D
    // array, else 2.
    virtual int GetEyeTextureDimension() const = 0;
    // How the device renders the eyes: 2 single-pass into one double-wide
    // target, 5 both eyes as slices of one array target, else one at a time.
    virtual int GetStereoRenderingPath() const = 0;
    // The texture an eye (0 or 1) ends in; null while the device has none.
    virtual RenderTexture* GetEyeTexture(int eye) const = 0;
    // A stereo camera stack was rendered (the camera that rendered last),
    // then the device may finish the frame's eyes.
    virtual void OnStackRendered(Camera* camera) = 0;
    virtual void FinishStack() = 0;
    // Around a stereo camera's depth texture: its set-up happened, and the
    // normalized viewport it was drawn for.
    virtual void OnDepthTextureSetup() = 0;
    virtual void SetDepthTextureViewport(const float normalizedRect[4]) = 0;
    // The depth buffer format of the camera's depth-normals texture.
    virtual int GetDepthNormalsDepthFormat() const = 0;

protected:
    ~IVRModule() = default;
};

// Null while no module is registered.
IVRModule* GetVRModule();
void SetVRModule(IVRModule* module);
