// Event delegates bound by (component, method name) and run as lists, and the
// event listener's callbacks behind its collider check.

#include <gtest/gtest.h>

#include <string>

#include "managed/engine/Physics.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIEventListener.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/LogCapture.h"

namespace event_delegate_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
typedef EventDelegate::List DelegateList;

struct DelegateProbe : DazazEngine::MonoBehaviour
{
    int32_t amount = 7;
    EventDelegate::List* list = nullptr;

    void A() { CallLog().push_back("A"); }
    void B() { CallLog().push_back("B"); }
    void C() { CallLog().push_back("C"); }
    int32_t Counted() { return 1; }
    void Throws()
    {
        CallLog().push_back("throws");
        ro2ded::RaiseInvalidOperationException("probe failure");
    }
    void ThrowsWrapped()
    {
        auto* inner = ro2ded::New<System::Exception>(Text("inner cause"));
        ro2ded::Raise(ro2ded::New<System::Exception>(Text("outer wrapper"), inner));
    }
    // Removes its own entry while the list runs.
    void RemoveSelf()
    {
        CallLog().push_back("removeSelf");
        EventDelegate::Remove(list, ro2ded::New<EventDelegate>(this, Text("RemoveSelf")));
    }
    void Take(int32_t n, System::String* s)
    {
        CallLog().push_back("take:" + std::to_string(n) + ":" + ro2ded::ToUtf8(s));
    }
    int32_t get_doubled() { return amount * 2; }

    static void DefineClass(ro2ded::ClassBuilder<DelegateProbe>& c)
    {
        c.Name("UIToolkitEventTests.dll", "UIToolkitEventTests", "DelegateProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("amount", &DelegateProbe::amount)
            .Method("A", &DelegateProbe::A)
            .Method("B", &DelegateProbe::B)
            .Method("C", &DelegateProbe::C)
            .Method("Counted", &DelegateProbe::Counted)
            .Method("Throws", &DelegateProbe::Throws)
            .Method("ThrowsWrapped", &DelegateProbe::ThrowsWrapped)
            .Method("RemoveSelf", &DelegateProbe::RemoveSelf)
            .Method("Take", &DelegateProbe::Take)
            .Method("get_doubled", &DelegateProbe::get_doubled);
    }
};

inline void DefineEventTestClasses()
{
    ro2ded::DefineClasses<DelegateProbe>();
}

class EventDelegateTest : public ToolkitWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        ToolkitWorldTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("UIToolkitEventTests.dll", &DefineEventTestClasses);
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIToolkitEventTests.dll"));
    }
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        m_Probe = Add<DelegateProbe>(MakeObject("probe"));
        m_List = ro2ded::New<DelegateList>();
        m_Probe->list = m_List;
    }
    EventDelegate* Bound(const char* method, bool oneShot = false)
    {
        auto* del = ro2ded::New<EventDelegate>(m_Probe, Text(method));
        del->oneShot = oneShot;
        m_List->Add(del);
        return del;
    }
    std::string ListNames()
    {
        std::string names;
        for (int32_t i = 0; i < m_List->get_Count(); ++i)
            names += (i ? "," : "") + ro2ded::ToUtf8(m_List->get_Item(i)->get_methodName());
        return names;
    }

    DelegateProbe* m_Probe = nullptr;
    DelegateList* m_List = nullptr;
};

TEST_F(EventDelegateTest, ListExecutionRemovesOneShotsAndSkipsNothingWhenEntriesRemoveThemselves)
{
    struct Case
    {
        std::vector<std::pair<const char*, bool>> entries;
        const char* ran;
        const char* left;
    };
    const Case cases[] = {
        {{{"A", true}, {"B", false}}, "A,B", "B"},
        {{{"RemoveSelf", false}, {"B", false}, {"C", false}}, "removeSelf,B,C", "B,C"},
        {{{"A", false}, {"RemoveSelf", false}, {"C", true}}, "A,removeSelf,C", "A"},
    };
    for (const Case& c : cases)
    {
        m_List->Clear();
        CallLog().clear();
        for (const auto& [name, oneShot] : c.entries)
            Bound(name, oneShot);
        EventDelegate::Execute(m_List);
        EXPECT_EQ(JoinedLog(), c.ran);
        EXPECT_EQ(ListNames(), c.left);
    }
}

