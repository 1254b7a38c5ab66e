// The toolkit's hierarchy helpers on real game objects: the generic child,
// widget and lookup operations, calls by name across a hierarchy,
// activation top-down with its compatibility rule, child creation with
// layers, and destruction while playing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managed/engine/Object.h"
#include "platform/ro2ded/Invoke.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/tests/ToolkitCameraTest.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace ui_tools_hierarchy_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Object;
using DazazEngine::Transform;

// Adds no state of its own; it only gives these tests a suite name over the shared fixture.
class UIToolsHierarchyTest : public ToolkitWorldTest
{
};

TEST_F(UIToolsHierarchyTest, CallInHierarchyVisitsDepthFirstAndSkipsComponentsWithoutTheMethod)
{
    GameObject* root = MakeObject("root");
    GameObject* a = MakeObject("a", root);
    GameObject* a1 = MakeObject("a1", a);
    GameObject* b = MakeObject("b", root);
    GameObject* b1 = MakeObject("b1", b);
    for (GameObject* go : {root, a, a1, b, b1})
    {
        // The behaviour without Ping is added ahead of the widget, so on each object the walk has
        // to pass it to reach the one that answers.
        Add<SilentBehaviour>(go);
        Add<RecordingWidget>(go);
    }
    // MonoBehaviour as the type argument takes in both components, so the one without the method
    // really is a candidate.
    UITools::CallInHierarchy<DazazEngine::MonoBehaviour>(root, Text("Ping"));
    // A parent comes before its children and siblings follow in the order they were attached:
    // root, then a with a1, then b with b1.
    EXPECT_EQ(JoinedLog(), "ping:root,ping:a,ping:a1,ping:b,ping:b1");
}

// A non-public method is called too; an exception from a called method
// reaches the caller as raised and stops the walk; a null object is a null
// reference.
TEST_F(UIToolsHierarchyTest, CallInHierarchyReachesNonPublicMethodsAndStopsAtAnException)
{
    GameObject* root = MakeObject("root");
    GameObject* a = MakeObject("a", root);
    // Gets no widget, so the walk must pass an object without a matching component and leave no
    // entry for it.
    MakeObject("a1", a);
    GameObject* b = MakeObject("b", root);
    for (GameObject* go : {root, a, b})
        Add<RecordingWidget>(go);

    UITools::CallInHierarchy<UIWidget>(root, Text("Hidden"));
    EXPECT_EQ(JoinedLog(), "hidden:root,hidden:a,hidden:b");

    CallLog().clear();
    // Halt raises on "a" only, so root completes normally, a logs and raises, and b is still to
    // come.
    ManagedRaise raised = ManagedRaiseOf([&] { UITools::CallInHierarchy<UIWidget>(root, Text("Halt")); });
    EXPECT_EQ("System.InvalidOperationException", raised.className);
    EXPECT_EQ("halted", raised.message);
    // The absence of b shows that the walk ended at the exception and did not go on to the next
    // sibling.
    EXPECT_EQ(JoinedLog(), "halt:root,halt:a");

    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { UITools::CallInHierarchy<UIWidget>(nullptr, Text("Ping")); }).className);
}

