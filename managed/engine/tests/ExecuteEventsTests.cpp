// UI event delivery: the per-kind functors and their record checks, which
// components count as handlers, failing handlers, the walk up the hierarchy
// (also when a handler starts another walk) and the event records.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/UI/EventSystems/BaseRaycaster.h"
#include "managed/engine/UI/EventSystems/EventTrigger.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "managed/engine/tests/EngineLogRecorder.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "tests/support/ManagedRaise.h"

namespace execute_events_tests
{
using namespace DazazEngine::EventSystems;
// Sends events through ExecuteEvents to recording components and trigger entries, and checks the
// journal they write. Handlers, trigger listeners and logged exceptions share that one list, so it
// also shows how calls and failures follow each other. Exceptions get there through the engine's
// exception log: the internal call is registered once for the suite and forwards to a sink that
// the fixture sets before a test and clears after it. Most records are made without an event
// system, since delivery here depends only on the target, the record and the functor for the kind.
typedef std::vector<std::string> Lines;

// Lives for the whole process; SetUp empties it, and tests clear it again between steps so that
// each comparison covers one step only.
Lines& Journal()
{
    static Lines lines;
    return lines;
}

// The engine log's native end is not linked here: logged exceptions are
// recorded by class name.
void RecordException(System::Exception* exception, DazazEngine::Object*)
{
    // Records the bare class name, such as "log:ArgumentException", whereas the names compared
    // through ManagedRaiseOf carry their namespace, as in "System.ArgumentException".
    Journal().push_back(std::string("log:") + ro2ded::GetObjectClass(exception)->name);
}

// A handler of several kinds that notes each call with its label; it can
// throw, or start a hierarchy dispatch of its own.
struct Recorder : DazazEngine::MonoBehaviour
{
    System::String* m_Label = nullptr;
    // Makes every noted call raise, whichever kind of event it came from.
    bool m_Throws = false;
    // When set, a click starts a second upward walk from this object while the walk that delivered
    // the click is still going on.
    DazazEngine::GameObject* m_NestedRoot = nullptr;

    // The line is written before the exception is raised, so a failing handler still leaves proof
    // of its call, followed by the log line for the exception.
    void Note(const char* what)
    {
        Journal().push_back((m_Label != nullptr ? m_Label->ToUtf8() : std::string("?")) + "." + what);
        if (m_Throws)
            ro2ded::RaiseInvalidOperationException("handler failed");
    }
    void OnPointerDown(PointerEventData*) { Note("down"); }
    void OnSelect(BaseEventData*) { Note("select"); }
    // Passes its own pointer record on to the select walk, which works because selection kinds
    // accept any record.
    void OnPointerClick(PointerEventData* data)
    {
        Note("click");
        if (m_NestedRoot != nullptr)
            ExecuteEvents::ExecuteUpward<ISelectHandler>(m_NestedRoot, data, ExecuteEvents::get_selectHandler());
    }

