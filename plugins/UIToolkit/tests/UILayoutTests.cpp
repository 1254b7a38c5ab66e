// The layouts that place children once: the fixed-cell grid, the table
// sized by its cells, the paged grid, the page indicator's dots and the
// stretch to a reference rectangle; each places at start, disables itself
// and places again when asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "managed/engine/Application.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/SpringPosition.h"
#include "plugins/UIToolkit/TweenHeight.h"
#include "plugins/UIToolkit/TweenScale.h"
#include "plugins/UIToolkit/TweenWidth.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UIPageGrid.h"
#include "plugins/UIToolkit/UIPageIndicator.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIStretch.h"
#include "plugins/UIToolkit/UITable.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/tests/ToolkitCameraTest.h"

namespace ui_layout_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

// Runs the layout components on small object trees and compares the children's local positions, or
// a widget's size, with figures worked out by hand. LayoutTest builds a parent with numbered
// children; a test then sets fields on a layout component, calls Reposition or advances the world
// by a frame, and reads the positions back by child index. StretchTest does the same for a widget
// sized from a container or a camera. Fields are set before the first layout, because a layout
// that ran from a frame is disabled afterwards and a later change shows only after a new request.
class LayoutTest : public ToolkitClockTest
{
protected:
    // n children of a new parent, each with a w x h widget centred on it.
    GameObject* MakeChildren(const char* name, int n, int32_t w = 0, int32_t h = 0)
    {
        GameObject* parent = MakeObject(name);
        for (int i = 0; i < n; ++i)
        {
            // Without a size the child is a bare transform, which is enough for the grids because
            // their cells have fixed sizes. The table measures its cells, so its tests pass a
            // width and height.
            GameObject* child = MakeObject(("child" + std::to_string(i)).c_str(), parent);
            if (w > 0)
                Add<RecordingWidget>(child)->SetDimensions(w, h);
        }
        return parent;
    }
    // Reads by sibling index, not by place in the layout. Sorting leaves the siblings where they
    // are, so index i stays the i-th child made even when the grid puts it in another cell.
    static Vector3 At(GameObject* parent, int i)
    {
        return parent->get_transform()->GetChild(i)->TransformGetLocalPosition();
    }
    // Compares x and y for as many children as there are expected points. Depth is left to the
    // test that cares about it.
    static void ExpectAt(GameObject* parent, const std::vector<Vector2>& expected, const char* label)
    {
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR(expected[i].x, At(parent, int(i)).x, 1e-3f) << label << " child " << i;
            EXPECT_NEAR(expected[i].y, At(parent, int(i)).y, 1e-3f) << label << " child " << i;
        }
    }
};

// The cells keep their default size, which the figures show to be 200 by 200. Five children at two
// per line make a block of three lines, and the pivot shifts the whole block by its full extent
// even though the last line is half empty. For the bottom right that is (-200, +400), so child 4
// goes from (0, -400) to (-200, 0).
TEST_F(LayoutTest, GridFillsRowsOrColumnsAndPutsThePivotOfTheBlockAtTheOrigin)
{
    struct Case
    {
        const char* label;
        int32_t arrangement;
        UIWidgetPivot pivot;
        std::vector<Vector2> expected;
    } cases[] = {
        {"rows, top left",
         UIGrid::kHorizontal,
         UIWidgetPivot::TopLeft,
         {{0, 0}, {200, 0}, {0, -200}, {200, -200}, {0, -400}}},
        // Two cells wide, three high: shifted by (-100, +200).
        {"rows, centre",
         UIGrid::kHorizontal,
         UIWidgetPivot::Center,
         {{-100, 200}, {100, 200}, {-100, 0}, {100, 0}, {-100, -200}}},
        {"columns, top left",
         UIGrid::kVertical,
         UIWidgetPivot::TopLeft,
         {{0, 0}, {0, -200}, {200, 0}, {200, -200}, {400, 0}}},
        {"rows, bottom right",
         UIGrid::kHorizontal,
         UIWidgetPivot::BottomRight,
         {{-200, 400}, {0, 400}, {-200, 200}, {0, 200}, {-200, 0}}},
    };
    for (const Case& c : cases)
    {
        GameObject* go = MakeChildren(c.label, 5);
        UIGrid* grid = Add<UIGrid>(go);
        grid->arrangement = c.arrangement;
        // Counts columns when filling rows and rows when filling columns: in the vertical case
        // children 0 and 1 share the first column and child 2 starts the second at x = 200.
        grid->maxPerLine = 2;
        grid->pivot = c.pivot;
        grid->Reposition();
        ExpectAt(go, c.expected, c.label);
        EXPECT_EQ(nullptr, grid->GetChild(5)) << "one past the list";
        // With the sort mode left as created, the grid's own list follows the sibling order, so
        // both lookups give the same transform.
        EXPECT_EQ(go->get_transform()->GetChild(3), grid->GetChild(3));
    }
}

