#include "gamebase/GameLog/GameLog.h"

#include "platform/ro2ded/ClassBuilder.h"

// The managed face of the facade: scripts reach its statics by name and may
// make an instance, which carries no state.
void GameLog::DefineClass(ro2ded::ClassBuilder<GameLog>& c)
{
    c.Name("Assembly-CSharp.dll", "", "GameLog").Constructor<>();
}
