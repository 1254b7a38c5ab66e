#pragma once

#include <cstdint>

#include "managed/engine/UI/EventSystems/UIBehaviour.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine::UI
{
// The physics ray casts the UI library uses, bound once at run time by name
// and exact parameter list, so the library works whether or not a physics
// engine is present: a cast that cannot be found stays null and its caller
// skips that kind of test.
struct PhysicsRaycastCache : System::Object
{
    template <typename Self, typename Sig> struct Function;
    template <typename Self, typename R, typename... A>
    struct Function<Self, R(A...)> : ro2ded::DelegateType<Self, R(A...)>
    {
        static void DefineFunction(ro2ded::ClassBuilder<Self>& c, const char* name)
        {
            c.template NestedIn<PhysicsRaycastCache>(name).template Parent<System::MulticastDelegate>().Sealed();
            c.AddFlags(ro2ded::kClassDelegate);
            c.Method("Invoke", &Function::Invoke);
        }
    };
    struct Raycast3DFunction : Function<Raycast3DFunction, bool(Ray, RaycastHit&, float, int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<Raycast3DFunction>& c) { DefineFunction(c, "Raycast3DFunction"); }
    };
    struct RaycastAll3DFunction : Function<RaycastAll3DFunction, System::ArrayOf<RaycastHit>*(Ray, float, int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<RaycastAll3DFunction>& c)
        {
            DefineFunction(c, "RaycastAll3DFunction");
        }
    };
    struct Raycast2DFunction : Function<Raycast2DFunction, RaycastHit2D(Vector2, Vector2, float, int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<Raycast2DFunction>& c) { DefineFunction(c, "Raycast2DFunction"); }
    };
    struct RayIntersectionAll2DFunction
        : Function<RayIntersectionAll2DFunction, System::ArrayOf<RaycastHit2D>*(Ray, float, int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<RayIntersectionAll2DFunction>& c)
        {
            DefineFunction(c, "RayIntersectionAll2DFunction");
        }
    };

    Raycast3DFunction* raycast3D = nullptr;
    RaycastAll3DFunction* raycastAll3D = nullptr;
    Raycast2DFunction* raycast2D = nullptr;
    RayIntersectionAll2DFunction* rayIntersectionAll2D = nullptr;

    static PhysicsRaycastCache* s_PhysicsRaycastCache;

    PhysicsRaycastCache();
    static PhysicsRaycastCache* get_instance();

    static void DefineClass(ro2ded::ClassBuilder<PhysicsRaycastCache>& c);
};
} // namespace DazazEngine::UI
