// The sample's sounds as the data tool writes them: the synthesised WAV
// file in the data folder and the scene's clip naming it; without the audio
// objects installed, a scene with a sound is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SampleSound.h"
#include "tools/SampleDataSound/SampleAudioObjects.h"

namespace
{
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

// The bell's file: a mono 16-bit WAV at 48000 Hz whose tone crosses zero
// 2 x 880 times a second and dies away; the scene's clip names it.
TEST(SampleAudioObjectsTest, ASoundOfTheSceneIsSynthesisedIntoTheDataFolder)
{
    InstallSampleAudioObjects();
    const TempFolder temp("dazaz-sample");
    const std::string folder = temp.path();
    SampleProject project;
    project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}, {"graphicsAPIs", "11, 8"}, {"productName", "Test"}};
    std::string error;
    ASSERT_TRUE(ParseSceneText("Root 0 0 0\n  Ring 1 0 0 sound=Bell\nTwice 0 0 0 sound=Bell\n", project.level0, error));
    ASSERT_TRUE(WriteSampleData(project, folder + "/Data", error)) << error;
    const std::vector<unsigned char> wav = ReadBytes(folder + "/Data/Bell.wav");
    ASSERT_GT(wav.size(), 44u);
    auto le = [&wav](size_t at, int width)
    {
        unsigned value = 0;
        for (int i = 0; i < width; ++i)
            value |= unsigned(wav[at + size_t(i)]) << (8 * i);
        return value;
    };
    EXPECT_EQ(0, std::memcmp(wav.data(), "RIFF", 4));
    EXPECT_EQ(wav.size() - 8, le(4, 4));
    EXPECT_EQ(0, std::memcmp(wav.data() + 8, "WAVEfmt ", 8));
    EXPECT_EQ(1u, le(20, 2));     // PCM
    EXPECT_EQ(1u, le(22, 2));     // mono
    EXPECT_EQ(48000u, le(24, 4)); // rate
    EXPECT_EQ(16u, le(34, 2));    // bits
    EXPECT_EQ(0, std::memcmp(wav.data() + 36, "data", 4));
    ASSERT_EQ(wav.size() - 44, le(40, 4));
    std::vector<int> samples;
    for (size_t at = 44; at + 1 < wav.size(); at += 2)
        samples.push_back(int16_t(le(at, 2)));
    ASSERT_EQ(96000u, samples.size());
    auto peak = [&samples](size_t from, size_t to)
    {
        int most = 0;
        for (size_t i = from; i < to; ++i)
            most = std::max(most, std::abs(samples[i]));
        return most;
    };
    int crossings = 0;
    for (size_t i = 1; i < 48000; ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    EXPECT_NEAR(2 * 880, crossings, 4);
    EXPECT_GT(peak(0, 4800), 16000);
    EXPECT_LT(peak(0, 240), peak(240, 4800)) << "the strike rises";
    EXPECT_LT(peak(72000, 96000), peak(0, 4800) / 20) << "the tone dies away";
    const std::vector<unsigned char> scene = ReadBytes(folder + "/Data/level0");
    const std::string name = "Bell.wav";
    EXPECT_NE(scene.end(), std::search(scene.begin(), scene.end(), name.begin(), name.end()));
}

// Without the audio objects installed, the sound's file is still written
// but its scene object gets no audio source (nor the clip), and the global
// managers no audio manager.
TEST(SampleAudioObjectsTest, WithoutTheAudioObjectsTheSceneHasNoSource)
{
    const SampleAudioObjectMaker installed = GetSampleAudioObjectMaker();
    SetSampleAudioObjectMaker(SampleAudioObjectMaker());
    const TempFolder temp("dazaz-sample");
    SampleProject project;
    project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}, {"graphicsAPIs", "11, 8"}, {"productName", "Test"}};
    std::string error;
    ASSERT_TRUE(ParseSceneText("Ring 1 0 0 sound=Bell\n", project.level0, error));
    EXPECT_TRUE(WriteSampleData(project, temp.path() + "/Data", error)) << error;
    SetSampleAudioObjectMaker(installed);
    EXPECT_FALSE(ReadBytes(temp.path() + "/Data/Bell.wav").empty());
    const std::vector<unsigned char> scene = ReadBytes(temp.path() + "/Data/level0");
    const std::string name = "Bell.wav";
    EXPECT_EQ(scene.end(), std::search(scene.begin(), scene.end(), name.begin(), name.end()));
}
