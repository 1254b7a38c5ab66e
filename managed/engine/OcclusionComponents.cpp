/*
 * Gives scripts access to the box of an occlusion area and the open state of an occlusion portal,
 * and registers both classes along with TreePrototype. The accessors keep no state: each one
 * forwards to a call object in OcclusionCalls. Vectors cross to the engine by address, so the
 * getters share a helper that turns the filled vector into a return value.
 */
#include "managed/engine/OcclusionComponents.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace OcclusionCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
Call<void(OcclusionArea*, Vector3*)> getCenter("DazazEngine.OcclusionArea::INTERNAL_get_center(DazazEngine.Vector3&)");
// The box is kept for the occlusion data: a script's numbers must be finite.
ro2ded::CheckedInternalCall<void(OcclusionArea*, Vector3*)>
    setCenter("DazazEngine.OcclusionArea::INTERNAL_set_center(DazazEngine.Vector3&)", "[finite]");
Call<void(OcclusionArea*, Vector3*)> getSize("DazazEngine.OcclusionArea::INTERNAL_get_size(DazazEngine.Vector3&)");
// The size has the same finite check as the center, as both describe one box; the getters need
// none.
ro2ded::CheckedInternalCall<void(OcclusionArea*, Vector3*)>
    setSize("DazazEngine.OcclusionArea::INTERNAL_set_size(DazazEngine.Vector3&)", "[finite]");
Call<bool(OcclusionPortal*)> getOpen("DazazEngine.OcclusionPortal::get_open()");
Call<void(OcclusionPortal*, bool)> setOpen("DazazEngine.OcclusionPortal::set_open(System.Boolean)");

// Self is deduced from both the call and the object, so pairing an area's call with a portal does
// not compile.
template <typename Self> Vector3 Get(Call<void(Self*, Vector3*)>& call, Self* self)
{
    // Starting from zero keeps the result defined even if the call leaves the vector untouched.
    Vector3 value{0.0f, 0.0f, 0.0f};
    call(self, &value);
    return value;
}
} // namespace OcclusionCalls

Vector3 OcclusionArea::OcclusionAreaGetCenter()
{
    return OcclusionCalls::Get(OcclusionCalls::getCenter, this);
}
void OcclusionArea::OcclusionAreaSetCenter(Vector3 value)
{
    // Passes the address of the local copy, so the caller's vector stays as it was.
    OcclusionCalls::setCenter(this, &value);
}
Vector3 OcclusionArea::OcclusionAreaGetSize()
{
    return OcclusionCalls::Get(OcclusionCalls::getSize, this);
}
void OcclusionArea::OcclusionAreaSetSize(Vector3 value)
{
    OcclusionCalls::setSize(this, &value);
}
bool OcclusionPortal::get_open()
{
    return OcclusionCalls::getOpen(this);
}
void OcclusionPortal::set_open(bool value)
{
    OcclusionCalls::setOpen(this, value);
}

void OcclusionArea::DefineClass(ro2ded::ClassBuilder<OcclusionArea>& c)
{
    // The managed names are the plain property names, such as get_center, while the C++ methods
    // carry the class name in front.
    c.Name(kEngineAssembly, kEngineNamespace, "OcclusionArea")
        .Parent<Component>()
        .Constructor<>()
        .Method("get_center", &OcclusionArea::OcclusionAreaGetCenter)
        .Method("set_center", &OcclusionArea::OcclusionAreaSetCenter)
        .Method("get_size", &OcclusionArea::OcclusionAreaGetSize)
        .Method("set_size", &OcclusionArea::OcclusionAreaSetSize);
}
void OcclusionPortal::DefineClass(ro2ded::ClassBuilder<OcclusionPortal>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "OcclusionPortal")
        .Parent<Component>()
        .Constructor<>()
        .Method("get_open", &OcclusionPortal::get_open)
        .Method("set_open", &OcclusionPortal::set_open);
}
void TreePrototype::DefineClass(ro2ded::ClassBuilder<TreePrototype>& c)
{
    // Both fields are registered as private; m_Prefab also has a getter, while m_BendFactor is
    // registered as a field alone.
    c.Name(kEngineAssembly, kEngineNamespace, "TreePrototype")
        .Field("m_Prefab", &TreePrototype::m_Prefab, ro2ded::kFieldPrivate)
        .Field("m_BendFactor", &TreePrototype::m_BendFactor, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_prefab", &TreePrototype::TreePrototypeGetPrefab);
}
} // namespace DazazEngine
