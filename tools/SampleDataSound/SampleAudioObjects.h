#pragma once

// Installs the sample data builder's maker of audio objects
// (SampleAudioObjectMaker in tools/SampleDataBuilder/builder/SampleSound.h):
// the audio settings of a new project but for best-latency mix blocks of 256
// frames (a sound starts within 5 ms of its frame's time), clips decoded
// whole on load from the sound's WAV file in the data folder, and 2D audio
// sources that wait for the game's script to play them.
void InstallSampleAudioObjects();
