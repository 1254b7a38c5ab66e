/*
 * Tests the audio kit from outside, mostly through its FMOD-style calls, and in places by calling
 * its decoder and WAV sink directly. A test typically encodes a sine, a WAV or Ogg file or a
 * sample bank in memory, makes a sound of it, plays it and mixes whole blocks of 1024 frames, then
 * checks the mix, the position, the handles or the clock. The WAV tests use libsndfile as the
 * reference and compare decoded frames or written files with its own. State kept outside the tests
 * is small: the end-callback counters, and the memory hooks that one test installs and takes out
 * again around its own kit.
 */
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/audio/KitDecoders.h"
#include "platform/audio/tests/KitTestAudio.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace audio_kit_system_tests
{
using namespace kit_test;

TEST(AudioKitResults, TextsOfTheCodesCallersTest)
{
    EXPECT_STREQ("No errors.", FMOD_ErrorString(FMOD_OK));
    EXPECT_STREQ("Error trying to allocate a channel.", FMOD_ErrorString(FMOD_ERR_CHANNEL_ALLOC));
    EXPECT_STREQ("An invalid object handle was used.", FMOD_ErrorString(FMOD_ERR_INVALID_HANDLE));
    EXPECT_STREQ("Operation could not be performed because specified sound/DSP connection is not ready.",
                 FMOD_ErrorString(FMOD_ERR_NOTREADY));
    // Codes outside the table, above or below it, share one fallback text, so a caller may pass
    // any integer and still get a printable string.
    EXPECT_STREQ("Unknown error.", FMOD_ErrorString(96));
    EXPECT_STREQ("Unknown error.", FMOD_ErrorString(-1));
    // Walks the whole range of codes, so a code added without a text, or with a stub of five
    // characters or fewer, fails here and the message shows its number.
    for (int code = 0; code < FMOD_RESULT_COUNT; ++code)
        EXPECT_GT(std::string(FMOD_ErrorString(code)).size(), 5u) << code;
    EXPECT_EQ(FMOD_ERR_UNSUPPORTED, FMOD_Debug_SetLevel(1));
}

TEST(AudioKitVoices, VoicesAboveTheRealCountGoVirtualAndAboveTheVirtualCountFail)
{
    // One voice can be heard and two can exist. The first two plays therefore succeed, and the
    // third has no slot left and must return an error.
    KitFixture kit(/*realVoices*/ 1, /*virtualVoices*/ 2);
    FMOD::Sound* loud = kit.SineSound(500.0);
    FMOD::Sound* quiet = kit.SineSound(3000.0);
    FMOD::Channel* a = kit.Play(loud, 0.5f);
    FMOD::Channel* b = kit.Play(quiet, 0.1f);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    FMOD::Channel* c = nullptr;
    EXPECT_EQ(FMOD_ERR_CHANNEL_ALLOC, kit.system->playSound(-1, loud, false, &c));
    const std::vector<float> mixed = kit.Mix(4);
    // Both flags start at the opposite of the expected answer, so a call that left its output
    // untouched would fail the checks.
    bool aVirtual = true, bVirtual = false;
    a->isVirtual(&aVirtual);
    b->isVirtual(&bVirtual);
    EXPECT_FALSE(aVirtual);
    EXPECT_TRUE(bVirtual);
    // Only the real (more audible) voice is heard; the virtual one moves on.
    const std::vector<float> left = Side(mixed, 0);
    EXPECT_NEAR(500.0, Frequency(left, 48000), 2.0);
    EXPECT_NEAR(0.5, Peak(left), 0.01);
    unsigned int position = 0;
    b->getPosition(&position, FMOD_TIMEUNIT_PCM);
    // The position counts frames of the sound, not of the mix. Four blocks are 4096 output frames
    // at 48000 Hz, which is 4096 * 44100 / 48000 = 3763.2 frames of a 44100 Hz sound. The
    // inaudible voice must have moved just as far as if it were heard.
    EXPECT_NEAR(4 * 1024 * 44100.0 / 48000.0, position, 2.0);
}

// Voices of a slot asked for by number, or the next free slot: each a voice
// of its own, counted while it plays and ended when its sound is released,
// whichever slots were taken before.
TEST(AudioKitVoices, SlotsTakenByNumberOrInTurnPlayTheirOwnVoices)
{
    struct Case
    {
        const char* what;
        std::vector<int> slots; // -1: the next free slot
    };
    const Case cases[] = {
        {"the first slots in turn", {-1, -1, -1}},
        {"the last slot by number, then in turn", {255, -1, -1}},
        {"slots by number far apart", {3, 200, 100}},
        {"one slot by number twice", {7, 7}},
    };
    for (const Case& c : cases)
    {
        // A new kit for each case starts with its slots free, so no case depends on the one
        // before. With 256 virtual voices the slot numbers run from 0 to 255, which makes 255 the
        // last valid one.
        KitFixture kit(/*realVoices*/ 8, /*virtualVoices*/ 256);
        FMOD::Sound* sound = kit.SineSound(500.0);
        FMOD::Sound* other = kit.SineSound(700.0);
        ASSERT_NE(nullptr, sound) << c.what;
        std::vector<FMOD::Channel*> voices;
        for (int slot : c.slots)
        {
            FMOD::Channel* voice = nullptr;
            ASSERT_EQ(FMOD_OK, kit.system->playSound(slot, sound, false, &voice)) << c.what;
            ASSERT_NE(nullptr, voice) << c.what;
            // Keeps distinct handles. If a second play on slot 7 gives back the handle of the
            // first, it is listed once, and the count expected below follows the list rather than
            // the number of plays.
            if (std::find(voices.begin(), voices.end(), voice) == voices.end())
                voices.push_back(voice);
        }
        FMOD::Channel* apart = nullptr;
        ASSERT_EQ(FMOD_OK, kit.system->playSound(-1, other, false, &apart)) << c.what;
        // The voice of the other sound must not reuse a handle that is still playing, even when
        // the slots taken by number lie ahead of the free-slot search.
        EXPECT_EQ(voices.end(), std::find(voices.begin(), voices.end(), apart)) << c.what;
        int playing = 0;
        kit.system->getChannelsPlaying(&playing);
        // The extra one is the voice in apart. For three plays in turn this expects 3 + 1 = 4.
        EXPECT_EQ(static_cast<int>(voices.size()) + 1, playing) << c.what;
        kit.Mix(1);
        // Releasing a sound ends the voices that play it. The count drops to 1 at once, without
        // another mix, because apart plays a different sound.
        sound->release();
        kit.system->getChannelsPlaying(&playing);
        EXPECT_EQ(1, playing) << c.what;
        bool stillPlaying = false;
        apart->isPlaying(&stillPlaying);
        EXPECT_TRUE(stillPlaying) << c.what;
    }
    KitFixture kit(8, 16);
    FMOD::Channel* voice = nullptr;
    // With 16 virtual voices the last slot is 15, so 16 is the first number out of range and is
    // refused as a parameter error, not as a lack of voices.
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, kit.system->playSound(16, kit.SineSound(500.0), false, &voice));
}

