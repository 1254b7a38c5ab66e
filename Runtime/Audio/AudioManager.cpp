/*
 * Owns the FMOD system: creates, configures, restarts and closes it, and drives mixers, sources,
 * listeners and reverb zones each frame. AwakeAfterLoad compares the stored settings with
 * m_ActiveConfig and then starts the kit, restarts it or leaves it running. Intrusive rings, whose
 * heads live in the manager, hold the objects that the updates and the shut-down walk. DSP time is
 * the kit clock minus m_AccPausedTicks, a total that both pauses and restarts adjust.
 * Configuration changes are flagged where they happen and reported later by
 * DispatchConfigurationChange.
 */
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptingClasses.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/EffectPluginHost.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/LocalFileSystemiPhone.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

IMPLEMENT_REGISTER_CLASS(AudioManager, 11, 0);

// The manager constructed last; GetAudioManagerPtr falls back on it when the manager table holds
// no audio manager.
static AudioManager* gLastAudioManager = nullptr;
static AudioKitSystemCreatedHook gKitSystemCreatedHook = nullptr;

static const char kAudioManagerSource[] = "Runtime/Audio/AudioManager";

// Evaluates the call once, logs a failure with the call's source text and carries on, so it suits
// calls whose failure need not stop the caller. The do/while wrapper makes it a single statement,
// usable in an if without braces.
#define AUDIO_KIT_CALL(call)                                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        const FMOD_RESULT kitCallResult = (call);                                                                      \
        if (kitCallResult != FMOD_OK)                                                                                  \
            AudioManager::LogKitCallFailure(kitCallResult, kAudioManagerSource, __LINE__, #call);                      \
    } while (0)

void SetAudioKitSystemCreatedHook(AudioKitSystemCreatedHook hook)
{
    gKitSystemCreatedHook = hook;
}

// Script filters and PCM readers run on the mixer thread: it attaches to the
// managed runtime when it starts, as every foreign thread does.
static void AttachKitMixerThread()
{
    EnsureScriptingThreadAttached();
}

static void DetachKitMixerThread()
{
    // The check keeps the detach paired with an attach: a thread that is not attached is left
    // alone.
    if (IsScriptingThreadAttached())
        DetachScriptingThread();
}

void UseAudioKitMixerThread(FMOD::System* system)
{
    if (system != nullptr)
        system->SetMixerThread(true, AttachKitMixerThread, DetachKitMixerThread);
}

// The managed notification of configuration changes.
static void InvokeManagedAudioConfigurationChanged(bool deviceWasChanged)
{
    ManagedInvocation invocation(GetAudioScriptingClasses().invokeOnAudioConfigurationChanged);
    // Without the managed method there is nobody to notify, and the change passes silently.
    if (invocation.method.IsNull())
        return;
    invocation.AddBool(deviceWasChanged);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

static AudioConfigurationChangedInvoker gConfigurationChangedInvoker = InvokeManagedAudioConfigurationChanged;

void SetAudioConfigurationChangedInvoker(AudioConfigurationChangedInvoker invoker)
{
    // Null brings back the managed notification, so the pointer is never null and
    // DispatchConfigurationChange can call through it unchecked.
    gConfigurationChangedInvoker = invoker != nullptr ? invoker : InvokeManagedAudioConfigurationChanged;
}

AudioManager* GetAudioManagerPtr()
{
    GameManager* manager = GetManagerFromTable(kAudioManager);
    // The table entry is checked for its type before the downcast, so a slot that is empty or
    // holds something else leads to the fallback.
    if (manager != nullptr && manager->Is<AudioManager>())
        return static_cast<AudioManager*>(manager);
    return gLastAudioManager;
}

AudioManager& GetAudioManager()
{
    // Dereferences without a test, so a manager must exist; callers that may run without one use
    // GetAudioManagerPtr.
    return *GetAudioManagerPtr();
}

// Adds a time span to a clock value without wrapping. At 48000 Hz, base 48000 and 0.5 seconds give
// 48000 + 24000 = 72000; fractions of a tick are cut off.
UInt64 AudioDSPClockAfter(UInt64 base, double seconds, double rate)
{
    const double product = seconds * rate;
    // Written as a negated comparison so that a NaN product also returns the base, as zero and
    // negative spans do.
    if (!(product > 0.0))
        return base;
    // The room left above the base is tested before the cast, because converting a double that
    // does not fit an integer is undefined in C++. Spans that would pass the end saturate at the
    // largest clock value.
    const UInt64 room = ~UInt64(0) - base;
    if (product >= static_cast<double>(room))
        return ~UInt64(0);
    return base + static_cast<UInt64>(product);
}

// Every live object of a class (derived classes included), for the kit's
// shut-down and restart work that reaches objects no list holds.
template <class T> static dynamic_array<T*> FindLiveObjects()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindAllDerivedObjects(TypeOf<T>(), found, true);
    // The search was restricted to T and its derived classes, which is what makes the static_cast
    // below valid.
    dynamic_array<T*> result(kMemTempAlloc);
    for (Object* object : found)
        if (object != nullptr)
            result.push_back(static_cast<T*>(object));
    return result;
}

// Kit memory goes through the engine allocator, labelled by the kit's type.
static MemoryLabel KitMemoryLabel(unsigned int type)
{
    // Allocation, reallocation and free all derive the label from the type passed by the kit, so a
    // block is released under the label it was allocated with as long as that type stays the same.
    if (type == FMOD_MEMORY_STREAM_FILE || type == FMOD_MEMORY_STREAM_DECODE)
        return kMemFMODStream;
    if (type == FMOD_MEMORY_SAMPLEDATA)
        return kMemFMODSample;
    if (type == FMOD_MEMORY_DSP_BUFFER)
        return kMemFMODExtraDSP;
    return kMemFMOD;
}

static void* KitMemoryAlloc(unsigned int size, unsigned int type, const char*)
{
    return AllocateWithLabelNoOptions(size, KitMemoryLabel(type), 16);
}

static void* KitMemoryRealloc(void* ptr, unsigned int size, unsigned int type, const char*)
{
    return ReallocateWithLabel(ptr, size, 16, KitMemoryLabel(type));
}

static void KitMemoryFree(void* ptr, unsigned int type, const char*)
{
    FreeWithLabel(ptr, KitMemoryLabel(type));
}

static void RefuseKitFileName(const char* name)
{
    char message[1200];
    // snprintf cuts an overlong name at the buffer's end, so the message stays terminated whatever
    // length the name has.
    std::snprintf(message, sizeof(message),
                  "Audio file name \"%s\" was refused: only names inside the data folder or a mounted archive "
                  "can be opened.",
                  name);
    ErrorString(message);
}

// The disk's own handlers; any other handler serving a name was mounted by
// the engine (memory files, asset-bundle archives) and owns its names.
static bool IsDefaultFileSystemHandler(const FileSystemHandler& handler)
{
    return std::strcmp(handler.GetName(), "Local") == 0 || std::strcmp(handler.GetName(), "Chain") == 0;
}

