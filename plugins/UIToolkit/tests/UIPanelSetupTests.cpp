// Finding or building the interface a panel draws in: a root with its own
// camera on the UI layer, reuse of roots and panels of a layer, the other
// kind of interface left alone, content moved under the panel, and the
// panel lookup that builds what is missing.

#include <gtest/gtest.h>

#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "managed/engine/Camera.h"
#include "managed/engine/LayerMask.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/tests/RecordingAudio.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace ui_panel_setup_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::Camera;
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;

constexpr int32_t kUILayer = 5;

class PanelSetupTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        // Layer names are looked up in the tag manager, so it has to be reset and registered
        // before a test asks for one.
        m_Tags = CreateObject<TagManager>();
        m_Tags->Reset();
        SetManagerPtrInContext(kTagManager, m_Tags);
        m_Screen = CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(1024, 768);
        recording_audio::InstallRecordingAudio();
        // These lists are static and outlive a world; an entry left by an earlier test could pass
        // for an existing interface.
        UIPanel::AllPanels()->Clear();
        UIRoot::Roots()->Clear();
        UICamera::List()->Clear();
    }
    void TearDown() override
    {
        recording_audio::UninstallRecordingAudio();
        UIPanel::AllPanels()->Clear();
        UIRoot::Roots()->Clear();
        ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
        // Cleared before the manager is deleted, so that the context never points at a freed
        // object.
        SetManagerPtrInContext(kTagManager, nullptr);
        ::Object::Delete(m_Tags);
        ToolkitWorldTest::TearDown();
    }
    // Counts across the whole scene, with a null result taken as none.
    static int32_t CountOf(System::Type* type)
    {
        System::ArrayOf<DazazEngine::Object*>* all = DazazEngine::Object::FindObjectsOfType(type);
        return all != nullptr ? all->get_Length() : 0;
    }
    // Searches the panel's own object and those below it.
    static Camera* CameraBelow(UIPanel* p) { return p->get_gameObject()->GetComponentInChildren<Camera>(); }

    TagManager* m_Tags = nullptr;
    ScreenManagerIPhone* m_Screen = nullptr;
};

TEST_F(PanelSetupTest, AnEmptySceneGetsARootWithItsOwnOrthographicCameraListenerAndPanel)
{
    EXPECT_EQ(DazazEngine::LayerMask::NameToLayer(Text(uitoolkit::kToolkitClassPrefix)), kUILayer);
    // A null name is answered like an unknown one, with -1.
    EXPECT_EQ(DazazEngine::LayerMask::NameToLayer(nullptr), -1);
    EXPECT_EQ(ro2ded::ToUtf8(DazazEngine::LayerMask::LayerToName(kUILayer)), uitoolkit::kToolkitClassPrefix);
    UIPanel* p = UITools::FindOrCreateUIPanel(false);
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(p));
    GameObject* root = p->get_gameObject();
    EXPECT_EQ(root->get_transform()->TransformGetParent(), nullptr);
    EXPECT_EQ(root->get_layer(), kUILayer);
    EXPECT_EQ(ro2ded::ToUtf8(root->get_name()), uitoolkit::kRootName2D);
    UIRoot* r = root->GetComponent<UIRoot>();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(r));
    EXPECT_EQ(r->scalingMode, UIRootScalingMode::Flexible);

    Camera* cam = CameraBelow(p);
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(cam));
    GameObject* eye = cam->get_gameObject();
    EXPECT_EQ(eye->get_transform()->TransformGetParent(), root->get_transform());
    EXPECT_EQ(ro2ded::ToUtf8(eye->get_name()), "Camera");
    EXPECT_EQ(eye->get_layer(), kUILayer);
    EXPECT_TRUE(cam->get_orthographic());
    EXPECT_EQ(cam->get_orthographicSize(), 1.0f);
    EXPECT_EQ(cam->get_nearClipPlane(), -10.0f);
    EXPECT_EQ(cam->get_farClipPlane(), 10.0f);
    EXPECT_EQ(cam->get_depth(), 0.0f);
    // With no other camera in the scene, the new one clears to its background colour, the grey
    // checked below. The next test shows the value when another camera draws first.
    EXPECT_EQ(cam->get_clearFlags(), 2);
    // The camera draws the interface layer and nothing else: 1 << 5 = 32.
    EXPECT_EQ(cam->get_cullingMask(), 1 << kUILayer);
    const DazazEngine::Color bg = cam->CameraGetBackgroundColor();
    EXPECT_EQ(bg.r, 0.5f);
    EXPECT_EQ(bg.a, 1.0f);
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(eye->GetComponent<UICamera>()));
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(eye->GetComponent<recording_audio::FakeAudioListener>()));

    // A scene that already has a listener gets no second one.
    UITools::FindOrCreateUIPanel(false);
    // The call above adds another interface, yet the count of listeners stays at one.
    EXPECT_EQ(CountOf(System::Type::Of<recording_audio::FakeAudioListener>()), 1);
}