// Each coordinate is divided by the cell size, rounded and multiplied back. 250 is 2.5 cells and
// goes to 2, giving 200, while 350 is 3.5 cells and goes to 4, giving 400; rounding halves away
// from zero would have put the first child at 300. Depth passes through untouched.
TEST_F(LayoutTest, GridCellSnapRoundsHalvesToTheEvenCellAndKeepsTheOrder)
{
    GameObject* go = MakeChildren("snap", 2);
    go->get_transform()->GetChild(0)->TransformSetLocalPosition(Vector3{250.0f, -350.0f, 7.0f});
    go->get_transform()->GetChild(1)->TransformSetLocalPosition(Vector3{350.0f, 150.0f, 0.0f});
    UIGrid* grid = Add<UIGrid>(go);
    grid->arrangement = UIGrid::kCellSnap;
    grid->cellWidth = 100.0f;
    grid->cellHeight = 100.0f;
    // The two x values already rise with the index, 250 then 350, so this sort leaves the order as
    // it is.
    grid->sortMode = UIGrid::kSortHorizontal;
    grid->Reposition();
    ExpectAt(go, {{200, -400}, {400, 200}}, "snapped");
    EXPECT_FLOAT_EQ(7.0f, At(go, 0).z);
}

// A grid saved by an older version carries a "sorted" flag: its first
// layout in the frame turns the flag into sorting by name, once, for the
// grid and the page grid alike.
TEST_F(LayoutTest, AnOldSortedFlagBecomesSortingByNameAtTheFirstLayout)
{
    // Generic in the grid type, so that both grids go through the same steps and must give the
    // same result.
    const auto lay = [&](auto* grid, GameObject* go)
    {
        // Has to be set before the frame runs, since the first layout is what converts it into the
        // sort mode and clears it.
        grid->mLegacySorted = true;
        grid->cellWidth = 10.0f;
        m_World.Frame();
        EXPECT_FALSE(grid->mLegacySorted);
        EXPECT_EQ(UIGrid::kSortByName, grid->sortMode);
        // The siblings are c, a, b. By name a takes cell 0, b cell 1 and c cell 2, so in sibling
        // order the x values are 20, 0 and 10.
        ExpectAt(go, {{20, 0}, {0, 0}, {10, 0}}, "by name");
    };
    for (const bool paged : {false, true})
    {
        SCOPED_TRACE(paged);
        GameObject* go = MakeObject(paged ? "pages" : "grid");
        for (const char* name : {"c", "a", "b"})
            MakeObject(name, go);
        if (paged)
        {
            UIPageGrid* grid = Add<UIPageGrid>(go);
            // One row of three columns holds all three children on the first page, so no row or
            // page step enters and the positions match those of the plain grid.
            grid->rowsPerPage = 1;
            grid->columnsPerRow = 3;
            lay(grid, go);
        }
        else
            lay(Add<UIGrid>(go), go);
    }
}

