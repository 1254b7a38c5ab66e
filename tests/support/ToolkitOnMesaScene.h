#pragma once

// The toolkit's scene on the Mesa context: a square screen of the given side,
// the sample project's UI shaders compiled and listed by name, materials over
// test-made textures and game objects made by managed code; ToolkitTouchScene
// adds touches from the platform's feed. The test target defines
// DAZAZ_SAMPLE_FOLDER (the sample project's folder).

#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Component.h"
#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "tests/support/MesaCameraScene.h"
#include "tests/support/ScriptGameObjects.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/TouchFeed.h"

namespace uitoolkit_test_support
{
template <int Side> class ToolkitOnMesaScene : public MesaCameraSceneTest<Side>
{
protected:
    void TearDown() override
    {
        DestroyAllScriptGameObjects();
        UIPanel::AllPanels()->Clear();
        MesaCameraSceneTest<Side>::TearDown();
    }
    // A shader of the sample project, compiled as the data builder does and
    // listed under its name for Shader.Find.
    ::Shader* SampleShader(const char* file)
    {
        return this->CompiledShader(this->SampleFileText(std::string("Shaders/") + file, DAZAZ_SAMPLE_FOLDER), file);
    }
    // The default UI shader over a white texture: the vertex colours show.
    DazazEngine::Material* DefaultMaterial()
    {
        return MaterialWith(SolidTexture(2, DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    }
    DazazEngine::Material* MaterialWith(DazazEngine::Texture2D* texture)
    {
        ::Material* m = ::Material::CreateMaterial(SampleShader("ToolkitUnlitTinted.shader"), 0);
        this->m_Engine.push_back(m);
        auto* managed = static_cast<DazazEngine::Material*>(GetScriptingWrapper(m));
        managed->MaterialSetMainTexture(texture);
        return managed;
    }
    static DazazEngine::Texture2D* SolidTexture(int size, DazazEngine::Color color)
    {
        auto* texture = ro2ded::New<DazazEngine::Texture2D>(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                texture->SetPixel(x, y, color);
        texture->Apply();
        return texture;
    }
    // A bitmap font whose glyphs (the characters of glyphs, at most 8) are
    // solid white 6 x 16 blocks of one texture, advancing 8, over the default
    // UI shader; the font lives on holder.
    UIFont* BlockFont(DazazEngine::GameObject* holder, const char* glyphs)
    {
        const int count = static_cast<int>(std::strlen(glyphs));
        auto* texture = ro2ded::New<DazazEngine::Texture2D>(64, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const bool ink = x % 8 < 6 && x / 8 < count;
                texture->SetPixel(x, y, ink ? DazazEngine::Color{1, 1, 1, 1} : DazazEngine::Color{0, 0, 0, 0});
            }
        texture->Apply();
        UIFont* font = holder->AddComponent<UIFont>();
        font->set_material(MaterialWith(texture));
        BitmapFontData* data = font->get_fontData();
        data->charSize = 16;
        data->texWidth = 64;
        data->texHeight = 16;
        for (int k = 0; k < count; ++k)
        {
            BitmapGlyph* g = data->GetGlyph(glyphs[k], true);
            g->x = 8 * k;
            g->y = 0;
            g->width = 6;
            g->height = 16;
            g->advance = 8;
        }
        return font;
    }
    static DazazEngine::GameObject* MakeObject(const char* name, DazazEngine::GameObject* parent = nullptr)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(name));
        if (parent != nullptr)
            go->get_transform()->TransformSetParent(parent->get_transform());
        return go;
    }
};

// The toolkit's scene driven by touches from the platform's feed, frame by
// frame on a scripted clock: input, time and physics managers (widgets with
// colliders are hit by the event camera's rays).
template <int Side> class ToolkitTouchScene : public ToolkitOnMesaScene<Side>
{
protected:
    void SetUp() override
    {
        ToolkitOnMesaScene<Side>::SetUp();
        m_Input = CreateObject<InputManager>();
        m_Input->Reset();
        m_Time = CreateObject<TimeManager>();
        m_Time->Reset();
        m_Time->ResetTime(true);
        SetManagerPtrInContext(kInputManager, m_Input);
        SetManagerPtrInContext(kTimeManager, m_Time);
        m_Physics = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, m_Physics);
        m_Physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        iPhoneInput::Reset();
        UICamera::ForgetStatics();
    }
    // Colliders leave with the game objects, before the physics manager.
    void TearDown() override
    {
        UICamera::ForgetStatics();
        DestroyAllScriptGameObjects();
        iPhoneInput::Reset();
        SetManagerPtrInContext(kInputManager, nullptr);
        SetManagerPtrInContext(kTimeManager, nullptr);
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        ::Object::Delete(m_Input);
        ::Object::Delete(m_Time);
        ::Object::Delete(m_Physics);
        ToolkitOnMesaScene<Side>::TearDown();
    }
    // One frame: this frame's touch (screen pixels from the bottom left),
    // the clock, the scripts.
    void Step(bool touching = false, float x = 0.0f, float y = 0.0f, int32_t phase = 0)
    {
        EXPECT_TRUE(touch_feed::PublishFrameTouches(touching, x, y, phase));
        ScriptedClock::now += 0.05;
        m_Time->Update();
        this->m_World.Frame(0.05);
    }
    // A root showing the screen one unit a pixel, a panel (its object
    // returned, the component in *panel), and an orthographic camera with
    // the event camera on it.
    DazazEngine::GameObject* EventCameraScene(UIPanel** panel = nullptr)
    {
        DazazEngine::GameObject* root = this->MakeObject("root");
        root->get_transform()->TransformSetPosition(DazazEngine::Vector3{0.0f, 0.0f, 5.0f});
        root->AddComponent<UIRoot>()->minHeight = 16;
        DazazEngine::GameObject* panelObject = this->MakeObject("panel", root);
        UIPanel* component = panelObject->AddComponent<UIPanel>();
        if (panel != nullptr)
            *panel = component;
        ::GameObject* eye = scene_test::MakeGameObject("Camera");
        ::Camera* camera = CreateObject<::Camera>();
        camera->Reset();
        camera->SetClearFlags(::Camera::kSolidColor);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.0f);
        camera->SetNear(0.1f);
        camera->SetFar(100.0f);
        eye->AddComponentInternal(camera);
        auto* managedEye = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(eye));
        UICamera* events = managedEye->AddComponent<UICamera>();
        if (UICamera::List()->IndexOf(events) < 0)
            events->OnEnable();
        return panelObject;
    }
    // The pixel shows the colour, each channel within 3 steps.
    static void ExpectColour(const UInt8* p, DazazEngine::Color c, const char* what)
    {
        EXPECT_NEAR(p[0], c.r * 255.0f, 3.0f) << what;
        EXPECT_NEAR(p[1], c.g * 255.0f, 3.0f) << what;
        EXPECT_NEAR(p[2], c.b * 255.0f, 3.0f) << what;
    }

    ScriptedClock m_Clock{5.0};
    InputManager* m_Input = nullptr;
    TimeManager* m_Time = nullptr;
    PhysicsManager* m_Physics = nullptr;
};
} // namespace uitoolkit_test_support
