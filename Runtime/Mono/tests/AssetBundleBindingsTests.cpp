#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"

#include <functional>

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleManifest.h"
#include "managed/engine/AssetBundle.h"
#include "platform/ro2ded/System/Type.h"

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
} // namespace asset_bundle_bindings_tests