TEST_F(LayoutTest, GridSortsByNameAndLaysOutAgainOnlyWhenAsked)
{
    GameObject* go = MakeObject("grid");
    for (const char* name : {"c", "a", "b"})
        MakeObject(name, go);
    UIGrid* grid = Add<UIGrid>(go);
    grid->sortMode = UIGrid::kSortByName;
    grid->cellWidth = 10.0f;
    m_World.Frame();
    EXPECT_FALSE(grid->get_enabled()) << "disabled after the first layout";
    ExpectAt(go, {{20, 0}, {0, 0}, {10, 0}}, "by name");

    // Pushes the child off its cell by hand; if the grid still ran in the next frame, it would
    // pull the child back to 20.
    go->get_transform()->GetChild(0)->TransformSetLocalPosition(Vector3{99.0f, 99.0f, 0.0f});
    m_World.Frame();
    EXPECT_FLOAT_EQ(99.0f, At(go, 0).x) << "a disabled grid leaves its children";
    // The request enables the component again; the layout itself waits for the next frame, which
    // also disables the grid once more.
    grid->set_repositionNow(true);
    EXPECT_TRUE(grid->get_enabled());
    m_World.Frame();
    EXPECT_FLOAT_EQ(20.0f, At(go, 0).x);
    EXPECT_FALSE(grid->get_enabled());

    // A child with a spring moves by its target when the block shifts.
    grid->pivot = UIWidgetPivot::Right;
    // Child 1 is "a", the first by name, so its cell is at 0 before the block is shifted.
    SpringPosition* sp = Add<SpringPosition>(go->get_transform()->GetChild(1)->get_gameObject());
    // A disabled spring still counts: the shift goes to its target because the component is there,
    // whether or not it is running.
    sp->set_enabled(false);
    sp->target = Vector3{5.0f, 5.0f, 0.0f};
    grid->Reposition();
    // Three cells of width 10 span 0 to 20, so the right pivot shifts the block by -20 and the
    // target goes from 5 to -15. The transform itself stays at 0, as the shift is applied to the
    // target instead.
    EXPECT_FLOAT_EQ(5.0f - 20.0f, sp->target.x);
    EXPECT_FLOAT_EQ(0.0f, At(go, 1).x);
}

// A child is placed so that its measured bounds fill its cell, which puts the centre of a 10 x 10
// widget at (5, -5) in the first one. Padding counts on both sides: with (2, 3) a column is 10 + 2
// x 2 = 14 wide and a row 10 + 2 x 3 = 16 high, so the centres start at (7, -8) and step by 14 and
// 16.
TEST_F(LayoutTest, TableSizesColumnsAndRowsByTheirCellsAndPadsEachSide)
{
    struct Case
    {
        Vector2 padding;
        // Centres of the two columns and the three rows that five children fill; y falls because
        // rows run down from the origin.
        float x0, x1, y0, y1, y2;
    } cases[] = {
        {{0.0f, 0.0f}, 5.0f, 15.0f, -5.0f, -15.0f, -25.0f},
        // Columns 4 wider and rows 6 taller.
        {{2.0f, 3.0f}, 7.0f, 21.0f, -8.0f, -24.0f, -40.0f},
    };
    for (const Case& c : cases)
    {
        GameObject* go = MakeChildren("table", 5, 10, 10);
        UITable* table = Add<UITable>(go);
        table->columns = 2;
        table->cellPadding = c.padding;
        table->Reposition();
        ExpectAt(go, {{c.x0, c.y0}, {c.x1, c.y0}, {c.x0, c.y1}, {c.x1, c.y1}, {c.x0, c.y2}}, "table");
    }
    // No columns: one row.
    GameObject* go = MakeChildren("row", 3, 10, 10);
    UITable* table = Add<UITable>(go);
    table->Reposition();
    ExpectAt(go, {{5, -5}, {15, -5}, {25, -5}}, "one row");
}

