/*
 * Keeps a single shared hook struct, created on the first call.
 */
#include "Runtime/BaseClasses/CameraRenderObjects.h"

CameraRenderObjectHooks& GetCameraRenderObjectHooks()
{
    static CameraRenderObjectHooks hooks;
    return hooks;
}