// The callback is a plain function and ignores its data pointers, so it reports through these two
// statics. A test that uses them has to reset the counter first.
static int gEnds = 0;
static FMOD::Channel* gEndedChannel = nullptr;
// Counts end events and remembers the last channel that ended. Other callback types pass through
// without being counted.
static FMOD_RESULT CountEnd(FMOD::Channel* channel, int type, void*, void*)
{
    if (type == FMOD_CHANNEL_CALLBACKTYPE_END)
    {
        ++gEnds;
        gEndedChannel = channel;
    }
    return FMOD_OK;
}

TEST(AudioKitVoices, EndCallbackComesFromUpdateAndInsideStop)
{
    KitFixture kit;
    // 100 frames at 48000 Hz are far shorter than a block of 1024, so the voice runs out within
    // the first mix.
    std::vector<float> shortClick(100, 0.25f);
    FMOD::Sound* once = kit.SoundOf(Encode(shortClick, 1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT),
                                    FMOD_SOUND_TYPE_UNKNOWN, FMOD_SOFTWARE | FMOD_LOOP_OFF);
    // The counter is reset once and then runs through the whole test: 1 after the click, 2 after
    // the empty sound, 3 after the stop.
    gEnds = 0;
    FMOD::Channel* ends = kit.Play(once);
    ends->setCallback(CountEnd);
    kit.Mix(1);
    EXPECT_EQ(1, gEnds);
    EXPECT_EQ(ends, gEndedChannel);
    bool playing = true;
    // The handle is dead once the voice has ended, yet isPlaying still writes false to its output
    // besides returning the error. A caller that ignores the result thus sees a stopped voice.
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, ends->isPlaying(&playing));
    EXPECT_FALSE(playing);

    // A sound without frames ends at the next update, looping or not.
    FMOD_CREATESOUNDEXINFO empty{};
    // The length field stays 0, so the user-made sound has a format but no frames. Looping over
    // zero frames must not keep the voice alive for ever.
    empty.numchannels = 1;
    empty.defaultfrequency = 48000;
    empty.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* nothing = nullptr;
    ASSERT_EQ(FMOD_OK, kit.system->createSound(nullptr, FMOD_OPENUSER | FMOD_LOOP_NORMAL, &empty, &nothing));
    kit.Play(nothing)->setCallback(CountEnd);
    kit.Mix(1);
    EXPECT_EQ(2, gEnds);

    FMOD::Channel* stopped = kit.Play(kit.SineSound(100.0));
    stopped->setCallback(CountEnd);
    EXPECT_EQ(FMOD_OK, stopped->stop());
    // No mix runs between stop and this check, so the callback has to be called before stop
    // returns.
    EXPECT_EQ(3, gEnds);
    EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, stopped->stop());
    kit.Mix(1);
    // The later update must not report the same end a second time.
    EXPECT_EQ(3, gEnds);
}

TEST(AudioKitClock, ManualClockMixesWholeBlocksAndDelaysStartOnTheDSPClock)
{
    KitFixture kit;
    // Starting at 1 makes sure that getDSPClock really writes both halves of the clock.
    unsigned int hi = 1, lo = 1;
    kit.system->getDSPClock(&hi, &lo);
    EXPECT_EQ(0u, hi);
    EXPECT_EQ(0u, lo);
    // Time that does not fill a block is carried over. 1500 frames give one block of 1024 and
    // leave 476; the next 600 make 1076, which gives a second block and leaves 52. Dropping the
    // rest would keep the clock at 1024 after the second update.
    kit.system->AdvanceClock(1500);
    kit.system->update();
    kit.system->getDSPClock(&hi, &lo);
    EXPECT_EQ(1024u, lo);
    kit.system->AdvanceClock(600);
    kit.system->update();
    kit.system->getDSPClock(&hi, &lo);
    EXPECT_EQ(2048u, lo);

    // A voice delayed to clock 2048 + 300 starts at that frame of the block.
    std::vector<float> dc(48000, 0.5f);
    FMOD::Channel* channel = nullptr;
    // Started paused, so the delay is in place before the voice can be mixed. An unpaused voice
    // could already sound from the start of the block.
    kit.system->playSound(-1, kit.SoundOf(Encode(dc, 1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT)), true, &channel);
    // The start time is a 64-bit clock value passed as a high and a low half. The high half is 0
    // here, and the low half is 2348.
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 2048 + 300);
    channel->setPaused(false);
    const std::vector<float> left = Side(kit.Mix(1), 0);
    // The block covers clocks 2048 to 3071, so clock 2348 is index 300. Index 299 must still be
    // exact silence, which shows that the start is accurate to the frame and not to the block.
    EXPECT_EQ(0.0f, left[299]);
    EXPECT_FLOAT_EQ(0.5f, left[300]);
    EXPECT_FLOAT_EQ(0.5f, left[1023]);
}