TEST_F(PanelSetupTest, AnExistingSkyCameraLosesTheUILayerAndTheNewCameraClearsDepthOnTop)
{
    Camera* main = Add<Camera>(MakeObject("main"));
    main->set_clearFlags(1);
    main->set_depth(3.0f);
    // -1 has all the bits set, so this camera begins by drawing every layer, the interface's
    // included.
    main->set_cullingMask(-1);
    UIPanel* p = UITools::FindOrCreateUIPanelOnLayer(false, kUILayer);
    Camera* cam = CameraBelow(p);
    // Clears depth only, which keeps the picture of the main camera visible behind the interface.
    EXPECT_EQ(cam->get_clearFlags(), 3);
    // One above the main camera's 3, so the interface is drawn after it.
    EXPECT_EQ(cam->get_depth(), 4.0f);
    // Just the one bit is taken out; otherwise the main camera would draw the interface as well.
    EXPECT_EQ(main->get_cullingMask(), ~(1 << kUILayer));
}

TEST_F(PanelSetupTest, APerspectiveInterfaceHasAFixedRootAndACameraBackOnTheAxis)
{
    UIPanel* p = UITools::FindOrCreateUIPanel(true);
    EXPECT_EQ(ro2ded::ToUtf8(p->get_gameObject()->get_name()), uitoolkit::kRootName3D);
    EXPECT_EQ(p->get_gameObject()->GetComponent<UIRoot>()->scalingMode, UIRootScalingMode::Fixed);
    Camera* cam = CameraBelow(p);
    EXPECT_FALSE(cam->get_orthographic());
    EXPECT_FLOAT_EQ(cam->get_nearClipPlane(), 0.1f);
    EXPECT_EQ(cam->get_farClipPlane(), 4.0f);
    // A perspective camera needs some distance to see the panel's plane, so it stands back along
    // z, where the flat kind uses a near plane of -10 instead.
    EXPECT_EQ(cam->get_transform()->TransformGetLocalPosition().z, -700.0f);
}

TEST_F(PanelSetupTest, AnExplicitLayerReusesItsInterfaceWhileTheAutomaticLayerBuildsAnew)
{
    UIPanel* first = UITools::FindOrCreateUIPanelOnLayer(false, 9);
    // Taken after the first call, so that an equal count later proves that the second call made no
    // object at all.
    const int32_t objects = CountOf(System::Type::Of<GameObject>());
    EXPECT_EQ(UITools::FindOrCreateUIPanelOnLayer(false, 9), first);
    EXPECT_EQ(CountOf(System::Type::Of<GameObject>()), objects);

    UIPanel* a = UITools::FindOrCreateUIPanel(false);
    UIPanel* b = UITools::FindOrCreateUIPanel(false);
    EXPECT_NE(a, b);
    // One root from layer 9 and one from each of the two automatic calls.
    EXPECT_EQ(CountOf(System::Type::Of<UIRoot>()), 3);
}

