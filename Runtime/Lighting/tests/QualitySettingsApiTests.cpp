// The managed quality API as scripts reach it: every member goes through its
// internal call to the quality settings manager.

#include <limits>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Shell/PlayerPrefs.h"
#include "managed/engine/QualitySettings.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PreferenceHome.h"

namespace quality_settings_api_tests
{
using ManagedQuality = DazazEngine::QualitySettings;

// The hook is a plain function pointer that takes no context, so the count has to be a global.
// SetUp sets it back to zero for each test.
int gScreenChanges = 0;
void CountScreenChange()
{
    ++gScreenChanges;
}

class QualitySettingsApiTest : public EngineWorldTest
{
protected:
    // The static managed calls find their managers through the context table, so both are entered
    // there by hand. The hook goes in last, with the counter at zero, so that a test counts only
    // its own screen changes.
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        SetGfxDevice(&device);
        quality = CreateObject<QualitySettings>();
        quality->Reset();
        SetManagerPtrInContext(kQualitySettings, quality);
        player = CreateObject<PlayerSettings>();
        SetManagerPtrInContext(kPlayerSettings, player);
        gScreenChanges = 0;
        GetQualitySettingsHooks().screenQualityChanged = &CountScreenChange;
    }
    // Undoes SetUp from the outside in: the hook and the table entries go before the objects are
    // deleted, so no lookup can return a deleted manager. The device pointer is cleared because
    // the device is a member of the fixture.
    void TearDown() override
    {
        GetQualitySettingsHooks().screenQualityChanged = nullptr;
        SetManagerPtrInContext(kQualitySettings, nullptr);
        SetManagerPtrInContext(kPlayerSettings, nullptr);
        Object::Delete(quality);
        Object::Delete(player);
        SetGfxDevice(nullptr);
        EngineWorldTest::TearDown();
    }

    TextureRecordingDevice device;
    PreferenceHome home{"quality-api"};
    QualitySettings* quality = nullptr;
    PlayerSettings* player = nullptr;
};

TEST_F(QualitySettingsApiTest, LevelCallsReachTheManagerWithTheirExpensiveFlags)
{
    System::ArrayOf<System::String*>* names = ManagedQuality::get_names();
    ASSERT_EQ(6, names->get_Length());
    EXPECT_EQ("Fastest", names->Data()[0]->ToUtf8());
    EXPECT_EQ("Fantastic", names->Data()[5]->ToUtf8());

    // Level 5 has two samples, level 2 none: the one-argument form re-creates
    // the back buffer.
    ManagedQuality::QualitySettingsSetQualityLevel(2);
    EXPECT_EQ(2, ManagedQuality::GetQualityLevel());
    EXPECT_EQ(2, quality->GetCurrentIndex());
    EXPECT_EQ(1, gScreenChanges);
    // The default of -1 is no valid level, so a 2 here can only come from a saved preference.
    EXPECT_EQ(2, PlayerPrefsGetInt(QualitySettings::kPrefsKey, -1));
    // 3 -> 4 adds samples, but the step without arguments is not expensive.
    ManagedQuality::SetQualityLevel(3, false);
    ManagedQuality::QualitySettingsIncreaseLevel();
    EXPECT_EQ(4, ManagedQuality::GetQualityLevel());
    EXPECT_EQ(1, gScreenChanges);
    // The first call goes from 4 to 5, the last of the six levels; the second must stay there and
    // not run past the end.
    ManagedQuality::IncreaseLevel(true);
    ManagedQuality::IncreaseLevel(true);
    EXPECT_EQ(5, ManagedQuality::GetQualityLevel());
    // The same check at the lower end: a decrease from level 0 stays at 0.
    ManagedQuality::SetQualityLevel(0, false);
    ManagedQuality::QualitySettingsDecreaseLevel();
    EXPECT_EQ(0, ManagedQuality::GetQualityLevel());
}