TEST(AudioKitSinks, WavSinkWritesTheMix)
{
    TempFolder folder;
    const std::string path = folder.path() + "/mix.wav";
    {
        // The sink is declared before the system and outlives it, since the system writes into it
        // until it is closed. The enclosing block ends the sink before the file is read back.
        KitWavFileSink sink(path);
        FMOD::System* system = nullptr;
        FMOD::System_Create(&system);
        // The sink is set before init, so the output is already chosen when the system starts.
        system->SetOutputSink(&sink);
        system->init(8, 0, nullptr);
        FMOD_CREATESOUNDEXINFO info{};
        const std::vector<uint8_t> bytes =
            Encode(Sine(1000.0, 48000, 0.5, 1.0f), 1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        // Sound data in memory comes as a bare pointer, so the byte count has to be passed in the
        // info structure.
        info.length = static_cast<unsigned int>(bytes.size());
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(FMOD_OK, system->createSound(reinterpret_cast<const char*>(bytes.data()),
                                               FMOD_OPENMEMORY | FMOD_LOOP_NORMAL, &info, &sound));
        system->playSound(-1, sound, false, nullptr);
        // The clock is not advanced by hand here. Each update writes one block to the sink, so
        // three give the 3 * 1024 frames checked below.
        for (int i = 0; i < 3; ++i)
            system->update();
        system->close();
        system->release();
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(48000, info.samplerate);
    EXPECT_EQ(2, info.channels);
    EXPECT_EQ(3 * 1024, info.frames);
    // The frame count is per channel, and the file holds two interleaved values a frame.
    std::vector<float> frames(size_t(info.frames) * 2);
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    EXPECT_NEAR(1.0, Peak(frames), 0.01);
    // No peak chunk: its wall-clock stamp would make two writes of the same
    // mix differ.
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string::npos, written.find("PEAK"));
}

TEST(AudioKitSampleBank, SubSoundsOfPcmAndEncodedPayloads)
{
    std::vector<uint8_t> pcm;
    // Writes the samples low byte first. Four values make two stereo frames: (0, 16384) and
    // (-16384, 32767), eight bytes in all.
    for (int16_t v : {int16_t(0), int16_t(16384), int16_t(-16384), int16_t(32767)})
        pcm.push_back(uint8_t(v)), pcm.push_back(uint8_t(uint16_t(v) >> 8));
    const std::vector<uint8_t> ogg = Encode(Sine(1000.0, 44100, 0.2), 1, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    // The first entry declares 2 frames of 2 channels, matching the eight PCM bytes. The second
    // declares 8820 frames, which is 0.2 s at 44100 Hz, for the Ogg payload.
    const std::vector<uint8_t> bank = WriteBank(
        {{kKitBankCodecPCM16, 2, 22050, 2, 0, 0}, {FMOD_SOUND_TYPE_OGGVORBIS, 1, 44100, 8820, 0, 0}}, {pcm, ogg});
    KitFixture kit;
    FMOD::Sound* sound = kit.SoundOf(bank, FMOD_SOUND_TYPE_SAMPLEBANK);
    ASSERT_NE(nullptr, sound);
    int count = 0;
    sound->getNumSubSounds(&count);
    ASSERT_EQ(2, count);
    FMOD::Sound* first = nullptr;
    sound->getSubSound(0, &first);
    int channels = 0, format = 0;
    float rate = 0.0f;
    unsigned int length = 0;
    first->getFormat(nullptr, &format, &channels, nullptr);
    first->getDefaults(&rate, nullptr, nullptr, nullptr);
    first->getLength(&length, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(2, channels);
    EXPECT_EQ(FMOD_SOUND_FORMAT_PCM16, format);
    EXPECT_EQ(22050.0f, rate);
    EXPECT_EQ(2u, length);
    void *p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // Locked bytes are in the sound's own format (16-bit codes here).
    ASSERT_EQ(FMOD_OK, first->lock(4, 8, &p1, &p2, &l1, &l2));
    // The sound has 8 bytes, and the lock asks for 8 from offset 4. The first part is bytes 4 to
    // 7, the second frame, and the remaining 4 bytes come from the start of the sound, the first
    // frame.
    EXPECT_EQ(4u, l1);
    EXPECT_EQ(4u, l2); // wraps to the start
    EXPECT_EQ(-16384, static_cast<int16_t*>(p1)[0]);
    EXPECT_EQ(32767, static_cast<int16_t*>(p1)[1]);
    EXPECT_EQ(0, static_cast<int16_t*>(p2)[0]);
    // Both parts go back with the pointers and lengths that lock gave.
    EXPECT_EQ(FMOD_OK, first->unlock(p1, p2, l1, l2));
    FMOD::Sound* second = nullptr;
    sound->getSubSound(1, &second);
    second->getLength(&length, FMOD_TIMEUNIT_PCM);
    // The encoded entry is not held to the exact frame count of its table; the check allows 2048
    // frames either way.
    EXPECT_NEAR(8820.0, length, 2048.0);
}

TEST(AudioKitSampleBank, EntriesWithoutFramesOpenAsEmptySubSounds)
{
    // A bank may hold empty PCM or float entries (zero frames, zero bytes)
    // next to real ones; they open, report no length and play silence.
    const std::vector<uint8_t> pcm(8, 0);
    // The third entry is a real one, 4 mono frames of 16 bits in 8 bytes. It shows that empty
    // entries in front of it do not make the bank unreadable.
    const std::vector<uint8_t> bank = WriteBank({{kKitBankCodecFloat, 1, 44100, 0, 0, 0},
                                                 {kKitBankCodecPCM16, 2, 22050, 0, 0, 0},
                                                 {kKitBankCodecPCM16, 1, 44100, 4, 0, 0}},
                                                {{}, {}, pcm});
    KitFixture kit;
    FMOD::Sound* sound = kit.SoundOf(bank, FMOD_SOUND_TYPE_SAMPLEBANK);
    ASSERT_NE(nullptr, sound);
    int count = 0;
    sound->getNumSubSounds(&count);
    ASSERT_EQ(3, count);
    for (int i = 0; i < 2; ++i)
    {
        FMOD::Sound* empty = nullptr;
        sound->getSubSound(i, &empty);
        ASSERT_NE(nullptr, empty) << i;
        // Starts at 1, so a length of 0 has to be written by the call.
        unsigned int length = 1;
        empty->getLength(&length, FMOD_TIMEUNIT_PCM);
        EXPECT_EQ(0u, length) << i;
        kit.Play(empty);
        for (float sample : kit.Mix(2))
            EXPECT_EQ(0.0f, sample) << i;
    }
}

// Checks that a bank whose table contradicts itself or its data gives no sound at all, rather than
// a sound that would read outside the bank. The end of the test does the same for cut or
// meaningless encoded data.
TEST(AudioKitSampleBank, DamagedTablesAreRefused)
{
    const std::vector<uint8_t> pcm(8, 0);
    struct Case
    {
        const char* what;
        KitBankEntry entry;
        // When false, the bank is written without a payload, and the case relies on the offset and
        // size in its own entry.
        bool keepPayload;
    };
    // In the first case 5 mono frames of 16 bits need 10 bytes while the payload has 8. The offset
    // 0xfffffff0 comes with no frames and no bytes, so an empty entry is not excused from the
    // range check; adding to such an offset in 32 bits could also wrap round to a small number.
    const Case cases[] = {
        {"frames disagree with size", {kKitBankCodecPCM16, 1, 44100, 5, 0, 0}, true},
        {"data past the end", {kKitBankCodecPCM16, 1, 44100, 4, 12, 4000}, false},
        {"offset past the end", {kKitBankCodecPCM16, 1, 44100, 0, 0xfffffff0u, 0}, false},
        {"no channels", {kKitBankCodecPCM16, 0, 44100, 4, 0, 0}, true},
        {"rate too high", {kKitBankCodecPCM16, 1, 1000000, 4, 0, 0}, true},
        {"unknown codec", {99, 1, 44100, 4, 0, 0}, true},
    };
    KitFixture kit;
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bank = WriteBank({c.entry}, c.keepPayload ? std::vector<std::vector<uint8_t>>{pcm}
                                                                             : std::vector<std::vector<uint8_t>>{});
        EXPECT_EQ(nullptr, kit.SoundOf(bank, FMOD_SOUND_TYPE_SAMPLEBANK)) << c.what;
    }
    std::vector<uint8_t> huge = WriteBank({{kKitBankCodecPCM16, 1, 44100, 4, 0, 0}}, {pcm});
    huge[8] = 0xff, huge[9] = 0xff; // count far beyond the table
    EXPECT_EQ(nullptr, kit.SoundOf(huge, FMOD_SOUND_TYPE_SAMPLEBANK));
    std::vector<uint8_t> truncated = Encode(Sine(1000.0, 44100, 0.2), 1, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    // 40 bytes end inside the first Ogg page, so the decoder does not even get a complete Vorbis
    // header.
    truncated.resize(40);
    EXPECT_EQ(nullptr, kit.SoundOf(truncated));
    EXPECT_EQ(nullptr, kit.SoundOf(std::vector<uint8_t>(64, 0x55), FMOD_SOUND_TYPE_WAV));
}

// A WAV file cut in its data and an Ogg file cut in its stream play the part
// that is there, and the kit says that the file is short, naming it; a whole
// file and a WAV cut in another chunk's padding say nothing.
TEST(AudioKitDecoding, AFileCutInItsSoundDataPlaysWhatIsThereAndSaysItIsShort)
{
    KitFixture kit;
    TempFolder folder;
    const std::vector<uint8_t> wav = Encode(Sine(1000.0, 44100, 0.1), 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::vector<uint8_t> ogg = Encode(Sine(1000.0, 44100, 5.0), 1, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    FMOD::Sound* whole = kit.SoundOf(ogg);
    ASSERT_NE(nullptr, whole);
    // The uncut file gives the frame count that the cut ones are measured against, taken from the
    // kit itself because a lossy stream need not give back the exact input length.
    const unsigned int oggFrames = whole->Frames();
    whole->release();
    struct Case
    {
        const std::vector<uint8_t>* file;
        const char* extension;
        size_t cut;       // bytes removed from the end
        const char* said; // what the file ends before, or null
    };
    const char* kWavShort = "the length its header declares";
    const char* kOggShort = "the end of its stream";
    // Cutting 1000 bytes from the WAV removes 500 frames. Cutting all but 60 bytes leaves the
    // 44-byte header and 16 bytes of data, which is 8 frames. One byte off the Ogg is enough to
    // break its last page, so some frames are lost even then.
    for (const Case& c : {Case{&wav, "wav", 0, nullptr}, Case{&wav, "wav", 1000, kWavShort},
                          Case{&wav, "wav", wav.size() - 60, kWavShort}, Case{&ogg, "ogg", 0, nullptr},
                          Case{&ogg, "ogg", 1, kOggShort}, Case{&ogg, "ogg", ogg.size() / 4, kOggShort}})
    {
        const std::string path = folder.path() + "/cut" + std::to_string(c.cut) + "." + c.extension;
        SCOPED_TRACE(path);
        {
            // The stream lives in its own block, so the file is flushed and closed before the kit
            // opens it.
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.file->data()), std::streamsize(c.file->size() - c.cut));
        }
        testing::internal::CaptureStderr();
        FMOD::Sound* sound = nullptr;
        const FMOD_RESULT result = kit.system->createSound(path.c_str(), FMOD_SOFTWARE, nullptr, &sound);
        // The capture is ended before any assertion, because an ASSERT that left the test earlier
        // would leave stderr redirected.
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(FMOD_OK, result);
        ASSERT_NE(nullptr, sound);
        // 16-bit mono WAV: two bytes a frame, the header's 44 bytes before
        // them. A cut Ogg keeps what its whole pages hold.
        if (c.file == &wav)
            EXPECT_EQ(static_cast<unsigned int>((c.file->size() - c.cut - 44) / 2), sound->Frames());
        else if (c.cut == 0)
            EXPECT_EQ(oggFrames, sound->Frames());
        else
        {
            EXPECT_GT(sound->Frames(), 0u);
            EXPECT_LT(sound->Frames(), oggFrames);
        }
        const std::string line = "the sound data of " + path + " ends before ";
        // Checks both directions: the message must appear for a cut file and must be absent for a
        // whole one.
        EXPECT_EQ(c.said != nullptr, said.find(line) != std::string::npos) << said;
        if (c.said != nullptr)
        {
            EXPECT_NE(std::string::npos, said.find(line + c.said + "; the part that is there plays")) << said;
        }
        sound->release();
    }
}

// What the process holds through operator new (the engine's label of it).
size_t BytesHeldThroughNew()
{
    return GetMemorySystem().GetAllocator(kMemNewDelete)->GetAllocatedMemorySize();
}

// The highest amount seen at any sample memory request since the last reset, not the latest one.
size_t gHeldAtSampleMemory = 0;

// Allocation hook for the kit. It takes the reading before it allocates, and it allocates with
// malloc, so the requested block itself is not part of the amount noted.
void* NoteHeldAtSampleMemory(unsigned int size, unsigned int type, const char*)
{
    if (type & FMOD_MEMORY_SAMPLEDATA)
        gHeldAtSampleMemory = std::max(gHeldAtSampleMemory, BytesHeldThroughNew());
    return std::malloc(size);
}

// Counterpart of the hook above. Its blocks come from malloc and must go back through free.
void FreeNoted(void* block, unsigned int, const char*)
{
    std::free(block);
}

// A WAV file's frames are decoded straight into the sample memory the sound
// keeps: when that memory is taken, no other copy of the frames is held
// (the file's bytes are the caller's), and the sound plays the file's frames
// with its silent spare frame after them.
TEST(AudioKitDecoding, AWavFileDecodesIntoTheSoundsOwnSampleMemory)
{
    const std::vector<float> frames = Sine(440.0, 44100, 2.0, 0.5f);
    const std::vector<uint8_t> wav = Encode(frames, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // The hooks go in before the kit exists and are removed after the inner block has destroyed
    // it, so a block is freed by the same pair of functions that allocated it.
    ASSERT_EQ(FMOD_OK,
              FMOD_Memory_Initialize(nullptr, 0, &NoteHeldAtSampleMemory, nullptr, &FreeNoted, FMOD_MEMORY_ALL));
    {
        KitFixture kit;
        // Reset after the kit is set up, so sample memory taken during setup does not count
        // towards this sound.
        gHeldAtSampleMemory = 0;
        const size_t before = BytesHeldThroughNew();
        FMOD::Sound* sound = kit.SoundOf(wav, FMOD_SOUND_TYPE_WAV);
        ASSERT_NE(nullptr, sound);
        const size_t frameBytes = frames.size() * sizeof(float);
        // Proves that the hook ran for sample data. Without this check the limit below would also
        // pass if nothing had been measured.
        ASSERT_GT(gHeldAtSampleMemory, 0u);
        // The min keeps the unsigned subtraction from wrapping when less is held than before. The
        // 88200 frames take 352800 bytes, so the limit is 88200 bytes, and a second copy of the
        // frames would exceed it about four times.
        EXPECT_LT(gHeldAtSampleMemory - std::min(before, gHeldAtSampleMemory), frameBytes / 4);
        ASSERT_EQ(frames.size(), sound->Frames());
        const float* data = sound->Data();
        EXPECT_EQ(0, std::memcmp(frames.data(), data, frameBytes));
        EXPECT_EQ(0.0f, data[frames.size()]);
        sound->release();
    }
    FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL);
}

TEST(AudioKitDecoding, SuggestedTypeMustMatchTheData)
{
    KitFixture kit;
    const std::vector<uint8_t> wav = Encode(Sine(1000.0, 44100, 0.1), 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // A wrong suggestion is an error. The kit does not fall back to detecting the real type.
    EXPECT_EQ(nullptr, kit.SoundOf(wav, FMOD_SOUND_TYPE_OGGVORBIS));
    FMOD::Sound* sound = kit.SoundOf(wav, FMOD_SOUND_TYPE_WAV);
    ASSERT_NE(nullptr, sound);
    int type = 0, bits = 0;
    sound->getFormat(&type, nullptr, nullptr, &bits);
    EXPECT_EQ(FMOD_SOUND_TYPE_WAV, type);
    // The bit count describes the file, although the sound keeps its frames as floats.
    EXPECT_EQ(16, bits);
}

// ADTS frames (AAC LC, 44100 Hz, one channel) around a raw block; the frame
// length in the header covers header and block.
std::vector<uint8_t> AdtsFrames(int count)
{
    const uint8_t block[] = {0x01, 0x40, 0x20, 0x07}; // a silent single channel element
    // The 7 header bytes and the 4 block bytes make 11, the number that goes into the header.
    const size_t length = 7 + sizeof(block);
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i)
    {
        // The length is spread over three bytes: its top bits, the middle eight and the low three.
        // For 11 that gives 11 >> 11 = 0, 11 >> 3 = 1 and (11 & 7) << 5 = 0x60, which becomes 0x7F
        // with the low bits set.
        const uint8_t header[7] = {0xFF,
                                   0xF1,
                                   uint8_t(1 << 6 | 4 << 2),
                                   uint8_t(1 << 6 | length >> 11),
                                   uint8_t(length >> 3),
                                   uint8_t((length & 7) << 5 | 0x1F),
                                   0xFC};
        out.insert(out.end(), header, header + 7);
        out.insert(out.end(), block, block + sizeof(block));
    }
    return out;
}

// An ADTS stream is found by its sync word and decoded through the system
// library, 1024 frames a block; a stream cut inside its first header is
// refused.
TEST(AudioKitDecoding, AdtsStreamsDecodeTheirBlocks)
{
    KitFixture kit;
    const std::vector<uint8_t> stream = AdtsFrames(20);
    ASSERT_EQ(FMOD_SOUND_TYPE_AAC, KitDetectSoundType(stream.data(), stream.size()));
    FMOD::Sound* sound = kit.SoundOf(stream);
    ASSERT_NE(nullptr, sound);
    int type = 0, channels = 0;
    float rate = 0.0f;
    unsigned int frames = 0;
    sound->getFormat(&type, nullptr, &channels, nullptr);
    sound->getDefaults(&rate, nullptr, nullptr, nullptr);
    sound->getLength(&frames, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(FMOD_SOUND_TYPE_AAC, type);
    EXPECT_EQ(44100.0f, rate);
    // The stream is mono, but the check accepts a decoder that hands out more channels.
    EXPECT_GE(channels, 1);
    EXPECT_EQ(0u, frames % 1024u);
    // A decoder may hold back one of the twenty blocks, so 19 or 20 whole blocks are accepted.
    EXPECT_GE(frames, 19u * 1024u);
    EXPECT_LE(frames, 20u * 1024u);
    sound->release();

    // Five bytes are less than the 7-byte header, so the frame length cannot be read in full.
    const std::vector<uint8_t> cut(stream.begin(), stream.begin() + 5);
    EXPECT_EQ(nullptr, kit.SoundOf(cut, FMOD_SOUND_TYPE_AAC));
}
} // namespace audio_kit_system_tests

namespace audio_kit_system_tests
{
TEST(AudioKitDecoding, TrackerModulesRenderAsStereoAtTheOutputRate)
{
    KitFixture kit;
    const std::vector<uint8_t> mod = kit_test::WriteTinyModule();
    EXPECT_EQ(FMOD_SOUND_TYPE_MOD, KitDetectSoundType(mod.data(), mod.size()));
    // No type is suggested here, so the module has to be recognised from its data.
    FMOD::Sound* sound = kit.SoundOf(mod);
    ASSERT_NE(nullptr, sound);
    int channels = 0;
    float rate = 0.0f;
    unsigned int frames = 0;
    sound->getFormat(nullptr, nullptr, &channels, nullptr);
    sound->getDefaults(&rate, nullptr, nullptr, nullptr);
    sound->getLength(&frames, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(2, channels);
    EXPECT_EQ(48000.0f, rate);
    EXPECT_GT(frames, 48000u); // 64 rows at the default speed: several seconds
    kit.Play(sound, 1.0f);
    // Checks that the rendering is audible within the first eight blocks, not just that it has a
    // length.
    EXPECT_GT(Peak(kit.Mix(8)), 0.01f);
}
} // namespace audio_kit_system_tests

namespace audio_kit_system_tests
{
using namespace kit_test;

namespace
{
// What libsndfile itself reads from a file in memory: the reference the
// kit's own WAV reading must match frame for frame.
struct SndfileRead
{
    std::vector<float> frames;
    int channels = 0;
    int rate = 0;
    int subformat = 0;
};

// Returns an empty result with 0 channels when libsndfile refuses the file. Callers use this to
// tell a refused file from one that opened but has no frames.
SndfileRead ReadWithSndfile(const std::vector<uint8_t>& bytes)
{
    MemoryFile file;
    file.bytes = bytes;
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SndfileRead read;
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (sf == nullptr)
        return read;
    read.frames.resize(size_t(info.frames) * size_t(info.channels));
    // Shrinks the buffer to the frames actually read, which can be fewer than the header promised.
    // Otherwise the tail would be zeros that libsndfile never delivered.
    read.frames.resize(size_t(sf_readf_float(sf, read.frames.data(), info.frames)) * size_t(info.channels));
    read.channels = info.channels;
    read.rate = info.samplerate;
    read.subformat = info.format & SF_FORMAT_SUBMASK;
    sf_close(sf);
    return read;
}

// A chunk of odd length (with its pad byte) put between the format and the
// data chunks of a 44-byte-header file.
std::vector<uint8_t> WithOddChunkBeforeData(std::vector<uint8_t> wav)
{
    // The chunk declares 3 bytes, but chunks are aligned to two, so a pad byte follows that the
    // length does not count. A reader that skips exactly 3 bytes lands one byte early and misses
    // the data chunk.
    const uint8_t chunk[] = {'j', 'u', 'n', 'k', 3, 0, 0, 0, 1, 2, 3, 0};
    // Offset 36 is the end of the 12-byte RIFF header and the 24-byte format chunk. This holds
    // only for files with the plain 44-byte header, so the caller has to check that first.
    wav.insert(wav.begin() + 36, std::begin(chunk), std::end(chunk));
    // The RIFF length counts everything after its own 8 bytes, so it must grow with the inserted
    // chunk. It is stored low byte first.
    const uint32_t riff = uint32_t(wav.size() - 8);
    for (int i = 0; i < 4; ++i)
        wav[4 + i] = uint8_t(riff >> (8 * i));
    return wav;
}
} // namespace

// Every WAV encoding decodes to the frames libsndfile reads from it, bit for
// bit, with the sample format it reports: the plain ones the kit reads
// itself (integers of 8 to 32 bits, 32-bit float, with other chunks before
// the data) and those it leaves to libsndfile (extensible headers, ADPCM,
// 64-bit float).
TEST(AudioKitDecoding, WavFilesDecodeAsLibsndfileReadsThem)
{
    std::vector<float> stereo = Sine(1000.0, 22050, 0.05, 0.9f);
    const std::vector<float> right = Sine(250.0, 22050, 0.05, -1.0f);
    stereo.resize(right.size() * 2);
    // Interleaves in place, from the back. The left samples fill the first half, and frame i is
    // written to 2i and 2i + 1, which are never below i, so no left sample is overwritten before
    // it is read. Going forward, frame 1 would destroy the left samples 2 and 3.
    for (size_t i = right.size(); i-- > 0;)
    {
        stereo[2 * i + 1] = right[i];
        stereo[2 * i] = stereo[i];
    }
    // Full scale both ways, and past it, where the integer encodings clip.
    const std::vector<float> mono = {0.0f, 1.0f, -1.0f, 0.5f, -0.25f, 1.5f, -2.0f, 1e-6f, 0.999f};
    struct Case
    {
        const char* name;
        int format;
        int kitFormat;
        int bits;
    };
    // Double and ADPCM files report as 32-bit float, the format they are decoded to, while the
    // integer encodings keep the format and width of the file.
    const Case cases[] = {
        {"8-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, FMOD_SOUND_FORMAT_PCM8, 8},
        {"16-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_16, FMOD_SOUND_FORMAT_PCM16, 16},
        {"24-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_24, FMOD_SOUND_FORMAT_PCM24, 24},
        {"32-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_32, FMOD_SOUND_FORMAT_PCM32, 32},
        {"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, FMOD_SOUND_FORMAT_PCMFLOAT, 32},
        {"extensible 16-bit", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, FMOD_SOUND_FORMAT_PCM16, 16},
        {"double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, FMOD_SOUND_FORMAT_PCMFLOAT, 32},
        {"IMA ADPCM", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, FMOD_SOUND_FORMAT_PCMFLOAT, 32},
    };
    for (const Case& c : cases)
        for (int channels : {1, 2})
            for (bool oddChunk : {false, true})
            {
                SCOPED_TRACE(std::string(c.name) + (channels == 1 ? " mono" : " stereo") +
                             (oddChunk ? ", odd chunk before the data" : ""));
                std::vector<uint8_t> wav = Encode(channels == 1 ? mono : stereo, channels, 22050, c.format);
                ASSERT_FALSE(wav.empty());
                // True when the data chunk starts right after a 24-byte format chunk. Encodings
                // with a longer header or extra chunks skip the odd-chunk variant, since inserting
                // at byte 36 would split one of their chunks.
                const bool plainHeader = wav.size() > 44 && std::memcmp(wav.data() + 36, "data", 4) == 0;
                if (oddChunk && !plainHeader)
                    continue;
                if (oddChunk)
                    wav = WithOddChunkBeforeData(wav);
                const SndfileRead reference = ReadWithSndfile(wav);
                ASSERT_FALSE(reference.frames.empty());
                KitDecodedAudio out;
                ASSERT_EQ(FMOD_OK, KitDecode(FMOD_SOUND_TYPE_WAV, wav.data(), wav.size(), out));
                EXPECT_EQ(reference.channels, out.channels);
                EXPECT_EQ(22050, out.sampleRate);
                EXPECT_EQ(c.kitFormat, out.format);
                EXPECT_EQ(c.bits, out.bits);
                EXPECT_FALSE(out.dataIsShort);
                // The reference holds single values and the kit counts frames, hence the division
                // by the channels.
                ASSERT_EQ(reference.frames.size() / size_t(channels), size_t(out.frameCount));
                ASSERT_NE(nullptr, out.sampleData.Get());
                EXPECT_EQ(0, std::memcmp(reference.frames.data(), out.sampleData.Get(),
                                         reference.frames.size() * sizeof(float)));
            }
}

// Lengths that disagree with the file decode as libsndfile decodes them.
TEST(AudioKitDecoding, WavLengthsOtherThanTheFilesDecodeAsLibsndfileReadsThem)
{
    // 80 values in two channels are 40 frames, or 160 bytes of data after the 44-byte header.
    const std::vector<uint8_t> wav = Encode(Sine(500.0, 8000, 0.01), 2, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_GT(wav.size(), 44u);
    ASSERT_EQ(0, std::memcmp(wav.data() + 36, "data", 4));
    const uint32_t riff = uint32_t(wav.size() - 8), data = uint32_t(wav.size() - 44);
    struct Case
    {
        const char* name;
        size_t at;
        uint32_t value;
    };
    // Offset 4 is the RIFF length and offset 40 the length of the data chunk. Half the data is 80
    // bytes, or 20 frames, and 159 bytes end in the middle of the last frame.
    const Case cases[] = {
        {"RIFF length short of the file", 4, riff - 40},
        {"RIFF length past the file", 4, riff + 40},
        {"empty data chunk", 40, 0},
        {"data chunk of part of the bytes", 40, data / 2},
        {"data chunk of an odd length", 40, data - 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> changed = wav;
        for (int i = 0; i < 4; ++i)
            changed[c.at + size_t(i)] = uint8_t(c.value >> (8 * i));
        const SndfileRead reference = ReadWithSndfile(changed);
        KitDecodedAudio out;
        const FMOD_RESULT result = KitDecode(FMOD_SOUND_TYPE_WAV, changed.data(), changed.size(), out);
        // Compares acceptance by the channel count and not by the frames, because a file with an
        // empty data chunk can open properly and have none.
        ASSERT_EQ(reference.channels != 0, result == FMOD_OK) << FMOD_ErrorString(result);
        if (result != FMOD_OK)
            continue;
        ASSERT_EQ(reference.frames.size() / 2, size_t(out.frameCount));
        // With no frames there is nothing to compare, and the kit is not required to have sample
        // memory.
        if (!reference.frames.empty())
        {
            ASSERT_NE(nullptr, out.sampleData.Get());
            EXPECT_EQ(
                0, std::memcmp(reference.frames.data(), out.sampleData.Get(), reference.frames.size() * sizeof(float)));
        }
    }
}

// Damaged headers: what libsndfile refuses is refused, and so is what is
// past the kit's own limits; a header the kit does not read itself still
// reaches libsndfile.
TEST(AudioKitDecoding, DamagedWavHeadersAreRefused)
{
    const std::vector<uint8_t> wav = Encode(Sine(500.0, 8000, 0.01), 1, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_GT(wav.size(), 44u);
    struct Case
    {
        const char* name;
        size_t at;
        std::vector<uint8_t> bytes;
        // True when libsndfile reads the file but the kit has to refuse it.
        bool pastKitLimits;
    };
    // The offsets point into the plain header: 16 is the length of the format chunk, 20 the
    // encoding, 22 the channels and 24 the rate. The second case of nine channels also sets the
    // frame size to 18 bytes, 9 * 2, so it is refused for its channel count and not for a frame
    // size that does not fit. The rate past the limit is 192001.
    const Case cases[] = {
        {"no channels", 22, {0, 0}, false},
        {"nine channels", 22, {9, 0}, true},
        {"nine channels in whole frames", 22, {9, 0, 0x40, 0x1f, 0, 0, 0x80, 0x8c, 0x02, 0, 18, 0}, true},
        {"no sample rate", 24, {0, 0, 0, 0}, false},
        {"a rate past the kit's", 24, {0x01, 0xee, 0x02, 0}, true},
        {"format chunk longer than the file", 16, {0xff, 0xff, 0xff, 0x7f}, false},
        {"unknown encoding", 20, {0x34, 0x12}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = wav;
        std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + std::ptrdiff_t(c.at));
        const bool sndfileReads = !ReadWithSndfile(damaged).frames.empty();
        KitDecodedAudio out;
        const FMOD_RESULT result = KitDecode(FMOD_SOUND_TYPE_WAV, damaged.data(), damaged.size(), out);
        // The kit must succeed exactly when libsndfile gets frames and the case is within the
        // kit's limits, so being too strict fails as well as being too lax.
        EXPECT_EQ(sndfileReads && !c.pastKitLimits, result == FMOD_OK) << FMOD_ErrorString(result);
        if (c.pastKitLimits)
        {
            // Makes sure that the refusal comes from the kit's own limit, since libsndfile does
            // read this file.
            EXPECT_TRUE(sndfileReads);
        }
    }
}

// The WAV sink writes the same bytes libsndfile writes for the same frames
// (32-bit float, no peak chunk), whatever the blocks it is given.
TEST(AudioKitSinks, WavSinkWritesTheBytesLibsndfileWrites)
{
    TempFolder folder;
    for (int channels : {1, 2, 3, 8})
        for (int rate : {8000, 48000})
        {
            SCOPED_TRACE(std::to_string(channels) + " channels at " + std::to_string(rate));
            // The amplitude of 1.2 goes past full scale, so a sink that clipped its floats would
            // write different bytes.
            std::vector<float> frames = Sine(300.0, rate, 0.03, 1.2f);
            // Drops values at the end that do not fill a whole frame.
            frames.resize(frames.size() / size_t(channels) * size_t(channels));
            const std::string ours = folder.path() + "/ours.wav", theirs = folder.path() + "/theirs.wav";
            {
                // The block ends the sink, so its file is complete before it is read for the
                // comparison.
                KitWavFileSink sink(ours);
                ASSERT_TRUE(sink.Open(rate, channels));
                const unsigned int total = unsigned(frames.size()) / unsigned(channels);
                // The blocks grow as 1, 4, 13, 40, 121 and so on, and the last is cut to what
                // remains. For 240 mono frames the first five cover 179, and the sixth would be
                // 364 but is cut to 61. The position advances by the old block size before the
                // size grows.
                for (unsigned int at = 0, block = 1; at < total; at += block, block = block * 3 + 1)
                    sink.Write(frames.data() + size_t(at) * size_t(channels), std::min(block, total - at), channels);
            }
            SF_INFO info{};
            info.samplerate = rate;
            info.channels = channels;
            info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
            SNDFILE* sf = sf_open(theirs.c_str(), SFM_WRITE, &info);
            ASSERT_NE(nullptr, sf);
            // Has to come before the first frames are written, while the header can still change.
            // libsndfile adds a peak chunk to float files by default.
            sf_command(sf, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
            sf_writef_float(sf, frames.data(), sf_count_t(frames.size() / size_t(channels)));
            sf_close(sf);
            std::ifstream a(ours, std::ios::binary), b(theirs, std::ios::binary);
            const std::string written((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
            const std::string expected((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
            EXPECT_EQ(expected.size(), written.size());
            // Compared as a plain truth value, so a failure does not print two binary files.
            EXPECT_TRUE(expected == written);
        }
    // A sink that cannot make its file says so and writes nothing.
    KitWavFileSink nowhere(folder.path() + "/no such folder/mix.wav");
    EXPECT_FALSE(nowhere.Open(48000, 2));
    // After a failed Open, both Write and Close must still be harmless calls.
    nowhere.Write(nullptr, 0, 2);
    nowhere.Close();
}
} // namespace audio_kit_system_tests
