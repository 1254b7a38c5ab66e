#pragma once

#include <map>

#include "Runtime/Audio/AudioPluginInterface.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"
#include "platform/audio/AudioKit.h"

class SoundManager;

class AudioClip;
class AudioSource;
class AudioCustomFilter;
class AudioFilter;
class AudioMixer;
class AudioReverbZone;
class AudioListener;
class IWWWStream;
class AudioScriptBuffers;
class EffectPluginHandle;

// The configuration scripts read and set (the managed AudioConfiguration).
struct AudioConfiguration
{
    SInt32 speakerMode;
    SInt32 dspBufferSize;
    SInt32 sampleRate;
    SInt32 numRealVoices;
    SInt32 numVirtualVoices;
};

// The process-wide audio manager: owns the audio kit's system for the life of
// the player, starts it with the project's audio settings, builds the fixed
// channel-group tree every sound is routed into, keeps the active
// configuration, restarts the kit when the configuration or output device
// changes, and runs the audio side of every frame (pause, DSP time,
// configuration-change notifications).
class AudioManager : public GlobalGameManager
{
    REGISTER_CLASS(AudioManager, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioManager(MemoryLabel label, ObjectCreationMode mode);
    ~AudioManager() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    // Kit life.
    bool InitKitSystem();
    void ShutdownKitSystem();
    void RestartKitSystem();
    bool IsKitRunning() const { return m_FMODSystem != nullptr && m_ChannelGroup_FMODMaster != nullptr; }
    int GetOutputDriverCount();
    bool SelectOutputDriverByGUID(const FMOD_GUID* guid);
    void SetRecordDriverGUID(const FMOD_GUID* guid);
    bool HasSpatializer() const { return !m_SpatializerPlugin.empty(); }
    EffectPluginHandle* FindSpatializerPlugin();

    FMOD::System* GetFMODSystem() const { return m_FMODSystem; }
    FMOD::ChannelGroup* GetMasterChannelGroup() const { return m_ChannelGroup_FMODMaster; }
    FMOD::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    FMOD::DSP* GetMasterDSP() const { return m_MasterDSP; }

    // Per frame, pause, scheduling clock and configuration.
    void Update();
    void FixedUpdate();

    // Listeners: the most recently enabled one is first; updates visit them
    // from the earliest enabled to the most recent, so the newest one's
    // values stay in the kit.
    void AddListener(AudioListener& listener);
    AudioListener* GetFirstListener() const;
    void UpdateListeners(bool fixedStep);
    AudioConfiguration GetConfiguration();
    bool SetConfiguration(const AudioConfiguration& configuration);
    void SetListenerPause(bool pause);
    bool GetListenerPause() const { return m_IsPaused; }
    void SetApplicationPause(bool pause);
    bool ShouldSourcePause(bool ignoresListenerPause) const
    {
        return m_IsApplicationPaused || (m_IsPaused && !ignoresListenerPause);
    }
    void SetListenerVolume(float volume);
    float GetListenerVolume() const { return m_ListenerVolume; }
    UInt64 GetDSPClock() const;

    // Sources: the active ones get the per-frame update; scheduled ones start
    // on the DSP clock at the next update; every source holding kit groups is
    // told to release them when the kit shuts down.
    void AddPlayingSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void ScheduleSource(AudioSource& source, double time);
    void UnscheduleSource(AudioSource& source);
    void AddSourceWithKitObjects(AudioSource& source);
    // Filters holding a kit unit; a kit shut-down releases every unit, also
    // those of filters no source or listener reaches.
    void AddFilterWithUnit(AudioFilter& filter);
    // Enabled reverb zones, updated after listeners and sources.
    void AddReverbZone(AudioReverbZone& zone);
    void RemoveReverbZone(AudioReverbZone& zone);
    // Zones holding a kit reverb: a kit shut-down releases them all, also
    // those of disabled zones.
    void AddZoneWithKitReverb(AudioReverbZone& zone);
    // Script filters: their units go with the kit and come back after a
    // restart with the bypass they had.
    void AddCustomFilter(AudioCustomFilter& filter);
    // Mixers, updated every audio frame and released at kit shut-down.
    void AddMixer(AudioMixer& mixer);
    // The mixer of the list under this id; null when none is.
    AudioMixer* FindMixer(InstanceID mixer) const;
    // The sources of the active list now (routing a source leaves the list
    // as it is, but the copy keeps the walk independent of it).
    void CollectActiveSources(dynamic_array<AudioSource*>& sources) const;
    // Reconnects the kit's SFX reverb unit into the master mix (zones call it
    // when they make their reverb).
    void RerouteReverbUnit();
    bool IsSourceActive(const AudioSource& source) const;
    double GetDSPTime() const;
    int GetOutputSampleRate() const;

    // Microphone: record devices under unique display names, and recording
    // into a new clip (its instance id; 0 on failure).
    dynamic_array<core::string> GetRecordDevices();
    int GetMicrophoneDeviceID(const core::string& name);
    InstanceID StartRecord(int index, bool loop, int seconds, int frequency);
    bool EndRecord(int index);
    bool IsRecording(int index);
    UInt32 GetRecordPosition(int index);
    void GetRecordDriverCaps(int index, int* minFrequency, int* maxFrequency);
    static void LogKitError(const char* message, FMOD_RESULT result);
    // The sound of a clip read out of a download; null without the kit,
    // before any byte arrived, or when the kit refuses it (its error then
    // becomes the last error).
    SoundHandle::Instance* CreateDownloadSound(IWWWStream* download, int type, int format, int frequency, int channels,
                                               bool stream, bool compressed, AudioClip* clip);

    // Kit errors: the start-up check (message followed by the kit's text) and
    // the call-failure format.
    bool CheckKitResult(FMOD_RESULT result, const char* message);
    static void LogKitCallFailure(FMOD_RESULT result, const char* file, int line, const char* call);

    AudioHostSharedState& GetHostSharedState() { return m_HostState; }
    dynamic_array<EffectPluginHandle*>& GetEffectPluginHandles() { return m_EffectPluginHandles; }
    // Created on first use.
    AudioScriptBuffers* GetScriptBuffers();
    AudioScriptBuffers* GetScriptBuffersIfExists() const { return m_ScriptBuffers; }

    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }
    // Paused ticks on the current kit clock; a restart rebases it so that the
    // DSP time carries on (it may then exceed the clock, modulo 2^64).
    UInt64 GetAccumulatedPauseTicks() const { return m_AccPausedTicks; }

