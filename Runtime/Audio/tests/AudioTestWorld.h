#pragma once

// The audio manager as the player loads it: written into a
// "globalgamemanagers" file by the project's writer, read back through the
// persistent manager and woken, with the kit stand-in on a memory sink.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace audio_test
{
// What the next kit system the manager creates is set up with.
struct KitSetUp
{
    int driverCount = 1;
    bool rejectRateChanges = false;
    KitMemorySink* sink = nullptr;
    // The channel group creation that fails after this many succeed (-1:
    // none).
    int failGroupCreationAfter = -1;
};

inline KitSetUp& NextKitSetUp()
{
    static KitSetUp setUp;
    return setUp;
}

inline void ApplyKitSetUp(FMOD::System* system)
{
    const KitSetUp& setUp = NextKitSetUp();
    system->SetDriverCount(setUp.driverCount);
    system->SetRejectRateChanges(setUp.rejectRateChanges);
    system->SetOutputSink(setUp.sink);
    system->FailChannelGroupCreation(setUp.failGroupCreationAfter, FMOD_ERR_MEMORY);
}

class AudioWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([this](TypeRegistry& registry) { RegisterTestClasses(registry); });
        ManagerTable::InitializeClasses();
        NextKitSetUp() = KitSetUp();
        NextKitSetUp().sink = &sink;
        SetAudioKitSystemCreatedHook(ApplyKitSetUp);
        CreatePathNamePersistentManager();
    }

    void TearDown() override
    {
        SetManagerPtrInContext(kAudioManager, nullptr);
        CleanupPersistentManager();
        std::vector<Object*> live;
        for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
            live.push_back(it->value);
        for (Object* object : live)
            Object::DeleteLocked(object);
        SetAudioKitSystemCreatedHook(nullptr);
        SetAudioConfigurationChangedInvoker(nullptr);
        StopObjectWorld();
    }

    // Writes the settings as "globalgamemanagers" and loads the manager the
    // way player start-up does (its awake starts the kit).
    AudioManager* LoadManager(const std::function<void(AudioManager&)>& settings)
    {
        AudioManager* stored = CreateObject<AudioManager>();
        stored->Reset();
        settings(*stored);
        SerializedFileWriter writer;
        writer.AddObject(kAudioManager + 1, *stored);
        Object::Delete(stored);
        const std::string path = folder.path() + "/globalgamemanagers";
        if (!writer.WriteToFile(path.c_str()))
            return nullptr;
        const core::string previous = GetFileSystem().SetCurrentDirectory(folder.path().c_str());
        GetManagerFileLoader()->LoadFileCompletely("globalgamemanagers");
        LoadGlobalManagers("globalgamemanagers", "globalgamemanagers.assets", 1u << kAudioManager);
        GetFileSystem().SetCurrentDirectory(previous.c_str());
        GameManager* loaded = GetManagerFromTable(kAudioManager);
        return loaded != nullptr && loaded->Is<AudioManager>() ? static_cast<AudioManager*>(loaded) : nullptr;
    }

    // Stand-ins for classes of modules audio does not link.
    virtual void RegisterTestClasses(TypeRegistry&) {}

    AudioManager* LoadDefaultManager()
    {
        return LoadManager([](AudioManager&) {});
    }

    TempFolder folder;
    KitMemorySink sink;
};
} // namespace audio_test
