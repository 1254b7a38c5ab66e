/*
 * Makes this folder's classes known to the class registry in steps. A static object hands a
 * callback to the init registry, and that callback files DefineGamePlatformClasses under the
 * assembly name. Only the function's address is passed on, so no class is defined until the
 * registry calls it.
 */
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Platform/AppUtil.h"
#include "game/Platform/BinaryStreamExtensions.h"
#include "game/Platform/BytePayload.h"
#include "game/Platform/DeviceInfo.h"
#include "game/Platform/DeviceServices.h"
#include "game/Platform/FileCompression.h"
#include "game/Platform/GameConfig.h"
#include "game/Platform/SdkBridge.h"
#include "game/Platform/SdkNativeImports.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace game_platform
{
void DefineGamePlatformClasses()
{
    ro2ded::DefineClasses<AppUtil, DeviceServices, FileCompression, ZipArchiveWriter, ZipArchiveUpdater,
                          GameConfigAsset, LaunchInfo, GameConfig>();
    ro2ded::DefineClasses<BytePayload, BinaryStreamExtensions, EightPointSet, WordArrayMessage>();
    ro2ded::DefineClasses<SdkNativeImports, SdkBridge>();
    ro2ded::DefineClasses<DeviceInfo>();
}

void RegisterGamePlatformClasses(void*)
{
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGamePlatformClasses);
}

// Nothing refers to this object by name; its constructor does the work during static
// initialisation.
const InitCleanupRegistration kRegistration(&RegisterGamePlatformClasses, nullptr, 0);
} // namespace game_platform
