/*
 * Plays a legacy animation or an animator state forwards or backwards on unscaled time and reports
 * when it ends. Play and PlayAnimator find or add the player on the object, clear its callbacks
 * and hand over to PlayClip, which sets direction and start time and enables the player. Update
 * then advances the clips by hand until they reach their end, disables the player, notifies
 * listeners and may deactivate the object. Notifications share one static guard and queue, so that
 * players finishing inside another's callbacks wait their turn.
 */
#include "plugins/UIToolkit/UIActiveAnimation.h"

#include "managed/engine/Animation.h"
#include "managed/engine/Animator.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Object;

namespace ui_active_animation
{
constexpr int32_t kDontRequireReceiver = 1;

// Players that finished while another one's callbacks ran: their own
// callbacks run once that one is done.
System::Collections::Generic::List<UIActiveAnimation*>* deferred = nullptr;

// Creates the queue on first use. NotifyFinished tests the raw pointer when draining, so it
// allocates nothing when no player has waited.
System::Collections::Generic::List<UIActiveAnimation*>* Deferred()
{
    if (deferred == nullptr)
        deferred = ro2ded::New<System::Collections::Generic::List<UIActiveAnimation*>>();
    return deferred;
}

// Visits every clip state of a legacy animation; the enumerator is disposed
// also when a visit fails. An item that is not a clip state raises
// InvalidCastException.
template <typename F> void ForEachState(DazazEngine::Animation* animation, F visit)
{
    System::Collections::IEnumerator* e = animation->GetEnumerator();
    auto dispose = [e]
    {
        // The enumerator interface has no Dispose of its own, so only an enumerator that also
        // implements IDisposable is disposed.
        if (ro2ded::IsInstance(e, ro2ded::ClassOf<System::IDisposable>()))
            ro2ded::AsInterface<System::IDisposable>(e)->Dispose();
    };
    try
    {
        // A visitor cannot stop the loop; returning early from it just moves on to the next state.
        while (e->MoveNext())
            visit(ro2ded::Cast<DazazEngine::AnimationState>(e->get_Current()));
    }
    catch (...)
    {
        dispose();
        throw;
    }
    // Stands outside the try block, so a Dispose that throws is not called a second time by the
    // handler.
    dispose();
}
} // namespace ui_active_animation

// Both statics go together: a leftover finishingInstance would make every later notification wait,
// and a leftover queue would hold players from before the reset.
void UIActiveAnimation::ForgetStatics()
{
    finishingInstance = nullptr;
    ui_active_animation::deferred = nullptr;
}

float UIActiveAnimation::GetAnimatorProgress()
{
    // Clamping makes the ends exact: a time of 1.3 becomes 1 and -0.1 becomes 0, which
    // get_isPlaying compares with equality. The caller must have checked animator.
    return DazazEngine::Mathf::MathfClampUnit(animator->GetCurrentAnimatorStateInfo(0).get_normalizedTime());
}

// A legacy animation decides the answer when there is one; the animator is asked only without it,
// and with neither the answer is false.
bool UIActiveAnimation::get_isPlaying()
{
    if (!Object::ObjectToBool(legacyAnimation))
    {
        if (!Object::ObjectToBool(animator))
            return false;
        const float progress = GetAnimatorProgress();
        return direction == UIPlayDirection::Reverse ? progress != 0.0f : progress != 1.0f;
    }
    bool playing = false;
    ui_active_animation::ForEachState(legacyAnimation,
                                      [&](DazazEngine::AnimationState* state)
                                      {
                                          // Once one clip counts as playing, the remaining states
                                          // are skipped.
                                          if (playing || !legacyAnimation->IsPlaying(state->get_name()))
                                              return;
                                          // A clip the engine still reports as playing no longer
                                          // counts once its time has reached the end it is heading
                                          // for.
                                          if (direction == UIPlayDirection::Reverse)
                                              playing = state->get_time() > 0.0f;
                                          else if (direction == UIPlayDirection::Forward)
                                              playing = state->get_time() < state->get_length();
                                          else
                                              playing = true;
                                      });
    return playing;
}

