#pragma once

#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "platform/metal/MetalDevice.h"

// A stand-in device made the back end's device object for one test, with
// the frame numbers back at their start.
struct ScopedMetalDeviceObject
{
    ScopedMetalDeviceObject()
    {
        ResetMetalFrameNumbers();
        SetMetalDeviceObject(device.get());
    }
    ~ScopedMetalDeviceObject()
    {
        SetMetalDeviceObject(nullptr);
        ResetMetalFrameNumbers();
    }
    mtl::Ref<mtl::Device> device = mtl::Ref<mtl::Device>::Adopt(new mtl::Device());
};
