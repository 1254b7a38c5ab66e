/*
 * Turns a complete audio file held in memory into interleaved float samples with a channel count,
 * a rate and a description of the source format. KitDetectSoundType names the type from the
 * leading bytes, and KitDecode resets the result and sends the bytes to the decoder for that type.
 * Plain WAV is converted directly, while the other decoders go through a library that may be
 * unavailable, which they report as unsupported. Results land in one of two stores: sampleData,
 * which has room for a spare frame, or the growing frames vector. For a sample bank,
 * KitReadBankTable must accept the table before KitDecodeBankEntry follows its offsets.
 */
#include "platform/audio/KitDecoders.h"

#include "platform/audio/KitLibraries.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Decoded sounds are capped so a damaged or endless file cannot take all memory.
static const size_t kKitMaxDecodedSamples = size_t(1) << 28;

// A read cursor over bytes it does not own. The callbacks keep pos between 0 and size, so size -
// pos cannot wrap.
struct KitMemoryReader
{
    const uint8_t* bytes;
    size_t size;
    size_t pos;
};

// Puts a little-endian value together byte by byte, so p needs no alignment and the host's byte
// order does not matter: 24 08 00 00 in hex gives 2084.
static uint32_t KitReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The tests run in order and the first match wins. Each checks the size before it reads, so short
// input falls through to the unknown type.
int KitDetectSoundType(const uint8_t* bytes, size_t size)
{
    if (size >= 4 && std::memcmp(bytes, "KSB1", 4) == 0)
        return FMOD_SOUND_TYPE_SAMPLEBANK;
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        return FMOD_SOUND_TYPE_WAV;
    if (size >= 4 && std::memcmp(bytes, "OggS", 4) == 0)
        return FMOD_SOUND_TYPE_OGGVORBIS;
    if (size >= 3 && std::memcmp(bytes, "ID3", 3) == 0)
        return FMOD_SOUND_TYPE_MPEG;
    // This must come before the MPEG test below, whose looser mask also accepts ADTS headers. FF
    // F1 has layer bits 00 and is AAC; FF FB has them set to 01 and goes on to MPEG.
    if (size >= 2 && bytes[0] == 0xff && (bytes[1] & 0xf0) == 0xf0 && (bytes[1] & 0x06) == 0)
        return FMOD_SOUND_TYPE_AAC; // ADTS: layer bits 00
    if (size >= 2 && bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0)
        return FMOD_SOUND_TYPE_MPEG;
    if (size >= 4 && std::memcmp(bytes, "IMPM", 4) == 0)
        return FMOD_SOUND_TYPE_IT;
    if (size >= 17 && std::memcmp(bytes, "Extended Module: ", 17) == 0)
        return FMOD_SOUND_TYPE_XM;
    if (size >= 48 && std::memcmp(bytes + 44, "SCRM", 4) == 0)
        return FMOD_SOUND_TYPE_S3M;
    // A MOD file has no mark at its start. The four letters lie at offset 1080, so at least 1084
    // bytes are needed to look.
    if (size >= 1084 && (std::memcmp(bytes + 1080, "M.K.", 4) == 0 || std::memcmp(bytes + 1080, "M!K!", 4) == 0 ||
                         std::memcmp(bytes + 1080, "4CHN", 4) == 0 || std::memcmp(bytes + 1080, "8CHN", 4) == 0))
        return FMOD_SOUND_TYPE_MOD;
    return FMOD_SOUND_TYPE_UNKNOWN;
}

// libsndfile over memory.
static sf_count_t KitSfLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<KitMemoryReader*>(user)->size);
}

static sf_count_t KitSfSeek(sf_count_t offset, int whence, void* user)
{
    KitMemoryReader* r = static_cast<KitMemoryReader*>(user);
    // Whatever is neither SEEK_SET nor SEEK_CUR counts from the end.
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? sf_count_t(r->pos) : sf_count_t(r->size);
    sf_count_t to = base + offset;
    // The end itself is a valid position, from which reads return 0. A refused seek leaves pos
    // where it was.
    if (to < 0 || to > sf_count_t(r->size))
        return -1;
    r->pos = size_t(to);
    return to;
}

