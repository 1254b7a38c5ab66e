#pragma once

// The audio kit stand-in: a small software mixer with the object model the
// engine's audio layer calls (system, channel groups, DSP units and their
// connections, sounds, channels, reverbs). Sounds hold float PCM; channels
// resample linearly into 1024-frame stereo float blocks that run through the
// group graph into an output sink. Mixing happens inside System::update on a
// clock the owner controls, so blocks and the DSP clock are deterministic.
//
// Every operation answers a result code (FMOD_OK on success). Objects are
// owned by the system that made them; a released object must not be used.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef int FMOD_RESULT;

enum
{
    FMOD_OK = 0,
    FMOD_ERR_CHANNEL_ALLOC = 10,
    FMOD_ERR_FILE_BAD = 19,
    FMOD_ERR_FILE_COULDNOTSEEK = 20,
    FMOD_ERR_FILE_EOF = 22,
    FMOD_ERR_FILE_NOTFOUND = 23,
    FMOD_ERR_FORMAT = 25,
    FMOD_ERR_INVALID_FILE_HANDLE = 33,
    FMOD_ERR_INVALID_FLOAT = 35,
    FMOD_ERR_INVALID_HANDLE = 36,
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_MEMORY = 43,
    FMOD_ERR_NOTREADY = 54,
    FMOD_ERR_OUTPUT_INIT = 60,
    FMOD_ERR_RECORD = 67,
    FMOD_ERR_UNINITIALIZED = 79,
    FMOD_ERR_UNSUPPORTED = 80,
    FMOD_RESULT_COUNT = 96,
};

// The kit's text for a result code; codes outside the table read "Unknown error.".
const char* FMOD_ErrorString(FMOD_RESULT result);

// Sound and channel modes.
enum : uint32_t
{
    FMOD_DEFAULT = 0,
    FMOD_LOOP_OFF = 0x1,
    FMOD_LOOP_NORMAL = 0x2,
    FMOD_LOOP_BIDI = 0x4,
    FMOD_2D = 0x8,
    FMOD_3D = 0x10,
    FMOD_HARDWARE = 0x20,
    FMOD_SOFTWARE = 0x40,
    FMOD_CREATESTREAM = 0x80,
    FMOD_CREATESAMPLE = 0x100,
    FMOD_CREATECOMPRESSEDSAMPLE = 0x200,
    FMOD_OPENUSER = 0x400,
    FMOD_OPENMEMORY = 0x800,
    FMOD_OPENRAW = 0x1000,
    FMOD_ACCURATETIME = 0x4000,
    FMOD_MPEGSEARCH = 0x8000,
    FMOD_NONBLOCKING = 0x10000,
    FMOD_IGNORETAGS = 0x2000000,
    FMOD_OPENMEMORY_POINT = 0x10000000,
};

// Sound types (the creation record's suggested type).
enum
{
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    FMOD_SOUND_TYPE_AAC = 7,
    FMOD_SOUND_TYPE_SAMPLEBANK = 8,
    FMOD_SOUND_TYPE_IT = 10,
    FMOD_SOUND_TYPE_MOD = 12,
    FMOD_SOUND_TYPE_MPEG = 13,
    FMOD_SOUND_TYPE_OGGVORBIS = 14,
    FMOD_SOUND_TYPE_RAW = 15,
    FMOD_SOUND_TYPE_S3M = 17,
    FMOD_SOUND_TYPE_WAV = 20,
    FMOD_SOUND_TYPE_XM = 21,
};

// Sample formats of sounds (data is always held as float; the format is what
// the source had, and what lock regions of user sounds are laid out in).
enum
{
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM8 = 1,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCM24 = 3,
    FMOD_SOUND_FORMAT_PCM32 = 4,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,
};

enum
{
    FMOD_TIMEUNIT_MS = 1,
    FMOD_TIMEUNIT_PCM = 2,
    FMOD_TIMEUNIT_PCMBYTES = 4,
    FMOD_TIMEUNIT_RAWBYTES = 8,
};

enum
{
    FMOD_OPENSTATE_READY = 0,
    FMOD_OPENSTATE_LOADING = 1,
    FMOD_OPENSTATE_ERROR = 2,
};

enum
{
    FMOD_OUTPUTTYPE_AUTODETECT = 0,
    FMOD_OUTPUTTYPE_UNKNOWN = 1,
    FMOD_OUTPUTTYPE_NOSOUND = 2,
    FMOD_OUTPUTTYPE_WAVWRITER = 3,
    FMOD_OUTPUTTYPE_MEMORY = 4,
};

enum
{
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
    FMOD_SPEAKERMODE_QUAD = 3,
    FMOD_SPEAKERMODE_SURROUND = 4,
    FMOD_SPEAKERMODE_5POINT1 = 5,
    FMOD_SPEAKERMODE_7POINT1 = 6,
    FMOD_SPEAKERMODE_SRS5_1_MATRIX = 7,
};

