// The lists that keep only the items in view: the refilling list that names
// its items after their data indices, stacks them by height and adds at the
// edges; the pooled virtual list with its item records and typed pool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/ListItemRecord.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDragScrollView.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRefillingList.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIVirtualList.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/LogCapture.h"

namespace ui_refilling_list_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using Movement = UIScrollView::Movement;

// What the game's callbacks see and use.
struct ListGame
{
    Transform* content = nullptr;
    Transform* pool = nullptr;
    std::vector<int32_t> heights;
    int32_t created = 0;
    int32_t released = 0;
    bool keepReleased = false;
    GameObject* reuse = nullptr;
    int32_t lastType = -1;
    std::vector<int32_t> types;
};
ListGame& Game()
{
    static ListGame game;
    return game;
}

// An item whose widget's top edge is its origin.
GameObject* MakeItem(int32_t height, Transform* parent)
{
    auto* go = ro2ded::New<GameObject>(Text("item"));
    if (parent != nullptr)
        go->get_transform()->TransformSetParent(parent);
    auto* w = go->AddComponent<RecordingWidget>();
    w->set_pivot(UIWidgetPivot::Top);
    w->SetDimensions(100, height);
    ++Game().created;
    return go;
}
GameObject* Provide(int32_t index)
{
    if (index < 0 || index >= int32_t(Game().heights.size()))
        return nullptr;
    return MakeItem(Game().heights[size_t(index)], Game().content);
}
void Release(GameObject* go)
{
    ++Game().released;
    if (!Game().keepReleased)
        go->get_transform()->TransformSetParent(Game().pool);
}
int& Reached()
{
    static int n = 0;
    return n;
}
void CountReached()
{
    ++Reached();
}

class RefillingListTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        Game() = ListGame{};
        Reached() = 0;
        Game().pool = MakeObject("pool")->get_transform();
    }
    // A vertical scroll view with a 200 x 300 clip and its content's list.
    UIRefillingList* MakeList(int32_t spacing)
    {
        GameObject* view = MakeObject("view");
        m_Panel = Add<UIPanel>(view);
        m_Panel->set_clipping(UIPanelClipping::ConstrainOnly);
        m_Panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 200.0f, 300.0f});
        m_Panel->set_clipSoftness(Vector2{0.0f, 0.0f});
        m_View = Add<UIScrollView>(view);
        m_View->movement = Movement::Vertical;
        GameObject* content = MakeObject("content", view);
        Game().content = content->get_transform();
        UIRefillingList* list = Add<UIRefillingList>(content);
        list->set_itemSpacing(spacing);
        list->itemProvider = UIRefillingList::ItemProvider::Create(&Provide);
        list->itemRelease = UIRefillingList::ItemRelease::Create(&Release);
        return list;
    }
    static std::string Names(Transform* t)
    {
        std::string names;
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            names += (i == 0 ? "" : ",") + ro2ded::ToUtf8(t->GetChild(i)->get_name());
        return names;
    }

    UIPanel* m_Panel = nullptr;
    UIScrollView* m_View = nullptr;
};

TEST_F(RefillingListTest, ItemsStackDownwardByTheirHeightsAndTheSpacingIsNeverNegative)
{
    UIRefillingList* list = MakeList(10);
    for (int32_t h : {40, 60, 50})
        MakeItem(h, Game().content);
    Game().content->GetChild(0)->TransformSetLocalPosition(Vector3{0.0f, 33.0f, 0.0f});
    struct Case
    {
        bool keepAnchor;
        float second, third;
    } cases[] = {{false, -50.0f, -120.0f}, {true, 33.0f - 50.0f, 33.0f - 120.0f}};
    for (const Case& c : cases)
    {
        list->LayOutItems(c.keepAnchor, true);
        EXPECT_FLOAT_EQ(33.0f, Game().content->GetChild(0)->TransformGetLocalPosition().y) << "the anchor stays";
        EXPECT_FLOAT_EQ(c.second, Game().content->GetChild(1)->TransformGetLocalPosition().y) << c.keepAnchor;
        EXPECT_FLOAT_EQ(c.third, Game().content->GetChild(2)->TransformGetLocalPosition().y) << c.keepAnchor;
    }
    list->set_itemSpacing(-5);
    EXPECT_EQ(0, list->get_itemSpacing());
}

