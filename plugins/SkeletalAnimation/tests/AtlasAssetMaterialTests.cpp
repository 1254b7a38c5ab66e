// The atlas asset with real materials: each page takes the material whose
// main texture bears the page image's name, sizeless pages take the
// texture's size, regions are flipped for the engine's texture origin, and
// one region becomes a quad mesh.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "plugins/SkeletalAnimation/AtlasAsset.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletonDataAsset.h"
#include "plugins/SkeletalAnimation/tests/SkeletalMaterialTest.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace atlas_asset_material_tests
{
using namespace skeletal_test_support;

// Adds text assets to the material fixture: it makes them as native objects and owns them until
// the test ends.
class AtlasAssetMaterialTest : public SkeletalMaterialTest
{
protected:
    void TearDown() override
    {
        // The native texts are deleted here, before the base takes down its own setup, because the
        // wrappers handed to the tests do not own them.
        for (::TextAsset* text : m_Texts)
            ::Object::Delete(text);
        SkeletalMaterialTest::TearDown();
    }

    DazazEngine::TextAsset* Text(const char* text)
    {
        ::TextAsset* asset = CreateObject<::TextAsset>();
        // Both text and name are set on the native object; the tests get just its managed wrapper,
        // as a script would.
        asset->SetName("atlas");
        asset->SetScriptTextDefault(core::string(text));
        m_Texts.push_back(asset);
        return static_cast<DazazEngine::TextAsset*>(GetScriptingWrapper(asset));
    }

    std::vector<::TextAsset*> m_Texts;
};

// The "Hero" page has no size line and must take its size from the texture; "other.png" gives 50
// by 50. "head" is stored rotated, so its 10 by 20 rectangle covers 20 across and 10 down on the
// page.
const char* const kAtlas = "\nHero.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                           "head\n rotate: true\n xy: 0, 0\n size: 10, 20\n orig: 10, 20\n offset: 0, 0\n index: -1\n"
                           "\nother.png\nsize: 50,50\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                           "arm\n rotate: false\n xy: 5, 5\n size: 10, 10\n orig: 10, 10\n offset: 0, 0\n index: -1\n";

TEST_F(AtlasAssetMaterialTest, PagesFindTheirMaterialsAndRegionsBecomeQuads)
{
    auto* materials = System::ArrayOf<DazazEngine::Material*>::New(3);
    // The lower-case "hero" stands before "Hero", so a match that ignored case would take slot 0
    // and fail the check on the page's material.
    materials->Data()[0] = MaterialWithTexture("hero", 100);
    materials->Data()[1] = MaterialWithTexture("Hero", 100);
    materials->Data()[2] = MaterialWithTexture("other", 64);
    // The last argument is false, so nothing is read yet: get_IsLoaded is false until the first
    // GetAtlas.
    AtlasAsset* asset = Keep(AtlasAsset::CreateRuntimeInstance(Text(kAtlas), materials, false));
    EXPECT_FALSE(asset->get_IsLoaded());
    Atlas* atlas = asset->GetAtlas();
    ASSERT_NE(nullptr, atlas);
    // A second call gives back the same object, so the text is not parsed again.
    EXPECT_EQ(atlas, asset->GetAtlas());

    // Names compare exactly: Hero.png takes the texture named Hero, and its
    // missing size comes from that texture; a given size stays.
    AtlasPage* hero = atlas->pages->get_Item(0);
    EXPECT_EQ(materials->Data()[1], hero->renderObject);
    EXPECT_EQ(100, hero->width);
    AtlasPage* other = atlas->pages->get_Item(1);
    EXPECT_EQ(materials->Data()[2], other->renderObject);
    // The texture is 64 wide, so 50 can have come from nowhere but the page's own size line.
    EXPECT_EQ(50, other->width);
    // The regions are flipped for the bottom-left texture origin.
    AtlasRegion* head = atlas->FindRegion(S("head"));
    // Rotated, "head" runs from 0 to 20 across and from 0 to 10 down a 100 by 100 page, which
    // gives u 0 to 0.2 and v 0 to 0.1. The flip takes 1 - v, so vStart is 1.0 and vEnd is 0.9.
    EXPECT_FLOAT_EQ(1.0f, head->vStart);
    EXPECT_FLOAT_EQ(0.9f, head->vEnd);
    EXPECT_FLOAT_EQ(0.2f, head->uEnd);

    DazazEngine::Material* material = nullptr;
    // The material variable is passed in as null and comes back as the one of the region's page,
    // which is checked below.
    DazazEngine::Mesh* mesh = asset->GenerateMesh(S("head"), nullptr, material, 0.5f);
    ASSERT_NE(nullptr, mesh);
    // The mesh is a new engine object that belongs to the caller, so it is listed for clean-up at
    // the end of the test.
    m_Made.push_back(mesh);
    EXPECT_EQ(materials->Data()[1], material);
    System::ArrayOf<DazazEngine::Vector2>* uvs = mesh->MeshGetUVs();
    ASSERT_EQ(4, uvs->get_Length());
    // Rotated: (uEnd, vEnd) on vertex 0, (uStart, vStart) on vertex 2.
    EXPECT_FLOAT_EQ(head->uEnd, uvs->Data()[0].x);
    EXPECT_FLOAT_EQ(head->vEnd, uvs->Data()[0].y);
    EXPECT_FLOAT_EQ(head->uStart, uvs->Data()[2].x);
    EXPECT_FLOAT_EQ(head->vStart, uvs->Data()[2].y);
    // The quad is centred on the origin: a width of 10 at scale 0.5 is 5, half of which lies to
    // the left, at -2.5. The width is that of the unrotated region.
    EXPECT_FLOAT_EQ(-2.5f, mesh->MeshGetVertices()->Data()[0].x);
    // Two triangles of three indices each make up the quad.
    EXPECT_EQ(6, mesh->MeshGetTriangles()->get_Length());
    // An unknown region name gives null instead of an empty mesh.
    EXPECT_EQ(nullptr, asset->GenerateMesh(S("none"), nullptr, material, 1.0f));

    asset->Clear();
    // Clear drops the cached atlas, so this call parses the text again and returns another object.
    EXPECT_NE(atlas, asset->GetAtlas());
}

// A region whose rectangle leaves its page is dropped with a line naming the
// file, the region and the rectangle; one on the page's edge stays.
TEST_F(AtlasAssetMaterialTest, RegionsOutsideTheirPagesAreDroppedNamingFileRegionAndRectangle)
{
    struct Case
    {
        const char* rotate;
        const char* xy;
        const char* size;
        const char* line; // empty when the region stays
    };
    // The page is 50 by 50. 40 + 10 = 50 just touches the edge and stays, and a width of -5 from x
    // 10 spans 5 to 10, also inside. 45 + 10 = 55 leaves the page, as does x -1. The two extreme
    // widths sit at the limits of a 32-bit int, where adding or negating could wrap round. The
    // rotated region takes its height across the page: 40 + 20 = 60 is outside, though 40 + 5 = 45
    // would have fitted.
    const Case cases[] = {
        {"false", "40, 40", "10, 10", ""},
        {"false", "10, 10", "-5, 5", ""},
        {"false", "45, 45", "10, 10",
         "(x 45, y 45, width 10, height 10) lies outside its page \"other.png\" (50 x 50)"},
        {"false", "-1, 0", "5, 5", "(x -1, y 0, width 5, height 5)"},
        {"false", "0, 0", "2147483647, 1", "(x 0, y 0, width 2147483647, height 1)"},
        {"false", "0, 0", "-2147483648, 1", "(x 0, y 0, width -2147483648, height 1)"},
        {"true", "40, 0", "5, 20", "(x 40, y 0, width 5, height 20)"},
    };
    for (const Case& c : cases)
    {
        // The same one-region atlas for each case, with just the rotation, position and size put
        // in. The page gives its own size, so the 64-pixel texture does not enter into the bounds.
        const std::string text = std::string("\nother.png\nsize: 50,50\nformat: RGBA8888\nfilter: Linear,Linear\n"
                                             "repeat: none\narm\n rotate: ") +
                                 c.rotate + "\n xy: " + c.xy + "\n size: " + c.size +
                                 "\n orig: 10, 10\n offset: 0, 0\n index: -1\n";
        auto* materials = System::ArrayOf<DazazEngine::Material*>::New(1);
        materials->Data()[0] = MaterialWithTexture("other", 64);
        AtlasAsset* asset = Keep(AtlasAsset::CreateRuntimeInstance(Text(text.c_str()), materials, false));
        // Set before the atlas is read, because the logged line names the asset.
        asset->set_name(S("keeper_Atlas"));
        LogCapture log;
        Atlas* atlas = asset->GetAtlas();
        ASSERT_NE(nullptr, atlas) << c.size;
        const bool dropped = c.line[0] != '\0';
        EXPECT_EQ(dropped, atlas->FindRegion(S("arm")) == nullptr) << c.xy << " " << c.size;
        // Some cases give the line just up to the rectangle, and the count goes by that part. For
        // a region that stays, the shared start of the message is searched for, so a drop with
        // other numbers would be noticed too.
        EXPECT_EQ(
            dropped ? 1 : 0,
            log.CountMessages(std::string("Atlas keeper_Atlas: region \"arm\" is dropped: its rectangle ") + c.line,
                              kLogTypeError))
            << c.xy << " " << c.size;
    }
}

TEST_F(AtlasAssetMaterialTest, AMissingMaterialIsLoggedAndThePageKeepsNone)
{
    auto* materials = System::ArrayOf<DazazEngine::Material*>::New(1);
    // Neither page matches this material, since "hero" differs from "Hero" in case. The atlas is
    // still built; its pages simply have no material.
    materials->Data()[0] = MaterialWithTexture("hero", 100);
    AtlasAsset* asset = Keep(AtlasAsset::CreateRuntimeInstance(Text(kAtlas), materials, false));
    LogCapture log;
    Atlas* atlas = asset->GetAtlas();
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(nullptr, atlas->pages->get_Item(0)->renderObject);
    EXPECT_EQ(1, log.CountMessages("Material with texture name \"Hero\" not found", kLogTypeError));
}

// An empty slot in the material list fails the read: GetAtlas logs it,
// returns null and caches nothing, so once the slot is filled the next call
// builds the atlas with every page's material.
TEST_F(AtlasAssetMaterialTest, AnEmptyMaterialSlotFailsTheReadUntilItIsFilled)
{
    // A new managed array starts out with null elements, so slot 0 is the empty one.
    auto* materials = System::ArrayOf<DazazEngine::Material*>::New(2);
    materials->Data()[1] = MaterialWithTexture("other", 50);
    AtlasAsset* asset = Keep(AtlasAsset::CreateRuntimeInstance(Text(kAtlas), materials, false));
    {
        // Captured in a block of its own, so the count covers the failed read and not the good one
        // that follows.
        LogCapture log;
        EXPECT_EQ(nullptr, asset->GetAtlas());
        EXPECT_FALSE(asset->get_IsLoaded());
        EXPECT_EQ(1, log.CountMessages("Error reading atlas file for atlas asset: ", kLogTypeError));
    }
    // The asset refers to this same array, so filling the slot here is enough and the asset need
    // not be told. The failed read must have left nothing cached, or this call would return null
    // again.
    materials->Data()[0] = MaterialWithTexture("Hero", 100);
    Atlas* atlas = asset->GetAtlas();
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(materials->Data()[0], atlas->pages->get_Item(0)->renderObject);
    EXPECT_EQ(materials->Data()[1], atlas->pages->get_Item(1)->renderObject);
}

// The skeleton data asset reaches its atlases through the overridable
// GetAtlas and Clear.
struct CountingAtlasAsset : AtlasAsset
{
    // These two count the calls that arrive through the virtual slots, which is how the test sees
    // whether callers go through the overrides.
    int32_t reads = 0;
    int32_t clears = 0;
    Atlas* CountedGetAtlas()
    {
        ++reads;
        // The Base form runs the parent's code directly. Calling GetAtlas here would go through
        // the slot, land in this override again and recurse without end.
        return BaseGetAtlas();
    }
    void CountedClear()
    {
        ++clears;
        // Also the Base form, for the same reason, so the atlas is really dropped and get_IsLoaded
        // turns false.
        BaseClear();
    }
    static void DefineClass(ro2ded::ClassBuilder<CountingAtlasAsset>& c)
    {
        // Naming AtlasAsset as the parent lets the object stand in an AtlasAsset array, and the
        // two overrides replace the parent's slots for calls made through that type.
        c.Name("SkeletalTests.dll", "", "CountingAtlasAsset")
            .Parent<AtlasAsset>()
            .Override(AtlasAsset::GetAtlasSlot, &CountingAtlasAsset::CountedGetAtlas)
            .Override(AtlasAsset::ClearSlot, &CountingAtlasAsset::CountedClear);
    }
};

TEST_F(AtlasAssetMaterialTest, ASubclassOverridesGetAtlasAndClearForTheirCallers)
{
    auto* materials = System::ArrayOf<DazazEngine::Material*>::New(2);
    materials->Data()[0] = MaterialWithTexture("Hero", 100);
    materials->Data()[1] = MaterialWithTexture("other", 50);
    // Made with CreateInstance, since CreateRuntimeInstance would give a plain AtlasAsset. The
    // text and the materials are therefore set by hand below.
    auto* asset = Keep(DazazEngine::ScriptableObject::CreateInstance<CountingAtlasAsset>());
    asset->atlasFile = Text(kAtlas);
    asset->materials = materials;
    auto* data = Keep(DazazEngine::ScriptableObject::CreateInstance<SkeletonDataAsset>());
    data->atlasAssets = System::ArrayOf<AtlasAsset*>::New(1);
    data->atlasAssets->Data()[0] = asset;
    // The data asset knows the element just as an AtlasAsset, so one counted read proves that it
    // calls through the slot.
    System::ArrayOf<Atlas*>* atlases = data->GetAtlasArray();
    ASSERT_EQ(1, atlases->get_Length());
    EXPECT_NE(nullptr, atlases->Data()[0]);
    EXPECT_EQ(1, asset->reads);
    // Reset belongs to the parent class and has to reach the overridden Clear, exactly once.
    asset->Reset();
    EXPECT_EQ(1, asset->clears);
    EXPECT_FALSE(asset->get_IsLoaded());
}

TEST_F(AtlasAssetMaterialTest, TexturesMakeMaterialsMatchedIgnoringCase)
{
    auto* textures = System::ArrayOf<DazazEngine::Texture2D*>::New(2);
    // The names differ from the page names in case alone, "HERO" against "Hero" and "Other"
    // against "other". The material list of the first test matches exactly; this way of making an
    // atlas asset does not.
    textures->Data()[0] = ro2ded::New<DazazEngine::Texture2D>(100, 100);
    textures->Data()[0]->set_name(S("HERO"));
    textures->Data()[1] = ro2ded::New<DazazEngine::Texture2D>(50, 50);
    textures->Data()[1]->set_name(S("Other"));
    m_Made.push_back(textures->Data()[0]);
    m_Made.push_back(textures->Data()[1]);
    AtlasAsset* asset =
        Keep(AtlasAsset::CreateRuntimeInstanceFromTextures(Text(kAtlas), textures, PageShader(), false));
    ASSERT_EQ(2, asset->materials->get_Length());
    // The call made these materials itself, so the test has to list them for clean-up along with
    // its textures.
    for (DazazEngine::Material* material : *asset->materials)
        m_Made.push_back(material);
    EXPECT_EQ(textures->Data()[1], asset->materials->Data()[1]->MaterialGetMainTexture());
    // With no textures there is nothing to make materials from, and the call raises instead of
    // returning an asset without any.
    ExpectManagedRaise<System::ArgumentException>(
        [&]
        {
            AtlasAsset::CreateRuntimeInstanceFromTextures(
                Text(kAtlas), System::ArrayOf<DazazEngine::Texture2D*>::New(0), PageShader(), false);
        });
    // An empty slot in the texture array is a null reference, not skipped.
    auto* withGap = System::ArrayOf<DazazEngine::Texture2D*>::New(3);
    // Slot 0 is left null while the other two would match both pages, so the gap alone can cause
    // the raise.
    withGap->Data()[1] = textures->Data()[0];
    withGap->Data()[2] = textures->Data()[1];
    ExpectManagedRaise<System::NullReferenceException>(
        [&] { AtlasAsset::CreateRuntimeInstanceFromTextures(Text(kAtlas), withGap, PageShader(), false); });
}

// The skeleton the stored-file tests write: a region on the atlas's "Hero"
// page, a second attachment on "other", a 2-second and a 0.5-second clip.
const char* const kStoredSkeleton = R"({"skeleton": {"hash": "x", "version": "1"},
    "bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "head"}],
    "skins": {"default": {"s": {"head": {"width": 10, "height": 20}, "arm": {"path": "arm"}}}},
    "animations": {"walk": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 9}]}}},
                   "idle": {"slots": {"s": {"attachment": [{"time": 0.5, "name": "arm"}]}}}}})";

