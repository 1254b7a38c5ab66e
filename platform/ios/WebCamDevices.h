#pragma once

// The engine's list of the device's cameras, in the platform's order, with
// names made unique so that a camera can be asked for by name.
#include <cstdint>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

struct WebCamDeviceRecord
{
    core::string name;
    // 1 for a front-facing camera.
    int32_t flags = 0;
};

// Empties the list and fills it from the shell's video capture devices.
void EnumerateWebCamDevices(dynamic_array<WebCamDeviceRecord>& list);
// Appends a camera; a name already listed gets " 1", then " 2" ... appended
// to it as it stands, so the third of three cameras named N is "N 1 2".
void AddWebCamDevice(dynamic_array<WebCamDeviceRecord>& list, const char* name, bool frontFacing);
// The platform index of the camera listed under name, or of the first one
// for an empty name; -1 (with an error) when there is none.
int32_t FindWebCamDevice(const core::string& name);
