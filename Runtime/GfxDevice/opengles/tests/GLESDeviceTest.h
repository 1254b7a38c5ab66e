#pragma once

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/core/memory/MemorySystem.h"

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
    // Replaces the device with one driving the context at 'level' (the
    // start-up path makes an ES 3.0 device; compute needs 3.1 and up).
    void RecreateDevice(int level)
    {
        wrapper->gl = realGL;
        DestroyGfxDevice();
        ResetGraphicsCaps();
        device = NewWithLabel<GfxDeviceGLES>(kMemGfxDevice);
        ASSERT_TRUE(device->Init(level));
        SetRealGfxDevice(device);
        SetGfxDevice(device);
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
