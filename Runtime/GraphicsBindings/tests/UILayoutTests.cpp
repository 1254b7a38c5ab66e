// The UI's layout components: the linear and grid groups place their
// children from the children's sizes, layout elements state sizes by hand,
// the fitters size their own rect, the canvas scaler fits the canvas to the
// screen, and the layout groups' change-detecting setter marks the layout
// only on a real change (a change during the layout stage one frame later).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "managed/engine/UI/CanvasScaler.h"
#include "managed/engine/UI/ContentSizeFitter.h"
#include "managed/engine/UI/ControlRecords.h"
#include "managed/engine/UI/GridLayoutGroup.h"
#include "managed/engine/UI/HorizontalLayoutGroup.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/LayoutElement.h"
#include "managed/engine/UI/LayoutRebuilder.h"
#include "managed/engine/UI/ObjectPool.h"
#include "managed/engine/UI/PropertySetter.h"
#include "managed/engine/UI/RatioFitter.h"
#include "managed/engine/UI/VerticalLayoutGroup.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptFramesWorld.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/SettableScreen.h"

namespace ui_layout_tests
{
using DazazEngine::TextAnchor;
using DazazEngine::Vector2;
using DazazEngine::UI::AspectRatioFitter;
using DazazEngine::UI::CanvasScaler;
using DazazEngine::UI::ContentSizeFitter;
using DazazEngine::UI::GridLayoutGroup;
using DazazEngine::UI::HorizontalLayoutGroup;
using DazazEngine::UI::HorizontalOrVerticalLayoutGroup;
using DazazEngine::UI::LayoutElement;
using DazazEngine::UI::LayoutGroup;
using DazazEngine::UI::LayoutRebuilder;
using DazazEngine::UI::VerticalLayoutGroup;
using ManagedRect = DazazEngine::RectTransform;

// This one name links the Name calls of both script classes below, the registration in
// SetUpTestSuite and the Start call of the frames fixture. All of them must use the same string,
// or the classes are not found in the assembly that is opened.
const char* const kTestAssembly = "UILayoutTests.dll";

// Where a child placed from its parent's left and top edges stands: its
// near edges' distances from them and its size.
struct Placed
{
    // The values are in the parent's space with its top left corner as origin. left grows to the
    // right and top grows downward, so a child in a lower row has a larger top although its
    // anchored y is more negative.
    float left, top, width, height;
};

// Holds only for a rect whose two anchors both sit at the parent's top left corner, which is how
// the groups place children: there sizeDelta is the size itself and anchoredPosition is the
// pivot's offset. A 50 x 40 rect with pivot (0.5, 0.5) at (75, -20) gives left 75 - 25 = 50 and
// top 20 - 20 = 0. For stretched anchors sizeDelta is a difference from the parent, so the fitter
// test reads it directly instead.
Placed PlacedOf(ManagedRect* rect)
{
    const Vector2 position = rect->get_anchoredPosition();
    const Vector2 size = rect->get_sizeDelta();
    const Vector2 pivot = rect->get_pivot();
    return Placed{position.x - pivot.x * size.x, -position.y - (1.0f - pivot.y) * size.y, size.x, size.y};
}

// A layout element whose preferred height follows its current width, as a
// wrapping text does: it shows whether widths are set before heights are
// asked for.
struct WidthBoundElement : DazazEngine::MonoBehaviour
{
    void NoInput() {}
    // -1 is how a layout element says that it has no opinion; a new LayoutElement answers the same
    // in a later test. Five of the six size slots are bound to this method, so only the preferred
    // height can influence the layout.
    float None() { return -1.0f; }
    // Reads the rect anew at each call and caches nothing, so the answer reveals which width the
    // rect had at the moment the group asked: 5 at a width of 200, 10 at a width of 100.
    float PreferredHeight() { return 1000.0f / get_rectTransform()->get_rect().m_Width; }
    int32_t Priority() { return 0; }
    ManagedRect* get_rectTransform() { return ro2ded::As<ManagedRect>(get_transform()); }
    static void DefineClass(ro2ded::ClassBuilder<WidthBoundElement>& c)
    {
        using DazazEngine::UI::ILayoutElement;
        // The slots are bound by hand, one Override per interface member. A size slot added to the
        // interface would need a binding here too, and the signature of the bound method has to
        // match the slot's return type.
        c.Name(kTestAssembly, "Tests", "WidthBoundElement")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<ILayoutElement>()
            .Override(ILayoutElement::CalculateLayoutInputHorizontalSlot, &WidthBoundElement::NoInput)
            .Override(ILayoutElement::CalculateLayoutInputVerticalSlot, &WidthBoundElement::NoInput)
            .Override(ILayoutElement::get_minWidthSlot, &WidthBoundElement::None)
            .Override(ILayoutElement::get_preferredWidthSlot, &WidthBoundElement::None)
            .Override(ILayoutElement::get_flexibleWidthSlot, &WidthBoundElement::None)
            .Override(ILayoutElement::get_minHeightSlot, &WidthBoundElement::None)
            .Override(ILayoutElement::get_preferredHeightSlot, &WidthBoundElement::PreferredHeight)
            .Override(ILayoutElement::get_flexibleHeightSlot, &WidthBoundElement::None)
            .Override(ILayoutElement::get_layoutPrioritySlot, &WidthBoundElement::Priority);
    }
};

// Queued for the layout stage, it changes a group's spacing while the
// stage runs.
struct SpacingChanger : System::Object
{
    // Both pointers must be set before the object is registered: Rebuild dereferences the group
    // without a check, and whoever walks the queue asks the entry for its transform.
    HorizontalLayoutGroup* m_Group = nullptr;
    DazazEngine::Transform* m_Transform = nullptr;
    void Rebuild(DazazEngine::UI::CanvasUpdate stage)
    {
        // Rebuild is told which stage is running and can be called for more than one. Acting at
        // the Layout stage alone makes sure that the setter runs while the layout pass is under
        // way, which is the situation the delayed mark exists for.
        if (stage == DazazEngine::UI::CanvasUpdate::Layout)
            m_Group->set_spacing(10.0f);
    }
    DazazEngine::Transform* get_transform() { return m_Transform; }
    void Nothing() {}
    // This is a plain managed object with no native half that could be destroyed under it, so it
    // can always report itself alive.
    bool IsDestroyed() { return false; }
    static void DefineClass(ro2ded::ClassBuilder<SpacingChanger>& c)
    {
        using DazazEngine::UI::ICanvasElement;
        c.Name(kTestAssembly, "Tests", "SpacingChanger")
            .Implements<ICanvasElement>()
            .Override(ICanvasElement::RebuildSlot, &SpacingChanger::Rebuild)
            .Override(ICanvasElement::get_transformSlot, &SpacingChanger::get_transform)
            .Override(ICanvasElement::LayoutCompleteSlot, &SpacingChanger::Nothing)
            .Override(ICanvasElement::GraphicUpdateCompleteSlot, &SpacingChanger::Nothing)
            .Override(ICanvasElement::IsDestroyedSlot, &SpacingChanger::IsDestroyed);
    }
};

void DefineTestAssembly()
{
    ro2ded::DefineClasses<WidthBoundElement, SpacingChanger>();
}

// Common ground of the layout tests. It builds groups and children under the base fixture's canvas
// and looks into the layout queue of the CanvasUpdateRegistry. That registry is a singleton, so a
// mark left by one test would be seen by the next; the tests flush with CanvasUpdate before they
// check for new marks, and TearDown empties the queue.
class UILayoutTest : public UIWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        UIWorldTest::SetUpTestSuite();
        // The two fixtures derived from this one inherit this function, and gtest runs it once for
        // each test suite. The static flag lets the assembly be registered once per process, while
        // OpenAssembly is called for each suite.
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            ro2ded::RegisterAssembly(kTestAssembly, &DefineTestAssembly);
        }
        ro2ded::OpenAssembly(kTestAssembly);
    }

    void TearDown() override
    {
        // Has to come before the base teardown, because it deactivates the canvas object and needs
        // the registry in working order.
        LeaveNothingQueued();
        UIWorldTest::TearDown();
    }
    // Runs what is queued, deactivates the canvas (the groups' and graphics'
    // disable steps mark again) and runs that too, so that no later test
    // finds a rebuilder of this one in the layout queue.
    void LeaveNothingQueued()
    {
        CanvasUpdate();
        canvasObject->Deactivate(kNormalDeactivate);
        CanvasUpdate();
    }

    // A rect at the canvas centre of w x h, and n children of it, each with
    // a layout element of min 10, preferred 50 on both axes.
    GameObject* MakeGroupObject(float w, float h) { return MakeRect("group", 0, 0, w, h); }
    // The children are named child0, child1 and so on, starting from 0 at each call; a later test
    // looks for 'child0' in a warning. They start at 20 x 20 and are returned in sibling order.
    // With withSizes false they carry no layout component at all, so a result of 20 means that the
    // group kept the child's size, and 10 or 50 in the other case means that it used the element.
    std::vector<ManagedRect*> MakeChildren(GameObject* parent, int n, bool withSizes = true)
    {
        std::vector<ManagedRect*> children;
        for (int i = 0; i < n; ++i)
        {
            GameObject* child = MakeRect(("child" + std::to_string(i)).c_str(), 0, 0, 20, 20, parent);
            if (withSizes)
            {
                LayoutElement* element = AddManaged<LayoutElement>(child);
                element->set_minWidth(10);
                element->set_preferredWidth(50);
                element->set_minHeight(10);
                element->set_preferredHeight(50);
            }
            children.push_back(RectOf(child));
        }
        return children;
    }
    // Counts the entries of the whole process, not those of one group. A zero says something about
    // a single setter only if CanvasUpdate ran just before it.
    static int32_t QueuedLayoutCount()
    {
        return DazazEngine::UI::CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue->get_Count();
    }
    // A mark climbs from the changed rect to the outermost layout group above it, and the queue
    // holds a rebuilder for that rect. So ask for the root group's rect here: a changed child or
    // an inner group is not found under its own transform. Entries are compared by transform
    // pointer.
    static bool Queued(ManagedRect* rect)
    {
        auto* queue = DazazEngine::UI::CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue;
        for (int32_t i = 0; i < queue->get_Count(); ++i)
            if (queue->get_Item(i)->get_transform() == rect)
                return true;
        return false;
    }
    // Runs the queued layout (and the rest of a canvas update) now.
    static void CanvasUpdate() { DazazEngine::Canvas::SendWillRenderCanvases(); }
};