static sf_count_t KitSfRead(void* ptr, sf_count_t count, void* user)
{
    KitMemoryReader* r = static_cast<KitMemoryReader*>(user);
    // A negative count reads nothing, and a count past the end is cut to what is left.
    const size_t n = std::min<size_t>(size_t(std::max<sf_count_t>(0, count)), r->size - r->pos);
    std::memcpy(ptr, r->bytes + r->pos, n);
    r->pos += n;
    return sf_count_t(n);
}

static sf_count_t KitSfWrite(const void*, sf_count_t, void*)
{
    // The file is opened for reading, so this fills the write slot of the callback table and
    // reports nothing written.
    return 0;
}

static sf_count_t KitSfTell(void* user)
{
    return sf_count_t(static_cast<KitMemoryReader*>(user)->pos);
}

KitSampleData::KitSampleData(size_t samples)
{
    // The comparison keeps samples * sizeof(float) from wrapping round to a small block. Callers
    // find out about a failed allocation by testing Get() for null.
    if (samples <= std::numeric_limits<size_t>::max() / sizeof(float))
        m_Data = static_cast<float*>(KitAlloc(samples * sizeof(float), FMOD_MEMORY_SAMPLEDATA));
}

bool KitSampleData::Resize(size_t samples)
{
    if (samples > std::numeric_limits<size_t>::max() / sizeof(float))
        return false;
    // The result goes to a local first: if the block cannot be resized, m_Data still points to the
    // old one, which stays owned and usable.
    float* resized = static_cast<float*>(KitRealloc(m_Data, samples * sizeof(float), FMOD_MEMORY_SAMPLEDATA));
    if (resized == nullptr)
        return false;
    m_Data = resized;
    return true;
}

KitSampleData& KitSampleData::operator=(KitSampleData&& other) noexcept
{
    if (this != &other)
    {
        // The old block is freed under the same memory type it was allocated with. Exchanging
        // other's pointer for null leaves one owner, so the block is not freed twice, and the self
        // check keeps an object from freeing the data it is about to take.
        KitFree(m_Data, FMOD_MEMORY_SAMPLEDATA);
        m_Data = std::exchange(other.m_Data, nullptr);
    }
    return *this;
}

KitSampleData::~KitSampleData()
{
    KitFree(m_Data, FMOD_MEMORY_SAMPLEDATA);
}

