#pragma once

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// The real OpenGL ES device on the Mesa context, made through the engine's
// start-up path. Fixtures derived from it may put shims into the wrapper's
// function table after SetUp; the real table is restored before the device
// is destroyed.
class GLESDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        ResetGfxShellServices();
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        ASSERT_NE(device, nullptr);
        wrapper = &device->GetGL();
        realGL = wrapper->gl;
    }
    void TearDown() override
    {
        if (wrapper != nullptr)
            wrapper->gl = realGL;
        DestroyGfxDevice();
        ResetGfxShellServices();
        ResetGraphicsCaps();
    }

    GfxDeviceGLES* device = nullptr;
    GLWrapperGLES* wrapper = nullptr;
    GLFunctions realGL{};
};
