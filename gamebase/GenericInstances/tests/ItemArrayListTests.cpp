// The item-array list over every element kind the game uses: clearing with
// and without wiping, enumerators across Resize and Clear, insertion of the
// list into itself, removal that keeps order and resets freed slots, growth
// rules, and the bounds kept when callers write Count or adopt arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamebase/GenericInstances/GameGenericInstances.h"
#include "tests/support/ManagedRaise.h"

namespace item_array_list_tests
{
// A 40-byte value record copied whole, like the renderer's instructions.
struct Record40
{
    System::Object* owner;
    int32_t start;
    int32_t end;
    System::Object* material;
    int32_t count;
    bool flag;
    int64_t stamp;

    bool operator==(const Record40& other) const
    {
        return owner == other.owner && start == other.start && end == other.end && material == other.material &&
               count == other.count && flag == other.flag && stamp == other.stamp;
    }
    static void DefineClass(ro2ded::ClassBuilder<Record40>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "Record40")
            .Field("owner", &Record40::owner)
            .Field("start", &Record40::start)
            .Field("end", &Record40::end)
            .Field("material", &Record40::material)
            .Field("count", &Record40::count)
            .Field("flag", &Record40::flag)
            .Field("stamp", &Record40::stamp);
    }
};
static_assert(sizeof(Record40) == 40);

// Distinct non-default values by number (1-based; 0 is the default value).
template <typename T> T Value(int n);
// Kept alive by the static data the collector scans.
System::Object* gObjects[16];
template <> System::Object* Value<System::Object*>(int n)
{
    if (gObjects[n] == nullptr)
        gObjects[n] = ro2ded::New<System::Object>();
    return gObjects[n];
}
template <> Record40 Value<Record40>(int n)
{
    return Record40{Value<System::Object*>(15), n, n + 1, nullptr, n * 2, true, n};
}
template <> bool Value<bool>(int n)
{
    return n != 0;
}
template <> int32_t Value<int32_t>(int n)
{
    return n;
}
template <> float Value<float>(int n)
{
    return static_cast<float>(n) + 0.5f;
}

template <typename T> bool IsDefault(const T& value)
{
    T zero{};
    return memcmp(static_cast<const void*>(&value), static_cast<const void*>(&zero), sizeof(T)) == 0;
}

template <typename T> class ItemArrayListOf : public ::testing::Test
{
protected:
    typedef ItemArrayList<T> List;
    // Bool has only one non-default value; the order checks use ints there.
    static constexpr bool kDistinct = !std::is_same_v<T, bool>;

    List* Make(std::initializer_list<int> values)
    {
        List* list = ro2ded::New<List>();
        for (int v : values)
            list->Add(Value<T>(v));
        return list;
    }
    std::vector<T> Contents(List* list)
    {
        return std::vector<T>(list->Items->Data(), list->Items->Data() + list->Count);
    }
    std::vector<T> Values(std::initializer_list<int> values)
    {
        std::vector<T> out;
        for (int v : values)
            out.push_back(Value<T>(v));
        return out;
    }
};
typedef ::testing::Types<Record40, bool, int32_t, float, System::Object*> ElementKinds;
TYPED_TEST_SUITE(ItemArrayListOf, ElementKinds);

TYPED_TEST(ItemArrayListOf, ClearKeepsOrWipesTheWholeArray)
{
    auto* list = this->Make({1, 2, 3});
    list->Resize(1); // slots 1 and 2 become spare slots that keep their values
    list->Clear(false);
    EXPECT_EQ(0, list->Count);
    EXPECT_EQ(4, list->get_Capacity());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(IsDefault(list->Items->Data()[i])) << i;

    list->Resize(3);
    list->Clear(true);
    for (int i = 0; i < list->get_Capacity(); ++i)
        EXPECT_TRUE(IsDefault(list->Items->Data()[i])) << i;
}

