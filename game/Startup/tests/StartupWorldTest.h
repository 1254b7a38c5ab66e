#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Runtime/AssetBundles/tests/BundleTestSupport.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Network/DazazWebRequest.h"
#include "game/Platform/GameConfig.h"
#include "game/Startup/AssetRequestManager.h"
#include "game/Startup/LoadingScreen.h"
#include "game/Startup/VersionFileManager.h"
#include "managed/engine/Component.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UITexture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PreferenceHome.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

// A script world with the content double on loopback, a temporary
// persistent folder and a resolver that knows only the loopback names. With
// the bundle world the loader's services join it: the persistent and scene
// managers, background jobs, bundles and web requests, so that bundles load
// and scenes written by the test wake.
class StartupWorldTest : public ::testing::Test
{
protected:
    explicit StartupWorldTest(bool bundleWorld = false) : m_BundleWorld(bundleWorld) {}

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gamestartup_tests")); }
    void SetUp() override
    {
        if (m_BundleWorld)
        {
            scene_test::SetUpSceneWorld();
            m_World.StartScripting();
            bundle_test::StartBundleServices();
            InitializeWebRequestSystem();
        }
        else
            m_World.Start();
        AssetRequestManager::instance = nullptr;
        AssetRequestManager::systemResolver = [](System::String* host)
        {
            const std::string name = ro2ded::ToUtf8(host);
            return System::String::New(name == "127.0.0.1" || name == "localhost" ? "127.0.0.1" : "");
        };
        AssetRequestManager::resolverUrlPattern = S(m_Server.Url("/resolve?host={0}"));
        VersionFileManager::instance = nullptr;
        VersionFileManager::persistentRootOverride = S(m_Folder.path());
        GameConfig::resourceFolder = S("res");
        GameConfig::defaultResourceBase = S(m_Server.Url("/default"));
        GameConfig::resourceBase = GameConfig::defaultResourceBase;
        m_Resources = CreateObject<ResourceManager>();
        SetManagerPtrInContext(kResourceManager, m_Resources);
        m_LoadingPrefab = MakeLoadingScreenPrefab();
        StoreResource(m_Resources, LoadingScreen::kPrefabPath, m_LoadingPrefab);
    }
    void TearDown() override
    {
        AssetRequestManager::instance = nullptr;
        AssetRequestManager::systemResolver = nullptr;
        AssetRequestManager::resolverUrlPattern = nullptr;
        VersionFileManager::instance = nullptr;
        VersionFileManager::persistentRootOverride = nullptr;
        if (auto* all = DazazEngine::Resources::FindObjectsOfTypeAll(System::Type::Of<DazazEngine::GameObject>()))
            for (DazazEngine::Object* go : *all)
                if (DazazEngine::Object::ObjectToBool(go))
                    DazazEngine::Object::DestroyImmediate(go, false);
        LoadingScreen::s_Instance = nullptr;
        SetManagerPtrInContext(kResourceManager, nullptr);
        ::Object::Delete(m_Resources);
        if (m_BundleWorld)
        {
            ShutdownWebRequestSystem();
            DestroyPreloadManager();
            DestroyBackgroundJobQueue();
            bundle_test::UnloadEveryBundle();
            // The scripting world owns its delayed-call manager: it goes first.
            m_World.StopScripting();
            scene_test::DeleteAllObjects();
            DestroyRuntimeSceneManager();
            CleanupPersistentManager();
            StopObjectWorld();
        }
        else
            m_World.Stop();
        m_Server.Stop();
    }

    // The table keeps its paths in lower case, as the build writes them.
    static void StoreResource(ResourceManager* table, const std::string& path, DazazEngine::GameObject* go)
    {
        std::string key = path;
        for (char& ch : key)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        table->AddResource(core::string(key.c_str()), PPtr<::Object>(static_cast<::Object*>(go->GetCachedPtr())));
    }
    static DazazEngine::GameObject* Child(const char* name, DazazEngine::GameObject* parent)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(S(name));
        go->get_transform()->TransformSetParent(parent->get_transform());
        return go;
    }
    template <typename T> static T* Add(DazazEngine::GameObject* go)
    {
        return ro2ded::As<T>(go->GameObjectAddComponent(System::Type::Of<T>()));
    }
    // The loading screen prefab: a panel root with the view, the screen and
    // the widgets at the view's paths.
    static DazazEngine::GameObject* MakeLoadingScreenPrefab()
    {
        auto* root = ro2ded::New<DazazEngine::GameObject>(S("LoadingScreenPrefab"));
        Add<UIPanel>(root);
        Add<LoadingScreenView>(root);
        Add<LoadingScreen>(root);
        DazazEngine::GameObject* frame = Child("Frame", root);
        DazazEngine::GameObject* panelA = Child("PanelA", root);
        DazazEngine::GameObject* panelB = Child("PanelB", root);
        Add<UIWidget>(frame);
        Add<UIWidget>(panelA);
        Add<UIWidget>(panelB);
        Add<UILabel>(Child("Status", frame));
        Add<UITexture>(Child("Picture", panelA));
        Add<UITexture>(Child("Background", root));
        Add<UILabel>(Child("Build", panelB));
        return root;
    }
    static LoadingScreenView* ShownView()
    {
        return LoadingScreen::s_Instance != nullptr ? LoadingScreen::s_Instance->view : nullptr;
    }

    static System::String* S(const std::string& text) { return System::String::New(text); }
    static std::string U(System::String* text) { return ro2ded::ToUtf8(text); }

    // One frame of the player: scripts, coroutines and, with the bundle
    // world, the loading queue and the background jobs' main-thread halves.
    void Frame(double dt = 0.05)
    {
        m_World.Frame(dt);
        if (!m_BundleWorld)
            return;
        GetPreloadManager().UpdatePreloading();
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }

    // Frames until done, with the transfers running on their own threads.
    bool RunUntil(const std::function<bool()>& done, int seconds = 20)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    const bool m_BundleWorld;
    // Before the world, so the world's scripts find it and leave it last.
    PreferenceHome m_Home{"startup-home"};
    ScriptWorld m_World;
    ResourceManager* m_Resources = nullptr;
    DazazEngine::GameObject* m_LoadingPrefab = nullptr;
    LoopbackHttpServer m_Server;
    TempFolder m_Folder{"startup"};
};
