#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/core/memory/MemorySystem.h"

// A device made by device creation for a renderer and creation flags, so
// that the active threading mode is what creation leaves (a client-only
// Metal request makes a client without a back end; a full one makes
// nothing here). Freed, and the mode back at 0, with the scope.
class CreatedGfxDevice
{
public:
    CreatedGfxDevice(int renderer, int flags) : m_Device(CreateGfxDeviceForRenderer(renderer, flags)) {}
    ~CreatedGfxDevice()
    {
        if (m_Device != nullptr)
            DeleteWithLabel(m_Device, kMemGfxDevice);
        SetActiveGfxThreadingMode(0);
    }
    CreatedGfxDevice(const CreatedGfxDevice&) = delete;
    CreatedGfxDevice& operator=(const CreatedGfxDevice&) = delete;
    GfxDevice* Get() const { return m_Device; }

private:
    GfxDevice* m_Device;
};