// Plain RIFF WAVE (integer PCM of 8 to 32 bits, or 32-bit float, with a
// plain format chunk before a whole data chunk) is read here: loading
// libsndfile for it would map its encoders too (Vorbis, FLAC, Opus, MP3),
// whose relocated tables stay dirty for the process's life. The samples
// are scaled as libsndfile scales them (integers over 2^(bits-1), unsigned
// 8-bit around 128, floats as stored), so a sound decodes to the same
// frames either way. Anything else (other encodings, extensible headers, a
// RIFF length other than the file's, an empty, cut or odd file) returns
// false and goes to libsndfile, whose ways with such files stay as they are.
static bool KitDecodePlainWav(const uint8_t* bytes, size_t size, KitDecodedAudio& out, FMOD_RESULT& result)
{
    // The return value says whether the file was handled here, and result says how it went. All
    // the paths that return false come before the first write to out, so libsndfile then starts
    // with an untouched result.
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0 ||
        KitReadU32(bytes + 4) != size - 8)
        return false;
    int tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    // Walks the chunks after the 12-byte RIFF header until a data chunk is found. At the top of
    // each turn at is no greater than size, so size - at cannot wrap.
    for (size_t at = 12; data == nullptr;)
    {
        if (size - at < 8)
            return false;
        const uint64_t length = KitReadU32(bytes + at + 4);
        // The length is compared with the bytes left and not added to at first, so a huge declared
        // length cannot overflow. A data chunk cut short is turned away here too.
        if (length > size - at - 8)
            return false;
        const uint8_t* body = bytes + at + 8;
        if (std::memcmp(bytes + at, "fmt ", 4) == 0)
        {
            // A nonzero tag means a format chunk was already seen, so a second one is refused. An
            // 18-byte chunk ends in the size of an extension, which has to be 0.
            if (tag != 0 || (length != 16 && length != 18) || (length == 18 && (body[16] | body[17]) != 0))
                return false;
            tag = body[0] | body[1] << 8;
            channels = body[2] | body[3] << 8;
            rate = KitReadU32(body + 4);
            const int blockAlign = body[12] | body[13] << 8;
            bits = body[14] | body[15] << 8;
            const bool integer = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            // The frame size must agree with the other fields: 16-bit stereo needs a blockAlign of
            // 2 * (16 / 8) = 4.
            if (!(integer || (tag == 3 && bits == 32)) || channels < 1 || blockAlign != channels * (bits / 8))
                return false;
        }
        else if (std::memcmp(bytes + at, "data", 4) == 0)
        {
            // The samples cannot be interpreted before the format is known, so a data chunk that
            // comes first is left to libsndfile.
            if (tag == 0 || length == 0)
                return false;
            data = body;
            dataBytes = static_cast<size_t>(length);
        }
        // Chunks are padded to an even length: one of 5 bytes moves at on by 8 + 5 + 1 = 14. The
        // pad byte may be absent at the end of the file, which puts at one past size, hence the
        // check that follows.
        at += 8 + static_cast<size_t>(length) + (length & 1);
        if (at > size && data == nullptr)
            return false;
    }
    // From here on the file counts as handled, so going over a limit returns true with an error.
    // The libsndfile path has the same limits, so trying it would not help.
    if (channels > kKitMaxInputChannels || rate < 1 || rate > uint32_t(kKitMaxRate))
    {
        result = FMOD_ERR_FORMAT;
        return true;
    }
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames, and
    // the last 2 bytes are ignored.
    const size_t width = size_t(bits / 8), frames = dataBytes / (width * size_t(channels));
    if (uint64_t(frames) * uint64_t(channels) > kKitMaxDecodedSamples)
    {
        result = FMOD_ERR_FORMAT;
        return true;
    }
    out.channels = channels;
    out.sampleRate = int(rate);
    // One frame more than the audio is allocated, and frameCount leaves it out.
    out.sampleData = KitSampleData((frames + 1) * size_t(channels));
    float* to = out.sampleData.Get();
    if (to == nullptr)
    {
        result = FMOD_ERR_MEMORY;
        return true;
    }
    const size_t samples = frames * size_t(channels);
    const uint8_t* from = data;
    switch (bits)
    {
    case 8:
        // Unsigned bytes are centred on 128: 0 becomes -1, 128 becomes 0 and 255 becomes about
        // 0.992.
        for (size_t i = 0; i < samples; ++i)
            to[i] = float(int(from[i]) - 128) * (1.0f / 128.0f);
        out.format = FMOD_SOUND_FORMAT_PCM8;
        break;
    case 16:
        // The cast through uint16_t to int16_t restores the sign: bytes 00 80 form 0x8000, which
        // is -32768 and becomes -1.0.
        for (size_t i = 0; i < samples; ++i, from += 2)
            to[i] = float(int16_t(uint16_t(from[0] | from[1] << 8))) * (1.0f / 32768.0f);
        out.format = FMOD_SOUND_FORMAT_PCM16;
        break;
    case 24:
        // The three bytes go into the top of a 32-bit word so that their sign bit lands in bit 31,
        // which is why the divisor is 2^31 and not 2^23. Bytes 00 00 40 form 0x40000000, which
        // becomes 0.5.
        for (size_t i = 0; i < samples; ++i, from += 3)
            to[i] = float(int32_t(uint32_t(from[0]) << 8 | uint32_t(from[1]) << 16 | uint32_t(from[2]) << 24)) *
                    (1.0f / 2147483648.0f);
        out.format = FMOD_SOUND_FORMAT_PCM24;
        break;
    // The format check lets through no other width, so this case is 32 bits, and the tag tells
    // float from integer.
    default:
        if (tag == 3)
        {
            std::memcpy(to, from, samples * sizeof(float));
            out.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        }
        else
        {
            for (size_t i = 0; i < samples; ++i, from += 4)
                to[i] = float(int32_t(KitReadU32(from))) * (1.0f / 2147483648.0f);
            out.format = FMOD_SOUND_FORMAT_PCM32;
        }
        break;
    }
    out.bits = bits;
    out.frameCount = static_cast<unsigned int>(frames);
    result = FMOD_OK;
    return true;
}

