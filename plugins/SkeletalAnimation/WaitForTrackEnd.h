#pragma once

#include "platform/ro2ded/System/Object.h"

namespace SkeletalAnimation
{
struct TrackEntry;

// A coroutine yields this to wait until a track entry ends. Re-armed
// with NowWaitFor; a null entry ends the wait at once (with a warning).
struct WaitForTrackEnd : System::Object
{
    bool wasFired = false;

    explicit WaitForTrackEnd(TrackEntry* trackEntry);
    void SafeSubscribe(TrackEntry* trackEntry);
    void HandleEnd(TrackEntry* trackEntry);
    WaitForTrackEnd* NowWaitFor(TrackEntry* trackEntry);

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl() { wasFired = false; }

    static void DefineClass(ro2ded::ClassBuilder<WaitForTrackEnd>& c);
};
} // namespace SkeletalAnimation