TEST_F(UIToolsHierarchyTest, AddWidgetTakesTheNextFreeDepthAndTheDefaultSize)
{
    GameObject* parent = MakeObject("parent");
    Add<RecordingWidget>(parent)->set_depth(3);
    GameObject* inactive = MakeObject("inactive", parent);
    Add<RecordingWidget>(inactive)->set_depth(7);
    inactive->SetActive(false);

    UIWidget* w = UITools::AddWidget<UIWidget>(parent, UITools::kNextFreeDepth);
    ASSERT_NE(w, nullptr);
    // One above the highest of 3 and 7. The widget on the inactive child counts here, while
    // AddSpriteWidget is expected to leave such a widget out.
    EXPECT_EQ(w->get_depth(), 8);
    EXPECT_EQ(w->get_width(), 100);
    EXPECT_EQ(w->get_height(), 100);
    // The new object is named after the type, UIWidget, less its "UI" prefix.
    EXPECT_EQ(ro2ded::ToUtf8(w->get_gameObject()->get_name()), "Widget");
    EXPECT_EQ(w->get_transform()->TransformGetParent(), parent->get_transform());

    GameObject* empty = MakeObject("empty");
    // With no widget below the parent the count starts at 0.
    EXPECT_EQ(UITools::AddWidget<UIWidget>(empty, UITools::kNextFreeDepth)->get_depth(), 0);
    // An explicit depth is taken as it is: the next free one here would have been 1, after the
    // widget added just above.
    EXPECT_EQ(UITools::AddWidget<UIWidget>(empty, 42)->get_depth(), 42);
}

TEST_F(UIToolsHierarchyTest, AddWidgetOfAClassTheEngineRefusesGivesNullAfterTheLoggedError)
{
    // An abstract class cannot be added: the engine logs and adds nothing,
    // and the widget's size is not set on nothing.
    GameObject* parent = MakeObject("parent");
    // Capturing starts before the call, so the engine's error is in the list when it is checked.
    LogCapture log;
    AbstractWidget* refused = nullptr;
    EXPECT_NO_THROW(refused = UITools::AddWidget<AbstractWidget>(parent, UITools::kNextFreeDepth));
    // A refused class comes back as a plain null, so code that calls AddWidget has to check the
    // result before using it.
    EXPECT_EQ(refused, nullptr);
    EXPECT_FALSE(log.messages.empty());
}

TEST_F(UIToolsHierarchyTest, FindInParentsWalksUpToTheGrandparent)
{
    GameObject* top = MakeObject("top");
    GameObject* mid = MakeObject("mid", top);
    GameObject* leaf = MakeObject("leaf", mid);
    // The only panel so far sits two levels above the leaf, and its class derives from UIPanel, so
    // the lookups must accept a subclass.
    RecordingPanel* panel = Add<RecordingPanel>(top);
    EXPECT_EQ(UITools::FindInParents<UIPanel>(leaf), panel);
    EXPECT_EQ(UITools::FindInParents<UIPanel>(leaf->get_transform()), panel);
    EXPECT_EQ(UITools::FindInParents<UIWidget>(leaf), nullptr);
    // The cast selects the GameObject overload; a bare nullptr would fit the Transform overload
    // equally well and not compile.
    EXPECT_EQ(UITools::FindInParents<UIPanel>(static_cast<GameObject*>(nullptr)), nullptr);

    UIPanel* own = UITools::AddMissingComponent<UIPanel>(mid);
    EXPECT_EQ(UITools::AddMissingComponent<UIPanel>(mid), own);
    // The nearest match wins: mid now has its own panel, which hides the one on top.
    EXPECT_EQ(UITools::FindInParents<UIPanel>(leaf), own);

    System::ArrayOf<UIPanel*>* all = UITools::FindActive<UIPanel>();
    ASSERT_NE(all, nullptr);
    // One panel on top and one on mid. A second AddMissingComponent that added again would make it
    // three, and so would a panel left over from an earlier test.
    EXPECT_EQ(all->get_Length(), 2);
}

TEST_F(UIToolsHierarchyTest, AddChildWithoutParentMakesARootNamedAfterTheType)
{
    // The prefix is cut from the start of the full name, namespace included, so
    // "UIToolkitTests.RecordingPanel" loses its first two letters and the class name stays whole.
    RecordingPanel* panel = UITools::AddChild<RecordingPanel>(nullptr);
    // Asks the engine whether the object is alive; a pointer to a destroyed object can still be
    // non-null.
    ASSERT_TRUE(Object::ObjectToBool(panel));
    EXPECT_EQ(panel->get_transform()->TransformGetParent(), nullptr);
    // The full name loses the toolkit prefix "UI".
    EXPECT_EQ(ro2ded::ToUtf8(panel->get_gameObject()->get_name()), "ToolkitTests.RecordingPanel");
    EXPECT_EQ(panel->get_gameObject()->get_layer(), 0);
}

