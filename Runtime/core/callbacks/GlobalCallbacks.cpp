#include "Runtime/core/callbacks/GlobalCallbacks.h"

#include <cstddef>

// Every variant has the layout of the plain array, so the member numbers are
// plain offsets.
static_assert(sizeof(GlobalCallbacks) == kGlobalCallbackArrayCount * sizeof(CallbackArray));
static_assert(sizeof(CallbackArray4<const char*, const char*, LogType, bool>) == sizeof(CallbackArray));
static_assert(offsetof(GlobalCallbacks, sceneLoadCompleted) == 9 * sizeof(CallbackArray));
static_assert(offsetof(GlobalCallbacks, scriptingManagerAwake) == 21 * sizeof(CallbackArray));
static_assert(offsetof(GlobalCallbacks, pauseChanged) == 26 * sizeof(CallbackArray));
static_assert(offsetof(GlobalCallbacks, beforeFirstSceneLoad) == 35 * sizeof(CallbackArray));
static_assert(offsetof(GlobalCallbacks, logMessage) == 49 * sizeof(CallbackArray));
static_assert(offsetof(GlobalCallbacks, lightProbesChanged) == 53 * sizeof(CallbackArray));
static_assert(offsetof(GlobalCallbacks, gfxDeviceEvent) == 54 * sizeof(CallbackArray));

namespace
{
// Constant-initialised: listeners may register from static constructors.
constinit GlobalCallbacks gGlobalCallbacks;
} // namespace

GlobalCallbacks& GetGlobalCallbacks()
{
    return gGlobalCallbacks;
}