// Moves to the end that lies in the current direction and shows that pose. It runs no callbacks
// and leaves notifyPending alone, so a player that is still enabled reports its finish from
// Update.
void UIActiveAnimation::JumpToEnd()
{
    if (Object::ObjectToBool(legacyAnimation))
    {
        ui_active_animation::ForEachState(legacyAnimation,
                                          [&](DazazEngine::AnimationState* state)
                                          {
                                              if (direction == UIPlayDirection::Reverse)
                                                  state->set_time(0.0f);
                                              else if (direction == UIPlayDirection::Forward)
                                                  state->set_time(state->get_length());
                                          });
        legacyAnimation->Sample();
    }
    else if (Object::ObjectToBool(animator))
    {
        animator->Play(animatorStateName, 0, direction == UIPlayDirection::Forward ? 1.0f : 0.0f);
    }
}

// The mirror of JumpToEnd: forward goes back to 0, reverse to the full length. For a legacy
// animation only the times change here; the pose follows with the next Sample.
void UIActiveAnimation::Rewind()
{
    if (Object::ObjectToBool(legacyAnimation))
    {
        ui_active_animation::ForEachState(legacyAnimation,
                                          [&](DazazEngine::AnimationState* state)
                                          {
                                              if (direction == UIPlayDirection::Reverse)
                                                  state->set_time(state->get_length());
                                              else if (direction == UIPlayDirection::Forward)
                                                  state->set_time(0.0f);
                                          });
    }
    else if (Object::ObjectToBool(animator))
    {
        animator->Play(animatorStateName, 0, direction == UIPlayDirection::Reverse ? 1.0f : 0.0f);
    }
}

void UIActiveAnimation::Start()
{
    // When usable callbacks exist, the message target is dropped, so the finish is not announced
    // both ways.
    if (Object::ObjectToBool(finishMessageTarget) && EventDelegate::IsValid(finishedCallbacks))
    {
        finishMessageTarget = nullptr;
        finishMessageName = nullptr;
    }
}

void UIActiveAnimation::Update()
{
    const float delta = RealTime::real_time_unscaled_delta();
    if (delta == 0.0f)
        return;
    if (Object::ObjectToBool(animator))
    {
        // A reversed animator state is run by feeding it negative time.
        animator->Update(direction == UIPlayDirection::Reverse ? -delta : delta);
        if (get_isPlaying())
            return;
        animator->set_enabled(false);
    }
    else if (Object::ObjectToBool(legacyAnimation))
    {
        bool stillPlaying = false;
        ui_active_animation::ForEachState(legacyAnimation,
                                          [&](DazazEngine::AnimationState* state)
                                          {
                                              if (!legacyAnimation->IsPlaying(state->get_name()))
                                                  return;
                                              // The direction sits in the sign of the speed, put
                                              // there by PlayClip: a delta of 0.02 at speed -1
                                              // moves the clip by -0.02.
                                              const float move = delta * state->get_speed();
                                              const float time = state->get_time() + move;
                                              state->set_time(time);
                                              if (move < 0.0f)
                                              {
                                                  if (time > 0.0f)
                                                      stillPlaying = true;
                                                  else
                                                      state->set_time(0.0f);
                                              }
                                              else if (time < state->get_length())
                                              {
                                                  stillPlaying = true;
                                              }
                                              else
                                              {
                                                  // Lands exactly on the length: at 0.99 of 1, a move
                                                  // of 0.03 gives 1.02, which is set back to 1.
                                                  // PlayClip relies on this when it tests for a
                                                  // finished clip with equality.
                                                  state->set_time(state->get_length());
                                              }
                                          });
        // Sampled before the early return, so the last update also shows the end pose.
        legacyAnimation->Sample();
        if (stillPlaying)
            return;
    }
    else
    {
        set_enabled(false);
        return;
    }

    // Disabled before the callbacks run. A callback may start this player again, and disabling it
    // afterwards would stop that new run.
    set_enabled(false);
    if (!notifyPending)
        return;
    NotifyFinished();
    // The two enums are compared by number, so their values have to stay matched; Never is ruled
    // out first. The direction is read after the callbacks, which may have changed it by starting
    // a new run.
    if (deactivateAfter != UIDisableCondition::Never &&
        static_cast<int32_t>(deactivateAfter) == static_cast<int32_t>(direction))
        UITools::SetActive(get_gameObject(), false);
}

