/*
 * Drives the quality manager through its setters and through simulated stored data, then compares
 * the levels, indexes, log lines and device traffic that result. The fixture registers a freshly
 * reset manager in the context and hooks a counter to its screen notification. For loading, a
 * small struct writes serialized fields under the manager's own names, and these are read through
 * a type tree into a second manager, where clamping, preferences and upgrades show. The hook and
 * the texture limit live outside the manager, so they have to be put back after use.
 */
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/SparseTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/WebCamTexture.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/Shell/PlayerPrefs.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PreferenceHome.h"

namespace quality_settings_tests
{
// The manager as an older version stored it.
struct StoredQualitySettings
{
    // Goes into the stored data through SetVersion and decides how the reader treats the rest:
    // with 4 the current level comes from the mobile default, with kSerializedVersion from
    // m_CurrentQuality.
    int version = 4;
    SInt32 current = 0;
    std::vector<QualitySetting> levels;
    // When false the mobile field is left out of the stored data altogether, which a reader can
    // tell apart from a stored 0.
    bool writeMobile = false;
    SInt32 mobile = 0;

    static const char* GetTypeString() { return "QualitySettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The field names tie this struct to the real manager, since a type tree read matches by
        // name. Renaming one here would make the manager miss the value rather than fail to
        // compile.
        transfer.SetVersion(version);
        transfer.Transfer(current, "m_CurrentQuality");
        transfer.Transfer(levels, "m_QualitySettings");
        if (writeMobile)
            transfer.Transfer(mobile, "m_DefaultMobileQuality");
    }
};

// Kept at file level because CountScreenChange is a free function without arguments and so cannot
// reach the fixture. SetUp zeroes it for each test.
int gScreenChanges = 0;
void CountScreenChange()
{
    ++gScreenChanges;
}

class QualitySettingsTest : public LightingTest
{
protected:
    // The base runs first because the manager is created in the world it prepares. The hook goes
    // in after Reset, so the count covers what the test itself does.
    void SetUp() override
    {
        LightingTest::SetUp();
        quality = CreateObject<QualitySettings>();
        quality->Reset();
        SetManagerPtrInContext(kQualitySettings, quality);
        gScreenChanges = 0;
        GetQualitySettingsHooks().screenQualityChanged = &CountScreenChange;
    }
    // Undoes SetUp backwards: hook and context pointer are cleared before the manager is deleted,
    // so no lookup through the context can return a deleted object.
    void TearDown() override
    {
        GetQualitySettingsHooks().screenQualityChanged = nullptr;
        SetManagerPtrInContext(kQualitySettings, nullptr);
        Object::Delete(quality);
        LightingTest::TearDown();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans every
    // preference a test writes.
    PreferenceHome home{"quality-settings"};
    QualitySettings* quality = nullptr;
};

// An index outside the list goes to the nearest end, 99 to 5 and -3 to 0, and the preference
// receives the clamped index, not the requested one. The second half loads fresh managers to see
// whether stored level or preference wins.
TEST_F(QualitySettingsTest, LevelChoiceIsClampedRememberedAndReadBackAfterARestart)
{
    ASSERT_EQ(6, quality->GetLevelCount());
    EXPECT_EQ(5, quality->GetCurrentIndex());
    quality->SetCurrentIndex(99, false);
    EXPECT_EQ(5, quality->GetCurrentIndex());
    // The fallback of -1 is no valid index, so a key that was not written cannot pass for a stored
    // level.
    EXPECT_EQ(5, PlayerPrefsGetInt(QualitySettings::kPrefsKey, -1));
    quality->SetCurrentIndex(-3, false);
    EXPECT_EQ(0, quality->GetCurrentIndex());
    EXPECT_EQ(0, PlayerPrefsGetInt(QualitySettings::kPrefsKey, -1));

    struct Case
    {
        const char* name;
        int levels;
        int serialized;
        int pref; // -1: none stored
        int expected;
    };
    const Case cases[] = {
        {"the preference overrides the stored level", 6, 5, 2, 2},
        {"a preference past the list is clamped", 3, 0, 17, 2},
        {"without a preference the stored level stays", 6, 4, -1, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lines above and the previous case leave a stored index behind. Without the delete,
        // the case with no preference would pick that up.
        PlayerPrefsDeleteKey(QualitySettings::kPrefsKey);
        if (c.pref >= 0)
            PlayerPrefsSetInt(QualitySettings::kPrefsKey, c.pref);
        std::vector<QualitySetting> levels;
        CreateDefaultQualityLevels(levels);
        // Cuts the six default levels to the case's count. With three left, a preference of 17 has
        // to end at index 2.
        levels.resize(size_t(c.levels));
        ScopedObject<QualitySettings> loaded;
        loaded->SetLevels(levels);
        StoredQualitySettings stored;
        // The current version is needed for m_CurrentQuality to count; version 4 data would take
        // its level from the mobile default instead.
        stored.version = QualitySettings::kSerializedVersion;
        stored.current = c.serialized;
        stored.levels = levels;
        settings_test::ReadThroughTypeTree(stored, *loaded);
        // The index is checked after reading, consistency check and awake have all run in that
        // order, so it reflects clamping and preference together.
        loaded->CheckConsistency();
        loaded->AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(c.expected, loaded->GetCurrentIndex());
    }
}

// A stored shadow float that is not finite takes the template level's value,
// a negative one the clamp's 0, and a current level past the table the last
// level, each with a line naming the field; values in range load silently.
TEST_F(QualitySettingsTest, StoredValuesOutOfTheirRangeAreNamedWithWhatIsKept)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float shadowDistance, cascade2Split;
        int current;
        float keptDistance, keptSplit;
        int keptCurrent;
        // The exact messages in the order expected; an empty list means the load must stay silent.
        std::vector<std::string> lines;
    };
    // Level 1's template distance is 15 and its split a third. A distance of -3 is raised to the
    // bound 0, while 1e38, though finite, lies above the upper bound and takes 15, not the bound.
    // A current level of 7 or -1 goes to the nearer end of three levels, 2 or 0.
    const Case cases[] = {
        {40.0f, 0.5f, 1, 40.0f, 0.5f, 1, {}},
        {nan, 0.5f, 1, 15.0f, 0.5f, 1, {"m_QualitySettings[1].shadowDistance nan is not finite; 15 is used"}},
        {-3.0f, 0.5f, 1, 0.0f, 0.5f, 1, {"m_QualitySettings[1].shadowDistance -3 is not at least 0; 0 is used"}},
        {1e38f,
         0.5f,
         1,
         15.0f,
         0.5f,
         1,
         {"m_QualitySettings[1].shadowDistance 1e+38 is not in [0, 1.8446743e+19]; 15 is used"}},
        {40.0f,
         std::numeric_limits<float>::infinity(),
         1,
         40.0f,
         1.0f / 3.0f,
         1,
         {"m_QualitySettings[1].shadowCascade2Split inf is not finite; 0.33333334 is used"}},
        {40.0f, 0.5f, 7, 40.0f, 0.5f, 2, {"m_CurrentQuality 7 is not in [0, 2]; 2 is used"}},
        {40.0f, 0.5f, -1, 40.0f, 0.5f, 0, {"m_CurrentQuality -1 is not in [0, 2]; 0 is used"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shadowDistance);
        std::vector<QualitySetting> levels;
        CreateDefaultQualityLevels(levels);
        // Three levels make [0, 2] the valid index range quoted in the messages, and leave the
        // altered level 1 in the middle.
        levels.resize(3);
        levels[1].shadowDistance = c.shadowDistance;
        levels[1].shadowCascade2Split = c.cascade2Split;
        ScopedObject<QualitySettings> loaded;
        StoredQualitySettings stored;
        stored.version = QualitySettings::kSerializedVersion;
        stored.current = c.current;
        stored.levels = levels;
        settings_test::ReadThroughTypeTree(stored, *loaded);
        // Opened after the read, so the lines counted below come from CheckConsistency.
        LogCapture log;
        loaded->CheckConsistency();
        EXPECT_EQ(c.keptCurrent, loaded->GetCurrentIndex());
        EXPECT_FLOAT_EQ(c.keptDistance, loaded->GetLevels()[1].shadowDistance);
        EXPECT_FLOAT_EQ(c.keptSplit, loaded->GetLevels()[1].shadowCascade2Split);
        // Has to be an ASSERT: it ends the test on a count mismatch, before the loop indexes
        // messages that do not exist.
        ASSERT_EQ(c.lines.size(), log.messages.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ("(not from a file): QualitySettings 'QualitySettings': " + c.lines[i], log.messages[i].text);
    }
}

TEST_F(QualitySettingsTest, SettersAndConsistencyClampToTheAcceptedValues)
{
    // Counts between two accepted values drop to the lower one, so 3 becomes 2, and 9 drops to the
    // maximum 8. Cascades and blend weights treat 3 alike.
    quality->SetAntiAliasing(3);
    EXPECT_EQ(2, quality->GetCurrent().antiAliasing);
    quality->SetAntiAliasing(9);
    EXPECT_EQ(8, quality->GetCurrent().antiAliasing);
    quality->SetShadowCascades(3);
    EXPECT_EQ(2, quality->GetCurrent().shadowCascades);
    quality->SetBlendWeights(3);
    EXPECT_EQ(2, quality->GetCurrent().blendWeights);
    quality->SetLODBias(0.0f);
    EXPECT_FLOAT_EQ(0.01f, quality->GetCurrent().lodBias);
    // Components are clamped to [0, 1] one by one; the valid 0.5 in the middle survives its bad
    // neighbours.
    quality->SetShadowCascade4Split(Vector3f(-1.0f, 0.5f, 2.0f));
    EXPECT_EQ(Vector3f(0.0f, 0.5f, 1.0f), quality->GetCurrent().shadowCascade4Split);
    // The two upload settings are held at opposite ends: a time slice of 0 rises to 1, a buffer
    // size of 1000 falls to 512.
    quality->SetAsyncUploadTimeSlice(0);
    quality->SetAsyncUploadBufferSize(1000);
    EXPECT_EQ(1, quality->GetCurrent().asyncUploadTimeSlice);
    EXPECT_EQ(512, quality->GetCurrent().asyncUploadBufferSize);
    quality->SetMasterTextureLimit(3);
    EXPECT_EQ(3, Texture::GetMasterTextureLimit());
    // The limit is static in Texture and outlives this manager, so it must return to 0 or later
    // tests would upload smaller textures.
    quality->SetMasterTextureLimit(0);

    // A list emptied by data gets one "Good" level.
    quality->SetLevels({});
    // The index stood at 5 from Reset. With the list refilled to a single level it must come down
    // to 0 as well, or it would point past the end.
    quality->CheckConsistency();
    ASSERT_EQ(1, quality->GetLevelCount());
    EXPECT_EQ("Good", quality->GetCurrent().name);
    EXPECT_EQ(0, quality->GetCurrentIndex());
    EXPECT_EQ(2, quality->GetCurrent().pixelLightCount);
}

TEST_F(QualitySettingsTest, BackBufferIsRecreatedOnlyForExpensiveChangesOfSamplesOrSync)
{
    quality->SetCurrentIndex(3, true); // "Good": no anti-aliasing
    // Choosing the starting level may itself call the hook, so counting begins here.
    gScreenChanges = 0;
    // The sample count changes from none to two, but the second argument does not allow expensive
    // changes, so the hook stays quiet.
    quality->SetCurrentIndex(4, false); // "Beautiful": two samples
    EXPECT_EQ(0, gScreenChanges);
    quality->SetCurrentIndex(3, true);
    EXPECT_EQ(1, gScreenChanges);
    quality->SetCurrentIndex(2, true); // same samples and sync
    EXPECT_EQ(1, gScreenChanges);
    // The setter has no such argument and notifies on a real change. Repeating the same count
    // below must not notify again.
    quality->SetVSyncCount(2);
    EXPECT_EQ(2, gScreenChanges);
    quality->SetVSyncCount(2);
    EXPECT_EQ(2, gScreenChanges);
}

TEST_F(QualitySettingsTest, OlderFilesGetDefaultNamesAndTheMobileDefaultLevel)
{
    struct Case
    {
        const char* name;
        // Separates a file without the mobile field, which falls back to level 2, from one that
        // stores a level.
        bool writeMobile;
        int mobile;
        int expected;
    };
    const Case cases[] = {
        {"mobile default absent", false, 0, 2},
        {"mobile default stored", true, 4, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredQualitySettings stored;
        stored.version = 4;
        // Differs from both expected results, 2 and 4, so a reader that used the stored current
        // level would be caught.
        stored.current = 1;
        stored.levels.assign(6, QualitySetting());
        for (QualitySetting& level : stored.levels)
            level.name = "";
        stored.writeMobile = c.writeMobile;
        stored.mobile = c.mobile;
        ScopedObject<QualitySettings> loaded;
        // Neither CheckConsistency nor awake follows, so names and level must already be filled in
        // by the read itself.
        settings_test::ReadThroughTypeTree(stored, *loaded);
        ASSERT_EQ(6, loaded->GetLevelCount());
        const std::vector<core::string> names = loaded->GetQualityNames();
        const char* expected[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(expected[i], names[size_t(i)]);
        EXPECT_EQ(c.expected, loaded->GetCurrentIndex());
    }
}

TEST_F(QualitySettingsTest, StoredFormRoundTripsThroughEveryBackend)
{
    // The setters below write to the current level, so the index is chosen first; that is why the
    // changed values are looked for in level 2.
    quality->SetCurrentIndex(2, false);
    quality->SetPixelLightCount(7);
    quality->SetShadowCascade4Split(Vector3f(0.1f, 0.2f, 0.3f));
    quality->SetStrippedMaximumLODLevel(3);
    TypeTree tree;
    GenerateTypeTree(*quality, tree, 0);
    EXPECT_EQ(QualitySettings::kSerializedVersion, tree.Root().Node().m_Version);
    const TypeTreeIterator levels = settings_test::FindChild(tree.Root(), "m_QualitySettings");
    ASSERT_FALSE(levels.IsNull());

    const std::vector<UInt8> bytes = settings_test::WriteObject(*quality);
    // False reads the bytes written above in the plain binary layout; true writes the manager
    // again and reads it by field name.
    for (bool typeTree : {false, true})
    {
        SCOPED_TRACE(typeTree);
        ScopedObject<QualitySettings> read;
        if (typeTree)
            settings_test::ReadThroughTypeTree(*quality, *read);
        else
            ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*read, bytes));
        ASSERT_EQ(6, read->GetLevelCount());
        EXPECT_EQ(2, read->GetCurrentIndex());
        EXPECT_EQ(3, read->GetStrippedMaximumLODLevel());
        EXPECT_EQ("Simple", read->GetLevel(2).name);
        EXPECT_EQ(7, read->GetLevel(2).pixelLightCount);
        EXPECT_EQ(Vector3f(0.1f, 0.2f, 0.3f), read->GetLevel(2).shadowCascade4Split);
        // Level 5 is the last element and was not edited. A size or alignment error in an earlier
        // level would shift its values.
        EXPECT_FLOAT_EQ(2.0f, read->GetLevel(5).lodBias);
        EXPECT_TRUE(read->GetLevel(5).billboardsFaceCameraPosition);
    }
}

// A quality level with another texture limit, and then a new limit for the
// current level, reload every live texture as its own class says: a 2D texture with its data
// is deleted and uploaded again at the new size; the render, camera, sparse
// and blit textures keep their device textures (a sparse texture's tiles live
// only on the device, so a reload that may not force must leave them).
TEST_F(QualitySettingsTest, ANewTextureLimitReloadsEachKindOfLiveTextureByItsOwnRule)
{
    // Makes this thread the one that serves the main run loop, so that items queued there can be
    // run by the runDueItems call at the end.
    NSRunLoop::mainRunLoop().bindToCurrentThread();
    GetGraphicsCaps().supportsSparseTextures = 1;
    GetGraphicsCaps().supportsRenderTextureFormat[0] = 1;
    device.sparseTile.tileWidth = 64;
    device.sparseTile.tileHeight = 64;
    Texture2D* plain = CreateObject<Texture2D>();
    // At 64 texels with mipmaps, a texture limit of n gives an upload width of 64 >> n.
    ASSERT_TRUE(plain->InitTexture(64, 64, 4, Texture2D::kMipmapMask, 1, -1, 0));
    plain->UploadImage();
    RenderTexture* target = CreateObject<RenderTexture>();
    target->Reset();
    target->SetWidth(32);
    target->SetHeight(32);
    ASSERT_TRUE(target->Create());
    WebCamTexture* camera = WebCamTexture::Create(core::string(), 0, 0, 0);
    camera->InitVideoMemory(16, 16);
    SparseTexture* sparse = CreateObject<SparseTexture>();
    ASSERT_TRUE(sparse->Create(256, 256, 4, -1, false));
    LowerResBlitTexture* blit = CreateObject<LowerResBlitTexture>();

    std::vector<QualitySetting> levels = quality->GetLevels();
    // Level 1 becomes the one level with a limit, and starting on level 0 makes the first step a
    // change from 0 to 2.
    for (QualitySetting& level : levels)
        level.textureQuality = 0;
    levels[1].textureQuality = 2;
    quality->SetLevels(levels);
    quality->SetCurrentIndex(0, true);
    ASSERT_EQ(0, Texture::GetMasterTextureLimit());
    struct Step
    {
        const char* name;
        void (*change)(QualitySettings&);
        int width; // of the 2D texture's new upload
    };
    // The steps build on each other: level 1 brings limit 2, so 64 >> 2 = 16, and then the limit
    // of that same level drops to 1, so 64 >> 1 = 32.
    const Step steps[] = {
        {"a quality level", [](QualitySettings& q) { q.SetCurrentIndex(1, true); }, 16},
        {"a new limit for the level", [](QualitySettings& q) { q.SetMasterTextureLimit(1); }, 32},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Drops what setup and the previous step recorded; the exact counts below depend on it.
        device.Clear();
        step.change(*quality);
        // The built-in textures are 2D textures with data too: they reload
        // alike, and the other kinds' textures are neither deleted nor sent.
        std::vector<int> widths;
        for (const TextureRecordingDevice::Upload& upload : device.uploads)
        {
            if (upload.id == plain->GetTextureID().m_ID)
                widths.push_back(upload.width);
            for (Texture* kept : std::initializer_list<Texture*>{target, camera, sparse, blit})
                EXPECT_NE(kept->GetTextureID().m_ID, upload.id) << kept->GetTypeRecord()->className;
        }
        // Comparing whole vectors checks the number of uploads along with the width. The texture
        // keeps its ID across the reload, so one ID finds both the delete and the upload.
        EXPECT_EQ(std::vector<int>{step.width}, widths);
        EXPECT_EQ(1, std::count(device.deleted.begin(), device.deleted.end(), plain->GetTextureID().m_ID));
        for (Texture* kept : std::initializer_list<Texture*>{target, camera, sparse, blit})
            EXPECT_EQ(0, std::count(device.deleted.begin(), device.deleted.end(), kept->GetTextureID().m_ID))
                << kept->GetTypeRecord()->className;
        EXPECT_TRUE(target->IsCreated());
        EXPECT_TRUE(sparse->IsCreated());
    }
    // Static state again: the limit of 1 from the last step would otherwise outlast the test.
    Texture::SetMasterTextureLimit(0, false);
    for (Object* texture : std::initializer_list<Object*>{blit, sparse, camera, target, plain})
        Object::Delete(texture);
    // Runs after the textures are deleted, so items still queued on the loop are handled before
    // the camera device is reset.
    NSRunLoop::mainRunLoop().runDueItems();
    AVCaptureDevice::Reset();
}
} // namespace quality_settings_tests
