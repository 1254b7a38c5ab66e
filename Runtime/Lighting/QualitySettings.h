#pragma once

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Vector3f.h"

// One graphics quality level.
struct QualitySetting
{
    static const char* GetTypeString() { return "QualitySetting"; }
    static constexpr int kSerializedVersion = 2;

    // The template every new level starts from ("Fastest").
    QualitySetting();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    core::string name;
    SInt32 pixelLightCount;
    SInt32 shadows;
    SInt32 shadowResolution;
    SInt32 shadowProjection;
    SInt32 shadowCascades;
    float shadowDistance;
    float shadowNearPlaneOffset;
    float shadowCascade2Split;
    Vector3f shadowCascade4Split;
    SInt32 blendWeights;
    SInt32 textureQuality;
    SInt32 anisotropicTextures;
    SInt32 antiAliasing;
    bool softParticles;
    bool softVegetation;
    bool realtimeReflectionProbes;
    bool billboardsFaceCameraPosition;
    SInt32 vSyncCount;
    float lodBias;
    SInt32 maximumLODLevel;
    SInt32 particleRaycastBudget;
    SInt32 asyncUploadTimeSlice;
    SInt32 asyncUploadBufferSize;
};

// The six levels a new project starts with, "Fastest" to "Fantastic".
void CreateDefaultQualityLevels(std::vector<QualitySetting>& levels);

// The process-wide list of quality levels and the one in use (manager slot
// 11). Consumers read the current level's fields directly; a chosen level
// is remembered in the player preferences.
class QualitySettings : public GlobalGameManager
{
    REGISTER_CLASS(QualitySettings, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializedVersion = 5;
    static constexpr const char* kPrefsKey = "DazazGraphicsQuality";

    QualitySettings(MemoryLabel label, ObjectCreationMode mode);
    ~QualitySettings() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Clamps the level to the list, remembers it in the preferences and
    // applies it; the back buffer is re-created only with applyExpensive.
    void SetCurrentIndex(int level, bool applyExpensiveChanges);
    int GetCurrentIndex() const { return m_CurrentQuality; }
    // The level a data file starts the player with, for the data writers:
    // clamped, not remembered, not applied.
    void SetStoredIndex(int level) { m_CurrentQuality = level < 0 ? 0 : std::min(level, GetLevelCount() - 1); }
    void ApplySettings(int previousIndex, bool applyExpensiveChanges);

    int GetLevelCount() const { return int(m_QualitySettings.size()); }
    const QualitySetting& GetCurrent() const { return m_QualitySettings[size_t(m_CurrentQuality)]; }
    const QualitySetting& GetLevel(int index) const { return m_QualitySettings[size_t(index)]; }
    std::vector<core::string> GetQualityNames() const;
    const std::vector<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    void SetLevels(const std::vector<QualitySetting>& levels) { m_QualitySettings = levels; }
    float GetCurrentShadowDistance() const { return GetCurrent().shadowDistance; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }

    // Setters of the current level, with their clamps and follow-up steps.
    void SetPixelLightCount(int value);
    void SetShadows(int value);
    void SetShadowProjection(int value);
    void SetShadowResolution(int value);
    void SetShadowCascades(int value);
    void SetShadowDistance(float value);
    void SetShadowNearPlaneOffset(float value);
    void SetShadowCascade2Split(float value);
    void SetShadowCascade4Split(const Vector3f& value);
    void SetSoftParticles(bool value);
    void SetSoftVegetation(bool value);
    void SetRealtimeReflectionProbes(bool value);
    void SetBillboardsFaceCameraPosition(bool value);
    void SetMasterTextureLimit(int value);
    void SetAnisotropicFiltering(int value);
    void SetLODBias(float value);
    void SetMaximumLODLevel(int value);
    void SetParticleRaycastBudget(int value);
    void SetBlendWeights(int value);
    void SetVSyncCount(int value);
    void SetAntiAliasing(int value);
    void SetAsyncUploadTimeSlice(int value);
    void SetAsyncUploadBufferSize(int value);

private:
    QualitySetting& Current() { return m_QualitySettings[size_t(m_CurrentQuality)]; }
    // Writes a field; when it changed, checks the levels and applies them
    // again (the LOD, texture and skinning consumers).
    template <class T> void SetAndApply(T QualitySetting::*field, T value);
    template <class T> void Store(T QualitySetting::*field, T value);

    std::vector<QualitySetting> m_QualitySettings;
    SInt32 m_StrippedMaximumLODLevel = 0;
    SInt32 m_CurrentQuality = 0;
};

// The manager of slot 11, or null.
QualitySettings* GetQualitySettings();

// What applying a level reaches beyond textures: the LOD group manager and
// the screen (back buffer re-creation). Each entry may stay null: its step
// is skipped.
struct QualitySettingsHooks
{
    void (*setLODBias)(float bias) = nullptr;
    void (*setMaximumLODLevel)(int level) = nullptr;
    // The screen re-requests its current resolution so that the back buffer
    // takes the new sample count and sync interval.
    void (*screenQualityChanged)() = nullptr;
};
QualitySettingsHooks& GetQualitySettingsHooks();

// Re-creates the back buffer for a new sample count or sync interval.
void OnScreenQualityChanged();
