// dazaz-media-play <clip> [<offset> <size>]
// Opens the clip (a byte range of the file when offset and size are given),
// plays it in steps of 1/30 s and prints one line per event: "ready <width>x
// <height> <duration>", "frame <seconds> #rrggbb" for each new frame,
// "error <message>" and "end". Exits 0 after the end, 1 on an error or when
// the clip does not end.
#include <cstdio>
#include <cstdlib>

#include "Runtime/Audio/AVFoundationVideoPlayback.h"
#include "Runtime/Video/AVFoundationMediaLoader.h"
#include "Runtime/core/threads/Thread.h"
#include "platform/media/MediaQueue.h"

namespace
{
struct State
{
    bool ended = false;
    bool failed = false;
};

void OnError(void* target, const core::string& message)
{
    std::printf("error %s\n", message.c_str());
    static_cast<State*>(target)->failed = true;
}
void OnReady(void*)
{
    std::printf("ready\n");
}
void OnEnd(void* target)
{
    std::printf("end\n");
    static_cast<State*>(target)->ended = true;
}

void RunMainQueue()
{
    while (media::DrainMainQueue() != 0)
    {
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4)
    {
        std::fprintf(stderr, "usage: %s <clip> [<offset> <size>]\n", argv[0]);
        return 2;
    }
    Thread::SetCurrentThreadAsMain();
    AVFoundationVideoPlayback playback;
    PlayerPriv owner{nullptr, &playback};
    AVFoundationMediaLoader loader(&owner, false);
    owner.loader = &loader;
    State state;
    loader.SetErrorCallback(&OnError, &state);
    loader.SetReadyCallback(&OnReady, &state);
    loader.SetReachedEndCallback(&OnEnd, &state);
    const core::string path(argv[1]);
    const bool opened =
        argc == 4 ? loader.OpenWithFile(path, std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10))
                  : loader.OpenWithURL(path);
    if (!opened)
    {
        std::printf("error cannot open %s\n", argv[1]);
        return 1;
    }
    loader.Play();
    RunMainQueue();
    if (!loader.IsReady())
        return 1;
    std::printf("size %ux%u duration %.3f\n", loader.GetWidth(), loader.GetHeight(), loader.GetDuration());
    // Ten times the clip's length in steps bounds a clip that never ends.
    const int steps = int(loader.GetDuration() * 30.0 * 10.0) + 30;
    for (int step = 0; step < steps && !state.ended && !state.failed; ++step)
    {
        bool fresh = false;
        const media::VideoFrameData* frame = loader.GetPlayerOutput()->CopyFrameForCurrentTime(fresh);
        if (fresh && !frame->bgra.empty())
            std::printf("frame %.3f #%02x%02x%02x\n", loader.GetCurrentTime(), frame->bgra[2], frame->bgra[1],
                        frame->bgra[0]);
        loader.GetPlayer()->Advance(1.0 / 30.0);
        RunMainQueue();
    }
    loader.Close();
    return state.ended && !state.failed ? 0 : 1;
}