// Measuring goes by each node's own activity: a list laid out while its view
// is hidden still stacks its items by their heights, while an item switched
// off itself (or below the measured root) is left out.
TEST_F(RefillingListTest, ItemsOfAHiddenListAreMeasuredAndItemsSwitchedOffThemselvesAreNot)
{
    UIRefillingList* list = MakeList(10);
    for (int32_t h : {40, 60, 50})
        MakeItem(h, Game().content);
    m_View->get_gameObject()->SetActive(false);
    list->LayOutItems(false, true);
    EXPECT_FLOAT_EQ(-50.0f, Game().content->GetChild(1)->TransformGetLocalPosition().y);
    EXPECT_FLOAT_EQ(-120.0f, Game().content->GetChild(2)->TransformGetLocalPosition().y);
    EXPECT_FLOAT_EQ(60.0f, UIRefillingList::MeasureSelf(Game().content->GetChild(1)).get_size().y);

    // An item with an inner part switched off: considering inactive nodes
    // takes in the switched-off root, never a switched-off part below it.
    m_View->get_gameObject()->SetActive(true);
    GameObject* item = MakeItem(20, nullptr);
    GameObject* part = MakeObject("part", item);
    auto* tall = part->AddComponent<RecordingWidget>();
    tall->set_pivot(UIWidgetPivot::Top);
    tall->SetDimensions(100, 200);
    part->SetActive(false);
    item->SetActive(false);
    struct Case
    {
        bool considerInactive;
        float height;
    } cases[] = {{false, 0.0f}, {true, 20.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.height,
                        UIRefillingList::MeasureSelfInactive(item->get_transform(), c.considerInactive).get_size().y)
            << c.considerInactive;
}

TEST_F(RefillingListTest, FillingAsksFromTheStartIndexUpToTenItemsAndReleasingEndsEvenIfACallbackKeepsItems)
{
    UIRefillingList* list = MakeList(0);
    list->cachedTransform = Game().content;
    list->viewSize = Vector2{200.0f, 300.0f};
    Game().heights.assign(40, 5);
    list->FillFrom(3);
    EXPECT_EQ(10, Game().content->get_childCount()) << "short items stop at ten";
    EXPECT_EQ("3,4,5,6,7,8,9,10,11,12", Names(Game().content));

    Game().heights.assign(40, 100);
    list->FillFrom(0);
    EXPECT_EQ(10, Game().released);
    EXPECT_EQ("0,1,2,3", Names(Game().content)) << "the sum passed the view height";

    // A release callback that keeps the item: the loop gives up at once.
    Game().keepReleased = true;
    Game().released = 0;
    list->ReleaseAllItems();
    EXPECT_EQ(1, Game().released);
    EXPECT_EQ(4, Game().content->get_childCount());
}

TEST_F(RefillingListTest, AnEdgeAddIsRefusedUntilTheContentMoves)
{
    UIRefillingList* list = MakeList(10);
    list->cachedTransform = Game().content;
    list->SetItemCount(5);
    Game().heights.assign(5, 50);
    Provide(0)->set_name(Text("0"));
    Provide(1)->set_name(Text("1"));
    list->boundsMin = Vector3{-100.0f, -110.0f, 0.0f};
    list->boundsMax = Vector3{100.0f, 0.0f, 0.0f};
    EXPECT_TRUE(list->AddItemAtEdge(false));
    EXPECT_EQ("0,1,2", Names(Game().content));
    EXPECT_FLOAT_EQ(-120.0f, Game().content->GetChild(2)->TransformGetLocalPosition().y);
    EXPECT_FALSE(list->AddItemAtEdge(false)) << "the content has not moved";
    list->boundsMin = Vector3{-100.0f, -170.0f, 0.0f};
    EXPECT_TRUE(list->AddItemAtEdge(false));
    EXPECT_EQ("0,1,2,3", Names(Game().content));
    // The top: index 0 has nothing above it.
    EXPECT_TRUE(list->AddItemAtEdge(true));
    EXPECT_EQ(4, Game().content->get_childCount());
}

TEST_F(RefillingListTest, ReleasingPastTheFirstItemReportsTheTopOnceAndOneUnitIsNotEnough)
{
    struct Case
    {
        float pull;
        int reached;
        bool forced;
    } cases[] = {{10.0f, 1, true}, {1.0f, 0, false}, {0.0f, 0, false}};
    for (const Case& c : cases)
    {
        Reached() = 0;
        UIRefillingList* list = MakeList(0);
        Game().heights.assign(20, 50);
        list->onReachedTop = UIRefillingList::Notification::Create(&CountReached);
        list->onReachedEnd = UIRefillingList::Notification::Create(&CountReached);
        list->Initialize(20);
        ASSERT_TRUE(list->get_isInitialized());
        EXPECT_EQ("0", ro2ded::ToUtf8(Game().content->GetChild(0)->get_name()));
        // Short content pulled down: its bottom is c.pull below the view's.
        const Vector4 clip = m_Panel->get_finalClipRegion();
        const float bottom = clip.y - clip.w * 0.5f;
        list->boundsMin = Vector3{-100.0f, bottom - c.pull, 0.0f};
        list->boundsMax = Vector3{100.0f, bottom - c.pull + 200.0f, 0.0f};
        list->HandleDragEnd();
        EXPECT_EQ(c.reached, Reached()) << c.pull;
        EXPECT_EQ(c.forced, list->forceSpring) << c.pull;
        m_Panel->get_gameObject()->SetActive(false);
    }
}

// The scroll view's momentum steps: past the first item's top the spring
// takes the content back up by the gap; within the items nothing moves.
TEST_F(RefillingListTest, MomentumPastTheFirstItemSpringsTheContentBack)
{
    UIRefillingList* list = MakeList(0);
    Game().heights.assign(20, 50);
    list->Initialize(20);
    ASSERT_TRUE(list->get_isInitialized());
    ASSERT_NE(nullptr, m_View->onMomentumStep);
    SpringPanel* spring = m_Panel->GetComponent<SpringPanel>();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(spring));
    spring->set_enabled(false);
    m_View->onMomentumStep->Invoke();
    EXPECT_FALSE(spring->get_enabled()) << "no gap, no spring";

    m_View->MoveBy(Vector3{0.0f, -40.0f, 0.0f});
    const float y = m_View->get_transform()->TransformGetLocalPosition().y;
    spring->set_enabled(false);
    m_View->onMomentumStep->Invoke();
    EXPECT_TRUE(spring->get_enabled());
    EXPECT_NEAR(y + 40.0f, spring->target.y, 1e-3f);
}