TYPED_TEST(ItemArrayListOf, EnumeratorSurvivesResizeButNotClear)
{
    auto* list = this->Make({1, 2, 3});
    auto it = list->GetEnumerator();
    ASSERT_TRUE(it.MoveNext());
    list->Resize(2);
    ASSERT_TRUE(it.MoveNext()); // the count moved; the version did not
    EXPECT_FALSE(it.MoveNext());
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { it.get_CurrentObject(); }).className);

    auto stale = list->GetEnumerator();
    list->Clear(false);
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { stale.MoveNext(); }).className);
    stale.Dispose();
    EXPECT_EQ("System.ObjectDisposedException", ManagedRaiseOf([&] { stale.MoveNext(); }).className);
}

// Walked through the sequence interface: a heap enumerator that delivers the
// items as objects and checks, resets and disposes as the value one does.
TYPED_TEST(ItemArrayListOf, SequenceInterfaceWalksTheItems)
{
    typedef System::Collections::IEnumerable IEnumerable;
    auto* list = this->Make({1, 2});
    ASSERT_TRUE(ro2ded::IsInstance(list, ro2ded::ClassOf<IEnumerable>()));
    System::Collections::IEnumerator* walk = ro2ded::AsInterface<IEnumerable>(list)->GetEnumerator();
    ASSERT_TRUE(ro2ded::IsInstance(walk, ro2ded::ClassOf<System::IDisposable>()));
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { walk->get_Current(); }).className);
    const auto item = [](System::Object* current)
    {
        if constexpr (ro2ded::IsManagedReference<TypeParam>)
            return static_cast<TypeParam>(current);
        else
            return ro2ded::Unbox<TypeParam>(current);
    };
    std::vector<TypeParam> seen;
    while (walk->MoveNext())
        seen.push_back(item(walk->get_Current()));
    EXPECT_EQ(this->Values({1, 2}), seen);
    walk->Reset();
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_TRUE(item(walk->get_Current()) == Value<TypeParam>(1));

    list->Add(Value<TypeParam>(3));
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { walk->MoveNext(); }).className);
    ro2ded::AsInterface<System::IDisposable>(walk)->Dispose();
    EXPECT_EQ("System.ObjectDisposedException", ManagedRaiseOf([&] { walk->Reset(); }).className);
}

TYPED_TEST(ItemArrayListOf, InsertsItselfAndRemovesInOrder)
{
    if constexpr (TestFixture::kDistinct)
    {
        auto* list = this->Make({1, 2, 3});
        list->InsertRange(1, list);
        EXPECT_EQ(this->Values({1, 1, 2, 3, 2, 3}), this->Contents(list));

        auto* four = this->Make({1, 2, 3, 4});
        const int32_t versionBefore = four->version;
        auto* matchesTwoAndFour = System::Predicate<TypeParam>::FromLambda(
            [](TypeParam v) { return v == Value<TypeParam>(2) || v == Value<TypeParam>(4); });
        EXPECT_EQ(2, four->RemoveAll(matchesTwoAndFour));
        EXPECT_EQ(this->Values({1, 3}), this->Contents(four));
        EXPECT_TRUE(IsDefault(four->Items->Data()[2]));
        EXPECT_TRUE(IsDefault(four->Items->Data()[3]));
        EXPECT_EQ(versionBefore + 1, four->version);
        EXPECT_EQ(0, four->RemoveAll(matchesTwoAndFour));
        EXPECT_EQ(versionBefore + 1, four->version);

        EXPECT_FALSE(four->Remove(Value<TypeParam>(9)));
        EXPECT_TRUE(four->Remove(Value<TypeParam>(1)));
        EXPECT_EQ(this->Values({3}), this->Contents(four));
        EXPECT_TRUE(IsDefault(four->Items->Data()[1]));
    }
    else
    {
        auto* list = this->Make({1});
        list->Add(TypeParam{});
        EXPECT_TRUE(list->Remove(TypeParam{}));
        EXPECT_FALSE(list->Remove(TypeParam{}));
        EXPECT_EQ(1, list->Count);
    }
}

