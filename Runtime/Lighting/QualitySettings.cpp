/*
 * Holds the list of quality levels and the index of the current one, and pushes that level's
 * values to the texture, upload, LOD and screen code. Loaded data passes through Transfer, which
 * also converts older layouts; CheckConsistency brings the values into range, and AwakeAfterLoad
 * then picks the level remembered in the player preferences. ApplySettings is the common way out
 * to the engine, while listeners that register function pointers in the shared hooks are skipped
 * when null. The setters change only the current level: some just store a value for others to
 * read, and some also validate and apply it.
 */
#include "Runtime/Lighting/QualitySettings.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/Shell/PlayerPrefs.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

IMPLEMENT_REGISTER_CLASS(QualitySettings, 47, 0);

namespace QualitySettings_cpp
{
// One table for the whole process. GetQualitySettingsHooks returns it by reference, so a listener
// registers by writing its function pointer there.
QualitySettingsHooks gHooks;

// These strings name the default levels and are also the field names under which Transfer looks up
// the levels of old data. Changing the spelling or the order breaks that lookup.
constexpr const char* kDefaultNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
// The position of "Good" in the names above and in the list CreateDefaultQualityLevels builds.
constexpr int kGoodLevel = 3;

// Allows 1, 2 or 4 cascades. Three falls back to 2, 0 is raised to 1 and 9 is cut to 4.
int ClampShadowCascades(int value)
{
    value = std::clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}

// Rounds down to a sample count of 0, 2, 4 or 8, where 0 means off: 1 gives 0, 3 gives 2, 6 gives
// 4 and 16 gives 8.
int ClampAntiAliasing(int value)
{
    if (value <= 1)
        return 0;
    if (value <= 3)
        return 2;
    if (value <= 7)
        return 4;
    return 8;
}

// Allows 1, 2 or 4 bones per vertex; as with the cascades, 3 falls back to 2.
int ClampBlendWeights(int value)
{
    value = std::clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}
} // namespace QualitySettings_cpp

QualitySettingsHooks& GetQualitySettingsHooks()
{
    return QualitySettings_cpp::gHooks;
}

// The result is null when the table holds no manager in this place or one of another type.
QualitySettings* GetQualitySettings()
{
    return dynamic_cast<QualitySettings*>(GetManagerFromTable(kQualitySettings));
}

void OnScreenQualityChanged()
{
    // No VR module on this platform: the screen is the only listener.
    if (QualitySettings_cpp::gHooks.screenQualityChanged != nullptr)
        QualitySettings_cpp::gHooks.screenQualityChanged();
}

// --- Levels ----------------------------------------------------------------

QualitySetting::QualitySetting()
    : name("Fastest"), pixelLightCount(0), shadows(0), shadowResolution(0), shadowProjection(1), shadowCascades(1),
      shadowDistance(15.0f), shadowNearPlaneOffset(3.0f), shadowCascade2Split(1.0f / 3.0f),
      shadowCascade4Split(0.06666667f, 0.2f, 0.46666667f), blendWeights(1), textureQuality(1), anisotropicTextures(0),
      antiAliasing(0), softParticles(false), softVegetation(false), realtimeReflectionProbes(false),
      billboardsFaceCameraPosition(false), vSyncCount(0), lodBias(0.3f), maximumLODLevel(0), particleRaycastBudget(4),
      asyncUploadTimeSlice(2), asyncUploadBufferSize(4)
{
}

