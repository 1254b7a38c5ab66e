/*
 * Implements the components that wrap FMOD's built-in effects, and the helpers that gather or
 * release the units on a game object. The base class owns the unit: it is created on demand,
 * bypassed while the component is disabled, and listed with the audio manager for as long as it
 * exists. Each derived filter keeps its settings in its own fields, which serialization, Reset and
 * scripts change, and Update copies them to the unit. The low-pass filter differs in that its
 * cutoff is a curve, and the hertz value reaches the unit through a separate call.
 */
#include "Runtime/Audio/AudioFilter.h"

#include <algorithm>

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/audio/AudioKit.h"

// Abstract because Update is pure virtual; the filters below supply it.
IMPLEMENT_REGISTER_CLASS(AudioFilter, 181, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(AudioHighPassFilter, 165, kClassFlagNone);
IMPLEMENT_REGISTER_CLASS(AudioChorusFilter, 166, kClassFlagNone);
IMPLEMENT_REGISTER_CLASS(AudioEchoFilter, 168, kClassFlagNone);
IMPLEMENT_REGISTER_CLASS(AudioLowPassFilter, 169, kClassFlagNone);
IMPLEMENT_REGISTER_CLASS(AudioDistortionFilter, 170, kClassFlagNone);

// The kit system filters create their units in; null while audio is off.
static FMOD::System* AudioFilterKitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio)
        return nullptr;
    return manager->GetFMODSystem();
}

AudioFilter::AudioFilter(MemoryLabel label, ObjectCreationMode mode, int kitType)
    : Behaviour(label, mode), m_Type(kitType)
{
}

AudioFilter::~AudioFilter()
{
    // Unlinks but does not release: the unit is released earlier, in CleanupBeforeDestroy.
    m_UnitNode.Unlink();
}

// Creates the unit once. With audio off, a unit already present or no unit type it returns early,
// so callers must still check for a null unit afterwards.
void AudioFilter::Init()
{
    FMOD::System* system = AudioFilterKitSystem();
    if (system == nullptr || m_DSP != nullptr || m_Type == kNoUnitType)
        return;
    if (system->createDSPByType(m_Type, &m_DSP) != FMOD_OK)
        m_DSP = nullptr;
    if (m_DSP == nullptr)
        return;
    // The unit may be created by chain building while the component is disabled, so bypass follows
    // the enabled state from the start. Settings are not pushed here; that takes a call to Update.
    m_DSP->setBypass(!GetEnabled());
    // The manager cannot be null here, because the system used above came from it.
    GetAudioManagerPtr()->AddFilterWithUnit(*this);
}

FMOD::DSP* AudioFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    m_DSP->release();
    m_DSP = nullptr;
    // Unlinked together with the release, so that the manager's list holds just filters that have
    // a unit.
    m_UnitNode.Unlink();
}

void AudioFilter::CleanupBeforeDestroy()
{
    // Goes first, while the component is still whole.
    Cleanup();
    Behaviour::CleanupBeforeDestroy();
}

void AudioFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Drops a mark left by the load, so that a later consistency pass clamps edited values again.
    m_ReadFromFile = false;
    Behaviour::AwakeAfterLoad(mode);
    // Needed for a unit that already exists, which would otherwise go on running with the settings
    // from before the load.
    Update();
}

void AudioFilter::AddToManager()
{
    if (AudioFilterKitSystem() == nullptr)
        return;
    if (m_DSP == nullptr)
        Init();
    // Settings go in before the bypass is lifted, so the unit does not start with FMOD's defaults
    // or old values.
    Update();
    if (m_DSP != nullptr)
        m_DSP->setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    // The unit is kept and merely bypassed, so enabling the component again needs no new unit and
    // no change to the chain.
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

// Does nothing without a unit. The value stays in the component's field and reaches the unit at
// the next Update that finds one.
void AudioFilter::SetUnitParameter(int index, float value)
{
    if (m_DSP != nullptr)
        m_DSP->setParameter(index, value);
}

// Chorus.

AudioChorusFilter::AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_CHORUS), m_DryMix(0.5f), m_WetMix1(0.5f), m_WetMix2(0.5f), m_WetMix3(0.5f),
      m_Delay(40.0f), m_Rate(0.8f), m_Depth(0.03f)
{
}