    // Serialized settings.
    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int m_DefaultSpeakerMode;
    int m_SampleRate;
    int m_DSPBufferSize;
    int m_VirtualVoiceCount;
    int m_RealVoiceCount;
    core::string m_SpatializerPlugin;
    bool m_DisableAudio;
    bool m_VirtualizeEffects;

private:
    bool InitOutput();
    void ApplyPauseChange();
    void StartScheduledSources();
    void DispatchConfigurationChange();
    void ReleaseChannelGroups();
    void UnlinkAllLists();
    void AbandonKitStart();
    void CarryDSPTime(UInt64 ticksBefore, int rateBefore);
    static FMOD_RESULT SystemCallback(FMOD::System* system, int type, void* data1, void* data2);

    struct ActiveConfiguration
    {
        int speakerMode, sampleRate, dspBufferSize, virtualVoiceCount, realVoiceCount;
        bool virtualizeEffects;
    };

    float m_ListenerVolume;
    bool m_IsPaused;
    bool m_IsApplicationPaused;
    FMOD::System* m_FMODSystem;
    FMOD::ChannelGroup* m_ChannelGroup_FMODMaster;
    FMOD::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume;
    FMOD::ChannelGroup* m_ChannelGroup_FX_UseVolume;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_UseVolume;
    FMOD::DSP* m_MasterDSP;
    // The sound manager this manager's kit start made (the process's one
    // while it is current), given back at its kit's shut-down.
    SoundManager* m_SoundManager = nullptr;
    int m_DriverCaps;
    int m_DriverSpeakerMode;
    ActiveConfiguration m_ActiveConfig;
    core::string m_LastErrorString;
    FMOD_RESULT m_LastFMODErrorResult;
    UInt64 m_AccPausedTicks;
    UInt64 m_PauseStartTicks;
    bool m_PauseStarted;
    int m_DefaultDSPBufferSize;
    bool m_ConfigChangePending;
    bool m_DeviceWasChanged;
    bool m_RequestReset;
    int m_ConfigRecursionDepth;
    dynamic_array<EffectPluginHandle*> m_EffectPluginHandles;
    FMOD_GUID m_RecordDriverGUID;
    std::map<core::string, int> m_RecordDeviceIndexMap;
    FMOD_GUID m_OutputDriverGUID;
    AudioScriptBuffers* m_ScriptBuffers;
    AudioHostSharedState m_HostState;
    ListNode<AudioListener> m_Listeners;
    ListNode<AudioSource> m_ActiveSources;
    ListNode<AudioSource> m_ScheduledSources;
    ListNode<AudioSource> m_SourcesWithKitObjects;
    ListNode<AudioFilter> m_FiltersWithUnits;
    ListNode<AudioReverbZone> m_ReverbZones;
    ListNode<AudioReverbZone> m_ZonesWithKitReverb;
    ListNode<AudioMixer> m_Mixers;
    ListNode<AudioCustomFilter> m_CustomFilters;
};

// The audio manager of the manager table (else the one made last); null
// when there is none.
AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();

// The DSP clock `seconds` of output after `base`: a time beyond the clock's
// range saturates at its end (a plain conversion is undefined there), and
// one that is not positive adds nothing.
UInt64 AudioDSPClockAfter(UInt64 base, double seconds, double rate);

// Stand-in set-up: called with every kit system the manager creates, before
// it is used (tests pick the sink, the clock and the driver count here).
typedef void (*AudioKitSystemCreatedHook)(FMOD::System* system);
void SetAudioKitSystemCreatedHook(AudioKitSystemCreatedHook hook);

// Stand-in set-up: the kit mixes on its own mixer thread, which joins the
// managed runtime (and so the collector) for its whole life, as script
// filters and script clip readers then run on it.
void UseAudioKitMixerThread(FMOD::System* system);

// The path a kit file name from serialized data refers to: a name that a
// mounted file system claims stays as it is, any other is joined to the data
// folder (where the player-data archive is mounted). Absolute paths, drive
// letters, ".." components and files whose links lead out of the data
// folder are refused (false, with an error).
bool KitFileNameToPath(const char* name, core::string& path);

// The managed call that tells scripts of a configuration change (argument:
// whether the output device changed). Until the managed audio settings
// exist, this is a registered function.
typedef void (*AudioConfigurationChangedInvoker)(bool deviceWasChanged);
void SetAudioConfigurationChangedInvoker(AudioConfigurationChangedInvoker invoker);
