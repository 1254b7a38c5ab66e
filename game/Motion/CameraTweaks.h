#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct Camera;
}

// Camera setters shared by the path animator, camera tweens and scripts.
struct CameraTweaks : System::Object
{
    // The layer is taken modulo 32; a null camera fails as a null reference.
    static void SetLayerVisible(DazazEngine::Camera* camera, int32_t layer, bool visible);
    // Ignores a missing camera.
    static void SetFieldOfView(DazazEngine::Camera* camera, float degrees);

    static void DefineClass(ro2ded::ClassBuilder<CameraTweaks>& c);
};
