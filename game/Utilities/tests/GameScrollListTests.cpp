// The game's scroll view over a clipped panel and the centring wrap list on
// its content: the wheel, data indices of looping lists, jumps to an index and
// the recycling of slots as the view moves.
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "game/Utilities/CenteringWrapList.h"
#include "game/Utilities/GameCenterOnClick.h"
#include "game/Utilities/GameScrollView.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UIPanel.h"

namespace game_scroll_list_tests
{
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

std::vector<int>& Bound()
{
    static std::vector<int> v;
    return v;
}
void RecordBinding(GameObject*, int32_t, int32_t dataIndex)
{
    Bound().push_back(dataIndex);
}
std::vector<std::string>& Snaps()
{
    static std::vector<std::string> v;
    return v;
}
void RecordSnapTarget(GameObject* go)
{
    Snaps().push_back("target " + (go != nullptr ? go->get_name()->ToUtf8() : std::string("none")));
}
void RecordSnapFinished(GameObject* go)
{
    Snaps().push_back("finished " + (go != nullptr ? go->get_name()->ToUtf8() : std::string("none")));
}

class GameScrollListTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        Bound().clear();
    }
    void TearDown() override
    {
        UtilityWorldTest::TearDown();
        UIPanel::AllPanels()->Clear();
    }
    // A clipping panel of the given view size with a scroll view, and under
    // it a list of `slots` children, not started.
    void Make(GameScrollView::Movement axes, float width, float height, int slots)
    {
        GameObject* view = ro2ded::New<GameObject>(System::String::New("view"));
        m_Panel = ro2ded::As<UIPanel>(view->GameObjectAddComponent(System::Type::Of<UIPanel>()));
        m_Panel->set_clipping(UIPanelClipping::SoftClip);
        m_Panel->set_clipSoftness(Vector2{0.0f, 0.0f});
        m_Panel->set_baseClipRegion(Vector4{0.0f, 0.0f, width, height});
        m_View = ro2ded::As<GameScrollView>(view->GameObjectAddComponent(System::Type::Of<GameScrollView>()));
        m_View->movement = axes;
        GameObject* content = ro2ded::New<GameObject>(System::String::New("content"));
        content->get_transform()->TransformSetParent(view->get_transform());
        for (int i = 0; i < slots; ++i)
        {
            GameObject* slot = ro2ded::New<GameObject>(System::String::New("slot"));
            slot->get_transform()->TransformSetParent(content->get_transform());
        }
        m_List = ro2ded::As<CenteringWrapList>(content->GameObjectAddComponent(System::Type::Of<CenteringWrapList>()));
        m_List->onItemInit = CenteringWrapList::ItemInit::Create(&RecordBinding);
    }
    float SlotX(int i) { return m_List->slots->get_Item(i)->TransformGetLocalPosition().x; }

    UIPanel* m_Panel = nullptr;
    GameScrollView* m_View = nullptr;
    CenteringWrapList* m_List = nullptr;
};

TEST_F(GameScrollListTest, WheelTickAgainstTheCurrentAmountResetsIt)
{
    Make(GameScrollView::Movement::Horizontal, 400.0f, 100.0f, 0);
    m_View->Scroll(1.0f);
    m_View->Scroll(1.0f);
    EXPECT_FLOAT_EQ(5.0f, m_View->wheelSpeed);
    m_View->Scroll(-1.0f);
    EXPECT_FLOAT_EQ(-2.5f, m_View->wheelSpeed);
    m_View->wheelFactor = 0.0f;
    m_View->Scroll(1.0f);
    EXPECT_FLOAT_EQ(-2.5f, m_View->wheelSpeed);
}

