// The UI's per-frame update: the canvas update registry's stages and
// refusals, rect clipping, layout size queries and the layout rebuilder's
// marks and passes, and the property setters' change tests.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/UI/CanvasUpdateRegistry.h"
#include "managed/engine/UI/ClipperRegistry.h"
#include "managed/engine/UI/LayoutInterfaces.h"
#include "managed/engine/UI/LayoutRebuilder.h"
#include "managed/engine/UI/PropertySetter.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/LogCapture.h"

namespace ui_update_and_layout_tests
{
using namespace DazazEngine::UI;
typedef std::vector<std::string> Lines;
using ManagedRect = DazazEngine::RectTransform;

// The one list that all the probes below write to, created on first use. Tests compare it whole,
// so a missing call, an extra one or a changed order each fail. It outlives a single test, which
// is why SetUp clears it.
Lines& Journal()
{
    static Lines lines;
    return lines;
}

// A probe without a label is noted as "?" and so shows up in the journal instead of crashing the
// test.
std::string Text(System::String* s)
{
    return s != nullptr ? s->ToUtf8() : std::string("?");
}

// A queued element that notes each call as "label.what". While rebuilding
// it can fail in one stage or queue other elements.
struct Element : System::Object
{
    System::String* m_Label = nullptr;
    DazazEngine::Transform* m_Transform = nullptr;
    // The stage in which Rebuild raises. The stages are noted as 0 to 4, so -1 matches none of
    // them.
    int32_t m_FailIn = -1;
    // The stage in which the element carries out the queue and unregister actions set below; -1
    // again means never.
    int32_t m_ActIn = -1;
    // Makes both completion calls raise, the layout one and the graphic one, after they have been
    // noted.
    bool m_FailCompletion = false;
    Element* m_QueueForLayout = nullptr;
    Element* m_QueueForGraphic = nullptr;
    Element* m_Unregister = nullptr;

    void Note(const std::string& what) { Journal().push_back(Text(m_Label) + "." + what); }
    // The call is noted first, then the actions run, and the failure comes last. The journal
    // therefore shows the call even when it raises, and an element may act and fail in the same
    // stage.
    void Rebuild(CanvasUpdate stage)
    {
        Note(std::to_string(static_cast<int32_t>(stage)));
        if (static_cast<int32_t>(stage) == m_ActIn)
        {
            if (m_QueueForLayout != nullptr)
                CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(AsElement(m_QueueForLayout));
            // The result of this call goes into the journal as a line of its own, "label.queued"
            // or "label.refused", which places the answer in the order of calls.
            if (m_QueueForGraphic != nullptr)
                Note(CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(AsElement(m_QueueForGraphic))
                         ? "queued"
                         : "refused");
            if (m_Unregister != nullptr)
                CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(AsElement(m_Unregister));
        }
        if (static_cast<int32_t>(stage) == m_FailIn)
            ro2ded::RaiseInvalidOperationException("rebuild failed");
    }
    // May be null. Elements that go through the layout queue together get a transform when a test
    // depends on their order, since its depth decides that.
    DazazEngine::Transform* get_transform() { return m_Transform; }
    void LayoutComplete()
    {
        Note("layoutdone");
        if (m_FailCompletion)
            ro2ded::RaiseInvalidOperationException("completion failed");
    }
    void GraphicUpdateComplete()
    {
        Note("graphicdone");
        if (m_FailCompletion)
            ro2ded::RaiseInvalidOperationException("completion failed");
    }
    // A plain managed object has no native side that could go away, so it is never reported as
    // destroyed.
    bool IsDestroyed() { return false; }
    // The registry's messages name an element by its string form. Returning the label lets a test
    // search the log for it.
    System::String* ToStringImpl() { return m_Label; }

    static ICanvasElement* AsElement(System::Object* o) { return ro2ded::Cast<ICanvasElement>(o); }

    // Registers the class with the runtime and ties the interface slots to the methods above. The
    // registry calls through these slots, so a method without an Override line would not be
    // reached.
    static void DefineClass(ro2ded::ClassBuilder<Element>& c)
    {
        c.Name("UIUpdateAndLayoutTests.dll", "Tests", "Element")
            .Implements<ICanvasElement>()
            .Override(ICanvasElement::RebuildSlot, &Element::Rebuild)
            .Override(ICanvasElement::get_transformSlot, &Element::get_transform)
            .Override(ICanvasElement::LayoutCompleteSlot, &Element::LayoutComplete)
            .Override(ICanvasElement::GraphicUpdateCompleteSlot, &Element::GraphicUpdateComplete)
            .Override(ICanvasElement::IsDestroyedSlot, &Element::IsDestroyed)
            .Override(System::Object::ToStringSlot, &Element::ToStringImpl);
    }
};

// A queued component: destroyed with its game object.
struct ElementBehaviour : DazazEngine::MonoBehaviour
{
    void Rebuild(CanvasUpdate stage) { Journal().push_back("behaviour." + std::to_string(int32_t(stage))); }
    // Hands the component's own transform to the interface slot.
    DazazEngine::Transform* get_transformImpl() { return get_transform(); }
    void LayoutComplete() { Journal().push_back("behaviour.layoutdone"); }
    void GraphicUpdateComplete() { Journal().push_back("behaviour.graphicdone"); }
    // The managed wrapper outlives the native object. Once the game object is deleted the
    // conversion to bool gives false, and the registry sees a destroyed element.
    bool IsDestroyed() { return !DazazEngine::Object::ObjectToBool(this); }