// Lets one player notify at a time. A player that arrives during another's callbacks is queued
// once, with notifyPending still set, and is served by the loop at the end.
void UIActiveAnimation::NotifyFinished()
{
    using namespace ui_active_animation;
    if (finishingInstance != nullptr)
    {
        // Delivered once the running notification ends, instead of being lost.
        if (!Deferred()->Contains(this))
            Deferred()->Add(this);
        return;
    }
    // Cleared before the callbacks, so that a run started by one of them can set it again and get
    // its own notification.
    notifyPending = false;
    finishingInstance = this;
    try
    {
        EventDelegate::Execute(finishedCallbacks);
        if (Object::ObjectToBool(finishMessageTarget) && !System::String::IsNullOrEmpty(finishMessageName))
            finishMessageTarget->SendMessage(finishMessageName, nullptr, kDontRequireReceiver);
    }
    catch (...)
    {
        // Without this reset a throwing callback would leave the guard set, and every later finish
        // would only be queued.
        finishingInstance = nullptr;
        throw;
    }
    finishingInstance = nullptr;
    // The count is tested afresh on each pass because the nested call drains the same queue. If B
    // and C waited for A, A serves B, B's own loop serves C, and A then finds the queue empty.
    while (deferred != nullptr && deferred->get_Count() > 0)
    {
        UIActiveAnimation* next = deferred->get_Item(0);
        // Removed before the call, so the nested loop does not meet the same entry and the player
        // can be queued again.
        deferred->RemoveAt(0);
        // Players that are gone, or whose notification is no longer pending, are dropped silently.
        if (Object::ObjectToBool(next) && next->notifyPending)
            next->NotifyFinished();
    }
}

void UIActiveAnimation::PlayClip(System::String* clipName, UIPlayDirection requested)
{
    // Toggle is resolved first, because everything below expects a real direction. After a forward
    // run it becomes Reverse, otherwise Forward.
    if (requested == UIPlayDirection::Toggle)
        requested = direction == UIPlayDirection::Forward ? UIPlayDirection::Reverse : UIPlayDirection::Forward;
    if (Object::ObjectToBool(legacyAnimation))
    {
        set_enabled(true);
        // The component is switched off because Update moves the clip times itself.
        legacyAnimation->set_enabled(false);
        const bool anyName = System::String::IsNullOrEmpty(clipName);
        if (anyName)
        {
            // With no name given, whatever is already playing is kept; Play is called only if
            // nothing is.
            if (!legacyAnimation->get_isPlaying())
                legacyAnimation->Play();
        }
        else if (!legacyAnimation->IsPlaying(clipName))
        {
            legacyAnimation->PlayNamed(clipName);
        }
        const float sign = static_cast<float>(static_cast<int32_t>(requested));
        ui_active_animation::ForEachState(legacyAnimation,
                                          [&](DazazEngine::AnimationState* state)
                                          {
                                              if (!anyName && !System::String::Equals(state->get_name(), clipName))
                                                  return;
                                              // Abs removes the sign left by an earlier run before
                                              // the new one is applied: a speed of -2 played
                                              // forward becomes 2 again.
                                              state->set_speed(DazazEngine::Mathf::MathfAbs(state->get_speed()) * sign);
                                              // Only a clip resting at the wrong end is moved to
                                              // the other one. A clip at 0.4 of 1 that is reversed
                                              // runs back from 0.4 without a jump.
                                              if (requested == UIPlayDirection::Reverse && state->get_time() == 0.0f)
                                                  state->set_time(state->get_length());
                                              else if (requested == UIPlayDirection::Forward &&
                                                       state->get_time() == state->get_length())
                                                  state->set_time(0.0f);
                                          });
        direction = requested;
        notifyPending = true;
        legacyAnimation->Sample();
    }
    else if (Object::ObjectToBool(animator))
    {
        // The same state is already running, so only the direction changes and it continues from
        // its present time instead of restarting at an end.
        if (get_enabled() && get_isPlaying() && System::String::Equals(animatorStateName, clipName))
        {
            direction = requested;
            return;
        }
        set_enabled(true);
        notifyPending = true;
        direction = requested;
        animatorStateName = clipName;
        animator->Play(animatorStateName, 0, requested == UIPlayDirection::Forward ? 0.0f : 1.0f);
    }
}

void UIActiveAnimation::SampleNow()
{
    if (Object::ObjectToBool(legacyAnimation))
        legacyAnimation->Sample();
    else if (Object::ObjectToBool(animator))
        animator->Update(0.0f);
}

