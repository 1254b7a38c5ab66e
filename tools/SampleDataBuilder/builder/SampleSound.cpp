/*
 * Synthesises the sample's bell tone, packs it as WAV bytes and puts it to use in two ways.
 * WriteSampleSounds saves the file into the data folder, while SampleSoundObjects builds a clip
 * and sources for the scene through function pointers held in gMaker. Both paths go through
 * MakeSampleSound and EncodeSampleWav, so the size a clip is told equals the size of the file
 * written. The pointers must be installed before Add runs, or sound nodes get only a warning.
 */
#include "tools/SampleDataBuilder/builder/SampleSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/core/object/Object.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"

namespace
{
constexpr int kBellRate = 48000;
constexpr double kBellFrequency = 880.0;
constexpr double kBellSeconds = 2.0;
constexpr double kBellRiseSeconds = 0.005;
constexpr double kBellDecaySeconds = 0.4;
constexpr double kBellLevel = 0.6;

std::vector<int16_t> SynthesiseBell()
{
    // 48000 * 2.0 gives 96000 frames; the rise takes up the first 240 of them.
    const int frames = int(kBellRate * kBellSeconds);
    std::vector<int16_t> samples(size_t(frames), 0);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < frames; ++i)
    {
        const double t = double(i) / kBellRate;
        // A short rise keeps the strike from clicking across the spectrum.
        const double envelope = std::min(1.0, t / kBellRiseSeconds) * std::exp(-t / kBellDecaySeconds);
        const double value = kBellLevel * envelope * std::sin(2.0 * pi * kBellFrequency * t);
        // Scaling by 32767 keeps both extremes within int16_t: 1.0 becomes 32767 and -1.0 becomes
        // -32767.
        samples[size_t(i)] = int16_t(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
    }
    return samples;
}

// Shifting the value puts the lowest byte first whatever the host's byte order: 48000 (0xBB80) in
// four bytes goes out as 80 BB 00 00.
void PutLittleEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}
} // namespace

const std::vector<std::string>& SampleSoundNames()
{
    static const std::vector<std::string> names = {"Bell"};
    return names;
}

bool IsSampleSoundName(const std::string& name)
{
    const std::vector<std::string>& names = SampleSoundNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The name check is the only choice made here: a name added to SampleSoundNames alone would get
// the bell's file and samples.
bool MakeSampleSound(const std::string& name, SampleSound& sound)
{
    if (!IsSampleSoundName(name))
        return false;
    sound.name = name;
    sound.file = "Bell.wav";
    sound.sampleRate = kBellRate;
    sound.samples = SynthesiseBell();
    return true;
}

std::string EncodeSampleWav(const std::vector<int16_t>& samples, int sampleRate)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36. The bell's 96000 samples give 192000 data bytes, a size
    // field of 192036 and a file of 192044 bytes.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2); // PCM
    PutLittleEndian(out, 1, 2); // mono
    PutLittleEndian(out, uint32_t(sampleRate), 4);
    // Bytes per second, then bytes per frame and bits per sample; all three must change together
    // with the channel count or sample width.
    PutLittleEndian(out, uint32_t(sampleRate) * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    out += "data";
    PutLittleEndian(out, dataBytes, 4);
    for (int16_t sample : samples)
        PutLittleEndian(out, uint16_t(sample), 2);
    return out;
}

bool WriteSampleSounds(const std::vector<SampleSceneNode>& nodes, const std::string& dataFolder, std::string& error)
{
    std::vector<std::string> written;
    for (const SampleSceneNode& node : nodes)
    {
        if (node.sound.empty() || std::find(written.begin(), written.end(), node.sound) != written.end())
            continue;
        SampleSound sound;
        if (!MakeSampleSound(node.sound, sound))
        {
            error = SampleNodeWhere(node) + "no sound named '" + node.sound + "'";
            return false;
        }
        const std::string path = dataFolder + "/" + sound.file;
        const std::string bytes = EncodeSampleWav(sound.samples, sound.sampleRate);
        FILE* file = std::fopen(path.c_str(), "wb");
        const bool ok = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // Buffered bytes may fail to reach the disk as late as fclose, so its result counts too.
        // The caller passes error in empty, as any text in it is taken for a failed write.
        if (file != nullptr && std::fclose(file) != 0)
            error = "cannot write " + path;
        if (!ok || !error.empty())
        {
            error = "cannot write " + path;
            return false;
        }
        written.push_back(node.sound);
    }
    return true;
}

namespace
{
SampleAudioObjectMaker gMaker;
}

void SetSampleAudioObjectMaker(const SampleAudioObjectMaker& maker)
{
    gMaker = maker;
}

const SampleAudioObjectMaker& GetSampleAudioObjectMaker()
{
    return gMaker;
}

SampleSoundObjects::~SampleSoundObjects()
{
    // Only the clips are deleted; the sources belong to their game objects. This object must
    // therefore outlive the writing of the scene that refers to its clips.
    for (Clip& entry : m_Clips)
        Object::Delete(entry.clip);
}

bool SampleSoundObjects::Add(GameObject& go, const SampleSceneNode& node, const std::function<void(Object*)>& add,
                             std::string& error)
{
    if (node.sound.empty())
        return true;
    // Missing audio objects do not fail the scene. This test comes before the name is looked up,
    // so an unknown sound is not reported here in that case.
    if (gMaker.makeClip == nullptr || gMaker.addSource == nullptr)
    {
        PrintSampleDataWarning(SampleNodeWhere(node) +
                               "no audio source written (the sample's audio objects are not installed)");
        return true;
    }
    auto found = std::find_if(m_Clips.begin(), m_Clips.end(), [&](const Clip& c) { return c.sound == node.sound; });
    if (found == m_Clips.end())
    {
        SampleSound sound;
        if (!MakeSampleSound(node.sound, sound))
        {
            error = SampleNodeWhere(node) + "no sound named '" + node.sound + "'";
            return false;
        }
        m_Clips.push_back(
            {node.sound, gMaker.makeClip(sound, EncodeSampleWav(sound.samples, sound.sampleRate).size())});
        // push_back may move the vector's storage, so the iterator is taken afresh.
        found = m_Clips.end() - 1;
        add(found->clip);
    }
    add(gMaker.addSource(go, found->clip));
    return true;
}