static FMOD_RESULT KitDecodeSndfile(const uint8_t* bytes, size_t size, KitDecodedAudio& out)
{
    FMOD_RESULT plain = FMOD_OK;
    // Trying the plain reader first means KitSndfile() is not called at all for a file it handles,
    // even one it ends up rejecting.
    if (KitDecodePlainWav(bytes, size, out, plain))
        return plain;
    const auto* sf = KitSndfile();
    if (sf == nullptr)
        return FMOD_ERR_UNSUPPORTED;
    // libsndfile keeps using reader through the callbacks until the file is closed, so reader must
    // live that long. Each return after a successful open closes the file first.
    KitMemoryReader reader{bytes, size, 0};
    SF_VIRTUAL_IO io{KitSfLength, KitSfSeek, KitSfRead, KitSfWrite, KitSfTell};
    SF_INFO info{};
    SNDFILE* file = sf->openVirtual(&io, SFM_READ, &info, &reader);
    if (file == nullptr)
        return FMOD_ERR_FORMAT;
    // These values come from the file's header, so they are checked before they size an
    // allocation. The frame count is known not to be negative by the time it is cast to unsigned.
    if (info.channels < 1 || info.channels > kKitMaxInputChannels || info.samplerate < 1 ||
        info.samplerate > kKitMaxRate || info.frames < 0 ||
        static_cast<uint64_t>(info.frames) * info.channels > kKitMaxDecodedSamples)
    {
        sf->close(file);
        return FMOD_ERR_FORMAT;
    }
    out.channels = info.channels;
    out.sampleRate = info.samplerate;
    // The length is known: the frames go straight into the sound's sample
    // memory, with its spare frame.
    out.sampleData = KitSampleData((static_cast<size_t>(info.frames) + 1) * info.channels);
    if (out.sampleData.Get() == nullptr)
    {
        sf->close(file);
        return FMOD_ERR_MEMORY;
    }
    const sf_count_t got = sf->readfFloat(file, out.sampleData.Get(), info.frames);
    // The header may promise more frames than can be read, so the count actually delivered is
    // kept, and a negative result counts as 0.
    out.frameCount = static_cast<unsigned int>(std::max<sf_count_t>(0, got));
    // This records how the file stored its samples; the decoded data is float in each case. An
    // encoding without a case here, such as ADPCM, is reported as 32-bit float.
    switch (info.format & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_S8:
        out.format = FMOD_SOUND_FORMAT_PCM8, out.bits = 8;
        break;
    case SF_FORMAT_PCM_16:
        out.format = FMOD_SOUND_FORMAT_PCM16, out.bits = 16;
        break;
    case SF_FORMAT_PCM_24:
        out.format = FMOD_SOUND_FORMAT_PCM24, out.bits = 24;
        break;
    case SF_FORMAT_PCM_32:
        out.format = FMOD_SOUND_FORMAT_PCM32, out.bits = 32;
        break;
    default:
        out.format = FMOD_SOUND_FORMAT_PCMFLOAT, out.bits = 32;
        break;
    }
    sf->close(file);
    return FMOD_OK;
}

// Ogg Vorbis over memory.
static size_t KitOggRead(void* ptr, size_t size, size_t count, void* user)
{
    KitMemoryReader* r = static_cast<KitMemoryReader*>(user);
    if (size == 0)
        return 0;
    // Works like fread and counts whole items: with 10 bytes left and items of 4, it copies 8
    // bytes and returns 2.
    const size_t n = std::min(size * count, r->size - r->pos) / size;
    std::memcpy(ptr, r->bytes + r->pos, n * size);
    r->pos += n * size;
    return n;
}

static int KitOggSeek(void* user, ogg_int64_t offset, int whence)
{
    // Vorbisfile expects 0 for success and not the new position, so the result of KitSfSeek is
    // reduced to 0 or -1.
    return KitSfSeek(offset, whence, user) < 0 ? -1 : 0;
}

static long KitOggTell(void* user)
{
    return long(static_cast<KitMemoryReader*>(user)->pos);
}

