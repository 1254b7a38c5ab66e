// Script image effects on a real camera: OnRenderImage joins the image
// filters of the camera on the same game object, leaves them while disabled,
// and a camera render runs it with the chain's textures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Component.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "tests/support/ScriptWorld.h"

namespace script_image_effect_tests
{
typedef std::vector<std::string> Lines;

// Test scripts: Start notes "<name>.Start", OnRenderImage notes
// "<name>.OnRenderImage:<source>/<destination>" with the textures' names
// ("null" for none) and then throws while gThrows is set.
Lines& Journal()
{
    static Lines journal;
    return journal;
}
bool gThrows = false;

void NoteRenderImage(const char* name, DazazEngine::Texture* source, DazazEngine::Texture* destination)
{
    auto nameOf = [](DazazEngine::Texture* texture)
    {
        Object* native = GetNativeOrNull<Object>(reinterpret_cast<ScriptingObjectPtr>(texture));
        return native != nullptr ? std::string(native->GetName()) : std::string("null");
    };
    Journal().push_back(std::string(name) + ".OnRenderImage:" + nameOf(source) + "/" + nameOf(destination));
    if (gThrows)
        ro2ded::RaiseArgumentException("effect failed");
}

constexpr const char* kGame = "Assembly-CSharp.dll";

struct ImageEffectScript : DazazEngine::MonoBehaviour
{
    void Start() { Journal().push_back("ImageEffect.Start"); }
    void OnRenderImage(DazazEngine::Texture* source, DazazEngine::Texture* destination)
    {
        NoteRenderImage("ImageEffect", source, destination);
    }
    static void DefineClass(ro2ded::ClassBuilder<ImageEffectScript>& c)
    {
        c.Name(kGame, "", "ImageEffectScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Start", &ImageEffectScript::Start)
            .Method("OnRenderImage", &ImageEffectScript::OnRenderImage);
    }
};
struct OpaqueImageEffect : DazazEngine::MonoBehaviour
{
    void OnRenderImage(DazazEngine::Texture* source, DazazEngine::Texture* destination)
    {
        NoteRenderImage("Opaque", source, destination);
    }
    static void DefineClass(ro2ded::ClassBuilder<OpaqueImageEffect>& c)
    {
        c.Name(kGame, "", "OpaqueImageEffect")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnRenderImage", &OpaqueImageEffect::OnRenderImage)
            .MemberAttribute<DazazEngine::ImageEffectOpaque>();
    }
};
struct LDRImageEffect : DazazEngine::MonoBehaviour
{
    void OnRenderImage(DazazEngine::Texture* source, DazazEngine::Texture* destination)
    {
        NoteRenderImage("LDR", source, destination);
    }
    static void DefineClass(ro2ded::ClassBuilder<LDRImageEffect>& c)
    {
        c.Name(kGame, "", "LDRImageEffect")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnRenderImage", &LDRImageEffect::OnRenderImage)
            .MemberAttribute<DazazEngine::ImageEffectTransformsToLDR>();
    }
};
struct OpaqueLDRImageEffect : DazazEngine::MonoBehaviour
{
    void OnRenderImage(DazazEngine::Texture* source, DazazEngine::Texture* destination)
    {
        NoteRenderImage("OpaqueLDR", source, destination);
    }
    static void DefineClass(ro2ded::ClassBuilder<OpaqueLDRImageEffect>& c)
    {
        c.Name(kGame, "", "OpaqueLDRImageEffect")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnRenderImage", &OpaqueLDRImageEffect::OnRenderImage)
            .MemberAttribute<DazazEngine::ImageEffectTransformsToLDR>()
            .MemberAttribute<DazazEngine::ImageEffectOpaque>();
    }
};

struct GameAssemblyRegistration
{
    GameAssemblyRegistration()
    {
        ro2ded::RegisterAssembly(
            kGame, []
            { ro2ded::DefineClasses<ImageEffectScript, OpaqueImageEffect, LDRImageEffect, OpaqueLDRImageEffect>(); });
    }
} gGameAssemblyRegistration;

class ScriptImageEffectCameraTest : public CameraTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("renderloops_tests")); }

    void SetUp() override
    {
        CameraTest::SetUp();
        GetGraphicsCaps().imageEffectLevel = 1;
        ShaderPassContext::CreateGlobal();
        InstallRenderLoopModule();
        m_Scripts.StartScripting();
        Journal().clear();
        gThrows = false;
    }

    void TearDown() override
    {
        gThrows = false;
        objects.DeleteAll();
        m_Scripts.StopScripting();
        UninstallRenderLoopModule();
        CameraTest::TearDown();
        ShaderPassContext::DestroyGlobal();
    }

    static MonoBehaviour* AddScript(GameObject& go, ScriptingClassPtr klass)
    {
        return GetNativeOrNull<MonoBehaviour>(AddComponentByScriptingType(go, GetScriptingTypeObject(klass)));
    }
    template <typename T> static MonoBehaviour* AddScript(GameObject& go)
    {
        return AddScript(go, ro2ded::ClassOf<T>());
    }

    static ImageFilterList& Filters(Camera& camera, bool opaque)
    {
        static ImageFilterList none;
        ImageFilterList* list =
            camera.GetRenderLoop() != nullptr ? GetRenderLoopImageFilters(*camera.GetRenderLoop(), opaque) : nullptr;
        return list != nullptr ? *list : none;
    }

    // One frame of the camera manager: the cameras that draw into textures.
    static void RenderFrame()
    {
        PrepareCamerasForRendering();
        RenderOffscreenCamerasOfManager();
    }

    ScriptWorld m_Scripts;
};

