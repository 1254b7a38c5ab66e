#pragma once

#include "platform/ro2ded/System/Object.h"

namespace SkeletalAnimation
{
struct TrackEntry;

// A coroutine yields this to wait until a track entry completes. Re-armed
// with NowWaitFor; a null entry ends the wait at once (with a warning).
struct WaitForTrackCompletion : System::Object
{
    bool wasFired = false;

    explicit WaitForTrackCompletion(TrackEntry* trackEntry);
    void SafeSubscribe(TrackEntry* trackEntry);
    void HandleComplete(TrackEntry* trackEntry);
    WaitForTrackCompletion* NowWaitFor(TrackEntry* trackEntry);

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl() { wasFired = false; }

    static void DefineClass(ro2ded::ClassBuilder<WaitForTrackCompletion>& c);
};
} // namespace SkeletalAnimation