TEST_F(UILayoutTest, LinearGroupsGrowChildrenFromMinimumToPreferredThenByFlexibility)
{
    struct Case
    {
        const char* name;
        bool vertical;
        float length;
        bool forceExpand;
        TextAnchor alignment;
        // size is the length of both children along the group's axis; first and second are the
        // distances of the two children from the edge where the axis begins.
        float size, first, second;
    };
    // Two children have a total minimum of 20 and a total preferred size of 100. At a length of 60
    // the group is (60 - 20) / (100 - 20) = 0.5 of the way, so each child gets 10 + 0.5 x 40 = 30.
    // At 200 with force expand the spare 100 is shared and each child grows from 50 to 100.
    // Without it the children stay at 50 and the spare 100 goes to the alignment, which when
    // centred starts them at 100 x 0.5 = 50.
    const Case cases[] = {
        {"row, between min and preferred", false, 60, false, TextAnchor::UpperLeft, 30, 0, 30},
        {"row, force expand", false, 200, true, TextAnchor::UpperLeft, 100, 0, 100},
        {"row, spare room centred", false, 200, false, TextAnchor::MiddleCenter, 50, 50, 100},
        {"column, between min and preferred", true, 60, false, TextAnchor::UpperLeft, 30, 0, 30},
        {"column, force expand", true, 200, true, TextAnchor::UpperLeft, 100, 0, 100},
        {"column, spare room centred", true, 200, false, TextAnchor::MiddleCenter, 50, 50, 100},
    };
    for (const Case& c : cases)
    {
        // The cross axis is 40 in each case, between the children's minimum of 10 and preferred
        // 50. The clamped size and the force-expanded one are therefore both 40, and one
        // expectation below serves all six cases.
        GameObject* groupObject = MakeGroupObject(c.vertical ? 40 : c.length, c.vertical ? c.length : 40);
        HorizontalOrVerticalLayoutGroup* group =
            c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(AddManaged<VerticalLayoutGroup>(groupObject))
                       : static_cast<HorizontalOrVerticalLayoutGroup*>(AddManaged<HorizontalLayoutGroup>(groupObject));
        ASSERT_NE(nullptr, group) << c.name;
        group->set_childForceExpandWidth(c.forceExpand);
        group->set_childForceExpandHeight(c.forceExpand);
        group->set_childAlignment(c.alignment);
        std::vector<ManagedRect*> children = MakeChildren(groupObject, 2);
        // Lays the group out inside the call, without waiting for a canvas update, so the
        // children's rects can be read straight afterwards.
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(groupObject));
        for (int i = 0; i < 2; ++i)
        {
            const Placed p = PlacedOf(children[i]);
            EXPECT_FLOAT_EQ(c.size, c.vertical ? p.height : p.width) << c.name << " child " << i;
            EXPECT_FLOAT_EQ(i == 0 ? c.first : c.second, c.vertical ? p.top : p.left) << c.name << " child " << i;
        }
        // The cross axis: the inner size clamped to [min, preferred] (no
        // flexibility) or up to the whole size (force expand).
        const Placed p = PlacedOf(children[0]);
        EXPECT_FLOAT_EQ(40, c.vertical ? p.width : p.height) << c.name;
        // The totals the group reports to its parent.
        EXPECT_FLOAT_EQ(c.vertical ? 10 : 20, group->get_minWidthImpl()) << c.name;
        // Along its own axis a group adds its children up, across it the largest child counts. Two
        // minimum widths of 10 make 20 in a row but 10 in a column; two preferred heights of 50
        // make 100 in a column but 50 in a row. Spacing and padding are 0 here and add nothing.
        EXPECT_FLOAT_EQ(c.vertical ? 100 : 50, group->get_preferredHeightImpl()) << c.name;
    }
}

TEST_F(UILayoutTest, LinearGroupsSetWidthsBeforeTheyAskForHeightsAndMoveChildrenWhoseSizeTheyDoNotControl)
{
    GameObject* columnObject = MakeGroupObject(200, 100);
    VerticalLayoutGroup* column = AddManaged<VerticalLayoutGroup>(columnObject);
    // With force expand on, the child would be stretched to the column's 100 and its height would
    // no longer tell what PreferredHeight had answered. The width keeps the default expansion,
    // which is what takes the child from 100 to 200.
    column->set_childForceExpandHeight(false);
    GameObject* wrapped = MakeRect("wrapped", 0, 0, 100, 10, columnObject);
    ASSERT_NE(nullptr, AddManaged<WidthBoundElement>(wrapped));
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(columnObject));
    // 1000 / 200 after the horizontal pass gave the child the group's width
    // (1000 / 100 had heights been asked for first).
    EXPECT_FLOAT_EQ(200, PlacedOf(RectOf(wrapped)).width);
    EXPECT_FLOAT_EQ(5, PlacedOf(RectOf(wrapped)).height);

    // Without size control the children keep their size and are moved
    // inside their cells by the alignment: cells of 40 in a row of 200 with
    // flexible room, child 20 wide, aligned right.
    GameObject* rowObject = MakeGroupObject(200, 40);
    HorizontalLayoutGroup* row = AddManaged<HorizontalLayoutGroup>(rowObject);
    // The group now takes the child's present width, 20, as its size in the layout and leaves it
    // alone; it sets the position only. The children are made without layout elements, since their
    // sizes would not be consulted on this axis.
    row->set_childControlWidth(false);
    row->set_childAlignment(TextAnchor::UpperRight);
    std::vector<ManagedRect*> children = MakeChildren(rowObject, 2, false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(rowObject));
    EXPECT_FLOAT_EQ(20, PlacedOf(children[0]).width);
    // The two children use 40 of the 200, and the default force expand splits the other 160, so
    // each cell is 20 + 80 = 100 wide. Aligned right, a child of 20 starts at 100 - 20 = 80 in the
    // first cell and at 200 - 20 = 180 in the second.
    EXPECT_FLOAT_EQ(100 - 20, PlacedOf(children[0]).left);
    EXPECT_FLOAT_EQ(200 - 20, PlacedOf(children[1]).left);
}