template <class TransferFunction> void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    // The base class data comes first in the stored layout, and the names passed below are the
    // keys of the saved data, so changing one loses the saved value.
    Super::Transfer(transfer);
    NoteRead(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

// Taking the mark also clears it, so a single pass is skipped. A stored m_Delay of 250 survives
// the pass after the load, and the next pass brings it down to 100.
void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    if (TakeReadFromFile())
        return;
    m_DryMix = std::clamp(m_DryMix, 0.0f, 1.0f);
    m_WetMix1 = std::clamp(m_WetMix1, 0.0f, 1.0f);
    m_WetMix2 = std::clamp(m_WetMix2, 0.0f, 1.0f);
    m_WetMix3 = std::clamp(m_WetMix3, 0.0f, 1.0f);
    m_Delay = std::clamp(m_Delay, 0.1f, 100.0f);
    m_Rate = std::clamp(m_Rate, 0.0f, 20.0f);
    m_Depth = std::clamp(m_Depth, 0.0f, 1.0f);
}

void AudioChorusFilter::Update()
{
    if (GetDSP() == nullptr)
        return;
    // The position in this array is the FMOD parameter index, from dry mix at 0 to depth at 6.
    // Reordering it would send values to the wrong parameters, and the loop bound must match its
    // length.
    const float values[] = {m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth};
    for (int i = 0; i < 7; ++i)
        SetUnitParameter(i, values[i]);
}

// Distortion.

AudioDistortionFilter::AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_DISTORTION), m_DistortionLevel(0.5f)
{
}

template <class TransferFunction> void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    NoteRead(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
}

// Clamps the level to 0 to 1, except in the one pass that follows a read from a file.
void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    if (TakeReadFromFile())
        return;
    m_DistortionLevel = std::clamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Update()
{
    // Needs no check for a unit, since SetUnitParameter makes it.
    SetUnitParameter(0, m_DistortionLevel);
}

// Echo.

AudioEchoFilter::AudioEchoFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_ECHO), m_Delay(500), m_DecayRatio(0.5f), m_DryMix(1.0f), m_WetMix(1.0f)
{
}

template <class TransferFunction> void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    NoteRead(transfer);
    // Stored with the wet mix before the dry mix.
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = 1.0f;
    m_WetMix = 1.0f;
}

// The signed comparison matters for large words: 0xFFFFFFFF counts as -1 and becomes 10, while
// 6000 becomes 5000.
void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    if (TakeReadFromFile())
        return;
    // The stored word is compared as a signed value.
    m_Delay = static_cast<UInt32>(std::clamp(static_cast<SInt32>(m_Delay), 10, 5000));
    m_DecayRatio = std::clamp(m_DecayRatio, 0.0f, 1.0f);
    m_DryMix = std::clamp(m_DryMix, 0.0f, 1.0f);
    m_WetMix = std::clamp(m_WetMix, 0.0f, 1.0f);
}

// Stores the delay without the 10 to 5000 limit and without telling the unit: 3.7 is stored as 3
// until a clamping consistency pass raises it to 10, and the unit hears of it at the next Update.
void AudioEchoFilter::SetDelayFromScript(float delay)
{
    // Not a number, negative or beyond the word: no defined conversion, so
    // the nearest word is stored.
    if (!(delay > 0.0f))
        m_Delay = 0;
    else if (delay >= 4294967296.0f)
        m_Delay = 0xFFFFFFFFu;
    else
        m_Delay = static_cast<UInt32>(delay);
}

void AudioEchoFilter::Update()
{
    if (GetDSP() == nullptr)
        return;
    SetUnitParameter(0, static_cast<float>(m_Delay));
    SetUnitParameter(1, m_DecayRatio);
    // Index 2 is passed over because FMOD's echo has its maximum channel count there, for which
    // this component has no setting.
    SetUnitParameter(3, m_DryMix);
    SetUnitParameter(4, m_WetMix);
}

// High-pass.

AudioHighPassFilter::AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_HIGHPASS), m_CutoffFrequency(5000.0f), m_HighpassResonanceQ(1.0f)
{
}

