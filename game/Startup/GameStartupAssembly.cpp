/*
 * Static initialisation of kRegistration hands the init registry a callback that ties
 * DefineGameStartupClasses to the assembly name, and that function later defines the start-up
 * classes in groups.
 */
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Startup/AssetRequestManager.h"
#include "game/Startup/GameBootstrap.h"
#include "game/Startup/LoadingScreen.h"
#include "game/Startup/VersionFileManager.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace game_startup
{
void DefineGameStartupClasses()
{
    // Gives scriptText its starting value before VersionFileManager is defined with that static
    // field.
    VersionFileManager::InitializeStatics();
    ro2ded::DefineClasses<RequestSuccessCallback, HostResolvedCallback, AssetLoadRequest, AssetRequestManager>();
    ro2ded::DefineClasses<VersionOkCallback, VersionTextCallback, ServerList, VersionFileManager>();
    ro2ded::DefineClasses<LoadingScreenView, LoadingScreen, ClientBuild, StoreRedirect, GameRootBehaviour,
                          GameBootstrap>();
}

void RegisterGameStartupClasses(void*)
{
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameStartupClasses);
}

const InitCleanupRegistration kRegistration(&RegisterGameStartupClasses, nullptr, 0);
} // namespace game_startup
