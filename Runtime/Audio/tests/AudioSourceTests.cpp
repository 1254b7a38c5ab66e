/*
 * Exercises AudioSource from three sides: the roll-off gain it computes, the mixer voices it owns,
 * and the records it is loaded from. AudioSourceWorld points the engine at a temporary application
 * folder, and tests that need the managers or a playing tone call Start before anything else.
 * StoredSourceWorld builds on it by writing a hand-made record of an older layout to a file and
 * loading that through the persistent manager. Many tests write members directly, because the
 * stored or extreme values they need would not come through the setters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioPluginInterface.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "platform/audio/tests/KitTestAudio.h"
#include "tests/support/LogCapture.h"

namespace audio_source_tests
{
using audio_test::AudioWorld;

class AudioSourceWorld : public AudioWorld
{
protected:
    // The current application folder is saved before it is replaced, since TearDown has to put it
    // back. The data folder is created only after the switch, and it must exist before LoadTone
    // runs: fopen creates a file but not the directories above it.
    void SetUp() override
    {
        AudioWorld::SetUp();
        savedApplication = GetFileSystem().GetApplicationFolder();
        GetFileSystem().SetApplicationFolder((folder.path() + "/App").c_str());
        std::filesystem::create_directories(GetDataFolder().c_str());
    }

    // The application folder outlives the fixture, so it is restored here, or later tests would
    // keep looking in this test's folder. The steps undo SetUp in reverse order.
    void TearDown() override
    {
        GetFileSystem().SetApplicationFolder(savedApplication.c_str());
        AudioWorld::TearDown();
    }

    // Gives false if either manager is missing. Callers wrap it in ASSERT_TRUE, so a failed start
    // ends the test before manager or the sound manager is dereferenced.
    bool Start()
    {
        manager = LoadDefaultManager();
        return manager != nullptr && GetSoundManager() != nullptr;
    }

    // A loaded mono tone of constant level, opened with the given mode.
    SoundHandle LoadTone(const char* name, float level, int frames, UInt32 mode)
    {
        // At 48000 Hz, 48000 frames last one second and 4800 a tenth of one. The samples are
        // stored as floats, so the level reaches the mixer without integer rounding and the peak
        // can be compared closely.
        std::vector<float> samples(static_cast<size_t>(frames), level);
        std::vector<uint8_t> bytes = kit_test::Encode(samples, 1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        const std::string path = std::string(GetDataFolder().c_str()) + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // The resource names the file without its folder, although the file was written under the
        // data folder. The range starts at 0 and spans all encoded bytes, header included, because
        // the whole WAV file is the sound.
        StreamedResource resource;
        resource.m_Source = name;
        resource.m_Offset = 0;
        resource.m_Size = bytes.size();
        SoundHandle handle =
            GetSoundManager()->GetHandle(resource, -1, FMOD_NONBLOCKING | FMOD_SOFTWARE | mode, 0, nullptr, false);
        // FMOD_NONBLOCKING lets the open proceed in the background, so the manager gets one update
        // before the handle is handed out. Callers still check IsValid before they create a
        // channel.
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
        // A single key with flat slopes makes the curve constant, so tests can expect one gain
        // without working out a distance.
        key.inSlope = key.outSlope = 0.0f;
        source->rolloffCustomCurve.AddKey(key);
        return source;
    }

    core::string savedApplication;
    // Null until Start has run.
    AudioManager* manager = nullptr;
};

// These are the values right after creation, without a call to Reset. The distinction matters for
// the pan level: it is 1 here, while a source that has been Reset has 0, as the save-and-load test
// below expects.
TEST_F(AudioSourceWorld, ANewSourceStartsAsAFull3DSourceAtUnitLevels)
{
    AudioSource* source = CreateObject<AudioSource>();
    // The key count is asserted, not just expected, because the next line reads key 0 and an empty
    // curve has none.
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
    // The logarithmic rows fit min / (min + scale * (distance - min)), held to 0..1. Scale 2 at
    // distance 2 gives 1 / (1 + 2 * 1) = 1/3, and distance 0.5 at scale 1 gives 2, which becomes
    // 1. A minimum of 0 gives 0, even at distance 0 where the quotient would be 0/0. Linear gives
    // (11 - 6) / (11 - 1) = 0.5, 0 past the maximum, and 1 when both distances are equal. A custom
    // curve without keys and the unknown mode 7 answer 1.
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
        // Scale, mode and distance together differ in every row, so a failure message points to
        // exactly one case.
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " mode " << c.mode << " d " << c.distance);
        // The scale belongs to the manager, not to the source, so each row sets it anew; a value
        // left from the row before would change the logarithmic results.
        manager->m_RolloffScale = c.scale;
        AudioSource* source = CreateObject<AudioSource>();
        source->SetRolloffMode(c.mode);
        // Stored directly: the setters keep the maximum at or above the
        // minimum, and stored data need not.
        source->m_MinDistance = c.minDistance;
        source->m_MaxDistance = c.maxDistance;
        EXPECT_NEAR(c.gain, source->GetRolloffGain(c.distance), 1e-6f);
        Object::Delete(source);
    }
}

TEST_F(AudioSourceWorld, CustomRolloffIsEvaluatedAtTheNormalizedDistance)
{
    AudioSource* source = CreateObject<AudioSource>();
    source->SetRolloffMode(kRolloffCustom);
    source->SetMaxDistance(10.0f);
    // The middle key is added last, so the test also needs AddKey to place keys by time. Distance
    // 5 of 10 is looked up at 0.5 and must hit that key's 0.2, and distance 10 is looked up at 1.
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
    // Created paused, so nothing is mixed until the pan level is set and the pause lifted further
    // down.
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid());
    FMOD::Channel* voice = channel->GetFMODChannel();
    ASSERT_NE(nullptr, voice);

    // A voice no source owns keeps the kit's full level.
    EXPECT_FLOAT_EQ(1.0f, AudioSourceRolloffCallback(voice, 3.0f));
    EXPECT_FLOAT_EQ(1.0f, AudioSourceRolloffCallback(nullptr, 3.0f));

    // Making the channel the source's main one is what lets the callback find the source from the
    // bare kit voice. The same call that answered 1 above now answers the curve's 0.25.
    source->SetMainChannel(channel);
    EXPECT_FLOAT_EQ(0.25f, AudioSourceRolloffCallback(voice, 3.0f));

    // The mixed 3D voice is attenuated by the engine's gain.
    channel->set3DPanLevel(1.0f);
    channel->m_Paused = false;
    channel->UpdatePauseState();
    // The sink is emptied first so that the peak is taken from this update's output alone: 0.8 *
    // 0.25 = 0.2 here, and 0.8 * 0.5 = 0.4 after the curve change.
    sink.Clear();
    manager->Update();
    ASSERT_FALSE(sink.Samples().empty());
    EXPECT_NEAR(0.8f * 0.25f, kit_test::Peak(sink.Samples()), 1e-3f);

    // A curve change reaches the voice on the next block.
    source->rolloffCustomCurve.GetKey(0).value = 0.5f;
    // The key was changed in place through a reference, which tells the kit nothing. The refresh
    // reads the voice's cone orientation and sets it again, and the test relies on this to make
    // the kit ask for the roll-off anew.
    source->RefreshConeOrientation();
    sink.Clear();
    manager->Update();
    EXPECT_NEAR(0.8f * 0.5f, kit_test::Peak(sink.Samples()), 1e-3f);

    // A spatializer attenuates by itself: the kit's roll-off stays neutral.
    source->m_SpatializerDSP = reinterpret_cast<FMOD::DSP*>(source);
    EXPECT_FLOAT_EQ(1.0f, AudioSourceRolloffCallback(voice, 3.0f));
    source->m_SpatializerDSP = nullptr;
}

// A voice the kit no longer knows makes both refresh calls fail: each is
// logged with its own call text, and the set is tried after the failed get.
TEST_F(AudioSourceWorld, ARefreshOfAVoiceTheKitDroppedLogsBothCalls)
{
    ASSERT_TRUE(Start());
    SoundHandle handle = LoadTone("tone.wav", 0.8f, 48000, FMOD_3D | FMOD_LOOP_NORMAL);
    ASSERT_TRUE(handle.IsValid());
    AudioSource* source = MakeConstantRolloffSource(0.25f);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid());
    // The raw record is kept because the test has to take it apart by hand at the end.
    SoundChannelInstance* instance = channel.GetInstance();
    FMOD::Channel* voice = instance->GetFMODChannel();
    ASSERT_NE(nullptr, voice);
    source->SetMainChannel(channel);
    // The kit drops the voice without telling its record.
    voice->setCallback(nullptr);
    voice->stop();
    {
        // The capture covers the refresh alone, so messages from the clean-up below cannot affect
        // the counts.
        LogCapture log;
        source->RefreshConeOrientation();
        EXPECT_EQ(1, log.CountMessages("Error executing m_Channel->get3DConeOrientation(&vec) (An invalid object "
                                       "handle was used.)",
                                       kLogTypeError));
        EXPECT_EQ(1, log.CountMessages("Error executing m_Channel->set3DConeOrientation(&vec) (An invalid object "
                                       "handle was used.)",
                                       kLogTypeError));
    }
    // No end callback will come to release the record, so the test does it. The dead voice is
    // forgotten first, then the source drops its channel, and only then is the record deleted;
    // deleting it earlier would leave the source holding freed memory.
    instance->SetFMODChannel(nullptr);
    source->SetMainChannel(SoundChannel());
    DeleteWithLabel(instance, kMemAudio);
}

TEST_F(AudioSourceWorld, EndedVoicesLeaveTheSourceAndADestroyedSourceStopsItsVoices)
{
    ASSERT_TRUE(Start());
    // The tone loops, so its voices do not run out after a tenth of a second. Every ending in this
    // test comes from a Stop or from deleting the source.
    SoundHandle handle = LoadTone("short.wav", 0.5f, 4800, FMOD_3D | FMOD_LOOP_NORMAL);
    ASSERT_TRUE(handle.IsValid());
    AudioSource* source = MakeConstantRolloffSource(1.0f);

    SoundChannel shot = handle.CreateChannel(true);
    source->AddOneShot(shot);
    SoundChannel main = handle.CreateChannel(true);
    source->SetMainChannel(main);
    // The main voice is not counted among the one-shots.
    EXPECT_EQ(1, source->GetOneShotCount());

    // Stopping a voice must both invalidate the handle held here and remove the voice from the
    // source, without an update in between.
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
    // There is nothing left to compare. This update gives late callbacks the chance to run while
    // the source is gone, and the test passes if they do so without touching it.
    manager->Update();
}
// An AudioSource record as older versions stored it.
struct OldSourceRecord
{
    int version = 2;
    // Matters only for version 1. When false, the three legacy volume fields are absent from both
    // the type tree and the data, so the loader has to do without them.
    bool withLegacyVolumes = true;
    PPtr<GameObject> gameObject;
    bool enabled = true;
    PPtr<AudioMixerGroupReference> group;
    PPtr<AudioClip> clip;
    // Play on awake, loop and priority deliberately differ from a new source's true, false and
    // 128, so a test can tell a loaded value from an untouched default.
    bool playOnAwake = false;
    float volume = 1.0f, pitch = 1.0f, minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
    bool loop = true;
    int priority = 7;
    float minDistance = 1.0f, maxDistance = 100.0f;
    SerializedAnimationCurve rolloff, panLevel, spread, reverbZoneMix;

    static const char* GetTypeString() { return "AudioSource"; }
    // This runs twice for each record, once to build the type tree and once to write the bytes.
    // Names, order, alignment and the branches taken must agree in both passes, so the record must
    // not be changed between them.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.SetVersion(version);
        if (version == 1)
        {
            transfer.Transfer(clip, "m_audioClip");
            transfer.Transfer(playOnAwake, "m_PlayOnAwake");
            transfer.Align();
            transfer.Transfer(volume, "m_Volume");
            transfer.Transfer(pitch, "m_Pitch");
            if (withLegacyVolumes)
            {
                transfer.Transfer(minVolume, "m_MinVolume");
                transfer.Transfer(maxVolume, "m_MaxVolume");
                transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            }
            transfer.Transfer(loop, "Loop");
            transfer.Align();
            // Version 1 ends here: it holds no mixer group, priority, distances or curves, and
            // those members of the loaded source come from elsewhere.
            return;
        }
        transfer.Transfer(group, "OutputAudioMixerGroup");
        transfer.Transfer(clip, "m_audioClip");
        transfer.Transfer(playOnAwake, "m_PlayOnAwake");
        transfer.Align();
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(pitch, "m_Pitch");
        transfer.Transfer(loop, "Loop");
        transfer.Align();
        transfer.Transfer(priority, "Priority");
        transfer.Transfer(minDistance, "MinDistance");
        transfer.Transfer(maxDistance, "MaxDistance");
        transfer.Transfer(rolloff, "rolloffCustomCurve");
        transfer.Transfer(panLevel, "panLevelCustomCurve");
        transfer.Transfer(spread, "spreadCustomCurve");
        transfer.Transfer(reverbZoneMix, "reverbZoneMixCustomCurve");
    }
};

class StoredSourceWorld : public AudioSourceWorld
{
protected:
    // Describes the record with its own type tree, writes it as the only object of a new file and
    // loads that file as an AudioSource. Gives null if the file cannot be written or the loaded
    // object is of another type, so callers assert on the result.
    AudioSource* Load(OldSourceRecord& record, const char* name)
    {
        TypeTree tree(kMemTypeTree);
        GenerateTypeTree(record, tree, 0);
        dynamic_array<UInt8> data(kMemTempAlloc);
        {
            // The inner block ends the writing before the data is used. CompleteWriting passes on
            // what is still buffered, and the cache is destroyed before data.size() is read below.
            MemoryCacheWriter cache(data);
            BinaryWriteTransfer transfer(kSerializeForFile);
            transfer.GetWriter().Init(cache);
            record.Transfer(transfer);
            transfer.GetWriter().CompleteWriting();
        }
        SerializedFileWriter writer;
        writer.AddObjectData(1, 82, data.data(), data.size(), tree);
        // The instance ID is looked up by path, so every load uses a file name of its own and
        // cannot meet an object loaded earlier.
        const std::string path = folder.path() + "/" + name;
        if (!writer.WriteToFile(path.c_str()))
            return nullptr;
        return dynamic_cast<AudioSource*>(GetPersistentManager().LoadObject(
            GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1)));
    }

    // Collects only the key times, so that a whole curve can be compared in one expectation that
    // also covers the key count.
    static std::vector<float> Times(const AnimationCurve& curve)
    {
        std::vector<float> times;
        for (int i = 0; i < curve.GetKeyCount(); ++i)
            times.push_back(curve.GetKey(i).time);
        return times;
    }
};

TEST_F(StoredSourceWorld, ASourceSavedAndLoadedAgainKeepsItsFieldsWithStoredValuesClamped)
{
    AudioSource* stored = CreateObject<AudioSource>();
    stored->Reset();
    // Written straight to the members so that out-of-range values reach the file. Loading is
    // expected to bring the volume from 1.5 to 1 and the priority from -5 to 0.
    stored->m_Volume = 1.5f;
    stored->m_Priority = -5;
    stored->m_MinDistance = 3.0f;
    stored->m_MaxDistance = 3.0f;
    stored->m_Pan = -0.25f;
    stored->m_Loop = true;
    stored->m_BypassReverbZones = true;
    stored->m_RolloffMode = kRolloffLinear;
    // An empty roll-off curve is stored on purpose. The loaded source must have keys at 0 and 1
    // again, starting at gain 1.
    stored->rolloffCustomCurve.RemoveKeys(0, stored->rolloffCustomCurve.GetKeyCount());
    stored->spreadCustomCurve.GetKey(0).value = 0.75f;
    SerializedFileWriter writer;
    writer.AddObject(1, *stored);
    // The source is gone before the file is written, so the writer must already hold its
    // serialized data.
    Object::Delete(stored);
    const std::string path = folder.path() + "/source.assets";
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    AudioSource* source = dynamic_cast<AudioSource*>(GetPersistentManager().LoadObject(
        GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1)));
    ASSERT_NE(nullptr, source);
    EXPECT_FLOAT_EQ(1.0f, source->m_Volume);
    EXPECT_EQ(0, source->m_Priority);
    EXPECT_FLOAT_EQ(3.0f + 1e-6f, source->m_MaxDistance);
    EXPECT_FLOAT_EQ(-0.25f, source->m_Pan);
    EXPECT_TRUE(source->m_Loop);
    EXPECT_TRUE(source->m_BypassReverbZones);
    EXPECT_EQ(kRolloffLinear, source->m_RolloffMode);
    EXPECT_FALSE(source->m_LoadedFromOldVersion);
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), Times(source->rolloffCustomCurve));
    EXPECT_FLOAT_EQ(1.0f, source->rolloffCustomCurve.GetKey(0).value);
    EXPECT_FLOAT_EQ(0.75f, source->spreadCustomCurve.GetKey(0).value);
    // A source made at run time is reset: 2D, with full reverb zone mix.
    EXPECT_FLOAT_EQ(0.0f, source->panLevelCustomCurve.GetKey(0).value);
    EXPECT_FLOAT_EQ(1.0f, source->reverbZoneMixCustomCurve.GetKey(0).value);
}

// A stored number that is none, or a distance without bound, takes the reset
// value with one error line; other out-of-range values are still clamped.
TEST_F(StoredSourceWorld, StoredNaNsAndUnboundedDistancesTakeTheResetValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    AudioSource* stored = CreateObject<AudioSource>();
    stored->Reset();
    stored->m_Volume = nan;
    stored->m_Pitch = nan;
    // Infinity still compares as greater than the limit, so the Doppler level is clamped to 5
    // without an error line. NaN compares false with everything, so a clamp alone cannot be relied
    // on to replace it.
    stored->m_DopplerLevel = inf;
    stored->m_Pan = nan;
    stored->m_MinDistance = 2.0f;
    stored->m_MaxDistance = inf;
    SerializedFileWriter writer;
    writer.AddObject(1, *stored);
    Object::Delete(stored);
    const std::string path = folder.path() + "/damaged.assets";
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    // Capturing starts after the save, so only messages from loading are counted.
    LogCapture log;
    AudioSource* source = dynamic_cast<AudioSource*>(GetPersistentManager().LoadObject(
        GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1)));
    ASSERT_NE(nullptr, source);
    EXPECT_FLOAT_EQ(1.0f, source->m_Volume);
    EXPECT_FLOAT_EQ(1.0f, source->m_Pitch);
    EXPECT_FLOAT_EQ(5.0f, source->m_DopplerLevel);
    EXPECT_FLOAT_EQ(0.0f, source->m_Pan);
    EXPECT_FLOAT_EQ(2.0f, source->m_MinDistance);
    EXPECT_FLOAT_EQ(500.0f, source->m_MaxDistance);
    // The messages use the stored field names, which is why Pan2D and MaxDistance appear here
    // instead of m_Pan and m_MaxDistance.
    const char* lines[] = {"m_Volume nan is not finite; 1 is used", "m_Pitch nan is not finite; 1 is used",
                           "Pan2D nan is not finite; 0 is used", "MaxDistance inf is not finite; 500 is used"};
    for (const char* line : lines)
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    EXPECT_EQ(0, log.CountMessages("DopplerLevel", kLogTypeError));
}

// A version-1 record whose legacy volumes are no numbers converts with the
// neutral ones instead of giving a curve of NaN keys.
TEST_F(StoredSourceWorld, VersionOneLegacyVolumesThatAreNoNumbersConvertWithNeutralValues)
{
    OldSourceRecord record;
    record.version = 1;
    // Two of the three legacy values are damaged and the minimum volume stays 0, so one error line
    // is expected for each of the two.
    record.maxVolume = std::numeric_limits<float>::quiet_NaN();
    record.rolloffFactor = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    AudioSource* source = Load(record, "legacy-nan.assets");
    ASSERT_NE(nullptr, source);
    ASSERT_GT(source->rolloffCustomCurve.GetKeyCount(), 1);
    for (int i = 0; i < source->rolloffCustomCurve.GetKeyCount(); ++i)
        EXPECT_FALSE(std::isnan(source->rolloffCustomCurve.GetKey(i).value)) << i;
    EXPECT_EQ(1, log.CountMessages("m_MaxVolume nan is not finite; 1 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_RolloffFactor nan is not finite; 1 is used", kLogTypeError));
}

TEST_F(StoredSourceWorld, VersionTwoCurvesBecomeCurvesOverTheNormalizedDistance)
{
    OldSourceRecord record;
    record.spread.AddKey(KeyframeTpl<float>(50.0f, 0.5f, 0.0f, 0.0f));
    record.reverbZoneMix.AddKey(KeyframeTpl<float>(50.0f, 1.0f, 0.0f, 0.0f));
    AudioSource* source = Load(record, "v2.assets");
    ASSERT_NE(nullptr, source);
    EXPECT_TRUE(source->m_LoadedFromOldVersion);
    EXPECT_EQ(7, source->m_Priority);
    // The spread key stored at distance 50 moves to 50 / 100 = 0.5, using the record's maximum
    // distance of 100. The reverb zone mix key keeps its stored time of 50.
    EXPECT_EQ((std::vector<float>{0.5f}), Times(source->spreadCustomCurve));
    EXPECT_EQ((std::vector<float>{50.0f}), Times(source->reverbZoneMixCustomCurve));

    // A stored maximum distance of 0 has no normalized form: the times stay.
    OldSourceRecord zero;
    // Dividing the key time by this maximum would give 0 / 0, so a NaN time would show up in the
    // comparison below.
    zero.minDistance = 0.0f;
    zero.maxDistance = 0.0f;
    zero.spread.AddKey(KeyframeTpl<float>(0.0f, 0.5f, 0.0f, 0.0f));
    source = Load(zero, "v2zero.assets");
    ASSERT_NE(nullptr, source);
    EXPECT_EQ((std::vector<float>{0.0f}), Times(source->spreadCustomCurve));
}

TEST_F(StoredSourceWorld, VersionOneRolloffBecomesACustomCurveWithNeutralValuesForMissingFields)
{
    for (bool withLegacyVolumes : {true, false})
    {
        SCOPED_TRACE(withLegacyVolumes);
        OldSourceRecord record;
        record.version = 1;
        record.withLegacyVolumes = withLegacyVolumes;
        AudioSource* source = Load(record, withLegacyVolumes ? "v1.assets" : "v1short.assets");
        ASSERT_NE(nullptr, source);
        EXPECT_TRUE(source->m_LoadedFromOldVersion);
        EXPECT_TRUE(source->m_Loop);
        EXPECT_FALSE(source->m_PlayOnAwake);
        EXPECT_EQ(kRolloffCustom, source->m_RolloffMode);
        const AnimationCurve& curve = source->rolloffCustomCurve;
        ASSERT_GT(curve.GetKeyCount(), 2);
        // Version 1 stores no distances, so the last key is compared with the loaded source's own
        // maximum. The converted curve runs over real distances, not over 0 to 1.
        EXPECT_FLOAT_EQ(source->m_MaxDistance, curve.GetKey(curve.GetKeyCount() - 1).time);
        for (int i = 0; i < curve.GetKeyCount(); ++i)
            EXPECT_TRUE(std::isfinite(curve.GetKey(i).value) && curve.GetKey(i).value <= 1.0f);
    }
}

TEST_F(AudioSourceWorld, LegacyRolloffKeysDoubleUpToTheMaximumDistance)
{
    AudioSource* source = CreateObject<AudioSource>();
    source->m_MaxDistance = 1.0f;
    source->ConvertLegacyRolloff(1.0f, 0.0f, 1.0f);
    std::vector<float> times;
    for (int i = 0; i < source->rolloffCustomCurve.GetKeyCount(); ++i)
    {
        times.push_back(source->rolloffCustomCurve.GetKey(i).time);
        EXPECT_FLOAT_EQ(1.0f, source->rolloffCustomCurve.GetKey(i).value);
    }
    // Keys start at 0 and 0.1 and double until the next would pass the maximum: after 0.8 comes
    // 1.6, so the last key sits at 1. Doubling a float is exact, which allows comparing the times
    // for equality.
    EXPECT_EQ((std::vector<float>{0.0f, 0.1f, 0.2f, 0.4f, 0.8f, 1.0f}), times);

    source->m_MaxDistance = 10.0f;
    // Converting again replaces the earlier keys instead of adding to them. After 6.4 the next
    // step would be 12.8, so the ninth key lies at 10, where the gain is 1 / 10.
    source->ConvertLegacyRolloff(1.0f, 0.0f, 1.0f);
    times.clear();
    for (int i = 0; i < source->rolloffCustomCurve.GetKeyCount(); ++i)
        times.push_back(source->rolloffCustomCurve.GetKey(i).time);
    EXPECT_EQ((std::vector<float>{0.0f, 0.1f, 0.2f, 0.4f, 0.8f, 1.6f, 3.2f, 6.4f, 10.0f}), times);
    EXPECT_FLOAT_EQ(0.1f, source->rolloffCustomCurve.GetKey(8).value);
}
TEST_F(AudioSourceWorld, OldDataPlayingA2DClipStays2DAndOutOfReverbZones)
{
    for (bool legacy3D : {false, true})
    {
        SCOPED_TRACE(legacy3D);
        AudioClip* clip = CreateObject<AudioClip>();
        clip->m_Legacy3D = legacy3D;
        AudioSource* source = CreateObject<AudioSource>();
        source->m_audioClip = clip;
        // Set by hand in place of loading an old record; CheckConsistency then takes the pan level
        // and reverb zone mix from the clip's legacy flag. Both curves start at 1, so the 3D clip
        // leaves them as they are and the 2D clip brings them to 0.
        source->m_LoadedFromOldVersion = true;
        source->CheckConsistency();
        const float expected = legacy3D ? 1.0f : 0.0f;
        EXPECT_FLOAT_EQ(expected, source->panLevelCustomCurve.GetKey(0).value);
        EXPECT_FLOAT_EQ(expected, source->reverbZoneMixCustomCurve.GetKey(0).value);
    }
}
} // namespace audio_source_tests