// Built-in DSP types.
enum
{
    FMOD_DSP_TYPE_UNKNOWN = 0,
    FMOD_DSP_TYPE_MIXER = 1,
    FMOD_DSP_TYPE_LOWPASS = 3,
    FMOD_DSP_TYPE_HIGHPASS = 5,
    FMOD_DSP_TYPE_ECHO = 6,
    FMOD_DSP_TYPE_DISTORTION = 8,
    FMOD_DSP_TYPE_CHORUS = 12,
    FMOD_DSP_TYPE_SFXREVERB = 17,
};

enum
{
    FMOD_CHANNEL_CALLBACKTYPE_END = 0,
    FMOD_CHANNEL_CALLBACKTYPE_VIRTUALVOICE = 1,
};

enum
{
    FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
    FMOD_SYSTEM_CALLBACKTYPE_THREADCREATED = 7,
};

enum
{
    FMOD_DELAYTYPE_END_MS = 0,
    FMOD_DELAYTYPE_DSPCLOCK_START = 1,
    FMOD_DELAYTYPE_DSPCLOCK_END = 2,
    FMOD_DELAYTYPE_DSPCLOCK_PAUSE = 3,
};

enum
{
    FMOD_MEMORY_ALL = 0xffffffff,
};

enum
{
    FMOD_DSP_RESAMPLER_LINEAR = 1,
};

// The fixed block of the stand-in's mixer.
enum
{
    kKitDefaultBlockFrames = 1024,
    kKitDefaultBlockCount = 4,
    kKitDefaultSampleRate = 48000,
    kKitMaxRate = 192000,
    kKitMaxInputChannels = 8,
};

struct FMOD_VECTOR
{
    float x, y, z;
};

struct FMOD_GUID
{
    uint8_t data[16];
};

namespace FMOD
{
class System;
class ChannelGroup;
class Channel;
class Sound;
class DSP;
class DSPConnection;
class Reverb;
} // namespace FMOD

// Kit memory: the three callbacks and the type of each allocation.
typedef void* (*FMOD_MEMORY_ALLOCCALLBACK)(unsigned int size, unsigned int type, const char* source);
typedef void* (*FMOD_MEMORY_REALLOCCALLBACK)(void* ptr, unsigned int size, unsigned int type, const char* source);
typedef void (*FMOD_MEMORY_FREECALLBACK)(void* ptr, unsigned int type, const char* source);
enum
{
    FMOD_MEMORY_STREAM_FILE = 0x1,
    FMOD_MEMORY_STREAM_DECODE = 0x2,
    FMOD_MEMORY_SAMPLEDATA = 0x4,
    FMOD_MEMORY_DSP_BUFFER = 0x8,
    FMOD_MEMORY_NORMAL = 0x10,
};

FMOD_RESULT FMOD_Memory_Initialize(void* pool, int poolLength, FMOD_MEMORY_ALLOCCALLBACK alloc,
                                   FMOD_MEMORY_REALLOCCALLBACK realloc, FMOD_MEMORY_FREECALLBACK free,
                                   unsigned int typeMask);
void* KitAlloc(size_t size, unsigned int type);
// Grows or shrinks a KitAlloc'd block, through the reallocation callback when
// the callbacks are installed; null (the block left as it was) when the
// memory cannot be had.
void* KitRealloc(void* ptr, size_t size, unsigned int type);
// Debug output is not built into the stand-in: any level but 0 answers
// FMOD_ERR_UNSUPPORTED.
FMOD_RESULT FMOD_Debug_SetLevel(unsigned int level);
void KitFree(void* ptr, unsigned int type);

// File callbacks: the kit reads files only through them when they are set.
typedef FMOD_RESULT (*FMOD_FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                              void** userData);
typedef FMOD_RESULT (*FMOD_FILE_CLOSECALLBACK)(void* handle, void* userData);
typedef FMOD_RESULT (*FMOD_FILE_READCALLBACK)(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead,
                                              void* userData);
typedef FMOD_RESULT (*FMOD_FILE_SEEKCALLBACK)(void* handle, unsigned int position, void* userData);

typedef FMOD_RESULT (*FMOD_SYSTEM_CALLBACK)(FMOD::System* system, int type, void* data1, void* data2);
typedef FMOD_RESULT (*FMOD_CHANNEL_CALLBACK)(FMOD::Channel* channel, int type, void* data1, void* data2);
typedef float (*FMOD_3D_ROLLOFFCALLBACK)(FMOD::Channel* channel, float distance);
typedef FMOD_RESULT (*FMOD_SOUND_PCMREADCALLBACK)(FMOD::Sound* sound, void* data, unsigned int dataLength);
typedef FMOD_RESULT (*FMOD_SOUND_PCMSETPOSCALLBACK)(FMOD::Sound* sound, int subsound, unsigned int position,
                                                    int timeUnit);

