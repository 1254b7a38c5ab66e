/*
 * Tests how image filters are ordered in a list, how a camera's filter chains run, and how their
 * temporary textures are made. Filters are plain callbacks that note their arguments in a shared
 * list, which the fixture empties before each test. The chain test needs a camera render scope,
 * because without one the filters have no textures to run on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"

namespace image_filters_tests
{
struct Call
{
    Object* owner;
    RenderTexture* source;
    RenderTexture* destination;
};
// A filter callback is given only its owner and two textures, so the record it writes has to be
// global.
std::vector<Call> gCalls;

void Record(Object* owner, RenderTexture* source, RenderTexture* destination)
{
    gCalls.push_back(Call{owner, source, destination});
}
// Does nothing; its purpose is to have another address than Record, which makes a second, distinct
// filter for the same owner.
void Other(Object*, RenderTexture*, RenderTexture*) {}

class ImageFiltersTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        InitRenderBufferManager();
        GetGraphicsCaps().imageEffectLevel = 1;
        gCalls.clear();
    }
    void TearDown() override
    {
        // The pass context goes first, while the world set up by the base fixture still exists.
        ShaderPassContext::DestroyGlobal();
        CameraTest::TearDown();
    }
};

TEST_F(ImageFiltersTest, FiltersKeepTheOrderOfTheirOwnersComponents)
{
    GameObject* go = objects.Make("Effects");
    std::vector<Camera*> owners;
    for (int i = 0; i < 3; ++i)
    {
        Camera* camera = CreateObject<Camera>();
        camera->Reset();
        go->AddComponentInternal(camera);
        owners.push_back(camera);
    }
    // The index of the first camera is not assumed to be 0, since the game object may hold other
    // components in front; only the distance is checked.
    const int first = ImageFilters::GetComponentIndex(owners[0]);
    EXPECT_EQ(first + 2, ImageFilters::GetComponentIndex(owners[2]));
    EXPECT_EQ(-1, ImageFilters::GetComponentIndex(nullptr));
    Camera* loose = CreateObject<Camera>();
    // Without a game object the index is -1, lower than that of an attached component, which is
    // why this owner comes first in the list below.
    EXPECT_EQ(-1, ImageFilters::GetComponentIndex(loose));

    // Added out of order, with a second filter of the same owner after the
    // first and an owner without a game object in front.
    ImageFilterList list;
    ImageFilters::AddImageFilter(list, ImageFilter{owners[2], &Record, 0, 0});
    ImageFilters::AddImageFilter(list, ImageFilter{owners[0], &Record, 0, 0});
    ImageFilters::AddImageFilter(list, ImageFilter{owners[2], &Other, 0, 0});
    ImageFilters::AddImageFilter(list, ImageFilter{owners[1], &Record, 0, 0});
    ImageFilters::AddImageFilter(list, ImageFilter{loose, &Record, 0, 0});
    ASSERT_EQ(5u, list.size());
    const std::vector<Object*> order = {loose, owners[0], owners[1], owners[2], owners[2]};
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], list[i].owner) << i;
    EXPECT_EQ(&Other, list[4].callback);

    // Owner and callback must both match: the filter with Other has the same owner, stays, and
    // moves from index 4 to 3.
    ImageFilters::RemoveImageFilter(list, owners[2], &Record);
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ(&Other, list[3].callback);
    Object::Delete(loose);
}

TEST_F(ImageFiltersTest, CameraChainsRunOnTheStackTexturesAndReturnWhereRenderingGoesOn)
{
    // Without a stack being rendered there is nothing to run on.
    ImageFilterList filters = {ImageFilter{nullptr, &Record, 0, 1}};
    EXPECT_EQ(nullptr, RenderOpaqueImageFilters(ShaderPassContext::GetGlobal(), filters));
    EXPECT_TRUE(gCalls.empty());

    Camera* camera = MakeCamera("Main");
    RenderTexture* target = MakeTexture(32, 16);
    camera->SetTargetTexture(target);
    {
        // The scope supplies the texture stack, and it has to end before the temporaries are
        // counted at the bottom.
        SingleCameraRenderScope scope(camera);
        LogCapture log;
        EXPECT_EQ(target, RenderOpaqueImageFilters(ShaderPassContext::GetGlobal(), filters));
        ASSERT_EQ(1u, gCalls.size());
        // Source and destination are the same stack texture: the filter
        // writes a temporary.
        EXPECT_EQ(target, gCalls[0].source);
        ASSERT_NE(nullptr, gCalls[0].destination);
        EXPECT_NE(target, gCalls[0].destination);
        EXPECT_EQ(32, gCalls[0].destination->GetWidth());
        // No copy shader in this world: the copy back reports it.
        EXPECT_EQ(1, log.CountMessages("Unable to use Blit. Shader is not yet initialized!", kLogTypeError));

        // Cleared so that the single call counted next belongs to the final chain.
        gCalls.clear();
        EXPECT_EQ(target, RenderFinalImageFilters(ShaderPassContext::GetGlobal(), filters));
        EXPECT_EQ(1u, gCalls.size());
    }
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

TEST_F(ImageFiltersTest, ImageEffectTemporariesAreNamedUprightPoolTextures)
{
    RenderTexture* source = MakeTexture(20, 10, 0, 4);
    const RenderTextureDesc desc = source->GetRenderTextureDesc();
    RenderTexture* temporary = GetImageEffectTemporary(&desc, false);
    ASSERT_NE(nullptr, temporary);
    EXPECT_STREQ("ImageEffects Temp", temporary->GetName());
    EXPECT_EQ(20, temporary->GetWidth());
    // The temporary has one sample even though the texture it is described by was made with 4 as
    // its last argument.
    EXPECT_EQ(1, temporary->GetAntiAliasing());
    // A positive texel height is what marks the texture as not flipped vertically.
    EXPECT_GT(temporary->GetTexelSize().y, 0.0f);
    GetRenderBufferManager().ReleaseTempBuffer(temporary);
    // Screen-sized without a descriptor: no current camera, no texture.
    EXPECT_EQ(nullptr, GetImageEffectTemporary(nullptr, false));
}
} // namespace image_filters_tests
