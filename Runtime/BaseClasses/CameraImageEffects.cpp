/*
 * Hands out one shared hook struct, constructed on the first call.
 */
#include "Runtime/BaseClasses/CameraImageEffects.h"

CameraImageEffectHooks& GetCameraImageEffectHooks()
{
    static CameraImageEffectHooks hooks;
    return hooks;
}