// The order of the calls is the stored layout of a level, so a new field needs a matching place in
// old data or a new version.
template <class TransferFunction> void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(name, "name");
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    transfer.Transfer(shadows, "shadows");
    transfer.Transfer(shadowResolution, "shadowResolution");
    transfer.Transfer(shadowProjection, "shadowProjection");
    transfer.Transfer(shadowCascades, "shadowCascades");
    transfer.Transfer(shadowDistance, "shadowDistance");
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset");
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split");
    transfer.Transfer(AsSerialized(shadowCascade4Split), "shadowCascade4Split");
    transfer.Transfer(blendWeights, "blendWeights");
    transfer.Transfer(textureQuality, "textureQuality");
    transfer.Transfer(anisotropicTextures, "anisotropicTextures");
    transfer.Transfer(antiAliasing, "antiAliasing");
    transfer.Transfer(softParticles, "softParticles");
    transfer.Transfer(softVegetation, "softVegetation");
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes");
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition");
    // Four one-byte bools come before this; the padding brings the next integer back to its
    // boundary.
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount");
    // Only the type-tree reader can meet an older layout, so the conversion is compiled for that
    // transfer alone.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Levels of the first version only knew whether to wait for the
        // vertical blank.
        if (transfer.IsStoredVersionAtMost(1))
        {
            // This runs after vSyncCount was transferred and replaces it: a stored true becomes a
            // count of 1, false becomes 0.
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            vSyncCount = syncToVBL ? 1 : 0;
        }
    }
    transfer.Transfer(lodBias, "lodBias");
    transfer.Transfer(maximumLODLevel, "maximumLODLevel");
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget");
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice");
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize");
    transfer.Align();
}

void CreateDefaultQualityLevels(std::vector<QualitySetting>& levels)
{
    // The six levels start as copies of the constructor's values, which are those of "Fastest".
    // The blocks below therefore list only what differs, and level 0 needs no block. A changed
    // constructor default reaches each level that does not set that field.
    levels.assign(6, QualitySetting());
    for (int i = 0; i < 6; ++i)
        levels[size_t(i)].name = QualitySettings_cpp::kDefaultNames[i];

    // The raycast budget grows fourfold from level to level: 4 in the constructor, then 16, 64,
    // 256, 1024 and 4096. Texture quality runs the other way, with 1 in the lowest level and 0,
    // the full size, in the others.
    QualitySetting& fast = levels[1];
    fast.shadowDistance = 20.0f;
    fast.blendWeights = 2;
    fast.textureQuality = 0;
    fast.lodBias = 0.4f;
    fast.particleRaycastBudget = 16;

    QualitySetting& simple = levels[2];
    simple.pixelLightCount = 1;
    simple.shadows = 1;
    simple.shadowDistance = 20.0f;
    simple.blendWeights = 2;
    simple.textureQuality = 0;
    simple.anisotropicTextures = 1;
    simple.vSyncCount = 1;
    simple.lodBias = 0.7f;
    simple.particleRaycastBudget = 64;

    // CheckConsistency copies this level when it finds the list empty.
    QualitySetting& good = levels[3];
    good.pixelLightCount = 2;
    good.shadows = 2;
    good.shadowResolution = 1;
    good.shadowCascades = 2;
    good.shadowDistance = 40.0f;
    good.blendWeights = 2;
    good.textureQuality = 0;
    good.anisotropicTextures = 1;
    good.vSyncCount = 1;
    good.softVegetation = true;
    good.realtimeReflectionProbes = true;
    good.billboardsFaceCameraPosition = true;
    good.lodBias = 1.0f;
    good.particleRaycastBudget = 256;

    QualitySetting& beautiful = levels[4];
    beautiful.pixelLightCount = 3;
    beautiful.shadows = 2;
    beautiful.shadowResolution = 2;
    beautiful.shadowCascades = 2;
    beautiful.shadowDistance = 70.0f;
    beautiful.blendWeights = 4;
    beautiful.textureQuality = 0;
    beautiful.anisotropicTextures = 2;
    beautiful.antiAliasing = 2;
    beautiful.vSyncCount = 1;
    beautiful.softParticles = beautiful.softVegetation = true;
    beautiful.realtimeReflectionProbes = beautiful.billboardsFaceCameraPosition = true;
    beautiful.lodBias = 1.5f;
    beautiful.particleRaycastBudget = 1024;

    QualitySetting& fantastic = levels[5];
    fantastic.pixelLightCount = 4;
    fantastic.shadows = 2;
    fantastic.shadowResolution = 2;
    fantastic.shadowCascades = 4;
    fantastic.shadowDistance = 150.0f;
    fantastic.blendWeights = 4;
    fantastic.textureQuality = 0;
    fantastic.anisotropicTextures = 2;
    fantastic.antiAliasing = 2;
    fantastic.vSyncCount = 1;
    fantastic.softParticles = fantastic.softVegetation = true;
    fantastic.realtimeReflectionProbes = fantastic.billboardsFaceCameraPosition = true;
    fantastic.lodBias = 2.0f;
    fantastic.particleRaycastBudget = 4096;
}

