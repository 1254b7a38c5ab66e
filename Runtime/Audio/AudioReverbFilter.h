#pragma once

#include "Runtime/Audio/AudioFilter.h"

struct FMOD_REVERB_PROPERTIES;

// The shared room presets (0 to 26); row 0 is the silent room.
constexpr int kAudioReverbPresetCount = 27;
const FMOD_REVERB_PROPERTIES& GetAudioReverbPreset(int preset);

// A built-in filter over the kit's SFX reverb unit. Presets 0 to 26 overwrite
// the room fields before every push; any other preset keeps them as set.
class AudioReverbFilter : public AudioFilter
{
    REGISTER_CLASS(AudioReverbFilter, AudioFilter);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kUserPreset = 27;

    AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    void ApplyPreset();
    void SetReverbPreset(int preset);
    int GetReverbPreset() const { return m_ReverbPreset; }

    // In the unit's parameter order (index 0 to 13).
    float m_DryLevel, m_Room, m_RoomHF, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel, m_ReflectionsDelay,
        m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density, m_HFReference, m_RoomLF, m_LFReference;

private:
    void SetDefaults();
    int m_ReverbPreset;
};
