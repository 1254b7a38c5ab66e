#include <gtest/gtest.h>

#include "Classes/AppController/DazazViewControllers.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "tests/support/ObjectWorld.h"

namespace view_controller_player_settings_tests
{
// The edges the system should defer gestures on and the home indicator come
// from the loaded player settings: each bit of "deferSystemGesturesMode"
// names one edge, and without settings nothing is deferred or hidden.
TEST(DazazViewControllerBase, EdgesAndHomeIndicatorFollowThePlayerSettings)
{
    StartObjectWorld([](TypeRegistry&) {});
    EXPECT_EQ(0u, DazazViewControllerBase::preferredScreenEdgesDeferringSystemGestures());
    EXPECT_FALSE(DazazViewControllerBase::prefersHomeIndicatorAutoHidden());

    PlayerSettings* settings = CreateObject<PlayerSettings>();
    settings->Reset();
    SetManagerPtrInContext(kPlayerSettings, settings);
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
        EXPECT_EQ(c.edges, DazazViewControllerBase::preferredScreenEdgesDeferringSystemGestures()) << c.mode;
        EXPECT_EQ(c.hideHomeButton, DazazViewControllerBase::prefersHomeIndicatorAutoHidden()) << c.mode;
    }
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(settings);
    StopObjectWorld();
}
} // namespace view_controller_player_settings_tests
