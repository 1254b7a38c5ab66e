/*
 * Implements two reverb components that draw on one table of FMOD presets. The filter is a DSP
 * effect: it keeps its settings as floats and sends them to its unit one parameter at a time. The
 * zone is a placed reverb: it creates an FMOD reverb object, gives it a position, two distances
 * and a property block, and is listed with the audio manager while added. In both, a preset index
 * inside the table decides the reverb values, and an index outside it leaves the component's own
 * fields in charge. The zone needs Init before its updates reach FMOD, and Cleanup to release the
 * reverb object.
 */
#include "Runtime/Audio/AudioReverbFilter.h"

#include <algorithm>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/math/Vector3f.h"
#include "platform/audio/AudioKit.h"

IMPLEMENT_REGISTER_CLASS(AudioReverbFilter, 164, kClassFlagNone);

// Returns a row of a static table, so the reference stays valid for the life of the program. In
// each row the environment column is the preset index minus one: row 0 has -1 and row 11 has 10.
const FMOD_REVERB_PROPERTIES& GetAudioReverbPreset(int preset)
{
    // instance, environment, env. diffusion, room, room HF, room LF, decay
    // time, decay HF, decay LF, reflections, reflections delay, reverb,
    // reverb delay, modulation time, modulation depth, HF reference, LF
    // reference, diffusion, density, flags.
    static const FMOD_REVERB_PROPERTIES kPresets[kAudioReverbPresetCount] = {
        {0,      -1,  1.0f,   -10000, -10000, 0,       1.0f,   1.0f, 1.0f, -2602,
         0.007f, 200, 0.011f, 0.25f,  0.0f,   5000.0f, 250.0f, 0.0f, 0.0f, 0x33F},
        {0,      0,   1.0f,   -1000, -100, 0,       1.49f,  0.83f,  1.0f,   -2602,
         0.007f, 200, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,      1,   1.0f,   -1000, -6000, 0,       0.17f,  0.1f,   1.0f,   -1204,
         0.001f, 207, 0.002f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,      2,  1.0f,   -1000, -454, 0,       0.4f,   0.83f,  1.0f,   -1646,
         0.002f, 53, 0.003f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,      3,    1.0f,   -1000, -1200, 0,       1.49f,  0.54f,  1.0f,  -370,
         0.007f, 1030, 0.011f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 60.0f, 0x3F},
        {0,      4,     1.0f,   -1000, -6000, 0,       0.5f,   0.1f,   1.0f,   -1376,
         0.003f, -1104, 0.004f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,      5,  1.0f,   -1000, -300, 0,       2.31f,  0.64f,  1.0f,   -711,
         0.012f, 83, 0.017f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,     6,    1.0f,  -1000, -476, 0,       4.32f,  0.59f,  1.0f,   -789,
         0.02f, -289, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,     7,  1.0f,   -1000, -500, 0,       3.92f,  0.7f,   1.0f,   -1230,
         0.02f, -2, 0.029f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,      8,    1.0f,   -1000, 0,    0,       2.91f,  1.3f,   1.0f,   -602,
         0.015f, -302, 0.022f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1F},
        {0,     9,  1.0f,  -1000, -698, 0,       7.24f,  0.33f,  1.0f,   -1166,
         0.02f, 16, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,     10,  1.0f,  -1000, -1000, 0,       10.05f, 0.23f,  1.0f,   -602,
         0.02f, 198, 0.03f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,      11,    1.0f,  -1000, -4000, 0,       0.3f,   0.1f,   1.0f,   -1831,
         0.002f, -1630, 0.03f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,      12,  1.0f,   -1000, -300, 0,       1.49f,  0.59f,  1.0f,   -1219,
         0.007f, 441, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,      13,  1.0f,  -1000, -237, 0,       2.7f,   0.79f,  1.0f,   -1214,
         0.013f, 395, 0.02f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,      14, 0.3f,   -1000, -270, 0,       1.49f,  0.86f,  1.0f,   -1204,
         0.007f, -4, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,      15,   0.3f,   -1000, -3300, 0,       1.49f,  0.54f, 1.0f,   -2560,
         0.162f, -229, 0.088f, 0.25f, 0.0f,  5000.0f, 250.0f, 79.0f, 100.0f, 0x3F},
        {0,      16,    0.5f,   -1000, -800, 0,       1.49f,  0.67f, 1.0f,   -2273,
         0.007f, -1691, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 50.0f, 100.0f, 0x3F},
        {0,    17,    0.27f, -1000, -2500, 0,       1.49f,  0.21f, 1.0f,   -2780,
         0.3f, -1434, 0.1f,  0.25f, 0.0f,  5000.0f, 250.0f, 27.0f, 100.0f, 0x1F},
        {0,      18,  1.0f,   -1000, -1000, 0,       1.49f,  0.83f,  1.0f,   -10000,
         0.061f, 500, 0.025f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,      19,    0.21f, -1000, -2000, 0,       1.49f,  0.5f,  1.0f,   -2466,
         0.179f, -1926, 0.1f,  0.25f, 0.0f,  5000.0f, 250.0f, 21.0f, 100.0f, 0x3F},
        {0,      20,    1.0f,   -1000, 0,    0,       1.65f,  1.5f,   1.0f,   -1363,
         0.008f, -1153, 0.012f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1F},
        {0,      21,   0.8f,   -1000, -1000, 0,       2.81f,  0.14f, 1.0f,  429,
         0.014f, 1023, 0.021f, 0.25f, 0.0f,  5000.0f, 250.0f, 80.0f, 60.0f, 0x3F},
        {0,      22,   1.0f,   -1000, -4000,  0,       1.49f,  0.1f,   1.0f,   -449,
         0.007f, 1700, 0.011f, 1.18f, 0.348f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F},
        {0,      23,  0.5f,  -1000, 0,    0,       8.39f,  1.39f,  1.0f,   -115,
         0.002f, 985, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1F},
        {0,     24,   0.6f,  -1000, -400,  0,       17.23f, 0.56f,  1.0f,   -1713,
         0.02f, -613, 0.03f, 0.25f, 0.31f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1F},
        {0,     25,  0.5f,  -1000, -151, 0,       7.56f,  0.91f,  1.0f,   -626,
         0.02f, 774, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1F},
    };
    // An index outside the table, such as -1, gives row 0, so callers that must tell custom values
    // from a preset test the range themselves first.
    return kPresets[preset >= 0 && preset < kAudioReverbPresetCount ? preset : 0];
}

