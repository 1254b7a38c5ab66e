#pragma once

// The real OpenGL ES device over a square back buffer that the camera module
// reports as the screen: what a benchmark rendering frames with cameras on
// Mesa needs. Header-only.

#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "platform/gles/EAGLContext.h"

namespace bench_support
{
// The device, or null when none comes up. Size is a template argument: the
// camera host answers it from plain functions.
template <int Size> GfxDeviceGLES* StartSquareDevice()
{
    FastPropertyName::InitializeNameTable();
    RegisterBuiltinShaderKeywords();
    RegisterBuiltinShaderTags();
    auto* device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
    if (!device)
        return nullptr;
    static_cast<eagl::Context*>(GetDefaultMasterContext())->RenderbufferStorage(Size, Size);
    device->SetBackBufferSize(Size, Size);
    CameraHostServices& host = GetCameraHostServices();
    host.screenWidth = [] { return Size; };
    host.screenHeight = [] { return Size; };
    return device;
}

// The draw calls the device counted while frame ran.
template <typename Frame> UInt32 CountDraws(GfxDeviceGLES& device, Frame&& frame)
{
    const UInt32 before = device.GetFrameStats().Counter(GfxDeviceStats::kDrawCalls);
    frame();
    return device.GetFrameStats().Counter(GfxDeviceStats::kDrawCalls) - before;
}

// One device frame as a benchmark times it: the work, then glFinish so that
// the GPU's part counts too.
template <typename Frame> void FinishedFrame(GfxDeviceGLES& device, Frame&& frame)
{
    device.BeginFrame();
    frame();
    device.GetGL().gl.glFinish();
    device.EndFrame();
}
} // namespace bench_support
