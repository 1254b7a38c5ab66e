/*
 * Implements script-callable members by hand over the binding's argument stream: each callback
 * reads its arguments in script order, calls the engine function and writes the result with mode
 * 0. Every read moves a shared argument index, so the order of the read statements is the order of
 * the script's arguments. By-reference vectors remember their index and are written back last,
 * because writing back moves that index. Engine objects are read leniently, with anything
 * unsuitable becoming null, while vectors, numbers and flags go through a check that stops the
 * call. The callbacks return true even where they had nothing to act on.
 */
#include "game/JsRuntime/HandWrittenBindings.h"

#include "game/JsRuntime/JsBindSupport.h"
#include "game/JsRuntime/JsValueIO.h"
#include "game/JsRuntime/ScriptComponentApi.h"
#include "managed/engine/Object.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/NonGenericInterfaces.h"

using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace hand_written_bindings
{
// A wrong-typed argument stops the call as it stops a generated one.
template <typename T> T Arg(const char* member, int32_t mode)
{
    // The fault check follows its own read at once, so a wrong type is blamed on this argument and
    // the value is not used before the check has passed.
    T value = ReadArg<T>(mode);
    js_bind_support::CheckArgument(member, "argument");
    return value;
}

// The member name goes unused because no fault is raised here: id 0 gives null, and so does an
// object that is not an engine object. The read still moves on by one argument, so two calls in a
// row give the left and the right operand.
DazazEngine::Object* ReadEngineObject(const char*)
{
    const int32_t id = JsNativeApi::GetObjectId(0);
    return id == 0 ? nullptr : ro2ded::As<DazazEngine::Object>(JsRuntime::GetObjectById(id));
}

// The call's own vector: the receiver, read again as a vector value.
template <typename V> V ReadReceiver(const char* member)
{
    // The receiver sits just before the first argument, so the index steps back by one for the
    // read: from 1 to 0, then back to 1. Call this before reading any argument, or the step back
    // lands on an argument instead. Restoring the saved index leaves the following reads
    // unaffected.
    const int32_t after = JsNativeApi::GetArgIndex();
    JsNativeApi::SetArgIndex(after - 1);
    V self = Arg<V>(member, 0);
    JsNativeApi::SetArgIndex(after);
    return self;
}

// A by-reference vector: its holder's value, with the place to write it back.
struct RefVector3
{
    int32_t at = 0;
    Vector3 value{};
    static RefVector3 Read(const char* member)
    {
        RefVector3 ref;
        // The index must be saved before the read, which moves it past the holder; WriteBack would
        // otherwise write to the next argument.
        ref.at = JsNativeApi::GetArgIndex();
        ref.value = Arg<Vector3>(member, 1);
        return ref;
    }
    void WriteBack() const
    {
        // Rewinds the shared index to the holder, so call this only when all arguments have been
        // read.
        JsNativeApi::SetArgIndex(at);
        WriteResult<Vector3>(1, value);
    }
};

// Shared body of the SmoothDamp overloads. It reads the three leading arguments, and damp reads
// the rest itself, since their number differs by overload.
template <typename F> bool SmoothDamp(const char* member, F&& damp)
{
    const Vector3 current = Arg<Vector3>(member, 0);
    const Vector3 target = Arg<Vector3>(member, 0);
    RefVector3 velocity = RefVector3::Read(member);
    // damp reads the remaining arguments and updates velocity.value in place, so it has to run
    // before WriteBack: the other order would store the old velocity and move the index away from
    // the arguments still unread.
    WriteResult<Vector3>(0, damp(current, target, velocity.value));
    velocity.WriteBack();
    return true;
}
} // namespace hand_written_bindings

using namespace hand_written_bindings;

bool HandWrittenBindings::ObjectEquality(JsCallContext&, int32_t)
{
    // Both operands are read in statements of their own because C++ does not fix the order in
    // which function arguments are evaluated; reading them inside the call could swap them.
    DazazEngine::Object* a = ReadEngineObject("DazazEngine.Object.op_Equality");
    DazazEngine::Object* b = ReadEngineObject("DazazEngine.Object.op_Equality");
    WriteResult<bool>(0, DazazEngine::Object::ObjectEqual(a, b));
    return true;
}

