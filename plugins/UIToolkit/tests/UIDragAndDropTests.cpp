// Drag and drop: when a drag may start (the restriction table, press and
// hold, buttons that never arm), where a released item lands (home, or the
// container under the pointer), interaction switched off while dragging,
// dragging a copy, the release on disable and the callback item.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDragAndDropItem.h"
#include "plugins/UIToolkit/UIDragScrollView.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UITable.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"
#include "tests/support/ManagedRaise.h"

namespace ui_drag_and_drop_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Logs the notifications the event camera is asked to deliver.
void LogNotification(GameObject* go, System::String* name, System::Object* argument)
{
    // The argument is read as a boxed bool, as press and hover notifications carry. A null
    // argument adds nothing. An entry reads like "OnPress false:item".
    const std::string value = argument != nullptr ? (ro2ded::Unbox<bool>(argument) ? " true" : " false") : "";
    CallLog().push_back(ro2ded::ToUtf8(name) + value + ":" + ro2ded::ToUtf8(go->get_name()));
}

// The report functions below are plain functions without captures, so they share this text. It
// outlives a single test, and SetUp therefore clears it.
std::string& Reported()
{
    static std::string text;
    return text;
}
void ReportStart(UIDragAndDropItem* item)
{
    Reported() += "start " + NameOf(item) + ";";
}
void ReportMove(UIDragAndDropItem*, Vector2 delta)
{
    // The cast to int keeps the text short and exact: 4.0 is written as 4 and not as 4.000000.
    Reported() += "move " + std::to_string(int(delta.x)) + ";";
}
void ReportRelease(GameObject* surface, Vector3 from)
{
    Reported() += "release " + (surface != nullptr ? ro2ded::ToUtf8(surface->get_name()) : std::string("none")) +
                  " from " + std::to_string(int(from.x)) + ";";
}

class DragAndDropTest : public ToolkitClockTest
{
protected:
    void SetUp() override
    {
        ToolkitClockTest::SetUp();
        // The colliders in these tests need a physics manager in the context. It is installed
        // after the base set-up and removed after the base tear-down, so it is there as long as
        // the objects are.
        m_Physics = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, m_Physics);
        m_Physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        m_Pointer = ro2ded::New<PointerState>();
        UICamera::activePointer = m_Pointer;
        // Any test that needs a refused button overrides this id; items arm normally with 1.
        UICamera::activePointerId = 1;
        m_Home = MakeObject("home");
        Reported().clear();
    }
    void TearDown() override
    {
        // These are statics that outlive a test. They are reset while the objects still exist, so
        // the next test does not start with a pointer, root or callback from this one.
        UICamera::activePointer = nullptr;
        UICamera::activePointerId = -100;
        UIDragAndDropRoot::root = nullptr;
        UICamera::notifyOverride = nullptr;
        // Colliders leave the scene before the physics manager goes.
        ToolkitClockTest::TearDown();
        // The context lets go of the manager before it is deleted, so that nobody can fetch a
        // dangling pointer.
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        ::Object::Delete(m_Physics);
    }
    template <typename T = UIDragAndDropItem> T* MakeItem(const char* name = "item")
    {
        GameObject* go = MakeObject(name, m_Home);
        // The position is not zero on any axis, so a return to depth 0 or a shift along x shows up
        // in the checks.
        go->get_transform()->TransformSetLocalPosition(Vector3{10.0f, 20.0f, 5.0f});
        T* item = Add<T>(go);
        // Start is called by hand here. A test that adds further components to the item afterwards
        // has to run the lookup again.
        item->Start();
        return item;
    }
    // A press and a drag start after the pointer travelled that far.
    void PressAndStart(UIDragAndDropItem* item, Vector2 travel)
    {
        // The travel is zero at the press and set before the drag start, because the restriction
        // is judged by the distance covered since the press.
        m_Pointer->totalDelta = Vector2{0.0f, 0.0f};
        item->OnPress(true);
        m_Pointer->totalDelta = travel;
        item->OnDragStart();
    }
    // Released with the pointer over surface.
    void ReleaseOver(UIDragAndDropItem* item, GameObject* surface)
    {
        // The pointer must name the surface before OnDragEnd, which decides from it where the item
        // lands. The press is released after that, as the last step.
        m_Pointer->dragActive = true;
        m_Pointer->underPointer = surface;
        item->OnDragEnd();
        item->OnPress(false);
    }

    PointerState* m_Pointer = nullptr;
    GameObject* m_Home = nullptr;
    PhysicsManager* m_Physics = nullptr;
};

