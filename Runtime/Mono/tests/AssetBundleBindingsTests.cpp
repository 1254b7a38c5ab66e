#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"
#include "Runtime/Network/TransferStallWatch.h"

#include <functional>

#include "Runtime/AssetBundles/tests/BundleTestSupport.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleManifest.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/bindings/AsyncOperationBindings.h"
#include "Runtime/Network/WWWServices.h"
#include "Runtime/SceneManager/LoadOperation.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/core/utilities/AsyncOperation.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "managed/engine/AssetBundle.h"
#include "managed/engine/Component.h"
#include "managed/engine/Debug.h"
#include "managed/engine/TextAsset.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/ScriptedClock.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace asset_bundle_bindings_tests
{
using namespace ScriptTests;
using DazazEngine::AssetBundle;

// A bundle made in code whose container names one game object.
class AssetBundleBindingsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        m_Bundle = CreateObject<::AssetBundle>();
        AssetInfo info;
        info.asset = PPtr<Object>(MakeObject("Logo"));
        m_Bundle->m_Container.insert({core::string("textures/logo.png"), info});
        m_Managed = static_cast<AssetBundle*>(GetScriptingWrapper(m_Bundle));
    }
    void TearDown() override
    {
        Object::Delete(m_Bundle);
        ScriptBehaviourTest::TearDown();
    }

    ::AssetBundle* m_Bundle = nullptr;
    AssetBundle* m_Managed = nullptr;
};

TEST_F(AssetBundleBindingsTest, NullBytesGiveNoBundleAndNoMessage)
{
    LogCapture log;
    EXPECT_EQ(nullptr, AssetBundle::AssetBundleLoadFromMemoryBytes(nullptr));
    EXPECT_EQ(nullptr, AssetBundle::LoadFromMemoryAsync(nullptr, 0));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(AssetBundleBindingsTest, ContainsIgnoresTheCaseOfTheName)
{
    ASSERT_NE(nullptr, m_Managed);
    EXPECT_TRUE(m_Managed->Contains(System::String::New("Textures/LOGO.png")));
    EXPECT_FALSE(m_Managed->Contains(System::String::New("textures/logo")));
}

// The managed checks run in order (a null name before the type); a scene
// bundle refuses every asset loader.
TEST_F(AssetBundleBindingsTest, AssetLoadersCheckTheirArgumentsThenTheBundleKind)
{
    System::String* name = System::String::New("textures/logo.png");
    System::Type* type = System::Type::Of<DazazEngine::GameObject>();
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* className;
    };
    const Case checks[] = {
        {"null name, null type", [&] { m_Managed->AssetBundleLoadAsset(nullptr, nullptr); }, "NullReferenceException"},
        {"empty name", [&] { m_Managed->AssetBundleLoadAssetAsync(System::String::New(""), type); },
         "ArgumentException"},
        {"null type", [&] { m_Managed->AssetBundleLoadAssetWithSubAssets(name, nullptr); }, "NullReferenceException"},
        {"all assets of null type", [&] { m_Managed->AssetBundleLoadAllAssets(nullptr); }, "NullReferenceException"},
    };
    for (const Case& c : checks)
        EXPECT_EQ(c.className, RaisedBy(c.call).className) << c.what;

    m_Bundle->m_IsStreamedSceneAssetBundle = true;
    const std::function<void()> loaders[] = {
        [&] { m_Managed->AssetBundleLoadAsset(name, type); },
        [&] { m_Managed->AssetBundleLoadAssetAsync(name, type); },
        [&] { m_Managed->AssetBundleLoadAssetWithSubAssets(name, type); },
        [&] { m_Managed->AssetBundleLoadAssetWithSubAssetsAsync(name, type); },
    };
    for (const std::function<void()>& load : loaders)
    {
        const RaisedException raised = RaisedBy(load);
        EXPECT_EQ("InvalidOperationException", raised.className);
        EXPECT_EQ("This method cannot be used on a streamed scene AssetBundle.", raised.message);
    }
    EXPECT_TRUE(m_Managed->get_isStreamedSceneAssetBundle());
}

