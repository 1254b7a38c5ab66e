/*
 * Checks the path of video audio from the player's samples to the mix: the byte ring, the DSP read
 * callback that drains it, the voice hosted by an AudioSource, and the playback tracks that feed
 * it. The ring tests need no audio manager, while the others load one and let manager->Update()
 * run the mix that consumes the ring. Ring positions are free-running 32-bit byte counters, masked
 * by the capacity only on access, whereas reads and writes are counted in samples. A record
 * returned by AddVideoChannel outlives its source: destroying the source only detaches it, and the
 * tests then delete it themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Audio/AVFoundationVideoPlayback.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/VideoAudioChannel.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "tests/support/LogCapture.h"

namespace video_audio_channel_tests
{
using audio_test::AudioWorld;

// A ring over its own storage, written the way the video player writes it:
// whole frames, then the write position.
struct TestRing
{
    // The capacity must be a power of two for the masking in Write to work. Equal positions mean
    // an empty ring, and a start other than 0 places the first sample close to the end of the
    // storage.
    explicit TestRing(uint32_t capacityBytes, uint32_t start = 0) : storage(capacityBytes)
    {
        ring.data = storage.data();
        ring.capacity = capacityBytes;
        ring.readPosition = start;
        ring.writePosition = start;
    }
    // Does not check for free space, so a test must not write more than the ring can hold.
    void Write(const std::vector<float>& samples)
    {
        uint32_t write = ring.writePosition.load();
        for (float s : samples)
        {
            // Masking turns the running counter into an offset. In a 64-byte ring, counter 60 is
            // offset 60 and the next sample, at counter 64, lands at offset 0.
            std::memcpy(ring.data + (write & (ring.capacity - 1)), &s, 4);
            write += 4;
        }
        // Published once, after all samples are in place, so a reader never sees a position that
        // covers unwritten data.
        ring.writePosition = write;
    }
    // ring.data points into this vector, so it must not be resized while the ring is in use.
    std::vector<uint8_t> storage;
    SampleRing ring;
};

// Consecutive values make a lost, repeated or misplaced sample visible. Starting at 1 keeps them
// apart from the 0 of silence and from the -1 with which output buffers are filled.
static std::vector<float> Ramp(int count, float first = 1.0f)
{
    std::vector<float> v(count);
    for (int i = 0; i < count; ++i)
        v[i] = first + static_cast<float>(i);
    return v;
}

TEST(SampleRing, CopiesWhatIsThereAndReadsAcrossTheEnd)
{
    TestRing stereo(1024);
    stereo.Write(Ramp(96)); // 48 stereo frames
    std::vector<float> out(128, -1.0f);
    // 128 samples are requested but only 96 are there. A short read returns the number copied and
    // is not an error.
    EXPECT_EQ(96u, SampleRing::ReadFrames(stereo.ring, out.data(), 128, 2));
    EXPECT_EQ(Ramp(96), std::vector<float>(out.begin(), out.begin() + 96));
    // Positions count bytes: 96 samples * 4 = 384.
    EXPECT_EQ(96u * 4, stereo.ring.readPosition.load());
    EXPECT_EQ(0u, SampleRing::ReadFrames(stereo.ring, out.data(), 128, 2)); // empty now

    // 16 samples start 4 samples before the end of a 64-byte ring.
    TestRing wrapping(64, 48);
    wrapping.Write(Ramp(16, 10.0f));
    std::vector<float> wrapped(16, -1.0f);
    EXPECT_EQ(16u, SampleRing::ReadFrames(wrapping.ring, wrapped.data(), 16, 2));
    EXPECT_EQ(Ramp(16, 10.0f), wrapped);
    // The read position goes on to 112 and is not reduced to an offset. This lets a full ring, 64
    // bytes apart, be told from an empty one, where the positions are equal.
    EXPECT_EQ(48u + 64u, wrapping.ring.readPosition.load());

    // Three-channel frames: the part of a frame left at the end of the ring
    // is skipped and the read goes on at the start.
    TestRing odd(64, 48);
    // Placed by hand, because TestRing::Write knows nothing of frames and would not leave the gap.
    // One 12-byte frame fits at offsets 48 to 59, bytes 60 to 63 are stray, and two frames follow
    // at offset 0.
    std::memcpy(odd.ring.data, Ramp(6, 20.0f).data(), 24);
    std::memcpy(odd.ring.data + 48, Ramp(3, 30.0f).data(), 12);
    odd.ring.writePosition = 48 + 12 + 4 + 24; // a frame, 4 stray bytes, two frames
    std::vector<float> frames(9, -1.0f);
    EXPECT_EQ(9u, SampleRing::ReadFrames(odd.ring, frames.data(), 9, 3));
    EXPECT_EQ((std::vector<float>{30, 31, 32, 20, 21, 22, 23, 24, 25}), frames);
}

// Covers a capacity of zero, one that is not a power of two, missing storage and a channel count
// of zero. Each has to be rejected before it is used for masking or division.
TEST(SampleRing, UnusableRingsGiveNothing)
{
    struct Case
    {
        uint32_t capacity;
        bool storage;
        int channels;
    } cases[] = {{0, true, 2}, {48, true, 2}, {64, false, 2}, {64, true, 0}};
    for (const Case& c : cases)
    {
        // A zero capacity still gets 4 bytes of storage, so the data pointer is valid and the
        // capacity is the only thing wrong in that case.
        TestRing ring(c.capacity == 0 ? 4 : c.capacity);
        ring.ring.capacity = c.capacity;
        if (!c.storage)
            ring.ring.data = nullptr;
        // Makes the ring appear to hold 32 bytes, or 8 samples, so the 0 returned comes from the
        // refusal and not from an empty ring.
        ring.ring.writePosition = 32;
        float out[8] = {};
        EXPECT_EQ(0u, SampleRing::ReadFrames(ring.ring, out, 8, c.channels));
        // A refused read must not consume anything either.
        EXPECT_EQ(0u, ring.ring.readPosition.load());
    }
}

TEST(SampleRing, WritesWholeFramesAndSkipsOnlyAtTheEndOfTheData)
{
    // Stereo frames fill the ring up to what is free and wrap over the end.
    TestRing stereo(64, 40);
    // 20 samples are 80 bytes but only 64 are free, so 16 are taken. The write starts at offset
    // 40, fills 24 bytes up to the end and puts the other 40 at the start.
    EXPECT_EQ(16u, SampleRing::WriteFrames(stereo.ring, Ramp(20).data(), 20, 2));
    EXPECT_EQ(40u + 64u, stereo.ring.writePosition.load());
    std::vector<float> out(16, -1.0f);
    EXPECT_EQ(16u, SampleRing::ReadFrames(stereo.ring, out.data(), 16, 2));
    EXPECT_EQ(Ramp(16), out);
    EXPECT_EQ(0u, SampleRing::WriteFrames(stereo.ring, Ramp(2).data(), 0, 2));

    // Three-channel frames cut by the end of the data: the 4 bytes left
    // there are skipped.
    TestRing atEnd(64);
    // Five 12-byte frames use 60 of the 64 bytes. The last 4 cannot hold a frame and are skipped,
    // which moves the position to 64 and leaves no room for the sixth frame.
    EXPECT_EQ(15u, SampleRing::WriteFrames(atEnd.ring, Ramp(18).data(), 18, 3));
    EXPECT_EQ(64u, atEnd.ring.writePosition.load());
    std::vector<float> frames(18, -1.0f);
    // The reader passes over the same 4 bytes. Writer and reader must follow one skipping rule, or
    // each later frame would be read out of step.
    EXPECT_EQ(15u, SampleRing::ReadFrames(atEnd.ring, frames.data(), 18, 3));
    EXPECT_EQ(Ramp(15), std::vector<float>(frames.begin(), frames.begin() + 15));

    // Cut by free space mid-ring: only the whole frames are taken, so the
    // next write continues right after them.
    TestRing full(64, 40);
    full.Write(Ramp(6, 100.0f)); // two frames at the end of the data
    // 24 of the 64 bytes are in use, so 40 are free: three frames take 36 and 4 remain. Those 4
    // are not at the end of the storage, so the position must not skip them and stops at 40 + 24 +
    // 36 = 100.
    EXPECT_EQ(9u, SampleRing::WriteFrames(full.ring, Ramp(12).data(), 12, 3));
    EXPECT_EQ(40u + 24u + 36u, full.ring.writePosition.load());
}

TEST(SampleRing, StreamsThreeChannelFramesIntactAcrossTheCounterWrap)
{
    // Writer and reader take turns with uneven block sizes; every frame
    // written comes out once, in order, also as the counters pass 2^32.
    TestRing ring(64, 0xffffff00u);
    std::vector<float> written;
    std::vector<float> readBack;
    float next = 1.0f;
    // The lists have 7 and 5 entries, so a pairing of write and read sizes repeats only after 35
    // rounds. The 60 rounds therefore cover each pairing, with the ring sometimes full and
    // sometimes empty.
    const uint32_t writeFrames[] = {5, 1, 3, 2, 4, 6, 1};
    const uint32_t readFrames[] = {2, 3, 1, 4, 2};
    for (int round = 0; round < 60; ++round)
    {
        const uint32_t offered = writeFrames[round % 7] * 3;
        const std::vector<float> block = Ramp(static_cast<int>(offered), next);
        // May be less than offered when the ring is nearly full, but is always a multiple of 3, so
        // no frame is split.
        const uint32_t taken = SampleRing::WriteFrames(ring.ring, block.data(), offered, 3);
        ASSERT_EQ(0u, taken % 3);
        written.insert(written.end(), block.begin(), block.begin() + taken);
        // Advances only by what was accepted. Refused samples are offered again in the next round,
        // so the sequence has no gaps.
        next += static_cast<float>(taken);
        std::vector<float> out(readFrames[round % 5] * 3);
        const uint32_t got = SampleRing::ReadFrames(ring.ring, out.data(), static_cast<uint32_t>(out.size()), 3);
        readBack.insert(readBack.end(), out.begin(), out.begin() + got);
    }
    std::vector<float> rest(64);
    uint32_t got = 0;
    // Empties the ring five frames at a time until a read returns 0, so samples still buffered
    // after the last round are compared too.
    while ((got = SampleRing::ReadFrames(ring.ring, rest.data(), 15, 3)) != 0)
        readBack.insert(readBack.end(), rest.begin(), rest.begin() + got);
    // The counters start 256 bytes below 2^32 and the rounds move more data than that, so a small
    // final value shows that they passed zero.
    EXPECT_LT(ring.ring.writePosition.load(), 0x1000u); // the counters wrapped
    EXPECT_EQ(written, readBack);
}

TEST_F(AudioWorld, VideoAudioUnitFillsItsBlockAndPadsWithSilence)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    VideoAudioChannel record;
    TestRing ring(1024);
    ring.Write(Ramp(96));
    // The record borrows the test ring's storage but keeps positions of its own. The fields are
    // copied one by one because the positions are atomics, which cannot be copied as part of a
    // whole ring.
    record.ring.data = ring.ring.data;
    record.ring.capacity = ring.ring.capacity;
    record.ring.writePosition = ring.ring.writePosition.load();
    FMOD_DSP_DESCRIPTION description = {};
    // The read callback finds its record through the unit's user data, so the record has to
    // outlive the unit.
    description.userdata = &record;
    FMOD::DSP* unit = nullptr;
    ASSERT_EQ(FMOD_OK, manager->GetFMODSystem()->createDSP(&description, &unit));
    FMOD_DSP_STATE state{unit, nullptr};
    std::vector<float> out(128, -1.0f);
    // 64 frames of two channels are 128 samples: 96 come from the ring and the remaining 32 must
    // be written as zeros. The -1 fill would show any sample left untouched.
    EXPECT_EQ(FMOD_OK, VideoAudioReadCallback(&state, nullptr, out.data(), 64, 2, 2));
    EXPECT_EQ(Ramp(96), std::vector<float>(out.begin(), out.begin() + 96));
    EXPECT_EQ(std::vector<float>(32, 0.0f), std::vector<float>(out.begin() + 96, out.end()));
    // Drained: a whole block of silence.
    EXPECT_EQ(FMOD_OK, VideoAudioReadCallback(&state, nullptr, out.data(), 64, 2, 2));
    EXPECT_EQ(std::vector<float>(128, 0.0f), out);
    // Released before the record and the ring go out of scope, since the unit still points to the
    // record.
    unit->release();
}

TEST_F(AudioWorld, VideoAudioOutputRefusesBadTracksAndPlaysUsableOnes)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    std::vector<uint8_t> storage(1024);
    struct Case
    {
        int channels;
        int rate;
    } refused[] = {{0, 48000}, {-2, 48000}, {2, 0}, {2, -44100}};
    for (const Case& c : refused)
    {
        LogCapture log;
        VideoAudioChannel record;
        record.channelCount = c.channels;
        record.sampleRate = c.rate;
        EXPECT_FALSE(VideoAudioChannel::CreateOutput(record, nullptr));
        // A refusal leaves no half-built output behind that would need a Release.
        EXPECT_EQ(nullptr, record.dsp);
        EXPECT_EQ(1, log.CountMessages("Video audio track refused", kLogTypeError));
    }

    // A usable track gets its unit and a voice that drains the ring as the
    // kit mixes.
    LogCapture log;
    TestRing ring(1024);
    ring.Write(Ramp(96));
    VideoAudioChannel record;
    record.channelCount = 2;
    record.sampleRate = 48000;
    record.ring.data = ring.ring.data;
    record.ring.capacity = ring.ring.capacity;
    record.ring.writePosition = ring.ring.writePosition.load();
    ASSERT_TRUE(VideoAudioChannel::CreateOutput(record, nullptr));
    EXPECT_NE(nullptr, record.dsp);
    EXPECT_TRUE(record.channel.IsValid());
    EXPECT_EQ(0, log.CountMessages("Error executing", kLogTypeError));
    manager->Update();
    // One mix consumes the whole 384 bytes, which shows that the voice is running and not only
    // created.
    EXPECT_EQ(96u * sizeof(float), record.ring.readPosition.load());
    // Takes down the voice and the unit while the record and its borrowed storage still exist.
    VideoAudioChannel::Release(record);
    EXPECT_EQ(nullptr, record.dsp);
    EXPECT_FALSE(record.channel.IsValid());
    manager->Update(); // the ended voice is let go
}
TEST(SampleRing, CapacityIsTheLargestPowerOfTwoBelowEightBytesPerSample)
{
    // 2 channels * 48000 * 8 = 768000 bytes, and the largest power of two below that is 2^19 =
    // 524288.
    EXPECT_EQ(524288u, VideoAudioChannel::RingCapacity(2, 48000));
    // 1 * 44100 * 8 = 352800, which gives 2^18 = 262144.
    EXPECT_EQ(262144u, VideoAudioChannel::RingCapacity(1, 44100));
    // Exactly a power of two: the next one down.
    EXPECT_EQ(4u, VideoAudioChannel::RingCapacity(1, 1));
    // An unusable channel count or rate gives 0, and so does the last case, whose product is far
    // too large for a 32-bit capacity.
    EXPECT_EQ(0u, VideoAudioChannel::RingCapacity(0, 48000));
    EXPECT_EQ(0u, VideoAudioChannel::RingCapacity(2, -1));
    EXPECT_EQ(0u, VideoAudioChannel::RingCapacity(0x7FFFFFFF, 0x7FFFFFFF));
}

TEST_F(AudioWorld, AVideoTrackPlaysThroughItsSourceAndIsLetGoWhenTheSourceGoes)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    GameObject* go = CreateObject<GameObject>();
    go->AddComponentInternal(CreateObject<Transform>());
    AudioSource* source = CreateObject<AudioSource>();
    source->Reset();
    // Keeps the source from starting a voice of its own, so the video track is the only one it
    // has.
    source->m_PlayOnAwake = false;
    go->AddComponentInternal(source);
    go->Activate();

    {
        LogCapture log;
        // A refused track returns null and leaves nothing registered with the source, as the
        // HasVideoChannels check after this block confirms.
        EXPECT_EQ(nullptr, source->AddVideoChannel(0, 48000));
        EXPECT_EQ(1, log.CountMessages("Video audio track refused", kLogTypeError));
    }
    EXPECT_FALSE(source->HasVideoChannels());

    VideoAudioChannel* record = source->AddVideoChannel(2, 48000);
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(source->HasVideoChannels());
    EXPECT_EQ(524288u, record->ring.capacity);
    // Adding a track is enough to make the source active in the manager; no Play call is needed.
    EXPECT_TRUE(manager->IsSourceActive(*source));
    SoundChannelInstance* instance = record->channel.GetInstance();
    ASSERT_NE(nullptr, instance);
    FMOD::ChannelGroup* group = nullptr;
    ASSERT_NE(nullptr, instance->GetFMODChannel());
    instance->GetFMODChannel()->getChannelGroup(&group);
    // The voice is routed into its source's own group and not left in the kit's default one.
    EXPECT_EQ(source->m_dryGroup, group);

    // What the video player writes is read as the kit mixes.
    const std::vector<float> samples(96, 0.25f);
    // Samples first, then the position that makes them visible, in the same order as
    // TestRing::Write.
    std::memcpy(record->ring.data, samples.data(), samples.size() * sizeof(float));
    record->ring.writePosition = static_cast<uint32_t>(samples.size() * sizeof(float));
    manager->Update();
    EXPECT_EQ(96u * sizeof(float), record->ring.readPosition.load());

    // The source goes: the record stays the video player's, let go and marked.
    DestroyGameObjectHierarchy(*go);
    // The flag tells the owner of the record that the source is gone. The unit and the voice are
    // already released, but the record's memory stays valid until the owner deletes it.
    EXPECT_TRUE(record->detached);
    EXPECT_EQ(nullptr, record->dsp);
    EXPECT_FALSE(record->channel.IsValid());
    DeleteWithLabel(record, kMemAudio);
    // Mixes once more after the record is deleted, when nothing in the kit may still refer to it.
    manager->Update();
}
// A source whose only voice is a video track is as virtual as that track:
// a playing track makes it real.
TEST_F(AudioWorld, AVideoTrackCountsAmongTheVoicesOfIsVirtual)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    GameObject* go = CreateObject<GameObject>();
    go->AddComponentInternal(CreateObject<Transform>());
    AudioSource* source = CreateObject<AudioSource>();
    source->Reset();
    source->m_PlayOnAwake = false;
    go->AddComponentInternal(source);
    go->Activate();
    // With no voice at all the source counts as virtual, which is the baseline for the change
    // below.
    EXPECT_TRUE(source->IsVirtual());

    VideoAudioChannel* record = source->AddVideoChannel(2, 48000);
    ASSERT_NE(nullptr, record);
    // Runs a mix first, so that the kit has settled whether the voice is real.
    manager->Update();
    SoundChannelInstance* instance = record->channel.GetInstance();
    ASSERT_NE(nullptr, instance);
    bool trackVirtual = true;
    ASSERT_EQ(FMOD_OK, instance->isVirtual(&trackVirtual));
    // A precondition rather than the point of the test: the source can only be expected to be real
    // if its track is.
    ASSERT_FALSE(trackVirtual);
    EXPECT_FALSE(source->IsVirtual());

    DestroyGameObjectHierarchy(*go);
    DeleteWithLabel(record, kMemAudio);
    manager->Update();
}

// A source's settings reach its video voices as they reach its clip voices;
// pitch and loop stay the video player's.
TEST_F(AudioWorld, AVideoVoiceFollowsItsSourcesVolumeMuteDistancesAndPosition)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    GameObject* go = CreateObject<GameObject>();
    go->AddComponentInternal(CreateObject<Transform>());
    AudioSource* source = CreateObject<AudioSource>();
    source->Reset();
    source->m_PlayOnAwake = false;
    go->AddComponentInternal(source);
    go->Activate();
    VideoAudioChannel* record = source->AddVideoChannel(2, 48000);
    ASSERT_NE(nullptr, record);
    SoundChannelInstance* instance = record->channel.GetInstance();
    ASSERT_NE(nullptr, instance);
    FMOD::Channel* voice = instance->GetFMODChannel();
    ASSERT_NE(nullptr, voice);

    // Recorded before the setters run, because SetLoop(true) would show up as a changed mode if it
    // reached the video voice.
    unsigned int modeBefore = 0;
    voice->getMode(&modeBefore);
    source->SetVolume(0.25f);
    source->SetMute(true);
    source->SetPriority(7);
    source->SetMinDistance(2.0f);
    source->SetMaxDistance(30.0f);
    source->SetDopplerLevel(3.0f);
    source->SetPitch(2.0f);
    source->SetLoop(true);
    EXPECT_FLOAT_EQ(0.25f, instance->m_Volume);
    bool mute = false;
    int priority = -1;
    float minDistance = 0.0f, maxDistance = 0.0f;
    voice->getMute(&mute);
    voice->getPriority(&priority);
    voice->get3DMinMaxDistance(&minDistance, &maxDistance);
    EXPECT_TRUE(mute);
    EXPECT_EQ(7, priority);
    EXPECT_FLOAT_EQ(2.0f, minDistance);
    EXPECT_FLOAT_EQ(30.0f, maxDistance);
    // Still 1 after SetPitch(2.0f): the stream runs at the rate at which the player delivers
    // samples.
    EXPECT_FLOAT_EQ(1.0f, instance->m_Pitch);
    unsigned int mode = 0;
    voice->getMode(&mode);
    EXPECT_EQ(modeBefore, mode);

    // Disabled, the source keeps its video track muted whatever its flag.
    source->SetEnabled(false);
    // Clearing the flag while the source is disabled is remembered but does not unmute the voice.
    // Only enabling the source again applies it.
    source->SetMute(false);
    voice->getMute(&mute);
    EXPECT_TRUE(mute);
    source->SetEnabled(true);
    voice->getMute(&mute);
    EXPECT_FALSE(mute);

    // The 3D update moves the video voice with its source.
    go->GetTransform()->SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    // Called directly, so the new position reaches the kit without a full manager update.
    source->UpdateChannels3D();
    FMOD_VECTOR position{}, velocity{};
    voice->get3DAttributes(&position, &velocity);
    EXPECT_FLOAT_EQ(4.0f, position.x);

    DestroyGameObjectHierarchy(*go);
    DeleteWithLabel(record, kMemAudio);
    manager->Update();
}

// Follows a track through its life: a target alone creates no ring, a valid configuration creates
// the provider, writes then fill its ring, and destroying the source makes writes fail again.
TEST_F(AudioWorld, VideoPlaybackTracksWriteIntoTheirSourcesRing)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    GameObject* go = CreateObject<GameObject>();
    go->AddComponentInternal(CreateObject<Transform>());
    AudioSource* source = CreateObject<AudioSource>();
    source->Reset();
    source->m_PlayOnAwake = false;
    go->AddComponentInternal(source);
    go->Activate();

    AVFoundationVideoPlayback playback;
    playback.SetAudioTrackCount(2);
    playback.SetAudioTrackTarget(0, source, true);
    EXPECT_TRUE(playback.IsAudioTrackEnabled(0));
    EXPECT_FALSE(playback.IsAudioTrackEnabled(1));
    // Index 2 is one past the last track. Queries outside the list answer false instead of
    // failing.
    EXPECT_FALSE(playback.IsAudioTrackEnabled(2));
    EXPECT_TRUE(playback.HasAudioTrackTarget(0));
    EXPECT_FALSE(playback.HasAudioTrackTarget(1));
    EXPECT_FALSE(playback.HasAudioTrackTarget(5));

    // Zero values and an index past the list change nothing.
    EXPECT_TRUE(playback.ConfigureAudioTrack(0, 0, 48000));
    EXPECT_TRUE(playback.ConfigureAudioTrack(0, 2, 0));
    EXPECT_TRUE(playback.ConfigureAudioTrack(7, 2, 48000));
    // The calls above returned true without creating a provider, so their result alone does not
    // show that a track is ready. Writing to the track is still refused.
    EXPECT_EQ(nullptr, playback.GetAudioTrack(0)->provider);
    EXPECT_FALSE(playback.WriteAudioSamples(0, Ramp(4).data(), 2));

    EXPECT_TRUE(playback.ConfigureAudioTrack(0, 2, 48000));
    const AVFoundationVideoPlayback::AudioTrack* track = playback.GetAudioTrack(0);
    ASSERT_NE(nullptr, track->provider);
    EXPECT_EQ(2, track->channelCount);
    // Writing zero frames to a ready track counts as success.
    EXPECT_TRUE(playback.WriteAudioSamples(0, Ramp(4).data(), 0));
    // The count is in frames: 4 stereo frames are the 8 samples of the ramp.
    EXPECT_TRUE(playback.WriteAudioSamples(0, Ramp(8).data(), 4));
    std::vector<float> out(8, -1.0f);
    // Besides checking the data, this read empties the ring, so its full capacity is free for the
    // overflow case below.
    EXPECT_EQ(8u, SampleRing::ReadFrames(track->provider->ring, out.data(), 8, 2));
    EXPECT_EQ(Ramp(8), out);

    // A full ring takes what fits and the rest is reported.
    const uint32_t capacityFrames = track->provider->ring.capacity / 8;
    const std::vector<float> many(static_cast<size_t>(capacityFrames + 10) * 2, 0.5f);
    {
        LogCapture log;
        // An overflow still returns true: 65536 frames are stored, and the 10 that do not fit are
        // dropped and counted in the warning.
        EXPECT_TRUE(playback.WriteAudioSamples(0, many.data(), capacityFrames + 10));
        EXPECT_EQ(
            1, log.CountMessages("VideoPlayback audio buffer overflow.  10 sample frames discarded.", kLogTypeWarning));
    }

    // The source goes: its tracks are refused from then on.
    DestroyGameObjectHierarchy(*go);
    EXPECT_FALSE(playback.HasAudioTrackTarget(0));
    // The track was configured and writable a moment ago, so this refusal comes from the loss of
    // its source.
    EXPECT_FALSE(playback.WriteAudioSamples(0, Ramp(4).data(), 2));
}

} // namespace video_audio_channel_tests
