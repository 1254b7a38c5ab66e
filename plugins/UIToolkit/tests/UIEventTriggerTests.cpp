// Event triggers and forwarding: which notifications need an enabled
// collider, the guard against nested notifications, and forwarding with
// the notification's argument.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managed/engine/Physics.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIEventTrigger.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace ui_event_trigger_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector2;

// Lets a probe click the second trigger from inside the first one's list. It points into the
// test's world, so TearDown resets it.
UIEventTrigger* gSecond = nullptr;

struct TriggerProbe : DazazEngine::MonoBehaviour
{
    void Note() { CallLog().push_back("note:" + NameOf(this)); }
    void ClickSecond()
    {
        CallLog().push_back("click first");
        gSecond->OnClick();
    }
    // The delta is cut to a whole number, so a drag of 7.0 is logged as "drag 7".
    void OnDrag(Vector2 delta) { CallLog().push_back("drag " + std::to_string(int(delta.x))); }
    void OnSubmit() { CallLog().push_back("submit:" + NameOf(this)); }
    // Delegates and notifications find these methods by name, so the strings have to match the
    // names the tests and the forwarder use.
    static void DefineClass(ro2ded::ClassBuilder<TriggerProbe>& c)
    {
        c.Name("UIEventTriggerTests.dll", "UIToolkitTests", "TriggerProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Note", &TriggerProbe::Note)
            .Method("ClickSecond", &TriggerProbe::ClickSecond)
            .Method("OnDrag", &TriggerProbe::OnDrag)
            .Method("OnSubmit", &TriggerProbe::OnSubmit);
    }
};

class EventTriggerTest : public ToolkitWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        ToolkitWorldTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("UIEventTriggerTests.dll", [] { ro2ded::DefineClasses<TriggerProbe>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIEventTriggerTests.dll"));
    }
    void TearDown() override
    {
        // A trigger runs its lists only while this static is null. A value left behind by a failed
        // test would silence the triggers of the next one.
        UIEventTrigger::current = nullptr;
        gSecond = nullptr;
        ToolkitWorldTest::TearDown();
    }
    static void AddNote(EventDelegate::List* list, TriggerProbe* probe, const char* method = "Note")
    {
        list->Add(ro2ded::New<EventDelegate>(probe, Text(method)));
    }
};

TEST_F(EventTriggerTest, ADisabledColliderStillRunsDragListsButNoClick)
{
    GameObject* go = MakeObject("trigger");
    DazazEngine::BoxCollider* box = Add<DazazEngine::BoxCollider>(go);
    UIEventTrigger* t = Add<UIEventTrigger>(go);
    TriggerProbe* probe = Add<TriggerProbe>(go);
    for (EventDelegate::List* l : {t->onClick, t->onDragStart, t->onDrag, t->onHoverOver})
        AddNote(l, probe);
    // The collider stays on the object but is disabled: click and hover now do nothing, while the
    // drag notifications do not ask for it.
    box->set_enabled(false);
    t->OnClick();
    t->OnHover(true);
    EXPECT_TRUE(CallLog().empty());
    t->OnDragStart();
    t->OnDrag(Vector2{3.0f, 0.0f});
    // One note each from the drag start and drag lists. The probe's own OnDrag does not run,
    // because the trigger is called directly and no message is sent to the object.
    EXPECT_EQ(2u, CallLog().size());
    // Without any collider hovering never runs.
    UIEventTrigger* bare = Add<UIEventTrigger>(MakeObject("bare"));
    AddNote(bare->onHoverOver, probe);
    bare->OnHover(true);
    EXPECT_EQ(2u, CallLog().size());
}

TEST_F(EventTriggerTest, AClickFromInsideAListDoesNotReachASecondTrigger)
{
    GameObject* a = MakeObject("first");
    GameObject* b = MakeObject("second");
    Add<DazazEngine::BoxCollider>(a);
    Add<DazazEngine::BoxCollider>(b);
    UIEventTrigger* first = Add<UIEventTrigger>(a);
    gSecond = Add<UIEventTrigger>(b);
    AddNote(first->onClick, Add<TriggerProbe>(a), "ClickSecond");
    AddNote(gSecond->onClick, Add<TriggerProbe>(b));
    // The first trigger is the current one while its list runs, so the nested click on the second
    // returns without running anything and only "click first" is logged.
    first->OnClick();
    EXPECT_EQ((std::vector<std::string>{"click first"}), CallLog());
    EXPECT_EQ(nullptr, UIEventTrigger::current);
    // The guard was released when the first click finished, so the same call from outside now runs
    // the second trigger's list.
    gSecond->OnClick();
    EXPECT_EQ(2u, CallLog().size());
}

TEST_F(EventTriggerTest, ForwardingSendsTheDragDeltaOnlyWithATargetAndItsFlag)
{
    GameObject* target = MakeObject("target");
    Add<TriggerProbe>(target);
    UIForwardEvents* f = Add<UIForwardEvents>(MakeObject("forwarder"));
    // Tried in turn with neither flag nor target, with the flag alone, and with both. Only the
    // last reaches the probe, and it carries the delta along.
    f->OnDrag(Vector2{7.0f, 0.0f});
    f->forwardDrag = true;
    f->OnDrag(Vector2{7.0f, 0.0f});
    EXPECT_TRUE(CallLog().empty());
    f->target = target;
    f->OnDrag(Vector2{7.0f, 0.0f});
    f->forwardClick = true;
    f->OnClick(); // no receiver: nothing raised
    EXPECT_EQ((std::vector<std::string>{"drag 7"}), CallLog());
}

// A submit the event camera sends to a forwarder reaches its target only
// with its flag.
TEST_F(EventTriggerTest, ASubmitIsForwardedOnlyWithItsFlag)
{
    GameObject* target = MakeObject("target");
    Add<TriggerProbe>(target);
    GameObject* go = MakeObject("forwarder");
    UIForwardEvents* f = Add<UIForwardEvents>(go);
    f->target = target;
    // The notification goes to the forwarder's object, not to the target, so whatever the probe
    // logs has passed through the forwarder.
    UICamera::SendNotification(go, Text("OnSubmit"), nullptr);
    EXPECT_TRUE(CallLog().empty());
    f->forwardSubmit = true;
    UICamera::SendNotification(go, Text("OnSubmit"), nullptr);
    // The logged name is that of the object that received the submit, which shows that it arrived
    // at the target, and only once.
    EXPECT_EQ((std::vector<std::string>{"submit:target"}), CallLog());
}
} // namespace ui_event_trigger_tests