// Turns a file name from the kit into a path to open, or returns false with the path left empty.
// Null and empty names fail silently, while refused names are logged. Names served by a mounted
// handler pass through unchanged; others are joined to the data folder and must resolve to
// something inside it.
bool KitFileNameToPath(const char* name, core::string& path)
{
    path.clear();
    if (name == nullptr || name[0] == 0)
        return false;
    const std::string text(name);
    // Both slash kinds separate segments, and only a whole segment of two dots counts: "a/../b"
    // and "a\\..\\b" are refused, "a..b" is not. The loop also visits the empty segment after a
    // trailing slash, then ends because start moves past the size.
    bool dotDot = false;
    for (size_t start = 0; start <= text.size();)
    {
        size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(start, end - start, "..") == 0)
            dotDot = true;
        start = end + 1;
    }
    const bool absolute = name[0] == '/' || name[0] == '\\' || name[0] == '~';
    // Catches names such as "c:file", which have no leading slash but still do not start from the
    // data folder.
    const bool driveLetter =
        ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) && name[1] == ':';
    if (dotDot || absolute || driveLetter)
    {
        RefuseKitFileName(name);
        return false;
    }
    // This test comes after the refusals above, so even names of mounted handlers may not be
    // absolute or climb with dots.
    if (!IsDefaultFileSystemHandler(GetFileSystem().GetHandlerForPath(name)))
    {
        path = name;
        return true;
    }

    // Serialized names are relative to the data folder, where the player-data
    // archive is mounted too; the current folder plays no part.
    const core::string dataFolder = GetDataFolder();
    std::string joined(name);
    // Backslashes are unified only for the disk path; the mounted-handler branch above returns the
    // name as it was given.
    std::replace(joined.begin(), joined.end(), '\\', '/');
    const core::string candidate = AppendPathName(dataFolder, core::string(joined.c_str()));
    FileEntry entry(candidate.c_str());
    if (entry.handler == nullptr)
    {
        RefuseKitFileName(name);
        return false;
    }
    // A file on disk must still be inside the data folder once links are
    // followed; members of the player-data archive, mounted at the data
    // folder, are inside by their name.
    FileSystemHandler* archive = GetFileSystem().GetPlayerDataArchive();
    FileSystemHandler& local = GetFileSystem().GetLocalFileSystem();
    if ((archive == nullptr || !archive->Exists(entry)) && local.Exists(entry))
    {
        FileEntry realFile, realData;
        const FileEntry dataEntry(dataFolder.c_str());
        // Both sides are resolved, not just the file: if the data folder is itself reached through
        // a link, comparing a resolved file with an unresolved folder would reject everything in
        // it.
        if (!local.GetRealPath(entry, realFile) || !local.GetRealPath(dataEntry, realData))
        {
            RefuseKitFileName(name);
            return false;
        }
        const size_t rootLength = std::strlen(realData.path);
        // A bare prefix match is not enough: with the root "/data/app", the file "/data/app2/x"
        // matches nine characters, but the next one is '2' and not '/', so it is refused. The
        // second alternative covers a root that already ends in a slash. The length test keeps the
        // index rootLength - 1 valid.
        const bool inside = rootLength > 0 && std::strncmp(realFile.path, realData.path, rootLength) == 0 &&
                            (realFile.path[rootLength] == '/' || realData.path[rootLength - 1] == '/');
        if (!inside)
        {
            RefuseKitFileName(name);
            return false;
        }
    }
    path = candidate;
    return true;
}

static FMOD_RESULT KitFileOpen(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    // The accessor is owned by this function until it is stored in the handle; from then on
    // KitFileClose has to free it. The failure path deletes it here because the kit receives no
    // handle to close.
    FileAccessor* file = NewWithLabel<FileAccessor>(kMemAudio);
    if (file == nullptr)
        return FMOD_ERR_MEMORY;
    core::string path;
    if (!KitFileNameToPath(name, path) || !file->Open(path.c_str(), kFileOpenRead, 0))
    {
        DeleteWithLabel(file, kMemAudio);
        return FMOD_ERR_FILE_NOTFOUND;
    }
    // The kit takes a 32-bit size, so longer files are reported as 0xffffffff instead of as the
    // low bits of their length.
    const UInt64 length = file->GetFileLength();
    *fileSize = static_cast<unsigned int>(std::min<UInt64>(length, 0xffffffffu));
    *handle = file;
    return FMOD_OK;
}

static FMOD_RESULT KitFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_FILE_BAD;
    FileAccessor* file = static_cast<FileAccessor*>(handle);
    // The result is kept until after the delete, so the accessor is freed even when closing fails.
    const bool closed = file->Close();
    DeleteWithLabel(file, kMemAudio);
    return closed ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

static FMOD_RESULT KitFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_FILE_HANDLE;
    UInt64 read = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(size, buffer, read))
        return FMOD_ERR_FILE_BAD;
    *bytesRead = static_cast<unsigned int>(read);
    // A short read still delivers its data: with 1000 bytes left and 4096 asked for, bytesRead is
    // 1000 and the result is the end-of-file code. A read that ends exactly on the last byte
    // returns FMOD_OK.
    return read < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

static FMOD_RESULT KitFileSeek(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_FILE_HANDLE;
    return static_cast<FileAccessor*>(handle)->Seek(position, kFileOriginBegin) ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

// Engine callback array 1: script buffers are made on first use, then fitted
// to the current output.
static void ResizeAudioScriptBuffers()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Checked first so that a project with audio disabled never allocates the buffers.
    if (manager == nullptr || manager->m_DisableAudio)
        return;
    if (AudioScriptBuffers* buffers = manager->GetScriptBuffersIfExists())
        buffers->Init();
    else
        manager->GetScriptBuffers();
}

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_ListenerVolume(1.0f), m_IsPaused(false), m_IsApplicationPaused(false),
      m_FMODSystem(nullptr), m_ChannelGroup_FMODMaster(nullptr), m_ChannelGroup_FX_IgnoreVolume(nullptr),
      m_ChannelGroup_FX_UseVolume(nullptr), m_ChannelGroup_NoFX_IgnoreVolume(nullptr),
      m_ChannelGroup_NoFX_UseVolume(nullptr), m_MasterDSP(nullptr), m_DriverCaps(0),
      m_DriverSpeakerMode(FMOD_SPEAKERMODE_STEREO), m_ActiveConfig{2, 0, 0, 512, 32, false},
      m_LastFMODErrorResult(FMOD_OK), m_AccPausedTicks(0), m_PauseStartTicks(0), m_PauseStarted(false),
      m_DefaultDSPBufferSize(0), m_ConfigChangePending(false), m_DeviceWasChanged(false), m_RequestReset(false),
      m_ConfigRecursionDepth(0), m_EffectPluginHandles(kMemDynamicArray), m_RecordDriverGUID{}, m_OutputDriverGUID{},
      m_ScriptBuffers(nullptr)
{
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
    // Each head starts as a ring that holds only itself. The walks compare against the head's
    // address and never test for null, so they depend on this having run.
    m_Listeners.InitializeAsHead();
    m_ActiveSources.InitializeAsHead();
    m_ScheduledSources.InitializeAsHead();
    m_SourcesWithKitObjects.InitializeAsHead();
    m_FiltersWithUnits.InitializeAsHead();
    m_ReverbZones.InitializeAsHead();
    m_ZonesWithKitReverb.InitializeAsHead();
    m_Mixers.InitializeAsHead();
    m_CustomFilters.InitializeAsHead();
    gLastAudioManager = this;
    // The callback is registered once per process, not once per manager. It looks up the current
    // manager when it runs, so it holds no pointer to this one.
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        GetGlobalCallbacks().resizeAudioScriptBuffers.Register(ResizeAudioScriptBuffers);
    }
}