// A script's name lists: an asset bundle gives its asset names and no scene
// paths, a scene bundle every container key as a scene path and no names.
TEST_F(AssetBundleBindingsTest, AssetNamesAndScenePathsFollowTheBundleKind)
{
    AssetInfo info;
    m_Bundle->m_Container.insert({core::string("textures/logo.png"), info});
    m_Bundle->m_Container.insert({core::string("assets/scenes/harbour.dazaz"), info});
    auto list = [](System::ArrayOf<System::String*>* array)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; array != nullptr && i < array->get_Length(); ++i)
            out.push_back(array->Data()[i]->ToUtf8());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ((Names{"assets/scenes/harbour.dazaz", "textures/logo.png"}), list(m_Managed->GetAllAssetNames()));
    EXPECT_EQ(Names{}, list(m_Managed->GetAllScenePaths()));
    m_Bundle->m_IsStreamedSceneAssetBundle = true;
    EXPECT_EQ(Names{}, list(m_Managed->GetAllAssetNames()));
    EXPECT_EQ((Names{"assets/scenes/harbour.dazaz", "textures/logo.png", "textures/logo.png"}),
              list(m_Managed->GetAllScenePaths()));
}

TEST_F(AssetBundleBindingsTest, UnknownManifestEntryGivesTheZeroHashWithOneWarning)
{
    AssetBundleManifest* manifest = CreateObject<AssetBundleManifest>();
    auto* managed = static_cast<DazazEngine::AssetBundleManifest*>(GetScriptingWrapper(manifest));
    ASSERT_NE(nullptr, managed);
    LogCapture log;
    const DazazEngine::Hash128 hash = managed->AssetBundleManifestGetAssetBundleHash(System::String::New("missing"));
    EXPECT_FALSE(hash.Hash128IsValid());
    EXPECT_EQ(1, log.CountMessages("AssetBundle with name \"missing\" doesn't exist in the AssetBundleManifest.",
                                   kLogTypeWarning));
    Object::Delete(manifest);
}

// A script's manifest queries: names matched lower-case with '\' read as
// '/', a cycle's bundle left out of its own list, unknown names empty and
// silent; the name lists sorted.
TEST_F(AssetBundleBindingsTest, ScriptDependencyQueriesFollowTheManifestsIndices)
{
    AssetBundleManifest* manifest = CreateObject<AssetBundleManifest>();
    const char* const names[] = {"characters/hero", "textures", "shared", "lonely"};
    for (int i = 0; i < 4; ++i)
        manifest->AssetBundleNames[i] = core::string(names[i]);
    manifest->AssetBundleInfos[0].AssetBundleDependencies = {2};
    manifest->AssetBundleInfos[2].AssetBundleDependencies = {1};
    manifest->AssetBundleInfos[1].AssetBundleDependencies = {0};
    manifest->AssetBundleInfos[3];
    auto* managed = static_cast<DazazEngine::AssetBundleManifest*>(GetScriptingWrapper(manifest));
    ASSERT_NE(nullptr, managed);
    auto list = [](System::ArrayOf<System::String*>* array)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; array != nullptr && i < array->get_Length(); ++i)
            out.push_back(array->Data()[i]->ToUtf8());
        return out;
    };
    using Names = std::vector<std::string>;
    LogCapture log;
    EXPECT_EQ(Names{"shared"}, list(managed->GetDirectDependencies(System::String::New("Characters\\Hero"))));
    EXPECT_EQ((Names{"shared", "textures"}),
              list(managed->GetAllDependencies(System::String::New("Characters\\Hero"))));
    EXPECT_EQ((Names{"characters/hero", "shared"}), list(managed->GetAllDependencies(System::String::New("textures"))));
    EXPECT_EQ(Names{}, list(managed->GetAllDependencies(System::String::New("lonely"))));
    EXPECT_EQ(Names{}, list(managed->GetAllDependencies(System::String::New("missing"))));
    EXPECT_EQ(Names{}, list(managed->GetDirectDependencies(System::String::New("missing"))));
    EXPECT_EQ(0, log.CountMessages("doesn't exist", kLogTypeWarning));

    // Every name, and the names of the variant bundles, sorted; a variant
    // index without a name adds an empty one.
    EXPECT_EQ((Names{"characters/hero", "lonely", "shared", "textures"}), list(managed->GetAllAssetBundles()));
    manifest->AssetBundlesWithVariant = {3, 1};
    EXPECT_EQ((Names{"lonely", "textures"}), list(managed->GetAllAssetBundlesWithVariant()));
    manifest->AssetBundlesWithVariant.insert(9);
    EXPECT_EQ((Names{"", "lonely", "textures"}), list(managed->GetAllAssetBundlesWithVariant()));
    EXPECT_EQ((Names{"", "characters/hero", "lonely", "shared", "textures"}), list(managed->GetAllAssetBundles()));
    Object::Delete(manifest);
}

