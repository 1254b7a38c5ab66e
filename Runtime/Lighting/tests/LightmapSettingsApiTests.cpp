// The managed lightmap settings over the scene's lightmap settings manager.

#include <functional>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "managed/engine/LightProbes.h"
#include "managed/engine/LightmapSettings.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/ManagedRaise.h"

namespace lightmap_settings_api_tests
{
using DazazEngine::LightmapsMode;
using ManagedData = DazazEngine::LightmapData;
using ManagedSettings = DazazEngine::LightmapSettings;

// Holds a native LightmapSettings object and three initialized textures for the tests. They write
// through the managed static properties and read the native object, or the other way round, so a
// value has to cross the binding to pass.
class LightmapSettingsApiTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        settings = CreateObject<LightmapSettings>();
        // The managed properties are static and name no object, so they reach this one through the
        // manager slot. It has to be filled before a test touches ManagedSettings.
        SetManagerPtrInContext(kLightmapSettings, settings);
        for (Texture2D*& texture : textures)
        {
            texture = CreateObject<Texture2D>();
            ASSERT_TRUE(texture->InitTexture(4, 4, 4, 0, 1, -1, 0));
        }
    }
    // The slot is emptied before the settings object is deleted, so the manager table does not
    // keep a pointer to a deleted object. The base world goes last because the objects made in
    // SetUp belong to it.
    void TearDown() override
    {
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        Object::Delete(settings);
        for (Texture2D* texture : textures)
            Object::Delete(texture);
        EngineWorldTest::TearDown();
    }

    // The tests compare these results by pointer, so they depend on one native texture giving the
    // same managed wrapper at every call. The cast is unchecked: the argument must be a Texture2D.
    DazazEngine::Texture2D* Managed(Texture2D* texture)
    {
        return static_cast<DazazEngine::Texture2D*>(GetScriptingWrapper(texture));
    }
    // A null texture becomes a null managed reference; Managed is not called for it. This is how
    // the tests build records with empty slots.
    ManagedData* Record(Texture2D* color, Texture2D* directional, Texture2D* shadowMask)
    {
        auto* record = ro2ded::New<ManagedData>();
        record->set_lightmapColor(color != nullptr ? Managed(color) : nullptr);
        record->set_lightmapDir(directional != nullptr ? Managed(directional) : nullptr);
        record->set_shadowMask(shadowMask != nullptr ? Managed(shadowMask) : nullptr);
        return record;
    }

    LightmapSettings* settings = nullptr;
    Texture2D* textures[3] = {};
};

TEST_F(LightmapSettingsApiTest, LightmapsGoInAndComeBackAsNewRecords)
{
    // The two records leave different slots empty, and textures[0] serves as color in one and as
    // shadow mask in the other. A setter that mixed up slots or elements would therefore give a
    // wrong ID below.
    auto* list = System::ArrayOf<ManagedData*>::New(2);
    (*list)[0] = Record(textures[0], textures[1], nullptr);
    (*list)[1] = Record(textures[2], nullptr, textures[0]);
    ManagedSettings::set_lightmaps(list);
    ASSERT_EQ(2u, settings->GetLightmaps().size());
    EXPECT_EQ(textures[1]->GetInstanceID(), settings->GetLightmaps()[0].m_DirLightmap.instanceID);
    EXPECT_EQ(kInstanceIDNone, settings->GetLightmaps()[0].m_ShadowMask.instanceID);
    EXPECT_EQ(textures[0]->GetInstanceID(), settings->GetLightmaps()[1].m_ShadowMask.instanceID);

    System::ArrayOf<ManagedData*>* read = ManagedSettings::get_lightmaps();
    ASSERT_EQ(2, read->get_Length());
    EXPECT_EQ(Managed(textures[0]), (*read)[0]->get_lightmapColor());
    EXPECT_EQ(nullptr, (*read)[0]->get_shadowMask());
    EXPECT_EQ(Managed(textures[2]), (*read)[1]->get_lightmapColor());
    // Every read makes new records; changing one leaves the scene alone.
    EXPECT_NE((*read)[0], (*ManagedSettings::get_lightmaps())[0]);
    (*read)[0]->set_lightmapColor(nullptr);
    EXPECT_EQ(textures[0]->GetInstanceID(), settings->GetLightmaps()[0].m_Lightmap.instanceID);

    // A null second element raises naming it and keeps the lightmaps.
    auto* broken = System::ArrayOf<ManagedData*>::New(2);
    (*broken)[0] = Record(textures[1], nullptr, nullptr);
    // Element 0 is valid here. A setter that stored elements as it went would have put textures[1]
    // first before reaching the null, so the checks below show that nothing is stored until the
    // whole array has passed.
    const ManagedRaise raised = ManagedRaiseOf([&] { ManagedSettings::set_lightmaps(broken); });
    EXPECT_EQ("System.NullReferenceException", raised.className);
    EXPECT_EQ("Element 1 is null", raised.message);
    ASSERT_EQ(2u, settings->GetLightmaps().size());
    EXPECT_EQ(textures[0]->GetInstanceID(), settings->GetLightmaps()[0].m_Lightmap.instanceID);

    // A null array clears the lightmaps and does not raise, and the getter then gives an empty
    // array, not null.
    ManagedSettings::set_lightmaps(nullptr);
    EXPECT_EQ(0u, settings->GetLightmaps().size());
    EXPECT_EQ(0, ManagedSettings::get_lightmaps()->get_Length());
}