    // Only these three interfaces are declared, so a kind such as drag finds no handler on a
    // Recorder; several tests rely on that for their negative cases.
    static void DefineClass(ro2ded::ClassBuilder<Recorder>& c)
    {
        c.Name("ExecuteEventsTests.dll", "", "Recorder")
            .Parent<DazazEngine::MonoBehaviour>()
            .Implements<IPointerDownHandler>()
            .Implements<ISelectHandler>()
            .Implements<IPointerClickHandler>()
            .Override(IPointerDownHandler::OnPointerDownSlot, &Recorder::OnPointerDown)
            .Override(ISelectHandler::OnSelectSlot, &Recorder::OnSelect)
            .Override(IPointerClickHandler::OnPointerClickSlot, &Recorder::OnPointerClick);
    }
};

// A handler that cannot be disabled (no behaviour).
struct PlainHandler : DazazEngine::Component
{
    // Writes a fixed line because the class has no label.
    void OnPointerDown(PointerEventData*) { Journal().push_back("plain.down"); }
    static void DefineClass(ro2ded::ClassBuilder<PlainHandler>& c)
    {
        // The parent is Component, not MonoBehaviour, so there is no enabled state for the
        // eligibility check to look at.
        c.Name("ExecuteEventsTests.dll", "", "PlainHandler")
            .Parent<DazazEngine::Component>()
            .Implements<IPointerDownHandler>()
            .Override(IPointerDownHandler::OnPointerDownSlot, &PlainHandler::OnPointerDown);
    }
};

// Its Make and Managed take game objects and hide the base's transform versions, which stay
// reachable through the EngineWorldTest qualifier.
class ExecuteEventsTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        ro2ded::OpenAssembly("DazazEngine.UI.dll");
        // The registered body only forwards to the sink, so it can stay in place for the whole run
        // while each test decides where exceptions go.
        RegisterScriptingInternalCall("DazazEngine.DebugLogHandler::Internal_LogException", &RecordEngineException);
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        Journal().clear();
        // The second argument of RecordException is unused, hence the null.
        EngineExceptionSink() = [](System::Exception* e) { RecordException(e, nullptr); };
    }
    void TearDown() override
    {
        // Cleared before the world is taken down, so an exception logged during the tear-down is
        // dropped, and no later suite writes into this journal.
        EngineExceptionSink() = nullptr;
        EngineWorldTest::TearDown();
    }

    GameObject* Make(const char* name, GameObject* parent = nullptr)
    {
        return &EngineWorldTest::Make(name, parent != nullptr ? parent->GetTransform() : nullptr)->GetGameObject();
    }
    // An unchecked cast, valid because the wrapper of a native game object is the managed
    // GameObject.
    static DazazEngine::GameObject* Managed(GameObject* go)
    {
        return static_cast<DazazEngine::GameObject*>(static_cast<System::Object*>(GetScriptingWrapper(go)));
    }
    // Attaches the recorder through the native engine, so it has a real game object that event
    // delivery can search. Recorders on one object are called in the order they were added.
    static Recorder* AddRecorder(GameObject* go, const char* label)
    {
        ScriptingObjectPtr wrapper =
            AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<Recorder>()));
        Recorder* recorder = ro2ded::As<Recorder>(static_cast<System::Object*>(wrapper));
        EXPECT_NE(nullptr, recorder);
        recorder->m_Label = System::String::New(label);
        return recorder;
    }
    // Each call makes a fresh record, so no used flag or press state carries over from one
    // delivery to the next.
    PointerEventData* Pointer() { return ro2ded::New<PointerEventData>(nullptr); }
    static EventTrigger* AddTrigger(GameObject* go)
    {
        ScriptingObjectPtr wrapper =
            AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<EventTrigger>()));
        return ro2ded::As<EventTrigger>(static_cast<System::Object*>(wrapper));
    }
    // Appends an entry whose listener journals the note. The lambda keeps only the pointer, so the
    // text must outlive the trigger; string literals do. The entry is returned so that a test can
    // alter it afterwards.
    static EventTrigger::Entry* Entry(EventTrigger* trigger, EventTriggerType id, const char* note)
    {
        auto* entry = ro2ded::New<EventTrigger::Entry>();
        entry->eventID = id;
        // The callback already exists here because the entry's constructor makes it.
        entry->callback->AddListener(DazazEngine::Events::EventAction1<BaseEventData*>::FromLambda(
            [note](BaseEventData*) { Journal().push_back(note); }));
        // get_triggers hands out the trigger's own list, so adding to it changes what the trigger
        // runs.
        trigger->get_triggers()->Add(entry);
        return entry;
    }
};