TEST_F(GameScrollListTest, LoopingIndicesWrapByTrueModulo)
{
    Make(GameScrollView::Movement::Horizontal, 400.0f, 100.0f, 0);
    ASSERT_TRUE(m_List->CacheScrollView());
    m_List->itemCount = 5;
    m_List->loopIndices = true;
    const struct
    {
        float x;
        int data;
    } cases[] = {{500.0f, 0}, {900.0f, 4}, {-100.0f, 4}, {200.0f, 2}, {-1000.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.data, m_List->DataIndexAt(Vector3{c.x, 0.0f, 0.0f}, true)) << c.x;
    m_List->loopIndices = false;
    EXPECT_EQ(-1, m_List->DataIndexAt(Vector3{-100.0f, 0.0f, 0.0f}, true));
}

TEST_F(GameScrollListTest, VerticalIndicesCountDownwards)
{
    Make(GameScrollView::Movement::Vertical, 100.0f, 400.0f, 0);
    ASSERT_TRUE(m_List->CacheScrollView());
    EXPECT_EQ(3, m_List->DataIndexAt(Vector3{0.0f, -300.0f, 0.0f}, true));
    m_View->movement = GameScrollView::Movement::Unrestricted;
    EXPECT_FALSE(m_List->CacheScrollView());
}

TEST_F(GameScrollListTest, JumpNearTheEndKeepsTheLastPageFull)
{
    Make(GameScrollView::Movement::Horizontal, 450.0f, 100.0f, 6);
    m_List->SetCount(20, false);
    m_List->Start();
    EXPECT_FLOAT_EQ(0.0f, SlotX(0));
    m_List->JumpToIndex(19, false);
    EXPECT_FLOAT_EQ(-1550.0f, m_Panel->get_transform()->TransformGetLocalPosition().x);
    EXPECT_FLOAT_EQ(1550.0f, m_Panel->get_clipOffset().x);
    // The slots hold the last six entries.
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(100.0f * float(14 + i), SlotX(i)) << i;
    EXPECT_EQ(19, Bound().back());
    // Every slot found an entry: nothing outside the data holds the view in.
    EXPECT_FALSE(m_View->keepInsidePanel);
}

// A start index far before the data (a script's) leaves every slot where it
// is instead of wrapping round to the end of the list.
TEST_F(GameScrollListTest, AJumpFarBeforeTheStartPlacesNoSlot)
{
    Make(GameScrollView::Movement::Horizontal, 450.0f, 100.0f, 6);
    m_List->SetCount(20, false);
    m_List->Start();
    Bound().clear();
    m_List->PlaceFrom(std::numeric_limits<int32_t>::min());
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(100.0f * float(i), SlotX(i)) << i;
    EXPECT_TRUE(Bound().empty());
    EXPECT_TRUE(m_View->keepInsidePanel);
    // A place beyond any index keeps the last page full.
    m_List->JumpTo(false, 0.0f, 0.0f, 1e30f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(1400.0f, SlotX(0));
}

TEST_F(GameScrollListTest, SlotsLeavingTheRowAreRecycledToTheOtherEnd)
{
    Make(GameScrollView::Movement::Horizontal, 400.0f, 100.0f, 6);
    m_List->SetCount(50, false);
    m_List->Start();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), std::vector<int>(Bound().begin(), Bound().begin() + 6));
    Bound().clear();
    // Scrolled by 400, the slot at 0 is more than half the row (300) behind
    // the centre and comes round to 600.
    m_View->MoveBy(Vector3{-400.0f, 0.0f, 0.0f});
    m_List->Relayout();
    ASSERT_EQ(1u, Bound().size());
    EXPECT_EQ(6, Bound()[0]);
    // At the start nothing lies before index 0, so the view keeps in bounds.
    m_View->MoveBy(Vector3{400.0f, 0.0f, 0.0f});
    m_List->Relayout();
    EXPECT_TRUE(m_View->keepInsidePanel);
}

