// The recycling list: its windows and index mapping, page snapping after a
// drag, clamped spring scrolls, and a long list scrolled over many frames that
// keeps only its window of items, each showing the row of its place.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/Utilities/RecyclingListView.h"
#include "game/Utilities/ScriptMemberLookup.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tests/support/LogCapture.h"

namespace recycling_list_view_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

std::map<GameObject*, int>& Shown()
{
    static std::map<GameObject*, int> m;
    return m;
}
int& Made()
{
    static int n = 0;
    return n;
}
GameObject* MakeItem(System::String*, GameObject* parent)
{
    ++Made();
    auto* go = ro2ded::New<GameObject>(System::String::New("row"));
    go->get_transform()->TransformSetParent(parent->get_transform());
    return go;
}
void FillItem(GameObject* item, int32_t index)
{
    Shown()[item] = index;
}

TEST(ListWindowLayoutTest, WindowsLeaveOutRestsUpToATenthOfACell)
{
    const struct
    {
        bool vertical;
        float view;
        int32_t cell;
        int32_t lines;
    } cases[] = {{true, 100.0f, 30, 6},
                 {true, 92.0f, 30, 5},
                 {false, 500.0f, 100, 7},
                 {false, 505.0f, 100, 7},
                 {false, 520.0f, 100, 8}};
    for (const auto& c : cases)
    {
        ListWindowLayout layout;
        layout.vertical = c.vertical;
        layout.ComputeWindow(c.view, c.cell, 3, 7, 0.0f, float(c.cell));
        EXPECT_EQ(c.lines, layout.visibleLines) << c.view;
        EXPECT_EQ(c.lines * 3, layout.visibleCount) << c.view;
        EXPECT_EQ(c.lines * c.cell, layout.windowExtent) << c.view;
        EXPECT_EQ(3, layout.totalLines) << c.view;
    }
}

TEST(ListWindowLayoutTest, IndicesMapToPlacesAndBack)
{
    ListWindowLayout rows;
    rows.vertical = true;
    const Vector3 p4 = rows.PositionOf(4, 100, 50, 3);
    EXPECT_FLOAT_EQ(100.0f, p4.x);
    EXPECT_FLOAT_EQ(-50.0f, p4.y);
    int32_t index = -1;
    ASSERT_TRUE(rows.IndexOf(p4, 100, 50, 3, index));
    EXPECT_EQ(4, index);

    ListWindowLayout columns;
    columns.vertical = false;
    const Vector3 p7 = columns.PositionOf(7, 100, 50, 3);
    EXPECT_FLOAT_EQ(200.0f, p7.x);
    EXPECT_FLOAT_EQ(-50.0f, p7.y);
    ASSERT_TRUE(columns.IndexOf(Vector3{200.0f, -50.0f, 0.0f}, 100, 50, 3, index));
    EXPECT_EQ(7, index);
    // Floored after multiplying by the line length: floor(7.5) + 1.
    ASSERT_TRUE(columns.IndexOf(Vector3{250.0f, -50.0f, 0.0f}, 100, 50, 3, index));
    EXPECT_EQ(8, index);
    EXPECT_FALSE(columns.IndexOf(Vector3{0.0f, 1.0f, 0.0f}, 100, 50, 3, index));
    EXPECT_FALSE(columns.IndexOf(Vector3{-1.0f, 0.0f, 0.0f}, 100, 50, 3, index));
}

class RecyclingListViewTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        Shown().clear();
        Made() = 0;
    }
    void TearDown() override
    {
        UtilityWorldTest::TearDown();
        UIPanel::AllPanels()->Clear();
    }
    // A vertical scroll view with a 200 x 100 clip and a list of 30-high rows.
    void Make(int32_t rows)
    {
        GameObject* view = ro2ded::New<GameObject>(System::String::New("view"));
        m_Panel = ro2ded::As<UIPanel>(view->GameObjectAddComponent(System::Type::Of<UIPanel>()));
        m_Panel->set_clipping(UIPanelClipping::SoftClip);
        m_Panel->set_clipSoftness(Vector2{0.0f, 0.0f});
        m_Panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 200.0f, 100.0f});
        m_View = ro2ded::As<UIScrollView>(view->GameObjectAddComponent(System::Type::Of<UIScrollView>()));
        m_View->movement = UIScrollView::Movement::Vertical;
        GameObject* listObject = ro2ded::New<GameObject>(System::String::New("list"));
        listObject->get_transform()->TransformSetParent(view->get_transform());
        m_List =
            ro2ded::As<RecyclingListView>(listObject->GameObjectAddComponent(System::Type::Of<RecyclingListView>()));
        m_List->cellWidth = 200;
        m_List->cellHeight = 30;
        m_List->lineLength = 1;
        m_Data = ro2ded::New<ListDataSource>();
        m_Data->itemCount = rows;
        m_Data->templateKey = System::String::New("row");
        m_Data->factory = ListDataSource::Factory::Create(&MakeItem);
        m_Data->fill = ListDataSource::Fill::Create(&FillItem);
        m_List->SetData(m_Data, RecyclingListView::kVertical);
    }
    float SpringY()
    {
        SpringPanel* sp = m_Panel->GetComponent<SpringPanel>();
        return sp != nullptr ? sp->target.y : NAN;
    }

    UIPanel* m_Panel = nullptr;
    UIScrollView* m_View = nullptr;
    RecyclingListView* m_List = nullptr;
    ListDataSource* m_Data = nullptr;
};