TEST_F(UILayoutTest, GroupsLeaveOutInactiveAndIgnoringChildren)
{
    GameObject* rowObject = MakeGroupObject(300, 40);
    HorizontalLayoutGroup* row = AddManaged<HorizontalLayoutGroup>(rowObject);
    // Keeps the children at their preferred 50 in a row of 300, so the position of the second
    // laid-out child shows directly whether a left-out child still took room.
    row->set_childForceExpandWidth(false);
    std::vector<ManagedRect*> children = MakeChildren(rowObject, 4);
    // Ignored by a disabled element still; a second, not ignoring, element
    // brings the third back; the fourth is inactive.
    LayoutElement* ignoring = children[1]->GetComponent<LayoutElement>();
    // The order matters: the flag is set first and the element disabled afterwards, to show that
    // ignoreLayout is honoured without regard to the enabled state.
    ignoring->set_ignoreLayout(true);
    ignoring->set_enabled(false);
    children[2]->GetComponent<LayoutElement>()->set_ignoreLayout(true);
    // One element that does not ignore is enough to keep a child in the layout, even beside one
    // that does. The helper takes the native game object, so the managed rect is first followed to
    // its native transform.
    AddManaged<LayoutElement>(&static_cast<Transform*>(GetCachedNativePtr(children[2]))->GetGameObject());
    static_cast<Transform*>(GetCachedNativePtr(children[3]))->GetGameObject().Deactivate(kNormalDeactivate);
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(rowObject));
    // This is an assertion because the next lines read items 0 and 1; with a shorter list they
    // would read past its end.
    ASSERT_EQ(2, row->get_rectChildren()->get_Count());
    EXPECT_EQ(children[0], row->get_rectChildren()->get_Item(0));
    EXPECT_EQ(children[2], row->get_rectChildren()->get_Item(1));
    // children[1] stands between the two in the hierarchy but leaves no gap: children[2] begins
    // right after the 50 of children[0], and the preferred width is 2 x 50 = 100.
    EXPECT_FLOAT_EQ(50, PlacedOf(children[2]).left);
    EXPECT_FLOAT_EQ(100, row->get_preferredWidthImpl());
}

// No padding is refused with a warning: the next layout still reads the
// old one instead of raising.
TEST_F(UILayoutTest, ANullPaddingIsRefusedAndTheNextLayoutRuns)
{
    GameObject* groupObject = MakeGroupObject(300, 300);
    HorizontalLayoutGroup* group = AddManaged<HorizontalLayoutGroup>(groupObject);
    DazazEngine::RectOffset* padding = group->get_padding();
    LogCapture log;
    group->set_padding(nullptr);
    // The comparison is by pointer: the group must still hold the very same RectOffset, not an
    // equal one.
    EXPECT_EQ(padding, group->get_padding());
    EXPECT_EQ(1, log.CountMessages("LayoutGroup.padding: null is not a RectOffset", kLogTypeWarning));
    // The two steps are called directly, in the order a rebuild uses: the calculation stores the
    // totals that the placement then reads. Both read the padding, so either would raise if the
    // group held none.
    EXPECT_NO_THROW(group->CalculateLayoutInputHorizontalImpl());
    EXPECT_NO_THROW(group->SetLayoutHorizontalImpl());
}

TEST_F(UILayoutTest, TheGroupBaseAlignsByItsAnchorAndMarksAsARootOrForItsChildren)
{
    GameObject* outerObject = MakeGroupObject(300, 300);
    HorizontalLayoutGroup* outer = AddManaged<HorizontalLayoutGroup>(outerObject);
    GameObject* innerObject = MakeRect("inner", 0, 0, 200, 100, outerObject);
    VerticalLayoutGroup* inner = AddManaged<VerticalLayoutGroup>(innerObject);
    ASSERT_NE(nullptr, inner);
    struct Case
    {
        TextAnchor anchor;
        float x, y;
    };
    for (const Case& c : {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 0.5f, 0.5f},
                          Case{TextAnchor::MiddleRight, 1, 0.5f}, Case{TextAnchor::LowerRight, 1, 1}})
    {
        inner->set_childAlignment(c.anchor);
        EXPECT_FLOAT_EQ(c.x, inner->GetAlignmentOnAxis(0)) << int(c.anchor);
        EXPECT_FLOAT_EQ(c.y, inner->GetAlignmentOnAxis(1)) << int(c.anchor);
        // Axis 0 is horizontal and any other number is taken as vertical, so 5 gives the same
        // answer as 1. Compare GetTotalMinSize further down, which indexes stored totals and
        // raises for an axis of 2.
        EXPECT_FLOAT_EQ(c.y, inner->GetAlignmentOnAxis(5)) << int(c.anchor);
    }
    // 10 + (200 - (100 + 40)) x 0.5.
    inner->set_childAlignment(TextAnchor::MiddleCenter);
    inner->get_padding()->set_left(10);
    inner->get_padding()->set_right(30);
    inner->get_padding()->set_top(4);
    inner->get_padding()->set_bottom(6);
    EXPECT_FLOAT_EQ(40, inner->GetStartOffset(0, 100));
    // No children: the totals are the padding.
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(innerObject));
    // With no children there is neither content nor spacing left, so the horizontal total is 10 +
    // 30 = 40 and the vertical one 4 + 6 = 10, for minimum and preferred size alike.
    EXPECT_FLOAT_EQ(40, inner->get_preferredWidthImpl());
    EXPECT_FLOAT_EQ(10, inner->get_minHeightImpl());
    EXPECT_FLOAT_EQ(10, inner->get_preferredHeightImpl());
    // The totals are kept for two axes, 0 and 1, so 2 is the first index past the end and must
    // surface as the managed exception, not as a stray read.
    EXPECT_EQ("System.IndexOutOfRangeException", ManagedRaiseOf([&] { inner->GetTotalMinSize(2); }).className);

    // Under a group, even a disabled one, the inner group is no root: its
    // own size changes mark nothing; the outer group's do.
    EXPECT_FALSE(inner->get_isRootLayoutGroup());
    EXPECT_TRUE(outer->get_isRootLayoutGroup());
    outer->set_enabled(false);
    EXPECT_FALSE(inner->get_isRootLayoutGroup());
    // Clears the marks left by the setters and by disabling the outer group, so that the zero
    // below speaks of the size change alone. The next flush, after the outer group is enabled
    // again, does the same for the positive check.
    CanvasUpdate();
    RectOf(innerObject)->set_sizeDelta(Vector2{210, 100});
    EXPECT_EQ(0, QueuedLayoutCount());
    outer->set_enabled(true);
    CanvasUpdate();
    RectOf(outerObject)->set_sizeDelta(Vector2{320, 300});
    EXPECT_TRUE(Queued(RectOf(outerObject)));
    // A queued rebuilder's text names the rect it rebuilds.
    {
        auto* queue = DazazEngine::UI::CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue;
        // Makes sure that the entry read next exists and that it is the outer group's, since a
        // second entry could stand before it.
        ASSERT_EQ(1, queue->get_Count());
        EXPECT_EQ("(Layout Rebuilder for) " + RectOf(outerObject)->ToString()->ToUtf8(),
                  reinterpret_cast<System::Object*>(queue->get_Item(0))->ToString()->ToUtf8());
    }
    CanvasUpdate();

    // A child, with no layout component of its own, that leaves the group
    // marks it (the group hears that its children changed).
    GameObject* leaving = MakeRect("leaving", 0, 0, 10, 10, innerObject);
    // Making the child under the inner group is itself a change of its children. It is flushed
    // here so that the mark found at the end comes from the child's leaving.
    CanvasUpdate();
    ASSERT_EQ(0, QueuedLayoutCount());
    ui_test_world::TransformOf(leaving)->SetParent(nullptr, false);
    // The inner group notices the change, but the mark climbs to the outer group, which is enabled
    // again and is the root of this layout. The queued rect is therefore the outer one.
    EXPECT_TRUE(Queued(RectOf(outerObject)));
}

// An element moved from one root group to another marks both for the next
// layout (the one it leaves and the one it joins), and the joining group
// lays it out at its preferred size.
TEST_F(UILayoutTest, AnElementMovedBetweenGroupsMarksBothAndTheNewOneLaysItOut)
{
    GameObject* fromObject = MakeRect("from", -100, 0, 100, 100);
    AddManaged<HorizontalLayoutGroup>(fromObject);
    GameObject* toObject = MakeRect("to", 100, 0, 200, 100);
    HorizontalLayoutGroup* to = AddManaged<HorizontalLayoutGroup>(toObject);
    // With the width controlled and not expanded, the child must come out at exactly its preferred
    // 50. In the first group, 100 wide and expanding by default, it had been stretched to 100, so
    // 50 can come only from a layout by the new group.
    to->set_childControlWidth(true);
    to->set_childForceExpandWidth(false);
    ManagedRect* child = MakeChildren(fromObject, 1)[0];
    CanvasUpdate();
    ASSERT_EQ(0, QueuedLayoutCount());
    child->SetParent(RectOf(toObject), false);
    // The old parent has to be marked as well, because its remaining children would otherwise keep
    // the places they had beside the one that left. Two roots mean two separate entries in the
    // queue.
    EXPECT_TRUE(Queued(RectOf(fromObject)));
    EXPECT_TRUE(Queued(RectOf(toObject)));
    CanvasUpdate();
    EXPECT_FLOAT_EQ(50.0f, child->get_rect().m_Width);
}

