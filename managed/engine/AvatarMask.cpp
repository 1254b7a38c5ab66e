/*
 * Gives scripts access to an animation mask that the engine keeps: each method passes this object
 * and its arguments to one internal call, and the class declares no field for parts or paths.
 * Construction comes first, since it ties the managed object to its native mask. Body parts are
 * addressed by enum value, transform paths by an integer index. Adding and removing by Transform
 * are the only operations with a check ahead of the engine call; indices and enum values go
 * through as given.
 */
#include "managed/engine/AvatarMask.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace AvatarMaskCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Joins the class prefix to each signature as adjacent string literals, so
// MASK_CALL("get_transformCount()") gives "DazazEngine.AvatarMask::get_transformCount()".
#define MASK_CALL(name) "DazazEngine.AvatarMask::" name
Call<void(AvatarMask*)> create(MASK_CALL("Internal_Create(DazazEngine.AvatarMask)"));
// The instance is the first C++ parameter but is not listed in the signature text; the remaining
// parameters follow in the same order. The compiler cannot compare the text with the template
// argument, so change the two together.
Call<bool(AvatarMask*, AvatarMaskBodyPart)>
    getBodyPartActive(MASK_CALL("GetHumanoidBodyPartActive(DazazEngine.AvatarMaskBodyPart)"));
Call<void(AvatarMask*, AvatarMaskBodyPart, bool)>
    setBodyPartActive(MASK_CALL("SetHumanoidBodyPartActive(DazazEngine.AvatarMaskBodyPart,System.Boolean)"));
Call<int32_t(AvatarMask*)> getTransformCount(MASK_CALL("get_transformCount()"));
Call<void(AvatarMask*, int32_t)> setTransformCount(MASK_CALL("set_transformCount(System.Int32)"));
Call<void(AvatarMask*, Transform*, bool)>
    addTransformPath(MASK_CALL("Internal_AddTransformPath(DazazEngine.Transform,System.Boolean)"));
Call<void(AvatarMask*, Transform*, bool)>
    removeTransformPath(MASK_CALL("Internal_RemoveTransformPath(DazazEngine.Transform,System.Boolean)"));
Call<System::String*(AvatarMask*, int32_t)> getTransformPath(MASK_CALL("GetTransformPath(System.Int32)"));
Call<void(AvatarMask*, int32_t, System::String*)>
    setTransformPath(MASK_CALL("SetTransformPath(System.Int32,System.String)"));
Call<bool(AvatarMask*, int32_t)> getTransformActive(MASK_CALL("GetTransformActive(System.Int32)"));
Call<void(AvatarMask*, int32_t, bool)> setTransformActive(MASK_CALL("SetTransformActive(System.Int32,System.Boolean)"));
#undef MASK_CALL
} // namespace AvatarMaskCalls

// Runs from the constructor in the header, so a new mask has asked for its native side before a
// script can call anything else on it.
void AvatarMask::AvatarMaskConstruct()
{
    AvatarMaskCalls::create(this);
}
bool AvatarMask::GetHumanoidBodyPartActive(AvatarMaskBodyPart index)
{
    return AvatarMaskCalls::getBodyPartActive(this, index);
}
void AvatarMask::SetHumanoidBodyPartActive(AvatarMaskBodyPart index, bool value)
{
    AvatarMaskCalls::setBodyPartActive(this, index, value);
}
int32_t AvatarMask::get_transformCount()
{
    return AvatarMaskCalls::getTransformCount(this);
}
void AvatarMask::set_transformCount(int32_t value)
{
    AvatarMaskCalls::setTransformCount(this, value);
}
void AvatarMask::AvatarMaskAddTransformPath(Transform* transform, bool recursive)
{
    // ObjectToBool is false for a destroyed transform as well as for null; a plain pointer test
    // would let the destroyed one through.
    if (!Object::ObjectToBool(transform))
        ro2ded::RaiseArgumentNullException("transform");
    AvatarMaskCalls::addTransformPath(this, transform, recursive);
}
void AvatarMask::AvatarMaskRemoveTransformPath(Transform* transform, bool recursive)
{
    // The same test as for adding, so a transform that is already destroyed cannot be used to
    // remove its path.
    if (!Object::ObjectToBool(transform))
        ro2ded::RaiseArgumentNullException("transform");
    AvatarMaskCalls::removeTransformPath(this, transform, recursive);
}
System::String* AvatarMask::GetTransformPath(int32_t index)
{
    return AvatarMaskCalls::getTransformPath(this, index);
}
void AvatarMask::SetTransformPath(int32_t index, System::String* path)
{
    AvatarMaskCalls::setTransformPath(this, index, path);
}
bool AvatarMask::GetTransformActive(int32_t index)
{
    return AvatarMaskCalls::getTransformActive(this, index);
}
void AvatarMask::SetTransformActive(int32_t index, bool value)
{
    AvatarMaskCalls::setTransformActive(this, index, value);
}

// An enum cannot hold a static member, so its registration is a free function. LastBodyPart is 13,
// one past RightHandIK at 12: it is the number of parts, 0 to 12, and serves as a loop bound
// rather than as a part.
void DefineClass(ro2ded::ClassBuilder<AvatarMaskBodyPart>& c)
{
    using P = AvatarMaskBodyPart;
    c.Name(kEngineAssembly, kEngineNamespace, "AvatarMaskBodyPart")
        .Value("Root", P::Root)
        .Value("Body", P::Body)
        .Value("Head", P::Head)
        .Value("LeftLeg", P::LeftLeg)
        .Value("RightLeg", P::RightLeg)
        .Value("LeftArm", P::LeftArm)
        .Value("RightArm", P::RightArm)
        .Value("LeftFingers", P::LeftFingers)
        .Value("RightFingers", P::RightFingers)
        .Value("LeftFootIK", P::LeftFootIK)
        .Value("RightFootIK", P::RightFootIK)
        .Value("LeftHandIK", P::LeftHandIK)
        .Value("RightHandIK", P::RightHandIK)
        .Value("LastBodyPart", P::LastBodyPart);
}

void AvatarMask::DefineClass(ro2ded::ClassBuilder<AvatarMask>& c)
{
    using T = AvatarMask;
    // AddTransformPath and RemoveTransformPath are each registered twice, once per managed
    // overload. A C++ default argument is not part of a member pointer's type, so the one-argument
    // overload needs a function of its own, which passes true for recursive.
    c.Name(kEngineAssembly, kEngineNamespace, "AvatarMask")
        .Parent<Object>()
        .Sealed()
        .Constructor<>()
        .Method("GetHumanoidBodyPartActive", &T::GetHumanoidBodyPartActive)
        .Method("SetHumanoidBodyPartActive", &T::SetHumanoidBodyPartActive)
        .Method("get_transformCount", &T::get_transformCount)
        .Method("set_transformCount", &T::set_transformCount)
        .Method("AddTransformPath", &T::AvatarMaskAddTransformPath)
        .Method("RemoveTransformPath", &T::AvatarMaskRemoveTransformPath)
        .Method("AddTransformPath", &T::AvatarMaskAddTransformPathRecursive)
        .Method("RemoveTransformPath", &T::AvatarMaskRemoveTransformPathRecursive)
        .Method("GetTransformPath", &T::GetTransformPath)
        .Method("SetTransformPath", &T::SetTransformPath)
        .Method("GetTransformActive", &T::GetTransformActive)
        .Method("SetTransformActive", &T::SetTransformActive);
}
} // namespace DazazEngine
