#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Terrain/tests/TerrainSceneSupport.h"
#include "Runtime/core/object/tests/ObjectTestSupport.h"

namespace detail_atlas_tests
{
// A loader whose threaded lookup finds the live objects, as the engine's
// does, and records what was asked of it.
class LiveObjectsManager : public RecordingPersistentManager
{
public:
    Object* ReadObjectThreaded(InstanceID id) override
    {
        threadedReads.push_back(id);
        return FindObjectFromInstanceID(id, kFindObjectDontLoad);
    }
};

// Two grass layers with 4 x 4 textures.
class DetailAtlasTest : public TerrainSceneTest
{
protected:
    void SetUp() override
    {
        TerrainSceneTest::SetUp();
        installed.emplace(&manager);
        data = MakeData(1);
        DetailDatabase& details = data->GetDetailDatabase();
        details.GetDetailPrototypes().resize_initialized(2);
        for (int i = 0; i < 2; ++i)
        {
            textures[i] = MakeTexture();
            details.GetDetailPrototypes()[size_t(i)].prototypeTexture = PPtr<Texture2D>(textures[i]);
            details.GetDetailPrototypes()[size_t(i)].renderMode = 0;
        }
    }
    void TearDown() override
    {
        data->GetDetailDatabase().DestroyAtlasTexture();
        installed.reset();
        TerrainSceneTest::TearDown();
    }
    Texture2D* MakeTexture()
    {
        Texture2D* texture = CreateObject<Texture2D>();
        made.push_back(texture);
        texture->Reset();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
        return texture;
    }
    // A refreshed atlas clamps, the flag is clear and the two layers'
    // coordinates lie in parts of the atlas apart.
    void ExpectRefreshed(const Texture2D& atlas)
    {
        DetailDatabase& details = data->GetDetailDatabase();
        EXPECT_EQ(1, atlas.GetSettings().wrapMode);
        EXPECT_FALSE(details.IsPrototypesDirty());
        const dynamic_array<Vector2f>& a = details.GetDetailPrototypes()[0].uvs;
        const dynamic_array<Vector2f>& b = details.GetDetailPrototypes()[1].uvs;
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        EXPECT_NE(a[2], b[2]);
    }
    static bool Inside(const Vector2f& uv, const Rectf& rect)
    {
        return uv.x >= rect.x - 1e-6f && uv.x <= rect.x + rect.width + 1e-6f && uv.y >= rect.y - 1e-6f &&
               uv.y <= rect.y + rect.height + 1e-6f;
    }

    LiveObjectsManager manager;
    std::optional<ScopedPersistentManager> installed;
    TerrainData* data = nullptr;
    Texture2D* textures[2] = {};
};

TEST_F(DetailAtlasTest, WithoutAPreloadListTheFirstRefreshMakesTheAtlas)
{
    DetailDatabase& details = data->GetDetailDatabase();
    details.BuildAtlasFromPreloadList();
    EXPECT_EQ(nullptr, details.GetAtlasTexture());
    details.RefreshPrototypes();
    Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(61, atlas->GetHideFlags());
    ExpectRefreshed(*atlas);
    // A later refresh repacks into the same texture.
    details.SetPrototypesDirty();
    details.RefreshPrototypes();
    EXPECT_EQ(atlas, details.GetAtlasTexture());
}

TEST_F(DetailAtlasTest, OnlyACompletePreloadListIsPackedOnTheLoadingThread)
{
    DetailDatabase& details = data->GetDetailDatabase();
    details.GetPreloadTextureAtlasData().push_back(PPtr<Texture2D>(textures[0]));
    details.GetPreloadTextureAtlasData().push_back(PPtr<Texture2D>::FromInstanceID(InstanceID(987654)));
    details.BuildAtlasFromPreloadList();
    EXPECT_EQ(nullptr, details.GetAtlasTexture());
    details.RefreshPrototypes();
    EXPECT_NE(nullptr, details.GetAtlasTexture());

    details.DestroyAtlasTexture();
    details.GetPreloadTextureAtlasData()[1] = PPtr<Texture2D>(textures[1]);
    details.BuildAtlasFromPreloadList();
    Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(nullptr, atlas);
    details.RefreshPrototypes();
    EXPECT_EQ(atlas, details.GetAtlasTexture());
    EXPECT_EQ(1, atlas->GetSettings().wrapMode);
    // The layers' coordinates were moved into the preloaded rectangles,
    // which share the atlas: each spans less than all of it.
    for (const DetailPrototype& layer : details.GetDetailPrototypes())
    {
        ASSERT_FALSE(layer.uvs.empty());
        float low = 1, high = 0;
        for (const Vector2f& uv : layer.uvs)
        {
            EXPECT_TRUE(Inside(uv, Rectf(0, 0, 1, 1)));
            low = std::min(low, uv.x);
            high = std::max(high, uv.x);
        }
        EXPECT_LT(high - low, 0.99f);
    }
}

// The terrain data's loading-thread step takes the preloaded textures through
// the loader's own lookup, never loading through a reference, and makes the
// atlas outside the instance-id map; its awake on the main thread enters the
// atlas there and moves the layers into the preloaded rectangles.
TEST_F(DetailAtlasTest, TheLoadingThreadAtlasIsEnteredInTheMapOnTheMainThread)
{
    DetailDatabase& details = data->GetDetailDatabase();
    for (Texture2D* texture : textures)
        details.GetPreloadTextureAtlasData().push_back(PPtr<Texture2D>(texture));
    data->AwakeAfterLoadThreaded();
    Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(kInstanceIDNone, atlas->GetInstanceID());
    EXPECT_EQ(61, atlas->GetHideFlags());
    EXPECT_TRUE(manager.loads.empty());
    EXPECT_EQ((std::vector<InstanceID>{textures[0]->GetInstanceID(), textures[1]->GetInstanceID()}),
              manager.threadedReads);

    data->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(atlas, details.GetAtlasTexture());
    ASSERT_NE(kInstanceIDNone, atlas->GetInstanceID());
    EXPECT_EQ(atlas, FindObjectFromInstanceID(atlas->GetInstanceID()));
    ExpectRefreshed(*atlas);
    EXPECT_TRUE(manager.loads.empty());
}

// A layer drawn from a texture keeps no normals from a mesh it was drawn
// with before: its quads would be lit with them.
TEST_F(DetailAtlasTest, TextureLayersKeepNoNormalsOfAnEarlierMesh)
{
    DetailDatabase& details = data->GetDetailDatabase();
    details.GetDetailPrototypes()[0].normals.resize_initialized(4, Vector3f(1, 0, 0));
    details.RefreshPrototypes();
    EXPECT_EQ(4u, details.GetDetailPrototypes()[0].vertices.size());
    EXPECT_TRUE(details.GetDetailPrototypes()[0].normals.empty());
}

TEST_F(DetailAtlasTest, TheAtlasIsSRGBWhenAnyLayerTextureIs)
{
    DetailDatabase& details = data->GetDetailDatabase();
    for (int stored : {0, 1})
    {
        textures[1]->SetStoredColorSpaceNoApply(stored);
        details.SetPrototypesDirty();
        details.RefreshPrototypes();
        ASSERT_NE(nullptr, details.GetAtlasTexture());
        EXPECT_EQ(stored, details.GetAtlasTexture()->GetStoredColorSpace());
    }
}
} // namespace detail_atlas_tests
