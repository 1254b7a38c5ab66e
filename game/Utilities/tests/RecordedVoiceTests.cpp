// Voice recorded with the engine microphone from a fake microphone that
// hears a tone or a WAV file: the recording fills as the audio manager
// updates, its level is read behind the write position, and the recorded
// clip goes through the WAV and voice encoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "game/Utilities/AmrCodec.h"
#include "game/Utilities/VoiceClipTools.h"
#include "game/Utilities/WavData.h"
#include "game/Utilities/WavEncoder.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Microphone.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/FakeMicrophone.h"
#include "tests/support/ScriptAudioManager.h"
#include "tests/support/TempFolder.h"

namespace recorded_voice_tests
{
using DazazEngine::AudioClip;
using DazazEngine::Microphone;

std::vector<float> Values(System::ArrayOf<float>* array)
{
    return std::vector<float>(array->Data(), array->Data() + array->get_Length());
}

std::vector<float> ClipSamples(AudioClip* clip)
{
    auto* samples = System::ArrayOf<float>::New(clip->get_samples() * clip->get_channels());
    clip->GetData(samples, 0);
    return Values(samples);
}

// Updates the audio manager until the recording has ended (it does not loop).
void RecordToTheEnd(ScriptAudioManager& audio)
{
    for (int i = 0; i < 1000 && Microphone::IsRecording(nullptr); ++i)
        audio.Manager().Update();
    ASSERT_FALSE(Microphone::IsRecording(nullptr));
}

void ExpectNear(const std::vector<float>& expected, const std::vector<float>& actual, size_t count, float tolerance)
{
    ASSERT_GE(actual.size(), count);
    ASSERT_GE(expected.size(), count);
    for (size_t i = 0; i < count; ++i)
        ASSERT_NEAR(expected[i], actual[i], tolerance) << i;
}

using RecordedVoiceTest = UtilityWorldTest;

TEST_F(RecordedVoiceTest, AToneHeardByTheMicrophoneFillsTheRecordingAsTheMixerAdvances)
{
    const std::vector<float> tone = fake_microphone::Tone(440.0f, 0.5f, 1.0f);
    ScriptAudioManager audio({fake_microphone::Hearing(tone)});
    ASSERT_TRUE(audio.Running());
    AudioClip* recording = Microphone::Start(nullptr, false, 1, 8000);
    ASSERT_NE(nullptr, recording);
    EXPECT_EQ(0, Microphone::GetPosition(nullptr));

    // A few updates in, the write position has moved and the level window
    // behind it holds the tone.
    auto* tools = AddTo<VoiceClipTools>("VoiceTools");
    auto* source = AddTo<DazazEngine::AudioSource>("VoiceSource");
    source->set_clip(recording);
    int32_t position = 0;
    for (int i = 0; i < 100 && position < 1000; ++i)
    {
        audio.Manager().Update();
        position = Microphone::GetPosition(nullptr);
    }
    ASSERT_GE(position, 1000);
    EXPECT_LT(position, 8000);
    EXPECT_GT(tools->GetMicrophoneLevel(source), 0.0f);

    RecordToTheEnd(audio);
    ASSERT_EQ(8000, recording->get_samples());
    ExpectNear(tone, ClipSamples(recording), tone.size(), 1.0f / 16384);

    // The recorded clip as 16-bit PCM, and as a WAV image that reads back
    // as the same samples.
    System::ArrayOf<uint8_t>* pcm = WavEncoder::ClipToBytes(recording);
    ASSERT_EQ(2 * 8000, pcm->get_Length());
    for (int32_t i = 0; i < 8000; i += 97)
        EXPECT_NEAR(WavEncoder::ToPcm16(tone[i]),
                    static_cast<int16_t>(pcm->Data()[2 * i] | pcm->Data()[2 * i + 1] << 8), 2)
            << i;
    auto* samples = System::ArrayOf<float>::New(8000);
    recording->GetData(samples, 0);
    auto* wav = ro2ded::New<WavData>(WavEncoder::EncodeWav(samples, 8000, 1, 8000));
    EXPECT_EQ(1, wav->get_ChannelCount());
    EXPECT_EQ(8000, wav->get_Frequency());
    EXPECT_EQ(8000, wav->get_SampleCount());
    ExpectNear(tone, Values(wav->get_LeftChannel()), tone.size(), 1.0f / 8192);
}

TEST_F(RecordedVoiceTest, AWavFileHeardByTheMicrophoneIsRecordedAndEncodedAsVoice)
{
    TempFolder folder;
    const std::string path = folder.path() + "/heard.wav";
    const std::vector<float> tone = fake_microphone::Tone(300.0f, 0.4f, 0.1f);
    auto* samples = System::ArrayOf<float>::New(static_cast<int32_t>(tone.size()));
    std::copy(tone.begin(), tone.end(), samples->Data());
    System::ArrayOf<uint8_t>* bytes = WavEncoder::EncodeWav(samples, 8000, 1, samples->get_Length());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->Data()), bytes->get_Length());

    WavData* file = WavData::FromFile(System::String::New(path));
    ASSERT_EQ(800, file->get_SampleCount());
    const std::vector<float> heard = Values(file->get_LeftChannel());
    ScriptAudioManager audio({fake_microphone::Hearing(heard)});
    ASSERT_TRUE(audio.Running());
    AudioClip* recording = Microphone::Start(nullptr, false, 1, 8000);
    ASSERT_NE(nullptr, recording);
    RecordToTheEnd(audio);

    // The file, then the silence of a microphone that hears no more.
    const std::vector<float> recorded = ClipSamples(recording);
    ExpectNear(heard, recorded, heard.size(), 1.0f / 16384);
    EXPECT_TRUE(std::all_of(recorded.begin() + 800, recorded.end(), [](float v) { return v == 0.0f; }));
    // Trimmed of its silence, the recording is the file's sound.
    AudioClip* trimmed = WavEncoder::TrimSilenceClip(recording, 0.001f);
    ASSERT_NE(nullptr, trimmed);
    auto loud = [](float v) { return std::fabs(v) > 0.001f; };
    const auto first = std::find_if(heard.begin(), heard.end(), loud);
    const auto last = std::find_if(heard.rbegin(), heard.rend(), loud).base();
    EXPECT_EQ(last - first, trimmed->get_samples());
    // 800 samples are five voice frames after the header.
    auto* copy = System::ArrayOf<float>::New(800);
    std::copy(recorded.begin(), recorded.begin() + 800, copy->Data());
    System::ArrayOf<uint8_t>* voice = AmrCodec::Encode(copy, 800, true);
    ASSERT_NE(nullptr, voice);
    EXPECT_EQ(AmrCodec::HeaderLength() + 5 * AmrCodec::kEncodedFrameBytes, voice->get_Length());
}
} // namespace recorded_voice_tests