static FMOD_RESULT KitDecodeVorbis(const uint8_t* bytes, size_t size, bool cut, KitDecodedAudio& out)
{
    const auto* ov = KitVorbisfile();
    if (ov == nullptr)
        return FMOD_ERR_UNSUPPORTED;
    // The reader borrows the caller's bytes, so the callback table below has no close function.
    // Vorbisfile takes a null seek function to mean a stream that cannot be rewound.
    KitMemoryReader reader{bytes, size, 0};
    // A cut stream has no last page to seek to: read from the start as a
    // stream, which decodes every whole page there is.
    ov_callbacks callbacks{KitOggRead, cut ? nullptr : KitOggSeek, nullptr, cut ? nullptr : KitOggTell};
    OggVorbis_File file;
    if (ov->openCallbacks(&reader, &file, nullptr, 0, callbacks) != 0)
        return FMOD_ERR_FORMAT;
    vorbis_info* info = ov->info(&file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > kKitMaxInputChannels || info->rate < 1 ||
        info->rate > kKitMaxRate)
    {
        ov->clear(&file);
        return FMOD_ERR_FORMAT;
    }
    out.channels = info->channels;
    out.sampleRate = static_cast<int>(info->rate);
    // Vorbis data has no bit depth of its own: the sound reports 16-bit PCM while frames holds
    // floats.
    out.format = FMOD_SOUND_FORMAT_PCM16;
    out.bits = 16;
    for (;;)
    {
        float** pcm = nullptr;
        int section = 0;
        const long got = ov->readFloat(&file, &pcm, 4096, &section);
        // A hole marks a gap or damage in the stream. Decoding carries on behind it, whereas 0,
        // the end, and other negative codes stop the loop.
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
            break;
        // Reaching the cap is not an error: what has been decoded so far is kept as a shorter
        // sound.
        if (out.frames.size() + size_t(got) * out.channels > kKitMaxDecodedSamples)
            break;
        // The library returns one array per channel, and the loop interleaves them: stereo comes
        // out as L0 R0 L1 R1.
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < out.channels; ++c)
                out.frames.push_back(pcm[c][i]);
    }
    ov->clear(&file);
    out.frameCount = static_cast<unsigned int>(out.frames.size() / out.channels);
    return FMOD_OK;
}