TEST_F(RecyclingListViewTest, APageSnapCompletesThePageInTheDragsDirection)
{
    Make(100);
    m_List->pageSize = 100;
    const struct
    {
        float drag, target;
    } cases[] = {{30.0f, 100.0f}, {0.0f, 100.0f}, {130.0f, 200.0f}};
    for (const auto& c : cases)
    {
        m_View->get_transform()->TransformSetLocalPosition(Vector3{});
        m_List->OnDragBegan();
        m_View->get_transform()->TransformSetLocalPosition(Vector3{0.0f, c.drag, 0.0f});
        m_List->SnapToPage();
        EXPECT_FLOAT_EQ(c.target, SpringY()) << c.drag;
    }
}

TEST_F(RecyclingListViewTest, ShortContentClampsToItsUpperBound)
{
    Make(2);
    // 60 of content under a 100 view: at least 0, at most 0 + 60 - 100.
    m_List->ScrollTo(nullptr, 0.0f, 50.0f, 0.0f, 8.0f);
    EXPECT_FLOAT_EQ(-40.0f, SpringY());
}

TEST_F(RecyclingListViewTest, ALongListScrolledOverFramesKeepsOnlyItsWindow)
{
    Make(1000);
    const int window = m_List->layout.visibleCount;
    ASSERT_EQ(6, window);
    EXPECT_EQ(window, Made());
    // Scroll down 7 units a frame for 600 frames: clip moves recycle.
    for (int frame = 0; frame < 600; ++frame)
        m_View->MoveBy(Vector3{0.0f, 7.0f, 0.0f});
    EXPECT_EQ(window, Made());
    EXPECT_EQ(window, m_List->items->get_Count());
    // Every row sits at the place of the data row it shows, and the rows in
    // view are among them.
    for (const auto& [item, index] : Shown())
    {
        const Vector3 p = item->get_transform()->TransformGetLocalPosition();
        EXPECT_FLOAT_EQ(-30.0f * float(index), p.y) << index;
    }
    const int firstInView = int(4200.0f / 30.0f);
    EXPECT_NE(nullptr, m_List->FindItem(firstInView));
    EXPECT_NE(nullptr, m_List->FindItem(firstInView + 3));
}
// The finished calls of ScrollToIndex: the index and the item showing it.
std::vector<std::pair<int, GameObject*>>& Finished()
{
    static std::vector<std::pair<int, GameObject*>> calls;
    return calls;
}
void NoteFinished(int32_t index, GameObject* item)
{
    Finished().push_back({index, item});
}

// Scrolling to an index springs the panel to the index's row at the
// alignment asked (top, middle, bottom); an index outside the data does
// nothing; content shorter than the panel answers at once.
TEST_F(RecyclingListViewTest, ScrollingToAnIndexSpringsToItsRowAtTheAlignment)
{
    Make(100);
    Finished().clear();
    auto* finished = RecyclingListView::IndexFinished::Create(&NoteFinished);
    const struct
    {
        int32_t index, alignment;
        float target;
    } cases[] = {{10, 0, 300.0f}, {10, 2, 230.0f}, {10, 1, 265.0f}, {0, 0, 0.0f}};
    for (const auto& c : cases)
    {
        m_List->ScrollToIndex(c.index, c.alignment, finished, 8.0f);
        EXPECT_FLOAT_EQ(c.target, SpringY()) << c.index << "/" << c.alignment;
    }
    m_List->ScrollToIndex(7, 0, finished, 8.0f);
    for (const int32_t outside : {100, -1})
    {
        m_List->ScrollToIndex(outside, 0, finished, 8.0f);
        EXPECT_FLOAT_EQ(210.0f, SpringY()) << outside;
    }
    EXPECT_TRUE(Finished().empty());

    Make(2);
    m_List->ScrollToIndex(1, 0, finished, 8.0f);
    ASSERT_EQ(1u, Finished().size());
    EXPECT_EQ(1, Finished()[0].first);
    EXPECT_EQ(m_List->FindItem(1), Finished()[0].second);
}