template <class TransferFunction> void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    NoteRead(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

// Cutoff is held to 10 to 22000 Hz and resonance to 1 to 10, the ranges FMOD gives for these
// parameters.
void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    if (TakeReadFromFile())
        return;
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = std::clamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::Update()
{
    if (GetDSP() == nullptr)
        return;
    SetUnitParameter(0, m_CutoffFrequency);
    SetUnitParameter(1, m_HighpassResonanceQ);
}

// Low-pass.

bool AudioCurvesEqual(const AnimationCurve& a, const AnimationCurve& b)
{
    // The key counts must match before the loop, which uses one index for both curves.
    if (a.GetKeyCount() != b.GetKeyCount() || a.GetPreInfinityInternal() != b.GetPreInfinityInternal() ||
        a.GetPostInfinityInternal() != b.GetPostInfinityInternal() || a.GetRotationOrder() != b.GetRotationOrder())
        return false;
    for (int i = 0; i < a.GetKeyCount(); ++i)
    {
        const KeyframeTpl<float>& x = a.GetKey(i);
        const KeyframeTpl<float>& y = b.GetKey(i);
        // Compares exactly, with no tolerance, so the slightest difference in a time, value or
        // slope makes the curves unequal.
        if (x.time != y.time || x.value != y.value || x.inSlope != y.inSlope || x.outSlope != y.outSlope)
            return false;
    }
    return true;
}

void NormaliseAudioCurveTime(AnimationCurve& curve)
{
    // With keys at 0, 25 and 50 the factor is 0.02, and they move to 0, 0.5 and 1.
    const float last = curve.GetRange().second;
    if (last > 0.0f)
        curve.ScaleTime(1.0f / last);
}

AudioLowPassFilter::AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_LOWPASS), m_LowpassResonanceQ(1.0f)
{
    // Without keys until reset or loaded; readers treat that as the default.
}

// Version 3 marks curves over normalised distance. Data stored as version 2 or less sets
// m_OldCurve here, and AwakeAfterLoad does the conversion, because the source's range is not at
// hand while reading.
template <class TransferFunction> void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    NoteRead(transfer);
    transfer.SetVersion(3);
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsStoredVersionAtMost(2))
            m_OldCurve = true;
    }
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(static_cast<SerializedAnimationCurve&>(m_LowpassLevelCustomCurve), "lowpassLevelCustomCurve");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_LowpassResonanceQ = 1.0f;
    m_OldCurve = false;
    // Emptying the curve lets the consistency pass called below put in the single default key, so
    // that the default is written in one place.
    if (m_LowpassLevelCustomCurve.GetKeyCount() > 0)
        m_LowpassLevelCustomCurve.RemoveKeys(0, m_LowpassLevelCustomCurve.GetKeyCount());
    CheckConsistency();
}

// After a file read an empty curve stays empty for that pass, so code that reads the first key has
// to check the count, as GetCutoffFrequency does.
void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    if (TakeReadFromFile())
        return;
    m_LowpassResonanceQ = std::clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
    {
        const KeyframeTpl<float> key(0.0f, kDefaultLevel, 0.0f, 0.0f);
        m_LowpassLevelCustomCurve.Assign(&key, &key + 1);
    }
}

void AudioLowPassFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    AudioFilter::AwakeAfterLoad(mode);
    if (!m_OldCurve)
        return;
    // Old data kept the curve over world distance: normalise it by the
    // source's range (a range of 0 or less has no normal form).
    GameObject* go = GetGameObjectPtr();
    // With a maximum distance of 500, a key at 250 moves to 0.5. Without a source on the game
    // object the curve keeps its times.
    AudioSource* source = go != nullptr ? go->QueryComponent<AudioSource>() : nullptr;
    if (source != nullptr && source->GetMaxDistance() > 0.0f)
        m_LowpassLevelCustomCurve.ScaleTime(1.0f / source->GetMaxDistance());
}

void AudioLowPassFilter::Update()
{
    // The cutoff belongs to the chain's owner, which evaluates the curve.
    SetUnitParameter(1, m_LowpassResonanceQ);
}

// Maps 0 to 10 Hz, 0.5 to 11005 Hz, and 1 or more to 22000 Hz.
float AudioLowPassFilter::LevelToCutoff(float level)
{
    if (level < 0.0f)
        return 10.0f;
    return std::min(level, 1.0f) * 21990.0f + 10.0f;
}

