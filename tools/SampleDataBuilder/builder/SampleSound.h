#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameObject;
class Object;
struct SampleSceneNode;

// The sample's sounds, synthesised by the builder: each is written as a
// 16-bit PCM WAV file into the data folder, and a scene object with
// "sound=<Name>" gets an audio source over a clip of that file (played by
// the game's script, not when the scene wakes).
//
// "Bell": an 880 Hz tone struck with a 5 ms rise that dies away
// exponentially (a time constant of 0.4 s) over 2 seconds, mono at 48000 Hz;
// file "Bell.wav".
struct SampleSound
{
    std::string name;
    std::string file;
    int sampleRate = 0;
    std::vector<int16_t> samples;
};

// Whether the builder makes a sound of that name.
bool IsSampleSoundName(const std::string& name);
// The names of the sounds the builder makes.
const std::vector<std::string>& SampleSoundNames();
// The sound of that name; false for a name the builder does not make.
bool MakeSampleSound(const std::string& name, SampleSound& sound);
// The bytes of a mono 16-bit PCM WAV file of the samples.
std::string EncodeSampleWav(const std::vector<int16_t>& samples, int sampleRate);
// Writes the file of every sound the nodes name (once each) into the data
// folder. False with a message.
bool WriteSampleSounds(const std::vector<SampleSceneNode>& nodes, const std::string& dataFolder, std::string& error);

// The engine's audio objects of the sample's sounds, made by a library of
// their own (tools/SampleDataSound, which links the audio module: not every
// program that links the builder may). Installed, the global managers carry
// the audio manager and a scene object with a sound gets its audio source;
// without them the global managers have no audio manager and sound objects
// get no source (with a warning); the sound files are written either way.
struct SampleAudioObjectMaker
{
    // The audio manager of the global managers (owned by the caller).
    Object* (*makeAudioManager)() = nullptr;
    // A clip over the sound's WAV file of the given size (owned by the
    // caller).
    Object* (*makeClip)(const SampleSound& sound, size_t fileSize) = nullptr;
    // Gives the game object a 2D audio source over the clip that does not
    // play on waking; answers the source (the game object's component).
    Object* (*addSource)(GameObject& go, Object* clip) = nullptr;
};
void SetSampleAudioObjectMaker(const SampleAudioObjectMaker& maker);
const SampleAudioObjectMaker& GetSampleAudioObjectMaker();

// The clips and audio sources written into a scene; the clips go with it.
class SampleSoundObjects
{
public:
    SampleSoundObjects() = default;
    SampleSoundObjects(const SampleSoundObjects&) = delete;
    SampleSoundObjects& operator=(const SampleSoundObjects&) = delete;
    ~SampleSoundObjects();

    // Gives the node's game object a 2D audio source over the clip of its
    // sound (one clip per sound) and hands the new objects to add. Nothing
    // for a node without a sound; false with a message.
    bool Add(GameObject& go, const SampleSceneNode& node, const std::function<void(Object*)>& add, std::string& error);

private:
    struct Clip
    {
        std::string sound;
        Object* clip = nullptr;
    };
    std::vector<Clip> m_Clips;
};
