/*
 * Tests microphone recording in the audio manager against simulated record drivers. Each test
 * loads a manager and, where it needs devices, gives the kit system a list of drivers; device
 * indices are positions in that list. StartRecord answers the id of a new clip, or an empty id
 * when it refuses, and EndRecord stops the device. The failure tests compare object and sound
 * counts from before and after, so a refused recording must leave nothing behind.
 */
#include <gtest/gtest.h>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "tests/support/LogCapture.h"

namespace microphone_tests
{
using audio_test::AudioWorld;

// Only the first GUID byte is set, which is enough to tell drivers apart when one is chosen by
// GUID. Drivers left at the default 0 share the same value there.
static KitRecordDriver Driver(const char* name, int caps, UInt8 guidByte = 0)
{
    KitRecordDriver driver;
    driver.name = name;
    driver.caps = caps;
    driver.guid.data[0] = guidByte;
    return driver;
}

// With an empty driver list a name lookup gives -1. Once there are drivers, an unknown name gives
// a usable index instead, as the next test shows.
TEST_F(AudioWorld, WithoutRecordDriversThereAreNoDevicesAndNothingRecords)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(0u, manager->GetRecordDevices().size());
    EXPECT_EQ(-1, manager->GetMicrophoneDeviceID(core::string("Built-in Microphone")));
    EXPECT_FALSE(manager->IsRecording(0));
    EXPECT_EQ(0u, manager->GetRecordPosition(0));
}

// The suffix counts earlier devices of the same name, not positions: the X at index 3 is the third
// X and becomes "X 2", while the first keeps its plain name.
TEST_F(AudioWorld, EqualDriverNamesAreNumberedAndUnknownNamesUseTheChosenDriver)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    manager->GetFMODSystem()->SetRecordDrivers(
        {Driver("X", 0x10, 1), Driver("X", 0x10, 2), Driver("Y", 0x10, 3), Driver("X", 0x10, 4)});
    const dynamic_array<core::string> devices = manager->GetRecordDevices();
    ASSERT_EQ(4u, devices.size());
    EXPECT_EQ(core::string("X"), devices[0]);
    EXPECT_EQ(core::string("X 1"), devices[1]);
    EXPECT_EQ(core::string("Y"), devices[2]);
    EXPECT_EQ(core::string("X 2"), devices[3]);
    EXPECT_EQ(3, manager->GetMicrophoneDeviceID(core::string("X 2")));
    // No driver has been chosen yet, so the unknown name falls back to index 0. After GUID byte 3
    // is chosen, the same lookup gives index 2, the driver created with that byte.
    EXPECT_EQ(0, manager->GetMicrophoneDeviceID(core::string("Z")));
    FMOD_GUID chosen{};
    chosen.data[0] = 3;
    manager->SetRecordDriverGUID(&chosen);
    EXPECT_EQ(2, manager->GetMicrophoneDeviceID(core::string("Z")));
    // Chosen through the audio module, as the platform does; none chosen
    // falls back to the first.
    AudioModule module;
    IAudio& audio = module;
    // The remaining 15 bytes are zero, so this equals the GUID of the driver made with byte 4, at
    // index 3.
    unsigned char fourth[16] = {4};
    audio.SetRecordDevice(fourth);
    EXPECT_EQ(3, manager->GetMicrophoneDeviceID(core::string("Z")));
    audio.SetRecordDevice(nullptr);
    EXPECT_EQ(0, manager->GetMicrophoneDeviceID(core::string("Z")));
}

// The driver's caps decide the sample format of the clip: 0x08 gives 8 bits, 0x80 gives 32, and a
// driver with no caps gets 16.
TEST_F(AudioWorld, RecordingFillsANewClipInTheDriversSampleFormat)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    manager->GetFMODSystem()->SetRecordDrivers({Driver("Mic", 0x08), Driver("Plain", 0), Driver("Float", 0x80)});
    const struct
    {
        int index, bits;
    } cases[] = {{0, 8}, {1, 16}, {2, 32}};
    for (const auto& c : cases)
    {
        const InstanceID id = manager->StartRecord(c.index, true, 2, 8000);
        AudioClip* clip = dynamic_cast<AudioClip*>(FindObjectFromInstanceID(id));
        ASSERT_NE(nullptr, clip) << c.index;
        EXPECT_STREQ("Microphone", clip->GetName());
        ASSERT_TRUE(clip->GetSoundHandle().IsValid());
        EXPECT_EQ(SoundHandleAPI::kLoadStateLoaded, clip->GetSoundHandle()->GetLoadState());
        // 2 seconds at 8000 Hz make 16000. The length is in samples, so it is the same for all
        // three bit depths.
        EXPECT_EQ(16000u, clip->GetSoundHandle()->GetLengthPCM());
        int bits = 0;
        clip->GetSoundHandle()->GetFMODSound()->getFormat(nullptr, nullptr, nullptr, &bits);
        EXPECT_EQ(c.bits, bits) << c.index;
        EXPECT_TRUE(manager->IsRecording(c.index));
        EXPECT_TRUE(manager->EndRecord(c.index));
        EXPECT_FALSE(manager->IsRecording(c.index));
    }
}

