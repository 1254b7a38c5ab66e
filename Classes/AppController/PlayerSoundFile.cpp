#include "Classes/AppController/PlayerSoundFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "platform/audio/AudioKit.h"

namespace
{
// Lives to the end of the process: the kit may close it while the engine
// shuts down, after the program's own clean-up.
KitWavFileSink* gSink = nullptr;
FMOD::System* gSystem = nullptr;
bool gHasOrigin = false;
double gOrigin = 0.0;
double gLastSeconds = 0.0;
unsigned long long gGiven = 0;

void UseSoundFile(FMOD::System* system)
{
    system->SetOutputSink(gSink);
    system->SetManualClock(true);
    // A new kit system opens the file afresh: it owes the time since the
    // first frame again, as silence up to its start.
    gSystem = system;
    gGiven = 0;
}
} // namespace

bool OpenPlayerSoundFile(const std::string& path, std::string& error)
{
    FILE* probe = std::fopen(path.c_str(), "wb");
    if (probe == nullptr)
    {
        error = "cannot write '" + path + "' for --wav-out: " + std::strerror(errno);
        return false;
    }
    std::fclose(probe);
    gSink = new KitWavFileSink(path);
    SetAudioKitSystemCreatedHook(UseSoundFile);
    return true;
}

void AdvancePlayerSoundClock(double seconds)
{
    if (gSink == nullptr)
        return;
    // The file's time starts with the first frame, also when the kit starts
    // with a later one.
    if (!gHasOrigin)
    {
        gHasOrigin = true;
        gOrigin = gLastSeconds = seconds;
    }
    // The frame's audio update mixes the time until the next frame (taken
    // to come after the same interval as this one), so that a sound started
    // in the frame starts at the frame's time, as a device's buffer ahead of
    // the clock would play it.
    const double ahead = seconds + std::max(0.0, seconds - gLastSeconds);
    gLastSeconds = seconds;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || !manager->IsKitRunning() || manager->GetFMODSystem() != gSystem)
        return;
    const double elapsed = ahead - gOrigin;
    const unsigned long long due =
        elapsed > 0.0 ? static_cast<unsigned long long>(std::llround(elapsed * gSystem->SampleRate())) : 0;
    if (due > gGiven)
    {
        gSystem->AdvanceClock(due - gGiven);
        gGiven = due;
    }
}
