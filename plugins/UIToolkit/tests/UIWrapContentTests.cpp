// Wrapping lists under a scroll view: the few children that jump to the
// far end as the view moves, with their real or data indices, index limits,
// hiding outside the data and the spring back when the data shrinks.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UIDragScrollView.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRecyclingWrapContent.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIWrapContent.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace ui_wrap_content_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using Movement = UIScrollView::Movement;

// Each entry is the item's object, its child index in the wrap and the real or data index it was
// told to show.
typedef std::vector<std::tuple<GameObject*, int, int>> Calls;
// The callbacks are plain functions with no room for a fixture pointer, so the calls go to one
// process-wide list. It outlives a single test, which is why SetUp and some of the tests empty it.
Calls& Bound()
{
    static Calls calls;
    return calls;
}
void Record(GameObject* go, int32_t wrapIndex, int32_t index)
{
    Bound().emplace_back(go, wrapIndex, index);
}

class WrapContentTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        Bound().clear();
    }
    // A clipping scroll view whose 400 x 300 clip is centred on (cx, cy),
    // with a content object of n children.
    GameObject* MakeList(Movement movement, int n, float cx = 0.0f, float cy = 0.0f)
    {
        GameObject* view = MakeObject("view");
        m_Panel = Add<UIPanel>(view);
        m_Panel->set_clipping(UIPanelClipping::ConstrainOnly);
        m_Panel->set_baseClipRegion(Vector4{cx, cy, 400.0f, 300.0f});
        m_Panel->set_clipSoftness(Vector2{0.0f, 0.0f});
        m_View = Add<UIScrollView>(view);
        m_View->movement = movement;
        GameObject* content = MakeObject("content", view);
        for (int i = 0; i < n; ++i)
            MakeObject("item", content);
        return content;
    }
    static Transform* Child(GameObject* go, int i) { return go->get_transform()->GetChild(i); }

    UIPanel* m_Panel = nullptr;
    UIScrollView* m_View = nullptr;
};

TEST_F(WrapContentTest, ItemsSitOneSizeApartWithRealIndicesFromTheirPlace)
{
    GameObject* content = MakeList(Movement::Vertical, 5);
    UIWrapContent* wrap = Add<UIWrapContent>(content);
    // The callback has to be set before the sort, because the sort itself reports every item once.
    wrap->onInitializeItem = UIWrapContent::ItemInitializer::Create(&Record);
    wrap->SortBasedOnScrollMovement();
    ASSERT_EQ(5u, Bound().size());
    for (int i = 0; i < 5; ++i)
    {
        Transform* t = wrap->children->get_Item(i);
        EXPECT_FLOAT_EQ(-100.0f * float(i), t->TransformGetLocalPosition().y);
        EXPECT_EQ(std::make_tuple(t->get_gameObject(), i, -i), Bound()[size_t(i)]);
    }
}

// Four items of 100 span 400, so an item more than 200 from the view's centre is moved by 400.
// Equal limits of 0 and 0 mean no limit; with 0 to 3, item 0 would become index 4 and is refused,
// so it stays at 0 and the view must keep its content inside.
TEST_F(WrapContentTest, AnItemBehindTheViewJumpsToTheFarEndUnlessTheIndexRangeStopsIt)
{
    struct Case
    {
        int32_t minIndex, maxIndex;
        float x0;
        bool restricted;
    } cases[] = {{0, 0, 400.0f, false}, {0, 3, 0.0f, true}};
    for (const Case& c : cases)
    {
        Bound().clear();
        GameObject* content = MakeList(Movement::Horizontal, 4, 150.0f);
        UIWrapContent* wrap = Add<UIWrapContent>(content);
        wrap->cullContent = false;
        wrap->minIndex = c.minIndex;
        wrap->maxIndex = c.maxIndex;
        wrap->onInitializeItem = UIWrapContent::ItemInitializer::Create(&Record);
        wrap->Start();
        EXPECT_FALSE(m_View->keepInsidePanel);
        Transform* first = wrap->children->get_Item(0);
        Bound().clear();
        // The view's centre goes from x 150 to 400: item 0 is 400 behind.
        m_Panel->set_clipOffset(Vector2{250.0f, 0.0f});
        EXPECT_FLOAT_EQ(c.x0, first->TransformGetLocalPosition().x) << c.maxIndex;
        EXPECT_EQ(c.restricted, m_View->keepInsidePanel) << c.maxIndex;
        if (!c.restricted)
        {
            // Item 1 (300 behind) follows it to x 500.
            ASSERT_EQ(2u, Bound().size());
            // Item 0 goes from x 0 to 400, which is real index 4, while its child index stays 0.
            // Item 2 is exactly 200 behind and does not move, hence two calls.
            EXPECT_EQ(std::make_tuple(first->get_gameObject(), 0, 4), Bound()[0]);
            EXPECT_FLOAT_EQ(500.0f, wrap->children->get_Item(1)->TransformGetLocalPosition().x);
        }
        else
            EXPECT_TRUE(Bound().empty());
        m_Panel->get_gameObject()->SetActive(false);
    }
}

