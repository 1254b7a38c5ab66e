#pragma once

#include <algorithm>

#include "game/Motion/AISimpleLerp.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/SeekerModifier.h"

// The steps the path followers (AIPath, AISimpleLerp) share: listening to
// their seeker while enabled and asking it for a new path at their interval.
namespace follower_steps
{
// Once started: hears the seeker's finished paths and runs the repath loop.
template <class Follower> void ListenAndRepath(Follower& follower)
{
    Pathfinding::Seeker* seeker = ro2ded::NullCheck(follower.seeker);
    seeker->pathCallback = ro2ded::Combine(seeker->pathCallback,
                                           Pathfinding::OnPathDelegate::Create(&follower, &Follower::OnPathComplete));
    Follower* self = &follower;
    follower.MonoBehaviourStartCoroutine(ro2ded::AsInterface<System::Collections::IEnumerator>(
        FollowerRepathRoutine::New(System::Func<float>::FromLambda([self] { return self->TrySearchPath(); }))));
}

// Disabled: a search under way fails, the path is released and the seeker
// is no longer heard.
template <class Follower> void StopListening(Follower& follower)
{
    Pathfinding::Seeker* seeker = ro2ded::NullCheck(follower.seeker);
    if (!seeker->IsDone() && seeker->GetCurrentPath() != nullptr)
        seeker->GetCurrentPath()->Fail();
    if (follower.path != nullptr)
        follower.path->Release(&follower, false);
    follower.path = nullptr;
    seeker->pathCallback =
        ro2ded::Remove(seeker->pathCallback, Pathfinding::OnPathDelegate::Create(&follower, &Follower::OnPathComplete));
}

// Searches when the interval has passed and a search may start; returns
// the seconds until the next try.
template <class Follower> float TrySearchPath(Follower& follower)
{
    const float elapsed = DazazEngine::Time::get_time() - follower.lastRepathTime;
    if (elapsed >= follower.repathInterval && follower.repathAllowed && follower.canSearch &&
        follower.target != nullptr)
    {
        follower.SearchPath();
        return follower.repathInterval;
    }
    return std::max(0.0f, follower.repathInterval - elapsed);
}
} // namespace follower_steps