TEST_F(LayoutTest, TableLaysOutInTheLateUpdateAfterARequestAndResizingTweensAskForIt)
{
    GameObject* go = MakeChildren("table", 2, 10, 10);
    UITable* table = Add<UITable>(go);
    m_World.Frame();
    EXPECT_FALSE(table->get_enabled());
    ExpectAt(go, {{5, -5}, {15, -5}}, "at start");

    // A width tween on the first cell asks the table above to lay out again.
    RecordingWidget* first = go->get_transform()->GetChild(0)->get_gameObject()->GetComponent<RecordingWidget>();
    // Widens the first cell from 10 to 30 over one second, so the single step of 1.0 below reaches
    // the final width.
    TweenWidth* widen = TweenWidth::Begin(first, 1.0f, 30);
    widen->repositionTable = true;
    Step(widen, 1.0);
    EXPECT_TRUE(table->get_enabled());
    // The tween leaves a request and enables the table, but nothing has moved yet; the positions
    // change in the frame that follows.
    EXPECT_TRUE(table->repositionPending);
    m_World.Frame();
    EXPECT_FALSE(table->get_enabled());
    // The first column is now 30 wide with its centre at 15; the second starts at 30 and has its
    // centre at 35.
    ExpectAt(go, {{15, -5}, {35, -5}}, "after the tween");

    // A tween with no table above turns the search off for good.
    TweenHeight* alone = TweenHeight::Begin(Add<RecordingWidget>(MakeObject("alone")), 1.0f, 30);
    alone->repositionTable = true;
    Step(alone, 1.0);
    // The failed search clears the flag, so later steps of this tween do not look for a table
    // again.
    EXPECT_FALSE(alone->repositionTable);
    TweenScale* scale =
        TweenScale::Begin(go->get_transform()->GetChild(1)->get_gameObject(), 1.0f, Vector3{2.0f, 2.0f, 1.0f});
    scale->repositionTable = true;
    Step(scale, 1.0);
    // Here a table was found above the scaled cell, so the flag stays set. The frame before had
    // disabled the table, so finding it enabled again is the work of this tween.
    EXPECT_TRUE(scale->repositionTable);
    EXPECT_TRUE(table->get_enabled());
}

// An entry is split into its page and its place on that page. With two rows of two, entry 7 is on
// page 1 in row 1, column 1: x = 100 and y = -120 - 50 = -170.
TEST_F(LayoutTest, PageGridPutsPagesSideBySideOrBelowWithTheirSpacing)
{
    struct Case
    {
        // Direction 0 puts the next page to the right, direction 1 puts it below.
        int32_t direction, rows, columns;
        int entry;
        float x, y;
    } cases[] = {
        {0, 2, 3, 2, 200.0f, 0.0f},    {0, 2, 3, 3, 0.0f, -50.0f}, {0, 2, 3, 6, 330.0f, 0.0f}, // page 1: 0 + 110 x 3
        {1, 2, 2, 4, 0.0f, -120.0f}, // page 1 below: (50 + 10) x 2
        {1, 2, 2, 7, 100.0f, -170.0f},
    };
    for (const Case& c : cases)
    {
        GameObject* go = MakeChildren("pages", 8);
        UIPageGrid* grid = Add<UIPageGrid>(go);
        grid->pageDirection = c.direction;
        grid->rowsPerPage = c.rows;
        grid->columnsPerRow = c.columns;
        grid->cellWidth = 100.0f;
        grid->cellHeight = 50.0f;
        // The spacing is added once for each column or row of a page, not once for the page: with
        // three columns, page 1 starts at (100 + 10) x 3 = 330 and not at 310.
        grid->pageSpacing = 10.0f;
        grid->Reposition();
        EXPECT_NEAR(c.x, At(go, c.entry).x, 1e-3f) << c.direction << " entry " << c.entry;
        EXPECT_NEAR(c.y, At(go, c.entry).y, 1e-3f) << c.direction << " entry " << c.entry;
        EXPECT_EQ(8, grid->childCount);
    }
    // Inactive children take no cell; start disables the grid.
    GameObject* go = MakeChildren("defaults", 3);
    go->get_transform()->GetChild(1)->get_gameObject()->SetActive(false);
    UIPageGrid* grid = Add<UIPageGrid>(go);
    m_World.Frame();
    EXPECT_FALSE(grid->get_enabled());
    // The inactive child between them is skipped, so the third child takes the second cell at the
    // default width of 200.
    EXPECT_FLOAT_EQ(200.0f, At(go, 2).x);
    // Counts the children that were given a cell, not the transform's children, of which there are
    // three.
    EXPECT_EQ(2, grid->childCount);
}

