#pragma once

#include <string>

// The player's "--wav-out": the audio kit of every audio manager the player
// starts mixes into a WAV file (32-bit float, the kit's stereo format) on a
// clock driven by the frame clock, so that the file holds the run's sound
// sample for sample in time with its frames, whatever the machine's speed.
//
// Opening checks that the file can be written (false with a message); from
// then on the kit's sink writes it, and the kit's release closes it.
bool OpenPlayerSoundFile(const std::string& path, std::string& error);
// Before each frame, with the frame clock's reading in seconds: the kit owes
// the samples from the first frame's reading to the next frame's expected
// one, and mixes them (whole blocks) in the frame's audio update. The file's
// sample 0 is the first frame's time.
void AdvancePlayerSoundClock(double seconds);