bool HandWrittenBindings::ObjectInequality(JsCallContext&, int32_t)
{
    DazazEngine::Object* a = ReadEngineObject("DazazEngine.Object.op_Inequality");
    DazazEngine::Object* b = ReadEngineObject("DazazEngine.Object.op_Inequality");
    WriteResult<bool>(0, DazazEngine::Object::ObjectNotEqual(a, b));
    return true;
}

bool HandWrittenBindings::ObjectTruth(JsCallContext&, int32_t)
{
    // Null is passed on and not filtered out, so a value that is no engine object is answered by
    // the engine's own truth test.
    WriteResult<bool>(0, DazazEngine::Object::ObjectToBool(ReadEngineObject("DazazEngine.Object.op_Implicit")));
    return true;
}

bool HandWrittenBindings::ObjectDestroy(JsCallContext&, int32_t)
{
    // Null, or a value that is no engine object, is skipped quietly and the call still succeeds.
    if (DazazEngine::Object* o = ReadEngineObject("DazazEngine.Object.Destroy"))
        DazazEngine::Object::ObjectDestroy(o);
    return true;
}

bool HandWrittenBindings::ObjectDestroyAfter(JsCallContext&, int32_t)
{
    DazazEngine::Object* o = ReadEngineObject("DazazEngine.Object.Destroy");
    // Read before the null test, so a wrong-typed delay stops the call even when there is nothing
    // to destroy.
    const float seconds = Arg<float>("DazazEngine.Object.Destroy", 0);
    if (o != nullptr)
        DazazEngine::Object::Destroy(o, seconds);
    return true;
}

bool HandWrittenBindings::ObjectDestroyImmediate(JsCallContext&, int32_t)
{
    if (DazazEngine::Object* o = ReadEngineObject("DazazEngine.Object.DestroyImmediate"))
        DazazEngine::Object::ObjectDestroyImmediate(o);
    return true;
}

bool HandWrittenBindings::ObjectDestroyImmediateAssets(JsCallContext&, int32_t)
{
    DazazEngine::Object* o = ReadEngineObject("DazazEngine.Object.DestroyImmediate");
    // Checked whether or not there is an object, as with the delay in ObjectDestroyAfter.
    const bool allowAssets = Arg<bool>("DazazEngine.Object.DestroyImmediate", 0);
    if (o != nullptr)
        DazazEngine::Object::DestroyImmediate(o, allowAssets);
    return true;
}

bool HandWrittenBindings::Vector2HashCode(JsCallContext&, int32_t)
{
    // The hash is computed on a vector read from the script's receiver, not on a managed object
    // from the call context.
    WriteResult<int32_t>(0, ReadReceiver<Vector2>("DazazEngine.Vector2.GetHashCode").Vector2HashCode());
    return true;
}

bool HandWrittenBindings::Vector2MoveTowards(JsCallContext&, int32_t)
{
    // Named locals fix the reading order as current, target, distance; folding the reads into the
    // call below would leave it unspecified.
    const Vector2 current = Arg<Vector2>("DazazEngine.Vector2.MoveTowards", 0);
    const Vector2 target = Arg<Vector2>("DazazEngine.Vector2.MoveTowards", 0);
    const float maxDistance = Arg<float>("DazazEngine.Vector2.MoveTowards", 0);
    WriteResult<Vector2>(0, Vector2::Vector2StepTowards(current, target, maxDistance));
    return true;
}

bool HandWrittenBindings::Vector3HashCode(JsCallContext&, int32_t)
{
    WriteResult<int32_t>(0, ReadReceiver<Vector3>("DazazEngine.Vector3.GetHashCode").Vector3HashCode());
    return true;
}

bool HandWrittenBindings::Vector3MoveTowards(JsCallContext&, int32_t)
{
    const Vector3 current = Arg<Vector3>("DazazEngine.Vector3.MoveTowards", 0);
    const Vector3 target = Arg<Vector3>("DazazEngine.Vector3.MoveTowards", 0);
    const float maxDistance = Arg<float>("DazazEngine.Vector3.MoveTowards", 0);
    WriteResult<Vector3>(0, Vector3::Vector3StepTowards(current, target, maxDistance));
    return true;
}