// Sets parameter 0, which Update leaves out. Until the chain's owner calls this, a new unit runs
// with FMOD's own default cutoff.
void AudioLowPassFilter::SetCutoffFrequencyParameter(float hertz)
{
    SetUnitParameter(0, hertz);
}

// Reads the first key alone, so for a curve with several keys this is the cutoff at its start, not
// at the present distance. An empty curve gives 0.22727273 x 21990 + 10, about 5008 Hz.
float AudioLowPassFilter::GetCutoffFrequency() const
{
    const float level =
        m_LowpassLevelCustomCurve.GetKeyCount() > 0 ? m_LowpassLevelCustomCurve.GetKey(0).value : kDefaultLevel;
    return LevelToCutoff(level);
}

// The inverse of LevelToCutoff: 11005 Hz gives 0.5, and values outside 10 to 22000 Hz end at 0 or
// 1. It replaces the whole curve with one flat key, so any falloff over distance is lost, and it
// does not touch the unit.
void AudioLowPassFilter::SetCutoffFrequency(float hertz)
{
    float level = (hertz - 10.0f) / 21990.0f;
    level = level < 0.0f ? 0.0f : std::min(level, 1.0f);
    const KeyframeTpl<float> key(0.0f, level, 0.0f, 0.0f);
    m_LowpassLevelCustomCurve.Assign(&key, &key + 1);
}

void AudioLowPassFilter::SetCustomLowpassLevelCurve(const AnimationCurve& curve)
{
    // Compared with the stored, already normalised curve. This also covers being handed the
    // filter's own curve, which then is not assigned to itself.
    if (AudioCurvesEqual(curve, m_LowpassLevelCustomCurve))
        return;
    m_LowpassLevelCustomCurve = curve;
    // Callers may give times in any scale; the stored curve must end at 1 to be read over
    // normalised distance.
    NormaliseAudioCurveTime(m_LowpassLevelCustomCurve);
}

AnimationCurve* AudioLowPassFilter::CloneCustomLowpassLevelCurve(MemoryLabel label) const
{
    AnimationCurve* clone = NewWithLabel<AnimationCurve>(label);
    // Out of memory (the allocator reported it): no copy.
    if (clone == nullptr)
        return nullptr;
    // Copies just the keys; the wrap modes and rotation order are set below and do not follow the
    // filter's curve.
    clone->Assign(m_LowpassLevelCustomCurve.GetKeys().begin(), m_LowpassLevelCustomCurve.GetKeys().end());
    clone->SetPreInfinityInternal(kInternalWrapClamp);
    clone->SetPostInfinityInternal(kInternalWrapClamp);
    clone->SetRotationOrder(kRotationOrderDefault);
    return clone;
}

// Appends to dsps without clearing it, so units already in the list stay in front. The create flag
// reaches script filters only.
void CollectAudioFilterDSPs(GameObject& go, dynamic_array<FMOD::DSP*>& dsps, bool create)
{
    const ComponentScriptingServices* services = GetComponentScriptingServices();
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Dazaz::Component& component = go.GetComponentAtIndex(i);
        FMOD::DSP* dsp = nullptr;
        if (component.Is<AudioFilter>())
            dsp = static_cast<AudioFilter&>(component).GetOrCreateDSP();
        else if (services != nullptr && services->getAudioCustomFilterDSP != nullptr)
            dsp = services->getAudioCustomFilterDSP(component, create);
        // A component that is no filter, or whose unit could not be made, adds nothing, so the
        // list holds no null entries. Units of disabled filters are included and stay in the chain
        // bypassed.
        if (dsp != nullptr)
            dsps.push_back(dsp);
    }
}

// Releases units but leaves the components and their settings, so a later CollectAudioFilterDSPs
// can build the chain again. For a script filter this also stops the source that plays its unit.
void CleanupAudioFilters(GameObject& go)
{
    const ComponentScriptingServices* services = GetComponentScriptingServices();
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Dazaz::Component& component = go.GetComponentAtIndex(i);
        if (component.Is<AudioFilter>())
            static_cast<AudioFilter&>(component).Cleanup();
        else if (services != nullptr && services->getAudioCustomFilter != nullptr)
        {
            if (AudioCustomFilter* filter = services->getAudioCustomFilter(component))
                filter->Cleanup();
        }
    }
}