// Custom DSP units.
struct FMOD_DSP_STATE
{
    FMOD::DSP* instance;
    void* plugindata;
};
typedef FMOD_RESULT (*FMOD_DSP_CREATECALLBACK)(FMOD_DSP_STATE* state);
typedef FMOD_RESULT (*FMOD_DSP_RELEASECALLBACK)(FMOD_DSP_STATE* state);
typedef FMOD_RESULT (*FMOD_DSP_RESETCALLBACK)(FMOD_DSP_STATE* state);
typedef FMOD_RESULT (*FMOD_DSP_READCALLBACK)(FMOD_DSP_STATE* state, float* inBuffer, float* outBuffer,
                                             unsigned int length, int inChannels, int outChannels);
typedef FMOD_RESULT (*FMOD_DSP_SETPOSITIONCALLBACK)(FMOD_DSP_STATE* state, unsigned int position);
typedef FMOD_RESULT (*FMOD_DSP_SETPARAMCALLBACK)(FMOD_DSP_STATE* state, int index, float value);
typedef FMOD_RESULT (*FMOD_DSP_GETPARAMCALLBACK)(FMOD_DSP_STATE* state, int index, float* value, char* valueText);

struct FMOD_DSP_PARAMETERDESC
{
    float min;
    float max;
    float defaultval;
    char name[16];
    char label[16];
    const char* description;
};

struct FMOD_DSP_DESCRIPTION
{
    char name[32];
    unsigned int version;
    int channels;
    FMOD_DSP_CREATECALLBACK create;
    FMOD_DSP_RELEASECALLBACK release;
    FMOD_DSP_RESETCALLBACK reset;
    FMOD_DSP_READCALLBACK read;
    FMOD_DSP_SETPOSITIONCALLBACK setposition;
    int numparameters;
    FMOD_DSP_PARAMETERDESC* paramdesc;
    FMOD_DSP_SETPARAMCALLBACK setparameter;
    FMOD_DSP_GETPARAMCALLBACK getparameter;
    void* config;
    int configwidth;
    int configheight;
    void* userdata;
};

// Optional facts for createSound (the engine's record is 216 bytes wide; only
// the fields the stand-in reads are named, the rest is padding).
struct FMOD_CREATESOUNDEXINFO
{
    int cbsize;
    unsigned int length;
    unsigned int fileoffset;
    int numchannels;
    int defaultfrequency;
    int format;
    unsigned int decodebuffersize;
    int initialsubsound;
    int numsubsounds;
    int suggestedsoundtype;
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmsetposcallback;
    void* userdata;
    uint8_t reserved[216 - 64];
};
static_assert(sizeof(FMOD_CREATESOUNDEXINFO) == 216, "creation record width");

struct FMOD_REVERB_PROPERTIES
{
    int instance;
    int environment;
    float envDiffusion;
    int room;
    int roomHF;
    int roomLF;
    float decayTime;
    float decayHFRatio;
    float decayLFRatio;
    int reflections;
    float reflectionsDelay;
    int reverb;
    float reverbDelay;
    float modulationTime;
    float modulationDepth;
    float hfReference;
    float lfReference;
    float diffusion;
    float density;
    unsigned int flags;
};

struct FMOD_REVERB_CHANNELPROPERTIES
{
    int direct;
    int room;
    unsigned int flags;
    FMOD::DSP* connectionPoint;
};

// Where mixed blocks go. Interleaved float frames of the software format.
// A stand-in record driver (tests install them; there are none by default).
struct KitRecordDriver
{
    std::string name;
    FMOD_GUID guid{};
    int caps = 0;
    int minFrequency = 8000;
    int maxFrequency = 48000;
    // What recordStart answers: a test sets an error (FMOD_ERR_RECORD) for
    // a device that is busy or fails to open, and nothing records.
    FMOD_RESULT startResult = FMOD_OK;
    FMOD::Sound* target = nullptr;
    bool loop = false;
    // What the driver hears, as mono frames at the recording's rate: each
    // update writes as many of them into every channel of the target as the
    // mixer advanced (silence once they run out). A driver hearing nothing
    // keeps its record position at 0.
    std::vector<float> heard;
    // Mixer frames and recorded frames since the recording started.
    uint64_t mixedFrames = 0;
    uint64_t recordedFrames = 0;
};

class KitOutputSink
{
public:
    virtual ~KitOutputSink() {}
    virtual bool Open(int sampleRate, int channels) = 0;
    virtual void Write(const float* frames, unsigned int frameCount, int channels) = 0;
    virtual void Close() = 0;
};

// Drops every block (the default and the no-sound output).
class KitNullSink : public KitOutputSink
{
public:
    bool Open(int, int) override { return true; }
    void Write(const float*, unsigned int, int) override {}
    void Close() override {}
};

// Keeps every block in memory, for tests that read the mix sample by sample.
class KitMemorySink : public KitOutputSink
{
public:
    bool Open(int sampleRate, int channels) override;
    void Write(const float* frames, unsigned int frameCount, int channels) override;
    void Close() override {}
    const std::vector<float>& Samples() const { return m_Samples; }
    int SampleRate() const { return m_SampleRate; }
    void Clear() { m_Samples.clear(); }

private:
    std::vector<float> m_Samples;
    int m_Channels = 2;
    int m_SampleRate = 0;
};

