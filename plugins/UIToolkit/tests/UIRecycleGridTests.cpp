// The recycling grid over a clipped scroll view: its ring of cells, the
// line that moves to the far end and is refilled as the clip offset passes
// a line, jumps, and the paged grid's index mapping, page positions and the
// snap to a neighbouring page.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UIPagedScrollGrid.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRecycleGrid.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/LogCapture.h"

namespace ui_recycle_grid_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using Movement = UIScrollView::Movement;

std::vector<std::pair<int, int>>& Filled()
{
    static std::vector<std::pair<int, int>> calls;
    return calls;
}
void RecordFill(int32_t cell, int32_t index)
{
    Filled().emplace_back(cell, index);
}
std::vector<int>& Pages()
{
    static std::vector<int> pages;
    return pages;
}
void RecordPage(int32_t page)
{
    Pages().push_back(page);
}

class RecycleGridTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        Filled().clear();
        Pages().clear();
    }
    // A w x h clip centred on the origin over a content object of n cells.
    template <typename T> T* MakeGrid(Movement movement, float w, float h, int n)
    {
        GameObject* view = MakeObject("view");
        m_Panel = Add<UIPanel>(view);
        m_Panel->set_clipping(UIPanelClipping::ConstrainOnly);
        m_Panel->set_baseClipRegion(Vector4{0.0f, 0.0f, w, h});
        m_Panel->set_clipSoftness(Vector2{0.0f, 0.0f});
        m_View = Add<UIScrollView>(view);
        m_View->movement = movement;
        GameObject* content = MakeObject("content", view);
        for (int i = 0; i < n; ++i)
            MakeObject("cell", content);
        return Add<T>(content);
    }
    // Two columns of 100 x 100 items in a 200 x 250 view: a ring of 4 rows.
    UIRecycleGrid* MakeColumns(int32_t count)
    {
        UIRecycleGrid* grid = MakeGrid<UIRecycleGrid>(Movement::Vertical, 200.0f, 250.0f, 8);
        grid->lineCount = 2;
        grid->itemCount = count;
        grid->Start();
        grid->Setup(UIRecycleGrid::FillItemCallback::Create(&RecordFill), nullptr);
        return grid;
    }
    static bool Active(UIRecycleGrid* grid, int cell)
    {
        return grid->cells->get_Item(cell)->get_gameObject()->get_activeSelf();
    }

    UIPanel* m_Panel = nullptr;
    UIScrollView* m_View = nullptr;
};

TEST_F(RecycleGridTest, TheRingHoldsTheVisibleLinesAndOneMoreAndTheDataGridFollowsTheCount)
{
    UIRecycleGrid* grid = MakeColumns(9);
    EXPECT_EQ(3, grid->visibleLines);
    EXPECT_EQ(8, grid->cellCount);
    EXPECT_EQ(8, grid->Init(9, 0, false));
    EXPECT_EQ(2, grid->columns);
    EXPECT_EQ(5, grid->rows);
    const Vector3 last = grid->CellPosition(0, 4);
    EXPECT_FLOAT_EQ(0.0f, last.x);
    EXPECT_FLOAT_EQ(-400.0f, last.y);
    EXPECT_FLOAT_EQ(500.0f, grid->ContentSize().y);
    // The top-left cell's centre sits at the view's top-left corner cell.
    const Vector3 first = grid->cells->get_Item(0)->TransformGetLocalPosition();
    EXPECT_FLOAT_EQ(-50.0f, first.x);
    EXPECT_FLOAT_EQ(75.0f, first.y);
}

TEST_F(RecycleGridTest, CellsPastTheDataAreHiddenInsteadOfFilled)
{
    UIRecycleGrid* grid = MakeColumns(7);
    for (int cell = 0; cell < 8; ++cell)
        EXPECT_EQ(cell < 7, Active(grid, cell)) << cell;
    for (const auto& [cell, index] : Filled())
        EXPECT_LT(index, 7) << cell;
}