// Empties every ring by unlinking the node after the head until the head points at itself. The
// owners are not called or destroyed; they just stop pointing into this manager, whose heads are
// about to disappear.
void AudioManager::UnlinkAllLists()
{
    ListNode<AudioSource>* lists[] = {&m_ActiveSources, &m_ScheduledSources, &m_SourcesWithKitObjects};
    for (ListNode<AudioSource>* list : lists)
    {
        while (list->next != list)
            list->next->Unlink();
        list->InitializeAsHead();
    }
    while (m_Listeners.next != &m_Listeners)
        m_Listeners.next->Unlink();
    while (m_FiltersWithUnits.next != &m_FiltersWithUnits)
        m_FiltersWithUnits.next->Unlink();
    while (m_Mixers.next != &m_Mixers)
        m_Mixers.next->Unlink();
    while (m_CustomFilters.next != &m_CustomFilters)
        m_CustomFilters.next->Unlink();
    ListNode<AudioReverbZone>* zoneLists[] = {&m_ReverbZones, &m_ZonesWithKitReverb};
    for (ListNode<AudioReverbZone>* list : zoneLists)
    {
        while (list->next != list)
            list->next->Unlink();
        list->InitializeAsHead();
    }
}

AudioManager::~AudioManager()
{
    // Sources outlive managers in some shut-down orders: leave them unlinked.
    UnlinkAllLists();
    // Only its own registration is cleared: destroying an older manager must not hide a newer one.
    if (gLastAudioManager == this)
        gLastAudioManager = nullptr;
}

// Restores the constructor's defaults for the settings and both driver ids. Kit pointers, lists
// and pause bookkeeping stay, so a running kit is not affected until the settings are applied.
void AudioManager::Reset()
{
    GlobalGameManager::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
    m_RecordDriverGUID = FMOD_GUID{};
    m_OutputDriverGUID = FMOD_GUID{};
}

// Brings loaded or script-supplied settings into the ranges the kit start relies on. InitOutput
// and SetConfiguration both run it before they use the values.
void AudioManager::CheckConsistency()
{
    // The clamps bound an infinity but pass a NaN on: that one is reported
    // and the field's reset value is used.
    const StoredValueSite site(*this);
    // Only NaN differs from itself, so ordinary values and infinities go straight to the clamp:
    // plus infinity becomes 1 for the volume and 10 for the rolloff scale.
    const auto clampable = [&site](const char* field, float value)
    { return value == value ? value : StoredValueCheck::Finite(site, field, value, 1.0f); };
    m_Volume = std::clamp(clampable("m_Volume", m_Volume), 0.0f, 1.0f);
    m_RolloffScale = std::clamp(clampable("Rolloff Scale", m_RolloffScale), 0.0f, 10.0f);
    m_DopplerFactor = std::clamp(clampable("Doppler Factor", m_DopplerFactor), 0.0f, 10.0f);
    m_DefaultSpeakerMode = std::clamp(m_DefaultSpeakerMode, 1, 7);
    // Zero stays allowed here and for the buffer size, where it means the kit's own value; for the
    // voice counts the lower bound is 1.
    m_SampleRate = std::clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = std::clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = std::clamp(m_RealVoiceCount, 1, 255);
}

// The strings are the stored keys, and some differ from the field names, so renaming a field must
// leave its key alone. The active configuration, the driver ids and the listener volume set at run
// time are not stored.
template <class TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

bool AudioManager::CheckKitResult(FMOD_RESULT result, const char* message)
{
    if (result == FMOD_OK)
        return true;
    // The text and code of the latest failure stay in the manager; a later success does not clear
    // them.
    m_LastErrorString = FMOD_ErrorString(result);
    m_LastFMODErrorResult = result;
    core::string text(message);
    text += m_LastErrorString;
    ErrorString(text.c_str());
    return false;
}

// Static, so code without a manager can report too; unlike CheckKitResult it only logs and leaves
// the remembered last error alone.
void AudioManager::LogKitCallFailure(FMOD_RESULT result, const char* file, int line, const char* call)
{
    char message[1024];
    std::snprintf(message, sizeof(message), "%s(%d) : Error executing %s (%s)", file, line, call,
                  FMOD_ErrorString(result));
    ErrorString(message);
}

// Passes the sound through unchanged and exists for its side effect on the clock. A stereo block
// of 1024 frames copies 2048 floats but moves the tick by 1024, since the clock counts frames and
// not samples.
static FMOD_RESULT MasterDSPProcess(EffectPluginState* state, float* in, float* out, unsigned int length,
                                    int inChannels, int)
{
    // Each mixed block moves the shared clock on by its length.
    if (state->hostState != nullptr)
        state->hostState->currentDSPTick.fetch_add(length, std::memory_order_relaxed);
    std::memcpy(out, in, sizeof(float) * length * static_cast<size_t>(std::max(0, inChannels)));
    return 0;
}

// Brings the kit from nothing, or from closed, to running: system object, callbacks, output, group
// tree, reverb routing, sound manager. Each fatal step returns false at a point where a later call
// can try again, except a failed output, which also disables audio.
bool AudioManager::InitKitSystem()
{
    if (m_DisableAudio)
        return false;
    if (FMOD_Debug_SetLevel(0) == FMOD_ERR_UNSUPPORTED)
        ErrorString("This version of FMOD does not support debug output. Please rebuild Dazaz with the Debug (-D "
                    "postfixed) version of the FMOD libraries, or turn off the FMOD logging switches.");
    // After a shut-down the system object still exists and is reused, so creation, the hook and
    // the file callbacks happen once per system object.
    if (m_FMODSystem == nullptr)
    {
        // FMOD accepts its allocator only before the first system is created, so this has to
        // precede System_Create.
        FMOD_Memory_Initialize(nullptr, 0, KitMemoryAlloc, KitMemoryRealloc, KitMemoryFree, FMOD_MEMORY_ALL);
        if (!CheckKitResult(FMOD::System_Create(&m_FMODSystem), "FMOD failed to initialize ... "))
        {
            m_FMODSystem = nullptr;
            return false;
        }
        if (gKitSystemCreatedHook != nullptr)
            gKitSystemCreatedHook(m_FMODSystem);
        AUDIO_KIT_CALL(m_FMODSystem->setFileSystem(KitFileOpen, KitFileClose, KitFileRead, KitFileSeek, -1));
    }
    unsigned int version = 0;
    AUDIO_KIT_CALL(m_FMODSystem->getVersion(&version));
    // The chain stops at the first failure. The system object is kept, but no master group has
    // been fetched, so the kit still counts as stopped.
    if (!CheckKitResult(m_FMODSystem->setStreamBufferSize(64000, FMOD_TIMEUNIT_RAWBYTES),
                        "FMOD failed to initialize ... ") ||
        !CheckKitResult(m_FMODSystem->setCallback(SystemCallback), "FMOD failed to setup system callbacks ... ") ||
        !CheckKitResult(m_FMODSystem->set3DRolloffCallback(AudioSourceRolloffCallback),
                        "FMOD failed to setup channel callbacks ... "))
        return false;

    if (!InitOutput())
    {
        // Without any output, not even the null one, the system is dropped and audio is switched
        // off, so later loads return early and do not repeat the failure.
        ShutdownKitSystem();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
        m_DisableAudio = true;
        return false;
    }
    if (!CheckKitResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster),
                        "FMOD failed to setup channel groups ... "))
    {
        AbandonKitStart();
        return false;
    }

    int rate = 0;
    unsigned int bufferLength = 0;
    unsigned int hi = 0, lo = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_FMODSystem->getDSPBufferSize(&bufferLength, nullptr);
    m_FMODSystem->getDSPClock(&hi, &lo);
    // The shared host state is filled before the master unit is created, because that unit gets a
    // pointer to it and its process call advances the tick.
    m_HostState.sampleRate.store(rate, std::memory_order_relaxed);
    m_HostState.dspBufferLength.store(static_cast<int>(bufferLength), std::memory_order_relaxed);
    // The kit hands out its 64-bit clock as two halves: hi 1 and lo 5 give 4294967296 + 5 =
    // 4294967301.
    m_HostState.currentDSPTick.store((UInt64(hi) << 32) | lo, std::memory_order_relaxed);

    EffectPluginDefinition definition{};
    definition.structSize = sizeof(EffectPluginDefinition);
    std::strncpy(definition.name, "MasterDSP", sizeof(definition.name) - 1);
    definition.process = MasterDSPProcess;
    EffectPluginHandle masterHandle;
    EffectPluginHandle::Create(masterHandle, definition);
    m_MasterDSP = masterHandle.CreateDSP(m_FMODSystem, nullptr, nullptr, nullptr, &m_HostState);
    // Missing the master unit is not fatal: sound still plays, but the shared tick is then no
    // longer advanced per block.
    if (m_MasterDSP != nullptr)
        AUDIO_KIT_CALL(m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL));

    FMOD::ChannelGroup** groups[4] = {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_FX_UseVolume,
                                      &m_ChannelGroup_NoFX_IgnoreVolume, &m_ChannelGroup_NoFX_UseVolume};
    const char* const names[4] = {"FX_IgnoreVol", "FX_UseVol", "NoFX_IgnoreVol", "NoFX_UseVol"};
    for (int i = 0; i < 4; ++i)
        if (!CheckKitResult(m_FMODSystem->createChannelGroup(names[i], groups[i]),
                            "FMOD failed to setup channel groups ... "))
        {
            AbandonKitStart();
            return false;
        }
    // Builds two branches under the master, FX and NoFX, each with a UseVolume group inside its
    // IgnoreVolume group. Units on FX_IgnoreVolume therefore reach both FX groups, while the
    // listener volume, set on the UseVolume groups alone, spares sources routed to the outer ones.
    if (!CheckKitResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume),
                        "FMOD failed to setup channel groups ... ") ||
        !CheckKitResult(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume),
                        "FMOD failed to setup channel groups ... ") ||
        !CheckKitResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume),
                        "FMOD failed to setup channel groups ... ") ||
        !CheckKitResult(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume),
                        "FMOD failed to setup channel groups ... "))
    {
        AbandonKitStart();
        return false;
    }

    // Records the requested settings, replacing a speaker mode that InitOutput may have lowered to
    // suit the driver. AwakeAfterLoad compares these fields with the settings, so a lowered mode
    // would look like a change and restart the kit on each load.
    m_ActiveConfig = {m_DefaultSpeakerMode, m_SampleRate,     m_DSPBufferSize,
                      m_VirtualVoiceCount,  m_RealVoiceCount, m_VirtualizeEffects};
    // The reverb unit is found from the master group's head, so the group must have been fetched
    // first.
    RerouteReverbUnit();
    m_SoundManager = RequireAllocation(NewWithLabel<SoundManager>(kMemAudio, m_FMODSystem), "sound manager");
    SetSoundManager(m_SoundManager);
    return true;
}