// Writes every block into a 32-bit float WAV file.
class KitWavFileSink : public KitOutputSink
{
public:
    explicit KitWavFileSink(std::string path) : m_Path(std::move(path)) {}
    ~KitWavFileSink() override { Close(); }
    bool Open(int sampleRate, int channels) override;
    void Write(const float* frames, unsigned int frameCount, int channels) override;
    void Close() override;

private:
    std::string m_Path;
    void* m_File = nullptr;
    int m_SampleRate = 0;
    int m_Channels = 0;
    uint64_t m_Frames = 0;
};

namespace FMOD
{
// One node of the mix graph. A unit sums its inputs (each scaled by its
// connection's mix) into a block and then runs its own processing on it.
class DSP
{
public:
    FMOD_RESULT release();
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT addInput(DSP* input, DSPConnection** connection);
    FMOD_RESULT disconnectFrom(DSP* target);
    FMOD_RESULT disconnectAll(bool inputs, bool outputs);
    FMOD_RESULT remove();
    FMOD_RESULT getNumInputs(int* count);
    FMOD_RESULT getInput(int index, DSP** input, DSPConnection** connection);
    FMOD_RESULT getOutput(int index, DSP** output, DSPConnection** connection);
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getActive(bool* active);
    FMOD_RESULT setBypass(bool bypass);
    FMOD_RESULT getBypass(bool* bypass);
    FMOD_RESULT setParameter(int index, float value);
    FMOD_RESULT getParameter(int index, float* value, char* valueText, int valueTextLength);
    FMOD_RESULT getInfo(char* name, unsigned int* version, int* channels, int* configWidth, int* configHeight);
    FMOD_RESULT setUserData(void* userData);
    FMOD_RESULT getUserData(void** userData);

    // Mixer side: the unit's block for the current mix pass (computed once per
    // pass, whatever the number of outputs reading it).
    const float* Pull(uint64_t pass, unsigned int frames);

    struct Connection;

private:
    friend class System;
    friend class ChannelGroup;
    friend class Channel;
    friend class DSPConnection;
    DSP(System* system, int type, const FMOD_DSP_DESCRIPTION* description);
    ~DSP();
    void Process(float* block, unsigned int frames);
    void ProcessBuiltIn(float* block, unsigned int frames);
    // The built-in effects, one function each; the delay line sized for the
    // effect (cleared when its size changes).
    void SizeDelayLine(size_t lineFrames);
    void ProcessBiquad(float* block, unsigned int frames);
    void ProcessEcho(float* block, unsigned int frames, int rate);
    void ProcessDistortion(float* block, unsigned int frames);
    void ProcessChorus(float* block, unsigned int frames, int rate);
    void ProcessReverb(float* block, unsigned int frames, int rate);
    void UpdateFilterCoefficients();
    // Puts this unit above another: it takes over the other's outputs and
    // reads the other as its input.
    FMOD_RESULT InsertAbove(DSP* below);

    System* m_System;
    int m_Type;
    FMOD_DSP_DESCRIPTION m_Description{};
    FMOD_DSP_STATE m_State{};
    void* m_UserData = nullptr;
    std::vector<DSPConnection*> m_Inputs;
    std::vector<DSPConnection*> m_Outputs;
    std::vector<float> m_Params;
    std::vector<float> m_Block;
    std::vector<float> m_Scratch;
    uint64_t m_Pass = ~0ull;
    std::atomic<bool> m_Active{true};
    std::atomic<bool> m_Bypass{false};
    // The sound of the voices playDSP made for this unit.
    Sound* m_VoiceSound = nullptr;
    // A group's unit: it sums the group's voices and applies its fader.
    ChannelGroup* m_Group = nullptr;
    // Filter state: biquad coefficients and history per output channel,
    // delay line for echo and chorus.
    double m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    double m_X1[2] = {}, m_X2[2] = {}, m_Y1[2] = {}, m_Y2[2] = {};
    int m_FilterRate = 0;
    std::vector<float> m_Delay;
    size_t m_DelayPos = 0;
};

class DSPConnection
{
public:
    FMOD_RESULT setMix(float volume);

private:
    friend class DSP;
    friend class Channel;
    friend class ChannelGroup;
    DSPConnection(DSP* input, DSP* output) : m_Input(input), m_Output(output) {}
    DSP* m_Input;
    DSP* m_Output;
    std::atomic<float> m_Mix{1.0f};
};

class ChannelGroup
{
public:
    FMOD_RESULT release();
    FMOD_RESULT addGroup(ChannelGroup* group);
    FMOD_RESULT getParentGroup(ChannelGroup** group);
    FMOD_RESULT addDSP(DSP* dsp, DSPConnection** connection);
    FMOD_RESULT getDSPHead(DSP** dsp);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPitch(float pitch);
    FMOD_RESULT getPitch(float* pitch);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    // Stored for callers; the stand-in's voice virtualisation ignores it.
    FMOD_RESULT setAudibilityFactor(float factor);
    FMOD_RESULT getAudibility(float* audibility);
    FMOD_RESULT getNumGroups(int* count);
    FMOD_RESULT getGroup(int index, ChannelGroup** group);
    FMOD_RESULT getNumChannels(int* count);
    FMOD_RESULT getChannel(int index, Channel** channel);
    FMOD_RESULT getName(char* name, int length);
    // The last mixed block of the group, one channel of it (0 = left).
    FMOD_RESULT getWaveData(float* data, int count, int channelOffset);
    FMOD_RESULT getSpectrum(float* data, int count, int channelOffset, int window);

