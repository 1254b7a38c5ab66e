/*
 * Registers the game's closed generic types by expanding the instance list, one DefineClasses call
 * per alias, between the base classes and the script stubs.
 */
#include "gamebase/GenericInstances/GameGenericInstances.h"

#include "platform/ro2ded/ClassRegistry.h"

namespace GameGenericInstances
{
void DefineClasses()
{
    ro2ded::DefineClasses<PriorityQueueNode, Poolable, ScriptPlaceholderBase>();
#define DAZAZ_DEFINE_GAME_INSTANCE(Alias) ro2ded::DefineClasses<Alias>();
    DAZAZ_GAME_GENERIC_INSTANCES(DAZAZ_DEFINE_GAME_INSTANCE)
#undef DAZAZ_DEFINE_GAME_INSTANCE
    ro2ded::DefineClasses<ScriptExportStub, ScriptStubs>();
}
} // namespace GameGenericInstances