TEST_F(ExecuteEventsTest, EachKindChecksItsRecordAndReportsItsHandlers)
{
    GameObject* go = Make("target");
    AddRecorder(go, "a");
    DazazEngine::GameObject* target = Managed(go);

    // A pointer kind given a plain record: the functor's argument error is
    // logged, the object still counts as handling the event.
    BaseEventData* plain = ro2ded::New<BaseEventData>(nullptr);
    // The result says whether the object has a handler for the kind, not whether the call
    // succeeded: it is true although OnPointerDown was never reached.
    EXPECT_TRUE(ExecuteEvents::Execute(target, plain, ExecuteEvents::get_pointerDownHandler()));
    EXPECT_EQ(Lines({"log:ArgumentException"}), Journal());

    // Selection kinds take any record, a pointer record included.
    Journal().clear();
    EXPECT_TRUE(ExecuteEvents::Execute(target, Pointer(), ExecuteEvents::get_selectHandler()));
    EXPECT_TRUE(ExecuteEvents::Execute(target, Pointer(), ExecuteEvents::get_pointerDownHandler()));
    EXPECT_EQ(Lines({"a.select", "a.down"}), Journal());

    // A kind nobody handles, a null target, an inactive target.
    Journal().clear();
    // Recorder does not implement the drag interface, so the false result comes from the missing
    // handler and not from the record.
    EXPECT_FALSE(ExecuteEvents::Execute(target, Pointer(), ExecuteEvents::get_dragHandler()));
    EXPECT_FALSE(ExecuteEvents::Execute(nullptr, Pointer(), ExecuteEvents::get_pointerDownHandler()));
    // The same target handled pointer down a moment ago, so inactivity is the only reason for the
    // two false results that follow.
    go->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(ExecuteEvents::Execute(target, Pointer(), ExecuteEvents::get_pointerDownHandler()));
    EXPECT_FALSE(ExecuteEvents::HasHandler<IPointerDownHandler>(target));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ExecuteEventsTest, DisabledBehavioursAreSkippedAndFailingHandlersDoNotStopTheRest)
{
    GameObject* go = Make("target");
    Recorder* off = AddRecorder(go, "off");
    Recorder* failing = AddRecorder(go, "failing");
    AddRecorder(go, "last");
    off->set_enabled(false);
    failing->m_Throws = true;

    EXPECT_TRUE(ExecuteEvents::Execute(Managed(go), Pointer(), ExecuteEvents::get_pointerDownHandler()));
    // The disabled recorder leaves no line. The failing one is called and its exception is logged
    // before the next handler runs, and the last one still gets its call.
    EXPECT_EQ(Lines({"failing.down", "log:InvalidOperationException", "last.down"}), Journal());

    // Eligibility alone: a disabled behaviour is out, a component that cannot
    // be disabled is in, another interface is out.
    EXPECT_FALSE(ExecuteEvents::IsEligibleHandler<IPointerDownHandler>(off));
    // The component was created without a game object, which is enough here: eligibility depends
    // on the interface and, for behaviours, on the enabled state.
    EXPECT_TRUE(ExecuteEvents::IsEligibleHandler<IPointerDownHandler>(ro2ded::New<PlainHandler>()));
    EXPECT_FALSE(ExecuteEvents::IsEligibleHandler<IDragHandler>(ro2ded::New<PlainHandler>()));
    // A missing result list is rejected with an exception, unlike a null target for Execute, which
    // simply reports false.
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([&] { ExecuteEvents::CollectHandlers<IDragHandler>(Managed(go), nullptr); }).className);
}

TEST_F(ExecuteEventsTest, UpwardDispatchStopsAtTheFirstObjectWithAHandler)
{
    GameObject* top = Make("top");
    GameObject* grandparent = Make("grandparent", top);
    GameObject* parent = Make("parent", grandparent);
    GameObject* child = Make("child", parent);
    // Both grandparent and top can handle the event, so a walk that failed to stop would add a
    // top.down line.
    AddRecorder(grandparent, "grandparent");
    AddRecorder(top, "top");

    auto* chain = ro2ded::New<ExecuteEvents::TransformList>();
    // The chain starts with the object itself and ends at the root: child, parent, grandparent,
    // top at indices 0 to 3.
    ExecuteEvents::GetEventChain(Managed(child), chain);
    ASSERT_EQ(4, chain->get_Count());
    EXPECT_EQ(Managed(child), chain->get_Item(0)->get_gameObject());
    EXPECT_EQ(Managed(top), chain->get_Item(3)->get_gameObject());
    // A null start must also empty the list. The same list still held four entries, and leftovers
    // would send an event to the wrong objects.
    ExecuteEvents::GetEventChain(nullptr, chain);
    EXPECT_EQ(0, chain->get_Count());

    // The result is the object that handled the event, two levels above the start, not the object
    // the walk began at.
    EXPECT_EQ(Managed(grandparent),
              ExecuteEvents::ExecuteUpward(Managed(child), Pointer(), ExecuteEvents::get_pointerDownHandler()));
    EXPECT_EQ(Lines({"grandparent.down"}), Journal());
    // Follows the same path without calling a handler and gives null when the chain has none or
    // when there is no start object.
    EXPECT_EQ(Managed(grandparent), ExecuteEvents::FindHandlerObject<IPointerDownHandler>(Managed(child)));
    EXPECT_EQ(nullptr, ExecuteEvents::FindHandlerObject<IDragHandler>(Managed(child)));
    EXPECT_EQ(nullptr, ExecuteEvents::FindHandlerObject<IPointerDownHandler>(nullptr));
}