TEST(ItemArrayList, GrowthRules)
{
    auto* list = ro2ded::New<ItemArrayList<int32_t>>();
    auto* other = ro2ded::New<ItemArrayList<int32_t>>();
    EXPECT_EQ(list->Items, other->Items); // the shared empty array
    std::vector<int32_t> capacities;
    for (int i = 0; i < 5; ++i)
    {
        list->Add(i);
        capacities.push_back(list->get_Capacity());
    }
    EXPECT_EQ((std::vector<int32_t>{4, 4, 4, 4, 8}), capacities);

    struct Case
    {
        int32_t capacity;
        int32_t count;
        bool ensure; // else GrowIfNeeded
        int32_t argument;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 0, true, 3, 4}, {4, 0, true, 9, 9}, {4, 0, true, 6, 8}, {4, 3, false, 10, 13}, {4, 3, false, 1, 4},
    };
    for (const Case& c : cases)
    {
        auto* sized = ro2ded::New<ItemArrayList<int32_t>>(c.capacity);
        sized->Resize(c.count);
        if (c.ensure)
            sized->EnsureCapacity(c.argument);
        else
            sized->GrowIfNeeded(c.argument);
        EXPECT_EQ(c.expected, sized->get_Capacity()) << c.capacity << " " << c.argument;
    }

    auto* five = ro2ded::New<ItemArrayList<int32_t>>(5);
    for (int i = 1; i <= 5; ++i)
        five->Add(i);
    five->Resize(2);
    EXPECT_EQ(5, five->get_Capacity());
    five->Resize(7);
    EXPECT_EQ(7, five->get_Capacity());
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 0, 0}),
              std::vector<int32_t>(five->Items->Data(), five->Items->Data() + 7));
}

TEST(ItemArrayList, RangesSearchesAndCopies)
{
    auto* list = ro2ded::New<ItemArrayList<int32_t>>();
    for (int i : {10, 20, 30})
        list->Add(i);
    auto* range = list->GetRange(1, 2);
    EXPECT_EQ(2, range->get_Capacity());
    range->Items->Data()[0] = 99;
    EXPECT_EQ(20, list->Items->Data()[1]);

    list->Insert(3, 40);
    EXPECT_EQ(4, list->Count);
    EXPECT_EQ("System.ArgumentOutOfRangeException", ManagedRaiseOf([&] { list->Insert(5, 1); }).className);
    EXPECT_EQ("System.ArgumentOutOfRangeException", ManagedRaiseOf([&] { list->RemoveAt(4); }).className);
    const int32_t version = list->version;
    list->RemoveRange(4, 0);
    EXPECT_EQ(version, list->version);
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { list->RemoveRange(3, 2); }).className);

    EXPECT_EQ(2, list->LastIndexOf(30));
    EXPECT_EQ(-1, ro2ded::New<ItemArrayList<int32_t>>()->LastIndexOf(1));
    EXPECT_EQ(3, list->LastIndexOf(40, 4));        // index == Count looks at the spare slot first
    EXPECT_EQ(3, list->LastIndexOf(40, 100, 100)); // an index past the array stays inside it
    EXPECT_TRUE(ro2ded::New<ItemArrayList<int32_t>>()->TrueForAll(
        System::Predicate<int32_t>::FromLambda([](int32_t) { return false; })));

    int visited = 0;
    list->ForEach(System::Action<int32_t>::FromLambda(
        [&](int32_t v)
        {
            ++visited;
            if (v == 40)
                list->Add(50);
        }));
    EXPECT_EQ(5, visited);

    // Copying one list into another without reallocating.
    auto* target = ro2ded::New<ItemArrayList<int32_t>>(8);
    for (int i = 0; i < 8; ++i)
        target->Add(-1);
    System::ArrayOf<int32_t>* before = target->Items;
    target->Clear(false);
    target->GrowIfNeeded(list->get_Capacity());
    target->Count = list->Count;
    list->CopyTo(target->Items);
    EXPECT_EQ(before, target->Items);
    EXPECT_EQ(50, target->Items->Data()[4]);
    EXPECT_EQ(-1, target->Items->Data()[5]);

    auto* converted = list->ConvertAll<float>(
        System::Converter<int32_t, float>::FromLambda([](int32_t v) { return static_cast<float>(v) / 10; }));
    EXPECT_EQ(5, converted->Count);
    EXPECT_EQ(0, converted->version);
    EXPECT_FLOAT_EQ(5.0f, converted->Items->Data()[4]);
}