// MPEG layers 1-3 fed from memory.
static FMOD_RESULT KitDecodeMpeg(const uint8_t* bytes, size_t size, KitDecodedAudio& out)
{
    const auto* mpg = KitMpg123();
    if (mpg == nullptr)
        return FMOD_ERR_UNSUPPORTED;
    // The static makes the library's setup run once for the process, and later calls reuse its
    // outcome, a failure included.
    static const bool initialized = mpg->init() == MPG123_OK;
    if (!initialized)
        return FMOD_ERR_FORMAT;
    int error = 0;
    mpg123_handle* handle = mpg->create(nullptr, &error);
    if (handle == nullptr)
        return FMOD_ERR_MEMORY;
    // Float output has to be forced before decoding starts, because the loop below reads the chunk
    // as floats.
    mpg->param(handle, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
    if (mpg->openFeed(handle) != MPG123_OK || mpg->feed(handle, bytes, size) != MPG123_OK)
    {
        mpg->destroy(handle);
        return FMOD_ERR_FORMAT;
    }
    std::vector<uint8_t> chunk(1 << 16);
    for (;;)
    {
        size_t done = 0;
        const int result = mpg->read(handle, chunk.data(), chunk.size(), &done);
        // The decoder announces the format before the first samples, and again if it changes. A
        // change of channels or rate ends decoding, since one sound has one layout; the audio
        // before it is kept.
        if (result == MPG123_NEW_FORMAT)
        {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg->getformat(handle, &rate, &channels, &encoding);
            if (out.channels != 0 && (channels != out.channels || rate != out.sampleRate))
                break;
            out.channels = channels;
            out.sampleRate = static_cast<int>(rate);
            // If the first format is unusable, frames is still empty here, so the check after the
            // loop returns a format error.
            if (encoding != MPG123_ENC_FLOAT_32 || channels < 1 || channels > 2)
                break;
        }
        // Samples are stored before result is tested, because the read that reports the end of the
        // input can still deliver some.
        if (done > 0 && out.channels > 0)
        {
            const float* samples = reinterpret_cast<const float*>(chunk.data());
            if (out.frames.size() + done / sizeof(float) > kKitMaxDecodedSamples)
                break;
            out.frames.insert(out.frames.end(), samples, samples + done / sizeof(float));
        }
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
    }
    mpg->destroy(handle);
    if (out.channels == 0 || out.sampleRate <= 0 || out.sampleRate > kKitMaxRate || out.frames.empty())
        return FMOD_ERR_FORMAT;
    out.frameCount = static_cast<unsigned int>(out.frames.size() / out.channels);
    // Drops samples that do not fill a whole frame: 7 stereo samples give 3 frames, and 6 samples
    // stay.
    out.frames.resize(static_cast<size_t>(out.frameCount) * out.channels);
    out.format = FMOD_SOUND_FORMAT_PCM16;
    out.bits = 16;
    return FMOD_OK;
}

// AAC in ADTS frames. The decoder's priming samples stay in the data: the
// clip layer skips them.
static FMOD_RESULT KitDecodeAac(const uint8_t* bytes, size_t size, KitDecodedAudio& out)
{
    const auto* aac = KitFaad();
    if (aac == nullptr)
        return FMOD_ERR_UNSUPPORTED;
    NeAACDecHandle decoder = aac->open();
    if (decoder == nullptr)
        return FMOD_ERR_MEMORY;
    NeAACDecConfigurationPtr config = aac->getCurrentConfiguration(decoder);
    // The output format has to be set before decoding starts, as the samples are read as floats
    // below.
    config->outputFormat = FAAD_FMT_FLOAT;
    aac->setConfiguration(decoder, config);
    unsigned long rate = 0;
    unsigned char channels = 0;
    // init returns how many bytes to skip before the first frame, or a negative value on failure.
    // The library takes non-const pointers and 32-bit lengths, hence the cast and the cap.
    const long used = aac->init(decoder, const_cast<unsigned char*>(bytes),
                                static_cast<unsigned long>(std::min<size_t>(size, 0xffffffffu)), &rate, &channels);
    if (used < 0 || rate == 0 || rate > kKitMaxRate || channels < 1 || channels > kKitMaxInputChannels)
    {
        aac->close(decoder);
        return FMOD_ERR_FORMAT;
    }
    size_t pos = static_cast<size_t>(used);
    while (pos < size)
    {
        NeAACDecFrameInfo info{};
        void* samples = aac->decode(decoder, &info, const_cast<unsigned char*>(bytes + pos),
                                    static_cast<unsigned long>(std::min<size_t>(size - pos, 0xffffffffu)));
        // A damaged frame ends the decoding, and what came before it is kept. Stopping when no
        // bytes were consumed keeps the loop from turning on the same spot for ever.
        if (info.error != 0 || info.bytesconsumed == 0)
            break;
        pos += info.bytesconsumed;
        // A frame may yield no samples, as the first one often does. One with another channel
        // count is skipped, since it would shift the interleaving of what follows.
        if (samples != nullptr && info.samples > 0 && info.channels == channels)
        {
            if (out.frames.size() + info.samples > kKitMaxDecodedSamples)
                break;
            const float* f = static_cast<const float*>(samples);
            out.frames.insert(out.frames.end(), f, f + info.samples);
        }
    }
    aac->close(decoder);
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    out.frameCount = static_cast<unsigned int>(out.frames.size() / channels);
    out.frames.resize(static_cast<size_t>(out.frameCount) * channels);
    out.format = FMOD_SOUND_FORMAT_PCM16;
    out.bits = 16;
    // Unlike the Vorbis decoder, this one treats a file that yields no frames as an error.
    return out.frameCount > 0 ? FMOD_OK : FMOD_ERR_FORMAT;
}

// Tracker modules, rendered once through at the kit's default rate and cut at
// ten minutes: a few bytes of pattern data can describe hours of sound.
static const size_t kKitMaxTrackerSamples = size_t(kKitDefaultSampleRate) * 2 * 600;
static FMOD_RESULT KitDecodeTracker(const uint8_t* bytes, size_t size, KitDecodedAudio& out)
{
    const auto* mpt = KitOpenmpt();
    if (mpt == nullptr)
        return FMOD_ERR_UNSUPPORTED;
    openmpt_module* module =
        mpt->createFromMemory2(bytes, size, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (module == nullptr)
        return FMOD_ERR_FORMAT;
    // A repeat count of 0 plays the module once, so the reading loop comes to an end.
    mpt->setRepeatCount(module, 0);
    out.channels = 2;
    out.sampleRate = kKitDefaultSampleRate;
    // The length is known only once the module is rendered: the sample
    // memory grows as it fills, doubling, with room for the sound's spare
    // frame past the end.
    const size_t chunkFrames = 4096;
    // Both count floats, not frames, so a stereo frame adds 2.
    size_t held = 0, capacity = 0;
    for (;;)
    {
        // Room for a full chunk and the spare frame is made before each read. The first turn
        // allocates 4096 * 2 + 2 = 8194 floats; with 8192 held, 16386 are needed and doubling
        // gives 16388.
        if (held + chunkFrames * 2 + 2 > capacity)
        {
            const size_t wanted = std::max(capacity * 2, held + chunkFrames * 2 + 2);
            if (!out.sampleData.Resize(wanted))
            {
                mpt->destroy(module);
                return FMOD_ERR_MEMORY;
            }
            capacity = wanted;
        }
        const size_t got =
            mpt->readInterleavedFloatStereo(module, kKitDefaultSampleRate, chunkFrames, out.sampleData.Get() + held);
        // A chunk that would cross the ten-minute limit is dropped whole, so the sound can end up
        // to one chunk short of it.
        if (got == 0 || held + got * 2 > kKitMaxTrackerSamples)
            break;
        held += got * 2;
    }
    mpt->destroy(module);
    // What the doubling left unused goes back; a block that cannot shrink
    // stays as it is.
    out.sampleData.Resize(held + 2);
    out.frameCount = static_cast<unsigned int>(held / 2);
    return FMOD_OK;
}

// Whether a RIFF WAVE file's data chunk declares more bytes than follow it.
static bool KitWavDataIsShort(const uint8_t* bytes, size_t size)
{
    auto le32 = [bytes](size_t at)
    {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    size_t at = 12;
    // at never passes size, so the subtraction cannot wrap.
    while (size - at >= 8)
    {
        const uint64_t length = le32(at + 4);
        // The first data chunk decides: one declaring 1000 bytes with 600 left in the file is
        // short.
        if (std::memcmp(bytes + at, "data", 4) == 0)
            return length > size - at - 8;
        // Chunks are padded to an even length.
        const uint64_t next = at + 8 + length + (length & 1);
        // A chunk other than data that runs past the end is not reported, as no data chunk was
        // reached to compare.
        if (next > size)
            return false;
        at = static_cast<size_t>(next);
    }
    return false;
}

// Whether an Ogg file is cut: a page runs past the end of the bytes, or the
// last whole page does not end its stream (each stream's last page carries
// the end-of-stream flag).
static bool KitOggDataIsShort(const uint8_t* bytes, size_t size)
{
    constexpr size_t kPageHeader = 27;
    size_t at = 0;
    bool ended = false;
    while (at < size)
    {
        // The file ends inside a page header.
        if (size - at < kPageHeader)
            return true;
        if (std::memcmp(bytes + at, "OggS", 4) != 0)
            return false; // not a page: what follows is not Ogg's to judge
        const uint8_t flags = bytes[at + 5];
        const size_t segments = bytes[at + 26];
        if (size - at - kPageHeader < segments)
            return true;
        // The segment table lists the piece sizes that make up the page body. Sizes 255, 255 and
        // 40 give a body of 550 bytes, and the page takes 27 + 3 + 550 = 580.
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += bytes[at + kPageHeader + i];
        if (size - at - kPageHeader - segments < body)
            return true;
        // Overwritten for each page, so after the loop it tells whether the last one carried the
        // end flag.
        ended = (flags & 0x04) != 0;
        at += kPageHeader + segments + body;
    }
    return !ended;
}

FMOD_RESULT KitDecode(int type, const uint8_t* bytes, size_t size, KitDecodedAudio& out)
{
    // Clearing first means that a failed decode leaves nothing from an earlier sound in out.
    out = KitDecodedAudio{};
    if (bytes == nullptr || size == 0)
        return FMOD_ERR_FORMAT;
    switch (type)
    {
    case FMOD_SOUND_TYPE_WAV:
        // The check runs on the raw bytes and does not stop the decoding: a short file still
        // yields the audio it has, and the flag lets the caller report it. shortWhere is filled in
        // either way and has meaning just when dataIsShort is set.
        out.dataIsShort = KitWavDataIsShort(bytes, size);
        out.shortWhere = "the length its header declares";
        return KitDecodeSndfile(bytes, size, out);
    case FMOD_SOUND_TYPE_OGGVORBIS:
    {
        // The check comes first here because its answer decides whether the decoder may seek.
        const bool cut = KitOggDataIsShort(bytes, size);
        const FMOD_RESULT result = KitDecodeVorbis(bytes, size, cut, out);
        out.dataIsShort = cut;
        out.shortWhere = "the end of its stream";
        return result;
    }
    case FMOD_SOUND_TYPE_MPEG:
        return KitDecodeMpeg(bytes, size, out);
    case FMOD_SOUND_TYPE_AAC:
        return KitDecodeAac(bytes, size, out);
    case FMOD_SOUND_TYPE_IT:
    case FMOD_SOUND_TYPE_MOD:
    case FMOD_SOUND_TYPE_S3M:
    case FMOD_SOUND_TYPE_XM:
        return KitDecodeTracker(bytes, size, out);
    default:
        return FMOD_ERR_FORMAT;
    }
}

FMOD_RESULT KitReadBankTable(const uint8_t* bytes, size_t size, std::vector<KitBankEntry>& entries)
{
    entries.clear();
    if (size < kKitBankHeaderSize || std::memcmp(bytes, "KSB1", 4) != 0 || KitReadU32(bytes + 4) != 1)
        return FMOD_ERR_FORMAT;
    const uint32_t count = KitReadU32(bytes + 8);
    // Dividing the space after the header by the entry size avoids a product that could overflow,
    // and proves that all count entries lie inside the bytes.
    if (count == 0 || count > kKitBankMaxSubSounds || (size - kKitBankHeaderSize) / kKitBankEntrySize < count)
        return FMOD_ERR_FORMAT;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* e = bytes + kKitBankHeaderSize + size_t(i) * kKitBankEntrySize;
        KitBankEntry entry{KitReadU32(e),      KitReadU32(e + 4),  KitReadU32(e + 8),
                           KitReadU32(e + 12), KitReadU32(e + 16), KitReadU32(e + 20)};
        // The offset is tested first so that size - entry.offset cannot wrap, and the entry's size
        // is then compared with what remains. This check is what KitDecodeBankEntry relies on.
        if (entry.offset > size || entry.size > size - entry.offset || entry.channels < 1 ||
            entry.channels > kKitMaxInputChannels || entry.rate < 1 || entry.rate > kKitMaxRate)
            return FMOD_ERR_FORMAT;
        if (entry.codec == kKitBankCodecPCM16 || entry.codec == kKitBankCodecFloat)
        {
            const uint64_t width = entry.codec == kKitBankCodecPCM16 ? 2 : 4;
            // Uncompressed entries must match their size exactly: 1000 stereo frames of 16-bit PCM
            // take 1000 * 2 * 2 = 4000 bytes. The product is formed in 64 bits.
            if (uint64_t(entry.frames) * entry.channels * width != entry.size)
                return FMOD_ERR_FORMAT;
        }
        // Entries are added as they pass, so after an error the vector may hold the rows before
        // the bad one. Use it only when the result is FMOD_OK.
        entries.push_back(entry);
    }
    return FMOD_OK;
}

FMOD_RESULT KitDecodeBankEntry(const uint8_t* bytes, size_t size, const KitBankEntry& entry, KitDecodedAudio& out)
{
    (void)size;
    // Nothing is checked against the buffer's end here: entry must come from KitReadBankTable run
    // over these same bytes.
    const uint8_t* data = bytes + entry.offset;
    if (entry.codec == kKitBankCodecPCM16 || entry.codec == kKitBankCodecFloat)
    {
        out = KitDecodedAudio{};
        out.channels = static_cast<int>(entry.channels);
        out.sampleRate = static_cast<int>(entry.rate);
        out.frameCount = entry.frames;
        const size_t count = size_t(entry.frames) * entry.channels;
        out.frames.resize(count);
        // Each pair of bytes is a little-endian signed value: 00 40 is 16384 and becomes 0.5.
        if (entry.codec == kKitBankCodecPCM16)
        {
            for (size_t i = 0; i < count; ++i)
                out.frames[i] =
                    static_cast<int16_t>(uint16_t(data[i * 2]) | (uint16_t(data[i * 2 + 1]) << 8)) / 32768.0f;
            out.format = FMOD_SOUND_FORMAT_PCM16;
            out.bits = 16;
        }
        else if (count > 0) // an empty entry has no buffer to copy into
            std::memcpy(out.frames.data(), data, count * sizeof(float));
        return FMOD_OK;
    }
    // For other codecs the codec number is itself a sound type, and the entry's bytes are decoded
    // as a complete file. Channels, rate and length then come from that file and not from the
    // table, and an unknown number ends as a format error in KitDecode.
    return KitDecode(static_cast<int>(entry.codec), data, entry.size, out);
}
