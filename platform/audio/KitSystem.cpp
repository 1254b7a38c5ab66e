/*
 * Owns the voices, sounds, groups, units and reverbs and drives the mixing. update works out how
 * many blocks are due, has MixBlocks pick real and virtual voices and mix, then advances
 * recordings and ends voices that ran out, in that order. A block is mixed on the calling thread,
 * or on the mixer thread while the caller waits, so the two do not mix at once. createSound gets
 * samples through DecodeInto, and playSound puts a sound on a slot of the voice pool. init must
 * come before either, and ReleaseAll does the freeing for both close and the destructor.
 */
#include "platform/audio/AudioKit.h"
#include "platform/audio/KitDecoders.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace FMOD
{
// The mixer thread and its hand-off: the caller posts one block and waits
// until the thread has mixed it.
struct System::MixerThread
{
    std::thread thread;
    // Set by the thread itself: the owner may ask from any thread.
    std::atomic<std::thread::id> id{};
    // Guards blockRequested and stop. The mixer thread also holds it while it mixes and lets go
    // only while it waits.
    std::mutex lock;
    // Serves both directions, waking the thread for work and the caller when the block is done, so
    // each side tests its own flag after waking.
    std::condition_variable wake;
    // Set by the caller and cleared by the thread after mixing, so false also means that the last
    // block is finished.
    bool blockRequested = false;
    bool stop = false;
    // Both hooks run on the mixer thread itself: started before its first block, ending after its
    // last. Either may be null.
    ThreadHook started = nullptr;
    ThreadHook ending = nullptr;
};

// The one output driver of the stand-in.
static const char kKitDriverName[] = "null";
static const FMOD_GUID kKitDriverGuid = {
    {0x6e, 0x75, 0x6c, 0x6c, 0x2d, 0x6f, 0x75, 0x74, 0x70, 0x75, 0x74, 0x2d, 0x30, 0x30, 0x30, 0x31}};

FMOD_RESULT System_Create(System** system)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = new System();
    return FMOD_OK;
}

System::System() {}

System::~System()
{
    // The thread must be joined before anything is freed, because a block in progress reads the
    // voices and units that ReleaseAll deletes.
    SetMixerThread(false);
    ReleaseAll();
}

// Starts or stops the mixer thread. Starting when one runs, or stopping when none does, changes
// nothing, so hooks given to a second start are ignored.
void System::SetMixerThread(bool enabled, ThreadHook started, ThreadHook ending)
{
    if (!enabled)
    {
        if (m_MixerThread == nullptr)
            return;
        {
            // stop is set under the lock so that the thread cannot test its condition, miss the
            // change and then sleep through the notification.
            std::lock_guard<std::mutex> guard(m_MixerThread->lock);
            m_MixerThread->stop = true;
        }
        m_MixerThread->wake.notify_all();
        // The thread works through a raw pointer to this structure, so the structure may go only
        // after the join.
        m_MixerThread->thread.join();
        m_MixerThread.reset();
        return;
    }
    if (m_MixerThread != nullptr)
        return;
    m_MixerThread = std::make_unique<MixerThread>();
    MixerThread* mixer = m_MixerThread.get();
    // The hooks are stored before the thread starts, since it reads them without taking the lock.
    mixer->started = started;
    mixer->ending = ending;
    mixer->thread = std::thread(
        [this, mixer]
        {
            mixer->id.store(std::this_thread::get_id());
            if (mixer->started != nullptr)
                mixer->started();
            std::unique_lock<std::mutex> guard(mixer->lock);
            for (;;)
            {
                // The condition is tested before sleeping, so a request posted while the thread
                // was still starting is not lost.
                mixer->wake.wait(guard, [mixer] { return mixer->stop || mixer->blockRequested; });
                if (mixer->blockRequested)
                {
                    // Mixes with the lock held. The caller in MixBlocks cannot go on until the
                    // flag is cleared and the lock is let go.
                    MixOneBlock();
                    mixer->blockRequested = false;
                    mixer->wake.notify_all();
                }
                // Tested after the block, so a request that arrives together with stop is still
                // mixed and its caller is not left waiting.
                if (mixer->stop)
                    break;
            }
            // Unlocked first, so the ending hook runs without holding the lock.
            guard.unlock();
            if (mixer->ending != nullptr)
                mixer->ending();
        });
}

// Lets MixBlocks see that it was called from the mixer thread, where waiting for that same thread
// would never end. Without a mixer thread the answer is false.
bool System::OnMixerThread() const
{
    return m_MixerThread != nullptr && m_MixerThread->id.load() == std::this_thread::get_id();
}

// Frees all the system owns, users before what they use: voices first, then sounds, reverbs,
// groups and units. Lists are emptied, m_Master is set to null and m_SinkOpen is cleared, so a
// second run, as when the destructor follows close, finds nothing to free twice.
void System::ReleaseAll()
{
    for (auto& channel : m_ChannelPool)
        if (channel != nullptr)
            channel->End(false);
    m_ChannelPool.clear();
    // These are plain pointers into the pool just cleared, so they must not reach a later
    // DeliverEnds.
    m_PendingEnds.clear();
    for (Sound* sound : m_Sounds)
        delete sound;
    m_Sounds.clear();
    for (Reverb* reverb : m_Reverbs)
        delete reverb;
    m_Reverbs.clear();
    for (ChannelGroup* group : m_GroupsMade)
    {
        // The head is taken out of the unit graph before its group goes, while the units it is
        // connected to still exist; m_Units is freed further down.
        group->m_Head->disconnectAll(true, true);
        delete group;
    }
    m_GroupsMade.clear();
    if (m_Master != nullptr)
    {
        m_Master->m_Head->disconnectAll(true, true);
        delete m_Master;
        m_Master = nullptr;
    }
    for (DSP* unit : m_Units)
    {
        // The user's release callback gets the unit's state, so it has to run before the unit is
        // deleted.
        if (unit->m_Description.release != nullptr)
            unit->m_Description.release(&unit->m_State);
        delete unit;
    }
    m_Units.clear();
    if (m_Sink != nullptr && m_SinkOpen)
        m_Sink->Close();
    m_SinkOpen = false;
}