// The skeleton and atlas texts come from a stored file through the persistent
// manager; the assets built over them give setup data with its clips and mix
// table, and the attachments' texture coordinates are the atlas regions'.
TEST_F(AtlasAssetMaterialTest, StoredTextsLoadIntoSkeletonDataWithClipsMixesAndRegions)
{
    // Has to exist before the file is written and loaded, and is taken down again at the end of
    // the test.
    CreatePathNamePersistentManager();
    TempFolder folder("skeletal-assets");
    const std::string path = folder.path() + "/level0";
    const char* skeleton = kStoredSkeleton;
    {
        ::TextAsset* json = CreateObject<::TextAsset>();
        json->SetName("hero");
        json->SetScriptTextDefault(core::string(skeleton));
        ::TextAsset* atlasText = CreateObject<::TextAsset>();
        atlasText->SetName("hero.atlas");
        atlasText->SetScriptTextDefault(core::string(kAtlas));
        // The numbers are the objects' ids inside the file. The two source texts are deleted right
        // after the write, so whatever is read below has come from the file.
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), {{1, json}, {2, atlasText}}));
        ::Object::Delete(json);
        ::Object::Delete(atlasText);
    }
    // The same ids as in the write. The results come back in this order, so loaded[0] is the JSON
    // and loaded[1] the atlas text.
    const SInt64 locals[] = {1, 2};
    std::vector<::Object*> loaded = ScriptWorld::LoadAndWake(path.c_str(), locals, 2);
    ASSERT_EQ(2u, loaded.size());
    ASSERT_NE(nullptr, loaded[0]);
    ASSERT_NE(nullptr, loaded[1]);
    auto* json = static_cast<DazazEngine::TextAsset*>(GetScriptingWrapper(loaded[0]));
    auto* atlasText = static_cast<DazazEngine::TextAsset*>(GetScriptingWrapper(loaded[1]));

    auto* materials = System::ArrayOf<DazazEngine::Material*>::New(2);
    materials->Data()[0] = MaterialWithTexture("Hero", 100);
    materials->Data()[1] = MaterialWithTexture("other", 64);
    // The last argument is true here, so the atlas is read during creation and get_IsLoaded holds
    // without a call to GetAtlas.
    AtlasAsset* atlasAsset = Keep(AtlasAsset::CreateRuntimeInstance(atlasText, materials, true));
    ASSERT_TRUE(atlasAsset->get_IsLoaded());
    SkeletonDataAsset* asset = Keep(SkeletonDataAsset::CreateRuntimeInstance(json, atlasAsset, false, 0.5f));
    // The three arrays run in parallel: element 0 of each together says that going from "walk" to
    // "idle" takes 0.3 s.
    asset->fromAnimation = System::ArrayOf<System::String*>::New(1);
    asset->fromAnimation->Data()[0] = S("walk");
    asset->toAnimation = System::ArrayOf<System::String*>::New(1);
    asset->toAnimation->Data()[0] = S("idle");
    asset->duration = System::ArrayOf<float>::New(1);
    asset->duration->Data()[0] = 0.3f;

    SkeletonData* data = asset->GetSkeletonData(false);
    ASSERT_NE(nullptr, data);
    // A clip lasts until its last key: the rotation of "walk" ends at 2 s, the attachment change
    // of "idle" is at 0.5 s.
    EXPECT_EQ(2.0f, data->FindAnimation(S("walk"))->duration);
    EXPECT_EQ(0.5f, data->FindAnimation(S("idle"))->duration);
    EXPECT_EQ(0.3f,
              asset->GetAnimationStateData()->GetMix(data->FindAnimation(S("walk")), data->FindAnimation(S("idle"))));
    // Slot index 0 is "s", the skeleton's one slot, and the skin lists both attachments under it.
    auto* head = ro2ded::As<RegionAttachment>(data->defaultSkin->GetAttachment(0, S("head")));
    ASSERT_NE(nullptr, head);
    AtlasRegion* region = atlasAsset->GetAtlas()->FindRegion(S("head"));
    // The attachment holds the very region of the asset's atlas, not a copy, which also shows that
    // the skeleton was read with this atlas.
    EXPECT_EQ(region, head->renderObject);
    // The JSON width of 10 times the asset's scale of 0.5.
    EXPECT_EQ(5.0f, head->width);
    // A rotated region lays its corners out turned: the first pair is the
    // region's end corner.
    EXPECT_FLOAT_EQ(region->uEnd, head->uvs->Data()[0]);
    EXPECT_FLOAT_EQ(region->vEnd, head->uvs->Data()[1]);
    auto* arm = ro2ded::As<RegionAttachment>(data->defaultSkin->GetAttachment(0, S("arm")));
    // "arm" finds its region on the second page through the path given in the JSON, so both pages
    // are covered.
    EXPECT_EQ(atlasAsset->GetAtlas()->FindRegion(S("arm")), arm->renderObject);
    // Loaded objects go with the manager: a later manager hands out their
    // instance ids again.
    for (::Object* object : loaded)
        ::Object::Delete(object);
    CleanupPersistentManager();
}
} // namespace atlas_asset_material_tests