// What only one of the two keeps: the grid gives an inactive child its cell
// unless told to hide it (the page grid never does), and only the page grid's
// check raises counts below one.
TEST_F(LayoutTest, TheGridAndThePageGridKeepTheirOwnRulesForInactiveChildrenAndCounts)
{
    struct Case
    {
        bool paged, hideInactive;
        // Expected x of the last of three children, the middle one being inactive: 400 is the
        // third cell when the gap is kept, 200 the second when it is closed.
        float lastX;
    } cases[] = {{false, false, 400.0f}, {false, true, 200.0f}, {true, false, 200.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.paged ? "page grid" : "grid") + (c.hideInactive ? ", hiding" : ""));
        GameObject* go = MakeChildren("inactive child", 3);
        go->get_transform()->GetChild(1)->get_gameObject()->SetActive(false);
        if (c.paged)
        {
            UIPageGrid* grid = Add<UIPageGrid>(go);
            grid->columnsPerRow = 3;
            grid->Reposition();
            EXPECT_EQ(2, grid->GetChildList()->get_Count());
        }
        else
        {
            UIGrid* grid = Add<UIGrid>(go);
            grid->hideInactive = c.hideInactive;
            grid->Reposition();
        }
        EXPECT_FLOAT_EQ(c.lastX, At(go, 2).x);
    }
    UIPageGrid* pages = Add<UIPageGrid>(MakeObject("counts"));
    pages->rowsPerPage = 0;
    pages->columnsPerRow = -3;
    // The check is called by hand. It brings both counts up to one, so a page has at least one
    // cell.
    pages->OnValidate();
    EXPECT_EQ(1, pages->rowsPerPage);
    EXPECT_EQ(1, pages->columnsPerRow);
    UIGrid* grid = Add<UIGrid>(MakeObject("line"));
    grid->maxPerLine = -2;
    grid->OnValidate();
    // The grid's own check leaves a negative line length as it was set.
    EXPECT_EQ(-2, grid->maxPerLine);
}

TEST_F(LayoutTest, WithSpringsThePageGridSpringsEveryChildButTheGridOnlyThoseOffTheirPlace)
{
    // Stops the test unless the application counts as playing, as the expectations below are for
    // play mode.
    ASSERT_TRUE(DazazEngine::Application::get_isPlaying());
    for (bool paged : {true, false})
    {
        SCOPED_TRACE(paged ? "page grid" : "grid");
        // Child 0 already sits on its cell at the origin, child 1 does not.
        GameObject* go = MakeChildren(paged ? "springing pages" : "springing grid", 2);
        if (paged)
        {
            UIPageGrid* grid = Add<UIPageGrid>(go);
            grid->springToPlace = true;
            grid->Reposition();
        }
        else
        {
            UIGrid* grid = Add<UIGrid>(go);
            grid->springToPlace = true;
            grid->Reposition();
        }
        SpringPosition* first = go->get_transform()->GetChild(0)->GetComponent<SpringPosition>();
        SpringPosition* second = go->get_transform()->GetChild(1)->GetComponent<SpringPosition>();
        // Child 0 has nowhere to go, so the grid gives it no spring, while the page grid adds one
        // regardless.
        EXPECT_EQ(paged, DazazEngine::Object::ObjectToBool(first));
        ASSERT_TRUE(DazazEngine::Object::ObjectToBool(second));
        // No frame has run since the layout, so the goal is read from the spring's target rather
        // than from the child's position.
        EXPECT_NEAR(200.0f, second->target.x, 1e-3f);
    }
}

