#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/math/Matrix4x4f.h"

class CameraStackState;
class RenderTexture;
struct ShaderPassContext;

// What a script render or a cubemap render saves and puts back: viewport,
// scissor, sRGB write, the active render texture, the manager's current
// camera and stack state, the device matrices and the camera depth textures
// of the pass context.
struct CameraRenderingState
{
    void Save(ShaderPassContext& context);
    void Restore(ShaderPassContext& context);

    GfxRect viewport;
    GfxRect scissor;
    bool scissorOn = false;
    bool sRGBWrite = false;
    InstanceID activeID = 0;
    InstanceID camera = 0;
    CameraStackState* stackState = nullptr;
    Matrix4x4f view, world, projection;
    bool hasDepthTexture = false;
    bool hasDepthNormalsTexture = false;
    ShaderTextureRecord depthRecord{};
    ShaderTextureRecord depthNormalsRecord{};
};