    static void DefineClass(ro2ded::ClassBuilder<ElementBehaviour>& c)
    {
        c.Name("UIUpdateAndLayoutTests.dll", "Tests", "ElementBehaviour")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<ICanvasElement>()
            .Override(ICanvasElement::RebuildSlot, &ElementBehaviour::Rebuild)
            .Override(ICanvasElement::get_transformSlot, &ElementBehaviour::get_transformImpl)
            .Override(ICanvasElement::LayoutCompleteSlot, &ElementBehaviour::LayoutComplete)
            .Override(ICanvasElement::GraphicUpdateCompleteSlot, &ElementBehaviour::GraphicUpdateComplete)
            .Override(ICanvasElement::IsDestroyedSlot, &ElementBehaviour::IsDestroyed);
    }
};

// A clipper that notes its turn and may take another clipper out or fail.
struct Clipper : System::Object
{
    System::String* m_Label = nullptr;
    // A clipper to take out of the registry during this one's turn, which changes the registry
    // while it is being walked.
    Clipper* m_Unregister = nullptr;
    bool m_Fail = false;
    // The turn is noted before anything else. A clipper set to fail raises before it gets to the
    // unregistering.
    void PerformClipping()
    {
        Journal().push_back(Text(m_Label) + ".clip");
        if (m_Fail)
            ro2ded::RaiseInvalidOperationException("clipping failed");
        if (m_Unregister != nullptr)
            ClipperRegistry::Unregister(ro2ded::Cast<IClipper>(m_Unregister));
    }
    static void DefineClass(ro2ded::ClassBuilder<Clipper>& c)
    {
        c.Name("UIUpdateAndLayoutTests.dll", "Tests", "Clipper")
            .Implements<IClipper>()
            .Override(IClipper::PerformClippingSlot, &Clipper::PerformClipping);
    }
};

// A rect mask as the clip-rect search reads it.
struct Mask : System::Object
{
    DazazEngine::Rect m_Rect{};
    // The clip-rect search is handed a list of this type and reads its rect through this method.
    DazazEngine::Rect get_canvasRect() { return m_Rect; }
    static void DefineClass(ro2ded::ClassBuilder<Mask>& c) { c.Name("UIUpdateAndLayoutTests.dll", "Tests", "Mask"); }
};

// A layout element with fixed answers; -1 is no opinion.
struct SizeElement : DazazEngine::MonoBehaviour
{
    // The widths and the minimum height can be set by a test; the preferred and flexible heights
    // always answer -1 through None.
    float m_Min = -1, m_Preferred = -1, m_Flexible = -1, m_MinHeight = -1;
    int32_t m_Priority = 0;
    // The two calculation calls are noted under the object's name, which shows in which order the
    // rebuilder visits the hierarchy.
    void CalculateH() { Journal().push_back(Text(get_name()) + ".calcH"); }
    void CalculateV() { Journal().push_back(Text(get_name()) + ".calcV"); }
    float Min() { return m_Min; }
    float Preferred() { return m_Preferred; }
    float Flexible() { return m_Flexible; }
    float MinHeight() { return m_MinHeight; }
    // The fixed answer for sizes that no test sets.
    float None() { return -1; }
    int32_t Priority() { return m_Priority; }
    static void DefineClass(ro2ded::ClassBuilder<SizeElement>& c)
    {
        c.Name("UIUpdateAndLayoutTests.dll", "Tests", "SizeElement")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<ILayoutElement>()
            .Override(ILayoutElement::CalculateLayoutInputHorizontalSlot, &SizeElement::CalculateH)
            .Override(ILayoutElement::CalculateLayoutInputVerticalSlot, &SizeElement::CalculateV)
            .Override(ILayoutElement::get_minWidthSlot, &SizeElement::Min)
            .Override(ILayoutElement::get_preferredWidthSlot, &SizeElement::Preferred)
            .Override(ILayoutElement::get_flexibleWidthSlot, &SizeElement::Flexible)
            .Override(ILayoutElement::get_minHeightSlot, &SizeElement::MinHeight)
            .Override(ILayoutElement::get_preferredHeightSlot, &SizeElement::None)
            .Override(ILayoutElement::get_flexibleHeightSlot, &SizeElement::None)
            .Override(ILayoutElement::get_layoutPrioritySlot, &SizeElement::Priority);
    }
};

// A group (controls its children) and a fitter (controls its own rect).
struct GroupProbe : DazazEngine::MonoBehaviour
{
    // Notes the moment at which the group would place its children. It moves nothing, so the rects
    // play no part in the outcome.
    void SetH() { Journal().push_back(Text(get_name()) + ".groupH"); }
    void SetV() { Journal().push_back(Text(get_name()) + ".groupV"); }
    // ILayoutController provides the two calls, while ILayoutGroup has no slot bound here and
    // serves as the mark by which the rebuilder finds a layout root.
    static void DefineClass(ro2ded::ClassBuilder<GroupProbe>& c)
    {
        c.Name("UIUpdateAndLayoutTests.dll", "Tests", "GroupProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<ILayoutController>()
            .Implements<ILayoutGroup>()
            .Override(ILayoutController::SetLayoutHorizontalSlot, &GroupProbe::SetH)
            .Override(ILayoutController::SetLayoutVerticalSlot, &GroupProbe::SetV);
    }
};

// A controller marked as acting on its own rect. On an object that also has a group, the rebuilder
// calls this one first, so that the group places its children in a rect whose size is settled.
struct FitterProbe : DazazEngine::MonoBehaviour
{
    void SetH() { Journal().push_back(Text(get_name()) + ".fitH"); }
    void SetV() { Journal().push_back(Text(get_name()) + ".fitV"); }
    static void DefineClass(ro2ded::ClassBuilder<FitterProbe>& c)
    {
        c.Name("UIUpdateAndLayoutTests.dll", "Tests", "FitterProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<ILayoutController>()
            .Implements<ILayoutSelfController>()
            .Override(ILayoutController::SetLayoutHorizontalSlot, &FitterProbe::SetH)
            .Override(ILayoutController::SetLayoutVerticalSlot, &FitterProbe::SetV);
    }
};

// Fixture for the registry, clipping, layout and setter tests. It offers probes that write to the
// journal, rects under a chosen parent, and a look into the layout queue. The registry and the
// journal are shared by all tests, so a test has to take its clippers out again and leave the
// queues empty.
class UIUpdateAndLayoutTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        // Opened once for the whole suite, after the base has set up the runtime.
        ro2ded::OpenAssembly("DazazEngine.UI.dll");
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        Journal().clear();
        // The registry hooks the canvases' will-render event when first used.
        CanvasUpdateRegistry::get_instance();
    }
    void TearDown() override
    {
        // The objects go before the base TearDown ends the world they live in.
        m_Rects.DeleteAll();
        EngineWorldTest::TearDown();
    }