bool HandWrittenBindings::Vector3OrthoNormalize3(JsCallContext&, int32_t)
{
    // All three holders are read before any is written, since a WriteBack in between would rewind
    // the index and make the next Read start from the wrong place.
    RefVector3 normal = RefVector3::Read("DazazEngine.Vector3.OrthoNormalize");
    RefVector3 tangent = RefVector3::Read("DazazEngine.Vector3.OrthoNormalize");
    RefVector3 binormal = RefVector3::Read("DazazEngine.Vector3.OrthoNormalize");
    Vector3::Vector3OrthoNormalize3(normal.value, tangent.value, binormal.value);
    // The engine call changes all three vectors in place, and each goes back to its own saved
    // index, so the order among these writes does not matter. Nothing is written with mode 0.
    normal.WriteBack();
    tangent.WriteBack();
    binormal.WriteBack();
    return true;
}

bool HandWrittenBindings::Vector3OrthoNormalize2(JsCallContext&, int32_t)
{
    RefVector3 normal = RefVector3::Read("DazazEngine.Vector3.OrthoNormalize");
    RefVector3 tangent = RefVector3::Read("DazazEngine.Vector3.OrthoNormalize");
    Vector3::Vector3OrthoNormalize(normal.value, tangent.value);
    normal.WriteBack();
    tangent.WriteBack();
    return true;
}

bool HandWrittenBindings::Vector3Project(JsCallContext&, int32_t)
{
    // The vector comes first and the normal second; swapping these two lines would project the
    // normal onto the vector.
    const Vector3 v = Arg<Vector3>("DazazEngine.Vector3.Project", 0);
    const Vector3 normal = Arg<Vector3>("DazazEngine.Vector3.Project", 0);
    WriteResult<Vector3>(0, Vector3::Vector3Project(v, normal));
    return true;
}

bool HandWrittenBindings::Vector3ProjectOnPlane(JsCallContext&, int32_t)
{
    const Vector3 v = Arg<Vector3>("DazazEngine.Vector3.ProjectOnPlane", 0);
    const Vector3 planeNormal = Arg<Vector3>("DazazEngine.Vector3.ProjectOnPlane", 0);
    WriteResult<Vector3>(0, Vector3::Vector3ProjectToPlane(v, planeNormal));
    return true;
}

bool HandWrittenBindings::Vector3Reflect(JsCallContext&, int32_t)
{
    const Vector3 direction = Arg<Vector3>("DazazEngine.Vector3.Reflect", 0);
    const Vector3 normal = Arg<Vector3>("DazazEngine.Vector3.Reflect", 0);
    WriteResult<Vector3>(0, Vector3::Vector3Reflect(direction, normal));
    return true;
}

bool HandWrittenBindings::Vector3RotateTowards(JsCallContext&, int32_t)
{
    const Vector3 current = Arg<Vector3>("DazazEngine.Vector3.RotateTowards", 0);
    const Vector3 target = Arg<Vector3>("DazazEngine.Vector3.RotateTowards", 0);
    // The angle limit precedes the magnitude limit. Both are floats, so a swap would pass the type
    // check unnoticed.
    const float maxRadians = Arg<float>("DazazEngine.Vector3.RotateTowards", 0);
    const float maxMagnitude = Arg<float>("DazazEngine.Vector3.RotateTowards", 0);
    WriteResult<Vector3>(0, Vector3::Vector3RotateTowards(current, target, maxRadians, maxMagnitude));
    return true;
}

bool HandWrittenBindings::Vector3Slerp(JsCallContext&, int32_t)
{
    const Vector3 a = Arg<Vector3>("DazazEngine.Vector3.Slerp", 0);
    const Vector3 b = Arg<Vector3>("DazazEngine.Vector3.Slerp", 0);
    const float t = Arg<float>("DazazEngine.Vector3.Slerp", 0);
    WriteResult<Vector3>(0, Vector3::Vector3Slerp(a, b, t));
    return true;
}

