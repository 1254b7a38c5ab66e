/*
 * Lets scripts read the baked probes, replace their coefficients and sample them at a point,
 * passing each request to an engine call. Sampling is static and names no probe asset; the other
 * calls take the LightProbes object they work on.
 */
#include "managed/engine/LightProbes.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Renderer.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace LightProbesCalls
{
using Rendering::SphericalHarmonicsL2;
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define PROBES_CALL(name) "DazazEngine.LightProbes::" name
// Two adjacent literals form one signature, so the first ends in the separating comma with no
// space after it. The ampersands mark the arguments passed by address.
Call<void(Vector3*, Renderer*, SphericalHarmonicsL2*)>
    getInterpolatedProbe(PROBES_CALL("INTERNAL_CALL_GetInterpolatedProbe(DazazEngine.Vector3&,DazazEngine.Renderer,"
                                     "DazazEngine.Rendering.SphericalHarmonicsL2&)"));
Call<System::ArrayOf<Vector3>*(LightProbes*)> getPositions(PROBES_CALL("get_positions()"));
Call<System::ArrayOf<SphericalHarmonicsL2>*(LightProbes*)> getBakedProbes(PROBES_CALL("get_bakedProbes()"));
// The coefficients have a setter but the positions do not, so a script cannot move probes through
// this class.
Call<void(LightProbes*, System::ArrayOf<SphericalHarmonicsL2>*)>
    setBakedProbes(PROBES_CALL("set_bakedProbes(DazazEngine.Rendering.SphericalHarmonicsL2[])"));
Call<int32_t(LightProbes*)> getCount(PROBES_CALL("get_count()"));
Call<int32_t(LightProbes*)> getCellCount(PROBES_CALL("get_cellCount()"));
#undef PROBES_CALL
} // namespace LightProbesCalls

void LightProbes::LightProbesGetInterpolatedProbe(Vector3 position, Renderer* renderer,
                                                  Rendering::SphericalHarmonicsL2& probe)
{
    Vector3 local = position;
    // The address of the reference is the caller's own storage, so the result lands there directly
    // and no local is copied back.
    LightProbesCalls::getInterpolatedProbe(&local, renderer, &probe);
}
System::ArrayOf<Vector3>* LightProbes::get_positions()
{
    return LightProbesCalls::getPositions(this);
}
System::ArrayOf<Rendering::SphericalHarmonicsL2>* LightProbes::get_bakedProbes()
{
    return LightProbesCalls::getBakedProbes(this);
}
void LightProbes::set_bakedProbes(System::ArrayOf<Rendering::SphericalHarmonicsL2>* value)
{
    LightProbesCalls::setBakedProbes(this, value);
}
int32_t LightProbes::get_count()
{
    return LightProbesCalls::getCount(this);
}
int32_t LightProbes::get_cellCount()
{
    return LightProbesCalls::getCellCount(this);
}

void LightProbes::DefineClass(ro2ded::ClassBuilder<LightProbes>& c)
{
    // Scripts bind to the strings, not to the C++ names: LightProbesGetInterpolatedProbe is
    // GetInterpolatedProbe to them.
    c.Name(kEngineAssembly, kEngineNamespace, "LightProbes")
        .Parent<Object>()
        .Sealed()
        .Constructor<>()
        .Method("GetInterpolatedProbe", &LightProbes::LightProbesGetInterpolatedProbe)
        .Method("get_positions", &LightProbes::get_positions)
        .Method("get_bakedProbes", &LightProbes::get_bakedProbes)
        .Method("set_bakedProbes", &LightProbes::set_bakedProbes)
        .Method("get_count", &LightProbes::get_count)
        .Method("get_cellCount", &LightProbes::get_cellCount);
}
} // namespace DazazEngine
