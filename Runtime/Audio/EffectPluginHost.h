#pragma once

// Turns effect definitions (from native plug-ins or the engine) into kit DSP
// units whose callbacks forward to the definition with a per-unit state.
#include "Runtime/Audio/AudioPluginInterface.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "platform/audio/AudioKit.h"

// A described definition, shared by the handles and unit states that use it.
class EffectPluginDescription
{
public:
    FMOD_DSP_DESCRIPTION m_KitDescription;
    EffectPluginDefinition m_Definition;
    FMOD_DSP_PARAMETERDESC* m_KitParameters = nullptr;
    int m_RefCount = 0;

    void Build(const EffectPluginDefinition& definition);
    void Free();
    // Drops one count; frees the record at zero.
    void Release();
};

class EffectPluginHandle
{
public:
    EffectPluginHandle() = default;
    EffectPluginHandle(const EffectPluginHandle& other) { Assign(other); }
    EffectPluginHandle& operator=(const EffectPluginHandle& other)
    {
        Assign(other);
        return *this;
    }
    ~EffectPluginHandle() { Reset(); }

    static void Create(EffectPluginHandle& handle, const EffectPluginDefinition& definition);
    void Assign(const EffectPluginHandle& other);
    void Reset();
    // A kit unit of the definition (or of the built-in type), null on failure.
    // The unit reads the given host record, else the audio manager's: the
    // manager that owns the system passes its own, so that a unit never
    // follows another manager's tick.
    FMOD::DSP* CreateDSP(FMOD::System* system, void* effectData, float* sideChainBuffer,
                         EffectPluginSpatializerData** spatializerData = nullptr,
                         AudioHostSharedState* hostState = nullptr) const;

    EffectPluginDescription* GetDescription() const { return m_Description; }
    const EffectPluginDefinition* GetDefinition() const
    {
        return m_Description != nullptr ? &m_Description->m_Definition : nullptr;
    }

    EffectPluginDescription* m_Description = nullptr;
    bool m_InUse = false;
    int m_BuiltInType = 0;
};

// What native plug-ins export: their count and each one's effect definitions,
// asked of the player's plug-in callbacks (which link none); tests install a
// provider in their place.
struct NativePluginRegistry
{
    typedef int (*GetCountFunction)();
    // Fills the definition pointers of plug-in i; answers their count.
    typedef int (*GetDefinitionsFunction)(int plugin, EffectPluginDefinition*** definitions);
    static void SetProvider(GetCountFunction count, GetDefinitionsFunction definitions);
    static int GetCount();
    static int GetAudioEffectDefinitions(int plugin, EffectPluginDefinition*** definitions);
};

// The refreshed list of definitions the plug-ins offer; null (count 0) with
// audio disabled or nothing offered.
EffectPluginHandle** GetEffectPluginDefinitions(int& count);
void GetSpatializerPluginDefinitions(dynamic_array<EffectPluginHandle*>& out);

// The kit callbacks installed in every description.
FMOD_RESULT EffectPluginCreateCallback(FMOD_DSP_STATE* kitState);
FMOD_RESULT EffectPluginReleaseCallback(FMOD_DSP_STATE* kitState);
FMOD_RESULT EffectPluginResetCallback(FMOD_DSP_STATE* kitState);
FMOD_RESULT EffectPluginReadCallback(FMOD_DSP_STATE* kitState, float* inBuffer, float* outBuffer, unsigned int length,
                                     int inChannels, int outChannels);
FMOD_RESULT EffectPluginSetPositionCallback(FMOD_DSP_STATE* kitState, unsigned int position);
FMOD_RESULT EffectPluginSetParameterCallback(FMOD_DSP_STATE* kitState, int index, float value);
FMOD_RESULT EffectPluginGetParameterCallback(FMOD_DSP_STATE* kitState, int index, float* value, char* valueText);
