#include "managed/engine/StateMachineBehaviour.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
void StateMachineBehaviour::DefineClass(ro2ded::ClassBuilder<StateMachineBehaviour>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "StateMachineBehaviour").Parent<ScriptableObject>().Constructor<>();
}
} // namespace DazazEngine