TEST_F(ExecuteEventsTest, AWalkStartedInsideAHandlerLeavesTheOuterWalkAlone)
{
    // The outer walk: child (no handler) -> parent (click handler that starts
    // a select walk from an unrelated two-level hierarchy with no handler).
    GameObject* parent = Make("parent");
    GameObject* child = Make("child", parent);
    GameObject* otherTop = Make("otherTop");
    GameObject* other = Make("other", otherTop);
    (void)other;
    Recorder* clicker = AddRecorder(parent, "parent");
    // The inner walk starts at other, which has no handler, so it has to climb one level and build
    // a chain of its own.
    clicker->m_NestedRoot = Managed(other);
    // This recorder takes the select event, so the inner walk goes from other to otherTop and ends
    // there.
    AddRecorder(otherTop, "otherTop");

    // The outer walk must still report parent, although the inner one ended at otherTop. With one
    // shared list, the inner walk would have replaced the chain child, parent while the outer was
    // still using it.
    EXPECT_EQ(Managed(parent),
              ExecuteEvents::ExecuteUpward(Managed(child), Pointer(), ExecuteEvents::get_pointerClickHandler()));
    EXPECT_EQ(Lines({"parent.click", "otherTop.select"}), Journal());
    // The inner walk had a chain list of its own; both are back in the pool.
    EXPECT_GE(ExecuteEvents::parentChain->get_countAll(), 2);
    // The pool is shared by the whole process, so the total is checked only as a lower bound,
    // while the active count must be exactly 0: each walk has to return its list.
    EXPECT_EQ(0, ExecuteEvents::parentChain->get_countActive());
}

TEST_F(ExecuteEventsTest, CastEventDataKeepsTheReferenceOrRaises)
{
    PointerEventData* pointer = Pointer();
    // The cast returns the very same object, not a copy, so changes a handler makes are seen by
    // the sender.
    EXPECT_EQ(pointer, ExecuteEvents::CastEventData<PointerEventData>(pointer));
    BaseEventData* plain = ro2ded::New<BaseEventData>(nullptr);
    // A record of the wrong kind and a missing record raise different exceptions, so a null is not
    // reported as a type mismatch.
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([&] { ExecuteEvents::CastEventData<AxisEventData>(plain); }).className);
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { ExecuteEvents::CastEventData<PointerEventData>(nullptr); }).className);
}

TEST_F(ExecuteEventsTest, RecordsStartWithTheirDefaults)
{
    // The record is made without an event system, so these defaults cannot come from one.
    PointerEventData* pointer = Pointer();
    EXPECT_EQ(-1, pointer->pointerId);
    EXPECT_EQ(PointerEventData::InputButton::Left, pointer->button);
    EXPECT_TRUE(pointer->useDragThreshold);
    EXPECT_FALSE(pointer->dragging);
    ASSERT_NE(nullptr, pointer->hovered);
    EXPECT_EQ(0, pointer->hovered->get_Count());
    EXPECT_EQ(nullptr, pointer->get_enterEventCamera());
    EXPECT_EQ(MoveDirection::None, ro2ded::New<AxisEventData>(nullptr)->get_moveDir());

    EXPECT_FALSE(pointer->IsPointerMoving());
    // Any nonzero delta counts as moving, even one as small as 0.001; no minimum distance applies
    // to this query.
    pointer->delta = {0.0f, 0.001f};
    EXPECT_TRUE(pointer->IsPointerMoving());

    pointer->Use();
    EXPECT_TRUE(pointer->get_used());
    // Reset clears the used flag, which allows one record to be sent more than once.
    pointer->Reset();
    EXPECT_FALSE(pointer->get_used());
}

