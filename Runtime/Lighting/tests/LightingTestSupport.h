#pragma once

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/Lighting/HaloFlareManagers.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "tests/support/SceneWorld.h"

// A started object world with a device whose built-in values tests read, the
// built-in textures, and a render settings object in the active scene's slot.
class LightingTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        InitializeBuiltinTextures();
        settings = CreateObject<RenderSettings>();
        settings->Reset();
        SetManagerPtrInContext(kRenderSettings, settings);
    }
    void TearDown() override
    {
        objects.DeleteAll();
        SetManagerPtrInContext(kRenderSettings, nullptr);
        Object::Delete(settings);
        CleanupBuiltinTextures();
        TextureTest::TearDown();
    }

    // A light on its own active game object.
    Light* MakeLight(const char* name, int type, bool active = true)
    {
        GameObject* go = objects.Make(name, false);
        Light* light = CreateObject<Light>();
        light->Reset();
        go->AddComponentInternal(light);
        light->SetType(type);
        if (active)
            go->Activate();
        return light;
    }

    const float* Builtin(const char* name) const
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        return device.GetBuiltinParamValues().vectors[index < 0 ? 0 : index];
    }

    RenderSettings* settings = nullptr;
    GameObjectFactory objects;
};