TEST_F(LayoutTest, PageIndicatorNamesItsDotsInOrderCentresThemAndMarksOne)
{
    GameObject* go = MakeObject("dots");
    UIPageIndicator* dots = Add<UIPageIndicator>(go);
    for (int i = 0; i < 4; ++i)
        dots->AddDot();
    // Ends the test on a wrong count, because the loops below index the list up to 3.
    ASSERT_EQ(4, dots->get_dotCount());
    // The names are numbers from 1, padded with zeros to ten digits. The dots' grid sorts by name,
    // and without the padding "10" would come before "2".
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ("000000000" + std::to_string(i + 1), NameOf(dots->mDots->get_Item(i)));
    EXPECT_EQ(UIPageIndicator::kDotDepth, dots->mDots->get_Item(0)->get_depth());
    dots->CenterDots();
    // 75 / 2 is cut to 37, where a division in floats would give 37.5. The offset goes to the
    // indicator's own object, and the dots move along with it.
    EXPECT_FLOAT_EQ(-37.0f, go->get_transform()->TransformGetLocalPosition().x) << "(100 - 25) / 2 in integers";

    struct Case
    {
        // A count past the number of dots shows them all, and a negative one hides them all.
        int32_t shown;
        std::vector<bool> active;
    } cases[] = {
        {2, {true, true, false, false}},   {4, {true, true, true, true}},      {9, {true, true, true, true}},
        {0, {false, false, false, false}}, {-1, {false, false, false, false}},
    };
    for (const Case& c : cases)
    {
        dots->ShowDots(c.shown);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.active[size_t(i)], dots->mDots->get_Item(i)->get_gameObject()->get_activeSelf())
                << "ShowDots " << c.shown << " dot " << i;
    }
    EXPECT_EQ(UIGrid::kSortByName, dots->mGrid->sortMode);

    const std::string normal = uitoolkit::kPageDotSpriteName;
    const std::string current = uitoolkit::kPageDotCurrentSpriteName;
    const auto spriteOf = [&](int i) { return ro2ded::ToUtf8(dots->mDots->get_Item(i)->get_spriteName()); };
    // Two calls in a row show that choosing a new dot gives the former one its normal sprite back.
    dots->SetCurrent(1);
    dots->SetCurrent(3);
    EXPECT_EQ(normal, spriteOf(1));
    EXPECT_EQ(current, spriteOf(3));
    // With four dots, index 7 is out of range: the call is ignored and dot 3 stays current.
    dots->SetCurrent(7);
    EXPECT_EQ(3, dots->get_currentIndex());
    dots->Clear();
    EXPECT_EQ(0, dots->get_dotCount());
    // -1 stands for no current dot.
    EXPECT_EQ(-1, dots->get_currentIndex());
    // The dot objects are gone from the hierarchy as soon as Clear returns, without waiting for a
    // frame.
    EXPECT_EQ(0, go->get_transform()->get_childCount());
}

class StretchTest : public ToolkitCameraTest
{
protected:
    // Stretches listen to the event camera's static resize notification.
    void SetUp() override
    {
        ToolkitCameraTest::SetUp();
        // The notification is static and outlives a test, so a listener left from an earlier one
        // would be called on a component whose world is gone.
        UICamera::screenResized = nullptr;
    }
    void TearDown() override
    {
        UICamera::screenResized = nullptr;
        ToolkitCameraTest::TearDown();
    }
    // Leaves the stretch unstarted, so that the test can set the container, camera and sizes
    // before Start does the work.
    UIStretch* StretchOn(UIWidget* w, UIStretchStyle style)
    {
        UIStretch* s = Add<UIStretch>(w->get_gameObject());
        s->style = style;
        return s;
    }
};

