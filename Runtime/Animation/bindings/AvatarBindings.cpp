// The native side of "DazazEngine.Avatar", "DazazEngine.AvatarBuilder" and
// "DazazEngine.HumanPoseHandler": what an avatar is, avatars built for a rig
// from a script's description, and the pose handlers scripts own.

#include <exception>
#include <new>
#include <utility>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/HumanPoseHandler.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimationRecords.h"
#include "managed/engine/HumanPoseHandler.h"

namespace AvatarBindingsDetail
{
bool GetIsValid(ScriptingObjectPtr self)
{
    // An avatar whose build failed or was refused still has a native object, so it answers false
    // here instead of raising.
    return GetNativeOrRaise<Avatar>(self).IsValid();
}
bool GetIsHuman(ScriptingObjectPtr self)
{
    const Avatar& avatar = GetNativeOrRaise<Avatar>(self);
    // Validity is tested first and the second test is skipped when it fails, so IsHuman is asked
    // only of a valid avatar.
    return avatar.IsValid() && avatar.IsHuman();
}

const ScriptingInternalCall kAvatarCalls[] = {
    {"DazazEngine.Avatar::get_isValid", &GetIsValid},
    {"DazazEngine.Avatar::get_isHuman", &GetIsHuman},
};
const InternalCallGroup kAvatarGroup("DazazEngine.Avatar", kAvatarCalls);

// ------------------------------------------------------------ avatar builder

core::string Text(System::String* text)
{
    return ScriptingStringToCoreString(text);
}

// The script's description, read in its managed layout; a null list is
// empty, and the fields a script cannot give keep their defaults.
void ConvertDescription(const DazazEngine::HumanDescription& from, HumanDescription& to)
{
    // Cleared first, so a target that already holds bones is replaced and not appended to.
    to.m_Human.clear();
    if (from.human != nullptr)
        for (int32_t i = 0; i < from.human->get_Length(); ++i)
        {
            const DazazEngine::HumanBone& source = from.human->Data()[i];
            ::HumanBone bone;
            // The two names change their labels on the way: the script's m_BoneName is the
            // transform in the rig, and m_HumanName is the human bone it stands for. Swapping them
            // would still compile, as both are strings.
            bone.m_TransformName = Text(source.m_BoneName);
            bone.m_HumanBoneName = Text(source.m_HumanName);
            bone.m_Limit.m_Min = Vector3f(source.limit.m_Min.x, source.limit.m_Min.y, source.limit.m_Min.z);
            bone.m_Limit.m_Max = Vector3f(source.limit.m_Max.x, source.limit.m_Max.y, source.limit.m_Max.z);
            bone.m_Limit.m_Center = Vector3f(source.limit.m_Center.x, source.limit.m_Center.y, source.limit.m_Center.z);
            bone.m_Limit.m_AxisLength = source.limit.m_AxisLength;
            // The flag is turned round: a script value of 1 means default limits, so m_Modified
            // becomes false, while 0 or any other value marks the limits as modified.
            bone.m_Limit.m_Modified = source.limit.m_UseDefaultValues != 1;
            to.m_Human.push_back(bone);
        }
    // The skeleton is converted independently of the human list, so either may be null while the
    // other is filled.
    to.m_Skeleton.clear();
    if (from.skeleton != nullptr)
        for (int32_t i = 0; i < from.skeleton->get_Length(); ++i)
        {
            const DazazEngine::SkeletonBone& source = from.skeleton->Data()[i];
            ::SkeletonBone bone;
            bone.m_Name = Text(source.name);
            bone.m_ParentName = Text(source.parentName);
            bone.m_Position = Vector3f(source.position.x, source.position.y, source.position.z);
            bone.m_Rotation = Quaternionf(source.rotation.x, source.rotation.y, source.rotation.z, source.rotation.w);
            bone.m_Scale = Vector3f(source.scale.x, source.scale.y, source.scale.z);
            to.m_Skeleton.push_back(bone);
        }
    // m_RootMotionTransformName is not among the fields copied here and keeps its default;
    // BuildGenericAvatar is the one that sets it.
    to.m_ArmTwist = from.m_ArmTwist;
    to.m_ForeArmTwist = from.m_ForeArmTwist;
    to.m_UpperLegTwist = from.m_UpperLegTwist;
    to.m_LegTwist = from.m_LegTwist;
    to.m_ArmStretch = from.m_ArmStretch;
    to.m_LegStretch = from.m_LegStretch;
    to.m_FeetSpacing = from.m_FeetSpacing;
    to.m_HasTDoF = from.m_HasTranslationDoF;
}

// Every number of the script's description must be finite: one that is not
// would reach the avatar's poses and the human set-up, and every pose built
// from them. The first one refused is named and nothing is built.
bool DescriptionIsFinite(const DazazEngine::HumanDescription& from)
{
    const ValueContract finite{ValueContract::kFinite};
    // Reads count floats in a row starting at x, so the type passed must hold its components one
    // after another: 3 for a position, limit or scale, 4 for a rotation.
    const auto vector = [&](const core::string& where, const auto& v, int count)
    { return KeepsContract(where.c_str(), &v.x, count, finite); };
    if (from.human != nullptr)
        for (int32_t i = 0; i < from.human->get_Length(); ++i)
        {
            const DazazEngine::HumanBoneLimit& limit = from.human->Data()[i].limit;
            // The prefix carries the element's index, so a bad minimum in the third bone is
            // reported as HumanDescription.human[2].limit.min.
            const core::string at = FormatString("HumanDescription.human[%d].limit.", i);
            // The chain stops at its first failing test, so one call names one bad value even when
            // several are bad.
            if (!vector(at + "min", limit.m_Min, 3) || !vector(at + "max", limit.m_Max, 3) ||
                !vector(at + "center", limit.m_Center, 3) ||
                !KeepsContract((at + "axisLength").c_str(), limit.m_AxisLength, finite))
                return false;
        }
    if (from.skeleton != nullptr)
        for (int32_t i = 0; i < from.skeleton->get_Length(); ++i)
        {
            const DazazEngine::SkeletonBone& bone = from.skeleton->Data()[i];
            const core::string at = FormatString("HumanDescription.skeleton[%d].", i);
            if (!vector(at + "position", bone.position, 3) || !vector(at + "rotation", bone.rotation, 4) ||
                !vector(at + "scale", bone.scale, 3))
                return false;
        }
    // Each factor is paired with its name for the report. A factor added to ConvertDescription
    // needs an entry here too, or it would reach the builder unchecked.
    const std::pair<const char*, float> factors[] = {{"HumanDescription.armTwist", from.m_ArmTwist},
                                                     {"HumanDescription.foreArmTwist", from.m_ForeArmTwist},
                                                     {"HumanDescription.upperLegTwist", from.m_UpperLegTwist},
                                                     {"HumanDescription.legTwist", from.m_LegTwist},
                                                     {"HumanDescription.armStretch", from.m_ArmStretch},
                                                     {"HumanDescription.legStretch", from.m_LegStretch},
                                                     {"HumanDescription.feetSpacing", from.m_FeetSpacing}};
    // Reached only when each bone in both lists has passed.
    for (const auto& [where, value] : factors)
        if (!KeepsContract(where, value, finite))
            return false;
    return true;
}

GameObject& GameObjectOrRaise(ScriptingObjectPtr go)
{
    // Looks the object up without raising, so that the script gets a message naming the argument
    // go.
    GameObject* native = GetNativeOrNull<GameObject>(go);
    if (native == nullptr)
        RaiseNullException("go is null");
    // The dereference relies on the raise above not returning.
    return *native;
}

// A new avatar, returned also when the build failed or was refused (it is
// then not valid).
ScriptingObjectPtr Build(GameObject& go, const HumanDescription& description, UInt64 options, bool refused = false)
{
    Avatar* avatar =
        static_cast<Avatar*>(Object::CreateByType(Avatar::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    // The avatar is reset before the builder fills it and awakened after, so AwakeAfterLoad sees
    // the finished data.
    avatar->Reset();
    // A refused description skips the builder and leaves the error empty, so nothing more is
    // logged here; the contract check has already named the bad value.
    const core::string error = refused ? core::string() : AvatarBuilder::BuildAvatar(*avatar, go, description, options);
    if (!error.empty())
        ErrorString(error.c_str());
    // Runs after a failed or refused build as well, so the script gets a fully set up object whose
    // validity it can query.
    avatar->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    return GetScriptingWrapper(avatar);
}

ScriptingObjectPtr BuildHumanAvatarMono(ScriptingObjectPtr go, const DazazEngine::HumanDescription* description)
{
    // The root is resolved before an avatar is created, so a null go raises without leaving an
    // unused object behind.
    GameObject& root = GameObjectOrRaise(go);
    HumanDescription converted;
    // The check reads the managed description before any conversion. A null description is not
    // refused: the human avatar is then built from the defaults in converted.
    const bool refused = description != nullptr && !DescriptionIsFinite(*description);
    if (description != nullptr && !refused)
        ConvertDescription(*description, converted);
    return Build(root, converted, AvatarBuilder::kHumanAvatar | AvatarBuilder::kUseSkeletonFilter, refused);
}
ScriptingObjectPtr BuildGenericAvatar(ScriptingObjectPtr go, ScriptingStringPtr rootMotionTransformName)
{
    GameObject& root = GameObjectOrRaise(go);
    HumanDescription description;
    // The one field a generic avatar takes from the script. No numbers come with it, so no finite
    // check is needed.
    description.m_RootMotionTransformName = ScriptingStringToCoreString(rootMotionTransformName);
    return Build(root, description, AvatarBuilder::kGenericAvatar);
}

const ScriptingInternalCall kAvatarBuilderCalls[] = {
    {"DazazEngine.AvatarBuilder::INTERNAL_CALL_BuildHumanAvatarMono", &BuildHumanAvatarMono},
    {"DazazEngine.AvatarBuilder::BuildGenericAvatar", &BuildGenericAvatar},
};
const InternalCallGroup kAvatarBuilderGroup("DazazEngine.AvatarBuilder", kAvatarBuilderCalls);

// -------------------------------------------------------- human pose handler

void*& HandlerSlot(ScriptingObjectPtr self)
{
    // The managed object keeps its native handler as a raw pointer in m_Ptr. Returning a reference
    // lets creation and disposal write the slot as well as read it. self must not be null here.
    return reinterpret_cast<DazazEngine::HumanPoseHandler*>(self)->m_Ptr.m_value;
}
::HumanPoseHandler* HandlerOf(ScriptingObjectPtr self)
{
    // Null comes back both for a null self and for a handler already disposed, so callers need a
    // single test.
    return self != nullptr ? static_cast<::HumanPoseHandler*>(HandlerSlot(self)) : nullptr;
}

void CreateHumanPoseHandler(ScriptingObjectPtr self, ScriptingObjectPtr avatar, ScriptingObjectPtr root)
{
    // Tested before allocating, because HandlerSlot reads through self and a raise after the
    // allocation would have to free the storage.
    if (self == nullptr)
        RaiseNullReferenceException(self);
    // Storage is taken under kMemAnimation, the same label that the failure path and
    // DisposeHumanPoseHandler give back when they free it.
    void* storage = AllocateWithLabel(sizeof(::HumanPoseHandler), 16, kMemAnimation);
    if (storage == nullptr)
        RaiseInvalidOperationException("Out of memory for a HumanPoseHandler");
    ::HumanPoseHandler* handler = nullptr;
    // Placement new does not release the storage when the constructor throws, so it is freed by
    // hand and the exception passed on.
    try
    {
        // A null avatar or root is not refused at this point; it goes to the constructor as a null
        // pointer.
        handler = new (storage)::HumanPoseHandler(GetNativeOrNull<Avatar>(avatar), GetNativeOrNull<Transform>(root));
    }
    catch (...)
    {
        FreeWithLabel(storage, kMemAnimation);
        throw;
    }
    // Stored only once construction has succeeded, so a throwing constructor leaves the slot as it
    // was.
    HandlerSlot(self) = handler;
}

void DisposeHumanPoseHandler(ScriptingObjectPtr self)
{
    ::HumanPoseHandler* handler = HandlerOf(self);
    // Disposing twice, or disposing an object whose creation failed, ends here with nothing to
    // free.
    if (handler == nullptr)
        return;
    // The slot is cleared before the delete, so later pose calls find null and return false
    // instead of using a freed handler.
    HandlerSlot(self) = nullptr;
    DeleteWithLabel(handler, kMemAnimation);
}

// The handler reads or writes one float per muscle from the array's first
// element, so the array must hold them all.
float* Muscles(ScriptingArrayPtr muscles)
{
    // A longer array is accepted, and only its first kMuscleCount values count. A null or short
    // one raises before the handler can run past its end.
    if (muscles == nullptr || GetScriptingArrayLength(muscles) < ::HumanPoseHandler::kMuscleCount)
        RaiseArgumentException("The muscle array must hold %d values", ::HumanPoseHandler::kMuscleCount);
    // The pointer leads into the managed array itself, not to a copy, so what GetHumanPose writes
    // is what the script sees.
    return static_cast<float*>(ScriptingArrayElementAddress(muscles, 0, sizeof(float)));
}

bool GetHumanPose(ScriptingObjectPtr self, Vector3f* bodyPosition, Quaternionf* bodyRotation, ScriptingArrayPtr muscles)
{
    ::HumanPoseHandler* handler = HandlerOf(self);
    // Without a handler the call returns false and leaves the position, rotation and array
    // untouched. This comes before the array test, so a disposed handler gives false even with a
    // null array.
    if (handler == nullptr)
        return false;
    float* values = Muscles(muscles);
    handler->GetHumanPose(*bodyPosition, *bodyRotation, values);
    return true;
}
bool SetHumanPose(ScriptingObjectPtr self, Vector3f* bodyPosition, Quaternionf* bodyRotation, ScriptingArrayPtr muscles)
{
    ::HumanPoseHandler* handler = HandlerOf(self);
    if (handler == nullptr)
        return false;
    // The same length rule as for reading a pose, but the values are only read here.
    const float* values = Muscles(muscles);
    handler->SetHumanPose(*bodyPosition, *bodyRotation, values);
    return true;
}

// The INTERNAL_CALL_ entries take the body position and rotation by pointer, which is how
// GetHumanPose hands its results back.
const ScriptingInternalCall kHumanPoseHandlerCalls[] = {
    {"DazazEngine.HumanPoseHandler::Internal_HumanPoseHandler", &CreateHumanPoseHandler},
    {"DazazEngine.HumanPoseHandler::Dispose", &DisposeHumanPoseHandler},
    {"DazazEngine.HumanPoseHandler::INTERNAL_CALL_Internal_GetHumanPose", &GetHumanPose},
    {"DazazEngine.HumanPoseHandler::INTERNAL_CALL_Internal_SetHumanPose", &SetHumanPose},
};
// Each managed class served here has a group and table of its own; a new method belongs in the
// table of its class.
const InternalCallGroup kHumanPoseHandlerGroup("DazazEngine.HumanPoseHandler", kHumanPoseHandlerCalls);
} // namespace AvatarBindingsDetail
