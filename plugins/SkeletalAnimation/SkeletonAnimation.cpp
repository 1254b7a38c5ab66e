/*
 * Plays animation clips on a skeleton renderer and turns them into a world pose. Initializing
 * builds an animation state from the data asset's mix table and starts the stored clip name on
 * track 0. From then on each step advances the skeleton and the state by the scaled time, applies
 * the tracks to the bones and computes the world pose, calling subscribers at three points along
 * the way. The valid flag gates both stepping and the name accessors, so initialization must
 * succeed before either reaches the state.
 */
#include "plugins/SkeletalAnimation/SkeletonAnimation.h"

#include "Runtime/core/log/FiniteValueCheck.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/StaticEvent.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/NameAttributes.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
namespace
{
Ro2DedObject* NewMenuEntry()
{
    return ro2ded::New<DazazEngine::ComponentMenuAttribute>(
        System::String::New("Skeletal Animation/SkeletonAnimation"));
}
} // namespace

// The single slot has no body here; an implementing class must fill it, as SkeletonAnimation does
// at the end of its own DefineClass.
void IAnimationStateOwner::DefineClass(ro2ded::ClassBuilder<IAnimationStateOwner>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "IAnimationStateOwner")
        .Interface()
        .AbstractMethod("get_AnimationState", get_AnimationStateSlot);
}

// The last argument picks the direction: true adds the handler, false removes it. The other event
// accessors follow the same pattern.
void SkeletonAnimation::add_UpdateLocal(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateLocal, value, true);
}
void SkeletonAnimation::remove_UpdateLocal(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateLocal, value, false);
}
void SkeletonAnimation::add_UpdateWorld(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateWorld, value, true);
}
void SkeletonAnimation::remove_UpdateWorld(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateWorld, value, false);
}
void SkeletonAnimation::add_UpdateComplete(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateComplete, value, true);
}
void SkeletonAnimation::remove_UpdateComplete(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateComplete, value, false);
}

// Answers from what track 0 is playing now, not from the stored animationName, so the two differ
// once a caller changes the track through the state. An empty track gives null.
System::String* SkeletonAnimation::get_AnimationName()
{
    if (!valid)
    {
        GameLog::LogWarningWithContext(System::String::New(kNameReadInvalid), this);
        return nullptr;
    }
    TrackEntry* entry = state->GetCurrent(0);
    return entry == nullptr ? nullptr : ro2ded::NullCheck(entry->clip)->name;
}

void SkeletonAnimation::set_AnimationName(System::String* value)
{
    // Compared with the stored name, not with the track: assigning "walk" twice starts the clip
    // once and does not restart it.
    if (System::String::Equals(value, animationName))
        return;
    // Stored before the validity test so that a name set too early is still there for
    // InitializeImpl to start.
    animationName = value;
    if (!valid)
    {
        GameLog::LogWarningWithContext(System::String::New(kNameSetInvalid), this);
        return;
    }
    // Null and empty both mean "play nothing" and clear track 0; a name the skeleton data does not
    // contain raises in FindClip.
    if (value == nullptr || value->get_Length() == 0)
        state->ClearTrack(0);
    else
        state->SetAnimationByName(0, value, loop);
}

void SkeletonAnimation::InitializeImpl(bool overwrite)
{
    // Repeated calls are cheap: a valid component is rebuilt only when overwrite is set.
    if (valid && !overwrite)
        return;
    BaseInitialize(overwrite);
    if (!valid)
        return;
    AnimationMixTable* mixes = skeletonDataAsset->GetAnimationStateData();
    // A new state replaces the old one on every rebuild, so tracks and listeners held by the
    // previous state do not carry over.
    state = ro2ded::New<SkeletonAnimationState>(mixes);
    if (animationName != nullptr && animationName->get_Length() > 0)
    {
        state->SetAnimationByName(0, animationName, loop);
        // A step of zero length poses the skeleton at the clip's start at once instead of leaving
        // that to the first Update. It also invokes the update events.
        UpdateBy(0.0f);
    }
}

void SkeletonAnimation::ClearStateImpl()
{
    BaseClearState();
    // The state is null until the first successful initialization, and clearing may come before
    // that.
    if (state != nullptr)
        state->ClearTracks();
}