    // Volume, pitch and mute of this group and every parent, multiplied.
    float ChainVolume() const;
    float ChainPitch() const;

private:
    friend class System;
    friend class Channel;
    friend class DSP;
    ChannelGroup(System* system, const char* name, bool master);
    ~ChannelGroup();
    void Detach();

    System* m_System;
    std::string m_Name;
    bool m_Master;
    ChannelGroup* m_Parent = nullptr;
    std::vector<ChannelGroup*> m_Groups;
    std::vector<Channel*> m_Channels;
    DSP* m_Head;
    // The topmost unit of the group's chain: the head or the last unit added.
    DSP* m_Top;
    std::atomic<float> m_Volume{1.0f};
    std::atomic<float> m_Pitch{1.0f};
    std::atomic<bool> m_Mute{false};
    std::atomic<float> m_AudibilityFactor{1.0f};
};

class Sound
{
public:
    FMOD_RESULT release();
    FMOD_RESULT getOpenState(int* state, unsigned int* percentBuffered, bool* starving, bool* diskBusy);
    FMOD_RESULT getLength(unsigned int* length, int timeUnit);
    FMOD_RESULT getFormat(int* type, int* format, int* channels, int* bits);
    FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority);
    FMOD_RESULT setLoopPoints(unsigned int start, int startUnit, unsigned int end, int endUnit);
    FMOD_RESULT getLoopPoints(unsigned int* start, int startUnit, unsigned int* end, int endUnit);
    FMOD_RESULT getNumSubSounds(int* count);
    FMOD_RESULT getSubSound(int index, Sound** sound);
    // Two regions of the float data (the second one when the range wraps
    // past the end), in bytes of the sound's float frames.
    FMOD_RESULT lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                     unsigned int* len2);
    FMOD_RESULT unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);
    FMOD_RESULT setUserData(void* userData);
    FMOD_RESULT getUserData(void** userData);

    // Mixer side.
    unsigned int Frames() const { return m_Frames; }
    const float* Data() const { return m_Data; }
    // Stand-in control: tests hold a sound in an open state (loading, error)
    // to drive callers that poll it.
    void SetOpenState(int state) { m_OpenState = state; }
    // Stand-in control: the next lock answers this many bytes more than
    // asked for in its second region, as a faulty kit might.
    void SetLockOverrun(unsigned int bytes) { m_LockOverrun = bytes; }
    bool IsUserStream() const { return m_ReadCallback != nullptr && (m_Mode & FMOD_CREATESTREAM); }
    // Fills frames of a user stream from its read callback (false at an error).
    bool ReadUser(float* frames, unsigned int count);
    // A user stream is read as it plays: the frames up to end (clamped to the
    // length) are asked of the read callback once each, in order.
    void FillUserStreamThrough(unsigned int end);
    // A seek of a user stream tells the set-position callback and reads on
    // from there.
    void SeekUserStream(unsigned int frame);

private:
    friend class System;
    friend class Channel;
    friend class DSP;
    Sound(System* system);
    ~Sound();
    void SetData(std::vector<float>&& frames, int channels, unsigned int frameCount, float rate);
    // Takes data (KitAlloc'd sample memory with room for frameCount + 1
    // frames) as the sound's own.
    void AdoptData(float* data, int channels, unsigned int frameCount, float rate);

    System* m_System;
    Sound* m_Parent = nullptr;
    std::vector<Sound*> m_SubSounds;
    float* m_Data = nullptr;
    unsigned int m_Frames = 0;
    int m_Channels = 1;
    float m_Rate = 44100.0f;
    int m_Type = FMOD_SOUND_TYPE_UNKNOWN;
    int m_Format = FMOD_SOUND_FORMAT_PCMFLOAT;
    int m_Bits = 32;
    bool m_DataIsShort = false;
    const char* m_ShortWhere = "";
    unsigned int m_Mode = 0;
    unsigned int m_LoopStart = 0;
    unsigned int m_LoopEnd = 0;
    float m_DefaultVolume = 1.0f;
    float m_DefaultPan = 0.0f;
    int m_DefaultPriority = 128;
    int m_OpenState = FMOD_OPENSTATE_READY;
    void* m_UserData = nullptr;
    FMOD_SOUND_PCMREADCALLBACK m_ReadCallback = nullptr;
    FMOD_SOUND_PCMSETPOSCALLBACK m_SetPosCallback = nullptr;
    // A voice made by playDSP: the unit's output is the sound (null once the
    // unit is released).
    DSP* m_VoiceUnit = nullptr;
    bool m_IsUnitVoice = false;
    std::vector<float> m_StreamBuffer;
    unsigned int m_UserFilled = 0;
    // Integer-format sounds are locked through a copy in their own format,
    // written back on unlock.
    std::vector<uint8_t> m_LockCopy;
    unsigned int m_LockOverrun = 0;
};