// A bundle archive written by the project's writer, loaded through the
// script calls: the persistent manager, background jobs and bundle services
// run as in the player.
class AssetBundleEndToEndTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        CreatePathNamePersistentManager();
        CreateBackgroundJobQueue();
        InstallAssetBundleServices();
        bundle_test::BundleSpec spec;
        m_Archive = bundle_test::MakeBundleArchive(bundle_test::MakeBundleFile(m_Folder.path(), spec), "CAB-heroes");
        m_Path = m_Folder.path() + "/heroes.bundle";
        bundle_test::WriteBytes(m_Path, m_Archive);
    }
    void TearDown() override
    {
        DestroyPreloadManager();
        DestroyBackgroundJobQueue();
        dynamic_array<Object*> bundles(kMemTempAlloc);
        Object::FindAllDerivedObjects(::AssetBundle::GetClassTypeRecord(), bundles, true);
        for (Object* object : bundles)
            UnloadAssetBundle(*static_cast<::AssetBundle*>(object), true);
        CleanupPersistentManager();
        ScriptBehaviourTest::TearDown();
    }

    static std::string NameOf(DazazEngine::Object* object)
    {
        return object != nullptr ? object->get_name()->ToUtf8() : "<null>";
    }

    TempFolder m_Folder;
    std::vector<uint8_t> m_Archive;
    std::string m_Path;
};

TEST_F(AssetBundleEndToEndTest, CacheLoadsWithoutTheBackgroundQueueFallBackToTheDownload)
{
    DestroyBackgroundJobQueue();
    const WWWServices& services = GetWWWServices();
    ASSERT_NE(nullptr, services.startCacheLoad);
    EXPECT_EQ(nullptr, services.startCacheLoad(("file://" + m_Path).c_str(), Hash128(), 0));
    CreateBackgroundJobQueue();
}

TEST_F(AssetBundleEndToEndTest, AFileBundleHandsOutItsAssetsByNameAndType)
{
    AssetBundle* bundle = AssetBundle::AssetBundleLoadFromFilePath(System::String::New(m_Path.c_str()));
    ASSERT_NE(nullptr, bundle);
    EXPECT_FALSE(bundle->get_isStreamedSceneAssetBundle());
    EXPECT_TRUE(bundle->Contains(System::String::New("Assets/Prefabs/Hero.prefab")));
    EXPECT_EQ("Hero", NameOf(bundle->get_mainAsset()));
    System::String* name = System::String::New("assets/prefabs/hero.prefab");
    EXPECT_EQ("Hero", NameOf(bundle->AssetBundleLoadAsset(name, System::Type::Of<DazazEngine::GameObject>())));
    // An asset of another type under that name is none.
    EXPECT_EQ(nullptr, bundle->AssetBundleLoadAsset(name, System::Type::Of<DazazEngine::TextAsset>()));
    System::ArrayOf<System::String*>* names = bundle->GetAllAssetNames();
    ASSERT_EQ(1, names->get_Length());
    EXPECT_EQ("assets/prefabs/hero.prefab", names->At(0)->ToUtf8());
    AssetBundle::Objects* withSubAssets = bundle->AssetBundleLoadAssetWithSubAssetsAny(name);
    ASSERT_NE(nullptr, withSubAssets);
    EXPECT_LE(1, withSubAssets->get_Length());
    bundle->Unload(true);
}