    // A null transform is enough for an element whose place in the layout order does not matter,
    // such as one used for graphics.
    Element* NewElement(const char* label, DazazEngine::Transform* transform = nullptr)
    {
        auto* element = ro2ded::New<Element>();
        element->m_Label = System::String::New(label);
        element->m_Transform = transform;
        return element;
    }
    static ICanvasElement* E(System::Object* o) { return ro2ded::Cast<ICanvasElement>(o); }

    // An active game object with a rect transform under parent.
    ManagedRect* MakeRect(const char* name, ManagedRect* parent = nullptr)
    {
        // The object is made inactive, so the rect transform is already there when it is activated
        // and parented below.
        GameObject* go = m_Rects.Make(name, false, false);
        auto* native = CreateObject<UI::RectTransform>();
        go->AddComponentInternal(native);
        go->Activate();
        if (parent != nullptr)
            native->SetParent(static_cast<Transform*>(GetCachedNativePtr(parent)), false);
        return static_cast<ManagedRect*>(GetScriptingWrapper(native));
    }
    // Goes from the wrapper to the native component and its game object, adds T there by its
    // scripting class, and returns the new wrapper. Callers check the result for null before
    // relying on it.
    template <typename T> static T* Add(DazazEngine::Component* owner)
    {
        GameObject* go = &static_cast<Dazaz::Component*>(GetCachedNativePtr(owner))->GetGameObject();
        return ro2ded::As<T>(static_cast<System::Object*>(
            AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>()))));
    }
    // Reads the registry's queue directly, since a mark that was merged or ignored cannot be told
    // from outside until a pass runs.
    static int32_t QueuedLayoutCount()
    {
        return CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue->get_Count();
    }

    GameObjectFactory m_Rects;
};