// --- The manager -----------------------------------------------------------

QualitySettings::QualitySettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

QualitySettings::~QualitySettings() {}

// The index 5 is the last of the six levels just created, so the two assignments belong together.
void QualitySettings::Reset()
{
    Super::Reset();
    CreateDefaultQualityLevels(m_QualitySettings);
    m_CurrentQuality = 5;
}

// Works in two passes over the levels. The first replaces shadow and LOD floats that are not
// finite and reports them under their field name; the second clamps the values to their ranges.
// The current index comes last, because it depends on the final number of levels.
void QualitySettings::CheckConsistency()
{
    using namespace QualitySettings_cpp;
    // An empty list gets one level. The clamp of the current index at the end relies on this: with
    // no levels its upper bound would be -1, below its lower bound of 0.
    if (m_QualitySettings.empty())
    {
        std::vector<QualitySetting> defaults;
        CreateDefaultQualityLevels(defaults);
        m_QualitySettings.push_back(defaults[kGoodLevel]);
    }
    // The clamps below keep their values; a stored shadow distance or split
    // that is not finite (NaN would pass them, or fall to 0 unseen) takes the
    // template level's value, and what a clamp changes of the shadow floats
    // and of the current level is named.
    const QualitySetting defaults;
    const StoredValueSite site(*this);
    for (size_t i = 0; i < m_QualitySettings.size(); ++i)
    {
        QualitySetting& q = m_QualitySettings[i];
        // Builds the full path for the report, such as m_QualitySettings[2].lodBias. The string is
        // a temporary, so its c_str is valid only within the call it is passed to.
        const auto field = [i](const char* name) { return FormatString("m_QualitySettings[%d].%s", int(i), name); };
        using StoredValueCheck::Check;
        const StoredValueContract finite = StoredValueContract::Finite();
        const StoredValueContract atLeastZero = StoredValueContract::AtLeast(0);
        // Three checks run in turn, each with its own fallback. NaN becomes 15, a negative
        // distance such as -5 becomes 0, and one beyond the world limit becomes 15.
        q.shadowDistance =
            Check(site, field("shadowDistance").c_str(), q.shadowDistance, finite, defaults.shadowDistance);
        q.shadowDistance = Check(site, field("shadowDistance").c_str(), q.shadowDistance, atLeastZero, 0.0f);
        // Past what a position holds the cascades' splits lose their shape.
        q.shadowDistance = Check(site, field("shadowDistance").c_str(), q.shadowDistance,
                                 StoredValueContract::Between(0, ValueLimit::kWorld), defaults.shadowDistance);
        q.shadowNearPlaneOffset = Check(site, field("shadowNearPlaneOffset").c_str(), q.shadowNearPlaneOffset, finite,
                                        defaults.shadowNearPlaneOffset);
        q.shadowNearPlaneOffset =
            Check(site, field("shadowNearPlaneOffset").c_str(), q.shadowNearPlaneOffset, atLeastZero, 0.0f);
        q.shadowCascade2Split = Check(site, field("shadowCascade2Split").c_str(), q.shadowCascade2Split, finite,
                                      defaults.shadowCascade2Split);
        // The three components are reached as an array that starts at x, so x, y and z have to lie
        // next to each other in Vector3f.
        StoredValueCheck::CheckComponents(site, field("shadowCascade4Split").c_str(), &q.shadowCascade4Split.x, 3,
                                          finite, &defaults.shadowCascade4Split.x);
        q.lodBias = Check(site, field("lodBias").c_str(), q.lodBias, finite, defaults.lodBias);
    }
    // These ranges match the ones the setters use, so a loaded level and one changed by a setter
    // end up with the same allowed values.
    for (QualitySetting& q : m_QualitySettings)
    {
        q.pixelLightCount = std::max(0, q.pixelLightCount);
        q.shadows = std::clamp(q.shadows, 0, 2);
        q.shadowResolution = std::clamp(q.shadowResolution, 0, 3);
        q.shadowProjection = std::clamp(q.shadowProjection, 0, 1);
        q.shadowCascades = ClampShadowCascades(q.shadowCascades);
        q.antiAliasing = ClampAntiAliasing(q.antiAliasing);
        q.shadowDistance = std::max(0.0f, q.shadowDistance);
        q.shadowNearPlaneOffset = std::max(0.0f, q.shadowNearPlaneOffset);
        q.blendWeights = ClampBlendWeights(q.blendWeights);
        q.textureQuality = std::clamp(q.textureQuality, 0, 10);
        q.anisotropicTextures = std::clamp(q.anisotropicTextures, 0, 2);
        q.vSyncCount = std::clamp(q.vSyncCount, 0, 2);
        // NaN is not above the floor either.
        if (!(q.lodBias > 0.01f))
            q.lodBias = 0.01f;
        q.maximumLODLevel = std::clamp(q.maximumLODLevel, 0, 7);
    }
    // With six levels a stored index of 9 becomes 5 and -1 becomes 0.
    m_CurrentQuality = StoredValueCheck::Check(site, "m_CurrentQuality", m_CurrentQuality,
                                               StoredValueContract::Between(0, GetLevelCount() - 1),
                                               std::clamp(m_CurrentQuality, 0, GetLevelCount() - 1));
}

void QualitySettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_QualitySettings.empty())
        return;
    // The level remembered from an earlier run wins over the stored one, which serves only as the
    // default when nothing was saved.
    const int remembered = PlayerPrefsGetInt(kPrefsKey, m_CurrentQuality);
    // The preference may have been saved when there were more levels, so it is brought into the
    // present range before it is used as an index.
    m_CurrentQuality = std::clamp(remembered, 0, GetLevelCount() - 1);
    // There is no earlier level to compare with, and -1 says so; the screen callback is not run.
    ApplySettings(-1, false);
}

// Switches to a level and remembers it in the player preferences. An index outside the list is
// clamped, not refused, and the clamped value is what gets saved: with six levels, 9 selects and
// saves 5.
void QualitySettings::SetCurrentIndex(int level, bool applyExpensiveChanges)
{
    if (m_QualitySettings.empty())
        return;
    // Has to be read before the index changes, as ApplySettings compares the old level with the
    // new one.
    const int previous = m_CurrentQuality;
    m_CurrentQuality = std::clamp(level, 0, GetLevelCount() - 1);
    PlayerPrefsSetInt(kPrefsKey, m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

// Sends the current level to the systems that keep their own copy of these values. The cheap
// settings go out on each call; the screen callback runs only when expensive changes are allowed,
// previousIndex names a real level, and anti-aliasing or vertical sync differs.
void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    if (m_QualitySettings.empty())
        return;
    const QualitySettingsHooks& hooks = QualitySettings_cpp::gHooks;
    const QualitySetting& level = GetCurrent();
    Texture::SetAnisotropicFiltering(level.anisotropicTextures);
    Texture::SetMasterTextureLimit(level.textureQuality, true);
    SetAsyncUploadSettings(level.asyncUploadTimeSlice, level.asyncUploadBufferSize);
    if (hooks.setLODBias != nullptr)
        hooks.setLODBias(level.lodBias);
    // While the world is playing, the level cannot ask for a value below
    // m_StrippedMaximumLODLevel: a level value of 0 with 2 stripped gives 2. Otherwise the level's
    // own value is used.
    int maxLOD = level.maximumLODLevel;
    if (IsWorldPlaying())
        maxLOD = std::max(maxLOD, int(m_StrippedMaximumLODLevel));
    if (hooks.setMaximumLODLevel != nullptr)
        hooks.setMaximumLODLevel(maxLOD);
    // Callers that changed a single field or have just loaded pass -1 and stop here.
    if (!applyExpensiveChanges || previousIndex < 0 || previousIndex >= GetLevelCount())
        return;
    const QualitySetting& previous = m_QualitySettings[size_t(previousIndex)];
    if (previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount)
        OnScreenQualityChanged();
}

// Returns copies in list order, so a name's position is the index SetCurrentIndex takes.
std::vector<core::string> QualitySettings::GetQualityNames() const
{
    std::vector<core::string> names;
    names.reserve(m_QualitySettings.size());
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

// Reads the present layout first, then repairs it for older data from the newest old version to
// the oldest. Data of version 2 or earlier passes through all three conversions, so their order
// matters.
template <class TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    // The manager bases store no fields.
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        using QualitySettings_cpp::kDefaultNames;
        if (transfer.IsStoredVersionAtMost(4))
        {
            // One default level per kind of player; this one is a mobile
            // player.
            SInt32 standalone = 3, webPlayer = 3, mobile = 2;
            transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
            transfer.Transfer(webPlayer, "m_DefaultWebPlayerQuality");
            transfer.Transfer(mobile, "m_DefaultMobileQuality");
            // This value is read and then replaced on the next line, so the mobile default decides
            // the level.
            transfer.Transfer(m_CurrentQuality, "m_EditorQuality");
            m_CurrentQuality = mobile;
            // Only a list of exactly six can be matched to the default names by position; a list
            // of another length keeps its own.
            if (m_QualitySettings.size() == 6)
            {
                for (size_t i = 0; i < 6; ++i)
                    m_QualitySettings[i].name = kDefaultNames[i];
            }
        }
        if (transfer.IsStoredVersionAtMost(3))
        {
            // The six levels were fields of their own, named after the level.
            std::vector<QualitySetting> levels;
            // Starts from the six default levels, each of which is then read from the field that
            // bears its name.
            CreateDefaultQualityLevels(levels);
            for (size_t i = 0; i < 6; ++i)
                transfer.Transfer(levels[i], kDefaultNames[i]);
            if (transfer.IsStoredVersionAtMost(2))
            {
                // This overrides the constructor's shadowProjection of 1 for the oldest data.
                for (QualitySetting& level : levels)
                    level.shadowProjection = 0;
            }
            // Replaces the list read at the top, including any names given to it above.
            m_QualitySettings.swap(levels);
        }
    }
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

// --- Setters of the current level ------------------------------------------

template <class T> void QualitySettings::SetAndApply(T QualitySetting::*field, T value)
{
    // The comparison uses the value as passed, before clamping. Setting 5 on an anisotropic level
    // already at 2 does not return here: it is stored, cut back to 2 and applied again.
    if (m_QualitySettings.empty() || Current().*field == value)
        return;
    Current().*field = value;
    // The value has to be brought into range before ApplySettings hands it on.
    CheckConsistency();
    ApplySettings(-1, false);
}

// Writes to the current level without validating or applying, so callers whose values have a range
// clamp them first. With no levels it does nothing.
template <class T> void QualitySettings::Store(T QualitySetting::*field, T value)
{
    if (!m_QualitySettings.empty())
        Current().*field = value;
}

void QualitySettings::SetPixelLightCount(int value)
{
    Store(&QualitySetting::pixelLightCount, SInt32(value));
}
void QualitySettings::SetShadows(int value)
{
    Store(&QualitySetting::shadows, std::clamp(value, 0, 2));
}
void QualitySettings::SetShadowProjection(int value)
{
    Store(&QualitySetting::shadowProjection, std::clamp(value, 0, 1));
}
void QualitySettings::SetShadowResolution(int value)
{
    Store(&QualitySetting::shadowResolution, std::clamp(value, 0, 3));
}
// Uses the same helper as CheckConsistency, so 3 becomes 2 on both ways in.
void QualitySettings::SetShadowCascades(int value)
{
    Store(&QualitySetting::shadowCascades, QualitySettings_cpp::ClampShadowCascades(value));
}
void QualitySettings::SetShadowDistance(float value)
{
    Store(&QualitySetting::shadowDistance, std::max(value, 0.0f));
}
void QualitySettings::SetShadowNearPlaneOffset(float value)
{
    Store(&QualitySetting::shadowNearPlaneOffset, std::max(value, 0.0f));
}
// The split is a fraction of the shadow distance and is kept between 0 and 1.
void QualitySettings::SetShadowCascade2Split(float value)
{
    Store(&QualitySetting::shadowCascade2Split, std::clamp(value, 0.0f, 1.0f));
}
// Each component is clamped by itself, with no order enforced between them: (1.5, 0.2, -1) is
// stored as (1, 0.2, 0).
void QualitySettings::SetShadowCascade4Split(const Vector3f& value)
{
    Store(&QualitySetting::shadowCascade4Split,
          Vector3f(std::clamp(value.x, 0.0f, 1.0f), std::clamp(value.y, 0.0f, 1.0f), std::clamp(value.z, 0.0f, 1.0f)));
}
void QualitySettings::SetSoftParticles(bool value)
{
    Store(&QualitySetting::softParticles, value);
}
void QualitySettings::SetSoftVegetation(bool value)
{
    Store(&QualitySetting::softVegetation, value);
}
void QualitySettings::SetRealtimeReflectionProbes(bool value)
{
    Store(&QualitySetting::realtimeReflectionProbes, value);
}
void QualitySettings::SetBillboardsFaceCameraPosition(bool value)
{
    Store(&QualitySetting::billboardsFaceCameraPosition, value);
}
// The uploader takes a changed value at once, not at the next level change.
void QualitySettings::SetAsyncUploadTimeSlice(int value)
{
    // The time slice is kept from 1 to 33, so 0 is stored as 1.
    Store(&QualitySetting::asyncUploadTimeSlice, std::clamp(value, 1, 33));
    // The uploader takes both values in one call, so the unchanged buffer size is sent along.
    if (!m_QualitySettings.empty())
        SetAsyncUploadSettings(Current().asyncUploadTimeSlice, Current().asyncUploadBufferSize);
}
void QualitySettings::SetAsyncUploadBufferSize(int value)
{
    // Kept from 2 to 512; the stored result, not the argument, is what goes to the uploader.
    Store(&QualitySetting::asyncUploadBufferSize, std::clamp(value, 2, 512));
    if (!m_QualitySettings.empty())
        SetAsyncUploadSettings(Current().asyncUploadTimeSlice, Current().asyncUploadBufferSize);
}
// Calls the screen listener directly, because ApplySettings as the other setters use it, with -1,
// never gets that far. The clamp runs first: a count of 5 is already 2 when the listener is told.
void QualitySettings::SetVSyncCount(int value)
{
    if (m_QualitySettings.empty() || Current().vSyncCount == value)
        return;
    Current().vSyncCount = value;
    CheckConsistency();
    OnScreenQualityChanged();
}
// CheckConsistency rounds the stored count down to 0, 2, 4 or 8, so 3 reads back as 2.
void QualitySettings::SetAntiAliasing(int value)
{
    if (m_QualitySettings.empty() || Current().antiAliasing == value)
        return;
    Current().antiAliasing = value;
    CheckConsistency();
}

// Clamped to the range 0 to 10, then passed on to Texture through ApplySettings.
void QualitySettings::SetMasterTextureLimit(int value)
{
    SetAndApply(&QualitySetting::textureQuality, SInt32(value));
}
void QualitySettings::SetAnisotropicFiltering(int value)
{
    SetAndApply(&QualitySetting::anisotropicTextures, SInt32(value));
}
// A bias of 0.01 or less ends up as 0.01, so 0 cannot be set.
void QualitySettings::SetLODBias(float value)
{
    SetAndApply(&QualitySetting::lodBias, value);
}
// Clamped to 0 to 7 in the level. What the listener receives can be higher while the world is
// playing, because ApplySettings raises it to the stripped level.
void QualitySettings::SetMaximumLODLevel(int value)
{
    SetAndApply(&QualitySetting::maximumLODLevel, SInt32(value));
}
void QualitySettings::SetParticleRaycastBudget(int value)
{
    SetAndApply(&QualitySetting::particleRaycastBudget, SInt32(value));
}
// Values go through ClampBlendWeights by way of CheckConsistency, so 3 is stored as 2.
void QualitySettings::SetBlendWeights(int value)
{
    SetAndApply(&QualitySetting::blendWeights, SInt32(value));
}