// The requested type is a managed class: one no engine type stands for (a
// plain class, an interface) matches no asset instead of every asset.
TEST_F(AssetBundleEndToEndTest, AssetsAreMatchedByTheRequestedManagedClass)
{
    AssetBundle* bundle = AssetBundle::AssetBundleLoadFromFilePath(System::String::New(m_Path.c_str()));
    ASSERT_NE(nullptr, bundle);
    System::String* name = System::String::New("assets/prefabs/hero.prefab");
    const struct
    {
        System::Type* type;
        const char* found;
    } cases[] = {
        {System::Type::Of<DazazEngine::GameObject>(), "Hero"},
        {System::Type::Of<DazazEngine::Object>(), "Hero"},
        {System::Type::Of<DazazEngine::Component>(), "<null>"},
        {System::Type::Of<System::String>(), "<null>"},
        {System::Type::Of<DazazEngine::LogHandlerInterface>(), "<null>"},
    };
    for (const auto& c : cases)
    {
        const std::string typeName = c.type->get_Name()->ToUtf8();
        EXPECT_EQ(c.found, NameOf(bundle->AssetBundleLoadAsset(name, c.type))) << typeName;
        DazazEngine::AssetBundleRequest* request = bundle->AssetBundleLoadAssetAsync(name, c.type);
        ASSERT_NE(nullptr, request) << typeName;
        EXPECT_EQ(c.found, NameOf(request->get_asset())) << typeName;
        System::ArrayOf<DazazEngine::Object*>* all = bundle->AssetBundleLoadAssetWithSubAssets(name, c.type);
        ASSERT_NE(nullptr, all) << typeName;
        for (int32_t i = 0; i < all->get_Length(); ++i)
            EXPECT_EQ(c.found, NameOf(all->At(i))) << typeName;
    }
    bundle->Unload(true);
}

// The bundle request of bytes and the asset request both wait for the
// preload queue when their results are asked for before completion.
TEST_F(AssetBundleEndToEndTest, RequestsFromMemoryWaitForThePreloadQueue)
{
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(m_Archive.size()));
    memcpy(&bytes->At(0), m_Archive.data(), m_Archive.size());
    DazazEngine::AssetBundleCreateRequest* create = AssetBundle::LoadFromMemoryAsync(bytes, 0);
    ASSERT_NE(nullptr, create);
    AssetBundle* bundle = create->get_assetBundle();
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(create->get_isDone());

    DazazEngine::AssetBundleRequest* request = bundle->AssetBundleLoadAssetAsync(
        System::String::New("assets/prefabs/hero.prefab"), System::Type::Of<DazazEngine::GameObject>());
    ASSERT_NE(nullptr, request);
    // Nothing has run the queue yet: the asset is asked for early.
    EXPECT_FALSE(request->get_isDone());
    EXPECT_EQ("Hero", NameOf(request->get_asset()));
    EXPECT_TRUE(request->get_isDone());
    System::ArrayOf<DazazEngine::Object*>* all = request->get_allAssets();
    ASSERT_NE(nullptr, all);
    EXPECT_LE(1, all->get_Length());
    bundle->Unload(true);
}
// A bundle load that never ends (its job never runs) does not hold the
// script's frame: asking for the bundle gives null after the stall bound,
// with a line.
class NeverEndingLoad : public AsyncOperation
{
public:
    bool IsDone() override
    {
        ScriptedClock::Advance(1.0); // each look is a scripted second later
        return false;
    }
    float GetProgress() override { return 0.25f; }
};

