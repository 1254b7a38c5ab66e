/*
 * Registers Flare with the script runtime as a sealed child of Object with a parameterless
 * constructor.
 */
#include "managed/engine/Flare.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
void Flare::DefineClass(ro2ded::ClassBuilder<Flare>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Flare").Parent<Object>().Sealed().Constructor<>();
}
} // namespace DazazEngine
