// The read-only view: live reads of the owner's table, every change refused
// before anything is touched.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gamebase/GenericInstances/GameGenericInstances.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "tests/support/ManagedRaise.h"

namespace read_only_dictionary_tests
{
using GameGenericInstances::IntKeyedView;
typedef System::Collections::Generic::Dictionary<int32_t, System::Object*> Table;

// The view is built before the second entry exists, and that entry goes in through the table
// itself. A view that copied entries or kept a count would fail the second half.
TEST(ReadOnlyDictionary, ShowsTheOwnersLaterChanges)
{
    auto* table = ro2ded::New<Table>();
    System::Object* one = System::String::New("one");
    table->Add(1, one);
    auto* view = ro2ded::New<IntKeyedView>(table);
    EXPECT_TRUE(view->get_IsReadOnly());
    EXPECT_EQ(1, view->get_Count());
    EXPECT_FALSE(view->ContainsKey(2));

    System::Object* two = System::String::New("two");
    table->Add(2, two);
    EXPECT_TRUE(view->ContainsKey(2));
    EXPECT_EQ(2, view->get_Count());
    EXPECT_EQ(two, view->get_Item(2));
    System::Object* found = nullptr;
    EXPECT_TRUE(view->TryGetValue(1, found));
    EXPECT_EQ(one, found);
    // The pair test compares the value as well as the key: key 2 is present in both calls, but
    // paired with one it is not a match.
    EXPECT_TRUE(view->Contains({2, two}));
    EXPECT_FALSE(view->Contains({2, one}));
    EXPECT_EQ(2, view->get_Keys()->get_Length());
    // Values follow the order of insertion here, so index 0 belongs to key 1 and index 1 to key 2.
    EXPECT_EQ(two, view->get_Values()->Data()[1]);
    ExpectManagedRaise<System::Collections::Generic::KeyNotFoundException>([&] { view->get_Item(3); });

    auto* pairs = System::ArrayOf<IntKeyedView::Pair>::New(3);
    // Three slots and a start of 1 leave slot 0 unused and put the two pairs in slots 1 and 2, an
    // exact fit, so slot 2 holds key 2.
    view->CopyTo(pairs, 1);
    EXPECT_EQ(2, pairs->Data()[2].key);
    // Starting at 2 leaves one slot for two pairs. That is a different exception from the one for
    // a negative start.
    ExpectManagedRaise<System::ArgumentException>([&] { view->CopyTo(pairs, 2); });
    ExpectManagedRaise<System::ArgumentOutOfRangeException>([&] { view->CopyTo(pairs, -1); });
    ExpectManagedRaise<System::ArgumentNullException>([&] { view->CopyTo(nullptr, 0); });
}

// Managed callers reach the forwarded reads by name, as they reach the
// dictionary's own.
TEST(ReadOnlyDictionary, ReadsAreReachedByName)
{
    auto* table = ro2ded::New<Table>();
    System::Object* one = System::String::New("one");
    table->Add(1, one);
    auto* view = ro2ded::New<IntKeyedView>(table);
    RuntimeClass* klass = ro2ded::ClassOf<IntKeyedView>();
    Ro2DedObject* exception = nullptr;

    const ro2ded::MethodInfo* tryGet = ro2ded::GetClassMethod(klass, "TryGetValue");
    ASSERT_NE(nullptr, tryGet);
    Ro2DedObject* found = nullptr;
    // The array holds a copy of the null in found. The invoke writes the out value back into
    // args[1], so the result is read from there and the local stays null.
    Ro2DedObject* args[] = {ro2ded::Box(int32_t{1}), found};
    Ro2DedObject* answer = ro2ded::RuntimeInvoke(tryGet, view, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_TRUE(ro2ded::Unbox<bool>(answer));
    EXPECT_EQ(static_cast<Ro2DedObject*>(one), args[1]);

    const ro2ded::MethodInfo* contains = ro2ded::GetClassMethod(klass, "Contains");
    ASSERT_NE(nullptr, contains);
    Ro2DedObject* pair[] = {ro2ded::Box(IntKeyedView::Pair{1, one})};
    EXPECT_TRUE(ro2ded::Unbox<bool>(ro2ded::RuntimeInvoke(contains, view, pair, &exception)));
    ASSERT_EQ(nullptr, exception);

    const ro2ded::MethodInfo* copyTo = ro2ded::GetClassMethod(klass, "CopyTo");
    ASSERT_NE(nullptr, copyTo);
    auto* pairs = System::ArrayOf<IntKeyedView::Pair>::New(1);
    // The destination array is already an object and goes in as it is, while the index is a plain
    // int and has to be boxed.
    Ro2DedObject* copyArgs[] = {pairs, ro2ded::Box(int32_t{0})};
    ro2ded::RuntimeInvoke(copyTo, view, copyArgs, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(one, pairs->Data()[0].value);
}

TEST(ReadOnlyDictionary, RefusesEveryChange)
{
    auto* table = ro2ded::New<Table>();
    table->Add(1, System::String::New("one"));
    auto* view = ro2ded::New<IntKeyedView>(table);
    // The lambdas run later, one at a time in the loop, and all work on the same table, so a
    // change that slipped through would also upset the checks after it.
    const std::vector<std::function<void()>> changes = {
        [&] { view->Add(2, nullptr); },       [&] { view->Remove(1); }, [&] { view->set_Item(1, nullptr); },
        [&] { view->AddPair({3, nullptr}); }, [&] { view->Clear(); },   [&] { view->RemovePair({1, nullptr}); },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        SCOPED_TRACE(i);
        ManagedRaise raised = ManagedRaiseOf(changes[i]);
        EXPECT_EQ("System.NotSupportedException", raised.className);
        EXPECT_EQ("This dictionary is read-only.", raised.message);
        // The count catches an entry added or removed. The lookup below catches set_Item(1,
        // nullptr), which would leave the count at 1 but clear the value.
        EXPECT_EQ(1, table->get_Count());
        EXPECT_NE(nullptr, table->get_Item(1));
    }
    // A view over no table can be constructed; the null shows at the first read, as a managed
    // exception.
    auto* unbound = ro2ded::New<IntKeyedView>(nullptr);
    ExpectManagedRaise<System::NullReferenceException>([&] { unbound->get_Count(); });
}
} // namespace read_only_dictionary_tests
