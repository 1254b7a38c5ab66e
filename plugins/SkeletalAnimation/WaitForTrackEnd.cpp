/*
 * Lets a coroutine pause until a track entry raises Ended. The constructor and NowWaitFor both go
 * through SafeSubscribe, HandleEnd sets wasFired on the notification, and MoveNextImpl polls that
 * flag and clears it when the wait is over.
 */
#include "plugins/SkeletalAnimation/WaitForTrackEnd.h"

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/TrackEntry.h"

namespace SkeletalAnimation
{
WaitForTrackEnd::WaitForTrackEnd(TrackEntry* trackEntry)
{
    SafeSubscribe(trackEntry);
}

void WaitForTrackEnd::SafeSubscribe(TrackEntry* trackEntry)
{
    // A null entry can never raise Ended, so the flag is set at once; without it the coroutine
    // would wait for good.
    if (trackEntry == nullptr)
    {
        GameLog::LogWarning(System::String::New(texts::kWaitNullTrackEntry));
        wasFired = true;
        return;
    }
    trackEntry->add_Ended(TrackEntryListener::Create(this, &WaitForTrackEnd::HandleEnd));
}

// Only the fact of the call counts, not which entry made it.
void WaitForTrackEnd::HandleEnd(TrackEntry*)
{
    wasFired = true;
}

WaitForTrackEnd* WaitForTrackEnd::NowWaitFor(TrackEntry* trackEntry)
{
    SafeSubscribe(trackEntry);
    return this;
}

bool WaitForTrackEnd::MoveNextImpl()
{
    if (!wasFired)
        return true;
    // Cleared on the way out, so that the same object can wait again after NowWaitFor.
    ResetImpl();
    return false;
}

void WaitForTrackEnd::DefineClass(ro2ded::ClassBuilder<WaitForTrackEnd>& c)
{
    typedef WaitForTrackEnd W;
    typedef System::Collections::IEnumerator IEnumerator;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "WaitForTrackEnd")
        .Implements<IEnumerator>()
        .Field("wasFired", &W::wasFired, ro2ded::kFieldPrivate)
        .Constructor<TrackEntry*>()
        .Method("HandleEnd", &W::HandleEnd)
        .Method("NowWaitFor", &W::NowWaitFor)
        .Override(IEnumerator::MoveNextSlot, &W::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &W::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &W::ResetImpl);
}
} // namespace SkeletalAnimation
