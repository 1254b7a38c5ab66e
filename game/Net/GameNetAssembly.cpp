#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Net/ConnectionSettings.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace game_net
{
void DefineGameNetClasses()
{
    ro2ded::DefineClasses<ConnectionSettingsSource, ConnectionSettings, NetContext>();
}

void RegisterGameNetClasses(void*)
{
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameNetClasses);
}

const InitCleanupRegistration kRegistration(&RegisterGameNetClasses, nullptr, 0);
} // namespace game_net
