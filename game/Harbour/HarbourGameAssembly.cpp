/*
 * Adds the game's six component classes to the UIToolkit assembly: a constant built at static
 * initialisation registers a callback, which hands the class registry the function that defines
 * them.
 */
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Harbour/BoatVoyage.h"
#include "game/Harbour/HarbourDebugWindow.h"
#include "game/Harbour/HarbourLink.h"
#include "game/Harbour/HarbourScreen.h"
#include "game/Harbour/HarbourSdkEvents.h"
#include "game/Harbour/HarbourSettings.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

// The sample game's components join the game's assembly.
namespace harbour_game
{
void DefineHarbourGameClasses()
{
    ro2ded::DefineClasses<HarbourScreen, BoatVoyage, HarbourLink, HarbourDebugWindow, HarbourSettings,
                          HarbourSdkEvents>();
}

void RegisterHarbourGameClasses(void*)
{
    ro2ded::RegisterAssembly(uitoolkit::kAssembly, &DefineHarbourGameClasses);
}

// Constructing this constant is what registers the callback, so it must stay although no code here
// refers to it.
const InitCleanupRegistration kRegistration(&RegisterHarbourGameClasses, nullptr, 0);
} // namespace harbour_game