// Named widgets share one top panel: a name gives the same widget while it
// lives and a new one after it was destroyed; the callback sees each new one.
TEST_F(UIToolsHierarchyTest, NamedWidgetsAreKeptWhileTheyLiveOnOneSharedTopPanel)
{
    // These statics outlive a test, so they are cleared to make the first request below create the
    // shared panel.
    UITools::drawPanel = nullptr;
    UITools::drawObject = nullptr;
    // Static storage lets the lambda use the list without a capture. The list is emptied because
    // its contents survive when the test is repeated in one process.
    static std::vector<DazazEngine::Component*> shown;
    shown.clear();
    UIToolsInitCallback* show = UIToolsInitCallback::FromLambda([](DazazEngine::Component* c) { shown.push_back(c); });

    UIWidget* banner = UITools::GetOrCreateNamedWidget<UIWidget>(Text("banner"), show);
    ASSERT_TRUE(Object::ObjectToBool(banner));
    EXPECT_EQ(ro2ded::ToUtf8(banner->get_gameObject()->get_name()), "banner");
    UIPanel* top = UITools::drawPanel;
    ASSERT_TRUE(Object::ObjectToBool(top));
    EXPECT_EQ(top->get_depth(), 100000);
    EXPECT_EQ(UITools::drawObject, top->get_gameObject());
    EXPECT_EQ(ro2ded::ToUtf8(top->get_gameObject()->get_name()), uitoolkit::kSharedTopPanelName);
    EXPECT_EQ(banner->get_transform()->TransformGetParent(), top->get_transform());

    // The same name while the widget lives: the same pointer comes back and the callback is not
    // called again.
    EXPECT_EQ(UITools::GetOrCreateNamedWidget<UIWidget>(Text("banner"), show), banner);
    UIWidget* ticker = UITools::GetOrCreateNamedWidget<UIWidget>(Text("ticker"), nullptr);
    EXPECT_NE(ticker, banner);
    EXPECT_EQ(ticker->get_transform()->TransformGetParent(), top->get_transform());
    // Both widgets hang under the shared panel, so the second takes the next depth above the
    // first.
    EXPECT_EQ(ticker->get_depth(), banner->get_depth() + 1);
    // One entry only: the repeated request for banner reported nothing, and ticker was made
    // without a callback.
    EXPECT_EQ(shown, (std::vector<DazazEngine::Component*>{banner}));

    // Destroyed at once, so the next request meets a dead widget under the name and has to build
    // another one.
    Object::ObjectDestroyImmediate(banner->get_gameObject());
    UIWidget* again = UITools::GetOrCreateNamedWidget<UIWidget>(Text("banner"), show);
    ASSERT_TRUE(Object::ObjectToBool(again));
    EXPECT_NE(again, banner);
    EXPECT_EQ(UITools::drawPanel, top);
    // The first banner and its replacement.
    EXPECT_EQ(shown.size(), 2u);
    // A live widget of another class under the name is a cast error.
    EXPECT_EQ("System.InvalidCastException",
              ManagedRaiseOf([] { UITools::GetOrCreateNamedWidget<UISprite>(Text("ticker"), nullptr); }).className);
    // Cleared again, so no later test finds a pointer to a panel that the teardown destroys.
    UITools::drawPanel = nullptr;
    UITools::drawObject = nullptr;
}