// The rebuilder's pooled component lists are filled again and again (the
// walk up from a marked rect asks each parent for its groups); once back in
// the pool they hold no component, or a destroyed group and its padding
// record stay reachable for as long as the process runs.
TEST_F(UILayoutTest, ThePooledComponentListsKeepNoComponentOnceReleased)
{
    GameObject* groupObject = MakeGroupObject(200, 200);
    AddManaged<VerticalLayoutGroup>(groupObject);
    std::vector<ManagedRect*> children = MakeChildren(groupObject, 2);
    CanvasUpdate();
    // The child's parent has a group, the group's parent (the canvas) none.
    LayoutRebuilder::MarkLayoutForRebuild(children[0]);
    EXPECT_TRUE(Queued(RectOf(groupObject)));
    auto* pooled = DazazEngine::UI::ListPool<DazazEngine::Component*>::Pool()->m_Stack;
    // Guards the loop: with an empty pool it would run zero times and the test would pass without
    // having checked a single list.
    ASSERT_GT(pooled->get_Count(), 0);
    for (int32_t i = 0; i < pooled->get_Count(); ++i)
    {
        auto* items = pooled->_array->Data()[i]->_items;
        // Runs over the length of the backing array, not over the list's count. A released list
        // has a count of 0 in any case, yet references could remain in the slots behind it, and
        // the collector would still follow them.
        for (int32_t k = 0; k < items->get_Length(); ++k)
            EXPECT_EQ(nullptr, items->Data()[k]) << "pooled list " << i << ", slot " << k;
    }
}

// On an object without a rect transform the components have nothing to
// lay out: what needs the rect raises NullReferenceException, as managed
// code does, and what does not need it goes on.
TEST_F(UILayoutTest, ComponentsWithoutARectRaiseWhereTheyNeedOne)
{
    // Made without a rect transform and given a plain Transform before it is activated, so the
    // components added afterwards find an object whose transform is not a RectTransform.
    GameObject* plain = m_Objects.Make("plain", false, false);
    plain->AddComponentInternal(CreateObject<Transform>());
    plain->Activate();
    HorizontalLayoutGroup* row = AddManaged<HorizontalLayoutGroup>(plain);
    GridLayoutGroup* grid = AddManaged<GridLayoutGroup>(plain);
    ContentSizeFitter* content = AddManaged<ContentSizeFitter>(plain);
    AspectRatioFitter* aspect = AddManaged<AspectRatioFitter>(plain);
    ASSERT_TRUE(row != nullptr && grid != nullptr && content != nullptr && aspect != nullptr);
    const std::string nullReference = "System.NullReferenceException";
    EXPECT_EQ(nullReference, ManagedRaiseOf([&] { row->CalculateLayoutInputHorizontalImpl(); }).className);
    EXPECT_EQ(nullReference, ManagedRaiseOf([&] { row->SetLayoutVerticalImpl(); }).className);
    EXPECT_EQ(nullReference, ManagedRaiseOf([&] { grid->SetLayoutVerticalImpl(); }).className);
    EXPECT_EQ(nullReference, ManagedRaiseOf([&] { row->GetStartOffset(0, 10); }).className);
    // Unconstrained fitting and no aspect mode touch no rect.
    EXPECT_EQ("", ManagedRaiseOf([&] { content->SetLayoutHorizontalImpl(); }).className);
    // An empty class name from ManagedRaiseOf means that nothing was raised. With no aspect mode
    // chosen the fitter leaves before it asks for its rect.
    EXPECT_EQ("", ManagedRaiseOf([&] { aspect->UpdateRect(); }).className);
    // Written to the field and not through set_horizontalFit, because the setter would also mark
    // the layout. This way the exception checked below can come only from SetLayoutHorizontalImpl.
    content->m_HorizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    EXPECT_EQ(nullReference, ManagedRaiseOf([&] { content->SetLayoutHorizontalImpl(); }).className);
    EXPECT_EQ(nullReference,
              ManagedRaiseOf([&] { aspect->set_aspectMode(AspectRatioFitter::AspectMode::FitInParent); }).className);
    // This object hangs outside the canvas, so the deactivation in TearDown does not reach it; its
    // components have to be disabled here.
    plain->Deactivate(kNormalDeactivate);
}

TEST_F(UILayoutTest, GridFillsCellsFromItsStartCorner)
{
    struct Case
    {
        GridLayoutGroup::Corner corner;
        std::vector<int> columns, rows;
    };
    // The grid's default cells are 100 x 100, so a width of 250 holds two columns and five
    // children need three rows. From the lower right, child 0 goes to column 1, row 2 and child 4
    // to column 1, row 0. The corner changes the order within the block of cells, not where the
    // block stands: the lowest row is at top 200 although the rect is 400 high.
    const Case cases[] = {
        {GridLayoutGroup::Corner::UpperLeft, {0, 1, 0, 1, 0}, {0, 0, 1, 1, 2}},
        {GridLayoutGroup::Corner::LowerRight, {1, 0, 1, 0, 1}, {2, 2, 1, 1, 0}},
    };
    for (const Case& c : cases)
    {
        GameObject* gridObject = MakeGroupObject(250, 400);
        GridLayoutGroup* grid = AddManaged<GridLayoutGroup>(gridObject);
        ASSERT_NE(nullptr, grid);
        grid->set_startCorner(c.corner);
        // The children have no layout elements and are 20 x 20; the 100 checked below comes from
        // the grid's cell size, which takes no account of the children's own sizes.
        std::vector<ManagedRect*> children = MakeChildren(gridObject, 5, false);
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(gridObject));
        for (int i = 0; i < 5; ++i)
        {
            const Placed p = PlacedOf(children[i]);
            EXPECT_FLOAT_EQ(100, p.width);
            EXPECT_FLOAT_EQ(100, p.height);
            EXPECT_FLOAT_EQ(100.0f * float(c.columns[i]), p.left) << "child " << i;
            EXPECT_FLOAT_EQ(100.0f * float(c.rows[i]), p.top) << "child " << i;
        }
    }
}

TEST_F(UILayoutTest, GridTotalsFollowItsConstraint)
{
    struct Case
    {
        const char* name;
        GridLayoutGroup::Constraint constraint;
        int32_t count;
        int children;
        float minWidth, preferredWidth, minHeight;
    };
    typedef GridLayoutGroup::Constraint C;
    // With 100 x 100 cells, five children in two rows need ceil(5 / 2) = 3 columns, so 300 wide
    // and 200 high. Ten free children ask for one column at least (100) and prefer a near-square
    // of ceil(sqrt(10)) = 4 columns (400), while the height follows the real width: 250 holds two
    // columns, so five rows make 500. With no children the minimum is still one column, but the
    // preferred width and the height are 0. The count is not used in the Flexible cases.
    const Case cases[] = {
        {"two rows of five", C::FixedRowCount, 2, 5, 300, 300, 200},
        {"three columns of six", C::FixedColumnCount, 3, 6, 300, 300, 200},
        {"ten free", C::Flexible, 2, 10, 100, 400, 500},
        {"none free", C::Flexible, 2, 0, 100, 0, 0},
    };
    for (const Case& c : cases)
    {
        GameObject* gridObject = MakeGroupObject(250, 400);
        GridLayoutGroup* grid = AddManaged<GridLayoutGroup>(gridObject);
        grid->set_constraint(c.constraint);
        grid->set_constraintCount(c.count);
        MakeChildren(gridObject, c.children, false);
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(gridObject));
        EXPECT_FLOAT_EQ(c.minWidth, grid->get_minWidthImpl()) << c.name;
        EXPECT_FLOAT_EQ(c.preferredWidth, grid->get_preferredWidthImpl()) << c.name;
        EXPECT_FLOAT_EQ(c.minHeight, grid->get_minHeightImpl()) << c.name;
        EXPECT_FLOAT_EQ(c.minHeight, grid->get_preferredHeightImpl()) << c.name;
        // A grid never asks for a share of spare width under any of these constraints; -1 says so
        // to the parent group.
        EXPECT_FLOAT_EQ(-1, grid->get_flexibleWidthImpl()) << c.name;
    }
    GridLayoutGroup* grid = AddManaged<GridLayoutGroup>(MakeGroupObject(100, 100));
    // The count divides the number of children when rows or columns are worked out, so the setter
    // raises anything below 1 to 1.
    for (int32_t value : {0, -3})
    {
        grid->set_constraintCount(value);
        EXPECT_EQ(1, grid->get_constraintCount());
    }
}