TEST_F(UIUpdateAndLayoutTest, OnePassRunsLayoutParentsFirstThenClippingThenGraphics)
{
    // Three levels, so that the child sits two below the parent element and the sort by depth has
    // something to decide.
    DazazEngine::Transform* root = Managed(Make("root"));
    DazazEngine::Transform* mid = Managed(Make("mid", static_cast<Transform*>(GetCachedNativePtr(root))));
    DazazEngine::Transform* leaf = Managed(Make("leaf", static_cast<Transform*>(GetCachedNativePtr(mid))));

    Element* child = NewElement("child", leaf);
    Element* parent = NewElement("parent", root);
    Element* late = NewElement("late", root);
    Element* graphic = NewElement("graphic");
    Element* lateGraphic = NewElement("lateGraphic");
    auto* clipper = ro2ded::New<Clipper>();
    clipper->m_Label = System::String::New("mask");
    // The clipper goes in twice and null once. The journal must still show a single "mask.clip",
    // and null must not raise when the clippers run.
    ClipperRegistry::Register(ro2ded::Cast<IClipper>(clipper));
    ClipperRegistry::Register(ro2ded::Cast<IClipper>(clipper));
    ClipperRegistry::Register(nullptr);

    // The child, queued first and deeper, queues two more while it builds.
    child->m_ActIn = 0;
    child->m_QueueForLayout = late;
    child->m_QueueForGraphic = lateGraphic;
    EXPECT_TRUE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(E(child)));
    // An element that is already queued is not queued again, and the Try form reports that with
    // false; the graphic registration does the same below.
    EXPECT_FALSE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(E(child)));
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(E(parent));
    EXPECT_TRUE(CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(E(graphic)));
    EXPECT_FALSE(CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(E(graphic)));

    // The layout queue is sorted by depth at the start, so the parent runs before the child
    // although it was queued later. "late" joins during stage 0, runs at the end of that same
    // stage, and keeps its place behind the child in stages 1 and 2. Completion calls, clipping
    // and the graphic stages 3 and 4 follow.
    DazazEngine::Canvas::SendWillRenderCanvases();
    // One call is enough after the double registration. It has to come before the second pass,
    // which expects an empty journal and would otherwise show another "mask.clip".
    ClipperRegistry::Unregister(ro2ded::Cast<IClipper>(clipper));

    Lines expected = {"parent.0",
                      "child.0",
                      "child.queued",
                      "late.0",
                      "parent.1",
                      "child.1",
                      "late.1",
                      "parent.2",
                      "child.2",
                      "late.2",
                      "parent.layoutdone",
                      "child.layoutdone",
                      "late.layoutdone",
                      "mask.clip",
                      "graphic.3",
                      "lateGraphic.3",
                      "graphic.4",
                      "lateGraphic.4",
                      "graphic.graphicdone",
                      "lateGraphic.graphicdone"};
    EXPECT_EQ(expected, Journal());
    // Both flags must be down after the pass, or later registrations would be refused.
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingLayout());
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingGraphics());

    // Both queues are empty afterwards.
    Journal().clear();
    DazazEngine::Canvas::SendWillRenderCanvases();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(UIUpdateAndLayoutTest, RefusedRegistrationsFailingRebuildsAndDestroyedElements)
{
    LogCapture log;
    // Depths fix the layout order of the two.
    Transform* top = Make("top");
    Element* failing = NewElement("failing", Managed(top));
    Element* next = NewElement("next", Managed(Make("below", top)));
    Element* graphic = NewElement("graphic");
    Element* refused = NewElement("refusedOne");
    // Fails in the first of three layout stages, so the journal can show whether stages 1 and 2
    // still call it.
    failing->m_FailIn = 0;
    // During the layout stages, taking an element out of the queues is refused.
    next->m_ActIn = 1;
    next->m_Unregister = failing;
    // Stage 3 is a graphic stage. Queueing another graphic element then is refused, where the
    // previous test could still do so from a layout stage.
    graphic->m_ActIn = 3;
    graphic->m_QueueForGraphic = refused;

    // The component sits on an object of its own, so that deleting it leaves the other elements
    // alone.
    GameObject* go = m_Rects.Make("component");
    auto* behaviour = ro2ded::As<ElementBehaviour>(static_cast<System::Object*>(
        AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<ElementBehaviour>()))));
    ASSERT_NE(nullptr, behaviour);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(E(behaviour));
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(E(failing));
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(E(next));
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(E(graphic));
    // Deleted between queueing and the pass, so the queue holds a wrapper whose native object is
    // gone.
    m_Rects.Delete(go);

    DazazEngine::Canvas::SendWillRenderCanvases();

    // The destroyed component is dropped and told, never rebuilt; the
    // failure in one stage leaves the later stages and elements running.
    // The refused take-out still takes the element out of the graphic queue.
    Lines expected = {"behaviour.layoutdone",
                      "failing.0",
                      "next.0",
                      "failing.1",
                      "next.1",
                      "failing.graphicdone",
                      "failing.2",
                      "next.2",
                      "failing.layoutdone",
                      "next.layoutdone",
                      "graphic.3",
                      "graphic.refused",
                      "graphic.4",
                      "graphic.graphicdone"};
    // "failing.graphicdone" in the middle of the layout stages comes from the unregister call in
    // next's stage 1: its layout half is refused, its graphic half goes through and tells the
    // element. Since it stayed in the layout queue, "failing" still gets stage 2 and its layout
    // completion.
    EXPECT_EQ(expected, Journal());
    // One exception in the log: the element raised in stage 0 and ran normally in the two stages
    // after it.
    EXPECT_EQ(1, log.CountMessages("rebuild failed", kLogTypeException));
    // The two refusals are logged as errors that name their element, "refusedOne" for the graphic
    // queue and "failing" for the layout take-out.
    EXPECT_EQ(1, log.CountMessages("refusedOne", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("failing", kLogTypeError));

    // Taking out an element never queued still tells it both stages are over.
    Journal().clear();
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(E(refused));
    EXPECT_EQ((Lines{"refusedOne.layoutdone", "refusedOne.graphicdone"}), Journal());
}

