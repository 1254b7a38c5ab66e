#include "Runtime/Audio/VideoAudioChannel.h"
#include "Runtime/core/memory/MemorySystem.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/core/log/LogMessage.h"

static const char* const kVideoAudioSource = "Runtime/Audio/VideoAudioChannel";
// The kit picks any free voice for this index.
static const int kVideoAudioFreeChannel = -1;

#define VIDEO_AUDIO_CHECK(call, expression)                                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        const FMOD_RESULT videoAudioResult = (call);                                                                   \
        if (videoAudioResult != FMOD_OK)                                                                               \
            AudioManager::LogKitCallFailure(videoAudioResult, kVideoAudioSource, __LINE__, expression);                \
    } while (0)

// A ring without storage, or one whose capacity is no power of two, cannot be
// indexed by masking.
static bool UsableRing(const SampleRing& ring, uint32_t sampleCount, int channels)
{
    return ring.data != nullptr && ring.capacity != 0 && (ring.capacity & (ring.capacity - 1)) == 0 && channels > 0 &&
           sampleCount != 0 && sampleCount <= 0x3fffffffu;
}

static uint32_t CopyWholeFrames(SampleRing& ring, uint8_t* out, uint32_t wantedBytes, uint32_t frameBytes,
                                uint32_t& run)
{
    const uint32_t read = ring.readPosition.load(std::memory_order_acquire);
    const uint32_t write = ring.writePosition.load(std::memory_order_acquire);
    const uint32_t offset = read & (ring.capacity - 1);
    run = std::min(std::min(ring.capacity - offset, write - read), wantedBytes);
    const uint32_t whole = run - run % frameBytes;
    if (whole != 0)
        std::memcpy(out, ring.data + offset, whole);
    return whole;
}

// One contiguous write at the write position; answers the bytes copied.
static uint32_t WriteWholeFrames(SampleRing& ring, const uint8_t* in, uint32_t offeredBytes, uint32_t frameBytes)
{
    const uint32_t write = ring.writePosition.load(std::memory_order_relaxed);
    const uint32_t read = ring.readPosition.load(std::memory_order_acquire);
    const uint32_t place = write & (ring.capacity - 1);
    const uint32_t toEnd = ring.capacity - place;
    const uint32_t room = std::min(std::min(toEnd, ring.capacity - (write - read)), offeredBytes);
    const uint32_t whole = room - room % frameBytes;
    if (whole != 0)
        std::memcpy(ring.data + place, in, whole);
    // Bytes that hold no whole frame are skipped only at the end of the data,
    // where the reader skips them too; anywhere else they would be read as
    // samples.
    const uint32_t advance = (whole != room && room == toEnd) ? room : whole;
    if (advance != 0)
        ring.writePosition.fetch_add(advance, std::memory_order_seq_cst);
    return whole;
}

uint32_t SampleRing::WriteFrames(SampleRing& ring, const float* samples, uint32_t sampleCount, int channels)
{
    if (samples == nullptr || !UsableRing(ring, sampleCount, channels))
        return 0;
    const uint32_t frameBytes = static_cast<uint32_t>(channels) * 4;
    const uint32_t offeredBytes = sampleCount * 4;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(samples);
    const uint32_t first = WriteWholeFrames(ring, bytes, offeredBytes, frameBytes);
    if (first == offeredBytes)
        return sampleCount;
    const uint32_t second = WriteWholeFrames(ring, bytes + first, offeredBytes - first, frameBytes);
    return (first + second) / 4;
}

uint32_t SampleRing::ReadFrames(SampleRing& ring, float* out, uint32_t wantedSamples, int inChannels)
{
    if (out == nullptr || !UsableRing(ring, wantedSamples, inChannels))
        return 0;
    const uint32_t frameBytes = static_cast<uint32_t>(inChannels) * 4;
    const uint32_t wantedBytes = wantedSamples * 4;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(out);

    uint32_t run = 0;
    const uint32_t whole = CopyWholeFrames(ring, bytes, wantedBytes, frameBytes, run);
    if (whole == wantedBytes)
    {
        ring.readPosition.fetch_add(wantedBytes, std::memory_order_seq_cst);
        return wantedSamples;
    }
    // A partial frame at the end of the ring is skipped; the rest comes from
    // the start.
    ring.readPosition.fetch_add(run, std::memory_order_seq_cst);
    uint32_t run2 = 0;
    const uint32_t whole2 = CopyWholeFrames(ring, bytes + whole, wantedBytes - whole, frameBytes, run2);
    ring.readPosition.fetch_add(whole2 == 0 ? run2 : whole2, std::memory_order_seq_cst);
    return (whole + whole2) / 4;
}