TEST_F(RecycleGridTest, ScrollingAWholeRowMovesTheTopRowToTheBottomWithTheNextTwoItems)
{
    UIRecycleGrid* grid = MakeColumns(1000);
    Filled().clear();
    // Less than a row refills nothing.
    m_Panel->set_clipOffset(Vector2{0.0f, -99.0f});
    EXPECT_TRUE(Filled().empty());
    m_Panel->set_clipOffset(Vector2{0.0f, -100.0f});
    ASSERT_EQ(2u, Filled().size());
    EXPECT_EQ(std::make_pair(0, 8), Filled()[0]);
    EXPECT_EQ(std::make_pair(1, 9), Filled()[1]);
    EXPECT_FLOAT_EQ(75.0f - 400.0f, grid->cells->get_Item(0)->TransformGetLocalPosition().y);
    EXPECT_EQ(2, grid->firstIndex);

    // Back up: the bottom row returns to the top with items 0 and 1.
    Filled().clear();
    m_Panel->set_clipOffset(Vector2{0.0f, -50.0f});
    ASSERT_EQ(2u, Filled().size());
    EXPECT_EQ(std::make_pair(0, 0), Filled()[0]);
    EXPECT_EQ(0, grid->firstIndex);

    // A fast scroll across many rows fills each cell once, with its final
    // item.
    Filled().clear();
    m_Panel->set_clipOffset(Vector2{0.0f, -10000.0f});
    EXPECT_EQ(8u, Filled().size());
    for (const auto& [cell, index] : Filled())
        EXPECT_EQ(grid->cells->get_Item(cell)->get_gameObject(),
                  grid->cells->get_Item(grid->FindCell(index))->get_gameObject());
    EXPECT_EQ(200, grid->firstIndex);
    EXPECT_EQ(8, grid->cells->get_Count());
}

// A horizontal grid scrolled a column right and back: the left column's
// cells go to the right end with the next column's items, and coming back
// they return to the left with the items they first showed.
TEST_F(RecycleGridTest, AHorizontalGridScrolledRightAndBackRefillsTheLeftColumn)
{
    UIRecycleGrid* grid = MakeGrid<UIRecycleGrid>(Movement::Horizontal, 250.0f, 200.0f, 8);
    grid->lineCount = 2;
    grid->itemCount = 1000;
    grid->Start();
    grid->Setup(UIRecycleGrid::FillItemCallback::Create(&RecordFill), nullptr);
    std::map<int, int> first(Filled().begin(), Filled().end());
    Filled().clear();
    m_Panel->set_clipOffset(Vector2{100.0f, 0.0f});
    ASSERT_EQ(2u, Filled().size());
    EXPECT_EQ(1, grid->firstIndex);
    std::vector<std::pair<int, int>> right = Filled();

    Filled().clear();
    m_Panel->set_clipOffset(Vector2{50.0f, 0.0f});
    ASSERT_EQ(2u, Filled().size());
    EXPECT_EQ(0, grid->firstIndex);
    for (size_t i = 0; i < 2; ++i)
    {
        const auto [cell, index] = Filled()[i];
        EXPECT_EQ(right[i].first, cell) << "the same cells come back";
        EXPECT_EQ(first[cell], index) << "with the items they first showed";
    }
}

TEST_F(RecycleGridTest, JumpsOutsideTheDataAreIgnoredAndTheLastPageIsShownWhole)
{
    UIRecycleGrid* grid = MakeColumns(20);
    struct Case
    {
        int32_t index;
        float clipY;
    } cases[] = {
        {-1, 0.0f},
        {20, 0.0f},
        // Row 9 is the last: moved back by the view less one item.
        {19, -900.0f + 150.0f},
        {4, -200.0f},
    };
    for (const Case& c : cases)
    {
        grid->JumpToIndex(c.index, false);
        EXPECT_FLOAT_EQ(c.clipY, m_Panel->get_clipOffset().y) << c.index;
        EXPECT_FLOAT_EQ(-c.clipY, m_Panel->get_cachedTransform()->TransformGetLocalPosition().y) << c.index;
    }
    // A spring jump starts the panel's spring instead.
    grid->JumpToIndex(0, true);
    SpringPanel* spring = m_Panel->GetComponent<SpringPanel>();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(spring));
    EXPECT_FLOAT_EQ(0.0f, spring->target.y);
    EXPECT_FLOAT_EQ(10.0f, spring->strength);
}

TEST_F(RecycleGridTest, WithoutAScrollViewTheGridLogsAndDoesNotStart)
{
    GameObject* loose = MakeObject("loose");
    MakeObject("cell", loose);
    UIRecycleGrid* grid = Add<UIRecycleGrid>(loose);
    LogCapture log;
    grid->Start();
    EXPECT_EQ(1, log.CountMessages("recycling grid needs a scroll view", kLogTypeError));
    EXPECT_EQ(0, grid->cellCount);
}