TEST_F(PanelSetupTest, ContentMovesUnderThePanelUnlessItsTopHoldsThePanel)
{
    GameObject* top = MakeObject("top");
    GameObject* content = MakeObject("content", top);
    UIPanel* p = UITools::FindOrCreateUIPanelFor(content->get_transform(), false, 9);
    // The topmost ancestor is moved, not the content itself, so the branch keeps its inner
    // structure.
    EXPECT_EQ(top->get_transform()->TransformGetParent(), p->get_transform());
    EXPECT_EQ(content->get_layer(), 9);
    // The layer is set on the whole branch that was moved, not just on the content passed in.
    EXPECT_EQ(top->get_layer(), 9);

    // The content now sits below the root: its top holds the panel.
    GameObject* root = p->get_gameObject();
    // The topmost ancestor is now the root that carries the panel, and a root cannot be put below
    // itself. The call adds a second panel to that object and moves nothing.
    UIPanel* extra = UITools::FindOrCreateUIPanelFor(content->get_transform(), false, 9);
    EXPECT_NE(extra, p);
    EXPECT_EQ(extra->get_gameObject(), root);
    EXPECT_EQ(top->get_transform()->TransformGetParent(), p->get_transform());
}

TEST_F(PanelSetupTest, AnInterfaceOfTheOtherKindIsLeftAloneWithTheContent)
{
    UIPanel* flat = UITools::FindOrCreateUIPanelOnLayer(false, 9);
    GameObject* loose = MakeObject("loose");
    // The layer already has a flat interface, so a perspective one is built beside it, and the
    // content stays where it was, without a parent.
    UIPanel* deep = UITools::FindOrCreateUIPanelFor(loose->get_transform(), true, 9);
    EXPECT_NE(deep, flat);
    EXPECT_FALSE(CameraBelow(deep)->get_orthographic());
    EXPECT_EQ(loose->get_transform()->TransformGetParent(), nullptr);
}

TEST_F(PanelSetupTest, ALoosePanelOnTheLayerIsReturnedAndTakesTheContent)
{
    GameObject* holder = MakeObject("holder");
    holder->set_layer(9);
    UIPanel* p = Add<UIPanel>(holder);
    // Started by hand, as no frame runs in this test.
    p->Start();
    EXPECT_EQ(UITools::FindOrCreateUIPanelOnLayer(false, 9), p);
    GameObject* content = MakeObject("content");
    content->get_transform()->TransformSetLocalScale(Vector3{3.0f, 3.0f, 3.0f});
    EXPECT_EQ(UITools::FindOrCreateUIPanelFor(content->get_transform(), false, 9), p);
    EXPECT_EQ(content->get_transform()->TransformGetParent(), holder->get_transform());
    // Moving below the panel sets the local scale back to 1; the 3 given above is not kept.
    EXPECT_EQ(content->get_transform()->TransformGetLocalScale().x, 1.0f);
    // A panel without a root is enough to be reused, so no root was built around it.
    EXPECT_EQ(CountOf(System::Type::Of<UIRoot>()), 0);
}

TEST_F(PanelSetupTest, PanelLookupBuildsTheMissingInterfaceOnlyWhenAsked)
{
    GameObject* top = MakeObject("top");
    GameObject* leaf = MakeObject("leaf", top);
    EXPECT_EQ(UIPanel::Find(nullptr), nullptr);
    // Without permission to build, the lookup returns null and leaves the scene as it was.
    EXPECT_EQ(UIPanel::FindCreate(leaf->get_transform(), false), nullptr);
    EXPECT_EQ(CountOf(System::Type::Of<UIRoot>()), 0);

    UIPanel* p = UIPanel::FindWith(leaf->get_transform(), true, 9);
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(p));
    EXPECT_EQ(top->get_transform()->TransformGetParent(), p->get_transform());
    // The leaf was moved along with its top, so a plain lookup now reaches the same panel through
    // its parents.
    EXPECT_EQ(UIPanel::Find(leaf->get_transform()), p);
}
} // namespace ui_panel_setup_tests