TEST_F(EventDelegateTest, ThrowingCallbackIsLoggedAndTheRestRun)
{
    Bound("A");
    Bound("Throws");
    Bound("ThrowsWrapped");
    Bound("B");
    LogCapture log;
    EventDelegate::Execute(m_List);
    EXPECT_EQ(JoinedLog(), "A,throws,B");
    EXPECT_EQ(log.CountMessages("probe failure", kLogTypeException), 1);
    // A wrapped failure is reported by its cause.
    EXPECT_EQ(log.CountMessages("inner cause", kLogTypeException), 1);
    EXPECT_EQ(log.CountMessages("outer wrapper", kLogTypeException), 0);
}

TEST_F(EventDelegateTest, MissingOrNonVoidTargetMethodLogsAnErrorAndDoesNotExecute)
{
    for (const char* method : {"Counted", "Missing"})
    {
        LogCapture log;
        auto* del = ro2ded::New<EventDelegate>(m_Probe, Text(method));
        EXPECT_FALSE(del->Execute()) << method;
        EXPECT_FALSE(del->Execute()) << method;
        EXPECT_EQ(log.CountMessages(method, kLogTypeError), 1) << method;
    }
}

TEST_F(EventDelegateTest, ParametersReadAPropertyOrFieldAtEveryCallAndUseFixedValuesAsTheyAre)
{
    GameObject* source = MakeObject("source");
    DelegateProbe* other = Add<DelegateProbe>(source);
    for (const char* member : {"doubled", "amount"})
    {
        CallLog().clear();
        auto* del = ro2ded::New<EventDelegate>(m_Probe, Text("Take"));
        System::ArrayOf<EventDelegate::Parameter*>* params = del->get_parameters();
        ASSERT_NE(params, nullptr);
        ASSERT_EQ(params->get_Length(), 2);
        EXPECT_EQ(System::Type::GetClass(params->Data()[0]->expectedType), ro2ded::ClassOf<int32_t>());
        params->Data()[0]->obj = other;
        params->Data()[0]->field = Text(member);
        params->Data()[1]->set_value(Text("fixed"));
        other->amount = 3;
        EXPECT_TRUE(del->Execute());
        other->amount = 5;
        EXPECT_TRUE(del->Execute());
        const bool property = std::string(member) == "doubled";
        EXPECT_EQ(JoinedLog(), property ? "take:6:fixed,take:10:fixed" : "take:3:fixed,take:5:fixed") << member;
    }
}

TEST_F(EventDelegateTest, MismatchedArgumentsAreLoggedNotPassedToTheMethod)
{
    auto* del = ro2ded::New<EventDelegate>(m_Probe, Text("Take"));
    System::ArrayOf<EventDelegate::Parameter*>* params = del->get_parameters();
    params->Data()[0]->set_value(Text("not a number"));
    params->Data()[1]->set_value(Text("s"));
    LogCapture log;
    EXPECT_TRUE(del->Execute());
    EXPECT_EQ(JoinedLog(), "");
    EXPECT_EQ(log.CountMessages("Take", kLogTypeError), 1);
}

// A parameter left without a value or a source passes the zero value of a
// value parameter (and null of a reference one) instead of failing the call.
TEST_F(EventDelegateTest, AnUnsetParameterPassesTheZeroValueOfItsType)
{
    auto* del = ro2ded::New<EventDelegate>(m_Probe, Text("Take"));
    System::ArrayOf<EventDelegate::Parameter*>* params = del->get_parameters();
    params->Data()[1]->set_value(Text("s"));
    LogCapture log;
    EXPECT_TRUE(del->Execute());
    params->Data()[0]->set_value(ro2ded::Box(int32_t{4}));
    params->Data()[1]->set_value(nullptr);
    EXPECT_TRUE(del->Execute());
    EXPECT_EQ(JoinedLog(), "take:0:s,take:4:");
    EXPECT_EQ(log.CountMessages("Take", kLogTypeError), 0);
}