// A start that fails after the output opened keeps the system object but
// leaves no half-built group tree behind: with the master group forgotten the
// kit counts as stopped for every entry point, and a later start can init the
// closed system again.
void AudioManager::AbandonKitStart()
{
    ShutdownKitSystem();
}

// Moves the kit's reverb unit from beside the master group to a point inside it. The search starts
// at the master's head, goes up to its output and looks there for an input named "SFX Reverb"; the
// new target lies two inputs below the head. If a link of that chain is missing, the routing stays
// as the kit made it.
void AudioManager::RerouteReverbUnit()
{
    AUDIO_KIT_CALL(m_FMODSystem->update());
    FMOD::DSP* head = nullptr;
    FMOD::DSP* parent = nullptr;
    FMOD::DSP* inputOfHead = nullptr;
    FMOD::DSP* target = nullptr;
    if (m_ChannelGroup_FMODMaster->getDSPHead(&head) != FMOD_OK || head == nullptr)
        return;
    if (head->getOutput(0, &parent, nullptr) != FMOD_OK || parent == nullptr)
        return;
    if (head->getInput(0, &inputOfHead, nullptr) != FMOD_OK || inputOfHead == nullptr ||
        inputOfHead->getInput(0, &target, nullptr) != FMOD_OK || target == nullptr)
        return;
    int count = 0;
    AUDIO_KIT_CALL(parent->getNumInputs(&count));
    for (int n = 0; n < count; ++n)
    {
        FMOD::DSP* unit = nullptr;
        if (parent->getInput(n, &unit, nullptr) != FMOD_OK || unit == nullptr)
            continue;
        char name[32] = {};
        AUDIO_KIT_CALL(unit->getInfo(name, nullptr, nullptr, nullptr, nullptr));
        if (std::strcmp(name, "SFX Reverb") == 0)
        {
            // Cuts only the unit's outputs. Its inputs stay, so what feeds the reverb is untouched
            // and only its result takes another way.
            AUDIO_KIT_CALL(unit->disconnectAll(false, true));
            AUDIO_KIT_CALL(target->addInput(unit, nullptr));
            break;
        }
    }
}

// Sets up the output before the kit opens it. Speaker mode, buffer size, mix format and software
// channels all have to be set before init, which is why their fallbacks are handled here one after
// another. Returns false only when the null output can't be used either.
bool AudioManager::InitOutput()
{
    CheckConsistency();
    int drivers = 0;
    const FMOD_RESULT driverResult = m_FMODSystem->getNumDrivers(&drivers);
    CheckKitResult(driverResult, "FMOD failed to get number of drivers ... ");
    // Without a driver the kit runs on the null output, so clocks and playback state go on working
    // though nothing is heard.
    if (driverResult != FMOD_OK || drivers == 0 || m_DisableAudio)
    {
        if (!CheckKitResult(m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND),
                            "FMOD failed to initialize nosound device ... "))
            return false;
    }
    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    CheckKitResult(m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, nullptr, &m_DriverSpeakerMode),
                   "FMOD failed to get driver capabilities ... ");

    m_ActiveConfig = {m_DefaultSpeakerMode, m_SampleRate,     m_DSPBufferSize,
                      m_VirtualVoiceCount,  m_RealVoiceCount, m_VirtualizeEffects};
    // A request above the driver's mode is lowered to it: 6 asked for on a driver reporting 2
    // becomes 2. A request of 7 is exempt and goes to the kit as it is.
    if (m_DriverSpeakerMode < m_ActiveConfig.speakerMode && m_ActiveConfig.speakerMode != 7)
        m_ActiveConfig.speakerMode = m_DriverSpeakerMode;

    // The iOS output record: audio category, then two bytes.
    struct
    {
        SInt32 category;
        UInt8 reserved;
        UInt8 allowMixing;
    } outputRecord{};
    const PlayerSettings* player = GetPlayerSettingsPointer();
    const bool mute = player != nullptr && player->muteOtherAudioSources;
    // Preparing for recording wins over muting others, so both together still give category 4;
    // otherwise muting gives 2 and the default is 1. The mixing byte follows the mute setting
    // alone. Without player settings the result is 1 with mixing allowed.
    outputRecord.category = player != nullptr && player->prepareIOSForRecording ? 4 : mute ? 2 : 1;
    outputRecord.allowMixing = mute ? 0 : 1;

    if (m_FMODSystem->setSpeakerMode(m_ActiveConfig.speakerMode) != FMOD_OK)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back "
                      "to stereo.");
        m_ActiveConfig.speakerMode = FMOD_SPEAKERMODE_STEREO;
        CheckKitResult(m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO), "FMOD failed to set speaker mode ... ");
    }

    int buffers = 0;
    unsigned int defaultLength = 0;
    CheckKitResult(m_FMODSystem->getDSPBufferSize(&defaultLength, &buffers),
                   "FMOD failed to get number of DSP buffers");
    // Remembered at the first start only: later the kit would report the size set by an earlier
    // start. This lets a setting of 0 return to the true default after another size was in use.
    if (m_DefaultDSPBufferSize == 0)
        m_DefaultDSPBufferSize = static_cast<int>(defaultLength);
    CheckKitResult(
        m_FMODSystem->setDSPBufferSize(m_DSPBufferSize != 0 ? m_DSPBufferSize : m_DefaultDSPBufferSize, buffers),
        "FMOD failed to set DSP Buffer size ... ");

    int currentRate = 0, format = 0, resampler = 0;
    CheckKitResult(m_FMODSystem->getSoftwareFormat(&currentRate, &format, nullptr, nullptr, &resampler, nullptr),
                   "FMOD failed to get driver capabilities ... ");
    // A sample rate of 0 keeps the kit's current one.
    FMOD_RESULT result =
        m_FMODSystem->setSoftwareFormat(m_SampleRate != 0 ? m_SampleRate : currentRate, format, 0, 8, resampler);
    // A rate the kit rejects as a parameter falls back to the current one, so an unsupported
    // setting does not prevent sound.
    if (result == FMOD_ERR_INVALID_PARAM)
        result = m_FMODSystem->setSoftwareFormat(currentRate, format, 0, 8, resampler);
    CheckKitResult(result, "FMOD failed to get driver capabilities ... ");

    CheckKitResult(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount),
                   "FMOD failed to set software channel count ... ");

    // The virtual voice count is the number of channels the kit can hand out; the software channel
    // count set above limits how many of them are really mixed.
    if (m_FMODSystem->init(m_VirtualVoiceCount, 0, &outputRecord) != FMOD_OK)
    {
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the null output.");
        m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
        if (!CheckKitResult(m_FMODSystem->init(m_VirtualVoiceCount, 0, &outputRecord),
                            "FMOD failed to initialize ... "))
            return false;
    }
    return true;
}