// A device that is busy or fails to open refuses to start: the recording's
// sound and clip are taken back, the failure is said once, and the device
// records once it starts again.
TEST_F(AudioWorld, ADriverThatFailsToStartLeavesNoClipOrSoundBehind)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    KitRecordDriver busy = Driver("Mic", 0x10);
    busy.startResult = FMOD_ERR_RECORD;
    manager->GetFMODSystem()->SetRecordDrivers({busy});
    // The counts are taken once the manager and its kit are up, so a difference later can come
    // only from the failed start.
    const size_t objectsBefore = GetInstanceIDMap()->size();
    SoundManager* sounds = GetSoundManager();
    ASSERT_NE(nullptr, sounds);
    const int liveBefore = sounds->GetLiveCount(), loadingBefore = sounds->GetLoadingCount();
    const size_t kitSoundsBefore = manager->GetFMODSystem()->SoundCount();
    {
        LogCapture log;
        EXPECT_EQ(InstanceID(), manager->StartRecord(0, false, 1, 8000));
        EXPECT_EQ(
            1, log.CountMessages("Starting Microphone failed. result=67 (The recording device could not be started.)",
                                 kLogTypeError));
    }
    EXPECT_FALSE(manager->IsRecording(0));
    EXPECT_EQ(objectsBefore, GetInstanceIDMap()->size());
    // Disposed sounds are let go in the flush, so the live, loading and kit counts can be compared
    // only after it.
    sounds->FlushDisposedSounds();
    EXPECT_EQ(liveBefore, sounds->GetLiveCount());
    EXPECT_EQ(loadingBefore, sounds->GetLoadingCount());
    EXPECT_EQ(kitSoundsBefore, manager->GetFMODSystem()->SoundCount());

    // Replaces the busy driver with one that starts, which shows that the failed attempt does not
    // block index 0.
    manager->GetFMODSystem()->SetRecordDrivers({Driver("Mic", 0x10)});
    const InstanceID id = manager->StartRecord(0, false, 1, 8000);
    EXPECT_NE(nullptr, dynamic_cast<AudioClip*>(FindObjectFromInstanceID(id)));
    EXPECT_TRUE(manager->IsRecording(0));
    EXPECT_TRUE(manager->EndRecord(0));
}

// Zero length, zero frequency and sizes too large to hold are each refused with one error, an
// empty id and no object left over.
TEST_F(AudioWorld, RecordingsScriptsCannotSizeAreRefused)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    manager->GetFMODSystem()->SetRecordDrivers({Driver("Mic", 0x10)});
    const size_t objectsBefore = GetInstanceIDMap()->size();
    // The last case is just past the limit: 50000 s * 48000 Hz * 2 bytes is 4,800,000,000, above
    // the 32-bit maximum of 4,294,967,295. Cut to 32 bits it would become 505,032,704, which looks
    // like a valid size, so the length has to be worked out in a wider type.
    const struct
    {
        int seconds, frequency;
        const char* message;
    } cases[] = {
        {0, 44100, "Length of the recording must be greater than zero (0)"},
        {1, 0, "Frequency must be greater than zero (0)"},
        // 2^31 - 1 seconds at 48 kHz in 16 bits: far beyond a 32-bit length.
        {0x7FFFFFFF, 48000, "Failed to create sound clip for recording"},
        {50000, 48000, "Failed to create sound clip for recording"},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so the count of 1 covers that case's message alone.
        LogCapture log;
        EXPECT_EQ(InstanceID(), manager->StartRecord(0, false, c.seconds, c.frequency)) << c.seconds;
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeError)) << c.seconds;
        EXPECT_FALSE(manager->IsRecording(0));
    }
    EXPECT_EQ(objectsBefore, GetInstanceIDMap()->size());
}
} // namespace microphone_tests
