#pragma once

// A script world per test over the named managed runtime; the engine keeps
// game objects across tests, so each test leaves none behind. The
// executable links the managed engine.

#include <gtest/gtest.h>

#include "managed/engine/Component.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/ScriptGameObjects.h"
#include "tests/support/ScriptWorld.h"

template <const char* Runtime> class ScriptWorldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime(Runtime)); }
    void SetUp() override { m_World.Start(); }
    void TearDown() override
    {
        DestroyAllScriptGameObjects();
        m_World.Stop();
    }

public:
    // A component of type T on a new game object of the name.
    template <typename T> static T* AddTo(const char* objectName)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(objectName));
        return ro2ded::As<T>(go->GameObjectAddComponent(System::Type::Of<T>()));
    }

protected:
    ScriptWorld m_World;
};
