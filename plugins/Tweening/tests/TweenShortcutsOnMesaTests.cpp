// End to end on the real device: a material colour shortcut fades a quad
// that the sample scene's camera draws from black to white, and a one-axis
// move carries a scene transform, both driven by player frames on the
// scripted clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "plugins/Tweening/TweenDriver.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/TweenShortcuts.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/MesaCameraScene.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SettableTimeManager.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"

namespace tween_shortcuts_on_mesa_tests
{
using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Vector3;
using Tweening::TweenFactory;
using Tweening::TweenShortcuts;

// Edge of the square render target in pixels, shared by the base fixture and by each pixel check.
// Pixel (16, 16) is the middle and (0, 0) a corner.
constexpr int kSize = 32;
// How far in front of the camera the quad stands: it fills the view's middle.
constexpr float kDistance = 3.0f;

System::String* S(const char* text)
{
    return System::String::New(text);
}

// Each test gets its own clock, driver and library state, while the script runtime is started once
// for the suite. Tests reach the tweens only through Frame, so what they check has passed through
// the installed driver and the player loop, not through a direct tick.
class TweenShortcutsOnMesa : public MesaCameraSceneTest<kSize>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("tweening_tests")); }
    void SetUp() override
    {
        MesaCameraSceneTest::SetUp();
        // A fatal assertion inside the base's SetUp only returns from that function. Without this
        // check the rest would go on building on a scene that was not set up.
        ASSERT_FALSE(HasFatalFailure());
        tween_test_support::ResetLibraryState();
        // The clock has to exist before the first Frame call, which dereferences it.
        m_Time = std::make_unique<SettableTimeManager>();
        // Past the skipped first frame and the default-delta frame.
        Frame(0.1);
        Frame(0.1);
        // Cleared before Install, so that no driver pointer from an earlier test is still set when
        // it runs. Installing after the two warm-up frames also keeps those frames away from the
        // driver.
        TweenFactory::driver = nullptr;
        Tweening::TweenDriver::Install();
        TweenFactory::initialized = true;
    }
    void TearDown() override
    {
        // Tweens go before the objects destroyed below, because they still refer to them as
        // targets.
        Tweening::TweenScheduler::Purge();
        Tweening::TweenDriver::Uninstall();
        m_Time.reset();
        DestroyAllScriptGameObjects();
        // The quad that uses a mesh is already gone at this point. An object that was destroyed
        // earlier converts to false and is skipped, so nothing is destroyed twice.
        for (DazazEngine::Object* object : m_Made)
            if (DazazEngine::Object::ObjectToBool(object))
                DazazEngine::Object::DestroyImmediate(object, false);
        tween_test_support::ResetLibraryState();
        TweenFactory::initialized = false;
        MesaCameraSceneTest::TearDown();
    }

    // One player frame dt seconds after the last on the scripted clock.
    void Frame(double dt)
    {
        // The clock moves first, so that the world frame that follows already runs at the new
        // time.
        m_Time->Frame(dt);
        m_World.Frame(dt);
    }

    // The sample scene's camera, placed as the data builder places it.
    GameObject* SampleCamera()
    {
        std::vector<SampleSceneNode> nodes;
        std::string error;
        EXPECT_TRUE(ParseSceneText(SampleFileText("Scenes/level0.txt", DAZAZ_SAMPLE_FOLDER), nodes, error)) << error;
        const SampleSceneNode* node = nullptr;
        // There is no break, so with several camera nodes the last one is taken. The pointer stays
        // valid because the vector is not changed afterwards.
        for (const SampleSceneNode& n : nodes)
            if (n.camera)
                node = &n;
        // Fatal gtest assertions need a function returning void, so a missing camera is recorded
        // here, null is returned and the caller asserts on it.
        EXPECT_NE(nullptr, node);
        if (node == nullptr)
            return nullptr;
        auto* eye = ro2ded::New<GameObject>(S(node->name.c_str()));
        eye->get_transform()->TransformSetPosition(Vector3{node->position[0], node->position[1], node->position[2]});
        eye->get_transform()->TransformSetLocalEulerAngles(
            Vector3{node->rotation[0], node->rotation[1], node->rotation[2]});
        DazazEngine::Camera* camera = eye->AddComponent<DazazEngine::Camera>();
        camera->set_clearFlags(::Camera::kSolidColor);
        // Blue differs from each grey between black and white, so background and quad cannot be
        // mistaken for one another at any point of the fade.
        camera->CameraSetBackgroundColor(Color{0.0f, 0.0f, 1.0f, 1.0f});
        return eye;
    }

    // A 2-unit square facing the eye kDistance in front of it.
    void QuadInFrontOf(GameObject* eye, DazazEngine::Material* material)
    {
        auto* mesh = ro2ded::New<DazazEngine::Mesh>();
        m_Made.push_back(mesh);
        auto* positions = System::ArrayOf<Vector3>::New(4);
        const Vector3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        for (int32_t i = 0; i < 4; ++i)
            positions->At(i) = corners[i];
        mesh->MeshSetVertices(positions);
        auto* triangles = System::ArrayOf<int32_t>::New(6);
        // Both triangles share the diagonal from corner 0 to corner 2. Looking along +z they run
        // clockwise, as in (-1,-1), (1,1), (1,-1), and the quad takes the eye's rotation, so this
        // is the side the camera sees.
        const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
        for (int32_t i = 0; i < 6; ++i)
            triangles->At(i) = indices[i];
        mesh->MeshSetTriangles(triangles);
        auto* quad = ro2ded::New<GameObject>(S("quad"));
        DazazEngine::Transform* eyeTransform = eye->get_transform();
        quad->get_transform()->TransformSetPosition(eyeTransform->TransformGetPosition() +
                                                    eyeTransform->TransformGetForward() * kDistance);
        quad->get_transform()->TransformSetRotation(eyeTransform->TransformGetRotation());
        quad->AddComponent<DazazEngine::MeshFilter>()->set_sharedMesh(mesh);
        quad->AddComponent<DazazEngine::MeshRenderer>()->set_sharedMaterial(material);
    }

    // The sample's flat shader: the material's colour on every pixel.
    DazazEngine::Material* FlatMaterial()
    {
        ::Material* m = ::Material::CreateMaterial(
            CompiledShader(SampleFileText("Shaders/Flat.shader", DAZAZ_SAMPLE_FOLDER), "Flat.shader"), 0);
        // The material goes into the base's list and not into m_Made, so the destroying loop in
        // TearDown does not touch it.
        m_Engine.push_back(m);
        return static_cast<DazazEngine::Material*>(GetScriptingWrapper(m));
    }

    std::unique_ptr<SettableTimeManager> m_Time;
    std::vector<DazazEngine::Object*> m_Made;
};