TEST_F(UIToolsHierarchyTest, ComponentUtilAddsTheComponentOnlyWhenMissing)
{
    GameObject* go = MakeObject("holder");
    RecordingWidget* widget = Add<RecordingWidget>(go);
    // Starts from a component but works on its game object: the panel lands beside the widget, and
    // asking again returns that same panel.
    UIPanel* panel = ComponentUtil::GetOrAddComponent<UIPanel>(widget);
    ASSERT_TRUE(Object::ObjectToBool(panel));
    EXPECT_EQ(panel->get_gameObject(), go);
    EXPECT_EQ(ComponentUtil::GetOrAddComponent<UIPanel>(widget), panel);
    // The RecordingWidget satisfies a request for its base class; otherwise a plain UIWidget would
    // be added beside it.
    EXPECT_EQ(ComponentUtil::GetOrAddComponent<UIWidget>(panel), widget);
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([] { ComponentUtil::GetOrAddComponent<UIPanel>(nullptr); }).className);
}

TEST_F(UIToolsHierarchyTest, SetActiveDescendsOnlyThroughLevelsWhoseChildrenAreAllInactive)
{
    GameObject* root = MakeObject("root");
    GameObject* a = MakeObject("a", root);
    GameObject* a1 = MakeObject("a1", a);
    GameObject* b = MakeObject("b", root);
    GameObject* b1 = MakeObject("b1", b);
    GameObject* b2 = MakeObject("b2", b);
    // b2 is left out and keeps its own flag set, which is what ends the descent at b.
    for (GameObject* go : {root, a, a1, b, b1})
        go->SetActive(false);
    // From root the children a and b are both off, so both are switched on. Below a the only child
    // a1 is off and is switched on too. Below b the active b2 ends the descent, so b1 stays off.
    UITools::SetActive(root, true);
    EXPECT_TRUE(root->get_activeSelf());
    EXPECT_TRUE(a->get_activeSelf());
    EXPECT_TRUE(a1->get_activeSelf());
    EXPECT_TRUE(b->get_activeSelf());
    // b2 was individually active, so b's level is left to inheritance.
    EXPECT_FALSE(b1->get_activeSelf());
    EXPECT_TRUE(b2->get_activeSelf());

    // Deactivation clears only the object's own flag; a later activation
    // finds the active children and does not descend.
    UITools::SetActive(root, false);
    EXPECT_FALSE(root->get_activeSelf());
    EXPECT_TRUE(a->get_activeSelf());
    // Switched off by hand to reveal a descent: the call below finds a and b active under root, so
    // it must not get as far as a1.
    a1->SetActive(false);
    UITools::SetActive(root, true);
    EXPECT_FALSE(a1->get_activeSelf());

    // Without compatibility only the object itself changes.
    root->SetActive(false);
    a->SetActive(false);
    b->SetActive(false);
    // The last argument turns the compatibility rule off. With the rule on, the same state would
    // switch on a and b, since both are inactive.
    UITools::SetActiveCompatible(root, true, false);
    EXPECT_TRUE(root->get_activeSelf());
    EXPECT_FALSE(a->get_activeSelf());
}

TEST_F(UIToolsHierarchyTest, ChildrenAndOwnFlags)
{
    GameObject* root = MakeObject("root");
    GameObject* a = MakeObject("a", root);
    GameObject* a1 = MakeObject("a1", a);
    GameObject* b = MakeObject("b", root);
    for (GameObject* go : {a, a1, b})
        go->SetActive(false);
    // Each direct child is switched on alone, never its own children.
    UITools::SetChildrenActive(root, true);
    EXPECT_TRUE(a->get_activeSelf());
    EXPECT_TRUE(b->get_activeSelf());
    EXPECT_FALSE(a1->get_activeSelf());
    UITools::SetChildrenActive(root, false);
    EXPECT_FALSE(a->get_activeSelf());
    EXPECT_TRUE(root->get_activeSelf());
    // Its parent a is inactive at this point, so the check is about the object's own flag, not
    // about whether it is active in the scene.
    UITools::SetSelfActive(a1, true);
    EXPECT_TRUE(a1->get_activeSelf());
    // Takes a component and switches off the game object it belongs to.
    UITools::DeactivateObject(a1->get_transform());
    EXPECT_FALSE(a1->get_activeSelf());
    // A missing object is ignored by SetActive and a null reference for the
    // others.
    UITools::SetActive(nullptr, true);
    EXPECT_THROW(UITools::SetSelfActive(nullptr, true), ro2ded::ManagedException);
    EXPECT_THROW(UITools::DestroyChildren(nullptr), ro2ded::ManagedException);
}