// Restriction 1 wants more travel along x than along y, so (30, 20) starts and (10, 20) does not.
// In this table 2 and 3 accept negative and positive x, 4 accepts mostly vertical travel, 5 and 6
// accept positive and negative y, and 7 does not start from travel even at 100.
TEST_F(DragAndDropTest, TheRestrictionDecidesWhichDragsStart)
{
    struct Case
    {
        int32_t restriction;
        Vector2 travel;
        bool starts;
    } cases[] = {{0, {0, 0}, true},   {1, {30, 20}, true},  {1, {10, 20}, false}, {2, {30, 0}, false},
                 {2, {-30, 5}, true}, {3, {30, 0}, true},   {3, {-30, 0}, false}, {4, {5, 30}, true},
                 {5, {0, 30}, true},  {5, {0, -30}, false}, {6, {0, -30}, true},  {6, {0, 30}, false},
                 {7, {100, 0}, false}};
    for (const Case& c : cases)
    {
        UIDragAndDropItem* item = MakeItem();
        item->restriction = c.restriction;
        PressAndStart(item, c.travel);
        EXPECT_EQ(c.starts, item->dragging)
            << "restriction " << c.restriction << " travel " << c.travel.x << "," << c.travel.y;
        // The item is switched off so that a drag it started does not carry over into the next
        // case.
        item->get_gameObject()->SetActive(false);
    }
}

TEST_F(DragAndDropTest, PressAndHoldStartsOnlyAfterTheDelayAndOtherButtonsNeverArm)
{
    UIDragAndDropItem* item = MakeItem();
    item->restriction = UIDragAndDropItem::PressAndHold;
    item->OnPress(true);
    // Half a second is short of the delay, so Update must not start the drag yet.
    Advance(0.5);
    item->Update();
    EXPECT_FALSE(item->dragging);
    // Letting go disarms the item. By the next Update 1.5 seconds have passed since the first
    // press, yet nothing starts, because the time of a released press does not count.
    item->OnPress(false);
    Advance(1.0);
    item->Update();
    EXPECT_FALSE(item->dragging);
    item->OnPress(true);
    Advance(1.1);
    item->Update();
    EXPECT_TRUE(item->dragging);

    // With these ids the press itself is ignored, so the item is not even marked as pressed. The
    // same travel of 10 starts a drag elsewhere in these tests with id 1.
    for (int32_t id : {-2, -3})
    {
        UICamera::activePointerId = id;
        UIDragAndDropItem* other = MakeItem("other");
        PressAndStart(other, Vector2{10.0f, 0.0f});
        EXPECT_FALSE(other->pressed);
        EXPECT_FALSE(other->dragging);
    }
}