TEST_F(RecycleGridTest, PagedGridMapsItemsToLayoutCellsAcrossPages)
{
    UIPagedScrollGrid* grid = MakeGrid<UIPagedScrollGrid>(Movement::Horizontal, 500.0f, 500.0f, 0);
    grid->pageCount = 3;
    grid->movement = 0;
    grid->itemCount = 75;
    grid->BeforeLayout(75, 0);
    struct Case
    {
        int32_t item, layout;
    } cases[] = {{27, 7}, {32, 22}, {0, 0}, {4, 4}, {5, 15}, {25, 5}, {49, 69}, {-3, -3}, {80, 80}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.layout, grid->DataToLayout(c.item)) << c.item;
        EXPECT_EQ(c.item, grid->LayoutToData(c.layout)) << c.layout;
    }
    // Page 1 starts one page width and one gap to the right.
    EXPECT_FLOAT_EQ(510.0f, grid->CellPosition(5, 0).x);
    EXPECT_FLOAT_EQ(1020.0f + 100.0f, grid->CellPosition(11, 0).x);
    EXPECT_FLOAT_EQ(400.0f, grid->CellPosition(4, 3).x);
    // A vertical grid keeps its indices.
    grid->movement = 1;
    EXPECT_EQ(27, grid->DataToLayout(27));
}

TEST_F(RecycleGridTest, DivisionTruncatesTheMagnitudesWithTheQuotientsSign)
{
    struct Case
    {
        int32_t value, divisor, quotient, remainder;
    } cases[] = {
        {7, 2, 3, 1},
        {-7, 2, -3, -1},
        {7, -2, -3, 1},
        {-7, -2, 3, -1},
        {5, 0, 0, 5},
        {0, 3, 0, 0},
        {2147483647, 1, 2147483647, 0},
        {INT_MIN, -1, INT_MAX, INT_MIN + INT_MAX},
    };
    for (const Case& c : cases)
    {
        int32_t remainder = 12345;
        EXPECT_EQ(c.quotient, UIPagedScrollGrid::DivideWithRemainder(c.value, c.divisor, remainder))
            << c.value << " / " << c.divisor;
        EXPECT_EQ(c.remainder, remainder) << c.value << " / " << c.divisor;
    }
}

TEST_F(RecycleGridTest, PagedGridMovesToTheNeighbouringPageOnceTheClipPassesTheThreshold)
{
    struct Case
    {
        float offset;
        int32_t target;
    } cases[] = {{6.0f, 0}, {8.0f, 1}, {-8.0f, 0}};
    for (const Case& c : cases)
    {
        // Three pages of 5 x 5, five columns in view and one more.
        UIPagedScrollGrid* grid = MakeGrid<UIPagedScrollGrid>(Movement::Horizontal, 500.0f, 500.0f, 30);
        grid->pageCount = 3;
        grid->PagedStart();
        grid->Init(75, 0, false);
        grid->onPageChanged = UIPagedScrollGrid::PageChangedCallback::Create(&RecordPage);
        EXPECT_EQ(5, grid->visibleLines);
        EXPECT_EQ(30, grid->cellCount);
        EXPECT_FLOAT_EQ(7.0f, grid->flipThreshold);
        m_Panel->set_clipOffset(Vector2{c.offset, 0.0f});
        EXPECT_EQ(c.target, grid->targetPage) << c.offset;
        if (c.target == 1)
        {
            SpringPanel* spring = m_Panel->GetComponent<SpringPanel>();
            ASSERT_TRUE(DazazEngine::Object::ObjectToBool(spring));
            EXPECT_FLOAT_EQ(-510.0f, spring->target.x);
            // Arriving within the threshold makes the page current.
            m_Panel->set_clipOffset(Vector2{505.0f, 0.0f});
            EXPECT_EQ(1, grid->currentPage);
            EXPECT_EQ(std::vector<int>{1}, Pages());
        }
        m_Panel->get_gameObject()->SetActive(false);
        Pages().clear();
    }
}

TEST_F(RecycleGridTest, GoingToTheCurrentPageRebindsAndReportsItAndOtherPagesAreRefused)
{
    UIPagedScrollGrid* grid = MakeGrid<UIPagedScrollGrid>(Movement::Horizontal, 500.0f, 500.0f, 30);
    grid->pageCount = 3;
    grid->PagedStart();
    grid->Init(75, 0, false);
    grid->Setup(UIRecycleGrid::FillItemCallback::Create(&RecordFill), nullptr);
    grid->onPageChanged = UIPagedScrollGrid::PageChangedCallback::Create(&RecordPage);
    Filled().clear();
    grid->GoToPage(0, false);
    EXPECT_EQ(30u, Filled().size());
    EXPECT_EQ(std::vector<int>{0}, Pages());
    grid->GoToPage(3, false);
    grid->GoToPage(-1, false);
    EXPECT_EQ(std::vector<int>{0}, Pages());
    grid->GoToPage(2, false);
    EXPECT_EQ(2, grid->targetPage);
    EXPECT_FLOAT_EQ(1020.0f, m_Panel->get_clipOffset().x);
}
} // namespace ui_recycle_grid_tests
