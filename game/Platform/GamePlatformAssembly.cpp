#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Platform/AppUtil.h"
#include "game/Platform/DeviceServices.h"
#include "game/Platform/FileCompression.h"
#include "game/Platform/GameConfig.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace game_platform
{
void DefineGamePlatformClasses()
{
    ro2ded::DefineClasses<AppUtil, DeviceServices, FileCompression, ZipArchiveWriter, ZipArchiveUpdater,
                          GameConfigAsset, LaunchInfo, GameConfig>();
}

void RegisterGamePlatformClasses(void*)
{
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGamePlatformClasses);
}

const InitCleanupRegistration kRegistration(&RegisterGamePlatformClasses, nullptr, 0);
} // namespace game_platform