// Reversing the whole list or a range of it: each form bumps the version
// once; a range outside the items is refused and changes nothing.
TEST(ItemArrayList, ReversesTheWholeListOrARange)
{
    struct Case
    {
        int index, count; // -1: the whole list
        std::vector<int32_t> expected;
        const char* raises;
    };
    const Case cases[] = {
        {-1, -1, {5, 4, 3, 2, 1}, nullptr},
        {1, 3, {1, 4, 3, 2, 5}, nullptr},
        {0, 2, {2, 1, 3, 4, 5}, nullptr},
        {4, 1, {1, 2, 3, 4, 5}, nullptr},
        {2, 0, {1, 2, 3, 4, 5}, nullptr},
        {3, 3, {1, 2, 3, 4, 5}, "System.ArgumentException"},
        {-1, 2, {1, 2, 3, 4, 5}, "System.ArgumentOutOfRangeException"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.index) + "," + std::to_string(c.count));
        auto* list = ro2ded::New<ItemArrayList<int32_t>>();
        for (int32_t v : {1, 2, 3, 4, 5})
            list->Add(v);
        const int32_t version = list->version;
        const ManagedRaise raised = ManagedRaiseOf(
            [&]
            {
                if (c.index == -1 && c.count == -1)
                    list->Reverse();
                else
                    list->Reverse(c.index, c.count);
            });
        EXPECT_EQ(c.raises != nullptr ? c.raises : "", raised.className);
        EXPECT_EQ(version + (c.raises == nullptr ? 1 : 0), list->version);
        EXPECT_EQ(c.expected, std::vector<int32_t>(list->Items->Data(), list->Items->Data() + list->Count));
    }
}

// Callers may write Count and adopt arrays: a count outside the array is
// refused with a managed exception before anything is read or written.
TEST(ItemArrayList, KeepsBoundsWhateverCallersWrite)
{
    auto* list = ro2ded::New<ItemArrayList<int32_t>>(4);
    EXPECT_EQ("System.ArgumentOutOfRangeException", ManagedRaiseOf([&] { list->Resize(-1); }).className);
    EXPECT_EQ(0, list->Count);

    list->Count = 9; // past the array
    const char* kOutside = "System.IndexOutOfRangeException";
    EXPECT_EQ(kOutside, ManagedRaiseOf([&] { list->Add(1); }).className);
    EXPECT_EQ(kOutside, ManagedRaiseOf([&] { list->IndexOf(1); }).className);
    EXPECT_EQ(kOutside, ManagedRaiseOf([&] { list->ToArray(); }).className);
    EXPECT_EQ(kOutside, ManagedRaiseOf([&] { list->Insert(0, 1); }).className);
    EXPECT_EQ(kOutside, ManagedRaiseOf([&] { list->Reverse(); }).className);
    EXPECT_EQ(kOutside, ManagedRaiseOf([&] { list->InsertRange(0, list); }).className);
    list->Count = -2;
    EXPECT_EQ(kOutside, ManagedRaiseOf([&] { list->Add(1); }).className);
    EXPECT_EQ(kOutside, ManagedRaiseOf([&] { list->RemoveAt(0); }).className);
    EXPECT_EQ(kOutside, ManagedRaiseOf([&] { list->Sort(); }).className);
    EXPECT_EQ(4, list->get_Capacity());

    auto* items = System::ArrayOf<int32_t>::New(2);
    EXPECT_EQ("System.ArgumentOutOfRangeException",
              ManagedRaiseOf([&] { ro2ded::New<ItemArrayList<int32_t>>(items, 3); }).className);
    EXPECT_EQ(
        "System.NullReferenceException",
        ManagedRaiseOf([&] { ro2ded::New<ItemArrayList<int32_t>>(static_cast<System::ArrayOf<int32_t>*>(nullptr), 0); })
            .className);
    auto* adopted = ro2ded::New<ItemArrayList<int32_t>>(items, 2);
    EXPECT_EQ(items, adopted->Items);
    adopted->Add(7); // grows into a new array
    EXPECT_NE(items, adopted->Items);
}
} // namespace item_array_list_tests