FMOD_RESULT System::release()
{
    // The system deletes itself, so the caller's pointer is dead once this returns.
    delete this;
    return FMOD_OK;
}

FMOD_RESULT System::setFileSystem(FMOD_FILE_OPENCALLBACK open, FMOD_FILE_CLOSECALLBACK close,
                                  FMOD_FILE_READCALLBACK read, FMOD_FILE_SEEKCALLBACK seek, int blockAlign)
{
    (void)blockAlign;
    // Open, close and read come as a set, all given or all null; with all null, files are read
    // through the C library. Seek may be missing, but ReadWholeFile then fails for an offset other
    // than zero.
    if ((open == nullptr) != (close == nullptr) || (open == nullptr) != (read == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    m_FileOpen = open;
    m_FileClose = close;
    m_FileRead = read;
    m_FileSeek = seek;
    return FMOD_OK;
}

FMOD_RESULT System::getVersion(unsigned int* version)
{
    if (version == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *version = 0x00044400;
    return FMOD_OK;
}

// Checks its arguments and keeps nothing: files are read whole by ReadWholeFile, so there is no
// stream buffer to size.
FMOD_RESULT System::setStreamBufferSize(unsigned int size, int timeUnit)
{
    if (size == 0 || (timeUnit != FMOD_TIMEUNIT_RAWBYTES && timeUnit != FMOD_TIMEUNIT_MS &&
                      timeUnit != FMOD_TIMEUNIT_PCM && timeUnit != FMOD_TIMEUNIT_PCMBYTES))
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    m_Callback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback)
{
    m_RolloffCallback = callback;
    return FMOD_OK;
}

// The no-sound output counts as one driver whatever m_DriverCount says. The driver queries below
// check their index against this count.
FMOD_RESULT System::getNumDrivers(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = m_Output == FMOD_OUTPUTTYPE_NOSOUND ? 1 : m_DriverCount;
    return FMOD_OK;
}

FMOD_RESULT System::getDriver(int* driver)
{
    if (driver == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *driver = m_Driver;
    return FMOD_OK;
}

FMOD_RESULT System::setDriver(int driver)
{
    int count = 0;
    getNumDrivers(&count);
    // The max lets driver 0 be chosen even when there are no drivers; -1 is taken as a request for
    // the default and stored as 0.
    if (driver < -1 || driver >= std::max(1, count))
        return FMOD_ERR_INVALID_PARAM;
    m_Driver = std::max(0, driver);
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int driver, int* caps, int* controlPanelRate, int* controlPanelSpeakerMode)
{
    int count = 0;
    getNumDrivers(&count);
    if (driver < 0 || driver >= count)
        return FMOD_ERR_INVALID_PARAM;
    if (caps != nullptr)
        *caps = 0;
    if (controlPanelRate != nullptr)
        *controlPanelRate = kKitDefaultSampleRate;
    if (controlPanelSpeakerMode != nullptr)
        *controlPanelSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverInfo(int driver, char* name, int nameLength, FMOD_GUID* guid)
{
    int count = 0;
    getNumDrivers(&count);
    if (driver < 0 || driver >= count)
        return FMOD_ERR_INVALID_PARAM;
    if (name != nullptr && nameLength > 0)
    {
        // strncpy leaves no terminator when the name fills the space, so the last byte is set by
        // hand: a buffer of 3 receives "nu" and a zero.
        std::strncpy(name, kKitDriverName, nameLength - 1);
        name[nameLength - 1] = 0;
    }
    if (guid != nullptr)
    {
        // Drivers past the first (a test's extra devices) differ in the last byte.
        *guid = kKitDriverGuid;
        guid->data[15] = static_cast<uint8_t>(guid->data[15] + driver);
    }
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(int output)
{
    // The output, block size, software format and voice count are fixed while the system is
    // initialized, because init and the mixing build on them; close opens them up again.
    if (m_Initialized)
        return 32;
    if (output < FMOD_OUTPUTTYPE_AUTODETECT || output > FMOD_OUTPUTTYPE_MEMORY)
        return FMOD_ERR_INVALID_PARAM;
    m_Output = output;
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(int* output)
{
    if (output == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *output = m_Output;
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(int mode)
{
    if (m_Initialized)
        return 32;
    if (mode < FMOD_SPEAKERMODE_RAW || mode > FMOD_SPEAKERMODE_SRS5_1_MATRIX)
        return FMOD_ERR_INVALID_PARAM;
    m_SpeakerMode = mode;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int length, int count)
{
    if (m_Initialized)
        return 32;
    // The block length is a divisor in update and the number of frames in each Pull, so it must
    // not be zero; this range ensures that.
    if (length < 64 || length > 8192 || count < 1 || count > 16)
        return FMOD_ERR_INVALID_PARAM;
    m_BlockLength = length;
    m_BlockCount = count;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* length, int* count)
{
    if (length != nullptr)
        *length = m_BlockLength;
    if (count != nullptr)
        *count = m_BlockCount;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareFormat(int sampleRate, int format, int outputChannels, int maxInputChannels,
                                      int resampler)
{
    (void)format, (void)outputChannels, (void)resampler;
    if (m_Initialized)
        return 32;
    if (sampleRate < 8000 || sampleRate > kKitMaxRate || maxInputChannels < 0 ||
        maxInputChannels > kKitMaxInputChannels)
        return FMOD_ERR_INVALID_PARAM;
    // With this switch set, only the rate already in force is accepted, as if the device could not
    // change it.
    if (m_RejectRateChanges && sampleRate != m_SampleRate)
        return FMOD_ERR_INVALID_PARAM;
    m_SampleRate = sampleRate;
    // Zero is valid and means that the present limit stays.
    if (maxInputChannels > 0)
        m_MaxInputChannels = maxInputChannels;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* sampleRate, int* format, int* outputChannels, int* maxInputChannels,
                                      int* resampler, int* bits)
{
    if (sampleRate != nullptr)
        *sampleRate = m_SampleRate;
    if (format != nullptr)
        *format = FMOD_SOUND_FORMAT_PCMFLOAT;
    if (outputChannels != nullptr)
        *outputChannels = 2;
    if (maxInputChannels != nullptr)
        *maxInputChannels = m_MaxInputChannels;
    if (resampler != nullptr)
        *resampler = FMOD_DSP_RESAMPLER_LINEAR;
    if (bits != nullptr)
        *bits = 32;
    return FMOD_OK;
}

// Sets how many voices are mixed, not how many may play: AssignVoices makes the ones beyond it
// virtual. Zero makes them all virtual.
FMOD_RESULT System::setSoftwareChannels(int count)
{
    if (m_Initialized)
        return 32;
    if (count < 0 || count > 4096)
        return FMOD_ERR_INVALID_PARAM;
    m_RealChannels = count;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareChannels(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = m_RealChannels;
    return FMOD_OK;
}

// Returns the voice of a slot, making it on first use. Slots never used stay null, which is why
// loops over the pool test for null. The index must lie within the pool.
Channel* System::PoolSlot(size_t index)
{
    std::unique_ptr<Channel>& slot = m_ChannelPool[index];
    if (slot == nullptr)
        slot.reset(new Channel(this, static_cast<int>(index)));
    return slot.get();
}

FMOD_RESULT System::init(int maxChannels, unsigned int flags, void* extraDriverData)
{
    (void)flags, (void)extraDriverData;
    // A second init without close is refused; it would replace the pool and master group while
    // they are in use.
    if (m_Initialized)
        return FMOD_ERR_INVALID_PARAM;
    if (maxChannels < 0 || maxChannels > 4095)
        return FMOD_ERR_INVALID_PARAM;
    if (m_Output != FMOD_OUTPUTTYPE_NOSOUND && m_DriverCount <= 0)
        return FMOD_ERR_OUTPUT_INIT;
    // A voice is made the first time its slot is taken (PoolSlot): a game
    // asks for hundreds of virtual voices and plays a few at once.
    m_ChannelPool.clear();
    // Fixes the number of voices for this run. With zero slots init succeeds, and playSound on a
    // free slot then returns FMOD_ERR_CHANNEL_ALLOC.
    m_ChannelPool.resize(static_cast<size_t>(maxChannels));
    m_Master = new ChannelGroup(this, "FMOD master group", true);
    KitOutputSink* sink = m_Sink != nullptr ? m_Sink : &m_NullSink;
    // A sink that does not open does not fail init: blocks are still mixed and the clock still
    // runs, but MixOneBlock writes nothing.
    m_SinkOpen = sink->Open(m_SampleRate, 2);
    m_DSPClock.store(0, std::memory_order_relaxed);
    m_OwedFrames = 0;
    m_Initialized = true;
    return FMOD_OK;
}

// Returns the system to a state where init may be called again. The output goes back to
// autodetect, while rate, block size and voice count keep their values. A mixer thread keeps
// running and waits for the next request.
FMOD_RESULT System::close()
{
    ReleaseAll();
    m_Initialized = false;
    m_Output = FMOD_OUTPUTTYPE_AUTODETECT;
    return FMOD_OK;
}

void System::AssignVoices()
{
    // The most audible voices (priority first) are real, the rest virtual.
    std::vector<Channel*> live;
    for (auto& channel : m_ChannelPool)
        if (channel != nullptr && channel->Live() && !channel->m_Ended)
            live.push_back(channel.get());
    // A lower m_Priority number ranks first, and louder voices come first among equals. The sort
    // is stable, so voices that tie keep their slot order from block to block and do not swap back
    // and forth.
    std::stable_sort(live.begin(), live.end(),
                     [](const Channel* a, const Channel* b)
                     {
                         if (a->m_Priority != b->m_Priority)
                             return a->m_Priority < b->m_Priority;
                         return a->Audibility() > b->Audibility();
                     });
    for (size_t i = 0; i < live.size(); ++i)
    {
        // With 2 real channels and 3 live voices, places 0 and 1 are real and place 2 is virtual.
        const bool becomesVirtual = static_cast<int>(i) >= std::max(0, m_RealChannels);
        Channel* channel = live[i];
        // The callback runs only when a voice changes state, not for every block it stays virtual.
        if (becomesVirtual != channel->m_Virtual)
        {
            channel->m_Virtual = becomesVirtual;
            if (channel->m_Callback != nullptr)
                channel->m_Callback(channel, FMOD_CHANNEL_CALLBACKTYPE_VIRTUALVOICE,
                                    reinterpret_cast<void*>(static_cast<intptr_t>(becomesVirtual)), nullptr);
        }
    }
}

// Mixes count blocks one after another and returns when the last is done. Voices are sorted afresh
// before each block, so a change in loudness takes effect at the next block.
void System::MixBlocks(unsigned int count)
{
    if (!m_Initialized)
        return;
    for (unsigned int b = 0; b < count; ++b)
    {
        // Virtual swaps call back into the owner, on the caller's thread.
        AssignVoices();
        MixerThread* mixer = m_MixerThread.get();
        // Mixed right here when there is no mixer thread, or when this already is that thread,
        // which would otherwise wait for itself.
        if (mixer == nullptr || OnMixerThread())
        {
            MixOneBlock();
            continue;
        }
        std::unique_lock<std::mutex> guard(mixer->lock);
        mixer->blockRequested = true;
        mixer->wake.notify_all();
        // Waiting until the flag falls keeps the threads in step: the caller touches voices and
        // units again only after the block is complete.
        mixer->wake.wait(guard, [mixer] { return !mixer->blockRequested; });
    }
}

// Mixes one block of stereo frames by pulling from the top of the master group, then hands it to
// the sink and moves the clock on.
void System::MixOneBlock()
{
    KitOutputSink* sink = m_Sink != nullptr ? m_Sink : &m_NullSink;
    const uint64_t clock = m_DSPClock.load(std::memory_order_relaxed);
    // Virtual voices make no sound but keep their place in time, so one that becomes real again
    // carries on where it would have been.
    for (auto& channel : m_ChannelPool)
        if (channel != nullptr && channel->Live() && channel->m_Virtual)
            channel->Advance(m_BlockLength, clock);
    ++m_Pass;
    const float* mixed = m_Master->m_Top->Pull(m_Pass, m_BlockLength);
    // Copied out of the unit's own buffer, two floats a frame, so m_OutBlock keeps the last block
    // whether or not a sink takes it.
    m_OutBlock.assign(mixed, mixed + static_cast<size_t>(m_BlockLength) * 2);
    if (m_SinkOpen && m_Output != FMOD_OUTPUTTYPE_NOSOUND)
        sink->Write(m_OutBlock.data(), m_BlockLength, 2);
    // The clock moves only after the mix, so code that reads it during a block sees the time of
    // the block's first frame.
    m_DSPClock.store(clock + m_BlockLength, std::memory_order_relaxed);
}

void System::DeliverEnds()
{
    // Voices that ran out during mixing end here, on the caller's thread.
    while (!m_PendingEnds.empty())
    {
        Channel* channel = m_PendingEnds.front();
        // Taken off the list before End runs, so the list is already in order if End or a callback
        // changes it; the loop then tests it anew.
        m_PendingEnds.erase(m_PendingEnds.begin());
        channel->End(true);
    }
}

// Does one step of the system. Without the manual clock each call mixes exactly one block; with
// it, only as many as the frames owed will fill, which may be none.
FMOD_RESULT System::update()
{
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (m_DeviceListChanged)
    {
        // Cleared before the callback, so a change flagged during the callback is reported by the
        // next update and not lost.
        m_DeviceListChanged = false;
        if (m_Callback != nullptr)
            m_Callback(this, FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
    }
    uint64_t blocks = 1;
    if (m_ManualClock)
    {
        // Only whole blocks are mixed and the rest is carried over: 2500 frames owed at a block
        // length of 1024 give 2 blocks and leave 452.
        blocks = m_OwedFrames / m_BlockLength;
        m_OwedFrames -= blocks * m_BlockLength;
    }
    MixBlocks(static_cast<unsigned int>(blocks));
    // After mixing: the mixer thread is idle, so a recording that is also
    // playing is not written while it is read.
    AdvanceRecordings(blocks * m_BlockLength);
    DeliverEnds();
    return FMOD_OK;
}

// Writes into each recording sound the frames its driver would have captured during the mixed
// frames. A driver whose heard list is empty writes nothing, and its position stays where it was.
void System::AdvanceRecordings(uint64_t mixed)
{
    for (KitRecordDriver& driver : m_RecordDrivers)
    {
        Sound* sound = driver.target;
        if (sound == nullptr || driver.heard.empty() || sound->m_Data == nullptr || sound->m_Frames == 0 ||
            m_SampleRate <= 0)
            continue;
        driver.mixedFrames += mixed;
        // Converts from the output rate to the sound's rate using the running total, not this step
        // alone, so rounding does not build up: 1024 mixed frames at 48000 Hz reach frame 512 of a
        // 24000 Hz sound.
        const uint64_t reached = static_cast<uint64_t>(static_cast<double>(driver.mixedFrames) *
                                                       static_cast<double>(sound->m_Rate) / m_SampleRate);
        const int channels = sound->m_Channels;
        for (uint64_t frame = driver.recordedFrames; frame < reached; ++frame)
        {
            // A recording without looping is full at the sound's end and stops.
            if (!driver.loop && frame >= sound->m_Frames)
            {
                driver.target = nullptr;
                break;
            }
            // Past the end of the heard samples the driver records silence.
            const float value = frame < driver.heard.size() ? driver.heard[frame] : 0.0f;
            // The remainder makes a looping recording wrap: frame 1030 of a sound 1000 frames long
            // lands on frame 30. The one captured value goes to all its channels.
            float* at = sound->m_Data + static_cast<size_t>(frame % sound->m_Frames) * channels;
            for (int c = 0; c < channels; ++c)
                at[c] = value;
        }
        // A recording that does not loop counts no further than the sound's length, however far
        // the clock has gone.
        driver.recordedFrames = driver.loop ? reached : std::min<uint64_t>(reached, sound->m_Frames);
    }
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    *group = m_Master;
    return FMOD_OK;
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** group)
{
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    // A negative countdown is off. Otherwise that many creations succeed and the next one fails:
    // from 2, two calls pass and the third returns m_GroupFailureResult, leaving -1 so that later
    // calls succeed again.
    if (m_GroupFailureCountdown >= 0 && m_GroupFailureCountdown-- == 0)
        return m_GroupFailureResult;
    ChannelGroup* made = new ChannelGroup(this, name, false);
    // The system keeps the group for ReleaseAll, and each new group starts as a child of the
    // master group.
    m_GroupsMade.push_back(made);
    m_Master->addGroup(made);
    *group = made;
    return FMOD_OK;
}

// Makes a unit from the user's description. A parameter count above zero needs a parameter table,
// and a null create callback is allowed.
FMOD_RESULT System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    if (description == nullptr || dsp == nullptr || description->numparameters < 0 ||
        (description->numparameters > 0 && description->paramdesc == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    DSP* made = new DSP(this, FMOD_DSP_TYPE_UNKNOWN, description);
    // Set before create is called, so the callback can read the user's data from the state.
    made->m_State.plugindata = description->userdata;
    made->m_UserData = description->userdata;
    if (description->create != nullptr)
    {
        FMOD_RESULT result = description->create(&made->m_State);
        if (result != FMOD_OK)
        {
            // A unit whose create callback fails is not yet in m_Units, so it is deleted here and
            // its release callback is not run.
            delete made;
            return result;
        }
    }
    m_Units.push_back(made);
    *dsp = made;
    return FMOD_OK;
}

FMOD_RESULT System::createDSPByType(int type, DSP** dsp)
{
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // Only these kinds can be made by number; others are refused before anything is allocated.
    switch (type)
    {
    case FMOD_DSP_TYPE_MIXER:
    case FMOD_DSP_TYPE_LOWPASS:
    case FMOD_DSP_TYPE_HIGHPASS:
    case FMOD_DSP_TYPE_ECHO:
    case FMOD_DSP_TYPE_DISTORTION:
    case FMOD_DSP_TYPE_CHORUS:
    case FMOD_DSP_TYPE_SFXREVERB:
        break;
    default:
        return FMOD_ERR_UNSUPPORTED;
    }
    DSP* made = new DSP(this, type, nullptr);
    m_Units.push_back(made);
    *dsp = made;
    return FMOD_OK;
}

// Reads length bytes from offset into out, through the C library or the callbacks set by
// setFileSystem. A length of zero means up to the end of the file, and a longer length than the
// file holds is cut to what is there.
FMOD_RESULT System::ReadWholeFile(const char* name, unsigned int offset, unsigned int length, std::vector<uint8_t>& out)
{
    out.clear();
    if (m_FileOpen == nullptr)
    {
        FILE* file = std::fopen(name, "rb");
        if (file == nullptr)
            return FMOD_ERR_FILE_NOTFOUND;
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        if (size < 0 || static_cast<unsigned long>(size) < offset)
        {
            std::fclose(file);
            return FMOD_ERR_FILE_BAD;
        }
        // For a file of 1000 bytes, offset 200 with length 0 or 5000 reads 800 bytes, and with
        // length 100 reads 100.
        const size_t want = length != 0 ? std::min<size_t>(length, size_t(size) - offset) : size_t(size) - offset;
        out.resize(want);
        std::fseek(file, static_cast<long>(offset), SEEK_SET);
        const size_t got = std::fread(out.data(), 1, want, file);
        std::fclose(file);
        // Trimmed to what arrived, so out holds no made-up bytes when the read falls short.
        out.resize(got);
        return got == want ? FMOD_OK : FMOD_ERR_FILE_BAD;
    }
    unsigned int fileSize = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    FMOD_RESULT result = m_FileOpen(name, 0, &fileSize, &handle, &userData);
    if (result != FMOD_OK)
        return result;
    // From here on the file is open, so each way out has to call m_FileClose.
    if (offset > fileSize)
    {
        m_FileClose(handle, userData);
        return FMOD_ERR_FILE_BAD;
    }
    const size_t want = length != 0 ? std::min<size_t>(length, fileSize - offset) : fileSize - offset;
    if (offset != 0)
    {
        result = m_FileSeek != nullptr ? m_FileSeek(handle, offset, userData) : FMOD_ERR_FILE_COULDNOTSEEK;
        if (result != FMOD_OK)
        {
            m_FileClose(handle, userData);
            return result;
        }
    }
    out.resize(want);
    size_t done = 0;
    // The callback may deliver less than asked, so reading goes on until all is there, an error
    // comes or nothing more arrives. Requests are at most 1 << 20 bytes.
    while (done < want)
    {
        unsigned int got = 0;
        const unsigned int chunk = static_cast<unsigned int>(std::min<size_t>(want - done, 1 << 20));
        result = m_FileRead(handle, out.data() + done, chunk, &got, userData);
        // Limited to the chunk size, so a callback that reports too much cannot push done past the
        // end of the buffer.
        done += std::min<size_t>(got, chunk);
        if (result != FMOD_OK || got == 0)
            break;
    }
    m_FileClose(handle, userData);
    out.resize(done);
    // A short read with no error counts as end of file, and another error is passed on. If all the
    // bytes came, an error reported with the last chunk is ignored.
    if (done < want)
        return result == FMOD_OK || result == FMOD_ERR_FILE_EOF ? FMOD_ERR_FILE_EOF : result;
    return FMOD_OK;
}

// Fills sound from bytes in one of three ways: raw samples described by info, a bank with one
// sub-sound for each entry, or a single encoded sound. On failure the sound may be partly filled,
// and the caller deletes it.
FMOD_RESULT System::DecodeInto(Sound* sound, const uint8_t* bytes, size_t size, unsigned int mode,
                               const FMOD_CREATESOUNDEXINFO* info)
{
    int type = info != nullptr ? info->suggestedsoundtype : FMOD_SOUND_TYPE_UNKNOWN;
    const int seen = KitDetectSoundType(bytes, size);
    // The type found in the data is used when none was suggested. A suggestion stands when
    // detection finds nothing, but one that contradicts the data is an error.
    if (type == FMOD_SOUND_TYPE_UNKNOWN)
        type = seen;
    else if (seen != FMOD_SOUND_TYPE_UNKNOWN && seen != type)
        return FMOD_ERR_FORMAT;
    if (mode & FMOD_OPENRAW)
    {
        // Raw data: the creation record says how to read it.
        if (info == nullptr || info->numchannels < 1 || info->numchannels > kKitMaxInputChannels ||
            info->defaultfrequency < 1 || info->defaultfrequency > kKitMaxRate)
            return FMOD_ERR_INVALID_PARAM;
        const int width = info->format == FMOD_SOUND_FORMAT_PCM8    ? 1
                          : info->format == FMOD_SOUND_FORMAT_PCM16 ? 2
                          : info->format == FMOD_SOUND_FORMAT_PCM24 ? 3
                                                                    : 4;
        // Only whole frames count: 10 bytes of 16-bit stereo give 2 frames, and the last 2 bytes
        // are dropped.
        const size_t frames = size / (static_cast<size_t>(width) * info->numchannels);
        std::vector<float> data(frames * info->numchannels);
        for (size_t i = 0; i < data.size(); ++i)
        {
            const uint8_t* p = bytes + i * width;
            switch (info->format)
            {
            case FMOD_SOUND_FORMAT_PCM8:
                data[i] = static_cast<int8_t>(p[0]) / 128.0f;
                break;
            case FMOD_SOUND_FORMAT_PCM16:
                data[i] = static_cast<int16_t>(uint16_t(p[0]) | (uint16_t(p[1]) << 8)) / 32768.0f;
                break;
            case FMOD_SOUND_FORMAT_PCM24:
                // The three bytes go to the top of a 32-bit value so that its sign bit is right,
                // and dividing by 256 brings it back down: 00 00 80 becomes -8388608, and so -1.0.
                data[i] = static_cast<float>(static_cast<int32_t>((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) |
                                                                  (uint32_t(p[2]) << 24)) /
                                             256) /
                          8388608.0f;
                break;
            default:
                std::memcpy(&data[i], p, 4);
                break;
            }
        }
        sound->m_Type = FMOD_SOUND_TYPE_RAW;
        sound->m_Format = info->format;
        sound->SetData(std::move(data), info->numchannels, static_cast<unsigned int>(frames),
                       static_cast<float>(info->defaultfrequency));
        return FMOD_OK;
    }
    if (type == FMOD_SOUND_TYPE_SAMPLEBANK)
    {
        std::vector<KitBankEntry> entries;
        FMOD_RESULT result = KitReadBankTable(bytes, size, entries);
        if (result != FMOD_OK)
            return result;
        sound->m_Type = FMOD_SOUND_TYPE_SAMPLEBANK;
        for (const KitBankEntry& entry : entries)
        {
            KitDecodedAudio decoded;
            // Decoded before the sub-sound is made, so a bad entry leaves nothing loose. Entries
            // done earlier already hang on the parent and go when it is deleted.
            result = KitDecodeBankEntry(bytes, size, entry, decoded);
            if (result != FMOD_OK)
                return result;
            Sound* sub = new Sound(this);
            // The parent link makes release on the sub-sound do nothing, since the parent frees
            // it.
            sub->m_Parent = sound;
            sub->m_Mode = mode & ~(FMOD_NONBLOCKING | FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT);
            // Uncompressed entries report the raw type; the others report their codec number as
            // the type.
            sub->m_Type = entry.codec <= kKitBankCodecFloat ? FMOD_SOUND_TYPE_RAW : static_cast<int>(entry.codec);
            sub->m_Format = decoded.format;
            sub->m_Bits = decoded.bits;
            if (float* data = decoded.sampleData.Release())
                sub->AdoptData(data, decoded.channels, decoded.frameCount, static_cast<float>(decoded.sampleRate));
            else
                sub->SetData(std::move(decoded.frames), decoded.channels, decoded.frameCount,
                             static_cast<float>(decoded.sampleRate));
            sound->m_SubSounds.push_back(sub);
        }
        return FMOD_OK;
    }
    KitDecodedAudio decoded;
    FMOD_RESULT result = KitDecode(type, bytes, size, decoded);
    if (result != FMOD_OK)
        return result;
    sound->m_DataIsShort = decoded.dataIsShort;
    sound->m_ShortWhere = decoded.shortWhere;
    sound->m_Type = type;
    sound->m_Format = decoded.format;
    sound->m_Bits = decoded.bits;
    // If the decoder filled a sample buffer, the sound takes it over without a copy, and Release
    // ends the decoder's hold so that it is not freed twice. Otherwise the samples come from
    // decoded.frames and are copied.
    if (float* data = decoded.sampleData.Release())
        sound->AdoptData(data, decoded.channels, decoded.frameCount, static_cast<float>(decoded.sampleRate));
    else
        sound->SetData(std::move(decoded.frames), decoded.channels, decoded.frameCount,
                       static_cast<float>(decoded.sampleRate));
    return FMOD_OK;
}

// Makes a sound from the user's callback, from memory or from a file, depending on mode. *sound is
// null on each failure after the first check, and the new sound joins m_Sounds only once it is
// complete.
FMOD_RESULT System::createSound(const char* nameOrData, unsigned int mode, FMOD_CREATESOUNDEXINFO* info, Sound** sound)
{
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    Sound* made = new Sound(this);
    // The memory flags describe how nameOrData is to be read in this call, so they are not kept in
    // the sound's mode.
    made->m_Mode = mode & ~(FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT);
    FMOD_RESULT result = FMOD_OK;
    if (mode & FMOD_OPENUSER)
    {
        // User-filled: a sound of the record's length, format and rate, filled
        // from the read callback when one is given.
        if (info == nullptr || info->numchannels < 1 || info->numchannels > kKitMaxInputChannels ||
            info->defaultfrequency < 1 || info->defaultfrequency > kKitMaxRate ||
            static_cast<uint64_t>(info->length) > kKitMaxRate * 3600ull)
            result = FMOD_ERR_INVALID_PARAM;
        else
        {
            const int width = info->format == FMOD_SOUND_FORMAT_PCM8    ? 1
                              : info->format == FMOD_SOUND_FORMAT_PCM16 ? 2
                              : info->format == FMOD_SOUND_FORMAT_PCM24 ? 3
                                                                        : 4;
            // The record gives the length in bytes of its own format: 88200 bytes of 16-bit stereo
            // make 22050 frames.
            const unsigned int frames = info->length / static_cast<unsigned int>(width * info->numchannels);
            made->m_Format = info->format != FMOD_SOUND_FORMAT_NONE ? info->format : FMOD_SOUND_FORMAT_PCMFLOAT;
            made->m_Bits = width * 8;
            made->m_Type = FMOD_SOUND_TYPE_RAW;
            made->m_ReadCallback = info->pcmreadcallback;
            made->m_SetPosCallback = info->pcmsetposcallback;
            made->m_UserData = info->userdata;
            // Starts as silence, which is what plays if no read callback is given.
            made->SetData(std::vector<float>(static_cast<size_t>(frames) * info->numchannels), info->numchannels,
                          frames, static_cast<float>(info->defaultfrequency));
            // A user sample is read whole now; a user stream as it plays.
            if (made->m_ReadCallback != nullptr && made->m_Data != nullptr && frames > 0 && !(mode & FMOD_CREATESTREAM))
                made->ReadUser(made->m_Data, frames);
        }
    }
    else if (nameOrData == nullptr)
        result = FMOD_ERR_INVALID_PARAM;
    else if (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT))
    {
        if (info == nullptr || info->length == 0)
            result = FMOD_ERR_INVALID_PARAM;
        else
            result = DecodeInto(made, reinterpret_cast<const uint8_t*>(nameOrData), info->length, mode, info);
    }
    else
    {
        std::vector<uint8_t> bytes;
        result = ReadWholeFile(nameOrData, info != nullptr ? info->fileoffset : 0, info != nullptr ? info->length : 0,
                               bytes);
        if (result == FMOD_OK)
            result = DecodeInto(made, bytes.data(), bytes.size(), mode, info);
    }
    if (result != FMOD_OK)
    {
        // Not yet in the system's list, so a plain delete is enough; it also frees sub-sounds
        // already decoded.
        delete made;
        return result;
    }
    // A cut file plays the part that is there; the kit says so.
    if (made->m_DataIsShort)
        std::fprintf(stderr, "audio kit: the sound data of %s ends before %s; the part that is there plays\n",
                     (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) ? "a sound in memory" : nameOrData,
                     made->m_ShortWhere);
    if (info != nullptr && info->userdata != nullptr)
        made->m_UserData = info->userdata;
    made->m_OpenState = FMOD_OPENSTATE_READY;
    m_Sounds.push_back(made);
    *sound = made;
    return FMOD_OK;
}

FMOD_RESULT System::createReverb(Reverb** reverb)
{
    if (reverb == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *reverb = new Reverb(this);
    m_Reverbs.push_back(*reverb);
    return FMOD_OK;
}

// Starts sound on the given slot, or on a free one when channelIndex is negative, and attaches it
// to the master group.
FMOD_RESULT System::playSound(int channelIndex, Sound* sound, bool paused, Channel** channel)
{
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (sound->m_OpenState != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    // A bank has no samples of its own, so its first sub-sound plays in its place.
    if (!sound->m_SubSounds.empty() && sound->m_Data == nullptr)
        sound = sound->m_SubSounds[0];
    Channel* slot = nullptr;
    if (channelIndex >= 0)
    {
        if (static_cast<size_t>(channelIndex) >= m_ChannelPool.size())
            return FMOD_ERR_INVALID_PARAM;
        slot = PoolSlot(static_cast<size_t>(channelIndex));
        // A slot named by the caller is taken over even while it plays, so its old voice is ended
        // first.
        slot->End(true);
    }
    else
    {
        // Free slots are taken round-robin, so a stale pointer to an ended
        // voice is unlikely to control the next one at once.
        for (size_t i = 0; i < m_ChannelPool.size() && slot == nullptr; ++i)
        {
            Channel* candidate = PoolSlot((m_NextSlot + i) % m_ChannelPool.size());
            if (!candidate->Live())
            {
                slot = candidate;
                // The next search starts after the slot just taken: in a pool of 4 with m_NextSlot
                // at 3 and slot 3 busy, slot 0 is used and m_NextSlot becomes 1.
                m_NextSlot = (m_NextSlot + i + 1) % m_ChannelPool.size();
            }
        }
    }
    if (slot == nullptr)
        return FMOD_ERR_CHANNEL_ALLOC;
    slot->Start(sound, m_Master, paused);
    if (channel != nullptr)
        *channel = slot;
    return FMOD_OK;
}

// Plays a unit as a voice by giving it a small sound and passing that to playSound. The sound is
// made once for each unit and kept in m_VoiceSound, so later calls use it again.
FMOD_RESULT System::playDSP(int channelIndex, DSP* dsp, bool paused, Channel** channel)
{
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    // The voice plays a looping one-frame stereo sound at the output rate
    // whose frames the unit makes as the voice mixes.
    if (dsp->m_VoiceSound == nullptr)
    {
        Sound* sound = new Sound(this);
        sound->m_Mode = FMOD_LOOP_NORMAL | FMOD_SOFTWARE;
        sound->m_Type = FMOD_SOUND_TYPE_RAW;
        sound->SetData(std::vector<float>(2, 0.0f), 2, 1, static_cast<float>(m_SampleRate));
        sound->m_VoiceUnit = dsp;
        sound->m_IsUnitVoice = true;
        sound->m_OpenState = FMOD_OPENSTATE_READY;
        // Owned by the system's list like other sounds; the unit only points to it.
        m_Sounds.push_back(sound);
        dsp->m_VoiceSound = sound;
    }
    return playSound(channelIndex, dsp->m_VoiceSound, paused, channel);
}

FMOD_RESULT System::getChannelsPlaying(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    int n = 0;
    // Virtual voices count as well, since being live is the only test.
    for (auto& channel : m_ChannelPool)
        n += channel != nullptr && channel->Live() ? 1 : 0;
    *count = n;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    // Read once, so both halves come from the same 64-bit value even if a block ends in between.
    const uint64_t clock = m_DSPClock.load(std::memory_order_relaxed);
    if (hi != nullptr)
        *hi = static_cast<unsigned int>(clock >> 32);
    if (lo != nullptr)
        *lo = static_cast<unsigned int>(clock);
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    // The three values are checked before any is stored, so a refused call leaves the old settings
    // whole.
    if (!std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale))
        return FMOD_ERR_INVALID_FLOAT;
    m_DopplerScale = dopplerScale;
    m_DistanceFactor = distanceFactor;
    m_RolloffScale = rolloffScale;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                            const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (position != nullptr)
        m_ListenerPosition = *position;
    if (velocity != nullptr)
        m_ListenerVelocity = *velocity;
    if (forward != nullptr && up != nullptr)
    {
        // right = up x forward (left-handed: x right, y up, z forward)
        FMOD_VECTOR r{up->y * forward->z - up->z * forward->y, up->z * forward->x - up->x * forward->z,
                      up->x * forward->y - up->y * forward->x};
        const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
        // When up and forward are parallel their product has no length and the old right vector
        // stays, which avoids a division by zero. With up (0,1,0) and forward (0,0,1) the result
        // is (1,0,0).
        if (length > 1e-6f)
            m_ListenerRight = FMOD_VECTOR{r.x / length, r.y / length, r.z / length};
    }
    return FMOD_OK;
}

// No record drivers on this machine unless a test installs stand-in ones,
// which capture silence.
FMOD_RESULT System::getRecordNumDrivers(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_RecordDrivers.size());
    return FMOD_OK;
}

FMOD_RESULT System::getRecordDriverInfo(int driver, char* name, int nameLength, FMOD_GUID* guid)
{
    if (driver < 0 || static_cast<size_t>(driver) >= m_RecordDrivers.size())
        return FMOD_ERR_INVALID_PARAM;
    const KitRecordDriver& entry = m_RecordDrivers[driver];
    if (name != nullptr && nameLength > 0)
    {
        std::strncpy(name, entry.name.c_str(), static_cast<size_t>(nameLength) - 1);
        name[nameLength - 1] = 0;
    }
    if (guid != nullptr)
        *guid = entry.guid;
    return FMOD_OK;
}

FMOD_RESULT System::getRecordDriverCaps(int driver, int* caps, int* minFrequency, int* maxFrequency)
{
    if (driver < 0 || static_cast<size_t>(driver) >= m_RecordDrivers.size())
        return FMOD_ERR_INVALID_PARAM;
    const KitRecordDriver& entry = m_RecordDrivers[driver];
    if (caps != nullptr)
        *caps = entry.caps;
    if (minFrequency != nullptr)
        *minFrequency = entry.minFrequency;
    if (maxFrequency != nullptr)
        *maxFrequency = entry.maxFrequency;
    return FMOD_OK;
}

FMOD_RESULT System::recordStart(int driver, Sound* sound, bool loop)
{
    if (driver < 0 || static_cast<size_t>(driver) >= m_RecordDrivers.size() || sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // An entry can carry an error that makes starting fail, and then its state is left as it was.
    if (m_RecordDrivers[driver].startResult != FMOD_OK)
        return m_RecordDrivers[driver].startResult;
    // The driver only points at the sound. Sound::release clears the pointer, so a released sound
    // is not written to.
    m_RecordDrivers[driver].target = sound;
    m_RecordDrivers[driver].loop = loop;
    // Both counts restart from zero, since the position in the sound is derived from the total
    // mixed since the start.
    m_RecordDrivers[driver].mixedFrames = 0;
    m_RecordDrivers[driver].recordedFrames = 0;
    return FMOD_OK;
}

FMOD_RESULT System::recordStop(int driver)
{
    if (driver < 0 || static_cast<size_t>(driver) >= m_RecordDrivers.size())
        return FMOD_ERR_INVALID_PARAM;
    m_RecordDrivers[driver].target = nullptr;
    return FMOD_OK;
}

FMOD_RESULT System::isRecording(int driver, bool* recording)
{
    // The answer is set before the index is checked, so a caller with a bad driver index still
    // reads false.
    if (recording != nullptr)
        *recording = false;
    if (driver < 0 || static_cast<size_t>(driver) >= m_RecordDrivers.size() || recording == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *recording = m_RecordDrivers[driver].target != nullptr;
    return FMOD_OK;
}

FMOD_RESULT System::getRecordPosition(int driver, unsigned int* position)
{
    if (position != nullptr)
        *position = 0;
    if (driver < 0 || static_cast<size_t>(driver) >= m_RecordDrivers.size() || position == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    const KitRecordDriver& entry = m_RecordDrivers[driver];
    unsigned int frames = 0;
    if (entry.target != nullptr)
        frames = entry.target->m_Frames;
    // A looping recording wraps: 2300 frames into a 1000-frame sound gives 300. One that does not
    // loop stays on the last frame, as when it has filled exactly 1000 frames and its target is
    // not yet cleared, giving 999. With no target the position stays 0.
    if (frames > 0)
        *position = static_cast<unsigned int>(entry.loop ? entry.recordedFrames % frames
                                                         : std::min<uint64_t>(entry.recordedFrames, frames - 1));
    return FMOD_OK;
}

FMOD_RESULT Reverb::release()
{
    auto& reverbs = m_System->m_Reverbs;
    // Removed from the system's list before the delete, otherwise ReleaseAll would delete it
    // again.
    reverbs.erase(std::remove(reverbs.begin(), reverbs.end(), this), reverbs.end());
    delete this;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setActive(bool active)
{
    m_Active = active;
    return FMOD_OK;
}

FMOD_RESULT Reverb::getActive(bool* active)
{
    if (active == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *active = m_Active;
    return FMOD_OK;
}

FMOD_RESULT Reverb::set3DAttributes(const FMOD_VECTOR* position, float minDistance, float maxDistance)
{
    // A null position keeps the old one, but both distances are always replaced and are stored
    // without a range check.
    if (position != nullptr)
        m_Position = *position;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb::get3DAttributes(FMOD_VECTOR* position, float* minDistance, float* maxDistance)
{
    if (position != nullptr)
        *position = m_Position;
    if (minDistance != nullptr)
        *minDistance = m_MinDistance;
    if (maxDistance != nullptr)
        *maxDistance = m_MaxDistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // The whole record is copied, so the caller's structure need not outlive the call.
    m_Properties = *properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::getProperties(FMOD_REVERB_PROPERTIES* properties)
{
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *properties = m_Properties;
    return FMOD_OK;
}
} // namespace FMOD