TEST_F(DragAndDropTest, ReleasedItemsGoHomeOrIntoTheContainerUnderThePointer)
{
    GameObject* floating = MakeObject("floating");
    // Enabling the root registers it as the place where dragged items float.
    Add<UIDragAndDropRoot>(floating)->OnEnable();
    GameObject* box = MakeObject("box");
    Add<UIDragAndDropContainer>(box)->Start();
    // The slot has no container of its own, so dropping on it works only if the search climbs to
    // its parent.
    GameObject* slot = MakeObject("slot", box);

    UIDragAndDropItem* item = MakeItem();
    PressAndStart(item, Vector2{10.0f, 0.0f});
    // It floats under the root while dragged, at depth 0, and follows.
    EXPECT_EQ(floating->get_transform(), item->get_transform()->TransformGetParent());
    // The item began at z = 5, and being moved under the root sets that to 0.
    EXPECT_EQ(0.0f, item->get_transform()->TransformGetLocalPosition().z);
    EXPECT_TRUE(UIDragAndDropItem::DraggedItems()->Contains(item));
    const Vector3 before = item->get_transform()->TransformGetLocalPosition();
    item->OnDrag(Vector2{7.0f, -3.0f});
    EXPECT_FLOAT_EQ(before.x + 7.0f, item->get_transform()->TransformGetLocalPosition().x);

    // Over nothing: back home.
    ReleaseOver(item, nullptr);
    EXPECT_EQ(m_Home->get_transform(), item->get_transform()->TransformGetParent());
    EXPECT_FALSE(UIDragAndDropItem::DraggedItems()->Contains(item));

    // Over a child of a container without a target: into the container.
    PressAndStart(item, Vector2{10.0f, 0.0f});
    ReleaseOver(item, slot);
    EXPECT_EQ(box->get_transform(), item->get_transform()->TransformGetParent());
    EXPECT_EQ(0.0f, item->get_transform()->TransformGetLocalPosition().z);

    // Disabled while dragged: released onto what the pointer is over.
    item = MakeItem("second");
    PressAndStart(item, Vector2{10.0f, 0.0f});
    m_Pointer->dragActive = true;
    m_Pointer->underPointer = slot;
    // Neither OnDragEnd nor OnPress(false) is called here. Disabling alone has to finish the drag,
    // using the surface the pointer names at that moment.
    item->set_enabled(false);
    EXPECT_FALSE(item->dragging);
    EXPECT_EQ(box->get_transform(), item->get_transform()->TransformGetParent());
}

TEST_F(DragAndDropTest, TheGridLeftAndTheTableDroppedIntoLayOutAgain)
{
    UIGrid* grid = Add<UIGrid>(m_Home);
    // Grid and table start disabled, so finding them enabled later proves that the drag switched
    // them on for a new layout.
    grid->set_enabled(false);
    GameObject* box = MakeObject("box");
    Add<UIDragAndDropContainer>(box)->Start();
    UITable* table = Add<UITable>(box);
    table->set_enabled(false);

    UIDragAndDropItem* item = MakeItem();
    PressAndStart(item, Vector2{10.0f, 0.0f});
    EXPECT_TRUE(grid->get_enabled());
    EXPECT_TRUE(grid->mRepositionPending);
    // Picking the item up concerns just the grid it leaves. The table is not touched until the
    // drop.
    EXPECT_FALSE(table->get_enabled());

    ReleaseOver(item, box);
    EXPECT_EQ(box->get_transform(), item->get_transform()->TransformGetParent());
    EXPECT_TRUE(table->get_enabled());
    EXPECT_TRUE(table->repositionPending);
    // The item looks up its layout parents again after landing: it now has a table, and the grid
    // it came from is forgotten.
    EXPECT_EQ(table, item->table);
    EXPECT_EQ(nullptr, item->grid);
}

TEST_F(DragAndDropTest, InteractionIsOffWhileDraggingAndTheScrollViewReturnsLater)
{
    // A button is switched off, else the collider.
    UIDragAndDropItem* item = MakeItem();
    Add<DazazEngine::BoxCollider>(item->get_gameObject());
    UIButton* button = Add<UIButton>(item->get_gameObject());
    UIDragScrollView* drag = Add<UIDragScrollView>(item->get_gameObject());
    // The components were added after MakeItem had run Start, so it runs again to find them.
    item->Start();
    PressAndStart(item, Vector2{10.0f, 0.0f});
    EXPECT_FALSE(button->get_isInteractive());
    EXPECT_FALSE(drag->get_enabled());
    ReleaseOver(item, nullptr);
    EXPECT_TRUE(button->get_isInteractive());
    // The button is back at once, but the scroll view waits until a frame has passed.
    EXPECT_FALSE(drag->get_enabled());
    m_World.Frame(0.01);
    EXPECT_TRUE(drag->get_enabled());

    UIDragAndDropItem* plain = MakeItem("plain");
    auto* box = Add<DazazEngine::BoxCollider>(plain->get_gameObject());
    // The collider came after the item, so the lookup is repeated. There is no button here, and
    // the collider itself is switched off for the drag.
    plain->Awake();
    PressAndStart(plain, Vector2{10.0f, 0.0f});
    EXPECT_FALSE(box->get_enabled());
    ReleaseOver(plain, nullptr);
    EXPECT_TRUE(box->get_enabled());
}

