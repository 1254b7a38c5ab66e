/*
 * Looks up four physics queries by name and exact parameters and wraps each one found in a typed
 * delegate. The constructor first asks whether the native function behind a query exists, then
 * finds the managed method, then binds it, and a miss at either of the first two steps leaves that
 * field null. The result is kept in one shared instance that get_instance creates on demand, and
 * callers must test a field for null before invoking it.
 */
#include "managed/engine/UI/EventSystems/PhysicsRaycastCache.h"

#include <cstring>
#include <initializer_list>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace DazazEngine::UI
{
namespace physics_raycast_cache_detail
{
// One expected parameter. Passing by reference is kept apart from the type, so the hit argument of
// the 3D Raycast is described as RaycastHit with byRef true.
struct Parameter
{
    RuntimeClass* type;
    bool byRef;
};

// The public static method of that name whose parameters are exactly these.
const ro2ded::MethodInfo* FindStaticMethod(const char* className, const char* name,
                                           std::initializer_list<Parameter> parameters)
{
    RuntimeClass* klass = ro2ded::FindClassInOpenedImages("DazazEngine", className);
    if (klass == nullptr)
        return nullptr;
    for (const ro2ded::MethodInfo* method : klass->methods)
    {
        // The parameter count is compared here, before the loop below indexes method->parameters,
        // so that loop cannot run past the method's own list.
        if (!method->IsStatic() || (method->flags & ro2ded::kMethodPrivate) != 0 || method->IsGenericDefinition() ||
            std::strcmp(method->name, name) != 0 || method->parameterCount != parameters.size())
            continue;
        bool same = true;
        int i = 0;
        for (const Parameter& p : parameters)
        {
            // Overloads share a name and may share a count, so type and byRef must both agree at
            // each position. Once same turns false the remaining comparisons are skipped.
            same = same && method->parameters[i].type() == p.type && method->parameters[i].byRef == p.byRef;
            ++i;
        }
        if (same)
            return method;
    }
    return nullptr;
}

// A managed cast is only worth binding when the engine behind it answers: a
// build without that physics engine has no native for it.
bool NativeQueryPresent(const char* fullName)
{
    return ro2ded::ResolveInternalCall(fullName) != nullptr;
}

// A method that was not found gives null, which callers treat as a missing query. A method that
// was found but does not fit the delegate raises instead, since calling it through the wrong
// signature would misread its arguments.
template <typename F> F* Bind(const ro2ded::MethodInfo* method)
{
    if (method == nullptr)
        return nullptr;
    const ro2ded::MethodInfo* invoke = ro2ded::GetClassMethod(ro2ded::ClassOf<F>(), "Invoke");
    if (invoke == nullptr || method->signature != invoke->signature)
        ro2ded::RaiseInvalidCastException(method->klass, ro2ded::ClassOf<F>());
    // The target is null because the bound methods are static.
    return F::Create(nullptr, method);
}
} // namespace physics_raycast_cache_detail

PhysicsRaycastCache* PhysicsRaycastCache::s_PhysicsRaycastCache = nullptr;

// The four queries are independent: with only the 3D natives present, raycast3D and raycastAll3D
// can be bound while both 2D fields keep their null defaults. A signature mismatch in Bind raises
// out of the constructor and abandons the whole instance.
PhysicsRaycastCache::PhysicsRaycastCache()
{
    using namespace physics_raycast_cache_detail;
    RuntimeClass* rayClass = ro2ded::ClassOf<Ray>();
    RuntimeClass* floatClass = ro2ded::ClassOf<float>();
    RuntimeClass* intClass = ro2ded::ClassOf<int32_t>();
    RuntimeClass* vector2Class = ro2ded::ClassOf<Vector2>();
    if (NativeQueryPresent("DazazEngine.Physics::INTERNAL_CALL_Internal_Raycast"))
        raycast3D = Bind<Raycast3DFunction>(FindStaticMethod(
            "Physics", "Raycast",
            {{rayClass, false}, {ro2ded::ClassOf<RaycastHit>(), true}, {floatClass, false}, {intClass, false}}));
    if (NativeQueryPresent("DazazEngine.Physics2D::INTERNAL_CALL_Internal_Raycast"))
        raycast2D = Bind<Raycast2DFunction>(
            FindStaticMethod("Physics2D", "Raycast",
                             {{vector2Class, false}, {vector2Class, false}, {floatClass, false}, {intClass, false}}));
    if (NativeQueryPresent("DazazEngine.Physics::INTERNAL_CALL_RaycastAll"))
        raycastAll3D = Bind<RaycastAll3DFunction>(
            FindStaticMethod("Physics", "RaycastAll", {{rayClass, false}, {floatClass, false}, {intClass, false}}));
    if (NativeQueryPresent("DazazEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll"))
        rayIntersectionAll2D = Bind<RayIntersectionAll2DFunction>(FindStaticMethod(
            "Physics2D", "GetRayIntersectionAll", {{rayClass, false}, {floatClass, false}, {intClass, false}}));
}

// Once an instance exists it is returned unchanged, so a query that was missing at construction
// stays null for later callers.
PhysicsRaycastCache* PhysicsRaycastCache::get_instance()
{
    // A failed construction leaves the instance unset: the next call tries again.
    if (s_PhysicsRaycastCache == nullptr)
        s_PhysicsRaycastCache = ro2ded::New<PhysicsRaycastCache>();
    return s_PhysicsRaycastCache;
}

void PhysicsRaycastCache::DefineClass(ro2ded::ClassBuilder<PhysicsRaycastCache>& c)
{
    c.Name(DAZAZ_UI_ASSEMBLY, "DazazEngine.UI", "PhysicsRaycastCache")
        .Field("raycast3D", &PhysicsRaycastCache::raycast3D)
        .Field("raycastAll3D", &PhysicsRaycastCache::raycastAll3D)
        .Field("raycast2D", &PhysicsRaycastCache::raycast2D)
        .Field("rayIntersectionAll2D", &PhysicsRaycastCache::rayIntersectionAll2D)
        .StaticField("s_PhysicsRaycastCache", &PhysicsRaycastCache::s_PhysicsRaycastCache, ro2ded::kFieldPrivate)
        .Method("get_instance", &PhysicsRaycastCache::get_instance);
}
} // namespace DazazEngine::UI
