/*
 * Passes each projector property that a script reads or writes to the engine through a call slot
 * of its own. Three macro lists take the same properties through three stages: creating a getter
 * slot and a checked setter slot, defining the members that hand the instance to those slots, and
 * registering the members under their managed names. No value is kept on this side. A property
 * added to one list needs an entry in the other two and a declaration in the class.
 */
#include "managed/engine/Projector.h"

#include <type_traits>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Material.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace ProjectorCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Adjacent string literals are joined at compile time, so the argument has to be a literal; the
// getter of aspectRatio becomes DazazEngine.Projector::get_aspectRatio().
#define PROJECTOR_CALL(name) "DazazEngine.Projector::" name
// A NaN passes the projector's consistency check and would reach its
// projection: numbers a script sets must be finite.
template <typename T> constexpr const char* SetterContract()
{
    // Among the types used below only float takes the finite contract; bool, int32_t and Material*
    // take the other one.
    return std::is_floating_point_v<T> ? "[finite]" : "[any]";
}
// Managed has to name the same type as T, because nothing in the macro compares the two: int32_t
// goes with System.Int32 in set_ignoreLayers(System.Int32).
#define PROJECTOR_PAIR(T, name, Managed)                                                                               \
    Call<T(Projector*)> get_##name(PROJECTOR_CALL("get_" #name "()"));                                                 \
    ro2ded::CheckedInternalCall<void(Projector*, T)> set_##name(PROJECTOR_CALL("set_" #name "(" Managed ")"),          \
                                                                SetterContract<T>());
PROJECTOR_PAIR(float, nearClipPlane, "System.Single")
PROJECTOR_PAIR(float, farClipPlane, "System.Single")
PROJECTOR_PAIR(float, fieldOfView, "System.Single")
PROJECTOR_PAIR(float, aspectRatio, "System.Single")
PROJECTOR_PAIR(bool, orthographic, "System.Boolean")
PROJECTOR_PAIR(float, orthographicSize, "System.Single")
PROJECTOR_PAIR(int32_t, ignoreLayers, "System.Int32")
PROJECTOR_PAIR(Material*, material, "DazazEngine.Material")
#undef PROJECTOR_PAIR
#undef PROJECTOR_CALL
} // namespace ProjectorCalls

// The namespace qualifier is needed: inside the member a bare get_##name would find the member
// itself, which takes no arguments, and not the slot.
#define PROJECTOR_BODIES(T, name)                                                                                      \
    T Projector::get_##name()                                                                                          \
    {                                                                                                                  \
        return ProjectorCalls::get_##name(this);                                                                       \
    }                                                                                                                  \
    void Projector::set_##name(T value)                                                                                \
    {                                                                                                                  \
        ProjectorCalls::set_##name(this, value);                                                                       \
    }
PROJECTOR_BODIES(float, nearClipPlane)
PROJECTOR_BODIES(float, farClipPlane)
PROJECTOR_BODIES(float, fieldOfView)
PROJECTOR_BODIES(float, aspectRatio)
PROJECTOR_BODIES(bool, orthographic)
PROJECTOR_BODIES(float, orthographicSize)
PROJECTOR_BODIES(int32_t, ignoreLayers)
PROJECTOR_BODIES(Material*, material)
#undef PROJECTOR_BODIES

void Projector::DefineClass(ro2ded::ClassBuilder<Projector>& c)
{
// Starts with a dot and ends without a semicolon, so that each use extends the builder chain
// below; the last use supplies the semicolon.
#define PROJECTOR_METHODS(name)                                                                                        \
    .Method("get_" #name, &Projector::get_##name).Method("set_" #name, &Projector::set_##name)
    c.Name(kEngineAssembly, kEngineNamespace, "Projector")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>() PROJECTOR_METHODS(nearClipPlane) PROJECTOR_METHODS(farClipPlane) PROJECTOR_METHODS(fieldOfView)
            PROJECTOR_METHODS(aspectRatio) PROJECTOR_METHODS(orthographic) PROJECTOR_METHODS(orthographicSize)
                PROJECTOR_METHODS(ignoreLayers) PROJECTOR_METHODS(material);
#undef PROJECTOR_METHODS
}
} // namespace DazazEngine