void SkeletonAnimation::UpdateBy(float deltaTime)
{
    if (!valid)
        return;
    // Scales multiply: 0.02 s at timeScale 0.5 gives 0.01 here, and the state then applies its own
    // timeScale and that of each entry.
    const float delta = deltaTime * timeScale;
    // Time is accumulated in the skeleton and in the track entries, so a single NaN or infinite
    // step would stay in them; such a step is dropped whole.
    if (!CheckFiniteValue("SkeletonAnimation.Update delta", ro2ded::ToUtf8(get_name()).c_str(), delta))
        return;
    skeleton->AdvanceTime(delta);
    state->Update(delta);
    state->Apply(skeleton);
    // Runs after the clips have written the local pose and before the world pose is computed, so
    // bone changes made by a handler are included in it.
    if (UpdateLocal != nullptr)
        UpdateLocal->Invoke(AsAnimated());
    skeleton->UpdateWorldPose();
    if (UpdateWorld != nullptr)
    {
        // Handlers here can read world transforms and change bones in response, hence the second
        // world computation. Without subscribers that cost is not paid.
        UpdateWorld->Invoke(AsAnimated());
        skeleton->UpdateWorldPose();
    }
    // Nothing is recomputed after this event, so a local bone change made here does not reach the
    // world pose in this step.
    if (UpdateComplete != nullptr)
        UpdateComplete->Invoke(AsAnimated());
}

void SkeletonAnimation::Update()
{
    UpdateBy(DazazEngine::Time::get_deltaTime());
}

SkeletonAnimation* SkeletonAnimation::AddToGameObject(DazazEngine::GameObject* gameObject, SkeletonDataAsset* asset)
{
    return AddSkeletonComponent<SkeletonAnimation>(gameObject, asset);
}

SkeletonAnimation* SkeletonAnimation::NewSkeletonAnimationGameObject(SkeletonDataAsset* asset)
{
    return CreateSkeletonGameObject<SkeletonAnimation>(asset);
}

void SkeletonAnimation::DefineClass(ro2ded::ClassBuilder<SkeletonAnimation>& c)
{
    typedef SkeletonAnimation A;
    // The state is not serialized because InitializeImpl rebuilds it from the serialized name and
    // loop flag. The overrides at the end connect the renderer's virtual calls and both interfaces
    // to the methods registered above them.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonAnimation")
        .Parent<SkeletonRenderer>()
        .Implements<IAnimationStateOwner>()
        .Implements<IAnimatedSkeleton>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(&NewMenuEntry)
        .Field("state", &A::state, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("UpdateLocal", &A::UpdateLocal, ro2ded::kFieldPrivate)
        .Field("UpdateWorld", &A::UpdateWorld, ro2ded::kFieldPrivate)
        .Field("UpdateComplete", &A::UpdateComplete, ro2ded::kFieldPrivate)
        .Field("animationName", &A::animationName, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .MemberAttribute<AnimationNameAttribute>(&NewAnimationName<"">)
        .Field("loop", &A::loop, ro2ded::kFieldPublic)
        .Field("timeScale", &A::timeScale, ro2ded::kFieldPublic)
        .Constructor<>()
        .Method("get_AnimationState", &A::get_AnimationState)
        .Method("add_UpdateLocal", &A::add_UpdateLocal)
        .Method("remove_UpdateLocal", &A::remove_UpdateLocal)
        .Method("add_UpdateWorld", &A::add_UpdateWorld)
        .Method("remove_UpdateWorld", &A::remove_UpdateWorld)
        .Method("add_UpdateComplete", &A::add_UpdateComplete)
        .Method("remove_UpdateComplete", &A::remove_UpdateComplete)
        .Method("get_AnimationName", &A::get_AnimationName)
        .Method("set_AnimationName", &A::set_AnimationName)
        // The engine message is the first "Update".
        .Method("Update", &A::Update)
        .Method("Update", &A::UpdateBy)
        .Method("AddToGameObject", &A::AddToGameObject)
        .Method("NewSkeletonAnimationGameObject", &A::NewSkeletonAnimationGameObject)
        .Override(SkeletonRenderer::InitializeSlot, &A::InitializeImpl)
        .Override(SkeletonRenderer::ClearStateSlot, &A::ClearStateImpl)
        .Override(IAnimationStateOwner::get_AnimationStateSlot, &A::get_AnimationState)
        .Override(IAnimatedSkeleton::add_UpdateLocalSlot, &A::add_UpdateLocal)
        .Override(IAnimatedSkeleton::remove_UpdateLocalSlot, &A::remove_UpdateLocal)
        .Override(IAnimatedSkeleton::add_UpdateWorldSlot, &A::add_UpdateWorld)
        .Override(IAnimatedSkeleton::remove_UpdateWorldSlot, &A::remove_UpdateWorld)
        .Override(IAnimatedSkeleton::add_UpdateCompleteSlot, &A::add_UpdateComplete)
        .Override(IAnimatedSkeleton::remove_UpdateCompleteSlot, &A::remove_UpdateComplete)
        .Override(IAnimatedSkeleton::get_SkeletonSlot, &A::get_SkeletonOfOwner);
}
} // namespace SkeletalAnimation