TEST_F(WrapContentTest, CullingLeavesOnlyItemsNearTheViewActiveAndLimitsAreKeptOrdered)
{
    GameObject* content = MakeList(Movement::Horizontal, 8);
    UIWrapContent* wrap = Add<UIWrapContent>(content);
    wrap->Start();
    // The clip spans -200 .. 200; with one item of margin -300 < d < 300.
    for (int i = 0; i < 8; ++i)
    {
        Transform* t = wrap->children->get_Item(i);
        const float x = t->TransformGetLocalPosition().x;
        // The test reads each item's actual position, so it holds on whichever side of the view
        // the item ended up. The bounds are exclusive: an item at exactly 300 or -300 must be
        // inactive.
        EXPECT_EQ(x > -300.0f && x < 300.0f, t->get_gameObject()->get_activeSelf()) << x;
    }
    wrap->minIndex = 5;
    wrap->maxIndex = 2;
    // Validation raises the upper limit to the lower one, so 5 and 2 give a maximum of 5.
    wrap->OnValidate();
    EXPECT_EQ(5, wrap->maxIndex);
}

// Start must leave the children where they are when CacheScrollView fails. The odd positions 30
// and 7 would be lost if a layout ran, since it would place the items at multiples of 100.
TEST_F(WrapContentTest, WithoutAPanelOrAScrollViewTheWrapStaysInactive)
{
    GameObject* loose = MakeObject("loose");
    MakeObject("item", loose)->get_transform()->TransformSetLocalPosition(Vector3{30.0f, 40.0f, 0.0f});
    UIWrapContent* wrap = Add<UIWrapContent>(loose);
    EXPECT_FALSE(wrap->CacheScrollView());
    wrap->Start();
    EXPECT_FLOAT_EQ(30.0f, Child(loose, 0)->TransformGetLocalPosition().x);

    // This list has a panel and a scroll view, but Unrestricted movement gives the wrap no single
    // axis to work along.
    GameObject* unrestricted = MakeList(Movement::Unrestricted, 2);
    Child(unrestricted, 1)->TransformSetLocalPosition(Vector3{7.0f, 0.0f, 0.0f});
    UIWrapContent* other = Add<UIWrapContent>(unrestricted);
    EXPECT_FALSE(other->CacheScrollView());
    other->Start();
    EXPECT_FLOAT_EQ(7.0f, Child(unrestricted, 1)->TransformGetLocalPosition().x);
}

TEST_F(WrapContentTest, RecyclingWrapBindsDataIndicesAndHidesWhatIsOutsideTheData)
{
    GameObject* content = MakeList(Movement::Vertical, 5);
    UIRecyclingWrapContent* wrap = Add<UIRecyclingWrapContent>(content);
    wrap->onItemBind = UIRecyclingWrapContent::ItemBindCallback::Create(&Record);
    // Before a count every item is hidden and moves change nothing.
    wrap->StartWrap();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Child(content, i)->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Bound().empty());
    // A move of 260 would make the first item jump if the list had a count. The offset then goes
    // back to 0 so that the count below starts from the top.
    m_Panel->set_clipOffset(Vector2{0.0f, -260.0f});
    EXPECT_TRUE(Bound().empty());
    m_Panel->set_clipOffset(Vector2{0.0f, 0.0f});

    wrap->SetItemCount(10, false);
    for (int i = 0; i < 5; ++i)
    {
        Transform* t = wrap->children->get_Item(i);
        EXPECT_FLOAT_EQ(-100.0f * float(i), t->TransformGetLocalPosition().y);
        EXPECT_TRUE(t->get_gameObject()->get_activeSelf());
    }
    // The centre 260 below the top child: the top child shows data 5.
    Transform* top = wrap->children->get_Item(0);
    Bound().clear();
    // Five items span 500, so the limit is 250 from the centre. The top child at 0 is 260 away and
    // moves down by 500; the next one, at -100, is only 160 away and stays. In a vertical list
    // data indices grow downwards, so y -500 is data 5.
    m_Panel->set_clipOffset(Vector2{0.0f, -260.0f});
    EXPECT_FLOAT_EQ(-500.0f, top->TransformGetLocalPosition().y);
    ASSERT_EQ(1u, Bound().size());
    EXPECT_EQ(std::make_tuple(top->get_gameObject(), 0, 5), Bound()[0]);
    EXPECT_FALSE(m_View->keepInsidePanel);

    // A count of 6 puts the next jump past the data: the child stays and the
    // view keeps its content inside.
    wrap->itemCount = 6;
    // Child 1 at -100 is now 260 from the centre and would go to -600, which is data 6. With six
    // items the last valid index is 5.
    m_Panel->set_clipOffset(Vector2{0.0f, -360.0f});
    EXPECT_FLOAT_EQ(-100.0f, wrap->children->get_Item(1)->TransformGetLocalPosition().y);
    EXPECT_TRUE(m_View->keepInsidePanel);
}

