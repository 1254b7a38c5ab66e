/*
 * Checks the liveness walk, which starts from given objects or from class statics and reports the
 * reachable objects of one class. A walk is ScriptingLivenessBegin, then any number of root or
 * statics calls, then ScriptingLivenessEnd; the results are read after the end. Record receives
 * the batches and gathers their ids in a Reports, which the tests sort and compare with the ids
 * they planted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/scripting/ScriptingLiveness.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"

namespace scripting_liveness_tests
{
const char* const kImage = "LivenessTests.dll";

// The class the walks report.
struct Marked : System::Object
{
    int32_t id = 0;
    // Does nothing; it gives the delegate a method to bind, with the Marked object as its target.
    void Ping() {}
    static void DefineClass(ro2ded::ClassBuilder<Marked>& c)
    {
        c.Name(kImage, "LivenessTests", "Marked").Field("id", &Marked::id).Method("Ping", &Marked::Ping);
    }
};

// A value that holds a reference.
struct Slot
{
    System::Object* item = nullptr;
    // A plain number beside the reference, so the walk has to tell the two kinds of field apart.
    int32_t weight = 0;
    static void DefineClass(ro2ded::ClassBuilder<Slot>& c)
    {
        c.Name(kImage, "LivenessTests", "Slot").Field("item", &Slot::item).Field("weight", &Slot::weight);
    }
};

struct Ping : ro2ded::DelegateType<Ping, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<Ping>& c) { DefineDelegate(c, kImage, "LivenessTests", "Ping"); }
};

// Offers one route per field: a value field, an array of values, a delegate and a plain reference,
// the last used to build a cycle.
struct Holder : System::Object
{
    Slot slot;
    System::ArrayOf<Slot>* slots = nullptr;
    Ping* callback = nullptr;
    Holder* next = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<Holder>& c)
    {
        c.Name(kImage, "LivenessTests", "Holder")
            .Field("slot", &Holder::slot)
            .Field("slots", &Holder::slots)
            .Field("callback", &Holder::callback)
            .Field("next", &Holder::next);
    }
};

Marked* MakeMarked(int32_t id)
{
    Marked* marked = ro2ded::New<Marked>();
    marked->id = id;
    return marked;
}

struct Reports
{
    std::vector<int> batchSizes;
    std::vector<int32_t> ids;
};

// Runs once per batch and appends, so one Reports collects a whole walk. The cast to Marked is
// unchecked and relies on the walk being started with ClassOf<Marked>() as its filter.
void Record(ScriptingObjectPtr* objects, int count, void* userData)
{
    Reports& reports = *static_cast<Reports*>(userData);
    reports.batchSizes.push_back(count);
    for (int i = 0; i < count; ++i)
        reports.ids.push_back(static_cast<Marked*>(static_cast<System::Object*>(objects[i]))->id);
}

// These counters are globals because the stop and start callbacks are lambdas without captures.
int gStops = 0;
int gStarts = 0;

// Objects reached through a value field, value elements of an array, a
// delegate's target and a cycle are reported once each, in batches of at
// most the given count; what only the walk's roots do not reach is not.
TEST(ScriptingLiveness, ReportsWhatTheRootsReachOnceInBatches)
{
    Holder* first = ro2ded::New<Holder>();
    Holder* second = ro2ded::New<Holder>();
    first->next = second;
    second->next = first;
    first->slot.item = MakeMarked(1);
    first->slots = System::ArrayOf<Slot>::New(3);
    first->slots->At(0).item = MakeMarked(2);
    // Object 1 is now reachable in two ways, through the value field and through element 2, but
    // must be reported once. Element 1 stays empty, so the array also holds a null reference.
    first->slots->At(2).item = first->slot.item;
    Marked* target = MakeMarked(3);
    // Object 3 is held by the delegate alone, and the delegate by second, which the walk from
    // first reaches through next.
    second->callback = Ping::Create(target, &Marked::Ping);
    second->slot.item = MakeMarked(4);
    // Not reachable from the roots: never reported.
    ASSERT_NE(nullptr, MakeMarked(5));

    Reports reports;
    gStops = gStarts = 0;
    ScriptingLivenessState* state = ScriptingLivenessBegin(
        ro2ded::ClassOf<Marked>(), 2, &Record, &reports, [] { ++gStops; }, [] { ++gStarts; });
    ASSERT_NE(nullptr, state);
    // The stop callback has run by the time Begin returns; the start callback is checked after
    // End.
    EXPECT_EQ(1, gStops);
    ScriptingLivenessFromRoot(first, state);
    // A root already walked adds nothing.
    ScriptingLivenessFromRoot(second, state);
    ScriptingLivenessFromRoot(nullptr, state);
    ScriptingLivenessEnd(state);
    EXPECT_EQ(1, gStarts);

    std::sort(reports.ids.begin(), reports.ids.end());
    // Sorted first, since the order of reports is not part of the contract. Comparing the full
    // list also catches a duplicate or the unreachable 5.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), reports.ids);
    for (int size : reports.batchSizes)
        EXPECT_LE(size, 2);
}

// Statics of an opened assembly's classes, one built and one only listed.
struct Keeper : System::Object
{
    static inline Marked* s_Held = nullptr;
    static inline Slot s_Slot;
    // Stays null, so the walk also meets a static that holds nothing.
    static inline Marked* s_Empty = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<Keeper>& c)
    {
        c.Name("LivenessStatics.dll", "LivenessTests", "Keeper")
            .StaticField("s_Held", &Keeper::s_Held)
            .StaticField("s_Slot", &Keeper::s_Slot)
            .StaticField("s_Empty", &Keeper::s_Empty);
    }
};

struct BuiltKeeper : System::Object
{
    static inline Marked* s_Held = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<BuiltKeeper>& c)
    {
        c.Name("LivenessStatics.dll", "LivenessTests", "BuiltKeeper").StaticField("s_Held", &BuiltKeeper::s_Held);
    }
};

// The walk over statics reaches what the statics of every class of the
// opened assemblies hold, also of classes whose records were never built,
// and builds none for it.
TEST(ScriptingLiveness, StaticsOfClassesNotBuiltYetAreRoots)
{
    ro2ded::RegisterAssembly("LivenessStatics.dll", [] { ro2ded::DefineClasses<Keeper, BuiltKeeper>(); });
    ASSERT_NE(nullptr, ro2ded::OpenAssembly("LivenessStatics.dll"));
    // Asking for the class builds its record. Keeper is never asked for in this way, as that would
    // build its record and defeat the test.
    ASSERT_NE(nullptr, ro2ded::ClassOf<BuiltKeeper>());
    Keeper::s_Held = MakeMarked(11);
    Keeper::s_Slot.item = MakeMarked(12);
    BuiltKeeper::s_Held = MakeMarked(13);
    // Makes sure the record is still missing before the walk; otherwise the same check afterwards
    // would prove nothing.
    ASSERT_EQ(nullptr, ro2ded::detail::ClassSlot<Keeper>::klass.load());

    Reports reports;
    ScriptingLivenessState* state =
        ScriptingLivenessBegin(ro2ded::ClassOf<Marked>(), 8, &Record, &reports, nullptr, nullptr);
    ASSERT_NE(nullptr, state);
    ScriptingLivenessFromStatics(state);
    ScriptingLivenessEnd(state);

    std::vector<int32_t> ours;
    for (int32_t id : reports.ids)
    {
        // The walk covers the statics of other opened assemblies as well, so only ids 11 to 13,
        // which this test made, are compared.
        if (id >= 11 && id <= 13)
            ours.push_back(id);
    }
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ((std::vector<int32_t>{11, 12, 13}), ours);
    EXPECT_EQ(nullptr, ro2ded::detail::ClassSlot<Keeper>::klass.load()) << "the walk builds no record";
    // Statics live on after the test and would keep these objects reachable for later walks.
    Keeper::s_Held = nullptr;
    Keeper::s_Slot.item = nullptr;
    BuiltKeeper::s_Held = nullptr;
}

// Passes if the calls return without crashing, so a caller need not check for a null state first.
TEST(ScriptingLiveness, NullStateCallsDoNothing)
{
    ScriptingLivenessFromStatics(nullptr);
    ScriptingLivenessFromRoot(nullptr, nullptr);
    ScriptingLivenessEnd(nullptr);
}
} // namespace scripting_liveness_tests
