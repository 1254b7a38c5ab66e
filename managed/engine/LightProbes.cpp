#include "managed/engine/LightProbes.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
void LightProbes::DefineClass(ro2ded::ClassBuilder<LightProbes>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "LightProbes").Parent<Object>().Sealed().Constructor<>();
}
} // namespace DazazEngine