// Releases whichever groups exist and clears each pointer, so it also works on a tree that was
// only partly built, and a second call does nothing.
void AudioManager::ReleaseChannelGroups()
{
    FMOD::ChannelGroup** groups[4] = {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                      &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume};
    for (FMOD::ChannelGroup** group : groups)
    {
        if (*group != nullptr)
            AUDIO_KIT_CALL((*group)->release());
        *group = nullptr;
    }
}

// Closes the kit but keeps the system object, so InitKitSystem can open it again. Objects give
// back their units, channels and reverbs first, then groups and master unit go, then sounds, and
// the system closes last: each step still needs what the later ones destroy.
void AudioManager::ShutdownKitSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    // Script filters keep their bypass for the restart; then sources,
    // listeners, filters, zones and mixers give back their kit objects.
    for (ListNode<AudioCustomFilter>* node = m_CustomFilters.next; node != &m_CustomFilters; node = node->next)
        node->owner->ReleaseForKitShutdown();
    // Copied before the calls, because a source that leaves the ring while releasing would break a
    // walk over its nodes.
    dynamic_array<AudioSource*> sources(kMemTempAlloc);
    for (ListNode<AudioSource>* node = m_SourcesWithKitObjects.next; node != &m_SourcesWithKitObjects;
         node = node->next)
        sources.push_back(node->owner);
    for (AudioSource* source : sources)
        source->ReleaseKitObjects();
    for (ListNode<AudioListener>* node = m_Listeners.next; node != &m_Listeners; node = node->next)
        node->owner->Cleanup();
    // These two loops restart from the head each time, so they end only because each Cleanup takes
    // its object off the ring; a Cleanup that left it linked would loop forever.
    while (m_FiltersWithUnits.next != &m_FiltersWithUnits)
        m_FiltersWithUnits.next->owner->Cleanup();
    while (m_ZonesWithKitReverb.next != &m_ZonesWithKitReverb)
        m_ZonesWithKitReverb.next->owner->Cleanup();
    for (ListNode<AudioMixer>* node = m_Mixers.next; node != &m_Mixers; node = node->next)
        node->owner->ReleaseRuntime();
    ReleaseChannelGroups();
    if (m_MasterDSP != nullptr)
        AUDIO_KIT_CALL(m_MasterDSP->release());
    m_MasterDSP = nullptr;
    // The master group belongs to the kit and is only forgotten, not released. From here on the
    // kit counts as stopped, so guarded methods called by the steps below return early.
    m_ChannelGroup_FMODMaster = nullptr;
    // Clips let go of their sounds while the sound manager still exists, so
    // none keeps a handle to a sound of the closed kit.
    for (SampleClip* clip : FindLiveObjects<SampleClip>())
        clip->ReleaseSound();
    if (m_SoundManager != nullptr)
    {
        // Its own, even when another manager's kit start replaced it as the
        // process's one.
        DeleteWithLabel(m_SoundManager, kMemAudio);
        m_SoundManager = nullptr;
        // A second manager's kit took the place of the process manager's
        // sound manager while it ran: that one comes back.
        AudioManager* main = GetAudioManagerPtr();
        // Restored only when no sound manager is left and the process's manager is another one
        // that still has its own.
        if (GetSoundManager() == nullptr && main != nullptr && main != this && main->m_SoundManager != nullptr)
            SetSoundManager(main->m_SoundManager);
    }
    AUDIO_KIT_CALL(m_FMODSystem->close());
}

// Closes and reopens the kit with the current settings, then has live objects rebuild what the
// shut-down took. If the reopening fails, the rebuilding is skipped, but the configuration change
// is still reported.
void AudioManager::RestartKitSystem()
{
    if (!IsKitRunning())
        return;
    // The kit's clock starts again at 0: carry the DSP time across so that it
    // continues from where it stood (scheduled times stay valid).
    const int rateBefore = GetOutputSampleRate();
    // Has to be read before the shut-down, since clock and rate both return 0 for a stopped kit.
    // During a pause the time stands at the pause start, so that value is used in place of the
    // moving clock.
    const UInt64 ticksBefore = (m_PauseStarted ? m_PauseStartTicks : GetDSPClock()) - m_AccPausedTicks;
    ShutdownKitSystem();
    InitKitSystem();
    if (IsKitRunning())
    {
        CarryDSPTime(ticksBefore, rateBefore);
        // Stored clips read their data again (preloading ones reopen their
        // sound); every source pushes its settings to the new kit.
        for (SampleClip* clip : FindLiveObjects<SampleClip>())
            clip->ReloadFromFile();
        // Clips made by script have no file: their sound is made again, its
        // samples read once more from the script's reader (samples a script
        // set without a reader are not kept).
        for (AudioClip* clip : FindLiveObjects<AudioClip>())
        {
            const AudioClip::ExtensionData* extension = clip->GetExtensionData();
            if (extension != nullptr && extension->scriptCreated)
                clip->ReloadSound();
        }
        // All live sources are visited, not only those on a list, because a source without kit
        // objects is on no ring that would reach it here.
        for (AudioSource* source : FindLiveObjects<AudioSource>())
            source->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // Script filters are restored before the listeners run ApplyFilters, which reads their
        // state to decide which units to move.
        for (ListNode<AudioCustomFilter>* node = m_CustomFilters.next; node != &m_CustomFilters; node = node->next)
            node->owner->RestoreAfterKitRestart();
        for (ListNode<AudioListener>* node = m_Listeners.next; node != &m_Listeners; node = node->next)
            node->owner->ApplyFilters();
        for (ListNode<AudioReverbZone>* node = m_ReverbZones.next; node != &m_ReverbZones; node = node->next)
            node->owner->Init();
    }
    if (m_ScriptBuffers != nullptr)
        m_ScriptBuffers->Init();
    // The device flag is not touched, so a restart asked for by script reports false for a device
    // change.
    m_ConfigChangePending = true;
    DispatchConfigurationChange();
}

