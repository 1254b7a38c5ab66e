#pragma once

#include <cstdint>

#include "managed/engine/EngineSupport.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct WebCamTexture;
}

// Whether the device has a camera, and a camera texture opened on one.
struct WebCamUtil : System::Object
{
    // The engine's list, read once on first use and kept for the run.
    static inline System::ArrayOf<DazazEngine::WebCamDevice>* devices = nullptr;

    static System::ArrayOf<DazazEngine::WebCamDevice>* GetDevices();
    static bool HasCamera();
    // Null when no device fits; a failure while setting up is logged and
    // the texture made so far returned. Sizes of 0 keep the engine's
    // defaults; a rate of 0 asks for 30.
    static DazazEngine::WebCamTexture* Open(int32_t width, int32_t height, bool rearCamera, int32_t fps);

    static void DefineClass(ro2ded::ClassBuilder<WebCamUtil>& c);
};