TEST_F(UIToolsHierarchyTest, SetActiveAsksEveryWidgetBelowForItsPanelParentFirst)
{
    GameObject* root = MakeObject("root");
    GameObject* child = MakeObject("child", root);
    // The child between the two widgets carries none, so the search has to pass through an object
    // without one.
    GameObject* grandchild = MakeObject("grandchild", child);
    Add<RecordingWidget>(root);
    Add<RecordingWidget>(grandchild);
    UITools::SetActive(root, true);
    // The exact match also requires that adding the two widgets did not log such a call.
    EXPECT_EQ(JoinedLog(), "panel:root,panel:grandchild");
}

TEST_F(UIToolsHierarchyTest, LivenessDescendantsAndTopmost)
{
    GameObject* top = MakeObject("top");
    GameObject* leaf = MakeObject("leaf", top);
    RecordingWidget* w = Add<RecordingWidget>(leaf);
    EXPECT_TRUE(UITools::GetActiveBehaviour(w));
    w->set_enabled(false);
    EXPECT_FALSE(UITools::GetActiveBehaviour(w));
    w->set_enabled(true);
    // The leaf's own flag stays set here; it counts as inactive because an ancestor is.
    top->SetActive(false);
    EXPECT_FALSE(UITools::GetActiveBehaviour(w));
    EXPECT_FALSE(UITools::GetActive(leaf));
    top->SetActive(true);
    // The pointer w is not null afterwards, so the last check depends on a destroyed component
    // being recognised as dead.
    Object::DestroyImmediate(w, false);
    EXPECT_FALSE(UITools::GetActiveBehaviour(w));

    // The first argument is the ancestor and the second the candidate. A transform counts as its
    // own descendant, and a null candidate gives false.
    EXPECT_TRUE(UITools::IsDescendant(top->get_transform(), top->get_transform()));
    EXPECT_TRUE(UITools::IsDescendant(top->get_transform(), leaf->get_transform()));
    EXPECT_FALSE(UITools::IsDescendant(leaf->get_transform(), top->get_transform()));
    EXPECT_FALSE(UITools::IsDescendant(top->get_transform(), nullptr));
    EXPECT_EQ(UITools::GetTopmostObject(leaf), top);
    // An object without a parent is its own topmost object.
    EXPECT_EQ(UITools::GetTopmostObject(top), top);
}

TEST_F(UIToolsHierarchyTest, CreateChildLayers)
{
    GameObject* parent = MakeObject("parent");
    parent->set_layer(5);
    const struct
    {
        int32_t layer;
        // Minus one takes the parent's layer, here 5. Layers 0 to 31 are used as given, and a
        // value outside that range leaves the child on layer 0, with 32 as the first one past the
        // end.
        int32_t expected;
    } kCases[] = {{40, 0}, {-1, 5}, {0, 0}, {12, 12}, {-2, 0}, {32, 0}};
    for (const auto& c : kCases)
    {
        GameObject* child = UITools::CreateChildOnLayer(parent, c.layer);
        EXPECT_EQ(child->get_transform()->TransformGetParent(), parent->get_transform()) << c.layer;
        EXPECT_EQ(child->get_layer(), c.expected) << c.layer;
    }
    // Without a parent the requested layer is not applied either: 5 is asked for and the object
    // stays on 0.
    GameObject* orphan = UITools::CreateChildOnLayer(nullptr, 5);
    EXPECT_EQ(orphan->get_transform()->TransformGetParent(), nullptr);
    EXPECT_EQ(orphan->get_layer(), 0);
}

