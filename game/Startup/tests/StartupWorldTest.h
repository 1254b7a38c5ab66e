#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "game/Platform/GameConfig.h"
#include "game/Startup/AssetRequestManager.h"
#include "game/Startup/VersionFileManager.h"
#include "managed/engine/Component.h"
#include "managed/engine/Resources.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

// A script world with the content double on loopback, a temporary
// persistent folder and a resolver that knows only the loopback names.
class StartupWorldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gamestartup_tests")); }
    void SetUp() override
    {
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
        m_World.Stop();
        m_Server.Stop();
    }

    static System::String* S(const std::string& text) { return System::String::New(text); }
    static std::string U(System::String* text) { return ro2ded::ToUtf8(text); }

    void Frame(double dt = 0.05) { m_World.Frame(dt); }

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

    ScriptWorld m_World;
    LoopbackHttpServer m_Server;
    TempFolder m_Folder{"startup"};
};
