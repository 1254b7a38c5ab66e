// The snap list under its relays (wheel steps, settling on the nearest item
// after a release, the drag state) and the path line's points.
#include <gtest/gtest.h>

#include "game/Utilities/PathLine.h"
#include "game/Utilities/UISnapScroller.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Camera.h"
#include "managed/engine/LineRenderer.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SettableTimeManager.h"

namespace snap_scroller_and_path_line_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector3;
using TransformList = System::Collections::Generic::List<DazazEngine::Transform*>;

// Drives a snap scroller by hand through its wheel, press and update calls, and a path line
// through Refresh and Clear, on objects made in the fixture's world. The scroller keeps its own
// offset in scrolled, and the content's local x is checked to be the negative of it. The path line
// is checked twice, in the vertices its renderer holds and in the positions array it keeps itself.
class SnapScrollerAndPathLineTest : public ComponentWorldTest
{
};

TEST_F(SnapScrollerAndPathLineTest, TheWheelScrollsTheContentByItsFactorAndAReleaseSettlesOnTheNearestItem)
{
    SettableTimeManager time;
    GameObject* list = Make("list");
    GameObject* content = Make("content", list);
    auto* scroller = Add<UISnapScroller>(list);
    scroller->content = content->get_transform();
    scroller->itemSpacing = 100.0f;
    scroller->wheelFactor = 40.0f;
    // Steps add up and may be fractions: 1.0 * 40 + 0.5 * 40 = 60. The content moves the opposite
    // way, to x = -60.
    scroller->Scroll(1.0f);
    scroller->Scroll(0.5f);
    EXPECT_FLOAT_EQ(60.0f, scroller->scrolled);
    EXPECT_FLOAT_EQ(-60.0f, content->get_transform()->TransformGetLocalPosition().x);

    // The clock moves before Update, so that Update sees a step of 0.1 s.
    const auto frame = [&]
    {
        time.Frame(0.1);
        scroller->Update();
    };
    scroller->Press(true);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_FLOAT_EQ(60.0f, scroller->scrolled) << "a press does not settle";

    // At 60 with items 100 apart, the item at 100 is 40 away and the one at 0 is 60 away, so the
    // release settles forwards.
    scroller->Press(false);
    frame();
    EXPECT_GT(scroller->scrolled, 60.0f);
    EXPECT_LT(scroller->scrolled, 100.0f) << "settling is a motion, not a jump";
    // The bound of 100 frames turns a settle that never ends into a failed check below instead of
    // a hang.
    for (int i = 0; i < 100 && scroller->settling; ++i)
        frame();
    EXPECT_FALSE(scroller->settling);
    EXPECT_FLOAT_EQ(100.0f, scroller->scrolled);
    EXPECT_FLOAT_EQ(-100.0f, content->get_transform()->TransformGetLocalPosition().x);
}

TEST_F(SnapScrollerAndPathLineTest, ResettingTheDragStateClearsBothReferences)
{
    GameObject* list = Make("list");
    auto* scroller = Add<UISnapScroller>(list);
    scroller->dragObject = list;
    // Both references are set to live objects first; the null checks below would otherwise pass
    // without a reset.
    scroller->dragCamera = ro2ded::As<DazazEngine::Camera>(
        Make("camera")->GameObjectAddComponent(System::Type::Of<DazazEngine::Camera>()));
    scroller->ResetDragState();
    EXPECT_EQ(nullptr, scroller->dragObject);
    EXPECT_EQ(nullptr, scroller->dragCamera);
}

TEST_F(SnapScrollerAndPathLineTest, APathLinePutsAVertexAtEachPointAndAtTheOriginForOneThatIsGone)
{
    auto* line = Add<DazazEngine::LineRenderer>(Make("line"));
    auto* path = ro2ded::New<PathLine>();
    path->line = line;
    // The points list is still null here; Refresh treats that as an empty path and makes an array
    // of length 0, not null.
    path->Refresh();
    ASSERT_NE(nullptr, path->positions);
    EXPECT_EQ(0, path->positions->get_Length()) << "no points";
    EXPECT_EQ(0, line->get_positionCount());

    path->points = ro2ded::New<TransformList>();
    GameObject* first = Make("first");
    first->get_transform()->TransformSetPosition(Vector3{1.0f, 2.0f, 3.0f});
    GameObject* gone = Make("gone");
    gone->get_transform()->TransformSetPosition(Vector3{7.0f, 7.0f, 7.0f});
    // A child of first, so its local (0, 10, 0) is (1, 12, 3) in the world; the expected vertex
    // shows that world positions are drawn.
    GameObject* last = Make("last", first);
    last->get_transform()->TransformSetLocalPosition(Vector3{0.0f, 10.0f, 0.0f});
    path->points->Add(first->get_transform());
    path->points->Add(gone->get_transform());
    path->points->Add(last->get_transform());
    path->points->Add(nullptr);
    // Destroyed after it was listed, so the list still holds its entry. Neither this one nor the
    // null entry is skipped: each keeps its index and gives a vertex at the origin, and the old
    // (7, 7, 7) must not appear.
    DazazEngine::Object::DestroyImmediate(gone, false);
    path->Refresh();
    ASSERT_EQ(4, line->get_positionCount());
    const Vector3 expected[] = {{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 12.0f, 3.0f}, {0.0f, 0.0f, 0.0f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 drawn = line->LineRendererGetPosition(i);
        EXPECT_FLOAT_EQ(expected[i].x, drawn.x) << i;
        EXPECT_FLOAT_EQ(expected[i].y, drawn.y) << i;
        EXPECT_FLOAT_EQ(expected[i].z, drawn.z) << i;
        EXPECT_FLOAT_EQ(expected[i].y, (*path->positions)[i].y) << i;
    }

    path->Clear();
    EXPECT_EQ(nullptr, path->line);
    EXPECT_EQ(nullptr, path->points);
    EXPECT_EQ(nullptr, path->positions);
    // Clear dropped the line, and unlike a missing points list a missing line raises.
    ExpectManagedRaise<System::NullReferenceException>([&] { path->Refresh(); });
}
} // namespace snap_scroller_and_path_line_tests