TEST_F(GameScrollListTest, ShrinkingWhileScrolledSpringsBackByTheRemovedEntries)
{
    Make(GameScrollView::Movement::Horizontal, 400.0f, 100.0f, 6);
    m_List->SetCount(10, false);
    m_List->Start();
    m_View->MoveBy(Vector3{-300.0f, 0.0f, 0.0f});
    m_List->SetCount(8, false);
    SpringPanel* spring = m_Panel->GetComponent<SpringPanel>();
    ASSERT_NE(nullptr, spring);
    // Back by the two removed entries gives -100, which is short of the
    // start and so lands on it.
    EXPECT_FLOAT_EQ(0.0f, spring->target.x);
    EXPECT_FLOAT_EQ(0.0f, spring->target.y);
    EXPECT_FLOAT_EQ(6.0f, spring->strength);
}

// Snapping: the start recentres on the slot nearest the view's centre; a
// click on a slot snaps that slot into the centre (finished at once, and
// again when its spring arrives); a release and the end of a drag
// recentre; cleared callbacks are told nothing more.
TEST_F(GameScrollListTest, ClicksAndDragEndsSnapASlotIntoTheCentre)
{
    Make(GameScrollView::Movement::Horizontal, 400.0f, 100.0f, 6);
    for (int i = 0; i < 6; ++i)
        m_List->get_transform()->GetChild(i)->get_gameObject()->set_name(
            System::String::New("slot" + std::to_string(i)));
    Snaps().clear();
    m_List->snapEnabled = true;
    m_List->onSnapTarget = CenteringWrapList::ObjectCallback::Create(&RecordSnapTarget);
    m_List->onSnapFinished = CenteringWrapList::ObjectCallback::Create(&RecordSnapFinished);
    m_List->SetCount(50, false);
    m_List->Start();
    ASSERT_EQ(1u, Snaps().size());
    EXPECT_EQ(0u, Snaps()[0].rfind("target slot", 0)) << Snaps()[0];
    EXPECT_EQ(m_View, m_List->GetScrollView());
    Snaps().clear();

    Transform* slot = m_List->get_transform()->GetChild(3);
    auto* clicked = ro2ded::As<GameCenterOnClick>(
        slot->get_gameObject()->GameObjectAddComponent(System::Type::Of<GameCenterOnClick>()));
    clicked->OnClick();
    EXPECT_EQ((std::vector<std::string>{"target slot3", "finished slot3"}), Snaps());
    SpringPanel* spring = m_Panel->GetComponent<SpringPanel>();
    ASSERT_NE(nullptr, spring);
    // The spring brings the slot onto the view's centre along x only.
    const Vector3* corners = m_Panel->get_worldCorners()->Data();
    const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    Transform* panel = m_Panel->get_transform();
    const float offset = panel->TransformInverseTransformPoint(slot->TransformGetPosition()).x -
                         panel->TransformInverseTransformPoint(centre).x;
    EXPECT_NE(0.0f, offset);
    EXPECT_FLOAT_EQ(panel->TransformGetLocalPosition().x - offset, spring->target.x);
    EXPECT_FLOAT_EQ(0.0f, spring->target.y);
    EXPECT_FLOAT_EQ(m_List->snapStrength, spring->strength);
    Snaps().clear();
    ASSERT_NE(nullptr, spring->finishedCallback);
    spring->finishedCallback->Invoke(); // as the spring does on arrival
    EXPECT_EQ((std::vector<std::string>{"finished slot3"}), Snaps());

    // The scroll view knows the list once it has recentred: a release
    // recentres, and so does the end of a drag.
    EXPECT_EQ(m_List, m_View->centeringComponent);
    Snaps().clear();
    m_View->Press(false);
    ASSERT_EQ(1u, Snaps().size());
    EXPECT_EQ(0u, Snaps()[0].rfind("target slot", 0));
    Snaps().clear();
    ASSERT_NE(nullptr, m_View->onDragStop);
    m_View->onDragStop->Invoke();
    ASSERT_EQ(1u, Snaps().size());
    EXPECT_EQ(0u, Snaps()[0].rfind("target slot", 0));
    Snaps().clear();
    m_List->ClearCallbacks();
    clicked->OnClick();
    EXPECT_TRUE(Snaps().empty());
}
} // namespace game_scroll_list_tests