// Cells that take no room, or less than none, fit without end in a row: the
// placement puts every child in row 0, and the reported height says one row.
TEST_F(UILayoutTest, GridCellsOfNoWidthMakeOneRowInTheTotalsAsInThePlacement)
{
    struct Case
    {
        const char* name;
        Vector2 cellSize;
        int32_t paddingLeft;
    };
    // The column count normally comes from dividing the inner width by cell width plus spacing.
    // Here the divisor is 0 in the first case and -10 in the second, and in the first the inner
    // width is negative too: 250 - 300 = -50. Neither quotient is a usable count, so these cells
    // need a rule of their own.
    const Case cases[] = {
        {"zero width, padding wider than the rect", {0, 100}, 300},
        {"negative width", {-10, 100}, 0},
    };
    for (const Case& c : cases)
    {
        GameObject* gridObject = MakeGroupObject(250, 400);
        GridLayoutGroup* grid = AddManaged<GridLayoutGroup>(gridObject);
        grid->set_cellSize(c.cellSize);
        grid->get_padding()->set_left(c.paddingLeft);
        std::vector<ManagedRect*> children = MakeChildren(gridObject, 3, false);
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(gridObject));
        // One row of 100-high cells. If the totals and the placement disagreed on the number of
        // columns, the parent would reserve 200 or 300 for children that all stand in row 0.
        EXPECT_FLOAT_EQ(100, grid->get_minHeightImpl()) << c.name;
        for (ManagedRect* child : children)
            EXPECT_FLOAT_EQ(0, PlacedOf(child).top) << c.name;
    }
}

// A fixed row count far above the children leaves no column to count by.
TEST_F(UILayoutTest, GridWithMoreFixedRowsThanChildrenPlacesThemInTheFirstColumn)
{
    GameObject* gridObject = MakeGroupObject(250, 400);
    GridLayoutGroup* grid = AddManaged<GridLayoutGroup>(gridObject);
    grid->set_constraint(GridLayoutGroup::Constraint::FixedRowCount);
    // Two children over 5000 rows is 0 in whole-number division, which cannot serve as a number of
    // columns. The grid must use one column, so child 1 starts the second row, 100 below child 0.
    grid->set_constraintCount(5000);
    std::vector<ManagedRect*> children = MakeChildren(gridObject, 2, false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(gridObject));
    EXPECT_FLOAT_EQ(0, PlacedOf(children[0]).left);
    EXPECT_FLOAT_EQ(0, PlacedOf(children[0]).top);
    EXPECT_FLOAT_EQ(0, PlacedOf(children[1]).left);
    EXPECT_FLOAT_EQ(100, PlacedOf(children[1]).top);
}

TEST_F(UILayoutTest, LayoutElementsMarkTheirGroupOnlyOnARealChange)
{
    GameObject* rowObject = MakeGroupObject(300, 40);
    ASSERT_NE(nullptr, AddManaged<HorizontalLayoutGroup>(rowObject));
    std::vector<ManagedRect*> children = MakeChildren(rowObject, 1);
    LayoutElement* element = children[0]->GetComponent<LayoutElement>();
    CanvasUpdate();
    ASSERT_EQ(0, QueuedLayoutCount());

    // A new element has no opinion; the same value again marks nothing.
    LayoutElement* fresh = AddManaged<LayoutElement>(MakeRect("fresh", 0, 0, 10, 10));
    for (float size : {fresh->get_minWidthImpl(), fresh->get_preferredWidthImpl(), fresh->get_flexibleWidthImpl(),
                       fresh->get_minHeightImpl(), fresh->get_preferredHeightImpl(), fresh->get_flexibleHeightImpl()})
        EXPECT_FLOAT_EQ(-1, size);
    EXPECT_EQ(1, fresh->get_layoutPriorityImpl());
    CanvasUpdate();
    // 10 is the value MakeChildren already gave this element, so the setter finds no change and
    // stops before it marks.
    element->set_minWidth(10);
    EXPECT_EQ(0, QueuedLayoutCount());
    element->set_minWidth(12);
    EXPECT_TRUE(Queued(RectOf(rowObject)));
    CanvasUpdate();

    // Disabled: the value is stored, nothing is marked.
    element->set_enabled(false);
    // Disabling an element changes what its group sees and may queue a rebuild of its own; that
    // has to be gone before the setter of the disabled element is judged.
    CanvasUpdate();
    element->set_preferredWidth(70);
    EXPECT_EQ(0, QueuedLayoutCount());
    EXPECT_FLOAT_EQ(70, element->get_preferredWidthImpl());

    // A value that is not finite is refused with a warning naming it.
    LogCapture log;
    element->set_flexibleWidth(std::numeric_limits<float>::quiet_NaN());
    // -1 is the untouched default, since flexibleWidth was never set on this element. The refusal
    // works although the element is disabled at this point.
    EXPECT_FLOAT_EQ(-1, element->get_flexibleWidthImpl());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("LayoutElement.flexibleWidth of 'child0' is left unchanged"))
        << log.ConsoleText();
}

TEST_F(UILayoutTest, SetPropertyMarksTheLayoutOnlyWhenTheValueChanges)
{
    GameObject* gridObject = MakeGroupObject(250, 400);
    GridLayoutGroup* grid = AddManaged<GridLayoutGroup>(gridObject);
    ASSERT_NE(nullptr, grid);
    ManagedRect* rect = RectOf(gridObject);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DazazEngine::RectOffset* padding = grid->get_padding();
    ASSERT_NE(nullptr, padding);
    struct Case
    {
        const char* name;
        std::function<void()> set;
        bool marks;
    };
    // The cases run in order on one grid, and each starts from what the earlier ones left behind.
    // The cases called the same rely on the grid's defaults: upper left, 100 x 100 cells, a count
    // of 2, the Flexible constraint. Padding is a reference and is compared by identity, so
    // another object with equal values counts as a change.
    const Case cases[] = {
        {"the padding it holds", [&] { grid->set_padding(padding); }, false},
        {"another padding of equal values",
         [&] { grid->set_padding(DazazEngine::RectOffset::RectOffsetConstruct(0, 0, 0, 0)); }, true},
        {"the same alignment", [&] { grid->set_childAlignment(TextAnchor::UpperLeft); }, false},
        {"another alignment", [&] { grid->set_childAlignment(TextAnchor::LowerRight); }, true},
        {"the same cell size",
         [&] {
             grid->set_cellSize(Vector2{100, 100});
         },
         false},
        {"a cell size within the vector tolerance",
         [&] {
             // Floats near 100 are about 0.0000076 apart, so 100.00001f is a different number from
             // 100, though the engine's vector comparison would call the two vectors equal. The
             // setter compares the components exactly and therefore stores and marks.
             grid->set_cellSize(Vector2{100, 100.00001f});
         },
         true},
        {"the same corner", [&] { grid->set_startCorner(GridLayoutGroup::Corner::UpperLeft); }, false},
        {"another axis", [&] { grid->set_startAxis(GridLayoutGroup::Axis::Vertical); }, true},
        {"the same count", [&] { grid->set_constraintCount(2); }, false},
        {"another count", [&] { grid->set_constraintCount(3); }, true},
        {"the same constraint", [&] { grid->set_constraint(GridLayoutGroup::Constraint::Flexible); }, false},
        // No padding is refused (a group without one cannot lay out): nothing changes.
        {"null padding", [&] { grid->set_padding(nullptr); }, false},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // Takes away the mark of the previous case; without it a case that marks would make the
        // following one look as if it had marked too.
        CanvasUpdate();
        ASSERT_EQ(0, QueuedLayoutCount()) << c.name;
        c.set();
        EXPECT_EQ(c.marks, Queued(rect)) << c.name;
    }
    grid->set_padding(padding);
    CanvasUpdate();

    // Floats and flags of the linear group; a NaN equals a NaN, and a NaN
    // from a script is refused before it is compared.
    GameObject* rowObject = MakeGroupObject(200, 40);
    HorizontalLayoutGroup* row = AddManaged<HorizontalLayoutGroup>(rowObject);
    // set_spacing refuses a NaN, so the field is written directly. With an ordinary float
    // comparison NaN differs from itself, and a group holding one would mark its layout again at
    // every assignment.
    row->m_Spacing = nan;
    // These cases build on each other as well: the spacing goes from NaN to 0, stays 0, then
    // becomes 4. Infinity is turned away, so the 4 is still there when it is checked after the
    // loop.
    const Case rowCases[] = {
        {"NaN spacing stored directly", [&] { row->SetProperty(row->m_Spacing, nan); }, false},
        {"spacing from NaN", [&] { row->SetProperty(row->m_Spacing, 0.0f); }, true},
        {"the same spacing", [&] { row->set_spacing(0); }, false},
        {"another spacing", [&] { row->set_spacing(4); }, true},
        {"spacing of infinity from a script", [&] { row->set_spacing(std::numeric_limits<float>::infinity()); }, false},
        {"the same flag", [&] { row->set_childControlHeight(true); }, false},
        {"another flag", [&] { row->set_childControlHeight(false); }, true},
    };
    for (const Case& c : rowCases)
    {
        LogCapture log;
        CanvasUpdate();
        ASSERT_EQ(0, QueuedLayoutCount()) << c.name;
        c.set();
        EXPECT_EQ(c.marks, Queued(RectOf(rowObject))) << c.name;
    }
    EXPECT_FLOAT_EQ(4, row->get_spacing());

    // A disabled group stores and marks nothing.
    row->set_enabled(false);
    CanvasUpdate();
    row->set_spacing(8);
    EXPECT_EQ(0, QueuedLayoutCount());
    EXPECT_FLOAT_EQ(8, row->get_spacing());
}