AudioReverbFilter::AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_SFXREVERB)
{
    SetDefaults();
}

// Shared by the constructor and Reset. The preset is set to kUserPreset along with the values, so
// that a preset chosen earlier does not remain beside them.
void AudioReverbFilter::SetDefaults()
{
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReverbPreset = kUserPreset;
}

// The strings are the names under which the values are stored, so changing one would lose that
// value in existing data. The order here differs from the parameter order in Update, and neither
// list can be copied from the other.
template <class TransferFunction> void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    NoteRead(transfer);
    // The reflections delay is stored last of the floats.
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

void AudioReverbFilter::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // When this returns true the clamps are skipped and the fields keep the values they have.
    if (TakeReadFromFile())
        return;
    // FMOD gives reverb levels in millibels, so the range -10000 to 0 runs from -100 dB to no
    // change. A level of 500 becomes 0 here.
    m_DryLevel = std::clamp(m_DryLevel, -10000.0f, 0.0f);
    m_Room = std::clamp(m_Room, -10000.0f, 0.0f);
    m_RoomHF = std::clamp(m_RoomHF, -10000.0f, 0.0f);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = std::clamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = std::clamp(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
    m_HFReference = std::clamp(m_HFReference, 20.0f, 20000.0f);
    m_RoomLF = std::clamp(m_RoomLF, -10000.0f, 0.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::ApplyPreset()
{
    if (m_ReverbPreset < 0 || m_ReverbPreset >= kAudioReverbPresetCount)
        return;
    const FMOD_REVERB_PROPERTIES& row = GetAudioReverbPreset(m_ReverbPreset);
    m_Room = static_cast<float>(row.room);
    m_RoomHF = static_cast<float>(row.roomHF);
    m_DecayTime = row.decayTime;
    m_DecayHFRatio = row.decayHFRatio;
    m_ReflectionsLevel = static_cast<float>(row.reflections);
    m_ReverbLevel = static_cast<float>(row.reverb);
    m_ReverbDelay = row.reverbDelay;
    m_Diffusion = row.diffusion;
    m_Density = row.density;
    m_HFReference = row.hfReference;
    m_RoomLF = static_cast<float>(row.roomLF);
    m_LFReference = row.lfReference;
}

void AudioReverbFilter::SetReverbPreset(int preset)
{
    m_ReverbPreset = preset;
    ApplyPreset();
    Update();
}

// The preset is applied again on each call, so while the index lies inside the table a reverb
// value set by hand is overwritten by its row. The fields are brought up to date even when there
// is no DSP yet.
void AudioReverbFilter::Update()
{
    ApplyPreset();
    if (GetDSP() == nullptr)
        return;
    // The position in this array is the FMOD parameter number of the SFX reverb, from dry level at
    // 0 to LF reference at 13. An entry added or moved here shifts the ones after it onto the
    // wrong parameters, and the loop count of 14 must match the array.
    const float values[] = {
        m_DryLevel,    m_Room,        m_RoomHF,    m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel, m_ReflectionsDelay,
        m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density,   m_HFReference,  m_RoomLF,           m_LFReference};
    for (int i = 0; i < 14; ++i)
        SetUnitParameter(i, values[i]);
}

// Reverb zones.

IMPLEMENT_REGISTER_CLASS(AudioReverbZone, 167, kClassFlagNone);

// Starts with the same distances and preset as Reset. The fields are then filled from row 1, so
// that they hold real values before anything reads them.
AudioReverbZone::AudioReverbZone(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_MinDistance(10.0f), m_MaxDistance(15.0f), m_ReverbPreset(1)
{
    CopyPresetToFields();
}

// Takes the zone out of both manager lists so that neither keeps a link to freed memory. The FMOD
// reverb is not released here; that happens in Cleanup, which CleanupBeforeDestroy calls.
AudioReverbZone::~AudioReverbZone()
{
    m_Node.Unlink();
    m_KitReverbNode.Unlink();
}

// The individual reverb values are stored even when a preset is chosen, but AwakeAfterLoad then
// replaces them with the preset's row. They count after loading when the preset index lies outside
// the table.
template <class TransferFunction> void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

void AudioReverbZone::GetReverbProperties(int preset, FMOD_REVERB_PROPERTIES& properties) const
{
    if (preset >= 0 && preset < kAudioReverbPresetCount)
    {
        properties = GetAudioReverbPreset(preset);
        return;
    }
    // Row 0 serves as a base for the columns the zone has no field for: instance, environment,
    // environment diffusion, modulation time and depth, and flags. Without it those members would
    // be left uninitialised, because the callers pass an unset struct.
    properties = GetAudioReverbPreset(0);
    properties.room = m_Room;
    properties.roomHF = m_RoomHF;
    properties.roomLF = m_RoomLF;
    properties.decayTime = m_DecayTime;
    properties.decayHFRatio = m_DecayHFRatio;
    properties.reflections = m_Reflections;
    properties.reflectionsDelay = m_ReflectionsDelay;
    properties.reverb = m_Reverb;
    properties.reverbDelay = m_ReverbDelay;
    properties.hfReference = m_HFReference;
    properties.lfReference = m_LFReference;
    properties.diffusion = m_Diffusion;
    properties.density = m_Density;
}

// With a preset inside the table this copies its row into the fields. With one outside it,
// GetReverbProperties returns the fields themselves, so the copy changes nothing and custom values
// survive.
void AudioReverbZone::CopyPresetToFields()
{
    FMOD_REVERB_PROPERTIES properties;
    GetReverbProperties(m_ReverbPreset, properties);
    m_Room = properties.room;
    m_RoomHF = properties.roomHF;
    m_RoomLF = properties.roomLF;
    m_DecayTime = properties.decayTime;
    m_DecayHFRatio = properties.decayHFRatio;
    m_Reflections = properties.reflections;
    m_ReflectionsDelay = properties.reflectionsDelay;
    m_Reverb = properties.reverb;
    m_ReverbDelay = properties.reverbDelay;
    m_HFReference = properties.hfReference;
    m_LFReference = properties.lfReference;
    m_Diffusion = properties.diffusion;
    m_Density = properties.density;
}

// Keeps 0 <= minimum <= maximum by raising the maximum: 20 and 15 become 20 and 20. The reverb
// limits matter when the fields are in use, since a preset inside the table is sent to FMOD
// straight from its row. Some ranges differ from the filter's, such as an HF reference from 1000
// here and from 20 there, so the two lists cannot simply be merged.
void AudioReverbZone::ApplyClamps()
{
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    if (m_MaxDistance < m_MinDistance)
        m_MaxDistance = m_MinDistance;
    m_Room = std::clamp(m_Room, -10000, 0);
    m_RoomHF = std::clamp(m_RoomHF, -10000, 0);
    m_RoomLF = std::clamp(m_RoomLF, -10000, 0);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = std::clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = std::clamp(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 1000.0f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    // The clamps bound every stored number but a NaN, which would reach the
    // kit reverb: it is reported and the zone's construction value used.
    const FMOD_REVERB_PROPERTIES& initial = GetAudioReverbPreset(1);
    // Pairs each float field with its stored name and its replacement through a member pointer, so
    // one loop covers them. The levels are absent because they are integers and cannot hold a NaN.
    // A new float field needs a row here as well as a clamp.
    const struct
    {
        const char* field;
        float AudioReverbZone::*member;
        float fallback;
    } kFloats[] = {
        {"m_MinDistance", &AudioReverbZone::m_MinDistance, 10.0f},
        {"m_MaxDistance", &AudioReverbZone::m_MaxDistance, 15.0f},
        {"m_DecayTime", &AudioReverbZone::m_DecayTime, initial.decayTime},
        {"m_DecayHFRatio", &AudioReverbZone::m_DecayHFRatio, initial.decayHFRatio},
        {"m_ReflectionsDelay", &AudioReverbZone::m_ReflectionsDelay, initial.reflectionsDelay},
        {"m_ReverbDelay", &AudioReverbZone::m_ReverbDelay, initial.reverbDelay},
        {"m_HFReference", &AudioReverbZone::m_HFReference, initial.hfReference},
        {"m_LFReference", &AudioReverbZone::m_LFReference, initial.lfReference},
        {"m_Diffusion", &AudioReverbZone::m_Diffusion, initial.diffusion},
        {"m_Density", &AudioReverbZone::m_Density, initial.density},
    };
    const StoredValueSite site(*this);
    for (const auto& entry : kFloats)
    {
        float& value = this->*entry.member;
        // A NaN is the one value that differs from itself. The test has to come before
        // ApplyClamps, because std::clamp and std::max compare their arguments and would hand a
        // NaN through unchanged.
        if (value != value)
            value = StoredValueCheck::Finite(site, entry.field, value, entry.fallback);
    }
    ApplyClamps();
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    m_ReverbPreset = 1;
    CopyPresetToFields();
}

// The kit system zones create their reverbs in; null while audio is off or
// the kit is not running.
static FMOD::System* AudioReverbZoneKitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio || !manager->IsKitRunning())
        return nullptr;
    return manager->GetFMODSystem();
}

// A zone without a game object or transform is placed at the origin.
static Vector3f AudioReverbZonePosition(const AudioReverbZone& zone)
{
    GameObject* go = zone.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Can be called repeatedly: the FMOD reverb is created the first time and reused afterwards. When
// audio is off or the kit is not running nothing happens, and a later call can still create it. A
// failed creation is logged and leaves m_KitReverb null, which the later steps check.
void AudioReverbZone::Init()
{
    FMOD::System* system = AudioReverbZoneKitSystem();
    if (system == nullptr)
        return;
    if (m_KitReverb == nullptr)
    {
        const FMOD_RESULT result = system->createReverb(&m_KitReverb);
        if (result != FMOD_OK)
        {
            m_KitReverb = nullptr;
            ErrorString(FMOD_ErrorString(result), GetInstanceID());
        }
        else
            GetAudioManagerPtr()->AddZoneWithKitReverb(*this);
    }
    // Also wakes a reverb that RemoveFromManager had switched off.
    if (m_KitReverb != nullptr)
        m_KitReverb->setActive(true);
    GetAudioManagerPtr()->RerouteReverbUnit();
    UpdateKitReverb();
    // FMOD works out 3D changes in its update, so this makes the new position and properties count
    // at once.
    system->update();
}

// Sends everything FMOD needs for the zone: position, distances and the property block. Update
// sends only the first two, so a changed reverb value reaches FMOD through this method. It does
// nothing until Init has created the reverb.
void AudioReverbZone::UpdateKitReverb()
{
    if (m_KitReverb == nullptr)
        return;
    const Vector3f p = AudioReverbZonePosition(*this);
    const FMOD_VECTOR position{p.x, p.y, p.z};
    m_KitReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
    FMOD_REVERB_PROPERTIES properties;
    GetReverbProperties(m_ReverbPreset, properties);
    m_KitReverb->setProperties(&properties);
}

// The pointer is cleared after the release so that a second call is harmless, Update and
// UpdateKitReverb do nothing, and a later Init creates a new reverb.
void AudioReverbZone::Cleanup()
{
    if (m_KitReverb != nullptr)
        m_KitReverb->release();
    m_KitReverb = nullptr;
    m_KitReverbNode.Unlink();
}

// Follows a moving transform by sending position and distances again. The kit is checked as well
// as the pointer, so the reverb object is left alone while audio is off or the kit is stopped.
void AudioReverbZone::Update()
{
    if (AudioReverbZoneKitSystem() == nullptr || m_KitReverb == nullptr)
        return;
    const Vector3f p = AudioReverbZonePosition(*this);
    const FMOD_VECTOR position{p.x, p.y, p.z};
    m_KitReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
}

// The zone is added to the manager even if Init could not create a reverb, for instance while the
// kit is stopped.
void AudioReverbZone::AddToManager()
{
    Init();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddReverbZone(*this);
}

// Switches the reverb off but keeps it, so that adding the zone again reuses it through Init; the
// release is left to Cleanup. If the manager is already gone, the zone unlinks its own node.
void AudioReverbZone::RemoveFromManager()
{
    if (m_KitReverb != nullptr)
        m_KitReverb->setActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(*this);
    else
        m_Node.Unlink();
}

// The fields are refreshed from the preset before they are sent, so loaded values that disagree
// with a preset inside the table give way to its row.
void AudioReverbZone::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    CopyPresetToFields();
    UpdateKitReverb();
}

// Releases the reverb and leaves the lists before the base class runs its own cleanup.
void AudioReverbZone::CleanupBeforeDestroy()
{
    Cleanup();
    m_Node.Unlink();
    Behaviour::CleanupBeforeDestroy();
}

// A minimum above the current maximum pulls the maximum up with it. To set both, set the minimum
// first: from 10 and 15, setting 2 and then a maximum of 5 gives 2 and 5. In the other order the
// maximum of 5 is raised to 10 and stays there.
void AudioReverbZone::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    ApplyClampsAndUpdate();
}

// A distance below the minimum is raised to it, so with a minimum of 10 a maximum of 5 is stored
// as 10.
void AudioReverbZone::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    ApplyClampsAndUpdate();
}

// The clamps come first so that FMOD receives the distances as they are stored, with the maximum
// not below the minimum.
void AudioReverbZone::ApplyClampsAndUpdate()
{
    ApplyClamps();
    UpdateKitReverb();
}

void AudioReverbZone::SetReverbPreset(int preset)
{
    if (preset == m_ReverbPreset)
        return;
    m_ReverbPreset = preset;
    CopyPresetToFields();
}