TEST_F(TweenShortcutsOnMesa, AMaterialColourTweenFadesTheDrawnQuadFromBlackToWhite)
{
    GameObject* eye = SampleCamera();
    ASSERT_NE(nullptr, eye);
    DazazEngine::Material* material = FlatMaterial();
    material->MaterialSetMainColor(Color{0.0f, 0.0f, 0.0f, 1.0f});
    QuadInFrontOf(eye, material);
    // A reference picture before the tween exists: it shows that the quad is drawn at all and
    // starts black, so the later grey must come from the tween.
    mesa_rendering::ExpectPixelNear(RenderCameras(), kSize, kSize / 2, kSize / 2, 0, 0, 0);

    auto* fade = TweenShortcuts::MaterialColorTo(material, Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
    ASSERT_NE(nullptr, fade);
    // With a linear ease the halfway colour can be worked out: five frames of 0.1 s are half of
    // the 1 s, and 0.5 * 255 = 127.5, checked as 128 with a tolerance of 3.
    Tweening::TweenSetup::SetEase(fade, Tweening::EaseKind::Linear);
    for (int i = 0; i < 5; ++i)
        Frame(0.1);
    const std::vector<UInt8> half = RenderCameras();
    mesa_rendering::ExpectPixelNear(half, kSize, kSize / 2, kSize / 2, 128, 128, 128, 3);
    // Beside the quad: the camera's clear colour.
    mesa_rendering::ExpectPixelNear(half, kSize, 0, 0, 0, 0, 255);
    // Six more frames make 1.1 s in all. The spare frame keeps the end from hanging on how ten
    // additions of 0.1 round.
    for (int i = 0; i < 6; ++i)
        Frame(0.1);
    EXPECT_FALSE(fade->alive);
    mesa_rendering::ExpectPixelNear(RenderCameras(), kSize, kSize / 2, kSize / 2, 255, 255, 255);
}

TEST_F(TweenShortcutsOnMesa, AOneAxisMoveEndsAtItsExactValueAfterTheFrames)
{
    auto* moved = ro2ded::New<GameObject>(S("moved"));
    moved->get_transform()->TransformSetPosition(Vector3{1, 2, 3});
    auto* t = TweenShortcuts::MoveYTo(moved->get_transform(), 5.0f, 1.0f);
    ASSERT_NE(nullptr, t);
    // Frames of 0.17 s never land on 1 s: the sixth reaches 1.02 s and the seventh 1.19 s. The
    // exact comparison of y with 5 therefore holds only if the overshoot is cut off at the end
    // value.
    for (int i = 0; i < 7; ++i)
        Frame(0.17);
    const Vector3 at = moved->get_transform()->TransformGetPosition();
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.y, 5.0f);
    EXPECT_EQ(at.z, 3.0f);
    EXPECT_FALSE(t->alive);
}
} // namespace tween_shortcuts_on_mesa_tests