// Finds the first method of that name that is an open generic definition, passing over ordinary
// methods with the same name. Returns null if the class has none, so callers that go on to use the
// result check it first.
const ro2ded::MethodInfo* GenericDefinition(RuntimeClass* owner, const char* name)
{
    for (const ro2ded::MethodInfo* method : owner->methods)
        if (strcmp(method->name, name) == 0 && method->IsGenericDefinition())
            return method;
    return nullptr;
}

TEST_F(UILayoutTest, TheSetterInstancesCloseByTheirElementTypes)
{
    RuntimeClass* setter = ro2ded::ClassOf<DazazEngine::UI::PropertySetter>();
    RuntimeClass* group = ro2ded::ClassOf<LayoutGroup>();
    struct Case
    {
        RuntimeClass* owner;
        const char* method;
        RuntimeClass* argument;
    };
    // Generic methods can be closed only over type arguments for which an instance exists in the
    // native code. The table pairs each method with the types it is needed for: values go through
    // SetValueIfChanged, references through SetReferenceIfChanged, and a layout group's own
    // settings through SetProperty. A setting of a new type needs an instance and belongs in this
    // table.
    const Case cases[] = {
        {setter, "SetValueIfChanged", ro2ded::ClassOf<bool>()},
        {setter, "SetValueIfChanged", ro2ded::ClassOf<char16_t>()},
        {setter, "SetValueIfChanged", ro2ded::ClassOf<int32_t>()},
        {setter, "SetValueIfChanged", ro2ded::ClassOf<float>()},
        {setter, "SetValueIfChanged", ro2ded::ClassOf<DazazEngine::UI::ColorBlock>()},
        {setter, "SetValueIfChanged", ro2ded::ClassOf<DazazEngine::UI::Image::Type>()},
        {setter, "SetValueIfChanged", ro2ded::ClassOf<DazazEngine::UI::Image::FillMethod>()},
        {setter, "SetValueIfChanged", ro2ded::ClassOf<AspectRatioFitter::AspectMode>()},
        {setter, "SetValueIfChanged", ro2ded::ClassOf<ContentSizeFitter::FitMode>()},
        {setter, "SetReferenceIfChanged", ro2ded::ClassOf<System::Object>()},
        {setter, "SetReferenceIfChanged", ro2ded::ClassOf<DazazEngine::Sprite>()},
        {group, "SetProperty", ro2ded::ClassOf<DazazEngine::RectOffset>()},
        {group, "SetProperty", ro2ded::ClassOf<TextAnchor>()},
        {group, "SetProperty", ro2ded::ClassOf<float>()},
        {group, "SetProperty", ro2ded::ClassOf<bool>()},
        {group, "SetProperty", ro2ded::ClassOf<int32_t>()},
        {group, "SetProperty", ro2ded::ClassOf<Vector2>()},
        {group, "SetProperty", ro2ded::ClassOf<GridLayoutGroup::Corner>()},
        {group, "SetProperty", ro2ded::ClassOf<GridLayoutGroup::Axis>()},
        {group, "SetProperty", ro2ded::ClassOf<GridLayoutGroup::Constraint>()},
    };
    for (const Case& c : cases)
    {
        const ro2ded::MethodInfo* definition = GenericDefinition(c.owner, c.method);
        ASSERT_NE(nullptr, definition) << c.method;
        // MakeGenericMethod takes an array of type arguments and its length; the address of the
        // single argument serves as an array of one. Null means that the combination does not
        // exist.
        EXPECT_NE(nullptr, ro2ded::MakeGenericMethod(definition, &c.argument, 1))
            << c.method << " " << c.argument->name;
    }
    // A combination nobody stores through is not made.
    const RuntimeClass* vector3 = ro2ded::ClassOf<DazazEngine::Vector3>();
    EXPECT_EQ(nullptr, ro2ded::MakeGenericMethod(GenericDefinition(group, "SetProperty"),
                                                 const_cast<RuntimeClass* const*>(&vector3), 1));

    // Colour blocks compare by their own equality (colours within the
    // engine's tolerance).
    DazazEngine::UI::ColorBlock block = DazazEngine::UI::ColorBlock::get_defaultColorBlock();
    DazazEngine::UI::ColorBlock near = block;
    near.m_NormalColor.r -= 1e-7f;
    // The setter returns whether it stored the new value. A colour difference of about 1e-7 is
    // within the tolerance, so block keeps its old colour; a fade duration longer by 1 is a real
    // difference and makes the next call store and return true.
    EXPECT_FALSE(DazazEngine::UI::PropertySetter::SetValueIfChanged(&block, near));
    near.m_FadeDuration += 1;
    EXPECT_TRUE(DazazEngine::UI::PropertySetter::SetValueIfChanged(&block, near));
}