class Channel
{
public:
    FMOD_RESULT stop();
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setFrequency(float frequency);
    FMOD_RESULT getFrequency(float* frequency);
    FMOD_RESULT setPitch(float pitch);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT getPan(float* pan);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT getPriority(int* priority);
    FMOD_RESULT setPosition(unsigned int position, int timeUnit);
    FMOD_RESULT getPosition(unsigned int* position, int timeUnit);
    FMOD_RESULT setMode(unsigned int mode);
    FMOD_RESULT getMode(unsigned int* mode);
    FMOD_RESULT setChannelGroup(ChannelGroup* group);
    FMOD_RESULT getChannelGroup(ChannelGroup** group);
    FMOD_RESULT setCallback(FMOD_CHANNEL_CALLBACK callback);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity);
    FMOD_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);
    FMOD_RESULT get3DMinMaxDistance(float* minDistance, float* maxDistance);
    FMOD_RESULT set3DLevel(float level);
    FMOD_RESULT get3DLevel(float* level);
    FMOD_RESULT set3DSpread(float angle);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT set3DConeOrientation(const FMOD_VECTOR* orientation);
    FMOD_RESULT get3DConeOrientation(FMOD_VECTOR* orientation);
    FMOD_RESULT set3DDopplerLevel(float level);
    FMOD_RESULT setDelay(int delayType, unsigned int hi, unsigned int lo);
    FMOD_RESULT getDelay(int delayType, unsigned int* hi, unsigned int* lo);
    FMOD_RESULT isPlaying(bool* playing);
    FMOD_RESULT isVirtual(bool* isVirtual);
    FMOD_RESULT setUserData(void* userData);
    FMOD_RESULT getUserData(void** userData);

    // Mixer side: adds this voice's next block into a stereo block.
    // A unit's voice: the unit makes the frames (silent input).
    void MixUnitVoice(float* out, unsigned int count, float gl, float gr);
    void MixInto(float* stereo, unsigned int frames, uint64_t blockStart);
    // Moves the voice on without output (a virtual voice).
    void Advance(unsigned int frames, uint64_t blockStart);
    float Audibility() const;

private:
    friend class System;
    friend class DSP;
    friend class ChannelGroup;
    friend class Sound;
    Channel(System* system, int index);
    void Start(Sound* sound, ChannelGroup* group, bool paused);
    void End(bool callback);
    void Detach();
    bool Live() const { return m_Sound != nullptr; }
    bool EndIfEmpty();
    // The frames the voice plays this block and where in the block it starts.
    bool Window(unsigned int frames, uint64_t blockStart, unsigned int* first, unsigned int* count) const;
    bool Playable(unsigned int frames, uint64_t blockStart, unsigned int* first, unsigned int* count) const;
    double Step() const;
    void Gains(float* left, float* right) const;
    bool Looping() const;
    double PlayLimit() const;
    bool Wrap();
    void FinishBlock(uint64_t reached);

    System* m_System;
    int m_Index;
    Sound* m_Sound = nullptr;
    ChannelGroup* m_Group = nullptr;
    double m_Position = 0.0;
    std::atomic<float> m_Volume{1.0f};
    std::atomic<float> m_Frequency{44100.0f};
    std::atomic<float> m_Pitch{1.0f};
    std::atomic<float> m_Pan{0.0f};
    std::atomic<bool> m_Mute{false};
    std::atomic<bool> m_Paused{false};
    int m_Priority = 128;
    unsigned int m_Mode = 0;
    int m_LoopCount = 0;
    unsigned int m_LoopStart = 0;
    unsigned int m_LoopEnd = 0;
    bool m_Virtual = false;
    bool m_Ended = false;
    bool m_InEndCallback = false;
    FMOD_CHANNEL_CALLBACK m_Callback = nullptr;
    void* m_UserData = nullptr;
    FMOD_VECTOR m_Position3D{};
    FMOD_VECTOR m_Velocity3D{};
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 10000.0f;
    float m_Level3D = 1.0f;
    float m_Spread = 0.0f;
    float m_DopplerLevel = 1.0f;
    FMOD_VECTOR m_ConeOrientation{0, 0, 1};
    FMOD_REVERB_CHANNELPROPERTIES m_ReverbProperties{};
    uint64_t m_StartClock = 0;
    uint64_t m_EndClock = 0;
    std::vector<float> m_UnitBlock;
    uint64_t m_PauseClock = 0;
    uint64_t m_Serial = 0;
    std::vector<float> m_Block;
};