// The record's three texture fields, by the names reflection finds them.
TEST_F(LightmapSettingsApiTest, TheRecordNamesItsThreeTextureFields)
{
    const char* const names[] = {"m_Light", "m_Directional", "m_ShadowMask"};
    for (int i = 0; i < 3; ++i)
    {
        const ro2ded::FieldInfo* field = ro2ded::FindField(ro2ded::ClassOf<ManagedData>(), names[i]);
        ASSERT_NE(nullptr, field) << names[i];
        // Expected offsets are 16, 24 and 32 in the order of the names, so reordering the fields
        // or putting one before them fails here.
        EXPECT_EQ(16 + 8 * i, field->offset) << names[i];
    }
}

TEST_F(LightmapSettingsApiTest, OnlyTheTwoLightmapModesAreAccepted)
{
    // The snapshot must be taken before the mode is set: the extra reference is what makes the
    // setter write to another copy.
    SharedLightmapSettingsData* held = settings->AcquireSharedData();
    const int before = held->m_LightmapsMode;
    ManagedSettings::set_lightmapsMode(LightmapsMode::NonDirectional);
    EXPECT_EQ(LightmapsMode::NonDirectional, ManagedSettings::get_lightmapsMode());
    // A render job's snapshot keeps the mode it saw.
    EXPECT_EQ(before, held->m_LightmapsMode);
    held->Release();
    ManagedSettings::set_lightmapsMode(LightmapsMode::CombinedDirectional);
    EXPECT_EQ(1, settings->GetLightmapsMode());
    // These are the values just outside the accepted 0 and 1. The mode set before the loop is
    // still 1 after both raises.
    for (int mode : {2, -1})
    {
        const ManagedRaise raised = ManagedRaiseOf([&] { ManagedSettings::set_lightmapsMode(LightmapsMode(mode)); });
        EXPECT_EQ("System.ArgumentException", raised.className) << mode;
        EXPECT_EQ("Invalid value for lightmaps mode", raised.message);
    }
    EXPECT_EQ(1, settings->GetLightmapsMode());
}

TEST_F(LightmapSettingsApiTest, TheLightProbeAssetIsStoredByReference)
{
    EXPECT_EQ(nullptr, ManagedSettings::get_lightProbes());
    LightProbes* probes = CreateObject<LightProbes>();
    auto* managed = static_cast<DazazEngine::LightProbes*>(GetScriptingWrapper(probes));
    ASSERT_NE(nullptr, managed);
    ManagedSettings::set_lightProbes(managed);
    // The native side keeps the instance ID, and the getter leads from it back to the same managed
    // wrapper.
    EXPECT_EQ(probes->GetInstanceID(), settings->GetLightProbesID());
    EXPECT_EQ(managed, ManagedSettings::get_lightProbes());
    ManagedSettings::set_lightProbes(nullptr);
    EXPECT_EQ(nullptr, ManagedSettings::get_lightProbes());
    Object::Delete(probes);
}
} // namespace lightmap_settings_api_tests
