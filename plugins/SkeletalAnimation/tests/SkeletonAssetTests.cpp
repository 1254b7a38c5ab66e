// The atlas and skeleton data assets: the skeleton file is read once (JSON or
// binary by the asset's name), the mix table is filled from the settings,
// and missing or damaged files are logged, never cached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Misc/TextAsset.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "plugins/SkeletalAnimation/SkeletonDataAsset.h"
#include "plugins/SkeletalAnimation/tests/SkeletonBinaryEncoder.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace skeleton_asset_tests
{
using namespace skeletal_test_support;

// Two clips and a box: no region needs an atlas.
const char* const kSkeleton = R"({"bones": [{"name": "root", "length": 100}],
"slots": [{"name": "s", "bone": "root", "attachment": "box"}],
"skins": {"default": {"s": {"box": {"type": "boundingbox", "vertexCount": 1, "vertices": [1, 2]}}}},
"animations": {"walk": {"bones": {"root": {"rotate": [{"time": 1, "angle": 5}]}}},
               "run": {}, "jump": {}}})";

// Tests work on the assets directly, without a skeleton component or engine materials. Text and
// Asset build the input, and the results are read from the returned data and the captured log.
class SkeletonAssetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("skeletalanimation_tests")); }
    void SetUp() override { m_World.Start(); }
    void TearDown() override
    {
        // The fixture owns the native text assets it created. They are deleted while the script
        // world still runs, because each had a managed wrapper made for it.
        for (::TextAsset* text : m_Texts)
            ::Object::Delete(text);
        m_World.Stop();
    }

    DazazEngine::TextAsset* Text(const char* name, const std::string& bytes)
    {
        ::TextAsset* text = CreateObject<::TextAsset>();
        // The name matters: the data asset chooses the JSON or the binary reader by it.
        text->SetName(name);
        // Built from pointer and size, so binary files with zero bytes arrive whole.
        text->SetScriptTextDefault(core::string(bytes.data(), bytes.size()));
        m_Texts.push_back(text);
        return static_cast<DazazEngine::TextAsset*>(GetScriptingWrapper(text));
    }

    SkeletonDataAsset* Asset(DazazEngine::TextAsset* file)
    {
        // The scale is set to 1 so that values from the file are kept as written; a new asset
        // starts at 0.01. The file may be null, for the test of an asset without one.
        SkeletonDataAsset* asset = Keep(ro2ded::New<SkeletonDataAsset>());
        asset->skeletonFile = file;
        asset->scale = 1.0f;
        return asset;
    }

    static System::ArrayOf<System::String*>* Names(std::initializer_list<const char*> names)
    {
        // Builds a managed string array in the given order; a null name stays a null entry.
        auto* array = System::ArrayOf<System::String*>::New(static_cast<int32_t>(names.size()));
        int32_t i = 0;
        for (const char* name : names)
            array->Data()[i++] = name == nullptr ? nullptr : S(name);
        return array;
    }

    ScriptWorld m_World;
    std::vector<::TextAsset*> m_Texts;
};

TEST_F(SkeletonAssetTest, ReadsTheFileOnceAndFillsTheMixTable)
{
    // The three settings arrays run in parallel: index 0 mixes walk to run in 0.5 s, index 2 run
    // to walk in 0.25 s. Each direction is its own entry.
    SkeletonDataAsset* asset = Asset(Text("hero", kSkeleton));
    EXPECT_EQ(0.01f, ro2ded::New<SkeletonDataAsset>()->scale);
    asset->defaultMix = 0.2f;
    asset->fromAnimation = Names({"walk", "", "run"});
    asset->toAnimation = Names({"run", "walk", "walk"});
    asset->duration = System::ArrayOf<float>::New(3);
    asset->duration->Data()[0] = 0.5f;
    asset->duration->Data()[1] = 9.0f;
    asset->duration->Data()[2] = 0.25f;

    // Filling in the settings reads nothing; loading waits for the first request.
    EXPECT_FALSE(asset->get_IsLoaded());
    SkeletonData* data = asset->GetSkeletonData(false);
    ASSERT_NE(nullptr, data);
    // The same object comes back, so the second request did not read the file again.
    EXPECT_EQ(data, asset->GetSkeletonData(false));
    EXPECT_TRUE(asset->get_IsLoaded());
    // The clip's duration is the time of its last key, the rotate key at 1.
    EXPECT_EQ(1.0f, data->FindAnimation(S("walk"))->duration);

    AnimationMixTable* mixes = asset->GetAnimationStateData();
    ASSERT_NE(nullptr, mixes);
    SkeletonClip* walk = data->FindAnimation(S("walk"));
    SkeletonClip* run = data->FindAnimation(S("run"));
    SkeletonClip* jump = data->FindAnimation(S("jump"));
    EXPECT_EQ(0.5f, mixes->GetMix(walk, run));
    EXPECT_EQ(0.25f, mixes->GetMix(run, walk));
    // No entry names jump to walk, so the pair falls back to defaultMix.
    EXPECT_EQ(0.2f, mixes->GetMix(jump, walk));

    // Cleared, the next request reads the file again.
    asset->Clear();
    EXPECT_FALSE(asset->get_IsLoaded());
    // A different object shows that the data was built anew and not handed out from before.
    EXPECT_NE(data, asset->GetSkeletonData(false));
}

