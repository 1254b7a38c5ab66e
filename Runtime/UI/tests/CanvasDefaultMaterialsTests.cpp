/*
 * Checks the canvas's built-in materials and the release of its batch data against a recording
 * graphics device instead of a real one. The fixture registers a script mapper through which a
 * shader can be found by name. The first test keeps the instance IDs of the materials it gets in
 * the fixture, so teardown can delete them even when a later assertion ends the test early.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/UI/CanvasBatchBuilder.h"
#include "Runtime/UI/CanvasDefaultMaterials.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/RecordingShaderWorld.h"

namespace canvas_default_materials_tests
{
using namespace shader_form_test;

class CanvasDefaultMaterialsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = StartRecordingShaderWorld();
        mapper = CreateObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
    }
    void TearDown() override
    {
        for (InstanceID id : {defaultID, etc1ID})
            Object::Delete(GetInstanceIDMap()->FindObject(id));
        // The mapper is unregistered before it is deleted, so the context never holds a pointer to
        // a dead object. The materials are already gone by now, ahead of the shaders they refer
        // to.
        SetManagerPtrInContext(kScriptMapper, nullptr);
        Object::Delete(mapper);
        Shader::CleanupDefaults();
        Object::Delete(shader);
        StopRecordingShaderWorld();
    }

    RecordingShaderDevice* device = nullptr;
    ScriptMapper* mapper = nullptr;
    Shader* shader = nullptr;
    InstanceID defaultID = kInstanceIDNone;
    InstanceID etc1ID = kInstanceIDNone;
};

// Each default material is made once from its named shader (the error shader
// when the build has none), hidden and named for what it is.
TEST_F(CanvasDefaultMaterialsTest, EachDefaultMaterialIsMadeOnceFromItsShader)
{
    shader = CreateObject<Shader>();
    shader->AwakeAfterLoadThreaded();
    shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // Only "UI/Default" is registered. The first material finds this shader by that name, while
    // the ETC1 material below has no entry to find and ends up on the error shader.
    mapper->m_Shaders.Add(PPtr<Shader>(shader), "UI/Default");

    Material* material = UI::GetDefaultCanvasMaterial();
    ASSERT_NE(nullptr, material);
    defaultID = material->GetInstanceID();
    EXPECT_EQ(material, UI::GetDefaultCanvasMaterial());
    EXPECT_STREQ("Default UI Material", material->GetName());
    EXPECT_EQ(0x3D, material->GetHideFlags());
    EXPECT_EQ(shader, material->GetShader());

    Material* etc1 = UI::GetETC1SupportedCanvasMaterial();
    ASSERT_NE(nullptr, etc1);
    etc1ID = etc1->GetInstanceID();
    EXPECT_NE(material, etc1);
    EXPECT_EQ(etc1, UI::GetETC1SupportedCanvasMaterial());
    EXPECT_STREQ("ETC1 Supported UI Material", etc1->GetName());
    EXPECT_EQ(Shader::GetErrorShader(), etc1->GetShader());
}

// Releasing the batches waits for their pending geometry write.
TEST_F(CanvasDefaultMaterialsTest, ReleasingBatchesFinishesTheirPendingWrite)
{
    UI::CanvasBatchData data;
    const int handle = device->AllocateAsyncWriteHandle();
    data.writeHandle = handle;
    ASSERT_TRUE(device->IsAsyncWriteHandleLive(handle));
    UI::ReleaseCanvasBatchBuffers(data);
    EXPECT_FALSE(device->IsAsyncWriteHandleLive(handle));
    // The field is back at 0, so the batch data no longer names the finished write.
    EXPECT_EQ(0, data.writeHandle);
}
} // namespace canvas_default_materials_tests
