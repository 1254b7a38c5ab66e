#pragma once

#include <algorithm>

#include "game/Motion/AISimpleLerp.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PointToPointPath.h"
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

// A search asked for now, from the start startOf() gives to the target: one
// needs a target (checked before anything else is asked), the interval
// counts from here and no other search starts until it ends.
template <class Follower, class StartOf> void SearchFrom(Follower& follower, StartOf&& startOf)
{
    if (follower.target == nullptr)
        ro2ded::RaiseInvalidOperationException("The follower has no target to search a path to");
    follower.lastRepathTime = DazazEngine::Time::get_time();
    const DazazEngine::Vector3 end = follower.target->TransformGetPosition();
    const DazazEngine::Vector3 start = startOf();
    follower.repathAllowed = false;
    ro2ded::NullCheck(follower.seeker)->StartPath(start, end, nullptr, -1);
}

// A finished search: only start-to-end paths are taken. The follower claims
// it and may search again; a failed one (failure is the completion state,
// a partial path is followed) is let go at once and null returned.
template <class Follower> Pathfinding::PointToPointPath* ClaimPath(Follower& follower, Pathfinding::Path* p)
{
    auto* endPath = ro2ded::As<Pathfinding::PointToPointPath>(p);
    if (endPath == nullptr)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     "The follower takes start-to-end paths only");
    follower.repathAllowed = true;
    p->AddClaim(&follower);
    if (p->GetCompletion() == Pathfinding::Error)
    {
        p->Release(&follower, false);
        return nullptr;
    }
    return endPath;
}
} // namespace follower_steps