bool HandWrittenBindings::Vector3SmoothDamp(JsCallContext&, int32_t)
{
    return SmoothDamp("DazazEngine.Vector3.SmoothDamp",
                      [](Vector3 current, Vector3 target, Vector3& velocity)
                      {
                          // These reads continue right after the velocity holder, in the order
                          // smooth time, maximum speed, time step.
                          const float smoothTime = Arg<float>("DazazEngine.Vector3.SmoothDamp", 0);
                          const float maxSpeed = Arg<float>("DazazEngine.Vector3.SmoothDamp", 0);
                          const float deltaTime = Arg<float>("DazazEngine.Vector3.SmoothDamp", 0);
                          return Vector3::Vector3SpringDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
                      });
}

bool HandWrittenBindings::Vector3SmoothDampFrame(JsCallContext&, int32_t)
{
    return SmoothDamp("DazazEngine.Vector3.SmoothDamp",
                      [](Vector3 current, Vector3 target, Vector3& velocity)
                      {
                          // This overload takes no time step from the script, so only two floats
                          // follow the velocity.
                          const float smoothTime = Arg<float>("DazazEngine.Vector3.SmoothDamp", 0);
                          const float maxSpeed = Arg<float>("DazazEngine.Vector3.SmoothDamp", 0);
                          return Vector3::Vector3SpringDampFrame(current, target, velocity, smoothTime, maxSpeed);
                      });
}

bool HandWrittenBindings::Vector3SmoothDampUnlimited(JsCallContext&, int32_t)
{
    return SmoothDamp("DazazEngine.Vector3.SmoothDamp",
                      [](Vector3 current, Vector3 target, Vector3& velocity)
                      {
                          // Only the smooth time follows the velocity here; the speed limit and
                          // the time step are not read.
                          const float smoothTime = Arg<float>("DazazEngine.Vector3.SmoothDamp", 0);
                          return Vector3::Vector3SpringDampFrameUnlimited(current, target, velocity, smoothTime);
                      });
}

bool HandWrittenBindings::ComponentGetComponentNamed(JsCallContext& context, int32_t)
{
    // The type must be looked at before ReadArg moves past the argument. 3 covers the undefined
    // (1) and null (2) bits of the mask.
    const bool absent = (JsNativeApi::GetValueType(0) & 3) != 0;
    System::String* name = ReadArg<System::String*>(0);
    js_bind_support::CheckArgument("DazazEngine.Component.GetComponent", "type");
    static constexpr ValueContract kNotNull{ValueContract::kNotNull, 0, 0, nullptr, nullptr, 0};
    // An absent argument is presented as null whatever ReadArg made of it, so it breaks the
    // not-null contract even if it was read as an empty string. The script then gets null as the
    // result and the call ends normally.
    if (!KeepsReferenceContract("Component.GetComponent(type)", absent ? nullptr : name, kNotNull, "a string"))
    {
        WriteResult<DazazEngine::Component*>(0, nullptr);
        return true;
    }
    // static_cast checks nothing by itself; it relies on Receiver having been asked for the
    // Component class.
    auto* self = static_cast<DazazEngine::Component*>(context.Receiver(ro2ded::ClassOf<DazazEngine::Component>()));
    DazazEngine::Component* found = self->GetComponentNamed(name);
    // The lookup for a warning is made only after a miss, so a successful query does not pay for
    // it.
    if (found == nullptr)
        script_component_api::WarnIfNoComponentClassNamed(self, name);
    WriteResult<DazazEngine::Component*>(0, found);
    return true;
}

bool HandWrittenBindings::CollectionCount(JsCallContext& context, int32_t)
{
    System::Object* self = context.thisObject;
    int32_t count = 0;
    // Arrays are tried first and give their length directly; other lists go through IList, which
    // needs no element type. An object that is neither keeps the initial 0.
    if (auto* array = ro2ded::As<System::Array>(self))
        count = array->get_Length();
    else if (auto* list = ro2ded::As<System::Collections::IList>(self))
        count = list->get_Count();
    WriteResult<int32_t>(0, count);
    return true;
}
