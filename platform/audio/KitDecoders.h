#pragma once

// Decoding of the file formats the kit opens into float PCM, and the sample
// bank container of resource files.
#include "platform/audio/AudioKit.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Interleaved frames in the kit's sample memory (KitAlloc under
// FMOD_MEMORY_SAMPLEDATA), freed with the holder unless released.
class KitSampleData
{
public:
    KitSampleData() = default;
    // Room for the samples; empty when the memory cannot be had.
    explicit KitSampleData(size_t samples);
    KitSampleData(KitSampleData&& other) noexcept : m_Data(std::exchange(other.m_Data, nullptr)) {}
    KitSampleData& operator=(KitSampleData&& other) noexcept;
    KitSampleData(const KitSampleData&) = delete;
    KitSampleData& operator=(const KitSampleData&) = delete;
    ~KitSampleData();

    // Room for that many samples, the ones held kept; false (nothing
    // changed) when the memory cannot be had.
    bool Resize(size_t samples);
    float* Get() const { return m_Data; }
    float* Release() { return std::exchange(m_Data, nullptr); }

private:
    float* m_Data = nullptr;
};

struct KitDecodedAudio
{
    std::vector<float> frames; // interleaved
    // Instead of frames, from a decoder that knows the length before it
    // decodes: the frames already in the sample memory a sound keeps, with
    // room for one frame more (the sound's spare one), so that the sound
    // takes them as they are instead of holding a second copy.
    KitSampleData sampleData;
    int channels = 0;
    int sampleRate = 0;
    unsigned int frameCount = 0;
    int format = FMOD_SOUND_FORMAT_PCMFLOAT;
    int bits = 32;
    // The file declares more sound data than it holds (a cut file); what is
    // there is decoded. shortWhere says what it ends before.
    bool dataIsShort = false;
    const char* shortWhere = "";
};

// The sound type the bytes look like (FMOD_SOUND_TYPE_UNKNOWN when none).
int KitDetectSoundType(const uint8_t* bytes, size_t size);

// Decodes one encoded file of the given type. Answers FMOD_ERR_FORMAT for
// data the decoder does not accept.
FMOD_RESULT KitDecode(int type, const uint8_t* bytes, size_t size, KitDecodedAudio& out);

// The sample bank container ("KSB1"), all fields little-endian:
//   0  char[4]  "KSB1"
//   4  uint32   version (1)
//   8  uint32   sub-sound count (at most 4096)
//   12 entries of 32 bytes, one per sub-sound:
//      0  uint32 codec: 0 = 16-bit PCM, 1 = 32-bit float PCM, or the sound
//                type of an encoded payload (7, 10, 12, 13, 14, 17, 20, 21)
//      4  uint32 channels (1-8)
//      8  uint32 sample rate (1-192000)
//      12 uint32 frames
//      16 uint32 data offset from the start of the container
//      20 uint32 data size in bytes
//      24 8 bytes reserved (zero)
// Every entry's data lies inside the container; PCM payloads hold exactly
// frames x channels samples.
enum
{
    kKitBankHeaderSize = 12,
    kKitBankEntrySize = 32,
    kKitBankMaxSubSounds = 4096,
    kKitBankCodecPCM16 = 0,
    kKitBankCodecFloat = 1,
};

struct KitBankEntry
{
    uint32_t codec, channels, rate, frames, offset, size;
};

// Reads the container's table, checking every entry against the bytes there.
FMOD_RESULT KitReadBankTable(const uint8_t* bytes, size_t size, std::vector<KitBankEntry>& entries);
FMOD_RESULT KitDecodeBankEntry(const uint8_t* bytes, size_t size, const KitBankEntry& entry, KitDecodedAudio& out);