namespace atlas_asset_material_tests
{
// A script asset made as the build stores one: its native object with the
// script, the managed instance filled by `fill`.
template <typename T, typename Fill>::MonoBehaviour* StoredScriptAsset(::MonoScript* script, Fill fill)
{
    ::MonoBehaviour* behaviour = CreateObject<::MonoBehaviour>();
    // Setting the script comes first, since the managed instance asked for next is of the script's
    // class.
    behaviour->SetScript(PPtr<::MonoScript>(script));
    auto* instance = static_cast<T*>(behaviour->GetInstance());
    // An EXPECT with a null check after it, because the fatal ASSERT macros return without a value
    // and cannot stand in a function that returns one. A missing instance is reported, and fill is
    // not called on null.
    EXPECT_NE(nullptr, instance);
    if (instance != nullptr)
        fill(instance);
    return behaviour;
}

// The whole set as a build stores it: the skeleton data asset with its JSON
// text, the atlas asset with its atlas text and material, the page texture.
// Loaded and woken through the persistent manager, the data asset gives
// setup data with its clips and mix table, and the regions' texture
// coordinates are the atlas's.
TEST_F(AtlasAssetMaterialTest, StoredAssetsLoadIntoSkeletonDataWithClipsMixesAndRegions)
{
    // The runtime's assembly among the player's script assemblies, as a
    // build that uses it lists it.
    dynamic_array<core::string> assemblies = ScriptWorld::PlayerAssemblyNames();
    // Added to the player's own list instead of replacing it, so the usual script assemblies stay
    // available.
    assemblies.push_back(core::string(kSkeletalAssembly));
    m_World.m_Manager->SetAssemblyNames(assemblies);
    {
        LogCapture quiet;
        m_World.m_Manager->AwakeAfterLoad();
    }
    // Comes after the manager has taken in the longer assembly list, and before the scripts of
    // that assembly are used below.
    m_World.m_Manager->RebuildNativeTypeTables();
    CreatePathNamePersistentManager();
    TempFolder folder("skeletal-stored-assets");
    const std::string path = folder.path() + "/level0";
    const char* skeleton = kStoredSkeleton;
    {
        ::MonoScript* dataScript = CreateMonoScriptForClass(ro2ded::ClassOf<SkeletonDataAsset>());
        ::MonoScript* atlasScript = CreateMonoScriptForClass(ro2ded::ClassOf<AtlasAsset>());
        ::TextAsset* json = CreateObject<::TextAsset>();
        json->SetName("hero");
        json->SetScriptTextDefault(core::string(skeleton));
        ::TextAsset* atlasText = CreateObject<::TextAsset>();
        atlasText->SetName("hero.atlas");
        atlasText->SetScriptTextDefault(core::string(kAtlas));
        DazazEngine::Material* heroMaterial = MaterialWithTexture("Hero", 100);
        // The material and its texture are made through their managed wrappers, but the file
        // writer takes native objects, so the cached pointers are fetched for it.
        auto* texture = static_cast<DazazEngine::Texture2D*>(heroMaterial->MaterialGetMainTexture());
        ::Object* nativeTexture = static_cast<::Object*>(texture->GetCachedPtr());
        ::Object* nativeMaterial = static_cast<::Object*>(heroMaterial->GetCachedPtr());
        ::MonoBehaviour* atlas =
            StoredScriptAsset<AtlasAsset>(atlasScript,
                                          [&](AtlasAsset* asset)
                                          {
                                              asset->atlasFile =
                                                  static_cast<DazazEngine::TextAsset*>(GetScriptingWrapper(atlasText));
                                              // One material for an atlas of two pages: "other" is
                                              // left without one on purpose, and its log line is
                                              // counted after loading.
                                              asset->materials = System::ArrayOf<DazazEngine::Material*>::New(1);
                                              asset->materials->Data()[0] = heroMaterial;
                                          });
        atlas->SetName("hero_Atlas");
        // The data asset below refers to this managed instance, and the write has to turn that
        // into a link to the atlas object in the file.
        auto* atlasInstance = static_cast<AtlasAsset*>(atlas->GetInstance());
        ::MonoBehaviour* data = StoredScriptAsset<SkeletonDataAsset>(
            dataScript,
            [&](SkeletonDataAsset* asset)
            {
                asset->skeletonFile = static_cast<DazazEngine::TextAsset*>(GetScriptingWrapper(json));
                asset->atlasAssets = System::ArrayOf<AtlasAsset*>::New(1);
                asset->atlasAssets->Data()[0] = atlasInstance;
                asset->scale = 0.5f;
                // Two mixes are listed. The first, "walk" to "idle", is complete; the second has
                // no name to start from and a length of 9 s, which must not turn up in the mix
                // table.
                asset->fromAnimation = System::ArrayOf<System::String*>::New(2);
                asset->fromAnimation->Data()[0] = S("walk");
                asset->fromAnimation->Data()[1] = S("");
                asset->toAnimation = System::ArrayOf<System::String*>::New(2);
                asset->toAnimation->Data()[0] = S("idle");
                asset->toAnimation->Data()[1] = S("walk");
                asset->duration = System::ArrayOf<float>::New(2);
                asset->duration->Data()[0] = 0.3f;
                asset->duration->Data()[1] = 9.0f;
                // Used for pairs that are not listed. It differs from both listed lengths, so a
                // wrong source would show.
                asset->defaultMix = 0.125f;
            });
        data->SetName("hero_SkeletonData");
        // The objects refer to one another: the data asset to its script, the JSON and the atlas
        // asset, and the atlas asset to its own script, its text and the material, which in turn
        // names the texture. Each is written under an id of its own so that these links can be
        // restored.
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), {{1, dataScript},
                                                                    {2, atlasScript},
                                                                    {3, json},
                                                                    {4, atlasText},
                                                                    {5, nativeTexture},
                                                                    {6, nativeMaterial},
                                                                    {7, atlas},
                                                                    {8, data}}));
        ::Object* made[] = {data, atlas, json, atlasText, dataScript, atlasScript};
        // The sources go before the load, so the checks below cannot meet an object that was not
        // read from the file.
        for (::Object* object : made)
            ::Object::Delete(object);
        DazazEngine::Object::DestroyImmediate(heroMaterial, false);
        DazazEngine::Object::DestroyImmediate(texture, false);
        // Emptied so that the teardown does not go on to the material and texture just destroyed.
        m_Made.clear();
    }
    // Result i has id i + 1, so loaded[4] is the texture, loaded[5] the material, loaded[6] the
    // atlas asset and loaded[7] the data asset.
    const SInt64 locals[] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<::Object*> loaded = ScriptWorld::LoadAndWake(path.c_str(), locals, 8);
    ASSERT_EQ(8u, loaded.size());
    for (size_t i = 0; i < loaded.size(); ++i)
        ASSERT_NE(nullptr, loaded[i]) << i;
    // As gives null for an object of another class, so the check below also proves that the stored
    // script link brought back the right type.
    auto* asset = ro2ded::As<SkeletonDataAsset>(
        static_cast<Ro2DedObject*>(static_cast<::MonoBehaviour*>(loaded[7])->GetInstance()));
    ASSERT_NE(nullptr, asset);
    ASSERT_NE(nullptr, asset->atlasAssets);
    ASSERT_EQ(1, asset->atlasAssets->get_Length());
    AtlasAsset* atlasAsset = asset->atlasAssets->Data()[0];
    ASSERT_NE(nullptr, atlasAsset);
    // The reference inside the data asset must lead to the same instance that the loaded atlas
    // object has, not to a second one.
    EXPECT_EQ(static_cast<::MonoBehaviour*>(loaded[6])->GetInstance(), static_cast<Ro2DedObject*>(atlasAsset));
    ASSERT_NE(nullptr, atlasAsset->materials);
    DazazEngine::Material* material = atlasAsset->materials->Data()[0];
    ASSERT_NE(nullptr, material);
    // The links from atlas asset to material and from material to texture are followed to the
    // native objects, which must be the ones loaded from the file.
    EXPECT_EQ(loaded[5], material->GetCachedPtr());
    ASSERT_NE(nullptr, material->MaterialGetMainTexture());
    EXPECT_EQ(loaded[4], material->MaterialGetMainTexture()->GetCachedPtr());
    EXPECT_EQ(0.5f, asset->scale);

    // The file is read on first request; the stored texts are the ones read.
    // The atlas's second page has no stored material: logged, not fatal.
    LogCapture log;
    SkeletonData* read = asset->GetSkeletonData(false);
    EXPECT_EQ(1, log.CountMessages("Material with texture name \"other\" not found", kLogTypeError));
    ASSERT_NE(nullptr, read);
    // The second request returns the cached data, so the file is read once.
    EXPECT_EQ(read, asset->GetSkeletonData(false));
    SkeletonClip* walk = read->FindAnimation(S("walk"));
    SkeletonClip* idle = read->FindAnimation(S("idle"));
    ASSERT_NE(nullptr, walk);
    ASSERT_NE(nullptr, idle);
    EXPECT_EQ(2.0f, walk->duration);
    EXPECT_EQ(0.5f, idle->duration);
    // The mix with an empty name was skipped; the default covers the rest.
    AnimationMixTable* mixes = asset->GetAnimationStateData();
    // The table keeps the direction: "walk" to "idle" has its listed 0.3 s, while the way back is
    // not listed and gets the default of 0.125 s.
    EXPECT_EQ(0.3f, mixes->GetMix(walk, idle));
    EXPECT_EQ(0.125f, mixes->GetMix(idle, walk));

    Atlas* atlas = atlasAsset->GetAtlas();
    ASSERT_NE(nullptr, atlas);
    AtlasPage* page = atlas->pages->get_Item(0);
    // Page 0 is "Hero.png", whose name matches the texture of the stored material.
    EXPECT_EQ(material, page->renderObject);
    auto* head = ro2ded::As<RegionAttachment>(read->defaultSkin->GetAttachment(0, S("head")));
    ASSERT_NE(nullptr, head);
    AtlasRegion* region = atlas->FindRegion(S("head"));
    EXPECT_EQ(region, head->renderObject);
    // 10 from the JSON times the stored scale of 0.5, so the scale has also survived the file.
    EXPECT_EQ(5.0f, head->width);
    EXPECT_FLOAT_EQ(region->uEnd, head->uvs->Data()[0]);
    EXPECT_FLOAT_EQ(region->vEnd, head->uvs->Data()[1]);
    // The coordinates are stored as u, v pairs, so elements 4 and 5 are the third corner. It lies
    // opposite the first one and takes the region's start where the first takes its end.
    EXPECT_FLOAT_EQ(region->uStart, head->uvs->Data()[4]);
    EXPECT_FLOAT_EQ(region->vStart, head->uvs->Data()[5]);
    // Done while the manager still exists, as in the test above, so no object is left with an
    // instance id that a later manager gives out again.
    for (::Object* object : loaded)
        ::Object::Delete(object);
    CleanupPersistentManager();
}
} // namespace atlas_asset_material_tests
