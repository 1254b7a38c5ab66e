/*
 * Checks managed Event objects against the native records they point to, the engine's event queue
 * and the GUI state of display 0. The fixture creates events, remembers them and frees their
 * records at the end, while the tests go through the managed accessors or reach into a record
 * directly where scripts have no way in. The queue, the display state and the current event
 * outlive a single test, so the fixture resets them on both sides of each one. The later tests
 * turn key descriptions into events and compare the text that events print.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/NativeEvent.h"
#include "managed/engine/Event.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace EventTestsDetail
{
using namespace DazazEngine;

// Managed events over their native records, with the engine's GUI event
// queue emptied around each test.
class EventTest : public EngineWorldTest
{
protected:
    // The base world comes up first and goes down last, so everything between can rely on the
    // engine being there. Display 0 is replaced by a fresh state, otherwise a disabled flag or a
    // bound event left by one test would change what the next one reads.
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        Queue().Clear();
        GetGUIDisplayState(0) = GUIDisplayState();
        // Tests make their own events current; the earlier one comes back
        // before theirs are finalized.
        m_SavedCurrentEvent = Event::s_Current;
    }
    // The order matters: the current event is put back and the display state replaced while the
    // records of the test's events still exist, and only then are those records freed. Finalizing
    // a bound event also touches the state's binding, so the state is reset beforehand.
    void TearDown() override
    {
        Event::s_Current = m_SavedCurrentEvent;
        Queue().Clear();
        GetGUIDisplayState(0) = GUIDisplayState();
        // Finalizing an event that a test has already finalized does nothing, so tests may clean
        // up a kept event themselves.
        for (Event* e : m_Made)
            e->EventFinalize();
        EngineWorldTest::TearDown();
    }
    static GUIEventManager& Queue() { return *GetGUIEventManager(); }
    Event* Make(int32_t display = 0) { return Keep(ro2ded::New<Event>(display)); }
    // Registers an event for clean-up in TearDown and hands it back, so creation can be wrapped in
    // place. An event made without it has to be finalized by the test.
    Event* Keep(Event* e)
    {
        m_Made.push_back(e);
        return e;
    }
    // Gives direct access to the native fields, past any filtering or dropping done by the managed
    // accessors. It must not be used after EventFinalize, which sets the pointer to null.
    static NativeEvent& Record(Event* e) { return *static_cast<NativeEvent*>(e->m_Ptr.m_value); }

    // gtest builds a new fixture object for each test, so this list starts empty every time.
    std::vector<Event*> m_Made;
    Event* m_SavedCurrentEvent = nullptr;
};

TEST_F(EventTest, ANewEventIsIgnoreOnItsDisplayWithEverythingElseZero)
{
    // Display 5 rather than 0, so the index check below cannot pass on a record that was merely
    // zeroed.
    Event* e = Make(5);
    EXPECT_EQ(EventType::Ignore, e->get_rawType());
    EXPECT_EQ(5, e->get_displayIndex());
    EXPECT_EQ("", e->get_commandName()->ToUtf8());
    EXPECT_EQ(0, e->get_button());
    EXPECT_EQ(EventModifiers::None, e->get_modifiers());
    EXPECT_EQ(0.0f, e->get_pressure());
    EXPECT_EQ(0, e->get_clickCount());
    EXPECT_EQ(u'\0', e->get_character());
    EXPECT_EQ(KeyCode::None, e->get_keyCode());
    EXPECT_EQ(0.0f, e->get_mousePosition().x);
    EXPECT_EQ(0.0f, e->get_mouseDelta().y);
    // Alignment and size are pinned: a field added to or widened in the record that changes either
    // one fails here.
    EXPECT_EQ(8u, alignof(NativeEvent));
    EXPECT_EQ(64u, sizeof(NativeEvent));
}

// Reflection and scripts reach the members under their managed names and
// build events through the three constructors.
TEST_F(EventTest, TheClassRecordNamesTheMouseDeltaAndTheConstructors)
{
    RuntimeClass* klass = ro2ded::ClassOf<Event>();
    // The last argument is the parameter count: none for the getter, one for the setter.
    EXPECT_NE(nullptr, ro2ded::FindMethod(klass, "get_mouseDelta", 0));
    EXPECT_NE(nullptr, ro2ded::FindMethod(klass, "set_mouseDelta", 1));
    const ro2ded::MethodInfo* byIndex = nullptr;
    const ro2ded::MethodInfo* byCopy = nullptr;
    int constructors = 0;
    // All constructors share the name ".ctor", so they are told apart by parameter count and by
    // the class of the first parameter.
    for (const ro2ded::MethodInfo* method : klass->methods)
    {
        if (std::string(method->name) != ".ctor")
            continue;
        ++constructors;
        if (method->parameterCount == 1 && method->parameters[0].type() == ro2ded::ClassOf<int32_t>())
            byIndex = method;
        if (method->parameterCount == 1 && method->parameters[0].type() == klass)
            byCopy = method;
    }
    // Two of the three are identified by the loop; the third only has to exist.
    EXPECT_EQ(3, constructors);
    // These stop the test on failure because both pointers are invoked below.
    ASSERT_NE(nullptr, byIndex);
    ASSERT_NE(nullptr, byCopy);
    // AllocObject only provides the object; the constructor is a separate call, with its integer
    // argument boxed. Reading back display 5 shows that the argument arrived.
    auto* made = static_cast<Event*>(ro2ded::AllocObject(klass));
    Ro2DedObject* index[] = {ro2ded::Box(int32_t(5))};
    Ro2DedObject* exception = nullptr;
    ro2ded::RuntimeInvoke(byIndex, made, index, &exception);
    ASSERT_EQ(nullptr, exception);
    Keep(made);
    EXPECT_EQ(5, made->get_displayIndex());
    auto* copy = static_cast<Event*>(ro2ded::AllocObject(klass));
    // One null entry stands for a null event argument, as opposed to a call without arguments.
    Ro2DedObject* none[] = {nullptr};
    // RuntimeInvoke reports a managed exception through the last argument instead of raising it
    // here, so the test inspects the object afterwards.
    ro2ded::RuntimeInvoke(byCopy, copy, none, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_TRUE(ro2ded::IsSubclassOf(exception->klass, ro2ded::ClassOf<System::ArgumentException>()));
}

TEST_F(EventTest, FlagSettersTouchOnlyTheirBit)
{
    // Each case writes the whole modifier set, calls one setter and compares the whole set again,
    // so a change to a neighbouring bit shows up.
    struct Case
    {
        int32_t before;
        void (Event::*setter)(bool);
        bool value;
        int32_t after;
    };
    // The cases mix setting and clearing. Clearing shift (0x01) in 0x07 leaves 0x06, setting
    // control (0x02) in 0x40 gives 0x42, and clearing command (0x08) in 0x7F gives 0x77.
    const Case cases[] = {
        {0x00, &Event::set_numeric, true, 0x10}, {0x07, &Event::set_shift, false, 0x06},
        {0x40, &Event::set_control, true, 0x42}, {0x2F, &Event::set_capsLock, false, 0x0F},
        {0x00, &Event::set_alt, true, 0x04},     {0x7F, &Event::set_command, false, 0x77},
    };
    Event* e = Make();
    for (const Case& c : cases)
    {
        // One event serves all cases; overwriting the modifiers first keeps them independent.
        e->set_modifiers(static_cast<EventModifiers>(c.before));
        (e->*c.setter)(c.value);
        EXPECT_EQ(c.after, static_cast<int32_t>(e->get_modifiers())) << c.before;
    }
    e->set_modifiers(EventModifiers::FunctionKey);
    EXPECT_TRUE(e->get_functionKey());
}

TEST_F(EventTest, StoredFieldsKeepTheirWidth)
{
    Event* e = Make();
    // A character is one UTF-16 unit: 0x1F600 keeps its low 16 bits.
    e->set_character(static_cast<char16_t>(0x1F600));
    EXPECT_EQ(0xF600, int(e->get_character()));
    // Key codes are held in 16 bits: 0x10111 loses its top bit and reads back as 0x0111.
    e->set_keyCode(static_cast<KeyCode>(0x10111));
    EXPECT_EQ(0x0111, static_cast<int32_t>(e->get_keyCode()));
    e->set_type(static_cast<EventType>(-3));
    EXPECT_EQ(-3, Record(e).type) << "sign-extended";
    // The setter accepts the string without an error and stores nothing.
    e->set_commandName(System::String::New("Copy"));
    EXPECT_EQ("", e->get_commandName()->ToUtf8()) << "scripts cannot set a command name";
    e->set_mouseDelta(Vector2{1.5f, -2.0f});
    e->set_pressure(0.75f);
    e->set_clickCount(3);
    // One component is read from the record and the other through the getter, which covers both
    // ends of the same storage.
    EXPECT_EQ(-2.0f, Record(e).delta.y);
    EXPECT_EQ(1.5f, e->get_mouseDelta().x);
    EXPECT_EQ(0.75f, e->get_pressure());
    EXPECT_EQ(3, e->get_clickCount());
}

TEST_F(EventTest, EqualityIgnoresCapsLockAndRepaintsAreNeverEqual)
{
    // Builds a key-down event that differs from the others only in modifiers and key code.
    auto key = [&](int32_t modifiers, KeyCode code)
    {
        Event* e = Make();
        e->set_type(EventType::KeyDown);
        e->set_modifiers(static_cast<EventModifiers>(modifiers));
        e->set_keyCode(code);
        return e;
    };
    EXPECT_TRUE(key(0x01, KeyCode::A)->Equals(key(0x21, KeyCode::A)));
    EXPECT_FALSE(key(0x01, KeyCode::A)->Equals(key(0x03, KeyCode::A)));
    EXPECT_FALSE(key(0x01, KeyCode::A)->Equals(key(0x01, KeyCode::B)));

    auto mouse = [&](float x)
    {
        Event* e = Make();
        // Outside a GUI pass presses read as ignore; drags come through.
        e->set_type(EventType::MouseDrag);
        e->set_mousePosition(Vector2{x, 4.0f});
        return e;
    };
    // Positions are compared with a tolerance: 1.000001f is a different float from 1.0f, yet the
    // events are equal.
    EXPECT_TRUE(mouse(1.0f)->Equals(mouse(1.000001f)));
    EXPECT_FALSE(mouse(1.0f)->Equals(mouse(2.0f)));

    Event* repaint = Make();
    repaint->set_type(EventType::Repaint);
    Event* other = Make();
    other->set_type(EventType::Repaint);
    // Two repaints with the same content still differ, but an event equals itself, so identity has
    // to be decided before the rule about repaints.
    EXPECT_FALSE(repaint->Equals(other));
    EXPECT_TRUE(repaint->Equals(repaint));
    EXPECT_FALSE(repaint->Equals(nullptr));
    repaint->set_modifiers(EventModifiers::Control);
    // The modifiers are ORed into the hash: 37 | 0x02 gives 39. For the key event, 97 * 37 is
    // 3589, already odd, so ORing in shift (0x01) leaves it at 3589.
    EXPECT_EQ(39, repaint->GetHashCode());
    EXPECT_EQ((97 * 37) | 1, key(0x01, KeyCode::A)->GetHashCode());
}

TEST_F(EventTest, UseOnRepaintWarnsAndStillMarksTheEventUsed)
{
    Event* e = Make();
    e->set_type(EventType::Repaint);
    LogCapture log;
    e->Use();
    // The warning does not stop the call; the event still ends up as Used.
    EXPECT_EQ(1, log.CountMessages("Event.Use() should not be called for events of type Repaint", kLogTypeWarning));
    EXPECT_EQ(EventType::Used, e->get_rawType());

    Event* down = Make();
    down->set_type(EventType::MouseDown);
    LogCapture quiet;
    down->Use();
    // Checks that nothing at all was logged, not merely that this warning is absent.
    EXPECT_TRUE(quiet.messages.empty());
    EXPECT_EQ(EventType::Used, down->get_rawType());
}

TEST_F(EventTest, CopiesOwnTheirCommandName)
{
    Event* source = Make();
    Record(source).SetCommandName("Paste");
    Record(source).type = 14;
    Event* copy = Keep(ro2ded::New<Event>(source));
    EXPECT_EQ("Paste", copy->get_commandName()->ToUtf8());
    // Different pointers mean separate storage, so renaming the source to "Cut" cannot change or
    // free the text the copy still holds.
    EXPECT_NE(Record(source).commandName, Record(copy).commandName);
    Record(source).SetCommandName("Cut");
    EXPECT_EQ("Paste", copy->get_commandName()->ToUtf8());

    // Assignment differs from construction in that the target already owns a name. "Old" must give
    // way to a duplicate of "Cut", which then survives the source dropping its own.
    NativeEvent assigned;
    assigned.SetCommandName("Old");
    assigned = Record(source);
    Record(source).SetCommandName(nullptr);
    EXPECT_STREQ("Cut", assigned.GetCommandName());

    // A record without a command name copies as null, not as an empty string.
    NativeEvent plain;
    NativeEvent plainCopy(plain);
    EXPECT_EQ(nullptr, plainCopy.commandName);

    // The cast gives the null its Event type, so the copy constructor is chosen and not the one
    // taking a display index.
    ExpectManagedRaise<System::ArgumentException>([] { ro2ded::New<Event>(static_cast<Event*>(nullptr)); });
}

TEST_F(EventTest, PopEventTakesTheOldestQueuedEventAndRefusesANullEvent)
{
    Event* e = Make();
    // An empty queue is reported by the return value, without an exception.
    EXPECT_FALSE(Event::PopEvent(e));
    EXPECT_EQ(EventType::Ignore, e->get_rawType()) << "an empty queue leaves the event alone";
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::NullReferenceException>([] { Event::PopEvent(nullptr); }).find("GetRef"));

    NativeEvent first(0), second(0);
    first.type = NativeEvent::kMouseDown;
    first.button = 1;
    first.SetCommandName("First");
    second.type = NativeEvent::kMouseUp;
    Queue().QueueEvent(first);
    Queue().QueueEvent(second);
    EXPECT_EQ(2, Event::GetEventCount());
    // The same call with a filled queue: the null check has to come before anything is taken out,
    // otherwise the count below would drop to 1 and an event would be lost.
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::NullReferenceException>([] { Event::PopEvent(nullptr); }).find("GetRef"));
    EXPECT_EQ(2, Event::GetEventCount());
    ASSERT_TRUE(Event::PopEvent(e));
    EXPECT_EQ(EventType::MouseDown, e->get_rawType());
    EXPECT_EQ(1, e->get_button());
    // The name went from the local record into the queue and then into the managed event's record,
    // and has to survive both steps.
    EXPECT_EQ("First", e->get_commandName()->ToUtf8());
    EXPECT_EQ(1, Event::GetEventCount());
}

// Every call on an event whose record is gone raises "GetRef"; clean-up frees
// once and forgets the record.
TEST_F(EventTest, ACleanedUpEventRaisesGetRefAndFreesNothingTwice)
{
    // Created without Make, so TearDown does not know about it; the test finalizes it twice on its
    // own.
    Event* e = ro2ded::New<Event>(0);
    e->EventFinalize();
    EXPECT_EQ(nullptr, e->m_Ptr.m_value);
    e->EventFinalize();
    // A getter, a setter and the copy constructor are tried in turn. A cleaned-up copy source
    // raises NullReferenceException, whereas a null source raises ArgumentException.
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::NullReferenceException>([&] { e->get_rawType(); }).find("GetRef"));
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::NullReferenceException>([&] { e->set_button(1); }).find("GetRef"));
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::NullReferenceException>([&] { ro2ded::New<Event>(e); }).find("GetRef"));
}

TEST_F(EventTest, TheFilteredTypeFollowsTheDisplaysGUIState)
{
    Event* e = Make();
    e->set_type(EventType::MouseDown);
    // Disabling the display's GUI changes only what get_type reports; the stored type stays
    // MouseDown.
    GetGUIDisplayState(0).enabled = false;
    EXPECT_EQ(EventType::Ignore, e->get_type());
    EXPECT_EQ(EventType::MouseDown, e->get_rawType());
    e->set_type(EventType::Repaint);
    // Repaint passes the filter even while the GUI is disabled, both for the event as a whole and
    // for a single control.
    EXPECT_EQ(EventType::Repaint, e->get_type());
    EXPECT_EQ(EventType::Repaint, e->GetTypeForControl(3));
}

TEST_F(EventTest, CurrentFallsBackToTheMasterEventAndReachesTheGUIState)
{
    // Gives display 0 a master event first, so there is something to return to once a null event
    // is set.
    Event::Internal_MakeMasterEventCurrent(0);
    Event* master = Event::get_current();
    ASSERT_NE(nullptr, master);
    Event* mine = Make();
    mine->set_type(EventType::KeyDown);
    mine->set_keyCode(KeyCode::Tab);
    Event::set_current(mine);
    EXPECT_EQ(mine, Event::get_current());
    // The type and key were set before the event became current, so set_current itself has to
    // carry the content into the state.
    EXPECT_EQ(kGUIKeyDown, GetGUIDisplayState(0).event.type);
    EXPECT_EQ(9, GetGUIDisplayState(0).event.keyCode);
    Event::set_current(nullptr);
    EXPECT_EQ(master, Event::get_current());
}

// A current event is the state's event while bound: writes through either
// reach the other, and cleaning it up leaves the state its content.
TEST_F(EventTest, TheCurrentEventSharesItsContentWithTheGUIState)
{
    Event* mine = Make();
    Event::set_current(mine);
    GetGUIDisplayState(0).event.type = kGUIMouseDown;
    EXPECT_EQ(EventType::MouseDown, mine->get_rawType());
    mine->set_keyCode(KeyCode::Tab);
    EXPECT_EQ(9, GetGUIDisplayState(0).event.keyCode);
    Event* other = Make();
    // Making another event current unbinds the first, which keeps the MouseDown written through
    // the state. The KeyUp written afterwards goes to the newly bound event only.
    Event::set_current(other);
    EXPECT_EQ(EventType::MouseDown, mine->get_rawType()) << "the unbound record keeps what was done to it";
    GetGUIDisplayState(0).event.type = kGUIKeyUp;
    EXPECT_EQ(EventType::MouseDown, mine->get_rawType());
    // Freeing the bound event must clear the state's pointer to it, while the state's own event
    // keeps the KeyUp.
    other->EventFinalize();
    EXPECT_EQ(nullptr, GetGUIDisplayState(0).boundEvent);
    EXPECT_EQ(kGUIKeyUp, GetGUIDisplayState(0).event.type);
    Event::set_current(mine);
}

TEST_F(EventTest, KeyDescriptionsBuildKeyDownEvents)
{
    struct Case
    {
        // Leading signs are modifiers: # is shift (0x01), ^ control (0x02), & alt (0x04) and %
        // command (0x08). The rest names the key, in either case.
        const char* description;
        int32_t modifiers;
        int32_t keyCode;
        // An int, so a mismatch prints as a number.
        int character;
        // How many "unable to find" errors the description logs.
        int errors;
    };
    // "&^%#x" adds up to 0x0F with key 120, while a repeated sign as in "##a" counts once. Arrow,
    // paging and function keys bring the function-key bit 0x40 along, so "^UP" is 0x42. Brackets
    // pick keypad keys: "[3]" is 259 with character '3'. An empty description is no error, but a
    // sign with no key behind it is. "#a,b" ORs 97 and 98 into 99.
    const Case cases[] = {
        {"", 0, 0, 0, 0},
        {"a", 0, 97, 'a', 0},
        {"A", 0, 97, 'a', 0},
        {"^a", 0x02, 97, 0, 0},
        {"&^%#x", 0x0F, 120, 0, 0},
        {"##a", 0x01, 97, 0, 0},
        {"1", 0, 49, '1', 0},
        {"[3]", 0, 259, '3', 0},
        {"#[3]", 0x01, 259, '3', 0},
        {"[enter]", 0, 271, '\n', 0},
        {"[equals]", 0, 272, '=', 0},
        {"left", 0x40, 276, 0, 0},
        {"^UP", 0x42, 273, 0, 0},
        {"page up", 0x40, 280, 0, 0},
        {"f12", 0x40, 293, 0, 0},
        {"tab", 0, 9, 0, 0},
        {"escape", 0, 27, 0, 0},
        {"return", 0, 13, '\n', 0},
        {"space", 0, 32, ' ', 0},
        {"273", 0, 273, 0, 0},
        {"keypadmultiply", 0, 268, 0, 0},
        {"#Backslash", 0x01, 92, 0, 0},
        {"^", 0x02, 0, 0, 1},
        {"#nosuchkey", 0x01, 0, 0, 1},
        // The KeyCode fallback trims white space and ORs a list of names.
        {" tab ", 0, 9, 0, 0},
        {"#a,b", 0x01, 99, 0, 0},
        // A number no 16-bit key code holds names no key.
        {"-5", 0, 0, 0, 1},
        {"65536", 0, 0, 0, 1},
        {"65535", 0, 65535, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the error counts from adding up.
        LogCapture log;
        Event* e = Keep(Event::KeyboardEvent(System::String::New(c.description)));
        // Even an unknown key yields an event of type KeyDown, with key code 0 and an error in the
        // log.
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(EventType::KeyDown, e->get_rawType()) << c.description;
        EXPECT_EQ(c.modifiers, static_cast<int32_t>(e->get_modifiers())) << c.description;
        EXPECT_EQ(c.keyCode, static_cast<int32_t>(e->get_keyCode())) << c.description;
        EXPECT_EQ(c.character, int(e->get_character())) << c.description;
        EXPECT_EQ(c.errors, log.CountMessages("Unable to find key name that matches", kLogTypeError)) << c.description;
    }
    Event* none = Keep(Event::KeyboardEvent(nullptr));
    EXPECT_EQ(KeyCode::None, none->get_keyCode());
}

// The text editor's bindings: every description parses without an error.
TEST_F(EventTest, TheEditorsKeyDescriptionsAllParse)
{
    const char* const descriptions[] = {
        "left",      "right",      "up",         "down",    "#left",   "#right",  "#up",     "#down",   "delete",
        "backspace", "#backspace", "%left",      "%right",  "&left",   "&right",  "&up",     "&down",   "^left",
        "^right",    "^up",        "^down",      "#home",   "#end",    "#^left",  "#^right", "#^up",    "#^down",
        "#&left",    "#&right",    "#&up",       "#&down",  "#%left",  "#%right", "#%up",    "#%down",  "%a",
        "%x",        "%c",         "%v",         "^d",      "^h",      "^b",      "^f",      "^a",      "^e",
        "&delete",   "&backspace", "%backspace", "home",    "end",     "^home",   "^end",    "^delete", "^backspace",
        "^x",        "^c",         "^v",         "#delete", "^insert", "#insert",
    };
    // Removing or adding a description without changing the count fails to compile.
    static_assert(std::size(descriptions) == 60);
    LogCapture log;
    for (const char* description : descriptions)
    {
        Event* e = Keep(Event::KeyboardEvent(System::String::New(description)));
        // Names the offending description, which the error count after the loop cannot do.
        EXPECT_NE(KeyCode::None, e->get_keyCode()) << description;
    }
    EXPECT_EQ(0, log.CountMessages("Unable to find key name", kLogTypeError));
}
} // namespace EventTestsDetail

namespace EventTestsDetail
{
// The text a script gets for an event (Debug.Log, string concatenation):
// the object's ToString, by kind, with enumerations named.
TEST_F(EventTest, ToStringNamesTheKindsOwnFields)
{
    // A typed character prints as its number, 97 for 'a'. Backspace has no character, which prints
    // as a backslash and a zero, and carries the function-key modifier.
    Event* typed = Keep(Event::KeyboardEvent(System::String::New("a")));
    Event* key = Keep(Event::KeyboardEvent(System::String::New("backspace")));
    // A drag reads through outside a GUI clip (a press would be ignored).
    Event* mouse = Make();
    mouse->set_type(EventType::MouseDrag);
    mouse->set_mousePosition(Vector2{3, 4});
    // Command names come from the engine's event, not from scripts.
    Event* command = Make();
    command->set_type(EventType::ExecuteCommand);
    Record(command).SetCommandName("Copy");
    Event* repaint = Make();
    repaint->set_type(EventType::Repaint);
    // Spacing is part of the compared text and differs by kind: key events have no space after
    // "Event:", mouse and command events have one, and a repaint prints its bare type name.
    const struct
    {
        Event* e;
        const char* text;
    } cases[] = {
        {typed, "Event:KeyDown   Character:97   Modifiers:None   KeyCode:A"},
        {key, "Event:KeyDown   Character:\\0   Modifiers:FunctionKey   KeyCode:Backspace"},
        {mouse, "Event: MouseDrag   Position: (3.0, 4.0) Modifiers: None"},
        {command, "Event: ExecuteCommand  \"Copy\""},
        {repaint, "Repaint"},
    };
    // Called through the base class, as a caller holding just an object would do, so Event's own
    // text has to be reached by dispatch.
    for (const auto& c : cases)
        EXPECT_EQ(c.text, static_cast<System::Object*>(c.e)->ToString()->ToUtf8());
}
} // namespace EventTestsDetail