TEST_F(SkeletonAssetTest, TheBinaryMarkerMatchesInAnyCase)
{
    const std::vector<uint8_t> binary = FullSkeletonBinary();
    // The full skeleton names regions; without atlases they are missing, so
    // its read fails, which shows it was read as binary (the JSON reader
    // would call the text an invalid document).
    SkeletonDataAsset* asset = Asset(Text("Hero.SKEL.bytes", std::string(binary.begin(), binary.end())));
    LogCapture log;
    EXPECT_EQ(nullptr, asset->GetSkeletonData(false));
    // "body" is the first attachment of the default skin and has a null path, so the region is
    // looked up under the entry's own name. To get there the reader had to go through the header,
    // bones, slots and constraints correctly.
    EXPECT_EQ(1, log.CountMessages("Region not found in atlas: body", kLogTypeError));
    EXPECT_EQ(0, log.CountMessages("Invalid skeleton file", kLogTypeError));
}

TEST_F(SkeletonAssetTest, MissingAndDamagedFilesAreLoggedAndNotCached)
{
    SkeletonDataAsset* missing = Asset(nullptr);
    {
        LogCapture log;
        EXPECT_EQ(nullptr, missing->GetSkeletonData(false));
        EXPECT_EQ(1, log.CountMessages("Skeleton file not set for skeleton data asset", kLogTypeError));
        // Without skeleton data there are no clips to mix, so the mix table is null too.
        EXPECT_EQ(nullptr, missing->GetAnimationStateData());
    }
    // Valid JSON, but bone "a" names a parent that is not defined, so the failure comes from the
    // skeleton reader and not from parsing.
    SkeletonDataAsset* damaged = Asset(Text("broken", "{\"bones\": [{\"name\": \"a\", \"parent\": \"b\"}]}"));
    {
        LogCapture log;
        // The argument true keeps the failure silent. The second call logs it, which also shows
        // that the failed read was tried again and not remembered.
        EXPECT_EQ(nullptr, damaged->GetSkeletonData(true));
        EXPECT_TRUE(log.messages.empty());
        EXPECT_EQ(nullptr, damaged->GetSkeletonData(false));
        EXPECT_EQ(1, log.CountMessages("Parent bone not found: b", kLogTypeError));
        EXPECT_FALSE(damaged->get_IsLoaded());
    }
}

// A value the skeleton cannot hold inside an animation is logged with the
// file, the animation and the key.
TEST_F(SkeletonAssetTest, AWrappedFailureIsLoggedWithItsCause)
{
    SkeletonDataAsset* damaged =
        Asset(Text("keeper", R"({"bones": [{"name": "b"}], "animations": {"walk": {"bones": {"b": {"rotate": [)"
                             R"({"time": -2, "angle": 0}]}}}}})"));
    damaged->set_name(S("keeper"));
    LogCapture log;
    EXPECT_EQ(nullptr, damaged->GetSkeletonData(false));
    // The whole failure is one log entry, outermost context first: the data asset, then the
    // animation, then the key that caused it.
    EXPECT_EQ(1, log.CountMessages("Error reading skeleton file for skeleton data asset: keeper\n"
                                   "Error reading animation: walk\n"
                                   "animation \"walk\": \"time\" is -2, not a key time (key times are not negative)",
                                   kLogTypeError));
}

TEST_F(SkeletonAssetTest, ABadMixEntryRaisesAndLeavesNothingCached)
{
    SkeletonDataAsset* asset = Asset(Text("hero", kSkeleton));
    asset->fromAnimation = Names({"walk"});
    // The skeleton has no clip "fly", so the file itself reads well and the failure comes only
    // when the mix table is filled.
    asset->toAnimation = Names({"fly"});
    asset->duration = System::ArrayOf<float>::New(1);
    ExpectManagedRaise<System::ArgumentException>([&] { asset->GetSkeletonData(false); });
    // Skeleton data kept from the failed load would make the next request return it with no mix
    // table beside it.
    EXPECT_FALSE(asset->get_IsLoaded());
    EXPECT_EQ(nullptr, asset->stateData);
    // Mended settings load on the next request.
    asset->toAnimation = Names({"run"});
    // The same asset is used again without Clear, so a raised load must leave it as if it had
    // never been asked.
    EXPECT_NE(nullptr, asset->GetSkeletonData(false));
    EXPECT_NE(nullptr, asset->GetAnimationStateData());
}

TEST_F(SkeletonAssetTest, AtlasAssetsWithoutTextOrMaterialsGiveNoAtlas)
{
    AtlasAsset* noText = Keep(ro2ded::New<AtlasAsset>());
    // Has a text but an empty materials array, while noText has neither.
    AtlasAsset* noMaterials = Keep(ro2ded::New<AtlasAsset>());
    noMaterials->atlasFile = Text("atlas", "p.png\nf: RGB888\nf: Nearest,Nearest\nr: none\n");
    noMaterials->materials = System::ArrayOf<DazazEngine::Material*>::New(0);
    LogCapture log;
    EXPECT_EQ(nullptr, noText->GetAtlas());
    EXPECT_EQ(nullptr, noMaterials->GetAtlas());
    EXPECT_FALSE(noMaterials->get_IsLoaded());
    EXPECT_EQ(1, log.CountMessages("Atlas file not set for atlas asset", kLogTypeError));
    // Counted once although both assets lack materials: the text is checked first, and its absence
    // ends the request.
    EXPECT_EQ(1, log.CountMessages("Materials not set for atlas asset", kLogTypeError));

    // The skeleton asset skips atlases that give none.
    SkeletonDataAsset* asset = Asset(Text("hero", kSkeleton));
    // Entry 1 stays null, so the list holds both an asset that gives no atlas and no asset at all.
    // The result has length 0, with no null left in it.
    asset->atlasAssets = System::ArrayOf<AtlasAsset*>::New(2);
    asset->atlasAssets->Data()[0] = noText;
    EXPECT_EQ(0, asset->GetAtlasArray()->get_Length());
}
} // namespace skeleton_asset_tests