int AudioManager::GetOutputDriverCount()
{
    if (m_FMODSystem == nullptr)
        return 0;
    int count = 0;
    const FMOD_RESULT result = m_FMODSystem->getNumDrivers(&count);
    if (result != FMOD_OK)
    {
        LogKitCallFailure(result, kAudioManagerSource, __LINE__, "m_FMODSystem->getNumDrivers(&numDrivers)");
        return 0;
    }
    return count;
}

static bool IsZeroGuid(const FMOD_GUID* guid)
{
    // A missing id counts as zero, so callers can pass null to ask for driver 0.
    if (guid == nullptr)
        return true;
    for (uint8_t b : guid->data)
        if (b != 0)
            return false;
    return true;
}

// Switches to the driver with the given id and returns whether it is in use afterwards. A zero or
// null id selects driver 0; an id that matches no driver returns false and changes nothing.
bool AudioManager::SelectOutputDriverByGUID(const FMOD_GUID* guid)
{
    if (m_FMODSystem == nullptr)
        return false;
    if (IsZeroGuid(guid))
    {
        m_OutputDriverGUID = FMOD_GUID{};
        return m_FMODSystem->setDriver(0) == FMOD_OK;
    }
    int count = 0, current = 0;
    m_FMODSystem->getNumDrivers(&count);
    m_FMODSystem->getDriver(&current);
    char name[64];
    FMOD_GUID seen{};
    // If the current driver already matches, the call succeeds without reopening the output or
    // flagging a change.
    if (m_FMODSystem->getDriverInfo(current, name, sizeof(name), &seen) == FMOD_OK &&
        std::memcmp(seen.data, guid->data, 16) == 0)
        return true;
    for (int i = 0; i < count; ++i)
    {
        if (m_FMODSystem->getDriverInfo(i, name, sizeof(name), &seen) != FMOD_OK ||
            std::memcmp(seen.data, guid->data, 16) != 0)
            continue;
        const FMOD_RESULT result = m_FMODSystem->setDriver(i);
        if (result == FMOD_OK)
        {
            m_ConfigChangePending = true;
            m_DeviceWasChanged = true;
            m_OutputDriverGUID = *guid;
            return true;
        }
        // The driver was found but could not be opened, so the previous one is selected again and
        // the search ends. After other errors the loop goes on to the next driver.
        if (result == FMOD_ERR_OUTPUT_INIT)
        {
            m_FMODSystem->setDriver(current);
            return false;
        }
    }
    return false;
}

void AudioManager::SetRecordDriverGUID(const FMOD_GUID* guid)
{
    m_RecordDriverGUID = guid != nullptr ? *guid : FMOD_GUID{};
}

EffectPluginHandle* AudioManager::FindSpatializerPlugin()
{
    dynamic_array<EffectPluginHandle*> spatializers(kMemTempAlloc);
    GetSpatializerPluginDefinitions(spatializers);
    // Matched by exact name against the registered definitions; null means the project's choice is
    // not among them.
    for (EffectPluginHandle* handle : spatializers)
        if (m_SpatializerPlugin == handle->GetDefinition()->name)
            return handle;
    return nullptr;
}

FMOD_RESULT AudioManager::SystemCallback(FMOD::System* system, int type, void* data1, void* data2)
{
    (void)data1;
    if (type == FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
    {
        int count = 0;
        const FMOD_RESULT result = system->getNumDrivers(&count);
        if (result != FMOD_OK || count == 0)
            return result;
        AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr)
            return FMOD_OK;
        // A copy, because SelectOutputDriverByGUID can overwrite the member while it still reads
        // through the pointer it was given.
        const FMOD_GUID guid = manager->m_OutputDriverGUID;
        if (manager->SelectOutputDriverByGUID(&guid))
        {
            manager->m_ConfigChangePending = true;
            manager->m_DeviceWasChanged = true;
        }
        else
        {
            char message[512];
            std::snprintf(message, sizeof(message),
                          "Default audio device was changed, but the audio system failed to initialize it (%s). "
                          "Attempting to reset sound system.",
                          FMOD_ErrorString(result));
            WarningString(message);
            // Only a request: the callback runs inside a kit call, and a restart would close the
            // system under it. Update does the work once its own kit call has returned.
            manager->m_RequestReset = true;
        }
        return FMOD_OK;
    }
    if (type == FMOD_SYSTEM_CALLBACKTYPE_THREADCREATED)
        return data2 != nullptr ? FMOD_ERR_INVALID_PARAM : FMOD_OK;
    return FMOD_OK;
}

// Applies the loaded settings. A stopped kit is started; a running one whose rate, buffer, speaker
// mode and voice counts are unchanged goes on playing; anything else costs a full restart. Volume
// and rolloff need no restart and are set at the end in all three cases.
void AudioManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    if (m_DisableAudio)
        return;
    if (!IsKitRunning())
    {
        // A fresh kit clock starts at 0: pause ticks counted on an earlier
        // kit's clock would no longer fit it.
        m_AccPausedTicks = 0;
        m_PauseStartTicks = 0;
        InitKitSystem();
        // Through the setter: a listener pause set before the kit ran also
        // holds a pause start that has to end with it.
        SetListenerPause(false);
        if (!IsKitRunning())
            return;
    }
    else if (m_ActiveConfig.sampleRate == m_SampleRate && m_ActiveConfig.dspBufferSize == m_DSPBufferSize &&
             m_ActiveConfig.speakerMode == m_DefaultSpeakerMode &&
             m_ActiveConfig.virtualVoiceCount == m_VirtualVoiceCount &&
             m_ActiveConfig.realVoiceCount == m_RealVoiceCount)
    {
        // Only the effect virtualisation may differ: every playing source
        // switches its effect units to the new setting at once.
        if (m_ActiveConfig.virtualizeEffects != m_VirtualizeEffects)
        {
            for (ListNode<AudioSource>* node = m_ActiveSources.next; node != &m_ActiveSources;)
            {
                AudioSource* source = node->owner;
                // The next node is taken first, so a source that unlinks itself during the call
                // does not strand the walk.
                node = node->next;
                source->UpdateEffectsActivity(true);
            }
        }
        m_ActiveConfig.virtualizeEffects = m_VirtualizeEffects;
    }
    else
    {
        RestartKitSystem();
        if (!IsKitRunning())
            return;
    }
    SetListenerVolume(m_Volume);
    // The kit's own Doppler scale is held at 0, so m_DopplerFactor is not passed on here.
    AUDIO_KIT_CALL(m_FMODSystem->set3DSettings(0.0f, 1.0f, m_RolloffScale));
}

