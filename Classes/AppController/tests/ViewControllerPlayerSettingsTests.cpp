#include <gtest/gtest.h>

#include "Classes/AppController/DazazViewControllers.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/UIWindow.h"
#include "tests/support/ObjectWorld.h"

namespace view_controller_player_settings_tests
{
// The edges the system should defer gestures on and the home indicator come
// from the loaded player settings: each bit of "deferSystemGesturesMode"
// names one edge, and without settings nothing is deferred or hidden. The
// platform asks the key window's root controller: when it becomes the root
// and when it says an answer changed.
TEST(DazazViewControllerBase, EdgesAndHomeIndicatorFollowThePlayerSettings)
{
    StartObjectWorld([](TypeRegistry&) {});
    UIApplication& application = UIApplication::sharedApplication();
    application.reset();
    DazazPortraitOnlyViewController root;
    EXPECT_EQ(0u, root.preferredScreenEdgesDeferringSystemGestures());
    EXPECT_FALSE(root.prefersHomeIndicatorAutoHidden());

    PlayerSettings* settings = CreateObject<PlayerSettings>();
    settings->Reset();
    SetManagerPtrInContext(kPlayerSettings, settings);
    settings->deferSystemGesturesMode = 15;
    settings->hideHomeButton = true;
    UIWindow window(UIScreen::mainScreen().bounds());
    window.makeKeyAndVisible();
    window.setRootViewController(&root);
    EXPECT_EQ(15u, application.deferredSystemGestureEdges());
    EXPECT_TRUE(application.isHomeIndicatorAutoHidden());
    const struct
    {
        SInt32 mode;
        unsigned edges; // top 1, left 2, bottom 4, right 8
        bool hideHomeButton;
    } cases[] = {{0, 0u, false}, {1, 1u, true},      {2, 2u, false},  {4, 4u, false},
                 {8, 8u, true},  {1 | 8, 9u, false}, {15, 15u, true}, {16 | 4, 4u, false}};
    for (const auto& c : cases)
    {
        settings->deferSystemGesturesMode = c.mode;
        settings->hideHomeButton = c.hideHomeButton;
        EXPECT_EQ(c.edges, root.preferredScreenEdgesDeferringSystemGestures()) << c.mode;
        EXPECT_EQ(c.hideHomeButton, root.prefersHomeIndicatorAutoHidden()) << c.mode;
        root.setNeedsUpdateOfScreenEdgesDeferringSystemGestures();
        root.setNeedsUpdateOfHomeIndicatorAutoHidden();
        EXPECT_EQ(c.edges, application.deferredSystemGestureEdges()) << c.mode;
        EXPECT_EQ(c.hideHomeButton, application.isHomeIndicatorAutoHidden()) << c.mode;
    }
    window.setRootViewController(nullptr);
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(settings);
    application.reset();
    StopObjectWorld();
}
} // namespace view_controller_player_settings_tests
