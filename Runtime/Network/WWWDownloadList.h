#pragma once

class WWW;

// Downloads that nobody wants any more but that may still be running: their
// owner hands its reference over instead of releasing it, so the request is
// not destroyed (and its download not waited for) on the owner's thread. The
// player's frame releases each one once it has finished. Any thread may hand
// a request over; the list has its own lock.
void ReleaseDownloadWhenFinished(WWW* request);

// Under the list's lock, releases every listed request that is done and
// drops it from the list. Main thread, once per frame.
void ReleaseFinishedDownloads();

// The number of requests still waiting to finish.
int GetUnfinishedDownloadCount();
