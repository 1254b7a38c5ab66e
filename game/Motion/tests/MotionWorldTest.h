#pragma once

#include <gtest/gtest.h>

#include "managed/engine/Component.h"
#include "managed/engine/Resources.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/ScriptWorld.h"

// A script world per test; the engine keeps game objects across tests, so
// each test leaves none behind.
class MotionWorldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gamemotion_tests")); }
    void SetUp() override { m_World.Start(); }
    void TearDown() override
    {
        if (auto* all = DazazEngine::Resources::FindObjectsOfTypeAll(System::Type::Of<DazazEngine::GameObject>()))
            for (DazazEngine::Object* go : *all)
                if (DazazEngine::Object::ObjectToBool(go))
                    DazazEngine::Object::DestroyImmediate(go, false);
        m_World.Stop();
    }

public:
    template <typename T> static T* AddTo(const char* objectName)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(objectName));
        return ro2ded::As<T>(go->GameObjectAddComponent(System::Type::Of<T>()));
    }

protected:
    ScriptWorld m_World;
};