// Final tear-down, in contrast to ShutdownKitSystem, after which the kit can start again. The kit
// goes first, because its units may still use the script buffers and plugin definitions freed
// after it.
void AudioManager::CleanupBeforeDestroy()
{
    if (m_FMODSystem != nullptr)
    {
        ShutdownKitSystem();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    if (m_ScriptBuffers != nullptr)
        DeleteWithLabel(m_ScriptBuffers, kMemAudio);
    m_ScriptBuffers = nullptr;
    for (EffectPluginHandle* handle : m_EffectPluginHandles)
    {
        handle->Reset();
        DeleteWithLabel(handle, kMemAudio);
    }
    m_EffectPluginHandles.clear();
    // After the shut-down, which walks them: no object stays linked to a
    // manager that goes.
    UnlinkAllLists();
    GlobalGameManager::CleanupBeforeDestroy();
}

AudioScriptBuffers* AudioManager::GetScriptBuffers()
{
    // Created on first request and then kept until CleanupBeforeDestroy, so the pointer stays the
    // same across kit restarts.
    if (m_ScriptBuffers == nullptr)
        m_ScriptBuffers = RequireAllocation(NewWithLabel<AudioScriptBuffers>(kMemAudio), "audio script buffers");
    return m_ScriptBuffers;
}

// One frame of audio work, in a fixed order: mixers, due sources, listeners, sources, zones, then
// the kit's own update, which takes in all of it. Sources come after the listeners, so they can
// work with this frame's listener position.
void AudioManager::Update()
{
    if (!IsKitRunning())
        return;
    const TimeManager* time = GetTimeManager();
    for (ListNode<AudioMixer>* node = m_Mixers.next; node != &m_Mixers; node = node->next)
    {
        AudioMixer* mixer = node->owner;
        // Mixers in mode 0 follow scaled game time and so slow down with it; the other modes use
        // unscaled time.
        const float delta = time == nullptr            ? 0.0f
                            : mixer->m_UpdateMode == 0 ? time->GetDeltaTime()
                                                       : time->GetUnscaledDeltaTime();
        mixer->Update(delta);
    }
    StartScheduledSources();
    UpdateListeners(false);
    for (ListNode<AudioSource>* node = m_ActiveSources.next; node != &m_ActiveSources;)
    {
        AudioSource* source = node->owner;
        node = node->next;
        source->Update();
    }
    for (ListNode<AudioReverbZone>* node = m_ReverbZones.next; node != &m_ReverbZones; node = node->next)
        node->owner->Update();
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_HostState.sampleRate.store(rate, std::memory_order_relaxed);
    m_HostState.flags.store(kEffectPluginStateFlagPlaying | (GetPlayerState() != 0 ? kEffectPluginStateFlagPaused : 0),
                            std::memory_order_relaxed);
    AUDIO_KIT_CALL(m_FMODSystem->update());
    // Handled after the kit's update has returned, as device callbacks raise the request. The flag
    // is cleared first, so a request made during the restart survives until the next frame.
    if (m_RequestReset)
    {
        m_RequestReset = false;
        RestartKitSystem();
    }
    DispatchConfigurationChange();
}

void AudioManager::FixedUpdate()
{
    if (!IsKitRunning())
        return;
    UpdateListeners(true);
    for (ListNode<AudioSource>* node = m_ActiveSources.next; node != &m_ActiveSources;)
    {
        AudioSource* source = node->owner;
        node = node->next;
        source->FixedUpdate();
    }
}

void AudioManager::AddListener(AudioListener& listener)
{
    listener.m_Node.Unlink();
    // New listeners go to the front, so GetFirstListener returns the one enabled last.
    // UpdateListeners walks from the back, which makes that listener write to kit listener 0 last
    // and win. When it is removed, the one enabled before it takes over.
    listener.m_Node.InsertAfter(m_Listeners);
}

AudioListener* AudioManager::GetFirstListener() const
{
    return m_Listeners.next != &m_Listeners ? m_Listeners.next->owner : nullptr;
}

void AudioManager::UpdateListeners(bool fixedStep)
{
    // From the earliest enabled to the most recent.
    for (ListNode<AudioListener>* node = m_Listeners.prev; node != &m_Listeners;)
    {
        AudioListener* listener = node->owner;
        node = node->prev;
        if (fixedStep)
            listener->FixedUpdate();
        else
            listener->Update();
    }
}

// Turns queued sources into playing ones. A time of 0 starts without a delay, a positive one names
// a point on the DSP time line, and a negative one is a wait from now.
void AudioManager::StartScheduledSources()
{
    // Read once for the whole batch, so sources queued together with the same relative delay get
    // the same start tick.
    const UInt64 clock = GetDSPClock();
    while (m_ScheduledSources.next != &m_ScheduledSources)
    {
        AudioSource* source = m_ScheduledSources.next->owner;
        // Unlinking comes first: the loop always looks at the head's next node and advances only
        // because that node leaves.
        source->m_ScheduledNode.Unlink();
        const double time = source->m_ScheduledTime;
        SoundChannelInstance* instance = source->m_Channel.GetInstance();
        if (time != 0.0 && instance != nullptr)
        {
            const double rate = static_cast<double>(GetOutputSampleRate());
            // Positive times lie on the DSP time line without paused time,
            // negative ones count from now.
            const UInt64 start =
                time > 0.0 ? AudioDSPClockAfter(m_AccPausedTicks, time, rate) : AudioDSPClockAfter(clock, -time, rate);
            AUDIO_KIT_CALL(instance->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<UInt32>(start >> 32),
                                              static_cast<UInt32>(start)));
            source->m_HasScheduledStartDelay = true;
        }
        source->m_ActiveNode.InsertBefore(m_ActiveSources);
        // The 3D state is brought up to date before the pause state, so the channel has its
        // position before it can be heard.
        source->UpdateChannels3D();
        source->UpdatePauseState();
    }
}

void AudioManager::AddPlayingSource(AudioSource& source)
{
    source.m_ScheduledNode.Unlink();
    source.m_ActiveNode.InsertBefore(m_ActiveSources);
}

void AudioManager::RemoveSource(AudioSource& source)
{
    source.m_ScheduledNode.Unlink();
    source.m_ActiveNode.Unlink();
}

void AudioManager::ScheduleSource(AudioSource& source, double time)
{
    // Only queues the source; it becomes active, and its time is read, at the next
    // StartScheduledSources.
    source.m_ScheduledTime = time;
    source.m_ScheduledNode.InsertBefore(m_ScheduledSources);
}

void AudioManager::UnscheduleSource(AudioSource& source)
{
    source.m_ScheduledNode.Unlink();
}

void AudioManager::AddSourceWithKitObjects(AudioSource& source)
{
    // The link test makes repeated calls harmless and keeps the source's place in the ring.
    if (!source.m_KitObjectsNode.IsLinked())
        source.m_KitObjectsNode.InsertBefore(m_SourcesWithKitObjects);
}

void AudioManager::AddReverbZone(AudioReverbZone& zone)
{
    // Unlike the adders that test for a link, this moves a zone that is already listed to the end.
    zone.m_Node.Unlink();
    zone.m_Node.InsertBefore(m_ReverbZones);
}

void AudioManager::RemoveReverbZone(AudioReverbZone& zone)
{
    zone.m_Node.Unlink();
}

void AudioManager::AddZoneWithKitReverb(AudioReverbZone& zone)
{
    if (!zone.m_KitReverbNode.IsLinked())
        zone.m_KitReverbNode.InsertBefore(m_ZonesWithKitReverb);
}

void AudioManager::AddCustomFilter(AudioCustomFilter& filter)
{
    if (!filter.m_Node.IsLinked())
        filter.m_Node.InsertBefore(m_CustomFilters);
}

void AudioManager::AddMixer(AudioMixer& mixer)
{
    if (!mixer.m_Node.IsLinked())
        mixer.m_Node.InsertBefore(m_Mixers);
}

AudioMixer* AudioManager::FindMixer(InstanceID mixer) const
{
    if (mixer == kInstanceIDNone)
        return nullptr;
    for (ListNode<AudioMixer>* node = m_Mixers.next; node != &m_Mixers; node = node->next)
    {
        if (node->owner->m_InstanceID == mixer)
            return node->owner;
    }
    return nullptr;
}

void AudioManager::CollectActiveSources(dynamic_array<AudioSource*>& sources) const
{
    // A snapshot in list order, so the caller can start or stop sources while going through it.
    sources.clear();
    for (ListNode<AudioSource>* node = m_ActiveSources.next; node != &m_ActiveSources; node = node->next)
        sources.push_back(node->owner);
}

void AudioManager::AddFilterWithUnit(AudioFilter& filter)
{
    if (!filter.m_UnitNode.IsLinked())
        filter.m_UnitNode.InsertBefore(m_FiltersWithUnits);
}

