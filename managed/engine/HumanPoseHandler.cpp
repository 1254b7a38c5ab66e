/*
 * Forwards avatar queries and whole-body pose reads and writes to the engine through internal
 * calls, each bound to a managed signature string. A handler is checked and made in its
 * constructor, used by the pose calls and ended by Dispose or the finalizer. m_Ptr links these
 * steps: it starts null, and the finalizer tests it to decide whether to call Dispose. The pose
 * calls answer false when there is no native handler, and the script-facing members turn that into
 * a warning.
 */
#include "managed/engine/HumanPoseHandler.h"

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace HumanPoseHandlerCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Floats = System::ArrayOf<float>;
// For an instance member the object is an extra first C++ parameter which the managed signature in
// the string leaves out.
Call<bool(Avatar*)> isValid("DazazEngine.Avatar::get_isValid()");
Call<bool(Avatar*)> isHuman("DazazEngine.Avatar::get_isHuman()");
#define POSE_CALL(name) "DazazEngine.HumanPoseHandler::" name
Call<void(HumanPoseHandler*, Avatar*, Transform*)>
    create(POSE_CALL("Internal_HumanPoseHandler(DazazEngine.Avatar,DazazEngine.Transform)"));
Call<void(HumanPoseHandler*)> dispose(POSE_CALL("Dispose()"));
// This string does list the handler as a parameter, unlike Dispose(). Each & in it corresponds to
// a C++ pointer, through which the engine fills the caller's position and rotation.
Call<bool(HumanPoseHandler*, Vector3*, Quaternion*, Floats*)>
    getPose(POSE_CALL("INTERNAL_CALL_Internal_GetHumanPose(DazazEngine.HumanPoseHandler,DazazEngine.Vector3&,"
                      "DazazEngine.Quaternion&,System.Single[])"));
Call<bool(HumanPoseHandler*, Vector3*, Quaternion*, Floats*)>
    setPose(POSE_CALL("INTERNAL_CALL_Internal_SetHumanPose(DazazEngine.HumanPoseHandler,DazazEngine.Vector3&,"
                      "DazazEngine.Quaternion&,System.Single[])"));
#undef POSE_CALL

void WarnWithoutHandler()
{
    // The context is null because a HumanPoseHandler derives from System::Object, not from the
    // engine's Object.
    Debug::DebugLogWarningWithContext(
        System::String::New("The HumanPoseHandler has no native handler: it was disposed or never made"), nullptr);
}
} // namespace HumanPoseHandlerCalls

bool Avatar::get_isValid()
{
    return HumanPoseHandlerCalls::isValid(this);
}
bool Avatar::get_isHuman()
{
    return HumanPoseHandlerCalls::isHuman(this);
}

void HumanPoseHandler::HumanPoseHandlerConstruct(Avatar* avatar, Transform* root)
{
    // Cleared before the checks, so that if one of them raises, FinalizeImpl finds null on the
    // half-made handler and does not call Dispose.
    m_Ptr.m_value = nullptr;
    if (!DazazEngine::Object::ObjectToBool(root))
        ro2ded::RaiseArgumentNullException("root");
    if (!DazazEngine::Object::ObjectToBool(avatar))
        ro2ded::RaiseArgumentNullException("avatar");
    // Reached only with an avatar present, since the validity calls are made on the avatar itself.
    if (!avatar->get_isValid())
        ro2ded::RaiseArgumentException("The avatar is invalid");
    if (!avatar->get_isHuman())
        ro2ded::RaiseArgumentException("The avatar is not a humanoid avatar");
    HumanPoseHandlerCalls::create(this, avatar, root);
}

void HumanPoseHandler::Dispose()
{
    HumanPoseHandlerCalls::dispose(this);
}

bool HumanPoseHandler::Internal_GetHumanPose(Vector3& bodyPosition, Quaternion& bodyRotation,
                                             System::ArrayOf<float>* muscles)
{
    return HumanPoseHandlerCalls::getPose(this, &bodyPosition, &bodyRotation, muscles);
}
bool HumanPoseHandler::Internal_SetHumanPose(Vector3& bodyPosition, Quaternion& bodyRotation,
                                             System::ArrayOf<float>* muscles)
{
    return HumanPoseHandlerCalls::setPose(this, &bodyPosition, &bodyRotation, muscles);
}

void HumanPoseHandler::HumanPoseHandlerGetHumanPose(HumanPose& humanPose)
{
    // Has to come before the call below, which passes on whatever array humanPose.muscles holds
    // once HumanPoseInit is done.
    humanPose.HumanPoseInit();
    if (!Internal_GetHumanPose(humanPose.bodyPosition, humanPose.bodyRotation, humanPose.muscles))
        HumanPoseHandlerCalls::WarnWithoutHandler();
}
void HumanPoseHandler::HumanPoseHandlerSetHumanPose(HumanPose& humanPose)
{
    // The same preparation applies when writing, so a pose without a muscle array gets one before
    // the engine reads it.
    humanPose.HumanPoseInit();
    if (!Internal_SetHumanPose(humanPose.bodyPosition, humanPose.bodyRotation, humanPose.muscles))
        HumanPoseHandlerCalls::WarnWithoutHandler();
}

// A handler nobody disposed would keep its native handler for ever.
void HumanPoseHandler::FinalizeImpl()
{
    if (m_Ptr.m_value != nullptr)
        Dispose();
}

void Avatar::DefineClass(ro2ded::ClassBuilder<Avatar>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Avatar")
        .Parent<Object>()
        .Sealed()
        .Constructor<>()
        .Method("get_isValid", &Avatar::get_isValid)
        .Method("get_isHuman", &Avatar::get_isHuman);
}

void HumanPoseHandler::DefineClass(ro2ded::ClassBuilder<HumanPoseHandler>& c)
{
    using T = HumanPoseHandler;
    // The quoted names are what managed code looks up; the longer C++ names can differ from them
    // freely.
    c.Name(kEngineAssembly, kEngineNamespace, "HumanPoseHandler")
        .Field("m_Ptr", &T::m_Ptr, ro2ded::kFieldPrivate)
        .ConstructorBody(&T::HumanPoseHandlerConstruct)
        .Method("Dispose", &T::Dispose)
        .Method("GetHumanPose", &T::HumanPoseHandlerGetHumanPose)
        .Method("SetHumanPose", &T::HumanPoseHandlerSetHumanPose)
        .Method("Internal_GetHumanPose", &T::Internal_GetHumanPose)
        .Method("Internal_SetHumanPose", &T::Internal_SetHumanPose)
        .Override(System::Object::FinalizeSlot, &T::FinalizeImpl);
}
} // namespace DazazEngine