TEST_F(EventDelegateTest, AddSetRemoveAndEquality)
{
    EventDelegate::Callback* a = EventDelegate::Callback::Create(m_Probe, &DelegateProbe::A);
    EventDelegate* first = EventDelegate::Add(m_List, a, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EventDelegate::Add(m_List, EventDelegate::Callback::Create(m_Probe, &DelegateProbe::A)), first);
    EXPECT_TRUE(first->oneShot);
    EXPECT_EQ(m_List->get_Count(), 1);
    EXPECT_EQ(ro2ded::ToUtf8(first->get_methodName()), "A");
    EXPECT_EQ(first->get_target(), m_Probe);

    Bound("B");
    Bound("C");
    EXPECT_TRUE(EventDelegate::Remove(m_List, ro2ded::New<EventDelegate>(m_Probe, Text("B"))));
    EXPECT_FALSE(EventDelegate::Remove(m_List, ro2ded::New<EventDelegate>(m_Probe, Text("B"))));
    EXPECT_EQ(ListNames(), "A,C");
    EventDelegate::Set(m_List, EventDelegate::Callback::Create(m_Probe, &DelegateProbe::B));
    EXPECT_EQ(ListNames(), "B");

    LogCapture log;
    EXPECT_EQ(EventDelegate::Add(nullptr, a), nullptr);
    EXPECT_EQ(log.CountMessages("null", kLogTypeWarning), 1);

    // An invalid record equals null.
    EXPECT_TRUE(ro2ded::New<EventDelegate>()->EqualsImpl(nullptr));
    EXPECT_FALSE(first->EqualsImpl(nullptr));
}

TEST_F(EventDelegateTest, RawDelegateIsAlwaysValidAndEnabled)
{
    int32_t calls = 0;
    int32_t* counter = &calls;
    auto* raw = EventDelegate::Callback::FromLambda([counter] { ++*counter; });
    auto* del = ro2ded::New<EventDelegate>(raw);
    EXPECT_TRUE(del->get_isValid());
    EXPECT_TRUE(del->get_isEnabled());
    EXPECT_EQ(ro2ded::ToUtf8(del->ToStringImpl()), "[delegate]");
    EXPECT_TRUE(del->Execute());
    EXPECT_EQ(calls, 1);

    auto* bound = ro2ded::New<EventDelegate>(m_Probe, Text("A"));
    EXPECT_EQ(ro2ded::ToUtf8(bound->ToStringImpl()), "DelegateProbe/A");
    m_Probe->set_enabled(false);
    EXPECT_FALSE(bound->get_isEnabled());
    EXPECT_TRUE(bound->get_isValid());
}

// ---- listener ----

