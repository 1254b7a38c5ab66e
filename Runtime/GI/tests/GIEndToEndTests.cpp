/*
 * Runs a whole scene load and checks that stored realtime GI data reaches the runtime manager and
 * the lightmap settings. The fixture makes a temporary folder the current directory, so the
 * relative level and GI paths resolve there. WriteScene has to run before Load: it stores a
 * settings object and the systems' files, then deletes its own copy, so what the test reads back
 * comes from the file. The test loads the same scene twice and compares counts and pointers across
 * the two loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/SceneManager/DazazScene.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "tests/support/GIDataWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
namespace w = gi_data_writer;

// The odd factor 29 gives each seed its own first byte modulo 256: seed 10 starts at 34 (290 -
// 256) and steps by 3. Seeds from 10, 20 and 30 upwards keep input, radiosity and atlas hashes
// apart.
Hash128 SceneHash(UInt8 seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.GetBytes()[i] = UInt8(seed * 29 + i * 3);
    return hash;
}

// A scene file written by the project's writer whose lightmap settings map
// three systems into two atlases, and the scene's GI folder beside it, as
// the scene loader and the persistent manager meet them.
class GIEndToEnd : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // The manager slots know their classes as the player's start-up sets
        // them up.
        ManagerTable::InitializeClasses();
        // The current directory belongs to the process, not to the test, so the old one is kept
        // for TearDown to put back.
        m_PreviousDirectory = GetFileSystem().SetCurrentDirectory(m_Folder.path().c_str());
        CreatePathNamePersistentManager();
        CreateRuntimeSceneManager();
    }
    void TearDown() override
    {
        // The GI manager lets go first, while the loaded objects still exist.
        GetEnlightenRuntimeManager()->Clear();
        DestroyPreloadManager();
        DestroyRuntimeSceneManager();
        CleanupPersistentManager();
        // Deleting an object while walking the map could invalidate the iterator, so objects with
        // positive IDs are gathered first and deleted in a second loop.
        std::vector<Object*> loaded;
        for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
            if (it->key > 0)
                loaded.push_back(it->value);
        for (Object* object : loaded)
            Object::DeleteLocked(object);
        // The loaded settings may be among the objects just deleted, so the slot must not keep its
        // pointer.
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        GetFileSystem().SetCurrentDirectory(m_PreviousDirectory.c_str());
        TextureTest::TearDown();
    }

    void WriteScene(const char* levelFile, const char* giFolder)
    {
        LightmapSettings* settings = CreateObject<LightmapSettings>();
        settings->Reset();
        EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        // Systems 0 and 1 lie side by side in atlas 0: their 8 x 8 outputs at x = 0 and x = 8 fill
        // its width of 16. System 2 has atlas 1 to itself.
        const int atlasOf[3] = {0, 0, 1};
        const int offsetOf[3] = {0, 8, 0};
        for (int s = 0; s < 3; ++s)
        {
            EnlightenSystemInformation system;
            system.atlasIndex = atlasOf[s];
            system.atlasOffsetX = offsetOf[s];
            system.inputSystemHash = SceneHash(UInt8(10 + s));
            system.radiositySystemHash = SceneHash(UInt8(20 + s));
            mapping.m_Systems.push_back(system);
            w::WriteSystem(m_Folder.path() + "/" + giFolder, system.radiositySystemHash, system.inputSystemHash, 8, 8);
        }
        for (int a = 0; a < 2; ++a)
        {
            EnlightenSystemAtlasInformation atlas;
            atlas.atlasSize = 16;
            atlas.atlasHash = SceneHash(UInt8(30 + a));
            // An index into m_Systems: atlas 1 starts at 2 because systems 0 and 1 belong to atlas
            // 0.
            atlas.firstSystemId = a == 0 ? 0 : 2;
            mapping.m_SystemAtlases.push_back(atlas);
        }
        std::vector<std::pair<SInt64, Object*>> stored{{1, settings}};
        ASSERT_TRUE(WriteObjectsToFile(core::string((m_Folder.path() + "/" + levelFile).c_str()), stored));
        Object::Delete(settings);
    }

    DazazScene* Load(const char* levelFile)
    {
        // Neither this call nor the stored settings name the GI folder. The test writes it at
        // Assets/Levels/GI/Harbour, in the GI subfolder beside the scene path given here.
        return GetRuntimeSceneManager().LoadSceneSync("Assets/Levels/Harbour.dazaz", levelFile, "",
                                                      DazazScene::Identifier(), -1, 0);
    }

    // Errors other than the built-in resources this test world lacks.
    static int GIErrors(const LogCapture& log)
    {
        // Each counted message is also reported as a failure with its text, so a count other than
        // zero comes with its cause.
        int count = 0;
        for (const LogCapture::Message& message : log.messages)
            if (message.type == kLogTypeError && message.text.find("from the resource file") == std::string::npos)
            {
                ADD_FAILURE() << message.text;
                ++count;
            }
        return count;
    }

    TempFolder m_Folder{"dazaz-gi-e2e"};
    core::string m_PreviousDirectory;
};

TEST_F(GIEndToEnd, AStoredSceneLoadsItsSystemsIntoAtlasesAndPublishesThemOnce)
{
    WriteScene("levelHarbour", "Assets/Levels/GI/Harbour");
    EnlightenRuntimeManager* gi = GetEnlightenRuntimeManager();
    ASSERT_NE(nullptr, gi);
    ASSERT_EQ(gi, GetEnlightenModule()) << "the engine's init pass starts the module in the engine's slot";

    // One capture spans both loads, so the last check below covers the messages of the first load
    // too.
    LogCapture log;
    ASSERT_NE(nullptr, Load("levelHarbour"));
    EXPECT_EQ(0, GIErrors(log));
    LightmapSettings* settings = GetLightmapSettings();
    ASSERT_NE(nullptr, settings);
    ASSERT_EQ(3u, settings->GetEnlightenSceneMapping().m_Systems.size());
    ASSERT_EQ(3u, gi->GetSystems().size());
    ASSERT_NE(nullptr, gi->GetUpdateManager());
    EXPECT_EQ(3, gi->GetUpdateManager()->GetSystemCount());
    EXPECT_EQ(2u, gi->GetAtlases().size());

    // One triple per atlas, the textures of the atlas's first system.
    const dynamic_array<LightmapTextureIDs>& published = settings->GetSharedData().m_RealtimeLightmapTextures;
    ASSERT_EQ(2u, published.size());
    for (int a = 0; a < 2; ++a)
    {
        // Seeds 20 and 22 are the radiosity hashes of systems 0 and 2, the first ones in atlas 0
        // and atlas 1.
        const Hash128 first = SceneHash(UInt8(a == 0 ? 20 : 22));
        EXPECT_EQ(SInt32(gi->GetSystemTexture(first, 0)->GetTextureID().m_ID), published[a].color);
        EXPECT_EQ(SInt32(gi->GetSystemTexture(first, 1)->GetTextureID().m_ID), published[a].directional);
        EXPECT_EQ(SInt32(gi->GetSystemTexture(first, 2)->GetTextureID().m_ID), published[a].shadowMask);
    }
    // Systems 0 and 1 share atlas 0, so both hashes lead to the same texture.
    EXPECT_EQ(gi->GetSystemTexture(SceneHash(20), 0), gi->GetSystemTexture(SceneHash(21), 0));

    // The same scene again: the kit keeps its systems and atlases.
    const HLRTManager* kit = gi->GetUpdateManager();
    Texture2D* irradiance = gi->GetSystemTexture(SceneHash(21), 0);
    ASSERT_NE(nullptr, Load("levelHarbour"));
    EXPECT_EQ(kit, gi->GetUpdateManager());
    EXPECT_EQ(3, gi->GetUpdateManager()->GetSystemCount());
    EXPECT_EQ(2u, gi->GetAtlases().size());
    EXPECT_EQ(irradiance, gi->GetSystemTexture(SceneHash(21), 0));
    // Still two entries, not four: publishing again must not append to the first load's list. The
    // settings are fetched anew because the second load may have put another object in the slot.
    EXPECT_EQ(2u, GetLightmapSettings()->GetSharedData().m_RealtimeLightmapTextures.size());
    EXPECT_EQ(0, GIErrors(log));
}
} // namespace
