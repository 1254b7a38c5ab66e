/*
 * Lets a coroutine pause until a track entry raises Completed. SafeSubscribe adds HandleComplete
 * to the entry, HandleComplete sets wasFired, and MoveNextImpl returns true until it finds the
 * flag set, then lowers it and ends the wait.
 */
#include "plugins/SkeletalAnimation/WaitForTrackCompletion.h"

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/TrackEntry.h"

namespace SkeletalAnimation
{
WaitForTrackCompletion::WaitForTrackCompletion(TrackEntry* trackEntry)
{
    SafeSubscribe(trackEntry);
}

void WaitForTrackCompletion::SafeSubscribe(TrackEntry* trackEntry)
{
    // With no entry there is nothing that could raise the flag later, so it is raised here and the
    // next MoveNextImpl returns false.
    if (trackEntry == nullptr)
    {
        GameLog::LogWarning(System::String::New(texts::kWaitNullTrackEntry));
        wasFired = true;
        return;
    }
    trackEntry->add_Completed(TrackEntryListener::Create(this, &WaitForTrackCompletion::HandleComplete));
}

// The entry passed in is ignored: a completion of any entry this object is subscribed to ends the
// wait.
void WaitForTrackCompletion::HandleComplete(TrackEntry*)
{
    wasFired = true;
}

WaitForTrackCompletion* WaitForTrackCompletion::NowWaitFor(TrackEntry* trackEntry)
{
    SafeSubscribe(trackEntry);
    return this;
}

bool WaitForTrackCompletion::MoveNextImpl()
{
    if (!wasFired)
        return true;
    // The flag is lowered here so that a wait re-armed through NowWaitFor starts unfired.
    ResetImpl();
    return false;
}

void WaitForTrackCompletion::DefineClass(ro2ded::ClassBuilder<WaitForTrackCompletion>& c)
{
    typedef WaitForTrackCompletion W;
    typedef System::Collections::IEnumerator IEnumerator;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "WaitForTrackCompletion")
        .Implements<IEnumerator>()
        .Field("wasFired", &W::wasFired, ro2ded::kFieldPrivate)
        .Constructor<TrackEntry*>()
        .Method("HandleComplete", &W::HandleComplete)
        .Method("NowWaitFor", &W::NowWaitFor)
        .Override(IEnumerator::MoveNextSlot, &W::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &W::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &W::ResetImpl);
}
} // namespace SkeletalAnimation