TEST_F(EventDelegateTest, ListenerCallbacksNeedAnEnabledColliderExceptTheDragOnes)
{
    GameObject* go = MakeObject("button");
    UIEventListener* listener = UIEventListener::Get(go);
    EXPECT_EQ(UIEventListener::Get(go), listener);

    auto record = [](const char* what)
    { return UIEventListener::VoidDelegate::FromLambda([what](GameObject*) { CallLog().push_back(what); }); };
    listener->onClick = record("click1");
    listener->onClick =
        static_cast<UIEventListener::VoidDelegate*>(System::Delegate::Combine(listener->onClick, record("click2")));
    listener->onDragStart = record("dragStart");
    listener->onPress = UIEventListener::BoolDelegate::FromLambda([](GameObject*, bool down)
                                                                  { CallLog().push_back(down ? "press" : "release"); });

    auto sendAll = [&]
    {
        CallLog().clear();
        go->SendMessage(Text("OnClick"), nullptr, 1);
        go->SendMessage(Text("OnPress"), ro2ded::Box(true), 1);
        go->SendMessage(Text("OnDragStart"), nullptr, 1);
        return JoinedLog();
    };
    EXPECT_EQ(sendAll(), "dragStart"); // no collider at all
    auto* collider = Add<DazazEngine::BoxCollider>(go);
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(sendAll(), "click1,click2,press,dragStart");
    collider->set_enabled(false);
    EXPECT_EQ(sendAll(), "dragStart");

    listener->Clear();
    collider->set_enabled(true);
    EXPECT_EQ(sendAll(), "");
}
// The drag-over and drag-out messages carry the dragged object; the listener
// takes them without it, and every message reaches its callback with the
// listener's object and the message's own argument.
TEST_F(EventDelegateTest, ListenerMessagesReachTheirCallbacksWithTheirArguments)
{
    GameObject* go = MakeObject("slot");
    GameObject* dragged = MakeObject("dragged");
    Add<DazazEngine::BoxCollider>(go);
    UIEventListener* listener = UIEventListener::Get(go);
    static GameObject* self = nullptr;
    self = go;
    const auto mark = [](const std::string& what, GameObject* on) { CallLog().push_back(on == self ? what : "?"); };
    listener->onDragOver = UIEventListener::VoidDelegate::FromLambda([mark](GameObject* on) { mark("over", on); });
    listener->onDragOut = UIEventListener::VoidDelegate::FromLambda([mark](GameObject* on) { mark("out", on); });
    listener->onDrop = UIEventListener::ObjectDelegate::FromLambda(
        [mark](GameObject* on, GameObject* what) { mark("drop " + ro2ded::ToUtf8(what->get_name()), on); });
    listener->onScroll = UIEventListener::FloatDelegate::FromLambda([mark](GameObject* on, float v)
                                                                    { mark("scroll " + std::to_string(int(v)), on); });
    listener->onKey = UIEventListener::KeyCodeDelegate::FromLambda([mark](GameObject* on, int32_t k)
                                                                   { mark("key " + std::to_string(k), on); });
    listener->onDrag = UIEventListener::VectorDelegate::FromLambda([mark](GameObject* on, DazazEngine::Vector2 d)
                                                                   { mark("drag " + std::to_string(int(d.x)), on); });
    go->SendMessage(Text("OnDragOver"), dragged, 1);
    go->SendMessage(Text("OnDragOut"), dragged, 1);
    go->SendMessage(Text("OnDrop"), dragged, 1);
    go->SendMessage(Text("OnScroll"), ro2ded::Box(3.0f), 1);
    go->SendMessage(Text("OnKey"), ro2ded::Box(int32_t{13}), 1);
    go->SendMessage(Text("OnDrag"), ro2ded::Box(DazazEngine::Vector2{5.0f, 0.0f}), 1);
    EXPECT_EQ(JoinedLog(), "over,out,drop dragged,scroll 3,key 13,drag 5");
    self = nullptr;
}

// The event system's notifications of submitting, double clicks, hovering,
// selection and tooltips reach the listener's callbacks with their flags.
TEST_F(EventDelegateTest, NotificationsOfTheEventSystemReachTheListenersCallbacks)
{
    GameObject* go = MakeObject("field");
    Add<DazazEngine::BoxCollider>(go);
    UIEventListener* listener = UIEventListener::Get(go);
    const auto plain = [](const char* what)
    { return UIEventListener::VoidDelegate::FromLambda([what](GameObject*) { CallLog().push_back(what); }); };
    const auto flagged = [](const char* what)
    {
        return UIEventListener::BoolDelegate::FromLambda(
            [what](GameObject*, bool on) { CallLog().push_back(std::string(what) + (on ? " on" : " off")); });
    };
    listener->onSubmit = plain("submit");
    listener->onDoubleClick = plain("double");
    listener->onHover = flagged("hover");
    listener->onSelect = flagged("select");
    listener->onTooltip = flagged("tooltip");
    const struct
    {
        const char* message;
        int argument; // 0 none, 1 true, 2 false
    } sent[] = {{"OnSubmit", 0}, {"OnDoubleClick", 0}, {"OnHover", 1},  {"OnHover", 2},
                {"OnSelect", 1}, {"OnTooltip", 1},     {"OnTooltip", 2}};
    for (const auto& m : sent)
        UICamera::SendNotification(go, Text(m.message), m.argument == 0 ? nullptr : ro2ded::Box(m.argument == 1));
    EXPECT_EQ(JoinedLog(), "submit,double,hover on,hover off,select on,tooltip on,tooltip off");
}
} // namespace event_delegate_tests