TEST_F(UIToolsHierarchyTest, InstantiateChildResetsTheClonesLocalTransform)
{
    GameObject* parent = MakeObject("parent");
    GameObject* prefab = MakeObject("prefab");
    // The prefab gets a position and a scale other than the defaults, so a clone that kept either
    // would fail the checks below.
    prefab->get_transform()->TransformSetLocalPosition(DazazEngine::Vector3{4.0f, 5.0f, 6.0f});
    prefab->get_transform()->TransformSetLocalScale(DazazEngine::Vector3{2.0f, 2.0f, 2.0f});
    GameObject* clone = UITools::InstantiateChild(parent, prefab);
    ASSERT_TRUE(Object::ObjectToBool(clone));
    EXPECT_EQ(clone->get_transform()->TransformGetParent(), parent->get_transform());
    const DazazEngine::Vector3 p = clone->get_transform()->TransformGetLocalPosition();
    const DazazEngine::Vector3 s = clone->get_transform()->TransformGetLocalScale();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(s.x, 1.0f);
}

TEST_F(UIToolsHierarchyTest, DestroyChildrenWhilePlayingEmptiesTheChildListAtOnce)
{
    GameObject* parent = MakeObject("parent");
    for (const char* name : {"c1", "c2", "c3"})
        MakeObject(name, parent);
    UITools::DestroyChildren(parent->get_transform());
    // No frame passes between the call and this check, so the children must have left the parent's
    // list within the call itself.
    EXPECT_EQ(parent->get_transform()->get_childCount(), 0);

    // A transform destroys its whole game object.
    GameObject* victim = MakeObject("victim", parent);
    UITools::DestroyObject(victim->get_transform());
    EXPECT_EQ(parent->get_transform()->get_childCount(), 0);
    // A null is ignored here, whereas DestroyChildren raises on one.
    UITools::DestroyObject(nullptr);
}

} // namespace ui_tools_hierarchy_tests

// Runs inside SetActive(false) on its own object, when the engine will not let the children leave.
// It logs first, so the entry is there however DestroyChildren ends. The definition stands in the
// global namespace because a member can only be defined in a namespace that encloses its class,
// which the test namespace does not.
void uitoolkit_test_support::ChildClearer::OnDisable()
{
    CallLog().push_back("clear:" + NameOf(this));
    UITools::DestroyChildren(get_transform());
}