// Refreshing by index fills the item showing it again; an index no item
// shows, or no item at all, refreshes nothing.
TEST_F(RecyclingListViewTest, RefreshingAnIndexOrAnItemFillsItAgain)
{
    Make(10);
    GameObject* second = m_List->FindItem(1);
    ASSERT_NE(nullptr, second);
    Shown().clear();
    EXPECT_TRUE(m_List->RefreshIndex(1, nullptr));
    EXPECT_EQ(1, Shown()[second]);
    Shown().clear();
    EXPECT_TRUE(m_List->RefreshItem(second, nullptr));
    EXPECT_EQ(1, Shown()[second]);
    EXPECT_FALSE(m_List->RefreshIndex(9, nullptr));
    EXPECT_FALSE(m_List->RefreshItem(nullptr, nullptr));
}
} // namespace recycling_list_view_tests

namespace recycling_list_view_tests
{
// A layout type other than the two layouts, or a cell size below 1 (the
// window divides by it), is refused with a warning; the list keeps its data
// and makes no item.
TEST_F(RecyclingListViewTest, UnknownLayoutsAndEmptyCellsAreRefused)
{
    Make(10);
    const int made = Made();
    ListDataSource* other = ro2ded::New<ListDataSource>();
    other->itemCount = 50;
    other->templateKey = System::String::New("other");
    other->factory = ListDataSource::Factory::Create(&MakeItem);
    const struct
    {
        int32_t type, cellWidth, cellHeight;
        const char* member;
    } cases[] = {{0, 200, 30, "RecyclingListView.SetData: 0"},
                 {3, 200, 30, "RecyclingListView.SetData: 3"},
                 {RecyclingListView::kVertical, 200, 0, "RecyclingListView.cellHeight: 0"},
                 {RecyclingListView::kHorizontal, -5, 30, "RecyclingListView.cellWidth: -5"}};
    for (const auto& c : cases)
    {
        m_List->cellWidth = c.cellWidth;
        m_List->cellHeight = c.cellHeight;
        LogCapture log;
        m_List->SetData(other, c.type);
        EXPECT_EQ(1, log.CountMessages(c.member, kLogTypeWarning)) << c.member;
        EXPECT_EQ(m_Data, m_List->data) << c.member;
        EXPECT_EQ(RecyclingListView::kVertical, m_List->layoutType) << c.member;
        EXPECT_EQ(made, Made()) << c.member;
    }
}
// Scripts construct the list like the other components.
TEST_F(RecyclingListViewTest, ScriptsReachTheConstructor)
{
    MemberSignature signature;
    LogCapture log;
    EXPECT_NE(nullptr, ScriptMemberLookup::FindConstructor(ro2ded::ClassOf<RecyclingListView>(), signature));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}
// A negative item count, from a new data source or a count change, is
// refused with a warning; the list keeps its count and its items.
TEST_F(RecyclingListViewTest, NegativeItemCountsAreRefused)
{
    Make(10);
    const int made = Made();
    {
        LogCapture log;
        m_List->SetItemCount(-3);
        EXPECT_EQ(1, log.CountMessages("RecyclingListView.SetItemCount: -3", kLogTypeWarning));
    }
    EXPECT_EQ(10, m_Data->itemCount);
    ListDataSource* other = ro2ded::New<ListDataSource>();
    other->itemCount = -1;
    other->templateKey = System::String::New("other");
    other->factory = ListDataSource::Factory::Create(&MakeItem);
    {
        LogCapture log;
        m_List->SetData(other, RecyclingListView::kVertical);
        EXPECT_EQ(1, log.CountMessages("ListDataSource.itemCount: -1", kLogTypeWarning));
    }
    EXPECT_EQ(m_Data, m_List->data);
    EXPECT_EQ(made, Made());
    m_List->SetItemCount(12);
    EXPECT_EQ(12, m_Data->itemCount);
}
// The progressive fill places its first batch at once; with no frames
// between batches the rest follow in the same call, otherwise they come on
// later frames until the window is full.
TEST_F(RecyclingListViewTest, AProgressiveFillWaitsOnlyWhenFramesAreAsked)
{
    Make(0);
    const struct
    {
        int32_t framesBetween, madeAtOnce;
    } cases[] = {{0, 6}, {-2, 6}, {1, 2}, {3, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.framesBetween);
        m_List->Clear();
        Made() = 0;
        ListDataSource* d = ro2ded::New<ListDataSource>();
        d->itemCount = 10;
        d->templateKey = System::String::New("fill" + std::to_string(c.framesBetween));
        d->factory = ListDataSource::Factory::Create(&MakeItem);
        d->fill = ListDataSource::Fill::Create(&FillItem);
        d->itemsPerStep = 2;
        d->framesBetweenSteps = c.framesBetween;
        m_List->SetData(d, RecyclingListView::kVertical);
        EXPECT_EQ(c.madeAtOnce, Made());
        for (int frame = 0; frame < 20; ++frame)
            m_List->Update();
        EXPECT_EQ(6, Made());
    }
}
} // namespace recycling_list_view_tests
