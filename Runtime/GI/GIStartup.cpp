// The GI module's start-up: the kit and the runtime manager come up with the
// engine's init pass, and the debug-view state lives in one holder.

#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/init/StaticObjectHolder.h"

namespace
{
// What the GI debug views show; filled by the views.
struct GIDebugViewState
{
    SInt32 visible = 0;
    SInt32 mode = 3;
    SInt32 system = 0;
    float exposure = 2.0f;
    SInt32 reserved[4] = {0, 0, 0, 0};
};

void GIStartup(void*)
{
    InitializeEnlightenModule();
}

// Starts the kit with the engine; its shut-down is registered by the
// start-up itself.
const InitCleanupRegistration kGIStartupRegistration(&GIStartup, nullptr, 0);

StaticObjectHolder<GIDebugViewState> gDebugViewState(kMemGI, "", "", kStaticObjectCreateAtInit, 0);
} // namespace