FMOD_RESULT VideoAudioReadCallback(FMOD_DSP_STATE* state, float*, float* outBuffer, unsigned int length, int inChannels,
                                   int)
{
    const uint64_t wanted = static_cast<uint64_t>(length) * static_cast<uint64_t>(std::max(inChannels, 0));
    VideoAudioChannel* record = nullptr;
    if (state != nullptr && state->instance != nullptr)
        VIDEO_AUDIO_CHECK(state->instance->getUserData(reinterpret_cast<void**>(&record)),
                          "dsp->getUserData((void**)&data)");
    uint64_t copied = 0;
    if (record != nullptr && wanted <= 0x3fffffffu)
        copied = SampleRing::ReadFrames(record->ring, outBuffer, static_cast<uint32_t>(wanted), inChannels);
    // What the ring did not supply is silence.
    std::fill(outBuffer + copied, outBuffer + wanted, 0.0f);
    return FMOD_OK;
}

bool VideoAudioChannel::CreateOutput(VideoAudioChannel& record, SoundChannelSource* source)
{
    // A track without channels or rate would leave the ring without a usable
    // capacity.
    if (record.channelCount <= 0 || record.sampleRate <= 0)
    {
        ErrorString("Video audio track refused: it has no channels or no sample rate.");
        return false;
    }
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
        return false;

    FMOD_DSP_DESCRIPTION dspDesc;
    std::memset(&dspDesc, 0, sizeof(dspDesc));
    std::strncpy(dspDesc.name, "Video Audio", sizeof(dspDesc.name) - 1);
    dspDesc.channels = record.channelCount;
    dspDesc.read = VideoAudioReadCallback;
    dspDesc.userdata = &record;
    FMOD::DSP* customdsp = nullptr;
    VIDEO_AUDIO_CHECK(system->createDSP(&dspDesc, &customdsp), "system->createDSP(&dspDesc, &customdsp)");
    if (customdsp == nullptr)
        return false;

    FMOD::Channel* customchannel = nullptr;
    VIDEO_AUDIO_CHECK(system->playDSP(kVideoAudioFreeChannel, customdsp, true, &customchannel),
                      "system->playDSP(FMOD_CHANNEL_FREE, customdsp, true, &customchannel)");
    if (customchannel == nullptr)
    {
        customdsp->release();
        return false;
    }
    const unsigned int mode = FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE;
    VIDEO_AUDIO_CHECK(customchannel->setMode(mode), "customchannel->setMode(mode)");
    VIDEO_AUDIO_CHECK(customchannel->setFrequency(static_cast<float>(record.sampleRate)),
                      "customchannel->setFrequency(sampleRate)");
    record.dsp = customdsp;

    record.channel = SoundChannel::Create(SoundHandle(), true);
    SoundChannelInstance* instance = record.channel.GetInstance();
    // Out of memory (the allocator reported it): the track does not play.
    if (instance == nullptr)
    {
        customchannel->stop();
        customdsp->release();
        record.dsp = nullptr;
        return false;
    }
    instance->SetFMODChannel(customchannel);
    instance->m_Source = source;
    instance->m_Paused = false;
    instance->UpdatePauseState();
    return true;
}

VideoAudioChannel::~VideoAudioChannel()
{
    node.Unlink();
    if (ownsRing && ring.data != nullptr)
        FreeWithLabel(ring.data, kMemAudio);
}

uint32_t VideoAudioChannel::RingCapacity(int channels, int sampleRate)
{
    if (channels <= 0 || sampleRate <= 0)
        return 0;
    const uint64_t bytes = static_cast<uint64_t>(channels) * static_cast<uint64_t>(sampleRate) * 8u;
    // A track asking for more than 1 GiB of ring is not a real track.
    if (bytes > (1ull << 30))
        return 0;
    uint32_t capacity = 1;
    while (static_cast<uint64_t>(capacity) * 2u < bytes)
        capacity *= 2u;
    return capacity < bytes ? capacity : 0;
}

void VideoAudioChannel::Release(VideoAudioChannel& record)
{
    if (SoundChannelInstance* instance = record.channel.GetInstance())
    {
        instance->Stop();
        // Every handle to this voice now yields null.
        if (SoundChannel::SharedData* weak = record.channel.GetSharedData())
            weak->m_Object = nullptr;
        record.channel = SoundChannel();
    }
    if (record.dsp != nullptr)
    {
        VIDEO_AUDIO_CHECK(record.dsp->release(), "dsp->release()");
        record.dsp = nullptr;
    }
}