// The box is 1000 x 1000. An image of 100 x 50 has ratio 2: to fill the box it grows to 2000 x
// 1000, to fit inside it shrinks to 1000 x 500. Horizontal and Vertical change one side and leave
// the other at 30 or 40. BasedOnHeight takes both sides from the height: 0.5 x 1000 by 1 x 1000.
TEST_F(StretchTest, StylesSizeTheWidgetToTheReferenceOrKeepTheImageRatio)
{
    GameObject* box = MakeObject("box");
    Add<RecordingWidget>(box)->SetDimensions(1000, 1000);
    struct Case
    {
        UIStretchStyle style;
        Vector2 initial;
        int32_t width, height;
    } cases[] = {
        {UIStretchStyle::FillKeepingRatio, {100.0f, 50.0f}, 2000, 1000},
        {UIStretchStyle::FitInternalKeepingRatio, {100.0f, 50.0f}, 1000, 500},
        {UIStretchStyle::Horizontal, {1.0f, 1.0f}, 500, 40},
        {UIStretchStyle::Vertical, {1.0f, 1.0f}, 30, 1000},
        {UIStretchStyle::BasedOnHeight, {1.0f, 1.0f}, 500, 1000},
        // An empty image has no ratio: the widget keeps its size.
        {UIStretchStyle::FillKeepingRatio, {0.0f, 50.0f}, 30, 40},
        {UIStretchStyle::FitInternalKeepingRatio, {100.0f, 0.0f}, 30, 40},
    };
    for (const Case& c : cases)
    {
        auto* w = Add<RecordingWidget>(MakeObject("stretched"));
        w->SetDimensions(30, 40);
        UIStretch* s = StretchOn(w, c.style);
        s->container = box;
        s->initialSize = c.initial;
        // The half in x shows in the Horizontal and BasedOnHeight rows; the two ratio styles give
        // sizes that it does not halve.
        s->relativeSize = Vector2{0.5f, 1.0f};
        s->Start();
        EXPECT_EQ(c.width, w->get_width()) << int(c.style);
        EXPECT_EQ(c.height, w->get_height()) << int(c.style);
    }
}

TEST_F(StretchTest, BothFollowsTheCameraClipsAndRunsAgainWhenTheScreenResizes)
{
    SetCurrentScreenSize(1280, 720);
    CameraHostServices& host = GetCameraHostServices();
    host.screenWidth = [] { return 1280; };
    host.screenHeight = [] { return 720; };
    auto* w = Add<RecordingWidget>(MakeObject("full"));
    UIStretch* s = StretchOn(w, UIStretchStyle::Both);
    s->uiCamera = m_Camera;
    s->relativeSize = Vector2{0.5f, 1.0f};
    s->Start();
    // Half of the 1280 pixels across and the full 720 down, from the relative size set above.
    EXPECT_EQ(640, w->get_width());
    EXPECT_EQ(720, w->get_height());
    EXPECT_FALSE(s->get_enabled()) << "runs once";

    // A clipping container panel gives its final clip region.
    GameObject* clip = MakeObject("clip");
    UIPanel* panel = Add<UIPanel>(clip);
    panel->set_clipping(UIPanelClipping::SoftClip);
    panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 400.0f, 300.0f});
    auto* inner = Add<RecordingWidget>(MakeObject("inner"));
    UIStretch* t = StretchOn(inner, UIStretchStyle::Both);
    // The relative size keeps its default here, and the widget takes the whole 400 x 300 region.
    t->container = clip;
    t->Start();
    EXPECT_EQ(400, inner->get_width());
    EXPECT_EQ(300, inner->get_height());

    // Once started, a screen-size change stretches once more.
    panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 200.0f, 100.0f});
    // SetUp left the notification null, so calling it relies on the stretches having added
    // themselves when they started.
    UICamera::screenResized->Invoke();
    EXPECT_EQ(200, inner->get_width());
    EXPECT_EQ(100, inner->get_height());
}
} // namespace ui_layout_tests