TEST_F(WrapContentTest, RecyclingWrapIndicesRoundHalvesToEvenAndAShrinkingCountSpringsBack)
{
    GameObject* content = MakeList(Movement::Horizontal, 3);
    UIRecyclingWrapContent* wrap = Add<UIRecyclingWrapContent>(content);
    ASSERT_TRUE(wrap->CacheScrollView());
    struct Case
    {
        float x;
        int32_t index;
    } cases[] = {{250.0f, 2}, {350.0f, 4}, {149.0f, 1}, {-50.0f, 0}};
    // The x position is divided by the item size of 100 and rounded: 2.5 gives 2, 3.5 gives 4,
    // 1.49 gives 1 and -0.5 gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(c.index, wrap->DataIndexAt(Vector3{c.x, 0.0f, 0.0f})) << c.x;

    GameObject* list = MakeList(Movement::Vertical, 5);
    UIRecyclingWrapContent* vertical = Add<UIRecyclingWrapContent>(list);
    vertical->SetItemCount(20, false);
    m_Panel->set_clipOffset(Vector2{0.0f, -1000.0f});
    vertical->SetItemCount(12, false);
    SpringPanel* spring = m_Panel->GetComponent<SpringPanel>();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(spring));
    // 8 items back towards the start: 1000 - 800.
    EXPECT_FLOAT_EQ(200.0f, spring->target.y);
    EXPECT_FLOAT_EQ(0.0f, spring->target.x);
    EXPECT_FLOAT_EQ(6.0f, spring->strength);

    // A clamped scroll stops where the last item ends the view: 12 x 100
    // less the view's 300.
    spring->set_enabled(false);
    // Item 11 alone would need an offset of -1100, which the clamp limits to -900. The panel's
    // transform moves by the same amount the other way, so the clip window itself stays where it
    // is.
    vertical->ScrollToItemClamped(11, false);
    EXPECT_FLOAT_EQ(-900.0f, m_Panel->get_clipOffset().y);
    EXPECT_FLOAT_EQ(900.0f, m_Panel->get_cachedTransform()->TransformGetLocalPosition().y);
    vertical->ScrollToItem(2, false);
    EXPECT_FLOAT_EQ(-200.0f, m_Panel->get_clipOffset().y);
}

// The teardown message drops the game's bind callback, as destruction does.
TEST_F(WrapContentTest, RecyclingWrapDropsItsBindCallbackOnTheTeardownMessage)
{
    GameObject* content = MakeList(Movement::Vertical, 2);
    UIRecyclingWrapContent* wrap = Add<UIRecyclingWrapContent>(content);
    wrap->onItemBind = UIRecyclingWrapContent::ItemBindCallback::Create(&Record);
    content->SendMessage(Text("ReleaseListeners"), nullptr, 1);
    EXPECT_EQ(nullptr, wrap->onItemBind);
    // A count would normally bind both items; without a callback it must run through and call
    // nothing.
    wrap->SetItemCount(2, false);
    EXPECT_TRUE(Bound().empty());
}

// A recycling list hides items as the view moves, the pressed one included. Its OnDisable must
// therefore not let go of the scroll view, while in a plain list it does.
TEST_F(WrapContentTest, ADisabledItemOfARecyclingListKeepsTheDragGoing)
{
    struct Case
    {
        bool recycling;
        bool released;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases)
    {
        GameObject* content = MakeList(Movement::Vertical, 1);
        if (c.recycling)
            Add<UIRecyclingWrapContent>(content);
        UIDragScrollView* drag = Add<UIDragScrollView>(Child(content, 0)->get_gameObject());
        drag->scrollView = m_View;
        drag->pressedScrollView = m_View;
        drag->pressed = true;
        drag->OnDisable();
        EXPECT_EQ(c.released, drag->pressedScrollView == nullptr) << c.recycling;
        m_Panel->get_gameObject()->SetActive(false);
    }
}
} // namespace ui_wrap_content_tests
