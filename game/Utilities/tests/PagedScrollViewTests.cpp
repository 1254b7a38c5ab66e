// The paged scroll view over a page grid of 100-wide cells, four to a page,
// with its drag notifications called as the scroll view sends them; and the
// two drag items' drop and drag-start reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Utilities/DragItems.h"
#include "game/Utilities/PagedScrollView.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UIPageGrid.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tests/support/LogCapture.h"

namespace paged_scroll_view_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Passing false to SetParent keeps the new object's local values instead of its world ones, so a
// child starts at its parent's origin.
GameObject* Child(const char* name, GameObject* parent)
{
    auto* go = ro2ded::New<GameObject>(System::String::New(name));
    go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

class PagedScrollViewTest : public UtilityWorldTest
{
protected:
    // A view of `items` cells; the pager has indicators when `atlas`.
    PagedScrollView* Pager(int32_t items, bool atlas)
    {
        // The cells exist before the grid and the pager are added. The threshold, the indicator
        // grid, the atlas and the page callback are set before Start, which is called by hand.
        // With an atlas the dots are there to read as soon as the pager is returned.
        GameObject* viewObject = ro2ded::New<GameObject>(System::String::New("view"));
        m_Panel = viewObject->AddComponent<UIPanel>();
        m_View = viewObject->AddComponent<UIScrollView>();
        GameObject* content = Child("content", viewObject);
        for (int32_t i = 0; i < items; ++i)
            Child("item", content)->AddComponent<UIWidget>();
        m_Grid = content->AddComponent<UIPageGrid>();
        m_Grid->rowsPerPage = 1;
        m_Grid->columnsPerRow = 4;
        m_Grid->cellWidth = 100.0f;
        m_Grid->cellHeight = 100.0f;
        PagedScrollView* pager = content->AddComponent<PagedScrollView>();
        pager->pageThreshold = -30.0f;
        if (atlas)
        {
            pager->indicatorGrid = Child("dots", viewObject)->AddComponent<UIGrid>();
            pager->set_indicatorAtlas(AddTo<UIAtlas>("atlas"));
        }
        // Each reported page is appended to m_Pages. The lambda holds the fixture's this, so the
        // fixture has to outlive any page change.
        pager->onPageChanged = PageChangedCallback::FromLambda([this](int32_t p) { m_Pages.push_back(p); });
        pager->Start();
        m_Grid->Reposition();
        return pager;
    }
    // A drag that moves the clip offset by dx.
    void Drag(float dx)
    {
        // The offset moves relative to where the last drag left it, and it moves between the two
        // notifications, so the pager can compare its value at the start with its value at the
        // stop. A positive dx heads for a later page.
        const Vector2 at = m_Panel->get_clipOffset();
        m_View->onDragStart->Invoke();
        m_Panel->set_clipOffset(Vector2{at.x + dx, at.y});
        m_View->onDragStop->Invoke();
    }
    // Null until something has put a SpringPanel on the view's object, so tests assert on it
    // before reading the target.
    SpringPanel* Spring() { return m_View->GetComponent<SpringPanel>(); }
    // Hidden dots are skipped, so an empty result can mean either no dots or only inactive ones. A
    // test that must tell them apart also checks the count of indicators.
    std::vector<std::string> SpriteNames(PagedScrollView* p)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < p->indicators->get_Count(); ++i)
            if (p->indicators->get_Item(i)->get_gameObject()->get_activeSelf())
                names.push_back(ro2ded::ToUtf8(p->indicators->get_Item(i)->get_spriteName()));
        return names;
    }

    // These point at the parts made by the latest Pager call, and a second call in the same test
    // replaces them. m_Pages is shared by all pagers of a test and is not cleared by Pager.
    UIPanel* m_Panel = nullptr;
    UIScrollView* m_View = nullptr;
    UIPageGrid* m_Grid = nullptr;
    std::vector<int32_t> m_Pages;
};

