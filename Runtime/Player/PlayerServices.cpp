/*
 * Holds both service tables as globals; a reset assigns over them in place, so references handed
 * out earlier stay valid.
 */
#include "Runtime/Player/PlayerServices.h"

namespace
{
PlayerShellServices gShellServices;
PlayerModuleServices gModuleServices;
} // namespace

PlayerShellServices& GetPlayerShellServices()
{
    return gShellServices;
}

PlayerModuleServices& GetPlayerModuleServices()
{
    return gModuleServices;
}

void ResetPlayerServices()
{
    gShellServices = PlayerShellServices();
    gModuleServices = PlayerModuleServices();
}