// An exception escaping a completion call or a clipper ends that pass, but
// the queues are idle and empty afterwards and take new work.
TEST_F(UIUpdateAndLayoutTest, AFailingCompletionOrClipperLeavesTheRegistryWorking)
{
    LogCapture log;
    struct Case
    {
        const char* name;
        bool failLayout;
        bool failGraphic;
        bool failClipper;
    };
    // Each case breaks the pass at a different point: after the layout stages, after the graphic
    // stages, or in the clipping between them.
    const Case cases[] = {
        {"layout", true, false, false}, {"graphic", false, true, false}, {"clipper", false, false, true}};
    for (const Case& c : cases)
    {
        Element* layout = NewElement("layout");
        Element* graphic = NewElement("graphic");
        layout->m_FailCompletion = c.failLayout;
        graphic->m_FailCompletion = c.failGraphic;
        auto* clipper = ro2ded::New<Clipper>();
        clipper->m_Label = System::String::New("mask");
        clipper->m_Fail = c.failClipper;
        ClipperRegistry::Register(ro2ded::Cast<IClipper>(clipper));
        CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(E(layout));
        CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(E(graphic));
        // It makes no difference to this test whether the exception reaches the caller; what
        // counts is the state the registry is left in.
        try
        {
            DazazEngine::Canvas::SendWillRenderCanvases();
        }
        catch (const ro2ded::ManagedException&)
        {
        }
        // Taken out before the next pass, where the failing clipper would raise again and add its
        // own line to the journal.
        ClipperRegistry::Unregister(ro2ded::Cast<IClipper>(clipper));
        EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingLayout()) << c.name;
        EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingGraphics()) << c.name;
        // The layout queue is empty even when a layout completion raised, so the same elements are
        // not rebuilt a second time.
        EXPECT_EQ(0, QueuedLayoutCount()) << c.name;

        // The next pass runs whatever is queued now, and nothing refuses.
        Journal().clear();
        // An element that is still queued will complete in the next pass and must not fail there.
        layout->m_FailCompletion = graphic->m_FailCompletion = false;
        Element* fresh = NewElement("fresh");
        // The same element goes into both queues. They are separate, so neither registration
        // stands in the way of the other.
        EXPECT_TRUE(CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(E(fresh))) << c.name;
        EXPECT_TRUE(CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(E(fresh))) << c.name;
        DazazEngine::Canvas::SendWillRenderCanvases();
        // A failure in the layout completion or in a clipper ends the pass before the graphic
        // stages, so "graphic" is still waiting and runs ahead of "fresh". When the graphic
        // completion itself failed, stages 3 and 4 had already run and the queue was emptied, so
        // "fresh" runs alone.
        const bool graphicWaited = c.failLayout || c.failClipper;
        Lines expected = {"fresh.0", "fresh.1", "fresh.2", "fresh.layoutdone"};
        if (graphicWaited)
            expected.insert(expected.end(), {"graphic.3", "fresh.3", "graphic.4", "fresh.4", "graphic.graphicdone",
                                             "fresh.graphicdone"});
        else
            expected.insert(expected.end(), {"fresh.3", "fresh.4", "fresh.graphicdone"});
        EXPECT_EQ(expected, Journal()) << c.name;
        Journal().clear();
    }
    // Checked over all three cases: a rebuilding flag left up would have made a later registration
    // log this message.
    EXPECT_EQ(0, log.CountMessages("Cannot queue", kLogTypeError));

    // Taking out a clipper that is not there, null included, does nothing.
    EXPECT_NO_THROW(ClipperRegistry::Unregister(nullptr));
}