// A press on the list's scroll view reaches the list through the view's
// drag-start notification: a running spring stops and the list follows the
// clip again until the release.
TEST_F(RefillingListTest, APressOnTheViewStopsTheSpringAndTheListFollowsTheClip)
{
    UIRefillingList* list = MakeList(0);
    Game().heights.assign(20, 50);
    list->Initialize(20);
    ASSERT_TRUE(list->get_isInitialized());
    SpringPanel* spring = m_Panel->GetComponent<SpringPanel>();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(spring));
    spring->set_enabled(true);
    list->isReleased = true;
    m_View->easeDragStart = false;
    m_View->Press(true);
    EXPECT_FALSE(spring->get_enabled()) << "the drag stops the spring";
    EXPECT_FALSE(list->isReleased);
    EXPECT_NE(nullptr, m_Panel->onClipMove) << "following the clip";
    m_View->Press(false);
}

TEST_F(RefillingListTest, InitializingWithNoItemsDisablesTheViewAndKeepsAnEarlierStartIndex)
{
    UIRefillingList* list = MakeList(0);
    Game().heights.assign(10, 50);
    list->StartAtIndex(7);
    EXPECT_EQ(7, list->pendingStartIndex);
    list->Initialize(0);
    EXPECT_FALSE(list->get_isInitialized());
    EXPECT_FALSE(m_View->get_enabled());
    EXPECT_EQ(0, Game().content->get_childCount());
    list->Initialize(10);
    EXPECT_TRUE(list->get_isInitialized());
    EXPECT_TRUE(m_View->get_enabled());
    EXPECT_EQ(-1, list->pendingStartIndex);
    ASSERT_GT(Game().content->get_childCount(), 0);
    const std::string names = Names(Game().content);
    EXPECT_NE(std::string::npos, names.find("7")) << names;
    EXPECT_EQ("9", ro2ded::ToUtf8(Game().content->GetChild(Game().content->get_childCount() - 1)->get_name()));
}

// The virtual list's game: items of given heights per index and types.
ListItemRecord* CreateRecord(int32_t index)
{
    if (Game().reuse != nullptr)
        return ro2ded::New<ListItemRecord>(Game().reuse, 0);
    const int32_t type = Game().types.empty() ? 0 : Game().types[size_t(index)];
    return ro2ded::New<ListItemRecord>(MakeItem(Game().heights[size_t(index)], Game().content), type);
}
void Bind(ListItemRecord* record, int32_t index)
{
    auto* w = record->get_gameObject()->GetComponent<RecordingWidget>();
    w->set_height(Game().heights[size_t(index)]);
}
int32_t TypeOf(int32_t index)
{
    return Game().types.empty() ? 0 : Game().types[size_t(index)];
}
int& DoneCalls()
{
    static int n = 0;
    return n;
}
void CountDone()
{
    ++DoneCalls();
}