bool AudioManager::IsSourceActive(const AudioSource& source) const
{
    // A source that is only scheduled is not active yet: it gets this link when
    // StartScheduledSources handles it.
    return source.m_ActiveNode.IsLinked();
}

AudioConfiguration AudioManager::GetConfiguration()
{
    // A stopped kit yields a structure of zeros, not the stored settings.
    AudioConfiguration configuration{};
    if (!IsKitRunning())
        return configuration;
    configuration.speakerMode = m_ActiveConfig.speakerMode;
    configuration.numRealVoices = m_ActiveConfig.realVoiceCount;
    configuration.numVirtualVoices = m_ActiveConfig.virtualVoiceCount;
    configuration.sampleRate = m_ActiveConfig.sampleRate;
    unsigned int length = 0;
    int buffers = 0;
    AUDIO_KIT_CALL(m_FMODSystem->getDSPBufferSize(&length, &buffers));
    // Buffer size and rate are asked from the kit because the settings may hold 0 for default: a
    // stored rate of 0 is reported as 48000 when the kit runs at that. If the rate query fails,
    // the stored value remains.
    configuration.dspBufferSize = static_cast<SInt32>(length);
    int rate = 0;
    const FMOD_RESULT result = m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (result == FMOD_OK)
        configuration.sampleRate = rate;
    else
        LogKitCallFailure(result, kAudioManagerSource, __LINE__,
                          "m_FMODSystem->getSoftwareFormat(&sampleRate, NULL, NULL, NULL, NULL, NULL)");
    return configuration;
}

// Applies a script's configuration by a full restart, and needs a running kit. Values out of range
// are clamped, not rejected: a rate of 200000 becomes 96000 and 0 real voices become 1.
bool AudioManager::SetConfiguration(const AudioConfiguration& configuration)
{
    if (!IsKitRunning())
        return false;
    m_SampleRate = configuration.sampleRate;
    m_DSPBufferSize = configuration.dspBufferSize;
    m_DefaultSpeakerMode = configuration.speakerMode;
    m_VirtualVoiceCount = configuration.numVirtualVoices;
    m_RealVoiceCount = configuration.numRealVoices;
    CheckConsistency();
    RestartKitSystem();
    return IsKitRunning() && m_FMODSystem->update() != FMOD_ERR_UNINITIALIZED;
}

void AudioManager::DispatchConfigurationChange()
{
    if (!m_ConfigChangePending)
        return;
    // Both flags are copied and cleared before the handlers run. A handler may call
    // SetConfiguration, which flags a new change and comes back here; clearing afterwards would
    // lose it.
    const bool deviceWasChanged = m_DeviceWasChanged;
    m_ConfigChangePending = false;
    m_DeviceWasChanged = false;
    // The old depth is compared: the first call sees 0 and the nested one 1, so both notify, while
    // a third sees 2 and only logs. The decrement at the end runs on either branch, so the count
    // returns to 0.
    if (m_ConfigRecursionDepth++ < 2)
    {
        GetGlobalCallbacks().audioConfigurationChanged.Invoke();
        gConfigurationChangedInvoker(deviceWasChanged);
    }
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls "
                    "have been aborted after two recursions. Use the deviceWasChanged argument to only call "
                    "AudioSettings.SetConfiguration in response to device changes.");
    --m_ConfigRecursionDepth;
}

UInt64 AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr || !IsKitRunning())
        return 0;
    unsigned int hi = 0, lo = 0;
    m_FMODSystem->getDSPClock(&hi, &lo);
    return (UInt64(hi) << 32) | lo;
}

int AudioManager::GetOutputSampleRate() const
{
    if (!IsKitRunning())
        return 0;
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

// Seconds of unpaused output: clock 144000 with 48000 paused ticks at 48000 Hz gives 2.0. During a
// pause the clock is replaced by the pause start, so the time stands still.
double AudioManager::GetDSPTime() const
{
    if (!IsKitRunning())
        return 0.0;
    const int rate = GetOutputSampleRate();
    if (rate <= 0)
        return 0.0;
    const UInt64 clock = m_PauseStarted ? m_PauseStartTicks : GetDSPClock();
    // Wrapping difference: after a restart the total may stand above the
    // clock (see CarryDSPTime).
    return static_cast<double>(clock - m_AccPausedTicks) / rate;
}

// Chooses the paused total so that GetDSPTime continues on the new clock. 480000 ticks at 48000 Hz
// become 240000 at 24000 Hz, both 10 seconds. With the new clock at 0 the total wraps to 2^64 -
// 240000; at clock 24000 the difference is 264000 ticks, or 11 seconds.
void AudioManager::CarryDSPTime(UInt64 ticksBefore, int rateBefore)
{
    const int rate = GetOutputSampleRate();
    UInt64 ticks = ticksBefore;
    if (rateBefore > 0 && rate > 0 && rate != rateBefore)
        ticks = static_cast<UInt64>(std::llround(static_cast<double>(ticksBefore) * rate / rateBefore));
    const UInt64 clock = GetDSPClock();
    // clock - total == ticks, computed modulo 2^64, so both the DSP time and
    // scheduled starts (total + t x rate) keep their meaning on the new clock.
    m_AccPausedTicks = clock - ticks;
    // A pause in progress restarts at the new clock, otherwise its start would still refer to the
    // closed kit.
    if (m_PauseStarted)
        m_PauseStartTicks = clock;
}

void AudioManager::ApplyPauseChange()
{
    // Either flag alone pauses, and the time counts as one pause: when the application resumes
    // while the listener is still paused, the start mark stays and nothing is added yet.
    const bool paused = m_IsPaused || m_IsApplicationPaused;
    // A flag beside the start clock: a pause that starts at clock 0 is still
    // a pause.
    if (paused && !m_PauseStarted)
    {
        m_PauseStartTicks = GetDSPClock();
        m_PauseStarted = true;
    }
    else if (!paused && m_PauseStarted)
    {
        const UInt64 now = GetDSPClock();
        // A pause from tick 48000 to 144000 adds 96000, which GetDSPTime then subtracts. The min
        // makes a clock that stands before the pause start add 0 instead of wrapping.
        m_AccPausedTicks += now - std::min(now, m_PauseStartTicks);
        m_PauseStartTicks = 0;
        m_PauseStarted = false;
    }
    for (ListNode<AudioSource>* node = m_ActiveSources.next; node != &m_ActiveSources;)
    {
        AudioSource* source = node->owner;
        node = node->next;
        source->UpdatePauseState();
    }
}

void AudioManager::SetListenerPause(bool pause)
{
    // Repeating the current state returns early, so the sources are not walked for nothing.
    if (m_IsPaused == pause)
        return;
    m_IsPaused = pause;
    ApplyPauseChange();
}

void AudioManager::SetApplicationPause(bool pause)
{
    if (m_IsApplicationPaused == pause)
        return;
    m_IsApplicationPaused = pause;
    ApplyPauseChange();
}

void AudioManager::SetListenerVolume(float volume)
{
    if (!IsKitRunning())
        return;
    // The groups take finite volumes only; anything else keeps the old one.
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    if (!KeepsContract("AudioListener.volume", volume, finite))
        return;
    // Set on the two inner groups, so sources routed to the IgnoreVolume groups keep their level.
    // The value is remembered only after the checks, so m_ListenerVolume never holds a refused
    // one.
    AUDIO_KIT_CALL(m_ChannelGroup_FX_UseVolume->setVolume(volume));
    AUDIO_KIT_CALL(m_ChannelGroup_NoFX_UseVolume->setVolume(volume));
    m_ListenerVolume = volume;
}