TEST_F(PagedScrollViewTest, TenItemsFourToAPageMakeThreePagesAndTheLastPageStays)
{
    PagedScrollView* pager = Pager(10, false);
    // One row of four columns gives four items a page, and ten items fill two pages and half of a
    // third, so the count rounds up to 3.
    EXPECT_EQ(4, pager->get_itemsPerPage());
    EXPECT_EQ(3, pager->get_pageCount());
    EXPECT_EQ(30.0f, pager->pageThreshold) << "taken as its absolute value";
    EXPECT_EQ(UIScrollView::DragInertia::None, m_View->dragInertia);
    pager->NextPage();
    pager->NextPage();
    pager->NextPage();
    EXPECT_EQ(3, pager->get_currentPage());
    // The third NextPage has nowhere to go and the page stays 3, yet the callback still runs.
    // Start itself reports nothing, or the list would open with a 1.
    EXPECT_EQ((std::vector<int32_t>{2, 3, 3}), m_Pages);
    ASSERT_NE(nullptr, Spring());
    // The target is the panel's position, which runs against the page order: page 3 lies two pages
    // of 4 * 100 along, hence -800, and page 2 gives -400.
    EXPECT_FLOAT_EQ(-800.0f, Spring()->target.x);
    pager->PreviousPage();
    EXPECT_FLOAT_EQ(-400.0f, Spring()->target.x);

    // Disabled, the pager leaves the scroll view's drags alone; enabled
    // again it listens once.
    pager->OnDisable();
    // One removal leaves both delegates null, so the pager was subscribed just once and nothing
    // else listens.
    EXPECT_EQ(nullptr, m_View->onDragStart);
    EXPECT_EQ(nullptr, m_View->onDragStop);
    pager->OnEnable();
    // The second OnEnable must not add a second handler. The pager stands on page 2, so the drag
    // of 100 turns it to 3. A second handler would show as a second entry, since a turn at the
    // last page is reported too.
    pager->OnEnable();
    m_Pages.clear();
    Drag(100.0f);
    EXPECT_EQ((std::vector<int32_t>{3}), m_Pages);
}

TEST_F(PagedScrollViewTest, ADragPastTheThresholdTurnsPagesAndOneOfExactlyItSpringsBack)
{
    PagedScrollView* pager = Pager(10, false);
    // Each case starts from the page and the clip offset the one before it left, so their order
    // matters. The threshold is 30: a drag of exactly 30 either way keeps the page, and 30.5 turns
    // it. The distance counts from the drag's start: the third case goes from 60.5 to 30.5, far
    // from page 2's own offset of 400, and still stays on page 2. The last drag is longer than a
    // page, but only page 1 lies before page 2.
    const struct
    {
        float dx;
        int32_t page;
    } cases[] = {{30.0f, 1}, {30.5f, 2}, {-30.0f, 2}, {150.0f, 3}, {-250.0f, 2}, {-450.0f, 1}};
    for (const auto& c : cases)
    {
        Drag(c.dx);
        EXPECT_EQ(c.page, pager->get_currentPage()) << c.dx;
        ASSERT_NE(nullptr, Spring());
        EXPECT_TRUE(Spring()->get_enabled());
        // The spring is aimed even when the page does not change, which is what pulls a short drag
        // back: the first case stays on page 1 and aims at 0.
        EXPECT_FLOAT_EQ(-400.0f * float(c.page - 1), Spring()->target.x) << c.dx;
    }
}

TEST_F(PagedScrollViewTest, AJumpMovesThePanelAndItsClipAtOnce)
{
    PagedScrollView* pager = Pager(10, false);
    // With false no spring has to run: position and clip are checked with no frame in between.
    // They move by equal and opposite amounts, -400 and 400, so the visible window stays in place
    // while the content slides beneath it.
    pager->GoToPage(2, false);
    EXPECT_FLOAT_EQ(-400.0f, m_View->get_transform()->TransformGetLocalPosition().x);
    EXPECT_FLOAT_EQ(400.0f, m_Panel->get_clipOffset().x);
    EXPECT_EQ((std::vector<int32_t>{2}), m_Pages);
}

TEST_F(PagedScrollViewTest, IndicatorsAreMadeForEachPageAndFollowIt)
{
    PagedScrollView* pager = Pager(10, true);
    EXPECT_EQ((std::vector<std::string>{"page_dot_on", "page_dot_off", "page_dot_off"}), SpriteNames(pager));
    EXPECT_EQ(PagedScrollView::kIndicatorDepth, pager->indicators->get_Item(0)->get_depth());
    pager->NextPage();
    EXPECT_EQ((std::vector<std::string>{"page_dot_off", "page_dot_on", "page_dot_off"}), SpriteNames(pager));
    // One page: the existing dots stay hidden and none are added.
    PagedScrollView* single = Pager(3, true);
    // Three items do not fill a page of four, which still counts as one page.
    EXPECT_EQ(1, single->get_pageCount());
    EXPECT_TRUE(SpriteNames(single).empty());
    single->indicatorGrid = pager->indicatorGrid;
    // The borrowed grid already holds the first pager's three dots. The rebuild takes those over,
    // so the count is 3, and hides them all because there is a single page to show.
    single->BuildIndicators();
    EXPECT_EQ(3, single->indicators->get_Count());
    EXPECT_TRUE(SpriteNames(single).empty());
}