TEST_F(ExecuteEventsTest, PressWritesKeepTheLastPressAndDeadHitsAreInvalid)
{
    DazazEngine::GameObject* a = Managed(Make("a"));
    PointerEventData* pointer = Pointer();
    pointer->set_pointerPress(a);
    // Writing the same object again must not count as a new press. If it did, a would be copied
    // into lastPress and the next check would not see null.
    pointer->set_pointerPress(a);
    EXPECT_EQ(nullptr, pointer->get_lastPress());
    pointer->set_pointerPress(nullptr);
    // Only a real change moves the old value over: a becomes the last press once the current press
    // turns null.
    EXPECT_EQ(a, pointer->get_lastPress());
    EXPECT_EQ(nullptr, pointer->get_pointerPress());

    GameObject* hit = Make("hit");
    RaycastResult result;
    result.m_GameObject = Managed(hit);
    // The cast of null yields a null module. The game object is alive, so the missing module alone
    // makes the hit invalid.
    result.module = ro2ded::As<BaseRaycaster>(static_cast<System::Object*>(nullptr));
    EXPECT_FALSE(result.get_isValid());
    // An invalid hit prints as an empty string and not as a list of empty fields.
    EXPECT_EQ("", result.ToString()->ToUtf8());
}
TEST_F(ExecuteEventsTest, EventTriggersRunTheirEntriesAndStopUpwardDispatchEvenWhenEmpty)
{
    GameObject* parent = Make("parent");
    GameObject* child = Make("child", parent);
    AddRecorder(parent, "parent");
    EventTrigger* empty = AddTrigger(child);
    ASSERT_NE(nullptr, empty);

    // The trigger counts as a handler even without entries, so the walk ends at child and the
    // recorder on parent is never called.
    EXPECT_EQ(Managed(child),
              ExecuteEvents::ExecuteUpward(Managed(child), Pointer(), ExecuteEvents::get_pointerDownHandler()));
    EXPECT_TRUE(Journal().empty());
    // The same holds for drag, which has no entry either: the component itself counts, not its
    // list.
    EXPECT_EQ(Managed(child), ExecuteEvents::FindHandlerObject<IDragHandler>(Managed(child)));

    EXPECT_EQ(EventTriggerType::PointerClick, ro2ded::New<EventTrigger::Entry>()->eventID);
    Entry(empty, EventTriggerType::Select, "first select");
    Entry(empty, EventTriggerType::PointerClick, "click");
    // An entry whose callback is null is passed over and does not stop the ones after it, so
    // "third select" still runs.
    Entry(empty, EventTriggerType::Select, "second select")->callback = nullptr;
    Entry(empty, EventTriggerType::Select, "third select");
    ExecuteEvents::Execute(Managed(child), Pointer(), ExecuteEvents::get_selectHandler());
    // Matching entries run in list order; the click entry between them stays silent because its
    // kind differs.
    EXPECT_EQ(Lines({"first select", "third select"}), Journal());
}
TEST_F(ExecuteEventsTest, EveryEventKindRunsTheTriggerEntriesOfItsOwnKind)
{
    GameObject* go = Make("trigger");
    EventTrigger* trigger = AddTrigger(go);
    ASSERT_NE(nullptr, trigger);
    // Pairs an entry's kind with a call that sends that event; the note serves both as the entry's
    // line and as the expected result.
    struct Kind
    {
        EventTriggerType id;
        const char* note;
        std::function<void()> execute;
    };
    DazazEngine::GameObject* target = Managed(go);
    // Three makers, one for each record type; a kind paired with the wrong one would log an
    // argument error and leave its entry unrun.
    auto pointer = [this] { return Pointer(); };
    auto plain = [] { return ro2ded::New<BaseEventData>(nullptr); };
    auto axis = [] { return ro2ded::New<AxisEventData>(nullptr); };
// Id supplies both the enum value and, as text, the note, so the two cannot drift apart. The
// lambda captures by reference and makes its record only when executed, so a Kind must not outlive
// the locals of this test.
#define KIND(Id, Accessor, Record)                                                                                     \
    Kind                                                                                                               \
    {                                                                                                                  \
        EventTriggerType::Id, #Id, [&] { ExecuteEvents::Execute(target, Record(), ExecuteEvents::get_##Accessor()); }  \
    }
    // When an event kind is added, its row must name the accessor whose functor accepts the record
    // maker given with it.
    const std::vector<Kind> kinds = {
        KIND(PointerEnter, pointerEnterHandler, pointer),
        KIND(PointerExit, pointerExitHandler, pointer),
        KIND(PointerDown, pointerDownHandler, pointer),
        KIND(PointerUp, pointerUpHandler, pointer),
        KIND(PointerClick, pointerClickHandler, pointer),
        KIND(InitializePotentialDrag, initializePotentialDrag, pointer),
        KIND(BeginDrag, beginDragHandler, pointer),
        KIND(Drag, dragHandler, pointer),
        KIND(EndDrag, endDragHandler, pointer),
        KIND(Drop, dropHandler, pointer),
        KIND(Scroll, scrollHandler, pointer),
        KIND(UpdateSelected, updateSelectedHandler, plain),
        KIND(Select, selectHandler, plain),
        KIND(Deselect, deselectHandler, plain),
        KIND(Move, moveHandler, axis),
        KIND(Submit, submitHandler, plain),
        KIND(Cancel, cancelHandler, plain),
    };
#undef KIND
    // Entries in the reverse order of the kinds: each event still finds
    // only its own.
    for (auto kind = kinds.rbegin(); kind != kinds.rend(); ++kind)
        Entry(trigger, kind->id, kind->note);
    for (const Kind& kind : kinds)
    {
        // Adds the name of the kind to a failure message, as the comparison sits on one line for
        // every row.
        SCOPED_TRACE(kind.note);
        Journal().clear();
        kind.execute();
        // Exactly one line is expected. A kind wired to another's entries would show the wrong
        // name, an unhandled one an empty journal, and a double delivery two lines.
        EXPECT_EQ(Lines({kind.note}), Journal());
    }
}
} // namespace execute_events_tests