class VirtualListTest : public RefillingListTest
{
protected:
    // A vertical view from y 100 down to y -100.
    UIVirtualList* MakeVirtual()
    {
        GameObject* root = MakeObject("root");
        GameObject* view = MakeObject("view", root);
        m_Panel = Add<UIPanel>(view);
        m_Panel->set_clipping(UIPanelClipping::ConstrainOnly);
        m_Panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 200.0f, 200.0f});
        m_Panel->set_clipSoftness(Vector2{0.0f, 0.0f});
        m_View = Add<UIScrollView>(view);
        m_View->movement = Movement::Vertical;
        Game().content = view->get_transform();
        auto* list = ro2ded::New<UIVirtualList>();
        list->Construct(m_View, 10, UIVirtualList::CreateItemCallback::Create(&CreateRecord),
                        UIVirtualList::BindItemCallback::Create(&Bind),
                        UIVirtualList::ItemTypeCallback::Create(&TypeOf), nullptr);
        return list;
    }
    static float TopOf(UIVirtualList* list, int i)
    {
        return list->activeItems->get_Item(i)->get_transform()->TransformGetLocalPosition().y;
    }
};

TEST_F(VirtualListTest, ReloadFillsTheViewTopDownAndReusesPooledItemsOfTheSameType)
{
    Game().heights = {50, 30, 50, 30, 50, 30, 50, 30};
    UIVirtualList* list = MakeVirtual();
    list->Reload(8);
    ASSERT_GE(list->activeItems->get_Count(), 2);
    EXPECT_FLOAT_EQ(100.0f, TopOf(list, 0));
    EXPECT_FLOAT_EQ(40.0f, TopOf(list, 1));
    // 100, 40, 0, -60: the fifth would start below the view.
    EXPECT_EQ(4, list->activeItems->get_Count());
    const int32_t made = Game().created;
    EXPECT_EQ(4, made);

    list->Reload(0);
    EXPECT_EQ(0, list->activeItems->get_Count());
    EXPECT_EQ(4, list->poolRoot->get_transform()->get_childCount());
    list->set_itemCount(3);
    list->Reload(-1);
    EXPECT_EQ(3, list->get_itemCount());
    EXPECT_EQ(3, list->activeItems->get_Count());
    EXPECT_EQ(made, Game().created) << "pooled items come back first";

    // Type -1 ends the fill; other types stay in the pool.
    Game().types = {0, 1, -1, 0, 0, 0, 0, 0};
    list->Reload(8);
    EXPECT_EQ(2, list->activeItems->get_Count());
    EXPECT_EQ(made + 1, Game().created) << "one new item of type 1";
    EXPECT_EQ(3, list->poolRoot->get_transform()->get_childCount());
}

// Disposing of the list hands every record it made to the release callback
// once, pooled ones included, and forgets them.
TEST_F(VirtualListTest, DisposeReleasesEveryRecordOnce)
{
    Game().heights = {50, 30, 50, 30, 50, 30, 50, 30};
    UIVirtualList* list = MakeVirtual();
    static std::vector<ListItemRecord*> released;
    released.clear();
    list->releaseRecord =
        UIVirtualList::ReleaseRecordCallback::FromLambda([](ListItemRecord* record) { released.push_back(record); });
    list->Reload(8);
    list->Reload(0);
    list->set_itemCount(2);
    list->Reload(-1);
    const int32_t made = list->records->get_Count();
    ASSERT_EQ(4, made);
    UIVirtualList::RecordMap* records = list->records;
    std::vector<ListItemRecord*> expected;
    for (auto entry : *records)
        expected.push_back(entry.get_Value());
    list->Dispose();
    EXPECT_EQ(expected, released);
    EXPECT_EQ(0, records->get_Count());
}

TEST_F(VirtualListTest, ShortContentReleasedAtTheDataEndSpringsBackFlushWithTheViewTop)
{
    Game().heights = {50, 30};
    UIVirtualList* list = MakeVirtual();
    list->Reload(2);
    ASSERT_EQ(2, list->activeItems->get_Count());
    // Moved 150 up, the content needs to come down: the last item is the
    // data's end and no drag is in progress.
    m_View->MoveBy(Vector3{0.0f, 150.0f, 0.0f});
    EXPECT_EQ(-1, list->scrollDirection);
    EXPECT_TRUE(list->isAtEnd);
    SpringPanel* spring = m_Panel->GetComponent<SpringPanel>();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(spring));
    EXPECT_TRUE(spring->get_enabled());
    EXPECT_FLOAT_EQ(0.0f, spring->target.y) << "the first item's top back at the view's top";
    EXPECT_FLOAT_EQ(10.0f, spring->strength);
    EXPECT_EQ(2, list->activeItems->get_Count()) << "outside a drag nothing is culled at an end";
}

