/*
 * Exercises the script-side local and remote notification classes against the platform records
 * they wrap: dates, properties, user info conversion, release and incoming push payloads. A
 * managed notification holds a native pointer in notificationPtr; setters write through it and
 * getters read back, and a helper reaches the platform object so both sides can be compared. Local
 * notifications made through the fixture are destroyed explicitly in TearDown, because the
 * collector gives no certain time of release. Remote records pass through a received queue before
 * a managed object takes them over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/CoreBindings/LocalNotificationWrapper.h"
#include "Runtime/core/threads/Thread.h"
#include "managed/engine/LocalNotification.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace notification_bindings_tests
{
using DazazEngine::iOS::CalendarIdentifier;
using DazazEngine::iOS::CalendarUnit;
using DazazEngine::iOS::LocalNotification;
using DazazEngine::iOS::RemoteNotification;
using System::DateTime;
using System::Collections::ArrayList;
using System::Collections::Hashtable;

// Date-time ticks are 100 nanoseconds counted from the start of year 1. This is the count at the
// start of 1 January 2001, the instant from which the platform's dates run.
const int64_t kReferenceTicks = 631139040000000000LL;

System::String* Text(const char* utf8)
{
    return System::String::New(utf8);
}
// Null is turned into "<null>", so a comparison can tell a missing string from an empty one.
std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

// Checks the class as well as the message, so some other exception from the conversion does not
// pass.
template <typename F> void ExpectInvalidKeyValue(F&& call)
{
    const ManagedRaise raised = ManagedRaiseOf(call);
    EXPECT_EQ("DazazEngine.DazazException", raised.className);
    EXPECT_EQ("Invalid key/value type.", raised.message);
}

// Keeps the notifications a test makes, so that their native side is released at a known moment.
class NotificationTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        Thread::SetCurrentThreadAsMain();
        // The switch is static and shared by the tests, so it is set both before and after each
        // one.
        UILocalNotification::setClassExists(true);
    }
    void TearDown() override
    {
        // Their native records go now: the collector may never finalize an
        // object the stack still seems to hold.
        for (LocalNotification* notification : made)
            notification->Destroy();
        UILocalNotification::setClassExists(true);
        EngineWorldTest::TearDown();
    }
    // Notifications made here are destroyed by TearDown. A test may also destroy one itself, since
    // a second Destroy does nothing.
    LocalNotification* Make()
    {
        made.push_back(ro2ded::New<LocalNotification>());
        return made.back();
    }
    // Collector-visible, so that the objects stay alive until then.
    ro2ded::gc_vector<LocalNotification*> made;
    // Gives the platform object behind a notification. Null can mean two things: the notification
    // was destroyed, or its wrapper exists but was made without the platform class.
    static UILocalNotification* Platform(LocalNotification* notification)
    {
        auto* wrapper = static_cast<LocalNotificationWrapper*>(notification->notificationPtr.m_value);
        return wrapper != nullptr ? wrapper->notification.get() : nullptr;
    }
};

// One second is 10,000,000 ticks, so 1.5 seconds adds 15,000,000 to the reference. The third case,
// -0.00000005, is half a tick before the reference and must come out as the reference itself, not
// one tick earlier.
TEST_F(NotificationTest, FireDatesCountFromTheReferenceDate)
{
    LocalNotification* notification = Make();
    EXPECT_EQ(kReferenceTicks, LocalNotification::referenceDateTicks);
    struct Case
    {
        double seconds;
        int64_t ticks;
    };
    const Case cases[] = {{0.0, kReferenceTicks}, {1.5, kReferenceTicks + 15000000}, {-0.00000005, kReferenceTicks}};
    for (const Case& c : cases)
    {
        notification->SetFireDate(c.seconds);
        // The seconds come back exactly as set; the conversion to ticks happens when a DateTime is
        // read.
        EXPECT_EQ(c.seconds, notification->GetFireDate());
        const DateTime date = notification->LocalNotificationGetFireDate();
        EXPECT_EQ(c.ticks, date.get_Ticks()) << c.seconds;
        EXPECT_EQ(DateTime::kUnspecified, date.m_Kind);
    }
    // 2 January 2001 is one day after the reference, which is 86400 seconds.
    notification->LocalNotificationSetFireDate(DateTime::FromDateParts(2001, 1, 2, 0, 0, 0, DateTime::kUtc));
    EXPECT_EQ(86400.0, notification->GetFireDate());
}

// A date that no DateTime can hold is dropped with a warning and the earlier one stays, so the
// ticks read later always fit.
TEST_F(NotificationTest, FireDatesOutsideTheDateRangeAreRefused)
{
    LocalNotification* notification = Make();
    // The value that has to survive each refused call below.
    notification->SetFireDate(60.0);
    // Not a number, infinity and a huge negative come first. Then 3e11 and -7e10 are ordinary
    // numbers past the limits of about 2.524e11 and -6.311e10 seconds.
    for (double seconds : {std::nan(""), HUGE_VAL, -1e300, 3e11, -7e10})
    {
        LogCapture log;
        notification->SetFireDate(seconds);
        EXPECT_EQ(60.0, notification->GetFireDate()) << seconds;
        EXPECT_EQ(1, log.CountMessages("LocalNotification.SetFireDate: ", kLogTypeWarning)) << seconds;
        // 60 seconds are 600,000,000 ticks, so the DateTime view is unchanged too.
        EXPECT_EQ(kReferenceTicks + 600000000, notification->LocalNotificationGetFireDate().get_Ticks());
    }
    // The first and last instants a date-time holds are kept.
    notification->LocalNotificationSetFireDate(DateTime::FromTicks(0, DateTime::kUtc));
    // Tick 0 lies 631139040000000000 / 10000000 = 63113904000 seconds before the reference.
    EXPECT_EQ(-63113904000.0, notification->GetFireDate());
    EXPECT_EQ(0, notification->LocalNotificationGetFireDate().get_Ticks());
    // The last whole second of year 9999. One second more would be the start of year 10000, which
    // a DateTime cannot hold.
    notification->SetFireDate(252423993599.0);
    EXPECT_EQ(252423993599.0, notification->GetFireDate());
}

TEST_F(NotificationTest, PropertiesStoreWhatThePlatformKeeps)
{
    LocalNotification* notification = Make();
    // A negative badge number is stored as 0.
    notification->set_applicationIconBadgeNumber(-5);
    EXPECT_EQ(0, notification->get_applicationIconBadgeNumber());
    notification->set_applicationIconBadgeNumber(7);
    EXPECT_EQ(7, notification->get_applicationIconBadgeNumber());

    // Text that was never set reads as null, and setting null later brings that state back.
    EXPECT_EQ("<null>", Utf8(notification->get_alertBody()));
    notification->set_alertBody(Text("x"));
    EXPECT_EQ("x", Utf8(notification->get_alertBody()));
    notification->set_alertBody(nullptr);
    EXPECT_EQ("<null>", Utf8(notification->get_alertBody()));
    notification->set_timeZone(Text("Europe/Zurich"));
    EXPECT_EQ("Europe/Zurich", Utf8(notification->get_timeZone()));
    // The repeat unit and the action flag are the platform object's, as
    // they stand.
    notification->set_repeatInterval(CalendarUnit::Day);
    EXPECT_EQ(CalendarUnit::Day, notification->get_repeatInterval());
    // The platform field holds the unit's numeric value, which is 16 for Day.
    EXPECT_EQ(16u, unsigned(Platform(notification)->repeatInterval));
    notification->set_hasAction(false);
    EXPECT_FALSE(notification->get_hasAction());
    EXPECT_FALSE(Platform(notification)->hasAction);
    notification->set_hasAction(true);
    EXPECT_TRUE(Platform(notification)->hasAction);

    EXPECT_EQ(CalendarIdentifier::GregorianCalendar, notification->get_repeatCalendar());
    // Moves away from the Gregorian default, so that a bad value falling back to the default would
    // be noticed below.
    notification->set_repeatCalendar(CalendarIdentifier::HebrewCalendar);
    EXPECT_EQ(CalendarIdentifier::HebrewCalendar, notification->get_repeatCalendar());
    // Past the table, either way: unchanged.
    notification->set_repeatCalendar(CalendarIdentifier(11));
    notification->set_repeatCalendar(CalendarIdentifier(-1));
    EXPECT_EQ(CalendarIdentifier::HebrewCalendar, notification->get_repeatCalendar());
    // The platform side stores the calendar as an identifier string, looked up from the
    // enumeration value.
    EXPECT_EQ("hebrew", *Platform(notification)->repeatCalendar);

    EXPECT_EQ("UILocalNotificationDefaultSoundName", Utf8(LocalNotification::get_defaultSoundName()));
}

// The setters must accept their values without effect and the getters must answer with defaults,
// although there is no platform object to hold anything.
TEST_F(NotificationTest, WithoutThePlatformClassEveryMemberIsANoOp)
{
    // Has to come before Make, since the constructor is where the platform object would be
    // created.
    UILocalNotification::setClassExists(false);
    LocalNotification* notification = Make();
    // The wrapper still exists while the object inside it is null, so a check of notificationPtr
    // alone would not be enough for the members.
    EXPECT_NE(nullptr, notification->notificationPtr.m_value);
    EXPECT_EQ(nullptr, Platform(notification));
    notification->SetFireDate(3.0);
    notification->set_alertBody(Text("x"));
    notification->set_applicationIconBadgeNumber(4);
    EXPECT_EQ(0.0, notification->GetFireDate());
    EXPECT_EQ("<null>", Utf8(notification->get_alertBody()));
    EXPECT_EQ(0, notification->get_applicationIconBadgeNumber());
    EXPECT_FALSE(notification->get_hasAction());
    // Here the user info is null, whereas a fresh notification with a platform object gives an
    // empty table.
    EXPECT_EQ(nullptr, notification->get_userInfo());
    EXPECT_EQ(CalendarIdentifier::GregorianCalendar, notification->get_repeatCalendar());
    // Static, so it does not depend on a platform object.
    EXPECT_EQ("UILocalNotificationDefaultSoundName", Utf8(LocalNotification::get_defaultSoundName()));
}

// Sends one value of each supported kind through set_userInfo, looks at the platform form, then
// reads it back and expects the same managed types.
TEST_F(NotificationTest, UserInfoRoundTripsThroughThePlatform)
{
    LocalNotification* notification = Make();
    EXPECT_EQ(0, ro2ded::Cast<Hashtable>(notification->get_userInfo())->get_Count());

    Hashtable* info = ro2ded::New<Hashtable>();
    // The offset uses digits down to a single tick, which puts the precision of the date
    // conversion to the test.
    const DateTime when = DateTime::FromTicks(kReferenceTicks + 123456789012345LL, DateTime::kUtc);
    info->Add(Text("text"), Text("hello"));
    info->Add(Text("int"), ro2ded::Box<int32_t>(-7));
    info->Add(Text("long"), ro2ded::Box<int64_t>(5000000000LL));
    info->Add(Text("float"), ro2ded::Box<float>(1.5f));
    info->Add(Text("double"), ro2ded::Box<double>(2.25));
    info->Add(Text("flag"), ro2ded::Box<bool>(true));
    info->Add(Text("when"), ro2ded::Box(when));
    ArrayList* bytes = ro2ded::New<ArrayList>();
    // 255 shows that the bytes stay unsigned on the way back.
    for (uint8_t b : {1, 2, 255})
        bytes->Add(ro2ded::Box<uint8_t>(b));
    info->Add(Text("bytes"), bytes);
    ArrayList* words = ro2ded::New<ArrayList>();
    words->Add(Text("a"));
    words->Add(Text("b"));
    info->Add(Text("words"), words);
    // With no element to show its kind, an empty list is expected as an array and not as data.
    info->Add(Text("empty"), ro2ded::New<ArrayList>());
    notification->set_userInfo(ro2ded::AsInterface<System::Collections::IDictionary>(info));

    const NSPlistRef& stored = Platform(notification)->userInfo;
    ASSERT_TRUE(stored);
    // A list of boxed bytes is packed into one data object, while the list of strings stays an
    // array.
    EXPECT_EQ(NSPlistObject::kData, stored->objectForKey("bytes")->kind());
    EXPECT_EQ(NSPlistObject::kArray, stored->objectForKey("words")->kind());
    EXPECT_EQ(NSPlistObject::kArray, stored->objectForKey("empty")->kind());
    // "q" is the Objective-C type code for a 64-bit integer. The value 5000000000 does not fit in
    // 32 bits, so a narrower number would lose it.
    EXPECT_EQ(std::string("q"), stored->objectForKey("long")->objCType());

    Hashtable* back = ro2ded::Cast<Hashtable>(notification->get_userInfo());
    ASSERT_NE(nullptr, back);
    // Ten entries went in, so a value skipped during conversion would lower this count.
    EXPECT_EQ(10, back->get_Count());
    EXPECT_EQ("hello", Utf8(ro2ded::Cast<System::String>(back->get_Item(Text("text")))));
    EXPECT_EQ(-7, ro2ded::Unbox<int32_t>(back->get_Item(Text("int"))));
    EXPECT_EQ(5000000000LL, ro2ded::Unbox<int64_t>(back->get_Item(Text("long"))));
    EXPECT_EQ(1.5f, ro2ded::Unbox<float>(back->get_Item(Text("float"))));
    EXPECT_EQ(2.25, ro2ded::Unbox<double>(back->get_Item(Text("double"))));
    EXPECT_TRUE(ro2ded::Unbox<bool>(back->get_Item(Text("flag"))));
    const int64_t ticks = ro2ded::Unbox<DateTime>(back->get_Item(Text("when"))).get_Ticks();
    // One tick of difference is allowed, because the date passes through the platform's form and
    // may be rounded.
    EXPECT_LE(std::llabs(ticks - when.get_Ticks()), 1);
    ArrayList* bytesBack = ro2ded::Cast<ArrayList>(back->get_Item(Text("bytes")));
    ASSERT_EQ(3, bytesBack->get_Count());
    EXPECT_EQ(255, ro2ded::Unbox<uint8_t>(bytesBack->get_Item(2)));
    EXPECT_EQ(2, ro2ded::Cast<ArrayList>(back->get_Item(Text("words")))->get_Count());
}

// Covers both directions: reading a platform dictionary with a non-string key, and writing managed
// tables with a bad key or a bad value.
TEST_F(NotificationTest, BadKeysAndValuesRaiseAndKeepTheOldInfo)
{
    LocalNotification* notification = Make();
    // Placed directly in the platform object, since set_userInfo would refuse a key that is not a
    // string. The argument order is value first, then key.
    NSPlistRef numbered = NSPlistObject::Dictionary();
    numbered->setObjectForKey(NSPlistObject::String("v"), NSPlistObject::NumberWithInt(3));
    Platform(notification)->userInfo = numbered;
    ExpectInvalidKeyValue([&] { notification->get_userInfo(); });

    // An unsigned 16-bit number converts to nothing: the entry is skipped.
    NSPlistRef shortValue = NSPlistObject::Dictionary();
    shortValue->setObjectForKey(NSPlistObject::NumberWithUnsignedShort(9), "short");
    shortValue->setObjectForKey(NSPlistObject::String("kept"), "text");
    Platform(notification)->userInfo = shortValue;
    Hashtable* read = ro2ded::Cast<Hashtable>(notification->get_userInfo());
    // A value that cannot be converted drops out quietly when read, unlike a bad key, which
    // raises.
    EXPECT_EQ(1, read->get_Count());

    Hashtable* bad = ro2ded::New<Hashtable>();
    bad->Add(ro2ded::Box<int32_t>(1), Text("number key"));
    ExpectInvalidKeyValue([&]
                          { notification->set_userInfo(ro2ded::AsInterface<System::Collections::IDictionary>(bad)); });
    Hashtable* badValue = ro2ded::New<Hashtable>();
    // The same kind of number that is skipped on reading raises on writing.
    badValue->Add(Text("k"), ro2ded::Box<uint16_t>(2));
    ExpectInvalidKeyValue(
        [&] { notification->set_userInfo(ro2ded::AsInterface<System::Collections::IDictionary>(badValue)); });
    // The very same dictionary object is still stored, so neither refused call replaced it.
    EXPECT_EQ(shortValue, Platform(notification)->userInfo);
}

// A user info that holds itself, as a dictionary or through a list, has no
// platform form: it is refused like any other bad value, the old info kept;
// the same list twice side by side is no cycle.
TEST_F(NotificationTest, AUserInfoThatHoldsItselfIsRefused)
{
    LocalNotification* notification = Make();
    Hashtable* good = ro2ded::New<Hashtable>();
    good->Add(Text("k"), Text("v"));
    notification->set_userInfo(ro2ded::AsInterface<System::Collections::IDictionary>(good));
    // Holds the stored dictionary itself, so the later comparison shows that it was not replaced.
    const NSPlistRef kept = Platform(notification)->userInfo;

    Hashtable* itself = ro2ded::New<Hashtable>();
    // The shortest cycle: the table is its own value.
    itself->Add(Text("me"), itself);
    Hashtable* throughList = ro2ded::New<Hashtable>();
    ArrayList* list = ro2ded::New<ArrayList>();
    list->Add(Text("a"));
    // The list holds the table and the table holds the list, so the cycle closes only at the
    // second level.
    list->Add(throughList);
    throughList->Add(Text("list"), list);
    for (Hashtable* cyclic : {itself, throughList})
        ExpectInvalidKeyValue(
            [&] { notification->set_userInfo(ro2ded::AsInterface<System::Collections::IDictionary>(cyclic)); });
    EXPECT_EQ(kept, Platform(notification)->userInfo);

    Hashtable* twice = ro2ded::New<Hashtable>();
    ArrayList* shared = ro2ded::New<ArrayList>();
    shared->Add(Text("x"));
    // Both keys share one list. Refusing any container met before would wrongly reject this table;
    // only one that contains itself is a cycle.
    twice->Add(Text("one"), shared);
    twice->Add(Text("two"), shared);
    notification->set_userInfo(ro2ded::AsInterface<System::Collections::IDictionary>(twice));
    ASSERT_TRUE(Platform(notification)->userInfo != nullptr);
    EXPECT_EQ(2u, Platform(notification)->userInfo->entries().size());
}

// The first Destroy lowers the live count by one and clears the pointer, and the cleared pointer
// is what turns the second call into a no-op.
TEST_F(NotificationTest, DestroyTwiceReleasesOnce)
{
    // Counts are compared with this starting point, as other platform notifications may be alive
    // already.
    const int before = UILocalNotification::liveCount();
    LocalNotification* notification = ro2ded::New<LocalNotification>();
    EXPECT_EQ(before + 1, UILocalNotification::liveCount());
    notification->Destroy();
    EXPECT_EQ(nullptr, notification->notificationPtr.m_value);
    EXPECT_EQ(before, UILocalNotification::liveCount());
    notification->Destroy();
    EXPECT_EQ(before, UILocalNotification::liveCount());
    // A destroyed notification still answers, with the default date.
    EXPECT_EQ(0.0, notification->GetFireDate());
}

// Kept out of line so that the pointers live in a frame that is gone when the collection starts.
// Inlined, they could remain in the caller's frame and keep the objects alive.
__attribute__((noinline)) void MakeUnreachableNotifications(int count)
{
    for (int i = 0; i < count; ++i)
        ro2ded::New<LocalNotification>()->set_alertBody(System::String::New("gone"));
}

// Collecting an object only queues its finalizer; the native record goes when the pump runs. Code
// that counts on prompt release must call Destroy.
TEST_F(NotificationTest, NativeRecordsAreReleasedOnlyByTheMainThreadsFinalizerPump)
{
    // Earlier tests' notifications go first.
    for (int i = 0; i < 3; ++i)
    {
        ro2ded::CollectGarbage();
        ro2ded::RunPendingFinalizers();
    }
    // Taken after the clean-up rounds, so leftovers from earlier tests disturb the count less.
    const int before = UILocalNotification::liveCount();
    const int made = 32;
    MakeUnreachableNotifications(made);
    EXPECT_EQ(before + made, UILocalNotification::liveCount());
    // One collection may not find anything, so up to four are tried, stopping as soon as a
    // finalizer waits.
    for (int i = 0; i < 4 && !ro2ded::HasPendingFinalizers(); ++i)
        ro2ded::CollectGarbage();
    // Collected, and still alive until the pump runs.
    ASSERT_TRUE(ro2ded::HasPendingFinalizers());
    EXPECT_EQ(before + made, UILocalNotification::liveCount());
    ro2ded::RunPendingFinalizers();
    // Less than, not equal to the starting count: some of the 32 objects may still seem reachable
    // and remain.
    EXPECT_LT(UILocalNotification::liveCount(), before + made);
}

// Without a record the getters answer null. Once one is attached they read its fields.
TEST_F(NotificationTest, RemoteNotificationsReadTheirRecordAndDestroyOnce)
{
    RemoteNotification* remote = ro2ded::New<RemoteNotification>();
    EXPECT_EQ("<null>", Utf8(remote->get_alertBody()));
    EXPECT_EQ(nullptr, remote->get_userInfo());
    auto* record = new RemoteNotificationRecord();
    record->alertBody = "Ship ahoy";
    record->hasAction = true;
    record->applicationIconBadgeNumber = 3;
    record->soundName = "horn.caf";
    // Ownership of the raw record passes to the notification here, which is why the test has no
    // delete; Destroy lets it go.
    remote->notificationPtr.m_value = record;
    EXPECT_EQ("Ship ahoy", Utf8(remote->get_alertBody()));
    EXPECT_TRUE(remote->get_hasAction());
    EXPECT_EQ(3, remote->get_applicationIconBadgeNumber());
    EXPECT_EQ("horn.caf", Utf8(remote->get_soundName()));
    // A record without user info gives an empty table, while no record at all gave null above.
    EXPECT_EQ(0, ro2ded::Cast<Hashtable>(remote->get_userInfo())->get_Count());
    remote->Destroy();
    EXPECT_EQ(nullptr, remote->notificationPtr.m_value);
    remote->Destroy();
}

// Follows a payload from the platform dictionary through the received queue into a managed object,
// for the different forms the alert can take.
TEST_F(NotificationTest, APushPayloadBecomesARecordScriptsRead)
{
    struct Case
    {
        const char* name;
        NSPlistRef alert;
        const char* body;
        bool hasAction;
    };
    // The dictionary form carries its text under "body" and must give the same result as a plain
    // string.
    NSPlistRef alertDictionary = NSPlistObject::Dictionary();
    alertDictionary->setObjectForKey(NSPlistObject::String("Ship in"), "body");
    const Case cases[] = {
        {"text alert", NSPlistObject::String("Ship in"), "Ship in", true},
        {"alert dictionary", alertDictionary, "Ship in", true},
        {"no alert", nullptr, "<null>", false},
        {"alert of another kind", NSPlistObject::NumberWithInt(4), "<null>", false},
    };
    // hasAction follows the alert in these cases: true when a text was found, false when the alert
    // is missing or is a number.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NSPlistRef aps = NSPlistObject::Dictionary();
        if (c.alert)
            aps->setObjectForKey(c.alert, "alert");
        aps->setObjectForKey(NSPlistObject::NumberWithInt(3), "badge");
        aps->setObjectForKey(NSPlistObject::String("horn.caf"), "sound");
        NSPlistRef payload = NSPlistObject::Dictionary();
        payload->setObjectForKey(aps, "aps");
        payload->setObjectForKey(NSPlistObject::String("north"), "pier");
        // Creating a record and queuing it are separate steps. The count must be exactly 1 here,
        // so the queue was empty at the start of the round.
        AddReceivedRemoteNotification(CreateRemoteNotificationRecord(payload));
        ASSERT_EQ(1u, ReceivedRemoteNotificationCount());

        RemoteNotification* remote = ro2ded::New<RemoteNotification>();
        // release hands the record from the unique_ptr to the managed object, so it has one owner
        // and Destroy below ends it.
        remote->notificationPtr.m_value = TakeReceivedRemoteNotification().release();
        EXPECT_EQ(0u, ReceivedRemoteNotificationCount());
        EXPECT_EQ(c.body, Utf8(remote->get_alertBody()));
        EXPECT_EQ(c.hasAction, remote->get_hasAction());
        EXPECT_EQ(3, remote->get_applicationIconBadgeNumber());
        EXPECT_EQ("horn.caf", Utf8(remote->get_soundName()));
        Hashtable* info = ro2ded::Cast<Hashtable>(remote->get_userInfo());
        // The user info is the whole payload, "aps" and "pier", not just the custom entry.
        EXPECT_EQ(2, info->get_Count());
        EXPECT_EQ("north", Utf8(ro2ded::Cast<System::String>(info->get_Item(System::String::New("pier")))));
        remote->Destroy();
    }
    // Without a sound entry the sound name is null too.
    NSPlistRef silent = NSPlistObject::Dictionary();
    silent->setObjectForKey(NSPlistObject::Dictionary(), "aps");
    AddReceivedRemoteNotification(CreateRemoteNotificationRecord(silent));
    RemoteNotification* quiet = ro2ded::New<RemoteNotification>();
    quiet->notificationPtr.m_value = TakeReceivedRemoteNotification().release();
    EXPECT_EQ("<null>", Utf8(quiet->get_soundName()));
    quiet->Destroy();
    // A payload that is not a dictionary gives an empty record.
    std::unique_ptr<RemoteNotificationRecord> empty = CreateRemoteNotificationRecord(NSPlistObject::String("x"));
    // The record exists but has no user info. It was never queued, so taking from the queue
    // afterwards gives null.
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(nullptr, empty->userInfo);
    EXPECT_EQ(nullptr, TakeReceivedRemoteNotification());
}

// The capacity of 2 is no fixed size: both writes use the key "Accept", so the second replaces the
// first and one entry is left.
TEST_F(NotificationTest, WebBridgesFillPlatformDictionaries)
{
    NSPlistRef headers = NewMutableDictionaryWithCapacity(2);
    SetDictionaryStringEntry(headers, "Accept", "text/plain");
    SetDictionaryStringEntry(headers, "Accept", "*/*");
    ASSERT_EQ(1u, headers->count());
    EXPECT_EQ("*/*", std::string(NSStringToEngineString(headers->objectForKey("Accept")).c_str()));
}
} // namespace notification_bindings_tests
