#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "Runtime/Audio/AudioPluginInterface.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/core/files/DataFolders.h"
#include "platform/audio/tests/KitTestAudio.h"

namespace audio_source_tests
{
using audio_test::AudioWorld;

class AudioSourceWorld : public AudioWorld
{
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        savedApplication = GetFileSystem().GetApplicationFolder();
        GetFileSystem().SetApplicationFolder((folder.path() + "/App").c_str());
        std::filesystem::create_directories(GetDataFolder().c_str());
    }

    void TearDown() override
    {
        GetFileSystem().SetApplicationFolder(savedApplication.c_str());
        AudioWorld::TearDown();
    }

    bool Start()
    {
        manager = LoadDefaultManager();
        return manager != nullptr && GetSoundManager() != nullptr;
    }

    // A loaded mono tone of constant level, opened with the given mode.
    SoundHandle LoadTone(const char* name, float level, int frames, UInt32 mode)
    {
        std::vector<float> samples(static_cast<size_t>(frames), level);
        std::vector<uint8_t> bytes = kit_test::Encode(samples, 1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        const std::string path = std::string(GetDataFolder().c_str()) + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        StreamedResource resource;
        resource.m_Source = name;
        resource.m_Offset = 0;
        resource.m_Size = bytes.size();
        SoundHandle handle =
            GetSoundManager()->GetHandle(resource, -1, FMOD_NONBLOCKING | FMOD_SOFTWARE | mode, 0, nullptr, false);
        GetSoundManager()->Update();
        return handle;
    }

    // A source whose custom roll-off answers the same gain at every distance.
    AudioSource* MakeConstantRolloffSource(float gain)
    {
        AudioSource* source = CreateObject<AudioSource>();
        source->SetRolloffMode(kRolloffCustom);
        KeyframeTpl<float> key;
        key.time = 0.0f;
        key.value = gain;
        key.inSlope = key.outSlope = 0.0f;
        source->rolloffCustomCurve.AddKey(key);
        return source;
    }

    core::string savedApplication;
    AudioManager* manager = nullptr;
};

TEST_F(AudioSourceWorld, ANewSourceStartsAsAFull3DSourceAtUnitLevels)
{
    AudioSource* source = CreateObject<AudioSource>();
    ASSERT_EQ(1, source->panLevelCustomCurve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, source->panLevelCustomCurve.GetKey(0).value);
    ASSERT_EQ(1, source->reverbZoneMixCustomCurve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, source->reverbZoneMixCustomCurve.GetKey(0).value);
    ASSERT_EQ(1, source->spreadCustomCurve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, source->spreadCustomCurve.GetKey(0).value);
    EXPECT_EQ(0, source->rolloffCustomCurve.GetKeyCount());
    EXPECT_EQ(128, source->m_Priority);
    EXPECT_FLOAT_EQ(1.0f, source->m_Volume);
    EXPECT_FLOAT_EQ(1.0f, source->m_Pitch);
    EXPECT_FLOAT_EQ(1.0f, source->GetMinDistance());
    EXPECT_FLOAT_EQ(500.0f, source->GetMaxDistance());
    EXPECT_EQ(kRolloffLogarithmic, source->GetRolloffMode());
    EXPECT_TRUE(source->m_PlayOnAwake);
    EXPECT_TRUE(source->m_ScriptPaused);
    EXPECT_FALSE(source->m_Loop);
}

TEST_F(AudioSourceWorld, RolloffGainFollowsTheModeAndClampsToUnitRange)
{
    struct Case
    {
        float scale;
        int mode;
        float minDistance, maxDistance, distance, gain;
    };
    const Case cases[] = {
        {1, kRolloffLogarithmic, 1, 500, 0.5f, 1.0f}, {1, kRolloffLogarithmic, 1, 500, 2, 0.5f},
        {1, kRolloffLogarithmic, 1, 500, 10, 0.1f},   {2, kRolloffLogarithmic, 1, 500, 2, 1.0f / 3.0f},
        {2, kRolloffLogarithmic, 1, 500, 0.5f, 1.0f}, {1, kRolloffLogarithmic, 0, 500, 3, 0.0f},
        {1, kRolloffLogarithmic, 0, 500, 0, 0.0f},    {1, kRolloffLinear, 1, 11, 6, 0.5f},
        {1, kRolloffLinear, 1, 11, 20, 0.0f},         {1, kRolloffLinear, 4, 4, 2, 1.0f},
        {1, kRolloffCustom, 1, 0, 5, 1.0f},           {1, 7, 1, 10, 5, 1.0f},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " mode " << c.mode << " d " << c.distance);
        manager->m_RolloffScale = c.scale;
        AudioSource* source = CreateObject<AudioSource>();
        source->SetRolloffMode(c.mode);
        source->SetMinDistance(c.minDistance);
        source->SetMaxDistance(c.maxDistance);
        EXPECT_NEAR(c.gain, source->GetRolloffGain(c.distance), 1e-6f);
        Object::Delete(source);
    }
}

