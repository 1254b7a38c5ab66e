/*
 * Checks how GraphicsSettings is stored, read back, reset and looked up by type number. The layout
 * test generates a type tree and walks it by child names. The value tests send an object through
 * ReadThroughTypeTree into a second one; for the light flags the source is a small struct that can
 * claim any version. A counter shared by the tests is raised by the callback the fixture installs,
 * and shows how many light refreshes a read caused. It has to be zeroed after an object is
 * prepared and before the read that is measured.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"

namespace graphics_settings_tests
{
using settings_test::Created;
using settings_test::ReadThroughTypeTree;

// The refresh callback takes no arguments, so its count has to live where a lambda without
// captures can reach it.
int gLightRefreshes = 0;

class GraphicsSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RebuildGlobalTypeRegistry(true);
        gLightRefreshes = 0;
        GraphicsSettings::SetRefreshAllLightsFunction([] { ++gLightRefreshes; });
    }
    // Takes the callback out again, so that settings used by later tests no longer raise this
    // counter.
    void TearDown() override { GraphicsSettings::SetRefreshAllLightsFunction(nullptr); }
};

// Lists the direct children only, in stored order, so comparing the result with a list checks the
// order as well as the names.
std::vector<std::string> ChildNames(const TypeTreeIterator& node)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    return names;
}

// Gives the first direct child with this name, or a null iterator if there is none. The name is
// turned into a string so that the characters are compared and not the pointers.
TypeTreeIterator Child(const TypeTreeIterator& node, const char* name)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::string(child.Name()) == name)
            return child;
    return TypeTreeIterator();
}

TEST_F(GraphicsSettingsTest, StoredLayoutIsVersionTwelveWithDepthNormalsBeforeMotionVectors)
{
    Created<GraphicsSettings> settings;
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*settings), tree, 0);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("GraphicsSettings", root.Type());
    EXPECT_EQ(12, root.Node().m_Version);
    // The complete list of stored fields: one that is added, dropped, renamed or moved makes the
    // comparison fail.
    const std::vector<std::string> expected = {"m_Deferred",
                                               "m_DeferredReflections",
                                               "m_ScreenSpaceShadows",
                                               "m_LegacyDeferred",
                                               "m_DepthNormals",
                                               "m_MotionVectors",
                                               "m_LightHalo",
                                               "m_LensFlare",
                                               "m_AlwaysIncludedShaders",
                                               "m_PreloadedShaders",
                                               "m_SpritesDefaultMaterial",
                                               "m_CustomRenderPipeline",
                                               "m_TransparencySortMode",
                                               "m_TransparencySortAxis",
                                               "m_TierSettings_Tier1",
                                               "m_TierSettings_Tier2",
                                               "m_TierSettings_Tier3",
                                               "m_LightsUseLinearIntensity",
                                               "m_LightsUseColorTemperature"};
    EXPECT_EQ(expected, ChildNames(root));

    const TypeTreeIterator deferred = Child(root, "m_Deferred");
    EXPECT_STREQ("BuiltinShaderSettings", deferred.Type());
    EXPECT_EQ((std::vector<std::string>{"m_Mode", "m_Shader"}), ChildNames(deferred));
    EXPECT_STREQ("PPtr<Shader>", Child(deferred, "m_Shader").Type());
    EXPECT_STREQ("PPtr<ShaderVariantCollection>",
                 Child(Child(Child(root, "m_PreloadedShaders"), "Array"), "data").Type());
    EXPECT_STREQ("PPtr<MonoBehaviour>", Child(root, "m_CustomRenderPipeline").Type());
    const TypeTreeIterator axis = Child(root, "m_TransparencySortAxis");
    EXPECT_STREQ("Vector3f", axis.Type());
    // Looks at this single flag bit of the axis; the other bits are left open.
    EXPECT_NE(0u, axis.Node().m_MetaFlag & 0x200000u);
    const TypeTreeIterator tier = Child(root, "m_TierSettings_Tier2");
    EXPECT_STREQ("TierGraphicsSettings", tier.Type());
    // The tier fields are listed for tier 2 only; for tiers 1 and 3 this test checks just that
    // they are present.
    EXPECT_EQ((std::vector<std::string>{"renderingPath", "hdrMode", "realtimeGICPUUsage", "useCascadedShadowMaps",
                                        "enableLPPV", "useHDR"}),
              ChildNames(tier));
}

TEST_F(GraphicsSettingsTest, ValuesRoundTripThroughTheTypeTreeReader)
{
    Created<GraphicsSettings> written;
    // Two neighbours in the stored layout get different values, 0 and 2, and neither is the 1 that
    // the untouched m_LightHalo is expected to show. Mixing up the neighbours or skipping one
    // would be noticed.
    written->m_DepthNormals.m_Mode = 0;
    written->m_MotionVectors.m_Mode = 2;
    written->m_TransparencySortMode = 3;
    written->m_TransparencySortAxis = Vector3f(0, 1, 0);
    written->m_TierSettings_Tier3.renderingPath = 3;
    written->m_TierSettings_Tier3.hdrMode = 2;
    written->m_TierSettings_Tier3.useHDR = true;
    written->m_TierSettings_Tier1.useCascadedShadowMaps = true;
    written->m_LightsUseColorTemperature = true;
    // Ten entries in the current list; three stored ones replace them.
    Created<GraphicsSettings> read;
    // Ten entries against three tell the outcomes apart: appending would give 13, ignoring the
    // stored list 10, and only replacing gives 3.
    for (int i = 0; i < 10; ++i)
        read->m_AlwaysIncludedShaders.push_back(PPtr<Shader>());
    for (int i = 0; i < 3; ++i)
        written->m_AlwaysIncludedShaders.push_back(PPtr<Shader>());

    ReadThroughTypeTree(*written, *read);
    EXPECT_EQ(0, read->m_DepthNormals.m_Mode);
    EXPECT_EQ(2, read->m_MotionVectors.m_Mode);
    EXPECT_EQ(1, read->m_LightHalo.m_Mode);
    EXPECT_EQ(3, read->m_TransparencySortMode);
    EXPECT_EQ(Vector3f(0, 1, 0), read->m_TransparencySortAxis);
    EXPECT_EQ(3, read->m_TierSettings_Tier3.renderingPath);
    EXPECT_EQ(2, read->m_TierSettings_Tier3.hdrMode);
    EXPECT_TRUE(read->m_TierSettings_Tier3.useHDR);
    // A flag left unset in the same tier as useHDR, so a value landing in the wrong field of that
    // tier shows.
    EXPECT_FALSE(read->m_TierSettings_Tier3.enableLPPV);
    EXPECT_TRUE(read->m_TierSettings_Tier1.useCascadedShadowMaps);
    EXPECT_EQ(3u, read->m_AlwaysIncludedShaders.size());
    EXPECT_TRUE(read->m_LightsUseColorTemperature);
    EXPECT_FALSE(read->m_LightsUseLinearIntensity);
    // Only the colour temperature flag differs between the two objects. The linear flag is false
    // on both sides and asks for no refresh.
    EXPECT_EQ(1, gLightRefreshes);
}

// The light flags of a settings file of another version.
struct StoredLightFlags
{
    // Held as data so that one struct can pose as a file of version 10, 11 or 12.
    int version;
    bool linearIntensity;
    bool colorTemperature;

    // Carries the type name of the real settings, so the tree generated from this struct has the
    // same root type.
    static const char* GetTypeString() { return "GraphicsSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        // The field names match those of the real settings. None of the other fields is stored, so
        // the read also has to cope with their absence.
        transfer.Transfer(linearIntensity, "m_LightsUseLinearIntensity");
        transfer.Transfer(colorTemperature, "m_LightsUseColorTemperature");
        transfer.Align();
    }
};

TEST_F(GraphicsSettingsTest, LightFlagsRefreshLightsOncePerChangeAndOldFilesClearThem)
{
    // The current colour temperature flag is not part of a case: it starts as false in each new
    // object. Only the linear flag gets a starting value.
    struct Case
    {
        const char* name;
        StoredLightFlags stored;
        bool currentLinear;
        bool expectedLinear, expectedTemperature;
        int refreshes;
    };
    // One refresh is expected for each flag whose value changes. In the first case both go from
    // false to true, giving 2. In the second, linear stays true and temperature stays false,
    // giving 0. Version 10 yields false for both flags whatever is stored, so only a flag that was
    // set counts as a change; version 11 already keeps the stored values.
    const Case cases[] = {
        {"both set now", {12, true, true}, false, true, true, 2},
        {"one differs", {12, true, false}, true, true, false, 0},
        {"linear cleared", {12, false, false}, true, false, false, 1},
        {"version 10 stores true", {10, true, true}, false, false, false, 0},
        {"version 10 clears a set flag", {10, true, true}, true, false, false, 1},
        {"version 11 keeps them", {11, true, true}, false, true, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Created<GraphicsSettings> settings;
        settings->m_LightsUseLinearIntensity = c.currentLinear;
        // Zeroed after the object is created and prepared, so that the read alone is counted.
        gLightRefreshes = 0;
        // The table is const and Transfer is not a const method, so the read works on a copy.
        StoredLightFlags stored = c.stored;
        ReadThroughTypeTree(stored, *settings);
        EXPECT_EQ(c.expectedLinear, settings->m_LightsUseLinearIntensity);
        EXPECT_EQ(c.expectedTemperature, settings->m_LightsUseColorTemperature);
        EXPECT_EQ(c.refreshes, gLightRefreshes);
    }
}

TEST_F(GraphicsSettingsTest, ResetKeepsShaderReferencesAndTypeNumbersMapToSettings)
{
    Created<GraphicsSettings> settings;
    // No shader is made for this ID; the reference is only compared by number afterwards.
    settings->m_LightHalo.m_Shader = PPtr<Shader>::FromInstanceID(1234);
    settings->m_LightHalo.m_Mode = 0;
    settings->m_TierSettings_Tier2.useHDR = true;
    settings->m_TransparencySortAxis = Vector3f(1, 0, 0);
    settings->m_LightsUseLinearIntensity = true;
    settings->m_SpritesDefaultMaterial = PPtr<Material>::FromInstanceID(42);
    settings->m_PreloadedShaders.push_back(ShaderVariantCollectionReference());
    settings->Reset();
    // Reset treats the two halves of a shader setting differently: the reference stays, while the
    // mode goes from 0 back to 1.
    EXPECT_EQ(1234, settings->m_LightHalo.m_Shader.GetInstanceID());
    EXPECT_EQ(1, settings->m_LightHalo.m_Mode);
    EXPECT_FALSE(settings->m_TierSettings_Tier2.useHDR);
    EXPECT_EQ(Vector3f(0, 0, 1), settings->m_TransparencySortAxis);
    EXPECT_FALSE(settings->m_LightsUseLinearIntensity);
    EXPECT_TRUE(settings->m_PreloadedShaders.empty());
    // The sprite material reference survives the reset as well. The argument decides what is
    // returned for it: the plain ID with false, and 0 with true, as this test created no material
    // with ID 42.
    EXPECT_EQ(42, settings->GetSpritesDefaultMaterial(false));
    EXPECT_EQ(0, settings->GetSpritesDefaultMaterial(true));

    // Matches the types table below entry by entry. Addresses are compared, so the lookup must
    // return the member itself and not an equal copy.
    const BuiltinShaderSettings* byType[] = {&settings->m_Deferred,       &settings->m_DeferredReflections,
                                             &settings->m_LegacyDeferred, &settings->m_ScreenSpaceShadows,
                                             &settings->m_DepthNormals,   &settings->m_MotionVectors,
                                             &settings->m_LightHalo,      &settings->m_LensFlare,
                                             &settings->m_Deferred,       &settings->m_Deferred};
    // The numbers do not follow the stored order: 2 is the legacy deferred setting and 3 the
    // screen space shadows, which are stored the other way round. 9 and -1 fall back to
    // m_Deferred.
    const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, -1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(byType[i], &settings->GetBuiltinShaderSetting(types[i])) << types[i];
}
} // namespace graphics_settings_tests
