#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/math/AnimationCurve.h"
#include "Runtime/serialize/ObjectSerialize.h"

namespace FMOD
{
class DSP;
}

// A component that puts one of the kit's built-in DSP units into the chain of
// the audio source or listener on its game object. The unit is made on first
// demand, bypassed while the component is disabled and released with it.
class AudioFilter : public Behaviour
{
    REGISTER_CLASS(AudioFilter, Behaviour);

public:
    // The kit type of a filter without a unit.
    static constexpr int kNoUnitType = 65536;

    AudioFilter(MemoryLabel label, ObjectCreationMode mode, int kitType);
    ~AudioFilter() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Pushes the filter's settings to its unit; every filter has its own.
    void Update() override = 0;

    void Init();
    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    // Releases the unit (kit shut-down); the next demand makes a new one.
    void Cleanup();

    // In the audio manager's list while the filter holds a unit.
    ListNode<AudioFilter> m_UnitNode{this};

protected:
    void SetUnitParameter(int index, float value);
    // Settings read from a file reach the kit as stored: the consistency
    // pass that follows a load leaves them alone (other passes clamp).
    template <class TransferFunction> void NoteRead(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::kIsReading)
        {
            if (transfer.IsSerializingForFile())
                m_ReadFromFile = true;
        }
    }
    bool TakeReadFromFile()
    {
        const bool read = m_ReadFromFile;
        m_ReadFromFile = false;
        return read;
    }

private:
    int m_Type;
    FMOD::DSP* m_DSP = nullptr;
    bool m_ReadFromFile = false;
};

class AudioChorusFilter : public AudioFilter
{
    REGISTER_CLASS(AudioChorusFilter, AudioFilter);
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth;
};

class AudioDistortionFilter : public AudioFilter
{
    REGISTER_CLASS(AudioDistortionFilter, AudioFilter);
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DistortionLevel;
};

class AudioEchoFilter : public AudioFilter
{
    REGISTER_CLASS(AudioEchoFilter, AudioFilter);
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioEchoFilter(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;
    // Scripts pass milliseconds as a float: truncated, negative gives 0.
    void SetDelayFromScript(float delay);

    UInt32 m_Delay;
    float m_DecayRatio, m_DryMix, m_WetMix;
};

class AudioHighPassFilter : public AudioFilter
{
    REGISTER_CLASS(AudioHighPassFilter, AudioFilter);
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_CutoffFrequency, m_HighpassResonanceQ;
};

class AudioLowPassFilter : public AudioFilter
{
    REGISTER_CLASS(AudioLowPassFilter, AudioFilter);
    DECLARE_OBJECT_SERIALIZE()

public:
    // 5/22: 5000 Hz on the normalised cutoff scale.
    static constexpr float kDefaultLevel = 0.22727273f;

    AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Update() override;

    // Normalised cutoff v to hertz: 10 below 0, else min(v, 1) x 21990 + 10.
    static float LevelToCutoff(float level);

    const AnimationCurve& GetCustomLowpassLevelCurve() const { return m_LowpassLevelCustomCurve; }
    void SetCutoffFrequencyParameter(float hertz);
    float GetCutoffFrequency() const;
    void SetCutoffFrequency(float hertz);
    void SetCustomLowpassLevelCurve(const AnimationCurve& curve);
    // A copy with the default wrap modes and rotation order, under the label
    // of whoever frees it.
    AnimationCurve* CloneCustomLowpassLevelCurve(MemoryLabel label = kMemAudio) const;
    bool IsOldCurve() const { return m_OldCurve; }

    float m_LowpassResonanceQ;

private:
    AnimationCurve m_LowpassLevelCustomCurve;
    bool m_OldCurve = false;
};

// Key-by-key equality with the wrap modes and rotation order.
bool AudioCurvesEqual(const AnimationCurve& a, const AnimationCurve& b);
// Stretches the curve so that its last key lies at time 1; a curve whose last
// key is not after 0 has no such stretch and is left as it is.
void NormaliseAudioCurveTime(AnimationCurve& curve);

class GameObject;
template <typename T> class dynamic_array;

// The filter units of the game object's components in component order (a
// built-in filter's unit is made when missing, whatever create says).
void CollectAudioFilterDSPs(GameObject& go, dynamic_array<FMOD::DSP*>& dsps, bool create);
// Releases the filter units of the game object's components (kit shut-down).
void CleanupAudioFilters(GameObject& go);