TEST_F(AudioSourceWorld, CustomRolloffIsEvaluatedAtTheNormalizedDistance)
{
    AudioSource* source = CreateObject<AudioSource>();
    source->SetRolloffMode(kRolloffCustom);
    source->SetMaxDistance(10.0f);
    source->rolloffCustomCurve.AddKey(KeyframeTpl<float>(0.0f, 1.0f));
    source->rolloffCustomCurve.AddKey(KeyframeTpl<float>(1.0f, 0.0f));
    source->rolloffCustomCurve.AddKey(KeyframeTpl<float>(0.5f, 0.2f));
    EXPECT_NEAR(0.2f, source->GetRolloffGain(5.0f), 1e-5f);
    EXPECT_NEAR(0.0f, source->GetRolloffGain(10.0f), 1e-5f);
}

TEST_F(AudioSourceWorld, TheKitRolloffCallbackAnswersTheOwningSourcesGain)
{
    ASSERT_TRUE(Start());
    SoundHandle handle = LoadTone("tone.wav", 0.8f, 48000, FMOD_3D | FMOD_LOOP_NORMAL);
    ASSERT_TRUE(handle.IsValid());
    AudioSource* source = MakeConstantRolloffSource(0.25f);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid());
    FMOD::Channel* voice = channel->GetFMODChannel();
    ASSERT_NE(nullptr, voice);

    // A voice no source owns keeps the kit's full level.
    EXPECT_FLOAT_EQ(1.0f, AudioSourceRolloffCallback(voice, 3.0f));
    EXPECT_FLOAT_EQ(1.0f, AudioSourceRolloffCallback(nullptr, 3.0f));

    source->SetMainChannel(channel);
    EXPECT_FLOAT_EQ(0.25f, AudioSourceRolloffCallback(voice, 3.0f));

    // The mixed 3D voice is attenuated by the engine's gain.
    channel->set3DPanLevel(1.0f);
    channel->m_Paused = false;
    channel->UpdatePauseState();
    sink.Clear();
    manager->Update();
    ASSERT_FALSE(sink.Samples().empty());
    EXPECT_NEAR(0.8f * 0.25f, kit_test::Peak(sink.Samples()), 1e-3f);

    // A curve change reaches the voice on the next block.
    source->rolloffCustomCurve.GetKey(0).value = 0.5f;
    source->RefreshConeOrientation();
    sink.Clear();
    manager->Update();
    EXPECT_NEAR(0.8f * 0.5f, kit_test::Peak(sink.Samples()), 1e-3f);

    // A spatializer attenuates by itself: the kit's roll-off stays neutral.
    source->m_SpatializerDSP = reinterpret_cast<FMOD::DSP*>(source);
    EXPECT_FLOAT_EQ(1.0f, AudioSourceRolloffCallback(voice, 3.0f));
    source->m_SpatializerDSP = nullptr;
}

TEST_F(AudioSourceWorld, EndedVoicesLeaveTheSourceAndADestroyedSourceStopsItsVoices)
{
    ASSERT_TRUE(Start());
    SoundHandle handle = LoadTone("short.wav", 0.5f, 4800, FMOD_3D | FMOD_LOOP_NORMAL);
    ASSERT_TRUE(handle.IsValid());
    AudioSource* source = MakeConstantRolloffSource(1.0f);

    SoundChannel shot = handle.CreateChannel(true);
    source->AddOneShot(shot);
    SoundChannel main = handle.CreateChannel(true);
    source->SetMainChannel(main);
    EXPECT_EQ(1, source->GetOneShotCount());

    shot->Stop();
    EXPECT_FALSE(shot.IsValid());
    EXPECT_EQ(0, source->GetOneShotCount());
    main->Stop();
    EXPECT_FALSE(source->GetMainChannel().IsValid());

    // Voices still playing when the source goes are stopped without calling
    // back into it; later kit callbacks find no source.
    SoundChannel lateShot = handle.CreateChannel(false);
    source->AddOneShot(lateShot);
    SoundChannel lateMain = handle.CreateChannel(false);
    source->SetMainChannel(lateMain);
    Object::Delete(source);
    EXPECT_FALSE(lateShot.IsValid());
    EXPECT_FALSE(lateMain.IsValid());
    manager->Update();
}
} // namespace audio_source_tests