class Reverb
{
public:
    FMOD_RESULT release();
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getActive(bool* active);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, float minDistance, float maxDistance);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, float* minDistance, float* maxDistance);
    FMOD_RESULT setProperties(const FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT getProperties(FMOD_REVERB_PROPERTIES* properties);

private:
    friend class System;
    explicit Reverb(System* system) : m_System(system) {}
    System* m_System;
    bool m_Active = true;
    FMOD_VECTOR m_Position{};
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    FMOD_REVERB_PROPERTIES m_Properties{};
};

class System
{
public:
    FMOD_RESULT release();
    FMOD_RESULT setFileSystem(FMOD_FILE_OPENCALLBACK open, FMOD_FILE_CLOSECALLBACK close, FMOD_FILE_READCALLBACK read,
                              FMOD_FILE_SEEKCALLBACK seek, int blockAlign);
    FMOD_RESULT getVersion(unsigned int* version);
    FMOD_RESULT setStreamBufferSize(unsigned int size, int timeUnit);
    FMOD_RESULT setCallback(FMOD_SYSTEM_CALLBACK callback);
    FMOD_RESULT set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback);
    FMOD_RESULT getNumDrivers(int* count);
    FMOD_RESULT getDriver(int* driver);
    FMOD_RESULT setDriver(int driver);
    FMOD_RESULT getDriverCaps(int driver, int* caps, int* controlPanelRate, int* controlPanelSpeakerMode);
    FMOD_RESULT getDriverInfo(int driver, char* name, int nameLength, FMOD_GUID* guid);
    FMOD_RESULT setOutput(int output);
    FMOD_RESULT getOutput(int* output);
    FMOD_RESULT setSpeakerMode(int mode);
    FMOD_RESULT setDSPBufferSize(unsigned int length, int count);
    FMOD_RESULT getDSPBufferSize(unsigned int* length, int* count);
    FMOD_RESULT setSoftwareFormat(int sampleRate, int format, int outputChannels, int maxInputChannels, int resampler);
    FMOD_RESULT getSoftwareFormat(int* sampleRate, int* format, int* outputChannels, int* maxInputChannels,
                                  int* resampler, int* bits);
    FMOD_RESULT setSoftwareChannels(int count);
    FMOD_RESULT getSoftwareChannels(int* count);
    FMOD_RESULT init(int maxChannels, unsigned int flags, void* extraDriverData);
    FMOD_RESULT close();
    FMOD_RESULT update();
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** group);
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** group);
    FMOD_RESULT createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp);
    FMOD_RESULT createDSPByType(int type, DSP** dsp);
    FMOD_RESULT createSound(const char* nameOrData, unsigned int mode, FMOD_CREATESOUNDEXINFO* info, Sound** sound);
    FMOD_RESULT createReverb(Reverb** reverb);
    FMOD_RESULT playSound(int channelIndex, Sound* sound, bool paused, Channel** channel);
    FMOD_RESULT playDSP(int channelIndex, DSP* dsp, bool paused, Channel** channel);
    FMOD_RESULT getChannelsPlaying(int* count);
    FMOD_RESULT getDSPClock(unsigned int* hi, unsigned int* lo);
    FMOD_RESULT set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    FMOD_RESULT getRecordNumDrivers(int* count);
    FMOD_RESULT getRecordDriverInfo(int driver, char* name, int nameLength, FMOD_GUID* guid);
    FMOD_RESULT getRecordDriverCaps(int driver, int* caps, int* minFrequency, int* maxFrequency);
    FMOD_RESULT recordStart(int driver, Sound* sound, bool loop);
    FMOD_RESULT recordStop(int driver);
    FMOD_RESULT isRecording(int driver, bool* recording);
    FMOD_RESULT getRecordPosition(int driver, unsigned int* position);

    // Stand-in controls for tests and the player.
    // The sink that gets the mixed blocks (owned by the caller; null = none).
    void SetOutputSink(KitOutputSink* sink) { m_Sink = sink; }
    // Manual clock: update mixes only the blocks the clock owes. Without it
    // every update mixes one block.
    void SetManualClock(bool manual) { m_ManualClock = manual; }
    void AdvanceClock(uint64_t frames) { m_OwedFrames += frames; }
    // Mixes whole blocks now (also what update does).
    void MixBlocks(unsigned int count);
    // Optional mixer thread: while it runs, each block is mixed on it (units'
    // read callbacks, user streams and the roll-off callback run there) while
    // the calling thread waits, so blocks stay as deterministic as without
    // it; voice assignment and its callbacks stay on the caller's thread.
    // The started hook runs first on the new thread (the owner registers it
    // with its runtime), the ending hook last before the thread exits.
    typedef void (*ThreadHook)();
    void SetMixerThread(bool enabled, ThreadHook started = nullptr, ThreadHook ending = nullptr);
    bool HasMixerThread() const { return m_MixerThread != nullptr; }
    // Whether the calling thread is the mixer thread.
    bool OnMixerThread() const;
    // The number of output drivers the stand-in offers (1 by default; 0
    // stands for a machine without an output device).
    void SetDriverCount(int count) { m_DriverCount = count; }
    void SetRecordDrivers(std::vector<KitRecordDriver> drivers) { m_RecordDrivers = std::move(drivers); }
    // The sounds made and not yet released (tests).
    size_t SoundCount() const { return m_Sounds.size(); }
    // The next update reports a changed device list to the system callback
    // (before mixing), as a plugged or unplugged device would.
    void InjectDeviceListChange() { m_DeviceListChanged = true; }
    // Makes setSoftwareFormat answer 37 for rates other than the current one.
    void SetRejectRateChanges(bool reject) { m_RejectRateChanges = reject; }
    // Makes the createChannelGroup call that comes after `skip` successful
    // ones answer `result`, once (a negative skip disarms it).
    void FailChannelGroupCreation(int skip, FMOD_RESULT result)
    {
        m_GroupFailureCountdown = skip;
        m_GroupFailureResult = result;
    }
    int SampleRate() const { return m_SampleRate; }
    unsigned int BlockFrames() const { return m_BlockLength; }
    uint64_t Clock() const { return m_DSPClock.load(std::memory_order_relaxed); }
    float RolloffScale() const { return m_RolloffScale; }
    FMOD_3D_ROLLOFFCALLBACK RolloffCallback() const { return m_RolloffCallback; }
    const FMOD_VECTOR& ListenerPosition() const { return m_ListenerPosition; }
    const FMOD_VECTOR& ListenerRight() const { return m_ListenerRight; }
    const FMOD_VECTOR& ListenerVelocity() const { return m_ListenerVelocity; }

    // File reading through the installed callbacks, or the C library without.
    FMOD_RESULT ReadWholeFile(const char* name, unsigned int offset, unsigned int length, std::vector<uint8_t>& out);