TEST_F(DragAndDropTest, CloneOnDragDragsACopyAndDestroysItOnRelease)
{
    UIDragAndDropItem* item = MakeItem();
    item->cloneOnDrag = true;
    UICamera::add_notifyOverride(UICamera::NotifyCallback::Create(&LogNotification));
    // The pointer holds the source as its pressed object. The clone has to take that place, or
    // later drag events would still go to the source.
    m_Pointer->pressedObject = item->get_gameObject();
    PressAndStart(item, Vector2{10.0f, 0.0f});
    // The source stays put, undragged, told it is neither pressed nor hovered.
    EXPECT_FALSE(item->dragging);
    EXPECT_FALSE(item->pressed);
    EXPECT_EQ("OnPress false:item,OnHover false:item", JoinedLog());
    GameObject* copy = m_Pointer->pressedObject;
    ASSERT_NE(item->get_gameObject(), copy);
    EXPECT_EQ(copy, m_Pointer->draggedObject);
    auto* copied = copy->GetComponent<UIDragAndDropItem>();
    EXPECT_TRUE(copied->dragging);
    // This compares addresses: the copy holds the very same slot list, so callbacks set on the
    // source are there for the copy too.
    EXPECT_EQ(item->callbackSlots, copied->callbackSlots);
    copied->OnDrag(Vector2{5.0f, 0.0f});
    // The copy starts at the source's x of 10 and moves by 5, while the source stays at 10.
    EXPECT_FLOAT_EQ(15.0f, copy->get_transform()->TransformGetLocalPosition().x);
    EXPECT_FLOAT_EQ(10.0f, item->get_transform()->TransformGetLocalPosition().x);

    GameObject* box = MakeObject("box");
    Add<UIDragAndDropContainer>(box)->Start();
    ReleaseOver(copied, box);
    // Destruction takes effect at the end of a frame, so one has to run before the check.
    m_World.Frame(0.01);
    // The C++ pointer does not become null when the object is destroyed. The engine's own
    // conversion to bool tells whether it still lives.
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(copy));
    EXPECT_EQ(m_Home->get_transform(), item->get_transform()->TransformGetParent());
}

TEST_F(DragAndDropTest, CallbackItemReportsStartMovesAndRelease)
{
    auto* item = MakeItem<UIDragAndDropCallbackItem>();
    // Start, move and release have one slot each in the list.
    ASSERT_EQ(3, item->callbackSlots->get_Count());
    item->set_onStart(UIDragAndDropCallbackItem::StartCallback::Create(&ReportStart));
    item->set_onMove(UIDragAndDropCallbackItem::MoveCallback::Create(&ReportMove));
    item->set_onRelease(UIDragAndDropCallbackItem::ReleaseCallback::Create(&ReportRelease));
    PressAndStart(item, Vector2{10.0f, 0.0f});
    item->OnDrag(Vector2{4.0f, 0.0f});
    ReleaseOver(item, nullptr);
    // The item had moved to 14 by the time it was released, so the 10 reported is where the drag
    // began.
    EXPECT_EQ("start item;move 4;release none from 10;", Reported());

    // A slot holding something else is refused when first read.
    auto* other = MakeItem<UIDragAndDropCallbackItem>("other");
    // Storing the wrong type raises nothing, because the list takes any object. The cast happens
    // in the getter, and that is where the exception comes from.
    other->callbackSlots->set_Item(1, ro2ded::Box(3));
    ExpectManagedRaise<System::InvalidCastException>([&] { other->get_onMove(); });
}
} // namespace ui_drag_and_drop_tests