TEST_F(UIUpdateAndLayoutTest, ClipRectanglesAndTheClipperQueue)
{
    using DazazEngine::Rect;
    struct Case
    {
        Rect a, b, expected;
    };
    // The overlap runs from the larger minimum to the smaller maximum. In the first case that is 5
    // to 10 on both axes, giving {5, 5, 5, 5}. Rects that merely touch still count as meeting and
    // keep their seam at x = 10, while rects that lie apart give all zeros.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {10, 0, 5, 10}, {10, 0, 0, 10}}, // touching: zero width at the seam
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}},
        {{-5, -5, 30, 30}, {0, 0, 10, 10}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases)
    {
        Rect r = Clipping::RectIntersect(c.a, c.b);
        EXPECT_FLOAT_EQ(c.expected.m_XMin, r.m_XMin);
        EXPECT_FLOAT_EQ(c.expected.m_YMin, r.m_YMin);
        EXPECT_FLOAT_EQ(c.expected.m_Width, r.m_Width);
        EXPECT_FLOAT_EQ(c.expected.m_Height, r.m_Height);
    }

    auto* masks = ro2ded::New<System::Collections::Generic::List<Mask*>>();
    // Starts as true, so that the false below shows that the search wrote it.
    bool valid = true;
    // Without any mask there is nothing to clip to: the rect is empty and marked as not valid.
    EXPECT_FLOAT_EQ(0.0f, Clipping::FindCullAndClipWorldRect(masks, &valid).m_Width);
    EXPECT_FALSE(valid);
    auto addMask = [&](Rect rect)
    {
        auto* mask = ro2ded::New<Mask>();
        mask->m_Rect = rect;
        masks->Add(mask);
    };
    addMask({0, 0, 100, 50});
    Rect one = Clipping::FindCullAndClipWorldRect(masks, &valid);
    EXPECT_TRUE(valid);
    EXPECT_FLOAT_EQ(100.0f, one.m_Width);
    // This mask spans x 50 to 150 and y 10 to 110. Against 0 to 100 and 0 to 50 that leaves x 50
    // to 100 and y 10 to 50, so the height is 40.
    addMask({50, 10, 100, 100});
    Rect two = Clipping::FindCullAndClipWorldRect(masks, &valid);
    EXPECT_TRUE(valid);
    EXPECT_FLOAT_EQ(50.0f, two.m_XMin);
    EXPECT_FLOAT_EQ(40.0f, two.m_Height);
    addMask({100, 0, 10, 10}); // touches the others' edge: zero width
    // The third mask leaves x 100 to 100. A width of zero is not valid here, although
    // RectIntersect accepts it, and the result is the zero rect, with an x of 0 and not 100.
    EXPECT_FLOAT_EQ(0.0f, Clipping::FindCullAndClipWorldRect(masks, &valid).m_XMin);
    EXPECT_FALSE(valid);

    // A clipper taken out by an earlier one's clipping is not run.
    auto* first = ro2ded::New<Clipper>();
    auto* second = ro2ded::New<Clipper>();
    first->m_Label = System::String::New("first");
    second->m_Label = System::String::New("second");
    // The first clipper removes the second while the registry is going through its list.
    first->m_Unregister = second;
    ClipperRegistry::Register(ro2ded::Cast<IClipper>(first));
    ClipperRegistry::Register(ro2ded::Cast<IClipper>(second));
    // Runs the clippers directly, without a canvas pass, so nothing else writes to the journal.
    ClipperRegistry::get_instance()->Cull();
    // The second is already out, so removing the first leaves the registry as the test found it.
    ClipperRegistry::Unregister(ro2ded::Cast<IClipper>(first));
    EXPECT_EQ((Lines{"first.clip"}), Journal());
}