private:
    friend FMOD_RESULT System_Create(System** system);
    friend class Channel;
    friend class ChannelGroup;
    friend class DSP;
    friend class Sound;
    friend class Reverb;
    System();
    ~System();
    void ReleaseAll();
    void AssignVoices();
    void MixOneBlock();
    struct MixerThread;
    void DeliverEnds();
    // Drivers that hear something write into their recordings what the
    // mixer's last frames brought.
    void AdvanceRecordings(uint64_t mixedFrames);
    FMOD_RESULT DecodeInto(Sound* sound, const uint8_t* bytes, size_t size, unsigned int mode,
                           const FMOD_CREATESOUNDEXINFO* info);

    bool m_Initialized = false;
    int m_Output = FMOD_OUTPUTTYPE_AUTODETECT;
    int m_Driver = 0;
    int m_DriverCount = 1;
    std::vector<KitRecordDriver> m_RecordDrivers;
    int m_SpeakerMode = FMOD_SPEAKERMODE_STEREO;
    unsigned int m_BlockLength = kKitDefaultBlockFrames;
    int m_BlockCount = kKitDefaultBlockCount;
    int m_SampleRate = kKitDefaultSampleRate;
    int m_MaxInputChannels = 6;
    int m_RealChannels = 32;
    bool m_RejectRateChanges = false;
    int m_GroupFailureCountdown = -1;
    FMOD_RESULT m_GroupFailureResult = FMOD_OK;
    bool m_DeviceListChanged = false;
    FMOD_FILE_OPENCALLBACK m_FileOpen = nullptr;
    FMOD_FILE_CLOSECALLBACK m_FileClose = nullptr;
    FMOD_FILE_READCALLBACK m_FileRead = nullptr;
    FMOD_FILE_SEEKCALLBACK m_FileSeek = nullptr;
    FMOD_SYSTEM_CALLBACK m_Callback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK m_RolloffCallback = nullptr;
    float m_DopplerScale = 1.0f, m_DistanceFactor = 1.0f, m_RolloffScale = 1.0f;
    FMOD_VECTOR m_ListenerPosition{};
    FMOD_VECTOR m_ListenerRight{1, 0, 0};
    FMOD_VECTOR m_ListenerVelocity{};

    ChannelGroup* m_Master = nullptr;
    std::vector<ChannelGroup*> m_GroupsMade;
    std::vector<DSP*> m_Units;
    std::vector<Sound*> m_Sounds;
    std::vector<Reverb*> m_Reverbs;
    // The voice slots; a slot's voice is made when the slot is first taken.
    std::vector<std::unique_ptr<Channel>> m_ChannelPool;
    Channel* PoolSlot(size_t index);
    std::vector<Channel*> m_PendingEnds;
    uint64_t m_NextSerial = 1;
    size_t m_NextSlot = 0;

    KitNullSink m_NullSink;
    KitOutputSink* m_Sink = nullptr;
    bool m_SinkOpen = false;
    bool m_ManualClock = false;
    uint64_t m_OwedFrames = 0;
    std::atomic<uint64_t> m_DSPClock{0};
    uint64_t m_Pass = 0;
    std::vector<float> m_OutBlock;
    std::unique_ptr<MixerThread> m_MixerThread;
};

FMOD_RESULT System_Create(System** system);
} // namespace FMOD
