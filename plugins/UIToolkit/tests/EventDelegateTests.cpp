// Event delegates bound by (component, method name) and run as lists, and the
// event listener's callbacks behind its collider check.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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
    // Edits or runs the list while it runs.
    void RemoveB()
    {
        CallLog().push_back("removeB");
        EventDelegate::Remove(list, ro2ded::New<EventDelegate>(this, Text("B")));
    }
    void AddC()
    {
        CallLog().push_back("addC");
        EventDelegate::Add(list, EventDelegate::Callback::Create(this, &DelegateProbe::C), true);
    }
    void SetToB()
    {
        CallLog().push_back("setToB");
        EventDelegate::Set(list, EventDelegate::Callback::Create(this, &DelegateProbe::B));
    }
    void ClearList()
    {
        CallLog().push_back("clear");
        list->Clear();
    }
    void RunAgain()
    {
        CallLog().push_back("again");
        if (nested)
            return;
        nested = true;
        EventDelegate::Execute(list);
        nested = false;
    }
    // Logs what the list holds while it runs (a null entry as "-").
    void ReadList()
    {
        std::string names = "read:";
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            EventDelegate* del = list->get_Item(i);
            names += (i ? "|" : "") + (del != nullptr ? ro2ded::ToUtf8(del->get_methodName()) : std::string("-"));
        }
        CallLog().push_back(names);
    }
    void P() { CallLog().push_back("p"); }
    bool nested = false;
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
            .Method("RemoveB", &DelegateProbe::RemoveB)
            .Method("AddC", &DelegateProbe::AddC)
            .Method("SetToB", &DelegateProbe::SetToB)
            .Method("ClearList", &DelegateProbe::ClearList)
            .Method("RunAgain", &DelegateProbe::RunAgain)
            .Method("ReadList", &DelegateProbe::ReadList)
            .Method("P", &DelegateProbe::P)
            .Method("Take", &DelegateProbe::Take)
            .Method("get_doubled", &DelegateProbe::get_doubled);
    }
};

// A callback target that is no component: its callbacks stand for no target
// and equal records whose target is gone.
struct PlainTarget : System::Object
{
    void A() { CallLog().push_back("plain A"); }

    static void DefineClass(ro2ded::ClassBuilder<PlainTarget>& c)
    {
        c.Name("UIToolkitEventTests.dll", "UIToolkitEventTests", "PlainTarget").Method("A", &PlainTarget::A);
    }
};

const char* const kMethodNames[] = {"A", "B", "C"};
inline const std::vector<void (DelegateProbe::*)()>& Methods()
{
    static const std::vector<void (DelegateProbe::*)()> methods = {&DelegateProbe::A, &DelegateProbe::B,
                                                                   &DelegateProbe::C};
    return methods;
}

