/*
 * Carries a script's reads and writes of a probe group's positions to two engine calls and
 * registers the class for scripts; no copy of the positions is kept on this side.
 */
#include "managed/engine/LightProbeGroup.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace LightProbeGroupCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
Call<System::ArrayOf<Vector3>*(LightProbeGroup*)>
    getProbePositions("DazazEngine.LightProbeGroup::get_probePositions()");
// The signature string and the function type beside it describe the same method and must change
// together: DazazEngine.Vector3[] in the string is the System::ArrayOf pointer in the type.
Call<void(LightProbeGroup*, System::ArrayOf<Vector3>*)>
    setProbePositions("DazazEngine.LightProbeGroup::set_probePositions(DazazEngine.Vector3[])");
} // namespace LightProbeGroupCalls

System::ArrayOf<Vector3>* LightProbeGroup::get_probePositions()
{
    return LightProbeGroupCalls::getProbePositions(this);
}
void LightProbeGroup::set_probePositions(System::ArrayOf<Vector3>* value)
{
    LightProbeGroupCalls::setProbePositions(this, value);
}

void LightProbeGroup::DefineClass(ro2ded::ClassBuilder<LightProbeGroup>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "LightProbeGroup")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_probePositions", &LightProbeGroup::get_probePositions)
        .Method("set_probePositions", &LightProbeGroup::set_probePositions);
}
} // namespace DazazEngine