TEST_F(QualitySettingsApiTest, PropertiesWriteTheCurrentLevelThroughItsClamps)
{
    // Counts between two supported values go down to the lower one: 3 samples become 2, and
    // likewise 3 cascades and 3 bones.
    ManagedQuality::set_antiAliasing(3);
    EXPECT_EQ(2, ManagedQuality::get_antiAliasing());
    ManagedQuality::set_shadowCascades(3);
    EXPECT_EQ(2, ManagedQuality::get_shadowCascades());
    // The casts here and below make enum values that have no enumerator, as a script can, to reach
    // the clamps.
    ManagedQuality::set_blendWeights(DazazEngine::BlendWeights(3));
    EXPECT_EQ(DazazEngine::BlendWeights::TwoBones, ManagedQuality::get_blendWeights());
    ManagedQuality::set_lodBias(0.0f);
    EXPECT_FLOAT_EQ(0.01f, ManagedQuality::get_lodBias());
    // Out of range values go to the nearest end: shadows 7 becomes All, projection 5 becomes 1 and
    // resolution -2 becomes 0.
    ManagedQuality::set_shadows(DazazEngine::ShadowQuality(7));
    EXPECT_EQ(DazazEngine::ShadowQuality::All, ManagedQuality::get_shadows());
    // The engine keeps this limit in a field with another name, textureQuality, so the check reads
    // the level directly.
    ManagedQuality::set_masterTextureLimit(2);
    EXPECT_EQ(2, quality->GetCurrent().textureQuality);
    // Each component is clamped to the range 0 to 1 by itself: 0.25 stays, -1 becomes 0 and 3
    // becomes 1.
    ManagedQuality::set_shadowCascade4Split(DazazEngine::Vector3{0.25f, -1.0f, 3.0f});
    const DazazEngine::Vector3 split = ManagedQuality::get_shadowCascade4Split();
    EXPECT_EQ(0.25f, split.x);
    EXPECT_EQ(0.0f, split.y);
    EXPECT_EQ(1.0f, split.z);
    ManagedQuality::set_softParticles(false);
    EXPECT_FALSE(ManagedQuality::get_softParticles());
    EXPECT_FALSE(quality->GetCurrent().softParticles);
    ManagedQuality::set_shadowProjection(DazazEngine::ShadowProjection(5));
    EXPECT_EQ(1, quality->GetCurrent().shadowProjection);
    ManagedQuality::set_shadowResolution(DazazEngine::ShadowResolution(-2));
    EXPECT_EQ(0, quality->GetCurrent().shadowResolution);
    ManagedQuality::set_shadowNearPlaneOffset(-1.0f);
    EXPECT_EQ(0.0f, quality->GetCurrent().shadowNearPlaneOffset);
    ManagedQuality::set_softVegetation(true);
    EXPECT_TRUE(quality->GetCurrent().softVegetation);
    ManagedQuality::set_billboardsFaceCameraPosition(true);
    EXPECT_TRUE(ManagedQuality::get_billboardsFaceCameraPosition());
    ManagedQuality::set_anisotropicFiltering(DazazEngine::AnisotropicFiltering(2));
    EXPECT_EQ(2, quality->GetCurrent().anisotropicTextures);
    ManagedQuality::set_maximumLODLevel(3);
    EXPECT_EQ(3, ManagedQuality::get_maximumLODLevel());
    ManagedQuality::set_particleRaycastBudget(64);
    EXPECT_EQ(64, quality->GetCurrent().particleRaycastBudget);

    // The range is -1 to 10, so 50 becomes 10 and -5 becomes -1, not 0.
    ManagedQuality::set_maxQueuedFrames(50);
    EXPECT_EQ(10, ManagedQuality::get_maxQueuedFrames());
    ManagedQuality::set_maxQueuedFrames(-5);
    EXPECT_EQ(-1, ManagedQuality::get_maxQueuedFrames());

    // The color space comes from the player settings, not from the quality level, and one stored
    // value answers both getters.
    player->m_ActiveColorSpace = 1;
    EXPECT_EQ(DazazEngine::ColorSpace::Linear, ManagedQuality::get_activeColorSpace());
    EXPECT_EQ(DazazEngine::ColorSpace::Linear, ManagedQuality::get_desiredColorSpace());
}

