#pragma once

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/core/containers/ListNode.h"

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

namespace FMOD
{
class Reverb;
}

// A sphere around its game object inside which the kit mixes a room's reverb
// into 3D sounds: full inside the minimum distance, fading out to the
// maximum. Presets 0 to 26 give the room; any other preset uses the zone's
// own values.
class AudioReverbZone : public Behaviour
{
    REGISTER_CLASS(AudioReverbZone, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioReverbZone(MemoryLabel label, ObjectCreationMode mode);
    ~AudioReverbZone() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Called by the audio manager every frame: the kit reverb follows the
    // game object.
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void GetReverbProperties(int preset, FMOD_REVERB_PROPERTIES& properties) const;
    void CopyPresetToFields();
    void Init();
    void UpdateKitReverb();
    // Releases the kit reverb (kit shut-down).
    void Cleanup();

    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void SetReverbPreset(int preset);
    // Every room setter stores, clamps and updates the kit reverb.
    void ApplyClampsAndUpdate();
    FMOD::Reverb* GetKitReverb() const { return m_KitReverb; }

    ListNode<AudioReverbZone> m_Node{this};
    // In the audio manager's list while the zone holds a kit reverb, listed
    // or not.
    ListNode<AudioReverbZone> m_KitReverbNode{this};
    float m_MinDistance, m_MaxDistance;
    int m_ReverbPreset;
    int m_Room, m_RoomHF, m_RoomLF;
    float m_DecayTime, m_DecayHFRatio;
    int m_Reflections;
    float m_ReflectionsDelay;
    int m_Reverb;
    float m_ReverbDelay, m_HFReference, m_LFReference, m_Diffusion, m_Density;

private:
    void ApplyClamps();
    FMOD::Reverb* m_KitReverb = nullptr;
};