TEST_F(UIUpdateAndLayoutTest, SizeQueriesSettleByPriorityThenSize)
{
    // What one layout element on the rect replies; -1 stands for no opinion.
    struct Answer
    {
        int32_t priority;
        float min, preferred;
        bool enabled;
    };
    struct Case
    {
        const char* name;
        std::vector<Answer> answers;
        std::function<float(ManagedRect*)> query;
        float expected;
    };
    // The highest priority with an answer that is not negative wins, and the larger size decides
    // between equal priorities. A preferred size is never below the minimum: in "negative answers
    // are ignored" the preferred width settles on 40 from priority 0, since the other says -1, but
    // the minimum of 80 lifts the result to 80.
    const Case cases[] = {
        {"none", {}, &LayoutUtility::GetMinWidth, 0},
        {"disabled higher priority", {{1, 50, -1, false}, {0, 100, -1, true}}, &LayoutUtility::GetMinWidth, 100},
        {"priority beats size", {{1, 50, -1, true}, {0, 100, -1, true}}, &LayoutUtility::GetMinWidth, 50},
        {"larger of equal priority", {{1, 30, -1, true}, {1, 70, -1, true}}, &LayoutUtility::GetMinWidth, 70},
        {"negative answers are ignored", {{1, 80, -1, true}, {0, -1, 40, true}}, &LayoutUtility::GetPreferredWidth, 80},
        {"preferred above min", {{0, 10, 40, true}}, &LayoutUtility::GetPreferredWidth, 40},
        {"axis 2 is the height", {{0, 7, 9, true}}, [](ManagedRect* r) { return LayoutUtility::GetMinSize(r, 2); }, 11},
        {"axis 0 is the width", {{0, 7, 9, true}}, [](ManagedRect* r) { return LayoutUtility::GetMinSize(r, 0); }, 7},
    };
    for (const Case& c : cases)
    {
        // Every case gets a new rect, because the elements added for one case would otherwise vote
        // in the next.
        ManagedRect* rect = MakeRect(c.name);
        for (const Answer& a : c.answers)
        {
            SizeElement* element = Add<SizeElement>(rect);
            ASSERT_NE(nullptr, element);
            element->m_Priority = a.priority;
            element->m_Min = a.min;
            element->m_Preferred = a.preferred;
            // Differs from the widths 7 and 9 of the axis cases, so an answer of 11 can only have
            // come from the height.
            element->m_MinHeight = 11;
            // A disabled element has no vote: in the second case the 50 with the higher priority
            // is passed over and 100 wins.
            element->set_enabled(a.enabled);
        }
        EXPECT_FLOAT_EQ(c.expected, c.query(rect)) << c.name;
    }
    // A marker that is not null and is never followed. It shows that the query resets the source
    // when there is no rect to ask.
    ILayoutElement* source = reinterpret_cast<ILayoutElement*>(1);
    // A null rect gives 0 and not the default of 5, which applies when there is a rect but no
    // answer on it.
    EXPECT_FLOAT_EQ(0.0f, LayoutUtility::GetLayoutProperty(nullptr, nullptr, 5.0f, source));
    EXPECT_EQ(nullptr, source);

    // Reached by name in both forms: the longer one hands back the
    // component that answered; a missing selector raises as managed code
    // does once there is a component to ask.
    ManagedRect* rect = MakeRect("by name");
    SizeElement* element = Add<SizeElement>(rect);
    ASSERT_NE(nullptr, element);
    // Far from the default of 5 passed below, so the result tells which of the two was returned.
    element->m_Min = 70;
    RuntimeClass* utility = ro2ded::ClassOf<LayoutUtility>();
    const ro2ded::MethodInfo* query = ro2ded::FindMethod(utility, "GetLayoutProperty", 3);
    const ro2ded::MethodInfo* queryWithSource = ro2ded::FindMethod(utility, "GetLayoutProperty", 4);
    ASSERT_TRUE(query != nullptr && queryWithSource != nullptr);
    auto* minWidth = LayoutUtility::Selector::FromLambda([](ILayoutElement* e) { return e->get_minWidth(); });
    // The arguments in their order: rect, selector, boxed default, and an empty slot for the
    // source. The invocation writes the answering component back into that last slot.
    Ro2DedObject* args[] = {rect, minWidth, ro2ded::Box(5.0f), nullptr};
    Ro2DedObject* exception = nullptr;
    Ro2DedObject* result = ro2ded::RuntimeInvoke(queryWithSource, nullptr, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_FLOAT_EQ(70.0f, *static_cast<const float*>(ro2ded::ValueData(result)));
    EXPECT_EQ(static_cast<Ro2DedObject*>(element), args[3]);
    args[1] = nullptr;
    // The rect still has its element, so the query gets as far as calling the missing selector.
    // The shorter form takes three arguments and leaves the fourth slot of the array unused.
    EXPECT_EQ(nullptr, ro2ded::RuntimeInvoke(query, nullptr, args, &exception));
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("NullReferenceException", exception->klass->name);
}

TEST_F(UIUpdateAndLayoutTest, MarksQueueTheLayoutRootOnceAndPassesRunInOrder)
{
    // A chain of four: top, group, item, inner. "top" has no layout component, so the search for a
    // root that starts at the item must end at the group.
    ManagedRect* top = MakeRect("top");
    ManagedRect* group = MakeRect("group", top);
    ManagedRect* item = MakeRect("item", group);
    ManagedRect* inner = MakeRect("inner", item);
    GroupProbe* probe = Add<GroupProbe>(group);
    SizeElement* groupSize = Add<SizeElement>(group);
    Add<SizeElement>(item);
    Add<FitterProbe>(inner);
    // The group object now has a group controller and a self controller, which lets the test see
    // which of them is called first.
    Add<FitterProbe>(group);
    ASSERT_NE(nullptr, probe);
    ASSERT_NE(nullptr, groupSize);

    // The item's parent carries the group: the group is the root, queued once.
    auto* pool = LayoutRebuilder::s_Rebuilders;
    // The pool may not exist until a first mark needs it, and counts as empty until then. It is
    // read again after the marks for the same reason.
    int32_t activeBefore = pool != nullptr ? pool->get_countActive() : 0;
    int32_t queuedBefore = QueuedLayoutCount();
    // Two marks from the item and one from the group all lead to the same root. Rebuilders for the
    // same rect count as equal in the queue, so one entry is added.
    LayoutRebuilder::MarkLayoutForRebuild(item);
    LayoutRebuilder::MarkLayoutForRebuild(item);
    LayoutRebuilder::MarkLayoutForRebuild(group);
    pool = LayoutRebuilder::s_Rebuilders;
    ASSERT_NE(nullptr, pool);
    EXPECT_EQ(queuedBefore + 1, QueuedLayoutCount());
    EXPECT_EQ(
        group,
        CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue->get_Item(QueuedLayoutCount() - 1)->get_transform());
    // The refused duplicates went straight back: one rebuilder is out.
    EXPECT_EQ(activeBefore + 1, pool->get_countActive());

    DazazEngine::Canvas::SendWillRenderCanvases();
    // Sizes bottom-up, placement top-down with the self controller first;
    // the control passes stop at the item, which has no controller.
    Lines expected = {"item.calcH", "group.calcH", "group.fitH", "group.groupH",
                      "item.calcV", "group.calcV", "group.fitV", "group.groupV"};
    // The whole horizontal axis is finished before the vertical one starts, since heights may
    // depend on the widths. "inner" has a fitter but is missing from the list, because the control
    // pass does not go below the item.
    EXPECT_EQ(expected, Journal());
    EXPECT_EQ(0, QueuedLayoutCount());
    // The rebuilder goes back to the pool when its layout is complete; a count that stayed higher
    // would mean one lost on every rebuild.
    EXPECT_EQ(activeBefore, pool->get_countActive());

    // A disabled group is no root: a plain rect under it queues nothing, a
    // rect with its own controller queues itself.
    probe->set_enabled(false);
    // The fitter still enabled on the parent is no group, so the item is its own candidate for
    // root. It has a size element but no controller, and a rebuild would have nothing to do.
    LayoutRebuilder::MarkLayoutForRebuild(item);
    EXPECT_EQ(0, QueuedLayoutCount());
    LayoutRebuilder::MarkLayoutForRebuild(inner);
    ASSERT_EQ(1, QueuedLayoutCount());
    EXPECT_EQ(inner, CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue->get_Item(0)->get_transform());
    // A null rect is ignored and adds nothing to the queue.
    LayoutRebuilder::MarkLayoutForRebuild(nullptr);
    Journal().clear();
    DazazEngine::Canvas::SendWillRenderCanvases();
    // The rebuild starts at "inner" itself, and no size lines appear because that rect has a
    // controller but no layout element.
    EXPECT_EQ((Lines{"inner.fitH", "inner.fitV"}), Journal());
}

TEST_F(UIUpdateAndLayoutTest, SettersStoreOnlyRealChanges)
{
    using DazazEngine::Color;
    Color color{1, 0.5f, 0.25f, 1};
    EXPECT_FALSE(PropertySetter::SetColorIfChanged(&color, Color{1, 0.5f, 0.25f, 1}));
    // The colours differ in alpha alone, which is enough to count as a change.
    EXPECT_TRUE(PropertySetter::SetColorIfChanged(&color, Color{1, 0.5f, 0.25f, 0.5f}));
    EXPECT_FLOAT_EQ(0.5f, color.a);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct FloatCase
    {
        float stored, assigned;
        bool changed;
    };
    // NaN is not equal to itself, so a plain comparison would report a change on every assignment
    // of NaN over NaN and dirty the object each time. The setter treats that pair as unchanged,
    // while going to or from NaN is a change.
    for (const FloatCase& c :
         {FloatCase{nan, nan, false}, FloatCase{1, 1, false}, FloatCase{1, nan, true}, FloatCase{nan, 0, true}})
    {
        float value = c.stored;
        EXPECT_EQ(c.changed, PropertySetter::SetValueIfChanged(&value, c.assigned));
        // The value must be NaN exactly when the number that should now be stored is: for {1, NaN}
        // the assigned one, for {NaN, 0} the new 0, and without a change the old one.
        EXPECT_EQ(std::isnan(c.changed ? c.assigned : c.stored), std::isnan(value));
    }
    int32_t mode = 2;
    EXPECT_FALSE(PropertySetter::SetValueIfChanged(&mode, 2));
    EXPECT_TRUE(PropertySetter::SetValueIfChanged(&mode, 3));

    ManagedRect* a = MakeRect("a");
    ManagedRect* b = MakeRect("b");
    ManagedRect* stored = nullptr;
    // Null over null is no change. The type is written out because nullptr gives the compiler
    // nothing to deduce it from.
    EXPECT_FALSE(PropertySetter::SetReferenceIfChanged<ManagedRect>(&stored, nullptr));
    EXPECT_TRUE(PropertySetter::SetReferenceIfChanged(&stored, a));
    EXPECT_FALSE(PropertySetter::SetReferenceIfChanged(&stored, a));
    // References are compared by identity: a second rect made the same way is still a change.
    EXPECT_TRUE(PropertySetter::SetReferenceIfChanged(&stored, b));
    EXPECT_EQ(b, stored);
    // Clearing a reference that was set counts as a change, so the owner learns that the object is
    // gone.
    EXPECT_TRUE(PropertySetter::SetReferenceIfChanged<ManagedRect>(&stored, nullptr));
    EXPECT_EQ(nullptr, stored);
}
} // namespace ui_update_and_layout_tests
