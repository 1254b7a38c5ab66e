#pragma once

// The world of the animation end-to-end tests: a scene file written by the
// test is loaded and woken as the scene loader does, and player-loop frames
// of 0.1 s move what it holds.
#include <memory>
#include <vector>

#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/SettableTimeManager.h"

class SceneFileWorldTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        RegisterDefaultConverters();
        CreatePathNamePersistentManager();
        time = std::make_unique<SettableTimeManager>();
    }
    void TearDown() override
    {
        DeleteLoadedSceneObjects(loaded);
        time.reset();
        CleanupPersistentManager();
        EngineWorldTest::TearDown();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            time->Frame(0.1);
            PlayerLoop();
        }
    }
    static System::String* Text(const char* text) { return System::String::New(text); }

    std::unique_ptr<SettableTimeManager> time;
    std::vector<Object*> loaded;
};