// Answers whether playing may go on. An inactive object is activated only for ActivateThenPlay,
// and the panels below it are then refreshed; any other condition gives false.
bool UIActiveAnimation::ActivateOrSkip(DazazEngine::GameObject* go, UIEnableCondition ifInactive)
{
    if (UITools::GetActive(go))
        return true;
    if (ifInactive != UIEnableCondition::ActivateThenPlay)
        return false;
    UITools::SetActive(go, true);
    System::ArrayOf<UIPanel*>* panels = go->GetComponentsInChildren<UIPanel>();
    for (int32_t i = 0; panels != nullptr && i < panels->get_Length(); ++i)
        panels->Data()[i]->Refresh();
    return true;
}

// An object keeps one player, so a new request on it takes over the run already there.
UIActiveAnimation* UIActiveAnimation::PlayerOn(DazazEngine::GameObject* go)
{
    UIActiveAnimation* player = go->GetComponent<UIActiveAnimation>();
    if (!Object::ObjectToBool(player))
        player = go->AddComponent<UIActiveAnimation>();
    return player;
}

UIActiveAnimation* UIActiveAnimation::Play(DazazEngine::Animation* animation, System::String* clipName,
                                           UIPlayDirection playDirection, UIEnableCondition ifInactive,
                                           UIDisableCondition disableAfter)
{
    DazazEngine::GameObject* go = ro2ded::NullCheck(animation)->get_gameObject();
    if (!ActivateOrSkip(go, ifInactive))
        return nullptr;
    UIActiveAnimation* player = PlayerOn(go);
    if (player == nullptr)
        return nullptr;
    player->legacyAnimation = animation;
    player->deactivateAfter = disableAfter;
    // Callbacks of an earlier caller are removed, so new ones must be added after Play returns.
    // The result is null when the object was inactive and not to be activated.
    player->finishedCallbacks->Clear();
    player->PlayClip(clipName, playDirection);
    // Shows the starting pose at once instead of waiting for the first Update.
    player->SampleNow();
    return player;
}

UIActiveAnimation* UIActiveAnimation::PlayAnimator(DazazEngine::Animator* animator, System::String* stateName,
                                                   UIPlayDirection playDirection, UIEnableCondition ifInactive,
                                                   UIDisableCondition disableAfter)
{
    DazazEngine::GameObject* go = ro2ded::NullCheck(animator)->get_gameObject();
    // Unlike Play, this accepts PlayWhenInactive and sets the player up without activating the
    // object.
    if (ifInactive != UIEnableCondition::PlayWhenInactive && !ActivateOrSkip(go, ifInactive))
        return nullptr;
    UIActiveAnimation* player = PlayerOn(go);
    if (player == nullptr)
        return nullptr;
    player->animator = animator;
    player->deactivateAfter = disableAfter;
    player->finishedCallbacks->Clear();
    player->PlayClip(stateName, playDirection);
    player->SampleNow();
    return player;
}

void UIActiveAnimation::DefineClass(ro2ded::ClassBuilder<UIActiveAnimation>& c)
{
    typedef UIActiveAnimation A;
    // Play is overloaded, so each registration casts to the signature it means.
    c.Name(uitoolkit::kAssembly, "", "UIActiveAnimation")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("finishingInstance", &A::finishingInstance)
        .Field("finishedCallbacks", &A::finishedCallbacks)
        .Field("finishMessageTarget", &A::finishMessageTarget)
        .Field("finishMessageName", &A::finishMessageName)
        .Field("legacyAnimation", &A::legacyAnimation, ro2ded::kFieldPrivate)
        .Field("direction", &A::direction, ro2ded::kFieldPrivate)
        .Field("deactivateAfter", &A::deactivateAfter, ro2ded::kFieldPrivate)
        .Field("notifyPending", &A::notifyPending, ro2ded::kFieldPrivate)
        .Field("animator", &A::animator, ro2ded::kFieldPrivate)
        .Field("animatorStateName", &A::animatorStateName, ro2ded::kFieldPrivate)
        .Method("get_isPlaying", &A::get_isPlaying)
        .Method("JumpToEnd", &A::JumpToEnd)
        .Method("Rewind", &A::Rewind)
        .Method("Start", &A::Start)
        .Method("Update", &A::Update)
        .Method("Play", static_cast<A* (*)(DazazEngine::Animation*, System::String*, UIPlayDirection, UIEnableCondition,
                                           UIDisableCondition)>(&A::Play))
        .Method("Play", static_cast<A* (*)(DazazEngine::Animation*, System::String*, UIPlayDirection)>(&A::Play))
        .Method("Play", static_cast<A* (*)(DazazEngine::Animation*, UIPlayDirection)>(&A::Play))
        .Method("PlayAnimator", &A::PlayAnimator);
}