inline void DefineEventTestClasses()
{
    ro2ded::DefineClasses<DelegateProbe, PlainTarget>();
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

// Each one-shot leaves the list as soon as it ran, also when callbacks edit
// or run the list meanwhile: a callback that reads the list sees what stays.
// Each case runs alone and behind 20 one-shots (a long list, indexed, whose
// first entries the run takes out before the case's entries run).
TEST_F(EventDelegateTest, ListExecutionRemovesOneShotsAndSkipsNothingWhenCallbacksEditTheList)
{
    struct Case
    {
        std::vector<std::pair<const char*, bool>> entries;
        const char* ran;
        const char* left;
    };
    const Case cases[] = {
        {{{"A", true}, {"B", false}}, "A,B", "B"},
        {{{"A", true}, {"B", true}, {"C", true}}, "A,B,C", ""},
        {{{"RemoveSelf", false}, {"B", false}, {"C", false}}, "removeSelf,B,C", "B,C"},
        {{{"A", false}, {"RemoveSelf", false}, {"C", true}}, "A,removeSelf,C", "A"},
        // An entry before the running one goes: the next one stands at its place.
        {{{"A", true}, {"B", false}, {"RemoveB", false}, {"C", true}}, "A,B,removeB,C", "RemoveB"},
        // Entries added while the list runs run in the same run.
        {{{"A", true}, {"AddC", false}, {"B", true}}, "A,addC,B,C", "AddC"},
        {{{"A", true}, {"SetToB", false}, {"C", false}}, "A,setToB,B", "B"},
        {{{"A", true}, {"ClearList", false}, {"B", false}}, "A,clear", ""},
        {{{"Throws", true}, {"B", false}}, "throws,B", "B"},
        // The one-shots that ran are gone from the list the callback reads.
        {{{"A", true}, {"ReadList", false}, {"C", true}}, "A,read:ReadList|C,C", "ReadList"},
        // The list run again from within: the inner run takes the one-shots
        // out, the outer one then runs what stands at its place.
        {{{"RunAgain", true}, {"B", false}, {"C", true}}, "again,again,B,C,B", "B"},
        {{{"A", false}, {"RunAgain", false}, {"C", true}}, "A,again,A,again,C", "A,RunAgain"},
    };
    for (int32_t padding : {0, 20})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.ran << " behind " << padding);
            m_List->Clear();
            CallLog().clear();
            for (int32_t i = 0; i < padding; ++i)
                Bound("P", true);
            for (const auto& [name, oneShot] : c.entries)
                Bound(name, oneShot);
            LogCapture log;
            EventDelegate::Execute(m_List);
            std::string ran;
            for (int32_t i = 0; i < padding; ++i)
                ran += "p,";
            EXPECT_EQ(JoinedLog(), ran + c.ran);
            EXPECT_EQ(ListNames(), c.left);
            // What stands is what Add and Remove find, by the index on a
            // long list; what left is not found.
            for (const char* name : {"A", "B", "C", "RemoveB", "AddC", "RunAgain", "P"})
            {
                auto* probe = ro2ded::New<EventDelegate>(m_Probe, Text(name));
                const std::string names = "," + ListNames() + ",";
                EXPECT_EQ(EventDelegate::Remove(m_List, probe),
                          names.find("," + std::string(name) + ",") != std::string::npos)
                    << name;
            }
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

// A long list answers an add from its index; what it finds is what the walk
// of the whole list with the record's equality finds, also after the list
// or a record was edited in place and after a target was destroyed. Each
// add compares a few records, not the whole list.
TEST_F(EventDelegateTest, AddsToALongListFindWhatTheRecordsEqualityFindsComparingAFew)
{
    std::vector<DelegateProbe*> probes;
    for (int32_t i = 0; i < 40; ++i)
        probes.push_back(Add<DelegateProbe>(MakeObject(("probe " + std::to_string(i)).c_str())));
    const uint64_t before = EventDelegate::comparisons;
    for (DelegateProbe* probe : probes)
        for (auto method : {&DelegateProbe::A, &DelegateProbe::B, &DelegateProbe::C})
            EventDelegate::Add(m_List, EventDelegate::Callback::Create(probe, method));
    ASSERT_EQ(120, m_List->get_Count());
    for (int32_t i = 0; i < 40; ++i)
        EXPECT_EQ(m_List->get_Item(i * 3 + 1),
                  EventDelegate::Add(m_List, EventDelegate::Callback::Create(probes[i], &DelegateProbe::B)));
    EXPECT_EQ(120, m_List->get_Count());
    EXPECT_LT(EventDelegate::comparisons - before, 400u) << "a few records per add, not the whole list";

    // A raw delegate equals itself through its cached callback.
    int32_t calls = 0;
    int32_t* counter = &calls;
    auto* raw = EventDelegate::Callback::FromLambda([counter] { ++*counter; });
    EventDelegate* rawRecord = EventDelegate::Add(m_List, raw);
    EXPECT_EQ(rawRecord, EventDelegate::Add(m_List, raw));

    // A record renamed in place answers to its new name only.
    EventDelegate* renamed = m_List->get_Item(3 * 7);
    renamed->set_methodName(Text("C"));
    EXPECT_EQ(renamed, EventDelegate::Add(m_List, EventDelegate::Callback::Create(probes[7], &DelegateProbe::C)));
    const int32_t count = m_List->get_Count();
    EXPECT_NE(renamed, EventDelegate::Add(m_List, EventDelegate::Callback::Create(probes[7], &DelegateProbe::A)));
    EXPECT_EQ(count + 1, m_List->get_Count());

    // A slot written in place through the list.
    auto* swapped = ro2ded::New<EventDelegate>(probes[9], Text("A"));
    m_List->set_Item(5, swapped);
    EXPECT_EQ(swapped, EventDelegate::Add(m_List, EventDelegate::Callback::Create(probes[9], &DelegateProbe::A)));

    // The first record whose target is gone equals a callback without a
    // component target of the same method name, and one on its gone target.
    DazazEngine::Object::DestroyImmediate(probes[20], false);
    DazazEngine::Object::DestroyImmediate(probes[30], false);
    ASSERT_FALSE(DazazEngine::Object::ObjectToBool(probes[20]));
    PlainTarget* plain = ro2ded::New<PlainTarget>();
    auto* plainA = EventDelegate::Callback::Create(plain, &PlainTarget::A);
    EXPECT_EQ(m_List->get_Item(3 * 20), EventDelegate::Add(m_List, plainA));
    EXPECT_EQ(m_List->get_Item(3 * 30 + 2),
              EventDelegate::Add(m_List, EventDelegate::Callback::Create(probes[30], &DelegateProbe::C)));
    // A record by target and name: a gone target equals a record without one.
    auto* loose = ro2ded::New<EventDelegate>(nullptr, Text("Counted"));
    m_List->Add(loose);
    const int32_t withLoose = m_List->get_Count();
    EventDelegate::Add(m_List, ro2ded::New<EventDelegate>(probes[20], Text("Counted")));
    EventDelegate::Add(m_List, ro2ded::New<EventDelegate>(probes[21], Text("B")));
    EXPECT_EQ(withLoose, m_List->get_Count());
    EventDelegate::Add(m_List, ro2ded::New<EventDelegate>(probes[21], Text("Counted")));
    EXPECT_EQ(withLoose + 1, m_List->get_Count());

    // Every answer agrees with the walk of the whole list.
    for (DelegateProbe* probe : probes)
        for (auto method : {&DelegateProbe::A, &DelegateProbe::B, &DelegateProbe::C})
        {
            auto* call = EventDelegate::Callback::Create(probe, method);
            EventDelegate* walked = nullptr;
            for (int32_t i = 0; i < m_List->get_Count() && walked == nullptr; ++i)
                if (m_List->get_Item(i) != nullptr && m_List->get_Item(i)->EqualsImpl(call))
                    walked = m_List->get_Item(i);
            if (walked != nullptr)
            {
                EXPECT_EQ(walked, EventDelegate::Add(m_List, call));
            }
        }
}

// Edits of a long list cost what they change: removing an entry and adding
// it back, removing what is not there and the one-shots that a run removes
// each compare a few records and keep the index, which is not made again;
// the list ends as the walk of the whole list would leave it.
TEST_F(EventDelegateTest, EditsOfALongListCompareAFewRecordsAndKeepItsIndex)
{
    constexpr int32_t kTargets = 1000, kEdits = 1000;
    std::vector<DelegateProbe*> probes;
    for (int32_t i = 0; i < kTargets; ++i)
        probes.push_back(Add<DelegateProbe>(MakeObject("probe")));
    auto callback = [&](int32_t i) { return EventDelegate::Callback::Create(probes[size_t(i / 3)], Methods()[i % 3]); };
    struct Case
    {
        const char* name;
        bool oneShots;
        std::function<void(int32_t, std::vector<int32_t>&)> edit;
    };
    const Case cases[] = {
        {"remove one entry and add it back", false,
         [&](int32_t k, std::vector<int32_t>& model)
         {
             const int32_t i = (k * 7) % (3 * kTargets);
             EXPECT_TRUE(EventDelegate::Remove(m_List, callback(i)));
             EventDelegate::Add(m_List, callback(i));
             model.erase(std::find(model.begin(), model.end(), i));
             model.push_back(i);
         }},
        {"remove a record by target and name, and add it back", false,
         [&](int32_t k, std::vector<int32_t>& model)
         {
             const int32_t i = (k * 11) % (3 * kTargets);
             auto* record = ro2ded::New<EventDelegate>(probes[size_t(i / 3)], Text(kMethodNames[i % 3]));
             EXPECT_TRUE(EventDelegate::Remove(m_List, record));
             EventDelegate::Add(m_List, record);
             model.erase(std::find(model.begin(), model.end(), i));
             model.push_back(i);
         }},
        {"remove what is not listed", false,
         [&](int32_t, std::vector<int32_t>&)
         { EXPECT_FALSE(EventDelegate::Remove(m_List, EventDelegate::Callback::Create(m_Probe, &DelegateProbe::B))); }},
        {"run one-shots", true,
         [&](int32_t k, std::vector<int32_t>& model)
         {
             if (k == 0)
             {
                 EventDelegate::Execute(m_List);
                 model.erase(std::remove_if(model.begin(), model.end(), [](int32_t i) { return i % 2 == 0; }),
                             model.end());
             }
             // The index still answers: each method's first record.
             const int32_t i = 1 + 2 * (k % (3 * kTargets / 2));
             EXPECT_EQ(m_List->get_Item(int32_t(std::find(model.begin(), model.end(), i) - model.begin())),
                       EventDelegate::Add(m_List, callback(i)));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_List->Clear();
        std::vector<int32_t> model;
        for (int32_t i = 0; i < 3 * kTargets; ++i)
        {
            EventDelegate::Add(m_List, callback(i), c.oneShots && i % 2 == 0);
            model.push_back(i);
        }
        CallLog().clear();
        const uint64_t comparisons = EventDelegate::comparisons, entered = EventDelegate::entered;
        for (int32_t k = 0; k < kEdits; ++k)
            c.edit(k, model);
        EXPECT_LT(EventDelegate::comparisons - comparisons, uint64_t(8 * kEdits)) << "a few records per edit";
        EXPECT_LE(EventDelegate::entered - entered, uint64_t(2 * kEdits)) << "the index was made again";
        ASSERT_EQ(int32_t(model.size()), m_List->get_Count());
        for (size_t at = 0; at < model.size(); ++at)
        {
            EventDelegate* del = m_List->get_Item(int32_t(at));
            ASSERT_EQ(probes[size_t(model[at] / 3)], del->get_target()) << at;
            ASSERT_EQ(kMethodNames[model[at] % 3], ro2ded::ToUtf8(del->get_methodName())) << at;
        }
    }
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