TEST_F(UILayoutTest, AspectRatioFitterFitsInsideOrCoversItsParent)
{
    struct Case
    {
        const char* name;
        AspectRatioFitter::AspectMode mode;
        Vector2 sizeDelta;
    };
    typedef AspectRatioFitter::AspectMode M;
    // The parent is 400 x 100 and the ratio 2. To fit inside, the height of 100 decides and the
    // width becomes 200; to cover, the width of 400 decides and the height becomes 200. The fitter
    // stretches the anchors over the parent, so sizeDelta is the difference from it: 200 - 400 =
    // -200 across, or 200 - 100 = 100 down.
    const Case cases[] = {
        {"fit in parent", M::FitInParent, {-200, 0}},
        {"envelope parent", M::EnvelopeParent, {0, 100}},
    };
    for (const Case& c : cases)
    {
        GameObject* parent = MakeRect("parent", 0, 0, 400, 100);
        GameObject* child = MakeRect("fitted", 0, 0, 10, 10, parent);
        AspectRatioFitter* fitter = AddManaged<AspectRatioFitter>(child);
        ASSERT_NE(nullptr, fitter);
        fitter->set_aspectRatio(2);
        fitter->set_aspectMode(c.mode);
        EXPECT_FLOAT_EQ(c.sizeDelta.x, RectOf(child)->get_sizeDelta().x) << c.name;
        EXPECT_FLOAT_EQ(c.sizeDelta.y, RectOf(child)->get_sizeDelta().y) << c.name;
        EXPECT_FLOAT_EQ(0, RectOf(child)->get_anchoredPosition().x) << c.name;
    }

    // The width drives the height; a disabled fitter resizes nothing.
    GameObject* sized = MakeRect("sized", 0, 0, 120, 10);
    AspectRatioFitter* fitter = AddManaged<AspectRatioFitter>(sized);
    fitter->set_aspectRatio(4);
    fitter->set_aspectMode(M::WidthControlsHeight);
    // 120 / 4 = 30. After disabling, a ratio of 2 would ask for 60, so the 30 found again shows
    // that the setter stored the ratio without touching the rect.
    EXPECT_FLOAT_EQ(30, RectOf(sized)->get_rect().m_Height);
    fitter->set_enabled(false);
    fitter->set_aspectRatio(2);
    EXPECT_FLOAT_EQ(30, RectOf(sized)->get_rect().m_Height);

    LogCapture log;
    fitter->set_aspectRatio(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(2, fitter->get_aspectRatio());
    EXPECT_EQ(1, log.CountMessages("AspectRatioFitter.aspectRatio of 'sized' is left unchanged", kLogTypeWarning))
        << log.ConsoleText();
    // No ratio (an infinite height), a negative one or one past a thousand
    // to one is refused; a stored one is repaired to 1.
    for (float ratio : {0.0f, -2.0f, 5000.0f})
    {
        // Out-of-range ratios are refused, not clamped: the earlier 2 stays. Each warning quotes
        // the rejected number, which is why exactly one names 0.
        fitter->set_aspectRatio(ratio);
        EXPECT_FLOAT_EQ(2, fitter->get_aspectRatio()) << ratio;
    }
    EXPECT_EQ(1, log.CountMessages("AspectRatioFitter.aspectRatio: 0 is not in [0.001, 1000]", kLogTypeWarning))
        << log.ConsoleText();
    // Loading writes the field past the setter, and there is no earlier good value to keep. The
    // load hook therefore puts 1 in place of a ratio it cannot use.
    fitter->m_AspectRatio = 0.0f;
    fitter->OnAfterDeserializeImpl();
    EXPECT_FLOAT_EQ(1, fitter->get_aspectRatio());
}

TEST_F(UILayoutTest, ContentSizeFitterFollowsItsChildrenAfterOneRebuild)
{
    GameObject* rowObject = MakeGroupObject(10, 10);
    HorizontalLayoutGroup* row = AddManaged<HorizontalLayoutGroup>(rowObject);
    row->get_padding()->set_left(4);
    row->set_spacing(6);
    MakeChildren(rowObject, 2);
    ContentSizeFitter* fitter = AddManaged<ContentSizeFitter>(rowObject);
    ASSERT_NE(nullptr, fitter);
    // The fitter and the group share one rect. Both fits are still unconstrained, so this update
    // places the children but must leave the rect at its 10 x 10.
    CanvasUpdate();
    // Unconstrained: no size changes.
    EXPECT_FLOAT_EQ(10, RectOf(rowObject)->get_rect().m_Width);

    fitter->set_horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_TRUE(Queued(RectOf(rowObject)));
    CanvasUpdate();
    EXPECT_FLOAT_EQ(4 + 50 + 6 + 50, RectOf(rowObject)->get_rect().m_Width);
    // The axes are fitted independently: the height stays at 10 until a vertical fit is chosen.
    EXPECT_FLOAT_EQ(10, RectOf(rowObject)->get_rect().m_Height);

    // Across a row the tallest child counts, so the minimum fit gives 10 and the preferred fit
    // after it 50. Neither padding nor spacing adds to the height here.
    fitter->set_verticalFit(ContentSizeFitter::FitMode::MinSize);
    CanvasUpdate();
    EXPECT_FLOAT_EQ(10, RectOf(rowObject)->get_rect().m_Height);
    fitter->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
    CanvasUpdate();
    EXPECT_FLOAT_EQ(50, RectOf(rowObject)->get_rect().m_Height);

    // A third child: the fitter follows after the next rebuild.
    MakeChildren(rowObject, 1);
    CanvasUpdate();
    EXPECT_FLOAT_EQ(4 + 3 * 50 + 2 * 6, RectOf(rowObject)->get_rect().m_Width);

    // Disabled, it marks nothing when its settings change.
    fitter->set_enabled(false);
    CanvasUpdate();
    fitter->set_horizontalFit(ContentSizeFitter::FitMode::MinSize);
    EXPECT_EQ(0, QueuedLayoutCount());
}

// Adds a scaler to the base fixture's root canvas. The tests change the scaler's settings, call
// Update themselves because no script frames run here, and read the result from the managed
// canvas.
class UICanvasScalerTest : public UILayoutTest
{
protected:
    void SetUp() override
    {
        UILayoutTest::SetUp();
        managedCanvas = ManagedOf(canvas);
        scaler = AddManaged<CanvasScaler>(canvasObject);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use scaler
        // without checking it again.
        ASSERT_NE(nullptr, scaler);
    }
    DazazEngine::Canvas* managedCanvas = nullptr;
    CanvasScaler* scaler = nullptr;
};

TEST_F(UICanvasScalerTest, ScaleWithScreenSizeMatchesWidthOrHeightOrExpandsOrShrinks)
{
    struct Case
    {
        const char* name;
        int width, height;
        CanvasScaler::ScreenMatchMode mode;
        float match, scale;
    };
    typedef CanvasScaler::ScreenMatchMode M;
    // The scaler's default reference resolution is 800 x 600, so a 1600 x 600 screen is 2 times as
    // wide and 1 time as high. The match blends the two ratios by their logarithms: half way is 2
    // to the power 0.5, about 1.414, not the mean 1.5. Expand takes the smaller ratio so that the
    // whole reference area fits, Shrink the larger. At 1600 x 1200 both ratios are 2 and the match
    // has no effect.
    const Case cases[] = {
        {"twice each way", 1600, 1200, M::MatchWidthOrHeight, 0.3f, 2},
        {"match the width", 1600, 600, M::MatchWidthOrHeight, 0, 2},
        {"match the height", 1600, 600, M::MatchWidthOrHeight, 1, 1},
        {"half way", 1600, 600, M::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {"a match above 1 counts as 1", 1600, 600, M::MatchWidthOrHeight, 3, 1},
        {"expand", 1600, 600, M::Expand, 0, 1},
        {"shrink", 1600, 600, M::Shrink, 0, 2},
    };
    SettableScreen screen(800, 600);
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    for (const Case& c : cases)
    {
        screen.Set(c.width, c.height, 0);
        scaler->set_screenMatchMode(c.mode);
        scaler->set_matchWidthOrHeight(c.match);
        scaler->Update();
        EXPECT_NEAR(c.scale, managedCanvas->get_scaleFactor(), 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(100, managedCanvas->get_referencePixelsPerUnit()) << c.name;
    }
    // A target display the list does not have uses the main screen.
    canvas->SetTargetDisplay(1);
    // 2400 / 800 and 1800 / 600 are both 3, so the result does not depend on the match value left
    // by the last case. The new size also shows that this update really ran and did not leave an
    // earlier factor standing.
    screen.Set(2400, 1800, 0);
    scaler->set_screenMatchMode(M::MatchWidthOrHeight);
    scaler->Update();
    EXPECT_NEAR(3, managedCanvas->get_scaleFactor(), 1e-5f);
}

TEST_F(UICanvasScalerTest, PhysicalSizeUsesTheScreenDpiOrTheFallback)
{
    SettableScreen screen(640, 960, 326);
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ConstantPhysicalSize);
    scaler->Update();
    // The default unit is the point, 72 to the inch, so the factor is 326 / 72 = 4.52778. The
    // reference pixels per unit follow from the sprite density: 100 x 72 / 96 = 75.
    EXPECT_NEAR(4.52778f, managedCanvas->get_scaleFactor(), 1e-5f);
    EXPECT_FLOAT_EQ(75, managedCanvas->get_referencePixelsPerUnit());

    // A screen that does not know its density reports 0. The scaler then uses its fallback of 96,
    // as a factor of 0 would make the whole canvas vanish.
    screen.Set(640, 960, 0);
    scaler->Update();
    EXPECT_NEAR(96.0f / 72.0f, managedCanvas->get_scaleFactor(), 1e-5f);
    scaler->set_physicalUnit(CanvasScaler::Unit::Centimeters);
    scaler->Update();
    EXPECT_NEAR(96.0f / 2.54f, managedCanvas->get_scaleFactor(), 1e-3f);
    // A unit outside the enumeration, as stored data might hold, counts as one per inch, so the
    // factor is the density itself: 96.
    scaler->set_physicalUnit(static_cast<CanvasScaler::Unit>(9));
    scaler->Update();
    EXPECT_NEAR(96.0f, managedCanvas->get_scaleFactor(), 1e-5f);

    // Disabling writes 1 and 100 back; constant pixel size writes its own
    // factor; a world-space canvas takes the dynamic pixels per unit.
    scaler->set_enabled(false);
    // A disabled scaler must not leave its last factor on the canvas, because nothing would update
    // it from then on.
    EXPECT_FLOAT_EQ(1, managedCanvas->get_scaleFactor());
    EXPECT_FLOAT_EQ(100, managedCanvas->get_referencePixelsPerUnit());
    scaler->set_enabled(true);
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->set_scaleFactor(3);
    scaler->Update();
    EXPECT_FLOAT_EQ(3, managedCanvas->get_scaleFactor());
}

TEST_F(UICanvasScalerTest, SettersKeepTheirBoundsAndRefuseValuesThatAreNotFinite)
{
    scaler->set_scaleFactor(0);
    EXPECT_FLOAT_EQ(0.01f, scaler->get_scaleFactor());
    // Each component is kept at least 0.00001 away from zero with its sign preserved: 0 becomes
    // 0.00001 and -0.000001 becomes -0.00001. The screen size is divided by these numbers.
    scaler->set_referenceResolution(Vector2{0, -0.000001f});
    EXPECT_FLOAT_EQ(0.00001f, scaler->get_referenceResolution().x);
    EXPECT_FLOAT_EQ(-0.00001f, scaler->get_referenceResolution().y);
    scaler->set_defaultSpriteDPI(0);
    EXPECT_FLOAT_EQ(1, scaler->get_defaultSpriteDPI());

    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    scaler->set_scaleFactor(nan);
    // One component that is not finite refuses the whole vector; the valid 600 is not taken over
    // either. Finite values out of bounds are moved to the bound instead, as the lines above show.
    scaler->set_referenceResolution(Vector2{nan, 600});
    scaler->set_matchWidthOrHeight(nan);
    EXPECT_FLOAT_EQ(0.01f, scaler->get_scaleFactor());
    EXPECT_FLOAT_EQ(0.00001f, scaler->get_referenceResolution().x);
    EXPECT_FLOAT_EQ(0, scaler->get_matchWidthOrHeight());
    EXPECT_EQ(3, log.CountMessages("is not finite", kLogTypeWarning)) << log.ConsoleText();
    EXPECT_EQ(1, log.CountMessages("CanvasScaler.referenceResolution of 'canvas' is left unchanged: (nan, 600)",
                                   kLogTypeWarning))
        << log.ConsoleText();
}

// Stored settings past the setters' bounds are brought inside them on load:
// a zero reference resolution or sprite DPI would divide the canvas's scale
// by zero.
TEST_F(UICanvasScalerTest, LoadedSettingsKeepTheSettersBounds)
{
    // Fields are written directly to stand in for loaded data, which does not pass through the
    // setters. The load hook has to apply the same bounds afterwards.
    scaler->m_ScaleFactor = 0;
    scaler->m_ReferenceResolution = Vector2{0, 600};
    scaler->m_DefaultSpriteDPI = 0;
    LogCapture log;
    scaler->OnAfterDeserializeImpl();
    EXPECT_FLOAT_EQ(0.01f, scaler->get_scaleFactor());
    EXPECT_FLOAT_EQ(0.00001f, scaler->get_referenceResolution().x);
    EXPECT_FLOAT_EQ(600, scaler->get_referenceResolution().y);
    EXPECT_FLOAT_EQ(1, scaler->get_defaultSpriteDPI());
    const char* reports[] = {"m_ScaleFactor 0 is below 0.01; 0.01 is used",
                             "m_ReferenceResolution (0, 600) is too close to zero; (1e-05, 600) is used",
                             "m_DefaultSpriteDPI 0 is below 1; 1 is used"};
    // Repairs on load are reported as errors, while a refusal in a setter is a warning. Each
    // report names the field, the stored value and the one used instead, and appears once.
    for (const char* r : reports)
        EXPECT_EQ(1, log.CountMessages(r, kLogTypeError)) << log.ConsoleText();

    // Values inside the bounds load as they are, without a word.
    scaler->m_ReferenceResolution = Vector2{800, -600};
    scaler->m_DefaultSpriteDPI = 72;
    LogCapture quiet;
    scaler->OnAfterDeserializeImpl();
    EXPECT_FLOAT_EQ(-600, scaler->get_referenceResolution().y);
    EXPECT_FLOAT_EQ(72, scaler->get_defaultSpriteDPI());
    EXPECT_TRUE(quiet.messages.empty()) << quiet.ConsoleText();

    SettableScreen screen(1600, 1200, 96);
    // The worst stored case: both components are raised to 0.00001, and Expand takes the smaller
    // ratio, 1200 / 0.00001, about 1.2e8. That is huge but well inside the range of a float.
    scaler->m_ReferenceResolution = Vector2{0, 0};
    scaler->OnAfterDeserializeImpl();
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_screenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    scaler->Update();
    EXPECT_TRUE(std::isfinite(managedCanvas->get_scaleFactor()));
}

TEST_F(UICanvasScalerTest, WorldSpaceCanvasesTakeTheDynamicPixelsAndNestedCanvasesAreLeftAlone)
{
    SettableScreen screen(1600, 1200);
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_dynamicPixelsPerUnit(2.5f);
    canvas->SetRenderMode(UI::kRenderModeWorldSpace);
    scaler->Update();
    // The screen would give a factor of 2, so 2.5 shows that a world-space canvas passes over the
    // screen mode. Going back to overlay brings the 2 back at the next update.
    EXPECT_FLOAT_EQ(2.5f, managedCanvas->get_scaleFactor());
    canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    scaler->Update();
    EXPECT_FLOAT_EQ(2, managedCanvas->get_scaleFactor());

    GameObject* nestedObject = MakeRect("nested", 0, 0, 10, 10);
    UI::Canvas* nested = CreateObject<UI::Canvas>();
    nestedObject->AddComponentInternal(nested);
    CanvasScaler* nestedScaler = AddManaged<CanvasScaler>(nestedObject);
    ASSERT_NE(nullptr, nestedScaler);
    nestedScaler->set_scaleFactor(3);
    nestedScaler->Update();
    // A nested canvas shows its root's factor; the nested scaler wrote none.
    EXPECT_FLOAT_EQ(2, ManagedOf(nested)->get_scaleFactor());
    // Reading the nested canvas cannot prove that its scaler stayed idle, because it shows the
    // root's factor in any case. The scaler's record of the factor it last wrote can: it is still
    // at its initial 1 and not 3.
    EXPECT_FLOAT_EQ(1, nestedScaler->m_PrevScaleFactor);
}

// Scripts running frames, so that the layout groups' delayed marks (a
// coroutine of the group) come due.
class UILayoutFramesTest : public UILayoutTest
{
protected:
    void SetUp() override
    {
        UILayoutTest::SetUp();
        m_World.Start(kTestAssembly);
    }
    // Does not call UILayoutTest::TearDown but repeats its steps with Stop in between: the queue
    // is emptied while the scripts still run, and the script world stops before the base fixture
    // is taken down.
    void TearDown() override
    {
        LeaveNothingQueued();
        m_World.Stop();
        UIWorldTest::TearDown();
    }
    // The clock has to advance first, then the time manager picks up the new time, and only then
    // do the scripts run, so that coroutines see a frame 0.05 seconds later. It runs no canvas
    // update; a test that wants the marked layout done calls CanvasUpdate itself.
    void Frame()
    {
        ScriptedClock::now += 0.05;
        m_World.time->Update();
        m_World.scripts.Frame(0.05);
    }
    ScriptFramesWorld m_World;
};

TEST_F(UILayoutFramesTest, AGroupChangedWhileTheLayoutStageRunsIsMarkedOnTheNextFrame)
{
    GameObject* rowObject = MakeGroupObject(200, 40);
    HorizontalLayoutGroup* row = AddManaged<HorizontalLayoutGroup>(rowObject);
    row->set_childForceExpandWidth(false);
    std::vector<ManagedRect*> children = MakeChildren(rowObject, 2);
    CanvasUpdate();
    // The starting point: without expansion and with a spacing of 0, the second child begins where
    // the first one's 50 end.
    ASSERT_FLOAT_EQ(50, PlacedOf(children[1]).left);

    auto* changer = ro2ded::New<SpacingChanger>();
    changer->m_Group = row;
    changer->m_Transform = RectOf(MakeRect("changer", 0, 0, 1, 1));
    // Registers the changer itself as a canvas element, so that its Rebuild is called by the pass
    // and not by a layout group. The result is asserted because without the entry the spacing
    // would never change and the later checks would mean nothing.
    ASSERT_TRUE(DazazEngine::UI::CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(
        ro2ded::Cast<DazazEngine::UI::ICanvasElement>(changer)));
    CanvasUpdate();
    // Stored, but not marked in the pass that was running.
    EXPECT_FLOAT_EQ(10, row->get_spacing());
    // The group saw that a layout pass was running and put its mark off, as adding to the queue
    // while it is being worked through would disturb the pass. So the new spacing is stored, but
    // the second child is still at 50.
    EXPECT_EQ(0, QueuedLayoutCount());
    EXPECT_FLOAT_EQ(50, PlacedOf(children[1]).left);

    Frame();
    // One frame lets the delayed coroutine run, which marks the group. The child moves only with
    // the canvas update that follows: 50 + the new spacing of 10 = 60.
    EXPECT_TRUE(Queued(RectOf(rowObject)));
    CanvasUpdate();
    EXPECT_FLOAT_EQ(60, PlacedOf(children[1]).left);
}

// The player's script update applies a scaler's new setting to its canvas.
TEST_F(UILayoutFramesTest, TheCanvasScalerAppliesItsSettingsEachFrame)
{
    auto* scaler = AddManaged<CanvasScaler>(canvasObject);
    ASSERT_NE(nullptr, scaler);
    scaler->set_scaleFactor(3);
    // The setter stores the factor in the scaler alone. The canvas still has its 1 until a frame
    // calls the scaler's Update, which in the default constant pixel size mode copies the 3 over
    // unchanged.
    EXPECT_FLOAT_EQ(1, ManagedOf(canvas)->get_scaleFactor()) << "a setting is applied by the next update";
    Frame();
    EXPECT_FLOAT_EQ(3, ManagedOf(canvas)->get_scaleFactor());
}
} // namespace ui_layout_tests
