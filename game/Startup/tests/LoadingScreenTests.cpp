/*
 * Checks the loading screen from its first Show to its destruction, working on the prefab that the
 * base fixture stores in the resource table. The static calls share one instance pointer: Show
 * sets it, SetText and Attach act through it, and Hide or the destruction of the object clears it.
 * The tests move time by hand, with Frame or by stepping the timer manager, so that delayed work
 * can be seen both before and after it runs.
 */
#include <gtest/gtest.h>

#include "game/Startup/GameBootstrap.h"
#include "game/Startup/LoadingScreen.h"
#include "game/Startup/tests/StartupWorldTest.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/UIRoot.h"

namespace loading_screen_tests
{
// Adds a UI root to the startup world, because Show hangs its copy of the prefab under that root.
class LoadingScreenTest : public StartupWorldTest
{
protected:
    void SetUp() override
    {
        StartupWorldTest::SetUp();
        m_UIRoot = Add<UIRoot>(ro2ded::New<DazazEngine::GameObject>(S("UI Root")));
    }
    void TearDown() override
    {
        // Hide comes first, while the world still runs: the base TearDown destroys the game
        // objects and stops the scripting. It also runs after tests that left no screen, so it has
        // to accept a missing instance.
        LoadingScreen::Hide();
        StartupWorldTest::TearDown();
    }
    static bool Active(DazazEngine::Component* c) { return c->get_gameObject()->get_activeSelf(); }
    // One side with a target is enough to count as anchored, so a false result proves that all
    // four sides are clear.
    static bool Anchored(UIWidget* w)
    {
        return w->leftAnchor->target != nullptr || w->rightAnchor->target != nullptr ||
               w->topAnchor->target != nullptr || w->bottomAnchor->target != nullptr;
    }
    // The walk starts at the transform itself, so a part sitting on the root object counts as
    // under it.
    static bool Under(DazazEngine::Transform* t, DazazEngine::Transform* root)
    {
        for (; t != nullptr; t = t->TransformGetParent())
            if (t == root)
                return true;
        return false;
    }
    UIRoot* m_UIRoot = nullptr;
};

TEST_F(LoadingScreenTest, ShowCopiesThePrefabUnderTheUIRootOnce)
{
    LoadingScreen* screen = LoadingScreen::Show(S("Build 1"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(LoadingScreen::s_Instance, screen);
    EXPECT_NE(screen->get_gameObject(), m_LoadingPrefab);
    EXPECT_EQ(screen->get_transform()->TransformGetParent(), m_UIRoot->get_transform());
    LoadingScreenView* view = screen->view;
    ASSERT_NE(view, nullptr);
    // Every part is the clone's own, not the prefab's.
    for (DazazEngine::Component* part :
         {static_cast<DazazEngine::Component*>(view->frame), static_cast<DazazEngine::Component*>(view->statusLabel),
          static_cast<DazazEngine::Component*>(view->panelA), static_cast<DazazEngine::Component*>(view->picture1),
          static_cast<DazazEngine::Component*>(view->picture2), static_cast<DazazEngine::Component*>(view->panelB),
          static_cast<DazazEngine::Component*>(view->buildLabel)})
    {
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(Under(part->get_transform(), screen->get_transform()));
    }
    EXPECT_EQ(U(view->buildLabel->get_text()), "Build 1");
    EXPECT_FALSE(Active(view->statusLabel));
    // The fixture's prefab sets no texture on its widgets, so this one has to come from showing
    // the screen.
    EXPECT_NE(view->picture2->get_mainTexture(), nullptr);

    // A shown screen is returned as it is.
    EXPECT_EQ(LoadingScreen::Show(S("Build 2")), screen);
    EXPECT_EQ(U(view->buildLabel->get_text()), "Build 1");
    // Two are the prefab's own component and the one copy; a second copy would make three.
    EXPECT_EQ(DazazEngine::Object::FindObjectsOfType(System::Type::Of<LoadingScreen>())->get_Length(), 2);
}

TEST_F(LoadingScreenTest, TheStatusLineStartsHiddenAndEmptyTextHidesIt)
{
    // Text set before Show is dropped: it neither creates a screen nor waits for one.
    LoadingScreen::SetText(S("too early"));
    EXPECT_EQ(LoadingScreen::s_Instance, nullptr);

    LoadingScreen::Show(S("Build 1"));
    UILabel* status = ShownView()->statusLabel;
    LoadingScreen::SetText(S("Connecting"));
    EXPECT_TRUE(Active(status));
    EXPECT_EQ(U(status->get_text()), "Connecting");
    LoadingScreen::SetText(S(""));
    EXPECT_FALSE(Active(status));
    // Hiding leaves the old text in the label, so visibility has to be read from the active flag
    // and not from the text.
    EXPECT_EQ(U(status->get_text()), "Connecting");
    LoadingScreen::SetText(nullptr);
    EXPECT_FALSE(Active(status));
    LoadingScreen::SetText(S("Loading"));
    EXPECT_TRUE(Active(status));
    EXPECT_EQ(U(status->get_text()), "Loading");
}

TEST_F(LoadingScreenTest, TheFirstLayoutsAnchorsAreClearedByTheTimer)
{
    LoadingScreen* screen = LoadingScreen::Show(S("Build 1"));
    LoadingScreenView* view = ShownView();
    for (UIWidget* w : {view->panelA, view->panelB, view->frame})
    {
        // Anchors are set by hand so that the timer has something to clear; without them the final
        // checks would pass even if it did nothing.
        w->SetAnchorObject(screen->get_gameObject());
        EXPECT_TRUE(Anchored(w));
    }
    TimerManager* timers = TimerManager::get_Instance();
    EXPECT_TRUE(timers->HasTimer(S(LoadingScreen::kAnchorTimer)));
    // Real time counts: a stopped game clock does not hold the timer back.
    timers->UpdateWith(0.0f, 0.005f);
    EXPECT_TRUE(Anchored(view->panelA));
    // The real time now adds up to 5 ms + 20 ms = 25 ms. The anchors held at 5 ms and are gone at
    // 25 ms, so the delay lies between the two.
    timers->UpdateWith(0.0f, 0.02f);
    EXPECT_FALSE(Anchored(view->panelA));
    EXPECT_FALSE(Anchored(view->panelB));
    EXPECT_FALSE(Anchored(view->frame));
}

TEST_F(LoadingScreenTest, TheTimerOutlivingAHiddenScreenDoesNothing)
{
    LoadingScreen::Show(S("Build 1"));
    LoadingScreen::Hide();
    Frame();
    // 50 ms is past the 25 ms by which the anchors were cleared in the test above, so a timer left
    // over from the hidden screen would be due by now.
    TimerManager::get_Instance()->UpdateWith(0.0f, 0.05f);
    EXPECT_EQ(LoadingScreen::s_Instance, nullptr);
}

TEST_F(LoadingScreenTest, HideReleasesThePicturesAndAnotherShowMakesANewScreen)
{
    LoadingScreen* first = LoadingScreen::Show(S("Build 1"));
    LoadingScreenView* view = first->view;
    // The prefab's picture has no texture, so one is set here to make its release visible.
    view->picture1->set_mainTexture(ro2ded::New<DazazEngine::Texture2D>(2, 2));
    GameBootstrap::HideLoadingScreen();
    EXPECT_EQ(LoadingScreen::s_Instance, nullptr);
    EXPECT_EQ(view->picture1->get_mainTexture(), nullptr);
    EXPECT_EQ(view->picture2->get_mainTexture(), nullptr);
    Frame();
    // Hide's destruction has taken effect after a frame. The managed pointer itself stays
    // non-null, hence the test through ObjectToBool.
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(first));
    LoadingScreen::Hide();

    LoadingScreen* second = LoadingScreen::Show(S("Build 2"));
    EXPECT_NE(second, first);
    EXPECT_EQ(U(second->view->buildLabel->get_text()), "Build 2");

    // Destroyed by other means: the instance goes too.
    DazazEngine::Object::ObjectDestroyImmediate(second->get_gameObject());
    EXPECT_EQ(LoadingScreen::s_Instance, nullptr);
    LoadingScreen::SetText(S("nobody listens"));
}

TEST_F(LoadingScreenTest, AttachMovesThePanelUnderTheParentAtItsOrigin)
{
    auto* parent = ro2ded::New<DazazEngine::GameObject>(S("Game UI"));
    parent->get_transform()->TransformSetPosition(DazazEngine::Vector3{5.0f, 6.0f, 0.0f});
    LoadingScreen::Attach(parent);
    EXPECT_EQ(parent->get_transform()->get_childCount(), 0);

    LoadingScreen* screen = LoadingScreen::Show(S("Build 1"));
    LoadingScreen::Attach(nullptr);
    EXPECT_EQ(screen->get_transform()->TransformGetParent(), m_UIRoot->get_transform());
    // A non-zero offset makes sure that the zeros read below were written by Attach and not left
    // over from Show.
    screen->get_transform()->TransformSetLocalPosition(DazazEngine::Vector3{3.0f, 4.0f, 0.0f});
    LoadingScreen::Attach(parent);
    EXPECT_EQ(screen->get_transform()->TransformGetParent(), parent->get_transform());
    DazazEngine::Vector3 local = screen->get_transform()->TransformGetLocalPosition();
    EXPECT_EQ(local.x, 0.0f);
    EXPECT_EQ(local.y, 0.0f);

    // A hidden screen is attached nowhere.
    LoadingScreen::Hide();
    auto* later = ro2ded::New<DazazEngine::GameObject>(S("Later UI"));
    LoadingScreen::Attach(later);
    EXPECT_EQ(later->get_transform()->get_childCount(), 0);
}

TEST_F(LoadingScreenTest, OnlyTheWideLandscapeScreenWidensTheBackground)
{
    // The height 1124 gives 2.1673, slightly wider than 2436 / 1125 = 2.1653, yet 1.5 stays: a
    // wide ratio alone is not enough. On the matching size the ratio is only raised, so 1.5
    // becomes 2.1653 while 3.0 is kept.
    struct Case
    {
        int32_t width, height;
        float before, after;
    } cases[] = {
        {2436, 1125, 1.5f, 2436.0f / 1125.0f},
        {2436, 1125, 3.0f, 3.0f},
        {1125, 2436, 1.5f, 1.5f},
        {2436, 1124, 1.5f, 1.5f},
    };
    UITexture* picture = Add<UITexture>(ro2ded::New<DazazEngine::GameObject>(S("picture")));
    for (const Case& c : cases)
    {
        picture->aspectRatio = c.before;
        LoadingScreen::FitPictureToScreen(picture, c.width, c.height);
        EXPECT_FLOAT_EQ(picture->aspectRatio, c.after) << c.width << "x" << c.height << " from " << c.before;
    }
    EXPECT_NEAR(2436.0f / 1125.0f, 2.165333f, 1e-6f);
    LoadingScreen::FitPictureToScreen(nullptr, 2436, 1125);
}

TEST_F(LoadingScreenTest, AMissingPrefabOrComponentsFailWithoutAnInstance)
{
    auto* empty = CreateObject<ResourceManager>();
    SetManagerPtrInContext(kResourceManager, empty);
    EXPECT_THROW(LoadingScreen::Show(S("Build 1")), ro2ded::ManagedException);
    EXPECT_EQ(LoadingScreen::s_Instance, nullptr);

    auto* bare = ro2ded::New<DazazEngine::GameObject>(S("Bare"));
    // The object has a panel but neither the view nor the screen component, so the prefab is found
    // and Show fails at a later step.
    Add<UIPanel>(bare);
    StoreResource(empty, LoadingScreen::kPrefabPath, bare);
    EXPECT_THROW(LoadingScreen::Show(S("Build 1")), ro2ded::ManagedException);
    EXPECT_EQ(LoadingScreen::s_Instance, nullptr);
    // The two panels are those of the fixture's prefab and of the bare one. A third would be a
    // copy left behind by the failed Show.
    EXPECT_EQ(DazazEngine::Object::FindObjectsOfType(System::Type::Of<UIPanel>())->get_Length(), 2);
    // The fixture's table goes back before the empty one is deleted, so the context never points
    // at a deleted manager and TearDown finds the table it expects.
    SetManagerPtrInContext(kResourceManager, m_Resources);
    ::Object::Delete(empty);
}
} // namespace loading_screen_tests