TEST_F(AssetBundleEndToEndTest, AskingForTheBundleOfALoadThatNeverEndsGivesUpWithALine)
{
    ScriptedClock clock;
    auto* create = reinterpret_cast<DazazEngine::AssetBundleCreateRequest*>(
        WrapAsyncOperation(new NeverEndingLoad(), GetCoreScriptingClasses().assetBundleCreateRequest));
    ASSERT_NE(nullptr, create);
    TransferStallWatch::clockSeconds = &ScriptedClock::Read;
    LogCapture log;
    EXPECT_EQ(nullptr, create->get_assetBundle());
    TransferStallWatch::clockSeconds = nullptr;
    EXPECT_EQ(1, log.CountMessages("the load is given up: nothing moved for 15 s", kLogTypeError));
    EXPECT_FALSE(create->get_isDone());
}
// A bundle file without type trees is read in the player's layouts: a script
// behaviour's type entry names its script, whose stored layout hash must be
// the one the build settings hold for that script, else the script's load
// is refused and nothing stays loaded.
TEST_F(AssetBundleEndToEndTest, AScriptInAFileWithoutTypeTreesLoadsOnlyWithTheBuildsScriptHash)
{
    SerializedHash128 scriptID;
    scriptID.words[0] = 0x5C1297u;
    scriptID.words[2] = 9;
    SerializedHash128 layout;
    layout.words[1] = 0xC0FFEEu;
    const auto writeBundle = [&](const char* name)
    {
        GameObject* hero = scene_test::MakeGameObject("Hero");
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        hero->AddComponentNoAwake(behaviour);
        ::AssetBundle* table = CreateObject<::AssetBundle>();
        table->SetName(name);
        table->m_AssetBundleName.Assign(name, kMemString);
        table->m_RuntimeCompatibility = 1;
        for (Object* object : std::initializer_list<Object*>{hero, hero->GetTransform(), behaviour})
            table->m_PreloadTable.push_back(PPtr<Object>(object));
        AssetInfo info;
        info.preloadSize = int(table->m_PreloadTable.size());
        info.asset = PPtr<Object>(hero);
        table->m_Container.emplace(core::string("assets/prefabs/hero.prefab"), info);
        const std::vector<std::pair<SInt64, Object*>> stored{
            {1, table}, {2, hero}, {3, hero->GetTransform()}, {4, behaviour}};
        const std::string file = m_Folder.path() + "/" + name + ".serialized";
        bool written = false;
        {
            ScopedLocalIdentifiers identifiers(stored);
            SerializedFileWriterSettings settings;
            settings.enableTypeTree = false;
            SerializedFileWriter writer(settings);
            for (const auto& entry : stored)
                writer.AddObject(entry.first, *entry.second);
            writer.SetTypeHashes(kMonoBehaviourClassID, scriptID, layout);
            written = writer.WriteToFile(core::string(file.c_str()));
        }
        Object::Delete(table);
        DestroyGameObjectHierarchy(*hero);
        EXPECT_TRUE(written);
        const std::string path = m_Folder.path() + "/" + name + ".bundle";
        bundle_test::WriteBytes(
            path, bundle_test::MakeBundleArchive(bundle_test::ReadBytes(file), std::string("CAB-") + name));
        return path;
    };

    BuildSettings* settings = CreateObject<BuildSettings>();
    ScriptHashEntry entry;
    memcpy(entry.first.GetBytes(), &scriptID, 16);
    memcpy(entry.second.GetBytes(), &layout, 16);
    settings->scriptHashes.entries.push_back(entry);
    SetManagerPtrInContext(kBuildSettings, settings);

    const std::string current = writeBundle("scripted");
    AssetBundle* bundle = AssetBundle::AssetBundleLoadFromFilePath(System::String::New(current.c_str()));
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(bundle->Contains(System::String::New("assets/prefabs/hero.prefab")));
    bundle->Unload(true);

    // The script's layout changed since the bundle was built.
    settings->scriptHashes.entries[0].second.GetBytes()[0] ^= 1;
    const std::string stale = writeBundle("stale");
    {
        LogCapture log;
        EXPECT_EQ(nullptr, AssetBundle::AssetBundleLoadFromFilePath(System::String::New(stale.c_str())));
        EXPECT_EQ(1, log.CountMessages("The AssetBundle '" + stale +
                                           "' could not be loaded because it references scripts that are not "
                                           "compatible with the currently loaded ones. Rebuild the AssetBundle to "
                                           "fix this error.",
                                       kLogTypeError));
    }
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded(core::string("archive:/CAB-stale/CAB-stale")));
    SetManagerPtrInContext(kBuildSettings, nullptr);
    Object::Delete(settings);
}