// Dragged up past the items, away from the data's end: the clip move adds the
// next item below and recycles those that left the view above.
TEST_F(VirtualListTest, DraggingAwayFromTheEndsCullsTheItemsThatLeftTheView)
{
    Game().heights = {50, 30, 50, 30, 50, 30, 50, 30};
    UIVirtualList* list = MakeVirtual();
    list->Reload(8);
    ASSERT_EQ(4, list->activeItems->get_Count());
    m_View->isPressed = true;
    m_View->dragStarted = true;
    m_View->MoveBy(Vector3{0.0f, 120.0f, 0.0f});
    EXPECT_EQ(-1, list->scrollDirection);
    EXPECT_FALSE(list->isAtEnd);
    ASSERT_EQ(3, list->activeItems->get_Count()) << "one added below, the two above recycled";
    auto indexAt = [&](int32_t i)
    {
        ListItemRecord* record = nullptr;
        return list->records->TryGetValue(list->activeItems->get_Item(i), record) ? record->dataIndex : -1;
    };
    EXPECT_EQ(2, indexAt(0));
    EXPECT_EQ(4, indexAt(2));
    EXPECT_EQ(2, list->poolRoot->get_transform()->get_childCount());
}

// The scroll view's press and release reach the list through the view's
// drag notifications: the list stops the view's spring on the drag start,
// settles at the end on the release and passes both on to its own listeners.
TEST_F(VirtualListTest, ThePressAndReleaseOfItsViewReachTheListsDragListeners)
{
    Game().heights = {50, 30, 50, 30, 50, 30, 50, 30};
    UIVirtualList* list = MakeVirtual();
    list->Reload(8);
    static std::vector<std::string> heard;
    heard.clear();
    list->onListDragStart = UIVirtualList::Notification::FromLambda([] { heard.push_back("start"); });
    list->onListDragStop = UIVirtualList::Notification::FromLambda([] { heard.push_back("stop"); });
    // The drag starts at the press (no eased start).
    m_View->easeDragStart = false;
    m_View->Press(true);
    EXPECT_EQ(std::vector<std::string>{"start"}, heard);
    m_View->Press(false);
    EXPECT_EQ((std::vector<std::string>{"start", "stop"}), heard);
}

// The wheel over an item, as the event camera sends it: the item's
// drag-scroll forwarder scrolls the view, and the view's wheel notification
// reaches the list and its listener.
TEST_F(VirtualListTest, AWheelOverAnItemReachesTheListThroughItsView)
{
    Game().heights = {50, 30, 50, 30, 50, 30, 50, 30};
    UIVirtualList* list = MakeVirtual();
    list->Reload(8);
    static int wheels = 0;
    wheels = 0;
    list->onListWheel = UIVirtualList::Notification::FromLambda([] { ++wheels; });
    GameObject* item = list->activeItems->get_Item(0);
    Add<UIDragScrollView>(item)->scrollView = m_View;
    UICamera::SendNotification(item, Text("OnScroll"), ro2ded::Box(0.5f));
    EXPECT_EQ(1, wheels);
    EXPECT_FLOAT_EQ(0.5f * m_View->wheelFactor * m_View->wheelMultiplier, m_View->wheelSpeed);
}

TEST_F(VirtualListTest, BrokenRecordKeepingIsRefusedWithAnError)
{
    Game().heights = {50, 30, 50, 30};
    UIVirtualList* list = MakeVirtual();
    list->Reload(1);
    ASSERT_EQ(1, list->activeItems->get_Count());
    LogCapture log;
    // The game hands back an object the list already knows.
    Game().reuse = list->activeItems->get_Item(0);
    EXPECT_EQ(nullptr, list->GetOrCreateItem(1));
    EXPECT_EQ(1, log.CountMessages("already known", kLogTypeError));
    EXPECT_EQ(1, list->records->get_Count());

    // A first item without a record cannot be laid out again.
    list->activeItems->Insert(0, MakeObject("stranger"));
    list->UpdateItemCount(4);
    EXPECT_EQ(1, log.CountMessages("has no record", kLogTypeError));
    EXPECT_EQ(4, list->get_itemCount());

    DoneCalls() = 0;
    list->activeItems->Clear();
    list->CullInvisible(UIVirtualList::DoneCallback::Create(&CountDone));
    EXPECT_EQ(0, DoneCalls()) << "nothing to cull, nothing done";
    list->Dispose();
    EXPECT_EQ(0, list->records->get_Count());
    EXPECT_EQ(nullptr, list->get_scrollView());
}
} // namespace ui_refilling_list_tests