TEST_F(PagedScrollViewTest, WithoutAScrollViewThePagerDisablesItself)
{
    LogCapture log;
    PagedScrollView* pager = AddTo<PagedScrollView>("lonely");
    // There is no scroll view on this object, so Start warns once and switches the component off.
    // NextPage may still be called afterwards and leaves the page at 1.
    pager->Start();
    EXPECT_FALSE(pager->get_enabled());
    EXPECT_EQ(1, log.CountMessages("UIScrollView", kLogTypeWarning));
    pager->NextPage();
    EXPECT_EQ(1, pager->get_currentPage());
}

using DragItemTest = UtilityWorldTest;

TEST_F(DragItemTest, ADropReportsTheTargetOrElsewhereWithTheIndex)
{
    DropTargetItem* item = AddTo<DropTargetItem>("item");
    std::vector<std::string> calls;
    // The callbacks write to the local list by reference, so they may run only while this test's
    // frame is alive. ClearCallbacks at the end drops them.
    item->Init(
        System::String::New("bin"), 7,
        DropTargetItem::DropCallback::FromLambda([&calls](int32_t i) { calls.push_back("bin " + std::to_string(i)); }),
        DropTargetItem::DropCallback::FromLambda([&calls](int32_t i)
                                                 { calls.push_back("else " + std::to_string(i)); }));
    item->SetOnDragBegan(DropTargetItem::DragBeganCallback::FromLambda([&calls] { calls.push_back("began"); }));
    item->OnDragDropStart();
    // This object is new and shares only its name with the target given to Init, so the match is
    // by name. A null surface and one with another name both count as elsewhere, and both
    // callbacks receive the index 7.
    item->OnDragDropRelease(ro2ded::New<GameObject>(System::String::New("bin")));
    item->OnDragDropStart();
    item->OnDragDropRelease(nullptr);
    item->OnDragDropStart();
    item->OnDragDropRelease(ro2ded::New<GameObject>(System::String::New("floor")));
    EXPECT_EQ((std::vector<std::string>{"began", "bin 7", "began", "else 7", "began", "else 7"}), calls);
    item->ClearCallbacks();
    EXPECT_EQ(nullptr, item->onDropOnTarget);
    EXPECT_EQ(nullptr, item->onDragBegan);
}

TEST_F(DragItemTest, AFadingItemDimsItsChildWhileDraggedAndGoesBackWhenDropped)
{
    GameObject* go = ro2ded::New<GameObject>(System::String::New("item"));
    // The child has to carry the name kFadedChild and exist before Start, which looks it up and
    // keeps its widget.
    UIWidget* icon = Child(FadingDragItem::kFadedChild, go)->AddComponent<UIWidget>();
    go->get_transform()->TransformSetLocalPosition(Vector3{12.0f, 34.0f, 0.0f});
    FadingDragItem* item = go->AddComponent<FadingDragItem>();
    item->Start();
    ASSERT_EQ(icon, item->childWidget);
    item->OnDragDropStart();
    EXPECT_FLOAT_EQ(0.5f, icon->get_color().a);
    // Stands in for the movement of a drag. The release onto nothing has to undo it and return to
    // 12, 34, as well as restore the alpha from 0.5 to 1.
    go->get_transform()->TransformSetLocalPosition(Vector3{90.0f, 0.0f, 0.0f});
    item->OnDragDropRelease(nullptr);
    EXPECT_FLOAT_EQ(1.0f, icon->get_color().a);
    EXPECT_FLOAT_EQ(12.0f, go->get_transform()->TransformGetLocalPosition().x);
    EXPECT_FLOAT_EQ(34.0f, go->get_transform()->TransformGetLocalPosition().y);
}
} // namespace paged_scroll_view_tests