// A bundle whose texture keeps its pixels in a second node of the archive,
// as builds stream them, asked for by a script's asynchronous load; the
// device, the upload hooks and the load queries are wired as the shell
// wires them. The request stays open while the pixels cannot reach the
// device and completes once they are there.
TEST_F(AssetBundleEndToEndTest, AStreamedTextureIsHandedOverOnlyOnceItsPixelsAreOnTheDevice)
{
    StreamedTextureData streamed;
    TextureRecordingDevice device;
    SetGfxDevice(&device);
    SetTextureUploadQueries({&GetTextureAsyncUploadRecord, &IsTextureUploadComplete});
    PreloadManager::SetUpdateStepHook(&AsyncUploadTimeSlicedUpdate);

    std::vector<UInt8> pixels;
    for (int p = 0; p < 16; ++p)
        pixels.insert(pixels.end(), {UInt8(10 + p), 200, 3, 255});
    ::AssetBundle* table = static_cast<::AssetBundle*>(
        Object::CreateByType(::AssetBundle::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    Texture2D* placeholder =
        static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject));
    table->SetName("stones");
    table->m_AssetBundleName.Assign("stones", kMemString);
    table->m_RuntimeCompatibility = 1;
    table->m_PreloadTable.push_back(PPtr<Object>(placeholder));
    AssetInfo info;
    info.preloadIndex = 0;
    info.preloadSize = 1;
    info.asset = PPtr<Object>(placeholder);
    table->m_Container.emplace(core::string("assets/textures/stone.png"), info);
    StreamedTexture2DRecord stored;
    stored.m_Name = "stone";
    stored.m_StreamData.path = "archive:/CAB-stones/CAB-stones.resS";
    stored.m_StreamData.size = 64;
    TypeTree tree;
    GenerateTypeTree(stored, tree, 0);
    const dynamic_array<UInt8> record = serialize_test::WriteBinary(stored);
    dynamic_array<UInt8> file(kMemTempAlloc);
    {
        ScopedLocalIdentifiers identifiers({{1, table}, {2, placeholder}});
        SerializedFileWriter writer;
        writer.AddObject(1, *table);
        writer.AddObjectData(2, TypeOf<Texture2D>()->persistentTypeID, record.data(), record.size(), tree);
        ASSERT_TRUE(writer.Write(file));
    }
    Object::Delete(table);
    Object::Delete(placeholder);
    std::vector<uint8_t> content(file.begin(), file.end());
    content.insert(content.end(), pixels.begin(), pixels.end());
    archive_test::Builder builder;
    builder.Block(archive_test::kLz4, content)
        .Node("CAB-stones", 0, file.size())
        .Node("CAB-stones.resS", file.size(), pixels.size(), 0);
    const std::string path = m_Folder.path() + "/stones.bundle";
    bundle_test::WriteBytes(path, builder.Build());

    AssetBundle* bundle = AssetBundle::AssetBundleLoadFromFilePath(System::String::New(path.c_str()));
    ASSERT_NE(nullptr, bundle);
    DazazEngine::AssetBundleRequest* request = bundle->AssetBundleLoadAssetAsync(
        System::String::New("assets/textures/stone.png"), System::Type::Of<DazazEngine::Texture2D>());
    ASSERT_NE(nullptr, request);
    // No upload handlers yet: the device cannot take the pixels.
    for (int frame = 0; frame < 50; ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(0.001);
    }
    EXPECT_FALSE(request->get_isDone());
    EXPECT_TRUE(device.uploads.empty());

    InstallAsyncUploadDeviceHandlers();
    for (int frame = 0; frame < 3000 && !request->get_isDone(); ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(0.001);
    }
    ASSERT_TRUE(request->get_isDone());
    Texture2D* texture = GetNativeOrNull<Texture2D>(request->get_asset());
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("stone", texture->GetName());
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(texture->GetTextureID().m_ID, device.uploads[0].id);
    EXPECT_EQ(pixels, device.uploads[0].bytes);

    bundle->Unload(true);
    SetGfxAsyncUploadHandlers(GfxAsyncUploadHandlers());
    PreloadManager::SetUpdateStepHook(nullptr);
    SetTextureUploadQueries(TextureUploadQueries());
    SetGfxDevice(nullptr);
}
} // namespace asset_bundle_bindings_tests