namespace ui_tools_hierarchy_tests
{
// While its object is being deactivated the engine keeps the children where
// they are: the call stops at once with an error instead of retrying child 0.
TEST_F(UIToolsHierarchyTest, DestroyChildrenDuringDeactivationStopsWithAnError)
{
    GameObject* parent = MakeObject("parent");
    Add<uitoolkit_test_support::ChildClearer>(parent);
    for (const char* name : {"c1", "c2", "c3"})
        MakeObject(name, parent);
    // Starts after the hierarchy is built, so the counts below cover the deactivation alone.
    LogCapture log;
    // Calls ChildClearer::OnDisable before it returns, so the log and the messages can be read
    // straight away.
    parent->SetActive(false);
    EXPECT_EQ(JoinedLog(), "clear:parent");
    // Exactly one engine error: the first child was tried once. A loop that only waited for the
    // child count to reach zero would repeat this message without end.
    EXPECT_EQ(log.CountMessages("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                                kLogTypeError),
              1);
    // The helper's own error names the parent and how many children remain; all three do, as not
    // even the first could be detached.
    bool reported = false;
    for (const LogCapture::Message& m : log.messages)
        reported = reported || m.text.find("UITools.DestroyChildren: the children of 'parent' cannot leave it now (3 "
                                           "remain)") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(parent->get_transform()->get_childCount(), 3);

    // Once the object is inactive the children go as usual.
    UITools::DestroyChildren(parent->get_transform());
    EXPECT_EQ(parent->get_transform()->get_childCount(), 0);
}

TEST_F(UIToolsHierarchyTest, LayerSettersIncludeOrSkipTheStartingObject)
{
    GameObject* root = MakeObject("root");
    GameObject* child = MakeObject("child", root);
    GameObject* grandchild = MakeObject("grandchild", child);
    // The walk begins at the children: root keeps its initial layer 0 while both levels below get
    // 3.
    UITools::SetLayerOfDescendants(root->get_transform(), 3);
    EXPECT_EQ(root->get_layer(), 0);
    EXPECT_EQ(child->get_layer(), 3);
    EXPECT_EQ(grandchild->get_layer(), 3);
    // Includes the object it is given and replaces the 3 set above on the levels below it.
    UITools::SetLayerRecursive(root, 4);
    EXPECT_EQ(root->get_layer(), 4);
    EXPECT_EQ(grandchild->get_layer(), 4);
}

TEST_F(UIToolsHierarchyTest, BroadcastToAllReachesActiveObjects)
{
    GameObject* one = MakeObject("one");
    GameObject* two = MakeObject("two");
    GameObject* hidden = MakeObject("hidden");
    for (GameObject* go : {one, two, hidden})
        Add<MessageProbe>(go);
    hidden->SetActive(false);
    UITools::BroadcastToAll(Text("Hello"));
    // Only the number is compared, so the test does not depend on the order in which separate root
    // objects are reached.
    EXPECT_EQ(CallLog().size(), 2u);
    // No receiver is required.
    LogCapture log;
    // No component here has a method of this name, and the empty log shows that this is not
    // reported as an error.
    UITools::BroadcastToAll(Text("NobodyListens"));
    EXPECT_TRUE(log.messages.empty());
}

// The roots' broadcast with an argument reaches every object below each
// live root, none elsewhere; a missing argument is refused with an error and
// nothing is sent.
TEST_F(UIToolsHierarchyTest, TheRootsBroadcastWithAnArgumentReachesWhatIsBelowThem)
{
    GameObject* first = MakeObject("first");
    GameObject* second = MakeObject("second");
    GameObject* leaf = MakeObject("leaf", first);
    GameObject* outside = MakeObject("outside");
    // Only first and second become roots; leaf is covered through first, and outside has no root
    // above it.
    Add<UIRoot>(first);
    Add<UIRoot>(second);
    for (GameObject* go : {first, second, leaf, outside})
        Add<MessageProbe>(go);
    // Looked up by name and parameter count, so the overload that takes a message name and an
    // argument is the one found.
    const ro2ded::MethodInfo* broadcast = ro2ded::FindMethod(ro2ded::ClassOf<UIRoot>(), "Broadcast", 2);
    ASSERT_NE(nullptr, broadcast);
    const auto send = [&](System::Object* argument)
    {
        Ro2DedObject* args[2] = {Text("Greet"), argument};
        // An exception raised by the invoked method comes back through this pointer instead of
        // being thrown, so it has to be checked after the call.
        Ro2DedObject* raised = nullptr;
        ro2ded::RuntimeInvoke(broadcast, nullptr, args, &raised);
        EXPECT_EQ(nullptr, raised);
    };
    CallLog().clear();
    // The argument travels as an object, so the number is boxed; Greet receives it as the plain
    // integer 7.
    send(ro2ded::Box(int32_t{7}));
    EXPECT_EQ((std::vector<std::string>{"greet:first:7", "greet:leaf:7", "greet:second:7"}), CallLog());
    CallLog().clear();
    LogCapture log;
    // The check inside send holds here as well: a null argument is reported in the log and not
    // raised.
    send(nullptr);
    EXPECT_TRUE(CallLog().empty());
    EXPECT_EQ(1, log.CountMessages(uitoolkit::kBroadcastNullArgumentText, kLogTypeError));
}

TEST_F(UIToolsHierarchyTest, AddSpriteWidgetWithAndWithoutAtlas)
{
    GameObject* parent = MakeObject("parent");
    // No atlas is needed: the sprite name is kept as given and the type stays 0.
    UISprite* plain = UITools::AddSpriteWidget(parent, nullptr, Text("button"), 4);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->get_type(), 0);
    EXPECT_EQ(plain->get_atlas(), nullptr);
    EXPECT_EQ(ro2ded::ToUtf8(plain->get_spriteName()), "button");
    EXPECT_EQ(plain->get_depth(), 4);

    UIAtlas* atlas = Add<UIAtlas>(MakeObject("atlas"));
    UISpriteData* framed = ro2ded::New<UISpriteData>();
    framed->name = Text("frame");
    // A border on one side is enough for the sprite to count as bordered, which is what turns the
    // type from 0 to 1.
    framed->borderTop = 2;
    atlas->get_spriteRecords()->Add(framed);
    UISprite* sliced = UITools::AddSpriteWidget(parent, atlas, Text("frame"), UITools::kNextFreeDepth);
    EXPECT_EQ(sliced->get_type(), 1);
    EXPECT_EQ(sliced->get_atlas(), atlas);
    // One above the plain sprite's depth of 4.
    EXPECT_EQ(sliced->get_depth(), 5);

    // A widget on an inactive child does not raise the next sprite's depth.
    GameObject* hidden = MakeObject("hidden", parent);
    Add<RecordingWidget>(hidden)->set_depth(40);
    hidden->SetActive(false);
    // One above the active sprite at 5; had the hidden widget at 40 counted, the result would be
    // 41.
    EXPECT_EQ(UITools::AddSpriteWidget(parent, nullptr, Text("top"), UITools::kNextFreeDepth)->get_depth(), 6);
}
// With an event camera that draws orthographically, the shared top panel is
// a child of that camera's object.
class NamedWidgetCameraTest : public ToolkitCameraTest
{
};

TEST_F(NamedWidgetCameraTest, TheSharedTopPanelGoesUnderTheOrthographicEventCamera)
{
    UITools::drawPanel = nullptr;
    UITools::drawObject = nullptr;
    // Listed as enabling does; the perspective one, which draws only its
    // own layer, is passed over.
    UICamera::List()->Clear();
    GameObject* eye = MakeObject("eye");
    DazazEngine::Camera* perspective = Add<DazazEngine::Camera>(eye);
    perspective->set_orthographic(false);
    // The mask holds the single bit of layer 4, the layer its object is put on below.
    perspective->set_cullingMask(1 << 4);
    eye->set_layer(4);
    // The perspective camera is handled first, so choosing the other one cannot be a matter of
    // taking the first entry.
    for (GameObject* go : {eye, m_Camera->get_gameObject()})
    {
        UICamera* events = Add<UICamera>(go);
        // OnEnable is called by hand only when adding the component has not listed it yet, so no
        // camera is listed twice.
        if (UICamera::List()->IndexOf(events) < 0)
            events->OnEnable();
    }
    UIWidget* w = UITools::GetOrCreateNamedWidget<UIWidget>(Text("hint"), nullptr);
    ASSERT_TRUE(Object::ObjectToBool(w));
    UIPanel* top = UITools::drawPanel;
    ASSERT_TRUE(Object::ObjectToBool(top));
    EXPECT_EQ(top->get_transform()->TransformGetParent(), m_Camera->get_transform());
    EXPECT_EQ(top->get_depth(), 100000);
    UITools::drawPanel = nullptr;
    UITools::drawObject = nullptr;
    // The list is static and outlives the test, so it must not keep cameras that the teardown
    // destroys.
    UICamera::List()->Clear();
}
} // namespace ui_tools_hierarchy_tests