// The uploader follows the current level's time slice and buffer size, when
// a level is applied and when a script sets them.
TEST_F(QualitySettingsApiTest, AsyncUploadSettingsReachTheUploader)
{
    // Level 1 becomes current first because the setters write to the current level; the test
    // returns to it later to find these values again.
    quality->SetCurrentIndex(1, false);
    // The buffer size is limited to 512 and the time slice below to at least 1. Both the level and
    // the uploader must hold the limited value, not the one the script passed.
    ManagedQuality::set_asyncUploadBufferSize(1000);
    EXPECT_EQ(512, ManagedQuality::get_asyncUploadBufferSize());
    EXPECT_EQ(512, GetAsyncUploadBufferSizeMB());
    ManagedQuality::set_asyncUploadTimeSlice(0);
    EXPECT_EQ(1, ManagedQuality::get_asyncUploadTimeSlice());
    EXPECT_EQ(1, GetAsyncUploadTimeSliceMs());

    // Level 3 has its own values, 4 and 2, and they must replace the script's 512 and 1 in the
    // uploader.
    ManagedQuality::SetQualityLevel(3, false);
    EXPECT_EQ(4, GetAsyncUploadBufferSizeMB());
    EXPECT_EQ(2, GetAsyncUploadTimeSliceMs());
    // The upper limit of the time slice is 33.
    ManagedQuality::set_asyncUploadTimeSlice(40);
    EXPECT_EQ(33, GetAsyncUploadTimeSliceMs());
    // Back to the level that holds the script's values.
    ManagedQuality::SetQualityLevel(1, false);
    EXPECT_EQ(512, GetAsyncUploadBufferSizeMB());
    EXPECT_EQ(1, GetAsyncUploadTimeSliceMs());

    // A level below the first selects the first, and is saved.
    ManagedQuality::SetQualityLevel(-3, false);
    EXPECT_EQ(0, ManagedQuality::GetQualityLevel());
    EXPECT_EQ(0, PlayerPrefsGetInt(QualitySettings::kPrefsKey, -1));
    // The fixture does not restore the uploader's settings, so the test leaves the numbers that
    // level 3 gave instead of its own 512 and 1.
    SetAsyncUploadSettings(2, 4);
}

// A NaN passes the levels' clamps: a script's NaN or infinity is refused with
// one warning and the level keeps its value.
TEST_F(QualitySettingsApiTest, NumbersThatAreNotFiniteAreRefusedBeforeTheClamps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Gives the levels known values before the capture starts, so that a kept value can be told
    // from a clamped one.
    ManagedQuality::set_shadowDistance(40.0f);
    ManagedQuality::set_shadowCascade2Split(0.25f);
    ManagedQuality::set_lodBias(1.5f);
    ManagedQuality::set_shadowCascade4Split(DazazEngine::Vector3{0.1f, 0.2f, 0.5f});
    LogCapture log;
    ManagedQuality::set_shadowDistance(nan);
    ManagedQuality::set_shadowNearPlaneOffset(nan);
    ManagedQuality::set_shadowCascade2Split(nan);
    ManagedQuality::set_lodBias(std::numeric_limits<float>::infinity());
    // One NaN component refuses the whole vector: y must still be 0.2 afterwards, and the message
    // prints all three components.
    ManagedQuality::set_shadowCascade4Split(DazazEngine::Vector3{0.1f, nan, 0.5f});
    EXPECT_EQ(1, log.CountMessages("QualitySettings.shadowDistance: nan is not finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("QualitySettings.shadowNearPlaneOffset: nan is not finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("QualitySettings.shadowCascade2Split: nan is not finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("QualitySettings.lodBias: inf is not finite", kLogTypeWarning));
    EXPECT_EQ(1,
              log.CountMessages("QualitySettings.shadowCascade4Split: (0.1, nan, 0.5) is not finite", kLogTypeWarning));
    // Exact comparison is right here, as a refused call must leave the stored number untouched.
    EXPECT_EQ(40.0f, ManagedQuality::get_shadowDistance());
    EXPECT_EQ(0.25f, ManagedQuality::get_shadowCascade2Split());
    EXPECT_EQ(1.5f, ManagedQuality::get_lodBias());
    EXPECT_EQ(0.2f, ManagedQuality::get_shadowCascade4Split().y);
}
} // namespace quality_settings_api_tests