TEST_F(ScriptImageEffectCameraTest, EffectJoinsTheChainItsAttributesNameAndLeavesWhileDisabled)
{
    struct Case
    {
        const char* name;
        ScriptingClassPtr klass;
        bool transformsToLDR;
        bool opaque;
    };
    const Case cases[] = {
        {"plain", ro2ded::ClassOf<ImageEffectScript>(), false, false},
        {"opaque", ro2ded::ClassOf<OpaqueImageEffect>(), false, true},
        {"ldr", ro2ded::ClassOf<LDRImageEffect>(), true, false},
        {"both", ro2ded::ClassOf<OpaqueLDRImageEffect>(), true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera* camera = MakeCamera(c.name);
        EXPECT_FALSE(camera->HasImageEffects());
        MonoBehaviour* effect = AddScript(camera->GetGameObject(), c.klass);
        ASSERT_NE(nullptr, effect);
        ImageFilterList& chain = Filters(*camera, c.opaque);
        ASSERT_EQ(1u, chain.size());
        EXPECT_TRUE(Filters(*camera, !c.opaque).empty());
        EXPECT_EQ(effect, chain[0].owner);
        EXPECT_EQ(&MonoBehaviour::RenderImageFilter, chain[0].callback);
        EXPECT_EQ(c.transformsToLDR, chain[0].transformsToLDR != 0);
        EXPECT_EQ(c.opaque, chain[0].opaque != 0);
        EXPECT_TRUE(camera->HasImageEffects());

        effect->SetEnabled(false);
        EXPECT_TRUE(Filters(*camera, c.opaque).empty());
        EXPECT_FALSE(camera->HasImageEffects());
        effect->SetEnabled(true);
        EXPECT_EQ(1u, Filters(*camera, c.opaque).size());
    }
}

TEST_F(ScriptImageEffectCameraTest, CameraAddedLaterTakesTheEffectsAlreadyOnItsObject)
{
    GameObject* go = objects.Make("late");
    MonoBehaviour* effect = AddScript<ImageEffectScript>(*go);
    ASSERT_NE(nullptr, effect);
    // A script on an object without camera registers nothing.
    Camera* camera = static_cast<Camera*>(AddComponent(*go, TypeOf<Camera>(), nullptr, nullptr));
    ASSERT_NE(nullptr, camera);
    ImageFilterList& chain = Filters(*camera, false);
    ASSERT_EQ(1u, chain.size());
    EXPECT_EQ(effect, chain[0].owner);
    // Disabled effects are not picked up.
    effect->SetEnabled(false);
    camera->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    EXPECT_TRUE(Filters(*camera, false).empty());
}

TEST_F(ScriptImageEffectCameraTest, DestroyedEffectLeavesTheChainBeforeTheNextRender)
{
    Camera* camera = MakeCamera("Main");
    RenderTexture* target = MakeTexture(32, 32);
    target->SetName("target");
    camera->SetTargetTexture(target);
    MonoBehaviour* gone = AddScript<LDRImageEffect>(camera->GetGameObject());
    AddScript<ImageEffectScript>(camera->GetGameObject());
    ASSERT_EQ(2u, Filters(*camera, false).size());
    DestroyObjectChecked(gone, false);
    ASSERT_EQ(1u, Filters(*camera, false).size());
    EXPECT_NE(gone, Filters(*camera, false)[0].owner);
    RenderFrame();
    EXPECT_EQ((Lines{"ImageEffect.Start", "ImageEffect.OnRenderImage:target/ImageEffects Temp"}), Journal());
    camera->SetTargetTexture(nullptr);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}

TEST_F(ScriptImageEffectCameraTest, CameraRenderRunsTheEffectsInOrderAndAThrowingOneDoesNotStopTheChain)
{
    Camera* camera = MakeCamera("Main");
    RenderTexture* target = MakeTexture(64, 32);
    target->SetName("target");
    camera->SetTargetTexture(target);
    GameObject& go = camera->GetGameObject();
    AddScript<LDRImageEffect>(go);
    MonoBehaviour* last = AddScript<ImageEffectScript>(go);
    ASSERT_EQ(2u, Filters(*camera, false).size());

    RenderFrame();
    const Lines once = Journal();
    ASSERT_EQ(3u, once.size());
    // Start runs before the first OnRenderImage; the first effect writes a
    // temporary that the last one reads and the last writes the target.
    EXPECT_EQ("LDR.OnRenderImage:target/ImageEffects Temp", once[0]);
    EXPECT_EQ("ImageEffect.Start", once[1]);
    EXPECT_EQ("ImageEffect.OnRenderImage:ImageEffects Temp/target", once[2]);
    EXPECT_TRUE(last->IsStartCalled());

    Journal().clear();
    gThrows = true;
    LogCapture log;
    RenderFrame();
    EXPECT_EQ(
        (Lines{"LDR.OnRenderImage:target/ImageEffects Temp", "ImageEffect.OnRenderImage:ImageEffects Temp/target"}),
        Journal());
    EXPECT_EQ(2, log.CountMessages("ArgumentException: effect failed", kLogTypeException));
    camera->SetTargetTexture(nullptr);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}

// An opaque effect runs in the render between the opaque and the transparent
// objects, on the camera's image-effect texture as both ends: it draws into
// a temporary that is then copied back.
TEST_F(ScriptImageEffectCameraTest, AnOpaqueEffectRunsOnTheCamerasTextureThroughATemporary)
{
    Camera* camera = MakeCamera("Main");
    RenderTexture* target = MakeTexture(64, 32);
    target->SetName("target");
    camera->SetTargetTexture(target);
    AddScript<OpaqueImageEffect>(camera->GetGameObject());
    ASSERT_EQ(1u, Filters(*camera, true).size());
    ASSERT_TRUE(Filters(*camera, false).empty());

    RenderFrame();
    EXPECT_EQ((Lines{"Opaque.OnRenderImage:target/ImageEffects Temp"}), Journal());
    camera->SetTargetTexture(nullptr);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}
} // namespace script_image_effect_tests
